// The art's richer pieces (images with their alpha masks): faults named by the loader, what the
// headless front end keeps of them (bounds and hit areas), the packed form, and the order a
// level's images are fetched in.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/art_images.hpp"
#include "platform/art_load.hpp"
#include "platform/art_pack.hpp"
#include "platform/display_list.hpp"
#include "tests/runtime_fixture.hpp"

namespace gv {
namespace {

// One piece of faulty art and the words its error must hold. The item is JSON text with its own
// braces, pasted unescaped into the library that wrap builds, so it must be well-formed for the
// parser to get as far as the fault under test.
struct Fault {
  const char* name;
  const char* item;  // one shape of symbol "S", or with symbolBody the whole of "S"
  std::vector<std::string> mentions;  // every one in the error, with the file and "symbol \"S\""
  bool symbolBody = false;
};

// GoogleTest finds this by argument-dependent lookup and prints a failing case by its name;
// without it the parameter would show as raw bytes. It has to stay in the namespace of Fault.
void PrintTo(const Fault& c, std::ostream* os) {
  *os << c.name;
}

// Builds the smallest library that reaches "S": a root "R" with one child of that symbol. An
// ordinary item becomes the sole entry of the shapes array, which is why its error is expected to
// say shapes[0]; a symbolBody item replaces the symbol's whole object.
std::string wrap(const Fault& c) {
  const std::string body = c.symbolBody
                               ? std::string(c.item)
                               : std::string(R"({"frames": 2, "shapes": [)") + c.item + "]}";
  return R"({"root": "R", "symbols": {"R": {"children": [{"name": "s", "symbol": "S"}]}, "S": )" +
         body + "}}";
}

// Both tables below, Images and Light, run through this one fixture, so a new fault needs a new
// row and no new test body.
class LookFault : public testing::TestWithParam<Fault> {};

// Checks fragments of the message and not its full text, so the wording around them may change.
// The file name and the symbol are required of each case, since they tell an artist where to look.
TEST_P(LookFault, IsNamedWithTheSymbolAndItem) {
  const Fault& c = GetParam();
  const std::string json = wrap(c);
  Result<Library> lib = parseLibrary(json, "case.json");
  // Has to stop the test here: error() is read below, and a library that parsed has none to give.
  // The JSON is printed so that the accepted case can be tried by hand.
  ASSERT_FALSE(lib.ok()) << "accepted: " << json;
  std::vector<std::string> mentions{"case.json", "symbol \"S\""};
  // A symbolBody case puts its fault on the symbol itself, outside the shapes array, so there is
  // no index to name.
  if (!c.symbolBody) mentions.emplace_back("shapes[0]");
  mentions.insert(mentions.end(), c.mentions.begin(), c.mentions.end());
  for (const std::string& m : mentions)
    EXPECT_NE(lib.error().find(m), std::string::npos) << "no \"" << m << "\" in: " << lib.error();
}

// Relies on adjacent string literals being joined. The fragment ends in a comma, so a case must
// add at least one more key after it: even no_src adds "hit" to keep the JSON well-formed. The box
// is valid, which leaves the case's own keys as the thing at fault.
#define IMG R"("type": "image", "x": 0, "y": 0, "w": 40, "h": 20, )"

// The mask cases turn on one sum: the runs must add up to cols x rows. In mask_runs_short, 1 + 2 =
// 3 cells against 2 x 2 = 4; in mask_runs_long the same 3 cells stand against 2 x 1 = 2. The mask
// and the "alpha" hit also need each other, so each is tried without the other. Misspelt keys are
// errors too: "run" for "runs" must be named and not passed over.
INSTANTIATE_TEST_SUITE_P(
    Images, LookFault,
    testing::Values(
        Fault{"no_src", "{" IMG R"("hit": "box"})", {"missing src"}},
        Fault{"empty_src", "{" IMG R"("src": ""})", {"src is empty"}},
        Fault{"src_leaves_folder", "{" IMG R"("src": "../x.webp"})", {"must stay inside"}},
        Fault{"src_absolute", "{" IMG R"("src": "/etc/x.webp"})", {"must stay inside"}},
        Fault{"part_of_source_rect",
              "{" IMG R"("src": "a.webp", "sx": 0, "sw": 4})",
              {"needs all of sx, sy, sw, sh"}},
        Fault{"source_rect_zero_wide",
              "{" IMG R"("src": "a.webp", "sx": 0, "sy": 0, "sw": 0, "sh": 4})",
              {"sw must be greater than 0"}},
        Fault{"source_rect_negative",
              "{" IMG R"("src": "a.webp", "sx": -1, "sy": 0, "sw": 2, "sh": 4})",
              {"sx must not be negative"}},
        Fault{"unknown_hit",
              "{" IMG R"("src": "a.webp", "hit": "shape"})",
              {"hit \"shape\" is not box, alpha or none"}},
        Fault{"alpha_hit_without_mask",
              "{" IMG R"("src": "a.webp", "hit": "alpha"})",
              {"needs an alpha mask"}},
        Fault{"mask_without_alpha_hit",
              "{" IMG R"("src": "a.webp", "alpha": {"cols": 1, "rows": 1, "runs": [1]}})",
              {"hit is not \"alpha\""}},
        Fault{
            "mask_runs_short",
            "{" IMG
            R"("src": "a.webp", "hit": "alpha", "alpha": {"cols": 2, "rows": 2, "runs": [1, 2]}})",
            {"runs cover 3 cells, the mask has 4 (2 x 2)"}},
        Fault{
            "mask_runs_long",
            "{" IMG
            R"("src": "a.webp", "hit": "alpha", "alpha": {"cols": 2, "rows": 1, "runs": [1, 2]}})",
            {"runs cover"}},
        Fault{
            "mask_run_negative",
            "{" IMG
            R"("src": "a.webp", "hit": "alpha", "alpha": {"cols": 2, "rows": 1, "runs": [1, -1]}})",
            {"runs must be an array of cell counts"}},
        Fault{
            "mask_too_many_cols",
            "{" IMG
            R"("src": "a.webp", "hit": "alpha", "alpha": {"cols": 5000, "rows": 1, "runs": [5000]}})",
            {"cols and rows must be in 1..4096"}},
        Fault{"mask_typo",
              "{" IMG
              R"("src": "a.webp", "hit": "alpha", "alpha": {"cols": 1, "rows": 1, "run": [1]}})",
              {"alpha: unknown key \"run\""}},
        Fault{"image_with_fill",
              "{" IMG R"("src": "a.webp", "fill": "#ffffff"})",
              {"unknown key \"fill\""}}));

// Ends in a comma like IMG, so a case must follow it with a key. It gives no fill, which lets the
// gradient cases supply a faulty one and obliges the shadow and blend cases to bring a good one.
#define RECT R"("type": "rect", "w": 10, "h": 10, )"

// Gradient faults name the part that breaks the rule: with stops at 0.5 then 0.2 it is stops[1],
// the one that steps back. The last four cases pass true because a mask is a key of the symbol and
// not of a shape; their item is the whole symbol body, without frames or shapes.
INSTANTIATE_TEST_SUITE_P(
    Light, LookFault,
    testing::Values(
        Fault{"gradient_both_kinds",
              "{" RECT
              R"("fill": {"linear": [0, 0, 1, 0], "radial": [0, 0, 0, 0, 0, 1], "stops": []}})",
              {"fill: needs exactly one of linear"}},
        Fault{"gradient_short_line",
              "{" RECT R"("fill": {"linear": [0, 0, 1], "stops": []}})",
              {"linear must be 4 numbers"}},
        Fault{"gradient_to_itself",
              "{" RECT
              R"("fill": {"linear": [3, 3, 3, 3], "stops": [[0, "#000000"], [1, "#ffffff"]]}})",
              {"from a point to the same point"}},
        Fault{
            "gradient_radii_backwards",
            "{" RECT
            R"("fill": {"radial": [0, 0, 5, 0, 0, 2], "stops": [[0, "#000000"], [1, "#ffffff"]]}})",
            {"0 <= r0 < r1"}},
        Fault{"gradient_one_stop",
              "{" RECT R"("fill": {"linear": [0, 0, 1, 0], "stops": [[0, "#000000"]]}})",
              {"stops must be 2..16 pairs"}},
        Fault{"gradient_stops_backwards",
              "{" RECT
              R"("fill": {"linear": [0, 0, 1, 0], "stops": [[0.5, "#000000"], [0.2, "#ffffff"]]}})",
              {"stops[1] at 0.2: stops go from 0 to 1 in order"}},
        Fault{"gradient_stop_past_one",
              "{" RECT
              R"("fill": {"linear": [0, 0, 1, 0], "stops": [[0, "#000000"], [1.5, "#ffffff"]]}})",
              {"stops go from 0 to 1"}},
        Fault{"gradient_bad_colour",
              "{" RECT
              R"("fill": {"linear": [0, 0, 1, 0], "stops": [[0, "#00000"], [1, "#ffffff"]]}})",
              {"stops[0]: color \"#00000\" is not #rrggbb"}},
        Fault{"gradient_typo",
              "{" RECT
              R"("fill": {"line": [0, 0, 1, 0], "stops": [[0, "#000000"], [1, "#ffffff"]]}})",
              {"fill: unknown key \"line\""}},
        Fault{"shadow_not_object",
              "{" RECT R"("fill": "#000000", "shadow": 4})",
              {"shadow must be an object"}},
        Fault{"shadow_negative_blur",
              "{" RECT R"("fill": "#000000", "shadow": {"blur": -2}})",
              {"shadow: blur must not be negative"}},
        Fault{"shadow_huge_blur",
              "{" RECT R"("fill": "#000000", "shadow": {"blur": 500}})",
              {"blur 500 above 200"}},
        Fault{"shadow_typo",
              "{" RECT R"("fill": "#000000", "shadow": {"x": 2}})",
              {"shadow: unknown key \"x\""}},
        Fault{"unknown_blend",
              "{" RECT R"("fill": "#000000", "blend": "overlay"})",
              {"blend \"overlay\" is not normal, multiply, screen or add"}},
        Fault{"mask_not_object", R"({"mask": "rect"})", {"mask must be an object"}, true},
        Fault{"mask_line",
              R"({"mask": {"type": "line", "points": [[0, 0], [1, 1]]}})",
              {"mask type \"line\" is not rect, roundrect, ellipse or polygon"},
              true},
        Fault{"mask_painted",
              R"({"mask": {"type": "rect", "w": 4, "h": 4, "fill": "#000000"}})",
              {"mask: unknown key \"fill\""},
              true},
        Fault{"mask_two_points",
              R"({"mask": {"type": "polygon", "points": [[0, 0], [1, 1]]}})",
              {"mask: polygon needs at least 3 points, has 2"},
              true}));

// A 4 x 2 mask over a 40 x 20 image at (100, 50): only the top row's two middle cells opaque.
constexpr const char* kMaskedArt = R"({"root": "R", "symbols": {
  "R": {"children": [{"name": "pic", "symbol": "Pic", "x": 100, "y": 50},
                     {"name": "box", "symbol": "Box", "x": 300, "y": 50},
                     {"name": "ghost", "symbol": "Ghost", "x": 500, "y": 50},
                     {"name": "part", "symbol": "Part", "x": 600, "y": 50}]},
  "Pic": {"shapes": [{"type": "image", "src": "images/pic.webp", "x": 0, "y": 0, "w": 40, "h": 20,
                      "hit": "alpha", "alpha": {"cols": 4, "rows": 2, "runs": [1, 2, 5]}}]},
  "Box": {"shapes": [{"type": "image", "src": "images/pic.webp", "w": 40, "h": 20}]},
  "Ghost": {"shapes": [{"type": "image", "src": "images/pic.webp", "w": 40, "h": 20,
                        "hit": "none"}]},
  "Part": {"shapes": [{"type": "image", "src": "images/atlas.webp", "x": 5, "y": 5, "w": 10,
                       "h": 10, "sx": 64, "sy": 0, "sw": 32, "sh": 32}]}}})";

