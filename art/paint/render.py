"""Paints the shapes of an art symbol with cairo as materials under a light: each fill colour of
the palette stands for a material (wood, stone, brass, iron, glass, water, cloth, paper, flame),
which gets its texture, its shading from the light's side, a bevel on its edges, and the layer
a soft shadow. The geometry is the vector art's own, so the painting sits exactly on the hit
areas the logic uses and shows every state the vector art shows.
"""
import colorsys
import hashlib
import math

import cairo
import numpy as np

import tex

HIT_ALPHA = 0  # fully transparent fills are hit areas, never painted
OPENER_RING = "#f3e3b066"


def rgba(c):
    c = c.lstrip("#")
    r, g, b = (int(c[i:i + 2], 16) / 255 for i in (0, 2, 4))
    a = int(c[6:8], 16) / 255 if len(c) == 8 else 1.0
    return r, g, b, a


# Palette colours with a known material (art/look.py); others are classified by hue.
KNOWN = {
    "#6b4226": "wood", "#4a2c17": "wood", "#8d5b34": "wood", "#654129": "wood", "#7a5030": "wood",
    "#9a6a40": "wood", "#3d2616": "wood",
    "#c9a64a": "brass", "#8a6d22": "brass", "#e8c67a": "brass",
    "#5d6470": "iron", "#3a3f48": "iron", "#c8ccd4": "silver",
    "#7a7488": "stone", "#55506a": "stone",
    "#efe4c8": "paper", "#efe6d8": "cloth", "#f3e3b0": "paper",
    "#ffb347": "glow", "#fff1a8": "glow", "#e0602a": "glow",
    "#3f7f9a": "water", "#2f5a3a": "water", "#cfeaf5": "glass",
}


def material(colour):
    """The material a fill colour stands for."""
    c = colour.lower()
    r, g, b, a = rgba(c)
    if a == 0:
        return None
    base = c[:7]
    if a < 0.75:
        return "shade" if max(r, g, b) < 0.2 else "glass"
    if base in KNOWN:
        return KNOWN[base]
    h, l, s = colorsys.rgb_to_hls(r, g, b)
    h *= 360
    if l < 0.12:
        return "dark"
    if s > 0.75 and l > 0.55 and 20 <= h <= 60:
        return "glow"
    if s < 0.16:
        if l > 0.7:
            return "silver"
        return "stone" if 240 <= h <= 300 else "iron"
    if 15 <= h <= 42 and l < 0.5:
        return "wood"
    if 38 <= h <= 58 and l >= 0.4:
        return "brass" if s > 0.45 and l < 0.75 else "paper"
    if 180 <= h <= 210 and l < 0.5:
        return "water"
    if l > 0.8:
        return "paper"
    return "lacquer"


def seed_of(*parts):
    return int(hashlib.sha256(repr(parts).encode()).hexdigest()[:8], 16)


def shape_path(ctx, s):
    t = s["type"]
    if t in ("rect", "roundrect"):
        x, y, w, h = s["x"], s["y"], s["w"], s["h"]
        r = min(s.get("r", 0), abs(w) / 2, abs(h) / 2) if t == "roundrect" else 0
        if r > 0:
            ctx.new_sub_path()
            ctx.arc(x + w - r, y + r, r, -math.pi / 2, 0)
            ctx.arc(x + w - r, y + h - r, r, 0, math.pi / 2)
            ctx.arc(x + r, y + h - r, r, math.pi / 2, math.pi)
            ctx.arc(x + r, y + r, r, math.pi, 3 * math.pi / 2)
            ctx.close_path()
        else:
            ctx.rectangle(x, y, w, h)
    elif t == "ellipse":
        x, y, w, h = s["x"], s["y"], s["w"], s["h"]
        if w <= 0 or h <= 0:
            return
        ctx.save()
        ctx.translate(x + w / 2, y + h / 2)
        ctx.scale(w / 2, h / 2)
        ctx.arc(0, 0, 1, 0, 2 * math.pi)
        ctx.restore()
        ctx.close_path()
    elif t in ("polygon", "line"):
        pts = s["points"]
        ctx.move_to(*pts[0])
        for p in pts[1:]:
            ctx.line_to(*p)
        if t == "polygon":
            ctx.close_path()


