// The test interface of a running game, one for every front end: the scenario runner, the soak,
// the solver's sandbox and the web page's test interface all read the game and touch it through
// a Probe, so that a path, "settled", the panel's column or a recorded tap mean the same thing in
// each. It reads the display, the clock and the shell; the moves it makes (taps, the clock
// advanced) go through the front end, which owns the device.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/callback.hpp"
#include "platform/scheduler.hpp"
#include "platform/stage.hpp"
#include "shell/level_controller.hpp"

namespace gv {

class MainClass;

// What a probe reads of the app that runs: its shell's fields by their own names and the live
// level controller. ShellView is the real shell's; the harness's own tests bring theirs.
class AppView {
 public:
  virtual ~AppView() = default;
  // False for a session without a shell: the shortcuts then name nothing.
  virtual bool hasShell() const = 0;
  // A shell field by its own name, as text.
  virtual std::optional<std::string> field(std::string_view name) const = 0;
  // The level controller that is live, or null.
  virtual LevelController* liveLevel() const = 0;
};

class ShellView : public AppView {
 public:
  explicit ShellView(const MainClass& shell) : shell_(shell) {}
  bool hasShell() const override { return true; }
  std::optional<std::string> field(std::string_view name) const override;
  LevelController* liveLevel() const override;

 private:
  const MainClass& shell_;
};

class Probe {
 public:
  using Micros = Scheduler::Micros;
  static constexpr Micros kSettleLimit = 60'000'000;  // 60 s of game time
  static constexpr int kMaxScrollTaps = 64;

  Probe(Stage& stage, Scheduler& scheduler) : stage_(stage), scheduler_(scheduler) {}
  // The app that runs now (kept by the caller), or null while none does.
  void attach(const AppView* app) { app_ = app; }
  const AppView* app() const { return app_; }
  Stage& stage() const { return stage_; }

  // --- the live level and fields ---
  LevelController* liveLevel() const;
  // The live level, or why there is none ("expected a live level, found ...").
  std::string needLevel(LevelController*& out) const;
  // A field of the shell, else of the live level, by its own name.
  std::optional<std::string> field(std::string_view name) const;

  // --- paths ---
  // `@level`, `@room` and `@panel` expanded to a path from the main timeline; the reason when
  // they cannot be.
  std::string expand(const std::string& path, std::string& out) const;
  // The Clip at a path (shortcuts first), or why it does not resolve.
  std::string resolve(const std::string& path, ClipPtr& out) const;
  // The same, null when it does not resolve.
  ClipPtr find(const std::string& path) const;

  // --- areas (stage units) ---
  // A Clip's bounds cut to the stage; empty if nothing of it is on the stage.
  Rect visibleArea(const Clip& c) const;
  // Why a Clip shows nothing on screen, or empty when it does.
  std::string hiddenBecause(const Clip& c) const;
  // What a Clip draws itself on its current frame (shapes, lines, polygons and texts, not its
  // children); empty if it draws nothing or is hidden.
  static Rect ownArea(const Clip& c);
  // The inventory panel's column, in which its cells can be tapped: what PAN_MC draws itself,
  // cut to the stage (the whole stage for a panel that draws nothing); or why there is none.
  std::string panelArea(Rect& out) const;

  // --- time ---
  // Why the game is not settled (a one-shot timer or tween pending, a Clip with frame actions
  // playing), or empty when it is.
  std::string busy() const;
  bool settled() const { return busy().empty(); }
  // Advances the clock until settled; the reason when that does not happen within 60 s of game
  // time. afterAdvance runs after each advance (the front end's own bookkeeping).
  std::string settle(const Callback<void()>& afterAdvance = {});

  // --- input ---
  // `select N`: scroll the panel with its arrows until md<N> lies in its column, then tap it.
  // tap delivers a finger tap at a stage point; settle settles after each scroll.
  std::string select(int n, const Callback<void(Point)>& tap,
                     const Callback<std::string()>& settle) const;
  // The scenario line that replays a finger tap at p on what the display shows now: `select N`
  // for a panel cell in its column, `tap PATH` for a Clip whose tap reaches the same target,
  // else `tap X Y`. Checked against this probe's own resolve and hit test, which the replay uses.
  std::string tapLine(Point p) const;

 private:
  Stage& stage_;
  Scheduler& scheduler_;
  const AppView* app_ = nullptr;
};

// Texts as the checks write them: a number (whole numbers without a point) and a rectangle.
std::string numberText(double v);
std::string rectText(const Rect& r);

}  // namespace gv
