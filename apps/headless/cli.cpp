// Command-line parsing and the three commands. The art comes from GLOAMVEIL_ART, else the art/
// of the --levels folder, else the repository's art/library; GLOAMVEIL_HARNESS=bare runs scripts
// without the shell (the harness's own tests on fixture art) and then checks no shell needs.
#include "apps/headless/cli.hpp"

#include <cstdlib>
#include <filesystem>
#include <iostream>

#include "apps/headless/runner.hpp"
#include "apps/headless/shell_app.hpp"
#include "apps/headless/soak.hpp"
#include "apps/headless/solve.hpp"
#include "engine/level_data.hpp"
#include "levels/level_tables.hpp"
#include "levels/levels.hpp"
#include "platform/art_check.hpp"
#include "platform/art_load.hpp"

namespace gv::harness {

namespace {

// Only usage() returns this, so a mistyped command line can be told apart from a failed run (1)
// and from art or a --levels folder that stops the start (2).
constexpr int kUsage = 64;

constexpr const char* kUsageText =
    "usage (each command may follow --levels DIR: the level folders of DIR over the shipped):\n"
    "  gloamveil script FILE... [--store DIR] [--settings FILE] [--trace]\n"
    "  gloamveil walkthrough LEVEL [--store DIR]\n"
    "  gloamveil check-art [ART]\n"
    "  gloamveil solve LEVEL [--store DIR] [--settings FILE] [--all]\n"
    "  gloamveil soak [--level L] [--seed S] [--events N] [--store DIR] [--records N]\n"
    "  gloamveil check-level DIR\n";

// A LEVEL argument: one of the levels the list holds.
bool levelArg(const std::string& text, int& level) {
  // The text is compared with each number's own spelling, so with three levels "2" is taken while
  // "02", "+2" and "4" are refused. level is written only on a match.
  const int count = levelCount();
  for (int n = 1; n <= count; ++n)
    if (text == std::to_string(n)) {
      level = n;
      return true;
    }
  return false;
}
std::string levelsAre() {
  const int count = levelCount();
  if (count == 3) return "1, 2 or 3";
  return "a level 1.." + std::to_string(count);
}

std::string artPath() {
  // An empty variable counts as unset, so clearing GLOAMVEIL_ART falls through to the folder and
  // then the default.
  if (const char* env = std::getenv("GLOAMVEIL_ART"); env && *env) return env;
  // A folder of --levels may bring a whole art library of its own (a level past the shipped
  // ones needs the shell's art for it too).
  if (!levelsFolder().empty()) {
    // The error code overload makes a path that cannot be examined read as "not a directory", so
    // the search goes on to the default library instead of throwing.
    std::error_code ec;
    const auto own = std::filesystem::path(levelsFolder()) / "art";
    if (std::filesystem::is_directory(own, ec)) return own.string();
  }
  return GV_DEFAULT_ART;
}

// Only the exact value "bare" counts; unset, empty or other values mean the real shell. The null
// test comes first because a string_view cannot be built from a null pointer.
bool bareSession() {
  const char* env = std::getenv("GLOAMVEIL_HARNESS");
  return env && std::string_view(env) == "bare";
}

int usage(std::ostream& err, const std::string& why) {
  err << "gloamveil: " << why << "\n" << kUsageText;
  return kUsage;
}

// Loads the art and, for the real app, checks it against what the shell and levels name.
// Returns 0, or the exit code after printing why the run cannot start.
int loadCheckedArt(Library& lib, std::ostream& err) {
  const std::string path = artPath();
  auto loaded = loadLibrary(path);
  if (!loaded) {
    err << loaded.error() << "\n"
        << "gloamveil: the art at " << path << " does not load; not starting\n";
    return 2;
  }
  // The library is moved out before the check, so lib is filled even when this goes on to return
  // 2; callers leave at once on a nonzero result.
  lib = std::move(loaded.value());
  // This comes after loading, so a bare run still stops with 2 on art that does not load.
  if (bareSession()) return 0;
  const auto problems = checkArt(lib, gameArtNeeds());
  if (problems.empty()) return 0;
  for (const auto& p : problems) err << p << "\n";
  err << "gloamveil: the art at " << path << " fails its check (" << problems.size()
      << " problems); not starting\n";
  return 2;
}

// Reads the same switch as loadCheckedArt, so the shell app is made in just those runs whose art
// was checked against its needs.
AppFactory appFactory() {
  return bareSession() ? bareApp() : shellApp();
}

// All arguments are read before the art is loaded, so a usage error or a bad settings file is
// reported first. Words that are not options collect as files, in the order given.
int script(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  RunOptions opts;
  std::vector<std::string> files;
  for (std::size_t i = 1; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--store" || a == "--settings") {
      if (i + 1 >= args.size()) return usage(err, a + " needs a value");
      // The next argument is taken as the value whatever it looks like, so "--store --trace" names
      // a store called --trace. The ++i keeps the loop from reading it again as an option.
      const std::string& v = args[++i];
      if (a == "--store") {
        opts.store = v;
      } else if (auto e = Settings::loadFile(v, opts.settings)) {
        err << *e << "\n";
        return 1;
      }
    } else if (a == "--trace") {
      opts.trace = &out;
    } else if (a.starts_with("--")) {
      return usage(err, "unknown option " + a);
    } else {
      files.push_back(a);
    }
  }
  if (files.empty()) return usage(err, "script needs at least one FILE");
  Library lib;
  if (int rc = loadCheckedArt(lib, err)) return rc;
  opts.makeApp = appFactory();
  return runScripts(lib, files, opts, out);
}

int walkthrough(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  RunOptions opts;
  std::string level;
  for (std::size_t i = 1; i < args.size(); ++i) {
    if (args[i] == "--store") {
      if (i + 1 >= args.size()) return usage(err, "--store needs a value");
      opts.store = args[++i];
    } else if (level.empty() && !args[i].starts_with("--")) {
      level = args[i];
    } else {
      return usage(err, "unexpected argument " + args[i]);
    }
  }
  int number = 0;
  // The level is checked against the list before its text becomes part of a path, so only a listed
  // number ends up in the file names below.
  if (!levelArg(level, number)) return usage(err, "LEVEL is " + levelsAre());
  // A level folder of --levels may hold its own walkthrough; the shipped ones are scenarios/.
  std::filesystem::path file =
      std::filesystem::path(levelsFolder()) / ("level" + level) / "walkthrough.scn";
  // Without a --levels folder the path above is relative, as in level1/walkthrough.scn; the
  // empty() test keeps a file in the working directory from being picked up by chance.
  std::error_code ec;
  if (levelsFolder().empty() || !std::filesystem::exists(file, ec))
    file =
        std::filesystem::path(GV_SOURCE_DIR) / "scenarios" / ("walkthrough-level" + level + ".scn");
  if (!std::filesystem::exists(file, ec)) {
    err << "gloamveil: walkthrough file missing: " << file.string() << "\n";
    return 1;
  }
  Library lib;
  if (int rc = loadCheckedArt(lib, err)) return rc;
  opts.makeApp = appFactory();
  opts.onStep = [&out](const Command& c) { out << "step " << c.line << ": " << c.source << "\n"; };
  const FileResult r = runFile(lib, file.string(), opts);
  out << r.report << "\n";
  // The score is only reported: a run that ends with no live level prints "none" and can still
  // exit 0, since r.ok alone decides the exit code.
  if (r.score)
    out << "final score: " << *r.score << "\n";
  else
    out << "final score: none (no live level)\n";
  return r.ok ? 0 : 1;
}

// Unlike loadCheckedArt, this prints its findings to out, exits 1 rather than 2 when the art does
// not load, and checks the game's needs in a bare session too.
int checkArtCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  if (args.size() > 2) return usage(err, "check-art takes at most one ART folder or file");
  const std::string path = args.size() == 2 ? args[1] : artPath();
  auto loaded = loadLibrary(path);
  if (!loaded) {
    out << loaded.error() << "\n";
    out << "art check: the art at " << path << " does not load\n";
    return 1;
  }
  // Held rather than returned at once, so the art's problems and the missing recordings come out
  // in one run. A missing recording makes the exit code 1; otherwise rc stands.
  const int rc = runCheckArt(loaded.value(), gameArtNeeds(), out);
  // Tones stand in for a missing recording when the game runs; the shipped art holds them all.
  const std::vector<std::string> missing = missingSoundFiles(loaded.value(), path);
  for (const std::string& m : missing) out << path << ": " << m << "\n";
  if (!missing.empty()) out << "art check: " << missing.size() << " sound files missing\n";
  return missing.empty() ? rc : 1;
}

