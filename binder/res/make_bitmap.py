#!/usr/bin/env python3
"""Draws the binder's design-time picture (bitmap101.bmp, 24-bit, 32 x 32):
two linked boxes, a column and a field. Run it again after changing it."""
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))
W = H = 32
FACE, DARK, BLUE, WHITE = (240, 240, 240), (64, 64, 64), (0, 0, 200), (255, 255, 255)
pixels = [[FACE] * W for _ in range(H)]


def box(x0, y0, x1, y1, fill):
    for y in range(y0, y1 + 1):
        for x in range(x0, x1 + 1):
            edge = x in (x0, x1) or y in (y0, y1)
            pixels[y][x] = DARK if edge else fill


box(2, 4, 13, 27, WHITE)
box(18, 12, 29, 19, WHITE)
for x in range(13, 19):
    pixels[15][x] = BLUE
    pixels[16][x] = BLUE
for y in (8, 12, 16, 20, 24):
    for x in range(4, 12):
        pixels[y][x] = BLUE if y == 16 else DARK

row = (W * 3 + 3) & ~3
data = b""
for y in reversed(range(H)):
    line = b"".join(struct.pack("BBB", b, g, r) for (r, g, b) in pixels[y])
    data += line + b"\0" * (row - len(line))
header = struct.pack("<2sIHHI", b"BM", 14 + 40 + len(data), 0, 0, 54)
info = struct.pack("<IiiHHIIiiII", 40, W, H, 1, 24, 0, len(data), 2835, 2835, 0, 0)
with open(os.path.join(HERE, "bitmap101.bmp"), "wb") as f:
    f.write(header + info + data)