def shape_box(s, strokes=True):
    if "points" in s:
        xs = [p[0] for p in s["points"]]
        ys = [p[1] for p in s["points"]]
        pad = s.get("width", 1) / 2 if "stroke" in s and strokes else 0
        return min(xs) - pad, min(ys) - pad, max(xs) + pad, max(ys) + pad
    pad = s.get("width", 1) / 2 if "stroke" in s and strokes else 0
    return s["x"] - pad, s["y"] - pad, s["x"] + s["w"] + pad, s["y"] + s["h"] + pad


def painted(s):
    """Whether a shape is drawn (hit areas and the opener rings are left to the vector art)."""
    fill = s.get("fill")
    stroke = s.get("stroke")
    if stroke and stroke.lower() == OPENER_RING:
        stroke = None
    has_fill = fill is not None and rgba(fill)[3] > 0
    has_stroke = stroke is not None and rgba(stroke)[3] > 0
    return has_fill or has_stroke


# --- textures as cairo patterns ------------------------------------------------------------

_TEX_CACHE = {}


def texture_array(kind, w, h, seed, px):
    """A grey texture of the material, w x h device pixels, px device pixels a unit."""
    s = max(0.35, px / 1.6)
    if kind == "wood":
        return tex.wood(w, h, seed, scale=s)
    if kind == "stone":
        return tex.plaster(w, h, seed) * 0.6 + tex.grit(w, h, seed + 1) * 0.4
    if kind in ("iron", "silver"):
        return tex.brushed(w, h, seed)
    if kind == "brass":
        return tex.brushed(w, h, seed) * 0.5 + tex.plaster(w, h, seed + 2) * 0.5
    if kind == "cloth":
        return tex.cloth(w, h, seed)
    if kind == "paper":
        return tex.grit(w, h, seed) * 0.5 + tex.plaster(w, h, seed + 3) * 0.5
    if kind == "water":
        return tex.water(w, h, seed)
    return tex.grit(w, h, seed)


STRENGTH = {"wood": 0.9, "stone": 1.0, "iron": 0.55, "silver": 0.4, "brass": 0.6, "cloth": 0.8,
            "paper": 0.35, "water": 0.9, "lacquer": 0.25, "dark": 0.6}


