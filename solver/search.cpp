// The search (see search.hpp). Map: the view of a state (clickables, key, progress), the moves of
// a state and how they are played, the explorer (restore, expand, breadth-first walk, dead ends),
// solve() and nextStep().
#include "solver/search.hpp"

#include <algorithm>
#include <atomic>
#include <deque>
#include <memory>
#include <set>
#include <thread>
#include <unordered_map>

#include "engine/level_engine.hpp"
#include "levels/levels.hpp"
#include "levels/puzzle_level.hpp"
#include "platform/stage.hpp"
#include "solver/puzzle_steps.hpp"
#include "solver/sandbox.hpp"
#include "solver/use_table.hpp"

namespace gv::solver {

namespace {

// HUD and panel parts of the level Clip: not moves of the level's logic (the panel is reached
// through `select`).
bool outsideTheLogic(const std::string& name) {
  static const std::set<std::string, std::less<>> names = {
      "PAN_MC", "HOME_BTN",  "MUTE_BTN", "HINT_BTN", "HomeMc",   "MuteMc",
      "popUp",  "watch_vid", "rateBtn",  "called",   "play_btn", "loadbtn"};
  return names.count(name) > 0;
}

bool shownInTree(const Clip& c) {
  for (const Clip* p = &c; p; p = p->parent())
    if (!p->visible()) return false;
  return true;
}

Rect visibleArea(const Clip& c) {
  if (!shownInTree(c) || !c.stage()) return {};
  const Rect b = c.stageBounds();
  const double x0 = std::max(b.x, 0.0), y0 = std::max(b.y, 0.0);
  const double x1 = std::min(b.x + b.w, c.stage()->width());
  const double y1 = std::min(b.y + b.h, c.stage()->height());
  if (x1 <= x0 || y1 <= y0) return {};
  return {x0, y0, x1 - x0, y1 - y0};
}

bool within(const Clip* inner, const Clip& outer) {
  for (const Clip* p = inner; p; p = p->parent())
    if (p == &outer) return true;
  return false;
}

// A Clip a tap can reach: it listens, shows, and the hit test at the centre of its visible area
// lands on it or inside it.
struct Clickable {
  ClipPtr clip;
  const Clip* hit = nullptr;
};

std::vector<Clickable> clickables(const LevelEngine& lv) {
  std::vector<Clickable> out;
  const ClipPtr& levelClip = lv.levelClip();
  if (!levelClip || !levelClip->stage()) return out;
  const Stage& stage = *levelClip->stage();
  std::vector<ClipPtr> walk{levelClip};
  while (!walk.empty()) {
    ClipPtr c = walk.back();
    walk.pop_back();
    if (!c->visible()) continue;
    if (c != levelClip && outsideTheLogic(c->name())) continue;
    if (c != levelClip && c->hasAnyListener()) {
      const Rect area = visibleArea(*c);
      if (!area.empty()) {
        const Clip* hit = stage.hitTest(area.centre());
        if (hit && within(hit, *c)) out.push_back({c, hit});
      }
    }
    for (auto it = c->children().rbegin(); it != c->children().rend(); ++it) walk.push_back(*it);
  }
  return out;
}

std::vector<int> shownCells(const LevelEngine& lv) {
  std::vector<int> out;
  for (int n : lv.state().GAME_Arr) {
    ClipPtr c = lv.cell(n);
    if (c && c->visible()) out.push_back(n);
  }
  std::sort(out.begin(), out.end());
  return out;
}

std::string pathOf(const Clip& c) {
  return c.path();
}

// The scenario form of a path: @room, @panel or @level where they apply.
std::string shortPath(const LevelEngine& lv, const std::string& full) {
  const std::string level = lv.levelClip()->path();
  const std::string room = level + "/Clip" + std::to_string(lv.state().CFRAME) + "/";
  const std::string panel = level + "/PAN_MC/CONT_MC/";
  if (full.rfind(room, 0) == 0) return "@room/" + full.substr(room.size());
  if (full.rfind(panel, 0) == 0) return "@panel/" + full.substr(panel.size());
  if (full.rfind(level + "/", 0) == 0) return "@level/" + full.substr(level.size() + 1);
  return full;
}

bool onFinalPage(const LevelEngine& lv) {
  return lv.levelClip() && lv.levelClip()->currentLabel() == "FinalPage";
}

// What the level holds: flags set, item instances taken, spots done.
int progress(const LevelEngine& lv) {
  const LevelState& s = lv.state();
  int n = 0;
  for (int f : s.HIT_ARR) n += f;
  for (const auto& row : s.OBJECTTAKE_ARR)
    for (int t : row) n += t;
  for (const auto& row : s.COMPLETE_ARR)
    for (int c : row) n += c;
  return n;
}

Json canonicalRecord(const LevelEngine& lv) {
  Json rec = lv.recordJson();
  rec.erase("Score");
  rec.erase("TIMECNT");
  if (Json* items = rec.find("GAME_Arr"); items && items->isArray() && items->size() > 1)
    std::sort(items->elements().begin() + 1, items->elements().end(),
              [](const Json& a, const Json& b) {
                return a.isInt() && b.isInt() ? a.asInt() < b.asInt() : a.dump() < b.dump();
              });
  return rec;
}

}  // namespace

std::string stateKey(const LevelEngine& lv, bool gate) {
  if (onFinalPage(lv)) return "final page";
  std::string k = canonicalRecord(lv).dump();
  k += "|page " + lv.levelClip()->currentLabel();
  k += gate ? "|gate on" : "|gate off";
  const auto sel = lv.selected();
  k += "|selected " + (sel ? std::to_string(*sel) : std::string("none"));
  if (lv.DOWN_CLIP)
    k += "|sub-view " + lv.DOWN_CLIP->path() + "@" + std::to_string(lv.DOWN_CLIP->currentFrame());
  if (ClipPtr w = lv.levelClip()->child("InWind"))
    k += "|window " + std::to_string(w->currentFrame());
  k += "|cells";
  for (int n : shownCells(lv)) k += " " + std::to_string(n);
  std::vector<std::string> seen;
  for (const auto& c : clickables(lv))
    seen.push_back(
        c.clip->path() + "@" +
        (c.clip->playing() ? std::string("playing") : std::to_string(c.clip->currentFrame())));
  std::sort(seen.begin(), seen.end());
  for (const auto& s : seen) k += "|" + s;
  return k;
}

namespace {

// --- moves ---------------------------------------------------------------------------------

// The arrows and the window's close button only move the view: the explorer walks them itself.
bool isWayBack(const Clip& c) {
  const std::string& n = c.name();
  return n == "LeftBtn" || n == "RightBtn" || n == "UpBtn" || n == "DownBtn" || n == "CloseBtn";
}

// Uses are tried only where the use table says they can matter (all of them without a table).
std::vector<Move> movesOf(LevelEngine& lv, const UseTable* uses) {
  std::vector<Move> out;
  PuzzleLevel* pl = lv.hasPuzzles() ? static_cast<PuzzleLevel*>(&lv) : nullptr;
  std::vector<const Clip*> pieces;
  if (pl) pieces = puzzlePieces(*pl);
  const auto sel = lv.selected();
  const std::vector<int> cells = shownCells(lv);
  std::set<const Clip*> hits;
  // A press on an inspectable item while the window is closed opens the window instead of
  // choosing the item, so it is never used on a target from there: that press is a move of its
  // own (below), and a tap after it is a move of the view it opens.
  const ClipPtr window = lv.levelClip()->child("InWind");
  auto opensWindow = [&](int n) {
    const auto& win = lv.state().GME_IN_WIN_ARR;
    return window && window->currentLabel() == "empty" &&
           std::find(win.begin(), win.end(), n) != win.end();
  };
  auto tapMove = [&](const Clip& c, int item) {
    Move m;
    m.item = item;
    m.paths.push_back(pathOf(c));
    if (item) m.lines.push_back("select " + std::to_string(item));
    m.lines.push_back("tap " + shortPath(lv, m.paths.back()));
    m.lines.push_back("settle");
    return m;
  };
  for (const auto& c : clickables(lv)) {
    if (std::find(pieces.begin(), pieces.end(), c.clip.get()) != pieces.end()) continue;
    if (isWayBack(*c.clip)) continue;
    if (!hits.insert(c.hit).second) continue;
    out.push_back(tapMove(*c.clip, 0));
    if (c.clip->name() == "hitMc" && !sel) {
      const std::set<int>* takes = uses ? uses->itemsFor(*c.clip) : nullptr;
      for (int n : cells)
        if ((!takes || takes->count(n)) && !opensWindow(n)) out.push_back(tapMove(*c.clip, n));
    }
  }
  // Items that open the inspection window, and a selection left over (tapped again, it goes).
  for (int n : cells) {
    const auto& win = lv.state().GME_IN_WIN_ARR;
    const bool inspectable = std::find(win.begin(), win.end(), n) != win.end();
    if (!inspectable && sel != n) continue;
    Move m;
    m.item = n;
    m.lines = {"select " + std::to_string(n), "settle"};
    out.push_back(std::move(m));
  }
  if (pl) {
    for (auto& p : openPuzzles(*pl)) {
      Move m;
      m.puzzle = p.name;
      for (const auto& t : p.taps) {
        m.paths.push_back(pathOf(*t));
        m.lines.push_back("tap " + shortPath(lv, m.paths.back()));
        m.lines.push_back("settle");
      }
      out.push_back(std::move(m));
    }
  }
  return out;
}

}  // namespace

std::vector<Move> movesHere(LevelEngine& lv, const UseTable* uses) {
  return movesOf(lv, uses);
}

std::vector<Move> usesLeftOut(LevelEngine& lv, const UseTable& uses) {
  const std::vector<Move> kept = movesOf(lv, &uses);
  std::vector<Move> out;
  for (Move& m : movesOf(lv, nullptr)) {
    if (!m.item || m.paths.empty()) continue;
    const bool inKept = std::any_of(kept.begin(), kept.end(), [&](const Move& k) {
      return k.item == m.item && k.paths == m.paths;
    });
    if (!inKept) out.push_back(std::move(m));
  }
  return out;
}

namespace {

// Plays a move in the sandbox; the reason when it cannot be played.
std::string play(Sandbox& sb, const Move& m) {
  if (m.item) {
    if (auto err = sb.select(m.item); !err.empty()) return err;
    if (auto err = sb.settle(); !err.empty()) return err;
  }
  for (const auto& p : m.paths) {
    ClipPtr c = sb.root() ? sb.root()->stage()->resolve(p) : nullptr;
    if (!c) return "no " + p;
    if (auto err = sb.tap(*c); !err.empty()) return err;
  }
  return {};
}

// --- the explorer ----------------------------------------------------------------------------
//
// States are kept by their logical key: the canonical record without where the player stands
// (room, open close-up), plus the panel cells shown. Every view of one logical state (each room,
// each close-up, sub-view or window opened on it) is reached from the others by view moves
// alone (arrows, opening a spot, Down, the window's close button), so they share what can be
// reached from them; the explorer walks them live as the inside of one state and keeps as edges
// only the macro moves that change the logical state. A view from which the room view cannot be
// regained is a state of its own, reported as a dead end.

constexpr int kInnerDepth = 4;  // view moves inside one close-up (spot, sub-view, window, ...)

std::string logicalKey(const LevelEngine& lv, bool gate) {
  if (onFinalPage(lv)) return "final page";
  Json rec = canonicalRecord(lv);
  for (const char* k : {"GME_TOPCOUNT", "GME_ID", "CFRAME"}) rec.erase(k);
  std::string k = rec.dump();
  k += gate ? "|gate on" : "|gate off";
  k += "|cells";
  for (int n : shownCells(lv)) k += " " + std::to_string(n);
  return k;
}

// Moves made from the room view of a room (the arrows there are walked separately).
struct Macro {
  int room = 0;
  std::vector<Move> moves;
};

Move arrowMove(const LevelEngine& lv, const std::string& name) {
  Move m;
  m.paths.push_back(lv.levelClip()->path() + "/" + name);
  m.lines = {"tap @level/" + name, "settle"};
  return m;
}

// (room, arrow) reached by each arrow of room r; the navigation tables never change in play.
using Exits = std::vector<std::vector<std::pair<int, std::string>>>;
Exits exitsOf(const LevelEngine& lv) {
  static const char* names[4] = {"LeftBtn", "RightBtn", "UpBtn", "DownBtn"};
  const auto& btn = lv.state().BTN_Array;
  const auto& nav = lv.state().Btn_Nav_Array;
  Exits out(btn.size() + 1);
  for (std::size_t r = 0; r < btn.size() && r < nav.size(); ++r)
    for (std::size_t i = 0; i < 4; ++i) {
      const std::string& to = nav[r][i];
      if (btn[r][i] != 1 || to.size() < 2 || to[0] != 'a') continue;
      const int room = std::atoi(to.c_str() + 1);
      if (room >= 1 && room < static_cast<int>(out.size())) out[r + 1].emplace_back(room, names[i]);
    }
  return out;
}

// The arrows of a shortest way between two rooms.
std::vector<std::string> arrowsBetween(const Exits& exits, int from, int to) {
  std::map<int, std::pair<int, std::string>> prev;
  std::deque<int> q{from};
  prev[from] = {0, ""};
  while (!q.empty() && !prev.count(to)) {
    const int v = q.front();
    q.pop_front();
    if (v < 1 || v >= static_cast<int>(exits.size())) continue;
    for (const auto& [r, arrow] : exits[static_cast<std::size_t>(v)])
      if (!prev.count(r)) {
        prev[r] = {v, arrow};
        q.push_back(r);
      }
  }
  std::vector<std::string> out;
  if (!prev.count(to)) return out;
  for (int r = to; r != from; r = prev[r].first) out.insert(out.begin(), prev[r].second);
  return out;
}

struct Hub {
  std::string key;
  std::string record;  // dumped, to Continue from
  int room = 1;        // where the room view was regained after the macro that found it
  int parent = -1;
  Macro via;  // from the parent's room view to this state's room view
  int progress = 0;
  bool goal = false;
  std::string stuck;  // why the room view cannot be regained here
  std::vector<std::pair<int, Macro>> next;
};

// What a worker found from state `from`: a state (its key and record filled, not yet numbered)
// or a view it was stuck in (hub.stuck says why).
struct Found {
  int from = 0;
  Macro via;
  Hub hub;
};

class Explorer {
 public:
  Explorer(const Library& lib, int level, bool everyUse = false, const Settings& settings = {})
      : sb_(lib, levelFactory(), level, settings) {
    if (!everyUse) uses_.emplace(level);
  }

