// Level 1's tables against its item and flag tables: every item instance is offered once, every
// flag but 7 has a setter, every spot completes on what it gives (or on the lock it serves), and
// every script and operation the rooms name is registered. The play itself is the scenarios'.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "apps/headless/cli.hpp"
#include "levels/level1/level1.hpp"
#include "levels/level_tables.hpp"
#include "levels/puzzle_tables.hpp"
#include "puzzles/dial_lock.hpp"
#include "puzzles/tile_swap.hpp"

namespace gv {
namespace {

using Instance = std::pair<int, int>;  // item, instance

void addPickups(std::map<Instance, int>& seen, const std::vector<Pickup>& pickups) {
  for (const Pickup& p : pickups) {
    if (p.first == 0)
      ++seen[{p.item, 1}];
    else
      for (int i = p.first; i <= p.last; ++i) ++seen[{p.item, i}];
  }
}

// Everything a content script hands out, sets or runs.
struct Harvest {
  std::map<Instance, int> offered;
  std::map<int, int> targets;  // item -> targets that need it
  std::set<int> flagsSet;
  std::set<std::string> hooks;

  void content(const ContentScript& script) {
    for (const ContentState& st : script) {
      addPickups(offered, st.pickups);
      if (st.setFlag) flagsSet.insert(st.setFlag);
      if (st.arm.kind == Arm::Kind::Target) ++targets[st.arm.item];
      if (st.arm.kind == Arm::Kind::Click && st.arm.flag) flagsSet.insert(st.arm.flag);
      hooks.insert(st.hooks.begin(), st.hooks.end());
    }
  }
};

Harvest harvestLevel1(const LevelConfig& cfg) {
  Harvest h;
  for (const SpotScript& s : level1Content().spots) {
    addPickups(h.offered, s.simple);
    h.content(s.content);
    if (s.opensPuzzle.empty()) continue;
    h.hooks.insert(s.opensPuzzle);
    const puzzles::DialLockInstance* lock = findDialLock(1, s.opensPuzzle);
    if (!lock) {
      ADD_FAILURE() << spotBinding(s) << ": no dial lock " << s.opensPuzzle;
      continue;
    }
    h.flagsSet.insert(lock->solvedFlag);
    const puzzles::PuzzleAction& r = lock->reward;
    ++h.offered[{r.item, r.instance == 0 ? 1 : r.instance}];
  }
  const InRoomTarget cutter = level1Cutter();
  h.content(cutter.content);
  for (const ContentScript& w : cfg.windows) h.content(w);
  if (const auto* t = findTileSwap(1, "Z_6_CLIP2")) h.flagsSet.insert(t->successFlag);
  h.flagsSet.insert(cfg.sameObjHitVal.begin(), cfg.sameObjHitVal.end());
  h.flagsSet.insert(cfg.stacked.finalFlag);
  h.flagsSet.insert(cfg.door.closeFlag);
  h.flagsSet.insert(cfg.door.openedFlag);
  return h;
}

class Level1Tables : public ::testing::Test {
 protected:
  LevelConfig cfg = level1Tables();
  Harvest h = harvestLevel1(cfg);
};

TEST_F(Level1Tables, EveryItemInstanceIsOfferedExactlyOnce) {
  ASSERT_EQ(cfg.instances.size(), 24u);
  for (int item = 1; item <= 24; ++item)
    for (int i = 1; i <= cfg.instances[static_cast<std::size_t>(item - 1)]; ++i)
      EXPECT_EQ(h.offered[Instance(item, i)], 1) << "item " << item << " instance " << i;
  int total = 0;
  for (const auto& [inst, n] : h.offered) total += n;
  EXPECT_EQ(total, 25) << "pickups of instances the tables do not have";
}

TEST_F(Level1Tables, EachItemIsNeededWhereTheItemTableSaysSo) {
  // Item 2 has two hide-cell targets, item 21 a trial target and the real one; items 16 and 20
  // are inspected, not used; the stacked target takes both instances of item 5 as one target.
  std::map<int, int> want;
  for (int item = 1; item <= 24; ++item) want[item] = 1;
  want[2] = 2;
  want[21] = 2;
  want[16] = 0;
  want[20] = 0;
  for (const auto& [item, n] : want) EXPECT_EQ(h.targets[item], n) << "targets of item " << item;
}

TEST_F(Level1Tables, EveryFlagButSevenHasASetter) {
  for (int f = 1; f <= cfg.hitFlags; ++f)
    EXPECT_EQ(h.flagsSet.count(f), f == 7 ? 0u : 1u) << "flag " << f;
  EXPECT_EQ(cfg.hitFlags, 33);
}

TEST_F(Level1Tables, EveryRoomScriptAndOperationIsRegistered) {
  ASSERT_EQ(cfg.roomScripts.size(), 4u);
  for (const auto& room : cfg.roomScripts)
    for (const auto& name : room) EXPECT_EQ(cfg.scripts.count(name), 1u) << name;
  // The engine carries doorLockDone and ObjectClickInventry itself.
  for (const auto& name : h.hooks) {
    if (!isEngineOperation(name)) {
      EXPECT_EQ(cfg.hooks.count(name), 1u) << name;
    }
  }
  EXPECT_EQ(level1Content().spots.size(), 26u);
}

// Spots that read a flag another spot sets: they stay open-able until that lock is solved.
struct Served {
  int room, spot, flag;
};

TEST_F(Level1Tables, EachSpotCompletesOnWhatItGivesOrOnTheLockItServes) {
  const std::vector<Served> served = {{2, 4, 19}, {3, 3, 6}, {4, 3, 28}};
  for (const SpotScript& s : level1Content().spots) {
    const auto r = static_cast<std::size_t>(s.room - 1);
    const auto k = static_cast<std::size_t>(s.spot - 1);
    ASSERT_LT(r, cfg.completeWhen.size()) << spotBinding(s);
    ASSERT_LT(k, cfg.completeWhen[r].size()) << spotBinding(s);
    const StateRef when = cfg.completeWhen[r][k];
    Harvest own;
    addPickups(own.offered, s.simple);
    own.content(s.content);
    if (const auto* lock = findDialLock(1, s.opensPuzzle)) {
      own.flagsSet.insert(lock->solvedFlag);
      ++own.offered[{lock->reward.item, lock->reward.instance == 0 ? 1 : lock->reward.instance}];
    }
    bool isServed = false;
    for (const Served& sv : served) {
      if (sv.room != s.room || sv.spot != s.spot) continue;
      {
        isServed = true;
        EXPECT_EQ(when.kind, StateRef::Kind::Hit) << spotBinding(s);
        EXPECT_EQ(when.n, sv.flag) << spotBinding(s);
        EXPECT_EQ(own.flagsSet.count(sv.flag), 0u)
            << spotBinding(s) << " sets the flag it waits for";
      }
    }
    if (isServed) continue;
    if (when.kind == StateRef::Kind::Taken) {
      EXPECT_EQ(own.offered[Instance(when.n, when.instance)], 1)
          << spotBinding(s) << " completes on item " << when.n << " it does not offer";
    } else {
      EXPECT_EQ(own.flagsSet.count(when.n), 1u)
          << spotBinding(s) << " completes on flag " << when.n << " it does not set";
    }
  }
}

// The shipped walkthrough, as `gloamveil walkthrough 1` plays it: every step reported, the play
// reaching the final page with its score.

}  // namespace
}  // namespace gv
