// Level 3's tables against its item and flag tables: every item is offered once and needed where
// the item table says, every flag but the spare 34 has a setter, every spot completes on what it
// gives (or on the lock its clue or flag serves), and every script and operation the rooms name is
// registered. The play itself is the scenarios'.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "apps/headless/cli.hpp"
#include "levels/level3/level3.hpp"
#include "levels/level_tables.hpp"
#include "levels/puzzle_tables.hpp"
#include "puzzles/dial_lock.hpp"
#include "puzzles/tile_swap.hpp"
#include "puzzles/wheels.hpp"

namespace gv {
namespace {

// Everything a content script or a puzzle instance hands out, sets, needs or runs.
struct Harvest {
  std::map<int, int> offered;  // item -> pickups of it
  std::map<int, int> targets;  // item -> targets that need it
  std::set<int> flagsSet;
  std::set<int> removed;  // items a puzzle takes out of the panel
  std::set<std::string> hooks;

  void pickups(const std::vector<Pickup>& ps) {
    for (const Pickup& p : ps) ++offered[p.item];
  }
  void content(const ContentScript& script) {
    for (const ContentState& st : script) {
      pickups(st.pickups);
      if (st.setFlag) flagsSet.insert(st.setFlag);
      if (st.arm.kind == Arm::Kind::Target) ++targets[st.arm.item];
      if (st.arm.kind == Arm::Kind::Click && st.arm.flag) flagsSet.insert(st.arm.flag);
      hooks.insert(st.hooks.begin(), st.hooks.end());
      removed.insert(st.removeItems.begin(), st.removeItems.end());
    }
  }
  void actions(const std::vector<puzzles::PuzzleAction>& as) {
    for (const auto& a : as) {
      if (a.kind == puzzles::PuzzleAction::Kind::SetFlag) flagsSet.insert(a.flag);
      if (a.kind == puzzles::PuzzleAction::Kind::RemoveItem) removed.insert(a.item);
      if (a.kind == puzzles::PuzzleAction::Kind::OfferPickup) ++offered[a.item];
    }
  }
  // The spot's own data and the puzzle instance it starts, by the spot's field name.
  void spot(const SpotScript& s) {
    pickups(s.simple);
    content(s.content);
    if (!s.opensPuzzle.empty()) hooks.insert(s.opensPuzzle);
    const std::string field = "Z_" + std::to_string(s.spot) + "_CLIP" + std::to_string(s.room);
    if (const auto* d = findDialLock(3, field)) {
      flagsSet.insert(d->solvedFlag);
      actions(d->atSolve);
      actions(d->atA3);
      actions({d->reward});
    }
    if (const auto* t = findTileSwap(3, field)) {
      if (t->successFlag) flagsSet.insert(t->successFlag);
      actions(t->extras);
    }
    if (const auto* w = findWheels(3, field)) actions(w->extras);
  }
};

class Level3Tables : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const SpotScript& s : spots) h.spot(s);
    for (const ContentScript& w : cfg.windows) h.content(w);
    h.flagsSet.insert(cfg.door.closeFlag);
    h.flagsSet.insert(cfg.door.openedFlag);
  }
  LevelConfig cfg = level3Tables();
  std::vector<SpotScript> spots = level3Content().spots;
  Harvest h;
};

TEST_F(Level3Tables, EveryItemIsOfferedExactlyOnce) {
  ASSERT_EQ(cfg.items, 23);
  ASSERT_EQ(cfg.instances, std::vector<int>(23, 1));
  for (int item = 1; item <= 23; ++item) EXPECT_EQ(h.offered[item], 1) << "item " << item;
  int total = 0;
  for (const auto& [item, n] : h.offered) total += n;
  EXPECT_EQ(total, 23) << "pickups of items the tables do not have";
}