  std::string start(const Json* record) {
    startRecord_ = record ? std::optional<Json>(*record) : std::nullopt;
    if (auto err = sb_.open(record); !err.empty()) return err;
    startView_ = viewNow();
    exits_ = exitsOf(*sb_.level());
    Hub root;
    std::vector<Move> back;
    if (auto err = toRoomView(back); !err.empty())
      return "the start does not reach a room view: " + err;
    // The way out of what the record left open is the first thing a player taps too.
    startLead_.clear();
    for (const Move& m : back) startLead_.insert(startLead_.end(), m.lines.begin(), m.lines.end());
    root.key = keyNow();
    fill(root);
    add(std::move(root));
    anchors_[0] = true;
    current_ = 0;
    return {};
  }

  // A worker of a parallel walk: it expands states of its master's graph (which stays as it is
  // while workers run) and keeps what it finds for the master to merge.
  void joinAsWorker(Explorer& master) {
    hubs_ = &master.own_;
    startRecord_ = master.startRecord_;
    startView_ = master.startView_;
    startLead_ = master.startLead_;
    exits_ = master.exits_;
    anchors_[0] = true;
    current_ = -1;
  }
  void keepFindingsIn(std::vector<Found>* found) { found_ = found; }

  // A worker's findings from state ids in the order the worker made them: new states are
  // numbered and queued here, so the graph does not depend on how the work was shared out.
  void merge(std::vector<Found>& found, std::deque<int>& queue) {
    for (Found& f : found) {
      if (!f.hub.stuck.empty()) {
        f.hub.key = "stuck|" + std::to_string(hubs_->size());
        const int to = add(std::move(f.hub));
        (*hubs_)[static_cast<std::size_t>(f.from)].next.emplace_back(to, std::move(f.via));
        continue;
      }
      auto it = index_.find(f.hub.key);
      int to;
      if (it != index_.end()) {
        to = it->second;
        auto& nx = (*hubs_)[static_cast<std::size_t>(f.from)].next;
        if (std::any_of(nx.begin(), nx.end(), [&](const auto& e) { return e.first == to; }))
          continue;
      } else {
        to = add(std::move(f.hub));
        queue.push_back(to);
      }
      (*hubs_)[static_cast<std::size_t>(f.from)].next.emplace_back(to, std::move(f.via));
    }
  }

