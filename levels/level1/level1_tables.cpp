// Level 1: four rooms in a row, 24 items (item 5 twice), 33 hit flags, two inspectable items,
// the stacked-item target in room 1 spot 6 and the exit door in room 1 spot 7.
#include <string>

#include "engine/level_engine.hpp"
#include "levels/content_states.hpp"
#include "levels/level1/level1.hpp"
#include "levels/level_tables.hpp"
#include "levels/table_rows.hpp"

namespace gv {

namespace {

// The worked looks of items 16 and 20, on their cells and on the flying copy.
void objectTakenOuter(LevelEngine& e, Clip&) {
  ClipPtr called = e.levelClip() ? e.levelClip()->child("called") : nullptr;
  for (auto [flag, item] : {std::pair{23, 16}, std::pair{26, 20}}) {
    if (e.hit(flag) != 1) continue;
    if (ClipPtr c = e.cell(item))
      if (ClipPtr h = c->child("hit1")) h->stopAt(2);
    if (called) {
      called->stopAt(item);
      if (ClipPtr copy = called->child("md" + std::to_string(item)))
        if (ClipPtr h = copy->child("hit1")) h->stopAt(2);
    }
  }
}
}  // namespace

LevelConfig level1Tables() {
  LevelConfig c;
  c.number = 1;
  c.storeName = "Adv-Gloamveil-Game_01";
  roomsInARow(c, {7, 8, 7, 4});
  // The save record's keys: the level's own, in the order they are written (the record's format).
  c.saveKeys =
      recordKeys(c.rooms, {"HITCOUNT", "HIT_CLIP", "SAMEOBJHITVALArr", "MHitArr", "pot_CLICK_ARR",
                           "OBJ_HIT_ARR", "GME_IN_WIN_ARR", "GME_IN_WIN_OBJ_ARR", "BTN_Array",
                           "Btn_Nav_Array", "COMPLETE_ARR<r>", "OBJECTTAKE_ARR", "HIT_ARR"});
  c.completeWhen = {
      {isTaken(5, 1), isTaken(20), isTaken(18), isTaken(24), isTaken(12), isTaken(6), isSet(31)},
      {isTaken(10), isTaken(1), isTaken(3), isSet(19), isTaken(5, 2), isTaken(19), isTaken(16),
       isTaken(8)},
      {isTaken(7), isTaken(13), isSet(6), isTaken(22), isTaken(11), isTaken(17), isTaken(15)},
      {isTaken(14), isTaken(9), isSet(28), isTaken(23)},
  };
  c.items = 24;
  c.instances.assign(24, 1);
  c.instances[4] = 2;  // item 5
  c.hitFlags = 33;
  c.inWin = {16, 20};
  c.inWinRule = {neverLeaves(), leavesWithPickup(21)};
  c.windows = {
      // Window 1 (item 16): clicking its part sets flag 23.
      {entry(23, "a2", ClickArm{.flag = 23, .goTo = "a2"}), runs({"ObjectTakenOuterFun"})},
      // Window 2 (item 20): item 19 used inside, then item 21 offered.
      {entry(26, "a3", TargetArm{.item = 19}), step(26),
       finalState({Pickup::single(21)}, {"ObjectTakenOuterFun"})},
  };
  c.sameObjHitVal = {8, 9};
  c.mHit = {0, 0, 0};
  c.objHit = {2, 3, 4};
  c.potClick = {};
  c.recountFlags = {8, 9};
  c.behaviour = LevelSettings{};  // Level 1 is the reference: every setting on, no use log
  c.door = DoorSpec{.spot = 7,
                    .presentFlag = 31,
                    .closeFlag = 32,
                    .closeNeedsFlag = 31,
                    .closeOpensGate = false,
                    .openFlag = 31,
                    .openedFlag = 33,
                    .logAdHere = true};
  c.stacked = StackedSpec{.room = 1, .spot = 6, .item = 5, .finalFlag = 10, .playFrom = "a2"};
  c.addScript("ObjectClickInventry", [](LevelEngine& e) { e.ObjectClickInventry(); });
  c.addHook("ObjectTakenOuterFun", objectTakenOuter);
  c.addScript("ObjectTakenOuterFun", [](LevelEngine& e) {
    if (e.levelClip()) objectTakenOuter(e, *e.levelClip());
  });
  addLevel1Rooms(c);
  addLevel1Answers(c);
  return c;
}

}  // namespace gv
