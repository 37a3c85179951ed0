// Tile-swap puzzle: every instance solved through its own clicks along a shortest solution found
// here by breadth-first search, the precondition rules, and the pick edge cases of each variant.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>

#include "levels/puzzle_tables.hpp"
#include "puzzle_bench.hpp"
#include "puzzles/tile_swap.hpp"

namespace gv::test {
namespace {

using puzzles::TileSwap;
using puzzles::TileSwapInstance;
using puzzles::TileVariant;

using Arrangement = std::vector<int>;  // frame of tile i at i - 1
struct Move {
  int first, second;  // the two picks, 1-based
};

Arrangement apply(const TileSwapInstance& inst, Arrangement a, Move m) {
  auto& x = a[static_cast<std::size_t>(m.first - 1)];
  auto& y = a[static_cast<std::size_t>(m.second - 1)];
  if (inst.variant == TileVariant::Sliding) {
    y = x;
    x = puzzles::kEmptyCell;
  } else {
    std::swap(x, y);
  }
  return a;
}

// The move that undoes m, as picks legal in the arrangement m led to.
Move undo(const TileSwapInstance& inst, const Arrangement& after, Move m) {
  if (inst.variant == TileVariant::Sliding) return {m.second, m.first};
  if (inst.variant == TileVariant::Blank &&
      after[static_cast<std::size_t>(m.first - 1)] == puzzles::kBlankFrame)
    return {m.second, m.first};
  return m;
}

// Arrangements packed four bits a tile (tile i at bits 4(i-1)), so the search allocates nothing
// per state.
using Packed = std::uint64_t;
Packed pack(const Arrangement& a) {
  Packed k = 0;
  for (std::size_t i = 0; i < a.size(); ++i) k |= static_cast<Packed>(a[i]) << (4 * i);
  return k;
}
int frameIn(Packed k, int tile) {
  return static_cast<int>((k >> (4 * (tile - 1))) & 15);
}
Packed withFrame(Packed k, int tile, int frame) {
  const int shift = 4 * (tile - 1);
  return (k & ~(Packed{15} << shift)) | (static_cast<Packed>(frame) << shift);
}

// Visited arrangements: open addressing over flat arrays (millions of states for Z_5_CLIP3).
class Visited {
 public:
  struct Node {
    Packed parent = 0;
    std::uint8_t first = 0, second = 0, depth = 0;
  };
  Visited() : keys_(1 << 16, 0), nodes_(1 << 16) {}
  const Node* find(Packed k) const {
    for (std::size_t i = slot(k);; i = (i + 1) & (keys_.size() - 1)) {
      if (keys_[i] == k) return &nodes_[i];
      if (keys_[i] == 0) return nullptr;
    }
  }
  // False if already there.
  bool insert(Packed k, Node n) {
    if (2 * (count_ + 1) > keys_.size()) grow();
    for (std::size_t i = slot(k);; i = (i + 1) & (keys_.size() - 1)) {
      if (keys_[i] == k) return false;
      if (keys_[i] != 0) continue;
      keys_[i] = k;
      nodes_[i] = n;
      ++count_;
      return true;
    }
  }
  std::size_t size() const { return count_; }

