// One frame's drawing, taken from the Clip tree: the calls a 2D canvas makes for it, in display
// order, as one flat list of numbers, and the device-pixel box each drawn item can touch. Two
// frames' lists give the part of the screen where they differ, so that a frame that changes a
// score's text redraws the text's box and not the whole screen.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/art.hpp"
#include "platform/clip.hpp"

namespace gv {

struct DeviceBox {
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  bool empty() const { return x1 <= x0 || y1 <= y0; }
  double area() const { return empty() ? 0 : (x1 - x0) * (y1 - y0); }
  void unite(const DeviceBox& o);
  bool meets(const DeviceBox& o) const {
    return !empty() && !o.empty() && x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1;
  }
};

class DisplayList {
 public:
  // The calls, each followed by its numbers:
  //   Transform a b c d tx ty
  //   Shape kind x y w h radius npoints fill fillAlpha stroke strokeAlpha strokeWidth, then the
  //     points as x, y (fill and stroke are 0xRRGGBB, -1 for none)
  //   Text id x y w h                   the art's own text, id from the caller's TextIds
  //   TextAs id length x y w h          the art's text in a text the logic set (the item's text)
  //   GlowOn colour alpha blur strength inner knockout, blur in device pixels
  //   GlowOff
  //   Image id ready x y w h srcRect srcX srcY srcW srcH   ready 0 while the page has not the
  //     image yet (it draws nothing then: what lies under it shows); the ready image is another
  //     call, so the frame it arrives in redraws its box
  //   Gradient radial x0 y0 r0 x1 y1 r1 n, then n stops as at, rgb, alpha: the next Shape's fill
  //   Light shadowRgb shadowAlpha blur dx dy blend   for the next Shape or Image (blur and
  //     offset in device pixels; shadowAlpha 0: no shadow), until LightOff
  //   LightOff
  //   MaskOn kind x y w h radius npoints, then the points: what follows until MaskOff shows only
  //     inside this outline (under the transform before it)
  //   MaskOff
  enum Op : int {
    kTransform,
    kShape,
    kText,
    kTextAs,
    kGlowOn,
    kGlowOff,
    kImage,
    kGradient,
    kLight,
    kLightOff,
    kMaskOn,
    kMaskOff
  };
  // A primitive with its transform, or a glowing branch whole: the unit a frame redraws.
  struct Item {
    std::size_t op0 = 0, op1 = 0;  // its calls in ops()
    std::size_t s0 = 0, s1 = 0;    // the texts it shows in texts()
    DeviceBox box;                 // every device pixel it can change
  };
  // The page's number for one of the art's text fields, the same for it in every frame.
  using TextIds = std::function<int(const TextField&)>;
  // The page's number for an image's file, and whether the page has the image ready to draw.
  struct ImageLook {
    int id = -1;
    bool ready = false;
  };
  using ImageIds = std::function<ImageLook(const Shape&)>;

  // sx, sy: device pixels per stage unit on each axis.
  void build(const Clip& root, double sx, double sy, const TextIds& ids,
             const ImageIds& images = {});
  // One Clip's branch alone, where it stands on the stage (a piece drawn on its own).
  void buildBranch(const Clip& branch, double sx, double sy, const TextIds& ids,
                   const ImageIds& images);

  const std::vector<double>& ops() const { return ops_; }
  const std::vector<Item>& items() const { return items_; }
  std::string_view texts(const Item& i) const {
    return std::string_view(texts_).substr(i.s0, i.s1 - i.s0);
  }
  int primitives() const { return primitives_; }
  bool operator==(const DisplayList& o) const;

  // The device area a frame of this list has to draw over a canvas showing `before`: empty when
  // both draw the same. Outside it, every item that touches a pixel is the same in both lists and
  // in the same order, so the pixel stays as it is.
  DeviceBox changedFrom(const DisplayList& before) const;

 private:
  void buildFrom(const Clip& top, const Matrix& placed, double sx, double sy, const TextIds& ids,
                 const ImageIds& images);
  struct Looks {
    const TextIds& texts;
    const ImageIds& images;
  };
  void walk(const Clip& c, const Matrix& m, bool glowing, const Looks& looks);
  void item(std::size_t op0, std::size_t s0, const DeviceBox& box);
  // The shape's light (gradient, shadow, blend) before it, and the box its shadow grows it to;
  // lit: a LightOff must follow the shape.
  DeviceBox light(const Shape& sh, const Matrix& m, const DeviceBox& box, bool& lit);
  // The items from `first` on made one, of the box given (a glowing or masked branch).
  void joinItems(std::size_t first, std::size_t op0, std::size_t s0, const DeviceBox& box);
  bool sameItem(const Item& a, const DisplayList& other, const Item& b) const;

  std::vector<double> ops_;
  std::vector<Item> items_;
  std::string texts_;
  int primitives_ = 0;
};

}  // namespace gv
