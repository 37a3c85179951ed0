// The next-step hint played as a player would, through the real shell and the scenario runner:
// from a new game, press the hint button, tap what it marks (the item's cell through the panel,
// then where it goes; or the Clip to tap), settle, again, until the level's final page. A press
// that marks nothing, a mark that cannot be tapped, or a screen and mark seen before (the hint
// going round in a circle) fails with the step and what was on screen.
#include <gtest/gtest.h>

#include <deque>
#include <sstream>
#include <string>

#include "engine/level_engine.hpp"
#include "levels/puzzle_level.hpp"
#include "platform/art_load.hpp"
#include "solver/hint_finder.hpp"
#include "solver/search.hpp"
#include "tests/game_art.hpp"
#include "tests/played.hpp"

namespace gv {
namespace {

// From the loader to the level's first room, as the shipped walkthroughs go (levels 2 and 3
// open through the video offer).
std::string prelude(int level) {
  std::string s = "start\nwait 2200\ntap play_btn\ntap next_btns\n";
  const std::string l = "L" + std::to_string(level);
  if (level > 1) s += "tap " + l + "\nwait 100\ntap level_ad/levelYes\nwait 300\n";
  s += "tap " + l + "\ntap @level/play_btn\nsettle\n";
  return s;
}

// What is on screen, short, for a failure.
std::string screen(const LevelEngine& lv) {
  std::ostringstream o;
  const LevelState& s = lv.state();
  o << "page " << lv.levelClip()->currentLabel() << ", room " << s.CFRAME << ", close-up "
    << s.GME_TOPCOUNT;
  if (lv.DOWN_CLIP) o << ", sub-view " << lv.DOWN_CLIP->path();
  if (ClipPtr w = lv.levelClip()->child("InWind"); w && w->currentLabel() != "empty")
    o << ", window " << w->currentLabel();
  o << ", selected " << (lv.selected() ? std::to_string(*lv.selected()) : "none") << ", items";
  for (int n : s.GAME_Arr) o << " " << n;
  o << ", answer \"" << lv.answerShown() << "\"";
  return o.str();
}

// What the level holds, without where the player stands: a step the hint marks leads on to more
// of it within a bounded number of presses, since each way it plans ends in progress.
std::string heldKey(const LevelEngine& lv) {
  Json rec = lv.recordJson();
  for (const char* k : {"Score", "TIMECNT", "GME_TOPCOUNT", "GME_ID", "CFRAME"}) rec.erase(k);
  return rec.dump();
}

// The shell with the next-step hint on.
struct Played : test::Played {
  explicit Played(const std::string& name) : test::Played(name, true) {}
};

class HintPlay : public ::testing::TestWithParam<int> {};

TEST_P(HintPlay, TheMarkedStepTakenAgainAndAgainFromANewGameReachesTheFinalPage) {
  const int level = GetParam();
  Played play("hint_play_" + std::to_string(level));
  auto run = [&](const std::string& lines) { return play.run(lines); };
  auto live = [&] { return play.live(); };
  ASSERT_EQ(run(prelude(level)), "");
  std::string held = heldKey(*live());
  int sinceProgress = 0;
  // The longest way between two gains: across the rooms, into a close-up and its sub-view, and
  // a puzzle's pieces one by one (a dial lock of several dials, a tile swap). A hint that goes
  // round in a circle never gains anything.
  constexpr int kPressesPerGain = 120;
  std::deque<std::string> marks;  // the last steps' marks, for a failure
  auto lastMarks = [&] {
    std::string out = "\nthe last marks:";
    for (const auto& m : marks) out += "\n  " + m;
    return out;
  };
  int step = 0;
  constexpr int kMaxSteps = 2000;
  for (; step < kMaxSteps; ++step) {
    LevelEngine* lv = live();
    ASSERT_NE(lv, nullptr) << "step " << step;
    if (lv->levelClip()->currentLabel() == "FinalPage") break;
    if (const std::string now = heldKey(*lv); now != held) {
      held = now;
      sinceProgress = 0;
    }
    ASSERT_LT(sinceProgress++, kPressesPerGain)
        << "step " << step << ": the hint goes round, " << kPressesPerGain
        << " presses without a gain; " << screen(*lv) << lastMarks();
    ASSERT_EQ(run("tap @level/HINT_BTN"), "") << "step " << step;
    const std::string first = lv->hintShown();
    const std::string then = lv->hintShown(true);
    ASSERT_FALSE(first.empty()) << "step " << step << ": the hint marks nothing; " << screen(*lv)
                                << lastMarks();
    marks.push_back(std::to_string(step) + ": " + first + (then.empty() ? "" : " then " + then));
    if (marks.size() > 12) marks.pop_front();
    // An item's cell is chosen through the panel, scrolled as a player would.
    const std::string panel = lv->levelClip()->path() + "/PAN_MC/CONT_MC/md";
    std::string lines =
        first.rfind(panel, 0) == 0 && first.find('/', panel.size()) == std::string::npos
            ? "select " + first.substr(panel.size()) + "\nsettle\n"
            : "tap " + first + "\nsettle\n";
    if (!then.empty()) lines += "tap " + then + "\nsettle\n";
    ASSERT_EQ(run(lines), "") << "step " << step << "; " << screen(*lv) << lastMarks();
  }
  ASSERT_NE(live(), nullptr);
  EXPECT_EQ(live()->levelClip()->currentLabel(), "FinalPage")
      << step << " steps; " << screen(*live()) << lastMarks();
}

INSTANTIATE_TEST_SUITE_P(Levels, HintPlay, ::testing::Values(1, 2, 3),
                         [](const auto& p) { return "level" + std::to_string(p.param); });

// A finder that searches a piece an ask (as the web build's does between frames) answers
// "later": the press is answered at once, the engine asks again on its clock, and the mark that
// comes is the one a search run at once gives. A press in the level meanwhile drops the question.
TEST(HintLater, APressIsAnsweredAtOnceAndTheMarkComesOnTheClockUnlessThePlayerMovesOn) {
  Played play("hint_later");
  ASSERT_EQ(play.run(prelude(1)), "");
  LevelEngine* lv = play.live();
  ASSERT_NE(lv, nullptr);
  auto* puzzles = dynamic_cast<PuzzleLevel*>(lv);
  ASSERT_NE(puzzles, nullptr);
  auto install = [&](HintFinder f) {
    lv->setNextStepFinder(
        [f = std::move(f), puzzles](const LevelEngine&) mutable { return f(*puzzles); });
  };
  int pieces = 0;
  auto piecewise = [&] {
    // One piece an ask: yes before the first, no before the second.
    return solver::hintFinder(gameArt(), solver::kHintStates, [&, n = 0]() mutable {
      if (n++ % 2 != 0) return false;
      ++pieces;
      return true;
    });
  };
  install(piecewise());
  ASSERT_EQ(play.run("tap @level/HINT_BTN"), "");
  EXPECT_EQ(lv->answerShown(), "Looking for the next step...");
  EXPECT_EQ(lv->hintShown(), "");
  ASSERT_EQ(play.run("settle"), "");
  const std::string later = lv->hintShown();
  EXPECT_NE(later, "");
  EXPECT_GT(pieces, 2) << "the search took more than one ask";
  // The same step from a search run at once, on the same state.
  install(solver::hintFinder(gameArt()));
  ASSERT_EQ(play.run("tap @level/HINT_BTN"), "");
  EXPECT_EQ(lv->hintShown(), later);

  // The player moves on while a search runs: no mark comes, and the line goes.
  ASSERT_EQ(play.run("tap @level/RightBtn\nsettle"), "");
  install(piecewise());
  ASSERT_EQ(play.run("tap @level/HINT_BTN"), "");
  EXPECT_EQ(lv->answerShown(), "Looking for the next step...");
  ASSERT_EQ(play.run("tap @level/LeftBtn\nsettle"), "");
  EXPECT_EQ(lv->hintShown(), "");
  EXPECT_NE(lv->answerShown(), "Looking for the next step...");
}

}  // namespace
}  // namespace gv