 private:
  std::size_t slot(Packed k) const {
    return static_cast<std::size_t>((k * 0x9E3779B97F4A7C15ULL) >> 20) & (keys_.size() - 1);
  }
  void grow() {
    std::vector<Packed> oldKeys(keys_.size() * 2, 0);
    std::vector<Node> oldNodes(nodes_.size() * 2);
    oldKeys.swap(keys_);
    oldNodes.swap(nodes_);
    count_ = 0;
    for (std::size_t i = 0; i < oldKeys.size(); ++i)
      if (oldKeys[i] != 0) insert(oldKeys[i], oldNodes[i]);
  }
  std::vector<Packed> keys_;
  std::vector<Node> nodes_;
  std::size_t count_ = 0;
};

// Calls fn(move, next) for every pick the variant accepts in arrangement k.
template <class Fn>
void forEachMove(const TileSwapInstance& inst, Packed k, Fn&& fn) {
  for (int i = 1; i <= inst.tiles(); ++i) {
    const int fi = frameIn(k, i);
    for (int j : inst.next[static_cast<std::size_t>(i - 1)]) {
      const int fj = frameIn(k, j);
      bool ok = false;
      switch (inst.variant) {
        case TileVariant::Plain:
        case TileVariant::Shrinking:
          ok = i < j && fi != fj;
          break;
        case TileVariant::Blank:
          // The first pick may not be blank; a swap of two pictures is found once.
          ok = fi != puzzles::kBlankFrame && fi != fj && (fj == puzzles::kBlankFrame || i < j);
          break;
        case TileVariant::Sliding:
          ok = fi >= 1 && fi <= 4 && (fj == puzzles::kEmptyCell || fj == puzzles::kMarkedCell);
          break;
      }
      if (!ok) continue;
      const int toI = inst.variant == TileVariant::Sliding ? puzzles::kEmptyCell : fj;
      fn(Move{i, j}, withFrame(withFrame(k, i, toI), j, fi));
    }
  }
}

std::vector<Move> legalMoves(const TileSwapInstance& inst, const Arrangement& a) {
  std::vector<Move> out;
  forEachMove(inst, pack(a), [&](Move m, Packed) { out.push_back(m); });
  return out;
}

// Breadth-first search from both ends (every move can be undone, so the graph is undirected):
// a shortest list of picks from the start table to the target table.
std::optional<std::vector<Move>> shortestSolution(const TileSwapInstance& inst) {
  const Packed start = pack(inst.start), goal = pack(inst.target);
  if (start == goal) return std::vector<Move>{};
  Visited side[2];
  side[0].insert(start, {});
  side[1].insert(goal, {});
  std::vector<Packed> frontier[2] = {{start}, {goal}};
  auto unpack = [&](Packed k) {
    Arrangement a;
    for (int i = 1; i <= inst.tiles(); ++i) a.push_back(frameIn(k, i));
    return a;
  };
  auto fromStart = [&](Packed k) {
    std::vector<Move> out;
    for (const auto* n = side[0].find(k); n->depth > 0; n = side[0].find(n->parent))
      out.push_back({n->first, n->second});
    std::reverse(out.begin(), out.end());
    return out;
  };
  auto toGoal = [&](Packed k) {
    std::vector<Move> out;
    for (const auto* n = side[1].find(k); n->depth > 0; k = n->parent, n = side[1].find(k))
      out.push_back(undo(inst, unpack(k), {n->first, n->second}));
    return out;
  };
  while (!frontier[0].empty() && !frontier[1].empty()) {
    const int s = frontier[0].size() <= frontier[1].size() ? 0 : 1;
    std::vector<Packed> next;
    struct Meeting {
      Packed here, there;
      Move move;
      int length;
    };
    std::optional<Meeting> best;
    for (Packed a : frontier[s]) {
      const int depth = side[s].find(a)->depth;
      forEachMove(inst, a, [&](Move m, Packed b) {
        const Visited::Node n{a, static_cast<std::uint8_t>(m.first),
                              static_cast<std::uint8_t>(m.second),
                              static_cast<std::uint8_t>(depth + 1)};
        if (!side[s].insert(b, n)) return;  // a meeting there was seen when the later side came
        next.push_back(b);
        if (const auto* o = side[1 - s].find(b)) {
          const int length = depth + 1 + o->depth;
          if (!best || length < best->length) best = Meeting{a, b, m, length};
        }
      });
    }
    if (best) {
      std::vector<Move> path;
      if (s == 0) {
        path = fromStart(best->here);
        path.push_back(best->move);
        for (Move m : toGoal(best->there)) path.push_back(m);
      } else {
        path = fromStart(best->there);
        path.push_back(undo(inst, unpack(best->there), best->move));
        for (Move m : toGoal(best->here)) path.push_back(m);
      }
      return path;
    }
    frontier[s] = std::move(next);
  }
  return std::nullopt;
}

// Some solution, not the shortest, for the swap variants: fix the tile farthest from a root of
// what is left (removing it keeps the rest connected) by walking a matching picture to it.
std::vector<Move> anySolution(const TileSwapInstance& inst) {
  const int n = inst.tiles();
  Arrangement a = inst.start;
  std::vector<bool> left(static_cast<std::size_t>(n + 1), true);
  left[0] = false;
  std::vector<Move> moves;
  auto at = [&](int i) -> int& { return a[static_cast<std::size_t>(i - 1)]; };
  // Distances and parents from `from` over the tiles still left.
  auto search = [&](int from, std::vector<int>& dist, std::vector<int>& parent) {
    dist.assign(static_cast<std::size_t>(n) + 1, -1);
    parent.assign(static_cast<std::size_t>(n) + 1, 0);
    std::vector<int> queue{from};
    dist[static_cast<std::size_t>(from)] = 0;
    for (std::size_t q = 0; q < queue.size(); ++q) {
      const int u = queue[q];
      for (int v : inst.next[static_cast<std::size_t>(u - 1)]) {
        if (!left[static_cast<std::size_t>(v)] || dist[static_cast<std::size_t>(v)] >= 0) continue;
        dist[static_cast<std::size_t>(v)] = dist[static_cast<std::size_t>(u)] + 1;
        parent[static_cast<std::size_t>(v)] = u;
        queue.push_back(v);
      }
    }
  };
  for (int root = 1; root <= n; ++root) {
    std::vector<int> dist, parent;
    while (left[static_cast<std::size_t>(root)]) {
      search(root, dist, parent);
      int v = root;
      for (int i = 1; i <= n; ++i)
        if (dist[static_cast<std::size_t>(i)] > dist[static_cast<std::size_t>(v)]) v = i;
      // The nearest tile left in this part that shows the picture v needs.
      std::vector<int> dv, pv;
      search(v, dv, pv);
      int u = 0;
      for (int i = 1; i <= n; ++i)
        if (dv[static_cast<std::size_t>(i)] >= 0 &&
            at(i) == inst.target[static_cast<std::size_t>(v - 1)] &&
            (u == 0 || dv[static_cast<std::size_t>(i)] < dv[static_cast<std::size_t>(u)]))
          u = i;
      if (u == 0) return {};  // the pictures of this part do not match its targets
      for (int p = u; p != v; p = pv[static_cast<std::size_t>(p)]) {
        const int q = pv[static_cast<std::size_t>(p)];
        if (at(p) != at(q)) {
          const bool blankFirst = at(p) == puzzles::kBlankFrame;
          moves.push_back(blankFirst ? Move{q, p} : Move{p, q});
          std::swap(at(p), at(q));
        }
      }
      left[static_cast<std::size_t>(v)] = false;
    }
  }
  return moves;
}

// Replays picks on an arrangement, failing on a pick the variant would not take.
Arrangement replay(const TileSwapInstance& inst, Arrangement a, const std::vector<Move>& moves) {
  for (Move m : moves) {
    const auto legal = legalMoves(inst, a);
    const bool ok = std::any_of(legal.begin(), legal.end(), [&](Move l) {
      return (l.first == m.first && l.second == m.second) ||
             (inst.variant != TileVariant::Sliding && l.first == m.second && l.second == m.first);
    });
    EXPECT_TRUE(ok) << inst.field << ": pick " << m.first << " then " << m.second;
    a = apply(inst, a, m);
  }
  return a;
}

std::string nameOf(const TileSwapInstance& inst) {
  return "L" + std::to_string(inst.level) + "_" + std::string(inst.field);
}

std::vector<const TileSwapInstance*> allTileSwaps() {
  std::vector<const TileSwapInstance*> out;
  for (const auto& i : tileSwapInstances()) out.push_back(&i);
  return out;
}

class TileBench : public PuzzleBench {
 public:
  TileSwap tiles{host};
  const TileSwapInstance* inst = nullptr;
  ClipPtr content;

