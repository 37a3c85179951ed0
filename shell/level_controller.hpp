// What the shell needs of a level controller, and how it gets one. The level engine implements
// this; the shell never includes the engine, the app assembles both.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/clip.hpp"

namespace gv {

class MainClass;

class LevelController {
 public:
  virtual ~LevelController() = default;
  virtual int levelNumber() const = 0;
  // Save moments the shell owns: background, exit dialog open and its Yes.
  virtual void SAVE_FUN() = 0;
  // Music on resume.
  virtual void soundFun() = 0;
  // The level-end continuations the shell runs (the 700 ms one and the end of `ins`): end of
  // play, then the final page.
  virtual void REMOVE_LIST() = 0;
  virtual void FINAL_PAGE_FUN() = 0;

  // Read-only views for the scenario harness and the web test interface.
  virtual std::optional<std::string> field(std::string_view name) const = 0;
  virtual std::optional<int> hitFlag(int n) const = 0;                 // HIT_ARR[n]
  virtual std::optional<int> taken(int item, int instance) const = 0;  // OBJECTTAKE_ARR
  virtual std::vector<int> inventory() const = 0;                      // GAME_Arr, newest first
  virtual std::optional<int> selected() const = 0;                    // item whose cell is selected
  virtual std::optional<int> complete(int room, int spot) const = 0;  // COMPLETE_ARR<room>[spot]
  virtual int score() const = 0;
  virtual int countdown() const = 0;
};

// Makes the controller of level n (1..3) for its level Clip; the controller reaches the shell
// through the Clip's grandparent (the main timeline).
using LevelFactory =
    std::function<std::unique_ptr<LevelController>(int level, const ClipPtr& levelClip)>;

}  // namespace gv
