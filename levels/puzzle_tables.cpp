// The three levels' puzzle instances in one set of tables, built once.
#include "levels/puzzle_tables.hpp"

namespace gv {

namespace {

// Gathers the puzzle rows of all three levels into one static set and looks rows up in it. The
// first call to puzzleTables builds the set by moving each level's rows in; every accessor and
// finder then reads that same set. Finders return pointers into it, or null when nothing matches.
template <class T>
void append(std::vector<T>& to, std::vector<T> from) {
  to.insert(to.end(), std::make_move_iterator(from.begin()), std::make_move_iterator(from.end()));
}

puzzles::InstanceTables build() {
  puzzles::InstanceTables l1 = level1Puzzles(), l2 = level2Puzzles(), l3 = level3Puzzles();
  puzzles::InstanceTables all;
  // Tile swaps: Level 2 first, as they came first; the rest in level order.
  append(all.tileSwaps, std::move(l2.tileSwaps));
  append(all.tileSwaps, std::move(l1.tileSwaps));
  append(all.tileSwaps, std::move(l3.tileSwaps));
  // Looping over pointers lets the rows be moved out of l1, l2 and l3; an initializer list of the
  // tables themselves would copy them.
  for (puzzles::InstanceTables* l : {&l1, &l2, &l3}) {
    append(all.clickSequences, std::move(l->clickSequences));
    append(all.dialLocks, std::move(l->dialLocks));
    append(all.wheels, std::move(l->wheels));
  }
  return all;
}

// A field name may recur in another level, so the level is part of the key. The first match wins.
template <class T>
const T* find(const std::vector<T>& table, int level, std::string_view field) {
  for (const T& inst : table)
    if (inst.level == level && inst.field == field) return &inst;
  return nullptr;
}

}  // namespace

const puzzles::InstanceTables& puzzleTables() {
  // Built once, even with concurrent first calls, and const afterwards, so references held by the
  // puzzle hooks keep pointing at the same rows.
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
// No level is asked for, so an id must be unique across levels; a duplicate would resolve to the
// lowest level's row.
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