  // Walks every view of state id and records its macro moves; new states are queued.
  bool expand(int id, std::deque<int>& queue) {
    Expansion x;
    if (!beginExpand(id, x)) return false;
    for (;;) {
      const Piece p = expandPiece(x, queue);
      if (p != Piece::More) return p == Piece::Done;
    }
  }

  // An expansion taken a piece at a time: the rooms of the state, and the views open inside one
  // as a stack (each with the moves it has left), so that a piece is one move played.
  struct View {
    Macro prefix;
    int depth = 0;
    std::string view;
    std::vector<Move> moves;
    std::size_t next = 0;
  };
  struct Expansion {
    int id = 0;
    bool over = false;  // nothing (more) to walk
    std::vector<int> rooms;
    std::size_t room = 0;
    std::vector<View> views;
  };
  enum class Piece { More, Done, Failed };

  bool beginExpand(int id, Expansion& x) {
    x = Expansion{};
    x.id = id;
    {
      const Hub& h = (*hubs_)[static_cast<std::size_t>(id)];
      if (h.goal || !h.stuck.empty()) {
        x.over = true;
        return true;
      }
    }
    if (!restore(id)) return false;
    const int here = sb_.level()->state().CFRAME;
    x.rooms.push_back(here);
    for (std::size_t i = 0; i < x.rooms.size(); ++i) {
      const int r = x.rooms[i];
      if (r < 1 || r >= static_cast<int>(exits_.size())) continue;
      for (const auto& e : exits_[static_cast<std::size_t>(r)])
        if (std::find(x.rooms.begin(), x.rooms.end(), e.first) == x.rooms.end())
          x.rooms.push_back(e.first);
    }
    seen_.clear();
    return true;
  }

