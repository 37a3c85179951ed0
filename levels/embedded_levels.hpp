// The level folders packed into the program at build time (levels/embed_levels.cmake), for a
// build with no file system: each file by its path under the levels folder, "level1/rooms.json".
#pragma once

#include <string_view>
#include <vector>

namespace gv {

struct EmbeddedLevelFile {
  std::string_view path, text;
};
const std::vector<EmbeddedLevelFile>& embeddedLevelFiles();

}  // namespace gv
