#!/usr/bin/env python3
# Draws the GUI's seven pictures (the project's own artwork) and writes them as IFF ILBM files
# to gfxdata/; --check compares committed files with what it draws, --png writes previews.
import argparse
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

from iffwrite import COMPRESS_BYTERUN1, COMPRESS_NONE, ilbm_bytes, png_bytes  # noqa: E402

NOTE = "Tralvin GUI artwork, drawn by tools/gfxgen"

# A 5 x 7 block font: one string a row, '#' a lit cell.
FONT = {
    " ": [".....", ".....", ".....", ".....", ".....", ".....", "....."],
    "-": [".....", ".....", ".....", ".###.", ".....", ".....", "....."],
    "1": ["..#..", ".##..", "..#..", "..#..", "..#..", "..#..", ".###."],
    "6": ["..##.", ".#...", "#....", "####.", "#...#", "#...#", ".###."],
    "A": [".###.", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"],
    "B": ["####.", "#...#", "#...#", "####.", "#...#", "#...#", "####."],
    "D": ["####.", "#...#", "#...#", "#...#", "#...#", "#...#", "####."],
    "E": ["#####", "#....", "#....", "####.", "#....", "#....", "#####"],
    "I": [".###.", "..#..", "..#..", "..#..", "..#..", "..#..", ".###."],
    "L": ["#....", "#....", "#....", "#....", "#....", "#....", "#####"],
    "M": ["#...#", "##.##", "#.#.#", "#.#.#", "#...#", "#...#", "#...#"],
    "N": ["#...#", "##..#", "#.#.#", "#..##", "#...#", "#...#", "#...#"],
    "O": [".###.", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."],
    "R": ["####.", "#...#", "#...#", "####.", "#.#..", "#..#.", "#...#"],
    "S": [".####", "#....", "#....", ".###.", "....#", "....#", "####."],
    "T": ["#####", "..#..", "..#..", "..#..", "..#..", "..#..", "..#.."],
    "U": ["#...#", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."],
    "V": ["#...#", "#...#", "#...#", "#...#", "#...#", ".#.#.", "..#.."],
    "C": [".###.", "#...#", "#....", "#....", "#....", "#...#", ".###."],
}

# A bolder 7 x 9 font with two-pixel strokes for the button words, legible at their size.
BUTTON_FONT = {
    "A": ["..###..", ".##.##.", "##...##", "##...##", "#######", "##...##", "##...##",
          "##...##", "##...##"],
    "D": ["#####..", "##..##.", "##...##", "##...##", "##...##", "##...##", "##...##",
          "##..##.", "#####.."],
    "L": ["##.....", "##.....", "##.....", "##.....", "##.....", "##.....", "##.....",
          "##.....", "#######"],
    "O": [".#####.", "##...##", "##...##", "##...##", "##...##", "##...##", "##...##",
          "##...##", ".#####."],
    "R": ["######.", "##...##", "##...##", "##...##", "######.", "##.##..", "##..##.",
          "##...##", "##...##"],
    "S": [".#####.", "##...##", "##.....", "###....", ".#####.", "....###", ".....##",
          "##...##", ".#####."],
    "T": ["#######", "#######", "..###..", "..###..", "..###..", "..###..", "..###..",
          "..###..", "..###.."],
}


def ramp(a, b, steps):
    """steps colours from a to b inclusive."""
    return [tuple(round(a[c] + (b[c] - a[c]) * i / (steps - 1)) for c in range(3))
            for i in range(steps)]


class Canvas:
    """A picture of colour indices, with the few drawing operations the artwork needs."""

    def __init__(self, width, height, fill=0):
        self.width, self.height = width, height
        self.pixels = bytearray([fill]) * (width * height)

    def get(self, x, y):
        return self.pixels[y * self.width + x]

    def plot(self, x, y, colour):
        if 0 <= x < self.width and 0 <= y < self.height:
            self.pixels[y * self.width + x] = colour

    def rect(self, x0, y0, x1, y1, colour):
        """Fills x0 <= x < x1, y0 <= y < y1."""
        for y in range(max(y0, 0), min(y1, self.height)):
            for x in range(max(x0, 0), min(x1, self.width)):
                self.pixels[y * self.width + x] = colour

    def shape(self, inside, colour_at):
        """Colours every pixel for which inside(x, y) holds with colour_at(x, y)."""
        for y in range(self.height):
            for x in range(self.width):
                if inside(x, y):
                    self.pixels[y * self.width + x] = colour_at(x, y)

    def bevel(self, inside, base, light, dark, depth=1):
        """A raised shape: lit where its top or left edge is near, shaded at bottom and right."""
        def colour_at(x, y):
            if any(not inside(x, y - d) or not inside(x - d, y) for d in range(1, depth + 1)):
                return light
            if any(not inside(x, y + d) or not inside(x + d, y) for d in range(1, depth + 1)):
                return dark
            return base
        self.shape(inside, colour_at)

    def text(self, s, x, y, sx, sy, colour_at, font=FONT):
        """Block letters of sx x sy pixel cells; colour_at(x, y) paints each lit pixel."""
        for ch in s:
            glyph = font[ch]
            for row, bits in enumerate(glyph):
                for col, bit in enumerate(bits):
                    if bit == "#":
                        for py in range(y + row * sy, y + (row + 1) * sy):
                            for px in range(x + col * sx, x + (col + 1) * sx):
                                self.plot(px, py, colour_at(px, py))
            x += (len(glyph[0]) + 1) * sx


def text_width(s, sx, font=FONT):
    return sum((len(font[ch][0]) + 1) * sx for ch in s) - sx


def text_mask(s, x, y, sx, sy, width, height):
    """The set of pixels that the text's lit cells cover, as a predicate."""
    c = Canvas(width, height)
    c.text(s, x, y, sx, sy, lambda px, py: 1)
    return lambda px, py: 0 <= px < width and 0 <= py < height and c.get(px, py) == 1


def rounded(x0, y0, x1, y1, r):
    """Predicate of a rectangle x0 <= x < x1, y0 <= y < y1 with corners of radius r."""
    def inside(x, y):
        if not (x0 <= x < x1 and y0 <= y < y1):
            return False
        cx = min(max(x + 0.5, x0 + r), x1 - r)
        cy = min(max(y + 0.5, y0 + r), y1 - r)
        return (x + 0.5 - cx) ** 2 + (y + 0.5 - cy) ** 2 <= r * r
    return inside


def disc(cx, cy, r):
    return lambda x, y: (x + 0.5 - cx) ** 2 + (y + 0.5 - cy) ** 2 <= r * r


def union(*shapes):
    return lambda x, y: any(s(x, y) for s in shapes)


def grown(inside, d):
    """The shape widened by d pixels in every direction (a square neighbourhood)."""
    return lambda x, y: any(inside(x + i, y + j) for i in range(-d, d + 1) for j in range(-d, d + 1))


def panel(c, light, dark, face):
    """The frame every picture sits in: a one-pixel light/dark bevel around a flat face."""
    c.rect(0, 0, c.width, c.height, face)
    c.rect(0, 0, c.width, 1, light)
    c.rect(0, 0, 1, c.height, light)
    c.rect(0, c.height - 1, c.width, c.height, dark)
    c.rect(c.width - 1, 0, c.width, c.height, dark)


# Each picture: a drawing function giving (canvas, palette), its plane count, its compression.

def draw_genchecks():
    """The window's backdrop tile: 40 x 40, four 20 x 20 squares, so 340 x 360 shows whole
    squares; the lighter squares are raised tiles on a dark field."""
    palette = [(22, 32, 72), (38, 56, 112), (62, 86, 150), (14, 20, 48)]
    c = Canvas(40, 40, 0)
    for ox, oy in ((0, 0), (20, 20)):
        c.bevel(lambda x, y, ox=ox, oy=oy: ox <= x < ox + 20 and oy <= y < oy + 20, 1, 2, 3)
    return c, palette


def draw_tralvix():
    """The title: "TRALVIN" in block letters, warm gradient, dark outline and drop shadow,
    over a line of small text."""
    face, light, dark, shadow, outline = 0, 1, 2, 3, 4
    grad = list(range(5, 21))
    sub, sub_shadow, rule = 21, 22, 23
    palette = [(10, 14, 34), (110, 130, 190), (40, 52, 96), (4, 6, 16), (70, 24, 10)]
    palette += ramp((255, 244, 140), (255, 160, 40), 8) + ramp((250, 140, 36), (200, 44, 40), 8)
    palette += [(160, 216, 255), (24, 36, 80), (70, 100, 170)]
    c = Canvas(275, 102)
    panel(c, light, dark, face)
    title, sx, sy = "TRALVIN", 6, 8
    x0 = (c.width - text_width(title, sx)) // 2 - 1
    y0 = 12
    letters = text_mask(title, x0, y0, sx, sy, c.width, c.height)
    body = grown(letters, 2)
    c.shape(lambda x, y: body(x - 4, y - 4), lambda x, y: shadow)
    c.shape(body, lambda x, y: outline)
    height = 7 * sy
    c.shape(letters, lambda x, y: grad[min(15, (y - y0) * 16 // height)])
    line = "CONSOLE EMULATOR"
    lx = (c.width - text_width(line, 2)) // 2
    ly = 80
    c.rect(12, ly + 6, lx - 8, ly + 8, rule)
    c.rect(lx + text_width(line, 2) + 8, ly + 6, c.width - 12, ly + 8, rule)
    c.text(line, lx + 1, ly + 1, 2, 2, lambda x, y: sub_shadow)
    c.text(line, lx, ly, 2, 2, lambda x, y: sub)
    return c, palette


def draw_gendeck():
    """A stylised three-button pad: a rounded body with two grips, a direction cross, three
    round buttons labelled A, B and C, a small start button and a cable."""
    face, light, dark = 0, 1, 2
    shadow, body, body_hi, body_lo = 3, 4, 5, 6
    cross, cross_hi, cross_lo = 7, 8, 9
    button, button_hi, button_lo = 10, 11, 12
    label, cable, start = 13, 14, 15
    palette = [(20, 24, 44), (110, 130, 190), (40, 52, 96), (8, 10, 22),
               (78, 82, 100), (140, 146, 168), (44, 46, 60),
               (30, 30, 38), (92, 94, 110), (14, 14, 20),
               (232, 110, 40), (255, 200, 120), (150, 56, 20),
               (200, 206, 224), (54, 56, 70), (24, 24, 32)]
    c = Canvas(170, 108)
    panel(c, light, dark, face)
    pad = union(rounded(12, 26, 158, 76, 22), disc(46, 70, 28), disc(124, 70, 28))
    c.rect(83, 4, 87, 27, cable)
    c.rect(84, 4, 85, 27, body_lo)
    c.shape(lambda x, y: pad(x - 3, y - 4), lambda x, y: shadow)
    c.bevel(pad, body, body_hi, body_lo, 2)
    arm_x = lambda x, y: 28 <= x < 64 and 44 <= y < 56  # noqa: E731
    arm_y = lambda x, y: 40 <= x < 52 and 32 <= y < 68  # noqa: E731
    c.shape(lambda x, y: grown(union(arm_x, arm_y), 1)(x - 1, y - 1), lambda x, y: body_lo)
    c.bevel(union(arm_x, arm_y), cross, cross_hi, cross_lo, 1)
    c.shape(disc(46, 50, 3), lambda x, y: cross_lo)
    c.shape(rounded(77, 46, 93, 52, 3), lambda x, y: start)
    for i, name in enumerate("ABC"):
        cx, cy = 104 + 19 * i, 64 - 9 * i
        c.shape(disc(cx + 1, cy + 1, 8.5), lambda x, y: body_lo)
        b = disc(cx, cy, 8)
        c.shape(b, lambda x, y, cx=cx, cy=cy: button_hi if (x + 0.5 - cx + 3) ** 2 +
                (y + 0.5 - cy + 3) ** 2 <= 6 else button_lo if not b(x + 2, y + 2) else button)
        c.text(name, cx - 2, cy + 11, 1, 1, lambda x, y: label)
    return c, palette


def draw_gensega():
    """A decorative vertical strip: a column of chevrons in a cool gradient."""
    face, light, dark = 0, 1, 2
    palette = [(16, 20, 40), (110, 130, 190), (40, 52, 96)] + \
        ramp((120, 230, 255), (150, 80, 220), 5)
    c = Canvas(31, 96)
    panel(c, light, dark, face)
    for i in range(6):
        top = 8 + i * 14
        colour = 3 + min(i, 4)

        def chevron(x, y, top=top):
            dx = abs(x - 15)
            return dx <= 11 and 0 <= y - top - dx // 2 < 5
        c.shape(chevron, lambda x, y, colour=colour: colour)
    return c, palette


def draw_button(word, icon, face_top, face_bottom):
    """A button face 61 x 40: a raised rounded plate, an icon above its word."""
    bg, rim_light, rim_dark, ink, ink_shadow = 0, 1, 2, 3, 4
    grad = list(range(5, 13))
    icon_hi, icon_lo = 13, 14
    palette = [(12, 14, 30), (235, 240, 255), (20, 24, 40), (250, 250, 255), (20, 24, 44)]
    palette += ramp(face_top, face_bottom, 8)
    palette += [(255, 236, 150), (240, 160, 40)]
    c = Canvas(61, 40, bg)
    plate = rounded(1, 1, 60, 39, 6)
    c.bevel(plate, 0, rim_light, rim_dark, 1)
    inner = rounded(2, 2, 59, 38, 5)
    c.shape(lambda x, y: inner(x, y) and plate(x - 1, y - 1) and plate(x + 1, y + 1),
            lambda x, y: grad[min(7, (y - 2) * 8 // 36)])
    icon(c, icon_hi, icon_lo)
    tx = (c.width - text_width(word, 1, BUTTON_FONT)) // 2
    c.text(word, tx + 1, 26, 1, 1, lambda x, y: ink_shadow, BUTTON_FONT)
    c.text(word, tx, 25, 1, 1, lambda x, y: ink, BUTTON_FONT)
    return c, palette


def icon_cartridge(c, hi, lo):
    """A cartridge seen from the front: a body with grip ridges, a label and its edge
    connector below."""
    c.rect(22, 4, 41, 19, lo)
    c.rect(21, 3, 40, 18, hi)
    for x in range(23, 39, 3):
        c.rect(x, 4, x + 2, 5, lo)
    c.rect(24, 7, 37, 15, lo)
    c.rect(25, 8, 36, 14, hi)
    c.rect(27, 10, 34, 12, lo)
    c.rect(24, 18, 37, 21, lo)


def icon_play(c, hi, lo):
    """A play triangle pointing right."""
    tri = lambda x, y: 24 <= x < 40 and abs(y + 0.5 - 11) <= (40 - x) * 0.45  # noqa: E731
    c.shape(lambda x, y: tri(x - 1, y - 1) and not tri(x, y), lambda x, y: lo)
    c.shape(tri, lambda x, y: hi)


def draw_genload2():
    return draw_button("LOAD", icon_cartridge, (110, 160, 240), (30, 60, 150))


def draw_genstart2():
    return draw_button("START", icon_play, (110, 210, 120), (20, 110, 50))


def draw_genlogo():
    """A badge: a stylised chip beside "16-BIT" in block letters."""
    face, light, dark, ink, ink_shadow, chip, pin, chip_hi = range(8)
    palette = [(14, 18, 40), (110, 130, 190), (40, 52, 96), (255, 210, 90),
               (90, 40, 10), (50, 56, 80), (200, 204, 220), (120, 130, 170)]
    c = Canvas(151, 37)
    panel(c, light, dark, face)
    for i in range(4):
        c.rect(10, 9 + i * 6, 32, 11 + i * 6, pin)
        c.rect(15 + i * 4, 5, 17 + i * 4, 32, pin)
    c.bevel(lambda x, y: 13 <= x < 29 and 8 <= y < 29, chip, chip_hi, face, 1)
    c.rect(17, 12, 25, 25, face)
    c.rect(18, 13, 24, 24, ink)
    c.text("16-BIT", 41, 9, 3, 3, lambda x, y: ink_shadow)
    c.text("16-BIT", 40, 8, 3, 3, lambda x, y: ink)
    return c, palette


# name: (drawing, planes, compression)
PICTURES = {
    "genchecks": (draw_genchecks, 2, COMPRESS_NONE),
    "tralvix": (draw_tralvix, 5, COMPRESS_BYTERUN1),
    "gendeck": (draw_gendeck, 4, COMPRESS_BYTERUN1),
    "gensega": (draw_gensega, 3, COMPRESS_BYTERUN1),
    "genload2": (draw_genload2, 4, COMPRESS_BYTERUN1),
    "genstart2": (draw_genstart2, 4, COMPRESS_BYTERUN1),
    "genlogo": (draw_genlogo, 3, COMPRESS_BYTERUN1),
}


def render(name):
    """(ILBM bytes, PNG bytes) of one picture."""
    draw, planes, compression = PICTURES[name]
    c, palette = draw()
    iff = ilbm_bytes(c.width, c.height, planes, palette, c.pixels, compression, NOTE)
    return iff, png_bytes(c.width, c.height, palette, c.pixels)


def main():
    ap = argparse.ArgumentParser(description="Draws the GUI's pictures as IFF ILBM files.")
    ap.add_argument("--out", help="write the .iff files to this folder")
    ap.add_argument("--check", help="compare the .iff files in this folder with the drawings")
    ap.add_argument("--png", help="write .png previews to this folder")
    args = ap.parse_args()
    if not (args.out or args.check or args.png):
        ap.error("give --out, --check or --png")
    differing = []
    for name in PICTURES:
        iff, png = render(name)
        if args.out:
            os.makedirs(args.out, exist_ok=True)
            with open(os.path.join(args.out, name + ".iff"), "wb") as f:
                f.write(iff)
        if args.png:
            os.makedirs(args.png, exist_ok=True)
            with open(os.path.join(args.png, name + ".png"), "wb") as f:
                f.write(png)
        if args.check:
            path = os.path.join(args.check, name + ".iff")
            try:
                with open(path, "rb") as f:
                    same = f.read() == iff
            except OSError:
                same = False
            if not same:
                differing.append(path)
    for path in differing:
        print("gfxgen: %s is not what the generator draws (run gfxgen.py --out)" % path)
    return 1 if differing else 0


if __name__ == "__main__":
    sys.exit(main())
