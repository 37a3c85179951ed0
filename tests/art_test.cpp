// Art loader and art check: faults in outside art are named, good art loads as written, and the
// check names every missing piece with the path and module that need it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/art_check.hpp"
#include "platform/art_load.hpp"

namespace gv {
namespace {

namespace fs = std::filesystem;

// The fixture folder sits under GV_SOURCE_DIR, which the build supplies, so the tests find it from
// whatever directory they run in. Both the loader's fixture test and the art check's shared
// library read it.
const std::string kFixture = std::string(GV_SOURCE_DIR) + "/tests/fixtures/art";

// ---- malformed input ------------------------------------------------------------------------

struct BadCase {
  // Becomes the last part of the test's name through the lambda at the end of the instantiation.
  // GoogleTest takes only letters, digits and underscores there, and two cases of one suite may
  // not share a name.
  const char* name;
  const char* json;
  std::vector<std::string> mentions;  // every one must appear in the error
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of BadCase.
// Without it a parameter would be shown as a dump of the struct's bytes.
void PrintTo(const BadCase& c, std::ostream* os) {
  *os << c.name;
}

// Holds no state: a case is only text to parse, so it needs no files on disk and no setting up.
class BadArt : public testing::TestWithParam<BadCase> {};

// The document is parsed from memory, must be refused, and the single error string is then
// searched for the file name and for each fragment of the case.
TEST_P(BadArt, ErrorNamesFileSymbolAndFault) {
  const BadCase& c = GetParam();
  // The second argument is only the name that errors are to carry; no file of that name is opened
  // here.
  Result<Library> lib = parseLibrary(c.json, "case.json");
  // Fatal on purpose, since error() below has a meaning only for a failed result. The document is
  // printed so that a wrongly accepted case can be read from the log.
  ASSERT_FALSE(lib.ok()) << "accepted: " << c.json;
  EXPECT_NE(lib.error().find("case.json"), std::string::npos) << lib.error();
  // Fragments are looked up one by one, so the words between them and their order in the message
  // may change without breaking a case. A miss does not stop the loop, so a run shows every
  // fragment that is absent.
  for (const std::string& m : c.mentions) {
    EXPECT_NE(lib.error().find(m), std::string::npos) << "no \"" << m << "\" in: " << lib.error();
  }
}

// Each case is valid but for one fault in symbol "S" (root "R" places it as "s").
#define WRAP(S_BODY)                                                                             \
  R"({"root": "R", "symbols": {"R": {"children": [{"name": "s", "symbol": "S"}]}, "S": )" S_BODY \
  "}}"

// WRAP leaves "symbols" open after S. A body that needs a second symbol therefore closes S itself
// and goes on with "T": {}, and the macro's closing braces end "symbols" and the document. Span
// ends are inclusive and default to the whole timeline: in spans_overlap, with 6 frames, "to": 3
// reads as 1..3 and "from": 3 as 3..6, so the two share frame 3 and are refused. Cases about the
// root, fps, sounds or broken JSON are written out whole, because their fault lies outside S.
INSTANTIATE_TEST_SUITE_P(
    Loader, BadArt,
    testing::Values(
        BadCase{"truncated", R"({"root": "R", "symbols": {"R": {)", {"malformed JSON at byte"}},
        BadCase{"bad_literal", "{\"root\": \"R\",\n \"fps\": tru}", {"malformed JSON", "line 2"}},
        BadCase{"top_not_object", "[1, 2]", {"top level must be an object"}},
        BadCase{"unknown_shape",
                WRAP(R"({"shapes": [{"type": "circle", "w": 4, "h": 4, "fill": "#ffffff"}]})"),
                {"symbol \"S\"", "shapes[0]", "unknown shape type \"circle\""}},
        BadCase{
            "shape_from_zero",
            WRAP(R"({"frames": 3, "shapes": [{"type": "rect", "from": 0, "fill": "#000000"}]})"),
            {"symbol \"S\"", "shapes[0]", "from 0 outside 1..3"}},
        BadCase{"text_to_past_end",
                WRAP(R"({"frames": 3, "texts": [{"text": "x", "to": 4}]})"),
                {"symbol \"S\"", "texts[0]", "to 4 outside 1..3"}},
        BadCase{
            "child_from_after_to",
            WRAP(
                R"({"frames": 5, "children": [{"name": "c", "symbol": "T", "from": 4, "to": 2}]}, "T": {})"),
            {"symbol \"S\"", "children[0] \"c\"", "from 4 > to 2"}},
        BadCase{"label_outside",
                WRAP(R"({"frames": 2, "labels": {"a1": 1, "a9": 3}})"),
                {"symbol \"S\"", "label \"a9\" on frame 3 outside 1..2"}},
        BadCase{"label_twice",
                WRAP(R"({"frames": 2, "labels": {"a1": 1, "a1": 2}})"),
                {"duplicate key \"a1\"", "symbols/S/labels"}},
        BadCase{"two_labels_one_frame",
                WRAP(R"({"frames": 2, "labels": {"a1": 1, "b1": 1}})"),
                {"symbol \"S\"", "both on frame 1"}},
        BadCase{"symbol_twice_in_file",
                R"({"root": "R", "symbols": {"R": {}, "R": {"frames": 2}}})",
                {"duplicate key \"R\"", "in symbols"}},
        BadCase{"unknown_child_symbol",
                WRAP(R"({"children": [{"name": "c", "symbol": "Nowhere"}]})"),
                {"symbol \"S\"", "children[0] \"c\"", "unknown symbol \"Nowhere\""}},
        BadCase{"key_outside_span",
                WRAP(R"({"frames": 9, "children": [{"name": "c", "symbol": "T", "from": 2, "to": 4,
                         "keys": [{"frame": 2}, {"frame": 5, "x": 3}]}]}, "T": {})"),
                {"symbol \"S\"", "children[0] \"c\": keys[1]", "frame 5 outside span 2..4"}},
        BadCase{"two_keys_one_frame",
                WRAP(R"({"frames": 4, "children": [{"name": "c", "symbol": "T",
                         "keys": [{"frame": 2}, {"frame": 2, "x": 3}]}]}, "T": {})"),
                {"symbol \"S\"", "two keys on frame 2"}},
        BadCase{
            "keys_and_shorthand",
            WRAP(
                R"({"children": [{"name": "c", "symbol": "T", "x": 1, "keys": [{"frame": 1}]}]}, "T": {})"),
            {"symbol \"S\"", "both keys and x/y"}},
        BadCase{"spans_overlap",
                WRAP(R"({"frames": 6, "children": [{"name": "c", "symbol": "T", "to": 3},
                         {"name": "c", "symbol": "T", "from": 3}]}, "T": {})"),
                {"symbol \"S\"", "children[1] \"c\"", "span 3..6 overlaps span 1..3"}},
        BadCase{"root_missing",
                R"({"root": "Main", "symbols": {"R": {}}})",
                {"root symbol \"Main\" does not exist"}},
        BadCase{"root_unset", R"({"symbols": {"R": {}}})", {"no root symbol"}},
        BadCase{"contains_itself",
                WRAP(R"({"children": [{"name": "me", "symbol": "S"}]})"),
                {"symbol \"S\" contains itself: S -> S"}},
        BadCase{
            "cycle_through_child",
            WRAP(
                R"({"children": [{"name": "t", "symbol": "T"}]}, "T": {"children": [{"name": "u", "symbol": "S"}]})"),
            {"contains itself", "S -> T -> S"}},
        BadCase{"frames_as_text",
                WRAP(R"({"frames": "3"})"),
                {"symbol \"S\"", "frames must be an integer"}},
        BadCase{"frames_zero", WRAP(R"({"frames": 0})"), {"symbol \"S\"", "frames 0 outside"}},
        BadCase{"bad_colour",
                WRAP(R"({"shapes": [{"type": "rect", "fill": "#12345"}]})"),
                {"symbol \"S\"", "fill \"#12345\" is not #rrggbb"}},
        BadCase{"unpainted_shape",
                WRAP(R"({"shapes": [{"type": "ellipse", "w": 3}]})"),
                {"symbol \"S\"", "neither fill nor stroke"}},
        BadCase{"typo_key", WRAP(R"({"frame": 3})"), {"symbol \"S\"", "unknown key \"frame\""}},
        BadCase{"key_of_other_shape",
                WRAP(R"({"shapes": [{"type": "rect", "points": [[0, 0]], "fill": "#000000"}]})"),
                {"symbol \"S\"", "shapes[0]", "unknown key \"points\""}},
        BadCase{
            "polygon_two_points",
            WRAP(
                R"({"shapes": [{"type": "polygon", "points": [[0, 0], [1, 1]], "fill": "#000000"}]})"),
            {"symbol \"S\"", "polygon needs at least 3 points, has 2"}},
        BadCase{
            "point_not_pair",
            WRAP(R"({"shapes": [{"type": "line", "points": [[0, 0], [1]], "stroke": "#000000"}]})"),
            {"symbol \"S\"", "points must be an array of [x, y] pairs"}},
        BadCase{"bad_align",
                WRAP(R"({"texts": [{"text": "x", "align": "middle"}]})"),
                {"symbol \"S\"", "align \"middle\""}},
        BadCase{"child_name_slash",
                WRAP(R"({"children": [{"name": "a/b", "symbol": "T"}]}, "T": {})"),
                {"symbol \"S\"", "name \"a/b\" contains '/'"}},
        BadCase{"child_without_symbol",
                WRAP(R"({"children": [{"name": "c"}]})"),
                {"symbol \"S\"", "children[0] \"c\"", "missing symbol"}},
        BadCase{"sound_neither",
                R"({"root": "R", "symbols": {"R": {}}, "sounds": {"hit": {"note": 0.1}}})",
                {"sound \"hit\"", "needs a file, tones, or both"}},
        BadCase{
            "sound_loop_backwards",
            R"({"root": "R", "symbols": {"R": {}}, "sounds": {"m": {"file": "m.mp3", "loop": [2, 1]}}})",
            {"sound \"m\"", "loop must be [start, end]"}},
        BadCase{
            "sound_loop_without_file",
            R"({"root": "R", "symbols": {"R": {}}, "sounds": {"m": {"tones": [1], "loop": [0, 1]}}})",
            {"sound \"m\"", "on a sound with a file"}},
        BadCase{"sound_bad_tone",
                R"({"root": "R", "symbols": {"R": {}}, "sounds": {"hit": {"tones": [440, -1]}}})",
                {"sound \"hit\"", "tones must be"}},
        BadCase{"sound_escapes",
                R"({"root": "R", "symbols": {"R": {}}, "sounds": {"hit": {"file": "../x.wav"}}})",
                {"sound \"hit\"", "inside the art folder"}},
        BadCase{"fps_zero", R"({"root": "R", "fps": 0, "symbols": {"R": {}}})", {"fps 0 outside"}}),
    [](const testing::TestParamInfo<BadCase>& p) { return std::string(p.param.name); });

#undef WRAP

// Two independent faults sit in one symbol: a label on frame 5 of a 2-frame timeline and a shape
// type that does not exist. The loader has to go on after the first one, so an artist can mend a
// file in one pass.
TEST(Loader, ReportsEveryFaultNotOnlyTheFirst) {
  Result<Library> lib = parseLibrary(
      R"({"root": "R", "symbols": {"R": {"frames": 2, "labels": {"x": 5},
          "shapes": [{"type": "star"}]}}})",
      "many.json");
  // The two searches below read error(), so an accepted document must end the test here.
  ASSERT_FALSE(lib.ok());
  EXPECT_NE(lib.error().find("label \"x\""), std::string::npos) << lib.error();
  EXPECT_NE(lib.error().find("unknown shape type \"star\""), std::string::npos) << lib.error();
}

