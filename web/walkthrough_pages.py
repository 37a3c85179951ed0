#!/usr/bin/env python3
"""Writes the walkthrough pages the hint button opens: OUT/level<N>.html for each shipped
scenarios/walkthrough-level<N>.scn, the steps in words with a picture of each room as the player
first enters it, drawn from the art library. Run by web/build.sh:

    python3 web/walkthrough_pages.py SCENARIOS_DIR ART_DIR OUT_DIR

The words come from the art (room plaques, close-up titles, item names in the inventory), so a
page says what the game shows. Only taps and selections become steps; checks and waits are the
script's own business.
"""
import glob
import html
import json
import math
import os
import re
import sys

MAX_SCRIPT_BYTES = 1 << 20


def load_art(folder):
    symbols = {}
    for path in sorted(glob.glob(os.path.join(folder, "*.json"))):
        with open(path) as f:
            symbols.update(json.load(f).get("symbols", {}))
    return symbols


# --- pictures: a symbol on a frame as SVG ---------------------------------------------------

def colour(c):
    """'#rrggbb[aa]' as (css colour, opacity)."""
    if not c:
        return "none", 1.0
    if len(c) == 9:
        return c[:7], int(c[7:], 16) / 255
    return c, 1.0


def paint(shape):
    fill = shape.get("fill")
    if isinstance(fill, dict):  # a gradient: its first stop stands for it here
        fill = fill["stops"][0][1]
    fill, fo = colour(fill)
    out = 'fill="%s"' % fill
    if fo < 1:
        out += ' fill-opacity="%.3f"' % fo
    if shape.get("stroke"):
        stroke, so = colour(shape["stroke"])
        out += ' stroke="%s" stroke-width="%s"' % (stroke, shape.get("width", 1))
        if so < 1:
            out += ' stroke-opacity="%.3f"' % so
    return out


def on(item, frame):
    return item.get("from", 1) <= frame <= item.get("to", 10 ** 9)


def placement(span, frame):
    keys = span.get("keys")
    if not keys:
        keys = [{"frame": span.get("from", 1), "x": span.get("x", 0), "y": span.get("y", 0),
                 "sx": span.get("sx", 1), "sy": span.get("sy", 1), "rot": span.get("rot", 0)}]
    k = keys[0]
    for a, b in zip(keys, keys[1:]):
        if frame >= b["frame"]:
            k = b
        elif frame > a["frame"]:
            f = (frame - a["frame"]) / (b["frame"] - a["frame"])
            k = {n: a.get(n, d) + (b.get(n, d) - a.get(n, d)) * f
                 for n, d in (("x", 0), ("y", 0), ("sx", 1), ("sy", 1), ("rot", 0))}
            break
    return k.get("x", 0), k.get("y", 0), k.get("sx", 1), k.get("sy", k.get("sx", 1)), k.get("rot", 0)


