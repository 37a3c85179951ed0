// Dial lock: the content actions of the four labels, the three dial kinds and the instance table.
#include "puzzles/dial_lock.hpp"

#include <algorithm>

#include "platform/services.hpp"

namespace gv::puzzles {

// Drives a lock through the four labels of its content. bind hangs an action on each: "a1" waits
// for a click on the opener, "a2" sets up the dials and their handlers, "a3" closes the gate and
// runs the opening steps, "a4" stops, opens the gate and offers the reward. Dial clicks go to one
// of three checks, and a solved one plays on from "a3" after the instance's delay. State is keyed
// by the instance's address and callbacks keep references to it, so an instance must outlive the
// lock and must not move.
const DialLock::State* DialLock::state(const DialLockInstance& inst) const {
  auto it = states_.find(&inst);
  return it == states_.end() ? nullptr : &it->second;
}

// "%" stands for the field: "%_SUB_FUN_1", "Final_Func_%".
std::string DialLock::name(const DialLockInstance& inst, std::string_view pattern) const {
  // With field "Z_5_CLIP2", "%_CLICK" gives "Z_5_CLIP2_CLICK". Handlers are bound and removed by
  // this text, so both sides must build it from the same pattern.
  std::string out;
  for (char ch : pattern) {
    if (ch == '%')
      out += inst.field;
    else
      out += ch;
  }
  return out;
}

bool DialLock::solved(const DialLockInstance& inst) const {
  return host_.hit(inst.solvedFlag);
}

bool DialLock::preconditionsHold(const DialLockInstance& inst) const {
  // An empty list counts as met.
  return std::all_of(inst.preconditions.begin(), inst.preconditions.end(),
                     [&](int f) { return host_.hit(f); });
}

void DialLock::bind(const DialLockInstance& inst, const ClipPtr& content) {
  if (!content) return;
  states_[&inst].content = content;
  const LabelMap labels = content->labelMap();
  std::weak_ptr<Clip> weak = content;
  auto at = [&](std::string_view label, int n, Callback<void(const ClipPtr&)> fn) {
    auto it = labels.find(label);
    // A missing label costs only its own action; the other labels are still bound.
    if (it == labels.end()) {
      host_.log().line("puzzle " + std::string(inst.field) + ": no label \"" + std::string(label) +
                       "\" on " + content->path());
      return;
    }
    content->setFrameAction(it->second, guard_.owner(),
                            name(inst, "%_SUB_FUN_") + std::to_string(n),
                            [this, weak, fn = std::move(fn)] {
                              if (!guard_.live()) return;
                              if (ClipPtr c = weak.lock()) fn(c);
                            });
  };
  at("a1", 1, [this, &inst](const ClipPtr& c) { shut(inst, c); });
  at("a2", 2, [this, &inst](const ClipPtr& c) { showDials(inst, c); });
  at("a3", 3, [this, &inst](const ClipPtr& c) {
    host_.setGate(false);
    detail::performAll(host_, inst.atA3, *c);
  });
  at("a4", 4, [this, &inst](const ClipPtr& c) {
    c->stopAt("a4");
    host_.setGate(true);
    host_.perform(inst.reward, *c);
  });
}

void DialLock::shut(const DialLockInstance& inst, const ClipPtr& content) {
  // The flag is kept by the host, not in State, so a lock solved earlier goes to "a4" without
  // binding the opener.
  if (solved(inst)) {
    content->stopAt("a4");
    return;
  }
  content->stopAt("a1");
  ClipPtr opener = content->child("clickmc");
  if (!opener) {
    host_.log().line("puzzle " + std::string(inst.field) + ": no clickmc in " + content->path());
    return;
  }
  detail::markClickable(*opener, true);
  const std::string click = name(inst, "%_CLICK");
  std::weak_ptr<Clip> weakContent = content, weakOpener = opener;
  opener->on(EventType::Click, guard_.owner(), click,
             [this, click, weakContent, weakOpener](const Event&) {
               if (!guard_.live()) return;
               ClipPtr c = weakContent.lock();
               if (ClipPtr o = weakOpener.lock()) {
                 // The opener works once and unbinds itself; shut binds it again when the content
                 // comes back to "a1".
                 detail::markClickable(*o, false);
                 o->off(EventType::Click, guard_.owner(), click);
               }
               if (!c) return;
               host_.perform(openSubView(), *c);
               c->stopAt("a2");
             });
}

void DialLock::showDials(const DialLockInstance& inst, const ClipPtr& content) {
  if (solved(inst)) {
    content->stopAt("a4");
    return;
  }
  content->stopAt("a2");
  State& s = states_[&inst];
  // The counters start again from zero on each visit, but the generation goes up, so a glow timer
  // left from the visit before can tell that the dials are no longer its own.
  const int generation = s.generation + 1;
  s = State{};
  s.generation = generation;
  s.content = content;
  // clickFixedWrap and clickKey build this name again for unbindDials, so a pattern changed here
  // must change there too.
  std::string handler = name(inst, inst.variant == DialVariant::FixedWrap   ? "%_NUM_CHANGE_FUN_1"
                                   : inst.variant == DialVariant::FullCycle ? "%_CLICK1"
                                                                            : "NUM_CHANGE_FUN_%");
  for (int i = 1; i <= inst.dials; ++i) {
    ClipPtr d = detail::childOf(*content, "c", i, inst.field, host_.log());
    // A missing dial is stored as null to keep dial i at index i - 1, in line with target. A frame
    // check that reaches the null fails, so the lock does not open by accident.
    s.dials.push_back(d);
    if (!d) continue;
    // Keys are told apart by num, while dials are judged by the frame they show, so only dials go
    // back to frame 1.
    if (inst.variant == DialVariant::Keypad)
      d->props.num = i;
    else
      d->stopAt(1);
    detail::markClickable(*d, true);
    std::weak_ptr<Clip> weak = d;
    d->on(EventType::Click, guard_.owner(), handler, [this, &inst, weak](const Event&) {
      if (!guard_.live()) return;
      ClipPtr dial = weak.lock();
      if (!dial) return;
      switch (inst.variant) {
        case DialVariant::FixedWrap:
          clickFixedWrap(inst, *dial);
          break;
        case DialVariant::FullCycle:
          clickFullCycle(inst, *dial);
          break;
        case DialVariant::Keypad:
          clickKey(inst, *dial);
          break;
      }
    });
  }
}

void DialLock::unbindDials(const DialLockInstance& inst, std::string_view handler) {
  for (auto& w : states_[&inst].dials) {
    if (ClipPtr d = w.lock()) {
      d->off(EventType::Click, guard_.owner(), handler);
      detail::markClickable(*d, false);
    }
  }
}

void DialLock::openAfterDelay(const DialLockInstance& inst, std::string timerName) {
  std::weak_ptr<Clip> weak = states_[&inst].content;
  // The close-up may have closed during the delay, so the timer holds the content weakly and plays
  // only if it is still on stage.
  host_.scheduler().setTimeout(inst.delayMs, guard_.owner(), std::move(timerName), [this, weak] {
    if (guard_.live()) detail::playFromIfShown(weak, "a3");
  });
}

void DialLock::clickFixedWrap(const DialLockInstance& inst, Clip& dial) {
  host_.cue("dial_click");
  dial.nextFrame();
  // Frame W is touched but not rested on: with wrap 11, a click on frame 10 lands on 11 and goes
  // back to 1, which leaves ten positions.
  if (dial.currentFrame() == inst.wrap) dial.stopAt(1);
  const State& s = states_[&inst];
  auto codeSet = [&] {
    // Compares up to the end of the shorter list, so a dial beyond the end of target does not
    // matter.
    for (std::size_t i = 0; i < s.dials.size() && i < inst.target.size(); ++i) {
      ClipPtr d = s.dials[i].lock();
      if (!d || d->currentFrame() != inst.target[i]) return false;
    }
    return true;
  };
  if (!codeSet()) return;
  if (!preconditionsHold(inst)) {
    // The right code before its clue was seen: the lock stays shut and says why, or the level
    // takes it.
    ClipPtr c = s.content.lock();
    // After a refusal the dials stay bound and keep their frames. The next click turns one away
    // from the code, and the lock is judged again once the code is set anew.
    if (!c || !host_.rightBeforeClue(inst.preconditions, *c)) return;
  }
  const std::string handler = name(inst, "%_NUM_CHANGE_FUN_1");
  // Comes before the actions and the delay, so a further click cannot solve the lock a second
  // time.
  unbindDials(inst, handler);
  host_.setGate(false);
  host_.cue("dial_solved");
  if (ClipPtr c = s.content.lock()) detail::performAll(host_, inst.atSolve, *c);
  openAfterDelay(inst, handler);
}

void DialLock::clickFullCycle(const DialLockInstance& inst, Clip& dial) {
  const int i = detail::numberInName(dial.name());
  if (i < 1 || i > inst.dials) {
    host_.log().line("puzzle " + std::string(inst.field) + ": dial " + dial.name() +
                     " has no number");
    return;
  }
  host_.cue("dial_click");
  // The last frame is a position of its own here, unlike in clickFixedWrap: a dial of 10 frames
  // shows all ten before it goes back to 1.
  if (dial.currentFrame() != dial.totalFrames())
    dial.nextFrame();
  else
    dial.stopAt(1);
  finalCheck(inst);
}

void DialLock::finalCheck(const DialLockInstance& inst) {
  const State& s = states_[&inst];
  const std::string check = name(inst, "Final_Func_%");
  if (ClipPtr c = s.content.lock()) detail::traceCall(*c, check);
  for (std::size_t i = 0; i < s.dials.size() && i < inst.target.size(); ++i) {
    ClipPtr d = s.dials[i].lock();
    if (!d || d->currentFrame() != inst.target[i]) return;
  }
  // Logged as soon as the frames match, before the preconditions are looked at, so this line can
  // also come before a refusal.
  host_.log().line("win");
  if (!preconditionsHold(inst)) {
    ClipPtr c = s.content.lock();
    if (!c || !host_.rightBeforeClue(inst.preconditions, *c)) return;
  }
  host_.setGate(false);
  host_.cue("dial_solved");
  openAfterDelay(inst, check);
}

void DialLock::clickKey(const DialLockInstance& inst, Clip& key) {
  State& s = states_[&inst];
  host_.cue("keypad_beep");
  ++s.count;
  // The position counts from the last wrong key. With target {3, 1, 4}, keys 3, 1, 1 fail at index
  // 2, and the next key is compared with 3 again.
  const auto at = static_cast<std::size_t>(s.count - 1);
  const std::string remName = name(inst, "%_RemGlowFun");
  const int gen = s.generation;
  auto remLater = [this, &inst, gen] {
    if (guard_.live()) remGlow(inst, gen);
  };
  const bool rightKey = at < inst.target.size() && key.props.num == inst.target[at];
  // A right key with a precondition unmet counts as wrong, and the entry starts over, unless the
  // host asks to judge early codes.
  bool right = rightKey && preconditionsHold(inst);
  if (rightKey && !right && host_.asksBeforeClue()) {
    // A level that answers an early code judges it whole, at its last key.
    right = true;
    // Keys before the last pass as right without a question to the host; a refusal at the last one
    // takes the wrong-key branch and clears the whole entry.
    if (at + 1 == inst.target.size()) {
      ClipPtr c = s.content.lock();
      right = c && host_.rightBeforeClue(inst.preconditions, *c);
    }
  }
  if (right) {
    host_.setGate(false);
    ++s.checkCount;
    detail::addGlow(key, kKeyRightGlow);
    host_.scheduler().setTimeout(kKeyRightMs, guard_.owner(), remName, remLater);
  } else {
    // The wrong key is not taken as the first key of a new try, even if it equals target[0].
    s.count = 0;
    s.checkCount = 0;
    detail::addGlow(key, kKeyWrongGlow);
    host_.setGate(false);
    host_.scheduler().setTimeout(kKeyWrongMs, guard_.owner(), remName, remLater);
  }
  // A wrong key puts checkCount back to 0, so it reaches the size of target only through an
  // unbroken run of right keys.
  if (s.checkCount != static_cast<int>(inst.target.size())) return;
  const std::string handler = name(inst, "NUM_CHANGE_FUN_%");
  unbindDials(inst, handler);
  host_.setGate(false);
  host_.cue("keypad_solved");
  if (ClipPtr c = s.content.lock()) detail::performAll(host_, inst.atSolve, *c);
  openAfterDelay(inst, handler);
}

void DialLock::remGlow(const DialLockInstance& inst, int generation) {
  // Stands before the generation check because clickKey closed the gate, and showDials does not
  // open it for a new visit.
  host_.setGate(true);
  const State& s = states_[&inst];
  if (s.generation != generation) return;
  // The timer does not carry the key that was pressed, so both colours are taken off all the keys.
  for (auto& w : s.dials) {
    if (ClipPtr d = w.lock()) {
      detail::removeGlow(*d, kKeyRightGlow);
      detail::removeGlow(*d, kKeyWrongGlow);
    }
  }
}

}  // namespace gv::puzzles
