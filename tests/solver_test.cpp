// The completability search's parts: each puzzle solver checked by playing its taps under the
// mechanism's own move rules, and the hint's next step taken again and again from a new game
// until the final page, on the real levels in a sandbox standing in for the live game.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "engine/level_engine.hpp"
#include "levels/levels.hpp"
#include "levels/puzzle_tables.hpp"
#include "platform/art_load.hpp"
#include "platform/stage.hpp"
#include "solver/puzzle_steps.hpp"
#include "solver/sandbox.hpp"
#include "solver/search.hpp"
#include "solver/use_table.hpp"
#include "tests/game_art.hpp"

namespace gv {
namespace {

// A fixture record of tests/fixtures/records.
std::optional<Json> readRecord(const std::string& name) {
  std::ifstream in(GV_SOURCE_DIR "/tests/fixtures/records/" + name, std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return parseJsonText(text);
}

using puzzles::TileSwapInstance;
using puzzles::TileVariant;

// Plays tile taps in pairs under the mechanism's rules; false at the first tap it would refuse.
bool playTiles(const TileSwapInstance& inst, std::vector<int>& f, const std::vector<int>& taps) {
  if (taps.size() % 2 != 0) return false;
  for (std::size_t i = 0; i < taps.size(); i += 2) {
    const int a = taps[i], b = taps[i + 1];
    if (a < 1 || b < 1 || a > inst.tiles() || b > inst.tiles() || !inst.adjacent(a, b))
      return false;
    int& fa = f[static_cast<std::size_t>(a - 1)];
    int& fb = f[static_cast<std::size_t>(b - 1)];
    if (inst.variant == TileVariant::Blank && fa == puzzles::kBlankFrame) return false;
    if (inst.variant == TileVariant::Sliding &&
        (fa < 1 || fa > 4 || (fb != puzzles::kEmptyCell && fb != puzzles::kMarkedCell)))
      return false;
    std::swap(fa, fb);
  }
  return true;
}

class TileSolver : public ::testing::TestWithParam<const TileSwapInstance*> {};

TEST_P(TileSolver, SolvesFromTheStartAndFromAScrambleAndFromTheGoal) {
  const TileSwapInstance& inst = *GetParam();
  // From the start table, from a scramble made by legal moves, and from the goal itself (which
  // still needs a swap and a swap back, since the check runs after a swap).
  std::vector<std::vector<int>> starts{inst.start, inst.target};
  std::vector<int> scrambled = inst.start;
  for (int a = 1; a <= inst.tiles(); ++a)
    for (int b : inst.next[static_cast<std::size_t>(a - 1)]) {
      std::vector<int> tryIt = scrambled;
      if (playTiles(inst, tryIt, {a, b})) scrambled = tryIt;
    }
  starts.push_back(scrambled);
  for (const auto& from : starts) {
    const std::vector<int> taps = solver::solveTileSwap(inst, from);
    ASSERT_FALSE(taps.empty()) << inst.field;
    std::vector<int> f = from;
    ASSERT_TRUE(playTiles(inst, f, taps)) << inst.field;
    auto norm = [](std::vector<int> v) {
      std::replace(v.begin(), v.end(), puzzles::kMarkedCell, puzzles::kEmptyCell);
      return v;
    };
    EXPECT_EQ(norm(f), norm(inst.target)) << inst.field;
  }
}

std::vector<const TileSwapInstance*> tileInstances() {
  std::vector<const TileSwapInstance*> out;
  for (const auto& inst : tileSwapInstances()) out.push_back(&inst);
  return out;
}

INSTANTIATE_TEST_SUITE_P(AllInstances, TileSolver, ::testing::ValuesIn(tileInstances()),
                         [](const auto& p) {
                           return "L" + std::to_string(p.param->level) + "_" +
                                  std::string(p.param->field);
                         });

TEST(DialSolver, TurnsEachDialTheShortWayRoundItsCycleAndAFullRoundWhenAlreadyRight) {
  // Cycle of 10 frames: 9 -> 2 is 3 clicks, 4 -> 4 none, 1 -> 10 is 9.
  std::vector<int> taps = solver::solveDials({9, 4, 1}, {2, 4, 10}, 10);
  EXPECT_EQ(std::count(taps.begin(), taps.end(), 1), 3);
  EXPECT_EQ(std::count(taps.begin(), taps.end(), 2), 0);
  EXPECT_EQ(std::count(taps.begin(), taps.end(), 3), 9);
  EXPECT_EQ(solver::solveDials({2, 5}, {2, 5}, 6), std::vector<int>(6, 1));
}

TEST(WheelSolver, TurnsEachWheelToItsAngleInSteps) {
  const auto& inst = wheelsInstances().front();  // targets -90 and 180, 30 a step
  const std::vector<int> taps = solver::solveWheels(inst, {0, 0});
  EXPECT_EQ(std::count(taps.begin(), taps.end(), 1), 9);  // 0 -> 270 = -90
  EXPECT_EQ(std::count(taps.begin(), taps.end(), 2), 6);  // 0 -> 180
}

// A scenario line of a hint played on the live game.
std::string playLine(solver::Sandbox& game, const std::string& line) {
  if (line == "settle") return game.settle();
  if (line.rfind("select ", 0) == 0) return game.select(std::stoi(line.substr(7)));
  if (line.rfind("tap ", 0) != 0) return "unknown line " + line;
  LevelEngine* lv = game.level();
  if (!lv) return "no live level";
  std::string path = line.substr(4);
  const std::string level = lv->levelClip()->path();
  if (path.rfind("@room/", 0) == 0)
    path = level + "/Clip" + std::to_string(lv->state().CFRAME) + path.substr(5);
  else if (path.rfind("@panel/", 0) == 0)
    path = level + "/PAN_MC/CONT_MC" + path.substr(6);
  else if (path.rfind("@level/", 0) == 0)
    path = level + path.substr(6);
  ClipPtr c = game.root()->stage()->resolve(path);
  if (!c) return "no " + path;
  return game.tap(*c);
}

class HintWalk : public ::testing::TestWithParam<int> {};

TEST_P(HintWalk, TheNextStepTakenAgainAndAgainFromANewGameReachesTheFinalPage) {
  const int level = GetParam();
  solver::Sandbox game(gameArt(), levelFactory(), level);
  ASSERT_EQ(game.open(nullptr), "");
  int steps = 0;
  for (; steps < 400; ++steps) {
    LevelEngine* lv = game.level();
    ASSERT_NE(lv, nullptr);
    if (lv->levelClip()->currentLabel() == "FinalPage") break;
    const auto hint = solver::nextStep(gameArt(), *lv, 400);
    ASSERT_TRUE(hint) << "no hint after " << steps << " steps";
    ASSERT_FALSE(hint->move.lines.empty());
    for (const auto& l : hint->move.lines)
      ASSERT_EQ(playLine(game, l), "") << "step " << steps << ": " << l;
  }
  EXPECT_EQ(game.level()->levelClip()->currentLabel(), "FinalPage") << steps << " steps";
}

// The next step taken a piece at a time finds what the search run at once finds, along the way
// of the next steps from a new game: from the room view before each step and from halfway
// through it (a close-up or the window open, an item selected). Between two pieces the live game
// is settled and another search, of another level, takes a piece: a search that kept anything
// outside itself, or read the live game after it was made, would give another way.
TEST_P(HintWalk, ASearchTakenAPieceAtATimeFindsWhatTheSearchRunAtOnceFinds) {
  const int level = GetParam();
  solver::Sandbox game(gameArt(), levelFactory(), level);
  solver::Sandbox other(gameArt(), levelFactory(), level % 3 + 1);
  ASSERT_EQ(game.open(nullptr), "");
  ASSERT_EQ(other.open(nullptr), "");
  constexpr std::size_t kStates = 400;
  int compared = 0, mostPieces = 0;
  auto compare = [&](const std::string& where) {
    LevelEngine* lv = game.level();
    const auto whole = solver::nextStep(gameArt(), *lv, kStates);
    solver::NextStepSearch search(gameArt(), *lv, kStates);
    solver::NextStepSearch beside(gameArt(), *other.level(), kStates);
    int pieces = 1;  // the sandbox opened, then a state expanded a piece
    for (; search.step(); ++pieces) {
      ASSERT_EQ(game.settle(), "") << where;
      (void)beside.step();
    }
    ASSERT_TRUE(search.over()) << where;
    const auto stepped = search.result(*lv);
    ASSERT_EQ(stepped.has_value(), whole.has_value()) << where;
    ++compared;
    mostPieces = std::max(mostPieces, pieces);
    if (!whole) return;
    EXPECT_EQ(stepped->move.lines, whole->move.lines) << where;
    EXPECT_EQ(stepped->rooms, whole->rooms) << where;
    EXPECT_EQ(stepped->reached, whole->reached) << where;
    EXPECT_EQ(stepped->towardsFinal, whole->towardsFinal) << where;
    EXPECT_EQ(stepped->states, whole->states) << where;
  };
  for (int steps = 0; steps < 400; ++steps) {
    LevelEngine* lv = game.level();
    ASSERT_NE(lv, nullptr);
    if (lv->levelClip()->currentLabel() == "FinalPage") break;
    compare("before step " + std::to_string(steps));
    if (HasFatalFailure()) return;
    const auto hint = solver::nextStep(gameArt(), *lv, kStates);
    ASSERT_TRUE(hint) << "no hint after " << steps << " steps";
    const std::vector<std::string>& lines = hint->move.lines;
    for (std::size_t i = 0; i < lines.size(); ++i) {
      ASSERT_EQ(playLine(game, lines[i]), "") << "step " << steps << ": " << lines[i];
      if (i + 1 == lines.size() / 2 && lines[i] == "settle" &&
          game.level()->levelClip()->currentLabel() != "FinalPage") {
        compare("halfway through step " + std::to_string(steps));
        if (HasFatalFailure()) return;
      }
    }
  }
  EXPECT_EQ(game.level()->levelClip()->currentLabel(), "FinalPage");
  // Some searches expand several states before they find more.
  EXPECT_GT(mostPieces, 3) << compared << " searches";
}

// A walk over every state on several threads finds what one thread finds, the same states in
// the same order with the same moves tried. From level 1 late (the walkthrough up to item 16
// taken, a record of the current build): some thirty states, a few layers wider than the three
// threads, the goal among them. The walks of whole levels are the --all tests.
TEST(SolveAll, ThreadsFindWhatOneThreadFinds) {
  const std::optional<Json> read = readRecord("level1-late.json");
  ASSERT_TRUE(read);
  const Json& rec = *read;
  solver::Options one;
  one.all = true;
  solver::Options three = one;
  three.threads = 3;
  std::vector<std::size_t> known;  // states known after each layer the threads walked
  three.progress = [&](const solver::Report& now) { known.push_back(now.states); };
  const solver::Report a = solver::solve(gameArt(), 1, &rec, one);
  const solver::Report b = solver::solve(gameArt(), 1, &rec, three);
  ASSERT_EQ(a.error, "");
  ASSERT_EQ(b.error, "");
  // The walk kept the threads busy side by side: some layer held more states than threads.
  std::size_t widest = known.empty() ? 0 : known[0] - 1;
  for (std::size_t i = 1; i < known.size(); ++i) widest = std::max(widest, known[i] - known[i - 1]);
  EXPECT_GT(widest, 3U) << known.size() << " layers";
  EXPECT_TRUE(a.exhausted);
  EXPECT_TRUE(b.exhausted);
  EXPECT_TRUE(b.goalReached);
  EXPECT_GT(a.states, 20U);
  EXPECT_EQ(a.states, b.states);
  EXPECT_EQ(a.movesTried, b.movesTried);
  EXPECT_EQ(a.deadEnds, b.deadEnds);
  ASSERT_EQ(a.path.size(), b.path.size());
  for (std::size_t i = 0; i < a.path.size(); ++i) EXPECT_EQ(a.path[i].lines, b.path[i].lines);
}

// Level 2 halfway (a record of the current build): from there every state reaches the final
// page; the same game with item 23 marked taken before it was picked up (so it is in no panel and
// no picture) has lost an item it needs: every state reachable from there is a dead end, and the
// ones shown come with the lines that lead there.
TEST(SolveAll, AGameThatLostAnItemItNeedsIsADeadEndEverywhere) {
  std::optional<Json> read = readRecord("level2.json");
  ASSERT_TRUE(read);
  Json& rec = *read;
  solver::Options opts;
  opts.all = true;
  opts.threads = 2;
  const solver::Report whole = solver::solve(gameArt(), 2, &rec, opts);
  ASSERT_EQ(whole.error, "");
  EXPECT_TRUE(whole.goalReached);
  EXPECT_EQ(whole.deadEnds, 0U);
  ASSERT_EQ(rec["OBJECTTAKE_ARR"][23][1], 0);
  rec["OBJECTTAKE_ARR"][23][1] = 1;
  const solver::Report r = solver::solve(gameArt(), 2, &rec, opts);
  ASSERT_EQ(r.error, "");
  EXPECT_TRUE(r.exhausted);
  EXPECT_FALSE(r.goalReached);
  EXPECT_GT(r.states, 1U) << (r.shown.empty() ? "" : r.shown.front().why);
  EXPECT_EQ(r.deadEnds, r.states);
  ASSERT_FALSE(r.shown.empty());
  EXPECT_NE(r.shown.front().why.find("the final page cannot be reached"), std::string::npos)
      << r.shown.front().why;
  EXPECT_FALSE(r.shown.back().lines.empty());
}

// The search tries an item on a target only where the level's tables arm it. Every use the
// table leaves out is played on the real engine and must leave the state as it was (a refused
// item is tapped again to put it back), in each view on the shipped walkthrough's way (which
// meets every target with its own item in the panel) and on seeded random walks started from
// points of it (which carry other items around).
class UsesLeftOut {
 public:
  explicit UsesLeftOut(int level) : uses_(level) {}
  std::size_t checked = 0;

  void check(solver::Sandbox& game) {
    LevelEngine* lv = game.level();
    if (!lv || lv->selected() || lv->levelClip()->currentLabel() == "FinalPage") return;
    for (const solver::Move& m : solver::usesLeftOut(*lv, uses_)) {
      const std::string before = solver::stateKey(*game.level(), game.gate());
      ASSERT_EQ(game.select(m.item), "");
      ASSERT_EQ(game.settle(), "");
      ClipPtr target = game.root()->stage()->resolve(m.paths.front());
      ASSERT_NE(target, nullptr) << m.paths.front();
      ASSERT_EQ(game.tap(*target), "");
      if (game.level()->selected() == m.item) {
        ASSERT_EQ(game.select(m.item), "");
      }
      ASSERT_EQ(game.settle(), "");
      ASSERT_EQ(solver::stateKey(*game.level(), game.gate()), before)
          << "item " << m.item << " on " << m.paths.front();
      ++checked;
    }
  }

  // Random moves of the search and the view moves, from the game's saved state in a sandbox of
  // its own.
  void walk(const Json& record, int level, unsigned seed, int steps) {
    solver::Sandbox game(gameArt(), levelFactory(), level);
    ASSERT_EQ(game.open(&record), "");
    std::mt19937 rng(seed);
    for (int i = 0; i < steps; ++i) {
      check(game);
      if (::testing::Test::HasFatalFailure()) return;
      LevelEngine* lv = game.level();
      if (!lv || lv->levelClip()->currentLabel() == "FinalPage") return;
      std::vector<solver::Move> moves = solver::movesHere(*lv, &uses_);
      for (const char* b : {"LeftBtn", "RightBtn", "UpBtn", "DownBtn", "CloseBtn"})
        if (ClipPtr c = lv->levelClip()->child(b); c && c->visible() && c->hasAnyListener()) {
          solver::Move m;
          m.paths.push_back(c->path());
          moves.push_back(m);
        }
      if (moves.empty()) return;
      const solver::Move& m = moves[rng() % moves.size()];
      if (m.item && game.select(m.item) != "") continue;
      for (const auto& p : m.paths) {
        ClipPtr c = game.root()->stage()->resolve(p);
        if (!c || game.tap(*c) != "") break;
      }
      ASSERT_EQ(game.settle(), "");
      // A selection left over goes, where the panel lets it be tapped again.
      if (game.level() && game.level()->selected()) (void)game.select(*game.level()->selected());
      ASSERT_EQ(game.settle(), "");
    }
  }

 private:
  solver::UseTable uses_;
};

TEST_P(HintWalk, EveryUseTheUseTableLeavesOutChangesNothing) {
  const int level = GetParam();
  UsesLeftOut probe(level);
  solver::Sandbox game(gameArt(), levelFactory(), level);
  ASSERT_EQ(game.open(nullptr), "");
  // The walkthrough's moves after its Play (the sandbox starts there); its checks are left to
  // the scenario tests.
  std::ifstream in(GV_SOURCE_DIR "/scenarios/walkthrough-level" + std::to_string(level) + ".scn");
  ASSERT_TRUE(in) << "no walkthrough";
  std::string line;
  bool playing = false;
  int n = 0, views = 0;
  while (std::getline(in, line)) {
    ++n;
    if (!playing) {
      playing = line == "tap @level/play_btn";
      continue;
    }
    if (game.level()->levelClip()->currentLabel() == "FinalPage") break;
    if (line.rfind("wait ", 0) == 0) line = "settle";
    if (line.rfind("tap ", 0) != 0 && line.rfind("select ", 0) != 0 && line != "settle") continue;
    ASSERT_EQ(playLine(game, line), "") << "line " << n << ": " << line;
    if (line.rfind("select ", 0) == 0) continue;
    ASSERT_EQ(game.settle(), "") << "line " << n;
    probe.check(game);
    if (HasFatalFailure()) return;
    if (++views % 25 == 0 && !game.level()->selected()) {
      probe.walk(game.level()->recordJson(), level, static_cast<unsigned>(n), 60);
      if (HasFatalFailure()) return;
    }
  }
  ASSERT_TRUE(playing);
  EXPECT_EQ(game.level()->levelClip()->currentLabel(), "FinalPage") << "line " << n;
  // Level 3 never holds two items that are not inspectable at once on these ways: nothing is left
  // out there.
  if (level != 3) {
    EXPECT_GT(probe.checked, 0U) << views << " views";
  }
}

INSTANTIATE_TEST_SUITE_P(Levels, HintWalk, ::testing::Values(1, 2, 3),
                         [](const auto& p) { return "level" + std::to_string(p.param); });

}  // namespace
}  // namespace gv
