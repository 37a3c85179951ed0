// Level 1's zoom scripts as data, with the operations that are its own, and the art they name.
// Its tables are level1_tables.cpp; its puzzles (the tile swap of room 2 spot 6, the dial locks of
// room 2 spot 5 and room 4 spot 1) run on the shared controller.
#pragma once

#include <string>

#include "levels/puzzle_level.hpp"
#include "platform/art_check.hpp"

namespace gv {

// The 26 spots of rooms 1 to 4, the in-room target `CutterMc` (bound by `CutterFun`) and the two
// scripts every room entry runs last.
LevelContent level1Content();
InRoomTarget level1Cutter();

// Registers the content and the operations it hooks into.
void addLevel1Rooms(LevelConfig& c);
// Its answers to moves that change nothing (level1_answers.cpp).
void addLevel1Answers(LevelConfig& c);

// Every Clip, child, label and frame Level 1's logic names, for the level Clip at levelPath.
void declareLevel1Art(ArtNeeds& needs, const LevelConfig& cfg, const std::string& levelPath,
                      const std::string& neededBy);

}  // namespace gv
