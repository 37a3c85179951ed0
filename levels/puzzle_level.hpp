// What the levels share beyond the engine: the one controller, which carries every puzzle
// mechanism on the engine's puzzle host; the puzzle operations a level's scripts name; and the
// art a spot script names. Each level's own data is its folder levels/level<n>/.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/level_data.hpp"
#include "engine/level_engine.hpp"
#include "engine/level_puzzle_host.hpp"
#include "platform/art_check.hpp"
#include "platform/art_names.hpp"
#include "puzzles/click_sequence.hpp"
#include "puzzles/dial_lock.hpp"
#include "puzzles/tile_swap.hpp"
#include "puzzles/wheels.hpp"

namespace gv {

class PuzzleLevel : public LevelEngine {
 public:
  PuzzleLevel(std::shared_ptr<const LevelConfig> config, const ClipPtr& levelClip, LevelHost& host)
      : LevelEngine(std::move(config), levelClip, host) {}
  bool hasPuzzles() const override { return true; }

  puzzles::TileSwap& tileSwap() { return tiles_; }
  puzzles::ClickSequence& clickSequence() { return sequences_; }
  puzzles::DialLock& dialLock() { return dials_; }
  puzzles::Wheels& wheels() { return wheels_; }

 private:
  LevelPuzzleHost host_{*this};
  puzzles::TileSwap tiles_{host_};
  puzzles::ClickSequence sequences_{host_};
  puzzles::DialLock dials_{host_};
  puzzles::Wheels wheels_{host_};
};

// The controller behind a script's engine; logs what needed it when the engine carries none.
PuzzleLevel* puzzleLevelOf(LevelEngine& e, std::string_view what);

// The puzzle operations the scripts of level c.number name: each dial lock under its field
// (`Z_5_CLIP2`, what a spot's `opensPuzzle` hands its content to), each tile swap under its
// setup name (`Z_5_CLIP1_MoveFun1`), each click sequence as `<id>_ORDER_FUN`, the wheels as
// `<field>_wheels`.
void addPuzzleOperations(LevelConfig& c);
std::string sequenceSetup(std::string_view id);
std::string wheelsSetup(std::string_view field);

// --- the art a spot script names ---
// A content Clip's labels and, per state, its target, opener and pickups.
void declareContent(ArtNeeds& needs, const LevelConfig& cfg, const std::string& path,
                    const ContentScript& script, const std::string& by);
// A zoom spot's room picture with its looks and hidden pickups, its close-up content, its simple
// pickups and, for the exit door, the door; returns the content's path.
std::string declareSpotArt(ArtNeeds& needs, const LevelConfig& cfg, const std::string& level,
                           const SpotScript& s, const std::string& by);
// The inspection window's contents `in_<w>` on its frames "a<w>".
void declareWindows(ArtNeeds& needs, const LevelConfig& cfg, const std::string& level,
                    const std::string& by);

}  // namespace gv