def svg_symbol(symbols, name, frame, depth=0):
    s = symbols.get(name)
    if s is None or depth > 24:
        return ""
    out = []
    for sh in s.get("shapes", []):
        if not on(sh, frame):
            continue
        t = sh["type"]
        if t in ("rect", "roundrect"):
            r = sh.get("r", 0)
            out.append('<rect x="%s" y="%s" width="%s" height="%s" rx="%s" %s/>'
                       % (sh["x"], sh["y"], sh["w"], sh["h"], r, paint(sh)))
        elif t == "ellipse":
            out.append('<ellipse cx="%s" cy="%s" rx="%s" ry="%s" %s/>'
                       % (sh["x"] + sh["w"] / 2, sh["y"] + sh["h"] / 2, sh["w"] / 2, sh["h"] / 2, paint(sh)))
        elif t in ("line", "polygon"):
            pts = " ".join("%s,%s" % (p[0], p[1]) for p in sh["points"])
            tag = "polyline" if t == "line" else "polygon"
            out.append('<%s points="%s" %s/>' % (tag, pts, paint(sh)))
    for tx in s.get("texts", []):
        if not on(tx, frame) or not tx.get("text"):
            continue
        align = tx.get("align", "center")
        x = tx["x"] + {"left": 0, "center": tx["w"] / 2, "right": tx["w"]}[align]
        anchor = {"left": "start", "center": "middle", "right": "end"}[align]
        c, o = colour(tx.get("color", "#ffffff"))
        out.append('<text x="%s" y="%s" font-size="%s" text-anchor="%s" dominant-baseline="middle" '
                   'fill="%s"%s%s>%s</text>'
                   % (x, tx["y"] + tx["h"] / 2, tx.get("size", 16), anchor, c,
                      ' fill-opacity="%.3f"' % o if o < 1 else "",
                      ' font-weight="bold"' if tx.get("bold") else "", html.escape(tx["text"])))
    for c in s.get("children", []):
        if not on(c, frame) or c.get("visible") is False:
            continue
        x, y, sx, sy, rot = placement(c, frame)
        inner = svg_symbol(symbols, c["symbol"], 1, depth + 1)
        if inner:
            a = math.radians(rot)
            m = (math.cos(a) * sx, math.sin(a) * sx, -math.sin(a) * sy, math.cos(a) * sy, x, y)
            out.append('<g transform="matrix(%s)">%s</g>' % (" ".join("%.4g" % v for v in m), inner))
    return "".join(out)


def room_picture(symbols, room_symbol, title):
    return ('<svg class="room" viewBox="92 46 708 434" role="img" aria-label="%s" '
            'font-family="system-ui, sans-serif">%s</svg>'
            % (html.escape(title), svg_symbol(symbols, room_symbol, 1)))


# --- words: the script's taps and selections as steps ---------------------------------------

class Level:
    """What the art calls the level's rooms, spots and items."""

    def __init__(self, symbols, n):
        self.symbols = symbols
        self.clip = symbols["Level%dClip" % n]
        self.rooms = {}
        for c in self.clip.get("children", []):
            m = re.fullmatch(r"Clip(\d+)", c["name"])
            if m:
                self.rooms[int(m.group(1))] = c["symbol"]
        panel = self.child_symbol(self.clip, "PAN_MC")
        self.cells = self.child_symbol(symbols.get(panel, {}), "CONT_MC")

    def child_symbol(self, sym, name):
        for c in sym.get("children", []):
            if c["name"] == name:
                return c["symbol"]
        return None

    def room_name(self, r):
        room = self.symbols.get(self.rooms.get(r, ""), {})
        for t in room.get("texts", []):
            if t.get("bold") and t.get("y") == 50:
                return t["text"]
        return "room %d" % r

    def spot_title(self, r, spot):
        room = self.symbols.get(self.rooms.get(r, ""), {})
        sym = self.symbols.get(self.child_symbol(room, spot) or "", {})
        title = self.symbols.get(self.child_symbol(sym, "title") or "", {})
        for t in title.get("texts", []):
            return t["text"]
        return None

    def thing(self, r, spot):
        """A name for a tap target that has no close-up title: the lock or the thing it is."""
        room = self.symbols.get(self.rooms.get(r, ""), {})
        sym = self.child_symbol(room, spot) or ""
        if "lock" in sym.lower():
            return "the lock in the room"
        words = re.sub(r"Mc$", "", spot)
        return "the " + re.sub(r"(?<!^)([A-Z])", r" \1", words).lower()

    def item_name(self, n):
        cell = self.symbols.get(self.child_symbol(self.symbols.get(self.cells or "", {}), "md%d" % n) or "", {})
        for t in cell.get("texts", []):
            if t.get("text"):
                return t["text"]
        return "item %d" % n

    def dial_face(self, r, spot, dial, taps):
        """What a dial (or lever) of a close-up shows after `taps` taps from its first frame, or
        None when it shows nothing that changes (a button)."""
        room = self.symbols.get(self.rooms.get(r, ""), {})
        sym = self.symbols.get(self.child_symbol(room, spot) or "", {})
        content = self.symbols.get(self.child_symbol(sym, spot + "_1") or "", {})
        d = self.symbols.get(self.child_symbol(content, dial) or "", {})
        frames = d.get("frames", 1)
        faces = {}
        for t in d.get("texts", []):
            if t.get("text") and "from" in t and t.get("from") == t.get("to"):
                faces[t["from"]] = t["text"]
        if frames < 2 or len(set(faces.values())) < 2:
            return None  # a button or a key: its face does not change
        # A lock that wraps on a frame past the last shows that frame's twin, 1.
        positions = frames - 1 if faces.get(frames) == faces.get(1) else frames
        return faces.get(taps % positions + 1)


