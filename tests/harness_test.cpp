// The scenario harness: the tokenizer and parser (quoting, comments, argument errors with their
// line), the failing-on-purpose scenario files (exact FAIL lines and the closing line), and the
// runner against a small test app on the harness art: paths and shortcuts, select with the panel
// arrows, level and shell checks, "since the last check" marks, the gate, restart, ads late.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "apps/headless/runner.hpp"
#include "apps/headless/scenario.hpp"
#include "platform/art_load.hpp"

namespace gv::harness {
namespace {

namespace fs = std::filesystem;

// The prefix for the scenario files and art of these tests, built on the source folder so that the
// folder the tests run from does not matter. The expected reports use it too, because a report
// repeats the file path exactly as it was passed to the runner.
const std::string kHarnessDir = std::string(GV_SOURCE_DIR) + "/tests/scenarios/harness";

// Hands out one library, read on the first call and shared by reference by the tests that use it.
// If the load fails, the failure is recorded in whichever test called first, and later callers get
// the same empty Library without a second message.
const Library& harnessArt() {
  static const Library lib = [] {
    auto r = loadLibrary(kHarnessDir + "/art");
    // This has to be EXPECT: a failing ASSERT leaves through a plain return, which does not
    // compile in a lambda that returns a Library. The error text is streamed only on failure, so
    // r.error() is not evaluated after a good load.
    EXPECT_TRUE(r.ok()) << r.error();
    return r.ok() ? r.value() : Library{};
  }();
  return lib;
}

// ---- tokens -----------------------------------------------------------------------------------

struct TokenCase {
  // One script line as the tokenizer receives it, without its newline. A carriage return may still
  // be at the end, as one of the cases shows.
  const char* line;
  std::vector<std::string> tokens;  // quoted ones written with their quotes
  const char* error;                // empty when the line tokenises
};

class Tokenize : public testing::TestWithParam<TokenCase> {};

// Runs one line through tokenize and compares either the error text or the token list. The two
// outcomes exclude each other, so a case that expects an error leaves its token list empty and
// that list is never looked at.
TEST_P(Tokenize, SplitsWordsTextsAndComments) {
  const TokenCase& c = GetParam();
  auto r = tokenize(c.line);
  // The first character decides which outcome is expected: an empty string means the line must
  // tokenise, anything else is the exact error message.
  if (*c.error) {
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error(), c.error);
    return;
  }
  ASSERT_TRUE(r.ok()) << r.error();
  std::vector<std::string> got;
  // The quotes are put back round quoted tokens so that the comparison also covers the quoted
  // mark: a bare x and a quoted "x" have the same text but would show as different entries.
  // Escapes are already resolved in the text, so \"hi\" in the script shows up here as "hi".
  for (const auto& t : r.value()) got.push_back(t.quoted ? "\"" + t.text + "\"" : t.text);
  EXPECT_EQ(got, c.tokens);
}

// A # opens a comment outside quotes, even directly after a closing quote, and is plain text
// inside them. An unclosed quote within a comment is no error. A trailing \r counts as white
// space, so files with CRLF line ends read the same. Quoted texts need a space on both sides: for
// a"b" the error shows what was read up to and including the quote, a".
INSTANTIATE_TEST_SUITE_P(
    Lines, Tokenize,
    testing::Values(
        TokenCase{"tap a/b", {"tap", "a/b"}, ""},
        TokenCase{"  \ttap\t a  # comment \"x", {"tap", "a"}, ""},
        TokenCase{"# only a comment", {}, ""}, TokenCase{"", {}, ""},
        TokenCase{"expect log \"a # b\"", {"expect", "log", "\"a # b\""}, ""},
        TokenCase{
            "expect log \"say \\\"hi\\\" \\\\ \"", {"expect", "log", "\"say \"hi\" \\ \""}, ""},
        TokenCase{"expect log \"\"", {"expect", "log", "\"\""}, ""},
        TokenCase{"expect log \"x\"#c", {"expect", "log", "\"x\""}, ""},
        TokenCase{"tap a\r", {"tap", "a"}, ""},
        TokenCase{"expect log \"open", {}, "expected a closing \", found the end of the line"},
        TokenCase{"expect log \"a\"b", {}, "expected a space after a quoted text, found \"b\""},
        TokenCase{
            "expect log a\"b\"", {}, "expected a space before a quoted text, found \"a\"\""}));

// ---- commands ---------------------------------------------------------------------------------

struct ParseErrorCase {
  const char* script;
  int line;
  const char* message;
};

class ParseErrors : public testing::TestWithParam<ParseErrorCase> {};

// Parses a script that must fail and checks the first error only, so a case says nothing about
// errors that may follow it. Nothing is run here; the messages come from parsing alone.
TEST_P(ParseErrors, NameTheLineTheExpectedAndTheFound) {
  const ParseErrorCase& c = GetParam();
  Parsed p = parseScript(c.script, "case.scn");
  // ASSERT, because front() on an empty list is undefined behaviour.
  ASSERT_FALSE(p.errors.empty()) << c.script;
  EXPECT_EQ(p.errors.front().line, c.line);
  EXPECT_EQ(p.errors.front().message, c.message);
}

INSTANTIATE_TEST_SUITE_P(
    Arguments, ParseErrors,
    testing::Values(
        ParseErrorCase{"start\n\n# c\ntapp x", 4, "expected a command, found \"tapp\""},
        ParseErrorCase{"\"tap\" x", 1, "expected a command, found \"tap\""},
        ParseErrorCase{"expect colour x", 1, "expected a check, found \"expect colour\""},
        ParseErrorCase{"expect", 1, "expected a check, found \"expect \""},
        ParseErrorCase{"start now", 1, "expected \"start\", found \"now\""},
        ParseErrorCase{"restart 1", 1, "expected \"restart\", found \"1\""},
        ParseErrorCase{"settle 5", 1, "expected \"settle\", found \"5\""},
        ParseErrorCase{"background x", 1, "expected \"background\", found \"x\""},
        ParseErrorCase{"foreground x", 1, "expected \"foreground\", found \"x\""},
        ParseErrorCase{"tap", 1, "expected \"tap PATH\", found nothing"},
        ParseErrorCase{"tap a b", 1, "expected \"tap PATH\", found \"a b\""},
        ParseErrorCase{"tap \"a\"", 1, "expected \"tap PATH\", found \"\"a\"\""},
        ParseErrorCase{"select 0", 1, "expected \"select N (N from 1)\", found \"0\""},
        ParseErrorCase{"select 1.5", 1, "expected \"select N (N from 1)\", found \"1.5\""},
        ParseErrorCase{"select", 1, "expected \"select N (N from 1)\", found nothing"},
        ParseErrorCase{"key home", 1, "expected \"key back|menu|search\", found \"home\""},
        ParseErrorCase{"network maybe", 1, "expected \"network on|off|unlisted\", found \"maybe\""},
        ParseErrorCase{"wait -5", 1, "expected \"wait MS (MS from 0)\", found \"-5\""},
        ParseErrorCase{"wait soon", 1, "expected \"wait MS (MS from 0)\", found \"soon\""},
        ParseErrorCase{"wait +5", 1, "expected \"wait MS (MS from 0)\", found \"+5\""},
        ParseErrorCase{"wait 5 6", 1, "expected \"wait MS (MS from 0)\", found \"5 6\""},
        ParseErrorCase{"start\nwait 1e300", 2,
                       "expected \"wait MS (MS from 0)\" with at most 3600000, found \"1e300\""},
        ParseErrorCase{"tap 1 x", 1, "expected \"tap X Y\", found \"1 x\""},
        ParseErrorCase{"tap 1 2 3", 1, "expected \"tap PATH\", found \"1 2 3\""},
        ParseErrorCase{"tap 1e7 2", 1, "expected \"tap X Y\" with at most 1000000, found \"1e7\""},
        ParseErrorCase{"expect rotation a", 1,
                       "expected \"expect rotation PATH DEG\", found \"a\""},
        ParseErrorCase{"settings privacy_link https://x", 1,
                       "expected \"settings KEY \"VALUE\"\", found \"privacy_link https://x\""},
        ParseErrorCase{"ads service maybe", 1,
                       "expected \"ads service ready|absent|unsupported|late\", found \"maybe\""},
        ParseErrorCase{"ads video fill", 1,
                       "expected \"ads interstitial|rewarded|banner fill|nofill\", found \"video "
                       "fill\""},
        ParseErrorCase{"ads banner always", 1,
                       "expected \"ads interstitial|rewarded|banner fill|nofill\", found \"banner "
                       "always\""},
        ParseErrorCase{"expect frame a", 1,
                       "expected \"expect frame PATH LABEL|NUMBER\", found \"a\""},
        ParseErrorCase{"expect frame a 0", 1,
                       "expected \"expect frame PATH LABEL|NUMBER\", found \"a 0\""},
        ParseErrorCase{"expect visible", 1, "expected \"expect visible PATH\", found nothing"},
        ParseErrorCase{"expect hidden a b", 1, "expected \"expect hidden PATH\", found \"a b\""},
        ParseErrorCase{"expect at a 1", 1, "expected \"expect at PATH X Y\", found \"a 1\""},
        ParseErrorCase{"expect at a 1 y", 1, "expected \"expect at PATH X Y\", found \"a 1 y\""},
        ParseErrorCase{"expect text a Exit", 1,
                       "expected \"expect text PATH \"TEXT\"\", found \"a Exit\""},
        ParseErrorCase{"expect flag 3 2", 1, "expected \"expect flag N 0|1\", found \"3 2\""},
        ParseErrorCase{"expect flag x 1", 1, "expected \"expect flag N 0|1\", found \"x 1\""},
        ParseErrorCase{"expect taken 3", 1,
                       "expected \"expect taken N [INSTANCE] 0|1\", found \"3\""},
        ParseErrorCase{"expect taken 3 0 1", 1,
                       "expected \"expect taken N [INSTANCE] 0|1\", found \"3 0 1\""},
        ParseErrorCase{"expect inventory 1 x", 1,
                       "expected \"expect inventory N...\", found \"1 x\""},
        ParseErrorCase{"expect selected", 1, "expected \"expect selected N|none\", found nothing"},
        ParseErrorCase{"expect selected some", 1,
                       "expected \"expect selected N|none\", found \"some\""},
        ParseErrorCase{"expect complete 1 2", 1,
                       "expected \"expect complete ROOM SPOT 0|1\", found \"1 2\""},
        ParseErrorCase{"expect score", 1, "expected \"expect score N\", found nothing"},
        ParseErrorCase{"expect countdown 1.5", 1, "expected \"expect countdown N\", found \"1.5\""},
        ParseErrorCase{"expect field LEVEL_NUM", 1,
                       "expected \"expect field NAME VALUE\", found \"LEVEL_NUM\""},
        ParseErrorCase{"expect gate open", 1, "expected \"expect gate on|off\", found \"open\""},
        ParseErrorCase{"expect record 4 empty", 1,
                       "expected \"expect record LEVEL empty|KEYS (LEVEL 1..3)\", found \"4 "
                       "empty\""},
        ParseErrorCase{"expect record 1 some", 1,
                       "expected \"expect record LEVEL empty|KEYS (LEVEL 1..3)\", found \"1 "
                       "some\""},
        ParseErrorCase{"expect log here", 1, "expected \"expect log \"TEXT\"\", found \"here\""},
        ParseErrorCase{"expect nolog", 1, "expected \"expect nolog \"TEXT\"\", found nothing"},
        ParseErrorCase{"expect sound Button", 1,
                       "expected \"expect sound \"TEXT\"\", found \"Button\""},
        ParseErrorCase{"expect nosound \"a\" \"b\"", 1,
                       "expected \"expect nosound \"TEXT\"\", found \"\"a\" \"b\"\""},
        ParseErrorCase{"expect opened https://x", 1,
                       "expected \"expect opened \"URL\"\", found \"https://x\""},
        ParseErrorCase{"expect music loud", 1,
                       "expected \"expect music playing|stopped\", found \"loud\""},
        ParseErrorCase{"expect banner up", 1,
                       "expected \"expect banner shown|none\", found \"up\""},
        ParseErrorCase{"expect exited now", 1, "expected \"expect exited\", found \"now\""},
        ParseErrorCase{"expect running 1", 1, "expected \"expect running\", found \"1\""},
        ParseErrorCase{"start\nads service late", 2,
                       "expected ads service before start, found it after the start on line 1"},
        ParseErrorCase{"\nstart\nrestart\nsettings ad_unit_banner \"b\"", 4,
                       "expected settings before start, found it after the start on line 2"},
        ParseErrorCase{"start\nexpect log \"x", 2,
                       "expected a closing \", found the end of the line"}));

// Each line of the text holds exactly one command, so command c[i] comes from line i + 1. Adding a
// blank or comment line in the middle would break that match for the line check below, and adding
// a command shifts the indexes after it.
TEST(ParseScript, ReadsEveryCommandWithItsArguments) {
  const char* text =
      "ads service late  # setup\n"
      "settings privacy_link \"https://a.example/#x\"\n"
      "ads banner nofill\n"
      "start\n"
      "tap @room/m5\n"
      "select 12\n"
      "wait 2.5\n"
      "expect frame / a4\n"
      "expect frame StartGameMc 3\n"
      "expect at a -1.5 2\n"
      "expect taken 5 1\n"
      "expect taken 5 2 0\n"
      "expect inventory\n"
      "expect inventory 3 1\n"
      "expect selected none\n"
      "expect record 2 21\n"
      "expect record 1 empty\n"
      "expect field _adUnitId \"demo banner\"\n"
      "expect field LevelAdShow3 true\n";
  Parsed p = parseScript(text, "all.scn");
  ASSERT_TRUE(p.errors.empty()) << p.errors.front().line << ": " << p.errors.front().message;
  const auto& c = p.script.commands;
  // Stops the test before the indexing below could run past the end when a command is lost.
  ASSERT_EQ(c.size(), 19u);
  EXPECT_EQ(c[0].name(), "ads service");
  EXPECT_EQ(c[0].word, "late");
  // The source kept for a command ends before the trailing comment and the spaces in front of it.
  EXPECT_EQ(c[0].source, "ads service late");
  // The # is inside quotes, so it belongs to the link and does not cut it short.
  EXPECT_EQ(c[1].text, "https://a.example/#x");
  EXPECT_EQ(c[2].name(), "ads");
  EXPECT_EQ(c[2].word, "banner");
  // For the ad kinds the flag tells fill from nofill, while the word holds the kind.
  EXPECT_FALSE(c[2].flag);
  EXPECT_EQ(c[3].line, 4);
  EXPECT_EQ(c[4].path, "@room/m5");
  EXPECT_EQ(c[5].numbers, std::vector<double>{12});
  EXPECT_EQ(c[6].numbers, std::vector<double>{2.5});
  // For a frame check the flag says whether the frame was given as a number. With a4 it is false
  // and the label is in word; with 3 on the next line it is true and the value is in numbers.
  EXPECT_FALSE(c[7].flag);
  EXPECT_EQ(c[7].word, "a4");
  EXPECT_TRUE(c[8].flag);
  EXPECT_EQ(c[8].numbers, std::vector<double>{3});
  EXPECT_EQ(c[9].numbers, (std::vector<double>{-1.5, 2}));
  EXPECT_EQ(c[10].numbers, (std::vector<double>{5, 1, 1}));  // instance 1 by default
  EXPECT_EQ(c[11].numbers, (std::vector<double>{5, 2, 0}));
  // A bare "expect inventory" is valid and means an empty inventory, so an empty list here is a
  // real expectation and not a missing argument.
  EXPECT_TRUE(c[12].numbers.empty());
  EXPECT_EQ(c[13].numbers, (std::vector<double>{3, 1}));
  // The flag stands for the special word of a check: none for selected, empty for record. When it
  // is false, the numbers carry the expectation, as in {2, 21} for record 2 with 21 keys.
  EXPECT_TRUE(c[14].flag);
  EXPECT_FALSE(c[15].flag);
  EXPECT_EQ(c[15].numbers, (std::vector<double>{2, 21}));
  EXPECT_TRUE(c[16].flag);
  EXPECT_EQ(c[17].word, "_adUnitId");
  // Quotes let a field value contain a space. An unquoted value such as true arrives in text as
  // well, so the two spellings are compared in the same way later.
  EXPECT_EQ(c[17].text, "demo banner");
  EXPECT_EQ(c[18].text, "true");
}

// Each row of the command table has its section in docs/scenarios.md, headed by its usage.
TEST(CommandTable, EveryCommandIsExplainedInTheDocs) {
  // The docs are read from the source tree, so a command added to the table without its section
  // fails here.
  std::ifstream in(std::string(GV_SOURCE_DIR) + "/docs/scenarios.md");
  ASSERT_TRUE(in) << "docs/scenarios.md";
  std::vector<std::string> headings;
  for (std::string line; std::getline(in, line);)
    if (line.starts_with("### ")) headings.push_back(line);
  std::vector<std::string_view> words;
  for (const auto& row : commandTable()) {
    // The whole line has to match, backticks included, so a change to a usage text needs the same
    // change in its heading. Extra words or trailing spaces in the heading count as a missing
    // section.
    const std::string heading = "### `" + std::string(row.usage) + "`";
    EXPECT_NE(std::find(headings.begin(), headings.end(), heading), headings.end())
        << "docs/scenarios.md has no section " << heading;
    // The search comes before the push_back; the other way round each word would find itself and
    // count as a duplicate.
    EXPECT_EQ(std::find(words.begin(), words.end(), row.word), words.end())
        << "two rows for " << row.word;
    words.push_back(row.word);
    // Both callables must be set. An empty one would otherwise go unnoticed until a scenario used
    // that command.
    EXPECT_TRUE(row.parse && row.run) << row.word;
  }
}

// ---- failing-on-purpose scenario files, bare on the harness art -----------------------------

struct FailCase {
  const char* file;  // in harness/failing/
  const char* art;   // folder in harness/
  const char* report;
};

// GoogleTest finds this by argument-dependent lookup, which is why it stands in the namespace of
// FailCase. Without it a failing parameter would be printed as the raw bytes of the struct.
void PrintTo(const FailCase& c, std::ostream* os) {
  *os << c.file;
}

class FailingScenario : public testing::TestWithParam<FailCase> {};

// Runs one scenario file that is meant to fail and compares the full report. Both the line number
// and the wording are fixed, so rewording a runner message means changing the table below too.
TEST_P(FailingScenario, ReportsTheExactLine) {
  const FailCase& c = GetParam();
  // Loaded per case instead of through harnessArt(), because the art folder is part of the case:
  // the settle timeout needs art with a Clip that never stops being busy.
  auto lib = loadLibrary(kHarnessDir + "/" + c.art);
  ASSERT_TRUE(lib.ok()) << lib.error();
  RunOptions opts;
  // This app has no shell and no level, which is what the "found no shell" reports rely on.
  opts.makeApp = bareApp();
  const std::string file = kHarnessDir + "/failing/" + c.file;
  const FileResult r = runFile(lib.value(), file, opts);
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.report, "FAIL " + file + ":" + c.report);
}

