"""Procedural textures for the painted rooms: seeded value noise and the materials made from it
(wood grain, wallpaper, stone, plaster, brushed metal, cloth, water). Every function takes its
own seed, so a texture is the same on every run.
"""
import numpy as np


def rng(seed):
    return np.random.default_rng(seed)


def _smooth(t):
    return t * t * (3 - 2 * t)


def value_noise(w, h, cell, seed, cell_y=None):
    """Smooth noise in 0..1 with features about `cell` pixels wide (`cell_y` tall, if given)."""
    cy = cell_y or cell
    gw, gh = int(w / cell) + 3, int(h / cy) + 3
    g = rng(seed).random((gh, gw))
    ys = np.arange(h) / cy
    xs = np.arange(w) / cell
    y0 = ys.astype(int)
    x0 = xs.astype(int)
    ty = _smooth(ys - y0)[:, None]
    tx = _smooth(xs - x0)[None, :]
    a = g[y0][:, x0]
    b = g[y0][:, x0 + 1]
    c = g[y0 + 1][:, x0]
    d = g[y0 + 1][:, x0 + 1]
    return (a * (1 - tx) + b * tx) * (1 - ty) + (c * (1 - tx) + d * tx) * ty


def fbm(w, h, cell, seed, octaves=4, gain=0.5):
    out = np.zeros((h, w))
    amp, total = 1.0, 0.0
    for o in range(octaves):
        out += amp * value_noise(w, h, max(1.0, cell / 2 ** o), seed * 31 + o)
        total += amp
        amp *= gain
    return out / total


def wood(w, h, seed, scale=1.0, rings=9.0):
    """Wood grain running along x: fine lines gently bent by slow noise, knots now and then,
    0..1 (dark lines low)."""
    warp = value_noise(w, h, 260 * scale, seed, 30 * scale) * 0.7 + value_noise(w, h, 90 * scale, seed + 1, 12 * scale) * 0.3
    ys = np.arange(h)[:, None] / (1.9 * scale)
    g = np.sin(ys + warp * 14.0) * 0.5 + 0.5
    g = g ** 2.2
    tone = value_noise(w, h, 140 * scale, seed + 2, 40 * scale)
    fibre = value_noise(w, h, 14 * scale, seed + 3, 1.0)
    v = 0.62 - 0.22 * g + 0.14 * (tone - 0.5) + 0.10 * (fibre - 0.5)
    return np.clip(v, 0, 1)


def planks(w, h, seed, plank_h, scale=1.0):
    """Boards laid along x, plank_h pixels tall, each its own grain and tone, with dark seams."""
    out = np.zeros((h, w))
    r = rng(seed)
    y = 0
    i = 0
    while y < h:
        hh = int(min(plank_h, h - y))
        g = wood(w, int(plank_h) + 1, seed * 13 + i, scale)[:hh]
        out[y:y + hh] = g * (0.85 + 0.3 * r.random())
        # butt joints at random places along the board
        for _ in range(2):
            jx = int(r.random() * w)
            out[y:y + hh, max(0, jx - 1):jx + 1] *= 0.45
        out[y:y + max(1, int(2 * scale))] *= 0.5
        y += int(plank_h)
        i += 1
    return np.clip(out, 0, 1)


def damask(w, h, seed, tile=64):
    """Wallpaper: a printed repeating motif (diamonds and dots) over paper fibre."""
    ys, xs = np.mgrid[0:h, 0:w].astype(float)
    u = (xs % tile) / tile - 0.5
    v = (ys % (tile * 1.4)) / (tile * 1.4) - 0.5
    dia = np.abs(u) + np.abs(v)
    motif = np.clip(1 - np.abs(dia - 0.32) * 16, 0, 1) * 0.6
    dots = np.clip(1 - np.hypot(u, v) * 9, 0, 1)
    # half-drop: a smaller flower between the diamonds
    u2 = ((xs + tile / 2) % tile) / tile - 0.5
    v2 = ((ys + tile * 0.7) % (tile * 1.4)) / (tile * 1.4) - 0.5
    leaf = np.clip(1 - np.hypot(u2 * 1.6, v2) * 7, 0, 1) * 0.8
    paper = fbm(w, h, 6, seed, 2) * 0.5 + value_noise(w, h, 120, seed + 1) * 0.5
    return np.clip(0.55 + 0.3 * np.maximum(np.maximum(motif, dots), leaf) + 0.2 * (paper - 0.5), 0, 1)


