// Tile swap: one mechanism for the four variants, driven by the instance a level hands it.
#include "puzzles/tile_swap.hpp"

#include <algorithm>

#include "platform/services.hpp"

namespace gv::puzzles {

// Runs the tile-swap puzzles from each instance's tables. start binds the tiles' clicks, click
// collects a first and a second pick, and startSwap moves the two clips across each other. endFun
// then puts both clips back on their own homes and exchanges their frames, so a tile keeps its
// number and place and only its picture moves; checkFun compares those frames with the target
// table. State is keyed by the instance's address and the callbacks hold a reference to it, so an
// instance must stay put while its puzzle is in use.
bool TileSwapInstance::adjacent(int a, int b) const {
  if (a < 1 || a > static_cast<int>(next.size())) return false;
  const auto& list = next[static_cast<std::size_t>(a - 1)];
  return std::find(list.begin(), list.end(), b) != list.end();
}

// Looks up without creating an entry, so an instance nobody touched gives null, whereas stateOf
// would add an empty state for it.
const TileSwap::State* TileSwap::state(const TileSwapInstance& inst) const {
  auto it = states_.find(&inst);
  return it == states_.end() ? nullptr : &it->second;
}

Point TileSwap::homeOf(const State& s, int i) const {
  if (i < 1 || i > static_cast<int>(s.home.size())) return {};
  return s.home[static_cast<std::size_t>(i - 1)];
}

// Null covers a number out of range, a child missing at setup and a clip that has since gone;
// callers treat the three alike.
ClipPtr TileSwap::tile(const State& s, int i) const {
  if (i < 1 || i > static_cast<int>(s.tiles.size())) return nullptr;
  return s.tiles[static_cast<std::size_t>(i - 1)].lock();
}

void TileSwap::forEachTile(const State& s, const Callback<void(Clip&)>& fn) const {
  for (const auto& w : s.tiles)
    if (ClipPtr t = w.lock()) fn(*t);
}

void TileSwap::start(const TileSwapInstance& inst, const ClipPtr& content) {
  if (!content) return;
  detail::traceCall(*content, inst.setupName);
  State& s = stateOf(inst);
  // A tile of an earlier setup may still listen if its content was not replaced.
  forEachTile(s, [&](Clip& t) { t.off(EventType::Click, guard_.owner(), inst.clickName); });
  // Taken before the state is wiped. If the count restarted with State{}, each setup would be
  // number 1 and a tween left from the previous one would pass the generation test in its
  // callback.
  const int generation = s.generation + 1;
  s = State{};
  s.generation = generation;
  s.content = content;
  s.bound = true;
  for (int i = 1; i <= inst.tiles(); ++i) {
    ClipPtr t = detail::childOf(*content, "m", i, inst.field, host_.log());
    // Pushed even when the child is missing, so that entry i - 1 stays tile i; skipping it would
    // shift the number of each later tile.
    s.tiles.push_back(t);
    s.home.push_back(t ? Point{t->x(), t->y()} : Point{});
    if (!t) continue;
    t->stopAt(inst.start[static_cast<std::size_t>(i - 1)]);
    t->props.num = i;
    // The props hold whole units, 12.7 becoming 12; the moves use the exact point in home instead.
    t->props.dx = static_cast<int>(t->x());
    t->props.dy = static_cast<int>(t->y());
    detail::markClickable(*t, true);
    // The listener lives on the clip itself, so a strong pointer in it would make the clip keep
    // itself alive.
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
    // A blank tile cannot be the first pick but may be the second, so a move starts from a picture
    // tile.
    if (inst.variant == TileVariant::Blank && t->currentFrame() == kBlankFrame) return;
    s.clip = t;
    s.temp = t;
    s.glowCount = 1;
    detail::addGlow(*t, inst.glow);
    return;
  }
  s.clip = t;
  s.glowCount = 2;
  // The first pick's list decides. If tile 1 lists 2 but tile 2 does not list 1, picking 1 then 2
  // swaps while 2 then 1 is refused.
  if (!inst.adjacent(s.temp->props.num, t->props.num)) {
    // A tile tapped again is a change of mind; any other is a swap turned down.
    if (t != s.temp)
      if (ClipPtr c = s.content.lock()) host_.refused("swap", *c);
    failedPick(inst, s);
    return;
  }
  // Set only once the swap is accepted, which is why click can read a non-null second as a swap in
  // progress.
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
    // Offers the destinations: each empty neighbour goes from frame 6 to 5 until the next click.
    for (int j = 1; j <= inst.tiles(); ++j)
      if (ClipPtr n = tile(s, j);
          n && inst.adjacent(t->props.num, j) && n->currentFrame() == kEmptyCell)
        n->stopAt(kMarkedCell);
    return;
  }
  const bool empty = frame == kMarkedCell || frame == kEmptyCell;
  // Marks go before startSwap records the frames. Moving piece 2 into a marked cell must exchange
  // 2 and 6; with the mark left on, frame 5 would travel to the piece's old place. The clicked
  // cell's own frame was read above, before this.
  forEachTile(s, [](Clip& c) {
    if (c.currentFrame() == kMarkedCell) c.stopAt(kEmptyCell);
  });
  if (empty && inst.adjacent(s.temp->props.num, t->props.num)) {
    s.glowCount = 2;
    s.second = t;
    startSwap(inst, s);
    return;
  }
  if (t != s.temp)
    if (ClipPtr c = s.content.lock()) host_.refused("slide", *c);
  detail::removeGlow(*s.temp, inst.glow);
  s.temp.reset();
  s.glowCount = 0;
}

