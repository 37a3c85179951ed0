// What the shell needs of a level controller, what a controller may ask of the shell (LevelHost),
// and how the shell gets one. The level engine implements LevelController; the shell never
// includes the engine, nor the engine the shell: the app assembles both.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/callback.hpp"
#include "platform/clip.hpp"
#include "platform/services.hpp"
#include "platform/settings.hpp"

namespace gv {

class LevelController {
 public:
  virtual ~LevelController() = default;
  virtual int levelNumber() const = 0;
  // Save moments the shell owns: background, exit dialog open and its Yes.
  virtual void SAVE_FUN() = 0;
  // Music on resume.
  virtual void soundFun() = 0;
  // The level-end continuations the shell runs (the 700 ms one and the end of `ins`): end of
  // play, then the final page.
  virtual void REMOVE_LIST() = 0;
  virtual void FINAL_PAGE_FUN() = 0;

  // Read-only views for the scenario harness and the web test interface.
  virtual std::optional<std::string> field(std::string_view name) const = 0;
  virtual std::optional<int> hitFlag(int n) const = 0;                 // HIT_ARR[n]
  virtual std::optional<int> taken(int item, int instance) const = 0;  // OBJECTTAKE_ARR
  virtual std::vector<int> inventory() const = 0;                      // GAME_Arr, newest first
  virtual std::optional<int> selected() const = 0;                    // item whose cell is selected
  virtual std::optional<int> complete(int room, int spot) const = 0;  // COMPLETE_ARR<room>[spot]
  virtual int score() const = 0;
  virtual int countdown() const = 0;
  // For the soak's checks: the record a save would write now, and why a record would not
  // continue (empty when it would).
  virtual Json recordJson() const = 0;
  virtual std::string checkRecord(const Json& record) const = 0;
};

// The port the shell hands a controller when it makes one: the few operations a level needs of
// the app around it. The flags behind it stay the shell's own fields.
class LevelHost {
 public:
  virtual ~LevelHost() = default;
  virtual Platform& platform() = 0;
  virtual const Settings& settings() const = 0;
  virtual void setGate(bool open) = 0;                // input for the whole main timeline
  virtual void playSound(std::string_view name) = 0;  // the shell's own, whatever the level mutes
  // The play page's sound switch is off (setting sound_design): a level starts muted.
  virtual bool soundOff() const { return false; }
  virtual void rate() = 0;  // the rate button

  // The score and countdown run while the game is started and nothing pauses it.
  enum class Pause { Home, Mute, Offline };
  virtual void setStarted(bool started) = 0;
  virtual bool started() const = 0;
  virtual void setPaused(Pause why, bool paused) = 0;
  virtual bool paused(Pause why) const = 0;
  virtual bool countersRun() const = 0;
  virtual void askHint() = 0;      // the hint button: the level's walkthrough link opens
  virtual void renewBanner() = 0;  // back online after an offline pause

  // The level's end: its ended flag, the completion that keeps adverts back, the interstitial,
  // and the level-end advert over the page.
  virtual bool levelEnded() const = 0;
  virtual void setLevelEnded(bool ended) = 0;
  virtual void setLevelComplete(bool complete) = 0;
  virtual void preloadInterstitialAd() = 0;
  virtual void disposeInterstitial() = 0;
  virtual void playLevelEndAdvert() = 0;   // the advert Clip on "a2", its `ins` playing
  virtual void resetLevelEndAdvert() = 0;  // the advert Clip back on "a1", shown
  // The controller ends itself (Home answered Yes, Next Level): the level select shows, and the
  // controller is dropped once the step is over, never inside its own handler.
  virtual void leaveToLevelSelect() = 0;
  // Next Level on the final page: the next level's start page where the shell opens it
  // (keep_progress), else the level select.
  virtual void leaveToNextLevel() { leaveToLevelSelect(); }
};

// Makes the controller of level n (1..3) for its level Clip, on the host the shell gives it.
using LevelFactory = Callback<std::unique_ptr<LevelController>(int level, const ClipPtr& levelClip,
                                                               LevelHost& host)>;

}  // namespace gv
