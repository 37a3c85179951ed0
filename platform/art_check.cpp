// The art check: walks each need's path through the library's symbols and reports what is
// missing. Loading and consistency of the library itself are the loader's (art.cpp).
#include "platform/art_check.hpp"

#include <algorithm>
#include <cmath>
#include <ostream>
#include <regex>
#include <set>

namespace gv {

// The batch is taken by value so its entries can be moved into needs_. A need that already names
// who asks keeps that name; the neededBy argument only fills blanks, and is copied because a view
// may not outlive the call.
void ArtNeeds::addAll(std::vector<ArtNeed> needs, std::string_view neededBy) {
  for (ArtNeed& n : needs) {
    if (n.neededBy.empty()) n.neededBy = std::string(neededBy);
    needs_.push_back(std::move(n));
  }
}

namespace {

std::string inQuotes(std::string_view s) {
  return "\"" + std::string(s) + "\"";
}

// One step of a path, not yet resolved: a label stays text here because its frame number depends
// on the symbol the walk has reached. "a5:m1" gives On::Label with label "a5", "#3:m1" gives
// On::Frame with frame 3, and plain "m1" leaves AnyFrame and frame 0.
struct Segment {
  enum class On { AnyFrame, Label, Frame };
  std::string text;  // as written, for the report
  On on = On::AnyFrame;
  std::string label;
  int frame = 0;
  std::string name;
};

// An empty segments list is valid and means the path ends on its starting symbol. prefix seeds the
// path shown in reports, so a walk begun at a symbol prints "symbol:Name/..." instead of looking
// like one from the root.
struct ParsedPath {
  std::string start;   // symbol name; empty means the root
  std::string prefix;  // "symbol:Name" when starting at a symbol
  std::vector<Segment> segments;
};

// Empty text on success, else what is wrong with the path.
std::string parsePath(std::string_view path, ParsedPath& out) {
  constexpr std::string_view kSymbol = "symbol:";
  std::string_view rest = path;
  if (rest.substr(0, kSymbol.size()) == kSymbol) {
    rest.remove_prefix(kSymbol.size());
    // With no slash, find gives npos and substr takes all that is left, so "symbol:Foo" is a
    // complete path with no segments, while "symbol:Foo/" is refused below.
    auto slash = rest.find('/');
    out.start = std::string(rest.substr(0, slash));
    if (out.start.empty()) return "no symbol name after \"symbol:\"";
    out.prefix = "symbol:" + out.start;
    if (slash == std::string_view::npos) return {};
    rest.remove_prefix(slash + 1);
    if (rest.empty()) return "ends with '/'";
  } else if (!rest.empty() && rest.front() == '/') {
    // One leading slash is dropped, which makes "/" the same as the empty path: the loop below
    // does not run and the root itself is the target.
    rest.remove_prefix(1);
  }
  while (!rest.empty()) {
    auto slash = rest.find('/');
    std::string_view text = rest.substr(0, slash);
    rest = slash == std::string_view::npos ? std::string_view{} : rest.substr(slash + 1);
    if (text.empty()) return "empty segment";
    // A slash was found but nothing follows it, as in "a/b/". This needs its own test because the
    // loop would otherwise end normally and accept the path. A doubled slash, "a//b", is caught on
    // the next turn as an empty segment.
    if (slash != std::string_view::npos && rest.empty()) return "ends with '/'";
    Segment seg;
    seg.text = std::string(text);
    // The split is at the first colon, so any later colon stays part of the instance name.
    auto colon = text.find(':');
    if (colon == std::string_view::npos) {
      seg.name = seg.text;
    } else {
      std::string_view on = text.substr(0, colon);
      seg.name = std::string(text.substr(colon + 1));
      if (on.empty() || seg.name.empty())
        return "segment " + inQuotes(text) + " is not [LABEL:]NAME";
      if (on.front() == '#') {
        std::string_view digits = on.substr(1);
        // Six digits at most keeps std::stoi within int, so it cannot throw here. "#0" passes this
        // test but is refused below, since frames count from 1 and 0 stands for "no restriction"
        // in the walkers.
        bool ok =
            !digits.empty() && digits.size() <= 6 &&
            std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; });
        if (ok) seg.frame = std::stoi(std::string(digits));
        if (!ok || seg.frame < 1)
          return "segment " + inQuotes(text) + " has no frame number after '#'";
        seg.on = Segment::On::Frame;
      } else {
        seg.on = Segment::On::Label;
        seg.label = std::string(on);
      }
    }
    out.segments.push_back(std::move(seg));
  }
  return {};
}

