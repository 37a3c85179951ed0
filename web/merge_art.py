#!/usr/bin/env python3
"""Merges an art folder (every *.json, in file-name order, as the loader reads it) into the one
compact JSON document the page fetches. The merge keeps the loader's rules: a symbol or sound in
two files, a key twice in one object, or root/stage/fps set differently are errors naming the
files. Everything else is checked by the C++ loader when the page starts."""
import json
import sys
from pathlib import Path


class ArtError(Exception):
    pass


def load(path):
    def no_twins(pairs):
        seen = {}
        for key, value in pairs:
            if key in seen:
                raise ArtError(f"{path}: key \"{key}\" given twice in one object")
            seen[key] = value
        return seen
    try:
        return json.loads(path.read_text(encoding="utf-8"), object_pairs_hook=no_twins)
    except json.JSONDecodeError as e:
        raise ArtError(f"{path}: malformed JSON at line {e.lineno}, column {e.colno}: {e.msg}")


def merge(paths):
    out = {"symbols": {}, "sounds": {}}
    owner = {}
    for path in paths:
        doc = load(path)
        if not isinstance(doc, dict):
            raise ArtError(f"{path}: the top level must be an object")
        for key, value in doc.items():
            if key in ("symbols", "sounds"):
                if not isinstance(value, dict):
                    raise ArtError(f"{path}: {key} must be an object")
                for name, item in value.items():
                    where = owner.get((key, name))
                    if where:
                        raise ArtError(f"{path}: {key[:-1]} \"{name}\" is also defined in {where}")
                    owner[(key, name)] = path
                    out[key][name] = item
            elif key == "comment":
                continue
            elif key in out and out[key] != value:
                raise ArtError(f"{path}: {key} differs from {owner[('top', key)]}")
            else:
                out[key] = value
                owner[("top", key)] = path
    return out


def sets_root(path):
    doc = load(path)
    return isinstance(doc, dict) and "root" in doc


def fonts(doc):
    """The faces and sizes of a merged document's texts, as the page names them ("bold 20")."""
    found = set()
    for sym in doc.get("symbols", {}).values():
        for t in sym.get("texts", []):
            size = t.get("size", 16)
            found.add((bool(t.get("bold", False)), int(size) if size == int(size) else size))
    return [("bold " if bold else "") + str(size) for bold, size in sorted(found)]


def main():
    # --fonts MERGED.json: print the fonts of its texts, comma-separated (the page meets them
    # while the program loads, so that its first frame does not wait for them).
    if len(sys.argv) == 3 and sys.argv[1] == "--fonts":
        print(",".join(fonts(load(Path(sys.argv[2])))))
        return 0
    # --part first: only the files that set the root (the screens the app starts on);
    # --part rest: the others. The page reads the first part, draws, then completes it.
    # --files first|rest: only print that part's files, one a line (the page reads the rest a
    # file at a time).
    args = sys.argv[1:]
    part = None
    listing = len(args) == 3 and args[0] == "--files" and args[1] in ("first", "rest")
    if listing or len(args) == 4 and args[0] == "--part" and args[1] in ("first", "rest"):
        part, args = args[1], args[2:]
    if len(args) != (1 if listing else 2):
        print("usage: merge_art.py [--part first|rest] ART_FOLDER_OR_FILE OUT.json\n"
              "       merge_art.py --files first|rest ART_FOLDER_OR_FILE\n"
              "       merge_art.py --fonts MERGED.json", file=sys.stderr)
        return 2
    src = Path(args[0])
    paths = sorted(src.glob("*.json")) if src.is_dir() else [src]
    try:
        if part is not None:
            paths = [p for p in paths if sets_root(p) == (part == "first")]
    except ArtError as e:
        print(f"art: {e}", file=sys.stderr)
        return 1
    if listing:
        for p in paths:
            print(p)
        return 0
    if not paths and part != "rest":
        print(f"{src}: no *.json files in folder", file=sys.stderr)
        return 1
    try:
        merged = merge(paths)
    except ArtError as e:
        print(f"art: {e}", file=sys.stderr)
        return 1
    Path(args[1]).write_text(json.dumps(merged, separators=(",", ":")), encoding="utf-8")
    return 0


if __name__ == "__main__":
    sys.exit(main())