INSTANTIATE_TEST_SUITE_P(
    Files, FailingScenario,
    testing::Values(
        FailCase{"hidden-tap.scn", "art",
                 "3: expected \"ghost\" to have a visible area on screen, found visible false"},
        FailCase{"offstage-tap.scn", "art",
                 "3: expected \"offstage\" to have a visible area on screen, found off screen at "
                 "(900, 100) 40 x 40"},
        FailCase{"unresolved.scn", "art",
                 "3: expected \"holder/outer\" to resolve, found no child \"outer\" in holder "
                 "(frame 1)"},
        FailCase{"covered.scn", "art",
                 "4: expected log \"bare click btnB\", found no such line since the last log "
                 "check"},
        FailCase{"log-since.scn", "art",
                 "5: expected log \"bare click btnA\", found no such line since the last log "
                 "check"},
        FailCase{"frame.scn", "art", "3: expected frame \"open\", found frame 1 \"shut\""},
        FailCase{"frame-number.scn", "art", "2: expected frame 12, found frame 1 \"shut\""},
        FailCase{"at.scn", "art", "2: expected at (10, 20.02), found (10, 20)"},
        FailCase{"text.scn", "art", "2: expected text \"Open\", found \"Exit\""},
        FailCase{"visible.scn", "art",
                 "2: expected \"offstage\" visible, found off screen at (900, 100) 40 x 40"},
        FailCase{"hidden.scn", "art",
                 "2: expected \"btnA\" hidden, found it on screen at (100, 100) 40 x 40"},
        FailCase{"parse-first.scn", "art", "5: expected a command, found \"tapp\""},
        FailCase{"setup-after-start.scn", "art",
                 "2: expected settings before start, found it after the start on line 1"},
        FailCase{"bad-setting.scn", "art",
                 "1: expected a valid setting, found setting privacy_link: a link must start "
                 "with http:// or https://, got \"ftp://gloamveil.example/\""},
        FailCase{"no-shell.scn", "art", "2: expected field LEVEL_NUM, found no shell"},
        FailCase{"no-level.scn", "art", "2: expected a live level, found no shell"},
        FailCase{"restart-first.scn", "art",
                 "1: expected restart after start, found no app running"},
        FailCase{"start-twice.scn", "art", "2: expected start once, found the app already started"},
        FailCase{"no-start.scn", "art",
                 "1: expected \"btnA\" to resolve, found no main timeline (no start yet)"},
        FailCase{"settle-timeout.scn", "art-busy",
                 "3: expected settle within 60 s of game time, found still busy: looper playing "
                 "with frame actions (frame 1)"}));

