// The packed art form: the game's art and the fixture come back exactly as the JSON loader read
// them, and damaged or inconsistent packed input is an error naming the file, never a crash.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

#include "platform/art_load.hpp"
#include "platform/art_pack.hpp"

namespace gv {
namespace {

// The root and the symbols before "M" first (with the settings), the rest in a second section.
std::vector<std::string> packTwo(const Library& lib) {
  PackPart first{true, {}, {}}, rest;
  for (const auto& [name, sym] : lib.symbols)
    (name == lib.root || name < "M" ? first : rest).symbols.push_back(name);
  for (const auto& [name, snd] : lib.sounds) rest.sounds.push_back(name);
  return {packSection(lib, first), packSection(lib, rest)};
}

Result<Library> unpack(std::string_view file) {
  auto sections = packedSections(file, "art.gva");
  if (!sections) return Result<Library>::fail(sections.error());
  if (sections->empty()) return Result<Library>::fail("art.gva: no sections");
  auto lib = readPackedFirst(sections->front(), "art.gva");
  if (!lib) return lib;
  for (std::size_t i = 1; i < sections->size(); ++i)
    if (auto err = addPacked(lib.value(), sections.value()[i], "art.gva"))
      return Result<Library>::fail(*err);
  if (auto err = checkLibrary(lib.value(), "art.gva")) return Result<Library>::fail(*err);
  return lib;
}

TEST(ArtPack, LibrariesComeBackExactly) {
  for (const char* dir : {"/art/library", "/tests/fixtures/art"}) {
    SCOPED_TRACE(dir);
    auto lib = loadLibrary(std::string(GV_SOURCE_DIR) + dir);
    ASSERT_TRUE(lib.ok()) << lib.error();
    auto back = unpack(packFile(packTwo(lib.value())));
    ASSERT_TRUE(back.ok()) << back.error();
    EXPECT_EQ(back->symbols.size(), lib->symbols.size());
    EXPECT_TRUE(back.value() == lib.value());
  }
}

// As web/build.sh packs the game: the shell's file first, each level's in sections of at most a
// hundred symbols; read back section by section it is the library the folder loads as.
TEST(ArtPack, TheGameInSmallSectionsIsTheLibraryOfItsFolder) {
  const std::string dir = std::string(GV_SOURCE_DIR) + "/art/library/";
  std::vector<std::string> texts;
  std::vector<ArtText> parts;
  for (const char* f : {"shell.json", "level1.json", "level2.json", "level3.json"}) {
    std::ifstream in(dir + f, std::ios::binary);
    texts.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  for (std::size_t i = 0; i < texts.size(); ++i)
    parts.push_back({texts[i], "part" + std::to_string(i)});
  Library whole;
  auto sections = packJsonParts(parts, whole, 100);
  ASSERT_TRUE(sections.ok()) << sections.error();
  EXPECT_GE(sections->size(), 12u);  // 264, 480 and 303 symbols in sections of 100
  auto back = unpack(packFile(sections.value()));
  ASSERT_TRUE(back.ok()) << back.error();
  auto folder = loadLibrary(dir);
  ASSERT_TRUE(folder.ok()) << folder.error();
  EXPECT_TRUE(back.value() == folder.value());
  EXPECT_TRUE(whole == folder.value());
}

// Numbers take the short forms only where they are exact.
TEST(ArtPack, NumbersAndColoursKeepEveryBit) {
  auto lib = parseLibrary(R"j({"root": "R", "symbols": {"R": {"frames": 2}}})j", "r.json");
  ASSERT_TRUE(lib.ok()) << lib.error();
  Symbol& r = lib->symbols.at("R");
  const double values[] = {0.0,     -0.0,           -7,
                           12.34,   0.1 + 0.2,      1e300,
                           -2.5e-9, 123456789012.5, std::numeric_limits<double>::denorm_min()};
  for (double v : values) {
    Shape s;
    s.kind = ShapeKind::Polygon;
    s.x = v;
    s.points = {{v, -v}, {1, 2}, {3, v}};
    s.fill = Color{0xABCDEF, 0.3};  // not a whole 255th
    s.stroke = Color{0x000001, 128.0 / 255};
    r.shapes.push_back(s);
  }
  auto back = unpack(packFile({packSection(lib.value(), {true, {"R"}, {}})}));
  ASSERT_TRUE(back.ok()) << back.error();
  const auto& shapes = back->symbols.at("R").shapes;
  ASSERT_EQ(shapes.size(), std::size(values));
  for (std::size_t i = 0; i < shapes.size(); ++i) {
    EXPECT_EQ(std::signbit(shapes[i].x), std::signbit(values[i])) << i;
    EXPECT_EQ(shapes[i], r.shapes[i]) << i;
  }
}

// A cut or changed byte anywhere: an error or a library that passed the checks, never a crash
// (the sanitizer build reads every case).
TEST(ArtPack, DamagedFilesAreRefusedWithoutACrash) {
  auto lib = loadLibrary(std::string(GV_SOURCE_DIR) + "/tests/fixtures/art");
  ASSERT_TRUE(lib.ok()) << lib.error();
  const std::string file = packFile(packTwo(lib.value()));
  for (std::size_t n = 0; n < file.size(); ++n) {
    auto cut = unpack(std::string_view(file).substr(0, n));
    if (cut) {
      EXPECT_FALSE(cut.value() == lib.value()) << "cut at " << n;
    } else {
      EXPECT_NE(cut.error().find("art.gva"), std::string::npos) << cut.error();
    }
  }
  for (std::size_t i = 0; i < file.size(); ++i) {
    for (unsigned char x : {0x01, 0x80, 0xFF}) {
      std::string bad = file;
      bad[i] = static_cast<char>(static_cast<unsigned char>(bad[i]) ^ x);
      auto r = unpack(bad);
      if (!r) {
        EXPECT_NE(r.error().find("art.gva"), std::string::npos) << r.error();
      }
    }
  }
}

// What the runtime relies on is checked again on reading, for a packed file from elsewhere.
TEST(ArtPack, ReadingChecksWhatTheRuntimeReliesOn) {
  struct Case {
    const char* what;
    void (*spoil)(Library&);
    const char* mustSay;
  };
  const Case cases[] = {
      {"span past the timeline", [](Library& l) { l.symbols.at("Box").shapes[0].to = 9; },
       "outside 1..3"},
      {"keys out of order",
       [](Library& l) {
         for (ChildSpan& c : l.symbols.at("Root").children)
           if (c.keys.size() > 1) std::swap(c.keys[0], c.keys[1]);
       },
       "keys out of order"},
      {"a line of one point",
       [](Library& l) {
         Shape s;
         s.kind = ShapeKind::Line;
         s.points = {{0, 0}};
         l.symbols.at("Box").shapes.push_back(s);
       },
       "too few points"},
      {"label past the timeline",
       [](Library& l) {
         l.symbols.at("Box").labels.push_back({"far", 7});
       },
       "\"far\" on frame 7"},
      {"unknown child symbol",
       [](Library& l) { l.symbols.at("Panel").children[0].symbol = "Nowhere"; },
       "unknown symbol \"Nowhere\""},
      {"symbol inside itself",
       [](Library& l) { l.symbols.at("Panel").children[0].symbol = "Panel"; }, "contains itself"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto lib = loadLibrary(std::string(GV_SOURCE_DIR) + "/tests/fixtures/art");
    ASSERT_TRUE(lib.ok()) << lib.error();
    c.spoil(lib.value());
    auto r = unpack(packFile(packTwo(lib.value())));
    ASSERT_FALSE(r.ok());
    EXPECT_NE(r.error().find(c.mustSay), std::string::npos) << r.error();
    EXPECT_NE(r.error().find("art.gva"), std::string::npos) << r.error();
  }
}

// The page checks the whole library in steps between frames: however small the steps, the same
// errors in the same order as the check in one go, and a clean library passes.
TEST(ArtPack, TheWholeCheckInStepsSaysWhatItSaysInOne) {
  auto lib = loadLibrary(std::string(GV_SOURCE_DIR) + "/tests/fixtures/art");
  ASSERT_TRUE(lib.ok()) << lib.error();
  Library spoilt = lib.value();
  spoilt.symbols.at("Panel").children[0].symbol = "Panel";
  for (const auto& [name, symbol] : {std::pair{"lost", "Nowhere"}, {"back", lib->root.c_str()}}) {
    ChildSpan c;
    c.name = name;
    c.symbol = symbol;
    c.keys = {Key{}};
    spoilt.symbols.at("Box").children.push_back(c);
  }
  const auto whole = checkLibrary(spoilt, "art.gva");
  ASSERT_TRUE(whole.has_value());
  for (const char* say : {"unknown symbol \"Nowhere\"", "Panel -> Panel", "contains itself: "})
    EXPECT_NE(whole->find(say), std::string::npos) << *whole;
  for (const Library* l : {&spoilt, &lib.value()})
    for (std::size_t budget : {1, 2, 7}) {
      SCOPED_TRACE(budget);
      LibraryCheck check(*l, "art.gva");
      int steps = 1;
      while (check.step(budget)) ++steps;
      EXPECT_GT(steps, 1);
      EXPECT_EQ(check.result(), checkLibrary(*l, "art.gva"));
    }
  EXPECT_EQ(checkLibrary(lib.value(), "art.gva"), std::nullopt);
}

TEST(ArtPack, SectionsMayNotRedefineOrDisagree) {
  auto lib = loadLibrary(std::string(GV_SOURCE_DIR) + "/tests/fixtures/art");
  ASSERT_TRUE(lib.ok()) << lib.error();
  const std::string first = packSection(lib.value(), {true, {lib->root, "Box"}, {}});
  Library other = lib.value();
  other.fps = 30;
  const struct {
    std::string second;
    const char* mustSay;
  } cases[] = {
      {packSection(lib.value(), {false, {"Box"}, {}}), "\"Box\" is there twice"},
      {packSection(other, {true, {"Panel"}, {}}), "differ from the first section"},
  };
  for (const auto& c : cases) {
    auto r = unpack(packFile({first, c.second}));
    ASSERT_FALSE(r.ok());
    EXPECT_NE(r.error().find(c.mustSay), std::string::npos) << r.error();
  }
  auto noRoot = unpack(packFile({packSection(lib.value(), {false, {"Box"}, {}})}));
  ASSERT_FALSE(noRoot.ok());
  EXPECT_NE(noRoot.error().find("sets no root"), std::string::npos) << noRoot.error();
}

}  // namespace
}  // namespace gv
