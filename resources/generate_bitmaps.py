#!/usr/bin/python3
# SPDX-License-Identifier: MIT
# Copyright (c) 2026 the ORVIK developers
"""Draws the editor's seventeen bitmaps (ids 101-117) as 8-bit palettised BMP files.

Re-run from the repository root with Debian's Python and Pillow
(apt-get install python3-pil fonts-liberation fonts-dejavu-core):

    /usr/bin/python3 resources/generate_bitmaps.py

It writes resources/bitmaps/101.bmp ... 117.bmp (committed) and the previews
resources/preview/panel.png and resources/preview/strips.png (not committed).
Nothing is random and every picture is drawn from fixed numbers, so a re-run
with the same Pillow and fonts gives identical bytes.

All seventeen share one palette, so the flat surface colour behind a control's
film strip is exactly the colour of the panel around it and no seam shows.
"""

import math
import os
import sys

from PIL import Image, ImageDraw, ImageFont

HERE = os.path.dirname(os.path.abspath(__file__))
OUT_DIR = os.path.join(HERE, "bitmaps")
PREVIEW_DIR = os.path.join(HERE, "preview")

LIBERATION = "/usr/share/fonts/truetype/liberation/"
DEJAVU = "/usr/share/fonts/truetype/dejavu/"

# Shapes are drawn this many times larger and box-filtered down (anti-aliasing).
SS = 4

# Knob travel: from about 7 o'clock to about 5 o'clock, in degrees clockwise from 12.
KNOB_MIN_DEG = -140.0
KNOB_MAX_DEG = 140.0

# ---------------------------------------------------------------- colours
BACK = (24, 25, 28)  # the panel between the plates
PLATE = (46, 48, 53)  # surface every control sits on
PLATE_EDGE_HI = (72, 75, 82)
PLATE_EDGE_LO = (16, 17, 19)
STRIP = (54, 57, 63)  # the sixteen pad strips, a touch lighter than the plates
STRIP_EDGE_HI = (80, 84, 92)
TITLE_BAND = (36, 38, 42)
TITLE_TEXT = (226, 228, 232)
LABEL = (182, 186, 194)
LABEL_DIM = (128, 132, 140)
ACCENT = (222, 38, 34)
BLACK = (0, 0, 0)
RED = (255, 0, 0)
WHITE = (255, 255, 255)
WELL = (14, 15, 17)  # recesses: displays, switch slots, knob skirts

ABOUT_ID = 116
SMALL_STRIP_COLOURS = 12

KEY_COLOURS = [BACK, PLATE, STRIP, BLACK, RED, WHITE, WELL, TITLE_BAND, ACCENT, LABEL]


def font(path, size):
    return ImageFont.truetype(path, size)


F_LABEL = font(LIBERATION + "LiberationSans-Bold.ttf", 9)
F_SMALL = font(LIBERATION + "LiberationSansNarrow-Bold.ttf", 8)
F_NARROW = font(LIBERATION + "LiberationSansNarrow-Bold.ttf", 9)
F_TINY = font(DEJAVU + "DejaVuSansCondensed-Bold.ttf", 7)
F_TITLE = font(LIBERATION + "LiberationSans-Bold.ttf", 10)
F_CELL = font(DEJAVU + "DejaVuSans-Bold.ttf", 8)
F_BUTTON = font(DEJAVU + "DejaVuSans-Bold.ttf", 9)
F_PADNUM = font(LIBERATION + "LiberationSans-Bold.ttf", 10)


# ---------------------------------------------------------------- helpers
def mix(a, b, t):
    return tuple(int(round(a[i] + (b[i] - a[i]) * t)) for i in range(3))


def text_centre(draw, cx, cy, text, fnt, fill):
    """Centres capitals on (cx, cy): the cap height, not the descenders, decides."""
    cap = fnt.getbbox("H")
    width = fnt.getlength(text)
    x = cx - width / 2.0
    y = cy - (cap[1] + cap[3]) / 2.0
    draw.text((int(round(x)), int(round(y))), text, font=fnt, fill=fill)


def text_left(draw, x, cy, text, fnt, fill):
    cap = fnt.getbbox("H")
    draw.text((x, int(round(cy - (cap[1] + cap[3]) / 2.0))), text, font=fnt, fill=fill)


def text_right(draw, x, cy, text, fnt, fill):
    text_left(draw, int(round(x - fnt.getlength(text))), cy, text, fnt, fill)


