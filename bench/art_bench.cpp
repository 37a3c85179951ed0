// Reading each level's art into the library, as the page does once the shell's screens are up:
// from its JSON file, and from its packed section (what the page reads); the first part packed;
// the checks of the whole library once the last level is in; and the art check of the packer.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "levels/levels.hpp"
#include "platform/art_check.hpp"
#include "platform/art_load.hpp"
#include "platform/art_pack.hpp"
#include "shell/main_class.hpp"

namespace gv {
namespace {

std::string readText(const std::string& path) {
  const std::unique_ptr<std::FILE, int (*)(std::FILE*)> in(std::fopen(path.c_str(), "rb"),
                                                           &std::fclose);
  std::string out;
  char buf[1 << 16];
  for (std::size_t n; in && (n = std::fread(buf, 1, sizeof buf, in.get())) > 0;) out.append(buf, n);
  return out;
}

// The game's art as the page gets it: shell.json first, then one part a level.
struct GameArt {
  std::vector<std::string> json;
  std::vector<std::string> packed;
  Library whole;
  GameArt() {
    std::vector<ArtText> parts;
    for (const char* f : {"shell", "level1", "level2", "level3"}) {
      json.push_back(readText(std::string(GV_SOURCE_DIR "/art/library/") + f + ".json"));
      parts.push_back({json.back(), f});
    }
    auto sections = packJsonParts(parts, whole);
    if (sections) packed = std::move(sections.value());
  }
};

const GameArt& gameArt() {
  static const GameArt art;  // read once for all benchmarks
  return art;
}

Library firstPart() {
  return parseLibraryPart(gameArt().json[0], "shell.json").value();
}

void BM_ReadLevelJson(benchmark::State& state) {
  const auto level = static_cast<std::size_t>(state.range(0));
  const Library base = firstPart();
  for (auto _ : state) {
    state.PauseTiming();
    Library lib = base;
    state.ResumeTiming();
    auto err = addLibraryPart(lib, gameArt().json[level], "level.json");
    if (err) state.SkipWithError(err->c_str());
    benchmark::DoNotOptimize(lib);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * gameArt().json[level].size()));
}
BENCHMARK(BM_ReadLevelJson)->DenseRange(1, 3)->Unit(benchmark::kMillisecond);

void BM_ReadLevelPacked(benchmark::State& state) {
  const auto level = static_cast<std::size_t>(state.range(0));
  if (gameArt().packed.size() != 4) return state.SkipWithError("the art did not pack");
  const Library base = firstPart();
  for (auto _ : state) {
    state.PauseTiming();
    Library lib = base;
    state.ResumeTiming();
    auto err = addPacked(lib, gameArt().packed[level], "level.gva");
    if (err) state.SkipWithError(err->c_str());
    benchmark::DoNotOptimize(lib);
  }
  state.SetBytesProcessed(
      static_cast<int64_t>(state.iterations() * gameArt().packed[level].size()));
}
BENCHMARK(BM_ReadLevelPacked)->DenseRange(1, 3)->Unit(benchmark::kMillisecond);

void BM_ReadFirstPacked(benchmark::State& state) {
  if (gameArt().packed.size() != 4) return state.SkipWithError("the art did not pack");
  for (auto _ : state) {
    auto lib = readPackedFirst(gameArt().packed[0], "art-first.gva");
    if (!lib) state.SkipWithError(lib.error().c_str());
    benchmark::DoNotOptimize(lib);
  }
}
BENCHMARK(BM_ReadFirstPacked)->Unit(benchmark::kMicrosecond);

// What the page does after the last section: the whole library's checks.
void BM_CheckLibrary(benchmark::State& state) {
  for (auto _ : state) {
    auto err = checkLibrary(gameArt().whole, "art");
    if (err) state.SkipWithError(err->c_str());
    benchmark::DoNotOptimize(err);
  }
}
BENCHMARK(BM_CheckLibrary)->Unit(benchmark::kMillisecond);

// What web/build.sh adds when it packs the art: the art check against what the game names.
void BM_CheckArt(benchmark::State& state) {
  ArtNeeds needs;
  declareShellArt(needs);
  declareLevelArt(needs);
  for (auto _ : state) {
    auto problems = checkArt(gameArt().whole, needs);
    if (!problems.empty()) state.SkipWithError("the game's art fails its check");
    benchmark::DoNotOptimize(problems);
  }
}
BENCHMARK(BM_CheckArt)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace gv