int solve(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  SolveArgs a;
  for (std::size_t i = 1; i < args.size(); ++i) {
    if (args[i] == "--store") {
      if (i + 1 >= args.size()) return usage(err, "--store needs a value");
      a.store = args[++i];
    } else if (args[i] == "--all") {
      a.all = true;
    } else if (args[i] == "--settings") {
      if (i + 1 >= args.size()) return usage(err, "--settings needs a value");
      if (auto e = Settings::loadFile(args[++i], a.settings)) {
        err << *e << "\n";
        return 1;
      }
    } else if (a.level == 0 && levelArg(args[i], a.level)) {
    } else {
      // Reached by an unknown option, a number outside the list and a second LEVEL, because a
      // level already set makes the branch above fail.
      return usage(err, "unexpected argument " + args[i]);
    }
  }
  // Levels count from 1, so 0 means that none was given.
  if (a.level == 0) return usage(err, "LEVEL is " + levelsAre());
  Library lib;
  if (int rc = loadCheckedArt(lib, err)) return rc;
  return runSolve(lib, a, out, err);
}

// Whole numbers of an option, in a range.
bool wholeIn(const std::string& text, long long lo, long long hi, long long& out) {
  // Eighteen digits stay below 10^18, well under the largest long long, so the sum below cannot
  // overflow. Signs and spaces fail the digit test; leading zeros pass, so "007" is 7.
  if (text.empty() || text.size() > 18) return false;
  long long v = 0;
  for (const char ch : text) {
    if (ch < '0' || ch > '9') return false;
    v = v * 10 + (ch - '0');
  }
  if (v < lo || v > hi) return false;
  out = v;
  return true;
}

