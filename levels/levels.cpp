// The three levels as the app sees them: one engine, three sets of tables.
#include "levels/levels.hpp"

#include <array>
#include <memory>

#include "engine/level_engine.hpp"
#include "levels/level1/level1.hpp"
#include "levels/level2/level2.hpp"
#include "levels/level3/level3.hpp"
#include "levels/level_tables.hpp"
#include "levels/puzzle_level.hpp"

namespace gv {

LevelConfig levelTables(int n) {
  switch (n) {
    case 1:
      return level1Tables();
    case 2:
      return level2Tables();
    case 3:
      return level3Tables();
    default: {
      // No tables: the check names the level instead of another level standing in for it.
      LevelConfig none;
      none.number = n;
      none.rooms = 0;
      return none;
    }
  }
}

const std::shared_ptr<const LevelConfig>& LevelTables::of(int level) {
  const auto i = static_cast<std::size_t>(level - 1);
  std::call_once(made_.at(i),
                 [&] { tables_.at(i) = std::make_shared<const LevelConfig>(levelTables(level)); });
  return tables_.at(i);
}

LevelFactory levelFactory(HintFinder nextStep, std::shared_ptr<LevelTables> tables) {
  if (!tables) tables = std::make_shared<LevelTables>();
  // One finder for every level the factory makes, each holding it.
  std::shared_ptr<const HintFinder> finder;
  if (nextStep) finder = std::make_shared<const HintFinder>(std::move(nextStep));
  return [tables = std::move(tables), finder = std::move(finder)](
             int level, const ClipPtr& levelClip,
             LevelHost& host) -> std::unique_ptr<LevelController> {
    if (level < 1 || level > 3 || !levelClip) return nullptr;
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
  for (std::string& problem : checkLevelConfig(cfg)) needs.refuse(std::move(problem));
}

void declareLevelArt(ArtNeeds& needs) {
  const LevelConfig t1 = level1Tables(), t2 = level2Tables(), t3 = level3Tables();
  declareLevelTables(needs, t1, 1);
  declareLevelTables(needs, t2, 2);
  declareLevelTables(needs, t3, 3);
  declareLevel1Art(needs, t1, "a5:StartGameMc/a1:MainGameMc1", "Level 1");
  declareLevel2Art(needs, t2, "a5:StartGameMc/a2:MainGameMc2", "Level 2");
  declareLevel3Art(needs, t3, "a5:StartGameMc/a3:MainGameMc3", "Level 3");
}

}  // namespace gv
