"""The painted back of a room: a papered or stone wall under a cornice, a skirting board, a floor
of boards or flags going away in perspective, the room's light with its falloff on the wall and
a pool on the floor, and the room's own fixed shapes (panelling, shelves) painted as materials
on it. Also the close-up backs: the room itself seen close round the spot, out of focus.
"""

import cairo
import numpy as np

import render
import tex

WALL_TOP, WALL_BOTTOM, FLOOR_TOP, STAGE_H = 46, 334, 344, 480
ROOM_X0, ROOM_X1 = 92, 800


def is_room_back(s):
    """A shape the room's vector back draws (wall, its stripes, floor, skirting, floor lines)."""
    t = s.get("type")
    if t == "line":
        p = s["points"]
        return p[0][0] == 92 and p[1][0] == 800 and p[0][1] == p[1][1] and p[0][1] in (370, 410, 450)
    if t != "rect":
        return False
    x, y, w, h = s["x"], s["y"], s["w"], s["h"]
    return ((x, y, w, h) in ((92, 46, 708, 434), (92, 340, 708, 140), (92, 334, 708, 10))
            or (y == 46 and w == 14 and h == 300))


def room_colours(shapes):
    wall = floor = None
    for s in shapes:
        if s.get("type") == "rect" and (s["x"], s["y"], s["w"], s["h"]) == (92, 46, 708, 434):
            wall = s["fill"]
        if s.get("type") == "rect" and (s["x"], s["y"], s["w"], s["h"]) == (92, 340, 708, 140):
            floor = s["fill"]
    return wall, floor


def lift(c, k):
    r, g, b, _ = render.rgba(c)
    return np.array([min(1, r * k), min(1, g * k), min(1, b * k)])


def light_gain(cfg):
    """The room's light as a gain over the world: a warm pool round the source, falling off with
    distance, over a cool ambient; a little darker towards the edges and the ceiling."""
    lx, ly = cfg["light"]
    radius = cfg.get("radius", 300)
    amb = cfg.get("ambient", 0.68)
    warm = np.array(cfg.get("warm", (1.0, 0.86, 0.66)))
    cool = np.array(cfg.get("cool", (0.78, 0.82, 1.0)))
    power = cfg.get("power", 1.45)

    def gain(wx, wy):
        d2 = ((wx - lx) ** 2 + ((wy - ly) * 1.1) ** 2) / radius ** 2
        fall = 1.0 / (1.0 + d2 * 2.2)
        # the pool the light throws on the floor below it
        fy = cfg.get("pool_y", 420)
        pool = np.exp(-(((wx - lx) / (radius * 0.9)) ** 2 + ((wy - fy) / 55.0) ** 2)) * (wy > FLOOR_TOP - 6)
        g = amb + (power - amb) * np.clip(fall + 0.45 * pool, 0, 1.2)
        edge = np.clip(1 - (np.abs(wx - 446) / 440) ** 4, 0.7, 1) * np.clip(0.8 + (wy - 46) / 160, 0.8, 1)
        g = g * edge
        # warm near the light, cool away from it (a tint per channel, 3 x H x W)
        t = np.clip(fall * 1.3, 0, 1)
        return g, tuple(cool[i] + (warm[i] - cool[i]) * t for i in range(3))
    return gain


def wall_texture(kind, w, h, px, seed):
    if kind == "damask":
        return tex.damask(w, h, seed, tile=int(46 * px))
    if kind == "stripes":
        return tex.stripes_paper(w, h, seed, period=int(30 * px))
    if kind == "stone":
        return tex.stone_blocks(w, h, seed, bw=int(84 * px), bh=int(40 * px))
    if kind == "boards":
        return np.transpose(tex.planks(h, w, seed, 26 * px, scale=px / 1.6))
    return tex.plaster(w, h, seed)