// The runs [1, 2, 5] are read row by row and begin with clear cells: 1 clear, 2 opaque, 5 clear,
// which makes the 8 cells of the 4 x 2 mask. The four children differ in their hit rule and box,
// so one layout covers a masked hit, a default one, none at all and a part of an atlas.
TEST(ArtImages, HeadlessKeepsBoundsAndHitAreasFromTheMask) {
  auto lib = parseLibrary(kMaskedArt, "masked.json");
  ASSERT_TRUE(lib.ok()) << lib.error();
  test::RuntimeDevice d("img", lib.value());
  ClipPtr root = d.stage().instantiate("R", "root");
  d.stage().step([&] { d.stage().setRoot(root); });
  const Clip* pic = root->child("pic").get();
  // Bounds come from the image's full 40 x 20 box although 2 of its 8 cells are opaque; the mask
  // narrows taps and leaves the bounds alone.
  const Rect b = pic->stageBounds();
  EXPECT_EQ(b.x, 100);
  EXPECT_EQ(b.y, 50);
  EXPECT_EQ(b.w, 40);
  EXPECT_EQ(b.h, 20);
  // Cells are 10 x 10: (1,0) and (2,0) opaque.
  for (const Point p : {Point{115, 55}, Point{125, 59}, Point{111, 51}, Point{129, 59.5}})
    EXPECT_EQ(d.stage().hitTest(p), pic) << p.x << "," << p.y;
  // In turn: the clear cell left of the opaque pair, the clear cell right of it, the clear row
  // below, and a point 1 unit outside the box.
  for (const Point p : {Point{105, 55}, Point{135, 55}, Point{115, 65}, Point{99, 55}})
    EXPECT_NE(d.stage().hitTest(p), pic) << p.x << "," << p.y;
  // The whole box, or nowhere; an atlas part where its box says.
  EXPECT_EQ(d.stage().hitTest({301, 69}), root->child("box").get());
  // The point is the middle of ghost's box, 500 to 540 by 50 to 70, so a miss here can come only
  // from "hit": "none". The next check shows that its bounds remain.
  EXPECT_EQ(d.stage().hitTest({520, 60}), nullptr);
  EXPECT_EQ(root->child("ghost")->stageBounds().w, 40);
  // The shape is offset by 5 inside a Clip at x 600, so its box runs from 605 to 615: 606 is in,
  // and 604 falls between the Clip's origin and the box. The source rectangle, 32 x 32 from x 64,
  // picks pixels in the atlas and has no part in the hit area.
  EXPECT_EQ(d.stage().hitTest({606, 56}), root->child("part").get());
  EXPECT_EQ(d.stage().hitTest({604, 56}), nullptr);
}

