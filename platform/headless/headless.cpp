// Headless services: captured log, recorded sound and app calls, file-backed store with atomic
// writes, scripted network and a simulated ad service.
#include "platform/headless/headless.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <iostream>

namespace gv::headless {

// Stands in for a device's services: calls to the log, sound and ads leave their traces in public
// fields, and saved records go to real files. In the store, load and setAside both move a bad
// record away through keepAside; a name that could not be moved goes into keptInPlace_, which
// makes save refuse it. The ad objects share one SimulatedAds with its fill settings and counters.
// They report through timers on its scheduler, so a result arrives only once the virtual clock has
// passed its delay.
void CapturedLog::line(std::string_view text) {
  lines.emplace_back(text);
  if (echo) std::cerr << "log: " << text << '\n';
}

void RecordingSound::play(std::string_view name) {
  played.emplace_back(name);
}
void RecordingSound::playMusic(std::string_view name) {
  music = std::string(name);
}
void RecordingSound::stopAll() {
  music.clear();
  ++stops;
}

// --- store ---------------------------------------------------------------------------------

FileStore::FileStore(std::filesystem::path dir, Log& log) : dir_(std::move(dir)), log_(log) {
  std::error_code ec;
  std::filesystem::create_directories(dir_, ec);
  // A save cut short (a kill between the write and the rename) leaves RECORD.json.tmp behind.
  std::vector<std::filesystem::path> orphans;
  for (std::filesystem::directory_iterator it(dir_, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    std::error_code kind;
    // symlink_status does not follow links, so a link or a folder that happens to carry such a
    // name is left alone.
    if (name.ends_with(".json.tmp") &&
        it->symlink_status(kind).type() == std::filesystem::file_type::regular)
      orphans.push_back(it->path());
  }
  // Deleting waits until the walk is over, because it is unspecified whether an open
  // directory_iterator still sees entries removed under it.
  for (const auto& f : orphans) std::filesystem::remove(f, ec);
}

// Bytes outside the allowed set turn into underscores, so "../a b" gives ___a_b.json inside dir.
// Names that differ only in such bytes share one file: "a.b" and "a_b" both give a_b.json.
std::filesystem::path FileStore::fileIn(const std::filesystem::path& dir, std::string_view name) {
  // Record names are ours, but a name must never reach outside the folder.
  std::string safe;
  for (char ch : name) {
    const bool ok = (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') ||
                    (ch >= '0' && ch <= '9') || ch == '-' || ch == '_';
    safe += ok ? ch : '_';
  }
  return dir / (safe + ".json");
}

// Renames the record to the first free numbered name: save.json with the tag unreadable becomes
// save.json.unreadable-1, or -2 if that is taken. Earlier copies are thus kept, and the ending
// does not match the .json.tmp sweep in the constructor.
Result<std::filesystem::path> FileStore::keepAside(std::string_view name, std::string_view tag) {
  using R = Result<std::filesystem::path>;
  const auto file = fileOf(name);
  for (int n = 1;; ++n) {
    auto aside = file;
    aside += "." + std::string(tag) + "-" + std::to_string(n);
    std::error_code ec;
    if (std::filesystem::exists(std::filesystem::symlink_status(aside, ec))) continue;
    if (full) return R::fail(std::error_code(ENOSPC, std::generic_category()).message());
    std::filesystem::rename(file, aside, ec);
    if (ec) return R::fail(ec.message());
    // With the bad file gone the name may be written again, which lifts a ban left by an earlier
    // failed attempt.
    keptInPlace_.erase(std::string(name));
    return aside;
  }
}

Result<std::string> readRegularFile(const std::filesystem::path& file, std::size_t maxBytes) {
  using R = Result<std::string>;
  // O_NONBLOCK lets the open of a FIFO without a writer return at once instead of waiting. The
  // checks below use the descriptor, not the path, so they concern the same file that is read.
  const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return R::fail(errno == ENOENT ? "no file" : "a file that cannot be opened");
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    const mode_t m = st.st_mode;
    ::close(fd);
    if (S_ISDIR(m)) return R::fail("a folder");
    if (S_ISFIFO(m)) return R::fail("a FIFO");
    if (S_ISCHR(m) || S_ISBLK(m)) return R::fail("a device");
    return R::fail("no regular file");
  }
  const std::string tooLarge = "a file larger than " + std::to_string(maxBytes) + " bytes";
  if (static_cast<std::uintmax_t>(st.st_size) > maxBytes) {
    ::close(fd);
    return R::fail(tooLarge);
  }
  std::string text;
  char buf[8192];
  for (;;) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0) {
      ::close(fd);
      return R::fail("a file that cannot be read");
    }
    if (n == 0) break;
    text.append(buf, static_cast<std::size_t>(n));
    // A file that grows while it is read is held to the same bound.
    if (text.size() > maxBytes) {
      ::close(fd);
      return R::fail(tooLarge);
    }
  }
  ::close(fd);
  return text;
}

