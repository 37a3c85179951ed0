// The shell on the headless device with the shipped art and a recording level controller: screen
// flow, unlocks, lifecycle, Back key and exit dialog, advertising flow. The scenario files under
// tests/scenarios/shell/ cover the same ground through the command line with the real levels.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "platform/art_check.hpp"
#include "platform/art_load.hpp"
#include "platform/headless/headless.hpp"
#include "shell/main_class.hpp"

namespace gv::test {
namespace {

namespace fs = std::filesystem;
using Ads = headless::SimulatedAds;

// What a level controller was asked to do, kept outside it so that it outlives a dropped one.
struct LevelCalls {
  // Kept in order of arrival: "made 1", "SAVE_FUN", "dropped 1" and so on.
  std::vector<std::string> calls;
  int ticks = 0;           // repeating-timer firings while alive
  int networkNotices = 0;  // network-change notices received while alive
  // Matches whole entries, so "made 1" does not count "made 10".
  int count(std::string_view what) const {
    return static_cast<int>(std::count(calls.begin(), calls.end(), what));
  }
};

// Stands in for the level engine: records the shell's calls, and holds a repeating timer and a
// network subscription so that dropping it can be seen to end them.
class RecordingLevel : public LevelController {
 public:
  // The timer and the subscription both belong to life_, so they end with the controller without
  // any call to stop them.
  RecordingLevel(int n, ClipPtr clip, Platform p, std::shared_ptr<LevelCalls> calls)
      : n_(n), clip_(std::move(clip)), p_(p), calls_(std::move(calls)) {
    calls_->calls.push_back("made " + std::to_string(n));
    // The callback uses this and so must not outlive the object; life_ as its owner sees to that.
    p_.scheduler.setInterval(1000, life_, "recording tick", [this] { ++calls_->ticks; });
    p_.network.changed.subscribe(life_, [this] { ++calls_->networkNotices; });
  }
  // Written at the actual destruction, which lets a test tell a controller that is no longer the
  // live one from one that is gone.
  ~RecordingLevel() override { calls_->calls.push_back("dropped " + std::to_string(n_)); }
  RecordingLevel(const RecordingLevel&) = delete;
  RecordingLevel& operator=(const RecordingLevel&) = delete;
  int levelNumber() const override { return n_; }
  void SAVE_FUN() override { calls_->calls.push_back("SAVE_FUN"); }
  // Leaves "bgSound" playing, so a test can see a resume both in the call count and in the
  // device's music.
  void soundFun() override {
    calls_->calls.push_back("soundFun");
    p_.sound.stopAll();
    p_.sound.playMusic("bgSound");
  }
  void REMOVE_LIST() override { calls_->calls.push_back("REMOVE_LIST"); }
  void FINAL_PAGE_FUN() override { calls_->calls.push_back("FINAL_PAGE_FUN"); }
  // The queries from here on give fixed answers, because no level state is kept; countdown() stays
  // at 480 however long the clock runs.
  std::optional<std::string> field(std::string_view) const override { return std::nullopt; }
  std::optional<int> hitFlag(int) const override { return std::nullopt; }
  std::optional<int> taken(int, int) const override { return std::nullopt; }
  std::vector<int> inventory() const override { return {}; }
  std::optional<int> selected() const override { return std::nullopt; }
  std::optional<int> complete(int, int) const override { return std::nullopt; }
  int score() const override { return 0; }
  int countdown() const override { return 480; }
  Json recordJson() const override { return Json::object(); }
  std::string checkRecord(const Json&) const override { return {}; }
  const ClipPtr& clip() const { return clip_; }

 private:
  int n_;
  ClipPtr clip_;
  Platform p_;
  std::shared_ptr<LevelCalls> calls_;
  // Declared last and so destroyed first: the callbacks end while the members they use are still
  // whole. It is also ready before the constructor's body needs it.
  Lifetime life_ = makeLifetime();
};

// The loader's timing with the shipped art: it starts playing at 1000 ms and one frame lasts
// 1000/24 ms; "a3" is frame 13 and "a4" frame 61, and the start frame is passed at once.
constexpr double kFrameMs = 1000.0 / 24.0;
// 1000 + 10 * 41.67, about 1416.7 ms.
constexpr double kLoaderA3Ms = 1000 + 10 * kFrameMs;
// 1000 + 58 * 41.67, about 3416.7 ms.
constexpr double kLoaderA4Ms = 1000 + 58 * kFrameMs;

// A failed load fails the test with the loader's message, but still returns an empty Library, so
// the fixture can be built without reading the value of a failed result.
Library shippedArt() {
  auto lib = loadLibrary(GV_SOURCE_DIR "/art/library");
  EXPECT_TRUE(lib.ok()) << lib.error();
  return lib.ok() ? lib.value() : Library{};
}

// Gives each test its own store directory, so that tests run in parallel don't share one.
// Parameterised names contain slashes, which would make nested directories: "Shell/Loader" becomes
// "Shell_Loader".
std::string testDir() {
  std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->test_suite_name();
  name += "-";
  name += ::testing::UnitTest::GetInstance()->current_test_info()->name();
  std::replace(name.begin(), name.end(), '/', '_');
  return (fs::temp_directory_path() / ("gv-shell-" + name)).string();
}

// The device exists from SetUp() on, but the shell only from start(), so a test can first change
// the settings, the ad service and its fill. The helpers act as a user or the system would,
// through taps, keys and lifecycle signals, and read results from labels, named fields, the log
// and the simulated services.
class Shell : public ::testing::Test {
 protected:
  Library lib = shippedArt();
  fs::path dir = testDir();
  std::unique_ptr<headless::Device> dev;
  std::unique_ptr<MainClass> shell;
  std::shared_ptr<LevelCalls> level = std::make_shared<LevelCalls>();
  Settings settings;

