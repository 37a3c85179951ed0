// The scenario runner: plays a parsed script as one app session on a fresh headless device and
// reports `ok FILE` or `FAIL FILE:LINE: expected ..., found ...`. What the app is comes from an
// AppFactory: the real shell (shell_app.hpp) or the bare session used to test the harness itself.
#pragma once

#include <cstddef>
#include <filesystem>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "apps/headless/scenario.hpp"
#include "platform/art.hpp"
#include "platform/callback.hpp"
#include "platform/headless/headless.hpp"
#include "platform/settings.hpp"
#include "shell/level_controller.hpp"
#include "shell/probe.hpp"

namespace gv::harness {

// What the runner needs of a running app: what the probe reads of it (shell/probe.hpp).
// Destroying it ends the run: everything it registered on the device stops with it.
class App : public AppView {};

// Creates and starts an app on the device (`start`, and again on `restart`).
using AppFactory = Callback<std::unique_ptr<App>(headless::Device&, const Settings&)>;

// A session without a shell, for testing the harness on fixture art: `start` puts the art's
// root symbol on stage, stopped. To make taps and settling observable it adds two habits:
// every click that reaches the root writes "bare click PATH" (the target's path) to the log,
// and every Clip on stage at start whose symbol labels a frame "stop" stops there when it
// reaches it (a frame action, so `settle` waits for it); a frame labelled "loop" gets an action
// that does nothing, so its Clip never settles.
AppFactory bareApp();

struct RunOptions {
  // Store folder shared by all files and kept; empty: a fresh temporary folder per file.
  std::filesystem::path store;
  Settings settings;              // defaults plus --settings
  std::ostream* trace = nullptr;  // --trace: frame actions, events and timers with game time
  // Called before each command runs (the walkthrough prints its steps).
  Callback<void(const Command&)> onStep;
  AppFactory makeApp;
};

struct FileResult {
  bool ok = false;
  std::string report;        // "ok FILE" or "FAIL FILE:LINE: ..."
  std::optional<int> score;  // the live level's score when the script ended
};

// The largest scenario file read; the longest walkthrough is some 30 kB.
inline constexpr std::size_t kMaxScenarioBytes = std::size_t{4} << 20;

FileResult runText(const Library& lib, std::string_view text, const std::string& file,
                   const RunOptions& opts);
FileResult runFile(const Library& lib, const std::string& file, const RunOptions& opts);

// Runs every file, printing one line each and then "N passed, N failed". Returns 0 when all
// passed, else 1.
int runScripts(const Library& lib, const std::vector<std::string>& files, const RunOptions& opts,
               std::ostream& out);

}  // namespace gv::harness
