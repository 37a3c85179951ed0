#!/usr/bin/env python3
"""Writes art/library/shell.json: the main timeline (five screens) and every Clip of the shell.

Placeholder vector art in a dusky palette. Run from anywhere: python3 art/shell_art.py
"""
import json
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import look  # noqa: E402
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "sound"))
import catalog as sound_catalog  # noqa: E402
from look import (DUSK, EMBER, GOLD, HAZE, INK, MIST, PALE, PLUM, button, child, ellipse,  # noqa: E402,F401
                  polygon, rect, span, text)


def dusk_backdrop(frm, to):
    """Sky, moon, a veil of mist and the manor's silhouette behind the menu screens."""
    return [
        rect(0, 0, 800, 480, fill=DUSK, frm=frm, to=to),
        rect(0, 250, 800, 230, fill=PLUM, frm=frm, to=to),
        ellipse(-100, 220, 1000, 120, fill=EMBER + "55", frm=frm, to=to),
        ellipse(640, 40, 70, 70, fill=PALE, frm=frm, to=to),
        ellipse(660, 36, 62, 62, fill=DUSK, frm=frm, to=to),  # leaves a crescent
        polygon([[40, 330], [40, 230], [110, 170], [180, 230], [180, 330]], INK, frm=frm, to=to),
        polygon([[150, 330], [150, 250], [230, 200], [300, 250], [300, 330]], INK, frm=frm, to=to),
        rect(95, 270, 20, 30, fill=GOLD + "aa", frm=frm, to=to),
        rect(215, 280, 18, 26, fill=GOLD + "88", frm=frm, to=to),
        rect(0, 330, 800, 150, fill=INK + "cc", frm=frm, to=to),
        rect(0, 300, 800, 40, fill=MIST + "30", frm=frm, to=to),
    ]


def level_button(n):
    card_open = rect(0, 0, 140, 130, fill=HAZE, stroke=GOLD, width=3, r=14, frm=1, to=1)
    door = polygon([[50, 105], [50, 55], [70, 38], [90, 55], [90, 105]], INK, frm=1, to=1)
    knob = ellipse(80, 78, 6, 6, fill=GOLD, frm=1, to=1)
    card_locked = rect(0, 0, 140, 130, fill="#2a2340", stroke="#6d6488", width=3, r=14, frm=2, to=2)
    shackle = ellipse(54, 34, 32, 40, stroke="#c9a64a", width=6, frm=2, to=2)
    body = rect(46, 56, 48, 40, fill="#c9a64a", stroke="#8a6d22", width=2, r=6, frm=2, to=2)
    keyhole = ellipse(65, 66, 10, 10, fill=INK, frm=2, to=2)
    slot = polygon([[68, 74], [72, 74], [74, 88], [66, 88]], INK, frm=2, to=2)
    return {
        "frames": 2,
        "autoplay": False,
        "labels": {"open": 1, "locked": 2},
        "shapes": [card_open, door, knob, card_locked, shackle, body, keyhole, slot],
        "texts": [
            text("Level %d" % n, 0, 8, 140, 26, size=20, color=GOLD, bold=True, frm=1, to=1),
            text("Level %d" % n, 0, 8, 140, 26, size=20, color="#8f86a8", bold=True, frm=2, to=2),
            text("Locked", 0, 102, 140, 22, size=15, color="#8f86a8", frm=2, to=2),
        ],
    }


LOADER_A3, LOADER_A4 = 13, 61  # two seconds at 24 fps from "a3" to "a4"
END_A3, END_A4 = 24, 60