// ---- what a good library reads as -----------------------------------------------------------

TEST(Loader, DefaultsAndShorthandsReadAsDocumented) {
  Result<Library> r = parseLibrary(R"({
    "root": "R",
    "symbols": {
      "R": {
        "frames": 5,
        "labels": {"end": 5, "start": 1},
        "children": [
          {"name": "a", "symbol": "T", "x": 3, "y": 4, "rot": 90, "visible": false},
          {"name": "b", "symbol": "T", "from": 2,
           "keys": [{"frame": 4, "x": 10}, {"frame": 2, "sx": 2}]}
        ],
        "shapes": [{"type": "rect", "w": 5, "h": 6, "fill": "#102030", "stroke": "#ff000080"}],
        "texts": [{"text": "hi", "align": "right", "to": 2}]
      },
      "T": {"autoplay": false}
    },
    "sounds": {"s": {"tones": [440]}, "f": {"file": "x.wav"},
               "m": {"file": "m.mp3", "tones": [220, 330], "note": 0.4, "loop": [0.5, 64.5]}}
  })",
                                   "good.json");
  // Everything below reads through the value, so a failed load must stop here, with the loader's
  // own message.
  ASSERT_TRUE(r.ok()) << r.error();
  const Library& lib = r.value();
  // The document gives no width, height or fps, so these three numbers are the defaults. Art that
  // leaves them out depends on them: a changed default would resize or retime it.
  EXPECT_EQ(lib.width, 800);
  EXPECT_EQ(lib.height, 480);
  EXPECT_EQ(lib.fps, 24);
  EXPECT_EQ(lib.root, "R");

  const Symbol* root = lib.find("R");
  ASSERT_NE(root, nullptr);
  // Looking up an unknown name yields null, which callers can test for.
  EXPECT_EQ(lib.find("Nope"), nullptr);
  // A symbol plays unless it says otherwise: R is silent about autoplay, T switches it off.
  EXPECT_TRUE(root->autoplay);
  EXPECT_FALSE(lib.find("T")->autoplay);
  // T gives no frame count and gets one frame, the smallest timeline there is, since the loader
  // refuses 0.
  EXPECT_EQ(lib.find("T")->frames, 1);
  EXPECT_EQ(root->frameOf("end"), 5);
  EXPECT_EQ(root->frameOf("start"), 1);
  // Frames count from 1, so 0 is free to mean that no such label exists.
  EXPECT_EQ(root->frameOf("middle"), 0);
  ASSERT_NE(root->labelAt(5), nullptr);
  EXPECT_EQ(*root->labelAt(5), "end");
  // Only an exact hit counts. Frame 3 lies between "start" on 1 and "end" on 5, and the answer is
  // null, not the nearest earlier label.
  EXPECT_EQ(root->labelAt(3), nullptr);
  ASSERT_EQ(root->labels.size(), 2u);
  EXPECT_EQ(root->labels[0].name, "start");  // sorted by frame

  ASSERT_EQ(root->children.size(), 2u);
  // Child "a" gives neither from nor to, so it spans the whole timeline, 1..5.
  const ChildSpan& a = root->children[0];
  EXPECT_EQ(a.from, 1);
  EXPECT_EQ(a.to, 5);
  EXPECT_FALSE(a.visible);
  // The shorthand x, y, rot on the child itself turns into a single key on the first frame of its
  // span, so code that places children has just one form to deal with.
  ASSERT_EQ(a.keys.size(), 1u);
  EXPECT_EQ(a.keys[0].frame, 1);
  EXPECT_EQ(a.keys[0].t.x, 3);
  EXPECT_EQ(a.keys[0].t.y, 4);
  EXPECT_EQ(a.keys[0].t.rotation, 90);
  // Scale was not written and must read as 1; a zero here would shrink the child to nothing.
  EXPECT_EQ(a.keys[0].t.scaleX, 1);
  // Child "b" sets only from, so its end falls back to the last frame: 2..5.
  const ChildSpan& b = root->children[1];
  EXPECT_EQ(b.from, 2);
  EXPECT_EQ(b.to, 5);
  EXPECT_TRUE(b.visible);
  // The keys stand in the document as frame 4, then frame 2. The indexes below rely on their being
  // put in ascending order.
  ASSERT_EQ(b.keys.size(), 2u);
  EXPECT_EQ(b.keys[0].frame, 2);  // sorted by frame
  EXPECT_EQ(b.keys[0].t.scaleX, 2);
  // Only sx was given on this key. The two axes are separate, so sy keeps its default of 1.
  EXPECT_EQ(b.keys[0].t.scaleY, 1);
  EXPECT_EQ(b.keys[1].t.x, 10);

  ASSERT_EQ(root->shapes.size(), 1u);
  const Shape& s = root->shapes[0];
  EXPECT_EQ(s.kind, ShapeKind::Rect);
  // Shapes follow the same rule as children: with no from or to they are there for the whole
  // timeline.
  EXPECT_EQ(s.from, 1);
  EXPECT_EQ(s.to, 5);
  ASSERT_TRUE(s.fill.has_value());
  EXPECT_EQ(s.fill->rgb, 0x102030u);
  // Six hex digits carry no alpha, and the colour is then fully opaque.
  EXPECT_EQ(s.fill->alpha, 1.0);
  ASSERT_TRUE(s.stroke.has_value());
  // With eight digits the last pair is the alpha and is not part of rgb: "#ff000080" splits into
  // FF0000 and 0x80, which is 128 of 255, about 0.502.
  EXPECT_EQ(s.stroke->rgb, 0xFF0000u);
  EXPECT_NEAR(s.stroke->alpha, 128.0 / 255.0, 1e-9);
  // The stroke was given a colour but no width, and gets a width of 1.
  EXPECT_EQ(s.strokeWidth, 1);

  // The text sets only its words, alignment and end. Size 16 and white are defaults, so a text
  // with no colour is still painted.
  ASSERT_EQ(root->texts.size(), 1u);
  EXPECT_EQ(root->texts[0].align, TextAlign::Right);
  EXPECT_EQ(root->texts[0].size, 16);
  EXPECT_EQ(root->texts[0].color.rgb, 0xFFFFFFu);
  EXPECT_EQ(root->texts[0].to, 2);

  // Checked first because at() throws on a missing key, which would end the test with a less
  // helpful message.
  ASSERT_EQ(lib.sounds.count("s"), 1u);
  EXPECT_EQ(lib.sounds.at("s").toneHz, std::vector<double>{440});
  // No note length was written for "s", so 0.1 seconds is the default; "m" below sets its own
  // values.
  EXPECT_EQ(lib.sounds.at("s").noteSeconds, 0.1);
  EXPECT_EQ(lib.sounds.at("f").file, "x.wav");
  // A file with its stand-in tones and its loop: all three kept.
  const SoundAsset& m = lib.sounds.at("m");
  EXPECT_EQ(m.file, "m.mp3");
  EXPECT_EQ(m.toneHz, (std::vector<double>{220, 330}));
  // The pair in "loop" is start, then end, in that order; the loader refuses a pair that runs
  // backwards.
  EXPECT_EQ(m.loopStart, 0.5);
  EXPECT_EQ(m.loopEnd, 64.5);
}

