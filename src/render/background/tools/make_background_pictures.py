#!/usr/bin/env python3
"""Draws the background element pictures that ship with KavetLED.

Writes, below the given data folder:
  Project/BKFILE/Elements/0.bmp .. 23.bmp  built-in elements, 16 x 16, red on white
  Project/BKFILE/A/1.gif .. 24.gif         animated elements (element n - 1 in motion)
With --fixtures DIR it also writes the small pictures the background tests use.

Only the standard library is needed: the BMP and GIF writers are below.
"""
import math
import struct
import sys
from pathlib import Path

SIDE = 16
RED = (255, 0, 0)
WHITE = (255, 255, 255)


# ---------------------------------------------------------------- writers

def write_bmp(path, pixels):
    """pixels: rows (top first) of (r, g, b); 24-bit BMP."""
    height, width = len(pixels), len(pixels[0])
    stride = (width * 3 + 3) & ~3
    body = bytearray()
    for row in reversed(pixels):
        line = bytearray()
        for r, g, b in row:
            line += bytes((b, g, r))
        body += line + bytes(stride - len(line))
    header = struct.pack("<2sIHHI", b"BM", 54 + len(body), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(body), 2835, 2835, 0, 0)
    path.parent.mkdir(parents=True, exist_ok=True)
    path.write_bytes(header + info + body)


def lzw_literals(indices, min_code_size=7):
    """LZW data that only uses literal codes, with a clear code often enough
    that the decoder's table never makes the code size grow."""
    clear, end = 1 << min_code_size, (1 << min_code_size) + 1
    size = min_code_size + 1
    codes = []
    for start in range(0, len(indices), 120):
        codes.append(clear)
        codes.extend(indices[start:start + 120])
    codes.append(end)
    out, acc, bits = bytearray(), 0, 0
    for code in codes:
        acc |= code << bits
        bits += size
        while bits >= 8:
            out.append(acc & 0xFF)
            acc >>= 8
            bits -= 8
    if bits:
        out.append(acc & 0xFF)
    return out


def write_gif(path, frames, delay=20):
    """frames: lists of rows of (r, g, b), all of one size; loops forever."""
    height, width = len(frames[0]), len(frames[0][0])
    palette = []
    for frame in frames:
        for row in frame:
            for c in row:
                if c not in palette:
                    palette.append(c)
    assert len(palette) <= 128
    table = bytearray()
    for c in palette + [(0, 0, 0)] * (256 - len(palette)):
        table += bytes(c)
    gif = bytearray(b"GIF89a")
    gif += struct.pack("<HHBBB", width, height, 0xF7, 0, 0) + table
    gif += b"\x21\xFF\x0BNETSCAPE2.0\x03\x01\x00\x00\x00"
    for frame in frames:
        gif += b"\x21\xF9\x04\x04" + struct.pack("<H", delay) + b"\x00\x00"
        gif += b"\x2C" + struct.pack("<HHHHB", 0, 0, width, height, 0)
        data = lzw_literals([palette.index(c) for row in frame for c in row])
        gif.append(7)
        for start in range(0, len(data), 255):
            chunk = data[start:start + 255]
            gif.append(len(chunk))
            gif += chunk
        gif.append(0)
    gif.append(0x3B)
    path.parent.mkdir(parents=True, exist_ok=True)
    path.write_bytes(gif)


# ---------------------------------------------------------------- designs
# Each design tells whether the point (x, y) of a square from -1 to 1 is lit.

def inside_polygon(x, y, points):
    inside = False
    for (x1, y1), (x2, y2) in zip(points, points[1:] + points[:1]):
        if (y1 > y) != (y2 > y) and x < x1 + (y - y1) * (x2 - x1) / (y2 - y1):
            inside = not inside
    return inside


def star_points(tips, outer, inner):
    points = []
    for k in range(2 * tips):
        r = outer if k % 2 == 0 else inner
        a = -math.pi / 2 + k * math.pi / tips
        points.append((r * math.cos(a), r * math.sin(a)))
    return points


STAR5 = star_points(5, 1.0, 0.42)
STAR4 = star_points(4, 1.0, 0.3)
HEXAGON = [(math.cos(k * math.pi / 3) * 0.95, math.sin(k * math.pi / 3) * 0.95) for k in range(6)]

