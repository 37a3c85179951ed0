#!/usr/bin/env python3
"""The sounds against their sources, and a missing recording: the committed files are what
art/sound/build.py rendered (a changed source, a changed, missing or stray output each fail the
check, on a copy); a library whose recordings are gone still runs, its tones standing in, while
the art check names every missing file.

  sound_test.py GLOAMVEIL   the headless command, for the art check and a scenario
"""
import os
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
ART = os.path.dirname(HERE)
ROOT = os.path.dirname(ART)


def check(build_py):
    r = subprocess.run([sys.executable, build_py, "--check"], capture_output=True, text=True)
    return r.returncode, r.stdout + r.stderr


def main(argv):
    gloamveil = argv[1]
    faults = []
    rc, out = check(os.path.join(HERE, "build.py"))
    if rc != 0:
        faults.append("the committed sounds do not match their sources:\n" + out)
    with tempfile.TemporaryDirectory() as tmp:
        # The check on a copy, each fault in its turn.
        copy = os.path.join(tmp, "art")
        shutil.copytree(HERE, os.path.join(copy, "sound"), ignore=shutil.ignore_patterns("__pycache__"))
        shutil.copytree(os.path.join(ART, "library", "sound"), os.path.join(copy, "library", "sound"))
        build_py = os.path.join(copy, "sound", "build.py")
        out_dir = os.path.join(copy, "library", "sound")
        music_py = os.path.join(copy, "sound", "music.py")

        def append(path, data):
            with open(path, "ab") as f:
                f.write(data)

        # Each fault in its turn, undone before the next.
        cases = [
            ("a changed source", "the sources changed",
             lambda: append(music_py, b"\n# a change\n"),
             lambda: shutil.copy(os.path.join(HERE, "music.py"), music_py)),
            ("a changed output", "tap.mp3: differs",
             lambda: append(os.path.join(out_dir, "tap.mp3"), b"\0"),
             lambda: shutil.copy(os.path.join(ART, "library", "sound", "tap.mp3"), out_dir)),
            ("a missing output", "door.mp3: missing",
             lambda: os.remove(os.path.join(out_dir, "door.mp3")),
             lambda: shutil.copy(os.path.join(ART, "library", "sound", "door.mp3"), out_dir)),
            ("a stray output", "stray.mp3: not made by the sound build",
             lambda: append(os.path.join(out_dir, "stray.mp3"), b"x"),
             lambda: os.remove(os.path.join(out_dir, "stray.mp3"))),
        ]
        for what, expect, do, undo in cases:
            do()
            rc, out = check(build_py)
            if rc == 0 or expect not in out:
                faults.append(f"{what}: the check should fail with '{expect}', got {rc}:\n{out}")
            undo()
            rc, out = check(build_py)
            if rc != 0:
                faults.append(f"{what} undone: the check should pass again:\n{out}")

        # The library without its recordings: it loads and plays, the art check names them.
        lib = os.path.join(tmp, "library")
        os.makedirs(lib)
        for name in os.listdir(os.path.join(ART, "library")):
            if name.endswith(".json"):
                shutil.copy(os.path.join(ART, "library", name), lib)
        # (the painted images stay: only the recordings are gone)
        if os.path.isdir(os.path.join(ART, "library", "images")):
            shutil.copytree(os.path.join(ART, "library", "images"), os.path.join(lib, "images"))
        r = subprocess.run([gloamveil, "check-art", lib], capture_output=True, text=True)
        if r.returncode == 0 or 'file "sound/tap.mp3" not found' not in r.stdout:
            faults.append("check-art should name the missing recordings:\n" + r.stdout[-2000:])
        # What plays is recorded by name, file or not: these scenarios expect "answer" and
        # "Button", and the walkthrough plays level 1 to its end.
        scns = [os.path.join(ROOT, "tests", "scenarios", "level1", "answers_change_nothing.scn"),
                os.path.join(ROOT, "tests", "scenarios", "shell", "background_resume_game.scn"),
                os.path.join(ROOT, "scenarios", "walkthrough-level1.scn")]
        env = dict(os.environ, GLOAMVEIL_ART=lib)
        r = subprocess.run([gloamveil, "script", *scns], capture_output=True, text=True, env=env)
        if r.returncode != 0:
            faults.append("the scenarios should pass without the recordings:\n"
                          + (r.stdout + r.stderr)[-2000:])
    if faults:
        print("\n\n".join(faults))
        return 1
    print(f"sound: the recordings match their sources; {len(cases)} faults caught on a copy; "
          "the game plays without them and the art check names them")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
