#!/usr/bin/env python3
"""The coarse alpha mask an image shape takes taps with (`"hit": "alpha"`, art/FORMAT.md), made
from the image's own pixels so that the headless front end needs no image decoder. Import it
(`alpha_mask(...)`) from an art generator, or run it on a file:

  /usr/bin/python3 art/image_mask.py IMAGE.webp|IMAGE.png [--cols C --rows R] [--rect sx,sy,sw,sh]

A cell is opaque when any pixel in it has alpha >= 128 (a finger is wider than an edge).
"""
import argparse
import json
import subprocess
import sys

import numpy as np

THRESHOLD = 128
MAX_CELLS = 4096  # per side, as the loader allows


def runs_of(cells):
    """Row-major booleans to runs that alternate clear and opaque, clear first."""
    flat = np.asarray(cells, dtype=bool).ravel()
    runs, value, count = [], False, 0
    for v in flat:
        if bool(v) == value:
            count += 1
        else:
            runs.append(count)
            value, count = not value, 1
    runs.append(count)
    return runs


def alpha_mask(alpha, cols, rows):
    """alpha: a 2-D array of 0..255 (the part of the image the shape draws). The mask object."""
    a = np.asarray(alpha)
    h, w = a.shape
    if not (1 <= cols <= MAX_CELLS and 1 <= rows <= MAX_CELLS):
        raise ValueError(f"cols and rows must be in 1..{MAX_CELLS}")
    cells = np.zeros((rows, cols), dtype=bool)
    for r in range(rows):
        y0, y1 = r * h // rows, max(r * h // rows + 1, (r + 1) * h // rows)
        for c in range(cols):
            x0, x1 = c * w // cols, max(c * w // cols + 1, (c + 1) * w // cols)
            cells[r, c] = bool((a[y0:y1, x0:x1] >= THRESHOLD).any())
    return {"cols": cols, "rows": rows, "runs": runs_of(cells)}


def surface_alpha(surface):
    """The alpha channel of a cairo ARGB32 ImageSurface (native byte order, alpha the high byte)."""
    surface.flush()
    data = np.frombuffer(surface.get_data(), dtype=np.uint32)
    stride = surface.get_stride() // 4
    pixels = data.reshape(surface.get_height(), stride)[:, : surface.get_width()]
    return (pixels >> 24).astype(np.uint8)


def file_alpha(path):
    """The alpha channel of a WebP (through dwebp) or PNG (through cairo) file."""
    if str(path).endswith(".png"):
        import cairo

        return surface_alpha(cairo.ImageSurface.create_from_png(str(path)))
    pam = subprocess.run(["dwebp", "-quiet", "-pam", "-o", "-", str(path)], check=True,
                         capture_output=True).stdout
    header, _, body = pam.partition(b"ENDHDR\n")
    fields = dict(line.split(b" ", 1) for line in header.split(b"\n")[1:] if b" " in line)
    w, h, depth = int(fields[b"WIDTH"]), int(fields[b"HEIGHT"]), int(fields[b"DEPTH"])
    px = np.frombuffer(body, dtype=np.uint8)[: w * h * depth].reshape(h, w, depth)
    return px[:, :, 3] if depth == 4 else np.full((h, w), 255, dtype=np.uint8)


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("image")
    ap.add_argument("--cols", type=int)
    ap.add_argument("--rows", type=int)
    ap.add_argument("--rect", help="sx,sy,sw,sh: the part of the image the shape draws")
    args = ap.parse_args()
    a = file_alpha(args.image)
    if args.rect:
        sx, sy, sw, sh = (int(v) for v in args.rect.split(","))
        a = a[sy : sy + sh, sx : sx + sw]
    cols = args.cols or max(1, a.shape[1] // 8)
    rows = args.rows or max(1, a.shape[0] // 8)
    print(json.dumps(alpha_mask(a, cols, rows)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