// opaqueAt takes fractions of the box, not pixels or cells, so the same mask serves an image drawn
// at any size.
TEST(ArtImages, MaskCellsCoverTheBoxExactly) {
  AlphaMask m;
  m.cols = 3;
  m.rows = 1;
  // These are running ends, not lengths, and the first run is clear. A leading 0 therefore means a
  // clear run of no cells, which lets the mask start opaque: cell 0 opaque, cell 1 clear, cell 2
  // opaque.
  m.ends = {0, 1, 2, 3};  // opaque, clear, opaque
  EXPECT_TRUE(m.opaqueAt(0, 0));
  // 0.5 of 3 columns is 1.5, which falls in cell 1, the clear one.
  EXPECT_FALSE(m.opaqueAt(0.5, 0.5));
  // 1 x 3 columns is 3, one past the last index, so the lookup has to pull it back to cell 2.
  EXPECT_TRUE(m.opaqueAt(1, 1));  // the far edge belongs to the last cell
  // Both outer cells are opaque, so a lookup that pulled outside points to the nearest cell would
  // answer true for this point and the next.
  EXPECT_FALSE(m.opaqueAt(-0.01, 0.5));
  EXPECT_FALSE(m.opaqueAt(1.01, 0.5));
}

// Packs the library, reads it back and compares the two whole, so a field that the packed form
// drops or rounds shows up as a difference. The second half damages one mask to show that the
// reader checks what it is given.
TEST(ArtImages, PackedImagesComeBackExactly) {
  auto lib = parseLibrary(kMaskedArt, "masked.json");
  ASSERT_TRUE(lib.ok()) << lib.error();
  PackPart all{true, {}, {}};
  // The section must list each symbol by name; one left out here would be absent from the result,
  // and the comparison below would fail for that reason alone.
  for (const auto& [name, sym] : lib->symbols) all.symbols.push_back(name);
  const std::string section = packSection(lib.value(), all);
  auto back = readPackedFirst(section, "art.gva");
  ASSERT_TRUE(back.ok()) << back.error();
  EXPECT_TRUE(back.value() == lib.value());
  // A mask whose runs no longer cover it is refused, not read past.
  Library broken = lib.value();
  // The last end goes from 8 to 7 while cols and rows still call for 4 x 2 = 8 cells. The change
  // is made to the parsed library because parseLibrary would refuse such runs in JSON; this way
  // the bad mask gets as far as the packed reader.
  broken.symbols.at("Pic").shapes[0].mask.ends.back() -= 1;
  auto refused = readPackedFirst(packSection(broken, all), "art.gva");
  ASSERT_FALSE(refused.ok());
  EXPECT_NE(refused.error().find("do not cover"), std::string::npos) << refused.error();
}

