// Draws the Clip tree on the page's canvas through the 2D context: shapes, texts, glow filters,
// visibility, transforms and display order, in device pixels (exact fit times pixel ratio).
#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "platform/art.hpp"
#include "platform/clip.hpp"
#include "platform/display_list.hpp"

namespace gv::web {

class Renderer {
 public:
  // The stage's size in its own units, which the canvas fills.
  Renderer(double stageWidth, double stageHeight) : stageW_(stageWidth), stageH_(stageHeight) {}

  // sx, sy: device pixels per stage unit on each axis. A frame that would draw exactly what the
  // canvas shows already is not drawn again: the canvas keeps it, and the browser has no new
  // picture to take over (on a phone, a copy of millions of pixels a frame). A frame that differs
  // in a part of the screen (a score, a count, a small animation) draws that part alone.
  void draw(const Clip& root, double sx, double sy);
  // Motion over the frames, drawn by the page over them and visual only (the game's clock and
  // logic wait for none of it): the screen as it stands fading out over the next frames (a room
  // change's cross-fade); a piece drawn on its own now (captureSprite) and then lifted out of the
  // scene toward the box `to` (stage units) when it was picked up. Frames are drawn whole while
  // any of it runs, and once more after.
  void fadeFrom();
  void captureSprite(const Clip& piece, double sx, double sy);
  void lift(const Rect& to, double sx, double sy);
  // Motion ran over the last frame: the next one is wanted (to go on, or to draw it away).
  bool moving() const { return moved_; }
  // The canvas lost what it showed (hidden, its context restored): the next frame draws whole.
  void forget() { shownValid_ = false; }
  int primitives() const { return primitives_; }  // in the last frame
  // Names each face and size the library's texts use to the page, which makes the browser ready
  // for them between frames: the first text in a font costs milliseconds, paid before a screen
  // needs it rather than in the frame that shows it.
  static void announceFonts(const Library& lib);
  // The images the page should fetch next, in order (the page fetches them after the first frame).
  static void orderImages(const std::vector<std::string>& srcs);

 private:
  // Draws the frame's items that meet the box over it, or all of them over the whole canvas.
  void emit(const DeviceBox* part) const;
  void emitItems(const DisplayList& list, const DeviceBox* part) const;
  DisplayList::ImageLook imageLook(const Shape& s);
  int textId(const TextField& t);
  int imageId(const std::string& src);

  double stageW_, stageH_;
  std::unordered_map<const TextField*, int> texts_;
  std::unordered_map<std::string, int> images_;
  // The frame being drawn, and the one the canvas shows (when shownValid_).
  DisplayList now_, shown_;
  bool shownValid_ = false;
  bool moved_ = false;  // the last frame had motion over it
  DisplayList sprite_;
  int primitives_ = 0;
};

}  // namespace gv::web
