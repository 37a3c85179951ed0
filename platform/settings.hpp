// The app's settings: ad unit identifiers and links, read from one JSON file with defaults.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace gv {

struct Settings {
  std::string ad_unit_banner = "demo-banner-unit";
  std::string ad_unit_interstitial = "demo-interstitial-unit";
  std::string ad_unit_rewarded = "demo-rewarded-unit";
  std::string privacy_link = "https://gloamveil.example/privacy";
  std::string walkthrough_link_1 = "https://gloamveil.example/walkthrough/level1";
  std::string walkthrough_link_2 = "https://gloamveil.example/walkthrough/level2";
  std::string walkthrough_link_3 = "https://gloamveil.example/walkthrough/level3";
  // The hint button shows the next useful step in the game instead of opening the link.
  bool hint_next_step = false;

  // Sets one key; returns an error naming the key if it is unknown or the value is refused.
  std::optional<std::string> set(std::string_view key, std::string_view value);
  // Reads a JSON object of keys over the defaults; error text names the file and the key.
  static std::optional<std::string> loadFile(const std::string& path, Settings& out);
  static std::optional<std::string> loadJson(std::string_view text, Settings& out);
};

}  // namespace gv
