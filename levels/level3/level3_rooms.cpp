// Level 3's zoom scripts: the 27 spots of rooms 1 to 3, each filled into the engine's template as
// data. The art these scripts name is declared from the same data at the end of the file.
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "levels/content_states.hpp"
#include "levels/level3/level3.hpp"
#include "levels/puzzle_tables.hpp"
#include "puzzles/puzzle_art.hpp"

namespace gv {

namespace {

// --- content states -----------------------------------------------------------------------

// A puzzle's resting state: skipped once solved, else the gate opens and the puzzle is set up.
ContentState puzzleState(int solvedFlag, std::string skipTo, std::string setup) {
  ContentState s;
  if (solvedFlag) s.skipIf = StateRef::hit(solvedFlag);
  s.skipTo = std::move(skipTo);
  s.gateOpen = true;
  s.hooks = {std::move(setup)};
  return s;
}

// A clue: showing the close-up is enough to set its flag.
SpotScript clue(int room, int k, int flag) {
  SpotScript s = spot(room, k);
  ContentState a1;
  a1.setFlag = flag;
  s.content = {a1};
  return s;
}

}  // namespace

// --- the spots ----------------------------------------------------------------------------

LevelContent level3Content() {
  LevelContent content;
  auto add = [&content](SpotScript s) { content.spots.push_back(std::move(s)); };
  auto dialSpot = [&add](int room, int k, int solvedFlag, int reward) {
    SpotScript s = spot(room, k);
    s.looks = {{isSet(solvedFlag), "a2"}};
    s.pictureHides = {Pickup::single(reward)};
    s.opensPuzzle = "Z_" + num(k) + "_CLIP" + num(room);
    add(s);
  };
  // Room 1.
  dialSpot(1, 1, 27, 19);
  dialSpot(1, 2, 5, 2);
  add(oneTarget(1, 3, 13, 18, 14));
  add(oneTarget(1, 4, 6, 10, 7));
  add(clue(1, 5, 1));
  {
    // The exit door's lock.
    SpotScript s = spot(1, 6);
    s.door = true;
    s.content = doorLock(23, 35);
    add(s);
  }
  {
    // A click, item 20, then the sliding pieces; item 21.
    SpotScript s = spot(1, 7);
    s.looks = {{isSet(30), "a2"}, {isSet(31), "a3"}};
    s.pictureHides = {Pickup::single(21)};
    ContentState a5;
    a5.stop = false;
    a5.gateClose = true;
    s.content = {entry(29, "a2", ClickArm{.flag = 29, .goTo = "a2"}),
                 entry(30, "a4", TargetArm{.item = 20}),
                 step(30),
                 puzzleState(31, "a6", "Z_7_CLIP1_MoveFun1"),
                 a5,
                 finalState({Pickup::single(21)})};
    add(s);
  }
  add(twoTargetsInTurn(1, 8, {.item = 21, .flag = 32}, {.item = 22, .flag = 33}, 23));
  add(oneTarget(1, 9, 4, 8, 5));
  dialSpot(1, 10, 21, 16);
  // Room 2.
  add(oneTarget(2, 1, 11, 16, 12));
  add(oneTarget(2, 2, 9, 13, 10));
  add(oneTarget(2, 3, 18, 26, 0));
  add(oneTarget(2, 4, 5, 9, 6));
  add(oneTarget(2, 5, 15, 20, 0));
  {
    // Item 22 lies free from the start; with no room picture, the spot draws it itself.
    SpotScript s = spot(2, 6);
    s.spotHides = {Pickup::single(22)};
    ContentState a1;
    a1.pickups = {Pickup::single(22)};
    s.content = {a1};
    add(s);
  }
  add(clue(2, 7, 2));
  add(oneTarget(2, 8, 8, 12, 9));
  add(oneTarget(2, 9, 19, 28, 20));
  {
    // A click, item 17, then the blank-tile swap, whose success label sets flag 25; item 18.
    SpotScript s = spot(2, 10);
    s.looks = {{isSet(24), "a2"}, {isSet(25), "a3"}};
    s.pictureHides = {Pickup::single(18)};
    s.content = {entry(23, "a2", ClickArm{.flag = 23, .goTo = "a2"}),
                 entry(24, "a4", TargetArm{.item = 17}),
                 step(24),
                 puzzleState(25, "a6", "Z_10_CLIP2_MoveFun1"),
                 step(25),
                 finalState({Pickup::single(18)})};
    add(s);
  }
  // Room 3.
  add(oneTarget(3, 1, 7, 11, 8));
  {
    // A click that sets nothing, then the wheels; solving them takes item 10; item 11.
    SpotScript s = spot(3, 2);
    s.looks = {{isSet(15), "a2"}};
    s.pictureHides = {Pickup::single(11)};
    s.content = {entry(15, "a4", ClickArm{.goTo = "a2"}),
                 puzzleState(15, "a4", wheelsSetup("Z_2_CLIP3")), step(15),
                 finalState({Pickup::single(11)})};
    add(s);
  }
  add(oneTarget(3, 3, 3, 7, 4));
  dialSpot(3, 4, 3, 1);
  add(oneTarget(3, 5, 16, 22, 17));
  add(oneTarget(3, 6, 12, 17, 13));
  add(clue(3, 7, 4));
  return content;
}

void addLevel3Rooms(LevelConfig& c) {
  addContent(c, level3Content());
}

// --- the art these scripts name ---------------------------------------------------------------

void declareLevel3Art(ArtNeeds& needs, const LevelConfig& cfg, const std::string& level,
                      const std::string& by) {
  declareEngineArt(needs, cfg, level, by);
  puzzles::declarePuzzleArt(needs, puzzleTables(), 3, level);
  for (const SpotScript& s : level3Content().spots) {
    const std::string content = declareSpotArt(needs, cfg, level, s, by);
    if (!s.opensPuzzle.empty()) {
      const puzzles::DialLockInstance* inst = findDialLock(3, s.opensPuzzle);
      if (!inst) continue;
      const puzzles::PuzzleAction& rw = inst->reward;
      needs.add({content + "/a4:obj" + num(rw.item) + "_" + num(rw.instance), {}, 0, by});
    }
  }
  // The inspection windows.
  declareWindows(needs, cfg, level, by);
}

}  // namespace gv