  void SetUp() override {
    // The directory name is the same in every run, so a run that was cut short may have left files
    // there.
    fs::remove_all(dir);
    dev = std::make_unique<headless::Device>(lib, dir);
  }
  void TearDown() override {
    // The shell works on the device's platform, so it has to go before the device.
    shell.reset();
    dev.reset();
    fs::remove_all(dir);
  }

  void start() {
    // The level factory holds copies of these two instead of the fixture: the call log is shared
    // and goes on across restart(), while the device pointer is good only as long as this device,
    // so the shell must be dropped before the device is replaced.
    auto calls = level;
    auto* d = dev.get();
    shell = std::make_unique<MainClass>(
        dev->platform(), settings, [calls, d](int n, const ClipPtr& clip, LevelHost&) {
          return std::make_unique<RecordingLevel>(n, clip, d->platform(), calls);
        });
    shell->start();
  }
  // A new run of the app on the same store (a fresh device: the ad service starts anew).
  void restart() {
    // Dropped first because it still refers to the old device. The directory is not emptied here,
    // unlike in SetUp(), so whatever was stored carries over.
    shell.reset();
    dev = std::make_unique<headless::Device>(lib, dir);
    start();
  }

  // Relative to the current time, whereas waitUntil() takes an absolute time since the device
  // began.
  void wait(double ms) { dev->scheduler.advanceBy(ms); }
  void waitUntil(double ms) {
    // The clock counts whole microseconds, so 1416.666... ms is rounded to 1416667.
    dev->scheduler.advanceTo(static_cast<Scheduler::Micros>(std::llround(ms * 1000.0)));
  }
  ClipPtr at(std::string_view path) const { return dev->stage.resolve(path); }
  // Taps the centre of the Clip's bounds on the stage instead of calling its handler, so the stage
  // decides what is hit and whether input is on. A failed ASSERT leaves this helper but not the
  // calling test.
  void tap(std::string_view path) {
    const ClipPtr c = at(path);
    ASSERT_TRUE(c) << path;
    const Rect r = c->stageBounds();
    ASSERT_FALSE(r.empty()) << path << " has no visible area";
    dev->stage.tap(r.centre());
  }
  void key(AppKey k) {
    // Runs as one step, as a device event would: the shell puts off destroying a controller until
    // the end of the step it is in.
    dev->stage.step([&] {
      KeyPress kp;
      kp.key = k;
      dev->app.keyDown.emit(kp);
    });
  }
  void background() {
    dev->stage.step([&] { dev->app.deactivated.emit(); });
  }
  // Coming back is two signals in two steps, in this order: the app is activated, then its
  // display.
  void foreground() {
    dev->stage.step([&] { dev->app.activated.emit(); });
    dev->stage.step([&] { dev->app.displayActivated.emit(); });
  }
  // The root's label is the screen: "a1" loader, "a2" play page, "a3" instructions, "a4" level
  // select, "a5" game.
  std::string screen() const { return dev->stage.root() ? dev->stage.root()->currentLabel() : ""; }
  std::string label(std::string_view path) const {
    const ClipPtr c = at(path);
    return c ? c->currentLabel() : "<none>";
  }
  // Advances tick by tick until the Clip shows the label; the clock then stands on that tick.
  void stepUntilLabel(std::string_view path, std::string_view want) {
    // Going from one due time to the next finds the exact tick, which a fixed wait would
    // overshoot. The limit of 500 turns a label that never comes into a failure instead of an
    // endless loop. Something must still be scheduled, since nextDue() is dereferenced.
    for (int i = 0; i < 500 && label(path) != want; ++i)
      dev->scheduler.advanceTo(*dev->scheduler.nextDue());
    ASSERT_EQ(label(path), want);
  }
  // -1 stands for a Clip that isn't there, so it can't be taken for a real frame, which counts
  // from 1.
  int frame(std::string_view path) const {
    const ClipPtr c = at(path);
    return c ? c->currentFrame() : -1;
  }
  // The dialog counts as open when it sits at the origin; a closed one is found by its position,
  // not by its visibility.
  bool dialogOpen() const {
    const ClipPtr c = at("ext_level");
    return c && c->x() == 0 && c->y() == 0;
  }
  bool promptOpen() const {
    const ClipPtr c = at("level_ad");
    return c && c->x() == 0 && c->y() == 0;
  }
  // Compares whole lines, so a longer line containing the text does not count.
  bool logged(std::string_view line) const {
    const auto& l = dev->log.lines;
    return std::find(l.begin(), l.end(), line) != l.end();
  }
  int loggedCount(std::string_view line) const {
    const auto& l = dev->log.lines;
    return static_cast<int>(std::count(l.begin(), l.end(), line));
  }
  std::string field(std::string_view name) const { return shell->field(name).value_or("<none>"); }

