// Level 3's answers in its own voice: what a refused item says, by spot, where a player would
// expect the move to work. Every other move gets the engine's plain line.
#include "levels/level3/level3.hpp"
#include "levels/table_rows.hpp"

namespace gv {

void addLevel3Answers(LevelConfig& c) {
  c.answers = {
      // Room 1.
      refused(1, 3, "The {item} won't turn the glassy blue lock."),
      refused(1, 4, "The {item} won't do for the hour hand."),
      refused(1, 6, "The {item} won't turn the star-shaped keyhole."),
      refused(1, 7, "The {item} won't fit the star-shaped socket.", AnswerLine::kAnyItem, "a2"),
      refused(1, 8, "The {item} won't fit the bare gear axle.", AnswerLine::kAnyItem, "a1"),
      refused(1, 8, "The {item} won't fill the spring barrel.", AnswerLine::kAnyItem, "a3"),
      refused(1, 9, "The {item} won't loosen the rusted hinges."),
      // Room 2.
      refused(2, 1, "The {item} won't go in the fuse holder."),
      refused(2, 2, "The {item} won't turn the chest's winch."),
      refused(2, 3, "The {item} won't do for the missing ribbon."),
      refused(2, 4, "The {item} won't turn the grille's screws."),
      refused(2, 5, "The {item} won't go in the slide slot."),
      refused(2, 8, "The machine takes a coin, not the {item}."),
      refused(2, 9, "The {item} won't wind the robot."),
      refused(2, 10, "The {item} won't turn the catch.", AnswerLine::kAnyItem, "a2"),
      // Room 3.
      refused(3, 1, "The {item} won't melt the ice."),
      refused(3, 3, "The {item} won't fit the lantern's lens ring."),
      refused(3, 5, "The {item} won't go in the battery box."),
      refused(3, 6, "The {item} won't cut the wire cage."),
  };
}

}  // namespace gv
