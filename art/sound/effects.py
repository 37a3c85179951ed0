"""The effects, synthesised: each a function of the sample rate giving mono samples in -1..1,
and the sox chain that finishes it (room, tone, level). Written to WAV and encoded by
art/sound/build.py. Noise comes from a fixed seed, so that a build gives the same samples.
"""
import numpy as np


def t_of(rate, seconds):
    return np.arange(int(rate * seconds)) / rate


def env(t, attack, decay):
    """A struck sound's envelope: a short rise, then an exponential fall of `decay` seconds."""
    rise = np.clip(t / max(attack, 1e-4), 0, 1)
    return rise * np.exp(-np.maximum(t - attack, 0) / decay)


def noise(rate, seconds, seed):
    return np.random.default_rng(seed).standard_normal(int(rate * seconds))


def lowpass(x, rate, hz):
    """A one-pole low-pass: enough to darken a noise burst."""
    a = np.exp(-2 * np.pi * hz / rate)
    y = np.empty_like(x)
    acc = 0.0
    for i, v in enumerate(x):
        acc = (1 - a) * v + a * acc
        y[i] = acc
    return y


def bandnoise(rate, seconds, lo, hi, seed):
    n = noise(rate, seconds, seed)
    return lowpass(n, rate, hi) - lowpass(lowpass(n, rate, hi), rate, lo)


def partials(t, f0, ratios, decays, amps):
    """A bell or a bar: inharmonic partials, each with its own decay."""
    return sum(a * np.sin(2 * np.pi * f0 * r * t) * np.exp(-t / d)
               for r, d, a in zip(ratios, decays, amps))


def at(rate, seconds, pieces):
    """Mixes (start seconds, samples) into one buffer of `seconds`."""
    out = np.zeros(int(rate * seconds))
    for start, x in pieces:
        i = int(start * rate)
        n = min(len(x), len(out) - i)
        out[i:i + n] += x[:n]
    return out


BELL = ([1, 2.76, 5.4, 8.93], [0.9, 0.45, 0.25, 0.12], [1, 0.5, 0.3, 0.15])
GLASS = ([1, 2.32, 4.25, 6.63], [0.6, 0.3, 0.15, 0.08], [1, 0.4, 0.25, 0.1])
WOOD = ([1, 2.57, 4.9], [0.05, 0.03, 0.015], [1, 0.5, 0.3])


def tap(rate):
    # A soft wooden tap with a glint: the menu's touch.
    t = t_of(rate, 0.18)
    body = partials(t, 740, *WOOD) * env(t, 0.001, 0.04)
    click = bandnoise(rate, 0.18, 1500, 6000, 1) * env(t, 0.0005, 0.006) * 0.6
    glint = np.sin(2 * np.pi * 2217 * t) * env(t, 0.002, 0.05) * 0.2
    return body + click + glint


def wrong(rate):
    # Two dull knocks falling a tone: "not like that".
    t = t_of(rate, 0.3)
    k1 = partials(t, 196, *WOOD) * env(t, 0.002, 0.06)
    k2 = partials(t, 165, *WOOD) * env(t, 0.002, 0.08)
    thud = lowpass(noise(rate, 0.3, 2), rate, 400) * env(t, 0.001, 0.03) * 2
    return at(rate, 0.45, [(0, k1 + thud), (0.13, k2 + thud * 0.8)])


def pickup(rate):
    # A rustle, then a rising glassy pair: something found and kept.
    t = t_of(rate, 0.7)
    rustle = bandnoise(rate, 0.25, 800, 5000, 3) * env(t_of(rate, 0.25), 0.05, 0.06) * 0.6
    n1 = partials(t, 784, *GLASS) * env(t, 0.003, 0.25) * 0.5
    n2 = partials(t, 1175, *GLASS) * env(t, 0.003, 0.35) * 0.45
    return at(rate, 0.9, [(0, rustle), (0.05, n1), (0.14, n2)])


def use(rate):
    # An object set in place: a metal clunk and a settling ring.
    t = t_of(rate, 0.6)
    clunk = partials(t, 220, [1, 1.93, 3.1, 4.7], [0.08, 0.06, 0.04, 0.03], [1, 0.6, 0.4, 0.3])
    clunk *= env(t, 0.001, 0.2)
    hit = lowpass(noise(rate, 0.6, 4), rate, 1200) * env(t, 0.0005, 0.015) * 1.5
    ring = partials(t, 523, *BELL) * env(t, 0.01, 0.3) * 0.25
    return at(rate, 0.7, [(0, clunk + hit), (0.04, ring)])


def door(rate):
    # A creak rising and falling, then the latch: a heavy door swinging.
    t = t_of(rate, 0.9)
    f = 95 + 40 * np.sin(np.pi * t / 0.9) + 6 * np.sin(2 * np.pi * 7 * t)
    phase = 2 * np.cumsum(f) / rate * np.pi
    saw = (phase / np.pi) % 2 - 1
    rough = 1 + 0.6 * bandnoise(rate, 0.9, 20, 200, 5)
    creak = lowpass(saw * rough, rate, 1800) * np.sin(np.pi * t / 0.9) ** 0.5 * 0.8
    tl = t_of(rate, 0.4)
    latch = (partials(tl, 330, *WOOD) * env(tl, 0.001, 0.05) +
             lowpass(noise(rate, 0.4, 6), rate, 300) * env(tl, 0.001, 0.05) * 2.5)
    return at(rate, 1.4, [(0, creak), (0.85, latch)])


