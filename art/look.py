#!/usr/bin/env python3
"""The look every art generator shares: the palette, the shape helpers, and what all the screens
draw alike (buttons, the close-up back and its caption band, tap hints, dial faces, hit areas and
the HUD). A rule of the look is written here once; the shell and the three level generators
import it. Not a generator itself.
"""
import math
import re

INK = "#120d22"
DUSK = "#1f1838"
PLUM = "#3a2a5c"
HAZE = "#5a4686"
EMBER = "#c0703a"
GOLD = "#e8c67a"
MIST = "#b8aede"
PALE = "#f3e3b0"
# The level rooms' shared materials.

WOOD = "#6b4226"
WOOD_D = "#4a2c17"
WOOD_L = "#8d5b34"
BRASS = "#c9a64a"
BRASS_D = "#8a6d22"
IRON = "#5d6470"
IRON_D = "#3a3f48"
SILVER = "#c8ccd4"
STONE = "#7a7488"
STONE_D = "#55506a"
CREAM = "#efe4c8"
FLAME = "#ffb347"
FLAME_H = "#fff1a8"
WATER = "#3f7f9a"
ICE = "#cfeaf5"
RED = "#a8322d"
GREEN = "#4f9a5a"
GLASS = "#9fd3e655"
SHADOW = "#00000055"
HIT = "#00000000"  # invisible, for hit areas


def paint(s, fill, stroke, width, frm, to):
    """A shape's fill, stroke and frames: what every shape helper sets alike."""
    if fill:
        s["fill"] = fill
    if stroke:
        s["stroke"] = stroke
    if width:
        s["width"] = width
    return span(s, frm, to)


def rect(x, y, w, h, fill=None, stroke=None, width=None, frm=None, to=None, r=None):
    s = {"type": "roundrect" if r else "rect", "x": x, "y": y, "w": w, "h": h}
    if r:
        s["r"] = r
    return paint(s, fill, stroke, width, frm, to)


def ellipse(x, y, w, h, fill=None, stroke=None, width=None, frm=None, to=None):
    return paint({"type": "ellipse", "x": x, "y": y, "w": w, "h": h}, fill, stroke, width, frm, to)


def polygon(points, fill, frm=None, to=None):
    return poly(points, fill=fill, frm=frm, to=to)


def text(t, x, y, w, h, size=16, color="#ffffff", align="center", bold=False, frm=None, to=None):
    s = {"text": t, "x": x, "y": y, "w": w, "h": h, "size": size, "color": color, "align": align}
    if bold:
        s["bold"] = True
    return span(s, frm, to)


def span(item, frm, to):
    if frm is not None:
        item["from"] = frm
    if to is not None:
        item["to"] = to
    return item


def child(name, symbol, x=0, y=0, frm=None, to=None, keys=None):
    c = {"name": name, "symbol": symbol}
    if frm is not None:
        c["from"] = frm
    if to is not None:
        c["to"] = to
    if keys:
        c["keys"] = keys
    else:
        c["x"] = x
        c["y"] = y
    return c



def button(label, w, h, fill, size=22, color="#ffffff"):
    return {
        "shapes": [rect(0, 0, w, h, fill=fill, stroke=GOLD, width=2, r=12)],
        "texts": [text(label, 0, (h - size) / 2 - 2, w, size + 6, size=size, color=color, bold=True)],
    }


# --- shape helpers of the levels ------------------------------------------------------

def poly(points, fill=None, stroke=None, width=None, frm=None, to=None):
    s = {"type": "polygon", "points": [[round(x, 1), round(y, 1)] for x, y in points]}
    return paint(s, fill, stroke, width, frm, to)


def line(points, stroke, width=2, frm=None, to=None):
    s = {"type": "line", "points": [[round(x, 1), round(y, 1)] for x, y in points],
         "stroke": stroke, "width": width}
    return span(s, frm, to)


def circle(x, y, r, fill=None, stroke=None, width=None, frm=None, to=None):
    return ellipse(x - r, y - r, 2 * r, 2 * r, fill=fill, stroke=stroke, width=width, frm=frm, to=to)


def box(x, y, w, h, fill=None, stroke=None, width=None, frm=None, to=None, r=None):
    return rect(x, y, w, h, fill=fill, stroke=stroke, width=width, frm=frm, to=to, r=r)


def label(t, x, y, w, h=20, size=14, color=MIST, align="center", bold=False, frm=None, to=None):
    return text(t, x, y, w, h, size=size, color=color, align=align, bold=bold, frm=frm, to=to)


def kid(name, symbol, x=0, y=0, frm=None, to=None, keys=None, sx=None, sy=None, rot=None,
        visible=None):
    c = child(name, symbol, x, y, frm=frm, to=to, keys=keys)
    if not keys:
        if sx is not None:
            c["sx"] = sx
            c["sy"] = sy if sy is not None else sx
        if rot is not None:
            c["rot"] = rot
    if visible is not None:
        c["visible"] = visible
    return c


def key(frame, x, y, sx=1, sy=None, rot=0):
    k = {"frame": frame, "x": round(x, 1), "y": round(y, 1)}
    if sx != 1 or (sy is not None and sy != 1):
        k["sx"] = sx
        k["sy"] = sy if sy is not None else sx
    if rot:
        k["rot"] = rot
    return k


def sym(frames=1, labels=None, shapes=None, texts=None, children=None, autoplay=False,
        comment=None):
    s = {"frames": frames, "autoplay": autoplay}
    if comment:
        s["comment"] = comment
    if labels:
        s["labels"] = labels
    if shapes:
        s["shapes"] = shapes
    if texts:
        s["texts"] = texts
    if children:
        s["children"] = children
    return s


def extent(shapes, texts=()):
    """The box around shapes and texts, on any frame: (x0, y0, x1, y1)."""
    xs, ys = [], []
    for s in shapes:
        if "points" in s:
            xs += [p[0] for p in s["points"]]
            ys += [p[1] for p in s["points"]]
        else:
            xs += [s["x"], s["x"] + s["w"]]
            ys += [s["y"], s["y"] + s["h"]]
    for t in texts or ():
        xs += [t["x"], t["x"] + t["w"]]
        ys += [t["y"], t["y"] + t["h"]]
    return min(xs), min(ys), max(xs), max(ys)


def on_frame(items, f):
    return [i for i in items if i.get("from", 1) <= f <= i.get("to", f)]