class Canvas:
    """A supersampled drawing surface that is box-filtered to its final size."""

    def __init__(self, w, h, bg):
        self.w, self.h = w, h
        self.img = Image.new("RGB", (w * SS, h * SS), bg)
        self.d = ImageDraw.Draw(self.img)

    def s(self, v):
        return int(round(v * SS))

    def box(self, x0, y0, x1, y1):
        return [self.s(x0), self.s(y0), self.s(x1) - 1, self.s(y1) - 1]

    def rrect(self, x0, y0, x1, y1, r, fill, outline=None, width=1):
        self.d.rounded_rectangle(
            self.box(x0, y0, x1, y1), radius=self.s(r), fill=fill, outline=outline, width=max(1, self.s(width))
        )

    def circle(self, cx, cy, r, fill, outline=None, width=1):
        self.d.ellipse(
            [self.s(cx - r), self.s(cy - r), self.s(cx + r), self.s(cy + r)],
            fill=fill,
            outline=outline,
            width=int(round(self.s(width))),
        )

    def gradient_circle(self, cx, cy, r, top, bottom):
        """A disc lit from above: a vertical gradient through a round mask."""
        size = int(round(self.s(2 * r)))
        grad = Image.new("RGB", (1, size))
        for y in range(size):
            grad.putpixel((0, y), mix(top, bottom, y / max(1, size - 1)))
        grad = grad.resize((size, size))
        mask = Image.new("L", (size, size), 0)
        ImageDraw.Draw(mask).ellipse([0, 0, size - 1, size - 1], fill=255)
        self.img.paste(grad, (int(round(self.s(cx - r))), int(round(self.s(cy - r)))), mask)

    def gradient_rrect(self, x0, y0, x1, y1, r, top, bottom):
        w, h = self.s(x1 - x0), self.s(y1 - y0)
        grad = Image.new("RGB", (1, h))
        for y in range(h):
            grad.putpixel((0, y), mix(top, bottom, y / max(1, h - 1)))
        grad = grad.resize((w, h))
        mask = Image.new("L", (w, h), 0)
        ImageDraw.Draw(mask).rounded_rectangle([0, 0, w - 1, h - 1], radius=self.s(r), fill=255)
        self.img.paste(grad, (self.s(x0), self.s(y0)), mask)

    def line(self, x0, y0, x1, y1, fill, width):
        self.d.line([self.s(x0), self.s(y0), self.s(x1), self.s(y1)], fill=fill, width=int(round(self.s(width))))

    def arc(self, cx, cy, r, a0, a1, fill, width):
        # Pillow measures arcs clockwise from 3 o'clock; ours are clockwise from 12.
        self.d.arc(
            [self.s(cx - r), self.s(cy - r), self.s(cx + r), self.s(cy + r)],
            start=a0 - 90.0,
            end=a1 - 90.0,
            fill=fill,
            width=int(round(self.s(width))),
        )

    def polygon(self, pts, fill):
        self.d.polygon([(self.s(x), self.s(y)) for x, y in pts], fill=fill)

    def result(self):
        return self.img.resize((self.w, self.h), Image.BOX)


def polar(cx, cy, r, deg):
    a = math.radians(deg)
    return cx + r * math.sin(a), cy - r * math.cos(a)


def knob_angle(k, n):
    return KNOB_MIN_DEG + (KNOB_MAX_DEG - KNOB_MIN_DEG) * k / (n - 1)


def film_strip(frames):
    w, h = frames[0].size
    strip = Image.new("RGB", (w, h * len(frames)))
    for i, f in enumerate(frames):
        strip.paste(f, (0, i * h))
    return strip


# ---------------------------------------------------------------- knobs
def draw_knob(w, h, cx, cy, body_r, ring_r, deg, bg, ticks):
    """A black skirted knob with a lit value arc from the minimum to the pointer."""
    c = Canvas(w, h, bg)
    # scale ticks
    for i in range(ticks):
        a = knob_angle(i, ticks)
        x0, y0 = polar(cx, cy, ring_r + 1.6, a)
        x1, y1 = polar(cx, cy, ring_r + 3.2, a)
        c.line(x0, y0, x1, y1, LABEL_DIM, 0.8)
    # value track and lit arc
    c.arc(cx, cy, ring_r, KNOB_MIN_DEG, KNOB_MAX_DEG, (30, 31, 35), 1.6)
    if deg > KNOB_MIN_DEG + 0.01:
        c.arc(cx, cy, ring_r, KNOB_MIN_DEG, deg, ACCENT, 1.6)
    # shadow, skirt and cap
    c.circle(cx + 0.4, cy + 0.9, body_r + 0.6, (12, 12, 14))
    c.gradient_circle(cx, cy, body_r, (96, 99, 106), (28, 29, 33))
    c.gradient_circle(cx, cy, body_r * 0.78, (58, 60, 66), (36, 38, 42))
    # pointer
    px0, py0 = polar(cx, cy, body_r * 0.25, deg)
    px1, py1 = polar(cx, cy, body_r * 0.92, deg)
    c.line(px0, py0, px1, py1, (238, 238, 240), max(1.2, body_r * 0.13))
    return c.result()


