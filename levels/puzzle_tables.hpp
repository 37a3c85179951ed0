// The puzzle instances of the three levels. Each level writes its own in its folder
// (levels/level<n>/level<n>_puzzles.cpp); the mechanisms in puzzles/ hold none. The tables are
// built once, since a mechanism keys the state of an instance by its address.
#pragma once

#include <string_view>
#include <vector>

#include "puzzles/puzzle_art.hpp"

namespace gv {

puzzles::InstanceTables level1Puzzles();
puzzles::InstanceTables level2Puzzles();
puzzles::InstanceTables level3Puzzles();

// Every instance of the three levels.
const puzzles::InstanceTables& puzzleTables();
const std::vector<puzzles::TileSwapInstance>& tileSwapInstances();
const std::vector<puzzles::ClickSequenceInstance>& clickSequenceInstances();
const std::vector<puzzles::DialLockInstance>& dialLockInstances();
const std::vector<puzzles::WheelsInstance>& wheelsInstances();

// One instance by its level and zoom-spot field (a click sequence by its id); null if none.
const puzzles::TileSwapInstance* findTileSwap(int level, std::string_view field);
const puzzles::ClickSequenceInstance* findClickSequence(std::string_view id);
const puzzles::DialLockInstance* findDialLock(int level, std::string_view field);
const puzzles::WheelsInstance* findWheels(int level, std::string_view field);

}  // namespace gv