def tap_areas(frames, shapes, texts=(), s=1.0, pad=0):
    """The invisible hit boxes of a picture, one a frame over what that frame draws, so that a
    spot takes taps on its picture and not on what another of its looks draws (a lamp's light
    only while it is lit)."""
    out = []
    for f in range(1, frames + 1):
        here = on_frame(shapes, f)
        if not here:
            continue
        x0, y0, x1, y1 = extent(here, on_frame(texts or [], f))
        out.append(box(x0 * s - pad, y0 * s - pad, (x1 - x0) * s + 2 * pad, (y1 - y0) * s + 2 * pad,
                       fill=HIT, frm=f, to=f))
    # One box for frames that draw alike.
    merged = []
    for b in out:
        last = merged[-1] if merged else None
        if last and all(last[k] == b[k] for k in ("x", "y", "w", "h")) and last["to"] == b["from"] - 1:
            last["to"] = b["to"]
        else:
            merged.append(dict(b))
    if len(merged) == 1:
        merged[0].pop("from")
        merged[0].pop("to")
    return merged


def pic(labels, shapes, texts=None, children=None):
    """A room picture; an invisible box behind what each look draws makes the object a tap
    target."""
    n = max(labels.values())
    return sym(n, labels=labels, shapes=tap_areas(n, shapes, texts) + shapes, texts=texts,
               children=children)


def hitbox(symbols, name, x, y, w, h, round_=False):
    """An invisible hit area (a target `hitMc`)."""
    if name not in symbols:
        shape = ellipse(x, y, w, h, fill=HIT) if round_ else box(x, y, w, h, fill=HIT)
        symbols[name] = sym(shapes=[shape])
    return name


OPENER_RING = "#f3e3b066"  # the faint ring round a part of a close-up that opens or moves


def opener(symbols, name, x, y, w, h, round_=False):
    """The hit area of a part that answers a tap with no item (`clickmc`): drawn as a faint
    ring, so that the player sees there is more to it."""
    if name not in symbols:
        if round_:
            shape = ellipse(x, y, w, h, fill=HIT, stroke=OPENER_RING, width=2)
        else:
            shape = box(x, y, w, h, fill=HIT, stroke=OPENER_RING, width=2, r=min(12, w / 4, h / 4))
        symbols[name] = sym(shapes=[shape])
    return name


# --- legibility ----------------------------------------------------------------------------------

def luminance(colour):
    rgb = [int(colour[i:i + 2], 16) / 255 for i in (1, 3, 5)]
    lin = [c / 12.92 if c <= 0.03928 else ((c + 0.055) / 1.055) ** 2.4 for c in rgb]
    return 0.2126 * lin[0] + 0.7152 * lin[1] + 0.0722 * lin[2]


def contrast(fg, bg):
    a, b = sorted((luminance(fg), luminance(bg)), reverse=True)
    return (a + 0.05) / (b + 0.05)


TAP_FILL = "#120d22d8"  # a dark pill behind tap hints, whatever lies under them
TAP_TEXT = PALE
assert contrast(TAP_TEXT, TAP_FILL[:7]) >= 4.5


def tap_label(t, x, y, w, h=16, size=12, color=None, frm=None, to=None, bold=False):
    """A small "tap ..." hint, on a dark pill so that it reads on any picture (contrast at least
    4.5:1). The pill is drawn among the symbol's shapes by finish(); `color` is ignored."""
    tw = min(w, text_width(t, size, bold) + 14)
    pill = box(x + (w - tw) / 2, y - 1, tw, h + 2, fill=TAP_FILL, r=(h + 2) / 2, frm=frm, to=to)
    out = label(t, x, y, w, h, size=size, color=TAP_TEXT, bold=bold, frm=frm, to=to)
    out["_pill"] = pill
    return out


# The widths of the printable ASCII characters (from the space), in hundredths of an em, of the
# page's sans-serif face as the test browser draws it (DejaVu Sans; regular, then bold): among the
# widest faces a phone shows, so a text that fits by them fits there.
GLYPH_W = ([
    32, 40, 46, 84, 64, 95, 78, 27, 39, 39, 50, 84, 32, 36, 32, 34, 64, 64, 64, 64, 64, 64, 64, 64,
    64, 64, 34, 34, 84, 84, 84, 53, 100, 68, 69, 70, 77, 63, 58, 77, 75, 29, 29, 66, 56, 86, 75, 79,
    60, 79, 69, 63, 61, 73, 68, 99, 69, 61, 69, 39, 34, 39, 84, 50, 50, 61, 63, 55, 63, 62, 35, 63,
    63, 28, 28, 58, 28, 97, 63, 61, 63, 63, 41, 52, 39, 63, 59, 82, 59, 59, 52, 64, 34, 64, 84,
], [
    35, 46, 52, 84, 70, 100, 87, 31, 46, 46, 52, 84, 38, 42, 38, 37, 70, 70, 70, 70, 70, 70, 70, 70,
    70, 70, 40, 40, 84, 84, 84, 58, 100, 77, 76, 73, 83, 68, 68, 82, 84, 37, 37, 77, 64, 100, 84, 85,
    73, 85, 77, 72, 68, 81, 77, 110, 77, 72, 73, 46, 37, 46, 84, 50, 50, 67, 72, 59, 72, 68, 44, 72,
    71, 34, 34, 67, 34, 104, 71, 69, 72, 72, 49, 60, 48, 71, 65, 92, 65, 65, 58, 71, 37, 71, 84,
])


def text_width(t, size, bold=False):
    """A line's width in the page's sans-serif face (GLYPH_W; a character outside it as wide as
    an em)."""
    widths = GLYPH_W[1 if bold else 0]
    return size * sum(widths[ord(c) - 32] if 32 <= ord(c) < 127 else 100 for c in t) / 100


def children_resolve(symbols):
    """Every child of a file's symbols names a symbol of the same file."""
    for name, s in symbols.items():
        for c in s.get("children", []):
            if c["symbol"] not in symbols:
                raise SystemExit("%s: child %s refers to unknown symbol %s" % (name, c["name"], c["symbol"]))


def finish(symbols, where):
    """The last pass over a file's symbols: tap hints get their pills and must show, and every
    text must fit."""
    hints = []
    for name, s in symbols.items():
        texts = []
        for t in s.get("texts", []):
            if "_pill" in t:  # a text may be shared between symbols: copy, never change it
                pill = {k: v for k, v in t["_pill"].items() if k not in ("from", "to")}
                t = {k: v for k, v in t.items() if k != "_pill"}
                for k in ("from", "to"):
                    if k in t:
                        pill[k] = t[k]
                s["shapes"] = list(s.get("shapes", [])) + [pill]
                hints.append((name, t))
            texts.append(t)
        if texts:
            s["texts"] = texts
    check_texts(symbols, where)
    check_covered(symbols, where, hints + captions(symbols))
    check_overlaps(symbols, where, {id(t) for _, t in hints})
    check_backings(symbols, where)


def solid(colour):
    return colour is not None and (len(colour) == 7 or int(colour[7:], 16) >= 0x80)


def placement_at(c, f):
    """A child's placement on its parent's frame f: its last key at or before f."""
    keys = [k for k in c.get("keys", []) if k["frame"] <= f] or c.get("keys", [])[:1] or [c]
    k = keys[-1]
    return k.get("x", 0), k.get("y", 0), k.get("sx", 1), k.get("sy", k.get("sx", 1))


