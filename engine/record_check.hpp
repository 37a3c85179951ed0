// The save record as a whole: the rules its keys meet together (each key alone is checked where
// it is read, in record.cpp), the level's start values, and the tables that never change in play,
// which the level gives and a record never overrides.
#pragma once

#include <string>

#include "engine/level_engine.hpp"

namespace gv {

// The highest score a record holds; play stops counting there, so that a record at the bound
// saves one at the bound again.
inline constexpr int kScoreMax = 2000000000;

// The state a reset gives: nothing taken, no flag set, the level's own tables.
LevelState levelStartState(const LevelConfig& c);

// The tables that never change in play, set from `start` (the level's own values): a record may
// hold them, as its format has them, but never rewrites the level's rules.
void useLevelTables(const LevelState& start, LevelState& s);

// The first rule the state breaks as a whole, named; empty when it is one play can continue and
// save again. `start` is levelStartState of the same level.
std::string wholeRecordFault(const LevelConfig& c, const LevelState& start, const LevelState& s);

}  // namespace gv