// The example in the format document must load, or the document has drifted from the loader.
TEST(Loader, FormatDocumentExampleLoads) {
  // Read from the source tree, so an edit to the document is tested as it stands, without a build
  // step that copies it.
  std::ifstream in(std::string(GV_SOURCE_DIR) + "/art/FORMAT.md");
  ASSERT_TRUE(in) << "art/FORMAT.md missing";
  std::stringstream all;
  all << in.rdbuf();
  std::string doc = all.str();
  // Takes the first json block of the document. An example placed before it would become the one
  // under test.
  auto start = doc.find("```json\n");
  ASSERT_NE(start, std::string::npos);
  // Steps over the opening fence: three backticks, "json" and the line break make 8 characters.
  start += 8;
  // The search starts behind the opening fence; from the top of the document it would find that
  // fence again and cut out nothing.
  auto end = doc.find("```", start);
  ASSERT_NE(end, std::string::npos);
  Result<Library> lib = parseLibrary(doc.substr(start, end - start), "FORMAT.md");
  ASSERT_TRUE(lib.ok()) << lib.error();
  // Ties the example to its content: it must keep a symbol Door with the label "open" on frame 12,
  // so rewriting the example means changing this line too.
  EXPECT_EQ(lib->find("Door")->frameOf("open"), 12);
}

