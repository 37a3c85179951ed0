// The engine-facing tables of the three levels: sizes, start values, navigation, completion
// conditions, inspection windows, door and the per-level settings. Each level's zoom scripts
// register into the same LevelConfig (levels/level<n>/).
#pragma once

#include "engine/level_config.hpp"

namespace gv {

LevelConfig level1Tables();
LevelConfig level2Tables();
LevelConfig level3Tables();
// The tables of level n (1..3); for any other n, tables of no rooms that the check refuses.
LevelConfig levelTables(int n);

}  // namespace gv
