// Settings: defaults, file values over them, links refused unless http or https URLs with a
// host, and only regular files of a bounded size read.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/settings.hpp"

namespace gv::test {
namespace {

TEST(Settings, FileValuesOverDefaults) {
  Settings s;
  ASSERT_FALSE(Settings::loadJson(
      R"j({"ad_unit_banner": "unit-b", "walkthrough_link_2": "http://h/w2"})j", s));
  EXPECT_EQ(s.ad_unit_banner, "unit-b");
  EXPECT_EQ(s.walkthrough_link_2, "http://h/w2");
  EXPECT_EQ(s.privacy_link, Settings{}.privacy_link);
}

// The next-step hint is a switch: off by default, on as JSON true or the text "true".
TEST(Settings, HintNextStepIsASwitchOffByDefault) {
  EXPECT_FALSE(Settings{}.hint_next_step);
  Settings s;
  ASSERT_FALSE(Settings::loadJson(R"j({"hint_next_step": true})j", s));
  EXPECT_TRUE(s.hint_next_step);
  ASSERT_FALSE(s.set("hint_next_step", "false"));
  EXPECT_FALSE(s.hint_next_step);
  ASSERT_FALSE(s.set("hint_next_step", "true"));
  EXPECT_TRUE(s.hint_next_step);
}

// The player-first choices are off (their first word) by default, and take only their words.
TEST(Settings, PlayerChoicesDefaultToTheGameAsItWasAndTakeOnlyTheirWords) {
  const Settings d;
  EXPECT_FALSE(d.keep_progress || d.banner_in_margin || d.keep_selection);
  EXPECT_EQ(d.level_end_interstitial, "door");
  EXPECT_EQ(d.unfound_clue, "refuse");
  Settings s;
  ASSERT_FALSE(Settings::loadJson(
      R"j({"keep_progress": true, "keep_selection": "true", "unfound_clue": "accept",
          "level_end_interstitial": "next_level"})j",
      s));
  EXPECT_TRUE(s.keep_progress);
  EXPECT_TRUE(s.keep_selection);
  EXPECT_EQ(s.unfound_clue, "accept");
  EXPECT_EQ(s.level_end_interstitial, "next_level");
  for (const char* json :
       {R"j({"unfound_clue": "maybe"})j", R"j({"unfound_clue": true})j",
        R"j({"keep_selection": "on"})j", R"j({"level_end_interstitial": ""})j"}) {
    SCOPED_TRACE(json);
    Settings t;
    const auto err = Settings::loadJson(json, t);
    ASSERT_TRUE(err);
    EXPECT_EQ(t.unfound_clue, "refuse");
    EXPECT_FALSE(t.keep_selection);
  }
}

TEST(Settings, RefusedInputNamesTheKeyAndChangesNothing) {
  struct Case {
    const char* json;
    const char* mustName;
  };
  const Case cases[] = {
      {R"j({"privacy_link": "javascript:alert(1)"})j", "privacy_link"},
      {R"j({"walkthrough_link_3": "file:///etc/passwd"})j", "walkthrough_link_3"},
      {R"j({"walkthrough_link_1": "ftp://x/y"})j", "walkthrough_link_1"},
      {R"j({"ad_unit_banner": "ok", "privacy_link": "www.no-scheme.test"})j", "privacy_link"},
      {R"j({"ad_unit_rewarded": 12})j", "ad_unit_rewarded"},
      {R"j({"colour": "red"})j", "colour"},
      {R"j({"hint_next_step": "yes"})j", "hint_next_step"},
      {R"j({"hint_next_step": 1})j", "hint_next_step"},
      {R"j({"privacy_link": true})j", "privacy_link"},
      {R"j(["not", "an", "object"])j", "not a JSON object"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.json);
    Settings s;
    auto err = Settings::loadJson(c.json, s);
    ASSERT_TRUE(err);
    EXPECT_NE(err->find(c.mustName), std::string::npos) << *err;
    EXPECT_EQ(s.ad_unit_banner, Settings{}.ad_unit_banner);  // nothing half-applied
    EXPECT_EQ(s.privacy_link, Settings{}.privacy_link);
  }
}

// Links are parsed as URLs, not checked by their prefix: a host is needed, nothing a browser
// would read differently from the log may hide in them, and their length is bounded.
TEST(Settings, LinksAreWebUrlsWithAHost) {
  const std::string huge = "https://example.org/" + std::string(std::size_t{10} * 1024 * 1024, 'a');
  const std::string refused[] = {
      "http://",
      "https:///path",
      "http://?q",
      "http://exa mple.org/",
      "http://example.org/\n",
      "http://example.org/\r\nSet-Cookie: x",
      std::string("http://ex\x01ample.org/"),
      "http://example.org/\x7f",
      "http://user@example.org/",
      "http://example.org:99999/",
      "http://example.org:/",
      "http://example.org:8a/",
      "http://:80/",
      "http://.example.org/",
      "http://exa<mple>.org/",
      "https://[]/",
      "https://[::1/",
      huge,
  };
  for (const auto& link : refused) {
    SCOPED_TRACE(link.substr(0, 60));
    Settings s;
    auto err = s.set("walkthrough_link_2", link);
    ASSERT_TRUE(err);
    EXPECT_TRUE(err->starts_with("setting walkthrough_link_2: ")) << *err;
    EXPECT_LT(err->size(), 4096u);  // the log never carries the 10 MB
    EXPECT_EQ(s.walkthrough_link_2, Settings{}.walkthrough_link_2);
  }
  const char* accepted[] = {
      "https://example.org",
      "http://127.0.0.1:8000/walk?level=2#top",
      "https://[::1]:8443/x",
      "https://sub.example-site.org/a/b%20c",
  };
  for (const char* link : accepted) {
    Settings s;
    EXPECT_FALSE(s.set("privacy_link", link)) << link;
    EXPECT_EQ(s.privacy_link, link);
  }
}

// Only a regular file of a bounded size is read: a FIFO with no writer or a link to an endless
// device would otherwise hang the start.
TEST(Settings, OnlyARegularFileOfBoundedSizeIsRead) {
  const auto dir =
      std::filesystem::temp_directory_path() / ("gv-settings-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const auto fifo = dir / "fifo.json";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const auto zero = dir / "zero.json";
  std::filesystem::create_symlink("/dev/zero", zero);
  const auto big = dir / "big.json";
  {
    std::ofstream out(big);
    out << "{\"ad_unit_banner\": \"" << std::string(std::size_t{200} * 1024, 'x') << "\"}";
  }
  for (const auto& p : {fifo, zero, big}) {
    Settings s;
    auto err = Settings::loadFile(p.string(), s);
    ASSERT_TRUE(err) << p;
    EXPECT_NE(err->find(p.string()), std::string::npos) << *err;
    EXPECT_EQ(s.ad_unit_banner, Settings{}.ad_unit_banner);
  }
  std::filesystem::remove_all(dir);
}

TEST(Settings, MissingFileIsAnErrorNamingIt) {
  Settings s;
  auto err = Settings::loadFile("/nonexistent/gloamveil-settings.json", s);
  ASSERT_TRUE(err);
  EXPECT_NE(err->find("/nonexistent/gloamveil-settings.json"), std::string::npos);
}

}  // namespace
}  // namespace gv::test
