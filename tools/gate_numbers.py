#!/usr/bin/env python3
"""Draws the merge gates' five number badges (GateNumber1..5) and the in-game holder's pad
(HolderPad) into content/common/assets/sprites/.

Run from the source tree after changing a shape; the PNGs are checked in.
Same drawing rules as editor_icons.py: a rounded square, a white symbol, 4 x 4 samples per pixel.
"""
import math, os

from editor_icons import OUT, SIZE, draw, png, segment


def arc(cx, cy, r, w, a0, a1):
    # Angles in degrees, clockwise from 3 o'clock (image y grows downward).
    def inside(x, y):
        if abs(math.hypot(x - cx, y - cy) - r) > w / 2:
            return False
        a = math.degrees(math.atan2(y - cy, x - cx)) % 360
        return (a - a0) % 360 <= (a1 - a0) % 360
    return inside


W = 11
DIGITS = {
    1: [segment(50, 18, 50, 78, W), segment(36, 30, 50, 18, W), segment(34, 78, 64, 78, W)],
    2: [arc(48, 36, 16, W, 180, 40), segment(61, 46, 32, 78, W), segment(32, 78, 66, 78, W)],
    3: [arc(47, 34, 15, W, 200, 90), arc(47, 62, 16, W, 270, 160), segment(42, 48, 48, 48, W)],
    4: [segment(58, 18, 58, 80, W), segment(58, 18, 28, 60, W), segment(28, 60, 70, 60, W)],
    5: [segment(64, 20, 38, 20, W), segment(38, 20, 35, 46, W), arc(48, 60, 16, W, 220, 150)],
}


def pad():
    # A plain square with a plus: a free spot on the track.
    return [segment(48, 30, 48, 66, 9), segment(30, 48, 66, 48, 9)]


if __name__ == "__main__":
    os.makedirs(OUT, exist_ok=True)
    for n, shapes in DIGITS.items():
        png(os.path.join(OUT, f"GateNumber{n}.png"), draw((0.12, 0.14, 0.24), shapes))
    png(os.path.join(OUT, "HolderPad.png"), draw((0.55, 0.58, 0.66), pad()))