def article(name):
    return "the " + name[0].lower() + name[1:] if name else "it"


def steps(level, lines):
    """The script as (room, sentence) pairs; a new room where the player first enters it."""
    out = []
    room = 1
    selected = None
    i = 0
    taps = list(lines)
    while i < len(taps):
        cmd = taps[i]
        words = cmd.split()
        nxt = taps[i + 1] if i + 1 < len(taps) else ""
        if words[0] == "room":  # the script's own check of where the player stands
            room = int(words[1])
            i += 1
            continue
        if words[0] == "select":
            selected = level.item_name(int(words[1]))
            i += 1
            continue
        target = words[1]
        if target in ("@level/RightBtn", "@level/LeftBtn", "@level/UpBtn"):
            room += 1 if target.endswith("RightBtn") else -1 if target.endswith("LeftBtn") else 0
            if nxt.startswith("room "):  # where the script says the arrow leads
                room = int(nxt.split()[1])
            out.append((room, "Go %s to the %s." % ({"@level/RightBtn": "right", "@level/LeftBtn": "left",
                                                     "@level/UpBtn": "up"}[target],
                                                    level.room_name(room).lower())))
        elif target == "@level/DownBtn":
            out.append((room, "Step back."))
        elif target == "@level/CloseBtn":
            out.append((room, "Close the window."))
        elif target.startswith("@level/InWind/"):
            last = target.rsplit("/", 1)[1]
            if last == "hitMc":
                out.append((room, "Use the %s on what the window shows." % (selected or "item").lower()))
            elif last == "clickmc":
                out.append((room, "In the window, tap the ringed part."))
            else:
                out.append((room, "Take the %s." % level.item_name(int(last[3:].split("_")[0])).lower()))
        elif target.startswith("@room/"):
            parts = target.split("/")[1:]
            spot = parts[0]
            title = level.spot_title(room, spot)
            last = parts[-1]
            if len(parts) == 1:
                out.append((room, "Look closer at %s." % article(title or "spot")))
            elif last == "hitMc":
                where = article(title) if title else level.thing(room, spot)
                out.append((room, "Select the %s and use it on %s." % (selected.lower(), where)
                            if selected else "Tap %s." % where))
                selected = None
            elif last == "clickmc":
                out.append((room, "Tap the ringed part."))
            elif re.fullmatch(r"obj\d+_\d+", last):
                out.append((room, "Take the %s." % level.item_name(int(last[3:].split("_")[0])).lower()))
            elif re.fullmatch(r"[cr]\d+", last):
                n = 1
                while i + n < len(taps) and taps[i + n] == cmd:
                    n += 1
                times = "once" if n == 1 else "twice" if n == 2 else "%d times" % n
                if last[0] == "c":
                    face = level.dial_face(room, spot, last, n)
                    if face and face.isdigit():
                        out.append((room, "Tap dial %s %s (to %s)." % (last[1:], times, face)))
                    elif face and face.isalpha():  # a lever: UP, DOWN
                        out.append((room, "Tap part %s %s (to %s)." % (last[1:], times, face)))
                    else:
                        out.append((room, "Tap button %s%s." % (last[1:], "" if n == 1 else " " + times)))
                else:
                    out.append((room, "Turn ring %s %s." % (last[1:], times)))
                i += n
                continue
            elif re.fullmatch(r"m\d+", last):
                other = nxt.split()[1].rsplit("/", 1)[1] if nxt.startswith("tap @room/") else "?"
                out.append((room, "Swap pieces %s and %s." % (last[1:], other[1:])))
                i += 2
                continue
            else:
                out.append((room, "Tap %s." % last))
        i += 1
    return out


