// Draws the Clip tree on the page's canvas through the 2D context: shapes, texts, glow filters,
// visibility, transforms and display order, in device pixels (exact fit times pixel ratio).
#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "platform/art.hpp"
#include "platform/clip.hpp"

namespace gv::web {

class Renderer {
 public:
  // sx, sy: device pixels per stage unit on each axis. A frame that would draw exactly what the
  // canvas shows already is not drawn again: the canvas keeps it, and the browser has no new
  // picture to take over (on a phone, a copy of millions of pixels a frame).
  void draw(const Clip& root, double sx, double sy);
  // The canvas lost what it showed (hidden, its context restored): the next frame draws whole.
  void forget() { shown_.clear(); }
  int primitives() const { return primitives_; }  // in the last frame
  // Names each face and size the library's texts use to the page, which makes the browser ready
  // for them between frames: the first text in a font costs milliseconds, paid before a screen
  // needs it rather than in the frame that shows it.
  static void announceFonts(const Library& lib);

 private:
  void walk(const Clip& c, const Matrix& m, bool glowing);
  void emit() const;
  int textId(const TextField& t);

  std::unordered_map<const TextField*, int> texts_;
  // A frame's drawing calls as numbers (and the texts the logic set), built by walk and drawn by
  // emit; shown_ is the one on the canvas.
  std::vector<double> ops_, shown_;
  std::string strings_, shownStrings_;
  int primitives_ = 0;
};

}  // namespace gv::web
