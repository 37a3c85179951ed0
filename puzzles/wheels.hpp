// Rotating wheels: `r1` and `r2` turn +30 degrees a click; one instance (Level 3 room 3 spot 2).
//
// How a zoom script starts it: the content action of "a2", while the puzzle is unsolved, calls
//     wheels.start(*findWheels(3, "Z_2_CLIP3"), content);   // content: `m2_1`
// with `wheels` a Wheels member of the level controller built on its PuzzleHost. That opens the
// gate and turns the wheels to their start angles. Solving writes "win", unbinds the wheels,
// performs the extras (item 10 leaves the panel) and plays the content from "a3"; the content
// actions of "a3" and "a4" are the level's.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "puzzles/puzzle_host.hpp"

namespace gv::puzzles {

struct WheelsInstance {
  int level = 0;
  std::string field;       // "Z_2_CLIP3"
  int room = 0, spot = 0;  // `Clip<room>`, `m<spot>`, content `m<spot>_1`
  std::string setupLabel{}, successLabel{};
  std::vector<int> start{};   // `r_ary`: wheel i's start angle at i - 1
  std::vector<int> target{};  // wheel i's solved angle, in (-180, 180]
  int precondition = 0;
  std::vector<PuzzleAction> extras{};
  int stepDegrees = 30;
  double turnSeconds = 0.5;

  int wheels() const { return static_cast<int>(start.size()); }
  bool operator==(const WheelsInstance&) const = default;
};

// Whole degrees brought into (-180, 180], as the display tree reads rotation.
int normaliseDegrees(int degrees);

class Wheels {
 public:
  explicit Wheels(PuzzleHost& host) : host_(host), guard_(host) {}
  Wheels(const Wheels&) = delete;
  Wheels& operator=(const Wheels&) = delete;

  void start(const WheelsInstance& inst, const ClipPtr& content);

  struct State {
    std::weak_ptr<Clip> content;
    std::vector<std::weak_ptr<Clip>> wheels;
    std::vector<int> angle;  // exact angle of wheel i, kept beside the Clip's reading
    int wheelNum = 0;        // `wheel_num`
    int generation = 0;
  };
  const State* state(const WheelsInstance& inst) const;

 private:
  void rotate(const WheelsInstance& inst, Clip& wheel);
  void finalCheck(const WheelsInstance& inst);

  PuzzleHost& host_;
  detail::Guard guard_;
  std::map<const WheelsInstance*, State> states_;
};

}  // namespace gv::puzzles
