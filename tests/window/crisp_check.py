#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Checks that a grab shows a screen crisply in a rectangle, as sharp bilinear
scaling shows it: an output pixel that lies within one screen pixel has exactly
its colour, one over an edge between screen pixels a colour between theirs,
and the pixels around the rectangle are black. Every 8th row and column of the
picture is checked, whole.

usage: crisp_check.py GRAB SCREEN WxH+X+Y [POINTER_X POINTER_Y]
  GRAB, SCREEN  PNG files (read through ImageMagick's convert): the grab of the
                output, and the screen as the program drew it (F12's screenshot)
  WxH+X+Y       the picture's rectangle in the grab
  POINTER_X/Y   the screen pixel where the pointer is drawn: left out around it
Prints one line; exits 1 when a pixel is wrong.
"""
import re
import subprocess
import sys

kStep = 8
kPointerReach = 16  # screen pixels around the pointer's hot spot that it may cover


def read(path):
    size = subprocess.run(['convert', path, '-format', '%w %h', 'info:'], check=True,
                          capture_output=True, text=True).stdout.split()
    raw = subprocess.run(['convert', path, '-depth', '8', 'rgb:-'], check=True,
                         capture_output=True).stdout
    return int(size[0]), int(size[1]), raw


def main(args):
    if len(args) not in (3, 5):
        print(__doc__.strip().split('\n\n')[1])
        return 2
    gw, gh, grab = read(args[0])
    sw, sh, screen = read(args[1])
    m = re.fullmatch(r'(\d+)x(\d+)\+(\d+)\+(\d+)', args[2])
    if not m:
        print(f'bad rectangle {args[2]}')
        return 2
    width, height, left, top = map(int, m.groups())
    pointer = (int(args[3]), int(args[4])) if len(args) == 5 else None

    def out(x, y):
        i = 3 * (y * gw + x)
        return grab[i:i + 3]

    def near_pointer(xa, xb, ya, yb):
        if pointer is None:
            return False
        px, py = pointer
        return (xb >= px - kPointerReach and xa <= px + kPointerReach and
                yb >= py - kPointerReach and ya <= py + kPointerReach)

    # The screen pixels an output column or row covers, first and last.
    def span(i, size, count):
        return i * count // size, ((i + 1) * count - 1) // size

    details = []
    wrong = checked = 0

    def check(i, j):
        nonlocal checked, wrong
        xa, xb = span(i, width, sw)
        ya, yb = span(j, height, sh)
        if near_pointer(xa, xb, ya, yb):
            return
        checked += 1
        got = out(left + i, top + j)
        colours = [screen[3 * (y * sw + x):3 * (y * sw + x) + 3]
                   for y in range(ya, yb + 1) for x in range(xa, xb + 1)]
        if len(colours) == 1:
            ok = got == colours[0]
        else:
            ok = all(min(c[k] for c in colours) <= got[k] <= max(c[k] for c in colours)
                     for k in range(3))
        if not ok:
            wrong += 1
            if len(details) < 3:
                details.append(f'({left + i}, {top + j}) is #{got.hex()} over screen pixels '
                               f'{xa}-{xb}, {ya}-{yb}: ' + ' '.join('#' + c.hex() for c in colours))

    for j in range(0, height, kStep):
        for i in range(width):
            check(i, j)
    for i in range(0, width, kStep):
        for j in range(height):
            check(i, j)
    black = bytes(3)
    bars = 0
    for i in range(-1, width + 1):
        for y in (top - 1, top + height):
            if 0 <= left + i < gw and 0 <= y < gh and out(left + i, y) != black:
                bars += 1
    for j in range(height):
        for x in (left - 1, left + width):
            if 0 <= x < gw and out(x, top + j) != black:
                bars += 1
    if wrong or bars:
        print(f'{wrong} of {checked} pixels wrong ({"; ".join(details)}), '
              f'{bars} pixels of the bars not black')
        return 1
    print(f'{checked} pixels crisp, the bars black')
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv[1:]))
