// The completability search: a breadth-first walk over a level's states through the real engine,
// in a sandbox (sandbox.hpp), never a model of the level.
//
// A state is what the save record holds (Score and the countdown left out; the inventory as a
// set, since its order only lays out the panel) plus what a player can see: the level's page, the
// room and the open close-up, an opened sub-view, the inspection window, the selected item, the
// panel cells shown and every clickable Clip with its frame. States are kept by that canonical
// key, so a state reached in many orders is explored once.
//
// A move is what a player does: a tap on a visible clickable Clip at the centre of its visible
// area (through the real hit test: a covered Clip is not tapped), an item selected and then a
// target (`hitMc`) tapped, an inspectable item pressed to open its window, or an open puzzle
// solved as one move by its mechanism's solver (puzzle_steps.hpp). The HUD (Home, mute, hint)
// and the panel's own arrows are not moves: they leave the level's logic alone or leave the level.
// A move whose result has the same key is dropped, and needs no restore. An item is tried on a
// `hitMc` only where the level's tables arm that item (use_table.hpp); every other use does
// nothing, as tests/solver_test.cpp shows on real states.
//
// A state is restored in a fresh sandbox: Continue from its record when that gives the same key,
// else its nearest such ancestor replayed forward. `all` may run on worker threads, each with a
// sandbox of its own (the core keeps no global state): a breadth-first layer at a time, their
// findings merged in the layer's order. In the optimised build on four threads of a busy
// machine, level 1 (5,045 states) took 76 s, level 3 (1,014) 22 to 30 s, level 2 (92) 4 s.
//
// The next step for the hint button (nextStep), from a live running level in bounded time: the
// live record is continued in a sandbox (the live game is never touched), and states are searched
// breadth-first from there, at most `maxStates` of them, until the nearest one that holds more
// (a flag set, an item taken, a spot done) or the final page. The step is the way there from
// what the player sees: out of the window or close-up first, then the arrows, the spot, the item
// to select and the Clip to tap (its first line is what the hint points at; taking all of it
// reaches that state); a way that would leave the open close-up only to open it again starts
// at what it taps there instead. Measured in the default build on one desktop core: the hints that
// take a new game of each level to its final page add up to 2 to 3 s, tens of milliseconds a hint
// on average (tests/solver_test.cpp); a phone is slower, so callers pass a small budget. Since
// `solve --all` is meant to show that no state reachable from a new game is a dead end, a step to
// more progress keeps the final page in reach, and progress only grows, so taking the step again
// and again ends on the final page.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/art.hpp"
#include "platform/services.hpp"
#include "shell/level_controller.hpp"

namespace gv {
class LevelEngine;
}

namespace gv::solver {

class Sandbox;

struct Move {
  int item = 0;                    // selected first (0: none)
  std::vector<std::string> paths;  // tapped in order, each then settled: full paths
  std::vector<std::string> lines;  // the move as scenario lines (`select N`, `tap PATH`)
  std::string puzzle;              // the puzzle this move solves, if any
};

struct Options {
  bool all = false;           // explore everything reachable, not just up to the final page
  std::size_t maxStates = 0;  // 0: no bound
  bool everyUse = false;      // every item on every target, not only those the use table names
  Settings settings;          // the game's settings in the sandboxes
  // Worker threads for `all`, each with a sandbox of its own; the states found, their numbering
  // and the dead ends shown are the same for any count.
  int threads = 1;
  int deadEndsShown = 3;  // paths printed for dead ends
  // Called every `every` states explored with the report so far.
  std::function<void(const struct Report&)> progress;
  std::size_t every = 1000;
};

struct DeadEnd {
  std::string why;                 // what the state is
  std::vector<std::string> lines;  // the scenario lines that lead there from the start
};

struct Report {
  std::string error;           // the search could not run (the start does not open)
  std::size_t states = 0;      // distinct states explored
  std::size_t movesTried = 0;  // moves applied
  bool goalReached = false;
  std::vector<Move> path;         // a shortest path to the final page (when reached)
  std::size_t deadEnds = 0;       // states from which the final page cannot be reached (--all)
  std::vector<DeadEnd> shown;     // the first of them with their paths
  bool exhausted = false;         // every reachable state was explored
  long long opens = 0, taps = 0;  // the sandbox's work
};

// Searches level n from a new game (record null) or from a save record.
Report solve(const Library& lib, int level, const Json* record, const Options& opts);

// The hint's next step from a live level (see above). Nothing when no step was found within the
// budget, or the level stands on its start or final page.
struct Hint {
  Move move;
  // The room each line of move.lines is played in, the one its `@room` names: a way kept between
  // presses is read in its own rooms, not in whichever room the player stands in by then.
  std::vector<int> rooms;
  // The lines up to the progress; those after it only go back to the room view.
  std::size_t reached = 0;
  bool towardsFinal = false;  // the step is on a path to the final page, not just to progress
  std::size_t states = 0;
};
std::optional<Hint> nextStep(const Library& lib, const LevelEngine& live, std::size_t maxStates);

// nextStep as a search taken a piece at a time, for a caller that must not wait for all of it
// (the web page, between two frames): the sandbox opened on the live record, then one state
// expanded a step. nextStep is one of these run to its end, so both give the same hint.
class NextStepSearch {
 public:
  // Reads the live level's record and open views now; what it finds is the way from them.
  NextStepSearch(const Library& lib, const LevelEngine& live, std::size_t maxStates);
  ~NextStepSearch();
  NextStepSearch(NextStepSearch&&) noexcept;
  NextStepSearch& operator=(NextStepSearch&&) noexcept;
  NextStepSearch(const NextStepSearch&) = delete;
  NextStepSearch& operator=(const NextStepSearch&) = delete;

  // One piece; false once the search is over (found, out of states, or it could not go on).
  bool step();
  bool over() const;
  // Once over: the hint, as a way from what `live` shows; `live` is the level the search was
  // made from, still showing what it showed then (the caller checks that). Nothing when none
  // was found.
  std::optional<Hint> result(const LevelEngine& live) const;

 private:
  struct Walk;
  std::unique_ptr<Walk> walk_;  // null: over without a hint
  std::size_t maxStates_;
};

class UseTable;
// The moves of the view the level shows, as the search makes them (every item on every target
// without a use table); the arrows, Down and the window's close button are not among them.
std::vector<Move> movesHere(LevelEngine& level, const UseTable* uses);
// The item uses (select, then tap a `hitMc`) the use table leaves out of the moves of the view the
// level shows, so that a test can play each and see that it changes nothing.
std::vector<Move> usesLeftOut(LevelEngine& level, const UseTable& uses);

// The sandbox's canonical key of the live state of a level (see above); used to recognise the
// live state in the sandbox and in tests.
std::string stateKey(const LevelEngine& level, bool gate);

}  // namespace gv::solver
