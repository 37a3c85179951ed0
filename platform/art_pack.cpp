// The packed art form of art_pack.hpp. Layout (integers are LEB128 varints, "num" a tagged number):
//   file    := "GVA" 0x01, { length section }
//   section := "GVS", strings, settings, symbols, sounds
//   strings := n { length bytes }             every name and text once; later fields index it
//   num     := (zigzag(k) << 2 | tag)         tag 0: k, tag 1: k / 100, tag 2: 8 bytes IEEE LE
// Writer first, then the reader with its checks.
#include "platform/art_pack.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <map>
#include <set>
#include <utility>

#include "platform/art_load.hpp"

namespace gv {

namespace {

// Turns symbols and sounds into compact binary sections and reads them back into a Library. Going
// out, packJsonParts loads and checks JSON parts, packSection runs one Writer per section, and
// packFile joins the sections behind length prefixes. Coming in, packedSections cuts a file into
// views, readPackedFirst builds a Library from the first, and addPacked merges in a later one. The
// write and read functions mirror each other field by field with no field tags, so a change of
// order on one side needs the same change on the other.
constexpr std::string_view kFileMagic{"GVA\x01", 4};
constexpr std::string_view kSectionMagic = "GVS";
constexpr int kMaxFrames = 100000;  // as the JSON loader allows
// Alphas that fit a byte use 0..255; 256 announces that the alpha follows as a tagged number.
constexpr std::uint64_t kRawAlpha = 256;
// The reader takes enum numbers below these counts and fails on larger ones, so an enum value
// added past a count could be written but not read back.
constexpr int kShapeKinds = 6;
constexpr int kImageHits = 3;
constexpr std::uint64_t kMaxMaskCells = 4096;
constexpr int kAligns = 3;

// Moves the sign into the lowest bit so that small negative numbers stay short: 0, -1, 1, -2
// become 0, 1, 2, 3.
std::uint64_t zigzag(std::int64_t v) {
  return (static_cast<std::uint64_t>(v) << 1) ^ static_cast<std::uint64_t>(v >> 63);
}
// The low bit picks the mask: 3 gives 1 ^ -1 = -2, and 4 gives 2 ^ 0 = 2.
std::int64_t unzigzag(std::uint64_t v) {
  return static_cast<std::int64_t>(v >> 1) ^ -static_cast<std::int64_t>(v & 1);
}

// ---- writer ----------------------------------------------------------------------------------

void putVarint(std::string& out, std::uint64_t v) {
  // Seven bits a byte, lowest first, the top bit set while more follow: 300 becomes 0xAC 0x02.
  for (; v >= 0x80; v >>= 7) out += static_cast<char>((v & 0x7F) | 0x80);
  out += static_cast<char>(v);
}

// Gathers one section's fields in body_ and its texts in a table on the side; finish() joins the
// two. One Writer serves one section, because finish() moves the body out and the indexes hold
// only for that table.
class Writer {
 public:
  void u(std::uint64_t v) { putVarint(body_, v); }
  void flag(bool b) { body_ += b ? '\1' : '\0'; }
  // Exact: a value that is not a whole number or hundredths goes as its 8 bytes.
  void num(double v) {
    // Below this limit the value times 100 stays under 1e14, which a double holds exactly and
    // which leaves room for the three bits that zigzag and the tag shift in.
    constexpr double kLimit = 1e12;
    // Negative zero is kept out because tag 0 would lose its sign. NaN and infinity also go as raw
    // bytes, and the reader refuses them.
    if (std::isfinite(v) && std::fabs(v) < kLimit && !(v == 0 && std::signbit(v))) {
      const double whole = std::nearbyint(v);
      if (whole == v) return u(zigzag(static_cast<std::int64_t>(whole)) << 2);
      const double hundredths = std::nearbyint(v * 100);
      // The division is the same one the reader does, so equality here proves that the value comes
      // back unchanged. 0.25 gives k = 25, zigzag 50, and 50 << 2 | 1 = 201.
      if (hundredths / 100 == v) return u(zigzag(static_cast<std::int64_t>(hundredths)) << 2 | 1);
    }
    // Tag 2 with no value bits. The shifts below put the low byte first whatever the machine's own
    // byte order.
    u(2);
    std::uint64_t bits = 0;
    std::memcpy(&bits, &v, sizeof bits);
    for (int i = 0; i < 8; ++i) body_ += static_cast<char>((bits >> (8 * i)) & 0xFF);
  }
  void str(const std::string& s) {
    // For a known text emplace changes nothing and the index it first got is written again. The
    // pointers kept in strings_ stay good because map keys do not move when others are added.
    auto [it, fresh] = index_.emplace(s, strings_.size());
    if (fresh) strings_.push_back(&it->first);
    u(it->second);
  }
  void color(const Color& c) {
    u(c.rgb);
    // The byte is used only if dividing it by 255 gives the same alpha back. Alpha 1 goes as 255;
    // 0.5 would round to 128, and 128 / 255 is not 0.5, so it goes as 256 and then the number.
    const double byte = std::nearbyint(c.alpha * 255);
    if (byte >= 0 && byte <= 255 && byte / 255 == c.alpha) {
      u(static_cast<std::uint64_t>(byte));
    } else {
      u(kRawAlpha);
      num(c.alpha);
    }
  }