def stripes_paper(w, h, seed, period=44):
    xs = np.arange(w)[None, :]
    s = (np.sin(xs / period * 2 * np.pi) > 0.55).astype(float) * 0.5
    thin = (np.abs(((xs + period / 2) % period) - 1) < 1.2).astype(float) * 0.4
    paper = fbm(w, h, 5, seed, 2)
    return np.clip(0.6 + 0.25 * np.repeat(s + thin, h, axis=0) + 0.15 * (paper - 0.5), 0, 1)


def stone_blocks(w, h, seed, bw=120, bh=60):
    """Ashlar: offset courses of blocks, each its own tone, pitted, with dark mortar."""
    ys, xs = np.mgrid[0:h, 0:w].astype(float)
    row = (ys // bh).astype(int)
    off = (row % 2) * bw / 2
    col = ((xs + off) // bw).astype(int)
    r = rng(seed)
    tones = r.random((row.max() + 2, col.max() + 2))
    tone = tones[row, col]
    fx = (xs + off) % bw
    fy = ys % bh
    edge = np.minimum(np.minimum(fx, bw - fx), np.minimum(fy, bh - fy))
    mortar = np.clip(edge / 3.0, 0, 1)
    grain = fbm(w, h, 18, seed + 5, 4)
    pits = (value_noise(w, h, 2.0, seed + 9) > 0.86).astype(float)
    v = (0.55 + 0.2 * tone + 0.25 * (grain - 0.5)) * (0.35 + 0.65 * mortar) - 0.12 * pits
    # a lit top edge and a shaded bottom edge on each block
    v += 0.08 * np.clip(1 - fy / 4, 0, 1) * mortar - 0.1 * np.clip(1 - (bh - fy) / 5, 0, 1)
    return np.clip(v, 0, 1)


def plaster(w, h, seed):
    return np.clip(0.6 + 0.35 * (fbm(w, h, 60, seed, 5) - 0.5) + 0.1 * (value_noise(w, h, 2, seed + 4) - 0.5), 0, 1)


def brushed(w, h, seed):
    streak = rng(seed).random((h, 1))
    along = value_noise(w, h, 40, seed + 2)
    return np.clip(0.6 + 0.25 * (np.repeat(streak, w, axis=1) - 0.5) * 0.6 + 0.2 * (along - 0.5), 0, 1)


def cloth(w, h, seed):
    ys, xs = np.mgrid[0:h, 0:w].astype(float)
    weave = (np.sin(xs * 1.9) * np.sin(ys * 1.9)) * 0.5 + 0.5
    return np.clip(0.6 + 0.15 * (weave - 0.5) + 0.3 * (fbm(w, h, 24, seed, 3) - 0.5), 0, 1)


def water(w, h, seed):
    n = fbm(w, h, 30, seed, 3)
    caust = np.abs(np.sin(n * 18.0))
    return np.clip(0.5 + 0.35 * (1 - caust) ** 4 + 0.15 * (n - 0.5), 0, 1)


def grit(w, h, seed):
    return np.clip(0.6 + 0.3 * (fbm(w, h, 8, seed, 3) - 0.5), 0, 1)


def blur(a, r):
    """Box blur three times (close to a gaussian of sigma ~ r), edges clamped. a: HxW."""
    r = int(max(1, r))
    out = a.astype(np.float64)
    for _ in range(3):
        for axis in (0, 1):
            pad = [(0, 0), (0, 0)]
            pad[axis] = (r + 1, r)
            p = np.pad(out, pad, mode="edge")
            c = np.cumsum(p, axis=axis)
            if axis == 0:
                out = (c[2 * r + 1:] - c[:-2 * r - 1]) / (2 * r + 1)
            else:
                out = (c[:, 2 * r + 1:] - c[:, :-2 * r - 1]) / (2 * r + 1)
    return out
