/*
 * Builds a level controller on the shared engine from the configuration, the level clip and the
 * shell found through that clip, or returns null when one is missing.
 */
#include "levels/level1/level1.hpp"

namespace gv {

std::unique_ptr<Level1> Level1::create(std::shared_ptr<const LevelConfig> config,
                                       const ClipPtr& levelClip) {
  if (!config || !levelClip) return nullptr;
  MainClass* shell = MainClass::fromLevelClip(*levelClip);
  if (!shell) return nullptr;
  return std::make_unique<Level1>(std::move(config), levelClip, *shell);
}

Level1::Level1(std::shared_ptr<const LevelConfig> config, const ClipPtr& levelClip,
               MainClass& shell)
    : LevelEngine(std::move(config), levelClip, shell) {}

}  // namespace gv