  // One piece of an expansion: a room entered, or one move of the innermost open view played.
  Piece expandPiece(Expansion& x, std::deque<int>& queue) {
    if (x.over) return Piece::Done;
    const int id = x.id;
    if (x.views.empty()) {
      if (x.room >= x.rooms.size()) {
        x.over = true;
        return Piece::Done;
      }
      Macro at{x.rooms[x.room++], {}};
      if (!reach(id, at, "")) return Piece::Failed;
      // Entering the room changed the state by itself (a room's entry script): the arrows are
      // the move, and what lies beyond is explored from the state they lead to.
      if (keyNow() != (*hubs_)[static_cast<std::size_t>(id)].key) {
        current_ = -1;
        landed(id, at, queue);
        return Piece::More;
      }
      seen_.insert(viewNow());
      openView(x, std::move(at), 0);
      return Piece::More;
    }
    View& top = x.views.back();
    if (top.next >= top.moves.size()) {
      x.views.pop_back();
      return Piece::More;
    }
    const Move& m = top.moves[top.next++];
    if (!reach(id, top.prefix, top.view)) {
      stuckHere(id, top.prefix, "the view it was in cannot be reached again");
      x.views.pop_back();
      return Piece::More;
    }
    ++movesTried_;
    const std::string err = play(sb_, m);
    Macro macro = top.prefix;
    macro.moves.push_back(m);
    if (!err.empty()) {
      current_ = -1;
      stuckHere(id, macro, err);
      return Piece::More;
    }
    if (keyNow() != (*hubs_)[static_cast<std::size_t>(id)].key) {
      current_ = -1;
      landed(id, std::move(macro), queue);
      return Piece::More;
    }
    // The same state: a refused item stays selected; tapped again, it goes.
    if (m.item)
      if (LevelEngine* l = sb_.level(); l && l->selected() == m.item) (void)sb_.select(m.item);
    const std::string v = viewNow();
    if (v == top.view) return Piece::More;
    if (!seen_.insert(v).second) return Piece::More;
    ++views_;
    const int depth = top.depth;
    if (depth + 1 < kInnerDepth) openView(x, std::move(macro), depth + 1);
    return Piece::More;
  }

  const std::vector<Hub>& hubs() const { return *hubs_; }
  std::size_t movesTried() const { return movesTried_; }
  std::size_t views() const { return views_; }
  Sandbox& sandbox() { return sb_; }
  const std::string& startView() const { return startView_; }

  // The scenario lines from the start to state id, with the arrows between the macros; the first
  // macro's lines begin with the way out of the view the start opened on.
  std::vector<std::vector<std::string>> linesTo(int id) const {
    std::vector<int> chain;
    for (int n = id; n > 0; n = (*hubs_)[static_cast<std::size_t>(n)].parent) chain.push_back(n);
    std::vector<std::vector<std::string>> out;
    int room = (*hubs_)[0].room;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
      const Hub& h = (*hubs_)[static_cast<std::size_t>(*it)];
      out.push_back(linesOf(room, h.via));
      if (out.size() == 1) out[0].insert(out[0].begin(), startLead_.begin(), startLead_.end());
      room = h.room;
    }
    return out;
  }
  std::vector<std::string> linesOf(int fromRoom, const Macro& m) const {
    std::vector<std::string> lines;
    if (m.room > 0)
      for (const auto& a : arrowsBetween(exits_, fromRoom, m.room))
        lines.insert(lines.end(), {"tap @level/" + a, "settle"});
    for (const auto& mv : m.moves) lines.insert(lines.end(), mv.lines.begin(), mv.lines.end());
    return lines;
  }

