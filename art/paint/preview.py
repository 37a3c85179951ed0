#!/usr/bin/python3
"""Draws a room or a close-up as the game shows it on its first frame, from the painted images
alone (no vector art, no texts): to look at the painting without a browser.
  /usr/bin/python3 art/paint/preview.py LEVEL ROOM [SPOT] OUT.png
"""
import json
import os
import subprocess
import sys
import tempfile

import cairo

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path[:0] = [HERE, os.path.dirname(HERE)]
import build  # noqa: E402

_IMG = {}


def image(d, src):
    if src not in _IMG:
        png = os.path.join(tempfile.mkdtemp(), "i.png")
        subprocess.run(["dwebp", "-quiet", os.path.join(d, src), "-o", png], check=True)
        _IMG[src] = cairo.ImageSurface.create_from_png(png)
    return _IMG[src]


def draw(ctx, symbols, index, d, name, frame, depth=0):
    s = symbols[name]
    ents = index["parts"].get(name, []) + ([index["rooms"][name]] if name in index["rooms"] else [])
    for e in ents:
        if e.get("from", 1) <= frame <= e.get("to", frame):
            surf = image(d, e["src"])
            ctx.save()
            ctx.translate(e["x"], e["y"])
            sw, sh = e.get("sw", surf.get_width()), e.get("sh", surf.get_height())
            ctx.scale(e["w"] / sw, e["h"] / sh)
            ctx.rectangle(0, 0, sw, sh)
            ctx.clip()
            ctx.set_source_surface(surf, -e.get("sx", 0), -e.get("sy", 0))
            ctx.paint()
            ctx.restore()
    for c in s.get("children", []):
        if not (c.get("from", 1) <= frame <= c.get("to", s.get("frames", 1))):
            continue
        sym = c["symbol"]
        if c["name"] == "back" and name in index["backs"]:
            e = index["backs"][name]
            surf = image(d, e["src"])
            ctx.save()
            ctx.translate(e["x"], e["y"])
            ctx.rectangle(0, 0, e["w"], e["h"])
            ctx.clip()
            ctx.scale(e["w"] / e["sw"], e["h"] / e["sh"])
            ctx.set_source_surface(surf, -e["sx"], -e["sy"])
            ctx.paint()
            ctx.restore()
            continue
        ctx.save()
        ctx.transform(cairo.Matrix(*build.placement(c)))
        draw(ctx, symbols, index, d, sym, 1 if depth >= 0 else frame, depth + 1)
        ctx.restore()


def main(argv):
    level, room = int(argv[0]), int(argv[1])
    spot = int(argv[2]) if len(argv) > 3 else None
    out = argv[-1]
    symbols = build.level_symbols(level)
    d = os.path.join(os.path.dirname(HERE), "library", "images", "level%d" % level)
    index = json.load(open(build.index_path(level)))
    rname = dict(build.room_symbols(symbols, level))[room]
    surf = cairo.ImageSurface(cairo.FORMAT_RGB24, 1280, 768)
    ctx = cairo.Context(surf)
    ctx.scale(1.6, 1.6)
    if spot is None:
        draw(ctx, symbols, index, d, rname, 1)
    else:
        draw(ctx, symbols, {"parts": {k: v for k, v in index["parts"].items()}, "rooms": index["rooms"],
                            "backs": {}}, d, rname, 1, -99)
        spot_sym = [c["symbol"] for c in symbols[rname]["children"] if c["name"] == "m%d" % spot][0]
        # the spot on its close-up frame
        s = symbols[spot_sym]
        for c in s["children"]:
            if c.get("from", 1) <= 2 <= c.get("to", 2):
                if c["name"] == "back":
                    e = index["backs"][spot_sym]
                    img = image(d, e["src"])
                    ctx.save()
                    ctx.translate(e["x"], e["y"])
                    ctx.rectangle(0, 0, e["w"], e["h"])
                    ctx.clip()
                    ctx.scale(e["w"] / e["sw"], e["h"] / e["sh"])
                    ctx.set_source_surface(img, -e["sx"], -e["sy"])
                    ctx.paint()
                    ctx.restore()
                    continue
                ctx.save()
                ctx.transform(cairo.Matrix(*build.placement(c)))
                draw(ctx, symbols, index, d, c["symbol"], 1)
                ctx.restore()
    surf.write_to_png(out)


if __name__ == "__main__":
    main(sys.argv[1:])