// A missing record and a bad one both come back as an empty object; only the bad one is logged and
// moved. Failing to read the file and failing to parse it take the same path to keepAside.
Json FileStore::load(std::string_view name) {
  const auto file = fileOf(name);
  std::error_code ec;
  // A dangling link is no record either; it is kept aside like any other unreadable one.
  if (!std::filesystem::exists(std::filesystem::symlink_status(file, ec))) return Json::object();
  if (auto text = readRegularFile(file, kMaxRecordBytes)) {
    if (auto j = parseRecordText(text.value())) return std::move(j.value());
  }
  const auto aside = keepAside(name, "unreadable");
  if (!aside) {
    keptInPlace_.emplace(name);
    log_.line("store: record \"" + std::string(name) + "\" could not be read nor kept aside (" +
              aside.error() + "); left where it is, treated as empty and not written over");
    return Json::object();
  }
  log_.line("store: record \"" + std::string(name) + "\" could not be read; kept aside as " +
            aside.value().filename().string() + " and treated as empty");
  return Json::object();
}

// Writes the whole text to a temp file beside the record, syncs it, then renames it over the
// record. A failure before the rename leaves the old record as it was.
bool FileStore::save(std::string_view name, const Json& record) {
  if (keptInPlace_.count(name)) {
    logNotSaved(log_, name, "the record there could not be kept aside and is not written over");
    return false;
  }
  const auto file = fileOf(name);
  auto tmp = file;
  tmp += ".tmp";
  const std::string text = record.dump();
  const auto failed = [&](int err) {
    std::error_code ec;
    std::filesystem::remove(tmp, ec);
    logNotSaved(log_, name, std::error_code(err, std::generic_category()).message());
    return false;
  };
  if (full) return failed(ENOSPC);
  const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0) {
    // Not removed: whatever stands at the temp name is not ours.
    logNotSaved(log_, name, std::error_code(errno, std::generic_category()).message());
    return false;
  }
  int err = 0;
  // write may take fewer bytes than offered: if 4096 of 10000 go in, the next call offers the 5904
  // from offset 4096. A return of 0 is treated as a full disk, or the loop could spin.
  for (std::size_t off = 0; !err && off < text.size();) {
    const ssize_t n = ::write(fd, text.data() + off, text.size() - off);
    if (n < 0)
      err = errno;
    else if (n == 0)
      err = ENOSPC;
    else
      off += static_cast<std::size_t>(n);
  }
  // The data must be on disk before the rename, or a power cut could leave the new name on an
  // incomplete file.
  if (!err && ::fsync(fd) != 0) err = errno;
  if (::close(fd) != 0 && !err) err = errno;
  if (!err && std::rename(tmp.c_str(), file.c_str()) != 0) err = errno;
  if (err) return failed(err);
  // Syncing the folder helps the rename itself last through a power cut. The new record is already
  // in place, so a failure here does not turn the save into a failed one.
  const int dfd = ::open(dir_.c_str(), O_RDONLY | O_DIRECTORY);
  if (dfd >= 0) {
    ::fsync(dfd);
    ::close(dfd);
  }
  return true;
}

