// Level 2's controller: the shared engine with Level 2's tables, plus the puzzle mechanisms its
// zoom scripts start (four tile swaps and two more in pattern D spots, three click sequences,
// three full-cycle dial locks and the keypad). The zoom scripts themselves are data registered
// in level2_rooms.cpp.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/level_engine.hpp"
#include "levels/puzzle_level.hpp"
#include "platform/art_check.hpp"

namespace gv {

class Level2 final : public PuzzleLevel {
 public:
  using PuzzleLevel::PuzzleLevel;
  // Null without tables or level Clip.
  static std::unique_ptr<Level2> create(std::shared_ptr<const LevelConfig> config,
                                        const ClipPtr& levelClip, LevelHost& host) {
    return make<Level2>(std::move(config), levelClip, host);
  }
};

// One zoom spot of Level 2 filled into the template, under its binding's name `Z_<k>_FUN<r>`.
struct Level2Spot {
  std::string name;
  SpotScript script;
};
std::vector<Level2Spot> level2Spots();

// An in-room target that unlocks a locked spot of its room (pattern G).
struct Level2Unlock {
  std::string name;  // `Z_<k>_FUN<r>`
  InRoomTarget target;
  int item = 0, flag = 0, unlockFlag = 0, lockedSpot = 0;
};
std::vector<Level2Unlock> level2Unlocks();

// Registers the zoom scripts of rooms 1 to 3 and the operations they hook into.
void addLevel2Rooms(LevelConfig& c);

// Every Clip, child, label and frame Level 2's logic names, for the level Clip at levelPath.
void declareLevel2Art(ArtNeeds& needs, const LevelConfig& cfg, const std::string& levelPath,
                      const std::string& neededBy);

}  // namespace gv
