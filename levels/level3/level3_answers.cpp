// Level 3's answers in its own voice: what a refused item says, by spot, where a player would
// expect the move to work. An item a player would naturally try there (another key, a star for
// a star, a crank for a handle) hears why it is not that; every other move gets the engine's
// plain line.
#include "levels/level3/level3.hpp"
#include "levels/table_rows.hpp"

namespace gv {

namespace {

// The keys, each marked for its own lock.
constexpr int kTinKey = 2, kGlassKey = 13, kWindUpKey = 19, kTowerKey = 23;
constexpr int kAny = AnswerLine::kAnyItem;

}  // namespace

void addLevel3Answers(LevelConfig& c) {
  std::vector<AnswerLine>& a = c.answers;
  a.clear();
  // Room 1.
  refusedEach(a, 1, 3, {kTinKey, kWindUpKey, kTowerKey}, kWrongKeyLine);
  a.push_back(refused(1, 3, "The {item} won't turn the glassy blue lock."));
  a.push_back(refused(1, 4, "The clock needs no winding: its hour hand is missing.", kWindUpKey));
  a.push_back(refused(1, 4, "The {item} won't do for the hour hand."));
  refusedEach(a, 1, 6, {kTinKey, kGlassKey, kWindUpKey}, kWrongKeyLine);
  a.push_back(refused(1, 6, "The token is star-shaped, but the keyhole wants a key.", 20));
  a.push_back(refused(1, 6, "The {item} won't turn the star-shaped keyhole."));
  a.push_back(refused(1, 7, "The socket wants a flat star token, not a key.", kTowerKey, "a2"));
  a.push_back(refused(1, 7, "The {item} won't fit the star-shaped socket.", kAny, "a2"));
  a.push_back(refused(1, 8, "The spring has nowhere to go: the gear axle is bare.", 22, "a1"));
  a.push_back(refused(1, 8, "The {item} won't fit the bare gear axle.", kAny, "a1"));
  a.push_back(
      refused(1, 8, "Winding an empty barrel does nothing: it needs a spring.", kWindUpKey, "a3"));
  a.push_back(refused(1, 8, "The {item} won't fill the spring barrel.", kAny, "a3"));
  a.push_back(refused(1, 9, "The {item} won't loosen the rusted hinges."));
  // Room 2.
  a.push_back(refused(2, 1, "The fuse holder takes a fuse, not a battery.", 16));
  a.push_back(refused(2, 1, "The {item} won't go in the fuse holder."));
  a.push_back(refused(2, 2, "The little handle won't turn the winch: it wants a crank.", 17));
  a.push_back(refused(2, 2, "The {item} won't turn the chest's winch."));
  a.push_back(refused(2, 3, "The {item} won't do for the missing ribbon."));
  a.push_back(refused(2, 4, "The coin's edge is too thick for the screws' slots.", 8));
  a.push_back(refused(2, 4, "The screw heads sit flush: the pliers can't grip them.", 12));
  a.push_back(refused(2, 4, "The {item} won't turn the grille's screws."));
  a.push_back(refused(2, 5, "The chart is paper: the slot takes a glass slide.", 10));
  a.push_back(refused(2, 5, "The projector has its lens: its slide slot is empty.", 3));
  a.push_back(refused(2, 5, "The {item} won't go in the slide slot."));
  a.push_back(refused(2, 8, "The machine takes a coin, not the {item}."));
  refusedEach(a, 2, 9, {kTinKey, kGlassKey, kTowerKey},
              "The {item} opens a lock: it won't wind the robot.");
  a.push_back(refused(2, 9, "The crank is too big for the robot's winding hole.", 9));
  a.push_back(refused(2, 9, "The {item} won't wind the robot."));
  a.push_back(
      refused(2, 10, "The crank is too big: the catch wants its own small handle.", 9, "a2"));
  a.push_back(refused(2, 10, "The {item} won't turn the catch.", kAny, "a2"));
  // Room 3.
  a.push_back(refused(3, 1, "The {item} won't melt the ice."));
  a.push_back(refused(3, 3, "The slide is flat glass: the lantern wants a round lens.", 15));
  a.push_back(refused(3, 3, "The {item} won't fit the lantern's lens ring."));
  a.push_back(refused(3, 5, "The radio takes a battery, not a fuse.", 11));
  a.push_back(refused(3, 5, "The {item} won't go in the battery box."));
  a.push_back(refused(3, 6, "The cage has no screws: its wires need cutting.", 5));
  a.push_back(refused(3, 6, "The {item} won't cut the wire cage."));
  // The tin box's keyhole.
  refusedEach(a, 0, 1, {kGlassKey, kWindUpKey, kTowerKey}, kWrongKeyLine);
}

}  // namespace gv
