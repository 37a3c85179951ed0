// Click sequences and rotating wheels, solved through their own clicks; and the art the puzzle
// instances ask for, checked against the fixture.
#include <gtest/gtest.h>

#include "levels/puzzle_tables.hpp"
#include "platform/art_check.hpp"
#include "puzzle_bench.hpp"
#include "puzzles/click_sequence.hpp"
#include "puzzles/puzzle_art.hpp"
#include "puzzles/wheels.hpp"

namespace gv::test {
namespace {

using puzzles::ClickSequence;
using puzzles::ClickSequenceInstance;
using puzzles::Wheels;
using puzzles::WheelsInstance;

class SequenceBench : public PuzzleBench {
 public:
  ClickSequence sequence{host};
  const ClickSequenceInstance* inst = nullptr;
  ClipPtr content;
  std::vector<double> successAt;

  void openAndStart(const ClickSequenceInstance& i) {
    inst = &i;
    content = open(i.level, i.room, i.spot, [&](const ClipPtr& c) {
      c->stopAt(i.setupLabel);
      sequence.start(i, c);
    });
    const int f = content->symbol().frameOf(std::string(i.successLabel));
    inStep([&] {
      content->setFrameAction(f, Owner(host.life), "success", [this] {
        successAt.push_back(now());
        content->stop();
      });
    });
  }
  ClipPtr clip(int i) const { return content->child("c" + std::to_string(i)); }
  // A click, then the 300 ms blink.
  void click(int i) {
    tap(clip(i));
    advance(puzzles::kBlinkMs);
  }
};

class ClickSequenceEach : public ::testing::TestWithParam<const ClickSequenceInstance*> {};

std::vector<const ClickSequenceInstance*> allSequences() {
  std::vector<const ClickSequenceInstance*> out;
  for (const auto& i : clickSequenceInstances()) out.push_back(&i);
  return out;
}

// The order table's first N entries, clicked with the flag set, solve; the success label plays
// 300 ms after the last click; every click blinks for 300 ms behind a closed gate.
TEST_P(ClickSequenceEach, RightOrderSolves) {
  const ClickSequenceInstance& inst = *GetParam();
  ASSERT_LE(static_cast<std::size_t>(inst.length), inst.order.size());
  SequenceBench b;
  b.host.flags[inst.precondition] = 1;
  b.openAndStart(inst);
  for (int i = 1; i <= inst.clips; ++i) {
    ASSERT_TRUE(b.clip(i));
    EXPECT_EQ(b.clip(i)->currentFrame(), 1);
    EXPECT_EQ(b.clip(i)->props.num, i);
  }
  for (int n = 0; n < inst.length; ++n) {
    const int c = inst.order[static_cast<std::size_t>(n)];
    b.tap(b.clip(c));
    EXPECT_EQ(b.clip(c)->currentFrame(), 2);
    EXPECT_TRUE(hasGlow(*b.clip(c), inst.glow));
    EXPECT_FALSE(b.gate());
    b.advance(puzzles::kBlinkMs - 1);
    EXPECT_FALSE(b.gate());
    if (n + 1 < inst.length) {
      b.advance(1);
      EXPECT_TRUE(b.gate());
      EXPECT_EQ(b.clip(c)->currentFrame(), 1);
      EXPECT_TRUE(b.clip(c)->filters().empty());
      EXPECT_TRUE(b.successAt.empty()) << "solved after " << n + 1 << " clicks";
    }
  }
  const double last = b.now() - (puzzles::kBlinkMs - 1);
  for (int i = 1; i <= inst.clips; ++i) {
    EXPECT_FALSE(b.clip(i)->hasAnyListener());
    EXPECT_FALSE(b.clip(i)->handCursor());
  }
  b.advance(1);
  ASSERT_EQ(b.successAt.size(), 1u);
  EXPECT_DOUBLE_EQ(b.successAt[0] - last, puzzles::kBlinkMs);
}

// A wrong click at any place uses up that place: the rest of the right order does not solve.
TEST_P(ClickSequenceEach, WrongClickAnywhereNeverSolves) {
  const ClickSequenceInstance& inst = *GetParam();
  for (int wrong = 0; wrong < inst.length; ++wrong) {
    SCOPED_TRACE("wrong click at place " + std::to_string(wrong + 1));
    SequenceBench b;
    b.host.flags[inst.precondition] = 1;
    b.openAndStart(inst);
    for (int n = 0; n < inst.length; ++n) {
      const int right = inst.order[static_cast<std::size_t>(n)];
      // The single-Clip sequence has no wrong Clip: its wrong click is one before the flag.
      if (n == wrong && inst.clips == 1) {
        b.host.flags[inst.precondition] = 0;
        b.click(right);
        b.host.flags[inst.precondition] = 1;
        continue;
      }
      b.click(n == wrong ? right % inst.clips + 1 : right);
    }
    for (int i = 1; i <= inst.clips && inst.clips > 1; ++i) b.click(i);
    b.advance(1000);
    EXPECT_TRUE(b.successAt.empty());
  }
}

// With the flag at 0 the right order does nothing, and setting it later does not help until the
// puzzle is set up again.
TEST_P(ClickSequenceEach, PreconditionNeedsAFreshStart) {
  const ClickSequenceInstance& inst = *GetParam();
  SequenceBench b;
  b.openAndStart(inst);
  for (int n = 0; n < inst.length; ++n) b.click(inst.order[static_cast<std::size_t>(n)]);
  EXPECT_TRUE(b.successAt.empty());
  b.host.flags[inst.precondition] = 1;
  for (int n = 0; n < inst.length; ++n) b.click(inst.order[static_cast<std::size_t>(n)]);
  b.advance(1000);
  EXPECT_TRUE(b.successAt.empty());
  // Leaving and coming back starts the count from zero.
  b.closeSpot();
  b.openAndStart(inst);
  EXPECT_EQ(b.sequence.state(inst)->clickCount, 0);
  for (int n = 0; n < inst.length; ++n) b.click(inst.order[static_cast<std::size_t>(n)]);
  EXPECT_EQ(b.successAt.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(AllInstances, ClickSequenceEach, ::testing::ValuesIn(allSequences()),
                         [](const auto& p) { return std::string(p.param->id); });

// Z6: five clicks solve although its table has six entries; the Clip is unbound after the fifth.
TEST(ClickSequence, Z6SolvesAtFiveAndIgnoresASixth) {
  const ClickSequenceInstance* inst = findClickSequence("Z6");
  ASSERT_TRUE(inst);
  EXPECT_EQ(inst->order.size(), 6u);
  SequenceBench b;
  b.host.flags[4] = 1;
  b.openAndStart(*inst);
  for (int n = 0; n < 5; ++n) b.click(1);
  EXPECT_EQ(b.successAt.size(), 1u);
  const int clicks = b.sequence.state(*inst)->clickCount;
  b.inStep([&] { b.content->stopAt(inst->setupLabel); });
  b.tap(b.clip(1));
  EXPECT_EQ(b.sequence.state(*inst)->clickCount, clicks);
}

// Z8 and Z11 restart when the sub-view is left after some clicks and set up again.
TEST(ClickSequence, SetupAgainCountsFromZero) {
  const ClickSequenceInstance* inst = findClickSequence("Z8");
  ASSERT_TRUE(inst);
  SequenceBench b;
  b.host.flags[23] = 1;
  b.openAndStart(*inst);
  for (int n = 0; n < 3; ++n) b.click(inst->order[static_cast<std::size_t>(n)]);
  b.inStep([&] {
    b.content->stopAt("a1");
    b.content->stopAt(inst->setupLabel);
    b.sequence.start(*inst, b.content);
  });
  EXPECT_EQ(b.sequence.state(*inst)->clickCount, 0);
  for (int n = 0; n < inst->length; ++n) b.click(inst->order[static_cast<std::size_t>(n)]);
  EXPECT_EQ(b.successAt.size(), 1u);
}

class WheelBench : public PuzzleBench {
 public:
  Wheels wheels{host};
  const WheelsInstance* inst = findWheels(3, "Z_2_CLIP3");
  ClipPtr content;

  void openAndStart() {
    content = open(inst->level, inst->room, inst->spot, [&](const ClipPtr& c) {
      c->stopAt(inst->setupLabel);
      wheels.start(*inst, c);
    });
    const int f = content->symbol().frameOf(std::string(inst->successLabel));
    inStep([&] {
      content->setFrameAction(f, Owner(host.life), "success", [this] {
        successAt.push_back(now());
        content->stop();
      });
    });
  }
  std::vector<double> successAt;
  ClipPtr wheel(int i) const { return content->child("r" + std::to_string(i)); }
  void turn(int i) {
    tap(wheel(i));
    advance(600);
  }
};

// Twelve clicks come back to 0 through 180 and -150: readings stay in (-180, 180], exactly.
TEST(Wheels, TwelveClicksReturnToZero) {
  WheelBench b;
  ASSERT_TRUE(b.inst);
  b.openAndStart();
  ASSERT_TRUE(b.wheel(1));
  EXPECT_EQ(b.wheel(1)->rotation(), 0);
  const std::vector<double> expected = {30, 60, 90, 120, 150, 180, -150, -120, -90, -60, -30, 0};
  std::vector<double> seen;
  for (int n = 0; n < 12; ++n) {
    b.tap(b.wheel(1));
    EXPECT_FALSE(b.gate()) << "closed during the turn";
    b.advance(499);
    EXPECT_FALSE(b.gate());
    b.advance(101);
    EXPECT_TRUE(b.gate());
    seen.push_back(b.wheel(1)->rotation());
  }
  EXPECT_EQ(seen, expected);
  EXPECT_EQ(b.wheel(2)->rotation(), 0);
}

TEST(Wheels, NormaliseDegrees) {
  EXPECT_EQ(puzzles::normaliseDegrees(210), -150);
  EXPECT_EQ(puzzles::normaliseDegrees(180), 180);
  EXPECT_EQ(puzzles::normaliseDegrees(-180), 180);
  EXPECT_EQ(puzzles::normaliseDegrees(360), 0);
  EXPECT_EQ(puzzles::normaliseDegrees(-210), 150);
}

// r1 at -90 (nine clicks) and r2 at 180 (six), in any order, with flag 14: "win", item 10 out
// of the panel, the wheels unbound and the content playing from "a3".
TEST(Wheels, SolvedInAnyOrderWithTheFlag) {
  WheelBench b;
  b.host.flags[14] = 1;
  b.openAndStart();
  std::vector<int> clicks = {1, 2, 1, 2, 1, 2, 1, 2, 1, 2, 1, 1, 1, 2, 1};
  for (std::size_t n = 0; n + 1 < clicks.size(); ++n) {
    b.turn(clicks[n]);
    ASSERT_EQ(b.logCount("win"), 0) << "after click " << n + 1;
  }
  ClipPtr r1 = b.wheel(1), r2 = b.wheel(2);  // the content leaves "a2" when it plays on
  const double lastClick = b.now();
  b.turn(clicks.back());
  EXPECT_EQ(r1->rotation(), -90);
  EXPECT_EQ(r2->rotation(), 180);
  EXPECT_EQ(b.logCount("win"), 1);
  ASSERT_EQ(b.host.performed.size(), 1u);
  EXPECT_EQ(b.host.performed[0].action, puzzles::removeItem(10));
  EXPECT_FALSE(r1->hasAnyListener());
  EXPECT_FALSE(r2->hasAnyListener());
  ASSERT_EQ(b.successAt.size(), 1u);
  // At the end of the last turn, that is 0.5 s after its click (on the next frame tick).
  EXPECT_GE(b.successAt[0] - lastClick, 500);
  EXPECT_LT(b.successAt[0] - lastClick, 500 + 1000.0 / 24);
}

// On target while flag 14 is 0: nothing. Then the flag alone does nothing; a later turn that
// leaves both on target (twelve more on one wheel) solves, not one turn earlier.
TEST(Wheels, FlagBlocksUntilALaterTurn) {
  WheelBench b;
  b.openAndStart();
  for (int n = 0; n < 9; ++n) b.turn(1);
  for (int n = 0; n < 6; ++n) b.turn(2);
  EXPECT_EQ(b.logCount("win"), 0);
  b.host.flags[14] = 1;
  for (int n = 0; n < 11; ++n) {
    b.turn(2);
    ASSERT_EQ(b.logCount("win"), 0) << "after extra turn " << n + 1;
  }
  b.turn(2);
  EXPECT_EQ(b.logCount("win"), 1);
}

// Closing and reopening puts both wheels back upright.
TEST(Wheels, ReopeningResetsTheWheels) {
  WheelBench b;
  b.openAndStart();
  b.turn(1);
  b.turn(2);
  b.turn(2);
  b.closeSpot();
  b.openAndStart();
  EXPECT_EQ(b.wheel(1)->rotation(), 0);
  EXPECT_EQ(b.wheel(2)->rotation(), 0);
  b.turn(2);
  EXPECT_EQ(b.wheel(2)->rotation(), 30);
}

// The art every instance names exists in the fixture, and a missing piece is reported by name.
TEST(PuzzleArt, FixtureHasEveryPieceTheInstancesName) {
  const Library& lib = puzzleLibrary();
  ArtNeeds needs;
  for (int level = 1; level <= 3; ++level)
    puzzles::declarePuzzleArt(needs, puzzleTables(), level, "L" + std::to_string(level) + ":level");
  EXPECT_GT(needs.all().size(), 150u);
  EXPECT_EQ(checkArt(lib, needs), std::vector<std::string>{});

  Library broken = lib;
  auto& kids = broken.symbols.at("TileContent3_Z_7_CLIP1").children;
  kids.erase(
      std::remove_if(kids.begin(), kids.end(), [](const ChildSpan& s) { return s.name == "m12"; }),
      kids.end());
  broken.symbols.at("Dial3_Z_2_CLIP1").frames = 5;
  const auto problems = checkArt(broken, needs);
  // One for the tile, one for each of the three dials that share the short symbol.
  ASSERT_EQ(problems.size(), 4u);
  EXPECT_NE(problems[0].find("m12"), std::string::npos) << problems[0];
  EXPECT_NE(problems[0].find("tile swap Z_7_CLIP1"), std::string::npos) << problems[0];
  for (std::size_t i = 1; i < problems.size(); ++i) {
    EXPECT_NE(problems[i].find("dial lock Z_2_CLIP1"), std::string::npos) << problems[i];
    EXPECT_NE(problems[i].find("c" + std::to_string(i)), std::string::npos) << problems[i];
  }
}

}  // namespace
}  // namespace gv::test
