#!/usr/bin/env python3
"""Writes the page's own drawing of the first screen into index.html: the root symbol's first
frame of the art as SVG, which the page shows from its first paint until the program draws the
same screen on the stage. Made from the art at each build, so that the two cannot drift apart.

  python3 web/poster.py ART_FIRST.json INDEX.html

ART_FIRST.json is the merged art of the first screens (web/merge_art.py --part first). What the
SVG draws follows web/render.cpp and page.js: a symbol's shapes, then its texts, then its
children, each on its own frame 1; a text's lines centred on its box's middle. Whatever lies
wholly off the stage is left out. The <svg id="gv-poster"> element in INDEX.html gets the result
as its content and the stage's area as its viewBox; its other attributes stay.
"""
import json
import math
import re
import sys
from pathlib import Path
from xml.sax.saxutils import escape

POSTER = re.compile(r'(<svg id="gv-poster"[^>]*>).*?(</svg>)', re.S)


def colour(text):
    """'#rrggbb' or '#rrggbbaa' as an SVG colour and its opacity."""
    text = text.lstrip("#")
    if len(text) not in (6, 8):
        raise ValueError(f"colour #{text}: not #rrggbb or #rrggbbaa")
    alpha = int(text[6:8], 16) / 255 if len(text) == 8 else 1.0
    return "#" + text[:6], alpha


def paint(shape, key, attr):
    if key not in shape:
        return ""
    value = shape[key]
    if isinstance(value, dict):  # a gradient: its first stop stands for it in the poster
        value = value["stops"][0][1]
    c, a = colour(value)
    out = f' {attr}="{c}"'
    if a < 1:
        out += f' {attr}-opacity="{round(a, 3)}"'
    return out


def num(v):
    return f"{v:.3f}".rstrip("0").rstrip(".") if isinstance(v, float) else str(v)


def on_frame(item, frame):
    return item.get("from", 1) <= frame <= item.get("to", 10**9)


def placement(child):
    """The child's transform on its first frame, as (a, b, c, d, tx, ty)."""
    k = child["keys"][0] if child.get("keys") else child
    r = math.radians(k.get("rot", 0))
    sx, sy = k.get("sx", 1), k.get("sy", 1)
    return (math.cos(r) * sx, math.sin(r) * sx, -math.sin(r) * sy, math.cos(r) * sy,
            k.get("x", 0), k.get("y", 0))


def times(m, n):
    a, b, c, d, e, f = m
    a2, b2, c2, d2, e2, f2 = n
    return (a * a2 + c * b2, b * a2 + d * b2, a * c2 + c * d2, b * c2 + d * d2,
            a * e2 + c * f2 + e, b * e2 + d * f2 + f)


def on_stage(m, points, stage):
    xs = [m[0] * x + m[2] * y + m[4] for x, y in points]
    ys = [m[1] * x + m[3] * y + m[5] for x, y in points]
    return max(xs) > 0 and min(xs) < stage[0] and max(ys) > 0 and min(ys) < stage[1]


def shape_svg(s):
    kind = s["type"]
    style = paint(s, "fill", "fill") + paint(s, "stroke", "stroke")
    if "fill" not in s:
        style += ' fill="none"'
    if "stroke" in s:
        style += f' stroke-width="{num(s.get("width", 1))}"'
    x, y, w, h = s.get("x", 0), s.get("y", 0), s.get("w", 0), s.get("h", 0)
    if kind == "rect":
        return f'<rect x="{num(x)}" y="{num(y)}" width="{num(w)}" height="{num(h)}"{style}/>', \
            [(x, y), (x + w, y + h)]
    if kind == "roundrect":
        return (f'<rect x="{num(x)}" y="{num(y)}" width="{num(w)}" height="{num(h)}" '
                f'rx="{num(s.get("r", 0))}"{style}/>'), [(x, y), (x + w, y + h)]
    if kind == "ellipse":
        return (f'<ellipse cx="{num(x + w / 2)}" cy="{num(y + h / 2)}" rx="{num(w / 2)}" '
                f'ry="{num(h / 2)}"{style}/>'), [(x, y), (x + w, y + h)]
    pts = [tuple(p) for p in s["points"]]
    tag = "polyline" if kind == "line" else "polygon"
    return (f'<{tag} points="{" ".join(f"{num(px)},{num(py)}" for px, py in pts)}"{style}/>',
            pts)


