// HUD, sound and connectivity; the exit door and the level end; what the engine needs of the art.
#include <algorithm>
#include <string>

#include "engine/level_engine.hpp"
#include "platform/art_names.hpp"

namespace gv {

// The counterpart of EnabledFunc. doorAction closes the gate before the door starts to open and
// reopens it at a4, just before the final page, so a new way out of that sequence has to reopen it
// too.
void LevelEngine::DisabledFunc() {
  shell_.setGate(false);
}
void LevelEngine::EnabledFunc() {
  shell_.setGate(true);
}

// Effects pass the ef_mut test here; music goes through soundFun and follows bg_mut instead, so
// the two switches stay independent.
void LevelEngine::playSound1(std::string_view name) {
  if (!ef_mut) platform().sound.play(name);
}

// For effects that belong only to the sound_design setting; they still fall silent with ef_mut, as
// they go through playSound1.
void LevelEngine::cue(std::string_view name) {
  if (shell_.settings().sound_design) playSound1(name);
}

// The play page's sound switch off: the level starts with music and effects muted, once; what
// the player sets in the level's own panel after that stands.
void LevelEngine::startMutedIfAsked() {
  // The latch is set only when the muting really happens, so a call made while the shell's sound
  // is on leaves a later call free to mute. Nothing playing is stopped here: run this before
  // soundFun, which then returns on bg_mut.
  if (mutedFromShell_ || !shell_.settings().sound_design || !shell_.soundOff()) return;
  mutedFromShell_ = true;
  bg_mut = ef_mut = true;
  ClipPtr m = child("MuteMc");
  if (ClipPtr b = childOf(m, "bg_snd")) b->stopAt(2);
  if (ClipPtr e = childOf(m, "e_snd")) e->stopAt(2);
}

// The mute button shows the switches (setting hud_look): frame 1 all on, 2 one of them off, 3
// both off.
void LevelEngine::showMuteState() {
  if (!shell_.settings().hud_look) return;
  // A button with fewer than three frames is left as it is. With music off and effects on, the
  // inner choice gives frame 2.
  if (ClipPtr b = child("MUTE_BTN"); b && b->totalFrames() >= 3)
    b->stopAt(bg_mut && ef_mut ? 3 : (bg_mut || ef_mut ? 2 : 1));
}

// The HUD bar as a game's (setting hud_look): its second frame, and the countdown's band at the
// share of the cycle that is left.
void LevelEngine::showHudLook() {
  if (!shell_.settings().hud_look) return;
  ClipPtr bar = child("hudBar");
  if (!bar || bar->totalFrames() < 2) return;
  // Stopped only when it is not there yet, so repeated calls do not set the frame again.
  if (bar->currentFrame() != 2) bar->stopAt(2);
  if (ClipPtr band = bar->child("timeBar")) {
    const int n = band->totalFrames();
    // The clamp keeps the band's frame within 1 to n even if TIMECNT runs below zero or above its
    // start.
    const int spent = std::clamp(kCountdownStart - st_.TIMECNT, 0, kCountdownStart);
    // Multiplied before the integer division, or the share would round to 0 until the very end.
    // With n = 11 and a quarter of the time spent, 10 / 4 rounds down to 2, so frame 3; the last
    // frame comes only when no time is left.
    band->stopAt(1 + spent * (n - 1) / kCountdownStart);
  }
}

// Starts the music afresh, stopping everything first so that two loops never overlap. While bg_mut
// is set it does nothing at all, so a caller that unmutes must clear the flag before calling.
void LevelEngine::soundFun() {
  if (bg_mut) return;
  platform().sound.stopAll();
  // Each level its own piece with the release's sound; else the one every level loops.
  if (shell_.settings().sound_design)
    platform().sound.playMusic("music_level" + std::to_string(levelNumber()));
  else
    platform().sound.playMusic("bgSound");
}

// Home and its Yes/No panel, on the rooms' HUD and on the final page alike.
void LevelEngine::wireHome() {
  wire(child("HOME_BTN"), EventType::Click, "HOME_CLICK_FUN",
       [this](const Event& e) { HOME_CLICK_FUN(e); });
  ClipPtr home = child("HomeMc");
  wire(childOf(home, "hmeYesBtn"), EventType::Click, "HOME_YES_FUN",
       [this](const Event& e) { HOME_YES_FUN(e); });
  wire(childOf(home, "hmeNoBtn"), EventType::Click, "HOME_NO_FUN",
       [this](const Event& e) { HOME_NO_FUN(e); });
}

void LevelEngine::HINT_HOME_FUN() {
  wire(child("MUTE_BTN"), EventType::Click, "MUTE_CLICK_FUN",
       [this](const Event& e) { MUTE_CLICK_FUN(e); });
  ClipPtr mute = child("MuteMc");
  wire(childOf(mute, "bg_snd"), EventType::Click, "bg_snd_FUN",
       [this](const Event& e) { bg_snd_FUN(e); });
  wire(childOf(mute, "e_snd"), EventType::Click, "e_snd_FUN",
       [this](const Event& e) { e_snd_FUN(e); });
  wire(childOf(mute, "cls"), EventType::Click, "cls_FUN", [this](const Event& e) { cls_FUN(e); });
  wire(childOf(mute, "rateBtn"), EventType::Click, "rateBtnFun",
       [this](const Event&) { shell_.rate(); });
  wireHome();
  wire(child("HINT_BTN"), EventType::Click, "HINT_CLICK_FUN",
       [this](const Event& e) { HINT_CLICK_FUN(e); });
  // The subscription comes before the check, so the current state is judged once here and later
  // changes arrive through the handler.
  INTERNETCHECKFUN();
  isConnectionOn();
}

void LevelEngine::MUTE_CLICK_FUN(const Event&) {
  playSound1("Button");
  // Mute and Offline are separate pause reasons: closing this panel lifts only its own, and a
  // pause for a lost network stays.
  shell_.setPaused(LevelHost::Pause::Mute, true);
  if (ClipPtr m = child("MuteMc")) m->setVisible(true);
}

void LevelEngine::cls_FUN(const Event&) {
  playSound1("Button");
  shell_.setPaused(LevelHost::Pause::Mute, false);
  if (ClipPtr m = child("MuteMc")) m->setVisible(false);
}

void LevelEngine::bg_snd_FUN(const Event&) {
  ClipPtr b = childOf(child("MuteMc"), "bg_snd");
  if (!bg_mut) {
    bg_mut = true;
    // This cuts effects that are sounding too, though ef_mut is unchanged and later ones still
    // play.
    platform().sound.stopAll();
    if (b) b->stopAt(2);
  } else {
    bg_mut = false;
    if (b) b->stopAt(1);
    soundFun();
  }
  showMuteState();
}

void LevelEngine::e_snd_FUN(const Event&) {
  // Only later effects are affected; one already sounding is not stopped here.
  ef_mut = !ef_mut;
  if (ClipPtr b = childOf(child("MuteMc"), "e_snd")) b->stopAt(ef_mut ? 2 : 1);
  showMuteState();
}

void LevelEngine::HINT_CLICK_FUN(const Event&) {
  shell_.playSound("Button");
  // With the next step on, the hint is shown in the game instead of the walkthrough link.
  if (nextStep_) {
    showNextStep();
    return;
  }
  shell_.askHint();
  if (ClipPtr w = child("watch_vid")) w->setVisible(false);
}

void LevelEngine::INTERNETCHECKFUN() {
  if (ClipPtr p = child("popUp")) p->setVisible(false);
  wire(childOf(child("popUp"), "okBtn"), EventType::Click, "okBtnFun",
       [this](const Event& e) { okBtnFun(e); });
  // Later calls skip this, or each network change would run the handler several times.
  if (!networkSubscribed_) {
    // Ends with this controller: the notice skips a dead owner.
    platform().network.changed.subscribe(Owner(life_), [this] { onNetwork_ChangeHandler(); });
    networkSubscribed_ = true;
  }
}

void LevelEngine::onNetwork_ChangeHandler() {
  isConnectionOn();
}

void LevelEngine::isConnectionOn() {
  const auto list = platform().network.interfaces();
  // A missing or empty list says nothing about the connection, so hasWifi keeps its last value.
  // Otherwise one active interface is enough.
  if (list && !list->empty()) {
    hasWifi = false;
    for (const auto& i : *list)
      if (i.active) hasWifi = true;
  }
  if (hasWifi) {
    if (ClipPtr p = child("popUp")) p->setVisible(false);
    // Only a return from an offline pause restarts the music; a change while already online must
    // not start the piece again.
    if (shell_.paused(LevelHost::Pause::Offline)) {
      shell_.setPaused(LevelHost::Pause::Offline, false);
      shell_.renewBanner();
      if (shell_.started()) soundFun();
    }
    return;
  }
  // On the level Clip's first frame a lost network is noted in hasWifi but neither pauses nor
  // shows the notice.
  if (GAME_LEVEL->currentFrame() <= 1) return;
  // The pause is immediate, the notice a second later, so a dropout of half a second pauses the
  // level without showing the pop-up.
  shell_.setPaused(LevelHost::Pause::Offline, true);
  // Not cancelled when the network returns: the step re-tests the flag.
  platform().scheduler.setTimeout(1000, life_, "offlinePopUp", [this] {
    if (!shell_.paused(LevelHost::Pause::Offline)) return;
    platform().sound.stopAll();
    if (ClipPtr p = child("popUp")) p->setVisible(true);
  });
}

void LevelEngine::okBtnFun(const Event&) {
  playSound1("Button");
  platform().app.exit();
}

// --- exit door ------------------------------------------------------------------------------

void LevelEngine::doorClosedState(const ClipPtr& pic) {
  const DoorSpec& d = cfg_->door;
  if (!pic) return;
  if (hit(d.presentFlag) != 1) {
    pic->stopAt("a1");
    return;
  }
  // The door is looked up only after this stop, as a child of the frame now shown.
  pic->stopAt("a2");
  ClipPtr door = pic->child("door");
  if (!door) return;
  // Held weakly, so that a handler bound to the door does not itself keep the door alive;
  // doorAction gives up if it is gone.
  std::weak_ptr<Clip> wd = door;
  const std::string base = spotField(1, d.spot) + "_DOOR_FUN_";
  for (int l = 1; l <= 4; ++l)
    bind(door, "a" + std::to_string(l), base + std::to_string(l),
         [this, l, wd] { doorAction(l, wd); });
  // Queued after the loop, so the handlers are bound before the entry is handled.
  platform().stage.enqueueEntry(*door);
}

void LevelEngine::doorAction(int label, const std::weak_ptr<Clip>& wd) {
  ClipPtr door = wd.lock();
  if (!door) return;
  const DoorSpec& d = cfg_->door;
  switch (label) {
    case 1:
      // Tested before openFlag, which may still be set: a door already opened goes straight to a4
      // instead of playing its opening and the advert step again.
      if (hit(d.openedFlag) == 1) {
        door->stopAt("a4");
      } else if (hit(d.openFlag) == 1) {
        DisabledFunc();
        cue("door");
        door->playFrom("a2");
      } else {
        door->stop();
      }
      return;
    case 2:
      DisabledFunc();
      // Recorded as soon as the opening is under way, so a door built again from here on resumes
      // at a4. The side arrows go too, to keep the player in this room.
      setHit(d.openedFlag);
      if (ClipPtr l = child("LeftBtn")) l->setVisible(false);
      if (ClipPtr r = child("RightBtn")) r->setVisible(false);
      shell_.setLevelComplete(true);
      return;
    case 3: {
      if (d.logAdHere) platform().log.line("ad here");
      // The door waits at a3; no branch here moves it on to a4.
      door->stop();
      shell_.playLevelEndAdvert();
      return;
    }
    case 4:
      door->stop();
      EnabledFunc();
      REMOVE_LIST();
      // Last, because it leaves the room's frame: the gate and the list are dealt with while the
      // room still stands.
      GAME_LEVEL->stopAt("FinalPage");
      return;
    default:
      return;
  }
}

void LevelEngine::doorLockDone() {
  const DoorSpec& d = cfg_->door;
  // A closeNeedsFlag of 0 means no condition. The next test keeps a lock that is already done from
  // running the step again.
  if (d.closeNeedsFlag && hit(d.closeNeedsFlag) != 1) return;
  if (hit(d.closeFlag) != 0) return;
  platform().scheduler.setTimeout(300, life_, "doorLockDone", [this] {
    const DoorSpec& dd = cfg_->door;
    // Set before DOWN_SET_FUN, so that whatever it runs already finds the lock done.
    setHit(dd.closeFlag);
    if (dd.closeOpensGate) EnabledFunc();
    DOWN_SET_FUN();
  });
}

// --- art needs ----------------------------------------------------------------------------

void declareEngineArt(ArtNeeds& needs, const LevelConfig& cfg, const std::string& levelPath,
                      const std::string& by) {
  std::vector<std::string> labels{"StartPage", "FinalPage"};
  for (int r = 1; r <= cfg.rooms; ++r) labels.push_back("a" + std::to_string(r));
  // One frame per room and two for the pages: 4 rooms need 6 labels and at least 6 frames.
  needs.add({levelPath, labels, cfg.rooms + 2, by});
  auto on = [&](const std::string& frame, const std::string& rest, std::vector<std::string> l = {},
                int minFrames = 0) {
    // For example, frame "a2" and rest "HINT_BTN" ask for levelPath + "/a2:HINT_BTN".
    needs.add({levelPath + "/" + frame + ":" + rest, std::move(l), minFrames, by});
  };
  for (const char* c : {"play_btn", "rateBtn"}) on("StartPage", c);
  on("StartPage", "loadbtn", {}, 2);
  for (const char* c : {"total_txt", "again_btn", "NextLevel", "rateBtn", "HOME_BTN",
                        "HomeMc/hmeYesBtn", "HomeMc/hmeNoBtn"})
    on("FinalPage", c);
  // The HUD is asked for in each room's frame separately. hudBar and the mute button's third frame
  // are not demanded, as the code that uses them checks for them first.
  for (int r = 1; r <= cfg.rooms; ++r) {
    const std::string f = "a" + std::to_string(r);
    for (const char* c :
         {"TimeTxt",         "Scoretxt",   "sizetxt",        "LeftBtn",         "RightBtn",
          "UpBtn",           "DownBtn",    "PAN_MC/Up_Arr",  "PAN_MC/Down_Arr", "CloseBtn",
          "MUTE_BTN",        "MuteMc/cls", "MuteMc/rateBtn", "HOME_BTN",        "HomeMc/hmeYesBtn",
          "HomeMc/hmeNoBtn", "HINT_BTN",   "watch_vid",      "popUp/okBtn",     "answer/txt",
          "hintMark",        "hintMark2"})
      on(f, c);
    // Two frames, for the stopAt(1) and stopAt(2) of the on and off states.
    on(f, "MuteMc/bg_snd", {}, 2);
    on(f, "MuteMc/e_snd", {}, 2);
    // With 3 entries in inWin the labels are empty, a1, a2 and a3.
    std::vector<std::string> win{"empty"};
    for (std::size_t i = 1; i <= cfg.inWin.size(); ++i) win.push_back("a" + std::to_string(i));
    on(f, "InWind", win);
    on(f, "called", {}, cfg.items);
    // The md cells count from 1 and the nn ones from 0: 5 items need md1 to md5 and nn0 to nn4.
    for (int n = 1; n <= cfg.items; ++n) {
      on(f, "PAN_MC/CONT_MC/md" + std::to_string(n), {}, LevelEngine::kCellSelected);
      on(f, "PAN_MC/CONT_MC/nn" + std::to_string(n - 1));
    }
    for (int s = 1; s <= cfg.spotsIn(r); ++s)
      on(f, roomClipName(r) + "/" + spotClipName(s), {"a1", "a2"}, 2);
  }
  declareAnswerArt(needs, cfg, levelPath, by);
}

}  // namespace gv