def solid_boxes(symbols, name, x=0.0, y=0.0, sx=1.0, sy=1.0, depth=0):
    """The boxes of what a symbol fills solidly on its first frame, in its parent's units for a
    placement at (x, y) scaled (sx, sy)."""
    s = symbols.get(name)
    if s is None or depth > 16:
        return []
    out = []
    for sh in on_frame(s.get("shapes", []), 1):
        if solid(sh.get("fill")):
            x0, y0, x1, y1 = extent([sh])
            xs, ys = sorted((x + x0 * sx, x + x1 * sx)), sorted((y + y0 * sy, y + y1 * sy))
            out.append((xs[0], ys[0], xs[1], ys[1]))
    for c in on_frame(s.get("children", []), 1):
        if c.get("visible", True):
            cx, cy, csx, csy = placement_at(c, 1)
            out += solid_boxes(symbols, c["symbol"], x + cx * sx, y + cy * sy, sx * csx, sy * csy, depth + 1)
    return out


def captions(symbols):
    """The close-ups' caption lines (hint() in the caption band): (symbol name, text)."""
    band = hint("")
    return [(name, t) for name, s in symbols.items() for t in s.get("texts", [])
            if t["text"] and abs(t["x"] - band["x"]) < 1 and abs(t["y"] - band["y"]) < 1]


def check_covered(symbols, where, hints):
    """A symbol's texts are drawn before its children: no tap hint or caption may lie under a
    child that fills over it on its first frame (a "tap ..." under a cover says nothing, a caption
    cut by a lid says half). Fails the build with the symbol, the text and the child."""
    bad = []
    for name, t in hints:
        s = symbols[name]
        f = t.get("from", 1)
        tw = min(t["w"], text_width(t["text"], t.get("size", 16), t.get("bold", False)))
        tx = t["x"] + ((t["w"] - tw) / 2 if t.get("align", "center") == "center" else 0)
        for c in on_frame(s.get("children", []), f):
            if not c.get("visible", True):
                continue
            cx, cy, csx, csy = placement_at(c, f)
            for b in solid_boxes(symbols, c["symbol"], cx, cy, csx, csy):
                if b[0] < tx + tw and tx < b[2] and b[1] < t["y"] + t["h"] and t["y"] < b[3]:
                    bad.append("%s: symbol %s: text %r (frame %d) lies under child %s"
                               % (where, name, t["text"], f, c["name"]))
                    break
    if bad:
        raise SystemExit("\n".join(bad))


# The children a tap lands on: targets, openers, pickups, puzzle pieces, spots, buttons.
TAP_PART = re.compile(r"^(hitMc|clickmc|obj\d+_\d+|c\d+|m\d+|r\d+|md\d+|hit\d+|.*Btn|.*_btn|loadbtn|L\d+)$")


def ink_box(t):
    """Where a text's letters are drawn (a generous box): centred on its box's middle line, as
    wide as its longest line (never wider than its box), aligned as it is."""
    size = t.get("size", 16)
    lines = t["text"].split("\n")
    w = min(t["w"], max(text_width(line, size, t.get("bold", False)) for line in lines))
    align = t.get("align", "center")
    x = t["x"] + ((t["w"] - w) / 2 if align == "center" else t["w"] - w if align == "right" else 0)
    h = size * (0.8 + 1.2 * (len(lines) - 1))
    y = t["y"] + t["h"] / 2 - h / 2
    return x, y, x + w, y + h


def placed(b, x, y, sx, sy):
    xs, ys = sorted((x + b[0] * sx, x + b[2] * sx)), sorted((y + b[1] * sy, y + b[3] * sy))
    return xs[0], ys[0], xs[1], ys[1]


def drawn_box(symbols, name, depth=0):
    """The box round what a symbol draws on its first frame, its children's too."""
    s = symbols.get(name)
    if s is None or depth > 16:
        return None
    boxes = [extent([sh]) for sh in on_frame(s.get("shapes", []), 1)]
    boxes += [ink_box(t) for t in on_frame(s.get("texts", []), 1) if t["text"]]
    for c in on_frame(s.get("children", []), 1):
        if c.get("visible", True):
            b = drawn_box(symbols, c["symbol"], depth + 1)
            if b:
                boxes.append(placed(b, *placement_at(c, 1)))
    if not boxes:
        return None
    return (min(b[0] for b in boxes), min(b[1] for b in boxes), max(b[2] for b in boxes),
            max(b[3] for b in boxes))


def shown_parts(symbols, name, skip, f=1, depth=0):
    """The texts and the parts a tap lands on that a symbol shows on frame f, its children on
    their first frame, in its units: ([(box, text)], [(box, part name)])."""
    s = symbols.get(name)
    if s is None or depth > 16:
        return [], []
    texts = [(ink_box(t), t["text"]) for t in on_frame(s.get("texts", []), f)
             if t["text"] and id(t) not in skip]
    parts = []
    for c in on_frame(s.get("children", []), f):
        if not c.get("visible", True):
            continue
        at = placement_at(c, f)
        if TAP_PART.match(c["name"]):
            b = drawn_box(symbols, c["symbol"])
            if b:
                parts.append((placed(b, *at), c["name"]))
            continue
        ts, ps = shown_parts(symbols, c["symbol"], skip, 1, depth + 1)
        texts += [(placed(b, *at), t) for b, t in ts]
        parts += [(placed(b, *at), n) for b, n in ps]
    return texts, parts


