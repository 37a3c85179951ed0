/*
 * Makes a Level3 from a shared config and a level Clip, taking the MainClass from the Clip;
 * callers must handle null when any of them is absent.
 */
#include "levels/level3/level3.hpp"

namespace gv {

std::unique_ptr<Level3> Level3::create(std::shared_ptr<const LevelConfig> config,
                                       const ClipPtr& levelClip) {
  // Guards the dereference of levelClip below.
  if (!config || !levelClip) return nullptr;
  MainClass* shell = MainClass::fromLevelClip(*levelClip);
  if (!shell) return nullptr;
  return std::make_unique<Level3>(std::move(config), levelClip, *shell);
}

Level3::Level3(std::shared_ptr<const LevelConfig> config, const ClipPtr& levelClip,
               MainClass& shell)
    : LevelEngine(std::move(config), levelClip, shell) {}

}  // namespace gv
