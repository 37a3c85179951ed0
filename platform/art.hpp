// The art library as data: symbols with frames, labels, children, shapes and texts, plus sounds.
// Loading and checking live in art.cpp and art_check.cpp; the runtime (clip.hpp) instantiates it.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace gv {

struct Point {
  double x = 0, y = 0;
  bool operator==(const Point&) const = default;
};

struct Color {
  std::uint32_t rgb = 0;  // 0xRRGGBB
  double alpha = 1.0;
  bool operator==(const Color&) const = default;
};

// Placement of a child at a keyframe; frames between keys interpolate linearly.
struct Transform {
  double x = 0, y = 0, scaleX = 1, scaleY = 1, rotation = 0;
  bool operator==(const Transform&) const = default;
};

struct Key {
  int frame = 1;
  Transform t;
  bool operator==(const Key&) const = default;
};

// One continuous placement of a named child over frames [from, to]. Two spans of the same name
// are two different instances: leaving and coming back makes a fresh Clip.
struct ChildSpan {
  std::string name;
  std::string symbol;
  int from = 1, to = 1;
  std::vector<Key> keys;  // sorted by frame, at least one
  bool visible = true;
  bool operator==(const ChildSpan&) const = default;
};

enum class ShapeKind { Rect, RoundRect, Ellipse, Line, Polygon, Image };

// Where an image takes taps: its whole box, the opaque cells of its alpha mask, or nowhere.
enum class ImageHit { Box, Alpha, None };

// A coarse alpha mask over an image's box, made with the image (art/FORMAT.md), so that the
// headless front end needs no image decoder: cols x rows cells in rows from the top, as runs that
// alternate clear and opaque, clear first, kept as their running ends.
struct AlphaMask {
  int cols = 0, rows = 0;
  std::vector<std::uint32_t> ends;
  // Whether the cell under (u, v), each 0..1 across the box, is opaque.
  bool opaqueAt(double u, double v) const;
  bool operator==(const AlphaMask&) const = default;
};

// A fill that changes over the shape: along a line, or between two circles (in the shape's own
// units), through colour stops at 0..1 in order.
struct GradientStop {
  double at = 0;
  Color color;
  bool operator==(const GradientStop&) const = default;
};
struct Gradient {
  bool radial = false;
  double x0 = 0, y0 = 0, r0 = 0, x1 = 0, y1 = 0, r1 = 0;  // linear: r0, r1 unused
  std::vector<GradientStop> stops;
  bool operator==(const Gradient&) const = default;
};

// A soft shadow under a shape: its colour, blur and offset in the shape's own units (scaled with
// it, as a glow's blur is).
struct Shadow {
  Color color{0x000000, 0.5};
  double blur = 0, dx = 0, dy = 0;
  bool operator==(const Shadow&) const = default;
};

// How a shape's colours meet what is under them: over it, or as light (multiply darkens, screen
// and add brighten).
enum class Blend { Normal, Multiply, Screen, Add };

struct Shape {
  ShapeKind kind = ShapeKind::Rect;
  int from = 1, to = 1;
  double x = 0, y = 0, w = 0, h = 0, radius = 0;  // Rect, RoundRect, Ellipse (bounding box)
  std::vector<Point> points;                      // Line (2 or more), Polygon (3 or more)
  std::optional<Color> fill;
  std::optional<Color> stroke;
  double strokeWidth = 1;
  // Image: the file (relative to the art folder) drawn into the box x, y, w, h; from the part
  // srcX, srcY, srcW, srcH of it when srcRect (one atlas holds many images).
  std::string src;
  bool srcRect = false;
  double srcX = 0, srcY = 0, srcW = 0, srcH = 0;
  ImageHit hit = ImageHit::Box;
  AlphaMask mask;  // with ImageHit::Alpha
  // Any shape: a gradient in place of the fill's colour (fill then holds its first stop's colour
  // at the most opaque stop's alpha, for what only asks whether it fills), a shadow, a blend.
  std::optional<Gradient> gradient;
  std::optional<Shadow> shadow;
  Blend blend = Blend::Normal;
  bool operator==(const Shape&) const = default;
};

enum class TextAlign { Left, Center, Right };

struct TextField {
  int from = 1, to = 1;
  std::string text;
  double x = 0, y = 0, w = 0, h = 0;
  double size = 16;
  Color color{0xFFFFFF, 1.0};
  TextAlign align = TextAlign::Left;
  bool bold = false;
  bool operator==(const TextField&) const = default;
};

struct Label {
  std::string name;
  int frame = 1;
  bool operator==(const Label&) const = default;
};

// A symbol draws its own shapes, then its texts, then its children in span order (the display
// order of a fresh instance).
struct Symbol {
  std::string name;
  int frames = 1;
  bool autoplay = true;  // a multi-frame instance plays from creation unless the art says not
  std::vector<Label> labels;
  std::vector<ChildSpan> children;
  std::vector<Shape> shapes;
  std::vector<TextField> texts;
  // What of the symbol shows, on every frame: its shapes, texts and children inside this outline
  // (a rect, roundrect, ellipse or polygon, no paint) and nothing outside it.
  std::optional<Shape> mask;

  // Frame number carrying a label, or 0.
  int frameOf(const std::string& label) const;
  // Label carried by a frame, or empty.
  const std::string* labelAt(int frame) const;
  bool operator==(const Symbol&) const = default;
};

// A sound: a file shipped beside the art, a short synthesised tone sequence, or both (the tones
// stand in while the file cannot be had).
struct SoundAsset {
  std::string name;
  std::string file;            // relative to the art folder, may be empty
  std::vector<double> toneHz;  // synthesised notes, played one after another
  double noteSeconds = 0.1;
  double loopStart = 0, loopEnd = 0;  // seconds of the file that loop; both 0: the whole file
  bool operator==(const SoundAsset&) const = default;
};

struct Library {
  double width = 800, height = 480;
  int fps = 24;
  std::string root;  // symbol of the main timeline
  std::map<std::string, Symbol, std::less<>> symbols;
  std::map<std::string, SoundAsset, std::less<>> sounds;

  const Symbol* find(std::string_view name) const;
  bool operator==(const Library&) const = default;
};

}  // namespace gv
