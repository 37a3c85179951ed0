// The release's sound (setting sound_design) as the headless device records it: the menus' and
// each level's music, an effect for every kind of event over the three walkthroughs, and with the
// setting off only the sounds the game always played.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <string>

#include "tests/game_art.hpp"
#include "tests/played.hpp"

namespace gv {
namespace {

struct Heard {
  std::set<std::string> effects;
  std::set<std::string> music;  // every loop that was started
};

// The level's shipped walkthrough, line by line, with what sounded along it.
Settings withSound(bool on) {
  Settings s;
  s.sound_design = on;
  return s;
}

Heard walk(int level, bool soundDesign) {
  Heard h;
  test::Played play("sound_walk_" + std::to_string(level) + (soundDesign ? "_on" : "_off"),
                    withSound(soundDesign));
  std::ifstream in(GV_SOURCE_DIR "/scenarios/walkthrough-level" + std::to_string(level) + ".scn");
  EXPECT_TRUE(in) << "walkthrough " << level;
  const headless::RecordingSound& sound = play.s.device().sound;
  for (std::string line; std::getline(in, line);) {
    const std::string fault = play.run(line + "\n");
    EXPECT_EQ(fault, "") << "level " << level;
    if (!fault.empty()) break;
    if (!sound.music.empty()) h.music.insert(sound.music);
  }
  h.effects.insert(sound.played.begin(), sound.played.end());
  return h;
}

TEST(SoundDesign, EveryEffectOfTheArtSoundsOverTheThreeWalkthroughsAndEachLevelHasItsMusic) {
  const Library& lib = gameArt();
  std::set<std::string> heard;
  for (int level = 1; level <= 3; ++level) {
    const Heard h = walk(level, true);
    heard.insert(h.effects.begin(), h.effects.end());
    // The menus' piece before the level, the level's own once it is played.
    EXPECT_EQ(h.music, (std::set<std::string>{"music_menu", "music_level" + std::to_string(level)}))
        << "level " << level;
    for (const std::string& name : h.effects)
      EXPECT_EQ(lib.sounds.count(name), 1u)
          << "level " << level << " plays \"" << name << "\", which the art does not hold";
    // What every level has: things to pick up and use, and a door out.
    for (const char* kind : {"Button", "pickup", "use", "door"})
      EXPECT_EQ(h.effects.count(kind), 1u) << "level " << level << " never plays " << kind;
  }
  for (const auto& [name, s] : lib.sounds) {
    if (s.loopEnd == 0 && name != "answer") {  // answers: the scenario suites check them
      EXPECT_EQ(heard.count(name), 1u) << "no walkthrough plays the effect \"" << name << "\"";
    }
  }
}

TEST(SoundDesign, OffTheGamePlaysOnlyItsOwnSoundsAndTheOneMusic) {
  for (int level = 1; level <= 3; ++level) {
    const Heard h = walk(level, false);
    EXPECT_EQ(h.music, std::set<std::string>{"bgSound"}) << "level " << level;
    for (const std::string& name : h.effects)
      EXPECT_TRUE(name == "Button" || name == "answer") << "level " << level << ": " << name;
  }
}

// The effects go through the level's mute switch like its button sound; the music through the
// music switch.
TEST(SoundDesign, TheMuteSwitchesSilenceTheEffectsAndTheLevelMusic) {
  test::Played play("sound_mute", withSound(true));
  const headless::RecordingSound& sound = play.s.device().sound;
  ASSERT_EQ(play.run("start\nwait 2200\ntap play_btn\ntap next_btns\ntap L1\n"
                     "tap @level/play_btn\n"),
            "");
  EXPECT_EQ(sound.music, "music_level1");
  ASSERT_EQ(play.run("tap @level/MUTE_BTN\ntap @level/MuteMc/e_snd\ntap @level/MuteMc/bg_snd\n"
                     "tap @level/MuteMc/cls\n"),
            "");
  EXPECT_EQ(sound.music, "");
  const std::size_t before = sound.played.size();
  ASSERT_EQ(play.run("tap @room/m2\ntap @room/m2/m2_1/obj20_0\nsettle\nexpect taken 20 1\n"), "");
  EXPECT_EQ(sound.played.size(), before) << "muted, yet " << sound.played.back() << " played";
  ASSERT_EQ(play.run("tap @level/DownBtn\ntap @level/MUTE_BTN\ntap @level/MuteMc/e_snd\n"
                     "tap @level/MuteMc/bg_snd\ntap @level/MuteMc/cls\n"),
            "");
  EXPECT_EQ(sound.music, "music_level1");
}

}  // namespace
}  // namespace gv
