// The hint button's next step from the search: what the level engine asks when the setting
// `hint_next_step` is on. Header-only: the apps that build the game make it.
#pragma once

#include <algorithm>
#include <charconv>
#include <cstddef>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/level_engine.hpp"
#include "levels/levels.hpp"
#include "solver/search.hpp"

namespace gv::solver {

// States the search may explore for one hint: enough for the nearest progress in every level,
// few enough that a press of the button answers at once.
inline constexpr std::size_t kHintStates = 3000;

// The level's record as text, without the fields named: what the finder compares between asks.
inline std::string recordWithout(const PuzzleLevel& live, std::initializer_list<const char*> keys) {
  Json rec = live.recordJson();
  for (const char* k : keys) rec.erase(k);
  return rec.dump();
}

// With `slice`, a search is taken a piece at a time: before each piece the finder asks it whether
// this ask may go on, and when it says no the finder answers "later" (HintStep::later) and keeps
// the search for the next ask, while the level holds and shows what the search was made from.
// Without it every search runs to its end within the ask.
inline HintFinder hintFinder(const Library& lib, std::size_t maxStates = kHintStates,
                             Callback<bool()> slice = {}) {
  // The search's step is the whole way to the next progress (out of a close-up, the arrows, the
  // spot, the item and where it goes, a puzzle's pieces): one mark a press, the way kept between
  // presses. Until the marked Clip is pressed the same mark shows again; once the way is taken,
  // or no longer fits what is on screen, the search runs again. A way is also searched again when
  // the level came to hold something else while its mark was not taken (the player went on by
  // other steps): what it marks may be done by then, a spot emptied or an item used up.
  struct Way {
    std::vector<std::string> lines;
    std::vector<int> rooms;   // the room of each line
    std::size_t reached = 0;  // the lines up to the progress; after them the search's way back
    std::size_t next = 0;     // the line after the last mark
    std::size_t shown = 0;    // where the last mark started
    std::string held;         // what the level held when the last mark was shown
    // A search not yet over (with `slice`), and what it was made from: the level, its record
    // and its open views, all that the search reads of the live game.
    std::unique_ptr<NextStepSearch> search;
    std::string madeFrom;
  };
  auto way = std::make_shared<Way>();
  return [&lib, maxStates, way, slice = std::move(slice)](
             PuzzleLevel& live) mutable -> std::optional<LevelEngine::HintStep> {
    const Stage* stage = live.levelClip() ? live.levelClip()->stage() : nullptr;
    if (!stage) return std::nullopt;
    const std::string level = live.levelClip()->path();
    // What the level holds: the record without what moves by itself or with the player's place.
    const std::string holds =
        recordWithout(live, {"Score", "TIMECNT", "CFRAME", "GME_TOPCOUNT", "GME_ID"});
    // Lines from `from`: `select N` maybe, then `tap PATH` in the short form (@level, @room,
    // @panel, for the live level's Clips); the mark, and the line after it. A `select` with no
    // tap after it (an item pressed to open its window, or pressed again to let it go) is a
    // mark of its own: the cell alone.
    auto markAt =
        [&](std::size_t from) -> std::optional<std::pair<LevelEngine::HintStep, std::size_t>> {
      LevelEngine::HintStep step;
      // Past the progress the way only goes back to the room view, where the search plans from;
      // the next step is searched from what the player sees instead.
      for (std::size_t i = from; i < std::min(way->lines.size(), way->reached); ++i) {
        const std::string& line = way->lines[i];
        if (line.rfind("select ", 0) == 0) {
          // Not std::stoi: its error path would bring printf into the web build.
          step.item = 0;
          std::from_chars(line.data() + 7, line.data() + line.size(), step.item);
          const std::vector<int>& held = live.state().GAME_Arr;
          if (std::find(held.begin(), held.end(), step.item) == held.end()) return std::nullopt;
          continue;
        }
        if (line.rfind("tap ", 0) != 0) {
          if (step.item) return std::make_pair(step, i);
          continue;
        }
        std::string path = line.substr(4);
        auto expand = [&](const std::string& head, const std::string& full) {
          if (path.rfind(head, 0) == 0 && (path.size() == head.size() || path[head.size()] == '/'))
            path = full + path.substr(head.size());
        };
        const int room = i < way->rooms.size() ? way->rooms[i] : live.state().CFRAME;
        expand("@room", level + "/Clip" + std::to_string(room));
        expand("@panel", level + "/PAN_MC/CONT_MC");
        expand("@level", level);
        // A way that no longer fits the screen (its Clip gone or hidden) is searched again.
        const ClipPtr c = stage->resolve(path);
        if (!c || c->stageBounds().empty()) return std::nullopt;
        step.path = path;
        return std::make_pair(step, i + 1);
      }
      if (step.item) return std::make_pair(step, std::min(way->lines.size(), way->reached));
      return std::nullopt;
    };
    std::size_t from = live.hintTaken() ? way->next : way->shown;
    std::optional<std::pair<LevelEngine::HintStep, std::size_t>> mark;
    if (!way->lines.empty() && (live.hintTaken() || way->held == holds)) mark = markAt(from);
    if (!mark) {
      // Only a search spread over asks is kept, and only then is what it was made from read.
      // That is all the search reads of the live game: what the level holds, where the player
      // stands and the views open.
      const std::string madeFrom = !slice ? std::string() : [&] {
        ClipPtr close = live.levelClip()->child("CloseBtn");
        return level + "|" + live.levelClip()->currentLabel() + "|" +
               recordWithout(live, {"Score", "TIMECNT"}) +
               (close && close->visible() ? "|window" : "") +
               (live.DOWN_CLIP ? "|" + live.DOWN_CLIP->path() : std::string());
      }();
      std::unique_ptr<NextStepSearch> search = std::move(way->search);
      if (!search || way->madeFrom != madeFrom)
        search = std::make_unique<NextStepSearch>(lib, live, maxStates);
      *way = Way{};
      from = 0;
      while (!search->over() && (!slice || slice())) search->step();
      if (!search->over()) {
        way->search = std::move(search);
        way->madeFrom = madeFrom;
        LevelEngine::HintStep later;
        later.later = true;
        return later;
      }
      if (const std::optional<Hint> h = search->result(live)) {
        way->lines = h->move.lines;
        way->rooms = h->rooms;
        way->reached = h->reached;
        mark = markAt(0);
      }
    }
    if (mark) {
      way->shown = from;
      way->next = mark->second;
      way->held = holds;
      return mark->first;
    }
    *way = Way{};
    // The target an opened part of the close-up stands armed for, with its item.
    const std::vector<int>& held = live.state().GAME_Arr;
    const ClipPtr open = live.DOWN_CLIP ? live.DOWN_CLIP : live.GME_CLIP;
    if (live.HIT_ID != 0 && open &&
        std::find(held.begin(), held.end(), live.HIT_ID) != held.end()) {
      std::vector<ClipPtr> walk;
      walk.push_back(open);
      while (!walk.empty()) {
        ClipPtr c = walk.back();
        walk.pop_back();
        if (!c->visible()) continue;
        if (c->name() == "hitMc") return LevelEngine::HintStep{live.HIT_ID, c->path()};
        for (const ClipPtr& k : c->children()) walk.push_back(k);
      }
    }
    return std::nullopt;
  };
}

}  // namespace gv::solver
