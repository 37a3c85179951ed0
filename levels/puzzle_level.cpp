// Shared level-side pieces: the puzzle-carrying controller, dial-lock spots and spot art needs.
#include "levels/puzzle_level.hpp"
#include "levels/puzzle_tables.hpp"

#include <algorithm>

namespace gv {

PuzzleLevel* puzzleLevelOf(LevelEngine& e, std::string_view what) {
  // The cast is unchecked and rests on hasPuzzles(): an engine class that answers true must be a
  // PuzzleLevel or derive from it. On null the callers' hooks do nothing beyond the line logged
  // here.
  auto* l = e.hasPuzzles() ? static_cast<PuzzleLevel*>(&e) : nullptr;
  if (!l)
    e.platform().log.line("level " + std::to_string(e.levelNumber()) + ": " + std::string(what) +
                          " needs a controller with puzzles");
  return l;
}

// Scripts, addPuzzleOperations and checkLevelFolder must agree on this name, so the suffix is kept
// in one place.
std::string sequenceSetup(std::string_view id) {
  return std::string(id) + "_ORDER_FUN";
}
// Level 3 passes "Z_2_CLIP3" and so names the hook "Z_2_CLIP3_wheels".
std::string wheelsSetup(std::string_view field) {
  return std::string(field) + "_wheels";
}

// Each loop goes through the instances of all levels and keeps those of c.number, so the number
// has to be set before this is called.
void addPuzzleOperations(LevelConfig& c) {
  for (const puzzles::DialLockInstance& inst : dialLockInstances()) {
    if (inst.level != c.number) continue;
    // The hook holds a reference to the instance, not a copy, so the list must outlive the config.
    // The lock receives shared ownership of the content Clip, which therefore must already be held
    // by a shared pointer.
    c.addHook(std::string(inst.field), [&inst](LevelEngine& e, Clip& content) {
      if (PuzzleLevel* l = puzzleLevelOf(e, inst.field))
        l->dialLock().bind(inst, content.shared_from_this());
    });
  }
  for (const puzzles::TileSwapInstance& inst : tileSwapInstances()) {
    if (inst.level != c.number) continue;
    // Registered under the setup name that a content state's hooks give, while the log message
    // uses the field.
    c.addHook(std::string(inst.setupName), [&inst](LevelEngine& e, Clip& content) {
      if (PuzzleLevel* l = puzzleLevelOf(e, inst.field))
        l->tileSwap().start(inst, content.shared_from_this());
    });
  }
  for (const puzzles::ClickSequenceInstance& inst : clickSequenceInstances()) {
    if (inst.level != c.number) continue;
    c.addHook(sequenceSetup(inst.id), [&inst](LevelEngine& e, Clip& content) {
      if (PuzzleLevel* l = puzzleLevelOf(e, inst.id))
        l->clickSequence().start(inst, content.shared_from_this());
    });
  }
  for (const puzzles::WheelsInstance& inst : wheelsInstances()) {
    if (inst.level != c.number) continue;
    c.addHook(wheelsSetup(inst.field), [&inst](LevelEngine& e, Clip& content) {
      if (PuzzleLevel* l = puzzleLevelOf(e, inst.field))
        l->wheels().start(inst, content.shared_from_this());
    });
  }
}

namespace {
std::vector<std::string> labelsOf(const ChildLook& l) {
  // The resting label "a1" comes first even with no looks, so the list is never empty.
  std::vector<std::string> labels{"a1"};
  for (const Look& k : l.looks) labels.push_back(k.label);
  return labels;
}
}  // namespace

void declareContent(ArtNeeds& needs, const LevelConfig& cfg, const std::string& path,
                    const ContentScript& script, const std::string& by) {
  std::vector<std::string> labels;
  // Labels count from 1 and the list from 0: a script of six states needs "a1" to "a6" and six
  // frames.
  for (std::size_t i = 1; i <= script.size(); ++i) labels.push_back("a" + num(static_cast<int>(i)));
  needs.add({path, labels, static_cast<int>(script.size()), by});
  for (std::size_t i = 0; i < script.size(); ++i) {
    const ContentState& st = script[i];
    const std::string at = path + "/a" + num(static_cast<int>(i) + 1) + ":";
    // Parts are asked for under their own state's label, so a target that exists only on another
    // label does not meet the need.
    if (isTarget(st.arm)) needs.add({at + "hitMc", {}, 0, by});
    // The stacked target shows each placed instance in its own cup `hit<flag>`.
    if (const auto* t = std::get_if<TargetArm>(&st.arm); t && t->use == UseKind::Stacked)
      for (int f : cfg.sameObjHitVal) needs.add({at + "hit" + num(f), {"a1", "a2", "a3"}, 3, by});
    if (std::holds_alternative<SubViewArm>(st.arm) || std::holds_alternative<ClickArm>(st.arm))
      needs.add({at + "clickmc", {}, 0, by});
    for (const Pickup& p : st.pickups)
      for (int inst = p.first; inst <= p.last; ++inst)
        needs.add({at + pickupName(p, inst), {}, 0, by});
    for (const ChildLook& l : st.childLooks) needs.add({at + l.child, labelsOf(l), 0, by});
  }
}

std::string declareSpotArt(ArtNeeds& needs, const LevelConfig& cfg, const std::string& level,
                           const SpotScript& s, const std::string& by) {
  const std::string spotPath =
      level + "/" + roomFrame(s.room) + ":" + roomClipName(s.room) + "/" + spotClipName(s.spot);
  const std::string pic = spotPath + "/a1:" + spotPictureName(s.spot);
  const std::string content = spotPath + "/a2:" + spotContentName(s.spot);
  // A spot with looks "a2" and "a3" asks for "a1", "a2" and "a3". With no looks and no door only
  // "a1" is left, and the picture is not asked for below.
  std::vector<std::string> looks{"a1"};
  for (const Look& l : s.looks) looks.push_back(l.label);
  if (s.door) looks.push_back("a2");
  // A room picture that never changes (a switch, a clue, a free pickup) may be left out; the
  // door's shows it on its second frame.
  if (looks.size() > 1) needs.add({pic, looks, s.door ? 2 : 0, by});
  for (const Pickup& p : s.pictureHides)
    for (int inst = p.first; inst <= p.last; ++inst)
      needs.add({pic + "/" + pickupName(p, inst), {}, 0, by});
  // Only the child's name matters here; the flag decides when it shows, not whether the art must
  // have it.
  for (const auto& [child, flag] : s.pictureShowWhile) needs.add({pic + "/" + child, {}, 0, by});
  for (const ChildLook& l : s.pictureChildLooks)
    needs.add({pic + "/a1:" + l.child, labelsOf(l), 0, by});
  // The spot's own pickups lie on the closed picture it rests on.
  for (const Pickup& p : s.spotHides)
    needs.add({spotPath + (s.looksOnSpot ? "/a3:" : "/a1:") + pickupName(p, p.first), {}, 0, by});
  // Spots that only open a puzzle may have no script. Their content path is still returned, and
  // callers add the dial lock's reward beneath it.
  if (!s.content.empty()) declareContent(needs, cfg, content, s.content, by);
  for (const Pickup& p : s.simple) needs.add({content + "/" + pickupName(p, p.first), {}, 0, by});
  if (s.door) needs.add({pic + "/a2:door", {"a1", "a2", "a3", "a4"}, 4, by});
  return content;
}

void declareWindows(ArtNeeds& needs, const LevelConfig& cfg, const std::string& level,
                    const std::string& by) {
  // Windows count from 1 in the art, so cfg.windows[0] is looked for at "a1:in_1" and a config
  // without windows declares nothing.
  for (std::size_t w = 1; w <= cfg.windows.size(); ++w) {
    const std::string i = num(static_cast<int>(w));
    declareContent(needs, cfg, level + "/a1:InWind/a" + i + ":in_" + i, cfg.windows[w - 1], by);
  }
}

}  // namespace gv
