#!/usr/bin/env python3
"""Writes the packaged default cross-promotion campaign: content/cp_def.bin (its record) and
content/cp_def_img.bin (a PNG sprite sheet of 4 x 2 cells of 128 pixels: a cube hopping over a lane)."""
import json
import math
import struct
import zlib
from pathlib import Path

CELL = 128
COLS, ROWS = 4, 2
W, H = CELL * COLS, CELL * ROWS


def png(width, height, rows):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)
    raw = b"".join(b"\x00" + bytes(r) for r in rows)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def frame_pixel(frame, x, y):
    # Rounded tile with a sky gradient, a lane, and a cube whose hop follows the frame.
    r = 22
    cx, cy = min(max(x, r), CELL - 1 - r), min(max(y, r), CELL - 1 - r)
    if (x - cx) ** 2 + (y - cy) ** 2 > r * r:
        return (0, 0, 0, 0)
    t = y / CELL
    sky = (int(120 + 80 * t), int(200 - 40 * t), 255, 255)
    if y > 92:
        sky = (255, 95, 162, 255) if (x // 16 + frame) % 2 == 0 else (255, 140, 190, 255)
    hop = abs(math.sin(math.pi * frame / (COLS * ROWS)))
    top = int(52 - 36 * hop)
    if 44 <= x < 84 and top <= y < top + 40:
        edge = x < 48 or x >= 80 or y < top + 4 or y >= top + 36
        return (200, 140, 0, 255) if edge else (255, 210, 60, 255)
    return sky


def main():
    root = Path(__file__).resolve().parents[2] / "content"
    rows = []
    for y in range(H):
        row = []
        for x in range(W):
            frame = (y // CELL) * COLS + x // CELL
            row.extend(frame_pixel(frame, x % CELL, y % CELL))
        rows.append(row)
    (root / "cp_def_img.bin").write_bytes(png(W, H, rows))
    record = {"imageLink": "", "clickedLink": "", "name": "Block Hop", "impressionLink": "", "campaignId": "",
              "bundleId": "com.quenmar.blockhop", "appId": "1000000001", "resolution": f"{CELL}x{CELL}"}
    (root / "cp_def.bin").write_text(json.dumps(record, indent=2) + "\n")


if __name__ == "__main__":
    main()
