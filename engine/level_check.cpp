// The up-front check of a level's tables: sizes that agree, flags and items that exist, rooms the
// navigation reaches, scripts and operations that are registered. What the art must hold is the
// art check's; this is what the tables must hold among themselves.
#include <algorithm>
#include <set>
#include <string>

#include "engine/level_config.hpp"
#include "platform/art_names.hpp"

namespace gv {

namespace {

// Walks a LevelConfig table by table and collects one line of text for each mismatch instead of
// stopping at the first, so an empty result means that no check failed. run() calls the passes in
// turn; they share fault() for the wording and flag(), item() and ref() for the range tests. A
// table of the wrong size is reported but does not end the run, so the later passes guard their
// own indexes. Spot and window content goes through content(), which checks both by the same
// rules.
class Checker {
 public:
  // Keeps a reference and no copy, so the config has to outlive the checker.
  explicit Checker(const LevelConfig& c) : c_(c) {}

  std::vector<std::string> run() {
    // Tables of no store are a level the list does not hold.
    if (c_.number < 1 || c_.storeName.empty()) fault("number", "", "no level " + num(c_.number));
    sizes();
    navigation();
    items();
    completions();
    windows();
    specials();
    scripts();
    answers();
    // Hands the member list over and leaves it spent, so a Checker is meant for one run.
    return std::move(out_);
  }

 private:
  static std::string num(long long n) { return std::to_string(n); }
  // Takes a zero-based index and prints the number the tables use: index 0 is "room 1".
  static std::string room(std::size_t r) { return "room " + num(static_cast<long long>(r) + 1); }

  // Builds lines such as "level 3 table nav, room 2 arrow 1: ..."; an empty entry drops the comma
  // and the part after it.
  void fault(const std::string& table, const std::string& entry, const std::string& what) {
    out_.push_back("level " + num(c_.number) + " table " + table +
                   (entry.empty() ? "" : ", " + entry) + ": " + what);
  }

  // A spot that starts complete: it is locked until its lock opens.
  [[nodiscard]] bool startsLocked(int roomNo, int spot) const {
    // A room or spot of 0 wraps to a huge index here, which the size tests below turn into false.
    const auto r = static_cast<std::size_t>(roomNo - 1), k = static_cast<std::size_t>(spot - 1);
    return r < c_.completeStart.size() && k < c_.completeStart[r].size() &&
           c_.completeStart[r][k] != 0;
  }

  // A hit flag (1..hitFlags) named by a table entry; 0 stands for none where allowed.
  void flag(int f, const std::string& table, const std::string& entry, bool zeroOk = true) {
    if (f == 0 && zeroOk) return;
    if (f < 1 || f > c_.hitFlags)
      fault(table, entry, "flag " + num(f) + " is past the level's " + num(c_.hitFlags) + " flags");
  }
  void item(int n, const std::string& table, const std::string& entry, int instance = 1) {
    if (n < 1 || n > c_.items) {
      fault(table, entry, "item " + num(n) + " is past the level's " + num(c_.items) + " items");
      // Stops here because an item outside the level has no instances to compare with.
      return;
    }
    const int have = instancesOf(n);
    if (instance < 1 || instance > have)
      fault(table, entry,
            "item " + num(n) + " has no instance " + num(instance) + " (it has " + num(have) + ")");
  }
  // A missing or too small entry counts as one instance. Its own fault is reported by sizes() or
  // items(), and instance 1 of such an item raises no second one.
  int instancesOf(int n) const {
    const auto i = static_cast<std::size_t>(n - 1);
    return n >= 1 && i < c_.instances.size() ? std::max(1, c_.instances[i]) : 1;
  }
  // A reference has to name something, so flag 0 is a fault here, though it stands for none in
  // other tables.
  void ref(const StateRef& r, const std::string& table, const std::string& entry) {
    if (r.kind == StateRef::Kind::Hit)
      flag(r.n, table, entry, false);
    else
      item(r.n, table, entry, r.instance);
  }

