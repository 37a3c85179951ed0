// Level 1's answers in its own voice: what a refused item or a tap on a drawn part says, by spot
// and item, where a player would expect the move to work. An item a player would naturally try
// there (another key, another light, another tool) hears why it is not that; every other move
// gets the engine's plain line.
#include "levels/level1/level1.hpp"
#include "levels/table_rows.hpp"

namespace gv {

namespace {

// kAny is spelled out only where a label has to follow it; rows without a label simply leave the
// item out.
constexpr int kAny = AnswerLine::kAnyItem, kNone = AnswerLine::kNoItem;

// The keys, each marked for its own lock.
constexpr int kClockKey = 3, kDeskKey = 11, kSilverKey = 19, kDoorKey = 24;

}  // namespace

// Rebuilds c.answers from empty, so rows already there are lost and a second call does not double
// the table. Within a spot and label, rows for named items stand before the {item} row that covers
// the rest; keep that order when adding one. The item a spot takes gets no refusal naming it, so a
// change of target in level1_rooms.cpp needs a matching change here.
void addLevel1Answers(LevelConfig& c) {
  std::vector<AnswerLine>& a = c.answers;
  a.clear();
  // Room 1.
  a.push_back(refused(1, 1, "Hammering only drives the nails deeper.", 14));
  a.push_back(refused(1, 1, "Scissors won't draw nails: the board needs prising up.", 1));
  a.push_back(refused(1, 1, "Nails, not screws: the screwdriver can't shift them.", 12));
  a.push_back(refused(1, 1, "The {item} won't lift a nailed board."));
  a.push_back(part(1, 2, "doily", "A lace doily. Nothing is hidden under it."));
  // Items 17 and 22 mirror each other: this spot takes 17 and refuses 22, while room 4 spot 4
  // takes 22 and refuses 17.
  a.push_back(refused(1, 3, "What glints down there is no iron: the magnet ignores it.", 22));
  a.push_back(refused(1, 3, "The {item} won't reach the bottom of the tank."));
  a.push_back(refused(1, 4, "The moonstone is far too big for her eye socket.", 18));
  a.push_back(refused(1, 4, "The {item} won't sit in her eye socket."));
  a.push_back(part(1, 4, "hand", "Her stone fist is clenched tight. It won't budge.", "a1"));
  // The key that fits is left out of the list. The desk takes item 11, so kDeskKey is missing
  // here; the exit door, spot 7, takes 24 and leaves out kDoorKey.
  refusedEach(a, 1, 5, {kClockKey, kSilverKey, kDoorKey}, kWrongKeyLine);
  a.push_back(refused(1, 5, "Forcing the desk would only splinter it.", 2));
  a.push_back(refused(1, 5, "The {item} won't turn the drawer's brass lock."));
  a.push_back(refused(1, 6, "The {item} won't stand in a candle cup."));
  // For a tap with no item, and only at "a1": once flag 10 is set the spot skips to "a3", where
  // the cups are no longer waiting.
  a.push_back(refused(1, 6, "Two candle cups on brass arms, waiting.", kNone, "a1"));
  a.push_back(part(1, 6, "drawing", "A stone base with a shut drawer. It won't budge.", "a1"));
  refusedEach(a, 1, 7, {kClockKey, kDeskKey, kSilverKey}, kWrongKeyLine);
  a.push_back(refused(1, 7, "The {item} won't turn in the panel's keyhole."));
  // The level's zoom spots count from 1, so spot 0 holds the parts that belong to none of them.
  a.push_back(part(1, 0, "picture", "A painting of a crescent moon."));
  a.push_back(part(1, 0, "rug", "An old rug. Nothing under it."));
  // Room 2.
  a.push_back(refused(2, 1, "A candle flame won't catch the cold logs.", 5));
  a.push_back(refused(2, 1, "The {item} won't light the logs."));
  a.push_back(part(2, 1, "kettle", "The kettle's water is icy cold.", "a1"));
  a.push_back(refused(2, 3, "Hammering only drives the nails deeper.", 14));
  a.push_back(refused(2, 3, "Nails, not screws: the screwdriver can't shift them.", 12));
  a.push_back(refused(2, 3, "The {item} can't prise up the slats."));
  // The bulb is item 13 and the fuse item 21; room 3 spot 4 has the opposite row, refusing 13
  // where 21 belongs.
  a.push_back(refused(2, 4, "The lamp's socket takes a bulb, not a fuse.", 21));
  a.push_back(refused(2, 4, "It's an electric lamp: a candle won't do for the bulb.", 5));
  a.push_back(refused(2, 4, "The {item} won't go in the lamp's socket."));
  a.push_back(refused(2, 6, "The ruby is far too small for the round socket.", 23));
  a.push_back(refused(2, 6, "The coin is too small and flat for the round socket.", 15));
  a.push_back(refused(2, 6, "The {item} won't sit in the round socket."));
  a.push_back(refused(2, 7, "The slot takes a coin, not the {item}."));
  // The refusals follow the spot's two phases. At "a1" it takes item 6, so the crank, item 7, is
  // refused there; after flag 11 the spot waits at "a3" for item 7, so a row naming the crank must
  // stay bound to "a1".
  a.push_back(refused(2, 8, "Nothing to wind yet: the big gear is missing.", 7, "a1"));
  a.push_back(refused(2, 8, "The {item} won't fit the gear's spindle.", kAny, "a1"));
  a.push_back(
      refused(2, 8, "The clock key is for a clock: the music box wants a crank.", kClockKey, "a3"));
  a.push_back(refused(2, 8, "The {item} won't wind the music box.", kAny, "a3"));
  // Room 3.
  a.push_back(part(3, 1, "junk", "Rusted junk: nothing in it worth taking."));
  a.push_back(refused(3, 2, "The scissor points slip in the screws' slots.", 1));
  a.push_back(refused(3, 2, "The coin's edge is too thick for the screws' slots.", 15));
  a.push_back(refused(3, 2, "The {item} won't turn the vent's screws."));
  a.push_back(refused(3, 3, "The {item} won't shift the dust."));
  a.push_back(refused(3, 4, "The holder takes a fuse, not a bulb.", 13));
  // Item 21 needs no row even before the switch is thrown: the target at "a1" accepts it, and
  // item21HandBack returns it until flag 27 is set.
  a.push_back(refused(3, 4, "The {item} won't fit the fuse holder."));
  a.push_back(part(3, 4, "drawing", "The spares drawer is locked; the light shows no fuse.", "a1"));
  a.push_back(refused(3, 5, "Smashing the ice could break the key inside.", 14));
  a.push_back(refused(3, 5, "A match is far too small to melt that block of ice.", 9));
  a.push_back(refused(3, 5, "A candle would take all night to melt that ice.", 5));
  a.push_back(refused(3, 5, "The {item} won't free the key from the ice."));
  a.push_back(refused(3, 7, "The slot only lets coins in: the piggy bank needs breaking.", 15));
  a.push_back(refused(3, 7, "The crowbar just rolls the piggy bank about.", 2));
  a.push_back(refused(3, 7, "The {item} won't break the piggy bank."));
  a.push_back(part(3, 0, "bench", "A sturdy old workbench, scarred by years of use."));
  // Room 4.
  a.push_back(refused(4, 2, "The crank does not fit the clock's winding hole.", 7, "a1"));
  // Item 3 winds the clock at "a1", so kClockKey is left out. At "a4" the target is item 8, and
  // the keys have no rows of their own there.
  refusedEach(a, 4, 2, {kDeskKey, kSilverKey, kDoorKey}, kWrongKeyLine, "a1");
  a.push_back(refused(4, 2, "The {item} won't fit the clock's winding hole.", kAny, "a1"));
  a.push_back(refused(4, 2, "The {item} won't hang on the pendulum hook.", kAny, "a4"));
  a.push_back(refused(4, 4, "The net's handle is too short to reach that far down.", 17));
  a.push_back(refused(4, 4, "The {item} won't reach that far down."));
  a.push_back(part(4, 0, "picture", "A small painting of the full moon."));
  // The jewel box's keyhole.
  refusedEach(a, 0, 2, {kClockKey, kDeskKey, kDoorKey}, kWrongKeyLine);
  a.push_back(refused(0, 2, "The {item} won't turn the tiny silver lock."));
}

}  // namespace gv
