// A small art library built in code for the runtime tests: each symbol shows one timeline rule.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/art.hpp"
#include "platform/headless/headless.hpp"

namespace gv::test {

inline Shape box(double x, double y, double w, double h) {
  Shape s;
  s.kind = ShapeKind::Rect;
  s.x = x;
  s.y = y;
  s.w = w;
  s.h = h;
  s.fill = Color{0x336699, 1};
  return s;
}

inline ChildSpan span(std::string name, std::string symbol, int from, int to, double x = 0,
                      double y = 0) {
  ChildSpan c;
  c.name = std::move(name);
  c.symbol = std::move(symbol);
  c.from = from;
  c.to = to;
  c.keys.push_back(Key{from, Transform{x, y, 1, 1, 0}});
  return c;
}

inline Symbol symbol(std::string name, int frames, std::vector<std::string> labels = {}) {
  Symbol s;
  s.name = std::move(name);
  s.frames = frames;
  for (std::size_t i = 0; i < labels.size(); ++i)
    if (!labels[i].empty()) s.labels.push_back({labels[i], static_cast<int>(i) + 1});
  return s;
}

// Root (4 frames "a1".."a4"):
//   keep     Box on 1-3 (persists across 1..3)
//   comeback Box on 1-1 and again on 3-4 (two spans: a fresh instance each time)
//   late     Nest on 2-4 (a Clip holding a Box "inner")
//   panel    Panel on 1-4 at (300,200): a 200x100 rect with child btn (Box) at (20,20)
//   spin     Box on 1-4, a playing clip (Box autoplays)
// Box: 3 frames "a1".."a3", a 40x40 rect. Nest: 1 frame with child inner (Box) at (5,5).
inline Library runtimeLibrary() {
  Library lib;
  lib.root = "Root";
  Symbol boxSym = symbol("Box", 3, {"a1", "a2", "a3"});
  boxSym.shapes.push_back(box(0, 0, 40, 40));
  boxSym.shapes.back().to = 3;
  Symbol nest = symbol("Nest", 1);
  nest.children.push_back(span("inner", "Box", 1, 1, 5, 5));
  nest.shapes.push_back(box(0, 0, 60, 60));
  Symbol panel = symbol("Panel", 1);
  panel.shapes.push_back(box(0, 0, 200, 100));
  panel.children.push_back(span("btn", "Box", 1, 1, 20, 20));
  Symbol root = symbol("Root", 4, {"a1", "a2", "a3", "a4"});
  root.autoplay = false;
  root.children.push_back(span("keep", "Box", 1, 3, 10, 10));
  root.children.push_back(span("comeback", "Box", 1, 1, 100, 10));
  root.children.push_back(span("comeback", "Box", 3, 4, 100, 10));
  root.children.push_back(span("late", "Nest", 2, 4, 200, 10));
  root.children.push_back(span("panel", "Panel", 1, 4, 300, 200));
  root.children.push_back(span("spin", "Box", 1, 4, 700, 400));
  for (Symbol* s : {&boxSym, &nest, &panel, &root}) lib.symbols[s->name] = *s;
  return lib;
}

// A device with the runtime library's root on stage, inside one step (as the app starts it).
struct RuntimeDevice {
  Library lib = runtimeLibrary();
  std::filesystem::path dir;
  std::unique_ptr<headless::Device> dev;
  explicit RuntimeDevice(const std::string& tag = "rt", Library art = runtimeLibrary())
      : lib(std::move(art)) {
    dir = std::filesystem::temp_directory_path() /
          ("gv-" + tag + "-" + std::to_string(reinterpret_cast<std::uintptr_t>(this)));
    dev = std::make_unique<headless::Device>(lib, dir);
  }
  ~RuntimeDevice() {
    dev.reset();
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
  Stage& stage() { return dev->stage; }
  Scheduler& clock() { return dev->scheduler; }
  ClipPtr start() {
    ClipPtr root = stage().instantiate("Root", "root");
    stage().step([&] { stage().setRoot(root); });
    return root;
  }
};

}  // namespace gv::test
