#!/usr/bin/env python3
"""Splits the web module in two: what the game runs from its start, and the hint search, which
only a press of the hint button runs and which the page fetches later (web/deferred.js).

  python3 web/split_wasm.py IN.wasm PRIMARY.wasm DEFERRED.wasm [--names]

IN is the linked module with its function names (the link keeps them for this). The search's
entries are the function-table entries of the solver's code (named gv::solver::) but for those
the hint finder's Callback holds from the start (its copy and destroy): every other entry is
called only from inside a search. What goes to DEFERRED is those entries and every function that
only they reach: a function reached from an export, the start or any other table entry stays.
Calls from the first part into the second go through the table, where binaryen's wasm-split puts
placeholders until the second part is in. The first part is then optimised for size again.
--names keeps the function names in both (for a profile); without it both have none.
With no entries (a build without the solver), PRIMARY is IN without names and no DEFERRED.
"""
import argparse
import collections
import os
import re
import subprocess
import sys
import tempfile

FEATURES = ["--enable-mutable-globals", "--enable-sign-ext"]
FUNC = re.compile(r"^ \(func \$([^\s)]+)")
REF = re.compile(r"\$([^\s)]+)")
CALL = re.compile(r"\((?:call|return_call|ref\.func) \$([^\s)]+)")
ESCAPE = re.compile(r"\\([0-9a-f]{2})")


def plain(name):
    """A name as binaryen prints it (\\2c for a comma, ...), as the compiler wrote it."""
    return ESCAPE.sub(lambda m: chr(int(m.group(1), 16)), name)


def is_entry(name):
    n = plain(name)
    if "gv::solver::" not in n:
        return False
    # The finder's Callback is made at the start: of its entries only the call is the search.
    return "hintFinder(" not in n or "(gv::callback_detail::Store&, gv::PuzzleLevel&)" in n


def call_graph(wat_lines):
    calls = collections.defaultdict(set)
    funcs, table, roots = [], set(), set()
    cur = None
    for line in wat_lines:
        m = FUNC.match(line)
        if m:
            cur = m.group(1)
            funcs.append(cur)
        elif line.startswith(" (elem"):
            table |= set(REF.findall(line.split(")", 1)[1]))
        elif line.startswith(" (export"):
            m = re.search(r"\(func \$([^\s)]+)\)", line)
            if m:
                roots.add(m.group(1))
        elif line.startswith(" (start"):
            roots.add(REF.search(line).group(1))
        elif cur:
            calls[cur].update(CALL.findall(line))
    return funcs, calls, table, roots


def reached(starts, calls, blocked):
    seen = set()
    todo = [f for f in starts if f not in blocked]
    while todo:
        f = todo.pop()
        if f in seen:
            continue
        seen.add(f)
        todo.extend(c for c in calls.get(f, ()) if c not in seen and c not in blocked)
    return seen


def run(*args):
    subprocess.run(args, check=True)


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("module")
    ap.add_argument("primary")
    ap.add_argument("deferred")
    ap.add_argument("--names", action="store_true")
    a = ap.parse_args()
    keep = ["-g"] if a.names else []
    with tempfile.TemporaryDirectory() as tmp:
        wat = os.path.join(tmp, "in.wat")
        run("wasm-dis", a.module, "-o", wat)
        with open(wat, encoding="utf-8") as f:
            funcs, calls, table, roots = call_graph(f.read().split("\n"))
        if not funcs:
            print(f"web/split_wasm.py: {a.module}: no function names (link with --profiling-funcs)",
                  file=sys.stderr)
            return 1
        entries = {f for f in table if is_entry(f)}
        if os.path.exists(a.deferred):
            os.remove(a.deferred)
        if not entries:
            run("wasm-opt", *FEATURES, a.module, *keep, "-o", a.primary)
            print("web split: no hint search in this build")
            return 0
        if not any("hintFinder(" in plain(f) for f in entries):
            print("web/split_wasm.py: the hint finder's call is not among the table's entries",
                  file=sys.stderr)
            return 1
        deferred = reached(roots | table, calls, set()) - reached(roots | (table - entries), calls,
                                                                  entries)
        listing = os.path.join(tmp, "deferred.txt")
        with open(listing, "w", encoding="utf-8") as f:
            f.write("\n".join(sorted(deferred)) + "\n")
        split = os.path.join(tmp, "primary.wasm")
        run("wasm-split", *FEATURES, a.module, "--split", "--split-funcs=@" + listing,
            "--export-prefix=%", "--import-namespace=primary", "--placeholder-namespace=placeholder",
            *keep, "-o1", split, "-o2", a.deferred)
        run("wasm-opt", *FEATURES, split, "-Oz", *keep, "-o", a.primary)
    print(f"web split: {len(deferred)} of {len(funcs)} functions deferred; "
          f"{os.path.getsize(a.primary)} + {os.path.getsize(a.deferred)} bytes")
    return 0


if __name__ == "__main__":
    sys.exit(main())
