// The save record as a whole: the rules its keys meet together, the level's start values and its
// fixed tables. Every rule here is one that play keeps: a state play reaches from an accepted
// record is accepted again, so that a continued game can always be saved and continued.
#include "engine/record_check.hpp"

#include <algorithm>

namespace gv {

namespace {

int flagOf(const std::vector<int>& flags, int n) {
  return n >= 1 && n <= static_cast<int>(flags.size()) ? flags[static_cast<std::size_t>(n - 1)] : 0;
}

// An item of several instances that the level recounts: how many of them were taken, and how
// many were used (each use sets the next of the item's flags).
struct Uses {
  int taken = 0, used = 0;
};

std::optional<Uses> usesOf(const LevelConfig& c, const LevelState& s, int n) {
  const auto ni = static_cast<std::size_t>(n - 1);
  if (ni >= s.OBJECTTAKE_ARR.size() || s.OBJECTTAKE_ARR[ni].size() < 2) return std::nullopt;
  if (c.recountFromMulObj && n != c.recountItem) return std::nullopt;
  const std::vector<int>& flags = c.recountFromMulObj ? s.MULOBJHITVALArr : c.recountFlags;
  if (flags.empty()) return std::nullopt;
  Uses u;
  for (std::size_t i = 0; i < s.OBJECTTAKE_ARR[ni].size(); ++i) {
    u.taken += s.OBJECTTAKE_ARR[ni][i] == 1 ? 1 : 0;
    if (i < flags.size()) u.used += flagOf(s.HIT_ARR, flags[i]) == 1 ? 1 : 0;
  }
  return u;
}

bool holdsIn(const LevelState& s, const StateRef& r) {
  if (r.kind == StateRef::Kind::Hit) return flagOf(s.HIT_ARR, r.n) == 1;
  if (r.n < 1 || r.n > static_cast<int>(s.OBJECTTAKE_ARR.size())) return false;
  return flagOf(s.OBJECTTAKE_ARR[static_cast<std::size_t>(r.n - 1)], r.instance) == 1;
}

}  // namespace

LevelState levelStartState(const LevelConfig& c) {
  LevelState s;
  s.GAME_Total = c.items;
  s.GME_IN_WIN_ARR = c.inWin;
  s.GME_IN_WIN_OBJ_ARR = c.inWinRule;
  s.BTN_Array = c.btn;
  s.Btn_Nav_Array = c.nav;
  s.BTN_Array.resize(static_cast<std::size_t>(c.rooms));
  s.Btn_Nav_Array.resize(static_cast<std::size_t>(c.rooms));
  s.COMPLETE_ARR.assign(static_cast<std::size_t>(c.rooms), {});
  for (int r = 1; r <= c.rooms; ++r) {
    const auto ri = static_cast<std::size_t>(r - 1);
    auto& row = s.COMPLETE_ARR[ri];
    row.assign(static_cast<std::size_t>(c.spotsIn(r)), 0);
    if (ri < c.completeStart.size())
      for (std::size_t k = 0; k < row.size() && k < c.completeStart[ri].size(); ++k)
        row[k] = c.completeStart[ri][k] ? 1 : 0;
  }
  s.OBJECTTAKE_ARR.assign(static_cast<std::size_t>(c.items), {});
  for (int n = 1; n <= c.items; ++n) {
    const auto ni = static_cast<std::size_t>(n - 1);
    const int inst = ni < c.instances.size() ? std::max(1, c.instances[ni]) : 1;
    s.OBJECTTAKE_ARR[ni].assign(static_cast<std::size_t>(inst), 0);
  }
  s.HIT_ARR.assign(static_cast<std::size_t>(c.hitFlags), 0);
  s.SAMEOBJHITVALArr = c.sameObjHitVal;
  s.MHitArr = c.mHit;
  s.OBJ_HIT_ARR = c.objHit;
  s.pot_CLICK_ARR = c.potClick;
  s.MULOBJHITVALArr = c.mulObjHitVal;
  // The completion copies watch flags and taken marks, all of them clear at a reset.
  s.ZOOM_COMPLETE_ARR.assign(static_cast<std::size_t>(c.rooms), {});
  for (std::size_t ri = 0; ri < s.COMPLETE_ARR.size(); ++ri)
    s.ZOOM_COMPLETE_ARR[ri].assign(s.COMPLETE_ARR[ri].size(), 0);
  return s;
}

void useLevelTables(const LevelState& start, LevelState& s) {
  s.GAME_Total = start.GAME_Total;
  s.BTN_Array = start.BTN_Array;
  s.Btn_Nav_Array = start.Btn_Nav_Array;
  s.GME_IN_WIN_ARR = start.GME_IN_WIN_ARR;
  s.GME_IN_WIN_OBJ_ARR = start.GME_IN_WIN_OBJ_ARR;
  s.SAMEOBJHITVALArr = start.SAMEOBJHITVALArr;
  s.OBJ_HIT_ARR = start.OBJ_HIT_ARR;
  s.pot_CLICK_ARR = start.pot_CLICK_ARR;
  s.MULOBJHITVALArr = start.MULOBJHITVALArr;
}

std::string wholeRecordFault(const LevelConfig& c, const LevelState& start, const LevelState& s) {
  // An item is held only once it was taken: one still lying in its room would be picked up
  // again and held twice.
  for (const int n : s.GAME_Arr) {
    const auto ni = static_cast<std::size_t>(n - 1);
    const bool taken = ni < s.OBJECTTAKE_ARR.size() &&
                       std::find(s.OBJECTTAKE_ARR[ni].begin(), s.OBJECTTAKE_ARR[ni].end(), 1) !=
                           s.OBJECTTAKE_ARR[ni].end();
    if (!taken)
      return "GAME_Arr holds item " + std::to_string(n) + ", which OBJECTTAKE_ARR[" +
             std::to_string(n) + "] says was never taken";
  }
  // An item of several instances is used only as often as it was taken, and it leaves the panel
  // when its last one is used: held with none left, the next one picked up would be added again.
  for (int n = 1; n <= static_cast<int>(s.OBJECTTAKE_ARR.size()); ++n) {
    const auto u = usesOf(c, s, n);
    if (!u) continue;
    if (u->used > u->taken)
      return "HIT_ARR marks " + std::to_string(u->used) + " uses of item " + std::to_string(n) +
             ", more than the " + std::to_string(u->taken) + " instance(s) OBJECTTAKE_ARR[" +
             std::to_string(n) + "] marks taken";
    if (u->taken == u->used &&
        std::find(s.GAME_Arr.begin(), s.GAME_Arr.end(), n) != s.GAME_Arr.end())
      return "GAME_Arr holds item " + std::to_string(n) + ", whose taken instances are all used";
  }
  // A spot is closed for good only once its work is done (flags are never cleared in play), or
  // while it waits to be unlocked: one closed before that would leave the level unfinishable.
  for (std::size_t ri = 0; ri < s.COMPLETE_ARR.size(); ++ri)
    for (std::size_t k = 0; k < s.COMPLETE_ARR[ri].size(); ++k) {
      if (s.COMPLETE_ARR[ri][k] != 1) continue;
      if (ri < start.COMPLETE_ARR.size() && k < start.COMPLETE_ARR[ri].size() &&
          start.COMPLETE_ARR[ri][k] == 1)
        continue;
      if (ri < c.completeWhen.size() && k < c.completeWhen[ri].size() &&
          holdsIn(s, c.completeWhen[ri][k]))
        continue;
      return "COMPLETE_ARR" + std::to_string(ri + 1) + "[" + std::to_string(k + 1) +
             "] closes a spot whose work is not done";
    }
  // The completion copies keep the values of the last reset, and nothing in play changes them.
  for (std::size_t ri = 0; ri < s.ZOOM_COMPLETE_ARR.size() && ri < start.ZOOM_COMPLETE_ARR.size();
       ++ri)
    for (std::size_t k = 0; k < s.ZOOM_COMPLETE_ARR[ri].size(); ++k)
      if (k < start.ZOOM_COMPLETE_ARR[ri].size() &&
          s.ZOOM_COMPLETE_ARR[ri][k] != start.ZOOM_COMPLETE_ARR[ri][k])
        return "ZOOM_COMPLETE_ARR" + std::to_string(ri + 1) + "[" + std::to_string(k + 1) +
               "] is not the value a reset gives";
  // The open spot must exist in the saved room.
  if (s.GME_TOPCOUNT > c.spotsIn(s.CFRAME))
    return "GME_TOPCOUNT " + std::to_string(s.GME_TOPCOUNT) + " is no spot of room " +
           std::to_string(s.CFRAME);
  return {};
}

}  // namespace gv
