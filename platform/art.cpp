// Art library: the lookups declared in art.hpp and the JSON loader of art_load.hpp.
// Map: lookups; JSON text to a checked DOM; field readers; symbol/sound readers; merging files;
// whole-library checks (root, references, cycles). Never throws: bad art is an error text.
#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <initializer_list>
#include <memory>
#include <unordered_map>
#include <utility>

#include "platform/art_load.hpp"
#include "platform/decimal.hpp"
#include "platform/json.hpp"

namespace gv {

// Turns art JSON into a Library and answers lookups in it. Each text goes through readDocument and
// readFragment into a Fragment, with Fields reading one object at a time; assemble then merges the
// fragments, checks the root and runs WholeCheck over the child references. The readers share one
// Errors list and go on after a fault where they can, so a half-read symbol may exist for a while,
// but a list that isn't empty makes assemble refuse the library. A library can also come in parts:
// parseLibraryPart first, addLibraryPart for further ones, then completeLibrary or a LibraryCheck
// stepped to its end.
int Symbol::frameOf(const std::string& label) const {
  for (const Label& l : labels) {
    if (l.name == label) return l.frame;
  }
  return 0;
}

// Null when no label sits on the frame. The pointer goes into labels, so it holds until that
// vector changes. readSymbol also calls this while it fills the list, to refuse a second label on
// a taken frame.
const std::string* Symbol::labelAt(int frame) const {
  for (const Label& l : labels) {
    if (l.frame == frame) return &l.name;
  }
  return nullptr;
}

bool AlphaMask::opaqueAt(double u, double v) const {
  // Written as a negated range test so that a NaN coordinate is turned away too; the casts below
  // would be undefined for it.
  if (cols <= 0 || rows <= 0 || !(u >= 0 && u <= 1 && v >= 0 && v <= 1)) return false;
  // u = 1 gives cols itself, one past the last column, so the far edge is pulled back into the
  // last cell; the same holds for v and the rows.
  const int col = std::min(cols - 1, static_cast<int>(u * cols));
  const int row = std::min(rows - 1, static_cast<int>(v * rows));
  const auto cell = static_cast<std::uint32_t>(row) * static_cast<std::uint32_t>(cols) +
                    static_cast<std::uint32_t>(col);
  // The run holding the cell: odd runs are opaque.
  const auto run = std::upper_bound(ends.begin(), ends.end(), cell) - ends.begin();
  // ends holds running totals, with run 0 transparent. For ends 3, 5, 8, cell 2 falls in run 0,
  // cells 3 and 4 in run 1 (opaque) and cell 5 in run 2. A mask that starts opaque has a first run
  // of length 0: with ends 0, 5, cell 0 is already in run 1.
  return run < static_cast<std::ptrdiff_t>(ends.size()) && run % 2 == 1;
}

// The pointer goes into a map node, so it survives later additions to the library, such as the
// merge in addPart. An unknown name gives null, which WholeCheck relies on to find broken
// references.
const Symbol* Library::find(std::string_view name) const {
  auto it = symbols.find(name);
  return it == symbols.end() ? nullptr : &it->second;
}

namespace {

// The upper limit of a symbol's frame count, and the count readSymbol falls back to when the given
// one is out of range.
constexpr int kMaxFrames = 100000;
// Limits what Errors::text prints, not what is collected: the lines beyond it are still counted.
constexpr std::size_t kMaxErrorLines = 40;
// Far above any art file; a larger one is a mistake (a wrong path), not art.
constexpr std::size_t kMaxFileBytes = 64u << 20;

std::string inQuotes(std::string_view s) {
  return "\"" + std::string(s) + "\"";
}

// Six significant digits, as a stream prints a double.
std::string shortNumber(double v) {
  return generalText(v, 6);
}

// The fault list that one load passes through all its readers. Whether it is empty decides if the
// load succeeds, so a reader that adds a line here has refused the whole library or part, whatever
// it returns.
class Errors {
 public:
  void add(std::string line) { lines_.push_back(std::move(line)); }
  bool empty() const { return lines_.empty(); }
  std::string text() const {
    std::string out;
    for (std::size_t i = 0; i < lines_.size() && i < kMaxErrorLines; ++i) {
      if (i > 0) out += '\n';
      out += lines_[i];
    }
    // With 45 faults, the first 40 are printed, followed by "... and 5 more".
    if (lines_.size() > kMaxErrorLines) {
      out += "\n... and " + std::to_string(lines_.size() - kMaxErrorLines) + " more";
    }
    return out;
  }

 private:
  std::vector<std::string> lines_;
};

// ---- JSON text to DOM ----------------------------------------------------------------------

// A key given twice in one object would silently drop the first definition (a whole symbol, a
// label), so it is an error here. The text is known to be valid JSON when this runs: one pass
// over it with views into the text, no document of its own (a parser callback doubled the load
// time of the game's art, which the page pays before its first frame).
std::vector<std::string> duplicateKeys(std::string_view text) {
  // One open object or array. expectKey tells a key from a string value: it is set at '{' and at
  // each comma of an object, and cleared once the key is read. current is the latest key, from
  // which the path in the message is made.
  struct Frame {
    bool object = false;
    bool expectKey = false;
    std::vector<std::string_view> keys;
    std::string_view current;
  };
  std::vector<Frame> stack;
  std::vector<std::string> found;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char ch = text[i];
    if (ch == '"') {
      const std::size_t start = ++i;
      while (i < text.size() && text[i] != '"') i += text[i] == '\\' ? 2 : 1;
      // A backslash skips the character after it, so an escaped quote does not end the string. The
      // bound on i keeps the view inside the text should such a skip step past the end.
      const std::string_view str = text.substr(start, std::min(i, text.size()) - start);
      // Strings in arrays and strings that are values end here; they are not keys. Brackets and
      // commas inside them are already behind i, so they can't disturb the stack.
      if (stack.empty() || !stack.back().object || !stack.back().expectKey) continue;
      Frame& top = stack.back();
      top.expectKey = false;
      top.current = str;
      if (std::find(top.keys.begin(), top.keys.end(), str) == top.keys.end()) {
        top.keys.push_back(str);
        continue;
      }
      // The path is made of the enclosing objects' current keys, leaving out arrays. For
      // {"symbols": {"Box": {"frames": 1, "frames": 2}}} the stack is three deep and the first two
      // give "symbols/Box". The innermost frame is left out, as its current key is the duplicate
      // itself.
      std::string where;
      for (std::size_t f = 0; f + 1 < stack.size(); ++f)
        if (stack[f].object) where += (where.empty() ? "" : "/") + std::string(stack[f].current);
      found.push_back("duplicate key " + inQuotes(str) +
                      (where.empty() ? std::string(" at top level") : " in " + where));
    } else if (ch == '{' || ch == '[') {
      stack.push_back({ch == '{', ch == '{', {}, {}});
    } else if (ch == '}' || ch == ']') {
      if (!stack.empty()) stack.pop_back();
    } else if (ch == ',' && !stack.empty() && stack.back().object) {
      stack.back().expectKey = true;
    }
  }
  return found;
}

// Gives a document only if the text parses and no key is repeated. The order matters:
// duplicateKeys does no syntax checking of its own and depends on parseJson having accepted the
// text first.
std::optional<Json> readDocument(std::string_view text, const std::string& file, Errors& errs) {
  JsonFault fault;
  std::optional<Json> doc = parseJson(text, fault);
  if (!doc) {
    errs.add(file + ": malformed JSON at byte " + std::to_string(fault.byte) + " (line " +
             std::to_string(fault.line) + ", column " + std::to_string(fault.column) +
             "): " + fault.why);
    return std::nullopt;
  }
  const std::vector<std::string> duplicates = duplicateKeys(text);
  for (const std::string& d : duplicates) errs.add(file + ": " + d);
  if (!duplicates.empty()) return std::nullopt;
  return doc;
}

// An object's members in the order of their keys: the order a file's faults are listed in.
std::vector<const Json::Member*> byKey(const Json& obj) {
  // The result points at members of obj and owns nothing, so obj must outlive it.
  std::vector<const Json::Member*> out;
  out.reserve(obj.size());
  for (const Json::Member& m : obj.members()) out.push_back(&m);
  std::sort(out.begin(), out.end(),
            [](const Json::Member* a, const Json::Member* b) { return a->first < b->first; });
  return out;
}

// ---- field readers -------------------------------------------------------------------------

// Reads the fields of one JSON object; a wrong type is reported under the object's context and
// the default is kept, so one pass reports every fault of a file.
class Fields {
 public:
  // Keeps references to the object and the error list, so both must outlive the reader; a
  // temporary passed as obj would be gone by the first read.
  Fields(const Json& obj, std::string ctx, Errors& errs)
      : obj_(obj), ctx_(std::move(ctx)), errs_(errs) {}

