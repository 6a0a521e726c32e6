#!/usr/bin/env python3
"""What colours the cells of a terminal's screenshot hold.

Usage: cell_colours.py SHOT.xwd CELL_WIDTH CELL_HEIGHT COLUMN,ROW ...
For each cell (counted from 1) prints one line: the column, the row, the
class of its middle pixel and how many of its pixels are of each class
(black, white, magenta, cyan, other), e.g. "28 3 magenta black=0 white=0
magenta=120 cyan=0 other=0".
`cell_colours.py map SHOT.xwd CELL_WIDTH CELL_HEIGHT COLUMNS ROW...` prints
those rows of the screen as a map, one letter a cell: its most frequent colour other than
black (w white, m magenta, c cyan, o other), upper-case when it fills more
than half the cell, "." for an all-black cell.
`cell_colours.py to_ppm SHOT.xwd OUT.ppm` writes the shot as a PPM file.
"""
import struct
import sys


def read_xwd(path):
    with open(path, "rb") as f:
        data = f.read()
    header = struct.unpack(">25I", data[:100])
    header_size, width, height = header[0], header[4], header[5]
    byte_order, bits_per_pixel, bytes_per_line = header[7], header[11], header[12]
    ncolors = header[19]
    if bits_per_pixel != 32:
        raise SystemExit(f"{path}: {bits_per_pixel} bits per pixel, 32 expected")
    pixels = data[header_size + 12 * ncolors:]
    little = byte_order == 0

    def rgb(x, y):
        at = y * bytes_per_line + 4 * x
        b0, b1, b2, b3 = pixels[at:at + 4]
        return (b2, b1, b0) if little else (b1, b2, b3)

    return width, height, rgb


def classify(r, g, b):
    if r > 200 and g < 100 and b > 200:
        return "magenta"
    if r < 100 and g > 150 and b > 150:
        return "cyan"
    if r > 200 and g > 200 and b > 200:
        return "white"
    if r < 40 and g < 40 and b < 40:
        return "black"
    return "other"


def cell_counts(rgb, cell_w, cell_h, column, row):
    left, top = (column - 1) * cell_w, (row - 1) * cell_h
    counts = dict.fromkeys(("black", "white", "magenta", "cyan", "other"), 0)
    for y in range(top, top + cell_h):
        for x in range(left, left + cell_w):
            counts[classify(*rgb(x, y))] += 1
    return counts


def print_map(rgb, cell_w, cell_h, columns, rows):
    for row in rows:
        line = ""
        for column in range(1, columns + 1):
            counts = cell_counts(rgb, cell_w, cell_h, column, row)
            colour = max((k for k in counts if k != "black"), key=lambda k: counts[k])
            if counts[colour] == 0:
                line += "."
                continue
            letter = colour[0]
            line += letter.upper() if 2 * counts[colour] > cell_w * cell_h else letter
        print(f"{row:2} |{line}|")


def main(argv):
    if argv[1] == "map":
        _, rgb = read_xwd(argv[2])[1:]
        cell_w, cell_h, columns = (int(n) for n in argv[3:6])
        print_map(rgb, cell_w, cell_h, columns, [int(n) for n in argv[6:]])
        return
    if argv[1] == "to_ppm":
        width, height, rgb = read_xwd(argv[2])
        with open(argv[3], "wb") as out:
            out.write(b"P6 %d %d 255\n" % (width, height))
            out.write(bytes(c for y in range(height) for x in range(width) for c in rgb(x, y)))
        return
    _, rgb = read_xwd(argv[1])[1:]
    cell_w, cell_h = int(argv[2]), int(argv[3])
    for cell in argv[4:]:
        column, row = (int(n) for n in cell.split(","))
        counts = cell_counts(rgb, cell_w, cell_h, column, row)
        middle = classify(*rgb((column - 1) * cell_w + cell_w // 2, (row - 1) * cell_h + cell_h // 2))
        print(column, row, middle, " ".join(f"{k}={v}" for k, v in counts.items()))


if __name__ == "__main__":
    main(sys.argv)
