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
  // Level n's walkthrough: the three settings above, and for a level past them the same place's
  // page of that level.
  std::string walkthroughLink(int n) const {
    if (n == 1) return walkthrough_link_1;
    if (n == 2) return walkthrough_link_2;
    if (n == 3) return walkthrough_link_3;
    return "https://gloamveil.example/walkthrough/level" + std::to_string(n);
  }
  // The hint button shows the next useful step in the game instead of opening the link.
  bool hint_next_step = false;

  // Choices of a release made for the player (docs/settings.md); each one at its default keeps
  // the game as it always played.
  // Level unlocks and completion marks kept in the store; Next Level opens the next level.
  bool keep_progress = false;
  // The banner beside the stage where the screen leaves a margin, over the scene only where not.
  bool banner_in_margin = false;
  // Where the level-end interstitial shows: "door" (as the exit door opens, and one before the
  // exit dialog), "next_level" (at the next level's start instead), "none".
  std::string level_end_interstitial = "door";
  // A right answer before its clue was seen: "refuse" (the plain line), "name" (refused with a
  // line naming the clue), "accept" (taken, the clue counted as found with it).
  std::string unfound_clue = "refuse";
  // A tap on the selected item keeps it selected.
  bool keep_selection = false;
  // The release's sound: music on the menus and a piece for each level in place of the one
  // every level shares, an effect for each kind of event (pickup, use, door, drawer, each
  // puzzle's steps and solution), and a sound switch on the play page.
  bool sound_design = false;
  // The HUD drawn as a game's: the score as time played, the countdown as a clock face that
  // runs and starts again, the mute button showing whether sound is off.
  bool hud_look = false;

  // Sets one key; returns an error naming the key if it is unknown or the value is refused.
  std::optional<std::string> set(std::string_view key, std::string_view value);
  // Reads a JSON object of keys over the defaults; error text names the file and the key.
  static std::optional<std::string> loadFile(const std::string& path, Settings& out);
  static std::optional<std::string> loadJson(std::string_view text, Settings& out);
};

}  // namespace gv