TEST_F(Level3Tables, EachItemLeavesThePanelTheWayTheItemTableSays) {
  // Items 1 and 14 leave when their window's pickup is taken, item 10 when the wheels are solved;
  // every other item has exactly one target.
  for (int item = 1; item <= 23; ++item) {
    const bool inspected = item == 1 || item == 10 || item == 14;
    EXPECT_EQ(h.targets[item], inspected ? 0 : 1) << "targets of item " << item;
  }
  EXPECT_EQ(h.removed, std::set<int>{10});
  ASSERT_EQ(cfg.inWin, (std::vector<int>{1, 10, 14}));
  ASSERT_EQ(cfg.inWinRule.size(), 3u);
  // Window 1 counts on item 3, window 3 on item 15, window 2 never (kind 1).
  EXPECT_EQ(cfg.inWinRule[0].kinds, std::vector<int>{0});
  EXPECT_EQ(cfg.inWinRule[0].values[0], 3);
  EXPECT_EQ(cfg.inWinRule[1].kinds, std::vector<int>{1});
  EXPECT_EQ(cfg.inWinRule[2].kinds, std::vector<int>{0});
  EXPECT_EQ(cfg.inWinRule[2].values[0], 15);
}

TEST_F(Level3Tables, EveryFlagButTheSpareHasASetter) {
  EXPECT_EQ(cfg.hitFlags, 37);
  // Flag 36 is the door's close flag, 37 its opened flag.
  for (int f = 1; f <= cfg.hitFlags; ++f)
    EXPECT_EQ(h.flagsSet.count(f), f == 34 ? 0u : 1u) << "flag " << f;
  for (int f : h.flagsSet) EXPECT_LE(f, cfg.hitFlags) << "flag " << f << " out of range";
}

TEST_F(Level3Tables, EveryRoomScriptAndOperationIsRegistered) {
  ASSERT_EQ(cfg.roomScripts.size(), 3u);
  EXPECT_EQ(cfg.roomScripts[0].size(), 10u);
  EXPECT_EQ(cfg.roomScripts[1].size(), 10u);
  EXPECT_EQ(cfg.roomScripts[2].size(), 7u);
  for (const auto& room : cfg.roomScripts)
    for (const auto& name : room) EXPECT_EQ(cfg.scripts.count(name), 1u) << name;
  for (const auto& name : h.hooks) {
    if (!isEngineOperation(name)) {
      EXPECT_EQ(cfg.hooks.count(name), 1u) << name;
    }
  }
  EXPECT_EQ(spots.size(), 27u);
  std::set<std::string> names;
  for (const SpotScript& s : spots)
    EXPECT_TRUE(names.insert(spotBinding(s)).second) << spotBinding(s);
}

// Spots whose completion waits for a lock they serve rather than for what they give.
struct Served {
  int room, spot, flag;
};

TEST_F(Level3Tables, EachSpotCompletesOnWhatItGivesOrOnTheLockItServes) {
  const std::vector<Served> served = {{1, 5, 3},  {2, 7, 3},  {3, 7, 5},
                                      {2, 3, 27}, {2, 5, 21}, {1, 6, 35}};
  for (const SpotScript& s : spots) {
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
    }
    if (isServed) continue;
    ASSERT_EQ(when.kind, StateRef::Kind::Taken) << spotBinding(s);
    EXPECT_EQ(own.offered[when.n], 1)
        << spotBinding(s) << " completes on item " << when.n << " it does not offer";
  }
  // The door's lock completes on the flag its own use sets.
  Harvest door;
  for (const SpotScript& s : spots)
    if (s.door) door.spot(s);
  EXPECT_EQ(door.flagsSet.count(35), 1u);
}

TEST_F(Level3Tables, EachPuzzleWaitsForTheFlagOfItsClue) {
  // The lock a clue serves reads the clue's flag; the clue is complete on that lock's flag.
  struct Lock {
    const char* field;
    std::vector<int> pre;
    int solved;
  };
  const std::vector<Lock> locks = {{"Z_4_CLIP3", {1, 2}, 3},
                                   {"Z_2_CLIP1", {4}, 5},
                                   {"Z_10_CLIP1", {20}, 21},
                                   {"Z_1_CLIP1", {26}, 27}};
  for (const Lock& l : locks) {
    const auto* d = findDialLock(3, l.field);
    ASSERT_NE(d, nullptr) << l.field;
    EXPECT_EQ(d->preconditions, l.pre) << l.field;
    EXPECT_EQ(d->solvedFlag, l.solved) << l.field;
    for (int f : l.pre) EXPECT_EQ(h.flagsSet.count(f), 1u) << l.field << " waits for " << f;
  }
  const auto* w = findWheels(3, "Z_2_CLIP3");
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->precondition, 14);
}

// The shipped walkthrough, as `gloamveil walkthrough 3` plays it: every step reported, the play
// reaching the final page with its score.

}  // namespace
}  // namespace gv
