// The art a level's data names, for the art check and start-up.
#pragma once

#include <string>

#include "engine/level_data.hpp"
#include "platform/art_check.hpp"

namespace gv {

// Every Clip, child, label and frame the level's data names, for the level Clip at levelPath.
void declareLevelDataArt(ArtNeeds& needs, const LevelData& d, const std::string& levelPath,
                         const std::string& neededBy);

}  // namespace gv
