// What a level's data names in the art, read from the data alone: the engine's needs, each spot's
// room picture, close-up content and pickups, the in-room targets, the inspection windows, the
// puzzles' pieces, and the cells the level's words turn.
#include "levels/level_art.hpp"

#include "levels/puzzle_level.hpp"
#include "platform/art_names.hpp"
#include "puzzles/puzzle_art.hpp"

namespace gv {

void declareLevelDataArt(ArtNeeds& needs, const LevelData& d, const std::string& level,
                         const std::string& by) {
  const LevelConfig& cfg = d.config;
  declareEngineArt(needs, cfg, level, by);
  puzzles::declarePuzzleArt(needs, d.puzzles, cfg.number, level);
  auto locked = [&cfg](int room, int spot) {
    const auto r = static_cast<std::size_t>(room - 1), k = static_cast<std::size_t>(spot - 1);
    return r < cfg.completeStart.size() && k < cfg.completeStart[r].size() &&
           cfg.completeStart[r][k] == 1;
  };
  for (const SpotScript& s : d.content.spots) {
    const std::string k = num(s.spot);
    const std::string spotPath =
        level + "/" + roomFrame(s.room) + ":" + roomClipName(s.room) + "/" + spotClipName(s.spot);
    const std::string content = spotPath + "/a2:" + spotContentName(s.spot);
    if (s.looksOnSpot) {
      // The spot itself turns to its third picture, which draws what the spot offers.
      if (!s.looks.empty() || locked(s.room, s.spot))
        needs.add({spotPath, {"a1", "a2", "a3"}, 3, by});
      for (const Pickup& p : s.spotHides)
        needs.add({spotPath + "/a3:" + pickupName(p, p.first), {}, 0, by});
      if (!s.content.empty()) declareContent(needs, cfg, content, s.content, by);
    } else {
      declareSpotArt(needs, cfg, level, s, by);
    }
    // A dial lock's reward lies on its content's last label.
    if (!s.opensPuzzle.empty())
      for (const puzzles::DialLockInstance& inst : d.puzzles.dialLocks)
        if (inst.field == s.opensPuzzle && !s.looksOnSpot)
          needs.add(
              {content + "/a4:" + pickupClip(inst.reward.item, inst.reward.instance), {}, 0, by});
  }
  for (const InRoomScript& t : d.content.inRoom) {
    const int r = t.target.room;
    declareContent(needs, cfg,
                   level + "/" + roomFrame(r) + ":" + roomClipName(r) + "/" + t.target.child,
                   t.target.content, by);
  }
  declareWindows(needs, cfg, level, by);
  // A cell whose look follows a flag shows it on its cell (both frames) and on the flying copy.
  for (const LevelOperation& op : d.operations)
    for (const LevelWord& w : op.words) {
      if (w.kind != LevelWord::Kind::CellLookFollows) continue;
      const std::string md = cellName(w.item);
      needs.add({level + "/a1:PAN_MC/CONT_MC/" + md + "/#1:hit1", {}, 2, by});
      needs.add({level + "/a1:PAN_MC/CONT_MC/" + md + "/#2:hit1", {}, 2, by});
      needs.add({level + "/a1:called/#" + num(w.item) + ":" + md + "/hit1", {}, 2, by});
    }
  // An item of several instances counts them on its cell.
  for (std::size_t i = 0; i < cfg.instances.size(); ++i)
    if (cfg.instances[i] > 1)
      needs.add(
          {level + "/a1:PAN_MC/CONT_MC/" + cellName(static_cast<int>(i) + 1) + "/stxt", {}, 0, by});
}

}  // namespace gv
