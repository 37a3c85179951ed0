// A level folder read into the tables the engine runs on, and written back: the five files of one
// level (level.json, rooms.json, operations.json, answers.json, puzzles.json), their format both
// ways, the template words a level's operations are made of, and every fault of a folder, each
// naming the file, the JSON path and what was expected. Nothing here throws or aborts.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/level_config.hpp"
#include "platform/json.hpp"
#include "puzzles/puzzle_art.hpp"

namespace gv {

// A level's zoom scripts as data: the spots of its rooms (each bound as `Z_<k>_FUN<r>`), its
// in-room targets under their binding names, and the scripts bound last at every room entry.
struct InRoomScript {
  std::string name;
  InRoomTarget target;
  bool operator==(const InRoomScript&) const = default;
};
struct LevelContent {
  std::vector<SpotScript> spots;
  std::vector<InRoomScript> inRoom;
  std::vector<std::string> everyRoom;
  bool operator==(const LevelContent&) const = default;
};

// One step of a level's own operation. Each word does one thing the engine already knows:
//   restoreCell      the item's cell comes back to the panel, deselected
//   takeOutWhenSet   the item leaves the panel once every flag is set; otherwise restoreCell
//   playFrom/stopAt  the content plays on from / stops at a label
//   unlockSpot       the locked spot of a room shows its unlocked look ("a3"); the first time
//                    (flag still clear) the flag is set and the spot opens at once
//   cellLookFollows  while the flag is set the item's cell (and its flying copy) shows its worked
//                    look: `hit1` on frame 2
//   deselect         the pressed cell is deselected (ObjectClickInventry)
struct LevelWord {
  enum class Kind {
    RestoreCell,
    TakeOutWhenSet,
    PlayFrom,
    StopAt,
    UnlockSpot,
    CellLookFollows,
    Deselect
  };
  Kind kind = Kind::RestoreCell;
  int item = 0, room = 0, spot = 0, flag = 0;
  std::vector<int> flags;
  std::string label;
  bool operator==(const LevelWord&) const = default;
};
struct LevelOperation {
  std::string name;
  std::vector<LevelWord> words;
  bool operator==(const LevelOperation&) const = default;
};

// Everything one level folder holds, as read.
struct LevelData {
  LevelConfig config;  // sizes, start values, windows, answers, content registered
  LevelContent content;
  std::vector<LevelOperation> operations;
  std::vector<std::string> recordKeys;  // the level's own keys, "<r>" standing for each room
  puzzles::InstanceTables puzzles;      // each instance's level set to config.number
};

// One fault of a level folder: level1/rooms.json at spots[3].content[0].arm.target.item:
// expected an item number 1..24.
struct LevelFault {
  std::string file, path, expected;
  std::string text() const;
};

// The file names of a level folder, in the order they are read.
inline constexpr std::string_view kLevelFiles[] = {"level.json", "rooms.json", "operations.json",
                                                   "answers.json", "puzzles.json"};

// Reads the folder `dir` (e.g. "levels/level1") into data: faults gathers every fault, named by
// `shown` (the folder as the reader should see it) and the file. A folder with faults still
// yields what could be read, and the engine must not run it.
LevelData readLevelFolder(const std::string& dir, const std::string& shown,
                          std::vector<LevelFault>& faults);
// The same from the files' texts by name (what a test or a pack step holds in memory).
LevelData readLevelTexts(const std::vector<std::pair<std::string, std::string>>& files,
                         const std::string& shown, std::vector<LevelFault>& faults);
// The level's files as they are written, by name.
std::vector<std::pair<std::string, Json>> levelFiles(const LevelData& d);
// Writes them into `dir` (pretty, one table row a line); false with why on failure.
bool writeLevelFolder(const LevelData& d, const std::string& dir, std::string& why);
// A value as the level files write it: two-space indent, short arrays on one line.
std::string prettyJson(const Json& v);

// Registers the operations' words as hooks (and as room scripts where the rooms name them) and
// the content's spots and in-room targets, and derives the room lists: spots, in-room targets,
// then everyRoom. Puzzle operations are the controller's (levels/).
void registerLevelData(LevelData& d);

// The references checkLevelConfig leaves: the words' items, flags and spots, the puzzles' places,
// fields and flags, the content's labels; each fault's file is the level file it stands in.
std::vector<LevelFault> checkLevelReferences(const LevelData& d);
// The file of the table a checkLevelConfig fault names.
std::string levelFileOfTable(const std::string& problem);

// The record's keys in the order they are written: the keys every level writes first, the
// level's own ("<r>" expanded for each room), then the zoom completions, the time and the score.
std::vector<std::string> recordKeys(int rooms, const std::vector<std::string>& own);
// The level's own keys of a full list (the inverse of recordKeys).
std::vector<std::string> ownRecordKeys(int rooms, const std::vector<std::string>& all);

}  // namespace gv
