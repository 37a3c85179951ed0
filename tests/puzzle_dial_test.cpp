// Dial lock: each instance opened, solved through its dials or keys and opened to its reward;
// preconditions, the wrap and the full cycle, the keypad's glows and restart, Down and back.
#include <gtest/gtest.h>

#include <algorithm>

#include "levels/puzzle_tables.hpp"
#include "puzzle_bench.hpp"
#include "puzzles/dial_lock.hpp"

namespace gv::test {
namespace {

using puzzles::DialLock;
using puzzles::DialLockInstance;
using puzzles::DialVariant;
using K = puzzles::PuzzleAction::Kind;

class DialBench : public PuzzleBench {
 public:
  DialLock lock{host};
  const DialLockInstance* inst = nullptr;
  ClipPtr content;

  void openSpot(const DialLockInstance& i) {
    inst = &i;
    content = open(i.level, i.room, i.spot, [&](const ClipPtr& c) { lock.bind(i, c); });
  }
  void allPreconditions(const DialLockInstance& i) {
    for (int f : i.preconditions) host.flags[f] = 1;
  }
  ClipPtr dial(int i) const { return content->child("c" + std::to_string(i)); }
  void showDials() { tap(content->child("clickmc")); }
  // Clicks a dial, waiting out a keypad glow.
  void press(int i) {
    tap(dial(i));
    if (inst->variant == DialVariant::Keypad) advance(puzzles::kKeyRightMs);
  }
  // Clicks from frame 1 to the target frame.
  static int clicksTo(int target) { return target - 1; }
  int count(K kind) const {
    return static_cast<int>(std::count_if(host.performed.begin(), host.performed.end(),
                                          [&](const auto& p) { return p.action.kind == kind; }));
  }
  std::string label() const { return content->currentLabel(); }
};

std::string nameOf(const DialLockInstance& inst) {
  return "L" + std::to_string(inst.level) + "_" + std::string(inst.field);
}

std::vector<const DialLockInstance*> allLocks() {
  std::vector<const DialLockInstance*> out;
  for (const auto& i : dialLockInstances()) out.push_back(&i);
  return out;
}

class DialLockEach : public ::testing::TestWithParam<const DialLockInstance*> {};

TEST_P(DialLockEach, TargetsAreReachable) {
  const DialLockInstance& inst = *GetParam();
  ASSERT_EQ(static_cast<int>(inst.target.size()),
            inst.variant == DialVariant::Keypad ? 5 : inst.dials);
  for (int t : inst.target) {
    EXPECT_GE(t, 1);
    if (inst.variant == DialVariant::FixedWrap) {
      EXPECT_LT(t, inst.wrap);
    }
    if (inst.variant == DialVariant::Keypad) {
      EXPECT_LE(t, puzzles::kKeys);
    }
  }
  EXPECT_FALSE(inst.preconditions.empty());
}

// Shut, dials, the solving click, "a3" after the delay with the instance's flag, "a4" with the
// gate open and the reward offered.
TEST_P(DialLockEach, SolvedThroughItsDialsOpensToTheReward) {
  const DialLockInstance& inst = *GetParam();
  DialBench b;
  b.allPreconditions(inst);
  b.openSpot(inst);
  ASSERT_EQ(b.label(), "a1");
  ClipPtr opener = b.content->child("clickmc");
  ASSERT_TRUE(opener);
  EXPECT_TRUE(opener->handCursor());
  b.showDials();
  EXPECT_EQ(b.label(), "a2");
  EXPECT_FALSE(opener->hasAnyListener());
  ASSERT_EQ(b.count(K::OpenSubView), 1);

  std::vector<int> presses;  // dial numbers, in order
  if (inst.variant == DialVariant::Keypad) {
    presses = inst.target;
  } else {
    for (int i = 1; i <= inst.dials; ++i) {
      ASSERT_TRUE(b.dial(i));
      EXPECT_EQ(b.dial(i)->currentFrame(), 1);
      for (int n = 0; n < DialBench::clicksTo(inst.target[static_cast<std::size_t>(i - 1)]); ++n)
        presses.push_back(i);
    }
  }
  ASSERT_FALSE(presses.empty());
  for (std::size_t n = 0; n + 1 < presses.size(); ++n) {
    b.press(presses[n]);
    ASSERT_EQ(b.label(), "a2") << "opened early at press " << n + 1;
    ASSERT_TRUE(b.gate());
  }
  b.tap(b.dial(presses.back()));
  const double solvedAt = b.now();
  EXPECT_FALSE(b.gate());
  if (inst.variant == DialVariant::FullCycle) {
    EXPECT_EQ(b.logCount("win"), 1);
  }
  // Fixed-wrap and keypad unbind at once; full-cycle dials keep listening behind the gate.
  const bool stillListening = b.dial(1)->hasAnyListener();
  EXPECT_EQ(stillListening, inst.variant == DialVariant::FullCycle);
  b.advance(inst.delayMs - 1.0);
  EXPECT_EQ(b.label(), "a2");
  b.advance(1);
  const auto a3 = b.traced("action " + std::string(inst.field) + "_SUB_FUN_3");
  ASSERT_EQ(a3.size(), 1u);
  EXPECT_DOUBLE_EQ(a3[0] - solvedAt, inst.delayMs);
  EXPECT_FALSE(b.gate());
  ASSERT_EQ(
      b.host.flagsSet.size(),
      inst.atSolve.size() + inst.atA3.size() -
          static_cast<std::size_t>(std::count_if(inst.atSolve.begin(), inst.atSolve.end(),
                                                 [](auto a) { return a.kind != K::SetFlag; })) -
          static_cast<std::size_t>(std::count_if(inst.atA3.begin(), inst.atA3.end(),
                                                 [](auto a) { return a.kind != K::SetFlag; })));
  for (const auto& f : b.host.flagsSet) EXPECT_EQ(f.flag, inst.solvedFlag);
  const bool flagAtSolve = std::any_of(inst.atSolve.begin(), inst.atSolve.end(),
                                       [](auto a) { return a.kind == K::SetFlag; });
  EXPECT_DOUBLE_EQ(b.host.flagsSet.front().atMs, flagAtSolve ? solvedAt : a3[0]);
  EXPECT_EQ(b.count(K::ClearDownClip), 1);
  b.advance(500);
  EXPECT_EQ(b.label(), "a4");
  EXPECT_FALSE(b.content->playing());
  EXPECT_TRUE(b.gate());
  ASSERT_FALSE(b.host.performed.empty());
  EXPECT_EQ(b.host.performed.back().action, inst.reward);
  EXPECT_EQ(b.count(K::RemoveItem), inst.field == "Z_9_CLIP2" ? 1 : 0);
}

// With the solved flag already 1 the content goes straight to "a4".
TEST_P(DialLockEach, SolvedFlagOpensStraightAtA4) {
  const DialLockInstance& inst = *GetParam();
  DialBench b;
  b.host.flags[inst.solvedFlag] = 1;
  b.openSpot(inst);
  EXPECT_EQ(b.label(), "a4");
  EXPECT_TRUE(b.gate());
  ASSERT_EQ(b.host.performed.size(), 1u);
  EXPECT_EQ(b.host.performed[0].action, inst.reward);
}

// The Down button's return to "a1" and a new `clickmc` put every dial on frame 1 again, and
// start the keypad's code from its first key.
TEST_P(DialLockEach, DownAndBackResetsTheDials) {
  const DialLockInstance& inst = *GetParam();
  DialBench b;
  b.allPreconditions(inst);
  b.openSpot(inst);
  b.showDials();
  if (inst.variant == DialVariant::Keypad) {
    b.press(inst.target[0]);
    b.press(inst.target[1]);
    ASSERT_EQ(b.lock.state(inst)->checkCount, 2);
  } else {
    for (int i = 1; i <= inst.dials; ++i) b.press(i);
    ASSERT_EQ(b.dial(1)->currentFrame(), 2);
  }
  b.inStep([&] { b.content->stopAt("a1"); });
  EXPECT_TRUE(b.content->child("clickmc")->handCursor());
  b.showDials();
  if (inst.variant == DialVariant::Keypad) {
    EXPECT_EQ(b.lock.state(inst)->count, 0);
    EXPECT_EQ(b.lock.state(inst)->checkCount, 0);
    // Three more right keys after the first two would have solved; from the start they do not.
    for (std::size_t n = 2; n < inst.target.size(); ++n) b.press(inst.target[n]);
    b.advance(1000);
    EXPECT_EQ(b.label(), "a2");
    return;
  }
  for (int i = 1; i <= inst.dials; ++i) EXPECT_EQ(b.dial(i)->currentFrame(), 1) << "dial " << i;
}

INSTANTIATE_TEST_SUITE_P(AllInstances, DialLockEach, ::testing::ValuesIn(allLocks()),
                         [](const auto& p) { return nameOf(*p.param); });

// All dials on target while a precondition is 0: nothing. Once set, the lock opens on the next
// click that leaves every dial on target: a full cycle of one dial.
TEST(DialLockPrecondition, BlocksUntilSetThenAFullCycleOpens) {
  for (const auto& inst : dialLockInstances()) {
    if (inst.variant == DialVariant::Keypad) continue;
    SCOPED_TRACE(nameOf(inst));
    DialBench b;
    b.openSpot(inst);
    b.showDials();
    for (int i = 1; i <= inst.dials; ++i)
      for (int n = 0; n < DialBench::clicksTo(inst.target[static_cast<std::size_t>(i - 1)]); ++n)
        b.press(i);
    b.advance(1000);
    EXPECT_EQ(b.label(), "a2");
    EXPECT_TRUE(b.gate());
    for (std::size_t f = 0; f < inst.preconditions.size(); ++f) {
      b.host.flags[inst.preconditions[f]] = 1;
      if (f + 1 < inst.preconditions.size()) {
        // One flag of two is not enough.
        const int cycle =
            inst.variant == DialVariant::FixedWrap ? inst.wrap - 1 : b.dial(1)->totalFrames();
        for (int n = 0; n < cycle; ++n) b.press(1);
        b.advance(1000);
        EXPECT_EQ(b.label(), "a2");
      }
    }
    const int cycle =
        inst.variant == DialVariant::FixedWrap ? inst.wrap - 1 : b.dial(1)->totalFrames();
    for (int n = 0; n + 1 < cycle; ++n) {
      b.press(1);
      ASSERT_TRUE(b.gate()) << "opened early at click " << n + 1;
    }
    b.press(1);
    EXPECT_FALSE(b.gate());
    b.advance(inst.delayMs + 500.0);
    EXPECT_EQ(b.label(), "a4");
  }
}

// Fixed wrap: a dial cycles 1 .. W-1; frame W is never shown.
TEST(DialLockWrap, FixedWrapCyclesBelowW) {
  struct Case {
    int level;
    const char* field;
    int wrap;
  };
  for (Case c : {Case{3, "Z_1_CLIP1", 7}, Case{3, "Z_2_CLIP1", 6}, Case{3, "Z_4_CLIP3", 9},
                 Case{1, "Z_5_CLIP2", 11}}) {
    SCOPED_TRACE(c.field);
    const DialLockInstance* inst = findDialLock(c.level, c.field);
    ASSERT_TRUE(inst);
    EXPECT_EQ(inst->wrap, c.wrap);
    DialBench b;
    b.openSpot(*inst);
    b.showDials();
    ASSERT_GE(b.dial(1)->totalFrames(), c.wrap);
    std::vector<int> seen;
    for (int n = 0; n < c.wrap - 1; ++n) {
      b.press(1);
      seen.push_back(b.dial(1)->currentFrame());
    }
    std::vector<int> expected;
    for (int f = 2; f < c.wrap; ++f) expected.push_back(f);
    expected.push_back(1);
    EXPECT_EQ(seen, expected);
  }
}

// Full cycle: a dial steps through every frame of its Clip and back to 1.
TEST(DialLockWrap, FullCycleUsesEveryFrame) {
  for (const char* field : {"Z_1_CLIP1", "Z_9_CLIP1", "Z_9_CLIP2"}) {
    SCOPED_TRACE(field);
    const DialLockInstance* inst = findDialLock(2, field);
    ASSERT_TRUE(inst);
    DialBench b;
    b.openSpot(*inst);
    b.showDials();
    const int frames = b.dial(2)->totalFrames();
    std::vector<int> seen, expected;
    for (int n = 0; n < frames; ++n) {
      b.press(2);
      seen.push_back(b.dial(2)->currentFrame());
      expected.push_back(n + 2 > frames ? 1 : n + 2);
    }
    EXPECT_EQ(seen, expected);
  }
}

// Variant B writes "win" whenever the dials match, precondition or not.
TEST(DialLockWrap, FullCycleWritesWinWithoutThePrecondition) {
  const DialLockInstance* inst = findDialLock(2, "Z_9_CLIP2");
  ASSERT_TRUE(inst);
  DialBench b;
  b.openSpot(*inst);
  b.showDials();
  for (int i = 1; i <= inst->dials; ++i)
    for (int n = 0; n < DialBench::clicksTo(inst->target[static_cast<std::size_t>(i - 1)]); ++n)
      b.press(i);
  EXPECT_EQ(b.logCount("win"), 1);
  EXPECT_TRUE(b.gate());
  b.advance(500);
  EXPECT_EQ(b.label(), "a2");
}

class KeypadBench : public DialBench {
 public:
  KeypadBench() {
    openSpot(*findDialLock(2, "Z_6_CLIP2"));
    showDials();
  }
};

// Right keys glow green for 300 ms with the gate closed, wrong ones red for 200 ms; a wrong key
// restarts the code, and the key after it is compared with the first code key.
TEST(Keypad, WrongKeyRestartsTheCode) {
  KeypadBench b;
  b.host.flags[44] = 1;
  for (int k : {2, 12, 3, 4}) {
    b.tap(b.dial(k));
    EXPECT_TRUE(hasGlow(*b.dial(k), puzzles::kKeyRightGlow));
    EXPECT_FALSE(b.gate());
    b.advance(299);
    EXPECT_FALSE(b.gate());
    b.advance(1);
    EXPECT_TRUE(b.gate());
    EXPECT_TRUE(b.dial(k)->filters().empty());
  }
  EXPECT_EQ(b.lock.state(*b.inst)->checkCount, 4);
  b.tap(b.dial(5));
  EXPECT_TRUE(hasGlow(*b.dial(5), puzzles::kKeyWrongGlow));
  EXPECT_EQ(b.lock.state(*b.inst)->count, 0);
  EXPECT_EQ(b.lock.state(*b.inst)->checkCount, 0);
  b.advance(199);
  EXPECT_FALSE(b.gate());
  b.advance(1);
  EXPECT_TRUE(b.gate());
  EXPECT_TRUE(b.dial(5)->filters().empty());
  // The fifth code key now is wrong: the attempt starts with key 2.
  b.tap(b.dial(9));
  EXPECT_TRUE(hasGlow(*b.dial(9), puzzles::kKeyWrongGlow));
  b.advance(200);
  for (int k : {2, 12, 3, 4, 9}) b.press(k);
  b.advance(700);
  EXPECT_EQ(b.label(), "a4");
}

// Without flag 44 every key answers red, even the right code.
TEST(Keypad, PreconditionZeroAnswersEveryKeyRed) {
  KeypadBench b;
  for (int k : {2, 12, 3, 4, 9}) {
    b.tap(b.dial(k));
    EXPECT_TRUE(hasGlow(*b.dial(k), puzzles::kKeyWrongGlow)) << "key " << k;
    b.advance(200);
  }
  b.advance(1000);
  EXPECT_EQ(b.label(), "a2");
  EXPECT_TRUE(b.host.flagsSet.empty());
}

// The fifth right key sets flag 25 at once; the glow's end opens the gate at 300 ms while no key
// listens; "a3" comes at 700 ms and sets the flag again.
TEST(Keypad, FifthKeySolvesWithTheGateOpenBeforeA3) {
  KeypadBench b;
  b.host.flags[44] = 1;
  for (int k : {2, 12, 3, 4}) b.press(k);
  b.tap(b.dial(9));
  const double t = b.now();
  ASSERT_EQ(b.host.flagsSet.size(), 1u);
  EXPECT_EQ(b.host.flagsSet[0].flag, 25);
  for (int k = 1; k <= puzzles::kKeys; ++k) EXPECT_FALSE(b.dial(k)->hasAnyListener());
  b.advance(300);
  EXPECT_TRUE(b.gate());
  b.advance(399);
  EXPECT_EQ(b.label(), "a2");
  b.advance(1);
  EXPECT_EQ(b.host.flagsSet.size(), 2u);
  EXPECT_DOUBLE_EQ(b.host.flagsSet[1].atMs - t, 700);
  EXPECT_FALSE(b.gate());
}

// Closing the zoom spot during the wait: the delayed "a3" finds no content and does nothing.
TEST(Keypad, ClosingDuringTheWaitPlaysNothing) {
  KeypadBench b;
  b.host.flags[44] = 1;
  for (int k : {2, 12, 3, 4, 9}) b.press(k);
  ClipPtr old = b.content;
  b.closeSpot();
  b.advance(1000);
  EXPECT_TRUE(b.traced("_SUB_FUN_3").empty());
  EXPECT_EQ(b.host.flagsSet.size(), 1u);
}

}  // namespace
}  // namespace gv::test