  // Both keys are read many times between two moves: kept until the sandbox changes.
  std::string viewNow() const {
    if (viewAt_ != sb_.changes()) {
      const LevelEngine* lv = sb_.level();
      view_ = lv ? stateKey(*lv, sb_.gate()) : std::string("no level");
      viewAt_ = sb_.changes();
    }
    return view_;
  }

 private:
  std::string keyNow() const {
    if (keyAt_ != sb_.changes()) {
      const LevelEngine* lv = sb_.level();
      key_ = lv ? logicalKey(*lv, sb_.gate()) : std::string("no level");
      keyAt_ = sb_.changes();
    }
    return key_;
  }

  void fill(Hub& h) const {
    const LevelEngine* lv = sb_.level();
    if (!lv) return;
    h.goal = onFinalPage(*lv);
    h.progress = progress(*lv);
    h.room = lv->state().CFRAME;
    if (!h.goal) h.record = lv->recordJson().dump();
  }

  int add(Hub h) {
    const int id = static_cast<int>(hubs_->size());
    index_.emplace(h.key, id);
    hubs_->push_back(std::move(h));
    return id;
  }

  // From whatever view the sandbox shows, back to the room view: the window closed, then Down
  // until no close-up or sub-view is open.
  std::string toRoomView(std::vector<Move>& taken) {
    for (int i = 0; i < 6; ++i) {
      LevelEngine* lv = sb_.level();
      if (!lv) return "no live level";
      if (onFinalPage(*lv)) return {};
      ClipPtr close = lv->levelClip()->child("CloseBtn");
      const bool window = close && close->visible();
      if (!window && lv->state().GME_TOPCOUNT == 0 && !lv->DOWN_CLIP) return {};
      Move m = arrowMove(*lv, window ? "CloseBtn" : "DownBtn");
      if (auto err = play(sb_, m); !err.empty()) return err;
      taken.push_back(std::move(m));
    }
    return "Down does not close the close-up";
  }

  // The sandbox at the view a macro prefix leads to inside state id (empty view: do not check).
  // Room 0 stands for the view Continue shows the start in.
  bool reach(int id, const Macro& prefix, const std::string& view) {
    if (current_ == id && !view.empty() && viewNow() == view) return true;
    if (prefix.room == 0) {
      current_ = -1;
      if (!sb_.open(startRecord_ ? &*startRecord_ : nullptr).empty()) return false;
    } else {
      std::vector<Move> back;
      if (current_ != id || !toRoomView(back).empty() ||
          keyNow() != (*hubs_)[static_cast<std::size_t>(id)].key) {
        if (!restore(id)) return false;
      }
      const int at = sb_.level()->state().CFRAME;
      for (const auto& a : arrowsBetween(exits_, at, prefix.room))
        if (!play(sb_, arrowMove(*sb_.level(), a)).empty()) return false;
      if (sb_.level()->state().CFRAME != prefix.room) return false;
    }
    for (const auto& m : prefix.moves)
      if (!play(sb_, m).empty()) return false;
    current_ = id;
    return view.empty() || viewNow() == view;
  }

  // The view the sandbox shows, inside a state's expansion, with the moves to try there.
  void openView(Expansion& x, Macro prefix, int depth) {
    LevelEngine* lv = sb_.level();
    if (!lv) return;
    View v;
    v.prefix = std::move(prefix);
    v.depth = depth;
    v.view = viewNow();
    v.moves = movesOf(*lv, uses_ ? &*uses_ : nullptr);
    x.views.push_back(std::move(v));
  }

  void stuckHere(int id, const Macro& via, const std::string& why) {
    if (found_) {
      Found f{id, via, {}};
      f.hub.stuck = why;
      f.hub.parent = id;
      f.hub.via = via;
      f.hub.room = via.room;
      found_->push_back(std::move(f));
      return;
    }
    Hub h;
    h.key = "stuck|" + std::to_string(hubs_->size());
    h.stuck = why;
    h.parent = id;
    h.via = via;
    h.room = via.room;
    const int to = add(std::move(h));
    (*hubs_)[static_cast<std::size_t>(id)].next.emplace_back(to, via);
  }

  // A macro changed the logical state: regain the room view there and keep the edge.
  void landed(int id, Macro macro, std::deque<int>& queue) {
    std::vector<Move> back;
    if (const std::string why = toRoomView(back); !why.empty()) {
      stuckHere(id, macro, why);
      return;
    }
    macro.moves.insert(macro.moves.end(), back.begin(), back.end());
    const std::string k = keyNow();
    if (found_) {
      Found f{id, macro, {}};
      f.hub.key = k;
      f.hub.parent = id;
      f.hub.via = std::move(macro);
      fill(f.hub);
      found_->push_back(std::move(f));
      return;
    }
    auto it = index_.find(k);
    int to;
    if (it != index_.end()) {
      to = it->second;
      auto& nx = (*hubs_)[static_cast<std::size_t>(id)].next;
      if (std::any_of(nx.begin(), nx.end(), [&](const auto& e) { return e.first == to; })) return;
    } else {
      Hub h;
      h.key = k;
      h.parent = id;
      h.via = macro;
      fill(h);
      to = add(std::move(h));
      current_ = to;
      queue.push_back(to);
    }
    (*hubs_)[static_cast<std::size_t>(id)].next.emplace_back(to, std::move(macro));
  }

