// The soak: episodes of random play, each in a child process so that a crash or a sanitizer
// report is a finding like any other. An episode starts from a new game or from a random step of
// the level's shipped walkthrough, then plays events drawn from its seed (taps on clickable
// Clips and on stage points, selections, keys, background, network and advert answers,
// restarts with Continue), writing each as scenario lines before it runs and checking the
// invariants after it. A finding is shrunk by replaying fewer events, and written as a scenario
// file whose last lines show what broke.
// Map: lines and randomness, the player (runs lines, checks invariants), the episode, the
// shrinker, runSoak.
#include "apps/headless/soak.hpp"
#include "platform/art_names.hpp"

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <ostream>
#include <random>
#include <sstream>
#include <string>

#include "apps/headless/session.hpp"
#include "apps/headless/shell_app.hpp"

namespace gv::harness {

namespace {

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

constexpr int kFindingExit = 3;
constexpr int kShrinkReplays = 160;
// A level that keeps failing says so after a few findings instead of shrinking each of them.
constexpr int kFindingsPerLevel = 5;

class Rng {
 public:
  explicit Rng(std::uint64_t seed) : g_(seed) {}
  int below(int n) { return n <= 1 ? 0 : static_cast<int>(g_() % static_cast<std::uint64_t>(n)); }
  bool chance(double p) { return std::uniform_real_distribution<double>(0, 1)(g_) < p; }
  double between(double a, double b) { return std::uniform_real_distribution<double>(a, b)(g_); }

 private:
  std::mt19937_64 g_;
};

Lines walkthrough(int level) {
  std::ifstream in(fs::path(GV_SOURCE_DIR) / "scenarios" /
                   ("walkthrough-level" + std::to_string(level) + ".scn"));
  Lines out;
  for (std::string line; std::getline(in, line);) {
    const auto first = line.find_first_not_of(" \t");
    if (first == std::string::npos || line[first] == '#') continue;
    out.push_back(line);
  }
  return out;
}

// From a fresh run to the level's start page, with every answer the way there needs.
Lines toStartPage(int level) {
  const std::string l = "L" + std::to_string(level);
  Lines s = {"network on", "ads interstitial fill", "ads rewarded fill", "ads banner fill",
             "wait 2200",  "tap play_btn",          "tap next_btns"};
  if (level > 1)
    for (const char* line : {"tap ", "wait 100", "tap level_ad/levelYes", "wait 300"})
      s.push_back(std::string(line) == "tap " ? "tap " + l : line);
  s.push_back("tap " + l);
  return s;
}

std::string quoted(const std::string& text) {
  std::string out = "\"";
  for (const char ch : text) {
    if (ch == '"' || ch == '\\') out += '\\';
    out += ch;
  }
  return out + "\"";
}

struct Finding {
  std::string kind;  // gate, panel, record, continue, crash, script
  std::string what;
  Lines checks;  // scenario lines after the events that show it
};

// --- the player ------------------------------------------------------------------------------

// Runs scenario lines on one session of the real app and checks the invariants after each.
class Player {
 public:
  Player(const Library& lib, const fs::path& store, int level)
      : level_(level), options_(options()), session_(lib, store, options_) {}

  Session& session() { return session_; }

  // Runs one line. A script error (a select that cannot scroll, a path gone) is no finding:
  // random play asks for things the game may refuse.
  std::string run(const std::string& line) {
    Parsed p = parseScript(line, "soak");
    if (!p.errors.empty()) return "soak line does not parse: " + p.errors.front().message;
    for (const auto& c : p.script.commands)
      if (std::string err = session_.run(c); !err.empty()) return err;
    return {};
  }

  LevelController* level() const { return session_.probe().liveLevel(); }

  bool foreground = true;

  // The invariants, after an event has run.
  std::optional<Finding> check() {
    const headless::Device& d = session_.device();
    if (!session_.app() || d.app.exited) return std::nullopt;
    const std::string busy = session_.busy();
    // A closed gate with nothing that will ever open it: no tap reaches the game again.
    if (foreground && !d.stage.gate() && busy.empty())
      return Finding{
          "gate", "the input gate is closed with nothing pending", {"settle", "expect gate on"}};
    LevelController* e = level();
    if (!e || !busy.empty()) return std::nullopt;
    if (auto f = checkPanel(*e)) return f;
    // What the level would save now must load again, or the next Continue loses the game.
    const Json rec = e->recordJson();
    if (const std::string why = e->checkRecord(rec); !why.empty()) {
      Lines checks = {"background", "restart"};
      for (const auto& l : toStartPage(level_)) checks.push_back(l);
      checks.push_back("expect frame @level/loadbtn 1");
      return Finding{"record", "the state would save a record that does not load: " + why, checks};
    }
    return std::nullopt;
  }