def build():
    symbols = {}
    instructions = [
        "Find your way out of each haunted room.",
        "Tap a spot in a room to look closer; the Down arrow steps back.",
        "Tap items you find to collect them into your inventory.",
        "To use an item, tap it in the inventory, then tap where to use it.",
        "Solve the locks and puzzles; the last one opens the exit door.",
    ]
    root_texts = [
        text("Gloamveil", 0, 70, 800, 80, size=72, color=GOLD, bold=True, frm=1, to=2),
        text("an escape through the dusk", 0, 150, 800, 30, size=22, color=MIST, frm=1, to=2),
        text("How to play", 0, 30, 800, 50, size=40, color=GOLD, bold=True, frm=3, to=3),
        text("Choose a level", 0, 40, 800, 50, size=40, color=GOLD, bold=True, frm=4, to=4),
        text("Level 1 is always open. A short video unlocks each locked level.", 0, 300, 800, 24,
             size=16, color=MIST, frm=4, to=4),
    ]
    for i, line in enumerate(instructions):
        root_texts.append(text(line, 60, 100 + i * 44, 680, 30, size=20, color="#ffffff",
                               align="left", frm=3, to=3))
    symbols["Shell_Main"] = {
        "frames": 5,
        "autoplay": False,
        "labels": {"a1": 1, "a2": 2, "a3": 3, "a4": 4, "a5": 5},
        "shapes": dusk_backdrop(1, 2)
        + [rect(0, 0, 800, 480, fill=DUSK, frm=3, to=4),
           rect(40, 90, 720, 240, fill=PLUM + "aa", stroke=HAZE, width=2, r=16, frm=3, to=3),
           ellipse(660, 36, 40, 40, fill=PALE, frm=4, to=4),
           ellipse(672, 30, 36, 36, fill=DUSK, frm=4, to=4),  # a thin crescent
           ellipse(90, 60, 4, 4, fill=PALE, frm=4, to=4),
           ellipse(180, 96, 3, 3, fill=PALE, frm=4, to=4),
           ellipse(600, 110, 3, 3, fill=PALE, frm=4, to=4),
           ellipse(730, 120, 4, 4, fill=PALE, frm=4, to=4),
           rect(0, 0, 800, 480, fill=INK, frm=5, to=5)],
        "texts": root_texts,
        "children": [
            child("mainloadmc", "Shell_Loader", 200, 360, frm=1, to=1),
            child("play_btn", "Shell_PlayButton", 320, 250, frm=2, to=2),
            child("rateBtn", "Shell_RateButton", 640, 360, frm=2, to=3),
            # The play page's sound switch (shown with the setting sound_design).
            child("soundBtn", "Shell_SoundSwitch", 40, 356, frm=2, to=2),
            child("next_btns", "Shell_NextButton", 460, 356, frm=3, to=3),
            child("PrivacyClip", "Shell_PrivacyLink", 60, 366, frm=3, to=3),
            child("L1", "Shell_LevelButton1", 130, 130, frm=4, to=4),
            child("L2", "Shell_LevelButton2", 330, 130, frm=4, to=4),
            child("L3", "Shell_LevelButton3", 530, 130, frm=4, to=4),
            child("level_ad", "Shell_UnlockPrompt", 0, -800, frm=4, to=4),
            child("Loadpan_mc", "Shell_LoadPanel", 0, 0, frm=5, to=5),
            child("StartGameMc", "Shell_StartGame", 0, 0, frm=5, to=5),
            child("nMc", "Shell_LevelEndAd", 0, 0, frm=5, to=5),
            child("ext_level", "Shell_ExitDialog", 0, -800, frm=1, to=5),
        ],
    }

    symbols["Shell_Loader"] = {
        "frames": LOADER_A4,
        "autoplay": False,
        "labels": {"a1": 1, "a2": 2, "a3": LOADER_A3, "a4": LOADER_A4},
        "shapes": [
            rect(0, 0, 400, 22, fill=INK, stroke=GOLD, width=2, r=8),
            ellipse(-30, -4, 20, 20, fill=MIST, frm=2, to=LOADER_A3 - 1),
        ],
        "texts": [
            text("Loading...", 0, 30, 400, 24, size=18, color=MIST, frm=1, to=1),
            text("Lifting the veil...", 0, 30, 400, 24, size=18, color=MIST, frm=2, to=LOADER_A4 - 1),
            text("Ready", 0, 30, 400, 24, size=18, color=GOLD, bold=True, frm=LOADER_A4, to=LOADER_A4),
        ],
        "children": [
            {"name": "bar", "symbol": "Shell_LoaderBar", "from": 2, "to": LOADER_A4,
             "keys": [{"frame": 2, "x": 3, "y": 3, "sx": 0.01},
                      {"frame": LOADER_A3, "x": 3, "y": 3, "sx": 0.08},
                      {"frame": LOADER_A4, "x": 3, "y": 3, "sx": 1}]},
        ],
    }
    symbols["Shell_LoaderBar"] = {"shapes": [rect(0, 0, 394, 16, fill=EMBER)]}

    symbols["Shell_PlayButton"] = button("Play", 160, 64, EMBER, size=30)
    symbols["Shell_RateButton"] = button("Rate us", 120, 44, HAZE, size=18)
    symbols["Shell_SoundSwitch"] = look.sym(
        2, labels={"on": 1, "off": 2},
        shapes=[look.circle(26, 26, 26, fill=HAZE, stroke=GOLD, width=2)] +
        look.speaker_frames(1.0, frames=2, ox=7, oy=7),
        texts=[text("Sound on", 60, 16, 110, 22, size=16, color=PALE, align="left", frm=1, to=1),
               text("Sound off", 60, 16, 110, 22, size=16, color=MIST, align="left", frm=2, to=2)])
    symbols["Shell_NextButton"] = button("Next", 140, 52, EMBER, size=24)
    symbols["Shell_PrivacyLink"] = {
        "shapes": [rect(0, 0, 180, 30, fill="#00000000")],
        "texts": [text("Privacy policy", 0, 4, 180, 22, size=18, color=MIST, align="left")],
        "children": [{"name": "underline", "symbol": "Shell_Underline", "x": 0, "y": 27}],
    }
    symbols["Shell_Underline"] = {"shapes": [rect(0, 0, 118, 2, fill=MIST)]}
    for n in (1, 2, 3):
        symbols["Shell_LevelButton%d" % n] = level_button(n)

    symbols["Shell_UnlockPrompt"] = {
        # Between the level buttons and the banner's strip at the bottom, so neither covers it.
        "shapes": [rect(150, 272, 500, 128, fill=PLUM, stroke=GOLD, width=3, r=18)],
        "texts": [text("Watch a short video to unlock this level?", 150, 288, 500, 30, size=20,
                       color="#ffffff", bold=True)],
        "children": [
            child("levelYes", "Shell_YesButton", 250, 334),
            child("levelNo", "Shell_NoButton", 450, 334),
        ],
    }
    symbols["Shell_YesButton"] = button("Yes", 100, 48, EMBER, size=22)
    symbols["Shell_NoButton"] = button("No", 100, 48, HAZE, size=22)

    symbols["Shell_LoadPanel"] = {
        "labels": {"a1": 1},
        "shapes": [rect(0, 0, 800, 480, fill=INK)],
        "texts": [text("Loading level...", 0, 220, 800, 30, size=22, color=MIST)],
    }
    symbols["Shell_StartGame"] = {
        "frames": 3,
        "autoplay": False,
        "labels": {"a1": 1, "a2": 2, "a3": 3},
        "children": [
            child("MainGameMc1", "Level1Clip", 0, 0, frm=1, to=1),
            child("MainGameMc2", "Level2Clip", 0, 0, frm=2, to=2),
            child("MainGameMc3", "Level3Clip", 0, 0, frm=3, to=3),
        ],
    }

    symbols["Shell_LevelEndAd"] = {
        "frames": 2,
        "autoplay": False,
        "labels": {"a1": 1, "a2": 2},
        "children": [child("ins", "Shell_LevelEnd", 0, 0, frm=2, to=2)],
    }
    symbols["Shell_LevelEnd"] = {
        "frames": END_A4,
        "autoplay": False,
        "labels": {"a1": 1, "a2": 2, "a3": END_A3, "a4": END_A4},
        "shapes": [
            rect(0, 0, 800, 480, fill="#000000a0", frm=2),
            rect(200, 120, 400, 240, fill=PLUM, stroke=GOLD, width=3, r=20, frm=2),
        ],
        "texts": [
            text("Level complete!", 200, 140, 400, 44, size=36, color=GOLD, bold=True, frm=2),
            text("The door stands open.", 200, 310, 400, 28, size=20, color=MIST, frm=END_A3),
        ],
        "children": [
            {"name": "star", "symbol": "Shell_Star", "from": 2, "to": END_A4,
             "keys": [{"frame": 2, "x": 400, "y": 250, "sx": 0.2, "sy": 0.2},
                      {"frame": END_A3, "x": 400, "y": 250, "sx": 1, "sy": 1, "rot": 144},
                      {"frame": END_A4, "x": 400, "y": 250, "sx": 1.1, "sy": 1.1, "rot": 180}]},
        ],
    }
    symbols["Shell_Star"] = {
        "shapes": [polygon([[0, -50], [12, -16], [48, -15], [19, 6], [29, 40], [0, 20],
                            [-29, 40], [-19, 6], [-48, -15], [-12, -16]], GOLD)],
    }

    symbols["Shell_ExitDialog"] = {
        "shapes": [
            rect(0, 0, 800, 480, fill="#000000b0"),
            rect(200, 140, 400, 200, fill=PLUM, stroke=GOLD, width=3, r=18),
        ],
        "texts": [text("Do you want to exit the game?", 200, 172, 400, 30, size=20,
                       color="#ffffff", bold=True)],
        "children": [
            child("exYes", "Shell_YesButton", 260, 250),
            child("exNo", "Shell_NoButton", 440, 250),
        ],
    }

    look.finish(symbols, "shell_art.py")
    return {
        "comment": "The app shell: main timeline, menus, loader, exit dialog. Written by art/shell_art.py.",
        "root": "Shell_Main",
        "stage": {"width": 800, "height": 480},
        "fps": 24,
        "symbols": symbols,
        # The recordings of art/sound/ with the tones that stand in for them.
        "sounds": sound_catalog.entries(),
    }


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out = os.path.join(here, "library", "shell.json")
    # Build first, then replace the file whole: a failing build must not leave a broken library.
    text = json.dumps(build(), indent=1) + "\n"
    with open(out + ".tmp", "w") as f:
        f.write(text)
    os.replace(out + ".tmp", out)
    print("wrote", out)


if __name__ == "__main__":
    main()
