# Writes a palette picture as an IFF ILBM file (BMHD, CMAP, ANNO, BODY; uncompressed or
# ByteRun1) and as a PNG preview, both from the same rows of colour indices.
import struct
import zlib

COMPRESS_NONE = 0
COMPRESS_BYTERUN1 = 1


def chunk(cid, data):
    """One IFF chunk: id, big-endian size, data, a pad byte when the size is odd."""
    out = cid + struct.pack(">I", len(data)) + data
    if len(data) & 1:
        out += b"\0"
    return out


def plane_rows(pixels, width, y, planes):
    """The row y as planes bitplane rows, each padded to whole 16-bit words, plane 0 first."""
    row_bytes = (width + 15) // 16 * 2
    rows = [bytearray(row_bytes) for _ in range(planes)]
    base = y * width
    for x in range(width):
        index = pixels[base + x]
        for p in range(planes):
            if index >> p & 1:
                rows[p][x >> 3] |= 0x80 >> (x & 7)
    return rows


def byterun1(row):
    """ByteRun1 packing of one plane row: repeats of two or more bytes as runs, the rest as
    literal groups; neither crosses the row's end."""
    out = bytearray()
    i, n = 0, len(row)
    while i < n:
        run = 1
        while i + run < n and run < 128 and row[i + run] == row[i]:
            run += 1
        if run >= 2:
            out += bytes([257 - run & 0xFF, row[i]])
            i += run
            continue
        start = i
        while i < n and i - start < 128:
            if i + 2 < n and row[i] == row[i + 1] == row[i + 2]:
                break
            i += 1
        out.append(i - start - 1)
        out += row[start:i]
    return bytes(out)


def ilbm_bytes(width, height, planes, palette, pixels, compression, note):
    """The whole FORM ILBM file for pixels (one colour index a pixel, rows from the top)."""
    assert len(palette) <= 1 << planes and max(pixels) < 1 << planes
    bmhd = struct.pack(">HHhhBBBBHBBhh", width, height, 0, 0, planes, 0, compression, 0,
                       0, 1, 1, width, height)
    cmap = bytearray()
    for rgb in palette:
        cmap += bytes(rgb)
    body = bytearray()
    for y in range(height):
        for row in plane_rows(pixels, width, y, planes):
            body += byterun1(row) if compression == COMPRESS_BYTERUN1 else row
    form = b"ILBM" + chunk(b"BMHD", bmhd) + chunk(b"CMAP", bytes(cmap)) + \
        chunk(b"ANNO", note.encode("ascii")) + chunk(b"BODY", bytes(body))
    return b"FORM" + struct.pack(">I", len(form)) + form


def png_bytes(width, height, palette, pixels):
    """An 8-bit RGB PNG of the same picture, for looking at it."""
    raw = bytearray()
    for y in range(height):
        raw.append(0)
        for index in pixels[y * width:(y + 1) * width]:
            raw += bytes(palette[index])

    def png_chunk(cid, data):
        return struct.pack(">I", len(data)) + cid + data + \
            struct.pack(">I", zlib.crc32(cid + data) & 0xFFFFFFFF)
    header = struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + png_chunk(b"IHDR", header) + \
        png_chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + png_chunk(b"IEND", b"")
