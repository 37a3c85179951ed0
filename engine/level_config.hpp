// The tables a level hands the engine: sizes, start values, navigation, the per-level settings
// where the three controllers differ, and the registration table of its zoom scripts. Data only;
// the machinery that reads it is level_engine.hpp.
#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/callback.hpp"
#include "platform/clip.hpp"
#include "platform/json.hpp"

namespace gv {

class LevelEngine;

// The countdown of a game in seconds: where a new game starts it and where it wraps to at 0.
inline constexpr int kCountdownStart = 480;

// One entry of the level state that a condition or a look reads.
struct StateRef {
  enum class Kind { Hit, Taken };
  Kind kind = Kind::Hit;
  int n = 0;         // flag number, or item number
  int instance = 1;  // for Taken
  static StateRef hit(int flag) { return {Kind::Hit, flag, 1}; }
  static StateRef taken(int item, int instance = 1) { return {Kind::Taken, item, instance}; }
  bool operator==(const StateRef&) const = default;
};

// A pickup in a container: `obj<N>_0` when first is 0, else `obj<N>_<first>`..`obj<N>_<last>`.
struct Pickup {
  int item = 0;
  int first = 0, last = 0;
  static Pickup single(int item) { return {item, 0, 0}; }
  static Pickup multiple(int item, int first, int last) { return {item, first, last}; }
  bool operator==(const Pickup&) const = default;
};
// The Clip of one pickup instance: `obj<N>_0` for a single pickup, else `obj<N>_<instance>`.
std::string pickupName(const Pickup& p, int instance);

// How an item is taken by a target `hitMc`.
enum class UseKind {
  Plain,     // HitCheckFun / HitProcessFun
  HideCell,  // HitCheckFun1/2: hide the cell, the script decides afterwards
  Stacked,   // SameCallFun: the stacked-item target of the level's StackedSpec
};

// The interaction a content state arms: none, or one of these, each with only its own fields.
// An item used on the content's `hitMc`.
struct TargetArm {
  int item = 0;
  UseKind use = UseKind::Plain;
  bool operator==(const TargetArm&) const = default;
};
// Level 2's `Z_<k>_CLIP<r>_HIT`: an accepted use of the item sets the flags at the click and plays
// the content from `playFrom`; only then does the target stop listening.
struct PerTargetArm {
  int item = 0;
  int flag = 0, flag2 = 0;  // set at the click (0: none)
  std::string playFrom{};
  bool current = false;   // the current target (HIT_ID, HIT_PARENT_CLIP) while armed
  std::string handler{};  // name the handler is wired under; "": `<field>_HIT`
  bool operator==(const PerTargetArm&) const = default;
};
// `clickmc` opens a sub-view: the content becomes DOWN_CLIP and stops at `label`.
struct SubViewArm {
  std::string label = "a2";
  bool deselect = false;  // deselect the pressed cell first (Level 1's four openers)
  std::string handler{};  // "": `<field>_CLICK`
  bool operator==(const SubViewArm&) const = default;
};
// `clickmc` once: sets the flag (0: none), then the content goes to `goTo` (plays on from it when
// `play`, else stops there).
struct ClickArm {
  int flag = 0;
  std::string goTo{};
  bool play = false;
  std::string handler{};  // "": `<field>_CLICK`
  bool operator==(const ClickArm&) const = default;
};
using Arm = std::variant<std::monostate, TargetArm, PerTargetArm, SubViewArm, ClickArm>;

// Whether the state arms a target `hitMc` of either kind, and the item it takes (0: no target).
inline bool isTarget(const Arm& arm) {
  return std::holds_alternative<TargetArm>(arm) || std::holds_alternative<PerTargetArm>(arm);
}
inline int targetItem(const Arm& arm) {
  if (const auto* t = std::get_if<TargetArm>(&arm)) return t->item;
  if (const auto* t = std::get_if<PerTargetArm>(&arm)) return t->item;
  return 0;
}

// A room picture look: while `when` holds, `m<k>_2` (or the spot itself) shows `label`.
struct Look {
  StateRef when;
  std::string label;
  bool operator==(const Look&) const = default;
};

// A child that follows the state: it shows the label of the last look that holds, "a1" while
// none does.
struct ChildLook {
  std::string child;
  std::vector<Look> looks;
  bool operator==(const ChildLook&) const = default;
};

// The action of one state label "a<i>" of a content Clip (close-up content, in-room target,
// window content). Steps run in this order; a skip ends the action.
struct ContentState {
  std::optional<StateRef> skipIf;  // holds: go to skipTo and stop there (its action runs)
  std::string skipTo;
  bool stop = true;  // false for step states: the animation plays on
  bool gateClose = false, gateOpen = false;
  bool endSubView = false;  // the sub-view's step succeeded: the next Down closes the spot
  int setFlag = 0;
  Arm arm;
  std::vector<Pickup> pickups;
  std::vector<ChildLook> childLooks;  // children of the content
  std::vector<int> removeItems;       // items that leave the panel (a used-up inspectable)
  std::vector<std::string> hooks;     // level operations, by registered name, run last
  bool operator==(const ContentState&) const = default;
};
using ContentScript = std::vector<ContentState>;  // entry i-1 is label "a<i>"

// One zoom spot filled into the template: closed state, open state, content states.
struct SpotScript {
  int room = 1, spot = 1;
  std::vector<Look> looks;           // the last that holds wins; none holds: "a1"
  bool looksOnSpot = false;          // the spot itself goes to the look's label (a third picture)
  std::vector<Pickup> pictureHides;  // pickup pictures in `m<k>_2` hidden once taken
  std::vector<ChildLook> pictureChildLooks;  // children of `m<k>_2`, after its look
  std::vector<std::pair<std::string, int>>
      pictureShowWhile;           // child of `m<k>_2`: visible while flag
  std::vector<Pickup> spotHides;  // pickup pictures the spot draws itself, hidden once taken
  std::vector<Pickup> simple;     // open state of a simple spot
  ContentScript content;          // staged spot when not empty
  // The open state hands the content to this registered operation (a puzzle instance that
  // binds the content's labels itself) instead of binding content states.
  std::string opensPuzzle;
  bool door = false;  // the exit door of the level's DoorSpec
  bool operator==(const SpotScript&) const = default;
};

// A scripted child of a room Clip that is never opened.
struct InRoomTarget {
  int room = 1;
  std::string child;
  bool onlyWithoutOpenSpot = true;  // its first target arms only while no close-up is open
  ContentScript content;
  bool operator==(const InRoomTarget&) const = default;
};

struct DoorSpec {
  int spot = 0;            // zoom spot of room 1 holding the door; 0: the level has none
  int presentFlag = 0;     // room picture on "a2" with the door while set
  int closeFlag = 0;       // set 300 ms after the lock's last label
  int closeNeedsFlag = 0;  // ... only while this flag is set (0: no such test)
  bool closeOpensGate = false;
  int openFlag = 0;  // opening condition: this set and openedFlag clear
  int openedFlag = 0;
  bool logAdHere = false;  // "ad here" at the door's "a3"
  bool operator==(const DoorSpec&) const = default;
};

struct StackedSpec {
  int room = 0, spot = 0;  // 0: the level has no stacked-item target
  int item = 0;
  int finalFlag = 0;
  std::string playFrom = "a2";
  bool operator==(const StackedSpec&) const = default;
};

// The contents rule of one inspection window: equally long lists of kinds and values.
struct WindowRule {
  std::vector<int> kinds;
  std::vector<Json> values;  // item numbers, or "N_i" texts for kind 2
  bool operator==(const WindowRule&) const = default;
};

// A line of the level's own voice answering a move that changes nothing in a close-up or an
// inspection window, chosen by where the tap landed and what was selected. The engine's plain
// lines answer every move no entry matches.
struct AnswerLine {
  static constexpr int kAnyItem = 0, kNoItem = -1, kAnyOrNone = -2;
  int room = 0, spot = 0;  // the close-up m<spot> of room; room 0: inspection window `spot`
  std::string label;       // only while the content shows this label; empty: any
  // What was tapped: "hitMc" (a target), a named part of the content (`hit8`), "drawing" (the
  // content's own picture), "locked" (the spot in the room view while it is locked), or a
  // puzzle's refusal ("swap": tiles that are not neighbours, "slide": a piece not beside the gap).
  std::string part = "hitMc";
  int item = kAnyItem;  // the selected item: kAnyItem any, kNoItem none, kAnyOrNone either
  std::string line;
  bool operator==(const AnswerLine&) const = default;
};
// The longest line that fits the answer band in one row.
inline constexpr std::size_t kAnswerMaxChars = 62;

// Where the three controllers differ.
struct LevelSettings {
  bool clearTargetOnEntryAndDown = true;  // NAVIGATION_FUN and Down clear the current target
  bool deselectOnOpen = true;     // ObjectClickInventry on opening, reopening, closing the window
  bool downSetKeepsDown = true;   // DOWN_SET_FUN leaves the Down button, no room entry
  bool room1WiresHud = true;      // HINT_HOME_FUN at room 1 entry
  bool windowSavesTarget = true;  // the window saves and restores the current target
  bool logUse = false;            // "abi" line per plain-use attempt
  bool multiPickupLaysOutAtClick = false;  // Level 2's copy of SM_CLIP_FUN
  bool operator==(const LevelSettings&) const = default;
};

// Named operations a level's scripts hook into content states: (engine, the content Clip).
using Hook = Callback<void(LevelEngine&, Clip&)>;
// A zoom script's binding operation `Z_<k>_FUN<r>` and the like, run at every room entry.
using ZoomScript = Callback<void(LevelEngine&)>;

struct LevelConfig {
  int number = 1;
  std::string storeName;
  std::vector<std::string> saveKeys;  // the record's keys, in the order SAVE_FUN writes them

