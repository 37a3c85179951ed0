#!/usr/bin/env python3
"""Writes art/library/level1.json: Level 1's Clip (symbol "Level1Clip") with its start page, the
four rooms of the moonlit manor, every close-up, the HUD, the inventory panel, the flying copy,
the inspection window, the exit door and the final page.

Placeholder vector art in the shell's dusky palette (helpers from art/shell_art.py).
Run from anywhere: python3 art/level1_art.py

Coordinates: the stage is 800 x 480. The inventory column is x 0..92, the HUD bar y 0..46, the
room area the rest. A zoom spot sits at (0, 0) in its room Clip; its room picture `m<k>_2` is
placed where the object stands and drawn around its own origin; its close-up content `m<k>_1`
is placed at the close-up centre (CX, CY) and drawn around its origin too.
"""
import json
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from look import (BRASS, BRASS_D, CAPTION_W, CAPTION_X, CAPTION_Y, CREAM, CS, CX, CY, DUSK,  # noqa: E402,F401
                  EMBER, FLAME, FLAME_H, GLASS, GOLD, GREEN, HAZE, HIT, ICE, INK, IRON, IRON_D, MIST,
                  PALE, PLUM, RED, SHADOW, SILVER, STONE, STONE_D, WATER, WOOD, WOOD_D, WOOD_L, box,
                  button, child, circle, closeup_back, ellipse, extent, hint, hitbox, hud_children,
                  hud_symbols, key, kid, label, line, pic, poly, rect, round_button, span, sym, text,
                  title_symbol)
import look  # noqa: E402
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "paint"))
import wire  # noqa: E402

USE_END = 14       # a target's use animation: step label on frame 2, final label on this frame
# The clue and lock pairs, each with its mark (look.mark): a code or an order and what it opens,
# a key and its lock.
MARK = {"strongbox": 0, "wall safe": 1, "medallion": 2, "mains": 3, "desk": 4, "jewel box": 5,
        "panelling": 6, "clock": 7}
KEY_MARK = {11: "desk", 19: "jewel box", 24: "panelling", 3: "clock"}


def clue_mark(symbols, pair, x, y, s=1.5, frm=None, to=None, side="clue"):
    return look.mark(symbols, "L1_", MARK[pair], side, x, y, s=s, frm=frm, to=to)


def lock_mark(symbols, pair, x, y, s=1.5, frm=None, to=None):
    return clue_mark(symbols, pair, x, y, s=s, frm=frm, to=to, side="lock")
# --- small helpers ------------------------------------------------------------------------



def gear_points(cx, cy, r_out, r_in, teeth):
    pts = []
    for i in range(teeth * 2):
        a = math.pi * i / teeth
        r = r_out if i % 2 == 0 else r_in
        for da in (-0.18, 0.18):
            pts.append((cx + r * math.cos(a + da * math.pi / teeth * 2),
                        cy + r * math.sin(a + da * math.pi / teeth * 2)))
    return pts


star_points = look.star_points


def moon(cx, cy, r, phase, frm=None, to=None, dark="#1c1a30", lit=PALE):
    """Moon phase 1 (new) .. 7 (full), lit from the right: the lit part lies between the right
    limb and the terminator, an ellipse arc that sweeps from the right limb to the left one."""
    frac = (phase - 1) / 6
    out = [circle(cx, cy, r, fill=dark, frm=frm, to=to)]
    if frac > 0:
        steps = 16
        ys = [-r + 2 * r * i / steps for i in range(steps + 1)]
        limb = [(cx + r * math.sqrt(max(0.0, 1 - (y / r) ** 2)), cy + y) for y in ys]
        term = [(cx + r * (1 - 2 * frac) * math.sqrt(max(0.0, 1 - (y / r) ** 2)), cy + y)
                for y in reversed(ys)]
        out.append(poly(limb + term, fill=lit, frm=frm, to=to))
    out.append(circle(cx, cy, r, stroke="#8f86a8", width=1.5, frm=frm, to=to))
    return out


def carved_crescents(r_ring, r, width, n=7, frm=None, to=None):
    """A ring of n crescent moons carved in stone (outlines), the medallion's own sign."""
    out = []
    for i in range(n):
        a = math.radians(-90 + i * 360 / n)
        cx, cy = r_ring * math.cos(a), r_ring * math.sin(a)
        ys = [-r + 2 * r * k / 12 for k in range(13)]
        limb = [(cx + r * math.sqrt(max(0.0, 1 - (y / r) ** 2)), cy + y) for y in ys]
        term = [(cx + r * 0.3 * math.sqrt(max(0.0, 1 - (y / r) ** 2)), cy + y) for y in reversed(ys)]
        out.append(poly(limb + term, stroke=STONE_D, width=width, frm=frm, to=to))
    return out


# --- items ---------------------------------------------------------------------------------

ITEM_NAMES = {
    1: "Scissors", 2: "Crowbar", 3: "Clock key", 4: "Rag", 5: "Candle", 6: "Gear", 7: "Crank",
    8: "Pendulum", 9: "Matches", 10: "Hot kettle", 11: "Desk key", 12: "Screwdriver",
    13: "Bulb", 14: "Hammer", 15: "Coin", 16: "Locket", 17: "Fish net", 18: "Moonstone",
    19: "Silver key", 20: "Jewel box", 21: "Fuse", 22: "Magnet", 23: "Ruby", 24: "Door key",
}


def key_shape(bow, shaft_len, col, dark, teeth=2, bow_r=9):
    """A key lying right of its bow at (bow, 0)."""
    x0 = bow
    out = [circle(x0, 0, bow_r, fill=col, stroke=dark, width=2),
           circle(x0, 0, bow_r * 0.45, fill=INK),
           box(x0 + bow_r - 1, -3, shaft_len, 6, fill=col, stroke=dark, width=1)]
    for t in range(teeth):
        tx = x0 + bow_r + shaft_len - 6 - t * 8
        out.append(box(tx, 2, 5, 8, fill=col, stroke=dark, width=1))
    return out


def icon_shapes(n):
    """Item n drawn around the origin, about 56 x 56."""
    s = [box(-30, -30, 60, 60, fill=HIT)]
    if n == 1:  # scissors
        s += [poly([(-4, -2), (26, -22), (28, -18), (2, 4)], fill=SILVER, stroke=IRON_D, width=1),
              poly([(-4, 2), (26, 22), (28, 18), (2, -4)], fill=SILVER, stroke=IRON_D, width=1),
              circle(-14, -10, 9, stroke=RED, width=4), circle(-14, 10, 9, stroke=RED, width=4),
              circle(0, 0, 2.5, fill=IRON_D)]
    elif n == 2:  # crowbar
        s += [poly([(-24, 24), (16, -16), (16, -24), (24, -26), (26, -18), (20, -12), (-20, 28)],
                   fill="#b0403a", stroke="#5a1a16", width=2),
              poly([(16, -24), (10, -28), (12, -22)], fill="#b0403a", stroke="#5a1a16", width=1)]
    elif n == 3:  # clock (winding) key
        s += [ellipse(-26, -14, 20, 28, fill=BRASS, stroke=BRASS_D, width=2),
              ellipse(-8, -14, 20, 28, fill=BRASS, stroke=BRASS_D, width=2),
              box(-4, -4, 4, 8, fill=BRASS_D),
              box(10, -5, 18, 10, fill=BRASS, stroke=BRASS_D, width=2),
              box(24, -8, 5, 16, fill=BRASS_D)]
    elif n == 4:  # rag
        s += [poly([(-24, -16), (-6, -22), (20, -18), (26, 2), (18, 22), (-10, 20), (-26, 8)],
                   fill="#d9c9a3", stroke="#8f7d57", width=2),
              line([(-18, -8), (18, -6)], "#b55a4a", 3), line([(-20, 6), (20, 8)], "#b55a4a", 3)]
    elif n == 5:  # candle
        s += [box(-8, -10, 16, 36, fill=CREAM, stroke="#b9a77e", width=2),
              ellipse(-8, -14, 16, 8, fill="#f6eddb", stroke="#b9a77e", width=1),
              line([(0, -12), (0, -18)], INK, 2),
              ellipse(-5, -30, 10, 15, fill=FLAME), ellipse(-2.5, -25, 5, 8, fill=FLAME_H)]
    elif n == 6:  # gear
        s += [poly(gear_points(0, 0, 26, 19, 10), fill=BRASS, stroke=BRASS_D, width=2),
              circle(0, 0, 8, fill=INK, stroke=BRASS_D, width=2)]
    elif n == 7:  # crank
        s += [line([(-20, 18), (-20, -10), (18, -10)], IRON, 6),
              box(14, -22, 10, 24, fill=WOOD_L, stroke=WOOD_D, width=2, r=4),
              box(-26, 14, 12, 12, fill=IRON_D)]
    elif n == 8:  # pendulum
        s += [box(-2, -28, 4, 36, fill=BRASS_D), circle(0, 14, 14, fill=BRASS, stroke=BRASS_D,
                                                        width=2),
              circle(-4, 10, 4, fill="#f3dc8e"), box(-6, -30, 12, 5, fill=BRASS_D)]
    elif n == 9:  # matches
        s += [box(-24, -6, 48, 26, fill="#3a5d8c", stroke="#1e3350", width=2),
              box(-24, 12, 48, 6, fill="#8a5a3a"),
              line([(-14, -4), (10, -24)], "#e6cf9a", 4), circle(11, -25, 4, fill=RED),
              line([(-4, -4), (20, -20)], "#e6cf9a", 4), circle(21, -21, 4, fill=RED)]
    elif n == 10:  # hot kettle
        s += [ellipse(-20, -8, 40, 32, fill=IRON, stroke=IRON_D, width=2),
              poly([(16, 4), (30, -8), (32, -4), (20, 12)], fill=IRON, stroke=IRON_D, width=1),
              ellipse(-14, -24, 28, 24, stroke=IRON_D, width=3),
              box(-6, -12, 12, 5, fill=IRON_D),
              line([(-8, -20), (-12, -28)], "#ffffffaa", 2), line([(2, -22), (0, -30)], "#ffffffaa", 2)]
    elif n == 11:  # desk key (brass)
        s += key_shape(-20, 32, BRASS, BRASS_D)
    elif n == 12:  # screwdriver
        s += [box(-26, -6, 26, 12, fill=RED, stroke="#5a1a16", width=2, r=5),
              box(0, -2.5, 22, 5, fill=SILVER, stroke=IRON_D, width=1),
              poly([(22, -3), (28, -1), (28, 1), (22, 3)], fill=SILVER)]
    elif n == 13:  # light bulb
        s += [circle(0, -6, 16, fill="#fff6c8", stroke="#b9a77e", width=2),
              box(-7, 8, 14, 14, fill=SILVER, stroke=IRON_D, width=1),
              line([(-7, 13), (7, 13)], IRON_D, 1), line([(-7, 18), (7, 18)], IRON_D, 1),
              line([(-4, -4), (0, -10), (4, -4)], "#d9a23a", 2)]
    elif n == 14:  # hammer
        s += [box(-4, -10, 8, 38, fill=WOOD_L, stroke=WOOD_D, width=2),
              box(-20, -24, 40, 16, fill=IRON, stroke=IRON_D, width=2, r=3)]
    elif n == 15:  # coin
        s += [circle(0, 0, 20, fill="#e3b64a", stroke="#8a6d22", width=3),
              circle(0, 0, 14, stroke="#b58a2a", width=1)] + \
             moon(0, 0, 8, 3, dark="#e3b64a", lit="#fff1b8")
    elif n == 17:  # fish net
        s += [line([(-24, 24), (-4, 4)], WOOD_L, 5),
              ellipse(-6, -26, 32, 32, stroke=IRON, width=3),
              line([(-2, -18), (22, -18)], "#9aa0aa", 1), line([(-4, -10), (24, -10)], "#9aa0aa", 1),
              line([(0, -2), (20, -2)], "#9aa0aa", 1), line([(2, -24), (2, 4)], "#9aa0aa", 1),
              line([(10, -26), (10, 6)], "#9aa0aa", 1), line([(18, -24), (18, 2)], "#9aa0aa", 1)]
    elif n == 18:  # moonstone
        s += [poly([(0, -24), (20, -8), (16, 18), (-16, 18), (-20, -8)], fill="#bfd7f2",
                   stroke="#5f7fa8", width=2)] + moon(0, -1, 9, 3, dark="#bfd7f2", lit="#ffffff")
    elif n == 19:  # silver key
        s += key_shape(-16, 24, SILVER, IRON_D, teeth=1, bow_r=7)
    elif n == 21:  # fuse
        s += [box(-22, -9, 44, 18, fill=GLASS, stroke=SILVER, width=2, r=4),
              box(-26, -10, 8, 20, fill=SILVER, stroke=IRON_D, width=1),
              box(18, -10, 8, 20, fill=SILVER, stroke=IRON_D, width=1),
              line([(-18, 0), (-8, -4), (0, 4), (8, -4), (18, 0)], FLAME, 2)]
    elif n == 22:  # magnet on a string
        s += [poly([(-18, -6), (-18, 10), (-10, 22), (10, 22), (18, 10), (18, -6), (8, -6),
                    (8, 8), (4, 12), (-4, 12), (-8, 8), (-8, -6)], fill=RED, stroke="#5a1a16", width=2),
              box(-18, -14, 10, 8, fill=SILVER), box(8, -14, 10, 8, fill=SILVER),
              line([(0, 22), (0, 28)], CREAM, 2)]
    elif n == 23:  # ruby
        s += [poly([(-18, -8), (-8, -18), (8, -18), (18, -8), (0, 20)], fill="#d0304a",
                   stroke="#6a1020", width=2),
              line([(-18, -8), (18, -8)], "#ff8fa0", 1), line([(-8, -18), (-4, -8), (0, 20)], "#ff8fa0", 1),
              line([(8, -18), (4, -8)], "#ff8fa0", 1)]
    elif n == 24:  # door key (iron, ornate)
        s += [circle(-16, 0, 11, fill=IRON, stroke=IRON_D, width=2),
              circle(-16, 0, 5, fill=INK),
              poly(star_points(-16, 0, 14, 9, 6), stroke=IRON_D, width=1),
              box(-6, -3.5, 34, 7, fill=IRON, stroke=IRON_D, width=1),
              box(18, 3, 6, 10, fill=IRON, stroke=IRON_D, width=1),
              box(10, 3, 5, 7, fill=IRON, stroke=IRON_D, width=1)]
    return s


def locket_icon():
    """Item 16: frame 1 the locket shut, frame 2 open on the ring of moons."""
    s = [box(-30, -30, 60, 60, fill=HIT),
         line([(0, -28), (0, -20)], BRASS_D, 2),
         ellipse(-18, -22, 36, 44, fill="#e3b64a", stroke="#8a6d22", width=3, frm=1, to=1),
         ellipse(-10, -12, 20, 24, stroke="#b58a2a", width=2, frm=1, to=1),
         box(-3, 18, 6, 6, fill=BRASS_D, frm=1, to=1),
         ellipse(-28, -20, 28, 40, fill="#e3b64a", stroke="#8a6d22", width=2, frm=2, to=2),
         ellipse(0, -20, 28, 40, fill="#1c1a30", stroke="#8a6d22", width=2, frm=2, to=2)]
    for i in range(7):
        a = math.radians(-90 + i * 360 / 7)
        s += moon(14 + 9 * math.cos(a), 11 * math.sin(a), 3, i + 1, frm=2, to=2)
    return sym(2, labels={"a1": 1, "a2": 2}, shapes=s)


