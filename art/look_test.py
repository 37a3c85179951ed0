#!/usr/bin/env python3
"""The checks of look.finish on small symbols that show each fault, and the same symbols put
right (python3 art/look_test.py)."""
import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import look  # noqa: E402
from look import box, kid, label, poly, sym  # noqa: E402


def fails(check, symbols):
    try:
        check(symbols, "test")
    except SystemExit as e:
        return str(e)
    return ""


def overlaps(symbols, where):
    look.check_overlaps(symbols, where, set())


class Overlaps(unittest.TestCase):
    def scene(self, caption_y, hit_y):
        return {"Hit": sym(shapes=[box(0, 0, 100, 40, fill=look.HIT)]),
                "Content": sym(texts=[label("A caption over the lid", 0, caption_y, 300, 20)],
                               children=[kid("hitMc", "Hit", 100, hit_y)])}

    def test_a_text_over_a_tap_part_fails_and_clear_of_it_passes(self):
        self.assertIn("overlaps tap part hitMc", fails(overlaps, self.scene(10, 20)))
        self.assertEqual(fails(overlaps, self.scene(10, 40)), "")

    def test_a_dialog_on_its_own_fill_covers_what_lies_under_it(self):
        def room(fill):
            return {"Hit": sym(shapes=[box(0, 0, 100, 40, fill=look.HIT)]),
                    "Dialog": sym(shapes=[box(0, 0, 300, 100, fill=fill)],
                                  texts=[label("Leave for the level list?", 0, 20, 300, 30)]),
                    "Room": sym(children=[kid("m1", "Hit", 100, 20), kid("HomeMc", "Dialog", 0, 0)])}
        self.assertEqual(fails(overlaps, room(look.DUSK)), "")
        self.assertIn("overlaps tap part m1", fails(overlaps, room(look.DUSK + "40")))

    def test_two_texts_over_each_other_fail(self):
        def two(y):
            return {"Title": sym(texts=[label("Telescope", 0, 0, 200, 22, size=17)]),
                    "Spot": sym(texts=[label("A coin telescope", 0, y, 300, 20)],
                                children=[kid("title", "Title", 0, 0)])}
        self.assertIn("overlaps text 'Telescope'", fails(overlaps, two(10)))
        self.assertEqual(fails(overlaps, two(24)), "")

    def test_a_label_inside_its_own_part_passes(self):
        symbols = {"Hit": sym(shapes=[box(0, 0, 200, 80, fill=look.HIT)]),
                   "Content": sym(texts=[label("MAINS", 20, 30, 160, 20)],
                                  children=[kid("clickmc", "Hit", 0, 0)])}
        self.assertEqual(fails(overlaps, symbols), "")


class Backings(unittest.TestCase):
    def hull(self, top, bottom):
        return {"View": sym(shapes=[poly([(-top, -30), (top, -30), (bottom, 30), (-bottom, 30)], fill="#8a4a22")],
                            texts=[label("2 7 6 5 4 8", -90, -19, 180, 38, size=26, bold=True)])}

    def test_a_code_over_the_edges_of_its_hull_fails_and_on_a_wide_hull_passes(self):
        self.assertIn("runs over the edge of the polygon", fails(look.check_backings, self.hull(98, 78)))
        self.assertEqual(fails(look.check_backings, self.hull(100, 100)), "")

    def test_a_text_wider_than_its_box_in_the_page_face_fails(self):
        def exit_dialog(size):
            return {"Dialog": sym(texts=[label("Do you want to exit the game?", 0, 0, 400, 30, size=size,
                                               bold=True)])}
        self.assertIn("wider than its box", fails(look.check_texts, exit_dialog(22)))
        self.assertEqual(fails(look.check_texts, exit_dialog(20)), "")


if __name__ == "__main__":
    unittest.main()
