// The tile puzzles as a player meets them: each shipped walkthrough played step by step, and the
// first time a puzzle's tiles wait for a pick, a tap at the centre of every tile must reach that
// tile (not a neighbour, nor anything drawn over it), and the tiles a tile swaps with must be the
// ones drawn next to it, as its caption tells.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "apps/headless/runner.hpp"
#include "apps/headless/session.hpp"
#include "apps/headless/shell_app.hpp"
#include "levels/puzzle_tables.hpp"
#include "platform/art_load.hpp"
#include "tests/game_art.hpp"

namespace gv {
namespace {

namespace fs = std::filesystem;

// What the picture promises about which tiles swap.
enum class Links {
  Nearest,  // exactly the tiles drawn nearest to each other (beside, above, below; on a ring)
  SameRow,  // exactly the nearest tiles of one row
  Grooves,  // only nearest tiles; which of them the grooves drawn between them tell
  AnyTwo,   // every tile with every other
};

struct Promise {
  int level;
  std::string_view field;
  Links links;
};

const std::vector<Promise>& promises() {
  static const std::vector<Promise> p = {
      {1, "Z_6_CLIP2", Links::Nearest},  {2, "Z_5_CLIP1", Links::AnyTwo},
      {2, "Z_1_CLIP2", Links::Nearest},  {2, "Z_5_CLIP2", Links::Nearest},
      {2, "Z_10_CLIP2", Links::Grooves}, {2, "Z_5_CLIP3", Links::Nearest},
      {2, "Z_8_CLIP3", Links::SameRow},  {3, "Z_7_CLIP1", Links::Nearest},
      {3, "Z_10_CLIP2", Links::Nearest},
  };
  return p;
}

Point centre(const Rect& r) {
  return {r.x + r.w / 2, r.y + r.h / 2};
}

bool within(const Clip* c, const Clip* ancestor) {
  for (; c; c = c->parent())
    if (c == ancestor) return true;
  return false;
}

// The faults of one puzzle whose tiles are on screen and waiting.
std::vector<std::string> faults(const harness::Session& s, const puzzles::TileSwapInstance& inst,
                                const Clip& puzzle, Links links) {
  std::vector<std::string> out;
  std::vector<Point> at;
  for (int i = 1; i <= inst.tiles(); ++i) {
    ClipPtr tile = puzzle.child("m" + std::to_string(i));
    if (!tile) {
      out.push_back("no tile m" + std::to_string(i));
      return out;
    }
    const Point p = centre(s.visibleArea(*tile));
    at.push_back(p);
    const Clip* hit = s.device().stage.hitTest(p);
    if (!within(hit, tile.get()))
      out.push_back("a tap at the centre of m" + std::to_string(i) + " (" + harness::num(p.x) +
                    ", " + harness::num(p.y) + ") reaches " +
                    (hit ? hit->path() : std::string("nothing")));
  }
  if (links == Links::AnyTwo) {
    for (int a = 1; a <= inst.tiles(); ++a)
      for (int b = 1; b <= inst.tiles(); ++b)
        if (a != b && !inst.adjacent(a, b))
          out.push_back("m" + std::to_string(a) + " does not swap with m" + std::to_string(b));
    return out;
  }
  double nearest = 1e9;
  for (int a = 0; a < inst.tiles(); ++a)
    for (int b = a + 1; b < inst.tiles(); ++b)
      nearest = std::min(nearest, std::hypot(at[a].x - at[b].x, at[a].y - at[b].y));
  for (int a = 1; a <= inst.tiles(); ++a) {
    for (int b = a + 1; b <= inst.tiles(); ++b) {
      const Point pa = at[a - 1], pb = at[b - 1];
      bool drawn = std::hypot(pa.x - pb.x, pa.y - pb.y) < nearest * 1.15;
      if (links == Links::SameRow) drawn = drawn && std::abs(pa.y - pb.y) < 1;
      const bool linked = inst.adjacent(a, b);
      const std::string pair = "m" + std::to_string(a) + " and m" + std::to_string(b);
      if (linked && !drawn) out.push_back(pair + " swap but are not drawn next to each other");
      if (!linked && drawn && links != Links::Grooves)
        out.push_back(pair + " are drawn next to each other but do not swap");
    }
  }
  return out;
}

std::string readFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

class TileLayout : public ::testing::TestWithParam<int> {};

TEST_P(TileLayout, EveryTileTakesItsOwnTapAndSwapsWithWhatIsDrawnBesideIt) {
  const int level = GetParam();
  const fs::path store = fs::temp_directory_path() /
                         ("gv-tiles-" + std::to_string(::getpid()) + "-" + std::to_string(level));
  fs::remove_all(store);
  fs::create_directories(store);
  harness::RunOptions opts;
  opts.store = store;
  opts.makeApp = harness::shellApp();
  const std::string file =
      std::string(GV_SOURCE_DIR) + "/scenarios/walkthrough-level" + std::to_string(level) + ".scn";
  harness::Parsed parsed = harness::parseScript(readFile(file), file);
  ASSERT_TRUE(parsed.errors.empty()) << parsed.errors.front().message;

  std::map<std::string_view, Links> expect;
  for (const Promise& p : promises())
    if (p.level == level) expect[p.field] = p.links;
  std::set<std::string_view> seen;
  {
    harness::Session s(gameArt(), store, opts);
    for (const auto& c : parsed.script.commands) {
      ASSERT_EQ(s.run(c), "") << file << ":" << c.line;
      if (!s.busy().empty()) continue;
      for (const auto& inst : tileSwapInstances()) {
        if (inst.level != level || seen.contains(inst.field)) continue;
        const std::string path = "StartGameMc/MainGameMc" + std::to_string(level) + "/Clip" +
                                 std::to_string(inst.room) + "/m" + std::to_string(inst.spot) +
                                 "/m" + std::to_string(inst.spot) + "_1";
        ClipPtr puzzle;
        if (!s.resolve(path, puzzle).empty() || puzzle->currentLabel() != inst.setupLabel ||
            !s.hiddenBecause(*puzzle).empty())
          continue;
        seen.insert(inst.field);
        ASSERT_TRUE(expect.contains(inst.field)) << inst.field << " has no promise in this test";
        for (const std::string& f : faults(s, inst, *puzzle, expect[inst.field]))
          ADD_FAILURE() << "level " << level << " " << inst.field << ": " << f;
      }
    }
  }
  fs::remove_all(store);
  for (const auto& [field, links] : expect)
    EXPECT_TRUE(seen.contains(field)) << "the walkthrough never showed the tiles of " << field;
}

INSTANTIATE_TEST_SUITE_P(Levels, TileLayout, ::testing::Values(1, 2, 3),
                         [](const auto& i) { return "level" + std::to_string(i.param); });

}  // namespace
}  // namespace gv
