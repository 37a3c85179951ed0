// Level 1's controller: the shared engine with Level 1's tables, plus the puzzle mechanisms its
// zoom scripts start (the tile swap of room 2 spot 6, the dial locks of room 2 spot 5 and room 4
// spot 1). The zoom scripts themselves are data registered in level1_rooms.cpp.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/level_engine.hpp"
#include "levels/puzzle_level.hpp"
#include "platform/art_check.hpp"

namespace gv {

class Level1 final : public PuzzleLevel {
 public:
  using PuzzleLevel::PuzzleLevel;
  // Null without tables or level Clip.
  static std::unique_ptr<Level1> create(std::shared_ptr<const LevelConfig> config,
                                        const ClipPtr& levelClip, LevelHost& host) {
    return make<Level1>(std::move(config), levelClip, host);
  }
};

// One zoom spot of Level 1 filled into the template, under its binding's name `Z_<k>_FUN<r>`.
struct Level1Spot {
  std::string name;
  SpotScript script;
};
std::vector<Level1Spot> level1Spots();
InRoomTarget level1Cutter();  // `CutterMc`, bound by `CutterFun`

// Registers the zoom scripts of rooms 1 to 4, `CutterFun` and the operations they hook into.
void addLevel1Rooms(LevelConfig& c);

// Every Clip, child, label and frame Level 1's logic names, for the level Clip at levelPath.
void declareLevel1Art(ArtNeeds& needs, const LevelConfig& cfg, const std::string& levelPath,
                      const std::string& neededBy);

}  // namespace gv
