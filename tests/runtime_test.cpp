// The display tree's timeline rules, input delivery and the input gate.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <tuple>

#include "platform/stage.hpp"
#include "platform/turn.hpp"
#include "tests/runtime_fixture.hpp"

namespace gv::test {
namespace {

class Timeline : public ::testing::Test {
 protected:
  RuntimeDevice rd;
  ClipPtr root;
  Lifetime life = makeLifetime();
  std::vector<std::string> ran;
  void SetUp() override { root = rd.start(); }
  // Records the action's name when it runs.
  void bind(const ClipPtr& c, int frame, const std::string& name) {
    c->setFrameAction(frame, life, name, [this, name] { ran.push_back(name); });
  }
};

TEST_F(Timeline, ChildOnConsecutiveFramesKeepsItsStateAndScriptedChanges) {
  ClipPtr keep = root->child("keep");
  ASSERT_TRUE(keep);
  keep->setX(55);
  keep->stopAt(2);
  rd.stage().step([&] { root->stopAt(3); });
  EXPECT_EQ(root->child("keep"), keep);
  EXPECT_EQ(keep->x(), 55);
  EXPECT_EQ(keep->currentFrame(), 2);
}

TEST_F(Timeline, ChildThatLeavesAndComesBackIsFresh) {
  ClipPtr keep = root->child("keep");
  keep->setX(55);
  keep->stopAt(2);
  rd.stage().step([&] { root->stopAt(4); });
  EXPECT_FALSE(root->child("keep"));
  EXPECT_FALSE(keep->onStage());
  rd.stage().step([&] { root->stopAt(1); });
  ClipPtr again = root->child("keep");
  ASSERT_TRUE(again);
  EXPECT_NE(again, keep);
  EXPECT_EQ(again->currentFrame(), 1);
  EXPECT_EQ(again->x(), 10);  // placed by the timeline again
}

TEST_F(Timeline, TwoSpansOfOneNameAreTwoInstancesEvenWhenJumpingOverTheGap) {
  ClipPtr first = root->child("comeback");
  ASSERT_TRUE(first);
  rd.stage().step([&] { root->stopAt(3); });  // 1 -> 3 skips frame 2 where it is absent
  ClipPtr second = root->child("comeback");
  ASSERT_TRUE(second);
  EXPECT_NE(first, second);
  rd.stage().step([&] { root->stopAt(4); });
  EXPECT_EQ(root->child("comeback"), second);
}

TEST_F(Timeline, GotoRunsTheNewFramesActionBeforeItReturns) {
  ClipPtr keep = root->child("keep");
  int seenFrame = 0;
  keep->setFrameAction(3, life, "on3", [&] { seenFrame = keep->currentFrame(); });
  keep->stopAt(3);
  EXPECT_EQ(seenFrame, 3);
  keep->stopAt("a3");  // same frame: nothing runs
  seenFrame = 0;
  keep->stopAt(3);
  EXPECT_EQ(seenFrame, 0);
}

TEST_F(Timeline, ActionMayStopOrPlayAndThatHolds) {
  ClipPtr keep = root->child("keep");
  keep->setFrameAction(2, life, "play", [&] { keep->play(); });
  keep->stopAt(2);
  EXPECT_TRUE(keep->playing());
  keep->setFrameAction(3, life, "stop", [&] { keep->stop(); });
  keep->playFrom(3);
  EXPECT_FALSE(keep->playing());
}

TEST_F(Timeline, NewClipRunsItsFrameActionAfterTheStepWithActionsBoundDuringIt) {
  rd.stage().step([&] {
    root->stopAt(2);  // brings "late" and its child "inner"
    ClipPtr late = root->child("late");
    ASSERT_TRUE(late);
    // Bound after the Clips appeared, child first: still runs, and the parent runs first.
    bind(late->child("inner"), 1, "inner");
    bind(late, 1, "late");
    EXPECT_TRUE(ran.empty());
  });
  EXPECT_EQ(ran, (std::vector<std::string>{"late", "inner"}));
}

TEST_F(Timeline, EndOfStepQueueDrainsClipsBroughtByDrainedActions) {
  rd.stage().step([&] {
    root->stopAt(2);
    ClipPtr late = root->child("late");
    // late's action moves the root on, which brings "comeback" again: its action runs as well.
    late->setFrameAction(1, life, "late", [this] {
      ran.push_back("late");
      root->stopAt(3);
      bind(root->child("comeback"), 1, "comeback");
    });
  });
  EXPECT_EQ(ran, (std::vector<std::string>{"late", "comeback"}));
}

TEST_F(Timeline, RoomEntryBindingRunsTheCurrentLabelActionOnceEvenForANewClip) {
  // Existing Clip: bound and queued once by the room entry, run once.
  ClipPtr keep = root->child("keep");
  rd.stage().step([&] {
    bind(keep, 1, "keep");
    rd.stage().enqueueEntry(*keep);
    rd.stage().enqueueEntry(*keep);
  });
  // New Clip: queued by coming on stage and by the binding; still once.
  rd.stage().step([&] {
    root->stopAt(2);
    ClipPtr late = root->child("late");
    bind(late, 1, "late");
    rd.stage().enqueueEntry(*late);
  });
  EXPECT_EQ(ran, (std::vector<std::string>{"keep", "late"}));
  // Binding outside a room entry runs nothing by itself.
  rd.stage().step([&] { bind(keep, 1, "again"); });
  EXPECT_EQ(ran.size(), 2u);
}

TEST_F(Timeline, QueueRunsParentsBeforeChildrenWhateverTheOrderQueued) {
  rd.stage().step([&] { root->stopAt(2); });
  ClipPtr late = root->child("late");
  ClipPtr inner = late->child("inner");
  rd.stage().step([&] {
    bind(inner, 1, "inner");
    rd.stage().enqueueEntry(*inner);
    bind(late, 1, "late");
    rd.stage().enqueueEntry(*late);
  });
  EXPECT_EQ(ran, (std::vector<std::string>{"late", "inner"}));
}

TEST_F(Timeline, NewClipMovedDuringTheStepDoesNotRunTwice) {
  rd.stage().step([&] {
    root->stopAt(2);
    ClipPtr inner = root->child("late")->child("inner");
    bind(inner, 2, "inner2");
    inner->stopAt(2);  // runs now
  });
  EXPECT_EQ(ran, (std::vector<std::string>{"inner2"}));
}

TEST_F(Timeline, PlayingClipAdvancesOncePerTickWrapsAndRunsEnteredFrames) {
  ClipPtr spin = root->child("spin");
  ASSERT_TRUE(spin->playing());
  bind(spin, 1, "f1");
  bind(spin, 3, "f3");
  // 24 ticks a second: after 1 s a 3-frame loop has wrapped eight times, back on frame 1.
  rd.clock().advanceBy(1000);
  EXPECT_EQ(spin->currentFrame(), 1);
  EXPECT_EQ(std::count(ran.begin(), ran.end(), "f3"), 8);
  EXPECT_EQ(std::count(ran.begin(), ran.end(), "f1"), 8);
  rd.clock().advanceBy(1000.0 / 24);
  EXPECT_EQ(spin->currentFrame(), 2);
}

TEST_F(Timeline, DeadOwnersActionsAreSkipped) {
  ClipPtr keep = root->child("keep");
  {
    Lifetime gone = makeLifetime();
    keep->setFrameAction(2, gone, "gone", [this] { ran.push_back("gone"); });
  }
  keep->stopAt(2);
  EXPECT_TRUE(ran.empty());
}

TEST(Rotation, ReadsBackInHalfOpenRangeExactlyForMultiplesOf30) {
  const std::pair<double, double> cases[] = {{0, 0},    {180, 180}, {-180, 180}, {210, -150},
                                             {360, 0},  {-90, -90}, {540, 180},  {-210, 150},
                                             {390, 30}, {-720, 0},  {270, -90}};
  for (auto [in, out] : cases) EXPECT_EQ(normaliseRotation(in), out) << in;
  // Twelve +30 steps from 0 come back to exactly 0, passing 180 then -150.
  double r = 0;
  std::vector<double> seen;
  for (int i = 0; i < 12; ++i) seen.push_back(r = normaliseRotation(r + 30));
  EXPECT_EQ(seen[5], 180);
  EXPECT_EQ(seen[6], -150);
  EXPECT_EQ(seen[11], 0);
}

// Quarter turns are exact, whatever the number of whole turns; any other angle is within a few
// ulps of the C library's sine and cosine of it in radians.
TEST(Rotation, TurnsAreExactOnQuarterTurnsAndCloseEverywhereElse) {
  const std::tuple<double, double, double> quarter[] = {
      {0, 0, 1},     {90, 1, 0},  {180, 0, -1}, {270, -1, 0}, {-90, -1, 0},
      {-180, 0, -1}, {360, 0, 1}, {450, 1, 0},  {-630, 1, 0}, {3600 + 270, -1, 0}};
  for (auto [deg, s, c] : quarter) {
    const Turn t = turnOf(deg);
    EXPECT_EQ(t.sin, s) << deg;
    EXPECT_EQ(t.cos, c) << deg;
  }
  for (double deg = -725; deg <= 725; deg += 0.37) {
    // Whole turns taken off first, exactly: in radians they would cost the reference its digits.
    const double r = std::remainder(deg, 360.0) * std::numbers::pi / 180.0;
    const Turn t = turnOf(deg);
    EXPECT_NEAR(t.sin, std::sin(r), 1e-15) << deg;
    EXPECT_NEAR(t.cos, std::cos(r), 1e-15) << deg;
  }
  EXPECT_TRUE(std::isnan(turnOf(INFINITY).sin));
  EXPECT_TRUE(std::isnan(turnOf(NAN).cos));
  // A Clip turned a quarter has a matrix of 0s and 1s: its corners land on whole points.
  const Matrix m = Matrix::placing({.x = 10, .y = 20, .scaleX = 2, .scaleY = 3, .rotation = 90});
  EXPECT_EQ(m.apply({1, 1}).x, 10 - 3);
  EXPECT_EQ(m.apply({1, 1}).y, 20 + 2);
}

// --- input ---------------------------------------------------------------------------------

class Input : public Timeline {
 protected:
  std::vector<std::string> heard;
  void listen(const ClipPtr& c, EventType t, const std::string& name) {
    c->on(t, life, name, [this, name](const Event& e) {
      heard.push_back(name + ":" + e.target->name() + "@" + e.currentTarget->name());
    });
  }
  Point centre(const ClipPtr& c) { return c->stageBounds().centre(); }
};

TEST_F(Input, PressAndClickGoToTheTopmostClipAndBubbleToTheRoot) {
  ClipPtr panel = root->child("panel");
  ClipPtr btn = panel->child("btn");
  listen(btn, EventType::Click, "btn");
  listen(panel, EventType::Click, "panel");
  listen(root, EventType::Click, "root");
  listen(btn, EventType::Press, "press");
  rd.stage().tap(centre(btn));
  EXPECT_EQ(heard, (std::vector<std::string>{"press:btn@btn", "btn:btn@btn", "panel:btn@panel",
                                             "root:btn@root"}));
  heard.clear();
  rd.stage().tap({panel->stageBounds().x + 150, panel->stageBounds().y + 80});  // off the button
  EXPECT_EQ(heard, (std::vector<std::string>{"panel:panel@panel", "root:panel@root"}));
}

TEST(InputRules, DeliveryTable) {
  Lifetime life = makeLifetime();
  struct Case {
    const char* what;
    std::function<void(RuntimeDevice&, Clip& root)> arrange;
    const char* target;  // "" = nothing receives it
  };
  auto btnOf = [](Clip& root) { return root.child("panel")->child("btn"); };
  const Case cases[] = {
      {"plain", [](RuntimeDevice&, Clip&) {}, "btn"},
      {"hidden button: the panel under it",
       [&](RuntimeDevice&, Clip& r) { btnOf(r)->setVisible(false); }, "panel"},
      {"button not enabled: its parent takes it",
       [&](RuntimeDevice&, Clip& r) { btnOf(r)->setMouseEnabled(false); }, "panel"},
      {"panel keeps its children's input",
       [](RuntimeDevice&, Clip& r) { r.child("panel")->setMouseChildren(false); }, "panel"},
      {"hand cursor changes nothing",
       [&](RuntimeDevice&, Clip& r) { btnOf(r)->setHandCursor(true); }, "btn"},
      {"gate off: nothing at all", [](RuntimeDevice& d, Clip&) { d.stage().setGate(false); }, ""},
      {"a covering clip on top swallows it",
       [](RuntimeDevice& d, Clip& r) {
         d.stage().step([&] { r.stopAt(2); });
         ClipPtr late = r.child("late");
         late->setPosition(300, 200);
         r.raiseToTop(*late);
       },
       "inner"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    RuntimeDevice d;
    ClipPtr r = d.start();
    const Point at = btnOf(*r)->stageBounds().centre();
    c.arrange(d, *r);
    Clip* hit = d.stage().hitTest(at);
    EXPECT_EQ(hit ? hit->name() : std::string(), c.target);
    // Nothing may reach a Clip while the gate is off, bubbling included.
    int heard = 0;
    r->on(EventType::Click, life, "any", [&](const Event&) { ++heard; });
    d.stage().tap(at);
    EXPECT_EQ(heard, std::string(c.target).empty() ? 0 : 1);
  }
}

// Hit tests keep each Clip's stage matrix between calls. Every case first asks every Clip for
// its matrix and hit test (so all of them are kept), then changes the tree, and then the Clip
// must be where the change put it: its origin, its bounds and the hit test, against figures
// worked out by hand. A kept matrix that went stale puts it where it was.
TEST(InputRules, HitTestsFollowEveryMoveOfAClipOrOfOneAboveIt) {
  // The runtime library with "slide" on the root at (50,300): 3 frames, stopped, whose "knob"
  // (a Box) the timeline moves from (0,0) on frame 1 to (100,0) on frame 3.
  Library art = runtimeLibrary();
  Symbol slide = symbol("Slide", 3);
  slide.autoplay = false;
  slide.children.push_back(span("knob", "Box", 1, 3));
  slide.children.back().keys.push_back(Key{3, Transform{100, 0, 1, 1, 0}});
  art.symbols["Slide"] = slide;
  art.symbols["Root"].children.push_back(span("slide", "Slide", 1, 4, 50, 300));

  struct Case {
    const char* what;
    std::function<void(RuntimeDevice&, Clip& root)> before;  // ahead of the matrices kept
    std::function<void(RuntimeDevice&, Clip& root)> change;
    const char* target;
    Point origin;               // where the target's (0,0) is now, on the stage
    Rect box;                   // its 40x40 box, moved, on the stage
    std::vector<Point> misses;  // where it was
  };
  auto none = [](RuntimeDevice&, Clip&) {};
  auto at = [](Clip& r, const char* path) { return r.stage()->resolve(path); };
  // The button: panel at (300,200), button at (20,20) in it, so at (320,220) to begin with.
  const Case cases[] = {
      {"the parent moves",
       none,
       [&](RuntimeDevice&, Clip& r) { at(r, "panel")->setPosition(400, 250); },
       "panel/btn",
       {420, 270},
       {420, 270, 40, 40},
       {{340, 240}}},
      {"the root moves",
       none,
       [](RuntimeDevice&, Clip& r) { r.setPosition(-100, 50); },
       "panel/btn",
       {220, 270},
       {220, 270, 40, 40},
       {{340, 240}}},
      {"the root scales",
       none,
       [](RuntimeDevice&, Clip& r) { r.setScaleX(0.5); },
       "panel/btn",
       {160, 220},
       {160, 220, 20, 40},
       {{340, 240}}},
      // Turned by 90 degrees, (x, y) in the panel lands at (300 - y, 200 + x).
      {"the parent turns",
       none,
       [&](RuntimeDevice&, Clip& r) { at(r, "panel")->setRotation(90); },
       "panel/btn",
       {280, 220},
       {240, 220, 40, 40},
       {{340, 240}}},
      {"the Clip itself moves",
       none,
       [&](RuntimeDevice&, Clip& r) { at(r, "panel/btn")->setX(60); },
       "panel/btn",
       {360, 220},
       {360, 220, 40, 40},
       {{330, 240}}},
      {"the parent moves, the Clip is asked, then the root moves",
       none,
       [&](RuntimeDevice& d, Clip& r) {
         at(r, "panel")->setX(400);
         EXPECT_EQ(d.stage().hitTest({440, 240}), at(r, "panel/btn").get());
         r.setX(50);
       },
       "panel/btn",
       {470, 220},
       {470, 220, 40, 40},
       {{440, 240}}},
      {"a Clip two below a scaled one",
       [](RuntimeDevice& d, Clip& r) { d.stage().step([&] { r.stopAt(2); }); },
       [&](RuntimeDevice&, Clip& r) { at(r, "late")->setScaleY(2); },
       "late/inner",
       {205, 20},
       {205, 20, 40, 80},
       {{225, 17}}},
      {"the parent's frame moves it by the timeline",
       none,
       [&](RuntimeDevice& d, Clip& r) { d.stage().step([&] { at(r, "slide")->stopAt(3); }); },
       "slide/knob",
       {150, 300},
       {150, 300, 40, 40},
       {{70, 320}}},
      {"a new instance under a moved root",
       [](RuntimeDevice& d, Clip& r) { d.stage().step([&] { r.stopAt(2); }); },
       [](RuntimeDevice& d, Clip& r) {
         r.setPosition(7, 9);
         d.stage().step([&] { r.stopAt(3); });
       },
       "comeback",
       {107, 19},
       {107, 19, 40, 40},
       {{102, 12}}},
      // The panel becomes the stage's root: the moved root it was in no longer counts.
      {"the parent leaves its parent",
       [](RuntimeDevice&, Clip& r) { r.setPosition(7, 9); },
       [&](RuntimeDevice& d, Clip& r) {
         ClipPtr panel = at(r, "panel");
         d.stage().step([&] { d.stage().setRoot(panel); });
       },
       "btn",
       {320, 220},
       {320, 220, 40, 40},
       {{362, 265}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    RuntimeDevice d("hit", art);
    ClipPtr r = d.start();
    c.before(d, *r);
    // Every Clip keeps its matrix and the hit test's inverse.
    std::vector<ClipPtr> walk{r};
    while (!walk.empty()) {
      ClipPtr k = walk.back();
      walk.pop_back();
      k->hitsOwnContent({0, 0});
      for (const ClipPtr& ch : k->children()) walk.push_back(ch);
    }
    for (Point p : c.misses) d.stage().hitTest(p);
    c.change(d, *r);
    ClipPtr target = d.stage().resolve(c.target);
    ASSERT_TRUE(target);
    const Point o = target->globalMatrix().apply({0, 0});
    EXPECT_NEAR(o.x, c.origin.x, 1e-9);
    EXPECT_NEAR(o.y, c.origin.y, 1e-9);
    const Rect b = target->stageBounds();
    for (auto [got, want] :
         {std::pair{b.x, c.box.x}, {b.y, c.box.y}, {b.w, c.box.w}, {b.h, c.box.h}})
      EXPECT_NEAR(got, want, 1e-9);
    // One pixel inside two opposite corners of the box, and where it was.
    const Point corners[] = {{c.box.x + 1, c.box.y + 1},
                             {c.box.x + c.box.w - 1, c.box.y + c.box.h - 1}};
    for (Point p : corners) EXPECT_EQ(d.stage().hitTest(p), target.get()) << p.x << "," << p.y;
    for (Point p : c.misses) EXPECT_NE(d.stage().hitTest(p), target.get()) << p.x << "," << p.y;
  }
}

TEST_F(Input, WiringIsASetOperation) {
  ClipPtr btn = root->child("panel")->child("btn");
  int calls = 0;
  for (int i = 0; i < 3; ++i) btn->on(EventType::Click, life, "H", [&](const Event&) { ++calls; });
  rd.stage().tap(centre(btn));
  EXPECT_EQ(calls, 1);
  btn->off(EventType::Click, life, "H");
  rd.stage().tap(centre(btn));
  EXPECT_EQ(calls, 1);
}

TEST_F(Input, ClickNeedsDownAndUpOnTheSameClip) {
  ClipPtr btn = root->child("panel")->child("btn");
  ClipPtr keep = root->child("keep");
  listen(btn, EventType::Click, "btn");
  listen(keep, EventType::Click, "keep");
  rd.stage().press(centre(btn));
  rd.stage().release(centre(keep));
  EXPECT_TRUE(heard.empty());
}

TEST_F(Input, HandlerMayUnwireALaterHandlerOfTheSameStop) {
  ClipPtr btn = root->child("panel")->child("btn");
  int second = 0;
  btn->on(EventType::Click, life, "first",
          [&](const Event&) { btn->off(EventType::Click, life, "second"); });
  btn->on(EventType::Click, life, "second", [&](const Event&) { ++second; });
  rd.stage().tap(centre(btn));
  EXPECT_EQ(second, 0);
}

TEST_F(Input, PathsResolveFromTheMainTimeline) {
  EXPECT_EQ(rd.stage().resolve("/"), root);
  EXPECT_EQ(rd.stage().resolve("panel/btn"), root->child("panel")->child("btn"));
  EXPECT_EQ(rd.stage().resolve("/panel/btn")->path(), "panel/btn");
  EXPECT_FALSE(rd.stage().resolve("panel/nope"));
}

// A Clip with many children finds them by name as a scan would: the first in display order of
// a repeated name, through reordering and children that the timeline brings and takes away.
TEST(ChildLookup, ManyChildrenByNameAsAScanFindsThem) {
  Library lib = runtimeLibrary();
  Symbol many = symbol("Many", 2);
  for (int i = 0; i < 20; ++i)
    many.children.push_back(span("c" + std::to_string(i), "Box", 1, i % 2 == 0 ? 2 : 1));
  many.children.push_back(span("dup", "Box", 1, 2, 1, 0));
  many.children.push_back(span("dup", "Box", 1, 2, 2, 0));
  many.children.push_back(span("late", "Box", 2, 2));
  lib.symbols["Many"] = many;
  RuntimeDevice rd("lookup", lib);
  ClipPtr root = rd.stage().instantiate("Many", "root");
  rd.stage().step([&] { rd.stage().setRoot(root); });
  ASSERT_EQ(root->children().size(), 22u);
  const auto scan = [&](std::string_view name) {
    for (const auto& c : root->children())
      if (c->name() == name) return c;
    return ClipPtr();
  };
  const auto agree = [&](const char* when) {
    for (const char* n : {"c0", "c1", "c7", "c18", "c19", "dup", "late", "nope", ""})
      EXPECT_EQ(root->child(n), scan(n)) << n << " " << when;
  };
  agree("at the start");
  EXPECT_EQ(root->child("dup")->x(), 1);
  root->raiseToTop(*root->child("dup"));
  root->raiseToTop(*root->child("c0"));
  agree("after a reorder");
  EXPECT_EQ(root->child("dup")->x(), 2);
  rd.stage().step([&] { root->stopAt(2); });
  agree("on frame 2");
  EXPECT_TRUE(root->child("late"));
  EXPECT_FALSE(root->child("c1"));
  rd.stage().step([&] { root->stopAt(1); });
  agree("back on frame 1");
  EXPECT_FALSE(root->child("late"));
}

}  // namespace
}  // namespace gv::test
