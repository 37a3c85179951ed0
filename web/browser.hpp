// The browser behind each platform interface: console, Web Audio, localStorage, page lifecycle
// and keys, navigator.onLine, and a local house-ad service drawn over the page. The JavaScript
// half of each lives in web/page/page.js (window.gvPage); these classes only call into it.
#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>

#include "platform/callback.hpp"
#include "platform/scheduler.hpp"
#include "platform/services.hpp"

namespace gv::web {

class ConsoleLog : public Log {
 public:
  void line(std::string_view text) override;
};

// Sounds are the art's recorded files, fetched and decoded by the page, with their synthesised
// tones standing in while a file cannot be had.
class WebSound : public Sound {
 public:
  WebSound(const Library& lib, Log& log);
  void play(std::string_view name) override;
  void playMusic(std::string_view name) override;
  void stopAll() override;

 private:
  void start(std::string_view name, bool loop);
  const Library& lib_;
  Log& log_;
};

// One localStorage key per record name. An unreadable record is moved aside under another key;
// one that cannot be (storage full or blocked) stays and is never written over in this run.
class LocalStorageStore : public StoreBackend {
 public:
  explicit LocalStorageStore(Log& log) : log_(log) {}
  Json load(std::string_view name) override;
  bool save(std::string_view name, const Json& record) override;
  void setAside(std::string_view name, std::string_view why) override;
  void showNotSaved() override;  // a notice over the page

 private:
  Log& log_;
  std::set<std::string, std::less<>> keptInPlace_;
};

class BrowserApp : public AppServices {
 public:
  void exit() override;
  void openLink(std::string_view url) override;
  void keepAwake(bool on) override;
  bool exited() const { return exited_; }
  // The address of the folder the page was loaded from, ending in '/'.
  std::string pageFolder() const;

 private:
  bool exited_ = false;
};

// Whether the hint search's code, a module of its own (web/deferred.js), is in. When it is not,
// it is fetched: Coming until it is in, or Failed once if it did not come (the next call fetches
// it again).
enum class HintSearchCode { In, Coming, Failed };
HintSearchCode hintSearchCode();

class BrowserNetwork : public NetworkInfo {
 public:
  std::optional<std::vector<NetworkInterface>> interfaces() const override;
};

// A house-ad service for the demo: every request fills after a short load; the adverts are page
// overlays labelled "Demo advert". Notices follow the same timing as the headless simulation
// where the player is not involved (load, shown) and the player's close button otherwise.
class HouseAds : public AdService {
 public:
  static constexpr double kLoadMs = 50, kShowMs = 10;
  enum class PageEvent { Closed = 1, Rewarded = 2 };

  explicit HouseAds(Scheduler& scheduler) : scheduler_(scheduler) {}
  bool offered() const override { return true; }
  bool supportsNetwork() const override { return true; }
  bool interstitialsOffered() const override { return true; }
  bool rewardedOffered() const override { return true; }
  void initialise() override;
  std::unique_ptr<BannerView> createBanner() override;
  std::unique_ptr<Interstitial> createInterstitial() override;
  std::unique_ptr<RewardedVideo> createRewarded() override;

  // What the page reports about an overlay (its close button, a finished video).
  void pageEvent(int adId, PageEvent what);

  // Used by the advert objects.
  Scheduler& scheduler() { return scheduler_; }
  int enrol(Callback<void(PageEvent)> fn);
  void withdraw(int adId) { live_.erase(adId); }

 private:
  Scheduler& scheduler_;
  int nextId_ = 1;
  bool initRequested_ = false;
  std::map<int, std::shared_ptr<const Callback<void(PageEvent)>>> live_;
  Lifetime life_ = makeLifetime();
};

}  // namespace gv::web