  void toPlayPage() {
    // The play page follows "a3" by 700 ms; the other 10 are margin, so about 2126.7 ms. The time
    // is absolute, so a second call while still on this page moves nothing.
    waitUntil(kLoaderA3Ms + 710);
    ASSERT_EQ(screen(), "a2");
  }
  // Needs a started shell that has not gone past the play page, and passes through the
  // instructions on the way.
  void toLevelSelect() {
    toPlayPage();
    tap("play_btn");
    tap("next_btns");
    ASSERT_EQ(screen(), "a4");
  }
  // Level n must be open: tapping a locked one brings up the prompt and stays on "a4". Level 1 is
  // open from the start.
  void toGame(int n = 1) {
    toLevelSelect();
    tap("L" + std::to_string(n));
    ASSERT_EQ(screen(), "a5");
  }
};

// --- start-up, loader and art ----------------------------------------------------------------

TEST_F(Shell, ShippedArtHoldsEverythingTheShellNames) {
  ArtNeeds needs;
  declareShellArt(needs);
  std::string missing;
  // Gathers the missing names into one string, so a failure lists them together instead of
  // stopping at the first.
  for (const std::string& line : checkArt(lib, needs)) missing += line + "\n";
  EXPECT_EQ(missing, "");
}

TEST_F(Shell, StartsOnTheLoaderWithSettingsAndTheShellAsTheLevelClipsGrandparent) {
  // Settings must be changed before start(), which hands them to the shell.
  settings.ad_unit_banner = "unit-b";
  ASSERT_FALSE(settings.set("walkthrough_link_2", "https://example.org/w2"));
  start();
  EXPECT_EQ(screen(), "a1");
  EXPECT_EQ(label("mainloadmc"), "a1");
  EXPECT_EQ(field("_adUnitId"), "unit-b");
  EXPECT_EQ(field("WalkIdArr[0]"), "");
  // WalkIdArr is indexed by level number, so the link for level 2 is found at 2.
  EXPECT_EQ(field("WalkIdArr[2]"), "https://example.org/w2");
  EXPECT_EQ(field("LevelAdShow2"), "false");
  // Asks the shell directly, since the fixture's field() would turn the missing value into text.
  EXPECT_FALSE(shell->field("NoSuchField"));
  EXPECT_TRUE(logged("createInterstitial"));
  wait(20);  // the service reports it is initialised
  EXPECT_EQ(field("_setupComplete"), "true");
  EXPECT_EQ(field("_rewardedVideoAd"), "RewardedVideo");

  toGame(1);
  const ClipPtr levelClip = at("StartGameMc/MainGameMc1");
  ASSERT_TRUE(levelClip);
  // Two steps up: MainGameMc1, then StartGameMc, then the shell's own timeline.
  EXPECT_EQ(levelClip->parent()->parent(), shell->timeline().get());
  EXPECT_EQ(field("Obj1"), "Level1");
  EXPECT_EQ(field("GAME_MC_SUB_LEVEL1"), "StartGameMc/MainGameMc1");
  EXPECT_EQ(label("Loadpan_mc"), "a1");
  EXPECT_EQ(label("nMc"), "a1");
}

// One way through the loader: the ad conditions going in, and the time, count and log line that
// must come out.
struct LoaderCase {
  const char* name;
  Ads::Availability service;
  bool interstitialFill;
  bool backgroundFirstSecond;  // skips the show at "a3": only "a4" leads on
  double playPageAtMs;
  int interstitialsShown;
  const char* logLine;  // a line the case must write
};
// Lets GoogleTest name the case in its messages instead of printing the struct's bytes; the other
// case types below do the same.
void PrintTo(const LoaderCase& c, std::ostream* os) {
  *os << c.name;
}

class Loader : public Shell, public ::testing::WithParamInterface<LoaderCase> {};

// Two roads lead to the play page: 700 ms after "a3", at about 2116.7 ms, and the loader's own
// "a4", at about 3416.7 ms. The first doesn't depend on an ad being shown, so a missing ad or ad
// service costs no extra time.
TEST_P(Loader, ReachesThePlayPageByTheFirstRoad) {
  const LoaderCase& c = GetParam();
  // Set before start(), because the shell turns to the ad service as it starts.
  dev->ads.availability = c.service;
  dev->ads.setFill(Ads::Kind::Interstitial, c.interstitialFill);
  start();
  if (c.backgroundFirstSecond) {
    // At 500 ms the loader is not playing yet, so going to the background does not pause it: it
    // runs past "a3" unseen. The return comes 30 ms after "a3", which leaves only "a4".
    waitUntil(500);
    background();
    waitUntil(kLoaderA3Ms + 30);
    foreground();
  }
  // Looks 5 ms before and 5 ms after the expected time, so arriving early fails as well as
  // arriving late.
  waitUntil(c.playPageAtMs - 5);
  EXPECT_EQ(screen(), "a1");
  EXPECT_EQ(field("onLoaderStart"), "true");
  EXPECT_FALSE(dev->stage.gate()) << "input stays off while the loader plays";
  waitUntil(c.playPageAtMs + 5);
  EXPECT_EQ(screen(), "a2");
  EXPECT_TRUE(dev->stage.gate());
  EXPECT_EQ(dev->ads.interstitialsShown, c.interstitialsShown);
  EXPECT_TRUE(logged(c.logLine)) << c.logLine;
  EXPECT_EQ(field("OnLoaderComplete"), "false");
  // A real tap shows that input works again, beyond what the gate reports.
  tap("play_btn");
  EXPECT_EQ(screen(), "a3");
}

INSTANTIATE_TEST_SUITE_P(
    Shell, Loader,
    ::testing::Values(LoaderCase{"filled", Ads::Availability::Ready, true, false, kLoaderA3Ms + 700,
                                 1, "interstitial_showHandler"},
                      LoaderCase{"nofill", Ads::Availability::Ready, false, false,
                                 kLoaderA3Ms + 700, 0, "interstitial_errorHandler: 3"},
                      LoaderCase{"noservice", Ads::Availability::Absent, true, false,
                                 kLoaderA3Ms + 700, 0, "Ads not supported on this platform"},
                      LoaderCase{"unsupported", Ads::Availability::Unsupported, true, false,
                                 kLoaderA3Ms + 700, 0, "AdMob not supported"},
                      LoaderCase{"skippedAtA3", Ads::Availability::Ready, true, true, kLoaderA4Ms,
                                 0, "dispose"}),
    [](const auto& p) { return std::string(p.param.name); });

// --- keys and exit dialog ----------------------------------------------------------------------

struct KeyCase {
  const char* name;
  AppKey key;
  // 500 falls before the loader begins to play at 1000 ms, 1100 and 2500 after it.
  double atMs;
  bool exits, dialog;
};
void PrintTo(const KeyCase& c, std::ostream* os) {
  *os << c.name;
}

class KeyBeforeAndAfterLoaderStart : public Shell, public ::testing::WithParamInterface<KeyCase> {};

// Before the loader plays, Back exits at once and the other two keys do nothing. From then on all
// three open the dialog.
TEST_P(KeyBeforeAndAfterLoaderStart, ExitsOrOpensTheDialog) {
  const KeyCase& c = GetParam();
  start();
  waitUntil(c.atMs);
  // Start-up lines are cleared, so a "dispose" found below was written by the key.
  dev->log.lines.clear();
  key(c.key);
  EXPECT_EQ(dev->app.exited, c.exits);
  EXPECT_EQ(dialogOpen(), c.dialog);
  EXPECT_EQ(field("BackPressed"), c.dialog ? "true" : "false");
  EXPECT_EQ(logged("dispose"), c.dialog) << "only the dialog road disposes the interstitial";
}

INSTANTIATE_TEST_SUITE_P(
    Shell, KeyBeforeAndAfterLoaderStart,
    ::testing::Values(KeyCase{"backBefore", AppKey::Back, 500, true, false},
                      KeyCase{"menuBefore", AppKey::Menu, 500, false, false},
                      KeyCase{"searchBefore", AppKey::Search, 500, false, false},
                      KeyCase{"backAfter", AppKey::Back, 1100, false, true},
                      KeyCase{"menuAfter", AppKey::Menu, 1100, false, true},
                      KeyCase{"searchAfter", AppKey::Search, 2500, false, true}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(Shell, BackDuringTheLoaderPausesItAndNoLetsItPlayOn) {
  start();
  // 200 ms into the loader's play and still well short of "a3" at 1416.7, so the show at "a3" lies
  // ahead.
  waitUntil(1200);
  const int pausedAt = frame("mainloadmc");
  ASSERT_GT(pausedAt, 1);
  key(AppKey::Back);
  EXPECT_TRUE(dialogOpen());
  EXPECT_EQ(field("LoadOnce"), "true");
  EXPECT_TRUE(dev->stage.gate()) << "the dialog turns input on";
  // Takes the clock to 4200 ms, past the times of both "a3" and "a4", so only a loader that really
  // stands still leaves the screen on "a1".
  wait(3000);
  EXPECT_EQ(frame("mainloadmc"), pausedAt);
  EXPECT_EQ(screen(), "a1");

  tap("ext_level/exNo");
  EXPECT_FALSE(dialogOpen());
  EXPECT_EQ(field("LoadOnce"), "false");
  EXPECT_EQ(field("BackPressed"), "false");
  EXPECT_EQ(field("GAME_DEACTIVE"), "false");
  // One frame's length moves it by exactly one frame, so the time spent paused is not caught up.
  wait(kFrameMs);
  EXPECT_EQ(frame("mainloadmc"), pausedAt + 1);
  // The key disposed the interstitial, so nothing is shown at "a3", but the play page still
  // follows 700 ms later, long before the loader's "a4".
  wait((13 - pausedAt) * kFrameMs + 710);
  // By the timing above the loader was paused on frame 7 and now stood on 8. The wait was 6 frames
  // and 710 ms, 960 ms in all: enough for "a3" and the 700 ms after it, while "a4" was still 53
  // frames, about 2208 ms, away.
  EXPECT_EQ(screen(), "a2");
  EXPECT_EQ(dev->ads.interstitialsShown, 0);
  EXPECT_FALSE(dev->app.exited);
}

// Yes also closes the dialog and resets the shell's flags, which can be checked here because the
// headless app only records the exit.
TEST_F(Shell, ExitDialogYesExits) {
  start();
  toLevelSelect();
  key(AppKey::Back);
  ASSERT_TRUE(dialogOpen());
  tap("ext_level/exYes");
  EXPECT_TRUE(dev->app.exited);
  EXPECT_FALSE(dialogOpen());
  EXPECT_EQ(field("onLoaderStart"), "false");
  EXPECT_EQ(field("isBackground"), "false");
}

// --- level select and unlock prompt -------------------------------------------------------------

struct UnlockCase {
  const char* name;
  Ads::Availability service;
  bool rewardedFill;
  // Differs between the cases although the unlock does not: the level opens whether or not a video
  // was shown.
  int videosShown;
};
void PrintTo(const UnlockCase& c, std::ostream* os) {
  *os << c.name;
}

class Unlock : public Shell, public ::testing::WithParamInterface<UnlockCase> {};

// LEVEL_NUM holds the level tapped last, and Yes unlocks that one. The unlock hangs on Yes and a
// 300 ms delay, so it comes in the same way with a video, without a fill and without an ad
// service.
TEST_P(Unlock, YesUnlocksTheLevelTappedLastAfter300ms) {
  const UnlockCase& c = GetParam();
  dev->ads.availability = c.service;
  dev->ads.setFill(Ads::Kind::Rewarded, c.rewardedFill);
  start();
  toLevelSelect();
  // A level button stands on frame 1 when its level is open and on frame 2 when it is locked.
  EXPECT_EQ(frame("L1"), 1);
  EXPECT_EQ(frame("L2"), 2);
  EXPECT_EQ(frame("L3"), 2);

  tap("L2");
  EXPECT_EQ(screen(), "a4");
  EXPECT_TRUE(promptOpen());
  EXPECT_EQ(field("LEVEL_NUM"), "2");
  tap("L3");  // the prompt leaves the level buttons free: tapping another re-targets it
  EXPECT_TRUE(promptOpen());
  EXPECT_EQ(field("LEVEL_NUM"), "3");
  wait(100);  // the prompt's load request comes back

  tap("level_ad/levelYes");
  EXPECT_FALSE(promptOpen());
  // Input stays off until the unlock, so no other level can be tapped during the 300 ms.
  EXPECT_FALSE(dev->stage.gate());
  EXPECT_EQ(dev->ads.rewardedShown, c.videosShown);
  // 299 and then 2 more milliseconds put the checks on either side of 300.
  wait(299);
  EXPECT_EQ(field("LevelAdShow3"), "false");
  wait(2);
  EXPECT_EQ(field("LevelAdShow3"), "true");
  // Level 2 opened the prompt but was not the last one tapped, so it stays locked.
  EXPECT_EQ(field("LevelAdShow2"), "false");
  EXPECT_EQ(frame("L3"), 1);
  EXPECT_EQ(frame("L2"), 2);
  EXPECT_TRUE(dev->stage.gate());
  EXPECT_EQ(screen(), "a4") << "the level is not opened by the unlock";

  // Kept on coming back from a level.
  tap("L3");
  ASSERT_EQ(screen(), "a5");
  EXPECT_EQ(field("Obj3"), "Level3");
  // Leaves the level by calling the shell, as the recording level has no buttons of its own. The
  // controller is dropped before the screen changes.
  dev->stage.step([&] {
    shell->dropLevel();
    shell->Level_next();
  });
  EXPECT_EQ(screen(), "a4");
  EXPECT_EQ(frame("L3"), 1);
  EXPECT_EQ(frame("L2"), 2);

  // Lost in a new run of the app.
  restart();
  // restart() keeps the store directory, so a locked level 3 shows that the unlock is held in
  // memory alone.
  toLevelSelect();
  EXPECT_EQ(frame("L3"), 2);
  EXPECT_EQ(field("LevelAdShow3"), "false");
}

INSTANTIATE_TEST_SUITE_P(Shell, Unlock,
                         ::testing::Values(UnlockCase{"video", Ads::Availability::Ready, true, 1},
                                           UnlockCase{"noFill", Ads::Availability::Ready, false, 0},
                                           UnlockCase{"noService", Ads::Availability::Absent, true,
                                                      0}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(Shell, NoClosesThePromptWithoutUnlocking) {
  start();
  toLevelSelect();
  tap("L2");
  ASSERT_TRUE(promptOpen());
  tap("level_ad/levelNo");
  EXPECT_FALSE(promptOpen());
  // Longer than the 300 ms an unlock takes, so one wrongly started by No would show.
  wait(400);
  EXPECT_EQ(field("LevelAdShow2"), "false");
  EXPECT_EQ(frame("L2"), 2);
  EXPECT_EQ(dev->ads.rewardedShown, 0);
}

TEST_F(Shell, NoRewardedVideoLogsNotLoadedAndStillUnlocks) {
  dev->ads.setFill(Ads::Kind::Rewarded, false);
  start();
  toLevelSelect();
  tap("L2");
  // Lets the load request fail first, so that Yes meets a video known to be missing.
  wait(100);
  dev->log.lines.clear();
  tap("level_ad/levelYes");
  EXPECT_TRUE(logged("Not loaded"));
  // A timer due exactly at the end of an advance still fires, so 300 is enough here.
  wait(300);
  EXPECT_EQ(field("LevelAdShow2"), "true");
}

// --- banner ------------------------------------------------------------------------------------

TEST_F(Shell, BannerOnTheFirstLevelSelectVisitOnly) {
  start();
  toLevelSelect();
  // Created on entering the page, but shown only once its load has come back, hence the wait
  // before bannerShown().
  EXPECT_EQ(dev->ads.bannersCreated, 1);
  EXPECT_EQ(field("GAME_ONCE"), "true");
  wait(100);
  EXPECT_TRUE(dev->ads.bannerShown());
  EXPECT_TRUE(logged("adView_loadedHandler"));
  tap("L1");
  dev->stage.step([&] {
    shell->dropLevel();
    shell->Level_next();
  });
  ASSERT_EQ(screen(), "a4");
  // The second visit adds none: the count is still the 1 of the first.
  EXPECT_EQ(dev->ads.bannersCreated, 1);
}

TEST_F(Shell, LateServiceShowsNoBannerAtTheFirstVisitAndNeverRetries) {
  // The service then reports ready only when the test calls completeLateInit().
  dev->ads.availability = Ads::Availability::Late;
  start();
  toLevelSelect();
  dev->ads.completeLateInit();
  wait(50);
  EXPECT_EQ(field("_setupComplete"), "true");
  EXPECT_EQ(dev->ads.bannersCreated, 0);
  tap("L1");
  // A second visit, now with the service set up. It still creates no banner, because the first
  // visit has used up the one chance.
  dev->stage.step([&] { shell->Level_next(); });
  EXPECT_EQ(dev->ads.bannersCreated, 0);
}

struct NoCase {
  const char* name;
  int screenIndex;  // 2 play page, 3 instructions, 4 level select, 5 game
  bool newBanner;
};
void PrintTo(const NoCase& c, std::ostream* os) {
  *os << c.name;
}

class ExitNo : public Shell, public ::testing::WithParamInterface<NoCase> {};

// Every case starts from level select with one banner showing, so that the key has a banner to
// take away on each of the screens.
TEST_P(ExitNo, BringsANewBannerOnLevelSelectAndGameOnly) {
  const NoCase& c = GetParam();
  start();
  toLevelSelect();
  wait(100);
  const int before = dev->ads.bannersCreated;
  ASSERT_EQ(before, 1);
  if (c.screenIndex == 2 || c.screenIndex == 3) {
    // Moves the root straight to the page, since a normal start would reach these two before any
    // banner exists.
    dev->stage.step([&] { dev->stage.root()->stopAt(c.screenIndex); });
  } else if (c.screenIndex == 5) {
    tap("L1");
    dev->stage.step([&] { shell->LevelCompletbg = true; });  // Back opens the dialog at once
  }
  ASSERT_EQ(screen(), "a" + std::to_string(c.screenIndex));
  key(AppKey::Back);
  ASSERT_TRUE(dialogOpen());
  EXPECT_FALSE(dev->ads.bannerShown()) << "the key takes the banner away";
  tap("ext_level/exNo");
  EXPECT_FALSE(dialogOpen());
  // From 1 to 2 on level select and in the game; it stays at 1 on the other two.
  EXPECT_EQ(dev->ads.bannersCreated, before + (c.newBanner ? 1 : 0));
  // A new banner needs this time to load before it can be shown.
  wait(100);
  EXPECT_EQ(dev->ads.bannerShown(), c.newBanner);
}

INSTANTIATE_TEST_SUITE_P(Shell, ExitNo,
                         ::testing::Values(NoCase{"playPage", 2, false},
                                           NoCase{"instructions", 3, false},
                                           NoCase{"levelSelect", 4, true}, NoCase{"game", 5, true}),
                         [](const auto& p) { return std::string(p.param.name); });

// --- Back during play ----------------------------------------------------------------------------

struct PlayBackCase {
  const char* name;
  Ads::Availability service;
  bool fill;
  bool levelEndBegun;  // LevelCompletbg set: no interstitial, the dialog at once
  int shown;
  // 0 means the dialog opens within the key press itself.
  double dialogAfterMs;
};
void PrintTo(const PlayBackCase& c, std::ostream* os) {
  *os << c.name;
}

class BackDuringPlay : public Shell, public ::testing::WithParamInterface<PlayBackCase> {};

// Back during play asks for an interstitial and opens the dialog 700 ms later, whether or not an
// ad came up. Once the level end has begun, Back opens it at once without an ad.
TEST_P(BackDuringPlay, OpensTheDialogAfterTheInterstitialOrAtOnce) {
  const PlayBackCase& c = GetParam();
  dev->ads.availability = c.service;
  start();
  toGame(1);
  // Set after the loader has run, so it affects the interstitial preloaded below and not the one
  // at start-up.
  dev->ads.setFill(Ads::Kind::Interstitial, c.fill);
  dev->stage.step([&] {
    // Set by hand, as the recording level never starts play itself.
    shell->GAME_STARTED = true;
    shell->LevelCompletbg = c.levelEndBegun;
    shell->preloadInterstitialAd();
  });
  wait(100);
  dev->sound.playMusic("bgSound");
  dev->log.lines.clear();
  // The loader may have shown one already, so the test compares differences instead of totals.
  const int shownAtStart = dev->ads.interstitialsShown;
  key(AppKey::Back);
  // "here" is written on the road through the interstitial, which the level end skips.
  EXPECT_EQ(logged("here"), !c.levelEndBegun);
  EXPECT_EQ(dev->ads.interstitialsShown - shownAtStart, c.shown);
  if (c.dialogAfterMs > 0) {
    EXPECT_FALSE(dialogOpen());
    // Saving belongs to the opening of the dialog, not to the key press.
    EXPECT_EQ(level->count("SAVE_FUN"), 0);
    EXPECT_EQ(dev->sound.music, "bgSound") << "play goes on until the dialog opens";
    // With 700 this looks at 699 ms, where the dialog must still be closed, and then at 701.
    wait(c.dialogAfterMs - 1);
    EXPECT_FALSE(dialogOpen());
    wait(2);
  }
  EXPECT_TRUE(dialogOpen());
  EXPECT_EQ(level->count("SAVE_FUN"), 1);
  EXPECT_EQ(dev->sound.music, "");
  EXPECT_EQ(field("GAME_DEACTIVE"), "true");
  EXPECT_EQ(field("ExitAdShow"), "false");

  // A second Back while the dialog is open: no interstitial and no second opening.
  const int shownBefore = dev->ads.interstitialsShown;
  key(AppKey::Back);
  // Outlasts the 700 ms delay, so a second opening set off by this key would have happened by now.
  wait(800);
  EXPECT_EQ(dev->ads.interstitialsShown, shownBefore);
  EXPECT_EQ(level->count("SAVE_FUN"), c.levelEndBegun ? 2 : 1)
      << "outside play the opening steps run again and save again";
  EXPECT_TRUE(dialogOpen());

  tap("ext_level/exYes");
  EXPECT_TRUE(dev->app.exited);
  // Yes saves once more: 1 + 1 = 2 during play, and 2 + 1 = 3 after the level end began, where the
  // second Back had saved as well.
  EXPECT_EQ(level->count("SAVE_FUN"), c.levelEndBegun ? 3 : 2);
}

INSTANTIATE_TEST_SUITE_P(
    Shell, BackDuringPlay,
    ::testing::Values(PlayBackCase{"filled", Ads::Availability::Ready, true, false, 1, 700},
                      PlayBackCase{"nofill", Ads::Availability::Ready, false, false, 0, 700},
                      PlayBackCase{"noservice", Ads::Availability::Absent, true, false, 0, 700},
                      PlayBackCase{"afterLevelEndBegan", Ads::Availability::Ready, true, true, 0,
                                   0}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(Shell, ExitDialogNoDuringPlayReloadsADisposedInterstitial) {
  start();
  toGame(1);
  dev->stage.step([&] { shell->GAME_STARTED = true; });
  key(AppKey::Back);
  // One millisecond past the 700 ms delay.
  wait(701);
  ASSERT_TRUE(dialogOpen());
  background();  // disposes the interstitial while the dialog stays open
  EXPECT_EQ(field("_interstitial"), "null");
  // Remembers that the interstitial is gone, so that No can load a new one and clear the flag.
  EXPECT_EQ(field("addisposed"), "true");
  dev->log.lines.clear();
  tap("ext_level/exNo");
  EXPECT_EQ(field("addisposed"), "false");
  EXPECT_TRUE(logged("createInterstitial"));
  EXPECT_EQ(field("_interstitial"), "Interstitial");
  EXPECT_EQ(dev->sound.music, "") << "No does not restart the music";
  EXPECT_EQ(level->count("soundFun"), 0);
}

// --- background and resume
// ------------------------------------------------------------------------

struct ResumeCase {
  const char* name;
  int screenIndex;
  // Used for the game screen only; the other screens are reached without setting it.
  bool gameStarted;
  int saves;
  bool musicRestarts;
};
void PrintTo(const ResumeCase& c, std::ostream* os) {
  *os << c.name;
}

class BackgroundAndResume : public Shell, public ::testing::WithParamInterface<ResumeCase> {};

// Saving needs a level controller, so both game cases save. Music restarts only if play was under
// way: the level's start page saves but stays silent.
TEST_P(BackgroundAndResume, SavesAndRestartsMusicOnTheRightScreens) {
  const ResumeCase& c = GetParam();
  start();
  // For level select and the game this repeats within toLevelSelect(), where it moves nothing
  // because the time is already reached.
  if (c.screenIndex >= 2) toPlayPage();
  if (c.screenIndex == 3) tap("play_btn");
  if (c.screenIndex == 4) toLevelSelect();
  if (c.screenIndex == 5) {
    toLevelSelect();
    tap("L1");
    dev->stage.step([&] { shell->GAME_STARTED = c.gameStarted; });
  }
  ASSERT_EQ(screen(), "a" + std::to_string(c.screenIndex));
  // Started by the test, so that the silence checked on the game screen comes from going to the
  // background.
  dev->sound.playMusic("bgSound");
  dev->log.lines.clear();
  background();
  EXPECT_EQ(field("GAME_DEACTIVE"), "true");
  EXPECT_TRUE(logged("dispose"));
  EXPECT_EQ(level->count("SAVE_FUN"), c.saves);
  if (c.screenIndex == 5) {
    EXPECT_EQ(dev->sound.music, "");
  }
  wait(2000);
  foreground();
  EXPECT_TRUE(dev->app.awake);
  EXPECT_EQ(field("GAME_DEACTIVE"), "false");
  EXPECT_EQ(level->count("soundFun"), c.musicRestarts ? 1 : 0);
  if (c.musicRestarts) {
    EXPECT_EQ(dev->sound.music, "bgSound");
  }
  EXPECT_EQ(screen(), "a" + std::to_string(c.screenIndex));
}

INSTANTIATE_TEST_SUITE_P(Shell, BackgroundAndResume,
                         ::testing::Values(ResumeCase{"playPage", 2, false, 0, false},
                                           ResumeCase{"instructions", 3, false, 0, false},
                                           ResumeCase{"levelSelect", 4, false, 0, false},
                                           ResumeCase{"startPage", 5, false, 1, false},
                                           ResumeCase{"playing", 5, true, 1, true}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(Shell, BackgroundDuringTheLoaderPausesItAndResumeLetsItPlayOn) {
  start();
  waitUntil(1200);
  const int pausedAt = frame("mainloadmc");
  background();
  // Holds true while the loader is paused by the background, and goes back to false on resume,
  // when the loader has still not finished.
  EXPECT_EQ(field("OnLoaderComplete"), "true");
  wait(3000);
  // Without the pause, 3000 ms would have carried the loader beyond "a4".
  EXPECT_EQ(frame("mainloadmc"), pausedAt);
  foreground();
  EXPECT_EQ(field("OnLoaderComplete"), "false");
  wait(kFrameMs);
  EXPECT_EQ(frame("mainloadmc"), pausedAt + 1);
  wait(3000);
  EXPECT_EQ(screen(), "a2");
}

// --- level end and the level controller's life ---------------------------------------------------

// The door's "a3" as the level engine plays it: nMc shown on "a2", then ins from "a2".
void beginLevelEnd(MainClass& shell, Stage& stage) {
  // One step for the whole change, with the flag set first, so the level end counts as begun
  // before either Clip moves.
  stage.step([&] {
    shell.LevelCompletbg = true;
    shell.ADSCLIP->setVisible(true);
    shell.ADSCLIP->stopAt("a2");
    shell.ADS_SUBCLIP->playFrom("a2");
  });
}

TEST_F(Shell, LevelEndShowsTheInterstitialAndLeadsToTheFinalPage700msLater) {
  start();
  toGame(1);
  // Lets the preloaded interstitial arrive, so that there is one to show at "a3".
  wait(100);
  const int shownBefore = dev->ads.interstitialsShown;
  beginLevelEnd(*shell, dev->stage);
  EXPECT_EQ(field("FinalAdShow"), "true");
  EXPECT_FALSE(dev->stage.gate());
  EXPECT_EQ(field("ADS_SUBCLIP"), "nMc/ins");
  // The 700 ms count from the tick on which "a3" is reached, so the clock has to stand exactly
  // there for 699 and 2 to fall on either side.
  stepUntilLabel("nMc/ins", "a3");
  EXPECT_EQ(dev->ads.interstitialsShown, shownBefore + 1);
  wait(699);
  EXPECT_EQ(level->count("FINAL_PAGE_FUN"), 0);
  wait(2);
  EXPECT_EQ(level->count("REMOVE_LIST"), 1);
  EXPECT_EQ(level->count("FINAL_PAGE_FUN"), 1);
  EXPECT_EQ(label("nMc"), "a1");
  EXPECT_FALSE(at("nMc")->visible());
  EXPECT_EQ(field("FinalAdShow"), "false");
  // Long enough for ins to have reached its end had it gone on playing; a second call would then
  // show in the count.
  wait(3000);
  EXPECT_EQ(level->count("FINAL_PAGE_FUN"), 1) << "the end of ins no longer follows";
}

TEST_F(Shell, BackgroundDuringTheLevelEndPausesInsAndTheEndOfInsLeadsOn) {
  start();
  toGame(1);
  beginLevelEnd(*shell, dev->stage);
  // Lets ins play for about 208 ms, so that it is paused in the middle of its run and not on its
  // first frame.
  wait(5 * kFrameMs);
  background();
  EXPECT_EQ(level->count("SAVE_FUN"), 1);
  const int pausedAt = frame("nMc/ins");
  wait(5000);
  EXPECT_EQ(frame("nMc/ins"), pausedAt);
  foreground();
  // As with the loader, one frame's time after the return gives one frame: the 5000 ms away are
  // not made up.
  wait(kFrameMs);
  EXPECT_EQ(frame("nMc/ins"), pausedAt + 1);
  EXPECT_EQ(level->count("soundFun"), 0) << "no game is running during the level end";
  // Back pressed during the sequence: the dialog opens at once and pauses ins as well.
  key(AppKey::Back);
  EXPECT_TRUE(dialogOpen());
  const int dialogAt = frame("nMc/ins");
  wait(500);
  EXPECT_EQ(frame("nMc/ins"), dialogAt);
  // No lets ins go on from the frame on which the dialog held it.
  tap("ext_level/exNo");
  // No cleared BackPressed, so "a3" still asks for the (disposed) interstitial and the 700 ms
  // continuation leads to the final page; the end of ins then no longer follows.
  wait(5000);
  EXPECT_EQ(level->count("FINAL_PAGE_FUN"), 1);
  EXPECT_EQ(label("nMc"), "a1");
  EXPECT_EQ(dev->ads.interstitialsShown, 1) << "only the loader's";
}

TEST_F(Shell, AtMostOneLiveControllerAndDroppingOneEndsItsTimersAndSubscriptions) {
  start();
  toGame(1);
  EXPECT_EQ(level->count("made 1"), 1);
  wait(2000);
  // The timer fires at 1000 and at 2000 ms after the controller was made, the end of the wait
  // included.
  EXPECT_EQ(level->ticks, 2);
  dev->stage.step([&] { dev->network.changed.emit(); });
  EXPECT_EQ(level->networkNotices, 1);

  dev->stage.step([&] {
    shell->dropLevel();
    shell->Level_next();
  });
  EXPECT_EQ(field("Obj1"), "null");
  EXPECT_EQ(shell->liveLevel(), nullptr);
  // A timer still alive would add three ticks here, and the notice below would raise the other
  // count to 2.
  wait(3000);
  dev->stage.step([&] { dev->network.changed.emit(); });
  EXPECT_EQ(level->ticks, 2);
  EXPECT_EQ(level->networkNotices, 1);

  // Opening another level replaces the controller.
  tap("L1");
  // A fresh controller is made for the same level; the one dropped above is not taken up again.
  EXPECT_EQ(level->count("made 1"), 2);
  EXPECT_EQ(field("Obj1"), "Level1");
  EXPECT_EQ(field("Obj2"), "null");
}

// --- links and sounds
// --------------------------------------------------------------------------------

// Home Yes and Next Level end the controller from its own handler: it stops being the live one
// at once and stays whole until the step is over.
TEST_F(Shell, AControllerThatEndsItselfIsDroppedAtTheEndOfTheStep) {
  start();
  toGame(1);
  ASSERT_EQ(field("Obj1"), "Level1");
  dev->stage.step([&] {
    // Called inside a step, as a button handler of the level would do it.
    shell->levelHost(1).leaveToLevelSelect();
    // Being live ends at once, but destruction waits for the end of the step: otherwise the
    // handler would go on running in an object already destroyed.
    EXPECT_EQ(shell->liveLevel(), nullptr);
    EXPECT_EQ(field("Obj1"), "null");
    EXPECT_EQ(level->count("dropped 1"), 0) << "destroyed inside its own handler";
  });
  EXPECT_EQ(level->count("dropped 1"), 1);
  EXPECT_EQ(screen(), "a4");
  // Outside a step there is no handler to finish: dropped at once.
  tap("L1");
  ASSERT_EQ(field("Obj1"), "Level1");
  // Called directly and not through step(), so there is nothing to wait for.
  shell->dropLevel();
  EXPECT_EQ(level->count("dropped 1"), 2);
}

TEST_F(Shell, PrivacyLinkHintAndRateButtons) {
  // Set before start(), so that the link opened below is known to come from the settings.
  ASSERT_FALSE(settings.set("privacy_link", "https://example.org/privacy"));
  start();
  toPlayPage();
  tap("rateBtn");
  // Compares the whole list, so an extra sound would fail as well as a missing one.
  EXPECT_EQ(dev->sound.played, std::vector<std::string>{"Button"});
  tap("play_btn");
  tap("PrivacyClip");
  EXPECT_EQ(dev->app.links, std::vector<std::string>{"https://example.org/privacy"});
  tap("next_btns");
  tap("L1");
  dev->stage.step([&] {
    shell->HINT_PRESSED = true;
    shell->HINT_CHECK_FUN();
    shell->HINT_CHECK_FUN();  // only once per press
  });
  EXPECT_EQ(field("HINT_PRESSED"), "false");
  // One link from the privacy button and one from the hint. The first HINT_CHECK_FUN() clears
  // HINT_PRESSED, so the second finds nothing to do; a repeated opening would make three.
  ASSERT_EQ(dev->app.links.size(), 2u);
  // Level 1 is open, so the hint leads to the first walkthrough link.
  EXPECT_EQ(dev->app.links[1], settings.walkthrough_link_1);
}

}  // namespace
}  // namespace gv::test