  void sizes() {
    if (c_.rooms < 1) fault("rooms", "", "a level has at least one room, not " + num(c_.rooms));
    // A negative count cast straight to size_t would become huge; this makes it 0.
    const auto rooms = static_cast<std::size_t>(std::max(c_.rooms, 0));
    // These tables hold one row per room, and the engine's room numbers index them.
    auto perRoom = [&](const char* table, std::size_t have) {
      if (have != rooms)
        fault(table, "",
              num(static_cast<long long>(have)) + " rows for " + num(c_.rooms) + " rooms");
    };
    perRoom("spots", c_.spots.size());
    perRoom("btn", c_.btn.size());
    perRoom("nav", c_.nav.size());
    perRoom("completeStart", c_.completeStart.size());
    perRoom("completeWhen", c_.completeWhen.size());
    // Stops at the shorter of the two, so surplus rows are reported once by their count and not
    // entry by entry.
    for (std::size_t r = 0; r < c_.spots.size() && r < rooms; ++r) {
      // Both completion tables need one entry per spot: a room with 3 spots needs 3 start values
      // and 3 conditions.
      const auto k = static_cast<std::size_t>(std::max(c_.spots[r], 0));
      if (c_.spots[r] < 1) fault("spots", room(r), "a room has at least one spot");
      if (r < c_.completeStart.size() && c_.completeStart[r].size() != k)
        fault("completeStart", room(r),
              num(static_cast<long long>(c_.completeStart[r].size())) + " entries for " +
                  num(c_.spots[r]) + " spots");
      if (r < c_.completeWhen.size() && c_.completeWhen[r].size() != k)
        fault("completeWhen", room(r),
              num(static_cast<long long>(c_.completeWhen[r].size())) + " conditions for " +
                  num(c_.spots[r]) + " spots");
    }
    if (c_.items < 1) fault("items", "", "a level has at least one item");
    if (c_.instances.size() != static_cast<std::size_t>(std::max(c_.items, 0)))
      fault("instances", "",
            num(static_cast<long long>(c_.instances.size())) + " entries for " + num(c_.items) +
                " items");
    if (c_.hitFlags < 1) fault("hitFlags", "", "a level has at least one flag");
    for (const std::string& key : c_.saveKeys)
      if (!isRecordKey(key, c_.rooms)) fault("saveKeys", key, "no key of the save record");
  }

  void navigation() {
    for (std::size_t r = 0; r < c_.nav.size(); ++r) {
      for (std::size_t i = 0; i < 4; ++i) {
        const std::string& to = c_.nav[r][i];
        // A btn value of 1 shows the arrow. A short btn table counts as hidden here, its size
        // having been reported by sizes().
        const bool shown = r < c_.btn.size() && c_.btn[r][i] == 1;
        const std::string entry = room(r) + " arrow " + num(static_cast<long long>(i) + 1);
        // An empty target is fine for a hidden arrow. A hidden arrow that does name a room still
        // has that name checked.
        if (to.empty()) {
          if (shown) fault("nav", entry, "a shown arrow that leads nowhere");
          continue;
        }
        int target = 0;
        // Accepts "a" and one to three digits, so "a12" gives 12. The length limit keeps stoi
        // within range, and other text leaves target at 0, which the next test reports.
        if (to.size() > 1 && to[0] == 'a' && to.size() <= 4 &&
            std::all_of(to.begin() + 1, to.end(), [](char ch) { return ch >= '0' && ch <= '9'; }))
          target = std::stoi(to.substr(1));
        if (target < 1 || target > c_.rooms)
          fault("nav", entry, "\"" + to + "\" is no room of the level");
      }
    }
  }

  void items() {
    for (std::size_t n = 0; n < c_.instances.size(); ++n)
      if (c_.instances[n] < 1 || c_.instances[n] > 9)
        fault("instances", "item " + num(static_cast<long long>(n) + 1),
              num(c_.instances[n]) + " instances (1 to 9)");
  }

  void completions() {
    for (std::size_t r = 0; r < c_.completeWhen.size(); ++r)
      for (std::size_t k = 0; k < c_.completeWhen[r].size(); ++k)
        ref(c_.completeWhen[r][k], "completeWhen",
            room(r) + " spot " + num(static_cast<long long>(k) + 1));
  }

