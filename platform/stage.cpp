// Steps, the end-of-step queue, frame ticks and input delivery.
#include "platform/stage.hpp"

#include <algorithm>
#include <utility>

#include "platform/services.hpp"

namespace gv {

namespace {

constexpr int kMaxDrainRounds = 10000;

// Number of parents above c, so the root gives 0; drain sorts by it.
int depthOf(const Clip& c) {
  int d = 0;
  for (const Clip* p = c.parent(); p; p = p->parent()) ++d;
  return d;
}

// A hit with a null target means content covers the point but nothing there may take input; it
// still stops the search of siblings beneath.
struct Hit {
  bool hit = false;
  Clip* target = nullptr;
};

// The topmost content under p decides; the target is the deepest Clip on its chain that may
// receive input. A Clip with mouseChildren off takes the hits of its whole subtree.
Hit hitClip(Clip& c, Point p, bool allowed) {
  if (!c.visible() || c.maskHides(p)) return {};
  const bool childrenAllowed = allowed && c.mouseChildren();
  const auto& kids = c.children();
  // Later children lie on top, so they are tried first. A child hit without a target falls back to
  // this Clip, which is how a Clip with mouseChildren off collects its subtree's hits.
  for (auto it = kids.rbegin(); it != kids.rend(); ++it) {
    Hit h = hitClip(**it, p, childrenAllowed);
    if (!h.hit) continue;
    if (h.target) return h;
    return {true, allowed && c.mouseEnabled() ? &c : nullptr};
  }
  if (c.hitsOwnContent(p)) return {true, allowed && c.mouseEnabled() ? &c : nullptr};
  return {};
}

}  // namespace

Stage::Stage(const Library& lib, Log& log) : lib_(lib), log_(log) {}

Stage::~Stage() {
  if (root_) root_->detach();
}

ClipPtr Stage::instantiate(std::string_view symbol, std::string name) {
  const Symbol* sym = lib_.find(symbol);
  if (!sym) {
    log_.line("art: no symbol \"" + std::string(symbol) + "\"");
    return nullptr;
  }
  return std::make_shared<Clip>(lib_, *sym, std::move(name), -1);
}

void Stage::setRoot(ClipPtr root) {
  if (root_) root_->detach();
  root_ = std::move(root);
  if (root_) root_->attach(nullptr, this);
}

void Stage::step(const Callback<void()>& fn) {
  ++depth_;
  fn();
  --depth_;
  // A nested step ends here; its queued work waits for the outermost one.
  if (depth_ != 0) return;
  drain();
  while (!atStepEnd_.empty()) {
    std::vector<Callback<void()>> batch;
    // Swapped out because a callback may call atStepEnd again; that work lands in the emptied
    // vector and runs in the next turn of the loop.
    batch.swap(atStepEnd_);
    ++depth_;  // work done here folds into this step too
    for (auto& f : batch) f();
    --depth_;
    drain();
  }
}

void Stage::atStepEnd(Callback<void()> fn) {
  if (depth_ == 0) {
    fn();
    return;
  }
  atStepEnd_.push_back(std::move(fn));
}

void Stage::enqueueEntry(Clip& c) {
  // The flag stands for one place in the queue; drain clears it.
  if (c.pendingEntry) return;
  c.pendingEntry = true;
  pending_.push_back(c.weak_from_this());
}

void Stage::drain() {
  ++depth_;  // steps started by drained actions fold into this one
  for (int round = 0; !pending_.empty(); ++round) {
    if (round == kMaxDrainRounds) {
      log_.line("runtime: frame actions keep bringing new Clips; queue dropped");
      // Without clearing the flags, enqueueEntry would refuse these Clips from then on.
      for (auto& w : pending_)
        if (auto c = w.lock()) c->pendingEntry = false;
      pending_.clear();
      break;
    }
    std::deque<std::weak_ptr<Clip>> batch;
    batch.swap(pending_);
    std::vector<ClipPtr> live;
    live.reserve(batch.size());
    // Owning pointers keep each Clip alive through the round, even if an earlier action drops it.
    for (auto& w : batch)
      if (auto c = w.lock()) live.push_back(std::move(c));
    // Parents run before children, ties in queue order: depths 2, 0, 2 run as the second, first,
    // third.
    std::stable_sort(live.begin(), live.end(),
                     [](const ClipPtr& a, const ClipPtr& b) { return depthOf(*a) < depthOf(*b); });
    for (auto& c : live) {
      if (!c->pendingEntry) continue;  // ran already through a frame move
      // Cleared before the action runs, so that the action can queue its own Clip for the next
      // round.
      c->pendingEntry = false;
      if (c->onStage()) c->runCurrentAction();
    }
  }
  --depth_;
}

// Collects the playing Clips first and advances them afterwards, since advancing can change the
// tree. Children are pushed in reverse so that they pop in their own order.
bool Stage::tickFrames() {
  if (!root_) return false;
  std::vector<std::weak_ptr<Clip>> playing;
  std::vector<Clip*> walk{root_.get()};
  while (!walk.empty()) {
    Clip* c = walk.back();
    walk.pop_back();
    if (c->playing()) playing.push_back(c->weak_from_this());
    const auto& kids = c->children();
    for (auto it = kids.rbegin(); it != kids.rend(); ++it) walk.push_back(it->get());
  }
  for (auto& w : playing) {
    auto c = w.lock();
    // An earlier advance may have removed or stopped this Clip; one started meanwhile waits for
    // the next tick.
    if (c && c->onStage() && c->playing()) c->advance();
  }
  return !playing.empty();
}

bool Stage::playingSeen() const {
  if (!root_) return false;
  std::vector<std::pair<const Clip*, bool>> walk{{root_.get(), true}};
  while (!walk.empty()) {
    const auto [c, shownAbove] = walk.back();
    walk.pop_back();
    const bool shown = shownAbove && c->visible();
    // Hidden subtrees are walked too, as a hidden Clip with a frame action still counts.
    if (c->playing() && (shown || c->hasAnyFrameAction())) return true;
    for (const auto& k : c->children()) walk.emplace_back(k.get(), shown);
  }
  return false;
}

bool Stage::gate() const {
  return root_ && root_->mouseChildren();
}

void Stage::setGate(bool on) {
  if (!root_) return;
  // Both switches are needed: with only mouseChildren off, the root itself would become the target
  // of hits on its children.
  root_->setMouseChildren(on);
  root_->setMouseEnabled(on);
}

Clip* Stage::hitTest(Point p) const {
  if (!root_) return nullptr;
  return hitClip(*root_, p, true).target;
}

void Stage::deliver(EventType type, Clip* target, Point p) {
  // The chain is fixed and owned before any handler runs, so a handler that removes Clips changes
  // neither who gets the event nor their lifetime. Dispatch goes from the target up to the root.
  std::vector<ClipPtr> chain;
  for (Clip* c = target; c; c = c->parent()) chain.push_back(c->shared_from_this());
  if (tracing())
    trace(std::string(type == EventType::Click ? "event click " : "event press ") + target->path());
  Event e{type, target, nullptr, p};
  for (auto& c : chain) {
    e.currentTarget = c.get();
    c->dispatch(e);
  }
}

void Stage::press(Point p) {
  step([&] {
    Clip* t = hitTest(p);
    // A press on nothing also forgets the previous target.
    pressTarget_ = t ? t->weak_from_this() : std::weak_ptr<Clip>();
    if (t) deliver(EventType::Press, t, p);
  });
}

void Stage::release(Point p) {
  step([&] {
    Clip* t = hitTest(p);
    auto pressed = pressTarget_.lock();
    // Reset before delivery, so one press yields at most one click. A pressed Clip that has died
    // locks to null and matches nothing.
    pressTarget_.reset();
    if (t && pressed.get() == t) deliver(EventType::Click, t, p);
  });
}

ClipPtr Stage::resolve(std::string_view path) const {
  if (!root_) return nullptr;
  ClipPtr c = root_;
  std::size_t i = 0;
  while (i < path.size()) {
    if (path[i] == '/') {
      ++i;
      continue;
    }
    // The last name has no slash after it, so min ends it at the path's end: in "a/b", b spans 2
    // to 3. Empty parts are skipped, so "" and "/" both give the root.
    const std::size_t j = std::min(path.find('/', i), path.size());
    c = c->child(path.substr(i, j - i));
    if (!c) return nullptr;
    i = j;
  }
  return c;
}

}  // namespace gv
