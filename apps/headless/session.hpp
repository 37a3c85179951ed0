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
std::string rectText(const Rect& r);

class Session {
 public:
  using Micros = Scheduler::Micros;
  static constexpr Micros kSettleLimit = 60'000'000;  // 60 s of game time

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
  // The live level, or why there is none.
  std::string needLevel(LevelController*& out) const;

  // Paths: the shortcuts expanded, then resolved child by child from the main timeline.
  std::string expand(const std::string& path, std::string& out) const;
  std::string resolve(const std::string& path, ClipPtr& out) const;
  Rect visibleArea(const Clip& c) const;
  // Why a Clip shows nothing on screen, or empty when it does.
  std::string hiddenBecause(const Clip& c) const;

  // Time.
  void advanceTo(Micros target);
  std::string busy() const;
  std::string settle();

  // Input.
  std::string tapClip(const std::string& path, const Clip& c);
  void tapAt(Point p);
  std::string select(int n);
  void afterStep();

  // The checks' "since the previous check" marks.
  std::size_t logMark = 0, soundMark = 0, linkMark = 0;

 private:
  const RunOptions& opts_;
  Settings settings_;
  headless::Device d_;
  std::unique_ptr<App> app_;  // destroyed before the device
  bool lateDone_ = false;
};

// Lines since a mark that equal text; moves the mark to the end.
bool seenSince(const std::vector<std::string>& lines, std::size_t& mark, const std::string& text);

}  // namespace gv::harness
