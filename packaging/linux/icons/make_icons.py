#!/usr/bin/env python3
"""Draws the application icon: the scalable SVG and the hicolor PNG sizes,
from one description of the shapes. Run it again after changing the drawing;
the outputs are committed.

    python3 packaging/linux/icons/make_icons.py
"""
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
APP_ID = "org.qx4.Configurator"
SIZES = (16, 24, 32, 48, 64, 128, 256)
BACK = (0x2B, 0x2C, 0x30)
ACCENT = (0xFD, 0x4F, 0x00)
LIGHT = (0xE1, 0xE1, 0xE1)

# On a 64 x 64 canvas: a rounded square, the mouse body as an ellipse ring,
# the split between the buttons and the wheel.
CORNER = 12
BODY = (32, 34, 15, 22)  # centre x, centre y, radius x, radius y
RING = 3.5
SPLIT = (30.5, 12, 3, 14)  # x, y, width, height
WHEEL = (29, 17, 6, 9, 3)  # x, y, width, height, corner


def in_rounded(x, y, left, top, w, h, r):
    cx = min(max(x, left + r), left + w - r)
    cy = min(max(y, top + r), top + h - r)
    return (x - cx) ** 2 + (y - cy) ** 2 <= r * r and left <= x <= left + w and top <= y <= top + h


def in_ellipse(x, y, cx, cy, rx, ry):
    return ((x - cx) / rx) ** 2 + ((y - cy) / ry) ** 2 <= 1.0


def colour_at(x, y):
    if not in_rounded(x, y, 0, 0, 64, 64, CORNER):
        return None
    cx, cy, rx, ry = BODY
    if in_rounded(x, y, *WHEEL):
        return ACCENT
    if in_ellipse(x, y, cx, cy, rx, ry) and not in_ellipse(x, y, cx, cy, rx - RING, ry - RING):
        return LIGHT
    sx, sy, sw, sh = SPLIT
    if sx <= x <= sx + sw and sy <= y <= sy + sh and in_ellipse(x, y, cx, cy, rx, ry):
        return LIGHT
    return BACK


def png(size):
    samples = 4
    rows = bytearray()
    for py in range(size):
        rows.append(0)
        for px in range(size):
            acc = [0.0, 0.0, 0.0, 0.0]
            for sy in range(samples):
                for sx in range(samples):
                    x = (px + (sx + 0.5) / samples) * 64.0 / size
                    y = (py + (sy + 0.5) / samples) * 64.0 / size
                    c = colour_at(x, y)
                    if c:
                        acc[0] += c[0]
                        acc[1] += c[1]
                        acc[2] += c[2]
                        acc[3] += 1
            n = acc[3]
            if n:
                rows += bytes((round(acc[0] / n), round(acc[1] / n), round(acc[2] / n),
                               round(255 * n / samples ** 2)))
            else:
                rows += bytes(4)

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(bytes(rows), 9))
            + chunk(b"IEND", b""))


def hexcolour(c):
    return "#%02x%02x%02x" % c


def svg():
    cx, cy, rx, ry = BODY
    sx, sy, sw, sh = SPLIT
    wx, wy, ww, wh, wr = WHEEL
    return f"""<?xml version="1.0" encoding="UTF-8"?>
<svg xmlns="http://www.w3.org/2000/svg" width="64" height="64" viewBox="0 0 64 64">
  <rect width="64" height="64" rx="{CORNER}" fill="{hexcolour(BACK)}"/>
  <ellipse cx="{cx}" cy="{cy}" rx="{rx - RING / 2}" ry="{ry - RING / 2}" fill="none" stroke="{hexcolour(LIGHT)}" stroke-width="{RING}"/>
  <rect x="{sx}" y="{sy}" width="{sw}" height="{sh}" fill="{hexcolour(LIGHT)}"/>
  <rect x="{wx}" y="{wy}" width="{ww}" height="{wh}" rx="{wr}" fill="{hexcolour(ACCENT)}"/>
</svg>
"""


def main():
    with open(os.path.join(HERE, APP_ID + ".svg"), "w") as f:
        f.write(svg())
    for size in SIZES:
        folder = os.path.join(HERE, str(size))
        os.makedirs(folder, exist_ok=True)
        with open(os.path.join(folder, APP_ID + ".png"), "wb") as f:
            f.write(png(size))


if __name__ == "__main__":
    main()
