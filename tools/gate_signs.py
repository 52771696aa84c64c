#!/usr/bin/env python3
"""Draws the makeover gates' two sign icons (speed, duration) into content/common/assets/sprites/.

Run from the source tree after changing a shape; the PNGs are checked in.
Same drawing rules as editor_icons.py: a rounded square, a white symbol, 4 x 4 samples per pixel.
"""
import os

from editor_icons import OUT, draw, png, ring, segment, triangle


def arrows():
    # Two chevrons pointing up: faster.
    return [triangle((48, 14), (76, 44), (20, 44)), triangle((48, 42), (76, 72), (20, 72))]


def stopwatch():
    # A watch face with a hand and a crown: lasts longer.
    return [ring(48, 54, 26, 8), segment(48, 54, 48, 36, 7), segment(48, 54, 62, 62, 7),
            segment(48, 22, 48, 14, 9), segment(38, 12, 58, 12, 7)]


SIGNS = {
    "GateSpeed": ((0.95, 0.45, 0.1), arrows()),
    "GateDuration": ((0.2, 0.6, 0.9), stopwatch()),
}

if __name__ == "__main__":
    os.makedirs(OUT, exist_ok=True)
    for name, (color, shapes) in SIGNS.items():
        png(os.path.join(OUT, name + ".png"), draw(color, shapes))
