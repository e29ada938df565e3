#!/usr/bin/env python3
"""Draws the multi-row grid's bitmaps into this folder.

Every grid of a process paints the same small pictures: the indicator's
balls and row-state marks, the cell buttons, the sort marks and the check
and radio marks. They are 24-bit bitmaps on pure green (0x00FF00), the key
colour the grid leaves out when it draws them. Run it again after changing
a drawing; mgrid.rc names the files it writes.
"""
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))

KEY = (0, 255, 0)
BLACK = (0, 0, 0)
WHITE = (255, 255, 255)
GREY = (128, 128, 128)
LIGHT = (192, 192, 192)
FACE = (240, 240, 240)
PINK = (255, 96, 160)
RED = (220, 0, 0)
BALL_GREEN = (0, 150, 0)


class Picture:
    def __init__(self, w, h, fill=KEY):
        self.w, self.h = w, h
        self.px = [[fill] * w for _ in range(h)]

    def cells(self, rows, colours):
        """Paints each character of the rows by its colour ('.' stays)."""
        for y, row in enumerate(rows):
            for x, ch in enumerate(row):
                if ch in colours:
                    self.px[y][x] = colours[ch]
        return self

    def bmp(self):
        stride = (self.w * 3 + 3) & ~3
        body = bytearray()
        for y in range(self.h - 1, -1, -1):
            row = bytearray()
            for (r, g, b) in self.px[y]:
                row += bytes((b, g, r))
            body += row + b'\0' * (stride - len(row))
        info = struct.pack('<IiiHHIIiiII', 40, self.w, self.h, 1, 24, 0, len(body), 2835, 2835, 0, 0)
        head = struct.pack('<2sIHHI', b'BM', 14 + len(info) + len(body), 0, 0, 14 + len(info))
        return head + info + bytes(body)


def draw(rows, colours):
    return Picture(len(rows[0]), len(rows)).cells(rows, colours)


BALL = ['...####...', '..######..', '.##w#####.', '.########.', '.########.',
        '.########.', '.########.', '..######..', '...####...', '..........']
PLUS = ['..........', '....##....', '....##....', '....##....', '.########.',
        '.########.', '....##....', '....##....', '....##....', '..........']
TICK = ['..........', '........#.', '.......##.', '......###.', '.#...###..',
        '.##.###...', '.#####....', '..###.....', '...#......', '..........']
CROSS = ['..........', '.##....##.', '.###..###.', '..######..', '...####...',
         '...####...', '..######..', '.###..###.', '.##....##.', '..........']
UP = ['...##...', '..####..', '..####..', '.######.', '.######.', '########', '........']
DOWN = ['........', '########', '.######.', '.######.', '..####..', '..####..', '...##...']


def button(mark):
    rows = ['w' * 16 + 'd'] + ['w' + 'f' * 14 + 'gd' for _ in range(15)] + ['d' * 17]
    rows = [list(r) for r in rows]
    for y, line in enumerate(mark):
        for x, ch in enumerate(line):
            if ch == '#':
                rows[6 + y][3 + x] = 'k'
    return draw([''.join(r) for r in rows], {'w': WHITE, 'd': BLACK, 'f': FACE, 'g': GREY, 'k': BLACK})


ELLIPSIS = ['...........', '##..##..##.', '##..##..##.']
ARROW = ['...........', '..#######..', '...#####...', '....###....', '.....#.....']

BOX = ['gggggggggggggw', 'gdddddddddddlw', 'gdwwwwwwwwwwlw', 'gdwwwwwwwwwwlw', 'gdwwwwwwwwwwlw',
       'gdwwwwwwwwwwlw', 'gdwwwwwwwwwwlw', 'gdwwwwwwwwwwlw', 'gdwwwwwwwwwwlw', 'gdwwwwwwwwwwlw',
       'gdwwwwwwwwwwlw', 'gdwwwwwwwwwwlw', 'gllllllllllllw', 'wwwwwwwwwwwwww']
TICKED = [list(r) for r in BOX]
for y, line in enumerate(['.........#', '........##', '.......###', '..#...###.', '..##.###..',
                          '..#####...', '...###....', '....#.....']):
    for x, ch in enumerate(line):
        if ch == '#':
            TICKED[3 + y][2 + x] = 'k'
TICKED = [''.join(r) for r in TICKED]
RADIO = ['....gggggg....', '..gg......gg..', '.g..wwwwww..w.', '.g.wwwwwwwww.w', 'g.wwwwwwwwwwww',
         'g.wwwwwwwwwwww', 'g.wwwwwwwwwwww', 'g.wwwwwwwwwwww', 'g.wwwwwwwwwwww', 'g.wwwwwwwwwwww',
         '.g.wwwwwwwww.w', '.g..wwwwww..w.', '..ww......ww..', '....wwwwww....']
RADIO_ON = [list(r) for r in RADIO]
for y in range(5, 9):
    for x in range(5, 9):
        RADIO_ON[y][x] = 'k'
RADIO_ON = [''.join(r) for r in RADIO_ON]
BOX_COLOURS = {'g': GREY, 'd': (64, 64, 64), 'w': WHITE, 'l': LIGHT, 'k': BLACK}

# Resource numbers and what each holds (mgrid_resource.h names them).
BITMAPS = {
    208: button(ELLIPSIS),
    211: button(ARROW),
    212: draw(UP, {'#': GREY}),
    213: draw(DOWN, {'#': GREY}),
    214: draw(BALL, {'#': BALL_GREEN, 'w': WHITE}),
    215: draw(BALL, {'#': GREY, 'w': WHITE}),
    217: draw(BALL, {'#': RED, 'w': WHITE}),
    218: draw(PLUS, {'#': BLACK}),
    219: draw(PLUS, {'#': PINK}),
    220: draw(TICK, {'#': BLACK}),
    221: draw(TICK, {'#': PINK}),
    222: draw(CROSS, {'#': BLACK}),
    227: draw(CROSS, {'#': PINK}),
    223: draw(BOX, BOX_COLOURS),
    224: draw(TICKED, BOX_COLOURS),
    225: draw(RADIO_ON, BOX_COLOURS),
    226: draw(RADIO, BOX_COLOURS),
    101: draw(['k' * 16] + ['k' + 'w' * 14 + 'k'] * 3 + ['k' * 16] + ['k' + 'w' * 6 + 'k' + 'w' * 7 + 'k'] * 4 +
              ['k' * 16] + ['k' + 'w' * 3 + 'k' + 'w' * 10 + 'k'] * 4 + ['k' * 16], {'k': BLACK, 'w': WHITE}),
}

if __name__ == '__main__':
    for number, picture in BITMAPS.items():
        with open(os.path.join(HERE, 'bitmap%d.bmp' % number), 'wb') as f:
            f.write(picture.bmp())
