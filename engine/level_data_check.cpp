// The checks of a level folder beyond its tables' own (checkLevelConfig): the references of its
// operations' words, its puzzle instances and its content's labels, each named by the file and
// the JSON path it stands at.
#include <set>

#include "engine/level_data.hpp"
#include "platform/art_names.hpp"
#include "puzzles/click_sequence.hpp"
#include "puzzles/dial_lock.hpp"
#include "puzzles/tile_swap.hpp"
#include "puzzles/wheels.hpp"

namespace gv {

namespace {

// Walks the parsed level once and gathers a fault for each reference that points nowhere. The
// small checks (flag, item, spot, label) test one number or name; script, place and actions apply
// them to a compound value; content, words and puzzles walk the tables and build the JSON path as
// they go. A bad value adds a fault and the walk goes on, so one run reports them together.
class References {
 public:
  explicit References(const LevelData& d) : d_(d), c_(d.config) {}

  // The order of the three calls is the order of the faults in the result. A member is not moved
  // implicitly on return, hence std::move; it also leaves out_ without its faults, so an object is
  // good for one run.
  std::vector<LevelFault> run() {
    content();
    words();
    puzzles();
    return std::move(out_);
  }

 private:
  void fault(const char* file, const std::string& path, std::string what) {
    out_.push_back({file, path, std::move(what)});
  }
  // Zero stands for "no flag" where zeroOk is left true, as for a puzzle's precondition. Callers
  // that need a real flag pass false, and 0 then fails the range test like any other number below
  // 1.
  void flag(int f, const char* file, const std::string& path, bool zeroOk = true) {
    if (f == 0 && zeroOk) return;
    if (f < 1 || f > c_.hitFlags)
      fault(file, path, "a flag 1.." + num(c_.hitFlags) + ", not " + num(f));
  }
  void item(int n, const char* file, const std::string& path) {
    if (n < 1 || n > c_.items) fault(file, path, "an item 1.." + num(c_.items) + ", not " + num(n));
  }
  // The room is tested first because the spot's range depends on it: spotsIn is asked only about a
  // room that exists, and a bad room gives one fault here rather than two.
  void spot(int room, int k, const char* file, const std::string& path) {
    if (room < 1 || room > c_.rooms)
      fault(file, path, "a room 1.." + num(c_.rooms) + ", not " + num(room));
    else if (k < 1 || k > c_.spotsIn(room))
      fault(file, path,
            "a spot 1.." + num(c_.spotsIn(room)) + " of room " + num(room) + ", not " + num(k));
  }
  // A label "a<i>" the content has (its states are "a1".."a<n>").
  void label(const std::string& l, std::size_t states, const char* file, const std::string& path) {
    // Stays 0, which is below the valid range, unless the label is "a" followed by digits alone.
    // With three states "a3" gives 3 and passes, while "a4", "a0", "a" and "b1" are all faults.
    int i = 0;
    if (l.size() > 1 && l[0] == 'a' && l.find_first_not_of("0123456789", 1) == std::string::npos)
      i = std::atoi(l.c_str() + 1);
    if (i < 1 || static_cast<std::size_t>(i) > states)
      fault(file, path,
            "a label \"a1\"..\"a" + num(static_cast<int>(states)) + "\" of the content, not \"" +
                l + "\"");
  }
  // Labels are resolved within the script that holds them, so the script's own length is the upper
  // bound. An empty goTo or playFrom is accepted as no jump, and skipTo counts only when skipIf is
  // set; a sub-view's label has no such exception, so an empty one is a fault.
  void script(const ContentScript& s, const char* file, const std::string& path) {
    for (std::size_t i = 0; i < s.size(); ++i) {
      const std::string at = path + "[" + num(static_cast<int>(i)) + "]";
      if (s[i].skipIf) label(s[i].skipTo, s.size(), file, at + ".skipTo");
      if (const auto* c = std::get_if<ClickArm>(&s[i].arm); c && !c->goTo.empty())
        label(c->goTo, s.size(), file, at + ".arm.click.goTo");
      if (const auto* t = std::get_if<PerTargetArm>(&s[i].arm); t && !t->playFrom.empty())
        label(t->playFrom, s.size(), file, at + ".arm.perTarget.playFrom");
      if (const auto* v = std::get_if<SubViewArm>(&s[i].arm))
        label(v->label, s.size(), file, at + ".arm.subView.label");
    }
  }

