// Level state and its save record: start values, RESET_FUN, SAVE_FUN, LOAD_FUN, and the check
// that keeps a damaged record from half-loading a level.
#include <algorithm>
#include <string>

#include "engine/level_engine.hpp"

namespace gv {

using Json = nlohmann::ordered_json;

const std::vector<std::string>& saveKeysOfLevel(int level) {
  static const std::vector<std::string> k1 = {"GME_TOPCOUNT",
                                              "GME_ID",
                                              "CFRAME",
                                              "GAME_Arr",
                                              "GAME_Total",
                                              "ARROW_BTN_ARRAY",
                                              "HITCOUNT",
                                              "HIT_CLIP",
                                              "SAMEOBJHITVALArr",
                                              "MHitArr",
                                              "pot_CLICK_ARR",
                                              "OBJ_HIT_ARR",
                                              "GME_IN_WIN_ARR",
                                              "GME_IN_WIN_OBJ_ARR",
                                              "BTN_Array",
                                              "Btn_Nav_Array",
                                              "COMPLETE_ARR1",
                                              "COMPLETE_ARR2",
                                              "COMPLETE_ARR3",
                                              "COMPLETE_ARR4",
                                              "OBJECTTAKE_ARR",
                                              "HIT_ARR",
                                              "ZOOM_COMPLETE_ARR1",
                                              "ZOOM_COMPLETE_ARR2",
                                              "ZOOM_COMPLETE_ARR3",
                                              "ZOOM_COMPLETE_ARR4",
                                              "TIMECNT",
                                              "Score"};
  static const std::vector<std::string> k2 = {"GME_TOPCOUNT",
                                              "GME_ID",
                                              "CFRAME",
                                              "GAME_Arr",
                                              "GAME_Total",
                                              "ARROW_BTN_ARRAY",
                                              "BTN_Array",
                                              "Btn_Nav_Array",
                                              "COMPLETE_ARR1",
                                              "COMPLETE_ARR2",
                                              "COMPLETE_ARR3",
                                              "MULOBJHITVALArr",
                                              "GME_IN_WIN_ARR",
                                              "GME_IN_WIN_OBJ_ARR",
                                              "OBJECTTAKE_ARR",
                                              "HIT_ARR",
                                              "ZOOM_COMPLETE_ARR1",
                                              "ZOOM_COMPLETE_ARR2",
                                              "ZOOM_COMPLETE_ARR3",
                                              "TIMECNT",
                                              "Score"};
  static const std::vector<std::string> k3 = {"GME_TOPCOUNT",
                                              "GME_ID",
                                              "CFRAME",
                                              "GAME_Arr",
                                              "GAME_Total",
                                              "ARROW_BTN_ARRAY",
                                              "BTN_Array",
                                              "Btn_Nav_Array",
                                              "COMPLETE_ARR1",
                                              "COMPLETE_ARR2",
                                              "COMPLETE_ARR3",
                                              "GME_IN_WIN_ARR",
                                              "GME_IN_WIN_OBJ_ARR",
                                              "OBJECTTAKE_ARR",
                                              "Folwercount",
                                              "HIT_ARR",
                                              "HITCOUNT",
                                              "HIT_CLIP",
                                              "SAMEOBJHITVALArr",
                                              "MHitArr",
                                              "pot_CLICK_ARR",
                                              "OBJ_HIT_ARR",
                                              "ZOOM_COMPLETE_ARR1",
                                              "ZOOM_COMPLETE_ARR2",
                                              "ZOOM_COMPLETE_ARR3",
                                              "TIMECNT",
                                              "Score"};
  static const std::vector<std::string> none;
  switch (level) {
    case 1:
      return k1;
    case 2:
      return k2;
    case 3:
      return k3;
    default:
      return none;
  }
}

void LevelConfig::addSpot(const std::string& name, SpotScript s) {
  scripts[name] = [s = std::move(s)](LevelEngine& e) { e.bindSpot(s); };
}

void LevelConfig::addInRoom(const std::string& name, InRoomTarget t) {
  scripts[name] = [t = std::move(t)](LevelEngine& e) { e.bindInRoom(t); };
}

namespace {

// A list with the empty text at index 0, as the record keeps tables.
template <class T>
Json fromOne(const std::vector<T>& v) {
  Json a = Json::array();
  a.push_back("");
  for (const auto& x : v) a.push_back(x);
  return a;
}

Json navEntry(const std::string& s) {
  return s.empty() ? Json(0) : Json(s);
}

bool isInt(const Json& v) {
  return v.is_number_integer() || v.is_number_unsigned();
}
bool isFlag(const Json& v) {
  return isInt(v) && (v.get<long long>() == 0 || v.get<long long>() == 1);
}

// A list from index 1 whose index 0 is a text: the items, or an error.
bool oneBased(const Json& v, std::size_t size, std::string& why, const char* what) {
  if (!v.is_array() || v.empty() || !v[0].is_string()) {
    why = std::string(what) + " is not a list with a text at index 0";
    return false;
  }
  if (size != static_cast<std::size_t>(-1) && v.size() != size + 1) {
    why = std::string(what) + " holds " + std::to_string(v.size() - 1) + " entries, expected " +
          std::to_string(size);
    return false;
  }
  return true;
}

bool intsFromOne(const Json& v, std::size_t size, std::vector<int>& out, std::string& why,
                 const char* what, int lo, int hi) {
  if (!oneBased(v, size, why, what)) return false;
  out.clear();
  for (std::size_t i = 1; i < v.size(); ++i) {
    if (!isInt(v[i]) || v[i].get<long long>() < lo || v[i].get<long long>() > hi) {
      why = std::string(what) + "[" + std::to_string(i) + "] is not a number in " +
            std::to_string(lo) + ".." + std::to_string(hi);
      return false;
    }
    out.push_back(v[i].get<int>());
  }
  return true;
}

bool intIn(const Json& v, int lo, int hi, int& out, std::string& why, const std::string& what) {
  if (!isInt(v) || v.get<long long>() < lo || v.get<long long>() > hi) {
    why = what + " is not a number in " + std::to_string(lo) + ".." + std::to_string(hi);
    return false;
  }
  out = v.get<int>();
  return true;
}

// "COMPLETE_ARR3" -> 3 for the prefix, 0 when the name is something else.
int roomOfKey(const std::string& key, const std::string& prefix) {
  if (key.rfind(prefix, 0) != 0 || key.size() == prefix.size()) return 0;
  int r = 0;
  for (std::size_t i = prefix.size(); i < key.size(); ++i) {
    if (key[i] < '0' || key[i] > '9') return 0;
    r = r * 10 + (key[i] - '0');
    if (r > 99) return 0;
  }
  return r;
}

}  // namespace

void LevelEngine::startState() {
  const LevelConfig& c = *cfg_;
  st_.GME_TOPCOUNT = 0;
  st_.GME_ID = 0;
  st_.CFRAME = 1;
  st_.GAME_Arr.clear();
  st_.GAME_Total = c.items;
  st_.GME_IN_WIN_ARR = c.inWin;
  st_.GME_IN_WIN_OBJ_ARR = c.inWinRule;
  st_.BTN_Array = c.btn;
  st_.Btn_Nav_Array = c.nav;
  st_.BTN_Array.resize(static_cast<std::size_t>(c.rooms));
  st_.Btn_Nav_Array.resize(static_cast<std::size_t>(c.rooms));
  st_.COMPLETE_ARR.assign(static_cast<std::size_t>(c.rooms), {});
  for (int r = 1; r <= c.rooms; ++r) {
    const auto ri = static_cast<std::size_t>(r - 1);
    const int k = ri < c.spots.size() ? c.spots[ri] : 0;
    auto& row = st_.COMPLETE_ARR[ri];
    row.assign(static_cast<std::size_t>(k), 0);
    if (ri < c.completeStart.size())
      for (std::size_t s = 0; s < row.size() && s < c.completeStart[ri].size(); ++s)
        row[s] = c.completeStart[ri][s] ? 1 : 0;
  }
  st_.OBJECTTAKE_ARR.assign(static_cast<std::size_t>(c.items), {});
  for (int n = 1; n <= c.items; ++n) {
    const auto ni = static_cast<std::size_t>(n - 1);
    const int inst = ni < c.instances.size() ? std::max(1, c.instances[ni]) : 1;
    st_.OBJECTTAKE_ARR[ni].assign(static_cast<std::size_t>(inst), 0);
  }
  st_.HIT_ARR.assign(static_cast<std::size_t>(c.hitFlags), 0);
  st_.SAMEOBJHITVALArr = c.sameObjHitVal;
  st_.MHitArr = c.mHit;
  st_.OBJ_HIT_ARR = c.objHit;
  st_.pot_CLICK_ARR = c.potClick;
  st_.MULOBJHITVALArr = c.mulObjHitVal;
  st_.HITCOUNT = 0;
  st_.Folwercount = 0;
  // The working references to targets go; the arrows are found again at the next room.
  HIT_PARENT_CLIP.reset();
  HIT_ID = 0;
  HIT_CLIP_REF.reset();
  st_.HIT_CLIP.clear();
  TEMP_HIT_PARENT_CLIP.reset();
  st_.ARROW_BTN_ARRAY.clear();
  // Last: the completion copies, from the flags they watch (all just cleared).
  st_.ZOOM_COMPLETE_ARR.assign(static_cast<std::size_t>(c.rooms), {});
  for (int r = 1; r <= c.rooms; ++r) {
    const auto ri = static_cast<std::size_t>(r - 1);
    auto& row = st_.ZOOM_COMPLETE_ARR[ri];
    row.assign(st_.COMPLETE_ARR[ri].size(), 0);
    for (std::size_t s = 0; s < row.size(); ++s)
      if (ri < c.completeWhen.size() && s < c.completeWhen[ri].size())
        row[s] = holds(c.completeWhen[ri][s]) ? 1 : 0;
  }
}

void LevelEngine::RESET_FUN() {
  shell_.preloadInterstitialAd();
  startState();
}

Json LevelEngine::keyJson(const std::string& key) const {
  if (key == "GME_TOPCOUNT") return st_.GME_TOPCOUNT;
  if (key == "GME_ID") return st_.GME_ID;
  if (key == "CFRAME") return st_.CFRAME;
  if (key == "GAME_Arr") return Json(st_.GAME_Arr);
  if (key == "GAME_Total") return st_.GAME_Total;
  if (key == "ARROW_BTN_ARRAY") return Json(st_.ARROW_BTN_ARRAY);
  if (key == "HITCOUNT") return st_.HITCOUNT;
  if (key == "Folwercount") return st_.Folwercount;
  if (key == "HIT_CLIP") return st_.HIT_CLIP;
  if (key == "TIMECNT") return st_.TIMECNT;
  if (key == "Score") return st_.Score;
  if (key == "SAMEOBJHITVALArr") return fromOne(st_.SAMEOBJHITVALArr);
  if (key == "MHitArr") return fromOne(st_.MHitArr);
  if (key == "OBJ_HIT_ARR") return fromOne(st_.OBJ_HIT_ARR);
  if (key == "pot_CLICK_ARR") return fromOne(st_.pot_CLICK_ARR);
  if (key == "MULOBJHITVALArr") return fromOne(st_.MULOBJHITVALArr);
  if (key == "GME_IN_WIN_ARR") return fromOne(st_.GME_IN_WIN_ARR);
  if (key == "HIT_ARR") return fromOne(st_.HIT_ARR);
  if (key == "GME_IN_WIN_OBJ_ARR") {
    Json a = Json::array({""});
    for (const auto& r : st_.GME_IN_WIN_OBJ_ARR)
      a.push_back(Json::array({Json(r.kinds), Json(r.values)}));
    return a;
  }
  if (key == "OBJECTTAKE_ARR") {
    Json a = Json::array({""});
    for (const auto& row : st_.OBJECTTAKE_ARR) a.push_back(fromOne(row));
    return a;
  }
  if (key == "BTN_Array") {
    Json a = Json::array({""});
    for (const auto& row : st_.BTN_Array) a.push_back(Json(row));
    return a;
  }
  if (key == "Btn_Nav_Array") {
    Json a = Json::array({""});
    for (const auto& row : st_.Btn_Nav_Array) {
      Json r = Json::array();
      for (const auto& s : row) r.push_back(navEntry(s));
      a.push_back(r);
    }
    return a;
  }
  if (int r = roomOfKey(key, "COMPLETE_ARR"); r >= 1 && r <= cfg_->rooms)
    return fromOne(st_.COMPLETE_ARR[static_cast<std::size_t>(r - 1)]);
  if (int r = roomOfKey(key, "ZOOM_COMPLETE_ARR"); r >= 1 && r <= cfg_->rooms) {
    Json a = Json::array({""});
    for (int v : st_.ZOOM_COMPLETE_ARR[static_cast<std::size_t>(r - 1)])
      a.push_back(Json::array({"", v}));
    return a;
  }
  return nullptr;
}

Json LevelEngine::recordJson() const {
  Json rec = Json::object();
  for (const auto& k : cfg_->saveKeys) rec[k] = keyJson(k);
  return rec;
}

void LevelEngine::SAVE_FUN() {
  // The arrows stand in the record by name: a Clip has no value that outlives the run.
  st_.ARROW_BTN_ARRAY.clear();
  for (const auto& a : arrows)
    if (a) st_.ARROW_BTN_ARRAY.push_back(a->name());
  st_.HIT_CLIP = HIT_CLIP_REF ? HIT_CLIP_REF->name() : std::string();
  for (const auto& k : cfg_->saveKeys) LEVEL_SO.set(k, keyJson(k));
  LEVEL_SO.flush();
}

bool LevelEngine::readKey(const std::string& key, const Json& v, LevelState& out,
                          std::string& why) const {
  const LevelConfig& c = *cfg_;
  const int rooms = c.rooms;
  if (key == "GME_TOPCOUNT") return intIn(v, 0, 999, out.GME_TOPCOUNT, why, key);
  if (key == "GME_ID") return intIn(v, 0, 9999, out.GME_ID, why, key);
  if (key == "CFRAME") return intIn(v, 1, rooms, out.CFRAME, why, key);
  if (key == "GAME_Total") {
    if (!intIn(v, c.items, c.items, out.GAME_Total, why, key)) return false;
    return true;
  }
  if (key == "GAME_Arr") {
    if (!v.is_array()) {
      why = key + " is not a list";
      return false;
    }
    out.GAME_Arr.clear();
    for (std::size_t i = 0; i < v.size(); ++i) {
      int n = 0;
      if (!intIn(v[i], 1, c.items, n, why, key + "[" + std::to_string(i) + "]")) return false;
      if (std::find(out.GAME_Arr.begin(), out.GAME_Arr.end(), n) != out.GAME_Arr.end()) {
        why = key + " holds item " + std::to_string(n) + " twice";
        return false;
      }
      out.GAME_Arr.push_back(n);
    }
    return true;
  }
  if (key == "ARROW_BTN_ARRAY") {
    // A placeholder: any list of names, never used.
    if (!v.is_array() ||
        !std::all_of(v.begin(), v.end(), [](const Json& x) { return x.is_string(); })) {
      why = key + " is not a list of names";
      return false;
    }
    out.ARROW_BTN_ARRAY = v.get<std::vector<std::string>>();
    return true;
  }
  if (key == "HIT_CLIP") {
    if (!v.is_string() && !v.is_null()) {
      why = key + " is not a name";
      return false;
    }
    out.HIT_CLIP = v.is_string() ? v.get<std::string>() : std::string();
    return true;
  }
  if (key == "HITCOUNT") return intIn(v, 0, 1000000, out.HITCOUNT, why, key);
  if (key == "Folwercount") return intIn(v, 0, 1000000, out.Folwercount, why, key);
  if (key == "TIMECNT") return intIn(v, 1, 480, out.TIMECNT, why, key);
  if (key == "Score") return intIn(v, 0, 2000000000, out.Score, why, key);
  if (key == "HIT_ARR")
    return intsFromOne(v, static_cast<std::size_t>(c.hitFlags), out.HIT_ARR, why, "HIT_ARR", 0, 1);
  // The tables below never change in play: their size is the level's.
  if (key == "SAMEOBJHITVALArr")
    return intsFromOne(v, c.sameObjHitVal.size(), out.SAMEOBJHITVALArr, why, "SAMEOBJHITVALArr", 1,
                       c.hitFlags);
  if (key == "MHitArr") return intsFromOne(v, c.mHit.size(), out.MHitArr, why, "MHitArr", 0, 1000);
  if (key == "OBJ_HIT_ARR")
    return intsFromOne(v, c.objHit.size(), out.OBJ_HIT_ARR, why, "OBJ_HIT_ARR", 0, 1000);
  if (key == "pot_CLICK_ARR")
    return intsFromOne(v, c.potClick.size(), out.pot_CLICK_ARR, why, "pot_CLICK_ARR", 0, 1000);
  if (key == "MULOBJHITVALArr")
    return intsFromOne(v, c.mulObjHitVal.size(), out.MULOBJHITVALArr, why, "MULOBJHITVALArr", 1,
                       c.hitFlags);
  if (key == "GME_IN_WIN_ARR")
    return intsFromOne(v, c.inWin.size(), out.GME_IN_WIN_ARR, why, "GME_IN_WIN_ARR", 1, c.items);
  if (key == "GME_IN_WIN_OBJ_ARR") {
    if (!oneBased(v, c.inWinRule.size(), why, "GME_IN_WIN_OBJ_ARR")) return false;
    out.GME_IN_WIN_OBJ_ARR.clear();
    for (std::size_t i = 1; i < v.size(); ++i) {
      const Json& p = v[i];
      const std::string at = "GME_IN_WIN_OBJ_ARR[" + std::to_string(i) + "]";
      if (!p.is_array() || p.size() != 2 || !p[0].is_array() || !p[1].is_array() ||
          p[0].size() != p[1].size()) {
        why = at + " is not a pair of equally long lists";
        return false;
      }
      WindowRule r;
      for (std::size_t j = 0; j < p[0].size(); ++j) {
        int kind = 0;
        if (!intIn(p[0][j], 0, 2, kind, why, at + " kind")) return false;
        if (!isInt(p[1][j]) && !p[1][j].is_string()) {
          why = at + " value is neither a number nor a text";
          return false;
        }
        r.kinds.push_back(kind);
        r.values.push_back(p[1][j]);
      }
      out.GME_IN_WIN_OBJ_ARR.push_back(std::move(r));
    }
    return true;
  }
  if (key == "OBJECTTAKE_ARR") {
    if (!oneBased(v, static_cast<std::size_t>(c.items), why, "OBJECTTAKE_ARR")) return false;
    out.OBJECTTAKE_ARR.clear();
    for (std::size_t i = 1; i < v.size(); ++i) {
      std::vector<int> row;
      const std::string at = "OBJECTTAKE_ARR[" + std::to_string(i) + "]";
      const std::size_t inst = i - 1 < c.instances.size()
                                   ? static_cast<std::size_t>(std::max(1, c.instances[i - 1]))
                                   : 1;
      if (!intsFromOne(v[i], inst, row, why, at.c_str(), 0, 1)) return false;
      out.OBJECTTAKE_ARR.push_back(std::move(row));
    }
    return true;
  }
  if (key == "BTN_Array" || key == "Btn_Nav_Array") {
    if (!oneBased(v, static_cast<std::size_t>(rooms), why, key.c_str())) return false;
    out.BTN_Array.resize(static_cast<std::size_t>(rooms));
    out.Btn_Nav_Array.resize(static_cast<std::size_t>(rooms));
    for (std::size_t r = 1; r < v.size(); ++r) {
      const std::string at = key + "[" + std::to_string(r) + "]";
      if (!v[r].is_array() || v[r].size() != 4) {
        why = at + " is not a row of 4";
        return false;
      }
      for (std::size_t i = 0; i < 4; ++i) {
        const Json& e = v[r][i];
        if (key == "BTN_Array") {
          if (!isFlag(e)) {
            why = at + " holds a value that is not 0 or 1";
            return false;
          }
          out.BTN_Array[r - 1][i] = e.get<int>();
        } else if (isInt(e) && e.get<long long>() == 0) {
          out.Btn_Nav_Array[r - 1][i].clear();
        } else {
          const std::string s = e.is_string() ? e.get<std::string>() : std::string();
          const int to = roomOfKey(s, "a");
          if (to < 1 || to > rooms) {
            why = at + " leads nowhere: " + e.dump();
            return false;
          }
          out.Btn_Nav_Array[r - 1][i] = s;
        }
      }
    }
    return true;
  }
  if (int r = roomOfKey(key, "COMPLETE_ARR"); r >= 1 && r <= rooms) {
    const auto ri = static_cast<std::size_t>(r - 1);
    const std::size_t k = ri < c.spots.size() ? static_cast<std::size_t>(c.spots[ri]) : 0;
    out.COMPLETE_ARR.resize(static_cast<std::size_t>(rooms));
    return intsFromOne(v, k, out.COMPLETE_ARR[ri], why, key.c_str(), 0, 1);
  }
  if (int r = roomOfKey(key, "ZOOM_COMPLETE_ARR"); r >= 1 && r <= rooms) {
    const auto ri = static_cast<std::size_t>(r - 1);
    const std::size_t k = ri < c.spots.size() ? static_cast<std::size_t>(c.spots[ri]) : 0;
    if (!oneBased(v, k, why, key.c_str())) return false;
    out.ZOOM_COMPLETE_ARR.resize(static_cast<std::size_t>(rooms));
    auto& row = out.ZOOM_COMPLETE_ARR[ri];
    row.clear();
    for (std::size_t s = 1; s < v.size(); ++s) {
      const Json& e = v[s];
      if (!e.is_array() || e.size() != 2 || !e[0].is_string() || !isFlag(e[1])) {
        why = key + "[" + std::to_string(s) + "] is not a row of an empty text and 0 or 1";
        return false;
      }
      row.push_back(e[1].get<int>());
    }
    return true;
  }
  why = "unknown key " + key;
  return false;
}

std::string LevelEngine::checkRecord(const Json& rec) const {
  if (!rec.is_object()) return "the record is not a set of keys";
  LevelState probe = st_;
  for (const auto& k : cfg_->saveKeys) {
    auto it = rec.find(k);
    if (it == rec.end()) return "key " + k + " is missing";
    std::string why;
    if (!readKey(k, *it, probe, why)) return why;
  }
  // The open spot must exist in the saved room.
  const auto ri = static_cast<std::size_t>(probe.CFRAME - 1);
  const int k = ri < cfg_->spots.size() ? cfg_->spots[ri] : 0;
  if (probe.GME_TOPCOUNT > k)
    return "GME_TOPCOUNT " + std::to_string(probe.GME_TOPCOUNT) + " is no spot of room " +
           std::to_string(probe.CFRAME);
  return {};
}

void LevelEngine::LOAD_FUN() {
  // Checked before by START_PAGE_FUN; read into a copy so that nothing half-loads.
  LevelState next = st_;
  std::string why;
  for (const auto& k : cfg_->saveKeys) {
    const Json* v = LEVEL_SO.get(k);
    if (!v || !readKey(k, *v, next, why)) return;
  }
  st_ = std::move(next);
}

}  // namespace gv
