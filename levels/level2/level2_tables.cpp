// Level 2: three rooms in a row, 25 single items, 50 hit flags, four inspectable items that only
// set their viewed flags, two locked spots and the exit door in room 1 spot 11.
#include <string>

#include "engine/level_engine.hpp"
#include "levels/content_states.hpp"
#include "levels/level2/level2.hpp"
#include "levels/level_tables.hpp"
#include "levels/table_rows.hpp"

namespace gv {

LevelConfig level2Tables() {
  LevelConfig c;
  c.number = 2;
  c.storeName = "Adv-Gloamveil-Game_02";
  roomsInARow(c, {11, 12, 10});
  // The save record's keys: the level's own, in the order they are written (the record's format).
  c.saveKeys =
      recordKeys(c.rooms, {"BTN_Array", "Btn_Nav_Array", "COMPLETE_ARR<r>", "MULOBJHITVALArr",
                           "GME_IN_WIN_ARR", "GME_IN_WIN_OBJ_ARR", "OBJECTTAKE_ARR", "HIT_ARR"});
  c.completeStart[1][11] = 1;  // room 2 spot 12: locked until its in-room target
  c.completeStart[2][9] = 1;   // room 3 spot 10: likewise
  c.completeWhen = {
      {isTaken(1), isSet(11), isTaken(2), isSet(41), isTaken(3), isTaken(4), isTaken(5), isTaken(6),
       isTaken(7), isTaken(8), isSet(16)},
      {isTaken(9), isTaken(10), isTaken(11), isSet(13), isTaken(12), isTaken(13), isSet(14),
       isTaken(14), isTaken(15), isTaken(16), isTaken(17), isSet(1)},
      {isTaken(18), isTaken(19), isTaken(20), isSet(1), isTaken(21), isTaken(22), isTaken(23),
       isTaken(24), isSet(25), isTaken(25)},
  };
  c.items = 25;
  c.instances.assign(25, 1);
  c.hitFlags = 50;
  c.inWin = {15, 11, 6, 25};
  c.inWinRule.assign(4, neverLeaves());
  for (int viewed : {47, 48, 49, 50}) {
    ContentState a1;
    a1.setFlag = viewed;
    c.windows.push_back({a1});
  }
  c.mulObjHitVal = {};
  c.recountFromMulObj = true;
  c.recountItem = 18;
  c.behaviour.clearTargetOnEntryAndDown = false;
  c.behaviour.deselectOnOpen = false;
  c.behaviour.downSetKeepsDown = false;
  c.behaviour.room1WiresHud = false;
  c.behaviour.windowSavesTarget = false;
  c.behaviour.logUse = false;
  c.behaviour.multiPickupLaysOutAtClick = true;
  c.door = DoorSpec{.spot = 11,
                    .presentFlag = 17,
                    .closeFlag = 17,
                    .closeNeedsFlag = 0,
                    .closeOpensGate = false,
                    .openFlag = 17,
                    .openedFlag = 18,
                    .logAdHere = false};
  addLevel2Rooms(c);
  addLevel2Answers(c);
  return c;
}

}  // namespace gv
