// Settings: defaults, file values over them, and links refused unless http or https.
#include <gtest/gtest.h>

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

TEST(Settings, MissingFileIsAnErrorNamingIt) {
  Settings s;
  auto err = Settings::loadFile("/nonexistent/gloamveil-settings.json", s);
  ASSERT_TRUE(err);
  EXPECT_NE(err->find("/nonexistent/gloamveil-settings.json"), std::string::npos);
}

}  // namespace
}  // namespace gv::test
