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
sys.path[:0] = [HERE, os.path.dirname(HERE)]

import numpy as np  # noqa: E402

import backdrop  # noqa: E402
import render  # noqa: E402
import rooms  # noqa: E402
from scene import (ART, affine_mul, digest, index_path, level_symbols, painted_from, placement,  # noqa: E402,F401
                   room_symbols, scale_of, sources_digest, walk)

PX = 1.6            # device pixels a stage unit for what fills the room (1280 x 768 for the stage)
BACK_PX = 0.6       # the close-up backs are out of focus: 0.6 pixels a unit is plenty (and keeps a
                    # room with its close-ups under the page's 40 MB of decoded images, twice over)
CLOSE_PX = 1.25     # a close-up's parts: they are large on screen, and the most of a level's pixels
MAX_PX = 2.6
ATLAS_W = 2048
QUALITY = 76
CX, CY = 446, 262   # the close-up centre (art/look.py)
STRIP = (230, 418, 570, 480)  # the banner strip (art/FORMAT.md): nothing of the rooms painted in it


def closeup_gain(wx, wy):
    d2 = ((wx - (CX - 90)) ** 2 + ((wy - (CY - 170)) * 1.2) ** 2) / 380 ** 2
    g = 0.8 + 0.45 / (1 + d2 * 2.5)
    t = np.clip(1.2 / (1 + d2 * 2.5), 0, 1)
    return g, (0.86 + 0.14 * t, 0.86 + 0.04 * t, 0.95 - 0.15 * t)


def look_for(where, world, cfg):
    """How a part is lit where it stands: from the room's light, or the close-up's lamp above
    and to the left; its shadow is painted on the back it stands in front of, not with it."""
    ox, oy = world[4], world[5]
    if where == "closeup":
        lx, ly = CX - 90, CY - 220
        light = render.Light(lx - ox, ly - oy)
        return render.Look(light, closeup_gain, shadow=(0, 0, 0, 0), world=world)
    lx, ly = cfg["light"]
    dx, dy = ox - lx, oy - ly
    n = math.hypot(dx, dy) or 1
    light = render.Light(-dx / n * 0.7 - 0.2, -dy / n * 0.7 - 0.5)
    return render.Look(light, backdrop.light_gain(cfg),
                       shadow=(0, 0, 0, 0), world=world)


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


def keep_inside(symbol, ly, a, ox, oy, px):
    """A layer cut to the box of the vector shapes it goes with: the logic takes a symbol's
    bounds from what it draws, so an image never reaches past its vector art (that keeps taps,
    the inventory's cells and the banner strip as they were). Shadows are painted on the room
    and close-up backs instead."""
    h, w = a.shape[:2]
    box = (ox, oy, ox + w / px, oy + h / px)
    frames = symbol.get("frames", 1)
    own = [sh for sh in symbol.get("shapes", []) if sh.get("type") != "image"
           and sh.get("from", 1) <= ly.frm and sh.get("to", frames) >= ly.to]
    bs = [render.shape_box(sh, strokes=False) for sh in own] or [ly.box()]
    ex0, ey0 = max(box[0], min(b[0] for b in bs)), max(box[1], min(b[1] for b in bs))
    ex1, ey1 = min(box[2], max(b[2] for b in bs)), min(box[3], max(b[3] for b in bs))
    c0, r0 = int(math.ceil((ex0 - ox) * px + 0.05)), int(math.ceil((ey0 - oy) * px + 0.05))
    c1, r1 = int(math.floor((ex1 - ox) * px - 0.05)), int(math.floor((ey1 - oy) * px - 0.05))
    a = a[max(0, r0):max(r0, r1), max(0, c0):max(c0, c1)]
    return a, ox + max(0, c0) / px, oy + max(0, r0) / px