void FileStore::setAside(std::string_view name, std::string_view why) {
  std::error_code ec;
  if (!std::filesystem::exists(std::filesystem::symlink_status(fileOf(name), ec))) return;
  const auto aside = keepAside(name, "unusable");
  if (!aside) {
    keptInPlace_.emplace(name);
    log_.line("store: record \"" + std::string(name) + "\" is unusable (" + std::string(why) +
              "); it could not be kept aside (" + aside.error() +
              ") and is left where it is, not written over");
    return;
  }
  log_.line("store: record \"" + std::string(name) + "\" is unusable (" + std::string(why) +
            "); kept aside as " + aside.value().filename().string());
}

// --- network -------------------------------------------------------------------------------

std::optional<std::vector<NetworkInterface>> SimulatedNetwork::interfaces() const {
  switch (mode) {
    case Mode::On:
      return std::vector<NetworkInterface>{{"wlan0", true}};
    case Mode::Off:
      return std::vector<NetworkInterface>{{"wlan0", false}};
    case Mode::Unlisted:
      return std::nullopt;
  }
  return std::nullopt;
}

// --- adverts -------------------------------------------------------------------------------

namespace {

constexpr int kNoFill = 3;

// The flags live in a BannerState that SimulatedAds sees only through a weak_ptr, so a deleted
// banner drops out of bannerShown by itself.
class SimBanner : public BannerView {
 public:
  explicit SimBanner(SimulatedAds& ads)
      : ads_(ads), state_(std::make_shared<SimulatedAds::BannerState>()) {
    ads_.banners.push_back(state_);
  }
  void setAdUnitId(std::string_view id) override { unit_ = std::string(id); }
  void load() override {
    // The outcome is fixed when load is called; a setFill during the 50 ms wait affects only later
    // loads.
    const bool fill = ads_.fills(SimulatedAds::Kind::Banner);
    ads_.scheduler().setTimeout(SimulatedAds::kLoadMs, life_, "ad banner load", [this, fill] {
      state_->loaded = fill;
      if (fill)
        loaded.emit();
      else
        error.emit(kNoFill);
    });
  }
  void show() override { state_->shown = true; }
  void destroy() override {
    state_->destroyed = true;
    life_.reset();
  }

 private:
  SimulatedAds& ads_;
  std::shared_ptr<SimulatedAds::BannerState> state_;
  std::string unit_;
  Lifetime life_ = makeLifetime();
};

class SimInterstitial : public Interstitial {
 public:
  explicit SimInterstitial(SimulatedAds& ads) : ads_(ads) {}
  void setAdUnitId(std::string_view id) override { unit_ = std::string(id); }
  void load() override {
    const bool fill = ads_.fills(SimulatedAds::Kind::Interstitial);
    ads_.scheduler().setTimeout(SimulatedAds::kLoadMs, life_, "ad interstitial load", [this, fill] {
      loaded_ = fill;
      if (fill)
        loaded.emit();
      else
        error.emit(kNoFill);
    });
  }
  bool isLoaded() const override { return loaded_; }
  void show() override {
    if (!loaded_) {
      ads_.scheduler().setTimeout(SimulatedAds::kShowMs, life_, "ad interstitial show",
                                  [this] { showFailed.emit(kNoFill); });
      return;
    }
    // One load pays for one show, so a second show needs another load first. From the call, shown
    // follows at 10 ms and dismissed at 1000 ms.
    loaded_ = false;
    ++ads_.interstitialsShown;
    ads_.scheduler().setTimeout(SimulatedAds::kShowMs, life_, "ad interstitial shown",
                                [this] { shown.emit(); });
    ads_.scheduler().setTimeout(SimulatedAds::kDismissMs, life_, "ad interstitial dismissed",
                                [this] { dismissed.emit(); });
  }
  void destroy() override {
    // A fresh lifetime replaces the old one, which drops pending notices yet lets the same object
    // load again.
    life_ = makeLifetime();
    loaded_ = false;
  }

