// What the puzzle instances of a level need from its art: content labels, tiles, dials, keys,
// sequence Clips and wheels, with their frame counts.
#pragma once

#include <string_view>

namespace gv {
class ArtNeeds;
}

namespace gv::puzzles {

// levelClip: the art-check path of the level Clip whose room frames carry "a<r>" and hold
// `Clip<r>`, e.g. "a5:StartGameMc/MainGameMc1". Adds the needs of every puzzle instance of the
// level, each content at `<levelClip>/a<r>:Clip<r>/m<k>/a2:m<k>_1`.
void declarePuzzleArt(ArtNeeds& needs, int level, std::string_view levelClip);

}  // namespace gv::puzzles
