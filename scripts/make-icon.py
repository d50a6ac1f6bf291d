#!/usr/bin/env python3
"""Draws the application icon (a folder with a sweep mark) and writes app/res/Purgewell.ico:
five 32-bit DIB images, 16 to 128 pixels, no PNG frames (older Windows reads only DIBs)."""
import struct
import sys

SIZES = [16, 32, 48, 64, 128]
SS = 4  # supersampling per axis


def inside_round_rect(x, y, x0, y0, x1, y1, r):
    if x < x0 or x > x1 or y < y0 or y > y1:
        return False
    cx = min(max(x, x0 + r), x1 - r)
    cy = min(max(y, y0 + r), y1 - r)
    return (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def near_segment(x, y, ax, ay, bx, by, w):
    dx, dy = bx - ax, by - ay
    t = max(0.0, min(1.0, ((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy)))
    px, py = ax + t * dx, ay + t * dy
    return (x - px) ** 2 + (y - py) ** 2 <= w * w


def shade(u, v):
    """Colour (r, g, b, a) at unit coordinates u, v in [0, 1]."""
    # Cross mark, lower right, on top of everything.
    if near_segment(u, v, 0.60, 0.58, 0.90, 0.88, 0.075) or near_segment(u, v, 0.90, 0.58, 0.60, 0.88, 0.075):
        return (224, 64, 48, 255)
    if inside_round_rect(u, v, 0.52, 0.50, 0.98, 0.96, 0.10):
        return (255, 255, 255, 255)
    # Folder: tab, then body.
    if inside_round_rect(u, v, 0.06, 0.16, 0.46, 0.36, 0.05):
        return (230, 170, 40, 255)
    if inside_round_rect(u, v, 0.06, 0.26, 0.94, 0.86, 0.07):
        g = int(200 - 50 * v)
        return (250, g, 60, 255)
    return (0, 0, 0, 0)


def render(n):
    rows = []
    for y in range(n):
        row = []
        for x in range(n):
            acc = [0, 0, 0, 0]
            for sy in range(SS):
                for sx in range(SS):
                    r, g, b, a = shade((x + (sx + 0.5) / SS) / n, (y + (sy + 0.5) / SS) / n)
                    acc[0] += r * a
                    acc[1] += g * a
                    acc[2] += b * a
                    acc[3] += a
            a = acc[3] / (SS * SS)
            if acc[3]:
                row.append((acc[0] // acc[3], acc[1] // acc[3], acc[2] // acc[3], int(a)))
            else:
                row.append((0, 0, 0, 0))
        rows.append(row)
    return rows


def dib(n, rows):
    header = struct.pack('<IiiHHIIiiII', 40, n, 2 * n, 1, 32, 0, 0, 0, 0, 0, 0)
    xor = b''.join(bytes((b, g, r, a)) for row in reversed(rows) for (r, g, b, a) in row)
    mask_stride = ((n + 31) // 32) * 4
    mask = b''
    for row in reversed(rows):
        bits = bytearray(mask_stride)
        for x, (_, _, _, a) in enumerate(row):
            if a == 0:
                bits[x // 8] |= 0x80 >> (x % 8)
        mask += bytes(bits)
    return header + xor + mask


def main(out):
    images = [dib(n, render(n)) for n in SIZES]
    data = struct.pack('<HHH', 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for n, img in zip(SIZES, images):
        data += struct.pack('<BBBBHHII', n % 256, n % 256, 0, 0, 1, 32, len(img), offset)
        offset += len(img)
    data += b''.join(images)
    with open(out, 'wb') as f:
        f.write(data)


if __name__ == '__main__':
    main(sys.argv[1] if len(sys.argv) > 1 else 'app/res/Purgewell.ico')
