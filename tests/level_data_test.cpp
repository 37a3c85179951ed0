// The level folders as the reader sees them: each shipped folder reads without a fault and writes
// back as the same JSON (the reader loses and invents nothing; with the builders of the C++
// tables it replaced, this test once compared the tables field by field), and a broken folder's
// faults name the file, the JSON path and what was expected.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/level_data.hpp"
#include "levels/level_tables.hpp"

namespace gv {
namespace {

std::string folder(int n) {
  return std::string(GV_SOURCE_DIR) + "/levels/level" + std::to_string(n);
}

// Binary mode keeps the line endings as they are on disk, which the byte-for-byte comparison below
// needs. A file that cannot be opened gives an empty string rather than an error, so callers
// notice it when parsing or searching fails.
std::string text(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

class ShippedLevelFolder : public ::testing::TestWithParam<int> {};

TEST_P(ShippedLevelFolder, ReadsCleanlyAndWritesBackTheSameFiles) {
  const int n = GetParam();
  std::vector<LevelFault> faults;
  const LevelData d = readLevelFolder(folder(n), "level" + std::to_string(n), faults);
  // Faults are collected instead of ending the read, and each is reported without stopping, so one
  // run lists them all.
  for (const LevelFault& f : faults) ADD_FAILURE() << f.text();
  EXPECT_EQ(d.config.number, n);
  // Goes from the data in memory back to the files: each name and JSON value the writer produces
  // is held against the file of that name, first as a parsed value and then as text. A file the
  // writer does not produce is not compared here.
  for (const auto& [name, json] : levelFiles(d)) {
    JsonFault jf;
    const std::optional<Json> onDisk = parseJson(text(folder(n) + "/" + name), jf);
    // Fatal, because the next line dereferences the optional. The files after this one are then
    // not compared.
    ASSERT_TRUE(onDisk) << name << ": " << jf.why;
    EXPECT_EQ(json, *onDisk) << name;
    // The files are kept as the writer lays them out, so an edit shows as the lines it changed.
    EXPECT_EQ(prettyJson(json), text(folder(n) + "/" + name)) << name;
  }
  // The folder check also covers references between tables, such as an operation name that is not
  // registered. This line only says whether there are faults; the loop after it prints them.
  EXPECT_TRUE(checkLevelFolder(folder(n)).empty());
  for (const LevelFault& f : checkLevelFolder(folder(n))) ADD_FAILURE() << f.text();
}

INSTANTIATE_TEST_SUITE_P(Shipped, ShippedLevelFolder, ::testing::Values(1, 2, 3));

// One broken file of level 1 and the fault it must give (the file's text replaced in full, or
// one part of it).
struct Broken {
  // Names both the test and its scratch folder, so two rows with the same name would share files.
  const char* name;
  const char* file;
  // Only the first occurrence of from is replaced, so it must be long enough to land on the entry
  // that the fault's path names.
  std::string from, to;  // to replace in the file's text
  // Starts at the file name; the test puts the scratch folder's path in front.
  std::string fault;
};

void PrintTo(const Broken& b, std::ostream* os) {
  *os << b.name;
}

class BrokenLevelFolder : public ::testing::TestWithParam<Broken> {};

TEST_P(BrokenLevelFolder, NamesTheFileThePathAndWhatWasExpected) {
  const Broken& b = GetParam();
  // The last component has to be level1, since the number in level.json is checked against the
  // folder's. The parent carries the case's name to keep the cases apart.
  const std::filesystem::path dir =
      std::filesystem::path(::testing::TempDir()) / (std::string("gv-broken-") + b.name) / "level1";
  // Clears what an earlier run left when it stopped before its own clean-up; the copy below fails
  // on a file that already exists.
  std::filesystem::remove_all(dir.parent_path());
  std::filesystem::create_directories(dir);
  // The whole set of JSON files is copied, not just the one to break, because the check reads the
  // level as a folder and the other files must be sound.
  for (const auto& e : std::filesystem::directory_iterator(folder(1)))
    if (e.path().extension() == ".json") std::filesystem::copy(e.path(), dir / e.path().filename());
  std::string t = text((dir / b.file).string());
  const std::size_t at = t.find(b.from);
  // Stops when the shipped file no longer holds the text to replace; going on with npos would make
  // replace throw.
  ASSERT_NE(at, std::string::npos) << b.from;
  t.replace(at, b.from.size(), b.to);
  // The temporary stream closes at the end of this statement, so the edited text is on disk before
  // the check reads it.
  std::ofstream((dir / b.file).string(), std::ios::binary) << t;
  std::vector<std::string> texts;
  for (const LevelFault& f : checkLevelFolder(dir.string())) texts.push_back(f.text());
  const std::string want = dir.string() + "/" + b.fault;
  // Other faults may stand beside the wanted one, since a single edit can upset more than one
  // entry. The lambda that lists them runs only on failure.
  EXPECT_NE(std::find(texts.begin(), texts.end(), want), texts.end())
      << "wanted: " << want << "\nfound:\n"
      << [&] {
           std::string all;
           for (const auto& x : texts) all += "  " + x + "\n";
           return all;
         }();
  std::filesystem::remove_all(dir.parent_path());
}

INSTANTIATE_TEST_SUITE_P(
    Faults, BrokenLevelFolder,
    ::testing::Values(
        Broken{"syntax", "answers.json", "[", "[[",
               "answers.json at line 142 column 1: expected JSON (unexpected end of input; "
               "expected ']')"},
        Broken{"kind", "level.json", "\"items\": 24", "\"items\": \"24\"",
               "level.json at items: expected an integer"},
        Broken{
            "unknownKey", "rooms.json", "\"looks\"", "\"look\"",
            "rooms.json at spots[0].look: expected one of the keys room, spot, looks, looksOnSpot, "
            "pictureHides, pictureChildLooks, pictureShowWhile, spotHides, simple, content, "
            "opensPuzzle, door"},
        Broken{"condition", "rooms.json", "\"set 2\"", "\"sett 2\"",
               "rooms.json at spots[0].looks[0].when: expected a condition: \"set <flag>\", "
               "\"taken <item>\" or \"taken <item> <instance>\""},
        Broken{"arm", "rooms.json", "{\"target\":{\"item\":2,", "{\"aim\":{\"item\":2,",
               "rooms.json at spots[0].content[0].arm: expected an object of one key: target, "
               "perTarget, subView or click"},
        Broken{"useKind", "rooms.json", "\"hideCell\"", "\"hide\"",
               "rooms.json at spots[0].content[0].arm.target.use: expected one of plain, hideCell, "
               "stacked"},
        Broken{"word", "operations.json", "\"restoreCell\"", "\"restore\"",
               "operations.json at item21HandBack[0]: expected a word: an object of one key, "
               "restoreCell, takeOutWhenSet, playFrom, stopAt, unlockSpot, cellLookFollows or "
               "deselect"},
        Broken{"wordItem", "operations.json", "{\"restoreCell\":21}", "{\"restoreCell\":25}",
               "operations.json at item21HandBack[0].restoreCell: expected an item 1..24, not 25"},
        Broken{"label", "rooms.json", "\"skipTo\":\"a3\",\"arm\":{\"target\":{\"item\":2,",
               "\"skipTo\":\"a9\",\"arm\":{\"target\":{\"item\":2,",
               "rooms.json at spots[0].content[0].skipTo: expected a label \"a1\"..\"a3\" of the "
               "content, not \"a9\""},
        Broken{"puzzleField", "puzzles.json", "\"field\": \"Z_6_CLIP2\"",
               "\"field\": \"Z_6_CLIP3\"",
               "puzzles.json at tileSwaps[0].field: expected \"Z_6_CLIP2\", the field of its spot"},
        Broken{"hook", "rooms.json",
               "\"item2Decide\"]}\n      ]\n    },\n    {\"room\":1,\"spot\":2",
               "\"item2Decid\"]}\n      ]\n    },\n    {\"room\":1,\"spot\":2",
               "rooms.json: expected level 1 table spots, Z_1_FUN1 \"a3\": no operation "
               "\"item2Decid\" is registered"},
        Broken{"number", "level.json", "\"number\": 1", "\"number\": 2",
               "level.json at number: expected the folder's number 1, not 2"}),
    [](const ::testing::TestParamInfo<Broken>& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace gv