  void windows() {
    // inWin sets the number of windows; the rules and the contents run parallel to it by index.
    const std::size_t n = c_.inWin.size();
    if (c_.inWinRule.size() != n)
      fault("inWinRule", "",
            num(static_cast<long long>(c_.inWinRule.size())) + " rules for " +
                num(static_cast<long long>(n)) + " windows");
    if (c_.windows.size() != n)
      fault("windows", "",
            num(static_cast<long long>(c_.windows.size())) + " contents for " +
                num(static_cast<long long>(n)) + " windows");
    for (std::size_t w = 0; w < n; ++w) {
      const std::string entry = "window " + num(static_cast<long long>(w) + 1);
      item(c_.inWin[w], "inWin", entry);
      // IN_WIN_OBJ_FUN reads kinds and values in pairs and wants as many matches as there are
      // kinds, so with too few values a rule could not be met.
      if (w < c_.inWinRule.size() && c_.inWinRule[w].kinds.size() != c_.inWinRule[w].values.size())
        fault("inWinRule", entry, "kinds and values of different lengths");
      if (w < c_.windows.size()) content(c_.windows[w], "windows", entry);
    }
  }

  void specials() {
    for (int f : c_.sameObjHitVal) flag(f, "sameObjHitVal", "", false);
    for (int f : c_.mulObjHitVal) flag(f, "mulObjHitVal", "", false);
    // The recount of a continued game: each instance of a multi-instance item needs its flag.
    int most = 1;
    // The largest instance count in the level: instances {1, 3, 2} give 3.
    for (int n = 1; n <= c_.items; ++n) most = std::max(most, instancesOf(n));
    // In this mode one named item is recounted with the mulObjHitVal flags, so recountFlags is not
    // looked at.
    if (c_.recountFromMulObj) {
      if (c_.recountItem < 1 || c_.recountItem > c_.items)
        fault("recountItem", "", "item " + num(c_.recountItem) + " is no item of the level");
    } else if (most > 1) {
      // Flags are matched by instance position and shared by the items, so the list must be as
      // long as the largest count.
      if (static_cast<int>(c_.recountFlags.size()) < most)
        fault("recountFlags", "",
              num(static_cast<long long>(c_.recountFlags.size())) + " flags for items of " +
                  num(most) + " instances");
      for (int f : c_.recountFlags) flag(f, "recountFlags", "", false);
    }
    const DoorSpec& d = c_.door;
    // A spot of 0 means the level has no door. A door stands in room 1, and its flags may be 0 for
    // none.
    if (d.spot != 0) {
      if (d.spot < 1 || d.spot > c_.spotsIn(1))
        fault("door", "spot", num(d.spot) + " is no spot of room 1");
      for (int f : {d.presentFlag, d.closeFlag, d.closeNeedsFlag, d.openFlag, d.openedFlag})
        flag(f, "door", "spot " + num(d.spot));
    }
    const StackedSpec& s = c_.stacked;
    // Room 0 means no stacked use. The final flag must be a real one, as SameObjectHitFinalFun
    // relies on it to play the ending once.
    if (s.room != 0) {
      const std::string entry = "room " + num(s.room) + " spot " + num(s.spot);
      if (s.spot < 1 || s.spot > c_.spotsIn(s.room)) fault("stacked", entry, "no such spot");
      item(s.item, "stacked", entry);
      flag(s.finalFlag, "stacked", entry, false);
    }
  }

  void scripts() {
    for (std::size_t r = 0; r < c_.roomScripts.size(); ++r)
      for (const std::string& name : c_.roomScripts[r])
        if (!c_.scripts.count(name))
          fault("roomScripts", room(r), "no zoom script \"" + name + "\" is registered");
    for (const SpotScript& s : c_.spotTable) {
      const std::string entry = spotBinding(s.room, s.spot);
      if (s.spot < 1 || s.spot > c_.spotsIn(s.room)) fault("spots", entry, "no such spot");
      for (const Look& l : s.looks) ref(l.when, "spots", entry);
      for (const ChildLook& l : s.pictureChildLooks)
        for (const Look& k : l.looks) ref(k.when, "spots", entry);
      // Each child here is tied to a flag, so 0 is not accepted.
      for (const auto& [child, f] : s.pictureShowWhile) flag(f, "spots", entry, false);
      pickups(s.pictureHides, "spots", entry);
      pickups(s.spotHides, "spots", entry);
      pickups(s.simple, "spots", entry);
      // Empty means that the spot opens no puzzle.
      if (!s.opensPuzzle.empty()) hook(s.opensPuzzle, "spots", entry);
      content(s.content, "spots", entry);
    }
    for (const InRoomTarget& t : c_.inRoomTable)
      content(t.content, "inRoom", "room " + num(t.room) + " " + t.child);
  }