TEST(RunScripts, PrintsALinePerFileThenTheCounts) {
  RunOptions opts;
  opts.makeApp = bareApp();
  const std::vector<std::string> files = {kHarnessDir + "/tap.scn",
                                          kHarnessDir + "/failing/frame.scn",
                                          kHarnessDir + "/time.scn", kHarnessDir + "/nowhere.scn"};
  std::ostringstream out;
  // The result is a status, not a count: two files fail here and it is 1, and the test with four
  // failing files expects 1 as well.
  EXPECT_EQ(runScripts(harnessArt(), files, opts, out), 1);
  EXPECT_EQ(out.str(), "ok " + files[0] + "\n" + "FAIL " + files[1] +
                           ":3: expected frame \"open\", found frame 1 \"shut\"\n" + "ok " +
                           files[2] + "\n" + "FAIL " + files[3] +
                           ":0: expected a readable scenario file, found none\n" +
                           "2 passed, 2 failed\n");

  std::ostringstream good;
  // With no failing file the status is 0, and the closing line still states both counts.
  EXPECT_EQ(runScripts(harnessArt(), {files[0], files[2]}, opts, good), 0);
  EXPECT_EQ(good.str(), "ok " + files[0] + "\nok " + files[2] + "\n2 passed, 0 failed\n");
}

