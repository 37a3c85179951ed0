// The answer line's place: in every view the shipped walkthroughs pass through (each room, each
// close-up and sub-view, the inspection window), the band that answers a move covers no text
// (captions, titles, the room's name) and nothing a tap can reach (the arrows, spots, pickups,
// targets).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "apps/headless/runner.hpp"
#include "apps/headless/scenario.hpp"
#include "apps/headless/session.hpp"
#include "apps/headless/shell_app.hpp"
#include "engine/level_engine.hpp"
#include "platform/art_load.hpp"
#include "tests/game_art.hpp"

namespace gv {
namespace {

bool overlaps(const Rect& a, const Rect& b) {
  return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

// What the answer must leave in sight, below the level Clip: every text shown (captions, titles,
// the room's name, the HUD's labels) and everything that takes taps (the arrows, spots,
// pickups, targets, the HUD's buttons), by path. A Clip that takes taps over most of the screen
// (a close-up's whole content) stands for the parts inside it, which are listed themselves.
void keepClear(const Clip& c, const Clip& answer, std::vector<std::pair<std::string, Rect>>& out) {
  if (!c.visible() || &c == &answer) return;
  const Matrix m = c.globalMatrix();
  for (const TextField& t : c.symbol().texts) {
    if (c.currentFrame() < t.from || c.currentFrame() > t.to) continue;
    if (c.text ? c.text->empty() : t.text.empty()) continue;
    const Point a = m.apply({t.x, t.y}), b = m.apply({t.x + t.w, t.y + t.h});
    out.emplace_back(
        c.path() + " text \"" + (c.text ? *c.text : t.text) + "\"",
        Rect{std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)});
  }
  if (c.parent() && c.hasAnyListener()) {
    const Rect r = c.stageBounds();
    if (!r.empty() && r.w * r.h < 800.0 * 480.0 / 4) out.emplace_back(c.path(), r);
  }
  for (const ClipPtr& k : c.children()) keepClear(*k, answer, out);
}

class AnswerPlace : public ::testing::TestWithParam<int> {};

TEST_P(AnswerPlace, CoversNoTextAndNothingATapReachesInAnyViewOfTheWalkthrough) {
  const int level = GetParam();
  const std::string file =
      GV_SOURCE_DIR "/scenarios/walkthrough-level" + std::to_string(level) + ".scn";
  std::ifstream in(file);
  ASSERT_TRUE(in) << file;
  std::stringstream text;
  text << in.rdbuf();
  harness::Parsed p = harness::parseScript(text.str(), file);
  ASSERT_TRUE(p.errors.empty()) << p.errors.front().message;

  harness::RunOptions opts;
  opts.makeApp = harness::shellApp();
  const std::string store = ::testing::TempDir() + "/answer_place_" + std::to_string(level);
  std::filesystem::remove_all(store);
  std::filesystem::create_directories(store);
  harness::Session s(gameArt(), store, opts);
  std::set<std::string> views, covered;
  for (const auto& c : p.script.commands) {
    ASSERT_EQ(s.run(c), "") << file << ":" << c.line;
    auto* lv = s.app() ? dynamic_cast<LevelEngine*>(s.app()->liveLevel()) : nullptr;
    if (!lv || !lv->levelClip()) continue;
    const std::string page = lv->levelClip()->currentLabel();
    if (page == "StartPage" || page == "FinalPage") continue;
    std::string view = "room " + std::to_string(lv->state().CFRAME) + ", close-up " +
                       std::to_string(lv->state().GME_TOPCOUNT);
    if (lv->DOWN_CLIP) view += ", sub-view " + lv->DOWN_CLIP->name();
    if (ClipPtr w = lv->levelClip()->child("InWind"); w && w->currentLabel() != "empty")
      view += ", window " + w->currentLabel();
    views.insert(view);
    ClipPtr answer = lv->levelClip()->child("answer");
    ASSERT_NE(answer, nullptr);
    const bool shown = answer->visible();
    answer->setVisible(true);
    const Rect band = answer->stageBounds();
    answer->setVisible(shown);
    std::vector<std::pair<std::string, Rect>> clear;
    keepClear(*lv->levelClip(), *answer, clear);
    for (const auto& [what, r] : clear)
      if (overlaps(band, r)) covered.insert(view + ": " + what);
  }
  EXPECT_GT(views.size(), 10U);
  std::string list;
  for (const auto& v : covered) list += "\n  " + v;
  EXPECT_TRUE(covered.empty()) << "the answer covers, in " << views.size() << " views:" << list;
}

INSTANTIATE_TEST_SUITE_P(Levels, AnswerPlace, ::testing::Values(1, 2, 3),
                         [](const auto& p) { return "level" + std::to_string(p.param); });

}  // namespace
}  // namespace gv
