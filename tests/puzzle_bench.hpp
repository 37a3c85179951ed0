// A bench for the puzzle tests: the fixture art of tests/fixtures/puzzles on a headless device,
// a PuzzleHost that records what the mechanisms ask of the level, and taps through the hit test.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/art_load.hpp"
#include "platform/headless/headless.hpp"
#include "puzzles/puzzle_host.hpp"

namespace gv::test {

inline const Library& puzzleLibrary() {
  static const Library lib = [] {
    Result<Library> r = loadLibrary(GV_SOURCE_DIR "/tests/fixtures/puzzles");
    if (!r) ADD_FAILURE() << r.error();
    return r ? r.value() : Library{};
  }();
  return lib;
}

class RecordingHost : public puzzles::PuzzleHost {
 public:
  explicit RecordingHost(headless::Device& dev) : dev_(dev) {}
  bool hit(int flag) const override {
    auto it = flags.find(flag);
    return it != flags.end() && it->second == 1;
  }
  void setHit(int flag) override {
    flags[flag] = 1;
    flagsSet.push_back({flag, dev_.scheduler.nowMs()});
  }
  void setGate(bool open) override { dev_.stage.setGate(open); }
  Scheduler& scheduler() override { return dev_.scheduler; }
  Log& log() override { return dev_.log; }
  Owner owner() const override { return Owner(life); }
  void perform(const puzzles::PuzzleAction& a, Clip& content) override {
    performed.push_back({a, content.path(), dev_.scheduler.nowMs()});
  }

  struct FlagSet {
    int flag;
    double atMs;
  };
  struct Performed {
    puzzles::PuzzleAction action;
    std::string on;
    double atMs;
  };
  std::map<int, int> flags;
  std::vector<FlagSet> flagsSet;
  std::vector<Performed> performed;
  Lifetime life = makeLifetime();

 private:
  headless::Device& dev_;
};

class PuzzleBench {
 public:
  PuzzleBench()
      : dir_(std::filesystem::temp_directory_path() /
             ("gv-puzzles-" + std::to_string(reinterpret_cast<std::uintptr_t>(this)))),
        dev(puzzleLibrary(), dir_),
        host(dev) {
    root = dev.stage.instantiate("PuzzleRoot", "root");
    dev.stage.step([&] { dev.stage.setRoot(root); });
    dev.stage.setTrace([this](const std::string& line) {
      trace.push_back({line, dev.scheduler.nowMs()});
    });
  }
  ~PuzzleBench() {
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }

  // Opens zoom spot m<spot> of room r of a level and returns its content m<spot>_1. `inStep`
  // runs in the same step, as the open-state action of a zoom script would.
  ClipPtr open(int level, int room, int spot,
               const std::function<void(const ClipPtr&)>& inStep = {}) {
    ClipPtr content;
    dev.stage.step([&] {
      root->stopAt("L" + std::to_string(level));
      ClipPtr lv = root->child("level");
      if (!lv) return;
      lv->stopAt("a" + std::to_string(room));
      ClipPtr rc = lv->child("Clip" + std::to_string(room));
      zoom = rc ? rc->child("m" + std::to_string(spot)) : nullptr;
      if (!zoom) return;
      zoom->stopAt(2);
      content = zoom->child("m" + std::to_string(spot) + "_1");
      if (content && inStep) inStep(content);
    });
    EXPECT_TRUE(content) << "no content for level " << level << " room " << room << " spot "
                         << spot;
    return content;
  }
  void closeSpot() {
    dev.stage.step([&] {
      if (zoom) zoom->stopAt(1);
    });
  }
  // A finger on the centre of a Clip, through the stage's hit test.
  void tap(const ClipPtr& c) {
    ASSERT_TRUE(c);
    dev.stage.tap(c->stageBounds().centre());
  }
  void advance(double ms) { dev.scheduler.advanceBy(ms); }
  double now() const { return dev.scheduler.nowMs(); }
  bool gate() const { return dev.stage.gate(); }
  void inStep(const std::function<void()>& fn) { dev.stage.step(fn); }

  // Times at which a traced line containing `what` was written.
  std::vector<double> traced(const std::string& what) const {
    std::vector<double> out;
    for (const auto& t : trace)
      if (t.line.find(what) != std::string::npos) out.push_back(t.atMs);
    return out;
  }
  int logCount(const std::string& line) const {
    int n = 0;
    for (const auto& l : dev.log.lines) n += l == line;
    return n;
  }

  struct Traced {
    std::string line;
    double atMs;
  };

 private:
  std::filesystem::path dir_;

 public:
  headless::Device dev;
  RecordingHost host;
  ClipPtr root;
  ClipPtr zoom;
  std::vector<Traced> trace;
};

inline bool hasGlow(const Clip& c, const GlowFilter& g) {
  for (const auto& f : c.filters())
    if (f == g) return true;
  return false;
}

}  // namespace gv::test