// Pins the parts of the fixture that the art check cases further down are written against. Whoever
// changes the fixture should expect to change both this test and those messages.
TEST(Loader, FixtureLoadsAsItsReadmeSays) {
  Result<Library> r = loadLibrary(kFixture);
  ASSERT_TRUE(r.ok()) << r.error();
  const Library& lib = r.value();
  EXPECT_EQ(lib.root, "Root");
  EXPECT_EQ(lib.fps, 24);
  const Symbol* root = lib.find("Root");
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->frames, 4);
  // Labels a1 to a4 sit on the frames of the same number, which lets the check cases below use a
  // label and a frame number for the same place.
  for (int f = 1; f <= 4; ++f) EXPECT_EQ(root->frameOf("a" + std::to_string(f)), f);

  // Just the placement of a child; keys are compared separately where they matter.
  struct Span {
    std::string name, symbol;
    int from, to;
  };
  // In the order of the file, which the loader must keep. The name "comeback" is used twice, which
  // is allowed because 1..1 and 3..4 do not overlap. The gap on frame 2 is used by the check case
  // child_absent_on_label.
  std::vector<Span> want = {{"keep", "Box", 1, 3},
                            {"comeback", "Box", 1, 1},
                            {"comeback", "Box", 3, 4},
                            {"late", "Box", 2, 4},
                            {"panel", "Panel", 1, 4}};
  // Sizes must agree before the loop, which indexes both lists by the same number.
  ASSERT_EQ(root->children.size(), want.size());
  for (std::size_t i = 0; i < want.size(); ++i) {
    EXPECT_EQ(root->children[i].name, want[i].name) << i;
    EXPECT_EQ(root->children[i].symbol, want[i].symbol) << i;
    EXPECT_EQ(root->children[i].from, want[i].from) << i;
    EXPECT_EQ(root->children[i].to, want[i].to) << i;
  }
  // Index 3 is "late". Its second key moves it to x 260, so the fixture has a child that changes
  // place during its span.
  ASSERT_EQ(root->children[3].keys.size(), 2u);
  EXPECT_EQ(root->children[3].keys[1].t.x, 260);

  const Symbol* box = lib.find("Box");
  ASSERT_NE(box, nullptr);
  // The check cases depend on this 3: child_on_label asks for exactly that many frames and passes,
  // too_few_frames asks for 10 and is told it has 3.
  EXPECT_EQ(box->frames, 3);
  ASSERT_EQ(box->shapes.size(), 1u);
  EXPECT_EQ(box->shapes[0].w, 40);
  const Symbol* panel = lib.find("Panel");
  ASSERT_NE(panel, nullptr);
  ASSERT_EQ(panel->children.size(), 1u);
  EXPECT_EQ(panel->children[0].name, "btn");
  EXPECT_EQ(panel->children[0].keys[0].t.x, 20);

  const Symbol* gallery = lib.find("Gallery");
  ASSERT_NE(gallery, nullptr);
  std::vector<ShapeKind> kinds;
  // Comparing the whole list of kinds checks their number and order in one go, and shows that each
  // type word is read as its own kind.
  for (const Shape& s : gallery->shapes) kinds.push_back(s.kind);
  EXPECT_EQ(kinds,
            (std::vector<ShapeKind>{ShapeKind::Rect, ShapeKind::RoundRect, ShapeKind::Ellipse,
                                    ShapeKind::Line, ShapeKind::Polygon}));
  ASSERT_EQ(gallery->texts.size(), 1u);
  EXPECT_EQ(gallery->texts[0].text, "Hello");
}

