// The engine in play on its fixture level: rooms and spots, the inventory panel, every kind of
// item use, the inspection window around the current target, connectivity and the exit door.
#include <gtest/gtest.h>

#include "engine/level_puzzle_host.hpp"
#include "engine_rig.hpp"

namespace gv::test {
namespace {

const char* kCont = "PAN_MC/CONT_MC";
std::string md(int n) {
  return std::string(kCont) + "/md" + std::to_string(n);
}

void takeItem1(EngineRig& r) {
  r.open(1);
  r.take(r.content(1) + "/obj1_0");
  r.down();
}
// Select item n after the spot is open (level 1 deselects on opening) and use it on hitMc.
void use(EngineRig& r, int item, const std::string& content) {
  r.cellTap(item);
  r.tapLv(content + "/hitMc");
  r.settle();
}
void toItems3And2(EngineRig& r) {
  takeItem1(r);
  r.open(2);
  use(r, 1, r.content(2));
  r.take(r.content(2) + "/obj3_0");
  r.take(r.content(2) + "/obj2_1");
  r.down();
}
// Item 3 used in the sub-view, item 4 on the lock: the locked spot gives item 2 again.
void secondInstance(EngineRig& r) {
  r.open(3);
  r.tapLv(r.content(3) + "/clickmc");
  use(r, 3, r.content(3));
  r.take(r.content(3) + "/obj4_0");
  r.down();
  use(r, 4, "Clip1/lockMc");
  r.open(4);
  r.take(r.content(4) + "/obj2_2");
  r.down();
}
// Items 5 and 6 from room 2's simple spots.
void takeRoom2Items(EngineRig& r) {
  r.toRoom(2);
  r.open(3);
  r.take(r.content(3) + "/obj5_0");
  r.down();
  r.open(4);
  r.take(r.content(4) + "/obj6_0");
  r.down();
}

class EnginePlay : public ::testing::TestWithParam<int> {};
INSTANTIATE_TEST_SUITE_P(Settings, EnginePlay, ::testing::Values(1, 2, 3),
                         [](const auto& i) { return "like_level" + std::to_string(i.param); });

// --- rooms and spots -------------------------------------------------------------------------

TEST_P(EnginePlay, OpeningShowsOnlyDownAndClosingPutsTheSpotBack) {
  EngineRig r(GetParam());
  r.play();
  ClipPtr room = r.lv("Clip1");
  const int index = room->childIndex(*r.lv("Clip1/m2"));
  r.open(2);
  EXPECT_EQ(r.level().state().GME_TOPCOUNT, 2);
  EXPECT_EQ(r.level().state().GME_ID, index);
  EXPECT_EQ(room->childIndex(*r.lv("Clip1/m2")), static_cast<int>(room->children().size()) - 1);
  EXPECT_TRUE(r.lv("DownBtn")->visible());
  EXPECT_FALSE(r.lv("RightBtn")->visible());
  r.down();
  EXPECT_EQ(room->childIndex(*r.lv("Clip1/m2")), index);
  EXPECT_EQ(r.lv("Clip1/m2")->currentFrame(), 1);
  EXPECT_FALSE(r.lv("DownBtn")->visible());
  EXPECT_TRUE(r.lv("RightBtn")->visible());
  // Navigation: room 2 shows only Left, and Left leads back.
  r.tapLv("RightBtn");
  EXPECT_EQ(r.level().state().CFRAME, 2);
  EXPECT_TRUE(r.lv("LeftBtn")->visible());
  EXPECT_FALSE(r.lv("RightBtn")->visible());
  r.tapLv("LeftBtn");
  EXPECT_EQ(r.level().state().CFRAME, 1);
  // Down with nothing open does nothing.
  EXPECT_FALSE(r.lv("DownBtn")->visible());
}

TEST_P(EnginePlay, ASpotEmptiedOfItsItemCannotBeOpenedAgain) {
  EngineRig r(GetParam());
  r.play();
  takeItem1(r);
  EXPECT_EQ(r.level().complete(1, 1), 1);
  EXPECT_FALSE(r.lv("Clip1/m1")->hasListener(EventType::Click, "ZOOM_PRESS_FUN"));
  EXPECT_EQ(r.lv("Clip1/m1/m1_2")->currentLabel(), "a2");
  r.tapLv("Clip1/m1");
  EXPECT_EQ(r.level().state().GME_TOPCOUNT, 0);
}

TEST_P(EnginePlay, DownClosesTheSubViewFirstThenTheSpot) {
  EngineRig r(GetParam());
  r.play();
  toItems3And2(r);
  r.open(3);
  const std::string c = r.content(3);
  r.tapLv(c + "/clickmc");
  EXPECT_EQ(r.lv(c)->currentLabel(), "a2");
  EXPECT_EQ(r.level().field("DOWN_CLIP"), "m3_1");
  r.down();
  EXPECT_EQ(r.lv(c)->currentLabel(), "a1");
  EXPECT_EQ(r.level().state().GME_TOPCOUNT, 3);
  EXPECT_EQ(r.level().field("DOWN_CLIP"), "none");
  EXPECT_TRUE(r.lv("DownBtn")->visible());
  EXPECT_TRUE(r.lv(c + "/clickmc")->hasListener(EventType::Click, "Z_3_CLIP1_CLICK"));
  r.down();
  EXPECT_EQ(r.level().state().GME_TOPCOUNT, 0);
  // Used in the sub-view, its step ends the sub-view: one Down closes the spot.
  r.open(3);
  r.tapLv(c + "/clickmc");
  use(r, 3, c);
  EXPECT_EQ(r.level().hitFlag(2), 1);
  EXPECT_EQ(r.lv(c)->currentLabel(), "a4");
  EXPECT_EQ(r.level().field("DOWN_CLIP"), "none");
  r.take(c + "/obj4_0");
  r.down();
  EXPECT_EQ(r.level().state().GME_TOPCOUNT, 0);
}

TEST_P(EnginePlay, LockedSpotUnlocksAtOnceWithoutARoomChange) {
  EngineRig r(GetParam());
  r.play();
  toItems3And2(r);
  r.open(3);
  r.tapLv(r.content(3) + "/clickmc");
  use(r, 3, r.content(3));
  r.take(r.content(3) + "/obj4_0");
  r.down();
  ASSERT_EQ(r.level().complete(1, 4), 1);
  r.tapLv("Clip1/m4");
  EXPECT_EQ(r.level().state().GME_TOPCOUNT, 0);  // locked
  use(r, 4, "Clip1/lockMc");
  EXPECT_EQ(r.level().hitFlag(3), 1);
  EXPECT_EQ(r.level().hitFlag(4), 1);
  EXPECT_EQ(r.level().complete(1, 4), 0);
  EXPECT_EQ(r.at(EngineRig::kLevel)->currentLabel(), "a1");
  EXPECT_TRUE(r.lv("Clip1/m4")->hasListener(EventType::Click, "ZOOM_PRESS_FUN"));
  r.open(4);
  EXPECT_EQ(r.level().state().GME_TOPCOUNT, 4);
}

// --- inventory panel ---------------------------------------------------------------------

TEST_P(EnginePlay, NewestItemTakesTheFirstSlot) {
  EngineRig r(GetParam());
  r.play();
  takeItem1(r);
  EXPECT_EQ(r.lv(md(1))->y(), r.lv(std::string(kCont) + "/nn0")->y());
  r.toRoom(2);
  r.open(3);
  // In flight the gate is closed; the copy lands at the top of the panel in 0.5 s.
  r.tapLv(r.content(3) + "/obj5_0");
  EXPECT_FALSE(r.dev().stage.gate());
  EXPECT_EQ(r.lv("called")->currentFrame(), 5);
  r.wait(499);
  EXPECT_FALSE(r.dev().stage.gate());
  r.wait(60);
  EXPECT_TRUE(r.dev().stage.gate());
  EXPECT_EQ(r.lv("called")->x(), 1000);
  EXPECT_EQ(r.lv("called")->y(), 800);
  EXPECT_EQ(r.level().inventory(), (std::vector<int>{5, 1}));
  EXPECT_EQ(r.lv(md(5))->y(), r.lv(std::string(kCont) + "/nn0")->y());
  EXPECT_EQ(r.lv(md(1))->y(), r.lv(std::string(kCont) + "/nn1")->y());
}

TEST_P(EnginePlay, SelectionIsExclusiveAndRemovalMovesItemsUp) {
  EngineRig r(GetParam());
  r.play();
  toItems3And2(r);    // panel: 2, 3
  takeRoom2Items(r);  // panel: 6, 5, 2, 3
  ASSERT_EQ(r.level().inventory(), (std::vector<int>{6, 5, 2, 3}));
  struct Press {
    int item;
    std::optional<int> selected;
  };
  // Item 5 opens its window instead of being selected; the rest toggle.
  // Item 6 is inspectable: it opens its window and stays unselected; then presses only select.
  for (const Press p : {Press{3, 3}, Press{2, 2}, Press{2, std::nullopt}, Press{6, std::nullopt},
                        Press{5, 5}, Press{6, 6}, Press{3, 3}}) {
    r.cellTap(p.item);
    EXPECT_EQ(r.level().selected(), p.selected) << "press on " << p.item;
  }
  // Item 6 leaves the panel: everyone moves up a slot, nothing stays selected.
  r.dev().stage.step([&] { r.level().OBJECT_SPLICE_FUN(6); });
  EXPECT_EQ(r.level().inventory(), (std::vector<int>{5, 2, 3}));
  EXPECT_EQ(r.lv(md(6))->x(), 1500);
  EXPECT_EQ(r.lv(md(6))->y(), 1000);
  for (int p = 0; p < 3; ++p)
    EXPECT_EQ(r.lv(md(r.level().inventory()[static_cast<std::size_t>(p)]))->y(),
              r.lv(std::string(kCont) + "/nn" + std::to_string(p))->y());
  EXPECT_EQ(r.level().selected(), std::nullopt);
  // Removing what is not held does nothing.
  r.dev().stage.step([&] { r.level().OBJECT_SPLICE_FUN(9); });
  EXPECT_EQ(r.level().inventory(), (std::vector<int>{5, 2, 3}));
}

TEST_P(EnginePlay, EightScrollStepsUpAndBackToTheTopOnPickup) {
  EngineRig r(GetParam());
  r.play();
  ClipPtr cont = r.lv(kCont);
  r.tapLv("PAN_MC/Down_Arr");
  r.settle();
  EXPECT_EQ(cont->y(), 0);  // at the top, Down does nothing
  for (int i = 1; i <= 9; ++i) {
    r.tapLv("PAN_MC/Up_Arr");
    if (i <= 8) {
      EXPECT_FALSE(r.dev().stage.gate()) << "step " << i;
    }
    r.settle();
    EXPECT_TRUE(r.dev().stage.gate());
    EXPECT_DOUBLE_EQ(cont->y(), -340.0 * std::min(i, 8)) << "press " << i;
  }
  r.tapLv("PAN_MC/Down_Arr");
  r.settle();
  EXPECT_DOUBLE_EQ(cont->y(), -2380);
  // A pickup brings the content back to the top before the item lands.
  r.open(1);
  r.tapLv(r.content(1) + "/obj1_0");
  r.wait(250);
  EXPECT_DOUBLE_EQ(cont->y(), 0);
  EXPECT_FALSE(r.dev().stage.gate());
  r.settle();
  EXPECT_EQ(r.lv(md(1))->y(), r.lv(std::string(kCont) + "/nn0")->y());
}

TEST_P(EnginePlay, MultiInstanceItemCountsAndRecountsOnContinue) {
  EngineRig r(GetParam());
  r.play();
  toItems3And2(r);  // item 2, instance 1: flew in, shows 1
  EXPECT_EQ(r.lv(md(2) + "/stxt")->text.value_or(""), "1");
  EXPECT_TRUE(r.lv(md(2) + "/stxt")->visible());
  r.open(3);
  r.tapLv(r.content(3) + "/clickmc");
  use(r, 3, r.content(3));
  r.take(r.content(3) + "/obj4_0");
  r.down();
  use(r, 4, "Clip1/lockMc");
  r.open(4);
  // The second instance does not fly: the count becomes 2 at once.
  r.tapLv(r.content(4) + "/obj2_2");
  EXPECT_TRUE(r.dev().stage.gate());
  EXPECT_EQ(r.lv(md(2) + "/stxt")->text.value_or(""), "2");
  EXPECT_EQ(r.level().inventory(), (std::vector<int>{2}));
  r.down();
  // One instance used on the stacked target: count 1, and a continued game says 1 again.
  r.toRoom(2);
  r.open(2);
  use(r, 2, r.content(2));
  EXPECT_EQ(r.level().hitFlag(6), 1);
  EXPECT_EQ(r.lv(md(2) + "/stxt")->text.value_or(""), "1");
  r.tapLv("HOME_BTN");
  r.tapLv("HomeMc/hmeYesBtn");
  r.restart();
  r.cont();
  EXPECT_EQ(r.lv(md(2))->props.count, 1);
  EXPECT_EQ(r.lv(md(2) + "/stxt")->text.value_or(""), "1");
}

// --- item use ---------------------------------------------------------------------------------

TEST_P(EnginePlay, PlainUseNeedsTheSelectedItem) {
  EngineRig r(GetParam());
  r.play();
  takeItem1(r);
  r.open(2);
  const std::string c = r.content(2);
  EXPECT_EQ(r.level().field("HIT_PARENT_CLIP"), "m2_1");
  EXPECT_EQ(r.level().field("HIT_ID"), "1");
  // Nothing selected: nothing happens.
  r.tapLv(c + "/hitMc");
  r.settle();
  EXPECT_EQ(r.level().hitFlag(1), 0);
  EXPECT_EQ(r.level().inventory(), (std::vector<int>{1}));
  use(r, 1, c);
  EXPECT_EQ(r.level().hitFlag(1), 1);
  EXPECT_TRUE(r.level().inventory().empty());
  EXPECT_EQ(r.lv(c)->currentLabel(), "a3");
  EXPECT_EQ(r.level().field("HIT_PARENT_CLIP"), "none");
  EXPECT_TRUE(r.dev().stage.gate());
  // Level 3's copy logs each attempt.
  bool abi = false;
  for (const auto& l : r.dev().log.lines)
    if (l == "abi1 1 m2_1" || l == "abi1 2 m2_1") abi = true;
  EXPECT_EQ(abi, GetParam() == 3);
}

TEST_P(EnginePlay, GateStaysClosedDuringTheStepAnimation) {
  EngineRig r(GetParam());
  r.play();
  takeItem1(r);
  r.open(2);
  r.cellTap(1);
  r.tapLv(r.content(2) + "/hitMc");
  EXPECT_FALSE(r.dev().stage.gate());
  EXPECT_EQ(r.level().hitFlag(1), 1);
  r.settle();
  EXPECT_TRUE(r.dev().stage.gate());
}

TEST_P(EnginePlay, HideCellUseHandsTheItemBack) {
  EngineRig r(GetParam());
  r.play();
  r.grant(9);  // from the per-target spot
  r.toRoom(2);
  r.open(5);
  const std::string c = r.content(5);
  r.cellTap(9);
  r.tapLv(c + "/hitMc");
  EXPECT_FALSE(r.lv(md(9))->visible());  // hidden during the animation
  EXPECT_EQ(r.lv(md(9))->currentFrame(), 2);
  EXPECT_EQ(r.level().inventory(), (std::vector<int>{9}));
  r.settle();
  EXPECT_EQ(r.level().hitFlag(14), 1);
  EXPECT_TRUE(r.lv(md(9))->visible());
  EXPECT_EQ(r.lv(md(9))->currentFrame(), 1);
  EXPECT_EQ(r.level().inventory(), (std::vector<int>{9}));
}

TEST_P(EnginePlay, PerTargetHandlerSetsItsFlagAtTheClick) {
  EngineRig r(GetParam());
  r.play();
  r.grant(8);
  r.toRoom(2);
  r.open(1);
  const std::string c = r.content(1);
  EXPECT_TRUE(r.lv(c + "/hitMc")->hasListener(EventType::Click, "Z_1_CLIP2_HIT"));
  r.tapLv(c + "/hitMc");  // not selected: refused, still listening
  EXPECT_EQ(r.level().hitFlag(5), 0);
  EXPECT_TRUE(r.lv(c + "/hitMc")->hasListener(EventType::Click, "Z_1_CLIP2_HIT"));
  r.cellTap(8);
  r.tapLv(c + "/hitMc");
  EXPECT_EQ(r.level().hitFlag(5), 1);  // before the animation
  EXPECT_EQ(r.lv(c)->currentLabel(), "a2");
  EXPECT_FALSE(r.lv(c + "/hitMc")->hasListener(EventType::Click, "Z_1_CLIP2_HIT"));
  EXPECT_TRUE(r.level().inventory().empty());
  r.settle();
  EXPECT_EQ(r.lv(c)->currentLabel(), "a3");
  r.take(c + "/obj9_0");
  EXPECT_EQ(r.level().inventory(), (std::vector<int>{9}));
}

TEST_P(EnginePlay, StackedTargetTakesBothInstancesOneAfterAnother) {
  EngineRig r(GetParam());
  r.play();
  toItems3And2(r);  // one instance of item 2
  r.toRoom(2);
  r.open(2);
  const std::string c = r.content(2);
  // Without a press since the start nothing happens.
  r.tapLv(c + "/hitMc");
  EXPECT_EQ(r.level().hitFlag(6), 0);
  use(r, 2, c);
  EXPECT_EQ(r.level().hitFlag(6), 1);
  EXPECT_EQ(r.lv(c + "/hit6")->currentLabel(), "a3");
  EXPECT_EQ(r.level().inventory(), (std::vector<int>{3}));  // the last instance left
  EXPECT_TRUE(r.dev().stage.gate());
  r.down();
  EXPECT_TRUE(r.lv("Clip2/m2/m2_2/hit6")->visible());
  EXPECT_FALSE(r.lv("Clip2/m2/m2_2/hit7")->visible());
  // The second instance, taken later, completes the target.
  r.toRoom(1);
  secondInstance(r);
  ASSERT_EQ(r.level().inventory(), (std::vector<int>{2}));
  r.toRoom(2);
  r.open(2);
  use(r, 2, c);
  EXPECT_EQ(r.level().hitFlag(7), 1);
  EXPECT_EQ(r.level().hitFlag(8), 1);
  EXPECT_EQ(r.lv(c)->currentLabel(), "a3");
  r.take(c + "/obj7_0");
  EXPECT_EQ(r.level().inventory().front(), 7);
}

// --- the inspection window ----------------------------------------------------------------

TEST_P(EnginePlay, WindowSavesAndRestoresTheCurrentTarget) {
  const bool saves = GetParam() != 2;
  EngineRig r(GetParam());
  r.play();
  takeRoom2Items(r);  // items 5 (inspectable) and 6
  r.toRoom(1);
  r.grant(1);
  r.open(2);  // armed: m2_1 needs item 1
  ASSERT_EQ(r.level().field("HIT_PARENT_CLIP"), "m2_1");
  r.cellTap(5);
  EXPECT_EQ(r.lv("InWind")->currentLabel(), "a1");
  EXPECT_TRUE(r.lv("CloseBtn")->visible());
  EXPECT_EQ(r.level().selected(), std::nullopt);  // an inspected item is not selected
  r.settle();
  EXPECT_EQ(r.level().field("TEMP_HIT_PARENT_CLIP"), saves ? "m2_1" : "none");
  EXPECT_EQ(r.level().field("HIT_PARENT_CLIP"), "in_1");  // the window's own target
  // A second inspectable press while open only selects.
  use(r, 6, "InWind/in_1");
  EXPECT_EQ(r.level().hitFlag(12), 1);
  EXPECT_EQ(r.lv("InWind/in_1")->currentLabel(), "a3");
  r.take("InWind/in_1/obj8_0");
  // Item 5 leaves the panel when its content is taken; the window stays.
  EXPECT_EQ(r.level().inventory(), (std::vector<int>{8, 1}));
  EXPECT_EQ(r.lv("InWind")->currentLabel(), "a1");
  r.cellTap(8);
  EXPECT_EQ(r.lv("InWind")->currentLabel(), "a1");
  EXPECT_EQ(r.level().selected(), 8);
  r.tapLv("CloseBtn");
  EXPECT_EQ(r.lv("InWind")->currentLabel(), "empty");
  EXPECT_FALSE(r.lv("CloseBtn")->visible());
  EXPECT_EQ(r.level().field("HIT_PARENT_CLIP"), saves ? "m2_1" : "none");
  EXPECT_EQ(r.level().field("TEMP_HIT_PARENT_CLIP"), "none");
  // Level 1 deselects on closing.
  EXPECT_EQ(r.level().selected(), GetParam() == 1 ? std::nullopt : std::optional<int>(8));
  // With the target restored, the close-up's own use still works.
  use(r, 1, r.content(2));
  EXPECT_EQ(r.level().hitFlag(1), saves ? 1 : 0);
}

TEST_P(EnginePlay, WindowClickContentAndItsRule) {
  EngineRig r(GetParam());
  r.play();
  r.grant(6);
  r.cellTap(6);
  r.settle();
  EXPECT_EQ(r.lv("InWind")->currentLabel(), "a2");
  r.tapLv("InWind/in_2/clickmc");
  EXPECT_EQ(r.level().hitFlag(13), 1);
  EXPECT_EQ(r.lv("InWind/in_2")->currentLabel(), "a2");
  EXPECT_EQ(r.level().inventory(), (std::vector<int>{6}));  // kind 1 never holds
  r.tapLv("CloseBtn");
  // Opened again, the content shows its final state at once.
  r.cellTap(6);
  r.settle();
  EXPECT_EQ(r.lv("InWind/in_2")->currentLabel(), "a2");
}

// --- HUD and connectivity -------------------------------------------------------------------

TEST_P(EnginePlay, OfflinePopUpAfterOneSecondUnlessTheNetworkReturns) {
  struct Case {
    const char* what;
    double backAfterMs;  // < 0: stays off
    bool popUp;
  };
  for (const Case c : {Case{"stays off", -1, true}, Case{"back at 500 ms", 500, false},
                       Case{"back at 999 ms", 999, false}}) {
    EngineRig r(GetParam());
    r.play();
    r.wait(2000);
    const int before = r.level().score();
    r.dev().network.mode = headless::SimulatedNetwork::Mode::Off;
    r.dev().stage.step([&] { r.dev().network.changed.emit(); });
    EXPECT_TRUE(r.shell().gameInterPause) << c.what;
    EXPECT_FALSE(r.lv("popUp")->visible()) << c.what;
    if (c.backAfterMs >= 0) {
      r.wait(c.backAfterMs);
      r.dev().network.mode = headless::SimulatedNetwork::Mode::On;
      r.dev().stage.step([&] { r.dev().network.changed.emit(); });
      EXPECT_FALSE(r.shell().gameInterPause) << c.what;
    }
    EXPECT_EQ(r.level().score(), before) << c.what;  // nothing counted while offline
    r.wait(2000);
    EXPECT_EQ(r.lv("popUp")->visible(), c.popUp) << c.what;
    EXPECT_EQ(r.dev().sound.music.empty(), c.popUp) << c.what;
    EXPECT_EQ(r.level().score(), c.popUp ? before : before + 14) << c.what;
  }
}

TEST_P(EnginePlay, OfflineOnTheStartPageShowsNothingAndTheSubscriptionEndsWithTheController) {
  EngineRig r(GetParam());
  r.play();
  r.tapLv("HOME_BTN");
  r.tapLv("HomeMc/hmeYesBtn");
  ASSERT_FALSE(r.live());
  // The dropped controller no longer answers network notices.
  r.dev().network.mode = headless::SimulatedNetwork::Mode::Off;
  r.dev().stage.step([&] { r.dev().network.changed.emit(); });
  EXPECT_FALSE(r.shell().gameInterPause);
  r.tap("L1");
  r.settle();
  r.dev().stage.step([&] { r.dev().network.changed.emit(); });
  EXPECT_FALSE(r.shell().gameInterPause);  // start page
  r.wait(1500);
  EXPECT_FALSE(r.lv("popUp") && r.lv("popUp")->visible());
}

TEST_P(EnginePlay, MuteSwitchesAreSeparate) {
  EngineRig r(GetParam());
  r.play();
  r.tapLv("MUTE_BTN");
  r.tapLv("MuteMc/e_snd");
  EXPECT_EQ(r.lv("MuteMc/e_snd")->currentFrame(), 2);
  r.dev().sound.played.clear();
  r.tapLv("MuteMc/cls");
  EXPECT_TRUE(r.dev().sound.played.empty());  // effects muted
  EXPECT_EQ(r.dev().sound.music, "bgSound");
  r.tapLv("HINT_BTN");  // the hint sounds anyway and opens the link
  EXPECT_EQ(r.dev().sound.played, (std::vector<std::string>{"Button"}));
  ASSERT_EQ(r.dev().app.links.size(), 1u);
  EXPECT_EQ(r.dev().app.links[0], Settings{}.walkthrough_link_1);
  EXPECT_FALSE(r.shell().HINT_PRESSED);
  r.tapLv("MUTE_BTN");
  r.tapLv("MuteMc/bg_snd");
  EXPECT_TRUE(r.dev().sound.music.empty());
  r.tapLv("MuteMc/bg_snd");
  EXPECT_EQ(r.dev().sound.music, "bgSound");
}

// --- the exit door ------------------------------------------------------------------------

// Opens the door's lock with item 7 and lets the door open up to the level-end sequence.
void openTheLock(EngineRig& r) {
  r.grant(7);
  r.open(5);
  r.cellTap(7);
  r.tapLv(r.content(5) + "/hitMc");
}

TEST_P(EnginePlay, DoorRoadOneTheContinuationAfterTheInterstitial) {
  EngineRig r(GetParam());
  r.play();
  r.wait(3000);
  openTheLock(r);
  EXPECT_EQ(r.level().hitFlag(9), 1);
  r.wait(250);
  EXPECT_EQ(r.level().state().GME_TOPCOUNT, 5);
  EXPECT_EQ(r.level().hitFlag(10), 0);
  r.wait(300);  // 300 ms after the lock's last label the spot closes by script
  EXPECT_EQ(r.level().hitFlag(10), 1);
  EXPECT_EQ(r.level().state().GME_TOPCOUNT, 0);
  EXPECT_EQ(r.lv("Clip1/m5/m5_2")->currentLabel(), "a2");
  // The door opens in the room view without a click: arrows gone, gate closed.
  EXPECT_EQ(r.level().hitFlag(11), 1);
  EXPECT_FALSE(r.lv("RightBtn")->visible());
  EXPECT_FALSE(r.dev().stage.gate());
  EXPECT_TRUE(r.shell().LevelCompletbg);
  for (int i = 0; i < 40 && r.shell().ADSCLIP->currentLabel() != "a2"; ++i) r.wait(50);
  EXPECT_EQ(r.shell().ADSCLIP->currentLabel(), "a2");
  int adHere = 0;
  for (const auto& l : r.dev().log.lines) adHere += l == "ad here";
  EXPECT_EQ(adHere, GetParam() == 2 ? 0 : 1);
  r.settle();
  EXPECT_EQ(r.at(EngineRig::kLevel)->currentLabel(), "FinalPage");
  EXPECT_TRUE(r.shell().ADSCLIP->visible());
  EXPECT_EQ(r.shell().ADSCLIP->currentLabel(), "a1");
  EXPECT_TRUE(r.dev().stage.gate());
  EXPECT_TRUE(r.shell().slot(1).GAME_LEVEL_END);
  EXPECT_FALSE(r.shell().GAME_STARTED);
  EXPECT_EQ(r.lv("total_txt")->text.value_or(""), std::to_string(r.level().score()));
}

TEST_P(EnginePlay, DoorRoadTwoTheEndOfTheSequence) {
  EngineRig r(GetParam());
  r.play();
  const int shown = r.dev().ads.interstitialsShown;
  openTheLock(r);
  r.wait(500);
  // The interstitial moment is skipped: only the end of `ins` leads on.
  r.shell().BackPressed = true;
  r.settle();
  EXPECT_EQ(r.at(EngineRig::kLevel)->currentLabel(), "FinalPage");
  EXPECT_EQ(r.shell().ADSCLIP->currentLabel(), "a1");
  EXPECT_TRUE(r.shell().ADSCLIP->visible());
  EXPECT_EQ(r.dev().ads.interstitialsShown, shown);
}

TEST_P(EnginePlay, DoorRoadThreeAGameSavedDuringTheOpening) {
  EngineRig r(GetParam());
  r.play();
  r.wait(4000);
  openTheLock(r);
  r.wait(500);
  ASSERT_EQ(r.level().hitFlag(11), 1);
  r.dev().stage.step([&] { r.level().SAVE_FUN(); });  // as the app going to the background does
  const int score = r.level().score();
  r.restart();
  r.cont();
  // Straight from room 1 to the final page, without the level-end sequence.
  EXPECT_EQ(r.at(EngineRig::kLevel)->currentLabel(), "FinalPage");
  EXPECT_EQ(r.lv("total_txt")->text.value_or(""), std::to_string(score));
  EXPECT_EQ(r.shell().ADSCLIP->currentLabel(), "a1");
  EXPECT_TRUE(r.dev().stage.gate());
}

TEST_P(EnginePlay, FinalPageButtons) {
  struct Case {
    const char* button;
    const char* shellLabel;
    bool live;
  };
  for (const Case c : {Case{"again_btn", "a5", true}, Case{"NextLevel", "a4", false}}) {
    EngineRig r(GetParam());
    r.play();
    r.wait(2000);
    r.dev().stage.step([&] {
      r.level().REMOVE_LIST();
      r.level().FINAL_PAGE_FUN();
      r.level().FINAL_PAGE_FUN();  // twice leaves the same state
    });
    ASSERT_EQ(r.level().score(), 14);
    r.tapLv(c.button);
    r.settle();
    EXPECT_EQ(r.shell().timeline()->currentLabel(), c.shellLabel) << c.button;
    EXPECT_EQ(r.live(), c.live) << c.button;
    if (c.live) {
      EXPECT_EQ(r.at(EngineRig::kLevel)->currentLabel(), "StartPage");
      EXPECT_EQ(r.lv("loadbtn")->currentFrame(), 2);
      EXPECT_EQ(r.level().score(), 0);
    }
  }
}

// --- the puzzles' seam --------------------------------------------------------------------

TEST(EnginePuzzleHost, ActionsReachTheLevel) {
  EngineRig r(1);
  r.play();
  takeItem1(r);
  r.open(3);
  LevelPuzzleHost host(r.level());
  Clip& content = *r.lv(r.content(3));
  // A content holding item 5's pickup on its first frame.
  ClipPtr other = r.dev().stage.instantiate("Fx_R2m3c", "m3_1");
  ASSERT_TRUE(other && other->child("obj5_0"));
  using puzzles::PuzzleAction;
  struct Case {
    const char* what;
    PuzzleAction action;
    std::function<bool()> holds;
  };
  const std::vector<Case> cases = {
      {"set flag", puzzles::setFlag(2), [&] { return host.hit(2) && r.level().hitFlag(2) == 1; }},
      {"open sub-view", puzzles::openSubView(),
       [&] { return r.level().field("DOWN_CLIP") == "m3_1" && r.level().DOWN_PRESS; }},
      {"clear sub-view", puzzles::clearDownClip(),
       [&] { return r.level().field("DOWN_CLIP") == "none" && !r.level().DOWN_PRESS; }},
      {"remove item", puzzles::removeItem(1), [&] { return r.level().inventory().empty(); }},
      {"offer pickup", puzzles::offerPickup(5),
       [&] { return other->child("obj5_0")->hasListener(EventType::Click, "S_CLIP_FUN"); }},
  };
  for (const auto& c : cases) {
    EXPECT_FALSE(c.holds()) << c.what << " held before";
    Clip& on = c.action.kind == PuzzleAction::Kind::OfferPickup ? *other : content;
    r.dev().stage.step([&] { host.perform(c.action, on); });
    EXPECT_TRUE(c.holds()) << c.what;
  }
  r.dev().stage.step([&] { host.setGate(false); });
  EXPECT_FALSE(r.dev().stage.gate());
  r.dev().stage.step([&] { host.setGate(true); });
  EXPECT_TRUE(r.dev().stage.gate());
  const Owner owner = host.owner();
  EXPECT_TRUE(owner.alive());
  r.tapLv("HOME_BTN");
  r.tapLv("HomeMc/hmeYesBtn");
  EXPECT_FALSE(owner.alive());  // the dropped controller's puzzles run nothing further
}

}  // namespace
}  // namespace gv::test