  const std::string& ctx() const { return ctx_; }
  Errors& errors() const { return errs_; }
  void fail(const std::string& what) const { errs_.add(ctx_ + ": " + what); }
  bool has(const char* key) const { return obj_.find(key) != nullptr; }
  // Dereferences the lookup without a test, so a key that is not there would be a null
  // dereference.
  const Json& at(const char* key) const { return *obj_.find(key); }  // only after has()

  // Unknown keys are usually typos that would otherwise be ignored without a word. Named in the
  // order of their keys, as the other lists of a file's faults.
  void allow(std::initializer_list<std::string_view> keys) const {
    std::vector<const std::string*> unknown;
    for (const auto& [key, value] : obj_.members()) {
      // "comment" is accepted in each object read through allow, so art files can carry notes
      // although JSON has no comment syntax.
      if (key != "comment" && std::find(keys.begin(), keys.end(), key) == keys.end())
        unknown.push_back(&key);
    }
    std::sort(unknown.begin(), unknown.end(),
              [](const std::string* a, const std::string* b) { return *a < *b; });
    for (const std::string* key : unknown) fail("unknown key " + inQuotes(*key));
  }

  int integer(const char* key, int def) const {
    if (!has(key)) return def;
    const Json& v = at(key);
    if (!v.isInt()) {
      fail(std::string(key) + " must be an integer");
      return def;
    }
    // The value is compared in 64 bits before it is narrowed. 3000000000 is a valid integer here
    // but above INT_MAX, so it is reported instead of wrapping to a negative number.
    const std::int64_t i = v.asInt();
    if (i > INT_MAX) {
      fail(std::string(key) + " is too large");
      return def;
    }
    if (i < INT_MIN) {
      fail(std::string(key) + " is out of range");
      return def;
    }
    return static_cast<int>(i);
  }

  double number(const char* key, double def) const {
    if (!has(key)) return def;
    const Json& v = at(key);
    if (!v.isNumber()) {
      fail(std::string(key) + " must be a number");
      return def;
    }
    return v.asDouble();
  }

  // A value of the wrong type is reported by number, which then returns def; as long as def itself
  // is above 0, the test below passes and the fault is listed once. A new caller must therefore
  // give a positive default.
  double positive(const char* key, double def) const {
    double v = number(key, def);
    if (v <= 0) {
      fail(std::string(key) + " must be greater than 0");
      return def;
    }
    return v;
  }

  double nonNegative(const char* key, double def) const {
    double v = number(key, def);
    if (v < 0) {
      fail(std::string(key) + " must not be negative");
      return def;
    }
    return v;
  }

  bool boolean(const char* key, bool def) const {
    if (!has(key)) return def;
    const Json& v = at(key);
    if (!v.isBool()) {
      fail(std::string(key) + " must be true or false");
      return def;
    }
    return v.asBool();
  }

  std::string string(const char* key, std::string def = {}) const {
    if (!has(key)) return def;
    const Json& v = at(key);
    if (!v.isString()) {
      fail(std::string(key) + " must be a string");
      return def;
    }
    return v.asString();
  }

  // Returns an empty string for a missing key, a wrong type and an empty value alike, each with a
  // fault already added. Callers can test for empty and leave quietly without reporting again.
  std::string required(const char* key) const {
    if (!has(key)) {
      fail(std::string("missing ") + key);
      return {};
    }
    std::string s = string(key);
    // The type is tested again because string() also returns an empty string for a non-string,
    // which it has reported itself.
    if (has(key) && at(key).isString() && s.empty()) fail(std::string(key) + " is empty");
    return s;
  }

  // "#rrggbb" or "#rrggbbaa".
  std::optional<Color> color(const char* key) const {
    if (!has(key)) return std::nullopt;
    std::string s = string(key);
    // string() has reported the wrong type; going on would add a second fault about the format.
    if (!at(key).isString()) return std::nullopt;
    auto hex = [](char c) -> int {
      if (c >= '0' && c <= '9') return c - '0';
      if (c >= 'a' && c <= 'f') return c - 'a' + 10;
      if (c >= 'A' && c <= 'F') return c - 'A' + 10;
      return -1;
    };
    // The length is checked before any digit is read, so value takes at most eight hex digits and
    // fits its 32 bits.
    bool ok = (s.size() == 7 || s.size() == 9) && s[0] == '#';
    std::uint32_t value = 0;
    for (std::size_t i = 1; ok && i < s.size(); ++i) {
      int d = hex(s[i]);
      if (d < 0) ok = false;
      value = value * 16 + static_cast<std::uint32_t>(d < 0 ? 0 : d);
    }
    if (!ok) {
      fail(std::string(key) + " " + inQuotes(s) + " is not #rrggbb or #rrggbbaa");
      return std::nullopt;
    }
    // Six digits are the colour alone and fully opaque. With eight, the last two are alpha:
    // "#ff800080" gives the colour 0xff8000 and alpha 128/255, about 0.5.
    if (s.size() == 7) return Color{value, 1.0};
    return Color{value >> 8, static_cast<double>(value & 0xFF) / 255.0};
  }

  // from/to inside 1..frames; omitted they cover the whole timeline.
  void range(int frames, int& from, int& to) const {
    // Both ends are inclusive. A value out of range is reported but still stored, so callers may
    // go on with a bad span; the recorded fault stops the load in the end.
    from = integer("from", 1);
    to = integer("to", frames);
    bool ok = true;
    if (from < 1 || from > frames) {
      fail("from " + std::to_string(from) + " outside 1.." + std::to_string(frames));
      ok = false;
    }
    if (to < 1 || to > frames) {
      fail("to " + std::to_string(to) + " outside 1.." + std::to_string(frames));
      ok = false;
    }
    // The order is checked only when both ends are inside the timeline, so one bad end doesn't
    // cause two messages.
    if (ok && from > to) fail("from " + std::to_string(from) + " > to " + std::to_string(to));
  }

