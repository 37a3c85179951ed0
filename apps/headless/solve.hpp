// `gloamveil solve`: the completability search of solver/ on the command line.
#pragma once

#include <filesystem>
#include <iosfwd>

#include "platform/art.hpp"
#include "platform/settings.hpp"

namespace gv::harness {

struct SolveArgs {
  int level = 0;
  std::filesystem::path store;  // the level's record there is the start; none: a new game
  bool all = false;
  Settings settings;  // --settings FILE: the game the search plays
};

// Exit codes: 0 solvable (with --all: no dead end), 1 no way forward, 2 the search cannot run.
int runSolve(const Library& lib, const SolveArgs& args, std::ostream& out, std::ostream& err);

}  // namespace gv::harness
