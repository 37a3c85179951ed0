// One frame tick on a tree the size of a busy room: ~500 Clips, ~30 running tweens and 50 frame
// actions bound on playing Clips.
#include <benchmark/benchmark.h>

#include "tests/runtime_fixture.hpp"

namespace gv::test {
namespace {

// Builds a three-level tree: a root with 20 groups of 24 leaves each, so 1 + 20 + 480 = 501 Clips.
Library busyLibrary() {
  Library lib;
  lib.root = "BusyRoot";
  Symbol leaf = symbol("Leaf", 3, {"a1", "a2", "a3"});
  leaf.autoplay = false;
  leaf.shapes.push_back(box(0, 0, 20, 20));
  leaf.shapes.back().to = 3;
  Symbol group = symbol("Group", 1);
  group.shapes.push_back(box(0, 0, 200, 100));
  for (int i = 0; i < 24; ++i)
    group.children.push_back(span("leaf" + std::to_string(i), "Leaf", 1, 1, i * 8.0, 10));
  Symbol root = symbol("BusyRoot", 2, {"a1", "a2"});
  root.autoplay = false;
  for (int g = 0; g < 20; ++g) {
    const int column = g % 4, row = g / 4;  // a 4-wide grid of groups
    // Group 7, for example, falls in column 3, row 1, and so sits at x 600, y 96.
    root.children.push_back(
        span("g" + std::to_string(g), "Group", 1, 2, column * 200.0, row * 96.0));
  }
  // The library takes copies, so every change to a symbol has to come before this loop.
  for (Symbol* s : {&leaf, &group, &root}) lib.symbols[s->name] = *s;
  return lib;
}

void BM_FrameTick(benchmark::State& state) {
  Library lib = busyLibrary();
  const auto dir = std::filesystem::temp_directory_path() / "gv-bench-tick";
  headless::Device dev(lib, dir);
  ClipPtr root = dev.stage.instantiate("BusyRoot", "root");
  dev.stage.step([&] { dev.stage.setRoot(root); });
  Lifetime life = makeLifetime();
  int clips = 0, actions = 0, tweens = 0;
  std::vector<ClipPtr> all{root};
  // Walks by index because the vector grows during the loop, which would invalidate iterators. The
  // order is breadth first: root at 0, groups at 1 to 20, leaves at 21 to 500.
  for (std::size_t i = 0; i < all.size(); ++i)
    for (const auto& c : all[i]->children()) all.push_back(c);
  clips = static_cast<int>(all.size());
  long counter = 0;
  for (std::size_t i = 0; i < all.size(); ++i) {
    ClipPtr c = all[i];
    if (c->symbol().name != "Leaf") continue;
    // Picks indices 25, 30, up to 500: 96 leaves play, and the first 50 of them also get an
    // action.
    if (i % 5 == 0) {
      c->play();
      if (actions < 50) {
        c->setFrameAction(2, life, "act", [&counter] { ++counter; });
        ++actions;
      }
    }
    // Among the leaves this matches 33, 49, up to 497, which is exactly 30 tweens.
    if (i % 16 == 1 && tweens < 30) {
      dev.scheduler.tween(c, 1e6, TweenTo{.x = 800.0, .rotation = 90.0}, Ease::SineIn, life,
                          "drift", nullptr);
      ++tweens;
    }
  }
  // Only this advance is timed: one frame at 24 a second, about 41.7 ms of scheduler time.
  for (auto _ : state) dev.scheduler.advanceBy(1000.0 / 24.0);
  state.counters["clips"] = clips;
  // Read from the scheduler after the loop, so it counts tweens still running, not those started.
  state.counters["tweens"] = static_cast<double>(dev.scheduler.tweenCount());
  state.counters["actions"] = actions;
  benchmark::DoNotOptimize(counter);
}
BENCHMARK(BM_FrameTick)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace gv::test
