// The display tree: Clip instances made from the art's symbols, with their timeline, children,
// transforms, input flags and the frame actions and handlers the logic binds to them.
// The stage (stage.hpp) owns the root, the end-of-step queue and hit testing.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/art.hpp"
#include "platform/callback.hpp"

namespace gv {

class Clip;
class Stage;
using ClipPtr = std::shared_ptr<Clip>;

// A controller keeps one Lifetime; callbacks it registers hold a weak reference to it and are
// skipped once it is gone, so a dropped controller can leave nothing running behind it.
using Lifetime = std::shared_ptr<const int>;
inline Lifetime makeLifetime() {
  return std::make_shared<const int>(0);
}

struct Owner {
  std::weak_ptr<const int> life;
  const void* id = nullptr;
  Owner() = default;
  Owner(const Lifetime& l) : life(l), id(l.get()) {}  // NOLINT: implicit on purpose
  bool alive() const { return id == nullptr || !life.expired(); }
};

enum class EventType { Press, Click };

struct Event {
  EventType type = EventType::Click;
  Clip* target = nullptr;
  Clip* currentTarget = nullptr;
  Point stage;
};

using Action = Callback<void()>;
using Handler = Callback<void(const Event&)>;

struct GlowFilter {
  std::uint32_t color = 0xFFFF00;
  double alpha = 1, blurX = 6, blurY = 6, strength = 2;
  int quality = 1;
  bool inner = false, knockout = false;
  bool operator==(const GlowFilter&) const = default;
};

// Small integer properties the logic hangs on Clips.
struct ClipProps {
  int num = 0, ind = 0, id = 0, count = 0, dx = 0, dy = 0, fm = 0;
};

using LabelMap = std::map<std::string, int, std::less<>>;

// Row-major 2x3 affine matrix.
struct Matrix {
  double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
  Point apply(Point p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
  Matrix operator*(const Matrix& o) const;  // this after o
  Matrix inverse() const;
  // Where a Transform puts its child: scaled, then turned, then moved.
  static Matrix placing(const Transform& t);
};

struct Rect {
  double x = 0, y = 0, w = 0, h = 0;
  bool empty() const { return w <= 0 || h <= 0; }
  Point centre() const { return {x + w / 2, y + h / 2}; }
};

class Clip : public std::enable_shared_from_this<Clip> {
 public:
  // Use Stage::instantiate or the timeline; public for make_shared.
  Clip(const Library& lib, const Symbol& sym, std::string name, int spanIndex);
  ~Clip();
  Clip(const Clip&) = delete;
  Clip& operator=(const Clip&) = delete;

  const std::string& name() const { return name_; }
  const Symbol& symbol() const { return *symbol_; }
  Clip* parent() const { return parent_; }
  Stage* stage() const { return stage_; }
  bool onStage() const { return stage_ != nullptr; }
  std::string path() const;  // "/" for the root, else "a/b/c" from the root

  // Children, in display order (index 0 at the bottom).
  const std::vector<ClipPtr>& children() const { return children_; }
  ClipPtr child(std::string_view name) const;
  int childIndex(const Clip& c) const;  // -1 if not a child
  void setChildIndex(const Clip& c, int index);
  void raiseToTop(const Clip& c) { setChildIndex(c, static_cast<int>(children_.size()) - 1); }

  // Timeline.
  int currentFrame() const { return frame_; }
  int totalFrames() const { return symbol_->frames; }
  std::string currentLabel() const;  // label of the current frame, else empty
  bool playing() const { return playing_; }
  LabelMap labelMap() const;  // built from the labels as they are now
  void play() { playing_ = totalFrames() > 1; }
  void stop() { playing_ = false; }
  void stopAt(int frame);
  void playFrom(int frame);
  // Unknown labels leave the Clip where it is and report through the stage's log.
  void stopAt(std::string_view label);
  void playFrom(std::string_view label);
  void nextFrame();
  void advance();  // one tick of a playing Clip: next frame, wrapping to 1

  // Frame actions: one per frame; setting one replaces the earlier.
  void setFrameAction(int frame, Owner owner, std::string name, Action fn);
  void clearFrameAction(int frame);
  bool hasFrameAction(int frame) const;
  bool hasAnyFrameAction() const { return !actions_.empty(); }
  // Runs the action bound to the current frame, if any and alive. Returns whether one ran.
  bool runCurrentAction();

