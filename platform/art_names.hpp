// The art's naming rules, written once: the Clips and fields a level's rooms, spots, items and
// pickups are found under. Shell, engine, levels, puzzles, solver, probe, soak and checks build
// them here.
#pragma once

#include <string>

namespace gv {

inline std::string num(int n) {
  return std::to_string(n);
}
// A room's frame of the level Clip and its Clip: "a<r>", `Clip<r>`.
inline std::string roomFrame(int room) {
  return "a" + num(room);
}
inline std::string roomClipName(int room) {
  return "Clip" + num(room);
}
// Zoom spot k: `m<k>`, its close-up content `m<k>_1`, its room picture `m<k>_2`.
inline std::string spotClipName(int spot) {
  return "m" + num(spot);
}
inline std::string spotContentName(int spot) {
  return "m" + num(spot) + "_1";
}
inline std::string spotPictureName(int spot) {
  return "m" + num(spot) + "_2";
}
// The field of spot k of room r, `Z_<k>_CLIP<r>`, and the script that binds it, `Z_<k>_FUN<r>`.
inline std::string spotField(int room, int spot) {
  return "Z_" + num(spot) + "_CLIP" + num(room);
}
inline std::string spotBinding(int room, int spot) {
  return "Z_" + num(spot) + "_FUN" + num(room);
}
// Item N's cell in the panel, `md<N>`.
inline std::string cellName(int item) {
  return "md" + num(item);
}
// A pickup's Clip: `obj<N>_<i>` (instance 0 for a single pickup).
inline std::string pickupClip(int item, int instance) {
  return "obj" + num(item) + "_" + num(instance);
}
// Level n's Clip on `StartGameMc`, `MainGameMc<n>`.
inline std::string levelClipName(int level) {
  return "MainGameMc" + num(level);
}
// The art-check path of level n's Clip and the name its needs are reported under.
inline std::string levelArtPath(int level) {
  return "a5:StartGameMc/a" + num(level) + ":" + levelClipName(level);
}
inline std::string levelTitle(int level) {
  return "Level " + num(level);
}

}  // namespace gv
