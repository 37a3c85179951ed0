#!/usr/bin/python3
"""Checks that the committed painted images are what art/paint/build.py makes from the sources
now, without painting: for each level, the hash of what the painting depends on (the vector
shapes under the rooms, their placements, the rooms' settings and the painter's own sources) and
the hash of every image file must be the ones art/paint/painted/levelN.json recorded when they
were painted. Run art/paint/build.py again when this fails.
"""
import hashlib
import json
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path[:0] = [HERE, os.path.dirname(HERE)]
import scene as build  # noqa: E402
import rooms  # noqa: E402


def check(level):
    faults = []
    path = build.index_path(level)
    if not os.path.exists(path):
        return ["level %d: no %s: run /usr/bin/python3 art/paint/build.py %d" % (level, path, level)]
    with open(path) as f:
        index = json.load(f)
    if index["painter"] != build.sources_digest():
        faults.append("level %d: the painter's sources changed since its images were painted" % level)
    if index["painted_from"] != build.painted_from(build.level_symbols(level), level):
        faults.append("level %d: the vector art under its rooms changed since its images were painted" % level)
    d = os.path.join(build.ART, "library", "images", "level%d" % level)
    have = sorted(f for f in os.listdir(d)) if os.path.isdir(d) else []
    if have != sorted(index["files"]):
        faults.append("level %d: images %s, painted %s" % (level, have, sorted(index["files"])))
    for f, h in sorted(index["files"].items()):
        p = os.path.join(d, f)
        if os.path.exists(p):
            with open(p, "rb") as fh:
                if hashlib.sha256(fh.read()).hexdigest() != h:
                    faults.append("level %d: %s is not the file that was painted" % (level, f))
    return faults


def main():
    faults = []
    for level in sorted(rooms.LEVELS):
        faults += check(level)
    if faults:
        print("\n".join(faults))
        print("repaint: /usr/bin/python3 art/paint/build.py")
        return 1
    print("painted images: %d levels as their sources paint them" % len(rooms.LEVELS))
    return 0


if __name__ == "__main__":
    sys.exit(main())
