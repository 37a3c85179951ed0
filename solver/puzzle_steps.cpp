// The solvers of the four mechanisms and how the search finds the open puzzles of a live level.
// Map: tile swaps (token swapping on the adjacency graph; a search for the sliding variant),
// dials and the keypad, wheels, then the live level's open puzzles.
#include "solver/puzzle_steps.hpp"
#include "levels/puzzle_tables.hpp"

#include <algorithm>
#include <deque>
#include <map>

#include "levels/puzzle_level.hpp"

namespace gv::solver {

namespace {

using puzzles::TileSwapInstance;
using puzzles::TileVariant;

bool linked(const TileSwapInstance& inst, int a, int b) {
  return inst.adjacent(a, b) || inst.adjacent(b, a);
}

// A swap of tiles a and b as the two taps the mechanism takes: the first pick must list the
// second as its neighbour, and in the blank variant the first pick is never the blank.
bool swapTaps(const TileSwapInstance& inst, const std::vector<int>& f, int a, int b,
              std::vector<int>& out) {
  auto firstOk = [&](int x) {
    return !(inst.variant == TileVariant::Blank &&
             f[static_cast<std::size_t>(x - 1)] == puzzles::kBlankFrame);
  };
  for (auto [x, y] : {std::pair{a, b}, std::pair{b, a}}) {
    if (inst.adjacent(x, y) && firstOk(x)) {
      out.push_back(x);
      out.push_back(y);
      return true;
    }
  }
  return false;
}

// Token swapping: settle a tile whose removal keeps the rest of its group connected (the last
// one a breadth-first walk reaches), bring the frame it needs along a shortest path of the
// rest, and repeat on the rest.
std::vector<int> solveBySwaps(const TileSwapInstance& inst, std::vector<int> f) {
  const int n = inst.tiles();
  std::vector<int> taps;
  std::vector<bool> done(static_cast<std::size_t>(n + 1), false);
  auto at = [&](int i) -> int& { return f[static_cast<std::size_t>(i - 1)]; };
  auto want = [&](int i) { return inst.target[static_cast<std::size_t>(i - 1)]; };
  auto walk = [&](int from, std::vector<int>& prev) {
    std::vector<int> order;
    prev.assign(static_cast<std::size_t>(n) + 1, 0);
    std::vector<bool> seen(static_cast<std::size_t>(n + 1), false);
    std::deque<int> q{from};
    seen[static_cast<std::size_t>(from)] = true;
    while (!q.empty()) {
      const int v = q.front();
      q.pop_front();
      order.push_back(v);
      for (int u = 1; u <= n; ++u) {
        if (done[static_cast<std::size_t>(u)] || seen[static_cast<std::size_t>(u)] ||
            !linked(inst, v, u))
          continue;
        seen[static_cast<std::size_t>(u)] = true;
        prev[static_cast<std::size_t>(u)] = v;
        q.push_back(u);
      }
    }
    return order;
  };
  for (int left = n; left > 0; --left) {
    int start = 1;
    while (done[static_cast<std::size_t>(start)]) ++start;
    std::vector<int> prev;
    // Within the first unsettled tile's group: tiles of separate groups never swap.
    const std::vector<int> reach = walk(start, prev);
    const int v = reach.back();
    if (at(v) != want(v)) {
      // The nearest tile showing the frame v needs, and the path from v to it.
      const std::vector<int> fromV = walk(v, prev);
      int u = 0;
      for (int x : fromV)
        if (at(x) == want(v)) {
          u = x;
          break;
        }
      if (!u) return {};  // that frame is not left
      for (int x = u; x != v; x = prev[static_cast<std::size_t>(x)]) {
        const int y = prev[static_cast<std::size_t>(x)];
        if (at(x) == at(y)) continue;
        if (!swapTaps(inst, f, x, y, taps)) return {};
        std::swap(at(x), at(y));
      }
    }
    done[static_cast<std::size_t>(v)] = true;
  }
  return taps;
}

// Sliding: pieces (frames 1..4) move into adjacent empty cells; few enough arrangements to
// search them all.
std::vector<int> solveSliding(const TileSwapInstance& inst, std::vector<int> f) {
  auto norm = [](std::vector<int> v) {
    for (int& x : v)
      if (x == puzzles::kMarkedCell) x = puzzles::kEmptyCell;
    return v;
  };
  const std::vector<int> goal = norm(inst.target);
  f = norm(f);
  const int n = inst.tiles();
  std::map<std::vector<int>, std::pair<std::vector<int>, std::pair<int, int>>> from;
  std::deque<std::vector<int>> q{f};
  from[f] = {{}, {0, 0}};
  constexpr std::size_t kLimit = 500'000;
  while (!q.empty() && from.size() < kLimit) {
    std::vector<int> s = q.front();
    q.pop_front();
    if (s == goal) {
      std::vector<int> taps;
      for (std::vector<int> x = s; x != f;) {
        const auto& [p, mv] = from[x];
        taps.insert(taps.begin(), {mv.first, mv.second});
        x = p;
      }
      return taps;
    }
    for (int a = 1; a <= n; ++a) {
      const int fa = s[static_cast<std::size_t>(a - 1)];
      if (fa < 1 || fa > 4) continue;
      for (int b = 1; b <= n; ++b) {
        if (s[static_cast<std::size_t>(b - 1)] != puzzles::kEmptyCell || !inst.adjacent(a, b))
          continue;
        std::vector<int> t = s;
        std::swap(t[static_cast<std::size_t>(a - 1)], t[static_cast<std::size_t>(b - 1)]);
        if (from.emplace(t, std::pair{s, std::pair{a, b}}).second) q.push_back(std::move(t));
      }
    }
  }
  return {};
}

int cyclicClicks(int from, int to, int cycle) {
  if (cycle <= 0) return 0;
  return (((to - from) % cycle) + cycle) % cycle;
}

}  // namespace

std::vector<int> solveTileSwap(const TileSwapInstance& inst, const std::vector<int>& frames) {
  if (static_cast<int>(frames.size()) != inst.tiles() || inst.target.size() != frames.size())
    return {};
  if (inst.variant == TileVariant::Sliding) {
    std::vector<int> taps = solveSliding(inst, frames);
    // Already in place: out to an empty neighbour and back, for the check after a move.
    for (int a = 1; a <= inst.tiles() && taps.empty(); ++a) {
      const int fa = frames[static_cast<std::size_t>(a - 1)];
      if (fa < 1 || fa > 4) continue;
      for (int b = 1; b <= inst.tiles() && taps.empty(); ++b) {
        const int fb = frames[static_cast<std::size_t>(b - 1)];
        if ((fb == puzzles::kEmptyCell || fb == puzzles::kMarkedCell) && inst.adjacent(a, b) &&
            inst.adjacent(b, a))
          taps = {a, b, b, a};
      }
    }
    return taps;
  }
  std::vector<int> taps = solveBySwaps(inst, frames);
  if (taps.empty() && frames == inst.target) {
    // Already in place but not yet checked: the check runs after a swap, so swap two tiles of
    // different frames and back.
    for (int a = 1; a <= inst.tiles() && taps.empty(); ++a)
      for (int b = 1; b <= inst.tiles() && taps.empty(); ++b) {
        std::vector<int> f = frames;
        if (a == b || f[static_cast<std::size_t>(a - 1)] == f[static_cast<std::size_t>(b - 1)])
          continue;
        std::vector<int> there;
        if (!swapTaps(inst, f, a, b, there)) continue;
        std::swap(f[static_cast<std::size_t>(a - 1)], f[static_cast<std::size_t>(b - 1)]);
        if (!swapTaps(inst, f, a, b, there)) continue;
        taps = there;
      }
  }
  return taps;
}

std::vector<int> solveDials(const std::vector<int>& frames, const std::vector<int>& target,
                            int cycle) {
  std::vector<int> taps;
  for (std::size_t i = 0; i < frames.size() && i < target.size(); ++i)
    taps.insert(taps.end(), static_cast<std::size_t>(cyclicClicks(frames[i], target[i], cycle)),
                static_cast<int>(i) + 1);
  // Already showing the code: the check runs at a click, so turn one dial a full round.
  if (taps.empty() && !frames.empty()) taps.assign(static_cast<std::size_t>(cycle), 1);
  return taps;
}

std::vector<int> solveWheels(const puzzles::WheelsInstance& inst, const std::vector<int>& angles) {
  std::vector<int> taps;
  const int step = inst.stepDegrees;
  if (step <= 0 || 360 % step != 0) return {};
  for (std::size_t i = 0; i < angles.size() && i < inst.target.size(); ++i) {
    const int turn = cyclicClicks(angles[i], inst.target[i], 360);
    if (turn % step != 0) return {};
    taps.insert(taps.end(), static_cast<std::size_t>(turn / step), static_cast<int>(i) + 1);
  }
  if (taps.empty() && !angles.empty()) taps.assign(static_cast<std::size_t>(360 / step), 1);
  return taps;
}

namespace {

bool shown(const Clip& c) {
  if (!c.onStage()) return false;
  for (const Clip* p = &c; p; p = p->parent())
    if (!p->visible()) return false;
  return true;
}

// The live pieces of an open puzzle, or empty when it is not open: every piece still listens.
std::vector<ClipPtr> livePieces(const std::vector<std::weak_ptr<Clip>>& weak,
                                const std::weak_ptr<Clip>& content, std::string_view handler) {
  ClipPtr c = content.lock();
  if (!c || !shown(*c) || weak.empty()) return {};
  std::vector<ClipPtr> out;
  for (const auto& w : weak) {
    ClipPtr p = w.lock();
    if (!p || !shown(*p) || !p->hasListener(EventType::Click, handler)) return {};
    out.push_back(std::move(p));
  }
  return out;
}

// Every mechanism's open instances of the level, visited with their live pieces.
template <class Fn>
void forEachOpen(PuzzleLevel& level, Fn&& fn) {
  const int n = level.levelNumber();
  for (const auto& inst : tileSwapInstances()) {
    if (inst.level != n) continue;
    const auto* s = level.tileSwap().state(inst);
    if (!s || !s->bound) continue;
    auto pieces = livePieces(s->tiles, s->content, inst.clickName);
    if (pieces.empty()) continue;
    std::vector<int> frames;
    for (const auto& p : pieces) frames.push_back(p->currentFrame());
    const bool ready = inst.precondition == 0 || level.hit(inst.precondition) == 1 ||
                       level.settings().unfound_clue == "accept";
    fn(std::string(inst.field), pieces, ready ? solveTileSwap(inst, frames) : std::vector<int>{});
  }
  for (const auto& inst : clickSequenceInstances()) {
    if (inst.level != n) continue;
    const auto* s = level.clickSequence().state(inst);
    if (!s) continue;
    auto pieces = livePieces(s->clips, s->content, inst.clickName);
    if (pieces.empty()) continue;
    std::vector<int> taps;
    // The order counts from the setup: a spent attempt waits for the close-up to reopen.
    if (s->clickCount == 0 && level.hit(inst.precondition) == 1)
      taps.assign(
          inst.order.begin(),
          inst.order.begin() + std::min<std::ptrdiff_t>(
                                   inst.length, static_cast<std::ptrdiff_t>(inst.order.size())));
    fn(std::string(inst.field), pieces, taps);
  }
  for (const auto& inst : dialLockInstances()) {
    if (inst.level != n) continue;
    const auto* s = level.dialLock().state(inst);
    if (!s) continue;
    const std::string handler = inst.variant == puzzles::DialVariant::FixedWrap
                                    ? std::string(inst.field) + "_NUM_CHANGE_FUN_1"
                                : inst.variant == puzzles::DialVariant::FullCycle
                                    ? std::string(inst.field) + "_CLICK1"
                                    : "NUM_CHANGE_FUN_" + std::string(inst.field);
    auto pieces = livePieces(s->dials, s->content, handler);
    if (pieces.empty()) continue;
    const bool ready = level.hit(inst.solvedFlag) == 0 &&
                       (level.settings().unfound_clue == "accept" ||
                        std::all_of(inst.preconditions.begin(), inst.preconditions.end(),
                                    [&](int f) { return level.hit(f) == 1; }));
    std::vector<int> taps;
    if (ready && inst.variant == puzzles::DialVariant::Keypad) {
      // A half-entered code is started again with a key that is wrong for where it stands.
      if (s->count > 0 && static_cast<std::size_t>(s->count) < inst.target.size()) {
        const int next = inst.target[static_cast<std::size_t>(s->count)];
        for (int k = 1; k <= inst.dials; ++k)
          if (k != next && k != inst.target.front()) {
            taps.push_back(k);
            break;
          }
      }
      taps.insert(taps.end(), inst.target.begin(), inst.target.end());
    } else if (ready) {
      std::vector<int> frames;
      for (const auto& p : pieces) frames.push_back(p->currentFrame());
      const int cycle = inst.variant == puzzles::DialVariant::FixedWrap ? inst.wrap - 1
                                                                        : pieces[0]->totalFrames();
      taps = solveDials(frames, inst.target, cycle);
    }
    fn(std::string(inst.field), pieces, taps);
  }
  for (const auto& inst : wheelsInstances()) {
    if (inst.level != n) continue;
    const auto* s = level.wheels().state(inst);
    if (!s) continue;
    auto pieces = livePieces(s->wheels, s->content, "Rotate_Func");
    if (pieces.empty()) continue;
    const bool ready = level.hit(inst.precondition) == 1;
    fn(std::string(inst.field), pieces, ready ? solveWheels(inst, s->angle) : std::vector<int>{});
  }
}

}  // namespace

std::vector<PuzzleMove> openPuzzles(PuzzleLevel& level) {
  std::vector<PuzzleMove> out;
  forEachOpen(level, [&](const std::string& name, const std::vector<ClipPtr>& pieces,
                         const std::vector<int>& taps) {
    if (taps.empty()) return;
    PuzzleMove m{name, {}};
    for (int i : taps) {
      if (i < 1 || i > static_cast<int>(pieces.size())) return;
      m.taps.push_back(pieces[static_cast<std::size_t>(i - 1)]);
    }
    out.push_back(std::move(m));
  });
  return out;
}

std::vector<const Clip*> puzzlePieces(PuzzleLevel& level) {
  std::vector<const Clip*> out;
  forEachOpen(level,
              [&](const std::string&, const std::vector<ClipPtr>& pieces, const std::vector<int>&) {
                for (const auto& p : pieces) out.push_back(p.get());
              });
  return out;
}

}  // namespace gv::solver