  void answers() {
    for (std::size_t i = 0; i < c_.answers.size(); ++i) {
      const AnswerLine& a = c_.answers[i];
      const std::string entry = "line " + num(static_cast<long long>(i) + 1);
      // Room and spot together choose the place: room 0 makes spot a window number, spot 0 means
      // the room view itself, and anything else is a spot of that room.
      if (a.room == 0) {
        if (a.spot < 1 || a.spot > static_cast<int>(c_.inWin.size()))
          fault("answers", entry, "no window " + num(a.spot));
      } else if (a.spot == 0) {
        // A drawn part of the room view itself.
        if (a.room < 1 || a.room > c_.rooms) fault("answers", entry, "no room " + num(a.room));
        // These two part names do not tell which drawn part of a room is meant, so a line for the
        // room view has to give the part's own name.
        if (a.part == "hitMc" || a.part == "drawing")
          fault("answers", entry, "a room's own part needs its name, not \"" + a.part + "\"");
      } else if (a.spot < 1 || a.spot > c_.spotsIn(a.room)) {
        fault("answers", entry, "no spot " + num(a.spot) + " in room " + num(a.room));
      } else if (a.part == "locked" && !startsLocked(a.room, a.spot)) {
        fault("answers", entry,
              "spot " + num(a.spot) + " of room " + num(a.room) + " never starts locked");
      }
      // Windows and room views have no start state to be locked in, and the branches above do not
      // test "locked" for them.
      if (a.part == "locked" && (a.room == 0 || a.spot == 0))
        fault("answers", entry, "a locked line needs a spot of a room");
      // An item of 0 or less is read as a line that needs no item.
      if (a.item > 0) item(a.item, "answers", entry);
      if (a.part.empty()) fault("answers", entry, "no part named");
      if (a.line.empty()) fault("answers", entry, "an empty line");
      if (a.line.size() > kAnswerMaxChars)
        fault("answers", entry,
              num(static_cast<long long>(a.line.size())) + " characters, more than the band's " +
                  num(static_cast<long long>(kAnswerMaxChars)));
    }
  }

  void pickups(const std::vector<Pickup>& ps, const std::string& table, const std::string& entry) {
    for (const Pickup& p : ps) {
      // Follows the same reading as offerPickups: first 0 is a single, checked as instance 1.
      if (p.first == 0) {
        item(p.item, table, entry);
        continue;
      }
      // The range is checked one by one: first 2 and last 4 on an item of three instances reports
      // just instance 4. When last is below first, first alone is checked.
      for (int i = p.first; i <= std::max(p.first, p.last); ++i) item(p.item, table, entry, i);
    }
  }

  void hook(const std::string& name, const std::string& table, const std::string& entry) {
    // A name may be one of the engine's own operations or one registered in this level's hooks.
    if (!isEngineOperation(name) && !c_.hooks.count(name))
      fault(table, entry, "no operation \"" + name + "\" is registered");
  }

  // Checks the states of one content script. State i belongs to the label "a<i+1>", so a fault in
  // the second state of a window reads `window 1 "a2"`.
  void content(const ContentScript& script, const std::string& table, const std::string& at) {
    for (std::size_t i = 0; i < script.size(); ++i) {
      const ContentState& st = script[i];
      const std::string entry = at + " \"a" + num(static_cast<long long>(i) + 1) + "\"";
      if (st.skipIf) ref(*st.skipIf, table, entry);
      // Flags in a state may be 0, which stands for none; skipIf, when present, must name a real
      // flag or item.
      flag(st.setFlag, table, entry);
      if (isTarget(st.arm)) item(targetItem(st.arm), table, entry);
      // The arm is a variant, and get_if gives null for the kinds it does not hold, so the flags
      // of other arms are not touched.
      if (const auto* t = std::get_if<PerTargetArm>(&st.arm)) {
        flag(t->flag, table, entry);
        flag(t->flag2, table, entry);
      }
      if (const auto* c = std::get_if<ClickArm>(&st.arm)) flag(c->flag, table, entry);
      pickups(st.pickups, table, entry);
      for (const ChildLook& l : st.childLooks)
        for (const Look& k : l.looks) ref(k.when, table, entry);
      for (int n : st.removeItems) item(n, table, entry);
      for (const std::string& h : st.hooks) hook(h, table, entry);
    }
  }

  const LevelConfig& c_;
  std::vector<std::string> out_;
};

}  // namespace

std::vector<std::string> checkLevelConfig(const LevelConfig& c) {
  return Checker(c).run();
}

}  // namespace gv
