// The file-backed store: atomic replacement, unreadable records kept aside, never lost.
#include <gtest/gtest.h>

#include <fstream>

#include "platform/headless/headless.hpp"

namespace gv::test {
namespace {

namespace fs = std::filesystem;

// Runs the file-backed store and the LocalStore records above it against real files. Each test
// gets a folder under the temp directory named after itself, removed before and after the test.
// Tests write through one LocalStore or put raw text in place, then check what a fresh LocalStore
// reads back, which files remain and what the captured log says.
class Store : public ::testing::Test {
 protected:
  fs::path dir;
  headless::CapturedLog log;
  void SetUp() override {
    dir = fs::temp_directory_path() /
          ("gv-store-" +
           std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    // Leftovers of an aborted run would change the file listing and the numbers that set-aside
    // files get.
    fs::remove_all(dir);
  }
  void TearDown() override { fs::remove_all(dir); }
  void writeRaw(const std::string& name, const std::string& text) {
    fs::create_directories(dir);
    std::ofstream(dir / (name + ".json")) << text;
  }
  std::vector<std::string> files() {
    std::vector<std::string> out;
    for (auto& e : fs::directory_iterator(dir)) out.push_back(e.path().filename().string());
    // Directory iteration has no fixed order, so sort before comparing.
    std::sort(out.begin(), out.end());
    return out;
  }
};

TEST_F(Store, RecordRoundTripsWithKeyOrderAndNesting) {
  headless::FileStore store(dir, log);
  LocalStore rec(store, "Adv-Gloamveil-Game_01");
  EXPECT_EQ(rec.size(), 0u);
  rec.set("zeta", 1);
  rec.set("alpha", Json::array({Json::array({"", 0, 1}), "x"}));
  ASSERT_TRUE(rec.flush());
  EXPECT_EQ(files(), (std::vector<std::string>{"Adv-Gloamveil-Game_01.json"}));  // no temp left
  LocalStore again(store, "Adv-Gloamveil-Game_01");
  ASSERT_EQ(again.size(), 2u);
  // "zeta" was set first; a store that sorted its keys would give "alpha" here.
  EXPECT_EQ(again.data().members().front().first, "zeta");
  EXPECT_EQ((*again.get("alpha"))[0][2], 1);
  again.clear();
  // No flush follows the clear, so clearing must reach the store by itself.
  EXPECT_EQ(LocalStore(store, "Adv-Gloamveil-Game_01").size(), 0u);
}

TEST_F(Store, UnreadableRecordCountsAsEmptyAndIsKeptAsideNeverOverwritten) {
  // A cut-off object, valid JSON that is not an object, and bytes that are not JSON.
  const std::string bad[] = {"{\"CFRAME\": 2,", "[1,2,3]", "\x01\x02garbage"};
  int n = 0;
  for (const auto& text : bad) {
    SCOPED_TRACE(text);
    ++n;
    writeRaw("Adv-Gloamveil-Game_02", text);
    headless::FileStore store(dir, log);
    LocalStore rec(store, "Adv-Gloamveil-Game_02");
    EXPECT_EQ(rec.size(), 0u);
    // The folder is kept between passes, so the suffix counts up: the third text lands in
    // unreadable-3 beside the first two.
    const std::string aside = "Adv-Gloamveil-Game_02.json.unreadable-" + std::to_string(n);
    std::ifstream kept(dir / aside);
    ASSERT_TRUE(kept) << aside;
    std::string content((std::istreambuf_iterator<char>(kept)), {});
    EXPECT_EQ(content, text);
    ASSERT_FALSE(log.lines.empty());
    EXPECT_NE(log.lines.back().find(aside), std::string::npos) << log.lines.back();
  }
}

TEST_F(Store, SetAsideKeepsAnUnusableRecordAndEmptiesIt) {
  // This parses as an object, so it is the caller that rejects the value and names the reason.
  writeRaw("Adv-Gloamveil-Game_03", "{\"CFRAME\": \"two\"}");
  headless::FileStore store(dir, log);
  store.setAside("Adv-Gloamveil-Game_03", "CFRAME is not a number");
  EXPECT_EQ(LocalStore(store, "Adv-Gloamveil-Game_03").size(), 0u);
  EXPECT_TRUE(fs::exists(dir / "Adv-Gloamveil-Game_03.json.unusable-1"));
  EXPECT_NE(log.lines.back().find("CFRAME is not a number"), std::string::npos);
}

TEST_F(Store, FailedWriteKeepsThePreviousRecordAndSaysSo) {
  headless::FileStore store(dir, log);
  LocalStore rec(store, "Adv-Gloamveil-Game_01");
  rec.set("score", 7);
  ASSERT_TRUE(rec.flush());
  // A folder where the temp file would go makes the write fail before the rename.
  fs::create_directories(dir / "Adv-Gloamveil-Game_01.json.tmp");
  rec.set("score", 14);
  EXPECT_FALSE(rec.flush());
  EXPECT_EQ(*LocalStore(store, "Adv-Gloamveil-Game_01").get("score"), 7);
  // The line, then the reason on a line of its own; whatever stands at the temp name stays.
  ASSERT_GE(log.lines.size(), 2u);
  EXPECT_EQ(log.lines[log.lines.size() - 2], "store: progress not saved");
  EXPECT_EQ(log.lines.back(),
            "store: cannot write record \"Adv-Gloamveil-Game_01\": Is a directory");
  EXPECT_TRUE(fs::is_directory(dir / "Adv-Gloamveil-Game_01.json.tmp"));
  // The player is told once, until a save goes through and another fails.
  EXPECT_EQ(store.notices.size(), 1u);
  EXPECT_FALSE(rec.flush());
  EXPECT_EQ(store.notices.size(), 1u);
  fs::remove(dir / "Adv-Gloamveil-Game_01.json.tmp");
  EXPECT_TRUE(rec.flush());
  EXPECT_EQ(*LocalStore(store, "Adv-Gloamveil-Game_01").get("score"), 14);
  store.full = true;
  EXPECT_FALSE(rec.clear());
  EXPECT_EQ(store.notices.size(), 2u);
  EXPECT_EQ(log.lines.back(),
            "store: cannot write record \"Adv-Gloamveil-Game_01\": No space left on device");
}

// A save killed between its write and its rename leaves RECORD.json.tmp: the next start of the
// store removes it, and nothing else (the records, what is kept aside, a folder of that name).
TEST_F(Store, OpeningRemovesTheTemporaryFilesOfSavesCutShort) {
  writeRaw("Adv-Gloamveil-Game_01", R"({"score":7})");
  std::ofstream(dir / "Adv-Gloamveil-Game_01.json.tmp") << R"({"sco)";
  std::ofstream(dir / "Adv-Gloamveil-Game_02.json.tmp") << "";
  std::ofstream(dir / "Adv-Gloamveil-Game_03.json.unreadable-1") << "x";
  fs::create_directories(dir / "Adv-Gloamveil-Game_04.json.tmp");
  headless::FileStore store(dir, log);
  EXPECT_EQ(files(), (std::vector<std::string>{"Adv-Gloamveil-Game_01.json",
                                               "Adv-Gloamveil-Game_03.json.unreadable-1",
                                               "Adv-Gloamveil-Game_04.json.tmp"}));
  EXPECT_EQ(*LocalStore(store, "Adv-Gloamveil-Game_01").get("score"), 7);
}

TEST_F(Store, NamesCannotReachOutsideTheFolder) {
  headless::FileStore store(dir, log);
  EXPECT_EQ(store.fileOf("../../etc/passwd").parent_path(), dir);
}

}  // namespace
}  // namespace gv::test
