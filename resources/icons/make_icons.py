#!/usr/bin/env python3
"""Draws the 16x16 pictures of the tool bar and the program as XPM files.

Run it from this folder after changing a drawing; the XPM files are committed, so the build does
not need it."""

PALETTE = {
    ' ': 'None', 'k': '#202020', 'g': '#808080', 'l': '#C0C0C0', 'w': '#FFFFFF',
    'y': '#F2C94C', 'Y': '#C9A227', 'o': '#E08A1E', 'b': '#2F6DB5', 'B': '#1F4E79',
    'c': '#9DC3E6', 'r': '#C0392B', 'R': '#E57368', 'G': '#3C8D40', 'p': '#7E57C2',
    'n': '#8D6E63', 'N': '#5D4037', 'e': '#EDEDED',
}


class Canvas:
    def __init__(self):
        self.px = [[' '] * 16 for _ in range(16)]

    def put(self, x, y, c):
        if 0 <= x < 16 and 0 <= y < 16:
            self.px[y][x] = c
        return self

    def rect(self, x0, y0, x1, y1, fill=None, edge=None):
        for y in range(y0, y1 + 1):
            for x in range(x0, x1 + 1):
                border = x in (x0, x1) or y in (y0, y1)
                if border and edge:
                    self.put(x, y, edge)
                elif fill:
                    self.put(x, y, fill)
        return self

    def hline(self, x0, x1, y, c):
        for x in range(x0, x1 + 1):
            self.put(x, y, c)
        return self

    def vline(self, x, y0, y1, c):
        for y in range(y0, y1 + 1):
            self.put(x, y, c)
        return self

    def line(self, x0, y0, x1, y1, c):
        n = max(abs(x1 - x0), abs(y1 - y0)) or 1
        for i in range(n + 1):
            self.put(round(x0 + (x1 - x0) * i / n), round(y0 + (y1 - y0) * i / n), c)
        return self

    def circle(self, cx, cy, r, edge, fill=None):
        for y in range(16):
            for x in range(16):
                d = ((x - cx) ** 2 + (y - cy) ** 2) ** 0.5
                if abs(d - r) < 0.55:
                    self.put(x, y, edge)
                elif fill and d < r:
                    self.put(x, y, fill)
        return self

    def xpm(self, name):
        used = sorted({c for row in self.px for c in row})
        lines = ['/* XPM */', 'static const char *%s[] = {' % name,
                 '"16 16 %d 1",' % len(used)]
        lines += ['"%s c %s",' % (c, PALETTE[c]) for c in used]
        lines += ['"%s",' % ''.join(row) for row in self.px]
        lines[-1] = lines[-1][:-1] + '};'
        return '\n'.join(lines) + '\n'


def folder(open_=False, body='y', edge='Y'):
    c = Canvas()
    c.rect(1, 3, 6, 5, body, edge)
    c.rect(1, 5, 14, 13, body, edge)
    if open_:
        c.rect(3, 7, 15, 13, 'e', edge)
        c.line(3, 7, 1, 13, edge)
    return c


def cabinet(selected=False):
    c = Canvas()
    c.rect(2, 1, 13, 14, 'n', 'N')
    c.hline(3, 12, 7, 'N').hline(3, 12, 8, 'N')
    c.rect(6, 3, 9, 5, 'l', 'k').rect(6, 10, 9, 12, 'l', 'k')
    if selected:
        c.rect(3, 9, 12, 13, 'Y', 'N').rect(6, 10, 9, 12, 'l', 'k')
    return c


def volume(selected=False, second=False):
    c = Canvas()
    ring = 'B' if not second else 'p'
    c.circle(7.5, 7.5, 6.6, ring, 'c' if not second else 'l')
    c.circle(7.5, 7.5, 2.0, ring, 'w')
    c.put(7, 7, ring).put(8, 8, ring)
    if selected:
        c.line(3, 4, 5, 2, 'w').line(3, 5, 6, 2, 'w')
    return c


def file_():
    c = Canvas()
    c.rect(3, 1, 12, 14, 'w', 'g')
    c.line(9, 1, 12, 4, 'g').rect(9, 1, 12, 4, None, None)
    for y in (5, 7, 9, 11):
        c.hline(5, 10, y, 'l')
    return c


def archive(selected=False):
    c = Canvas()
    c.rect(2, 3, 13, 14, 'o' if not selected else 'y', 'N')
    c.rect(1, 1, 14, 4, 'n', 'N')
    c.vline(7, 1, 14, 'k').vline(8, 1, 14, 'w')
    c.rect(6, 6, 9, 8, 'l', 'k')
    return c


def error():
    c = Canvas()
    c.circle(7.5, 7.5, 6.6, 'r', 'R')
    c.line(5, 5, 10, 10, 'w').line(10, 5, 5, 10, 'w')
    c.line(5, 6, 9, 10, 'w').line(10, 6, 6, 10, 'w')
    return c


def new_register():
    c = volume()
    c.rect(10, 10, 15, 15, 'G', 'G').hline(11, 14, 12, 'w').hline(11, 14, 13, 'w')
    c.vline(12, 11, 14, 'w').vline(13, 11, 14, 'w')
    return c


