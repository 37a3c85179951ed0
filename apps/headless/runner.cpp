// Playing a scenario: one Session per file owns the headless device and the app, runs each
// command (its row in commands.cpp) inside stage steps and turns every check and script error
// into a FAIL line.
// What a check reads and how input lands (paths, areas, settling, select) is the probe's
// (shell/probe.hpp), shared with the soak, the solver and the web page.
// Map: helpers, BareApp, Session (time, input), runText/runFile/runScripts.
#include "apps/headless/runner.hpp"

#include "apps/headless/session.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <ostream>

#include <unistd.h>

namespace gv::harness {

// Adds the marks without escaping, so a text that contains quotes is printed with them as they
// are.
std::string quote(std::string_view s) {
  return "\"" + std::string(s) + "\"";
}

std::string num(double v) {
  return numberText(v);
}

// An empty list is spelled out, so a failure text never ends in a blank; 3 and 5 give "3 5".
std::string list(const std::vector<int>& v) {
  if (v.empty()) return "empty";
  std::string out;
  for (int n : v) out += (out.empty() ? "" : " ") + std::to_string(n);
  return out;
}

// Looks for an entry equal to the whole text, from the mark onwards, and then moves the mark to
// the end whether or not it was found.
bool seenSince(const std::vector<std::string>& lines, std::size_t& mark, const std::string& text) {
  // Limits the mark to the present size, so the search cannot start past the end if the list has
  // become shorter.
  const std::size_t from = std::min(mark, lines.size());
  mark = lines.size();
  return std::find(lines.begin() + static_cast<std::ptrdiff_t>(from), lines.end(), text) !=
         lines.end();
}

namespace {

// Runs art without any game logic: the root is stopped, clicks are written to the log with the
// target's path, and frames labelled "stop" halt their Clip. With no shell, fields or level, the
// checks that need those fail with a reason.
class BareApp : public App {
 public:
  explicit BareApp(headless::Device& d) {
    d.stage.step([&] {
      ClipPtr root = d.stage.instantiate(d.stage.library().root, "root");
      // The stage is then left without a root, which startApp reports as a missing main timeline.
      if (!root) return;
      root->stop();
      headless::CapturedLog* log = &d.log;
      root->on(EventType::Click, life_, "bare click",
               [log](const Event& e) { log->line("bare click " + e.target->path()); });
      bindLabels(*root);
      d.stage.setRoot(root);
    });
  }
  bool hasShell() const override { return false; }
  std::optional<std::string> field(std::string_view) const override { return std::nullopt; }
  LevelController* liveLevel() const override { return nullptr; }