def jewelbox_icon():
    """Item 20: frame 1 the box locked, frame 2 opened."""
    s = [box(-30, -30, 60, 60, fill=HIT),
         box(-24, -4, 48, 26, fill="#7a2f4a", stroke="#3a1020", width=2, r=3),
         box(-26, -16, 52, 14, fill="#93405e", stroke="#3a1020", width=2, r=4, frm=1, to=1),
         circle(0, 6, 4, fill=SILVER, frm=1, to=1), box(-1, 8, 2, 6, fill=INK, frm=1, to=1),
         poly([(-26, -4), (26, -4), (22, -26), (-22, -26)], fill="#93405e", stroke="#3a1020",
              width=2, frm=2, to=2),
         box(-20, -2, 40, 8, fill="#2a0c18", frm=2, to=2),
         line([(-18, 12), (18, 12)], BRASS, 2)]
    return sym(2, labels={"a1": 1, "a2": 2}, shapes=s)


def icon_symbol(n):
    return "L1_Icon%d" % n


# --- inventory panel -----------------------------------------------------------------------

SLOT_X, SLOT_Y0, SLOT_DY = 46, 95, 85  # slot nn0 lies at the flying copy's landing point
PANEL_TOP, PANEL_BOTTOM = 50, 392      # visible part of the column: four cells, one scroll step


def cell_symbol(n):
    icon_child = "hit1" if n in (16, 20) else "icon"
    return sym(
        2, labels={"a1": 1, "a2": 2},
        shapes=[box(-42, -40, 84, 80, fill=PLUM, stroke=HAZE, width=2, r=10, frm=1, to=1),
                box(-42, -40, 84, 80, fill="#7a5a2a", stroke=GOLD, width=4, r=10, frm=2, to=2),
                box(-38, -36, 76, 72, stroke="#ffe9a8", width=1, r=8, frm=2, to=2)],
        texts=[label(ITEM_NAMES[n], -42, 22, 84, 16, size=11, color=PALE, bold=True)],
        children=[kid(icon_child, icon_symbol(n), 0, -8, sx=0.8),
                  kid("stxt", "L1_CountBadge", 28, -28, visible=False)])


def panel_symbols(symbols):
    symbols["L1_CountBadge"] = sym(
        shapes=[circle(0, 0, 11, fill=EMBER, stroke=PALE, width=2)],
        texts=[label("0", -11, -8, 22, 16, size=13, color="#ffffff", bold=True)])
    symbols["L1_Slot"] = sym()
    for n in range(1, 25):
        symbols["L1_Cell%d" % n] = cell_symbol(n)
    cont = [kid("nn%d" % p, "L1_Slot", SLOT_X, SLOT_Y0 + SLOT_DY * p) for p in range(24)]
    cont += [kid("md%d" % n, "L1_Cell%d" % n, 1500, 1000) for n in range(1, 25)]
    symbols["L1_PanelContent"] = sym(children=cont)
    symbols["L1_PanelCapTop"] = sym(shapes=[
        box(0, 0, 92, PANEL_TOP, fill=INK), line([(4, PANEL_TOP - 1), (88, PANEL_TOP - 1)], HAZE, 2)])
    symbols["L1_PanelCapBottom"] = sym(shapes=[
        box(0, 0, 92, 480 - PANEL_BOTTOM, fill=INK), line([(4, 1), (88, 1)], HAZE, 2)],
        texts=[label("Inventory", 0, 58, 92, 16, size=11, color=HAZE)])
    symbols["L1_ScrollUp"] = sym(shapes=[   # moves the content down: earlier items
        box(0, 0, 70, 36, fill=HAZE, stroke=GOLD, width=2, r=8),
        poly([(35, 8), (50, 26), (20, 26)], fill=PALE)])
    symbols["L1_ScrollDown"] = sym(shapes=[  # moves the content up: later items
        box(0, 0, 70, 36, fill=HAZE, stroke=GOLD, width=2, r=8),
        poly([(20, 10), (50, 10), (35, 28)], fill=PALE)])
    # PAN_MC's own shape is the visible part of the column; the caps above and below the cells
    # hide cells scrolled out of it, and carry the scroll arrows.
    symbols["L1_Panel"] = sym(
        shapes=[box(0, PANEL_TOP, 92, PANEL_BOTTOM - PANEL_TOP, fill="#191330")],
        children=[kid("CONT_MC", "L1_PanelContent", 0, 0),
                  kid("capTop", "L1_PanelCapTop", 0, 0),
                  kid("capBottom", "L1_PanelCapBottom", 0, PANEL_BOTTOM),
                  kid("Down_Arr", "L1_ScrollUp", 11, 7),
                  kid("Up_Arr", "L1_ScrollDown", 11, PANEL_BOTTOM + 8)])
    # The flying copy: frame N shows item N.
    kids = []
    for n in range(1, 25):
        if n in (16, 20):
            kids.append(kid("md%d" % n, "L1_Called%d" % n, 0, 0, frm=n, to=n))
        else:
            kids.append(kid("icon", icon_symbol(n), 0, 0, frm=n, to=n))
    symbols["L1_Called"] = sym(24, children=kids)
    for n in (16, 20):
        symbols["L1_Called%d" % n] = sym(children=[kid("hit1", icon_symbol(n), 0, 0)])


# --- HUD, arrows, overlays -----------------------------------------------------------------



DIAL_W = 11  # wrap frame of both dial locks: frames 1..10 show 1..10, frame 11 is never shown


def dial_symbol():
    return look.dial_symbol(DIAL_W - 1, DIAL_W,
                            comment="A dial's value is its frame: 1..10; frame 11 wraps to 1 and is never shown")


def moon_tile_symbol():
    shapes = [circle(0, 0, 36, fill=STONE_D, stroke="#c9c2dc", width=3)]
    texts = []
    for f in range(1, 8):
        shapes += moon(0, -6, 22, f, frm=f, to=f)
        texts.append(label(str(f), -12, 16, 24, 18, size=14, color=PALE, bold=True, frm=f, to=f))
    return sym(7, shapes=shapes, texts=texts,
               comment="Frame f is moon f, from new (1) to full (7); the goal is tile i on frame i")


def moon_ring(r, tile_r, numbers=True, frm=None, to=None, ox=0):
    out, texts = [], []
    for i in range(7):
        a = math.radians(-90 + i * 360 / 7)
        x, y = ox + r * math.cos(a), r * math.sin(a)
        out += moon(x, y, tile_r, i + 1, frm=frm, to=to)
        if numbers:
            texts.append(label(str(i + 1), x - 10, y + tile_r + 1, 20, 14, size=11, color=PALE,
                               bold=True, frm=frm, to=to))
    return out, texts


def door_symbol():
    # a1 shut, a2..a3 the leaf swings in on its hinge (left edge) before the moonlit way out,
    # a4 the rest frame, open.
    leaf = sym(shapes=[box(0, 0, 96, 200, fill=WOOD, stroke=WOOD_D, width=3, r=4),
                       line([(32, 4), (32, 196)], WOOD_D, 2), line([(64, 4), (64, 196)], WOOD_D, 2),
                       box(0, 40, 96, 10, fill=IRON_D), box(0, 150, 96, 10, fill=IRON_D),
                       circle(80, 104, 8, stroke=BRASS, width=3)])
    door = sym(14, labels={"a1": 1, "a2": 2, "a3": 13, "a4": 14},
               shapes=[box(-54, -210, 108, 212, fill="#0b0818", stroke=STONE, width=4, r=6),
                       box(-48, -204, 96, 200, fill="#dfe8ff", frm=2),
                       ellipse(-40, -190, 80, 60, fill="#ffffff", frm=2),
                       poly([(-48, -4), (48, -4), (80, 30), (-80, 30)], fill="#dfe8ff66", frm=6)],
               # the sign over the frame, not on the doorway the leaf swings across
               texts=[label("Way out", -60, -240, 120, 24, size=18, color=PALE, bold=True, frm=13)],
               children=[{"name": "leaf", "symbol": "L1_DoorLeaf", "from": 1, "to": 14,
                          "keys": [key(1, -48, -204), key(2, -48, -204),
                                   key(13, -48, -204, sx=0.12, sy=1), key(14, -48, -204, sx=0.12, sy=1)]}])
    return leaf, door


def open_door_shapes(x, y, frm, to):
    """The exit door as its rest frame "a4" draws it, open on the moonlit way out, with the foot
    of its frame at (x, y): shapes and texts, for a page that shows it without its Clip."""
    def on(item):
        return dict(item, **{"from": frm, "to": to})
    shapes = [box(x - 54, y - 210, 108, 212, fill="#0b0818", stroke=STONE, width=4, r=6),
              box(x - 48, y - 204, 96, 200, fill="#dfe8ff"),
              ellipse(x - 40, y - 190, 80, 60, fill="#ffffff"),
              poly([(x - 48, y - 4), (x + 48, y - 4), (x + 80, y + 30), (x - 80, y + 30)], fill="#dfe8ff66"),
              # the leaf swung in on its hinge, seen edge on
              box(x - 48, y - 204, 12, 200, fill=WOOD, stroke=WOOD_D, width=2)]
    texts = [label("Way out", x - 60, y - 240, 120, 24, size=18, color=PALE, bold=True)]
    return [on(i) for i in shapes], [on(t) for t in texts]


def window_symbols(symbols):
    # Window 1: the locket. "a1" shut, its clasp the part to click; "a2" open on the goal
    # picture of the moon medallion in room 2.
    locket_a1 = [ellipse(-80, -100, 160, 200, fill="#e3b64a", stroke="#8a6d22", width=5, frm=1, to=1),
                 ellipse(-56, -70, 112, 140, stroke="#b58a2a", width=3, frm=1, to=1),
                 box(-20, 96, 40, 22, fill=BRASS_D, stroke="#5a4510", width=2, r=6, frm=1, to=1)]
    locket_a2 = [ellipse(-190, -100, 160, 200, fill="#e3b64a", stroke="#8a6d22", width=4, frm=2, to=2),
                 ellipse(-20, -110, 210, 220, fill="#1c1a30", stroke="#8a6d22", width=5, frm=2, to=2)]
    ring, ring_texts = moon_ring(72, 15, frm=2, to=2, ox=85)  # centred in the open half
    locket_a2 += ring
    locket_a2 += moon(-110, 0, 40, 3, frm=2, to=2, dark="#e3b64a", lit="#fff1b8")
    symbols["L1_In1"] = sym(
        2, labels={"a1": 1, "a2": 2}, shapes=locket_a1 + locket_a2,
        texts=[hint("A gold locket. Its clasp is stiff.", y=-150, frm=1, to=1),
               hint("Inside: the moons, new to full, clockwise from the top.", y=-150, frm=2, to=2),
               look.tap_label("tap the clasp", -60, 122, 120, 16, size=12, color=MIST, frm=1, to=1)] + ring_texts,
        children=[clue_mark(symbols, "medallion", 0, 0, s=1.4, frm=1, to=1),
                  clue_mark(symbols, "medallion", -110, 66, s=1.4, frm=2, to=2),
                  kid("clickmc", "L1_HitClasp", 0, 0, frm=1, to=1)])
    look.opener(symbols, "L1_HitClasp", -30, 88, 60, 40)
    # Window 2: the jewel box. "a1" locked (target: the silver key), "a2".."a3" the lid opens,
    # "a3" the fuse inside.
    body = [box(-130, -10, 260, 110, fill="#7a2f4a", stroke="#3a1020", width=4, r=8),
            line([(-120, 80), (120, 80)], BRASS, 3)]
    lid_closed = [box(-136, -60, 272, 56, fill="#93405e", stroke="#3a1020", width=4, r=10, frm=1, to=1),
                  circle(0, 30, 12, fill=SILVER, stroke=IRON, width=2, frm=1, to=1),
                  box(-3, 34, 6, 16, fill=INK, frm=1, to=1)]
    inside = [box(-120, 0, 240, 40, fill="#2a0c18", frm=2),
              poly([(-136, -4), (136, -4), (120, -90), (-120, -90)], fill="#5e2440", stroke="#3a1020",
                   width=4, frm=9),
              poly([(-110, -14), (110, -14), (98, -80), (-98, -80)], fill="#3a1020", frm=9)]
    symbols["L1_JewelLid"] = sym(shapes=[box(-136, -56, 272, 56, fill="#93405e", stroke="#3a1020",
                                             width=4, r=10),
                                         circle(0, -28, 10, fill=BRASS_D)])
    symbols["L1_In2"] = sym(
        USE_END, labels={"a1": 1, "a2": 2, "a3": USE_END}, shapes=body + lid_closed + inside,
        texts=[hint("A jewel box, locked. A tiny silver keyhole.", y=-150, frm=1, to=1),
               hint("Click...", y=-150, frm=2, to=USE_END - 1),
               hint("The lid is open. Velvet lines the box.", y=-150, frm=USE_END, to=USE_END)],
        children=[lock_mark(symbols, "jewel box", -96, 46, s=1.3, frm=1, to=USE_END - 1),
                  {"name": "lid", "symbol": "L1_JewelLid", "from": 2, "to": 8,
                   "keys": [key(2, 0, -4), key(8, 0, -4, sx=1, sy=0.08)]},
                  {"name": "key", "symbol": icon_symbol(19), "from": 2, "to": 7,
                   "keys": [key(2, 40, 40, sx=1.4), key(7, 10, 40, sx=1.4, rot=90)]},
                  kid("obj21_0", icon_symbol(21), 0, 20, frm=USE_END, to=USE_END, sx=1.8),
                  kid("hitMc", "L1_HitKeyhole", 0, 40, frm=1, to=1)])
    symbols["L1_HitKeyhole"] = sym(shapes=[circle(0, 0, 26, fill=HIT)])
    symbols["L1_Window"] = sym(
        3, labels={"a1": 1, "a2": 2, "empty": 3},
        shapes=[box(92, 46, 708, 434, fill="#000000a0", frm=1, to=2),
                box(236, 76, 420, 330, fill=DUSK, stroke=GOLD, width=3, r=16, frm=1, to=2)],
        texts=[label("Locket", 236, 84, 420, 24, size=18, color=GOLD, bold=True, frm=1, to=1),
               label("Jewel box", 236, 84, 420, 24, size=18, color=GOLD, bold=True, frm=2, to=2)],
        children=[kid("in_1", "L1_In1", 446, 250, frm=1, to=1, sx=0.8),
                  kid("in_2", "L1_In2", 446, 250, frm=2, to=2, sx=0.9)])


# --- spots ---------------------------------------------------------------------------------

class Room:
    def __init__(self, symbols, r):
        self.symbols = symbols
        self.r = r
        self.kids = []

    def spot(self, k, title, picture, content, px, py):
        """Zoom spot m<k>: "a1" the room picture at (px, py), "a2" the close-up over the room."""
        base = "L1_R%dS%d" % (self.r, k)
        self.symbols[base + "_Pic"] = picture
        self.symbols[base + "_Content"] = content
        self.symbols[base + "_Title"] = title_symbol(title)
        self.symbols[base] = sym(2, labels={"a1": 1, "a2": 2}, children=[
            kid("m%d_2" % k, base + "_Pic", px, py, frm=1, to=1),
            kid("back", "L1_CloseUpBack", 0, 0, frm=2, to=2),
            kid("m%d_1" % k, base + "_Content", CX, CY, frm=2, to=2, sx=CS),
            kid("title", base + "_Title", CAPTION_X, CAPTION_Y, frm=2, to=2)])
        self.kids.append(kid("m%d" % k, base, 0, 0))



