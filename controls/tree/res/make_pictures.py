#!/usr/bin/env python3
"""Draws the tree's built-in pictures into this folder.

The node icons (16 x 16, 32-bit with a mask): closed and open folders and
leaf pages in the colours of the node types; the three pictures of the
design view (16 x 16 bitmaps); the strip of check-box states (five 16 x 16
images side by side, white where nothing shows: none, unchecked, checked,
unchecked and disabled, checked and disabled); the toolbox picture
(16 x 15). Run it again after changing a drawing; tree.rc names the files
it writes.
"""
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))

CLEAR = None
BLACK = (0, 0, 0)
WHITE = (255, 255, 255)
GREY = (128, 128, 128)
LIGHT = (192, 192, 192)
DARK = (64, 64, 64)


class Picture:
    def __init__(self, w, h, fill=CLEAR):
        self.w, self.h = w, h
        self.px = [[fill] * w for _ in range(h)]

    def set(self, x, y, c):
        if 0 <= x < self.w and 0 <= y < self.h:
            self.px[y][x] = c

    def rect(self, x0, y0, x1, y1, fill, edge=None):
        for y in range(y0, y1 + 1):
            for x in range(x0, x1 + 1):
                border = x in (x0, x1) or y in (y0, y1)
                self.set(x, y, edge if (border and edge) else fill)
        return self

    def cells(self, rows, c, dx=0, dy=0):
        for y, row in enumerate(rows):
            for x, ch in enumerate(row):
                if ch == '#':
                    self.set(x + dx, y + dy, c)
        return self

    def rows_bgr(self, background):
        for y in range(self.h - 1, -1, -1):
            yield [background if p is None else p for p in self.px[y]]

    def bmp(self, background=WHITE):
        stride = (self.w * 3 + 3) & ~3
        body = bytearray()
        for row in self.rows_bgr(background):
            line = bytearray()
            for (r, g, b) in row:
                line += bytes((b, g, r))
            line += b'\0' * (stride - len(line))
            body += line
        info = struct.pack('<IiiHHIIiiII', 40, self.w, self.h, 1, 24, 0, len(body), 2835, 2835, 0, 0)
        head = struct.pack('<2sIHHI', b'BM', 14 + len(info) + len(body), 0, 0, 14 + len(info))
        return head + info + bytes(body)

    def ico(self):
        xor = bytearray()
        for y in range(self.h - 1, -1, -1):
            for p in self.px[y]:
                xor += bytes((0, 0, 0, 0)) if p is None else bytes((p[2], p[1], p[0], 255))
        mask_stride = ((self.w + 31) // 32) * 4
        andmask = bytearray()
        for y in range(self.h - 1, -1, -1):
            line = bytearray(mask_stride)
            for x, p in enumerate(self.px[y]):
                if p is None:
                    line[x // 8] |= 0x80 >> (x % 8)
            andmask += line
        info = struct.pack('<IiiHHIIiiII', 40, self.w, self.h * 2, 1, 32, 0, len(xor) + len(andmask), 0, 0, 0, 0)
        image = info + bytes(xor) + bytes(andmask)
        head = struct.pack('<HHH', 0, 1, 1)
        entry = struct.pack('<BBBBHHII', self.w, self.h, 0, 0, 1, 32, len(image), 6 + 16)
        return head + entry + image


def closed_folder(color):
    p = Picture(16, 16)
    p.rect(1, 3, 6, 5, color, DARK)
    p.rect(1, 5, 14, 13, color, DARK)
    return p


def open_folder(color):
    p = Picture(16, 16)
    p.rect(1, 3, 6, 5, color, DARK)
    p.rect(1, 5, 12, 13, LIGHT, DARK)
    for y in range(8, 14):
        for x in range(3 + (13 - y), 16 - (13 - y) // 2):
            p.set(x, y, color)
    for x in range(3, 16):
        p.set(x, 8, DARK)
        p.set(x - 2, 13, DARK)
    return p


def page(color):
    p = Picture(16, 16)
    p.rect(3, 1, 12, 14, WHITE, DARK)
    for y in (4, 6, 8, 10, 12):
        for x in range(5, 11):
            p.set(x, y, color)
    return p


def ball(color):
    p = Picture(16, 16)
    for y in range(16):
        for x in range(16):
            d = (x - 7.5) ** 2 + (y - 7.5) ** 2
            if d <= 36:
                p.set(x, y, DARK if d > 26 else color)
    return p


YELLOW = (230, 190, 60)
BLUE = (70, 120, 210)
GREEN = (60, 160, 80)
RED = (200, 60, 60)
PURPLE = (140, 80, 180)
TEAL = (40, 150, 160)

ICONS = {
    4007: page(YELLOW), 4004: closed_folder(YELLOW), 4003: open_folder(YELLOW),        # type 1
    4009: page(BLUE), 4005: closed_folder(BLUE), 4006: open_folder(BLUE),              # type 2
    4008: ball(GREEN),                                                                  # type 3
    4001: closed_folder(RED), 204: open_folder(RED),                                    # type 4
    4002: ball(PURPLE),                                                                 # type 5
    152: page(TEAL), 171: closed_folder(TEAL), 172: open_folder(TEAL),                  # any other
}


def check_strip():
    p = Picture(80, 16, WHITE)
    states = [None, (False, False), (True, False), (False, True), (True, True)]
    for i, st in enumerate(states):
        if st is None:
            continue
        checked, disabled = st
        x0 = i * 16
        face = LIGHT if disabled else WHITE
        ink = GREY if disabled else BLACK
        p.rect(x0 + 2, 2, x0 + 14, 14, face, GREY if disabled else DARK)
        if checked:
            tick = ['.......#', '......##', '#....##.', '##..##..', '.####...', '..##....']
            p.cells(tick, ink, x0 + 4, 5)
    return p


def toolbox():
    p = Picture(16, 15, LIGHT)
    p.rect(1, 1, 4, 4, YELLOW, DARK)
    p.rect(5, 6, 8, 9, BLUE, DARK)
    p.rect(5, 11, 8, 14, BLUE, DARK)
    for y in range(5, 13):
        p.set(2, y, DARK)
    p.set(3, 8, DARK); p.set(4, 8, DARK)
    p.set(3, 12, DARK); p.set(4, 12, DARK)
    p.cells(['####', '#..#'], DARK, 10, 7)
    return p


def write(name, data):
    with open(os.path.join(HERE, name), 'wb') as f:
        f.write(data)


if __name__ == '__main__':
    for number, picture in ICONS.items():
        write('icon%d.ico' % number, picture.ico())
    write('bitmap210.bmp', closed_folder(YELLOW).bmp())
    write('bitmap211.bmp', open_folder(YELLOW).bmp())
    write('bitmap212.bmp', page(YELLOW).bmp())
    write('bitmap230.bmp', check_strip().bmp())
    write('toolbox101.bmp', toolbox().bmp())