 private:
  void bindLabels(Clip& c) {
    // A frame of 0 means that the symbol has no such label, since frames count from 1.
    if (const int stopAt = c.symbol().frameOf("stop")) {
      // The Clip stores this action, so a strong pointer here would make the Clip keep itself
      // alive.
      std::weak_ptr<Clip> w = c.weak_from_this();
      c.setFrameAction(stopAt, life_, "bare stop", [w] {
        if (auto clip = w.lock()) clip->stop();
      });
    }
    if (const int loopAt = c.symbol().frameOf("loop"))
      c.setFrameAction(loopAt, life_, "bare loop", [] {});
    // Runs once at start, so it reaches the children present then and not those placed later.
    for (const auto& k : c.children()) bindLabels(*k);
  }
  Lifetime life_ = makeLifetime();
};

}  // namespace

// ---------------------------------------------------------------------------------------------

Session::Session(const Library& lib, const std::filesystem::path& store, const RunOptions& opts)
    : opts_(opts), settings_(opts.settings), d_(lib, store), probe_(d_.stage, d_.scheduler) {
  if (opts_.trace) {
    d_.stage.setTrace([this](const std::string& line) {
      *opts_.trace << "[" << num(d_.scheduler.nowMs()) << " ms] " << line << "\n";
    });
  }
}

// The probe lets go of the app before it is destroyed, and the app goes while the device still
// exists. The trace is cleared because its callback holds this session.
Session::~Session() {
  probe_.attach(nullptr);
  app_.reset();
  d_.stage.setTrace({});
}

std::string Session::run(const Command& c) {
  // Errors are collected, not returned at once, so that afterStep follows every command, including
  // one that failed.
  std::string err = c.spec && c.spec->run ? c.spec->run(*this, c)
                                          : "expected a known command, found " + quote(c.source);
  afterStep();
  return err;
}

std::optional<int> Session::score() const {
  if (!app_) return std::nullopt;
  if (auto* level = app_->liveLevel()) return level->score();
  return std::nullopt;
}

// The late ad service initialises after the first step that shows the level-select screen.
void Session::afterStep() {
  // Leaves early when the initialisation is done or the service is not a late one, so
  // completeLateInit is called at most once per run.
  if (lateDone_ || d_.ads.availability != headless::SimulatedAds::Availability::Late) return;
  const ClipPtr& root = d_.stage.root();
  if (root && root->currentLabel() == "a4") {
    lateDone_ = true;
    d_.ads.completeLateInit();
  }
}

std::string Session::startApp(bool restart) {
  // "start" is valid only before any app exists and "restart" only after, so neither can silently
  // do the other's work.
  if (!restart && app_) return "expected start once, found the app already started";
  if (restart && !app_) return "expected restart after start, found no app running";
  if (app_) {
    // The probe must be detached first, or it would point at an app that is being destroyed.
    probe_.attach(nullptr);
    d_.stage.step([&] { app_.reset(); });
    lateDone_ = false;  // a late service not yet up waits for the new run's level select
    // The device outlives the run, but an exit belonged to the run that made it.
    d_.app.exited = false;
  }
  app_ = opts_.makeApp(d_, settings_);
  probe_.attach(app_.get());
  if (!app_ || !d_.stage.root()) return "expected a main timeline after start, found none";
  return {};
}

void Session::advanceTo(Micros target) {
  // Moves from one due time to the next instead of jumping, so afterStep sees each state. With
  // work due at 16 and 33 and a target of 40, it stops at 16, 33 and 40.
  while (auto due = d_.scheduler.nextDue()) {
    if (*due > target) break;
    // Overdue work has a time before now; the maximum keeps the clock from being sent backwards.
    d_.scheduler.advanceTo(std::max(*due, d_.scheduler.now()));
    afterStep();
  }
  d_.scheduler.advanceTo(target);
  afterStep();
}

std::string Session::settle() {
  return probe_.settle([this] { afterStep(); });
}

std::string Session::tapClip(const std::string& path, const Clip& c) {
  if (auto why = hiddenBecause(c); !why.empty())
    return "expected " + quote(path) + " to have a visible area on screen, found " + why;
  // The centre of the visible part, not of the whole Clip, so a Clip partly off screen is tapped
  // where it can be seen.
  tapAt(visibleArea(c).centre());
  return {};
}

// Press and release are separate, with afterStep between them. The call after the release comes
// from run or from the next step.
void Session::tapAt(Point p) {
  d_.stage.press(p);
  afterStep();
  d_.stage.release(p);
}

std::string Session::select(int n) {
  return probe_.select(
      n, [this](Point p) { tapAt(p); }, [this] { return settle(); });
}

namespace {

// A fresh folder for one file's store, removed afterwards.
class TempDir {
 public:
  TempDir() {
    std::error_code ec;
    auto base = std::filesystem::temp_directory_path(ec);
    if (ec) base = "/tmp";
    std::string templ = (base / "gloamveil-store-XXXXXX").string();
    // mkdtemp writes the real name into templ. On failure path_ stays empty, which runText tests
    // for.
    if (::mkdtemp(templ.data())) path_ = templ;
  }
  ~TempDir() {
    std::error_code ec;
    if (!path_.empty()) std::filesystem::remove_all(path_, ec);
  }
  // A copy would remove the same folder a second time, perhaps while it is still in use.
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

}  // namespace

AppFactory bareApp() {
  return [](headless::Device& d, const Settings&) -> std::unique_ptr<App> {
    return std::make_unique<BareApp>(d);
  };
}

// Plays one script and stops at its first failure, so the report holds a single line.
FileResult runText(const Library& lib, std::string_view text, const std::string& file,
                   const RunOptions& opts) {
  FileResult r;
  auto fail = [&](int line, const std::string& what) {
    r.ok = false;
    r.report = "FAIL " + file + ":" + std::to_string(line) + ": " + what;
    return r;
  };
  Parsed parsed = parseScript(text, file);
  // A script with any parse error is not played at all, and the first error stands for the rest.
  if (!parsed.errors.empty())
    return fail(parsed.errors.front().line, parsed.errors.front().message);
  if (!opts.makeApp) return fail(1, "expected an app to start, found none configured");

  // Declared outside the session's block, so the folder is removed only after the session that
  // writes to it has ended.
  std::optional<TempDir> temp;
  std::filesystem::path store = opts.store;
  if (store.empty()) {
    temp.emplace();
    store = temp->path();
    if (store.empty())
      return fail(1, "expected a temporary store folder, found none could be made");
  } else {
    std::error_code ec;
    std::filesystem::create_directories(store, ec);
    if (ec) return fail(1, "expected a store folder " + store.string() + ", found " + ec.message());
  }

  {
    Session s(lib, store, opts);
    for (const auto& c : parsed.script.commands) {
      if (opts.onStep) opts.onStep(c);
      if (std::string err = s.run(c); !err.empty()) {
        // Read while the session is alive and before fail copies the result, so a failed file
        // still reports its score.
        r.score = s.score();
        return fail(c.line, err);
      }
    }
    r.score = s.score();
  }
  r.ok = true;
  r.report = "ok " + file;
  return r;
}

FileResult runFile(const Library& lib, const std::string& file, const RunOptions& opts) {
  // Only a regular file, and no more than any script could need: a FIFO would hang the run, a
  // device flood it, and a folder is no scenario (never a pass).
  auto text = headless::readRegularFile(file, kMaxScenarioBytes);
  if (!text) {
    FileResult r;
    const bool none = text.error() == "no file";
    r.report = "FAIL " + file + ":0: expected a readable scenario file, found " +
               (none ? std::string("none") : text.error());
    return r;
  }
  return runText(lib, text.value(), file, opts);
}

// A failed file does not stop the others. Each gets its own session, but with a store given in
// opts they share that folder, so records carry over from file to file.
int runScripts(const Library& lib, const std::vector<std::string>& files, const RunOptions& opts,
               std::ostream& out) {
  int passed = 0, failed = 0;
  for (const auto& f : files) {
    const FileResult r = runFile(lib, f, opts);
    out << r.report << "\n";
    // Shows each result as soon as its file ends, even when the output is a pipe.
    out.flush();
    (r.ok ? passed : failed) += 1;
  }
  out << passed << " passed, " << failed << " failed\n";
  return failed == 0 ? 0 : 1;
}

}  // namespace gv::harness
