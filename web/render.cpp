// The canvas renderer. The tree walk and matrices stay in C++; each primitive is one call into the
// page (gvPage.r), which caches colour strings and text styles so a frame allocates nothing.
#include "web/render.hpp"

#include <emscripten.h>

#include <cmath>
#include <set>
#include <utility>

// clang-format off
EM_JS(void, js_begin, (), { gvPage.r.begin(); });
EM_JS(void, js_transform, (double a, double b, double c, double d, double e, double f), {
  gvPage.r.transform(a, b, c, d, e, f);
});
EM_JS(void, js_shape, (int kind, double x, double y, double w, double h, double r,
                       const double* pts, int npts, int fill, double fa, int stroke, double sa,
                       double sw), {
  gvPage.r.shape(kind, x, y, w, h, r, npts > 0 ? HEAPF64.subarray(pts >> 3, (pts >> 3) + 2 * npts)
                                               : null, fill, fa, stroke, sa, sw);
});
EM_JS(void, js_text_def, (int id, const char* p, int n, double size, int bold, int align,
                          int rgb, double alpha), {
  gvPage.r.textDef(id, UTF8ToString(p, n), size, bold !== 0, align, rgb, alpha);
});
EM_JS(void, js_text, (int id, double x, double y, double w, double h), {
  gvPage.r.text(id, x, y, w, h);
});
EM_JS(void, js_text_as, (int id, const char* p, int n, double x, double y, double w, double h), {
  gvPage.r.text(id, x, y, w, h, UTF8ToString(p, n));
});
EM_JS(void, js_font, (double size, int bold), { gvPage.r.font(size, bold !== 0); });
EM_JS(void, js_glow, (int on, int rgb, double alpha, double blur, double strength, int inner,
                      int knockout), {
  gvPage.r.glow(on !== 0, rgb, alpha, blur, strength, inner !== 0, knockout !== 0);
});
// clang-format on

