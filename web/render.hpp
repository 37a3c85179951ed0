// Draws the Clip tree on the page's canvas through the 2D context: shapes, texts, glow filters,
// visibility, transforms and display order, in device pixels (exact fit times pixel ratio).
#pragma once

#include <unordered_map>

#include "platform/clip.hpp"

namespace gv::web {

class Renderer {
 public:
  // sx, sy: device pixels per stage unit on each axis.
  void draw(const Clip& root, double sx, double sy);
  int primitives() const { return primitives_; }  // drawn in the last frame

 private:
  void drawClip(const Clip& c, const Matrix& m, bool glowing);
  int textId(const TextField& t);

  std::unordered_map<const TextField*, int> texts_;
  int primitives_ = 0;
};

}  // namespace gv::web
