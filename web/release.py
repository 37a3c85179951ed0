#!/usr/bin/env python3
"""Turns a built web/dist into a release: content-hashed copies of every file the page loads,
release.json naming the build (a hash of its content) and those files, the service worker that
keeps them (web/sw.js), and .gz and .br files beside each asset.

  python3 web/release.py [--dir web/dist]

It works on whatever the build emitted. A file that another file names (a script, the module,
the art, an icon) gets a copy under a hashed name, "page.js" -> "page.<10 hex>.js", and the
names in the documents and in the hashed copies are rewritten to the hashed ones; a hashed file
never changes, so a host may cache it for a year. Documents (*.html, *.webmanifest) keep their
addresses and are rewritten in place; files nobody names (art.json for the tools, build.json)
stay as they are. The originals under their plain names stay too, for the tools that read them.
Running it again, after the build or after editing a plain file, gives the release of what is
there now: it first undoes what an earlier run wrote.
"""
import argparse
import gzip
import hashlib
import json
import re
import shutil
import subprocess
import sys
from pathlib import Path

HASH_LEN = 10
HASHED = re.compile(r"^(?P<stem>.+)\.(?P<hash>[0-9a-f]{%d})(?P<ext>\.[A-Za-z0-9]+)$" % HASH_LEN)
TEXT = {".html", ".js", ".mjs", ".css", ".json", ".webmanifest", ".svg", ".txt", ".map"}
# Compressed beside the original: text and the module; images are compressed already.
COMPRESS = TEXT | {".wasm", ".gva"}
DOCUMENTS = {".html", ".webmanifest"}
WORKER = "sw.js"
RELEASE = "release.json"  # the build's version and files, read by the worker at each launch
ENTRY = "index.html"
MAX_FILE = 256 * 1024 * 1024  # nothing the build writes comes near this


class ReleaseError(Exception):
    pass


def content_hash(data):
    return hashlib.sha256(data).hexdigest()[:HASH_LEN]


def hashed_name(rel, data):
    p = Path(rel)
    return str(p.with_name(f"{p.stem}.{content_hash(data)}{p.suffix}"))


def files_of(root):
    out = {}
    for p in sorted(root.rglob("*")):
        if p.is_file():
            if p.stat().st_size > MAX_FILE:
                raise ReleaseError(f"{p}: {p.stat().st_size} bytes, more than a release takes")
            out[p.relative_to(root).as_posix()] = p
    return out


def is_generated(rel, files):
    """What an earlier run wrote: compressed files, the worker, hashed copies of a plain file."""
    if rel in (WORKER, RELEASE) or rel.endswith((".gz", ".br")):
        return True
    m = HASHED.match(Path(rel).name)
    if not m:
        return False
    plain = str(Path(rel).with_name(m["stem"] + m["ext"]))
    return plain in files


def unrelease(root):
    files = files_of(root)
    generated = {rel for rel in files if is_generated(rel, files)}
    back = {}
    for rel in generated:
        m = HASHED.match(Path(rel).name)
        if m and rel not in (WORKER, RELEASE):
            back[rel] = str(Path(rel).with_name(m["stem"] + m["ext"]))
        files[rel].unlink()
    if not back:
        return
    # Documents were rewritten in place: give them back the plain names.
    pattern = reference_pattern(back)
    for rel, p in files.items():
        if rel in generated or p.suffix not in DOCUMENTS:
            continue
        text = p.read_text(encoding="utf-8")
        restored = pattern.sub(lambda m: m.group(0).replace(m.group(1), back[m.group(1)]), text)
        if restored != text:
            p.write_text(restored, encoding="utf-8")


def reference_pattern(names):
    # A name counts where it stands whole: not inside a longer file name, maybe after "./" or "/".
    alternatives = "|".join(re.escape(n) for n in sorted(names, key=len, reverse=True))
    return re.compile(r"(?<![A-Za-z0-9_.\-])(?:\./)?(%s)(?![A-Za-z0-9_\-]|\.[A-Za-z0-9])" % alternatives)


def release(root):
    if not (root / ENTRY).is_file():
        raise ReleaseError(f"{root}: no {ENTRY}; run web/build.sh first")
    unrelease(root)
    files = files_of(root)
    texts = {}
    for rel, p in files.items():
        if p.suffix in TEXT:
            try:
                texts[rel] = p.read_text(encoding="utf-8")
            except UnicodeDecodeError as e:
                raise ReleaseError(f"{rel}: not UTF-8 text ({e})") from None
    pattern = reference_pattern(files)
    refs = {rel: {m.group(1) for m in pattern.finditer(t)} - {rel} for rel, t in texts.items()}
    named = set().union(*refs.values()) if refs else set()

    # Hash from the leaves up, so that a new module gives its loader a new name too.
    final = {}  # plain name -> the name the page uses
    data_of = {}  # plain name -> released bytes

    def settle(rel, path):
        if rel in final:
            return
        if rel in path:
            raise ReleaseError("files name each other in a circle: " + " -> ".join(path + [rel]))
        for dep in sorted(refs.get(rel, ())):
            settle(dep, path + [rel])
        if rel in texts:
            text = pattern.sub(lambda m: m.group(0).replace(m.group(1), final[m.group(1)]), texts[rel])
            data = text.encode("utf-8")
        else:
            data = files[rel].read_bytes()
        data_of[rel] = data
        keeps_name = rel not in named or Path(rel).suffix in DOCUMENTS
        final[rel] = rel if keeps_name else hashed_name(rel, data)

    for rel in files:
        settle(rel, [])
    for rel, name in final.items():
        if name != rel:
            (root / name).write_bytes(data_of[rel])
        elif Path(rel).suffix in DOCUMENTS and data_of[rel] != files[rel].read_bytes():
            (root / rel).write_bytes(data_of[rel])

    # The worker precaches what the entry page loads, directly or through what it loads.
    page = []
    todo = [ENTRY]
    while todo:
        rel = todo.pop()
        if rel in page:
            continue
        page.append(rel)
        todo.extend(sorted(refs.get(rel, ())))
    released = {final[rel]: data_of[rel] for rel in page}
    precache = sorted(released)
    build = hashlib.sha256()
    for name in precache:
        build.update(name.encode() + b"\0" + hashlib.sha256(released[name]).digest())
    version = build.hexdigest()[:HASH_LEN]
    (root / RELEASE).write_text(json.dumps({"build": version, "files": precache}, indent=1) + "\n",
                                encoding="utf-8")
    shutil.copyfile(Path(__file__).resolve().parent / "sw.js", root / WORKER)

    compress_all(root)
    return version, precache


def compress_all(root):
    brotli = shutil.which("brotli")
    if not brotli:
        raise ReleaseError("the brotli command is missing (apt-get install -y brotli)")
    targets = [p for p in files_of(root).values() if p.suffix in COMPRESS]
    for p in targets:
        data = p.read_bytes()
        Path(str(p) + ".gz").write_bytes(gzip.compress(data, 9, mtime=0))
    # One brotli run for all: it keeps the originals and writes FILE.br beside each.
    if targets:
        subprocess.run([brotli, "--best", "--keep", "--force", "--suffix=.br", *map(str, targets)],
                       check=True)


def main():
    here = Path(__file__).resolve().parent
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--dir", default=str(here / "dist"))
    args = ap.parse_args()
    root = Path(args.dir).resolve()
    try:
        version, precache = release(root)
    except (ReleaseError, OSError, subprocess.CalledProcessError) as e:
        print(f"web/release.py: {e}", file=sys.stderr)
        return 1
    print(f"web release: build {version}, {len(precache)} files precached by {WORKER}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
