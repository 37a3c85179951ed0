// The app shell. Sections: construction and start-up; screens (loader, play, instructions, level
// select with the unlock prompt, game screen and level-end ad Clip); lifecycle, keys and exit
// dialog; advertising flow; harness view; art needs. Levels are driven by their controllers.
#include "shell/main_class.hpp"
#include "platform/art_names.hpp"

#include <algorithm>
#include <utility>

namespace gv {

namespace {

// Runs the app around the levels by moving the root clip between its labels: GAME_START_FUN ties a
// page method to each of "a1" to "a5", and stopping the root at a label is what changes the
// screen. LEVEL_FUN makes the chosen level's controller, which reaches back through its Port.
// Adverts run alongside, and PlayGoFun carries the loader, the level end or the exit request on
// after one, shown or not. Lifecycle events, the exit dialog and the adverts share one set of
// flags, so a change to one flag touches all three.
constexpr double kHiddenY = -800;
constexpr double kLoaderStartMs = 1000;
constexpr double kContinueMs = 700;
constexpr double kUnlockMs = 300;
// The record of kept progress: one member a level ("level2": {"unlocked": true}).
constexpr const char* kProgressRecord = "Adv-Gloamveil-Progress";

// Whether a Clip stands in the stretch that begins at a label and runs up to the next label.
bool inStretch(const Clip& c, std::string_view label) {
  // A start frame of 0 is treated as the label being absent, so the answer is then false.
  const int from = c.symbol().frameOf(std::string(label));
  const int cur = c.currentFrame();
  if (from == 0 || cur < from) return false;
  // With labels on frames 1, 10 and 20, frame 15 lies in the stretch of the label at 10, while
  // frame 20 already belongs to the next.
  return std::none_of(c.symbol().labels.begin(), c.symbol().labels.end(),
                      [&](const Label& l) { return l.frame > from && l.frame <= cur; });
}

bool standsOn(const ClipPtr& c, std::string_view label) {
  return c && c->currentLabel() == label;
}

const char* text(bool b) {
  return b ? "true" : "false";
}

}  // namespace

// --- the port a level controller gets --------------------------------------------------------

class MainClass::Port final : public LevelHost {
 public:
  // Each port keeps its own level number, so the ended flag and the progress marks reach the right
  // slot whatever LEVEL_NUM says by then.
  Port(MainClass& shell, int level) : s_(shell), level_(level) {}

  Platform& platform() override { return s_.p_; }
  const Settings& settings() const override { return s_.settings_; }
  void setGate(bool open) override {
    if (open)
      s_.Main_EnabledFunc();
    else
      s_.Main_DisabledFunc();
  }
  void playSound(std::string_view name) override { s_.playSound(name); }
  bool soundOff() const override { return s_.menuSoundOff_; }
  // The empty event is enough because rateBtnFun does not look at it.
  void rate() override { s_.rateBtnFun(Event{}); }

  void setStarted(bool started) override { s_.GAME_STARTED = started; }
  bool started() const override { return s_.GAME_STARTED; }
  void setPaused(Pause why, bool paused) override { flag(why) = paused; }
  bool paused(Pause why) const override { return flag(why); }
  // One pause flag is enough to stop the counters, and clearing one does not restart them while
  // another is still set.
  bool countersRun() const override {
    return s_.GAME_STARTED && !s_.HINT_PRESSED && !s_.GAME_DEACTIVE && !s_.HOME_PRESSED &&
           !s_.gameInterPause && !s_.MUTE_PRESSED;
  }
  void askHint() override {
    s_.HINT_PRESSED = true;
    s_.HINT_CHECK_FUN();
  }
  void renewBanner() override {
    s_.destroyAd();
    s_.banner_new();
  }

  bool levelEnded() const override { return ended(); }
  // Clearing the flag leaves the kept marks alone. With three levels, ending level 2 marks it
  // completed and unlocks 3, while ending level 3 only marks it completed.
  void setLevelEnded(bool ended) override {
    this->ended() = ended;
    if (ended && s_.progress_) {
      // A finished level is marked, and opens the next one for good.
      s_.keepMark(level_, "completed");
      if (level_ < s_.levelCount()) s_.keepMark(level_ + 1, "unlocked");
    }
  }
  void setLevelComplete(bool complete) override { s_.LevelCompletbg = complete; }
  void preloadInterstitialAd() override { s_.preloadInterstitialAd(); }
  void disposeInterstitial() override { s_.disposeInterstitial(); }
  void playLevelEndAdvert() override {
    ClipPtr n = s_.ADSCLIP;
    if (!n) return;
    n->setVisible(true);
    n->stopAt("a2");
    // ADS_SUBCLIP is set by ADSCLIP_2, the action of the frame just entered, which may not have
    // run yet; the child is then looked up directly.
    ClipPtr ins = s_.ADS_SUBCLIP ? s_.ADS_SUBCLIP : n->child("ins");
    if (ins) ins->playFrom("a2");
  }
  void resetLevelEndAdvert() override {
    if (ClipPtr n = s_.ADSCLIP) {
      n->stopAt("a1");
      n->setVisible(true);
    }
  }
  // Called from inside the controller that is leaving, so dropLevel only sets it aside and the
  // caller can still return through its own code.
  void leaveToLevelSelect() override {
    s_.dropLevel();
    s_.Level_next();
  }
  void leaveToNextLevel() override {
    // openNextLevel declines without kept progress and after the last level; both cases end on the
    // level select.
    if (!s_.openNextLevel(level_)) leaveToLevelSelect();
  }

 private:
  // Returns a reference so that setPaused and paused share one mapping. Offline leaves the switch
  // and lands on gameInterPause below.
  bool& flag(Pause why) const {
    switch (why) {
      case Pause::Home:
        return s_.HOME_PRESSED;
      case Pause::Mute:
        return s_.MUTE_PRESSED;
      case Pause::Offline:
        break;
    }
    return s_.gameInterPause;
  }
  bool& ended() const { return s_.slot(level_).GAME_LEVEL_END; }

