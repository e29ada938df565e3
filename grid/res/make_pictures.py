#!/usr/bin/env python3
"""Draws the grid's built-in bitmaps and cursors into this folder.

Every grid of a process draws the same small pictures: row-status marks,
sort marks, buttons, check marks and status balls (24-bit bitmaps; a mask
is black where its picture shows and white elsewhere, the picture black
where nothing shows unless it is drawn without a mask), and the cursors of
column moving and sizing (monochrome 32 x 32). Run it again after changing
a drawing; grid.rc names the files it writes.
"""
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))

BLACK = (0, 0, 0)
WHITE = (255, 255, 255)
GREY = (128, 128, 128)
FACE = (240, 240, 240)  # the button face the marks sit on
CYAN = (0, 255, 255)
PURPLE = (160, 32, 240)
RED = (220, 0, 0)
GREEN = (0, 170, 0)
BLUE = (0, 0, 200)
DARK = (64, 64, 64)


class Picture:
    def __init__(self, w, h, fill):
        self.w, self.h = w, h
        self.px = [[fill] * w for _ in range(h)]

    def set(self, x, y, c):
        if 0 <= x < self.w and 0 <= y < self.h:
            self.px[y][x] = c

    def cells(self, rows, c):
        """Sets every cell marked '#' in the picture's rows."""
        for y, row in enumerate(rows):
            for x, ch in enumerate(row):
                if ch == '#':
                    self.set(x, y, c)
        return self

    def bmp(self):
        stride = (self.w * 3 + 3) & ~3
        body = bytearray()
        for y in range(self.h - 1, -1, -1):
            row = bytearray()
            for (r, g, b) in self.px[y]:
                row += bytes((b, g, r))
            row += b'\0' * (stride - len(row))
            body += row
        info = struct.pack('<IiiHHIIiiII', 40, self.w, self.h, 1, 24, 0, len(body), 2835, 2835, 0, 0)
        head = struct.pack('<2sIHHI', b'BM', 14 + len(info) + len(body), 0, 0, 14 + len(info))
        return head + info + bytes(body)


PLUS = ['..........', '....##....', '....##....', '....##....', '.########.',
        '.########.', '....##....', '....##....', '....##....', '..........']
CHECK = ['..........', '........#.', '.......##.', '......###.', '.#...###..',
         '.##.###...', '.#####....', '..###.....', '...#......', '..........']
CROSS = ['..........', '.##....##.', '.###..###.', '..######..', '...####...',
         '...####...', '..######..', '.###..###.', '.##....##.', '..........']
RIGHT = ['..........', '...#......', '...##.....', '...###....', '...####...',
         '...####...', '...###....', '...##.....', '...#......', '..........']
UP = ['..........', '..........', '....##....', '...####...', '..######..',
      '.########.', '..........', '..........', '..........', '..........']
DOWN = list(reversed(UP))
UPDOWN = ['....##....', '...####...', '..######..', '.########.', '..........',
          '..........', '.########.', '..######..', '...####...', '....##....']
DISC = ['..........', '...####...', '..######..', '.########.', '.########.',
        '.########.', '.########.', '..######..', '...####...', '..........']
ARROW = ['........', '.######.', '..####..', '...##...', '........', '........']
DOTS = ['..........', '..........', '.##.##.##.', '.##.##.##.', '..........']
CORNER = ['####', '.###', '..##', '...#']
PAGE = ['................', '..##########....', '..#.......###...', '..#.......#.##..',
        '..#.......####..', '..#..........#..', '..#.######...#..', '..#..........#..',
        '..#.######...#..', '..#..........#..', '..#.######...#..', '..#..........#..',
        '..#..........#..', '..############..', '................', '................']


def mark(rows, color, ground=BLACK):
    return Picture(len(rows[0]), len(rows), ground).cells(rows, color)


def mask(rows):
    return Picture(len(rows[0]), len(rows), WHITE).cells(rows, BLACK)


def block(w, h):
    return Picture(w, h, BLACK)


def ball(color):
    p = mark(DISC, color)
    p.set(3, 3, WHITE)  # a small highlight
    return p