DESIGNS = [
    lambda x, y: x * x + y * y <= 0.8,                                  # 0 disc
    lambda x, y: 0.45 <= x * x + y * y <= 0.9,                          # 1 ring
    lambda x, y: abs(x) + abs(y) <= 0.95,                               # 2 diamond
    lambda x, y: max(abs(x), abs(y)) >= 0.7,                            # 3 square frame
    lambda x, y: abs(x) <= 0.25 or abs(y) <= 0.25,                      # 4 plus
    lambda x, y: abs(abs(x) - abs(y)) <= 0.25,                          # 5 cross
    lambda x, y: (x * x + (-y * 1.1 + 0.2) ** 2 - 0.6) ** 3
    - x * x * (-y * 1.1 + 0.2) ** 3 <= 0,                               # 6 heart
    lambda x, y: inside_polygon(x, y, STAR5),                           # 7 star
    lambda x, y: y >= -0.9 and abs(x) <= (y + 0.9) / 1.8 * 0.95,        # 8 triangle up
    lambda x, y: y <= 0.9 and abs(x) <= (0.9 - y) / 1.8 * 0.95,         # 9 triangle down
    lambda x, y: int((y + 1) * 4) % 2 == 0,                             # 10 rows
    lambda x, y: int((x + 1) * 4) % 2 == 0,                             # 11 columns
    lambda x, y: (int((x + 1) * 2) + int((y + 1) * 2)) % 2 == 0,        # 12 checks
    lambda x, y: ((x * 2 + 2) % 1 - 0.5) ** 2 + ((y * 2 + 2) % 1 - 0.5) ** 2 <= 0.09,  # 13 dots
    lambda x, y: (abs(y) <= 0.2 and x <= 0.2) or (x > 0.2 and abs(y) <= 0.9 - x),       # 14 arrow right
    lambda x, y: (abs(y) <= 0.2 and x >= -0.2) or (x < -0.2 and abs(y) <= 0.9 + x),     # 15 arrow left
    lambda x, y: int(max(abs(x), abs(y)) * 4) % 2 == 1,                 # 16 nested squares
    lambda x, y: min((x - a) ** 2 + (y - b) ** 2 for a, b in
                     ((0, 0.5), (0, -0.5), (0.5, 0), (-0.5, 0))) <= 0.16,  # 17 flower
    lambda x, y: inside_polygon(x, y, HEXAGON),                         # 18 hexagon
    lambda x, y: x * x + y * y <= 0.85 and (x - 0.35) ** 2 + y * y > 0.5,  # 19 crescent
    lambda x, y: abs(y - 0.5 * math.sin(x * math.pi * 1.5)) <= 0.3,     # 20 wave
    lambda x, y: inside_polygon(x, y, STAR4),                           # 21 sparkle
    lambda x, y: abs(x) <= abs(y) * 0.9 + 0.05 and abs(y) <= 0.9,       # 22 hourglass
    lambda x, y: abs(y - (abs((x * 2 + 3) % 2 - 1) * 1.2 - 0.6)) <= 0.28,  # 23 zigzag
]


def render(design, transform=lambda x, y: (x, y)):
    rows = []
    for py in range(SIDE):
        row = []
        for px in range(SIDE):
            x, y = transform((px + 0.5) / SIDE * 2 - 1, (py + 0.5) / SIDE * 2 - 1)
            row.append(RED if design(x, y) else WHITE)
        rows.append(row)
    return rows


def animation(n, design):
    """Four frames: even elements pulse, odd ones turn by a quarter."""
    frames = []
    for k in range(4):
        if n % 2 == 0:
            scale = (1.0, 1.25, 1.6, 1.25)[k]
            frames.append(render(design, lambda x, y, s=scale: (x * s, y * s)))
        else:
            a = k * math.pi / 2
            c, s = math.cos(a), math.sin(a)
            frames.append(render(design, lambda x, y, c=c, s=s: (c * x + s * y, -s * x + c * y)))
    return frames


def write_elements(data):
    for n, design in enumerate(DESIGNS):
        write_bmp(data / "Project/BKFILE/Elements" / f"{n}.bmp", render(design))
        write_gif(data / "Project/BKFILE/A" / f"{n + 1}.gif", animation(n, design))


def write_fixtures(folder):
    """Pictures whose frames the tests can tell apart."""
    def bar_frame(width, height, column):
        return [[RED if x == column else WHITE for x in range(width)] for _ in range(height)]

    # Three frames, frame k lighting column k (of 16).
    write_gif(folder / "Project/BKFILE/A/bars3.gif", [bar_frame(16, 16, k) for k in range(3)])
    # Five frames for a whole-screen picture.
    write_gif(folder / "Project/BKFILE/B/bars5.gif", [bar_frame(16, 16, k) for k in range(5)])
    for width in (10, 12, 24):
        write_bmp(folder / f"Project/BKFILE/A/w{width}.bmp", [[RED] * width for _ in range(16)])
    # An imported element for random backgrounds: the top left pixel lit.
    write_bmp(folder / "Project/BKFILE/C/24.bmp",
              [[RED if (x, y) == (0, 0) else WHITE for x in range(16)] for y in range(16)])
    # Not a picture at all.
    (folder / "Project/BKFILE/B").mkdir(parents=True, exist_ok=True)
    (folder / "Project/BKFILE/B/broken.gif").write_bytes(b"GIF89a\x10\x00")


def main(argv):
    if len(argv) < 2:
        print(f"usage: {argv[0]} DATA_FOLDER [--fixtures FOLDER]", file=sys.stderr)
        return 2
    write_elements(Path(argv[1]))
    if len(argv) >= 4 and argv[2] == "--fixtures":
        write_fixtures(Path(argv[3]))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
