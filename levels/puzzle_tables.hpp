// The puzzle instances of the levels, read from each level folder's puzzles.json; the mechanisms
// in puzzles/ hold none. The tables are built once, since a mechanism keys the state of an
// instance by its address.
#pragma once

#include <string_view>
#include <vector>

#include "puzzles/puzzle_art.hpp"

namespace gv {

// Every instance of the levels, in level order.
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
