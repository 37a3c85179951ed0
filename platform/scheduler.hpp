// Time: one-shot and repeating timers, tweens and frame ticks, fired in strict time order from one
// clock (virtual in the headless build, the page clock on the web). Each firing is a stage step.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/clip.hpp"

namespace gv {

class Stage;

enum class Ease { Default, SineIn, Linear };

// Targets of a tween; unset properties are left alone.
struct TweenTo {
  std::optional<double> x = {}, y = {}, scaleX = {}, scaleY = {}, rotation = {};
};

class Scheduler {
 public:
  using TimerId = int;
  using Micros = std::int64_t;

  Scheduler(Stage& stage, int fps);

  Micros now() const { return now_; }
  double nowMs() const { return static_cast<double>(now_) / 1000.0; }

  TimerId setTimeout(double ms, Owner owner, std::string name, Action fn);
  TimerId setInterval(double ms, Owner owner, std::string name, Action fn);
  void clearTimer(TimerId id);
  bool timerActive(TimerId id) const;

  // A newer tween of a property on a Clip takes that property from older ones; an older tween
  // left with no property is dropped without completing.
  void tween(const ClipPtr& clip, double seconds, TweenTo to, Ease ease, Owner owner,
             std::string name, Action onComplete);
  void killTweensOf(const Clip& clip);

  // Whether anything that `settle` waits for is still pending.
  bool oneShotPending() const;
  bool tweensActive() const;
  std::size_t tweenCount() const { return tweens_.size(); }

  // Fires everything due up to and including t, in time order, then sets the clock to t.
  void advanceTo(Micros t);
  void advanceBy(double ms) { advanceTo(now_ + static_cast<Micros>(ms * 1000.0 + 0.5)); }
  // Time of the next due item (timer or tick), if any.
  std::optional<Micros> nextDue() const;
  // Time of the next timer, if any (a cleared one may still be counted: early, never late).
  std::optional<Micros> nextTimerDue() const;
  Micros nextTickDue() const { return tickTime(nextTick_); }

 private:
  struct Timer {
    Micros due;
    Micros period;  // 0 for one-shot
    Owner owner;
    std::string name;
    // Shared: the timer runs from a copy of this, as it may clear or reset itself.
    std::shared_ptr<const Action> fn;
  };
  struct Tween {
    std::weak_ptr<Clip> clip;
    Micros start;
    Micros duration;
    Ease ease;
    TweenTo from, to;
    Owner owner;
    std::string name;
    Action onComplete;
  };

  bool fireTick();                     // whether anything moved
  void skipTicksBefore(Micros until);  // the next tick is the first at or after until
  void updateTweens();
  Micros tickTime(std::int64_t n) const { return n * 1000000 / fps_; }

  Stage& stage_;
  int fps_;
  Micros now_ = 0;
  std::int64_t nextTick_ = 1;
  TimerId nextId_ = 1;
  std::uint64_t seq_ = 0;
  // Ordered by (due, insertion sequence): strict time order, ties in order of setting.
  std::map<std::pair<Micros, std::uint64_t>, TimerId> queue_;
  std::map<TimerId, Timer> timers_;
  std::vector<Tween> tweens_;
};

double ease(Ease e, double p);

}  // namespace gv
