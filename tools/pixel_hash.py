#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Prints the pixel hash of a palette PNG that FieldLab wrote, as
tests/shell/picture_pin_test.cpp hashes a screen: the 64-bit FNV-1a of the
width and height (four bytes each, low byte first), then one byte a pixel, its
colour number. For FieldLab's own pictures only: no filters, no interlace.

usage: tools/pixel_hash.py PICTURE.png"""
import struct
import sys
import zlib


def pixel_hash(path):
    data = open(path, "rb").read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        sys.exit(f"pixel_hash: {path}: not a PNG")
    pos, idat, header = 8, b"", None
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    width, height, depth, colour, _, _, interlace = header
    if colour != 3 or interlace != 0:
        sys.exit(f"pixel_hash: {path}: not a palette picture without interlace")
    raw = zlib.decompress(idat)
    stride = (width * depth + 7) // 8
    per_byte, mask = 8 // depth, (1 << depth) - 1
    out = bytearray(struct.pack("<II", width, height))
    for y in range(height):
        row = raw[y * (stride + 1):(y + 1) * (stride + 1)]
        if row[0] != 0:
            sys.exit(f"pixel_hash: {path}: a filtered row")
        for x in range(width):
            out.append(row[1 + x // per_byte] >> (8 - depth * (x % per_byte + 1)) & mask)
    h = 0xCBF29CE484222325
    for b in out:
        h = ((h ^ b) * 0x100000001B3) & 0xFFFFFFFFFFFFFFFF
    return f"{h:016x}"


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit("usage: pixel_hash.py PICTURE.png")
    print(pixel_hash(sys.argv[1]))
