#!/usr/bin/env python3
"""Draws the UI kit's sprites (white shapes, tinted by the palette in the templates) into content/UI/Sprites.

Shapes are signed distance functions, so edges are smooth at any size. Run again after changing a shape:
    python3 tools/uikit/make_sprites.py
"""
import math
import os
import struct
import sys
import zlib

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "content", "UI", "Sprites")


def write_png(path, w, h, pixels):
    """pixels: list of rows of (r, g, b, a) floats in 0..1."""
    raw = bytearray()
    for row in pixels:
        raw.append(0)
        for r, g, b, a in row:
            raw += bytes(max(0, min(255, int(round(v * 255)))) for v in (r, g, b, a))

    def chunk(tag, data):
        c = struct.pack(">I", len(data)) + tag + data
        return c + struct.pack(">I", zlib.crc32(tag + data) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b"")
    tmp = path + ".tmp"
    with open(tmp, "wb") as f:
        f.write(png)
    os.replace(tmp, path)


def cover(d):
    """Coverage of a pixel whose centre lies d pixels outside the shape (negative inside)."""
    return max(0.0, min(1.0, 0.5 - d))


def rounded_box(x, y, cx, cy, hw, hh, r):
    qx, qy = abs(x - cx) - hw + r, abs(y - cy) - hh + r
    return math.hypot(max(qx, 0), max(qy, 0)) + min(max(qx, qy), 0) - r


def circle(x, y, cx, cy, r):
    return math.hypot(x - cx, y - cy) - r


def segment(x, y, ax, ay, bx, by, r):
    px, py, dx, dy = x - ax, y - ay, bx - ax, by - ay
    t = max(0.0, min(1.0, (px * dx + py * dy) / (dx * dx + dy * dy)))
    return math.hypot(px - dx * t, py - dy * t) - r


def triangle(x, y, pts):
    # Distance to a convex polygon (counter-clockwise points).
    d = min(segment(x, y, *pts[i], *pts[(i + 1) % len(pts)], 0) for i in range(len(pts)))
    inside = all((pts[(i + 1) % len(pts)][0] - pts[i][0]) * (y - pts[i][1]) -
                 (pts[(i + 1) % len(pts)][1] - pts[i][1]) * (x - pts[i][0]) >= 0 for i in range(len(pts)))
    return -d if inside else d


def render(name, size, shade):
    """shade(x, y) -> (grey, alpha) for the pixel centre (x, y), y down."""
    w, h = size
    rows = []
    for j in range(h):
        row = []
        for i in range(w):
            g, a = shade(i + 0.5, j + 0.5)
            row.append((g, g, g, a))
        rows.append(row)
    write_png(os.path.join(OUT, name + ".png"), w, h, rows)