BITMAPS = {
    201: mark(PLUS, GREY), 202: mark(PLUS, CYAN), 203: mask(PLUS),
    204: mark(CHECK, GREY), 205: mark(CHECK, PURPLE), 206: mask(CHECK),
    207: mark(CROSS, GREY), 208: mark(CROSS, RED), 209: mask(CROSS),
    211: block(10, 10), 212: mark(RIGHT, BLACK, FACE),
    216: mark(UP, BLACK, FACE), 217: mark(UPDOWN, BLACK, FACE), 218: mark(DOWN, BLACK, FACE),
    219: block(10, 10),
    221: mask(DISC), 222: ball(GREY), 223: ball(RED), 224: ball(GREEN),
    225: mark(PAGE, DARK, WHITE),
    226: block(4, 4), 227: mark(CORNER, RED, WHITE),
    228: block(8, 6), 229: mark(ARROW, BLUE, FACE),
    231: block(8, 6), 232: mark(ARROW, BLACK, FACE),
    233: block(10, 5), 234: mark(DOTS, BLACK, FACE),
    241: block(10, 10), 242: mark(CHECK, BLACK, WHITE),
}

# Cursors: '#' black, 'o' white, '.' transparent; hot spot.
MOVE = [  # a column header carried by the pointer
    '#...........', '##..........', '#o#.........', '#oo#........', '#ooo#.......',
    '#oooo#......', '#ooooo#.....', '#oooooo#....', '#ooo#####...', '#oo#........',
    '#o#..#########', '##...#ooooooo#', '#....#ooooooo#', '.....#########']
SIZE = [  # a divider with arrows to both sides
    '.......##.......', '.......##.......', '...#...##...#...', '..##...##...##..',
    '.#o#####o####o#.', '#oooooo##oooooo#', '.#o#####o####o#.', '..##...##...##..',
    '...#...##...#...', '.......##.......', '.......##.......']
NODROP = [  # a slashed circle
    '....######....', '..##oooooo##..', '.#oo######oo#.', '.#o##....##o#.', '#o#o#.....#o#',
    '#o#.o#.....#o#', '#o#..o#....#o#', '#o#...o#...#o#', '#o#....o#..#o#', '#o#.....o#.#o#',
    '.#o##....o##o#.', '.#oo######oo#.', '..##oooooo##..', '....######....']
HAND = [  # a pointing hand
    '....##..........', '...#oo#.........', '...#oo#.........', '...#oo#.........',
    '...#oo###.......', '...#oo#oo###....', '.###oo#oo#oo##..', '#oo#oooooooo#o#.',
    '#ooooooooooooo#.', '.#oooooooooooo#.', '..#ooooooooooo#.', '..#oooooooooo#..',
    '...#ooooooooo#..', '....#ooooooo#...', '....#########...']

CURSORS = {221: (MOVE, 0, 0), 222: (SIZE, 8, 5), 223: (NODROP, 7, 7), 501: (HAND, 4, 0)}


def cursor(rows, hx, hy):
    size = 32
    xor_rows, and_rows = [], []
    for y in range(size):
        xbits = abits = 0
        for x in range(size):
            ch = rows[y][x] if y < len(rows) and x < len(rows[y]) else '.'
            bit = 1 << (31 - x)
            if ch == '.':
                abits |= bit
            elif ch == 'o':
                xbits |= bit
        xor_rows.append(struct.pack('>I', xbits))
        and_rows.append(struct.pack('>I', abits))
    info = struct.pack('<IiiHHIIiiII', 40, size, size * 2, 1, 1, 0, 0, 0, 0, 2, 0)
    palette = bytes((0, 0, 0, 0, 255, 255, 255, 0))
    image = info + palette + b''.join(reversed(xor_rows)) + b''.join(reversed(and_rows))
    head = struct.pack('<HHH', 0, 2, 1)
    entry = struct.pack('<BBBBHHII', size, size, 2, 0, hx, hy, len(image), 6 + 16)
    return head + entry + image


def main():
    for number, picture in BITMAPS.items():
        with open(os.path.join(HERE, 'bitmap%d.bmp' % number), 'wb') as f:
            f.write(picture.bmp())
    for number, (rows, hx, hy) in CURSORS.items():
        with open(os.path.join(HERE, 'cursor%d.cur' % number), 'wb') as f:
            f.write(cursor(rows, hx, hy))


if __name__ == '__main__':
    main()