  bool tryAnchor(int id) {
    const Hub& h = (*hubs_)[static_cast<std::size_t>(id)];
    auto known = anchors_.find(id);
    if (known != anchors_.end() && !known->second) return false;
    const Json rec = id == 0 ? Json() : parseJsonText(h.record).value_or(Json());
    const Json* from = id == 0 ? (startRecord_ ? &*startRecord_ : nullptr) : &rec;
    current_ = -1;
    std::vector<Move> back;
    if (!sb_.open(from).empty() || !toRoomView(back).empty()) {
      anchors_[id] = false;
      return false;
    }
    const bool same = keyNow() == h.key;
    anchors_.emplace(id, same);
    if (same) current_ = id;
    return same;
  }

  // The sandbox in a room view of state id: Continue from its record, or from the nearest
  // ancestor's with the macros since.
  bool restore(int id) {
    std::vector<int> chain;
    int a = id;
    for (; a >= 0; a = (*hubs_)[static_cast<std::size_t>(a)].parent) {
      if (tryAnchor(a)) break;
      chain.push_back(a);
    }
    if (a < 0) return false;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
      const Hub& h = (*hubs_)[static_cast<std::size_t>(*it)];
      if (!(*hubs_)[static_cast<std::size_t>(h.parent)].stuck.empty()) return false;
      current_ = h.parent;
      if (!reach(h.parent, h.via, "")) return false;
    }
    current_ = -1;
    if (keyNow() != (*hubs_)[static_cast<std::size_t>(id)].key) return false;
    current_ = id;
    return true;
  }

  Sandbox sb_;
  std::optional<UseTable> uses_;
  std::optional<Json> startRecord_;
  std::string startView_;
  std::vector<std::string> startLead_;  // the lines from the start's view to its room view
  Exits exits_;
  std::vector<Hub> own_;
  std::vector<Hub>* hubs_ = &own_;  // a worker reads its master's
  std::unordered_map<std::string, int> index_;
  std::unordered_map<int, bool> anchors_;  // Continue from the record gives the state (or not)
  std::vector<Found>* found_ = nullptr;    // a worker's findings, merged by its master
  mutable std::string view_, key_;
  mutable long long viewAt_ = -1, keyAt_ = -1;
  std::set<std::string> seen_;
  int current_ = -1;
  std::size_t movesTried_ = 0, views_ = 0;
};

std::string describe(const Hub& h) {
  if (!h.stuck.empty()) return "stuck in room " + std::to_string(h.room) + ": " + h.stuck;
  std::string items = "none";
  const Json rec = parseJsonText(h.record).value_or(Json());
  if (const Json* held = rec.find("GAME_Arr"); held && held->isArray() && held->size() > 1) {
    items.clear();
    for (std::size_t i = 1; i < held->size(); ++i)
      items += (items.empty() ? "" : " ") + (*held)[i].dump();
  }
  return "the final page cannot be reached (room " + std::to_string(h.room) + ", inventory " +
         items + ")";
}

}  // namespace

