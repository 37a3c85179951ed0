// The seam between a puzzle mechanism and the level that runs it.
//
// A mechanism (tile_swap.hpp, click_sequence.hpp, dial_lock.hpp, wheels.hpp) acts on one content
// Clip of an open close-up and its children by name; everything else it needs from the level goes
// through PuzzleHost, which the level controller implements:
//   hit / setHit   read a hit flag (HIT_ARR[n] is 1) and set it to 1; puzzles never clear flags
//   setGate        the input gate: false is DisabledFunc, true is EnabledFunc
//   scheduler      one-shot timers and tweens
//   log            the debug log ("win")
//   owner          the level's Owner: once it is dead no puzzle callback runs
//   perform        the level-side actions of an instance (PuzzleAction below), on its content
//   refused        a click the mechanism turned down without a visible change ("swap", "slide",
//                  "sequence"; "clue": solved before its clue was seen); the level may answer it,
//                  the logic is the same
// A mechanism keeps its own Lifetime too, so nothing it registered outlives the mechanism object.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/clip.hpp"
#include "platform/scheduler.hpp"

namespace gv {
class Log;
}

namespace gv::puzzles {

// A step of an instance's success (or of a dial lock's labels) that is level content. SetFlag is
// done by the mechanism through setHit; the host resolves every other kind.
struct PuzzleAction {
  enum class Kind {
    SetFlag,        // HIT_ARR[flag] = 1
    ClearDownClip,  // DOWN_CLIP none, DOWN_PRESS false
    OpenSubView,    // DOWN_CLIP = the content, DOWN_PRESS true
    RemoveItem,     // OBJECT_SPLICE_FUN(item): the item leaves the inventory panel
    OfferPickup,    // SINGLE_OBJECT_PROC_FUN on the content for pickup obj<item>_<instance>
    OfferMultiple,  // MULTIPLE_OBJECT_PROC_FUN on the content for the item's instance
  };
  Kind kind = Kind::SetFlag;
  int flag = 0;      // SetFlag
  int item = 0;      // RemoveItem, OfferPickup, OfferMultiple
  int instance = 0;  // OfferPickup (0: the single pickup obj<item>_0), OfferMultiple
  bool operator==(const PuzzleAction&) const = default;
};

inline PuzzleAction setFlag(int n) {
  return {.kind = PuzzleAction::Kind::SetFlag, .flag = n};
}
inline PuzzleAction clearDownClip() {
  return {.kind = PuzzleAction::Kind::ClearDownClip};
}
inline PuzzleAction openSubView() {
  return {.kind = PuzzleAction::Kind::OpenSubView};
}
inline PuzzleAction removeItem(int item) {
  return {.kind = PuzzleAction::Kind::RemoveItem, .item = item};
}
inline PuzzleAction offerPickup(int item, int instance = 0) {
  return {.kind = PuzzleAction::Kind::OfferPickup, .item = item, .instance = instance};
}
inline PuzzleAction offerMultiple(int item, int instance) {
  return {.kind = PuzzleAction::Kind::OfferMultiple, .item = item, .instance = instance};
}
std::string describe(const PuzzleAction& a);  // "remove item 16", for logs and test messages

class PuzzleHost {
 public:
  virtual ~PuzzleHost() = default;
  virtual bool hit(int flag) const = 0;
  virtual void setHit(int flag) = 0;
  virtual void setGate(bool open) = 0;
  virtual Scheduler& scheduler() = 0;
  virtual Log& log() = 0;
  virtual Owner owner() const = 0;
  virtual void perform(const PuzzleAction& action, Clip& content) = 0;
  virtual void refused(std::string_view /*what*/, Clip& /*content*/) {}
  // A step or the solution of a mechanism, by the name of its sound ("tile_step", "dial_solved"):
  // the level decides whether it sounds.
  virtual void cue(std::string_view /*sound*/) {}
  // A right answer while flags it waits for (its clue) are not set. The level either takes it,
  // setting those flags with it, and returns true (the mechanism goes on as solved), or answers
  // it and returns false (the mechanism refuses, as always). By default: refused("clue").
  virtual bool rightBeforeClue(const std::vector<int>& /*flags*/, Clip& content) {
    refused("clue", content);
    return false;
  }
  // Whether a mechanism that says nothing of an early right answer (the keypad) should ask
  // rightBeforeClue too.
  virtual bool asksBeforeClue() const { return false; }
};

// Shared helpers of the mechanisms.
namespace detail {

// Runs what a mechanism registered only while both it and the level are alive.
class Guard {
 public:
  explicit Guard(PuzzleHost& host) : host_(host) {}
  Owner owner() const { return Owner(life_); }
  bool live() const { return host_.owner().alive(); }

 private:
  PuzzleHost& host_;
  Lifetime life_ = makeLifetime();
};

void addGlow(Clip& c, const GlowFilter& g);
void removeGlow(Clip& c, const GlowFilter& g);
// "mark clickable": the hand cursor and mouse input on; unmark turns the cursor off.
void markClickable(Clip& c, bool on);
// Traces a direct call of a named operation (handlers, timers and tweens trace themselves).
void traceCall(const Clip& content, std::string_view name);
// Child `prefix<i>` of a content Clip, or null with a log line naming the instance.
ClipPtr childOf(Clip& content, std::string_view prefix, int i, std::string_view instance, Log& log);
// The number after the first character of an instance name ("r2" -> 2, "c12" -> 12), or 0.
int numberInName(std::string_view name);
// The labelled frame of a content Clip that is still on stage (a delayed step finds none once
// the close-up has closed).
bool playFromIfShown(const std::weak_ptr<Clip>& content, std::string_view label);
void performAll(PuzzleHost& host, const std::vector<PuzzleAction>& actions, Clip& content);

}  // namespace detail

}  // namespace gv::puzzles
