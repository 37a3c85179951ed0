// The settings file: any text either applies as a whole or is refused naming the key, and a
// refused file changes nothing.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/settings.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  gv::Settings s;
  if (gv::Settings::loadJson(text, s)) {
    const gv::Settings d;
    if (s.privacy_link != d.privacy_link || s.ad_unit_banner != d.ad_unit_banner) std::abort();
  }
  // One line as the scenario command `settings KEY "VALUE"` hands it over.
  const std::size_t eq = text.find('=');
  if (eq != std::string_view::npos) (void)s.set(text.substr(0, eq), text.substr(eq + 1));
  return 0;
}
