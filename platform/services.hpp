// The platform services the logic talks to: log, sound, persistent store, app services, network
// information and adverts. Headless implementations are in platform/headless/, the browser's in
// web/. Notices from a service are delivered as stage steps on the one thread.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/callback.hpp"
#include "platform/clip.hpp"
#include "platform/json.hpp"
#include "platform/result.hpp"

namespace gv {

class Log {
 public:
  virtual ~Log() = default;
  virtual void line(std::string_view text) = 0;
};

class Sound {
 public:
  virtual ~Sound() = default;
  virtual void play(std::string_view name) = 0;       // once
  virtual void playMusic(std::string_view name) = 0;  // looping
  virtual void stopAll() = 0;
};

// A real record is about 1.2 KB and four levels deep; these bounds leave room for growth while a
// hostile or broken record can cost neither the stack nor seconds of parsing.
inline constexpr std::size_t kMaxRecordBytes = 64 * 1024;
inline constexpr int kMaxRecordDepth = 16;

// Reads a stored record's text: a JSON object within the bounds above, parsed in time linear
// in its length; otherwise the error says what is wrong.
Result<Json> parseRecordText(std::string_view text);
// Any other JSON text, by the same parser as records within kMaxJsonDepth (a key met again keeps
// its place and takes the later value); nothing when the text is not JSON.
std::optional<Json> parseJsonText(std::string_view text);

// Where LocalStore records live. A record that cannot be read loads as empty; the backend keeps
// the unreadable original aside and says so in the log. A record that cannot be kept aside stays
// where it is and is never written over in this run: its saves fail.
class StoreBackend {
 public:
  virtual ~StoreBackend() = default;
  virtual Json load(std::string_view name) = 0;  // an object, possibly empty
  // Writes the whole record or nothing; a failure is logged with logNotSaved.
  virtual bool save(std::string_view name, const Json& record) = 0;
  // Moves a record the logic found unusable out of the way, keeping it; then the record is empty.
  virtual void setAside(std::string_view name, std::string_view why) = 0;
  // Tells the player on screen that progress could not be saved (kNotSavedNotice).
  virtual void showNotSaved() {}

  // A save through save(). The player is told of a failure once, and again only after a later
  // save went through and another failed; every save tries again.
  bool write(std::string_view name, const Json& record);
  // The outcome of a save that ended before the backend (see write).
  void saveEnded(bool ok);

 private:
  bool failing_ = false;
};

// What the player reads when a save failed.
inline constexpr std::string_view kNotSavedNotice =
    "Progress could not be saved. The game goes on and tries again at the next save.";

// The two log lines of a save that failed: "store: progress not saved", then why, on its own.
void logNotSaved(Log& log, std::string_view name, std::string_view why);

// A named persistent record of keys and values.
class LocalStore {
 public:
  LocalStore(StoreBackend& backend, std::string name);
  const std::string& name() const { return name_; }
  std::size_t size() const { return data_.size(); }
  const Json* get(std::string_view key) const;
  void set(std::string_view key, Json value);
  void erase(std::string_view key);
  bool flush();
  bool clear();  // empties the record and writes it; false when the write failed
  const Json& data() const { return data_; }

 private:
  StoreBackend& backend_;
  std::string name_;
  Json data_;
};

// Subscribers of one kind of notice; a dead owner's callback is skipped and pruned.
template <class... Args>
class Notice {
 public:
  void subscribe(Owner owner, Callback<void(Args...)> fn) {
    subs_.push_back(
        {std::move(owner), std::make_shared<const Callback<void(Args...)>>(std::move(fn))});
  }
  void unsubscribe(const Owner& owner) {
    std::erase_if(subs_, [&](const Sub& s) { return s.owner.id == owner.id; });
  }
  void emit(Args... args) {
    std::erase_if(subs_, [](const Sub& s) { return !s.owner.alive(); });
    auto copy = subs_;
    for (auto& s : copy)
      if (s.owner.alive()) (*s.fn)(args...);
  }
  bool empty() const { return subs_.empty(); }

 private:
  struct Sub {
    Owner owner;
    // Shared: an emit runs from a copy of the list, as a subscriber may unsubscribe itself.
    std::shared_ptr<const Callback<void(Args...)>> fn;
  };
  std::vector<Sub> subs_;
};

enum class AppKey { Back, Menu, Search };

struct KeyPress {
  AppKey key = AppKey::Back;
  bool preventDefault = false;  // set by a handler to keep the system from acting on the key
};

class AppServices {
 public:
  virtual ~AppServices() = default;
  virtual void exit() = 0;
  virtual void openLink(std::string_view url) = 0;  // in a new browser window
  virtual void keepAwake(bool on) = 0;

  Notice<> activated;         // the app came to the foreground
  Notice<> deactivated;       // the app went to the background
  Notice<> displayActivated;  // the display gained focus
  Notice<KeyPress&> keyDown;
};

struct NetworkInterface {
  std::string name;
  bool active = false;
};

class NetworkInfo {
 public:
  virtual ~NetworkInfo() = default;
  // Nothing when the platform cannot list interfaces.
  virtual std::optional<std::vector<NetworkInterface>> interfaces() const = 0;
  Notice<> changed;
};

// Adverts. Objects are owned by the logic; notices arrive later, never from inside a call.
class BannerView {
 public:
  virtual ~BannerView() = default;
  virtual void setAdUnitId(std::string_view id) = 0;
  virtual void load() = 0;
  virtual void show() = 0;
  virtual void destroy() = 0;
  Notice<> loaded;
  Notice<int> error;  // error code
};

class Interstitial {
 public:
  virtual ~Interstitial() = default;
  virtual void setAdUnitId(std::string_view id) = 0;
  virtual void load() = 0;
  virtual bool isLoaded() const = 0;
  virtual void show() = 0;
  virtual void destroy() = 0;
  Notice<> loaded;
  Notice<int> error;
  Notice<> shown;
  Notice<int> showFailed;
  Notice<> dismissed;
};

class RewardedVideo {
 public:
  virtual ~RewardedVideo() = default;
  virtual void setAdUnitId(std::string_view id) = 0;
  virtual void load() = 0;
  virtual bool isLoaded() const = 0;
  virtual void show() = 0;
  // Notice type names are passed along so that log lines can quote them.
  Notice<std::string_view> loaded;
  Notice<std::string_view, int, std::string_view> error;
  Notice<std::string_view> shown;
  Notice<std::string_view> dismissed;
  Notice<std::string_view, int, std::string_view> reward;  // type, amount, reward type
};

class AdService {
 public:
  virtual ~AdService() = default;
  virtual bool offered() const = 0;          // the platform has an ad service at all
  virtual bool supportsNetwork() const = 0;  // it serves our ad network
  virtual bool interstitialsOffered() const = 0;
  virtual bool rewardedOffered() const = 0;
  virtual void initialise() = 0;                           // `initialised` follows later
  virtual std::unique_ptr<BannerView> createBanner() = 0;  // may be null
  virtual std::unique_ptr<Interstitial> createInterstitial() = 0;
  virtual std::unique_ptr<RewardedVideo> createRewarded() = 0;
  Notice<> initialised;
};

// Everything the logic reaches: one bundle per app session.
struct Platform {
  Stage& stage;
  class Scheduler& scheduler;
  Log& log;
  Sound& sound;
  StoreBackend& store;
  AppServices& app;
  NetworkInfo& network;
  AdService& ads;
};

}  // namespace gv