// Loads the same folder twice, first without the atlas image and then with it, so the change in
// the outcome can be laid to that one file.
TEST(ArtImages, TheLoaderNamesAMissingImageFile) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / "gv-art-images-missing";
  // Clears what an interrupted run may have left; an old atlas.webp here would let the first load
  // succeed and fail the test.
  fs::remove_all(dir);
  fs::create_directories(dir / "images");
  // Each unnamed stream is destroyed at the end of its statement, which flushes and closes the
  // file before loadLibrary reads the folder.
  std::ofstream(dir / "art.json") << kMaskedArt;
  // Four bytes are no complete image, yet the second load succeeds with them: the loader wants the
  // file to be there and does not decode it.
  std::ofstream(dir / "images" / "pic.webp") << "RIFF";
  auto lib = loadLibrary(dir.string());
  ASSERT_FALSE(lib.ok());
  EXPECT_NE(lib.error().find("symbol \"Part\": shapes[0]: image \"images/atlas.webp\" not found"),
            std::string::npos)
      << lib.error();
  // Three shapes use pic.webp and it is present, so its name in the error would mean that the
  // loader reports files it did find.
  EXPECT_EQ(lib.error().find("pic.webp"), std::string::npos) << lib.error();
  std::ofstream(dir / "images" / "atlas.webp") << "RIFF";
  EXPECT_TRUE(loadLibrary(dir.string()).ok());
  fs::remove_all(dir);
}

