// A save record through Continue: the input is written as a level's record in the store, the
// level is opened from the level-select screen of a running shell, continued when it offers
// Continue (else started anew), played for a moment, saved by going to the background, and
// left through Home. Any record either continues or is set aside; nothing crashes or hangs.
// The session is kept between inputs (the levels 2 and 3 are unlocked once), so libFuzzer's leak
// check is off for this target (-detect_leaks=0); the other targets keep it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "apps/headless/session.hpp"
#include "apps/headless/shell_app.hpp"
#include "platform/art_load.hpp"

namespace {

namespace fs = std::filesystem;
using namespace gv::harness;

class Rig {
 public:
  Rig() {
    auto r = gv::loadLibrary(std::string(GV_SOURCE_DIR) + "/art/library");
    if (!r.ok()) std::abort();
    lib_ = std::move(r.value());
    std::error_code ec;
    const fs::path base =
        fs::is_directory("/dev/shm", ec) ? fs::path("/dev/shm") : fs::temp_directory_path();
    store_ = base / ("gloamveil-fuzz-record-" + std::to_string(::getpid()));
    fs::remove_all(store_, ec);
    fs::create_directories(store_);
    opts_.makeApp = shellApp();
    begin(false);
  }
  ~Rig() {
    session_.reset();
    std::error_code ec;
    fs::remove_all(store_, ec);
  }
  Rig(const Rig&) = delete;
  Rig& operator=(const Rig&) = delete;

  void one(int level, std::string_view record) {
    {
      std::ofstream out(store_ / ("Adv-Gloamveil-Game_0" + std::to_string(level) + ".json"),
                        std::ios::binary | std::ios::trunc);
      out.write(record.data(), static_cast<std::streamsize>(record.size()));
    }
    run("tap L" + std::to_string(level));
    gv::ClipPtr load;
    const bool offered =
        session_->resolve("@level/loadbtn", load).empty() && load && load->currentFrame() == 1;
    run(offered ? "tap @level/loadbtn" : "tap @level/play_btn");
    // Home saves what was continued and leaves; no advert covers the way back (see begin).
    for (const char* line : {"tap @level/HOME_BTN", "tap @level/HomeMc/hmeYesBtn"}) run(line);
    // Back on the level-select screen, else a new run.
    if (session_->device().stage.root()->currentLabel() != "a4") begin(true);
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(store_, ec)) fs::remove_all(e.path(), ec);
    // What the device records for checks would otherwise grow with every input.
    auto& d = session_->device();
    d.log.lines.clear();
    d.sound.played.clear();
    d.app.links.clear();
    std::erase_if(d.ads.banners, [](const auto& w) { return w.expired(); });
    session_->logMark = session_->soundMark = session_->linkMark = 0;
  }

 private:
  void run(const std::string& line) {
    Parsed p = parseScript(line, "fuzz");
    for (const auto& c : p.script.commands) session_->run(c);
  }
  void begin(bool restart) {
    session_.reset();
    session_ = std::make_unique<Session>(lib_, store_, opts_);
    (void)restart;
    for (const char* line : {"ads interstitial nofill", "start", "wait 2200", "tap play_btn",
                             "tap next_btns", "tap L2", "wait 100", "tap level_ad/levelYes",
                             "wait 300", "tap L3", "wait 100", "tap level_ad/levelYes", "wait 300"})
      run(line);
  }

  gv::Library lib_;
  fs::path store_;
  RunOptions opts_;
  std::unique_ptr<Session> session_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Rig rig;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  // The level whose record it looks like, by a key only that level keeps: the fixture records
  // seed levels 1 to 3, and a mutated one mostly stays with its level.
  const int level = text.find("MULOBJHITVALArr") != std::string_view::npos ? 2
                    : text.find("Folwercount") != std::string_view::npos   ? 3
                                                                           : 1;
  rig.one(level, text);
  return 0;
}