// Only a regular file is a scenario: a folder fails (never "ok"), a FIFO fails at once instead of
// waiting for a writer, a device fails instead of being read without end, and a file past the
// bound fails without being read.
TEST(RunScripts, ReadsRegularFilesOfBoundedSizeOnly) {
  // The process id keeps test programs that run at the same time out of each other's folder.
  const fs::path dir =
      fs::temp_directory_path() / ("gv-not-scenarios-" + std::to_string(::getpid()));
  // Clears what an earlier run with the same process id may have left, because mkfifo fails when
  // the name already exists.
  fs::remove_all(dir);
  // Creates the parent folder in the same call, so the lines below can put their files in it.
  fs::create_directories(dir / "folder.scn");
  ASSERT_EQ(::mkfifo((dir / "fifo.scn").c_str(), 0600), 0);
  // The stream is a temporary, closed at the end of this statement, so the text is on file before
  // the next line changes the size.
  std::ofstream((dir / "huge.scn").string()) << "start\n";
  // Grows the file to one byte past the bound, the smallest size that must be refused. The file
  // begins with a valid command, so the size is what makes it fail.
  fs::resize_file(dir / "huge.scn", kMaxScenarioBytes + 1);
  struct Case {
    std::string file, found;
  };
  const std::vector<Case> cases = {
      {(dir / "folder.scn").string(), "a folder"},
      {(dir / "fifo.scn").string(), "a FIFO"},
      {"/dev/zero", "a device"},
      {(dir / "huge.scn").string(),
       "a file larger than " + std::to_string(kMaxScenarioBytes) + " bytes"},
  };
  RunOptions opts;
  opts.makeApp = bareApp();
  std::vector<std::string> files;
  std::string want;
  for (const Case& c : cases) {
    files.push_back(c.file);
    want += "FAIL " + c.file + ":0: expected a readable scenario file, found " + c.found + "\n";
  }
  std::ostringstream out;
  EXPECT_EQ(runScripts(harnessArt(), files, opts, out), 1);
  EXPECT_EQ(out.str(), want + "0 passed, 4 failed\n");
  fs::remove_all(dir);
}

// ---- a test app: a level-like world on the harness art ----------------------------------------

struct World {
  // When false, the app still has a shell but no level controller, which gives "no live level"
  // instead of "no shell".
  bool liveLevel = true;
  // The art has cells md1 to md5, and item 5 is left out so that selecting it fails for not being
  // held.
  std::vector<int> inventory{1, 2, 3, 4};
};

// Stands in for a level controller with fixed answers, so the numbers in the cases can be read
// straight off this class: flag 3 set, item 2 taken, room 1 spot 1 complete, score 42, countdown
// 480. Two answers vary: inventory() comes from the World of the case, and selected() reads the
// panel art.
class TestLevel : public LevelController {
 public:
  TestLevel(ClipPtr cont, std::vector<int> inventory)
      : cont_(std::move(cont)), inventory_(std::move(inventory)) {}
  int levelNumber() const override { return 1; }
  void SAVE_FUN() override {}
  void soundFun() override {}
  void REMOVE_LIST() {}
  void FINAL_PAGE_FUN() {}
  // An empty result means that there is no field of that name here; the runner then reports it as
  // found in neither the shell nor the level.
  std::optional<std::string> field(std::string_view name) const override {
    if (name == "CFRAME") return "1";
    if (name == "GAME_Total") return "5";
    return std::nullopt;
  }
  std::optional<int> hitFlag(int n) const override {
    // Outside 1 to 5 there is no entry, which differs from a flag of 0: "expect flag 99 0" must
    // fail with "no such entry" instead of passing.
    if (n < 1 || n > 5) return std::nullopt;
    return n == 3 ? 1 : 0;
  }
  std::optional<int> taken(int item, int instance) const override {
    // Each item has just instance 1, the one a check uses when it names none, so "expect taken 2
    // 1" and "expect taken 2 1 1" ask the same thing.
    if (item < 1 || item > 5 || instance != 1) return std::nullopt;
    return item == 2 ? 1 : 0;
  }
  std::vector<int> inventory() const override { return inventory_; }
  // Derives the selection from the cells instead of storing it: frame 2 means selected. The press
  // handlers in TestApp therefore need not tell the level anything. A cell that is missing is
  // skipped, and if several were in frame 2 the lowest number would win.
  std::optional<int> selected() const override {
    for (int n = 1; n <= 5; ++n)
      if (auto cell = cont_->child("md" + std::to_string(n)); cell && cell->currentFrame() == 2)
        return n;
    return std::nullopt;
  }
  std::optional<int> complete(int room, int spot) const override {
    // Four rooms with eight spots each. Room 2 spot 1 is thus a valid 0, while anything outside
    // the ranges has no entry.
    if (room < 1 || room > 4 || spot < 1 || spot > 8) return std::nullopt;
    return room == 1 && spot == 1 ? 1 : 0;
  }
  int score() const override { return 42; }
  int countdown() const override { return 480; }
  // Stays empty although "expect record 1 2" passes after a tap on btnA: the keys that check
  // counts are the ones the app writes to the device store.
  Json recordJson() const override { return Json::object(); }
  std::string checkRecord(const Json&) const override { return {}; }

