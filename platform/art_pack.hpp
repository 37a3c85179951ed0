// The art in a packed binary form, for a page that must turn it into the library in milliseconds
// (JSON text costs it hundreds). JSON stays the source: web/build.sh packs what the JSON loader and
// the art check accepted. A packed file is a list of sections, each one part of the library; the
// reader checks every field's bounds and the invariants the runtime relies on, so that a damaged
// file is an error text, never a crash.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/art.hpp"
#include "platform/result.hpp"

namespace gv {

// What one section holds: the library's settings (root, stage, fps) or not, and these symbols
// and sounds of the library.
struct PackPart {
  bool settings = false;
  std::vector<std::string> symbols;
  std::vector<std::string> sounds;
};

// A section; every name in part must be in lib.
std::string packSection(const Library& lib, const PackPart& part);
// A file of sections, read back by packedSections.
std::string packFile(const std::vector<std::string>& sections);

// JSON parts to packed sections: the first part read as parseLibraryPart reads it, each further
// one as addLibraryPart does, then the whole checked (checkLibrary). One section a part; with
// maxSymbols, a further part goes in sections of at most that many symbols (the first part is
// always one). whole receives the library, for the art check.
struct ArtText {
  std::string_view text;
  std::string fileName;
};
Result<std::vector<std::string>> packJsonParts(const std::vector<ArtText>& parts, Library& whole,
                                               std::size_t maxSymbols = 0);

// The sections of a packed file, as views into data.
Result<std::vector<std::string_view>> packedSections(std::string_view data,
                                                     std::string_view fileName);
// The first section: it carries the settings, and may name child symbols that later sections
// bring.
Result<Library> readPackedFirst(std::string_view section, std::string_view fileName);
// A further section: symbols and sounds the library does not have yet. Nothing of lib moves.
// Once the last is in, checkLibrary (art_load.hpp) checks the whole.
std::optional<std::string> addPacked(Library& lib, std::string_view section,
                                     std::string_view fileName);

}  // namespace gv
