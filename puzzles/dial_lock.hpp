// Dial lock: fixed-wrap dials (A), full-cycle dials (B) and the keypad (C); ten instances.
//
// The lock owns all four content actions of its close-up content ("a1" shut, "a2" dials, "a3"
// opening, "a4" open with the reward). How a zoom script starts an instance: the open-state
// action of the zoom spot, instead of binding content actions of its own, calls
//     dialLock.bind(*findDialLock(level, "Z_5_CLIP2"), content);   // content: `m5_1`
// with `dialLock` a DialLock member of the level controller built on its PuzzleHost. The content,
// fresh at "a1" when the spot opens, runs `<field>_SUB_FUN_1` when that step ends. The Down
// button's return of the content to "a1" (the sub-view of the close-up) runs it again, and the
// next "a2" puts every dial back on frame 1.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "puzzles/puzzle_host.hpp"

namespace gv::puzzles {

enum class DialVariant { FixedWrap, FullCycle, Keypad };

struct DialLockInstance {
  int level = 0;
  std::string field;       // "Z_5_CLIP2": names the operations `<field>_SUB_FUN_1` and so on
  int room = 0, spot = 0;  // `Clip<room>`, `m<spot>`, content `m<spot>_1`
  DialVariant variant = DialVariant::FixedWrap;
  int dials = 0;              // dials `c1` .. `cN`; the keypad's twelve keys
  int wrap = 0;               // W of variant A: the frame at which a dial goes back to 1
  std::vector<int> target{};  // dial i's frame at i - 1; the keypad's key order
  std::vector<int> preconditions{};
  int solvedFlag = 0;
  std::vector<PuzzleAction> atSolve{};  // at the solving click
  std::vector<PuzzleAction> atA3{};     // in the "a3" action, after the gate closes
  int delayMs = 0;                      // solving click to "a3"
  PuzzleAction reward{};                // offered by the "a4" action
  bool operator==(const DialLockInstance&) const = default;
};

inline constexpr int kKeys = 12;
// The keypad's highlights: a right key glows green, a wrong one red.
inline constexpr GlowFilter kKeyRightGlow{.color = 0x00FF00,
                                          .alpha = 1,
                                          .blurX = 30,
                                          .blurY = 30,
                                          .strength = 2,
                                          .quality = 2,
                                          .inner = true};
inline constexpr GlowFilter kKeyWrongGlow{.color = 0xFF0000,
                                          .alpha = 1,
                                          .blurX = 30,
                                          .blurY = 30,
                                          .strength = 2,
                                          .quality = 2,
                                          .inner = true};
inline constexpr double kKeyRightMs = 300;
inline constexpr double kKeyWrongMs = 200;

class DialLock {
 public:
  explicit DialLock(PuzzleHost& host) : host_(host), guard_(host) {}
  DialLock(const DialLock&) = delete;
  DialLock& operator=(const DialLock&) = delete;

  // Binds "a1" .. "a4" of the content to `<field>_SUB_FUN_1` .. `_4`.
  void bind(const DialLockInstance& inst, const ClipPtr& content);

  struct State {
    std::weak_ptr<Clip> content;
    std::vector<std::weak_ptr<Clip>> dials;
    int count = 0, checkCount = 0;  // keypad: `Z_6_CLIP2_Count`, `Z_6_CLIP2_CheckCount`
    int generation = 0;
  };
  const State* state(const DialLockInstance& inst) const;

 private:
  bool solved(const DialLockInstance& inst) const;
  bool preconditionsHold(const DialLockInstance& inst) const;
  void shut(const DialLockInstance& inst, const ClipPtr& content);       // "a1"
  void showDials(const DialLockInstance& inst, const ClipPtr& content);  // "a2"
  void clickFixedWrap(const DialLockInstance& inst, Clip& dial);
  void clickFullCycle(const DialLockInstance& inst, Clip& dial);
  void finalCheck(const DialLockInstance& inst);
  void clickKey(const DialLockInstance& inst, Clip& key);
  void remGlow(const DialLockInstance& inst, int generation);
  void unbindDials(const DialLockInstance& inst, std::string_view handler);
  void openAfterDelay(const DialLockInstance& inst, std::string name);
  std::string name(const DialLockInstance& inst, std::string_view pattern) const;

  PuzzleHost& host_;
  detail::Guard guard_;
  std::map<const DialLockInstance*, State> states_;
};

}  // namespace gv::puzzles