// Follows one need's path down the symbols and appends a line to out for whatever breaks it. It
// holds references only, so the library, need, path and output list must outlive it.
class Walker {
 public:
  Walker(const Library& lib, const ArtNeed& need, const ParsedPath& path,
         std::vector<std::string>& out)
      : lib_(lib), need_(need), path_(path), out_(out) {}

  // Resolves segment i among the children of sym, then recurses with i + 1 into the symbols found;
  // past the last segment, checkEnd tests the target. Since i grows on each call, the depth is
  // bounded by the path even if symbols contain one another. A branch stops at its first failure,
  // so one hole does not raise follow-up reports below it.
  void walk(const Symbol& sym, std::size_t i, const std::string& prefix) {
    if (i >= path_.segments.size()) {
      checkEnd(sym, prefix);
      return;
    }
    const Segment& seg = path_.segments[i];
    std::string here = prefix.empty() ? seg.text : prefix + "/" + seg.text;
    int frame = 0;
    std::string where;
    if (seg.on == Segment::On::Label) {
      frame = sym.frameOf(seg.label);
      if (frame == 0) {
        report("missing label " + inQuotes(seg.label) + " on " + sym.name, here);
        return;
      }
      where = " on frame " + inQuotes(seg.label) + " of ";
    } else if (seg.on == Segment::On::Frame) {
      frame = seg.frame;
      if (frame > sym.frames) {
        report("missing frame " + std::to_string(frame) + " on " + sym.name + ", which has " +
                   std::to_string(sym.frames),
               here);
        return;
      }
      where = " on frame " + std::to_string(frame) + " of ";
    } else {
      where = " on ";
    }
    // Unrestricted, the instance on screen may come from any span of that name: each must fit.
    std::vector<std::string> candidates;
    for (const ChildSpan& c : sym.children) {
      if (c.name != seg.name) continue;
      if (frame != 0 && (frame < c.from || frame > c.to)) continue;
      // Spans sharing a symbol are walked once, as placement does not matter here. If "m1" is
      // placed twice as DoorA and once as DoorB, two symbols are walked and both must satisfy the
      // rest of the path.
      if (std::find(candidates.begin(), candidates.end(), c.symbol) == candidates.end()) {
        candidates.push_back(c.symbol);
      }
    }
    if (candidates.empty()) {
      report("missing child " + inQuotes(seg.name) + where + sym.name, here);
      return;
    }
    for (const std::string& name : candidates) {
      const Symbol* child = lib_.find(name);
      if (child == nullptr) {
        report("missing symbol " + inQuotes(name), here);
      } else {
        walk(*child, i + 1, here);
      }
    }
  }

  void report(const std::string& what, const std::string& path) {
    std::string line = what + " (path " + (path.empty() ? "/" : path);
    if (!need_.neededBy.empty()) line += ", needed by " + need_.neededBy;
    out_.push_back(line + ")");
  }

 private:
  // Labels and frame count are tested independently, so a target lacking two labels and some
  // frames gives three lines.
  void checkEnd(const Symbol& sym, const std::string& prefix) {
    for (const std::string& label : need_.labels) {
      if (sym.frameOf(label) == 0)
        report("missing label " + inQuotes(label) + " on " + sym.name, prefix);
    }
    if (sym.frames < need_.minFrames) {
      report("too few frames on " + sym.name + ": " + std::to_string(sym.frames) +
                 ", needs at least " + std::to_string(need_.minFrames),
             prefix);
    }
  }

  const Library& lib_;
  const ArtNeed& need_;
  const ParsedPath& path_;
  std::vector<std::string>& out_;
};