  void content() {
    // Shared by both loops below, so an in-room target whose name equals a spot's binding is
    // caught as well as two equal names within one list.
    std::set<std::string> bound;
    for (std::size_t i = 0; i < d_.content.spots.size(); ++i) {
      const SpotScript& s = d_.content.spots[i];
      const std::string at = "spots[" + num(static_cast<int>(i)) + "]";
      if (!bound.insert(spotBinding(s.room, s.spot)).second)
        fault("rooms.json", at,
              "one entry for spot " + num(s.spot) + " of room " + num(s.room) + ", not two");
      script(s.content, "rooms.json", at + ".content");
      // An empty opensPuzzle means the spot opens none; otherwise the text must equal the field of
      // some dial lock, and the other puzzle kinds are not searched.
      if (!s.opensPuzzle.empty() && !dialLock(s.opensPuzzle))
        fault("rooms.json", at + ".opensPuzzle",
              "the field of a dial lock in puzzles.json, not \"" + s.opensPuzzle + "\"");
    }
    for (std::size_t i = 0; i < d_.content.inRoom.size(); ++i) {
      const InRoomScript& t = d_.content.inRoom[i];
      const std::string at = "inRoom[" + num(static_cast<int>(i)) + "]";
      if (t.target.room < 1 || t.target.room > c_.rooms)
        fault("rooms.json", at + ".target.room", "a room 1.." + num(c_.rooms));
      if (!bound.insert(t.name).second)
        fault("rooms.json", at + ".name", "a name no other entry binds");
      script(t.target.content, "rooms.json", at + ".target.content");
    }
    for (std::size_t w = 0; w < c_.windows.size(); ++w)
      script(c_.windows[w], "level.json", "windows[" + num(static_cast<int>(w)) + "]");
  }

  // Paths start with the operation's name, then the word's zero-based position, as in
  // name[0].restoreCell. Flags are checked with zeroOk false, since these words act on a flag and
  // 0 would name none.
  void words() {
    using K = LevelWord::Kind;
    for (const LevelOperation& op : d_.operations)
      for (std::size_t i = 0; i < op.words.size(); ++i) {
        const LevelWord& w = op.words[i];
        const std::string at = op.name + "[" + num(static_cast<int>(i)) + "]";
        switch (w.kind) {
          case K::RestoreCell:
            item(w.item, "operations.json", at + ".restoreCell");
            break;
          case K::TakeOutWhenSet:
            item(w.item, "operations.json", at + ".takeOutWhenSet.item");
            for (int f : w.flags) flag(f, "operations.json", at + ".takeOutWhenSet.flags", false);
            break;
          case K::UnlockSpot:
            spot(w.room, w.spot, "operations.json", at + ".unlockSpot");
            flag(w.flag, "operations.json", at + ".unlockSpot.flag", false);
            break;
          case K::CellLookFollows:
            item(w.item, "operations.json", at + ".cellLookFollows.item");
            flag(w.flag, "operations.json", at + ".cellLookFollows.flag", false);
            break;
          case K::PlayFrom:
          case K::StopAt:
            // Only an empty label is refused here; whether a content has that label is not
            // checked.
            if (w.label.empty()) fault("operations.json", at, "a label");
            break;
          case K::Deselect:
            break;
        }
      }
  }

