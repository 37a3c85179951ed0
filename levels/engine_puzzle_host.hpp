// The level engine seen from a puzzle mechanism: flags, the input gate, the clock and the
// level-side actions a puzzle instance asks for. One adapter serves every level controller.
#pragma once

#include "engine/level_engine.hpp"
#include "puzzles/puzzle_host.hpp"

namespace gv {

class EnginePuzzleHost final : public puzzles::PuzzleHost {
 public:
  explicit EnginePuzzleHost(LevelEngine& engine) : e_(engine) {}

  bool hit(int flag) const override { return e_.hit(flag) == 1; }
  void setHit(int flag) override { e_.setHit(flag); }
  void setGate(bool open) override;
  Scheduler& scheduler() override { return e_.platform().scheduler; }
  Log& log() override { return e_.platform().log; }
  Owner owner() const override { return Owner(e_.lifetime()); }
  void perform(const puzzles::PuzzleAction& action, Clip& content) override;

 private:
  LevelEngine& e_;
};

}  // namespace gv