// ---- a library split over files -------------------------------------------------------------

class SplitFolder : public testing::Test {
 protected:
  // mkdtemp writes the unique name over the six X's, so it needs a buffer it may change; the
  // string's own data serves, and tmpl holds the real path afterwards. A fresh folder for each
  // test keeps tests from seeing one another's files, also when they run in parallel. If it cannot
  // be made, the fatal assertion keeps the test body from running.
  void SetUp() override {
    std::string tmpl = (fs::temp_directory_path() / "gv_art_XXXXXX").string();
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    dir_ = tmpl;
  }
  // The overload with an error code does not throw on a file system error, so a folder that cannot
  // be removed does not turn a passing test into a failing one.
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  void write(const std::string& name, const std::string& text) {
    // The stream is a temporary: it is flushed and closed at the end of this statement, so the
    // loader sees the full text straight afterwards. Writing a name again replaces the file.
    std::ofstream(dir_ / name) << text;
  }
  Result<Library> load() { return loadLibrary(dir_.string()); }

  fs::path dir_;
};

// Main, in the first file, places a Door that only the second one defines, so child names can be
// resolved only after both files have been read.
TEST_F(SplitFolder, MergesEveryJsonFileAcrossReferences) {
  write("a_main.json", R"({"root": "Main", "fps": 30, "symbols": {"Main": {"children":
      [{"name": "door", "symbol": "Door"}]}}})");
  write("b_rooms.json",
        R"({"symbols": {"Door": {"frames": 2}}, "sounds": {"knock": {"file": "knock.wav"}}})");
  // The loader wants the file of a sound to exist, as the case sound_file_absent shows, so a file
  // must be here. These four bytes are enough: its content is not decoded on loading.
  write("knock.wav", "RIFF");
  write("notes.txt", "not art, not read");
  Result<Library> lib = load();
  ASSERT_TRUE(lib.ok()) << lib.error();
  EXPECT_EQ(lib->root, "Main");
  EXPECT_EQ(lib->fps, 30);
  // Main and Door: one from each file, and nothing from the files that are not JSON.
  EXPECT_EQ(lib->symbols.size(), 2u);
  ASSERT_NE(lib->find("Door"), nullptr);
  EXPECT_EQ(lib->sounds.count("knock"), 1u);
}

// The same function takes a folder or a single file; here it gets the path of the file itself.
TEST_F(SplitFolder, SingleFileLoadsAlone) {
  write("only.json", R"({"root": "Main", "symbols": {"Main": {}}})");
  Result<Library> lib = loadLibrary((dir_ / "only.json").string());
  ASSERT_TRUE(lib.ok()) << lib.error();
  EXPECT_EQ(lib->root, "Main");
}

// Two files, each sound JSON or broken on purpose, whose fault shows up when they are loaded as
// one folder.
struct SplitFault {
  const char* name;
  const char* first;   // written as a.json
  const char* second;  // written as b.json
  // Fragments of the one error, searched for separately. File names are among them, since with a
  // split library the reader must learn where to look.
  std::vector<std::string> mentions;
};

void PrintTo(const SplitFault& c, std::ostream* os) {
  *os << c.name;
}

// The folder handling comes from SplitFolder, which is already a testing::Test. WithParamInterface
// adds only GetParam; TestWithParam would bring in a second Test base and make the class
// ambiguous.
class SplitFaults : public SplitFolder, public testing::WithParamInterface<SplitFault> {};

// Conflicts between files have to name both of them. Where the fault lies in one file alone, the
// case asks for b.json, the file at fault.
TEST_P(SplitFaults, ErrorNamesBothFiles) {
  write("a.json", GetParam().first);
  write("b.json", GetParam().second);
  Result<Library> lib = load();
  ASSERT_FALSE(lib.ok());
  for (const std::string& m : GetParam().mentions) {
    EXPECT_NE(lib.error().find(m), std::string::npos) << "no \"" << m << "\" in: " << lib.error();
  }
}

