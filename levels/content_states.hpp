// Builders of the zoom-script template's data that every level's scripts use: state entries,
// the usual content states and the plain spot. A level keeps only the patterns that are its own.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "engine/level_config.hpp"

namespace gv {

// The two conditions of the tables: an item instance taken, a hit flag set.
inline StateRef isTaken(int item, int inst = 1) {
  return StateRef::taken(item, inst);
}
inline StateRef isSet(int flag) {
  return StateRef::hit(flag);
}

// Entry state: past the spot's step, go on; otherwise wait for the interaction.
inline ContentState entry(int skipFlag, std::string skipTo, Arm arm = {}) {
  ContentState s;
  if (skipFlag) s.skipIf = StateRef::hit(skipFlag);
  s.skipTo = std::move(skipTo);
  s.arm = std::move(arm);
  return s;
}
// Step state: the use animation plays on with the gate closed.
inline ContentState step(int flag = 0, bool endSubView = false) {
  ContentState s;
  s.stop = false;
  s.gateClose = true;
  s.setFlag = flag;
  s.endSubView = endSubView;
  return s;
}
// Final state: the gate opens and the content offers its pickups.
inline ContentState finalState(std::vector<Pickup> pickups, std::vector<std::string> hooks = {}) {
  ContentState s;
  s.gateOpen = true;
  s.pickups = std::move(pickups);
  s.hooks = std::move(hooks);
  return s;
}
// A state that stops and runs level operations, nothing else.
inline ContentState runs(std::vector<std::string> hooks) {
  ContentState s;
  s.hooks = std::move(hooks);
  return s;
}
// A target, its step, its pickup: "a1" to "a3".
inline ContentScript targetThenPickup(int item, int flag, std::vector<Pickup> pickups) {
  return {entry(flag, "a3", TargetArm{.item = item}), step(flag), finalState(std::move(pickups))};
}

// The exit door's lock: item's target, its step (the flag), then the engine's doorLockDone; the
// door itself is the engine's.
inline ContentScript doorLock(int item, int flag) {
  return {entry(flag, "a3", TargetArm{.item = item}), step(flag), runs({"doorLockDone"})};
}

inline SpotScript spot(int room, int k) {
  SpotScript s;
  s.room = room;
  s.spot = k;
  return s;
}

// A one-target spot: its room picture turns at the flag and hides the reward (0: none) once taken.
inline SpotScript oneTarget(int room, int k, int item, int flag, int reward) {
  SpotScript s = spot(room, k);
  s.looks = {{isSet(flag), "a2"}};
  if (reward) s.pictureHides = {Pickup::single(reward)};
  s.content = targetThenPickup(
      item, flag, reward ? std::vector{Pickup::single(reward)} : std::vector<Pickup>{});
  return s;
}

// One use of a two-target spot: the item and the flag its step sets.
struct Use {
  int item = 0, flag = 0;
};
// Two targets in turn, then the reward: the room picture turns at each use's flag.
inline SpotScript twoTargetsInTurn(int room, int k, Use first, Use second, int reward) {
  SpotScript s = spot(room, k);
  s.looks = {{isSet(first.flag), "a2"}, {isSet(second.flag), "a3"}};
  s.pictureHides = {Pickup::single(reward)};
  ContentState a3 = entry(second.flag, "a5", TargetArm{.item = second.item});
  a3.gateOpen = true;
  s.content = {entry(first.flag, "a3", TargetArm{.item = first.item}), step(first.flag), a3,
               step(second.flag), finalState({Pickup::single(reward)})};
  return s;
}

}  // namespace gv
