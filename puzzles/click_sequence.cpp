// Click sequence: one mechanism for every instance a level hands it.
#include "puzzles/click_sequence.hpp"

namespace gv::puzzles {

// Runs puzzles in which the Clips of a content must be clicked in a set order. start binds the
// Clips and zeroes the counters; each click shows its feedback behind a closed gate, sets a timer
// that undoes it, and compares the Clip's number with the order table. A full run of right clicks
// unbinds the Clips and, after a delay, plays the success label. Progress is keyed by the
// instance's address and the callbacks keep a reference to it, so an instance must outlive this
// object and must not move.
const ClickSequence::State* ClickSequence::state(const ClickSequenceInstance& inst) const {
  auto it = states_.find(&inst);
  return it == states_.end() ? nullptr : &it->second;
}

void ClickSequence::start(const ClickSequenceInstance& inst, const ClipPtr& content) {
  if (!content) return;
  State& s = states_[&inst];
  for (auto& w : s.clips)
    if (ClipPtr c = w.lock()) c->off(EventType::Click, guard_.owner(), inst.clickName);
  // State{} would put the generation back to 0, so it is carried over and raised; a reset timer
  // from the earlier setup then no longer matches.
  const int generation = s.generation + 1;
  s = State{};
  s.generation = generation;
  s.content = content;
  for (int i = 1; i <= inst.clips; ++i) {
    ClipPtr c = detail::childOf(*content, "c", i, inst.id, host_.log());
    s.clips.push_back(c);
    if (!c) continue;
    c->stop();
    c->props.num = i;
    detail::markClickable(*c, true);
    c->stopAt(1);
    std::weak_ptr<Clip> weak = c;
    c->on(EventType::Click, guard_.owner(), std::string(inst.clickName),
          [this, &inst, weak](const Event&) {
            if (!guard_.live()) return;
            if (ClipPtr clip = weak.lock()) click(inst, clip);
          });
  }
}

void ClickSequence::click(const ClickSequenceInstance& inst, const ClipPtr& c) {
  State& s = states_[&inst];
  s.last = c;
  c->stopAt(2);
  host_.setGate(false);
  detail::addGlow(*c, inst.glow);
  host_.cue("sequence_step");
  const int gen = s.generation;
  host_.scheduler().setTimeout(kBlinkMs, guard_.owner(), std::string(inst.resetName),
                               [this, &inst, gen] {
                                 if (!guard_.live()) return;
                                 // A newer setup owns the Clips; the gate still opens.
                                 if (states_[&inst].generation == gen)
                                   reset(inst);
                                 else
                                   host_.setGate(true);
                               });
  // Right and wrong clicks both count. With order {2, 1, 3} and length 3, clicks 2, 3, 1 end at
  // clickCount 3 and orderCount 1; a fourth makes clickCount 4, past both the solution and the
  // refusal.
  ++s.clickCount;
  const auto at = static_cast<std::size_t>(s.clickCount - 1);
  if (at < inst.order.size() && inst.order[at] == c->props.num && host_.hit(inst.precondition))
    ++s.orderCount;
  if (s.orderCount != inst.length || s.clickCount != inst.length) {
    // A full sequence that did not solve: only a new start can (a wrong click is not undone).
    if (s.clickCount == inst.length)
      if (ClipPtr content = s.content.lock()) host_.refused("sequence", *content);
    return;
  }
  for (auto& w : s.clips) {
    if (ClipPtr clip = w.lock()) {
      detail::markClickable(*clip, false);
      clip->off(EventType::Click, guard_.owner(), inst.clickName);
    }
  }
  host_.setGate(false);
  host_.cue("sequence_solved");
  std::weak_ptr<Clip> weak = s.content;
  host_.scheduler().setTimeout(kBlinkMs, guard_.owner(), std::string(inst.clickName),
                               [this, &inst, weak] {
                                 if (guard_.live())
                                   detail::playFromIfShown(weak, inst.successLabel);
                               });
}

void ClickSequence::reset(const ClickSequenceInstance& inst) {
  State& s = states_[&inst];
  // Comes before the null check, so the gate that click closed opens even with no Clip to restore.
  host_.setGate(true);
  if (!s.last) return;
  detail::removeGlow(*s.last, inst.glow);
  s.last->stopAt(1);
}

}  // namespace gv::puzzles
