// Art needs of the puzzle instances, read from the tables a level hands over.
#include "puzzles/puzzle_art.hpp"
#include "platform/art_names.hpp"

#include <algorithm>
#include <string>

#include "platform/art_check.hpp"
#include "puzzles/click_sequence.hpp"
#include "puzzles/dial_lock.hpp"
#include "puzzles/tile_swap.hpp"
#include "puzzles/wheels.hpp"

namespace gv::puzzles {

namespace {

// Turns the instance tables of one level into a list of what its art must contain. For each
// instance declarePuzzleArt builds the path of the content, asks for its labels, then for each
// numbered child the mechanism will look up, with the frames it needs. The child prefixes and
// frame counts repeat what the mechanisms do at run time, so a change there has to be made here
// too.
std::string contentPath(std::string_view levelClip, int room, int spot) {
  std::string base(levelClip);
  // The separator is added only where one is lacking; an empty levelClip gives a path with no
  // leading slash.
  if (!base.empty() && base.back() != '/') base += '/';
  return base + roomFrame(room) + ":" + roomClipName(room) + "/" + spotClipName(spot) +
         "/a2:" + spotContentName(spot);
}

int maxOf(const std::vector<int>& v, int floor) {
  // The empty case must come first, since max_element would return end() and reading that is
  // undefined. With floor 1, {3, 7} gives 7 and {} gives 1.
  return v.empty() ? floor : std::max(floor, *std::max_element(v.begin(), v.end()));
}

}  // namespace

void declarePuzzleArt(ArtNeeds& needs, const InstanceTables& tables, int level,
                      std::string_view levelClip) {
  for (const auto& t : tables.tileSwaps) {
    if (t.level != level) continue;
    const std::string by = "tile swap " + std::string(t.field);
    const std::string content = contentPath(levelClip, t.room, t.spot);
    needs.add({content, {std::string(t.setupLabel), std::string(t.successLabel)}, 0, by});
    // A tile needs a frame for the highest number in either its start or its target table, and at
    // least one; a sliding puzzle must reach kEmptyCell as well.
    int frames = std::max(maxOf(t.start, 1), maxOf(t.target, 1));
    if (t.variant == TileVariant::Sliding) frames = std::max(frames, kEmptyCell);
    for (int i = 1; i <= t.tiles(); ++i)
      needs.add(
          {content + "/" + std::string(t.setupLabel) + ":m" + std::to_string(i), {}, frames, by});
  }
  for (const auto& q : tables.clickSequences) {
    if (q.level != level) continue;
    const std::string by = "click sequence " + std::string(q.id);
    const std::string content = contentPath(levelClip, q.room, q.spot);
    needs.add({content, {std::string(q.setupLabel), std::string(q.successLabel)}, 0, by});
    // Two frames: ClickSequence rests a Clip on 1 and shows the click on 2.
    for (int i = 1; i <= q.clips; ++i)
      needs.add({content + "/" + std::string(q.setupLabel) + ":c" + std::to_string(i), {}, 2, by});
  }
  for (const auto& d : tables.dialLocks) {
    if (d.level != level) continue;
    const std::string by = "dial lock " + std::string(d.field);
    const std::string content = contentPath(levelClip, d.room, d.spot);
    needs.add({content, {"a1", "a2", "a3", "a4"}, 4, by});
    needs.add({content + "/a1:clickmc", {}, 0, by});
    // A fixed-wrap dial needs frame W itself, because the click steps onto it before going back to
    // 1. A full-cycle dial must reach its highest target frame, and a key stays on one frame.
    const int frames = d.variant == DialVariant::FixedWrap   ? d.wrap
                       : d.variant == DialVariant::FullCycle ? maxOf(d.target, 1)
                                                             : 1;
    for (int i = 1; i <= d.dials; ++i)
      needs.add({content + "/a2:c" + std::to_string(i), {}, frames, by});
  }
  for (const auto& w : tables.wheels) {
    if (w.level != level) continue;
    const std::string by = "wheels " + std::string(w.field);
    const std::string content = contentPath(levelClip, w.room, w.spot);
    needs.add({content, {std::string(w.setupLabel), std::string(w.successLabel)}, 0, by});
    // Wheels are asked for by name alone, with 0 passed in place of a frame count.
    for (int i = 1; i <= w.wheels(); ++i)
      needs.add({content + "/" + std::string(w.setupLabel) + ":r" + std::to_string(i), {}, 0, by});
  }
}

}  // namespace gv::puzzles
