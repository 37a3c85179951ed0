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
    case 2:
      return level2Tables();
    case 3:
      return level3Tables();
    default:
      return level1Tables();
  }
}

LevelFactory levelFactory() {
  // Tables are built once and shared by every controller of that level.
  std::array<std::shared_ptr<const LevelConfig>, 3> tables = {
      std::make_shared<const LevelConfig>(level1Tables()),
      std::make_shared<const LevelConfig>(level2Tables()),
      std::make_shared<const LevelConfig>(level3Tables())};
  return [tables](int level, const ClipPtr& levelClip,
                  LevelHost& host) -> std::unique_ptr<LevelController> {
    if (level < 1 || level > 3 || !levelClip) return nullptr;
    return std::make_unique<PuzzleLevel>(tables[static_cast<std::size_t>(level - 1)], levelClip,
                                         host);
  };
}

void declareLevelArt(ArtNeeds& needs) {
  declareLevel1Art(needs, level1Tables(), "a5:StartGameMc/a1:MainGameMc1", "Level 1");
  declareLevel2Art(needs, level2Tables(), "a5:StartGameMc/a2:MainGameMc2", "Level 2");
  declareLevel3Art(needs, level3Tables(), "a5:StartGameMc/a3:MainGameMc3", "Level 3");
}

}  // namespace gv
