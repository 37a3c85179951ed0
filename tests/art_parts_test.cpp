// A library read in two parts, as the page does to draw its first screen early: the whole is
// checked as strictly as one file, and nothing of the first part moves.
#include <gtest/gtest.h>

#include "platform/art_load.hpp"

namespace gv::test {
namespace {

constexpr std::string_view kFirst = R"j({"root": "Main", "symbols": {
  "Main": {"frames": 2, "labels": {"a1": 1, "a2": 2},
           "children": [{"name": "menu", "symbol": "Menu", "from": 1, "to": 1},
                        {"name": "game", "symbol": "Game", "from": 2, "to": 2}]},
  "Menu": {"shapes": [{"type": "rect", "x": 0, "y": 0, "w": 10, "h": 10, "fill": "#ffffff"}]}}})j";

TEST(ArtParts, FirstPartMayLeaveChildSymbolsToTheSecond) {
  EXPECT_FALSE(parseLibrary(kFirst, "first.json").ok());  // alone it is not a library
  auto lib = parseLibraryPart(kFirst, "first.json");
  ASSERT_TRUE(lib.ok()) << lib.error();
  const Symbol* menu = lib->find("Menu");
  auto err = completeLibrary(lib.value(), R"j({"symbols": {"Game": {"frames": 3}}})j", "rest.json");
  EXPECT_FALSE(err) << *err;
  EXPECT_EQ(lib->find("Menu"), menu);  // Clips made from the first part keep their symbol
  ASSERT_TRUE(lib->find("Game"));
  EXPECT_EQ(lib->find("Game")->frames, 3);
}

TEST(ArtParts, CompletionChecksTheWhole) {
  struct Case {
    const char* rest;
    const char* mustSay;
  };
  const Case cases[] = {
      {R"j({"symbols": {}})j", "unknown symbol \"Game\""},
      {R"j({"symbols": {"Game": {}, "Menu": {}}})j",
       "\"Menu\" defined in the first part and in rest.json"},
      {R"j({"symbols": {"Game": {"children": [{"name": "g", "symbol": "Game"}]}}})j", "Game"},
      {R"j({"root": "Other", "symbols": {"Game": {}}})j", "differs"},
      {R"j({"symbols": {"Game": {}},)j", "malformed JSON"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.rest);
    auto lib = parseLibraryPart(kFirst, "first.json");
    ASSERT_TRUE(lib.ok());
    auto err = completeLibrary(lib.value(), c.rest, "rest.json");
    ASSERT_TRUE(err);
    EXPECT_NE(err->find(c.mustSay), std::string::npos) << *err;
  }
}

}  // namespace
}  // namespace gv::test
