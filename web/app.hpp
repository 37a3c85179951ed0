// One app session in the page: the art, the stage, the page clock and the browser's services,
// with the shell on top (or, before the shell builds, the bare root symbol of the art). The page
// queues pointer input; the app consumes it on its own step at the start of each animation frame.
#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/scheduler.hpp"
#include "platform/services.hpp"
#include "platform/stage.hpp"
#include "shell/probe.hpp"
#include "web/browser.hpp"
#include "web/recorder.hpp"
#include "web/render.hpp"

namespace gv {
class LevelTables;
class LibraryCheck;
class MainClass;
}  // namespace gv

namespace gv::web {

// What the page reports; numbers shared with page.js.
enum class PageNotice { Hidden = 1, Shown = 2, NetworkChanged = 3, AdClosed = 4, AdRewarded = 5 };
enum class Query {
  Bounds = 1,
  Frame = 2,
  Field = 3,
  Record = 4,
  Status = 5,
  Level = 6,
  Panel = 7,
  FrameNumber = 8
};

class App {
 public:
  struct Options {
    bool record = false;
    std::string settings;  // JSON over the default settings; refused keys are logged and left
  };
  // Null, with the reasons in error, when the art does not load.
  // The app starts on the first part of the packed art (the shell's screens), so that its first
  // frame is drawn early. The rest comes by `addArt`, and `readArt` reads one section of it a
  // call, so that the page can draw between two; then it makes each level's tables (a step each),
  // and after that it checks the whole library.
  // (What the game names in the art was checked when the art was packed: web/pack_art.cpp.)
  // The game's clock starts only once the art is whole, so nothing can leave the loader before.
  // A failure stops the game.
  static std::unique_ptr<App> create(std::string_view firstArt, Options options,
                                     std::string& error);
  enum class ArtRead { More, Done, Failed };
  void addArt(std::string restArt);
  ArtRead readArt(std::string& error);
  ~App();

  // Stage coordinates; delivered at the next frame, in order.
  void queuePress(Point p, bool down);
  // Delivered at once (the page acts on the answer, or may not get another frame).
  void notice(PageNotice what, int arg);
  bool key(AppKey key);  // true when the game kept the system from acting
  // pageMs: the page clock; sx, sy: device pixels per stage unit; shown: false while the page
  // covers the whole stage, when the game steps but nothing is drawn; blank: the canvas lost what
  // it showed (a frame the same as the last one is drawn again only then).
  // Returns how long the page may wait before the next frame, in ms of the page clock: 0 while
  // something moves or waits to be drawn, else the time to the next timer, or infinity when only
  // input or a notice can change the picture (and the page wakes the frames for those).
  double frame(double pageMs, double sx, double sy, bool shown = true, bool blank = false);
  // Answers for the page's test interface, as JSON text.
  std::string query(Query what, std::string_view arg) const;

  explicit App(Library lib, Options options);

 private:
  struct Press {
    Point p;
    bool down;
  };
  void start();
  bool makeTables();  // one level's; false once all are made
  // Whether work spread over frames may take one more piece in this frame: the first piece of a
  // frame always, then while the frame's slice lasts.
  bool slice();
  void recordSetup();
  void pump();
  void orderImages();  // tells the page the live level's images in fetch order, when the room moved
  double wait() const;  // what frame returns
  // The renderer's motion for what this frame changed: a room left (a cross-fade), a piece
  // picked up (lifted toward the panel). Visual only.
  void motion(double sx, double sy);
  double nowMs() const { return static_cast<double>(gameMs_); }

  Library lib_;
  ConsoleLog log_;
  Stage stage_;
  Scheduler scheduler_;
  WebSound sound_;
  LocalStorageStore store_;
  BrowserApp app_;
  BrowserNetwork network_;
  HouseAds ads_;
  Renderer renderer_;
  Recorder recorder_;
  std::string settingsText_;
  std::shared_ptr<LevelTables> tables_;
  int tablesMade_ = 0;
  std::unique_ptr<MainClass> shell_;
  std::unique_ptr<ShellView> shellView_;
  Probe probe_{stage_, scheduler_};  // what the test interface and the recorder read
  std::string restArt_;
  std::vector<std::string_view> artSections_;
  std::size_t artRead_ = 0;
  std::unique_ptr<LibraryCheck> check_;  // the whole library's, a step a call once all is read
  std::string artFault_;
  bool artWhole_ = false;
  std::vector<Press> queue_;
  bool active_ = true;
  bool pendingTap_ = false;
  bool clockStarted_ = false;
  bool drawLate_ = false;  // the last frame's step ran long: its picture is drawn by this one
  // The page waits for the next timer or for input, as this app asked: the time to the next
  // frame is game time, where a late frame (a paused or hidden page) is not.
  bool asleep_ = false;
  double lastPageMs_ = 0, carryMs_ = 0;
  std::optional<std::chrono::steady_clock::time_point> sliceStart_;  // this frame's slice
  std::chrono::steady_clock::time_point sliceLast_;  // the last ask of this frame's slice
  double sliceMs_ = 10;                              // what this frame's slice may take
  long long gameMs_ = 0;
  long long frames_ = 0;
  std::string imagesFor_;  // the level and room the page's image order is for
  std::string roomShown_;  // the level and room the last frame showed
  std::size_t inventoryShown_ = 0;
  bool lifting_ = false;    // a piece was tapped and drawn on its own: lifted if it was picked up
  double sx_ = 1, sy_ = 1;  // the last frame's device pixels per stage unit
};

}  // namespace gv::web
