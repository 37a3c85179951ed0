// The level engine as the puzzles' host: flags, gate, clock, log and owner of one controller,
// and the level-side actions a puzzle instance asks for on its content.
#pragma once

#include "engine/level_engine.hpp"
#include "puzzles/puzzle_host.hpp"

namespace gv {

class LevelPuzzleHost : public puzzles::PuzzleHost {
 public:
  explicit LevelPuzzleHost(LevelEngine& level) : level_(level) {}
  bool hit(int flag) const override { return level_.hit(flag) == 1; }
  void setHit(int flag) override { level_.setHit(flag); }
  void setGate(bool open) override;
  Scheduler& scheduler() override { return level_.platform().scheduler; }
  Log& log() override { return level_.platform().log; }
  Owner owner() const override { return Owner(level_.lifetime()); }
  void perform(const puzzles::PuzzleAction& action, Clip& content) override;
  void refused(std::string_view what, Clip& content) override {
    level_.answerRefusal(what, content);
  }
  void cue(std::string_view sound) override { level_.cue(sound); }
  bool rightBeforeClue(const std::vector<int>& flags, Clip& content) override {
    return level_.rightBeforeClue(flags, content);
  }
  bool asksBeforeClue() const override { return level_.settings().unfound_clue != "refuse"; }

 private:
  LevelEngine& level_;
};

}  // namespace gv