 private:
  const Json& obj_;
  std::string ctx_;
  Errors& errs_;
};

// Names end up in paths: "a1:StartGameMc/#3:m1", "symbol:Box".
std::string nameFault(std::string_view name) {
  if (name.empty()) return "is empty";
  if (name.find('/') != std::string_view::npos) return "contains '/'";
  if (name.find(':') != std::string_view::npos) return "contains ':'";
  if (name.front() == '#') return "starts with '#'";
  return {};
}

// ---- symbols and sounds --------------------------------------------------------------------

// A file named by the art stays inside the art folder.
bool escapesFolder(const std::string& file) {
  std::filesystem::path p(file);
  bool escapes = p.is_absolute();
  // Whole path components are compared, so a file called "a..b.png" passes, while "img/../x.png"
  // is refused even though it would end up inside the folder.
  for (const auto& part : p) escapes = escapes || part == "..";
  return escapes;
}

// The limit for cols and for rows separately. The largest mask has 4096 x 4096 = 16777216 cells,
// so the product still fits an int.
constexpr int kMaxMaskCells = 4096;
constexpr std::size_t kMaxStops = 16;

// A fill given as {"linear": [x0, y0, x1, y1] | "radial": [x0, y0, r0, x1, y1, r1], "stops"}.
void readGradient(const Fields& shape, Shape& s) {
  // Called when fill is an object. On a fault that ends the reading early, s keeps neither fill
  // nor gradient, and readShape doesn't report missing paint on top, since it looks at whether the
  // key was given.
  Fields f(shape.at("fill"), shape.ctx() + ": fill", shape.errors());
  f.allow({"linear", "radial", "stops"});
  Gradient g;
  // Equal means both or neither were given, and either way the kind of gradient can't be told.
  if (f.has("linear") == f.has("radial")) {
    f.fail("needs exactly one of linear [x0, y0, x1, y1] or radial [x0, y0, r0, x1, y1, r1]");
    return;
  }
  g.radial = f.has("radial");
  const Json& at = f.at(g.radial ? "radial" : "linear");
  const std::size_t want = g.radial ? 6 : 4;
  std::vector<double> v;
  // Collecting stops at the first entry that is not a number, so v ends up shorter than want, and
  // the size test below catches wrong types as well as wrong counts.
  for (std::size_t i = 0; at.isArray() && i < at.size() && at[i].isNumber(); ++i)
    v.push_back(at[i].asDouble());
  if (!at.isArray() || at.size() != want || v.size() != want) {
    f.fail(std::string(g.radial ? "radial" : "linear") + " must be " + std::to_string(want) +
           " numbers");
    return;
  }
  if (g.radial) {
    g.x0 = v[0], g.y0 = v[1], g.r0 = v[2], g.x1 = v[3], g.y1 = v[4], g.r1 = v[5];
    if (g.r0 < 0 || g.r1 < 0 || g.r1 <= g.r0) f.fail("radial radii must be 0 <= r0 < r1");
  } else {
    g.x0 = v[0], g.y0 = v[1], g.x1 = v[2], g.y1 = v[3];
    if (g.x0 == g.x1 && g.y0 == g.y1) f.fail("linear runs from a point to the same point");
  }
  const Json* stops = f.has("stops") ? &f.at("stops") : nullptr;
  bool ok =
      stops != nullptr && stops->isArray() && stops->size() >= 2 && stops->size() <= kMaxStops;
  for (std::size_t i = 0; ok && i < stops->size(); ++i) {
    const Json& st = (*stops)[i];
    ok = st.isArray() && st.size() == 2 && st[0].isNumber() && st[1].isString();
    if (!ok) break;
    // The stop's colour is wrapped in a small object so that Fields::color can parse and report it
    // like any other. The object needs a name of its own because the reader keeps a reference to
    // it.
    const Json holder = Json::object({{"color", st[1]}});
    Fields one(holder, f.ctx() + ": stops[" + std::to_string(i) + "]", f.errors());
    GradientStop stop{st[0].asDouble(), {}};
    const auto c = one.color("color");
    // color has already reported the fault; a return here avoids the general message about stops
    // as well.
    if (!c) return;
    stop.color = *c;
    // Stops may share a position, which makes a hard edge, but may not go back: 0, 0.5, 0.5, 1 is
    // accepted and 0, 0.6, 0.4 is not.
    if (stop.at < 0 || stop.at > 1 || (!g.stops.empty() && stop.at < g.stops.back().at)) {
      f.fail("stops[" + std::to_string(i) + "] at " + shortNumber(stop.at) +
             ": stops go from 0 to 1 in order");
      return;
    }
    g.stops.push_back(stop);
  }
  if (!ok) {
    f.fail("stops must be 2.." + std::to_string(kMaxStops) + " pairs [at, \"#rrggbb[aa]\"]");
    return;
  }
  // The shape also gets a plain fill for code that looks at fill alone: the first stop's colour
  // with the highest alpha of all stops. A fade from alpha 0 to 0.5 thus has a fill of alpha 0.5
  // and does not pass for invisible.
  Color c = g.stops.front().color;
  for (const GradientStop& st : g.stops) c.alpha = std::max(c.alpha, st.color.alpha);
  s.fill = c;
  s.gradient = std::move(g);
}

// What any shape may carry for light: a soft shadow and a blend.
void readLight(const Fields& f, Shape& s) {
  if (f.has("shadow")) {
    const Json& j = f.at("shadow");
    if (!j.isObject()) {
      f.fail("shadow must be an object {\"color\", \"blur\", \"dx\", \"dy\"}");
    } else {
      Fields sf(j, f.ctx() + ": shadow", f.errors());
      sf.allow({"color", "blur", "dx", "dy"});
      Shadow sh;
      // Without a readable colour the Shadow's own default stays. The shadow is stored either way,
      // as a fault already refuses the load.
      if (auto c = sf.color("color")) sh.color = *c;
      sh.blur = sf.nonNegative("blur", 0);
      sh.dx = sf.number("dx", 0);
      sh.dy = sf.number("dy", 0);
      constexpr double kMaxBlur = 200;
      if (sh.blur > kMaxBlur) sf.fail("blur " + shortNumber(sh.blur) + " above 200");
      s.shadow = sh;
    }
  }
  const std::string blend = f.string("blend", "normal");
  if (blend == "normal") {
    s.blend = Blend::Normal;
  } else if (blend == "multiply") {
    s.blend = Blend::Multiply;
  } else if (blend == "screen") {
    s.blend = Blend::Screen;
  } else if (blend == "add") {
    s.blend = Blend::Add;
  } else {
    f.fail("blend " + inQuotes(blend) + " is not normal, multiply, screen or add");
  }
}

// An image's fields: its file, the part of it drawn, where it takes taps and its alpha mask.
void readImage(const Fields& f, Shape& s) {
  // Here sx, sy, sw and sh are the rectangle cut from the picture; in a child or a key, sx and sy
  // are scales.
  s.src = f.required("src");
  if (!s.src.empty() && escapesFolder(s.src))
    f.fail("src " + inQuotes(s.src) + " must stay inside the art folder");
  // The rectangle is all or nothing: with only some of its four fields, the rest would be filled
  // by defaults and cut out an unexpected part.
  const bool any = f.has("sx") || f.has("sy") || f.has("sw") || f.has("sh");
  if (any && !(f.has("sx") && f.has("sy") && f.has("sw") && f.has("sh"))) {
    f.fail("a source rectangle needs all of sx, sy, sw, sh");
  } else if (any) {
    s.srcRect = true;
    s.srcX = f.nonNegative("sx", 0);
    s.srcY = f.nonNegative("sy", 0);
    s.srcW = f.positive("sw", 1);
    s.srcH = f.positive("sh", 1);
  }
  const std::string hit = f.string("hit", "box");
  if (hit == "box") {
    s.hit = ImageHit::Box;
  } else if (hit == "alpha") {
    s.hit = ImageHit::Alpha;
  } else if (hit == "none") {
    s.hit = ImageHit::None;
  } else {
    f.fail("hit " + inQuotes(hit) + " is not box, alpha or none");
  }
  // The mask and hit "alpha" need each other. A mask without that mode is reported just below,
  // since it would have no effect on taps.
  if (s.hit == ImageHit::Alpha && !f.has("alpha")) f.fail("hit \"alpha\" needs an alpha mask");
  if (!f.has("alpha")) return;
  if (s.hit != ImageHit::Alpha) f.fail("an alpha mask is given but hit is not \"alpha\"");
  const Json& a = f.at("alpha");
  if (!a.isObject()) {
    f.fail("alpha must be an object {\"cols\", \"rows\", \"runs\"}");
    return;
  }
  Fields af(a, f.ctx() + ": alpha", f.errors());
  af.allow({"cols", "rows", "runs"});
  const int cols = af.integer("cols", 0), rows = af.integer("rows", 0);
  if (cols < 1 || cols > kMaxMaskCells || rows < 1 || rows > kMaxMaskCells) {
    af.fail("cols and rows must be in 1.." + std::to_string(kMaxMaskCells));
    return;
  }
  const Json* runs = af.has("runs") ? &af.at("runs") : nullptr;
  std::uint64_t sum = 0;
  bool ok = runs != nullptr && runs->isArray();
  // The file gives run lengths and the mask stores running totals. For a mask of 4 x 2 cells, runs
  // 3, 2, 3 become ends 3, 5, 8: cells 3 and 4 are opaque, the rest transparent.
  for (std::size_t i = 0; ok && i < runs->size(); ++i) {
    const Json& r = (*runs)[i];
    ok = r.isInt() && r.asInt() >= 0 && r.asInt() <= INT_MAX;
    if (!ok) break;
    sum += static_cast<std::uint64_t>(r.asInt());
    // Stopping at the first total beyond the cell count keeps the sum from overflowing and lets
    // each stored end fit in 32 bits. The mismatch is reported after the loop, with the sum
    // reached so far.
    if (sum > static_cast<std::uint64_t>(cols) * static_cast<std::uint64_t>(rows)) break;
    s.mask.ends.push_back(static_cast<std::uint32_t>(sum));
  }
  if (!ok) {
    // The runs must cover the mask exactly, so a last transparent run has to be written out too;
    // an empty array fails as covering 0 cells.
    af.fail("runs must be an array of cell counts (whole numbers, 0 or more)");
  } else if (sum != static_cast<std::uint64_t>(cols) * static_cast<std::uint64_t>(rows)) {
    af.fail("runs cover " + std::to_string(sum) + " cells, the mask has " +
            std::to_string(cols * rows) + " (" + std::to_string(cols) + " x " +
            std::to_string(rows) + ")");
  }
  s.mask.cols = cols;
  s.mask.rows = rows;
}

// Fields left out mean the identity transform: no offset, scale 1, no rotation. This goes for each
// key on its own, so a key without x is at x = 0 and does not take over the x of the key before
// it.
Transform readTransform(const Fields& f) {
  Transform t;
  t.x = f.number("x", 0);
  t.y = f.number("y", 0);
  t.scaleX = f.number("sx", 1);
  t.scaleY = f.number("sy", 1);
  t.rotation = f.number("rot", 0);
  return t;
}

// Reads one child entry, which places a symbol on the parent's timeline for the frames from..to.
// Whether that symbol exists can't be told here, as it may be defined in a later file; WholeCheck
// looks at that.
void readChild(const Json& j, const std::string& ctx, int frames, Symbol& sym, Errors& errs) {
  if (!j.isObject()) {
    errs.add(ctx + ": must be an object");
    return;
  }
  ChildSpan span;
  {
    // The name is read ahead so that the faults below can name the child. This reader also reports
    // a name of the wrong type, under the context without a name.
    Fields pre(j, ctx, errs);
    span.name = pre.string("name");
  }
  Fields f(j, ctx + (span.name.empty() ? "" : " " + inQuotes(span.name)), errs);
  f.allow({"name", "symbol", "from", "to", "keys", "x", "y", "sx", "sy", "rot", "visible"});
  if (!f.has("name")) {
    f.fail("missing name");
  } else if (std::string bad = nameFault(span.name); j.find("name")->isString() && !bad.empty()) {
    f.fail("name " + inQuotes(span.name) + " " + bad);
  }
  span.symbol = f.required("symbol");
  f.range(frames, span.from, span.to);
  span.visible = f.boolean("visible", true);

  // Position fields directly on the child are short for a single key at the start of its span, so
  // they can't stand beside a list of keys.
  bool shorthand = f.has("x") || f.has("y") || f.has("sx") || f.has("sy") || f.has("rot");
  if (f.has("keys")) {
    if (shorthand) f.fail("has both keys and x/y/sx/sy/rot");
    const Json& keys = f.at("keys");
    if (!keys.isArray() || keys.empty()) {
      f.fail("keys must be a non-empty array");
    } else {
      for (std::size_t i = 0; i < keys.size(); ++i) {
        std::string kctx = f.ctx() + ": keys[" + std::to_string(i) + "]";
        if (!keys[i].isObject()) {
          errs.add(kctx + ": must be an object");
          continue;
        }
        Fields kf(keys[i], kctx, errs);
        kf.allow({"frame", "x", "y", "sx", "sy", "rot"});
        Key key;
        if (!kf.has("frame")) kf.fail("missing frame");
        key.frame = kf.integer("frame", span.from);
        if (key.frame < span.from || key.frame > span.to) {
          kf.fail("frame " + std::to_string(key.frame) + " outside span " +
                  std::to_string(span.from) + ".." + std::to_string(span.to));
        }
        key.t = readTransform(kf);
        span.keys.push_back(key);
      }
      // Keys may be written in any order and are sorted by frame here. Equal frames become
      // neighbours, so the loop below finds them by comparing each key with the one before it.
      std::stable_sort(span.keys.begin(), span.keys.end(),
                       [](const Key& a, const Key& b) { return a.frame < b.frame; });
      for (std::size_t i = 1; i < span.keys.size(); ++i) {
        if (span.keys[i].frame == span.keys[i - 1].frame) {
          f.fail("two keys on frame " + std::to_string(span.keys[i].frame));
        }
      }
    }
  }
  // This gives a child without a key list its single key, and makes sure each child that is stored
  // has at least one.
  if (span.keys.empty()) span.keys.push_back(Key{span.from, readTransform(f)});

  // One name may have several spans as long as they share no frame. 1..5 and 6..10 pass; 1..5 and
  // 5..10 overlap on frame 5. Each entry is compared with those already stored, so a pair is
  // reported once.
  for (const ChildSpan& other : sym.children) {
    if (other.name == span.name && !span.name.empty() && other.from <= span.to &&
        span.from <= other.to) {
      f.fail("span " + std::to_string(span.from) + ".." + std::to_string(span.to) +
             " overlaps span " + std::to_string(other.from) + ".." + std::to_string(other.to) +
             " of the same name");
    }
  }
  sym.children.push_back(std::move(span));
}

// A shape's outline: its box (and corner radius), or its points.
void readOutline(const Fields& f, const std::string& type, bool box, std::size_t minPoints,
                 Shape& s) {
  // For box shapes minPoints is not used, and for point shapes the box fields stay at their
  // defaults. The caller's allow list has to match the choice, because this function reads fields
  // without checking that the type may have them.
  if (box) {
    s.x = f.number("x", 0);
    s.y = f.number("y", 0);
    s.w = f.nonNegative("w", 0);
    s.h = f.nonNegative("h", 0);
    s.radius = f.nonNegative("r", 0);
  } else {
    const Json* pts = f.has("points") ? &f.at("points") : nullptr;
    bool ok = pts != nullptr && pts->isArray();
    for (std::size_t i = 0; ok && i < pts->size(); ++i) {
      const Json& p = (*pts)[i];
      if (!p.isArray() || p.size() != 2 || !p[0].isNumber() || !p[1].isNumber()) {
        ok = false;
        break;
      }
      s.points.push_back(Point{p[0].asDouble(), p[1].asDouble()});
    }
    // The number of points is judged only when they are all well formed; otherwise the list was
    // cut short at the bad entry and its count would mislead.
    if (!ok) {
      f.fail("points must be an array of [x, y] pairs");
    } else if (s.points.size() < minPoints) {
      f.fail(type + " needs at least " + std::to_string(minPoints) + " points, has " +
             std::to_string(s.points.size()));
    }
  }
}

// A symbol's mask: an outline without paint.
void readMask(const Fields& sym, Symbol& out) {
  const Json& j = sym.at("mask");
  if (!j.isObject()) {
    sym.fail("mask must be an object (a rect, roundrect, ellipse or polygon)");
    return;
  }
  // Takes the symbol's reader and not the mask's JSON, so the mask's faults are listed under the
  // symbol's context. On an unknown type or a value that is no object, out.mask is left unset.
  Fields f(j, sym.ctx() + ": mask", sym.errors());
  Shape m;
  const std::string type = f.required("type");
  if (type == "rect" || type == "roundrect" || type == "ellipse") {
    m.kind = type == "rect"        ? ShapeKind::Rect
             : type == "roundrect" ? ShapeKind::RoundRect
                                   : ShapeKind::Ellipse;
    if (type == "roundrect")
      f.allow({"type", "x", "y", "w", "h", "r"});
    else
      f.allow({"type", "x", "y", "w", "h"});
    readOutline(f, type, true, 0, m);
  } else if (type == "polygon") {
    m.kind = ShapeKind::Polygon;
    f.allow({"type", "points"});
    readOutline(f, type, false, 3, m);
  } else {
    // An empty type was already reported by required.
    if (!type.empty())
      f.fail("mask type " + inQuotes(type) + " is not rect, roundrect, ellipse or polygon");
    return;
  }
  m.fill = Color{0, 1};  // a filled outline, for what asks what it covers
  out.mask = std::move(m);
}

// The type decides three things together: the kind, the list of allowed keys and how readOutline
// reads the geometry. A new type must set all three, or its fields are reported as unknown or its
// outline is read the wrong way.
void readShape(const Json& j, const std::string& ctx, int frames, Symbol& sym, Errors& errs) {
  if (!j.isObject()) {
    errs.add(ctx + ": must be an object");
    return;
  }
  Fields f(j, ctx, errs);
  Shape s;
  std::string type = f.required("type");
  // Without a type there is no list of allowed keys to check against, and required has reported
  // the fault.
  if (type.empty()) return;
  bool box = true;
  std::size_t minPoints = 0;
  if (type == "rect") {
    s.kind = ShapeKind::Rect;
    f.allow(
        {"type", "from", "to", "x", "y", "w", "h", "fill", "stroke", "width", "shadow", "blend"});
  } else if (type == "roundrect") {
    s.kind = ShapeKind::RoundRect;
    f.allow({"type", "from", "to", "x", "y", "w", "h", "r", "fill", "stroke", "width", "shadow",
             "blend"});
  } else if (type == "ellipse") {
    s.kind = ShapeKind::Ellipse;
    f.allow(
        {"type", "from", "to", "x", "y", "w", "h", "fill", "stroke", "width", "shadow", "blend"});
  } else if (type == "line") {
    s.kind = ShapeKind::Line;
    box = false;
    minPoints = 2;
    f.allow({"type", "from", "to", "points", "stroke", "width", "shadow", "blend"});
  } else if (type == "polygon") {
    s.kind = ShapeKind::Polygon;
    box = false;
    minPoints = 3;
    f.allow({"type", "from", "to", "points", "fill", "stroke", "width", "shadow", "blend"});
  } else if (type == "image") {
    s.kind = ShapeKind::Image;
    f.allow(
        {"type", "from", "to", "x", "y", "w", "h", "src", "sx", "sy", "sw", "sh", "hit", "alpha"});
  } else {
    f.fail("unknown shape type " + inQuotes(type) +
           " (rect, roundrect, ellipse, line, polygon, image)");
    return;
  }
  f.range(frames, s.from, s.to);
  readOutline(f, type, box, minPoints, s);
  readLight(f, s);
  // Images leave here because they take their look from a file; the paint check below would refuse
  // them for having neither fill nor stroke.
  if (s.kind == ShapeKind::Image) {
    readImage(f, s);
    sym.shapes.push_back(std::move(s));
    return;
  }
  // An object is a gradient and anything else is read as a colour string.
  if (f.has("fill") && f.at("fill").isObject())
    readGradient(f, s);
  else
    s.fill = f.color("fill");
  s.stroke = f.color("stroke");
  s.strokeWidth = f.nonNegative("width", 1);
  // A shape without paint draws nothing and catches no taps; say so instead of shipping it.
  if (!f.has("fill") && !f.has("stroke")) {
    f.fail(s.kind == ShapeKind::Line ? "line without stroke" : "neither fill nor stroke");
  }
  sym.shapes.push_back(std::move(s));
}

void readText(const Json& j, const std::string& ctx, int frames, Symbol& sym, Errors& errs) {
  if (!j.isObject()) {
    errs.add(ctx + ": must be an object");
    return;
  }
  Fields f(j, ctx, errs);
  f.allow({"text", "x", "y", "w", "h", "size", "color", "align", "bold", "from", "to"});
  TextField t;
  f.range(frames, t.from, t.to);
  t.text = f.string("text");
  t.x = f.number("x", 0);
  t.y = f.number("y", 0);
  t.w = f.nonNegative("w", 0);
  t.h = f.nonNegative("h", 0);
  // The defaults for size and colour come from TextField itself; this file holds no second copy of
  // them to keep in step.
  t.size = f.positive("size", t.size);
  if (auto c = f.color("color")) t.color = *c;
  std::string align = f.string("align", "left");
  if (align == "left") {
    t.align = TextAlign::Left;
  } else if (align == "center") {
    t.align = TextAlign::Center;
  } else if (align == "right") {
    t.align = TextAlign::Right;
  } else {
    f.fail("align " + inQuotes(align) + " is not left, center or right");
  }
  t.bold = f.boolean("bold", false);
  sym.texts.push_back(std::move(t));
}

// Runs one of the entry readers over an optional list. The index goes into the context, as in
// "shapes[2]", and a bad entry doesn't stop the ones after it. The readers must share one
// signature, since they are passed in as plain functions.
template <class ReadItem>
void readList(const Fields& f, const char* key, int frames, Symbol& sym, Errors& errs,
              ReadItem read) {
  if (!f.has(key)) return;
  const Json& list = f.at(key);
  if (!list.isArray()) {
    f.fail(std::string(key) + " must be an array");
    return;
  }
  for (std::size_t i = 0; i < list.size(); ++i) {
    read(list[i], f.ctx() + ": " + key + "[" + std::to_string(i) + "]", frames, sym, errs);
  }
}

// Returns a symbol even when it is faulty, with its name set, so that merging can still find a
// clash of names and references to it are not reported as unknown too.
Symbol readSymbol(const std::string& name, const Json& j, const std::string& file, Errors& errs) {
  Symbol sym;
  sym.name = name;
  std::string ctx = file + ": symbol " + inQuotes(name);
  if (std::string bad = nameFault(name); !bad.empty()) errs.add(ctx + ": name " + bad);
  if (!j.isObject()) {
    errs.add(ctx + ": must be an object");
    return sym;
  }
  Fields f(j, ctx, errs);
  f.allow({"frames", "autoplay", "labels", "children", "shapes", "texts", "mask"});
  if (f.has("mask")) readMask(f, sym);
  // The frame count has to be read before the labels and the lists, because their frames are
  // checked against it.
  sym.frames = f.integer("frames", 1);
  if (sym.frames < 1 || sym.frames > kMaxFrames) {
    f.fail("frames " + std::to_string(sym.frames) + " outside 1.." + std::to_string(kMaxFrames));
    sym.frames = kMaxFrames;  // keeps range faults below from piling up on this one
  }
  sym.autoplay = f.boolean("autoplay", true);

  if (f.has("labels")) {
    const Json& labels = f.at("labels");
    if (!labels.isObject()) {
      f.fail("labels must be an object of name: frame");
    } else {
      // Going by name makes the outcome fixed: when two labels share a frame, the first in name
      // order keeps it and the other is reported.
      for (const Json::Member* m : byKey(labels)) {
        const std::string& label = m->first;
        if (std::string bad = nameFault(label); !bad.empty()) {
          f.fail("label " + inQuotes(label) + " " + bad);
        }
        if (!m->second.isInt()) {
          f.fail("label " + inQuotes(label) + " must be a frame number");
          continue;
        }
        const std::int64_t frame = m->second.asInt();
        // Compared in 64 bits, so a huge number can't wrap into the valid range when it is cast
        // below.
        if (frame < 1 || frame > sym.frames) {
          f.fail("label " + inQuotes(label) + " on frame " + std::to_string(frame) +
                 " outside 1.." + std::to_string(sym.frames));
          continue;
        }
        // One label a frame at most, so labelAt has a single answer and the sort below has no
        // ties.
        if (const std::string* other = sym.labelAt(static_cast<int>(frame))) {
          f.fail("labels " + inQuotes(*other) + " and " + inQuotes(label) + " both on frame " +
                 std::to_string(frame));
          continue;
        }
        sym.labels.push_back(Label{label, static_cast<int>(frame)});
      }
      std::sort(sym.labels.begin(), sym.labels.end(),
                [](const Label& a, const Label& b) { return a.frame < b.frame; });
    }
  }
  readList(f, "shapes", sym.frames, sym, errs, readShape);
  readList(f, "texts", sym.frames, sym, errs, readText);
  readList(f, "children", sym.frames, sym, errs, readChild);
  return sym;
}

// A sound can have a file, synthetic tones or both. Whether the file exists is not asked here,
// since this reader sees only the text; loadLibrary and missingSoundFiles look on disk.
SoundAsset readSound(const std::string& name, const Json& j, const std::string& file,
                     Errors& errs) {
  SoundAsset s;
  s.name = name;
  std::string ctx = file + ": sound " + inQuotes(name);
  if (!j.isObject()) {
    errs.add(ctx + ": must be an object");
    return s;
  }
  Fields f(j, ctx, errs);
  f.allow({"file", "tones", "note", "loop"});
  if (!f.has("file") && !f.has("tones")) {
    f.fail("needs a file, tones, or both (the tones stand in when the file cannot be had)");
    return s;
  }
  if (f.has("file")) {
    s.file = f.required("file");
    if (escapesFolder(s.file))
      f.fail("file " + inQuotes(s.file) + " must stay inside the art folder");
  }
  if (f.has("loop")) {
    // A music file's loop: the two points in seconds that play again and again, a period apart.
    const Json& loop = f.at("loop");
    // [0, 12.5] is accepted and [4, 4] is not, as the loop needs a length. The tests run from left
    // to right, so the size is known before the entries are touched. A refused loop leaves the
    // sound's defaults.
    const bool ok = !s.file.empty() && loop.isArray() && loop.size() == 2 && loop[0].isNumber() &&
                    loop[1].isNumber() && loop[0].asDouble() >= 0 &&
                    loop[1].asDouble() > loop[0].asDouble();
    if (ok) {
      s.loopStart = loop[0].asDouble();
      s.loopEnd = loop[1].asDouble();
    } else {
      f.fail("loop must be [start, end] in seconds, 0 <= start < end, on a sound with a file");
    }
  }
  if (!f.has("tones")) return s;
  const Json& tones = f.at("tones");
  bool ok = tones.isArray() && !tones.empty();
  // Stops at the first frequency that isn't a number above 0; those before it stay in toneHz, but
  // the fault refuses the load.
  for (std::size_t i = 0; ok && i < tones.size(); ++i) {
    ok = tones[i].isNumber() && tones[i].asDouble() > 0;
    if (ok) s.toneHz.push_back(tones[i].asDouble());
  }
  if (!ok) f.fail("tones must be a non-empty array of frequencies above 0");
  s.noteSeconds = f.positive("note", s.noteSeconds);
  return s;
}

// ---- files and merging ---------------------------------------------------------------------

// What one file contributes; library-wide settings remember which file set them.
struct Fragment {
  std::string file;
  std::optional<std::string> root;
  std::optional<std::pair<double, double>> stage;
  std::optional<int> fps;
  std::vector<Symbol> symbols;
  std::vector<SoundAsset> sounds;
};

// Reads one whole file and records what it finds without comparing it with other files. If the
// text can't be parsed or isn't an object, the fragment comes back holding only its file name,
// with the fault in errs.
Fragment readFragment(std::string_view text, const std::string& file, Errors& errs) {
  Fragment frag;
  frag.file = file;
  std::optional<Json> doc = readDocument(text, file, errs);
  if (!doc) return frag;
  if (!doc->isObject()) {
    errs.add(file + ": the top level must be an object");
    return frag;
  }
  Fields f(*doc, file, errs);
  f.allow({"root", "stage", "fps", "symbols", "sounds"});
  // A root that is empty or not a string is stored as an empty string after its fault is added,
  // which assemble recognises and doesn't report again.
  if (f.has("root")) frag.root = f.required("root");
  if (f.has("fps")) {
    int fps = f.integer("fps", 24);
    if (fps < 1 || fps > 240) f.fail("fps " + std::to_string(fps) + " outside 1..240");
    frag.fps = fps;
  }
  if (f.has("stage")) {
    const Json& stage = f.at("stage");
    if (!stage.isObject()) {
      f.fail("stage must be an object {\"width\": W, \"height\": H}");
    } else {
      Fields sf(stage, file + ": stage", errs);
      sf.allow({"width", "height"});
      frag.stage = std::make_pair(sf.positive("width", 800), sf.positive("height", 480));
    }
  }
  if (f.has("symbols")) {
    const Json& symbols = f.at("symbols");
    if (!symbols.isObject()) {
      f.fail("symbols must be an object of name: symbol");
    } else {
      for (const Json::Member* m : byKey(symbols))
        frag.symbols.push_back(readSymbol(m->first, m->second, file, errs));
    }
  }
  if (f.has("sounds")) {
    const Json& sounds = f.at("sounds");
    if (!sounds.isObject()) {
      f.fail("sounds must be an object of name: sound");
    } else {
      for (const Json::Member* m : byKey(sounds))
        frag.sounds.push_back(readSound(m->first, m->second, file, errs));
    }
  }
  return frag;
}

// A setting together with the file that set it first, so that a conflict can name both sides.
template <class T>
struct SetBy {
  std::optional<T> value;
  std::string file;
};

// Several files may give the same setting if they agree. The first value stays, and each later one
// is compared with it: 24, 24, 30 gives one fault, naming the first and the third file.
template <class T, class Show>
void mergeSetting(SetBy<T>& into, const std::optional<T>& v, const std::string& file,
                  const char* what, Show show, Errors& errs) {
  if (!v) return;
  if (!into.value) {
    into.value = v;
    into.file = file;
  } else if (*into.value != *v) {
    errs.add(std::string(what) + " set to " + show(*into.value) + " in " + into.file + " and to " +
             show(*v) + " in " + file);
  }
}

// Which file a symbol came from, for the errors; where, when no file is known.
struct Origins {
  // A reference, so the map must outlive this object.
  const std::map<std::string, std::string>& files;
  std::string where;
  std::string of(const std::string& name) const {
    const auto it = files.find(name);
    return it == files.end() ? where : it->second;
  }
};

// What only the whole library can show: every child's symbol exists (unless the library is a
// first part, which may leave child symbols to the part that completes it), and no symbol holds
// itself. In steps of a bounded number of child entries, so that a page can draw between two;
// the errors are the same, in the same order, however it is stepped.
class WholeCheck {
 public:
  WholeCheck(const Library& lib, bool partial)
      : lib_(lib),
        known_(partial ? lib.symbols.end() : lib.symbols.begin()),
        root_(lib.symbols.begin()) {}

