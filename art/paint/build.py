#!/usr/bin/python3
"""Paints every room of the three levels and writes the images the art library shows:
  /usr/bin/python3 art/paint/build.py [LEVEL ...]
For each level: the vector art as its generator builds it, walked from the rooms; each room's
painted back (art/library/images/levelN/roomK.webp), the close-up backs of its spots (roomK-backs.webp),
every painted layer of what stands in it packed in atlases (roomK-parts-P.webp), and
art/paint/painted/levelN.json, which tells the generator where each image goes and records the
hash of what each was painted from (art/paint/check.py compares them).
"""
import hashlib
import json
import math
import os
import re
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ART = os.path.dirname(HERE)
sys.path[:0] = [HERE, ART]

import numpy as np  # noqa: E402

import backdrop  # noqa: E402
import render  # noqa: E402
import rooms  # noqa: E402

PX = 1.6            # device pixels a stage unit for what fills the room (1280 x 768 for the stage)
BACK_PX = 1.0       # the close-up backs are out of focus: a pixel a unit is plenty
CLOSE_PX = 1.25     # a close-up's parts: they are large on screen, and the most of a level's pixels
MAX_PX = 2.6
ATLAS_W = 2048
QUALITY = 76
CX, CY = 446, 262   # the close-up centre (art/look.py)
STRIP = (230, 418, 570, 480)  # the banner strip (art/FORMAT.md): nothing of the rooms painted in it
SOURCES = ("tex.py", "render.py", "backdrop.py", "rooms.py", "build.py")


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


def closeup_gain(wx, wy):
    d2 = ((wx - (CX - 90)) ** 2 + ((wy - (CY - 170)) * 1.2) ** 2) / 380 ** 2
    g = 0.62 + 0.55 / (1 + d2 * 2.5)
    t = np.clip(1.2 / (1 + d2 * 2.5), 0, 1)
    return g, (0.86 + 0.14 * t, 0.86 + 0.04 * t, 0.95 - 0.15 * t)


def look_for(where, world, cfg):
    s = scale_of(world)
    ox, oy = world[4], world[5]
    if where == "closeup":
        lx, ly = CX - 90, CY - 220
        light = render.Light(lx - ox, ly - oy)
        return render.Look(light, closeup_gain, shadow=(9 / s, 13 / s, 10 / s, 0.5), world=world)
    lx, ly = cfg["light"]
    dx, dy = ox - lx, oy - ly
    n = math.hypot(dx, dy) or 1
    light = render.Light(-dx / n * 0.7 - 0.2, -dy / n * 0.7 - 0.5)
    return render.Look(light, backdrop.light_gain(cfg),
                       shadow=(dx / n * 5 / s, (dy / n * 3 + 3) / s, 4 / s, 0.5), world=world)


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


def webp(png, out, alpha):
    cmd = ["cwebp", "-quiet", "-q", str(QUALITY), "-m", "6", "-sharp_yuv"]
    if alpha:
        cmd += ["-alpha_q", "90", "-exact"]
    subprocess.run(cmd + [png, "-o", out], check=True)


def pack(items):
    """Shelf packing: items (key, w, h) -> {key: (x, y)}, pages of ATLAS_W wide."""
    pages = []
    pos = {}
    x = y = shelf = 0
    page = 0
    for key, w, h in sorted(items, key=lambda i: (-i[2], -i[1], i[0])):
        if x + w > ATLAS_W:
            x, y, shelf = 0, y + shelf + 2, 0
        if y + h > 4096:
            pages.append(y + shelf)
            page += 1
            x = y = shelf = 0
        pos[key] = (page, x, y)
        x += w + 2
        shelf = max(shelf, h)
    pages.append(y + shelf)
    return pos, pages


def clip_strip(wbox):
    """How far a room layer reaches into the banner strip from above: the bottom to cut it at."""
    x0, y0, x1, y1 = wbox
    sx0, sy0, sx1, _ = STRIP
    if x1 > sx0 and x0 < sx1 and y1 > sy0:
        return sy0
    return None


def index_path(level):
    return os.path.join(HERE, "painted", "level%d.json" % level)


