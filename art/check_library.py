#!/usr/bin/env python3
"""Runs every art generator (and with it the checks of look.finish) and compares what it builds
with the library file it writes: a generator that fails a check, or a library file that is not
what its generator builds now, fails. Writes nothing.
"""
import importlib
import json
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
GENERATORS = {"shell_art": "shell.json", "level1_art": "level1.json", "level2_art": "level2.json",
              "level3_art": "level3.json"}


def main():
    sys.path.insert(0, HERE)
    failed = []
    for module, library in GENERATORS.items():
        try:
            built = json.dumps(importlib.import_module(module).build(), indent=1) + "\n"
        except SystemExit as e:
            failed.append("%s.py fails its checks:\n%s" % (module, e))
            continue
        with open(os.path.join(HERE, "library", library)) as f:
            if f.read() != built:
                failed.append("art/library/%s is not what %s.py builds: run python3 art/%s.py"
                              % (library, module, module))
    if failed:
        print("\n".join(failed))
        return 1
    print("art library: %d files as their generators build them" % len(GENERATORS))
    return 0


if __name__ == "__main__":
    sys.exit(main())