// A frame that draws an image before the page has it draws nothing for it; the frame it arrives
// in redraws its box, and only that.
TEST(ArtImages, AnArrivingImageRedrawsItsBox) {
  // Two lists are built from an unchanged stage, and the sole difference between them is whether
  // the images are ready. What changedFrom reports is therefore due to the arrival alone.
  auto lib = parseLibrary(kMaskedArt, "masked.json");
  ASSERT_TRUE(lib.ok()) << lib.error();
  test::RuntimeDevice d("img-dl", lib.value());
  ClipPtr root = d.stage().instantiate("R", "root");
  d.stage().step([&] { d.stage().setRoot(root); });
  // The images lambda holds this by reference, so setting it to true between the builds changes
  // what the second one is told.
  bool ready = false;
  const DisplayList::TextIds texts = [](const TextField&) { return 0; };
  // The ids stay the same in both builds, 0 for pic.webp and 1 for the atlas. If they moved as
  // well, the boxes could differ for a reason other than readiness.
  const DisplayList::ImageIds images = [&](const Shape& s) {
    return DisplayList::ImageLook{s.src == "images/pic.webp" ? 0 : 1, ready};
  };
  DisplayList before, after;
  before.build(*root, 2, 2, texts, images);
  ready = true;
  after.build(*root, 2, 2, texts, images);
  const DeviceBox changed = after.changedFrom(before);
  // Every image drawn (four of them) changed: from x 200 (the first, at 2 px a unit) to 1230.
  EXPECT_NEAR(changed.x0, 198, 1e-9);
  // The right side comes from part: (600 + 5 + 10) x 2 = 1230, plus 2 px of edge. The left is
  // pic's 100 x 2 = 200, less the same 2.
  EXPECT_NEAR(changed.x1, 1232, 1e-9);
  // From the 40 x 20 images at y 50: 50 x 2 - 2 = 98 at the top and 70 x 2 + 2 = 142 at the
  // bottom. The atlas part spans 55 to 65 and lies within that.
  EXPECT_NEAR(changed.y0, 98, 1e-9);
  EXPECT_NEAR(changed.y1, 142, 1e-9);
  // A third build with nothing altered must compare as empty, or the arrived images would be
  // redrawn on each later frame.
  DisplayList again;
  again.build(*root, 2, 2, texts, images);
  EXPECT_TRUE(again.changedFrom(after).empty());
}

