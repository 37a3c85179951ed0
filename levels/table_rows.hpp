// Builders of the table rows the three levels share: the save record's key list, the rooms of a
// level laid out in a row, the windows' contents rules and the answer lines. A level's tables say
// only what is their own.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/level_config.hpp"

namespace gv {

// Stands for a key of each room, "COMPLETE_ARR<r>" for COMPLETE_ARR1 to COMPLETE_ARR<rooms>.
inline constexpr std::string_view kEachRoom = "<r>";

// The save record's keys in the order they are written (the record's format): the keys every
// level writes first, the level's own, then the zoom completions of each room, the time and the
// score.
inline std::vector<std::string> recordKeys(int rooms, const std::vector<std::string>& own) {
  std::vector<std::string> keys = {"GME_TOPCOUNT", "GME_ID",     "CFRAME",
                                   "GAME_Arr",     "GAME_Total", "ARROW_BTN_ARRAY"};
  std::vector<std::string> all = own;
  all.insert(all.end(), {"ZOOM_COMPLETE_ARR<r>", "TIMECNT", "Score"});
  for (const std::string& key : all) {
    if (!key.ends_with(kEachRoom)) {
      keys.push_back(key);
      continue;
    }
    const std::string stem = key.substr(0, key.size() - kEachRoom.size());
    for (int r = 1; r <= rooms; ++r) keys.push_back(stem + std::to_string(r));
  }
  return keys;
}

// Rooms in a row, with the zoom spots of room r at [r-1]: each room's arrows lead to the room
// before it and the room after it, and every spot starts open.
inline void roomsInARow(LevelConfig& c, std::vector<int> spots) {
  c.rooms = static_cast<int>(spots.size());
  c.spots = std::move(spots);
  c.btn.clear();
  c.nav.clear();
  c.completeStart.clear();
  for (int r = 1; r <= c.rooms; ++r) {
    const bool before = r > 1, after = r < c.rooms;
    c.btn.push_back({before ? 1 : 0, after ? 1 : 0, 0, 0});
    c.nav.push_back({before ? "a" + std::to_string(r - 1) : "",
                     after ? "a" + std::to_string(r + 1) : "", "", ""});
    c.completeStart.emplace_back(static_cast<std::size_t>(c.spotsIn(r)), 0);
  }
}

// The contents rule of an inspection window: its item leaves the panel once the window's pickup
// of `item` is taken (kind 0), or never leaves by its contents (kind 1, with a placeholder value).
inline WindowRule leavesWithPickup(int item) {
  return {.kinds = {0}, .values = {item}};
}
inline WindowRule neverLeaves() {
  return {.kinds = {1}, .values = {0}};
}

// An answer line for a refused item on the target of room r spot k (while the content shows
// `label`, if given); with AnswerLine::kNoItem, for the target tapped with no item.
inline AnswerLine refused(int r, int k, std::string line, int item = AnswerLine::kAnyItem,
                          std::string label = {}) {
  return {r, k, std::move(label), "hitMc", item, std::move(line)};
}

// The same answer line for each of several refused items on the target of room r spot k; put
// before the spot's line for any item, since the first line that matches answers.
inline void refusedEach(std::vector<AnswerLine>& out, int r, int k,
                        std::initializer_list<int> items, const std::string& line,
                        const std::string& label = {}) {
  for (int item : items) out.push_back(refused(r, k, line, item, label));
}

// What a key says in a lock it does not open: each key carries the mark of its own lock.
inline constexpr const char* kWrongKeyLine = "Wrong key: the {item} carries another lock's mark.";

// An answer line for a tap on a named part of a close-up's content ("drawing": its own picture),
// or of a room (spot 0).
inline AnswerLine part(int r, int k, std::string name, std::string line, std::string label = {},
                       int item = AnswerLine::kNoItem) {
  return {r, k, std::move(label), std::move(name), item, std::move(line)};
}

// An answer line for a tap on spot k of room r in the room view while the spot is locked (it
// starts complete, with all it holds still to give, until its lock opens), with an item or none.
inline AnswerLine locked(int r, int k, std::string line) {
  return {r, k, {}, "locked", AnswerLine::kAnyOrNone, std::move(line)};
}

}  // namespace gv