  // The string table goes first, so the reader can resolve every index as it meets it.
  std::string finish() {
    // The fields are set aside so that u() can fill body_ anew with the table. Writing strings_ in
    // the order the texts were first met keeps the indexes already in the fields true.
    std::string body = std::move(body_);
    body_.clear();
    body_ += kSectionMagic;
    u(strings_.size());
    for (const std::string* s : strings_) {
      u(s->size());
      body_ += *s;
    }
    return std::move(body_) + body;
  }

 private:
  std::string body_;
  std::map<std::string, std::size_t> index_;
  std::vector<const std::string*> strings_;
};

void writeImage(Writer& w, const Shape& s) {
  w.str(s.src);
  w.flag(s.srcRect);
  if (s.srcRect)
    for (double v : {s.srcX, s.srcY, s.srcW, s.srcH}) w.num(v);
  w.u(static_cast<std::uint64_t>(s.hit));
  // Only an alpha hit carries a mask; readImage returns at the same point.
  if (s.hit != ImageHit::Alpha) return;
  w.u(static_cast<std::uint64_t>(s.mask.cols));
  w.u(static_cast<std::uint64_t>(s.mask.rows));
  w.u(s.mask.ends.size());
  std::uint32_t at = 0;
  // The ends are running totals, so 3, 5, 9 is written as 3, 2, 4. They must not fall, or the
  // unsigned difference would wrap.
  for (std::uint32_t end : s.mask.ends) {
    w.u(end - at);  // the runs, as the art gives them
    at = end;
  }
}

void writeLight(Writer& w, const Shape& s) {
  // Value 1 says that a gradient follows, 2 a shadow, 3 both, in that order after the blend.
  w.u((s.gradient ? 1u : 0u) | (s.shadow ? 2u : 0u));
  w.u(static_cast<std::uint64_t>(s.blend));
  if (const auto& g = s.gradient) {
    w.flag(g->radial);
    for (double v : {g->x0, g->y0, g->r0, g->x1, g->y1, g->r1}) w.num(v);
    w.u(g->stops.size());
    for (const GradientStop& st : g->stops) {
      w.num(st.at);
      w.color(st.color);
    }
  }
  if (const auto& sh = s.shadow) {
    w.color(sh->color);
    for (double v : {sh->blur, sh->dx, sh->dy}) w.num(v);
  }
}

// A mask keeps only its kind, box, radius and points; its frames, paint and light are not written,
// and readOutline sets a fixed fill instead.
void writeOutline(Writer& w, const Shape& s) {
  w.u(static_cast<std::uint64_t>(s.kind));
  for (double v : {s.x, s.y, s.w, s.h, s.radius}) w.num(v);
  w.u(s.points.size());
  for (const Point& p : s.points) {
    w.num(p.x);
    w.num(p.y);
  }
}

void writeSymbol(Writer& w, const Symbol& sym) {
  w.str(sym.name);
  // Goes ahead of the lists because the reader measures each label and span against it as it reads
  // them.
  w.u(static_cast<std::uint64_t>(sym.frames));
  w.flag(sym.autoplay);
  w.flag(sym.mask.has_value());
  if (sym.mask) writeOutline(w, *sym.mask);
  w.u(sym.labels.size());
  for (const Label& l : sym.labels) {
    w.str(l.name);
    w.u(static_cast<std::uint64_t>(l.frame));
  }
  w.u(sym.shapes.size());
  for (const Shape& s : sym.shapes) {
    w.u(static_cast<std::uint64_t>(s.kind));
    w.u(static_cast<std::uint64_t>(s.from));
    w.u(static_cast<std::uint64_t>(s.to));
    for (double v : {s.x, s.y, s.w, s.h, s.radius}) w.num(v);
    w.u(s.points.size());
    for (const Point& p : s.points) {
      w.num(p.x);
      w.num(p.y);
    }
    // Value 1 stands for a fill, 2 for a stroke, 3 for both, the fill first.
    w.u((s.fill ? 1u : 0u) | (s.stroke ? 2u : 0u));
    if (s.fill) w.color(*s.fill);
    if (s.stroke) w.color(*s.stroke);
    w.num(s.strokeWidth);
    // No flag marks the image fields; the reader knows from the kind, written at the head of the
    // shape, that they follow.
    if (s.kind == ShapeKind::Image) writeImage(w, s);
    writeLight(w, s);
  }
  w.u(sym.texts.size());
  for (const TextField& t : sym.texts) {
    w.u(static_cast<std::uint64_t>(t.from));
    w.u(static_cast<std::uint64_t>(t.to));
    w.str(t.text);
    for (double v : {t.x, t.y, t.w, t.h, t.size}) w.num(v);
    w.color(t.color);
    w.u(static_cast<std::uint64_t>(t.align));
    w.flag(t.bold);
  }
  w.u(sym.children.size());
  for (const ChildSpan& c : sym.children) {
    w.str(c.name);
    w.str(c.symbol);
    w.u(static_cast<std::uint64_t>(c.from));
    w.u(static_cast<std::uint64_t>(c.to));
    w.flag(c.visible);
    w.u(c.keys.size());
    for (const Key& k : c.keys) {
      w.u(static_cast<std::uint64_t>(k.frame));
      for (double v : {k.t.x, k.t.y, k.t.scaleX, k.t.scaleY, k.t.rotation}) w.num(v);
    }
  }
}

// ---- reader ----------------------------------------------------------------------------------

// Reads fields in order; the first fault stops it (later reads give zeros) and is kept with the
// byte where it happened.
class Reader {
 public:
  // Holds a view and no copy, so the bytes must stay alive while the Reader is in use.
  explicit Reader(std::string_view data) : data_(data) {}

