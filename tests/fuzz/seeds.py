#!/usr/bin/env python3
"""Writes the fuzz targets' seed corpora: OUT/<target>/ from the build's test cartridges, the
demo and its Z80 driver, in each target's input form, plus every input kept in KEPT/<target>/
(the inputs of earlier findings)."""
import argparse
import pathlib
import shutil
import struct

HEADER = 512
BLOCK = 0x4000


def interleave(image):
    """A copier's image: 512-byte header, then 16 KB blocks of odd bytes then even bytes."""
    padded = image + bytes(-len(image) % BLOCK)
    out = bytearray(HEADER)
    for b in range(0, len(padded), BLOCK):
        block = padded[b:b + BLOCK]
        out += block[1::2] + block[0::2]
    return bytes(out)


def loader_forms(image):
    """The image plain, with one byte more, interleaved, and interleaved with a short tail."""
    yield 'plain', image
    yield 'odd', image + b'\x00'
    yield 'interleaved', interleave(image)
    yield 'tail', interleave(image[:BLOCK])[:HEADER + BLOCK] + image[:300]


def z80_forms(blob):
    """Run as the console does (228 T-states a line, the interrupt on one slice, dropped by
    the acknowledge), in IM 2 with a daisy chain, and in short slices with NMIs."""
    def header(slices, unit, irq, nmi, vector, flags):
        return bytes([slices - 1, unit]) + struct.pack('<II', irq, nmi) + \
            vector.to_bytes(3, 'little') + bytes([flags])
    yield 'console', header(32, 57, 1 << 20, 0, 0xFF, 0x05) + blob
    yield 'daisy', header(16, 200, 0x5555, 0, 0x10, 0x18) + blob
    yield 'nmi', header(32, 10, 0x0F0F0F0F, 0x00FF00FF, 0xCD0038, 0x00) + blob


class VdpOps:
    """Builds an input of the VDP target: a DMA source image, then port operations."""

    def __init__(self, source):
        self.b = bytearray(struct.pack('<H', len(source)) + source)

    def op(self, code, fmt='', *args):
        self.b += bytes([code]) + struct.pack('<' + fmt, *args)
        return self

    def reg(self, r, v): return self.op(6, 'BB', r, v)
    def command(self, cd, a): return self.op(7, 'BH', cd, a)
    def data(self, words): return self.op(12, 'B' + 'H' * len(words), len(words), *words)
    def bus_dma(self, n, src, cd, a):
        return self.op(8, 'HHBBH', n, src & 0xFFFF, src >> 16, cd, a)
    def fill(self, n, a, w): return self.op(9, 'HHH', n, a, w)
    def copy(self, n, src, a): return self.op(10, 'HHH', n, src, a)
    def render(self, n): return self.op(11, 'B', n)


def vdp_scenes():
    patterns = bytes((i * 37 + (i >> 5)) & 0xFF for i in range(0x800))
    colours = b''.join(struct.pack('>H', (i * 0x222) & 0x0EEE) for i in range(64))
    planes = VdpOps(patterns + colours)
    planes.reg(0, 0x14).reg(1, 0x74).reg(2, 0x30).reg(3, 0x2C).reg(4, 0x07).reg(5, 0x5E)
    planes.reg(7, 0x01).reg(11, 0x00).reg(12, 0x81).reg(13, 0x2B).reg(15, 2).reg(16, 0x01)
    planes.bus_dma(0x400, 0, 1, 0x0020).bus_dma(64, 0x800, 3, 0)
    planes.command(1, 0xC000).data([(i % 64) | 0x2000 for i in range(64)])
    planes.command(5, 0).data([0, 4, 8, 12])
    planes.command(1, 0xBC00).data([0x0080 + 8, 0x0501, 0x0001, 0x0080 + 20,
                                    0x0090, 0x0F00, 0x8002, 0x0100])
    planes.reg(17, 0x85).reg(18, 0x8A)
    planes.render(255).render(7)
    yield 'planes', bytes(planes.b)

    dma = VdpOps(patterns)
    dma.reg(1, 0x54).reg(15, 1).fill(0x200, 0x1000, 0xA55A).copy(0x100, 0x1000, 0x2001)
    dma.reg(15, 2).bus_dma(0, 0x1FF00, 1, 0x0000).render(20)
    dma.reg(12, 0x08).reg(7, 0x3F).bus_dma(32, 0x100, 3, 0x0040).render(100)
    yield 'dma', bytes(dma.b)

    interlace = VdpOps(patterns)
    interlace.reg(1, 0x7C).reg(12, 0x87).reg(2, 0x38).reg(4, 0x06).reg(15, 2)
    interlace.bus_dma(0x400, 0, 1, 0).command(0, 0).op(2).op(3).op(5, 'H', 300).op(4)
    interlace.op(14).reg(0, 0x10).op(13).reg(1, 0x60).op(15).render(255).render(255)
    yield 'interlace', bytes(interlace.b)


def prefs_files():
    """The preferences file for each pair of flags, and one cut short in its second flag."""
    def prefs(overlay, winplay):
        return (b'O (' + struct.pack('>I', overlay) + b')\n' + b'W (' + struct.pack('>I', winplay)
                + b')\n' + b'Q ()\n')
    for o in (0, 1):
        for w in (0, 1):
            yield f'o{o}w{w}', prefs(o, w)
    yield 'cut', prefs(1, 1)[:14]


def write(out, target, name, data):
    d = out / target
    d.mkdir(parents=True, exist_ok=True)
    (d / name).write_bytes(data)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument('--out', required=True, type=pathlib.Path)
    ap.add_argument('--carts', required=True, type=pathlib.Path)
    ap.add_argument('--demo-dir', required=True, type=pathlib.Path)
    ap.add_argument('--kept', required=True, type=pathlib.Path)
    ap.add_argument('--gfxdata', required=True, type=pathlib.Path)
    a = ap.parse_args()

    if a.out.exists():
        shutil.rmtree(a.out)
    carts = sorted(a.carts.glob('cart_*.bin')) + sorted(a.demo_dir.glob('demo.bin'))
    blobs = sorted(a.carts.glob('*_z80.bin')) + sorted(a.demo_dir.glob('demo_z80.bin'))
    for cart in carts:
        image = cart.read_bytes()
        write(a.out, 'machine', cart.name, image)
        for form, data in loader_forms(image):
            write(a.out, 'loader', f'{cart.stem}.{form}', data)
    for blob in blobs:
        for form, data in z80_forms(blob.read_bytes()):
            write(a.out, 'z80', f'{blob.stem}.{form}', data)
    for name, data in vdp_scenes():
        write(a.out, 'vdp', name, data)
    for picture in sorted(a.gfxdata.glob('*.iff')):
        write(a.out, 'ilbm', picture.name, picture.read_bytes())
    for name, data in prefs_files():
        write(a.out, 'prefs', name, data)
    if a.kept.is_dir():
        for kept in sorted(a.kept.glob('*/*')):
            write(a.out, kept.parent.name, kept.name, kept.read_bytes())


if __name__ == '__main__':
    main()
