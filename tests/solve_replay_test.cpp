// `solve --store` from records saved along each level's walkthrough, close-ups and the inspection
// window open at many of them: what it prints are the first lines of a way to the final page,
// and that whole way, played through the scenario runner from the record's Continue, reaches it.
// GV_SOLVE_REPLAY_EVERY=1 saves after every line instead of a selection (a long run).
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "apps/headless/cli.hpp"
#include "apps/headless/runner.hpp"
#include "apps/headless/shell_app.hpp"
#include "platform/services.hpp"
#include "solver/search.hpp"
#include "tests/game_art.hpp"

namespace gv {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> walkthrough(int level) {
  std::ifstream in(GV_SOURCE_DIR "/scenarios/walkthrough-level" + std::to_string(level) + ".scn");
  std::vector<std::string> lines;
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  return lines;
}

std::string joined(const std::vector<std::string>& lines, std::size_t from, std::size_t to) {
  std::string s;
  for (std::size_t i = from; i < to; ++i) s += lines[i] + "\n";
  return s;
}

bool startsWith(const std::string& s, const char* head) {
  return s.rfind(head, 0) == 0;
}

#if defined(__SANITIZE_ADDRESS__)
constexpr std::size_t kSanitizedStride = 16;
#else
constexpr std::size_t kSanitizedStride = 1;
#endif

class SolveReplay : public ::testing::TestWithParam<int> {};

TEST_P(SolveReplay, ThePrintedWayFromARecordSavedAnywhereReplaysToTheFinalPage) {
  const int level = GetParam();
  const std::vector<std::string> lines = walkthrough(level);
  ASSERT_FALSE(lines.empty());
  // The walkthrough's way to the level's start page, then Continue instead of Play.
  std::size_t play = 0;
  while (play < lines.size() && lines[play] != "tap @level/play_btn") ++play;
  ASSERT_LT(play, lines.size());
  const std::string toContinue = joined(lines, 0, play) + "tap @level/loadbtn\nsettle\n";

  // Save points: after each line that the walkthrough follows with Down or the window's close
  // button (a view stands open there), and every 40th line between.
  // Under the sanitizers, several times slower, one in sixteen of them (the window's all kept).
  const char* every = std::getenv("GV_SOLVE_REPLAY_EVERY");
  const bool all = every && *every == '1';
  std::vector<std::size_t> cuts;
  std::size_t chosen = 0;
  for (std::size_t i = play + 1; i + 1 < lines.size(); ++i) {
    const std::string& next = lines[i + 1];
    const bool window = next == "tap @level/CloseBtn";
    if (!all && !window && next != "tap @level/DownBtn" && i % 40 != 0) continue;
    if (all || window || chosen++ % kSanitizedStride == 0) cuts.push_back(i + 1);
  }

  const fs::path root =
      fs::temp_directory_path() /
      ("gv-solve-replay-" + std::to_string(level) + "-" +
       std::to_string(static_cast<long>(::testing::UnitTest::GetInstance()->random_seed())));
  fs::remove_all(root);
  int saved = 0, closeUps = 0, windows = 0, onFinal = 0;
  for (const std::size_t cut : cuts) {
    const std::string where = "level " + std::to_string(level) + " saved after line " +
                              std::to_string(cut) + " (" + lines[cut - 1] + ")";
    const fs::path store = root / std::to_string(cut);
    harness::RunOptions opts;
    opts.store = store;
    opts.makeApp = harness::shellApp();
    const auto savedRun =
        harness::runText(gameArt(), joined(lines, 0, cut) + "background\n", "save.scn", opts);
    ASSERT_TRUE(savedRun.ok) << where << ": " << savedRun.report;
    const fs::path file = store / ("Adv-Gloamveil-Game_0" + std::to_string(level) + ".json");
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    auto rec = parseRecordText(text.str());
    ASSERT_TRUE(rec) << where << ": " << rec.error();
    if (rec->empty()) continue;  // the final page: the level's record is cleared
    ++saved;
    if (const Json* top = rec->find("GME_TOPCOUNT"); top && top->isNumber() && top->asDouble() > 0)
      ++closeUps;
    if (lines[cut] == "tap @level/CloseBtn") ++windows;
    const std::string before = text.str();

    std::ostringstream out, err;
    const int rc = harness::runCommandLine(
        {"solve", std::to_string(level), "--store", store.string()}, out, err);
    ASSERT_EQ(rc, 0) << where << ": " << out.str() << err.str();
    std::istringstream said(out.str());
    std::string first;
    std::getline(said, first);
    ASSERT_TRUE(startsWith(first, "solvable in ")) << where << ": " << out.str();
    std::vector<std::string> printed;
    for (std::string l; std::getline(said, l);) printed.push_back(l);

    // The whole way, of which solve prints the first step.
    const solver::Report r = solver::solve(gameArt(), level, &rec.value(), {});
    ASSERT_TRUE(r.goalReached) << where << ": " << r.error;
    // Saved on the final page itself (between the last tap and the record being cleared): no
    // steps, and Continue shows the final page.
    if (r.path.empty()) ++onFinal;
    ASSERT_EQ(first, "solvable in " + std::to_string(r.path.size()) + " steps") << where;
    ASSERT_EQ(printed, r.path.empty() ? std::vector<std::string>{} : r.path.front().lines) << where;
    std::string way;
    for (const auto& m : r.path) way += joined(m.lines, 0, m.lines.size());

    // solve only read the store.
    std::ifstream again(file);
    std::stringstream now;
    now << again.rdbuf();
    ASSERT_EQ(now.str(), before) << where;
    ASSERT_EQ(std::distance(fs::directory_iterator(store), fs::directory_iterator()), 1) << where;

    const auto replay = harness::runText(
        gameArt(), toContinue + way + "expect frame @level FinalPage\n", "replay.scn", opts);
    ASSERT_TRUE(replay.ok) << where << ": " << replay.report << "\nprinted:\n"
                           << joined(printed, 0, printed.size());
    fs::remove_all(store);
  }
  fs::remove_all(root);
  // The figures of the run (the closing note quotes them).
  std::cout << "level " << level << ": " << saved << " save points replayed to the final page, "
            << closeUps << " with a close-up open, " << windows << " with the window open, "
            << onFinal << " on the final page already\n";
  // Most points have a view open (the window's points are kept whole under the sanitizers, so
  // they count with the close-ups there).
  EXPECT_GT(closeUps, 0);
  EXPECT_GT(kSanitizedStride == 1 ? closeUps : closeUps + windows, all ? saved / 4 : saved / 2);
  EXPECT_GT(windows, 0);
}

// solve only reads the store: a store or a record it cannot use is an error (exit 2, as script
// has it), never a new game in its place, and nothing in the folder is renamed, made or removed.
TEST(SolveStore, OnlyReadsItAndRefusesAStoreOrRecordItCannotUse) {
  const fs::path root =
      fs::temp_directory_path() / ("gv-solve-store-" + std::to_string(::getpid()));
  fs::remove_all(root);
  fs::create_directories(root);
  const std::string name = "Adv-Gloamveil-Game_01.json";
  struct Case {
    std::string what;
    std::function<fs::path()> make;  // the store folder to solve from
    int rc;
    std::string said;  // in what solve writes to stderr
  };
  auto folder = [&](const std::string& n) {
    fs::create_directories(root / n);
    return root / n;
  };
  const std::vector<Case> cases = {
      {"a store that is a link to itself",
       [&] {
         fs::create_directory_symlink(root / "loop", root / "loop");
         return root / "loop";
       },
       2, "expected a store folder"},
      {"no store folder", [&] { return root / "none"; }, 2, "No such file or directory"},
      {"a record that is no JSON",
       [&] {
         std::ofstream(folder("garbled") / name) << R"({"GME_ID":1,)";
         return root / "garbled";
       },
       2, "cannot be used: not JSON"},
      {"a record that is a FIFO",
       [&] {
         ::mkfifo((folder("fifo") / name).c_str(), 0600);
         return root / "fifo";
       },
       2, "found a FIFO"},
      {"a store with the temporary file of a save cut short",
       [&] {
         std::ofstream(folder("tmp") / (name + ".tmp")) << "{";
         return root / "tmp";
       },
       0, ""},
  };
  for (const Case& c : cases) {
    const fs::path store = c.make();
    auto listing = [&] {
      std::vector<std::string> out;
      std::error_code ec;
      for (fs::directory_iterator it(store, ec), end; !ec && it != end; it.increment(ec))
        out.push_back(it->path().filename().string());
      std::sort(out.begin(), out.end());
      return out;
    };
    const auto before = listing();
    std::ostringstream out, err;
    EXPECT_EQ(harness::runCommandLine({"solve", "1", "--store", store.string()}, out, err), c.rc)
        << c.what << ": " << out.str() << err.str();
    EXPECT_NE(err.str().find(c.said), std::string::npos) << c.what << ": " << err.str();
    EXPECT_EQ(listing(), before) << c.what;
    EXPECT_EQ(fs::exists(root / "none"), false) << c.what;
  }
  fs::remove_all(root);
}

INSTANTIATE_TEST_SUITE_P(Levels, SolveReplay, ::testing::Values(1, 2, 3),
                         [](const auto& p) { return "level" + std::to_string(p.param); });

}  // namespace
}  // namespace gv