namespace gv::web {

namespace {

int colourOr(const std::optional<Color>& c, double& alpha) {
  if (!c) {
    alpha = 0;
    return -1;
  }
  alpha = c->alpha;
  return static_cast<int>(c->rgb);
}

}  // namespace

// The calls a frame's list holds, each followed by its numbers.
enum Op : int { kBegin, kTransform, kShape, kText, kTextAs, kGlowOn, kGlowOff };

void Renderer::draw(const Clip& root, double sx, double sy) {
  primitives_ = 0;
  ops_.clear();
  strings_.clear();
  ops_.insert(ops_.end(), {kBegin, sx, sy});
  const Matrix fit{sx, 0, 0, sy, 0, 0};
  walk(root, fit * root.localMatrix(), false);
  if (ops_ == shown_ && strings_ == shownStrings_) return;
  emit();
  ops_.swap(shown_);
  strings_.swap(shownStrings_);
}

void Renderer::emit() const {
  const double* p = ops_.data();
  const double* const end = p + ops_.size();
  auto i = [](double v) { return static_cast<int>(v); };
  while (p < end) {
    switch (i(*p++)) {
      case kBegin:
        js_begin();
        p += 2;
        break;
      case kTransform:
        js_transform(p[0], p[1], p[2], p[3], p[4], p[5]);
        p += 6;
        break;
      case kShape: {
        const int n = i(p[6]);
        js_shape(i(p[0]), p[1], p[2], p[3], p[4], p[5], n > 0 ? p + 12 : nullptr, n, i(p[7]), p[8],
                 i(p[9]), p[10], p[11]);
        p += 12 + 2 * static_cast<std::ptrdiff_t>(n);
        break;
      }
      case kText:
        js_text(i(p[0]), p[1], p[2], p[3], p[4]);
        p += 5;
        break;
      case kTextAs:
        js_text_as(i(p[0]), strings_.data() + static_cast<std::size_t>(p[1]), i(p[2]), p[3], p[4],
                   p[5], p[6]);
        p += 7;
        break;
      case kGlowOn:
        js_glow(1, i(p[0]), p[1], p[2], p[3], i(p[4]), i(p[5]));
        p += 6;
        break;
      case kGlowOff:
        js_glow(0, 0, 0, 0, 0, 0, 0);
        break;
    }
  }
}

void Renderer::announceFonts(const Library& lib) {
  std::set<std::pair<double, bool>> fonts;
  for (const auto& [name, sym] : lib.symbols)
    for (const TextField& t : sym.texts) fonts.emplace(t.size, t.bold);
  for (const auto& [size, bold] : fonts) js_font(size, bold ? 1 : 0);
}

int Renderer::textId(const TextField& t) {
  auto it = texts_.find(&t);
  if (it != texts_.end()) return it->second;
  const int id = static_cast<int>(texts_.size());
  texts_.emplace(&t, id);
  js_text_def(id, t.text.data(), static_cast<int>(t.text.size()), t.size, t.bold ? 1 : 0,
              static_cast<int>(t.align), static_cast<int>(t.color.rgb), t.color.alpha);
  return id;
}

void Renderer::walk(const Clip& c, const Matrix& m, bool glowing) {
  if (!c.visible()) return;
  // The first glow on a branch lights everything under it (outer, inner, knockout: the page draws
  // each as art/FORMAT.md says); canvas blurs are in device pixels, so the blur follows the
  // branch's scale.
  const bool glowHere = !glowing && !c.filters().empty();
  if (glowHere) {
    const GlowFilter& g = c.filters().front();
    const double scale = std::sqrt(std::abs(m.a * m.d - m.b * m.c));
    ops_.insert(ops_.end(),
                {kGlowOn, static_cast<double>(g.color), g.alpha, (g.blurX + g.blurY) / 2 * scale,
                 g.strength, g.inner ? 1.0 : 0.0, g.knockout ? 1.0 : 0.0});
  }
  const int f = c.currentFrame();
  const Symbol& s = c.symbol();
  bool placed = false;
  auto place = [&] {
    if (placed) return;
    placed = true;
    ops_.insert(ops_.end(), {kTransform, m.a, m.b, m.c, m.d, m.tx, m.ty});
  };
  for (const Shape& sh : s.shapes) {
    if (f < sh.from || f > sh.to) continue;
    place();
    double fa = 0, sa = 0;
    const int fill = colourOr(sh.fill, fa);
    const int stroke = colourOr(sh.stroke, sa);
    ops_.insert(ops_.end(),
                {kShape, static_cast<double>(sh.kind), sh.x, sh.y, sh.w, sh.h, sh.radius,
                 static_cast<double>(sh.points.size()), static_cast<double>(fill), fa,
                 static_cast<double>(stroke), sa, sh.strokeWidth});
    // The points follow as the flat array of x, y the page reads.
    for (const Point& pt : sh.points) ops_.insert(ops_.end(), {pt.x, pt.y});
    ++primitives_;
  }
  // A text set by the logic (a score, a count) takes the place and look of the art's text.
  for (const TextField& t : s.texts) {
    if (f < t.from || f > t.to) continue;
    if (c.text) {
      if (c.text->empty()) continue;
      place();
      ops_.insert(ops_.end(),
                  {kTextAs, static_cast<double>(textId(t)), static_cast<double>(strings_.size()),
                   static_cast<double>(c.text->size()), t.x, t.y, t.w, t.h});
      strings_ += *c.text;
    } else {
      if (t.text.empty()) continue;
      place();
      ops_.insert(ops_.end(), {kText, static_cast<double>(textId(t)), t.x, t.y, t.w, t.h});
    }
    ++primitives_;
  }
  for (const ClipPtr& child : c.children())
    walk(*child, m * child->localMatrix(), glowing || glowHere);
  if (glowHere) ops_.push_back(kGlowOff);
}

}  // namespace gv::web