  // False once the whole library is checked.
  bool step(const Origins& origin, std::size_t budget, Errors& errs) {
    // Works in two phases: known_ goes through all symbols first, then root_ starts a depth-first
    // walk from each symbol not yet visited. All progress is in the members, so a call takes up
    // where the last one stopped. The library must not change in between.
    while (budget > 0) {
      if (known_ != lib_.symbols.end()) {
        checkKnown(origin, errs);
      } else if (!open_.empty()) {
        walk(origin, errs);
      } else if (root_ != lib_.symbols.end()) {
        const Symbol& sym = (root_++)->second;
        // Moving on to the next starting symbol costs no budget; the walk it may open pays for its
        // own steps.
        if (state_[&sym] == 0) enter(sym);
        continue;
      } else {
        return false;
      }
      --budget;
    }
    // The budget may run out just as the work does, so what is left is looked at again here rather
    // than assumed.
    return known_ != lib_.symbols.end() || !open_.empty() || root_ != lib_.symbols.end();
  }

 private:
  using Symbols = std::map<std::string, Symbol, std::less<>>;
  // A symbol on the current path: the index of its next child entry, and the child symbols already
  // followed from it.
  struct Open {
    const Symbol* sym;
    std::size_t next = 0;
    std::vector<const Symbol*> seen;
  };

