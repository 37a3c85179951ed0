// Level state and its save record: start values, RESET_FUN, SAVE_FUN, LOAD_FUN, and the check
// that keeps a damaged record from half-loading a level. The record is one table of key
// descriptors (kKeys), each with the one sync that both writes and reads its key; the level
// tables list which keys their record holds, in the order they are written.
#include <algorithm>
#include <string>
#include <unordered_set>

#include "engine/level_engine.hpp"
#include "engine/record_check.hpp"

namespace gv {

void LevelConfig::addSpot(const std::string& name, SpotScript s) {
  scripts[name] = [s = std::move(s)](LevelEngine& e) { e.bindSpot(s); };
}

void LevelConfig::addInRoom(const std::string& name, InRoomTarget t) {
  scripts[name] = [t = std::move(t)](LevelEngine& e) { e.bindInRoom(t); };
}

namespace {

bool isInt(const Json& v) {
  return v.isInt();
}

// One value of the record, both ways: saving writes the state's value into its node, loading
// checks the node and sets the state, keeping the first fault (named by the value's path in
// the record, "HIT_ARR[3]"). A key's sync is written once and serves both.
class RecordSync {
 public:
  static RecordSync saver(Json& node, std::string_view key) { return {&node, nullptr, key}; }
  static RecordSync loader(const Json& node, std::string_view key) { return {nullptr, &node, key}; }

  bool saving() const { return out_ != nullptr; }
  bool ok() const { return why_.empty(); }
  const std::string& why() const { return why_; }
  // The value's path in the record, for a fault: made only when one is reported.
  std::string at() const {
    return parent_ ? parent_->at() + "[" + std::to_string(index_) + "]" : std::string(key_);
  }
  void fail(std::string why) {
    if (why_.empty()) why_ = std::move(why);
  }

  void number(int& v, int lo, int hi) {
    if (saving()) return void(*out_ = v);
    if (!isInt(*in_) || in_->asInt() < lo || in_->asInt() > hi)
      return fail(at() + " is not a number in " + std::to_string(lo) + ".." + std::to_string(hi));
    v = static_cast<int>(in_->asInt());
  }

  // A name, or nothing (null reads as empty).
  void name(std::string& v) {
    if (saving()) return void(*out_ = v);
    if (!in_->isString() && !in_->isNull()) return fail(at() + " is not a name");
    v = in_->isString() ? in_->asString() : std::string();
  }

  // A list from index 0, of any length.
  template <class T, class Each>
  void list(std::vector<T>& v, Each each) {
    if (saving()) {
      *out_ = Json::array();
      for (std::size_t i = 0; i < v.size(); ++i) element(v[i], i, i, each);
      return;
    }
    if (!in_->isArray()) return fail(at() + " is not a list");
    v.assign(in_->size(), T{});
    for (std::size_t i = 0; i < v.size() && ok(); ++i) element(v[i], i, i, each);
  }

  // A list of `size` values from index 1, as the record keeps tables: index 0 holds the empty
  // text.
  template <class T, class Each>
  void fromOne(std::vector<T>& v, std::size_t size, Each each) {
    if (saving()) {
      *out_ = Json::array({""});
      for (std::size_t i = 0; i < v.size(); ++i) element(v[i], i + 1, i, each);
      return;
    }
    if (!in_->isArray() || in_->empty() || !(*in_)[0].isString())
      return fail(at() + " is not a list with a text at index 0");
    if (in_->size() != size + 1)
      return fail(at() + " holds " + std::to_string(in_->size() - 1) + " entries, expected " +
                  std::to_string(size));
    v.assign(size, T{});
    for (std::size_t i = 0; i < size && ok(); ++i) element(v[i], i + 1, i, each);
  }

  // A row of exactly N values from index 0.
  template <class T, std::size_t N, class Each>
  void row(std::array<T, N>& v, Each each) {
    if (saving()) {
      *out_ = Json::array();
      for (std::size_t i = 0; i < N; ++i) element(v[i], i, i, each);
      return;
    }
    if (!in_->isArray() || in_->size() != N)
      return fail(at() + " is not a row of " + std::to_string(N));
    for (std::size_t i = 0; i < N && ok(); ++i) element(v[i], i, i, each);
  }

