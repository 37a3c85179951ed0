/*
 * Builds the level on its LevelEngine base, but returns null instead when the config, the Clip or
 * the MainClass behind that Clip is missing.
 */
#include "levels/level2/level2.hpp"

namespace gv {

std::unique_ptr<Level2> Level2::create(std::shared_ptr<const LevelConfig> config,
                                       const ClipPtr& levelClip) {
  // Must precede the lookup, which dereferences levelClip.
  if (!config || !levelClip) return nullptr;
  MainClass* shell = MainClass::fromLevelClip(*levelClip);
  if (!shell) return nullptr;
  return std::make_unique<Level2>(std::move(config), levelClip, *shell);
}

Level2::Level2(std::shared_ptr<const LevelConfig> config, const ClipPtr& levelClip,
               MainClass& shell)
    : LevelEngine(std::move(config), levelClip, shell) {}

}  // namespace gv
