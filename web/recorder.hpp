// Records a browser session as a scenario script that `gloamveil script` replays headless: the
// page's settings and advert answers as setup lines, then taps as the lines the probe gives for
// them (shell/probe.hpp: `select N`, `tap PATH` or `tap X Y`, each checked to replay to the same
// target), keys, lifecycle and network events, with the game-clock waits between them.
#pragma once

#include <string>
#include <string_view>

#include "shell/probe.hpp"

namespace gv::web {

class Recorder {
 public:
  explicit Recorder(bool on) : on_(on) {}
  bool on() const { return on_; }

  // nowMs: the game clock. Lines are written only when recording.
  void line(double nowMs, std::string_view command);
  void comment(std::string_view text);
  // A setting the page's game runs with, as a `settings` line (before `start`).
  void setting(std::string_view key, std::string_view value);
  // A finger down at a stage point, before it is delivered: the line that replays it. It is
  // written when the finger comes up with a click.
  void press(double nowMs, const Probe& probe, Point p);
  void release(bool clicked);
  // The script so far, with a closing wait up to nowMs.
  std::string script(double nowMs) const;

 private:
  void waitUntil(double nowMs);
  void commitPending();
  bool on_;
  std::string pending_;  // the tap of a finger that is still down
  double pendingMs_ = 0;
  std::string text_;
  long long lastMs_ = 0;
};

}  // namespace gv::web
