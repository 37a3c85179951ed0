// The art check: walks each need's path through the library's symbols and reports what is
// missing. Loading and consistency of the library itself are the loader's (art.cpp).
#include "platform/art_check.hpp"

#include <algorithm>
#include <ostream>
#include <set>

namespace gv {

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

struct Segment {
  enum class On { AnyFrame, Label, Frame };
  std::string text;  // as written, for the report
  On on = On::AnyFrame;
  std::string label;
  int frame = 0;
  std::string name;
};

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
    auto slash = rest.find('/');
    out.start = std::string(rest.substr(0, slash));
    if (out.start.empty()) return "no symbol name after \"symbol:\"";
    out.prefix = "symbol:" + out.start;
    if (slash == std::string_view::npos) return {};
    rest.remove_prefix(slash + 1);
    if (rest.empty()) return "ends with '/'";
  } else if (!rest.empty() && rest.front() == '/') {
    rest.remove_prefix(1);
  }
  while (!rest.empty()) {
    auto slash = rest.find('/');
    std::string_view text = rest.substr(0, slash);
    rest = slash == std::string_view::npos ? std::string_view{} : rest.substr(slash + 1);
    if (text.empty()) return "empty segment";
    if (slash != std::string_view::npos && rest.empty()) return "ends with '/'";
    Segment seg;
    seg.text = std::string(text);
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

class Walker {
 public:
  Walker(const Library& lib, const ArtNeed& need, const ParsedPath& path,
         std::vector<std::string>& out)
      : lib_(lib), need_(need), path_(path), out_(out) {}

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

}  // namespace

std::vector<std::string> checkArt(const Library& lib, const ArtNeeds& needs) {
  std::vector<std::string> found;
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
  std::set<std::string> seen;
  for (std::string& p : found) {
    if (seen.insert(p).second) problems.push_back(std::move(p));
  }
  return problems;
}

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
