// One-off: writes the three levels' C++ tables as level folders (levels/level<n>/*.json).
#include <iostream>

#include "engine/level_data.hpp"
#include "levels/level1/level1.hpp"
#include "levels/level2/level2.hpp"
#include "levels/level3/level3.hpp"
#include "levels/level_tables.hpp"
#include "levels/puzzle_tables.hpp"

using namespace gv;

namespace {
// Only the kind is set here; each caller fills in the fields its word needs and leaves the others
// at their defaults.
LevelWord word(LevelWord::Kind k) {
  LevelWord w;
  w.kind = k;
  return w;
}
}  // namespace

int main(int argc, char** argv) {
  // Without an argument the folders go under "levels" in the current working directory, so level 2
  // lands in levels/level2.
  const std::string root = argc > 1 ? argv[1] : "levels";
  using K = LevelWord::Kind;
  for (int n = 1; n <= 3; ++n) {
    LevelData d;
    d.config = levelTables(n);
    d.content = n == 1 ? level1Content() : n == 2 ? level2Content() : level3Content();
    d.puzzles = n == 1 ? level1Puzzles() : n == 2 ? level2Puzzles() : level3Puzzles();
    d.recordKeys = ownRecordKeys(d.config.rooms, d.config.saveKeys);
    // The folder holds only the reduced key list, so expanding it again must give exactly the
    // table's save keys. A mismatch ends the run before this level is written, while folders of
    // lower levels stay on disk.
    if (recordKeys(d.config.rooms, d.recordKeys) != d.config.saveKeys) {
      std::cerr << "level " << n << ": record keys do not round-trip\n";
      return 1;
    }
    if (n == 1) {
      LevelWord decide = word(K::TakeOutWhenSet);
      decide.item = 2;
      decide.flags = {2, 3};
      d.operations.push_back({"item2Decide", {decide}});
      LevelWord back = word(K::RestoreCell);
      back.item = 21;
      LevelWord stop = word(K::StopAt);
      stop.label = "a1";
      d.operations.push_back({"item21HandBack", {back, stop}});
      d.operations.push_back({"ObjectClickInventry", {word(K::Deselect)}});
      LevelWord l16 = word(K::CellLookFollows), l20 = word(K::CellLookFollows);
      l16.flag = 23;
      l16.item = 16;
      l20.flag = 26;
      l20.item = 20;
      d.operations.push_back({"ObjectTakenOuterFun", {l16, l20}});
    }
    if (n == 2) {
      // Each operation takes its name from the first hook of the target's fourth content state
      // ("a4"), so every unlock needs at least four states and a hook there. The spot it unlocks
      // lies in the target's own room.
      for (const Level2Unlock& u : level2Unlocks()) {
        LevelWord w = word(K::UnlockSpot);
        w.room = u.target.room;
        w.spot = u.lockedSpot;
        w.flag = u.unlockFlag;
        d.operations.push_back({u.target.content[3].hooks.front(), {w}});
      }
      LevelWord w = word(K::PlayFrom);
      w.label = "a4";
      d.operations.push_back({"playOnFromA4", {w}});
    }
    std::string why;
    if (!writeLevelFolder(d, root + "/level" + std::to_string(n), why)) {
      std::cerr << why << "\n";
      return 1;
    }
  }
  return 0;
}
