// The clue marks of the shipped levels: a clue and the lock it belongs to carry the same mark (a
// child "clueMark" on the clue's side, "lockMark" on the lock's, both of one mark symbol, as
// art/look.py draws them). Every mark of a level must be on both sides, no two marks of a level may
// draw the same glyph (the shape alone must match them, whatever the colours look like), and a
// mark is a picture: it never lies over a part that takes taps.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/art.hpp"
#include "platform/art_load.hpp"

namespace gv {
namespace {

// A shape as a glyph: its geometry, not its paint.
std::vector<Shape> outline(const Symbol& s) {
  std::vector<Shape> out = s.shapes;
  for (Shape& sh : out) {
    sh.fill.reset();
    sh.stroke.reset();
  }
  return out;
}

bool takesTaps(const std::string& name) {
  static const std::regex kPiece(R"(hitMc|clickmc|door|obj\d+_\d+|hit\d+|c\d+|m\d+|r\d+)");
  return std::regex_match(name, kPiece);
}

// Every fault of the marks under the level Clip `root`, and how many marks it has.
struct MarkReport {
  std::vector<std::string> faults;
  std::size_t marks = 0;
};

MarkReport markFaults(const Library& lib, const std::string& root) {
  static const std::regex kMark(R"((clue|lock)Mark\d*)");
  MarkReport report;
  std::map<std::string, std::map<std::string, std::string>> sides;  // mark -> side -> where
  std::set<std::string> seen{root};
  std::vector<std::string> todo{root};
  while (!todo.empty()) {
    const Symbol* sym = lib.find(todo.back());
    todo.pop_back();
    if (sym == nullptr) continue;
    for (std::size_t i = 0; i < sym->children.size(); ++i) {
      const ChildSpan& c = sym->children[i];
      if (seen.insert(c.symbol).second) todo.push_back(c.symbol);
      std::smatch m;
      if (!std::regex_match(c.name, m, kMark)) continue;
      sides[c.symbol].emplace(m[1].str(), sym->name);
      // Drawn under every part that takes taps while both are there: taps go to the topmost.
      for (std::size_t j = 0; j < i; ++j) {
        const ChildSpan& below = sym->children[j];
        if (takesTaps(below.name) && below.from <= c.to && c.from <= below.to)
          report.faults.push_back("mark " + c.symbol + " in " + sym->name + " lies over " +
                                  below.name + ", which takes taps");
      }
    }
  }
  report.marks = sides.size();
  std::vector<std::pair<std::vector<Shape>, std::string>> glyphs;
  for (const auto& [mark, where] : sides) {
    for (const char* side : {"clue", "lock"})
      if (!where.contains(side))
        report.faults.push_back("mark " + mark + " (in " + where.begin()->second + ") has no " +
                                side + " side");
    const Symbol* sym = lib.find(mark);
    if (sym == nullptr) continue;
    const std::vector<Shape> glyph = outline(*sym);
    for (const auto& [other, name] : glyphs)
      if (other == glyph)
        report.faults.push_back("marks " + name + " and " + mark + " draw one glyph");
    glyphs.emplace_back(glyph, mark);
  }
  return report;
}

class ShippedMarks : public ::testing::TestWithParam<std::string> {};

TEST_P(ShippedMarks, EveryClueMatchesItsLockByShape) {
  static const Library lib = [] {
    auto r = loadLibrary(std::string(GV_SOURCE_DIR) + "/art/library");
    EXPECT_TRUE(r.ok()) << r.error();
    return r.ok() ? r.value() : Library{};
  }();
  const MarkReport report = markFaults(lib, GetParam());
  EXPECT_GT(report.marks, 0U) << GetParam() << " has no clue marks";
  for (const std::string& f : report.faults) ADD_FAILURE() << GetParam() << ": " << f;
}

INSTANTIATE_TEST_SUITE_P(Levels, ShippedMarks,
                         ::testing::Values("Level1Clip", "Level2Clip", "Level3Clip"));

// The faults the check exists for, each in a small library of its own making.
TEST(MarkCheck, ReportsAOneSidedMarkASharedGlyphAndAMarkOverATarget) {
  Library lib;
  auto shape = [](ShapeKind kind, std::uint32_t rgb) {
    Shape sh;
    sh.kind = kind;
    sh.w = sh.h = 10;
    sh.fill = Color{rgb, 1.0};
    return sh;
  };
  auto span = [](std::string name, std::string symbol) {
    ChildSpan c;
    c.name = std::move(name);
    c.symbol = std::move(symbol);
    c.keys = {Key{}};
    return c;
  };
  auto add = [&lib](std::string name, std::vector<Shape> shapes, std::vector<ChildSpan> children) {
    Symbol s;
    s.name = name;
    s.shapes = std::move(shapes);
    s.children = std::move(children);
    lib.symbols[name] = std::move(s);
  };
  add("Disc", {shape(ShapeKind::Ellipse, 0xFF0000)}, {});
  add("Square", {shape(ShapeKind::Rect, 0x0000FF)}, {});
  add("RedSquare", {shape(ShapeKind::Rect, 0xFF0000)}, {});  // a colour apart: not enough
  add("Hit", {shape(ShapeKind::Rect, 0x000000)}, {});
  add("Clue", {},
      {span("clueMark", "Disc"), span("clueMark2", "Square"), span("clueMark3", "RedSquare")});
  add("Lock", {},
      {span("lockMark", "Square"), span("hitMc", "Hit"), span("lockMark2", "RedSquare")});
  add("Level", {}, {span("clue", "Clue"), span("lock", "Lock")});

  const MarkReport report = markFaults(lib, "Level");
  EXPECT_EQ(report.marks, 3U);
  EXPECT_EQ(report.faults,
            (std::vector<std::string>{"mark RedSquare in Lock lies over hitMc, which takes taps",
                                      "mark Disc (in Clue) has no lock side",
                                      "marks RedSquare and Square draw one glyph"}));
}

}  // namespace
}  // namespace gv
