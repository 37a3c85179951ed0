// The save record through the whole game: records written by the previous build continue and are
// written back byte for byte; records that are too big, too deep, hold keys of no level, or are
// no regular file are set aside or trimmed without hanging, crashing or reaching the next save.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "apps/headless/runner.hpp"
#include "apps/headless/shell_app.hpp"
#include "engine/level_config.hpp"
#include "levels/level_tables.hpp"
#include "platform/art_load.hpp"
#include "platform/services.hpp"
#include "tests/game_art.hpp"

namespace gv {
namespace {

namespace fs = std::filesystem;

std::string readFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

std::string storeName(int level) {
  return "Adv-Gloamveil-Game_0" + std::to_string(level);
}

// A store folder of its own for one test.
class TempStore {
 public:
  TempStore() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir_ = fs::temp_directory_path() /
           ("gv-record-" + std::to_string(::getpid()) + "-" + info->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  ~TempStore() { fs::remove_all(dir_); }
  TempStore(const TempStore&) = delete;
  TempStore& operator=(const TempStore&) = delete;
  const fs::path& dir() const { return dir_; }
  fs::path record(int level) const { return dir_ / (storeName(level) + ".json"); }

 private:
  fs::path dir_;
};

// The taps from the level-select screen to the level's start page (levels 2 and 3 unlocked
// through the video offer).
std::string toStartPage(int level) {
  const std::string l = "L" + std::to_string(level);
  std::string s = "start\nwait 2200\ntap play_btn\ntap next_btns\n";
  if (level > 1) s += "tap " + l + "\ntap level_ad/levelYes\nwait 300\n";
  return s + "tap " + l + "\nexpect frame @level StartPage\n";
}

harness::FileResult play(const TempStore& store, const std::string& script) {
  harness::RunOptions opts;
  opts.store = store.dir();
  opts.makeApp = harness::shellApp();
  return harness::runText(gameArt(), script, "record.scn", opts);
}

std::string listOf(const Json& a) {
  std::string out;
  for (const Json& v : a.elements()) out += " " + std::to_string(v.asInt());
  return out;
}

// Every key a level's table lists is one the record's descriptors know, once; per-room keys
// only for rooms the level has.
TEST(RecordKeys, TheLevelTablesNameOnlyKnownKeysOnce) {
  for (int level = 1; level <= 3; ++level) {
    const LevelConfig c = levelTables(level);
    for (const auto& k : c.saveKeys) {
      EXPECT_TRUE(isRecordKey(k, c.rooms)) << "level " << level << ": " << k;
      EXPECT_EQ(std::count(c.saveKeys.begin(), c.saveKeys.end(), k), 1) << k;
    }
    EXPECT_FALSE(isRecordKey("COMPLETE_ARR" + std::to_string(c.rooms + 1), c.rooms));
  }
  for (const char* k : {"COMPLETE_ARR", "COMPLETE_ARR0", "COMPLETE_ARR01", "ZOOM_COMPLETE_ARRx",
                        "Bogus", "", "score"})
    EXPECT_FALSE(isRecordKey(k, 4)) << k;
}

class PreviousBuild : public ::testing::TestWithParam<int> {};

// tests/fixtures/records/levelN.json were written by the build before the record became a table
// of key descriptors, halfway through each walkthrough (level 1 and 3 with a close-up open).
TEST_P(PreviousBuild, RecordContinuesAndIsWrittenBackByteForByte) {
  const int level = GetParam();
  const fs::path fixture = fs::path(GV_SOURCE_DIR) / "tests/fixtures/records" /
                           ("level" + std::to_string(level) + ".json");
  const std::string bytes = readFile(fixture);
  ASSERT_FALSE(bytes.empty()) << fixture;
  ASSERT_TRUE(parseJsonText(bytes)) << fixture;
  Json rec = *parseJsonText(bytes);
  TempStore store;
  fs::copy_file(fixture, store.record(level));
  const std::string script =
      toStartPage(level) + "expect frame @level/loadbtn 1\ntap @level/loadbtn\n" +
      "expect field CFRAME " + std::to_string(rec["CFRAME"].asInt()) + "\n" +
      "expect field GME_TOPCOUNT " + std::to_string(rec["GME_TOPCOUNT"].asInt()) + "\n" +
      "expect inventory" + listOf(rec["GAME_Arr"]) + "\n" + "expect score " +
      std::to_string(rec["Score"].asInt()) + "\n" + "expect countdown " +
      std::to_string(rec["TIMECNT"].asInt()) + "\n" + "expect nolog \"store: record \\\"" +
      storeName(level) + "\\\" could not be read\"\n" + "background\n";
  const auto r = play(store, script);
  EXPECT_TRUE(r.ok) << r.report;
  EXPECT_EQ(readFile(store.record(level)), bytes);
}

INSTANTIATE_TEST_SUITE_P(Levels, PreviousBuild, ::testing::Values(1, 2, 3),
                         [](const auto& p) { return "level" + std::to_string(p.param); });

// --- records that must not hurt -----------------------------------------------------------

std::string fixtureText(int level) {
  return readFile(fs::path(GV_SOURCE_DIR) / "tests/fixtures/records" /
                  ("level" + std::to_string(level) + ".json"));
}

// The level 1 fixture with more keys added before its closing brace.
std::string fixtureWith(const std::string& more) {
  std::string t = fixtureText(1);
  const auto close = t.rfind('}');
  return t.substr(0, close) + more + t.substr(close);
}

std::string nested(int depth) {
  return std::string(static_cast<std::size_t>(depth), '[') +
         std::string(static_cast<std::size_t>(depth), ']');
}

void write(const fs::path& file, const std::string& text) {
  std::ofstream(file, std::ios::binary) << text;
}

struct Hostile {
  const char* name;
  std::function<void(const fs::path&)> make;
  bool continues;   // Continue is offered (the record is usable once trimmed)
  const char* log;  // the line that says what happened
};

void PrintTo(const Hostile& h, std::ostream* os) {
  *os << h.name;
}

const char* const kUnreadable =
    "store: record \\\"Adv-Gloamveil-Game_01\\\" could not be read; kept aside as "
    "Adv-Gloamveil-Game_01.json.unreadable-1 and treated as empty";

class HostileRecord : public ::testing::TestWithParam<Hostile> {};

// Each record is met where a player meets it: the level's start page after the level select.
// An unusable one is kept aside and Continue is not offered; the level then plays from a new
// game and saves a record of its own keys only.
TEST_P(HostileRecord, IsSetAsideOrTrimmedAndTheLevelStillPlays) {
  const Hostile& h = GetParam();
  TempStore store;
  h.make(store.record(1));
  std::string script = toStartPage(1) + "expect log \"" + h.log + "\"\n";
  script += h.continues ? "expect frame @level/loadbtn 1\ntap @level/loadbtn\n"
                        : "expect frame @level/loadbtn 2\ntap @level/play_btn\n";
  // The fixture stands in room 4; a new game starts in room 1.
  script += h.continues ? "expect field CFRAME 4\n" : "expect frame @level a1\n";
  script += "background\nexpect record 1 28\nforeground\n";
  const auto r = play(store, script);
  EXPECT_TRUE(r.ok) << r.report;
  if (!h.continues) {
    std::error_code ec;
    EXPECT_TRUE(
        fs::exists(fs::symlink_status(store.dir() / "Adv-Gloamveil-Game_01.json.unreadable-1", ec)))
        << "the original is kept";
  }
  // What was written holds only the level's keys.
  const auto saved = parseJsonText(readFile(store.record(1)));
  ASSERT_TRUE(saved && saved->isObject());
  EXPECT_EQ(saved->size(), 28u);
  EXPECT_EQ(saved->find("zzz"), nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HostileRecord,
    ::testing::Values(
        Hostile{"Nested100000Deep",
                [](const fs::path& f) { write(f, "{\"a\":" + nested(100000) + ",\"b\":1}"); },
                false, kUnreadable},
        Hostile{"DeepKeyAtTheEndOfAGoodRecord",
                [](const fs::path& f) { write(f, fixtureWith(",\"zzz\":" + nested(100000))); },
                false, kUnreadable},
        Hostile{"HundredThousandExtraKeys",
                [](const fs::path& f) {
                  std::string more;
                  for (int i = 0; i < 100000; ++i)
                    more += ",\"k" + std::to_string(i) + "\":" + std::to_string(i);
                  write(f, fixtureWith(more));
                },
                false, kUnreadable},
        Hostile{"TenMegabyteKey",
                [](const fs::path& f) {
                  write(f, fixtureWith(",\"zzz\":\"" + std::string(10 << 20, 'x') + "\""));
                },
                false, kUnreadable},
        Hostile{"DuplicateKey", [](const fs::path& f) { write(f, fixtureWith(",\"CFRAME\":1")); },
                false, kUnreadable},
        Hostile{"Fifo", [](const fs::path& f) { ASSERT_EQ(::mkfifo(f.c_str(), 0600), 0); }, false,
                kUnreadable},
        Hostile{"LinkToAnEndlessDevice",
                [](const fs::path& f) { fs::create_symlink("/dev/zero", f); }, false, kUnreadable},
        Hostile{"ExtraKeysAreDroppedWithALogLine",
                [](const fs::path& f) {
                  std::string more = ",\"zzz\":" + nested(10);
                  for (int i = 0; i < 1000; ++i) more += ",\"k" + std::to_string(i) + "\":0";
                  write(f, fixtureWith(more));
                },
                true,
                "level 1: save record \\\"Adv-Gloamveil-Game_01\\\": 1001 unknown key(s) dropped: "
                "zzz, k0, k1, k2, k3, ..."}),
    [](const auto& p) { return std::string(p.param.name); });

// Trimmed of the keys it should never have held, a record is written back as it was.
TEST(HostileRecord, ExtraKeysNeverReachTheNextSave) {
  TempStore store;
  write(store.record(1),
        fixtureWith(",\"zzz\":" + nested(12) + ",\"extra\":\"" + std::string(1000, 'x') + "\""));
  const auto r = play(store, toStartPage(1) + "tap @level/loadbtn\nbackground\n");
  EXPECT_TRUE(r.ok) << r.report;
  EXPECT_EQ(readFile(store.record(1)), fixtureText(1));
}

// --- the record as a whole ---------------------------------------------------------------

// The level 1 fixture with one edit made to its values.
std::string fixtureEdited(const std::function<void(Json&)>& edit) {
  Json rec = *parseJsonText(fixtureText(1));
  edit(rec);
  return rec.dump();
}

const std::string kNotUsed = "level 1: save record \\\"Adv-Gloamveil-Game_01\\\" not used: ";

struct WholeCase {
  const char* name;
  std::function<void(Json&)> edit;
  const char* rule;  // the rule the record breaks as the log names it
};

void PrintTo(const WholeCase& w, std::ostream* os) {
  *os << w.name;
}

class WholeRecord : public ::testing::TestWithParam<WholeCase> {};

// Each key of these records is in range alone; together they hold a state play never reaches
// and could not save again. Each is set aside, named by its rule, and Continue is not offered.
TEST_P(WholeRecord, BreakingARuleIsSetAsideWithTheRuleNamed) {
  const WholeCase& w = GetParam();
  TempStore store;
  write(store.record(1), fixtureEdited(w.edit));
  const auto r = play(store, toStartPage(1) + "expect log \"" + kNotUsed + w.rule + "\"\n" +
                                 "expect frame @level/loadbtn 2\n");
  EXPECT_TRUE(r.ok) << r.report;
  EXPECT_TRUE(fs::exists(store.dir() / "Adv-Gloamveil-Game_01.json.unusable-1"));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WholeRecord,
    ::testing::Values(
        // Held, yet still lying in its room: picked up again it would be held twice.
        WholeCase{"HeldItemNotTaken",
                  [](Json& r) {
                    r["OBJECTTAKE_ARR"][20] = Json::array({"", 0});
                  },
                  "GAME_Arr holds item 20, which OBJECTTAKE_ARR[20] says was never taken"},
        // Item 5's two instances both used (flags 8 and 9), yet held: a third pickup of nothing.
        WholeCase{"HeldItemAllUsed",
                  [](Json& r) {
                    r["GAME_Arr"] = Json::array({5, 17, 20});
                  },
                  "GAME_Arr holds item 5, whose taken instances are all used"},
        // Found by the record generator: both uses of item 5 marked, one instance taken; the
        // other picked up is held with nothing left to count.
        WholeCase{"ItemUsedMoreOftenThanTaken",
                  [](Json& r) {
                    r["OBJECTTAKE_ARR"][5] = Json::array({"", 1, 0});
                  },
                  "HIT_ARR marks 2 uses of item 5, more than the 1 instance(s) OBJECTTAKE_ARR[5] "
                  "marks taken"},
        // A spot closed before its work is done never opens again: the level cannot end.
        WholeCase{"SpotClosedBeforeItsWorkIsDone", [](Json& r) { r["COMPLETE_ARR1"][7] = 1; },
                  "COMPLETE_ARR1[7] closes a spot whose work is not done"},
        WholeCase{"CompletionCopyChanged",
                  [](Json& r) {
                    r["ZOOM_COMPLETE_ARR2"][3] = Json::array({"", 1});
                  },
                  "ZOOM_COMPLETE_ARR2[3] is not the value a reset gives"},
        WholeCase{"OpenSpotOfNoRoom", [](Json& r) { r["GME_TOPCOUNT"] = 5; },
                  "GME_TOPCOUNT 5 is no spot of room 4"}),
    [](const auto& p) { return std::string(p.param.name); });

// A score at the highest a record holds is continued, played on and saved at that bound, and
// that record is continued again: what play makes of an accepted value is accepted.
TEST(WholeRecord, AScoreAtTheBoundStaysContinuable) {
  TempStore store;
  write(store.record(1), fixtureEdited([](Json& r) { r["Score"] = 2000000000; }));
  const std::string cont = toStartPage(1) + "expect frame @level/loadbtn 1\ntap @level/loadbtn\n";
  const auto r = play(store, cont + "wait 5000\nbackground\nre" + cont + "background\n");
  EXPECT_TRUE(r.ok) << r.report;
  EXPECT_EQ((*parseJsonText(readFile(store.record(1))))["Score"].asInt(), 2000000000);
}

// The tables that never change in play are the level's: a record's own values are not used,
// and the record is written with the level's values.
TEST(WholeRecord, TheLevelsFixedTablesAreNeverTakenFromTheRecord) {
  TempStore store;
  write(store.record(1), fixtureEdited([](Json& r) {
          r["CFRAME"] = 1;
          r["GME_TOPCOUNT"] = 0;
          r["Btn_Nav_Array"][1] = Json::array({0, "a4", 0, 0});
          r["BTN_Array"][1] = Json::array({1, 1, 1, 1});
          r["GME_IN_WIN_ARR"] = Json::array({"", 3, 4});
          r["GME_IN_WIN_OBJ_ARR"][1] = Json::array({Json::array({0}), Json::array({1})});
          r["SAMEOBJHITVALArr"] = Json::array({"", 1, 2});
        }));
  const auto r = play(store, toStartPage(1) +
                                 "tap @level/loadbtn\nexpect frame @level a1\n"
                                 "expect hidden @level/LeftBtn\ntap @level/RightBtn\n"
                                 "expect field CFRAME 2\nbackground\n");
  EXPECT_TRUE(r.ok) << r.report;
  const Json saved = *parseJsonText(readFile(store.record(1)));
  const Json fixture = *parseJsonText(fixtureText(1));
  for (const char* k :
       {"Btn_Nav_Array", "BTN_Array", "GME_IN_WIN_ARR", "GME_IN_WIN_OBJ_ARR", "SAMEOBJHITVALArr"})
    EXPECT_EQ(saved.find(k)->dump(), fixture.find(k)->dump()) << k;
}

// --- saves that fail ----------------------------------------------------------------------

const std::string kNotice = "expect notice \"" + std::string(kNotSavedNotice) + "\"\n";

// A full store: the level keeps playing, the player is told once, told again only after a save
// went through and another failed, and each save tries again.
TEST(FailedSave, IsToldOnceKeepsPlayingAndIsTriedAgain) {
  TempStore store;
  write(store.record(1), fixtureText(1));
  const auto r =
      play(store, toStartPage(1) +
                      "expect frame @level/loadbtn 1\n"
                      "store full\n"
                      "tap @level/play_btn\n"  // the new game's clear fails
                      "expect log \"store: progress not saved\"\n" +
                      kNotice +
                      "expect frame @level a1\n"
                      "background\n"  // and so does this save: logged, not told again
                      "expect log \"store: progress not saved\"\n"
                      "expect notice none\n"
                      "foreground\n"
                      "tap @level/RightBtn\n"
                      "expect field CFRAME 2\n"
                      "store writable\n"
                      "background\n"
                      "expect nolog \"store: progress not saved\"\n"
                      "expect notice none\n"
                      "expect record 1 28\n"
                      "foreground\n"
                      "store full\n"
                      "background\n" +
                      kNotice + "foreground\nstore writable\ntap @level/HOME_BTN\n" +
                      "tap @level/HomeMc/hmeYesBtn\nexpect notice none\nexpect record 1 28\n");
  EXPECT_TRUE(r.ok) << r.report;
  const Json saved = *parseJsonText(readFile(store.record(1)));
  EXPECT_EQ(saved.find("CFRAME")->asInt(), 2);
}

// A record that can be neither read nor kept aside stays as it is: the new game played over it
// is not saved (and the player is told), and the next run keeps it aside as usual.
TEST(FailedSave, ARecordThatCannotBeKeptAsideIsNeverWrittenOver) {
  TempStore store;
  const std::string corrupt = "{\"CFRAME\": 2,";
  write(store.record(1), corrupt);
  const auto r = play(
      store, "store full\n" + toStartPage(1) +
                 "expect log \"store: record \\\"Adv-Gloamveil-Game_01\\\" could not be read nor "
                 "kept aside (No space left on device); left where it is, treated as empty and "
                 "not written over\"\n"
                 "store writable\n"
                 "expect frame @level/loadbtn 2\n"
                 "tap @level/play_btn\n" +
                 kNotice +
                 "tap @level/HOME_BTN\ntap @level/HomeMc/hmeYesBtn\n"
                 "expect log \"store: cannot write record \\\"Adv-Gloamveil-Game_01\\\": the "
                 "record there could not be kept aside and is not written over\"\n"
                 "restart\nwait 2200\ntap play_btn\ntap next_btns\ntap L1\n"
                 "expect log \"store: record \\\"Adv-Gloamveil-Game_01\\\" could not be read; "
                 "kept aside as Adv-Gloamveil-Game_01.json.unreadable-1 and treated as empty\"\n");
  EXPECT_TRUE(r.ok) << r.report;
  EXPECT_EQ(readFile(store.dir() / "Adv-Gloamveil-Game_01.json.unreadable-1"), corrupt);
}

// Every JSON text other than a record is read by the record's parser without its bounds (the
// general depth bound aside): as the third-party parser the game used before read each (its
// output, taken from it, is the expected text here), duplicate keys and nesting past the record's
// bound included. An integer beyond 64 bits is the one difference: that parser kept it up to
// 2^64 - 1, this one reads any integer beyond the 64-bit range as the nearest double.
TEST(JsonText, ReadsAsTheFormerParserDid) {
  std::string deep;
  for (int i = 0; i < 40; ++i) deep += "{\"k\":[";
  deep += "1";
  for (int i = 0; i < 40; ++i) deep += "]}";
  struct Case {
    std::string text;
    std::optional<std::string> read;  // dumped; nothing when the text is not JSON
  };
  const Case cases[] = {
      {R"({"a": 1, "b": [true, null, "x"], "c": {"d": -2.5e3, "e": 18446744073709551615}})",
       R"({"a":1,"b":[true,null,"x"],"c":{"d":-2500.0,"e":1.8446744073709552e+19}})"},
      {R"({"a": 1, "b": 2, "a": 3})", R"({"a":3,"b":2})"},
      {R"({"a": {"x": 1}, "b": 2, "a": [4, 5]})", R"({"a":[4,5],"b":2})"},
      {R"({"o": {"k": 1, "k": {"z": 2}, "m": 0}})", R"({"o":{"k":{"z":2},"m":0}})"},
      {R"([1, "\u00e9\n\"", {"": ""}, []])", "[1,\"\xC3\xA9\\n\\\"\",{\"\":\"\"},[]]"},
      {R"("text")", R"("text")"},
      {"  17  ", "17"},
      {deep, deep},
      {"", std::nullopt},
      {"{", std::nullopt},
      {R"({"a": 1,})", std::nullopt},
      {R"({"a": 1} x)", std::nullopt},
      {R"({'a': 1})", std::nullopt},
      {"[1, 2", std::nullopt},
      {"nul", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const std::optional<Json> got = parseJsonText(c.text);
    ASSERT_EQ(got.has_value(), c.read.has_value());
    if (got) {
      EXPECT_EQ(got->dump(), *c.read);
    }
  }
}

}  // namespace
}  // namespace gv
