// Each puzzle mechanism solved as one step: from the live pieces of an open puzzle (tile frames,
// dial frames, wheel angles, the keypad's count) and the instance's own table, the pieces to tap
// in order. One solver per mechanism, driven by the same instance tables as the mechanism.
#pragma once

#include <string>
#include <vector>

#include "platform/clip.hpp"
#include "puzzles/click_sequence.hpp"
#include "puzzles/dial_lock.hpp"
#include "puzzles/tile_swap.hpp"
#include "puzzles/wheels.hpp"

namespace gv {
class PuzzleLevel;
}

namespace gv::solver {

struct PuzzleMove {
  std::string name;           // the instance's field, "Z_6_CLIP2"
  std::vector<ClipPtr> taps;  // in order; each tap settles before the next
};

// The puzzles of a level that stand open on screen, unsolved and with their preconditions met,
// with the taps that solve each from the pieces as they are.
std::vector<PuzzleMove> openPuzzles(PuzzleLevel& level);
// Every piece of an open puzzle (solved or not): single taps on them are not moves of their own.
std::vector<const Clip*> puzzlePieces(PuzzleLevel& level);

// The pure solvers, on frames (tile i at i - 1). Each returns the 1-based piece numbers to tap,
// empty when the pieces cannot reach the goal by the mechanism's moves.
std::vector<int> solveTileSwap(const puzzles::TileSwapInstance& inst,
                               const std::vector<int>& frames);
// Dial i at frame frames[i-1] of a cycle of `cycle` frames; the keypad is not a dial.
std::vector<int> solveDials(const std::vector<int>& frames, const std::vector<int>& target,
                            int cycle);
std::vector<int> solveWheels(const puzzles::WheelsInstance& inst, const std::vector<int>& angles);

}  // namespace gv::solver
