#!/usr/bin/env python3
"""Draws the fading notice's pictures: the four backgrounds (8-bit palette
bitmaps, RGB(0, 128, 0) outside the rounded shape), the three 16 x 16 GIF
status pictures and the close and options icons (16 x 16, 32-bit with
alpha). Run it in this folder to make the files again; the build compiles
the files, not this script."""

import struct

OUTSIDE = (0, 128, 0)


def bmp8(path, width, height, palette, pixel):
    """An uncompressed 8-bit bitmap file; pixel(x, y) gives a palette index,
    y counted from the top."""
    stride = (width + 3) & ~3
    rows = bytearray()
    for y in range(height - 1, -1, -1):  # bottom-up
        row = bytes(pixel(x, y) for x in range(width))
        rows += row + b"\0" * (stride - width)
    colours = b"".join(struct.pack("<BBBB", b, g, r, 0) for (r, g, b) in palette)
    colours += b"\0" * (4 * (256 - len(palette)))
    offset = 14 + 40 + len(colours)
    header = struct.pack("<2sIHHI", b"BM", offset + len(rows), 0, 0, offset)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 8, 0, len(rows), 2835, 2835, 256, 0)
    with open(path, "wb") as out:
        out.write(header + info + colours + rows)


def inside_rounded(x, y, width, height, radius):
    cx = min(max(x, radius), width - 1 - radius)
    cy = min(max(y, radius), height - 1 - radius)
    return (x - cx) ** 2 + (y - cy) ** 2 <= radius * radius


def background(path, height):
    width, radius = 400, 12
    palette = [OUTSIDE, (96, 96, 96)] + [(255 - i, 255 - i, 250 - i // 2) for i in range(0, 40, 2)]
    shades = len(palette) - 2

    def pixel(x, y):
        if not inside_rounded(x, y, width, height, radius):
            return 0
        if not inside_rounded(x, y, width, height, radius) or not all(
            inside_rounded(x + dx, y + dy, width, height, radius) for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1))
        ) or x in (0, width - 1) or y in (0, height - 1):
            return 1  # the frame
        return 2 + min(shades - 1, y * shades // height)

    bmp8(path, width, height, palette, pixel)


def lzw_codes(indices, min_code_size):
    """GIF's LZW: a table of strings, codes growing to 12 bits, a clear code
    first and whenever the table is full."""
    clear, end = 1 << min_code_size, (1 << min_code_size) + 1
    codes = [(clear, min_code_size + 1)]
    table = {(i,): i for i in range(clear)}
    next_code, size = end + 1, min_code_size + 1
    current = ()
    for index in indices:
        candidate = current + (index,)
        if candidate in table:
            current = candidate
            continue
        codes.append((table[current], size))
        if next_code < 4096:
            table[candidate] = next_code
            next_code += 1
            if next_code > (1 << size) and size < 12:
                size += 1
        else:
            codes.append((clear, size))
            table = {(i,): i for i in range(clear)}
            next_code, size = end + 1, min_code_size + 1
        current = (index,)
    if current:
        codes.append((table[current], size))
    codes.append((end, size))
    bits, count, data = 0, 0, bytearray()
    for code, width in codes:
        bits |= code << count
        count += width
        while count >= 8:
            data.append(bits & 0xFF)
            bits >>= 8
            count -= 8
    if count:
        data.append(bits & 0xFF)
    return bytes(data)


def gif(path, rows, palette):
    """A 16 x 16 GIF89a with colour 0 transparent; rows are strings, one
    character a palette index."""
    width, height = len(rows[0]), len(rows)
    table = b"".join(bytes(c) for c in palette) + b"\0" * (3 * (16 - len(palette)))
    indices = [int(c, 16) for row in rows for c in row]
    data = lzw_codes(indices, 4)
    blocks = b"".join(bytes([len(data[i:i + 255])]) + data[i:i + 255] for i in range(0, len(data), 255)) + b"\0"
    out = b"GIF89a" + struct.pack("<HHBBB", width, height, 0xF3, 0, 0) + table
    out += b"\x21\xF9\x04\x01\x00\x00\x00\x00"  # colour 0 transparent
    out += b"\x2C" + struct.pack("<HHHHB", 0, 0, width, height, 0) + b"\x04" + blocks + b"\x3B"
    with open(path, "wb") as f:
        f.write(out)


def picture(draw):
    """16 rows of 16 palette digits from draw(x, y)."""
    return ["".join("%x" % draw(x, y) for x in range(16)) for y in range(16)]


def disc(x, y):
    return (x - 7.5) ** 2 + (y - 7.5) ** 2 <= 7.5 ** 2


def done_picture(x, y):  # a white tick on a green disc
    if not disc(x, y):
        return 0
    tick = (y == x + 3 and 4 <= x <= 6) or (y == 16 - x and 6 <= x <= 12) or (y == x + 4 and 4 <= x <= 6) or (
        y == 17 - x and 6 <= x <= 11)
    return 2 if tick else 1


def info_picture(x, y):  # a white "i" on a blue disc
    if not disc(x, y):
        return 0
    return 2 if (7 <= x <= 8 and (3 <= y <= 4 or 6 <= y <= 12)) else 1


def warning_picture(x, y):  # a black "!" on a yellow triangle
    half = (y + 1) / 2.0
    if y < 1 or y > 14 or abs(x - 7.5) > half:
        return 0
    return 2 if (7 <= x <= 8 and (3 <= y <= 9 or 11 <= y <= 12)) else 1


def icon(path, draw):
    """A 16 x 16 .ico of one 32-bit image with alpha; draw(x, y) gives an
    (r, g, b) or None for a clear pixel."""
    pixels, mask = bytearray(), bytearray()
    for y in range(15, -1, -1):
        bits = 0
        for x in range(16):
            colour = draw(x, y)
            if colour is None:
                pixels += b"\0\0\0\0"
                bits |= 0x8000 >> x
            else:
                r, g, b = colour
                pixels += bytes([b, g, r, 255])
        mask += struct.pack(">H", bits) + b"\0\0"
    info = struct.pack("<IiiHHIIiiII", 40, 16, 32, 1, 32, 0, len(pixels) + len(mask), 0, 0, 0, 0)
    image = info + pixels + mask
    directory = struct.pack("<HHH", 0, 1, 1) + struct.pack("<BBBBHHII", 16, 16, 0, 0, 1, 32, len(image), 22)
    with open(path, "wb") as f:
        f.write(directory + image)


def close_icon(x, y):  # a dark cross
    if 3 <= x <= 12 and (abs(x - y) <= 0 or abs(x + y - 15) <= 0 or abs(x - y) == 1 or abs(x + y - 15) == 1):
        return (64, 64, 64)
    return None


def options_icon(x, y):  # a dark triangle pointing down
    top = 5
    if top <= y <= top + 5 and abs(x - 7.5) <= (top + 5 - y) + 0.5:
        return (64, 64, 64)
    return None


if __name__ == "__main__":
    for name, height in (("background-done", 97), ("background-detail", 115), ("background-other", 103),
                         ("background-attention", 126)):
        background(name + ".bmp", height)
    gif("status-done.gif", picture(done_picture), [(0, 0, 0), (40, 150, 40), (255, 255, 255)])
    gif("status-detail.gif", picture(info_picture), [(0, 0, 0), (30, 90, 200), (255, 255, 255)])
    gif("status-attention.gif", picture(warning_picture), [(0, 0, 0), (240, 200, 0), (0, 0, 0)])
    icon("close.ico", close_icon)
    icon("options.ico", options_icon)