def icon(n, x, y, s=1.0, name=None, frm=None, to=None, inst=0, visible=None):
    return kid(name or "obj%d_%d" % (n, inst), icon_symbol(n), x, y, frm=frm, to=to, sx=s,
               visible=visible)


def flicker_symbol():
    """A candle or hearth flame that flickers by itself (decoration, no actions)."""
    return sym(8, autoplay=True, children=[{"name": "f", "symbol": "L1_FlameShape", "keys": [
        key(1, 0, 0), key(3, 0, 0, sx=0.85, sy=1.15), key(5, 0, 0, sx=1.1, sy=0.9),
        key(7, 0, 0, sx=0.9, sy=1.1), key(8, 0, 0)]}])


def fire_symbol():
    return sym(10, autoplay=True, children=[
        {"name": "f1", "symbol": "L1_FireShape", "keys": [key(1, 0, 0), key(5, 0, 0, sx=1.1, sy=0.85),
                                                          key(10, 0, 0)]},
        {"name": "f2", "symbol": "L1_FlameShape", "keys": [key(1, -22, -6, sx=1.4), key(6, -22, -6, sx=1.2, sy=1.7),
                                                           key(10, -22, -6, sx=1.4)]},
        {"name": "f3", "symbol": "L1_FlameShape", "keys": [key(1, 24, -4, sx=1.5, sy=1.8), key(5, 24, -4, sx=1.3),
                                                           key(10, 24, -4, sx=1.5, sy=1.8)]}])


def fish_symbol():
    return sym(48, autoplay=True, children=[{"name": "fish", "symbol": "L1_FishShape", "keys": [
        key(1, -30, 0), key(24, 30, 6), key(25, 30, 6, sx=-1, sy=1), key(48, -30, 0, sx=-1, sy=1)]}])


def swing_symbol():
    """The clock's pendulum swinging (decoration)."""
    return sym(24, autoplay=True, children=[{"name": "p", "symbol": "L1_PendulumRod", "keys": [
        key(1, 0, 0, rot=-14), key(12, 0, 0, rot=14), key(24, 0, 0, rot=-14)]}])


def common_symbols(symbols):
    symbols["L1_FlameShape"] = sym(shapes=[ellipse(-6, -20, 12, 22, fill=FLAME),
                                           ellipse(-3, -13, 6, 12, fill=FLAME_H)])
    symbols["L1_Flame"] = flicker_symbol()
    symbols["L1_FireShape"] = sym(shapes=[poly([(-40, 0), (-30, -30), (-16, -18), (-4, -52), (8, -22),
                                                (20, -40), (30, -14), (40, 0)], fill="#e0602a"),
                                          poly([(-24, 0), (-12, -24), (0, -12), (10, -30), (24, 0)],
                                               fill=FLAME)])
    symbols["L1_Fire"] = fire_symbol()
    symbols["L1_FishShape"] = sym(shapes=[ellipse(-10, -5, 20, 10, fill="#f08a3a"),
                                          poly([(8, 0), (16, -6), (16, 6)], fill="#f08a3a"),
                                          circle(-5, -1, 1.5, fill=INK)])
    symbols["L1_Fish"] = fish_symbol()
    symbols["L1_PendulumRod"] = sym(shapes=[box(-2, 0, 4, 110, fill=BRASS_D),
                                            circle(0, 120, 18, fill=BRASS, stroke=BRASS_D, width=2)])
    symbols["L1_Swing"] = swing_symbol()
    symbols["L1_Dial"] = dial_symbol()
    symbols["L1_MoonTile"] = moon_tile_symbol()
    leaf, door = door_symbol()
    symbols["L1_DoorLeaf"] = leaf
    symbols["L1_Door"] = door
    symbols["L1_CloseUpBack"] = closeup_back()
    for n in range(1, 25):
        if n == 16:
            symbols[icon_symbol(n)] = locket_icon()
        elif n == 20:
            symbols[icon_symbol(n)] = jewelbox_icon()
        else:  # a key carries the mark of its lock, in a corner its drawing leaves free
            marks = [clue_mark(symbols, KEY_MARK[n], 18, -18, s=0.75)] if n in KEY_MARK else None
            symbols[icon_symbol(n)] = sym(shapes=icon_shapes(n), children=marks)


def dial_lock_content(symbols, name, dials, frames_open, door_fill, reward, reward_inst, hint_a1, locked_txt,
                      code, pair):
    """A dial lock: "a1" shut (clickmc), "a2" the dials c1..cN, "a3".."a4" the door swings open,
    "a4" the reward."""
    a3, a4 = 3, 3 + frames_open
    n = len(dials)
    w = 130 * n + 40
    shapes = [box(-w / 2 - 20, -130, w + 40, 280, fill=IRON, stroke=IRON_D, width=5, r=12),
              box(-w / 2 - 4, -114, w + 8, 248, fill="#1a1d24", frm=a3),
              box(-w / 2, -110, w, 240, fill=door_fill, stroke=IRON_D, width=3, r=8, frm=1, to=2)]
    texts = [hint(hint_a1, frm=1, to=1), hint("Turn the dials to the code.", frm=2, to=2),
             hint("Clunk! The lock gives.", frm=a3, to=a4 - 1), hint("Open.", frm=a4, to=a4),
             look.tap_label("tap to try the lock", -120, 92, 240, 18, size=14, color=INK, bold=True, frm=1, to=1)]
    for i, x in enumerate(dials):
        shapes += [circle(x, -10, 44, fill="#2b2f3a", stroke=SILVER, width=4, frm=1, to=1)]
        texts.append(label(locked_txt, x - 30, -30, 60, 40, size=30, color=MIST, bold=True, frm=1, to=1))
    door_sym = name + "Door"
    dshapes = [box(0, -110, w, 240, fill=door_fill, stroke=IRON_D, width=3, r=8)]
    dtexts = []
    for i, x in enumerate(dials):
        dshapes.append(circle(x + w / 2, -10, 44, fill="#2b2f3a", stroke=SILVER, width=4))
        dtexts.append(label(str(code[i]), x + w / 2 - 30, -30, 60, 40, size=30, color=PALE, bold=True))
    symbols[door_sym] = sym(shapes=dshapes, texts=dtexts)
    look.opener(symbols, name + "Opener", -w / 2, -110, w, 240)
    children = [lock_mark(symbols, pair, -w / 2 + 30, -84, frm=1, to=2)]
    children += [kid("c%d" % (i + 1), "L1_Dial", x, -10, frm=2, to=2) for i, x in enumerate(dials)]
    # The reward shows behind the swinging door, so the safe never looks empty while it opens.
    children += [icon(reward, 0, 10, 2.0, name="inside", frm=a3, to=a4 - 1)]
    children += [{"name": "door", "symbol": door_sym, "from": a3, "to": a4,
                  "keys": [key(a3, -w / 2, 0), key(a4, -w / 2, 0, sx=0.06, sy=1)]},
                 icon(reward, 0, 10, 2.0, inst=reward_inst, frm=a4, to=a4),
                 kid("clickmc", name + "Opener", 0, 0, frm=1, to=1)]
    return sym(a4, labels={"a1": 1, "a2": 2, "a3": a3, "a4": a4}, shapes=shapes, texts=texts,
               children=children)


def room_back(wall, wall_d, floor, floor_d, name):
    """Walls, floor and skirting of a room; the name on a small plaque."""
    shapes = [box(92, 46, 708, 434, fill=wall)]
    for x in range(120, 800, 48):
        shapes.append(box(x, 46, 14, 300, fill=wall_d + "55"))
    shapes += [box(92, 340, 708, 140, fill=floor),
               box(92, 334, 708, 10, fill=WOOD_D)]
    for y in (370, 410, 450):
        shapes.append(line([(92, y), (800, y)], floor_d, 1))
    texts = [label(name, 100, 50, 200, 16, size=12, color=PALE + "aa", align="left", bold=True)]
    return shapes, texts


