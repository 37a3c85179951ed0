// The sandbox's world (stage, clock, quiet services, the shell) and the player's moves on it.
// Taps, `select` and settling are the probe's (shell/probe.hpp), as in a scenario, so that the
// steps the search prints replay the same way as scenario lines.
#include "solver/sandbox.hpp"

#include <algorithm>

#include "levels/level_tables.hpp"

#include <algorithm>
#include <map>

#include "engine/level_engine.hpp"
#include "platform/scheduler.hpp"
#include "platform/stage.hpp"
#include "shell/main_class.hpp"
#include "shell/probe.hpp"

namespace gv::solver {

namespace {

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

}  // namespace

struct Sandbox::World {
  explicit World(const Library& lib) : stage(lib, log), scheduler(stage, lib.fps) {}
  ~World() {
    probe.attach(nullptr);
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
  std::unique_ptr<ShellView> view;
  Probe probe{stage, scheduler};
};

Sandbox::Sandbox(const Library& lib, LevelFactory factory, int level, Settings settings)
    : lib_(lib), factory_(std::move(factory)), level_(level), settings_(std::move(settings)) {}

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
  // Every shell asks the sandbox's one factory, which outlives them.
  w_->shell = std::make_unique<MainClass>(
      w_->platform(), settings_,
      [this](int level, const ClipPtr& levelClip, LevelHost& host) {
        return factory_(level, levelClip, host);
      },
      std::max(level_, levelCount()));
  w_->view = std::make_unique<ShellView>(*w_->shell);
  w_->probe.attach(w_->view.get());
  w_->shell->start();
  if (auto err = settle(); !err.empty()) return "the loader: " + err;
  // The level select's unlock prompts are the shell's, not the level's: open the level directly.
  MainClass& sh = *w_->shell;
  w_->stage.step([&] {
    for (int n = 1; n <= sh.levelCount(); ++n) sh.slot(n).LevelAdShow = true;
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
  if (!w_ || !w_->probe.hiddenBecause(c).empty()) return {};
  return w_->probe.visibleArea(c);
}

std::string Sandbox::settle() {
  if (!w_) return "no app";
  return w_->probe.settle([this] { ++settles_; });
}

std::string Sandbox::tapAt(Point p) {
  if (!w_) return "no app";
  press(p);
  return settle();
}

std::string Sandbox::tap(const Clip& c) {
  const Rect area = visibleArea(c);
  if (area.empty()) return c.path() + " has no visible area on screen";
  return tapAt(area.centre());
}

std::string Sandbox::select(int item) {
  if (!w_) return "no app";
  return w_->probe.select(
      item, [this](Point p) { press(p); }, [this] { return settle(); });
}

void Sandbox::press(Point p) {
  ++taps_;
  w_->stage.press(p);
  w_->stage.release(p);
}

}  // namespace gv::solver
