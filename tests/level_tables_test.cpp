// The three levels' tables against their item and flag tables, one row of expectations a level:
// every item instance is offered exactly once and needed where the item table says, every flag
// but the level's spares has a setter, every spot completes on what it gives (or on the lock or
// puzzle it serves), the locked spots start locked and their in-room targets unlock them, every
// puzzle waits for a flag some step sets, and every script and operation the rooms name is
// registered. The play itself is the scenarios'.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <numeric>
#include <ostream>
#include <set>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "levels/level_tables.hpp"
#include "levels/puzzle_tables.hpp"
#include "platform/art_names.hpp"
#include "puzzles/click_sequence.hpp"
#include "puzzles/dial_lock.hpp"
#include "puzzles/tile_swap.hpp"
#include "puzzles/wheels.hpp"

namespace gv {
namespace {

using Instance = std::pair<int, int>;  // item, instance

std::string fieldOf(const SpotScript& s) {
  return spotField(s.room, s.spot);
}
std::string spotBinding(const SpotScript& s) {
  return gv::spotBinding(s.room, s.spot);
}

// An in-room target that unlocks a locked spot of its room: its rest runs an operation whose
// word unlocks the spot.
struct Unlock {
  std::string name;
  InRoomTarget target;
  int unlockFlag = 0, lockedSpot = 0;
};
std::vector<Unlock> unlocksOf(int level) {
  const LevelData& d = levelData(level);
  std::vector<Unlock> out;
  for (const InRoomScript& t : d.content.inRoom)
    for (const ContentState& st : t.target.content)
      for (const std::string& hook : st.hooks)
        for (const LevelOperation& op : d.operations)
          if (op.name == hook)
            for (const LevelWord& w : op.words)
              if (w.kind == LevelWord::Kind::UnlockSpot)
                out.push_back({t.name, t.target, w.flag, w.spot});
  return out;
}

// Everything a level's scripts, and the puzzle instances its spots start, hand out, need or set.
struct Harvest {
  int level = 0;
  std::map<Instance, int> offered;  // pickups of each item instance
  std::map<int, int> targets;       // item -> targets that need it
  std::set<int> flagsSet;
  std::set<int> removed;  // items that leave the panel other than by a use
  std::set<std::string> hooks;
  int unflaggedUses = 0;  // per-target uses that set no flag at the click

