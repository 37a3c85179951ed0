#!/usr/bin/python3
"""Renders every sound of the game from its sources into art/library/sound/ and writes
art/sound/manifest.json (what each output was made from, its hash, bytes and loop points).

  /usr/bin/python3 art/sound/build.py            render all (fluidsynth, sox, lame)
  /usr/bin/python3 art/sound/build.py --check    no rendering: the committed outputs and the
                                                 sources still match the manifest
  /usr/bin/python3 art/sound/build.py --verify-loops   decode each music file (ffmpeg) and
                                                 measure its seam

Music: MIDI written from art/sound/music.py, rendered by fluidsynth with the General MIDI
soundfont, three passes; the middle pass, its first 40 ms crossfaded with the start of the third
pass, is one period of the loop, so the reverb tails and held notes of the end run on into the
start. The file holds that period with half a second of it repeated before and after, so the
signal is periodic across the whole file: whatever delay a decoder adds at the start (MP3's
encoder delay is handled differently by different browsers), looping between the manifest's
points, a whole period apart, joins sample for sample. Effects: art/sound/effects.py, finished
with sox. Encoded as MP3 (lame), the one compressed format every phone browser's Web Audio
decodes.
"""
import hashlib
import json
import os
import shutil
import subprocess
import sys
import tempfile
import time
import wave

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import catalog  # noqa: E402
import music  # noqa: E402

# Rendering needs numpy (Debian's python3-numpy); the check does not, so CI needs neither.
np = None
effects = None

OUT = os.path.join(os.path.dirname(HERE), "library", "sound")
SOUNDFONT = "/usr/share/sounds/sf2/FluidR3_GM.sf2"
RATE = 48000
MARGIN = RATE // 2  # the period repeated before and after, in samples
FADE = 2048  # the crossfade that joins the end of a period to its start
SOURCES = ["build.py", "catalog.py", "effects.py", "music.py"]
MUSIC_LAME = ["-b", "48", "-m", "j", "-q", "2", "--resample", "44.1"]
EFFECT_LAME = ["-b", "64", "-m", "m", "-q", "2", "--resample", "44.1"]


def sha(data):
    return hashlib.sha256(data).hexdigest()


def sources_hash():
    h = hashlib.sha256()
    for name in SOURCES:
        with open(os.path.join(HERE, name), "rb") as f:
            h.update(name.encode() + b"\0" + f.read())
    # The soundfont and the tools are Debian's packages, named in the manifest: CI has neither.
    return h.hexdigest()


def tool_versions():
    out = {}
    for tool, flag in (("fluidsynth", "--version"), ("sox", "--version"), ("lame", "--version")):
        r = subprocess.run([tool, flag], capture_output=True, text=True)
        out[tool] = (r.stdout or r.stderr).strip().splitlines()[0]
    return out


def run(cmd):
    r = subprocess.run(cmd, capture_output=True, text=True)
    if r.returncode != 0:
        raise SystemExit(f"sound build: {' '.join(cmd)} failed:\n{r.stderr.strip()}")


def read_wav(path):
    with wave.open(path, "rb") as w:
        ch, width, rate, n = w.getnchannels(), w.getsampwidth(), w.getframerate(), w.getnframes()
        raw = w.readframes(n)
    assert width == 2 and rate == RATE, f"{path}: 16-bit {RATE} Hz expected"
    return np.frombuffer(raw, dtype="<i2").reshape(-1, ch).astype(np.float64) / 32768


def write_wav(path, x):
    x = np.atleast_2d(x.T).T if x.ndim == 1 else x
    pcm = (np.clip(x, -1, 1) * 32767).round().astype("<i2")
    with wave.open(path, "wb") as w:
        w.setnchannels(pcm.shape[1])
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(pcm.tobytes())


def loop_period(y, n):
    """One period of n samples out of a render of three passes, its start crossfaded."""
    body = y[n:2 * n].copy()
    ramp = (np.arange(FADE) / FADE)[:, None]
    body[:FADE] = y[n:n + FADE] * ramp + y[2 * n:2 * n + FADE] * (1 - ramp)
    return body


