#!/usr/bin/env python3
"""Draws the home-screen icons (a door under a crescent at dusk) as PNG files, with the standard
library only. Run once after changing the look; the PNGs are committed beside the page."""
import math
import struct
import sys
import zlib
from pathlib import Path


def png(path, size, pixel):
    rows = bytearray()
    for y in range(size):
        rows.append(0)
        for x in range(size):
            rows.extend(pixel(x / size, y / size))
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
    head = struct.pack(">IIBBBBB", size, size, 8, 2, 0, 0, 0)
    path.write_bytes(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", head) +
                     chunk(b"IDAT", zlib.compress(bytes(rows), 9)) + chunk(b"IEND", b""))


def mix(a, b, t):
    return tuple(round(a[i] + (b[i] - a[i]) * t) for i in range(3))


def icon(u, v):
    # Dusk sky, darker at the top; everything important stays in the maskable safe circle.
    sky = mix((18, 16, 40), (92, 52, 96), v)
    moon = math.hypot(u - 0.66, v - 0.3) < 0.11 and math.hypot(u - 0.71, v - 0.26) > 0.1
    if moon:
        return (244, 233, 200)
    # The door: an arch over a rectangle, with a warm glow in its gap.
    inside = 0.36 < u < 0.64 and 0.42 < v < 0.8 or math.hypot(u - 0.5, v - 0.42) < 0.14 and v < 0.42
    if inside:
        glow = 0.47 < u < 0.53 and v > 0.3
        return (250, 200, 110) if glow else (58, 36, 28)
    frame = 0.33 < u < 0.67 and 0.39 < v < 0.82 or math.hypot(u - 0.5, v - 0.42) < 0.17 and v < 0.42
    if frame:
        return (138, 109, 47)
    return sky


def main():
    out = Path(sys.argv[1] if len(sys.argv) > 1 else Path(__file__).parent / "page")
    for size in (192, 512):
        png(out / f"icon-{size}.png", size, icon)


if __name__ == "__main__":
    main()