 private:
  RunOptions options() {
    RunOptions o;
    o.makeApp = shellApp();
    return o;
  }

  // The panel agrees with the item table: each held item once, its cell in its slot.
  std::optional<Finding> checkPanel(const LevelController& e) {
    const std::vector<int> held = e.inventory();
    const int total = std::atoi(e.field("GAME_Total").value_or("0").c_str());
    const ClipPtr cont = session_.probe().find("@panel");
    if (!cont) return std::nullopt;
    for (std::size_t p = 0; p < held.size(); ++p) {
      const int n = held[p];
      if (n < 1 || n > total || std::count(held.begin(), held.end(), n) != 1)
        return Finding{"panel",
                       "the inventory holds item " + std::to_string(n) + " " +
                           (n < 1 || n > total ? "of no such number" : "twice"),
                       {"expect inventory " + list(held)}};
      ClipPtr cell = cont->child(cellName(n));
      ClipPtr slot = cont->child("nn" + std::to_string(p));
      if (!cell || !slot) continue;
      if (std::fabs(cell->x() - slot->x()) > 0.01 || std::fabs(cell->y() - slot->y()) > 0.01)
        return Finding{"panel",
                       "held item " + std::to_string(n) + " is not in slot " + std::to_string(p) +
                           " of the panel",
                       {"expect at @panel/md" + std::to_string(n) + " " + num(slot->x()) + " " +
                        num(slot->y())}};
    }
    return std::nullopt;
  }

