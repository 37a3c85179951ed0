// Level 2's answers in its own voice: what a refused item says, by spot, where a player would
// expect the move to work. Every other move gets the engine's plain line.
#include "levels/level2/level2.hpp"
#include "levels/table_rows.hpp"

namespace gv {

void addLevel2Answers(LevelConfig& c) {
  c.answers = {
      // Room 1.
      refused(1, 2, "The {item} won't ring the bell."),
      refused(1, 3, "The {item} won't stand in for the missing gear."),
      refused(1, 4, "The {item} won't light the lantern's lamp."),
      refused(1, 5, "The {item} won't turn in the chest's iron keyhole."),
      refused(1, 7, "The {item} won't reach the top shelf."),
      refused(1, 10, "The {item} won't wind the music box."),
      // Room 2.
      refused(2, 1, "The {item} won't undo the glass's screws."),
      refused(2, 2, "The {item} won't shift the rusted valve."),
      refused(2, 3, "The {item} won't light up the alcove."),
      refused(2, 4, "The {item} can't prise the lid off."),
      refused(2, 7, "The telescope takes a coin, not the {item}."),
      refused(2, 8, "The {item} won't light the stove."),
      refused(2, 11, "The {item} won't run over the pulley."),
      // Room 3.
      refused(3, 1, "The {item} won't go in the fuse holder."),
      refused(3, 2, "The {item} won't cut the thick wire."),
      refused(3, 3, "The {item} won't open the cabinet's lock."),
      refused(3, 6, "The {item} won't pull the boards off."),
      refused(3, 7, "The {item} won't free the rusted winch."),
      refused(3, 9, "The {item} won't fit the empty lens ring."),
  };
}

}  // namespace gv
