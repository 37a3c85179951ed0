// Which items a use target can take, read from the level's own tables, so that the search tries
// an item on a `hitMc` only where the tables arm that item (plus the inspectable items, whose
// selection opens a window instead of selecting). Every item use in the levels goes through a
// content state's armed target, and a target's handler does nothing unless its own item is the
// selected one; tests/solver_test.cpp checks on real states that every use this table leaves out
// changes nothing.
#pragma once

#include <map>
#include <set>
#include <string>

namespace gv {
class Clip;
}

namespace gv::solver {

class UseTable {
 public:
  explicit UseTable(int level);
  // The items worth trying on this `hitMc`; null when its content is not in the tables (then
  // every item is tried).
  const std::set<int>* itemsFor(const Clip& hitMc) const;

 private:
  // Content Clips by place: "r<room>/m<k>/m<k>_1" (a spot), "r<room>/<child>" (an in-room
  // target), "w/in_<i>" (a window).
  std::map<std::string, std::set<int>, std::less<>> items_;
  std::set<int> inspectable_;
};

}  // namespace gv::solver
