// The app shell: the main timeline with its five screens, the app lifecycle, the Back key and
// exit dialog, and the advertising flow. A level controller gets a LevelHost port of the shell
// when the shell makes it, and reaches the shell through that port only.
#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/art_check.hpp"
#include "platform/scheduler.hpp"
#include "platform/services.hpp"
#include "platform/settings.hpp"
#include "platform/stage.hpp"
#include "shell/level_controller.hpp"

namespace gv {

class MainClass {
 public:
  // levels: how many levels the level select offers (the app's level list).
  MainClass(Platform platform, Settings settings, LevelFactory makeLevel, int levels = 3);
  ~MainClass();
  MainClass(const MainClass&) = delete;
  MainClass& operator=(const MainClass&) = delete;

  // Attaches the main timeline to the display and runs start-up.
  void start();

  // The main timeline Clip.
  const ClipPtr& timeline() const { return root_; }
  Platform& platform() { return p_; }
  const Settings& settings() const { return settings_; }
  const Lifetime& lifetime() const { return life_; }
  LevelController* liveLevel() const;
  // The levels the shell offers, 1..levelCount().
  int levelCount() const { return static_cast<int>(slots_.size()); }
  // The port a controller of level n is made with; it lives as long as the shell.
  LevelHost& levelHost(int level);
  // A field by its own name, as text (for the harness); nothing if unknown.
  std::optional<std::string> field(std::string_view name) const;

  // --- fields (names as the logic knows them) ---
  int LEVEL_NUM = 0;
  // Each level's controller `Obj<n>`, its unlock `LevelAdShow<n>` (level 1 is always open), its
  // end `GAME_LEVEL<n>_END` and its Clip `GAME_MC_SUB_LEVEL<n>`; field() reads them by those
  // names. Level n at [n-1].
  struct LevelSlot {
    std::unique_ptr<LevelController> Obj;
    bool LevelAdShow = false;
    bool GAME_LEVEL_END = false;
    ClipPtr GAME_MC_SUB_LEVEL;
  };
  // Level n's slot; n is clamped to the list.
  LevelSlot& slot(int n);
  const LevelSlot& slot(int n) const;
  bool GAME_ONCE = false;
  bool GAME_STARTED = false;
  bool HOME_PRESSED = false, HINT_PRESSED = false, MUTE_PRESSED = false;
  bool gameInterPause = false;
  bool GAME_DEACTIVE = false, isBackground = false, BackPressed = false, onLoaderStart = false,
       OnLoaderComplete = false, LoadOnce = false, ExitAdShow = false;
  bool OnAdComplete = false, addisposed = false, FinalAdShow = false, LevelCompletbg = false,
       _setupComplete = false;
  std::vector<std::string> WalkIdArr;  // level n's walkthrough at [n], [0] empty
  std::string _adUnitId, _interstitialUnitId, _rewardedVideoUnitId;
  ClipPtr GAME_MC_SUB, LOADPANCLIP, ADSCLIP, ADS_SUBCLIP;
  std::unique_ptr<BannerView> _adView;
  std::unique_ptr<Interstitial> _interstitial;
  std::unique_ptr<RewardedVideo> _rewardedVideoAd;

  // --- operations used by level controllers ---
  void Main_EnabledFunc();
  void Main_DisabledFunc();
  void playSound(std::string_view name);
  void rateBtnFun(const Event& e);
  void Level_next();
  void HINT_CHECK_FUN();
  void banner_new();
  void destroyAd();
  void preloadInterstitialAd();
  void showPendingInterstitial();
  void disposeInterstitial();
  void InterstitialAdFun();
  void PlayGoFun();
  void preloadRewardAd();
  void showPendingReward();
  // Drops the live level controller: it is no longer the live one at once, and is destroyed, its
  // Lifetime with it, once the current step is over (at once outside a step), so a controller
  // that ends itself inside its own handler finishes that handler whole.
  void dropLevel();

  // --- start-up and screens ---
  void AdMobExample();
  void GAME_START_FUN();
  void MAIN_LOADER_FUN();
  void loader_FUN1();
  void loader_FUN2();
  void loader_FUN3();
  void loader_FUN4();
  void PLAY_PAGE_FUN();
  void PLAY_FUN(const Event& e);
  void menuMusic();
  void showSoundSwitch();
  void SOUND_SWITCH_FUN(const Event& e);
  void INSTRUCTION_PAGE_FUN();
  void NEXT_FUN(const Event& e);
  void PrivacyBtnFun(const Event& e);
  void LEVEL_SELECT_PAGE_FUN();
  void SELECT_LEVEL_FUN(const Event& e);
  void Ad_Show_Func();
  void Yes_Tween(const Event& e);
  void No_Tween(const Event& e);
  void GAME_PROCESS_FUN();
  void GAMELEVEL_START_FUN();
  void GAME_AD_FUN();
  void ADSCLIP_1();
  void ADSCLIP_2();
  void ADS_SUBCLIP_1();
  void ADS_SUBCLIP_2();
  void ADS_SUBCLIP_3();
  void ADS_SUBCLIP_4();

  // --- lifecycle, keys and exit dialog ---
  void handleActivate();
  void handleDeactivate();
  void onResume();
  void handleKeys(KeyPress& key);
  void ExitAdFun();
  void ETween1();
  void ETween2(const Event& e);
  void ETween3(const Event& e);

  // --- advertising flow, inner steps ---
  void initialisedHandler();
  void createAdView();
  void createInterstitial();
  void rewardedVideo_load();

 private:
  using Click = void (MainClass::*)(const Event&);
  using Step = void (MainClass::*)();

  bool onScreen(std::string_view label) const;
  ClipPtr onRoot(std::string_view name) const;
  bool levelEndPlaying() const;  // `nMc` stands on "a2"
  void bind(const ClipPtr& clip, std::string_view label, std::string name, Step fn);
  void wire(const ClipPtr& clip, std::string name, Click fn);
  void unwire(const ClipPtr& clip, std::string_view name);
  void LEVEL_FUN(int n);
  void unlockAfterVideo(int level);
  // Kept progress (setting keep_progress): the marks read at start-up into the unlock flags, a
  // mark written at once (the whole record in one write, as every record is), and Next Level.
  void loadProgress();
  void keepMark(int level, std::string_view mark);
  bool openNextLevel(int finished);
  // The level-end interstitial shows as the door opens (and one before the exit dialog during
  // play), or, with level_end_interstitial, at the next level's start or not at all.
  bool interstitialAtDoor() const;
  void showDueInterstitial();  // the one moved to the next level's start page, once loaded
  std::unique_ptr<LevelController>* objOf(int level);

  class Port;

  Platform p_;
  Settings settings_;
  LevelFactory makeLevel_;
  std::vector<LevelSlot> slots_;
  std::vector<std::unique_ptr<Port>> ports_;
  std::vector<std::unique_ptr<LevelController>> retired_;  // dropped, destroyed at step end
  Lifetime life_ = makeLifetime();
  ClipPtr root_;
  bool started_ = false;
  std::optional<LocalStore> progress_;    // with keep_progress only
  int openOnSelect_ = 0;                  // a level the level select opens at once (Next Level)
  bool menuSoundOff_ = false;             // the play page's sound switch (sound_design) is off
  bool interstitialAtNextStart_ = false;  // a level ended with level_end_interstitial next_level
  bool interstitialDue_ = false;          // ... and the next level's start page is up
};

// What the shell's logic needs of the art.
void declareShellArt(ArtNeeds& needs);

}  // namespace gv
