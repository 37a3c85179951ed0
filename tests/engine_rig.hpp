// A device running the real shell with the engine's fixture level in the first level slot, taken
// through the shell's screens to the level's start page, as a player would.
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/level_engine.hpp"
#include "fixtures/engine/fixture_level.hpp"
#include "platform/art_load.hpp"
#include "platform/headless/headless.hpp"
#include "shell/main_class.hpp"

namespace gv::test {

// The shell's art with the fixture level beside it.
inline Library engineFixtureLibrary() {
  const std::filesystem::path src(GV_SOURCE_DIR);
  const auto dir =
      std::filesystem::temp_directory_path() / ("gv-engine-art-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  std::filesystem::copy_file(src / "art/library/shell.json", dir / "shell.json",
                             std::filesystem::copy_options::overwrite_existing);
  std::filesystem::copy_file(src / "tests/fixtures/engine/level.json", dir / "level.json",
                             std::filesystem::copy_options::overwrite_existing);
  auto lib = loadLibrary(dir.string());
  if (!lib) ADD_FAILURE() << lib.error();
  return lib ? lib.value() : Library{};
}

class EngineRig {
 public:
  static constexpr const char* kLevel = "StartGameMc/MainGameMc1";

  explicit EngineRig(int like) : like_(like), lib_(engineFixtureLibrary()) {
    dir_ = std::filesystem::temp_directory_path() /
           ("gv-engine-" + std::to_string(::getpid()) + "-" +
            std::to_string(reinterpret_cast<std::uintptr_t>(this)));
    std::filesystem::remove_all(dir_);
    cfg_ = std::make_shared<const LevelConfig>(fixtureLevel(like));
    boot();
  }
  ~EngineRig() {
    shell_.reset();
    dev_.reset();
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }

  // A new run of the app on the same device store.
  void restart() {
    shell_.reset();
    dev_.reset();
    boot();
  }

  headless::Device& dev() { return *dev_; }
  MainClass& shell() { return *shell_; }
  LevelEngine& level() {
    auto* l = dynamic_cast<LevelEngine*>(shell_->liveLevel());
    if (!l) throw std::runtime_error("no live level controller");
    return *l;
  }
  bool live() const { return shell_ && shell_->liveLevel() != nullptr; }
  const LevelConfig& config() const { return *cfg_; }

  ClipPtr at(const std::string& path) const { return dev_->stage.resolve(path); }
  ClipPtr lv(const std::string& rest) const { return at(std::string(kLevel) + "/" + rest); }

  // A finger tap at the centre of a Clip's visible area; false when it has none.
  bool tap(const std::string& path) {
    ClipPtr c = at(path);
    if (!c) {
      ADD_FAILURE() << "no Clip at " << path;
      return false;
    }
    const Rect r = c->stageBounds();
    if (r.empty()) {
      ADD_FAILURE() << "nothing visible at " << path;
      return false;
    }
    dev_->stage.tap(r.centre());
    return true;
  }
  bool tapLv(const std::string& rest) { return tap(std::string(kLevel) + "/" + rest); }
  // Press and release on an inventory cell (selection acts on the press).
  bool cellTap(int item) { return tapLv("PAN_MC/CONT_MC/md" + std::to_string(item)); }
  void wait(double ms) { dev_->scheduler.advanceBy(ms); }
  void settle() {
    for (int i = 0; i < 600 && (dev_->scheduler.oneShotPending() ||
                                dev_->scheduler.tweensActive() || playing());
         ++i)
      wait(100);
  }

  // From the level's start page: Play, and the first room is shown.
  void play() {
    ASSERT_TRUE(tapLv("play_btn"));
    settle();
  }
  void cont() {
    ASSERT_TRUE(tapLv("loadbtn"));
    settle();
  }
  // Opens spot k of the current room and lets its content settle.
  void open(int k) {
    ASSERT_TRUE(tapLv("Clip" + std::to_string(level().state().CFRAME) + "/m" + std::to_string(k)));
    settle();
  }
  void down() {
    ASSERT_TRUE(tapLv("DownBtn"));
    settle();
  }
  // Takes the pickup obj<N>_<i> inside the content of open spot k (or a path below the level).
  void take(const std::string& pathBelowLevel) {
    ASSERT_TRUE(tapLv(pathBelowLevel));
    settle();
  }
  std::string content(int k) const {
    return "Clip" + std::to_string(const_cast<EngineRig*>(this)->level().state().CFRAME) + "/m" +
           std::to_string(k) + "/m" + std::to_string(k) + "_1";
  }
  // Item n taken through the single-pickup path, from a pickup that stands nowhere in the rooms.
  void grant(int item) {
    ClipPtr pick = dev_->stage.instantiate("Fx_Pick", "obj" + std::to_string(item) + "_0");
    ASSERT_TRUE(pick);
    pick->props.num = item;
    dev_->stage.step([&] {
      level().S_CLIP_FUN(Event{EventType::Click, pick.get(), pick.get(), Point{400, 240}});
    });
    settle();
  }
  void toRoom(int r) {
    while (level().state().CFRAME != r) {
      ASSERT_TRUE(tapLv(level().state().CFRAME < r ? "RightBtn" : "LeftBtn"));
      settle();
    }
  }

 private:
  bool playing() const {
    std::vector<Clip*> walk{dev_->stage.root().get()};
    while (!walk.empty()) {
      Clip* c = walk.back();
      walk.pop_back();
      if (!c) continue;
      if (c->playing() && c->hasAnyFrameAction()) return true;
      for (const auto& k : c->children()) walk.push_back(k.get());
    }
    return false;
  }

  void boot() {
    dev_ = std::make_unique<headless::Device>(lib_, dir_);
    // GV_ENGINE_TRACE=1 prints every action, event and timer of the run.
    if (std::getenv("GV_ENGINE_TRACE"))
      dev_->stage.setTrace(
          [](const std::string& line) { std::fprintf(stderr, "%s\n", line.c_str()); });
    auto cfg = cfg_;
    shell_ = std::make_unique<MainClass>(
        dev_->platform(), Settings{},
        [cfg](int, const ClipPtr& clip, LevelHost& host) -> std::unique_ptr<LevelController> {
          return LevelEngine::create(cfg, clip, host);
        });
    shell_->start();
    // Loader, play page, instructions, level select, level 1.
    for (int i = 0; i < 200 && shell_->timeline()->currentLabel() != "a2"; ++i) wait(100);
    ASSERT_EQ(shell_->timeline()->currentLabel(), "a2");
    settle();
    ASSERT_TRUE(tap("play_btn"));
    settle();
    ASSERT_TRUE(tap("next_btns"));
    settle();
    ASSERT_TRUE(tap("L1"));
    settle();
    ASSERT_TRUE(live());
  }

  int like_;
  Library lib_;
  std::filesystem::path dir_;
  std::shared_ptr<const LevelConfig> cfg_;
  std::unique_ptr<headless::Device> dev_;
  std::unique_ptr<MainClass> shell_;
};

}  // namespace gv::test