def main():
    os.makedirs(OUT, exist_ok=True)
    # Panel: a plain rounded square; sliced with a border of 44 px.
    render("Rounded", (96, 96), lambda x, y: (1.0, cover(rounded_box(x, y, 48, 48, 47, 47, 40))))

    # Button: rounded face with a darker lip along its bottom, so a tinted button looks pressed-in-able.
    def button(x, y):
        outer = rounded_box(x, y, 48, 48, 47, 47, 40)
        face = rounded_box(x, y, 48, 44, 47, 43, 40)
        return (1.0 if face < 0 else 0.72, cover(outer))
    render("Button", (96, 96), button)

    # Round icon backdrop.
    render("Circle", (128, 128), lambda x, y: (1.0, cover(circle(x, y, 64, 64, 62))))

    # Soft shadow under panels.
    def shadow(x, y):
        d = rounded_box(x, y, 48, 48, 40, 40, 34)
        return (0.0, max(0.0, min(1.0, (8 - d) / 16)) * 0.45)
    render("Shadow", (96, 96), shadow)

    # Soft white halo (tinted by its image) behind a button that calls for attention.
    def glow(x, y):
        d = rounded_box(x, y, 48, 48, 40, 40, 34)
        return (1.0, max(0.0, min(1.0, (8 - d) / 16)) * 0.9)
    render("Glow", (96, 96), glow)

    # Icons (white on transparent, 128 px).
    def gear(x, y):
        cx = cy = 64
        a = math.atan2(y - cy, x - cx)
        teeth = 8
        k = (math.cos(a * teeth) + 1) / 2
        body = math.hypot(x - cx, y - cy) - (40 + 14 * min(1.0, max(0.0, (k - 0.35) * 3)))
        hole = -(math.hypot(x - cx, y - cy) - 18)
        return (1.0, cover(max(body, hole)))
    render("IconSettings", (128, 128), gear)

    def bag(x, y):
        body = rounded_box(x, y, 64, 78, 40, 34, 10)
        handle = abs(math.hypot(x - 64, y - 44) - 20) - 6
        handle = max(handle, y - 48)
        return (1.0, cover(min(body, handle)))
    render("IconShop", (128, 128), bag)

    def play(x, y):
        return (1.0, cover(triangle(x, y, [(40, 24), (40, 104), (104, 64)]) - 4))
    render("IconPlay", (128, 128), play)

    def video(x, y):
        body = rounded_box(x, y, 54, 64, 34, 26, 8)
        lens = triangle(x, y, [(88, 64), (112, 40), (112, 88)]) - 3
        return (1.0, cover(min(body, lens)))
    render("IconVideo", (128, 128), video)

    def retry(x, y):
        r = math.hypot(x - 64, y - 66)
        a = math.degrees(math.atan2(y - 66, x - 64))
        ring = abs(r - 36) - 9
        ring = max(ring, -(abs(a + 70) - 30))  # a gap from -100 to -40 degrees for the arrow head
        # The head sits on the ring's end at -100 degrees and points along it, clockwise.
        head = min(triangle(x, y, [(54.2, 10.8), (61.2, 50.2), (85.3, 25.7)]),
                   triangle(x, y, [(85.3, 25.7), (61.2, 50.2), (54.2, 10.8)])) - 1
        return (1.0, cover(min(ring, head)))
    render("IconRetry", (128, 128), retry)

    def back(x, y):
        shaft = segment(x, y, 40, 64, 100, 64, 10)
        a1 = segment(x, y, 36, 64, 66, 34, 10)
        a2 = segment(x, y, 36, 64, 66, 94, 10)
        return (1.0, cover(min(shaft, a1, a2)))
    render("IconBack", (128, 128), back)

    def hint(x, y):
        bulb = circle(x, y, 64, 52, 32)
        neck = rounded_box(x, y, 64, 92, 16, 12, 4)
        base = rounded_box(x, y, 64, 110, 12, 5, 4)
        return (1.0, cover(min(bulb, neck, base)))
    render("IconHint", (128, 128), hint)

    def lock(x, y):
        body = rounded_box(x, y, 64, 82, 38, 30, 8)
        shackle = max(abs(math.hypot(x - 64, y - 48) - 24) - 7, y - 52)
        legs = min(segment(x, y, 40, 48, 40, 58, 7), segment(x, y, 88, 48, 88, 58, 7))
        hole = -(circle(x, y, 64, 78, 7))
        return (1.0, cover(max(min(body, shackle, legs), hole)))
    render("IconLock", (128, 128), lock)

    def check(x, y):
        return (1.0, cover(min(segment(x, y, 28, 66, 54, 92, 11), segment(x, y, 54, 92, 102, 36, 11))))
    render("IconCheck", (128, 128), check)

    def star(x, y):
        pts = []
        for i in range(10):
            r = 58 if i % 2 == 0 else 24
            a = math.radians(-90 + 36 * i)
            pts.append((64 + r * math.cos(a), 68 + r * math.sin(a)))
        # A star is not convex: the union of ten triangles from its centre (each taken in either winding).
        d = 1e9
        for k in range(5):
            tip = pts[2 * k]
            left, right = pts[(2 * k - 1) % 10], pts[(2 * k + 1) % 10]
            for tri in ([left, tip, (64, 68)], [tip, right, (64, 68)]):
                d = min(d, triangle(x, y, tri), triangle(x, y, tri[::-1]))
        return (1.0, cover(d))
    render("IconStar", (128, 128), star)

    def cross(x, y):
        return (1.0, cover(min(segment(x, y, 36, 36, 92, 92, 12), segment(x, y, 92, 36, 36, 92, 12))))
    render("IconCross", (128, 128), cross)

    def hand(x, y):
        # The touch hint's finger: a round tip on a stem, with a palm.
        finger = segment(x, y, 56, 22, 56, 78, 13)
        palm = rounded_box(x, y, 70, 92, 30, 26, 16)
        return (1.0, cover(min(finger, palm)))
    render("IconHand", (128, 128), hand)

    def gift(x, y):
        # A box with a lid, a ribbon down the middle (cut out) and a bow of two loops on top.
        box = rounded_box(x, y, 64, 88, 40, 28, 6)
        lid = rounded_box(x, y, 64, 52, 48, 10, 5)
        ribbon = abs(x - 64) - 6
        shape = max(min(box, lid), -ribbon)
        bow = min(abs(math.hypot(x - 50, y - 32) - 10) - 5, abs(math.hypot(x - 78, y - 32) - 10) - 5)
        return (1.0, cover(min(shape, max(bow, y - 42))))
    render("IconGift", (128, 128), gift)
    return 0


if __name__ == "__main__":
    sys.exit(main())
