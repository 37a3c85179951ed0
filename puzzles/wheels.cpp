// Rotating wheels: turns in exact whole degrees, the solved test after each turn.
#include "puzzles/wheels.hpp"

#include "platform/services.hpp"

namespace gv::puzzles {

// Turns wheels by a fixed step per click and tests the solved position after each turn. start sets
// the angles and binds the clicks, rotate tweens one wheel with the gate closed, and the tween's
// end stores the new angle and calls finalCheck. The stored whole-degree angles, not the clips'
// rotation, are what the next turn and the solved test read; they are kept in (-180, 180], so -180
// becomes 180.
int normaliseDegrees(int degrees) {
  int r = degrees % 360;
  if (r <= -180) r += 360;
  if (r > 180) r -= 360;
  return r;
}

const Wheels::State* Wheels::state(const WheelsInstance& inst) const {
  auto it = states_.find(&inst);
  return it == states_.end() ? nullptr : &it->second;
}

void Wheels::start(const WheelsInstance& inst, const ClipPtr& content) {
  if (!content) return;
  State& s = states_[&inst];
  const int generation = s.generation + 1;
  s = State{};
  s.generation = generation;
  s.content = content;
  host_.setGate(true);
  for (int i = 1; i <= inst.wheels(); ++i) {
    ClipPtr w = detail::childOf(*content, "r", i, inst.field, host_.log());
    const int angle = normaliseDegrees(inst.start[static_cast<std::size_t>(i - 1)]);
    // Null wheels are kept too, so that wheel n stays at entry n - 1 in both vectors.
    s.wheels.push_back(w);
    s.angle.push_back(angle);
    if (!w) continue;
    // A turn still running from an earlier setup would otherwise go on moving the wheel away from
    // its start angle.
    host_.scheduler().killTweensOf(*w);
    w->setRotation(angle);
    detail::markClickable(*w, true);
    std::weak_ptr<Clip> weak = w;
    w->on(EventType::Click, guard_.owner(), "Rotate_Func", [this, &inst, weak](const Event&) {
      if (!guard_.live()) return;
      if (ClipPtr wheel = weak.lock()) rotate(inst, *wheel);
    });
  }
}

void Wheels::rotate(const WheelsInstance& inst, Clip& wheel) {
  State& s = states_[&inst];
  const int n = detail::numberInName(wheel.name());
  if (n < 1 || n > static_cast<int>(s.wheels.size())) {
    host_.log().line("puzzle " + std::string(inst.field) + ": wheel " + wheel.name() +
                     " has no number");
    return;
  }
  s.wheelNum = n;
  host_.setGate(false);
  ClipPtr target = s.wheels[static_cast<std::size_t>(n - 1)].lock();
  if (!target) return;
  host_.cue("wheel_step");
  // From the reading to the reading plus a step: a wheel at 180 turns on towards 210 and reads
  // -150 when it gets there.
  const int from = s.angle[static_cast<std::size_t>(n - 1)];
  const int to = from + inst.stepDegrees;
  const int gen = s.generation;
  std::weak_ptr<Clip> weak = target;
  TweenTo end;
  end.rotation = to;
  host_.scheduler().tween(target, inst.turnSeconds, end, Ease::Default, guard_.owner(),
                          "onFinishTween", [this, &inst, gen, n, to, weak] {
                            if (!guard_.live()) return;
                            // Comes before the generation test, so that even an outdated turn does
                            // not leave the input closed.
                            host_.setGate(true);
                            State& st = states_[&inst];
                            if (st.generation != gen) return;
                            // Angles are normalised only after the tween. Normalising 210 to -150
                            // beforehand would send a wheel at 180 back through 330 degrees.
                            st.angle[static_cast<std::size_t>(n - 1)] = normaliseDegrees(to);
                            if (ClipPtr w = weak.lock()) w->setRotation(normaliseDegrees(to));
                            finalCheck(inst);
                          });
}

void Wheels::finalCheck(const WheelsInstance& inst) {
  State& s = states_[&inst];
  ClipPtr content = s.content.lock();
  if (!content) return;
  detail::traceCall(*content, "Rot_final_fun");
  if (!host_.hit(inst.precondition)) return;
  for (std::size_t i = 0; i < s.wheels.size() && i < inst.target.size(); ++i) {
    ClipPtr w = s.wheels[i].lock();
    // Whole numbers compare exactly, but only within one range: a target written as 210 would
    // never equal the stored -150.
    if (!w || s.angle[i] != inst.target[i]) return;
  }
  host_.log().line("win");
  host_.cue("wheel_solved");
  for (auto& weak : s.wheels) {
    if (ClipPtr w = weak.lock()) {
      detail::markClickable(*w, false);
      w->off(EventType::Click, guard_.owner(), "Rotate_Func");
    }
  }
  detail::performAll(host_, inst.extras, *content);
  content->playFrom(inst.successLabel);
}

}  // namespace gv::puzzles
