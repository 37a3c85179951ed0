// Level 3's puzzle instances: the sliding pieces of room 1 spot 7, the blank-tile swap of room 2
// spot 10, the dial locks of room 1 spots 1, 2, 10 and room 3 spot 4, and the wheels of room 3
// spot 2. A dial lock's flag is set at "a3".
#include <string>
#include <vector>

#include "levels/puzzle_tables.hpp"

namespace gv {

namespace {

// Fills level 3's rows of the shared puzzle tables, as data only. The rows are merged with the
// other levels' and become hooks under their field or setup names, so those strings must match
// what level 3's zoom scripts name. The labels must match too: a puzzle's setup label is the
// content state that starts it, and its success label the state that follows. Flags and reward
// items are repeated in the scripts and have to agree.
constexpr int kLevel = 3;

// The blank-tile swap glows red, the sliding pieces a softer red.
constexpr GlowFilter kGlow{
    .color = 0xFF0000, .alpha = 5, .blurX = 7, .blurY = 7, .strength = 5, .quality = 5};
constexpr GlowFilter kSlidingPiecesGlow{
    .color = 0xFF0000, .alpha = 5, .blurX = 5, .blurY = 5, .strength = 5, .quality = 5};

}  // namespace

puzzles::InstanceTables level3Puzzles() {
  puzzles::InstanceTables t;
  // Places count from 1, and each row of next lists the places linked to that one, in both
  // directions: row 1 is {2} and row 2 holds 1. In the first puzzle piece 1 starts at place 1 and
  // must reach place 7, passing 2, 4 and 6; piece 4 goes from 13 to 3. That row sets flag 31
  // itself because its script's "a5" sets none; the second row names no success flag because its
  // script's "a5" step sets 25.
  t.tileSwaps = {
      {.level = kLevel,
       .field = "Z_7_CLIP1",
       .room = 1,
       .spot = 7,
       .setupLabel = "a4",
       .successLabel = "a5",
       .variant = puzzles::TileVariant::Sliding,
       .start = {1, 6, 6, 6, 2, 6, 6, 6, 3, 6, 6, 6, 4, 6, 6},
       .next = {{2},
                {4, 3, 1},
                {2},
                {6, 2},
                {6},
                {4, 5, 7, 8},
                {6},
                {6, 10},
                {10},
                {8, 9, 11, 12},
                {10},
                {14, 10},
                {14},
                {12, 13, 15},
                {14}},
       .target = {6, 6, 4, 6, 6, 6, 1, 6, 6, 6, 2, 6, 6, 6, 3},
       .glow = kSlidingPiecesGlow,
       .successFlag = 31,
       .extras = {puzzles::clearDownClip()},
       .delayMs = 700,
       .setupName = "Z_7_CLIP1_MoveFun1",
       .clickName = "fun1_Z_7_CLIP1",
       .endName = "endFun_Z_7_CLIP1",
       .checkName = "checkFun_Z_7_CLIP1"},
      {.level = kLevel,
       .field = "Z_10_CLIP2",
       .room = 2,
       .spot = 10,
       .setupLabel = "a4",
       .successLabel = "a5",
       .variant = puzzles::TileVariant::Blank,
       .start = {9, 1, 2, 3, 4, 5, 6, 7, 8},
       .next = {{2, 4},
                {3, 1, 5},
                {6, 2},
                {1, 5, 7},
                {2, 4, 6, 8},
                {3, 5, 9},
                {4, 8},
                {5, 7, 9},
                {6, 8}},
       .target = {3, 2, 1, 6, 7, 5, 8, 4, 9},
       .glow = kGlow,
       .setupName = "Z_10_CLIP2_MoveFun1",
       .clickName = "Z_10_CLIP2_fun1",
       .endName = "Z_10_CLIP2_endFun",
       .checkName = "Z_10_CLIP2_checkFun"},
  };
  // Each target has as many entries as there are dials. The solved flag and reward repeat the
  // arguments of dialSpot in the room scripts, such as 27 and 19 for room 1 spot 1, and the field
  // must equal the name dialSpot builds from spot and room. Preconditions name flags set
  // elsewhere: 1 and 2 come from the clues at room 1 spot 5 and room 2 spot 7, and 4 from the clue
  // at room 3 spot 7.
  t.dialLocks = {
      {.level = kLevel,
       .field = "Z_1_CLIP1",
       .room = 1,
       .spot = 1,
       .variant = puzzles::DialVariant::FixedWrap,
       .dials = 3,
       .wrap = 7,
       .target = {4, 6, 2},
       .preconditions = {26},
       .solvedFlag = 27,
       .atA3 = {puzzles::setFlag(27), puzzles::clearDownClip()},
       .delayMs = 300,
       .reward = puzzles::offerPickup(19)},
      {.level = kLevel,
       .field = "Z_2_CLIP1",
       .room = 1,
       .spot = 2,
       .variant = puzzles::DialVariant::FixedWrap,
       .dials = 3,
       .wrap = 6,
       .target = {2, 5, 3},
       .preconditions = {4},
       .solvedFlag = 5,
       .atA3 = {puzzles::setFlag(5), puzzles::clearDownClip()},
       .delayMs = 300,
       .reward = puzzles::offerPickup(2)},
      {.level = kLevel,
       .field = "Z_10_CLIP1",
       .room = 1,
       .spot = 10,
       .variant = puzzles::DialVariant::FixedWrap,
       .dials = 3,
       .wrap = 7,
       .target = {4, 6, 2},
       .preconditions = {20},
       .solvedFlag = 21,
       .atA3 = {puzzles::setFlag(21), puzzles::clearDownClip()},
       .delayMs = 300,
       .reward = puzzles::offerPickup(16)},
      {.level = kLevel,
       .field = "Z_4_CLIP3",
       .room = 3,
       .spot = 4,
       .variant = puzzles::DialVariant::FixedWrap,
       .dials = 2,
       .wrap = 9,
       .target = {5, 7},
       .preconditions = {1, 2},
       .solvedFlag = 3,
       .atA3 = {puzzles::setFlag(3), puzzles::clearDownClip()},
       .delayMs = 300,
       .reward = puzzles::offerPickup(1)},
  };
  // Precondition 14 is the flag set by the click in item 10's inspection window, the same item
  // that solving removes. No solved flag is given here: success leads to "a3", where the spot's
  // script sets flag 15.
  t.wheels = {{.level = kLevel,
               .field = "Z_2_CLIP3",
               .room = 3,
               .spot = 2,
               .setupLabel = "a2",
               .successLabel = "a3",
               .start = {0, 0},
               .target = {-90, 180},
               .precondition = 14,
               .extras = {puzzles::removeItem(10)}}};
  // The click sequences stay empty, so no order hook is registered for this level.
  return t;
}

}  // namespace gv
