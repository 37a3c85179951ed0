// Level 2's answers in its own voice: what a refused item, a tap on a drawn part or on a locked
// spot says, by spot, where a player would expect the move to work. An item a player would
// naturally try there (another key, another light, another tool) hears why it is not that; every
// other item the spot's line, every other move the engine's plain line.
#include "levels/level2/level2.hpp"
#include "levels/table_rows.hpp"

namespace gv {

namespace {

// The keys, each marked for its own lock.
constexpr int kPadlockKey = 1, kCabinetKey = 13, kChestKey = 19, kIronKey = 24;

}  // namespace

// Fills c.answers spot by spot: rows ending in an item number speak for that item, and the spot's
// row without one, kept after them, speaks for the rest. No row names the item the spot's own
// target takes in level2_rooms.cpp, so a change of target there has to be carried over here.
void addLevel2Answers(LevelConfig& c) {
  std::vector<AnswerLine>& a = c.answers;
  // Drops whatever c.answers held, so a second call leaves one set of rows instead of doubling
  // them.
  a.clear();
  // Room 1.
  a.push_back(refused(1, 2, "Struck from outside, the bell only clanks: no clapper.", 10));
  a.push_back(refused(1, 2, "The bell has its rope: what it lacks is a clapper.", 18));
  a.push_back(refused(1, 2, "The {item} won't ring the bell."));
  a.push_back(refused(1, 3, "Nothing for the crank to turn: a gear is missing.", 17));
  a.push_back(refused(1, 3, "A coin has no teeth to mesh with the clock's works.", 22));
  a.push_back(refused(1, 3, "The {item} won't stand in for the missing gear."));
  // One line shared by two items, 5 and 20; the target here takes item 12.
  refusedEach(a, 1, 4, {5, 20}, "The lantern's lamp is electric: a flame won't light it.");
  a.push_back(refused(1, 4, "The lantern has its lens: its lamp lacks a bulb.", 7));
  a.push_back(refused(1, 4, "The lamp's socket takes a bulb, not a fuse.", 4));
  a.push_back(refused(1, 4, "The {item} won't light the lantern's lamp."));
  // kChestKey is left out because item 19 is what this spot's target takes; the other three keys
  // share the wrong-key line.
  refusedEach(a, 1, 5, {kPadlockKey, kCabinetKey, kIronKey}, kWrongKeyLine);
  a.push_back(refused(1, 5, "The chest is iron-bound: the crowbar finds no gap.", 2));
  a.push_back(refused(1, 5, "The {item} won't turn in the chest's iron keyhole."));
  a.push_back(refused(1, 7, "Thrown up there, the rope just slides back down.", 18));
  a.push_back(refused(1, 7, "The crowbar is too short to reach the top shelf.", 2));
  a.push_back(refused(1, 7, "The {item} won't reach the top shelf."));
  // Item 14 is the gear that spot 3 takes; this spot waits for the crank, item 17.
  a.push_back(refused(1, 10, "The music box has all its gears: its crank is missing.", 14));
  // All four keys are listed, since none of them is this spot's target item.
  refusedEach(a, 1, 10, {kPadlockKey, kCabinetKey, kChestKey, kIronKey},
              "The music box has no keyhole: it winds by a crank.");
  a.push_back(refused(1, 10, "The {item} won't wind the music box."));
  // Answers a tap on a drawn part, not an item; the level's spots are numbered from 1, so 0 is
  // none of them.
  a.push_back(part(1, 0, "picture", "A painting of the full moon over a night sea."));
  // Room 2.
  a.push_back(refused(2, 1, "The coin's edge is too thick for the screws' slots.", 22));
  refusedEach(a, 2, 1, {9, 23}, "The screw heads sit flush: nothing there to grip.");
  a.push_back(refused(2, 1, "The {item} won't undo the glass's screws."));
  a.push_back(refused(2, 2, "Oil won't shift it alone: the valve needs turning.", 3));
  a.push_back(refused(2, 2, "The pliers slip on the big rusted valve.", 9));
  a.push_back(refused(2, 2, "The {item} won't shift the rusted valve."));
  // Items 5 and 20 mirror each other: this spot takes the candle (20) and refuses the match (5),
  // while spot 8 takes 5 and refuses 20.
  a.push_back(refused(2, 3, "A match flares and dies: the alcove wants a steady light.", 5));
  a.push_back(refused(2, 3, "No socket in the alcove for a bulb.", 12));
  a.push_back(refused(2, 3, "The {item} won't light up the alcove."));
  a.push_back(refused(2, 4, "Hammering only drives the nails deeper.", 10));
  a.push_back(refused(2, 4, "The screwdriver bends: the lid wants more leverage.", 8));
  a.push_back(refused(2, 4, "The {item} can't prise the lid off."));
  a.push_back(refused(2, 7, "The telescope takes a coin, not the {item}."));
  a.push_back(refused(2, 8, "A candle flame is too small to light the cold stove.", 20));
  a.push_back(refused(2, 8, "The {item} won't light the stove."));
  a.push_back(refused(2, 11, "The hook won't reach the bucket: the pulley wants a rope.", 21));
  a.push_back(refused(2, 11, "The {item} won't run over the pulley."));
  // Spot 12 starts locked; using item 24 on the in-room target m13 leads to its unlocking, with
  // flag 33 marking the first time.
  a.push_back(locked(2, 12, "The chart cabinet is padlocked shut."));
  // Room 3.
  a.push_back(refused(3, 1, "The fuse box takes a fuse, not a bulb.", 12));
  a.push_back(refused(3, 1, "The {item} won't go in the fuse holder."));
  refusedEach(a, 3, 2, {2, 10}, "The thick wire just springs back: it needs cutting.");
  a.push_back(refused(3, 2, "The {item} won't cut the thick wire."));
  // The same scheme as the chest in room 1, but here kCabinetKey is the one left out, as item 13
  // is the target's.
  refusedEach(a, 3, 3, {kPadlockKey, kChestKey, kIronKey}, kWrongKeyLine);
  a.push_back(refused(3, 3, "Smashing the glass could break what's inside.", 10));
  a.push_back(refused(3, 3, "The {item} won't open the cabinet's lock."));
  a.push_back(refused(3, 6, "The planks sit flush: the crowbar can't get under.", 2));
  a.push_back(refused(3, 6, "The {item} won't pull the boards off."));
  a.push_back(refused(3, 7, "The winch is rusted solid: the crank won't turn it.", 17));
  a.push_back(refused(3, 7, "Banging won't loosen the rust: the winch stays stuck.", 10));
  a.push_back(refused(3, 7, "The {item} won't free the rusted winch."));
  // The reverse of the lantern in room 1 spot 4: there the lens (7) is refused and the bulb (12)
  // fits, here 7 fits and 12 is refused.
  a.push_back(refused(3, 9, "The ring holds a glass lens, not a bulb.", 12));
  a.push_back(refused(3, 9, "The {item} won't fit the empty lens ring."));
}

}  // namespace gv
