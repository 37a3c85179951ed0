// What the logic needs from the art, and the check that names every piece the art lacks.
// Each module lists its needs in a `declareArt(ArtNeeds&)` function; the app collects them.
#pragma once

#include <iosfwd>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/art.hpp"
#include "platform/clip.hpp"

namespace gv {

// path: instance names from the root symbol joined by '/', each optionally restricted to a frame
// of its parent: "a5:StartGameMc/a1:MainGameMc1/m1" (on the parent's frame labelled "a5"),
// "#3:m1" (on frame 3), "m1" (on some frame). "symbol:Name/..." starts at a symbol by name (art
// instantiated by code); "" or "/" is the root symbol itself. The symbol the path ends on must
// carry every label in labels and at least minFrames frames.
struct ArtNeed {
  std::string path;
  std::vector<std::string> labels;
  int minFrames = 0;
  std::string neededBy;  // who asks, for the report: "Level 1", "sound menu"
};

class ArtNeeds {
 public:
  void add(ArtNeed need) { needs_.push_back(std::move(need)); }
  // Needs that name no neededBy get this one.
  void addAll(std::vector<ArtNeed> needs, std::string_view neededBy = {});
  const std::vector<ArtNeed>& all() const { return needs_; }
  // A fault of the logic's own tables found while declaring: no art can meet it, so the check
  // reports it as it stands and the game does not start.
  void refuse(std::string problem) { refused_.push_back(std::move(problem)); }
  const std::vector<std::string>& refused() const { return refused_; }

 private:
  std::vector<ArtNeed> needs_;
  std::vector<std::string> refused_;
};

// Every refused table first, then every missing symbol, child, label, frame or frame count, once
// each, in the order of the needs:
//   missing child "MainGameMc1" on frame "a1" of StartGameMc (path a5:StartGameMc/a1:MainGameMc1,
//   needed by Level 1)
// Names after "on"/"of" are symbol names; the path shown ends at the segment that failed.
std::vector<std::string> checkArt(const Library& lib, const ArtNeeds& needs);

// The strip at the bottom of the stage that a banner advert may cover (a 320 x 50 banner on a
// phone of about 750 x 385 CSS pixels in landscape, where the stage fills the window): nothing
// the player taps may lie in it. checkArt reports every need whose path ends on such a piece (a
// target `hitMc`, an opener `clickmc`, a pickup `obj<N>_<I>`, a part `hit<N>`, a dial `c<N>`,
// a `door`, a tile of a close-up, or a room's picture `m<K>_2` of a spot) with a drawn or hit
// area reaching into it, on any frame the path allows.
inline constexpr Rect kBannerStrip{230, 418, 340, 62};

// Prints each problem on its own line, then "art check: N problems" or "art check: ok, S symbols";
// returns 0 when nothing is missing, else 1.
int runCheckArt(const Library& lib, const ArtNeeds& needs, std::ostream& out);

}  // namespace gv