  // One child entry of the symbol known_ is at.
  void checkKnown(const Origins& origin, Errors& errs) {
    const auto& [name, sym] = *known_;
    if (knownChild_ < sym.children.size()) {
      const ChildSpan& c = sym.children[knownChild_];
      // An empty symbol name was reported when the child was read.
      if (!c.symbol.empty() && lib_.find(c.symbol) == nullptr) {
        errs.add(origin.of(name) + ": symbol " + inQuotes(name) + ": children[" +
                 std::to_string(knownChild_) + "] " + inQuotes(c.name) + ": unknown symbol " +
                 inQuotes(c.symbol));
      }
      ++knownChild_;
      return;
    }
    // Reached one call after the last child, so a symbol with three children takes four units of
    // budget, and one without children takes one.
    ++known_;
    knownChild_ = 0;
  }

  // Depth first; a symbol met again while still open is inside itself. Keyed by the symbols'
  // addresses: name keys made it slow. One child entry of the innermost open symbol a call.
  void walk(const Origins& origin, Errors& errs) {
    // open_ is an explicit stack in place of recursion, which lets the walk pause between calls
    // and keeps deep nesting off the call stack. The enter call below may move its storage, so top
    // must not be used after that.
    Open& top = open_.back();
    if (top.next == top.sym->children.size()) {
      state_[top.sym] = 2;
      open_.pop_back();
      return;
    }
    const ChildSpan& c = top.sym->children[top.next++];
    const Symbol* child = lib_.find(c.symbol);
    if (child == nullptr) return;  // reported as an unknown symbol
    // A symbol placed many times in the same parent is followed once, so a cycle isn't reported
    // for each placement.
    if (std::find(top.seen.begin(), top.seen.end(), child) != top.seen.end()) return;
    top.seen.push_back(child);
    const int st = state_[child];
    // State 1 means the child is on the current path, so find_if does find it. If A holds B and B
    // holds A, the walk from A enters B and meets A again: the message reads "A -> B -> A". A
    // finished child (state 2) is not entered a second time, so each symbol is walked once.
    if (st == 1) {
      auto start =
          std::find_if(open_.begin(), open_.end(), [&](const Open& o) { return o.sym == child; });
      std::string chain;
      for (auto it = start; it != open_.end(); ++it) chain += it->sym->name + " -> ";
      chain += child->name;
      const std::string file = origin.of(child->name);
      errs.add((file.empty() ? std::string() : file + ": ") + "symbol " + inQuotes(child->name) +
               " contains itself: " + chain);
    } else if (st == 0) {
      enter(*child);
    }
  }