 private:
  ClipPtr cont_;
  std::vector<int> inventory_;
};

// Wires the harness art like a tiny game: btnA saves, sounds, opens the privacy link and sets
// sign's text; sign
// closes the gate for 500 ms; door shows "a4"; the panel arrows scroll CONT_MC by 340 in 0.3 s;
// cells toggle their selected frame on press; @room/m1 puts up a banner.
class TestApp : public App {
 public:
  TestApp(headless::Device& d, const Settings& settings, const World& world) : d_(d) {
    d.stage.step([&] {
      root_ = d.stage.instantiate(d.stage.library().root, "root");
      root_->stop();
      d.stage.setRoot(root_);
    });
    ClipPtr level = d.stage.resolve("StartGameMc/MainGameMc1");
    ClipPtr pan = level->child("PAN_MC");
    ClipPtr cont = pan->child("CONT_MC");
    // The Clips of the level exist in either case; only the controller is left out. @room then
    // fails with "no live level" even though the art is there.
    if (world.liveLevel) level_ = std::make_unique<TestLevel>(cont, world.inventory);

    // Copied, because the handler runs long after this constructor and the settings are only
    // passed in by reference.
    const std::string link = settings.privacy_link;
    // One tap leaves a trace for several kinds of check: sound, opened link, record, music, text
    // and log. This lets a case test one of them, or test that a second look finds nothing new.
    click("btnA", [this, link] {
      d_.sound.play("Button");
      d_.app.openLink(link);
      // The store name that "expect record 1" looks at. The two keys set here are the 2 in "expect
      // record 1 2"; their values do not matter to that check.
      LocalStore rec(d_.store, "Adv-Gloamveil-Game_01");
      rec.set("a", 1);
      rec.set("b", 2);
      // Writes the record out to the store folder, where a later run on the same folder finds it.
      // SharedStoreOutlivesTheFile depends on this.
      rec.flush();
      d_.sound.playMusic("bgSound");
      d_.stage.resolve("sign")->text = "Saved";
      d_.log.line("saved");
    });
    click("sign", [this] {
      d_.stage.setGate(false);
      // The timer is tied to life_, so a restart drops it along with the app. That is why "gate
      // reopened" must not appear in the 1000 ms after a restart. The exact delay matters too: one
      // case waits 499 ms and finds the gate closed, then 1 ms more and finds it open.
      d_.scheduler.setTimeout(500, life_, "reopen", [this] {
        d_.stage.setGate(true);
        d_.log.line("gate reopened");
      });
    });
    // Reaching a4 is what brings up a late ads service: the cases with "ads service late" see no
    // initialisation in 1000 ms of waiting, but see it within 10 ms of this tap.
    click("door", [this] { root_->stopAt("a4"); });
    click("StartGameMc/MainGameMc1/Clip1/m1", [this] {
      banner_ = d_.ads.createBanner();
      if (!banner_) return;
      // Subscribed before load() so that the notice cannot be missed. The banner is shown only
      // from here, so with nofill it is never shown and the check finds none.
      banner_->loaded.subscribe(life_, [this] { banner_->show(); });
      banner_->load();
    });
    for (const char* arrow : {"Up_Arr", "Down_Arr"}) {
      const bool up = std::string_view(arrow) == "Up_Arr";
      // Handlers hold their Clips by plain pointer: the tree owns them, and a handler holding
      // its own Clip would keep it alive for ever.
      Clip* content = cont.get();
      pan->child(arrow)->on(EventType::Click, life_, arrow, [this, content, up](const Event&) {
        // Ends the scrolling at both sides. Down_Arr does nothing once y is back at 0. Up_Arr
        // still moves at -2380, which gives -2720, and stops there because that is past -2690:
        // eight steps from the top.
        if (up ? content->y() <= -2690 : content->y() >= 0) return;
        TweenTo to;
        to.y = content->y() + (up ? -340 : 340);
        // The tween gets a shared pointer made from the plain one at the time of the click, so the
        // handler itself still holds no ownership. Tied to life_, the scroll ends with the app.
        d_.scheduler.tween(content->shared_from_this(), 0.3, to, Ease::Default, life_, "scroll",
                           {});
      });
    }
    for (int n = 1; n <= 5; ++n) {
      ClipPtr cell = cont->child("md" + std::to_string(n));
      Clip* content = cont.get();
      Clip* self = cell.get();
      cell->on(EventType::Press, life_, "press", [this, content, self, n](const Event&) {
        // Read before the loop below puts the cells back to frame 1. Read afterwards, it would be
        // true for each press, and pressing a selected cell could no longer deselect it.
        const bool select = self->currentFrame() == 1;
        // Resets the pressed cell along with the others, so at most one is ever left in frame 2.
        // For a press on the selected cell this reset is already the whole effect.
        for (const auto& other : content->children()) other->stopAt(1);
        if (select) self->stopAt(2);
        d_.log.line("press md" + std::to_string(n));
      });
    }
    // Each key has an effect a check can see: Back ends the run, Menu writes a log line and Search
    // turns btnA.
    d.app.keyDown.subscribe(life_, [this](KeyPress& k) {
      if (k.key == AppKey::Back) d_.app.exit();
      if (k.key == AppKey::Menu) d_.log.line("menu");
      // 200 degrees reads back as -160. Rotation checks accept either form, and 559.995 too, which
      // is 199.995 after one full turn and so 0.005 off. A check for 20 fails and reports -160.
      if (k.key == AppKey::Search) d_.stage.resolve("btnA")->setRotation(200);
    });
    d.app.deactivated.subscribe(life_, [this] { d_.log.line("deactivated"); });
    d.app.activated.subscribe(life_, [this] { d_.log.line("activated"); });
    d.app.displayActivated.subscribe(life_, [this] { d_.log.line("display activated"); });
    d.network.changed.subscribe(life_, [this] {
      auto list = d_.network.interfaces();
      // No list at all is a different state from a list without an active entry: "network
      // unlisted" gives the first, "network off" the second, which is logged as 0 active.
      if (!list) return d_.log.line("network unlisted");
      int active = 0;
      for (const auto& i : *list) active += i.active ? 1 : 0;
      d_.log.line("network " + std::to_string(active) + " active");
    });
    // The subscription comes before initialise(), so the notice is caught however soon it is sent.
    // A restart builds a new TestApp and runs this again, which is why the line is expected once
    // more after it.
    d.ads.initialised.subscribe(life_, [this] { d_.log.line("ads initialised"); });
    d.ads.initialise();
  }
  bool hasShell() const override { return true; }
  // Answers for the shell's fields. CFRAME and GAME_Total come from the level instead, so they
  // cannot be found when the case has no live level.
  std::optional<std::string> field(std::string_view name) const override {
    if (name == "LEVEL_NUM") return "1";
    if (name == "GAME_STARTED") return "true";
    return std::nullopt;
  }
  // Null when the World has no level; the runner turns that into its "no live level" report.
  LevelController* liveLevel() const override { return level_.get(); }

