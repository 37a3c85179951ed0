// The stage: owns the root of the display tree, runs the end-of-step queue of frame actions,
// hit-tests input and delivers presses and clicks. The scheduler (scheduler.hpp) owns time.
#pragma once

#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/callback.hpp"
#include "platform/clip.hpp"

namespace gv {

class Log;

class Stage {
 public:
  Stage(const Library& lib, Log& log);
  ~Stage();
  Stage(const Stage&) = delete;
  Stage& operator=(const Stage&) = delete;

  const Library& library() const { return lib_; }
  Log& log() { return log_; }
  double width() const { return lib_.width; }
  double height() const { return lib_.height; }

  // A fresh instance of a symbol, not yet on stage. Null (and a log line) if unknown.
  ClipPtr instantiate(std::string_view symbol, std::string name);
  // Puts a Clip at the root; it and its subtree come on stage during the current step.
  void setRoot(ClipPtr root);
  const ClipPtr& root() const { return root_; }

  // Every outside stimulus is one step: run it, then drain the queue of frame actions.
  void step(const Callback<void()>& fn);
  // Rules 3 and 4: run the action of the frame the Clip stands on once the step has finished.
  // A Clip already queued is not queued again.
  void enqueueEntry(Clip& c);
  void drain();
  // Deferred work (a controller dropped by its own handler): runs once the outermost step has
  // drained its frame actions, in the order queued, with work queued meanwhile in the same
  // flush; outside a step it runs at once.
  void atStepEnd(Callback<void()> fn);

  // Rule 5: advance every playing Clip on stage by one frame, parents before children. Returns
  // whether any Clip was playing.
  bool tickFrames();
  // Whether a Clip on stage plays that the next tick changes on screen or in the logic: one shown
  // (it and every Clip above it visible) or one with a frame action bound.
  bool playingSeen() const;

  // The input gate: mouse input for the whole main timeline.
  bool gate() const;
  void setGate(bool on);

  // Topmost visible Clip under a stage point that may receive input, or null.
  Clip* hitTest(Point p) const;
  // A finger down and up; each a step. A click goes to the press target if it is still there.
  void press(Point p);
  void release(Point p);
  void tap(Point p) {
    press(p);
    release(p);
  }

  // Path lookup from the main timeline: "/" or "a/b/c". Null if it does not resolve.
  ClipPtr resolve(std::string_view path) const;

  // Diagnostics: every frame action, event and timer goes through here when tracing.
  void setTrace(Callback<void(const std::string&)> sink) { trace_ = std::move(sink); }
  bool tracing() const { return static_cast<bool>(trace_); }
  void trace(const std::string& line) const {
    if (trace_) trace_(line);
  }

  // Counts actions run in the current step; used to catch runaway loops.
  int depth() const { return depth_; }

 private:
  void deliver(EventType type, Clip* target, Point p);

  const Library& lib_;
  Log& log_;
  ClipPtr root_;
  std::deque<std::weak_ptr<Clip>> pending_;
  std::vector<Callback<void()>> atStepEnd_;
  std::weak_ptr<Clip> pressTarget_;
  Callback<void(const std::string&)> trace_;
  int depth_ = 0;
};

}  // namespace gv
