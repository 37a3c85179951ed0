// Level 3: three rooms in a row, 23 single items, 37 hit flags, three inspectable items and the
// exit door in room 1 spot 6.
#include <string>

#include "engine/level_engine.hpp"
#include "levels/content_states.hpp"
#include "levels/level3/level3.hpp"
#include "levels/level_tables.hpp"

namespace gv {

LevelConfig level3Tables() {
  LevelConfig c;
  c.number = 3;
  c.storeName = "Adv-Gloamveil-Game_03";
  // The save record's keys, in the order they are written (the record's format).
  c.saveKeys = {"GME_TOPCOUNT",
                "GME_ID",
                "CFRAME",
                "GAME_Arr",
                "GAME_Total",
                "ARROW_BTN_ARRAY",
                "BTN_Array",
                "Btn_Nav_Array",
                "COMPLETE_ARR1",
                "COMPLETE_ARR2",
                "COMPLETE_ARR3",
                "GME_IN_WIN_ARR",
                "GME_IN_WIN_OBJ_ARR",
                "OBJECTTAKE_ARR",
                "Folwercount",
                "HIT_ARR",
                "HITCOUNT",
                "HIT_CLIP",
                "SAMEOBJHITVALArr",
                "MHitArr",
                "pot_CLICK_ARR",
                "OBJ_HIT_ARR",
                "ZOOM_COMPLETE_ARR1",
                "ZOOM_COMPLETE_ARR2",
                "ZOOM_COMPLETE_ARR3",
                "TIMECNT",
                "Score"};
  c.rooms = 3;
  c.spots = {10, 10, 7};
  c.btn = {{0, 1, 0, 0}, {1, 1, 0, 0}, {1, 0, 0, 0}};
  c.nav = {{"", "a2", "", ""}, {"a1", "a3", "", ""}, {"a2", "", "", ""}};
  c.completeStart = {std::vector<int>(10, 0), std::vector<int>(10, 0), std::vector<int>(7, 0)};
  c.completeWhen = {
      {isTaken(19), isTaken(2), isTaken(14), isTaken(7), isSet(3), isSet(35), isTaken(21),
       isTaken(23), isTaken(5), isTaken(16)},
      {isTaken(12), isTaken(10), isSet(27), isTaken(6), isSet(21), isTaken(22), isSet(3),
       isTaken(9), isTaken(20), isTaken(18)},
      {isTaken(8), isTaken(11), isTaken(4), isTaken(1), isTaken(17), isTaken(13), isSet(5)},
  };
  c.items = 23;
  c.instances.assign(23, 1);
  c.hitFlags = 37;
  c.inWin = {1, 10, 14};
  c.inWinRule = {WindowRule{{0}, {3}}, WindowRule{{1}, {0}}, WindowRule{{0}, {15}}};
  {
    // Window 1 (item 1): item 2 used inside, then item 3 offered.
    ContentState a1;
    a1.skipIf = isSet(6);
    a1.skipTo = "a3";
    a1.arm = Arm::target(2);
    ContentState a2;
    a2.stop = false;
    a2.setFlag = 6;
    a2.gateClose = true;
    ContentState a3;
    a3.gateOpen = true;
    a3.pickups = {Pickup::single(3)};
    // Window 2 (item 10): the click sets flag 14.
    ContentState b1;
    b1.skipIf = isSet(14);
    b1.skipTo = "a2";
    b1.arm = Arm::click(14, "a2", false);
    b1.arm.handler = "Z_IN_WIN_CLIP_CLICK";
    ContentState b2;
    b2.gateOpen = true;
    // Window 3 (item 14): the click plays the part, then item 15 offered.
    ContentState c1;
    c1.skipIf = isSet(19);
    c1.skipTo = "a3";
    c1.arm = Arm::click(0, "a2", true);
    c1.arm.handler = "Z_IN_WIN_CLIP_CLICK3";
    ContentState c2;
    c2.stop = false;
    c2.gateClose = true;
    c2.setFlag = 19;
    ContentState c3;
    c3.gateOpen = true;
    c3.pickups = {Pickup::single(15)};
    c.windows = {{a1, a2, a3}, {b1, b2}, {c1, c2, c3}};
  }
  c.recountFlags = {44, 45};
  c.behaviour.deselectOnOpen = false;
  c.behaviour.logUse = true;
  c.door = DoorSpec{.spot = 6,
                    .presentFlag = 35,
                    .closeFlag = 36,
                    .closeNeedsFlag = 0,
                    .closeOpensGate = true,
                    .openFlag = 36,
                    .openedFlag = 37,
                    .logAdHere = true};
  addLevel3Rooms(c);
  return c;
}

}  // namespace gv
