#!/usr/bin/env python3
"""Writes examples/art/level4.json: the example Level 4's Clip ("Level4Clip"), the ship's cabin
and the chart room, drawn with the shipped levels' helpers under the prefix "L4_"; and
examples/art/shell.json: the shipped shell with a fourth level button and StartGameMc frame "a4".

Run from anywhere: /usr/bin/python3 examples/level4/art.py
`gloamveil --levels examples ...` uses examples/art/ as its art.
"""
import json
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ART = os.path.join(HERE, "..", "..", "art")
sys.path.insert(0, ART)
import level1_art as l1  # noqa: E402
import level2_art as l2  # noqa: E402
import level3_art as l3  # noqa: E402
import look  # noqa: E402
from look import (BRASS, BRASS_D, EMBER, GOLD, HAZE, INK, IRON, IRON_D, MIST, PALE, PLUM, SILVER,  # noqa: E402
                  WOOD, WOOD_D, WOOD_L, box, button, circle, key, kid, label, sym)

P = "L4_"
# The shipped helpers name their symbols by their module's prefix: draw into this level's.
l2.P = P
l3.P = P
ITEMS = 8
ITEM_NAMES = {1: "Brass key", 2: "Sea chart", 3: "Crank", 4: "Gear", 5: "Pearl", 6: "Compass",
              7: "Needle", 8: "Cabin key"}
# Each item drawn as one of Level 3's items.
LOOKS_LIKE = {1: 2, 2: 10, 3: 9, 4: 21, 5: 8, 6: 3, 7: 6, 8: 23}
NAVY = "#16223a"
big = l3.big


def icon(n, x, y, s=1.0, frm=None, to=None):
    return l3.icon(n, x, y, s, frm=frm, to=to)


def panel_symbols(symbols):
    """The inventory panel, its cells md1..md8 and the flying copy, as Level 3 draws them."""
    symbols[P + "CountBadge"] = sym(
        shapes=[circle(0, 0, 11, fill=EMBER, stroke=PALE, width=2)],
        texts=[label("0", -11, -8, 22, 16, size=13, color="#ffffff", bold=True)])
    symbols[P + "Slot"] = sym()
    for n in range(1, ITEMS + 1):
        symbols[P + "Cell%d" % n] = sym(
            2, labels={"a1": 1, "a2": 2},
            shapes=[box(-42, -40, 84, 80, fill="#22304a", stroke="#5a7aa6", width=2, r=10, frm=1, to=1),
                    box(-42, -40, 84, 80, fill="#7a5a2a", stroke=GOLD, width=4, r=10, frm=2, to=2)],
            texts=[label(ITEM_NAMES[n], -42, 22, 84, 16, size=11, color=PALE, bold=True)],
            children=[kid("icon", l3.icon_symbol(n), 0, -8, sx=0.8),
                      kid("stxt", P + "CountBadge", 28, -28, visible=False)])
    top, bottom = l1.PANEL_TOP, l1.PANEL_BOTTOM
    cont = [kid("nn%d" % p, P + "Slot", l1.SLOT_X, l1.SLOT_Y0 + l1.SLOT_DY * p) for p in range(ITEMS)]
    cont += [kid("md%d" % n, P + "Cell%d" % n, 1500, 1000) for n in range(1, ITEMS + 1)]
    symbols[P + "PanelContent"] = sym(children=cont)
    symbols[P + "PanelCapTop"] = sym(shapes=[box(0, 0, 92, top, fill=INK)])
    symbols[P + "PanelCapBottom"] = sym(shapes=[box(0, 0, 92, 480 - bottom, fill=INK)],
                                        texts=[label("Inventory", 0, 58, 92, 16, size=11, color=HAZE)])
    symbols[P + "ScrollUp"] = sym(shapes=[box(0, 0, 70, 36, fill=HAZE, stroke=GOLD, width=2, r=8)])
    symbols[P + "ScrollDown"] = sym(shapes=[box(0, 0, 70, 36, fill=HAZE, stroke=GOLD, width=2, r=8)])
    symbols[P + "Panel"] = sym(
        shapes=[box(0, top, 92, bottom - top, fill="#141a30")],
        children=[kid("CONT_MC", P + "PanelContent", 0, 0),
                  kid("capTop", P + "PanelCapTop", 0, 0),
                  kid("capBottom", P + "PanelCapBottom", 0, bottom),
                  kid("Down_Arr", P + "ScrollUp", 11, 7),
                  kid("Up_Arr", P + "ScrollDown", 11, bottom + 8)])
    symbols[P + "Called"] = sym(ITEMS, children=[kid("icon", l3.icon_symbol(n), 0, 0, frm=n, to=n)
                                                 for n in range(1, ITEMS + 1)])