  // Transform, set by the logic: from then on the timeline no longer places this Clip.
  double x() const { return t_.x; }
  double y() const { return t_.y; }
  double scaleX() const { return t_.scaleX; }
  double scaleY() const { return t_.scaleY; }
  double rotation() const { return t_.rotation; }  // in (-180, 180]
  void setX(double v);
  void setY(double v);
  void setPosition(double x, double y);
  void setScaleX(double v);
  void setScaleY(double v);
  void setRotation(double degrees);
  const Transform& transform() const { return t_; }

  bool visible() const { return visible_; }
  void setVisible(bool v) { visible_ = v; }
  bool mouseEnabled() const { return mouseEnabled_; }
  void setMouseEnabled(bool v) { mouseEnabled_ = v; }
  bool mouseChildren() const { return mouseChildren_; }
  void setMouseChildren(bool v) { mouseChildren_ = v; }
  bool handCursor() const { return handCursor_; }
  void setHandCursor(bool v) { handCursor_ = v; }  // buttonMode: a look, not a hit-test rule

  std::vector<GlowFilter>& filters() { return filters_; }
  const std::vector<GlowFilter>& filters() const { return filters_; }
  ClipProps props;
  // A text the logic shows in place of the symbol's own texts (score, countdown, a count);
  // unset, the art's text stands.
  std::optional<std::string> text;

  // Event wiring is a set operation keyed by (owner, name).
  void on(EventType type, Owner owner, std::string name, Handler fn);
  void off(EventType type, const Owner& owner, std::string_view name);
  bool hasListener(EventType type, std::string_view name) const;
  bool hasAnyListener() const;
  // Calls this Clip's live handlers of the event's type (one bubbling stop).
  void dispatch(const Event& e);

  // Geometry. The global matrix is kept from one call to the next, until this Clip or one
  // above it moves, scales, turns or changes parent (hit tests ask for it at every Clip).
  Matrix localMatrix() const;
  Matrix globalMatrix() const;
  // Bounds of visible content in stage coordinates (empty if nothing visible).
  Rect stageBounds() const;
  // True if stage point p lies on this Clip's own shapes or texts (not its children).
  bool hitsOwnContent(Point stagePoint) const;
  // Whether the symbol's mask leaves the point out: then neither its content nor its children
  // take it.
  bool maskHides(Point stagePoint) const;

  // Runtime internals used by Stage.
  void attach(Clip* parent, Stage* stage);
  void detach();
  bool pendingEntry = false;  // queued for the end-of-step action run
  int spanIndex() const { return spanIndex_; }
  bool scripted() const { return scripted_; }

 private:
  struct Bound {
    Owner owner;
    std::string name;
    // Shared: the action runs from a copy of this, as it may rebind its own frame.
    std::shared_ptr<const Action> fn;
  };
  struct Listener {
    EventType type;
    Owner owner;
    std::string name;
    // Shared: a dispatch runs from a copy of the list, as a handler may unwire itself.
    std::shared_ptr<const Handler> fn;
  };

  void enterFrame(int frame, bool runAction);
  void syncChildren();
  void placeFromTimeline(const ChildSpan& span);
  void markScripted() { scripted_ = true; }
  void boundsInto(Rect& acc, bool& any) const;
  void contentInto(Rect& acc, bool& any) const;  // boundsInto without this Clip's mask
  void setParent(Clip* parent);
  void setTransform(const Transform& t);
  void moved();

  const Library* lib_;
  const Symbol* symbol_;
  std::string name_;
  int spanIndex_;
  Clip* parent_ = nullptr;
  Stage* stage_ = nullptr;
  std::vector<ClipPtr> children_;
  // The children by name (ties in display order), made at the first lookup after children_
  // changed, for a Clip with many: a room's lookups by name then cost a search, not a scan.
  mutable std::vector<std::pair<std::string_view, std::size_t>> byName_;
  mutable bool byNameValid_ = false;
  bool reordered_ = false;
  int frame_ = 1;
  bool playing_ = false;
  Transform t_;
  // The global matrix and its inverse as last computed. A Clip holds a valid one only while its
  // parent does, so moved() stops at a Clip whose cache is gone already.
  mutable Matrix global_;
  mutable Matrix globalInverse_;
  mutable bool globalValid_ = false;
  mutable bool inverseValid_ = false;
  bool scripted_ = false;
  bool visible_ = true;
  bool mouseEnabled_ = true;
  bool mouseChildren_ = true;
  bool handCursor_ = false;
  std::vector<GlowFilter> filters_;
  std::map<int, Bound> actions_;
  std::vector<Listener> listeners_;
};

// Rotation in (-180, 180]; exact for whole degrees.
double normaliseRotation(double degrees);

}  // namespace gv
