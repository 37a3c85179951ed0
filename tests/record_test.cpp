// The save record through the whole game: records written by the previous build continue and are
// written back byte for byte; records that are too big, too deep, hold keys of no level, or are
// no regular file are set aside or trimmed without hanging, crashing or reaching the next save.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "apps/headless/runner.hpp"
#include "apps/headless/shell_app.hpp"
#include "platform/art_load.hpp"

namespace gv {
namespace {

namespace fs = std::filesystem;

const Library& gameArt() {
  static const Library lib = [] {
    auto r = loadLibrary(std::string(GV_SOURCE_DIR) + "/art/library");
    EXPECT_TRUE(r.ok()) << r.error();
    return r.ok() ? r.value() : Library{};
  }();
  return lib;
}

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

std::string listOf(const nlohmann::json& a) {
  std::string out;
  for (const auto& v : a) out += " " + std::to_string(v.get<int>());
  return out;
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
  const auto rec = nlohmann::json::parse(bytes);
  TempStore store;
  fs::copy_file(fixture, store.record(level));
  const std::string script =
      toStartPage(level) + "expect frame @level/loadbtn 1\ntap @level/loadbtn\n" +
      "expect field CFRAME " + std::to_string(rec["CFRAME"].get<int>()) + "\n" +
      "expect field GME_TOPCOUNT " + std::to_string(rec["GME_TOPCOUNT"].get<int>()) + "\n" +
      "expect inventory" + listOf(rec["GAME_Arr"]) + "\n" + "expect score " +
      std::to_string(rec["Score"].get<int>()) + "\n" + "expect countdown " +
      std::to_string(rec["TIMECNT"].get<int>()) + "\n" + "expect nolog \"store: record \\\"" +
      storeName(level) + "\\\" could not be read\"\n" + "background\n";
  const auto r = play(store, script);
  EXPECT_TRUE(r.ok) << r.report;
  EXPECT_EQ(readFile(store.record(level)), bytes);
}

INSTANTIATE_TEST_SUITE_P(Levels, PreviousBuild, ::testing::Values(1, 2, 3),
                         [](const auto& p) { return "level" + std::to_string(p.param); });

}  // namespace
}  // namespace gv
