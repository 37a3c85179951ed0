// Timers and tweens: strict time order, replacement, owners, determinism.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "tests/runtime_fixture.hpp"

namespace gv::test {
namespace {

// Checks timers and tweens against a simulated clock that the tests move themselves, so
// expectations can name exact milliseconds. SetUp() starts the device, and at() arms a one-shot
// timer that logs its name with the time at which it ran. Tests arm work, advance the clock, then
// compare the log, a counter or a Clip's properties. Timers and tweens take a Lifetime as their
// owner, and the fixture's one lasts for the whole test. The determinism test builds its own
// devices instead, because it needs two equal runs.
class Clock : public ::testing::Test {
 protected:
  RuntimeDevice rd;
  ClipPtr root;
  Lifetime life = makeLifetime();
  std::vector<std::string> log;
  void SetUp() override { root = rd.start(); }
  void at(double ms, const std::string& name) {
    rd.clock().setTimeout(ms, life, name, [this, name] {
      log.push_back(name + "@" + std::to_string(static_cast<int>(rd.clock().nowMs())));
    });
  }
};

TEST_F(Clock, OneShotTimersFireInTimeOrderTiesInOrderOfSetting) {
  at(300, "c");
  at(100, "a");
  at(300, "d");
  at(200, "b");
  // 250 lies between "b" at 200 and the pair at 300, so the first check also shows that nothing
  // fires early.
  rd.clock().advanceBy(250);
  EXPECT_EQ(log, (std::vector<std::string>{"a@100", "b@200"}));
  rd.clock().advanceBy(100);
  EXPECT_EQ(log, (std::vector<std::string>{"a@100", "b@200", "c@300", "d@300"}));
  EXPECT_FALSE(rd.clock().oneShotPending());
}

TEST_F(Clock, TimerSetByATimerAtZeroDelayFiresInTheSameAdvance) {
  // The inner timer is due at 100, the very time the advance ends on, so it must run before
  // advanceBy() returns.
  rd.clock().setTimeout(100, life, "outer", [this] { at(0, "inner"); });
  rd.clock().advanceBy(100);
  EXPECT_EQ(log, (std::vector<std::string>{"inner@100"}));
}

TEST_F(Clock, RepeatingTimerRunsUntilStoppedById) {
  int n = 0;
  auto id = rd.clock().setInterval(1000, life, "count", [&] { ++n; });
  // Fires at 1000, 2000 and 3000; the fourth would come at 4000.
  rd.clock().advanceBy(3500);
  EXPECT_EQ(n, 3);
  rd.clock().clearTimer(id);
  rd.clock().advanceBy(5000);
  EXPECT_EQ(n, 3);
  EXPECT_FALSE(rd.clock().timerActive(id));
}

TEST_F(Clock, DroppedOwnerEndsItsTimers) {
  int n = 0;
  {
    // The block's end destroys the owner while both timers are still waiting.
    Lifetime owner = makeLifetime();
    rd.clock().setInterval(100, owner, "r", [&] { ++n; });
    rd.clock().setTimeout(50, owner, "o", [&] { ++n; });
    EXPECT_TRUE(rd.clock().oneShotPending());
  }
  // Asked before the clock moves: a timer without its owner must not count as pending even until
  // its due time.
  EXPECT_FALSE(rd.clock().oneShotPending());
  rd.clock().advanceBy(1000);
  EXPECT_EQ(n, 0);
}

TEST_F(Clock, TweenReachesItsTargetExactlyAndCompletesWithItsArguments) {
  ClipPtr keep = root->child("keep");
  int doneWith = 0;
  rd.clock().tween(keep, 0.5, TweenTo{.x = 210.0, .rotation = 200.0}, Ease::SineIn, life, "fly",
                   [&, arg = 7] { doneWith = arg; });
  rd.clock().advanceBy(250);
  // Sine-in at half time covers 1 - cos(pi/4) of the way.
  const double k = 1.0 - std::cos(std::numbers::pi / 4);
  // The tween starts from x = 10 and has 200 to go, so half time gives about 10 + 200 * 0.293 =
  // 68.6.
  EXPECT_NEAR(keep->x(), 10 + 200 * k, 1e-9);
  EXPECT_EQ(doneWith, 0);
  rd.clock().advanceBy(250);
  // Compared without tolerance: the last step has to set the target itself, not a sum of rounded
  // steps.
  EXPECT_EQ(keep->x(), 210);
  // Rotation reads back within a half turn either way: 200 - 360 = -160.
  EXPECT_EQ(keep->rotation(), -160);
  EXPECT_EQ(doneWith, 7);
  EXPECT_FALSE(rd.clock().tweensActive());
}

TEST_F(Clock, NewerTweenOfAPropertyReplacesTheOlder) {
  ClipPtr keep = root->child("keep");
  std::vector<std::string> done;
  rd.clock().tween(keep, 1.0, TweenTo{.x = 500.0}, Ease::Default, life, "old",
                   [&] { done.push_back("old"); });
  rd.clock().tween(keep, 1.0, TweenTo{.x = 100.0, .y = 20.0}, Ease::Default, life, "mixed",
                   [&] { done.push_back("mixed"); });
  rd.clock().advanceBy(200);
  // Only y is taken from "mixed" now; its x stays with it, "old" was dropped whole.
  rd.clock().tween(keep, 0.2, TweenTo{.y = 300.0}, Ease::Default, life, "new",
                   [&] { done.push_back("new"); });
  // "new" ends at 200 + 200 = 400 ms and "mixed" at 1000 ms, which gives the order of completion
  // below.
  rd.clock().advanceBy(2000);
  EXPECT_EQ(keep->x(), 100);
  EXPECT_EQ(keep->y(), 300);
  EXPECT_EQ(done, (std::vector<std::string>{"new", "mixed"}));
}

TEST_F(Clock, TweenOnARemovedClipIsDropped) {
  ClipPtr comeback = root->child("comeback");
  bool done = false;
  rd.clock().tween(comeback, 0.5, TweenTo{.x = 0.0}, Ease::Default, life, "t",
                   [&] { done = true; });
  rd.stage().step([&] { root->stopAt(2); });
  // Gives up the test's own reference, so that it isn't what keeps the removed Clip alive.
  comeback.reset();
  rd.clock().advanceBy(1000);
  EXPECT_FALSE(done);
  EXPECT_FALSE(rd.clock().tweensActive());
}

// The same script on two devices gives the same trace, line for line.
TEST(Determinism, SameScriptSameRun) {
  auto runOnce = [] {
    RuntimeDevice rd;
    std::vector<std::string> trace;
    // Set before start() so that the trace covers start-up too.
    rd.stage().setTrace(
        [&](const std::string& l) { trace.push_back(std::to_string(rd.clock().now()) + " " + l); });
    ClipPtr root = rd.start();
    Lifetime life = makeLifetime();
    ClipPtr spin = root->child("spin");
    spin->setFrameAction(2, life, "spin2", [] {});
    // A 400 ms tween outlasts the 333 ms interval, so a new one replaces one still running; its
    // target is the current time, so a shift in timing would show.
    rd.clock().setInterval(333, life, "every333", [&] {
      rd.clock().tween(root->child("keep"), 0.4, TweenTo{.x = rd.clock().nowMs()}, Ease::SineIn,
                       life, "k", [] {});
    });
    rd.clock().setTimeout(1000, life, "once", [&] { root->stopAt(3); });
    rd.clock().advanceBy(3000);
    return trace;
  };
  auto a = runOnce();
  auto b = runOnce();
  // Without a minimum length, two empty traces would pass as equal.
  EXPECT_GT(a.size(), 30u);  // actions, timers and tween ends all traced
  EXPECT_EQ(a, b);
}

// Ticks over which nothing plays are passed over in one advance: a long advance and the same time
// in 1 ms steps give the same trace, the frame actions of a Clip that timers stop and play again
// at the same ticks, and the same frame at the end.
TEST(Determinism, OneLongAdvanceEqualsManySmallOnes) {
  auto run = [](bool stepwise) {
    RuntimeDevice rd;
    std::vector<std::string> trace;
    rd.stage().setTrace(
        [&](const std::string& l) { trace.push_back(std::to_string(rd.clock().now()) + " " + l); });
    ClipPtr root = rd.start();
    Lifetime life = makeLifetime();
    ClipPtr spin = root->child("spin");
    for (int f = 1; f <= spin->totalFrames(); ++f) spin->setFrameAction(f, life, "spin", [] {});
    // Nothing else plays (the fixture's boxes autoplay), so that there are ticks to pass over.
    rd.stage().step([&] {
      std::vector<Clip*> walk{root.get()};
      while (!walk.empty()) {
        Clip* c = walk.back();
        walk.pop_back();
        c->stop();
        for (const auto& k : c->children()) walk.push_back(k.get());
      }
    });
    rd.clock().setTimeout(1234, life, "go", [&] { spin->play(); });
    rd.clock().setTimeout(2001, life, "halt", [&] { spin->stop(); });
    rd.clock().setTimeout(4567.5, life, "again", [&] { spin->playFrom(1); });
    rd.clock().setTimeout(5000, life, "halt", [&] { spin->stop(); });
    if (stepwise)
      for (int ms = 0; ms < 6000; ++ms) rd.clock().advanceBy(1);
    else
      rd.clock().advanceBy(6000);
    trace.push_back("frame " + std::to_string(spin->currentFrame()));
    return trace;
  };
  const auto jump = run(false);
  EXPECT_GT(jump.size(), 20u);
  EXPECT_EQ(jump, run(true));
}

}  // namespace
}  // namespace gv::test