def common_symbols(symbols):
    scratch = {}
    look.hud_symbols(symbols, P, rooms=2)
    leaf, door = l1.door_symbol()
    scratch["L1_DoorLeaf"] = leaf
    scratch["L1_Door"] = door
    scratch["L1_CloseUpBack"] = look.closeup_back()
    l3.add_renamed(symbols, scratch)
    symbols[P + "Sparkle"] = sym(shapes=[l3.poly(l3.star_points(0, 0, 30, 8, 8), fill="#fff6c8aa")])
    symbols[P + "Wheel"] = l3.wheel_symbol()
    for i in range(1, 13):
        symbols[P + "Key%d" % i] = l2.keypad_key(i)
    # a tile of the swap: frame f shows the number f
    symbols[P + "Tile"] = sym(3, shapes=[box(-40, -40, 80, 80, fill=WOOD_L, stroke=WOOD_D, width=3, r=6)],
                              texts=[big(str(f), -40, -24, 80, 48, 40, frm=f, to=f) for f in (1, 2, 3)])
    # a button of the sequence: frame 1 unlit, frame 2 lit
    symbols[P + "Bell"] = sym(2, shapes=[circle(0, 0, 40, fill=IRON, stroke=BRASS, width=4, frm=1, to=1),
                                         circle(0, 0, 40, fill=GOLD, stroke=BRASS, width=4, frm=2, to=2)])
    for n in range(1, ITEMS + 1):
        shapes, texts = l3.split(l3.icon_shapes(LOOKS_LIKE[n]))
        symbols[l3.icon_symbol(n)] = sym(shapes=shapes, texts=texts or None)


def puzzle_spot(R, k, title, px, py, name_txt, reward, texts_, pieces, w=360):
    """A box that opens on a puzzle: "a1" shut (clickmc), "a2" the pieces, "a3".."a4" its lid
    swings open, "a4" the reward."""
    sy = R.symbols
    base = R.name(k)
    frame = box(-w / 2 - 20, -140, w + 40, 290, fill=IRON, stroke=IRON_D, width=5, r=12)
    plate = box(-w / 2, -120, w, 250, fill=NAVY, stroke=IRON_D, width=3, r=8)
    name_plate = big(name_txt, -w / 2, -110, w, 24, 20, color=GOLD)
    shut = [frame, plate, name_plate]
    inside = [frame, box(-w / 2 - 4, -124, w + 8, 258, fill="#141820")]
    lid = l2.lid_of([plate, name_plate], w)
    content = l2.puzzle_content(sy, base, shut, inside, lid, w, reward, texts_, pieces, [frame, plate, name_plate],
                                opener=(-w / 2, -120, w, 250))
    picture, _ = l3.room_picture(sy, base, [(shut,), (inside,)], 0.2, {2: (reward, 0, 20)})
    R.spot(k, title, picture, content, px, py)


