// Browser services: thin C++ over the page's JavaScript (window.gvPage in web/page/page.js).
// Strings cross as (pointer, length); strings coming back are malloc'ed by the page and freed here.
#include "web/browser.hpp"

#include <emscripten.h>

#include <cstdlib>

// clang-format off
EM_JS(void, js_log, (const char* p, int n), { gvPage.log(UTF8ToString(p, n)); });
// HEAPF64 is indexed in doubles, so the byte address is divided by 8: address 4096 becomes index
// 512. Array.from copies the tones out, because the view only looks into the module's memory.
EM_JS(void, js_sound, (const char* p, int n, const double* hz, int count, double note, int loop,
                      const char* f, int fn, double loopStart, double loopEnd), {
  gvPage.sound(UTF8ToString(p, n), Array.from(HEAPF64.subarray(hz >> 3, (hz >> 3) + count)),
               note, loop !== 0, UTF8ToString(f, fn), loopStart, loopEnd);
});
EM_JS(void, js_sound_files, (const char* p, int n), { gvPage.soundFiles(UTF8ToString(p, n)); });
EM_JS(void, js_sound_stop, (), { gvPage.soundStop(); });
// A missing record returns a null pointer, which keeps it apart from one stored as empty text.
// lengthBytesUTF8 leaves out the terminator, hence the extra byte: a two-byte "é" needs three.
EM_JS(char*, js_store_get, (const char* p, int n), {
  var v = gvPage.storeGet(UTF8ToString(p, n));
  if (v === null) return 0;
  var len = lengthBytesUTF8(v) + 1;
  var out = _malloc(len);
  stringToUTF8(v, out, len);
  return out;
});
// The result is the error text, so null means the record was stored.
EM_JS(char*, js_store_set, (const char* p, int n, const char* v, int vn), {
  var e = gvPage.storeSet(UTF8ToString(p, n), UTF8ToString(v, vn));
  if (e === null) return 0;
  var len = lengthBytesUTF8(e) + 1;
  var out = _malloc(len);
  stringToUTF8(e, out, len);
  return out;
});
EM_JS(void, js_notice, (const char* p, int n), { gvPage.notice(UTF8ToString(p, n)); });
// Three kinds of answer come back: null, text starting with '!' followed by the reason it failed,
// or the name the record is now kept under. Callers must test for the '!' before using it as a
// name.
EM_JS(char*, js_store_aside, (const char* p, int n, const char* t, int tn), {
  var v = gvPage.storeAside(UTF8ToString(p, n), UTF8ToString(t, tn));
  if (v === null) return 0;
  var len = lengthBytesUTF8(v) + 1;
  var out = _malloc(len);
  stringToUTF8(v, out, len);
  return out;
});
EM_JS(void, js_exit, (), { gvPage.exitScreen(); });
EM_JS(void, js_open, (const char* p, int n), { gvPage.openLink(UTF8ToString(p, n)); });
EM_JS(void, js_wake, (int on), { gvPage.keepAwake(on !== 0); });
// Resolving '.' against the page's address drops the file name and any query or fragment: a page
// at /a/b.html?x gives a path of /a/.
EM_JS(char*, js_page_folder, (), {
  var v = new URL('.', location.href).href;
  var len = lengthBytesUTF8(v) + 1;
  var out = _malloc(len);
  stringToUTF8(v, out, len);
  return out;
});
EM_JS(int, js_online, (), { return navigator.onLine ? 1 : 0; });
EM_JS(void, js_ad_banner, (int id, int show), { gvPage.adBanner(id, show !== 0); });
EM_JS(void, js_ad_full, (int id, int rewarded), { gvPage.adFull(id, rewarded !== 0); });
EM_JS(int, js_hint_search_in, (), { return gvDeferredIn(); });
// clang-format on