// Four rooms, a lamp shared by two of them, an image on the level itself and a close-up are enough
// to show each rule of the order: distance, ties, repeats, and what waits until after the rooms.
TEST(ArtImages, ALevelsImagesComeRoomByRoomFromTheOneOnScreen) {
  auto lib = parseLibrary(R"({"root": "L", "symbols": {
    "L": {"shapes": [{"type": "image", "src": "hud.webp", "w": 1, "h": 1}],
          "children": [{"name": "Clip1", "symbol": "Room1"}, {"name": "Clip2", "symbol": "Room2"},
                       {"name": "Clip3", "symbol": "Room3"}, {"name": "Clip4", "symbol": "Room4"},
                       {"name": "close", "symbol": "Close"}]},
    "Room1": {"shapes": [{"type": "image", "src": "r1.webp", "w": 1, "h": 1}]},
    "Room2": {"shapes": [{"type": "image", "src": "r2.webp", "w": 1, "h": 1}],
              "children": [{"name": "lamp", "symbol": "Lamp"}]},
    "Room3": {"shapes": [{"type": "image", "src": "r3.webp", "w": 1, "h": 1}],
              "children": [{"name": "lamp", "symbol": "Lamp"}]},
    "Room4": {"shapes": [{"type": "image", "src": "r4.webp", "w": 1, "h": 1}]},
    "Lamp": {"frames": 2, "shapes": [{"type": "image", "src": "lamp.webp", "w": 1, "h": 1},
             {"type": "image", "src": "lamp-lit.webp", "from": 2, "w": 1, "h": 1}]},
    "Close": {"shapes": [{"type": "image", "src": "close.webp", "w": 1, "h": 1}]}}})",
                          "level.json");
  ASSERT_TRUE(lib.ok()) << lib.error();
  const Symbol& level = *lib->find("L");
  using List = std::vector<std::string>;
  // From room 3 the order is 3, then 2 and 4, both one room away with the lower first, then 1. A
  // room's own image precedes those of its children. The lamp is fetched with room 3 and not
  // listed again for room 2, and lamp-lit.webp comes along although it first shows on frame 2. The
  // level's own hud.webp and the close-up follow the rooms.
  EXPECT_EQ(levelImageOrder(lib.value(), level, 3),
            (List{"r3.webp", "lamp.webp", "lamp-lit.webp", "r2.webp", "r4.webp", "r1.webp",
                  "hud.webp", "close.webp"}));
  // Starting at an end room gives plain ascending order, and the lamp's images now come with room
  // 2, the first room that holds one.
  EXPECT_EQ(levelImageOrder(lib.value(), level, 1),
            (List{"r1.webp", "r2.webp", "lamp.webp", "lamp-lit.webp", "r3.webp", "r4.webp",
                  "hud.webp", "close.webp"}));
}

