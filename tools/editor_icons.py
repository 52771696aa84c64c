#!/usr/bin/env python3
"""Draws the developer editor's eight kind icons into content/common/assets/sprites/.

Run from the source tree after changing a shape; the PNGs are checked in.
No third-party modules: shapes are distance tests, 4 x 4 samples per pixel.
"""
import math, os, struct, zlib

SIZE, SS = 96, 4
OUT = os.path.join(os.path.dirname(__file__), "..", "content", "common", "assets", "sprites")


def rect(x0, y0, x1, y1):
    return lambda x, y: x0 <= x <= x1 and y0 <= y <= y1


def circle(cx, cy, r):
    return lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def ring(cx, cy, r, w):
    return lambda x, y: abs(math.hypot(x - cx, y - cy) - r) <= w / 2


def segment(ax, ay, bx, by, w):
    def inside(x, y):
        dx, dy = bx - ax, by - ay
        t = max(0.0, min(1.0, ((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy)))
        return math.hypot(x - ax - t * dx, y - ay - t * dy) <= w / 2
    return inside


def triangle(a, b, c):
    def side(p, q, x, y):
        return (q[0] - p[0]) * (y - p[1]) - (q[1] - p[1]) * (x - p[0])
    def inside(x, y):
        s = [side(a, b, x, y), side(b, c, x, y), side(c, a, x, y)]
        return all(v >= 0 for v in s) or all(v <= 0 for v in s)
    return inside


def rounded_square(x, y, r=16, m=2):
    lo, hi = m + r, SIZE - m - r
    cx, cy = min(max(x, lo), hi), min(max(y, lo), hi)
    return (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def list_rows(bullet):
    shapes = []
    for row in (26, 48, 70):
        shapes.append(bullet(26, row))
        shapes.append(rect(38, row - 5, 74, row + 5))
    return shapes


ICONS = {
    "EditorIntList": ((0.13, 0.58, 0.58), list_rows(lambda x, y: rect(x - 6, y - 6, x + 6, y + 6))),
    "EditorFloatList": ((0.2, 0.45, 0.85), list_rows(lambda x, y: circle(x, y, 6.5))),
    "EditorBool": ((0.2, 0.66, 0.3), [segment(24, 50, 40, 66, 10), segment(40, 66, 72, 30, 10)]),
    "EditorClamp": ((0.9, 0.52, 0.12),
                    [rect(20, 45, 76, 51), rect(20, 30, 27, 66), rect(69, 30, 76, 66), circle(48, 48, 8)]),
    "EditorFloat": ((0.55, 0.3, 0.8), [rect(18, 45, 78, 51), circle(60, 48, 12)]),
    "EditorInt": ((0.82, 0.25, 0.27),
                  [segment(38, 20, 32, 76, 8), segment(62, 20, 56, 76, 8), rect(20, 34, 76, 41), rect(20, 56, 76, 63)]),
    "EditorString": ((0.36, 0.42, 0.52), [rect(22, 20, 74, 30), rect(43, 20, 53, 76)]),
    "EditorUpgrade": ((0.93, 0.72, 0.1), [triangle((48, 16), (78, 50), (18, 50)), rect(38, 48, 58, 80)]),
}


def draw(color, shapes):
    rows = []
    for py in range(SIZE):
        row = bytearray([0])
        for px in range(SIZE):
            bg = sym = 0
            for sy in range(SS):
                for sx in range(SS):
                    x, y = px + (sx + 0.5) / SS, py + (sy + 0.5) / SS
                    if rounded_square(x, y):
                        bg += 1
                        if any(s(x, y) for s in shapes):
                            sym += 1
            n = SS * SS
            a, w = bg / n, (sym / bg if bg else 0)
            rgb = [round(255 * (c * (1 - w) + w)) for c in color]
            row += bytes(rgb + [round(255 * a)])
        rows.append(bytes(row))
    return b"".join(rows)


def png(path, pixels):
    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)
    data = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0))
    data += chunk(b"IDAT", zlib.compress(pixels, 9)) + chunk(b"IEND", b"")
    open(path, "wb").write(data)


if __name__ == "__main__":
    os.makedirs(OUT, exist_ok=True)
    for name, (color, shapes) in ICONS.items():
        png(os.path.join(OUT, name + ".png"), draw(color, shapes))
