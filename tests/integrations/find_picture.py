#!/usr/bin/env python3
"""find_picture.py SCREEN.ppm PICTURE.ppm: prints "X,Y" where PICTURE appears
pixel for pixel in SCREEN (both binary PPM as ImageMagick writes them) and
exits 0, or exits 1 when it appears nowhere. Rows are matched with bytes.find,
so a screenshot is searched in a fraction of a second."""
import sys


def read_ppm(path):
    with open(path, "rb") as f:
        data = f.read()
    fields = []
    at = 0
    while len(fields) < 4:  # magic, width, height, maximum
        while data[at:at + 1].isspace():
            at += 1
        if data[at:at + 1] == b"#":
            at = data.index(b"\n", at) + 1
            continue
        end = at
        while not data[end:end + 1].isspace():
            end += 1
        fields.append(data[at:end])
        at = end
    if fields[0] != b"P6" or fields[3] != b"255":
        sys.exit(f"{path}: not an 8-bit binary PPM")
    width, height = int(fields[1]), int(fields[2])
    return width, height, data[at + 1:at + 1 + width * height * 3]


def main():
    sw, sh, screen = read_ppm(sys.argv[1])
    pw, ph, picture = read_ppm(sys.argv[2])
    first = picture[:pw * 3]
    for y in range(sh - ph + 1):
        row = screen[y * sw * 3:(y + 1) * sw * 3]
        at = row.find(first)
        while at >= 0:
            if at % 3 == 0:
                x = at // 3
                if all(screen[((y + r) * sw + x) * 3:((y + r) * sw + x + pw) * 3] ==
                       picture[r * pw * 3:(r + 1) * pw * 3] for r in range(1, ph)):
                    print(f"{x},{y}")
                    return 0
            at = row.find(first, at + 1)
    return 1


if __name__ == "__main__":
    sys.exit(main())
