// The player-first settings that need a level played to its end: each with the setting on and
// off, from the shipped walkthroughs (the settings that act earlier have their scenario files in
// tests/scenarios/settings/).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "apps/headless/runner.hpp"
#include "apps/headless/scenario.hpp"
#include "apps/headless/session.hpp"
#include "apps/headless/shell_app.hpp"
#include "engine/level_engine.hpp"
#include "levels/puzzle_tables.hpp"
#include "tests/game_art.hpp"
#include "tests/played.hpp"

namespace gv::test {
namespace {

std::string walkthrough(int level) {
  std::ifstream in(GV_SOURCE_DIR "/scenarios/walkthrough-level" + std::to_string(level) + ".scn");
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The shipped art in a store of its own (tests/played.hpp), with the settings given as key, value.
Settings settingsOf(std::initializer_list<std::pair<const char*, const char*>> set) {
  Settings settings;
  for (const auto& [k, v] : set) EXPECT_FALSE(settings.set(k, v)) << k;
  return settings;
}

// Next Level after level 1: with keep_progress the next level's start page, its button open for
// good (also after a new start); without it the level select with level 2 still locked.
TEST(PlayerSettings, NextLevelOpensTheNextLevelWithKeepProgress) {
  for (const bool on : {false, true}) {
    SCOPED_TRACE(on ? "keep_progress on" : "keep_progress off");
    Played g(on ? "next-on" : "next-off", settingsOf({{"keep_progress", on ? "true" : "false"}}));
    ASSERT_EQ(g.run(walkthrough(1)), "");
    ASSERT_EQ(g.run("expect frame @level FinalPage\ntap @level/NextLevel\n"), "");
    if (on) {
      EXPECT_EQ(g.run("expect frame / a5\nexpect field LEVEL_NUM 2\nexpect field Obj2 Level2\n"
                      "expect frame @level StartPage\n"),
                "");
      EXPECT_EQ(g.run("restart\nwait 2200\ntap play_btn\ntap next_btns\nexpect frame L2 open\n"
                      "expect frame L3 locked\n"),
                "");
    } else {
      EXPECT_EQ(g.run("expect frame / a4\nexpect frame L2 locked\n"), "");
    }
  }
}

int shown(const Played& g) {
  const auto& lines = g.s.device().log.lines;
  return static_cast<int>(std::count(lines.begin(), lines.end(), "interstitial_showHandler"));
}

// The level-end interstitial: as the door opens by default (the loader's and this one), at the
// next level's start or nowhere with level_end_interstitial; the final page comes either way.
TEST(PlayerSettings, LevelEndInterstitialAtTheDoorAtTheNextStartOrNowhere) {
  struct Case {
    const char* where;
    int atFinalPage, atNextStart;
  };
  for (const Case c : {Case{"door", 2, 2}, Case{"next_level", 1, 2}, Case{"none", 1, 1}}) {
    SCOPED_TRACE(c.where);
    Played g(std::string("inter-") + c.where, settingsOf({{"level_end_interstitial", c.where}}));
    ASSERT_EQ(g.run(walkthrough(1)), "");
    EXPECT_EQ(g.run("expect frame @level FinalPage\n"), "");
    EXPECT_EQ(shown(g), c.atFinalPage);
    ASSERT_EQ(g.run("tap @level/NextLevel\ntap L1\nexpect frame @level StartPage\nwait 2000\n"),
              "");
    EXPECT_EQ(shown(g), c.atNextStart);
  }
}

// With unfound_clue name every puzzle that waits for a clue can name where that clue is: the
// line never falls back to the plain one for want of a name.
TEST(PlayerSettings, EveryClueAPuzzleWaitsForHasAName) {
  int named = 0;
  for (int level = 1; level <= 3; ++level) {
    SCOPED_TRACE("level " + std::to_string(level));
    Played g("clue-names-" + std::to_string(level), settingsOf({{"unfound_clue", "name"}}));
    const std::string n = std::to_string(level);
    ASSERT_EQ(
        g.run("start\nwait 2200\ntap play_btn\ntap next_btns\n" +
              std::string(level > 1 ? "tap L" + n + "\nwait 100\ntap level_ad/levelYes\nwait 300\n"
                                    : "") +
              "tap L" + n + "\nexpect frame @level StartPage\n"),
        "");
    auto* live = dynamic_cast<LevelEngine*>(g.s.app()->liveLevel());
    ASSERT_NE(live, nullptr);
    std::vector<int> flags;
    for (const auto& t : tileSwapInstances())
      if (t.level == level && t.precondition) flags.push_back(t.precondition);
    for (const auto& d : dialLockInstances())
      if (d.level == level)
        flags.insert(flags.end(), d.preconditions.begin(), d.preconditions.end());
    for (const int f : flags) {
      const std::string where = live->clueName(f);
      EXPECT_TRUE(where.starts_with("the ") && where.size() > 4) << "flag " << f << ": " << where;
      named += where.empty() ? 0 : 1;
    }
  }
  EXPECT_GE(named, 15);  // every level has a few
}

}  // namespace
}  // namespace gv::test
