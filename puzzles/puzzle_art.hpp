// What the puzzle instances of a level need from its art: content labels, tiles, dials, keys,
// sequence Clips and wheels, with their frame counts.
#pragma once

#include <string_view>
#include <vector>

#include "puzzles/click_sequence.hpp"
#include "puzzles/dial_lock.hpp"
#include "puzzles/tile_swap.hpp"
#include "puzzles/wheels.hpp"

namespace gv {
class ArtNeeds;
}

namespace gv::puzzles {

// The instances a level hands the mechanisms, one table per mechanism.
struct InstanceTables {
  std::vector<TileSwapInstance> tileSwaps;
  std::vector<ClickSequenceInstance> clickSequences;
  std::vector<DialLockInstance> dialLocks;
  std::vector<WheelsInstance> wheels;
};

// levelClip: the art-check path of the level Clip whose room frames carry "a<r>" and hold
// `Clip<r>`, e.g. "a5:StartGameMc/MainGameMc1". Adds the needs of every instance of the level in
// the tables, each content at `<levelClip>/a<r>:Clip<r>/m<k>/a2:m<k>_1`.
void declarePuzzleArt(ArtNeeds& needs, const InstanceTables& tables, int level,
                      std::string_view levelClip);

}  // namespace gv::puzzles
