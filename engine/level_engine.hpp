// The level engine: one controller class that every level runs with its own LevelConfig. It owns
// the level state and save record, the lifecycle from start page to final page, rooms and zoom
// spots with the zoom-script template, inventory, item use and the inspection window, the HUD,
// sound and connectivity, and the exit door. Level content plugs in through the config's tables.
#pragma once

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/level_config.hpp"
#include "platform/art_check.hpp"
#include "platform/callback.hpp"
#include "platform/scheduler.hpp"
#include "platform/services.hpp"
#include "platform/stage.hpp"
#include "shell/level_controller.hpp"

namespace gv {

// The saved part of a level, 0-based inside (the record puts the empty text at index 0).
struct LevelState {
  int GME_TOPCOUNT = 0, GME_ID = 0, CFRAME = 1;
  std::vector<int> GAME_Arr;
  int GAME_Total = 0;
  std::vector<std::string> ARROW_BTN_ARRAY;  // placeholder: names of the four arrows
  std::vector<std::array<int, 4>> BTN_Array;
  std::vector<std::array<std::string, 4>> Btn_Nav_Array;
  std::vector<std::vector<int>> COMPLETE_ARR;       // [room-1][spot-1]
  std::vector<std::vector<int>> ZOOM_COMPLETE_ARR;  // [room-1][spot-1]: value at reset
  std::vector<std::vector<int>> OBJECTTAKE_ARR;     // [item-1][instance-1]
  std::vector<int> HIT_ARR;                         // [flag-1]
  std::vector<int> GME_IN_WIN_ARR;
  std::vector<WindowRule> GME_IN_WIN_OBJ_ARR;
  std::vector<int> SAMEOBJHITVALArr, MHitArr, OBJ_HIT_ARR, pot_CLICK_ARR, MULOBJHITVALArr;
  int HITCOUNT = 0, Folwercount = 0;
  std::string HIT_CLIP;  // placeholder: name of the Clip
  int TIMECNT = kCountdownStart, Score = 0;
  bool operator==(const LevelState&) const = default;
};

class LevelEngine : public LevelController {
 public:
  // Null without tables or level Clip.
  static std::unique_ptr<LevelEngine> create(std::shared_ptr<const LevelConfig> config,
                                             const ClipPtr& levelClip, LevelHost& host);
  LevelEngine(std::shared_ptr<const LevelConfig> config, const ClipPtr& levelClip,
              LevelHost& shell);
  ~LevelEngine() override;
  // A level with puzzles (levels/puzzle_level.hpp) says so; the web build has no run-time type
  // information to ask.
  virtual bool hasPuzzles() const { return false; }
  LevelEngine(const LevelEngine&) = delete;
  LevelEngine& operator=(const LevelEngine&) = delete;

  // --- LevelController ---
  int levelNumber() const override { return cfg_->number; }
  void SAVE_FUN() override;
  void soundFun() override;
  void REMOVE_LIST() override;
  void FINAL_PAGE_FUN() override;
  std::optional<std::string> field(std::string_view name) const override;
  std::optional<int> hitFlag(int n) const override;
  std::optional<int> taken(int item, int instance) const override;
  std::vector<int> inventory() const override { return st_.GAME_Arr; }
  std::optional<int> selected() const override;
  std::optional<int> complete(int room, int spot) const override;
  int score() const override { return st_.Score; }
  int countdown() const override { return st_.TIMECNT; }

  const LevelConfig& config() const { return *cfg_; }
  const LevelState& state() const { return st_; }
  LevelHost& shell() { return shell_; }
  const Settings& settings() const { return shell_.settings(); }
  Platform& platform() { return shell_.platform(); }
  const Lifetime& lifetime() const { return life_; }
  const ClipPtr& levelClip() const { return GAME_LEVEL; }

  // --- state and record ---
  void RESET_FUN();
  void LOAD_FUN();
  // A new game: the state reset, the countdown restarted, the score 0, the record cleared.
  void newGame();
  // The record as SAVE_FUN writes it; a record's faults (empty when it is usable).
  Json recordJson() const override;
  std::string checkRecord(const Json& rec) const override;
  LocalStore& store() { return LEVEL_SO; }