  void enter(const Symbol& sym) {
    state_[&sym] = 1;
    open_.push_back({&sym, 0, {}});
  }

  const Library& lib_;
  Symbols::const_iterator known_;
  std::size_t knownChild_ = 0;
  Symbols::const_iterator root_;
  std::unordered_map<const Symbol*, int> state_;  // 0 unseen, 1 open, 2 done
  std::vector<Open> open_;
};

void checkWhole(const Library& lib, const Origins& origin, bool partial, Errors& errs) {
  WholeCheck check(lib, partial);
  // With this budget a single call is expected to finish; the loop also covers the case where it
  // doesn't.
  while (check.step(origin, SIZE_MAX, errs)) {
  }
}

// Merges the fragments in the order given and makes the final decision. errs already holds the
// faults from reading, so they are reported together with those found here, and any one of them
// refuses the library. With partial set, child symbols may be unknown, but the root must still be
// set and exist.
Result<Library> assemble(std::vector<Fragment> frags, const std::string& where, Errors& errs,
                         bool partial = false) {
  Library lib;
  std::map<std::string, std::string> symbolFile, soundFile;
  SetBy<std::string> root;
  SetBy<std::pair<double, double>> stage;
  SetBy<int> fps;
  for (Fragment& frag : frags) {
    mergeSetting(
        root, frag.root, frag.file, "root", [](const std::string& s) { return inQuotes(s); }, errs);
    mergeSetting(
        stage, frag.stage, frag.file, "stage",
        [](const std::pair<double, double>& s) {
          return shortNumber(s.first) + " x " + shortNumber(s.second);
        },
        errs);
    mergeSetting(
        fps, frag.fps, frag.file, "fps", [](int v) { return std::to_string(v); }, errs);
    for (Symbol& s : frag.symbols) {
      auto [it, fresh] = symbolFile.emplace(s.name, frag.file);
      // The first definition is kept. The duplicate is dropped with a fault that names both files.
      if (!fresh) {
        errs.add("symbol " + inQuotes(s.name) + " defined in " + it->second + " and in " +
                 frag.file);
        continue;
      }
      // The key is copied out first, because moving s takes its name along.
      std::string name = s.name;
      lib.symbols.emplace(std::move(name), std::move(s));
    }
    for (SoundAsset& s : frag.sounds) {
      auto [it, fresh] = soundFile.emplace(s.name, frag.file);
      if (!fresh) {
        errs.add("sound " + inQuotes(s.name) + " defined in " + it->second + " and in " +
                 frag.file);
        continue;
      }
      std::string name = s.name;
      lib.sounds.emplace(std::move(name), std::move(s));
    }
  }
  // If no file gives a stage, the Library's own default size stays; the same goes for fps below.
  if (stage.value) {
    lib.width = stage.value->first;
    lib.height = stage.value->second;
  }
  if (fps.value) lib.fps = *fps.value;
  if (!root.value || root.value->empty()) {
    // A root that was given but is empty has already been reported by readFragment.
    if (!root.value) errs.add(where + ": no root symbol: set \"root\" in one file");
  } else {
    lib.root = *root.value;
    if (lib.find(lib.root) == nullptr) {
      errs.add(root.file + ": root symbol " + inQuotes(lib.root) + " does not exist");
    }
  }
  checkWhole(lib, Origins{symbolFile, {}}, partial, errs);
  if (!errs.empty()) return Result<Library>::fail(errs.text());
  return lib;
}

// Empty when read; else why not. Bounded: the whole file is held in memory.
std::string readFile(const std::filesystem::path& p, std::string& out) {
  // The file is closed on each way out, including the early return for size; unique_ptr doesn't
  // call fclose when the open failed.
  const std::unique_ptr<std::FILE, int (*)(std::FILE*)> in(std::fopen(p.c_str(), "rb"),
                                                           &std::fclose);
  if (!in) return "cannot read";
  out.clear();
  char buf[1 << 16];
  for (;;) {
    const std::size_t n = std::fread(buf, 1, sizeof buf, in.get());
    if (n == 0) break;
    // Checked before the append, so out doesn't grow beyond the limit, however long the file is.
    if (out.size() + n > kMaxFileBytes)
      return "larger than " + std::to_string(kMaxFileBytes >> 20) + " MB, not art";
    out.append(buf, n);
  }
  // fread returns 0 at the end of the file and on an error alike; ferror tells the two apart.
  return std::ferror(in.get()) ? "cannot read" : "";
}

}  // namespace