int soak(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  SoakOptions opts;
  opts.levels = levelNumbers();
  // Notes that --events was given, which opts.events alone cannot tell from its default.
  bool events = false;
  // Shrunk findings go beside the run, where a developer looks first.
  opts.findings = "soak-findings";
  if (const char* env = std::getenv("GLOAMVEIL_FINDINGS"); env && *env) opts.findings = env;
  for (std::size_t i = 1; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a != "--level" && a != "--seed" && a != "--events" && a != "--store" && a != "--records")
      return usage(err, "unexpected argument " + a);
    if (i + 1 >= args.size()) return usage(err, a + " needs a value");
    const std::string& v = args[++i];
    long long n = 0;
    if (a == "--store") {
      opts.store = v;
    } else if (a == "--level") {
      if (!wholeIn(v, 1, levelCount(), n)) return usage(err, "--level is " + levelsAre());
      // Replaces the whole list set above, so after a repeated --level only the last one is
      // played.
      opts.levels = {static_cast<int>(n)};
    } else if (a == "--seed") {
      if (!wholeIn(v, 0, 1'000'000'000'000LL, n)) return usage(err, "--seed is a whole number");
      opts.seed = static_cast<std::uint64_t>(n);
    } else if (a == "--records") {
      if (!wholeIn(v, 1, 1'000'000'000LL, n)) return usage(err, "--records is from 1");
      opts.records = static_cast<long>(n);
    } else {
      if (!wholeIn(v, 1, 1'000'000'000LL, n)) return usage(err, "--events is from 1");
      opts.events = static_cast<long>(n);
      events = true;
    }
  }
  Library lib;
  if (int rc = loadCheckedArt(lib, err)) return rc;
  // Decided after the loop, so --events and --records may come in either order. With --events
  // 250000 each continued record plays 100000; without --events, recordEvents keeps its default.
  if (opts.records > 0) {
    // With --records, --events is what each continued record plays.
    if (events) opts.recordEvents = static_cast<int>(std::min<long>(opts.events, 100000));
    return runRecordSoak(lib, opts, out);
  }
  return runSoak(lib, opts, out);
}

// Every fault of a level folder (its tables, its references, and what it names in the art),
// one a line; exit 0 only with none.
int checkLevel(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  if (args.size() != 2) return usage(err, "check-level takes one level folder");
  std::vector<LevelFault> faults = checkLevelFolder(args[1]);
  std::vector<std::string> lines;
  for (const LevelFault& f : faults) lines.push_back(f.text());
  // A folder with faults of its own is reported without looking at the art, so art lines appear
  // only once its tables and references hold.
  if (faults.empty()) {
    // What the level names in the art: the art of the list it would stand in.
    auto loaded = loadLibrary(artPath());
    if (!loaded) {
      lines.push_back(artPath() + ": expected art that loads (" + loaded.error() + ")");
    } else {
      // Filled from this one folder rather than from gameArtNeeds(), so what other levels or the
      // shell lack in the art is not counted against it.
      ArtNeeds needs;
      declareFolderArt(needs, args[1]);
      for (const std::string& p : checkArt(loaded.value(), needs))
        lines.push_back(args[1] + " art: " + p);
    }
  }
  for (const std::string& l : lines) out << l << "\n";
  out << "level check: " << lines.size() << (lines.size() == 1 ? " fault" : " faults") << "\n";
  return lines.empty() ? 0 : 1;
}

// Each handler gets the whole list with its own name still at index 0, which is why their loops
// start at 1.
int command(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  if (args[0] == "script") return script(args, out, err);
  if (args[0] == "walkthrough") return walkthrough(args, out, err);
  if (args[0] == "check-art") return checkArtCommand(args, out, err);
  if (args[0] == "solve") return solve(args, out, err);
  if (args[0] == "soak") return soak(args, out, err);
  if (args[0] == "check-level") return checkLevel(args, out, err);
  if (args[0] == "--help" || args[0] == "help") {
    out << kUsageText;
    return 0;
  }
  return usage(err, "unknown command " + args[0]);
}

}  // namespace

int runCommandLine(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  if (args.empty()) return usage(err, "no command");
  if (args[0] != "--levels") return command(args, out, err);
  if (args.size() < 2) return usage(err, "--levels needs a folder");
  std::error_code ec;
  if (!std::filesystem::is_directory(args[1], ec)) {
    err << "gloamveil: --levels " << args[1] << ": no such folder\n";
    return 2;
  }
  // Has to come before the command runs: artPath and walkthrough read levelsFolder() while it
  // does.
  useLevelsFolder(args[1]);
  return command({args.begin() + 2, args.end()}, out, err);
}

}  // namespace gv::harness