  void pickups(const std::vector<Pickup>& ps) {
    for (const Pickup& p : ps) {
      if (p.first == 0)
        ++offered[{p.item, 1}];
      else
        for (int i = p.first; i <= p.last; ++i) ++offered[{p.item, i}];
    }
  }
  void content(const ContentScript& script) {
    for (const ContentState& st : script) {
      pickups(st.pickups);
      if (st.setFlag) flagsSet.insert(st.setFlag);
      if (isTarget(st.arm)) ++targets[targetItem(st.arm)];
      // A use on a Level 2 style target sets its flags at the click.
      if (const auto* t = std::get_if<PerTargetArm>(&st.arm)) {
        if (t->flag)
          flagsSet.insert(t->flag);
        else
          ++unflaggedUses;
        if (t->flag2) flagsSet.insert(t->flag2);
      }
      if (const auto* c = std::get_if<ClickArm>(&st.arm); c && c->flag) flagsSet.insert(c->flag);
      hooks.insert(st.hooks.begin(), st.hooks.end());
      removed.insert(st.removeItems.begin(), st.removeItems.end());
    }
  }
  void actions(const std::vector<puzzles::PuzzleAction>& as) {
    using K = puzzles::PuzzleAction::Kind;
    for (const auto& a : as) {
      if (a.kind == K::SetFlag) flagsSet.insert(a.flag);
      if (a.kind == K::RemoveItem) removed.insert(a.item);
      if (a.kind == K::OfferPickup || a.kind == K::OfferMultiple)
        ++offered[{a.item, a.instance == 0 ? 1 : a.instance}];
    }
  }
  // The spot's own data and the puzzle instances it starts: the dial lock its open state hands
  // the content to (or the one under its field), the tile swap and wheels under its field.
  void spot(const SpotScript& s) {
    pickups(s.simple);
    content(s.content);
    const std::string field = fieldOf(s);
    if (!s.opensPuzzle.empty()) hooks.insert(s.opensPuzzle);
    const puzzles::DialLockInstance* lock =
        findDialLock(level, s.opensPuzzle.empty() ? field : s.opensPuzzle);
    if (!s.opensPuzzle.empty() && !lock)
      ADD_FAILURE() << spotBinding(s) << ": no dial lock " << s.opensPuzzle;
    if (lock) {
      flagsSet.insert(lock->solvedFlag);
      actions(lock->atSolve);
      actions(lock->atA3);
      actions({lock->reward});
    }
    if (const auto* t = findTileSwap(level, field)) {
      if (t->successFlag) flagsSet.insert(t->successFlag);
      actions(t->extras);
    }
    if (const auto* w = findWheels(level, field)) actions(w->extras);
  }
};

// A spot whose completion waits for a flag it does not give itself (a clue waits for the lock it
// serves), or, for a door's lock, for the flag its own use sets.
struct Served {
  int room, spot, flag;
  bool ownUse = false;
};
// An in-room target that unlocks a locked spot of its room.
struct UnlockRow {
  int room;
  std::string child;
  int lockedSpot;
};
// A puzzle that waits for the flag of its clue: the dial lock under the field, or the wheels
// (solved 0).
struct ClueLock {
  std::string field;
  std::vector<int> pre;
  int solved;
};
// One inspection window's contents rule: a single kind and its value.
struct WindowRow {
  int kind, value;
};

struct LevelRow {
  int level;
  std::vector<int> instances;        // of item N at [N-1]
  std::map<int, int> targetsNotOne;  // item -> its targets, where that is not one
  std::vector<int> inWin;
  std::vector<WindowRow> windowRules;
  std::set<int> removed;
  int hitFlags;
  std::set<int> spareFlags;              // flags nothing sets
  int unflaggedUses;                     // per-target uses that set no flag at the click
  std::vector<std::size_t> roomScripts;  // names bound at each entry of room r at [r-1]
  std::size_t spots, inRoom;
  std::vector<Served> served;
  bool othersCompleteOnItems;  // every spot not served completes on an item taken
  std::vector<UnlockRow> unlocks;
  std::vector<ClueLock> clueLocks;
};

// A failing case names its level, not the row's bytes.
void PrintTo(const LevelRow& r, std::ostream* os) {
  *os << "level " << r.level;
}

std::vector<int> instancesOf(int items, std::map<int, int> more = {}) {
  std::vector<int> n(static_cast<std::size_t>(items), 1);
  for (const auto& [item, count] : more) n[static_cast<std::size_t>(item - 1)] = count;
  return n;
}
const std::vector<LevelRow>& levelRows() {
  static const std::vector<LevelRow> rows = {
      {.level = 1,
       .instances = instancesOf(24, {{5, 2}}),
       // Item 2 has two hide-cell targets, item 21 a trial target and the real one; items 16
       // and 20 are inspected, not used; the stacked target takes both instances of item 5 as
       // one target.
       .targetsNotOne = {{2, 2}, {21, 2}, {16, 0}, {20, 0}},
       .inWin = {16, 20},
       .windowRules = {{1, 0}, {0, 21}},
       .removed = {16},  // the drawer's tile swap takes item 16
       .hitFlags = 33,
       .spareFlags = {7},
       .unflaggedUses = 1,  // the cutter: its content's step sets flag 1
       .roomScripts = {10, 10, 9, 6},
       .spots = 26,
       .inRoom = 1,
       // Spots that read a flag another spot sets: they stay open-able until that lock is solved.
       .served = {{2, 4, 19}, {3, 3, 6}, {4, 3, 28}},
       .othersCompleteOnItems = false,
       .unlocks = {},
       .clueLocks = {}},
      {.level = 2,
       .instances = instancesOf(25),
       // The four inspectable items are never used on a target: a solved puzzle takes them.
       .targetsNotOne = {{6, 0}, {11, 0}, {15, 0}, {25, 0}},
       .inWin = {15, 11, 6, 25},
       .windowRules = {{1, 0}, {1, 0}, {1, 0}, {1, 0}},
       .removed = {6, 11, 15, 25},
       .hitFlags = 50,
       .spareFlags = {3, 7, 43},
       .unflaggedUses = 0,
       .roomScripts = {11, 13, 11},
       .spots = 33,
       .inRoom = 2,
       // Spots that only prepare a puzzle elsewhere: clickable until that puzzle sets its flag.
       // Room 1 spot 11 completes on its own sequence and holds the door.
       .served =
           {{1, 2, 11}, {1, 4, 41}, {2, 4, 13}, {2, 7, 14}, {2, 12, 1}, {3, 4, 1}, {3, 9, 25}},
       .othersCompleteOnItems = false,
       .unlocks = {{2, "m13", 12}, {3, "m11", 10}},
       .clueLocks = {}},
      {.level = 3,
       .instances = instancesOf(23),
       // Items 1 and 14 leave when their window's pickup is taken, item 10 when the wheels are
       // solved; every other item has exactly one target.
       .targetsNotOne = {{1, 0}, {10, 0}, {14, 0}},
       .inWin = {1, 10, 14},
       // Window 1 counts on item 3, window 3 on item 15, window 2 never (kind 1).
       .windowRules = {{0, 3}, {1, 0}, {0, 15}},
       .removed = {10},
       .hitFlags = 37,  // flag 36 is the door's close flag, 37 its opened flag
       .spareFlags = {34},
       .unflaggedUses = 0,
       .roomScripts = {10, 10, 7},
       .spots = 27,
       .inRoom = 0,
       // Spots whose completion waits for a lock they serve rather than for what they give; the
       // door's lock completes on the flag its own use sets.
       .served = {{1, 5, 3}, {2, 7, 3}, {3, 7, 5}, {2, 3, 27}, {2, 5, 21}, {1, 6, 35, true}},
       .othersCompleteOnItems = true,
       .unlocks = {},
       // The lock a clue serves reads the clue's flag; the clue is complete on that lock's flag.
       .clueLocks = {{"Z_4_CLIP3", {1, 2}, 3},
                     {"Z_2_CLIP1", {4}, 5},
                     {"Z_10_CLIP1", {20}, 21},
                     {"Z_1_CLIP1", {26}, 27},
                     {"Z_2_CLIP3", {14}, 0}}},
  };
  return rows;
}

class LevelTables : public ::testing::TestWithParam<LevelRow> {
 protected:
  void SetUp() override {
    h.level = row().level;
    for (const SpotScript& s : content.spots) h.spot(s);
    for (const InRoomScript& t : content.inRoom) h.content(t.target.content);
    for (const Unlock& u : unlocksOf(row().level)) h.flagsSet.insert(u.unlockFlag);
    for (const ContentScript& w : cfg.windows) h.content(w);
    h.flagsSet.insert(cfg.sameObjHitVal.begin(), cfg.sameObjHitVal.end());
    if (cfg.stacked.room) h.flagsSet.insert(cfg.stacked.finalFlag);
    h.flagsSet.insert(cfg.door.closeFlag);
    h.flagsSet.insert(cfg.door.openedFlag);
  }
  static const LevelRow& row() { return GetParam(); }

