// The probe's recorded taps: at every point of the stage, through the states of a walkthrough, the
// line it gives for a finger tap parses as a scenario line and, played the way the runner plays
// it, reaches the very Clip the finger reached.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <unistd.h>

#include "apps/headless/session.hpp"
#include "apps/headless/shell_app.hpp"
#include "platform/art_load.hpp"

namespace gv {
namespace {

namespace fs = std::filesystem;
using harness::Session;

// Where the runner's finger lands for a recorded line, or why it would not land at all.
std::string replayPoint(const Probe& probe, const std::string& line, Point& out) {
  std::istringstream in(line);
  std::string word, a, b;
  in >> word >> a >> b;
  if (word == "select") {
    const ClipPtr cell = probe.find("@panel/md" + a);
    if (!cell) return "no cell md" + a;
    Rect column;
    if (auto err = probe.panelArea(column); !err.empty()) return err;
    const Rect r = cell->stageBounds();
    // In the column already: select taps it without scrolling.
    if (r.x < column.x - 0.5 || r.y < column.y - 0.5 || r.x + r.w > column.x + column.w + 0.5 ||
        r.y + r.h > column.y + column.h + 0.5)
      return "md" + a + " is not in the panel's column";
    out = r.centre();
    return {};
  }
  if (word != "tap") return "not a tap: " + line;
  if (!b.empty()) {
    out = {std::stod(a), std::stod(b)};
    return {};
  }
  ClipPtr c;
  if (auto err = probe.resolve(a, c); !err.empty()) return err;
  if (auto why = probe.hiddenBecause(*c); !why.empty()) return why;
  out = probe.visibleArea(*c).centre();
  return {};
}

class TapLines : public ::testing::TestWithParam<int> {};

TEST_P(TapLines, ReachTheTargetOfTheTapTheyRecord) {
  const int level = GetParam();
  auto lib = loadLibrary(std::string(GV_SOURCE_DIR) + "/art/library");
  ASSERT_TRUE(lib.ok()) << lib.error();
  char tmpl[] = "/tmp/gv-probe-test-XXXXXX";
  ASSERT_NE(::mkdtemp(tmpl), nullptr);
  harness::RunOptions opts;
  opts.makeApp = harness::shellApp();
  std::ifstream in(std::string(GV_SOURCE_DIR) + "/scenarios/walkthrough-level" +
                   std::to_string(level) + ".scn");
  std::stringstream text;
  text << in.rdbuf();
  const harness::Parsed script = harness::parseScript(text.str(), "walkthrough");
  ASSERT_TRUE(script.errors.empty());

  int selects = 0, paths = 0;
  {
    Session s(lib.value(), tmpl, opts);
    int ran = 0;
    for (const auto& c : script.script.commands) {
      ASSERT_EQ(s.run(c), "") << "line " << c.line;
      // Every few steps, a finger at every point of a grid over the stage.
      if (++ran % 7 != 0 || !s.app()) continue;
      const Probe& probe = s.probe();
      const Stage& stage = s.device().stage;
      for (double y = 5; y < stage.height(); y += 30) {
        for (double x = 5; x < stage.width(); x += 30) {
          const Clip* target = stage.hitTest({x, y});
          if (!target) continue;
          const std::string line = probe.tapLine({x, y});
          const harness::Parsed parsed = harness::parseScript(line, "recorded");
          ASSERT_TRUE(parsed.errors.empty()) << line << ": " << parsed.errors.front().message;
          Point q;
          const std::string why = replayPoint(probe, line, q);
          ASSERT_EQ(why, "") << "line " << c.line << ", (" << x << ", " << y << "): " << line;
          EXPECT_EQ(stage.hitTest(q), target)
              << "line " << c.line << ", (" << x << ", " << y << "): " << line << " reaches "
              << (stage.hitTest(q) ? stage.hitTest(q)->path() : "nothing") << ", not "
              << target->path();
          if (line.starts_with("select "))
            ++selects;
          else if (!std::isdigit(static_cast<unsigned char>(line[4])) && line[4] != '-')
            ++paths;
        }
      }
    }
  }
  std::error_code ec;
  fs::remove_all(tmpl, ec);
  // The walkthrough's states give each kind of line: items to pick, Clips to name.
  EXPECT_GT(selects, 0);
  EXPECT_GT(paths, 0);
}

INSTANTIATE_TEST_SUITE_P(Levels, TapLines, ::testing::Values(1, 2, 3),
                         [](const ::testing::TestParamInfo<int>& p) {
                           return "level" + std::to_string(p.param);
                         });

}  // namespace
}  // namespace gv
