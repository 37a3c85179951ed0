// Settings: defaults, one JSON file over them, links refused unless they are http or https URLs
// with a host. The file is read only when it is a regular file of a bounded size.
#include "platform/settings.hpp"

#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <fstream>
#include <utility>
#include <vector>

#include "platform/services.hpp"

namespace gv {

namespace {

// Far beyond any real link, small enough that a link is never a memory or log problem.
constexpr std::size_t kMaxLinkLength = 2048;
// The whole file: a handful of keys.
constexpr std::size_t kMaxFileBytes = std::size_t{64} * 1024;

bool isHostChar(char ch) {
  return (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9') ||
         ch == '-' || ch == '.' || ch == '_' || ch == '~' || ch == '%';
}

// Why a value is no http or https link, or empty when it is one: the scheme, then a host (a
// name or a bracketed address) with an optional port, nothing a browser would read differently
// from what the log shows.
std::string linkFault(std::string_view v) {
  if (v.size() > kMaxLinkLength)
    return "a link is at most " + std::to_string(kMaxLinkLength) + " characters, got " +
           std::to_string(v.size());
  for (const char ch : v) {
    const auto u = static_cast<unsigned char>(ch);
    if (u <= 0x20 || u == 0x7f) return "a link holds no spaces or control characters";
  }
  std::string_view rest;
  if (v.starts_with("https://"))
    rest = v.substr(8);
  else if (v.starts_with("http://"))
    rest = v.substr(7);
  else
    return "a link must start with http:// or https://, got \"" + std::string(v) + "\"";
  const std::size_t end = std::min(rest.find_first_of("/?#"), rest.size());
  std::string_view authority = rest.substr(0, end);
  if (authority.find('@') != std::string_view::npos)
    return "a link names no user before its host, got \"" + std::string(v) + "\"";
  std::string_view host = authority;
  std::string_view port;
  if (host.starts_with("[")) {
    const std::size_t close = host.find(']');
    if (close == std::string_view::npos || close == 1)
      return "a link needs a host, got \"" + std::string(v) + "\"";
    for (const char ch : host.substr(1, close - 1))
      if (!std::isxdigit(static_cast<unsigned char>(ch)) && ch != ':' && ch != '.')
        return "a link's host is no address, got \"" + std::string(v) + "\"";
    port = host.substr(close + 1);
    host = host.substr(0, close + 1);
    if (!port.empty() && !port.starts_with(":"))
      return "a link's host is no address, got \"" + std::string(v) + "\"";
    if (!port.empty()) port.remove_prefix(1);
  } else {
    const std::size_t colon = host.find(':');
    if (colon != std::string_view::npos) {
      port = host.substr(colon + 1);
      host = host.substr(0, colon);
    }
    if (host.empty() || host.front() == '.' || host.front() == '-')
      return "a link needs a host, got \"" + std::string(v) + "\"";
    for (const char ch : host)
      if (!isHostChar(ch)) return "a link's host is no name, got \"" + std::string(v) + "\"";
  }
  if (authority.find(':') != std::string_view::npos && !host.starts_with("[") && port.empty())
    return "a link's port is empty, got \"" + std::string(v) + "\"";
  if (!port.empty()) {
    int n = 0;
    for (const char ch : port) {
      if (ch < '0' || ch > '9' || (n = n * 10 + (ch - '0')) > 65535)
        return "a link's port is no number up to 65535, got \"" + std::string(v) + "\"";
    }
  }
  return {};
}

// The switches: true or false.
struct Switch {
  std::string_view key;
  bool Settings::*field;
};
constexpr Switch kSwitches[] = {
    {"hint_next_step", &Settings::hint_next_step},
    {"keep_progress", &Settings::keep_progress},
    {"banner_in_margin", &Settings::banner_in_margin},
    {"keep_selection", &Settings::keep_selection},
    {"sound_design", &Settings::sound_design},
    {"hud_look", &Settings::hud_look},
};

// The choices: one of a few words, the first the default.
struct Choice {
  std::string_view key;
  std::string Settings::*field;
  std::array<std::string_view, 3> words;
};
constexpr Choice kChoices[] = {
    {"level_end_interstitial", &Settings::level_end_interstitial, {"door", "next_level", "none"}},
    {"unfound_clue", &Settings::unfound_clue, {"refuse", "name", "accept"}},
};

const Switch* switchOf(std::string_view key) {
  for (const Switch& s : kSwitches)
    if (s.key == key) return &s;
  return nullptr;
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
  if (const Switch* sw = switchOf(key)) {
    if (value != "true" && value != "false")
      return "setting " + std::string(key) + ": true or false, got \"" + std::string(value) + "\"";
    this->*(sw->field) = value == "true";
    return std::nullopt;
  }
  for (const Choice& c : kChoices) {
    if (c.key != key) continue;
    if (std::find(c.words.begin(), c.words.end(), value) == c.words.end())
      return "setting " + std::string(key) + ": one of " + std::string(c.words[0]) + ", " +
             std::string(c.words[1]) + ", " + std::string(c.words[2]) + ", got \"" +
             std::string(value) + "\"";
    this->*(c.field) = std::string(value);
    return std::nullopt;
  }
  for (const auto& e : kEntries) {
    if (e.key != key) continue;
    if (e.link)
      if (const std::string fault = linkFault(value); !fault.empty())
        return "setting " + std::string(key) + ": " + fault;
    this->*(e.field) = std::string(value);
    return std::nullopt;
  }
  return "unknown setting " + std::string(key);
}

std::optional<std::string> Settings::loadJson(std::string_view text, Settings& out) {
  // The JSON type the rest of the program uses (one parser in the web build); the keys are taken
  // in their sorted order, so the first fault named is the same whatever the file's order.
  const std::optional<Json> j = parseJsonText(text);
  if (!j || !j->isObject()) return std::string("settings: not a JSON object");
  std::vector<std::pair<const std::string*, const Json*>> entries;
  for (const auto& [key, value] : j->members()) entries.emplace_back(&key, &value);
  std::sort(entries.begin(), entries.end(),
            [](const auto& a, const auto& b) { return *a.first < *b.first; });
  Settings s = out;
  for (const auto& [key, value] : entries) {
    if (value->isBool()) {  // a switch may be written as JSON true or false
      const Switch* sw = switchOf(*key);
      if (!sw) return "setting " + *key + ": the value must be a text";
      s.*(sw->field) = value->asBool();
      continue;
    }
    if (!value->isString()) return "setting " + *key + ": the value must be a text";
    if (auto err = s.set(*key, value->asString())) return err;
  }
  out = s;
  return std::nullopt;
}

std::optional<std::string> Settings::loadFile(const std::string& path, Settings& out) {
  // A FIFO or a device in place of the file would block or never end.
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return path + ": cannot read the settings file";
  if (!S_ISREG(st.st_mode)) return path + ": the settings file is not a regular file";
  if (static_cast<std::size_t>(st.st_size) > kMaxFileBytes)
    return path + ": the settings file is larger than " + std::to_string(kMaxFileBytes) + " bytes";
  std::ifstream in(path, std::ios::binary);
  if (!in) return path + ": cannot read the settings file";
  std::string text(kMaxFileBytes + 1, '\0');
  in.read(text.data(), static_cast<std::streamsize>(text.size()));
  text.resize(static_cast<std::size_t>(in.gcount()));
  if (text.size() > kMaxFileBytes)
    return path + ": the settings file is larger than " + std::to_string(kMaxFileBytes) + " bytes";
  if (auto err = loadJson(text, out)) return path + ": " + *err;
  return std::nullopt;
}

}  // namespace gv