  // --- lifecycle ---
  void Level_process();
  void START_PAGE_FUN();
  void PLAYBTN_FUN(const Event& e);
  void LOADBTN_FUN(const Event& e);
  void INITFUN();
  void gametimer();
  void timerFun();
  void NextLevelFun(const Event& e);
  void AGAINBTN_FUN(const Event& e);
  void HOME_CLICK_FUN(const Event& e);
  void HOME_YES_FUN(const Event& e);
  void HOME_NO_FUN(const Event& e);
  bool pauseFlagsPermit() const;

  // --- rooms and zoom spots ---
  void FRAME_FUN(int room);  // FRAME_<r>_FUN
  void NAVIGATION_FUN();
  void BTN_NAVIGATE_FUN(const Event& e);
  void ZOOM_CALL_FUN(const ClipPtr& roomClip, int room, int first, int last);
  void ZOOM_CHECK_FUN(int room, int spot);
  void ZOOM_PRESS_FUN(const Event& e);
  void ZOOM_RE_SET_FUN();  // the open spot of a room entered with one open
  void BTN_VISIBLE_FUN();
  void DownBtn_fun(const Event& e);
  void DOWN_SET_FUN();
  void ZOOM_SHOTS_FUN(int room);  // ZOOM_SHOTS_FUN_<r>
  // Locked spots: open spot k of a room once, at once, without a room change.
  void unlockZoomSpot(int room, int spot);
  ClipPtr roomClip(int room) const;

  // The template, for the level's scripts.
  void bindSpot(const SpotScript& s);
  void bindInRoom(const InRoomTarget& t);
  // When a content's targets arm: at once (close-ups, windows), or only while no close-up covers
  // the room (in-room targets).
  enum class TargetsArm { Always, WithNoSpotOpen };
  void bindContent(const ClipPtr& content, const ContentScript& script, const std::string& prefix,
                   TargetsArm when);
  void runContentState(const ClipPtr& content, const ContentState& st, int index,
                       const std::string& prefix, TargetsArm when);
  void armTarget(const ClipPtr& content, const Arm& arm, const std::string& prefix);
  void runHook(const std::string& name, Clip& content);
  // The label of the last look that holds, "a1" while none does.
  std::string lookOf(const std::vector<Look>& looks) const;
  void showChildLooks(Clip& holder, const std::vector<ChildLook>& looks);
  // A pickup picture `obj<N>_<i>` in holder hides once its item instance is taken.
  void hideTakenPickups(Clip& holder, const std::vector<Pickup>& pickups);
  // The field a binding stores its spot in (`Z_<k>_CLIP<r>`).
  ClipPtr zoomClip(const std::string& name) const;

  // --- inventory ---
  void Inventrys_Fun();
  void SCROLL_FUN();
  void Up_ARR_FUN(const Event& e);
  void Down_ARR_FUN(const Event& e);
  void Prop_fun();
  void pannalscontentclicks(const Event& e);
  void ObjectClickInventry();
  void SINGLE_OBJECT_PROC_FUN(const ClipPtr& container, const std::vector<int>& items);
  void MULTIPLE_OBJECT_PROC_FUN(const ClipPtr& container, const std::vector<Pickup>& items);
  void offerPickups(const ClipPtr& container, const std::vector<Pickup>& pickups);
  void S_CLIP_FUN(const Event& e);
  void SM_CLIP_FUN(const Event& e, int instance);
  // The flying copy `called` of a pickup, from the finger to the panel, which scrolls to its top;
  // `landed` runs on arrival, or at once without a copy.
  void flyToPanel(int item, Point from, bool show, const char* name, Action landed);
  void zoomfun1();
  void zoomfun2(int item);
  void OBJ_ARRANGE_FUN();
  void OBJECT_SPLICE_FUN(int item);
  void OBJECT_PROC_FUN();
  void OBJ_ARRANGE_FUN1();
  ClipPtr cell(int item) const;  // md<N>
  // A panel cell rests on frame 1 and stands on frame 2 while it is the selected item.
  static constexpr int kCellIdle = 1, kCellSelected = 2;
  static bool isSelected(const ClipPtr& cell) {
    return cell && cell->currentFrame() == kCellSelected;
  }
  // Back to rest, shown: a hide-cell use that did not use the item up.
  void restoreCell(int item);
  ClipPtr panelContent() const;  // PAN_MC/CONT_MC