def check_overlaps(symbols, where, skip):
    """No text may overlap another text or a part that takes taps: not a caption over a
    picture's target, not a title over a piece, not two labels over each other. Each frame of
    each symbol is checked with its children on any of their frames (theirs as they first
    show); what one child holds inside its own symbol is checked there. Left out: a tap hint (it says "tap" on its part), a text
    wholly inside a part (the part's own label), and what a later child covers with a solid
    fill of its own (a window or a dialog over the room). Fails the build with the symbol, the
    frame and both."""
    bad = []

    def meets(a, b):
        return a[0] < b[2] - 0.5 and b[0] < a[2] - 0.5 and a[1] < b[3] - 0.5 and b[1] < a[3] - 0.5

    def inside(a, b):
        return b[0] <= a[0] and b[1] <= a[1] and a[2] <= b[2] and a[3] <= b[3]

    for name, s in symbols.items():
        for f in range(1, s.get("frames", 1) + 1):
            # In drawing order: the symbol's own texts, then each child (texts, tap parts and
            # the solid fills that cover what lies under it).
            groups = [([(ink_box(t), t["text"]) for t in on_frame(s.get("texts", []), f)
                        if t["text"] and id(t) not in skip], [], [])]
            for c in on_frame(s.get("children", []), f):
                if not c.get("visible", True):
                    continue
                at = placement_at(c, f)
                cover = solid_boxes(symbols, c["symbol"], *at)
                if TAP_PART.match(c["name"]):
                    b = drawn_box(symbols, c["symbol"])
                    groups.append(([], [(placed(b, *at), c["name"])] if b else [], cover))
                else:
                    # The child on any of its own frames: its frame and the parent's are apart.
                    ts, ps = [], []
                    for fc in range(1, symbols.get(c["symbol"], {}).get("frames", 1) + 1):
                        more = shown_parts(symbols, c["symbol"], skip, fc)
                        ts += more[0]
                        ps += more[1]
                    groups.append(([(placed(b, *at), t) for b, t in ts],
                                   [(placed(b, *at), n) for b, n in ps], cover))
            own = groups[0][0]
            for j, (b, t) in enumerate(own):
                for b2, t2 in own[j + 1:]:
                    if meets(b, b2):
                        bad.append("%s: symbol %s frame %d: text %r overlaps text %r" % (where, name, f, t, t2))
            for gi, (ts, ps, _) in enumerate(groups):
                for ts2, ps2, cover in groups[gi + 1:]:
                    def shows(a, b):  # a (under) and b (over) meet where b's child does not cover a
                        if not meets(a, b):
                            return False
                        both = (max(a[0], b[0]), max(a[1], b[1]), min(a[2], b[2]), min(a[3], b[3]))
                        return not any(inside(both, c) for c in cover)
                    for b, t in ts:
                        bad += ["%s: symbol %s frame %d: text %r overlaps text %r" % (where, name, f, t, t2)
                                for b2, t2 in ts2 if shows(b, b2)]
                        bad += ["%s: symbol %s frame %d: text %r overlaps tap part %s" % (where, name, f, t, n2)
                                for b2, n2 in ps2 if shows(b, b2) and not inside(b, b2)]
                    for b, n in ps:
                        bad += ["%s: symbol %s frame %d: text %r overlaps tap part %s" % (where, name, f, t2, n)
                                for b2, t2 in ts2 if shows(b, b2) and not inside(b2, b)]
    if bad:
        raise SystemExit("\n".join(sorted(set(bad))))


def span_at(shape, y):
    """Where a filled shape lies along the row y: (x0, x1), or None off it."""
    kind = shape.get("type")
    if kind in ("rect", "roundrect"):
        if not shape["y"] <= y <= shape["y"] + shape["h"]:
            return None
        return shape["x"], shape["x"] + shape["w"]
    if kind == "ellipse":
        rx, ry = shape["w"] / 2, shape["h"] / 2
        cx, cy = shape["x"] + rx, shape["y"] + ry
        if ry <= 0 or abs(y - cy) > ry:
            return None
        half = rx * math.sqrt(max(0.0, 1 - ((y - cy) / ry) ** 2))
        return cx - half, cx + half
    if kind == "polygon":
        pts = shape["points"]
        xs = []
        for (x0, y0), (x1, y1) in zip(pts, pts[1:] + pts[:1]):
            if (y0 <= y <= y1 or y1 <= y <= y0) and y0 != y1:
                xs.append(x0 + (y - y0) * (x1 - x0) / (y1 - y0))
        return (min(xs), max(xs)) if len(xs) >= 2 else None
    return None


def check_backings(symbols, where):
    """A text painted on a filled shape of its own symbol (the last one drawn under its middle
    on its frame: a plate, a hull, a sign) must fit that shape as it fits its box, with room to
    spare at each end of its top and bottom rows: a code on a hull, a label on a plate, not
    letters hanging over their edges. Fails the build with the symbol and the text."""
    bad = []
    for name, s in symbols.items():
        for t in s.get("texts", []):
            if not t["text"]:
                continue
            f = t.get("from", 1)
            x0, y0, x1, y1 = ink_box(t)
            cx, cy = (x0 + x1) / 2, (y0 + y1) / 2
            under = None
            for sh in on_frame(s.get("shapes", []), f):
                if solid(sh.get("fill")) and sh.get("type") != "line":
                    sp = span_at(sh, cy)
                    if sp and sp[0] <= cx <= sp[1]:
                        under = sh
            if under is None:
                continue
            size = t.get("size", 16)
            spare = min(size, t["w"] / 10) / 2 if t.get("align", "center") == "center" else 0
            # The top and bottom rows of its letters; on a round plate the rows a quarter in
            # (letters' corners are mostly empty, and a round plate curves away there).
            inset = (y1 - y0) / 4 if under.get("type") == "ellipse" else 0
            for y in (y0 + inset, y1 - inset):
                sp = span_at(under, y)
                if sp is None or x0 - spare < sp[0] - 1 or x1 + spare > sp[1] + 1:
                    bad.append("%s: symbol %s: text %r (frame %d) runs over the edge of the %s it is painted on"
                               % (where, name, t["text"], f, under.get("type")))
                    break
    if bad:
        raise SystemExit("\n".join(bad))


def check_texts(symbols, where):
    """Every text must fit its box, a centred one with room to spare at each end: fails
    the build with the symbol and the text."""
    bad = []
    for name, s in symbols.items():
        for t in s.get("texts", []):
            size = t.get("size", 16)
            room = t["w"] - (min(size, t["w"] / 10) if t.get("align", "center") == "center" else 0)
            if t["text"] and text_width(t["text"], size, t.get("bold", False)) > room + 1:
                bad.append("%s: symbol %s: text %r (size %s) is wider than its box (%s)"
                           % (where, name, t["text"], t.get("size", 16), t["w"]))
    if bad:
        raise SystemExit("\n".join(bad))



# --- close-ups: the back and the caption band --------------------------------------------

CX, CY = 446, 262  # close-up centre, in room Clip coordinates
CS = 0.85          # close-up contents are drawn large and shown at this scale


def closeup_back():
    return sym(shapes=[box(92, 46, 708, 434, fill="#0d0a1af2"),
                       box(104, 54, 684, 420, fill="#241c3c", stroke=HAZE, width=2, r=14)])


# Close-up captions sit in a band at the top (the bottom of the screen may carry a banner): the
# title, then a line on what the player sees in this state.
CAPTION_X, CAPTION_Y, CAPTION_W = 112, 56, 590


def title_symbol(t):
    return sym(texts=[label(t, 0, 0, CAPTION_W, 22, size=17, color=GOLD, bold=True, align="left")])


def hint(t, y=None, frm=None, to=None, color=PALE):
    if y is None:  # the caption band, in content coordinates
        return label(t, (CAPTION_X - CX) / CS, (CAPTION_Y + 22 - CY) / CS, CAPTION_W / CS, 22 / CS,
                     size=round(15 / CS, 1), color=color, align="left", frm=frm, to=to)
    return label(t, -300, y, 600, 22, size=15, color=color, frm=frm, to=to)



