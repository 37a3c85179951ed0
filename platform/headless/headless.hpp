// The headless device: every platform service simulated and recorded, on a virtual clock.
// Scenario scripts, tests and benchmarks drive it; nothing here knows about screens.
#pragma once

#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/result.hpp"
#include "platform/scheduler.hpp"
#include "platform/services.hpp"
#include "platform/stage.hpp"

namespace gv::headless {

class CapturedLog : public Log {
 public:
  void line(std::string_view text) override;
  std::vector<std::string> lines;
  bool echo = false;  // also print to stderr
};

class RecordingSound : public Sound {
 public:
  void play(std::string_view name) override;
  void playMusic(std::string_view name) override;
  void stopAll() override;
  std::vector<std::string> played;  // every "Button"-style one-shot, in order
  std::string music;                // the looping asset, empty when stopped
  int stops = 0;
};

// The text of a regular file of at most maxBytes, or what stands there instead ("no file", "a
// folder", "a FIFO", "a device", "a file larger than N bytes", ...): a FIFO, a device or a link to
// one must neither hang nor flood the reader.
Result<std::string> readRegularFile(const std::filesystem::path& file, std::size_t maxBytes);

// One JSON file per record in a folder, replaced atomically. Opening it removes the temporary
// files that saves cut short left behind (nothing reads them; a save never resumes one).
class FileStore : public StoreBackend {
 public:
  FileStore(std::filesystem::path dir, Log& log);
  Json load(std::string_view name) override;
  bool save(std::string_view name, const Json& record) override;
  void setAside(std::string_view name, std::string_view why) override;
  void showNotSaved() override { notices.emplace_back(kNotSavedNotice); }
  std::filesystem::path fileOf(std::string_view name) const { return fileIn(dir_, name); }
  // The file of record `name` in store folder dir (what fileOf names, without opening a store).
  static std::filesystem::path fileIn(const std::filesystem::path& dir, std::string_view name);
  const std::filesystem::path& dir() const { return dir_; }

  // A device whose storage is full: every change to the folder fails as a full disk does.
  bool full = false;
  // The notices the player was shown, in order.
  std::vector<std::string> notices;

 private:
  // The name the record was moved to, or why it could not be.
  Result<std::filesystem::path> keepAside(std::string_view name, std::string_view tag);
  std::filesystem::path dir_;
  Log& log_;
  // Records that could not be kept aside: left as they are, never written over in this run.
  std::set<std::string, std::less<>> keptInPlace_;
};

class RecordingApp : public AppServices {
 public:
  void exit() override { exited = true; }
  void openLink(std::string_view url) override { links.emplace_back(url); }
  void keepAwake(bool on) override { awake = on; }
  bool exited = false;
  bool awake = false;
  std::vector<std::string> links;
};

class SimulatedNetwork : public NetworkInfo {
 public:
  enum class Mode { On, Off, Unlisted };
  std::optional<std::vector<NetworkInterface>> interfaces() const override;
  Mode mode = Mode::On;
};

// Answers as the script says; notices come later through the scheduler.
class SimulatedAds : public AdService {
 public:
  enum class Availability { Ready, Absent, Unsupported, Late };
  enum class Kind { Banner, Interstitial, Rewarded };
  static constexpr double kLoadMs = 50, kShowMs = 10, kDismissMs = 1000;

  explicit SimulatedAds(Scheduler& scheduler) : scheduler_(scheduler) {}
  bool offered() const override { return availability != Availability::Absent; }
  bool supportsNetwork() const override {
    return offered() && availability != Availability::Unsupported;
  }
  bool interstitialsOffered() const override { return supportsNetwork(); }
  bool rewardedOffered() const override { return supportsNetwork(); }
  void initialise() override;
  std::unique_ptr<BannerView> createBanner() override;
  std::unique_ptr<Interstitial> createInterstitial() override;
  std::unique_ptr<RewardedVideo> createRewarded() override;

  // A late service initialises when this is called (the harness: after the first level select).
  void completeLateInit();
  bool fills(Kind k) const;
  void setFill(Kind k, bool fill);
  // A banner is on screen: created, loaded, shown and not destroyed.
  bool bannerShown() const;

  Availability availability = Availability::Ready;
  int interstitialsShown = 0;
  int rewardedShown = 0;
  int bannersCreated = 0;

  // Internal bookkeeping of live banners (for bannerShown).
  struct BannerState {
    bool loaded = false, shown = false, destroyed = false;
  };
  std::vector<std::weak_ptr<BannerState>> banners;
  Scheduler& scheduler() { return scheduler_; }

 private:
  Scheduler& scheduler_;
  bool initRequested_ = false;
  bool initDone_ = false;
  bool fill_[3] = {true, true, true};
  Lifetime life_ = makeLifetime();
};

// One app session's device: the art, the stage, the clock and every service.
class Device {
 public:
  Device(const Library& lib, std::filesystem::path storeDir);
  Platform platform();

  CapturedLog log;
  Stage stage;
  Scheduler scheduler;
  RecordingSound sound;
  FileStore store;
  RecordingApp app;
  SimulatedNetwork network;
  SimulatedAds ads;
};

}  // namespace gv::headless