def silhouette(symbols, name, world, px, size, frame=1, depth=0, skip=None):
    """The alpha of what a symbol draws on a frame (its shapes, its children on their first
    frames), in back pixels (stage unit (92, 46) at 0, 0)."""
    import cairo
    surf = cairo.ImageSurface(cairo.FORMAT_A8, *size)
    ctx = cairo.Context(surf)
    ctx.scale(px, px)
    ctx.translate(-92, -46)

    def draw(n, m, f, d):
        if d > 10:
            return
        sy = symbols[n]
        frames = sy.get("frames", 1)
        ctx.save()
        ctx.transform(cairo.Matrix(*m))
        for sh in sy.get("shapes", []):
            if sh.get("type") == "image" or not render.painted(sh):
                continue
            if not (sh.get("from", 1) <= f <= sh.get("to", frames)):
                continue
            fill = sh.get("fill")
            ctx.new_path()
            render.shape_path(ctx, sh)
            if fill and render.rgba(fill)[3] > 0.7 and sh["type"] != "line":
                ctx.fill_preserve()
            if sh.get("stroke"):
                ctx.set_line_width(sh.get("width", 1))
                ctx.stroke()
            ctx.new_path()
        ctx.restore()
        for c in sy.get("children", []):
            if not (c.get("from", 1) <= f <= c.get("to", frames)):
                continue
            if skip and skip(c):
                continue
            draw(c["symbol"], affine_mul(m, placement(c)), 1, d + 1)
    draw(name, world, frame, depth)
    return render.alpha_array(surf)


def cast_shadow(img, mask, px, dx, dy, blur, opacity):
    """Darkens img where the mask's shadow falls: offset by (dx, dy) stage units, blurred."""
    sh = render.tex.blur(mask, max(1, blur * px / 2))
    sh = np.roll(np.roll(sh, int(round(dy * px)), axis=0), int(round(dx * px)), axis=1)
    return img * (1 - opacity * np.clip(sh, 0, 1))[..., None]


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
        # what stands in the room casts its shadow on the wall and floor, away from the light
        # (pickups lying loose are left out: they go, their shadows would stay)
        H, W = img.shape[:2]
        mask = silhouette(symbols, rname, (1, 0, 0, 1, 0, 0), PX, (W, H),
                          skip=lambda c: bool(re.match(r"^obj\d+_\d+$", c["name"])))
        lx, ly = cfg["light"]
        img = cast_shadow(img, mask, PX, 7 if lx < 446 else -7, 7, 7, 0.55)
        img = cast_shadow(img, mask, PX, 0, 2, 2.5, 0.35)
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
                back = backdrop.closeup_back(img, PX, sx, sy, cfg.get("zoom", 2.2), BACK_PX)
                content = [cc for cc in symbols[spot].get("children", []) if re.match(r"^m\d+_1$", cc["name"])]
                if content:
                    m = silhouette(symbols, content[0]["symbol"], placement(content[0]), BACK_PX,
                                   (back.shape[1], back.shape[0]))
                    back = cast_shadow(back, m, BACK_PX, 10, 14, 12, 0.6)
                strip[i * bh:(i + 1) * bh] = back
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
                    a, ox, oy = keep_inside(symbols[n], ly, a, ox, oy, px)
                    h, w = a.shape[:2]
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
    # a mote of dust, for the motes that drift in each room's light (wire.py places them)
    r = np.arange(24)[:, None] - 11.5
    d = np.hypot(r, r.T) / 11.5
    dot = np.clip(1 - d, 0, 1) ** 1.8
    mote = np.zeros((24, 24, 4))
    for ch, v in enumerate((0.78, 0.93, 1.0)):  # b, g, r: warm
        mote[..., ch] = dot * v * 0.9
    mote[..., 3] = dot * 0.9
    render.argb_surface(mote).write_to_png(os.path.join(tmp, "m.png"))
    webp(os.path.join(tmp, "m.png"), os.path.join(out_dir, "mote.webp"), True)
    index["dust"] = {rname: list(cfgs[room]["light"]) for room, rname in room_symbols(symbols, level)
                     if cfgs[room].get("dust", True)}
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
