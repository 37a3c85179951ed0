// The three levels as the app sees them: a factory for their controllers and their art needs.
#pragma once

#include "platform/art_check.hpp"
#include "shell/level_controller.hpp"

namespace gv {

LevelFactory levelFactory();
void declareLevelArt(ArtNeeds& needs);

}  // namespace gv