# --- HUD, arrows, overlays -----------------------------------------------------------------

def round_button(glyph_shapes, r=19, fill=HAZE):
    return sym(shapes=[circle(r, r, r, fill=fill, stroke=GOLD, width=2)] + glyph_shapes)


def speaker_frames(s=1.0, frames=3, ox=0, oy=0):
    """A speaker in a 38 x 38 box (times s, at ox, oy) for each state of a sound switch: frame 1
    sound on (a wave), frame 2 partly off (one wave, dimmed), frame 3 (or 2 of a two-frame
    switch) all off (a red cross where the waves were)."""
    def pt(x, y):
        return (ox + x * s, oy + y * s)

    def body(f, fill):
        return poly([pt(10, 15), pt(16, 15), pt(23, 9), pt(23, 29), pt(16, 23), pt(10, 23)],
                    fill=fill, frm=f, to=f)
    off = frames
    out = [body(1, PALE), line([pt(26, 13), pt(29, 19), pt(26, 25)], PALE, 2 * s, frm=1, to=1)]
    if frames == 3:
        out += [body(2, MIST), line([pt(26, 13), pt(29, 19), pt(26, 25)], MIST, 2 * s, frm=2, to=2)]
    out += [body(off, MIST), line([pt(26, 13), pt(33, 25)], "#ff6b5e", 3 * s, frm=off, to=off),
            line([pt(33, 13), pt(26, 25)], "#ff6b5e", 3 * s, frm=off, to=off)]
    return out


def hud_symbols(symbols, p="L1_", rooms=4):
    """The HUD bar, its buttons, the room arrows and the HUD's panels, as symbols named p + ..."""
    answer_symbols(symbols, p)
    # The countdown starts again when it runs out and nothing hangs on it: it is labelled and
    # drawn as a cycle (a looping arrow, a quiet colour), not as a deadline. The room number
    # (`sizetxt`) has its own label, and each room frame its own field that already holds that
    # room's number: the logic writes it only on Continue, so a new game would show nothing.
    loop = [ellipse(244, 5, 10, 10, stroke=MIST, width=1.5), poly([(252, 3), (256, 8), (250, 8)], fill=MIST)]
    # Frame 1 is the bar as it always looked; frame 2 (setting hud_look) a game's: an icon and a
    # caption that says what each number is, and under the countdown a band that drains as the
    # seconds pass and fills again when it starts over (`timeBar`, frame 1 full).
    f1 = {"frm": 1, "to": 1}
    bar = [box(92, 0, 708, 46, fill="#120d22e8"), line([(92, 45), (800, 45)], HAZE, 2)]
    star = poly([(109 + 5.5 * math.cos(math.pi / 2 + k * math.pi / 5) * (1 if k % 2 == 0 else 0.45),
                  11 - 5.5 * math.sin(math.pi / 2 + k * math.pi / 5) * (1 if k % 2 == 0 else 0.45))
                 for k in range(10)], fill=GOLD, frm=2, to=2)
    glass = [poly([(215, 5), (225, 5), (220, 11)], fill=MIST, frm=2, to=2),
             poly([(220, 11), (225, 17), (215, 17)], fill=MIST + "88", frm=2, to=2),
             line([(214, 5), (226, 5)], MIST, 1.5, frm=2, to=2),
             line([(214, 17), (226, 17)], MIST, 1.5, frm=2, to=2)]
    door = [box(301, 5, 9, 12, fill=WOOD_L, stroke=PALE, width=1, frm=2, to=2),
            circle(308, 11, 1, fill=GOLD, frm=2, to=2)]
    band = box(214, 41, 80, 3, fill="#ffffff22", frm=2, to=2)
    symbols[p + "HudBar"] = sym(
        2, labels={"plain": 1, "game": 2},
        shapes=[span(dict(s), 1, 2) for s in bar] + [span(dict(s), 1, 1) for s in loop] +
        [star] + glass + door + [band],
        texts=[label("Score", 104, 4, 60, 14, size=11, color=MIST, align="left", **f1),
               label("Cycle", 214, 4, 60, 14, size=11, color=MIST, align="left", **f1),
               label("Room", 300, 4, 50, 14, size=11, color=MIST, align="left", **f1),
               label("+7 a second", 118, 4, 90, 14, size=10, color=MIST, align="left", frm=2, to=2),
               label("runs, restarts", 229, 4, 70, 14, size=10, color=MIST, align="left", frm=2, to=2),
               label("room", 313, 4, 36, 14, size=10, color=MIST, align="left", frm=2, to=2)],
        children=[kid("timeBar", p + "TimeBand", 214, 41, frm=2, to=2)])
    # The countdown's band: 49 frames from full (480 s left) to empty (the last seconds).
    band_frames = 49
    symbols[p + "TimeBand"] = sym(band_frames, shapes=[
        box(0, 0, max(1, round(80 * (band_frames - f) / (band_frames - 1))), 3,
            fill=GOLD if f < band_frames - 6 else EMBER, frm=f, to=f)
        for f in range(1, band_frames + 1)])
    symbols[p + "ScoreText"] = sym(texts=[label("0", 0, 0, 100, 26, size=20, color=GOLD, bold=True,
                                               align="left")])
    symbols[p + "TimeText"] = sym(texts=[label("480", 0, 0, 80, 26, size=18, color=MIST, align="left")])
    for r in range(1, rooms + 1):
        symbols[p + "SizeText%d" % r] = sym(texts=[label(str(r), 0, 0, 40, 26, size=18, color=PALE,
                                                         bold=True, align="left")])
    # Music note, speaker, house and question mark glyphs inside 38 x 38 round buttons.
    # The mute button: frame 1 as it always looked; the logic shows frames 2 (music or effects
    # off) and 3 (both off) with the setting hud_look.
    symbols[p + "MuteBtn"] = sym(3, shapes=[circle(19, 19, 19, fill=HAZE, stroke=GOLD, width=2)] +
                                 speaker_frames())
    house = [poly([(19, 8), (31, 19), (27, 19), (27, 30), (11, 30), (11, 19), (7, 19)], fill=PALE),
             box(16, 22, 6, 8, fill=HAZE)]
    symbols[p + "HomeBtn"] = round_button(house)
    symbols[p + "HintBtn"] = sym(shapes=[circle(19, 19, 19, fill=EMBER, stroke=GOLD, width=2)],
                                texts=[label("?", 0, 6, 38, 26, size=22, color="#ffffff", bold=True)])
    # Room arrows.
    symbols[p + "ArrowLeft"] = sym(shapes=[box(0, 0, 44, 64, fill="#3a2a5cc0", stroke=GOLD, width=2, r=10),
                                          poly([(30, 14), (30, 50), (12, 32)], fill=PALE)])
    symbols[p + "ArrowRight"] = sym(shapes=[box(0, 0, 44, 64, fill="#3a2a5cc0", stroke=GOLD, width=2, r=10),
                                           poly([(14, 14), (14, 50), (32, 32)], fill=PALE)])
    symbols[p + "ArrowUp"] = sym(shapes=[box(0, 0, 64, 40, fill="#3a2a5cc0", stroke=GOLD, width=2, r=10),
                                        poly([(14, 30), (50, 30), (32, 10)], fill=PALE)])
    symbols[p + "ArrowDown"] = sym(shapes=[box(0, 0, 72, 44, fill="#c0703ae0", stroke=GOLD, width=2, r=10),
                                          poly([(20, 12), (52, 12), (36, 34)], fill="#ffffff")],
                                  texts=[label("back", 0, 44, 72, 14, size=11, color=PALE)])
    # Mute panel.
    symbols[p + "SwitchMusic"] = sym(2, labels={"a1": 1, "a2": 2}, shapes=[
        box(0, 0, 200, 44, fill=PLUM, stroke=HAZE, width=2, r=10),
        circle(176, 22, 12, fill=GREEN, frm=1, to=1), circle(176, 22, 12, fill="#6d6488", frm=2, to=2),
        line([(168, 14), (184, 30)], RED, 3, frm=2, to=2)],
        texts=[label("Music: on", 12, 12, 150, 20, size=16, color=PALE, align="left", frm=1, to=1),
               label("Music: off", 12, 12, 150, 20, size=16, color=MIST, align="left", frm=2, to=2)])
    symbols[p + "SwitchEffects"] = sym(2, labels={"a1": 1, "a2": 2}, shapes=[
        box(0, 0, 200, 44, fill=PLUM, stroke=HAZE, width=2, r=10),
        circle(176, 22, 12, fill=GREEN, frm=1, to=1), circle(176, 22, 12, fill="#6d6488", frm=2, to=2),
        line([(168, 14), (184, 30)], RED, 3, frm=2, to=2)],
        texts=[label("Sounds: on", 12, 12, 150, 20, size=16, color=PALE, align="left", frm=1, to=1),
               label("Sounds: off", 12, 12, 150, 20, size=16, color=MIST, align="left", frm=2, to=2)])
    symbols[p + "CloseX"] = sym(shapes=[circle(16, 16, 16, fill=EMBER, stroke=GOLD, width=2),
                                       line([(10, 10), (22, 22)], "#ffffff", 3),
                                       line([(22, 10), (10, 22)], "#ffffff", 3)])
    symbols[p + "Rate"] = button("Rate us", 120, 40, HAZE, size=16)
    symbols[p + "MutePanel"] = sym(
        shapes=[box(0, 0, 800, 480, fill="#000000a0"),
                box(270, 100, 260, 270, fill=DUSK, stroke=GOLD, width=3, r=16)],
        texts=[label("Sound", 270, 112, 260, 30, size=24, color=GOLD, bold=True)],
        children=[kid("bg_snd", p + "SwitchMusic", 300, 160),
                  kid("e_snd", p + "SwitchEffects", 300, 214),
                  kid("rateBtn", p + "Rate", 340, 300),
                  kid("cls", p + "CloseX", 490, 108)])
    symbols[p + "Yes"] = button("Yes", 100, 44, EMBER, size=20)
    symbols[p + "No"] = button("No", 100, 44, HAZE, size=20)
    symbols[p + "HomePanel"] = sym(
        shapes=[box(0, 0, 800, 480, fill="#000000a0"),
                box(220, 140, 360, 190, fill=DUSK, stroke=GOLD, width=3, r=16)],
        texts=[label("Leave for the level list?", 220, 160, 360, 30, size=22, color=PALE, bold=True),
               label("Your progress is kept.", 220, 196, 360, 22, size=16, color=MIST)],
        children=[kid("hmeYesBtn", p + "Yes", 270, 250), kid("hmeNoBtn", p + "No", 430, 250)])
    symbols[p + "HintPanel"] = sym(
        shapes=[box(0, 0, 220, 60, fill=DUSK, stroke=GOLD, width=2, r=10)],
        texts=[label("The walkthrough opens", 0, 10, 220, 20, size=14, color=PALE),
               label("in your browser.", 0, 30, 220, 20, size=14, color=MIST)])
    symbols[p + "Ok"] = button("OK", 120, 44, EMBER, size=20)
    symbols[p + "Offline"] = sym(
        shapes=[box(0, 0, 800, 480, fill="#000000c0"),
                box(200, 130, 400, 210, fill=DUSK, stroke=GOLD, width=3, r=16),
                poly([(400, 150), (432, 204), (368, 204)], fill=EMBER),
                box(397, 166, 6, 22, fill=INK), box(397, 192, 6, 6, fill=INK)],
        texts=[label("No internet connection", 200, 214, 400, 30, size=22, color=PALE, bold=True),
               label("Connect to keep playing.", 200, 246, 400, 22, size=16, color=MIST)],
        children=[kid("okBtn", p + "Ok", 340, 282)])