  void openAndStart(const TileSwapInstance& i) {
    inst = &i;
    content = open(i.level, i.room, i.spot, [&](const ClipPtr& c) {
      c->stopAt(i.setupLabel);
      tiles.start(i, c);
    });
    // What the level's success label does is not the puzzle's; here it only stops and is seen.
    const int f = content->symbol().frameOf(std::string(i.successLabel));
    inStep([&] {
      content->setFrameAction(f, Owner(host.life), "success", [this] {
        successAt.push_back(now());
        content->stop();
      });
    });
  }
  ClipPtr tile(int i) const { return content->child("m" + std::to_string(i)); }
  Arrangement frames() const {
    Arrangement a;
    for (int i = 1; i <= inst->tiles(); ++i) a.push_back(tile(i) ? tile(i)->currentFrame() : -1);
    return a;
  }
  // Two picks, then long enough for both swap tweens and any deselect wait.
  void pick(Move m) {
    tap(tile(m.first));
    tap(tile(m.second));
    advance(700);
  }
  bool listening() const {
    for (int i = 1; i <= inst->tiles(); ++i)
      if (tile(i) && tile(i)->hasListener(EventType::Click, inst->clickName)) return true;
    return false;
  }
  std::vector<double> successAt;
};

class TileSwapEach : public ::testing::TestWithParam<const TileSwapInstance*> {};

// The tables as the mechanism relies on them: symmetric adjacency without self-loops, start and
// target of one length holding the same pictures, and no start that is already solved.
TEST_P(TileSwapEach, TablesAreConsistent) {
  const TileSwapInstance& inst = *GetParam();
  ASSERT_EQ(inst.start.size(), inst.target.size());
  ASSERT_EQ(inst.next.size(), inst.start.size());
  for (int i = 1; i <= inst.tiles(); ++i) {
    for (int j : inst.next[static_cast<std::size_t>(i - 1)]) {
      EXPECT_NE(i, j) << "tile " << i << " lists itself";
      EXPECT_TRUE(inst.adjacent(j, i)) << "tile " << i << " lists " << j << " but not back";
    }
  }
  Arrangement a = inst.start, b = inst.target;
  std::sort(a.begin(), a.end());
  std::sort(b.begin(), b.end());
  EXPECT_EQ(a, b) << "start and target hold different pictures";
  EXPECT_NE(inst.start, inst.target);
}

TEST_P(TileSwapEach, SetupShowsTheStartTableAndDoesNotSolve) {
  const TileSwapInstance& inst = *GetParam();
  TileBench b;
  if (inst.precondition) b.host.flags[inst.precondition] = 1;
  b.openAndStart(inst);
  EXPECT_EQ(b.frames(), inst.start);
  for (int i = 1; i <= inst.tiles(); ++i) {
    ASSERT_TRUE(b.tile(i));
    EXPECT_TRUE(b.tile(i)->handCursor()) << "tile " << i;
    EXPECT_EQ(b.tile(i)->props.num, i);
    EXPECT_FALSE(b.tile(i)->playing());
  }
  b.advance(2000);
  EXPECT_TRUE(b.successAt.empty());
  EXPECT_TRUE(b.host.flagsSet.empty());
  EXPECT_TRUE(b.listening());
}

// A shortest solution found here, played through the tiles' own clicks, solves the puzzle with
// the instance's flag, extra actions and success label after its delay.
TEST_P(TileSwapEach, ShortestSolutionPlayedThroughClicksSolves) {
  const TileSwapInstance& inst = *GetParam();
  auto solution = shortestSolution(inst);
  ASSERT_TRUE(solution) << "no solution";
  ASSERT_EQ(replay(inst, inst.start, *solution), inst.target);
  ASSERT_FALSE(solution->empty());
  std::cout << "[ info     ] " << nameOf(inst) << ": shortest solution " << solution->size()
            << " swaps\n";

  TileBench b;
  if (inst.precondition) b.host.flags[inst.precondition] = 1;
  b.openAndStart(inst);
  for (std::size_t n = 0; n + 1 < solution->size(); ++n) {
    b.pick((*solution)[n]);
    ASSERT_TRUE(b.successAt.empty()) << "solved early, after swap " << n + 1;
    ASSERT_TRUE(b.gate());
  }
  EXPECT_EQ(b.frames(), replay(inst, inst.start, {solution->begin(), solution->end() - 1}));
  const Move last = solution->back();
  b.tap(b.tile(last.first));
  b.tap(b.tile(last.second));
  EXPECT_FALSE(b.gate()) << "the gate closes for the swap";
  b.advance(inst.delayMs + 700.0);

  EXPECT_EQ(b.frames(), inst.target);
  ASSERT_EQ(b.successAt.size(), 1u) << "success label " << inst.successLabel;
  const auto checks = b.traced("call " + std::string(inst.checkName));
  ASSERT_FALSE(checks.empty());
  const auto solvingCheck =
      std::find_if(checks.rbegin(), checks.rend(), [&](double t) { return t <= b.successAt[0]; });
  ASSERT_NE(solvingCheck, checks.rend());
  EXPECT_DOUBLE_EQ(b.successAt[0] - *solvingCheck, inst.delayMs);
  if (inst.successFlag) {
    ASSERT_EQ(b.host.flagsSet.size(), 1u);
    EXPECT_EQ(b.host.flagsSet[0].flag, inst.successFlag);
    EXPECT_DOUBLE_EQ(b.host.flagsSet[0].atMs, *solvingCheck);
  } else {
    EXPECT_TRUE(b.host.flagsSet.empty()) << "the success label's own action sets the flag";
  }
  ASSERT_EQ(b.host.performed.size(), inst.extras.size());
  for (std::size_t i = 0; i < inst.extras.size(); ++i) {
    EXPECT_EQ(b.host.performed[i].action, inst.extras[i]) << puzzles::describe(inst.extras[i]);
    EXPECT_DOUBLE_EQ(b.host.performed[i].atMs, *solvingCheck);
  }
  EXPECT_FALSE(b.listening());
  for (int i = 1; i <= inst.tiles(); ++i) {
    ASSERT_TRUE(b.tile(i)) << "tiles stay through the success label in this art";
    EXPECT_FALSE(b.tile(i)->handCursor());
    EXPECT_TRUE(b.tile(i)->filters().empty()) << "tile " << i << " keeps a highlight";
    EXPECT_EQ(b.tile(i)->x(), b.tiles.state(inst)->home[static_cast<std::size_t>(i - 1)].x);
  }
  // Shrinking and sliding open the gate after the check; the level's label closes it again.
  const bool gateOpenWhileWaiting =
      inst.variant == TileVariant::Shrinking || inst.variant == TileVariant::Sliding;
  EXPECT_EQ(b.gate(), gateOpenWhileWaiting);
}

INSTANTIATE_TEST_SUITE_P(AllInstances, TileSwapEach, ::testing::ValuesIn(allTileSwaps()),
                         [](const auto& p) { return nameOf(*p.param); });

// Shortest solutions claimed for two Level 3 puzzles, and one the search can be checked against:
// with every tile next to every other, the fewest swaps are the tiles minus the cycles.
TEST(TileSwapSearch, ShortestSolutionLengths) {
  struct Case {
    int level;
    const char* field;
    std::size_t swaps;
  };
  const TileSwapInstance* all9 = findTileSwap(2, "Z_5_CLIP1");
  ASSERT_TRUE(all9);
  std::vector<bool> seen(9, false);
  std::size_t cycles = 0;
  for (int i = 0; i < 9; ++i) {
    if (seen[static_cast<std::size_t>(i)]) continue;
    ++cycles;
    // Tile i must show target[i]; that frame stands at the tile whose start shows it.
    for (int j = i; !seen[static_cast<std::size_t>(j)];) {
      seen[static_cast<std::size_t>(j)] = true;
      const int want = all9->target[static_cast<std::size_t>(j)];
      j = static_cast<int>(std::find(all9->start.begin(), all9->start.end(), want) -
                           all9->start.begin());
    }
  }
  for (const Case& c :
       {Case{3, "Z_10_CLIP2", 7}, Case{3, "Z_7_CLIP1", 20}, Case{2, "Z_5_CLIP1", 9 - cycles}}) {
    const TileSwapInstance* inst = findTileSwap(c.level, c.field);
    ASSERT_TRUE(inst);
    auto s = shortestSolution(*inst);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->size(), c.swaps) << "Level " << c.level << " " << c.field;
  }
}

std::vector<const TileSwapInstance*> withPrecondition() {
  std::vector<const TileSwapInstance*> out;
  for (const auto& i : tileSwapInstances())
    if (i.precondition) out.push_back(&i);
  return out;
}

class TileSwapPrecondition : public ::testing::TestWithParam<const TileSwapInstance*> {};

// A complete arrangement does not count while the flag is 0; once it is 1, the next completed
// swap that leaves the tiles on target solves, and in the plain variant a failed pick does too.
TEST_P(TileSwapPrecondition, BlocksUntilSetThenTheNextCheckSolves) {
  const TileSwapInstance& inst = *GetParam();
  ASSERT_NE(inst.variant, TileVariant::Sliding);
  const std::vector<Move> solution = anySolution(inst);
  ASSERT_FALSE(solution.empty());
  ASSERT_EQ(replay(inst, inst.start, solution), inst.target);
  TileBench b;
  b.openAndStart(inst);
  for (Move m : solution) b.pick(m);
  ASSERT_EQ(b.frames(), inst.target);
  EXPECT_TRUE(b.successAt.empty());
  EXPECT_TRUE(b.host.flagsSet.empty());
  EXPECT_TRUE(b.listening());
  ASSERT_TRUE(b.gate());

  b.host.flags[inst.precondition] = 1;
  b.advance(1000);
  EXPECT_TRUE(b.successAt.empty()) << "setting the flag alone solves nothing";

  if (inst.variant == TileVariant::Plain) {
    // The first pick again is a failed pick; its check finds the arrangement complete.
    b.tap(b.tile(1));
    b.tap(b.tile(1));
    EXPECT_EQ(b.successAt.size(), 1u);
    EXPECT_FALSE(b.gate());
    b.advance(puzzles::kPlainDeselectMs);
    EXPECT_TRUE(b.gate()) << "the deselect wait opens the gate even after solving";
    return;
  }
  // Away and back: the first swap breaks the arrangement, the second restores and solves.
  const auto moves = legalMoves(inst, inst.target);
  ASSERT_FALSE(moves.empty());
  const Move away = moves.front();
  b.pick(away);
  EXPECT_TRUE(b.successAt.empty());
  b.pick(undo(inst, apply(inst, inst.target, away), away));
  b.advance(inst.delayMs);
  EXPECT_EQ(b.frames(), inst.target);
  EXPECT_EQ(b.successAt.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(WithFlag, TileSwapPrecondition, ::testing::ValuesIn(withPrecondition()),
                         [](const auto& p) { return nameOf(*p.param); });

// A second pick that is the first pick again or not in its list: no swap, the highlight and the
// pick go after the variant's wait, the clicked tile is not kept, and the gate is closed while
// the plain, blank and shrinking variants wait.
struct FailedPick {
  const char* name;
  int level;
  const char* field;
  int first, second;
  double waitMs;
  bool glowUntilWait;  // the blank-tile variant removes highlights at once
};

void PrintTo(const FailedPick& c, std::ostream* os) {
  *os << c.name;
}

class TileSwapFailedPick : public ::testing::TestWithParam<FailedPick> {};

TEST_P(TileSwapFailedPick, NoSwapAndThePickIsDropped) {
  const FailedPick& c = GetParam();
  const TileSwapInstance* inst = findTileSwap(c.level, c.field);
  ASSERT_TRUE(inst);
  TileBench b;
  b.openAndStart(*inst);
  ClipPtr first = b.tile(c.first), second = b.tile(c.second);
  b.tap(first);
  ASSERT_TRUE(hasGlow(*first, inst->glow));
  ASSERT_EQ(b.tiles.state(*inst)->temp, first);
  b.tap(second);
  EXPECT_EQ(b.tiles.state(*inst)->second, nullptr) << "no swap starts";
  EXPECT_EQ(b.dev.scheduler.tweenCount(), 0u);
  EXPECT_FALSE(c.first != c.second && hasGlow(*second, inst->glow));
  if (c.waitMs > 0) {
    EXPECT_FALSE(b.gate());
    EXPECT_EQ(hasGlow(*first, inst->glow), c.glowUntilWait);
    b.advance(c.waitMs - 1);
    EXPECT_FALSE(b.gate());
    EXPECT_NE(b.tiles.state(*inst)->temp, nullptr);
    b.advance(1);
  }
  EXPECT_TRUE(b.gate());
  EXPECT_FALSE(hasGlow(*first, inst->glow));
  EXPECT_EQ(b.tiles.state(*inst)->temp, nullptr);
  EXPECT_EQ(b.frames(), inst->start);
  // The tile clicked second was not kept: the next click is a fresh first pick.
  const int fresh = inst->variant == TileVariant::Sliding ? 5 : c.second;
  b.tap(b.tile(fresh));
  EXPECT_EQ(b.tiles.state(*inst)->temp, b.tile(fresh));
  EXPECT_EQ(b.tiles.state(*inst)->second, nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Variants, TileSwapFailedPick,
    ::testing::Values(FailedPick{"PlainRepeated", 2, "Z_5_CLIP2", 1, 1, 50, true},
                      FailedPick{"PlainNotAdjacent", 2, "Z_5_CLIP2", 1, 3, 50, true},
                      FailedPick{"BlankRepeated", 3, "Z_10_CLIP2", 2, 2, 600, false},
                      FailedPick{"BlankNotAdjacent", 3, "Z_10_CLIP2", 2, 9, 600, false},
                      FailedPick{"ShrinkingRepeated", 1, "Z_6_CLIP2", 1, 1, 50, true},
                      FailedPick{"ShrinkingNotAdjacent", 1, "Z_6_CLIP2", 1, 4, 50, true},
                      FailedPick{"SlidingRepeated", 3, "Z_7_CLIP1", 1, 1, 0, false},
                      FailedPick{"SlidingNotAdjacent", 3, "Z_7_CLIP1", 1, 3, 0, false}),
    [](const auto& p) { return std::string(p.param.name); });

// Blank tiles and empty cells are never a first pick; a blank can be the second pick.
TEST(TileSwapEdges, BlankTileIsNoFirstPickButSwapsAsSecond) {
  const TileSwapInstance* inst = findTileSwap(3, "Z_10_CLIP2");
  ASSERT_TRUE(inst);
  TileBench b;
  b.openAndStart(*inst);
  ASSERT_EQ(b.tile(1)->currentFrame(), puzzles::kBlankFrame);
  b.tap(b.tile(1));
  EXPECT_EQ(b.tiles.state(*inst)->temp, nullptr);
  EXPECT_TRUE(b.tile(1)->filters().empty());
  EXPECT_TRUE(b.gate());
  b.tap(b.tile(2));
  b.tap(b.tile(1));
  b.advance(500);
  EXPECT_EQ(b.tile(1)->currentFrame(), 1);
  EXPECT_EQ(b.tile(2)->currentFrame(), puzzles::kBlankFrame);
}

TEST(TileSwapEdges, SlidingMarksEmptyNeighboursAndMovesAPieceIntoOne) {
  const TileSwapInstance* inst = findTileSwap(3, "Z_7_CLIP1");
  ASSERT_TRUE(inst);
  TileBench b;
  b.openAndStart(*inst);
  b.tap(b.tile(6));  // an empty cell
  EXPECT_EQ(b.tiles.state(*inst)->temp, nullptr);
  EXPECT_EQ(b.frames(), inst->start);
  // Tile 5 (piece 2) lists only tile 6; tile 6 lists 4, 5, 7 and 8.
  b.tap(b.tile(5));
  Arrangement marked = inst->start;
  marked[5] = puzzles::kMarkedCell;
  EXPECT_EQ(b.frames(), marked);
  b.tap(b.tile(6));
  EXPECT_FALSE(b.gate());
  EXPECT_EQ(b.tile(6)->props.fm, puzzles::kEmptyCell);
  b.advance(500);
  Arrangement moved = inst->start;
  moved[4] = puzzles::kEmptyCell;
  moved[5] = 2;
  EXPECT_EQ(b.frames(), moved);
  EXPECT_TRUE(b.gate());
  // From the centre cell every empty neighbour is offered, and the offer goes with the pick.
  b.tap(b.tile(6));
  Arrangement offered = moved;
  for (int j : {4, 5, 7, 8}) offered[static_cast<std::size_t>(j - 1)] = puzzles::kMarkedCell;
  EXPECT_EQ(b.frames(), offered);
  b.tap(b.tile(1));  // another piece
  EXPECT_EQ(b.frames(), moved);
  EXPECT_EQ(b.tiles.state(*inst)->temp, nullptr);
}

// Whatever is clicked, the pictures of 1-2-3 and of 4-5-6 stay in their own group.
TEST(TileSwapEdges, Level2Z8Clip3GroupsNeverMix) {
  const TileSwapInstance* inst = findTileSwap(2, "Z_8_CLIP3");
  ASSERT_TRUE(inst);
  TileBench b;
  b.openAndStart(*inst);
  std::mt19937 rng(8);
  std::uniform_int_distribution<int> pickTile(1, inst->tiles());
  int swaps = 0;
  for (int n = 0; n < 80; ++n) {
    const Arrangement before = b.frames();
    b.tap(b.tile(pickTile(rng)));
    b.tap(b.tile(pickTile(rng)));
    b.advance(700);
    const Arrangement a = b.frames();
    swaps += a != before;
    Arrangement left(a.begin(), a.begin() + 3), right(a.begin() + 3, a.end());
    std::sort(left.begin(), left.end());
    std::sort(right.begin(), right.end());
    ASSERT_EQ(left, (Arrangement{1, 2, 3})) << "after click pair " << n;
    ASSERT_EQ(right, (Arrangement{4, 5, 6})) << "after click pair " << n;
  }
  EXPECT_GT(swaps, 10) << "the random clicks should have swapped often";
}

// The shrinking variant squeezes both tiles during the swap and puts them back whole and home.
TEST(TileSwapEdges, ShrinkingSwapScalesAndRestores) {
  const TileSwapInstance* inst = findTileSwap(1, "Z_6_CLIP2");
  ASSERT_TRUE(inst);
  TileBench b;
  b.openAndStart(*inst);
  const double x1 = b.tile(1)->x(), x2 = b.tile(2)->x();
  b.tap(b.tile(1));
  b.tap(b.tile(2));
  EXPECT_TRUE(hasGlow(*b.tile(2), inst->glow));
  b.advance(200);
  EXPECT_LT(b.tile(1)->scaleX(), 1.0);
  EXPECT_LT(b.tile(2)->scaleY(), 1.0);
  EXPECT_GT(b.tile(1)->x(), x1);
  b.advance(300);
  EXPECT_EQ(b.tile(1)->scaleX(), 1.0);
  EXPECT_EQ(b.tile(2)->scaleY(), 1.0);
  EXPECT_EQ(b.tile(1)->x(), x1);
  EXPECT_EQ(b.tile(2)->x(), x2);
  EXPECT_EQ(b.tile(1)->currentFrame(), inst->start[1]);
  EXPECT_EQ(b.tile(2)->currentFrame(), inst->start[0]);
  EXPECT_TRUE(b.tile(1)->filters().empty());
}

// Leaving the close-up loses the arrangement; the next setup shows the start table.
TEST(TileSwapEdges, ComingBackShowsTheStartTableAgain) {
  const TileSwapInstance* inst = findTileSwap(2, "Z_1_CLIP2");
  ASSERT_TRUE(inst);
  TileBench b;
  b.openAndStart(*inst);
  b.pick({1, 4});
  b.tap(b.tile(2));
  ASSERT_NE(b.frames(), inst->start);
  b.closeSpot();
  b.openAndStart(*inst);
  EXPECT_EQ(b.frames(), inst->start);
  EXPECT_EQ(b.tiles.state(*inst)->temp, nullptr);
  EXPECT_EQ(b.tiles.state(*inst)->glowCount, 0);
}

// Closing the zoom spot during the 700 ms before the success label: the label finds no content
// and nothing happens, while the flag set by the check stays.
TEST(TileSwapEdges, ClosingDuringTheSuccessDelayPlaysNothing) {
  const TileSwapInstance* inst = findTileSwap(3, "Z_7_CLIP1");
  ASSERT_TRUE(inst);
  auto solution = shortestSolution(*inst);
  ASSERT_TRUE(solution);
  TileBench b;
  b.openAndStart(*inst);
  for (std::size_t n = 0; n + 1 < solution->size(); ++n) b.pick((*solution)[n]);
  b.tap(b.tile(solution->back().first));
  b.tap(b.tile(solution->back().second));
  b.advance(450);
  ASSERT_TRUE(b.host.hit(31));
  ClipPtr old = b.content;
  b.closeSpot();
  EXPECT_FALSE(old->onStage());
  b.advance(1000);
  EXPECT_TRUE(b.successAt.empty());
  EXPECT_EQ(old->currentFrame(), old->symbol().frameOf("a4"));
}

}  // namespace
}  // namespace gv::test
