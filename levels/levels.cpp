// The levels as the app sees them: one engine, a list of level folders read at run time (packed
// into the program for the web build, which has no file system).
#include "levels/levels.hpp"

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>

#include "engine/level_engine.hpp"
#include "levels/level_art.hpp"
#include "levels/level_tables.hpp"
#include "levels/puzzle_level.hpp"
#include "levels/puzzle_tables.hpp"
#include "platform/art_names.hpp"

#ifdef GV_EMBEDDED_LEVELS
#include "levels/embedded_levels.hpp"
#endif

namespace gv {

namespace {

// The folder given over the shipped levels, set once before any level is read.
std::string& overFolder() {
  static std::string dir;
  return dir;
}

std::string levelDir(int n) {
  return "level" + num(n);
}

// The texts of level n's files: from the folder given, else the shipped levels.
bool readFile(const std::string& path, std::string& text) {
  // Binary mode keeps the bytes as they are on disk, with no newline translation. A file that
  // cannot be opened returns false and leaves text untouched.
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream s;
  s << in.rdbuf();
  text = s.str();
  return true;
}

// A level counts as present when its level.json can be read; the other files in its folder play no
// part in the answer. An empty root means no folder was given, and without that test the path
// would start at the file system's root.
bool folderHolds(const std::string& root, int n) {
  if (root.empty()) return false;
  std::string text;
  return readFile(root + "/" + levelDir(n) + "/level.json", text);
}

bool shippedHolds(int n) {
#ifdef GV_EMBEDDED_LEVELS
  for (const EmbeddedLevelFile& f : embeddedLevelFiles())
    if (f.path == levelDir(n) + "/level.json") return true;
  return false;
#else
  return folderHolds(GV_LEVELS_DIR, n);
#endif
}

// The folder given replaces a shipped level whole: once it holds level.json, the level's files
// come from there and none are mixed in from the shipped one. The shown path differs for shipped
// levels, whose faults read "levels/level3/..." wherever they are stored.
LevelData readLevel(int n, std::vector<LevelFault>& faults) {
  const std::string dir = levelDir(n);
  if (folderHolds(overFolder(), n))
    return readLevelFolder(overFolder() + "/" + dir, overFolder() + "/" + dir, faults);
#ifdef GV_EMBEDDED_LEVELS
  std::vector<std::pair<std::string, std::string>> files;
  // The slash in the prefix keeps "level1" from also taking the files of "level10". The cut then
  // leaves the name inside the folder, so "level3/level.json" becomes "level.json".
  for (const EmbeddedLevelFile& f : embeddedLevelFiles())
    if (f.path.starts_with(dir + "/"))
      files.emplace_back(std::string(f.path.substr(dir.size() + 1)), std::string(f.text));
  if (files.empty()) return {};
  return readLevelTexts(files, "levels/" + dir, faults);
#else
  if (!shippedHolds(n)) return {};
  return readLevelFolder(std::string(GV_LEVELS_DIR) + "/" + dir, "levels/" + dir, faults);
#endif
}

// The level's number is its folder's.
void numberIsTheFolders(const LevelData& d, int n, const std::string& shown,
                        std::vector<LevelFault>& faults) {
  // The fault's text gives what is expected first and what was found second, for example "the
  // folder's number 4, not 3".
  if (d.config.number != n)
    faults.push_back({shown + "/level.json", "number",
                      "the folder's number " + num(n) + ", not " + num(d.config.number)});
}

LevelConfig noTables(int n) {
  // No tables: the check names the level instead of another level standing in for it.
  LevelConfig none;
  none.number = n;
  none.rooms = 0;
  return none;
}

struct Read {
  LevelData data;
  std::vector<LevelFault> faults;
};

// Each level read once, shared after.
Read& readOnce(int n) {
  static std::mutex lock;
  static std::map<int, std::unique_ptr<Read>> read;
  // The lock is held through the whole read, so two threads cannot read the same level twice. The
  // mutex is not recursive: nothing called below may ask for levelData or levelFaults, even of
  // another level.
  const std::lock_guard<std::mutex> held(lock);
  // Entries are never erased and each Read has its own allocation, so the references that
  // levelData and levelFaults hand out stay good while other levels are added.
  std::unique_ptr<Read>& r = read[n];
  if (!r) {
    r = std::make_unique<Read>();
    if (levelHolds(n)) {
      r->data = readLevel(n, r->faults);
      numberIsTheFolders(r->data, n, levelDir(n), r->faults);
      registerLevelData(r->data);
    } else {
      // A level without a folder is remembered too, so a folder chosen after this point would not
      // be seen for it.
      r->data.config = noTables(n);
    }
  }
  return *r;
}

}  // namespace

bool levelHolds(int n) {
  // Numbers start at 1, so a folder named level0 is never a level. The files are looked at on each
  // call; nothing is cached here.
  return n >= 1 && (folderHolds(overFolder(), n) || shippedHolds(n));
}

void useLevelsFolder(std::string dir) {
  overFolder() = std::move(dir);
}
const std::string& levelsFolder() {
  return overFolder();
}

int levelCount() {
  // With folders 1, 2 and 4 the count is 2, since the search stops at the missing 3.
  int n = 0;
  while (levelHolds(n + 1)) ++n;
  return n;
}
std::vector<int> levelNumbers() {
  std::vector<int> out;
  for (int n = 1; n <= levelCount(); ++n) out.push_back(n);
  return out;
}

LevelConfig levelTables(int n) {
  if (!levelHolds(n)) return noTables(n);
  // These faults are dropped with the call. declareLevelArt reports a level's faults from
  // levelFaults, which keeps its own list.
  std::vector<LevelFault> faults;
  LevelData d = readLevel(n, faults);
  registerLevelData(d);
  addPuzzleOperations(d.config);
  return std::move(d.config);
}

const LevelData& levelData(int n) {
  return readOnce(n).data;
}
const std::vector<LevelFault>& levelFaults(int n) {
  return readOnce(n).faults;
}

const std::shared_ptr<const LevelConfig>& LevelTables::of(int level) {
  std::shared_ptr<Made> made;
  {
    // The lock covers only finding or adding the entry. The tables are built after it is released,
    // so a slow level does not hold up a caller asking for another one.
    const std::lock_guard<std::mutex> held(lock_);
    std::shared_ptr<Made>& m = made_[level];
    if (!m) m = std::make_shared<Made>();
    made = m;
  }
  // Callers of the same level wait here for the first to finish, then share its result. If the
  // building throws, the flag stays unset and the next caller tries again.
  std::call_once(made->once,
                 [&] { made->tables = std::make_shared<const LevelConfig>(levelTables(level)); });
  // The reference points into an entry the map keeps, so it lasts as long as this LevelTables.
  return made->tables;
}

LevelFactory levelFactory(HintFinder nextStep, std::shared_ptr<LevelTables> tables) {
  if (!tables) tables = std::make_shared<LevelTables>();
  // One finder for every level the factory makes, each holding it.
  std::shared_ptr<const HintFinder> finder;
  // An empty finder leaves the pointer null, and the levels made then get no finder set.
  if (nextStep) finder = std::make_shared<const HintFinder>(std::move(nextStep));
  return [tables = std::move(tables), finder = std::move(finder)](
             int level, const ClipPtr& levelClip,
             LevelHost& host) -> std::unique_ptr<LevelController> {
    // Checked before the tables are asked for, so an unknown level does not leave an entry of
    // empty tables in the shared set.
    if (!levelHolds(level) || !levelClip) return nullptr;
    auto made = std::make_unique<PuzzleLevel>(tables->of(level), levelClip, host);
    // The finder is the level's own: it never outlives the level it asks about.
    if (finder)
      made->setNextStepFinder(
          [finder, live = made.get()](const LevelEngine&) { return (*finder)(*live); });
    return made;
  };
}

void declareLevelTables(ArtNeeds& needs, const LevelConfig& cfg, int level) {
  if (cfg.number != level)
    needs.refuse("level " + std::to_string(level) + " table number: the tables say level " +
                 std::to_string(cfg.number));
  // A wrong number does not end the check; the remaining problems are refused in the same run.
  for (std::string& problem : checkLevelConfig(cfg)) needs.refuse(std::move(problem));
}

void declareLevelArt(ArtNeeds& needs) {
  const std::vector<int> levels = levelNumbers();
  // Tables are checked for all levels before any art is declared. The check takes levelTables, not
  // the shared data, because only levelTables adds the puzzle hooks that scripts name.
  for (int n : levels) {
    for (const LevelFault& f : levelFaults(n)) needs.refuse(f.text());
    declareLevelTables(needs, levelTables(n), n);
  }
  for (int n : levels) declareLevelDataArt(needs, levelData(n), levelArtPath(n), levelTitle(n));
}

namespace {
// The number of a folder named "level<n>"; 0 for any other name.
int folderNumber(const std::string& dir) {
  const std::filesystem::path p = std::filesystem::path(dir).lexically_normal();
  // A trailing slash leaves the last part empty, so "my-levels/level4/" takes its name from the
  // parent path and still gives 4.
  std::string name = p.filename().string();
  if (name.empty()) name = p.parent_path().filename().string();
  // Size 5 is "level" with no digits, and the limit of 9 allows at most four, so the conversion
  // below cannot overflow. "level12" gives 12, while "level4b" gives 0.
  if (!name.starts_with("level") || name.size() == 5 || name.size() > 9 ||
      name.find_first_not_of("0123456789", 5) != std::string::npos)
    return 0;
  return std::atoi(name.c_str() + 5);
}
}  // namespace

void declareFolderArt(ArtNeeds& needs, const std::string& dir) {
  std::vector<LevelFault> faults;
  LevelData d = readLevelFolder(dir, dir, faults);
  const int n = folderNumber(dir);
  // Returns without a refusal and declares nothing; checkLevelFolder is what lists the faults of
  // such a folder.
  if (!faults.empty() || n < 1) return;
  registerLevelData(d);
  declareLevelDataArt(needs, d, levelArtPath(n), levelTitle(n));
}

std::vector<LevelFault> checkLevelFolder(const std::string& dir) {
  std::vector<LevelFault> faults;
  const int n = folderNumber(dir);
  LevelData d = readLevelFolder(dir, dir, faults);
  if (n < 1) {
    faults.push_back({dir, "", "a folder named level<N>, N from 1"});
    return faults;
  }
  // Data that did not read cleanly goes no further, so the checks below do not pile follow-on
  // faults onto the first cause.
  if (!faults.empty()) return faults;
  numberIsTheFolders(d, n, dir, faults);
  registerLevelData(d);
  // Puzzle operations are named by their instances; the check needs only their names.
  for (const auto& t : d.puzzles.tileSwaps) d.config.addHook(t.setupName, {});
  for (const auto& t : d.puzzles.dialLocks) d.config.addHook(t.field, {});
  for (const auto& t : d.puzzles.clickSequences) d.config.addHook(sequenceSetup(t.id), {});
  for (const auto& t : d.puzzles.wheels) d.config.addHook(wheelsSetup(t.field), {});
  // Braced values are evaluated left to right, so the file name is worked out from the problem's
  // text before that text is moved away.
  for (std::string& problem : checkLevelConfig(d.config))
    faults.push_back({dir + "/" + levelFileOfTable(problem), "", std::move(problem)});
  for (LevelFault& f : checkLevelReferences(d)) {
    // Reference faults come with a file name relative to the level folder; the prefix makes them
    // read like the others in the list.
    f.file = dir + "/" + f.file;
    faults.push_back(std::move(f));
  }
  return faults;
}

}  // namespace gv
