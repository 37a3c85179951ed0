/*
 * Turns what a puzzle asks for into calls on the level engine: the gate goes through its enable
 * and disable functions, and an action runs the case for its kind.
 */
#include "levels/engine_puzzle_host.hpp"

namespace gv {

void EnginePuzzleHost::setGate(bool open) {
  if (open)
    e_.EnabledFunc();
  else
    e_.DisabledFunc();
}

void EnginePuzzleHost::perform(const puzzles::PuzzleAction& a, Clip& content) {
  using K = puzzles::PuzzleAction::Kind;
  switch (a.kind) {
    case K::SetFlag:
      e_.setHit(a.a);
      return;
    // Undoes OpenSubView: DOWN_CLIP and DOWN_PRESS are set and cleared as a pair, so change them
    // together.
    case K::ClearDownClip:
      e_.DOWN_CLIP.reset();
      e_.DOWN_PRESS = false;
      return;
    case K::OpenSubView:
      e_.DOWN_CLIP = content.shared_from_this();
      e_.DOWN_PRESS = true;
      return;
    case K::RemoveItem:
      e_.OBJECT_SPLICE_FUN(a.a);
      return;
    case K::OfferPickup:
      // A single pickup is always `obj<N>_0`.
      e_.SINGLE_OBJECT_PROC_FUN(content.shared_from_this(), {a.a});
      return;
    case K::OfferMultiple:
      e_.MULTIPLE_OBJECT_PROC_FUN(content.shared_from_this(), {Pickup::multiple(a.a, a.b, a.b)});
      return;
  }
}

}  // namespace gv
