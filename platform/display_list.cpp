#include "platform/display_list.hpp"

#include <algorithm>
#include <cmath>
#include <initializer_list>

namespace gv {

namespace {

// Antialiased edges reach into the next pixel.
constexpr double kEdgePx = 2;
// A stroke's miter reaches out at most half the miter limit (the canvas's 10) times its width.
constexpr double kMiterReach = 5;
// A text's line height in its size, as the page sets its lines, and the most a glyph can take:
// an em wide, and above and below its line's middle.
constexpr double kLineHeight = 1.2;

int colourOr(const std::optional<Color>& c, double& alpha) {
  if (!c) {
    alpha = 0;
    return -1;
  }
  alpha = c->alpha;
  return static_cast<int>(c->rgb);
}

// The device box of a local rectangle under m, grown by the antialiased edge.
DeviceBox onDevice(const Matrix& m, double x0, double y0, double x1, double y1) {
  DeviceBox b{INFINITY, INFINITY, -INFINITY, -INFINITY};
  for (const Point p : {Point{x0, y0}, Point{x1, y0}, Point{x0, y1}, Point{x1, y1}}) {
    const Point d = m.apply(p);
    b.x0 = std::min(b.x0, d.x);
    b.y0 = std::min(b.y0, d.y);
    b.x1 = std::max(b.x1, d.x);
    b.y1 = std::max(b.y1, d.y);
  }
  return {b.x0 - kEdgePx, b.y0 - kEdgePx, b.x1 + kEdgePx, b.y1 + kEdgePx};
}

// What a shape can touch, as the page draws it: nothing when it has neither a fill it shows nor
// a stroke.
DeviceBox shapeBox(const Shape& sh, const Matrix& m) {
  const bool fills = sh.fill && sh.fill->alpha > 0 && sh.kind != ShapeKind::Line;
  const bool strokes = sh.stroke && sh.stroke->alpha > 0 && sh.strokeWidth > 0;
  if (!fills && !strokes) return {};
  double x0 = std::min(sh.x, sh.x + sh.w), x1 = std::max(sh.x, sh.x + sh.w);
  double y0 = std::min(sh.y, sh.y + sh.h), y1 = std::max(sh.y, sh.y + sh.h);
  if (sh.kind == ShapeKind::Line || sh.kind == ShapeKind::Polygon) {
    if (sh.points.empty()) return {};
    x0 = y0 = INFINITY;
    x1 = y1 = -INFINITY;
    for (const Point& p : sh.points) {
      x0 = std::min(x0, p.x);
      y0 = std::min(y0, p.y);
      x1 = std::max(x1, p.x);
      y1 = std::max(y1, p.y);
    }
  }
  const double reach = strokes ? kMiterReach * sh.strokeWidth : 0;
  return onDevice(m, x0 - reach, y0 - reach, x1 + reach, y1 + reach);
}

// A text's lines around the middle of its box, as wide as the box when it has one (a wider line
// is condensed into it), else at most an em a byte from where it is aligned.
DeviceBox textBox(const TextField& t, std::string_view shown, const Matrix& m) {
  std::size_t lines = 1, longest = 0, run = 0;
  for (const char ch : shown) {
    if (ch == '\n') {
      ++lines;
      run = 0;
    } else {
      longest = std::max(longest, ++run);
    }
  }
  const double em = std::abs(t.size);
  const double half = (static_cast<double>(lines - 1) * kLineHeight * em) / 2 + em;
  const double mid = t.y + t.h / 2;
  double x0 = t.x - em, x1 = t.x + t.w + em;
  if (t.w <= 0) {
    const double wide = static_cast<double>(longest) * em;
    const double at = t.align == TextAlign::Left     ? t.x
                      : t.align == TextAlign::Center ? t.x + t.w / 2 - wide / 2
                                                     : t.x + t.w - wide;
    x0 = at - em;
    x1 = at + wide + em;
  }
  return onDevice(m, x0, mid - half, x1, mid + half);
}

}  // namespace

void DeviceBox::unite(const DeviceBox& o) {
  if (o.empty()) return;
  if (empty()) {
    *this = o;
    return;
  }
  x0 = std::min(x0, o.x0);
  y0 = std::min(y0, o.y0);
  x1 = std::max(x1, o.x1);
  y1 = std::max(y1, o.y1);
}

void DisplayList::build(const Clip& root, double sx, double sy, const TextIds& ids,
                        const ImageIds& images) {
  buildFrom(root, root.localMatrix(), sx, sy, ids, images);
}

void DisplayList::buildBranch(const Clip& branch, double sx, double sy, const TextIds& ids,
                              const ImageIds& images) {
  buildFrom(branch, branch.globalMatrix(), sx, sy, ids, images);
}

void DisplayList::buildFrom(const Clip& top, const Matrix& placed, double sx, double sy,
                            const TextIds& ids, const ImageIds& images) {
  ops_.clear();
  items_.clear();
  texts_.clear();
  primitives_ = 0;
  const Matrix fit{sx, 0, 0, sy, 0, 0};
  walk(top, fit * placed, false, Looks{ids, images});
}

void DisplayList::item(std::size_t op0, std::size_t s0, const DeviceBox& box) {
  items_.push_back({op0, ops_.size(), s0, texts_.size(), box});
}

void DisplayList::joinItems(std::size_t first, std::size_t op0, std::size_t s0,
                            const DeviceBox& box) {
  items_.resize(first);
  item(op0, s0, box);
}

DeviceBox DisplayList::light(const Shape& sh, const Matrix& m, const DeviceBox& box, bool& lit) {
  if (const auto& g = sh.gradient) {
    ops_.insert(ops_.end(), {kGradient, g->radial ? 1.0 : 0.0, g->x0, g->y0, g->r0, g->x1, g->y1,
                             g->r1, static_cast<double>(g->stops.size())});
    for (const GradientStop& st : g->stops)
      ops_.insert(ops_.end(), {st.at, static_cast<double>(st.color.rgb), st.color.alpha});
  }
  const bool shadows = sh.shadow && sh.shadow->color.alpha > 0 && !box.empty();
  lit = shadows || sh.blend != Blend::Normal;
  if (!lit) return box;
  double blur = 0, dx = 0, dy = 0, alpha = 0;
  int rgb = 0;
  if (shadows) {
    // Canvas shadows are in device pixels whatever the transform: scaled here as the shape is.
    const Shadow& s = *sh.shadow;
    blur = s.blur * std::sqrt(std::abs(m.a * m.d - m.b * m.c));
    dx = m.a * s.dx + m.c * s.dy;
    dy = m.b * s.dx + m.d * s.dy;
    alpha = s.color.alpha;
    rgb = static_cast<int>(s.color.rgb);
  }
  ops_.insert(ops_.end(), {kLight, static_cast<double>(rgb), alpha, blur, dx, dy,
                           static_cast<double>(sh.blend)});
  if (!shadows) return box;
  // The page's shadow is a blur of deviation half the blur: three of them reach all it changes.
  const double reach = 1.5 * blur + kEdgePx;
  DeviceBox out = box;
  out.unite({box.x0 + dx - reach, box.y0 + dy - reach, box.x1 + dx + reach, box.y1 + dy + reach});
  return out;
}

void DisplayList::walk(const Clip& c, const Matrix& m, bool glowing, const Looks& looks) {
  if (!c.visible()) return;
  // The first glow on a branch lights everything under it (outer, inner, knockout: the page draws
  // each as art/FORMAT.md says); canvas blurs are in device pixels, so the blur follows the
  // branch's scale. The branch is one item: its glow spreads over all it holds.
  const bool glowHere = !glowing && !c.filters().empty();
  const std::size_t glowOp = ops_.size(), glowText = texts_.size(), glowItem = items_.size();
  double blur = 0;
  if (glowHere) {
    const GlowFilter& g = c.filters().front();
    const double scale = std::sqrt(std::abs(m.a * m.d - m.b * m.c));
    blur = (g.blurX + g.blurY) / 2 * scale;
    ops_.insert(ops_.end(), {kGlowOn, static_cast<double>(g.color), g.alpha, blur, g.strength,
                             g.inner ? 1.0 : 0.0, g.knockout ? 1.0 : 0.0});
  }
  const int f = c.currentFrame();
  const Symbol& s = c.symbol();
  auto place = [&] { ops_.insert(ops_.end(), {kTransform, m.a, m.b, m.c, m.d, m.tx, m.ty}); };
  // A mask clips the branch: the branch is one item, as a glow's, drawn inside the clip whole.
  const Shape* mask = s.mask ? &*s.mask : nullptr;
  const std::size_t maskOp = ops_.size(), maskText = texts_.size(), maskItem = items_.size();
  if (mask) {
    place();
    ops_.insert(ops_.end(), {kMaskOn, static_cast<double>(mask->kind), mask->x, mask->y, mask->w,
                             mask->h, mask->radius, static_cast<double>(mask->points.size())});
    for (const Point& pt : mask->points) ops_.insert(ops_.end(), {pt.x, pt.y});
  }
  for (const Shape& sh : s.shapes) {
    if (f < sh.from || f > sh.to) continue;
    const std::size_t op0 = ops_.size();
    place();
    bool lit = false;
    if (sh.kind == ShapeKind::Image) {
      const DeviceBox box = light(sh, m, onDevice(m, sh.x, sh.y, sh.x + sh.w, sh.y + sh.h), lit);
      const ImageLook look = looks.images ? looks.images(sh) : ImageLook{};
      ops_.insert(ops_.end(),
                  {kImage, static_cast<double>(look.id), look.ready ? 1.0 : 0.0, sh.x, sh.y, sh.w,
                   sh.h, sh.srcRect ? 1.0 : 0.0, sh.srcX, sh.srcY, sh.srcW, sh.srcH});
      if (lit) ops_.push_back(kLightOff);
      item(op0, texts_.size(), box);
      ++primitives_;
      continue;
    }
    const DeviceBox box = light(sh, m, shapeBox(sh, m), lit);
    double fa = 0, sa = 0;
    const int fill = colourOr(sh.fill, fa);
    const int stroke = colourOr(sh.stroke, sa);
    ops_.insert(ops_.end(),
                {kShape, static_cast<double>(sh.kind), sh.x, sh.y, sh.w, sh.h, sh.radius,
                 static_cast<double>(sh.points.size()), static_cast<double>(fill), fa,
                 static_cast<double>(stroke), sa, sh.strokeWidth});
    for (const Point& pt : sh.points) ops_.insert(ops_.end(), {pt.x, pt.y});
    if (lit) ops_.push_back(kLightOff);
    item(op0, texts_.size(), box);
    ++primitives_;
  }
  // A text set by the logic (a score, a count) takes the place and look of the art's text.
  for (const TextField& t : s.texts) {
    if (f < t.from || f > t.to) continue;
    const std::string& shown = c.text ? *c.text : t.text;
    if (shown.empty()) continue;
    const std::size_t op0 = ops_.size(), s0 = texts_.size();
    place();
    const auto id = static_cast<double>(looks.texts(t));
    if (c.text) {
      ops_.insert(ops_.end(), {kTextAs, id, static_cast<double>(shown.size()), t.x, t.y, t.w, t.h});
      texts_ += shown;
    } else {
      ops_.insert(ops_.end(), {kText, id, t.x, t.y, t.w, t.h});
    }
    item(op0, s0, textBox(t, shown, m));
    ++primitives_;
  }
  for (const ClipPtr& child : c.children())
    walk(*child, m * child->localMatrix(), glowing || glowHere, looks);
  if (mask) {
    DeviceBox inside;
    for (std::size_t i = maskItem; i < items_.size(); ++i) inside.unite(items_[i].box);
    if (inside.empty()) {
      ops_.resize(maskOp);  // nothing to clip
      items_.resize(maskItem);
    } else {
      ops_.push_back(kMaskOff);
      const DeviceBox cut = shapeBox(*mask, m);
      const DeviceBox box{std::max(inside.x0, cut.x0), std::max(inside.y0, cut.y0),
                          std::min(inside.x1, cut.x1), std::min(inside.y1, cut.y1)};
      joinItems(maskItem, maskOp, maskText, box.empty() ? DeviceBox{} : box);
    }
  }
  if (!glowHere) return;
  ops_.push_back(kGlowOff);
  // The page blurs with a deviation of half the blur and works within three of them around what
  // glows.
  DeviceBox box;
  for (std::size_t i = glowItem; i < items_.size(); ++i) box.unite(items_[i].box);
  const double reach = 3 * std::max(0.5, blur / 2) + 2 * kEdgePx;
  if (!box.empty()) box = {box.x0 - reach, box.y0 - reach, box.x1 + reach, box.y1 + reach};
  joinItems(glowItem, glowOp, glowText, box);
}

bool DisplayList::sameItem(const Item& a, const DisplayList& other, const Item& b) const {
  return a.op1 - a.op0 == b.op1 - b.op0 &&
         std::equal(ops_.begin() + static_cast<std::ptrdiff_t>(a.op0),
                    ops_.begin() + static_cast<std::ptrdiff_t>(a.op1),
                    other.ops_.begin() + static_cast<std::ptrdiff_t>(b.op0)) &&
         texts(a) == other.texts(b);
}

bool DisplayList::operator==(const DisplayList& o) const {
  return ops_ == o.ops_ && texts_ == o.texts_;
}

DeviceBox DisplayList::changedFrom(const DisplayList& before) const {
  const std::vector<Item>& now = items_;
  const std::vector<Item>& was = before.items_;
  DeviceBox changed;
  // The same number of items: each against its counterpart. Otherwise what both frames start
  // and end with alike stands, and all between (of either frame) changed.
  if (now.size() == was.size()) {
    for (std::size_t i = 0; i < now.size(); ++i) {
      if (sameItem(now[i], before, was[i])) continue;
      changed.unite(now[i].box);
      changed.unite(was[i].box);
    }
    return changed;
  }
  std::size_t head = 0;
  const std::size_t shorter = std::min(now.size(), was.size());
  while (head < shorter && sameItem(now[head], before, was[head])) ++head;
  std::size_t tail = 0;
  while (tail < shorter - head &&
         sameItem(now[now.size() - 1 - tail], before, was[was.size() - 1 - tail]))
    ++tail;
  for (std::size_t i = head; i < now.size() - tail; ++i) changed.unite(now[i].box);
  for (std::size_t i = head; i < was.size() - tail; ++i) changed.unite(was[i].box);
  return changed;
}

}  // namespace gv
