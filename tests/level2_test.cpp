// Level 2's tables against its item and flag tables: every item is offered once and needed once,
// every flag but 3, 7 and 43 has a setter, every spot completes on what it gives (or on the
// puzzle it prepares), the locked spots start locked and are unlocked by their in-room targets,
// and every script and operation the rooms name is registered. The play itself is the
// scenarios'.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "levels/level2/level2.hpp"
#include "levels/level_tables.hpp"
#include "levels/puzzle_tables.hpp"
#include "puzzles/click_sequence.hpp"
#include "puzzles/dial_lock.hpp"
#include "puzzles/tile_swap.hpp"

namespace gv {
namespace {

std::string fieldOf(int room, int spot) {
  return "Z_" + std::to_string(spot) + "_CLIP" + std::to_string(room);
}

// Everything a spot's scripts, and the puzzle instances it starts, hand out, need or set.
struct Harvest {
  std::map<int, int> offered;  // item -> pickups
  std::map<int, int> needed;   // item -> targets
  std::set<int> flagsSet;
  std::set<int> removed;  // items a solved puzzle takes out of the panel
  std::set<std::string> hooks;

  void content(const ContentScript& script) {
    for (const ContentState& st : script) {
      for (const Pickup& p : st.pickups) ++offered[p.item];
      if (st.setFlag) flagsSet.insert(st.setFlag);
      if (st.arm.kind == Arm::Kind::Target) {
        ++needed[st.arm.item];
        if (st.arm.use == UseKind::PerTarget) {
          flagsSet.insert(st.arm.flag);
          if (st.arm.flag2) flagsSet.insert(st.arm.flag2);
        }
      }
      if (st.arm.kind == Arm::Kind::Click && st.arm.flag) flagsSet.insert(st.arm.flag);
      hooks.insert(st.hooks.begin(), st.hooks.end());
      removed.insert(st.removeItems.begin(), st.removeItems.end());
    }
  }
  void actions(const std::vector<puzzles::PuzzleAction>& as) {
    for (const auto& a : as) {
      if (a.kind == puzzles::PuzzleAction::Kind::SetFlag) flagsSet.insert(a.flag);
      if (a.kind == puzzles::PuzzleAction::Kind::RemoveItem) removed.insert(a.item);
    }
  }
  void spot(const SpotScript& s) {
    content(s.content);
    const std::string field = fieldOf(s.room, s.spot);
    if (!s.opensPuzzle.empty()) {
      hooks.insert(s.opensPuzzle);
      const puzzles::DialLockInstance* lock = findDialLock(2, s.opensPuzzle);
      if (!lock) {
        ADD_FAILURE() << spotBinding(s) << ": no dial lock " << s.opensPuzzle;
        return;
      }
      flagsSet.insert(lock->solvedFlag);
      actions(lock->atSolve);
      actions(lock->atA3);
      ++offered[lock->reward.item];
    }
    if (const auto* t = findTileSwap(2, field)) {
      if (t->successFlag) flagsSet.insert(t->successFlag);
      actions(t->extras);
    }
  }
};

Harvest harvestLevel2(const LevelConfig& cfg) {
  Harvest h;
  for (const SpotScript& s : level2Content().spots) h.spot(s);
  for (const Level2Unlock& u : level2Unlocks()) {
    h.content(u.target.content);
    h.flagsSet.insert(u.unlockFlag);
  }
  for (const ContentScript& w : cfg.windows) h.content(w);
  h.flagsSet.insert(cfg.door.closeFlag);
  h.flagsSet.insert(cfg.door.openedFlag);
  return h;
}

class Level2Tables : public ::testing::Test {
 protected:
  LevelConfig cfg = level2Tables();
  Harvest h = harvestLevel2(cfg);
};

TEST_F(Level2Tables, EveryItemIsOfferedOnceAndNeededOnce) {
  ASSERT_EQ(cfg.items, 25);
  ASSERT_EQ(cfg.instances, std::vector<int>(25, 1));
  int total = 0;
  for (const auto& [item, n] : h.offered) total += n;
  EXPECT_EQ(total, 25) << "pickups of items the tables do not have";
  // The four inspectable items are never used on a target: a solved puzzle takes them.
  const std::set<int> inspected(cfg.inWin.begin(), cfg.inWin.end());
  EXPECT_EQ(inspected, (std::set<int>{6, 11, 15, 25}));
  EXPECT_EQ(h.removed, inspected);
  for (int item = 1; item <= 25; ++item) {
    EXPECT_EQ(h.offered[item], 1) << "item " << item;
    EXPECT_EQ(h.needed[item], inspected.count(item) ? 0 : 1) << "targets of item " << item;
  }
}

TEST_F(Level2Tables, EveryFlagButThreeSevenAndFortyThreeHasASetter) {
  EXPECT_EQ(cfg.hitFlags, 50);
  for (int f = 1; f <= cfg.hitFlags; ++f)
    EXPECT_EQ(h.flagsSet.count(f), (f == 3 || f == 7 || f == 43) ? 0u : 1u) << "flag " << f;
  EXPECT_EQ(h.flagsSet.count(0), 0u);
  EXPECT_LE(*h.flagsSet.rbegin(), 50);
}

TEST_F(Level2Tables, EveryRoomScriptAndOperationIsRegistered) {
  ASSERT_EQ(cfg.roomScripts.size(), 3u);
  const std::vector<std::size_t> bound = {11, 13, 11};
  for (std::size_t r = 0; r < 3; ++r) {
    EXPECT_EQ(cfg.roomScripts[r].size(), bound[r]) << "room " << r + 1;
    for (const auto& name : cfg.roomScripts[r]) EXPECT_EQ(cfg.scripts.count(name), 1u) << name;
  }
  for (const auto& name : h.hooks)
    if (!isEngineOperation(name)) {
      EXPECT_EQ(cfg.hooks.count(name), 1u) << name;
    }
  EXPECT_EQ(level2Content().spots.size(), 33u);
  EXPECT_EQ(level2Unlocks().size(), 2u);
}

// Spots that only prepare a puzzle elsewhere: clickable until that puzzle sets its flag.
struct Served {
  int room, spot, flag;
};

TEST_F(Level2Tables, EachSpotCompletesOnWhatItGivesOrOnThePuzzleItPrepares) {
  const std::vector<Served> served = {{1, 2, 11}, {1, 4, 41}, {2, 4, 13}, {2, 7, 14},
                                      {2, 12, 1}, {3, 4, 1},  {3, 9, 25}};
  // Room 1 spot 11 completes on its own sequence and holds the door.
  for (const SpotScript& s : level2Content().spots) {
    const auto r = static_cast<std::size_t>(s.room - 1);
    const auto k = static_cast<std::size_t>(s.spot - 1);
    ASSERT_LT(r, cfg.completeWhen.size()) << spotBinding(s);
    ASSERT_LT(k, cfg.completeWhen[r].size()) << spotBinding(s);
    const StateRef when = cfg.completeWhen[r][k];
    Harvest own;
    own.spot(s);
    bool isServed = false;
    for (const Served& sv : served) {
      if (sv.room != s.room || sv.spot != s.spot) continue;
      isServed = true;
      EXPECT_EQ(when.kind, StateRef::Kind::Hit) << spotBinding(s);
      EXPECT_EQ(when.n, sv.flag) << spotBinding(s);
      EXPECT_EQ(own.flagsSet.count(sv.flag), 0u) << spotBinding(s) << " sets the flag it waits for";
    }
    if (isServed) continue;
    if (when.kind == StateRef::Kind::Taken)
      EXPECT_EQ(own.offered[when.n], 1) << spotBinding(s) << " completes on item " << when.n;
    else
      EXPECT_EQ(own.flagsSet.count(when.n), 1u)
          << spotBinding(s) << " completes on flag " << when.n;
  }
}

TEST_F(Level2Tables, TheLockedSpotsStartLockedAndTheirTargetsUnlockThem) {
  ASSERT_EQ(cfg.completeStart.size(), 3u);
  for (std::size_t r = 0; r < 3; ++r) {
    ASSERT_EQ(cfg.completeStart[r].size(), static_cast<std::size_t>(cfg.spots[r]));
    for (std::size_t k = 0; k < cfg.completeStart[r].size(); ++k) {
      const bool locked = (r == 1 && k == 11) || (r == 2 && k == 9);
      EXPECT_EQ(cfg.completeStart[r][k], locked ? 1 : 0) << "room " << r + 1 << " spot " << k + 1;
    }
  }
  const auto unlocks = level2Unlocks();
  ASSERT_EQ(unlocks.size(), 2u);
  EXPECT_EQ(unlocks[0].target.room, 2);
  EXPECT_EQ(unlocks[0].target.child, "m13");
  EXPECT_EQ(unlocks[0].lockedSpot, 12);
  EXPECT_EQ(unlocks[1].target.room, 3);
  EXPECT_EQ(unlocks[1].target.child, "m11");
  EXPECT_EQ(unlocks[1].lockedSpot, 10);
  for (const auto& u : unlocks) {
    // Never a zoom spot of its room, yet bound at each entry of it.
    EXPECT_GT(std::stoi(u.target.child.substr(1)),
              cfg.spots[static_cast<std::size_t>(u.target.room - 1)]);
    const auto& names = cfg.roomScripts[static_cast<std::size_t>(u.target.room - 1)];
    EXPECT_NE(std::find(names.begin(), names.end(), u.name), names.end()) << u.name;
  }
}

// Each puzzle's precondition is a flag some other step sets before it.
TEST_F(Level2Tables, EveryPuzzlePreconditionHasASetter) {
  for (const auto& d : dialLockInstances()) {
    if (d.level != 2) continue;
    for (int f : d.preconditions) EXPECT_EQ(h.flagsSet.count(f), 1u) << d.field << " needs " << f;
  }
  for (const auto& t : tileSwapInstances()) {
    if (t.level != 2 || !t.precondition) continue;
    EXPECT_EQ(h.flagsSet.count(t.precondition), 1u) << t.field << " needs " << t.precondition;
  }
  for (const auto& q : clickSequenceInstances()) {
    if (q.level != 2) continue;
    EXPECT_EQ(h.flagsSet.count(q.precondition), 1u) << q.id << " needs " << q.precondition;
  }
}

}  // namespace
}  // namespace gv