def room1(symbols):
    R = l3.Room(symbols, 1)
    # Spot 1: a bunk with the brass key on the blanket (a free pickup).
    bunk = [box(-200, -60, 400, 120, fill=WOOD, stroke=WOOD_D, width=5, r=8),
            box(-190, -50, 380, 60, fill="#4a5a8a")]
    picture, _ = l3.room_picture(symbols, R.name(1), [(bunk,), (bunk,)], 0.3, None)
    picture["children"].append(icon(1, 0, -20, 0.5, frm=1, to=1))
    content = sym(shapes=bunk, texts=[l3.hint("A brass key lies on the blanket.")],
                  children=[icon(1, 0, -20, 1.8)])
    R.spot(1, "Bunk", picture, content, 230, 390)
    # Spot 2: a sea chest, padlocked; the brass key opens it on the sea chart.
    chest = [box(-170, -90, 340, 180, fill=WOOD, stroke=WOOD_D, width=6, r=10),
             box(-170, -90, 340, 40, fill=WOOD_L, stroke=WOOD_D, width=4, r=10)]
    lock = [box(-20, -40, 40, 44, fill=BRASS, stroke=BRASS_D, width=3, r=6)]
    opened = [box(-170, -30, 340, 120, fill=WOOD, stroke=WOOD_D, width=6, r=10),
              box(-160, -20, 320, 40, fill="#140c08")]
    l3.target_spot(R, 2, "Sea chest", 420, 380, 0.22, (chest + lock,), (opened,), 1, 2, (-30, -45, 60, 55),
                   ("A sea chest, shut with a brass padlock.", "The brass key turns...",
                    "The lid lifts. A folded sea chart inside."), reward_at=(0, 0))
    # Spot 3: the captain's keypad cabinet (code 4 1 7, on the sea chart).
    keys = [kid("c%d" % (i + 1), P + "Key%d" % (i + 1), -100 + 100 * (i % 3), -56 + 52 * (i // 3))
            for i in range(12)]
    puzzle_spot(R, 3, "Keypad cabinet", 600, 170, "KEYPAD", 3,
                ["A cabinet with a keypad of twelve keys.", "Press three keys in the right order.",
                 "Beep! The door unlocks.", "A crank inside."], keys, w=300)
    # Spot 4: the cabin door; the cabin key opens the way out.
    sy = symbols
    arch = [box(-60, -214, 120, 216, fill=WOOD_D, stroke=INK, width=3),
            box(-48, -200, 96, 200, fill=WOOD, stroke=WOOD_D, width=3),
            circle(30, -100, 6, fill=BRASS)]
    sy[P + "R1S4_Arch"] = sym(shapes=arch)
    sy[P + "R1S4_Pic"] = sym(2, labels={"a1": 1, "a2": 2}, shapes=[box(-60, -214, 120, 216, fill=look.HIT)],
                             children=[kid("arch", P + "R1S4_Arch", 0, 0, frm=1, to=1),
                                       kid("door", P + "Door", 0, 0, frm=2, to=2)])
    plate = [box(-150, -150, 300, 300, fill=WOOD, stroke=WOOD_D, width=6, r=10),
             box(-24, 10, 48, 80, fill=BRASS, stroke=BRASS_D, width=3, r=8), circle(0, 36, 10, fill=INK)]
    content = sym(3, labels={"a1": 1, "a2": 2, "a3": 3}, shapes=plate,
                  texts=[l3.hint("The cabin door's lock.", 1, 1), l3.hint("The cabin key turns...", 2, 2),
                         l3.hint("The door is free!", 3, 3)],
                  children=[{"name": "use", "symbol": l3.icon_symbol(8), "from": 2, "to": 3,
                             "keys": [key(2, 80, 50, sx=2.2), key(3, 40, 50, sx=2.2, rot=90)]},
                            kid("hitMc", l3.hitbox(sy, P + "R1S4Hit", -60, 0, 120, 100), 0, 0, frm=1, to=1)])
    R.spot(4, "Cabin door", None, content, 0, 0)
    sy[R.name(4)]["children"].insert(0, kid("m4_2", P + "R1S4_Pic", 700, 336, frm=1, to=1))
    shapes, texts = l3.room_back("#2a3450", "#1e2640", "#5a3f2a", "#3a2a1c", "Cabin")
    symbols[P + "Room1"] = sym(shapes=shapes, texts=texts, children=R.kids)


def room2(symbols):
    R = l3.Room(symbols, 2)
    # Spot 1: three numbered tiles to put in order 1 2 3.
    tiles = [kid("m%d" % (i + 1), P + "Tile", -100 + 100 * i, 10) for i in range(3)]
    puzzle_spot(R, 1, "Tile box", 220, 180, "1  2  3", 4,
                ["A box with three tiles on its lid.", "Swap neighbours until they read 1 2 3.",
                 "Click! The lid springs.", "A gear inside."], tiles)
    # Spot 2: three bells to ring in the order the sea chart gives (right, left, middle).
    bells = [kid("c%d" % (i + 1), P + "Bell", -110 + 110 * i, 10) for i in range(3)]
    puzzle_spot(R, 2, "Ship's bells", 420, 180, "BELLS", 5,
                ["Three ship's bells on a board.", "Ring them in the chart's order.",
                 "Ding-dong! A drawer opens.", "A pearl inside."], bells)
    # Spot 3: two wheels to turn as the sea chart shows (right, then down).
    wheels = [kid("r1", P + "Wheel", -90, 10, sx=0.8), kid("r2", P + "Wheel", 90, 10, sx=0.8)]
    puzzle_spot(R, 3, "Helm box", 620, 180, "HELM", 6,
                ["A box with two helm wheels.", "Tap a wheel to turn it a twelfth.",
                 "Both wheels lock. The box opens...", "A compass inside."], wheels)
    # Spot 4: a compass stand; the compass in, a drawer opens on the needle.
    stand = [box(-160, -100, 320, 200, fill=WOOD, stroke=WOOD_D, width=5, r=10),
             circle(0, -10, 60, fill="#141820", stroke=BRASS, width=5)]
    full = stand + [circle(0, -10, 56, fill="#cfeaf5", stroke=BRASS, width=3), box(-60, 60, 120, 30, fill="#140c08")]
    l3.target_spot(R, 4, "Compass stand", 300, 380, 0.22, (stand,), (full,), 6, 7, (-60, -70, 120, 120),
                   ("A compass stand with an empty bowl.", "The compass settles in...",
                    "A drawer slid out: a long needle."), reward_at=(0, 74))
    # Spot 5: a chart drawer jammed shut; the needle picks its lock, on the cabin key.
    drawer = [box(-170, -80, 340, 160, fill=WOOD_L, stroke=WOOD_D, width=5, r=6),
              circle(0, 0, 10, fill=INK)]
    pulled = [box(-170, -80, 340, 160, fill="#140c08", stroke=WOOD_D, width=5, r=6)]
    l3.target_spot(R, 5, "Chart drawer", 540, 380, 0.22, (drawer,), (pulled,), 7, 8, (-30, -30, 60, 60),
                   ("A chart drawer with a tiny lock.", "The needle picks the lock...",
                    "The drawer opens. The cabin key!"), reward_at=(0, 0))
    shapes, texts = l3.room_back("#2a2e40", "#1e2232", "#4a3526", "#33241a", "Chart room")
    symbols[P + "Room2"] = sym(shapes=shapes, texts=texts, children=R.kids)


def window_symbols(symbols):
    # Window 1: the sea chart. "a1" folded (clickmc), "a2" open: the keypad code, the bells'
    # order and the wheels' setting.
    symbols[P + "In1"] = sym(
        2, labels={"a1": 1, "a2": 2},
        shapes=[box(-120, -60, 240, 120, fill=l3.PAPER, stroke=l3.PAPER_D, width=3, r=8, frm=1, to=1),
                box(-200, -120, 400, 250, fill=l3.PAPER, stroke=l3.PAPER_D, width=6, frm=2, to=2)],
        texts=[look.hint("A folded sea chart.", y=-150, frm=1, to=1),
               look.tap_label("tap to unfold", -60, 70, 120, 16, size=13, color=MIST, frm=1, to=1),
               look.hint("Notes in the margin of the chart.", y=-150, frm=2, to=2),
               big("KEYPAD  4 1 7", -200, -100, 400, 40, 30, color=l3.RED, frm=2, to=2),
               big("BELLS  right, left, middle", -200, -40, 400, 30, 20, frm=2, to=2),
               big("HELM  right, then down", -200, 10, 400, 30, 20, frm=2, to=2)],
        children=[kid("hitMc", l3.hitbox(symbols, P + "HitChartUse", -200, -120, 400, 250), 0, 0),
                  kid("clickmc", look.opener(symbols, P + "HitChart", -120, -60, 240, 120), 0, 0, frm=1, to=1)])
    symbols[P + "Window"] = sym(
        2, labels={"a1": 1, "empty": 2},
        shapes=[box(92, 46, 708, 434, fill="#000000a0", frm=1, to=1),
                box(236, 76, 420, 330, fill=look.DUSK, stroke=GOLD, width=3, r=16, frm=1, to=1)],
        texts=[label("Sea chart", 236, 84, 420, 24, size=18, color=GOLD, bold=True, frm=1, to=1)],
        children=[kid("in_1", P + "In1", 446, 250, frm=1, to=1, sx=0.9)])


def level_symbols(symbols):
    symbols[P + "Play"] = button("Play", 170, 60, EMBER, size=28)
    symbols[P + "Continue"] = sym(2, labels={"a1": 1, "a2": 2}, shapes=[
        box(0, 0, 170, 52, fill=HAZE, stroke=GOLD, width=2, r=12, frm=1, to=1),
        box(0, 0, 170, 52, fill="#2a2340", stroke="#6d6488", width=2, r=12, frm=2, to=2)],
        texts=[label("Continue", 0, 13, 170, 26, size=22, color="#ffffff", bold=True, frm=1, to=1),
               label("Continue", 0, 8, 170, 22, size=20, color="#6d6488", bold=True, frm=2, to=2)])
    symbols[P + "NextLevel"] = button("Next Level", 190, 56, EMBER, size=22)
    symbols[P + "Again"] = button("Play Again", 190, 56, HAZE, size=22)
    symbols[P + "TotalText"] = sym(texts=[label("0", 0, 0, 240, 50, size=44, color=GOLD, bold=True)])
    fin = 4
    texts = [label("Level 4", 0, 46, 800, 56, size=48, color=GOLD, bold=True, frm=1, to=1),
             label("The Captain's Cabin", 0, 104, 800, 30, size=24, color=MIST, frm=1, to=1),
             label("You left the captain's cabin!", 0, 60, 800, 44, size=36, color=GOLD, bold=True, frm=fin, to=fin),
             label("Your score", 280, 160, 240, 24, size=18, color=MIST, frm=fin, to=fin)]
    shapes = [box(0, 0, 800, 480, fill=NAVY, frm=1, to=1), box(0, 0, 800, 480, fill=NAVY, frm=fin, to=fin),
              box(270, 146, 260, 120, fill=PLUM, stroke=GOLD, width=3, r=16, frm=fin, to=fin)]
    rooms = [kid("Clip%d" % r, P + "Room%d" % r, 0, 0, frm=r + 1, to=r + 1) for r in (1, 2)]
    symbols["Level4Clip"] = sym(
        fin, labels={"StartPage": 1, "a1": 2, "a2": 3, "FinalPage": fin},
        comment="Level 4's Clip: start page, rooms 1 and 2 on frames 2 and 3, final page. "
                "Written by examples/level4/art.py.",
        shapes=shapes, texts=texts,
        children=[kid("play_btn", P + "Play", 315, 180, frm=1, to=1),
                  kid("loadbtn", P + "Continue", 315, 258, frm=1, to=1),
                  kid("rateBtn", P + "Rate", 660, 420, frm=1, to=1)]
        + rooms + look.hud_children(2, 3, P)
        + [kid("total_txt", P + "TotalText", 280, 192, frm=fin, to=fin),
           kid("NextLevel", P + "NextLevel", 410, 300, frm=fin, to=fin),
           kid("again_btn", P + "Again", 200, 300, frm=fin, to=fin),
           kid("rateBtn", P + "Rate", 340, 370, frm=fin, to=fin),
           kid("HOME_BTN", P + "HomeBtn", 752, 8, frm=fin, to=fin),
           kid("HomeMc", P + "HomePanel", 0, 0, frm=fin, to=fin)])


def build():
    symbols = {}
    common_symbols(symbols)
    panel_symbols(symbols)
    window_symbols(symbols)
    room1(symbols)
    room2(symbols)
    level_symbols(symbols)
    look.children_resolve(symbols)
    look.finish(symbols, "examples/level4/art.py")
    return {"comment": "Level 4 (example): the captain's cabin. Written by examples/level4/art.py.",
            "symbols": dict(sorted(symbols.items()))}


def shell(levels):
    """The shipped shell with a level button L<n> and a StartGameMc frame a<n> for each level."""
    import shell_art
    out = shell_art.build()
    sy = out["symbols"]
    main_kids = sy["Shell_Main"]["children"]
    buttons = [c for c in main_kids if c["name"].startswith("L") and c["name"][1:].isdigit()]
    at = main_kids.index(buttons[-1]) + 1
    for n in range(len(buttons) + 1, levels + 1):
        sy["Shell_LevelButton%d" % n] = shell_art.level_button(n)
        main_kids.insert(at, dict(buttons[-1], name="L%d" % n, symbol="Shell_LevelButton%d" % n))
        at += 1
    for i, c in enumerate(c for c in main_kids if c["name"][:1] == "L" and c["name"][1:].isdigit()):
        c["x"] = 40 + 190 * i  # four cards in a row, 140 wide
    start = sy["Shell_StartGame"]
    for n in range(start["frames"] + 1, levels + 1):
        start["children"].append(kid("MainGameMc%d" % n, "Level%dClip" % n, 0, 0, frm=n, to=n))
        start["labels"]["a%d" % n] = n
    start["frames"] = levels
    out["comment"] = "The shell with %d levels. Written by examples/level4/art.py." % levels
    return out


def main():
    # examples/art/: a whole art library for `--levels examples`: the shipped levels' files and
    # images by link, this level and the shell for four levels written here. --check writes
    # nothing and fails when the files are not what this builds now.
    check = "--check" in sys.argv[1:]
    out_dir = os.path.join(HERE, "..", "art")
    stale = []
    if not check:
        os.makedirs(out_dir, exist_ok=True)
    for name in ("level1.json", "level2.json", "level3.json", "images", "sound"):
        link = os.path.join(out_dir, name)
        if check:
            if not os.path.exists(link):
                stale.append(name)
        elif not os.path.lexists(link):
            os.symlink(os.path.join("..", "..", "art", "library", name), link)
    for name, data in (("level4.json", build()), ("shell.json", shell(4))):
        text = json.dumps(data, indent=1) + "\n"
        path = os.path.join(out_dir, name)
        if check:
            try:
                with open(path) as f:
                    if f.read() != text:
                        stale.append(name)
            except OSError:
                stale.append(name)
            continue
        with open(path, "w") as f:
            f.write(text)
    if stale:
        print("examples/art/%s: not what examples/level4/art.py builds: run it" % ", ".join(stale))
        return 1
    print("checked" if check else "wrote", os.path.normpath(out_dir))
    return 0


if __name__ == "__main__":
    sys.exit(main())
