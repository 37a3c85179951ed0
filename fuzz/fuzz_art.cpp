// The art library's reader: any text either loads as a consistent library or is refused with an
// error; either way nothing crashes, leaks or hangs. Also as a two-part load, split at a byte the
// input itself chooses, the way the web page reads its first screen first.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/art_load.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  auto whole = gv::parseLibrary(text, "fuzz.json");
  if (whole.ok() && whole.value().symbols.empty()) return 0;
  if (size < 2) return 0;
  const std::size_t cut = data[0] % size;
  auto first = gv::parseLibraryPart(text.substr(1, cut), "first.json");
  if (first.ok()) (void)gv::completeLibrary(first.value(), text.substr(1 + cut), "second.json");
  return 0;
}
