#!/usr/bin/env python3
"""Draws the shop and selection screens' own sprites into content/UI/Shop/Sprites, with the UI kit's shape
helpers: the playable and locked level button faces. Run again after changing a shape:
    python3 tools/shop_sprites/make_sprites.py
"""
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "uikit"))
from make_sprites import cover, rounded_box, write_png  # noqa: E402

OUT = os.path.join(HERE, "..", "..", "content", "UI", "Shop", "Sprites")


def hex_colour(h):
    return tuple(int(h[i:i + 2], 16) / 255 for i in (1, 3, 5))


def level_face(path, top, bottom, size=160):
    """A rounded square with a darker lip at the bottom, as the kit's buttons have."""
    rows = []
    for y in range(size):
        row = []
        for x in range(size):
            px, py = x + 0.5, y + 0.5
            body = cover(rounded_box(px, py, size / 2, size / 2 - 4, size / 2 - 6, size / 2 - 10, 30))
            lip = cover(rounded_box(px, py, size / 2, size / 2 + 4, size / 2 - 6, size / 2 - 10, 30))
            if body > 0:
                c = top
                a = body
            else:
                c = bottom
                a = lip
            row.append((*c, a))
        rows.append(row)
    write_png(path, size, size, rows)


def main():
    os.makedirs(OUT, exist_ok=True)
    level_face(os.path.join(OUT, "LevelOpen.png"), hex_colour("#FF4F9A"), hex_colour("#C2185B"))
    level_face(os.path.join(OUT, "LevelLocked.png"), hex_colour("#D9CCD4"), hex_colour("#B9A6B3"))


if __name__ == "__main__":
    main()
