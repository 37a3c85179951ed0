// Tile swap: one mechanism for the four variants, driven by the instance table at the top.
#include "puzzles/tile_swap.hpp"

#include <algorithm>

#include "platform/services.hpp"

namespace gv::puzzles {

namespace {

std::vector<std::vector<int>> everyOther(int n) {
  std::vector<std::vector<int>> next(static_cast<std::size_t>(n));
  for (int i = 1; i <= n; ++i)
    for (int j = 1; j <= n; ++j)
      if (j != i) next[static_cast<std::size_t>(i - 1)].push_back(j);
  return next;
}

std::vector<TileSwapInstance> buildInstances() {
  using V = TileVariant;
  std::vector<TileSwapInstance> t;
  // Level 2. Start `<field>_frmArr`, adjacency `<field>_nextArr`, target `Z<k><r>_FIN_ARR`.
  t.push_back({2,
               "Z_5_CLIP1",
               1,
               5,
               "a4",
               "a5",
               V::Plain,
               {5, 7, 3, 8, 4, 6, 1, 9, 2},
               everyOther(9),
               {9, 8, 2, 3, 1, 7, 4, 6, 5},
               glows::kLevel2,
               0,
               10,
               {},
               0,
               "Z_5_CLIP1_MoveFun1",
               "Z_5_CLIP1_fun1",
               "Z_5_CLIP1_endFun",
               "Z_5_CLIP1_checkFun"});
  t.push_back({2,
               "Z_1_CLIP2",
               2,
               1,
               "a4",
               "a5",
               V::Plain,
               {2, 5, 4, 1, 3, 6},
               {{4, 5}, {5, 6}, {4, 5, 6}, {1, 3}, {1, 2, 3}, {2, 3}},
               {6, 3, 1, 4, 2, 5},
               glows::kLevel2,
               0,
               20,
               {},
               0,
               "Z_1_CLIP2_MoveFun1",
               "Z_1_CLIP2_fun1",
               "Z_1_CLIP2_endFun",
               "Z_1_CLIP2_checkFun"});
  t.push_back({2,
               "Z_5_CLIP2",
               2,
               5,
               "a2",
               "a3",
               V::Plain,
               {3, 2, 1},
               {{2}, {1, 3}, {2}},
               {1, 2, 3},
               glows::kLevel2,
               0,
               24,
               {},
               0,
               "Z_5_CLIP2_MoveFun1",
               "Z_5_CLIP2_fun1",
               "Z_5_CLIP2_endFun",
               "Z_5_CLIP2_checkFun"});
  t.push_back({2,
               "Z_10_CLIP2",
               2,
               10,
               "a2",
               "a3",
               V::Blank,
               {3, 4, 1, 6, 9, 5, 9, 2, 7, 8, 1},
               {{6}, {5}, {7}, {5}, {2, 4, 6, 9}, {1, 5, 7, 11}, {3, 6, 8, 10}, {7}, {5}, {7}, {6}},
               {1, 7, 6, 8, 9, 3, 9, 1, 2, 4, 5},
               glows::kLevel2,
               49,
               0,
               {},
               0,
               "Z_10_CLIP2_MoveFun1",
               "Z_10_CLIP2_fun1",
               "Z_10_CLIP2_endFun",
               "Z_10_CLIP2_checkFun"});
  t.push_back({2,
               "Z_5_CLIP3",
               3,
               5,
               "a2",
               "a3",
               V::Plain,
               {1, 3, 3, 1, 4, 1, 2, 1, 4, 2, 1, 2, 4, 2, 4},
               {{2, 6},
                {1, 3, 7},
                {2, 4, 8},
                {3, 5, 9},
                {4, 10},
                {1, 7, 11},
                {2, 6, 8, 12},
                {3, 7, 9, 13},
                {4, 8, 10, 14},
                {5, 9, 15},
                {6, 12},
                {7, 11, 13},
                {8, 12, 14},
                {9, 13, 15},
                {10, 14}},
               {4, 4, 2, 2, 1, 4, 3, 2, 1, 1, 4, 3, 2, 1, 1},
               glows::kLevel2,
               50,
               38,
               {},
               0,
               "Z_5_CLIP3_MoveFun1",
               "Z_5_CLIP3_fun1",
               "Z_5_CLIP3_endFun",
               "Z_5_CLIP3_checkFun"});
  t.push_back({2,
               "Z_8_CLIP3",
               3,
               8,
               "a2",
               "a3",
               V::Plain,
               {1, 2, 3, 4, 5, 6},
               {{2}, {1, 3}, {2}, {5}, {4, 6}, {5}},
               {3, 1, 2, 5, 6, 4},
               glows::kLevel2,
               8,
               41,
               {},
               0,
               "Z_8_CLIP3_MoveFun1",
               "Z_8_CLIP3_fun1",
               "Z_8_CLIP3_endFun",
               "Z_8_CLIP3_checkFun"});
  // Level 1: `Z_6_CLIP2_PuzzfrmArr2`, `Z_6_CLIP2_PuzznextArr2`, `Z_6_CLIP2_PuzzAnsArr2`.
  t.push_back({1,
               "Z_6_CLIP2",
               2,
               6,
               "a4",
               "a5",
               V::Shrinking,
               {7, 5, 6, 1, 4, 2, 3},
               {{2, 7}, {1, 3}, {2, 4}, {3, 5}, {4, 6}, {5, 7}, {1, 6}},
               {1, 2, 3, 4, 5, 6, 7},
               glows::kZ6Clip2Level1,
               23,
               25,
               {removeItem(16), clearDownClip()},
               700,
               "Z_6_CLIP2_MoveFun2",
               "Z_6_CLIP2_fun2",
               "Z_6_CLIP2_endFun1",
               "Z_6_CLIP2_checkFun1"});
  // Level 3: `frmArr1_Z_7_CLIP1`, `nextArr1_Z_7_CLIP1`, `AnsArr_Z_7_CLIP1`; then `Z_10_CLIP2_*`.
  t.push_back({3,
               "Z_7_CLIP1",
               1,
               7,
               "a4",
               "a5",
               V::Sliding,
               {1, 6, 6, 6, 2, 6, 6, 6, 3, 6, 6, 6, 4, 6, 6},
               {{2},
                {4, 3, 1},
                {2},
                {6, 2},
                {6},
                {4, 5, 7, 8},
                {6},
                {6, 10},
                {10},
                {8, 9, 11, 12},
                {10},
                {14, 10},
                {14},
                {12, 13, 15},
                {14}},
               {6, 6, 4, 6, 6, 6, 1, 6, 6, 6, 2, 6, 6, 6, 3},
               glows::kZ7Clip1,
               0,
               31,
               {clearDownClip()},
               700,
               "Z_7_CLIP1_MoveFun1",
               "fun1_Z_7_CLIP1",
               "endFun_Z_7_CLIP1",
               "checkFun_Z_7_CLIP1"});
  t.push_back(
      {3,
       "Z_10_CLIP2",
       2,
       10,
       "a4",
       "a5",
       V::Blank,
       {9, 1, 2, 3, 4, 5, 6, 7, 8},
       {{2, 4}, {3, 1, 5}, {6, 2}, {1, 5, 7}, {2, 4, 6, 8}, {3, 5, 9}, {4, 8}, {5, 7, 9}, {6, 8}},
       {3, 2, 1, 6, 7, 5, 8, 4, 9},
       glows::kLevel3,
       0,
       0,
       {},
       0,
       "Z_10_CLIP2_MoveFun1",
       "Z_10_CLIP2_fun1",
       "Z_10_CLIP2_endFun",
       "Z_10_CLIP2_checkFun"});
  return t;
}

}  // namespace

bool TileSwapInstance::adjacent(int a, int b) const {
  if (a < 1 || a > static_cast<int>(next.size())) return false;
  const auto& list = next[static_cast<std::size_t>(a - 1)];
  return std::find(list.begin(), list.end(), b) != list.end();
}

const std::vector<TileSwapInstance>& tileSwapInstances() {
  static const std::vector<TileSwapInstance> table = buildInstances();
  return table;
}

const TileSwapInstance* findTileSwap(int level, std::string_view field) {
  for (const auto& inst : tileSwapInstances())
    if (inst.level == level && inst.field == field) return &inst;
  return nullptr;
}

const TileSwap::State* TileSwap::state(const TileSwapInstance& inst) const {
  auto it = states_.find(&inst);
  return it == states_.end() ? nullptr : &it->second;
}

Point TileSwap::homeOf(const State& s, int i) const {
  if (i < 1 || i > static_cast<int>(s.home.size())) return {};
  return s.home[static_cast<std::size_t>(i - 1)];
}

ClipPtr TileSwap::tile(const State& s, int i) const {
  if (i < 1 || i > static_cast<int>(s.tiles.size())) return nullptr;
  return s.tiles[static_cast<std::size_t>(i - 1)].lock();
}

void TileSwap::forEachTile(const State& s, const std::function<void(Clip&)>& fn) const {
  for (const auto& w : s.tiles)
    if (ClipPtr t = w.lock()) fn(*t);
}

void TileSwap::start(const TileSwapInstance& inst, const ClipPtr& content) {
  if (!content) return;
  detail::traceCall(*content, inst.setupName);
  State& s = stateOf(inst);
  // A tile of an earlier setup may still listen if its content was not replaced.
  forEachTile(s, [&](Clip& t) { t.off(EventType::Click, guard_.owner(), inst.clickName); });
  const int generation = s.generation + 1;
  s = State{};
  s.generation = generation;
  s.content = content;
  s.bound = true;
  for (int i = 1; i <= inst.tiles(); ++i) {
    ClipPtr t = detail::childOf(*content, "m", i, inst.field, host_.log());
    s.tiles.push_back(t);
    s.home.push_back(t ? Point{t->x(), t->y()} : Point{});
    if (!t) continue;
    t->stopAt(inst.start[static_cast<std::size_t>(i - 1)]);
    t->props.num = i;
    t->props.dx = static_cast<int>(t->x());
    t->props.dy = static_cast<int>(t->y());
    detail::markClickable(*t, true);
    std::weak_ptr<Clip> weak = t;
    t->on(EventType::Click, guard_.owner(), std::string(inst.clickName),
          [this, &inst, weak](const Event&) {
            if (!guard_.live()) return;
            if (ClipPtr c = weak.lock()) click(inst, c);
          });
  }
}

void TileSwap::click(const TileSwapInstance& inst, const ClipPtr& t) {
  State& s = stateOf(inst);
  if (!s.bound || s.second) return;  // a swap runs: the gate keeps clicks away, so does this
  if (inst.variant == TileVariant::Sliding) {
    clickSliding(inst, s, t);
    return;
  }
  if (!s.temp) {
    if (inst.variant == TileVariant::Blank && t->currentFrame() == kBlankFrame) return;
    s.clip = t;
    s.temp = t;
    s.glowCount = 1;
    detail::addGlow(*t, inst.glow);
    return;
  }
  s.clip = t;
  s.glowCount = 2;
  if (!inst.adjacent(s.temp->props.num, t->props.num)) {
    failedPick(inst, s);
    return;
  }
  s.second = t;
  startSwap(inst, s);
}

void TileSwap::clickSliding(const TileSwapInstance& inst, State& s, const ClipPtr& t) {
  const int frame = t->currentFrame();
  s.clip = t;
  if (!s.temp) {
    if (frame < 1 || frame > 4) return;  // an empty cell is not a piece
    s.temp = t;
    s.glowCount = 1;
    detail::addGlow(*t, inst.glow);
    for (int j = 1; j <= inst.tiles(); ++j)
      if (ClipPtr n = tile(s, j);
          n && inst.adjacent(t->props.num, j) && n->currentFrame() == kEmptyCell)
        n->stopAt(kMarkedCell);
    return;
  }
  const bool empty = frame == kMarkedCell || frame == kEmptyCell;
  forEachTile(s, [](Clip& c) {
    if (c.currentFrame() == kMarkedCell) c.stopAt(kEmptyCell);
  });
  if (empty && inst.adjacent(s.temp->props.num, t->props.num)) {
    s.glowCount = 2;
    s.second = t;
    startSwap(inst, s);
    return;
  }
  detail::removeGlow(*s.temp, inst.glow);
  s.temp.reset();
  s.glowCount = 0;
}

void TileSwap::startSwap(const TileSwapInstance& inst, State& s) {
  s.temp->props.fm = s.temp->currentFrame();
  s.second->props.fm = s.second->currentFrame();
  detail::addGlow(*s.second, inst.glow);
  host_.setGate(false);
  const Point a = homeOf(s, s.temp->props.num);
  const Point b = homeOf(s, s.second->props.num);
  TweenTo toB{b.x, b.y}, toA{a.x, a.y};
  if (inst.variant == TileVariant::Shrinking) {
    toB.scaleX = toA.scaleX = 0.2;
    toB.scaleY = toA.scaleY = 0.1;
  }
  const int gen = s.generation;
  auto end = [this, &inst, gen] {
    if (guard_.live() && stateOf(inst).generation == gen) endFun(inst);
  };
  Scheduler& clock = host_.scheduler();
  clock.tween(s.temp, kSwapSeconds, toB, Ease::Default, guard_.owner(), std::string(inst.endName),
              end);
  clock.tween(s.second, kSwapSeconds, toA, Ease::Default, guard_.owner(), std::string(inst.endName),
              end);
}

void TileSwap::failedPick(const TileSwapInstance& inst, State& s) {
  const int gen = s.generation;
  auto later = [this, &inst, gen](bool removeGlow) {
    return [this, &inst, gen, removeGlow] {
      if (!guard_.live()) return;
      State& st = stateOf(inst);
      host_.setGate(true);  // even for an earlier setup: the gate was closed for this wait
      if (st.generation != gen) return;
      if (removeGlow && st.temp) detail::removeGlow(*st.temp, inst.glow);
      st.temp.reset();
      st.glowCount = 0;
    };
  };
  switch (inst.variant) {
    case TileVariant::Plain:
      checkFun(inst);
      host_.setGate(false);
      host_.scheduler().setTimeout(kPlainDeselectMs, guard_.owner(), std::string(inst.clickName),
                                   later(true));
      break;
    case TileVariant::Shrinking:
      host_.setGate(false);
      host_.scheduler().setTimeout(kPlainDeselectMs, guard_.owner(), std::string(inst.clickName),
                                   later(true));
      break;
    case TileVariant::Blank:
      host_.setGate(false);
      forEachTile(s, [&](Clip& c) { detail::removeGlow(c, inst.glow); });
      host_.scheduler().setTimeout(kBlankDeselectMs, guard_.owner(), std::string(inst.clickName),
                                   later(false));
      break;
    case TileVariant::Sliding:
      break;  // handled at once by clickSliding
  }
}

void TileSwap::endFun(const TileSwapInstance& inst) {
  State& s = stateOf(inst);
  const bool gateEachEnd =
      inst.variant == TileVariant::Shrinking || inst.variant == TileVariant::Sliding;
  ++s.correctCount;
  if (s.correctCount < 2) {
    if (gateEachEnd) host_.setGate(true);
    return;
  }
  if (!s.temp || !s.second) return;
  for (const ClipPtr& c : {s.temp, s.second}) {
    if (inst.variant == TileVariant::Shrinking) {
      c->setScaleX(1);
      c->setScaleY(1);
    }
    const Point home = homeOf(s, c->props.num);
    c->setPosition(home.x, home.y);
    detail::removeGlow(*c, inst.glow);
  }
  const int firstFm = s.temp->props.fm, secondFm = s.second->props.fm;
  s.temp->stopAt(secondFm);
  s.second->stopAt(firstFm);
  if (!gateEachEnd) host_.setGate(true);
  s.temp.reset();
  s.second.reset();
  s.correctCount = 0;
  s.glowCount = 0;
  checkFun(inst);
  if (gateEachEnd) host_.setGate(true);
}

void TileSwap::checkFun(const TileSwapInstance& inst) {
  State& s = stateOf(inst);
  ClipPtr content = s.content.lock();
  if (!content || !s.bound) return;
  detail::traceCall(*content, inst.checkName);
  if (inst.precondition != 0 && !host_.hit(inst.precondition)) return;
  for (int i = 1; i <= inst.tiles(); ++i) {
    ClipPtr t = tile(s, i);
    const auto at = static_cast<std::size_t>(i - 1);
    if (!t || at >= inst.target.size() || t->currentFrame() != inst.target[at]) return;
  }
  host_.setGate(false);
  if (inst.successFlag != 0) host_.setHit(inst.successFlag);
  forEachTile(s, [&](Clip& c) {
    detail::markClickable(c, false);
    c.off(EventType::Click, guard_.owner(), inst.clickName);
  });
  s.bound = false;
  detail::performAll(host_, inst.extras, *content);
  if (inst.delayMs <= 0) {
    content->playFrom(inst.successLabel);
    return;
  }
  std::weak_ptr<Clip> weak = content;
  host_.scheduler().setTimeout(inst.delayMs, guard_.owner(), std::string(inst.checkName),
                               [this, &inst, weak] {
                                 if (guard_.live())
                                   detail::playFromIfShown(weak, inst.successLabel);
                               });
}

}  // namespace gv::puzzles