  int rooms = 1;
  std::vector<int> spots;  // zoom spots of room r at [r-1]
  // Zoom spots of room r; 0 for a room past the table.
  int spotsIn(int room) const {
    return room >= 1 && room <= static_cast<int>(spots.size())
               ? spots[static_cast<std::size_t>(room - 1)]
               : 0;
  }
  std::vector<std::array<int, 4>> btn;              // BTN_Array rows, room r at [r-1]
  std::vector<std::array<std::string, 4>> nav;      // Btn_Nav_Array rows; "" stands for 0
  std::vector<std::vector<int>> completeStart;      // COMPLETE_ARR<r> start values
  std::vector<std::vector<StateRef>> completeWhen;  // completion condition of each spot

  int items = 0;
  std::vector<int> instances;  // instance count of item N at [N-1]
  int hitFlags = 0;

  std::vector<int> inWin;              // GME_IN_WIN_ARR from index 1
  std::vector<WindowRule> inWinRule;   // GME_IN_WIN_OBJ_ARR from index 1
  std::vector<ContentScript> windows;  // content `in_<i>` of window i at [i-1]

  std::vector<int> sameObjHitVal, mHit, objHit, potClick, mulObjHitVal;

  // Continued games recount multi-instance items: instance i counts while flag recountFlags[i-1]
  // is 0 (further instances never count); with recountFromMulObj the flags come from
  // MULOBJHITVALArr and only recountItem is recounted.
  std::vector<int> recountFlags;
  bool recountFromMulObj = false;
  int recountItem = 0;