def room1(symbols):
    R = Room(symbols, 1)
    # Spot 1: floorboards; the crowbar prises the loose one up, a candle lies beneath.
    planks = [box(-70, -22, 140, 14, fill="#654129", stroke="#3d2616", width=1),
              box(-70, 8, 140, 14, fill="#654129", stroke="#3d2616", width=1)]
    R.spot(1, "Floorboards", pic(
        {"a1": 1, "a2": 2},
        planks + [box(-70, -7, 140, 14, fill="#7a5030", stroke="#3d2616", width=1, frm=1, to=1),
                  line([(-64, -8), (64, -8)], "#140c08", 2, frm=1, to=1),
                  box(-70, -7, 140, 14, fill="#140c08", frm=2, to=2),
                  poly([(40, -40), (110, -30), (108, -18), (38, -28)], fill="#9a6a40", stroke=WOOD_D,
                       width=1, frm=2, to=2),
                  circle(-60, 0, 2, fill=SILVER, frm=1, to=1), circle(60, 0, 2, fill=SILVER, frm=1, to=1)],
        children=[icon(5, -10, 0, 0.4, inst=1, frm=2, to=2, name="obj5_1")]),
        sym(USE_END, labels={"a1": 1, "a2": 2, "a3": USE_END},
            shapes=[box(-280, -130, 560, 70, fill=WOOD_L, stroke=WOOD_D, width=3),
                    box(-280, 60, 560, 70, fill=WOOD_L, stroke=WOOD_D, width=3),
                    box(-280, -58, 560, 116, fill="#140c08")]
            + [circle(x, -95, 5, fill=SILVER) for x in (-250, 250)]
            + [circle(x, 95, 5, fill=SILVER) for x in (-250, 250)],
            texts=[hint("One board is loose, but nailed at both ends.", frm=1, to=1),
                   hint("Creak...", frm=2, to=USE_END - 1),
                   hint("The board is up: a hollow under the floor.", frm=USE_END, to=USE_END)],
            children=[{"name": "board", "symbol": "L1_LooseBoard", "keys": [
                          key(1, 0, 0), key(2, 0, 0), key(8, 0, -30, rot=-6), key(USE_END, 60, -110, sx=0.8, sy=0.8, rot=-12)]},
                      {"name": "bar", "symbol": icon_symbol(2), "from": 2, "to": USE_END - 1, "keys": [
                          key(2, 330, 0, sx=3), key(6, 250, 10, sx=3, rot=-10), key(USE_END - 1, 260, -20, sx=3, rot=-30)]},
                      icon(5, -20, 0, 2.0, inst=1, frm=USE_END, to=USE_END),
                      kid("hitMc", hitbox(symbols, "L1_HitBoard", -280, -58, 560, 116), 0, 0, frm=1, to=1)]),
        470, 390)
    symbols["L1_LooseBoard"] = sym(shapes=[box(-280, -56, 560, 112, fill="#9a6a40", stroke=WOOD_D, width=3),
                                           circle(-250, 0, 6, fill=SILVER), circle(250, 0, 6, fill=SILVER),
                                           line([(-200, -20), (120, -24)], WOOD_D, 2),
                                           line([(-120, 24), (200, 20)], WOOD_D, 2)])
    # Spot 2: a side table with the jewel box (simple spot).
    R.spot(2, "Side table", pic(
        {"a1": 1, "a2": 2},
        [box(-6, -40, 12, 90, fill=WOOD_D), box(-30, 44, 60, 8, fill=WOOD_D),
         ellipse(-44, -52, 88, 22, fill=WOOD_L, stroke=WOOD_D, width=2)],
        children=[icon(20, 0, -62, 0.5, name="box", frm=1, to=1)]),
        sym(shapes=[ellipse(-260, -90, 520, 230, fill=WOOD_L, stroke=WOOD_D, width=4)],
            texts=[hint("A little table by the wall, with a lace doily.")],
            children=[kid("doily", "L1_Doily"), icon(20, 0, 10, 2.6)]),
        155, 320)
    # The doily is its own Clip, so a tap on it gets its answer.
    symbols["L1_Doily"] = sym(shapes=[ellipse(-150, -50, 300, 140, fill="#efe6d8", stroke="#cbbfa8", width=2)])
    # Spot 3: a murky fish tank; the net fishes out the moonstone.
    R.spot(3, "Fish tank", pic(
        {"a1": 1, "a2": 2},
        [box(-56, -36, 112, 72, fill="#2f5a3a", stroke=SILVER, width=2, frm=1, to=1),
         box(-56, -36, 112, 72, fill=WATER, stroke=SILVER, width=2, frm=2, to=2),
         box(-60, 36, 120, 10, fill=WOOD_D), box(-56, -40, 112, 6, fill=IRON_D),
         poly([(-40, 36), (-36, 10), (-30, 36)], fill=GREEN), poly([(30, 36), (34, 4), (40, 36)], fill=GREEN),
         circle(10, 30, 3, fill="#ffffffcc", frm=1, to=1)],
        children=[kid("fish", "L1_Fish", 0, -6), icon(18, 44, -52, 0.4, frm=2, to=2)]),
        sym(USE_END, labels={"a1": 1, "a2": 2, "a3": USE_END},
            shapes=[box(-230, -140, 460, 250, fill="#2f5a3a", stroke=SILVER, width=5, frm=1, to=5),
                    box(-230, -140, 460, 250, fill=WATER, stroke=SILVER, width=5, frm=6),
                    box(-240, 110, 480, 30, fill=WOOD_D),
                    poly([(-180, 110), (-160, 20), (-140, 110)], fill=GREEN),
                    poly([(150, 110), (170, 0), (190, 110)], fill=GREEN),
                    circle(30, 96, 8, fill="#ffffffdd", frm=1, to=8),
                    star_poly(30, 96, 16, 5, frm=1, to=1)],
            texts=[hint("Something glints at the bottom, out of reach.", frm=1, to=1),
                   hint("Splash!", frm=2, to=USE_END - 1),
                   hint("The net comes up out of the murk.", frm=USE_END, to=USE_END)],
            children=[kid("fish", "L1_Fish", 0, -40, sx=3),
                      {"name": "net", "symbol": icon_symbol(17), "from": 2, "to": USE_END - 1, "keys": [
                          key(2, 120, -160, sx=3.5), key(7, 40, 60, sx=3.5), key(USE_END - 1, 140, -170, sx=3.5)]},
                      icon(18, 0, 120, 1.4, frm=USE_END, to=USE_END),
                      kid("hitMc", hitbox(symbols, "L1_HitTank", -230, -140, 460, 250), 0, 0, frm=1, to=1)]),
        665, 210)
    # Spot 4: a stone statue; its empty eye takes the ruby and its hand opens on the door key.
    statue = [box(-34, 70, 68, 30, fill=STONE_D), poly([(-24, 70), (-30, -10), (0, -40), (30, -10), (24, 70)],
                                                       fill=STONE, stroke=STONE_D, width=2),
              circle(0, -58, 20, fill=STONE, stroke=STONE_D, width=2),
              circle(-7, -60, 3, fill="#d0304a"), circle(7, -60, 3, fill="#2a2538", stroke="#9a92b0", width=1, frm=1, to=1),
              circle(7, -60, 3, fill="#d0304a", frm=2, to=2), circle(-7, -60, 3, fill="#d0304a", frm=2, to=2),
              circle(30, 10, 9, fill=STONE, stroke=STONE_D, width=2, frm=1, to=1),
              ellipse(22, 4, 26, 12, fill=STONE, stroke=STONE_D, width=2, frm=2, to=2)]
    big = [box(-90, 120, 180, 50, fill=STONE_D),
           poly([(-70, 120), (-90, -10), (0, -70), (90, -10), (70, 120)], fill=STONE, stroke=STONE_D, width=3),
           circle(0, -110, 50, fill=STONE, stroke=STONE_D, width=3),
           circle(-18, -116, 8, fill="#d0304a"), circle(18, -116, 8, fill="#2a2538", stroke="#9a92b0", width=2),
           line([(-14, -86), (14, -86)], STONE_D, 3),
           circle(0, -166, 22, fill=STONE_D), ellipse(-48, -150, 96, 22, fill=STONE_D),
           line([(-40, -20), (-30, 110)], STONE_D, 2), line([(0, -40), (0, 110)], STONE_D, 2),
           line([(40, -20), (30, 110)], STONE_D, 2)]
    face = [circle(0, 0, 150, fill=STONE, stroke=STONE_D, width=4),
            ellipse(-80, -40, 50, 32, fill="#d0304a", stroke="#6a1020", width=3),
            ellipse(30, -40, 50, 32, fill="#2a2538", stroke="#9a92b0", width=3),
            poly([(0, -10), (-16, 40), (16, 40)], fill=STONE_D),
            line([(-40, 80), (40, 80)], STONE_D, 5)]
    face = [dict(s, **{"from": 2, "to": 2}) for s in face]
    R.spot(4, "Statue", pic({"a1": 1, "a2": 2}, statue,
                            children=[icon(24, 40, 2, 0.45, frm=2, to=2)]),
           sym(13, labels={"a1": 1, "a2": 2, "a3": 3, "a4": 13},
               shapes=[dict(s, **{"from": 1, "to": 1}) for s in big] + face
               + [dict(s, **{"from": 3, "to": 13}) for s in big]
               + [circle(18, -116, 9, fill="#d0304a", frm=5), circle(-18, -116, 9, fill="#d0304a", frm=5),
                  circle(-18, -116, 16, fill="#ff506a44", frm=6, to=12),
                  circle(18, -116, 16, fill="#ff506a44", frm=6, to=12)],
               texts=[hint("A stone lady. One of her eyes is missing.", frm=1, to=1),
                      look.tap_label("tap her face", 60, -130, 120, 16, size=14, color=MIST, frm=1, to=1),
                      hint("Her empty eye socket.", frm=2, to=2),
                      hint("Her eyes glow... her hand opens.", frm=3, to=12),
                      hint("Her stone hand has opened.", frm=13, to=13)],
               # Her hand is its own Clip, shut and then open, so a tap on it gets its answer.
               children=[kid("hand", "L1_HandShut", frm=1, to=1), kid("hand", "L1_HandShut", frm=3, to=8),
                         kid("hand", "L1_HandOpen", frm=9, to=13),
                         {"name": "gem", "symbol": icon_symbol(23), "from": 3, "to": 4, "keys": [
                             key(3, 120, 60, sx=1.2), key(4, 18, -116, sx=0.5)]},
                         icon(24, 110, 0, 1.4, frm=13, to=13),
                         kid("clickmc", look.opener(symbols, "L1_HitFace", -60, -170, 120, 120), 0, 0, frm=1, to=1),
                         kid("hitMc", hitbox(symbols, "L1_HitEye", 20, -70, 70, 60), 0, 0, frm=2, to=2)]),
           258, 318)
    symbols["L1_HandShut"] = sym(shapes=[circle(96, 10, 22, fill=STONE, stroke=STONE_D, width=3)])
    symbols["L1_HandOpen"] = sym(shapes=[ellipse(70, 0, 80, 30, fill=STONE, stroke=STONE_D, width=3)])
    # Spot 5: a writing desk; its drawer lock takes the desk key, a screwdriver lies inside.
    desk = [box(-70, -40, 140, 14, fill=WOOD_L, stroke=WOOD_D, width=2),
            box(-64, -26, 20, 66, fill=WOOD), box(44, -26, 20, 66, fill=WOOD),
            box(-40, -24, 80, 24, fill=WOOD, stroke=WOOD_D, width=2, frm=1, to=1),
            circle(0, -12, 3, fill=BRASS, frm=1, to=1),
            box(-44, -10, 88, 26, fill=WOOD, stroke=WOOD_D, width=2, frm=2, to=2),
            box(-38, -8, 76, 12, fill="#1a0f08", frm=2, to=2)]
    R.spot(5, "Writing desk", pic({"a1": 1, "a2": 2}, desk,
                                 children=[icon(12, 0, -2, 0.45, frm=2, to=2)]),
           sym(13, labels={"a1": 1, "a2": 2, "a3": 3, "a4": 13},
               shapes=[box(-260, -110, 520, 40, fill=WOOD_L, stroke=WOOD_D, width=3, frm=1, to=1),
                       box(-250, -70, 80, 220, fill=WOOD, frm=1, to=1), box(170, -70, 80, 220, fill=WOOD, frm=1, to=1),
                       box(-150, -60, 300, 90, fill=WOOD, stroke=WOOD_D, width=3, frm=1, to=1),
                       circle(0, -15, 8, fill=BRASS, frm=1, to=1),
                       box(-240, -130, 480, 260, fill=WOOD, stroke=WOOD_D, width=4, frm=2, to=2),
                       ellipse(-40, -50, 80, 100, fill=BRASS, stroke=BRASS_D, width=3, frm=2, to=2),
                       circle(0, -16, 12, fill=INK, frm=2, to=2),
                       poly([(-6, -10), (6, -10), (12, 30), (-12, 30)], fill=INK, frm=2, to=2),
                       box(-260, -110, 520, 40, fill=WOOD_L, stroke=WOOD_D, width=3, frm=3),
                       box(-250, -70, 80, 220, fill=WOOD, frm=3), box(170, -70, 80, 220, fill=WOOD, frm=3),
                       box(-170, -70, 340, 150, fill="#1a0f08", frm=3)],
               texts=[hint("A writing desk. The drawer is locked.", frm=1, to=1),
                      look.tap_label("tap the drawer", -60, 40, 120, 16, size=12, color=MIST, frm=1, to=1),
                      hint("A brass lock with a small keyhole.", frm=2, to=2),
                      hint("The drawer slides out...", frm=3, to=12),
                      hint("A screwdriver inside.", frm=13, to=13)],
               children=[lock_mark(symbols, "desk", -112, -15, frm=1, to=1),
                         lock_mark(symbols, "desk", -92, -62, frm=2, to=2),
                         {"name": "drawer", "symbol": "L1_DeskDrawer", "from": 3, "to": 13, "keys": [
                             key(3, 0, -15), key(12, 0, 40, sx=1.15, sy=1.15), key(13, 0, 40, sx=1.15, sy=1.15)]},
                         icon(12, 0, 50, 1.8, frm=13, to=13),
                         kid("clickmc", look.opener(symbols, "L1_HitDrawer", -150, -60, 300, 90), 0, 0, frm=1, to=1),
                         kid("hitMc", hitbox(symbols, "L1_HitDeskLock", -50, -60, 100, 120), 0, 0, frm=2, to=2)]),
           662, 336)
    symbols["L1_DeskDrawer"] = sym(shapes=[box(-160, -50, 320, 100, fill=WOOD, stroke=WOOD_D, width=3),
                                           box(-150, -60, 300, 20, fill="#2a180c"),
                                           circle(0, 0, 8, fill=BRASS)])
    # Spot 6: the candelabrum; two candles in its cups light it and open the drawer in its base.
    arms = [box(-3, -40, 6, 80, fill=BRASS_D), line([(-26, -40), (-26, -26), (26, -26), (26, -40)], BRASS, 4),
            ellipse(-34, -46, 16, 8, fill=BRASS, stroke=BRASS_D, width=1),
            ellipse(18, -46, 16, 8, fill=BRASS, stroke=BRASS_D, width=1),
            box(-20, 40, 40, 60, fill=STONE, stroke=STONE_D, width=2),
            box(-26, 36, 52, 8, fill=STONE_D), box(-26, 96, 52, 8, fill=STONE_D)]
    R.spot(6, "Candelabrum", pic(
        {"a1": 1, "a2": 2},
        arms + [box(-14, 62, 28, 14, fill=STONE_D, stroke=INK, width=1, frm=1, to=1),
                box(-18, 62, 36, 16, fill="#1a1622", frm=2, to=2)],
        children=[kid("hit8", "L1_CandleSmall", -26, -46, frm=1, to=1),
                  kid("hit9", "L1_CandleSmall", 26, -46, frm=1, to=1),
                  kid("c8", "L1_CandleSmall", -26, -46, frm=2, to=2),
                  kid("c9", "L1_CandleSmall", 26, -46, frm=2, to=2),
                  icon(6, 0, 68, 0.3, frm=2, to=2)]),
        sym(USE_END, labels={"a1": 1, "a2": 2, "a3": USE_END},
            shapes=[box(-10, -65, 20, 145, fill=BRASS_D),
                    line([(-110, -55), (-110, -5), (110, -5), (110, -55)], BRASS, 10),
                    ellipse(-150, -75, 80, 30, fill=BRASS, stroke=BRASS_D, width=3),
                    ellipse(70, -75, 80, 30, fill=BRASS, stroke=BRASS_D, width=3),
                    box(-90, 80, 180, 90, fill=STONE, stroke=STONE_D, width=3),
                    box(-50, 100, 100, 44, fill=STONE_D, stroke=INK, width=2, frm=1, to=1),
                    box(-60, 96, 120, 52, fill="#1a1622", frm=2)],
            texts=[hint("A brass candelabrum with two candle cups.", frm=1, to=1),
                   hint("The flames leap up; something clicks in the base.", frm=2, to=USE_END - 1),
                   hint("A drawer has opened in the base.", frm=USE_END, to=USE_END)],
            children=[kid("hit8", "L1_CandleSlot", -110, -75),
                      kid("hit9", "L1_CandleSlot", 110, -75),
                      {"name": "drawer", "symbol": "L1_StoneDrawer", "from": 2, "to": USE_END, "keys": [
                          key(2, 0, 122), key(USE_END, 0, 150, sx=1.2, sy=1.2)]},
                      icon(6, 0, 140, 1.2, frm=USE_END, to=USE_END),
                      kid("hitMc", hitbox(symbols, "L1_HitCandelabrum", -160, -105, 320, 120), 0, 0, frm=1, to=1)]),
        552, 236)
    symbols["L1_StoneDrawer"] = sym(shapes=[box(-56, -10, 112, 24, fill=STONE_D, stroke=INK, width=2),
                                            circle(0, 2, 4, fill=BRASS)])
    symbols["L1_CandleSmall"] = sym(shapes=[box(-4, -18, 8, 18, fill=CREAM)],
                                    children=[kid("flame", "L1_Flame", 0, -18, sx=0.6)])
    # hit8, hit9: "a1" the cup empty, "a2".."a3" a candle is set in and lit, "a3" burning.
    symbols["L1_CandleSlot"] = sym(10, labels={"a1": 1, "a2": 2, "a3": 10},
                                   shapes=[box(-30, -60, 60, 60, fill=HIT, frm=1, to=1)],
                                   children=[{"name": "candle", "symbol": "L1_CandleBig", "from": 2, "to": 10,
                                              "keys": [key(2, 0, -120), key(7, 0, 0), key(10, 0, 0)]},
                                             kid("flame", "L1_Flame", 0, -70, frm=8, to=10, sx=2)])
    symbols["L1_CandleBig"] = sym(shapes=[box(-12, -70, 24, 70, fill=CREAM, stroke="#b9a77e", width=2)])
    # Spot 7: the panelling with a keyhole; the door key opens it on the hidden exit door.
    R.spot(7, "Panelled wall", pic(
        {"a1": 1, "a2": 2},
        [box(-60, -104, 120, 98, fill=WOOD_L, stroke=WOOD_D, width=2, frm=1, to=1),
         box(-52, -96, 104, 82, stroke=WOOD_D, width=2, frm=1, to=1),
         poly(star_points(0, -55, 30, 12, 8), stroke=WOOD_D, width=2, frm=1, to=1),
         box(-8, -66, 16, 24, fill=BRASS, stroke=BRASS_D, width=1, r=3, frm=1, to=1),
         circle(0, -58, 3, fill=INK, frm=1, to=1), box(-1, -57, 2, 8, fill=INK, frm=1, to=1)],
        children=[kid("door", "L1_Door", 0, 0, frm=2, to=2)]),
        sym(USE_END, labels={"a1": 1, "a2": 2, "a3": USE_END},
            shapes=[box(-200, -170, 400, 340, fill=WOOD, stroke=WOOD_D, width=5, frm=1, to=USE_END - 1),
                    box(-170, -140, 340, 120, stroke=WOOD_D, width=3, frm=1, to=USE_END - 1),
                    box(-170, 10, 340, 130, stroke=WOOD_D, width=3, frm=1, to=USE_END - 1),
                    # the carved star round the keyhole, as the room picture shows it
                    poly(star_points(0, 0, 110, 44, 8), stroke=WOOD_D, width=4, frm=1, to=USE_END - 1),
                    box(-30, -40, 60, 80, fill=BRASS, stroke=BRASS_D, width=3, r=8, frm=1, to=USE_END - 1),
                    circle(0, -10, 10, fill=INK, frm=1, to=1), box(-4, -4, 8, 24, fill=INK, frm=1, to=1),
                    line([(0, -170), (0, 170)], "#ffe9a8", 3, frm=8, to=USE_END - 1),
                    box(-200, -170, 400, 340, fill="#0b0818", stroke=STONE, width=5, frm=USE_END),
                    box(-110, -150, 220, 320, fill=WOOD, stroke=WOOD_D, width=4, r=6, frm=USE_END),
                    circle(80, 20, 10, stroke=BRASS, width=4, frm=USE_END)],
            texts=[hint("The panelling has a keyhole. It sounds hollow.", frm=1, to=1),
                   hint("The key turns...", frm=2, to=USE_END - 1),
                   hint("A hidden door! The way out.", frm=USE_END, to=USE_END)],
            children=[lock_mark(symbols, "panelling", -120, -80, frm=1, to=USE_END - 1),
                      {"name": "key", "symbol": icon_symbol(24), "from": 2, "to": USE_END - 1, "keys": [
                          key(2, 40, 0, sx=2.4), key(7, 40, 0, sx=2.4, rot=90), key(USE_END - 1, 40, 0, sx=2.4, rot=90)]},
                      kid("hitMc", hitbox(symbols, "L1_HitPanelLock", -40, -50, 80, 100), 0, 0, frm=1, to=1)]),
        450, 340)
    # The in-room target: a sack hung on a rope; the scissors cut it down, a crowbar falls out.
    symbols["L1_Sack"] = sym(shapes=[ellipse(-32, 88, 64, 56, fill="#9c8250", stroke="#5e4a26", width=2),
                                     poly([(-8, 74), (8, 74), (14, 94), (-14, 94)], fill="#9c8250",
                                          stroke="#5e4a26", width=2),
                                     line([(-10, 84), (10, 84)], "#c9b48a", 4),
                                     box(10, 110, 12, 10, fill="#7e6840"),
                                     line([(-18, 104), (-8, 128)], "#5e4a26", 1)])
    symbols["L1_Cutter"] = sym(
        USE_END, labels={"a1": 1, "a2": 2, "a3": USE_END},
        shapes=[box(-8, 0, 16, 6, fill=IRON_D), line([(0, 6), (0, 74)], "#c9b48a", 3, frm=1, to=4),
                line([(0, 6), (0, 40)], "#c9b48a", 3, frm=5),
                ellipse(-40, 306, 80, 14, fill=SHADOW, frm=9)],
        texts=[label("snip!", 10, 30, 50, 16, size=13, color=PALE, frm=3, to=6)],
        children=[{"name": "sack", "symbol": "L1_Sack", "keys": [
                      key(1, 0, 0), key(5, 0, 0), key(10, 0, 170), key(11, 0, 166, rot=6), key(USE_END, 0, 170, rot=-4)]},
                  {"name": "cut", "symbol": icon_symbol(1), "from": 2, "to": 6, "keys": [
                      key(2, 40, 30, rot=180), key(4, 8, 44, rot=180), key(6, 8, 44, rot=180)]},
                  icon(2, 0, 286, 1.0, frm=USE_END, to=USE_END),
                  kid("hitMc", hitbox(symbols, "L1_HitRope", -24, 6, 48, 134), 0, 0, frm=1, to=1)])
    shapes, texts = room_back("#3b2d52", "#2d2242", "#5a3a24", "#3d2616", "Entrance hall")
    shapes += [box(92, 232, 708, 104, fill=WOOD, stroke=WOOD_D, width=2)]
    shapes += [box(x, 240, 104, 86, stroke=WOOD_D, width=2) for x in range(98, 790, 118)]
    shapes += [box(500, 120, 8, 8, fill="#00000000")]
    # The moon painting and the rug are their own Clips, so a tap on them gets its answer.
    symbols["L1_HallPicture"] = sym(shapes=[box(150, 80, 60, 80, fill="#261c38", stroke=BRASS_D, width=3),
                                            circle(180, 110, 14, fill=PALE), circle(186, 106, 12, fill="#261c38")])
    symbols["L1_HallRug"] = sym(shapes=[ellipse(560, 420, 180, 36, fill="#6e2a3a", stroke="#4a1a26", width=2)])
    R.kids.append(kid("CutterMc", "L1_Cutter", 345, 46))
    symbols["L1_Room1"] = sym(shapes=shapes, texts=texts,
                              children=[kid("picture", "L1_HallPicture"), kid("rug", "L1_HallRug")] + R.kids)