 private:
  // Attaches a click handler that does not need the event. The path must resolve in the harness
  // art, since the result is used without a check.
  void click(const std::string& path, std::function<void()> fn) {
    d_.stage.resolve(path)->on(EventType::Click, life_, path,
                               [fn = std::move(fn)](const Event&) { fn(); });
  }
  headless::Device& d_;
  // The subscriptions, timers and tweens above are tied to this, because their callbacks capture
  // the app by plain pointer and must not run once it is gone. Members are destroyed in reverse
  // order, so banner_, level_ and root_ go before it.
  Lifetime life_ = makeLifetime();
  ClipPtr root_;
  std::unique_ptr<TestLevel> level_;
  std::unique_ptr<BannerView> banner_;
};

// The World is captured by value, so the factory can be called again on a restart and build a new
// app from the same starting state, whatever the previous run did.
AppFactory testApp(World world = {}) {
  return [world](headless::Device& d, const Settings& s) -> std::unique_ptr<App> {
    return std::make_unique<TestApp>(d, s, world);
  };
}

struct AppCase {
  const char* name;
  World world;
  const char* script;
  const char* report;  // "ok" or the FAIL line after "case.scn:"
};

void PrintTo(const AppCase& c, std::ostream* os) {
  *os << c.name;
}

class AppScenario : public testing::TestWithParam<AppCase> {};

// Runs the script on a new TestApp and compares the whole report line. The ok mark is checked
// separately, so a report and a result that disagree are caught too.
TEST_P(AppScenario, Runs) {
  const AppCase& c = GetParam();
  RunOptions opts;
  opts.makeApp = testApp(c.world);
  const FileResult r = runText(harnessArt(), c.script, "case.scn", opts);
  const std::string want =
      std::string(c.report) == "ok" ? "ok case.scn" : std::string("FAIL case.scn:") + c.report;
  EXPECT_EQ(r.report, want);
  EXPECT_EQ(r.ok, std::string(c.report) == "ok");
}

// Has a shell but no level, for the cases that must tell the two apart.
const World kNoLevel{false, {}};
// Item 5 is held here, but its cell lies far outside the panel column, at (2100, 1040). Select
// must then report the position and not the inventory.
const World kAllHeld{true, {1, 2, 3, 4, 5}};

