// The levels as a list the app reads from level folders (levels/level<n>/*.json, docs/levels.md):
// the shipped folder, or another one `--levels DIR` names, whose level folders stand in for the
// shipped level of their number or follow them. Each level's tables are read from its folder.
#pragma once

#include <string>
#include <vector>

#include "engine/level_config.hpp"
#include "engine/level_data.hpp"

namespace gv {

// Reads levels from `dir` from now on, over the shipped ones; call before any level is read.
void useLevelsFolder(std::string dir);
// The folder levels come from over the shipped ones; "" for the shipped ones alone.
const std::string& levelsFolder();
// The levels 1..N that a folder holds (a gap ends the list).
int levelCount();
// Whether level n has a folder.
bool levelHolds(int n);
std::vector<int> levelNumbers();

// The tables of level n, read afresh from its folder; for a level there is none of, tables of no
// rooms that the check refuses.
LevelConfig levelTables(int n);
// Level n's data, read once and shared (its content, operations and puzzles); its config's
// operations are registered.
const LevelData& levelData(int n);
// Every fault of level n's folder (none for a level that reads cleanly).
const std::vector<LevelFault>& levelFaults(int n);

// Every fault of the level folder `dir` (e.g. "my-levels/level4"), each reference resolved;
// the level's number is its folder's.
std::vector<LevelFault> checkLevelFolder(const std::string& dir);

}  // namespace gv