  MainClass& s_;
  int level_;
};

// --- construction and start-up -------------------------------------------------------------

MainClass::MainClass(Platform platform, Settings settings, LevelFactory makeLevel, int levels)
    : p_(platform),
      settings_(std::move(settings)),
      makeLevel_(std::move(makeLevel)),
      slots_(static_cast<std::size_t>(std::max(levels, 1))) {
  // A port stores only the reference and its number, so making it while the shell is still under
  // construction touches nothing unfinished.
  for (int n = 1; n <= levelCount(); ++n) ports_.push_back(std::make_unique<Port>(*this, n));
  // Level 1 starts open; the others wait for a kept mark, a finished level or the unlock prompt.
  slots_.front().LevelAdShow = true;
  _adUnitId = settings_.ad_unit_banner;
  _interstitialUnitId = settings_.ad_unit_interstitial;
  _rewardedVideoUnitId = settings_.ad_unit_rewarded;
  // Entry 0 is a filler, so that level n's link stands at index n.
  WalkIdArr = {""};
  for (int n = 1; n <= levelCount(); ++n) WalkIdArr.push_back(settings_.walkthroughLink(n));
  const std::string& rootName = p_.stage.library().root;
  root_ = p_.stage.instantiate(rootName, "root");
  if (!root_) {
    p_.log.line("shell: the art has no main timeline symbol \"" + rootName + "\"");
    // root_ stays null, and start then does nothing.
    return;
  }
  root_->stop();
  root_->setPosition(0, 0);
  if (settings_.keep_progress) loadProgress();
}

// --- kept progress ---------------------------------------------------------------------------

void MainClass::loadProgress() {
  // Having this record is itself the switch: keepMark and openNextLevel do nothing while progress_
  // is empty.
  progress_.emplace(p_.store, kProgressRecord);
  auto marked = [this](int level, std::string_view mark) {
    const Json* l = progress_->get("level" + std::to_string(level));
    const Json* m = l ? l->find(mark) : nullptr;
    // A missing level, a missing mark and a value that is not a boolean all read as not marked.
    return m && m->isBool() && m->asBool();
  };
  // A level is open once unlocked, or once the level before it was finished.
  for (int n = 2; n <= levelCount(); ++n)
    slot(n).LevelAdShow = marked(n, "unlocked") || marked(n - 1, "completed");
}

// Opens the slot for play first and then writes the mark, so a failed save still leaves the level
// open for this run.
void MainClass::keepMark(int level, std::string_view mark) {
  if (!progress_ || level < 1 || level > levelCount()) return;
  if (mark == "unlocked") slot(level).LevelAdShow = true;
  const std::string key = "level" + std::to_string(level);
  const Json* was = progress_->get(key);
  // Starts from a copy of the old entry so that the level's other mark survives; an entry that is
  // not an object is replaced by a fresh one.
  Json entry = was && was->isObject() ? *was : Json::object();
  // A mark already there ends the call without another write to the store.
  if (const Json* m = entry.find(mark); m && m->isBool() && m->asBool()) return;
  entry[mark] = true;
  progress_->set(key, std::move(entry));
  if (!progress_->flush())
    p_.log.line("shell: progress not saved in \"" + progress_->name() + "\"");
}

bool MainClass::openNextLevel(int finished) {
  if (!progress_ || finished < 1 || finished >= levelCount()) return false;
  dropLevel();
  // The way to the next level still passes through "a4": the select page picks this number up and
  // moves straight on to the game screen. With three levels, finishing 1 leaves 2 here, and
  // finishing 3 has already returned false.
  openOnSelect_ = finished + 1;
  Level_next();
  return true;
}

MainClass::~MainClass() {
  // Controllers first: they may still reach the shell while they go.
  for (LevelSlot& l : slots_) l.Obj.reset();
  retired_.clear();
  // Expires the weak reference that dropLevel's step-end callback tests, so a callback still
  // waiting finds the shell gone and leaves its members alone.
  life_.reset();
  if (root_ && p_.stage.root() == root_) p_.stage.setRoot(nullptr);
}

// Out-of-range numbers are clamped rather than refused: with three levels, 0 gives level 1's port
// and 9 gives level 3's.
LevelHost& MainClass::levelHost(int level) {
  return *ports_[static_cast<std::size_t>(std::clamp(level, 1, levelCount()) - 1)];
}

// Clamps like levelHost, so a wrong number silently reaches a real slot. Code that must refuse one
// tests the range first, as objOf does.
MainClass::LevelSlot& MainClass::slot(int n) {
  return slots_[static_cast<std::size_t>(std::clamp(n, 1, levelCount()) - 1)];
}
const MainClass::LevelSlot& MainClass::slot(int n) const {
  return slots_[static_cast<std::size_t>(std::clamp(n, 1, levelCount()) - 1)];
}

void MainClass::start() {
  if (!root_ || started_) return;
  started_ = true;
  // Setting the root and binding its frame actions share one step; "a1" acts when the step ends,
  // by which time GAME_START_FUN has bound it.
  p_.stage.step([this] {
    // Exact-fit scaling, top-left alignment and gesture touch input are how every front end
    // presents the stage; the stage itself is always the art's 800 x 480.
    p_.stage.setRoot(root_);
    p_.app.displayActivated.subscribe(life_, [this] { onResume(); });
    p_.app.activated.subscribe(life_, [this] { handleActivate(); });
    p_.app.deactivated.subscribe(life_, [this] { handleDeactivate(); });
    p_.app.keyDown.subscribe(life_, [this](KeyPress& k) { handleKeys(k); });
    AdMobExample();
    GAME_START_FUN();
    // The main timeline has just come on stage: its first frame's action runs once this step
    // has finished.
  });
}

LevelController* MainClass::liveLevel() const {
  for (const LevelSlot& l : slots_)
    if (l.Obj) return l.Obj.get();
  return nullptr;
}

// Gives the address of the slot's pointer, not the controller, so a caller can test again after a
// call during which the controller may have been dropped.
std::unique_ptr<LevelController>* MainClass::objOf(int level) {
  if (level < 1 || level > levelCount()) return nullptr;
  return &slot(level).Obj;
}

void MainClass::dropLevel() {
  // The slot is empty at once while the object lives on in retired_ until the step ends. Code
  // further up the call stack may still be running inside it.
  for (LevelSlot& l : slots_)
    if (l.Obj) retired_.push_back(std::move(l.Obj));
  if (retired_.empty()) return;
  // Dropping twice in one step schedules two of these; the later one simply finds the list empty.
  p_.stage.atStepEnd([this, alive = std::weak_ptr<const int>(life_)] {
    if (alive.expired()) return;
    // Moved out first so that the shell never holds a controller that is being destroyed.
    auto gone = std::move(retired_);
    retired_.clear();
  });
}

bool MainClass::onScreen(std::string_view label) const {
  return standsOn(root_, label);
}

ClipPtr MainClass::onRoot(std::string_view name) const {
  return root_ ? root_->child(name) : nullptr;
}

// ADSCLIP keeps its clip after the game screen is left, so the label alone could report an advert
// that is no longer on stage.
bool MainClass::levelEndPlaying() const {
  return standsOn(ADSCLIP, "a2") && ADSCLIP->onStage();
}

// Resolves the label to a frame once, at binding. A label the art lacks is logged and skipped, so
// that step never runs but the rest of the screen still works.
void MainClass::bind(const ClipPtr& clip, std::string_view label, std::string name, Step fn) {
  if (!clip) return;
  const LabelMap labels = clip->labelMap();
  const auto it = labels.find(label);
  if (it == labels.end()) {
    p_.log.line("shell: no label \"" + std::string(label) + "\" on " + clip->path() + " for " +
                name);
    return;
  }
  clip->setFrameAction(it->second, life_, std::move(name), [this, fn] { (this->*fn)(); });
}

// The name given here is the one unwire needs to take the listener off again.
void MainClass::wire(const ClipPtr& clip, std::string name, Click fn) {
  if (!clip) return;
  clip->setHandCursor(true);
  clip->on(EventType::Click, life_, std::move(name),
           [this, fn](const Event& e) { (this->*fn)(e); });
}

void MainClass::unwire(const ClipPtr& clip, std::string_view name) {
  if (clip) clip->off(EventType::Click, life_, name);
}

void MainClass::GAME_START_FUN() {
  bind(root_, "a1", "MAIN_LOADER_FUN", &MainClass::MAIN_LOADER_FUN);
  bind(root_, "a2", "PLAY_PAGE_FUN", &MainClass::PLAY_PAGE_FUN);
  bind(root_, "a3", "INSTRUCTION_PAGE_FUN", &MainClass::INSTRUCTION_PAGE_FUN);
  bind(root_, "a4", "LEVEL_SELECT_PAGE_FUN", &MainClass::LEVEL_SELECT_PAGE_FUN);
  bind(root_, "a5", "GAME_PROCESS_FUN", &MainClass::GAME_PROCESS_FUN);
}

// --- shared operations -----------------------------------------------------------------------

void MainClass::Main_EnabledFunc() {
  p_.stage.setGate(true);
}
void MainClass::Main_DisabledFunc() {
  p_.stage.setGate(false);
}
void MainClass::playSound(std::string_view name) {
  if (menuSoundOff_) return;  // the player switched sound off on the play page
  p_.sound.play(name);
}

// The menus' music (setting sound_design), unless the play page's switch is off.
void MainClass::menuMusic() {
  if (!settings_.sound_design || menuSoundOff_) return;
  // Silences whatever still plays before the music starts, so that coming back to a menu does not
  // layer tracks.
  p_.sound.stopAll();
  p_.sound.playMusic("music_menu");
}

// The play page's sound switch: frame 1 sound on, frame 2 off; shown with sound_design only.
void MainClass::showSoundSwitch() {
  const ClipPtr sw = onRoot("soundBtn");
  if (!sw) return;
  sw->setVisible(settings_.sound_design);
  sw->stopAt(menuSoundOff_ ? 2 : 1);
  if (settings_.sound_design) wire(sw, "SOUND_SWITCH_FUN", &MainClass::SOUND_SWITCH_FUN);
}

void MainClass::SOUND_SWITCH_FUN(const Event&) {
  menuSoundOff_ = !menuSoundOff_;
  if (menuSoundOff_)
    p_.sound.stopAll();
  else
    menuMusic();
  // Goes through the switch just flipped: turning sound off makes no click, while turning it on
  // does, after menuMusic has stopped the old sounds.
  playSound("Button");
  if (const ClipPtr sw = onRoot("soundBtn")) sw->stopAt(menuSoundOff_ ? 2 : 1);
}
void MainClass::rateBtnFun(const Event&) {
  playSound("Button");
}

void MainClass::Level_next() {
  if (root_) root_->stopAt("a4");
}

void MainClass::HINT_CHECK_FUN() {
  if (!HINT_PRESSED) return;
  // Cleared before the level number is tested. Otherwise a hint without a valid level would leave
  // HINT_PRESSED set, and countersRun would stay false.
  HINT_PRESSED = false;
  if (LEVEL_NUM < 1 || LEVEL_NUM > levelCount()) return;
  const std::string& link = WalkIdArr[static_cast<std::size_t>(LEVEL_NUM)];
  if (!link.empty()) p_.app.openLink(link);
}

// --- loader screen ---------------------------------------------------------------------------

void MainClass::MAIN_LOADER_FUN() {
  root_->stopAt("a1");
  const ClipPtr loader = onRoot("mainloadmc");
  bind(loader, "a1", "loader_FUN1", &MainClass::loader_FUN1);
  bind(loader, "a2", "loader_FUN2", &MainClass::loader_FUN2);
  bind(loader, "a3", "loader_FUN3", &MainClass::loader_FUN3);
  bind(loader, "a4", "loader_FUN4", &MainClass::loader_FUN4);
}

void MainClass::loader_FUN1() {
  preloadInterstitialAd();
  const ClipPtr loader = onRoot("mainloadmc");
  if (loader) loader->stopAt("a1");
  // onLoaderStart is set once the loader reaches "a2", so falling back to "a1" after that does not
  // arm a second timer.
  if (onLoaderStart) return;
  // The clip is looked up again when the second is over, since the root may have left the loader
  // screen by then.
  p_.scheduler.setTimeout(kLoaderStartMs, life_, "loader start", [this] {
    if (const ClipPtr l = onRoot("mainloadmc")) l->playFrom("a2");
  });
}

void MainClass::loader_FUN2() {
  // Also changes what handleKeys does: from now on a key press leads to the exit dialog instead of
  // Back quitting directly.
  onLoaderStart = true;
  Main_DisabledFunc();
}

void MainClass::loader_FUN3() {
  // Where this is skipped, the loader's own "a4" still leads to the play page.
  if (!isBackground && !BackPressed && !GAME_DEACTIVE) showPendingInterstitial();
}

void MainClass::loader_FUN4() {
  Main_EnabledFunc();
  // Raises OnAdComplete and addisposed, the two flags that make InterstitialAdFun below load a
  // fresh advert. With the calls the other way round, the new advert would be thrown away at once.
  disposeInterstitial();
  root_->stopAt("a2");
  InterstitialAdFun();
}

// --- play and instructions pages -------------------------------------------------------------

void MainClass::PLAY_PAGE_FUN() {
  root_->stopAt("a2");
  // Leaves addisposed set, which the level-select page takes up by loading the next interstitial.
  disposeInterstitial();
  Main_EnabledFunc();
  wire(onRoot("play_btn"), "PLAY_FUN", &MainClass::PLAY_FUN);
  wire(onRoot("rateBtn"), "rateBtnFun", &MainClass::rateBtnFun);
  showSoundSwitch();
  menuMusic();
}

void MainClass::PLAY_FUN(const Event&) {
  playSound("Button");
  unwire(onRoot("play_btn"), "PLAY_FUN");
  root_->stopAt("a3");
}

void MainClass::INSTRUCTION_PAGE_FUN() {
  root_->stopAt("a3");
  wire(onRoot("next_btns"), "NEXT_FUN", &MainClass::NEXT_FUN);
  wire(onRoot("rateBtn"), "rateBtnFun", &MainClass::rateBtnFun);
  wire(onRoot("PrivacyClip"), "PrivacyBtnFun", &MainClass::PrivacyBtnFun);
}

void MainClass::NEXT_FUN(const Event&) {
  // Stops the menu music before the button sound; in the other order the click would be cut off
  // with it.
  p_.sound.stopAll();
  playSound("Button");
  unwire(onRoot("next_btns"), "NEXT_FUN");
  root_->stopAt("a4");
}

void MainClass::PrivacyBtnFun(const Event&) {
  playSound("Button");
  p_.app.openLink(settings_.privacy_link);
}

// --- level-select screen and unlock prompt ---------------------------------------------------

void MainClass::LEVEL_SELECT_PAGE_FUN() {
  root_->stopAt("a4");
  preloadRewardAd();
  // Stops the score and countdown while no level is being played, whichever way the player came
  // here.
  GAME_STARTED = false;
  // The first visit asks for the banner; later visits do not ask again.
  if (!GAME_ONCE) {
    GAME_ONCE = true;
    banner_new();
  }
  if (addisposed) {
    addisposed = false;
    preloadInterstitialAd();
  }
  for (int n = 1; n <= levelCount(); ++n) {
    const ClipPtr button = onRoot("L" + std::to_string(n));
    if (!button) continue;
    // The click handler is shared by the level buttons and tells them apart by this number.
    button->props.num = n;
    wire(button, "SELECT_LEVEL_FUN", &MainClass::SELECT_LEVEL_FUN);
    button->stopAt(slot(n).LevelAdShow ? 1 : 2);
  }
  menuMusic();
  // Taken and zeroed in one go, so that the jump asked for by openNextLevel happens once and a
  // later visit stays on the select page. The level must also be open, or the page waits for a
  // choice.
  if (const int next = std::exchange(openOnSelect_, 0);
      next >= 2 && next <= levelCount() && slot(next).LevelAdShow) {
    LEVEL_NUM = next;
    root_->stopAt("a5");
  }
}

void MainClass::SELECT_LEVEL_FUN(const Event& e) {
  if (!e.currentTarget) return;
  // Stored even when the level is locked, because Yes_Tween reads it to know which level the
  // prompt was about.
  LEVEL_NUM = e.currentTarget->props.num;
  if (LEVEL_NUM < 1 || LEVEL_NUM > levelCount()) return;
  if (slot(LEVEL_NUM).LevelAdShow) {
    root_->stopAt("a5");
  } else {
    Ad_Show_Func();
  }
}

void MainClass::Ad_Show_Func() {
  const ClipPtr prompt = onRoot("level_ad");
  if (!prompt) return;
  prompt->setPosition(0, 0);
  Main_EnabledFunc();
  const ClipPtr yes = prompt->child("levelYes");
  const ClipPtr no = prompt->child("levelNo");
  if (yes) yes->setHandCursor(true);
  if (no) no->setHandCursor(true);
  // Asks for the video while the player is still deciding, to give it time to load before Yes.
  preloadRewardAd();
  wire(yes, "Yes_Tween", &MainClass::Yes_Tween);
  wire(no, "No_Tween", &MainClass::No_Tween);
}

void MainClass::unlockAfterVideo(int level) {
  showPendingReward();
  // Clicks are shut out during the wait, so the player cannot choose another level before the
  // unlock has gone through.
  Main_DisabledFunc();
  // The unlock does not wait for the video's reward notice: it follows after 300 ms whatever the
  // video does.
  p_.scheduler.setTimeout(kUnlockMs, life_, "unlock level", [this, level] {
    slot(level).LevelAdShow = true;
    keepMark(level, "unlocked");
    if (const ClipPtr button = onRoot("L" + std::to_string(LEVEL_NUM))) button->stopAt(1);
    Main_EnabledFunc();
  });
}

void MainClass::Yes_Tween(const Event&) {
  if (onScreen("a4")) {
    // Level 1 needs no unlocking, and a level already open is not unlocked again; in these cases
    // Yes just closes the prompt.
    if (LEVEL_NUM >= 2 && LEVEL_NUM <= levelCount() && !slot(LEVEL_NUM).LevelAdShow)
      unlockAfterVideo(LEVEL_NUM);
  }
  const ClipPtr prompt = onRoot("level_ad");
  if (!prompt) return;
  // The prompt stays on the page and is parked far above the 480-high stage; Ad_Show_Func brings
  // it back to 0.
  prompt->setPosition(0, kHiddenY);
  unwire(prompt->child("levelYes"), "Yes_Tween");
}

void MainClass::No_Tween(const Event&) {
  const ClipPtr prompt = onRoot("level_ad");
  if (!prompt) return;
  prompt->setPosition(0, kHiddenY);
  unwire(prompt->child("levelNo"), "No_Tween");
}

// --- game screen ----------------------------------------------------------------------------

void MainClass::GAME_PROCESS_FUN() {
  root_->stopAt("a5");
  LOADPANCLIP = onRoot("Loadpan_mc");
  if (LOADPANCLIP) LOADPANCLIP->stopAt("a1");
  GAMELEVEL_START_FUN();
  GAME_AD_FUN();
}

void MainClass::GAMELEVEL_START_FUN() {
  GAME_MC_SUB = onRoot("StartGameMc");
  if (!GAME_MC_SUB) return;
  if (LEVEL_NUM < 1 || LEVEL_NUM > levelCount()) {
    p_.log.line("shell: no level chosen for the game screen (LEVEL_NUM " +
                std::to_string(LEVEL_NUM) + ")");
    return;
  }
  // Goes by frame number while LEVEL_FUN goes by label, so frame n of StartGameMc and its label
  // "a<n>" must be the same place. LEVEL_NUM 2 stops on frame 2, whose action then runs
  // LEVEL_FUN(2).
  GAME_MC_SUB->stopAt(LEVEL_NUM);
  // Each level's frame of StartGameMc starts it (`LEVEL_<n>_FUN`).
  for (int n = 1; n <= levelCount(); ++n) {
    const LabelMap labels = GAME_MC_SUB->labelMap();
    const std::string label = "a" + std::to_string(n);
    const auto it = labels.find(label);
    const std::string name = "LEVEL_" + std::to_string(n) + "_FUN";
    if (it == labels.end()) {
      p_.log.line("shell: no label \"" + label + "\" on " + GAME_MC_SUB->path() + " for " + name);
      // A missing label costs only its own level; the remaining ones are still bound.
      continue;
    }
    GAME_MC_SUB->setFrameAction(it->second, life_, name, [this, n] { LEVEL_FUN(n); });
  }
  // StartGameMc came on stage with the game screen in this step, so the action of the frame it
  // stands on runs once the step has finished.
}

void MainClass::LEVEL_FUN(int n) {
  const std::string label = "a" + std::to_string(n);
  GAME_MC_SUB->stopAt(label);
  ClipPtr levelClip = GAME_MC_SUB->child(levelClipName(n));
  // Stored before the null test, so a level without its clip clears the reference left by an
  // earlier visit.
  slot(n).GAME_MC_SUB_LEVEL = levelClip;
  if (!levelClip) {
    p_.log.line("shell: no MainGameMc" + std::to_string(n) + " on StartGameMc");
    return;
  }
  dropLevel();  // at most one controller is live
  // Without a factory the level's art shows with no controller behind it, which is why users of
  // liveLevel and objOf test for null.
  if (!makeLevel_) return;
  *objOf(n) = makeLevel_(n, levelClip, levelHost(n));
  if (interstitialAtNextStart_) {
    // Shown on the next level's start page, as soon as it has loaded (the level end dropped it).
    interstitialAtNextStart_ = false;
    // The advert owed since the last level end now becomes due. If it has not loaded yet, the
    // interstitial's loaded handler tries again.
    interstitialDue_ = true;
    showDueInterstitial();
  }
}

void MainClass::showDueInterstitial() {
  // Keeps the advert off a running game: once GAME_STARTED is set it is not shown, and it stays
  // due.
  if (!interstitialDue_ || !onScreen("a5") || GAME_STARTED) return;
  // With a network but nothing loaded it waits for the loaded event. Without a network there is
  // nothing to wait for, so it goes on and showPendingInterstitial skips the show.
  if (p_.ads.supportsNetwork() && !(_interstitial && _interstitial->isLoaded())) return;
  interstitialDue_ = false;
  showPendingInterstitial();
}

bool MainClass::interstitialAtDoor() const {
  return settings_.level_end_interstitial == "door";
}

void MainClass::GAME_AD_FUN() {
  ADSCLIP = onRoot("nMc");
  if (!ADSCLIP) return;
  // Puts the advert clip back on its resting label, since a level end may have left it on "a2".
  ADSCLIP->stopAt("a1");
  bind(ADSCLIP, "a1", "ADSCLIP_1", &MainClass::ADSCLIP_1);
  bind(ADSCLIP, "a2", "ADSCLIP_2", &MainClass::ADSCLIP_2);
}

void MainClass::ADSCLIP_1() {
  ADSCLIP->stopAt("a1");
}

void MainClass::ADSCLIP_2() {
  ADSCLIP->stopAt("a2");
  // `ins` belongs to the "a2" frame, so it is looked up here on arrival and not in GAME_AD_FUN.
  ADS_SUBCLIP = ADSCLIP->child("ins");
  bind(ADS_SUBCLIP, "a1", "ADS_SUBCLIP_1", &MainClass::ADS_SUBCLIP_1);
  bind(ADS_SUBCLIP, "a2", "ADS_SUBCLIP_2", &MainClass::ADS_SUBCLIP_2);
  bind(ADS_SUBCLIP, "a3", "ADS_SUBCLIP_3", &MainClass::ADS_SUBCLIP_3);
  bind(ADS_SUBCLIP, "a4", "ADS_SUBCLIP_4", &MainClass::ADS_SUBCLIP_4);
}

void MainClass::ADS_SUBCLIP_1() {
  ADS_SUBCLIP->stopAt("a1");
}

void MainClass::ADS_SUBCLIP_2() {
  Main_DisabledFunc();
  // Tells PlayGoFun that an advert shown now belongs to the level end, and keeps ExitAdFun from
  // putting an exit advert on top.
  FinalAdShow = true;
  ADS_SUBCLIP->play();
}

void MainClass::ADS_SUBCLIP_3() {
  if (!interstitialAtDoor()) {
    // Nothing between the opened door and the final page: `ins` plays on to its end, which
    // leads to the page; the advert waits for the next level's start, or is dropped.
    if (settings_.level_end_interstitial == "next_level") interstitialAtNextStart_ = true;
    return;
  }
  // Showing leads through PlayGoFun, whose level-end branch opens the final page 700 ms later.
  if (!isBackground && !BackPressed && !GAME_DEACTIVE) showPendingInterstitial();
}

void MainClass::ADS_SUBCLIP_4() {
  Main_EnabledFunc();
  ADS_SUBCLIP->stopAt("a4");
  if (ADSCLIP) ADSCLIP->stopAt("a1");
  // obj points at the slot, so the second test sees a controller that REMOVE_LIST has moved out. A
  // plain controller pointer would still look valid until the step ends.
  if (auto* obj = objOf(LEVEL_NUM); obj && *obj) {
    (*obj)->REMOVE_LIST();
    // REMOVE_LIST may have led the level away; look again.
    if (*obj) (*obj)->FINAL_PAGE_FUN();
  }
  InterstitialAdFun();
}

// --- lifecycle, keys and exit dialog ---------------------------------------------------------

void MainClass::handleActivate() {
  p_.app.keepAwake(true);
}

void MainClass::handleDeactivate() {
  // Stops the counters and makes showPendingInterstitial return early until the app is back.
  GAME_DEACTIVE = true;
  disposeInterstitial();
  // Freezes the level-end advert where it stands; onResume lets it play on from there.
  if (onScreen("a5") && levelEndPlaying() && ADS_SUBCLIP) ADS_SUBCLIP->stop();
  if (onScreen("a1")) {
    const ClipPtr loader = onRoot("mainloadmc");
    if (loader && loader->currentFrame() >= 2) {
      // Here the flag means that the loader was halted by the app going away, and onResume uses it
      // to set the loader going again.
      OnLoaderComplete = true;
      loader->stop();
    }
  }
  if (onScreen("a5")) {
    // Saves on the way out, since the app may be ended while in the background without another
    // chance.
    if (LevelController* level = liveLevel()) level->SAVE_FUN();
    p_.sound.stopAll();
  }
}

void MainClass::onResume() {
  GAME_DEACTIVE = false;
  isBackground = false;
  BackPressed = false;
  const bool game = onScreen("a5");
  if (game && levelEndPlaying() && ADS_SUBCLIP) ADS_SUBCLIP->play();
  // handleDeactivate threw the interstitial away, so a new one is loaded, but not during the
  // level-end advert or once LevelCompletbg is set.
  if (game && !levelEndPlaying() && addisposed && !LevelCompletbg) {
    addisposed = false;
    preloadInterstitialAd();
  }
  if (onScreen("a1") && OnLoaderComplete) {
    OnLoaderComplete = false;
    if (const ClipPtr loader = onRoot("mainloadmc")) loader->play();
  }
  if (game && GAME_STARTED) {
    // The sounds are stopped before soundFun starts the level's music, so that it cannot run
    // twice. Before the game has started nothing is begun.
    p_.sound.stopAll();
    if (LevelController* level = liveLevel()) level->soundFun();
  }
}

void MainClass::handleKeys(KeyPress& key) {
  if (onLoaderStart) {
    // Keeps the platform from acting on the key itself, which would get in the way of the exit
    // dialog.
    key.preventDefault = true;
    // The banner goes while the dialog is up; ETween3 asks for a new one when the player stays on
    // the level select or in the game.
    destroyAd();
    ExitAdFun();
    return;
  }
  if (key.key == AppKey::Back) p_.app.exit();
}

void MainClass::ExitAdFun() {
  BackPressed = true;
  if (onScreen("a5") && !LevelCompletbg && !FinalAdShow && interstitialAtDoor()) {
    // During play with the "door" setting the dialog comes by a detour: showPendingInterstitial
    // calls PlayGoFun, which sees this flag and runs ETween1 after 700 ms. Otherwise the dialog
    // opens at once.
    ExitAdShow = true;
    p_.log.line("here");
    showPendingInterstitial();
    return;
  }
  disposeInterstitial();
  ETween1();
}

void MainClass::ETween1() {
  if (onScreen("a1")) {
    const ClipPtr loader = onRoot("mainloadmc");
    if (loader && loader->currentFrame() > 1) {
      // Remembers that the dialog stopped the loader, so that No can play it on. It is kept apart
      // from OnLoaderComplete, which does the same for the app going away.
      LoadOnce = true;
      loader->stop();
    }
  }
  if (onScreen("a5") && levelEndPlaying() && ADS_SUBCLIP) ADS_SUBCLIP->stop();
  if (onScreen("a5")) {
    // Saved before the player answers, so the state survives even if the app is closed while the
    // dialog is open.
    if (LevelController* level = liveLevel()) level->SAVE_FUN();
    p_.sound.stopAll();
  }
  // These two flags hold back interstitials, and GAME_DEACTIVE also stops the counters; No clears
  // both.
  isBackground = true;
  GAME_DEACTIVE = true;
  p_.sound.stopAll();
  const ClipPtr dialog = onRoot("ext_level");
  if (!dialog) return;
  dialog->setPosition(0, 0);
  // The loader or the level-end advert may have closed the gate, and the dialog's buttons need
  // clicks.
  Main_EnabledFunc();
  wire(dialog->child("exYes"), "ETween2", &MainClass::ETween2);
  wire(dialog->child("exNo"), "ETween3", &MainClass::ETween3);
}

void MainClass::ETween2(const Event&) {
  isBackground = false;
  // If the app outlives the exit call, Back then quits directly instead of opening the dialog
  // again.
  onLoaderStart = false;
  BackPressed = false;
  if (const ClipPtr dialog = onRoot("ext_level")) {
    unwire(dialog->child("exYes"), "ETween2");
    dialog->setPosition(0, kHiddenY);
  }
  if (onScreen("a5"))
    if (LevelController* level = liveLevel()) level->SAVE_FUN();
  p_.app.exit();
}

// Undoes ETween1: clears its flags, restores the adverts and plays on whichever clip it stopped,
// the loader or the level-end `ins`.
void MainClass::ETween3(const Event&) {
  GAME_DEACTIVE = false;
  isBackground = false;
  BackPressed = false;
  const bool game = onScreen("a5");
  if (onScreen("a4") || game) banner_new();
  // ExitAdFun may have disposed of the interstitial before opening the dialog; a new one is loaded
  // unless the level is ending or complete.
  if (game && !levelEndPlaying() && addisposed && !LevelCompletbg) {
    addisposed = false;
    preloadInterstitialAd();
  }
  if (onScreen("a1") && LoadOnce) {
    LoadOnce = false;
    if (const ClipPtr loader = onRoot("mainloadmc")) loader->play();
  }
  if (game && levelEndPlaying() && ADS_SUBCLIP) ADS_SUBCLIP->play();
  if (const ClipPtr dialog = onRoot("ext_level")) {
    unwire(dialog->child("exNo"), "ETween3");
    dialog->setPosition(0, kHiddenY);
  }
}

// --- advertising flow ------------------------------------------------------------------------

void MainClass::AdMobExample() {
  AdService& ads = p_.ads;
  if (!ads.offered()) {
    p_.log.line("Ads not supported on this platform");
    return;
  }
  if (!ads.supportsNetwork()) {
    p_.log.line("AdMob not supported");
    return;
  }
  // Subscribed before initialise is called, so that an answer arriving during the call is not
  // missed.
  ads.initialised.subscribe(life_, [this] { initialisedHandler(); });
  ads.initialise();
}

void MainClass::initialisedHandler() {
  // Banners wait for this flag; until it is set createAdView returns without making one.
  _setupComplete = true;
  preloadInterstitialAd();
  preloadRewardAd();
}

void MainClass::banner_new() {
  p_.log.line("baneer");
  createAdView();
}

void MainClass::createAdView() {
  p_.log.line("createAdView");
  if (!p_.ads.offered() || !_setupComplete) return;
  std::unique_ptr<BannerView> banner = p_.ads.createBanner();
  if (!banner) {
    p_.log.line("FAILED TO CREATE ADVIEW");
    return;
  }
  // The banner's adaptive size and its place at the bottom centre belong to the ad service.
  banner->setAdUnitId(_adUnitId);
  // The banner's handlers only log. A failed load changes no flag and holds up no screen.
  banner->loaded.subscribe(life_, [this] { p_.log.line("adView_loadedHandler"); });
  banner->error.subscribe(
      life_, [this](int code) { p_.log.line("adView_errorHandler: " + std::to_string(code)); });
  banner->load();
  banner->show();
  _adView = std::move(banner);
}

// May be called with no banner up, or twice in a row; the second call finds null and returns.
void MainClass::destroyAd() {
  if (!_adView) return;
  _adView->destroy();
  _adView.reset();
}

void MainClass::preloadInterstitialAd() {
  createInterstitial();
}

void MainClass::createInterstitial() {
  p_.log.line("createInterstitial");
  if (!p_.ads.offered() || !p_.ads.interstitialsOffered()) return;
  // The handlers are subscribed once for each advert object. While one exists, a further call only
  // asks it to load again, which keeps the handlers from piling up.
  if (!_interstitial) {
    _interstitial = p_.ads.createInterstitial();
    if (!_interstitial) return;
    Interstitial& ad = *_interstitial;
    ad.setAdUnitId(_interstitialUnitId);
    ad.loaded.subscribe(life_, [this] {
      p_.log.line("interstitial loaded and ready to display");
      // An advert held over from the last level end may be waiting for exactly this load.
      showDueInterstitial();
    });
    ad.error.subscribe(life_, [this](int code) {
      p_.log.line("interstitial_errorHandler: " + std::to_string(code));
    });
    ad.shown.subscribe(life_, [this] { p_.log.line("interstitial_showHandler"); });
    ad.showFailed.subscribe(life_, [this](int code) {
      p_.log.line("interstitial_showHandler: " + std::to_string(code));
    });
    ad.dismissed.subscribe(life_, [this] { p_.log.line("interstitial_dismissedHandler"); });
  }
  _interstitial->load();
}

void MainClass::showPendingInterstitial() {
  // With the app away the continuation is skipped as well, not just the show, so no screen changes
  // behind the player's back.
  if (isBackground || GAME_DEACTIVE) return;
  // Without the ad network only the show is skipped: the continuations must still follow, or the
  // loader would wait for its "a4" and Back during play would never open the exit dialog.
  if (p_.ads.supportsNetwork() && _interstitial && _interstitial->isLoaded()) _interstitial->show();
  // Set as soon as show has been called: the flow does not wait for the dismissed event, which is
  // only logged.
  OnAdComplete = true;
  PlayGoFun();
}

void MainClass::disposeInterstitial() {
  p_.log.line("dispose");
  // Both flags are raised even when there was no advert to destroy, so whoever tests them next
  // asks for a fresh one.
  addisposed = true;
  OnAdComplete = true;
  if (p_.ads.supportsNetwork() && _interstitial) {
    _interstitial->destroy();
    _interstitial.reset();
  }
}

void MainClass::InterstitialAdFun() {
  Main_EnabledFunc();
  if (OnAdComplete) {
    OnAdComplete = false;
    preloadInterstitialAd();
  }
  // After disposeInterstitial both flags are set and both branches run: the first creates and
  // loads the advert, the second only asks the same object to load again.
  if (addisposed) {
    addisposed = false;
    preloadInterstitialAd();
  }
}

// The three branches look at the screen and the flags independently, so nothing happens when none
// applies. Each waits 700 ms before moving on.
void MainClass::PlayGoFun() {
  const ClipPtr loader = onRoot("mainloadmc");
  // The loader is not halted at "a3", so it may already be some frames past the label; the whole
  // stretch up to "a4" counts.
  if (onScreen("a1") && onLoaderStart && loader && inStretch(*loader, "a3")) {
    p_.scheduler.setTimeout(kContinueMs, life_, "PlayGoFun loader", [this] {
      OnAdComplete = false;
      OnLoaderComplete = false;
      root_->stopAt("a2");
    });
  }
  if (onScreen("a5") && FinalAdShow) {
    p_.scheduler.setTimeout(kContinueMs, life_, "PlayGoFun level end", [this] {
      OnAdComplete = false;
      if (ADSCLIP) {
        ADSCLIP->stopAt("a1");
        // The clip stays hidden until resetLevelEndAdvert or playLevelEndAdvert makes it visible
        // again.
        ADSCLIP->setVisible(false);
      }
      FinalAdShow = false;
      // LEVEL_NUM and the slot are read when the timer fires, so a controller dropped during the
      // wait is skipped.
      if (auto* obj = objOf(LEVEL_NUM); obj && *obj) {
        (*obj)->REMOVE_LIST();
        if (*obj) (*obj)->FINAL_PAGE_FUN();
      }
    });
  }
  if (onScreen("a5") && ExitAdShow) {
    // Cleared before the wait, so that another call within the 700 ms does not schedule a second
    // dialog.
    ExitAdShow = false;
    OnAdComplete = false;
    p_.scheduler.setTimeout(kContinueMs, life_, "PlayGoFun exit", [this] { ETween1(); });
  }
}

void MainClass::preloadRewardAd() {
  rewardedVideo_load();
}

void MainClass::rewardedVideo_load() {
  p_.log.line("rewardedVideo_load");
  if (!p_.ads.offered() || !p_.ads.rewardedOffered()) {
    p_.log.line("Rewarded Video Ads NOT SUPPORTED");
    return;
  }
  // As with the interstitial, one object is made and subscribed once, and later calls only load it
  // again.
  if (!_rewardedVideoAd) {
    _rewardedVideoAd = p_.ads.createRewarded();
    if (!_rewardedVideoAd) return;
    RewardedVideo& ad = *_rewardedVideoAd;
    auto typeOnly = [this](std::string_view type) { p_.log.line(type); };
    ad.loaded.subscribe(life_, typeOnly);
    ad.error.subscribe(life_, [this](std::string_view type, int code, std::string_view message) {
      p_.log.line(std::string(type) + "::" + std::to_string(code) + "::" + std::string(message));
    });
    ad.shown.subscribe(life_, typeOnly);
    ad.dismissed.subscribe(life_, typeOnly);
    // The reward is only logged; the level is opened by the timer in unlockAfterVideo.
    ad.reward.subscribe(life_, [this](std::string_view type, int amount, std::string_view kind) {
      p_.log.line(std::string(type) + "::" + std::to_string(amount) + "[" + std::string(kind) +
                  "]");
    });
    ad.setAdUnitId(_rewardedVideoUnitId);
  }
  _rewardedVideoAd->load();
}

void MainClass::showPendingReward() {
  if (!_rewardedVideoAd) return;
  // A video that is not ready is skipped with a log line, and the caller carries on either way.
  if (_rewardedVideoAd->isLoaded())
    _rewardedVideoAd->show();
  else
    p_.log.line("Not loaded");
}

// --- harness view ----------------------------------------------------------------------------

std::optional<std::string> MainClass::field(std::string_view name) const {
  struct Flag {
    std::string_view name;
    bool MainClass::*member;
  };
  // Pointers to members let one loop read any flag by name. A new flag is visible to the harness
  // once it has a row here.
  static constexpr Flag kFlags[] = {
      {"GAME_ONCE", &MainClass::GAME_ONCE},
      {"GAME_STARTED", &MainClass::GAME_STARTED},
      {"HOME_PRESSED", &MainClass::HOME_PRESSED},
      {"HINT_PRESSED", &MainClass::HINT_PRESSED},
      {"MUTE_PRESSED", &MainClass::MUTE_PRESSED},
      {"gameInterPause", &MainClass::gameInterPause},
      {"GAME_DEACTIVE", &MainClass::GAME_DEACTIVE},
      {"isBackground", &MainClass::isBackground},
      {"BackPressed", &MainClass::BackPressed},
      {"onLoaderStart", &MainClass::onLoaderStart},
      {"OnLoaderComplete", &MainClass::OnLoaderComplete},
      {"LoadOnce", &MainClass::LoadOnce},
      {"ExitAdShow", &MainClass::ExitAdShow},
      {"OnAdComplete", &MainClass::OnAdComplete},
      {"addisposed", &MainClass::addisposed},
      {"FinalAdShow", &MainClass::FinalAdShow},
      {"LevelCompletbg", &MainClass::LevelCompletbg},
      {"_setupComplete", &MainClass::_setupComplete},
  };
  for (const Flag& f : kFlags)
    if (f.name == name) return text(this->*(f.member));

  struct Ref {
    std::string_view name;
    ClipPtr MainClass::*member;
  };
  static constexpr Ref kClips[] = {
      {"GAME_MC_SUB", &MainClass::GAME_MC_SUB},
      {"LOADPANCLIP", &MainClass::LOADPANCLIP},
      {"ADSCLIP", &MainClass::ADSCLIP},
      {"ADS_SUBCLIP", &MainClass::ADS_SUBCLIP},
  };
  for (const Ref& r : kClips)
    if (r.name == name) {
      const ClipPtr& c = this->*(r.member);
      // An unset clip gives the text "null", while an unknown name gives nullopt at the end, so
      // the harness can tell the two apart.
      return c ? c->path() : std::string("null");
    }

  // The fields of each level: `Obj<n>`, `LevelAdShow<n>` (from 2), `GAME_LEVEL<n>_END`,
  // `GAME_MC_SUB_LEVEL<n>`.
  for (int n = 1; n <= levelCount(); ++n) {
    const std::string k = std::to_string(n);
    const LevelSlot& l = slot(n);
    // Tells only whether a controller exists: "Obj2" gives "Level2" while one is live and "null"
    // once it is dropped.
    if (name == "Obj" + k) return l.Obj ? "Level" + k : std::string("null");
    if (n >= 2 && name == "LevelAdShow" + k) return text(l.LevelAdShow);
    if (name == "GAME_LEVEL" + k + "_END") return text(l.GAME_LEVEL_END);
    if (name == "GAME_MC_SUB_LEVEL" + k)
      return l.GAME_MC_SUB_LEVEL ? l.GAME_MC_SUB_LEVEL->path() : std::string("null");
  }
  if (name == "LEVEL_NUM") return std::to_string(LEVEL_NUM);
  if (name == "_adView") return _adView ? "BannerView" : "null";
  if (name == "_interstitial") return _interstitial ? "Interstitial" : "null";
  if (name == "_rewardedVideoAd") return _rewardedVideoAd ? "RewardedVideo" : "null";
  if (name == "_adUnitId") return _adUnitId;
  if (name == "_interstitialUnitId") return _interstitialUnitId;
  if (name == "_rewardedVideoUnitId") return _rewardedVideoUnitId;
  if (name.starts_with("WalkIdArr[") && name.ends_with("]")) {
    // The prefix has 10 characters and the bracket one more: "WalkIdArr[2]" is 12 long, so one
    // character from position 10 gives "2".
    const std::string_view index = name.substr(10, name.size() - 11);
    // The index is compared as text, so "02", an empty index or a word matches no entry and needs
    // no number parsing.
    for (std::size_t i = 0; i < WalkIdArr.size(); ++i)
      if (index == std::to_string(i)) return WalkIdArr[i];
    return std::nullopt;
  }
  return std::nullopt;
}

// --- art needs -------------------------------------------------------------------------------

void declareShellArt(ArtNeeds& needs) {
  const std::vector<std::string> a1to4 = {"a1", "a2", "a3", "a4"};
  std::vector<ArtNeed> list = {
      {"/", {"a1", "a2", "a3", "a4", "a5"}, 5, {}},
      {"a1:mainloadmc", a1to4, 0, {}},
      {"a2:play_btn", {}, 0, {}},
      {"a2:rateBtn", {}, 0, {}},
      {"a3:next_btns", {}, 0, {}},
      {"a3:rateBtn", {}, 0, {}},
      {"a3:PrivacyClip", {}, 0, {}},
      {"a4:L1", {}, 2, {}},
      {"a4:L2", {}, 2, {}},
      {"a4:L3", {}, 2, {}},
      {"a4:level_ad/levelYes", {}, 0, {}},
      {"a4:level_ad/levelNo", {}, 0, {}},
      {"a5:StartGameMc", {"a1", "a2", "a3"}, 3, {}},
      {"a5:StartGameMc/a1:MainGameMc1", {}, 0, {}},
      {"a5:StartGameMc/a2:MainGameMc2", {}, 0, {}},
      {"a5:StartGameMc/a3:MainGameMc3", {}, 0, {}},
      {"a5:Loadpan_mc", {"a1"}, 0, {}},
      {"a5:nMc", {"a1", "a2"}, 0, {}},
      {"a5:nMc/a2:ins", a1to4, 0, {}},
  };
  // The exit dialog can open on any of the five screens, so its two buttons are required on each.
  for (const char* screen : {"a1", "a2", "a3", "a4", "a5"}) {
    const std::string on = std::string(screen) + ":ext_level";
    list.push_back({on + "/exYes", {}, 0, {}});
    list.push_back({on + "/exNo", {}, 0, {}});
  }
  needs.addAll(std::move(list), "app shell");
}

}  // namespace gv