// The panel column is (600, 40) 100 x 340, so it spans y 40 to 380. Cell md3 starts at y 440; one
// Up_Arr step of 340 brings it to 100, fully inside, and selecting md4 takes one step more, to
// -680. From there md1 needs two steps back. With the gate closed the arrow tap is swallowed, so
// md3 stays at 440 and select fails instead of trying for ever. Sound, log and opened checks count
// from the last check of their kind, hence the repeated lines.
INSTANTIATE_TEST_SUITE_P(
    Cases, AppScenario,
    testing::Values(
        AppCase{"Shortcuts",
                {},
                "start\n"
                "expect at @room/m1 20 420\n"
                "expect visible @panel/md1\n"
                "expect hidden @panel/md4\n"  // below the stage
                "expect at @panel 0 0\n"
                "expect frame @level 1\n",
                "ok"},
        AppCase{"UnknownShortcut",
                {},
                "start\ntap @hud/x\n",
                "2: expected a path or @level, @room, @panel, found \"@hud\""},
        AppCase{"SelectVisibleCellWithoutScrolling",
                {},
                "start\nselect 2\nexpect log \"press md2\"\nexpect at @panel 0 0\n"
                "expect selected 2\nselect 2\nexpect selected none\n",
                "ok"},
        AppCase{"SelectScrollsUpThenBackDown",
                {},
                "start\n"
                "select 3\n"  // one Up_Arr step
                "expect at @panel 0 -340\n"
                "expect log \"press md3\"\n"
                "expect selected 3\n"
                "select 4\n"  // one more
                "expect at @panel 0 -680\n"
                "expect selected 4\n"
                "select 1\n"  // two Down_Arr steps
                "expect at @panel 0 0\n"
                "expect selected 1\n"
                "expect gate on\n",
                "ok"},
        AppCase{"SelectItemNotHeld",
                {},
                "start\nselect 5\n",
                "2: expected item 5 in the panel, found inventory 1 2 3 4"},
        AppCase{"SelectHeldButParked", kAllHeld, "start\nselect 5\n",
                "2: expected item 5 in the panel column (600, 40) 100 x 340, found md5 at (2100, "
                "1040) 80 x 60"},
        AppCase{"SelectNoSuchCell",
                {},
                "start\nselect 9\n",
                "2: expected item 9 in the panel, found no md9 in "
                "StartGameMc/MainGameMc1/PAN_MC/CONT_MC"},
        AppCase{"SelectWhileGateClosedCannotScroll",
                {},
                "start\ntap sign\nselect 3\n",
                "3: expected Up_Arr to scroll md3 towards (600, 40) 100 x 340, found it still at "
                "(610, 440) 80 x 60"},
        AppCase{"SelectWithoutLevel", kNoLevel, "start\nselect 1\n",
                "2: expected a live level, found no live level"},
        AppCase{"LevelChecks",
                {},
                "start\nexpect flag 3 1\nexpect flag 1 0\nexpect taken 2 1\nexpect taken 2 1 1\n"
                "expect taken 1 0\nexpect inventory 1 2 3 4\nexpect selected none\n"
                "expect complete 1 1 1\nexpect complete 2 1 0\nexpect score 42\n"
                "expect countdown 480\n",
                "ok"},
        AppCase{"FlagMismatch", {}, "start\nexpect flag 3 0\n", "2: expected flag 3 0, found 1"},
        AppCase{"FlagOutOfTable",
                {},
                "start\nexpect flag 99 0\n",
                "2: expected flag 99 0, found no such entry"},
        AppCase{
            "TakenMismatch", {}, "start\nexpect taken 2 0\n", "2: expected taken 2 1 0, found 1"},
        AppCase{"InventoryMismatch",
                {},
                "start\nexpect inventory 1 2\n",
                "2: expected inventory 1 2, found 1 2 3 4"},
        AppCase{"InventoryEmptyExpected",
                {},
                "start\nexpect inventory\n",
                "2: expected inventory empty, found 1 2 3 4"},
        AppCase{"SelectedMismatch",
                {},
                "start\nexpect selected 1\n",
                "2: expected selected 1, found none"},
        AppCase{"CompleteMismatch",
                {},
                "start\nexpect complete 1 1 0\n",
                "2: expected complete 1 1 0, found 1"},
        AppCase{"ScoreMismatch", {}, "start\nexpect score 43\n", "2: expected score 43, found 42"},
        AppCase{"CountdownMismatch",
                {},
                "start\nexpect countdown 0\n",
                "2: expected countdown 0, found 480"},
        AppCase{"NoLiveLevel", kNoLevel, "start\nexpect score 0\n",
                "2: expected a live level, found no live level"},
        AppCase{"RoomWithoutLevel", kNoLevel, "start\ntap @room/m1\n",
                "2: expected a live level, found no live level"},
        AppCase{"Fields",
                {},
                "start\nexpect field LEVEL_NUM 1\nexpect field GAME_STARTED true\n"
                "expect field CFRAME 1\nexpect field GAME_Total \"5\"\n",
                "ok"},
        AppCase{"FieldMismatch",
                {},
                "start\nexpect field LEVEL_NUM 2\n",
                "2: expected field LEVEL_NUM 2, found 1"},
        AppCase{"FieldUnknown",
                {},
                "start\nexpect field NOPE 1\n",
                "2: expected field NOPE, found no such field in the shell or the live level"},
        AppCase{"LevelFieldWithoutLevel", kNoLevel, "start\nexpect field CFRAME 1\n",
                "2: expected field CFRAME, found no such field in the shell (no live level)"},
        AppCase{"SoundLinkRecordMusic",
                {},
                "start\nexpect nosound \"Button\"\nexpect music stopped\nexpect record 1 empty\n"
                "tap btnA\nexpect sound \"Button\"\nexpect nosound \"Button\"\n"
                "expect opened \"https://gloamveil.example/privacy\"\nexpect record 1 2\n"
                "expect record 2 empty\nexpect music playing\nexpect log \"saved\"\n",
                "ok"},
        AppCase{"LogicTextStandsInPlaceOfTheArts",
                {},
                "start\nexpect text sign \"Exit\"\ntap btnA\nexpect text sign \"Saved\"\n",
                "ok"},
        AppCase{"LogicTextMismatch",
                {},
                "start\ntap btnA\nexpect text sign \"Exit\"\n",
                "3: expected text \"Exit\", found \"Saved\""},
        AppCase{"SoundSinceLastCheck",
                {},
                "start\ntap btnA\nexpect sound \"Button\"\nexpect sound \"Button\"\n",
                "4: expected sound \"Button\", found it not played since the last sound check"},
        AppCase{"NoSoundFails",
                {},
                "start\ntap btnA\nexpect nosound \"Button\"\n",
                "3: expected no sound \"Button\", found it played since the last sound check"},
        AppCase{"NoLogFails",
                {},
                "start\ntap btnA\nexpect nolog \"saved\"\n",
                "3: expected no log \"saved\", found it since the last log check"},
        AppCase{"OpenedSinceLastCheck",
                {},
                "settings privacy_link \"https://other.example/p\"\nstart\ntap btnA\n"
                "expect opened \"https://other.example/p\"\n"
                "expect opened \"https://other.example/p\"\n",
                "5: expected opened \"https://other.example/p\", found it not opened since the "
                "last check"},
        AppCase{"RecordKeysMismatch",
                {},
                "start\ntap btnA\nexpect record 1 3\n",
                "3: expected record 1 3 keys, found 2 keys"},
        AppCase{"RecordNotEmpty",
                {},
                "start\ntap btnA\nexpect record 1 empty\n",
                "3: expected record 1 empty, found 2 keys"},
        AppCase{"MusicMismatch",
                {},
                "start\ntap btnA\nexpect music stopped\n",
                "3: expected music stopped, found playing \"bgSound\""},
        AppCase{"GateSwallowsTapsUntilSettled",
                {},
                "start\ntap sign\nexpect gate off\ntap btnA\nexpect nosound \"Button\"\nsettle\n"
                "expect gate on\nexpect log \"gate reopened\"\ntap btnA\nexpect sound \"Button\"\n",
                "ok"},
        AppCase{"GateMismatch",
                {},
                "start\ntap sign\nexpect gate on\n",
                "3: expected gate on, found off"},
        AppCase{"WaitStopsShortOfTheTimer",
                {},
                "start\ntap sign\nwait 499\nexpect gate off\nwait 1\nexpect gate on\n",
                "ok"},
        AppCase{"RestartEndsTheOldRunsCallbacks",
                {},
                "start\ntap sign\nrestart\nexpect gate on\nwait 1000\n"
                "expect nolog \"gate reopened\"\n",
                "ok"},
        AppCase{"KeysAndLifecycle",
                {},
                "start\nexpect running\nkey menu\nexpect log \"menu\"\nbackground\n"
                "expect log \"deactivated\"\nforeground\nexpect log \"activated\"\n"
                "foreground\nexpect log \"display activated\"\nkey back\nexpect exited\n",
                "ok"},
        AppCase{"ExitedMismatch",
                {},
                "start\nkey back\nexpect running\n",
                "3: expected running, found exited"},
        AppCase{"NetworkNotices",
                {},
                "start\nnetwork off\nexpect log \"network 0 active\"\nnetwork unlisted\n"
                "expect log \"network unlisted\"\nnetwork on\nexpect log \"network 1 active\"\n",
                "ok"},
        AppCase{"BannerShown",
                {},
                "start\nexpect banner none\ntap @room/m1\nsettle\nexpect banner shown\n",
                "ok"},
        AppCase{"BannerNoFill",
                {},
                "ads banner nofill\nstart\ntap @room/m1\nsettle\nexpect banner shown\n",
                "5: expected banner shown, found none"},
        AppCase{"AdsReadyInitialiseAtOnce",
                {},
                "start\nwait 100\nexpect log \"ads initialised\"\n",
                "ok"},
        AppCase{"AdsLateWaitForLevelSelect",
                {},
                "ads service late\nstart\nwait 1000\nexpect nolog \"ads initialised\"\n"
                "tap door\nexpect frame / a4\nwait 10\nexpect log \"ads initialised\"\n",
                "ok"},
        AppCase{"RestartAfterAnExitRunsAgain",
                {},
                "start\nkey back\nexpect exited\nrestart\nexpect running\n",
                "ok"},
        AppCase{"TapAStagePointGoesThroughTheHitTest",
                {},
                "start\ntap 120 120\nexpect log \"saved\"\ntap 150 60\nexpect nolog \"saved\"\n"
                "tap -50 9000\n",
                "ok"},
        AppCase{"RotationReadsBackInTheHalfTurns",
                {},
                "start\nkey search\nexpect rotation btnA -160\nexpect rotation btnA 200\n"
                "expect rotation btnA 559.995\nexpect rotation btnA 20\n",
                "6: expected rotation 20, found -160"},
        AppCase{"RestartSetsUpAdsAgain",
                {},
                "start\nwait 100\nexpect log \"ads initialised\"\nrestart\nwait 100\n"
                "expect log \"ads initialised\"\n",
                "ok"},
        AppCase{"RestartFindsALateServiceAlreadyUp",
                {},
                "ads service late\nstart\ntap door\nwait 10\nexpect log \"ads initialised\"\n"
                "restart\nwait 100\nexpect log \"ads initialised\"\n",
                "ok"},
        AppCase{"RestartBeforeALateServiceCameUp",
                {},
                "ads service late\nstart\nrestart\nwait 1000\nexpect nolog \"ads initialised\"\n"
                "tap door\nwait 10\nexpect log \"ads initialised\"\n",
                "ok"},
        AppCase{"AdsAbsentNeverInitialise",
                {},
                "ads service absent\nstart\ntap door\nwait 1000\n"
                "expect nolog \"ads initialised\"\n",
                "ok"}));