def star_poly(cx, cy, r, n, frm=None, to=None):
    return poly(star_points(cx, cy, r, r * 0.4, n), fill="#ffffffcc", frm=frm, to=to)


def use_spot(symbols, name, shapes, texts, children, hit_rect, frames=USE_END, labels=None):
    """The common "target, then pickup" content: "a1" waits for the item on hitMc, "a2" the use
    animation starts, the last label shows what it gave."""
    labels = labels or {"a1": 1, "a2": 2, "a3": frames}
    x, y, w, h = hit_rect
    children = children + [kid("hitMc", hitbox(symbols, name + "Hit", x, y, w, h), 0, 0, frm=1, to=1)]
    return sym(frames, labels=labels, shapes=shapes, texts=texts, children=children)


def room2(symbols):
    R = Room(symbols, 2)
    E = USE_END
    # Spot 1: the fireplace; the matches light it and heat the kettle.
    hearth = [box(-90, -170, 180, 20, fill=STONE, stroke=STONE_D, width=2),
              box(-80, -150, 30, 150, fill=STONE, stroke=STONE_D, width=2),
              box(50, -150, 30, 150, fill=STONE, stroke=STONE_D, width=2),
              box(-50, -150, 100, 150, fill="#140c10"),
              box(-36, -14, 72, 10, fill=WOOD_D), box(-30, -22, 60, 10, fill=WOOD)]
    R.spot(1, "Fireplace", pic(
        {"a1": 1, "a2": 2},
        hearth + [line([(0, -150), (0, -110)], IRON, 2, frm=1, to=1),
                  ellipse(-18, -110, 36, 30, fill=IRON, stroke=IRON_D, width=2, frm=1, to=1),
                  ellipse(-50, -60, 100, 60, fill="#ff8a3a22", frm=2, to=2)],
        children=[kid("fire", "L1_Fire", 0, -22, frm=2, to=2, sx=0.7)]),
        use_spot(symbols, "L1_R2S1",
                 [box(-240, -170, 480, 40, fill=STONE, stroke=STONE_D, width=3),
                  box(-220, -130, 80, 280, fill=STONE, stroke=STONE_D, width=3),
                  box(140, -130, 80, 280, fill=STONE, stroke=STONE_D, width=3),
                  box(-140, -130, 280, 280, fill="#140c10"),
                  box(-100, 110, 200, 24, fill=WOOD_D), box(-90, 92, 180, 22, fill=WOOD),
                  line([(0, -130), (0, -40)], IRON, 4, frm=1, to=E - 1),
                  ellipse(-150, -120, 300, 250, fill="#ff8a3a18", frm=6),
                  ellipse(-100, -60, 200, 180, fill="#ff8a3a22", frm=9)],
                 [hint("Cold logs, and a kettle of icy water on the hook.", frm=1, to=1),
                  hint("The fire catches!", frm=2, to=E - 1),
                  hint("The kettle is steaming hot now.", frm=E, to=E)],
                 [{"name": "kettle", "symbol": icon_symbol(10), "from": 1, "to": E - 1, "keys": [
                      key(1, 0, -10, sx=2.2), key(E - 1, 0, -10, sx=2.2)]},
                  {"name": "match", "symbol": icon_symbol(9), "from": 2, "to": 6, "keys": [
                      key(2, 200, 60, sx=1.6), key(6, 60, 80, sx=1.6, rot=-20)]},
                  {"name": "fire", "symbol": "L1_Fire", "from": 3, "to": E, "keys": [
                      key(3, 0, 96, sx=0.2, sy=0.2), key(10, 0, 96, sx=1.8, sy=1.8), key(E, 0, 96, sx=1.8, sy=1.8)]},
                  icon(10, 190, 130, 1.6, frm=E, to=E)],
                 (-100, 60, 200, 80)),
        420, 360)
    # Spot 2: a sewing basket with the scissors (simple spot).
    basket = [ellipse(-40, -16, 80, 24, fill="#7a5a30", stroke="#4a3418", width=2),
              poly([(-40, -4), (40, -4), (32, 22), (-32, 22)], fill="#9c7a44", stroke="#4a3418", width=2),
              line([(-34, 4), (34, 4)], "#4a3418", 1), line([(-32, 12), (32, 12)], "#4a3418", 1),
              circle(-16, -12, 9, fill="#b8405a"), circle(4, -14, 8, fill="#4a7ab8")]
    R.spot(2, "Sewing basket", pic({"a1": 1, "a2": 2}, basket,
                                  children=[icon(1, 22, -18, 0.45, name="scissors", frm=1, to=1)]),
           sym(shapes=[ellipse(-240, -120, 480, 150, fill="#7a5a30", stroke="#4a3418", width=4),
                       poly([(-240, -50), (240, -50), (200, 140), (-200, 140)], fill="#9c7a44",
                            stroke="#4a3418", width=4),
                       ellipse(-200, -100, 400, 100, fill="#3a2a18"),
                       circle(-110, -70, 44, fill="#b8405a"), circle(-30, -80, 38, fill="#4a7ab8"),
                       circle(150, -70, 30, fill="#d0a040")],
               texts=[hint("Wool, pins, and a sharp pair of scissors.")],
               children=[icon(1, 70, -70, 2.0)]),
           185, 418)
    # Spot 3: a crate nailed shut; the crowbar prises its slats off, a clock key lies in the straw.
    crate = [box(-50, -40, 100, 72, fill=WOOD_L, stroke=WOOD_D, width=2)]
    R.spot(3, "Crate", pic(
        {"a1": 1, "a2": 2},
        crate + [line([(-50, -40), (50, 32)], WOOD_D, 3, frm=1, to=1), line([(50, -40), (-50, 32)], WOOD_D, 3, frm=1, to=1),
                 box(-44, -34, 88, 20, fill="#d8b860", frm=2, to=2)],
        children=[icon(3, 0, -26, 0.4, frm=2, to=2)]),
        use_spot(symbols, "L1_R2S3",
                 [box(-200, -120, 400, 250, fill=WOOD_L, stroke=WOOD_D, width=5),
                  box(-180, -100, 360, 120, fill="#d8b860", frm=E),
                  line([(-180, -60), (180, -80)], "#b8983a", 2, frm=E), line([(-170, -20), (170, 0)], "#b8983a", 2, frm=E)],
                 [hint("A crate, its slats nailed down tight.", frm=1, to=1),
                  hint("Crack! The slats come away.", frm=2, to=E - 1),
                  hint("A winding key, bedded in the straw.", frm=E, to=E)],
                 [{"name": "slat1", "symbol": "L1_Slat", "keys": [key(1, 0, -60), key(2, 0, -60),
                                                                  key(8, -40, -140, rot=-30), key(E, -300, 40, sx=0.5, sy=0.5, rot=-80)]},
                  {"name": "slat2", "symbol": "L1_Slat", "keys": [key(1, 0, 40), key(4, 0, 40),
                                                                  key(10, 60, -40, rot=25), key(E, 300, 40, sx=0.5, sy=0.5, rot=80)]},
                  {"name": "bar", "symbol": icon_symbol(2), "from": 2, "to": E - 1, "keys": [
                      key(2, 240, 60, sx=3), key(8, 160, -40, sx=3, rot=-40), key(E - 1, 220, 0, sx=3, rot=-20)]},
                  icon(3, 0, -40, 2.0, frm=E, to=E)],
                 (-200, -120, 400, 250)),
        620, 420)
    symbols["L1_Slat"] = sym(shapes=[box(-210, -24, 420, 48, fill="#9a6a40", stroke=WOOD_D, width=3),
                                     circle(-190, 0, 6, fill=SILVER), circle(190, 0, 6, fill=SILVER)])
    # Spot 4: a table lamp with no bulb; lit, it throws the strongbox code on the wall.
    lamp = [box(-30, 60, 60, 10, fill=WOOD_D), box(-4, 0, 8, 60, fill=BRASS_D),
            poly([(-26, 0), (26, 0), (16, -34), (-16, -34)], fill="#b87a4a", stroke="#6a3a1a", width=2),
            box(-46, 70, 92, 12, fill=WOOD_L, stroke=WOOD_D, width=2),
            box(-40, 82, 8, 80, fill=WOOD_D), box(32, 82, 8, 80, fill=WOOD_D)]
    R.spot(4, "Table lamp", pic(
        {"a1": 1, "a2": 2},
        lamp + [poly([(-16, -34), (16, -34), (60, -130), (-60, -130)], fill="#fff3b022", frm=2, to=2),
                box(-40, -150, 80, 30, fill="#fff3b0aa", r=6, frm=2, to=2)],
        texts=[label("9 9 10", -40, -146, 80, 22, size=14, color=INK, bold=True, frm=2, to=2)]),
        use_spot(symbols, "L1_R2S4",
                 [box(-120, 130, 240, 26, fill=WOOD_L, stroke=WOOD_D, width=3),
                  box(-12, 20, 24, 110, fill=BRASS_D),
                  poly([(-90, 20), (90, 20), (60, -70), (-60, -70)], fill="#b87a4a", stroke="#6a3a1a", width=3),
                  box(-14, 8, 28, 16, fill=SILVER, stroke=IRON_D, width=2),
                  ellipse(-140, -40, 280, 180, fill="#fff3b01a", frm=9),
                  poly([(-60, -70), (60, -70), (280, -170), (-40, -170)], fill="#fff3b030", frm=E),
                  box(60, -172, 220, 100, fill="#fff3b0", stroke="#d9c070", width=2, r=8, frm=E)],
                 [hint("A table lamp. Its bulb is missing.", frm=1, to=1),
                  hint("The bulb screws in... light!", frm=2, to=E - 1),
                  hint("Light falls on a card pinned to the wall: the strongbox code.", frm=E, to=E),
                  label("STRONGBOX", 60, -168, 220, 18, size=14, color=INK, bold=True, frm=E, to=E),
                  label("9    9    10", 60, -130, 220, 34, size=28, color=INK, bold=True, frm=E, to=E)],
                 [{"name": "bulb", "symbol": icon_symbol(13), "from": 2, "to": E, "keys": [
                      # screw end down in the socket, the glass up under the shade
                      key(2, 180, -140, sx=1.4), key(8, 0, -11, sx=1.4), key(E, 0, -11, sx=1.4)]},
                  clue_mark(symbols, "strongbox", 84, -150, frm=E, to=E)],
                 (-40, -20, 80, 60)),
        215, 230)
    # Spot 5: a small wall safe with two dials (code 7 5, shown by the mirror in room 3).
    R.spot(5, "Wall safe", pic(
        {"a1": 1, "a2": 2},
        [box(-40, -34, 80, 68, fill=IRON, stroke=IRON_D, width=3),
         box(-34, -28, 68, 56, fill=SILVER, stroke=IRON_D, width=2, frm=1, to=1),
         circle(-14, 0, 9, fill="#2b2f3a", frm=1, to=1), circle(14, 0, 9, fill="#2b2f3a", frm=1, to=1),
         box(-34, -28, 68, 56, fill="#1a1d24", frm=2, to=2)],
        children=[icon(5, 0, 6, 0.45, inst=2, frm=2, to=2)]),
        dial_lock_content(symbols, "L1_R2S5", [-65, 65], 12, SILVER, 5, 2,
                          "A small safe with two number dials.", "?", (7, 5), "wall safe"),
        600, 170)
    # Spot 6: the moon medallion: the moonstone unlocks it, then the seven moon tiles.
    R.spot(6, "Moon medallion", pic(
        {"a1": 1, "a2": 2},
        [circle(0, 0, 44, fill=STONE, stroke=STONE_D, width=3),
         circle(0, 0, 14, fill="#1a1622", frm=2, to=2)]
        + sum([moon(32 * math.cos(math.radians(-90 + i * 360 / 7)), 32 * math.sin(math.radians(-90 + i * 360 / 7)),
                    7, i + 1, frm=2, to=2) for i in range(7)], []),
        children=[kid("hit1", "L1_SocketSmall", 0, 0, frm=1, to=1), icon(19, 0, 0, 0.35, frm=2, to=2)]),
        medallion_content(symbols), 420, 112)
    # Spot 7: a fortune machine; a coin in its slot drops a locket into the tray.
    machine = [box(-30, -70, 60, 140, fill="#5a2a4a", stroke="#2a0c20", width=2, r=6),
               ellipse(-24, -100, 48, 44, fill=GLASS, stroke=BRASS, width=2),
               circle(0, -80, 8, fill=PALE), box(-6, -20, 12, 4, fill=INK),
               box(-18, 40, 36, 14, fill="#1a0c14", stroke=BRASS, width=1)]
    R.spot(7, "Fortune machine", pic({"a1": 1, "a2": 2}, machine,
                                    children=[icon(16, 0, 46, 0.35, frm=2, to=2)]),
           use_spot(symbols, "L1_R2S7",
                    [box(-130, -120, 260, 290, fill="#5a2a4a", stroke="#2a0c20", width=4, r=12),
                     ellipse(-110, -180, 220, 140, fill=GLASS, stroke=BRASS, width=4),
                     circle(0, -120, 30, fill=PALE), circle(10, -128, 26, fill="#9fd3e6"),
                     box(-40, -30, 80, 30, fill=BRASS, stroke=BRASS_D, width=2, r=4),
                     box(-24, -18, 48, 6, fill=INK),
                     box(-80, 90, 160, 50, fill="#1a0c14", stroke=BRASS, width=3),
                     circle(-90, -60, 8, fill="#ffe070", frm=3, to=4), circle(90, -60, 8, fill="#ffe070", frm=5, to=6),
                     circle(-90, -60, 8, fill="#ffe070", frm=7, to=8), circle(90, -60, 8, fill="#ffe070", frm=9, to=10)],
                    [hint("A fortune machine. 'One coin', says the slot.", frm=1, to=1),
                     label("ONE COIN", -60, 6, 120, 18, size=14, color=GOLD, bold=True),
                     hint("Whirr... ding!", frm=2, to=E - 1),
                     hint("A locket drops into the tray.", frm=E, to=E)],
                    [{"name": "coin", "symbol": icon_symbol(15), "from": 2, "to": 5, "keys": [
                         key(2, 160, -60, sx=1.4), key(5, 0, -16, sx=0.6, sy=1.4)]},
                     icon(16, 0, 110, 1.4, frm=E, to=E)],
                    (-44, -34, 88, 38)),
           690, 228)
    # Spot 8: a music box: first its gear, then its crank; its drawer holds the pendulum.
    mbox = [box(-34, -20, 68, 40, fill="#7a4a6a", stroke="#3a1a30", width=2, r=4),
            box(-38, -28, 76, 10, fill="#93587e", stroke="#3a1a30", width=2, r=3),
            box(-40, 20, 80, 8, fill=WOOD_D), box(-36, 28, 6, 20, fill=WOOD_D), box(30, 28, 6, 20, fill=WOOD_D)]
    R.spot(8, "Music box", pic(
        {"a1": 1, "a2": 2, "a3": 3},
        mbox + [circle(26, 0, 6, fill="#1a0c14", frm=1, to=1),
                poly(gear_points(26, 0, 8, 6, 8), fill=BRASS, frm=2, to=3),
                box(-26, 4, 40, 12, fill="#1a0c14", frm=3, to=3)],
        children=[icon(8, -6, 10, 0.3, frm=3, to=3)]),
        music_box_content(symbols), 300, 368)
    shapes, texts = room_back("#2f3d4a", "#24303c", "#4a3a2c", "#33281e", "Parlour")
    shapes += [box(330, 334, 180, 10, fill=STONE_D),
               ellipse(200, 430, 420, 36, fill="#3a4a5a", stroke="#25323e", width=2)]
    symbols["L1_Room2"] = sym(shapes=shapes, texts=texts, children=R.kids)


