// The canvas renderer. The tree walk and matrices stay in C++ (platform/display_list.hpp); each
// primitive is one call into the page (gvPage.r), which caches colour strings and text styles so
// a frame allocates nothing.
#include "web/render.hpp"

#include <emscripten.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <set>
#include <string_view>
#include <utility>
#include <vector>

// clang-format off
EM_JS(void, js_begin, (double x, double y, double w, double h), { gvPage.r.begin(x, y, w, h); });
EM_JS(void, js_end, (), { gvPage.r.end(); });
EM_JS(void, js_transform, (double a, double b, double c, double d, double e, double f), {
  gvPage.r.transform(a, b, c, d, e, f);
});
// pts is a byte address in the module's memory; shifting it right by 3 gives its index in HEAPF64,
// whose elements are 8 bytes wide. With pts at byte 4096 and npts 3, the page gets elements 512 up
// to 518, an x and a y for each point. The subarray is a view, not a copy, so it is good only
// while the C++ buffer behind it is unchanged.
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
// Calls the same page method as js_text, with the string as an extra argument. The length travels
// with the pointer because the bytes come from a larger buffer with no terminator after each
// string.
EM_JS(void, js_text_as, (int id, const char* p, int n, double x, double y, double w, double h), {
  gvPage.r.text(id, x, y, w, h, UTF8ToString(p, n));
});
EM_JS(void, js_font, (double size, int bold), { gvPage.r.font(size, bold !== 0); });
EM_JS(void, js_glow, (int on, int rgb, double alpha, double blur, double strength, int inner,
                      int knockout), {
  gvPage.r.glow(on !== 0, rgb, alpha, blur, strength, inner !== 0, knockout !== 0);
});
// An image's file, named once; then whether the page has it ready to draw (asking it for the image
// when not: what is on screen is fetched first), and the drawing of it.
EM_JS(void, js_image_def, (int id, const char* p, int n), {
  gvPage.r.imageDef(id, UTF8ToString(p, n));
});
EM_JS(void, js_image_order, (const char* p, int n), { gvPage.imageOrder(UTF8ToString(p, n)); });
EM_JS(int, js_image_ready, (int id), { return gvPage.r.imageReady(id); });
EM_JS(void, js_image, (int id, double x, double y, double w, double h, int part, double sx,
                       double sy, double sw, double sh), {
  gvPage.r.image(id, x, y, w, h, part !== 0, sx, sy, sw, sh);
});
// The next shape's fill as a gradient (stops as at, rgb, alpha); a shape's shadow and blend, and
// their end; a branch drawn inside an outline, and its end.
EM_JS(void, js_gradient, (int radial, double x0, double y0, double r0, double x1, double y1,
                          double r1, const double* stops, int n), {
  gvPage.r.gradient(radial !== 0, x0, y0, r0, x1, y1, r1,
                    HEAPF64.subarray(stops >> 3, (stops >> 3) + 3 * n));
});
EM_JS(void, js_light, (int rgb, double alpha, double blur, double dx, double dy, int blend), {
  gvPage.r.light(rgb, alpha, blur, dx, dy, blend);
});
EM_JS(void, js_light_off, (), { gvPage.r.lightOff(); });
EM_JS(void, js_mask, (int kind, double x, double y, double w, double h, double r,
                      const double* pts, int npts), {
  gvPage.r.maskOn(kind, x, y, w, h, r,
                  npts > 0 ? HEAPF64.subarray(pts >> 3, (pts >> 3) + 2 * npts) : null);
});
EM_JS(void, js_mask_off, (), { gvPage.r.maskOff(); });
EM_JS(int, js_overlays, (), { return gvPage.r.overlays(); });
EM_JS(void, js_fade_from, (), { gvPage.r.fadeFrom(); });
EM_JS(void, js_sprite_begin, (), { gvPage.r.spriteBegin(); });
EM_JS(void, js_sprite_end, (double x0, double y0, double x1, double y1), {
  gvPage.r.spriteEnd(x0, y0, x1, y1);
});
EM_JS(void, js_lift, (double x, double y, double w, double h), { gvPage.r.lift(x, y, w, h); });
// clang-format on

