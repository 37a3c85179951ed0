// A private copy of the game for the search: the real shell, engine and levels on a stage of its
// own, with in-memory services and a virtual clock, so that it runs wherever the core runs (the
// headless command and the web build alike) and never touches the game a player is playing.
// A sandbox opens one level on a new game or on a save record, then takes taps through the real
// hit test and settles the way `settle` in a scenario does.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/art.hpp"
#include "platform/clip.hpp"
#include "platform/services.hpp"
#include "platform/settings.hpp"
#include "shell/level_controller.hpp"

namespace gv {
class LevelEngine;
}

namespace gv::solver {

class Sandbox {
 public:
  // The art must pass its check; the factory is shared (its tables are built once).
  // The game runs with the settings given (the player-first choices change what a move does).
  Sandbox(const Library& lib, LevelFactory factory, int level, Settings settings = {});
  ~Sandbox();
  Sandbox(const Sandbox&) = delete;
  Sandbox& operator=(const Sandbox&) = delete;

  int levelNumber() const { return level_; }

  // A fresh app on the level's start page, then Play (no record) or Continue (the record in the
  // store). Whatever ran before is gone. Returns the reason when the level is not in play.
  std::string open(const Json* record);

  // The live level, or null.
  LevelEngine* level() const;
  const ClipPtr& root() const;
  bool gate() const;

  // A finger tap at a stage point, as `tap X Y` delivers it, then settle.
  std::string tapAt(Point p);
  // A tap at the centre of a Clip's visible area on screen, as `tap PATH` delivers it.
  std::string tap(const Clip& c);
  // `select N`: scroll the panel with its arrows until md<N> lies in it, then tap it.
  std::string select(int item);
  // Advances the clock until no one-shot timer or tween is pending and no Clip with frame
  // actions plays; the reason when that does not happen within 60 s of game time.
  std::string settle();

  // The Clip's visible area on the stage (empty when hidden or off screen).
  Rect visibleArea(const Clip& c) const;
  // Stage steps run since the sandbox was made (a measure of the work done).
  long long taps() const { return taps_; }
  long long opens() const { return opens_; }
  // Grows with everything that may change what the sandbox shows (opens, presses, the clock
  // advanced by settling), so that what was read of it can be kept until it grows.
  long long changes() const { return opens_ + taps_ + settles_; }

 private:
  struct World;
  void press(Point p);  // a finger down and up, unsettled
  const Library& lib_;
  LevelFactory factory_;
  int level_;
  Settings settings_;
  std::unique_ptr<World> w_;
  long long taps_ = 0, opens_ = 0, settles_ = 0;
};

}  // namespace gv::solver