def section_knob_strip():  # 105: 41 x 41, 27 frames
    n = 27
    return film_strip([draw_knob(41, 41, 20.5, 20.5, 12.5, 16.0, knob_angle(k, n), PLATE, 11) for k in range(n)])


def pad_knob_strip():  # 106: 30 x 30, 25 frames
    n = 25
    return film_strip([draw_knob(30, 30, 15.0, 15.0, 9.0, 11.8, knob_angle(k, n), STRIP, 0) for k in range(n)])


def selector_strip():  # 101: 70 x 72, 16 frames, one detent per pad
    n = 16
    frames = []
    cx, cy = 35.0, 34.0
    for k in range(n):
        c = Canvas(70, 72, PLATE)
        for i in range(n):
            x, y = polar(cx, cy, 29.5, knob_angle(i, n))
            if i == k:
                c.circle(x, y, 2.4, (255, 70, 60))
            else:
                c.circle(x, y, 1.5, (96, 100, 108))
        deg = knob_angle(k, n)
        c.circle(cx + 0.5, cy + 1.2, 23.5, (10, 10, 12))
        c.gradient_circle(cx, cy, 23.0, (110, 113, 120), (26, 27, 31))
        c.gradient_circle(cx, cy, 18.5, (64, 66, 72), (38, 40, 45))
        # knurled edge
        for i in range(36):
            x0, y0 = polar(cx, cy, 19.6, i * 10.0)
            x1, y1 = polar(cx, cy, 22.4, i * 10.0)
            c.line(x0, y0, x1, y1, (22, 23, 26), 0.7)
        px0, py0 = polar(cx, cy, 6.0, deg)
        px1, py1 = polar(cx, cy, 17.5, deg)
        c.line(px0, py0, px1, py1, (240, 240, 242), 2.6)
        tx, ty = polar(cx, cy, 20.8, deg)
        c.circle(tx, ty, 1.6, (255, 70, 60))
        img = c.result()
        d = ImageDraw.Draw(img)
        text_centre(d, 12, 66, "1", F_TINY, LABEL)
        text_centre(d, 58, 66, "16", F_TINY, LABEL)
        frames.append(img)
    return film_strip(frames)


# ---------------------------------------------------------------- displays and rows
SEG = {  # segments a b c d e f g
    0: "abcdef", 1: "bc", 2: "abged", 3: "abgcd", 4: "fgbc",
    5: "afgcd", 6: "afgedc", 7: "abc", 8: "abcdefg", 9: "abcdfg",
}


def seven_segment(c, x, y, w, h, digit, on, off):
    """One slanted seven-segment digit in the box (x, y, w, h)."""
    t = 2.4  # stroke
    gap = 0.45  # dark seam between neighbouring segments
    slant = 1.6  # the top leans this far to the right
    lit = SEG[digit]

    def sk(px, py):
        return (px + slant * (1.0 - (py - y) / h), py)

    def hseg(yy):
        x0, x1 = x + t / 2 + gap, x + w - t / 2 - gap
        return [sk(x0, yy), sk(x0 + t / 2, yy - t / 2), sk(x1 - t / 2, yy - t / 2),
                sk(x1, yy), sk(x1 - t / 2, yy + t / 2), sk(x0 + t / 2, yy + t / 2)]

    def vseg(xx, y0, y1):
        y0, y1 = y0 + gap, y1 - gap
        return [sk(xx, y0), sk(xx + t / 2, y0 + t / 2), sk(xx + t / 2, y1 - t / 2),
                sk(xx, y1), sk(xx - t / 2, y1 - t / 2), sk(xx - t / 2, y0 + t / 2)]

    top, mid, bottom = y + t / 2, y + h / 2, y + h - t / 2
    left, right = x + t / 2, x + w - t / 2
    shapes = {
        "a": hseg(top), "g": hseg(mid), "d": hseg(bottom),
        "f": vseg(left, top, mid), "b": vseg(right, top, mid),
        "e": vseg(left, mid, bottom), "c": vseg(right, mid, bottom),
    }
    for name, pts in shapes.items():
        c.polygon(pts, on if name in lit else off)


