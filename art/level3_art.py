#!/usr/bin/env python3
"""Writes art/library/level3.json: Level 3's Clip (symbol "Level3Clip"), the star tower: its
start page, the study, the workshop and the observatory with their 27 spots and close-ups, the
HUD, the inventory panel, the flying copy, the inspection window, the exit door and the final
page.

Built with Level 1's drawing helpers (art/level1_art.py); the HUD, door and close-up frame are
Level 1's, renamed into this level's symbols. Run from anywhere: python3 art/level3_art.py

Coordinates as in Level 1: stage 800 x 480, inventory column x 0..92, HUD bar y 0..46. A zoom
spot sits at (0, 0) in its room Clip; its room picture is placed where the object stands; its
close-up content is placed at the close-up centre (CX, CY) and drawn around its own origin.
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

P = "L3_"
E = 14  # a target's use animation: step label on frame 2, final label on frame E
NIGHT = "#141a34"
COPPER = "#b8683a"
COPPER_D = "#6e3a1e"
TEAL = "#3f8f8a"
PAPER = "#e9dcb8"
PAPER_D = "#a8956a"
# The clue and lock pairs, each with its mark (look.mark): a code or a setting and what it opens,
# a key and its lock.
MARK = {"cabinet": 0, "desk": 1, "lockbox": 2, "star safe": 3, "orrery": 4, "tin box": 5, "bookcase": 6,
        "iron door": 7, "robot": 8}
# The slide shows the lockbox's code as well as the projector does.
KEY_MARK = {2: "tin box", 13: "bookcase", 23: "iron door", 19: "robot", 15: "lockbox"}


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


def add_renamed(symbols, l1_symbols):
    for name, s in l1_symbols.items():
        symbols[P + name[3:]] = renamed(s)


def ranged(shapes, frm=None, to=None):
    out = []
    for s in shapes:
        s = dict(s)
        if frm is not None:
            s["from"] = frm
        if to is not None:
            s["to"] = to
        out.append(s)
    return out


def hint(t, frm=None, to=None, color=PALE):
    return look.hint(t, frm=frm, to=to, color=color)


def big(t, x, y, w, h, size, color=INK, frm=None, to=None, bold=True):
    return label(t, x, y, w, h, size=size, color=color, bold=bold, frm=frm, to=to)


# --- items ---------------------------------------------------------------------------------

ITEM_NAMES = {
    1: "Tin box", 2: "Tin key", 3: "Lens", 4: "Oil can", 5: "Screwdriver", 6: "Clock hand",
    7: "Matches", 8: "Coin", 9: "Crank", 10: "Star chart", 11: "Fuse", 12: "Pliers",
    13: "Glass key", 14: "Old book", 15: "Slide", 16: "Battery", 17: "Handle", 18: "Ink ribbon",
    19: "Wind-up key", 20: "Star token", 21: "Gold gear", 22: "Spring", 23: "Tower key",
}


def icon_symbol(n):
    return P + "Icon%d" % n


def icon_shapes(n):
    """Item n drawn around the origin, about 56 x 56."""
    s = [box(-30, -30, 60, 60, fill=HIT)]
    if n == 1:  # tin box with a keyhole
        s += [box(-24, -14, 48, 34, fill="#9aa3ad", stroke="#4f5760", width=2, r=3),
              box(-26, -20, 52, 10, fill="#b8c0c8", stroke="#4f5760", width=2, r=3),
              circle(0, 4, 4, fill=INK), box(-1.5, 6, 3, 7, fill=INK),
              poly(star_points(-14, 8, 5, 2), fill=GOLD)]
    elif n == 2:  # small tin key
        s += key_shape(-18, 26, "#b8c0c8", "#4f5760", teeth=1, bow_r=8)
    elif n == 3:  # lens
        s += [circle(0, 0, 20, fill="#cfeaf599", stroke=BRASS, width=4),
              ellipse(-12, -12, 10, 8, fill="#ffffffcc")]
    elif n == 4:  # oil can
        s += [poly([(-20, 22), (-20, -4), (-8, -14), (8, -14), (20, -4), (20, 22)], fill=RED,
                   stroke="#5a1a16", width=2),
              poly([(8, -12), (28, -28), (30, -25), (14, -6)], fill=SILVER, stroke=IRON_D, width=1),
              box(-20, 4, 40, 4, fill=GOLD), ellipse(-24, -4, 10, 20, stroke=IRON_D, width=3)]
    elif n == 6:  # clock hand
        s += [poly([(-26, 4), (14, 2), (14, -2), (-26, -4)], fill=INK, stroke=BRASS_D, width=1),
              poly([(14, -8), (28, 0), (14, 8)], fill=INK, stroke=BRASS_D, width=1),
              circle(-24, 0, 6, fill=BRASS, stroke=BRASS_D, width=2)]
    elif n == 8:  # coin with a star
        s += [circle(0, 0, 20, fill="#e3b64a", stroke="#8a6d22", width=3),
              circle(0, 0, 14, stroke="#b58a2a", width=1),
              poly(star_points(0, 0, 10, 4), fill="#fff1b8")]
    elif n == 10:  # star chart, rolled
        s += [box(-24, -12, 48, 24, fill=PAPER, stroke=PAPER_D, width=2, r=10),
              ellipse(-28, -12, 10, 24, fill="#d8c99f", stroke=PAPER_D, width=2),
              box(-6, -12, 6, 24, fill="#3a5d8c"),
              poly(star_points(12, 0, 6, 2.5), fill="#3a5d8c")]
    elif n == 12:  # pliers
        s += [poly([(-2, -2), (-24, 22), (-18, 26), (4, 4)], fill=RED, stroke="#5a1a16", width=1),
              poly([(2, -2), (24, 22), (18, 26), (-4, 4)], fill=RED, stroke="#5a1a16", width=1),
              poly([(-4, 2), (-6, -26), (0, -28), (2, -2)], fill=SILVER, stroke=IRON_D, width=1),
              poly([(4, 2), (6, -26), (0, -28), (-2, -2)], fill=SILVER, stroke=IRON_D, width=1),
              circle(0, 0, 3, fill=IRON_D)]
    elif n == 13:  # glass key
        s += key_shape(-16, 26, "#bfe8f4", "#4f8fa8", teeth=2, bow_r=9)
    elif n == 14:  # old book
        s += [box(-22, -24, 44, 48, fill="#6a2a3a", stroke="#2a0c18", width=2, r=3),
              box(14, -22, 6, 44, fill=PAPER),
              poly(star_points(-2, -2, 10, 4), fill=GOLD), box(-18, 14, 28, 3, fill=GOLD)]
    elif n == 15:  # glass slide
        s += [box(-24, -16, 48, 32, fill="#dfe8ee", stroke=IRON_D, width=2, r=2),
              box(-14, -10, 28, 20, fill="#3a5d8c"),
              big("462", -14, -8, 28, 14, 10, color="#ffffff")]
    elif n == 16:  # battery
        s += [box(-22, -12, 40, 24, fill="#2f6a3a", stroke="#123018", width=2, r=3),
              box(18, -5, 6, 10, fill=SILVER), box(-22, -12, 14, 24, fill=GOLD),
              big("+", 0, -9, 16, 16, 13, color="#ffffff")]
    elif n == 17:  # lever handle
        s += [box(-4, -26, 8, 40, fill=IRON, stroke=IRON_D, width=1),
              circle(0, -24, 8, fill=RED, stroke="#5a1a16", width=2),
              box(-12, 14, 24, 10, fill=IRON_D, r=2)]
    elif n == 18:  # ink ribbon spool
        s += [box(-14, -12, 28, 24, fill="#1a1a1a"), line([(-14, -12), (14, -12)], RED, 3),
              circle(-14, 0, 13, fill=INK, stroke=SILVER, width=3), circle(14, 0, 13, fill=INK, stroke=SILVER, width=3),
              circle(-14, 0, 4, fill=SILVER), circle(14, 0, 4, fill=SILVER)]
    elif n == 20:  # star token
        s += [poly(star_points(0, 0, 24, 11), fill=GOLD, stroke=BRASS_D, width=2),
              circle(0, 0, 5, fill=BRASS_D)]
    elif n == 22:  # spring
        s += [ellipse(-24 + 7 * i, -14, 10, 28, stroke=SILVER, width=3) for i in range(7)]
        s += [line([(-28, 0), (-22, 0)], SILVER, 3), line([(24, 0), (30, 0)], SILVER, 3)]
    elif n == 23:  # tower key, with a star bow
        s += [poly(star_points(-16, 0, 14, 7, 6), fill=GOLD, stroke=BRASS_D, width=2),
              circle(-16, 0, 4, fill=INK),
              box(-4, -3.5, 32, 7, fill=GOLD, stroke=BRASS_D, width=1),
              box(18, 3, 6, 10, fill=GOLD, stroke=BRASS_D, width=1),
              box(10, 3, 5, 7, fill=GOLD, stroke=BRASS_D, width=1)]
    else:  # drawn as in Level 1
        s += l1.icon_shapes({5: 12, 7: 9, 9: 7, 11: 21, 19: 3, 21: 6}[n])[1:]
    return s


def icon(n, x, y, s=1.0, name=None, frm=None, to=None, visible=None):
    return kid(name or "obj%d_0" % n, icon_symbol(n), x, y, frm=frm, to=to, sx=s, visible=visible)


def fly(n, start, end, frm, to, s=1.6, rot=0):
    """Item n carried from start to its target during a use animation."""
    return {"name": "use", "symbol": icon_symbol(n), "from": frm, "to": to,
            "keys": [key(frm, start[0], start[1], sx=s), key(to, end[0], end[1], sx=s, rot=rot)]}


# --- panel, flying copy --------------------------------------------------------------------

def panel_symbols(symbols):
    symbols[P + "CountBadge"] = sym(
        shapes=[circle(0, 0, 11, fill=EMBER, stroke=PALE, width=2)],
        texts=[label("0", -11, -8, 22, 16, size=13, color="#ffffff", bold=True)])
    symbols[P + "Slot"] = sym()
    for n in range(1, 24):
        symbols[P + "Cell%d" % n] = sym(
            2, labels={"a1": 1, "a2": 2},
            shapes=[box(-42, -40, 84, 80, fill="#22304a", stroke="#5a7aa6", width=2, r=10, frm=1, to=1),
                    box(-42, -40, 84, 80, fill="#7a5a2a", stroke=GOLD, width=4, r=10, frm=2, to=2),
                    box(-38, -36, 76, 72, stroke="#ffe9a8", width=1, r=8, frm=2, to=2)],
            # a long name one size smaller, to fit its cell
            texts=[label(ITEM_NAMES[n], -42, 22, 84, 16, size=11 if len(ITEM_NAMES[n]) < 11 else 10, color=PALE,
                         bold=True)],
            children=[kid("icon", icon_symbol(n), 0, -8, sx=0.8),
                      kid("stxt", P + "CountBadge", 28, -28, visible=False)])
    top, bottom = l1.PANEL_TOP, l1.PANEL_BOTTOM
    cont = [kid("nn%d" % p, P + "Slot", l1.SLOT_X, l1.SLOT_Y0 + l1.SLOT_DY * p) for p in range(23)]
    cont += [kid("md%d" % n, P + "Cell%d" % n, 1500, 1000) for n in range(1, 24)]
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
        shapes=[box(0, top, 92, bottom - top, fill="#141a30")],
        children=[kid("CONT_MC", P + "PanelContent", 0, 0),
                  kid("capTop", P + "PanelCapTop", 0, 0),
                  kid("capBottom", P + "PanelCapBottom", 0, bottom),
                  kid("Down_Arr", P + "ScrollUp", 11, 7),
                  kid("Up_Arr", P + "ScrollDown", 11, bottom + 8)])
    symbols[P + "Called"] = sym(23, children=[kid("icon", icon_symbol(n), 0, 0, frm=n, to=n)
                                              for n in range(1, 24)])


# --- puzzle pieces -------------------------------------------------------------------------

def dial_symbol(w):
    """A dial of a lock whose dials wrap at frame w: frames 1..w-1 show 1..w-1; frame w (never
    shown) repeats 1."""
    return look.dial_symbol(w - 1, w, ring=BRASS, tap_text="1-%d, tap" % (w - 1), tap_w=80,
                            comment="A dial's value is its frame: 1..%d; frame %d wraps to 1 and is never shown"
                            % (w - 1, w))


def wheel_symbol():
    """A ring of the orrery, drawn with its pointer straight up (rotation 0)."""
    shapes = [circle(0, 0, 70, fill="#2a3558", stroke=BRASS, width=5),
              circle(0, 0, 52, stroke=BRASS_D, width=2)]
    for i in range(12):
        a = math.radians(-90 + i * 30)
        shapes.append(circle(60 * math.cos(a), 60 * math.sin(a), 3, fill=PALE))
    shapes += [poly([(0, -66), (14, -30), (5, -30), (5, 10), (-5, 10), (-5, -30), (-14, -30)],
                    fill=GOLD, stroke=BRASS_D, width=2),
               circle(0, 0, 10, fill=BRASS, stroke=BRASS_D, width=2)]
    return sym(shapes=shapes)


def slide_tile_symbol():
    """The sliding box's tile: frames 1..4 pieces 1..4, 5 an empty cell marked as a destination,
    6 an empty cell."""
    shapes = [box(-29, -29, 58, 58, fill="#1a1426", stroke="#5a4a3a", width=2, r=6)]
    texts = []
    for f, col in enumerate(PIECE_COLOURS, start=1):
        shapes.append(circle(0, 0, 24, fill=col, stroke="#ffffff", width=2, frm=f, to=f))
        texts.append(label(str(f), -20, -14, 40, 28, size=24, color=INK, bold=True, frm=f, to=f))
    shapes.append(box(-25, -25, 50, 50, fill="#e8c67a33", stroke=GOLD, width=3, r=6, frm=5, to=5))
    return sym(6, shapes=shapes, texts=texts)


PIECE_COLOURS = ["#e05a4a", "#4aa0e0", "#6ac46a", "#e8c040"]

# Blank-tile puzzle of the workshop box: a night landscape cut into a 3 x 3 grid. Position p
# (row by row) must show frame Z10_FIN[p]; frame 9 is the blank tile (the goal's last place).
Z10_FIN = [3, 2, 1, 6, 7, 5, 8, 4, 9]
TILE = 76


def ridge(x):
    return 40 + 38 * math.sin(x / 40.0) + 18 * math.cos(x / 17.0)


def landscape_piece(pos, cx, cy, size, frm=None, to=None):
    """Shapes of the picture piece at grid position pos (1..9), drawn in a cell centred on
    (cx, cy) of the given size."""
    row, col = (pos - 1) // 3, (pos - 1) % 3
    full = size * 3
    sky = ["#1a2250", "#24306a", "#344a86"][row]
    h = size / 2
    out = [box(cx - h, cy - h, size, size, fill=sky, frm=frm, to=to)]
    if pos == 9:
        return [box(cx - h, cy - h, size, size, fill="#0b0a12", stroke="#3a3450", width=2, frm=frm, to=to)]
    # the ridge of hills, in picture units 0..full
    pts = []
    x0 = col * size
    for i in range(9):
        px = x0 + size * i / 8
        py = full * 0.42 + ridge(px * 228 / full) * size / 76 - row * size
        pts.append((cx - h + size * i / 8, cy - h + min(size, max(0, py))))
    poly_pts = pts + [(cx + h, cy + h), (cx - h, cy + h)]
    out.append(poly(poly_pts, fill="#1f4a3a", frm=frm, to=to))
    if pos == 3:  # the moon
        out.append(circle(cx + size * 0.1, cy - size * 0.05, size * 0.26, fill=PALE, frm=frm, to=to))
    if pos in (1, 2, 4, 6):
        for sx_, sy_ in (((0.2, 0.25), (-0.25, -0.1)), ((0.05, -0.3), (0.3, 0.1), (-0.3, 0.2)),
                         ((0.0, -0.2),), ((-0.1, -0.35), (0.3, -0.25)))[(1, 2, 4, 6).index(pos)]:
            out.append(circle(cx + size * sx_, cy + size * sy_, max(1.5, size * 0.03), fill="#ffffff",
                              frm=frm, to=to))
    if pos == 8:  # a little tower on the hill
        out.append(box(cx - size * 0.1, cy - size * 0.1, size * 0.2, size * 0.45, fill="#3a3450",
                       frm=frm, to=to))
        out.append(box(cx - size * 0.05, cy, size * 0.1, size * 0.1, fill=GOLD, frm=frm, to=to))
    out.append(box(cx - h, cy - h, size, size, stroke="#00000088", width=2, frm=frm, to=to))
    return out


def landscape_tile_symbol():
    shapes, texts = [], []
    for f in range(1, 10):
        pos = Z10_FIN.index(f) + 1
        shapes += landscape_piece(pos, 0, 0, TILE, frm=f, to=f)
        if f != 9:
            texts.append(label(str(pos), -TILE / 2 + 3, TILE / 2 - 20, 20, 18, size=15,
                               color=GOLD, bold=True, align="left", frm=f, to=f))
    return sym(9, shapes=shapes, texts=texts,
               comment="Frame f is the landscape piece whose goal place is where Z10_FIN shows f; 9 blank")


# --- close-up spots ------------------------------------------------------------------------

class Room:
    def __init__(self, symbols, r):
        self.symbols = symbols
        self.r = r
        self.kids = []

    def name(self, k):
        return P + "R%dS%d" % (self.r, k)

    def spot(self, k, title, picture, content, px, py, pic_name=None, extra=None):
        """Zoom spot m<k>: "a1" the room picture at (px, py), "a2" the close-up over the room."""
        base = self.name(k)
        self.symbols[base + "_Content"] = content
        self.symbols[base + "_Title"] = look.title_symbol(title)
        kids = []
        if picture is not None:
            self.symbols[base + "_Pic"] = picture
            kids.append(kid(pic_name or "m%d_2" % k, base + "_Pic", px, py, frm=1, to=1))
        kids += extra or []
        kids += [kid("back", P + "CloseUpBack", 0, 0, frm=2, to=2),
                 kid("m%d_1" % k, base + "_Content", CX, CY, frm=2, to=2, sx=CS),
                 kid("title", base + "_Title", look.CAPTION_X, look.CAPTION_Y, frm=2, to=2)]
        self.symbols[base] = sym(2, labels={"a1": 1, "a2": 2}, children=kids)
        self.kids.append(kid("m%d" % k, base, 0, 0))


def scaled_box(shapes, s, pad=4):
    x0, y0, x1, y1 = extent(shapes)
    return box(x0 * s - pad, y0 * s - pad, (x1 - x0) * s + 2 * pad, (y1 - y0) * s + 2 * pad, fill=HIT)


def split(items):
    """Shapes and texts given in one list, apart."""
    return [i for i in items if "text" not in i], [i for i in items if "text" in i]


def looks(symbols, base, states):
    """One static symbol per look of an object (list of shape lists); returns their names."""
    names = []
    for i, look in enumerate(states):
        n = "%s_Look%d" % (base, i + 1)
        shapes, texts = split(look[0])
        texts += look[1] if len(look) > 1 else []
        symbols[n] = sym(shapes=shapes, texts=texts or None)
        names.append(n)
    return names


def room_picture(symbols, base, states, s, rewards=None):
    """Room picture with one label per look: look i on frame i, drawn at scale s. rewards maps a
    frame to (item, x, y) in close-up coordinates: the copy of the item shown in that look."""
    names = looks(symbols, base, states)
    n = len(names)
    kids = [kid("look", nm, 0, 0, frm=i + 1, to=i + 1, sx=s) for i, nm in enumerate(names)]
    for frame, (item, x, y) in (rewards or {}).items():
        kids.append(icon(item, x * s, y * s, max(0.35, 1.6 * s), frm=frame, to=frame))
    labels = {"a%d" % (i + 1): i + 1 for i in range(n)}
    allshapes = sum([st[0] for st in states], [])
    return sym(n, labels=labels, shapes=[scaled_box(allshapes, s)], children=kids), names


def hitbox(symbols, name, x, y, w, h, round_=False):
    return look.hitbox(symbols, name, x, y, w, h, round_=round_)


def target_spot(R, k, title, px, py, s, closed, opened, need, reward, hit_rect, texts, reward_at=(0, 40),
                fly_to=None, dy=0, marks=()):
    """A one-target spot: "a1" waits for item `need` on hitMc, "a2" the use animation (the item
    flies in, the object changes), "a3" the changed object with its reward (none for a clue).
    `marks` lie over the looks (moved dy with them), under the rest."""
    sy = R.symbols
    base = R.name(k)
    rewards = {2: (reward, reward_at[0], reward_at[1])} if reward else None
    picture, (closed_sym, open_sym) = room_picture(sy, base, [closed, opened], s, rewards)
    hx, hy, hw, hh = hit_rect
    tx, ty = fly_to or (hx + hw / 2, hy + hh / 2)
    ty += dy  # the close-up draws the object dy lower, clear of the caption
    t1, t2, t3 = texts
    mid = 8
    kids = [kid("look", closed_sym, 0, dy, frm=1, to=mid),
            kid("look", open_sym, 0, dy, frm=mid + 1, to=E)]
    kids += [dict(m, y=m["y"] + dy) for m in marks] + [
            fly(need, (330, 150), (tx, ty), 2, mid - 1),
            {"name": "flash", "symbol": P + "Sparkle", "from": mid, "to": E - 1,
             "keys": [key(mid, tx, ty, sx=0.3), key(E - 1, tx, ty, sx=2.5)]},
            kid("hitMc", hitbox(sy, base + "Hit", hx, hy, hw, hh), 0, dy, frm=1, to=1)]
    if reward:
        kids.append(icon(reward, reward_at[0], reward_at[1] + dy, 1.6, frm=E, to=E))
    content = sym(E, labels={"a1": 1, "a2": 2, "a3": E}, children=kids,
                  texts=[hint(t1, 1, 1), hint(t2, 2, E - 1), hint(t3, E, E)])
    R.spot(k, title, picture, content, px, py)


def clue_spot(R, k, title, px, py, s, look, texts_, marks=()):
    """A clue: the room shows the object; the close-up shows what it tells, on "a1", with its
    `marks`."""
    sy = R.symbols
    base = R.name(k)
    picture, _ = room_picture(sy, base, [look], s)
    content = sym(1, labels={"a1": 1}, shapes=look[0], texts=(look[1] if len(look) > 1 else []) + [hint(texts_)],
                  children=list(marks) or None)
    R.spot(k, title, picture, content, px, py, pic_name="look")


def dial_lock_spot(R, k, title, px, py, s, name_txt, code, wrap, reward, hint_a1, pair, casing="#4a515c"):
    """A dial lock: "a1" shut (clickmc), "a2" the dials c1..cN, "a3".."a4" the door swings open,
    "a4" the reward."""
    sy = R.symbols
    base = R.name(k)
    n = len(code)
    xs = [130 * (i - (n - 1) / 2) for i in range(n)]
    w = 130 * n + 40
    plate = box(-w / 2, -110, w, 240, fill=casing, stroke=IRON_D, width=3, r=8)
    frame = box(-w / 2 - 20, -130, w + 40, 280, fill=IRON, stroke=IRON_D, width=5, r=12)
    name_plate = [box(-80, -104, 160, 30, fill=BRASS, stroke=BRASS_D, width=2, r=6),
                  big(name_txt, -80, -100, 160, 24, 18)]
    shut = [frame, plate] + name_plate + [circle(x, 0, 44, fill="#2b2f3a", stroke=BRASS, width=4) for x in xs]
    shut_t = [big("?", x - 30, -20, 60, 40, 30, color=MIST) for x in xs]
    opened = [frame, box(-w / 2 - 4, -114, w + 8, 248, fill="#1a1d24"),
              box(-w / 2, -110, 12, 240, fill=casing, stroke=IRON_D, width=2)]
    picture, _ = room_picture(sy, base, [(shut, shut_t), (opened,)], s, {2: (reward, 0, 20)})
    a3, a4 = 3, 14
    door_sym = base + "Door"
    sy[door_sym] = sym(shapes=[box(0, -110, w, 240, fill=casing, stroke=IRON_D, width=3, r=8)]
                       + [box(w / 2 - 80, -104, 160, 30, fill=BRASS, stroke=BRASS_D, width=2, r=6)]
                       + [circle(x + w / 2, 0, 44, fill="#2b2f3a", stroke=BRASS, width=4) for x in xs],
                       texts=[big(name_txt, w / 2 - 80, -100, 160, 24, 18)]
                       + [big(str(code[i]), x + w / 2 - 30, -20, 60, 40, 30, color=PALE) for i, x in enumerate(xs)])
    content = sym(
        a4, labels={"a1": 1, "a2": 2, "a3": a3, "a4": a4},
        shapes=ranged([frame, plate], 1, 2) + ranged(name_plate[:1], 1, 2) + ranged(opened[:2], a3, a4),
        texts=[hint(hint_a1, 1, 1), hint("Tap each dial to turn it to the code.", 2, 2),
               hint("Clunk! The lock gives.", a3, a4 - 1), hint("Open.", a4, a4),
               big(name_txt, -80, -100, 160, 24, 18, frm=1, to=2),
               look.tap_label("tap to try the lock", -120, 92, 240, 18, 14, frm=1, to=1)]
        + [big("?", x - 30, -20, 60, 40, 30, color=MIST, frm=1, to=1) for x in xs],
        children=[mark(sy, pair, "lock", -w / 2 + 14, -100, s=1.2, frm=1, to=2)]
        + [kid("ring%d" % i, P + "DialRing", x, 0, frm=1, to=1) for i, x in enumerate(xs)]
        + [kid("c%d" % (i + 1), P + "Dial%d" % wrap, x, 0, frm=2, to=2) for i, x in enumerate(xs)]
        + [{"name": "door", "symbol": door_sym, "from": a3, "to": a4,
            "keys": [key(a3, -w / 2, 0), key(a4, -w / 2, 0, sx=0.05, sy=1)]},
           icon(reward, 0, 20, 2.0, frm=a4, to=a4),
           kid("clickmc", look.opener(sy, base + "Opener", -w / 2, -110, w, 240), 0, 0, frm=1, to=1)])
    R.spot(k, title, picture, content, px, py)


def code_card(title, code, x=0, y=-10, w=300, frm=None, to=None, paper=PAPER):
    shapes = [box(x - w / 2, y - 70, w, 140, fill=paper, stroke=PAPER_D, width=3, r=8, frm=frm, to=to)]
    texts = [big(title, x - w / 2, y - 62, w, 24, 18, frm=frm, to=to),
             big(code, x - w / 2, y - 30, w, 70, 56, color=RED, frm=frm, to=to)]
    return shapes, texts


def room_back(wall, wall_d, floor, floor_d, name):
    shapes, texts = l1.room_back(wall, wall_d, floor, floor_d, name)
    return shapes, texts


# --- room 1: the study ---------------------------------------------------------------------

def room1(symbols):
    R = Room(symbols, 1)
    # Spot 1: a tall cabinet with a three-dial lock (code 4 6 2, typed out in room 2).
    dial_lock_spot(R, 1, "Tall cabinet", 150, 258, 0.2, "CABINET", (4, 6, 2), 7, 19,
                   "A tall cabinet, shut by a three-dial lock.", "cabinet", casing=WOOD)
    # the cabinet's body around its lock, in the room
    # Spot 2: the desk drawer's lock (code 2 5 3, on the star map in room 3).
    dial_lock_spot(R, 2, "Desk drawer", 232, 374, 0.2, "DESK", (2, 5, 3), 6, 2,
                   "The desk drawer has a lock with three dials.", "desk", casing=WOOD_L)
    # Spot 3: a glass-fronted bookcase, locked; the glass key opens it on an old book.
    shelves = [box(-150, -160, 300, 320, fill=WOOD, stroke=WOOD_D, width=5)] + \
        [box(-136, y, 272, 10, fill=WOOD_D) for y in (-80, 0, 80)]
    books = []
    for row, y in enumerate((-150, -70, 10, 90)):
        x = -130
        for i in range(9):
            w = 18 + (i * 7 + row * 5) % 12
            if x + w > 130:
                break
            books.append(box(x, y + (i % 3) * 4, w, 68 - (i % 3) * 4,
                             fill=["#7a3030", "#30507a", "#4a7a3a", "#8a6a2a"][(i + row) % 4]))
            x += w + 3
    glass = [box(-140, -156, 136, 312, fill=GLASS, stroke=BRASS_D, width=3),
             box(4, -156, 136, 312, fill=GLASS, stroke=BRASS_D, width=3),
             box(-14, -10, 28, 30, fill=BRASS, stroke=BRASS_D, width=2, r=4), circle(0, 0, 5, fill=INK)]
    glass_open = [box(-200, -156, 56, 312, fill=GLASS, stroke=BRASS_D, width=3),
                  box(144, -156, 56, 312, fill=GLASS, stroke=BRASS_D, width=3)]
    target_spot(R, 3, "Bookcase", 372, 258, 0.24, (shelves + books + glass,),
                (shelves + [b for b in books if not (b["y"] > 0 and b["y"] < 80 and -40 < b["x"] < 40)]
                 + [box(-44, 12, 88, 66, fill="#140c08")] + glass_open,),
                13, 14, (-40, -30, 80, 70),
                ("A bookcase behind locked glass doors. The lock is glassy blue.",
                 "The glass key turns...", "The doors swing open. One book stands out."),
                reward_at=(0, 44), marks=[mark(symbols, "bookcase", "lock", -105, -128, frm=1, to=8)])
    # Spot 4: the wall clock, its hour hand missing; with the hand it strikes and a door opens.
    face = [circle(0, -20, 120, fill=WOOD, stroke=WOOD_D, width=6), circle(0, -20, 96, fill=CREAM, stroke=BRASS, width=4)]
    for i in range(12):
        a = math.radians(-90 + i * 30)
        face.append(circle(82 * math.cos(a), -20 + 82 * math.sin(a), 4, fill=INK))
    face += [line([(0, -20), (0, -92)], INK, 5), circle(0, -20, 8, fill=BRASS)]
    door_shut = [box(-40, 100, 80, 60, fill=WOOD_L, stroke=WOOD_D, width=3), circle(26, 130, 5, fill=BRASS)]
    door_open = [box(-40, 100, 80, 60, fill="#140c08", stroke=WOOD_D, width=3),
                 box(-70, 100, 30, 60, fill=WOOD_L, stroke=WOOD_D, width=2),
                 line([(0, -20), (56, -20)], INK, 7)]
    target_spot(R, 4, "Wall clock", 262, 112, 0.22, (face + door_shut,), (face + door_open,), 6, 7,
                (-30, -50, 60, 60),
                ("The clock has lost its hour hand.", "The hand fits. Bong... bong...",
                 "A little door opens below the face."), reward_at=(0, 130), fly_to=(20, -20))
    # Spot 5: a painting of the night sky; a clue for the star safe's first dial.
    frame_ = [box(-210, -140, 420, 280, fill=BRASS, stroke=BRASS_D, width=6),
              box(-186, -116, 372, 232, fill=NIGHT)]
    stars = [poly(star_points(x, y, 8, 3), fill="#ffffff") for x, y in ((-140, -70), (-60, -90), (40, -60),
                                                                      (120, -80), (150, 20))]
    five = [poly(star_points(-60 + 30 * i, 40 + (10 if i % 2 else 0), 12, 5), fill=GOLD) for i in range(5)]
    clue_spot(R, 5, "Painting", 478, 108, 0.24,
              (frame_ + stars + five, [big("STAR SAFE", -180, -110, 360, 24, 18, color=GOLD),
                                       big("1st dial: 5", -180, 70, 360, 40, 34, color=PALE)]),
              "Five gold stars in a row. 'Star safe, first dial: 5.'",
              marks=[mark(symbols, "star safe", "clue", -180, -112)])
    # Spot 6: the iron door's lock box; the tower key opens the way out (the door, Part of the
    # level end, shows in the room picture's "a2").
    lockbox = [box(-150, -150, 300, 300, fill=IRON, stroke=IRON_D, width=6, r=10),
               poly(star_points(0, -70, 50, 22, 6), fill=BRASS, stroke=BRASS_D, width=2),
               box(-24, 10, 48, 80, fill=BRASS, stroke=BRASS_D, width=3, r=8),
               circle(0, 36, 10, fill=INK), box(-4, 40, 8, 26, fill=INK)]
    bolts = [box(-220, -20, 70, 24, fill=SILVER, stroke=IRON_D, width=2),
             box(150, -20, 70, 24, fill=SILVER, stroke=IRON_D, width=2)]
    bolts_open = [box(-170, -20, 20, 24, fill=SILVER, stroke=IRON_D, width=2),
                  box(150, -20, 20, 24, fill=SILVER, stroke=IRON_D, width=2)]
    sy = symbols
    arch = [box(-60, -214, 120, 216, fill=STONE, stroke=STONE_D, width=3),
            box(-48, -200, 96, 200, fill="#2a2f3a", stroke=IRON_D, width=3),
            line([(-16, -200), (-16, 0)], IRON_D, 2), line([(16, -200), (16, 0)], IRON_D, 2),
            box(-22, -118, 44, 44, fill=IRON, stroke=BRASS, width=2, r=4),
            circle(0, -100, 4, fill=INK)]
    sy[P + "R1S6_Arch"] = sym(shapes=arch)
    sy[P + "R1S6_Pic"] = sym(2, labels={"a1": 1, "a2": 2},
                             shapes=[box(-60, -214, 120, 216, fill=HIT)],
                             children=[kid("arch", P + "R1S6_Arch", 0, 0, frm=1, to=1),
                                       kid("door", P + "Door", 0, 0, frm=2, to=2)])
    content = sym(3, labels={"a1": 1, "a2": 2, "a3": 3},
                  shapes=ranged(lockbox, 1, 3) + ranged(bolts, 1, 2) + ranged(bolts_open, 3, 3),
                  texts=[hint("The iron door's lock box: a star-shaped keyhole.", 1, 1),
                         hint("The tower key turns...", 2, 2),
                         hint("The bolts slide back. The door is free!", 3, 3)],
                  children=[mark(symbols, "iron door", "lock", -110, -110, frm=1, to=2),
                            {"name": "use", "symbol": icon_symbol(23), "from": 2, "to": 3,
                             "keys": [key(2, 80, 50, sx=2.2), key(3, 40, 50, sx=2.2, rot=90)]},
                            kid("hitMc", hitbox(sy, P + "R1S6Hit", -60, 0, 120, 100), 0, 0, frm=1, to=1)])
    R.spot(6, "Iron door", None, content, 0, 0)
    sy[R.name(6)]["children"].insert(0, kid("m6_2", P + "R1S6_Pic", 620, 336, frm=1, to=1))
    # Spot 7: a cloth-covered puzzle box: lift the cloth, fit the star token, slide the pieces.
    sliding_box(R)
    # Spot 8: the star machine: the gold gear, then the spring; it opens on the tower key.
    star_machine(R)
    # Spot 9: a rusted window shutter; oiled, it opens on a screwdriver on the sill.
    shutter = [box(-170, -140, 340, 280, fill="#2a3a5a", stroke=WOOD_D, width=6)]
    slats = [box(-160, y, 320, 16, fill="#7a5a3a", stroke="#4a3018", width=1) for y in range(-130, 130, 22)]
    hinge = [circle(-150, -100, 10, fill="#8a4a2a", stroke="#4a2010", width=3),
             circle(-150, 100, 10, fill="#8a4a2a", stroke="#4a2010", width=3)]
    night = [box(-160, -130, 320, 250, fill=NIGHT), circle(80, -60, 30, fill=PALE),
             box(-170, 120, 340, 24, fill=WOOD_L, stroke=WOOD_D, width=2),
             box(-230, -130, 60, 250, fill="#7a5a3a", stroke="#4a3018", width=2),
             box(170, -130, 60, 250, fill="#7a5a3a", stroke="#4a3018", width=2)]
    target_spot(R, 9, "Shutter", 262, 232, 0.2, (shutter + slats + hinge,), (shutter + night,), 4, 5,
                (-170, -120, 60, 240),
                ("The shutters are rusted shut at the hinges.", "A few drops of oil... creak!",
                 "The shutters open. A screwdriver lies on the sill."), reward_at=(0, 110))
    # Spot 10: a brass lockbox on a stool (code 4 6 2, shown by the slide projector).
    dial_lock_spot(R, 10, "Brass lockbox", 486, 330, 0.18, "LOCKBOX", (4, 6, 2), 7, 16,
                   "A brass lockbox with three dials.", "lockbox", casing=BRASS_D)
    shapes, texts = room_back("#2a2e4a", "#1e2238", "#4a3526", "#33241a", "Study")
    shapes += [box(130, 160, 44, 176, fill=WOOD, stroke=WOOD_D, width=3),  # the cabinet's body
               box(134, 166, 36, 60, fill=WOOD_L), box(134, 290, 36, 40, fill=WOOD_L),
               box(160, 348, 144, 18, fill=WOOD_L, stroke=WOOD_D, width=2),  # the desk
               box(166, 366, 10, 60, fill=WOOD_D), box(290, 366, 10, 60, fill=WOOD_D),
               box(460, 352, 52, 8, fill=WOOD_D), box(466, 360, 6, 40, fill=WOOD_D),
               box(500, 360, 6, 40, fill=WOOD_D),  # the lockbox's stool
               ellipse(330, 420, 300, 40, fill="#5a2a3a", stroke="#3a1a26", width=2)]
    symbols[P + "Room1"] = sym(shapes=shapes, texts=texts, children=R.kids)


def sliding_box(R):
    """Room 1 spot 7. "a1" the cloth (clickmc); "a2" the lid's socket (target: star token); "a3"
    the token fits, the lid slides; "a4" the sliding puzzle: the four pieces from the upper
    nooks to the lower ones (goal drawn below); "a5".."a6" a drawer opens; "a6" the gold gear."""
    sy = R.symbols
    base = R.name(7)
    a1, a2, a3, a4, a5, a6 = 1, 2, 3, 12, 13, 24
    body = [box(-300, -150, 600, 300, fill=WOOD, stroke=WOOD_D, width=6, r=12)]
    cloth = [poly([(-310, -160), (310, -160), (330, 160), (-330, 160)], fill="#6a3a6a", stroke="#3a1a3a", width=3),
             line([(-200, -150), (-220, 150)], "#4a2a4a", 2), line([(100, -150), (120, 150)], "#4a2a4a", 2)]
    lid = [box(-280, -130, 560, 260, fill=WOOD_L, stroke=WOOD_D, width=4, r=8),
           poly(star_points(0, 0, 44, 20), fill="#1a1008", stroke=WOOD_D, width=2)]
    # tiles: corridor 2,4,...,14 across, side nooks above (odd below 2,6,10,14 alternate)
    pos = {}
    for j, t in enumerate(range(2, 16, 4)):
        pass
    corridor = [2, 4, 6, 8, 10, 12, 14]
    for j, t in enumerate(corridor):
        pos[t] = (-210 + 70 * j, -30)
    for up, down, mid in ((1, 3, 2), (5, 7, 6), (9, 11, 10), (13, 15, 14)):
        pos[up] = (pos[mid][0], -100)
        pos[down] = (pos[mid][0], 40)
    tray = [box(-255, -140, 510, 220, fill="#2a1a10", stroke=WOOD_D, width=4, r=10)]
    for t, (x, y) in pos.items():
        tray.append(box(x - 32, y - 32, 64, 64, fill="#3a2a1a", r=6))
    # The goal sits close under the tray, inside the box's body and above the banner's strip.
    goal_s, goal_t = [box(-230, 88, 460, 60, fill="#00000055", r=8)], [
        label("GOAL", -226, 91, 60, 16, size=13, color=GOLD, bold=True, align="left")]
    goal = {3: 4, 7: 1, 11: 2, 15: 3}
    for t, (x, y) in pos.items():
        gx, gy = x * 0.26 + 60, 118 + (y + 30) * 0.26
        goal_s.append(box(gx - 8, gy - 8, 16, 16, fill="#3a2a1a", stroke="#5a4a3a", width=1, r=3))
        if t in goal:
            goal_s.append(circle(gx, gy, 7, fill=PIECE_COLOURS[goal[t] - 1]))
            goal_t.append(label(str(goal[t]), gx - 7, gy - 6, 14, 12, size=9, color=INK, bold=True))
    goal_t.append(label("each piece to the", -226, 109, 150, 15, size=11, color=PALE, align="left"))
    goal_t.append(label("nook its colour marks", -226, 125, 150, 15, size=11, color=PALE, align="left"))
    drawer = [box(-120, 90, 240, 60, fill="#140c08", stroke=WOOD_D, width=3)]
    shapes = ranged(body, 1, a6) + ranged(cloth, a1, a1) + ranged(lid, a2, a3 + 4) + ranged(tray, a4, a6) \
        + ranged(goal_s, a4, a4) + ranged(drawer, a5 + 4, a6)
    texts = [hint("Something box-shaped under a cloth.", a1, a1),
             look.tap_label("tap the cloth", -80, 100, 160, 18, size=14, color=MIST, frm=a1, to=a1),
             hint("A puzzle box. Its lid has a star-shaped socket.", a2, a2),
             hint("The token fits; the lid slides away...", a3, a4 - 1),
             hint("Tap a piece, then a free place beside it. Match the goal below.", a4, a4),
             hint("The pieces click home; a drawer springs open.", a5, a6 - 1),
             hint("A gold gear in the drawer.", a6, a6)] + ranged(goal_t, a4, a4)
    kids = [{"name": "lidslide", "symbol": base + "Lid", "from": a3 + 1, "to": a4 - 1,
             "keys": [key(a3 + 1, 0, 0), key(a4 - 1, 560, 0)]},
            fly(20, (330, 150), (0, 0), a3, a3 + 3)]
    sy[base + "Lid"] = sym(shapes=[dict(s) for s in lid])
    for t, (x, y) in sorted(pos.items()):
        kids.append(kid("m%d" % t, P + "SlideTile", x, y, frm=a4, to=a4))
    done = {3: 4, 7: 1, 11: 2, 15: 3}
    for t, piece in done.items():
        kids.append(kid("done%d" % t, P + "SlideTileDone%d" % piece, pos[t][0], pos[t][1], frm=a5, to=a6))
    kids += [icon(21, 0, 116, 1.4, frm=a6, to=a6),
             kid("clickmc", look.opener(sy, base + "Cloth", -300, -150, 600, 300), 0, 0, frm=a1, to=a1),
             kid("hitMc", hitbox(sy, base + "Socket", -60, -60, 120, 120, round_=True), 0, 0, frm=a2, to=a2)]
    for piece in range(1, 5):
        sy[P + "SlideTileDone%d" % piece] = sym(
            shapes=[box(-29, -29, 58, 58, fill="#1a1426", stroke=GOLD, width=2, r=6),
                    circle(0, 0, 24, fill=PIECE_COLOURS[piece - 1], stroke="#ffffff", width=2)],
            texts=[label(str(piece), -20, -14, 40, 28, size=24, color=INK, bold=True)])
    content = sym(a6, labels={"a1": a1, "a2": a2, "a3": a3, "a4": a4, "a5": a5, "a6": a6},
                  shapes=shapes, texts=texts, children=kids)
    small_box = [box(-300, -150, 600, 300, fill=WOOD, stroke=WOOD_D, width=6, r=12)]
    picture, _ = room_picture(sy, base, [(small_box + cloth,), (small_box + lid,),
                                         (small_box + tray[:1] + drawer,)], 0.15, {3: (21, 0, 110)})
    R.spot(7, "Puzzle box", picture, content, 402, 390)


def star_machine(R):
    """Room 1 spot 8: "a1" the empty gear axle (target: gold gear), "a2".."a3" it fits, "a3" the
    empty spring barrel (target: spring), "a4".."a5" it whirs and its drawer opens, "a5" the
    tower key."""
    sy = R.symbols
    base = R.name(8)
    a1, a2, a3, a4, a5 = 1, 2, 12, 13, 26
    body = [box(-220, -150, 440, 300, fill=COPPER, stroke=COPPER_D, width=6, r=16),
            circle(-90, -40, 70, fill="#5a2a14", stroke=COPPER_D, width=4),
            circle(-90, -40, 8, fill=SILVER),
            box(50, -100, 120, 110, fill="#5a2a14", stroke=COPPER_D, width=4, r=8),
            box(-120, 80, 240, 50, fill="#7a3a1e", stroke=COPPER_D, width=3)]
    body += [poly(star_points(x, -130, 10, 4), fill=GOLD) for x in (-160, -60, 40, 140)]
    drawer_open = [box(-120, 80, 240, 50, fill="#140806", stroke=COPPER_D, width=3)]
    shapes = ranged(body, 1, a5) + ranged(drawer_open, a4 + 8, a5)
    spring_in = [line([(70, -45)] + [(80 + 10 * i, -70 if i % 2 else -20) for i in range(8)] + [(160, -45)], SILVER, 5)]
    shapes += ranged(spring_in, a4, a5)
    texts = [hint("A clockwork star machine. Its gear axle is bare.", a1, a1),
             hint("The gear fits with a click.", a2, a3 - 1),
             hint("Now its spring barrel is empty.", a3, a3),
             hint("Whirr... the stars turn, a drawer slides out.", a4, a5 - 1),
             hint("The drawer has slid out.", a5, a5)]
    kids = [fly(21, (330, 150), (-90, -40), a2, a2 + 5, s=2.4),
            {"name": "gear", "symbol": icon_symbol(21), "from": a2 + 6, "to": a5,
             "keys": [key(a2 + 6, -90, -40, sx=2.4), key(a3, -90, -40, sx=2.4, rot=60),
                      key(a4, -90, -40, sx=2.4, rot=60), key(a5 - 1, -90, -40, sx=2.4, rot=720),
                      key(a5, -90, -40, sx=2.4, rot=720)]},
            fly(22, (330, 150), (110, -45), a4, a4 + 4, s=2.0),
            {"name": "drawerslide", "symbol": base + "Drawer", "from": a4 + 8, "to": a5,
             "keys": [key(a4 + 8, 0, 100), key(a5, 0, 125, sx=1.1, sy=1.1)]},
            icon(23, 0, 125, 1.5, frm=a5, to=a5),
            kid("hitMc", hitbox(sy, base + "Axle", -150, -100, 120, 120, round_=True), 0, 0, frm=a1, to=a1),
            kid("hitMc", hitbox(sy, base + "Barrel", 50, -100, 120, 110), 0, 0, frm=a3, to=a3)]
    sy[base + "Drawer"] = sym(shapes=[box(-120, -25, 240, 50, fill="#7a3a1e", stroke=COPPER_D, width=3),
                                      circle(0, 0, 6, fill=BRASS)])
    content = sym(a5, labels={"a1": a1, "a2": a2, "a3": a3, "a4": a4, "a5": a5}, shapes=shapes, texts=texts,
                  children=kids)
    geared = [dict(s) for s in body] + [poly(gear_points(-90, -40, 52, 40, 10), fill=GOLD, stroke=BRASS_D, width=2)]
    picture, _ = room_picture(sy, base, [(body,), (geared,), (geared + spring_in + drawer_open,)], 0.2,
                              {3: (23, 0, 110)})
    R.spot(8, "Star machine", picture, content, 650, 404)


# --- room 2: the workshop ------------------------------------------------------------------

def room2(symbols):
    R = Room(symbols, 2)
    # Spot 1: the fuse box; with a fuse the power comes on and its tray slides out.
    fb = [box(-140, -160, 280, 320, fill="#5a6470", stroke=IRON_D, width=6, r=8),
          box(-100, -120, 200, 120, fill="#2a2f3a", stroke=IRON_D, width=3),
          box(-60, -80, 120, 40, fill="#1a1d24", stroke=SILVER, width=2),
          poly([(10, 40), (-20, 90), (4, 90), (-10, 140), (30, 80), (6, 80), (20, 40)], fill="#e8c040"),
          box(-100, 100, 200, 40, fill="#4a525c", stroke=IRON_D, width=2)]
    fb_on = [dict(s) for s in fb] + [circle(100, -140, 10, fill=GREEN), box(-100, 100, 200, 40, fill="#140c10"),
                                     box(-40, -78, 80, 36, fill=GLASS, stroke=SILVER, width=2)]
    target_spot(R, 1, "Fuse box", 160, 150, 0.22, (fb + [circle(100, -140, 10, fill=RED)],), (fb_on,), 11, 12,
                (-60, -80, 120, 40),
                ("The fuse box. The fuse holder is empty.", "The fuse goes in. Hummm...",
                 "Power! A tray below slides open: pliers."), reward_at=(0, 120))
    # Spot 2: a chest with a winch; the crank winds its lid up on the star chart.
    chest = [box(-200, -40, 400, 160, fill=WOOD, stroke=WOOD_D, width=6, r=6),
             box(-200, 20, 400, 14, fill=IRON_D), circle(170, 60, 26, fill=IRON, stroke=IRON_D, width=3),
             circle(170, 60, 6, fill=INK)]
    lid_shut = [box(-210, -100, 420, 64, fill=WOOD_L, stroke=WOOD_D, width=6, r=10)]
    lid_up = [poly([(-210, -40), (210, -40), (180, -180), (-180, -180)], fill=WOOD_L, stroke=WOOD_D, width=6),
              box(-180, -40, 360, 40, fill="#140c08"), line([(170, 60), (150, -170)], "#c9b48a", 3)]
    target_spot(R, 2, "Winch chest", 176, 398, 0.22, (chest + lid_shut,), (chest + lid_up,), 9, 10,
                (130, 20, 80, 80),
                ("A heavy chest. Its winch has no crank.", "Round and round... the lid rises.",
                 "A rolled-up star chart inside."), reward_at=(0, -20), fly_to=(170, 60), dy=20)
    # Spot 3: a typewriter with no ribbon; with the ink ribbon it types the cabinet's code.
    tw = [poly([(-200, 60), (200, 60), (170, -40), (-170, -40)], fill="#2a2f3a", stroke=INK, width=4),
          box(-170, -110, 340, 70, fill="#3a404a", stroke=INK, width=4, r=20),
          circle(-110, -60, 20, fill=INK, stroke=SILVER, width=2), circle(110, -60, 20, fill=INK, stroke=SILVER, width=2)]
    keys_ = [circle(-150 + 30 * i, 20 + 18 * (j % 2), 10, fill=CREAM, stroke=INK, width=1) for i in range(11) for j in range(2)]
    paper = [box(-120, -200, 240, 120, fill="#ffffff", stroke=PAPER_D, width=2)]
    card_s, card_t = code_card("CABINET", "4 6 2", 0, -150, 240, paper="#ffffff")
    target_spot(R, 3, "Typewriter", 330, 290, 0.22, (tw + keys_ + paper,), (tw + keys_ + card_s, card_t), 18, None,
                (-140, -90, 280, 60),
                ("A typewriter with a blank sheet in it. Its ribbon is missing.",
                 "Clack-clack-clack... ding!", "It typed by itself: CABINET 4 6 2."), fly_to=(0, -60), dy=50,
                marks=[mark(symbols, "cabinet", "clue", -95, -195, s=1.2, frm=9, to=E)])
    # Spot 4: a wall vent, screwed shut; behind the grille, a clock hand.
    vent = [box(-180, -120, 360, 240, fill="#14121a", stroke=IRON_D, width=6)]
    grille = [box(-170, -110, 340, 220, fill=IRON, stroke=IRON_D, width=4)] + \
        [box(-140, y, 280, 14, fill=IRON_D) for y in range(-84, 96, 34)] + \
        [circle(x, y, 8, fill=SILVER, stroke=IRON_D, width=2) for x in (-155, 155) for y in (-95, 95)]
    target_spot(R, 4, "Air vent", 300, 110, 0.2, (vent + grille,), (vent + [box(-150, 110, 300, 20, fill=IRON_D)],),
                5, 6, (-180, -120, 360, 240),
                ("A vent, its grille held by four screws.", "Round and round... the grille drops.",
                 "A clock hand was hidden in the vent."), reward_at=(0, 0), fly_to=(-155, -95))
    # Spot 5: a slide projector and its screen; the slide shows the lockbox's code.
    proj = [box(-120, 60, 200, 90, fill="#4a3a5a", stroke=INK, width=4, r=10),
            circle(100, 100, 34, fill="#2a2f3a", stroke=SILVER, width=4),
            box(-60, 40, 60, 24, fill="#1a1626", stroke=INK, width=2)]
    screen = [box(-230, -170, 340, 200, fill="#dcdcd0", stroke=IRON_D, width=3)]
    card_s, card_t = code_card("LOCKBOX", "4 6 2", -60, -70, 300, paper="#fff6c8")
    beam = [poly([(100, 100), (110, -170), (-230, -170), (-230, 30)], fill="#fff6c822")]
    target_spot(R, 5, "Slide projector", 480, 300, 0.2, (screen + proj,), (screen + beam + card_s + proj, card_t), 15,
                None, (-80, 30, 100, 44),
                ("A slide projector aimed at a screen. The slide slot is empty.", "Click. The lamp warms up...",
                 "On the screen: LOCKBOX 4 6 2."), fly_to=(-30, 52), dy=20,
                marks=[mark(symbols, "lockbox", "clue", -185, -115, s=1.2, frm=9, to=E)])
    # Spot 6: the workbench with a spring on it (free pickup, no room picture of its own).
    bench = [box(-240, -20, 480, 40, fill=WOOD_L, stroke=WOOD_D, width=4), box(-220, 20, 30, 140, fill=WOOD_D),
             box(190, 20, 30, 140, fill=WOOD_D), box(-150, -70, 90, 50, fill=IRON, stroke=IRON_D, width=3),
             box(60, -50, 100, 30, fill=COPPER, stroke=COPPER_D, width=2)]
    sy = symbols
    sy[P + "R2S6_Bench"] = sym(shapes=[box(-244, -74, 488, 238, fill=HIT)] + bench)
    content = sym(1, labels={"a1": 1}, shapes=bench,
                  texts=[hint("A workbench: a vice and some copper.")],
                  children=[icon(22, -10, -50, 1.8)])
    R.spot(6, "Workbench", None, content, 0, 0,
           extra=[kid("bench", P + "R2S6_Bench", 640, 372, frm=1, to=1, sx=0.22),
                  icon(22, 638, 361, 0.4, frm=1, to=1)])
    # Spot 7: a chalkboard; a clue for the star safe's second dial.
    board = [box(-220, -140, 440, 280, fill=WOOD, stroke=WOOD_D, width=6),
             box(-200, -120, 400, 240, fill="#2a3a32")]
    marks = [line([(-150 + 18 * i, 40), (-150 + 18 * i, 80)], "#e8e8e0", 3) for i in range(7)]
    clue_spot(R, 7, "Chalkboard", 486, 118, 0.24,
              (board + marks, [big("STAR SAFE", -200, -110, 400, 30, 24, color="#e8e8e0"),
                               big("2nd dial: 7", -200, -60, 400, 50, 40, color="#ffffff")]),
              "Chalk marks, seven strokes. 'Star safe, second dial: 7.'",
              marks=[mark(symbols, "star safe", "clue", -190, -110)])
    # Spot 8: a coin-operated machine; a coin drops a crank into its tray.
    mach = [box(-120, -170, 240, 340, fill="#2a5a6a", stroke="#123038", width=6, r=14),
            ellipse(-90, -150, 180, 120, fill=GLASS, stroke=BRASS, width=4),
            box(-30, -10, 60, 30, fill=BRASS, stroke=BRASS_D, width=2, r=4), box(-20, 0, 40, 6, fill=INK),
            box(-80, 90, 160, 60, fill="#0a1418", stroke=BRASS, width=3)]
    # the crank the text speaks of, hung on a hook in the glass: shaft, arm and wooden handle
    prize = [line([(-24, -146), (-24, -104)], "#c9b48a", 3),
             box(-34, -106, 48, 9, fill=IRON, stroke=IRON_D, width=2),
             box(6, -106, 9, 40, fill=IRON, stroke=IRON_D, width=2),
             box(2, -72, 17, 26, fill=WOOD_L, stroke=WOOD_D, width=2, r=5)]
    target_spot(R, 8, "Coin machine", 662, 200, 0.26, (mach + prize, [big("1 COIN", -60, 26, 120, 20, 16, color=GOLD)]),
                (mach, [big("THANK YOU", -80, 26, 160, 20, 16, color=GOLD)]), 8, 9, (-40, -20, 80, 50),
                ("A coin machine. A crank hangs in its glass.", "Clink... whirr... clunk!",
                 "The crank drops into the tray."), reward_at=(0, 120), fly_to=(0, 3))
    # Spot 9: a toy robot; wound up, it walks and drops a star token.
    robot = [box(-80, -60, 160, 150, fill=SILVER, stroke=IRON_D, width=4, r=10),
             box(-60, -150, 120, 90, fill=SILVER, stroke=IRON_D, width=4, r=12),
             circle(-28, -108, 14, fill=INK), circle(28, -108, 14, fill=INK),
             box(-70, 90, 50, 60, fill=IRON, stroke=IRON_D, width=3), box(20, 90, 50, 60, fill=IRON, stroke=IRON_D, width=3),
             box(80, -20, 30, 16, fill=IRON_D), circle(118, -12, 8, fill="#1a1d24")]
    awake = [dict(s) for s in robot] + [circle(-28, -108, 8, fill="#ffe070"), circle(28, -108, 8, fill="#ffe070"),
                                        box(-40, -20, 80, 50, fill="#1a1d24", stroke=IRON_D, width=2)]
    target_spot(R, 9, "Toy robot", 214, 296, 0.2, (robot,), (awake,), 19, 20, (80, -40, 60, 56),
                ("A tin robot with a winding hole in its side.", "Wound up! It clanks and whirrs...",
                 "A hatch in its chest pops open: a star token."), reward_at=(0, 6), fly_to=(118, -12),
                marks=[mark(symbols, "robot", "lock", 125, 50, frm=1, to=8)])
    # Spot 10: the picture box: lift its cloth, fit the handle, slide the landscape pieces.
    picture_box(R)
    shapes, texts = room_back("#2e3a3a", "#223030", "#4a3a2c", "#33281e", "Workshop")
    shapes += [box(262, 316, 136, 12, fill=WOOD_L, stroke=WOOD_D, width=2),  # the typewriter's table
               box(270, 328, 10, 70, fill=WOOD_D), box(380, 328, 10, 70, fill=WOOD_D),
               # shelves for the robot and the picture box
               box(176, 326, 80, 8, fill=WOOD_L, stroke=WOOD_D, width=1),
               poly([(186, 334), (198, 334), (186, 346)], fill=WOOD_D),
               poly([(246, 334), (234, 334), (246, 346)], fill=WOOD_D),
               box(528, 324, 100, 8, fill=WOOD_L, stroke=WOOD_D, width=1),
               poly([(538, 332), (550, 332), (538, 344)], fill=WOOD_D),
               poly([(618, 332), (606, 332), (618, 344)], fill=WOOD_D)]
    symbols[P + "Room2"] = sym(shapes=shapes, texts=texts, children=R.kids)


def picture_box(R):
    """Room 2 spot 10. "a1" the cloth (clickmc); "a2" the missing handle (target); "a3" it fits,
    the front slides down; "a4" the 3 x 3 landscape, goal picture beside it; "a5".."a6" the box
    opens; "a6" the ink ribbon."""
    sy = R.symbols
    base = R.name(10)
    a1, a2, a3, a4, a5, a6 = 1, 2, 3, 12, 13, 24
    body = [box(-180, -170, 360, 330, fill="#3a5a4a", stroke="#1a3028", width=6, r=10)]
    cloth = [poly([(-190, -180), (190, -180), (210, 170), (-210, 170)], fill="#8a5a3a", stroke="#4a2a1a", width=3)]
    front = [box(-150, -140, 300, 270, fill="#4a6a5a", stroke="#1a3028", width=4, r=6),
             box(150, -20, 20, 40, fill=IRON_D)]
    grid = [box(-124, -124, 248, 248, fill="#0b0a12", stroke=GOLD, width=3, frm=a4, to=a6)]
    goal = []
    for p in range(1, 10):
        gx, gy = 250 + ((p - 1) % 3) * 36 - 36, -40 + ((p - 1) // 3) * 36 - 36
        goal += landscape_piece(p, gx, gy, 36)
        if p != 9:
            goal.append(label(str(p), gx - 17, gy + 5, 12, 12, size=10, color=GOLD, bold=True, align="left"))
    goal_t = [label("GOAL", 196, -120, 108, 18, size=14, color=GOLD, bold=True),
              label("each piece's number", 180, 22, 140, 16, size=12, color=PALE),
              label("is its place", 180, 38, 140, 16, size=12, color=PALE)]
    solved = []
    for p in range(1, 10):
        solved += landscape_piece(p, ((p - 1) % 3 - 1) * TILE, ((p - 1) // 3 - 1) * TILE, TILE)
    goal_s, goal_tx = split(goal)
    goal_t += goal_tx
    shapes = ranged(body, a1, a6) + ranged(cloth, a1, a1) + ranged(front, a2, a3 + 3) + grid \
        + ranged(goal_s, a4, a4) + ranged(solved, a5, a6)
    texts = [hint("A tall box under a cloth.", a1, a1),
             look.tap_label("tap the cloth", -80, 120, 160, 18, size=14, color=MIST, frm=a1, to=a1),
             hint("A picture box. The catch on its side lacks a handle.", a2, a2),
             hint("The handle turns; the front slides down...", a3, a4 - 1),
             hint("Tap a piece, then a neighbour to swap. Make the picture on the right.", a4, a4),
             hint("The picture is whole! A drawer clicks open.", a5, a6 - 1),
             hint("An ink ribbon in the drawer.", a6, a6)] + ranged(goal_t, a4, a4)
    kids = [fly(17, (330, 150), (160, 0), a3, a3 + 3),
            {"name": "frontslide", "symbol": base + "Front", "from": a3 + 4, "to": a4 - 1,
             "keys": [key(a3 + 4, 0, 0), key(a4 - 1, 0, 300, sx=1, sy=0.1)]}]
    sy[base + "Front"] = sym(shapes=[dict(s) for s in front])
    for i in range(1, 10):
        kids.append(kid("m%d" % i, P + "LandTile", ((i - 1) % 3 - 1) * TILE, ((i - 1) // 3 - 1) * TILE,
                        frm=a4, to=a4))
    kids += [{"name": "drawerslide", "symbol": base + "Drawer", "from": a5 + 4, "to": a6,
              "keys": [key(a5 + 4, 0, 120), key(a6, 0, 140, sx=1.1, sy=1.1)]},
             icon(18, 0, 140, 1.3, frm=a6, to=a6),
             kid("clickmc", look.opener(sy, base + "Cloth", -180, -170, 360, 330), 0, 0, frm=a1, to=a1),
             kid("hitMc", hitbox(sy, base + "Catch", 120, -50, 80, 100), 0, 0, frm=a2, to=a2)]
    sy[base + "Drawer"] = sym(shapes=[box(-110, -20, 220, 40, fill="#2a4a3a", stroke="#1a3028", width=3),
                                      circle(0, 0, 5, fill=BRASS)])
    content = sym(a6, labels={"a1": a1, "a2": a2, "a3": a3, "a4": a4, "a5": a5, "a6": a6},
                  shapes=shapes, texts=texts, children=kids)
    picture, _ = room_picture(sy, base, [(body + cloth,), (body + front,), (body + solved,)], 0.2,
                              {3: (18, 0, 150)})
    R.spot(10, "Picture box", picture, content, 578, 292)


# --- room 3: the observatory ---------------------------------------------------------------

def room3(symbols):
    R = Room(symbols, 3)
    # Spot 1: a stove with a block of ice on it; lit, the ice melts off a coin.
    stove = [box(-130, -40, 260, 190, fill=IRON_D, stroke=INK, width=5, r=8),
             box(-90, 30, 180, 80, fill="#14121a", stroke=IRON, width=3),
             box(-150, -60, 300, 24, fill=IRON, stroke=INK, width=3)]
    ice = [box(-80, -150, 160, 90, fill="#cfeaf5cc", stroke="#7fb0c8", width=3, r=6),
           poly(star_points(0, -105, 14, 6), fill="#e3b64a88")]
    fire = [poly([(-70, 100), (-50, 50), (-30, 80), (0, 30), (30, 80), (50, 50), (70, 100)], fill=FLAME),
            poly([(-40, 100), (-20, 70), (0, 90), (20, 60), (40, 100)], fill=FLAME_H),
            box(-60, -70, 120, 10, fill=WATER)]
    target_spot(R, 1, "Stove", 206, 318, 0.22, (stove + ice,), (stove + fire,), 7, 8, (-90, 30, 180, 80),
                ("A cold stove. A coin is frozen in the ice on top.", "The match catches; the ice drips...",
                 "The ice is gone. The coin is free."), reward_at=(0, -100))
    # Spot 2: the orrery: two brass rings with pointers (the rotating wheel puzzle).
    orrery(R)
    # Spot 3: a lantern with an empty lens ring; with the lens it shines, its base opens.
    lant = [box(-70, -140, 140, 20, fill=BRASS, stroke=BRASS_D, width=3),
            box(-60, -120, 120, 170, fill="#2a2f3a", stroke=BRASS_D, width=4, r=10),
            circle(0, -35, 44, fill="#14121a", stroke=BRASS, width=6),
            box(-80, 50, 160, 70, fill=BRASS_D, stroke="#5a4510", width=3),
            line([(0, -140), (0, -180)], BRASS_D, 4), ellipse(-20, -200, 40, 24, stroke=BRASS_D, width=4)]
    lit = [dict(s) for s in lant] + [circle(0, -35, 40, fill="#fff3b0"), circle(0, -35, 90, fill="#fff3b033"),
                                     box(-60, 60, 120, 50, fill="#140c08")]
    target_spot(R, 3, "Lantern", 316, 206, 0.24, (lant,), (lit,), 3, 4, (-44, -79, 88, 88),
                ("A lantern whose lens is missing.", "The lens clicks into its ring; light!",
                 "A drawer opened in its base: an oil can."), reward_at=(0, 84), dy=30)
    # Spot 4: the star safe, two dials (5 from the study's painting, 7 from the chalkboard).
    dial_lock_spot(R, 4, "Star safe", 604, 150, 0.2, "STAR SAFE", (5, 7), 9, 1,
                   "The star safe: two dials, numbers 1 to 8.", "star safe", casing="#3a4a6a")
    # Spot 5: a radio without a battery; powered, it plays and its back opens on a handle.
    radio = [box(-180, -110, 360, 220, fill=WOOD, stroke=WOOD_D, width=6, r=24),
             ellipse(-150, -80, 160, 160, fill="#c9b48a", stroke=WOOD_D, width=3),
             box(40, -70, 110, 40, fill="#1a1626", stroke=BRASS, width=2),
             circle(70, 40, 20, fill=BRASS, stroke=BRASS_D, width=2), circle(130, 40, 20, fill=BRASS, stroke=BRASS_D, width=2),
             box(-40, 110, 80, 30, fill="#1a1626", stroke=WOOD_D, width=2)]
    on = [dict(s) for s in radio] + [box(44, -66, 102, 32, fill="#6ac46a"), box(-40, 110, 80, 30, fill="#140c08")]
    target_spot(R, 5, "Radio", 604, 330, 0.2, (radio,), (on, [big("\u266a \u266b", -150, -150, 160, 40, 30, color=PALE)]),
                16, 17, (-50, 100, 100, 50),
                ("An old radio. Its battery box is empty.", "Crackle... music!",
                 "The battery box lid sprang open: a lever handle."), reward_at=(0, 130), fly_to=(0, 125))
    # Spot 6: a wire cage; the pliers cut it open on the glass key.
    cage = [box(-160, -120, 320, 240, fill="#1a1626", stroke=IRON_D, width=4)]
    bars = [line([(x, -120), (x, 120)], SILVER, 4) for x in range(-140, 160, 28)] + \
        [line([(-160, y), (160, y)], SILVER, 3) for y in (-60, 0, 60)]
    cut = [line([(x, -120), (x, -30)], SILVER, 4) for x in range(-140, 160, 28) if abs(x) > 50] + \
        [line([(x, 40), (x, 120)], SILVER, 4) for x in range(-140, 160, 28)]
    target_spot(R, 6, "Wire cage", 424, 390, 0.2, (cage + bars + [poly(star_points(0, 0, 16, 7), fill="#bfe8f4")],),
                (cage + cut,), 12, 13, (-160, -120, 320, 240),
                ("A wire cage. Something glassy glints inside.", "Snip, snip, snip...",
                 "The wires are cut. The glass key is in reach."), reward_at=(0, 0))
    # Spot 7: the star map on the wall; a clue for the desk drawer's lock.
    chart = [box(-230, -150, 460, 300, fill="#1a2250", stroke=BRASS, width=5, r=6)]
    consts = []
    for i, (x, y) in enumerate(((-150, -40), (-110, -80), (-60, -30), (20, -90), (80, -40), (150, -70))):
        consts.append(poly(star_points(x, y, 9, 3.5), fill="#ffffff"))
    consts.append(line([(-150, -40), (-110, -80), (-60, -30), (20, -90), (80, -40), (150, -70)], "#ffffff66", 2))
    # The lock's name and its code drawn large, so that the room view shows them legibly too.
    clue_spot(R, 7, "Star map", 232, 122, 0.24,
              (chart + consts, [big("DESK", -220, -14, 440, 54, 48, color=GOLD),
                                big("2  5  3", -220, 40, 440, 84, 76, color="#ffffff")]),
              "Numbers among the stars: 'DESK 2 5 3'.",
              marks=[mark(symbols, "desk", "clue", -198, -118)])
    shapes, texts = room_back("#1a2040", "#141a34", "#3a3040", "#2a2230", "Observatory")
    shapes += [ellipse(300, 40, 240, 120, fill="#0b0e22", stroke=BRASS_D, width=3)]
    shapes += [poly(star_points(x, y, 4, 1.6), fill="#ffffffaa") for x, y in ((340, 70), (380, 96), (470, 66), (500, 90))]
    symbols[P + "Room3"] = sym(shapes=shapes, texts=texts, children=R.kids)


def orrery(R):
    """Room 3 spot 2: "a1" the dust cover (clickmc); "a2" the two rings r1, r2 (turned by taps,
    pointers up at 0); "a3".."a4" the centre opens; "a4" the fuse."""
    sy = R.symbols
    base = R.name(2)
    a1, a2, a3, a4 = 1, 2, 3, 14
    stand = [box(-260, -160, 520, 320, fill="#2a2f4a", stroke=BRASS_D, width=5, r=16),
             box(-40, 150, 80, 30, fill=BRASS_D)]
    cover = [ellipse(-250, -150, 500, 300, fill="#8a8478", stroke="#5a5448", width=3)]
    opened = [circle(-120, 0, 74, fill="#0b0a12", stroke=BRASS, width=3),
              circle(120, 0, 74, fill="#0b0a12", stroke=BRASS, width=3)]
    shapes = ranged(stand, a1, a4) + ranged(cover, a1, a1) + ranged(opened, a3 + 6, a4)
    texts = [hint("Something round under a dusty cover.", a1, a1),
             look.tap_label("tap the cover", -80, 100, 160, 18, size=14, color=MIST, frm=a1, to=a1),
             hint("An orrery: two rings. Tap a ring to turn it a twelfth.", a2, a2),
             label("ring 1", -160, 84, 80, 18, size=14, color=PALE, frm=a2, to=a2),
             label("ring 2", 80, 84, 80, 18, size=14, color=PALE, frm=a2, to=a2),
             hint("Both rings lock. The centre opens...", a3, a4 - 1),
             hint("A fuse lay in the orrery's heart.", a4, a4)]
    kids = [mark(sy, "orrery", "lock", -228, -128, frm=a1, to=a2),
            kid("r1", P + "Wheel", -120, 0, frm=a2, to=a2), kid("r2", P + "Wheel", 120, 0, frm=a2, to=a2),
            {"name": "w1", "symbol": P + "Wheel", "from": a3, "to": a3 + 5,
             "keys": [key(a3, -120, 0, rot=-90), key(a3 + 5, -120, 0, sx=0.1, sy=0.1, rot=-90)]},
            {"name": "w2", "symbol": P + "Wheel", "from": a3, "to": a3 + 5,
             "keys": [key(a3, 120, 0, rot=180), key(a3 + 5, 120, 0, sx=0.1, sy=0.1, rot=180)]},
            icon(11, 0, 0, 2.0, frm=a4, to=a4),
            kid("clickmc", look.opener(sy, base + "Cover", -250, -150, 500, 300, round_=True), 0, 0, frm=a1, to=a1)]
    content = sym(a4, labels={"a1": a1, "a2": a2, "a3": a3, "a4": a4}, shapes=shapes, texts=texts, children=kids)
    small = [circle(-120, 0, 70, fill="#2a3558", stroke=BRASS, width=5), circle(120, 0, 70, fill="#2a3558", stroke=BRASS, width=5)]
    picture, _ = room_picture(sy, base, [(stand + cover,), (stand + opened,)], 0.2, {2: (11, 0, 0)})
    R.spot(2, "Orrery", picture, content, 430, 150)


# --- inspection window ---------------------------------------------------------------------

def window_symbols(symbols):
    # Window 1: the tin box. "a1" locked (target: the tin key), "a2".."a3" the lid opens, "a3"
    # the lens inside.
    body = [box(-130, -20, 260, 120, fill="#9aa3ad", stroke="#4f5760", width=4, r=8),
            poly(star_points(-80, 50, 16, 7), fill=GOLD)]
    lid = [box(-136, -70, 272, 56, fill="#b8c0c8", stroke="#4f5760", width=4, r=10, frm=1, to=1),
           circle(0, 30, 12, fill=INK, frm=1, to=1), box(-3, 34, 6, 16, fill=INK, frm=1, to=1)]
    inside = [box(-120, -10, 240, 50, fill="#2a2f3a", frm=2),
              poly([(-136, -14), (136, -14), (120, -100), (-120, -100)], fill="#b8c0c8", stroke="#4f5760",
                   width=4, frm=9)]
    symbols[P + "TinLid"] = sym(shapes=[box(-136, -56, 272, 56, fill="#b8c0c8", stroke="#4f5760", width=4, r=10)])
    symbols[P + "In1"] = sym(
        E, labels={"a1": 1, "a2": 2, "a3": E}, shapes=body + lid + inside,
        texts=[look.hint("A tin box, locked. A small keyhole.", y=-150, frm=1, to=1),
               look.hint("Click...", y=-150, frm=2, to=E - 1),
               look.hint("The lid is open. Cotton wool lines the tin.", y=-150, frm=E, to=E)],
        children=[mark(symbols, "tin box", "lock", 95, 50, s=1.3, frm=1, to=E - 1),
                  {"name": "lid", "symbol": P + "TinLid", "from": 2, "to": 8,
                   "keys": [key(2, 0, -14), key(8, 0, -14, sx=1, sy=0.08)]},
                  {"name": "key", "symbol": icon_symbol(2), "from": 2, "to": 7,
                   "keys": [key(2, 40, 40, sx=1.4), key(7, 10, 40, sx=1.4, rot=90)]},
                  icon(3, 0, 10, 1.8, frm=E, to=E),
                  kid("hitMc", hitbox(symbols, P + "HitTinKeyhole", -30, 10, 60, 50), 0, 0, frm=1, to=1)])
    # Window 2: the star chart. "a1" rolled (clickmc), "a2" unrolled: the orrery's two rings as
    # they must stand, drawn with the very rings of the puzzle.
    symbols[P + "In2"] = sym(
        2, labels={"a1": 1, "a2": 2},
        shapes=[box(-150, -40, 300, 80, fill=PAPER, stroke=PAPER_D, width=3, r=36, frm=1, to=1),
                ellipse(-166, -40, 40, 80, fill="#d8c99f", stroke=PAPER_D, width=3, frm=1, to=1),
                box(-30, -40, 20, 80, fill="#3a5d8c", frm=1, to=1),
                box(-200, -120, 400, 250, fill="#1a2250", stroke=PAPER_D, width=6, frm=2, to=2)],
        texts=[look.hint("A rolled-up star chart, tied with a ribbon.", y=-150, frm=1, to=1),
               look.tap_label("tap to unroll", -60, 50, 120, 16, size=13, color=MIST, frm=1, to=1),
               look.hint("The orrery's rings, as they must be set.", y=-150, frm=2, to=2),
               label("THE ORRERY", -200, -114, 400, 24, size=20, color=GOLD, bold=True, frm=2, to=2),
               label("ring 1", -160, 90, 80, 20, size=16, color=PALE, bold=True, frm=2, to=2),
               label("ring 2", 80, 90, 80, 20, size=16, color=PALE, bold=True, frm=2, to=2)],
        children=[mark(symbols, "orrery", "clue", -175, -95, s=1.3, frm=2, to=2),
                  kid("goal1", P + "Wheel", -100, 10, frm=2, to=2, sx=0.9, rot=-90),
                  kid("goal2", P + "Wheel", 100, 10, frm=2, to=2, sx=0.9, rot=180),
                  kid("clickmc", look.opener(symbols, P + "HitChart", -166, -40, 316, 80), 0, 0, frm=1, to=1)])
    # Window 3: the old book. "a1" shut (clickmc), "a2".."a3" it opens, "a3" a glass slide
    # between the pages.
    shut = [box(-100, -130, 200, 260, fill="#6a2a3a", stroke="#2a0c18", width=5, r=6, frm=1, to=1),
            poly(star_points(0, -20, 40, 16), fill=GOLD, frm=1, to=1)]
    pages = [box(-200, -130, 200, 260, fill=PAPER, stroke=PAPER_D, width=3, frm=8),
             box(0, -130, 200, 260, fill=PAPER, stroke=PAPER_D, width=3, frm=8),
             box(-50, -60, 100, 70, fill="#b89a6a", frm=8)]
    pages += [line([(-180, y), (-20, y)], "#8a7a5a", 2, frm=8) for y in range(-100, 120, 24)]
    symbols[P + "BookCover"] = sym(shapes=[box(0, -130, 200, 260, fill="#6a2a3a", stroke="#2a0c18", width=5, r=6)])
    symbols[P + "In3"] = sym(
        E, labels={"a1": 1, "a2": 2, "a3": E}, shapes=shut + pages,
        texts=[look.hint("An old book with a gold star on its cover.", y=-150, frm=1, to=1),
               look.tap_label("tap to open", -60, 134, 120, 16, size=13, color=MIST, frm=1, to=1),
               look.hint("The pages fall open...", y=-150, frm=2, to=E - 1),
               look.hint("A glass slide was pressed between the pages.", y=-150, frm=E, to=E)],
        children=[{"name": "cover", "symbol": P + "BookCover", "from": 2, "to": 8,
                   "keys": [key(2, -100, 0), key(8, -100, 0, sx=-1, sy=1)]},
                  icon(15, 0, -26, 1.8, frm=E, to=E),
                  kid("clickmc", look.opener(symbols, P + "HitBook", -100, -130, 200, 260), 0, 0, frm=1, to=1)])
    symbols[P + "Window"] = sym(
        4, labels={"a1": 1, "a2": 2, "a3": 3, "empty": 4},
        shapes=[box(92, 46, 708, 434, fill="#000000a0", frm=1, to=3),
                box(236, 76, 420, 330, fill=DUSK, stroke=GOLD, width=3, r=16, frm=1, to=3)],
        texts=[label("Tin box", 236, 84, 420, 24, size=18, color=GOLD, bold=True, frm=1, to=1),
               label("Star chart", 236, 84, 420, 24, size=18, color=GOLD, bold=True, frm=2, to=2),
               label("Old book", 236, 84, 420, 24, size=18, color=GOLD, bold=True, frm=3, to=3)],
        children=[kid("in_1", P + "In1", 446, 250, frm=1, to=1, sx=0.9),
                  kid("in_2", P + "In2", 446, 250, frm=2, to=2, sx=0.9),
                  kid("in_3", P + "In3", 446, 250, frm=3, to=3, sx=0.8)])


# --- shared pieces, pages and the level Clip -----------------------------------------------

def common_symbols(symbols):
    scratch = {}
    look.hud_symbols(symbols, P, rooms=3)
    leaf, door = l1.door_symbol()
    scratch["L1_DoorLeaf"] = leaf
    scratch["L1_Door"] = door
    scratch["L1_CloseUpBack"] = look.closeup_back()
    add_renamed(symbols, scratch)
    for w in (6, 7, 9):
        symbols[P + "Dial%d" % w] = dial_symbol(w)
    symbols[P + "DialRing"] = sym(shapes=[circle(0, 0, 50, stroke=GOLD + "66", width=2)])
    symbols[P + "Wheel"] = wheel_symbol()
    symbols[P + "SlideTile"] = slide_tile_symbol()
    symbols[P + "LandTile"] = landscape_tile_symbol()
    symbols[P + "Sparkle"] = sym(shapes=[poly(star_points(0, 0, 30, 8, 8), fill="#fff6c8aa")])
    for n in range(1, 24):
        shapes, texts = split(icon_shapes(n))
        # a key carries the mark of its lock, in a corner its drawing leaves free
        marks = [mark(symbols, KEY_MARK[n], "clue", 18, -18, s=0.75)] if n in KEY_MARK else None
        symbols[icon_symbol(n)] = sym(shapes=shapes, texts=texts or None, children=marks)


def tower_backdrop(frm, to):
    ox = 230  # the tower stands right of the titles and the buttons
    out = [box(0, 0, 800, 480, fill=NIGHT, frm=frm, to=to),
           ellipse(-100, 280, 1000, 140, fill="#3a5d8c40", frm=frm, to=to),
           circle(150, 90, 40, fill=PALE, frm=frm, to=to), circle(136, 82, 36, fill=NIGHT, frm=frm, to=to),
           poly([(350 + ox, 390), (362 + ox, 150), (438 + ox, 150), (450 + ox, 390)], fill=INK, frm=frm, to=to),
           ellipse(340 + ox, 100, 120, 90, fill=INK, frm=frm, to=to),
           box(330 + ox, 140, 140, 16, fill=INK, frm=frm, to=to),
           box(388 + ox, 210, 24, 30, fill=GOLD + "aa", frm=frm, to=to),
           box(388 + ox, 290, 24, 30, fill=GOLD + "88", frm=frm, to=to),
           box(0, 380, 800, 100, fill=INK + "dd", frm=frm, to=to)]
    out += [poly(star_points(x, y, 5, 2), fill="#ffffffcc", frm=frm, to=to)
            for x, y in ((60, 200), (260, 60), (520, 40), (500, 150), (740, 70), (740, 220), (230, 230))]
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
        label("Level 3", 0, 46, 800, 56, size=48, color=GOLD, bold=True, frm=1, to=1),
        label("The Star Tower", 0, 104, 800, 30, size=24, color=MIST, frm=1, to=1),
        label("A study, a workshop, an observatory. One iron door.", 0, 396, 800, 22, size=16,
              color=PALE, frm=1, to=1),
        label("You escaped the Star Tower!", 0, 60, 800, 44, size=36, color=GOLD, bold=True, frm=fin, to=fin),
        label("Your score", 280, 160, 240, 24, size=18, color=MIST, frm=fin, to=fin)]
    final_shapes = [box(0, 0, 800, 480, fill=NIGHT, frm=fin, to=fin),
                    box(270, 146, 260, 120, fill=PLUM, stroke=GOLD, width=3, r=16, frm=fin, to=fin)]
    # The iron door the tower key freed, as the study last showed it: open on the way out.
    door_shapes, door_texts = l1.open_door_shapes(100, 360, fin, fin)
    final_shapes += door_shapes
    page_texts += door_texts
    final_shapes += [poly(star_points(x, y, r, r * 0.45), fill=GOLD, frm=fin, to=fin)
                     for x, y, r in ((220, 200, 22), (580, 200, 22), (160, 120, 12), (640, 120, 12),
                                     (100, 110, 8), (700, 320, 8))]
    rooms = [kid("Clip%d" % r, P + "Room%d" % r, 0, 0, frm=r + 1, to=r + 1) for r in range(1, 4)]
    hud = look.hud_children(2, 4, P)
    symbols["Level3Clip"] = sym(
        fin, labels={"StartPage": 1, "a1": 2, "a2": 3, "a3": 4, "FinalPage": fin},
        comment="Level 3's Clip: start page, rooms 1 to 3 on frames 2 to 4, final page. "
                "Written by art/level3_art.py.",
        shapes=tower_backdrop(1, 1) + final_shapes,
        texts=page_texts,
        children=[kid("play_btn", P + "Play", 315, 180, frm=1, to=1),
                  kid("loadbtn", P + "Continue", 315, 258, frm=1, to=1),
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
    look.readable_room_labels(symbols, "Level3Clip")
    look.finish(symbols, "level3_art.py")
    if paint:
        wire.apply(symbols, 3)
    return {
        "comment": "Level 3: the star tower. Written by art/level3_art.py.",
        "symbols": dict(sorted(symbols.items())),
    }


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out = os.path.join(here, "library", "level3.json")
    with open(out, "w") as f:
        json.dump(build(), f, indent=1)
        f.write("\n")
    print("wrote", out)


if __name__ == "__main__":
    main()
