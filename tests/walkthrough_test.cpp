// The shipped walkthroughs: each level played from its start page to its final page by taps and
// selections only, through the same command a player's bug report would be replayed with.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "apps/headless/cli.hpp"

namespace gv {
namespace {

struct Walk {
  int level;
  int minSteps;  // a walkthrough cut short must not pass
};

class Walkthrough : public ::testing::TestWithParam<Walk> {};

TEST_P(Walkthrough, PlaysFromTheStartPageToTheFinalPage) {
  const Walk w = GetParam();
  std::ostringstream out, err;
  const int rc = harness::runCommandLine({"walkthrough", std::to_string(w.level)}, out, err);
  const std::string text = out.str();
  EXPECT_EQ(rc, 0) << text << err.str();
  EXPECT_NE(text.find("\nok "), std::string::npos) << text;
  std::istringstream lines(text);
  std::string line, last;
  int steps = 0;
  while (std::getline(lines, line)) {
    if (line.rfind("step ", 0) == 0) ++steps;
    if (!line.empty()) last = line;
  }
  EXPECT_GT(steps, w.minSteps);
  EXPECT_EQ(last.rfind("final score: ", 0), 0u) << last;
  EXPECT_NE(last, "final score: none (no live level)");
}

std::string levelName(const ::testing::TestParamInfo<Walk>& p) {
  return "level" + std::to_string(p.param.level);
}

INSTANTIATE_TEST_SUITE_P(Levels, Walkthrough,
                         ::testing::Values(Walk{1, 400}, Walk{2, 800}, Walk{3, 500}), levelName);

}  // namespace
}  // namespace gv
