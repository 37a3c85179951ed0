// Scenario recording. A tap is written as `tap PATH` for a Clip whose visible centre reaches the
// same target the finger reached, so the headless replay delivers it to the same handlers.
#include "web/recorder.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

namespace gv::web {

namespace {

// The Clip whose own content is topmost under p, whatever the input flags say.
const Clip* topmostContent(const Clip& c, Point p) {
  if (!c.visible()) return nullptr;
  const auto& kids = c.children();
  for (auto it = kids.rbegin(); it != kids.rend(); ++it)
    if (const Clip* hit = topmostContent(**it, p)) return hit;
  return c.hitsOwnContent(p) ? &c : nullptr;
}

std::string fmt(double v) {
  const double r = std::round(v);
  return std::to_string(static_cast<long long>(r));
}

}  // namespace

Rect visibleArea(const Stage& stage, const Clip& c) {
  const Rect b = c.stageBounds();
  if (b.empty()) return {};
  const double x0 = std::max(b.x, 0.0), y0 = std::max(b.y, 0.0);
  const double x1 = std::min(b.x + b.w, stage.width()), y1 = std::min(b.y + b.h, stage.height());
  if (x1 <= x0 || y1 <= y0) return {};
  return {x0, y0, x1 - x0, y1 - y0};
}

Rect ownArea(const Stage& stage, const Clip& c) {
  for (const Clip* p = &c; p; p = p->parent())
    if (!p->visible()) return {};
  const Matrix m = c.globalMatrix();
  const int f = c.currentFrame();
  bool any = false;
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  auto grow = [&](double x, double y, double w, double h) {
    for (const Point q : {Point{x, y}, Point{x + w, y}, Point{x, y + h}, Point{x + w, y + h}}) {
      const Point p = m.apply(q);
      x0 = any ? std::min(x0, p.x) : p.x;
      y0 = any ? std::min(y0, p.y) : p.y;
      x1 = any ? std::max(x1, p.x) : p.x;
      y1 = any ? std::max(y1, p.y) : p.y;
      any = true;
    }
  };
  for (const Shape& s : c.symbol().shapes)
    if (f >= s.from && f <= s.to && s.kind != ShapeKind::Line && s.kind != ShapeKind::Polygon)
      grow(s.x, s.y, s.w, s.h);
  for (const TextField& t : c.symbol().texts)
    if (f >= t.from && f <= t.to) grow(t.x, t.y, t.w, t.h);
  if (!any) return {};
  const double cx0 = std::max(x0, 0.0), cy0 = std::max(y0, 0.0);
  const double cx1 = std::min(x1, stage.width()), cy1 = std::min(y1, stage.height());
  if (cx1 <= cx0 || cy1 <= cy0) return {};
  return {cx0, cy0, cx1 - cx0, cy1 - cy0};
}

void Recorder::waitUntil(double nowMs) {
  const auto now = static_cast<long long>(std::llround(nowMs));
  if (now > lastMs_) text_ += "wait " + std::to_string(now - lastMs_) + "\n";
  lastMs_ = std::max(lastMs_, now);
}

void Recorder::commitPending() {
  if (pending_.empty()) return;
  std::string tap;
  tap.swap(pending_);
  line(pendingMs_, tap);
}

void Recorder::line(double nowMs, std::string_view command) {
  if (!on_) return;
  commitPending();
  waitUntil(nowMs);
  text_ += command;
  text_ += '\n';
}

void Recorder::comment(std::string_view text) {
  if (!on_) return;
  text_ += "# ";
  text_ += text;
  text_ += '\n';
}

void Recorder::press(double nowMs, const Stage& stage, Point p) {
  if (!on_) return;
  commitPending();
  const std::string where = fmt(p.x) + " " + fmt(p.y);
  Clip* target = stage.hitTest(p);
  if (!target) {
    comment("tap at " + where + " reached nothing");
    return;
  }
  std::vector<const Clip*> chain;
  if (const Clip* top = stage.root() ? topmostContent(*stage.root(), p) : nullptr)
    for (const Clip* c = top; c && c != target->parent(); c = c->parent()) chain.push_back(c);
  if (std::find(chain.begin(), chain.end(), target) == chain.end()) chain.push_back(target);
  for (const Clip* c : chain) {
    const Rect area = visibleArea(stage, *c);
    if (area.empty() || stage.hitTest(area.centre()) != target) continue;
    const std::string path = c->path();
    if (stage.resolve(path).get() != c) continue;  // a name shared by siblings
    pending_ = "tap " + path;
    pendingMs_ = nowMs;
    return;
  }
  comment("tap at " + where + " on " + target->path() + ": no Clip there replays to it");
}

void Recorder::release(bool clicked) {
  if (!on_ || pending_.empty()) return;
  if (clicked) {
    commitPending();
    return;
  }
  comment("finger lifted off its target: no tap (" + pending_ + ")");
  pending_.clear();
}

std::string Recorder::script(double nowMs) const {
  Recorder copy = *this;
  copy.pending_.clear();
  copy.waitUntil(nowMs);
  return copy.text_;
}

}  // namespace gv::web