  // The text itself is the failure mark, so fail() must be given one that is not empty.
  bool failed() const { return !why_.empty(); }
  bool atEnd() const { return pos_ == data_.size(); }
  std::string fault() const {
    return "damaged packed art at byte " + std::to_string(at_) + ": " + why_;
  }
  void fail(std::string why) {
    // Faults after the first are mostly its consequences and would hide the cause and the place.
    if (!failed()) {
      why_ = std::move(why);
      at_ = pos_;
    }
  }

  bool expect(std::string_view magic) {
    // Data shorter than the magic compares unequal, and substr cannot throw because pos_ never
    // goes past the end.
    if (data_.substr(pos_, magic.size()) != magic) {
      fail("not a packed art section");
      return false;
    }
    pos_ += magic.size();
    return true;
  }
  std::uint64_t u() {
    std::uint64_t v = 0;
    // Takes at most ten bytes, at shifts 0 to 63. A number still unfinished then, or at the end of
    // the data, is a fault. After an earlier fault the loop is skipped and the result is 0, which
    // ends the callers' loops.
    for (int shift = 0; shift < 64 && !failed(); shift += 7) {
      if (pos_ >= data_.size()) break;
      const auto b = static_cast<unsigned char>(data_[pos_++]);
      v |= static_cast<std::uint64_t>(b & 0x7F) << shift;
      if (b < 0x80) return v;
    }
    fail("cut short");
    return 0;
  }
  bool flag() { return limited(1, "flag") == 1; }
  // A value in 0..max.
  std::uint64_t limited(std::uint64_t max, const char* what) {
    const std::uint64_t v = u();
    if (v > max)
      fail(std::string(what) + " " + std::to_string(v) + " above " + std::to_string(max));
    // Zero after a fault keeps the enums, sizes and indexes made from the result within range.
    return failed() ? 0 : v;
  }
  // A count of items of at least one byte each: never more than the bytes left.
  std::size_t count() { return static_cast<std::size_t>(limited(data_.size() - pos_, "count")); }
  // Lets 0 through; the lower limit of 1 is checked by readSymbol and spanFault, which can say
  // what is wrong with it.
  int frame() { return static_cast<int>(limited(kMaxFrames, "frame")); }
  double num() {
    const std::uint64_t v = u();
    // The low two bits are the tag: 201 has tag 1, 201 >> 2 is 50, unzigzag makes that 25, and the
    // result is 0.25.
    switch (v & 3) {
      case 0:
        return static_cast<double>(unzigzag(v >> 2));
      case 1:
        return static_cast<double>(unzigzag(v >> 2)) / 100;
      case 2:
        break;
      default:
        fail("unknown number tag");
        return 0;
    }
    if (data_.size() - pos_ < 8) {
      fail("cut short");
      return 0;
    }
    std::uint64_t bits = 0;
    for (int i = 0; i < 8; ++i)
      bits |= static_cast<std::uint64_t>(static_cast<unsigned char>(data_[pos_++])) << (8 * i);
    double d = 0;
    std::memcpy(&d, &bits, sizeof d);
    // NaN compares false with everything, so the range and order tests further on could not be
    // relied on with it.
    if (!std::isfinite(d)) fail("a number that is not finite");
    return failed() ? 0 : d;
  }
  Color color() {
    Color c;
    c.rgb = static_cast<std::uint32_t>(limited(0xFFFFFF, "colour"));
    const std::uint64_t a = limited(kRawAlpha, "alpha");
    c.alpha = a == kRawAlpha ? num() : static_cast<double>(a) / 255;
    return c;
  }

