// Level 2's zoom scripts: the 33 spots of rooms 1 to 3 and the in-room targets `m13` of room 2
// and `m11` of room 3, each filled into the engine's template as data by its pattern (one target;
// a target and a second animation; a sub-view with a puzzle; a sub-view with a target, then
// tiles; a clue; a free pickup; an in-room target that unlocks a locked spot), plus the few
// operations that start the puzzles. The art these scripts name is declared from the same data
// at the end of the file.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "levels/content_states.hpp"
#include "levels/level2/level2.hpp"
#include "levels/puzzle_tables.hpp"
#include "puzzles/puzzle_art.hpp"

namespace gv {

namespace {

std::string fieldOf(int room, int k) {
  return "Z_" + num(k) + "_CLIP" + num(room);
}

// --- content states -----------------------------------------------------------------------

ContentState rest(std::vector<Pickup> pickups = {}, bool gateOpen = true) {
  ContentState s;
  s.gateOpen = gateOpen;
  s.pickups = std::move(pickups);
  return s;
}
std::vector<Pickup> offer(int item) {
  if (item == 0) return {};
  return {Pickup::single(item)};
}
ContentState removing(ContentState s, std::vector<int> items) {
  s.removeItems = std::move(items);
  return s;
}

// Pattern A: "a1" target, "a2" step, "a3" rest with the pickup.
ContentScript patternA(int item, int done, int flag2, int offers) {
  return {
      entry(done, "a3", PerTargetArm{.item = item, .flag = done, .flag2 = flag2, .playFrom = "a2"}),
      step(), rest(offer(offers))};
}
// Pattern B: as A, then "a3" plays the second animation "a4" (its flag) on every visit to "a5".
ContentScript patternB(int item, int done, int second) {
  ContentState a3;
  a3.hooks = {"playOnFromA4"};
  return {entry(done, "a3", PerTargetArm{.item = item, .flag = done, .playFrom = "a2"}), step(), a3,
          step(second), rest()};
}
// Pattern C: "a1" sub-view opener, "a2" the puzzle (its setup operation), "a3" success step
// (taking a used-up inspectable out of the panel), "a4" rest with the pickup.
ContentScript patternC(int done, std::string setup, bool tiles, int offers,
                       std::vector<int> a3Removes = {}) {
  ContentState a2 = entry(done, "a4");
  a2.gateOpen = tiles;
  a2.hooks = {std::move(setup)};
  return {entry(done, "a4", SubViewArm{}), a2, removing(step(done, true), std::move(a3Removes)),
          rest(offer(offers))};
}
// Pattern D: "a1" opener, "a2" target, "a3" step, "a4" tiles, "a5" success step, "a6" rest.
ContentScript patternD(int item, int useFlag, int done, std::string setup, int offers) {
  ContentState a3 = step(0, true);
  ContentState a4 = entry(done, "a6");
  a4.gateOpen = true;
  a4.hooks = {std::move(setup)};
  return {entry(useFlag, "a4", SubViewArm{}),
          entry(useFlag, "a4", PerTargetArm{.item = item, .flag = useFlag, .playFrom = "a3"}),
          a3,
          a4,
          step(done),
          rest(offer(offers))};
}

SpotScript spot(int room, int k, int done, ContentScript content = {}) {
  SpotScript s;
  s.room = room;
  s.spot = k;
  s.looksOnSpot = true;
  if (done) s.looks = {{isSet(done), "a3"}};
  s.content = std::move(content);
  return s;
}

// --- Level 2's own operations ---------------------------------------------------------------

std::string tileSetup(std::string_view field) {
  const puzzles::TileSwapInstance* inst = findTileSwap(2, field);
  return inst ? std::string(inst->setupName) : std::string(field) + "_MoveFun1";
}

// A spot of patterns A to D: the item its target takes, the flag the use sets (useFlag: D's
// sub-view target), the flag it is done on, B's second animation flag, the item its rest offers,
// A's second flag set at the use (0: none) and the items C's success takes out of the panel.
struct TargetRow {
  int room = 0, spot = 0;
  int item = 0;
  int useFlag = 0;
  int done = 0;
  int second = 0;
  int offers = 0;
  int flag2 = 0;
  std::vector<int> removes{};
};

}  // namespace

LevelContent level2Content() {
  LevelContent content;
  for (Level2Unlock& u : level2Unlocks()) content.inRoom.push_back({u.name, std::move(u.target)});
  // `offers`: the item whose picture `obj<M>_0` the spot's third closed picture hides once taken.
  auto add = [&content](SpotScript s, int offers) {
    s.spotHides = offer(offers);
    content.spots.push_back(std::move(s));
  };
  auto oneTarget = [&add](const TargetRow& r) {
    add(spot(r.room, r.spot, r.done, patternA(r.item, r.done, r.flag2, r.offers)), r.offers);
  };
  auto secondAnimation = [&add](const TargetRow& r) {
    add(spot(r.room, r.spot, r.done, patternB(r.item, r.done, r.second)), 0);
  };
  auto dial = [&add](int room, int k) {
    const std::string field = fieldOf(room, k);
    const puzzles::DialLockInstance* inst = findDialLock(2, field);
    const int done = inst ? inst->solvedFlag : 0;
    const int offers = inst ? inst->reward.item : 0;
    SpotScript s = spot(room, k, done);
    s.opensPuzzle = field;
    add(s, offers);
  };
  auto tiles = [&add](const TargetRow& r) {
    const std::string setup = tileSetup(fieldOf(r.room, r.spot));
    add(spot(r.room, r.spot, r.done, patternC(r.done, setup, true, r.offers, r.removes)), r.offers);
  };
  auto targetThenTiles = [&add](const TargetRow& r) {
    const std::string setup = tileSetup(fieldOf(r.room, r.spot));
    add(spot(r.room, r.spot, r.done, patternD(r.item, r.useFlag, r.done, setup, r.offers)),
        r.offers);
  };
  auto clue = [&add](int room, int k, int flag) {
    SpotScript s = spot(room, k, 0);
    ContentState a1;
    a1.setFlag = flag;
    s.content = {a1};
    add(s, 0);
  };

  // Room 1.
  dial(1, 1);
  oneTarget({.room = 1, .spot = 2, .item = 16, .done = 2, .flag2 = 4});
  oneTarget({.room = 1, .spot = 3, .item = 14, .done = 5, .offers = 2});
  secondAnimation({.room = 1, .spot = 4, .item = 12, .done = 6, .second = 8});
  targetThenTiles({.room = 1, .spot = 5, .item = 19, .useFlag = 9, .done = 10, .offers = 3});
  {
    // A single sequence Clip clicked five times; its step sets the done flag.
    ContentState a1 = entry(11, "a3");
    a1.hooks = {sequenceSetup("Z6")};
    add(spot(1, 6, 11, {a1, step(11), rest(offer(4))}), 4);
  }
  oneTarget({.room = 1, .spot = 7, .item = 21, .done = 12, .offers = 5});
  add(spot(1, 8, 13, patternC(13, sequenceSetup("Z8"), false, 6)), 6);
  dial(1, 9);
  oneTarget({.room = 1, .spot = 10, .item = 17, .done = 15, .offers = 8});
  {
    // The exit door's lock: a sequence behind a sub-view; its rest closes the spot by itself
    // 300 ms later and leaves the gate shut for the door.
    SpotScript s = spot(1, 11, 0);
    s.looksOnSpot = false;
    s.door = true;
    ContentState a2 = entry(16, "a4");
    a2.hooks = {sequenceSetup("Z11")};
    ContentState a4 = rest({}, false);
    a4.hooks = {"doorLockDone"};
    s.content = {entry(16, "a4", SubViewArm{}), a2, removing(step(16, true), {15}), a4};
    add(s, 0);
  }
  // Room 2.
  targetThenTiles({.room = 2, .spot = 1, .item = 8, .useFlag = 19, .done = 20, .offers = 9});
  oneTarget({.room = 2, .spot = 2, .item = 23, .done = 21, .offers = 10});
  oneTarget({.room = 2, .spot = 3, .item = 20, .done = 22, .offers = 11});
  oneTarget({.room = 2, .spot = 4, .item = 2, .done = 23});
  tiles({.room = 2, .spot = 5, .done = 24, .offers = 12});
  dial(2, 6);  // the keypad
  oneTarget({.room = 2, .spot = 7, .item = 22, .done = 26});
  oneTarget({.room = 2, .spot = 8, .item = 5, .done = 27, .offers = 14});
  dial(2, 9);
  tiles({.room = 2, .spot = 10, .done = 29, .offers = 16, .removes = {6}});
  oneTarget({.room = 2, .spot = 11, .item = 18, .done = 30, .offers = 17});
  clue(2, 12, 31);
  // Room 3.
  oneTarget({.room = 3, .spot = 1, .item = 4, .done = 34, .offers = 18});
  oneTarget({.room = 3, .spot = 2, .item = 9, .done = 35, .offers = 19});
  oneTarget({.room = 3, .spot = 3, .item = 13, .done = 36, .offers = 20});
  clue(3, 4, 37);
  tiles({.room = 3, .spot = 5, .done = 38, .offers = 21, .removes = {25}});
  oneTarget({.room = 3, .spot = 6, .item = 10, .done = 39, .offers = 22});
  oneTarget({.room = 3, .spot = 7, .item = 3, .done = 40, .offers = 23});
  tiles({.room = 3, .spot = 8, .done = 41, .offers = 24});
  secondAnimation({.room = 3, .spot = 9, .item = 7, .done = 42, .second = 44});
  {
    // The free pickup behind the locked spot.
    SpotScript s = spot(3, 10, 0);
    s.content = {rest(offer(25), false)};
    add(s, 25);
  }
  return content;
}

std::vector<Level2Unlock> level2Unlocks() {
  // The target `m<spot>` of the room, the item it takes, the flag its use sets, the flag of the
  // first unlock and the spot it unlocks.
  struct Row {
    int room = 0, spot = 0, item = 0, flag = 0, unlockFlag = 0, lockedSpot = 0;
  };
  auto make = [](const Row& r) {
    Level2Unlock u;
    u.name = "Z_" + num(r.spot) + "_FUN" + num(r.room);
    u.item = r.item;
    u.flag = r.flag;
    u.unlockFlag = r.unlockFlag;
    u.lockedSpot = r.lockedSpot;
    u.target.room = r.room;
    u.target.child = "m" + num(r.spot);
    u.target.onlyWithoutOpenSpot = false;
    const PerTargetArm arm{.item = r.item,
                           .flag = r.flag,
                           .playFrom = "a2",
                           .handler = fieldOf(r.room, r.spot) + "_HIT"};
    ContentState a3;
    a3.stop = false;
    a3.gateOpen = true;
    ContentState a4;
    a4.hooks = {fieldOf(r.room, r.spot) + "_FUN_4"};
    u.target.content = {entry(r.flag, "a4", arm), step(), a3, a4};
    return u;
  };
  return {make({.room = 2, .spot = 13, .item = 24, .flag = 32, .unlockFlag = 33, .lockedSpot = 12}),
          make({.room = 3, .spot = 11, .item = 1, .flag = 45, .unlockFlag = 46, .lockedSpot = 10})};
}

namespace {

// Pattern G's rest: the locked spot shows its unlocked look, and the first time only it
// becomes clickable at once.
void unlockRest(LevelEngine& e, const Level2Unlock& u) {
  const int room = u.target.room;
  if (ClipPtr locked = e.zoomClip(fieldOf(room, u.lockedSpot))) locked->stopAt(3);
  if (e.hit(u.unlockFlag) != 0) return;
  e.setHit(u.unlockFlag);
  e.unlockZoomSpot(room, u.lockedSpot);
}

}  // namespace

void addLevel2Rooms(LevelConfig& c) {
  addContent(c, level2Content());
  for (auto& u : level2Unlocks()) {
    const std::string rest = u.target.content.size() == 4 && !u.target.content[3].hooks.empty()
                                 ? u.target.content[3].hooks.front()
                                 : u.name + "_FUN_4";
    c.addHook(rest, [u](LevelEngine& e, Clip&) { unlockRest(e, u); });
  }
  c.addHook("playOnFromA4", [](LevelEngine&, Clip& content) { content.playFrom("a4"); });
}

// --- the art these scripts name ---------------------------------------------------------------

void declareLevel2Art(ArtNeeds& needs, const LevelConfig& cfg, const std::string& level,
                      const std::string& by) {
  declareEngineArt(needs, cfg, level, by);
  puzzles::declarePuzzleArt(needs, puzzleTables(), 2, level);
  for (const SpotScript& s : level2Content().spots) {
    const std::string k = num(s.spot);
    const std::string spotPath = level + "/a" + num(s.room) + ":Clip" + num(s.room) + "/m" + k;
    const bool locked = (s.room == 2 && s.spot == 12) || (s.room == 3 && s.spot == 10);
    if (!s.looks.empty() || locked) needs.add({spotPath, {"a1", "a2", "a3"}, 3, by});
    for (const Pickup& p : s.spotHides)
      needs.add({spotPath + "/a3:" + pickupName(p, p.first), {}, 0, by});
    if (!s.content.empty())
      declareContent(needs, cfg, spotPath + "/a2:m" + k + "_1", s.content, by);
    if (s.door) {
      const std::string pic = spotPath + "/a1:m" + k + "_2";
      needs.add({pic, {"a1", "a2"}, 2, by});
      needs.add({pic + "/a2:door", {"a1", "a2", "a3", "a4"}, 4, by});
    }
  }
  for (const auto& u : level2Unlocks()) {
    const std::string r = num(u.target.room);
    declareContent(needs, cfg, level + "/a" + r + ":Clip" + r + "/" + u.target.child,
                   u.target.content, by);
  }
  declareWindows(needs, cfg, level, by);
}

}  // namespace gv
