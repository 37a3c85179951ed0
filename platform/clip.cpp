// Clip instances: timeline moves, child persistence across frames, transforms, wiring, geometry.
#include "platform/clip.hpp"

#include <algorithm>
#include <cmath>

#include "platform/services.hpp"
#include "platform/stage.hpp"
#include "platform/turn.hpp"

namespace gv {

// fmod keeps the sign and leaves r strictly between -360 and 360, so one turn added or taken off
// is enough. 270 becomes -90, 540 becomes 180, and -180 becomes 180, as the range is open at its
// lower end.
double normaliseRotation(double degrees) {
  double r = std::fmod(degrees, 360.0);
  if (r <= -180.0) r += 360.0;
  if (r > 180.0) r -= 360.0;
  return r;
}

// The result applies o first and then this, so o's offset goes through this matrix's linear part
// before tx and ty are added. That is why globalMatrix writes parent times local.
Matrix Matrix::operator*(const Matrix& o) const {
  return {a * o.a + c * o.b, b * o.a + d * o.b,        a * o.c + c * o.d,
          b * o.c + d * o.d, a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
}

Matrix Matrix::inverse() const {
  const double det = a * d - b * c;
  if (det == 0) return {0, 0, 0, 0, 0, 0};
  const double ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
  // The offset is undone after the linear part: with scale 2 and tx 10, ia is 0.5 and the new tx
  // is -5, so x = 10 maps back to 0.
  return {ia, ib, ic, id, -(ia * tx + ic * ty), -(ib * tx + id * ty)};
}

// Builds the children of frame 1 as well, and each of them does the same for its own. No stage is
// known yet, so nothing is queued and no action runs until attach. lib and sym are kept as
// pointers and must outlive the Clip.
Clip::Clip(const Library& lib, const Symbol& sym, std::string name, int spanIndex)
    : lib_(&lib), symbol_(&sym), name_(std::move(name)), spanIndex_(spanIndex) {
  playing_ = sym.autoplay && sym.frames > 1;
  syncChildren();
}

Clip::~Clip() = default;

std::string Clip::path() const {
  if (!parent_) return "/";
  std::vector<const Clip*> chain;
  for (const Clip* c = this; c->parent_; c = c->parent_) chain.push_back(c);
  std::string out;
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    if (!out.empty()) out += '/';
    out += (*it)->name_;
  }
  return out;
}

ClipPtr Clip::child(std::string_view name) const {
  // A few children are scanned as fast as searched.
  constexpr std::size_t kScanAtMost = 8;
  if (children_.size() <= kScanAtMost) {
    for (const auto& c : children_)
      if (c->name_ == name) return c;
    return nullptr;
  }
  // The index holds views of the children's names and their positions in children_, so every
  // insert, erase or reorder of children_ must clear byNameValid_.
  if (!byNameValid_) {
    byName_.clear();
    byName_.reserve(children_.size());
    for (std::size_t i = 0; i < children_.size(); ++i) byName_.emplace_back(children_[i]->name_, i);
    // The sort must be stable: among equal names the lowest in display order stays first, and
    // lower_bound then finds the same child as the scan above would.
    std::stable_sort(byName_.begin(), byName_.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    byNameValid_ = true;
  }
  const auto it = std::lower_bound(byName_.begin(), byName_.end(), name,
                                   [](const auto& e, std::string_view n) { return e.first < n; });
  return it != byName_.end() && it->first == name ? children_[it->second] : nullptr;
}

int Clip::childIndex(const Clip& c) const {
  for (std::size_t i = 0; i < children_.size(); ++i)
    if (children_[i].get() == &c) return static_cast<int>(i);
  return -1;
}

// A Clip that is not a child is ignored, and an index out of range is clamped to the bottom or the
// top.
void Clip::setChildIndex(const Clip& c, int index) {
  const int from = childIndex(c);
  if (from < 0 || children_.empty()) return;
  const int to = std::clamp(index, 0, static_cast<int>(children_.size()) - 1);
  if (from == to) return;
  // Holds the child while it is out of the list. The target counts places after the removal:
  // moving A to 2 in A, B, C erases to B, C and inserts at the end, giving B, C, A.
  ClipPtr keep = children_[static_cast<std::size_t>(from)];
  children_.erase(children_.begin() + from);
  children_.insert(children_.begin() + to, std::move(keep));
  byNameValid_ = false;
  reordered_ = true;
}

std::string Clip::currentLabel() const {
  const std::string* l = symbol_->labelAt(frame_);
  return l ? *l : std::string();
}

LabelMap Clip::labelMap() const {
  LabelMap m;
  // emplace leaves an existing entry alone, so of two labels with the same name the first one
  // counts.
  for (const auto& l : symbol_->labels) m.emplace(l.name, l.frame);
  return m;
}

// The flag is set before the frame is entered, so an action on that frame can call play() and have
// the last word. Stopping at the frame already shown neither rebuilds the children nor runs the
// action again.
void Clip::stopAt(int frame) {
  playing_ = false;
  frame = std::clamp(frame, 1, totalFrames());
  if (frame != frame_) enterFrame(frame, true);
}

// A symbol of one frame never counts as playing. As in stopAt, the flag comes first so that the
// entered frame's action may still stop the Clip, and the current frame is not entered twice.
void Clip::playFrom(int frame) {
  playing_ = totalFrames() > 1;
  frame = std::clamp(frame, 1, totalFrames());
  if (frame != frame_) enterFrame(frame, true);
}

// Returns 0 for a label the symbol lacks, which both callers take as "do nothing". A Clip off the
// stage has no log to write to and fails silently.
static int frameOrReport(const Clip& c, std::string_view label) {
  const int f = c.symbol().frameOf(std::string(label));
  if (f == 0 && c.stage())
    c.stage()->log().line("art: no label \"" + std::string(label) + "\" on " + c.path());
  return f;
}

void Clip::stopAt(std::string_view label) {
  const int f = frameOrReport(*this, label);
  if (f > 0) stopAt(f);
}

void Clip::playFrom(std::string_view label) {
  const int f = frameOrReport(*this, label);
  if (f > 0) playFrom(f);
}

void Clip::nextFrame() {
  stopAt(std::min(frame_ + 1, totalFrames()));
}

// Does not look at playing_; the caller decides who ticks. On a symbol of one frame, next equals
// frame_ and nothing is entered.
void Clip::advance() {
  const int next = frame_ >= totalFrames() ? 1 : frame_ + 1;
  if (next != frame_) enterFrame(next, true);
}

void Clip::enterFrame(int frame, bool runAction) {
  auto self = shared_from_this();  // an action may remove this Clip from the tree
  frame_ = frame;
  // The children are brought to the new frame before the action runs, so the action finds the ones
  // that belong to this frame.
  syncChildren();
  // An action that ran here must not run again from the end-of-step queue, so the pending mark is
  // cleared. Off the stage no action runs; attach queues the Clip instead.
  if (runAction && stage_ && runCurrentAction()) pendingEntry = false;
}

// Only stores the action, even when frame is the current one; it runs at the next entry or through
// runCurrentAction. A frame outside the timeline is ignored.
void Clip::setFrameAction(int frame, Owner owner, std::string name, Action fn) {
  if (frame < 1 || frame > totalFrames()) return;
  actions_[frame] =
      Bound{std::move(owner), std::move(name), std::make_shared<const Action>(std::move(fn))};
}

void Clip::clearFrameAction(int frame) {
  actions_.erase(frame);
}

bool Clip::hasFrameAction(int frame) const {
  auto it = actions_.find(frame);
  // A binding whose owner is gone stays in the map but counts as absent, here and in
  // runCurrentAction.
  return it != actions_.end() && it->second.owner.alive();
}

bool Clip::runCurrentAction() {
  auto it = actions_.find(frame_);
  if (it == actions_.end() || !it->second.owner.alive()) return false;
  // The action may drop the last other reference to this Clip, for instance by changing its
  // parent's frame.
  auto self = shared_from_this();
  const std::shared_ptr<const Action> fn = it->second.fn;  // the action may rebind this frame
  if (stage_ && stage_->tracing())
    stage_->trace("action " + it->second.name + " on " + path() + " frame " +
                  std::to_string(frame_));
  (*fn)();
  return true;
}

// Like the other setters, this changes one field of a copy so that setTransform can compare the
// whole. Even an unchanged value marks the Clip as scripted, which takes it out of the timeline's
// hands.
void Clip::setX(double v) {
  Transform t = t_;
  t.x = v;
  setTransform(t);
  markScripted();
}
void Clip::setY(double v) {
  Transform t = t_;
  t.y = v;
  setTransform(t);
  markScripted();
}
void Clip::setPosition(double x, double y) {
  Transform t = t_;
  t.x = x;
  t.y = y;
  setTransform(t);
  markScripted();
}
void Clip::setScaleX(double v) {
  Transform t = t_;
  t.scaleX = v;
  setTransform(t);
  markScripted();
}
void Clip::setScaleY(double v) {
  Transform t = t_;
  t.scaleY = v;
  setTransform(t);
  markScripted();
}
void Clip::setRotation(double degrees) {
  Transform t = t_;
  // Normalised before the comparison in setTransform, so that 370 on a Clip already at 10 counts
  // as no change and keeps the matrices.
  t.rotation = normaliseRotation(degrees);
  setTransform(t);
  markScripted();
}

// Every change of place or parent goes through these two, so the kept matrices never go stale.
void Clip::setTransform(const Transform& t) {
  // syncChildren places its children again at every frame entered; one that stands still keeps its
  // matrices, and so does everything below it.
  if (t == t_) return;
  t_ = t;
  moved();
}

void Clip::setParent(Clip* parent) {
  if (parent == parent_) return;
  parent_ = parent;
  moved();
}

// Drops the matrices of this Clip and of all below it. The inverse is only ever made from a valid
// global matrix, so a Clip without the one has no valid inverse either, and the early return
// misses nothing.
void Clip::moved() {
  if (!globalValid_) return;  // none below holds one either
  globalValid_ = false;
  inverseValid_ = false;
  for (const auto& c : children_) c->moved();
}

void Clip::on(EventType type, Owner owner, std::string name, Handler fn) {
  for (auto& l : listeners_) {
    // The same type, owner and name replace the handler in place, so wiring twice does not call it
    // twice and it keeps its turn. Owners made without a Lifetime share a null id, so only type
    // and name tell theirs apart.
    if (l.type == type && l.owner.id == owner.id && l.name == name) {
      l.owner = std::move(owner);
      l.fn = std::make_shared<const Handler>(std::move(fn));
      return;
    }
  }
  listeners_.push_back(
      {type, std::move(owner), std::move(name), std::make_shared<const Handler>(std::move(fn))});
}

void Clip::off(EventType type, const Owner& owner, std::string_view name) {
  std::erase_if(listeners_, [&](const Listener& l) {
    return l.type == type && l.owner.id == owner.id && l.name == name;
  });
}

bool Clip::hasListener(EventType type, std::string_view name) const {
  return std::any_of(listeners_.begin(), listeners_.end(), [&](const Listener& l) {
    return l.type == type && l.name == name && l.owner.alive();
  });
}

bool Clip::hasAnyListener() const {
  return std::any_of(listeners_.begin(), listeners_.end(),
                     [](const Listener& l) { return l.owner.alive(); });
}

void Clip::dispatch(const Event& e) {
  std::erase_if(listeners_, [](const Listener& l) { return !l.owner.alive(); });
  // The loop runs over a copy because handlers may wire and unwire. One wired during this stop
  // waits for the next event.
  std::vector<Listener> now;
  for (const auto& l : listeners_)
    if (l.type == e.type) now.push_back(l);
  for (auto& l : now) {
    // An earlier handler may have let go of the controller that owns this one.
    if (!l.owner.alive()) continue;
    // A handler earlier in this stop may have unwired a later one.
    if (!hasListener(l.type, l.name)) continue;
    if (stage_ && stage_->tracing())
      stage_->trace(std::string(e.type == EventType::Click ? "click" : "press") + " " + l.name +
                    " on " + path());
    (*l.fn)(e);
  }
}

// The columns are the images of the unit axes: turned by 90 with scaleX 2, the point (1, 0) lands
// on (0, 2) before the move.
Matrix Matrix::placing(const Transform& t) {
  const Turn r = turnOf(t.rotation);
  return {r.cos * t.scaleX, r.sin * t.scaleX, -r.sin * t.scaleY, r.cos * t.scaleY, t.x, t.y};
}

Matrix Clip::localMatrix() const {
  return Matrix::placing(t_);
}

Matrix Clip::globalMatrix() const {
  if (!globalValid_) {
    // Asking the parent first fills the matrices of all Clips above, which keeps the rule that a
    // valid matrix has a valid one over it; moved() depends on that.
    global_ = parent_ ? parent_->globalMatrix() * localMatrix() : localMatrix();
    globalValid_ = true;
  }
  return global_;
}

namespace {

// Grows acc to the upright box around the four mapped corners. A 4 by 2 box at the origin turned
// by 90 gives x -2, y 0, w 2, h 4. While any is false acc holds nothing yet, so its zeros must not
// pull the box to the origin.
void growBy(Rect& acc, bool& any, const Matrix& m, double x, double y, double w, double h) {
  const Point pts[4] = {m.apply({x, y}), m.apply({x + w, y}), m.apply({x, y + h}),
                        m.apply({x + w, y + h})};
  for (const Point& p : pts) {
    if (!any) {
      acc = {p.x, p.y, 0, 0};
      any = true;
      continue;
    }
    const double x0 = std::min(acc.x, p.x), y0 = std::min(acc.y, p.y);
    const double x1 = std::max(acc.x + acc.w, p.x), y1 = std::max(acc.y + acc.h, p.y);
    acc = {x0, y0, x1 - x0, y1 - y0};
  }
}

void shapeBox(const Shape& s, double& x, double& y, double& w, double& h) {
  if (s.kind == ShapeKind::Line || s.kind == ShapeKind::Polygon) {
    if (s.points.empty()) {
      x = y = w = h = 0;
      return;
    }
    double x0 = s.points[0].x, y0 = s.points[0].y, x1 = x0, y1 = y0;
    for (const auto& p : s.points) {
      x0 = std::min(x0, p.x);
      y0 = std::min(y0, p.y);
      x1 = std::max(x1, p.x);
      y1 = std::max(y1, p.y);
    }
    // A line reaches half its stroke past its points: from (0, 0) to (10, 0) with stroke 4, the
    // box is x -2, y -2, w 14, h 4.
    const double pad = s.kind == ShapeKind::Line ? s.strokeWidth / 2 : 0;
    x = x0 - pad;
    y = y0 - pad;
    w = x1 - x0 + 2 * pad;
    h = y1 - y0 + 2 * pad;
    return;
  }
  x = s.x;
  y = s.y;
  w = s.w;
  h = s.h;
}

bool inPolygon(const std::vector<Point>& poly, Point p) {
  bool in = false;
  for (std::size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
    const Point& a = poly[i];
    const Point& b = poly[j];
    // Counts the edges crossed by a ray to the right; an odd count is inside. In a square from 0
    // to 10, the point (5, 5) crosses only the edge at x = 10. The first test passes only when the
    // ends differ in y, so the division is never by zero.
    if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) in = !in;
  }
  return in;
}

bool shapeHit(const Shape& s, Point p) {
  double x, y, w, h;
  shapeBox(s, x, y, w, h);
  // Edges count as inside. For rectangles and lines this box test is the whole answer; the other
  // kinds refine it below.
  if (p.x < x || p.y < y || p.x > x + w || p.y > y + h) return false;
  switch (s.kind) {
    case ShapeKind::Rect:
    case ShapeKind::RoundRect:
      return true;
    case ShapeKind::Ellipse: {
      if (w <= 0 || h <= 0) return false;
      // Scales the ellipse to a unit circle. For one 20 by 10 at the origin, (19, 5) gives 0.81
      // and hits, while (19, 9) gives 0.81 + 0.64 and misses.
      const double dx = (p.x - (x + w / 2)) / (w / 2), dy = (p.y - (y + h / 2)) / (h / 2);
      return dx * dx + dy * dy <= 1.0;
    }
    case ShapeKind::Polygon:
      return s.points.size() >= 3 && inPolygon(s.points, p);
    case ShapeKind::Line:
      return true;  // within its padded box: lines are thin, a finger is not
    case ShapeKind::Image:
      if (s.hit == ImageHit::None) return false;
      if (s.hit == ImageHit::Box) return true;
      // The mask is asked in fractions of the image's box, from 0 to 1, so an empty box must be
      // refused before the division.
      return w > 0 && h > 0 && s.mask.opaqueAt((p.x - x) / w, (p.y - y) / h);
  }
  return false;
}

}  // namespace

void Clip::boundsInto(Rect& acc, bool& any) const {
  if (!visible_) return;
  const Matrix m = globalMatrix();
  if (const auto& mask = symbol_->mask) {
    // Nothing shows outside the mask: what is inside it, within the mask's box.
    Rect inside, cut;
    // The content is gathered in a box of its own, so that the mask cuts only this Clip's part and
    // not what acc already holds from others.
    bool some = false, cuts = false;
    contentInto(inside, some);
    double x, y, w, h;
    shapeBox(*mask, x, y, w, h);
    growBy(cut, cuts, m, x, y, w, h);
    if (!some) return;
    const double x0 = std::max(inside.x, cut.x), y0 = std::max(inside.y, cut.y);
    const double x1 = std::min(inside.x + inside.w, cut.x + cut.w);
    const double y1 = std::min(inside.y + inside.h, cut.y + cut.h);
    if (x1 < x0 || y1 < y0) return;
    // Both boxes are in stage coordinates already, hence the identity matrix. Content from 0 to
    // 100 under a mask from 40 to 60 adds 40 to 60.
    growBy(acc, any, Matrix{}, x0, y0, x1 - x0, y1 - y0);
    return;
  }
  contentInto(acc, any);
}

bool Clip::maskHides(Point stagePoint) const {
  if (!symbol_->mask) return false;
  if (!inverseValid_) {
    globalInverse_ = globalMatrix().inverse();
    inverseValid_ = true;
  }
  return !shapeHit(*symbol_->mask, globalInverse_.apply(stagePoint));
}

void Clip::contentInto(Rect& acc, bool& any) const {
  const Matrix m = globalMatrix();
  for (const auto& s : symbol_->shapes) {
    if (frame_ < s.from || frame_ > s.to) continue;
    double x, y, w, h;
    shapeBox(s, x, y, w, h);
    growBy(acc, any, m, x, y, w, h);
  }
  for (const auto& t : symbol_->texts) {
    if (frame_ < t.from || frame_ > t.to) continue;
    growBy(acc, any, m, t.x, t.y, t.w, t.h);
  }
  // Children add themselves through their own matrices, visibility and masks.
  for (const auto& c : children_) c->boundsInto(acc, any);
}

Rect Clip::stageBounds() const {
  Rect acc;
  bool any = false;
  // boundsInto only looks downwards, so a hidden Clip higher up has to be found here.
  for (const Clip* p = this; p; p = p->parent_)
    if (!p->visible_) return {};
  boundsInto(acc, any);
  return any ? acc : Rect{};
}

// Takes the point into the Clip's own coordinates once and tests every shape there. Visibility and
// the mask are not looked at; they are for the caller to ask about.
bool Clip::hitsOwnContent(Point stagePoint) const {
  if (symbol_->shapes.empty() && symbol_->texts.empty()) return false;
  if (!inverseValid_) {
    globalInverse_ = globalMatrix().inverse();
    inverseValid_ = true;
  }
  const Point p = globalInverse_.apply(stagePoint);
  for (const auto& s : symbol_->shapes)
    if (frame_ >= s.from && frame_ <= s.to && shapeHit(s, p)) return true;
  for (const auto& t : symbol_->texts)
    if (frame_ >= t.from && frame_ <= t.to && p.x >= t.x && p.y >= t.y && p.x <= t.x + t.w &&
        p.y <= t.y + t.h)
      return true;
  return false;
}

void Clip::attach(Clip* parent, Stage* stage) {
  setParent(parent);
  stage_ = stage;
  // Queued before its children, so entries stand parent first. The action is not run here.
  if (stage_) stage_->enqueueEntry(*this);
  for (auto& c : children_) c->attach(this, stage);
}

// Takes the whole subtree off the stage and cancels its pending entries. Parent links stay, so
// whoever removes the top Clip clears that one link, as syncChildren does.
void Clip::detach() {
  stage_ = nullptr;
  pendingEntry = false;
  for (auto& c : children_) c->detach();
}

static Transform interpolate(const ChildSpan& span, int frame) {
  if (span.keys.empty()) return {};
  if (frame <= span.keys.front().frame) return span.keys.front().t;
  for (std::size_t i = 1; i < span.keys.size(); ++i) {
    const Key& b = span.keys[i];
    if (frame > b.frame) continue;
    const Key& a = span.keys[i - 1];
    // With keys at frame 1 (x 0) and frame 11 (x 100), frame 4 gives f = 0.3 and x = 30. Before
    // the first key and after the last, the nearest key holds.
    const double f = b.frame == a.frame ? 1.0 : double(frame - a.frame) / (b.frame - a.frame);
    auto mix = [f](double u, double v) { return u + (v - u) * f; };
    return {mix(a.t.x, b.t.x), mix(a.t.y, b.t.y), mix(a.t.scaleX, b.t.scaleX),
            mix(a.t.scaleY, b.t.scaleY), mix(a.t.rotation, b.t.rotation)};
  }
  return span.keys.back().t;
}

void Clip::placeFromTimeline(const ChildSpan& span) {
  // Keys are counted on the parent's timeline, not the child's, so the parent must be set before
  // this call.
  Transform t = interpolate(span, parent_ ? parent_->frame_ : 1);
  // Normalised only after mixing: a turn keyed from 170 to 190 passes through 180, where mixing
  // 170 with -170 would swing back through 0.
  t.rotation = normaliseRotation(t.rotation);
  setTransform(t);
}

// Brings the children in line with frame_: first those out of span leave, then missing ones are
// made, then the timeline places all it still controls. A child whose span goes on keeps its
// instance, with its own frame and bindings.
void Clip::syncChildren() {
  const auto& spans = symbol_->children;
  std::vector<bool> active(spans.size(), false);
  for (std::size_t i = 0; i < spans.size(); ++i)
    active[i] = spans[i].from <= frame_ && frame_ <= spans[i].to;

  // Children whose span does not cover this frame leave; a later return is a fresh instance.
  std::vector<bool> present(spans.size(), false);
  for (auto it = children_.begin(); it != children_.end();) {
    const int si = (*it)->spanIndex_;
    if (si >= 0 && static_cast<std::size_t>(si) < spans.size() && active[si]) {
      present[si] = true;
      ++it;
    } else if (si < 0) {
      ++it;  // added by code, not by the timeline
    } else {
      (*it)->detach();
      (*it)->setParent(nullptr);
      it = children_.erase(it);
      byNameValid_ = false;
    }
  }

  for (std::size_t i = 0; i < spans.size(); ++i) {
    if (!active[i] || present[i]) continue;
    const Symbol* sym = lib_->find(spans[i].symbol);
    if (!sym) continue;  // the loader refuses such art; stay safe anyway
    auto c = std::make_shared<Clip>(*lib_, *sym, spans[i].name, static_cast<int>(i));
    c->setParent(this);
    c->visible_ = spans[i].visible;
    // Place among siblings by span order: before the first sibling from a later span.
    auto pos = std::find_if(children_.begin(), children_.end(),
                            [&](const ClipPtr& s) { return s->spanIndex_ > static_cast<int>(i); });
    // Children added by code have a negative span index and never stop the search; with no later
    // span present, the new child goes on top.
    auto inserted = children_.insert(pos, c);
    byNameValid_ = false;
    (*inserted)->placeFromTimeline(spans[i]);
    // Without a stage, as in the constructor, this is left out; attaching this Clip later reaches
    // the child too.
    if (stage_) (*inserted)->attach(this, stage_);
  }

  for (auto& c : children_) {
    // Clips the logic has moved, and those added by code, which have no span to index, keep their
    // place.
    if (c->scripted_ || c->spanIndex_ < 0) continue;
    c->placeFromTimeline(spans[static_cast<std::size_t>(c->spanIndex_)]);
  }
}

}  // namespace gv