// A symbol or sound may be defined once over the whole folder, even if the files agree on nothing
// else, while root and fps may be repeated if they are equal. The Room in
// child_from_other_file_missing is placed by nobody and is checked all the same. Positions count
// from 1: in {"symbols": } the value is missing, and the brace found in its place is byte 13.
INSTANTIATE_TEST_SUITE_P(
    Loader, SplitFaults,
    testing::Values(
        SplitFault{"symbol_twice",
                   R"({"root": "M", "symbols": {"M": {}, "Door": {}}})",
                   R"({"symbols": {"Door": {"frames": 2}}})",
                   {"symbol \"Door\" defined in", "a.json", "b.json"}},
        SplitFault{"sound_twice",
                   R"({"root": "M", "symbols": {"M": {}}, "sounds": {"hit": {"tones": [1]}}})",
                   R"({"sounds": {"hit": {"tones": [2]}}})",
                   {"sound \"hit\" defined in", "a.json", "b.json"}},
        SplitFault{"roots_disagree",
                   R"({"root": "M", "symbols": {"M": {}}})",
                   R"({"root": "N", "symbols": {"N": {}}})",
                   {"root set to \"M\" in", "a.json", "\"N\" in", "b.json"}},
        SplitFault{"fps_disagree",
                   R"({"root": "M", "fps": 24, "symbols": {"M": {}}})",
                   R"({"fps": 30})",
                   {"fps set to 24 in", "a.json", "b.json"}},
        SplitFault{"child_from_other_file_missing",
                   R"({"root": "M", "symbols": {"M": {}}})",
                   R"({"symbols": {"Room": {"children": [{"name": "d", "symbol": "Dor"}]}}})",
                   {"b.json: symbol \"Room\"", "unknown symbol \"Dor\""}},
        SplitFault{"malformed_second_file",
                   R"({"root": "M", "symbols": {"M": {}}})",
                   R"({"symbols": })",
                   {"b.json: malformed JSON at byte 13 (line 1, column 13)"}},
        SplitFault{"sound_file_absent",
                   R"({"root": "M", "symbols": {"M": {}}})",
                   R"({"sounds": {"hit": {"file": "hit.wav"}}})",
                   {"b.json: sound \"hit\"", "file \"hit.wav\" not found"}}),
    [](const testing::TestParamInfo<SplitFault>& p) { return std::string(p.param.name); });

// The counterpart of roots_disagree and fps_disagree: equal settings are no conflict. The second
// file has no symbols at all, which is fine for a part of a folder.
TEST_F(SplitFolder, SettingsRepeatedAlikeAreAccepted) {
  write("a.json", R"({"root": "M", "fps": 24, "symbols": {"M": {}}})");
  write("b.json", R"({"root": "M", "fps": 24})");
  Result<Library> lib = load();
  EXPECT_TRUE(lib.ok()) << lib.error();
}

// The folder from SetUp is still empty here, so the first load finds a folder without art and the
// second finds no folder. The messages differ, so a mistyped path is not taken for missing art.
TEST_F(SplitFolder, EmptyOrAbsentFolderIsAnError) {
  Result<Library> empty = load();
  ASSERT_FALSE(empty.ok());
  EXPECT_NE(empty.error().find("no *.json files"), std::string::npos) << empty.error();
  Result<Library> absent = loadLibrary((dir_ / "nope").string());
  ASSERT_FALSE(absent.ok());
  EXPECT_NE(absent.error().find("nope: no such file or folder"), std::string::npos)
      << absent.error();
}

// ---- the art check --------------------------------------------------------------------------

const Library& fixture() {
  // Loaded on the first call and then shared by the tests, which get it as const and so cannot
  // disturb one another. If loading fails the library is empty instead, and the callers check for
  // "Root" first to say so plainly.
  static const Library lib = [] {
    Result<Library> r = loadLibrary(kFixture);
    return r.ok() ? r.value() : Library{};
  }();
  return lib;
}

struct CheckCase {
  const char* name;
  // Written as path, labels wanted on the symbol the path ends at, least number of frames (0 asks
  // for none), and who needs it.
  ArtNeed need;
  std::vector<std::string> problems;  // exactly these, in order
};

void PrintTo(const CheckCase& c, std::ostream* os) {
  *os << c.name;
}

class ArtCheck : public testing::TestWithParam<CheckCase> {};

TEST_P(ArtCheck, ReportsExactlyWhatIsMissing) {
  // Without this an empty library would make the cases fail with misleading reports of missing
  // pieces.
  ASSERT_NE(fixture().find("Root"), nullptr) << "fixture did not load";
  ArtNeeds needs;
  needs.add(GetParam().need);
  // The whole list is compared, so a problem too many fails a case just as a missing one does, and
  // an empty list demands silence.
  EXPECT_EQ(checkArt(fixture(), needs), GetParam().problems);
}