def script_lines(path):
    """The taps and selections after the level starts, and the rooms the script checks."""
    if os.path.getsize(path) > MAX_SCRIPT_BYTES:
        raise SystemExit("%s: larger than %d bytes" % (path, MAX_SCRIPT_BYTES))
    out = []
    started = False
    with open(path) as f:
        for n, raw in enumerate(f, 1):
            line = raw.split("#", 1)[0].strip()
            if not line:
                continue
            if line == "tap @level/play_btn":
                started = True
                continue
            if not started:
                continue
            m = re.fullmatch(r"expect field CFRAME (\d+)", line)
            if m:
                out.append("room " + m.group(1))
            elif line.startswith("tap @") or line.startswith("select "):
                out.append(line)
            elif line.startswith("expect frame @level FinalPage"):
                break
    if not started:
        raise SystemExit("%s: no 'tap @level/play_btn' line: not a level walkthrough" % path)
    return out


PAGE = """<!doctype html>
<html lang="en">
<head>
<meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<title>Gloamveil: walkthrough of level {n}</title>
<style>
body {{ margin: 0 auto; max-width: 760px; padding: 16px; background: #1f1838; color: #f3e3b0;
  font: 17px/1.5 system-ui, sans-serif; }}
h1 {{ color: #e8c67a; font-size: 26px; }}
h2 {{ color: #e8c67a; font-size: 20px; margin-top: 28px; }}
.room {{ width: 100%; height: auto; border: 2px solid #5a4686; border-radius: 10px; background: #120d22; }}
ol {{ padding-left: 28px; }}
li {{ margin: 2px 0; }}
a {{ color: #b8aede; }}
</style>
</head>
<body>
<h1>Level {n}: the walkthrough</h1>
<p>Every step from the level's start page to its way out. Tap a spot to look closer; items go to
the inventory on the left; to use one, tap it there, then tap where it goes.</p>
{body}
</body>
</html>
"""


def page(symbols, n, script):
    level = Level(symbols, n)
    body = []
    seen = set()
    current = None
    count = 0
    for room, sentence in steps(level, script_lines(script)):
        if room != current:
            if current is not None:
                body.append("</ol>")
            name = level.room_name(room)
            body.append("<h2>%s</h2>" % html.escape(name))
            if room not in seen and room in level.rooms:
                seen.add(room)
                body.append(room_picture(symbols, level.rooms[room], name))
            body.append('<ol start="%d">' % (count + 1))
            current = room
        count += 1
        body.append("<li>%s</li>" % html.escape(sentence))
    if current is not None:
        body.append("</ol>")
    body.append("<h2>The way out</h2><p>The door opens on the level's final page.</p>")
    return PAGE.format(n=n, body="\n".join(body))


def main(argv):
    if len(argv) != 4:
        raise SystemExit("usage: walkthrough_pages.py SCENARIOS_DIR ART_DIR OUT_DIR")
    scenarios, art, out = argv[1:]
    symbols = load_art(art)
    os.makedirs(out, exist_ok=True)
    for script in sorted(glob.glob(os.path.join(scenarios, "walkthrough-level*.scn"))):
        n = int(re.search(r"level(\d+)\.scn$", script).group(1))
        if "Level%dClip" % n not in symbols:
            raise SystemExit("%s: the art has no Level%dClip" % (script, n))
        text = page(symbols, n, script)
        target = os.path.join(out, "level%d.html" % n)
        with open(target + ".tmp", "w") as f:
            f.write(text)
        os.replace(target + ".tmp", target)
        print("wrote", target)


if __name__ == "__main__":
    main(sys.argv)
