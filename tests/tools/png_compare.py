#!/usr/bin/env python3
"""Reads 8-bit RGB/RGBA PNGs (as Cairo writes them) with the standard library only.

  png_compare.py stats A.png             -> {"width":W,"height":H,"colours":N}
  png_compare.py diff A.png B.png        -> {"differing":fraction of pixels off by more than 48}
  png_compare.py pixel A.png X Y         -> [r,g,b] of the pixel X, Y from the top-left corner
"""
import json
import struct
import sys
import zlib


def load(path):
    data = open(path, "rb").read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise SystemExit(f"{path}: not a PNG")
    pos, idat, width, height, ctype = 8, b"", 0, 0, 0
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        chunk = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            width, height, depth, ctype, _, _, interlace = struct.unpack(">IIBBBBB", chunk)
            if depth != 8 or ctype not in (2, 6) or interlace:
                raise SystemExit(f"{path}: only 8-bit RGB/RGBA, not interlaced")
        elif kind == b"IDAT":
            idat += chunk
        pos += 12 + length
    bpp = 3 if ctype == 2 else 4
    raw = zlib.decompress(idat)
    stride = width * bpp
    rows, prev = [], bytearray(stride)
    for y in range(height):
        f = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - bpp] if i >= bpp else 0
            b = prev[i]
            c = prev[i - bpp] if i >= bpp else 0
            if f == 1:
                line[i] = (line[i] + a) & 255
            elif f == 2:
                line[i] = (line[i] + b) & 255
            elif f == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif f == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append([tuple(line[x * bpp:x * bpp + 3]) for x in range(width)])
        prev = line
    return width, height, rows


def main():
    if len(sys.argv) == 3 and sys.argv[1] == "stats":
        w, h, rows = load(sys.argv[2])
        colours = {p for row in rows[::4] for p in row[::4]}
        print(json.dumps({"width": w, "height": h, "colours": len(colours)}))
    elif len(sys.argv) == 4 and sys.argv[1] == "diff":
        wa, ha, a = load(sys.argv[2])
        wb, hb, b = load(sys.argv[3])
        if (wa, ha) != (wb, hb):
            print(json.dumps({"differing": 1.0, "sizes": [[wa, ha], [wb, hb]]}))
            return
        off = sum(1 for ra, rb in zip(a, b) for pa, pb in zip(ra, rb)
                  if max(abs(pa[0] - pb[0]), abs(pa[1] - pb[1]), abs(pa[2] - pb[2])) > 48)
        print(json.dumps({"differing": round(off / (wa * ha), 4)}))
    elif len(sys.argv) == 5 and sys.argv[1] == "pixel":
        w, h, rows = load(sys.argv[2])
        x, y = int(sys.argv[3]), int(sys.argv[4])
        print(json.dumps(list(rows[y][x]) if 0 <= x < w and 0 <= y < h else None))
    else:
        raise SystemExit(__doc__)


main()
