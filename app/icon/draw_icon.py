#!/usr/bin/env python3
"""Draws the game's icon, the logo scene's mark: an orange diamond ring on the dark ground, with
the hero's drop (a disc under a chevron) inside. Writes dropstrike.svg and a 256 x 256
dropstrike.png (antialiased by 4 x 4 supersampling) with nothing but the standard library.

    python3 app/icon/draw_icon.py    # from anywhere; writes next to this file
"""
import os
import struct
import zlib

SIZE = 256
GROUND = (0x12, 0x15, 0x1C)
ORANGE = (0xFF, 0x7A, 0x1A)
WHITE = (0xFF, 0xFF, 0xFF)
CORNER = 40            # rounded corners of the ground
RING_OUT, RING_IN = 104, 72   # diamond ring: half-diagonals of its outer and inner edge
DISC_Y, DISC_R = 150, 20      # the hero's drop
CHEVRON_Y, CHEVRON_W, CHEVRON_T = 100, 30, 11  # the chevron above it, pointing down

SVG = f"""<svg xmlns="http://www.w3.org/2000/svg" width="{SIZE}" height="{SIZE}" viewBox="0 0 {SIZE} {SIZE}">
  <rect width="{SIZE}" height="{SIZE}" rx="{CORNER}" fill="#12151c"/>
  <path fill="#ff7a1a" fill-rule="evenodd" d="M128 {128 - RING_OUT} L{128 + RING_OUT} 128 L128 {128 + RING_OUT} L{128 - RING_OUT} 128 Z
    M128 {128 - RING_IN} L{128 + RING_IN} 128 L128 {128 + RING_IN} L{128 - RING_IN} 128 Z"/>
  <polyline points="{128 - CHEVRON_W},{CHEVRON_Y - CHEVRON_W // 2} 128,{CHEVRON_Y + CHEVRON_W // 2} {128 + CHEVRON_W},{CHEVRON_Y - CHEVRON_W // 2}"
    fill="none" stroke="#ffffff" stroke-width="{CHEVRON_T}" stroke-linecap="round" stroke-linejoin="round"/>
  <circle cx="128" cy="{DISC_Y}" r="{DISC_R}" fill="#ffffff"/>
</svg>
"""


def segment_distance(px, py, ax, ay, bx, by):
    dx, dy = bx - ax, by - ay
    t = max(0.0, min(1.0, ((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy)))
    return ((px - ax - t * dx) ** 2 + (py - ay - t * dy) ** 2) ** 0.5


def colour_at(x, y):
    """The colour at a point of the icon, or None outside the rounded ground."""
    cx = min(max(x, CORNER), SIZE - CORNER)
    cy = min(max(y, CORNER), SIZE - CORNER)
    if (x - cx) ** 2 + (y - cy) ** 2 > CORNER ** 2:
        return None
    if (x - 128) ** 2 + (y - DISC_Y) ** 2 <= DISC_R ** 2:
        return WHITE
    left = (128 - CHEVRON_W, CHEVRON_Y - CHEVRON_W / 2)
    tip = (128, CHEVRON_Y + CHEVRON_W / 2)
    right = (128 + CHEVRON_W, CHEVRON_Y - CHEVRON_W / 2)
    if min(segment_distance(x, y, *left, *tip), segment_distance(x, y, *tip, *right)) <= CHEVRON_T / 2:
        return WHITE
    d = abs(x - 128) + abs(y - 128)
    if RING_IN <= d <= RING_OUT:
        return ORANGE
    return GROUND


def png(width, height, rows):
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
    raw = b"".join(b"\0" + bytes(row) for row in rows)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    with open(os.path.join(here, "dropstrike.svg"), "w") as f:
        f.write(SVG)
    samples = 4
    rows = []
    for py in range(SIZE):
        row = []
        for px in range(SIZE):
            r = g = b = a = 0
            for sy in range(samples):
                for sx in range(samples):
                    c = colour_at(px + (sx + 0.5) / samples, py + (sy + 0.5) / samples)
                    if c:
                        r, g, b, a = r + c[0], g + c[1], b + c[2], a + 1
            n = samples * samples
            # Straight (not premultiplied) alpha: the colour of the covered samples.
            row += [r // a, g // a, b // a, 255 * a // n] if a else [0, 0, 0, 0]
        rows.append(row)
    with open(os.path.join(here, "dropstrike.png"), "wb") as f:
        f.write(png(SIZE, SIZE, rows))


if __name__ == "__main__":
    main()
