// One scenario file's session: the headless device, the app on it and what the commands of the
// table (commands.cpp) do with them: paths, time, input and the "since the last check" marks.
// runner.cpp implements it and plays files; the soak drives it too.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "apps/headless/runner.hpp"

namespace gv::harness {

// Texts as the FAIL lines write them.
std::string quote(std::string_view s);
std::string num(double v);
std::string list(const std::vector<int>& v);

class Session {
 public:
  using Micros = Scheduler::Micros;

  Session(const Library& lib, const std::filesystem::path& store, const RunOptions& opts);
  ~Session();
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  // Runs one command inside its steps; the failure text, or empty.
  std::string run(const Command& c);

  headless::Device& device() { return d_; }
  const headless::Device& device() const { return d_; }
  App* app() const { return app_.get(); }
  Settings& settings() { return settings_; }
  std::optional<int> score() const;

  // `start` and `restart`: a new run of the app on this device.
  std::string startApp(bool restart);
  // What the checks read: paths, fields, areas, "settled" (shell/probe.hpp).
  const Probe& probe() const { return probe_; }
  std::string needLevel(LevelController*& out) const { return probe_.needLevel(out); }
  std::string resolve(const std::string& path, ClipPtr& out) const {
    return probe_.resolve(path, out);
  }
  Rect visibleArea(const Clip& c) const { return probe_.visibleArea(c); }
  std::string hiddenBecause(const Clip& c) const { return probe_.hiddenBecause(c); }

  // Time.
  void advanceTo(Micros target);
  std::string busy() const { return probe_.busy(); }
  std::string settle();

  // Input.
  std::string tapClip(const std::string& path, const Clip& c);
  void tapAt(Point p);
  std::string select(int n);
  void afterStep();

  // The checks' "since the previous check" marks.
  std::size_t logMark = 0, soundMark = 0, linkMark = 0, noticeMark = 0;

 private:
  const RunOptions& opts_;
  Settings settings_;
  headless::Device d_;
  std::unique_ptr<App> app_;  // destroyed before the device
  Probe probe_;               // attached to app_ while it runs
  bool lateDone_ = false;
};

// Lines since a mark that equal text; moves the mark to the end.
bool seenSince(const std::vector<std::string>& lines, std::size_t& mark, const std::string& text);

}  // namespace gv::harness