def drawer(rate):
    # Wood sliding on wood, a rattle inside, and the stop.
    slide_s = 0.35
    t = t_of(rate, slide_s)
    grain = bandnoise(rate, slide_s, 300, 2500, 7) * (1 + 0.8 * np.sin(2 * np.pi * 38 * t))
    slide = grain * np.sin(np.pi * t / slide_s) * 0.7
    ts = t_of(rate, 0.3)
    stop = partials(ts, 150, *WOOD) * env(ts, 0.001, 0.06) + \
        lowpass(noise(rate, 0.3, 8), rate, 500) * env(ts, 0.001, 0.02) * 2
    rattle = partials(ts, 1400, *GLASS) * env(ts, 0.001, 0.03) * 0.15
    return at(rate, 0.8, [(0, slide), (0.33, stop), (0.36, rattle)])


def tile_step(rate):
    # A stone tile scraping into a new place.
    t = t_of(rate, 0.22)
    scrape = bandnoise(rate, 0.22, 400, 3000, 9) * env(t, 0.01, 0.06)
    knock = partials(t, 260, *WOOD) * env(t, 0.001, 0.03) * 0.6
    return at(rate, 0.3, [(0, scrape), (0.12, knock)])


def sequence_step(rate):
    # A press on a carved button: a round knock with a hint of pitch.
    t = t_of(rate, 0.25)
    return partials(t, 440, *WOOD) * env(t, 0.001, 0.07) + \
        np.sin(2 * np.pi * 880 * t) * env(t, 0.002, 0.06) * 0.2


def wheel_step(rate):
    # A ratchet: four quick pawl clicks over a low grind.
    pieces = []
    for i in range(4):
        tc = t_of(rate, 0.05)
        pieces.append((i * 0.045, partials(tc, 1800 - i * 60, *WOOD) * env(tc, 0.0005, 0.008)))
    tg = t_of(rate, 0.2)
    pieces.append((0, bandnoise(rate, 0.2, 100, 900, 10) * np.sin(np.pi * tg / 0.2) * 0.4))
    return at(rate, 0.3, pieces)


def dial_click(rate):
    # A small brass detent.
    t = t_of(rate, 0.06)
    return partials(t, 2600, [1, 1.7, 2.9], [0.01, 0.007, 0.004], [1, 0.5, 0.3]) * env(t, 0.0003, 0.01) + \
        bandnoise(rate, 0.06, 2000, 8000, 11) * env(t, 0.0002, 0.003) * 0.5


def keypad_beep(rate):
    # An old keypad's confirmation: a soft square-ish tone, short.
    t = t_of(rate, 0.13)
    tone = np.sin(2 * np.pi * 1046.5 * t) + np.sin(2 * np.pi * 3139.5 * t) / 3 + np.sin(2 * np.pi * 5232.5 * t) / 5
    shape = np.clip(t / 0.004, 0, 1) * np.clip((0.13 - t) / 0.02, 0, 1)
    return tone * shape * 0.6


def chime(notes, kind, spacing=0.09, tail=1.6):
    def make(rate):
        pieces = []
        for i, hz in enumerate(notes):
            t = t_of(rate, tail)
            pieces.append((i * spacing, partials(t, hz, *kind) * env(t, 0.002, 0.6) * 0.45))
        return at(rate, tail + spacing * len(notes), pieces)
    return make


# name: (synthesiser, sox effects after it)
ROOM = ["reverb", "30", "50", "40"]
HALL = ["reverb", "55", "50", "80"]
EFFECTS = {
    "tap": (tap, ROOM),
    "wrong": (wrong, ROOM),
    "pickup": (pickup, HALL),
    "use": (use, ROOM),
    "door": (door, HALL),
    "drawer": (drawer, ROOM),
    "tile_step": (tile_step, ROOM),
    "tile_solved": (chime([523.25, 659.25, 783.99, 1046.5], BELL), HALL),
    "sequence_step": (sequence_step, ROOM),
    "sequence_solved": (chime([587.33, 739.99, 880, 1174.66], GLASS), HALL),
    "wheel_step": (wheel_step, ROOM),
    "wheel_solved": (chime([493.88, 622.25, 739.99, 987.77], BELL, spacing=0.12), HALL),
    "dial_click": (dial_click, ["highpass", "400"]),
    "dial_solved": (chime([440, 554.37, 659.25, 880], BELL, spacing=0.07), HALL),
    "keypad_beep": (keypad_beep, ["lowpass", "6000"]),
    "keypad_solved": (chime([783.99, 1046.5, 1318.51], GLASS, spacing=0.1), HALL),
}
