// Level 1's controller: the shared engine with Level 1's tables, plus the puzzle mechanisms its
// zoom scripts start (the tile swap of room 2 spot 6, the dial locks of room 2 spot 5 and room 4
// spot 1). The zoom scripts themselves are data registered in level1_rooms.cpp.
#pragma once

#include <memory>
#include <string>

#include "engine/level_engine.hpp"
#include "levels/engine_puzzle_host.hpp"
#include "platform/art_check.hpp"
#include "puzzles/dial_lock.hpp"
#include "puzzles/tile_swap.hpp"

namespace gv {

class Level1 final : public LevelEngine {
 public:
  // Null when the level Clip does not stand under a live shell.
  static std::unique_ptr<Level1> create(std::shared_ptr<const LevelConfig> config,
                                        const ClipPtr& levelClip);
  Level1(std::shared_ptr<const LevelConfig> config, const ClipPtr& levelClip, MainClass& shell);

  puzzles::TileSwap& tileSwap() { return tiles_; }
  puzzles::DialLock& dialLock() { return dials_; }

 private:
  EnginePuzzleHost host_{*this};
  puzzles::TileSwap tiles_{host_};
  puzzles::DialLock dials_{host_};
};

// Registers the zoom scripts of rooms 1 to 4, `CutterFun` and the operations they hook into.
void addLevel1Rooms(LevelConfig& c);

// Every Clip, child, label and frame Level 1's logic names, for the level Clip at levelPath.
void declareLevel1Art(ArtNeeds& needs, const LevelConfig& cfg, const std::string& levelPath,
                      const std::string& neededBy);

}  // namespace gv
