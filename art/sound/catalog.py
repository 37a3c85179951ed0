"""The game's sounds by name: what file each one is rendered to, and the tones that stand in for
it when the file cannot be had (no network, a browser that cannot decode it). Read by the sound
build (art/sound/build.py) and by the shell's art generator, which writes the entries.
"""
import json
import os

HERE = os.path.dirname(os.path.abspath(__file__))
MANIFEST = os.path.join(HERE, "manifest.json")

# The tone sounds the game had before the recordings: kept as they were, as the fallback.
BGSOUND_TONES = [220, 261.63, 329.63, 293.66, 261.63, 246.94, 220, 196,
                 220, 261.63, 329.63, 392, 349.23, 329.63, 293.66, 246.94]

# name: (file under art/library/sound/, fallback tones, seconds a tone, music?)
SOUNDS = {
    # The names the game has always played.
    "Button": ("tap.mp3", [880, 1320], 0.04, False),
    # The answer to a move that changes nothing: low and short, a shrug, not an alarm.
    "answer": ("wrong.mp3", [330, 262], 0.06, False),
    # The music every level loops: dusk rather than dread.
    "bgSound": ("level1.mp3", BGSOUND_TONES, 0.42, True),
    # The release's own: music for the menus and for each level.
    "music_menu": ("menu.mp3", [196, 246.94, 293.66, 246.94, 220, 261.63, 329.63, 261.63], 0.5, True),
    "music_level1": ("level1.mp3", BGSOUND_TONES, 0.42, True),
    "music_level2": ("level2.mp3", [174.61, 207.65, 261.63, 233.08, 207.65, 196, 174.61, 155.56],
                     0.5, True),
    "music_level3": ("level3.mp3", [246.94, 293.66, 369.99, 329.63, 293.66, 277.18, 246.94, 220],
                     0.45, True),
    # An effect for every kind of event.
    "pickup": ("pickup.mp3", [660, 990], 0.06, False),
    "use": ("use.mp3", [392, 523.25], 0.07, False),
    "door": ("door.mp3", [147, 123], 0.15, False),
    "drawer": ("drawer.mp3", [196, 165], 0.08, False),
    "tile_step": ("tile_step.mp3", [294], 0.05, False),
    "tile_solved": ("tile_solved.mp3", [523.25, 659.25, 783.99], 0.1, False),
    "sequence_step": ("sequence_step.mp3", [440], 0.05, False),
    "sequence_solved": ("sequence_solved.mp3", [587.33, 739.99, 880], 0.1, False),
    "wheel_step": ("wheel_step.mp3", [330], 0.04, False),
    "wheel_solved": ("wheel_solved.mp3", [493.88, 622.25, 739.99], 0.1, False),
    "dial_click": ("dial_click.mp3", [1760], 0.02, False),
    "dial_solved": ("dial_solved.mp3", [440, 554.37, 659.25], 0.1, False),
    "keypad_beep": ("keypad_beep.mp3", [1046.5], 0.06, False),
    "keypad_solved": ("keypad_solved.mp3", [783.99, 1046.5], 0.1, False),
}


def manifest():
    try:
        with open(MANIFEST, encoding="utf-8") as f:
            return json.load(f)
    except FileNotFoundError:
        return {"outputs": {}}


def entries():
    """The art's sound entries: the file, its fallback tones, and a loop's points when it has one."""
    outs = manifest().get("outputs", {})
    out = {}
    for name, (file, tones, note, music) in SOUNDS.items():
        e = {"file": "sound/" + file, "tones": tones, "note": note}
        if music and file in outs and "loop" in outs[file]:
            e["loop"] = outs[file]["loop"]
        out[name] = e
    return out