def floor_texture(kind, w, h, seed, px):
    """The floor in its own plane (rows across the room, columns going away)."""
    if kind == "flags":
        return tex.stone_blocks(w, h, seed, bw=int(90 * px), bh=int(90 * px))
    if kind == "tiles":
        t = tex.stone_blocks(w, h, seed, bw=int(60 * px), bh=int(60 * px))
        ys, xs = np.mgrid[0:h, 0:w]
        check = (((xs // int(60 * px)) + (ys // int(60 * px))) % 2) * 0.25
        return np.clip(t * (0.75 + check), 0, 1)
    return tex.planks(w, h, seed, 34 * px, scale=px / 1.6)


def paint_room(room_shapes, cfg, px, seed):
    """The room's back, 708 x 434 stage units at px pixels a unit: an RGB array (0..1)."""
    W, H = int(round((ROOM_X1 - ROOM_X0) * px)), int(round((STAGE_H - WALL_TOP) * px))
    wall_c, floor_c = room_colours(room_shapes)
    wall_c = cfg.get("wall_colour", wall_c)
    floor_c = cfg.get("floor_colour", floor_c)
    img = np.zeros((H, W, 3))
    ys, xs = np.mgrid[0:H, 0:W].astype(np.float64)
    wx, wy = ROOM_X0 + (xs + 0.5) / px, WALL_TOP + (ys + 0.5) / px
    # the wall
    wt = wall_texture(cfg.get("wall", "damask"), W, H, px, seed)
    base = lift(wall_c, cfg.get("wall_lift", 2.1))
    shade = 0.9 + 0.8 * (wt - wt.mean())
    img[:] = base[None, None, :] * shade[..., None]
    # cornice: a moulding under the ceiling, lit from below
    yc = (wy - WALL_TOP)
    cornice = (yc < 16)
    band = np.where(yc < 6, 0.55, np.where(yc < 11, 1.25, 0.8))
    trim = lift(cfg.get("trim", "#6b4226"), 1.2)
    img[cornice] = (trim[None, :] * band[cornice][:, None]) * (0.9 + 0.2 * tex.value_noise(W, H, 2, seed + 5)[cornice][:, None])
    # shade under the cornice and a soft darkening up to the ceiling
    img *= (0.72 + 0.28 * np.clip((yc - 16) / 60, 0, 1))[..., None] * (1 - 0.25 * (yc >= 16) * np.exp(-(yc - 16) / 10))[..., None]
    # the floor in perspective: boards or flags going away to the vanishing point
    vx, vy = cfg.get("vanish", (446, 150))
    floor = wy >= FLOOR_TOP
    d = np.maximum(wy - vy, 1.0)
    depth = (FLOOR_TOP - vy) / d                 # 1 at the back of the floor, less nearer
    across = (wx - vx) / d * (FLOOR_TOP - vy)    # units across the room at the back
    fw, fh = 1024, 1024
    ft = floor_texture(cfg.get("floor", "planks"), fw, fh, seed + 17, 1.6)
    u = ((across * 1.6 + 4000).astype(int)) % fh
    v = ((depth * 900).astype(int)) % fw
    sample = ft[u, v] if cfg.get("floor", "planks") == "planks" else ft[u, (depth * 300).astype(int) % fw]
    fbase = lift(floor_c, cfg.get("floor_lift", 1.9))
    fshade = 0.85 + 0.9 * (sample - ft.mean())
    near = np.clip((wy - FLOOR_TOP) / (STAGE_H - FLOOR_TOP), 0, 1)
    fcol = fbase[None, None, :] * fshade[..., None] * (0.72 + 0.3 * near)[..., None]
    img[floor] = fcol[floor]
    # skirting board, and the dark where wall meets floor
    sk = (wy >= WALL_BOTTOM) & (wy < FLOOR_TOP)
    skc = lift(cfg.get("trim", "#6b4226"), 1.0)
    skb = np.where(wy - WALL_BOTTOM < 2, 1.35, np.where(FLOOR_TOP - wy < 2.5, 0.5, 0.95))
    img[sk] = skc[None, :] * skb[sk][:, None]
    ao_wall = 1 - 0.35 * np.exp(-np.clip(WALL_BOTTOM - wy, 0, None) / 14) * (wy < WALL_BOTTOM)
    ao_floor = 1 - 0.45 * np.exp(-np.clip(wy - FLOOR_TOP, 0, None) / 10) * (wy >= FLOOR_TOP)
    img *= (ao_wall * ao_floor)[..., None]
    # the room's own fixed shapes (panelling, shelves), painted over the back
    extra = [s for s in room_shapes if not is_room_back(s) and render.painted(s)]
    if extra:
        light = render.Light(*cfg.get("dir", (-0.4, -0.9)))
        surf = cairo.ImageSurface(cairo.FORMAT_ARGB32, W, H)
        c = cairo.Context(surf)
        c.scale(px, px)
        c.translate(-ROOM_X0, -WALL_TOP)
        for i, s in enumerate(extra):
            render.paint_shape(c, s, light, px, render.seed_of(seed, "extra", i))
        a = render.argb_array(surf)
        al = a[..., 3:4]
        img = img * (1 - al) + a[..., 2::-1][..., :3] * 1.0
    # the light: falloff, pool, tint
    g, tint = light_gain(cfg)(wx, wy)
    for ch in range(3):
        img[..., ch] *= g * tint[ch]
    # haze: a little dust in the light
    lx, ly = cfg["light"]
    haze = np.exp(-(((wx - lx) / 150) ** 2 + ((wy - ly) / 110) ** 2)) * 0.16
    img += haze[..., None] * np.array([1.0, 0.85, 0.6])[None, None, :]
    grain = (tex.value_noise(W, H, 1.0, seed + 99) - 0.5) * 0.025
    img += grain[..., None]
    return np.clip(img, 0, 1)


def closeup_back(room_img, px, cx, cy, zoom, out_px, dim=1.2):
    """The room seen close round (cx, cy) (stage units), out of focus and dimmed, with a darker
    band at the top for the caption: what the close-up's object stands in front of."""
    H0, W0 = room_img.shape[:2]
    W, H = int(round((ROOM_X1 - ROOM_X0) * out_px)), int(round((STAGE_H - WALL_TOP) * out_px))
    ys, xs = np.mgrid[0:H, 0:W].astype(np.float64)
    ox, oy = ROOM_X0 + (xs + 0.5) / out_px, WALL_TOP + (ys + 0.5) / out_px
    # stage point (ox, oy) shows room point cx + (ox - centre) / zoom
    ccx, ccy = 446, 262
    rx = cx + (ox - ccx) / zoom
    ry = cy + (oy - ccy) / zoom
    ix = np.clip(((rx - ROOM_X0) * px).astype(int), 0, W0 - 1)
    iy = np.clip(((ry - WALL_TOP) * px).astype(int), 0, H0 - 1)
    img = room_img[iy, ix]
    for ch in range(3):
        img[..., ch] = tex.blur(img[..., ch], max(1, 2.2 * out_px))
    vign = np.clip(1 - (((ox - ccx) / 430) ** 2 + ((oy - ccy) / 300) ** 2) * 0.4, 0.45, 1)
    top = np.clip((oy - 46) / 70, 0, 1) * 0.4 + 0.6
    img = img * (dim * vign * top)[..., None]
    return np.clip(img, 0, 1)


def write_png(rgb, path):
    h, w = rgb.shape[:2]
    a = np.zeros((h, w, 4))
    a[..., 0] = rgb[..., 2]
    a[..., 1] = rgb[..., 1]
    a[..., 2] = rgb[..., 0]
    a[..., 3] = 1
    render.argb_surface(a).write_to_png(path)