  // --- item use and the inspection window ---
  Handler HitCheckFun(int item, const ClipPtr& target);
  void HitProcessFun(int item, const std::weak_ptr<Clip>& target);
  Handler HitCheckFun1(int item, const ClipPtr& target);  // the hide-cell use
  void HitProcessFun1(int item, const std::weak_ptr<Clip>& target);
  void perTargetHit(const PerTargetArm& arm, const std::weak_ptr<Clip>& holder);
  void SameCallFun(const Event& e);
  void SameObjectHit();
  void SameObjectHitFinalFun();
  void IN_WIN_PAN_FUN();
  void IN_WIN_FUN(int window);  // IN_WIN_<i>_FUN
  void CLOSE_BTN();
  void CLOSE_BTN_FUN(const Event& e);
  void IN_WIN_OBJ_FUN();
  void clearTarget();
  // The two halves of closing: a sub-view first, else the open spot put back at its place.
  bool closeSubView();
  bool putBackOpenSpot();

  // --- answers and the next step (answer.cpp) ---
  // A move that changes nothing (a refused item, an item where nothing takes items, a spot with
  // nothing more to give) is answered for a moment by a line in the caption band and a quiet
  // sound; the logic is never touched. The hint's next step: with a finder given (the setting
  // `hint_next_step`), the hint button marks what to tap, or the item to select and where.
  struct HintStep {
    int item = 0;      // to select first; 0: none
    std::string path;  // the Clip to tap, a full path from the main timeline; empty: the item's
                       // cell is the whole step (an item that opens its window)
    // No step yet: the finder is still searching (a search spread over frames). The engine says
    // so and asks again a moment later, until a press in the level drops the question.
    bool later = false;
  };
  using NextStepFinder = Callback<std::optional<HintStep>(const LevelEngine&)>;
  void setNextStepFinder(NextStepFinder f) { nextStep_ = std::move(f); }
  bool hintsNextStep() const { return static_cast<bool>(nextStep_); }
  void wireAnswers();
  void showAnswer(const std::string& line);
  void hideAnswer();
  std::string answerShown() const;  // the line on screen, or empty
  // A puzzle turned a click down ("swap", "slide") in the content `m<k>_1` of an open spot.
  void answerRefusal(std::string_view what, const Clip& content);
  // A puzzle's right answer while its clue's flags are not set (setting unfound_clue): taken
  // with the flags set ("accept": true), or refused with a line naming where the clue is
  // ("name") or the plain one ("refuse").
  bool rightBeforeClue(const std::vector<int>& flags, const Clip& content);
  // Where a flag is set, as the player knows it ("the chalkboard"), or empty.
  std::string clueName(int flag);
  void showNextStep();
  void hideNextStep();
  // The finder answered "later": asked again after kHintAgainMs, while no press came.
  void askNextStepAgain();
  // Full path of the Clip the hint marks to tap first (then: where the item it marks goes), or
  // empty.
  std::string hintShown(bool then = false) const;
  // Whether the Clip the last step marked (its last mark) was pressed since it was shown.
  bool hintTaken() const { return hintTaken_; }

  // --- HUD, sound and connectivity ---
  void wireHome();
  void DisabledFunc();
  void EnabledFunc();
  void playSound1(std::string_view name);
  void startMutedIfAsked();
  void showMuteState();
  void showHudLook();
  // An event's own effect (setting sound_design), through playSound1.
  void cue(std::string_view name);
  void HINT_HOME_FUN();
  void MUTE_CLICK_FUN(const Event& e);
  void cls_FUN(const Event& e);
  void bg_snd_FUN(const Event& e);
  void e_snd_FUN(const Event& e);
  void HINT_CLICK_FUN(const Event& e);
  void INTERNETCHECKFUN();
  void isConnectionOn();
  void onNetwork_ChangeHandler();
  void okBtnFun(const Event& e);

  // --- exit door ---
  void doorClosedState(const ClipPtr& picture);
  void doorAction(int label, const std::weak_ptr<Clip>& door);
  void doorLockDone();  // the lock's last label: close the spot 300 ms later