// A path starts at the library's root, or at a named symbol after "symbol:". A prefix such as a2:
// or #4: picks the frame of the parent on which the child must be present. In a2:comeback that is
// frame 2 of Root, which neither 1..1 nor 3..4 covers. The walk stops at the first segment that
// fails: #4:keep/x reports "keep", whose span is 1..3, and says nothing of x. For
// a4:panel/btn/knob the message names Box, the symbol reached through btn.
INSTANTIATE_TEST_SUITE_P(
    Checker, ArtCheck,
    testing::Values(
        // Met needs: nothing to report.
        CheckCase{"child_on_label", {"a1:keep", {"a1", "a3"}, 3, "L1"}, {}},
        CheckCase{"nested_any_frame", {"panel/btn", {"a2"}, 0, "L1"}, {}},
        CheckCase{"frame_number", {"#4:comeback", {}, 0, "L1"}, {}},
        CheckCase{"root_itself", {"/", {"a4"}, 4, "L1"}, {}},
        CheckCase{"by_symbol", {"symbol:Panel/btn", {"a1"}, 0, "L1"}, {}},
        // Missing pieces, each with the path up to the failing segment.
        CheckCase{"child_absent_on_label",
                  {"a2:comeback", {}, 0, "Level 1"},
                  {"missing child \"comeback\" on frame \"a2\" of Root (path a2:comeback, needed "
                   "by Level 1)"}},
        CheckCase{"child_absent_on_number",
                  {"#4:keep/x", {}, 0, "Level 1"},
                  {"missing child \"keep\" on frame 4 of Root (path #4:keep, needed by Level 1)"}},
        CheckCase{"child_absent_deep",
                  {"a4:panel/btn/knob", {}, 0, "Level 2"},
                  {"missing child \"knob\" on Box (path a4:panel/btn/knob, needed by Level 2)"}},
        CheckCase{"label_of_path_absent",
                  {"a5:keep", {}, 0, "menu"},
                  {"missing label \"a5\" on Root (path a5:keep, needed by menu)"}},
        CheckCase{"label_of_target_absent",
                  {"panel", {"open", "shut"}, 0, "menu"},
                  {"missing label \"open\" on Panel (path panel, needed by menu)",
                   "missing label \"shut\" on Panel (path panel, needed by menu)"}},
        CheckCase{"frame_number_past_end",
                  {"#7:keep", {}, 0, "menu"},
                  {"missing frame 7 on Root, which has 4 (path #7:keep, needed by menu)"}},
        CheckCase{"too_few_frames",
                  {"a1:keep", {}, 10, "dial"},
                  {"too few frames on Box: 3, needs at least 10 (path a1:keep, needed by dial)"}},
        CheckCase{"symbol_absent",
                  {"symbol:Lamp", {"on"}, 0, "Level 3"},
                  {"missing symbol \"Lamp\" (path symbol:Lamp, needed by Level 3)"}},
        CheckCase{"symbol_child_absent",
                  {"symbol:Panel/lid", {}, 0, "Level 3"},
                  {"missing child \"lid\" on Panel (path symbol:Panel/lid, needed by Level 3)"}},
        CheckCase{"bad_path_segment",
                  {"a1:/keep", {}, 0, "Level 3"},
                  {"bad art path \"a1:/keep\": segment \"a1:\" is not [LABEL:]NAME (needed by "
                   "Level 3)"}},
        CheckCase{"bad_frame_number",
                  {"#0:keep", {}, 0, "Level 3"},
                  {"bad art path \"#0:keep\": segment \"#0:keep\" has no frame number after "
                   "'#' (needed by Level 3)"}},
        CheckCase{"no_needed_by",
                  {"ghost", {}, 0, ""},
                  {"missing child \"ghost\" on Root (path ghost)"}}),
    [](const testing::TestParamInfo<CheckCase>& p) { return std::string(p.param.name); });

// Without a label, the instance on screen may come from either span: both symbols must fit.
TEST(Checker, ChecksEverySpanOfAnUnrestrictedName) {
  // The name "c" is symbol A on frame 1 and symbol B on frame 2, and only A has the label "go".
  Result<Library> lib = parseLibrary(R"({"root": "R", "symbols": {
      "R": {"frames": 2, "labels": {"one": 1, "two": 2}, "children": [
        {"name": "c", "symbol": "A", "to": 1}, {"name": "c", "symbol": "B", "from": 2}]},
      "A": {"labels": {"go": 1}}, "B": {}}})",
                                     "two.json");
  ASSERT_TRUE(lib.ok()) << lib.error();
  ArtNeeds needs;
  // The path "c" allows both frames, so B is held to the need and fails it. The path "one:c" is
  // tied to frame 1, meets only A and passes. "Level 5" is filled in for the first need, whose
  // last field is empty.
  needs.addAll({{"c", {"go"}, 0, ""}, {"one:c", {"go"}, 0, "x"}}, "Level 5");
  EXPECT_EQ(checkArt(lib.value(), needs),
            std::vector<std::string>{"missing label \"go\" on B (path c, needed by Level 5)"});
  EXPECT_EQ(needs.all()[1].neededBy, "x");  // an explicit neededBy is kept
}

