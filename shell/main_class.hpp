// The app shell: the main timeline with its five screens, the app lifecycle, the Back key and
// exit dialog, and the advertising flow. Level controllers reach it through their level Clip's
// grandparent and use its fields and operations directly.
#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/art_check.hpp"
#include "platform/scheduler.hpp"
#include "platform/services.hpp"
#include "platform/settings.hpp"
#include "platform/stage.hpp"
#include "shell/level_controller.hpp"

namespace gv {

class MainClass : public ClipHost {
 public:
  MainClass(Platform platform, Settings settings, LevelFactory makeLevel);
  ~MainClass() override;
  MainClass(const MainClass&) = delete;
  MainClass& operator=(const MainClass&) = delete;

  // The shell reached from a level Clip (its grandparent), or null.
  static MainClass* fromLevelClip(const Clip& levelClip);
  // Attaches the main timeline to the display and runs start-up.
  void start();

  // The main timeline Clip.
  const ClipPtr& timeline() const { return root_; }
  Platform& platform() { return p_; }
  const Settings& settings() const { return settings_; }
  const Lifetime& lifetime() const { return life_; }
  LevelController* liveLevel() const;
  // A field by its own name, as text (for the harness); nothing if unknown.
  std::optional<std::string> field(std::string_view name) const;

  // --- fields (names as the logic knows them) ---
  int LEVEL_NUM = 0;
  std::unique_ptr<LevelController> Obj1, Obj2, Obj3;
  bool LevelAdShow2 = false, LevelAdShow3 = false;
  bool GAME_ONCE = false;
  bool GAME_STARTED = false;
  bool HOME_PRESSED = false, HINT_PRESSED = false, MUTE_PRESSED = false;
  bool gameInterPause = false;
  bool GAME_LEVEL1_END = false, GAME_LEVEL2_END = false, GAME_LEVEL3_END = false;
  bool GAME_DEACTIVE = false, isBackground = false, BackPressed = false, onLoaderStart = false,
       OnLoaderComplete = false, LoadOnce = false, ExitAdShow = false;
  bool OnAdComplete = false, addisposed = false, FinalAdShow = false, LevelCompletbg = false,
       _setupComplete = false;
  std::array<std::string, 4> WalkIdArr;
  std::string _adUnitId, _interstitialUnitId, _rewardedVideoUnitId;
  ClipPtr GAME_MC_SUB, GAME_MC_SUB_LEVEL1, GAME_MC_SUB_LEVEL2, GAME_MC_SUB_LEVEL3, LOADPANCLIP,
      ADSCLIP, ADS_SUBCLIP;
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
  // Drops the live level controller (Home answered Yes, Next Level). The controller is destroyed
  // at once, and its Lifetime with it, so none of its timers, handlers or subscriptions runs
  // again: a controller calling this must touch none of its own members afterwards.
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
  void LEVEL_1_FUN();
  void LEVEL_2_FUN();
  void LEVEL_3_FUN();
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
  std::unique_ptr<LevelController>* objOf(int level);

  Platform p_;
  Settings settings_;
  LevelFactory makeLevel_;
  Lifetime life_ = makeLifetime();
  ClipPtr root_;
  bool started_ = false;
};

// What the shell's logic needs of the art.
void declareShellArt(ArtNeeds& needs);

}  // namespace gv
