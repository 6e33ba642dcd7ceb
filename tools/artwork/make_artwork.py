#!/usr/bin/env python3
"""Draws the configurator's generated artwork: the window backdrop and the
notification-area icon. Run it again after changing the drawing; the outputs
are committed.

    python3 tools/artwork/make_artwork.py
"""
import math
import os
import struct
import zlib

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
ACCENT = (0xFD, 0x4F, 0x00)


def png(width, height, pixel):
    rows = bytearray()
    for y in range(height):
        rows.append(0)
        for x in range(width):
            rows.extend(pixel(x, y))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(bytes(rows), 9)) + chunk(b"IEND", b"")


def backdrop(x, y):
    # Rounded dark plate with a faint diagonal sheen and an accent rule at the top.
    w, h, r = 1000, 640, 14
    dx = max(r - x, 0, x - (w - 1 - r))
    dy = max(r - y, 0, y - (h - 1 - r))
    if dx * dx + dy * dy > r * r:
        return (0, 0, 0, 0)
    shade = int(28 + 10 * math.sin((x + y) / 420.0))
    if 28 <= y <= 29 and 18 <= x <= w - 18:
        return ACCENT + (255,)
    return (shade, shade, shade + 2, 244)


def icon_pixel(x, y, size):
    # A mouse silhouette: an accent body with a dark wheel and button split.
    cx, cy = (size - 1) / 2.0, (size - 1) / 2.0
    nx, ny = (x - cx) / (size * 0.32), (y - cy) / (size * 0.45)
    if nx * nx + ny * ny > 1.0:
        return (0, 0, 0, 0)
    if abs(x - cx) < size * 0.04 and y < cy:
        return (30, 30, 30, 255)
    if abs(x - cx) < size * 0.08 and cy - size * 0.28 < y < cy - size * 0.12:
        return (30, 30, 30, 255)
    return ACCENT + (255,)


def ico(size):
    # One 32-bit BMP image with its AND mask, the form every ICO reader takes.
    pixels = bytearray()
    for y in reversed(range(size)):
        for x in range(size):
            r, g, b, a = icon_pixel(x, y, size)
            pixels.extend((b, g, r, a))
    mask_row = ((size + 31) // 32) * 4
    mask = bytes(mask_row * size)
    info = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, len(pixels) + len(mask), 0, 0, 0, 0)
    image = info + bytes(pixels) + mask
    header = struct.pack("<HHH", 0, 1, 1)
    entry = struct.pack("<BBBBHHII", size, size, 0, 0, 1, 32, len(image), 6 + 16)
    return header + entry + image


def write(path, data):
    full = os.path.join(ROOT, path)
    os.makedirs(os.path.dirname(full), exist_ok=True)
    with open(full, "wb") as f:
        f.write(data)
    print(path, len(data))


if __name__ == "__main__":
    write("src/scene/img/background.png", png(1000, 640, backdrop))
    write("runtime/modules/img/trayIcon.ico", ico(32))
