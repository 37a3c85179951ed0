// The scenario language's command table: one row per command with its words, its usage, how it
// reads its arguments and what it does on a session. A new command is a new row here and a
// section in docs/scenarios.md (a test holds the two together).
// Map: the running commands, then the checks on Clips, on the level, on the shell and services.
#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

#include "apps/headless/session.hpp"
#include "levels/level_tables.hpp"

namespace gv::harness {

namespace {

using Ads = headless::SimulatedAds;
// Allowed on x and on y separately: 10.005 passes for 10, while 10.02 does not.
constexpr double kAtTolerance = 0.01;
constexpr double kRotationTolerance = 0.01;  // degrees
// A wait beyond an hour of game time is a typo, and would play for minutes of real time.
constexpr double kMaxWaitMs = 3'600'000;

// A number that was not given reads as 0 instead of reaching past the end of the vector; a
// fraction is cut off towards zero.
int whole(const Command& c, std::size_t i) {
  return i < c.numbers.size() ? static_cast<int>(c.numbers[i]) : 0;
}

void none(Reader&, Command&) {}
void pathArg(Reader& r, Command& c) {
  c.path = r.word();
}
void textArg(Reader& r, Command& c) {
  c.text = r.text();
}

// --- running ---------------------------------------------------------------------------------

std::string runTap(Session& s, const Command& c) {
  // c.flag is the mark parseTap leaves for a stage point, and numbers then holds X and Y.
  // Otherwise path names a Clip, which has to resolve before it can be tapped; a resolve error
  // becomes the step's result.
  if (c.flag) {
    s.tapAt({c.numbers[0], c.numbers[1]});
    return {};
  }
  ClipPtr clip;
  if (auto err = s.resolve(c.path, clip); !err.empty()) return err;
  return s.tapClip(c.path, *clip);
}

// The two forms are told apart by the count and the first token: "tap 120 80" is a point, while
// "tap door" and a lone "tap 120" are paths.
void parseTap(Reader& r, Command& c) {
  // Two arguments, the first a number: a stage point.
  const Token* first = r.peek();
  if (r.left() == 2 && first && numberOf(*first)) {
    // The table row gives only the PATH form as its usage, so the usage is switched before the
    // numbers are read; a bad Y is then reported against the point form.
    r.setUsage("tap X Y");
    c.flag = true;
    c.numbers.push_back(r.num(false, -1e6, 1e6));
    c.numbers.push_back(r.num(false, -1e6, 1e6));
    return;
  }
  c.path = r.word();
}

// The parser lets through only back, menu and search, so the last branch can stand for search
// without a test. The key is emitted inside a stage step, as the other app events here are.
std::string runKey(Session& s, const Command& c) {
  KeyPress kp;
  kp.key = c.word == "back" ? AppKey::Back : c.word == "menu" ? AppKey::Menu : AppKey::Search;
  auto& d = s.device();
  d.stage.step([&] { d.app.keyDown.emit(kp); });
  return {};
}

std::string runBackground(Session& s, const Command&) {
  auto& d = s.device();
  d.stage.step([&] { d.app.deactivated.emit(); });
  return {};
}

// Coming back takes two events, activated and then displayActivated, each in a stage step of its
// own. The session's afterStep runs between them, so the work that follows a step is done for the
// first event before the second is sent.
std::string runForeground(Session& s, const Command&) {
  auto& d = s.device();
  d.stage.step([&] { d.app.activated.emit(); });
  s.afterStep();
  d.stage.step([&] { d.app.displayActivated.emit(); });
  return {};
}

// The mode is set before changed is emitted, so a handler that asks for the network's state during
// the step finds the new one.
std::string runNetwork(Session& s, const Command& c) {
  using Mode = headless::SimulatedNetwork::Mode;
  auto& d = s.device();
  d.network.mode = c.word == "on" ? Mode::On : c.word == "off" ? Mode::Off : Mode::Unlisted;
  d.stage.step([&] { d.network.changed.emit(); });
  return {};
}

// Only a flag is set; unlike a network change, no event is emitted and no stage step runs.
std::string runStore(Session& s, const Command& c) {
  s.device().store.full = c.flag;
  return {};
}

// Looks only at notices added since the last notice check. With three notices in the list and the
// mark at 2, from is 2 and fresh is 1, so only the third can match.
std::string runNotice(Session& s, const Command& c) {
  const auto& shown = s.device().store.notices;
  const std::size_t before = s.noticeMark;
  // A list shorter than the mark would put the start of the search past its end. With the mark at
  // 3 and one notice in the list, from becomes 1 and nothing is fresh.
  const std::size_t from = std::min(before, shown.size());
  // Moved before the comparison, so a check uses up the notices it looked at whether it passes or
  // fails, and "expect notice none" does so too.
  s.noticeMark = shown.size();
  const std::size_t fresh = shown.size() - from;
  if (c.flag) {
    if (fresh == 0) return {};
    return "expected no notice since the last notice check, found " + quote(shown.back());
  }
  if (std::find(shown.begin() + static_cast<std::ptrdiff_t>(from), shown.end(), c.text) !=
      shown.end())
    return {};
  return "expected notice " + quote(c.text) + ", found " +
         (fresh ? quote(shown.back()) : std::string("none since the last notice check"));
}

std::string runAdsService(Session& s, const Command& c) {
  s.device().ads.availability = c.word == "ready"    ? Ads::Availability::Ready
                                : c.word == "absent" ? Ads::Availability::Absent
                                : c.word == "late"   ? Ads::Availability::Late
                                                     : Ads::Availability::Unsupported;
  return {};
}

std::string runAdsFill(Session& s, const Command& c) {
  s.device().ads.setFill(c.word == "banner"         ? Ads::Kind::Banner
                         : c.word == "interstitial" ? Ads::Kind::Interstitial
                                                    : Ads::Kind::Rewarded,
                         c.flag);
  return {};
}

// set() hands back a reason only when it refuses the key or the value, and that reason becomes the
// step's failure.
std::string runSetting(Session& s, const Command& c) {
  if (auto err = s.settings().set(c.word, c.text)) return "expected a valid setting, found " + *err;
  return {};
}

std::string runWait(Session& s, const Command& c) {
  // Scripts give milliseconds and the clock counts microseconds, so 16.67 becomes 16670. Rounding,
  // rather than cutting, keeps a product that lands just under a whole number from losing a
  // microsecond.
  const auto ms = static_cast<Session::Micros>(std::llround(c.numbers[0] * 1000.0));
  // The target is counted from the scheduler's present time, so successive waits add up, and "wait
  // 0" asks for the time it already is.
  s.advanceTo(s.device().scheduler.now() + ms);
  return {};
}

// --- checks on Clips -------------------------------------------------------------------------

// Resolves the command's path and hands the Clip to the check.
template <class Check>
std::string onClip(Session& s, const Command& c, Check check) {
  ClipPtr clip;
  if (auto err = s.resolve(c.path, clip); !err.empty()) return err;
  return check(*clip);
}

std::string frameShown(const Clip& clip) {
  return "frame " + std::to_string(clip.currentFrame()) +
         (clip.currentLabel().empty() ? std::string(" (no label)")
                                      : " " + quote(clip.currentLabel()));
}

// Chooses between number and label while parsing and leaves the choice in c.flag: "12" is frame
// 12, "open" and "1.5" are labels, and "0" is refused because frames count from 1.
void parseFrame(Reader& r, Command& c) {
  c.path = r.word();
  c.word = r.word();
  // end() comes before the word is interpreted, so a wrong number of arguments stops here and the
  // lines below work only on a word that was really read.
  r.end();
  if (r.failed()) return;
  // The token is rebuilt as unquoted, so a word that is a whole number counts as a frame number
  // however it was written.
  Token t{c.word, false};
  // The limit of 1e9 keeps the number within an int for whole(); a larger one is left to be
  // compared as a label.
  if (const auto n = numberOf(t); n && std::floor(*n) == *n && std::fabs(*n) <= 1e9) {
    if (*n < 1) r.fail();
    c.flag = true;
    c.numbers.push_back(*n);
  }
}

std::string runFrame(Session& s, const Command& c) {
  return onClip(s, c, [&](const Clip& clip) {
    const bool same = c.flag ? clip.currentFrame() == whole(c, 0) : clip.currentLabel() == c.word;
    if (same) return std::string();
    return "expected frame " + (c.flag ? c.word : quote(c.word)) + ", found " + frameShown(clip);
  });
}

// hiddenBecause gives an empty string for a Clip on screen and otherwise the reason it is not, and
// that reason completes the failure message.
std::string runVisible(Session& s, const Command& c) {
  return onClip(s, c, [&](const Clip& clip) {
    const std::string why = s.hiddenBecause(clip);
    return why.empty() ? std::string() : "expected " + quote(c.path) + " visible, found " + why;
  });
}

// Reads the same answer as runVisible the other way round, so a given state passes just one of the
// two. A path that does not resolve fails both: a Clip that is missing does not count as hidden.
std::string runHidden(Session& s, const Command& c) {
  return onClip(s, c, [&](const Clip& clip) {
    return s.hiddenBecause(clip).empty()
               ? "expected " + quote(c.path) + " hidden, found it on screen at " +
                     rectText(s.visibleArea(clip))
               : std::string();
  });
}

void parseAt(Reader& r, Command& c) {
  c.path = r.word();
  c.numbers.push_back(r.num(false));
  c.numbers.push_back(r.num(false));
}

std::string runAt(Session& s, const Command& c) {
  return onClip(s, c, [&](const Clip& clip) {
    const auto& p = c.numbers;
    if (std::fabs(clip.x() - p[0]) <= kAtTolerance && std::fabs(clip.y() - p[1]) <= kAtTolerance)
      return std::string();
    return "expected at (" + num(p[0]) + ", " + num(p[1]) + "), found (" + num(clip.x()) + ", " +
           num(clip.y()) + ")";
  });
}

// Degrees as the runtime reads rotation back: in (-180, 180].
double normalisedDegrees(double deg) {
  // fmod keeps the sign of its argument, so r lies strictly between -360 and 360 and one
  // correction is enough. 270 becomes -90; -540 leaves -180, which becomes 180.
  double r = std::fmod(deg, 360.0);
  if (r <= -180) r += 360;
  if (r > 180) r -= 360;
  return r;
}

void parseRotation(Reader& r, Command& c) {
  c.path = r.word();
  c.numbers.push_back(r.num(false, -1e6, 1e6));
}

// The difference is normalised as well as the wanted angle. With 180 wanted and the Clip at
// -179.995 the difference is -359.995, which comes back as 0.005 and passes.
std::string runRotation(Session& s, const Command& c) {
  return onClip(s, c, [&](const Clip& clip) {
    const double want = normalisedDegrees(c.numbers[0]);
    // 180 and -180 are one angle; so are any two within the tolerance across that seam.
    const double diff = std::fabs(normalisedDegrees(clip.rotation() - want));
    if (diff <= kRotationTolerance) return std::string();
    return "expected rotation " + num(want) + ", found " + num(clip.rotation());
  });
}

void parseText(Reader& r, Command& c) {
  c.path = r.word();
  c.text = r.text();
}

std::string runText(Session& s, const Command& c) {
  return onClip(s, c, [&](const Clip& clip) {
    // A text the logic set stands in place of the art's texts.
    if (clip.text) {
      if (*clip.text == c.text) return std::string();
      return "expected text " + quote(c.text) + ", found " + quote(*clip.text);
    }
    // The first of the art's texts whose range holds the current frame settles the check; a
    // mismatch there fails without looking at later ones. Both ends of the range, from and to,
    // belong to it.
    const int f = clip.currentFrame();
    for (const auto& t : clip.symbol().texts) {
      if (f < t.from || f > t.to) continue;
      if (t.text == c.text) return std::string();
      return "expected text " + quote(c.text) + ", found " + quote(t.text);
    }
    return "expected text " + quote(c.text) + ", found no text on " + frameShown(clip);
  });
}

// --- checks on the live level ----------------------------------------------------------------

template <class Check>
std::string onLevel(Session& s, Check check) {
  // needLevel either fills this pointer or says why it cannot, so a check runs only with a live
  // level and can take it by reference.
  LevelController* level = nullptr;
  if (auto err = s.needLevel(level); !err.empty()) return err;
  return check(*level);
}

// An empty found means the level has no entry under the given numbers. That fails even when 0 is
// wanted, so a mistyped number in a script is not mistaken for an entry that is still unset.
std::string compare(const std::string& what, std::optional<int> found, int want) {
  if (!found) return "expected " + what + " " + std::to_string(want) + ", found no such entry";
  if (*found == want) return {};
  return "expected " + what + " " + std::to_string(want) + ", found " + std::to_string(*found);
}

void parseFlag(Reader& r, Command& c) {
  c.numbers.push_back(r.num(true, 0));
  c.numbers.push_back(r.bit());
}

std::string runFlag(Session& s, const Command& c) {
  return onLevel(s, [&](LevelController& l) {
    return compare("flag " + std::to_string(whole(c, 0)), l.hitFlag(whole(c, 0)), whole(c, 1));
  });
}

void parseTaken(Reader& r, Command& c) {
  c.numbers.push_back(r.num(true, 1));
  // The instance is optional and is recognised by count alone: two arguments left after N mean it
  // is there. "5 1" gives {5, 1, 1}, instance 1 expected taken, and "5 2 0" gives {5, 2, 0}.
  // Either way runTaken finds three numbers at fixed places.
  c.numbers.push_back(r.left() == 2 ? r.num(true, 1) : 1);
  c.numbers.push_back(r.bit());
}

std::string runTaken(Session& s, const Command& c) {
  return onLevel(s, [&](LevelController& l) {
    return compare("taken " + std::to_string(whole(c, 0)) + " " + std::to_string(whole(c, 1)),
                   l.taken(whole(c, 0), whole(c, 1)), whole(c, 2));
  });
}

// Reads until no argument is left or one fails. With no arguments numbers stays empty, which
// runInventory compares as an empty inventory.
void parseInventory(Reader& r, Command& c) {
  while (r.left() > 0 && !r.failed()) c.numbers.push_back(r.num(true, 1));
}

// Whole lists are compared, so the order of the items and any repeats count, not just which items
// are held.
std::string runInventory(Session& s, const Command& c) {
  return onLevel(s, [&](LevelController& l) {
    std::vector<int> want;
    for (double v : c.numbers) want.push_back(static_cast<int>(v));
    const auto found = l.inventory();
    if (found == want) return std::string();
    return "expected inventory " + list(want) + ", found " + list(found);
  });
}

void parseSelected(Reader& r, Command& c) {
  const Token* t = r.peek();
  // left() is tested before t is used, so there is a token to look at. A quoted "none" is not the
  // keyword and goes on to be read as a number.
  if (r.left() == 1 && !t->quoted && t->text == "none") {
    c.flag = true;
    r.word();
    return;
  }
  c.numbers.push_back(r.num(true, 1));
}

// Nothing selected is an empty optional on both sides, so "none" and a number go through one
// comparison.
std::string runSelected(Session& s, const Command& c) {
  return onLevel(s, [&](LevelController& l) {
    const auto found = l.selected();
    const std::optional<int> want = c.flag ? std::nullopt : std::optional<int>(whole(c, 0));
    if (found == want) return std::string();
    auto show = [](std::optional<int> v) { return v ? std::to_string(*v) : "none"; };
    return "expected selected " + show(want) + ", found " + show(found);
  });
}

void parseComplete(Reader& r, Command& c) {
  c.numbers.push_back(r.num(true, 1));
  c.numbers.push_back(r.num(true, 1));
  c.numbers.push_back(r.bit());
}

std::string runComplete(Session& s, const Command& c) {
  return onLevel(s, [&](LevelController& l) {
    return compare("complete " + std::to_string(whole(c, 0)) + " " + std::to_string(whole(c, 1)),
                   l.complete(whole(c, 0), whole(c, 1)), whole(c, 2));
  });
}

void parseCount(Reader& r, Command& c) {
  c.numbers.push_back(r.num(true));
}

std::string runScore(Session& s, const Command& c) {
  return onLevel(s, [&](LevelController& l) { return compare("score", l.score(), whole(c, 0)); });
}

std::string runCountdown(Session& s, const Command& c) {
  return onLevel(
      s, [&](LevelController& l) { return compare("countdown", l.countdown(), whole(c, 0)); });
}

// `any` and `none` unquoted are the two words; anything else is the text or the path.
void parseAnyNone(Reader& r, Command& c, bool path) {
  // t is tested because there may be no argument left; that case goes on to the ordinary reader of
  // the path or the text below.
  const Token* t = r.peek();
  if (t && !t->quoted && (t->text == "any" || t->text == "none")) {
    c.word = r.word({"any", "none"});
    return;
  }
  if (path)
    c.path = r.word();
  else
    c.text = r.text();
}

// A missing field and an empty one both count as "none". parseAnyNone fills c.word only for the
// unquoted keywords, so an answer that reads "none" can still be checked by quoting it.
std::string runAnswer(Session& s, const Command& c) {
  return onLevel(s, [&](LevelController& l) {
    const std::string found = l.field("answer").value_or("");
    const std::string shown = found.empty() ? std::string("none") : quote(found);
    if (c.word == "any") return found.empty() ? "expected answer any, found none" : std::string();
    if (c.word == "none")
      return found.empty() ? std::string() : "expected answer none, found " + shown;
    return found == c.text ? std::string()
                           : "expected answer " + quote(c.text) + ", found " + shown;
  });
}

// The hint field holds a Clip's path, so the script's path is resolved first and that Clip's own
// path() is compared. The failure shows both, because the spelling in the script may differ from
// path().
std::string runHint(Session& s, const Command& c) {
  return onLevel(s, [&](LevelController& l) {
    const std::string found = l.field("hint").value_or("");
    const std::string shown = found.empty() ? std::string("none") : found;
    if (c.word == "any") return found.empty() ? "expected hint any, found none" : std::string();
    if (c.word == "none")
      return found.empty() ? std::string() : "expected hint none, found " + shown;
    ClipPtr want;
    if (auto err = s.resolve(c.path, want); !err.empty()) return err;
    if (want->path() == found) return std::string();
    return "expected hint " + c.path + " (" + want->path() + "), found " + shown;
  });
}

// --- checks on the shell and the services ----------------------------------------------------

void parseField(Reader& r, Command& c) {
  c.word = r.word();
  c.text = r.wordOrText();
}

// No app, an app without a shell, and an unknown name are told apart before any value is compared.
// For an unknown name the message also says whether a live level was there, since the field may
// belong to one.
std::string runField(Session& s, const Command& c) {
  App* app = s.app();
  if (!app) return "expected field " + c.word + ", found no app started";
  if (!app->hasShell()) return "expected field " + c.word + ", found no shell";
  const auto v = s.probe().field(c.word);
  if (!v)
    return "expected field " + c.word + ", found no such field in the shell" +
           (app->liveLevel() ? " or the live level" : " (no live level)");
  if (*v == c.text) return {};
  return "expected field " + c.word + " " + c.text + ", found " + *v;
}

void parseOnOff(Reader& r, Command& c) {
  c.flag = r.word({"on", "off"}) == "on";
}

std::string runGate(Session& s, const Command& c) {
  const bool on = s.device().stage.gate();
  if (on == c.flag) return {};
  return std::string("expected gate ") + (c.flag ? "on" : "off") + ", found " + (on ? "on" : "off");
}

// The level is checked against the list while parsing, so a level that does not exist fails there
// and runRecord builds no file name for it.
void parseRecord(Reader& r, Command& c) {
  const double level = r.num(true, 1);
  if (level > levelCount()) r.fail();
  c.numbers.push_back(level);
  const Token* t = r.peek();
  if (r.left() == 1 && !t->quoted && t->text == "empty") {
    c.flag = true;
    r.word();
    return;
  }
  c.numbers.push_back(r.num(true, 0));
}

// A missing file and an object without keys both come out as "empty" with 0 keys, so expecting
// "empty" and expecting 0 accept the same records.
std::string runRecord(Session& s, const Command& c) {
  const std::string name = "Adv-Gloamveil-Game_0" + std::to_string(whole(c, 0));
  const auto file = s.device().store.fileOf(name);
  std::string found = "empty";
  std::size_t keys = 0;
  bool readable = true;
  std::error_code ec;
  if (std::filesystem::exists(file, ec)) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    const std::optional<Json> j = parseJsonText(ss.str());
    if (!j || !j->isObject()) {
      found = "an unreadable record in " + file.filename().string();
      // keys is still 0 here, which would match "empty"; this flag makes a record that does not
      // parse to an object fail whatever was expected.
      readable = false;
    } else {
      keys = j->size();
      if (keys) found = std::to_string(keys) + " keys";
    }
  }
  const std::string want = c.flag ? "empty" : std::to_string(whole(c, 1)) + " keys";
  const bool same = c.flag ? keys == 0 : keys == static_cast<std::size_t>(whole(c, 1));
  if (same && readable) return {};
  return "expected record " + std::to_string(whole(c, 0)) + " " + want + ", found " + found;
}

// "expect log" and "expect nolog" search the same lines and pass the same mark, so the two share
// one "last log check" and their order in a script matters.
std::string runLog(Session& s, const Command& c) {
  if (seenSince(s.device().log.lines, s.logMark, c.text)) return {};
  return "expected log " + quote(c.text) + ", found no such line since the last log check";
}

std::string runNoLog(Session& s, const Command& c) {
  if (!seenSince(s.device().log.lines, s.logMark, c.text)) return {};
  return "expected no log " + quote(c.text) + ", found it since the last log check";
}

// Sounds have a mark of their own, shared with "expect nosound", so log checks and sound checks do
// not disturb each other.
std::string runSound(Session& s, const Command& c) {
  if (seenSince(s.device().sound.played, s.soundMark, c.text)) return {};
  return "expected sound " + quote(c.text) + ", found it not played since the last sound check";
}

std::string runNoSound(Session& s, const Command& c) {
  if (!seenSince(s.device().sound.played, s.soundMark, c.text)) return {};
  return "expected no sound " + quote(c.text) + ", found it played since the last sound check";
}

std::string runOpened(Session& s, const Command& c) {
  if (seenSince(s.device().app.links, s.linkMark, c.text)) return {};
  return "expected opened " + quote(c.text) + ", found it not opened since the last check";
}

void parseMusic(Reader& r, Command& c) {
  c.flag = r.word({"playing", "stopped"}) == "playing";
}

// A name in music means playing and an empty one means stopped; the name is used only in the
// failure message, so the check does not tell one piece from another.
std::string runMusic(Session& s, const Command& c) {
  const std::string& music = s.device().sound.music;
  const bool playing = !music.empty();
  if (playing == c.flag) return {};
  return std::string("expected music ") + (c.flag ? "playing" : "stopped") + ", found " +
         (playing ? "playing " + quote(music) : std::string("stopped"));
}

void parseBanner(Reader& r, Command& c) {
  c.flag = r.word({"shown", "none"}) == "shown";
}

std::string runBanner(Session& s, const Command& c) {
  const bool shown = s.device().ads.bannerShown();
  if (shown == c.flag) return {};
  return std::string("expected banner ") + (c.flag ? "shown" : "none") + ", found " +
         (shown ? "shown" : "none");
}

// Serves both "expect exited" and "expect running", which pass true and false, so just one of them
// holds at a given moment.
std::string exitedOrRunning(Session& s, bool want) {
  const bool exited = s.device().app.exited;
  if (exited == want) return {};
  return std::string("expected ") + (want ? "exited" : "running") + ", found " +
         (exited ? "exited" : "running");
}

// clang-format off
constexpr CommandSpec kCommands[] = {
    // setup, before start only
    {.word = "ads service", .usage = "ads service ready|absent|unsupported|late", .setup = true,
     .parse = [](Reader& r, Command& c) { c.word = r.word({"ready", "absent", "unsupported", "late"}); },
     .run = runAdsService},
    {.word = "settings", .usage = "settings KEY \"VALUE\"", .setup = true,
     .parse = [](Reader& r, Command& c) { c.word = r.word(); c.text = r.text(); },
     .run = runSetting},
    // running
    {.word = "start", .usage = "start", .parse = none,
     .run = [](Session& s, const Command&) { return s.startApp(false); }},
    {.word = "restart", .usage = "restart", .parse = none,
     .run = [](Session& s, const Command&) { return s.startApp(true); }},
    {.word = "tap", .usage = "tap PATH", .parse = parseTap, .run = runTap},
    {.word = "select", .usage = "select N (N from 1)",
     .parse = [](Reader& r, Command& c) { c.numbers.push_back(r.num(true, 1)); },
     .run = [](Session& s, const Command& c) { return s.select(whole(c, 0)); }},
    {.word = "key", .usage = "key back|menu|search",
     .parse = [](Reader& r, Command& c) { c.word = r.word({"back", "menu", "search"}); },
     .run = runKey},
    {.word = "background", .usage = "background", .parse = none, .run = runBackground},
    {.word = "foreground", .usage = "foreground", .parse = none, .run = runForeground},
    {.word = "network", .usage = "network on|off|unlisted",
     .parse = [](Reader& r, Command& c) { c.word = r.word({"on", "off", "unlisted"}); },
     .run = runNetwork},
    {.word = "store", .usage = "store full|writable",
     .parse = [](Reader& r, Command& c) { c.flag = r.word({"full", "writable"}) == "full"; },
     .run = runStore},
    {.word = "ads", .usage = "ads interstitial|rewarded|banner fill|nofill",
     .parse = [](Reader& r, Command& c) {
       // The kind is read before the fill word because that is their order in the script; swapping
       // these two lines would refuse valid commands.
       c.word = r.word({"interstitial", "rewarded", "banner"});
       c.flag = r.word({"fill", "nofill"}) == "fill";
     },
     .run = runAdsFill},
    {.word = "wait", .usage = "wait MS (MS from 0)",
     .parse = [](Reader& r, Command& c) { c.numbers.push_back(r.num(false, 0, kMaxWaitMs)); },
     .run = runWait},
    {.word = "settle", .usage = "settle", .parse = none,
     .run = [](Session& s, const Command&) { return s.settle(); }},
    // checks on Clips
    {.word = "expect frame", .usage = "expect frame PATH LABEL|NUMBER", .parse = parseFrame, .run = runFrame},
    {.word = "expect visible", .usage = "expect visible PATH", .parse = pathArg, .run = runVisible},
    {.word = "expect hidden", .usage = "expect hidden PATH", .parse = pathArg, .run = runHidden},
    {.word = "expect at", .usage = "expect at PATH X Y", .parse = parseAt, .run = runAt},
    {.word = "expect rotation", .usage = "expect rotation PATH DEG", .parse = parseRotation, .run = runRotation},
    {.word = "expect text", .usage = "expect text PATH \"TEXT\"", .parse = parseText, .run = runText},
    // checks on the live level
    {.word = "expect flag", .usage = "expect flag N 0|1", .parse = parseFlag, .run = runFlag},
    {.word = "expect taken", .usage = "expect taken N [INSTANCE] 0|1", .parse = parseTaken, .run = runTaken},
    {.word = "expect inventory", .usage = "expect inventory N...", .parse = parseInventory, .run = runInventory},
    {.word = "expect selected", .usage = "expect selected N|none", .parse = parseSelected, .run = runSelected},
    {.word = "expect complete", .usage = "expect complete ROOM SPOT 0|1", .parse = parseComplete, .run = runComplete},
    {.word = "expect score", .usage = "expect score N", .parse = parseCount, .run = runScore},
    {.word = "expect countdown", .usage = "expect countdown N", .parse = parseCount, .run = runCountdown},
    {.word = "expect answer", .usage = "expect answer any|none|\"TEXT\"",
     .parse = [](Reader& r, Command& c) { parseAnyNone(r, c, false); }, .run = runAnswer},
    {.word = "expect hint", .usage = "expect hint PATH|any|none",
     .parse = [](Reader& r, Command& c) { parseAnyNone(r, c, true); }, .run = runHint},
    // checks on the shell and the services
    {.word = "expect field", .usage = "expect field NAME VALUE", .parse = parseField, .run = runField},
    {.word = "expect gate", .usage = "expect gate on|off", .parse = parseOnOff, .run = runGate},
    {.word = "expect record", .usage = "expect record LEVEL empty|KEYS (LEVEL 1..3)", .parse = parseRecord, .run = runRecord},
    {.word = "expect log", .usage = "expect log \"TEXT\"", .parse = textArg, .run = runLog},
    {.word = "expect nolog", .usage = "expect nolog \"TEXT\"", .parse = textArg, .run = runNoLog},
    {.word = "expect notice", .usage = "expect notice \"TEXT\"|none",
     .parse = [](Reader& r, Command& c) {
       const Token* t = r.peek();
       // Only the unquoted word asks for no notice at all and sets c.flag; "none" in quotes is a
       // notice with that text. t is tested first because no argument may be left.
       if (t && !t->quoted && t->text == "none") {
         c.flag = true;
         r.word();
         return;
       }
       c.text = r.text();
     },
     .run = runNotice},
    {.word = "expect music", .usage = "expect music playing|stopped", .parse = parseMusic, .run = runMusic},
    {.word = "expect sound", .usage = "expect sound \"TEXT\"", .parse = textArg, .run = runSound},
    {.word = "expect nosound", .usage = "expect nosound \"TEXT\"", .parse = textArg, .run = runNoSound},
    {.word = "expect opened", .usage = "expect opened \"URL\"", .parse = textArg, .run = runOpened},
    {.word = "expect banner", .usage = "expect banner shown|none", .parse = parseBanner, .run = runBanner},
    {.word = "expect exited", .usage = "expect exited", .parse = none,
     .run = [](Session& s, const Command&) { return exitedOrRunning(s, true); }},
    {.word = "expect running", .usage = "expect running", .parse = none,
     .run = [](Session& s, const Command&) { return exitedOrRunning(s, false); }},
};
// clang-format on

}  // namespace

// The span views the constant table above, which lives as long as the program, so callers may keep
// it and have nothing to free.
std::span<const CommandSpec> commandTable() {
  return kCommands;
}

}  // namespace gv::harness
