#!/usr/bin/env python3
"""Writes the tiny image fixtures of the mesh tests. Run it from this folder; the images are
committed, so it is only needed to change them. The JPEG comes from ImageMagick's /usr/bin/convert."""
import struct
import subprocess
import zlib

# Rows from the top of the picture.
RGB_2x2 = [[(200, 30, 10), (20, 180, 40)], [(10, 40, 220), (250, 250, 250)]]
RGBA_2x2 = [[(90, 10, 160, 255), (240, 200, 0, 128)], [(0, 120, 120, 0), (60, 60, 60, 255)]]
# One pixel wide: rows of three bytes, which the default row alignment of four does not fit.
RGB_1x2 = [[(255, 0, 0)], [(0, 0, 255)]]


def bmp(path, rows):
    height, width = len(rows), len(rows[0])
    stride = (width * 3 + 3) & ~3
    data = b""
    for row in reversed(rows):  # bottom row first
        line = b"".join(bytes((b, g, r)) for r, g, b in row)
        data += line + b"\0" * (stride - len(line))
    header = struct.pack("<2sIHHI", b"BM", 54 + len(data), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(data), 2835, 2835, 0, 0)
    open(path, "wb").write(header + info + data)


def png(path, rows, colour_type):
    height, width = len(rows), len(rows[0])
    raw = b"".join(b"\0" + b"".join(bytes(p) for p in row) for row in rows)

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(
            ">I", zlib.crc32(kind + body) & 0xFFFFFFFF)

    ihdr = struct.pack(">IIBBBBB", width, height, 8, colour_type, 0, 0, 0)
    open(path, "wb").write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", ihdr) +
                           chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b""))


def tga(path, rows):
    height, width = len(rows), len(rows[0])
    header = struct.pack("<BBBHHBHHHHBB", 0, 0, 2, 0, 0, 0, 0, 0, width, height, 24, 0x20)
    data = b"".join(bytes((b, g, r)) for row in rows for r, g, b in row)  # top row first
    open(path, "wb").write(header + data)


bmp("checker.bmp", RGB_2x2)
png("checker.png", RGBA_2x2, 6)
png("column.png", RGB_1x2, 2)
png("grey.png", [[(17,), (34,)], [(51,), (68,)]], 0)
png("grey_alpha.png", [[(100, 7), (150, 9)]], 4)
tga("checker.tga", RGB_2x2)
open("truncated.png", "wb").write(open("checker.png", "rb").read()[:40])
open("not_an_image.bmp", "w").write("This is text, not a picture.\n")
ppm = b"P6 8 8 255\n" + bytes((200, 30, 10)) * 64
subprocess.run(["/usr/bin/convert", "ppm:-", "-quality", "100", "flat.jpg"], input=ppm, check=True)
