// Helpers shared by the puzzle mechanisms.
#include "puzzles/puzzle_host.hpp"

#include <algorithm>

#include "platform/services.hpp"
#include "platform/stage.hpp"

namespace gv::puzzles {

// Small steps the puzzle mechanisms share: naming an action for logs, changing a Clip's glow and
// clickability, finding numbered children, and running an instance's actions. They keep no state
// of their own; callers pass in the Clip, host or log to work on.
std::string describe(const PuzzleAction& a) {
  using K = PuzzleAction::Kind;
  switch (a.kind) {
    case K::SetFlag:
      return "set flag " + std::to_string(a.flag);
    case K::ClearDownClip:
      return "clear DOWN_CLIP";
    case K::OpenSubView:
      return "open sub-view";
    case K::RemoveItem:
      return "remove item " + std::to_string(a.item);
    case K::OfferPickup:
      return "offer obj" + std::to_string(a.item) + "_" + std::to_string(a.instance);
    case K::OfferMultiple:
      return "offer multiple obj" + std::to_string(a.item) + "_" + std::to_string(a.instance);
  }
  return "unknown action";
}

namespace detail {

// An equal glow is not added twice, so repeated picks do not stack it.
void addGlow(Clip& c, const GlowFilter& g) {
  auto& f = c.filters();
  if (std::find(f.begin(), f.end(), g) == f.end()) f.push_back(g);
}

void removeGlow(Clip& c, const GlowFilter& g) {
  std::erase(c.filters(), g);
}

// Unmarking leaves mouse input and click listeners in place; the caller must remove its own
// listener.
void markClickable(Clip& c, bool on) {
  c.setHandCursor(on);
  if (on) c.setMouseEnabled(true);
}

void traceCall(const Clip& content, std::string_view name) {
  if (Stage* s = content.stage(); s && s->tracing()) s->trace("call " + std::string(name));
}

ClipPtr childOf(Clip& content, std::string_view prefix, int i, std::string_view instance,
                Log& log) {
  const std::string name = std::string(prefix) + std::to_string(i);
  ClipPtr c = content.child(name);
  if (!c)
    log.line("puzzle " + std::string(instance) + ": no " + name + " in " + content.path() +
             " on frame " + std::to_string(content.currentFrame()));
  return c;
}

int numberInName(std::string_view name) {
  // At most five digits are read, so n stays within 99999 and cannot overflow. "m" and "m1x" both
  // give 0.
  if (name.size() < 2 || name.size() > 6) return 0;
  int n = 0;
  for (char ch : name.substr(1)) {
    if (ch < '0' || ch > '9') return 0;
    n = n * 10 + (ch - '0');
  }
  return n;
}

bool playFromIfShown(const std::weak_ptr<Clip>& content, std::string_view label) {
  ClipPtr c = content.lock();
  // A Clip that still exists but has left the stage counts as gone too.
  if (!c || !c->onStage()) return false;
  c->playFrom(label);
  return true;
}

void performAll(PuzzleHost& host, const std::vector<PuzzleAction>& actions, Clip& content) {
  for (const PuzzleAction& a : actions) {
    // Flags go through setHit and the rest through perform, in list order, so a later action can
    // rely on an earlier flag.
    if (a.kind == PuzzleAction::Kind::SetFlag)
      host.setHit(a.flag);
    else
      host.perform(a, content);
  }
}

}  // namespace detail
}  // namespace gv::puzzles