// Takes one arrow out of the art and checks that select names the missing Clip. The change is made
// to the JSON text in memory, so the art on disk and the shared harnessArt() stay as they are.
TEST(Runner, SelectReportsMissingArrows) {
  std::ifstream in(kHarnessDir + "/art/harness.json");
  std::stringstream ss;
  ss << in.rdbuf();
  std::string json = ss.str();
  const std::string from = "\"name\": \"Up_Arr\"";
  const auto at = json.find(from);
  // Guards the replace below, which would throw if the text were not found. It also fails clearly
  // if the spacing of the JSON file changes.
  ASSERT_NE(at, std::string::npos);
  // Same Clip under another name: the path to Up_Arr no longer resolves, while the rest of the
  // panel is as before.
  json.replace(at, from.size(), "\"name\": \"Up_Gone\"");
  auto lib = parseLibrary(json, "harness.json");
  ASSERT_TRUE(lib.ok()) << lib.error();
  RunOptions opts;
  opts.makeApp = [](headless::Device& d, const Settings&) -> std::unique_ptr<App> {
    // Nothing needs wiring: select fails before it taps anything.
    struct LevelOnly : App {
      // Item 3 has to be in this inventory, because select looks at the inventory before it looks
      // for the cell and its arrows.
      explicit LevelOnly(ClipPtr cont)
          : level(std::make_unique<TestLevel>(std::move(cont), std::vector<int>{1, 2, 3, 4})) {}
      bool hasShell() const override { return true; }
      std::optional<std::string> field(std::string_view n) const override {
        return n == "LEVEL_NUM" ? std::optional<std::string>("1") : std::nullopt;
      }
      LevelController* liveLevel() const override { return level.get(); }
      std::unique_ptr<TestLevel> level;
    };
    // The root must be set before the next line, which resolves the panel content by its path from
    // the root.
    d.stage.step([&] { d.stage.setRoot(d.stage.instantiate(d.stage.library().root, "root")); });
    return std::make_unique<LevelOnly>(d.stage.resolve("StartGameMc/MainGameMc1/PAN_MC/CONT_MC"));
  };
  // Item 3 is used because its cell lies below the column and needs Up_Arr. Items 1 and 2 can be
  // selected without scrolling, so the missing arrow would go unnoticed.
  const FileResult r = runText(lib.value(), "start\nselect 3\n", "case.scn", opts);
  EXPECT_EQ(r.report,
            "FAIL case.scn:2: expected StartGameMc/MainGameMc1/PAN_MC/Up_Arr to scroll md3 into "
            "view, found no Up_Arr in StartGameMc/MainGameMc1/PAN_MC");
}

TEST(Runner, SharedStoreOutlivesTheFile) {
  // A writable array and not a pointer to a literal, because mkdtemp replaces the X characters in
  // place. Afterwards it holds the real folder name, which the cleanup at the end uses.
  char tmpl[] = "/tmp/gv-harness-test-XXXXXX";
  ASSERT_NE(::mkdtemp(tmpl), nullptr);
  // A folder that does not exist yet, so the first run also shows that the store folder gets
  // created.
  const fs::path dir = fs::path(tmpl) / "store";
  RunOptions opts;
  opts.makeApp = testApp();
  opts.store = dir;
  EXPECT_EQ(runText(harnessArt(), "start\ntap btnA\nexpect record 1 2\n", "a.scn", opts).report,
            "ok a.scn");
  // This script never taps btnA, so the two keys can only come from the run before, through the
  // shared folder.
  EXPECT_EQ(runText(harnessArt(), "start\nexpect record 1 2\n", "b.scn", opts).report, "ok b.scn");
  EXPECT_TRUE(fs::exists(dir / "Adv-Gloamveil-Game_01.json"));

  // Without a store folder in the options a run starts with an empty store, so scenarios do not
  // see each other's records unless they are given the same folder.
  RunOptions fresh;
  fresh.makeApp = testApp();
  EXPECT_EQ(runText(harnessArt(), "start\nexpect record 1 empty\n", "c.scn", fresh).report,
            "ok c.scn");
  // The error_code form does not throw, so a failed cleanup cannot fail the test.
  std::error_code ec;
  fs::remove_all(tmpl, ec);
}

// Checks that trace lines carry the game clock. The tap comes after 100 ms of waiting, and sign
// starts a 500 ms timer, so "reopen" must fire at 600 ms. The settle is needed to move the clock
// on to that moment.
TEST(Runner, TraceShowsEventsAndTimersWithGameTime) {
  std::ostringstream trace;
  RunOptions opts;
  opts.makeApp = testApp();
  // The options hold a plain pointer, so the stream must live until the run is over.
  opts.trace = &trace;
  const FileResult r = runText(harnessArt(), "start\nwait 100\ntap sign\nsettle\n", "t.scn", opts);
  ASSERT_TRUE(r.ok) << r.report;
  const std::string t = trace.str();
  EXPECT_NE(t.find("[100 ms] event click sign"), std::string::npos) << t;
  EXPECT_NE(t.find("[600 ms] timer reopen"), std::string::npos) << t;
}

TEST(Runner, StepsAreReportedInOrder) {
  std::vector<int> lines;
  RunOptions opts;
  opts.makeApp = bareApp();
  opts.onStep = [&](const Command& c) { lines.push_back(c.line); };
  const FileResult r = runText(harnessArt(),
                               "# x\nstart\n\nexpect frame door shut\nexpect frame door open\n"
                               "expect frame door shut\n",
                               "s.scn", opts);
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(lines, (std::vector<int>{2, 4, 5}));  // stops at the failing check
}

}  // namespace
}  // namespace gv::harness
