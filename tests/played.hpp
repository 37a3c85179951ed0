// The shell on the shipped art in a store of its own, and scenario lines run in it as a script's
// would be: for the tests that play the game through from its start.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "apps/headless/runner.hpp"
#include "apps/headless/scenario.hpp"
#include "apps/headless/session.hpp"
#include "apps/headless/shell_app.hpp"
#include "engine/level_engine.hpp"
#include "tests/game_art.hpp"

namespace gv::test {

struct Played {
  explicit Played(const std::string& name, bool hintNextStep = false)
      : store(fresh(::testing::TempDir() + "/" + name)),
        opts(options(hintNextStep)),
        s(gameArt(), store, opts) {}
  Played(const std::string& name, const Settings& settings)
      : store(fresh(::testing::TempDir() + "/" + name)),
        opts(options(settings)),
        s(gameArt(), store, opts) {}
  static std::string fresh(const std::string& dir) {
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
  }
  static harness::RunOptions options(bool hintNextStep) {
    Settings settings;
    settings.hint_next_step = hintNextStep;
    return options(settings);
  }
  static harness::RunOptions options(const Settings& settings) {
    harness::RunOptions opts;
    opts.makeApp = harness::shellApp();
    opts.settings = settings;
    return opts;
  }
  // The lines' first fault, or "".
  std::string run(const std::string& lines) {
    harness::Parsed p = harness::parseScript(lines, "played");
    if (!p.errors.empty()) return p.errors.front().message;
    for (const auto& c : p.script.commands)
      if (std::string err = s.run(c); !err.empty()) return c.source + ": " + err;
    return std::string();
  }
  LevelEngine* live() {
    return s.app() ? dynamic_cast<LevelEngine*>(s.app()->liveLevel()) : nullptr;
  }
  std::string store;
  harness::RunOptions opts;  // the session keeps a reference
  harness::Session s;
};

}  // namespace gv::test
