// The level controller's frame: construction, the field table, lifecycle (start page to final
// page), rooms and navigation, zoom spots and the zoom-script template. Inventory and item use
// are inventory.cpp, the HUD and the exit door hud.cpp, the record record.cpp.
#include "engine/level_engine.hpp"
#include "engine/record_check.hpp"
#include "platform/art_names.hpp"

#include <algorithm>
#include <string>

namespace gv {

namespace {
// Points a second of play, while the counters run.
constexpr int kScoreStep = 7;
// Gives the frame label of a room on the level Clip: room(3) is "a3". Level_process binds the room
// actions to these labels and LOADBTN_FUN jumps to them, so both must build them here.
std::string room(int r) {
  return "a" + std::to_string(r);
}
std::string nameOr(const ClipPtr& c) {
  return c ? c->name() : std::string("none");
}
}  // namespace

// The constructor reads config->storeName and hands levelClip on without testing either, so a
// missing one has to be turned away here. Callers get null instead of a half-built engine.
std::unique_ptr<LevelEngine> LevelEngine::create(std::shared_ptr<const LevelConfig> config,
                                                 const ClipPtr& levelClip, LevelHost& host) {
  if (!config || !levelClip) return nullptr;
  return std::make_unique<LevelEngine>(std::move(config), levelClip, host);
}

// LEVEL_SO reads config->storeName while cfg_ takes config by move, so LEVEL_SO has to be
// initialised first. Members are initialised in the order the class declares them, not in the
// order of this list; keep the declarations in step.
LevelEngine::LevelEngine(std::shared_ptr<const LevelConfig> config, const ClipPtr& levelClip,
                         LevelHost& shell)
    : GAME_LEVEL(levelClip),
      LEVEL_SO(shell.platform().store, config->storeName),
      cfg_(std::move(config)),
      shell_(shell) {
  startState();
  buildFields();
  rebuildArrows();
  // The actions must be bound before the entry of the current frame is queued below, otherwise the
  // start page would have nothing to run.
  Level_process();
  // The level Clip stands on its start page; that action runs once this step is over.
  if (GAME_LEVEL->onStage()) platform().stage.enqueueEntry(*GAME_LEVEL);
}

LevelEngine::~LevelEngine() = default;

// --- small helpers ---------------------------------------------------------------------------

ClipPtr LevelEngine::child(std::string_view name) const {
  return GAME_LEVEL ? GAME_LEVEL->child(name) : nullptr;
}

ClipPtr LevelEngine::childOf(const ClipPtr& c, std::string_view name) const {
  return c ? c->child(name) : nullptr;
}

// The label is turned into a frame number once, at binding time. A missing Clip or a label the art
// does not have is passed over silently, so scripts may describe more states than a given Clip
// carries.
void LevelEngine::bind(const ClipPtr& clip, std::string_view label, std::string name, Action fn) {
  if (!clip) return;
  const LabelMap map = clip->labelMap();
  auto it = map.find(label);
  if (it == map.end()) return;
  clip->setFrameAction(it->second, life_, std::move(name), std::move(fn));
}

// The name is the key under which unwire later takes the handler off, so both calls must spell it
// the same way.
void LevelEngine::wire(const ClipPtr& clip, EventType type, std::string name, Handler fn) {
  if (!clip) return;
  clip->setHandCursor(true);
  clip->on(type, life_, std::move(name), std::move(fn));
}

// The hand cursor goes off whether or not a handler of that name was there, and even if the Clip
// still has handlers under other names.
void LevelEngine::unwire(const ClipPtr& clip, EventType type, std::string_view name) {
  if (!clip) return;
  clip->setHandCursor(false);
  clip->off(type, life_, name);
}

void LevelEngine::setText(const ClipPtr& clip, const std::string& text) {
  if (clip) clip->text = text;
}

// The order is fixed: 0 left, 1 right, 2 up, 3 down. NAVIGATION_FUN uses the position as the
// column of its tables, and the zoom code relies on index 3 being Down. Slots may be null when the
// current frame lacks the button.
void LevelEngine::rebuildArrows() {
  arrows = {child("LeftBtn"), child("RightBtn"), child("UpBtn"), child("DownBtn")};
}

// Takes the id by reference and zeroes it, so 0 means "no timer" and a second call does nothing.
void LevelEngine::stopTimer(Scheduler::TimerId& id) {
  if (id) platform().scheduler.clearTimer(id);
  id = 0;
}

void LevelEngine::stopAllSounds() {
  platform().sound.stopAll();
}

// Flags count from 1, so flag 1 sits at index 0. A flag outside the array reads as 0, which means
// a condition that names it does not hold.
int LevelEngine::hit(int flag) const {
  if (flag < 1 || flag > static_cast<int>(st_.HIT_ARR.size())) return 0;
  return st_.HIT_ARR[static_cast<std::size_t>(flag - 1)];
}

// Any non-zero value is stored as 1, since holds() compares with exactly 1. A flag outside the
// array is dropped without notice.
void LevelEngine::setHit(int flag, int value) {
  if (flag < 1 || flag > static_cast<int>(st_.HIT_ARR.size())) return;
  st_.HIT_ARR[static_cast<std::size_t>(flag - 1)] = value ? 1 : 0;
}

// Item and instance both count from 1, and rows may differ in length, so each row is checked
// against its own size. Anything outside reads as not taken.
int LevelEngine::takenFlag(int item, int instance) const {
  if (item < 1 || item > static_cast<int>(st_.OBJECTTAKE_ARR.size())) return 0;
  const auto& row = st_.OBJECTTAKE_ARR[static_cast<std::size_t>(item - 1)];
  if (instance < 1 || instance > static_cast<int>(row.size())) return 0;
  return row[static_cast<std::size_t>(instance - 1)];
}

void LevelEngine::setTaken(int item, int instance) {
  if (item < 1 || item > static_cast<int>(st_.OBJECTTAKE_ARR.size())) return;
  auto& row = st_.OBJECTTAKE_ARR[static_cast<std::size_t>(item - 1)];
  if (instance < 1 || instance > static_cast<int>(row.size())) return;
  row[static_cast<std::size_t>(instance - 1)] = 1;
}

bool LevelEngine::holds(const StateRef& r) const {
  return r.kind == StateRef::Kind::Hit ? hit(r.n) == 1 : takenFlag(r.n, r.instance) == 1;
}

// Hands out a reference so that callers can read or write the entry in place. For a room or spot
// outside the table they get spareEntry_, set back to 1 on each call: such a spot reads as
// complete, ZOOM_CALL_FUN leaves it without a click, and a value written to it is gone by the next
// call.
int& LevelEngine::completeEntry(int roomNo, int spot) {
  spareEntry_ = 1;
  if (roomNo < 1 || roomNo > static_cast<int>(st_.COMPLETE_ARR.size())) return spareEntry_;
  auto& row = st_.COMPLETE_ARR[static_cast<std::size_t>(roomNo - 1)];
  if (spot < 1 || spot > static_cast<int>(row.size())) return spareEntry_;
  return row[static_cast<std::size_t>(spot - 1)];
}

ClipPtr LevelEngine::roomClip(int r) const {
  return child(roomClipName(r));
}

// Null has two meanings: no script has stored that name, or one did and the art had no such Clip.
ClipPtr LevelEngine::zoomClip(const std::string& name) const {
  auto it = zoomClips_.find(name);
  return it == zoomClips_.end() ? nullptr : it->second;
}

// A pickup with first == 0 has a single unnumbered Clip, so its name is built with instance 0
// whatever instance is passed. Its taken flag is still kept under instance 1, as hideTakenPickups
// shows.
std::string pickupName(const Pickup& p, int instance) {
  return pickupClip(p.item, p.first == 0 ? 0 : instance);
}

// --- LevelController views ----------------------------------------------------------------

std::optional<int> LevelEngine::hitFlag(int n) const {
  // Unlike hit(), this tells a flag that does not exist (no value) from one that is not set (0).
  if (n < 1 || n > static_cast<int>(st_.HIT_ARR.size())) return std::nullopt;
  return hit(n);
}

std::optional<int> LevelEngine::taken(int item, int instance) const {
  if (item < 1 || item > static_cast<int>(st_.OBJECTTAKE_ARR.size())) return std::nullopt;
  const auto& row = st_.OBJECTTAKE_ARR[static_cast<std::size_t>(item - 1)];
  if (instance < 1 || instance > static_cast<int>(row.size())) return std::nullopt;
  return takenFlag(item, instance);
}

// Cells are scanned upward from 1, so the lowest selected number is the answer; no value means
// nothing is selected.
std::optional<int> LevelEngine::selected() const {
  for (int n = 1; n <= st_.GAME_Total; ++n) {
    ClipPtr c = cell(n);
    if (isSelected(c)) return n;
  }
  return std::nullopt;
}

std::optional<int> LevelEngine::complete(int roomNo, int spot) const {
  if (roomNo < 1 || roomNo > static_cast<int>(st_.COMPLETE_ARR.size())) return std::nullopt;
  const auto& row = st_.COMPLETE_ARR[static_cast<std::size_t>(roomNo - 1)];
  if (spot < 1 || spot > static_cast<int>(row.size())) return std::nullopt;
  return row[static_cast<std::size_t>(spot - 1)];
}

// Fills the name-to-reader table once. Each entry is a closure that reads the member when asked,
// so values stay current without rebuilding the table.
void LevelEngine::buildFields() {
  const std::string n = std::to_string(cfg_->number);
  for (const auto& k : cfg_->saveKeys) {
    fields_[k] = [this, k] {
      // A string value is given bare; dump() would wrap it in quotes. Everything else is given as
      // JSON text.
      const Json v = keyJson(k);
      return v.isString() ? v.asString() : v.dump();
    };
  }
  // Takes a pointer to member rather than the Clip itself, because these members are reassigned
  // during play and the closure must see the present one.
  auto clipField = [this](const char* name, ClipPtr LevelEngine::*m) {
    fields_[name] = [this, m] { return nameOr(this->*m); };
  };
  clipField("GME_CLIP", &LevelEngine::GME_CLIP);
  clipField("DOWN_CLIP", &LevelEngine::DOWN_CLIP);
  clipField("BTN_CLIP", &LevelEngine::BTN_CLIP);
  clipField("HIT_PARENT_CLIP", &LevelEngine::HIT_PARENT_CLIP);
  clipField("TEMP_HIT_PARENT_CLIP", &LevelEngine::TEMP_HIT_PARENT_CLIP);
  clipField("DUMMY_CLIP", &LevelEngine::DUMMY_CLIP);
  clipField("Z_IN_WIN_CLIP", &LevelEngine::Z_IN_WIN_CLIP);
  // Two names carry the level number: in level 3 they are GAME_LEVEL_3 and LEVEL_SO_3.
  fields_["GAME_LEVEL_" + n] = [this] { return nameOr(GAME_LEVEL); };
  fields_["LEVEL_SO_" + n] = [this] { return LEVEL_SO.name(); };
  auto boolText = [](bool b) { return std::string(b ? "true" : "false"); };
  fields_["DOWN_PRESS"] = [this, boolText] { return boolText(DOWN_PRESS); };
  fields_["bg_mut"] = [this, boolText] { return boolText(bg_mut); };
  fields_["ef_mut"] = [this, boolText] { return boolText(ef_mut); };
  fields_["hasWifi"] = [this, boolText] { return boolText(hasWifi); };
  fields_["HIT_ID"] = [this] { return std::to_string(HIT_ID); };
  fields_["answer"] = [this] { return answerShown(); };
  fields_["hint"] = [this] { return hintShown(); };
  fields_["hint_then"] = [this] { return hintShown(true); };
  fields_["GME_IN_WIN_NUM"] = [this] { return std::to_string(GME_IN_WIN_NUM); };
  fields_["gid"] = [this] { return std::to_string(gid); };
  fields_["tInt"] = [this] { return std::to_string(tInt); };
  // Fields the record keeps only in some levels still answer in every level.
  for (const char* k : {"HITCOUNT", "Folwercount", "HIT_CLIP", "SAMEOBJHITVALArr", "MHitArr",
                        "OBJ_HIT_ARR", "pot_CLICK_ARR", "MULOBJHITVALArr", "BTN_Array",
                        "Btn_Nav_Array", "GME_IN_WIN_ARR", "GME_IN_WIN_OBJ_ARR"}) {
    // A key already entered from saveKeys, or by name above, keeps that reader.
    if (fields_.count(k)) continue;
    const std::string key = k;
    fields_[key] = [this, key] {
      const Json v = keyJson(key);
      return v.isString() ? v.asString() : v.dump();
    };
  }
}

// The fixed table is asked first, then the Clips stored by the zoom scripts. A spot that was bound
// but has no Clip answers "none", while an unknown name gives no value at all.
std::optional<std::string> LevelEngine::field(std::string_view name) const {
  auto it = fields_.find(name);
  if (it != fields_.end()) return it->second();
  // Spots stored by their bindings: Z_<k>_CLIP<r>.
  auto z = zoomClips_.find(name);
  if (z != zoomClips_.end()) return nameOr(z->second);
  return std::nullopt;
}

// --- lifecycle --------------------------------------------------------------------------

bool LevelEngine::pauseFlagsPermit() const {
  return shell_.countersRun();
}

// Ties each labelled frame to its action, so navigation elsewhere is just a stopAt on a label and
// the action follows from the frame. DOWN_SET_FUN may call it again during play.
void LevelEngine::Level_process() {
  bind(GAME_LEVEL, "StartPage", "START_PAGE_FUN", [this] { START_PAGE_FUN(); });
  for (int r = 1; r <= cfg_->rooms; ++r)
    bind(GAME_LEVEL, room(r), "FRAME_" + std::to_string(r) + "_FUN", [this, r] { FRAME_FUN(r); });
  bind(GAME_LEVEL, "FinalPage", "FINAL_PAGE_FUN", [this] { FINAL_PAGE_FUN(); });
}

void LevelEngine::START_PAGE_FUN() {
  GAME_LEVEL->stopAt("StartPage");
  wire(child("play_btn"), EventType::Click, "PLAYBTN_FUN",
       [this](const Event& e) { PLAYBTN_FUN(e); });
  wire(child("rateBtn"), EventType::Click, "rateBtnFun", [this](const Event&) { shell_.rate(); });
  // Comes before the size test and checkRecord, so both judge the record as this call leaves it.
  dropUnknownKeys();
  if (LEVEL_SO.size() > 0) {
    const std::string why = checkRecord(LEVEL_SO.data());
    if (!why.empty()) {
      // A damaged record continues nothing; it is kept aside for a look, never half-loaded.
      platform().log.line("level " + std::to_string(cfg_->number) + ": save record \"" +
                          LEVEL_SO.name() + "\" not used: " + why);
      // The record is put aside before clear() empties it. With the size then 0, the load button
      // below goes to its second frame.
      platform().store.setAside(LEVEL_SO.name(), why);
      LEVEL_SO.clear();
    } else {
      LOAD_FUN();
    }
  }
  ClipPtr load = child("loadbtn");
  // Continuing needs both a record with content and a level that has not ended. Frame 1 of the
  // button goes with a live click, frame 2 with none. The test comes after the check above because
  // that may have emptied the record.
  if (LEVEL_SO.size() > 0 && !shell_.levelEnded()) {
    if (load) load->stopAt(1);
    wire(load, EventType::Click, "LOADBTN_FUN", [this](const Event& e) { LOADBTN_FUN(e); });
  } else {
    if (load) load->stopAt(2);
    unwire(load, EventType::Click, "LOADBTN_FUN");
  }
}

// Empties the stored record as well as the state in memory. The score goes to 0, so a caller that
// still needs it must copy it first, as FINAL_PAGE_FUN does.
void LevelEngine::newGame() {
  LEVEL_SO.clear();
  RESET_FUN();
  st_.TIMECNT = kCountdownStart;
  st_.Score = 0;
}

// The reset comes before the jump to "a1", so that room 1 is set up from a new game's flags.
// Clearing the ended flag also lets the start page offer the load button again later.
void LevelEngine::PLAYBTN_FUN(const Event&) {
  newGame();
  shell_.setLevelComplete(false);
  shell_.setLevelEnded(false);
  GAME_LEVEL->stopAt("a1");
  Prop_fun();
  INITFUN();
  OBJECT_PROC_FUN();
}

// Works on the state that LOAD_FUN read in START_PAGE_FUN; nothing is read from the record here.
// The room number is copied first because entering a room writes CFRAME again. With CFRAME at 4
// the level goes to "a4" and sizetxt shows "4".
void LevelEngine::LOADBTN_FUN(const Event&) {
  const int saved = st_.CFRAME;
  GAME_LEVEL->stopAt(room(saved));
  setText(child("sizetxt"), std::to_string(saved));
  INITFUN();
  Prop_fun();
  OBJ_ARRANGE_FUN1();
  // The counters' texts stay what they were until the first counting tick; one that does not
  // read the continued value (a fresh level Clip shows the art's) is kept out of sight till
  // then, so that the HUD never shows a score or countdown the game does not hold.
  for (const auto& [name, value] : {std::pair{"Scoretxt", st_.Score}, {"TimeTxt", st_.TIMECNT}}) {
    ClipPtr t = child(name);
    if (!t) continue;
    // A Clip whose text was never set shows the text drawn in its art, so that is what has to be
    // compared.
    std::string shown = t->text.value_or("");
    if (!t->text)
      for (const TextField& f : t->symbol().texts) shown += f.text;
    // With a Score of 35 and art reading "0" the field is hidden; gametimer makes it visible again
    // once it has written the real value.
    if (shown != std::to_string(value)) t->setVisible(false);
  }
}

// Common set-up for a new and a continued game. The caller must already have put st_ in place,
// because the HUD and the inventory are set up from here.
void LevelEngine::INITFUN() {
  shell_.setStarted(true);
  // These overlays start hidden; HomeMc, for one, comes back through HOME_CLICK_FUN. Children the
  // level does not have are skipped.
  for (const char* n : {"MuteMc", "watch_vid", "HomeMc", "popUp", "CloseBtn"})
    if (ClipPtr c = child(n)) c->setVisible(false);
  if (ClipPtr w = child("InWind")) w->stopAt("empty");
  rebuildArrows();
  SCROLL_FUN();
  IN_WIN_PAN_FUN();
  CLOSE_BTN();
  HINT_HOME_FUN();
  wireAnswers();
  startMutedIfAsked();
  showMuteState();
  showHudLook();
  // Never two pairs: a timer left from an earlier start goes first.
  stopTimer(gid);
  stopTimer(tInt);
  gid = platform().scheduler.setInterval(1000, life_, "gametimer", [this] { gametimer(); });
  tInt = platform().scheduler.setInterval(1000, life_, "timerFun", [this] { timerFun(); });
  soundFun();
  Inventrys_Fun();
}

// Runs once a second. The bound is compared before adding, so the sum never goes past it: at
// kScoreMax - 7 the step lands exactly on kScoreMax, at kScoreMax - 3 the score is set to
// kScoreMax instead.
void LevelEngine::gametimer() {
  if (!pauseFlagsPermit()) return;
  // Saturated at the bound a record may hold, so that what is saved can be continued.
  st_.Score = st_.Score > kScoreMax - kScoreStep ? kScoreMax : st_.Score + kScoreStep;
  setText(child("Scoretxt"), std::to_string(st_.Score));
  if (ClipPtr t = child("Scoretxt")) t->setVisible(true);
}

// The countdown wraps instead of ending anything: from 1 it drops to 0 and is set to
// kCountdownStart in the same tick, so 0 is never shown.
void LevelEngine::timerFun() {
  if (!pauseFlagsPermit()) return;
  st_.TIMECNT -= 1;
  if (st_.TIMECNT <= 0) st_.TIMECNT = kCountdownStart;
  setText(child("TimeTxt"), std::to_string(st_.TIMECNT));
  if (ClipPtr t = child("TimeTxt")) t->setVisible(true);
  showHudLook();
}

// Ends play: with the timers cleared no tick can reach the counters, and the inventory cells stop
// answering a press. Because stopTimer ignores a zero id, it can be called when no game was
// running.
void LevelEngine::REMOVE_LIST() {
  stopTimer(gid);
  stopTimer(tInt);
  stopTimer(hintAgain_);
  shell_.setStarted(false);
  for (int n = 1; n <= st_.GAME_Total; ++n)
    unwire(cell(n), EventType::Press, "pannalscontentclicks");
  stopAllSounds();
}

// The ended flag set here is what keeps START_PAGE_FUN from offering the load button until
// PLAYBTN_FUN clears it.
void LevelEngine::FINAL_PAGE_FUN() {
  GAME_LEVEL->stopAt("FinalPage");
  shell_.setLevelEnded(true);
  shell_.setLevelComplete(true);
  shell_.disposeInterstitial();
  EnabledFunc();
  shell_.resetLevelEndAdvert();
  if (ClipPtr h = child("HomeMc")) h->setVisible(false);
  setText(child("total_txt"), std::to_string(st_.Score));
  // The score stays for the page; the rest is a new game.
  const int score = st_.Score;
  // Empties the record too, so a finished level leaves no game to continue. It also zeroes Score,
  // hence the copy before it and the restore after it.
  newGame();
  st_.Score = score;
  stopTimer(gid);
  stopAllSounds();
  wire(child("again_btn"), EventType::Click, "AGAINBTN_FUN",
       [this](const Event& e) { AGAINBTN_FUN(e); });
  wireHome();
  wire(child("rateBtn"), EventType::Click, "rateBtnFun", [this](const Event&) { shell_.rate(); });
  wire(child("NextLevel"), EventType::Click, "NextLevelFun",
       [this](const Event& e) { NextLevelFun(e); });
}

// Starts from a new game so that nothing of this one is carried along. The Home pause and the
// started flag are cleared before the shell is told to leave.
void LevelEngine::NextLevelFun(const Event&) {
  newGame();
  stopTimer(gid);
  stopAllSounds();
  playSound1("Button");
  shell_.setPaused(LevelHost::Pause::Home, false);
  shell_.setStarted(false);
  shell_.leaveToNextLevel();
}

// The level still counts as ended, since only PLAYBTN_FUN clears that, so the start page shows its
// load button in the second frame.
void LevelEngine::AGAINBTN_FUN(const Event&) {
  newGame();
  stopTimer(gid);
  stopAllSounds();
  GAME_LEVEL->stopAt("StartPage");
}

void LevelEngine::HOME_CLICK_FUN(const Event&) {
  playSound1("Button");
  shell_.setPaused(LevelHost::Pause::Home, true);
  if (ClipPtr h = child("HomeMc")) h->setVisible(true);
}

// The game is saved while the engine still holds its state, before the shell is asked to leave the
// level.
void LevelEngine::HOME_YES_FUN(const Event&) {
  playSound1("Button");
  stopAllSounds();
  SAVE_FUN();
  if (ClipPtr h = child("HomeMc")) h->setVisible(false);
  shell_.setPaused(LevelHost::Pause::Home, false);
  shell_.setStarted(false);
  shell_.leaveToLevelSelect();
}

// Undoes HOME_CLICK_FUN: the sound starts again, the pause is lifted and the question is hidden.
// Nothing is saved.
void LevelEngine::HOME_NO_FUN(const Event&) {
  playSound1("Button");
  soundFun();
  shell_.setPaused(LevelHost::Pause::Home, false);
  if (ClipPtr h = child("HomeMc")) h->setVisible(false);
}

// --- rooms and navigation ------------------------------------------------------------------

void LevelEngine::FRAME_FUN(int r) {
  // Entry action of every room. It refetches the arrows, records the room, sets the arrows, then
  // the spots, and runs the zoom scripts last. DownBtn_fun also calls it directly to set a room up
  // again after a close-up.
  GAME_LEVEL->stopAt(room(r));
  rebuildArrows();
  // One frame, the start page, stands ahead of the rooms, so frame 2 gives room 1. The room frames
  // must follow each other in order for this to hold.
  st_.CFRAME = GAME_LEVEL->currentFrame() - 1;
  NAVIGATION_FUN();
  ClipPtr rc = roomClip(r);
  const int k = cfg_->spotsIn(r);
  // GME_TOPCOUNT is the number of the open spot, 0 for none. A number above the room's spot count,
  // or one whose Clip is missing, gives null and the room is shown with all spots closed.
  ClipPtr open = st_.GME_TOPCOUNT > 0 && st_.GME_TOPCOUNT <= k
                     ? childOf(rc, "m" + std::to_string(st_.GME_TOPCOUNT))
                     : nullptr;
  if (open) {
    GME_CLIP = open;
    ZOOM_RE_SET_FUN();
  } else {
    st_.GME_TOPCOUNT = 0;
    ZOOM_CALL_FUN(rc, st_.CFRAME, 1, k);
  }
  // Comes after the spot has been reopened or the room closed up, because bindSpot queues the
  // entry action of whatever frame the spot stands on at that moment.
  ZOOM_SHOTS_FUN(r);
  if (r != 1 || cfg_->behaviour.room1WiresHud) HINT_HOME_FUN();
}

void LevelEngine::NAVIGATION_FUN() {
  if (cfg_->behaviour.clearTargetOnEntryAndDown) clearTarget();
  const int r = st_.CFRAME;
  if (r < 1 || r > static_cast<int>(st_.BTN_Array.size())) return;
  const auto& row = st_.BTN_Array[static_cast<std::size_t>(r - 1)];
  // The four columns of the row match the order in rebuildArrows. The column is kept in props.num,
  // from which BTN_NAVIGATE_FUN finds the destination.
  for (int i = 0; i < 4; ++i) {
    const ClipPtr& b = arrows[static_cast<std::size_t>(i)];
    if (!b) continue;
    if (row[static_cast<std::size_t>(i)] == 1) {
      b->setVisible(true);
      b->props.num = i;
      wire(b, EventType::Click, "BTN_NAVIGATE_FUN",
           [this](const Event& e) { BTN_NAVIGATE_FUN(e); });
    } else {
      b->setHandCursor(false);
      b->setVisible(false);
    }
  }
}

// The destination is a frame label looked up by room and arrow: in room 2 the right arrow (1)
// reads Btn_Nav_Array[1][1]. An empty label means the arrow leads nowhere.
void LevelEngine::BTN_NAVIGATE_FUN(const Event& e) {
  if (!e.currentTarget) return;
  BTN_CLIP = e.currentTarget->shared_from_this();
  const int r = st_.CFRAME;
  const int i = BTN_CLIP->props.num;
  if (r < 1 || r > static_cast<int>(st_.Btn_Nav_Array.size()) || i < 0 || i > 3) return;
  const std::string& to =
      st_.Btn_Nav_Array[static_cast<std::size_t>(r - 1)][static_cast<std::size_t>(i)];
  if (!to.empty()) GAME_LEVEL->stopAt(to);
}

void LevelEngine::ZOOM_CALL_FUN(const ClipPtr& rc, int roomNo, int first, int last) {
  if (!rc) return;
  for (int k = first; k <= last; ++k) {
    ClipPtr m = rc->child("m" + std::to_string(k));
    if (!m) continue;
    m->stop();
    m->props.num = k;
    // The place among the siblings is noted while the spot is closed. Opening raises it to the
    // top, and putBackOpenSpot needs this index to restore the drawing order.
    m->props.ind = rc->childIndex(*m);
    // Has to come before the test below, since it may mark the spot complete in this very pass; a
    // complete spot gets no click.
    ZOOM_CHECK_FUN(roomNo, k);
    if (completeEntry(roomNo, k) == 0)
      wire(m, EventType::Click, "ZOOM_PRESS_FUN", [this](const Event& e) { ZOOM_PRESS_FUN(e); });
    else
      unwire(m, EventType::Click, "ZOOM_PRESS_FUN");
  }
}

// Only ever sets the entry to 1 and never clears it; clearing is left to unlockZoomSpot. Rooms or
// spots without a condition are left as they are.
void LevelEngine::ZOOM_CHECK_FUN(int roomNo, int spot) {
  const auto ri = static_cast<std::size_t>(roomNo - 1);
  const auto si = static_cast<std::size_t>(spot - 1);
  if (roomNo < 1 || ri >= cfg_->completeWhen.size() || spot < 1 ||
      si >= cfg_->completeWhen[ri].size())
    return;
  // Each condition names one entry; a list of one is the general rule with n = 1.
  const std::vector<StateRef> entries{cfg_->completeWhen[ri][si]};
  int count = 0;
  for (const auto& e : entries)
    if (holds(e)) ++count;
  // The count must be non-zero as well as equal to the size, so an empty list would not count as
  // fulfilled.
  if (count != 0 && count == static_cast<int>(entries.size())) completeEntry(roomNo, spot) = 1;
}

// Opens a spot: its click is taken off so that presses inside the close-up do not open it again,
// its number and old child index are stored for the way back, and it is raised above its siblings.
void LevelEngine::ZOOM_PRESS_FUN(const Event& e) {
  if (!e.currentTarget) return;
  GME_CLIP = e.currentTarget->shared_from_this();
  unwire(GME_CLIP, EventType::Click, "ZOOM_PRESS_FUN");
  ClipPtr spot = GME_CLIP;
  spot->stopAt(2);
  st_.GME_TOPCOUNT = spot->props.num;
  st_.GME_ID = spot->props.ind;
  if (Clip* p = spot->parent()) p->raiseToTop(*spot);
  BTN_VISIBLE_FUN();
  if (cfg_->behaviour.deselectOnOpen) ObjectClickInventry();
}

// Shows a spot that is already recorded as open, on coming back to its room or on continuing.
// Unlike ZOOM_PRESS_FUN it does not write GME_TOPCOUNT or GME_ID: the stored index is the one from
// before the spot was raised.
void LevelEngine::ZOOM_RE_SET_FUN() {
  if (cfg_->behaviour.deselectOnOpen) ObjectClickInventry();
  ClipPtr spot = GME_CLIP;
  if (!spot) return;
  unwire(spot, EventType::Click, "ZOOM_PRESS_FUN");
  spot->stopAt(2);
  if (Clip* p = spot->parent()) p->raiseToTop(*spot);
  BTN_VISIBLE_FUN();
}

// While a close-up is open only Down is offered, so the player must leave it before changing
// rooms.
void LevelEngine::BTN_VISIBLE_FUN() {
  ClipPtr down = arrows[3] ? arrows[3] : child("DownBtn");
  if (down) down->setVisible(true);
  for (std::size_t i = 0; i < 3; ++i)
    if (arrows[i]) arrows[i]->setVisible(false);
  wire(down, EventType::Click, "DownBtn_fun", [this](const Event& e) { DownBtn_fun(e); });
}

// The result tells the caller whether there was a sub-view to close. DOWN_CLIP is emptied before
// the Clip returns to "a1", so the action of that state finds no sub-view open.
bool LevelEngine::closeSubView() {
  if (!DOWN_CLIP) return false;
  ClipPtr sub = DOWN_CLIP;
  DOWN_CLIP.reset();
  DOWN_PRESS = false;
  sub->stopAt("a1");
  if (cfg_->behaviour.clearTargetOnEntryAndDown) clearTarget();
  return true;
}

// Undoes ZOOM_PRESS_FUN: the old child index first, then frame 1, then the record of the open
// spot. GME_TOPCOUNT must be 0 before FRAME_FUN runs again, or that would open the spot once more.
bool LevelEngine::putBackOpenSpot() {
  if (!GME_CLIP) return false;
  ClipPtr spot = GME_CLIP;
  if (Clip* p = spot->parent()) p->setChildIndex(*spot, st_.GME_ID);
  spot->stopAt(1);
  st_.GME_TOPCOUNT = 0;
  st_.GME_ID = 0;
  GME_CLIP.reset();
  if (cfg_->behaviour.clearTargetOnEntryAndDown) clearTarget();
  return true;
}

void LevelEngine::DownBtn_fun(const Event&) {
  // One press closes one layer. With a sub-view inside a spot, the first press closes the sub-view
  // and stops here; the second puts the spot back and goes on to restore the room.
  if (closeSubView() || !putBackOpenSpot()) return;
  if (arrows[3]) arrows[3]->setVisible(false);
  NAVIGATION_FUN();
  FRAME_FUN(st_.CFRAME);
}

// The same layered closing, without an event. With downSetKeepsDown the Down button stays up and
// FRAME_FUN is not called from here; otherwise the room is set up again as in DownBtn_fun.
void LevelEngine::DOWN_SET_FUN() {
  if (closeSubView() || !putBackOpenSpot()) return;
  if (cfg_->behaviour.downSetKeepsDown) {
    BTN_VISIBLE_FUN();
    Level_process();
  } else {
    NAVIGATION_FUN();
    FRAME_FUN(st_.CFRAME);
  }
}

// Scripts run in the order the room lists them. A name with no script is logged and skipped, so
// the rest still run.
void LevelEngine::ZOOM_SHOTS_FUN(int r) {
  if (r < 1 || r > static_cast<int>(cfg_->roomScripts.size())) return;
  for (const auto& name : cfg_->roomScripts[static_cast<std::size_t>(r - 1)]) {
    auto it = cfg_->scripts.find(name);
    if (it == cfg_->scripts.end()) {
      platform().log.line("level " + std::to_string(cfg_->number) + ": no zoom script " + name);
      continue;
    }
    if (platform().stage.tracing()) platform().stage.trace("script " + name);
    it->second(*this);
  }
}

// ZOOM_CALL_FUN checks the conditions again, so the spot becomes clickable only if its
// completeWhen condition does not hold at this moment; if it does, the entry goes straight back to
// 1.
void LevelEngine::unlockZoomSpot(int roomNo, int spot) {
  completeEntry(roomNo, spot) = 0;
  ZOOM_CALL_FUN(roomClip(roomNo), roomNo, 1, cfg_->spotsIn(roomNo));
}

// --- the zoom-script template ------------------------------------------------------------

void LevelEngine::bindSpot(const SpotScript& s) {
  // Connects one spot's table to its Clip. The actions bound here read the flags each time a state
  // is entered, so the picture follows the game without being bound again.
  ClipPtr rc = roomClip(s.room);
  const std::string k = std::to_string(s.spot), r = std::to_string(s.room);
  ClipPtr spot = childOf(rc, spotClipName(s.spot));
  const std::string field = spotField(s.room, s.spot);
  // Stored even when null, so that field() answers "none" for it instead of not knowing the name.
  zoomClips_[field] = spot;
  if (!spot) return;
  // The actions are held by the Clip they act on. A shared pointer inside them would make the Clip
  // own itself and never be freed, so each action locks a weak one and gives up if the Clip is
  // gone.
  std::weak_ptr<Clip> ws = spot;
  // Closed state: the room picture follows the flags.
  bind(spot, "a1", field + "_FUN_1", [this, ws, s] {
    ClipPtr m = ws.lock();
    if (!m) return;
    m->stopAt("a1");
    ClipPtr pic = m->child("m" + std::to_string(s.spot) + "_2");
    // A door takes its whole closed look from doorClosedState; the looks and the hidden pickups
    // below do not apply to it.
    if (s.door) {
      doorClosedState(pic);
      return;
    }
    const std::string look = lookOf(s.looks);
    if (s.looksOnSpot) {
      // With looksOnSpot the spot itself moves to the chosen frame, not its picture. "a1" is
      // skipped because the spot already stands there.
      if (look != "a1") m->stopAt(look);
    } else if (pic) {
      pic->stopAt(look);
    }
    if (pic) {
      hideTakenPickups(*pic, s.pictureHides);
      showChildLooks(*pic, s.pictureChildLooks);
      for (const auto& [name, flag] : s.pictureShowWhile)
        if (ClipPtr c = pic->child(name)) c->setVisible(hit(flag) == 1);
    }
    hideTakenPickups(*m, s.spotHides);
  });
  // Open state: pickups at once, the content handed to its puzzle, or the content's labels bound
  // to their states.
  bind(spot, "a2", field + "_FUN_2", [this, ws, s, field] {
    ClipPtr m = ws.lock();
    if (!m) return;
    m->stopAt("a2");
    // Spot 3 has its closed picture in m3_2 and its close-up content in m3_1.
    ClipPtr content = m->child("m" + std::to_string(s.spot) + "_1");
    // The three ways exclude each other: a puzzle wins over a content script, and s.simple is
    // offered only when both are empty.
    if (!s.opensPuzzle.empty()) {
      if (content) runHook(s.opensPuzzle, *content);
    } else if (s.content.empty()) {
      offerPickups(content, s.simple);
    } else {
      bindContent(content, s.content, field + "_SUB_FUN_", TargetsArm::Always);
    }
  });
  // The third closed picture: the spot rests there, without its pickup once that is taken.
  if (s.looksOnSpot)
    bind(spot, "a3", field + "_FUN_3", [this, ws, s] {
      ClipPtr m = ws.lock();
      if (!m) return;
      m->stop();
      hideTakenPickups(*m, s.spotHides);
    });
  // The spot already stands on one of the frames just bound, so no move will trigger its action;
  // it has to be queued.
  platform().stage.enqueueEntry(*spot);
}

// The last look that holds wins, so lists must run from early to late. With flag 1 for "a2" and
// flag 2 for "a3", both set, the result is "a3"; with none set it is "a1".
std::string LevelEngine::lookOf(const std::vector<Look>& looks) const {
  std::string label = "a1";
  for (const auto& l : looks)
    if (holds(l.when)) label = l.label;
  return label;
}

void LevelEngine::showChildLooks(Clip& holder, const std::vector<ChildLook>& looks) {
  for (const ChildLook& l : looks)
    if (ClipPtr c = holder.child(l.child)) c->stopAt(lookOf(l.looks));
}

// Only hides, never shows again. A range of 2 to 4 checks instances 2, 3 and 4; first == 0 makes a
// single pass with taken flag 1 and the unnumbered Clip name.
void LevelEngine::hideTakenPickups(Clip& holder, const std::vector<Pickup>& pickups) {
  for (const Pickup& p : pickups) {
    const int first = p.first == 0 ? 1 : p.first, last = p.first == 0 ? 1 : p.last;
    for (int i = first; i <= last; ++i) {
      ClipPtr o = holder.child(pickupName(p, i));
      if (o && takenFlag(p.item, i)) o->setVisible(false);
    }
  }
}

// A target that stands in the room itself, outside any spot. With onlyWithoutOpenSpot its use
// target is armed only when its state is entered with no close-up open.
void LevelEngine::bindInRoom(const InRoomTarget& t) {
  ClipPtr c = childOf(roomClip(t.room), t.child);
  zoomClips_[t.child] = c;
  if (!c) return;
  bindContent(c, t.content, t.child + "_FUN_",
              t.onlyWithoutOpenSpot ? TargetsArm::WithNoSpotOpen : TargetsArm::Always);
  platform().stage.enqueueEntry(*c);
}

// Entry i of the script belongs to label a(i+1), so the first entry is "a1". Each action keeps its
// own copy of its state, so it does not depend on the script outliving this call.
void LevelEngine::bindContent(const ClipPtr& content, const ContentScript& script,
                              const std::string& prefix, TargetsArm when) {
  if (!content) return;
  std::weak_ptr<Clip> wc = content;
  for (std::size_t i = 0; i < script.size(); ++i) {
    const int index = static_cast<int>(i) + 1;
    bind(content, "a" + std::to_string(index), prefix + std::to_string(index),
         [this, wc, st = script[i], index, prefix, when] {
           if (ClipPtr c = wc.lock()) runContentState(c, st, index, prefix, when);
         });
  }
}

void LevelEngine::runContentState(const ClipPtr& c, const ContentState& st, int index,
                                  const std::string& prefix, TargetsArm when) {
  // A skipped state does nothing else: no flag, no arm, no hook. The Clip moves to skipTo, whose
  // own action takes over.
  if (st.skipIf && holds(*st.skipIf)) {
    c->stopAt(st.skipTo);
    return;
  }
  // Played into a later state, not set there: a drawer, a lid, a cover moved by the player.
  if (index >= 2 && c->playing()) cue("drawer");
  // Must stay after the playing() test above, which could no longer tell a played entry once the
  // Clip is stopped.
  if (st.stop) c->stop();
  if (st.gateClose) DisabledFunc();
  if (st.gateOpen) EnabledFunc();
  // The sub-view has ended by itself, so the next Down closes the spot rather than sending this
  // Clip back to "a1".
  if (st.endSubView) {
    DOWN_CLIP.reset();
    DOWN_PRESS = false;
  }
  // Set before the looks and hooks below, so that they already see the new flag. 0 means the state
  // sets none.
  if (st.setFlag) setHit(st.setFlag);
  if (!std::holds_alternative<std::monostate>(st.arm)) {
    // An in-room target arms only while no close-up stands over the room.
    const bool covered = when == TargetsArm::WithNoSpotOpen && st_.GME_TOPCOUNT != 0;
    // Only use targets are held back while covered; clicks and sub-view openers are armed all the
    // same.
    if (!(covered && isTarget(st.arm))) armTarget(c, st.arm, prefix + std::to_string(index));
  }
  offerPickups(c, st.pickups);
  showChildLooks(*c, st.childLooks);
  for (int item : st.removeItems) OBJECT_SPLICE_FUN(item);
  // Hooks come last and find the state finished: flag set, target armed, pickups offered, items
  // removed.
  for (const auto& h : st.hooks) runHook(h, *c);
}

void LevelEngine::armTarget(const ClipPtr& c, const Arm& arm, const std::string& name) {
  std::weak_ptr<Clip> wc = c;
  // A spot's handlers are named after the spot (`Z_4_CLIP1_CLICK`), a window's after its state.
  std::string base = name;
  // "Z_4_CLIP1_SUB_FUN_2" is cut to "Z_4_CLIP1". Names from bindInRoom hold only "_FUN_" and stay
  // whole.
  if (auto pos = base.find("_SUB_FUN_"); pos != std::string::npos) base.resize(pos);
  if (const auto* target = std::get_if<TargetArm>(&arm)) {
    ClipPtr hm = c->child("hitMc");
    // Several parts share one target. Each part hit<f> rests on "a1" until used, goes straight to
    // "a3" if its flag is already set, closes the gate on "a2", and on "a3" calls
    // SameObjectHitFinalFun.
    if (target->use == UseKind::Stacked) {
      HIT_PARENT_CLIP = c;
      wire(hm, EventType::Click, "SameCallFun", [this](const Event& e) { SameCallFun(e); });
      for (int f : st_.SAMEOBJHITVALArr) {
        ClipPtr h = c->child("hit" + std::to_string(f));
        if (!h) continue;
        std::weak_ptr<Clip> wh = h;
        const std::string hitName = base + "_hit" + std::to_string(f) + "Fun";
        bind(h, "a1", hitName + "1", [this, wh, f] {
          ClipPtr x = wh.lock();
          if (!x) return;
          if (hit(f) == 1)
            x->stopAt("a3");
          else
            x->stop();
        });
        bind(h, "a2", hitName + "2", [this] { DisabledFunc(); });
        bind(h, "a3", hitName + "3", [this, wh] {
          if (ClipPtr x = wh.lock()) x->stop();
          SameObjectHitFinalFun();
        });
      }
      return;
    }
    // HIT_ID and HIT_PARENT_CLIP hold one current target for the whole level; arming another
    // replaces it.
    HIT_ID = target->item;
    HIT_PARENT_CLIP = c;
    const bool hides = target->use == UseKind::HideCell;
    wire(hm, EventType::Click, hides ? "HitProcessFun1" : "HitProcessFun",
         hides ? HitCheckFun1(target->item, c) : HitCheckFun(target->item, c));
    return;
  }
  if (const auto* target = std::get_if<PerTargetArm>(&arm)) {
    // Named after its target; it stops listening only when a use is accepted.
    PerTargetArm named = *target;
    // The arm comes in const, so the default name is filled in on a copy, which the handler then
    // keeps.
    if (named.handler.empty()) named.handler = base + "_HIT";
    // Only an arm marked current takes over the shared target slots; others work from their own
    // copy alone.
    if (named.current) {
      HIT_ID = named.item;
      HIT_PARENT_CLIP = c;
    }
    wire(c->child("hitMc"), EventType::Click, named.handler,
         [this, named, wc](const Event&) { perTargetHit(named, wc); });
    return;
  }
  if (const auto* opener = std::get_if<SubViewArm>(&arm)) {
    const std::string hn = opener->handler.empty() ? base + "_CLICK" : opener->handler;
    wire(c->child("clickmc"), EventType::Click, hn,
         [this, wc, label = opener->label, deselect = opener->deselect, hn](const Event& e) {
           // The opener takes itself off before the Clip moves on, so a second click cannot open
           // it again. Recording the Clip in DOWN_CLIP is what makes the next Down close this
           // sub-view first.
           ClipPtr x = wc.lock();
           if (!x) return;
           if (deselect) ObjectClickInventry();
           if (e.currentTarget) unwire(e.currentTarget->shared_from_this(), EventType::Click, hn);
           DOWN_CLIP = x;
           DOWN_PRESS = true;
           x->stopAt(label.empty() ? std::string("a2") : label);
         });
    return;
  }
  if (const auto* click = std::get_if<ClickArm>(&arm)) {
    const std::string hn = click->handler.empty() ? base + "_CLICK" : click->handler;
    wire(c->child("clickmc"), EventType::Click, hn, [this, wc, part = *click, hn](const Event& e) {
      ClipPtr x = wc.lock();
      if (!x) return;
      if (e.currentTarget) unwire(e.currentTarget->shared_from_this(), EventType::Click, hn);
      // The flag is set before the move, so the state that is entered already sees it.
      if (part.flag) setHit(part.flag);
      if (part.play)
        x->playFrom(part.goTo);
      else
        x->stopAt(part.goTo);
    });
  }
}

namespace {
// The operations the engine carries itself, under the names the tables give them.
using Operation = void (LevelEngine::*)();
// The map is built on first use and shared by all engines. std::less<> lets a string_view be
// looked up without making a string.
const std::map<std::string, Operation, std::less<>>& engineOperations() {
  static const std::map<std::string, Operation, std::less<>> ops = {
      {"doorLockDone", &LevelEngine::doorLockDone},
      {"ObjectClickInventry", &LevelEngine::ObjectClickInventry},
  };
  return ops;
}
}  // namespace

// Asks the same table as runHook, so a name accepted here is one that runHook carries out without
// the level's own hooks.
bool isEngineOperation(std::string_view name) {
  return engineOperations().count(name) != 0;
}

// The engine's operations are tried first, so a level hook of the same name is never reached. They
// take no Clip; only the level's hooks receive the content. An unknown name is logged and play
// goes on.
void LevelEngine::runHook(const std::string& name, Clip& content) {
  if (auto own = engineOperations().find(name); own != engineOperations().end()) {
    (this->*own->second)();
    return;
  }
  auto it = cfg_->hooks.find(name);
  if (it == cfg_->hooks.end()) {
    platform().log.line("level " + std::to_string(cfg_->number) + ": no operation " + name);
    return;
  }
  it->second(*this, content);
}

}  // namespace gv