def grey_surface(a, contrast):
    """A grey ARGB surface from an array in 0..1 centred on its mean (0.5 = unchanged under the
    overlay operator)."""
    v = np.clip(0.5 + (a - a.mean()) * contrast, 0, 1)
    h, w = v.shape
    g = (v * 255).astype(np.uint8)
    buf = np.empty((h, w, 4), dtype=np.uint8)
    buf[..., 0] = g
    buf[..., 1] = g
    buf[..., 2] = g
    buf[..., 3] = 255
    stride = cairo.ImageSurface.format_stride_for_width(cairo.FORMAT_ARGB32, w)
    data = np.zeros((h, stride // 4, 4), dtype=np.uint8)
    data[:, :w] = buf
    return cairo.ImageSurface.create_for_data(bytearray(data.tobytes()), cairo.FORMAT_ARGB32, w, h, stride)


# --- one shape as a material ----------------------------------------------------------------

class Light:
    """Where the light comes from, in the units the layer is drawn in: a direction (the side a
    surface faces to be lit) and how hard the shading is."""

    def __init__(self, dx=-0.5, dy=-0.85, hard=1.0):
        n = math.hypot(dx, dy) or 1
        self.dx, self.dy, self.hard = dx / n, dy / n, hard


def paint_shape(ctx, s, light, px, seed):
    """Draws shape s on ctx (already in symbol units) as its material."""
    fill = s.get("fill")
    mat = material(fill) if fill else None
    x0, y0, x1, y1 = shape_box(s)
    w, h = max(x1 - x0, 0.01), max(y1 - y0, 0.01)
    cx, cy = (x0 + x1) / 2, (y0 + y1) / 2
    if mat is not None and s["type"] != "line":
        r, g, b, a = rgba(fill)
        if mat == "shade":
            paint_soft(ctx, s, (r, g, b, a), px, max(2.0, min(w, h) * 0.15))
        else:
            ctx.save()
            shape_path(ctx, s)
            ctx.clip()
            ctx.set_source_rgba(r, g, b, a)
            ctx.paint()
            if mat in STRENGTH:
                texture(ctx, mat, x0, y0, w, h, px, seed, a)
            shade(ctx, s, mat, light, x0, y0, w, h, a)
            ctx.restore()
            if mat == "glass":
                glass_shine(ctx, s, x0, y0, w, h)
            if mat != "glow" and min(w, h) * px > 6:
                bevel(ctx, s, light, px, min(w, h))
    stroke = s.get("stroke")
    if stroke and stroke.lower() != OPENER_RING and rgba(stroke)[3] > 0:
        r, g, b, a = rgba(stroke)
        ctx.save()
        shape_path(ctx, s)
        ctx.set_line_width(s.get("width", 1))
        ctx.set_line_cap(cairo.LINE_CAP_ROUND)
        ctx.set_line_join(cairo.LINE_JOIN_ROUND)
        smat = material(stroke)
        if s["type"] == "line" and smat in ("wood", "iron", "silver", "brass", "stone") and s.get("width", 1) * px > 3:
            # a rod or a rope: lit along its length
            lg = cairo.LinearGradient(cx + light.dx * w, cy + light.dy * h, cx - light.dx * w, cy - light.dy * h)
            lg.add_color_stop_rgba(0, min(1, r * 1.35 + 0.05), min(1, g * 1.35 + 0.05), min(1, b * 1.35 + 0.05), a)
            lg.add_color_stop_rgba(1, r * 0.7, g * 0.7, b * 0.7, a)
            ctx.set_source(lg)
        elif mat is None and s["type"] in ("rect", "roundrect") and s.get("width", 1) * px >= 2:
            # an outline alone on a surface: a moulding, lit on the light's side
            lw = s.get("width", 1)
            ctx.set_source_rgba(min(1, r * 1.9 + 0.08), min(1, g * 1.9 + 0.06), min(1, b * 1.9 + 0.04), a * 0.8)
            ctx.new_path()
            ctx.save()
            ctx.translate(light.dx * lw * 0.6, light.dy * lw * 0.6)
            shape_path(ctx, s)
            ctx.restore()
            ctx.stroke()
            ctx.save()
            ctx.translate(-light.dx * lw * 0.6, -light.dy * lw * 0.6)
            shape_path(ctx, s)
            ctx.restore()
            ctx.set_source_rgba(r * 0.5, g * 0.5, b * 0.5, a)
        else:
            ctx.set_source_rgba(r, g, b, a)
        ctx.stroke()
        ctx.restore()


def texture(ctx, mat, x0, y0, w, h, px, seed, alpha):
    """The material's texture laid over the clipped shape (overlay: grey 0.5 leaves it be)."""
    along_y = h > w * 1.6 and mat == "wood"
    tw, th = (h, w) if along_y else (w, h)
    pw, ph = max(2, int(math.ceil(tw * px)) + 2), max(2, int(math.ceil(th * px)) + 2)
    pw, ph = min(pw, 2400), min(ph, 2400)
    key = (mat, pw, ph, seed)
    surf = _TEX_CACHE.get(key)
    if surf is None:
        surf = grey_surface(texture_array(mat, pw, ph, seed, px), STRENGTH[mat] * 1.6)
        _TEX_CACHE[key] = surf
        if len(_TEX_CACHE) > 400:
            _TEX_CACHE.pop(next(iter(_TEX_CACHE)))
    ctx.save()
    ctx.translate(x0, y0)
    if along_y:
        ctx.translate(w, 0)
        ctx.rotate(math.pi / 2)
    ctx.scale(1 / px, 1 / px)
    ctx.set_source_surface(surf, 0, 0)
    ctx.set_operator(cairo.OPERATOR_OVERLAY)
    ctx.paint_with_alpha(min(1.0, alpha))
    ctx.restore()


def shade(ctx, s, mat, light, x0, y0, w, h, alpha):
    """Light on the side facing the light, shade on the far side; round things as a ball."""
    cx, cy = x0 + w / 2, y0 + h / 2
    if mat == "glow":
        rg = cairo.RadialGradient(cx, cy + h * 0.15, 0, cx, cy + h * 0.15, max(w, h) * 0.6)
        rg.add_color_stop_rgba(0, 1, 1, 0.9, 0.55)
        rg.add_color_stop_rgba(1, 1, 1, 1, 0)
        ctx.set_source(rg)
        ctx.set_operator(cairo.OPERATOR_SCREEN)
        ctx.paint()
        return
    metal = mat in ("iron", "silver", "brass")
    hi, lo = (0.55, 0.6) if metal else (0.32, 0.45)
    hi *= light.hard
    lo *= light.hard
    if s["type"] == "ellipse" and abs(w - h) < max(w, h) * 0.5:
        hx, hy = cx + light.dx * w * 0.28, cy + light.dy * h * 0.28
        rg = cairo.RadialGradient(hx, hy, 0, cx, cy, max(w, h) * 0.62)
        rg.add_color_stop_rgba(0, 1, 1, 1, hi)
        rg.add_color_stop_rgba(0.45, 0.5, 0.5, 0.5, 0)
        rg.add_color_stop_rgba(1, 0, 0, 0, lo)
        ctx.set_source(rg)
    else:
        ext = abs(light.dx) * w / 2 + abs(light.dy) * h / 2
        lg = cairo.LinearGradient(cx + light.dx * ext, cy + light.dy * ext, cx - light.dx * ext, cy - light.dy * ext)
        lg.add_color_stop_rgba(0, 1, 1, 1, hi)
        if metal:
            # a bright band a little off the lit edge: polished metal
            lg.add_color_stop_rgba(0.3, 1, 1, 1, hi * 0.2)
            lg.add_color_stop_rgba(0.42, 1, 1, 1, hi * 0.9)
            lg.add_color_stop_rgba(0.55, 0.5, 0.5, 0.5, 0)
        else:
            lg.add_color_stop_rgba(0.5, 0.5, 0.5, 0.5, 0)
        lg.add_color_stop_rgba(1, 0, 0, 0, lo)
        ctx.set_source(lg)
    ctx.set_operator(cairo.OPERATOR_SOFT_LIGHT)
    ctx.paint_with_alpha(min(1.0, alpha))


def bevel(ctx, s, light, px, size):
    """A lit edge on the light's side and a dark one opposite, inside the shape."""
    bw = min(size * 0.18, 5.0 / px + 1.5)
    x0, y0, x1, y1 = shape_box(s)
    cx, cy = (x0 + x1) / 2, (y0 + y1) / 2
    ext = abs(light.dx) * (x1 - x0) / 2 + abs(light.dy) * (y1 - y0) / 2
    lg = cairo.LinearGradient(cx + light.dx * ext, cy + light.dy * ext, cx - light.dx * ext, cy - light.dy * ext)
    lg.add_color_stop_rgba(0, 1, 0.97, 0.9, 0.32)
    lg.add_color_stop_rgba(0.45, 1, 1, 1, 0)
    lg.add_color_stop_rgba(0.55, 0, 0, 0, 0)
    lg.add_color_stop_rgba(1, 0, 0, 0, 0.42)
    ctx.save()
    shape_path(ctx, s)
    ctx.clip()
    shape_path(ctx, s)
    ctx.set_line_width(bw * 2)
    ctx.set_line_join(cairo.LINE_JOIN_ROUND)
    ctx.set_source(lg)
    ctx.stroke()
    ctx.restore()


def glass_shine(ctx, s, x0, y0, w, h):
    ctx.save()
    shape_path(ctx, s)
    ctx.clip()
    ctx.move_to(x0 + w * 0.12, y0)
    ctx.line_to(x0 + w * 0.30, y0)
    ctx.line_to(x0 + w * 0.10, y0 + h)
    ctx.line_to(x0 - w * 0.08, y0 + h)
    ctx.close_path()
    ctx.set_source_rgba(1, 1, 1, 0.16)
    ctx.fill()
    ctx.move_to(x0 + w * 0.36, y0)
    ctx.line_to(x0 + w * 0.42, y0)
    ctx.line_to(x0 + w * 0.22, y0 + h)
    ctx.line_to(x0 + w * 0.16, y0 + h)
    ctx.close_path()
    ctx.set_source_rgba(1, 1, 1, 0.10)
    ctx.fill()
    ctx.restore()


def paint_soft(ctx, s, colour, px, soft):
    """A shadow shape (dark and see-through): drawn blurred, as shadows are."""
    x0, y0, x1, y1 = shape_box(s)
    pad = soft * 2
    w = int(math.ceil((x1 - x0 + 2 * pad) * px)) + 2
    h = int(math.ceil((y1 - y0 + 2 * pad) * px)) + 2
    if w < 2 or h < 2 or w * h > 9_000_000:
        return
    mask = cairo.ImageSurface(cairo.FORMAT_A8, w, h)
    m = cairo.Context(mask)
    m.scale(px, px)
    m.translate(-(x0 - pad), -(y0 - pad))
    shape_path(m, s)
    m.set_source_rgba(0, 0, 0, 1)
    m.fill()
    mask.flush()
    a = alpha_array(mask)
    a = tex.blur(a, soft * px / 2)
    blurred = a8_surface(a)
    ctx.save()
    ctx.translate(x0 - pad, y0 - pad)
    ctx.scale(1 / px, 1 / px)
    ctx.set_source_rgba(*colour)
    ctx.mask_surface(blurred, 0, 0)
    ctx.restore()


def alpha_array(a8):
    w, h, stride = a8.get_width(), a8.get_height(), a8.get_stride()
    return np.frombuffer(bytes(a8.get_data()), dtype=np.uint8).reshape(h, stride)[:, :w].astype(np.float64) / 255


def a8_surface(a):
    h, w = a.shape
    stride = cairo.ImageSurface.format_stride_for_width(cairo.FORMAT_A8, w)
    data = np.zeros((h, stride), dtype=np.uint8)
    data[:, :w] = np.clip(a * 255 + 0.5, 0, 255).astype(np.uint8)
    return cairo.ImageSurface.create_for_data(bytearray(data.tobytes()), cairo.FORMAT_A8, w, h, stride)


def argb_array(surf):
    """The surface's pixels as an H x W x 4 float array (B, G, R, A premultiplied, 0..1)."""
    w, h, stride = surf.get_width(), surf.get_height(), surf.get_stride()
    surf.flush()
    return np.frombuffer(bytes(surf.get_data()), dtype=np.uint8).reshape(h, stride // 4, 4)[:, :w].astype(np.float64) / 255


def argb_surface(a):
    h, w = a.shape[:2]
    stride = cairo.ImageSurface.format_stride_for_width(cairo.FORMAT_ARGB32, w)
    data = np.zeros((h, stride // 4, 4), dtype=np.uint8)
    data[:, :w] = np.clip(a * 255 + 0.5, 0, 255).astype(np.uint8)
    return cairo.ImageSurface.create_for_data(bytearray(data.tobytes()), cairo.FORMAT_ARGB32, w, h, stride)


# --- a layer: consecutive shapes shown on the same frames -----------------------------------

class Layer:
    def __init__(self, frm, to, shapes):
        self.frm, self.to, self.shapes = frm, to, shapes

    def box(self):
        bs = [shape_box(s) for s in self.shapes]
        return min(b[0] for b in bs), min(b[1] for b in bs), max(b[2] for b in bs), max(b[3] for b in bs)


def clusters(layer):
    """A layer cut into groups of shapes that meet (boxes within a few units): far-apart shapes
    get images of their own instead of one mostly empty one. Shapes in different groups do not
    meet, so the order they are drawn in between groups does not matter."""
    boxes = [shape_box(s) for s in layer.shapes]
    group = list(range(len(boxes)))

    def root(i):
        while group[i] != i:
            group[i] = group[group[i]]
            i = group[i]
        return i
    m = 6
    for i in range(len(boxes)):
        for j in range(i):
            a, b = boxes[i], boxes[j]
            if a[0] - m < b[2] and b[0] - m < a[2] and a[1] - m < b[3] and b[1] - m < a[3]:
                group[root(i)] = root(j)
    out = {}
    for i, s in enumerate(layer.shapes):
        out.setdefault(root(i), []).append(s)
    return [Layer(layer.frm, layer.to, shapes) for _, shapes in sorted(out.items())]


def layers(symbol):
    """The symbol's painted shapes cut into layers: a run of shapes on the same frames."""
    out = []
    frames = symbol.get("frames", 1)
    for s in symbol.get("shapes", []):
        if s.get("type") == "image" or not painted(s):
            continue
        frm, to = s.get("from", 1), s.get("to", frames)
        if out and (out[-1].frm, out[-1].to) == (frm, to):
            out[-1].shapes.append(s)
        else:
            out.append(Layer(frm, to, [s]))
    return out


class Look:
    """How a layer is lit where it stands: the light's direction for shading, a gain map over the
    world (the room's light and its falloff), and the shadow it casts on itself (dx, dy, blur,
    opacity; none when its shadow is painted on the back instead)."""

    def __init__(self, light, gain=None, shadow=(0.0, 0.0, 0.0, 0.0), world=(1, 0, 0, 1, 0, 0)):
        self.light = light
        self.gain = gain            # f(xs, ys) in world units -> (gain array, tint rgb)
        self.shadow = shadow        # (dx, dy, blur, opacity) in layer units
        self.world = world          # affine from layer units to world units (a, b, c, d, e, f)


def paint_layer(layer, px, look, seed, cast=True):
    """The layer drawn at px device pixels a unit: (surface, x, y) with x, y the top left in
    symbol units."""
    x0, y0, x1, y1 = layer.box()
    sdx, sdy, sblur, sop = look.shadow if cast else (1.2, 1.6, 1.6, 0.3)
    glow = any(s.get("fill") and material(s["fill"]) == "glow" for s in layer.shapes)
    pad = max(abs(sdx), abs(sdy)) + sblur * 2.2 + (max(x1 - x0, y1 - y0) * 0.35 if glow else 0) + 1
    pad = min(pad, 60)
    ox, oy = x0 - pad, y0 - pad
    w = int(math.ceil((x1 - x0 + 2 * pad) * px))
    h = int(math.ceil((y1 - y0 + 2 * pad) * px))
    surf = cairo.ImageSurface(cairo.FORMAT_ARGB32, max(1, w), max(1, h))
    ctx = cairo.Context(surf)
    ctx.scale(px, px)
    ctx.translate(-ox, -oy)
    ctx.set_antialias(cairo.ANTIALIAS_BEST)
    for i, s in enumerate(layer.shapes):
        paint_shape(ctx, s, look.light, px, seed_of(seed, i))
    img = argb_array(surf)
    # the room's light over the layer, as it stands in the world
    if look.gain is not None:
        ys, xs = np.mgrid[0:h, 0:w].astype(np.float64)
        ux, uy = ox + (xs + 0.5) / px, oy + (ys + 0.5) / px
        a, b, c, d, e, f = look.world
        wx, wy = a * ux + c * uy + e, b * ux + d * uy + f
        g, tint = look.gain(wx, wy)
        for ch in range(3):
            img[..., ch] *= g * tint[2 - ch]
    alpha = img[..., 3]
    if glow:
        halo = tex.blur(alpha, max(2, (x1 - x0) * px * 0.18))
        base = np.zeros_like(img)
        col = (0.35, 0.7, 1.0)  # b, g, r: warm
        for ch in range(3):
            base[..., ch] = col[ch] * halo * 0.55
        base[..., 3] = halo * 0.55
        img = img + base * (1 - alpha[..., None])
        alpha = img[..., 3]
    if sop > 0:
        sh = tex.blur(alpha, max(1, sblur * px / 2))
        sx, sy = int(round(sdx * px)), int(round(sdy * px))
        sh = np.roll(np.roll(sh, sy, axis=0), sx, axis=1)
        sh *= sop
        out = img.copy()
        out[..., 3] = alpha + sh * (1 - alpha)
        for ch in range(3):
            out[..., ch] = img[..., ch]  # the shadow is black: colour adds nothing
        img = out
    return argb_surface(np.clip(img, 0, 1)), ox, oy
