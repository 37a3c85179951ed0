// Level 3's controller: the shared engine with Level 3's tables, plus the puzzle mechanisms its
// zoom scripts start (the dial locks of room 1 spots 1, 2, 10 and room 3 spot 4, the sliding
// pieces of room 1 spot 7, the blank-tile swap of room 2 spot 10, the wheels of room 3 spot 2).
// The zoom scripts themselves are data registered in level3_rooms.cpp.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/level_engine.hpp"
#include "levels/puzzle_level.hpp"
#include "platform/art_check.hpp"

namespace gv {

class Level3 final : public PuzzleLevel {
 public:
  using PuzzleLevel::PuzzleLevel;
  // Null without tables or level Clip.
  static std::unique_ptr<Level3> create(std::shared_ptr<const LevelConfig> config,
                                        const ClipPtr& levelClip, LevelHost& host) {
    return make<Level3>(std::move(config), levelClip, host);
  }
};

// One zoom spot of Level 3 filled into the template, under its binding's name `Z_<k>_FUN<r>`.
struct Level3Spot {
  std::string name;
  SpotScript script;
};
std::vector<Level3Spot> level3Spots();

// Registers the zoom scripts of rooms 1 to 3 and the operations they hook into.
void addLevel3Rooms(LevelConfig& c);

// Every Clip, child, label and frame Level 3's logic names, for the level Clip at levelPath.
void declareLevel3Art(ArtNeeds& needs, const LevelConfig& cfg, const std::string& levelPath,
                      const std::string& neededBy);

}  // namespace gv
