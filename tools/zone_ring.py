#!/usr/bin/env python3
"""Draws the arcade idle zones' floor ring into content/common/assets/sprites/ZoneRing.png.

White, so a zone tints it with its sprite colour; the renderer cuts it to a pie
slice by the material's "_Arc1". No third-party modules; 4 x 4 samples per pixel.
"""
import os, struct, zlib

SIZE, SS = 200, 4
OUT = os.path.join(os.path.dirname(__file__), "..", "content", "common", "assets", "sprites", "ZoneRing.png")


def alpha(x, y):
    r = ((x - SIZE / 2) ** 2 + (y - SIZE / 2) ** 2) ** 0.5 / (SIZE / 2)
    if 0.76 <= r <= 0.97:
        return 1.0
    return 0.18 if r < 0.76 else 0.0


def main():
    rows = []
    for py in range(SIZE):
        row = bytearray([0])
        for px in range(SIZE):
            a = sum(alpha(px + (sx + 0.5) / SS, py + (sy + 0.5) / SS) for sy in range(SS) for sx in range(SS))
            row += bytes([255, 255, 255, round(255 * a / (SS * SS))])
        rows.append(bytes(row))

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)

    data = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0))
    data += chunk(b"IDAT", zlib.compress(b"".join(rows), 9)) + chunk(b"IEND", b"")
    open(OUT, "wb").write(data)


if __name__ == "__main__":
    main()
