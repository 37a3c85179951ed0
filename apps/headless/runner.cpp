// Playing a scenario: one Session per file owns the headless device and the app, runs each
// command (its row in commands.cpp) inside stage steps and turns every check and script error
// into a FAIL line.
// Map: helpers, BareApp, Session (paths, time, input), runText/runFile/runScripts.
#include "apps/headless/runner.hpp"

#include "apps/headless/session.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <ostream>
#include <sstream>

#include <unistd.h>

namespace gv::harness {

std::string quote(std::string_view s) {
  return "\"" + std::string(s) + "\"";
}

std::string num(double v) {
  if (std::fabs(v - std::round(v)) < 1e-9 && std::fabs(v) < 1e15)
    return std::to_string(static_cast<long long>(std::round(v)));
  std::ostringstream os;
  os.precision(10);
  os << v;
  return os.str();
}

std::string list(const std::vector<int>& v) {
  if (v.empty()) return "empty";
  std::string out;
  for (int n : v) out += (out.empty() ? "" : " ") + std::to_string(n);
  return out;
}

std::string rectText(const Rect& r) {
  return "(" + num(r.x) + ", " + num(r.y) + ") " + num(r.w) + " x " + num(r.h);
}

bool seenSince(const std::vector<std::string>& lines, std::size_t& mark, const std::string& text) {
  const std::size_t from = std::min(mark, lines.size());
  mark = lines.size();
  return std::find(lines.begin() + static_cast<std::ptrdiff_t>(from), lines.end(), text) !=
         lines.end();
}

namespace {

using Micros = Scheduler::Micros;
constexpr int kMaxScrollTaps = 64;

Rect intersect(const Rect& a, const Rect& b) {
  const double x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
  const double x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
  if (x1 <= x0 || y1 <= y0) return {};
  return {x0, y0, x1 - x0, y1 - y0};
}

bool contains(const Rect& outer, const Rect& inner) {
  constexpr double kSlack = 0.5;
  return inner.x >= outer.x - kSlack && inner.y >= outer.y - kSlack &&
         inner.x + inner.w <= outer.x + outer.w + kSlack &&
         inner.y + inner.h <= outer.y + outer.h + kSlack;
}

// Stage-space box of what a Clip draws itself on its current frame (shapes and texts, not its
// children); empty if it draws nothing or is hidden.
Rect ownContentBounds(const Clip& clip) {
  for (const Clip* p = &clip; p; p = p->parent())
    if (!p->visible()) return {};
  const Matrix m = clip.globalMatrix();
  const int f = clip.currentFrame();
  bool any = false;
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  auto grow = [&](double x, double y) {
    const Point p = m.apply({x, y});
    if (!any) {
      x0 = x1 = p.x;
      y0 = y1 = p.y;
      any = true;
      return;
    }
    x0 = std::min(x0, p.x);
    x1 = std::max(x1, p.x);
    y0 = std::min(y0, p.y);
    y1 = std::max(y1, p.y);
  };
  auto box = [&](double x, double y, double w, double h) {
    grow(x, y);
    grow(x + w, y);
    grow(x, y + h);
    grow(x + w, y + h);
  };
  for (const auto& s : clip.symbol().shapes) {
    if (f < s.from || f > s.to) continue;
    if (s.kind == ShapeKind::Line || s.kind == ShapeKind::Polygon) {
      for (const auto& p : s.points) grow(p.x, p.y);
    } else {
      box(s.x, s.y, s.w, s.h);
    }
  }
  for (const auto& t : clip.symbol().texts)
    if (f >= t.from && f <= t.to) box(t.x, t.y, t.w, t.h);
  if (!any) return {};
  return {x0, y0, x1 - x0, y1 - y0};
}

// ---------------------------------------------------------------------------------------------

class BareApp : public App {
 public:
  explicit BareApp(headless::Device& d) {
    d.stage.step([&] {
      ClipPtr root = d.stage.instantiate(d.stage.library().root, "root");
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
    if (const int stopAt = c.symbol().frameOf("stop")) {
      std::weak_ptr<Clip> w = c.weak_from_this();
      c.setFrameAction(stopAt, life_, "bare stop", [w] {
        if (auto clip = w.lock()) clip->stop();
      });
    }
    if (const int loopAt = c.symbol().frameOf("loop"))
      c.setFrameAction(loopAt, life_, "bare loop", [] {});
    for (const auto& k : c.children()) bindLabels(*k);
  }
  Lifetime life_ = makeLifetime();
};

}  // namespace

// ---------------------------------------------------------------------------------------------

Session::Session(const Library& lib, const std::filesystem::path& store, const RunOptions& opts)
    : opts_(opts), settings_(opts.settings), d_(lib, store) {
  if (opts_.trace) {
    d_.stage.setTrace([this](const std::string& line) {
      *opts_.trace << "[" << num(d_.scheduler.nowMs()) << " ms] " << line << "\n";
    });
  }
}

Session::~Session() {
  app_.reset();
  d_.stage.setTrace({});
}

std::string Session::run(const Command& c) {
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
  if (lateDone_ || d_.ads.availability != headless::SimulatedAds::Availability::Late) return;
  const ClipPtr& root = d_.stage.root();
  if (root && root->currentLabel() == "a4") {
    lateDone_ = true;
    d_.ads.completeLateInit();
  }
}

std::string Session::startApp(bool restart) {
  if (!restart && app_) return "expected start once, found the app already started";
  if (restart && !app_) return "expected restart after start, found no app running";
  if (app_) {
    d_.stage.step([&] { app_.reset(); });
    lateDone_ = false;  // a late service not yet up waits for the new run's level select
    // The device outlives the run, but an exit belonged to the run that made it.
    d_.app.exited = false;
  }
  app_ = opts_.makeApp(d_, settings_);
  if (!app_ || !d_.stage.root()) return "expected a main timeline after start, found none";
  return {};
}

std::string Session::needLevel(LevelController*& out) const {
  if (!app_) return "expected a live level, found no app started";
  if (!app_->hasShell()) return "expected a live level, found no shell";
  out = app_->liveLevel();
  if (!out) return "expected a live level, found no live level";
  return {};
}

std::string Session::expand(const std::string& path, std::string& out) const {
  if (!path.starts_with("@")) {
    out = path;
    return {};
  }
  const std::size_t slash = std::min(path.find('/'), path.size());
  const std::string head = path.substr(0, slash);
  const std::string rest = path.substr(slash);
  if (head != "@level" && head != "@room" && head != "@panel")
    return "expected a path or @level, @room, @panel, found " + quote(head);
  LevelController* level = nullptr;
  if (auto err = needLevel(level); !err.empty()) return err;
  const auto n = app_->field("LEVEL_NUM");
  if (!n) return "expected the shell field LEVEL_NUM, found none";
  std::string base = "StartGameMc/MainGameMc" + *n;
  if (head == "@room") {
    const auto room = level->field("CFRAME");
    if (!room) return "expected the level field CFRAME, found none";
    base += "/Clip" + *room;
  } else if (head == "@panel") {
    base += "/PAN_MC/CONT_MC";
  }
  out = base + rest;
  return {};
}

std::string Session::resolve(const std::string& path, ClipPtr& out) const {
  std::string full;
  if (auto err = expand(path, full); !err.empty()) return err;
  ClipPtr c = d_.stage.root();
  if (!c) return "expected " + quote(path) + " to resolve, found no main timeline (no start yet)";
  std::size_t i = 0;
  while (i < full.size()) {
    if (full[i] == '/') {
      ++i;
      continue;
    }
    const std::size_t j = std::min(full.find('/', i), full.size());
    const std::string seg = full.substr(i, j - i);
    ClipPtr next = c->child(seg);
    if (!next)
      return "expected " + quote(path) + " to resolve, found no child " + quote(seg) + " in " +
             c->path() + " (frame " + std::to_string(c->currentFrame()) + ")";
    c = std::move(next);
    i = j;
  }
  out = std::move(c);
  return {};
}

Rect Session::visibleArea(const Clip& c) const {
  return intersect(c.stageBounds(), {0, 0, d_.stage.width(), d_.stage.height()});
}

std::string Session::hiddenBecause(const Clip& c) const {
  for (const Clip* p = &c; p; p = p->parent())
    if (!p->visible()) return p == &c ? "visible false" : "visible false on " + p->path();
  const Rect b = c.stageBounds();
  if (b.empty()) return "nothing drawn";
  if (visibleArea(c).empty()) return "off screen at " + rectText(b);
  return {};
}

void Session::advanceTo(Micros target) {
  while (auto due = d_.scheduler.nextDue()) {
    if (*due > target) break;
    d_.scheduler.advanceTo(std::max(*due, d_.scheduler.now()));
    afterStep();
  }
  d_.scheduler.advanceTo(target);
  afterStep();
}

std::string Session::busy() const {
  if (d_.scheduler.oneShotPending()) return "a one-shot timer is pending";
  if (d_.scheduler.tweensActive())
    return std::to_string(d_.scheduler.tweenCount()) + " tween(s) running";
  if (!d_.stage.root()) return {};
  std::vector<const Clip*> walk{d_.stage.root().get()};
  while (!walk.empty()) {
    const Clip* c = walk.back();
    walk.pop_back();
    if (c->playing() && c->hasAnyFrameAction())
      return c->path() + " playing with frame actions (frame " + std::to_string(c->currentFrame()) +
             ")";
    for (const auto& k : c->children()) walk.push_back(k.get());
  }
  return {};
}

std::string Session::settle() {
  const Micros start = d_.scheduler.now();
  for (;;) {
    const std::string why = busy();
    if (why.empty()) return {};
    if (d_.scheduler.now() - start >= kSettleLimit)
      return "expected settle within 60 s of game time, found still busy: " + why;
    const auto due = d_.scheduler.nextDue();
    if (!due) return "expected settle, found nothing due while busy: " + why;
    d_.scheduler.advanceTo(std::max(*due, d_.scheduler.now()));
    afterStep();
  }
}

std::string Session::tapClip(const std::string& path, const Clip& c) {
  if (auto why = hiddenBecause(c); !why.empty())
    return "expected " + quote(path) + " to have a visible area on screen, found " + why;
  tapAt(visibleArea(c).centre());
  return {};
}

void Session::tapAt(Point p) {
  d_.stage.press(p);
  afterStep();
  d_.stage.release(p);
}

std::string Session::select(int n) {
  LevelController* level = nullptr;
  if (auto err = needLevel(level); !err.empty()) return err;
  const std::string cell = "md" + std::to_string(n);
  ClipPtr pan;
  if (auto err = resolve("@level/PAN_MC", pan); !err.empty()) return err;
  ClipPtr cont = pan->child("CONT_MC");
  if (!cont) return "expected the panel content CONT_MC, found none in " + pan->path();
  ClipPtr cellClip = cont->child(cell);
  if (!cellClip)
    return "expected item " + std::to_string(n) + " in the panel, found no " + cell + " in " +
           cont->path();
  const auto held = level->inventory();
  if (std::find(held.begin(), held.end(), n) == held.end())
    return "expected item " + std::to_string(n) + " in the panel, found inventory " + list(held);

  // The panel's visible area is what PAN_MC draws itself (its frame), on screen; a panel that
  // draws nothing shows the whole stage.
  const Rect stage{0, 0, d_.stage.width(), d_.stage.height()};
  Rect area = ownContentBounds(*pan);
  if (area.empty()) area = stage;
  area = intersect(area, stage);
  if (area.empty()) return "expected the panel on screen, found " + pan->path() + " off screen";

  for (int taps = 0;; ++taps) {
    const Rect b = cellClip->stageBounds();
    if (b.empty())
      return "expected " + cell + " to draw in the panel, found " + hiddenBecause(*cellClip);
    if (contains(area, b)) {
      tapAt(b.centre());
      return {};
    }
    if (b.x < area.x - 0.5 || b.x + b.w > area.x + area.w + 0.5)
      return "expected item " + std::to_string(n) + " in the panel column " + rectText(area) +
             ", found " + cell + " at " + rectText(b);
    // Up_Arr moves the content up, bringing lower cells into view; Down_Arr the reverse.
    const bool below = b.y + b.h > area.y + area.h;
    const char* arrowName = below ? "Up_Arr" : "Down_Arr";
    if (taps >= kMaxScrollTaps)
      return "expected " + cell + " to scroll into " + rectText(area) + ", found it at " +
             rectText(b) + " after " + std::to_string(taps) + " scroll taps";
    ClipPtr arrow = pan->child(arrowName);
    if (!arrow)
      return "expected " + pan->path() + "/" + arrowName + " to scroll " + cell +
             " into view, found no " + arrowName + " in " + pan->path();
    if (auto err = tapClip(pan->path() + "/" + arrowName, *arrow); !err.empty()) return err;
    if (auto err = settle(); !err.empty()) return err;
    const Rect after = cellClip->stageBounds();
    if (std::fabs(after.y - b.y) < 1e-6)
      return "expected " + std::string(arrowName) + " to scroll " + cell + " towards " +
             rectText(area) + ", found it still at " + rectText(b);
  }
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
    if (::mkdtemp(templ.data())) path_ = templ;
  }
  ~TempDir() {
    std::error_code ec;
    if (!path_.empty()) std::filesystem::remove_all(path_, ec);
  }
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

FileResult runText(const Library& lib, std::string_view text, const std::string& file,
                   const RunOptions& opts) {
  FileResult r;
  auto fail = [&](int line, const std::string& what) {
    r.ok = false;
    r.report = "FAIL " + file + ":" + std::to_string(line) + ": " + what;
    return r;
  };
  Parsed parsed = parseScript(text, file);
  if (!parsed.errors.empty())
    return fail(parsed.errors.front().line, parsed.errors.front().message);
  if (!opts.makeApp) return fail(1, "expected an app to start, found none configured");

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
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    FileResult r;
    r.report = "FAIL " + file + ":0: expected a readable scenario file, found none";
    return r;
  }
  std::stringstream ss;
  ss << in.rdbuf();
  return runText(lib, ss.str(), file, opts);
}

int runScripts(const Library& lib, const std::vector<std::string>& files, const RunOptions& opts,
               std::ostream& out) {
  int passed = 0, failed = 0;
  for (const auto& f : files) {
    const FileResult r = runFile(lib, f, opts);
    out << r.report << "\n";
    out.flush();
    (r.ok ? passed : failed) += 1;
  }
  out << passed << " passed, " << failed << " failed\n";
  return failed == 0 ? 0 : 1;
}

}  // namespace gv::harness
