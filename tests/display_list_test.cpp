// A frame's drawing list and the part of the screen it redraws over the last frame. Outside that
// part every item that touches a pixel must be the same in both frames and in the same order, or
// the canvas keeps a stale picture there; checked at every frame from the loader into a room,
// after every line of the three walkthroughs, and for a glow whose blur reaches past what it
// lights.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "platform/display_list.hpp"
#include "tests/played.hpp"
#include "tests/runtime_fixture.hpp"

namespace gv {
namespace {

constexpr double kScale = 2;  // device pixels per stage unit
constexpr double kWide = 800 * kScale, kHigh = 480 * kScale;

DisplayList::TextIds idsIn(std::map<const TextField*, int>& ids) {
  return [&ids](const TextField& t) {
    return ids.emplace(&t, static_cast<int>(ids.size())).first->second;
  };
}

bool contains(const DeviceBox& b, Point p) {
  return !b.empty() && p.x >= b.x0 && p.x < b.x1 && p.y >= b.y0 && p.y < b.y1;
}

// The items that can touch the pixel at p, in display order.
std::vector<const DisplayList::Item*> stackAt(const DisplayList& l, Point p) {
  std::vector<const DisplayList::Item*> out;
  for (const DisplayList::Item& i : l.items())
    if (contains(i.box, p)) out.push_back(&i);
  return out;
}

bool sameItem(const DisplayList& a, const DisplayList::Item& i, const DisplayList& b,
              const DisplayList::Item& j) {
  const auto& x = a.ops();
  const auto& y = b.ops();
  return i.op1 - i.op0 == j.op1 - j.op0 &&
         std::equal(x.begin() + static_cast<std::ptrdiff_t>(i.op0),
                    x.begin() + static_cast<std::ptrdiff_t>(i.op1),
                    y.begin() + static_cast<std::ptrdiff_t>(j.op0)) &&
         a.texts(i) == b.texts(j);
}

// Where a fault would show: a grid over the screen and the middle of every item of both frames.
std::string staleOutside(const DisplayList& now, const DisplayList& was, const DeviceBox& part) {
  std::vector<Point> at;
  for (double y = 5; y < kHigh; y += 40)
    for (double x = 5; x < kWide; x += 40) at.push_back({x, y});
  for (const DisplayList* l : {&now, &was})
    for (const DisplayList::Item& i : l->items())
      if (!i.box.empty()) at.push_back({(i.box.x0 + i.box.x1) / 2, (i.box.y0 + i.box.y1) / 2});
  for (const Point p : at) {
    if (contains(part, p)) continue;
    const auto a = stackAt(now, p);
    const auto b = stackAt(was, p);
    bool same = a.size() == b.size();
    for (std::size_t k = 0; same && k < a.size(); ++k) same = sameItem(now, *a[k], was, *b[k]);
    if (!same) return "(" + std::to_string(p.x) + ", " + std::to_string(p.y) + ")";
  }
  return "";
}

TEST(DisplayList, WhatAFrameRedrawsHoldsEveryChangeFromTheLoaderIntoARoom) {
  test::Played play("display_list");
  ASSERT_EQ(play.run("start\n"), "");
  std::map<const TextField*, int> ids;
  DisplayList was, now;
  was.build(*play.s.device().stage.root(), kScale, kScale, idsIn(ids));
  int changed = 0, small = 0;
  // A frame at 24 a second through the loader and its play page, the pages to level 1, and two
  // seconds in its first room, where the countdown and the score tick.
  std::vector<std::string> lines(60, "wait 42");
  for (const char* l : {"tap play_btn", "tap next_btns", "tap L1", "tap @level/play_btn"}) {
    lines.push_back(l);
    lines.insert(lines.end(), 12, "wait 42");
  }
  lines.insert(lines.end(), 48, "wait 42");
  for (const std::string& line : lines) {
    ASSERT_EQ(play.run(line + "\n"), "");
    now.build(*play.s.device().stage.root(), kScale, kScale, idsIn(ids));
    const DeviceBox part = now.changedFrom(was);
    EXPECT_EQ(part.empty(), now == was) << line;
    if (!part.empty()) {
      ++changed;
      if (part.area() < 0.05 * kWide * kHigh) ++small;
    }
    if (!(now == was)) {
      EXPECT_EQ(staleOutside(now, was, part), "") << "after " << line << " at frame " << changed;
    }
    std::swap(now, was);
  }
  EXPECT_GT(changed, 20);
  // The room's ticks change a count's text, not the screen.
  EXPECT_GT(small, 2);
}

// Through each level's shipped walkthrough, a list after each of its lines: close-ups, the
// inventory and its selection, the inspection window, every kind of puzzle and their glows.
class DisplayListWalk : public ::testing::TestWithParam<int> {};

TEST_P(DisplayListWalk, WhatAFrameRedrawsHoldsEveryChangeThroughTheWalkthrough) {
  const std::string level = std::to_string(GetParam());
  std::ifstream in(GV_SOURCE_DIR "/scenarios/walkthrough-level" + level + ".scn");
  ASSERT_TRUE(in) << "walkthrough " << level;
  test::Played play("display_walk_" + level);
  std::map<const TextField*, int> ids;
  DisplayList was, now;
  int changed = 0;
  for (std::string line; std::getline(in, line);) {
    ASSERT_EQ(play.run(line + "\n"), "");
    const ClipPtr root = play.s.device().stage.root();
    if (!root) continue;
    now.build(*root, kScale, kScale, idsIn(ids));
    if (!(now == was)) {
      ++changed;
      EXPECT_EQ(staleOutside(now, was, now.changedFrom(was)), "") << "after " << line;
    }
    std::swap(now, was);
  }
  EXPECT_GT(changed, 50);
}

INSTANTIATE_TEST_SUITE_P(Levels, DisplayListWalk, ::testing::Values(1, 2, 3),
                         [](const auto& p) { return "level" + std::to_string(p.param); });

TEST(DisplayList, AGlowingBranchIsOneItemAsWideAsItsBlurAndGoesWithItsHiding) {
  test::RuntimeDevice rt("display_glow");
  const ClipPtr root = rt.start();
  GlowFilter glow;
  glow.blurX = glow.blurY = 20;
  root->child("keep")->filters() = {glow};  // a 40 x 40 box at (10, 10)
  std::map<const TextField*, int> ids;
  DisplayList shown;
  shown.build(*root, 1, 1, idsIn(ids));
  const DeviceBox lit = shown.items().front().box;
  // Three deviations of the canvas blur (half of 20) past the box, on every side.
  EXPECT_LE(lit.x0, 10 - 30);
  EXPECT_LE(lit.y0, 10 - 30);
  EXPECT_GE(lit.x1, 50 + 30);
  EXPECT_GE(lit.y1, 50 + 30);
  root->child("keep")->setVisible(false);
  DisplayList hidden;
  hidden.build(*root, 1, 1, idsIn(ids));
  ASSERT_EQ(hidden.items().size() + 1, shown.items().size());
  const DeviceBox part = hidden.changedFrom(shown);
  EXPECT_EQ(part.x0, lit.x0);
  EXPECT_EQ(part.y1, lit.y1);
  // The others stand: the part is the glow's alone.
  EXPECT_LT(part.area(), 2 * lit.area());
}

}  // namespace
}  // namespace gv