// A window (a 20 x 20 square mask at 10, 10) onto a 100 x 100 scene with a child; a lamp whose
// light is a radial gradient added over it, with a soft shadow.
constexpr const char* kLitArt = R"({"root": "R", "symbols": {
  "R": {"children": [{"name": "win", "symbol": "Window", "x": 100, "y": 100},
                     {"name": "lamp", "symbol": "Lamp", "x": 400, "y": 100}]},
  "Window": {"mask": {"type": "rect", "x": 10, "y": 10, "w": 20, "h": 20},
             "shapes": [{"type": "rect", "w": 100, "h": 100, "fill": "#334455"}],
             "children": [{"name": "bird", "symbol": "Bird", "x": 15, "y": 15},
                          {"name": "far", "symbol": "Bird", "x": 60, "y": 60}]},
  "Bird": {"shapes": [{"type": "ellipse", "w": 10, "h": 10, "fill": "#000000"}]},
  "Lamp": {"shapes": [{"type": "ellipse", "w": 40, "h": 40, "blend": "add",
                       "fill": {"radial": [20, 20, 0, 20, 20, 20],
                                "stops": [[0, "#ffeeaa"], [1, "#ffeeaa00"]]},
                       "shadow": {"color": "#00000080", "blur": 8, "dx": 4, "dy": 6}}]}}})";

// The mask is smaller than the scene it covers, so bounds or taps that ignored it would give
// visibly different numbers.
TEST(ArtLight, AMaskCutsBoundsAndTaps) {
  auto lib = parseLibrary(kLitArt, "lit.json");
  ASSERT_TRUE(lib.ok()) << lib.error();
  test::RuntimeDevice d("mask", lib.value());
  ClipPtr root = d.stage().instantiate("R", "root");
  d.stage().step([&] { d.stage().setRoot(root); });
  const ClipPtr win = root->child("win");
  // The window stands at 100, 100 and its mask starts at 10, 10, hence 110 and a size of 20.
  // Without the cut, the 100 x 100 scene would give 100 and 100.
  const Rect b = win->stageBounds();
  EXPECT_EQ(b.x, 110);
  EXPECT_EQ(b.y, 110);
  EXPECT_EQ(b.w, 20);
  EXPECT_EQ(b.h, 20);
  // This point is inside the mask but short of the bird, which begins at 115, so the window's own
  // scene takes the tap; the next point is the bird's centre, and there the child wins over its
  // parent.
  EXPECT_EQ(d.stage().hitTest({112, 112}), win.get());
  EXPECT_EQ(d.stage().hitTest({120, 120}), win->child("bird").get());
  // The scene and the far bird lie outside the window: no taps there.
  EXPECT_EQ(d.stage().hitTest({105, 105}), nullptr);
  // 165, 165 is the centre of the far bird, which spans 160 to 170. It would take the tap if its
  // parent's mask, ending at 130, did not apply to children too.
  EXPECT_EQ(d.stage().hitTest({165, 165}), nullptr);
  EXPECT_TRUE(win->child("far")->stageBounds().w > 0);  // its own bounds are its own
  // A gradient fills as a fill does.
  EXPECT_EQ(d.stage().hitTest({420, 120}), root->child("lamp").get());
}

