// Level 1's puzzle instances: the drawer's tile swap of room 2 spot 6 and the dial locks of room 2
// spot 5 (the clue in room 3 spot 3) and room 4 spot 1 (the clue in room 2 spot 4).
#include <string>
#include <vector>

#include "levels/puzzle_tables.hpp"

namespace gv {

namespace {

constexpr int kLevel = 1;

// The drawer's tiles glow white while picked.
constexpr GlowFilter kDrawerTilesGlow{
    .color = 0xFFFFFF, .alpha = 8, .blurX = 7, .blurY = 7, .strength = 7, .quality = 5};

}  // namespace

puzzles::InstanceTables level1Puzzles() {
  puzzles::InstanceTables t;
  t.tileSwaps = {
      {.level = kLevel,
       .field = "Z_6_CLIP2",
       .room = 2,
       .spot = 6,
       .setupLabel = "a4",
       .successLabel = "a5",
       .variant = puzzles::TileVariant::Shrinking,
       .start = {7, 5, 6, 1, 4, 2, 3},
       .next = {{2, 7}, {1, 3}, {2, 4}, {3, 5}, {4, 6}, {5, 7}, {1, 6}},
       .target = {1, 2, 3, 4, 5, 6, 7},
       .glow = kDrawerTilesGlow,
       .precondition = 23,
       .successFlag = 25,
       .extras = {puzzles::removeItem(16), puzzles::clearDownClip()},
       .delayMs = 700,
       .setupName = "Z_6_CLIP2_MoveFun2",
       .clickName = "Z_6_CLIP2_fun2",
       .endName = "Z_6_CLIP2_endFun1",
       .checkName = "Z_6_CLIP2_checkFun1"},
  };
  t.dialLocks = {
      {.level = kLevel,
       .field = "Z_5_CLIP2",
       .room = 2,
       .spot = 5,
       .variant = puzzles::DialVariant::FixedWrap,
       .dials = 2,
       .wrap = 11,
       .target = {7, 5},
       .preconditions = {5},
       .solvedFlag = 6,
       .atSolve = {puzzles::setFlag(6), puzzles::clearDownClip()},
       .delayMs = 300,
       .reward = puzzles::offerMultiple(5, 2)},
      {.level = kLevel,
       .field = "Z_1_CLIP4",
       .room = 4,
       .spot = 1,
       .variant = puzzles::DialVariant::FixedWrap,
       .dials = 3,
       .wrap = 11,
       .target = {9, 9, 10},
       .preconditions = {18},
       .solvedFlag = 19,
       .atSolve = {puzzles::setFlag(19), puzzles::clearDownClip()},
       .delayMs = 300,
       .reward = puzzles::offerPickup(14)},
  };
  return t;
}

}  // namespace gv
