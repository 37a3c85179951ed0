// The image lists of art_images.hpp: a walk over symbols (not Clips), so that a room's images are
// known before it is entered.
#include "platform/art_images.hpp"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <set>
#include <utility>

namespace gv {

namespace {

// Lists the image files reachable from a symbol and orders a level's images by how near their room
// is. Collect walks one symbol tree and notes each file at its first meeting, and imagesOf wraps
// one such walk. levelImageOrder runs a walk per room, nearest first, then one over the whole
// level, and drops what is already listed. A Collect serves one walk, since take() moves its list
// out.
class Collect {
 public:
  explicit Collect(const Library& lib) : lib_(lib) {}

  void symbol(const Symbol& sym) {
    // A symbol met by a second path has nothing new to give, so its whole subtree is skipped.
    if (!visited_.insert(&sym).second) return;
    for (const Shape& s : sym.shapes)
      if (s.kind == ShapeKind::Image && seen_.insert(s.src).second) out_.push_back(s.src);
    for (const ChildSpan& c : sym.children)
      if (const Symbol* child = lib_.find(c.symbol)) symbol(*child);
  }
  std::vector<std::string> take() { return std::move(out_); }

 private:
  const Library& lib_;
  std::set<const Symbol*> visited_;
  std::set<std::string, std::less<>> seen_;
  std::vector<std::string> out_;
};

// The room number of a span named prefix<N>, or 0.
int roomOf(std::string_view name, std::string_view prefix) {
  // With prefix "Clip", "Clip12" gives 12, while "Clip", "Clip0", "Clip3a" and a number too large
  // for int give 0.
  if (!name.starts_with(prefix) || name.size() == prefix.size()) return 0;
  int n = 0;
  const char* end = name.data() + name.size();
  const auto [at, err] = std::from_chars(name.data() + prefix.size(), end, n);
  return err == std::errc() && at == end && n > 0 ? n : 0;
}

}  // namespace

std::vector<std::string> imagesOf(const Library& lib, const Symbol& sym) {
  Collect c(lib);
  c.symbol(sym);
  return c.take();
}

std::vector<std::string> levelImageOrder(const Library& lib, const Symbol& level, int room,
                                         std::string_view roomPrefix) {
  std::vector<std::pair<int, const Symbol*>> rooms;
  for (const ChildSpan& c : level.children)
    if (const int n = roomOf(c.name, roomPrefix); n > 0)
      if (const Symbol* s = lib.find(c.symbol)) rooms.emplace_back(n, s);
  // Nearest first; of two as near, the lower number.
  std::stable_sort(rooms.begin(), rooms.end(), [room](const auto& a, const auto& b) {
    // For room 3, rooms 1 to 5 sort as 3, 2, 4, 1, 5.
    const int da = std::abs(a.first - room), db = std::abs(b.first - room);
    return da != db ? da < db : a.first < b.first;
  });
  std::vector<std::string> out;
  std::set<std::string, std::less<>> seen;
  const auto add = [&](const std::vector<std::string>& list) {
    for (const std::string& s : list)
      if (seen.insert(s).second) out.push_back(s);
  };
  for (const auto& [n, sym] : rooms) add(imagesOf(lib, *sym));
  // This walk meets the rooms' images again; seen lets only the remaining ones through.
  add(imagesOf(lib, level));
  return out;
}

}  // namespace gv
