// The canvas renderer. The tree walk and matrices stay in C++; each primitive is one call into the
// page (gvPage.r), which caches colour strings and text styles so a frame allocates nothing.
#include "web/render.hpp"

#include <emscripten.h>

#include <cmath>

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

void Renderer::draw(const Clip& root, double sx, double sy) {
  primitives_ = 0;
  js_begin();
  const Matrix fit{sx, 0, 0, sy, 0, 0};
  drawClip(root, fit * root.localMatrix(), false);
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

void Renderer::drawClip(const Clip& c, const Matrix& m, bool glowing) {
  if (!c.visible()) return;
  // The first glow on a branch lights everything under it (outer, inner, knockout: the page draws
  // each as art/FORMAT.md says); canvas blurs are in device pixels, so the blur follows the
  // branch's scale.
  const bool glowHere = !glowing && !c.filters().empty();
  if (glowHere) {
    const GlowFilter& g = c.filters().front();
    const double scale = std::sqrt(std::abs(m.a * m.d - m.b * m.c));
    js_glow(1, static_cast<int>(g.color), g.alpha, (g.blurX + g.blurY) / 2 * scale, g.strength,
            g.inner ? 1 : 0, g.knockout ? 1 : 0);
  }
  const int f = c.currentFrame();
  const Symbol& s = c.symbol();
  bool placed = false;
  auto place = [&] {
    if (placed) return;
    placed = true;
    js_transform(m.a, m.b, m.c, m.d, m.tx, m.ty);
  };
  for (const Shape& sh : s.shapes) {
    if (f < sh.from || f > sh.to) continue;
    place();
    double fa = 0, sa = 0;
    const int fill = colourOr(sh.fill, fa);
    const int stroke = colourOr(sh.stroke, sa);
    // Point is two doubles, so the vector is the flat array the page reads.
    static_assert(sizeof(Point) == 2 * sizeof(double));
    js_shape(static_cast<int>(sh.kind), sh.x, sh.y, sh.w, sh.h, sh.radius,
             sh.points.empty() ? nullptr : &sh.points.front().x, static_cast<int>(sh.points.size()),
             fill, fa, stroke, sa, sh.strokeWidth);
    ++primitives_;
  }
  // A text set by the logic (a score, a count) takes the place and look of the art's text.
  for (const TextField& t : s.texts) {
    if (f < t.from || f > t.to) continue;
    if (c.text) {
      if (c.text->empty()) continue;
      place();
      js_text_as(textId(t), c.text->data(), static_cast<int>(c.text->size()), t.x, t.y, t.w, t.h);
    } else {
      if (t.text.empty()) continue;
      place();
      js_text(textId(t), t.x, t.y, t.w, t.h);
    }
    ++primitives_;
  }
  for (const ClipPtr& child : c.children())
    drawClip(*child, m * child->localMatrix(), glowing || glowHere);
  if (glowHere) js_glow(0, 0, 0, 0, 0, 0, 0);
}

}  // namespace gv::web