namespace gv::web {

namespace {

// Takes over a string the page malloc'ed, so the pointer must not be used afterwards. Null comes
// out as an empty string; a caller that must tell the two apart tests the pointer first, as load
// does.
std::string taken(char* p) {
  if (!p) return {};
  std::string s(p);
  std::free(p);
  return s;
}

// A string_view need not end in a zero byte, so its length has to travel with each pointer given
// to the page.
int len(std::string_view s) {
  return static_cast<int>(s.size());
}

}  // namespace

void ConsoleLog::line(std::string_view text) {
  js_log(text.data(), len(text));
}

// --- sound ---------------------------------------------------------------------------------

WebSound::WebSound(const Library& lib, Log& log) : lib_(lib), log_(log) {
  // Every recorded file once, "music" or "effect" and its name a line: the page fetches them
  // after the first frame.
  std::map<std::string, bool> files;
  // Several sounds may share one file. It counts as music as soon as one of them has a loop end
  // above 0, whatever the order, since a true entry stays true through the "or".
  for (const auto& [name, s] : lib_.sounds)
    if (!s.file.empty()) files[s.file] = files[s.file] || s.loopEnd > 0;
  std::string list;
  for (const auto& [file, music] : files) list += (music ? "music " : "effect ") + file + "\n";
  if (!list.empty()) js_sound_files(list.data(), len(list));
}

void WebSound::start(std::string_view name, bool loop) {
  // An unknown name is logged and nothing is played, so a wrong name does not stop the game.
  auto it = lib_.sounds.find(name);
  if (it == lib_.sounds.end()) {
    log_.line("sound: no asset \"" + std::string(name) + "\"");
    return;
  }
  const SoundAsset& s = it->second;
  // The tones and the file both go to the page in one call, since the page decides which can be
  // heard. The pointers reach into the library's own asset and are read before the call returns.
  js_sound(name.data(), len(name), s.toneHz.data(), static_cast<int>(s.toneHz.size()),
           s.noteSeconds, loop ? 1 : 0, s.file.data(), len(s.file), s.loopStart, s.loopEnd);
}

void WebSound::play(std::string_view name) {
  start(name, false);
}
void WebSound::playMusic(std::string_view name) {
  start(name, true);
}
void WebSound::stopAll() {
  js_sound_stop();
}

// --- store ---------------------------------------------------------------------------------

Json LocalStorageStore::load(std::string_view name) {
  char* raw = js_store_get(name.data(), len(name));
  // Nothing stored is the normal first run: an empty object, with no log line and nothing moved
  // aside.
  if (!raw) return Json::object();
  const std::string text = taken(raw);
  if (auto j = parseRecordText(text)) return std::move(j.value());
  const std::string tag = "unreadable";
  const std::string aside = taken(js_store_aside(name.data(), len(name), tag.data(), len(tag)));
  if (aside.empty() || aside[0] == '!') {
    // Never written over: a new game played now is not saved, and the player is told.
    keptInPlace_.emplace(name);
    log_.line("store: record \"" + std::string(name) + "\" could not be read nor kept aside (" +
              (aside.empty() ? std::string("unknown error") : aside.substr(1)) +
              "); left where it is, treated as empty and not written over");
    return Json::object();
  }
  // With the old text safe under another key, this name may be written again, even if an earlier
  // attempt to move it had failed.
  keptInPlace_.erase(std::string(name));
  log_.line("store: record \"" + std::string(name) + "\" could not be read; kept aside as " +
            aside + " and treated as empty");
  return Json::object();
}

bool LocalStorageStore::save(std::string_view name, const Json& record) {
  // Checked before the page is called, so the unreadable or unusable record still under this name
  // is not overwritten.
  if (keptInPlace_.count(name)) {
    logNotSaved(log_, name, "the record there could not be kept aside and is not written over");
    return false;
  }
  const std::string text = record.dump();
  const std::string error = taken(js_store_set(name.data(), len(name), text.data(), len(text)));
  if (error.empty()) return true;
  logNotSaved(log_, name, error);
  return false;
}

// For a record that the caller rejects, whatever its text. The outcome decides whether later saves
// are allowed: moved aside, the name is free again; not moved, save refuses it.
void LocalStorageStore::setAside(std::string_view name, std::string_view why) {
  const std::string tag = "unusable";
  const std::string aside = taken(js_store_aside(name.data(), len(name), tag.data(), len(tag)));
  if (aside.empty()) return;  // nothing stored under that name
  if (aside[0] == '!') {
    keptInPlace_.emplace(name);
    log_.line("store: record \"" + std::string(name) + "\" is unusable (" + std::string(why) +
              "); it could not be kept aside (" + aside.substr(1) +
              ") and is left where it is, not written over");
    return;
  }
  keptInPlace_.erase(std::string(name));
  log_.line("store: record \"" + std::string(name) + "\" is unusable (" + std::string(why) +
            "); kept aside as " + aside);
}

void LocalStorageStore::showNotSaved() {
  js_notice(kNotSavedNotice.data(), len(kNotSavedNotice));
}

// --- app services and network --------------------------------------------------------------

void BrowserApp::exit() {
  exited_ = true;
  js_exit();
}

// Only the sign of the page's number counts: 1 gives In, 0 gives Coming and -1 gives Failed.
HintSearchCode hintSearchCode() {
  const int in = js_hint_search_in();
  return in > 0 ? HintSearchCode::In : in < 0 ? HintSearchCode::Failed : HintSearchCode::Coming;
}

std::string BrowserApp::pageFolder() const {
  return taken(js_page_folder());
}

void BrowserApp::openLink(std::string_view url) {
  js_open(url.data(), len(url));
}
void BrowserApp::keepAwake(bool on) {
  js_wake(on ? 1 : 0);
}

std::optional<std::vector<NetworkInterface>> BrowserNetwork::interfaces() const {
  // The browser tells only whether it is online: one interface standing for all of them.
  return std::vector<NetworkInterface>{{"browser", js_online() != 0}};
}

// --- adverts -------------------------------------------------------------------------------

namespace {

// The code sent with showFailed when an interstitial is shown without a finished load.
constexpr int kNoFill = 3;

// A banner appears once it is both loaded and asked for, in either order. With show() called right
// after load(), the timer draws it at 50 ms; called later, show() draws it at once.
class HouseBanner : public BannerView {
 public:
  // The banner needs an id for its overlay but acts on no page event, so its handler is empty.
  explicit HouseBanner(HouseAds& ads) : ads_(ads), id_(ads.enrol([](HouseAds::PageEvent) {})) {}
  ~HouseBanner() override { destroy(); }
  void setAdUnitId(std::string_view id) override { unit_ = std::string(id); }
  void load() override {
    ads_.scheduler().setTimeout(HouseAds::kLoadMs, life_, "ad banner load", [this] {
      loaded_ = true;
      loaded.emit();
      if (wantShown_) js_ad_banner(id_, 1);
    });
  }
  void show() override {
    wantShown_ = true;
    if (loaded_) js_ad_banner(id_, 1);
  }
  void destroy() override {
    // The destructor calls this too, so an explicit destroy() must not hide and withdraw twice.
    if (destroyed_) return;
    destroyed_ = true;
    // Ending the lifetime drops a load still waiting, which could otherwise draw the banner again
    // after it was hidden.
    life_.reset();
    js_ad_banner(id_, 0);
    ads_.withdraw(id_);
  }