  // The node itself, for the few values with a shape of their own.
  Json& out() { return *out_; }
  const Json& in() const { return *in_; }

 private:
  RecordSync(Json* out, const Json* in, std::string_view key) : out_(out), in_(in), key_(key) {}
  RecordSync(Json* out, const Json* in, const RecordSync& parent, std::size_t index)
      : out_(out), in_(in), parent_(&parent), index_(index) {}

  // Entry `index` of this list node, synced by `each(sync, value, i)` (i counts from 0).
  template <class T, class Each>
  void element(T& value, std::size_t index, std::size_t i, Each& each) {
    if (saving()) {
      out_->push_back(nullptr);
      RecordSync sub(&out_->elements().back(), nullptr, *this, index);
      each(sub, value, i);
      return;
    }
    RecordSync sub(nullptr, &(*in_)[index], *this, index);
    each(sub, value, i);
    if (!sub.ok()) fail(sub.why());
  }

  Json* out_;
  const Json* in_;
  std::string_view key_;
  const RecordSync* parent_ = nullptr;
  std::size_t index_ = 0;
  std::string why_;
};

// "a3" -> 3, 0 for anything else.
int roomOfLabel(const std::string& s) {
  if (s.size() < 2 || s.size() > 3 || s[0] != 'a') return 0;
  int r = 0;
  for (std::size_t i = 1; i < s.size(); ++i) {
    if (s[i] < '0' || s[i] > '9') return 0;
    r = r * 10 + (s[i] - '0');
  }
  return r;
}

std::size_t spotsOf(const LevelConfig& c, int room) {
  return static_cast<std::size_t>(c.spotsIn(room));
}

auto ints(int lo, int hi) {
  return [lo, hi](RecordSync& s, int& v, std::size_t) { s.number(v, lo, hi); };
}

// Row `room` of a per-room table, there to be read into.
template <class T>
T& roomRow(std::vector<T>& rows, const LevelConfig& c, int room) {
  if (rows.size() < static_cast<std::size_t>(c.rooms))
    rows.resize(static_cast<std::size_t>(c.rooms));
  return rows[static_cast<std::size_t>(room - 1)];
}

using Sync = void (*)(RecordSync&, LevelState&, const LevelConfig&, int room);

// One key of the record. A per-room key stands once for each room, its name followed by the
// room number (COMPLETE_ARR1, COMPLETE_ARR2, ...).
struct RecordKey {
  std::string_view name;
  bool perRoom = false;
  Sync sync = nullptr;
};

// clang-format off
constexpr RecordKey kKeys[] = {
    {.name = "GME_TOPCOUNT", .sync = [](RecordSync& s, LevelState& st, const LevelConfig&, int) {
       s.number(st.GME_TOPCOUNT, 0, 999); }},
    {.name = "GME_ID", .sync = [](RecordSync& s, LevelState& st, const LevelConfig&, int) {
       s.number(st.GME_ID, 0, 9999); }},
    {.name = "CFRAME", .sync = [](RecordSync& s, LevelState& st, const LevelConfig& c, int) {
       s.number(st.CFRAME, 1, c.rooms); }},
    {.name = "GAME_Arr", .sync = [](RecordSync& s, LevelState& st, const LevelConfig& c, int) {
       s.list(st.GAME_Arr, ints(1, c.items));
       if (s.saving() || !s.ok()) return;
       std::unordered_set<int> seen;
       for (int n : st.GAME_Arr)
         if (!seen.insert(n).second) return s.fail(s.at() + " holds item " + std::to_string(n) + " twice");
     }},
    {.name = "GAME_Total", .sync = [](RecordSync& s, LevelState& st, const LevelConfig& c, int) {
       s.number(st.GAME_Total, c.items, c.items); }},
    // Placeholders of Clips by name, never read back into play.
    {.name = "ARROW_BTN_ARRAY", .sync = [](RecordSync& s, LevelState& st, const LevelConfig&, int) {
       s.list(st.ARROW_BTN_ARRAY, [](RecordSync& e, std::string& v, std::size_t) {
         if (!e.saving() && !e.in().isString()) return e.fail(e.at() + " is not a name");
         e.name(v);
       }); }},
    {.name = "HIT_CLIP", .sync = [](RecordSync& s, LevelState& st, const LevelConfig&, int) {
       s.name(st.HIT_CLIP); }},
    {.name = "HITCOUNT", .sync = [](RecordSync& s, LevelState& st, const LevelConfig&, int) {
       s.number(st.HITCOUNT, 0, 1000000); }},
    {.name = "Folwercount", .sync = [](RecordSync& s, LevelState& st, const LevelConfig&, int) {
       s.number(st.Folwercount, 0, 1000000); }},
    {.name = "TIMECNT", .sync = [](RecordSync& s, LevelState& st, const LevelConfig&, int) {
       s.number(st.TIMECNT, 1, kCountdownStart); }},
    {.name = "Score", .sync = [](RecordSync& s, LevelState& st, const LevelConfig&, int) {
       s.number(st.Score, 0, kScoreMax); }},
    {.name = "HIT_ARR", .sync = [](RecordSync& s, LevelState& st, const LevelConfig& c, int) {
       s.fromOne(st.HIT_ARR, static_cast<std::size_t>(c.hitFlags), ints(0, 1)); }},
    // The tables below never change in play: their size is the level's.
    {.name = "SAMEOBJHITVALArr", .sync = [](RecordSync& s, LevelState& st, const LevelConfig& c, int) {
       s.fromOne(st.SAMEOBJHITVALArr, c.sameObjHitVal.size(), ints(1, c.hitFlags)); }},
    {.name = "MHitArr", .sync = [](RecordSync& s, LevelState& st, const LevelConfig& c, int) {
       s.fromOne(st.MHitArr, c.mHit.size(), ints(0, 1000)); }},
    {.name = "OBJ_HIT_ARR", .sync = [](RecordSync& s, LevelState& st, const LevelConfig& c, int) {
       s.fromOne(st.OBJ_HIT_ARR, c.objHit.size(), ints(0, 1000)); }},
    {.name = "pot_CLICK_ARR", .sync = [](RecordSync& s, LevelState& st, const LevelConfig& c, int) {
       s.fromOne(st.pot_CLICK_ARR, c.potClick.size(), ints(0, 1000)); }},
    {.name = "MULOBJHITVALArr", .sync = [](RecordSync& s, LevelState& st, const LevelConfig& c, int) {
       s.fromOne(st.MULOBJHITVALArr, c.mulObjHitVal.size(), ints(1, c.hitFlags)); }},
    {.name = "GME_IN_WIN_ARR", .sync = [](RecordSync& s, LevelState& st, const LevelConfig& c, int) {
       s.fromOne(st.GME_IN_WIN_ARR, c.inWin.size(), ints(1, c.items)); }},
    // Each window's rule as a pair of equally long lists: kinds 0..2, values numbers or texts.
    {.name = "GME_IN_WIN_OBJ_ARR", .sync = [](RecordSync& s, LevelState& st, const LevelConfig& c, int) {
       s.fromOne(st.GME_IN_WIN_OBJ_ARR, c.inWinRule.size(), [](RecordSync& e, WindowRule& r, std::size_t) {
         if (e.saving()) return void(e.out() = Json::array({Json(r.kinds), Json(r.values)}));
         const Json& p = e.in();
         if (!p.isArray() || p.size() != 2 || !p[0].isArray() || !p[1].isArray() ||
             p[0].size() != p[1].size())
           return e.fail(e.at() + " is not a pair of equally long lists");
         r = WindowRule{};
         for (std::size_t j = 0; j < p[0].size(); ++j) {
           const Json& k = p[0][j];
           if (!isInt(k) || k.asInt() < 0 || k.asInt() > 2)
             return e.fail(e.at() + " kind is not a number in 0..2");
           if (!isInt(p[1][j]) && !p[1][j].isString())
             return e.fail(e.at() + " value is neither a number nor a text");
           r.kinds.push_back(static_cast<int>(k.asInt()));
           r.values.push_back(p[1][j]);
         }
       }); }},
    // Item N's taken flags, one per instance.
    {.name = "OBJECTTAKE_ARR", .sync = [](RecordSync& s, LevelState& st, const LevelConfig& c, int) {
       s.fromOne(st.OBJECTTAKE_ARR, static_cast<std::size_t>(c.items),
                 [&c](RecordSync& e, std::vector<int>& row, std::size_t i) {
                   const std::size_t inst =
                       i < c.instances.size() ? static_cast<std::size_t>(std::max(1, c.instances[i])) : 1;
                   e.fromOne(row, inst, ints(0, 1));
                 }); }},
    {.name = "BTN_Array", .sync = [](RecordSync& s, LevelState& st, const LevelConfig& c, int) {
       s.fromOne(st.BTN_Array, static_cast<std::size_t>(c.rooms),
                 [](RecordSync& e, std::array<int, 4>& row, std::size_t) { e.row(row, ints(0, 1)); }); }},
    // Where each arrow leads: a room's label, or 0 for none.
    {.name = "Btn_Nav_Array", .sync = [](RecordSync& s, LevelState& st, const LevelConfig& c, int) {
       s.fromOne(st.Btn_Nav_Array, static_cast<std::size_t>(c.rooms),
                 [&c](RecordSync& e, std::array<std::string, 4>& row, std::size_t) {
                   e.row(row, [&c](RecordSync& x, std::string& to, std::size_t) {
                     if (x.saving()) return void(x.out() = to.empty() ? Json(0) : Json(to));
                     const Json& v = x.in();
                     if (isInt(v) && v.asInt() == 0) return to.clear();
                     const std::string label = v.isString() ? v.asString() : std::string();
                     const int r = roomOfLabel(label);
                     if (r < 1 || r > c.rooms) return x.fail(x.at() + " leads nowhere: " + v.dump());
                     to = label;
                   });
                 }); }},
    {.name = "COMPLETE_ARR", .perRoom = true, .sync = [](RecordSync& s, LevelState& st, const LevelConfig& c, int room) {
       s.fromOne(roomRow(st.COMPLETE_ARR, c, room), spotsOf(c, room), ints(0, 1)); }},
    // The completion copies, each spot's value as a pair of the empty text and 0 or 1.
    {.name = "ZOOM_COMPLETE_ARR", .perRoom = true, .sync = [](RecordSync& s, LevelState& st, const LevelConfig& c, int room) {
       s.fromOne(roomRow(st.ZOOM_COMPLETE_ARR, c, room), spotsOf(c, room), [](RecordSync& e, int& v, std::size_t) {
         if (e.saving()) return void(e.out() = Json::array({"", v}));
         const Json& p = e.in();
         if (!p.isArray() || p.size() != 2 || !p[0].isString() || !isInt(p[1]) ||
             (p[1].asInt() != 0 && p[1].asInt() != 1))
           return e.fail(e.at() + " is not a row of an empty text and 0 or 1");
         v = static_cast<int>(p[1].asInt());
       }); }},
};
// clang-format on

// The descriptor of a key of a level with `rooms` rooms, and the room a per-room key is for.
const RecordKey* findKey(std::string_view key, int rooms, int& room) {
  room = 0;
  for (const auto& k : kKeys) {
    if (!k.perRoom) {
      if (key == k.name) return &k;
      continue;
    }
    if (!key.starts_with(k.name)) continue;
    const std::string_view digits = key.substr(k.name.size());
    if (digits.empty() || digits.size() > 2 || digits.front() == '0') continue;
    int r = 0;
    for (const char ch : digits) {
      if (ch < '0' || ch > '9') return nullptr;
      r = r * 10 + (ch - '0');
    }
    if (r > rooms) return nullptr;
    room = r;
    return &k;
  }
  return nullptr;
}

}  // namespace

bool isRecordKey(std::string_view key, int rooms) {
  int room = 0;
  return findKey(key, rooms, room) != nullptr;
}

void LevelEngine::startState() {
  // The countdown and the score are the callers' to set.
  const int countdown = st_.TIMECNT, score = st_.Score;
  st_ = levelStartState(*cfg_);
  st_.TIMECNT = countdown;
  st_.Score = score;
  // The working references to targets go; the arrows are found again at the next room.
  HIT_PARENT_CLIP.reset();
  HIT_ID = 0;
  HIT_CLIP_REF.reset();
  st_.HIT_CLIP.clear();
  TEMP_HIT_PARENT_CLIP.reset();
  st_.ARROW_BTN_ARRAY.clear();
}

void LevelEngine::RESET_FUN() {
  shell_.preloadInterstitialAd();
  startState();
}

Json LevelEngine::keyJson(const std::string& key) const {
  int room = 0;
  const RecordKey* k = findKey(key, cfg_->rooms, room);
  if (!k) return nullptr;
  Json v;
  RecordSync s = RecordSync::saver(v, key);
  // Saving only reads the state; the one sync serves both directions.
  k->sync(s, const_cast<LevelState&>(st_), *cfg_, room);
  return v;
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
  // A record the next start would refuse is never written: the one on disk stays, and the
  // failure is told as any failed save is.
  const Json rec = recordJson();
  if (const std::string why = checkRecord(rec); !why.empty()) {
    logNotSaved(platform().log, LEVEL_SO.name(), "the record would not load again: " + why);
    platform().store.saveEnded(false);
    return;
  }
  for (const auto& [k, v] : rec.members()) LEVEL_SO.set(k, v);
  // A failed write is logged and told to the player by the store; the next save tries again.
  LEVEL_SO.flush();
}

bool LevelEngine::readKey(const std::string& key, const Json& v, LevelState& out,
                          std::string& why) const {
  int room = 0;
  const RecordKey* k = findKey(key, cfg_->rooms, room);
  if (!k) {
    why = "unknown key " + key;
    return false;
  }
  RecordSync s = RecordSync::loader(v, key);
  k->sync(s, out, *cfg_, room);
  if (s.ok()) return true;
  why = s.why();
  return false;
}

std::string LevelEngine::checkRecord(const Json& rec) const {
  if (!rec.isObject()) return "the record is not a set of keys";
  LevelState probe = st_;
  for (const auto& k : cfg_->saveKeys) {
    const Json* v = rec.find(k);
    if (!v) return "key " + k + " is missing";
    std::string why;
    if (!readKey(k, *v, probe, why)) return why;
  }
  // What never changes in play is the level's, whatever the record says.
  const LevelState start = levelStartState(*cfg_);
  useLevelTables(start, probe);
  return wholeRecordFault(*cfg_, start, probe);
}

void LevelEngine::dropUnknownKeys() {
  // Keys of no level's record are not this level's state: they are dropped, never written
  // back, so that a stray or hostile key cannot grow the record or reach the next save.
  std::vector<std::string> unknown;
  for (const auto& [key, value] : LEVEL_SO.data().members())
    if (std::find(cfg_->saveKeys.begin(), cfg_->saveKeys.end(), key) == cfg_->saveKeys.end())
      unknown.push_back(key);
  if (unknown.empty()) return;
  for (const auto& key : unknown) LEVEL_SO.erase(key);
  std::string shown;
  for (std::size_t i = 0; i < unknown.size() && i < 5; ++i)
    shown += (i ? ", " : "") + unknown[i].substr(0, 64);
  if (unknown.size() > 5) shown += ", ...";
  platform().log.line("level " + std::to_string(cfg_->number) + ": save record \"" +
                      LEVEL_SO.name() + "\": " + std::to_string(unknown.size()) +
                      " unknown key(s) dropped: " + shown);
}

void LevelEngine::LOAD_FUN() {
  // Checked before by START_PAGE_FUN; read into a copy so that nothing half-loads.
  LevelState next = st_;
  std::string why;
  for (const auto& k : cfg_->saveKeys) {
    const Json* v = LEVEL_SO.get(k);
    if (!v || !readKey(k, *v, next, why)) return;
  }
  useLevelTables(levelStartState(*cfg_), next);
  st_ = std::move(next);
}

}  // namespace gv
