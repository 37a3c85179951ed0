// The up-front check of a level's tables: the shipped levels pass it, and each broken fixture (one
// shipped table with one fault put in) is refused with a line naming the level, the table and the
// entry, first among the art check's problems, so that neither check-art nor start-up goes on.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/level_config.hpp"
#include "levels/level_tables.hpp"
#include "levels/levels.hpp"
#include "platform/art_check.hpp"
#include "tests/fixtures/engine/table_rows.hpp"

namespace gv {
namespace {

// The empty vector on the right makes a failing comparison print the fault lines themselves, and
// the non-fatal EXPECT lets levels 2 and 3 be checked even when level 1 fails.
TEST(LevelCheck, TheShippedTablesHoldTogether) {
  for (int n = 1; n <= 3; ++n)
    EXPECT_EQ(checkLevelConfig(levelTables(n)), std::vector<std::string>{}) << n;
}

struct Broken {
  // Also returned by the suite's name generator as the test's suffix, so it must be unique among
  // the rows and hold only letters, digits or underscores.
  const char* name;
  int level;
  // Edits the config in place. It may do nothing when the level number is itself the fault, as in
  // the row for level 4.
  std::function<void(LevelConfig&)> breakIt;
  // The complete line, compared for equality and not as a substring. Its entries count from 1
  // while the edits index from 0: completeWhen[0][3] is reported as room 1 spot 4.
  std::string says;
};

// GoogleTest finds this through the argument's namespace, so it has to stay beside Broken.
void PrintTo(const Broken& b, std::ostream* os) {
  *os << b.name;
}

class LevelCheckRefuses : public ::testing::TestWithParam<Broken> {};

TEST_P(LevelCheckRefuses, ABrokenTableWithALineNamingTheTableAndTheEntry) {
  const Broken& b = GetParam();
  // A copy for this case alone, so the edit cannot reach the shipped tables or the next row.
  LevelConfig cfg = levelTables(b.level);
  b.breakIt(cfg);
  const std::vector<std::string> found = checkLevelConfig(cfg);
  // Searched for rather than compared with the whole list, because one edit may break several
  // rules and give further lines.
  EXPECT_NE(std::find(found.begin(), found.end(), b.says), found.end())
      << "wanted: " << b.says << "\nfound:\n"
      << ::testing::PrintToString(found);

  // The same line stops the art check, ahead of what the art lacks.
  ArtNeeds needs;
  declareLevelTables(needs, cfg, b.level);
  // A child the empty library below cannot supply, so there is an art problem for the table's line
  // to come ahead of.
  needs.add({"NoSuchChild", {}, 0, "test"});
  const std::vector<std::string> problems = checkArt(Library{}, needs);
  // Fatal, because front() below is undefined on an empty vector.
  ASSERT_FALSE(problems.empty());
  EXPECT_NE(std::find(problems.begin(), problems.end(), b.says), problems.end());
  // rfind with position 0 can match only at the start, so this is a prefix test. It asks for some
  // table line first, not b.says itself, which may follow another line from the same edit.
  EXPECT_EQ(problems.front().rfind("level ", 0), 0u) << problems.front();
}

// Each edit goes just beyond what its level holds: flag 51 where there are 50, instance 3 of an
// item that has 2, or 6 entries left for 7 spots after pop_back. A change to those shipped counts
// means changing the row's edit and its expected line together.
INSTANTIATE_TEST_SUITE_P(
    Fixtures, LevelCheckRefuses,
    ::testing::Values(
        Broken{"FlagPastTheEnd", 2,
               [](LevelConfig& c) { c.completeWhen[0][3] = StateRef::hit(51); },
               "level 2 table completeWhen, room 1 spot 4: flag 51 is past the level's 50 flags"},
        Broken{"UnknownZoomScript", 1,
               [](LevelConfig& c) { c.roomScripts[0].push_back("Z_9_FUN1"); },
               "level 1 table roomScripts, room 1: no zoom script \"Z_9_FUN1\" is registered"},
        Broken{"UnknownOperation", 3,
               [](LevelConfig& c) { c.windows[0][0].hooks = {"noSuchOperation"}; },
               "level 3 table windows, window 1 \"a1\": no operation \"noSuchOperation\" is "
               "registered"},
        Broken{"UnknownPuzzle", 1, [](LevelConfig& c) { c.spotTable[0].opensPuzzle = "Z_1_CLIP9"; },
               "level 1 table spots, Z_1_FUN1: no operation \"Z_1_CLIP9\" is registered"},
        Broken{"ArrowToNoRoom", 1, [](LevelConfig& c) { c.nav[0][1] = "a5"; },
               "level 1 table nav, room 1 arrow 2: \"a5\" is no room of the level"},
        Broken{"InstanceThatIsNot", 1,
               [](LevelConfig& c) { c.spotTable[0].pictureHides = {Pickup::multiple(5, 3, 3)}; },
               "level 1 table spots, Z_1_FUN1: item 5 has no instance 3 (it has 2)"},
        Broken{"RecountThatCannotApply", 1, [](LevelConfig& c) { c.recountFlags = {8}; },
               "level 1 table recountFlags: 1 flags for items of 2 instances"},
        Broken{"SpotsOfARoomMissing", 3, [](LevelConfig& c) { c.completeStart[2].pop_back(); },
               "level 3 table completeStart, room 3: 6 entries for 7 spots"},
        Broken{"UnknownRecordKey", 2, [](LevelConfig& c) { c.saveKeys.push_back("COMPLETE_ARR4"); },
               "level 2 table saveKeys, COMPLETE_ARR4: no key of the save record"},
        Broken{"LockedLineOnASpotThatStartsOpen", 2,
               [](LevelConfig& c) { c.answers[0] = locked(1, 2, "Locked."); },
               "level 2 table answers, line 1: spot 2 of room 1 never starts locked"},
        Broken{"LockedLineOnAWindow", 2,
               [](LevelConfig& c) { c.answers[0] = locked(0, 1, "Locked."); },
               "level 2 table answers, line 1: a locked line needs a spot of a room"},
        Broken{"NoSuchLevel", 4, [](LevelConfig&) {}, "level 4 table number: no level 4"}),
    [](const ::testing::TestParamInfo<Broken>& i) { return std::string(i.param.name); });

}  // namespace
}  // namespace gv
