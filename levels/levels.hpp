// The levels as the app sees them: a factory for their controllers and their art needs.
#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <optional>

#include "engine/level_config.hpp"
#include "engine/level_engine.hpp"
#include "levels/puzzle_level.hpp"
#include "platform/art_check.hpp"
#include "platform/callback.hpp"
#include "shell/level_controller.hpp"

namespace gv {

// The next step of a live level, for its hint button (`hint_next_step`).
using HintFinder = Callback<std::optional<LevelEngine::HintStep>(PuzzleLevel&)>;

// The levels' tables, each made the first time it is asked for and shared after by every
// controller of that level: a level no one plays costs nothing, and an app may make them ahead
// (the web page does, between two frames) so that choosing a level does not wait for them.
class LevelTables {
 public:
  // level: one of levelNumbers().
  const std::shared_ptr<const LevelConfig>& of(int level);

 private:
  struct Made {
    std::once_flag once;
    std::shared_ptr<const LevelConfig> tables;
  };
  std::mutex lock_;
  std::map<int, std::shared_ptr<Made>> made_;
};

// With a finder, every level's hint button shows the next step it finds. The controllers take
// their tables from tables (a set of its own when none is given).
LevelFactory levelFactory(HintFinder nextStep = {}, std::shared_ptr<LevelTables> tables = nullptr);
// What the levels need of the art, and every fault of their tables as a refusal: check-art and
// start-up refuse a level whose tables do not hold together.
void declareLevelArt(ArtNeeds& needs);
// What the level folder `dir` (".../level<n>") names in the art, as level n.
void declareFolderArt(ArtNeeds& needs, const std::string& dir);
// The faults of one level's tables (checkLevelConfig, and a number that is not the level's).
void declareLevelTables(ArtNeeds& needs, const LevelConfig& cfg, int level);

}  // namespace gv