def paint_level(level, out_dir):
    t0 = time.time()
    symbols = level_symbols(level)
    cfgs = rooms.LEVELS[level]
    os.makedirs(out_dir, exist_ok=True)
    index = {"level": level, "painted_from": painted_from(symbols, level), "painter": sources_digest(),
             "rooms": {}, "backs": {}, "parts": {}, "files": {}}
    tmp = tempfile.mkdtemp()
    for room, rname in room_symbols(symbols, level):
        cfg = cfgs[room]
        seed = level * 100 + room
        print("level %d room %d: back" % (level, room), flush=True)
        img = backdrop.paint_room(symbols[rname].get("shapes", []), cfg, PX, seed)
        f = "room%d.webp" % room
        backdrop.write_png(img, os.path.join(tmp, "b.png"))
        webp(os.path.join(tmp, "b.png"), os.path.join(out_dir, f), False)
        index["rooms"][rname] = {"src": f, "x": 92, "y": 46, "w": 708, "h": 434}
        # the close-up backs: the room round each spot, near and out of focus
        out = []
        walk(symbols, rname, (1, 0, 0, 1, 0, 0), "room", room, out)
        spots = []
        for c in symbols[rname].get("children", []):
            if re.match(r"^m\d+$", c["name"]):
                kids = symbols[c["symbol"]].get("children", [])
                if not any(cc["name"] == "back" for cc in kids):
                    continue
                # where the object stands in the room: its room picture (or the middle)
                first = [cc for cc in kids if cc.get("from", 1) == 1 and cc["name"] not in ("back", "title")]
                pics = [cc for cc in first if re.match(r"^m\d+_2$", cc["name"])] or first
                p = placement(pics[0]) if pics else (1, 0, 0, 1, CX, CY)
                spots.append((c["symbol"], p[4], p[5]))
        if spots:
            bh = int(round(434 * BACK_PX))
            strip = np.zeros((bh * len(spots), int(round(708 * BACK_PX)), 3))
            for i, (spot, sx, sy) in enumerate(spots):
                strip[i * bh:(i + 1) * bh] = backdrop.closeup_back(img, PX, sx, sy, cfg.get("zoom", 2.2), BACK_PX)
                index["backs"][spot] = {"src": "room%d-backs.webp" % room, "x": 92, "y": 46, "w": 708,
                                        "h": 434, "sx": 0, "sy": i * bh, "sw": int(round(708 * BACK_PX)), "sh": bh}
            backdrop.write_png(strip, os.path.join(tmp, "s.png"))
            webp(os.path.join(tmp, "s.png"), os.path.join(out_dir, "room%d-backs.webp" % room), False)
        # the parts: every painted layer of every symbol first seen in this room
        print("level %d room %d: parts" % (level, room), flush=True)
        scale = {}
        for n, where, _, world, _ in out:
            scale[n] = max(scale.get(n, 0), scale_of(world))
        sprites = {}
        done = set()
        for n, where, _, world, tap in out:
            if n in done or n in index["parts"] or n == rname:
                continue
            done.add(n)
            lys = [(part, i == 0) for i, ly in enumerate(render.layers(symbols[n])) for part in render.clusters(ly)]
            if not lys:
                continue
            px = min(MAX_PX, max(0.8, (PX if where == "room" else CLOSE_PX) * scale[n]))
            look = look_for(where, world, cfg)
            entries = []
            for li, (ly, first) in enumerate(lys):
                key = digest([ly.shapes, px, where, [round(v, 3) for v in world], first])
                if key not in sprites:
                    surf, ox, oy = render.paint_layer(ly, px, look, render.seed_of(level, n, li), cast=first)
                    a = render.argb_array(surf)
                    h, w = a.shape[:2]
                    if tap:
                        # nothing of the room drawn in the banner strip
                        bx0 = world[4] + ox * world[0]
                        by0 = world[5] + oy * world[3]
                        by1 = by0 + h / px * world[3]
                        cut = clip_strip((bx0, by0, bx0 + w / px * world[0], by1))
                        if cut is not None and world[3] > 0:
                            keep = int(max(0, (cut - by0) / world[3] * px))
                            if keep < h:
                                a = a[:keep]
                                h = keep
                    if h <= 0 or w <= 0:
                        continue
                    sprites[key] = (a, ox, oy, px)
                a, ox, oy, spx = sprites[key]
                entries.append({"from": ly.frm, "to": ly.to, "key": key})
            if entries:
                index["parts"][n] = entries
        pos, pages = pack([(k, v[0].shape[1], v[0].shape[0]) for k, v in sprites.items()])
        atlases = [np.zeros((pages[p], ATLAS_W, 4)) for p in range(len(pages))]
        for k, (a, ox, oy, spx) in sprites.items():
            p, x, y = pos[k]
            h, w = a.shape[:2]
            atlases[p][y:y + h, x:x + w] = a
        for p, atlas in enumerate(atlases):
            used_w = ATLAS_W
            f = "room%d-parts-%d.webp" % (room, p + 1)
            render.argb_surface(atlas[:, :used_w]).write_to_png(os.path.join(tmp, "a.png"))
            webp(os.path.join(tmp, "a.png"), os.path.join(out_dir, f), True)
        for n in list(index["parts"]):
            ents = index["parts"][n]
            if not ents or "key" not in ents[0]:
                continue
            fixed = []
            for e in ents:
                a, ox, oy, spx = sprites[e["key"]]
                p, x, y = pos[e["key"]]
                h, w = a.shape[:2]
                fixed.append({"from": e["from"], "to": e["to"], "src": "room%d-parts-%d.webp" % (room, p + 1),
                              "x": round(ox, 2), "y": round(oy, 2), "w": round(w / spx, 2), "h": round(h / spx, 2),
                              "sx": x, "sy": y, "sw": w, "sh": h})
            index["parts"][n] = fixed
    for f in sorted(os.listdir(out_dir)):
        if f.endswith(".webp"):
            with open(os.path.join(out_dir, f), "rb") as fh:
                index["files"][f] = hashlib.sha256(fh.read()).hexdigest()
    with open(index_path(level), "w") as fh:
        json.dump(index, fh, indent=1, sort_keys=True)
        fh.write("\n")
    total = sum(os.path.getsize(os.path.join(out_dir, f)) for f in index["files"])
    pixels = 0
    for f in index["files"]:
        out = subprocess.run(["webpinfo", os.path.join(out_dir, f)], capture_output=True, text=True).stdout
        w = re.search(r"Width: (\d+)", out)
        h = re.search(r"Height: (\d+)", out)
        pixels += int(w.group(1)) * int(h.group(1))
    print("level %d: %d files, %d bytes, %.1f Mpixels decoded, %.1f s" % (
        level, len(index["files"]), total, pixels / 1e6, time.time() - t0), flush=True)


def main(argv):
    levels = [int(a) for a in argv] or sorted(rooms.LEVELS)
    t = time.time()
    for level in levels:
        out_dir = os.path.join(ART, "library", "images", "level%d" % level)
        for f in os.listdir(out_dir) if os.path.isdir(out_dir) else []:
            if f.endswith(".webp"):
                os.remove(os.path.join(out_dir, f))
        paint_level(level, out_dir)
    print("painted %s in %.1f s" % (", ".join("level %d" % lv for lv in levels), time.time() - t))


if __name__ == "__main__":
    main(sys.argv[1:])
