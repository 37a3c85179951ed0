"""Puts the painted images into a level's symbols, as the art generators build them: each
room's back over its vector back, each painted layer over the shapes it was painted from (on
the same frames), and each spot's close-up back on a symbol of its own. Images take no taps
(`"hit": "none"`): the vector shapes under them stay the hit areas and the placeholder until an
image has come. Reads art/paint/painted/levelN.json (written by art/paint/build.py).
"""
import copy
import json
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
