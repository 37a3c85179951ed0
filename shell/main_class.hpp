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
  // Drops the live level controller (Home answered Yes, Next Level).
  void dropLevel();

 private:
  struct Impl;
  Platform p_;
  Settings settings_;
  LevelFactory makeLevel_;
  Lifetime life_ = makeLifetime();
  ClipPtr root_;
  std::unique_ptr<Impl> impl_;
};

// What the shell's logic needs of the art.
void declareShellArt(ArtNeeds& needs);

}  // namespace gv
