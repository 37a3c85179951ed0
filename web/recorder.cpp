// Scenario recording. What a tap becomes is the probe's: the headless replay resolves and hit
// tests with the same probe, so a recorded line reaches the target the finger reached.
#include "web/recorder.hpp"

#include <algorithm>
#include <cmath>

namespace gv::web {

void Recorder::waitUntil(double nowMs) {
  const auto now = static_cast<long long>(std::llround(nowMs));
  if (now > lastMs_) text_ += "wait " + std::to_string(now - lastMs_) + "\n";
  lastMs_ = std::max(lastMs_, now);
}

void Recorder::commitPending() {
  if (pending_.empty()) return;
  std::string tap;
  tap.swap(pending_);
  line(pendingMs_, tap);
}

void Recorder::line(double nowMs, std::string_view command) {
  if (!on_) return;
  commitPending();
  waitUntil(nowMs);
  text_ += command;
  text_ += '\n';
}

void Recorder::comment(std::string_view text) {
  if (!on_) return;
  text_ += "# ";
  text_ += text;
  text_ += '\n';
}

void Recorder::setting(std::string_view key, std::string_view value) {
  if (!on_) return;
  // A value on more than one line cannot stand in a scenario line; the replay keeps its default.
  if (value.find_first_of("\r\n") != std::string_view::npos) {
    comment("setting " + std::string(key) + " not recorded: its value holds a line break");
    return;
  }
  std::string quoted = "\"";
  for (const char ch : value) {
    if (ch == '"' || ch == '\\') quoted += '\\';
    quoted += ch;
  }
  quoted += '"';
  text_ += "settings " + std::string(key) + " " + quoted + "\n";
}

void Recorder::press(double nowMs, const Probe& probe, Point p) {
  if (!on_) return;
  commitPending();
  if (!probe.stage().hitTest(p)) {
    comment("tap at " + numberText(p.x) + " " + numberText(p.y) + " reached nothing");
    return;
  }
  pending_ = probe.tapLine(p);
  pendingMs_ = nowMs;
}

void Recorder::release(bool clicked) {
  if (!on_ || pending_.empty()) return;
  if (clicked) {
    commitPending();
    return;
  }
  comment("finger lifted off its target: no tap (" + pending_ + ")");
  pending_.clear();
}

std::string Recorder::script(double nowMs) const {
  Recorder copy = *this;
  copy.pending_.clear();
  copy.waitUntil(nowMs);
  return copy.text_;
}

}  // namespace gv::web