  void readStrings() {
    const std::size_t n = count();
    strings_.reserve(n);
    for (std::size_t i = 0; i < n && !failed(); ++i) {
      // The length is at most the bytes left, or 0 after a fault, so pos_ stays inside the data.
      const auto len = static_cast<std::size_t>(limited(data_.size() - pos_, "text length"));
      strings_.push_back(data_.substr(pos_, len));
      pos_ += len;
    }
  }
  std::string str() {
    // Without this test size() - 1 would wrap round to the largest number and let any index pass.
    if (strings_.empty()) {
      fail("a text but no text table");
      return {};
    }
    const auto i = static_cast<std::size_t>(limited(strings_.size() - 1, "text index"));
    // A copy, so that the library does not depend on the section's bytes once they are read.
    return failed() ? std::string() : std::string(strings_[i]);
  }
  // The next n bytes as they stand.
  std::string_view take(std::uint64_t n) {
    // Compared with what is left, since pos_ + n could wrap for a huge n.
    if (n > data_.size() - pos_) {
      fail("cut short");
      return {};
    }
    const std::string_view v = data_.substr(pos_, static_cast<std::size_t>(n));
    pos_ += v.size();
    return v;
  }

 private:
  std::string_view data_;
  std::size_t pos_ = 0, at_ = 0;
  std::string why_;
  std::vector<std::string_view> strings_;  // views into data_
};

// What the runtime relies on, which the JSON loader made sure of for the art that was packed.
std::string spanFault(int from, int to, int frames) {
  // Frames count from 1 and both ends belong to the span: with 5 frames, 3..5 and 5..5 pass, while
  // 0..2, 4..6 and 4..3 do not.
  if (from < 1 || to > frames || from > to)
    return "frames " + std::to_string(from) + ".." + std::to_string(to) + " outside 1.." +
           std::to_string(frames);
  return {};
}

// An image's fields; a fault of the mask (runs that do not cover it) goes into fault.
void readImage(Reader& r, Shape& s, std::string& fault) {
  s.src = r.str();
  s.srcRect = r.flag();
  if (s.srcRect)
    for (double* v : {&s.srcX, &s.srcY, &s.srcW, &s.srcH}) *v = r.num();
  s.hit = static_cast<ImageHit>(r.limited(kImageHits - 1, "image hit"));
  if (s.hit != ImageHit::Alpha) return;
  s.mask.cols = static_cast<int>(r.limited(kMaxMaskCells, "mask columns"));
  s.mask.rows = static_cast<int>(r.limited(kMaxMaskCells, "mask rows"));
  // Both sides are at most 4096, so the product is at most 16777216 and the run ends fit 32 bits.
  const std::uint64_t cells = static_cast<std::uint64_t>(s.mask.cols) * s.mask.rows;
  const std::size_t runs = r.count();
  std::uint64_t at = 0;
  // Sums the runs back into ends: 3, 2, 4 become 3, 5, 9, which covers a mask of 9 cells. A sum
  // above the cells breaks off with runs unread, but at then differs from cells and the section is
  // refused anyway.
  for (std::size_t i = 0; i < runs && !r.failed(); ++i) {
    at += r.limited(cells, "mask run");
    if (at > cells) break;
    s.mask.ends.push_back(static_cast<std::uint32_t>(at));
  }
  // A mask of no cells is refused as well, though an empty list of runs would add up to it.
  if (!r.failed() && fault.empty() && (cells == 0 || at != cells))
    fault = "image \"" + s.src + "\" has a mask whose runs do not cover it";
}

constexpr int kBlends = 4;
constexpr std::size_t kMaxStops = 16;

void readLight(Reader& r, Shape& s, std::string& fault) {
  const std::uint64_t has = r.limited(3, "light");
  s.blend = static_cast<Blend>(r.limited(kBlends - 1, "blend"));
  if (has & 1) {
    Gradient g;
    g.radial = r.flag();
    for (double* v : {&g.x0, &g.y0, &g.r0, &g.x1, &g.y1, &g.r1}) *v = r.num();
    const std::size_t stops = r.count();
    // Reads at most 17 stops, one more than allowed, which is enough for the size test below to
    // refuse the gradient without storing a long list.
    for (std::size_t i = 0; i < stops && i <= kMaxStops && !r.failed(); ++i) {
      GradientStop st;
      st.at = r.num();
      st.color = r.color();
      g.stops.push_back(st);
    }
    // Asks for 2 to 16 stops placed in 0..1 and never falling. Two stops at the same place are
    // allowed and make a hard edge.
    bool ordered = g.stops.size() >= 2 && g.stops.size() <= kMaxStops;
    for (std::size_t i = 0; ordered && i < g.stops.size(); ++i)
      ordered = g.stops[i].at >= 0 && g.stops[i].at <= 1 &&
                (i == 0 || g.stops[i - 1].at <= g.stops[i].at);
    if (!r.failed() && fault.empty() && !ordered) fault = "a gradient's stops are out of order";
    s.gradient = std::move(g);
  }
  if (has & 2) {
    Shadow sh;
    sh.color = r.color();
    for (double* v : {&sh.blur, &sh.dx, &sh.dy}) *v = r.num();
    if (!r.failed() && fault.empty() && !(sh.blur >= 0)) fault = "a shadow's blur is negative";
    s.shadow = sh;
  }
}

Shape readOutline(Reader& r) {
  Shape s;
  s.kind = static_cast<ShapeKind>(r.limited(kShapeKinds - 1, "shape kind"));
  for (double* v : {&s.x, &s.y, &s.w, &s.h, &s.radius}) *v = r.num();
  const std::size_t points = r.count();
  for (std::size_t p = 0; p < points && !r.failed(); ++p) {
    // The file holds x before y; reading x in its own statement makes that order plain.
    const double x = r.num();
    s.points.push_back(Point{x, r.num()});
  }
  // The file carries no paint for a mask, so each outline gets the same fill.
  s.fill = Color{0, 1};
  return s;
}

// Two kinds of fault are kept apart: r fails when the bytes make no sense, and fault takes a
// broken rule in fields that did read. After a broken rule the reading goes on, and readSection
// reports it with the symbol's name.
Symbol readSymbol(Reader& r, std::string& fault) {
  Symbol sym;
  sym.name = r.str();
  sym.frames = r.frame();
  sym.autoplay = r.flag();
  if (r.flag()) {
    sym.mask = readOutline(r);
    // A line or an image gives no outline to clip by, and a polygon needs three points to enclose
    // anything.
    const ShapeKind k = sym.mask->kind;
    if (!r.failed() && fault.empty() &&
        (k == ShapeKind::Line || k == ShapeKind::Image ||
         (k == ShapeKind::Polygon && sym.mask->points.size() < 3)))
      fault = "a mask that is not an outline";
  }
  // frame() accepts 0, and the labels and spans below are measured against this number.
  if (!r.failed() && sym.frames < 1) fault = "no frames";
  const std::size_t labels = r.count();
  for (std::size_t i = 0; i < labels && !r.failed(); ++i) {
    // Braces evaluate from left to right, so the name is read before the frame; arguments in a
    // call with parentheses would not promise that.
    Label l{r.str(), r.frame()};
    if (!r.failed() && fault.empty() && (l.frame < 1 || l.frame > sym.frames))
      fault = "label \"" + l.name + "\" on frame " + std::to_string(l.frame) + " outside 1.." +
              std::to_string(sym.frames);
    sym.labels.push_back(std::move(l));
  }
  const std::size_t shapes = r.count();
  // count() is never more than the bytes left, so a damaged count cannot reserve memory out of
  // proportion to the section.
  sym.shapes.reserve(shapes);
  for (std::size_t i = 0; i < shapes && !r.failed(); ++i) {
    Shape s;
    s.kind = static_cast<ShapeKind>(r.limited(kShapeKinds - 1, "shape kind"));
    s.from = r.frame();
    s.to = r.frame();
    for (double* v : {&s.x, &s.y, &s.w, &s.h, &s.radius}) *v = r.num();
    const std::size_t points = r.count();
    s.points.reserve(points);
    for (std::size_t p = 0; p < points && !r.failed(); ++p) {
      const double x = r.num();
      s.points.push_back(Point{x, r.num()});
    }
    const std::uint64_t paint = r.limited(3, "paint");
    if (paint & 1) s.fill = r.color();
    if (paint & 2) s.stroke = r.color();
    s.strokeWidth = r.num();
    if (s.kind == ShapeKind::Image) readImage(r, s, fault);
    readLight(r, s, fault);
    // Two points make a line and three a polygon; the other kinds need none.
    const std::size_t least = s.kind == ShapeKind::Line ? 2 : s.kind == ShapeKind::Polygon ? 3 : 0;
    // After a reader fault the fields are zeros, and checking them would only invent a second
    // fault.
    if (!r.failed() && fault.empty()) {
      fault = spanFault(s.from, s.to, sym.frames);
      if (fault.empty() && s.points.size() < least)
        fault = "shapes[" + std::to_string(i) + "] has too few points";
    }
    sym.shapes.push_back(std::move(s));
  }
  const std::size_t texts = r.count();
  sym.texts.reserve(texts);
  for (std::size_t i = 0; i < texts && !r.failed(); ++i) {
    TextField t;
    t.from = r.frame();
    t.to = r.frame();
    t.text = r.str();
    for (double* v : {&t.x, &t.y, &t.w, &t.h, &t.size}) *v = r.num();
    t.color = r.color();
    t.align = static_cast<TextAlign>(r.limited(kAligns - 1, "align"));
    t.bold = r.flag();
    if (!r.failed() && fault.empty()) fault = spanFault(t.from, t.to, sym.frames);
    sym.texts.push_back(std::move(t));
  }
  const std::size_t children = r.count();
  sym.children.reserve(children);
  for (std::size_t i = 0; i < children && !r.failed(); ++i) {
    ChildSpan c;
    c.name = r.str();
    c.symbol = r.str();
    c.from = r.frame();
    c.to = r.frame();
    c.visible = r.flag();
    const std::size_t keys = r.count();
    c.keys.reserve(keys);
    for (std::size_t k = 0; k < keys && !r.failed(); ++k) {
      Key key;
      key.frame = r.frame();
      for (double* v : {&key.t.x, &key.t.y, &key.t.scaleX, &key.t.scaleY, &key.t.rotation})
        *v = r.num();
      c.keys.push_back(key);
    }
    if (!r.failed() && fault.empty()) {
      fault = spanFault(c.from, c.to, sym.frames);
      // A child needs at least one key, each inside its span, with rising frames: a span of 2..6
      // takes keys 2, 4, 6 but not 2, 2 or 1, 4.
      bool keysOk = !c.keys.empty();
      for (std::size_t k = 0; keysOk && k < c.keys.size(); ++k)
        keysOk = c.keys[k].frame >= c.from && c.keys[k].frame <= c.to &&
                 (k == 0 || c.keys[k - 1].frame < c.keys[k].frame);
      if (fault.empty() && !keysOk) fault = "child \"" + c.name + "\" has keys out of order";
      // Only an empty name is caught here, since the symbol it names may come in a later section.
      if (fault.empty() && c.symbol.empty()) fault = "child \"" + c.name + "\" names no symbol";
    }
    sym.children.push_back(std::move(c));
  }
  return sym;
}

struct Settings {
  std::string root;
  double width = 0, height = 0;
  int fps = 0;
};

// One section into lib; the settings, when the section carries them, into settings.
std::optional<std::string> readSection(std::string_view section, std::string_view fileName,
                                       Library& lib, std::optional<Settings>& settings) {
  const std::string file(fileName);
  Reader r(section);
  // With a wrong magic the table is not read, and the reads below give zeros, so control falls
  // through to the report at the end.
  if (r.expect(kSectionMagic)) r.readStrings();
  if (r.flag()) {
    Settings s;
    s.root = r.str();
    s.width = r.num();
    s.height = r.num();
    s.fps = static_cast<int>(r.limited(240, "fps"));
    settings = std::move(s);
  }
  const std::size_t symbols = r.count();
  for (std::size_t i = 0; i < symbols && !r.failed(); ++i) {
    std::string fault;
    Symbol sym = readSymbol(r, fault);
    // Tested before fault, because with damaged bytes neither the fault's text nor the symbol's
    // name means much.
    if (r.failed()) break;
    if (!fault.empty()) return file + ": symbol \"" + sym.name + "\": " + fault;
    // Copied first, because sym is moved from in the call that also takes the key, and the error
    // line needs the name afterwards.
    const std::string name = sym.name;
    if (!lib.symbols.try_emplace(name, std::move(sym)).second)
      return file + ": symbol \"" + name + "\" is there twice";
  }
  const std::size_t sounds = r.count();
  for (std::size_t i = 0; i < sounds && !r.failed(); ++i) {
    SoundAsset s;
    s.name = r.str();
    s.file = r.str();
    const std::size_t tones = r.count();
    for (std::size_t t = 0; t < tones && !r.failed(); ++t) s.toneHz.push_back(r.num());
    s.noteSeconds = r.num();
    s.loopStart = r.num();
    s.loopEnd = r.num();
    if (r.failed()) break;
    const std::string name = s.name;
    if (!lib.sounds.try_emplace(name, std::move(s)).second)
      return file + ": sound \"" + name + "\" is there twice";
  }
  // Each read may have worked and still have followed the wrong layout; bytes left over show it.
  if (!r.failed() && !r.atEnd()) r.fail("bytes after the end");
  if (r.failed()) return file + ": " + r.fault();
  return std::nullopt;
}

}  // namespace

// Writes in the order readSection reads: settings, symbols, sounds. The names in part must exist
// in lib, since at() throws on an unknown one.
std::string packSection(const Library& lib, const PackPart& part) {
  Writer w;
  w.flag(part.settings);
  if (part.settings) {
    w.str(lib.root);
    w.num(lib.width);
    w.num(lib.height);
    w.u(static_cast<std::uint64_t>(lib.fps));
  }
  w.u(part.symbols.size());
  for (const std::string& name : part.symbols) writeSymbol(w, lib.symbols.at(name));
  w.u(part.sounds.size());
  for (const std::string& name : part.sounds) {
    const SoundAsset& s = lib.sounds.at(name);
    w.str(s.name);
    w.str(s.file);
    w.u(s.toneHz.size());
    for (double hz : s.toneHz) w.num(hz);
    w.num(s.noteSeconds);
    w.num(s.loopStart);
    w.num(s.loopEnd);
  }
  return w.finish();
}

Result<std::vector<std::string>> packJsonParts(const std::vector<ArtText>& parts, Library& whole,
                                               std::size_t maxSymbols) {
  using Sections = Result<std::vector<std::string>>;
  if (parts.empty()) return Sections::fail("no art to pack");
  // A part may name child symbols that only a later part defines, so the check of the whole waits
  // until the last one is in.
  auto first = parseLibraryPart(parts.front().text, parts.front().fileName);
  if (!first) return Sections::fail(first.error());
  Library lib = std::move(first.value());
  std::vector<PackPart> packs(parts.size());
  // Only the first section carries the settings, and readPackedFirst insists on them.
  packs[0].settings = true;
  // Each part's section holds what that part added.
  std::set<std::string, std::less<>> symbolsSeen, soundsSeen;
  const auto added = [](const auto& map, std::set<std::string, std::less<>>& seen,
                        std::vector<std::string>& out) {
    // lib holds everything read so far, so the names not yet in seen are those the latest part
    // brought.
    for (const auto& entry : map)
      if (seen.insert(entry.first).second) out.push_back(entry.first);
  };
  for (std::size_t i = 0; i < parts.size(); ++i) {
    // Part 0 is in lib already; it only needs its names noted.
    if (i > 0)
      if (auto err = addLibraryPart(lib, parts[i].text, parts[i].fileName))
        return Sections::fail(*err);
    added(lib.symbols, symbolsSeen, packs[i].symbols);
    added(lib.sounds, soundsSeen, packs[i].sounds);
  }
  if (auto err = checkLibrary(lib, parts.back().fileName)) return Sections::fail(*err);
  // The first part is not cut by maxSymbols, so the settings and all symbols it defines arrive
  // together.
  std::vector<std::string> sections{packSection(lib, packs[0])};
  for (std::size_t i = 1; i < packs.size(); ++i) {
    const std::vector<std::string>& names = packs[i].symbols;
    // A maxSymbols of 0 means no limit, and the 1 keeps the step above zero for a part without
    // symbols, where the loop would never end. Seven symbols with a limit of 3 make sections of 3,
    // 3 and 1; a part with sounds alone still makes one.
    const std::size_t step = maxSymbols ? maxSymbols : std::max<std::size_t>(names.size(), 1);
    // The part's sounds go with its first section.
    for (std::size_t at = 0; at == 0 || at < names.size(); at += step) {
      PackPart slice;
      slice.symbols.assign(
          names.begin() + static_cast<std::ptrdiff_t>(std::min(at, names.size())),
          names.begin() + static_cast<std::ptrdiff_t>(std::min(at + step, names.size())));
      if (at == 0) slice.sounds = packs[i].sounds;
      sections.push_back(packSection(lib, slice));
    }
  }
  // Set only here, so whole keeps its old content when packing fails.
  whole = std::move(lib);
  return sections;
}

std::string packFile(const std::vector<std::string>& sections) {
  std::string out(kFileMagic);
  for (const std::string& s : sections) {
    // The length lets packedSections step from section to section without reading what is inside.
    putVarint(out, s.size());
    out += s;
  }
  return out;
}

Result<std::vector<std::string_view>> packedSections(std::string_view data,
                                                     std::string_view fileName) {
  using Sections = Result<std::vector<std::string_view>>;
  const std::string file(fileName);
  if (data.substr(0, kFileMagic.size()) != kFileMagic)
    return Sections::fail(file + ": not a packed art file");
  Reader r(data.substr(kFileMagic.size()));
  // These are views into data, which must outlive them. A file with nothing after its magic gives
  // an empty list and no error.
  std::vector<std::string_view> sections;
  while (!r.atEnd() && !r.failed()) sections.push_back(r.take(r.u()));
  // The failed take was pushed too, so the size is that section's number counted from 1.
  if (r.failed())
    return Sections::fail(file + ": section " + std::to_string(sections.size()) + ": " + r.fault());
  return sections;
}

Result<Library> readPackedFirst(std::string_view section, std::string_view fileName) {
  Library lib;
  std::optional<Settings> settings;
  if (auto err = readSection(section, fileName, lib, settings)) return Result<Library>::fail(*err);
  const std::string file(fileName);
  if (!settings) return Result<Library>::fail(file + ": the first section sets no root");
  // The upper limit of fps was applied when it was read; the lower one is left to this test.
  if (!(settings->width > 0 && settings->height > 0) || settings->fps < 1)
    return Result<Library>::fail(file + ": stage or fps out of range");
  lib.root = settings->root;
  lib.width = settings->width;
  lib.height = settings->height;
  lib.fps = settings->fps;
  // The root has to be in the first section itself, so that drawing can begin before the others
  // are added.
  if (!lib.find(lib.root))
    return Result<Library>::fail(file + ": root symbol \"" + lib.root + "\" does not exist");
  return lib;
}

std::optional<std::string> addPacked(Library& lib, std::string_view section,
                                     std::string_view fileName) {
  // Read into a library of its own, because readSection may have stored some symbols by the time
  // it meets a fault.
  Library more;
  std::optional<Settings> settings;
  if (auto err = readSection(section, fileName, more, settings)) return err;
  const std::string file(fileName);
  // A later section may leave the settings out; if it has them, they must match exactly.
  if (settings && (settings->root != lib.root || settings->width != lib.width ||
                   settings->height != lib.height || settings->fps != lib.fps))
    return file + ": root, stage or fps differ from the first section";
  // merge would leave a duplicate behind in more without a word, so names are compared first. Both
  // loops end before anything moves, which leaves lib unchanged on an error.
  for (const auto& [name, sym] : more.symbols)
    if (lib.symbols.count(name)) return file + ": symbol \"" + name + "\" is there twice";
  for (const auto& [name, snd] : more.sounds)
    if (lib.sounds.count(name)) return file + ": sound \"" + name + "\" is there twice";
  // Map nodes move whole: Clips already made keep their symbols where they are.
  lib.symbols.merge(more.symbols);
  lib.sounds.merge(more.sounds);
  return std::nullopt;
}

}  // namespace gv
