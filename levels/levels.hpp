// The three levels as the app sees them: a factory for their controllers and their art needs.
#pragma once

#include "engine/level_config.hpp"
#include "platform/art_check.hpp"
#include "shell/level_controller.hpp"

namespace gv {

LevelFactory levelFactory();
// What the levels need of the art, and every fault of their tables as a refusal: check-art and
// start-up refuse a level whose tables do not hold together.
void declareLevelArt(ArtNeeds& needs);
// The faults of one level's tables (checkLevelConfig, and a number that is not the level's).
void declareLevelTables(ArtNeeds& needs, const LevelConfig& cfg, int level);

}  // namespace gv
