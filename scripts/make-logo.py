#!/usr/bin/env python3
"""Draws resources/logo.png, the editor's 128 x 128 logo (8-bit RGBA), with the standard
library only: shapes as distance functions, 4 x 4 supersampling for smooth edges.

The picture: a dark rounded tile, an orange ring (the editor's accent colour) and a
light waveform that swells through it.

Usage: scripts/make-logo.py [output file]
"""

import math
import struct
import sys
import zlib
from pathlib import Path

SIZE = 128
SUPERSAMPLING = 4

ACCENT = (0xFF, 0x82, 0x34)
TILE_TOP = (0x49, 0x49, 0x49)
TILE_BOTTOM = (0x19, 0x19, 0x19)
WAVE = (0xF2, 0xF2, 0xF2)


def rounded_square(x, y, half, radius):
    """Signed distance to a square of half-width `half` centred at 0, corners rounded."""
    qx = abs(x) - half + radius
    qy = abs(y) - half + radius
    outside = math.hypot(max(qx, 0.0), max(qy, 0.0))
    return outside + min(max(qx, qy), 0.0) - radius


def ring(x, y, radius, width):
    return abs(math.hypot(x, y) - radius) - width / 2


def wave(x, y):
    """Distance to a sine that swells towards the centre, drawn 5 pixels wide."""
    if abs(x) > 40:
        return 1e9
    best = 1e9
    # The curve is steep: measure against nearby samples of it, not only straight down.
    for i in range(-12, 13):
        px = x + i * 0.5
        if abs(px) > 40:
            continue
        envelope = math.cos(px / 40 * math.pi / 2) ** 2
        py = 20 * envelope * math.sin(px / 40 * 3 * math.pi)
        best = min(best, math.hypot(x - px, y - py))
    return best - 2.5


def blend(under, over, alpha):
    return tuple(u + (o - u) * alpha for u, o in zip(under, over))


def shade(x, y):
    """Colour and coverage of one sample point, with the centre of the image at 0."""
    tile = rounded_square(x, y, 62, 22)
    if tile > 0:
        return (0.0, 0.0, 0.0), 0.0
    t = (y + 62) / 124
    colour = blend(TILE_TOP, TILE_BOTTOM, t)
    if ring(x, y, 42, 9) <= 0:
        colour = ACCENT
    if wave(x, y) <= 0:
        colour = WAVE
    return colour, 1.0


def render():
    rows = []
    step = 1 / SUPERSAMPLING
    for py in range(SIZE):
        row = bytearray([0])  # filter type: none
        for px in range(SIZE):
            total = [0.0, 0.0, 0.0]
            coverage = 0.0
            for sy in range(SUPERSAMPLING):
                for sx in range(SUPERSAMPLING):
                    x = px + (sx + 0.5) * step - SIZE / 2
                    y = py + (sy + 0.5) * step - SIZE / 2
                    colour, alpha = shade(x, y)
                    coverage += alpha
                    for c in range(3):
                        total[c] += colour[c] * alpha
            samples = SUPERSAMPLING * SUPERSAMPLING
            if coverage > 0:
                pixel = [round(total[c] / coverage) for c in range(3)]
            else:
                pixel = [0, 0, 0]
            row += bytes(pixel + [round(255 * coverage / samples)])
        rows.append(bytes(row))
    return b"".join(rows)


def chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)


def png(pixels):
    header = struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0)  # 8-bit RGBA
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header)
            + chunk(b"IDAT", zlib.compress(pixels, 9)) + chunk(b"IEND", b""))


def main():
    output = Path(sys.argv[1]) if len(sys.argv) > 1 else \
        Path(__file__).resolve().parent.parent / "resources" / "logo.png"
    data = png(render())
    output.write_bytes(data)
    print(f"{output}: {len(data)} bytes")


if __name__ == "__main__":
    main()
