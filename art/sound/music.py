"""The four pieces of music as notes: the menu's and one for each level, each a whole number of
seconds long so that its loop is a whole number of samples at every common rate. Written as
MIDI by art/sound/build.py. Each piece is a chord progression voiced by a pad, a bass, an
arpeggio and a sparse melody drawn from the chords with a fixed seed.
"""
import random

TICKS = 480  # a beat

# General MIDI programs (numbered from 0).
CELESTA, MUSIC_BOX, VIBES, HARP, STRINGS, STRINGS2, CHOIR, CELLO, CONTRABASS, PIZZ = (
    8, 10, 11, 46, 48, 49, 52, 42, 43, 45)
FLUTE, OBOE, CLARINET, NYLON, WARM_PAD, BELLS, HORN = 73, 68, 71, 24, 89, 14, 60

# Chords as MIDI note roots and qualities; a bar each.
MINOR, MAJOR, DIM, SUS = (0, 3, 7), (0, 4, 7), (0, 3, 6), (0, 5, 7)


class Piece:
    def __init__(self, name, bpm, beats_per_bar, bars, chords, voices, seed):
        self.name = name
        self.bpm = bpm
        self.beats_per_bar = beats_per_bar
        self.bars = bars
        self.chords = chords  # one (root, quality) per bar, repeated to fill the bars
        self.voices = voices  # (role, program, base octave note, velocity)
        self.seed = seed

    @property
    def seconds(self):
        return self.bars * self.beats_per_bar * 60 / self.bpm

    def notes(self):
        """(channel, program, start tick, length in ticks, note, velocity) of one pass."""
        rnd = random.Random(self.seed)
        bar = self.beats_per_bar * TICKS
        out = []
        for ch, (role, program, base, vel) in enumerate(self.voices):
            if ch >= 9:
                ch += 1  # channel 10 is the drums
            for b in range(self.bars):
                root, quality = self.chords[b % len(self.chords)]
                t0 = b * bar
                tones = [root + q for q in quality]
                if role == "pad":
                    for n in tones:
                        out.append((ch, program, t0, bar, base + n, vel))
                elif role == "bass":
                    out.append((ch, program, t0, bar // 2, base + root, vel))
                    fifth = root + 7 if b % 2 == 0 else root + 12
                    out.append((ch, program, t0 + bar // 2, bar // 2, base + fifth, vel - 10))
                elif role == "arp":
                    steps = self.beats_per_bar * 2
                    pattern = [0, 1, 2, 3, 2, 1, 0, 2][:steps] if steps <= 8 else None
                    seq = tones + [tones[0] + 12]
                    for s in range(steps):
                        n = seq[pattern[s % len(pattern)] if pattern else s % len(seq)]
                        accent = vel if s % 2 == 0 else vel - 12
                        out.append((ch, program, t0 + s * TICKS // 2, TICKS, base + n, accent))
                elif role == "melody":
                    # Two phrases out of three sing; the third rests, so the piece breathes.
                    if (b // 2) % 3 == 2:
                        continue
                    t = t0
                    while t < t0 + bar:
                        length = rnd.choice([TICKS, TICKS, TICKS * 2, TICKS // 2 * 3])
                        length = min(length, t0 + bar - t)
                        n = rnd.choice(tones + [tones[0] + 12, tones[1] + 12])
                        if rnd.random() < 0.25:
                            n += rnd.choice([2, -1])  # a passing note
                        out.append((ch, program, t, length, base + n, vel - rnd.randint(0, 12)))
                        t += length
                elif role == "bell":
                    if b % 4 == 0:
                        out.append((ch, program, t0, bar, base + root + 12, vel))
        return out


PIECES = [
    # The menus: slow, open, a door left ajar at dusk.
    Piece("menu", 75, 4, 20,
          [(7, MINOR), (3, MAJOR), (10, MAJOR), (5, MAJOR), (7, MINOR), (0, MINOR), (2, SUS), (2, MAJOR)],
          [("pad", WARM_PAD, 48, 58), ("pad", STRINGS2, 60, 40), ("bass", CONTRABASS, 36, 62),
           ("arp", HARP, 60, 60), ("melody", FLUTE, 72, 62)], seed=11),
    # The parlour: a music box over strings, in A minor.
    Piece("level1", 96, 4, 26,
          [(9, MINOR), (5, MAJOR), (0, MAJOR), (7, MAJOR), (9, MINOR), (2, MINOR), (4, SUS), (4, MAJOR),
           (9, MINOR), (5, MAJOR), (2, MINOR), (4, MAJOR), (9, MINOR)],
          [("pad", STRINGS, 48, 52), ("bass", CELLO, 36, 64), ("arp", MUSIC_BOX, 72, 58),
           ("melody", CLARINET, 60, 60), ("bell", CELESTA, 72, 40)], seed=21),
    # The boathouse: water and rope, a harp and an oboe in F minor.
    Piece("level2", 80, 4, 22,
          [(5, MINOR), (1, MAJOR), (8, MAJOR), (3, MAJOR), (5, MINOR), (10, MINOR), (0, SUS), (0, MAJOR),
           (5, MINOR), (1, MAJOR), (10, MINOR)],
          [("pad", CHOIR, 48, 46), ("bass", PIZZ, 36, 66), ("arp", HARP, 60, 62),
           ("melody", OBOE, 72, 58), ("pad", WARM_PAD, 60, 30)], seed=31),
    # The clock tower: vibraphone and low horn, in B minor, a little quicker.
    Piece("level3", 100, 4, 25,
          [(11, MINOR), (7, MAJOR), (2, MAJOR), (9, MAJOR), (11, MINOR), (4, MINOR), (6, SUS), (6, MAJOR),
           (11, MINOR), (7, MAJOR), (4, MINOR), (6, MAJOR), (11, MINOR), (2, MAJOR), (6, MAJOR),
           (11, MINOR), (7, MAJOR), (9, MAJOR), (6, SUS), (6, MAJOR), (11, MINOR), (4, MINOR),
           (7, MAJOR), (6, MAJOR), (11, MINOR)],
          [("pad", STRINGS, 48, 48), ("bass", CONTRABASS, 36, 64), ("arp", VIBES, 60, 56),
           ("melody", HORN, 60, 56), ("bell", BELLS, 60, 36)], seed=41),
]


def midi(piece, passes):
    """A type-1 MIDI file of the piece played `passes` times, then two bars of silence for tails."""
    def vlq(n):
        out = [n & 0x7F]
        n >>= 7
        while n:
            out.insert(0, 0x80 | (n & 0x7F))
            n >>= 7
        return bytes(out)

    def track(events):
        events.sort(key=lambda e: (e[0], e[1]))
        data = bytearray()
        now = 0
        for t, _order, msg in events:
            data += vlq(t - now) + msg
            now = t
        data += vlq(0) + b"\xff\x2f\x00"
        return b"MTrk" + len(data).to_bytes(4, "big") + bytes(data)

    us_per_beat = 60_000_000 // piece.bpm
    assert us_per_beat * piece.bpm == 60_000_000, "a tempo whose beat is a whole number of microseconds"
    bar = piece.beats_per_bar * TICKS
    length = piece.bars * bar
    conductor = [(0, 0, b"\xff\x51\x03" + us_per_beat.to_bytes(3, "big")),
                 ((passes * piece.bars + 2) * bar, 0, b"\xff\x01\x03end")]
    by_channel = {}
    for ch, program, start, dur, note, vel in piece.notes():
        by_channel.setdefault(ch, (program, []))[1].append((start, dur, note, vel))
    tracks = [track(conductor)]
    for ch, (program, notes) in sorted(by_channel.items()):
        ev = [(0, 0, bytes([0xC0 | ch, program]))]
        for p in range(passes):
            for start, dur, note, vel in notes:
                t = p * length + start
                ev.append((t, 2, bytes([0x90 | ch, note & 0x7F, max(1, min(127, vel))])))
                # A note ends a hair early, so that its next start is a new attack, not a tie.
                ev.append((t + dur - 10, 1, bytes([0x80 | ch, note & 0x7F, 0])))
        tracks.append(track(ev))
    head = b"MThd" + (6).to_bytes(4, "big") + (1).to_bytes(2, "big") + len(tracks).to_bytes(2, "big")
    return head + TICKS.to_bytes(2, "big") + b"".join(tracks)
