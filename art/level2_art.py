#!/usr/bin/env python3
"""Writes art/library/level2.json: Level 2's Clip (symbol "Level2Clip"), the lighthouse keeper's
cottage: its start page, the parlour, the lamp workshop and the boathouse with their 33 spots,
close-ups and two in-room padlocks, the HUD, the 25-cell panel, the flying copy, the inspection
window with the tune card, logbook, sketchbook and flag chart, the exit door and the final page.

Built with Level 1's drawing helpers (art/level1_art.py); the HUD, door and close-up frame are
Level 1's, renamed into this level's symbols. Run from anywhere: python3 art/level2_art.py

Coordinates as in Level 1: stage 800 x 480, inventory column x 0..92, HUD bar y 0..46. A zoom
spot sits at (0, 0) in its room Clip. Every object is drawn once, in close-up units around its
own origin: the close-up shows it at scale CS, the room at a small scale where it stands. A spot
has three frames: "a1" the object before, "a2" the close-up, "a3" the object once its work is
done, with the item it gave (`obj<M>_0`) lying in it until taken.
"""
import copy
import json
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import level1_art as l1  # noqa: E402
import look  # noqa: E402
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "paint"))
import wire  # noqa: E402
from level1_art import gear_points, key_shape, star_points  # noqa: E402
from look import (BRASS, BRASS_D, CREAM, CS, CX, CY, DUSK, EMBER, FLAME, FLAME_H, GLASS, GOLD,  # noqa: E402
                  GREEN, HAZE, HIT, ICE, INK, IRON, IRON_D, MIST, PALE, PLUM, RED, SILVER, STONE, STONE_D,
                  WATER, WOOD, WOOD_D, WOOD_L, box, button, circle, ellipse, extent, key, kid, label, line,
                  poly, sym)

P = "L2_"
E = 14  # a use or opening animation: it starts on frame 2 or 3 and rests on frame E
SEA = "#1f4f7a"
SEA_D = "#143456"
SKY = "#2a3a6a"
PAPER = "#e9dcb8"
PAPER_D = "#a8956a"
ROPE = "#c9a66b"
WHITE = "#f2f0ea"
# The clue and lock pairs, each with its mark (look.mark): a code, an order or a picture and what
# it opens, a key and its lock.
MARK = {"wall safe": 0, "strongbox": 1, "keypad": 2, "signal board": 3, "levers": 4, "puzzle box": 5,
        "flags": 6, "chimes": 7, "foghorn": 8, "anchor": 9, "boathouse padlock": 10, "glass cabinet": 11,
        "sea chest": 12, "workshop padlock": 13}
KEY_MARK = {1: "boathouse padlock", 13: "glass cabinet", 19: "sea chest", 24: "workshop padlock"}


def mark(sy, pair, side, x, y, s=1.5, frm=None, to=None):
    return look.mark(sy, P, MARK[pair], side, x, y, s=s, frm=frm, to=to)


def renamed(obj):
    """A deep copy of Level 1 art with its symbol names moved into this level."""
    if isinstance(obj, dict):
        out = {}
        for k, v in obj.items():
            if k == "symbol" and isinstance(v, str) and v.startswith("L1_"):
                v = P + v[3:]
            out[k] = renamed(v)
        return out
    if isinstance(obj, list):
        return [renamed(v) for v in obj]
    return copy.deepcopy(obj)


def ranged(items, frm=None, to=None):
    out = []
    for s in items:
        s = dict(s)
        if frm is not None:
            s["from"] = frm
        if to is not None:
            s["to"] = to
        out.append(s)
    return out


def split(items):
    return [i for i in items if "text" not in i], [i for i in items if "text" in i]


def hint(t, frm=None, to=None):
    return look.hint(t, frm=frm, to=to)


def big(t, x, y, w, h, size, color=INK, frm=None, to=None, bold=True):
    return label(t, x, y, w, h, size=size, color=color, bold=bold, frm=frm, to=to)


def ngon(cx, cy, r, n=24, ry=None):
    ry = r if ry is None else ry
    return [(cx + r * math.cos(2 * math.pi * i / n), cy + ry * math.sin(2 * math.pi * i / n)) for i in range(n)]


def hitbox(symbols, name, x, y, w, h, round_=False):
    return look.hitbox(symbols, name, x, y, w, h, round_=round_)


# --- items ---------------------------------------------------------------------------------

ITEM_NAMES = {
    1: "Padlock key", 2: "Crowbar", 3: "Oil can", 4: "Fuse", 5: "Matches", 6: "Sketchbook",
    7: "Lamp lens", 8: "Screwdriver", 9: "Pliers", 10: "Hammer", 11: "Logbook", 12: "Bulb",
    13: "Cabinet key", 14: "Gear", 15: "Tune card", 16: "Clapper", 17: "Crank", 18: "Rope",
    19: "Chest key", 20: "Candle", 21: "Boat hook", 22: "Coin", 23: "Wrench", 24: "Iron key",
    25: "Flag chart",
}

# Items drawn as the Level 1 icon of the same thing.
FROM_L1 = {2: 2, 4: 21, 5: 9, 8: 12, 10: 14, 12: 13, 14: 6, 17: 7, 20: 5, 24: 24}


def book_icon(cover, mark):
    return [box(-22, -24, 44, 48, fill=cover, stroke="#1a0c08", width=2, r=3),
            box(14, -22, 6, 44, fill=PAPER)] + mark


def icon_shapes(n):
    """Item n drawn around the origin, about 56 x 56."""
    s = [box(-30, -30, 60, 60, fill=HIT)]
    if n in FROM_L1:
        return s + l1.icon_shapes(FROM_L1[n])[1:]
    if n == 1:
        s += key_shape(-18, 28, BRASS, BRASS_D, teeth=2, bow_r=9)
    elif n == 3:  # oil can
        s += [poly([(-20, 22), (-20, -4), (-8, -14), (8, -14), (20, -4), (20, 22)], fill=RED,
                   stroke="#5a1a16", width=2),
              poly([(8, -12), (28, -28), (30, -25), (14, -6)], fill=SILVER, stroke=IRON_D, width=1),
              box(-20, 4, 40, 4, fill=GOLD)]
    elif n == 6:  # sketchbook
        s += book_icon("#3a6a4a", [circle(-2, -4, 9, stroke=PAPER, width=2),
                                   poly(star_points(-2, -4, 6, 2.5), fill=GOLD)])
    elif n == 7:  # lamp lens
        s += [circle(0, 0, 22, fill="#cfeaf5aa", stroke=BRASS, width=4),
              circle(0, 0, 14, stroke="#ffffffaa", width=2), circle(0, 0, 6, stroke="#ffffffaa", width=2),
              ellipse(-14, -14, 10, 8, fill="#ffffffcc")]
    elif n == 9:  # pliers
        s += [poly([(-2, -2), (-24, 22), (-18, 26), (4, 4)], fill=RED, stroke="#5a1a16", width=1),
              poly([(2, -2), (24, 22), (18, 26), (-4, 4)], fill=RED, stroke="#5a1a16", width=1),
              poly([(-4, 2), (-6, -26), (0, -28), (2, -2)], fill=SILVER, stroke=IRON_D, width=1),
              poly([(4, 2), (6, -26), (0, -28), (-2, -2)], fill=SILVER, stroke=IRON_D, width=1),
              circle(0, 0, 3, fill=IRON_D)]
    elif n == 11:  # logbook
        s += book_icon("#6a3a1a", [box(-14, -14, 24, 4, fill=GOLD), box(-14, -6, 24, 3, fill=GOLD),
                                   poly([(-8, 6), (4, 6), (-2, 16)], fill=GOLD)])
    elif n == 13:  # cabinet key (silver)
        s += key_shape(-16, 24, SILVER, IRON_D, teeth=1, bow_r=7)
    elif n == 15:  # tune card
        s += [box(-24, -18, 48, 36, fill=PAPER, stroke=PAPER_D, width=2, r=3)] + \
             [line([(-20, y), (20, y)], "#8a7a5a", 1) for y in (-10, -4, 2, 8)] + \
             [circle(-12, 2, 3, fill=INK), circle(0, -4, 3, fill=INK), circle(12, -10, 3, fill=INK)]
    elif n == 16:  # bell clapper
        s += [box(-2, -28, 4, 34, fill=IRON), circle(0, 12, 12, fill=IRON, stroke=IRON_D, width=2),
              circle(0, -26, 5, stroke=IRON_D, width=2)]
    elif n == 18:  # coil of rope
        s += [circle(0, 0, 22, fill=ROPE, stroke="#7a5a2a", width=2), circle(0, 0, 14, stroke="#7a5a2a", width=2),
              circle(0, 0, 7, fill=INK), line([(18, 12), (28, 26)], ROPE, 5)]
    elif n == 19:  # chest key (small, iron)
        s += key_shape(-14, 20, "#8a8f98", IRON_D, teeth=1, bow_r=8)
    elif n == 21:  # boat hook
        s += [line([(-24, 26), (14, -14)], WOOD_L, 5),
              line([(14, -14), (22, -22), (28, -16), (24, -10)], IRON, 4)]
    elif n == 22:  # coin
        s += [circle(0, 0, 20, fill="#e3b64a", stroke="#8a6d22", width=3),
              circle(0, 0, 14, stroke="#b58a2a", width=1),
              poly([(-6, 8), (-2, -8), (2, -8), (6, 8)], fill="#b58a2a")]
    elif n == 23:  # wrench
        s += [poly([(-22, 20), (8, -10), (12, -6), (-18, 24)], fill=SILVER, stroke=IRON_D, width=1),
              circle(14, -12, 11, fill=SILVER, stroke=IRON_D, width=1),
              box(12, -26, 8, 12, fill="#00000000"), poly([(10, -22), (20, -26), (24, -14), (16, -12)], fill=INK)]
    elif n == 25:  # flag chart
        s += [box(-24, -20, 48, 40, fill=PAPER, stroke=PAPER_D, width=2, r=3),
              box(-18, -14, 14, 10, fill=RED), box(2, -14, 14, 10, fill="#e8c040"),
              box(-18, 2, 14, 10, fill="#3a6ac0"), box(2, 2, 14, 10, fill=WHITE, stroke=INK, width=1)]
    return s


def icon_symbol(n):
    return P + "Icon%d" % n


def icon(n, x, y, s=1.0, name=None, frm=None, to=None, visible=None):
    return kid(name or "obj%d_0" % n, icon_symbol(n), x, y, frm=frm, to=to, sx=s, visible=visible)


def fly(n, start, end, frm, to, s=1.6, rot=0):
    """Item n carried from start to its target during a use animation."""
    return {"name": "use", "symbol": icon_symbol(n), "from": frm, "to": to,
            "keys": [key(frm, start[0], start[1], sx=s), key(to, end[0], end[1], sx=s, rot=rot)]}


# --- panel, flying copy --------------------------------------------------------------------

NITEMS = 25


def panel_symbols(symbols):
    symbols[P + "CountBadge"] = sym(
        shapes=[circle(0, 0, 11, fill=EMBER, stroke=PALE, width=2)],
        texts=[label("0", -11, -8, 22, 16, size=13, color="#ffffff", bold=True)])
    symbols[P + "Slot"] = sym()
    for n in range(1, NITEMS + 1):
        symbols[P + "Cell%d" % n] = sym(
            2, labels={"a1": 1, "a2": 2},
            shapes=[box(-42, -40, 84, 80, fill="#1c3a48", stroke="#4f8fa8", width=2, r=10, frm=1, to=1),
                    box(-42, -40, 84, 80, fill="#7a5a2a", stroke=GOLD, width=4, r=10, frm=2, to=2),
                    box(-38, -36, 76, 72, stroke="#ffe9a8", width=1, r=8, frm=2, to=2)],
            texts=[label(ITEM_NAMES[n], -42, 22, 84, 16, size=11, color=PALE, bold=True)],
            children=[kid("icon", icon_symbol(n), 0, -8, sx=0.8),
                      kid("stxt", P + "CountBadge", 28, -28, visible=False)])
    top, bottom = l1.PANEL_TOP, l1.PANEL_BOTTOM
    cont = [kid("nn%d" % p, P + "Slot", l1.SLOT_X, l1.SLOT_Y0 + l1.SLOT_DY * p) for p in range(NITEMS)]
    cont += [kid("md%d" % n, P + "Cell%d" % n, 1500, 1000) for n in range(1, NITEMS + 1)]
    symbols[P + "PanelContent"] = sym(children=cont)
    symbols[P + "PanelCapTop"] = sym(shapes=[
        box(0, 0, 92, top, fill=INK), line([(4, top - 1), (88, top - 1)], HAZE, 2)])
    symbols[P + "PanelCapBottom"] = sym(shapes=[
        box(0, 0, 92, 480 - bottom, fill=INK), line([(4, 1), (88, 1)], HAZE, 2)],
        texts=[label("Inventory", 0, 58, 92, 16, size=11, color=HAZE)])
    symbols[P + "ScrollUp"] = sym(shapes=[
        box(0, 0, 70, 36, fill=HAZE, stroke=GOLD, width=2, r=8), poly([(35, 8), (50, 26), (20, 26)], fill=PALE)])
    symbols[P + "ScrollDown"] = sym(shapes=[
        box(0, 0, 70, 36, fill=HAZE, stroke=GOLD, width=2, r=8), poly([(20, 10), (50, 10), (35, 28)], fill=PALE)])
    symbols[P + "Panel"] = sym(
        shapes=[box(0, top, 92, bottom - top, fill="#10242e")],
        children=[kid("CONT_MC", P + "PanelContent", 0, 0),
                  kid("capTop", P + "PanelCapTop", 0, 0),
                  kid("capBottom", P + "PanelCapBottom", 0, bottom),
                  kid("Down_Arr", P + "ScrollUp", 11, 7),
                  kid("Up_Arr", P + "ScrollDown", 11, bottom + 8)])
    symbols[P + "Called"] = sym(NITEMS, children=[kid("icon", icon_symbol(n), 0, 0, frm=n, to=n)
                                                  for n in range(1, NITEMS + 1)])


# --- puzzle pieces -------------------------------------------------------------------------

DIAL_FRAMES = 9  # full-cycle dials: frame n shows n, and a dial steps 1..9 then back to 1


def dial_symbol():
    return look.dial_symbol(DIAL_FRAMES, ring=BRASS, face="#22303a", well="#121a22",
                            comment="A dial's value is its frame, 1..9")


