// Which image files a part of the art shows, and the order a level's images are fetched in: the
// room on screen first, then its neighbours, then the rest of the level, so that no room waits
// for the whole level.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/art.hpp"

namespace gv {

// The image files the symbol's tree can show on any of its frames, each once, as met depth first.
std::vector<std::string> imagesOf(const Library& lib, const Symbol& sym);

// The level symbol's images, in fetch order: those of its child span named roomPrefix<room>
// (a room: "Clip3"), then of the rooms nearest it by number (room - 1 before room + 1), then the
// rest of the level's tree.
std::vector<std::string> levelImageOrder(const Library& lib, const Symbol& level, int room,
                                         std::string_view roomPrefix = "Clip");

}  // namespace gv
