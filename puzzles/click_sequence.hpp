// Click-sequence puzzle: Clips `c1` .. `cK` clicked in the order of a table; three instances.
//
// How a zoom script starts an instance: the content action of the setup label, while the zoom
// spot's done flag is 0, calls
//     clickSequence.start(*findClickSequence("Z8"), content);   // content: `m8_1`
// with `clickSequence` a ClickSequence member of the level controller built on its PuzzleHost.
// The first N clicks since that start must all match the order table while the precondition
// holds; then the Clips are unbound and the content plays from the success label 300 ms later.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "puzzles/puzzle_host.hpp"

namespace gv::puzzles {

struct ClickSequenceInstance {
  int level = 0;
  std::string id;          // "Z8": the prefix of the instance's fields and operations
  std::string field;       // zoom spot field "Z_8_CLIP1"
  int room = 0, spot = 0;  // `Clip<room>`, `m<spot>`, content `m<spot>_1`
  std::string setupLabel{}, successLabel{};
  int clips = 0;             // K
  std::vector<int> order{};  // `Z8_ORDER_ARR`: the Clip number expected at click 1, 2, ...
  int length = 0;            // N
  int precondition = 0;      // HIT_ARR index
  GlowFilter glow{};
  std::string clickName, resetName;  // `Z8_ORDER_CLICK`, `Z8_checkFun`
  bool operator==(const ClickSequenceInstance&) const = default;
};

inline constexpr double kBlinkMs = 300;

class ClickSequence {
 public:
  explicit ClickSequence(PuzzleHost& host) : host_(host), guard_(host) {}
  ClickSequence(const ClickSequence&) = delete;
  ClickSequence& operator=(const ClickSequence&) = delete;

  void start(const ClickSequenceInstance& inst, const ClipPtr& content);

  struct State {
    std::weak_ptr<Clip> content;
    std::vector<std::weak_ptr<Clip>> clips;
    ClipPtr last;  // `Z8_ORDER_CLIP`
    int clickCount = 0, orderCount = 0;
    int generation = 0;
  };
  const State* state(const ClickSequenceInstance& inst) const;

 private:
  void click(const ClickSequenceInstance& inst, const ClipPtr& c);
  void reset(const ClickSequenceInstance& inst);

  PuzzleHost& host_;
  detail::Guard guard_;
  std::map<const ClickSequenceInstance*, State> states_;
};

}  // namespace gv::puzzles
