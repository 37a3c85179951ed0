// The three levels as the app sees them: a factory for their controllers and their art needs.
#pragma once

#include <functional>
#include <optional>
#include "engine/level_config.hpp"

#include "engine/level_engine.hpp"
#include "levels/puzzle_level.hpp"
#include "platform/art_check.hpp"
#include "shell/level_controller.hpp"

namespace gv {

// The next step of a live level, for its hint button (`hint_next_step`).
using HintFinder = std::function<std::optional<LevelEngine::HintStep>(PuzzleLevel&)>;

// With a finder, every level's hint button shows the next step it finds.
LevelFactory levelFactory(HintFinder nextStep = {});
// What the levels need of the art, and every fault of their tables as a refusal: check-art and
// start-up refuse a level whose tables do not hold together.
void declareLevelArt(ArtNeeds& needs);
// The faults of one level's tables (checkLevelConfig, and a number that is not the level's).
void declareLevelTables(ArtNeeds& needs, const LevelConfig& cfg, int level);

}  // namespace gv
