// Level 3's zoom scripts as data and the art they name. Its tables are level3_tables.cpp; its
// puzzles (the dial locks of room 1 spots 1, 2, 10 and room 3 spot 4, the sliding pieces of room 1
// spot 7, the blank-tile swap of room 2 spot 10, the wheels of room 3 spot 2) run on the shared
// controller.
#pragma once

#include <string>

#include "levels/puzzle_level.hpp"
#include "platform/art_check.hpp"

namespace gv {

// The 27 spots of rooms 1 to 3.
LevelContent level3Content();

// Registers the content and the operations it hooks into.
void addLevel3Rooms(LevelConfig& c);
// Its answers to moves that change nothing (level3_answers.cpp).
void addLevel3Answers(LevelConfig& c);

// Every Clip, child, label and frame Level 3's logic names, for the level Clip at levelPath.
void declareLevel3Art(ArtNeeds& needs, const LevelConfig& cfg, const std::string& levelPath,
                      const std::string& neededBy);

}  // namespace gv