Report solve(const Library& lib, int level, const Json* record, const Options& opts) {
  Report r;
  Explorer ex(lib, level, opts.everyUse, opts.settings);
  if (auto err = ex.start(record); !err.empty()) {
    r.error = err;
    return r;
  }
  std::deque<int> queue{0};
  int goal = ex.hubs()[0].goal ? 0 : -1;
  std::size_t done = 0;
  std::vector<std::unique_ptr<Explorer>> workers;
  auto work = [&](auto&& each) {
    for (auto& w : workers) each(*w);
  };
#if !defined(__EMSCRIPTEN__) || defined(__EMSCRIPTEN_PTHREADS__)
  if (opts.all && opts.threads > 1) {
    for (int i = 0; i < opts.threads; ++i) {
      workers.push_back(std::make_unique<Explorer>(lib, level, opts.everyUse, opts.settings));
      workers.back()->joinAsWorker(ex);
    }
    // Breadth-first a whole layer at a time: the workers expand its states, each in a sandbox
    // of its own, then their findings are merged in the layer's order.
    while (!queue.empty() && r.error.empty()) {
      if (opts.maxStates && ex.hubs().size() >= opts.maxStates) break;
      const std::vector<int> layer(queue.begin(), queue.end());
      queue.clear();
      std::vector<std::vector<Found>> found(layer.size());
      std::vector<char> ok(layer.size(), 1);
      std::atomic<std::size_t> next{0};
      std::vector<std::thread> threads;
      for (auto& w : workers)
        threads.emplace_back([&, wp = w.get()] {
          for (std::size_t i; (i = next++) < layer.size();) {
            wp->keepFindingsIn(&found[i]);
            std::deque<int> none;
            ok[i] = wp->expand(layer[i], none) ? 1 : 0;
          }
          wp->keepFindingsIn(nullptr);
        });
      for (auto& t : threads) t.join();
      for (std::size_t i = 0; i < layer.size(); ++i) {
        if (!ok[i]) {
          r.error = "state " + std::to_string(layer[i]) + " could not be restored";
          break;
        }
        ex.merge(found[i], queue);
      }
      if (opts.progress) {
        Report now;
        now.states = ex.hubs().size();
        work([&](Explorer& w) {
          now.movesTried += w.movesTried();
          now.opens += w.sandbox().opens();
          now.taps += w.sandbox().taps();
        });
        opts.progress(now);
      }
    }
    if (goal < 0)
      for (std::size_t i = 0; i < ex.hubs().size(); ++i)
        if (ex.hubs()[i].goal) {
          goal = static_cast<int>(i);
          break;
        }
  }
#endif  // a web build without threads walks on one
  while (!queue.empty() && r.error.empty()) {
    if (goal >= 0 && !opts.all) break;
    if (opts.maxStates && ex.hubs().size() >= opts.maxStates) break;
    // Everything: breadth-first. A way to the final page: the state that holds most first.
    int id = queue.front();
    if (!opts.all) {
      auto best = std::max_element(queue.begin(), queue.end(), [&](int a, int b) {
        const int pa = ex.hubs()[static_cast<std::size_t>(a)].progress;
        const int pb = ex.hubs()[static_cast<std::size_t>(b)].progress;
        return pa != pb ? pa < pb : a > b;
      });
      id = *best;
      queue.erase(best);
    } else {
      queue.pop_front();
    }
    if (opts.progress && opts.every && ++done % opts.every == 0) {
      Report now;
      now.states = ex.hubs().size();
      now.movesTried = ex.movesTried();
      now.opens = ex.sandbox().opens();
      now.taps = ex.sandbox().taps();
      opts.progress(now);
    }
    if (!ex.expand(id, queue)) {
      r.error = "state " + std::to_string(id) + " could not be restored";
      break;
    }
    if (goal < 0)
      for (const auto& e : ex.hubs()[static_cast<std::size_t>(id)].next)
        if (ex.hubs()[static_cast<std::size_t>(e.first)].goal) goal = e.first;
  }
  const auto& hubs = ex.hubs();
  r.states = hubs.size();
  r.movesTried = ex.movesTried();
  r.exhausted = queue.empty() && r.error.empty();
  r.opens = ex.sandbox().opens();
  r.taps = ex.sandbox().taps();
  work([&](Explorer& w) {
    r.movesTried += w.movesTried();
    r.opens += w.sandbox().opens();
    r.taps += w.sandbox().taps();
  });
  if (goal >= 0) {
    r.goalReached = true;
    for (auto& lines : ex.linesTo(goal)) {
      Move m;
      m.lines = std::move(lines);
      r.path.push_back(std::move(m));
    }
  }
  // Dead ends: the states the final page cannot be reached from (known only once exhausted).
  if (r.exhausted) {
    std::vector<std::vector<int>> back(hubs.size());
    for (std::size_t i = 0; i < hubs.size(); ++i)
      for (const auto& e : hubs[i].next)
        back[static_cast<std::size_t>(e.first)].push_back(static_cast<int>(i));
    std::vector<bool> reaches(hubs.size(), false);
    std::deque<int> q;
    for (std::size_t i = 0; i < hubs.size(); ++i)
      if (hubs[i].goal) {
        reaches[i] = true;
        q.push_back(static_cast<int>(i));
      }
    while (!q.empty()) {
      const int v = q.front();
      q.pop_front();
      for (int u : back[static_cast<std::size_t>(v)])
        if (!reaches[static_cast<std::size_t>(u)]) {
          reaches[static_cast<std::size_t>(u)] = true;
          q.push_back(u);
        }
    }
    for (std::size_t i = 0; i < hubs.size(); ++i) {
      if (reaches[i]) continue;
      ++r.deadEnds;
      if (static_cast<int>(r.shown.size()) >= opts.deadEndsShown) continue;
      DeadEnd d;
      d.why = describe(hubs[i]);
      for (const auto& lines : ex.linesTo(static_cast<int>(i)))
        d.lines.insert(d.lines.end(), lines.begin(), lines.end());
      r.shown.push_back(std::move(d));
    }
  }
  return r;
}

// The walk of a next-step search between two steps: the explorer over the sandbox, the way out of
// what the player had open, and the breadth-first frontier with each state's way back.
struct NextStepSearch::Walk {
  Walk(const Library& lib, int level, const Settings& settings) : ex(lib, level, false, settings) {}
  Explorer ex;
  Json record;
  std::vector<std::string> out;  // the player's own view first: out of the window and close-up
  bool started = false;
  int base = 0;                                               // what the start holds
  std::unordered_map<int, std::pair<int, std::size_t>> back;  // state -> (from, edge)
  std::deque<int> frontier;
  bool expanding = false;  // x is the expansion of the state taken off the frontier last
  Explorer::Expansion x;
  std::deque<int> fresh;                       // what the expansion queues (the walk's own order)
  std::optional<std::pair<int, Macro>> found;  // the state with more, and the first macro there
};

NextStepSearch::NextStepSearch(const Library& lib, const LevelEngine& live, std::size_t maxStates)
    : maxStates_(maxStates) {
  if (!live.levelClip() || onFinalPage(live) || live.levelClip()->currentLabel() == "StartPage")
    return;
  walk_ = std::make_unique<Walk>(lib, live.levelNumber(), live.settings());
  walk_->record = live.recordJson();
  // Out of the window and the close-up, as the search's room view.
  std::vector<std::string>& out = walk_->out;
  ClipPtr close = live.levelClip()->child("CloseBtn");
  if (close && close->visible()) out.insert(out.end(), {"tap @level/CloseBtn", "settle"});
  if (live.DOWN_CLIP) out.insert(out.end(), {"tap @level/DownBtn", "settle"});
  if (live.state().GME_TOPCOUNT != 0) out.insert(out.end(), {"tap @level/DownBtn", "settle"});
}