# In the HUD bar's free middle, between the counters and the buttons: in every view it covers no
# caption, no arrow and nothing of the room or close-up.
ANSWER_X, ANSWER_Y, ANSWER_W, ANSWER_H = 350, 4, 302, 38


def answer_symbols(symbols, p):
    """The answer to a move that changes nothing: a line the logic sets (`answer`, hidden until
    then; a long one on two lines) on a band in the HUD bar; and the marks of the hint's next
    step, four corner brackets round a unit box (-50..50) that the logic fits to the Clip to
    tap. Lines only, so that a tap inside the marks reaches what they mark."""
    symbols[p + "AnswerBand"] = sym(shapes=[box(0, 0, ANSWER_W, ANSWER_H, fill="#120d22f0", stroke=GOLD,
                                                width=2, r=8)])
    symbols[p + "AnswerText"] = sym(texts=[label("", 8, 2, ANSWER_W - 16, ANSWER_H - 4, size=12,
                                                 color=PALE, align="left")])
    symbols[p + "Answer"] = sym(children=[kid("band", p + "AnswerBand", 0, 0),
                                          kid("txt", p + "AnswerText", 0, 0)])
    corners = []
    for sx in (-1, 1):
        for sy in (-1, 1):
            corners.append(line([(50 * sx, 50 * sy - 22 * sy), (50 * sx, 50 * sy), (50 * sx - 22 * sx, 50 * sy)],
                                GOLD, 5))
    symbols[p + "HintMark"] = sym(shapes=corners)