namespace gv::web {

namespace {

// A change over more of the screen than this is drawn whole: clipping would save little.
constexpr double kPartShare = 0.5;

}  // namespace

// Builds the new frame into now_, compares it with shown_, and emits the whole frame, one box of
// it or nothing. Afterwards shown_ must describe what is on the canvas, since the next call
// measures its change against it.
void Renderer::draw(const Clip& root, double sx, double sy) {
  // The callbacks number texts and images while the list is built, and a new one is defined to the
  // page at that moment, so emit can refer to it by id alone.
  now_.build(
      root, sx, sy, [this](const TextField& t) { return textId(t); },
      [this](const Shape& s) { return imageLook(s); });
  primitives_ = now_.primitives();
  const bool moving = js_overlays() != 0;
  // Motion paints over the canvas, so shown_ no longer tells what is there. Testing moved_ as well
  // covers the frame after the motion ends: with overlays reported as 1, 1, 0, 0, the first three
  // frames are drawn whole and the fourth can be compared again.
  if (moving || moved_) shownValid_ = false;
  moved_ = moving;
  // Returning before the swap is right here: shown_ equals now_ and still matches the canvas.
  if (shownValid_ && now_ == shown_) return;
  const double w = stageW_ * sx, h = stageH_ * sy;
  DeviceBox part;
  bool whole = !shownValid_;
  if (!whole) {
    const DeviceBox changed = now_.changedFrom(shown_);
    // Whole pixels, so that the clip's edges are not blended.
    part = {std::max(0.0, std::floor(changed.x0)), std::max(0.0, std::floor(changed.y0)),
            std::min(w, std::ceil(changed.x1)), std::min(h, std::ceil(changed.y1))};
    // On an 800 by 600 canvas the limit is 240000 pixels: a changed box of 400 by 300 is drawn
    // alone, one of 500 by 500 makes the frame whole.
    whole = part.area() > kPartShare * w * h;
  }
  // The lists may differ while the clamped box is empty; then nothing is drawn, but the swap below
  // still takes the new list as the one to compare with.
  if (whole || !part.empty()) emit(whole ? nullptr : &part);
  // Must follow emit, which reads now_. The swap leaves the older list in now_, where the next
  // build replaces it.
  std::swap(now_, shown_);
  shownValid_ = true;
}

// The id comes first because imageId defines the image to the page, which can then be asked about
// it.
DisplayList::ImageLook Renderer::imageLook(const Shape& s) {
  const int id = imageId(s.src);
  return {id, js_image_ready(id) != 0};
}

void Renderer::fadeFrom() {
  js_fade_from();
}

// Uses a list of its own, so now_ and shown_ keep describing the canvas. An empty box returns
// before js_sprite_begin, so the page never gets a begin without its end.
void Renderer::captureSprite(const Clip& piece, double sx, double sy) {
  sprite_.buildBranch(
      piece, sx, sy, [this](const TextField& t) { return textId(t); },
      [this](const Shape& s) { return imageLook(s); });
  DeviceBox box;
  for (const DisplayList::Item& item : sprite_.items()) box.unite(item.box);
  if (box.empty()) return;
  js_sprite_begin();
  emitItems(sprite_, nullptr);
  js_sprite_end(box.x0, box.y0, box.x1, box.y1);
}

void Renderer::lift(const Rect& to, double sx, double sy) {
  js_lift(to.x * sx, to.y * sy, to.w * sx, to.h * sy);
}

// A null part is passed to the page as a box of zeros, which stands for the whole canvas.
void Renderer::emit(const DeviceBox* part) const {
  if (part)
    js_begin(part->x0, part->y0, part->x1 - part->x0, part->y1 - part->y0);
  else
    js_begin(0, 0, 0, 0);
  emitItems(now_, part);
  js_end();
}

// Walks a flat array of doubles: each item owns the range op0 to op1, holding an opcode followed
// by its operands. Every case must step p over exactly the operands its opcode has, or the next
// operand is read as an opcode.
void Renderer::emitItems(const DisplayList& list, const DeviceBox* part) const {
  const std::vector<double>& ops = list.ops();
  auto i = [](double v) { return static_cast<int>(v); };
  // Consecutive items of one Clip share its transform: set once.
  std::array<double, 6> placed{};
  // Kept across items, and cleared wherever a layer or mask changes the page's state, so that the
  // next transform is sent even if its numbers are the same.
  bool hasPlaced = false;
  for (const DisplayList::Item& item : list.items()) {
    // A skipped item leaves placed alone, so it still holds the last transform the page was really
    // given.
    if (part && !item.box.meets(*part)) continue;
    const std::string_view texts = list.texts(item);
    // Offset of the next kTextAs string within this item's texts, which lie end to end: after one
    // of 5 bytes, the next starts at 5.
    std::size_t at = 0;
    const double* p = ops.data() + item.op0;
    const double* const end = ops.data() + item.op1;
    while (p < end) {
      switch (i(*p++)) {
        case DisplayList::kTransform:
          if (!hasPlaced || !std::equal(placed.begin(), placed.end(), p)) {
            std::copy(p, p + 6, placed.begin());
            hasPlaced = true;
            js_transform(p[0], p[1], p[2], p[3], p[4], p[5]);
          }
          p += 6;
          break;
        case DisplayList::kShape: {
          const int n = i(p[6]);
          js_shape(i(p[0]), p[1], p[2], p[3], p[4], p[5], n > 0 ? p + 12 : nullptr, n, i(p[7]),
                   p[8], i(p[9]), p[10], p[11]);
          // Twelve fixed operands, then two per point: a shape with 4 points takes 20.
          p += 12 + 2 * static_cast<std::ptrdiff_t>(n);
          break;
        }
        case DisplayList::kText:
          js_text(i(p[0]), p[1], p[2], p[3], p[4]);
          p += 5;
          break;
        case DisplayList::kTextAs: {
          const auto n = static_cast<std::size_t>(p[1]);
          js_text_as(i(p[0]), texts.data() + at, static_cast<int>(n), p[2], p[3], p[4], p[5]);
          at += n;
          p += 6;
          break;
        }
        case DisplayList::kGlowOn:
          js_glow(1, i(p[0]), p[1], p[2], p[3], i(p[4]), i(p[5]));
          hasPlaced = false;  // drawn into a layer of its own from here
          p += 6;
          break;
        case DisplayList::kImage:
          if (p[1] != 0)
            js_image(i(p[0]), p[2], p[3], p[4], p[5], i(p[6]), p[7], p[8], p[9], p[10]);
          // Steps over the operands even when the image is not drawn.
          p += 11;
          break;
        case DisplayList::kGradient: {
          const int n = i(p[7]);
          js_gradient(i(p[0]), p[1], p[2], p[3], p[4], p[5], p[6], p + 8, n);
          // Eight fixed operands, then three per stop: two stops make 14.
          p += 8 + 3 * static_cast<std::ptrdiff_t>(n);
          break;
        }
        case DisplayList::kLight:
          js_light(i(p[0]), p[1], p[2], p[3], p[4], i(p[5]));
          p += 6;
          break;
        case DisplayList::kLightOff:
          js_light_off();
          break;
        case DisplayList::kMaskOn: {
          const int n = i(p[6]);
          js_mask(i(p[0]), p[1], p[2], p[3], p[4], p[5], n > 0 ? p + 7 : nullptr, n);
          p += 7 + 2 * static_cast<std::ptrdiff_t>(n);
          hasPlaced = false;
          break;
        }
        case DisplayList::kMaskOff:
          js_mask_off();
          hasPlaced = false;  // the transform before the mask is back
          break;
        case DisplayList::kGlowOff:
          js_glow(0, 0, 0, 0, 0, 0, 0);
          hasPlaced = false;  // back on the screen, as it stood before the glow
          break;
      }
    }
  }
}

// The set drops repeats, so thirty texts in one size and weight cost a single call.
void Renderer::announceFonts(const Library& lib) {
  std::set<std::pair<double, bool>> fonts;
  for (const auto& [name, sym] : lib.symbols)
    for (const TextField& t : sym.texts) fonts.emplace(t.size, t.bold);
  for (const auto& [size, bold] : fonts) js_font(size, bold ? 1 : 0);
}

// Each name ends with a newline, the only separator the page gets, so a name must not contain one.
void Renderer::orderImages(const std::vector<std::string>& srcs) {
  std::string list;
  for (const std::string& s : srcs) list += s + '\n';
  js_image_order(list.data(), static_cast<int>(list.size()));
}

int Renderer::imageId(const std::string& src) {
  auto it = images_.find(src);
  // The size before insertion serves as the id, giving 0, 1, 2 in order of first use; this stays
  // unique only as long as entries are not erased.
  if (it != images_.end()) return it->second;
  const int id = static_cast<int>(images_.size());
  images_.emplace(src, id);
  js_image_def(id, src.data(), static_cast<int>(src.size()));
  return id;
}

// The key is the field's address, not its content: equal fields get separate ids, and a field must
// stay in place while the renderer is in use. The definition is sent only the first time an
// address is seen.
int Renderer::textId(const TextField& t) {
  auto it = texts_.find(&t);
  if (it != texts_.end()) return it->second;
  const int id = static_cast<int>(texts_.size());
  texts_.emplace(&t, id);
  js_text_def(id, t.text.data(), static_cast<int>(t.text.size()), t.size, t.bold ? 1 : 0,
              static_cast<int>(t.align), static_cast<int>(t.color.rgb), t.color.alpha);
  return id;
}

}  // namespace gv::web
