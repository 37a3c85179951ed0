// Inventory panel and pickups, item use on targets, and the inspection window.
#include <algorithm>
#include <string>

#include "engine/level_engine.hpp"
#include "platform/art_names.hpp"

namespace gv {

namespace {
// Keeps the held items in st_.GAME_Arr, newest first, and lays their cells out on the panel slots
// in that order. A pickup tap marks the instance taken, puts a newly held item at the front and
// flies `called` to the panel; the landing callback then calls EnabledFunc and lays out the cells.
// Selection lives in a cell's own frame, so the use handlers test isSelected before they spend an
// item and play the target on. The inspection window can set the armed target aside while it is
// open, and its item leaves the panel once the parts its rule names are taken.
constexpr double kFlightX = 45, kFlightY = 95, kFlightSeconds = 0.5;
constexpr double kParkX = 1000, kParkY = 800;
// In the panel content's coordinates, where the cells live; kParkX and kParkY are in the level's,
// where `called` lives.
constexpr double kCellParkX = 1500, kCellParkY = 1000;
constexpr double kTopSeconds = 0.2;
// An arrow tap scrolls the panel one page of four cells (340 px; cells stand 85 px apart). Up is
// allowed while the content stands above -2690, a bound that lies past the last of 25 cells so
// that every cell can be brought into view; down while it stands below 0, the first page.
constexpr double kScrollStep = 340, kScrollSeconds = 0.3, kScrollUpBound = -2690;
}  // namespace

ClipPtr LevelEngine::panelContent() const {
  ClipPtr pan = child("PAN_MC");
  return pan ? pan->child("CONT_MC") : nullptr;
}

ClipPtr LevelEngine::cell(int item) const {
  ClipPtr cont = panelContent();
  return cont ? cont->child(cellName(item)) : nullptr;
}

void LevelEngine::Inventrys_Fun() {
  for (int n = 1; n <= st_.GAME_Total; ++n) {
    ClipPtr c = cell(n);
    if (!c) continue;
    // pannalscontentclicks reads this number back to learn which item was pressed.
    c->props.id = n;
    c->props.dx = static_cast<int>(c->x());
    c->props.dy = static_cast<int>(c->y());
    wire(c, EventType::Press, "pannalscontentclicks",
         [this](const Event& e) { pannalscontentclicks(e); });
  }
}

void LevelEngine::SCROLL_FUN() {
  ClipPtr pan = child("PAN_MC");
  wire(childOf(pan, "Up_Arr"), EventType::Click, "Up_ARR_FUN",
       [this](const Event& e) { Up_ARR_FUN(e); });
  wire(childOf(pan, "Down_Arr"), EventType::Click, "Down_ARR_FUN",
       [this](const Event& e) { Down_ARR_FUN(e); });
}

void LevelEngine::Up_ARR_FUN(const Event&) {
  ClipPtr cont = panelContent();
  // From 0 the content steps down by 340: at -2380 a tap is still taken and leads to -2720, where
  // the next one is refused.
  if (!cont || !(cont->y() > kScrollUpBound)) return;
  // The goal is counted from the current y, so a scroll begun part-way through another would leave
  // the 340 px page grid. EnabledFunc follows when the tween ends.
  DisabledFunc();
  TweenTo to;
  to.y = cont->y() - kScrollStep;
  platform().scheduler.tween(cont, kScrollSeconds, to, Ease::Default, life_, "Up_ARR_FUN",
                             [this] { EnabledFunc(); });
}

void LevelEngine::Down_ARR_FUN(const Event&) {
  ClipPtr cont = panelContent();
  if (!cont || !(cont->y() < 0)) return;
  DisabledFunc();
  TweenTo to;
  to.y = cont->y() + kScrollStep;
  platform().scheduler.tween(cont, kScrollSeconds, to, Ease::Default, life_, "Down_ARR_FUN",
                             [this] { EnabledFunc(); });
}

// SM_CLIP_FUN reads a count of 0 as "not held yet". Run this before OBJECT_PROC_FUN, whose
// restored counts it would wipe, so that the next pickup would list the item a second time.
void LevelEngine::Prop_fun() {
  for (int n = 1; n <= st_.GAME_Total; ++n)
    if (ClipPtr c = cell(n)) c->props.count = 0;
}

void LevelEngine::pannalscontentclicks(const Event& e) {
  if (!e.currentTarget) return;
  ClipPtr pressed = e.currentTarget->shared_from_this();
  DUMMY_CLIP = pressed;
  const int id = pressed->props.id;
  if (ClipPtr called = child("called")) called->stopAt(id);
  // At most one cell stays selected: selecting this one sets the other cells idle.
  if (!isSelected(pressed)) {
    pressed->stopAt(kCellSelected);
    for (int n = 1; n <= st_.GAME_Total; ++n) {
      ClipPtr c = cell(n);
      if (c && c != pressed) c->stopAt(kCellIdle);
    }
  } else if (!settings().keep_selection) {
    // A second tap on the selected item deselects it, unless keep_selection keeps it selected
    // (another item, or a use, is what changes the selection then).
    pressed->stopAt(kCellIdle);
  }
  // The inspection window opens from a press on an inspectable item while it is closed.
  GME_IN_WIN_NUM = 0;
  ClipPtr win = child("InWind");
  for (std::size_t i = 0; i < st_.GME_IN_WIN_ARR.size(); ++i) {
    if (st_.GME_IN_WIN_ARR[i] != id) continue;
    // With a window already open the press is no more than a selection, and GME_IN_WIN_NUM stays
    // 0.
    if (!win || win->currentLabel() != "empty") break;
    pressed->stopAt(kCellIdle);
    // Windows count from 1: a match at index 2 opens frame 3. IN_WIN_OBJ_FUN later reads the
    // window's frame back as this number.
    GME_IN_WIN_NUM = static_cast<int>(i) + 1;
    // The window's content may arm a target of its own, so the room's target is kept here until
    // windowRestore puts it back.
    if (cfg_->behaviour.windowSavesTarget && HIT_PARENT_CLIP) {
      TEMP_HIT_PARENT_CLIP = HIT_PARENT_CLIP;
      TEMP_HIT_ID = HIT_ID;
    }
    win->stopAt(GME_IN_WIN_NUM);
    if (ClipPtr close = child("CloseBtn")) close->setVisible(true);
    break;
  }
}

void LevelEngine::ObjectClickInventry() {
  if (isSelected(DUMMY_CLIP)) DUMMY_CLIP->stopAt(kCellIdle);
}

// Undoes the hiding done by HitProcessFun1, which leaves the item in GAME_Arr.
void LevelEngine::restoreCell(int item) {
  if (ClipPtr md = cell(item)) {
    md->setVisible(true);
    md->stopAt(kCellIdle);
  }
}

void LevelEngine::SINGLE_OBJECT_PROC_FUN(const ClipPtr& container, const std::vector<int>& items) {
  std::vector<Pickup> pickups;
  for (int n : items) pickups.push_back(Pickup::single(n));
  offerPickups(container, pickups);
}

void LevelEngine::MULTIPLE_OBJECT_PROC_FUN(const ClipPtr& container,
                                           const std::vector<Pickup>& items) {
  offerPickups(container, items);
}

// Shows or hides the pickup clips of a container by their taken flags and wires those still to be
// had. A clip the container lacks is passed over.
void LevelEngine::offerPickups(const ClipPtr& container, const std::vector<Pickup>& pickups) {
  if (!container) return;
  // Singles first, as their offer comes first.
  for (const bool single : {true, false}) {
    for (const auto& p : pickups) {
      if ((p.first == 0) != single) continue;
      // A Pickup with first 0 is a single and stands for instance 1. One with first 2 and last 4
      // offers instances 2, 3 and 4.
      const int first = single ? 1 : p.first, last = single ? 1 : p.last;
      for (int i = first; i <= last; ++i) {
        ClipPtr o = container->child(pickupName(p, i));
        if (!o) continue;
        if (takenFlag(p.item, i)) {
          o->setVisible(false);
          continue;
        }
        // The click handlers learn the item from the clip itself; the instance of a multiple
        // pickup travels in the lambda's capture.
        o->props.num = p.item;
        if (single)
          wire(o, EventType::Click, "S_CLIP_FUN", [this](const Event& e) { S_CLIP_FUN(e); });
        else
          wire(o, EventType::Click, "SM_CLIP_FUN",
               [this, i](const Event& e) { SM_CLIP_FUN(e, i); });
      }
    }
  }
}

namespace {
// The pointer in the level Clip's coordinates, where `called` lives.
Point inLevel(const Clip& level, Point stagePoint) {
  // The inverse matrix undoes the level's place and scale on the stage: with a plain scale of 2,
  // stage point (200, 100) becomes (100, 50).
  return level.globalMatrix().inverse().apply(stagePoint);
}
}  // namespace

void LevelEngine::S_CLIP_FUN(const Event& e) {
  if (!e.currentTarget) return;
  ClipPtr o = e.currentTarget->shared_from_this();
  const int n = o->props.num;
  o->setVisible(false);
  unwire(o, EventType::Click, "S_CLIP_FUN");
  // The flag must be set before IN_WIN_OBJ_FUN, which counts taken flags to decide whether the
  // open window is used up.
  setTaken(n, 1);
  cue("pickup");
  IN_WIN_OBJ_FUN();
  DisabledFunc();
  st_.GAME_Arr.insert(st_.GAME_Arr.begin(), n);
  flyToPanel(n, e.stage, false, "zoomfun1", [this] { zoomfun1(); });
}

// Starts `called` at the pointer with the item's picture and tweens it to the panel, then runs
// `landed`. With `show` false the clip's visibility is left as it is.
void LevelEngine::flyToPanel(int item, Point from, bool show, const char* name, Action landed) {
  ClipPtr called = child("called");
  if (called) {
    called->stopAt(item);
    const Point p = inLevel(*GAME_LEVEL, from);
    called->setPosition(p.x, p.y);
    if (show) called->setVisible(true);
  }
  // A new item goes to the front slot, so the panel returns to its first page, and does so in 0.2
  // s, before the 0.5 s flight ends.
  if (ClipPtr cont = panelContent()) {
    TweenTo top;
    top.y = 0;
    platform().scheduler.tween(cont, kTopSeconds, top, Ease::Default, life_, "panelTop", nullptr);
  }
  // Without the clip there is no tween to call back, so the landing runs at once; otherwise the
  // caller's DisabledFunc would get no matching EnabledFunc.
  if (!called) {
    landed();
    return;
  }
  TweenTo to;
  to.x = kFlightX;
  to.y = kFlightY;
  platform().scheduler.tween(called, kFlightSeconds, to, Ease::SineIn, life_, name,
                             std::move(landed));
}

void LevelEngine::SM_CLIP_FUN(const Event& e, int inst) {
  if (!e.currentTarget) return;
  ClipPtr o = e.currentTarget->shared_from_this();
  const int n = o->props.num;
  o->setVisible(false);
  unwire(o, EventType::Click, "SM_CLIP_FUN");
  ClipPtr c = cell(n);
  if (!c) return;
  cue("pickup");
  // The first instance brings the cell into the panel with a flight. Later ones just raise the
  // number, so the item stands in GAME_Arr once however many are held.
  if (c->props.count == 0) {
    c->props.count = 1;
    setTaken(n, inst);
    IN_WIN_OBJ_FUN();
    st_.GAME_Arr.insert(st_.GAME_Arr.begin(), n);
    DisabledFunc();
    // With this setting the number and the layout appear at the tap; without it they wait for
    // zoomfun2 at the landing.
    if (cfg_->behaviour.multiPickupLaysOutAtClick) {
      if (ClipPtr t = c->child("stxt")) {
        t->setVisible(true);
        setText(t, std::to_string(c->props.count));
      }
      OBJ_ARRANGE_FUN();
    }
    flyToPanel(n, e.stage, true, "zoomfun2", [this, n] { zoomfun2(n); });
  } else {
    // No flight and no DisabledFunc here: a count of 2 simply becomes 3 and the text follows.
    setTaken(n, inst);
    c->props.count += 1;
    IN_WIN_OBJ_FUN();
    if (ClipPtr t = c->child("stxt")) {
      t->setVisible(true);
      setText(t, std::to_string(c->props.count));
    }
  }
}

void LevelEngine::zoomfun1() {
  if (ClipPtr called = child("called")) called->setPosition(kParkX, kParkY);
  EnabledFunc();
  OBJ_ARRANGE_FUN();
}

void LevelEngine::zoomfun2(int item) {
  if (ClipPtr called = child("called")) called->setPosition(kParkX, kParkY);
  EnabledFunc();
  if (ClipPtr c = cell(item))
    if (ClipPtr t = c->child("stxt")) {
      t->setVisible(true);
      // The count is read at the landing rather than captured at the tap, so it shows the value of
      // that moment.
      setText(t, std::to_string(c->props.count));
    }
  OBJ_ARRANGE_FUN();
}

// Puts the item at index p on slot "nn<p>", so GAME_Arr {5, 3} places item 5 on nn0 and item 3 on
// nn1. Each placed cell also goes idle, so a layout clears the selection among held items.
void LevelEngine::OBJ_ARRANGE_FUN() {
  ClipPtr cont = panelContent();
  if (!cont) return;
  for (std::size_t p = 0; p < st_.GAME_Arr.size(); ++p) {
    ClipPtr c = cell(st_.GAME_Arr[p]);
    ClipPtr slot = cont->child("nn" + std::to_string(p));
    if (!c) continue;
    if (slot) c->setPosition(slot->x(), slot->y());
    c->stopAt(kCellIdle);
  }
}

// Takes an item out of the panel; for an item that is not held it does nothing.
void LevelEngine::OBJECT_SPLICE_FUN(int item) {
  auto it = std::find(st_.GAME_Arr.begin(), st_.GAME_Arr.end(), item);
  if (it == st_.GAME_Arr.end()) return;
  // The layout below no longer reaches this cell, so it would otherwise stay on its old slot,
  // under the item that moves up.
  if (ClipPtr c = cell(item)) c->setPosition(kCellParkX, kCellParkY);
  st_.GAME_Arr.erase(it);
  OBJ_ARRANGE_FUN();
}

// Rebuilds the panel from the taken flags. Items are inserted at the front in rising order, so
// taken items 2 and 5 give {5, 2}. GAME_Arr is not cleared first and has to be empty on entry, or
// items would be listed twice.
void LevelEngine::OBJECT_PROC_FUN() {
  for (int n = 1; n <= static_cast<int>(st_.OBJECTTAKE_ARR.size()); ++n) {
    const auto& row = st_.OBJECTTAKE_ARR[static_cast<std::size_t>(n - 1)];
    if (row.size() == 1) {
      if (row[0] == 1) st_.GAME_Arr.insert(st_.GAME_Arr.begin(), n);
      continue;
    }
    // Counts the taken instances, used ones included; OBJ_ARRANGE_FUN1 is what leaves out the used
    // ones.
    const int count = static_cast<int>(std::count(row.begin(), row.end(), 1));
    ClipPtr c = cell(n);
    if (c) c->props.count = count;
    if (count >= 1) {
      st_.GAME_Arr.insert(st_.GAME_Arr.begin(), n);
      if (ClipPtr t = childOf(c, "stxt")) {
        t->setVisible(true);
        setText(t, std::to_string(count));
      }
    }
  }
  OBJ_ARRANGE_FUN();
}

void LevelEngine::OBJ_ARRANGE_FUN1() {
  ClipPtr cont = panelContent();
  if (!cont) return;
  for (std::size_t p = 0; p < st_.GAME_Arr.size(); ++p) {
    const int n = st_.GAME_Arr[p];
    ClipPtr c = cell(n);
    if (!c) continue;
    if (ClipPtr slot = cont->child("nn" + std::to_string(p))) c->setPosition(slot->x(), slot->y());
    c->stopAt(kCellIdle);
    // For an n of 0 the cast wraps to a huge index, which is harmless because the next line tests
    // n before it indexes.
    const auto ni = static_cast<std::size_t>(n - 1);
    if (n < 1 || ni >= st_.OBJECTTAKE_ARR.size() || st_.OBJECTTAKE_ARR[ni].size() < 2) continue;
    // The MULOBJHITVALArr flags belong to one item, so the other items keep the count they have.
    if (cfg_->recountFromMulObj && n != cfg_->recountItem) continue;
    // Taken and not yet used: each instance's use sets its own flag.
    const std::vector<int>& flags =
        cfg_->recountFromMulObj ? st_.MULOBJHITVALArr : cfg_->recountFlags;
    // Flag i belongs to instance i + 1. With taken {1, 1, 0} and flags {4, 5, 6}, of which 4 is
    // set, the count is 1.
    int count = 0;
    for (std::size_t i = 0; i < st_.OBJECTTAKE_ARR[ni].size(); ++i)
      if (i < flags.size() && st_.OBJECTTAKE_ARR[ni][i] == 1 && hit(flags[i]) == 0) ++count;
    c->props.count = count;
    if (ClipPtr t = c->child("stxt")) {
      t->setVisible(true);
      setText(t, std::to_string(count));
    }
  }
}

// --- item use ------------------------------------------------------------------------------

void LevelEngine::clearTarget() {
  HIT_PARENT_CLIP.reset();
  HIT_ID = 0;
}

Handler LevelEngine::HitCheckFun(int item, const ClipPtr& target) {
  // Weak, so that the handler does not keep the target alive; once the clip is gone, lock() gives
  // null and the use is refused.
  std::weak_ptr<Clip> wt = target;
  return [this, item, wt](const Event&) { HitProcessFun(item, wt); };
}

void LevelEngine::HitProcessFun(int item, const std::weak_ptr<Clip>& target) {
  ClipPtr c = cell(item);
  ClipPtr t = target.lock();
  if (cfg_->behaviour.logUse)
    platform().log.line("abi" + std::to_string(item) + " " +
                        std::to_string(c ? c->currentFrame() : 0) + " " +
                        (t ? t->name() : std::string("null")));
  if (!isSelected(c) || !t || !t->onStage() || !HIT_PARENT_CLIP) return;
  cue("use");
  OBJECT_SPLICE_FUN(item);
  // Copied because clearTarget resets the member. Clearing comes before playFrom so that a target
  // armed as the clip plays on is not wiped.
  ClipPtr cur = HIT_PARENT_CLIP;
  clearTarget();
  cur->playFrom(cur->currentFrame() + 1);
}

Handler LevelEngine::HitCheckFun1(int item, const ClipPtr& target) {
  std::weak_ptr<Clip> wt = target;
  return [this, item, wt](const Event&) { HitProcessFun1(item, wt); };
}

// Unlike HitProcessFun, this use hides the cell without taking the item from GAME_Arr and leaves
// the target armed, so restoreCell can bring the item back.
void LevelEngine::HitProcessFun1(int item, const std::weak_ptr<Clip>& target) {
  ClipPtr c = cell(item);
  ClipPtr t = target.lock();
  if (!isSelected(c) || !t || !t->onStage()) return;
  cue("use");
  c->setVisible(false);
  if (HIT_PARENT_CLIP) HIT_PARENT_CLIP->playFrom(HIT_PARENT_CLIP->currentFrame() + 1);
}

void LevelEngine::perTargetHit(const PerTargetArm& arm, const std::weak_ptr<Clip>& holder) {
  ClipPtr c = cell(arm.item);
  ClipPtr h = holder.lock();
  // The flag makes this a one-time use: once it is set, further taps end here.
  if (!isSelected(c) || hit(arm.flag) != 0 || !h) return;
  cue("use");
  if (!arm.handler.empty()) unwire(h->child("hitMc"), EventType::Click, arm.handler);
  setHit(arm.flag);
  if (arm.flag2) setHit(arm.flag2);
  OBJECT_SPLICE_FUN(arm.item);
  h->playFrom(arm.playFrom);
  // The shared target is dropped just for an arm marked as the current one; others leave it to
  // whoever set it.
  if (arm.current) clearTarget();
}

void LevelEngine::SameCallFun(const Event&) {
  const StackedSpec& s = cfg_->stacked;
  ClipPtr spot = childOf(roomClip(s.room), "m" + std::to_string(s.spot));
  ClipPtr content = childOf(spot, "m" + std::to_string(s.spot) + "_1");
  // Lets the use through just when the spot stands at "a2" and its content at "a1". For spot 3
  // these are the clips "m3" and, inside it, "m3_1".
  if (!DUMMY_CLIP || !spot || spot->currentLabel() != "a2" || !content ||
      content->currentLabel() != "a1")
    return;
  SameObjectHit();
}

void LevelEngine::SameObjectHit() {
  const StackedSpec& s = cfg_->stacked;
  ClipPtr spot = childOf(roomClip(s.room), "m" + std::to_string(s.spot));
  ClipPtr content = childOf(spot, "m" + std::to_string(s.spot) + "_1");
  if (!content) return;
  // The target is set before the selection test, so a tap without the item selected still makes
  // this content the current target.
  HIT_ID = s.item;
  HIT_CLIP_REF = content;
  HIT_PARENT_CLIP = content;
  ClipPtr md = cell(s.item);
  if (!isSelected(md)) return;
  cue("use");
  md->props.count -= 1;
  // One instance is spent per use, and the item leaves the panel with its last one.
  if (md->props.count <= 0) {
    OBJECT_SPLICE_FUN(s.item);
  } else {
    if (ClipPtr t = md->child("stxt")) setText(t, std::to_string(md->props.count));
    md->stopAt(kCellIdle);
  }
  // Takes the first flag not yet set: with {7, 8, 9} and 7 set, it sets 8, plays child "hit8" from
  // "a2" and stops there.
  for (int f : st_.SAMEOBJHITVALArr) {
    if (hit(f) != 0) continue;
    DisabledFunc();
    setHit(f);
    if (ClipPtr h = content->child("hit" + std::to_string(f))) h->playFrom("a2");
    HIT_ID = 0;
    HIT_CLIP_REF.reset();
    DUMMY_CLIP.reset();
    break;
  }
}

void LevelEngine::SameObjectHitFinalFun() {
  const StackedSpec& s = cfg_->stacked;
  // all_of is true for an empty list, so emptiness is tested first; a level without such flags
  // must not count as finished.
  const bool all = !st_.SAMEOBJHITVALArr.empty() &&
                   std::all_of(st_.SAMEOBJHITVALArr.begin(), st_.SAMEOBJHITVALArr.end(),
                               [this](int f) { return hit(f) == 1; });
  // The final flag lets the closing part play once. On this path EnabledFunc is not called here,
  // while the other path calls it.
  if (all && hit(s.finalFlag) == 0) {
    DisabledFunc();
    setHit(s.finalFlag);
    ClipPtr spot = childOf(roomClip(s.room), "m" + std::to_string(s.spot));
    if (ClipPtr content = childOf(spot, "m" + std::to_string(s.spot) + "_1"))
      content->playFrom(s.playFrom);
  } else {
    EnabledFunc();
  }
}

// --- the inspection window ----------------------------------------------------------------

void LevelEngine::IN_WIN_PAN_FUN() {
  // IN_WIN_FUN works on this stored clip and returns at once while it is null, so this has to run
  // first.
  Z_IN_WIN_CLIP = child("InWind");
  for (std::size_t i = 0; i < st_.GME_IN_WIN_ARR.size(); ++i) {
    const int w = static_cast<int>(i) + 1;
    bind(Z_IN_WIN_CLIP, "a" + std::to_string(w), "IN_WIN_" + std::to_string(w) + "_FUN",
         [this, w] { IN_WIN_FUN(w); });
  }
}

void LevelEngine::IN_WIN_FUN(int w) {
  if (!Z_IN_WIN_CLIP) return;
  Z_IN_WIN_CLIP->stopAt("a" + std::to_string(w));
  ClipPtr content = Z_IN_WIN_CLIP->child("in_" + std::to_string(w));
  // A window without a content script still stops on its label; it just gets nothing bound.
  if (w < 1 || w > static_cast<int>(cfg_->windows.size())) return;
  bindContent(content, cfg_->windows[static_cast<std::size_t>(w - 1)],
              "IN_WIN_" + std::to_string(w) + "_FUN_", TargetsArm::Always);
}

void LevelEngine::CLOSE_BTN() {
  ClipPtr b = child("CloseBtn");
  if (b) b->setVisible(false);
  wire(b, EventType::Click, "CLOSE_BTN_FUN", [this](const Event& e) { CLOSE_BTN_FUN(e); });
}

void LevelEngine::windowRestore() {
  // The window's own target must not outlive it; the one it covered comes back.
  if (TEMP_HIT_PARENT_CLIP) {
    HIT_PARENT_CLIP = TEMP_HIT_PARENT_CLIP;
    HIT_ID = TEMP_HIT_ID;
  } else {
    clearTarget();
  }
  // Emptied so that a later close does not bring back this old target.
  TEMP_HIT_PARENT_CLIP.reset();
  TEMP_HIT_ID = 0;
}

void LevelEngine::CLOSE_BTN_FUN(const Event&) {
  if (cfg_->behaviour.windowSavesTarget) windowRestore();
  if (ClipPtr b = child("CloseBtn")) b->setVisible(false);
  // "empty" is the closed state that pannalscontentclicks looks for before it opens a window, and
  // IN_WIN_OBJ_FUN returns early on it.
  if (ClipPtr w = child("InWind")) w->stopAt("empty");
  if (cfg_->behaviour.deselectOnOpen) ObjectClickInventry();
}

// Removes the open window's item once all its parts are taken. With kinds {0, 2} and values {4,
// "6_2"}, that needs item 4 and instance 2 of item 6. An entry of another kind is not counted, so
// a rule holding one does not complete.
void LevelEngine::IN_WIN_OBJ_FUN() {
  ClipPtr win = child("InWind");
  if (!win || win->currentLabel() == "empty") return;
  const int w = win->currentFrame();
  if (w < 1 || w > static_cast<int>(st_.GME_IN_WIN_OBJ_ARR.size()) ||
      w > static_cast<int>(st_.GME_IN_WIN_ARR.size()))
    return;
  const WindowRule& rule = st_.GME_IN_WIN_OBJ_ARR[static_cast<std::size_t>(w - 1)];
  int count = 0;
  for (std::size_t j = 0; j < rule.kinds.size() && j < rule.values.size(); ++j) {
    const auto& v = rule.values[j];
    if (rule.kinds[j] == 0 && v.isInt()) {
      if (takenFlag(static_cast<int>(v.asInt()), 1)) ++count;
    } else if (rule.kinds[j] == 2 && v.isString()) {
      // "N_i": instance i of item N.
      const std::string& s = v.asString();
      const auto us = s.find('_');
      if (us == std::string::npos) continue;
      int item = 0, inst = 0;
      // Characters other than digits are skipped. The bound ends the loop at 100000 or more, so
      // the number stays below 1000000 and cannot overflow an int.
      for (std::size_t i = 0; i < us && item < 100000; ++i)
        if (s[i] >= '0' && s[i] <= '9') item = item * 10 + (s[i] - '0');
      for (std::size_t i = us + 1; i < s.size() && inst < 100000; ++i)
        if (s[i] >= '0' && s[i] <= '9') inst = inst * 10 + (s[i] - '0');
      if (takenFlag(item, inst)) ++count;
    }
  }
  // The test against 0 keeps an empty rule, where 0 would equal 0, from removing the item.
  if (count != 0 && count == static_cast<int>(rule.kinds.size()))
    OBJECT_SPLICE_FUN(st_.GME_IN_WIN_ARR[static_cast<std::size_t>(w - 1)]);
}

}  // namespace gv