def lever_shapes(up, frm=None, to=None, s=1.0):
    """A lever in its slot: up (frame 1) or down (frame 2)."""
    y = -40 if up else 40
    return [box(-10 * s, -60 * s, 20 * s, 120 * s, fill="#121a22", stroke=IRON, width=2, frm=frm, to=to),
            line([(0, 0), (0, y * s)], SILVER, 8 * s, frm=frm, to=to),
            circle(0, y * s, 14 * s, fill=RED, stroke="#5a1a16", width=2, frm=frm, to=to),
            circle(0, 0, 6 * s, fill=IRON_D, frm=frm, to=to)]


def lever_symbol():
    shapes = lever_shapes(True, 1, 1) + lever_shapes(False, 2, 2)
    texts = [label("UP", -30, 64, 60, 16, size=13, color=PALE, bold=True, frm=1, to=1),
             label("DOWN", -30, 64, 60, 16, size=13, color=PALE, bold=True, frm=2, to=2)]
    return sym(2, shapes=[box(-26, -80, 52, 164, fill=HIT)] + shapes, texts=texts,
               comment="Frame 1 the lever up, frame 2 down")


def keypad_key(i):
    return sym(shapes=[box(-30, -24, 60, 48, fill="#3a4450", stroke=SILVER, width=2, r=8),
                       box(-26, -20, 52, 6, fill="#ffffff22", r=3)],
               texts=[label(str(i), -30, -14, 60, 30, size=24, color=WHITE, bold=True)])


SEQ_COLOURS = ["#c0392b", "#e67e22", "#e8c040", "#4f9a5a", "#3a7ac0", "#8e5aa8"]


def signal_button(i):
    """A signal board button, numbered: frame 1 raised, frame 2 pressed in and lit."""
    col = SEQ_COLOURS[i - 1]
    return sym(2, shapes=[circle(0, 0, 38, fill="#1a1a22", stroke=SILVER, width=3),
                          circle(0, -4, 30, fill=col, stroke="#00000088", width=2, frm=1, to=1),
                          circle(0, 0, 28, fill="#ffffff", frm=2, to=2),
                          circle(0, 0, 24, fill=col, frm=2, to=2)],
               texts=[label(str(i), -20, -18, 40, 28, size=24, color=WHITE, bold=True, frm=1, to=1),
                      label(str(i), -20, -14, 40, 28, size=24, color=INK, bold=True, frm=2, to=2)])


def chime_bar(i):
    """A chime of the door lock, numbered, longer to the right: frame 1 still, frame 2 struck."""
    h = 150 - 12 * i
    shapes = [box(-20, -80, 40, 8, fill=IRON_D),
              line([(0, -72), (0, -64)], ROPE, 2),
              box(-16, -64, 32, h, fill="#d8c070", stroke=BRASS_D, width=2, r=6, frm=1, to=1),
              box(-16, -64, 32, h, fill="#fff3a8", stroke=GOLD, width=3, r=6, frm=2, to=2),
              line([(24, -40), (34, -46)], "#fff3a8", 3, frm=2, to=2),
              line([(24, -20), (36, -20)], "#fff3a8", 3, frm=2, to=2)]
    return sym(2, shapes=[box(-24, -82, 48, h + 20, fill=HIT)] + shapes,
               texts=[label(str(i), -16, -64 + h - 26, 32, 22, size=18, color=INK, bold=True)])


def horn_pull():
    """The foghorn's pull handle: frame 1 up, frame 2 pulled down."""
    return sym(2, shapes=[box(-50, -120, 100, 240, fill=HIT),
                          line([(0, -120), (0, -20)], ROPE, 4, frm=1, to=1),
                          line([(0, -120), (0, 30)], ROPE, 4, frm=2, to=2),
                          box(-40, -24, 80, 22, fill=WOOD_L, stroke=WOOD_D, width=3, r=10, frm=1, to=1),
                          box(-40, 26, 80, 22, fill=WOOD_L, stroke=WOOD_D, width=3, r=10, frm=2, to=2)],
               texts=[label("PULL", -40, 4, 80, 18, size=14, color=PALE, bold=True, frm=1, to=1),
                      label("HOOO!", -60, 60, 120, 24, size=20, color=GOLD, bold=True, frm=2, to=2)])


# Tile pictures: a scene of polygons, each tile one cell of it, clipped to the cell.

def clip_poly(pts, x0, y0, x1, y1):
    """The part of a polygon inside the box (Sutherland-Hodgman)."""
    def cut(points, inside, cross):
        out = []
        for i, cur in enumerate(points):
            prev = points[i - 1]
            if inside(cur):
                if not inside(prev):
                    out.append(cross(prev, cur))
                out.append(cur)
            elif inside(prev):
                out.append(cross(prev, cur))
        return out

    def at_x(x):
        return lambda p, q: (x, p[1] + (q[1] - p[1]) * (x - p[0]) / (q[0] - p[0]))

    def at_y(y):
        return lambda p, q: (p[0] + (q[0] - p[0]) * (y - p[1]) / (q[1] - p[1]), y)

    for inside, cross in ((lambda p: p[0] >= x0, at_x(x0)), (lambda p: p[0] <= x1, at_x(x1)),
                          (lambda p: p[1] >= y0, at_y(y0)), (lambda p: p[1] <= y1, at_y(y1))):
        if not pts:
            return []
        pts = cut(pts, inside, cross)
    return pts


def rectp(x, y, w, h):
    return [(x, y), (x + w, y), (x + w, y + h), (x, y + h)]


def scene_lighthouse(W, H):
    return [(rectp(0, 0, W, H), SKY), (ngon(W * 0.8, H * 0.18, H * 0.1), PALE),
            (ngon(W * 0.83, H * 0.16, H * 0.09), SKY),
            ([(W * 0.5, H * 0.2), (W * 1.0, H * 0.05), (W * 1.0, H * 0.35)], "#fff3a855"),
            ([(W * 0.5, H * 0.2), (0, H * 0.02), (0, H * 0.3)], "#fff3a855"),
            (rectp(0, H * 0.66, W, H * 0.34), SEA),
            (rectp(0, H * 0.78, W, H * 0.04), "#3f7f9a"), (rectp(0, H * 0.9, W, H * 0.03), "#3f7f9a"),
            ([(W * 0.22, H), (W * 0.3, H * 0.7), (W * 0.7, H * 0.66), (W * 0.8, H)], "#4a4250"),
            ([(W * 0.4, H * 0.7), (W * 0.44, H * 0.26), (W * 0.56, H * 0.26), (W * 0.6, H * 0.7)], WHITE),
            ([(W * 0.415, H * 0.55), (W * 0.585, H * 0.55), (W * 0.59, H * 0.62), (W * 0.41, H * 0.62)], RED),
            ([(W * 0.427, H * 0.4), (W * 0.573, H * 0.4), (W * 0.578, H * 0.47), (W * 0.422, H * 0.47)], RED),
            (rectp(W * 0.43, H * 0.14, W * 0.14, H * 0.12), "#ffe066"),
            ([(W * 0.41, H * 0.14), (W * 0.5, H * 0.05), (W * 0.59, H * 0.14)], RED),
            (rectp(W * 0.48, H * 0.6, W * 0.04, H * 0.1), WOOD_D)] + [
            # something of its own in each cell of the sky, so that no two pieces look alike
            (star_points(W * x, H * y, H * 0.035, H * 0.015), PALE) for x, y in ((0.1, 0.45), (0.24, 0.56), (0.9, 0.5))] + [
            ([(W * 0.06, H * 0.14), (W * 0.1, H * 0.17), (W * 0.14, H * 0.14), (W * 0.1, H * 0.19)], PALE),
            (ngon(W * 0.74, H * 0.42, W * 0.06, ry=H * 0.025), "#6a78a8"),
            (ngon(W * 0.8, H * 0.44, W * 0.05, ry=H * 0.02), "#6a78a8")]


def scene_boat(W, H):
    return [(rectp(0, 0, W, H), "#5a86b8"), (ngon(W * 0.15, H * 0.2, H * 0.12), "#ffd76a"),
            (rectp(0, H * 0.62, W, H * 0.38), SEA),
            ([(W * 0.12, H * 0.62), (W * 0.88, H * 0.62), (W * 0.76, H * 0.84), (W * 0.24, H * 0.84)], "#8a4a22"),
            (rectp(W * 0.12, H * 0.6, W * 0.76, H * 0.04), "#c0392b"),
            (rectp(W * 0.49, H * 0.08, W * 0.02, H * 0.54), WOOD_D),
            ([(W * 0.48, H * 0.1), (W * 0.48, H * 0.56), (W * 0.18, H * 0.56)], WHITE),
            ([(W * 0.52, H * 0.16), (W * 0.52, H * 0.56), (W * 0.8, H * 0.56)], "#e8e0c8"),
            ([(W * 0.51, H * 0.04), (W * 0.64, H * 0.08), (W * 0.51, H * 0.12)], RED),
            (rectp(0, H * 0.9, W, H * 0.03), "#3f7f9a")]


def scene_fish(W, H):
    return [(rectp(0, 0, W, H), "#1a5a6a"), (ngon(W * 0.46, H * 0.5, W * 0.34, ry=H * 0.32), "#f08a3a"),
            ([(W * 0.76, H * 0.5), (W * 0.98, H * 0.12), (W * 0.98, H * 0.88)], "#e0602a"),
            ([(W * 0.35, H * 0.22), (W * 0.55, H * 0.02), (W * 0.6, H * 0.24)], "#e0602a"),
            ([(W * 0.2, H * 0.3), (W * 0.26, H * 0.7), (W * 0.24, H * 0.5)], "#ffffff88"),
            (ngon(W * 0.2, H * 0.42, H * 0.08), WHITE), (ngon(W * 0.2, H * 0.42, H * 0.04), INK),
            (rectp(W * 0.4, H * 0.3, W * 0.02, H * 0.4), "#c05020"),
            (rectp(W * 0.55, H * 0.32, W * 0.02, H * 0.36), "#c05020")]


def scene_anchor(W, H):
    cx = W / 2
    return [(rectp(0, 0, W, H), "#d8c9a0"), (ngon(cx, H * 0.16, H * 0.11), IRON_D),
            (ngon(cx, H * 0.16, H * 0.06), "#d8c9a0"),
            (rectp(cx - W * 0.25, H * 0.28, W * 0.5, H * 0.06), IRON_D),
            (rectp(cx - W * 0.035, H * 0.26, W * 0.07, H * 0.56), IRON_D),
            ([(W * 0.12, H * 0.55), (W * 0.2, H * 0.78), (cx, H * 0.9), (W * 0.8, H * 0.78), (W * 0.88, H * 0.55),
              (W * 0.82, H * 0.72), (cx, H * 0.8), (W * 0.18, H * 0.72)], IRON_D),
            ([(W * 0.06, H * 0.5), (W * 0.18, H * 0.5), (W * 0.12, H * 0.62)], IRON_D),
            ([(W * 0.82, H * 0.5), (W * 0.94, H * 0.5), (W * 0.88, H * 0.62)], IRON_D),
            (rectp(0, 0, W, H * 0.03), "#8a6d22"), (rectp(0, H * 0.97, W, H * 0.03), "#8a6d22")]


def scene_shapes(scene, x, y, W, H, frm=None, to=None):
    """The whole picture with its top left at (x, y): the goal, shown small beside the tiles."""
    return [poly([(x + px, y + py) for px, py in pts], fill=col, frm=frm, to=to) for pts, col in scene(W, H)] + \
        [box(x, y, W, H, stroke=GOLD, width=3, frm=frm, to=to)]


def jumbled_shapes(scene, x, y, W, H, cols, rows, order):
    """The picture cut in cols x rows cells, cell p showing the piece of cell order[p]: a picture
    that is plainly the scene, and plainly jumbled."""
    cw, ch = W / cols, H / rows
    out = []
    for p, q in enumerate(order):
        pc, pr, qc, qr = p % cols, p // cols, q % cols, q // cols
        for pts, col in scene(W, H):
            cut = clip_poly(pts, qc * cw, qr * ch, (qc + 1) * cw, (qr + 1) * ch)
            if len(cut) >= 3:
                out.append(poly([(x + px + (pc - qc) * cw, y + py + (pr - qr) * ch) for px, py in cut], fill=col))
        out.append(box(x + pc * cw, y + pr * ch, cw, ch, stroke="#00000099", width=2))
    return out


