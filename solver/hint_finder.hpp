// The hint button's next step from the search: what the level engine asks when the setting
// `hint_next_step` is on. Header-only: the apps that build the game make it.
#pragma once

#include <algorithm>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/level_engine.hpp"
#include "levels/levels.hpp"
#include "solver/puzzle_steps.hpp"
#include "solver/search.hpp"

namespace gv::solver {

// States the search may explore for one hint: enough for the nearest progress in every level,
// few enough that a press of the button answers at once.
inline constexpr std::size_t kHintStates = 3000;

inline HintFinder hintFinder(const Library& lib, std::size_t maxStates = kHintStates) {
  // A puzzle's plan, kept between presses: a first pick (a tile, a button of a sequence) leaves
  // the pieces as they were, so the plan goes on where it was rather than starting again.
  struct Plan {
    std::string name;
    std::vector<std::string> taps;
    std::size_t next = 0;
  };
  auto plan = std::make_shared<Plan>();
  return [&lib, maxStates, plan](PuzzleLevel& live) -> std::optional<LevelEngine::HintStep> {
    for (const PuzzleMove& p : openPuzzles(live)) {
      std::vector<std::string> taps;
      for (const ClipPtr& c : p.taps)
        if (c) taps.push_back(c->path());
      if (taps.empty()) continue;
      if (plan->name != p.name || plan->taps != taps || plan->next >= taps.size())
        *plan = Plan{p.name, taps, 0};
      return LevelEngine::HintStep{0, plan->taps[plan->next++]};
    }
    *plan = Plan{};
    if (const std::optional<Hint> h = nextStep(lib, live, maxStates)) {
      // The step comes as scenario lines: `select N` first maybe, then `tap PATH`, its path in
      // the short form (@level, @room, @panel) that stands for the live level's Clips.
      LevelEngine::HintStep step;
      const std::string level = live.levelClip()->path();
      for (const std::string& line : h->move.lines) {
        if (line.rfind("select ", 0) == 0) {
          step.item = std::stoi(line.substr(7));
          continue;
        }
        if (line.rfind("tap ", 0) != 0) continue;
        std::string path = line.substr(4);
        auto expand = [&](const std::string& head, const std::string& full) {
          if (path.rfind(head, 0) == 0 && (path.size() == head.size() || path[head.size()] == '/'))
            path = full + path.substr(head.size());
        };
        expand("@room", level + "/Clip" + std::to_string(live.state().CFRAME));
        expand("@panel", level + "/PAN_MC/CONT_MC");
        expand("@level", level);
        step.path = path;
        if (live.levelClip()->stage() && live.levelClip()->stage()->resolve(path)) return step;
        break;
      }
    }
    // The search plans from what a record restores; an opened part of a close-up is not in it.
    // There, the target the close-up stands armed for, with its item, is the step.
    const std::vector<int>& held = live.state().GAME_Arr;
    const ClipPtr open = live.DOWN_CLIP ? live.DOWN_CLIP : live.GME_CLIP;
    if (live.HIT_ID != 0 && open &&
        std::find(held.begin(), held.end(), live.HIT_ID) != held.end()) {
      std::vector<ClipPtr> walk{open};
      while (!walk.empty()) {
        ClipPtr c = walk.back();
        walk.pop_back();
        if (!c->visible()) continue;
        if (c->name() == "hitMc") return LevelEngine::HintStep{live.HIT_ID, c->path()};
        for (const ClipPtr& k : c->children()) walk.push_back(k);
      }
    }
    // Nothing to do in an opened part: back to where the search can plan.
    if (open)
      if (ClipPtr down = live.levelClip()->child("DownBtn"); down && down->visible())
        return LevelEngine::HintStep{0, down->path()};
    return std::nullopt;
  };
}

}  // namespace gv::solver