def folder_new():
    c = folder()
    c.line(12, 0, 12, 4, 'o').line(10, 2, 14, 2, 'o').line(10, 0, 14, 4, 'o').line(14, 0, 10, 4, 'o')
    return c


def find():
    c = Canvas()
    c.circle(6, 6, 4.5, 'k', 'c')
    c.line(9, 9, 14, 14, 'k').line(10, 9, 15, 14, 'k').line(9, 10, 14, 15, 'k')
    return c


def compare():
    c = Canvas()
    c.rect(0, 2, 6, 13, 'w', 'g').rect(9, 2, 15, 13, 'w', 'g')
    for y in (5, 7, 9):
        c.hline(2, 4, y, 'b').hline(11, 13, y, 'b' if y != 7 else 'r')
    c.hline(7, 8, 7, 'k')
    return c


def cut():
    c = Canvas()
    c.line(4, 1, 10, 9, 'g').line(11, 1, 5, 9, 'g')
    c.circle(4, 12, 2.4, 'k').circle(11, 12, 2.4, 'k')
    return c


def copy():
    c = Canvas()
    c.rect(1, 1, 9, 11, 'w', 'g')
    c.rect(6, 4, 14, 14, 'w', 'B')
    for y in (7, 9, 11):
        c.hline(8, 12, y, 'l')
    return c


def paste():
    c = Canvas()
    c.rect(1, 2, 11, 14, 'n', 'N')
    c.rect(4, 1, 8, 3, 'l', 'k')
    c.rect(6, 6, 14, 15, 'w', 'B')
    for y in (9, 11, 13):
        c.hline(8, 12, y, 'l')
    return c


def clip_path():
    c = Canvas()
    c.rect(1, 3, 14, 12, 'w', 'g')
    c.line(3, 10, 6, 5, 'b').line(6, 10, 9, 5, 'b').line(9, 10, 12, 5, 'b')
    return c


def up():
    c = folder()
    c.vline(8, 6, 12, 'G').line(5, 9, 8, 6, 'G').line(11, 9, 8, 6, 'G')
    return c


def expand_all():
    c = Canvas()
    c.rect(0, 0, 6, 6, 'w', 'g').hline(2, 4, 3, 'k').vline(3, 2, 4, 'k')
    c.vline(3, 7, 13, 'g').hline(4, 7, 10, 'g').hline(4, 7, 13, 'g')
    c.rect(8, 8, 12, 12, 'y', 'Y').rect(8, 11, 12, 15, 'y', 'Y')
    return c


def fold_all():
    c = Canvas()
    c.rect(0, 0, 6, 6, 'w', 'g').hline(2, 4, 3, 'k')
    c.vline(3, 7, 10, 'g').hline(4, 7, 10, 'g')
    c.rect(8, 8, 12, 12, 'y', 'Y')
    return c


def print_():
    c = Canvas()
    c.rect(4, 1, 11, 6, 'w', 'g')
    c.rect(1, 6, 14, 12, 'l', 'k')
    c.rect(4, 10, 11, 15, 'w', 'g')
    c.put(12, 8, 'G')
    return c


def print_preview():
    c = Canvas()
    c.rect(1, 1, 10, 14, 'w', 'g')
    for y in (4, 6, 8):
        c.hline(3, 8, y, 'l')
    c.circle(10, 10, 3, 'k', 'c')
    c.line(12, 12, 15, 15, 'k')
    return c


def about():
    c = Canvas()
    c.circle(7.5, 7.5, 6.6, 'B', 'b')
    c.vline(7, 7, 12, 'w').vline(8, 7, 12, 'w').rect(7, 4, 8, 5, 'w', 'w')
    return c


def context_help():
    c = Canvas()
    c.line(1, 1, 1, 11, 'k').line(1, 1, 8, 8, 'k').line(1, 11, 4, 8, 'k').line(4, 8, 8, 8, 'k')
    c.line(2, 3, 2, 9, 'w').line(3, 4, 3, 8, 'w')
    c.circle(11.5, 11, 3.8, 'B', 'b')
    c.hline(10, 12, 9, 'w').put(13, 10, 'w').put(12, 11, 'w').put(11, 12, 'w').put(11, 14, 'w')
    return c


def app():
    c = cabinet()
    c.circle(11, 11, 4.2, 'B', 'c').circle(11, 11, 1.2, 'B', 'w')
    return c


DRAWINGS = {
    'new_register': new_register(), 'folder_new': folder_new(), 'find': find(), 'compare': compare(),
    'cut': cut(), 'copy': copy(), 'paste': paste(), 'clip_path': clip_path(), 'up': up(),
    'expand_all': expand_all(), 'fold_all': fold_all(), 'print': print_(),
    'print_preview': print_preview(), 'about': about(), 'context_help': context_help(),
    'velmor': app(),
}

if __name__ == '__main__':
    for name, canvas in DRAWINGS.items():
        with open(name + '.xpm', 'w') as f:
            f.write(canvas.xpm(name))
