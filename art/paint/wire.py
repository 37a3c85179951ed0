"""Puts the painted images into a level's symbols, as the art generators build them: each
room's back over its vector back, each painted layer over the shapes it was painted from (on
the same frames), and each spot's close-up back on a symbol of its own. Images take no taps
(`"hit": "none"`): the vector shapes under them stay the hit areas and the placeholder until an
image has come. Reads art/paint/painted/levelN.json (written by art/paint/build.py).
"""
import copy
import json
import math
import os

HERE = os.path.dirname(os.path.abspath(__file__))


def image(e, level):
    s = {"type": "image", "src": "images/level%d/%s" % (level, e["src"]),
         "x": e["x"], "y": e["y"], "w": e["w"], "h": e["h"], "hit": "none"}
    for k in ("sx", "sy", "sw", "sh"):
        if k in e:
            s[k] = e[k]
    for k in ("from", "to"):
        if k in e:
            s[k] = e[k]
    return s


def apply(symbols, level):
    path = os.path.join(HERE, "painted", "level%d.json" % level)
    if not os.path.exists(path):
        return
    with open(path) as f:
        index = json.load(f)
    for name, e in sorted(index["rooms"].items()):
        if name in symbols:
            symbols[name].setdefault("shapes", []).append(image(e, level))
    for name, ents in sorted(index["parts"].items()):
        if name in symbols:
            frames = symbols[name].get("frames", 1)
            for e in ents:
                e = dict(e)
                if e.get("from") == 1:
                    del e["from"]
                if e.get("to") == frames:
                    del e["to"]
                symbols[name].setdefault("shapes", []).append(image(e, level))
    dust(symbols, level, index.get("dust", {}))
    for spot, e in sorted(index["backs"].items()):
        if spot not in symbols:
            continue
        for c in symbols[spot].get("children", []):
            if c["name"] == "back":
                own = spot + "_Back"
                back = copy.deepcopy(symbols[c["symbol"]])
                back.setdefault("shapes", []).append(image(e, level))
                symbols[own] = back
                c["symbol"] = own


DUST_FRAMES = 120  # five seconds at 24 a second, then round again


def dust(symbols, level, rooms):
    """Motes of dust drifting in each room's light, slowly and for ever: the room's ambient
    motion. Drawn over the back and under everything else; they take no taps."""
    p = "L%d_" % level
    symbols[p + "Mote"] = {"frames": 1, "autoplay": False, "shapes": [
        {"type": "image", "src": "images/level%d/mote.webp" % level, "x": -3, "y": -3, "w": 6, "h": 6,
         "hit": "none"}]}
    for room, (lx, ly) in sorted(rooms.items()):
        if room not in symbols:
            continue
        name = room + "Dust"
        kids = []
        for i in range(9):
            # each mote on its own slow loop round the light, a turn in DUST_FRAMES frames
            a0 = i * 2.4
            rx, ry = 50 + (i * 37) % 90, 30 + (i * 23) % 60
            sc = 0.5 + (i % 4) * 0.25
            keys = []
            for k in range(7):
                f = 1 + round(k * (DUST_FRAMES - 1) / 6)
                a = a0 + 2 * math.pi * k / 6 * (1 if i % 2 else -1)
                keys.append({"frame": f, "x": round(lx + rx * math.cos(a), 1),
                             "y": round(ly + 40 + ry * math.sin(a) + 8 * math.sin(3 * a), 1),
                             "sx": sc, "sy": sc})
            kids.append({"name": "mote%d" % i, "symbol": p + "Mote", "keys": keys})
        symbols[name] = {"frames": DUST_FRAMES, "autoplay": True, "children": kids}
        symbols[room].setdefault("children", []).insert(0, {"name": "dust", "symbol": name, "x": 0, "y": 0})
