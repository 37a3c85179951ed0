// `gloamveil soak`: random but reproducible play through the real hit test, with the game's
// invariants checked after every event and each finding shrunk to a short scenario file.
#pragma once

#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <vector>

#include "platform/art.hpp"

namespace gv::harness {

struct SoakOptions {
  std::vector<int> levels;  // the levels played (the command line's: every level of the list)
  std::uint64_t seed = 1;   // the first episode's; episode i plays seed + i
  long events = 20000;      // per level
  int episodeEvents = 5000;
  std::filesystem::path store;     // shared by all episodes; empty: a fresh folder each
  std::filesystem::path findings;  // where shrunk scenario files go
  long records = 0;                // per level: the record generator instead of play
  int recordEvents = 200;          // played after each record that continues
};

// Prints one line per episode (`ok seed S level L: ...` or `FAIL seed S event E: what broke`
// with the shrunk file's path), then `N events, N findings`. Returns 0 only with no finding.
int runSoak(const Library& lib, const SoakOptions& opts, std::ostream& out);

// Valid records saved along each walkthrough, mutated at the level of JSON values: each one the
// level accepts is continued, played for opts.recordEvents events, saved, and what it saved must
// be accepted again. Prints `FAIL level L seed S record I: ...` for each finding, with the
// record kept in opts.findings, then `N records tried, N accepted, N accepted and then refused
// after play, N findings`. Returns 0 only with no finding.
int runRecordSoak(const Library& lib, const SoakOptions& opts, std::ostream& out);

}  // namespace gv::harness