// The banner strip: a piece the player taps may not reach into it, wherever its placement along
// the path (a parent's offset and scale, a key on the labelled frame, a room spot's picture)
// puts it; a page's button too, and a close-up's texts (its clues and codes); decoration and
// pieces placed clear of it pass.
TEST(Checker, PlayablePiecesClearOfTheBannerStrip) {
  // Offsets add up and scales multiply along a path. For obj5_0 in Clip1: m1 stands at 400,300,
  // m1_1 doubles, and y 60 becomes 120, so the 10 by 10 Small covers 390,420 to 410,440. In Clip2
  // everything is 80 higher, 340 to 360, above the strip's top at 418. The fill of Big is fully
  // transparent and its box counts all the same, since a tap area need not be visible.
  Result<Library> lib = parseLibrary(R"({"root": "R", "symbols": {
      "R": {"frames": 2, "labels": {"a1": 1, "a2": 2}, "children": [
        {"name": "Clip1", "symbol": "Room", "to": 1},
        {"name": "Clip2", "symbol": "Room", "from": 2, "x": 0, "y": -80}]},
      "Room": {"children": [
        {"name": "m1", "symbol": "Spot", "x": 400, "y": 300},
        {"name": "rug", "symbol": "Big", "x": 300, "y": 430},
        {"name": "rateBtn", "symbol": "Small", "x": 300, "y": 414}]},
      "Spot": {"frames": 2, "labels": {"a1": 1, "a2": 2}, "children": [
        {"name": "m1_2", "symbol": "Big", "to": 1, "y": 130},
        {"name": "m1_1", "symbol": "Content", "from": 2, "sx": 2, "sy": 2}]},
      "Content": {"frames": 3, "labels": {"a1": 1, "a2": 2, "a3": 3},
        "texts": [{"text": "GOAL", "x": -10, "y": -40, "w": 20, "h": 10}], "children": [
        {"name": "goal", "symbol": "Code", "from": 3, "to": 3, "y": 60},
        {"name": "obj5_0", "symbol": "Small", "from": 3, "to": 3, "y": 60},
        {"name": "hitMc", "symbol": "Small", "from": 1, "to": 2,
         "keys": [{"frame": 1, "x": 0, "y": -100}, {"frame": 2, "x": 0, "y": 60}]}]},
      "Big": {"shapes": [{"type": "rect", "x": -20, "y": -10, "w": 40, "h": 20, "fill": "#00000000"}]},
      "Small": {"shapes": [{"type": "ellipse", "x": -5, "y": 0, "w": 10, "h": 10, "fill": "#ffffff"}]},
      "Code": {"texts": [{"text": "4 1", "x": -5, "y": 0, "w": 10, "h": 5}, {"text": "", "x": -5, "y": 0, "w": 10, "h": 5}]}}})",
                                     "strip.json");
  ASSERT_TRUE(lib.ok()) << lib.error();
  ArtNeeds needs;
  // The two hitMc paths differ only in the frame: its key on a1 puts it at 300 - 200 = 100, the
  // one on a2 at 300 + 120 = 420. The picture m1_2 and the text in "goal" are not listed here, yet
  // the check finds them on its way along these paths.
  needs.addAll({{"a1:Clip1/m1/a2:m1_1/a3:obj5_0", {}, 0, ""},
                {"a1:Clip1/m1/a2:m1_1/a1:hitMc", {}, 0, ""},
                {"a1:Clip1/m1/a2:m1_1/a2:hitMc", {}, 0, ""},
                {"a2:Clip2/m1/a2:m1_1/a3:obj5_0", {}, 0, ""},
                {"a1:Clip1/rug", {}, 0, ""},
                {"a1:Clip1/rateBtn", {}, 0, ""}},
               "Level 9");
  const std::string strip = ", the strip is 230,418 to 570,480";
  // Several needs pass through m1_1, but its code is reported a single time and without a
  // needed-by, as no need asked for it. The empty text lying in the same place as "4 1" is left
  // out. The caption spans 300 - 80 = 220 to 240. The button starts at 414, above the strip, and
  // is caught because it reaches down to 424.
  EXPECT_EQ(checkArt(lib.value(), needs),
            (std::vector<std::string>{
                "in the banner strip: Big spans 380,420 to 420,440" + strip +
                    " (path a1:Clip1/m1/a1:m1_2, needed by Level 9)",
                "in the banner strip: text \"4 1\" of Code spans 390,420 to 410,430" + strip +
                    " (path a1:Clip1/m1/a2:m1_1/goal)",
                "in the banner strip: Small spans 390,420 to 410,440" + strip +
                    " (path a1:Clip1/m1/a2:m1_1/a3:obj5_0, needed by Level 9)",
                "in the banner strip: Small spans 390,420 to 410,440" + strip +
                    " (path a1:Clip1/m1/a2:m1_1/a2:hitMc, needed by Level 9)",
                "in the banner strip: Small spans 295,414 to 305,424" + strip +
                    " (path a1:Clip1/rateBtn, needed by Level 9)",
            }))
      << "room 2, 80 higher, is clear; so are the target on a1 and the rug, which takes no taps; "
         "a page button half in the strip is caught; a close-up's code in the strip is caught "
         "once, "
         "its caption above is clear";
}

// Covers the command's outer face: the return value and the exact text, line breaks included.
TEST(Checker, RunPrintsProblemsAndClosingLine) {
  ASSERT_NE(fixture().find("Root"), nullptr) << "fixture did not load";
  ArtNeeds good;
  // Three needs the fixture meets, one of them with no frame given; "comeback" on a3 is found
  // through its second span, 3..4.
  good.addAll({{"a1:keep", {"a2"}, 0, ""}, {"a3:comeback", {}, 3, ""}, {"late", {}, 0, ""}},
              "Level 1");
  std::ostringstream okOut;
  EXPECT_EQ(runCheckArt(fixture(), good, okOut), 0);
  // Other fixture files may add symbols; the count is the library's.
  EXPECT_EQ(okOut.str(),
            "art check: ok, " + std::to_string(fixture().symbols.size()) + " symbols\n");

  // Starts from the needs that are met, which must add no lines of their own to the output.
  ArtNeeds bad = good;
  bad.add({"a2:keep/a9:gone", {}, 0, "Level 2"});
  bad.add({"a2:keep/a9:gone", {}, 0, "Level 2"});  // the same hole twice is reported once
  bad.add({"symbol:Nope", {}, 0, "Level 2"});
  std::ostringstream badOut;
  // The result is 1 for failure, not the number of problems, which is 2 here.
  EXPECT_EQ(runCheckArt(fixture(), bad, badOut), 1);
  // Problems come in the order their needs were added. The closing count is taken after repeats
  // are dropped: three needs were added, two lines remain.
  EXPECT_EQ(badOut.str(),
            "missing label \"a9\" on Box (path a2:keep/a9:gone, needed by Level 2)\n"
            "missing symbol \"Nope\" (path symbol:Nope, needed by Level 2)\n"
            "art check: 2 problems\n");
}

}  // namespace
}  // namespace gv
