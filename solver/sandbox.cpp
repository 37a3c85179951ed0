// The sandbox's world (stage, clock, quiet services, the shell) and the player's moves on it.
// Taps, `select` and settling follow the scenario runner's rules, so that the steps the search
// prints replay the same way as scenario lines.
#include "solver/sandbox.hpp"

#include <algorithm>
#include <map>

#include "engine/level_engine.hpp"
#include "platform/scheduler.hpp"
#include "platform/stage.hpp"
#include "shell/main_class.hpp"

namespace gv::solver {

namespace {

using Micros = Scheduler::Micros;
constexpr Micros kSettleLimit = 60'000'000;  // 60 s of game time, as `settle`
constexpr int kMaxScrollTaps = 64;

class QuietLog : public Log {
 public:
  void line(std::string_view) override {}
};

class QuietSound : public Sound {
 public:
  void play(std::string_view) override {}
  void playMusic(std::string_view) override {}
  void stopAll() override {}
};

class MemoryStore : public StoreBackend {
 public:
  Json load(std::string_view name) override {
    auto it = records.find(name);
    return it == records.end() ? Json::object() : it->second;
  }
  bool save(std::string_view name, const Json& record) override {
    records[std::string(name)] = record;
    return true;
  }
  void setAside(std::string_view name, std::string_view) override {
    records.erase(std::string(name));
  }
  std::map<std::string, Json, std::less<>> records;
};

class QuietApp : public AppServices {
 public:
  void exit() override {}
  void openLink(std::string_view) override {}
  void keepAwake(bool) override {}
};

class NetworkOn : public NetworkInfo {
 public:
  std::optional<std::vector<NetworkInterface>> interfaces() const override {
    return std::vector<NetworkInterface>{{"wlan0", true}};
  }
};

// No ad service: the level's logic does not depend on adverts, and without them its end goes
// straight to the final page.
class NoAds : public AdService {
 public:
  bool offered() const override { return false; }
  bool supportsNetwork() const override { return false; }
  bool interstitialsOffered() const override { return false; }
  bool rewardedOffered() const override { return false; }
  void initialise() override {}
  std::unique_ptr<BannerView> createBanner() override { return nullptr; }
  std::unique_ptr<Interstitial> createInterstitial() override { return nullptr; }
  std::unique_ptr<RewardedVideo> createRewarded() override { return nullptr; }
};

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

// What a Clip draws itself on its current frame (not its children), in stage space.
Rect ownContentBounds(const Clip& clip) {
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

}  // namespace

struct Sandbox::World {
  explicit World(const Library& lib) : stage(lib, log), scheduler(stage, lib.fps) {}
  ~World() {
    if (shell) stage.step([&] { shell.reset(); });
  }
  World(const World&) = delete;
  World& operator=(const World&) = delete;
  Platform platform() { return Platform{stage, scheduler, log, sound, store, app, network, ads}; }