def text_svg(t):
    size = t.get("size", 16)
    x, y, w, h = t.get("x", 0), t.get("y", 0), t.get("w", 0), t.get("h", 0)
    align = t.get("align", "left")
    anchor = {"left": "start", "center": "middle", "right": "end"}[align]
    ax = x if align == "left" else x + w / 2 if align == "center" else x + w
    c, a = colour(t.get("color", "#ffffff"))
    lines = t.get("text", "").split("\n")
    lh = size * 1.2
    ly = y + h / 2 - (len(lines) - 1) * lh / 2
    out = []
    for i, line in enumerate(lines):
        # "middle" sits where the canvas's textBaseline 'middle' does (within a pixel here).
        attrs = (f'x="{num(ax)}" y="{num(ly + i * lh)}" font-size="{num(size)}" '
                 f'text-anchor="{anchor}" dominant-baseline="middle" fill="{c}"')
        if a < 1:
            attrs += f' fill-opacity="{round(a, 3)}"'
        if t.get("bold"):
            attrs += ' font-weight="bold"'
        out.append(f"<text {attrs}>{escape(line)}</text>")
    return "".join(out), [(x, y), (x + w, y + h)]


def draw(symbols, name, m, stage, out, depth=0):
    if depth > 32:
        raise ValueError(f"{name}: symbols nested deeper than 32")
    sym = symbols[name]
    group = []
    for s in sym.get("shapes", []):
        # An image arrives after the first frame: the poster, as that frame, leaves it out.
        if on_frame(s, 1) and s["type"] != "image":
            svg, pts = shape_svg(s)
            if on_stage(m, pts, stage):
                group.append(svg)
    for t in sym.get("texts", []):
        if on_frame(t, 1) and t.get("text"):
            svg, pts = text_svg(t)
            if on_stage(m, pts, stage):
                group.append(svg)
    if group:
        if m == (1, 0, 0, 1, 0, 0):
            out.extend(group)
        else:
            out.append(f'<g transform="matrix({" ".join(num(float(v)) for v in m)})">')
            out.extend(group)
            out.append("</g>")
    for child in sym.get("children", []):
        if on_frame(child, 1) and child.get("visible", True):
            draw(symbols, child["symbol"], times(m, placement(child)), stage, out, depth + 1)


def main():
    if len(sys.argv) != 3:
        print(__doc__.strip().splitlines()[3].strip(), file=sys.stderr)
        return 2
    art = json.loads(Path(sys.argv[1]).read_text(encoding="utf-8"))
    stage = (art.get("stage", {}).get("width", 800), art.get("stage", {}).get("height", 480))
    out = []
    try:
        draw(art["symbols"], art["root"], (1, 0, 0, 1, 0, 0), stage, out)
    except (KeyError, ValueError) as e:
        print(f"web/poster.py: {sys.argv[1]}: {e}", file=sys.stderr)
        return 1
    page = Path(sys.argv[2])
    html = page.read_text(encoding="utf-8")
    if not POSTER.search(html):
        print(f"web/poster.py: {page}: no <svg id=\"gv-poster\">", file=sys.stderr)
        return 1
    body = "\n" + "\n".join(out) + "\n"
    view = f'viewBox="0 0 {num(stage[0])} {num(stage[1])}"'
    page.write_text(
        POSTER.sub(lambda m: re.sub(r'viewBox="[^"]*"', view, m.group(1)) + body + m.group(2),
                   html, count=1),
        encoding="utf-8")
    return 0


if __name__ == "__main__":
    sys.exit(main())
