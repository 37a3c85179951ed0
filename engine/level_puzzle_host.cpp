/*
 * Carries out a puzzle's requests on the level engine: the gate switches it between enabled and
 * disabled, and each action becomes a state change or a pickup offer.
 */
#include "engine/level_puzzle_host.hpp"

namespace gv {

void LevelPuzzleHost::setGate(bool open) {
  if (open)
    level_.EnabledFunc();
  else
    level_.DisabledFunc();
}

void LevelPuzzleHost::perform(const puzzles::PuzzleAction& a, Clip& content) {
  using K = puzzles::PuzzleAction::Kind;
  // The content must already be owned by a shared_ptr here.
  ClipPtr c = content.shared_from_this();
  switch (a.kind) {
    case K::SetFlag:
      level_.setHit(a.flag);
      return;
    case K::ClearDownClip:
      // Clip and flag change together, as in OpenSubView, so neither outlives the other.
      level_.DOWN_CLIP.reset();
      level_.DOWN_PRESS = false;
      return;
    case K::OpenSubView:
      level_.DOWN_CLIP = c;
      level_.DOWN_PRESS = true;
      return;
    case K::RemoveItem:
      level_.OBJECT_SPLICE_FUN(a.item);
      return;
    case K::OfferPickup:
      // Instance 0 takes the single-item path; instance 2 goes out as multiple(item, 2, 2).
      if (a.instance == 0)
        level_.SINGLE_OBJECT_PROC_FUN(c, {a.item});
      else
        level_.MULTIPLE_OBJECT_PROC_FUN(c, {Pickup::multiple(a.item, a.instance, a.instance)});
      return;
    case K::OfferMultiple:
      level_.MULTIPLE_OBJECT_PROC_FUN(c, {Pickup::multiple(a.item, a.instance, a.instance)});
      return;
  }
}

}  // namespace gv
