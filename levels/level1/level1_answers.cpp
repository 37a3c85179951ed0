// Level 1's answers in its own voice: what a refused item or a tap on a drawn part says, by spot
// and item, where a player would expect the move to work. Every other move gets the engine's
// plain line.
#include "levels/level1/level1.hpp"
#include "levels/table_rows.hpp"

namespace gv {

namespace {

constexpr int kAny = AnswerLine::kAnyItem, kNone = AnswerLine::kNoItem;

}  // namespace

void addLevel1Answers(LevelConfig& c) {
  c.answers = {
      // Room 1.
      refused(1, 1, "The {item} won't lift a nailed board."),
      refused(1, 3, "The {item} won't reach the bottom of the tank."),
      refused(1, 4, "The {item} won't sit in her eye socket."),
      refused(1, 5, "The {item} won't turn the drawer's brass lock."),
      refused(1, 6, "The {item} won't stand in a candle cup."),
      refused(1, 6, "Two candle cups on brass arms, waiting.", kNone, "a1"),
      part(1, 6, "drawing", "A stone base with a shut drawer. It won't budge.", "a1"),
      refused(1, 7, "The {item} won't turn in the panel's keyhole."),
      part(1, 0, "picture", "A painting of a crescent moon."),
      part(1, 0, "rug", "An old rug. Nothing under it."),
      // Room 2.
      refused(2, 1, "A candle flame won't catch the cold logs.", 5),
      refused(2, 1, "The {item} won't light the logs."),
      part(2, 1, "kettle", "The kettle's water is icy cold.", "a1"),
      refused(2, 3, "The {item} can't prise up the slats."),
      refused(2, 4, "The {item} won't go in the lamp's socket."),
      refused(2, 6, "The {item} won't sit in the round socket."),
      refused(2, 7, "The slot takes a coin, not the {item}."),
      refused(2, 8, "Nothing to wind yet: the big gear is missing.", 7, "a1"),
      refused(2, 8, "The {item} won't fit the gear's spindle.", kAny, "a1"),
      refused(2, 8, "The {item} won't wind the music box.", kAny, "a3"),
      // Room 3.
      refused(3, 2, "The {item} won't turn the vent's screws."),
      refused(3, 3, "The {item} won't shift the dust."),
      refused(3, 4, "The {item} won't fit the fuse holder."),
      part(3, 4, "drawing", "The spares drawer is locked; the light shows no fuse.", "a1"),
      refused(3, 5, "The {item} won't free the key from the ice."),
      refused(3, 7, "The {item} won't break the piggy bank."),
      // Room 4.
      refused(4, 2, "The crank does not fit the clock's winding hole.", 7, "a1"),
      refused(4, 2, "The {item} won't fit the clock's winding hole.", kAny, "a1"),
      refused(4, 2, "The {item} won't hang on the pendulum hook.", kAny, "a4"),
      refused(4, 4, "The {item} won't reach that far down."),
      part(4, 0, "picture", "A small painting of the full moon."),
      // The jewel box's keyhole.
      refused(0, 2, "The {item} won't turn the tiny silver lock."),
  };
}

}  // namespace gv
