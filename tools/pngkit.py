"""Reads and writes 8-bit RGB(A) PNG files and draws thick lines, with the
standard library only: enough for tools that mark up the game's screenshots."""

import struct
import zlib


def read_png(path):
    """(width, height, pixels): pixels is a bytearray of RGB triples, rows top down."""
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError(f"{path}: not a PNG file")
    pos, idat, header = 8, [], None
    while pos < len(data):
        (length,) = struct.unpack(">I", data[pos:pos + 4])
        kind, body = data[pos + 4:pos + 8], data[pos + 8:pos + 8 + length]
        pos += 12 + length
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat.append(body)
        elif kind == b"IEND":
            break
    width, height, depth, colour, _, _, interlace = header
    if depth != 8 or colour not in (2, 6) or interlace:
        raise ValueError(f"{path}: only 8-bit RGB or RGBA PNG without interlacing")
    channels = 4 if colour == 6 else 3
    raw = zlib.decompress(b"".join(idat))
    stride = width * channels
    out = bytearray(width * height * 3)
    previous = bytearray(stride)
    for y in range(height):
        start = y * (stride + 1)
        kind, row = raw[start], bytearray(raw[start + 1:start + 1 + stride])
        _unfilter(kind, row, previous, channels)
        previous = row
        line = row if channels == 3 else bytearray(b for i, b in enumerate(row) if i % 4 != 3)
        out[y * width * 3:(y + 1) * width * 3] = line
    return width, height, out


def _unfilter(kind, row, previous, bpp):
    if kind == 0:
        return
    for i in range(len(row)):
        left = row[i - bpp] if i >= bpp else 0
        up = previous[i]
        if kind == 1:
            row[i] = (row[i] + left) & 0xFF
        elif kind == 2:
            row[i] = (row[i] + up) & 0xFF
        elif kind == 3:
            row[i] = (row[i] + ((left + up) >> 1)) & 0xFF
        elif kind == 4:
            corner = previous[i - bpp] if i >= bpp else 0
            p = left + up - corner
            pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
            predictor = left if pa <= pb and pa <= pc else (up if pb <= pc else corner)
            row[i] = (row[i] + predictor) & 0xFF
        else:
            raise ValueError(f"unknown PNG filter {kind}")


def write_png(path, width, height, pixels):
    """Writes RGB triples, rows top down."""
    stride = width * 3
    raw = b"".join(b"\x00" + bytes(pixels[y * stride:(y + 1) * stride]) for y in range(height))

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)

    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)))
        f.write(chunk(b"IDAT", zlib.compress(raw, 9)))
        f.write(chunk(b"IEND", b""))


def draw_line(pixels, width, height, a, b, colour, thickness):
    """A line of `thickness` pixels from a to b (pixel coordinates, y down)."""
    (x0, y0), (x1, y1) = a, b
    steps = max(1, int(max(abs(x1 - x0), abs(y1 - y0))))
    half = thickness // 2
    for k in range(steps + 1):
        cx = round(x0 + (x1 - x0) * k / steps)
        cy = round(y0 + (y1 - y0) * k / steps)
        for y in range(cy - half, cy - half + thickness):
            if 0 <= y < height:
                for x in range(cx - half, cx - half + thickness):
                    if 0 <= x < width:
                        pixels[(y * width + x) * 3:(y * width + x) * 3 + 3] = bytes(colour)