  int level_;
  RunOptions options_;  // the session keeps a reference
  Session session_;
};

// --- the episode -----------------------------------------------------------------------------

// A fresh store folder, removed afterwards.
class TempFolder {
 public:
  TempFolder() {
    // In memory where there is a place for it: every save fsyncs, and a soak saves thousands
    // of times.
    std::error_code ec;
    const fs::path base =
        fs::is_directory("/dev/shm", ec) ? fs::path("/dev/shm") : fs::temp_directory_path();
    std::string templ = (base / "gloamveil-soak-XXXXXX").string();
    if (::mkdtemp(templ.data())) path_ = templ;
  }
  ~TempFolder() {
    std::error_code ec;
    if (!path_.empty()) fs::remove_all(path_, ec);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

// What an episode's child writes, line by line, before each line runs:
//   P <line>          a line of the start (new game or walkthrough prefix)
//   E <n> <line>      a line of event n
//   F <kind>\t<what>  a finding after the last event, then C <line> for its checks
//   D <n>             done after n events
class Journal {
 public:
  explicit Journal(const fs::path& file) : f_(std::fopen(file.c_str(), "w")) {}
  ~Journal() {
    if (f_) std::fclose(f_);
  }
  Journal(const Journal&) = delete;
  Journal& operator=(const Journal&) = delete;
  void put(const std::string& line) {
    if (!f_) return;
    std::fputs(line.c_str(), f_);
    std::fputc('\n', f_);
    std::fflush(f_);  // what ran before a crash must be on disk
  }

 private:
  std::FILE* f_;
};

struct Generated {
  Lines lines;
  bool continueCheck = false;  // background, restart, Continue, compare
};

// The next event, drawn from the seed and what the screen offers.
Generated nextEvent(Rng& rng, Player& pl, int level) {
  Session& s = pl.session();
  headless::Device& d = s.device();
  if (d.app.exited || !s.app()) {
    Lines l = {"restart"};
    for (const auto& x : toStartPage(level)) l.push_back(x);
    l.push_back("tap @level/play_btn");
    return {l};
  }
  if (!pl.foreground) {
    const int r = rng.below(10);
    if (r < 7) return {{"foreground"}};
    if (r < 9) return {{"wait " + std::to_string(rng.below(3000))}};
    return {{std::string("network ") + (rng.chance(0.5) ? "off" : "on")}};
  }
  const auto pause = [&] { return "wait " + std::to_string(rng.below(400)); };
  const int r = rng.below(1000);
  if (r < 560) {
    // A visible Clip that listens to input, at a random point of its visible area.
    std::vector<Rect> areas;
    std::vector<const Clip*> walk;
    if (d.stage.root()) walk.push_back(d.stage.root().get());
    while (!walk.empty()) {
      const Clip* c = walk.back();
      walk.pop_back();
      if (!c->visible()) continue;
      if (c->hasAnyListener()) {
        const Rect a = s.visibleArea(*c);
        if (!a.empty()) areas.push_back(a);
      }
      for (auto it = c->children().rbegin(); it != c->children().rend(); ++it)
        walk.push_back(it->get());
    }
    if (!areas.empty()) {
      const Rect a = areas[static_cast<std::size_t>(rng.below(static_cast<int>(areas.size())))];
      const double x = a.w > 4 ? rng.between(a.x + 1, a.x + a.w - 1) : a.x + a.w / 2;
      const double y = a.h > 4 ? rng.between(a.y + 1, a.y + a.h - 1) : a.y + a.h / 2;
      return {{"tap " + std::to_string(std::lround(x)) + " " + std::to_string(std::lround(y)),
               pause()}};
    }
  }
  if (r < 680)
    return {
        {"tap " + std::to_string(rng.below(800)) + " " + std::to_string(rng.below(480)), pause()}};
  if (r < 760) {
    // Only where a player could select: a panel that scrolls needs the gate open and still.
    const LevelController* e = pl.level();
    if (e && !e->inventory().empty() && d.stage.gate() && s.busy().empty()) {
      const auto held = e->inventory();
      return {{"select " +
                   std::to_string(
                       held[static_cast<std::size_t>(rng.below(static_cast<int>(held.size())))]),
               pause()}};
    }
    return {{"settle"}};
  }
  if (r < 840) return {{"wait " + std::to_string(rng.below(2500))}};
  if (r < 880) return {{"settle"}};
  if (r < 910) {
    static const char* kKeys[] = {"back", "back", "back", "menu", "search"};
    return {{std::string("key ") + kKeys[rng.below(5)], pause()}};
  }
  if (r < 930) return {{"background"}};
  if (r < 950) {
    static const char* kModes[] = {"on", "off", "unlisted"};
    return {{std::string("network ") + kModes[rng.below(3)]}};
  }
  if (r < 975) {
    static const char* kKinds[] = {"interstitial", "rewarded", "banner"};
    return {{std::string("ads ") + kKinds[rng.below(3)] + (rng.chance(0.6) ? " fill" : " nofill")}};
  }
  if (r < 990) return {{}, true};
  Lines l = {"restart"};
  for (const auto& x : toStartPage(level)) l.push_back(x);
  l.push_back(rng.chance(0.5) ? "tap @level/loadbtn" : "tap @level/play_btn");
  return {l};
}

// Background, a new run, Continue: the continued level holds what was saved.
std::optional<Finding> continueCheck(Player& pl, int level, Journal& j, long n, Lines& ran) {
  auto runLine = [&](const std::string& line) {
    j.put("E " + std::to_string(n) + " " + line);
    ran.push_back(line);
    pl.run(line);
  };
  runLine("background");
  const std::string name = "Adv-Gloamveil-Game_0" + std::to_string(level);
  const fs::path file = pl.session().device().store.fileOf(name);
  Json saved = Json::object();
  {
    std::ifstream in(file, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    if (auto parsed = parseRecordText(ss.str())) saved = std::move(parsed.value());
  }
  runLine("restart");
  pl.foreground = true;
  for (const auto& l : toStartPage(level)) runLine(l);
  const Probe& probe = pl.session().probe();
  if (!pl.level() || saved.empty()) {
    runLine("tap @level/play_btn");
    return std::nullopt;
  }
  const ClipPtr load = probe.find("@level/loadbtn");
  if (!load || load->currentFrame() != 1) {
    // The record in the store was written by this level; only a finished level offers none.
    return std::nullopt;
  }
  runLine("tap @level/loadbtn");
  const LevelController* e = pl.level();
  if (!e) return Finding{"continue", "Continue left no live level", {"expect field CFRAME 1"}};
  // A game saved with the exit door open goes on to the final page, which starts the level
  // anew (keeping the score): there is nothing left to compare.
  if (const ClipPtr page = probe.find("@level"); page && page->currentLabel() == "FinalPage")
    return std::nullopt;
  const Json now = e->recordJson();
  for (const auto& [key, value] : saved.members()) {
    // Placeholders of Clips by name, refreshed at every save.
    if (key == "ARROW_BTN_ARRAY" || key == "HIT_CLIP") continue;
    const Json* it = now.find(key);
    if (it == nullptr || *it != value) {
      const std::string want = value.isString() ? value.asString() : value.dump();
      return Finding{"continue",
                     "the continued game differs from the saved one in " + key + ": saved " +
                         want.substr(0, 200) + ", continued " +
                         (it == nullptr ? std::string("nothing") : it->dump().substr(0, 200)),
                     {"expect field " + key + " " + quoted(want)}};
    }
  }
  return std::nullopt;
}

// Plays one episode; in a child process, so that the parent sees a crash as a finding.
int episode(const Library& lib, int level, std::uint64_t seed, long events,
            const fs::path& storeDir, const fs::path& journalFile) {
  Journal j(journalFile);
  std::optional<TempFolder> temp;
  fs::path store = storeDir;
  if (store.empty()) {
    temp.emplace();
    store = temp->path();
  }
  Rng rng(seed);
  Player pl(lib, store, level);
  Lines start;
  const Lines walk = walkthrough(level);
  if (rng.chance(0.4) || walk.empty()) {
    start = {"start"};
    for (const auto& l : toStartPage(level)) start.push_back(l);
    start.push_back("tap @level/play_btn");
  } else {
    // From a random step past the level's start page.
    const int from = std::min<int>(12, static_cast<int>(walk.size()));
    const int k = from + rng.below(static_cast<int>(walk.size()) - from + 1);
    start.assign(walk.begin(), walk.begin() + k);
  }
  for (const auto& l : start) {
    j.put("P " + l);
    if (std::string err = pl.run(l); !err.empty()) {
      j.put(std::string("F script\tthe start does not play: ") + err);
      return kFindingExit;
    }
  }
  Lines ran;
  for (long n = 1; n <= events; ++n) {
    Generated g = nextEvent(rng, pl, level);
    std::optional<Finding> f;
    if (g.continueCheck) {
      f = continueCheck(pl, level, j, n, ran);
    } else {
      for (const auto& line : g.lines) {
        j.put("E " + std::to_string(n) + " " + line);
        pl.run(line);
        if (line == "background") pl.foreground = false;
        if (line == "foreground" || line == "restart") pl.foreground = true;
      }
    }
    // Once per event: a state an event's first line leaves broken stays broken after its
    // pause, so the check after the whole event sees it.
    if (!f) f = pl.check();
    if (f) {
      j.put("F " + f->kind + "\t" + f->what);
      for (const auto& c : f->checks) j.put("C " + c);
      return kFindingExit;
    }
  }
  j.put("D " + std::to_string(events));
  return 0;
}

// --- replays, for the shrinker --------------------------------------------------------------

struct Outcome {
  bool finding = false;
  std::string kind, what;
  Lines checks;
  long event = 0;          // the event it came with (a crash: the one that was running)
  Lines start;             // P lines
  std::vector<Lines> evs;  // E lines grouped by event, in order
  long done = 0;
};

Outcome readJournal(const fs::path& file) {
  Outcome o;
  std::ifstream in(file);
  long last = -1;
  for (std::string line; std::getline(in, line);) {
    if (line.starts_with("P ")) {
      o.start.push_back(line.substr(2));
    } else if (line.starts_with("E ")) {
      const auto sp = line.find(' ', 2);
      const long n = std::stol(line.substr(2, sp - 2));
      if (n != last) o.evs.emplace_back();
      last = n;
      o.event = n;
      o.evs.back().push_back(line.substr(sp + 1));
    } else if (line.starts_with("F ")) {
      const auto tab = line.find('\t');
      o.finding = true;
      o.kind = line.substr(2, tab - 2);
      o.what = line.substr(tab + 1);
    } else if (line.starts_with("C ")) {
      o.checks.push_back(line.substr(2));
    } else if (line.starts_with("D ")) {
      o.done = std::stol(line.substr(2));
    }
  }
  return o;
}

// Runs `body` in a child; its exit status (a signal shows as 128 + its number).
template <class Body>
int inChild(Body body) {
  std::fflush(nullptr);
  const pid_t pid = ::fork();
  if (pid == 0) ::_exit(body());
  if (pid < 0) return -1;
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0) {
  }
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Replays the start and the given events with the invariants checked after each line; the
// first finding, with the checks that show it.
Outcome replay(const Library& lib, int level, const Lines& start, const std::vector<Lines>& evs,
               const fs::path& journalFile) {
  const int rc = inChild([&] {
    Journal j(journalFile);
    TempFolder temp;
    Player pl(lib, temp.path(), level);
    for (const auto& l : start) {
      j.put("P " + l);
      pl.run(l);
    }
    for (std::size_t n = 0; n < evs.size(); ++n) {
      for (const auto& line : evs[n]) {
        j.put("E " + std::to_string(n + 1) + " " + line);
        pl.run(line);
        if (line == "background") pl.foreground = false;
        if (line == "foreground" || line == "restart") pl.foreground = true;
        if (auto f = pl.check()) {
          j.put("F " + f->kind + "\t" + f->what);
          for (const auto& c : f->checks) j.put("C " + c);
          return kFindingExit;
        }
      }
    }
    return 0;
  });
  Outcome o = readJournal(journalFile);
  if (rc != 0 && rc != kFindingExit) {
    o.finding = true;
    o.kind = "crash";
    o.what = "the process died (" +
             (rc > 128 ? "signal " + std::to_string(rc - 128) : "exit " + std::to_string(rc)) + ")";
  }
  return o;
}

// Fewer events that still show a finding of the same kind (delta debugging over events).
std::vector<Lines> shrink(const Library& lib, int level, const Lines& start, std::vector<Lines> evs,
                          const std::string& kind, const fs::path& journalFile, Outcome& last) {
  int budget = kShrinkReplays;
  auto reproduces = [&](const std::vector<Lines>& cand) {
    --budget;
    Outcome o = replay(lib, level, start, cand, journalFile);
    if (!o.finding || o.kind != kind) return false;
    last = o;
    return true;
  };
  std::size_t parts = 2;
  while (evs.size() >= 2 && budget > 0) {
    const std::size_t chunk = (evs.size() + parts - 1) / parts;
    bool reduced = false;
    for (std::size_t from = 0; from < evs.size() && budget > 0; from += chunk) {
      std::vector<Lines> cand(evs.begin(), evs.begin() + static_cast<std::ptrdiff_t>(from));
      cand.insert(cand.end(),
                  evs.begin() + static_cast<std::ptrdiff_t>(std::min(from + chunk, evs.size())),
                  evs.end());
      if (reproduces(cand)) {
        evs = std::move(cand);
        parts = std::max<std::size_t>(parts - 1, 2);
        reduced = true;
        break;
      }
    }
    if (!reduced) {
      if (parts >= evs.size()) break;
      parts = std::min(evs.size(), parts * 2);
    }
  }
  // A replay stops at its finding: what came after it is no part of it.
  if (last.finding && last.evs.size() < evs.size()) evs.resize(last.evs.size());
  return evs;
}

// --- records: valid ones mutated, continued, played and saved ------------------------------

// Records the level saves at many points of its walkthrough: with close-ups, the inspection
// window and puzzles open at some of them. Each is one the level would write there.
std::vector<Json> walkthroughRecords(const Library& lib, int level, const fs::path& store) {
  std::vector<Json> out;
  Player pl(lib, store, level);
  const Lines walk = walkthrough(level);
  for (std::size_t i = 0; i < walk.size(); ++i) {
    pl.run(walk[i]);
    if (i % 5 != 4) continue;
    if (const LevelController* e = pl.level(); e && pl.session().busy().empty())
      if (Json rec = e->recordJson(); e->checkRecord(rec).empty()) out.push_back(std::move(rec));
  }
  return out;
}

// A value somewhere inside `v`: the node itself, or an element or member further in.
Json& someNode(Json& v, Rng& rng) {
  Json* at = &v;
  while ((at->isArray() || at->isObject()) && !at->empty() && rng.chance(0.7)) {
    const std::size_t i = static_cast<std::size_t>(rng.below(static_cast<int>(at->size())));
    at = at->isArray() ? &(*at)[i] : &at->members()[i].second;
  }
  return *at;
}

Json someNumber(Rng& rng, const Json& was) {
  const std::int64_t v = was.isInt() ? was.asInt() : 0;
  static const std::int64_t kEdges[] = {
      0,    1,    -1,  2,   3,    4,       5,          24,         25,         33,
      50,   480,  481, 999, 1000, 1000000, 2000000000, 2000000001, 2147483647, -2147483648LL,
      9999, 10000};
  switch (rng.below(4)) {
    case 0:
      return v + 1;
    case 1:
      return v - 1;
    case 2:
      return rng.below(30);
    default:
      return kEdges[rng.below(static_cast<int>(std::size(kEdges)))];
  }
}

// One change at the level of JSON values: a key's value from another record of the same level
// (keys that disagree with each other), a number moved to an edge, a flag flipped, a list
// shortened, lengthened or reordered, a value of another type, a key dropped or added.
void mutateOnce(Json& rec, Rng& rng, const std::vector<Json>& bases) {
  auto& members = rec.members();
  if (members.empty()) return;
  const std::size_t k = static_cast<std::size_t>(rng.below(static_cast<int>(members.size())));
  const std::string key = members[k].first;
  Json& value = members[k].second;
  const int op = rng.below(100);
  if (op < 30) {
    const Json& other = bases[static_cast<std::size_t>(rng.below(static_cast<int>(bases.size())))];
    if (const Json* v = other.find(key)) value = *v;
    return;
  }
  Json& node = someNode(value, rng);
  if (op < 55) {
    if (node.isInt() || node.isNull()) return void(node = someNumber(rng, node));
    if (node.isString()) {
      static const char* kTexts[] = {"", "a1", "a2", "a3", "a4", "a5", "x", "20_1", "5_2"};
      return void(node = Json(kTexts[rng.below(static_cast<int>(std::size(kTexts)))]));
    }
  }
  if (op < 70 && node.isArray() && !node.empty()) {
    auto& el = node.elements();
    const auto i = static_cast<std::size_t>(rng.below(static_cast<int>(el.size())));
    const auto j = static_cast<std::size_t>(rng.below(static_cast<int>(el.size())));
    switch (rng.below(4)) {
      case 0:
        el.erase(el.begin() + static_cast<std::ptrdiff_t>(i));
        return;
      case 1:
        el.insert(el.begin() + static_cast<std::ptrdiff_t>(i), el[j]);
        return;
      case 2:
        std::swap(el[i], el[j]);
        return;
      default:
        el.push_back(someNumber(rng, el[i]));
        return;
    }
  }
  if (op < 80 && node.isInt() && (node.asInt() == 0 || node.asInt() == 1))
    return void(node = Json(1 - node.asInt()));
  if (op < 90) {
    switch (rng.below(5)) {
      case 0:
        return void(node = nullptr);
      case 1:
        return void(node = Json("1"));
      case 2:
        return void(node = Json(1.5));
      case 3:
        return void(node = Json::array());
      default:
        return void(node = Json::object());
    }
  }
  if (op < 95) {
    members.erase(members.begin() + static_cast<std::ptrdiff_t>(k));
    return;
  }
  rec["zz" + std::to_string(rng.below(100))] = someNumber(rng, Json(0));
}

std::string readText(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// The counts of one batch, as its child writes them: "T tried accepted refusedAfter".
struct RecordCounts {
  long tried = 0, accepted = 0, refusedAfterPlay = 0;
};

// One batch of records of a level, in a child. For each: written to the store, met on the
// start page; when Continue is offered, continued, played for `events` events with the
// invariants checked after each, saved, and met on the start page of a new run, where what it
// saved must be offered again. Journal: "R <i>" before record i (its text in record-<i>.json),
// "F <i>\t<what>" for a finding, "T ..." at the end.
int recordBatch(const Library& lib, int level, std::uint64_t seed, long count, int events,
                const fs::path& dir, const fs::path& journalFile) {
  Journal j(journalFile);
  TempFolder store;
  std::vector<Json> bases;
  {
    TempFolder walkStore;
    bases = walkthroughRecords(lib, level, walkStore.path());
  }
  if (bases.empty()) {
    j.put("F 0\tthe walkthrough gave no record to start from");
    return kFindingExit;
  }
  Rng rng(seed);
  Player pl(lib, store.path(), level);
  const std::string name = "Adv-Gloamveil-Game_0" + std::to_string(level);
  const fs::path file = pl.session().device().store.fileOf(name);
  bool started = false;
  RecordCounts n;
  const auto toStart = [&] {
    pl.run(started ? "restart" : "start");
    started = true;
    pl.foreground = true;
    for (const auto& l : toStartPage(level)) pl.run(l);
    const ClipPtr load = pl.session().probe().find("@level/loadbtn");
    return load && load->currentFrame() == 1;
  };
  for (long i = 0; i < count; ++i) {
    Json rec = bases[static_cast<std::size_t>(rng.below(static_cast<int>(bases.size())))];
    for (int m = 1 + rng.below(3); m > 0; --m) mutateOnce(rec, rng, bases);
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(store.path(), ec)) fs::remove_all(e.path(), ec);
    const std::string text = rec.dump();
    std::ofstream(file, std::ios::binary) << text;
    std::ofstream(dir / ("record-" + std::to_string(i) + ".json"), std::ios::binary) << text;
    j.put("R " + std::to_string(i));
    ++n.tried;
    // What the device records for checks would otherwise grow with every record.
    auto& d = pl.session().device();
    d.log.lines.clear();
    d.sound.played.clear();
    d.app.links.clear();
    d.store.notices.clear();
    pl.session().logMark = pl.session().soundMark = pl.session().linkMark = 0;
    pl.session().noticeMark = 0;
    if (!toStart()) continue;
    ++n.accepted;
    pl.run("tap @level/loadbtn");
    Lines ran = {"tap @level/loadbtn"};
    std::optional<Finding> f;
    for (int e = 0; e < events && !f; ++e) {
      Generated g = nextEvent(rng, pl, level);
      if (g.continueCheck) g.lines = {"background"};
      for (const auto& line : g.lines) {
        ran.push_back(line);
        pl.run(line);
        if (line == "background") pl.foreground = false;
        if (line == "foreground" || line == "restart") pl.foreground = true;
      }
      f = pl.check();
    }
    if (!f) {
      if (pl.foreground) pl.run("background");
      ran.push_back("background");
      const auto saved = parseRecordText(readText(file));
      if (saved && saved.value().size() > 0 && !toStart()) {
        ++n.refusedAfterPlay;
        std::string why = "what it saved after play is not offered again";
        for (const auto& l : d.log.lines)
          if (l.find("not used") != std::string::npos || l.find("could not") != std::string::npos)
            why = l;
        f = Finding{"record", why, {}};
      }
    }
    if (f) {
      std::ofstream sc(dir / ("record-" + std::to_string(i) + ".scn"));
      for (const auto& l : ran) sc << l << "\n";
      j.put("F " + std::to_string(i) + "\t" + f->kind + ": " + f->what);
    }
  }
  j.put("T " + std::to_string(n.tried) + " " + std::to_string(n.accepted) + " " +
        std::to_string(n.refusedAfterPlay));
  return 0;
}
}  // namespace

int runSoak(const Library& lib, const SoakOptions& opts, std::ostream& out) {
  long total = 0;
  int findings = 0;
  std::error_code ec;
  fs::create_directories(opts.findings, ec);
  TempFolder work;
  const fs::path journal = work.path() / "journal.txt";
  const fs::path shrinkJournal = work.path() / "shrink.txt";
  for (const int level : opts.levels) {
    const auto t0 = std::chrono::steady_clock::now();
    long played = 0;
    int levelFindings = 0;
    for (std::uint64_t i = 0; played < opts.events; ++i) {
      if (levelFindings >= kFindingsPerLevel) {
        out << "level " << level << ": stopped after " << levelFindings << " findings\n";
        break;
      }
      const std::uint64_t seed = opts.seed + i;
      const long n = std::min<long>(opts.episodeEvents, opts.events - played);
      const int rc = inChild([&] { return episode(lib, level, seed, n, opts.store, journal); });
      Outcome o = readJournal(journal);
      if (rc != 0 && rc != kFindingExit) {
        o.finding = true;
        o.kind = "crash";
        o.what = "the process died (" +
                 (rc > 128 ? "signal " + std::to_string(rc - 128) : "exit " + std::to_string(rc)) +
                 ")";
      }
      const long ran = o.finding ? std::max<long>(o.event, 1) : n;
      played += ran;
      if (!o.finding) {
        out << "ok seed " << seed << " level " << level << ": " << n << " events from "
            << (o.start.size() > 1 && o.start[1] == "network on"
                    ? "a new game"
                    : "walkthrough step " + std::to_string(o.start.size()))
            << "\n";
        out.flush();
        continue;
      }
      ++findings;
      ++levelFindings;
      Outcome last = o;
      std::vector<Lines> evs =
          o.kind == "script" ? o.evs
                             : shrink(lib, level, o.start, o.evs, o.kind, shrinkJournal, last);
      const fs::path file = opts.findings / ("level" + std::to_string(level) + "-seed" +
                                             std::to_string(seed) + ".scn");
      {
        std::ofstream f(file);
        f << "# soak finding, level " << level << " seed " << seed << " event " << o.event << ": "
          << o.what << "\n# shrunk from " << o.evs.size() << " events to " << evs.size()
          << "; replay the whole run: gloamveil soak --level " << level << " --seed " << seed
          << " --events " << n << "\n";
        for (const auto& l : o.start) f << l << "\n";
        for (std::size_t e = 0; e < evs.size(); ++e) {
          f << "# event " << (e + 1) << "\n";
          for (const auto& l : evs[e]) f << l << "\n";
        }
        for (const auto& c : last.checks) f << c << "\n";
      }
      // The file as a scenario, the way it will be read: its FAIL line should be its last check.
      const fs::path replayed = work.path() / "replayed.txt";
      inChild([&] {
        RunOptions ro;
        ro.makeApp = shellApp();
        TempFolder t;
        ro.store = t.path();
        std::ofstream(replayed) << runFile(lib, file.string(), ro).report;
        return 0;
      });
      std::ifstream rin(replayed);
      std::string report;
      std::getline(rin, report);
      out << "FAIL seed " << seed << " event " << o.event << ": " << o.what
          << "\n  shrunk: " << file.string() << "\n  as a scenario: " << report << "\n";
      out.flush();
    }
    total += played;
    const double secs =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    out << "level " << level << ": " << played << " events in " << num(std::round(secs * 10) / 10)
        << " s, " << std::lround(played / std::max(secs, 1e-3)) << " events/s\n";
  }
  out << total << " events, " << findings << " findings\n";
  return findings == 0 ? 0 : 1;
}

int runRecordSoak(const Library& lib, const SoakOptions& opts, std::ostream& out) {
  constexpr long kBatch = 500;
  std::error_code ec;
  fs::create_directories(opts.findings, ec);
  TempFolder work;
  const fs::path journal = work.path() / "journal.txt";
  RecordCounts all;
  int findings = 0;
  for (const int level : opts.levels) {
    const auto t0 = std::chrono::steady_clock::now();
    RecordCounts lv;
    for (long done = 0, b = 0; done < opts.records; ++b) {
      const long count = std::min(kBatch, opts.records - done);
      const std::uint64_t seed = opts.seed + static_cast<std::uint64_t>(b);
      const fs::path batchDir = work.path() / "batch";
      fs::remove_all(batchDir, ec);
      fs::create_directories(batchDir, ec);
      const int rc = inChild([&] {
        return recordBatch(lib, level, seed, count, opts.recordEvents, batchDir, journal);
      });
      std::ifstream in(journal);
      long last = -1;
      bool ended = false;
      std::vector<std::pair<long, std::string>> found;
      for (std::string line; std::getline(in, line);) {
        if (line.starts_with("R ")) last = std::stol(line.substr(2));
        if (line.starts_with("F ")) {
          const auto tab = line.find('\t');
          found.emplace_back(std::stol(line.substr(2, tab - 2)), line.substr(tab + 1));
        }
        if (line.starts_with("T ")) {
          std::istringstream t(line.substr(2));
          RecordCounts c;
          t >> c.tried >> c.accepted >> c.refusedAfterPlay;
          lv.tried += c.tried;
          lv.accepted += c.accepted;
          lv.refusedAfterPlay += c.refusedAfterPlay;
          ended = true;
        }
      }
      if (!ended) {
        // The child died: the record it was on is the finding.
        found.emplace_back(last, "crash: the process died (" +
                                     (rc > 128 ? "signal " + std::to_string(rc - 128)
                                               : "exit " + std::to_string(rc)) +
                                     ")");
        lv.tried += std::max(last, 0L) + 1;
      }
      for (const auto& [i, what] : found) {
        ++findings;
        const std::string stem = "record-level" + std::to_string(level) + "-seed" +
                                 std::to_string(seed) + "-" + std::to_string(i);
        fs::copy_file(batchDir / ("record-" + std::to_string(i) + ".json"),
                      opts.findings / (stem + ".json"), fs::copy_options::overwrite_existing, ec);
        fs::copy_file(batchDir / ("record-" + std::to_string(i) + ".scn"),
                      opts.findings / (stem + ".scn"), fs::copy_options::overwrite_existing, ec);
        out << "FAIL level " << level << " seed " << seed << " record " << i << ": " << what
            << "\n  record: " << (opts.findings / (stem + ".json")).string() << "\n";
      }
      done += count;
      out << "level " << level << ": " << std::min(done, opts.records) << " records\n";
      out.flush();
    }
    const double secs =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    out << "level " << level << ": " << lv.tried << " records tried, " << lv.accepted
        << " accepted, " << lv.refusedAfterPlay << " accepted and then refused after play, in "
        << num(std::round(secs * 10) / 10) << " s\n";
    all.tried += lv.tried;
    all.accepted += lv.accepted;
    all.refusedAfterPlay += lv.refusedAfterPlay;
  }
  out << all.tried << " records tried, " << all.accepted << " accepted, " << all.refusedAfterPlay
      << " accepted and then refused after play, " << findings << " findings\n";
  return findings == 0 ? 0 : 1;
}

}  // namespace gv::harness