def medallion_content(symbols):
    """"a1" the cover (clickmc) with the socket `hit1`; "a2" the socket waits for the moonstone;
    "a3".."a4" the cover turns away; "a4" the tile puzzle; "a5".."a6" solved; "a6" the key."""
    a3, a4, a5, a6 = 3, 12, 13, 24
    symbols["L1_Socket"] = sym(2, labels={"a1": 1, "a2": 2}, shapes=[
        circle(0, 0, 34, fill="#1a1622", stroke=STONE_D, width=4)],
        children=[icon(18, 0, 0, 1.0, name="stone", frm=2, to=2)])
    # The room's view of the medallion before it is solved: the carved cover, as the close-up
    # shows it, until the moonstone turns it away onto the scrambled moons.
    symbols["L1_SocketSmall"] = sym(2, labels={"a1": 1, "a2": 2}, shapes=[
        circle(0, 0, 32, stroke=STONE_D, width=1.5, frm=1, to=1),
        ] + carved_crescents(22, 6, 1.2, frm=1, to=1)
        + sum([moon(32 * math.cos(math.radians(-90 + i * 360 / 7)), 32 * math.sin(math.radians(-90 + i * 360 / 7)),
                    7, [7, 5, 6, 1, 4, 2, 3][i], frm=2, to=2) for i in range(7)], [])
        + [circle(0, 0, 12, fill="#1a1622", stroke=STONE_D, width=2)],
        children=[icon(18, 0, 0, 0.35, name="stone", frm=2, to=2)])
    symbols["L1_MedallionCover"] = sym(shapes=[circle(0, 0, 170, fill=STONE, stroke=STONE_D, width=5),
                                               circle(0, 0, 130, stroke=STONE_D, width=2),
                                               ] + carved_crescents(90, 24, 2.5))
    ring = []
    ring_t = []
    for i in range(7):
        a = math.radians(-90 + i * 360 / 7)
        ring.append((125 * math.cos(a), 125 * math.sin(a)))
    done_shapes = []
    done_texts = []
    for i, (x, y) in enumerate(ring):
        done_shapes += [circle(x, y, 36, fill=STONE_D, stroke="#ffe9a8", width=3, frm=a5)]
        done_shapes += moon(x, y - 6, 22, i + 1, frm=a5)
        done_texts.append(label(str(i + 1), x - 12, y + 16, 24, 18, size=14, color=PALE, bold=True, frm=a5))
    shapes = [circle(0, 0, 175, fill=STONE_D, stroke="#2a2538", width=6),
              circle(0, 0, 60, fill=STONE, stroke=STONE_D, width=3, frm=a3),
              circle(0, 0, 34, fill="#1a1622", stroke=STONE_D, width=4, frm=2, to=2),
              circle(0, 0, 200, fill="#ffe9a822", frm=a5 + 2)] + done_shapes
    texts = [hint("A stone medallion with a round socket at its heart.", frm=1, to=1),
             hint("The socket is the size of a large stone.", frm=2, to=2),
             hint("The stone fits. The cover turns away...", frm=a3, to=a4 - 1),
             hint("Tap a moon, then a neighbour to swap them. Order them as the locket shows.",
                  frm=a4, to=a4),
             hint("The moons shine in order!", frm=a5, to=a6 - 1),
             hint("The centre of the medallion lies open.", frm=a6, to=a6)] + done_texts
    # The socket shows over the cover while it waits for the stone, as it shows in "a1".
    symbols["L1_SocketOpen"] = sym(shapes=[circle(0, 0, 34, fill="#1a1622", stroke=STONE_D, width=4)])
    # over the cover, which the content's own texts lie under
    symbols["L1_MedallionTap"] = sym(texts=[look.tap_label("tap the socket", -60, 44, 120, 16, size=12)])
    children = [lock_mark(symbols, "medallion", -215, -150),
                {"name": "cover", "symbol": "L1_MedallionCover", "from": 1, "to": a4 - 1, "keys": [
                    key(1, 0, 0), key(a3, 0, 0), key(a4 - 1, 0, 0, sx=0.05, sy=0.05, rot=200)]},
                kid("hit1", "L1_Socket", 0, 0, frm=1, to=1),
                kid("socket", "L1_SocketOpen", 0, 0, frm=2, to=2),
                kid("tapHint", "L1_MedallionTap", 0, 0, frm=1, to=1),
                icon(18, 0, 0, 1.0, name="stone", frm=a3, to=a5 - 1)]
    children += [kid("m%d" % (i + 1), "L1_MoonTile", x, y, frm=a4, to=a4) for i, (x, y) in enumerate(ring)]
    children += [icon(18, 0, 0, 1.0, name="stone2", frm=a5, to=a5 + 4),
                 icon(19, 0, 0, 1.6, frm=a6, to=a6),
                 kid("clickmc", look.opener(symbols, "L1_HitMedallion", -170, -170, 340, 340, round_=True), 0, 0,
                     frm=1, to=1),
                 kid("hitMc", hitbox(symbols, "L1_HitSocket", -50, -50, 100, 100, round_=True), 0, 0,
                     frm=2, to=2)]
    return sym(a6, labels={"a1": 1, "a2": 2, "a3": a3, "a4": a4, "a5": a5, "a6": a6},
               shapes=shapes, texts=texts, children=children)


def music_box_content(symbols):
    """"a1" gear socket (target), "a2".."a3" the gear fits, "a3" crank hole (target), "a4".."a5" it
    plays and its drawer opens, "a5" the pendulum."""
    a1, a2, a3, a4, a5 = 1, 2, 14, 15, 27
    shapes = [box(-220, -80, 440, 200, fill="#7a4a6a", stroke="#3a1a30", width=5, r=10),
              box(-240, -110, 480, 40, fill="#93587e", stroke="#3a1a30", width=5, r=8, frm=1, to=a4 + 3),
              poly([(-240, -80), (240, -80), (220, -160), (-220, -160)], fill="#93587e", stroke="#3a1a30",
                   width=5, frm=a4 + 4),
              circle(150, 10, 40, fill="#1a0c14", stroke=BRASS_D, width=3),
              circle(-130, 10, 14, fill="#1a0c14", stroke=BRASS_D, width=3),
              box(-200, 60, 240, 50, fill="#5a3050", stroke="#3a1a30", width=3, frm=1, to=a4 + 5),
              box(-200, 60, 240, 50, fill="#1a0c14", stroke="#3a1a30", width=3, frm=a4 + 6)]
    texts = [hint("A music box. Its big gear is missing.", frm=a1, to=a1),
             hint("The gear fits. Now it needs winding.", frm=a2, to=a3),
             hint("Tinkling music... a drawer slides open.", frm=a4, to=a5 - 1),
             hint("The music box's drawer stands open.", frm=a5, to=a5)]
    for f in range(a4 + 2, a5, 3):
        texts.append(label("\u266a", -60 + (f % 5) * 30, -120 - (f - a4) * 4, 30, 30, size=26, color=PALE,
                           frm=f, to=min(f + 2, a5 - 1)))
    children = [{"name": "gear", "symbol": icon_symbol(6), "from": a2, "to": a5, "keys": [
                    key(a2, 250, -160, sx=1.6), key(8, 150, 10, sx=1.6, rot=90), key(a3, 150, 10, sx=1.6, rot=180),
                    key(a5 - 1, 150, 10, sx=1.6, rot=720), key(a5, 150, 10, sx=1.6, rot=720)]},
                {"name": "crank", "symbol": icon_symbol(7), "from": a4, "to": a5, "keys": [
                    key(a4, -110, 10, sx=1.8), key(a4 + 6, -110, 10, sx=1.8, rot=360),
                    key(a5, -110, 10, sx=1.8, rot=720)]},
                {"name": "drawer", "symbol": "L1_MusicDrawer", "from": a4 + 6, "to": a5, "keys": [
                    key(a4 + 6, -80, 84), key(a5, -80, 130, sx=1.1, sy=1.1)]},
                icon(8, -80, 130, 1.4, frm=a5, to=a5),
                kid("hitMc", hitbox(symbols, "L1_HitGearSocket", 100, -40, 100, 100, round_=True), 0, 0,
                    frm=a1, to=a1),
                kid("hitMc", hitbox(symbols, "L1_HitCrankHole", -170, -30, 80, 80, round_=True), 0, 0,
                    frm=a3, to=a3)]
    return sym(a5, labels={"a1": a1, "a2": a2, "a3": a3, "a4": a4, "a5": a5}, shapes=shapes, texts=texts,
               children=children)


