// Settings: defaults, one JSON file over them, links refused unless http or https.
#include "platform/settings.hpp"

#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

namespace gv {

namespace {

bool isWebLink(std::string_view v) {
  return v.starts_with("https://") || v.starts_with("http://");
}

}  // namespace

std::optional<std::string> Settings::set(std::string_view key, std::string_view value) {
  struct Entry {
    std::string_view key;
    std::string Settings::*field;
    bool link;
  };
  static constexpr Entry kEntries[] = {
      {"ad_unit_banner", &Settings::ad_unit_banner, false},
      {"ad_unit_interstitial", &Settings::ad_unit_interstitial, false},
      {"ad_unit_rewarded", &Settings::ad_unit_rewarded, false},
      {"privacy_link", &Settings::privacy_link, true},
      {"walkthrough_link_1", &Settings::walkthrough_link_1, true},
      {"walkthrough_link_2", &Settings::walkthrough_link_2, true},
      {"walkthrough_link_3", &Settings::walkthrough_link_3, true},
  };
  for (const auto& e : kEntries) {
    if (e.key != key) continue;
    if (e.link && !isWebLink(value))
      return "setting " + std::string(key) +
             ": a link must start with http:// or https://, got \"" + std::string(value) + "\"";
    this->*(e.field) = std::string(value);
    return std::nullopt;
  }
  return "unknown setting " + std::string(key);
}

std::optional<std::string> Settings::loadJson(std::string_view text, Settings& out) {
  auto j = nlohmann::json::parse(text, nullptr, false);
  if (j.is_discarded() || !j.is_object()) return std::string("settings: not a JSON object");
  Settings s = out;
  for (auto it = j.begin(); it != j.end(); ++it) {
    if (!it.value().is_string()) return "setting " + it.key() + ": the value must be a text";
    if (auto err = s.set(it.key(), it.value().get<std::string>())) return err;
  }
  out = s;
  return std::nullopt;
}

std::optional<std::string> Settings::loadFile(const std::string& path, Settings& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return path + ": cannot read the settings file";
  std::stringstream ss;
  ss << in.rdbuf();
  if (auto err = loadJson(ss.str(), out)) return path + ": " + *err;
  return std::nullopt;
}

}  // namespace gv