// For a library that is complete in one text. No disk is touched, so images and sound files it
// names are not looked for.
Result<Library> parseLibrary(std::string_view json, std::string_view fileName) {
  Errors errs;
  std::vector<Fragment> frags;
  frags.push_back(readFragment(json, std::string(fileName), errs));
  return assemble(std::move(frags), std::string(fileName), errs);
}

// The first part of a library that comes in several. It must set the root and define the root
// symbol itself; child symbols may still be missing until completeLibrary, or a full check, asks
// for them.
Result<Library> parseLibraryPart(std::string_view json, std::string_view fileName) {
  Errors errs;
  std::vector<Fragment> frags;
  frags.push_back(readFragment(json, std::string(fileName), errs));
  return assemble(std::move(frags), std::string(fileName), errs, true);
}

namespace {

// A further part into lib; symbolFile learns where each symbol came from, for the whole check.
std::optional<std::string> addPart(Library& lib, std::string_view text, std::string_view fileName,
                                   std::map<std::string, std::string>& symbolFile) {
  Errors errs;
  const std::string file(fileName);
  Fragment frag = readFragment(text, file, errs);
  // Further parts may repeat the root, fps and stage, but only with the values the library already
  // has.
  if (frag.root && *frag.root != lib.root)
    errs.add(file + ": root " + inQuotes(*frag.root) + " differs from " + inQuotes(lib.root));
  if (frag.fps && *frag.fps != lib.fps) errs.add(file + ": fps differs from the first part");
  if (frag.stage && (frag.stage->first != lib.width || frag.stage->second != lib.height))
    errs.add(file + ": stage differs from the first part");
  // Symbols already in the library are all marked "the first part", including those that an
  // earlier addLibraryPart brought in.
  for (const auto& [name, sym] : lib.symbols) symbolFile.emplace(name, "the first part");
  // New symbols and sounds are gathered apart from lib and moved over only when the part has no
  // fault, so a refused part leaves lib as it was.
  Library more;
  for (Symbol& sym : frag.symbols) {
    if (!symbolFile.emplace(sym.name, file).second) {
      errs.add("symbol " + inQuotes(sym.name) + " defined in the first part and in " + file);
      continue;
    }
    std::string name = sym.name;
    more.symbols.emplace(std::move(name), std::move(sym));
  }
  for (SoundAsset& snd : frag.sounds) {
    if (lib.sounds.count(snd.name)) {
      errs.add("sound " + inQuotes(snd.name) + " defined in the first part and in " + file);
      continue;
    }
    std::string name = snd.name;
    more.sounds.emplace(std::move(name), std::move(snd));
  }
  if (!errs.empty()) return errs.text();
  // Map nodes move whole: Clips already made keep their symbols where they are.
  lib.symbols.merge(more.symbols);
  lib.sounds.merge(more.sounds);
  return std::nullopt;
}

}  // namespace