// --- the banner strip ------------------------------------------------------------------------

Transform at(const ChildSpan& span, int frame) {
  if (span.keys.empty()) return {};
  if (frame <= span.keys.front().frame) return span.keys.front().t;
  for (std::size_t i = 1; i < span.keys.size(); ++i) {
    const Key& b = span.keys[i];
    if (frame > b.frame) continue;
    const Key& a = span.keys[i - 1];
    // Earlier tests guarantee a.frame < frame <= b.frame, so the divisor is positive even if two
    // keys share a frame.
    const double f = double(frame - a.frame) / (b.frame - a.frame);
    auto mix = [f](double u, double v) { return u + (v - u) * f; };
    return {mix(a.t.x, b.t.x), mix(a.t.y, b.t.y), mix(a.t.scaleX, b.t.scaleX),
            mix(a.t.scaleY, b.t.scaleY), mix(a.t.rotation, b.t.rotation)};
  }
  return span.keys.back().t;
}

// The placements a span may have on the parent's frame (0: on any frame of the span).
std::vector<Transform> placements(const ChildSpan& span, int frame) {
  // A known frame gives a single interpolated placement. For frame 0 the loop below returns the
  // keys' placements, and a span without keys yields one default Transform so that callers still
  // visit the child.
  if (frame != 0) return {at(span, frame)};
  std::vector<Transform> out;
  for (const Key& k : span.keys) out.push_back(k.t);
  if (out.empty()) out.emplace_back();
  return out;
}

struct Box {
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  bool any = false;
  // All four corners are transformed because rotation or negative scale can make any of them the
  // extreme one. Zero w and h reduce this to adding a single point.
  void grow(const Matrix& m, double x, double y, double w, double h) {
    for (Point p :
         {m.apply({x, y}), m.apply({x + w, y}), m.apply({x, y + h}), m.apply({x + w, y + h})}) {
      // The first point sets the box. Starting from the zero defaults instead would stretch every
      // box to include the stage origin.
      if (!any) {
        x0 = x1 = p.x;
        y0 = y1 = p.y;
        any = true;
      }
      x0 = std::min(x0, p.x);
      y0 = std::min(y0, p.y);
      x1 = std::max(x1, p.x);
      y1 = std::max(y1, p.y);
    }
  }
};

// Everything a symbol may draw or take taps on, over all its frames and its children's.
void drawnArea(const Library& lib, const Symbol& sym, const Matrix& m, Box& out, int depth = 0) {
  // Bounds the recursion when symbols contain each other; anything nested deeper than 32 levels
  // adds nothing to the box.
  if (depth > 32) return;
  for (const Shape& sh : sym.shapes) {
    if (sh.kind == ShapeKind::Line || sh.kind == ShapeKind::Polygon) {
      for (const Point& p : sh.points) out.grow(m, p.x, p.y, 0, 0);
    } else {
      out.grow(m, sh.x, sh.y, sh.w, sh.h);
    }
  }
  for (const TextField& t : sym.texts) out.grow(m, t.x, t.y, t.w, t.h);
  for (const ChildSpan& c : sym.children) {
    const Symbol* child = lib.find(c.symbol);
    if (child == nullptr) continue;
    for (const Transform& t : placements(c, 0))
      drawnArea(lib, *child, m * Matrix::placing(t), out, depth + 1);
  }
}

bool playableName(const std::string& name, const std::string& parent) {
  // The pages' buttons are taps too: a banner over half of one takes half its taps.
  static const std::regex kPiece(
      R"(hitMc|clickmc|door|obj\d+_\d+|hit\d+|c\d+|m\d+_2|play_btn|loadbtn|rateBtn|again_btn|NextLevel)");
  static const std::regex kTile(R"(m\d+)");
  static const std::regex kContent(R"(m\d+_1)");
  // regex_match must cover the whole name, so "door2" is not a piece. A bare "m3" counts only when
  // its parent is named like "m4_1"; under any other parent it is not treated as a tile.
  return std::regex_match(name, kPiece) ||
         (std::regex_match(name, kTile) && std::regex_match(parent, kContent));
}

