// The art packer web/build.sh runs (under node) before the page is assembled: the JSON parts read
// and checked as the loader does, the whole checked against what this build's game names (the
// art check of `gloamveil check-art`), then the packed files the page reads:
//   gloamveil_pack OUT_DIR FIRST.json [PART.json ...]
// writes OUT_DIR/art-first.gva (the first part: the screens the app starts on) and
// OUT_DIR/art-rest.gva (one section for each further part, read one at a time after the first
// frame). Exit 0, or 1 with the faults on standard error.
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "platform/art_check.hpp"
#include "platform/art_pack.hpp"

#ifdef GV_WEB_SHELL
#include "shell/main_class.hpp"
#endif
#ifdef GV_WEB_LEVELS
#include "levels/levels.hpp"
#endif

namespace {

// What the game built into this web build names in the art.
gv::ArtNeeds gameArtNeeds() {
  gv::ArtNeeds needs;
#ifdef GV_WEB_SHELL
  gv::declareShellArt(needs);
#endif
#ifdef GV_WEB_LEVELS
  gv::declareLevelArt(needs);
#endif
  return needs;
}

constexpr std::size_t kMaxFileBytes = 64u << 20;

using File = std::unique_ptr<std::FILE, int (*)(std::FILE*)>;

bool readFile(const std::string& path, std::string& out) {
  const File in(std::fopen(path.c_str(), "rb"), &std::fclose);
  if (!in) return false;
  char buf[1 << 16];
  for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, in.get())) > 0;) {
    if (out.size() + n > kMaxFileBytes) return false;
    out.append(buf, n);
  }
  return !std::ferror(in.get());
}

bool writeFile(const std::string& path, const std::string& data) {
  const File out(std::fopen(path.c_str(), "wb"), &std::fclose);
  return out && std::fwrite(data.data(), 1, data.size(), out.get()) == data.size() &&
         std::fflush(out.get()) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: gloamveil_pack OUT_DIR FIRST.json [PART.json ...]\n");
    return 2;
  }
  const std::string outDir = argv[1];
  std::vector<std::string> texts(static_cast<std::size_t>(argc - 2));
  std::vector<gv::ArtText> parts;
  for (int i = 2; i < argc; ++i) {
    std::string& text = texts[static_cast<std::size_t>(i - 2)];
    if (!readFile(argv[i], text)) {
      std::fprintf(stderr, "%s: cannot read (or larger than 64 MB)\n", argv[i]);
      return 1;
    }
    parts.push_back({text, argv[i]});
  }
  gv::Library lib;
  // Small sections (a millisecond or two of a phone's time each): the page reads as many between
  // two frames as fit in a few milliseconds.
  constexpr std::size_t kSectionSymbols = 25;
  auto sections = gv::packJsonParts(parts, lib, kSectionSymbols);
  if (!sections) {
    std::fprintf(stderr, "%s\nart: not packed\n", sections.error().c_str());
    return 1;
  }
  const auto problems = gv::checkArt(lib, gameArtNeeds());
  for (const std::string& p : problems) std::fprintf(stderr, "%s\n", p.c_str());
  if (!problems.empty()) {
    std::fprintf(stderr, "art check: %zu problems; not packed\n", problems.size());
    return 1;
  }
  std::vector<std::string> rest(sections->begin() + 1, sections->end());
  const std::string first = gv::packFile({sections->front()});
  const std::string more = gv::packFile(rest);
  if (!writeFile(outDir + "/art-first.gva", first) || !writeFile(outDir + "/art-rest.gva", more)) {
    std::fprintf(stderr, "%s: cannot write the packed art\n", outDir.c_str());
    return 1;
  }
  std::printf(
      "art packed: %zu symbols; art-first.gva %zu bytes, art-rest.gva %zu bytes in %zu "
      "sections\n",
      lib.symbols.size(), first.size(), more.size(), rest.size());
  return 0;
}
