// A scenario script: parsed, and when it parses, played on the harness's bare session over its
// fixture art, so that every command's reading and running meets hostile arguments. Scripts that
// would play for long (many waits or settles) are cut to their first commands.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "apps/headless/runner.hpp"
#include "apps/headless/scenario.hpp"
#include "platform/art_load.hpp"

namespace {

const gv::Library& art() {
  static const gv::Library lib = [] {
    auto r = gv::loadLibrary(std::string(GV_SOURCE_DIR) + "/tests/scenarios/harness/art");
    return r.ok() ? r.value() : gv::Library{};
  }();
  return lib;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  gv::harness::Parsed p = gv::harness::parseScript(text, "fuzz.scn");
  if (!p.errors.empty() || p.script.commands.size() > 64) return 0;
  // Game time costs real time (every frame tick runs): an hour of waits is a slow input, not a
  // hang of the game. Twenty seconds cover every timer of the harness art.
  double waits = 0;
  for (const auto& c : p.script.commands) {
    if (c.name() == "wait") waits += c.numbers.front();
    if (c.name() == "settle") waits += 5'000;
  }
  if (waits > 20'000) return 0;
  gv::harness::RunOptions opts;
  opts.makeApp = gv::harness::bareApp();
  (void)gv::harness::runText(art(), text, "fuzz.scn", opts);
  return 0;
}
