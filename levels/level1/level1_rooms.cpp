// Level 1's zoom scripts: the 26 spots of rooms 1 to 4 and the in-room target `CutterMc`, each
// filled into the engine's template as data, plus the few operations that are Level 1's own (the
// hide-cell decisions, the cutter's handler, the tile swap and dial locks). The art these scripts
// name is declared from the same data at the end of the file.
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "levels/content_states.hpp"
#include "levels/level1/level1.hpp"
#include "levels/puzzle_tables.hpp"

namespace gv {

namespace {

// --- content states -----------------------------------------------------------------------

ContentState gateClosedOnly() {
  ContentState s;
  s.stop = false;
  s.gateClose = true;
  return s;
}

// A sub-view opened by `clickmc` (deselecting the pressed cell), its target, then a pickup.
ContentScript subViewTarget(int item, int flag, int pickup) {
  return {entry(flag, "a4", SubViewArm{.deselect = true}),
          entry(flag, "a4", TargetArm{.item = item}), step(flag, true),
          finalState({Pickup::single(pickup)})};
}

SpotScript simpleSpot(int room, int k, int item) {
  SpotScript s = spot(room, k);
  s.looks = {{isTaken(item), "a2"}};
  s.simple = {Pickup::single(item)};
  return s;
}

// --- Level 1's own operations ---------------------------------------------------------------

// Item 2's two hide-cell targets decide in their final state: gone after both uses, otherwise
// back in the panel, deselected.
void item2Decide(LevelEngine& e, Clip&) {
  if (e.hit(2) == 1 && e.hit(3) == 1) {
    e.OBJECT_SPLICE_FUN(2);
    return;
  }
  e.restoreCell(2);
}

// Room 3 spot 4 before the switch: item 21 comes back and the target arms again.
void item21HandBack(LevelEngine& e, Clip& content) {
  e.restoreCell(21);
  content.stopAt("a1");
}

// --- the spots ----------------------------------------------------------------------------

}  // namespace

LevelContent level1Content() {
  LevelContent content;
  content.inRoom = {{"CutterFun", level1Cutter()}};
  content.everyRoom = {"ObjectClickInventry", "ObjectTakenOuterFun"};
  auto add = [&content](SpotScript s) { content.spots.push_back(std::move(s)); };
  // Room 1.
  {
    SpotScript s = spot(1, 1);
    s.looks = {{isSet(2), "a2"}};
    s.pictureHides = {Pickup::multiple(5, 1, 1)};
    s.content = {entry(2, "a3", TargetArm{.item = 2, .use = UseKind::HideCell}), step(2),
                 finalState({Pickup::multiple(5, 1, 1)}, {"item2Decide"})};
    add(s);
  }
  add(simpleSpot(1, 2, 20));
  add(oneTarget(1, 3, 17, 22, 18));
  for (auto [k, flag, item, pickup] : {std::tuple{4, 30, 23, 24}, std::tuple{5, 16, 11, 12}}) {
    SpotScript s = spot(1, k);
    s.looks = {{isSet(flag), "a2"}};
    s.pictureHides = {Pickup::single(pickup)};
    s.content = subViewTarget(item, flag, pickup);
    add(s);
  }
  {
    // The stacked-item target: both instances of item 5, then item 6.
    SpotScript s = spot(1, 6);
    s.looks = {{isSet(10), "a2"}};
    s.pictureHides = {Pickup::single(6)};
    s.pictureShowWhile = {{"hit8", 8}, {"hit9", 9}};
    s.content = {entry(10, "a3", TargetArm{.item = 5, .use = UseKind::Stacked}), gateClosedOnly(),
                 finalState({Pickup::single(6)})};
    add(s);
  }
  {
    // The exit door's lock.
    SpotScript s = spot(1, 7);
    s.door = true;
    s.content = doorLock(24, 31);
    add(s);
  }
  // Room 2.
  {
    SpotScript s = spot(2, 1);
    s.looks = {{isSet(14), "a2"}};
    s.content = targetThenPickup(9, 14, {Pickup::single(10)});
    add(s);
  }
  add(simpleSpot(2, 2, 1));
  {
    SpotScript s = spot(2, 3);
    s.looks = {{isSet(3), "a2"}};
    s.pictureHides = {Pickup::single(3)};
    s.content = {entry(3, "a3", TargetArm{.item = 2, .use = UseKind::HideCell}), step(3),
                 finalState({Pickup::single(3)}, {"item2Decide"})};
    add(s);
  }
  // The clue of the dial lock in room 4 spot 1.
  add(oneTarget(2, 4, 13, 18, 0));
  {
    SpotScript s = spot(2, 5);
    s.looks = {{isSet(6), "a2"}};
    s.pictureHides = {Pickup::multiple(5, 2, 2)};
    s.opensPuzzle = "Z_5_CLIP2";
    add(s);
  }
  {
    // Sub-view: item 18 opens the drawer, then the tile swap, then item 19. The opener goes to
    // "a2"; the entry actions there and at "a4" send it on to the phase the flags call for.
    // The drawer (`hit1`, in the room picture and the close-up) is open once item 18 was used.
    const ChildLook drawer{"hit1", {{isSet(24), "a2"}}};
    SpotScript s = spot(2, 6);
    s.looks = {{isSet(25), "a2"}};
    s.pictureHides = {Pickup::single(19)};
    s.pictureChildLooks = {drawer};
    ContentState a1 = entry(25, "a6", SubViewArm{.deselect = true});
    a1.childLooks = {drawer};
    ContentState a4;
    a4.skipIf = isSet(25);
    a4.skipTo = "a6";
    a4.gateOpen = true;
    a4.hooks = {"Z_6_CLIP2_MoveFun2"};
    s.content = {a1,
                 entry(24, "a4", TargetArm{.item = 18}),
                 step(24),
                 a4,
                 gateClosedOnly(),
                 finalState({Pickup::single(19)})};
    add(s);
  }
  add(oneTarget(2, 7, 15, 21, 16));
  add(twoTargetsInTurn(2, 8, {.item = 6, .flag = 11}, {.item = 7, .flag = 12}, 8));
  // Room 3.
  add(simpleSpot(3, 1, 7));
  add(oneTarget(3, 2, 12, 17, 13));
  // The clue of the dial lock in room 2 spot 5.
  add(oneTarget(3, 3, 4, 5, 0));
  {
    // Item 21 is only tried here until the switch of room 4 spot 3 sets flag 27.
    SpotScript s = spot(3, 4);
    s.looks = {{isSet(28), "a2"}};
    s.pictureHides = {Pickup::single(22)};
    ContentState a3;
    a3.skipIf = isSet(27);
    a3.skipTo = "a4";
    a3.gateOpen = true;
    a3.hooks = {"item21HandBack"};
    s.content = {entry(27, "a4", TargetArm{.item = 21, .use = UseKind::HideCell}),
                 gateClosedOnly(),
                 a3,
                 entry(28, "a6", TargetArm{.item = 21}),
                 step(28),
                 finalState({Pickup::single(22)})};
    add(s);
  }
  add(oneTarget(3, 5, 10, 15, 11));
  add(simpleSpot(3, 6, 17));
  {
    SpotScript s = spot(3, 7);
    s.looks = {{isSet(20), "a2"}};
    s.content = targetThenPickup(14, 20, {Pickup::single(15)});
    add(s);
  }
  // Room 4.
  {
    SpotScript s = spot(4, 1);
    s.looks = {{isSet(19), "a2"}};
    s.pictureHides = {Pickup::single(14)};
    s.opensPuzzle = "Z_1_CLIP4";
    add(s);
  }
  {
    // Target, pickup, second target, pickup; once item 4 is taken the second target follows at
    // once.
    SpotScript s = spot(4, 2);
    s.looks = {{isSet(4), "a2"}, {isSet(13), "a3"}};
    s.pictureHides = {Pickup::single(4), Pickup::single(9)};
    ContentState a3 = finalState({Pickup::single(4)});
    a3.skipIf = isTaken(4);
    a3.skipTo = "a4";
    ContentState a4 = entry(13, "a6", TargetArm{.item = 8});
    a4.gateOpen = true;
    s.content = {entry(4, "a3", TargetArm{.item = 3}), step(4), a3, a4, step(13),
                 finalState({Pickup::single(9)})};
    add(s);
  }
  {
    // The switch: its click sets flag 27; the room picture shows it thrown once it is.
    SpotScript s = spot(4, 3);
    s.looks = {{isSet(27), "a2"}};
    s.content = {entry(27, "a2", ClickArm{.flag = 27, .goTo = "a2"}), ContentState{}};
    add(s);
  }
  {
    SpotScript s = spot(4, 4);
    s.looks = {{isSet(29), "a2"}};
    s.pictureHides = {Pickup::single(23)};
    s.content = subViewTarget(22, 29, 23);
    add(s);
  }
  return content;
}

InRoomTarget level1Cutter() {
  InRoomTarget t;
  t.room = 1;
  t.child = "CutterMc";
  // Armed only by a room entry made while no close-up is open; item 1 makes the cutter play.
  const PerTargetArm cut{.item = 1, .playFrom = "a2", .current = true, .handler = "CutterHitFun"};
  ContentState a1 = entry(1, "a3", cut);
  ContentState a2 = gateClosedOnly();
  a2.setFlag = 1;
  t.content = {a1, a2, finalState({Pickup::single(2)})};
  return t;
}

void addLevel1Rooms(LevelConfig& c) {
  addContent(c, level1Content());
  c.addHook("item2Decide", item2Decide);
  c.addHook("item21HandBack", item21HandBack);
}

// --- the art these scripts name ---------------------------------------------------------------

void declareLevel1Art(ArtNeeds& needs, const LevelConfig& cfg, const std::string& level,
                      const std::string& by) {
  declareEngineArt(needs, cfg, level, by);
  for (const SpotScript& s : level1Content().spots) {
    const std::string content = declareSpotArt(needs, cfg, level, s, by);
    if (!s.opensPuzzle.empty()) {
      const puzzles::DialLockInstance* inst = findDialLock(1, s.opensPuzzle);
      if (!inst) continue;
      needs.add({content, {"a1", "a2", "a3", "a4"}, 4, by});
      needs.add({content + "/a1:clickmc", {}, 0, by});
      for (int i = 1; i <= inst->dials; ++i)
        needs.add({content + "/a2:c" + num(i), {}, inst->wrap, by});
      const puzzles::PuzzleAction& rw = inst->reward;
      needs.add({content + "/a4:obj" + num(rw.item) + "_" + num(rw.instance), {}, 0, by});
    }
  }
  // Room 2 spot 6: the tiles.
  const std::string z6 = level + "/a2:Clip2/m6";
  if (const puzzles::TileSwapInstance* t = findTileSwap(1, "Z_6_CLIP2"))
    for (int i = 1; i <= t->tiles(); ++i)
      needs.add(
          {z6 + "/a2:m6_1/" + std::string(t->setupLabel) + ":m" + num(i), {}, t->tiles(), by});
  // The cutter in room 1.
  InRoomTarget ct = level1Cutter();
  declareContent(needs, cfg, level + "/a1:Clip1/" + ct.child, ct.content, by);
  // The inspection windows and the worked looks of items 16 and 20.
  declareWindows(needs, cfg, level, by);
  for (int item : cfg.inWin) {
    const std::string md = "md" + num(item);
    needs.add({level + "/a1:PAN_MC/CONT_MC/" + md + "/#1:hit1", {}, 2, by});
    needs.add({level + "/a1:PAN_MC/CONT_MC/" + md + "/#2:hit1", {}, 2, by});
    needs.add({level + "/a1:called/#" + num(item) + ":" + md + "/hit1", {}, 2, by});
  }
  // The count of item 5.
  needs.add({level + "/a1:PAN_MC/CONT_MC/md5/stxt", {}, 0, by});
}

}  // namespace gv