// Walks the same path as Walker but carries the accumulated matrix, so that boxes come out in
// stage coordinates. Parts of the path that do not resolve are skipped silently, because checkArt
// runs Walker first and that has already reported them.
class StripWalker {
 public:
  StripWalker(const Library& lib, const ArtNeed& need, const ParsedPath& path,
              std::vector<std::string>& out)
      : lib_(lib), need_(need), path_(path), out_(out) {}

  void walk(const Symbol& sym, const Matrix& m, std::size_t i, const std::string& prefix) {
    if (i >= path_.segments.size()) return;
    const Segment& seg = path_.segments[i];
    const std::string here = prefix.empty() ? seg.text : prefix + "/" + seg.text;
    int frame = 0;
    if (seg.on == Segment::On::Label) frame = sym.frameOf(seg.label);
    if (seg.on == Segment::On::Frame) frame = seg.frame;
    // frameOf returns 0 for an absent label, which further down would read as "any frame";
    // returning here keeps a missing label from matching every span of the name.
    if (seg.on != Segment::On::AnyFrame && (frame < 1 || frame > sym.frames)) return;
    const bool last = i + 1 == path_.segments.size();
    const std::string parent = i == 0 ? std::string() : path_.segments[i - 1].name;
    for (const ChildSpan& c : sym.children) {
      if (c.name != seg.name || (frame != 0 && (frame < c.from || frame > c.to))) continue;
      const Symbol* child = lib_.find(c.symbol);
      if (child == nullptr) continue;
      // Unlike Walker, nothing is merged by symbol: two spans of one symbol may lie in different
      // places, and each placement continues the walk with its own matrix.
      for (const Transform& t : placements(c, frame)) {
        const Matrix cm = m * Matrix::placing(t);
        if (last && playableName(seg.name, parent)) check(*child, cm, here);
        // A room's spot: its picture is what the player taps in the room view.
        static const std::regex kRoom(R"(Clip\d+)");
        static const std::regex kSpot(R"(m\d+)");
        // Tested at every step, not only the last, so a path that merely passes through a spot,
        // such as "Clip1/m3/m3_1", also has the picture of "m3" checked.
        if (std::regex_match(parent, kRoom) && std::regex_match(seg.name, kSpot))
          roomPicture(*child, cm, seg.name, here);
        // A close-up's texts are its clues and codes: none may be read only past the banner.
        static const std::regex kContent(R"(m\d+_1)");
        if (std::regex_match(parent, kSpot) && std::regex_match(seg.name, kContent))
          contentTexts(*child, cm, here);
        if (!last) walk(*child, cm, i + 1, here);
      }
    }
  }

 private:
  // For spot "m3" this looks for children named "m3_2" that are present on frame "a1". Without
  // that label a1 is 0, and all spans of that name are taken at their keys' placements.
  void roomPicture(const Symbol& spot, const Matrix& m, const std::string& name,
                   const std::string& here) {
    const int a1 = spot.frameOf("a1");
    for (const ChildSpan& c : spot.children) {
      if (c.name != name + "_2" || (a1 != 0 && (a1 < c.from || a1 > c.to))) continue;
      if (const Symbol* pic = lib_.find(c.symbol))
        for (const Transform& t : placements(c, a1))
          check(*pic, m * Matrix::placing(t), here + "/a1:" + c.name);
    }
  }

  // Each text is boxed on its own, so a report names the one that reaches the strip. The box is
  // the whole text field, not the space its letters fill.
  void contentTexts(const Symbol& sym, const Matrix& m, const std::string& here, int depth = 0) {
    if (depth > 32) return;
    for (const TextField& t : sym.texts) {
      Box b;
      b.grow(m, t.x, t.y, t.w, t.h);
      if (t.text.empty() || !inStrip(b)) continue;
      // Said once for every need that passes through the content.
      out_.push_back("in the banner strip: text " + inQuotes(t.text) + " of " + sym.name +
                     " spans " + span(b) + " (path " + here + ")");
    }
    for (const ChildSpan& c : sym.children)
      if (const Symbol* child = lib_.find(c.symbol))
        for (const Transform& t : placements(c, 0))
          contentTexts(*child, m * Matrix::placing(t), here + "/" + c.name, depth + 1);
  }

