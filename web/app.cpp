// The page's app session: start-up on checked art, the frame loop (queued input as steps, then
// the clock, then drawing), lifecycle, keys and network as steps, and the test interface queries.
#include "web/app.hpp"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <vector>

#include "platform/art_images.hpp"
#include "platform/art_load.hpp"
#include "platform/art_pack.hpp"
#include "shell/main_class.hpp"

#ifdef GV_WEB_SHELL
#include "platform/settings.hpp"
#endif
#ifdef GV_WEB_LEVELS
#include "levels/level_tables.hpp"
#include "levels/levels.hpp"
#include "solver/hint_finder.hpp"
#endif

namespace gv::web {

namespace {

// A frame longer than this (a paused tab, a debugger) counts as this long, so that coming back
// does not fire a minute of ticks at once.
constexpr double kMaxFrameMs = 250;
// A step longer than this (a level built, a room entered) leaves its picture to the next frame:
// the browser then puts the step and the raster of a whole new screen in two frames, not one.
constexpr double kStepBudgetMs = 8;
constexpr std::string_view kRestFile = "art-rest.gva";
// Child entries of the library a step of its check reads: about a millisecond on a phone.
constexpr std::size_t kCheckStep = 1500;
// Work spread over frames (the hint's search) takes this much of a frame, at least a piece: most
// of a 60 Hz frame, the rest left to the page's own work and drawing. On a phone whose frames
// come slower it may take a share of the time between them, up to a bound, so that the page
// still draws at least ten times a second.
constexpr double kSliceMs = 10;
constexpr double kSliceShare = 0.4;
constexpr double kSliceMaxMs = 30;
// A timer due sooner than this is waited for frame by frame (a frame is about this long).
constexpr double kFrameMs = 16;

std::string jsonText(std::string_view s) {
  return Json(std::string(s)).dump();
}

}  // namespace

std::unique_ptr<App> App::create(std::string_view firstArt, Options options, std::string& error) {
  constexpr std::string_view kFile = "art-first.gva";
  auto sections = packedSections(firstArt, kFile);
  if (!sections || sections->size() != 1) {
    error = sections ? std::string(kFile) + ": not one section" : sections.error();
    return nullptr;
  }
  auto lib = readPackedFirst(sections->front(), kFile);
  if (!lib) {
    error = lib.error();
    return nullptr;
  }
  auto app = std::make_unique<App>(std::move(lib.value()), options);
  app->start();
  return app;
}

void App::addArt(std::string restArt) {
  restArt_ = std::move(restArt);
  auto sections = packedSections(restArt_, kRestFile);
  if (sections)
    artSections_ = std::move(sections.value());
  else
    artFault_ = sections.error();
}

App::ArtRead App::readArt(std::string& error) {
  if (artWhole_) return ArtRead::Done;
  if (artFault_.empty() && artRead_ < artSections_.size()) {
    if (auto err = addPacked(lib_, artSections_[artRead_++], kRestFile)) artFault_ = *err;
    if (artFault_.empty()) return ArtRead::More;
  }
  if (artFault_.empty() && makeTables()) return ArtRead::More;
  if (artFault_.empty()) {
    if (!check_) check_ = std::make_unique<LibraryCheck>(lib_, kRestFile);
    if (check_->step(kCheckStep)) return ArtRead::More;
    if (auto err = check_->result()) artFault_ = *err;
    check_.reset();
  }
  if (!artFault_.empty()) {
    error = artFault_;
    return ArtRead::Failed;
  }
  artWhole_ = true;
  restArt_.clear();
  artSections_.clear();
  Renderer::announceFonts(lib_);
  return ArtRead::Done;
}

App::App(Library lib, Options options)
    : lib_(std::move(lib)),
      stage_(lib_, log_),
      scheduler_(stage_, lib_.fps),
      sound_(lib_, log_),
      store_(log_),
      ads_(scheduler_),
      renderer_(lib_.width, lib_.height),
      recorder_(options.record),
      settingsText_(std::move(options.settings)) {}

App::~App() {
  probe_.attach(nullptr);
}

// What the session starts with, as setup lines: the page's settings, the advert answers and the
// network, so that the replay does not depend on the harness's defaults.
void App::recordSetup() {
  if (!recorder_.on()) return;
#ifdef GV_WEB_SHELL
  Settings taken;
  if (!settingsText_.empty() && !Settings::loadJson(settingsText_, taken)) {
    const std::optional<Json> j = parseJsonText(settingsText_);
    for (const auto& [key, value] : j->members())
      recorder_.setting(key,
                        value.isBool() ? (value.asBool() ? "true" : "false") : value.asString());
  }
#endif
  // The house adverts are always offered and always fill. The player's answer to one (its close,
  // the reward of a video) only ever reaches the shell's log, so the simulated service's own
  // timing of those replays to the same game.
  for (const char* line :
       {"ads service ready", "ads interstitial fill", "ads rewarded fill", "ads banner fill"})
    recorder_.line(0, line);
  // Before start, so that the replayed app starts offline too.
  if (auto net = network_.interfaces(); net && !net->empty() && !net->front().active)
    recorder_.line(0, "network off");
  recorder_.line(0, "start");
}

void App::start() {
  recordSetup();
#ifdef GV_WEB_SHELL
  // The walkthrough links open the pages this build ships beside the game
  // (web/walkthrough_pages.py writes walkthrough/level<N>.html); then the page's settings over
  // them. A refused one is named in the log and what was there stays, as a settings file's would.
  Settings settings;
  const std::string folder = app_.pageFolder();
  for (int n = 1; n <= 3; ++n) {
    const std::string level = std::to_string(n);
    if (auto err = settings.set("walkthrough_link_" + level,
                                folder + "walkthrough/level" + level + ".html"))
      log_.line("settings: " + *err);
  }
  if (!settingsText_.empty())
    if (auto err = Settings::loadJson(settingsText_, settings)) log_.line("settings: " + *err);
#ifdef GV_WEB_LEVELS
  // The levels' tables are made between two frames as the art is read (no level can be chosen
  // before the art is whole), not before the first frame.
  tables_ = std::make_shared<LevelTables>();
  // The search's code comes after the start (web/deferred.js): asked for when a level is made,
  // so that it is in by the first press; a press while it is still coming is answered "later",
  // one after it failed to come finds no step. The search is spread over frames
  // (solver/hint_finder.hpp): a slice of it a frame, so that the page goes on drawing while the
  // engine says the press was heard.
  HintFinder finder;
  if (settings.hint_next_step)
    finder = [search = solver::hintFinder(lib_, solver::kHintStates, [this] { return slice(); })](
                 PuzzleLevel& live) mutable -> std::optional<LevelEngine::HintStep> {
      switch (hintSearchCode()) {
        case HintSearchCode::In:
          return search(live);
        case HintSearchCode::Coming:
          return LevelEngine::HintStep{.later = true};
        case HintSearchCode::Failed:
          break;
      }
      return std::nullopt;
    };
  LevelFactory levels = levelFactory(std::move(finder), tables_);
  if (settings.hint_next_step)
    levels = [make = std::move(levels)](int n, const ClipPtr& clip, LevelHost& host) mutable {
      hintSearchCode();
      return make(n, clip, host);
    };
  const int count = levelCount();
#else
  LevelFactory levels;  // the shell alone, while the levels are not built in
  const int count = 3;
#endif
  shell_ = std::make_unique<MainClass>(
      Platform{stage_, scheduler_, log_, sound_, store_, app_, network_, ads_}, settings,
      std::move(levels), count);
  shellView_ = std::make_unique<ShellView>(*shell_);
  probe_.attach(shellView_.get());
  shell_->start();
#else
  stage_.step([&] { stage_.setRoot(stage_.instantiate(lib_.root, "root")); });
#endif
}

bool App::makeTables() {
#ifdef GV_WEB_LEVELS
  if (tablesMade_ >= levelCount()) return false;
  tables_->of(++tablesMade_);
  return true;
#else
  return false;
#endif
}

bool App::slice() {
  const auto now = std::chrono::steady_clock::now();
  sliceLast_ = now;
  if (!sliceStart_) {
    sliceStart_ = now;
    return true;
  }
  return now - *sliceStart_ < std::chrono::duration<double, std::milli>(sliceMs_);
}

void App::queuePress(Point p, bool down) {
  queue_.push_back({p, down});
}

void App::pump() {
  // In order, each taken off before it is delivered: delivering may call back in here (an advert
  // that pays out at once notices the app), and what an exit leaves stays queued.
  while (!queue_.empty() && !app_.exited()) {
    const Press in = queue_.front();
    queue_.erase(queue_.begin());
    if (in.down) {
      recorder_.press(nowMs(), probe_, in.p);
      stage_.press(in.p);
      pendingTap_ = true;
    } else {
      // Whether this lift makes a click: the release goes where the press went.
      const Clip* target = stage_.hitTest(in.p);
      const bool clicks = pendingTap_ && target;
      // A pickup's piece, drawn on its own while it still stands, for the lift out of the scene.
      if (clicks && target->name().starts_with("obj")) {
        renderer_.captureSprite(*target, sx_, sy_);
        lifting_ = true;
      }
      stage_.release(in.p);
      recorder_.release(clicks);
      pendingTap_ = false;
    }
  }
}

void App::notice(PageNotice what, int arg) {
  if (app_.exited()) return;
  pump();
  switch (what) {
    case PageNotice::Hidden:
      // The frames stop while the page is hidden: the time until the next counts as a late frame.
      asleep_ = false;
      if (!active_) return;
      active_ = false;
      recorder_.line(nowMs(), "background");
      stage_.step([&] { app_.deactivated.emit(); });
      return;
    case PageNotice::Shown:
      if (active_) return;
      active_ = true;
      recorder_.line(nowMs(), "foreground");
      // Two steps, as a phone sends them: the app returns, then its display gains focus.
      stage_.step([&] { app_.activated.emit(); });
      stage_.step([&] { app_.displayActivated.emit(); });
      return;
    case PageNotice::NetworkChanged: {
      const auto net = network_.interfaces();
      const bool on = net && !net->empty() && net->front().active;
      recorder_.line(nowMs(), on ? "network on" : "network off");
      stage_.step([&] { network_.changed.emit(); });
      return;
    }
    case PageNotice::AdClosed:
      recorder_.comment("advert closed");
      stage_.step([&] { ads_.pageEvent(arg, HouseAds::PageEvent::Closed); });
      return;
    case PageNotice::AdRewarded:
      recorder_.comment("advert rewarded");
      stage_.step([&] { ads_.pageEvent(arg, HouseAds::PageEvent::Rewarded); });
      return;
  }
}

bool App::key(AppKey k) {
  if (app_.exited()) return false;
  pump();
  const char* name = k == AppKey::Back ? "back" : k == AppKey::Menu ? "menu" : "search";
  recorder_.line(nowMs(), std::string("key ") + name);
  KeyPress press{k, false};
  stage_.step([&] { app_.keyDown.emit(press); });
  return press.preventDefault;
}

double App::frame(double pageMs, double sx, double sy, bool shown, bool blank) {
  if (app_.exited()) return std::numeric_limits<double>::infinity();
  sliceStart_.reset();
  // Game time runs from the first frame with the whole art: until then the first screen stands.
  if (!clockStarted_ && artWhole_) {
    clockStarted_ = true;
    lastPageMs_ = pageMs;
  }
  if (clockStarted_)
    carryMs_ += std::clamp(pageMs - lastPageMs_, 0.0,
                           asleep_ ? std::numeric_limits<double>::max() : kMaxFrameMs);
  sliceMs_ = std::clamp(kSliceShare * (pageMs - lastPageMs_), kSliceMs, kSliceMaxMs);
  lastPageMs_ = pageMs;
  // Whole milliseconds, so that a recorded session's waits replay to the same microsecond.
  const double whole = std::floor(carryMs_);
  carryMs_ -= whole;
  const auto stepStart = std::chrono::steady_clock::now();
  pump();
  gameMs_ += static_cast<long long>(whole);
  scheduler_.advanceTo(gameMs_ * 1000);
  ++frames_;
  if (!shown || blank) renderer_.forget();
  // What a search spread over frames took is its slice, not a new screen: it does not count.
  const std::chrono::duration<double, std::milli> step =
      std::chrono::steady_clock::now() - stepStart -
      (sliceStart_ ? sliceLast_ - *sliceStart_ : std::chrono::steady_clock::duration{});
  // Never the first frame, nor two frames in a row, without a picture.
  if (step.count() > kStepBudgetMs && !drawLate_ && frames_ > 1) {
    drawLate_ = true;
    asleep_ = false;
    return 0;
  }
  if (shown) motion(sx, sy);
  drawLate_ = false;
  if (shown && stage_.root()) renderer_.draw(*stage_.root(), sx, sy);
  const double w = wait();
  asleep_ = w > 0;
  // A room's images asked for within a few frames, and before the page sleeps.
  constexpr long long kOrderEvery = 8;
  if (frames_ % kOrderEvery == 1 || asleep_) orderImages();
  return w;
}

void App::motion(double sx, double sy) {
  sx_ = sx;
  sy_ = sy;
#ifdef GV_WEB_SHELL
  const LevelController* level = probe_.liveLevel();
  const auto n = level ? probe_.field("LEVEL_NUM") : std::nullopt;
  const auto room = n ? level->field("CFRAME") : std::nullopt;
  const std::string key = room ? *n + ":" + *room : std::string();
  if (!key.empty() && !roomShown_.empty() && key != roomShown_ &&
      key.substr(0, key.find(':')) == roomShown_.substr(0, roomShown_.find(':')))
    renderer_.fadeFrom();
  roomShown_ = key;
  const std::size_t items = level ? level->inventory().size() : 0;
  Rect panel;
  if (lifting_ && items > inventoryShown_ && probe_.panelArea(panel).empty()) {
    // Toward the panel's first cell, where the newest piece goes.
    const double side = std::min(panel.w, 60.0);
    renderer_.lift({panel.x + (panel.w - side) / 2, panel.y + 8, side, side}, sx, sy);
  }
  inventoryShown_ = items;
  lifting_ = false;
#endif
}

void App::orderImages() {
#ifdef GV_WEB_SHELL
  const auto level = probe_.field("LEVEL_NUM");
  const auto room = level ? probe_.field("CFRAME") : std::nullopt;
  if (!room) return;
  const std::string key = *level + ":" + *room;
  if (key == imagesFor_) return;
  const ClipPtr clip = probe_.find("@level");
  if (!clip) return;
  imagesFor_ = key;
  Renderer::orderImages(levelImageOrder(lib_, clip->symbol(), std::atoi(room->c_str())));
#endif
}

// Frames only while the picture can change by itself: before the clock runs (the art is read
// between frames), with input queued, while a tween runs (a frame each), while a Clip plays that
// is shown or runs frame actions (a frame at each tick of the art's frame rate: a looping flame
// changes pixels), while the renderer draws motion over the frames (a fade, a lift), and at each
// timer (it may change what is shown); none otherwise. Between two
// frames the game is exactly where the last one left it: the next frame fires what fell due.
double App::wait() const {
  if (!clockStarted_ || !queue_.empty() || scheduler_.tweensActive() || renderer_.moving())
    return 0;
  auto due = scheduler_.nextTimerDue();
  if (stage_.playingSeen())
    due = std::min(due.value_or(scheduler_.nextTickDue()), scheduler_.nextTickDue());
  if (!due) return std::numeric_limits<double>::infinity();
  const double ms = static_cast<double>(*due) / 1000.0 - (static_cast<double>(gameMs_) + carryMs_);
  return ms < kFrameMs ? 0 : ms;
}

std::string App::query(Query what, std::string_view arg) const {
  switch (what) {
    case Query::Bounds: {
      const ClipPtr c = probe_.find(std::string(arg));
      if (!c || !c->onStage()) return "null";
      const Rect r = probe_.visibleArea(*c);
      if (r.empty()) return "null";
      return Json::object({{"x", r.x}, {"y", r.y}, {"w", r.w}, {"h", r.h}}).dump();
    }
    case Query::Frame: {
      const ClipPtr c = probe_.find(std::string(arg));
      if (!c) return "null";
      const std::string label = c->currentLabel();
      return label.empty() ? std::to_string(c->currentFrame()) : jsonText(label);
    }
    case Query::FrameNumber: {
      const ClipPtr c = probe_.find(std::string(arg));
      return c ? std::to_string(c->currentFrame()) : "null";
    }
    case Query::Field: {
      const auto v = probe_.field(arg);
      return v ? jsonText(*v) : "null";
    }
    case Query::Record:
      return recorder_.on() ? jsonText(recorder_.script(nowMs())) : "null";
    case Query::Level: {
#ifdef GV_WEB_SHELL
      const LevelController* level = probe_.liveLevel();
      if (!level) return "null";
      Json j = Json::object({{"inventory", level->inventory()},
                             {"score", level->score()},
                             {"countdown", level->countdown()}});
      const auto sel = level->selected();
      j["selected"] = sel ? Json(*sel) : Json(nullptr);
      // Tables as far as the level has them: flags by number, taken and complete by "a,b".
      constexpr int kMaxIndex = 100, kMaxInstance = 10, kMaxRoom = 10, kMaxSpot = 20;
      Json flags = Json::array({nullptr});
      for (int n = 1; n < kMaxIndex; ++n) {
        const auto f = level->hitFlag(n);
        if (!f) break;
        flags.push_back(*f);
      }
      j["flags"] = std::move(flags);
      Json taken = Json::object(), complete = Json::object();
      for (int n = 1; n < kMaxIndex; ++n)
        for (int i = 0; i < kMaxInstance; ++i)
          if (const auto t = level->taken(n, i))
            taken[std::to_string(n) + "," + std::to_string(i)] = *t;
      for (int r = 1; r < kMaxRoom; ++r)
        for (int k = 1; k < kMaxSpot; ++k)
          if (const auto c = level->complete(r, k))
            complete[std::to_string(r) + "," + std::to_string(k)] = *c;
      j["taken"] = std::move(taken);
      j["complete"] = std::move(complete);
      return j.dump();
#else
      return "null";
#endif
    }
    case Query::Panel: {
      // The column in which the panel's cells can be tapped, as `select` sees it.
      Rect r;
      if (!probe_.panelArea(r).empty()) return "null";
      return Json::object({{"x", r.x}, {"y", r.y}, {"w", r.w}, {"h", r.h}}).dump();
    }
    case Query::Status:
      return Json::object({{"gameMs", gameMs_},
                           {"gate", stage_.gate()},
                           {"settled", probe_.settled()},
                           {"frames", frames_},
                           {"art", artWhole_},
                           {"primitives", renderer_.primitives()},
                           {"wait", std::isinf(wait()) ? Json(nullptr) : Json(wait())},
                           {"exited", app_.exited()},
                           {"shell", static_cast<bool>(shell_)},
#ifdef GV_WEB_LEVELS
                           {"levels", true}})
#else
                           {"levels", false}})
#endif
          .dump();
  }
  return "null";
}

}  // namespace gv::web