 private:
  HouseAds& ads_;
  int id_;
  std::string unit_;
  bool loaded_ = false, wantShown_ = false, destroyed_ = false;
  Lifetime life_ = makeLifetime();
};

// Each load pays for one showing. The load, shown and failure notices come from scheduler timers,
// while dismissed waits for the page to report the close button. The handler captures this, so the
// destructor must withdraw the id.
class HouseInterstitial : public Interstitial {
 public:
  explicit HouseInterstitial(HouseAds& ads)
      : ads_(ads), id_(ads.enrol([this](HouseAds::PageEvent e) { onPage(e); })) {}
  ~HouseInterstitial() override { ads_.withdraw(id_); }
  void setAdUnitId(std::string_view id) override { unit_ = std::string(id); }
  void load() override {
    ads_.scheduler().setTimeout(HouseAds::kLoadMs, life_, "ad interstitial load", [this] {
      loaded_ = true;
      loaded.emit();
    });
  }
  bool isLoaded() const override { return loaded_; }
  void show() override {
    // The failure is sent 10 ms later by timer, not from inside show(), so listeners hear it after
    // the call has returned, as with the other notices.
    if (!loaded_) {
      ads_.scheduler().setTimeout(HouseAds::kShowMs, life_, "ad interstitial show",
                                  [this] { showFailed.emit(kNoFill); });
      return;
    }
    loaded_ = false;
    showing_ = true;
    js_ad_full(id_, 0);
    ads_.scheduler().setTimeout(HouseAds::kShowMs, life_, "ad interstitial shown",
                                [this] { shown.emit(); });
  }
  // As in the headless simulation, a destroyed interstitial sends nothing more, even if its
  // overlay is still up.
  void destroy() override {
    // A fresh lifetime drops the waiting timers yet leaves the object usable: a later load() ties
    // its timer to the new one. The id stays enrolled until the destructor.
    life_ = makeLifetime();
    loaded_ = false;
    showing_ = false;
  }