std::optional<std::string> addLibraryPart(Library& lib, std::string_view json,
                                          std::string_view fileName) {
  // The map of origins is dropped after the call: references aren't checked here, because a later
  // part may still bring the missing symbols.
  std::map<std::string, std::string> symbolFile;
  return addPart(lib, json, fileName, symbolFile);
}

std::optional<std::string> completeLibrary(Library& lib, std::string_view json,
                                           std::string_view fileName) {
  std::map<std::string, std::string> symbolFile;
  // A fault in the part itself returns before lib is changed. The whole check runs after the
  // merge, so when that one fails, lib already holds the new part.
  if (auto err = addPart(lib, json, fileName, symbolFile)) return err;
  Errors errs;
  checkWhole(lib, Origins{symbolFile, {}}, false, errs);
  if (!errs.empty()) return errs.text();
  return std::nullopt;
}

// Members are built in the order they are declared, and none must come before origin, which keeps
// a reference to it. The map stays empty, so each fault is listed under the where text. The
// library is held by reference and must outlive the check.
struct LibraryCheck::State {
  State(const Library& lib, std::string_view where)
      : origin{none, std::string(where)}, check(lib, false) {}
  const std::map<std::string, std::string> none;
  Origins origin;
  WholeCheck check;
  Errors errs;
};

LibraryCheck::LibraryCheck(const Library& lib, std::string_view where)
    : state_(std::make_unique<State>(lib, where)) {}

// Defined here because State is a complete type only in this file, and unique_ptr needs that to
// delete it.
LibraryCheck::~LibraryCheck() = default;

bool LibraryCheck::step(std::size_t budget) {
  // A budget of 0 is raised to 1, so a caller that loops until this returns false gets to the end.
  return state_->check.step(state_->origin, std::max<std::size_t>(budget, 1), state_->errs);
}

// Gives the faults found so far; it is the verdict on the library only once step has returned
// false.
std::optional<std::string> LibraryCheck::result() const {
  if (!state_->errs.empty()) return state_->errs.text();
  return std::nullopt;
}

std::optional<std::string> checkLibrary(const Library& lib, std::string_view where) {
  LibraryCheck check(lib, where);
  while (check.step(SIZE_MAX)) {
  }
  return check.result();
}

// Lists every sound file that is not there, including those with tones to stand in, which
// loadLibrary lets pass. File names are taken relative to the folder, or to the folder of the file
// given.
std::vector<std::string> missingSoundFiles(const Library& lib, const std::string& pathOrDir) {
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::path base =
      fs::is_directory(pathOrDir, ec) ? fs::path(pathOrDir) : fs::path(pathOrDir).parent_path();
  std::vector<std::string> out;
  // The error_code form doesn't throw; a path that can't be examined counts as not found.
  for (const auto& [name, s] : lib.sounds)
    if (!s.file.empty() && !fs::is_regular_file(base / s.file, ec))
      out.push_back("sound " + inQuotes(name) + ": file " + inQuotes(s.file) + " not found in " +
                    (base.empty() ? std::string(".") : base.string()));
  return out;
}

// Loads a folder's *.json files, without its subfolders, or a single file. Faults in reading,
// missing files and clashes between files go into one list, so a single run shows them together.
Result<Library> loadLibrary(const std::string& pathOrDir) {
  namespace fs = std::filesystem;
  std::error_code ec;
  fs::path path(pathOrDir);
  std::vector<fs::path> files;
  fs::path base;
  if (fs::is_directory(path, ec)) {
    base = path;
    for (fs::directory_iterator it(path, ec), end; !ec && it != end; it.increment(ec)) {
      if (it->path().extension() == ".json" && it->is_regular_file(ec)) {
        files.push_back(it->path());
      }
    }
    // A failed step of the listing ends the loop with ec set. Going on would load part of the
    // folder and blame the art for what is missing.
    if (ec) return Result<Library>::fail(pathOrDir + ": cannot list folder: " + ec.message());
    // A folder is listed in no fixed order. Sorting by name makes the merge order, and with it the
    // text of the errors, the same on each run.
    std::sort(files.begin(), files.end(),
              [](const fs::path& a, const fs::path& b) { return a.filename() < b.filename(); });
    if (files.empty()) return Result<Library>::fail(pathOrDir + ": no *.json files in folder");
  } else if (fs::is_regular_file(path, ec)) {
    base = path.parent_path();
    files.push_back(path);
  } else {
    return Result<Library>::fail(pathOrDir + ": no such file or folder");
  }

  Errors errs;
  std::vector<Fragment> frags;
  for (const fs::path& file : files) {
    std::string text;
    if (std::string why = readFile(file, text); !why.empty()) {
      errs.add(file.string() + ": " + why);
      // The other files are still read, so their faults show up in the same run.
      continue;
    }
    frags.push_back(readFragment(text, file.string(), errs));
  }
  for (const Fragment& f : frags) {
    for (const SoundAsset& s : f.sounds) {
      // A file with tones beside it may be missing here (a copy of the JSON alone, a build that
      // leaves the recordings out): the tones stand in. The art check still asks for it.
      if (!s.file.empty() && s.toneHz.empty() && !fs::is_regular_file(base / s.file, ec)) {
        errs.add(f.file + ": sound " + inQuotes(s.name) + ": file " + inQuotes(s.file) +
                 " not found in " + (base.empty() ? std::string(".") : base.string()));
      }
    }
    for (const Symbol& sym : f.symbols) {
      for (std::size_t i = 0; i < sym.shapes.size(); ++i) {
        const Shape& sh = sym.shapes[i];
        // A path that leaves the folder was reported by readImage and is not looked up on disk. An
        // image has nothing to stand in for it, so a missing one refuses the library.
        if (sh.kind == ShapeKind::Image && !sh.src.empty() && !escapesFolder(sh.src) &&
            !fs::is_regular_file(base / sh.src, ec))
          errs.add(f.file + ": symbol " + inQuotes(sym.name) + ": shapes[" + std::to_string(i) +
                   "]: image " + inQuotes(sh.src) + " not found in " +
                   (base.empty() ? std::string(".") : base.string()));
      }
    }
  }
  return assemble(std::move(frags), pathOrDir, errs);
}

}  // namespace gv
