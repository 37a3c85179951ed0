// Level 3: three rooms in a row, 23 single items, 37 hit flags, three inspectable items and the
// exit door in room 1 spot 6.
#include <string>

#include "engine/level_engine.hpp"
#include "levels/content_states.hpp"
#include "levels/level3/level3.hpp"
#include "levels/level_tables.hpp"
#include "levels/table_rows.hpp"

namespace gv {

LevelConfig level3Tables() {
  LevelConfig c;
  c.number = 3;
  c.storeName = "Adv-Gloamveil-Game_03";
  roomsInARow(c, {10, 10, 7});
  // The save record's keys: the level's own, in the order they are written (the record's format).
  c.saveKeys = recordKeys(
      c.rooms, {"BTN_Array", "Btn_Nav_Array", "COMPLETE_ARR<r>", "GME_IN_WIN_ARR",
                "GME_IN_WIN_OBJ_ARR", "OBJECTTAKE_ARR", "Folwercount", "HIT_ARR", "HITCOUNT",
                "HIT_CLIP", "SAMEOBJHITVALArr", "MHitArr", "pot_CLICK_ARR", "OBJ_HIT_ARR"});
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
  c.inWinRule = {leavesWithPickup(3), neverLeaves(), leavesWithPickup(15)};
  const ClickArm viewed{.flag = 14, .goTo = "a2", .handler = "Z_IN_WIN_CLIP_CLICK"};
  const ClickArm played{.goTo = "a2", .play = true, .handler = "Z_IN_WIN_CLIP_CLICK3"};
  c.windows = {
      // Window 1 (item 1): item 2 used inside, then item 3 offered.
      targetThenPickup(2, 6, {Pickup::single(3)}),
      // Window 2 (item 10): the click sets flag 14.
      {entry(14, "a2", viewed), finalState({})},
      // Window 3 (item 14): the click plays the part, then item 15 offered.
      {entry(19, "a3", played), step(19), finalState({Pickup::single(15)})},
  };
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
  addLevel3Answers(c);
  return c;
}

}  // namespace gv