NextStepSearch::~NextStepSearch() = default;
NextStepSearch::NextStepSearch(NextStepSearch&&) noexcept = default;
NextStepSearch& NextStepSearch::operator=(NextStepSearch&&) noexcept = default;

bool NextStepSearch::over() const {
  return !walk_ || walk_->found ||
         (walk_->started && !walk_->expanding &&
          (walk_->frontier.empty() || walk_->ex.hubs().size() >= maxStates_));
}

bool NextStepSearch::step() {
  if (over()) return false;
  Walk& w = *walk_;
  Explorer& ex = w.ex;
  if (!w.started) {
    w.started = true;
    if (!ex.start(&w.record).empty()) {
      walk_.reset();
      return false;
    }
    w.base = ex.hubs()[0].progress;
    w.back[0] = {-1, 0};
    w.frontier.push_back(0);
    return !over();
  }
  // Breadth-first over states, each with its own way back; a state's expansion a move a piece.
  if (!w.expanding) {
    w.fresh.clear();
    if (!ex.beginExpand(w.frontier.front(), w.x)) {
      walk_.reset();
      return false;
    }
    w.frontier.pop_front();
    w.expanding = true;
    return true;
  }
  const Explorer::Piece piece = ex.expandPiece(w.x, w.fresh);
  if (piece == Explorer::Piece::Failed) {
    walk_.reset();
    return false;
  }
  if (piece == Explorer::Piece::More) return true;
  w.expanding = false;
  const int id = w.x.id;
  const auto& next = ex.hubs()[static_cast<std::size_t>(id)].next;
  for (std::size_t i = 0; i < next.size(); ++i) {
    const int to = next[i].first;
    if (w.back.count(to)) continue;
    w.back[to] = {id, i};
    const Hub& h = ex.hubs()[static_cast<std::size_t>(to)];
    if (h.stuck.empty() && (h.goal || h.progress > w.base)) {
      int first = to;
      while (w.back[first].first != 0) first = w.back[first].first;
      w.found.emplace(to, ex.hubs()[0].next[w.back[first].second].second);
      return false;
    }
    w.frontier.push_back(to);
  }
  return !over();
}

std::optional<Hint> NextStepSearch::result(const LevelEngine& live) const {
  if (!walk_ || !walk_->found) return std::nullopt;
  const Explorer& ex = walk_->ex;
  const int to = walk_->found->first;
  Macro m = walk_->found->second;
  // A tap of a scenario line that the live view shows and a tap at its centre reaches.
  auto shownLive = [&](const std::string& line) {
    if (line.rfind("tap @room/", 0) != 0) return false;
    const Stage* stage = live.levelClip()->stage();
    const std::string path =
        live.levelClip()->path() + "/Clip" + std::to_string(live.state().CFRAME) + line.substr(9);
    const ClipPtr c = stage ? stage->resolve(path) : nullptr;
    const Rect area = c ? visibleArea(*c) : Rect{};
    if (area.empty()) return false;
    const Clip* hit = stage->hitTest(area.centre());
    return hit && within(hit, *c);
  };
  Hint hint;
  std::vector<std::string> lead = walk_->out;
  // Out of the close-up and straight back into it is no step: when the way opens again the
  // close-up the player has open, in this room, and what it taps next shows there already, the
  // way starts at that tap.
  const int here = live.state().CFRAME;
  if (lead.size() == 2 && live.state().GME_TOPCOUNT != 0 && !live.DOWN_CLIP &&
      (m.room == 0 || m.room == here) && m.moves.size() >= 2 && m.moves[0].item == 0 &&
      !m.moves[0].lines.empty() &&
      m.moves[0].lines[0] == "tap @room/m" + std::to_string(live.state().GME_TOPCOUNT)) {
    const Move& next = m.moves[1];
    const auto tap = std::find_if(next.lines.begin(), next.lines.end(),
                                  [](const std::string& l) { return l.rfind("tap ", 0) == 0; });
    if (tap != next.lines.end() && shownLive(*tap)) {
      lead.clear();
      m.moves.erase(m.moves.begin());
    }
  }
  hint.move.lines = lead;
  const int from = ex.hubs()[0].room;
  const auto more = ex.linesOf(from, m);
  hint.move.lines.insert(hint.move.lines.end(), more.begin(), more.end());
  // The way out of what is open is in the player's room; the macro's own moves in its room,
  // after the arrows there (which name no room).
  hint.rooms.assign(lead.size(), here);
  hint.rooms.resize(hint.move.lines.size(), m.room > 0 ? m.room : from);
  // The way back to the room view after the progress is the search's, not a step of the
  // player's.
  hint.reached = hint.move.lines.size();
  for (auto it = m.moves.rbegin(); it != m.moves.rend(); ++it) {
    const bool back =
        it->item == 0 && it->lines.size() == 2 && it->lines[1] == "settle" &&
        (it->lines[0] == "tap @level/DownBtn" || it->lines[0] == "tap @level/CloseBtn");
    if (!back || hint.reached < 2) break;
    hint.reached -= 2;
  }
  hint.towardsFinal = ex.hubs()[static_cast<std::size_t>(to)].goal;
  hint.states = ex.hubs().size();
  return hint;
}

std::optional<Hint> nextStep(const Library& lib, const LevelEngine& live, std::size_t maxStates) {
  NextStepSearch search(lib, live, maxStates);
  while (search.step()) {
  }
  return search.result(live);
}

}  // namespace gv::solver
