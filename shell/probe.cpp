// The probe: paths and shortcuts, fields, areas, settling, `select` and the line that replays a
// tap. The failure texts are the scenario runner's, which prints them in its FAIL lines.
// Map: helpers, the live level, paths, areas, time, input.
#include "shell/probe.hpp"
#include "platform/art_names.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/decimal.hpp"
#include "shell/main_class.hpp"

namespace gv {

// A value within 1e-9 of a whole number takes the integer path, so 319.9999999999 prints as "320".
// The 1e15 bound keeps the cast inside long long. NaN and infinity fail the comparisons and go to
// generalText.
std::string numberText(double v) {
  if (std::fabs(v - std::round(v)) < 1e-9 && std::fabs(v) < 1e15)
    return std::to_string(static_cast<long long>(std::round(v)));
  // As a stream at precision 10 writes it, without the stream library or printf in the web build.
  return generalText(v, 10);
}

std::string rectText(const Rect& r) {
  return "(" + numberText(r.x) + ", " + numberText(r.y) + ") " + numberText(r.w) + " x " +
         numberText(r.h);
}

namespace {

std::string quote(std::string_view s) {
  return "\"" + std::string(s) + "\"";
}

std::string list(const std::vector<int>& v) {
  // An empty list gets a word, so a failure text that ends with the list still says what was
  // found.
  if (v.empty()) return "empty";
  std::string out;
  for (int n : v) out += (out.empty() ? "" : " ") + std::to_string(n);
  return out;
}

Rect intersect(const Rect& a, const Rect& b) {
  const double x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
  const double x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
  // Rects that only share an edge count as apart: spans 0..10 and 10..20 give x0 = x1 = 10, and
  // the default Rect is returned.
  if (x1 <= x0 || y1 <= y0) return {};
  return {x0, y0, x1 - x0, y1 - y0};
}

// Half a stage unit of slack: a cell that ends exactly on the column's edge lies in it.
bool contains(const Rect& outer, const Rect& inner) {
  constexpr double kSlack = 0.5;
  return inner.x >= outer.x - kSlack && inner.y >= outer.y - kSlack &&
         inner.x + inner.w <= outer.x + outer.w + kSlack &&
         inner.y + inner.h <= outer.y + outer.h + kSlack;
}

// The Clip whose own content is topmost under p, whatever the input flags say.
const Clip* topmostContent(const Clip& c, Point p) {
  // A hidden Clip rules out its whole subtree, since its children are not looked at either.
  if (!c.visible()) return nullptr;
  const auto& kids = c.children();
  // Goes from the last child back and tries children before the Clip's own content, so a later
  // sibling wins over an earlier one and a child over its parent.
  for (auto it = kids.rbegin(); it != kids.rend(); ++it)
    if (const Clip* hit = topmostContent(**it, p)) return hit;
  return c.hitsOwnContent(p) ? &c : nullptr;
}

// "md12" -> 12; 0 for any other name.
int cellNumber(std::string_view name) {
  // Three to six characters leave one to four digits, so n stays at or below 9999 and cannot
  // overflow. "md0" also gives 0, which tapLine treats as no cell.
  if (name.size() < 3 || name.size() > 6 || !name.starts_with("md")) return 0;
  int n = 0;
  for (const char ch : name.substr(2)) {
    if (ch < '0' || ch > '9') return 0;
    n = n * 10 + (ch - '0');
  }
  return n;
}

}  // namespace

// --- the live level and fields ---------------------------------------------------------------

std::optional<std::string> ShellView::field(std::string_view name) const {
  return shell_.field(name);
}

LevelController* ShellView::liveLevel() const {
  return shell_.liveLevel();
}

LevelController* Probe::liveLevel() const {
  return app_ && app_->hasShell() ? app_->liveLevel() : nullptr;
}

std::string Probe::needLevel(LevelController*& out) const {
  // Cleared first, so a caller's pointer is null on each failure return. As in the other checks
  // here, an empty string means success.
  out = nullptr;
  if (!app_) return "expected a live level, found no app started";
  if (!app_->hasShell()) return "expected a live level, found no shell";
  out = app_->liveLevel();
  if (!out) return "expected a live level, found no live level";
  return {};
}

std::optional<std::string> Probe::field(std::string_view name) const {
  if (!app_ || !app_->hasShell()) return std::nullopt;
  // The shell is asked first, so a shell field hides a level field of the same name.
  if (auto v = app_->field(name)) return v;
  if (const LevelController* level = app_->liveLevel()) return level->field(name);
  return std::nullopt;
}

// --- paths -----------------------------------------------------------------------------------

std::string Probe::expand(const std::string& path, std::string& out) const {
  if (!path.starts_with("@")) {
    out = path;
    return {};
  }
  // With no slash, find gives npos; clamping it to the size makes the rest empty, where
  // substr(npos) would throw. "@panel/md12" splits into "@panel" and "/md12".
  const std::size_t slash = std::min(path.find('/'), path.size());
  const std::string head = path.substr(0, slash);
  const std::string rest = path.substr(slash);
  if (head != "@level" && head != "@room" && head != "@panel")
    return "expected a path or @level, @room, @panel, found " + quote(head);
  LevelController* level = nullptr;
  if (auto err = needLevel(level); !err.empty()) return err;
  const auto n = app_->field("LEVEL_NUM");
  if (!n) return "expected the shell field LEVEL_NUM, found none";
  // With LEVEL_NUM "3" and CFRAME "2", "@room/door" becomes "StartGameMc/MainGameMc3/Clip2/door".
  // The rest keeps its leading slash, so none is added when the two are joined.
  std::string base = "StartGameMc/MainGameMc" + *n;
  if (head == "@room") {
    const auto room = level->field("CFRAME");
    if (!room) return "expected the level field CFRAME, found none";
    base += "/Clip" + *room;
  } else if (head == "@panel") {
    base += "/PAN_MC/CONT_MC";
  }
  out = base + rest;
  return {};
}

std::string Probe::resolve(const std::string& path, ClipPtr& out) const {
  std::string full;
  if (auto err = expand(path, full); !err.empty()) return err;
  ClipPtr c = stage_.root();
  if (!c) return "expected " + quote(path) + " to resolve, found no main timeline (no start yet)";
  std::size_t i = 0;
  while (i < full.size()) {
    // Empty segments are skipped, so leading, doubled and trailing slashes make no difference, and
    // an empty path resolves to the main timeline.
    if (full[i] == '/') {
      ++i;
      continue;
    }
    const std::size_t j = std::min(full.find('/', i), full.size());
    const std::string seg = full.substr(i, j - i);
    ClipPtr next = c->child(seg);
    if (!next)
      return "expected " + quote(path) + " to resolve, found no child " + quote(seg) + " in " +
             c->path() + " (frame " + std::to_string(c->currentFrame()) + ")";
    c = std::move(next);
    i = j;
  }
  // Set only once the whole path has resolved; on failure the caller's pointer keeps its old
  // value.
  out = std::move(c);
  return {};
}

ClipPtr Probe::find(const std::string& path) const {
  ClipPtr c;
  if (!resolve(path, c).empty()) return nullptr;
  return c;
}

// --- areas -----------------------------------------------------------------------------------

Rect Probe::visibleArea(const Clip& c) const {
  return intersect(c.stageBounds(), {0, 0, stage_.width(), stage_.height()});
}

std::string Probe::hiddenBecause(const Clip& c) const {
  // Visibility is checked before bounds, from the Clip upwards, so the reason names the nearest
  // hidden ancestor, which is what has to change before the Clip can show.
  for (const Clip* p = &c; p; p = p->parent())
    if (!p->visible()) return p == &c ? "visible false" : "visible false on " + p->path();
  const Rect b = c.stageBounds();
  if (b.empty()) return "nothing drawn";
  if (visibleArea(c).empty()) return "off screen at " + rectText(b);
  return {};
}

Rect Probe::ownArea(const Clip& clip) {
  for (const Clip* p = &clip; p; p = p->parent())
    if (!p->visible()) return {};
  const Matrix m = clip.globalMatrix();
  const int f = clip.currentFrame();
  // Until a first point is seen the box has no extent; starting it at 0, 0 instead would stretch
  // each result to the stage origin.
  bool any = false;
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  auto grow = [&](double x, double y) {
    const Point p = m.apply({x, y});
    x0 = any ? std::min(x0, p.x) : p.x;
    y0 = any ? std::min(y0, p.y) : p.y;
    x1 = any ? std::max(x1, p.x) : p.x;
    y1 = any ? std::max(y1, p.y) : p.y;
    any = true;
  };
  // All four corners are mapped because the matrix may rotate. With a 10 x 10 box turned 45
  // degrees, corners (0, 0) and (10, 10) land on one vertical line and alone would give a width of
  // 0.
  auto box = [&](double x, double y, double w, double h) {
    grow(x, y);
    grow(x + w, y);
    grow(x, y + h);
    grow(x + w, y + h);
  };
  for (const auto& s : clip.symbol().shapes) {
    // Both ends of the frame range are inclusive, here and for the texts below.
    if (f < s.from || f > s.to) continue;
    if (s.kind == ShapeKind::Line || s.kind == ShapeKind::Polygon) {
      for (const auto& p : s.points) grow(p.x, p.y);
    } else {
      box(s.x, s.y, s.w, s.h);
    }
  }
  for (const auto& t : clip.symbol().texts)
    if (f >= t.from && f <= t.to) box(t.x, t.y, t.w, t.h);
  if (!any) return {};
  return {x0, y0, x1 - x0, y1 - y0};
}

std::string Probe::panelArea(Rect& out) const {
  ClipPtr pan;
  if (auto err = resolve("@level/PAN_MC", pan); !err.empty()) return err;
  const Rect stage{0, 0, stage_.width(), stage_.height()};
  Rect area = ownArea(*pan);
  // ownArea is empty for a hidden panel as well as for one that draws nothing, so the whole stage
  // stands in for both.
  if (area.empty()) area = stage;
  out = intersect(area, stage);
  if (out.empty()) return "expected the panel on screen, found " + pan->path() + " off screen";
  return {};
}

// --- time ------------------------------------------------------------------------------------

std::string Probe::busy() const {
  // The order of the checks decides which reason is reported when several hold.
  if (scheduler_.oneShotPending()) return "a one-shot timer is pending";
  if (scheduler_.tweensActive())
    return std::to_string(scheduler_.tweenCount()) + " tween(s) running";
  if (!stage_.root()) return {};
  std::vector<const Clip*> walk{stage_.root().get()};
  while (!walk.empty()) {
    const Clip* c = walk.back();
    walk.pop_back();
    // A Clip that plays without frame actions does not count; a looping decoration would otherwise
    // keep the game busy for good. Children are walked whether or not their parent is visible or
    // playing.
    if (c->playing() && c->hasAnyFrameAction())
      return c->path() + " playing with frame actions (frame " + std::to_string(c->currentFrame()) +
             ")";
    for (const auto& k : c->children()) walk.push_back(k.get());
  }
  return {};
}

std::string Probe::settle(const Callback<void()>& afterAdvance) {
  const Micros start = scheduler_.now();
  for (;;) {
    const std::string why = busy();
    if (why.empty()) return {};
    // Tested after busy, so a game that comes to rest exactly at the limit still counts as
    // settled.
    if (scheduler_.now() - start >= kSettleLimit)
      return "expected settle within 60 s of game time, found still busy: " + why;
    const auto due = scheduler_.nextDue();
    if (!due) return "expected settle, found nothing due while busy: " + why;
    // An event may already be overdue; the max keeps the clock from being asked to go backwards.
    scheduler_.advanceTo(std::max(*due, scheduler_.now()));
    if (afterAdvance) afterAdvance();
  }
}

// --- input -----------------------------------------------------------------------------------

std::string Probe::select(int n, const Callback<void(Point)>& tap,
                          const Callback<std::string()>& settle) const {
  LevelController* level = nullptr;
  if (auto err = needLevel(level); !err.empty()) return err;
  const std::string cell = cellName(n);
  ClipPtr pan;
  if (auto err = resolve("@level/PAN_MC", pan); !err.empty()) return err;
  ClipPtr cont = pan->child("CONT_MC");
  if (!cont) return "expected the panel content CONT_MC, found none in " + pan->path();
  ClipPtr cellClip = cont->child(cell);
  if (!cellClip)
    return "expected item " + std::to_string(n) + " in the panel, found no " + cell + " in " +
           cont->path();
  // The cell's Clip alone is not enough: the level's own inventory must hold the item too.
  const auto held = level->inventory();
  if (std::find(held.begin(), held.end(), n) == held.end())
    return "expected item " + std::to_string(n) + " in the panel, found inventory " + list(held);
  Rect area;
  if (auto err = panelArea(area); !err.empty()) return err;

  for (int taps = 0;; ++taps) {
    // Measured anew on each pass, since the last scroll moved the cell.
    const Rect b = cellClip->stageBounds();
    if (b.empty())
      return "expected " + cell + " to draw in the panel, found " + hiddenBecause(*cellClip);
    if (contains(area, b)) {
      tap(b.centre());
      return {};
    }
    // The same half unit of slack as in contains. The arrows are used only for vertical scrolling,
    // so a cell outside the column sideways fails at once.
    if (b.x < area.x - 0.5 || b.x + b.w > area.x + area.w + 0.5)
      return "expected item " + std::to_string(n) + " in the panel column " + rectText(area) +
             ", found " + cell + " at " + rectText(b);
    // Up_Arr moves the content up, bringing lower cells into view; Down_Arr the reverse.
    const bool below = b.y + b.h > area.y + area.h;
    const char* arrowName = below ? "Up_Arr" : "Down_Arr";
    // Checked before the tap, so at most kMaxScrollTaps scroll taps are sent.
    if (taps >= kMaxScrollTaps)
      return "expected " + cell + " to scroll into " + rectText(area) + ", found it at " +
             rectText(b) + " after " + std::to_string(taps) + " scroll taps";
    ClipPtr arrow = pan->child(arrowName);
    if (!arrow)
      return "expected " + pan->path() + "/" + arrowName + " to scroll " + cell +
             " into view, found no " + arrowName + " in " + pan->path();
    if (auto why = hiddenBecause(*arrow); !why.empty())
      return "expected " + quote(pan->path() + "/" + arrowName) +
             " to have a visible area on screen, found " + why;
    // Aims at the part of the arrow on the stage, as the centre of its full bounds could lie
    // outside.
    tap(visibleArea(*arrow).centre());
    // The scroll must finish before the cell is measured again, or a position halfway through a
    // movement would be compared.
    if (auto err = settle(); !err.empty()) return err;
    const Rect after = cellClip->stageBounds();
    // No vertical movement means that another tap on this arrow is unlikely to help, so the loop
    // stops here instead of using up the tap limit.
    if (std::fabs(after.y - b.y) < 1e-6)
      return "expected " + std::string(arrowName) + " to scroll " + cell + " towards " +
             rectText(area) + ", found it still at " + rectText(b);
  }
}

std::string Probe::tapLine(Point p) const {
  const std::string point = "tap " + numberText(p.x) + " " + numberText(p.y);
  const Clip* target = stage_.hitTest(p);
  if (!target) return point;

  // A panel cell wholly in the column is written as the player meant it: that item picked.
  LevelController* level = liveLevel();
  const ClipPtr cont = level ? find("@panel") : nullptr;
  // Climbs from the target to the direct child of the panel content, since the tap may have
  // reached something inside the cell.
  for (const Clip* c = target; cont && c; c = c->parent()) {
    if (c->parent() != cont.get()) continue;
    const int n = cellNumber(c->name());
    const auto held = level->inventory();
    Rect area;
    const Rect b = c->stageBounds();
    // panelArea has to come before contains, because it fills in the area. The last test hits the
    // cell's centre, where select would tap, and requires the same target there.
    if (n > 0 && std::find(held.begin(), held.end(), n) != held.end() && panelArea(area).empty() &&
        !b.empty() && contains(area, b) && stage_.hitTest(b.centre()) == target)
      return "select " + std::to_string(n);
    break;
  }

  // Else the topmost Clip drawn there, or one of its parents up to the target, or the target:
  // the first whose `tap PATH` (the centre of its visible area) reaches the same target.
  std::vector<const Clip*> chain;
  // Stops after the target when it is an ancestor of the topmost Clip or that Clip itself;
  // otherwise it climbs to the root and the next line adds the target.
  if (const Clip* top = stage_.root() ? topmostContent(*stage_.root(), p) : nullptr)
    for (const Clip* c = top; c && c != target->parent(); c = c->parent()) chain.push_back(c);
  if (std::find(chain.begin(), chain.end(), target) == chain.end()) chain.push_back(target);
  for (const Clip* c : chain) {
    // A hidden or off-screen Clip has no visible area whose centre could be tapped on replay.
    if (!hiddenBecause(*c).empty()) continue;
    if (stage_.hitTest(visibleArea(*c).centre()) != target) continue;
    const std::string path = c->path();
    // The path must lead back to this very Clip, or the replay would tap another one.
    if (find(path).get() != c) continue;  // a name shared by siblings
    return "tap " + path;
  }
  // Raw coordinates are the fallback when no path reproduces the tap.
  return point;
}

}  // namespace gv
