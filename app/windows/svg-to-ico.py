#!/usr/bin/env python3
"""Packs the program's icon, drawn from its SVG at each size, into one .ico for Windows.

    svg-to-ico.py RSVG_CONVERT ICON.svg OUT.ico

Each size is a PNG entry, which Windows reads since Vista.
"""
import struct
import subprocess
import sys

SIZES = (16, 24, 32, 48, 64, 256)


def main():
    rsvg, svg, out = sys.argv[1:4]
    images = [subprocess.run([rsvg, "-w", str(size), "-h", str(size), svg], check=True,
                             capture_output=True).stdout for size in SIZES]
    header = struct.pack("<HHH", 0, 1, len(images))
    offset = len(header) + 16 * len(images)
    entries = b""
    for size, png in zip(SIZES, images):
        # A size of 256 is written as 0.
        side = size % 256
        entries += struct.pack("<BBBBHHII", side, side, 0, 0, 1, 32, len(png), offset)
        offset += len(png)
    with open(out, "wb") as icon:
        icon.write(header + entries + b"".join(images))


if __name__ == "__main__":
    main()
