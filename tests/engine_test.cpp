// The level engine on its fixture level, under the real shell: lifecycle and counters, the save
// record, rooms and spots, inventory, item use, the window, HUD and connectivity, the door.
// Most suites run once per level's settings (1, 2, 3), since the engine is one for all three.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "engine_rig.hpp"

namespace gv::test {
namespace {

// Reads the store's file straight from disk, past the engine, so tests see what was really
// written. An absent file and an empty one both come back as an empty object, which is why a size
// of 0 serves below as "no record"; text that fails to parse comes back as a default Json instead.
Json readRecordFile(EngineRig& rig, const std::string& name) {
  std::ifstream in(rig.dev().store.fileOf(name));
  std::stringstream ss;
  ss << in.rdbuf();
  if (ss.str().empty()) return Json::object();
  return parseJsonText(ss.str()).value_or(Json());
}

// Keeps the order in which members() yields the keys, so comparing the result with saveKeys checks
// the order as well as the names.
std::vector<std::string> keysOf(const Json& j) {
  std::vector<std::string> k;
  for (const auto& [key, value] : j.members()) k.push_back(key);
  return k;
}

// Steps of the fixture's chain, each from the room it names.
void takeItem1(EngineRig& r) {
  // Must start in room 1 with no spot open. The final Down closes the spot again, which lets the
  // next step open another one.
  r.open(1);
  r.take(r.content(1) + "/obj1_0");
  r.down();
}
// Needs item 1 in the inventory. The cell is pressed first because that selects the item which the
// tap on hitMc then uses. Item 3 is taken before item 2, and the other instance of item 2 stays
// behind; the restore test relies on both facts.
void useItem1OnM2(EngineRig& r) {  // gives items 3 and 2 (first instance)
  r.open(2);
  r.cellTap(1);
  r.tapLv(r.content(2) + "/hitMc");
  r.settle();
  r.take(r.content(2) + "/obj3_0");
  r.take(r.content(2) + "/obj2_1");
  r.down();
}

class EngineLevels : public ::testing::TestWithParam<int> {};
// The parameter reaches fixtureLevel through the rig's constructor, and the generator turns it
// into a readable suffix such as like_level2.
INSTANTIATE_TEST_SUITE_P(Settings, EngineLevels, ::testing::Values(1, 2, 3),
                         [](const auto& i) { return "like_level" + std::to_string(i.param); });

// --- lifecycle and counters ------------------------------------------------------------------

TEST_P(EngineLevels, StartPageThenPlayShowsRoomOne) {
  EngineRig r(GetParam());
  EXPECT_EQ(r.at(EngineRig::kLevel)->currentLabel(), "StartPage");
  // Frame 2 of loadbtn stands for nothing to continue and frame 1 for a record on offer; the save
  // tests below read the button the same way.
  EXPECT_EQ(r.lv("loadbtn")->currentFrame(), 2);  // no record yet
  r.play();
  EXPECT_EQ(r.at(EngineRig::kLevel)->currentLabel(), "a1");
  EXPECT_TRUE(r.shell().GAME_STARTED);
  EXPECT_EQ(r.level().state().CFRAME, 1);
  // Room 1 shows only the Right arrow.
  EXPECT_FALSE(r.lv("LeftBtn")->visible());
  EXPECT_TRUE(r.lv("RightBtn")->visible());
  EXPECT_FALSE(r.lv("UpBtn")->visible());
  EXPECT_FALSE(r.lv("DownBtn")->visible());
  EXPECT_EQ(r.dev().sound.music, "bgSound");
}

TEST_P(EngineLevels, CountingTicksRunDownAndWrap) {
  EngineRig r(GetParam());
  r.play();
  // Texts keep their art until the first counting tick.
  EXPECT_FALSE(r.lv("TimeTxt")->text.has_value());
  struct Case {
    int ticks, countdown, score;
  };
  int done = 0;
  // Each tick takes 1 from the countdown and adds 7 to the score, so 479 ticks give 480 - 479 = 1
  // and 479 * 7 = 3353. The next tick shows 480 again instead of 0, while the score runs on to
  // 3360 without a reset.
  for (const Case c : {Case{1, 479, 7}, Case{2, 478, 14}, Case{479, 1, 3353}, Case{480, 480, 3360},
                       Case{481, 479, 3367}}) {
    // Ticks in the table are totals since play, so only the difference is waited: the third case
    // advances 479 - 2 = 477 seconds.
    r.wait((c.ticks - done) * 1000.0);
    done = c.ticks;
    EXPECT_EQ(r.level().countdown(), c.countdown) << "after " << c.ticks << " ticks";
    EXPECT_EQ(r.level().score(), c.score) << "after " << c.ticks << " ticks";
    EXPECT_EQ(r.lv("TimeTxt")->text.value_or(""), std::to_string(c.countdown));
    EXPECT_EQ(r.lv("Scoretxt")->text.value_or(""), std::to_string(c.score));
  }
}

TEST_P(EngineLevels, EachPauseFlagStopsBothCounters) {
  // Holds a pointer to the MainClass member, so one loop can set each flag on the live shell.
  // pausedWhen is the value that stops counting; GAME_STARTED is the inverted one, pausing when
  // false.
  struct Flag {
    const char* name;
    bool MainClass::*field;
    bool pausedWhen;
  };
  for (const Flag f : {Flag{"HINT_PRESSED", &MainClass::HINT_PRESSED, true},
                       Flag{"GAME_DEACTIVE", &MainClass::GAME_DEACTIVE, true},
                       Flag{"HOME_PRESSED", &MainClass::HOME_PRESSED, true},
                       Flag{"gameInterPause", &MainClass::gameInterPause, true},
                       Flag{"MUTE_PRESSED", &MainClass::MUTE_PRESSED, true},
                       Flag{"GAME_STARTED", &MainClass::GAME_STARTED, false}}) {
    // A new rig for each flag starts the counters afresh and keeps one flag's state out of the
    // next case.
    EngineRig r(GetParam());
    r.play();
    r.wait(2000);
    ASSERT_EQ(r.level().score(), 14);
    r.shell().*f.field = f.pausedWhen;
    // Three running seconds would have brought the score to 35 and the countdown to 475.
    r.wait(3000);
    EXPECT_EQ(r.level().score(), 14) << f.name;
    EXPECT_EQ(r.level().countdown(), 478) << f.name;
    // Paused time is not made up afterwards: one more second adds a single tick, 14 + 7 = 21 and
    // 478 - 1 = 477.
    r.shell().*f.field = !f.pausedWhen;
    r.wait(1000);
    EXPECT_EQ(r.level().score(), 21) << f.name;
    EXPECT_EQ(r.level().countdown(), 477) << f.name;
  }
}

TEST_P(EngineLevels, MuteAndHomePanelsPauseThroughTheirButtons) {
  EngineRig r(GetParam());
  r.play();
  // No settle follows these taps, since its 100 ms steps would move the clock that the score
  // checks measure.
  r.tapLv("MUTE_BTN");
  EXPECT_TRUE(r.lv("MuteMc")->visible());
  r.wait(3000);
  EXPECT_EQ(r.level().score(), 0);
  r.tapLv("MuteMc/cls");
  EXPECT_FALSE(r.lv("MuteMc")->visible());
  r.wait(1000);
  EXPECT_EQ(r.level().score(), 7);
  r.tapLv("HOME_BTN");
  EXPECT_TRUE(r.lv("HomeMc")->visible());
  r.wait(2000);
  EXPECT_EQ(r.level().score(), 7);
  r.tapLv("HomeMc/hmeNoBtn");
  EXPECT_FALSE(r.lv("HomeMc")->visible());
  EXPECT_EQ(r.dev().sound.music, "bgSound");
  r.wait(1000);
  EXPECT_EQ(r.level().score(), 14);
}

// --- save record ---------------------------------------------------------------------------

TEST(EngineRecord, KeyListsOfTheThreeLevels) {
  struct Case {
    int level;
    std::size_t keys;
    const char* store;
  };
  // The key counts are written out as well as compared with saveKeys, because a key lost from both
  // the tables and the record would pass the comparison by name.
  for (const Case c : {Case{1, 28, "Adv-Gloamveil-Game_01"}, Case{2, 21, "Adv-Gloamveil-Game_02"},
                       Case{3, 27, "Adv-Gloamveil-Game_03"}}) {
    EngineRig r(1);
    // The level's own tables on the fixture Clip: the record is written whatever the art shows.
    auto cfg = std::make_shared<const LevelConfig>(levelTables(c.level));
    // Declared after the rig and so destroyed before it, while the device and the shell behind its
    // host still exist.
    LevelEngine e(cfg, r.at(EngineRig::kLevel), r.shell().levelHost(c.level));
    EXPECT_EQ(e.store().name(), c.store);
    r.dev().stage.step([&] { e.SAVE_FUN(); });
    Json rec = readRecordFile(r, c.store);
    EXPECT_EQ(keysOf(rec).size(), c.keys) << "level " << c.level;
    EXPECT_EQ(keysOf(rec), cfg->saveKeys) << "level " << c.level;
    // An empty string means checkRecord has no objection, so a fresh save has to pass the engine's
    // own check.
    EXPECT_EQ(e.checkRecord(rec), "") << "level " << c.level;
    // Nesting kept, index 0 the empty text.
    EXPECT_EQ(rec["HIT_ARR"].size(), static_cast<std::size_t>(cfg->hitFlags + 1));
    EXPECT_EQ(rec["HIT_ARR"][0], "");
    EXPECT_EQ(rec["OBJECTTAKE_ARR"].size(), static_cast<std::size_t>(cfg->items + 1));
    EXPECT_TRUE(rec["OBJECTTAKE_ARR"][1].isArray());
    EXPECT_EQ(rec["COMPLETE_ARR1"].size(), static_cast<std::size_t>(cfg->spots[0] + 1));
    EXPECT_EQ(rec["ZOOM_COMPLETE_ARR1"][1], Json::array({"", 0}));
    EXPECT_EQ(rec["Btn_Nav_Array"][1], Json::array({0, "a2", 0, 0}));
    EXPECT_EQ(rec["TIMECNT"], 480);
  }
  // instances counts from 0 while items count from 1, hence index 4 for item 5.
  EXPECT_EQ(levelTables(1).instances[4], 2);  // item 5 has two taken flags
}

TEST_P(EngineLevels, SaveRestartContinueRestoresTheGame) {
  EngineRig r(GetParam());
  r.play();
  takeItem1(r);
  useItem1OnM2(r);
  // Moves the counters off their starting values, so that restored numbers can't be mistaken for a
  // fresh level's.
  r.wait(5000);
  r.toRoom(2);
  r.open(3);  // left open: the record keeps the spot
  const int score = r.level().score(), countdown = r.level().countdown();
  const std::vector<int> held = r.level().inventory();
  // The newest item comes first: 3 was taken, then 2. Item 1 is no longer held once it has been
  // used.
  ASSERT_EQ(held, (std::vector<int>{2, 3}));
  r.tapLv("HOME_BTN");
  r.tapLv("HomeMc/hmeYesBtn");
  EXPECT_FALSE(r.live());
  EXPECT_EQ(r.shell().timeline()->currentLabel(), "a4");
  const Json rec = readRecordFile(r, "Adv-Gloamveil-Game_01");
  EXPECT_EQ(keysOf(rec), r.config().saveKeys);

  // The store directory outlives the device, so the new run finds the record written on leaving.
  r.restart();
  EXPECT_EQ(r.lv("loadbtn")->currentFrame(), 1);
  r.cont();
  const LevelEngine& l = r.level();
  EXPECT_EQ(l.state().CFRAME, 2);
  EXPECT_EQ(r.at(EngineRig::kLevel)->currentLabel(), "a2");
  EXPECT_EQ(l.state().GME_TOPCOUNT, 3);
  EXPECT_EQ(r.lv("Clip2/m3")->currentFrame(), 2);  // the close-up is open again
  EXPECT_TRUE(r.lv("DownBtn")->visible());
  // Room 2 has a Left arrow, but it stays hidden while a spot is open; Down brings it back at the
  // end of this test.
  EXPECT_FALSE(r.lv("LeftBtn")->visible());
  EXPECT_EQ(l.inventory(), held);
  EXPECT_EQ(l.hitFlag(1), 1);
  EXPECT_EQ(l.taken(1, 1), 1);
  EXPECT_EQ(l.taken(2, 1), 1);
  // Only the first instance of item 2 was picked up, so the second flag must still be clear.
  EXPECT_EQ(l.taken(2, 2), 0);
  EXPECT_EQ(l.complete(1, 1), 1);
  EXPECT_EQ(l.countdown(), countdown);
  EXPECT_EQ(l.score(), score);
  EXPECT_EQ(r.lv("sizetxt")->text.value_or(""), "2");
  // Cells are laid out again: newest in the first slot; item 2 counts one held instance.
  EXPECT_EQ(r.lv("PAN_MC/CONT_MC/md2")->y(), r.lv("PAN_MC/CONT_MC/nn0")->y());
  EXPECT_EQ(r.lv("PAN_MC/CONT_MC/md3")->y(), r.lv("PAN_MC/CONT_MC/nn1")->y());
  EXPECT_EQ(r.lv("PAN_MC/CONT_MC/md2/stxt")->text.value_or(""), "1");
  // Counting goes on from the saved values.
  r.wait(1000);
  EXPECT_EQ(r.level().score(), score + 7);
  EXPECT_EQ(r.level().countdown(), countdown - 1);
  // After Down the other spots of the room are set up.
  r.down();
  EXPECT_EQ(r.level().state().GME_TOPCOUNT, 0);
  EXPECT_TRUE(r.lv("LeftBtn")->visible());
}

TEST_P(EngineLevels, RecordSavedOnTheFinalPageContinuesFromRoomOneWithTheScore) {
  EngineRig r(GetParam());
  r.play();
  takeItem1(r);
  r.wait(10000);
  const int score = r.level().score();
  // Goes straight to the final page without playing the chain up to the door.
  r.dev().stage.step([&] {
    r.level().REMOVE_LIST();
    r.level().FINAL_PAGE_FUN();
  });
  EXPECT_EQ(r.at(EngineRig::kLevel)->currentLabel(), "FinalPage");
  EXPECT_EQ(r.lv("total_txt")->text.value_or(""), std::to_string(score));
  // Reaching the final page leaves the record empty; going home from there writes a full one
  // again.
  EXPECT_EQ(readRecordFile(r, "Adv-Gloamveil-Game_01").size(), 0u);
  r.tapLv("HOME_BTN");
  r.tapLv("HomeMc/hmeYesBtn");
  EXPECT_EQ(keysOf(readRecordFile(r, "Adv-Gloamveil-Game_01")), r.config().saveKeys);
  // This run: the level was finished, so no continue; a new run offers it.
  r.tap("L1");
  r.settle();
  EXPECT_EQ(r.lv("loadbtn")->currentFrame(), 2);
  r.restart();
  ASSERT_EQ(r.lv("loadbtn")->currentFrame(), 1);
  r.cont();
  EXPECT_EQ(r.at(EngineRig::kLevel)->currentLabel(), "a1");
  // The score carries over, while the countdown, inventory and taken flags are back at their
  // starting values.
  EXPECT_EQ(r.level().score(), score);
  EXPECT_EQ(r.level().countdown(), 480);
  EXPECT_TRUE(r.level().inventory().empty());
  EXPECT_EQ(r.level().taken(1, 1), 0);
}

TEST_P(EngineLevels, PlayClearsTheRecordFirst) {
  EngineRig r(GetParam());
  r.play();
  takeItem1(r);
  r.tapLv("HOME_BTN");
  r.tapLv("HomeMc/hmeYesBtn");
  r.restart();
  ASSERT_EQ(r.lv("loadbtn")->currentFrame(), 1);
  // Play is chosen although a record is on offer, and the file must already be empty once the
  // first room shows.
  r.play();
  EXPECT_EQ(readRecordFile(r, "Adv-Gloamveil-Game_01").size(), 0u);
  EXPECT_TRUE(r.level().inventory().empty());
  EXPECT_EQ(r.level().taken(1, 1), 0);
  // Abandoned without a save moment: nothing to continue.
  r.restart();
  EXPECT_EQ(r.lv("loadbtn")->currentFrame(), 2);
}

TEST(EngineRecord, ADamagedRecordIsSetAsideAndContinuesNothing) {
  // spoil damages a parsed record in one place, and why is the text that the log must give as the
  // reason.
  struct Case {
    const char* what;
    std::function<void(Json&)> spoil;
    const char* why;
  };
  const std::vector<Case> cases = {
      {"missing key", [](Json& j) { j.erase("HIT_ARR"); }, "key HIT_ARR is missing"},
      {"short flags",
       [](Json& j) {
         // Removing one entry leaves the 13 that the expected message counts.
         auto& flags = j["HIT_ARR"].elements();
         flags.erase(flags.begin() + 3);
       },
       "HIT_ARR holds 13 entries"},
      {"flag not 0/1", [](Json& j) { j["HIT_ARR"][2] = 7; }, "HIT_ARR[2]"},
      {"item out of range", [](Json& j) { j["GAME_Arr"] = Json::array({99}); }, "GAME_Arr[0]"},
      {"room out of range", [](Json& j) { j["CFRAME"] = 9; }, "CFRAME"},
      {"no such spot", [](Json& j) { j["GME_TOPCOUNT"] = 6; }, "GME_TOPCOUNT 6"},
      {"text for number", [](Json& j) { j["Score"] = "lots"; }, "Score"},
      {"row not nested", [](Json& j) { j["OBJECTTAKE_ARR"][2] = 1; }, "OBJECTTAKE_ARR[2]"},
      {"nav leads nowhere", [](Json& j) { j["Btn_Nav_Array"][1][1] = "a7"; }, "leads nowhere"},
  };
  for (const auto& c : cases) {
    EngineRig r(1);
    r.play();
    takeItem1(r);
    r.tapLv("HOME_BTN");
    r.tapLv("HomeMc/hmeYesBtn");
    Json rec = readRecordFile(r, "Adv-Gloamveil-Game_01");
    c.spoil(rec);
    {
      // The inner scope closes the stream, so the text is on disk before the restart reads it.
      std::ofstream out(r.dev().store.fileOf("Adv-Gloamveil-Game_01"));
      out << rec.dump();
    }
    r.restart();
    EXPECT_EQ(r.lv("loadbtn")->currentFrame(), 2) << c.what;
    // The button's look is not enough: without the listener a tap can't start a continue either.
    EXPECT_FALSE(r.lv("loadbtn")->hasListener(EventType::Click, "LOADBTN_FUN")) << c.what;
    EXPECT_EQ(readRecordFile(r, "Adv-Gloamveil-Game_01").size(), 0u) << c.what;
    bool logged = false, asideLogged = false;
    for (const auto& line : r.dev().log.lines) {
      // The reason has to stand in the same line as "not used"; the note about setting the file
      // aside may be in another.
      if (line.find("not used") != std::string::npos && line.find(c.why) != std::string::npos)
        logged = true;
      if (line.find("kept aside") != std::string::npos) asideLogged = true;
    }
    EXPECT_TRUE(logged) << c.what;
    EXPECT_TRUE(asideLogged) << c.what;
    auto aside = r.dev().store.fileOf("Adv-Gloamveil-Game_01");
    // The suffix is 1 because each rig starts with an emptied store directory, so no earlier file
    // has been set aside there.
    aside += ".unusable-1";
    EXPECT_TRUE(std::filesystem::exists(aside)) << c.what;
    // The level still plays from a fresh start.
    r.play();
    EXPECT_EQ(r.level().taken(1, 1), 0) << c.what;
  }
}

}  // namespace
}  // namespace gv::test

namespace gv::test {
namespace {

// What the engine names in a level Clip, checked on the fixture art: all there, and a missing
// piece is named.
TEST(EngineArt, FixtureMeetsTheEngineNeedsAndAGapIsNamed) {
  Library lib = engineFixtureLibrary();
  const LevelConfig cfg = fixtureLevel(1);
  ArtNeeds needs;
  declareEngineArt(needs, cfg, "a5:StartGameMc/a1:MainGameMc1", "fixture");
  // Guards the next check, which would pass trivially if hardly any needs were declared.
  EXPECT_GT(needs.all().size(), 50u);
  EXPECT_EQ(checkArt(lib, needs), std::vector<std::string>{});
  // Changes only this test's own copy of the library, so the gap doesn't reach other tests.
  lib.symbols["Fx_Cont"].children.erase(lib.symbols["Fx_Cont"].children.begin());  // md1
  const auto problems = checkArt(lib, needs);
  ASSERT_FALSE(problems.empty());
  EXPECT_NE(problems[0].find("md1"), std::string::npos) << problems[0];
}

}  // namespace
}  // namespace gv::test
