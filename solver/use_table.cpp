// The use table (see use_table.hpp): every content script of the level with the items its armed
// targets name.
#include "solver/use_table.hpp"
#include "platform/art_names.hpp"

#include <cstdlib>

#include "engine/level_config.hpp"
#include "levels/level_tables.hpp"
#include "platform/clip.hpp"

namespace gv::solver {

namespace {

// A script may arm different items in different states; the set merges repeats, and a state whose
// arm is not a target adds nothing.
std::set<int> armedItems(const ContentScript& script, const LevelConfig& cfg) {
  std::set<int> out;
  for (const ContentState& st : script) {
    const auto* t = std::get_if<TargetArm>(&st.arm);
    // A stacked target takes the level's stacked item in place of its own; while that item is 0,
    // it falls to the next branch like other arms.
    if (t && t->use == UseKind::Stacked && cfg.stacked.item)
      out.insert(cfg.stacked.item);
    else if (isTarget(st.arm))
      out.insert(targetItem(st.arm));
  }
  return out;
}

std::string spotPlace(int room, int spot) {
  return "r" + std::to_string(room) + "/" + spotClipName(spot) + "/" + spotContentName(spot);
}

std::string inRoomPlace(const InRoomTarget& t) {
  return "r" + std::to_string(t.room) + "/" + t.child;
}

// "Clip<r>" -> r, else 0.
int roomOf(const std::string& name) {
  // Searching back from position 0 can match only a prefix. "Clip12" gives 12, "Clip" and "Clip2a"
  // give 0, and so does "Clip0", so a room's number must be above 0.
  if (name.rfind("Clip", 0) != 0 || name.size() == 4) return 0;
  for (std::size_t i = 4; i < name.size(); ++i)
    if (name[i] < '0' || name[i] > '9') return 0;
  return std::atoi(name.c_str() + 4);
}

}  // namespace

UseTable::UseTable(int level) {
  const LevelConfig cfg = levelTables(level);
  auto addSpot = [&](const SpotScript& s) {
    std::set<int> items = armedItems(s.content, cfg);
    // An empty set makes no entry, so itemsFor answers null there; scripts that share a place
    // merge their items.
    if (!items.empty()) items_[spotPlace(s.room, s.spot)].insert(items.begin(), items.end());
  };
  auto addInRoom = [&](const InRoomTarget& t) {
    std::set<int> items = armedItems(t.content, cfg);
    if (!items.empty()) items_[inRoomPlace(t)].insert(items.begin(), items.end());
  };
  for (const SpotScript& s : cfg.spotTable) addSpot(s);
  for (const InRoomTarget& t : cfg.inRoomTable) addInRoom(t);
  for (std::size_t w = 0; w < cfg.windows.size(); ++w) {
    std::set<int> items = armedItems(cfg.windows[w], cfg);
    if (!items.empty()) items_["w/in_" + std::to_string(w + 1)] = std::move(items);
  }
  inspectable_.insert(cfg.inWin.begin(), cfg.inWin.end());
  // Must run last, since it reaches just the places already in the map.
  for (auto& [place, items] : items_) items.insert(inspectable_.begin(), inspectable_.end());
}

const std::set<int>* UseTable::itemsFor(const Clip& hitMc) const {
  const Clip* content = hitMc.parent();
  if (!content) return nullptr;
  const Clip* up = content->parent();
  if (!up) return nullptr;
  std::string place;
  if (up->name() == "InWind") {
    place = "w/" + content->name();
  } else if (const int r = roomOf(up->name())) {
    place = "r" + std::to_string(r) + "/" + content->name();
  } else if (up->parent()) {
    // A spot's content sits one Clip deeper: below Clip3, m2 and m2_1 the key is "r3/m2/m2_1".
    // With no room found, place stays empty and the lookup misses.
    if (const int r2 = roomOf(up->parent()->name()))
      place = "r" + std::to_string(r2) + "/" + up->name() + "/" + content->name();
  }
  auto it = items_.find(place);
  if (it == items_.end()) return nullptr;
  return &it->second;
}

}  // namespace gv::solver