  QuietLog log;
  Stage stage;
  Scheduler scheduler;
  QuietSound sound;
  MemoryStore store;
  QuietApp app;
  NetworkOn network;
  NoAds ads;
  std::unique_ptr<MainClass> shell;  // destroyed first
};

Sandbox::Sandbox(const Library& lib, LevelFactory factory, int level)
    : lib_(lib), factory_(std::move(factory)), level_(level) {}

Sandbox::~Sandbox() = default;

const ClipPtr& Sandbox::root() const {
  static const ClipPtr none;
  return w_ ? w_->stage.root() : none;
}

bool Sandbox::gate() const {
  return w_ && w_->stage.gate();
}

LevelEngine* Sandbox::level() const {
  if (!w_ || !w_->shell) return nullptr;
  // Every controller the levels' factory makes is the level engine (no RTTI on the web).
  return static_cast<LevelEngine*>(w_->shell->liveLevel());
}

std::string Sandbox::open(const Json* record) {
  ++opens_;
  w_.reset();
  w_ = std::make_unique<World>(lib_);
  const std::string storeName = "Adv-Gloamveil-Game_0" + std::to_string(level_);
  if (record) w_->store.records[storeName] = *record;
  w_->shell = std::make_unique<MainClass>(w_->platform(), Settings{}, factory_);
  w_->shell->start();
  if (auto err = settle(); !err.empty()) return "the loader: " + err;
  // The level select's unlock prompts are the shell's, not the level's: open the level directly.
  MainClass& sh = *w_->shell;
  w_->stage.step([&] {
    sh.LevelAdShow2 = sh.LevelAdShow3 = true;
    sh.LEVEL_NUM = level_;
    if (sh.timeline()) sh.timeline()->stopAt("a5");
  });
  if (auto err = settle(); !err.empty()) return "the level's start page: " + err;
  LevelEngine* lv = level();
  if (!lv || !lv->levelClip()) return "no live level " + std::to_string(level_);
  ClipPtr button = lv->levelClip()->child(record ? "loadbtn" : "play_btn");
  if (!button) return "no start-page button";
  if (record && button->currentFrame() != 1) return "the record does not continue";
  if (auto err = tap(*button); !err.empty()) return err;
  if (!level() || level()->levelClip()->currentLabel() == "StartPage")
    return "the level did not leave its start page";
  return {};
}

Rect Sandbox::visibleArea(const Clip& c) const {
  for (const Clip* p = &c; p; p = p->parent())
    if (!p->visible()) return {};
  if (!w_) return {};
  return intersect(c.stageBounds(), {0, 0, w_->stage.width(), w_->stage.height()});
}

std::string Sandbox::settle() {
  if (!w_) return "no app";
  Scheduler& s = w_->scheduler;
  const Micros start = s.now();
  auto busy = [&]() -> bool {
    if (s.oneShotPending() || s.tweensActive()) return true;
    const ClipPtr& r = w_->stage.root();
    if (!r) return false;
    std::vector<const Clip*> walk{r.get()};
    while (!walk.empty()) {
      const Clip* c = walk.back();
      walk.pop_back();
      if (c->playing() && c->hasAnyFrameAction()) return true;
      for (const auto& k : c->children()) walk.push_back(k.get());
    }
    return false;
  };
  while (busy()) {
    if (s.now() - start >= kSettleLimit) return "still busy after 60 s of game time";
    const auto due = s.nextDue();
    if (!due) return "busy with nothing due";
    s.advanceTo(std::max(*due, s.now()));
    ++settles_;
  }
  return {};
}

std::string Sandbox::tapAt(Point p) {
  if (!w_) return "no app";
  ++taps_;
  w_->stage.press(p);
  w_->stage.release(p);
  return settle();
}

std::string Sandbox::tap(const Clip& c) {
  const Rect area = visibleArea(c);
  if (area.empty()) return c.path() + " has no visible area on screen";
  return tapAt(area.centre());
}

std::string Sandbox::select(int item) {
  LevelEngine* lv = level();
  if (!lv) return "no live level";
  ClipPtr pan = lv->levelClip()->child("PAN_MC");
  ClipPtr cont = pan ? pan->child("CONT_MC") : nullptr;
  ClipPtr cell = cont ? cont->child("md" + std::to_string(item)) : nullptr;
  if (!cell) return "no md" + std::to_string(item) + " in the panel";
  const Rect stageRect{0, 0, w_->stage.width(), w_->stage.height()};
  Rect area = ownContentBounds(*pan);
  if (area.empty()) area = stageRect;
  area = intersect(area, stageRect);
  if (area.empty()) return "the panel is off screen";
  for (int scrolls = 0;; ++scrolls) {
    const Rect b = cell->stageBounds();
    if (b.empty() || !cell->visible()) return "md" + std::to_string(item) + " is hidden";
    if (contains(area, b)) {
      ++taps_;
      w_->stage.press(b.centre());
      w_->stage.release(b.centre());
      return {};
    }
    if (scrolls >= kMaxScrollTaps) return "md" + std::to_string(item) + " does not scroll in";
    const bool below = b.y + b.h > area.y + area.h;
    ClipPtr arrow = pan->child(below ? "Up_Arr" : "Down_Arr");
    if (!arrow) return "no panel arrow";
    if (auto err = tap(*arrow); !err.empty()) return err;
    if (cell->stageBounds().y == b.y) return "md" + std::to_string(item) + " does not scroll";
  }
}

}  // namespace gv::solver