  // --- state access for scripts (guarded: out of range reads 0, writes nothing) ---
  int hit(int flag) const;
  void setHit(int flag, int value = 1);
  int takenFlag(int item, int instance = 1) const;
  void setTaken(int item, int instance);
  bool holds(const StateRef& r) const;
  // The spot's completion condition holds (it has given all it has).
  bool completionHolds(int roomNo, int spot) const;
  int& completeEntry(int room, int spot);  // a spare when out of range

  // --- fields not saved (names as the logic knows them) ---
  ClipPtr GAME_LEVEL;             // GAME_LEVEL_<n>
  LocalStore LEVEL_SO;            // LEVEL_SO_<n>
  std::array<ClipPtr, 4> arrows;  // ARROW_BTN_ARRAY as Clips
  ClipPtr GME_CLIP, DOWN_CLIP, BTN_CLIP, HIT_PARENT_CLIP, TEMP_HIT_PARENT_CLIP, HIT_CLIP_REF,
      DUMMY_CLIP, Z_IN_WIN_CLIP;
  bool DOWN_PRESS = false;
  int HIT_ID = 0, TEMP_HIT_ID = 0;
  int GME_IN_WIN_NUM = 0;
  bool bg_mut = false, ef_mut = false, hasWifi = false;
  bool mutedFromShell_ = false;  // the play page's switch taken once
  Scheduler::TimerId gid = 0, tInt = 0;

 private:
  std::string moveKey();
  bool sameRecordAsAtPress();
  std::string answerTo(const Clip& target);
  // The selected item as the player sees it: held and drawn in the panel.
  std::optional<int> shownSelection() const;
  const AnswerLine* levelAnswer(int room, int spot, const Clip* content, std::string_view part,
                                std::optional<int> item) const;
  std::string voiced(const AnswerLine& a, std::optional<int> item) const;
  // The close-up content of room `room` spot `spot`, at its current state, arms a target for
  // `item`.
  bool contentWants(int room, int spot, const Clip& content, int item) const;
  std::string itemName(int item) const;
  std::string spotTitle(const Clip& spot);
  void markClip(const char* mark, const Clip* target);
  void markNextStep(std::optional<HintStep> step);

  ClipPtr child(std::string_view name) const;  // of the level Clip
  ClipPtr childOf(const ClipPtr& c, std::string_view name) const;
  void bind(const ClipPtr& clip, std::string_view label, std::string name, Action fn);
  void wire(const ClipPtr& clip, EventType type, std::string name, Handler fn);
  void unwire(const ClipPtr& clip, EventType type, std::string_view name);
  void setText(const ClipPtr& clip, const std::string& text);
  void rebuildArrows();
  void stopTimer(Scheduler::TimerId& id);
  void stopAllSounds();
  void startState();  // the level's start values, without the interstitial request
  Json keyJson(const std::string& key) const;
  bool readKey(const std::string& key, const Json& v, LevelState& out, std::string& why) const;
  void dropUnknownKeys();
  void buildFields();
  void windowRestore();

  std::shared_ptr<const LevelConfig> cfg_;
  LevelHost& shell_;  // the shell, through the port it made this controller with
  Lifetime life_ = makeLifetime();
  LevelState st_;
  int spareEntry_ = 0;
  bool networkSubscribed_ = false;
  std::map<std::string, ClipPtr, std::less<>> zoomClips_;
  std::map<std::string, Callback<std::string()>, std::less<>> fields_;
  // The state when the finger went down, to tell a move that did nothing: what the record does
  // not hold, and the level state the record is made from.
  std::string pressKey_;
  LevelState pressState_;
  double answerUntil_ = 0;
  Scheduler::TimerId answerTimer_ = 0;
  NextStepFinder nextStep_;
  std::string hintPath_, hintThen_;
  bool hintTaken_ = false;
  bool hintDetour_ = false;           // the marks show the way back to the step, not the step
  Scheduler::TimerId hintAgain_ = 0;  // the finder is asked again (it answered "later")
};

// What the engine needs of a level Clip's art, for the level at path levelPath from the root.
void declareEngineArt(ArtNeeds& needs, const LevelConfig& cfg, const std::string& levelPath,
                      const std::string& neededBy);
// ... and what its answer lines name (part of the above).
void declareAnswerArt(ArtNeeds& needs, const LevelConfig& cfg, const std::string& levelPath,
                      const std::string& neededBy);

}  // namespace gv
