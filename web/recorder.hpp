// Records a browser session as a scenario script that `gloamveil script` replays headless: taps as
// the paths of the Clips they hit, keys, lifecycle and network events, with the game-clock waits
// between them.
#pragma once

#include <string>
#include <string_view>

#include "platform/stage.hpp"

namespace gv::web {

class Recorder {
 public:
  explicit Recorder(bool on) : on_(on) {}
  bool on() const { return on_; }

  // nowMs: the game clock. Lines are written only when recording.
  void line(double nowMs, std::string_view command);
  void comment(std::string_view text);
  // A finger down at a stage point, before it is delivered: finds a path that replays to the
  // same target. It is written as a tap when the finger comes up on that target.
  void press(double nowMs, const Stage& stage, Point p);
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

// The visible part of a Clip on the stage (its bounds cut to the stage), empty if none.
Rect visibleArea(const Stage& stage, const Clip& c);
// The same for what the Clip draws itself, without its children.
Rect ownArea(const Stage& stage, const Clip& c);

}  // namespace gv::web