def picture_tile(symbols, name, scene, cols, rows, target, t, cells=None):
    """Tile Clip of a picture puzzle: frame f is the cell of the picture that tile p + 1 covers,
    where target[p] is f; tile p + 1 lies at cells[p] (column, row), row by row by default."""
    W, H = cols * t, rows * t
    parts = scene(W, H)
    shapes = [box(-t / 2, -t / 2, t, t, fill=HIT)]
    cells = cells or [(p % cols, p // cols) for p in range(cols * rows)]
    for f in range(1, max(target) + 1):
        c, r = cells[target.index(f)]
        c0, r0 = c * t, r * t
        for pts, col in parts:
            cut = clip_poly(pts, c0, r0, c0 + t, r0 + t)
            if len(cut) >= 3:
                shapes.append(poly([(px - c0 - t / 2, py - r0 - t / 2) for px, py in cut], fill=col, frm=f, to=f))
        shapes.append(box(-t / 2, -t / 2, t, t, stroke="#00000099", width=2, frm=f, to=f))
    symbols[name] = sym(max(target), shapes=shapes,
                        comment="Frame f is the piece of the picture that belongs where the goal shows f")
    return name


def token_shapes(f, s=1.0, frm=None, to=None):
    """Frames 1..8 of the puzzle box: eight tokens; 9 the blank."""
    r = 24 * s
    kw = dict(frm=frm, to=to)
    if f == 1:
        return [poly(star_points(0, 0, r, r * 0.45), fill=GOLD, stroke=BRASS_D, width=2, **kw)]
    if f == 2:
        return [circle(0, 0, r * 0.9, fill=RED, stroke="#5a1a16", width=2, **kw)]
    if f == 3:
        return [poly([(0, -r), (r, r * 0.8), (-r, r * 0.8)], fill=GREEN, stroke="#1e4a24", width=2, **kw)]
    if f == 4:
        return [box(-r * 0.8, -r * 0.8, r * 1.6, r * 1.6, fill="#3a7ac0", stroke="#143456", width=2, **kw)]
    if f == 5:
        return [poly([(0, -r), (r, 0), (0, r), (-r, 0)], fill="#8e5aa8", stroke="#3a1a4a", width=2, **kw)]
    if f == 6:
        return [poly([(-r * .3, -r), (r * .3, -r), (r * .3, -r * .3), (r, -r * .3), (r, r * .3), (r * .3, r * .3),
                      (r * .3, r), (-r * .3, r), (-r * .3, r * .3), (-r, r * .3), (-r, -r * .3), (-r * .3, -r * .3)],
                     fill="#e67e22", stroke="#6a3a10", width=2, **kw)]
    if f == 7:
        return [circle(0, 0, r * 0.9, fill=WHITE, **kw), circle(r * 0.35, -r * 0.15, r * 0.75, fill="#2a2230", **kw)]
    if f == 8:
        return [poly(ngon(0, 0, r * 0.9, 6), fill="#3f8f8a", stroke="#1a4a48", width=2, **kw)]
    return []


def token_tile():
    t = 64
    shapes = [box(-t / 2, -t / 2, t, t, fill=HIT)]
    for f in range(1, 10):
        fill = "#0b0a12" if f == 9 else "#e9dcb8"
        shapes.append(box(-t / 2, -t / 2, t, t, fill=fill, stroke="#5a4a3a", width=2, r=6, frm=f, to=f))
        shapes += token_shapes(f, frm=f, to=f)
    return sym(9, shapes=shapes, comment="Frames 1..8 tokens, 9 the blank place")


FLAG_COLOURS = {1: (RED, None), 2: ("#e8c040", INK), 3: ("#3a6ac0", WHITE), 4: (WHITE, RED)}


def flag_shapes(f, w, h, x=0, y=0, frm=None, to=None):
    """Signal flag f (1..4) in a box of w x h centred on (x, y)."""
    col, mark = FLAG_COLOURS[f]
    x0, y0 = x - w / 2, y - h / 2
    kw = dict(frm=frm, to=to)
    out = [box(x0, y0, w, h, fill=col, stroke=INK, width=2, **kw)]
    if f == 2:
        out.append(poly([(x0, y0 + h), (x0 + w * 0.3, y0 + h), (x0 + w, y0 + h * 0.3), (x0 + w, y0),
                         (x0 + w * 0.7, y0), (x0, y0 + h * 0.7)], fill=mark, **kw))
    elif f == 3:
        out.append(box(x - w * 0.2, y - h * 0.2, w * 0.4, h * 0.4, fill=mark, **kw))
    elif f == 4:
        out.append(box(x0 + w / 2, y0, w / 2, h, fill=mark, **kw))
    return out


def flag_tile():
    t = 56
    shapes = [box(-t / 2, -t / 2, t, t, fill=HIT)]
    for f in range(1, 5):
        shapes += flag_shapes(f, t - 6, t - 14, frm=f, to=f)
    return sym(4, shapes=shapes, comment="Frames 1..4: the red, yellow, blue and white-red flags")


Z5_CLIP1_FIN = [9, 8, 2, 3, 1, 7, 4, 6, 5]
Z1_CLIP2_FIN = [6, 3, 1, 4, 2, 5]
# The boat picture's tiles (column, row of its two rows of three): each swaps with exactly the
# tiles beside, above or below it (1: 4, 5; 2: 5, 6; 3: 4, 5, 6; 4: 1, 3; 5: 1, 2, 3; 6: 2, 3).
Z1_CLIP2_CELLS = [(0, 1), (2, 1), (1, 0), (0, 0), (1, 1), (2, 0)]
Z5_CLIP2_FIN = [1, 2, 3]
Z8_CLIP3_FIN = [3, 1, 2, 5, 6, 4]
Z10_CLIP2_FIN = [1, 7, 6, 8, 9, 3, 9, 1, 2, 4, 5]
Z5_CLIP3_FIN = [4, 4, 2, 2, 1, 4, 3, 2, 1, 1, 4, 3, 2, 1, 1]
# The puzzle box's places (tile 1..11): a cross around the middle row 5, 6, 7.
BOX_CELLS = {1: (0, -1), 2: (-1, -1), 3: (1, -1), 4: (-2, 0), 5: (-1, 0), 6: (0, 0), 7: (1, 0), 8: (2, 0),
             9: (-1, 1), 10: (1, 1), 11: (0, 1)}
# Its links, drawn as grooves: the middle row, and each of 5, 6, 7 with the place above and below
# (the top and bottom places are not linked sideways, so they are set apart with no groove).
BOX_GROOVES = [(4, 5), (5, 6), (6, 7), (7, 8), (2, 5), (5, 9), (1, 6), (6, 11), (3, 7), (7, 10)]
BOX_PITCH = 84


# --- spots ---------------------------------------------------------------------------------

def scaled_box(shapes, s, pad=4):
    x0, y0, x1, y1 = extent(shapes)
    return box(x0 * s - pad, y0 * s - pad, (x1 - x0) * s + 2 * pad, (y1 - y0) * s + 2 * pad, fill=HIT)


def look_symbol(symbols, name, items):
    shapes, texts = split(items)
    symbols[name] = sym(shapes=shapes or None, texts=texts or None)
    return name


def room_look(symbols, name, items, s, extra=None):
    """An object as the room shows it: its close-up drawing at scale s, and a tap area over it."""
    inner = look_symbol(symbols, name + "Art", items)
    shapes, _ = split(items)
    symbols[name] = sym(shapes=[scaled_box(shapes, s)], children=[kid("look", inner, 0, 0, sx=s)] + (extra or []))
    return name


class Room:
    def __init__(self, symbols, r):
        self.symbols = symbols
        self.r = r
        self.kids = []

    def name(self, k):
        return P + "R%dS%d" % (self.r, k)

    def spot(self, k, title, before, after, content, px, py, s, offers=0, reward_at=(0, 40)):
        """Zoom spot m<k>: "a1" the object before at (px, py), "a2" the close-up over the room,
        "a3" the object after, with the item it offers lying where the close-up shows it."""
        sy = self.symbols
        base = self.name(k)
        sy[base + "_Content"] = content
        sy[base + "_Title"] = look.title_symbol(title)
        kids = [kid("m%d_2" % k, room_look(sy, base + "_Before", before, s), px, py, frm=1, to=1),
                kid("back", P + "CloseUpBack", 0, 0, frm=2, to=2),
                kid("m%d_1" % k, base + "_Content", CX, CY, frm=2, to=2, sx=CS),
                kid("title", base + "_Title", look.CAPTION_X, look.CAPTION_Y, frm=2, to=2),
                kid("done", room_look(sy, base + "_After", after, s), px, py, frm=3, to=3)]
        if offers:
            kids.append(icon(offers, px + reward_at[0] * s, py + reward_at[1] * s, max(0.32, 1.6 * s), frm=3, to=3))
        sy[base] = sym(3, labels={"a1": 1, "a2": 2, "a3": 3}, children=kids)
        self.kids.append(kid("m%d" % k, base, 0, 0))


def caption(texts_, frames):
    """Caption lines for ranges of frames: [(text, from, to), ...]."""
    return [hint(t, f, g) for t, f, g in zip(texts_, frames[::2], frames[1::2])]


def use_content(sy, base, before, after, need, reward, hit_rect, texts_, reward_at=(0, 40), fly_to=None,
                marks=()):
    """Pattern A: "a1" waits for item `need` on hitMc, "a2".."a3" it is used, "a3" the object
    changed, with its reward. `marks` lie over the looks, under the rest."""
    hx, hy, hw, hh = hit_rect
    tx, ty = fly_to or (hx + hw / 2, hy + hh / 2)
    mid = 8
    b = look_symbol(sy, base + "_CBefore", before)
    a = look_symbol(sy, base + "_CAfter", after)
    kids = [kid("look", b, 0, 0, frm=1, to=mid), kid("look", a, 0, 0, frm=mid + 1, to=E)] + list(marks) + [
            fly(need, (300, 140), (tx, ty), 2, mid - 1),
            {"name": "flash", "symbol": P + "Sparkle", "from": mid, "to": E - 1,
             "keys": [key(mid, tx, ty, sx=0.3), key(E - 1, tx, ty, sx=2.5)]},
            kid("hitMc", hitbox(sy, base + "Hit", hx, hy, hw, hh), 0, 0, frm=1, to=1)]
    if reward:
        kids.append(icon(reward, reward_at[0], reward_at[1], 1.6, frm=E, to=E))
    return sym(E, labels={"a1": 1, "a2": 2, "a3": E}, children=kids, texts=caption(texts_, [1, 1, 2, E - 1, E, E]))


def use_then_show(sy, base, before, after, need, hit_rect, shown, texts_, shown_at=(0, 0)):
    """Pattern B: as A without a reward; from "a4" to "a5" the object shows `shown` (a clue),
    growing out of it, on every visit."""
    a4, a5 = E + 1, E + 13
    hx, hy, hw, hh = hit_rect
    tx, ty = hx + hw / 2, hy + hh / 2
    b = look_symbol(sy, base + "_CBefore", before)
    a = look_symbol(sy, base + "_CAfter", after)
    kids = [kid("look", b, 0, 0, frm=1, to=8), kid("look", a, 0, 0, frm=9, to=a5),
            fly(need, (300, 140), (tx, ty), 2, 7),
            {"name": "flash", "symbol": P + "Sparkle", "from": 8, "to": E - 1,
             "keys": [key(8, tx, ty, sx=0.3), key(E - 1, tx, ty, sx=2.5)]},
            {"name": "shown", "symbol": shown, "from": a4, "to": a5,
             "keys": [key(a4, shown_at[0], shown_at[1], sx=0.05), key(a5 - 2, shown_at[0], shown_at[1]),
                      key(a5, shown_at[0], shown_at[1])]},
            kid("hitMc", hitbox(sy, base + "Hit", hx, hy, hw, hh), 0, 0, frm=1, to=1)]
    return sym(a5, labels={"a1": 1, "a2": 2, "a3": E, "a4": a4, "a5": a5}, children=kids,
               texts=caption(texts_, [1, 1, 2, E, a4, a5]))


def puzzle_content(sy, base, shut, inside, lid, lid_w, reward, texts_, puzzle_kids, puzzle_items=(),
                   opener=None, reward_at=(0, 20), marks=()):
    """Pattern C: "a1" shut (clickmc), "a2" the puzzle, "a3".."a4" its lid swings open, "a4" the
    reward. `lid` is drawn with its hinge at x = 0; `marks` lie over the shut look and the
    puzzle's plate, under the parts that take taps."""
    a3, a4 = 3, E
    s = look_symbol(sy, base + "_CShut", shut)
    i = look_symbol(sy, base + "_CInside", inside)
    lid_sym = look_symbol(sy, base + "_Lid", lid)
    if opener:
        ox, oy, ow, oh = opener
    else:
        x0, y0, x1, y1 = extent(split(shut)[0])
        ox, oy, ow, oh = x0, y0, x1 - x0, y1 - y0
    kids = [kid("look", s, 0, 0, frm=1, to=1)] + list(marks) + [
            kid("look", i, 0, 0, frm=a3, to=a4),
            {"name": "lid", "symbol": lid_sym, "from": a3, "to": a4,
             "keys": [key(a3, -lid_w / 2, 0), key(a4 - 2, -lid_w / 2, 0, sx=0.06, sy=1),
                      key(a4, -lid_w / 2, 0, sx=0.06, sy=1)]},
            kid("clickmc", look.opener(sy, base + "Opener", ox, oy, ow, oh), 0, 0, frm=1, to=1)]
    kids += ranged(puzzle_kids, 2, 2)
    if reward:
        kids.append(icon(reward, reward_at[0], reward_at[1], 2.0, frm=a4, to=a4))
    shapes, texts = split(list(puzzle_items))
    return sym(a4, labels={"a1": 1, "a2": 2, "a3": a3, "a4": a4}, children=kids,
               shapes=ranged(shapes, 2, 2) or None,
               texts=caption(texts_, [1, 1, 2, 2, a3, a4 - 1, a4, a4]) + ranged(texts, 2, 2))


def tile_row(name, cells, t, gap=4, ox=0, oy=0):
    """Tiles m1..mN at grid cells (col, row), centred on (ox, oy)."""
    return [kid("m%d" % (i + 1), name, ox + c * (t + gap), oy + r * (t + gap)) for i, (c, r) in enumerate(cells)]


def grid(cols, rows):
    return [(c - (cols - 1) / 2, r - (rows - 1) / 2) for r in range(rows) for c in range(cols)]


def goal_label(x, y, w):
    return big("GOAL", x, y, w, 18, 14, color=GOLD)


def shift(items, dx, dy=0):
    """Shapes and texts moved by (dx, dy)."""
    out = []
    for i in items:
        i = dict(i)
        if "points" in i:
            i["points"] = [[round(x + dx, 1), round(y + dy, 1)] for x, y in i["points"]]
        else:
            i["x"] = round(i["x"] + dx, 1)
            i["y"] = round(i["y"] + dy, 1)
        out.append(i)
    return out


def lid_of(items, w):
    """A lid drawn centred on x = 0, moved so that its hinge (left edge) is at x = 0."""
    return shift(items, w / 2)


def lock_content(R, k, title, name_txt, code, piece, spacing, casing, reward, hint_a1, px, py, s, pair,
                 piece_scale=1.0, ring_r=44, texts_a2="Tap each dial to turn it to the code.", shut_marks=None):
    """A dial lock: "a1" shut (clickmc), "a2" the dials c1..cN, "a3".."a4" its door swings open,
    "a4" the reward."""
    sy = R.symbols
    base = R.name(k)
    n = len(code)
    xs = [spacing * (i - (n - 1) / 2) for i in range(n)]
    w = spacing * n + 40
    frame = box(-w / 2 - 20, -130, w + 40, 280, fill=IRON, stroke=IRON_D, width=5, r=12)
    plate = box(-w / 2, -110, w, 240, fill=casing, stroke=IRON_D, width=3, r=8)
    name_plate = [box(-90, -104, 180, 30, fill=BRASS, stroke=BRASS_D, width=2, r=6),
                  big(name_txt, -90, -100, 180, 24, 18)]
    marks = shut_marks or [circle(x, 0, ring_r * piece_scale, fill="#22303a", stroke=BRASS, width=4) for x in xs]
    # the unknown values on the dials, or under the pieces that draw their own slots (levers)
    ty, th, ts = (48, 30, 22) if shut_marks else (-20, 40, 30)
    marks_t = [big("?", x - 30, ty, 60, th, ts, color=MIST) for x in xs]
    shut = [frame, plate] + name_plate + marks + marks_t
    inside = [frame, box(-w / 2 - 4, -114, w + 8, 248, fill="#141820"),
              box(-w / 2 + 20, 60, w - 40, 10, fill="#2a2f3a")]
    door = lid_of([plate] + name_plate + marks
                  + [big(str(c), x - 30, ty, 60, th, min(ts, 28), color=PALE) for c, x in zip(code, xs)], w)
    content = puzzle_content(
        sy, base, shut, inside, door, w, reward,
        [hint_a1, texts_a2, "Clunk! The lock gives.", "Open."],
        [kid("c%d" % (i + 1), piece, x, 0, sx=piece_scale) for i, x in enumerate(xs)],
        [frame, plate] + name_plate,
        opener=(-w / 2, -110, w, 240), marks=[mark(sy, pair, "lock", -w / 2 + 14, -100, s=1.2, frm=1, to=2)])
    # the invitation on "a1" only, over the shut look
    sy[base + "_Tap"] = sym(texts=[look.tap_label("tap to try the lock", -120, 96, 240, 18, 14)])
    content["children"].insert(1, kid("tapHint", base + "_Tap", 0, 0, frm=1, to=1))
    R.spot(k, title, shut, inside, content, px, py, s, offers=reward, reward_at=(0, 20))


def code_card(title, lines, w=360, h=None, paper=PAPER, size=40, color=RED):
    """A card with a title and lines of large text, centred on the origin."""
    h = h or 70 + 52 * len(lines)
    out = [box(-w / 2, -h / 2, w, h, fill=paper, stroke=PAPER_D, width=3, r=8),
           big(title, -w / 2, -h / 2 + 10, w, 24, 18)]
    for i, t in enumerate(lines):
        out.append(big(t, -w / 2, -h / 2 + 44 + 52 * i, w, 48, size, color=color))
    return out


def shown_symbol(sy, name, items):
    return look_symbol(sy, name, items)


# --- room 1: the keeper's parlour ----------------------------------------------------------

def room1(symbols):
    R = Room(symbols, 1)
    sy = symbols
    # Spot 1: the wall safe, three dials (code 8 3 4: the first two on the chart in the workshop,
    # the last carved on the oar in the boathouse).
    lock_content(R, 1, "Wall safe", "SAFE", (8, 3, 4), P + "Dial", 130, "#4a515c", 1,
                 "A wall safe with three number dials.", 185, 120, 0.17, "wall safe")
    # Spot 2: the ship's bell without its clapper; rung, it shows what the foghorn wants.
    bell = [box(-120, -150, 240, 16, fill=WOOD_D), box(-8, -140, 16, 30, fill=BRASS_D),
            poly([(-40, -110), (40, -110), (60, 10), (90, 50), (-90, 50), (-60, 10)], fill=BRASS,
                 stroke=BRASS_D, width=4),
            ellipse(-90, 36, 180, 28, fill="#6e5218", stroke=BRASS_D, width=3)]
    plate = [box(-150, 80, 300, 70, fill="#3a2a18", stroke=BRASS, width=3, r=6),
             big("SOUND THE FOGHORN", -150, 88, 300, 24, 20, color=GOLD),
             big("5 TIMES", -150, 114, 300, 30, 26, color=GOLD)]
    before = bell + [line([(0, -110), (0, 20)], "#00000000", 1)]
    after = bell + [box(-3, -100, 6, 120, fill=IRON), circle(0, 30, 16, fill=IRON, stroke=IRON_D, width=2)] + plate
    R.spot(2, "Ship's bell", before, after,
           use_content(sy, R.name(2), before, after, 16, 0, (-90, -110, 180, 170),
                       ["A ship's bell. Its clapper is missing.", "Clang... clang...",
                        "A plate under the bell: SOUND THE FOGHORN 5 TIMES."],
                       marks=[mark(sy, "foghorn", "clue", -175, 115, s=1.3, frm=E, to=E)]),
           275, 112, 0.2)
    # Spot 3: the tide clock; its missing gear starts it and its case door opens on a crowbar.
    case = [box(-110, -150, 220, 300, fill=WOOD, stroke=WOOD_D, width=4, r=10),
            circle(0, -70, 66, fill=CREAM, stroke=BRASS, width=5),
            big("TIDE", -40, -120, 80, 20, 14, color=INK),
            big("HIGH", -40, -130 + 100, 80, 16, 11, color=INK),
            box(-80, 20, 160, 110, fill=WOOD_D, stroke=BRASS_D, width=3, r=6)]
    before = case + [line([(0, -70), (-40, -40)], INK, 5), circle(50, 75, 26, fill="#1a0f08", stroke=BRASS_D, width=2),
                     big("?", 36, 60, 28, 28, 22, color=MIST)]
    after = case + [line([(0, -70), (30, -120)], INK, 5), poly(gear_points(50, 75, 26, 19, 10), fill=BRASS, stroke=BRASS_D, width=2),
                    box(-76, 24, 90, 102, fill="#1a0f08"), box(-80, 20, 10, 110, fill=WOOD_L)]
    R.spot(3, "Tide clock", before, after,
           use_content(sy, R.name(3), before, after, 14, 2, (20, 45, 60, 60),
                       ["A tide clock, stopped. A gear is missing from its works.",
                        "Tick... the hands turn, the little door opens.", "A crowbar in the clock case."],
                       reward_at=(-30, 75)),
           478, 112, 0.2, offers=2, reward_at=(-30, 75))
    # Spot 4: the magic lantern; a bulb lights it and it throws the anchor mosaic's picture.
    lantern = [box(-100, -60, 160, 130, fill="#3a3a48", stroke=IRON_D, width=4, r=8),
               box(60, -30, 60, 70, fill=IRON, stroke=IRON_D, width=3),
               circle(122, 5, 30, fill=GLASS, stroke=BRASS, width=4),
               box(-60, -100, 40, 40, fill=IRON_D), box(-120, 70, 200, 18, fill=WOOD_D),
               box(-110, 88, 12, 60, fill=WOOD_D), box(62, 88, 12, 60, fill=WOOD_D)]
    before = lantern + [box(-80, -40, 120, 90, fill="#15151c")]
    after = lantern + [box(-80, -40, 120, 90, fill="#fff3a8"), circle(122, 5, 24, fill="#fff3a8"),
                       poly([(140, -20), (230, -90), (230, 100), (140, 30)], fill="#fff3a855")]
    shown = shown_symbol(sy, P + "R1S4Shown",
                         [box(-170, -120, 340, 220, fill="#fff6d0", stroke="#fff3a8", width=4)]
                         + scene_shapes(scene_anchor, -120, -106, 240, 160)
                         + [big("THE ANCHOR MOSAIC", -170, 64, 340, 24, 20, color=INK)])
    sy[shown]["children"] = [mark(sy, "anchor", "clue", -145, -95)]
    R.spot(4, "Magic lantern", before, after,
           use_then_show(sy, R.name(4), before, after, 12, (-80, -40, 120, 90), shown,
                         ["A magic lantern. Its lamp has no bulb.", "The bulb glows...", "The lantern throws a picture on the wall.",
                          "On the wall: the anchor mosaic, whole."], shown_at=(90, -10)),
           560, 262, 0.22)
    # Spot 5: the sea chest: its key opens the lid, the lid holds a tile picture of the lighthouse.
    chest5(R)
    # Spot 6: the foghorn, pulled five times; a hatch under it opens on a fuse.
    horn = [box(-140, -40, 60, 80, fill=WOOD_D, r=6),
            poly([(-80, -20), (120, -100), (120, 100), (-80, 20)], fill=BRASS, stroke=BRASS_D, width=4),
            ellipse(100, -100, 40, 200, fill="#6e5218", stroke=BRASS_D, width=3),
            box(-110, 80, 180, 70, fill=WOOD, stroke=WOOD_D, width=3)]
    before = horn + [box(-90, 90, 160, 50, fill=WOOD_L, stroke=WOOD_D, width=2), circle(50, 115, 5, fill=BRASS)]
    after = horn + [box(-90, 90, 160, 50, fill="#1a0f08")]
    sy[P + "HornPull"] = horn_pull()
    b = look_symbol(sy, R.name(6) + "_CBefore", [dict(i) for i in horn] + [box(-90, 90, 160, 50, fill=WOOD_L, stroke=WOOD_D, width=2)])
    a = look_symbol(sy, R.name(6) + "_CAfter", after)
    content = sym(E, labels={"a1": 1, "a2": 2, "a3": E},
                  children=[kid("look", b, 0, 0, frm=1, to=8), kid("look", a, 0, 0, frm=9, to=E),
                            mark(sy, "foghorn", "lock", -110, -70, frm=1, to=1),
                            kid("c1", P + "HornPull", -220, -10, frm=1, to=1),
                            {"name": "wave", "symbol": P + "Sparkle", "from": 2, "to": 10,
                             "keys": [key(2, 150, 0, sx=0.4), key(10, 230, 0, sx=3)]},
                            icon(4, -20, 115, 1.6, frm=E, to=E)],
                  texts=caption(["A brass foghorn with a pull cord beside it.", "HOOOOOO! A hatch drops open.",
                                 "In the hatch: a fuse."], [1, 1, 2, E - 1, E, E]))
    R.spot(6, "Foghorn", before, after, content, 700, 135, 0.2, offers=4, reward_at=(-20, 115))
    # Spot 7: the top shelf; the boat hook knocks the tin down, matches inside.
    shelf = [box(-200, -40, 400, 20, fill=WOOD_L, stroke=WOOD_D, width=3),
             poly([(-180, -20), (-150, -20), (-180, 20)], fill=WOOD_D), poly([(180, -20), (150, -20), (180, 20)], fill=WOOD_D),
             box(-150, -110, 40, 70, fill="#6a2a3a"), box(-105, -100, 30, 60, fill="#30507a"),
             box(110, -90, 50, 50, fill="#4a7a3a", r=6)]
    before = shelf + [box(-20, -110, 80, 70, fill="#b0403a", stroke="#5a1a16", width=3, r=4),
                      big("MATCHES", -20, -86, 80, 16, 12, color=PALE)]
    after = shelf + [box(-60, 100, 90, 40, fill="#b0403a", stroke="#5a1a16", width=3, r=4),
                     poly([(-60, 100), (30, 100), (50, 70), (-40, 70)], fill="#c0504a", stroke="#5a1a16", width=2)]
    R.spot(7, "Top shelf", before, after,
           use_content(sy, R.name(7), before, after, 21, 5, (-20, -110, 80, 70),
                       ["A tin on the top shelf, far out of reach.", "Clatter!", "The tin fell open: matches."],
                       reward_at=(-10, 120)),
           590, 100, 0.2, offers=5, reward_at=(-10, 70))
    # Spot 8: the signal board: six buttons, pressed in the order the crate's note gives.
    seq_board(R)
    # Spot 9: the strongbox, six dials (code 2 7 6 5 4 8, seen through the telescope).
    lock_content(R, 9, "Strongbox", "STRONGBOX", (2, 7, 6, 5, 4, 8), P + "Dial", 108, "#3a4a5c", 7,
                 "A strongbox with six number dials.", 660, 395, 0.14, "strongbox", piece_scale=0.9)
    # Spot 10: the music box; its crank plays it and its drawer opens on a screwdriver.
    mbox = [box(-160, -40, 320, 150, fill="#7a2f4a", stroke="#3a1020", width=4, r=8),
            box(-150, 70, 300, 30, fill="#5e2440", stroke="#3a1020", width=2),
            circle(0, 85, 6, fill=BRASS)]
    before = mbox + [box(-170, -80, 340, 44, fill="#93405e", stroke="#3a1020", width=4, r=8),
                     circle(170, 30, 10, fill=INK, stroke=BRASS, width=3)]
    after = mbox + [poly([(-170, -40), (170, -40), (150, -150), (-150, -150)], fill="#93405e", stroke="#3a1020", width=4),
                    box(-4, -90, 8, 50, fill=BRASS_D), circle(0, -100, 14, fill=PALE),
                    line([(170, 30), (200, 30), (200, 60)], IRON, 6),
                    box(-140, 100, 280, 40, fill="#3a1020")]
    R.spot(10, "Music box", before, after,
           use_content(sy, R.name(10), before, after, 17, 8, (140, 0, 60, 60),
                       ["A music box. The crank is missing.", "Tinkle, tinkle... a drawer slides out.",
                        "A screwdriver in the drawer."], reward_at=(0, 120)),
           520, 372, 0.2, offers=8, reward_at=(0, 110))
    # Spot 11: the wall of chimes, the exit door's lock.
    door_spot(R)
    shapes, texts = l1.room_back("#2c4a5a", "#1e3644", "#5a3a24", "#3d2616", "Keeper's parlour")
    shapes += [ellipse(300, 424, 300, 40, fill="#3a5a6a", stroke="#22343e", width=2)]
    # The painting is its own Clip, so a tap on it gets its answer: the full moon over a night sea.
    symbols[P + "ParlourPicture"] = sym(shapes=[box(730, 70, 50, 60, fill="#16222c", stroke=WOOD_D, width=3),
                                                circle(755, 92, 10, fill=PALE),
                                                box(733, 110, 44, 17, fill=SEA_D),
                                                line([(748, 116), (762, 116)], PALE, 2)])
    symbols[P + "Room1"] = sym(shapes=shapes, texts=texts, children=[kid("picture", P + "ParlourPicture")] + R.kids)


def chest5(R):
    """Room 1 spot 5 (pattern D): "a1" the chest (clickmc), "a2" its lock (hitMc, the chest key),
    "a3" the lid rises, "a4" the tiles in the lid, "a5" they click home, "a6" the oil can."""
    sy = R.symbols
    base = R.name(5)
    a1, a2, a3, a4, a5, a6 = 1, 2, 3, 9, 10, 20
    chest = [box(-200, -40, 400, 170, fill=WOOD, stroke=WOOD_D, width=5, r=8),
             box(-200, 20, 400, 14, fill=IRON_D), box(-120, -40, 14, 170, fill=IRON_D), box(106, -40, 14, 170, fill=IRON_D)]
    lid = [box(-210, -120, 420, 84, fill=WOOD_L, stroke=WOOD_D, width=5, r=20), box(-30, -60, 60, 50, fill=BRASS, stroke=BRASS_D, width=3, r=6),
           circle(0, -42, 7, fill=INK), box(-3, -40, 6, 16, fill=INK)]
    before = chest + lid
    after = chest + [box(-196, -60, 392, 30, fill="#1a0f08"),
                     poly([(-210, -40), (210, -40), (192, -178), (-192, -178)], fill=WOOD_L, stroke=WOOD_D, width=5)]
    t = 78
    tiles = picture_tile(sy, P + "Tile_Z5_CLIP1", scene_lighthouse, 3, 3, Z5_CLIP1_FIN, t)
    lock = [circle(0, 0, 110, fill=BRASS, stroke=BRASS_D, width=6), circle(0, -20, 22, fill=INK),
            poly([(-10, -10), (10, -10), (18, 60), (-18, 60)], fill=INK)]
    inner = [box(-330, -170, 660, 330, fill="#3a2414", stroke=WOOD_D, width=6, r=12),
             box(-140, -140, 3 * t + 20, 3 * t + 20, fill="#1a0f08")]
    b = look_symbol(sy, base + "_CBefore", before)
    a = look_symbol(sy, base + "_COpen", after)
    lk = look_symbol(sy, base + "_CLock", lock)
    inn = look_symbol(sy, base + "_CInner", inner)
    kids = [kid("look", b, 0, 0, frm=a1, to=a1), kid("look", lk, 0, 0, frm=a2, to=a3 + 2),
            mark(sy, "sea chest", "lock", -160, -80, frm=a1, to=a2),
            fly(19, (300, 140), (0, -10), a3, a3 + 3, rot=90),
            kid("look", inn, 0, 0, frm=a3 + 3, to=a5 + 4),
            kid("look", a, 0, 0, frm=a5 + 5, to=a6)]
    gx0, gy0 = -140 + 10 + t / 2, -140 + 10 + t / 2
    for i, (c, r) in enumerate(grid(3, 3)):
        kids.append(kid("m%d" % (i + 1), tiles, gx0 + (c + 1) * (t + 2), gy0 + (r + 1) * (t + 2), frm=a4, to=a4))
    kids += [{"name": "done", "symbol": P + "GoalPic_Z5_CLIP1", "from": a5, "to": a5 + 4,
              "keys": [key(a5, -140 + 10, -140 + 10, sx=(3 * t + 4) / 240), key(a5 + 4, -140 + 10, -140 + 10, sx=(3 * t + 4) / 240)]},
             {"name": "flash", "symbol": P + "Sparkle", "from": a5, "to": a5 + 8,
              "keys": [key(a5, -20, 0, sx=0.3), key(a5 + 8, -20, 0, sx=4)]},
             kid("clickmc", look.opener(sy, base + "Opener", -210, -120, 420, 250), 0, 0, frm=a1, to=a1),
             kid("hitMc", hitbox(sy, base + "Hit", -60, -70, 120, 150), 0, 0, frm=a2, to=a2),
             icon(3, 0, -20, 2.0, frm=a6, to=a6)]
    sy[P + "GoalPic_Z5_CLIP1"] = sym(shapes=scene_shapes(scene_lighthouse, 0, 0, 240, 240))
    # the goal beside the tiles, drawn over the lid's inside
    sy[base + "_CGoal"] = sym(shapes=scene_shapes(scene_lighthouse, 0, 0, 140, 140), texts=[goal_label(0, -24, 140)])
    kids.insert(kids.index(next(k for k in kids if k.get("symbol") == inn)) + 1, kid("goal", base + "_CGoal", 170, -110, frm=a4, to=a4))
    shapes = []
    texts = caption(
        ["An old sea chest, locked.", "A small iron keyhole.", "The key turns; the lid creaks up...",
         "A picture puzzle in the lid. Tap two pieces to swap them.", "Click! A secret tray opens.",
         "An oil can in the tray."],
        [a1, a1, a2, a2, a3, a4 - 1, a4, a4, a5, a6 - 1, a6, a6])
    content = sym(a6, labels={"a1": a1, "a2": a2, "a3": a3, "a4": a4, "a5": a5, "a6": a6},
                  shapes=shapes, texts=texts, children=kids)
    R.spot(5, "Sea chest", before, after, content, 225, 385, 0.2, offers=3, reward_at=(0, -50))


def seq_board(R):
    """Room 1 spot 8 (pattern C): a cover (clickmc), six numbered buttons c1..c6, a drawer."""
    sy = R.symbols
    for i in range(1, 7):
        sy[P + "Signal%d" % i] = signal_button(i)
    board = [box(-260, -130, 520, 260, fill="#2a3440", stroke=IRON_D, width=5, r=12),
             big("SIGNAL BOARD", -260, -122, 520, 24, 20, color=GOLD)]
    shut = board + [box(-240, -90, 480, 200, fill=WOOD, stroke=WOOD_D, width=4, r=8),
                    look.tap_label("tap to open the cover", -240, 0, 480, 20, 16, color=PALE)]
    inside = board + [box(-240, -90, 480, 200, fill="#141a20"), box(-120, 40, 240, 60, fill="#0a0d10")]
    lid = lid_of([box(-240, -90, 480, 200, fill="#3a4450", stroke=IRON_D, width=3, r=8)]
                 + [circle(x, 0, 30, fill=c) for x, c in zip(range(-200, 240, 80), SEQ_COLOURS)], 480)
    kids = [kid("c%d" % i, P + "Signal%d" % i, -200 + 80 * (i - 1), 0) for i in range(1, 7)]
    content = puzzle_content(sy, R.name(8), shut, inside, lid, 480, 6,
                             ["A signal board under a wooden cover.",
                              "Six buttons. Press them in the right order.", "Ding! A drawer slides out.",
                              "A sketchbook in the drawer."], kids, board, opener=(-240, -90, 480, 200),
                             reward_at=(0, 60), marks=[mark(sy, "signal board", "lock", -228, -104, s=1.2, frm=1, to=2)])
    R.spot(8, "Signal board", shut, inside, content, 200, 250, 0.16, offers=6, reward_at=(0, 60))


def door_spot(R):
    """Room 1 spot 11: the chimes on the wall ("a1" with m11_2: "a1" the chimes, "a2" the door),
    the close-up (m11_1: "a1" the cabinet, clickmc; "a2" chimes c1..c6; "a3".."a4" the wall
    rumbles aside)."""
    sy = R.symbols
    base = R.name(11)
    for i in range(1, 7):
        sy[P + "Chime%d" % i] = chime_bar(i)
    wall = [box(-54, -210, 108, 212, fill=HIT), box(-50, -206, 100, 204, fill="#3a2a1e", stroke=WOOD_D, width=3, r=4)]
    # the cabinet shut, as its close-up first shows it
    chimes_small = [box(-40, -180, 80, 100, fill=WOOD, stroke=WOOD_D, width=2, r=4), circle(30, -130, 3, fill=BRASS)]
    sy[base + "_Pic"] = sym(2, labels={"a1": 1, "a2": 2},
                            shapes=ranged(wall, 1, 2) + ranged(chimes_small, 1, 1),
                            texts=ranged([big("6 CHIMES", -50, -60, 100, 16, 12, color=PALE)], 1, 1),
                            children=[kid("door", P + "Door", 0, 0, frm=2, to=2)])
    cab = [box(-300, -150, 600, 310, fill="#3a2a1e", stroke=WOOD_D, width=5, r=10)]
    shut = cab + [box(-280, -130, 560, 270, fill=WOOD, stroke=WOOD_D, width=3, r=8),
                  look.tap_label("tap to open", -280, 0, 560, 20, 16, color=PALE)]
    inside = cab + [box(-280, -130, 560, 270, fill="#0b0818")]
    lid = lid_of([box(-280, -130, 560, 270, fill=WOOD, stroke=WOOD_D, width=3, r=8)], 560)
    kids = [kid("c%d" % i, P + "Chime%d" % i, -225 + 90 * (i - 1), -20) for i in range(1, 7)]
    content = puzzle_content(sy, base, shut, inside, lid, 560, 0,
                             ["Six chimes in a cabinet set into the wall.",
                              "Strike the chimes in the order of the tune.",
                              "The tune rings out... the wall rumbles!", "The wall slides aside."],
                             kids, cab + [box(-280, -100, 560, 8, fill=IRON_D)], opener=(-280, -130, 560, 270),
                             marks=[mark(sy, "chimes", "lock", -262, -112, s=1.2, frm=1, to=2)])
    sy[base + "_Content"] = content
    sy[base + "_Title"] = look.title_symbol("Chime wall")
    sy[base] = sym(2, labels={"a1": 1, "a2": 2}, children=[
        kid("m11_2", base + "_Pic", 380, 332, frm=1, to=1),
        kid("back", P + "CloseUpBack", 0, 0, frm=2, to=2),
        kid("m11_1", base + "_Content", CX, CY, frm=2, to=2, sx=CS),
        kid("title", base + "_Title", look.CAPTION_X, look.CAPTION_Y, frm=2, to=2)])
    R.kids.append(kid("m11", base, 0, 0))


# --- room 2: the lamp workshop -------------------------------------------------------------

def tiles_box(R, k, title, tile_sym, cells, t, reward, texts_, goal=None, frame_w=560, frame_h=300, casing=WOOD,
              px=0, py=0, s=0.2, tiles_at=(0, 0), reward_at=(0, 20), face=None, pair=None, pitch=None,
              grooves=()):
    """Pattern C with tiles: "a1" the covered puzzle (clickmc), "a2" the tiles m1..mN (and, where
    the goal is not told elsewhere, a small goal picture), "a3".."a4" the panel swings open.
    `grooves` (pairs of tile numbers) are drawn under the tiles: the places that swap."""
    sy = R.symbols
    w, h = frame_w, frame_h
    frame = box(-w / 2 - 16, -h / 2 - 16, w + 32, h + 32, fill=WOOD_D, stroke=INK, width=4, r=10)
    panel = box(-w / 2, -h / 2, w, h, fill=casing, stroke=INK, width=3, r=6)
    shut = [frame, panel] + (face or []) + [look.tap_label("tap to look closer", -w / 2, h / 2 - 30, w, 20, 15, color=PALE)]
    inside = [frame, box(-w / 2, -h / 2, w, h, fill="#120c08")]
    lid = lid_of([panel] + (face or []), w)
    tx, ty = tiles_at
    pitch = pitch or t + 4
    kids = [kid("m%d" % (i + 1), tile_sym, tx + c * pitch, ty + r * pitch) for i, (c, r) in enumerate(cells)]
    items = [frame, panel] + groove_shapes(cells, grooves, pitch, t * 0.4, tx, ty)
    if goal:
        scene, gx, gy, gw, gh = goal
        items += scene_shapes(scene, gx, gy, gw, gh) + [goal_label(gx, gy - 22, gw)]
    marks = [mark(sy, pair, "lock", -w / 2 + 2, -h / 2 + 2, s=1.2, frm=1, to=2)] if pair else []
    content = puzzle_content(sy, R.name(k), shut, inside, lid, w, reward, texts_, kids, items,
                             opener=(-w / 2, -h / 2, w, h), reward_at=reward_at, marks=marks)
    R.spot(k, title, shut, inside, content, px, py, s, offers=reward, reward_at=reward_at)


def groove_shapes(cells, pairs, pitch, width, ox=0, oy=0):
    """A dark groove between the centres of each pair of places (tile numbers from 1)."""
    out = []
    for a, b in pairs:
        (ca, ra), (cb, rb) = cells[a - 1], cells[b - 1]
        x0, x1 = sorted((ox + ca * pitch, ox + cb * pitch))
        y0, y1 = sorted((oy + ra * pitch, oy + rb * pitch))
        out.append(box(x0 - width / 2, y0 - width / 2, x1 - x0 + width, y1 - y0 + width, fill="#1e0c16",
                       stroke="#c89a6a", width=2, r=width / 2))
    return out


def room2(symbols):
    R = Room(symbols, 2)
    sy = symbols
    # Spot 1: the boat picture (pattern D): four screws hold its glass; behind it, tiles.
    boat1(R)
    # Spot 2: the sink; the wrench opens its drain valve, a hammer lies in the bottom.
    sink = [box(-200, -20, 400, 140, fill=SILVER, stroke=IRON_D, width=4, r=12),
            box(-170, 120, 30, 40, fill=IRON_D), box(140, 120, 30, 40, fill=IRON_D),
            line([(120, -20), (120, -100), (40, -100), (40, -70)], IRON, 10),
            box(150, 40, 60, 30, fill="#8a5a3a", stroke=IRON_D, width=2)]
    before = sink + [box(-180, -10, 360, 110, fill="#4a5a3a", r=8), box(118, 74, 124, 22, fill=INK, stroke=PALE, width=1, r=5),
                     big("rusty valve", 118, 77, 124, 18, 15, color=PALE)]
    after = sink + [box(-180, -10, 360, 110, fill="#c8d0d8", r=8), box(150, 30, 10, 50, fill=SILVER)]
    R.spot(2, "Sink", before, after,
           use_content(sy, R.name(2), before, after, 23, 10, (140, 30, 80, 50),
                       ["A sink of murky water. The drain valve is rusted shut.", "Gurgle... the water drains.",
                        "Something was lying in the bottom: a hammer."], reward_at=(-20, 50)),
           300, 300, 0.18, offers=10, reward_at=(-20, 50))
    # Spot 3: the dark alcove; a candle lights it: the logbook on a ledge.
    alcove = [poly([(-150, 150), (-150, -60), (0, -150), (150, -60), (150, 150)], fill=STONE, stroke=STONE_D, width=5),
              poly([(-110, 130), (-110, -40), (0, -110), (110, -40), (110, 130)], fill="#06050a"),
              box(-110, 60, 220, 14, fill=STONE_D)]
    before = alcove + [big("?", -40, -20, 80, 60, 50, color="#3a3450")]
    after = alcove + [poly([(-110, 130), (-110, -40), (0, -110), (110, -40), (110, 130)], fill="#4a3a2a"),
                      box(-110, 60, 220, 14, fill=STONE_D), box(60, 20, 16, 40, fill=CREAM),
                      ellipse(60, 0, 16, 22, fill=FLAME)]
    R.spot(3, "Dark alcove", before, after,
           use_content(sy, R.name(3), before, after, 20, 11, (-110, -40, 220, 170),
                       ["A dark alcove. Too dark to see anything in it.", "The candle flame flickers up...",
                        "A logbook on the ledge."], reward_at=(-30, 30)),
           430, 150, 0.2, offers=11, reward_at=(-30, 30))
    # Spot 4: a nailed crate; the crowbar opens it on the signal board's order.
    crate = [box(-180, -110, 360, 230, fill=WOOD_L, stroke=WOOD_D, width=5)] + \
        [line([(-180, y), (180, y)], WOOD_D, 3) for y in (-50, 10, 70)]
    before = crate + [circle(x, y, 5, fill=SILVER) for x in (-160, 160) for y in (-90, 100)] + \
        [big("FRAGILE", -100, -20, 200, 30, 24, color=RED)]
    order = ["1", "1", "2", "3", "3", "4", "5", "6", "6", "6"]
    note = [box(-170, -100, 340, 200, fill=PAPER, stroke=PAPER_D, width=3, r=6),
            big("SIGNAL BOARD ORDER", -170, -90, 340, 24, 18)]
    for i, d in enumerate(order):
        x = -150 + 31 * i
        note += [circle(x + 14, -20, 14, fill=SEQ_COLOURS[int(d) - 1], stroke=INK, width=1),
                 big(d, x, -34, 28, 28, 20, color=WHITE)]
    note += [big("1 1 2 3 3 4 5 6 6 6", -150, 24, 300, 36, 26, color=RED)]  # clear of the card's edges
    after = [box(-190, -120, 380, 250, fill="#2a1a10", stroke=WOOD_D, width=5)] + note
    R.spot(4, "Crate", before, after,
           use_content(sy, R.name(4), before, after, 2, 0, (-180, -110, 360, 230),
                       ["A crate, nailed shut.", "Crack! The lid comes off.",
                        "A note inside: the order of the signal buttons."],
                       marks=[mark(sy, "signal board", "clue", -145, -78, s=1.2, frm=9, to=E)]),
           185, 400, 0.2)
    # Spot 5: the fish mosaic: three tiles.
    tiles_box(R, 5, "Fish mosaic", picture_tile(sy, P + "Tile_Z5_CLIP2", scene_fish, 3, 1, Z5_CLIP2_FIN, 100),
              [(-1, 0), (0, 0), (1, 0)], 100, 12,
              ["A stone plaque with a mosaic, under a cloth.", "Swap neighbouring tiles to make the fish whole.",
               "The plaque swings open...", "A bulb in the niche behind."],
              goal=(scene_fish, 40, -120, 180, 60), frame_w=440, frame_h=260, casing=STONE,
              px=545, py=110, s=0.18, tiles_at=(-60, 40),
              face=[poly([(-120, -30), (80, -60), (120, 0), (80, 60), (-120, 30)], fill="#7a7488")])
    # Spot 6: the keypad cabinet (code 2 12 3 4 9, flashed by the signal lamp).
    keypad6(R)
    # Spot 7: the coin telescope; a coin opens its shutter on a ship with the strongbox code.
    scope = [box(-20, 40, 40, 120, fill=IRON_D), box(-80, 150, 160, 16, fill=IRON_D),
             poly([(-150, -40), (90, -80), (110, 0), (-130, 30)], fill="#3a7a5a", stroke="#1e3a2a", width=4),
             box(-60, 0, 60, 40, fill="#3a7a5a", stroke="#1e3a2a", width=3),
             box(-40, 20, 30, 8, fill=INK), big("COIN", -70, 52, 80, 14, 12, color=GOLD)]
    # The round view stays below the caption band, and all it shows inside its rim: the sea is
    # the lens's lower part, the hull wide enough for the code painted on it, clear of the sails.
    rim = 102  # the rim's inner edge
    drop = math.asin(25 / rim)
    sea = [(150 + rim * math.cos(a), -70 + rim * math.sin(a))
           for a in (drop + (math.pi - 2 * drop) * i / 24 for i in range(25))]
    view = [circle(150, -70, 105, fill="#5a86b8", stroke=BRASS, width=6),
            poly(sea, fill=SEA), poly([(50, -84), (250, -84), (226, -30), (74, -30)], fill="#8a4a22"),
            box(148, -164, 4, 80, fill=WOOD_D), poly([(146, -158), (146, -88), (100, -88)], fill=WHITE),
            poly([(154, -152), (154, -88), (192, -88)], fill="#e8e0c8"),
            big("2 7 6 5 4 8", 60, -76, 180, 38, 24, color=WHITE),
            big("STRONGBOX", 60, -26, 180, 18, 14, color=GOLD)]
    before = scope + [circle(120, -120, 50, fill="#1a1a22", stroke=BRASS, width=4)]
    after = scope + view
    R.spot(7, "Telescope", before, after,
           use_content(sy, R.name(7), before, after, 22, 0, (-70, 10, 80, 40),
                       ["A coin telescope, pointed out to sea. Its shutter is closed.", "Clink... the shutter opens.",
                        "A ship out at sea, numbers painted on her hull: 2 7 6 5 4 8."],
                       marks=[mark(sy, "strongbox", "clue", 150, 8, s=1.0, frm=9, to=E)]),
           690, 330, 0.2)
    # Spot 8: the stove; matches light it and warm the stuck oven door open: a gear.
    stove = [box(-150, -120, 300, 260, fill="#2a2a32", stroke=IRON_D, width=5, r=10),
             box(-20, -180, 40, 60, fill="#2a2a32", stroke=IRON_D, width=4),
             box(-120, -100, 240, 80, fill="#14141a", stroke=IRON, width=3, r=6)]
    before = stove + [box(-110, 0, 220, 120, fill="#3a3a44", stroke=IRON, width=3, r=6), box(60, 50, 30, 10, fill=SILVER)]
    after = stove + [ellipse(-90, -80, 180, 60, fill="#e0602a"), ellipse(-60, -70, 120, 40, fill=FLAME),
                     box(-110, 0, 220, 120, fill="#0a0a0e", stroke=IRON, width=3, r=6)]
    R.spot(8, "Iron stove", before, after,
           use_content(sy, R.name(8), before, after, 5, 14, (-120, -100, 240, 80),
                       ["A cold iron stove. The oven door is stuck fast.", "Whoosh! The stove warms up...",
                        "The oven door swings free: a gear inside."], reward_at=(0, 60)),
           430, 345, 0.2, offers=14, reward_at=(0, 60))
    # Spot 9: eight levers (up and down as the logbook notes).
    sy[P + "Lever"] = lever_symbol()
    marks = []
    for x in [80 * (i - 3.5) for i in range(8)]:
        marks += lever_shapes(True, s=0.7)
        marks = marks[:-4] + shift(marks[-4:], x)
    lock_content(R, 9, "Lever panel", "LEVERS", (1, 2, 2, 1, 2, 1, 2, 2), P + "Lever", 80, "#3a4a3a", 15,
                 "A panel of eight levers, all up.", 300, 118, 0.14, "levers",
                 texts_a2="Tap a lever to throw it up or down.",
                 shut_marks=marks)
    # Spot 10: the puzzle box, eleven places and a blank (solved as the sketchbook shows).
    sy[P + "TokenTile"] = token_tile()
    tiles_box(R, 10, "Puzzle box", P + "TokenTile", [BOX_CELLS[i] for i in range(1, 12)], 64, 16,
              ["A puzzle box with a sliding lid.", "Tap a token, then a place joined to it by a groove: they swap.",
               "Click, click... the box opens.", "A bell clapper inside."],
              frame_w=460, frame_h=270, casing="#5e2440", px=565, py=386, s=0.15,
              face=[poly(star_points(0, 0, 50, 20), fill=GOLD)], pair="puzzle box", pitch=BOX_PITCH,
              grooves=BOX_GROOVES)
    # Spot 11: the well pulley; the rope hauls the bucket up, a crank in it.
    well = [ellipse(-150, 80, 300, 60, fill=STONE_D, stroke=STONE, width=4), box(-150, 110, 300, 50, fill=STONE, stroke=STONE_D, width=4),
            box(-140, -160, 14, 260, fill=WOOD_D), box(126, -160, 14, 260, fill=WOOD_D), box(-150, -170, 300, 16, fill=WOOD),
            circle(0, -130, 26, fill=IRON, stroke=IRON_D, width=3)]
    before = well + [ellipse(-120, 88, 240, 40, fill="#06050a")]
    after = well + [line([(26, -130), (26, -40)], ROPE, 4), line([(-26, -130), (-26, 40)], ROPE, 4),
                    poly([(-50, -40), (50, -40), (40, 30), (-40, 30)], fill=WOOD_L, stroke=WOOD_D, width=3)]
    R.spot(11, "Well", before, after,
           use_content(sy, R.name(11), before, after, 18, 17, (-40, -160, 80, 60),
                       ["A well in the floor. The pulley has no rope.", "Creak, creak... up comes the bucket.",
                        "A crank in the bucket."], reward_at=(0, -60)),
           195, 265, 0.18, offers=17, reward_at=(0, -60))
    # Spot 12: the chart cabinet (locked until its padlock m13 is opened): the safe's first digits.
    cab = [box(-120, -150, 240, 300, fill=WOOD, stroke=WOOD_D, width=5, r=6)]
    shut = cab + [box(-110, -140, 220, 280, fill=WOOD_L, stroke=WOOD_D, width=3), big("CHARTS", -110, -120, 220, 24, 20, color=INK),
                  box(100, -20, 30, 40, fill=IRON_D)]
    opened = cab + [box(-110, -140, 220, 280, fill="#1a0f08"), poly([(-110, -140), (-170, -120), (-170, 130), (-110, 140)], fill=WOOD_L, stroke=WOOD_D, width=3),
                    box(-90, -100, 180, 120, fill=PAPER)]
    chart = [box(-300, -150, 600, 300, fill="#cfe0e8", stroke=PAPER_D, width=4, r=6)] + \
        [line([(-280, y), (280, y)], "#8aa8b8", 1) for y in range(-120, 140, 40)] + \
        [poly([(-260, 80), (-200, 20), (-120, 60), (-60, -10), (0, 40)], stroke=SEA_D, width=3, fill="#c8b88a"),
         big("WALL SAFE", -60, -130, 300, 30, 24, color=INK),
         big("1st  8", -60, -80, 300, 56, 48, color=RED), big("2nd  3", -60, -10, 300, 56, 48, color=RED),
         big("(the 3rd is kept in the boathouse)", -60, 60, 300, 20, 15, color=INK, bold=False)]
    cs, ct = split(chart)
    sy[R.name(12) + "_CChart"] = sym(shapes=cs, texts=ct)
    content = sym(1, labels={"a1": 1}, children=[kid("chart", R.name(12) + "_CChart", 0, 0),
                                                 mark(sy, "wall safe", "clue", -250, -110)],
                  texts=[hint("A sea chart, with a note in red ink.")])
    R.spot(12, "Chart cabinet", shut, opened, content, 560, 255, 0.2)
    # The in-room target m13: the padlock on the cabinet.
    padlock(sy, P + "R2Padlock", 24, "workshop padlock")
    R.kids.append(kid("m13", P + "R2Padlock", 590, 255))
    shapes, texts = l1.room_back("#3a4a3a", "#2a3a2a", "#4a4038", "#322a24", "Lamp workshop")
    shapes += [box(610, 60, 110, 12, fill=WOOD_D), circle(640, 90, 12, fill="#fff3a8aa")]
    symbols[P + "Room2"] = sym(shapes=shapes, texts=texts, children=R.kids)


def padlock(sy, name, need, pair):
    """An in-room padlock (pattern G): "a1" locked (hitMc, item `need`), "a2".."a3" the key turns,
    "a3".."a4" the shackle springs and the lock drops, "a4" open."""
    a4 = E
    shapes = [box(-14, -22, 28, 6, fill=IRON_D)]
    body = [box(-16, 0, 32, 28, fill=BRASS, stroke=BRASS_D, width=2, r=4), circle(0, 12, 3, fill=INK),
            box(-1.5, 13, 3, 7, fill=INK)]
    sy[name + "Body"] = sym(shapes=body)
    sy[name + "Shackle"] = sym(shapes=[line([(-9, 2), (-9, -14), (9, -14), (9, 2)], SILVER, 4)])
    kids = [mark(sy, pair, "lock", 25, 14, s=0.55, frm=1, to=7),
            {"name": "shackle", "symbol": name + "Shackle", "keys": [key(1, 0, 0), key(5, 0, 0), key(8, 0, -8), key(a4, 0, -8)]},
            {"name": "body", "symbol": name + "Body", "keys": [key(1, 0, 0), key(8, 0, 0), key(a4, 0, 40, rot=30)]},
            {"name": "use", "symbol": icon_symbol(need), "from": 2, "to": 6,
             "keys": [key(2, 40, 30, sx=0.5), key(6, 4, 14, sx=0.5, rot=90)]},
            kid("hitMc", hitbox(sy, name + "Hit", -20, -22, 40, 52), 0, 0, frm=1, to=1)]
    sy[name] = sym(a4, labels={"a1": 1, "a2": 2, "a3": 8, "a4": a4}, shapes=shapes, children=kids,
                   texts=[label("locked", -30, 30, 60, 14, size=11, color=PALE, frm=1, to=1)])


def boat1(R):
    """Room 2 spot 1 (pattern D): "a1" the picture (clickmc), "a2" its screws (hitMc, the
    screwdriver), "a3" the glass comes off, "a4" the tiles, "a5" the picture swings, "a6" pliers."""
    sy = R.symbols
    base = R.name(1)
    a1, a2, a3, a4, a5, a6 = 1, 2, 3, 9, 10, 20
    t = 90
    fr = [box(-200, -130, 400, 250, fill=BRASS_D, stroke=INK, width=4, r=6)]
    before = fr + scene_shapes(scene_boat, -180, -110, 360, 210) + [box(-180, -110, 360, 210, fill="#ffffff22")] + \
        [circle(x, y, 7, fill=SILVER, stroke=IRON_D, width=2) for x in (-190, 190) for y in (-120, 110)]
    after = fr + [box(-180, -110, 360, 210, fill="#120c08")]
    tiles = picture_tile(sy, P + "Tile_Z1_CLIP2", scene_boat, 3, 2, Z1_CLIP2_FIN, t, Z1_CLIP2_CELLS)
    jumbled = jumbled_shapes(scene_boat, -180, -110, 360, 210, 3, 2, [4, 2, 5, 0, 3, 1])
    screws = fr + jumbled + [box(-180, -110, 360, 210, fill="#ffffff22")] + \
        [circle(x, y, 14, fill=SILVER, stroke=IRON_D, width=3) for x in (-190, 190) for y in (-120, 110)] + \
        [line([(x - 9, y), (x + 9, y)], IRON_D, 3) for x in (-190, 190) for y in (-120, 110)]
    inner = fr + [box(-180, -110, 360, 210, fill="#2a2a32")]
    scramble = fr + [box(-180, -110, 360, 210, fill="#2a2a32")]
    # the room and "a1" show the picture scrambled as it hangs
    b = look_symbol(sy, base + "_CBefore", fr + jumbled + [box(-180, -110, 360, 210, fill="#ffffff22")])
    kids = [kid("look", b, 0, 0, frm=a1, to=a1),
            kid("look", look_symbol(sy, base + "_CScrews", screws), 0, 0, frm=a2, to=a3 + 2),
            fly(8, (300, 140), (190, -120), a3, a3 + 4, rot=45),
            kid("look", look_symbol(sy, base + "_CInner", inner), 0, 0, frm=a3 + 3, to=a5 + 4),
            kid("look", look_symbol(sy, base + "_CAfter", after), 0, 0, frm=a5 + 5, to=a6)]
    for i, (c, r) in enumerate(Z1_CLIP2_CELLS):
        kids.append(kid("m%d" % (i + 1), tiles, (c - 1) * (t + 2) - 40, (r - 0.5) * (t + 2) + 5, frm=a4, to=a4))
    kids += [{"name": "whole", "symbol": P + "GoalPic_Z1_CLIP2", "from": a5, "to": a5 + 4,
              "keys": [key(a5, -40 - 1.5 * t - 2, 5 - t - 1), key(a5 + 4, -40 - 1.5 * t - 2, 5 - t - 1)]},
             {"name": "flash", "symbol": P + "Sparkle", "from": a5, "to": a5 + 8,
              "keys": [key(a5, 0, 0, sx=0.3), key(a5 + 8, 0, 0, sx=4)]},
             kid("clickmc", look.opener(sy, base + "Opener", -200, -130, 400, 250), 0, 0, frm=a1, to=a1),
             # any of the four screws or the glass they hold takes the screwdriver
             kid("hitMc", hitbox(sy, base + "Hit", -210, -140, 420, 270), 0, 0, frm=a2, to=a2),
             icon(9, 0, 0, 2.0, frm=a6, to=a6)]
    sy[P + "GoalPic_Z1_CLIP2"] = sym(shapes=scene_shapes(scene_boat, 0, 0, 3 * t + 4, 2 * t + 2))
    shapes = scene_shapes(scene_boat, 230, -100, 120, 80, frm=a4, to=a4)
    texts = [dict(goal_label(230, -124, 120), **{"from": a4, "to": a4})] + caption(
        ["A picture of a sailing boat, all jumbled.", "The glass is held by four screws.",
         "The screws come out, the glass comes off...", "Swap two neighbouring pieces to mend the picture.",
         "The picture swings aside on a hinge...", "A pair of pliers in the hollow behind it."],
        [a1, a1, a2, a2, a3, a4 - 1, a4, a4, a5, a6 - 1, a6, a6])
    content = sym(a6, labels={"a1": a1, "a2": a2, "a3": a3, "a4": a4, "a5": a5, "a6": a6},
                  shapes=shapes, texts=texts, children=kids)
    room_before = fr + jumbled
    R.spot(1, "Boat picture", room_before, after, content,
           190, 120, 0.2, offers=9, reward_at=(0, 0))
    del scramble, before


def keypad6(R):
    """Room 2 spot 6: the keypad (c1..c12 on "a2"), shaped like a dial lock."""
    sy = R.symbols
    base = R.name(6)
    for i in range(1, 13):
        sy[P + "Key%d" % i] = keypad_key(i)
    w = 300
    frame = box(-w / 2 - 20, -140, w + 40, 290, fill=IRON, stroke=IRON_D, width=5, r=12)
    plate = box(-w / 2, -120, w, 250, fill="#2a3440", stroke=IRON_D, width=3, r=8)
    shut = [frame, plate, big("KEYPAD", -w / 2, -110, w, 24, 20, color=GOLD)] + \
        [box(-100 + 70 * (i % 3) - 25, -70 + 50 * (i // 3) - 18, 50, 36, fill="#3a4450", r=6) for i in range(12)]
    inside = [frame, box(-w / 2 - 4, -124, w + 8, 258, fill="#141820")]
    lid = lid_of([plate, big("KEYPAD", -w / 2, -110, w, 24, 20, color=GOLD)], w)
    keys = [kid("c%d" % (i + 1), P + "Key%d" % (i + 1), -100 + 100 * (i % 3), -56 + 52 * (i // 3))
            for i in range(12)]
    content = puzzle_content(sy, base, shut, inside, lid, w, 13,
                             ["A cabinet with a keypad of twelve keys.", "Press five keys in the right order.",
                              "Beep-beep! The door unlocks.", "A small silver key inside."],
                             keys, [frame, plate, big("KEYPAD", -w / 2, -110, w, 24, 20, color=GOLD)],
                             opener=(-w / 2, -120, w, 250),
                             marks=[mark(sy, "keypad", "lock", -125, -100, s=1.2, frm=1, to=2)])
    R.spot(6, "Keypad cabinet", shut, inside, content, 670, 140, 0.2, offers=13, reward_at=(0, 20))


# --- room 3: the boathouse -----------------------------------------------------------------

def room3(symbols):
    R = Room(symbols, 3)
    sy = symbols
    # Spot 1: the fuse box; the fuse brings the power back, a winch drawer opens on a rope.
    fbox = [box(-150, -150, 300, 300, fill="#6a7078", stroke=IRON_D, width=5, r=8),
            big("FUSES", -150, -140, 300, 24, 20, color=PALE),
            box(-110, -100, 60, 120, fill="#1a1d24"), box(-20, -100, 60, 120, fill="#1a1d24"),
            box(-100, -90, 40, 100, fill=GLASS, stroke=SILVER, width=2), box(70, -100, 60, 120, fill="#1a1d24"),
            # the third fuse in place: only the middle holder is empty, as the caption says
            box(80, -90, 40, 100, fill=GLASS, stroke=SILVER, width=2),
            box(-120, 50, 240, 80, fill="#4a515c", stroke=IRON_D, width=3)]
    before = fbox + [circle(95, -120, 8, fill="#3a2020")]
    after = fbox + [box(-10, -90, 40, 100, fill=GLASS, stroke=SILVER, width=2),
                    line([(-4, -40), (4, -50), (14, -30), (24, -40)], FLAME, 2),
                    circle(95, -120, 8, fill=GREEN), box(-120, 50, 240, 80, fill="#14161a")]
    R.spot(1, "Fuse box", before, after,
           use_content(sy, R.name(1), before, after, 4, 18, (-20, -100, 60, 120),
                       ["A fuse box. One fuse is missing; the power is off.", "Zzzt! The power comes back on...",
                        "A drawer slides out: a coil of rope."], reward_at=(0, 90)),
           185, 120, 0.2, offers=18, reward_at=(0, 90))
    # Spot 2: a crate tied with wire; the pliers cut it, the chest key inside.
    crate = [box(-170, -100, 340, 200, fill=WOOD_L, stroke=WOOD_D, width=5)] + \
        [line([(-170, y), (170, y)], WOOD_D, 3) for y in (-40, 20)]
    before = crate + [line([(-60, -110), (-60, 110)], SILVER, 4), line([(60, -110), (60, 110)], SILVER, 4),
                      line([(-180, 0), (180, 0)], SILVER, 4), circle(-60, 0, 10, stroke=SILVER, width=3)]
    after = [box(-180, -110, 360, 220, fill="#2a1a10", stroke=WOOD_D, width=5),
             line([(-60, 110), (-70, 60)], SILVER, 3), line([(60, 110), (74, 70)], SILVER, 3)]
    R.spot(2, "Wired crate", before, after,
           use_content(sy, R.name(2), before, after, 9, 19, (-90, -30, 60, 60),
                       ["A crate bound with thick wire.", "Snip! Snip!", "A small iron key in the crate."], reward_at=(0, 0)),
           215, 392, 0.2, offers=19, reward_at=(0, 0))
    # Spot 3: the glass cabinet; the silver key opens it on a candle.
    cab = [box(-120, -160, 240, 320, fill=WOOD, stroke=WOOD_D, width=5), box(-110, 0, 220, 12, fill=WOOD_D)]
    before = cab + [box(-10, -30, 20, 50, fill=CREAM), box(-110, -150, 220, 300, fill=GLASS, stroke=BRASS_D, width=3),
                    box(90, -10, 20, 30, fill=BRASS, r=4), circle(100, 0, 4, fill=INK)]
    after = cab + [box(-110, -150, 220, 300, fill="#1a0f08"), box(-110, 0, 220, 12, fill=WOOD_D),
                   poly([(110, -150), (170, -130), (170, 130), (110, 150)], fill=GLASS, stroke=BRASS_D, width=3)]
    R.spot(3, "Glass cabinet", before, after,
           use_content(sy, R.name(3), before, after, 13, 20, (80, -20, 40, 50),
                       ["A glass cabinet, locked. A candle stands inside.", "Click.", "The door swings open."],
                       reward_at=(0, -30), marks=[mark(sy, "glass cabinet", "lock", -82, -122, frm=1, to=8)]),
           300, 150, 0.2, offers=20, reward_at=(0, -30))
    # Spot 4: the carved oar (clue): the safe's last digit.
    oar = [poly([(-300, -10), (120, -14), (160, -50), (300, -40), (300, 40), (160, 50), (120, 14), (-300, 10)],
                fill=WOOD_L, stroke=WOOD_D, width=4),
           big("SAFE 3rd: 4", 150, -20, 140, 40, 18, color=RED)]  # within the blade
    look = oar + [big("carved in the blade: the wall safe's third number", -300, 60, 600, 22, 18, color=PALE, bold=False)]
    ls, lt = split(look)
    sy[R.name(4) + "_CClue"] = sym(shapes=ls, texts=lt)
    R.spot(4, "Carved oar", oar, oar, sym(1, labels={"a1": 1}, children=[kid("oar", R.name(4) + "_CClue", 0, 0),
                                                                          mark(sy, "wall safe", "clue", 60, -48)],
                                          texts=[hint("An old oar on the wall, with something carved in it.")]),
           430, 108, 0.2)
    # Spot 5: the flag board: fifteen flags (as the flag chart shows).
    sy[P + "FlagTile"] = flag_tile()
    tiles_box(R, 5, "Flag board", P + "FlagTile", [(c - 2, r - 1) for r in range(3) for c in range(5)], 56, 21,
              ["A signal flag board, its flags in a muddle.", "Swap neighbouring flags to hoist the right signal.",
               "The board flips over...", "A boat hook hangs behind it."],
              frame_w=360, frame_h=220, casing="#2a3a5a", px=545, py=125, s=0.18,
              face=[box(-150, -80, 30, 160, fill=WOOD_D)] + flag_shapes(1, 50, 36, -60, -40) + flag_shapes(3, 50, 36, 20, -40)
              + flag_shapes(2, 50, 36, -60, 20) + flag_shapes(4, 50, 36, 20, 20), pair="flags")
    # Spot 6: the boarded window; the hammer takes the planks off, a coin on the sill.
    win = [box(-140, -150, 280, 260, fill="#3a5d8c", stroke=WOOD_D, width=6), box(-5, -150, 10, 260, fill=WOOD_D),
           box(-140, -25, 280, 10, fill=WOOD_D), box(-160, 110, 320, 20, fill=WOOD_L, stroke=WOOD_D, width=2)]
    before = win + [poly([(-160, -120), (160, -80), (160, -50), (-160, -90)], fill=WOOD, stroke=WOOD_D, width=3),
                    poly([(-160, 20), (160, -10), (160, 20), (-160, 50)], fill=WOOD, stroke=WOOD_D, width=3)]
    after = win + [circle(-60, -90, 20, fill=PALE)]
    R.spot(6, "Boarded window", before, after,
           use_content(sy, R.name(6), before, after, 10, 22, (-160, -120, 320, 170),
                       ["A window, boarded up.", "Bang! Bang! The planks come off.", "A coin on the window sill."],
                       reward_at=(60, 95)),
           665, 120, 0.2, offers=22, reward_at=(60, 95))
    # Spot 7: the rusty winch; the oil frees it, a wrench comes up on its hook.
    winch = [box(-160, 60, 320, 40, fill=WOOD_D), box(-130, -40, 30, 100, fill=IRON_D), box(100, -40, 30, 100, fill=IRON_D),
             ellipse(-100, -60, 200, 80, fill="#8a5a3a", stroke="#4a2a1a", width=4),
             line([(130, -20), (180, -20), (180, 20)], IRON, 8)]
    before = winch + [circle(-40, -20, 8, fill="#b0603a"), circle(30, -30, 10, fill="#b0603a"),
                      big("rusted solid", -100, 110, 200, 18, 14, color=PALE)]
    after = winch + [line([(0, -60), (0, -150)], ROPE, 4), line([(0, -150), (0, -100)], ROPE, 3)]
    R.spot(7, "Rusty winch", before, after,
           use_content(sy, R.name(7), before, after, 3, 23, (-100, -60, 200, 80),
                       ["An old winch, rusted solid. Its rope runs down into the water.", "Squeak... it turns!",
                        "Up comes the rope, with a wrench caught on the hook."], reward_at=(0, -100)),
           345, 330, 0.2, offers=23, reward_at=(0, -100))
    # Spot 8: the anchor mosaic: six tiles (as the magic lantern shows).
    tiles_box(R, 8, "Anchor mosaic", picture_tile(sy, P + "Tile_Z8_CLIP3", scene_anchor, 3, 2, Z8_CLIP3_FIN, 80),
              grid(3, 2), 80, 24,
              ["A tiled panel, its picture in a muddle. Tiles slide along their row.",
               "Swap neighbouring tiles of a row to mend the picture.", "The panel opens...", "An iron key inside."],
              frame_w=320, frame_h=220, casing="#d8c9a0", px=195, py=265, s=0.18,
              face=[poly([(-40, -60), (40, -60), (0, 60)], fill=IRON_D), circle(0, -70, 20, stroke=IRON_D, width=6)],
              pair="anchor")
    # Spot 9: the signal lamp; its lens in, it flashes the keypad code on the wall, every visit.
    lamp = [box(-40, 60, 80, 100, fill=IRON_D), box(-80, 150, 160, 16, fill=IRON_D),
            box(-120, -80, 200, 140, fill="#2a3440", stroke=IRON_D, width=5, r=20),
            box(-100, -120, 40, 40, fill=IRON)]
    before = lamp + [circle(80, -10, 50, fill="#1a1d24", stroke=BRASS, width=5)]
    after = lamp + [circle(80, -10, 44, fill="#fff3a8", stroke=BRASS, width=5)]
    shown = shown_symbol(sy, P + "R3S9Shown",
                         [poly([(-160, -10), (140, -120), (220, -120), (220, 100), (140, 100), (-160, 10)], fill="#fff3a833"),
                          box(100, -110, 130, 200, fill="#fff6d0", stroke="#fff3a8", width=3),
                          big("KEYPAD", 100, -104, 130, 20, 16, color=INK)]
                         + [big(d, 100, -80 + 34 * i, 130, 34, 30, color=RED) for i, d in enumerate(["2", "12", "3", "4", "9"])])
    sy[shown]["children"] = [mark(sy, "keypad", "clue", 82, -92, s=1.2)]
    R.spot(9, "Signal lamp", before, after,
           use_then_show(sy, R.name(9), before, after, 7, (30, -60, 100, 100), shown,
                         ["A signal lamp with an empty lens ring.", "The lens clicks in; the lamp glows...",
                          "The lamp flashes a signal onto the wall.", "Flashed on the wall: 2, 12, 3, 4, 9."],
                         shown_at=(120, -40)),
           680, 320, 0.2)
    # Spot 10: the sea chest, chained (locked until the padlock m11 is opened); the flag chart.
    chest = [box(-200, -40, 400, 170, fill=WOOD, stroke=WOOD_D, width=5, r=8),
             box(-200, 20, 400, 14, fill=IRON_D)]
    locked = chest + [box(-210, -120, 420, 84, fill=WOOD_L, stroke=WOOD_D, width=5, r=20),
                      line([(-160, -130), (-160, 140)], IRON, 10), line([(160, -130), (160, 140)], IRON, 10),
                      line([(-210, 60), (210, 60)], IRON, 10)]
    opened = chest + [box(-196, -60, 392, 30, fill="#1a0f08"),
                      poly([(-210, -40), (210, -40), (192, -178), (-192, -178)], fill=WOOD_L, stroke=WOOD_D, width=5)]
    content = sym(1, labels={"a1": 1}, children=[kid("open", look_symbol(sy, R.name(10) + "_COpen", opened), 0, 0),
                                                 icon(25, 0, -60, 2.0)],
                  texts=[hint("The chest is free of its chain, its lid thrown back.")])
    R.spot(10, "Chained chest", locked, opened, content, 480, 386, 0.2, offers=25, reward_at=(0, -60))
    padlock(sy, P + "R3Padlock", 1, "boathouse padlock")
    R.kids.append(kid("m11", P + "R3Padlock", 532, 386))
    shapes, texts = l1.room_back("#2a3444", "#1e2634", "#34404a", "#222a32", "Boathouse")
    shapes += [box(92, 440, 708, 40, fill=SEA), line([(92, 452), (800, 452)], "#3f7f9a", 2)]
    symbols[P + "Room3"] = sym(shapes=shapes, texts=texts, children=R.kids)


# --- inspection window ---------------------------------------------------------------------

def window_symbols(symbols):
    sy = symbols
    # Window 1: the tune card: the order of the chimes that open the wall.
    tune = [box(-220, -120, 440, 250, fill=PAPER, stroke=PAPER_D, width=4, r=8),
            big("THE KEEPER'S TUNE", -220, -112, 440, 24, 20)]
    tune += [line([(-200, y), (200, y)], "#8a7a5a", 1) for y in (-60, -40, -20, 0, 20)]
    order = [1, 1, 2, 3, 3, 4, 5, 5, 6]
    for i, n in enumerate(order):
        x = -180 + 44 * i
        y = 40 - 14 * n  # on the staff, the stems clear of the title
        tune += [ellipse(x - 9, y - 7, 18, 14, fill=INK), line([(x + 8, y), (x + 8, y - 30)], INK, 2)]
    tune += [big("chimes: 1 1 2 3 3 4 5 5 6", -220, 56, 440, 34, 28, color=RED)]
    # Window 2: the logbook: the levers as the keeper left them.
    log = [box(-230, -120, 460, 250, fill=PAPER, stroke=PAPER_D, width=4, r=8),
           big("LOGBOOK - lever panel", -230, -112, 460, 24, 20)]
    code = [1, 2, 2, 1, 2, 1, 2, 2]
    for i, c in enumerate(code):
        x = -196 + 56 * i
        log += shift(lever_shapes(c == 1, s=0.55), x, -10)
        log += [big(str(i + 1), x - 20, -70, 40, 16, 12), big("UP" if c == 1 else "DN", x - 24, 30, 48, 20, 16, color=RED)]
    log += [big("up  dn  dn  up  dn  up  dn  dn", -230, 70, 460, 26, 18, color=INK, bold=False)]
    # Window 3: the sketchbook: the puzzle box, solved.
    sketch = [box(-230, -130, 460, 270, fill="#f2ecd8", stroke=PAPER_D, width=4, r=8),
              big("The puzzle box, solved", -230, -124, 460, 24, 20)]
    sketch += groove_shapes([BOX_CELLS[i] for i in range(1, 12)], BOX_GROOVES, 76, 24, 0, 20)
    for i in range(1, 12):
        c, r = BOX_CELLS[i]
        x, y = c * 76, r * 76 + 20
        sketch.append(box(x - 30, y - 30, 60, 60, fill="#0b0a12" if Z10_CLIP2_FIN[i - 1] == 9 else "#e9dcb8",
                          stroke="#5a4a3a", width=2, r=6))
        sketch += shift(token_shapes(Z10_CLIP2_FIN[i - 1], s=0.9), x, y)
    # Window 4: the flag chart: the flag board's signal.
    flags = [box(-220, -130, 440, 270, fill=PAPER, stroke=PAPER_D, width=4, r=8),
             big("FLAG CHART - the boathouse signal", -220, -124, 440, 24, 18)]
    for p, f in enumerate(Z5_CLIP3_FIN):
        c, r = p % 5, p // 5
        flags += flag_shapes(f, 64, 44, -160 + 80 * c, -50 + 64 * r)
    windows = [("Tune card", tune, "chimes", (-198, 110)), ("Logbook", log, "levers", (-205, 105)),
               ("Sketchbook", sketch, "puzzle box", (-205, 115)), ("Flag chart", flags, "flags", (-203, 118))]
    kids, texts = [], []
    for i, (title, items, pair, (mx, my)) in enumerate(windows, start=1):
        shapes, tx = split(items)
        sy[P + "In%d" % i] = sym(1, labels={"a1": 1}, shapes=shapes, texts=tx,
                                 children=[mark(sy, pair, "clue", mx, my, s=1.2)])
        kids.append(kid("in_%d" % i, P + "In%d" % i, 446, 262, frm=i, to=i, sx=0.85))
        texts.append(label(title, 236, 84, 420, 24, size=18, color=GOLD, bold=True, frm=i, to=i))
    sy[P + "Window"] = sym(
        5, labels={"a1": 1, "a2": 2, "a3": 3, "a4": 4, "empty": 5},
        shapes=[box(92, 46, 708, 434, fill="#000000a0", frm=1, to=4),
                box(236, 76, 420, 340, fill=DUSK, stroke=GOLD, width=3, r=16, frm=1, to=4)],
        texts=texts, children=kids)


# --- shared pieces, pages and the level Clip -----------------------------------------------

def common_symbols(symbols):
    scratch = {}
    look.hud_symbols(symbols, P, rooms=3)
    leaf, door = l1.door_symbol()
    scratch["L1_DoorLeaf"] = leaf
    scratch["L1_Door"] = door
    scratch["L1_CloseUpBack"] = look.closeup_back()
    for name, s in scratch.items():
        symbols[P + name[3:]] = renamed(s)
    symbols[P + "Dial"] = dial_symbol()
    symbols[P + "Sparkle"] = sym(shapes=[poly(star_points(0, 0, 30, 8, 8), fill="#fff6c8aa")])
    for n in range(1, NITEMS + 1):
        shapes, texts = split(icon_shapes(n))
        # a key carries the mark of its lock, in a corner its drawing leaves free
        marks = [mark(symbols, KEY_MARK[n], "clue", 18, -18, s=0.75)] if n in KEY_MARK else None
        symbols[icon_symbol(n)] = sym(shapes=shapes, texts=texts or None, children=marks)


def coast_backdrop(frm, to):
    ox = 190  # the lighthouse stands right of the titles
    out = [box(0, 0, 800, 480, fill="#1a2a48", frm=frm, to=to),
           box(0, 300, 800, 180, fill=SEA_D, frm=frm, to=to),
           poly([(400 + ox, 110), (620, 0), (800, 0), (800, 40)], fill="#fff3a822", frm=frm, to=to),
           poly([(400 + ox, 110), (0, 10), (0, 60)], fill="#fff3a81a", frm=frm, to=to),
           poly([(300 + ox, 380), (340 + ox, 300), (470 + ox, 290), (520 + ox, 380)], fill="#2a2430", frm=frm, to=to),
           poly([(372 + ox, 300), (382 + ox, 130), (418 + ox, 130), (428 + ox, 300)], fill=WHITE, frm=frm, to=to),
           poly([(376 + ox, 240), (424 + ox, 240), (426 + ox, 262), (374 + ox, 262)], fill=RED, frm=frm, to=to),
           poly([(379 + ox, 180), (421 + ox, 180), (422 + ox, 200), (378 + ox, 200)], fill=RED, frm=frm, to=to),
           box(380 + ox, 96, 40, 34, fill="#ffe066", frm=frm, to=to),
           poly([(372 + ox, 96), (400 + ox, 70), (428 + ox, 96)], fill=RED, frm=frm, to=to),
           circle(150, 60, 26, fill=PALE, frm=frm, to=to), circle(160, 54, 23, fill="#1a2a48", frm=frm, to=to),
           box(0, 380, 800, 100, fill=INK + "dd", frm=frm, to=to)]
    out += [line([(x, 330 + (x % 7) * 6), (x + 40, 330 + (x % 7) * 6)], "#3f7f9a", 2, frm=frm, to=to)
            for x in range(20, 780, 70)]
    return out


def level_symbols(symbols):
    symbols[P + "Play"] = button("Play", 170, 60, EMBER, size=28)
    symbols[P + "Continue"] = sym(2, labels={"a1": 1, "a2": 2}, shapes=[
        box(0, 0, 170, 52, fill=HAZE, stroke=GOLD, width=2, r=12, frm=1, to=1),
        box(0, 0, 170, 52, fill="#2a2340", stroke="#6d6488", width=2, r=12, frm=2, to=2)],
        texts=[label("Continue", 0, 13, 170, 26, size=22, color="#ffffff", bold=True, frm=1, to=1),
               label("Continue", 0, 8, 170, 22, size=20, color="#6d6488", bold=True, frm=2, to=2),
               label("no saved game", 0, 30, 170, 16, size=11, color="#6d6488", frm=2, to=2)])
    symbols[P + "NextLevel"] = button("Next Level", 190, 56, EMBER, size=22)
    symbols[P + "Again"] = button("Play Again", 190, 56, HAZE, size=22)
    symbols[P + "TotalText"] = sym(texts=[label("0", 0, 0, 240, 50, size=44, color=GOLD, bold=True)])
    fin = 5
    page_texts = [
        # The titles centre on the sky between the moon and the lighthouse, clear of both.
        label("Level 2", 90, 30, 470, 56, size=48, color=GOLD, bold=True, frm=1, to=1),
        label("The Lighthouse Keeper's Cottage", 90, 90, 470, 30, size=24, color=MIST, frm=1, to=1),
        label("A parlour, a workshop, a boathouse. A wall that hides the way out.", 0, 396, 800, 22, size=16,
              color=PALE, frm=1, to=1),
        label("You escaped the Keeper's Cottage!", 0, 60, 800, 44, size=34, color=GOLD, bold=True, frm=fin, to=fin),
        label("Your score", 280, 160, 240, 24, size=18, color=MIST, frm=fin, to=fin)]
    final_shapes = coast_backdrop(fin, fin)[:2] + [
        box(270, 146, 260, 120, fill=PLUM, stroke=GOLD, width=3, r=16, frm=fin, to=fin)]
    # The door the chimes opened, as the parlour last showed it: open on the moonlit way out.
    door_shapes, door_texts = l1.open_door_shapes(100, 360, fin, fin)
    final_shapes += door_shapes
    page_texts += door_texts
    final_shapes += [poly(star_points(x, y, r, r * 0.45), fill=GOLD, frm=fin, to=fin)
                     for x, y, r in ((220, 200, 22), (580, 200, 22), (160, 120, 12), (640, 120, 12))]
    rooms = [kid("Clip%d" % r, P + "Room%d" % r, 0, 0, frm=r + 1, to=r + 1) for r in range(1, 4)]
    hud = look.hud_children(2, 4, P)
    symbols["Level2Clip"] = sym(
        fin, labels={"StartPage": 1, "a1": 2, "a2": 3, "a3": 4, "FinalPage": fin},
        comment="Level 2's Clip: start page, rooms 1 to 3 on frames 2 to 4, final page. "
                "Written by art/level2_art.py.",
        shapes=coast_backdrop(1, 1) + final_shapes,
        texts=page_texts,
        children=[kid("play_btn", P + "Play", 80, 170, frm=1, to=1),
                  kid("loadbtn", P + "Continue", 80, 248, frm=1, to=1),
                  kid("rateBtn", P + "Rate", 660, 420, frm=1, to=1)]
        + rooms + hud
        + [kid("total_txt", P + "TotalText", 280, 192, frm=fin, to=fin),
           kid("NextLevel", P + "NextLevel", 410, 300, frm=fin, to=fin),
           kid("again_btn", P + "Again", 200, 300, frm=fin, to=fin),
           kid("rateBtn", P + "Rate", 340, 370, frm=fin, to=fin),
           kid("HOME_BTN", P + "HomeBtn", 752, 8, frm=fin, to=fin),
           kid("HomeMc", P + "HomePanel", 0, 0, frm=fin, to=fin)])


def build(paint=True):
    """The level's symbols; with paint, the painted images over the vector art (art/paint)."""
    symbols = {}
    common_symbols(symbols)
    panel_symbols(symbols)
    window_symbols(symbols)
    room1(symbols)
    room2(symbols)
    room3(symbols)
    level_symbols(symbols)
    look.children_resolve(symbols)
    look.readable_room_labels(symbols, "Level2Clip")
    look.finish(symbols, "level2_art.py")
    if paint:
        wire.apply(symbols, 2)
    return {
        "comment": "Level 2: the lighthouse keeper's cottage. Written by art/level2_art.py.",
        "symbols": dict(sorted(symbols.items())),
    }


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out = os.path.join(here, "library", "level2.json")
    with open(out, "w") as f:
        json.dump(build(), f, indent=1)
        f.write("\n")
    print("wrote", out)


if __name__ == "__main__":
    main()
