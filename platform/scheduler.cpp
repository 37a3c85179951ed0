// Timers, tweens and frame ticks from one clock; every firing is one stage step.
#include "platform/scheduler.hpp"

#include <algorithm>
#include <cmath>

#include "platform/stage.hpp"
#include "platform/turn.hpp"

namespace gv {

// Runs timers, tweens and frame ticks on a virtual clock that moves only in advanceTo. A timer
// lives in timers_ by id and in queue_ by due time and a running number; clearing erases only the
// first, and advanceTo drops the leftover queue entry when its time comes. Tweens wait in tweens_
// and are moved by frame ticks, with ease turning elapsed time into progress. Owners are checked
// before a callback runs, so work tied to an ended owner is dropped.
double ease(Ease e, double p) {
  p = std::clamp(p, 0.0, 1.0);
  switch (e) {
    case Ease::SineIn:
      return p >= 1.0 ? 1.0 : 1.0 - turnOf(p * 90.0).cos;
    case Ease::Linear:
      return p;
    case Ease::Default:
      return 1.0 - (1.0 - p) * (1.0 - p);  // quadratic ease-out
  }
  return p;
}

Scheduler::Scheduler(Stage& stage, int fps) : stage_(stage), fps_(std::max(1, fps)) {}

Scheduler::TimerId Scheduler::setTimeout(double ms, Owner owner, std::string name, Action fn) {
  const TimerId id = nextId_++;
  const Micros due = now_ + std::max<Micros>(0, static_cast<Micros>(std::llround(ms * 1000.0)));
  timers_[id] = Timer{due, 0, std::move(owner), std::move(name),
                      std::make_shared<const Action>(std::move(fn))};
  // seq_ breaks ties, so timers due at the same moment fire in the order they were set.
  queue_[{due, seq_++}] = id;
  return id;
}

Scheduler::TimerId Scheduler::setInterval(double ms, Owner owner, std::string name, Action fn) {
  const TimerId id = nextId_++;
  // At least 1 ms: a period of 0 would come due again at the same moment and advanceTo would never
  // finish.
  const Micros period = std::max<Micros>(1000, static_cast<Micros>(std::llround(ms * 1000.0)));
  timers_[id] = Timer{now_ + period, period, std::move(owner), std::move(name),
                      std::make_shared<const Action>(std::move(fn))};
  queue_[{now_ + period, seq_++}] = id;
  return id;
}

void Scheduler::clearTimer(TimerId id) {
  timers_.erase(id);
}

bool Scheduler::timerActive(TimerId id) const {
  auto it = timers_.find(id);
  return it != timers_.end() && it->second.owner.alive();
}

void Scheduler::tween(const ClipPtr& clip, double seconds, TweenTo to, Ease e, Owner owner,
                      std::string name, Action onComplete) {
  if (!clip) return;
  // A new tween takes over only the properties it names. If x and y are running and a new tween
  // sets x, the old one goes on with y; one left with nothing is removed without its onComplete.
  for (auto& t : tweens_) {
    if (t.clip.lock() != clip) continue;
    if (to.x) t.to.x.reset();
    if (to.y) t.to.y.reset();
    if (to.scaleX) t.to.scaleX.reset();
    if (to.scaleY) t.to.scaleY.reset();
    if (to.rotation) t.to.rotation.reset();
  }
  std::erase_if(tweens_, [](const Tween& t) {
    return !t.to.x && !t.to.y && !t.to.scaleX && !t.to.scaleY && !t.to.rotation;
  });
  TweenTo from{clip->x(), clip->y(), clip->scaleX(), clip->scaleY(), clip->rotation()};
  tweens_.push_back(Tween{clip, now_, std::max<Micros>(0, std::llround(seconds * 1e6)), e, from, to,
                          std::move(owner), std::move(name), std::move(onComplete)});
}

void Scheduler::killTweensOf(const Clip& clip) {
  std::erase_if(tweens_, [&](const Tween& t) {
    auto c = t.clip.lock();
    return !c || c.get() == &clip;
  });
}

bool Scheduler::oneShotPending() const {
  return std::any_of(timers_.begin(), timers_.end(), [](const auto& kv) {
    return kv.second.period == 0 && kv.second.owner.alive();
  });
}

bool Scheduler::tweensActive() const {
  return std::any_of(tweens_.begin(), tweens_.end(),
                     [](const Tween& t) { return !t.clip.expired() && t.owner.alive(); });
}

std::optional<Scheduler::Micros> Scheduler::nextDue() const {
  Micros best = tickTime(nextTick_);
  if (!queue_.empty()) best = std::min(best, queue_.begin()->first.first);
  return best;
}

std::optional<Scheduler::Micros> Scheduler::nextTimerDue() const {
  if (queue_.empty()) return std::nullopt;
  return queue_.begin()->first.first;
}

void Scheduler::advanceTo(Micros t) {
  while (true) {
    const Micros tick = tickTime(nextTick_);
    const bool timerFirst = !queue_.empty() && queue_.begin()->first.first <= tick;
    const Micros due = timerFirst ? queue_.begin()->first.first : tick;
    if (due > t) break;
    now_ = std::max(now_, due);
    if (!timerFirst) {
      ++nextTick_;
      // A tick that moved nothing leaves nothing for the next ones either, until a timer fires:
      // they are passed over (a long wait, or a page that slept, costs no walk per tick).
      if (!fireTick()) {
        // t + 1 passes over ticks up to and including t. An earlier timer ends the skip, as it may
        // start something that needs ticks.
        const Micros until = queue_.empty() ? t + 1 : std::min(t + 1, queue_.begin()->first.first);
        skipTicksBefore(until);
      }
      continue;
    }
    const TimerId id = queue_.begin()->second;
    queue_.erase(queue_.begin());
    auto it = timers_.find(id);
    if (it == timers_.end() || it->second.due != due) continue;  // cleared or stale
    if (!it->second.owner.alive()) {
      timers_.erase(it);
      continue;
    }
    // The shared copy keeps the action alive: a one-shot is erased before it runs, and an interval
    // may clear itself while running.
    const std::shared_ptr<const Action> fn = it->second.fn;
    const std::string name = it->second.name;
    if (it->second.period > 0) {
      // Counted from the last due time, not from now_, so a 100 ms interval advanced by 350 ms
      // fires at 100, 200 and 300. It is queued before the call, so the action can clear it.
      it->second.due += it->second.period;
      queue_[{it->second.due, seq_++}] = id;
    } else {
      timers_.erase(it);
    }
    stage_.step([&] {
      if (stage_.tracing()) stage_.trace("timer " + name + " at " + std::to_string(now_ / 1000));
      (*fn)();
    });
  }
  now_ = std::max(now_, t);
}

bool Scheduler::fireTick() {
  bool moved = !tweens_.empty();
  stage_.step([&] {
    // tickFrames must stand first: with moved on the left, a running tween would short-circuit the
    // call away.
    moved = stage_.tickFrames() || moved;
    updateTweens();
  });
  return moved;
}

void Scheduler::skipTicksBefore(Micros until) {
  // A first guess, rounded down: 100000 at 24 fps gives 2. The loop then steps up to the first
  // tick not before until.
  std::int64_t n = until * fps_ / 1000000;
  while (tickTime(n) < until) ++n;
  nextTick_ = std::max(nextTick_, n);
}

void Scheduler::updateTweens() {
  if (tweens_.empty()) return;
  std::vector<Tween> done;
  std::vector<Tween> keep;
  keep.reserve(tweens_.size());
  std::vector<Tween> current;
  current.swap(tweens_);
  for (auto& tw : current) {
    auto clip = tw.clip.lock();
    if (!clip || !tw.owner.alive()) continue;
    const double p = tw.duration <= 0 ? 1.0 : double(now_ - tw.start) / double(tw.duration);
    const bool finished = p >= 1.0;
    const double k = finished ? 1.0 : ease(tw.ease, p);
    // At the end b is used as it is, free of rounding. Halfway from 10 to 20, the Default ease
    // gives k = 0.75 and so 17.5.
    auto mix = [&](double a, double b) { return finished ? b : a + (b - a) * k; };
    if (tw.to.x) clip->setX(mix(*tw.from.x, *tw.to.x));
    if (tw.to.y) clip->setY(mix(*tw.from.y, *tw.to.y));
    if (tw.to.scaleX) clip->setScaleX(mix(*tw.from.scaleX, *tw.to.scaleX));
    if (tw.to.scaleY) clip->setScaleY(mix(*tw.from.scaleY, *tw.to.scaleY));
    if (tw.to.rotation) clip->setRotation(mix(*tw.from.rotation, *tw.to.rotation));
    (finished ? done : keep).push_back(std::move(tw));
  }
  // Tweens started while we ran (none can be, but keep the order safe) come after ours.
  for (auto& t : tweens_) keep.push_back(std::move(t));
  tweens_ = std::move(keep);
  // Completions run once tweens_ is whole again, so they may start or kill tweens. The owner is
  // asked again because an earlier completion may have ended it.
  for (auto& tw : done) {
    if (!tw.onComplete || !tw.owner.alive()) continue;
    if (stage_.tracing()) stage_.trace("tween done " + tw.name);
    tw.onComplete();
  }
}

}  // namespace gv