def hud_children(frm, to, p="L1_"):
    """The HUD and panel of every room frame, one instance each across the rooms."""
    return [
        kid("LeftBtn", p + "ArrowLeft", 98, 208, frm=frm, to=to),
        kid("RightBtn", p + "ArrowRight", 750, 208, frm=frm, to=to),
        kid("UpBtn", p + "ArrowUp", 414, 54, frm=frm, to=to),
        kid("DownBtn", p + "ArrowDown", 716, 408, frm=frm, to=to),
        kid("hudBar", p + "HudBar", 0, 0, frm=frm, to=to),
        kid("Scoretxt", p + "ScoreText", 104, 17, frm=frm, to=to),
        kid("TimeTxt", p + "TimeText", 214, 17, frm=frm, to=to),
    ] + [kid("sizetxt", p + "SizeText%d" % (f - frm + 1), 300, 17, frm=f, to=f) for f in range(frm, to + 1)] + [
        kid("HINT_BTN", p + "HintBtn", 660, 4, frm=frm, to=to),
        kid("MUTE_BTN", p + "MuteBtn", 706, 4, frm=frm, to=to),
        kid("HOME_BTN", p + "HomeBtn", 752, 4, frm=frm, to=to),
        kid("PAN_MC", p + "Panel", 0, 0, frm=frm, to=to),
        kid("called", p + "Called", 1000, 800, frm=frm, to=to),
        kid("InWind", p + "Window", 0, 0, frm=frm, to=to),
        kid("CloseBtn", p + "CloseX", 600, 84, frm=frm, to=to),
        # Under the hint button, clear of the window's close button.
        kid("watch_vid", p + "HintPanel", 560, 124, frm=frm, to=to),
        kid("MuteMc", p + "MutePanel", 0, 0, frm=frm, to=to),
        kid("HomeMc", p + "HomePanel", 0, 0, frm=frm, to=to),
        kid("answer", p + "Answer", ANSWER_X, ANSWER_Y, frm=frm, to=to, visible=False),
        kid("hintMark", p + "HintMark", 0, 0, frm=frm, to=to, visible=False),
        kid("hintMark2", p + "HintMark", 0, 0, frm=frm, to=to, visible=False),
        kid("popUp", p + "Offline", 0, 0, frm=frm, to=to),
    ]


# --- dial faces ------------------------------------------------------------------------------

def dial_symbol(positions, frames=None, ring=SILVER, face="#2b2f3a", well="#161922",
                tap_text="tap", tap_w=60, comment=None):
    """A dial whose value is its frame: frames 1..positions show 1..positions; a lock that wraps
    on a frame past the last (frames > positions) shows 1 there, though that frame is never
    shown. One tick a position, so the face says how many values the dial has."""
    frames = frames or positions
    shapes = [circle(0, 0, 44, fill=face, stroke=ring, width=4),
              circle(0, 0, 34, fill=well, stroke=IRON, width=2),
              poly([(-8, -52), (8, -52), (0, -42)], fill=GOLD)]
    for i in range(positions):
        a = math.radians(-90 + i * 360 / positions)
        shapes.append(line([(40 * math.cos(a), 40 * math.sin(a)), (44 * math.cos(a), 44 * math.sin(a))],
                           ring, 2))
    texts = [label(str(f if f <= positions else 1), -34, -20, 68, 40, size=34, color=PALE, bold=True,
                   frm=f, to=f) for f in range(1, frames + 1)]
    texts.append(tap_label(tap_text, -tap_w / 2, 46, tap_w, 14, size=11))
    return sym(frames, shapes=shapes, texts=texts, comment=comment)


# --- clue marks ----------------------------------------------------------------------------------
# A clue and the lock it belongs to carry one mark: a glyph in a colour on a dark badge. A key is
# the clue of its lock. Within a level no two pairs share a glyph, so the shape alone matches
# them for a player who cannot tell the colours apart, and the colour helps everyone else. The
# mark is a child named "clueMark" on the clue's side and "lockMark" on the lock's: a picture,
# put under every part that takes taps (tests/art_marks_test.cpp holds the art to both).

MARK_GLYPHS = ("circle", "triangle", "square", "diamond", "star", "hexagon", "cross", "crescent",
               "heart", "ring", "sparkle", "drop", "bolt", "hourglass")
MARK_COLOURS = (("red", "#ee4b3e"), ("blue", "#4a8ff2"), ("yellow", "#f5cf36"), ("green", "#45c46e"),
                ("purple", "#b873ea"), ("orange", "#f5922e"), ("teal", "#33cccc"), ("pink", "#f57ab6"))
MARK_R = 16  # the badge's radius in the units of what carries it


def star_points(cx, cy, r_out, r_in, n=5, rot=-90):
    pts = []
    for i in range(n * 2):
        a = math.radians(rot + 180 * i / n)
        r = r_out if i % 2 == 0 else r_in
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return pts


def glyph(name, g, colour):
    """The glyph `name` filling a circle of radius g round the origin."""
    def p(points):
        return poly([(x * g, y * g) for x, y in points], fill=colour)
    shapes = {
        "circle": lambda: [circle(0, 0, 0.8 * g, fill=colour)],
        "triangle": lambda: [p([(0, -1), (0.95, 0.72), (-0.95, 0.72)])],
        "square": lambda: [box(-0.72 * g, -0.72 * g, 1.44 * g, 1.44 * g, fill=colour)],
        "diamond": lambda: [p([(0, -1.05), (0.8, 0), (0, 1.05), (-0.8, 0)])],
        "star": lambda: [poly(star_points(0, 0, 1.05 * g, 0.45 * g), fill=colour)],
        "hexagon": lambda: [p([(math.cos(math.radians(60 * i)) * 0.92, math.sin(math.radians(60 * i)) * 0.92)
                               for i in range(6)])],
        "cross": lambda: [p([(-0.3, -0.95), (0.3, -0.95), (0.3, -0.3), (0.95, -0.3), (0.95, 0.3), (0.3, 0.3),
                             (0.3, 0.95), (-0.3, 0.95), (-0.3, 0.3), (-0.95, 0.3), (-0.95, -0.3),
                             (-0.3, -0.3)])],
        # a disc with a badge-coloured disc over its right side
        "crescent": lambda: [circle(0, 0, 0.85 * g, fill=colour), circle(0.42 * g, -0.18 * g, 0.7 * g, fill=INK)],
        "heart": lambda: [p([(0.06 * (16 * math.sin(t) ** 3),
                              -0.06 * (13 * math.cos(t) - 5 * math.cos(2 * t) - 2 * math.cos(3 * t)
                                       - math.cos(4 * t)) - 0.05)
                             for t in [i * math.pi / 12 for i in range(24)]])],
        "ring": lambda: [circle(0, 0, 0.66 * g, stroke=colour, width=0.34 * g)],
        "sparkle": lambda: [poly(star_points(0, 0, 1.05 * g, 0.3 * g, 4), fill=colour)],
        "drop": lambda: [p([(0, -1.05)] + [(0.62 * math.cos(math.radians(a)), 0.3 + 0.62 * math.sin(math.radians(a)))
                                           for a in range(-30, 211, 20)])],
        "bolt": lambda: [p([(0.2, -1), (-0.6, 0.12), (-0.05, 0.12), (-0.25, 1), (0.6, -0.15), (0.05, -0.15)])],
        "hourglass": lambda: [p([(-0.75, -0.9), (0.75, -0.9), (0.08, 0)] + [(0.75, 0.9), (-0.75, 0.9), (-0.08, 0)])],
    }
    return shapes[name]()