def render_music(piece, tmp):
    n = round(piece.seconds * RATE)
    assert abs(n - piece.seconds * RATE) < 1e-6, f"{piece.name}: not a whole number of samples"
    mid = os.path.join(tmp, piece.name + ".mid")
    with open(mid, "wb") as f:
        f.write(music.midi(piece, passes=3))
    wav = os.path.join(tmp, piece.name + "-render.wav")
    run(["fluidsynth", "-ni", "-q", "-g", "0.5", "-r", str(RATE), "-F", wav, SOUNDFONT, mid])
    y = read_wav(wav)
    if len(y) < 2 * n + FADE:
        raise SystemExit(f"sound build: {piece.name}: render shorter than two passes")
    body = loop_period(y, n)
    body *= 0.89 / max(1e-9, np.abs(body).max())  # a peak at -1 dB
    whole = np.concatenate([body[-MARGIN:], body, body[:MARGIN]])
    out = os.path.join(tmp, piece.name + ".wav")
    write_wav(out, whole)
    return out, [MARGIN / RATE, (MARGIN + n) / RATE]


def render_effect(name, tmp):
    synth, chain = effects.EFFECTS[name]
    x = synth(RATE)
    x = x / max(1e-9, np.abs(x).max()) * 0.7
    dry = os.path.join(tmp, name + "-dry.wav")
    write_wav(dry, np.concatenate([x, np.zeros(RATE // 4)]))  # room for the reverb's tail
    out = os.path.join(tmp, name + ".wav")
    # -D: no dither, whose noise is random: the same sources give the same bytes.
    run(["sox", "-D", dry, out, *chain, "gain", "-n", "-1", "reverse", "silence", "1", "0.01", "-60d", "reverse"])
    return out


def encode(wav, mp3, args):
    run(["lame", "--silent", "--noreplaygain", "--id3v2-only", *args, wav, mp3])


def files_wanted():
    """Each output file once, with what makes it: ('music', piece) or ('effect', name)."""
    pieces = {p.name + ".mp3": p for p in music.PIECES}
    out = {}
    for _name, (file, _tones, _note, is_music) in catalog.SOUNDS.items():
        if file in out:
            continue
        if is_music:
            out[file] = ("music", pieces[file])
        else:
            out[file] = ("effect", file[:-4])
    return out


def build():
    global np, effects
    import numpy as np  # noqa: F811
    import effects  # noqa: F811
    for tool in ("fluidsynth", "sox", "lame"):
        if not shutil.which(tool):
            raise SystemExit(f"sound build: {tool} is missing (apt-get install -y {tool})")
    if not os.path.exists(SOUNDFONT):
        raise SystemExit(f"sound build: {SOUNDFONT} is missing (apt-get install -y fluid-soundfont-gm)")
    os.makedirs(OUT, exist_ok=True)
    started = time.monotonic()
    outputs = {}
    wanted = files_wanted()
    with tempfile.TemporaryDirectory() as tmp:
        for i, (file, (kind, what)) in enumerate(sorted(wanted.items()), 1):
            t0 = time.monotonic()
            entry = {}
            if kind == "music":
                wav, loop = render_music(what, tmp)
                entry["loop"] = loop
                args = MUSIC_LAME
            else:
                wav = render_effect(what, tmp)
                args = EFFECT_LAME
            encode(wav, os.path.join(OUT, file), args)
            with open(os.path.join(OUT, file), "rb") as f:
                data = f.read()
            entry.update({"bytes": len(data), "sha256": sha(data)})
            outputs[file] = entry
            print(f"[{i}/{len(wanted)}] {file}: {len(data)} bytes ({time.monotonic() - t0:.1f} s)",
                  flush=True)
    for stale in set(os.listdir(OUT)) - set(outputs):
        os.remove(os.path.join(OUT, stale))
    manifest = {"comment": "Written by art/sound/build.py; checked by build.py --check.",
                "sources": sources_hash(), "outputs": outputs,
                "made_with": {"soundfont": f"{SOUNDFONT} ({os.path.getsize(SOUNDFONT)} bytes)",
                              "tools": tool_versions()}}
    with open(catalog.MANIFEST, "w", encoding="utf-8") as f:
        f.write(json.dumps(manifest, indent=1, sort_keys=True) + "\n")
    print(f"sound build: {len(outputs)} files in {time.monotonic() - started:.1f} s")


def check():
    """The faults, one line each: a source changed since the render, an output missing or changed."""
    m = catalog.manifest()
    faults = []
    if m.get("sources") != sources_hash():
        faults.append("art/sound: the sources changed since the sounds were rendered "
                      "(run /usr/bin/python3 art/sound/build.py)")
    outs = m.get("outputs", {})
    for file in sorted(set(files_wanted()) | set(outs)):
        path = os.path.join(OUT, file)
        if file not in outs:
            faults.append(f"art/library/sound/{file}: not in the manifest (render again)")
        elif not os.path.exists(path):
            faults.append(f"art/library/sound/{file}: missing")
        else:
            with open(path, "rb") as f:
                if sha(f.read()) != outs[file]["sha256"]:
                    faults.append(f"art/library/sound/{file}: differs from what the sources rendered")
    for extra in sorted(set(os.listdir(OUT)) - set(outs)) if os.path.isdir(OUT) else []:
        faults.append(f"art/library/sound/{extra}: not made by the sound build")
    return faults


def verify_loops():
    """Decodes each music file as a browser would (ffmpeg here) and measures its seam: the
    difference between the signal just before the loop's end and just before its start (zero for
    a perfect loop, codec noise here), against the signal's own level."""
    global np
    import numpy as np  # noqa: F811
    outs = catalog.manifest()["outputs"]
    worst = False
    for file, e in sorted(outs.items()):
        if "loop" not in e:
            continue
        rate = 44100
        raw = subprocess.run(["ffmpeg", "-v", "error", "-i", os.path.join(OUT, file), "-f", "f32le",
                              "-ac", "2", "-ar", str(rate), "-"], capture_output=True, check=True).stdout
        x = np.frombuffer(raw, dtype="<f4").reshape(-1, 2).astype(np.float64)
        a, b = (round(p * rate) for p in e["loop"])
        w = rate // 10  # 100 ms each side of the seam
        before_end, before_start = x[b - w:b + w], x[a - w:a + w]
        # The lag that best lines the two up must be 0: the loop is a whole period long as decoded.
        mono_a = before_start.mean(axis=1)
        mono_b = before_end.mean(axis=1)
        lags = range(-200, 201)
        corr = [np.dot(mono_b[200:-200], np.roll(mono_a, -k)[200:-200]) for k in lags]
        lag = lags[int(np.argmax(corr))]
        c0 = corr[200] / np.sqrt(np.dot(mono_b[200:-200], mono_b[200:-200]) *
                                 np.dot(mono_a[200:-200], mono_a[200:-200]))
        # What a listener hears at the seam: the step from the last sample to the first.
        step = np.abs(x[a] - x[b - 1]).max()
        typical = np.percentile(np.abs(np.diff(x[a:b], axis=0)), 99.9)
        ok = lag == 0 and c0 > 0.9 and step <= typical
        worst = worst or not ok
        print(f"{file}: loop {e['loop'][1] - e['loop'][0]:.3f} s; the 200 ms about its end and about "
              f"its start line up at lag {lag} samples with correlation {c0:.3f}; the step at the "
              f"seam {step:.4f}, 99.9% of the steps in the loop under {typical:.4f}"
              f"{'' if ok else ' FAULT'}")
    return 1 if worst else 0


def main(argv):
    if argv[1:] == ["--verify-loops"]:
        return verify_loops()
    if argv[1:] == ["--check"]:
        faults = check()
        for f in faults:
            print(f, file=sys.stderr)
        print("sound check: " + ("ok" if not faults else f"{len(faults)} faults"))
        return 1 if faults else 0
    if argv[1:]:
        print(__doc__.split("\n\n")[1], file=sys.stderr)
        return 2
    build()
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