  const puzzles::DialLockInstance* dialLock(const std::string& field) const {
    for (const auto& d : d_.puzzles.dialLocks)
      if (d.field == field) return &d;
    return nullptr;
  }
  // Works for any instance type with room, spot and field. The field must equal the one derived
  // from room and spot, and this is compared even after a range fault, so one wrong room can give
  // two faults.
  template <class T>
  void place(const T& t, const std::string& at) {
    spot(t.room, t.spot, "puzzles.json", at);
    if (t.field != spotField(t.room, t.spot))
      fault("puzzles.json", at + ".field",
            "\"" + spotField(t.room, t.spot) + "\", the field of its spot");
  }
  // Only the kinds that use a flag or an item have it checked; other kinds pass without a test.
  void actions(const std::vector<puzzles::PuzzleAction>& as, const std::string& at) {
    using K = puzzles::PuzzleAction::Kind;
    for (std::size_t i = 0; i < as.size(); ++i) {
      const std::string here = at + "[" + num(static_cast<int>(i)) + "]";
      if (as[i].kind == K::SetFlag) flag(as[i].flag, "puzzles.json", here + ".flag", false);
      if (as[i].kind == K::RemoveItem || as[i].kind == K::OfferPickup ||
          as[i].kind == K::OfferMultiple)
        item(as[i].item, "puzzles.json", here + ".item");
    }
  }
  void puzzles() {
    const auto& p = d_.puzzles;
    for (std::size_t i = 0; i < p.tileSwaps.size(); ++i) {
      const auto& t = p.tileSwaps[i];
      const std::string at = "tileSwaps[" + num(static_cast<int>(i)) + "]";
      place(t, at);
      // Both lists are measured against start, so passing means all three are equally long.
      if (t.target.size() != t.start.size() || t.next.size() != t.start.size())
        fault("puzzles.json", at, "start, next and target of one length (one entry a tile)");
      // Tiles are numbered from 1 here, so 0 is a fault. Each bad entry adds its own fault, all
      // under the same .next path.
      for (const auto& row : t.next)
        for (int j : row)
          if (j < 1 || j > t.tiles())
            fault("puzzles.json", at + ".next", "tiles 1.." + num(t.tiles()));
      flag(t.precondition, "puzzles.json", at + ".precondition");
      flag(t.successFlag, "puzzles.json", at + ".successFlag");
      actions(t.extras, at + ".extras");
    }
    for (std::size_t i = 0; i < p.clickSequences.size(); ++i) {
      const auto& q = p.clickSequences[i];
      const std::string at = "clickSequences[" + num(static_cast<int>(i)) + "]";
      place(q, at);
      for (int o : q.order)
        if (o < 1 || o > q.clips) fault("puzzles.json", at + ".order", "clips 1.." + num(q.clips));
      // The length may be shorter than the order but not longer. With an empty order the range is
      // 1..0, so every length is a fault.
      if (q.length < 1 || q.length > static_cast<int>(q.order.size()))
        fault("puzzles.json", at + ".length",
              "1.." + num(static_cast<int>(q.order.size())) + " (the order's length)");
      flag(q.precondition, "puzzles.json", at + ".precondition");
    }
    for (std::size_t i = 0; i < p.dialLocks.size(); ++i) {
      const auto& d = p.dialLocks[i];
      const std::string at = "dialLocks[" + num(static_cast<int>(i)) + "]";
      place(d, at);
      // A keypad is exempt from the rule of one target entry for each dial.
      if (d.variant != puzzles::DialVariant::Keypad && static_cast<int>(d.target.size()) != d.dials)
        fault("puzzles.json", at + ".target", "one entry a dial (" + num(d.dials) + ")");
      for (int f : d.preconditions) flag(f, "puzzles.json", at + ".preconditions", false);
      // Unlike a tile swap's successFlag, which may be 0, a dial lock must name a real flag here.
      flag(d.solvedFlag, "puzzles.json", at + ".solvedFlag", false);
      actions(d.atSolve, at + ".atSolve");
      actions(d.atA3, at + ".atA3");
      // The braces make a one-entry list so that the reward goes through the same checks; its
      // faults therefore read .reward[0].
      actions({d.reward}, at + ".reward");
    }
    for (std::size_t i = 0; i < p.wheels.size(); ++i) {
      const auto& w = p.wheels[i];
      const std::string at = "wheels[" + num(static_cast<int>(i)) + "]";
      place(w, at);
      if (w.target.size() != w.start.size())
        fault("puzzles.json", at + ".target", "one entry a wheel (" + num(w.wheels()) + ")");
      flag(w.precondition, "puzzles.json", at + ".precondition");
      actions(w.extras, at + ".extras");
    }
  }

  // Both refer into the caller's level, with c_ being its config, so the level must outlive this
  // object.
  const LevelData& d_;
  const LevelConfig& c_;
  std::vector<LevelFault> out_;
};

}  // namespace

std::vector<LevelFault> checkLevelReferences(const LevelData& d) {
  return References(d).run();
}

// Works on the wording of the message, so a change to that wording must be matched here. In the
// example " table " is found at 7, the name starts at 14 and ends before the comma at 19, which
// gives "spots".
std::string levelFileOfTable(const std::string& problem) {
  // "level 2 table spots, Z_3_FUN1: ..." -> the file that table stands in.
  const std::size_t at = problem.find(" table ");
  if (at == std::string::npos) return "level.json";
  // With neither a comma nor a colon after the name, the count becomes huge and substr stops at
  // the end of the text.
  const std::string table = problem.substr(at + 7, problem.find_first_of(",:", at + 7) - at - 7);
  // A spots problem counts as rooms.json only when it names a binding (", Z_"); without one it
  // falls through to level.json.
  if (table == "spots" && problem.find(", Z_") != std::string::npos) return "rooms.json";
  if (table == "roomScripts" || table == "inRoom") return "rooms.json";
  if (table == "answers") return "answers.json";
  return "level.json";
}

}  // namespace gv
