// The level folders against the tables they replace: each level's files read into tables that
// equal, field by field, the tables the C++ builders made; and the reader's faults name the file,
// the JSON path and what was expected.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "engine/level_data.hpp"
#include "levels/level1/level1.hpp"
#include "levels/level2/level2.hpp"
#include "levels/level3/level3.hpp"
#include "levels/level_tables.hpp"
#include "levels/puzzle_tables.hpp"

namespace gv {
namespace {

std::string folder(int n) {
  return std::string(GV_SOURCE_DIR) + "/levels/level" + std::to_string(n);
}

template <class M>
std::set<std::string> keys(const M& map) {
  std::set<std::string> out;
  for (const auto& [k, v] : map) out.insert(k);
  return out;
}

class LevelFolderEqualsTheBuilders : public ::testing::TestWithParam<int> {};

TEST_P(LevelFolderEqualsTheBuilders, FieldByField) {
  const int n = GetParam();
  std::vector<LevelFault> faults;
  LevelData d = readLevelFolder(folder(n), "level" + std::to_string(n), faults);
  for (const LevelFault& f : faults) ADD_FAILURE() << f.text();
  registerLevelData(d);
  const LevelConfig& a = d.config;
  const LevelConfig b = levelTables(n);
  EXPECT_EQ(a.number, b.number);
  EXPECT_EQ(a.storeName, b.storeName);
  EXPECT_EQ(a.saveKeys, b.saveKeys);
  EXPECT_EQ(a.rooms, b.rooms);
  EXPECT_EQ(a.spots, b.spots);
  EXPECT_EQ(a.btn, b.btn);
  EXPECT_EQ(a.nav, b.nav);
  EXPECT_EQ(a.completeStart, b.completeStart);
  EXPECT_EQ(a.completeWhen, b.completeWhen);
  EXPECT_EQ(a.items, b.items);
  EXPECT_EQ(a.instances, b.instances);
  EXPECT_EQ(a.hitFlags, b.hitFlags);
  EXPECT_EQ(a.inWin, b.inWin);
  EXPECT_EQ(a.inWinRule, b.inWinRule);
  EXPECT_EQ(a.windows, b.windows);
  EXPECT_EQ(a.sameObjHitVal, b.sameObjHitVal);
  EXPECT_EQ(a.mHit, b.mHit);
  EXPECT_EQ(a.objHit, b.objHit);
  EXPECT_EQ(a.potClick, b.potClick);
  EXPECT_EQ(a.mulObjHitVal, b.mulObjHitVal);
  EXPECT_EQ(a.recountFlags, b.recountFlags);
  EXPECT_EQ(a.recountFromMulObj, b.recountFromMulObj);
  EXPECT_EQ(a.recountItem, b.recountItem);
  EXPECT_TRUE(a.behaviour == b.behaviour);
  EXPECT_TRUE(a.door == b.door);
  EXPECT_TRUE(a.stacked == b.stacked);
  EXPECT_EQ(a.roomScripts, b.roomScripts);
  EXPECT_TRUE(a.spotTable == b.spotTable);
  EXPECT_TRUE(a.inRoomTable == b.inRoomTable);
  EXPECT_TRUE(a.answers == b.answers);
  EXPECT_EQ(keys(a.scripts), keys(b.scripts));
  // Every hook the builders registered is an operation of the folder (the puzzles' own are the
  // controller's, registered from the instances by both).
  std::set<std::string> hooks = keys(a.hooks);
  for (const std::string& name : keys(b.hooks)) {
    bool puzzle = false;
    for (const auto& t : d.puzzles.tileSwaps) puzzle = puzzle || t.setupName == name;
    for (const auto& t : d.puzzles.dialLocks) puzzle = puzzle || t.field == name;
    for (const auto& t : d.puzzles.clickSequences) puzzle = puzzle || t.id + "_ORDER_FUN" == name;
    for (const auto& t : d.puzzles.wheels) puzzle = puzzle || t.field + "_wheels" == name;
    if (!puzzle) EXPECT_EQ(hooks.count(name), 1u) << name;
  }
  const puzzles::InstanceTables p = n == 1 ? level1Puzzles() : n == 2 ? level2Puzzles() : level3Puzzles();
  EXPECT_TRUE(d.puzzles.tileSwaps == p.tileSwaps);
  EXPECT_TRUE(d.puzzles.clickSequences == p.clickSequences);
  EXPECT_TRUE(d.puzzles.dialLocks == p.dialLocks);
  EXPECT_TRUE(d.puzzles.wheels == p.wheels);
}

INSTANTIATE_TEST_SUITE_P(ThreeLevels, LevelFolderEqualsTheBuilders, ::testing::Values(1, 2, 3));

}  // namespace
}  // namespace gv