  LevelConfig cfg = levelTables(row().level);
  const LevelContent& content = levelData(row().level).content;
  Harvest h;
};

TEST_P(LevelTables, EveryItemInstanceIsOfferedExactlyOnce) {
  ASSERT_EQ(cfg.items, static_cast<int>(row().instances.size()));
  ASSERT_EQ(cfg.instances, row().instances);
  for (int item = 1; item <= cfg.items; ++item)
    for (int i = 1; i <= cfg.instances[static_cast<std::size_t>(item - 1)]; ++i)
      EXPECT_EQ(h.offered[Instance(item, i)], 1) << "item " << item << " instance " << i;
  int total = 0;
  for (const auto& [inst, n] : h.offered) total += n;
  EXPECT_EQ(total, std::accumulate(cfg.instances.begin(), cfg.instances.end(), 0))
      << "pickups of instances the tables do not have";
}

TEST_P(LevelTables, EachItemIsNeededWhereTheItemTableSaysSo) {
  for (int item = 1; item <= cfg.items; ++item) {
    const auto other = row().targetsNotOne.find(item);
    EXPECT_EQ(h.targets[item], other == row().targetsNotOne.end() ? 1 : other->second)
        << "targets of item " << item;
  }
}

TEST_P(LevelTables, EachInspectableItemLeavesThePanelTheWayTheItemTableSays) {
  EXPECT_EQ(cfg.inWin, row().inWin);
  EXPECT_EQ(h.removed, row().removed);
  ASSERT_EQ(cfg.inWinRule.size(), row().windowRules.size());
  for (std::size_t w = 0; w < row().windowRules.size(); ++w) {
    EXPECT_EQ(cfg.inWinRule[w].kinds, std::vector<int>{row().windowRules[w].kind})
        << "window " << w + 1;
    ASSERT_EQ(cfg.inWinRule[w].values.size(), 1u) << "window " << w + 1;
    EXPECT_EQ(cfg.inWinRule[w].values[0], row().windowRules[w].value) << "window " << w + 1;
  }
}

TEST_P(LevelTables, EveryFlagButTheSparesHasASetter) {
  EXPECT_EQ(cfg.hitFlags, row().hitFlags);
  for (int f = 1; f <= cfg.hitFlags; ++f)
    EXPECT_EQ(h.flagsSet.count(f), row().spareFlags.count(f) ? 0u : 1u) << "flag " << f;
  EXPECT_EQ(h.flagsSet.count(0), 0u);
  EXPECT_EQ(h.unflaggedUses, row().unflaggedUses);
  for (int f : h.flagsSet) EXPECT_LE(f, cfg.hitFlags) << "flag " << f << " out of range";
}

TEST_P(LevelTables, EveryRoomScriptAndOperationIsRegistered) {
  ASSERT_EQ(cfg.roomScripts.size(), row().roomScripts.size());
  for (std::size_t r = 0; r < cfg.roomScripts.size(); ++r) {
    EXPECT_EQ(cfg.roomScripts[r].size(), row().roomScripts[r]) << "room " << r + 1;
    for (const auto& name : cfg.roomScripts[r]) EXPECT_EQ(cfg.scripts.count(name), 1u) << name;
  }
  // The engine carries doorLockDone and ObjectClickInventry itself.
  for (const auto& name : h.hooks)
    if (!isEngineOperation(name)) {
      EXPECT_EQ(cfg.hooks.count(name), 1u) << name;
    }
  EXPECT_EQ(content.spots.size(), row().spots);
  EXPECT_EQ(content.inRoom.size(), row().inRoom);
  std::set<std::string> names;
  for (const SpotScript& s : content.spots)
    EXPECT_TRUE(names.insert(spotBinding(s)).second) << spotBinding(s);
}

TEST_P(LevelTables, EachSpotCompletesOnWhatItGivesOrOnWhatItServes) {
  for (const SpotScript& s : content.spots) {
    const auto r = static_cast<std::size_t>(s.room - 1);
    const auto k = static_cast<std::size_t>(s.spot - 1);
    ASSERT_LT(r, cfg.completeWhen.size()) << spotBinding(s);
    ASSERT_LT(k, cfg.completeWhen[r].size()) << spotBinding(s);
    const StateRef when = cfg.completeWhen[r][k];
    Harvest own;
    own.level = row().level;
    own.spot(s);
    bool isServed = false;
    for (const Served& sv : row().served) {
      if (sv.room != s.room || sv.spot != s.spot) continue;
      isServed = true;
      EXPECT_EQ(when.kind, StateRef::Kind::Hit) << spotBinding(s);
      EXPECT_EQ(when.n, sv.flag) << spotBinding(s);
      if (sv.ownUse) {
        EXPECT_EQ(own.flagsSet.count(sv.flag), 1u) << spotBinding(s) << " never sets its flag";
      } else {
        EXPECT_EQ(own.flagsSet.count(sv.flag), 0u)
            << spotBinding(s) << " sets the flag it waits for";
      }
    }
    if (isServed) continue;
    if (row().othersCompleteOnItems) {
      ASSERT_EQ(when.kind, StateRef::Kind::Taken) << spotBinding(s);
    }
    if (when.kind == StateRef::Kind::Taken) {
      EXPECT_EQ(own.offered[Instance(when.n, when.instance)], 1)
          << spotBinding(s) << " completes on item " << when.n << " it does not offer";
    } else {
      EXPECT_EQ(own.flagsSet.count(when.n), 1u)
          << spotBinding(s) << " completes on flag " << when.n << " it does not set";
    }
  }
}

TEST_P(LevelTables, TheLockedSpotsStartLockedAndTheirTargetsUnlockThem) {
  const std::vector<Unlock> unlocks = unlocksOf(row().level);
  ASSERT_EQ(unlocks.size(), row().unlocks.size());
  std::set<std::pair<int, int>> locked;
  for (std::size_t i = 0; i < unlocks.size(); ++i) {
    EXPECT_EQ(unlocks[i].target.room, row().unlocks[i].room);
    EXPECT_EQ(unlocks[i].target.child, row().unlocks[i].child);
    EXPECT_EQ(unlocks[i].lockedSpot, row().unlocks[i].lockedSpot);
    locked.insert({row().unlocks[i].room, row().unlocks[i].lockedSpot});
  }
  ASSERT_EQ(cfg.completeStart.size(), static_cast<std::size_t>(cfg.rooms));
  for (int r = 1; r <= cfg.rooms; ++r) {
    const auto& start = cfg.completeStart[static_cast<std::size_t>(r - 1)];
    ASSERT_EQ(start.size(), static_cast<std::size_t>(cfg.spotsIn(r)));
    for (int k = 1; k <= cfg.spotsIn(r); ++k)
      EXPECT_EQ(start[static_cast<std::size_t>(k - 1)], locked.count({r, k}) ? 1 : 0)
          << "room " << r << " spot " << k;
  }
  for (const InRoomScript& t : content.inRoom) {
    // Never a zoom spot of its room, yet bound at each entry of it.
    for (int k = 1; k <= cfg.spotsIn(t.target.room); ++k)
      EXPECT_NE(t.target.child, "m" + std::to_string(k)) << t.name;
    ASSERT_GE(t.target.room, 1) << t.name;
    ASSERT_LE(t.target.room, cfg.rooms) << t.name;
    const auto& names = cfg.roomScripts[static_cast<std::size_t>(t.target.room - 1)];
    EXPECT_NE(std::find(names.begin(), names.end(), t.name), names.end()) << t.name;
  }
}

// Each puzzle's precondition is a flag some other step sets before it.
TEST_P(LevelTables, EveryPuzzlePreconditionHasASetter) {
  const int level = row().level;
  for (const auto& d : dialLockInstances()) {
    if (d.level != level) continue;
    for (int f : d.preconditions) EXPECT_EQ(h.flagsSet.count(f), 1u) << d.field << " needs " << f;
  }
  for (const auto& t : tileSwapInstances()) {
    if (t.level != level || !t.precondition) continue;
    EXPECT_EQ(h.flagsSet.count(t.precondition), 1u) << t.field << " needs " << t.precondition;
  }
  for (const auto& q : clickSequenceInstances()) {
    if (q.level != level) continue;
    EXPECT_EQ(h.flagsSet.count(q.precondition), 1u) << q.id << " needs " << q.precondition;
  }
  for (const auto& w : wheelsInstances()) {
    if (w.level != level || !w.precondition) continue;
    EXPECT_EQ(h.flagsSet.count(w.precondition), 1u) << w.field << " needs " << w.precondition;
  }
}

TEST_P(LevelTables, EachPuzzleWaitsForTheFlagOfItsClue) {
  for (const ClueLock& l : row().clueLocks) {
    if (l.solved) {
      const auto* d = findDialLock(row().level, l.field);
      ASSERT_NE(d, nullptr) << l.field;
      EXPECT_EQ(d->preconditions, l.pre) << l.field;
      EXPECT_EQ(d->solvedFlag, l.solved) << l.field;
    } else {
      const auto* w = findWheels(row().level, l.field);
      ASSERT_NE(w, nullptr) << l.field;
      EXPECT_EQ(std::vector<int>{w->precondition}, l.pre) << l.field;
    }
    for (int f : l.pre) EXPECT_EQ(h.flagsSet.count(f), 1u) << l.field << " waits for " << f;
  }
}

INSTANTIATE_TEST_SUITE_P(ThreeLevels, LevelTables, ::testing::ValuesIn(levelRows()),
                         [](const ::testing::TestParamInfo<LevelRow>& p) {
                           return "Level" + std::to_string(p.param.level);
                         });

}  // namespace
}  // namespace gv
