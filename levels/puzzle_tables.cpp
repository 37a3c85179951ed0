// The levels' puzzle instances in one set of tables, built once.
#include "levels/puzzle_tables.hpp"

#include "levels/level_tables.hpp"

namespace gv {

namespace {

// Gathers the puzzle instances that levelData holds for each level number into one set of tables,
// then answers lookups in them. The first call of puzzleTables runs build, which appends each kind
// of instance level by level; later calls return the same object. The per-kind accessors hand out
// its vectors and the find functions scan those from the front, so the pointers they return point
// into this one set.
template <class T>
void append(std::vector<T>& to, const std::vector<T>& from) {
  to.insert(to.end(), from.begin(), from.end());
}

puzzles::InstanceTables build() {
  puzzles::InstanceTables all;
  for (int n : levelNumbers()) {
    const puzzles::InstanceTables& l = levelData(n).puzzles;
    append(all.tileSwaps, l.tileSwaps);
    append(all.clickSequences, l.clickSequences);
    append(all.dialLocks, l.dialLocks);
    append(all.wheels, l.wheels);
  }
  return all;
}

template <class T>
const T* find(const std::vector<T>& table, int level, std::string_view field) {
  for (const T& inst : table)
    if (inst.level == level && inst.field == field) return &inst;
  return nullptr;
}

}  // namespace

const puzzles::InstanceTables& puzzleTables() {
  // A static local is built on the first call, even with several threads calling, and being const
  // its vectors can't grow and move the instances.
  static const puzzles::InstanceTables all = build();
  return all;
}
const std::vector<puzzles::TileSwapInstance>& tileSwapInstances() {
  return puzzleTables().tileSwaps;
}
const std::vector<puzzles::ClickSequenceInstance>& clickSequenceInstances() {
  return puzzleTables().clickSequences;
}
const std::vector<puzzles::DialLockInstance>& dialLockInstances() {
  return puzzleTables().dialLocks;
}
const std::vector<puzzles::WheelsInstance>& wheelsInstances() {
  return puzzleTables().wheels;
}

const puzzles::TileSwapInstance* findTileSwap(int level, std::string_view field) {
  return find(tileSwapInstances(), level, field);
}
const puzzles::ClickSequenceInstance* findClickSequence(std::string_view id) {
  for (const auto& inst : clickSequenceInstances())
    if (inst.id == id) return &inst;
  return nullptr;
}
const puzzles::DialLockInstance* findDialLock(int level, std::string_view field) {
  return find(dialLockInstances(), level, field);
}
const puzzles::WheelsInstance* findWheels(int level, std::string_view field) {
  return find(wheelsInstances(), level, field);
}

}  // namespace gv