  // Strict comparisons let a box touch the strip's edge: with the strip's top at 418, a box ending
  // at y 418 is outside and one ending at 419 is inside, given overlap in x. A box that never
  // received a point is outside.
  static bool inStrip(const Box& b) {
    const Rect& s = kBannerStrip;
    return b.any && b.x1 > s.x && b.x0 < s.x + s.w && b.y1 > s.y && b.y0 < s.y + s.h;
  }

  static std::string span(const Box& b) {
    // Rounding is for display only; a box ending at y 418.3 overlaps the strip yet is printed as
    // ending at 418.
    auto n = [](double v) { return std::to_string(static_cast<long>(std::lround(v))); };
    const Rect& s = kBannerStrip;
    return n(b.x0) + "," + n(b.y0) + " to " + n(b.x1) + "," + n(b.y1) + ", the strip is " + n(s.x) +
           "," + n(s.y) + " to " + n(s.x + s.w) + "," + n(s.y + s.h);
  }

  void check(const Symbol& sym, const Matrix& m, const std::string& here) {
    Box b;
    drawnArea(lib_, sym, m, b);
    if (!inStrip(b)) return;
    std::string line = "in the banner strip: " + sym.name + " spans " + span(b) + " (path " + here;
    if (!need_.neededBy.empty()) line += ", needed by " + need_.neededBy;
    out_.push_back(line + ")");
  }

  const Library& lib_;
  const ArtNeed& need_;
  const ParsedPath& path_;
  std::vector<std::string>& out_;
};

}  // namespace

// Begins with the refused entries so they lead the report, then handles the needs in order. A
// malformed path is reported and skipped, so neither walker sees a half-parsed one.
std::vector<std::string> checkArt(const Library& lib, const ArtNeeds& needs) {
  std::vector<std::string> found = needs.refused();
  for (const ArtNeed& need : needs.all()) {
    ParsedPath path;
    std::string fault = parsePath(need.path, path);
    Walker walker(lib, need, path, found);
    if (!fault.empty()) {
      std::string line = "bad art path " + inQuotes(need.path) + ": " + fault;
      if (!need.neededBy.empty()) line += " (needed by " + need.neededBy + ")";
      found.push_back(line);
      continue;
    }
    if (path.start.empty()) {
      const Symbol* root = lib.find(lib.root);
      if (root == nullptr) {
        walker.report("missing root symbol " + inQuotes(lib.root), need.path);
      } else {
        walker.walk(*root, 0, {});
        // Where a piece lies on the stage is known only from the root: art instantiated by
        // code ("symbol:...") is placed by it.
        StripWalker(lib, need, path, found).walk(*root, Matrix{}, 0, {});
      }
    } else {
      const Symbol* start = lib.find(path.start);
      if (start == nullptr) {
        walker.report("missing symbol " + inQuotes(path.start), path.prefix);
      } else {
        walker.walk(*start, 0, path.prefix);
      }
    }
  }
  // Two needs may hit the same hole; say it once.
  std::vector<std::string> problems;
  // Lines are compared as whole text and the first occurrence keeps its place. As most lines
  // include who needs the piece, the same hole hit by two differently named askers still gives two
  // lines.
  std::set<std::string> seen;
  for (std::string& p : found) {
    if (seen.insert(p).second) problems.push_back(std::move(p));
  }
  return problems;
}

// The return value suits a process exit code, and the summary line is printed last in both cases.
int runCheckArt(const Library& lib, const ArtNeeds& needs, std::ostream& out) {
  std::vector<std::string> problems = checkArt(lib, needs);
  for (const std::string& p : problems) out << p << '\n';
  if (problems.empty()) {
    out << "art check: ok, " << lib.symbols.size() << " symbols\n";
    return 0;
  }
  out << "art check: " << problems.size() << " problems\n";
  return 1;
}

}  // namespace gv
