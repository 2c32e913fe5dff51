#!/usr/bin/env python3
"""Where a text colour lies in a screenshot of the window.

Usage: text_extent.py SHOT.rgb WIDTHxHEIGHT R,G,B [FIRST_ROW LAST_ROW]
SHOT.rgb is raw 8-bit RGB; only the rows from FIRST_ROW to LAST_ROW are looked at when given.
Prints "COUNT TOP BOTTOM LEFT RIGHT": the number of pixels of exactly
that colour and the box around them (all -1 when there are none). A glyph's inner pixels are
drawn at full coverage, so the interface's text colour appears exactly where its words are; a
picture rarely holds the exact colour, and never in a run the size of a word.
"""
import sys


def main():
    shot, size, colour = sys.argv[1], sys.argv[2], sys.argv[3]
    width, height = (int(part) for part in size.split("x"))
    wanted = bytes(int(part) for part in colour.split(","))
    first, last = (int(sys.argv[4]), int(sys.argv[5])) if len(sys.argv) > 5 else (0, height - 1)
    with open(shot, "rb") as file:
        data = file.read()
    if len(data) != width * height * 3:
        sys.exit("the screenshot is %d bytes, not %dx%d RGB" % (len(data), width, height))
    count, top, bottom, left, right = 0, -1, -1, -1, -1
    stride = width * 3
    for y in range(max(first, 0), min(last, height - 1) + 1):
        row = data[y * stride:(y + 1) * stride]
        x = row.find(wanted)
        while x != -1:
            if x % 3 == 0:
                pixel = x // 3
                count += 1
                top = y if top < 0 else top
                bottom = y
                left = pixel if left < 0 else min(left, pixel)
                right = max(right, pixel)
            x = row.find(wanted, x + 1)
    print(count, top, bottom, left, right)


if __name__ == "__main__":
    main()
