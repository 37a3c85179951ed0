#!/usr/bin/python3
"""How much a screenshot varies: its distinct colours and the share of its 8 x 8 pixel blocks
that hold more than one colour (the rest is flat fill).
  /usr/bin/python3 art/paint/measure.py SHOT.png [...]
"""
import sys

import cairo
import numpy as np


def measure(path):
    s = cairo.ImageSurface.create_from_png(path)
    w, h, stride = s.get_width(), s.get_height(), s.get_stride()
    px = np.frombuffer(bytes(s.get_data()), dtype=np.uint32).reshape(h, stride // 4)[:, :w] & 0xFFFFFF
    colours = len(np.unique(px))
    bh, bw = h // 8, w // 8
    blocks = px[:bh * 8, :bw * 8].reshape(bh, 8, bw, 8).transpose(0, 2, 1, 3).reshape(bh, bw, 64)
    varied = (blocks != blocks[..., :1]).any(axis=2).mean()
    return w, h, colours, varied


def main(paths):
    for p in paths:
        w, h, colours, varied = measure(p)
        print("%s: %d x %d, %d distinct colours, %.0f%% of 8x8 blocks vary" % (p, w, h, colours, varied * 100))


if __name__ == "__main__":
    main(sys.argv[1:])
