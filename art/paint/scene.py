"""What the painting of a level is made from, without painting: the rooms of a level and every
symbol under them with where it stands, and the hashes that say whether the committed images
were painted from the sources as they are now (art/paint/check.py). Needs no numpy nor cairo.
"""
import hashlib
import json
import math
import os
import re
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ART = os.path.dirname(HERE)
sys.path[:0] = [HERE, ART]

import rooms  # noqa: E402

SOURCES = ("tex.py", "render.py", "backdrop.py", "rooms.py", "build.py", "scene.py")


def affine_mul(m, n):
    a, b, c, d, e, f = m
    a2, b2, c2, d2, e2, f2 = n
    return (a * a2 + c * b2, b * a2 + d * b2, a * c2 + c * d2, b * c2 + d * d2,
            a * e2 + c * f2 + e, b * e2 + d * f2 + f)


def placement(c):
    p = c["keys"][0] if c.get("keys") else c
    x, y = p.get("x", 0), p.get("y", 0)
    sx, sy = p.get("sx", 1), p.get("sy", 1)
    rot = math.radians(p.get("rot", 0))
    co, si = math.cos(rot), math.sin(rot)
    return (co * sx, si * sx, -si * sy, co * sy, x, y)


def scale_of(m):
    return math.sqrt(abs(m[0] * m[3] - m[1] * m[2]))


def level_symbols(level):
    mod = __import__("level%d_art" % level)
    return mod.build(paint=False)["symbols"] if "paint" in mod.build.__code__.co_varnames else mod.build()["symbols"]


def room_symbols(symbols, level):
    root = symbols["Level%dClip" % level]
    out = []
    for c in root.get("children", []):
        m = re.match(r"^Clip(\d+)$", c["name"])
        if m:
            out.append((int(m.group(1)), c["symbol"]))
    return sorted(out)


def walk(symbols, name, world, where, room, out, depth=0, tap=False):
    """Every symbol under a room with where it stands (the world affine), whether it is seen in
    the room or in a close-up, and whether it is part of a spot's room picture (which the player
    taps, so it keeps out of the banner strip)."""
    if depth > 12:
        return
    out.append((name, where, room, world, tap))
    for c in symbols[name].get("children", []):
        if c["name"] in ("back", "title"):
            continue  # the close-up's back is painted apart; the caption is text
        w2 = where
        if where == "room" and re.match(r"^m\d+_1$", c["name"]):
            w2 = "closeup"
        t2 = tap or bool(re.match(r"^m\d+_2$", c["name"]))
        walk(symbols, c["symbol"], affine_mul(world, placement(c)), w2, room, out, depth + 1, t2)


def digest(obj):
    return hashlib.sha256(json.dumps(obj, sort_keys=True).encode()).hexdigest()


def sources_digest():
    h = hashlib.sha256()
    for f in SOURCES:
        with open(os.path.join(HERE, f), "rb") as fh:
            h.update(fh.read())
    return h.hexdigest()


def painted_from(symbols, level):
    """What the painting of a level depends on: the shapes of every symbol under its rooms and the
    placements of their children (texts are not painted), and the rooms' settings."""
    seen = {}
    for _, name in room_symbols(symbols, level):
        out = []
        walk(symbols, name, (1, 0, 0, 1, 0, 0), "room", 0, out)
        for n, _, _, _, _ in out:
            if n not in seen:
                s = symbols[n]
                seen[n] = {"frames": s.get("frames", 1),
                           "shapes": [x for x in s.get("shapes", []) if x.get("type") != "image"],
                           "children": [{k: v for k, v in c.items() if k not in ("visible",)}
                                        for c in s.get("children", [])]}
    return digest({"symbols": seen, "rooms": rooms.LEVELS[level]})


def index_path(level):
    return os.path.join(HERE, "painted", "level%d.json" % level)