 private:
  void onPage(HouseAds::PageEvent e) {
    // Closed counts only during a showing, so a repeated report, or one after destroy(), sends no
    // second dismissed.
    if (e != HouseAds::PageEvent::Closed || !showing_) return;
    showing_ = false;
    dismissed.emit();
  }
  HouseAds& ads_;
  int id_;
  std::string unit_;
  bool loaded_ = false, showing_ = false;
  Lifetime life_ = makeLifetime();
};

// Works like the interstitial with a reward added: Rewarded leaves the showing open, so the Closed
// that follows still sends dismissed. A viewer who closes early gets dismissed alone.
class HouseRewarded : public RewardedVideo {
 public:
  explicit HouseRewarded(HouseAds& ads)
      : ads_(ads), id_(ads.enrol([this](HouseAds::PageEvent e) { onPage(e); })) {}
  ~HouseRewarded() override { ads_.withdraw(id_); }
  void setAdUnitId(std::string_view id) override { unit_ = std::string(id); }
  void load() override {
    ads_.scheduler().setTimeout(HouseAds::kLoadMs, life_, "ad rewarded load", [this] {
      loaded_ = true;
      loaded.emit("rewardedVideo_loaded");
    });
  }
  bool isLoaded() const override { return loaded_; }
  void show() override {
    // Without a finished load nothing happens and no failure notice is sent, so callers should ask
    // isLoaded() first.
    if (!loaded_) return;
    loaded_ = false;
    showing_ = true;
    earned_ = false;
    js_ad_full(id_, 1);
    ads_.scheduler().setTimeout(HouseAds::kShowMs, life_, "ad rewarded shown",
                                [this] { shown.emit("rewardedVideo_shown"); });
  }

 private:
  void onPage(HouseAds::PageEvent e) {
    if (!showing_) return;
    // The reward is given at most once a showing; show() clears the flag for the next one.
    if (e == HouseAds::PageEvent::Rewarded && !earned_) {
      earned_ = true;
      reward.emit("rewardedVideo_reward", 1, "unlock");
      return;
    }
    if (e == HouseAds::PageEvent::Closed) {
      // Cleared before the notice goes out, so a listener that starts another showing from it does
      // not have its new state overwritten.
      showing_ = false;
      dismissed.emit("rewardedVideo_dismissed");
    }
  }
  HouseAds& ads_;
  int id_;
  std::string unit_;
  bool loaded_ = false, showing_ = false, earned_ = false;
  Lifetime life_ = makeLifetime();
};

}  // namespace

void HouseAds::initialise() {
  // Repeated calls set no second timer, so initialised is emitted once.
  if (initRequested_) return;
  initRequested_ = true;
  scheduler_.setTimeout(kShowMs, life_, "ad service initialised", [this] { initialised.emit(); });
}

// The advert keeps a reference to this service and calls it from its destructor, so the service
// must outlive every advert it makes.
std::unique_ptr<BannerView> HouseAds::createBanner() {
  return std::make_unique<HouseBanner>(*this);
}
std::unique_ptr<Interstitial> HouseAds::createInterstitial() {
  return std::make_unique<HouseInterstitial>(*this);
}
std::unique_ptr<RewardedVideo> HouseAds::createRewarded() {
  return std::make_unique<HouseRewarded>(*this);
}

// Ids count up from 1 and are not reused after withdraw, so a late page event for an old advert
// cannot reach a newer one.
int HouseAds::enrol(Callback<void(PageEvent)> fn) {
  const int id = nextId_++;
  // Held by shared pointer so that pageEvent can keep its own hold on the handler: withdrawing
  // erases the map entry, but the running callback lives until it returns.
  live_[id] = std::make_shared<const Callback<void(PageEvent)>>(std::move(fn));
  return id;
}

void HouseAds::pageEvent(int adId, PageEvent what) {
  auto it = live_.find(adId);
  if (it == live_.end()) return;  // the advert's owner let it go while it was on screen
  const auto fn = it->second;     // the handler may withdraw itself
  (*fn)(what);
}

}  // namespace gv::web