def room3(symbols):
    R = Room(symbols, 3)
    E = USE_END
    symbols["L1_MusicDrawer"] = sym(shapes=[box(-120, -25, 240, 50, fill="#5a3050", stroke="#3a1a30", width=3),
                                            circle(0, 0, 6, fill=BRASS)])
    # Spot 1: a toolbox on the bench, the crank in it (simple spot).
    tb = [box(-46, -16, 92, 34, fill=RED, stroke="#5a1a16", width=2, r=3), box(-14, -26, 28, 10, stroke=IRON_D, width=3)]
    R.spot(1, "Toolbox", pic({"a1": 1, "a2": 2}, tb, children=[icon(7, 20, -24, 0.4, name="crank", frm=1, to=1)]),
           sym(shapes=[box(-220, -40, 440, 160, fill=RED, stroke="#5a1a16", width=5, r=8),
                       box(-200, -30, 400, 60, fill="#3a1010")],
               texts=[hint("A toolbox. Most of it is rusted junk, but not the crank.")],
               children=[kid("junk", "L1_Junk"), icon(7, 0, -30, 2.0)]),
           220, 306)
    # The rusted junk in the toolbox is its own Clip, so a tap on it gets its answer.
    symbols["L1_Junk"] = sym(shapes=[box(-160, -70, 40, 60, fill=IRON), box(120, -80, 24, 70, fill=WOOD_L)])
    # Spot 2: an air vent screwed shut; the screwdriver opens it on a light bulb.
    R.spot(2, "Air vent", pic(
        {"a1": 1, "a2": 2},
        [box(-36, -26, 72, 52, fill="#1a1622", stroke=IRON_D, width=2),
         box(-36, -26, 72, 52, fill=IRON, stroke=IRON_D, width=2, frm=1, to=1)]
        + [line([(-30, y), (30, y)], IRON_D, 3, frm=1, to=1) for y in (-14, -4, 6, 16)],
        children=[icon(13, 0, 0, 0.45, frm=2, to=2)]),
        use_spot(symbols, "L1_R3S2",
                 [box(-200, -130, 400, 260, fill="#1a1622", stroke=IRON_D, width=6)],
                 [hint("An air vent, its grille held by four screws.", frm=1, to=1),
                  hint("Round and round... the grille drops.", frm=2, to=E - 1),
                  hint("A light bulb was hidden in the vent.", frm=E, to=E)],
                 [{"name": "grille", "symbol": "L1_Grille", "to": E - 1, "keys": [key(1, 0, 0), key(9, 0, 0),
                                                                    key(E - 1, 0, 120, sx=0.9, sy=0.9, rot=12)]},
                  {"name": "driver", "symbol": icon_symbol(12), "from": 2, "to": 9, "keys": [
                      key(2, -150, -100, sx=2, rot=45), key(5, -150, -100, sx=2, rot=135),
                      key(6, 150, 100, sx=2, rot=45), key(9, 150, 100, sx=2, rot=135)]},
                  icon(13, 0, 0, 2.0, frm=E, to=E)],
                 (-200, -130, 400, 260)),
        225, 118)
    symbols["L1_Grille"] = sym(shapes=[box(-190, -120, 380, 240, fill=IRON, stroke=IRON_D, width=4)]
                               + [box(-160, y, 320, 14, fill=IRON_D) for y in range(-90, 100, 36)]
                               + [circle(x, y, 8, fill=SILVER, stroke=IRON_D, width=2)
                                  for x in (-170, 170) for y in (-100, 100)])
    # Spot 3: a dusty mirror; the rag wipes it clean on the wall safe's code.
    R.spot(3, "Mirror", pic(
        {"a1": 1, "a2": 2},
        [ellipse(-46, -76, 92, 152, fill=BRASS, stroke=BRASS_D, width=3),
         ellipse(-38, -66, 76, 132, fill="#8f8a94", frm=1, to=1),
         ellipse(-38, -66, 76, 132, fill="#b8d4e6", frm=2, to=2)],
        texts=[label("7 5", -30, -12, 60, 24, size=18, color=RED, bold=True, frm=2, to=2)]),
        use_spot(symbols, "L1_R3S3",
                 [ellipse(-150, -175, 300, 350, fill=BRASS, stroke=BRASS_D, width=6),
                  ellipse(-130, -155, 260, 310, fill="#b8d4e6"),
                  box(-70, -10, 140, 100, fill=IRON, stroke=IRON_D, width=3, frm=E),
                  circle(-32, 40, 24, fill="#2b2f3a", stroke=SILVER, width=2, frm=E),
                  circle(32, 40, 24, fill="#2b2f3a", stroke=SILVER, width=2, frm=E)],
                 [hint("The mirror is thick with dust.", frm=1, to=1),
                  hint("Wipe, wipe...", frm=2, to=E - 1),
                  label("7     5", -100, -110, 200, 60, size=48, color=RED, bold=True, frm=E - 3),
                  label("the wall safe", -100, -50, 200, 24, size=16, color=INK, bold=True, frm=E),
                  label("7", -56, 28, 48, 26, size=20, color=PALE, bold=True, frm=E),
                  label("5", 8, 28, 48, 26, size=20, color=PALE, bold=True, frm=E),
                  hint("Someone wrote in the glass: the wall safe's dials, 7 and 5.", frm=E, to=E)],
                 [clue_mark(symbols, "wall safe", -92, -38, frm=E, to=E),
                  {"name": "dust", "symbol": "L1_Dust", "from": 1, "to": E - 1, "keys": [
                      key(1, 0, 0), key(2, 0, 0), key(E - 1, 0, 0, sx=0.05, sy=1)]},
                  {"name": "rag", "symbol": icon_symbol(4), "from": 2, "to": E - 1, "keys": [
                      key(2, -100, -80, sx=2.2), key(5, 100, -20, sx=2.2), key(8, -100, 40, sx=2.2),
                      key(E - 1, 100, 100, sx=2.2)]}],
                 (-130, -155, 260, 310)),
        375, 236)
    symbols["L1_Dust"] = sym(shapes=[ellipse(-130, -155, 260, 310, fill="#8f8a94"),
                                     circle(-40, -60, 30, fill="#a7a2ac"), circle(50, 40, 40, fill="#7f7a84")])
    # Spot 4: the fuse box: a live fuse sparks and drops out until the mains are switched off.
    R.spot(4, "Fuse box", pic(
        {"a1": 1, "a2": 2},
        [box(-44, -54, 88, 108, fill="#6a7078", stroke=IRON_D, width=3),
         poly([(0, -44), (14, -20), (-14, -20)], fill="#e8c020"),
         circle(-24, 36, 6, fill=RED, frm=1, to=1), circle(-24, 36, 6, fill=GREEN, frm=2, to=2),
         box(2, 16, 34, 30, fill=IRON_D, frm=1, to=1), box(2, 16, 34, 30, fill="#1a1d24", frm=2, to=2)],
        children=[icon(22, 19, 31, 0.4, frm=2, to=2)]),
        fuse_box_content(symbols), 645, 146)
    # Spot 5: a tub with a key frozen in a block of ice; the hot kettle melts it.
    tub = [poly([(-44, -16), (44, -16), (36, 22), (-36, 22)], fill=WOOD, stroke=WOOD_D, width=2),
           line([(-42, -6), (42, -6)], IRON, 2), line([(-38, 12), (38, 12)], IRON, 2)]
    R.spot(5, "Ice tub", pic(
        {"a1": 1, "a2": 2},
        tub + [box(-26, -40, 52, 30, fill=ICE, stroke="#8fb8c8", width=2, frm=1, to=1),
               ellipse(-40, -22, 80, 12, fill=WATER, frm=2, to=2)],
        children=[icon(11, 0, -26, 0.4, frm=2, to=2), icon(11, 0, -25, 0.35, name="frozen", frm=1, to=1)]),
        use_spot(symbols, "L1_R3S5",
                 [poly([(-200, -40), (200, -40), (170, 150), (-170, 150)], fill=WOOD, stroke=WOOD_D, width=5),
                  line([(-196, 0), (196, 0)], IRON, 5), line([(-180, 100), (180, 100)], IRON, 5),
                  ellipse(-190, -60, 380, 50, fill=WATER, frm=6)],
                 [hint("A key, frozen solid in a block of ice.", frm=1, to=1),
                  hint("Hot water pours... the ice melts away.", frm=2, to=E - 1),
                  hint("The key is free.", frm=E, to=E)],
                 [{"name": "ice", "symbol": "L1_IceBlock", "from": 1, "to": E - 1, "keys": [
                      key(1, 0, -40), key(3, 0, -40), key(E - 1, 0, -40, sx=0.1, sy=0.1)]},
                  icon(11, 0, -80, 1.6, name="frozen", frm=1, to=E - 1),
                  {"name": "kettle", "symbol": icon_symbol(10), "from": 2, "to": E - 1, "keys": [
                      key(2, 220, -180, sx=2), key(5, 150, -150, sx=2, rot=-40), key(E - 1, 150, -150, sx=2, rot=-40)]},
                  icon(11, 0, -60, 1.8, frm=E, to=E)],
                 (-140, -150, 280, 140)),
        495, 394)
    symbols["L1_IceBlock"] = sym(shapes=[box(-140, -110, 280, 120, fill=ICE + "dd", stroke="#8fb8c8", width=3),
                                         line([(-120, -90), (-60, -30)], "#ffffff", 3)])
    # Spot 6: an umbrella stand with the fishing net in it (simple spot).
    stand = [box(-18, -30, 36, 64, fill="#3a5d8c", stroke="#1e3350", width=2),
             line([(-8, -30), (-14, -80)], INK, 3), line([(6, -30), (10, -76)], "#6a2a2a", 3)]
    R.spot(6, "Umbrella stand", pic({"a1": 1, "a2": 2}, stand,
                                   children=[icon(17, -2, -66, 0.55, name="net", frm=1, to=1)]),
           sym(shapes=[box(-90, -40, 180, 200, fill="#3a5d8c", stroke="#1e3350", width=5),
                       line([(-40, -40), (-80, -170)], INK, 8), line([(30, -40), (60, -160)], "#6a2a2a", 8)],
               texts=[hint("Two old umbrellas, and a fishing net.")],
               children=[icon(17, -10, -110, 2.4)]),
           650, 396)
    # Spot 7: a piggy bank on the shelf; the hammer breaks it open on a coin.
    pig = [ellipse(-30, -20, 60, 40, fill="#e89aa8", stroke="#a85a68", width=2),
           circle(30, -4, 9, fill="#e89aa8", stroke="#a85a68", width=2),
           box(-22, 16, 8, 10, fill="#e89aa8"), box(14, 16, 8, 10, fill="#e89aa8"),
           circle(18, -10, 2, fill=INK), box(-6, -20, 12, 3, fill=INK)]
    R.spot(7, "Piggy bank", pic(
        {"a1": 1, "a2": 2},
        [dict(s, **{"from": 1, "to": 1}) for s in pig]
        + [poly([(-30, 20), (-20, 0), (-6, 14), (4, -4), (16, 18)], fill="#e89aa8", stroke="#a85a68", width=2,
                frm=2, to=2),
           poly([(18, 20), (28, 6), (34, 20)], fill="#e89aa8", frm=2, to=2)]),
        use_spot(symbols, "L1_R3S7",
                 [box(-260, 110, 520, 20, fill=WOOD_L, stroke=WOOD_D, width=3),
                  poly([(-120, 110), (-90, 60), (-40, 90), (0, 40), (50, 96), (90, 70), (120, 110)],
                       fill="#e89aa8", stroke="#a85a68", width=3, frm=E)],
                 [hint("A piggy bank. Something rattles inside.", frm=1, to=1),
                  hint("Smash!", frm=2, to=E - 1),
                  hint("Among the shards: a gold coin.", frm=E, to=E)],
                 [{"name": "pig", "symbol": "L1_Pig", "from": 1, "to": 7, "keys": [key(1, 0, 10), key(6, 0, 10),
                                                                                   key(7, 0, 20, sx=1.1, sy=0.8)]},
                  {"name": "hammer", "symbol": icon_symbol(14), "from": 2, "to": 9, "keys": [
                      key(2, 120, -160, sx=2.6, rot=60), key(6, 40, -80, sx=2.6, rot=-20), key(9, 60, -100, sx=2.6)]},
                  {"name": "shard1", "symbol": "L1_Shard", "from": 8, "to": E - 1, "keys": [
                      key(8, 0, 40), key(E - 1, -200, -60, rot=200)]},
                  {"name": "shard2", "symbol": "L1_Shard", "from": 8, "to": E - 1, "keys": [
                      key(8, 0, 40), key(E - 1, 220, -80, rot=-160)]},
                  icon(15, 0, 60, 1.6, frm=E, to=E)],
                 (-110, -70, 220, 170)),
        500, 200)
    symbols["L1_Pig"] = sym(shapes=[ellipse(-110, -70, 220, 150, fill="#e89aa8", stroke="#a85a68", width=4),
                                    circle(110, 0, 30, fill="#e89aa8", stroke="#a85a68", width=4),
                                    circle(104, -6, 4, fill="#a85a68"), circle(116, -6, 4, fill="#a85a68"),
                                    box(-80, 70, 26, 30, fill="#e89aa8"), box(50, 70, 26, 30, fill="#e89aa8"),
                                    circle(60, -30, 6, fill=INK), box(-20, -70, 40, 8, fill=INK)])
    symbols["L1_Shard"] = sym(shapes=[poly([(-16, -10), (18, -14), (6, 16)], fill="#e89aa8", stroke="#a85a68", width=2)])
    shapes, texts = room_back("#3a3a30", "#2c2c24", "#4a4036", "#332c24", "Workshop")
    shapes += [box(440, 224, 120, 10, fill=WOOD_D)]
    # The workbench is its own Clip, so a tap on it gets its answer.
    symbols["L1_Bench"] = sym(shapes=[box(150, 330, 150, 10, fill=WOOD_D), box(150, 340, 150, 60, fill=WOOD),
                                      box(156, 340, 10, 100, fill=WOOD_D), box(284, 340, 10, 100, fill=WOOD_D)])
    symbols["L1_Room3"] = sym(shapes=shapes, texts=texts, children=[kid("bench", "L1_Bench")] + R.kids)


def fuse_box_content(symbols):
    """"a1" fuse holder (target, the fuse handed back), "a2".."a3" it sparks and drops out, "a4"
    the mains are off: the holder takes it for good, "a5".."a6" power, the spares drawer opens,
    "a6" the magnet."""
    a1, a2, a3, a4, a5, a6 = 1, 2, 14, 15, 16, 28
    shapes = [box(-180, -160, 360, 320, fill="#6a7078", stroke=IRON_D, width=5),
              box(-60, -80, 120, 60, fill="#2a2e34", stroke=IRON_D, width=3),
              box(-50, -70, 14, 40, fill=SILVER), box(36, -70, 14, 40, fill=SILVER),
              box(-180, 40, 360, 4, fill=IRON_D),
              box(60, 60, 100, 80, fill=IRON_D, stroke="#2a2e34", width=3, frm=1, to=a5 + 5),
              box(60, 60, 100, 80, fill="#1a1d24", stroke="#2a2e34", width=3, frm=a5 + 6),
              circle(-120, 100, 14, fill=RED, frm=1, to=a5 + 2),
              circle(-120, 100, 14, fill=GREEN, frm=a5 + 3),
              circle(-120, 100, 26, fill="#4f9a5a55", frm=a5 + 3)]
    for f in (3, 5, 7):
        shapes.append(poly(star_points(0, -50, 50, 16, 8), fill="#fff08a", frm=f, to=f))
    texts = [label("MAINS ON: switch off the attic lever first!", -170, -140, 340, 20, size=13,
                   color="#ffe070", bold=True, frm=1, to=a3),
             label("MAINS OFF: safe to fit a fuse", -170, -140, 340, 20, size=13, color=PALE, bold=True,
                   frm=a4),
             label("SPARES", 60, 44, 100, 14, size=11, color=PALE, bold=True),
             label("fuse", -150, 120, 60, 14, size=11, color=PALE),
             hint("An empty fuse holder.", frm=a1, to=a1),
             hint("Zap! Sparks fly and the fuse jumps out.", frm=a2, to=a3),
             hint("The power is off. The fuse holder is safe now.", frm=a4, to=a4),
             hint("The fuse clicks home; the spares drawer springs open.", frm=a5, to=a6 - 1),
             hint("The spares drawer stands open.", frm=a6, to=a6)]
    children = [clue_mark(symbols, "mains", -140, -100, frm=1, to=a3),
                {"name": "fuse", "symbol": icon_symbol(21), "from": a2, "to": a3, "keys": [
                    key(a2, 160, -40, sx=2), key(4, 0, -50, sx=2), key(8, 10, -40, sx=2),
                    key(a3, -60, 140, sx=2, rot=80)]},
                {"name": "fuse2", "symbol": icon_symbol(21), "from": a5, "to": a6, "keys": [
                    key(a5, 160, -40, sx=2), key(a5 + 3, 0, -50, sx=2), key(a6, 0, -50, sx=2)]},
                icon(22, 110, 100, 1.2, frm=a6, to=a6),
                kid("hitMc", hitbox(symbols, "L1_HitFuseHolder", -60, -80, 120, 60), 0, 0, frm=a1, to=a1),
                kid("hitMc", hitbox(symbols, "L1_HitFuseHolder", -60, -80, 120, 60), 0, 0, frm=a4, to=a4)]
    return sym(a6, labels={"a1": a1, "a2": a2, "a3": a3, "a4": a4, "a5": a5, "a6": a6}, shapes=shapes,
               texts=texts, children=children)