  LevelSettings behaviour;
  DoorSpec door;
  StackedSpec stacked;

  // ZOOM_SHOTS_FUN_<r>: the script names bound at each entry of room r, in order.
  std::vector<std::vector<std::string>> roomScripts;
  // The spots and in-room targets registered as data, for the check of what they name.
  std::vector<SpotScript> spotTable;
  std::vector<InRoomTarget> inRoomTable;
  std::map<std::string, ZoomScript, std::less<>> scripts;
  std::map<std::string, Hook, std::less<>> hooks;
  std::vector<AnswerLine> answers;  // checked like the rest; the first that matches answers

  // Registration: a spot or in-room target filled into the template under its binding's name.
  void addSpot(const std::string& name, SpotScript s);
  void addInRoom(const std::string& name, InRoomTarget t);
  void addScript(const std::string& name, ZoomScript fn) { scripts[name] = std::move(fn); }
  void addHook(const std::string& name, Hook fn) { hooks[name] = std::move(fn); }
};

// Whether the record knows a key of that name for a level of `rooms` rooms (a level's saveKeys
// may name only these; per-room keys end in a room number).
bool isRecordKey(std::string_view key, int rooms);

// Whether a hook name is an operation the engine carries itself (`doorLockDone`); any other
// name must be registered in the level's hooks.
bool isEngineOperation(std::string_view name);

// Every fault of a level's tables, each naming the level, the table and the entry:
//   level 2 table completeWhen, room 1 spot 4: flag 51 is past the level's 50 flags
// Empty when the tables hold together; the game does not start on a level that has any.
std::vector<std::string> checkLevelConfig(const LevelConfig& c);

}  // namespace gv