def mark_look(n):
    """Mark n of a level (0, 1, ...): its glyph name, its colour's name and value."""
    name, colour = MARK_COLOURS[n % len(MARK_COLOURS)]
    return MARK_GLYPHS[n], name, colour


def mark(symbols, p, n, side, x, y, s=1.0, frm=None, to=None):
    """Mark n of the level whose symbols start with p, as a child on the `side` ("clue" or
    "lock") at (x, y), s times the badge size."""
    name = p + "Mark%d" % (n + 1)
    if name not in symbols:
        g, _, colour = mark_look(n)
        symbols[name] = sym(shapes=[circle(0, 0, MARK_R, fill=INK, stroke=PALE, width=2)]
                            + glyph(g, MARK_R * 0.68, colour),
                            comment="clue mark %d: %s, %s" % (n + 1, g, mark_look(n)[1]))
    return kid(side + "Mark", name, x, y, frm=frm, to=to, sx=s if s != 1 else None)


# --- labels in the room views ---------------------------------------------------------------

ROOM_TEXT_MIN = 12  # stage units: about 10 CSS pixels on a 844 x 390 phone, the least one reads


def _room_uses(symbols, root):
    """Each symbol under the rooms of the level Clip `root` (children Clip<N>) with the scale it
    is drawn at, where its origin stands on the stage and whether it is seen in the room or in
    a close-up."""
    uses = {}

    def walk(name, scale, x, y, where, depth):
        if depth > 12:
            return
        uses.setdefault(name, set()).add((round(scale, 4), round(x, 1), round(y, 1), where))
        for c in symbols[name].get("children", []):
            if c["name"] in ("back", "title"):
                continue
            w = "closeup" if where == "closeup" or re.match(r"^m\d+_1$", c["name"]) else "room"
            p = c["keys"][0] if c.get("keys") else c
            s = math.sqrt(abs(p.get("sx", 1) * p.get("sy", p.get("sx", 1))))
            walk(c["symbol"], scale * s, x + p.get("x", 0) * scale, y + p.get("y", 0) * scale, w, depth + 1)
    for c in symbols[root].get("children", []):
        if re.match(r"^Clip\d+$", c["name"]):
            walk(c["symbol"], 1.0, 0.0, 0.0, "room", 0)
    return uses


def readable_room_labels(symbols, root):
    """The labels of the room views made readable on a phone. In a picture drawn so small that
    its labels fall under ROOM_TEXT_MIN, its first label (the object's name) grows towards that
    size, as far as the object is wide; the rest (figures, notes, a "?") is left to the close-up,
    which shows them large. Only symbols seen in the rooms alone change."""
    for name, used in sorted(_room_uses(symbols, root).items()):
        if any(w != "room" for _, _, _, w in used):
            continue
        scale = min(s for s, _, _, _ in used)
        below = max(y for _, _, y, _ in used) < 300  # room for a tag under it, above the strip
        s = symbols[name]
        small = [t for t in s.get("texts", []) if t["text"].strip() and t.get("size", 16) * scale < ROOM_TEXT_MIN]
        if not small:
            continue
        shapes = [sh for sh in s.get("shapes", []) if solid(sh.get("fill"))]
        x0, _, x1, _ = extent(shapes) if shapes else (small[0]["x"], 0, small[0]["x"] + small[0]["w"], 0)
        texts = []
        named = False
        for t in s.get("texts", []):
            if t not in small:
                texts.append(t)
                continue
            words = t["text"].strip()
            if named or words[0].islower() or not any(ch.isalnum() for ch in words):
                continue
            named = True
            t = dict(t)
            bold = t.get("bold", False)
            cx, cy = t["x"] + t["w"] / 2, t["y"] + t["h"] / 2
            # the plate it is painted on (the last box under its centre), or the whole object
            plates = []
            for sh in shapes:
                if sh["type"] not in ("rect", "roundrect", "ellipse"):
                    continue
                k = 0.15 if sh["type"] == "ellipse" else 0  # the box inside an ellipse
                b = {"x": sh["x"] + sh["w"] * k, "y": sh["y"] + sh["h"] * k,
                     "w": sh["w"] * (1 - 2 * k), "h": sh["h"] * (1 - 2 * k)}
                if b["x"] <= cx <= b["x"] + b["w"] and b["y"] <= cy <= b["y"] + b["h"]:
                    plates.append(b)
            if plates:
                p = plates[-1]
                px0, px1 = p["x"] + 3, p["x"] + p["w"] - 3
                tall = 2 * min(cy - p["y"], p["y"] + p["h"] - cy) - 2
            else:
                px0, px1, tall = x0, x1, 1e9
            width = min(px1 - px0, 2 * min(cx - px0, px1 - cx))
            fit = t.get("size", 16) * width / max(1.0, text_width(words, t.get("size", 16), bold) * 1.15)
            size = max(t.get("size", 16), min(ROOM_TEXT_MIN / scale, fit, tall / 1.25))
            w = max(t["w"], text_width(words, size, bold) * 1.12 + 2)
            t.update(size=round(size, 1), x=round(cx - w / 2, 1), w=round(w, 1),
                     h=round(max(t["h"], size * 1.25), 1), align="center")
            t["y"] = round(cy - t["h"] / 2, 1)
            if size * scale >= ROOM_TEXT_MIN - 2:
                texts.append(t)
                continue
            # too small a plate: the name on a tag hung under the object (over it, low down)
            tag, shapes_all = ROOM_TEXT_MIN / scale, s.get("shapes", [])
            _, y0, _, y1 = extent(shapes) if shapes else (0, t["y"], 0, t["y"] + t["h"])
            w = text_width(words, tag, bold) * 1.1 + tag
            h = tag * 1.4
            ty = y1 + 2 / scale if below else y0 - h - 2 / scale
            mid = (x0 + x1) / 2
            s["shapes"] = shapes_all + [box(round(mid - w / 2, 1), round(ty, 1), round(w, 1), round(h, 1),
                                            fill=TAP_FILL, stroke=BRASS_D, width=round(1 / scale, 2),
                                            r=round(h / 3, 1), frm=t.get("from"), to=t.get("to"))]
            texts.append(text(words, round(mid - w / 2, 1), round(ty + (h - tag * 1.2) / 2, 1), round(w, 1),
                              round(tag * 1.2, 1), size=round(tag, 1), color=PALE, bold=True,
                              frm=t.get("from"), to=t.get("to")))
        if texts:
            s["texts"] = texts
        elif "texts" in s:
            del s["texts"]