 private:
  SimulatedAds& ads_;
  std::string unit_;
  bool loaded_ = false;
  Lifetime life_ = makeLifetime();
};

class SimRewarded : public RewardedVideo {
 public:
  explicit SimRewarded(SimulatedAds& ads) : ads_(ads) {}
  void setAdUnitId(std::string_view id) override { unit_ = std::string(id); }
  void load() override {
    const bool fill = ads_.fills(SimulatedAds::Kind::Rewarded);
    ads_.scheduler().setTimeout(SimulatedAds::kLoadMs, life_, "ad rewarded load", [this, fill] {
      loaded_ = fill;
      if (fill)
        loaded.emit("rewardedVideo_loaded");
      else
        error.emit("rewardedVideo_error", kNoFill, "No fill");
    });
  }
  bool isLoaded() const override { return loaded_; }
  void show() override {
    // Unlike the interstitial, an unloaded video ignores show and sends no event.
    if (!loaded_) return;
    loaded_ = false;
    ++ads_.rewardedShown;
    auto& s = ads_.scheduler();
    s.setTimeout(SimulatedAds::kShowMs, life_, "ad rewarded shown",
                 [this] { shown.emit("rewardedVideo_shown"); });
    s.setTimeout(SimulatedAds::kDismissMs, life_, "ad rewarded reward",
                 [this] { reward.emit("rewardedVideo_reward", 1, "unlock"); });
    // Set 10 ms behind the reward: the order is shown at 10, reward at 1000, dismissed at 1010, so
    // a dismissed handler runs after the reward was given.
    s.setTimeout(SimulatedAds::kDismissMs + 10, life_, "ad rewarded dismissed",
                 [this] { dismissed.emit("rewardedVideo_dismissed"); });
  }

 private:
  SimulatedAds& ads_;
  std::string unit_;
  bool loaded_ = false;
  Lifetime life_ = makeLifetime();
};

}  // namespace

void SimulatedAds::initialise() {
  // Each app run sets the service up anew; a late one answers only once it has come up.
  if (!supportsNetwork()) return;
  initRequested_ = true;
  // The request is only noted here; completeLateInit answers it. Once that has happened, further
  // calls are answered after 10 ms as for a ready service.
  if (availability == Availability::Late && !initDone_) return;
  scheduler_.setTimeout(kShowMs, life_, "ad service initialised", [this] {
    initDone_ = true;
    initialised.emit();
  });
}

void SimulatedAds::completeLateInit() {
  if (availability != Availability::Late || !initRequested_ || initDone_) return;
  // Set now rather than in the timer, so a second call before the timer fires does not announce
  // twice.
  initDone_ = true;
  scheduler_.setTimeout(0, life_, "ad service initialised", [this] { initialised.emit(); });
}

std::unique_ptr<BannerView> SimulatedAds::createBanner() {
  if (!supportsNetwork()) return nullptr;
  ++bannersCreated;
  return std::make_unique<SimBanner>(*this);
}

std::unique_ptr<Interstitial> SimulatedAds::createInterstitial() {
  if (!interstitialsOffered()) return nullptr;
  return std::make_unique<SimInterstitial>(*this);
}

std::unique_ptr<RewardedVideo> SimulatedAds::createRewarded() {
  if (!rewardedOffered()) return nullptr;
  return std::make_unique<SimRewarded>(*this);
}

// Kind is used as an index into fill_, so a new Kind needs a larger array and a starting value
// there.
bool SimulatedAds::fills(Kind k) const {
  return fill_[static_cast<int>(k)];
}
void SimulatedAds::setFill(Kind k, bool fill) {
  fill_[static_cast<int>(k)] = fill;
}

bool SimulatedAds::bannerShown() const {
  for (const auto& w : banners)
    if (auto b = w.lock(); b && b->loaded && b->shown && !b->destroyed) return true;
  return false;
}

// --- device --------------------------------------------------------------------------------

Device::Device(const Library& lib, std::filesystem::path storeDir)
    : stage(lib, log), scheduler(stage, lib.fps), store(std::move(storeDir), log), ads(scheduler) {}

Platform Device::platform() {
  // Filled by position, so this order must match what Platform expects.
  return Platform{stage, scheduler, log, sound, store, app, network, ads};
}

}  // namespace gv::headless