// Checks a few parsed values first, so that a gradient or shadow lost in parsing is not mistaken
// for a faithful round trip of nothing.
TEST(ArtLight, PackedLightAndMasksComeBackExactly) {
  auto lib = parseLibrary(kLitArt, "lit.json");
  ASSERT_TRUE(lib.ok()) << lib.error();
  const Shape& lamp = lib->symbols.at("Lamp").shapes[0];
  // Stops the test if either is absent, since the comparison further down would still pass with
  // both sides lacking them.
  ASSERT_TRUE(lamp.gradient && lamp.shadow);
  EXPECT_EQ(lamp.blend, Blend::Add);
  // A gradient shape carries a plain fill as well, here the rgb that both of its stops share.
  EXPECT_EQ(lamp.fill->rgb, 0xFFEEAAu);
  PackPart all{true, {}, {}};
  for (const auto& [name, sym] : lib->symbols) all.symbols.push_back(name);
  auto back = readPackedFirst(packSection(lib.value(), all), "art.gva");
  ASSERT_TRUE(back.ok()) << back.error();
  EXPECT_TRUE(back.value() == lib.value());
  Library broken = lib.value();
  // Swaps the positions alone, leaving the colours in place, so the stops read 1 then 0. As with
  // the broken mask above, this is done after parsing so that the packed reader is the one to
  // refuse it.
  std::swap(broken.symbols.at("Lamp").shapes[0].gradient->stops[0].at,
            broken.symbols.at("Lamp").shapes[0].gradient->stops[1].at);
  auto refused = readPackedFirst(packSection(broken, all), "art.gva");
  ASSERT_FALSE(refused.ok());
  EXPECT_NE(refused.error().find("stops are out of order"), std::string::npos) << refused.error();
}

// What a frame redraws reaches as far as a shadow's blur and offset, and a masked branch is one
// piece within the mask's box.
TEST(ArtLight, TheRedrawnBoxHoldsShadowsAndStopsAtMasks) {
  auto lib = parseLibrary(kLitArt, "lit.json");
  ASSERT_TRUE(lib.ok()) << lib.error();
  test::RuntimeDevice d("light-dl", lib.value());
  ClipPtr root = d.stage().instantiate("R", "root");
  d.stage().step([&] { d.stage().setRoot(root); });
  const DisplayList::TextIds texts = [](const TextField&) { return 0; };
  DisplayList before;
  before.build(*root, 2, 2, texts);
  // The scene and both birds add no items of their own: the masked window counts as one and the
  // lamp as the other. The checks below rely on this order, window first.
  ASSERT_EQ(before.items().size(), 2u);
  // The window: the mask's box (20, 20 at 110, 110 on the stage; 2 px a unit), with the edge.
  const DeviceBox& w = before.items()[0].box;
  // 110 x 2 - 2 = 218 and 130 x 2 + 2 = 262, where 2 is the edge in device px.
  EXPECT_NEAR(w.x0, 218, 1e-9);
  EXPECT_NEAR(w.x1, 262, 1e-9);
  // The lamp: 80 device px from 800 with 2 of edge; its shadow moved 8, 12 and blurred 1.5 x 16
  // (and 2 of edge) each way.
  const DeviceBox& l = before.items()[1].box;
  // This comes to 780, left of the lamp's own 798, so it is the shadow that sets this side. The
  // blur of 8 units is 16 device px, and 1.5 times that is the 24.
  EXPECT_NEAR(l.x0, 798 + 8 - 24 - 2, 1e-9);
  EXPECT_NEAR(l.y0, 198 + 12 - 24 - 2, 1e-9);
  EXPECT_NEAR(l.x1, 880 + 2 + 8 + 24 + 2, 1e-9);
  // The sum is 320; the downward offset of 12 makes the box reach 38 px past the lamp's own 282
  // here, against 14 px above its top.
  EXPECT_NEAR(l.y1, 280 + 2 + 12 + 24 + 2, 1e-9);
  // A bird moving inside the window redraws the window, no more.
  d.stage().step([&] { root->child("win")->child("bird")->setX(16); });
  // A separate list, because w refers into before, which must stay as it was for both the
  // comparison and the expected numbers.
  DisplayList after;
  after.build(*root, 2, 2, texts);
  const DeviceBox changed = after.changedFrom(before);
  // The bird covers 230 to 250 before the move and 232 to 252 after it, yet the changed box is the
  // window's full 218 to 262: a masked branch is compared and redrawn as a whole.
  EXPECT_NEAR(changed.x0, w.x0, 1e-9);
  EXPECT_NEAR(changed.x1, w.x1, 1e-9);
  EXPECT_NEAR(changed.y1, w.y1, 1e-9);
}

}  // namespace
}  // namespace gv
