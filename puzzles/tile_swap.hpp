// Tile-swap puzzle: the plain, blank-tile, shrinking and sliding variants; the instances are the
// levels' (levels/level<n>/level<n>_puzzles.cpp).
//
// How a zoom script starts an instance: the content action of the instance's setup label, while
// the success flag is still 0, calls
//     tileSwap.start(*findTileSwap(level, "Z_5_CLIP1"), content);   // content: `m5_1`
// where `tileSwap` is a TileSwap member of the level controller built on its PuzzleHost. From
// then on the tiles `m1` .. `mN` of the content answer clicks; solving closes the gate, sets the
// instance's flag, performs its extra actions and plays the content from the success label (at
// once or after the delay). What the success label's own content action does is the level's.
// Leaving the close-up drops the arrangement: the next start shows the start table again.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/callback.hpp"
#include "puzzles/puzzle_host.hpp"

namespace gv {
class ArtNeeds;
}

namespace gv::puzzles {

enum class TileVariant { Plain, Blank, Shrinking, Sliding };

// One instance. Tables hold tile i at entry i - 1 (the level keeps index 0 empty).
struct TileSwapInstance {
  int level = 0;
  std::string field;  // the zoom spot field, "Z_5_CLIP1"
  int room = 0;       // room Clip `Clip<room>`
  int spot = 0;       // zoom spot `m<spot>`, content `m<spot>_1`
  std::string setupLabel{}, successLabel{};
  TileVariant variant = TileVariant::Plain;
  std::vector<int> start{};              // frame of tile i after setup
  std::vector<std::vector<int>> next{};  // tiles tile i may swap with
  std::vector<int> target{};             // frame tile i must show
  GlowFilter glow{};
  int precondition = 0;                // HIT_ARR index, 0 for none
  int successFlag = 0;                 // set by the solved check; 0: the success label sets it
  std::vector<PuzzleAction> extras{};  // after the tiles are unbound, before the success label
  int delayMs = 0;                     // before the success label
  // Operation names: setup, tile click, tween end, solved check.
  std::string setupName, clickName, endName, checkName;

  int tiles() const { return static_cast<int>(start.size()); }
  bool adjacent(int a, int b) const;  // b is in tile a's list (1-based, guarded)
  bool operator==(const TileSwapInstance&) const = default;
};

// Frames a tile-swap variant treats specially.
inline constexpr int kBlankFrame = 9;  // blank-tile variant
inline constexpr int kMarkedCell = 5;  // sliding variant: an empty cell offered as destination
inline constexpr int kEmptyCell = 6;   // sliding variant
inline constexpr double kSwapSeconds = 0.4;
inline constexpr double kPlainDeselectMs = 50;
inline constexpr double kBlankDeselectMs = 600;

class TileSwap {
 public:
  explicit TileSwap(PuzzleHost& host) : host_(host), guard_(host) {}
  TileSwap(const TileSwap&) = delete;
  TileSwap& operator=(const TileSwap&) = delete;

  // Setup (`<field>_MoveFun1` and its twins).
  void start(const TileSwapInstance& inst, const ClipPtr& content);

  // The pick state under the level's field names (for diagnostics and tests).
  struct State {
    std::weak_ptr<Clip> content;
    std::vector<std::weak_ptr<Clip>> tiles;  // tile i at i - 1
    std::vector<Point> home;                 // dx, dy of tile i
    ClipPtr temp, second, clip;              // first pick, second pick, clicked last
    int correctCount = 0, glowCount = 0;
    int generation = 0;  // bumped by each setup, so timers of an earlier one do nothing
    bool bound = false;
  };
  const State* state(const TileSwapInstance& inst) const;

 private:
  State& stateOf(const TileSwapInstance& inst) { return states_[&inst]; }
  void click(const TileSwapInstance& inst, const ClipPtr& tile);
  void clickSliding(const TileSwapInstance& inst, State& s, const ClipPtr& tile);
  void startSwap(const TileSwapInstance& inst, State& s);
  void failedPick(const TileSwapInstance& inst, State& s);
  void endFun(const TileSwapInstance& inst);
  void checkFun(const TileSwapInstance& inst);
  ClipPtr tile(const State& s, int i) const;
  Point homeOf(const State& s, int i) const;
  void forEachTile(const State& s, const Callback<void(Clip&)>& fn) const;

  PuzzleHost& host_;
  detail::Guard guard_;
  std::map<const TileSwapInstance*, State> states_;
};

}  // namespace gv::puzzles
