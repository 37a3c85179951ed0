// The shipped art, read once for the whole test program: the level tests open many sessions on it.
#pragma once

#include <gtest/gtest.h>

#include "platform/art_load.hpp"

namespace gv {

inline const Library& gameArt() {
  static const Library lib = [] {
    auto r = loadLibrary(GV_SOURCE_DIR "/art/library");
    if (!r) ADD_FAILURE() << r.error();
    return r ? r.value() : Library{};
  }();
  return lib;
}

}  // namespace gv