// Needs temp and second both set. Records the two frames in fm, from which endFun exchanges them,
// and sends each clip to the other's home.
void TileSwap::startSwap(const TileSwapInstance& inst, State& s) {
  s.temp->props.fm = s.temp->currentFrame();
  s.second->props.fm = s.second->currentFrame();
  detail::addGlow(*s.second, inst.glow);
  host_.setGate(false);
  host_.cue("tile_step");
  const Point a = homeOf(s, s.temp->props.num);
  const Point b = homeOf(s, s.second->props.num);
  TweenTo toB{b.x, b.y}, toA{a.x, a.y};
  if (inst.variant == TileVariant::Shrinking) {
    toB.scaleX = toA.scaleX = 0.2;
    toB.scaleY = toA.scaleY = 0.1;
  }
  const int gen = s.generation;
  // Both tweens share this callback, so endFun runs twice for one swap and counts its calls.
  auto end = [this, &inst, gen] {
    if (guard_.live() && stateOf(inst).generation == gen) endFun(inst);
  };
  Scheduler& clock = host_.scheduler();
  clock.tween(s.temp, kSwapSeconds, toB, Ease::Default, guard_.owner(), std::string(inst.endName),
              end);
  clock.tween(s.second, kSwapSeconds, toA, Ease::Default, guard_.owner(), std::string(inst.endName),
              end);
}

// Keeps the gate closed for a short wait and then forgets the first pick. The flag given to later
// says whether the glow still has to come off by then.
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
      // Nothing has moved, but the precondition may have been met since the last swap, so a
      // picture finished earlier can be accepted here.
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
      // The glow goes at once here, so the timer passes false and only clears the pick.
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
  // The first tween to end only counts. Where the gate opens already, click still turns input away
  // because second is set.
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
  // Uses the frames noted by startSwap: tiles 2 and 3 showing 7 and 4 end with tile 2 on 4 and
  // tile 3 on 7.
  const int firstFm = s.temp->props.fm, secondFm = s.second->props.fm;
  s.temp->stopAt(secondFm);
  s.second->stopAt(firstFm);
  // For Plain and Blank the gate opens before the check, so that the closing done by checkFun on a
  // solve stands.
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
  // A missing tile or a target table shorter than the tile count makes the picture count as not
  // made.
  auto made = [&] {
    for (int i = 1; i <= inst.tiles(); ++i) {
      ClipPtr t = tile(s, i);
      const auto at = static_cast<std::size_t>(i - 1);
      if (!t || at >= inst.target.size() || t->currentFrame() != inst.target[at]) return false;
    }
    return true;
  };
  if (inst.precondition != 0 && !host_.hit(inst.precondition)) {
    // The picture made before its clue was seen: nothing opens and the level may say why, or
    // the level takes it.
    if (!made() || !host_.rightBeforeClue({inst.precondition}, *content)) return;
  }
  if (!made()) return;
  host_.setGate(false);
  host_.cue("tile_solved");
  if (inst.successFlag != 0) host_.setHit(inst.successFlag);
  forEachTile(s, [&](Clip& c) {
    detail::markClickable(c, false);
    c.off(EventType::Click, guard_.owner(), inst.clickName);
  });
  // From here click and checkFun return early until the next start binds the tiles again.
  s.bound = false;
  detail::performAll(host_, inst.extras, *content);
  if (inst.delayMs <= 0) {
    content->playFrom(inst.successLabel);
    return;
  }
  // Held weakly so that the wait does not keep a closed close-up's content alive.
  std::weak_ptr<Clip> weak = content;
  host_.scheduler().setTimeout(inst.delayMs, guard_.owner(), std::string(inst.checkName),
                               [this, &inst, weak] {
                                 if (guard_.live())
                                   detail::playFromIfShown(weak, inst.successLabel);
                               });
}

}  // namespace gv::puzzles