def voices_strip():  # 114: 32 x 30, 64 frames, frame k reads k + 1
    frames = []
    for k in range(64):
        c = Canvas(32, 30, PLATE)
        c.rrect(0, 0, 32, 30, 2.5, (8, 8, 9), outline=(70, 73, 80), width=1)
        c.rrect(2, 2, 30, 28, 1.5, (20, 4, 4))
        v = k + 1
        seven_segment(c, 4.5, 5.5, 10.0, 19.0, v // 10, (255, 40, 30), (44, 11, 10))
        seven_segment(c, 17.0, 5.5, 10.0, 19.0, v % 10, (255, 40, 30), (44, 11, 10))
        frames.append(c.result())
    return film_strip(frames)


# Five zones of the choke and output rows, shared borders included.
ZONES = [(0, 21), (21, 43), (43, 64), (64, 86), (86, 107)]


def zone_row(labels, lit):
    c = Canvas(108, 13, PLATE)
    for i, (x0, x1) in enumerate(ZONES):
        if i == lit:
            c.gradient_rrect(x0 + 1, 1, x1, 12, 1.5, (255, 72, 60), (186, 20, 18))
        else:
            c.rrect(x0 + 1, 1, x1, 12, 1.5, (22, 23, 26), outline=(62, 65, 72), width=0.5)
    img = c.result()
    d = ImageDraw.Draw(img)
    for i, (x0, x1) in enumerate(ZONES):
        colour = WHITE if i == lit else (150, 154, 162)
        text_centre(d, (x0 + 1 + x1) / 2.0, 6.5, labels[i], F_CELL, colour)
    return img


def choke_strip():  # 103: frame 0 nothing lit, frame g group g lit
    labels = ["1", "2", "3", "4", "5"]
    return film_strip([zone_row(labels, g - 1) for g in range(6)])


def output_strip():  # 110: frame i lights zone i (stereo mix, mono 1-4)
    labels = ["S", "1", "2", "3", "4"]
    return film_strip([zone_row(labels, i) for i in range(5)])


# ---------------------------------------------------------------- buttons and switches
def letter_button(letter, lit_colour, latching):
    frames = []
    for down in (False, True):
        c = Canvas(16, 22, STRIP)
        c.rrect(0, 0, 16, 22, 2.5, (14, 15, 17))
        if not down:
            c.gradient_rrect(1, 1, 15, 20, 2.0, (104, 108, 116), (58, 61, 67))
            c.gradient_rrect(2, 2, 14, 18, 1.5, (84, 88, 95), (66, 69, 75))
            fg = (222, 224, 228)
            off = 0
        else:
            c.gradient_rrect(1, 2, 15, 21, 2.0, mix(lit_colour, WHITE, 0.3), mix(lit_colour, BLACK, 0.3))
            c.gradient_rrect(2, 3, 14, 19, 1.5, mix(lit_colour, WHITE, 0.1), mix(lit_colour, BLACK, 0.1))
            fg = (16, 14, 12) if latching else WHITE
            off = 1
        img = c.result()
        d = ImageDraw.Draw(img)
        text_centre(d, 8, 10 + off, letter, F_BUTTON, fg)
        frames.append(img)
    return film_strip(frames)


def pad_light_strip():  # 107: off, on
    frames = []
    for on in (False, True):
        c = Canvas(11, 12, STRIP)
        if on:
            c.circle(5.5, 6.0, 5.4, (120, 24, 20))
            c.gradient_circle(5.5, 6.0, 4.0, (255, 140, 120), (230, 20, 16))
            c.circle(4.4, 4.6, 1.2, (255, 220, 210))
        else:
            c.circle(5.5, 6.0, 4.6, (12, 12, 14))
            c.gradient_circle(5.5, 6.0, 3.8, (96, 30, 28), (46, 12, 12))
        frames.append(c.result())
    return film_strip(frames)


def pad_button_strip():  # 111: up, down
    frames = []
    for down in (False, True):
        c = Canvas(69, 32, STRIP)
        c.rrect(0, 0, 69, 32, 4, (14, 15, 17))
        if not down:
            c.gradient_rrect(1, 1, 68, 30, 3.5, (112, 116, 124), (54, 57, 63))
            c.gradient_rrect(3, 3, 66, 28, 2.5, (86, 90, 97), (70, 73, 80))
        else:
            c.gradient_rrect(1, 2, 68, 31, 3.5, (255, 120, 96), (150, 20, 16))
            c.gradient_rrect(3, 4, 66, 29, 2.5, (240, 60, 44), (200, 30, 24))
            c.gradient_rrect(10, 8, 59, 24, 6, (255, 104, 80), (232, 48, 36))
        frames.append(c.result())
    return film_strip(frames)


def vertical_switch_strip():  # 113: lever up (position 0), lever down (position 1)
    frames = []
    for pos in (0, 1):
        c = Canvas(17, 30, PLATE)
        c.rrect(4, 1, 13, 29, 3, WELL, outline=(74, 77, 84), width=0.8)
        y0 = 3 if pos == 0 else 16
        c.rrect(2, y0 + 1, 15, y0 + 12, 2, (10, 10, 12))
        c.gradient_rrect(2, y0, 15, y0 + 11, 2, (214, 216, 222), (112, 116, 124))
        for i in range(3):
            c.line(4, y0 + 3.5 + i * 2, 13, y0 + 3.5 + i * 2, (96, 99, 106), 0.6)
        frames.append(c.result())
    return film_strip(frames)


def horizontal_switch_strip():  # 115: off (left), on (right, lit)
    frames = []
    for on in (False, True):
        c = Canvas(32, 19, PLATE)
        slot = (90, 16, 14) if on else WELL
        c.rrect(2, 5, 30, 14, 4, slot, outline=(74, 77, 84), width=0.8)
        if on:
            c.rrect(4, 7, 20, 12, 2, (255, 50, 36))
        x0 = 17 if on else 3
        c.rrect(x0, 2, x0 + 12, 18, 2, (10, 10, 12))
        c.gradient_rrect(x0, 1, x0 + 12, 17, 2, (214, 216, 222), (112, 116, 124))
        for i in range(3):
            c.line(x0 + 4 + i * 2, 4, x0 + 4 + i * 2, 14, (96, 99, 106), 0.6)
        frames.append(c.result())
    return film_strip(frames)


def kit_button_strip():  # 117: up, down
    frames = []
    for down in (False, True):
        c = Canvas(22, 14, PLATE)
        c.rrect(0, 0, 22, 14, 2.5, (14, 15, 17))
        if not down:
            c.gradient_rrect(1, 1, 21, 12, 2, (112, 116, 124), (58, 61, 67))
            c.rrect(8, 5, 14, 8, 1, (40, 14, 14))
        else:
            c.gradient_rrect(1, 2, 21, 13, 2, (150, 154, 160), (80, 84, 90))
            c.rrect(8, 6, 14, 9, 1, (255, 56, 40))
        frames.append(c.result())
    return film_strip(frames)


# ---------------------------------------------------------------- the panel
PAD_LEFT = {
    "light": [65, 143, 222, 300, 378, 456, 535, 613],
    "level": [69, 147, 226, 304, 381, 459, 538, 617],
    "pan": [100, 178, 257, 335, 412, 490, 570, 648],
    "name": [70, 148, 227, 305, 383, 461, 539, 619],
    "button": [65, 143, 222, 300, 378, 456, 535, 612],
    "L": [66, 144, 222, 301, 378, 457, 535, 613],
    "C": [83, 161, 240, 318, 395, 474, 552, 630],
    "M": [100, 178, 257, 335, 413, 491, 569, 648],
    "S": [117, 196, 274, 352, 430, 508, 587, 665],
}
PAD_ROW_STEP = 136

# Top-section knobs: (left, top, label), all 41 x 41.
SECTION_KNOBS = [
    (87, 197, "BIT"), (135, 197, "TRSP"), (183, 197, "DTN"),
    (272, 141, "ATK"), (320, 141, "DCY"), (272, 197, "DPTH"), (320, 197, "VEL"),
    (434, 141, "CUT"), (434, 197, "RES"), (483, 141, "ATK"), (531, 141, "DCY"),
    (483, 197, "DPTH"), (531, 197, "VEL"),
    (598, 141, "ATK"), (646, 141, "DCY"), (598, 197, "DST"), (646, 197, "VEL"),
]

# Plates: (left, top, right, bottom, title)
SECTIONS = [
    (51, 106, 256, 253, "SOUND"),
    (262, 106, 370, 253, "PITCH"),
    (376, 106, 580, 253, "FILTER"),
    (586, 106, 699, 253, "AMP"),
]


def plate(c, x0, y0, x1, y1, fill, hi):
    c.rrect(x0, y0 + 1, x1, y1 + 1, 4, PLATE_EDGE_LO)
    c.rrect(x0, y0, x1, y1, 4, hi)
    c.rrect(x0 + 1, y0 + 1, x1, y1, 3.5, mix(fill, PLATE_EDGE_LO, 0.35))
    c.rrect(x0 + 1, y0 + 1, x1 - 1, y1 - 1, 3.5, fill)


def bezel(c, x0, y0, x1, y1):
    """Recess around a display: dark above-left, light below-right."""
    c.rrect(x0 - 2, y0 - 2, x1 + 2, y1 + 2, 2, (90, 94, 102))
    c.rrect(x0 - 2, y0 - 2, x1 + 1, y1 + 1, 2, (12, 12, 14))
    c.d.rectangle(c.box(x0, y0, x1, y1), fill=BLACK)


def logo(c):
    # badge behind the logo; the whole area opens the about picture
    x0, y0, x1, y1 = 51, 16, 361, 99
    c.rrect(x0, y0 + 1, x1, y1 + 1, 5, PLATE_EDGE_LO)
    c.gradient_rrect(x0, y0, x1, y1, 5, (62, 65, 72), (30, 31, 35))
    c.gradient_rrect(x0 + 2, y0 + 2, x1 - 2, y1 - 2, 4, (40, 42, 47), (22, 23, 26))
    # a row of sixteen small pads as the mark
    for i in range(16):
        col, row = i % 8, i // 8
        px = 66 + col * 11
        py = 66 + row * 11
        lit = i in (0, 3, 6, 10, 13)
        c.rrect(px, py, px + 9, py + 9, 1.5, ACCENT if lit else (70, 73, 80))
    c.rrect(66, 58, 66 + 8 * 11 - 2, 61, 1, ACCENT)


def draw_logo_text(img):
    d = ImageDraw.Draw(img)
    big = font(LIBERATION + "LiberationSans-BoldItalic.ttf", 46)
    # letter-spaced wordmark with a soft shadow
    x = 162
    for ch in "ORVIK":
        d.text((x + 1, 21), ch, font=big, fill=(8, 8, 10))
        d.text((x, 19), ch, font=big, fill=(236, 237, 240))
        x += big.getlength(ch) + 3
    text_left(d, 164, 78, "SIXTEEN PAD DRUM SAMPLER", F_LABEL, LABEL)
    text_left(d, 164, 90, "VELTRANE MEDIA", F_TINY, ACCENT)


def panel(strips):
    W, H = 750, 550
    c = Canvas(W, H, BACK)
    # edge of the chassis
    c.rrect(0, 0, W, H, 0, (40, 42, 46))
    c.rrect(2, 2, W - 2, H - 2, 6, BACK)
    for sx, sy in ((16, 16), (W - 16, 16), (16, H - 16), (W - 16, H - 16)):
        c.circle(sx, sy + 0.5, 5.2, (8, 8, 10))
        c.gradient_circle(sx, sy, 4.8, (150, 153, 160), (60, 62, 68))
        c.line(sx - 3.2, sy - 1.6, sx + 3.2, sy + 1.6, (40, 41, 45), 1.1)
    logo(c)
    # the header plate with selector, display, global, kit, voices and master volume
    plate(c, 372, 16, 699, 99, PLATE, PLATE_EDGE_HI)
    for x0, y0, x1, y1, _ in SECTIONS:
        plate(c, x0, y0, x1, y1, PLATE, PLATE_EDGE_HI)
        c.rrect(x0 + 1, y0 + 1, x1 - 1, y0 + 15, 3.5, TITLE_BAND)
        c.d.rectangle(c.box(x0 + 1, y0 + 10, x1 - 1, y0 + 16), fill=TITLE_BAND)
        c.d.rectangle(c.box(x0 + 1, y0 + 16, x1 - 1, y0 + 17), fill=(30, 31, 35))
        c.d.rectangle(c.box(x0 + 6, y0 + 5, x0 + 8, y0 + 12), fill=ACCENT)
    # pad area and its sixteen strips
    plate(c, 51, 258, 699, 537, (38, 40, 44), PLATE_EDGE_HI)
    for p in range(16):
        row, col = p // 8, p % 8
        x = PAD_LEFT["light"][col]
        y = 268 + row * PAD_ROW_STEP
        plate(c, x - 3, y - 5, x + 72, y + 128, STRIP, STRIP_EDGE_HI)
        bezel(c, PAD_LEFT["name"][col], 319 + row * PAD_ROW_STEP, PAD_LEFT["name"][col] + 59,
              333 + row * PAD_ROW_STEP)
    # displays of the header
    bezel(c, 463, 55, 522, 69)
    c.rrect(599, 55, 635, 89, 3, (90, 94, 102))
    img = c.result()

    d = ImageDraw.Draw(img)
    draw_logo_text(img)
    for x0, y0, x1, y1, title in SECTIONS:
        text_left(d, x0 + 12, y0 + 8.5, title, F_TITLE, TITLE_TEXT)

    # header labels, one baseline
    text_centre(d, 492.5, 45, "SELECTOR", F_LABEL, LABEL)
    text_centre(d, 553, 45, "KIT", F_LABEL, LABEL)
    text_centre(d, 542, 77, "L", F_LABEL, LABEL)
    text_centre(d, 564, 77, "S", F_LABEL, LABEL)
    text_centre(d, 617, 45, "VOICES", F_LABEL, LABEL)
    text_centre(d, 666.5, 45, "MASTER VOL", F_NARROW, LABEL)
    text_right(d, 495, 86.5, "GLOBAL", F_LABEL, LABEL)

    # SOUND: two switches, the choke and output rows
    text_left(d, 106, 134, "MONO", F_SMALL, LABEL)
    text_left(d, 106, 152, "POLY", F_SMALL, LABEL)
    text_left(d, 106, 164, "IGNORE", F_SMALL, LABEL)
    text_left(d, 106, 182, "NOTE OFF", F_SMALL, LABEL)
    text_centre(d, 194, 138, "CHOKE", F_LABEL, LABEL)
    text_centre(d, 194, 176, "OUTPUT", F_LABEL, LABEL)
    # FILTER type switch
    text_centre(d, 410, 154, "LOWPASS", F_SMALL, LABEL)
    text_centre(d, 410, 197, "HIGHPASS", F_SMALL, LABEL)
    # knob labels under each knob
    for x, y, name in SECTION_KNOBS:
        text_centre(d, x + 20.5, y + 47, name, F_LABEL, LABEL)
    # pad strips
    for p in range(16):
        row, col = p // 8, p % 8
        dy = row * PAD_ROW_STEP
        text_right(d, PAD_LEFT["light"][col] + 68, 274 + dy, str(p + 1), F_PADNUM, TITLE_TEXT)
        text_centre(d, PAD_LEFT["level"][col] + 15, 315.5 + dy, "LEVEL", F_TINY, LABEL_DIM)
        text_centre(d, PAD_LEFT["pan"][col] + 15, 315.5 + dy, "PAN", F_TINY, LABEL_DIM)
    text_right(d, 699, 543, "ORVIK  \u00b7  VELTRANE MEDIA", F_TINY, LABEL_DIM)

    # Each control in its resting state, so the panel alone shows the whole instrument.
    def put(strip_id, frame, x, y, fh):
        s = strips[strip_id]
        img.paste(s.crop((0, frame * fh, s.width, (frame + 1) * fh)), (x, y))

    put(101, 0, 385, 22, 72)
    put(114, 63, 601, 57, 30)
    put(105, 13, 646, 51, 41)
    put(115, 0, 498, 77, 19)
    put(117, 0, 531, 56, 14)
    put(117, 0, 553, 56, 14)
    put(113, 0, 86, 128, 30)
    put(113, 0, 86, 158, 30)
    put(113, 0, 402, 161, 30)
    put(103, 0, 140, 144, 13)
    put(110, 0, 140, 157, 13)
    defaults = [26, 13, 13, 0, 26, 13, 0, 26, 0, 0, 26, 13, 0, 0, 26, 0, 0]
    for (x, y, _), f in zip(SECTION_KNOBS, defaults):
        put(105, f, x, y, 41)
    for p in range(16):
        row, col = p // 8, p % 8
        dy = row * PAD_ROW_STEP
        put(107, 0, PAD_LEFT["light"][col], 268 + dy, 12)
        put(106, 24, PAD_LEFT["level"][col], 282 + dy, 30)
        put(106, 12, PAD_LEFT["pan"][col], 282 + dy, 30)
        put(111, 0, PAD_LEFT["button"][col], 338 + dy, 32)
        put(108, 0, PAD_LEFT["L"][col], 371 + dy, 22)
        put(104, 0, PAD_LEFT["C"][col], 371 + dy, 22)
        put(109, 0, PAD_LEFT["M"][col], 371 + dy, 22)
        put(112, 0, PAD_LEFT["S"][col], 371 + dy, 22)
    return img


def about_picture():  # 116: 750 x 550
    W, H = 750, 550
    c = Canvas(W, H, (14, 15, 17))
    c.gradient_rrect(40, 40, 710, 510, 10, (44, 46, 52), (18, 19, 22))
    c.rrect(40, 40, 710, 510, 10, None, outline=(80, 84, 92), width=1)
    # the sixteen pads, two lit, as a large mark
    for i in range(16):
        col, row = i % 4, i // 4
        px, py = 110 + col * 52, 150 + row * 52
        lit = i in (0, 5, 10, 15)
        if lit:
            c.gradient_rrect(px, py, px + 44, py + 44, 5, (255, 110, 90), (180, 24, 20))
        else:
            c.gradient_rrect(px, py, px + 44, py + 44, 5, (100, 104, 112), (50, 53, 58))
    c.d.rectangle(c.box(330, 150, 333, 354), fill=ACCENT)
    img = c.result()
    d = ImageDraw.Draw(img)
    big = font(LIBERATION + "LiberationSans-BoldItalic.ttf", 96)
    d.text((352, 132), "ORVIK", font=big, fill=(240, 240, 243))
    f16 = font(DEJAVU + "DejaVuSans-Bold.ttf", 16)
    f12 = font(DEJAVU + "DejaVuSans.ttf", 12)
    f11 = font(DEJAVU + "DejaVuSans.ttf", 11)
    d.text((356, 250), "Sixteen-pad drum sampler", font=f16, fill=LABEL)
    d.text((356, 282), "Veltrane Media", font=f16, fill=ACCENT)
    d.text((356, 312), "Version 1.0  \u00b7  VST 2 instrument", font=f12, fill=LABEL_DIM)
    credits = [
        "Design, sound engine and panel: the ORVIK developers.",
        "Sixteen pads, sixty-four voices, five choke groups, six outputs.",
        "Labels set in Liberation Sans and DejaVu Sans.",
    ]
    for i, line in enumerate(credits):
        d.text((110, 400 + i * 18), line, font=f11, fill=LABEL)
    d.text((110, 470), "Click anywhere to return to the panel.", font=f11, fill=LABEL_DIM)
    return img


# ---------------------------------------------------------------- palette and files
def shared_palette(big, small):
    """One 256-colour palette for the panel and its film strips.

    The flat surface colours are kept exact. Each small strip (buttons, lights,
    rows) gets a few entries of its own first, so its lit colours survive next to
    the large panel; median cut over the large bitmaps fills the rest."""
    entries = list(KEY_COLOURS)

    def add(colours, limit):
        for col in colours:
            if len(entries) >= limit:
                return
            if col not in entries:
                entries.append(col)

    for im in small:
        q = im.quantize(colors=SMALL_STRIP_COLOURS, method=Image.Quantize.MEDIANCUT,
                        dither=Image.Dither.NONE)
        pal = q.getpalette()
        used = sorted(set(q.getdata()))
        add([tuple(pal[i * 3: i * 3 + 3]) for i in used], 256)
    rest = 256 - len(entries)
    sheet = stack(big)
    q = sheet.quantize(colors=rest, method=Image.Quantize.MEDIANCUT, dither=Image.Dither.NONE)
    pal = q.getpalette()
    add([tuple(pal[i * 3: i * 3 + 3]) for i in range(rest)], 256)
    entries += [BLACK] * (256 - len(entries))
    return palette_image(entries)


def own_palette(im):
    q = im.quantize(colors=256, method=Image.Quantize.MEDIANCUT, dither=Image.Dither.NONE)
    pal = q.getpalette()[: 256 * 3]
    pal += [0] * (768 - len(pal))
    return palette_image([tuple(pal[i * 3: i * 3 + 3]) for i in range(256)])


def palette_image(entries):
    pimg = Image.new("P", (1, 1))
    pimg.putpalette([v for e in entries for v in e])
    return pimg


def stack(images):
    sheet = Image.new("RGB", (max(im.width for im in images), sum(im.height for im in images)), BACK)
    y = 0
    for im in images:
        sheet.paste(im, (0, y))
        y += im.height
    return sheet


# id: (width, height, frames)
TABLE = {
    101: (70, 1152, 16), 102: (750, 550, 1), 103: (108, 78, 6), 104: (16, 44, 2),
    105: (41, 1107, 27), 106: (30, 750, 25), 107: (11, 24, 2), 108: (16, 44, 2),
    109: (16, 44, 2), 110: (108, 65, 5), 111: (69, 64, 2), 112: (16, 44, 2),
    113: (17, 60, 2), 114: (32, 1920, 64), 115: (32, 38, 2), 116: (750, 550, 1),
    117: (22, 28, 2),
}


def main():
    strips = {
        101: selector_strip(),
        103: choke_strip(),
        104: letter_button("C", (232, 52, 44), False),
        105: section_knob_strip(),
        106: pad_knob_strip(),
        107: pad_light_strip(),
        108: letter_button("L", (70, 176, 236), False),
        109: letter_button("M", (240, 168, 36), True),
        110: output_strip(),
        111: pad_button_strip(),
        112: letter_button("S", (72, 210, 100), True),
        113: vertical_switch_strip(),
        114: voices_strip(),
        115: horizontal_switch_strip(),
        116: about_picture(),
        117: kit_button_strip(),
    }
    strips[102] = panel(strips)
    for bid, (w, h, _) in TABLE.items():
        if strips[bid].size != (w, h):
            sys.exit("bitmap %d is %dx%d, not %dx%d" % (bid, strips[bid].width, strips[bid].height, w, h))

    ids = sorted(strips)
    big = [i for i in ids if i in (101, 102, 105, 106, 114)]
    small = [i for i in ids if i not in big and i != ABOUT_ID]
    pal = shared_palette([strips[i] for i in big], [strips[i] for i in small])
    os.makedirs(OUT_DIR, exist_ok=True)
    for bid in ids:
        # The about picture is shown alone, so it may have a palette of its own.
        bpal = own_palette(strips[bid]) if bid == ABOUT_ID else pal
        p = strips[bid].quantize(palette=bpal, dither=Image.Dither.NONE)
        p.save(os.path.join(OUT_DIR, "%d.bmp" % bid), format="BMP")

    # previews: the panel, and every film strip side by side
    os.makedirs(PREVIEW_DIR, exist_ok=True)
    back = Image.open(os.path.join(OUT_DIR, "102.bmp")).convert("RGB")
    back.save(os.path.join(PREVIEW_DIR, "panel.png"))
    films = [i for i in ids if i not in (102, 116)]
    sheet_w = sum(strips[i].width + 8 for i in films)
    sheet_h = max(min(strips[i].height, 760) for i in films)
    sheet = Image.new("RGB", (sheet_w, sheet_h), (90, 90, 90))
    x = 0
    for i in films:
        im = Image.open(os.path.join(OUT_DIR, "%d.bmp" % i)).convert("RGB")
        sheet.paste(im.crop((0, 0, im.width, min(im.height, sheet_h))), (x, 0))
        x += im.width + 8
    sheet.save(os.path.join(PREVIEW_DIR, "strips.png"))


if __name__ == "__main__":
    main()
