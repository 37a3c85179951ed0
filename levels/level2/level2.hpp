// Level 2's zoom scripts as data, with the operations that are its own, and the art they name.
// Its tables are level2_tables.cpp; its puzzles (six tile swaps, three click sequences, three
// full-cycle dial locks and the keypad) run on the shared controller.
#pragma once

#include <string>
#include <vector>

#include "levels/puzzle_level.hpp"
#include "platform/art_check.hpp"

namespace gv {

// The 33 spots of rooms 1 to 3 and the two in-room targets that unlock a locked spot.
LevelContent level2Content();

// An in-room target that unlocks a locked spot of its room (pattern G).
struct Level2Unlock {
  std::string name;  // `Z_<k>_FUN<r>`
  InRoomTarget target;
  int item = 0, flag = 0, unlockFlag = 0, lockedSpot = 0;
};
std::vector<Level2Unlock> level2Unlocks();

// Registers the content and the operations it hooks into.
void addLevel2Rooms(LevelConfig& c);
// Its answers to moves that change nothing (level2_answers.cpp).
void addLevel2Answers(LevelConfig& c);

// Every Clip, child, label and frame Level 2's logic names, for the level Clip at levelPath.
void declareLevel2Art(ArtNeeds& needs, const LevelConfig& cfg, const std::string& levelPath,
                      const std::string& neededBy);

}  // namespace gv