def room4(symbols):
    R = Room(symbols, 4)
    # Spot 1: the strongbox with three dials (code 9 9 10, shown by the lamp in room 2).
    R.spot(1, "Strongbox", pic(
        {"a1": 1, "a2": 2},
        [box(-60, -36, 120, 72, fill=IRON, stroke=IRON_D, width=3, r=4),
         box(-54, -30, 108, 40, fill="#4a515c", frm=1, to=1)]
        + [circle(x, -10, 10, fill="#2b2f3a", stroke=SILVER, width=1, frm=1, to=1) for x in (-30, 0, 30)]
        + [box(-54, -30, 108, 40, fill="#1a1d24", frm=2, to=2)],
        texts=[label("STRONGBOX", -60, 14, 120, 14, size=10, color=PALE, bold=True)],
        children=[icon(14, 0, -10, 0.45, frm=2, to=2)]),
        dial_lock_content(symbols, "L1_R4S1", [-120, 0, 120], 12, "#4a515c", 14, 0,
                          "A strongbox with three number dials.", "?", (9, 9, 10), "strongbox"),
        250, 380)
    # Spot 2: the grandfather clock: its winding key starts it (the rag was in its case), then
    # the pendulum; its base drawer holds the matches.
    case = [box(-36, -300, 72, 310, fill=WOOD, stroke=WOOD_D, width=3),
            circle(0, -250, 28, fill=CREAM, stroke=BRASS, width=3),
            line([(0, -250), (0, -266)], INK, 2), line([(0, -250), (12, -250)], INK, 2),
            box(-24, -200, 48, 150, fill="#2a1a10", stroke=BRASS_D, width=2),
            box(-24, -40, 48, 30, fill=WOOD_L, stroke=WOOD_D, width=2, frm=1, to=2),
            box(-24, -40, 48, 30, fill="#1a0f08", stroke=WOOD_D, width=2, frm=3, to=3)]
    R.spot(2, "Grandfather clock", pic(
        {"a1": 1, "a2": 2, "a3": 3},
        case + [box(-24, -200, 48, 150, fill=GLASS, stroke=BRASS_D, width=2, frm=1, to=1),
                box(-40, -200, 14, 150, fill=GLASS, stroke=BRASS_D, width=1, frm=2, to=3)],
        children=[icon(4, 0, -70, 0.4, frm=2, to=2),
                  kid("swing", "L1_Swing", 0, -196, frm=3, to=3, sx=0.9),
                  icon(9, 0, -26, 0.35, frm=3, to=3)]),
        clock_content(symbols), 420, 392)
    # Spot 3: the mains lever (a switch: one click throws it; its room picture shows it thrown).
    R.spot(3, "Mains lever", pic(
        {"a1": 1, "a2": 2},
        [box(-28, -46, 56, 92, fill="#6a7078", stroke=IRON_D, width=3), box(-4, -30, 8, 60, fill="#1a1d24"),
         circle(0, -26, 9, fill=RED, stroke="#5a1a16", width=2, frm=1, to=1),
         circle(0, 16, 9, fill=RED, stroke="#5a1a16", width=2, frm=2, to=2)],
        texts=[label("MAINS", -28, 30, 56, 14, size=11, color=PALE, bold=True)]),
        sym(2, labels={"a1": 1, "a2": 2},
            shapes=[box(-120, -170, 240, 340, fill="#6a7078", stroke=IRON_D, width=5),
                    box(-16, -110, 32, 220, fill="#1a1d24"),
                    box(-12, -110, 24, 110, fill=IRON, frm=1, to=1), circle(0, -110, 30, fill=RED, stroke="#5a1a16", width=3, frm=1, to=1),
                    box(-12, 0, 24, 110, fill=IRON, frm=2, to=2), circle(0, 110, 30, fill=RED, stroke="#5a1a16", width=3, frm=2, to=2)],
            texts=[label("MAINS", -120, -160, 240, 24, size=20, color=PALE, bold=True),
                   label("ON", 40, -120, 60, 24, size=18, color=GREEN, bold=True),
                   label("OFF", 40, 98, 60, 24, size=18, color=RED, bold=True),
                   hint("The main power lever. It is ON.", frm=1, to=1),
                   look.tap_label("tap the lever", -60, 150, 120, 16, size=12, color=MIST, frm=1, to=1),
                   hint("Clack. The house's power is OFF.", frm=2, to=2)],
            children=[lock_mark(symbols, "mains", -88, -128, frm=1, to=2),
                      kid("clickmc", look.opener(symbols, "L1_HitLever", -50, -140, 100, 290), 0, 0, frm=1, to=1)]),
        590, 176)
    # Spot 4: a floor drain; the magnet fishes the ruby out of its shaft.
    R.spot(4, "Floor drain", pic(
        {"a1": 1, "a2": 2},
        [ellipse(-56, -18, 112, 36, fill="#1a1622", stroke=IRON_D, width=2),
         ellipse(-50, -15, 100, 30, fill=IRON, stroke=IRON_D, width=2, frm=1, to=1)]
        + [line([(x, -12), (x, 12)], IRON_D, 3, frm=1, to=1) for x in (-30, -15, 0, 15, 30)]
        + [ellipse(40, -6, 70, 24, fill=IRON, stroke=IRON_D, width=2, frm=2, to=2)],
        children=[icon(23, -30, -12, 0.35, frm=2, to=2)]),
        drain_content(symbols), 628, 420)
    shapes, texts = room_back("#2a2a3c", "#20202e", "#3e342c", "#2c241e", "Attic")
    shapes += [poly([(92, 46), (300, 46), (92, 160)], fill="#1a1a28"), poly([(800, 46), (600, 46), (800, 160)], fill="#1a1a28")]
    symbols["L1_AtticPicture"] = sym(shapes=[box(660, 240, 80, 60, fill="#261c38", stroke=WOOD_D, width=3),
                                             circle(700, 262, 10, fill=PALE)])
    symbols["L1_Room4"] = sym(shapes=shapes, texts=texts, children=[kid("picture", "L1_AtticPicture")] + R.kids)


def clock_content(symbols):
    """"a1" winding hole (target), "a2".."a3" wound, its case door opens, "a3" the rag, "a4" the
    empty pendulum hook (target), "a5".."a6" it swings and the drawer opens, "a6" the matches."""
    a1, a2, a3, a4, a5, a6 = 1, 2, 14, 15, 16, 28
    shapes = [box(-110, -180, 220, 360, fill=WOOD, stroke=WOOD_D, width=5),
              circle(0, -120, 52, fill=CREAM, stroke=BRASS, width=5),
              circle(22, -110, 7, fill=INK),  # the winding hole
              line([(0, -120), (0, -152)], INK, 4), line([(0, -120), (22, -120)], INK, 3),
              box(-70, -56, 140, 170, fill="#2a1a10", stroke=BRASS_D, width=3),
              box(-70, -56, 140, 170, fill=GLASS, stroke=BRASS_D, width=3, frm=1, to=4),
              box(-90, -56, 30, 170, fill=GLASS, stroke=BRASS_D, width=2, frm=9),
              box(-4, -56, 8, 10, fill=BRASS_D),  # the pendulum hook
              box(-70, 124, 140, 40, fill=WOOD_L, stroke=WOOD_D, width=3, frm=1, to=a5 + 5),
              box(-70, 124, 140, 40, fill="#1a0f08", stroke=WOOD_D, width=3, frm=a5 + 6)]
    texts = [hint("The clock has stopped. Its winding hole is empty.", frm=a1, to=a1),
             hint("Tick... tock... the case door swings open.", frm=a2, to=a3 - 1),
             hint("The case door stands open.", frm=a3, to=a3),
             hint("The pendulum hook hangs empty.", frm=a4, to=a4),
             hint("Tock! Tock! A drawer opens in the base.", frm=a5, to=a6 - 1),
             hint("The drawer in the base stands open.", frm=a6, to=a6)]
    for f in range(a5 + 2, a6, 4):
        # beside the case, not over its edge
        texts.append(label("DONG", 116, -190 + (f - a5) * 2, 80, 20, size=16, color=GOLD, bold=True, frm=f,
                           to=min(f + 1, a6 - 1)))
    children = [lock_mark(symbols, "clock", -80, -150, frm=a1, to=a1),
                {"name": "key", "symbol": icon_symbol(3), "from": a2, "to": 8, "keys": [
                    key(a2, 140, -160, sx=1.4), key(5, 34, -110, sx=1.2), key(8, 34, -110, sx=1.2, rot=180)]},
                {"name": "swing", "symbol": "L1_Swing", "from": a5, "to": a6, "keys": [
                    key(a5, 0, -50, sx=0.001, sy=0.001), key(a5 + 2, 0, -50), key(a6, 0, -50)]},
                icon(4, 0, 80, 1.3, frm=a3, to=a3),
                icon(9, 0, 144, 0.9, frm=a6, to=a6),
                kid("hitMc", hitbox(symbols, "L1_HitWinding", -4, -128, 52, 36), 0, 0, frm=a1, to=a1),
                kid("hitMc", hitbox(symbols, "L1_HitHook", -70, -60, 140, 130), 0, 0, frm=a4, to=a4)]
    return sym(a6, labels={"a1": a1, "a2": a2, "a3": a3, "a4": a4, "a5": a5, "a6": a6}, shapes=shapes,
               texts=texts, children=children)


def drain_content(symbols):
    """"a1" the grate (clickmc), "a2" down the shaft (target), "a3".."a4" the magnet brings the
    ruby up, "a4" the ruby."""
    a3, a4 = 3, 13
    grate = [ellipse(-220, -80, 440, 160, fill=IRON, stroke=IRON_D, width=5)] + \
            [line([(x, -70), (x, 70)], IRON_D, 8) for x in range(-160, 170, 40)]
    shaft = [circle(0, 0, 170, fill="#0a0810", stroke=IRON_D, width=8),
             circle(0, 0, 110, fill="#06050a"), circle(0, 0, 50, fill="#030205")]
    shapes = [dict(s, **{"from": 1, "to": 1}) for s in grate] + [dict(s, **{"from": 2}) for s in shaft] + [
        circle(10, 14, 5, fill="#ff506a", frm=2, to=6), circle(10, 14, 10, fill="#ff506a44", frm=2, to=2)]
    texts = [hint("A drain grate. Something red glints far below.", frm=1, to=1),
             look.tap_label("tap the grate", -60, 90, 120, 16, size=12, color=MIST, frm=1, to=1),
             hint("Far too deep to reach by hand.", frm=2, to=2),
             hint("Down goes the magnet... and up comes a ruby!", frm=a3, to=a4 - 1),
             hint("The ruby, back in the light.", frm=a4, to=a4)]
    children = [{"name": "magnet", "symbol": "L1_MagnetOnString", "from": a3, "to": a4 - 1, "keys": [
                    key(a3, 10, -170), key(7, 10, 0, sx=0.4), key(a4 - 1, 10, -170)]},
                {"name": "gem", "symbol": icon_symbol(23), "from": 8, "to": a4 - 1, "keys": [
                    key(8, 10, 20, sx=0.4), key(a4 - 1, 10, -150, sx=1.2)]},
                icon(23, 0, 0, 1.8, frm=a4, to=a4),
                kid("clickmc", look.opener(symbols, "L1_HitGrate", -220, -80, 440, 160, round_=True), 0, 0, frm=1, to=1),
                kid("hitMc", hitbox(symbols, "L1_HitShaft", -170, -170, 340, 340, round_=True), 0, 0, frm=2, to=2)]
    symbols["L1_MagnetOnString"] = sym(shapes=[line([(0, -300), (0, 0)], CREAM, 2)],
                                       children=[kid("m", icon_symbol(22), 0, 20, sx=1.4)])
    return sym(a4, labels={"a1": 1, "a2": 2, "a3": a3, "a4": a4}, shapes=shapes, texts=texts, children=children)


# --- start page, final page and the level Clip -----------------------------------------------

def manor_backdrop(frm, to):
    return [box(0, 0, 800, 480, fill=DUSK, frm=frm, to=to),
            ellipse(-100, 260, 1000, 140, fill=EMBER + "40", frm=frm, to=to),
            circle(650, 90, 44, fill=PALE, frm=frm, to=to),
            circle(664, 82, 40, fill=DUSK, frm=frm, to=to),
            poly([(250, 380), (250, 230), (330, 170), (330, 120), (350, 120), (350, 155), (400, 120),
                  (470, 170), (470, 120), (490, 120), (490, 185), (550, 230), (550, 380)], fill=INK,
                 frm=frm, to=to),
            box(300, 260, 24, 34, fill=GOLD + "aa", frm=frm, to=to),
            box(476, 260, 24, 34, fill=GOLD + "88", frm=frm, to=to),
            box(386, 300, 28, 80, fill=EMBER + "aa", frm=frm, to=to),
            box(0, 380, 800, 100, fill=INK + "dd", frm=frm, to=to)]


def level_symbols(symbols):
    symbols["L1_Play"] = button("Play", 170, 60, EMBER, size=28)
    symbols["L1_Continue"] = sym(2, labels={"a1": 1, "a2": 2}, shapes=[
        box(0, 0, 170, 52, fill=HAZE, stroke=GOLD, width=2, r=12, frm=1, to=1),
        box(0, 0, 170, 52, fill="#2a2340", stroke="#6d6488", width=2, r=12, frm=2, to=2)],
        texts=[label("Continue", 0, 13, 170, 26, size=22, color="#ffffff", bold=True, frm=1, to=1),
               label("Continue", 0, 8, 170, 22, size=20, color="#6d6488", bold=True, frm=2, to=2),
               label("no saved game", 0, 30, 170, 16, size=11, color="#6d6488", frm=2, to=2)])
    symbols["L1_NextLevel"] = button("Next Level", 190, 56, EMBER, size=22)
    symbols["L1_Again"] = button("Play Again", 190, 56, HAZE, size=22)
    symbols["L1_TotalText"] = sym(texts=[label("0", 0, 0, 240, 50, size=44, color=GOLD, bold=True)])
    page_texts = [
        label("Level 1", 0, 46, 800, 56, size=48, color=GOLD, bold=True, frm=1, to=1),
        label("The Moonlit Manor", 0, 104, 800, 30, size=24, color=MIST, frm=1, to=1),
        label("Four rooms, one hidden door. Find your way out.", 0, 396, 800, 22, size=16,
              color=PALE, frm=1, to=1),
        label("You escaped the Moonlit Manor!", 0, 60, 800, 44, size=36, color=GOLD, bold=True, frm=6, to=6),
        label("Your score", 280, 160, 240, 24, size=18, color=MIST, frm=6, to=6)]
    final_shapes = [box(0, 0, 800, 480, fill=DUSK, frm=6, to=6),
                    ellipse(60, -40, 680, 420, fill="#dfe8ff0c", frm=6, to=6),
                    ellipse(180, 20, 440, 300, fill="#dfe8ff0c", frm=6, to=6),
                    box(270, 146, 260, 120, fill=PLUM, stroke=GOLD, width=3, r=16, frm=6, to=6)]
    # The hidden door the panelling gave up, as the hall last showed it: open on the way out.
    door_shapes, door_texts = open_door_shapes(100, 360, 6, 6)
    final_shapes += door_shapes
    page_texts += door_texts
    final_shapes += [poly(star_points(x, y, r, r * 0.45), fill=GOLD, frm=6, to=6)
                     for x, y, r in ((220, 200, 22), (580, 200, 22), (160, 120, 12), (640, 120, 12))]
    rooms = [kid("Clip%d" % r, "L1_Room%d" % r, 0, 0, frm=r + 1, to=r + 1) for r in range(1, 5)]
    symbols["Level1Clip"] = sym(
        6, labels={"StartPage": 1, "a1": 2, "a2": 3, "a3": 4, "a4": 5, "FinalPage": 6},
        comment="Level 1's Clip: start page, rooms 1 to 4 on frames 2 to 5, final page. "
                "Written by art/level1_art.py.",
        shapes=manor_backdrop(1, 1) + final_shapes,
        texts=page_texts,
        children=[kid("play_btn", "L1_Play", 315, 180, frm=1, to=1),
                  kid("loadbtn", "L1_Continue", 315, 258, frm=1, to=1),
                  kid("rateBtn", "L1_Rate", 660, 420, frm=1, to=1)]
        + rooms + hud_children(2, 5)
        + [kid("total_txt", "L1_TotalText", 280, 192, frm=6, to=6),
           kid("NextLevel", "L1_NextLevel", 410, 300, frm=6, to=6),
           kid("again_btn", "L1_Again", 200, 300, frm=6, to=6),
           kid("rateBtn", "L1_Rate", 340, 370, frm=6, to=6),
           kid("HOME_BTN", "L1_HomeBtn", 752, 8, frm=6, to=6),
           kid("HomeMc", "L1_HomePanel", 0, 0, frm=6, to=6)])


def build(paint=True):
    """The level's symbols; with paint, the painted images over the vector art (art/paint)."""
    symbols = {}
    common_symbols(symbols)
    panel_symbols(symbols)
    hud_symbols(symbols)
    window_symbols(symbols)
    room1(symbols)
    room2(symbols)
    room3(symbols)
    room4(symbols)
    level_symbols(symbols)
    look.readable_room_labels(symbols, "Level1Clip")
    look.finish(symbols, "level1_art.py")
    if paint:
        wire.apply(symbols, 1)
    return {
        "comment": "Level 1: the moonlit manor. Written by art/level1_art.py.",
        "symbols": dict(sorted(symbols.items())),
    }


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out = os.path.join(here, "library", "level1.json")
    with open(out, "w") as f:
        json.dump(build(), f, indent=1)
        f.write("\n")
    print("wrote", out)


if __name__ == "__main__":
    main()
