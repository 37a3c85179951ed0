// The real app for the harness: the shell (MainClass) with the three levels, and what the art
// must hold for them.
#pragma once

#include "apps/headless/runner.hpp"
#include "platform/art_check.hpp"

namespace gv::harness {

// `start`: MainClass(device.platform(), settings, levelFactory()), then start() in a step.
AppFactory shellApp();

// Everything the shell and the levels name in the art.
ArtNeeds gameArtNeeds();

}  // namespace gv::harness
