"""The splash pictures, the game's logo and the loading screen's art.

  data/img/splash/quillmoor.jpg   1024 x 768  the maker's card
  data/img/splash/ambervale.jpg   1024 x 768  the title over the valley
  data/img/menu/logo.tga           640 x 200  the title alone, for the menus
  data/img/loading/background.jpg 1024 x 768  the loading screen
  data/img/loading/bar_frame.tga   560 x 64   the loading bar's brass frame ("spr_par_bar")
  data/img/loading/bar_fill.tga    512 x 24   its amber filling ("img_progress" of "progressBar")
  data/img/loading/bar_spark.tga    48 x 48   the spark at the filling's end ("img_center")
"""

import math

import numpy as np

from kit import picture
from kit.draw import (AMBER, AMBER_LIGHT, BRASS, BRASS_DARK, GOLD, INK, NIGHT, PARCHMENT, WOOD_DARK, alpha, darken,
                      drop_shadow, fill_path, fill_path_rect, glow, hex, lighten, linear, radial, rounded_rect,
                      shaded, stroke_path, text, text_path, tint, surface_from, paint_surface, valley, value_noise,
                      vignette)

W, H = 1024, 768


def feather(cr, length, seed=3):
    """A quill lying along +x from its nib at (0, 0)."""
    rng = np.random.default_rng(seed)

    def vane(c):
        c.move_to(length * 0.22, 0)
        c.curve_to(length * 0.45, -length * 0.16, length * 0.85, -length * 0.14, length, -length * 0.02)
        c.curve_to(length * 0.8, length * 0.04, length * 0.5, length * 0.1, length * 0.22, 0)
        c.close_path()
    shaded(cr, vane, hex("#f3e6c8"), outline=darken(PARCHMENT, 0.55), width=2.0, box=(0, -length * 0.16, length,
                                                                                       length * 0.1))
    # barbs
    for i in range(40):
        x = length * (0.26 + i * 0.0185)
        up = -length * (0.13 * math.sin(math.pi * (i / 40) ** 0.8)) - 2
        down = length * (0.07 * math.sin(math.pi * (i / 40) ** 0.9)) + 1
        cr.move_to(x, 0)
        cr.line_to(x + length * 0.05, up)
        cr.move_to(x, 0)
        cr.line_to(x + length * 0.03, down)
        stroke_path(cr, alpha(darken(PARCHMENT, 0.4), 0.35 + rng.random() * 0.2), 1.0)
    # a few split notches in the vane
    for x in (0.55, 0.72):
        cr.move_to(length * x, -length * 0.02)
        cr.line_to(length * (x + 0.06), -length * 0.12)
        stroke_path(cr, alpha(NIGHT, 0.8), 2.0)
    # the shaft and the nib
    cr.move_to(0, 0)
    cr.curve_to(length * 0.4, -length * 0.01, length * 0.7, -length * 0.02, length * 0.98, -length * 0.02)
    stroke_path(cr, hex("#fff8e6"), 3.0)
    cr.move_to(0, 0)
    cr.line_to(length * 0.08, -length * 0.012)
    cr.line_to(length * 0.08, length * 0.012)
    cr.close_path()
    fill_path(cr, INK)


@picture("data/img/splash/quillmoor.jpg", W, H)
def quillmoor(cr, cell):
    noise = value_noise(W, H, 200, seed=21, octaves=4)
    paint_surface(cr, surface_from(*tint(noise, hex("#0d1226"), hex("#24315a"))), 0, 0)
    glow(cr, W / 2, H * 0.42, 420, hex("#3c5a9a"), 0.35)
    # an inkwell with the quill standing in it
    cx, base = W / 2 - 40, H * 0.56

    def well(c):
        c.move_to(cx - 58, base)
        c.curve_to(cx - 66, base - 40, cx - 40, base - 70, cx - 22, base - 72)
        c.line_to(cx + 22, base - 72)
        c.curve_to(cx + 40, base - 70, cx + 66, base - 40, cx + 58, base)
        c.close_path()
    drop_shadow(cr, well, dx=8, dy=6)
    shaded(cr, well, hex("#2c3e3a"), outline=hex("#0a100f"), width=3, light=0.5)
    shaded(cr, lambda c: rounded_rect(c, cx - 26, base - 88, 52, 20, 6), BRASS, outline=BRASS_DARK, width=2)
    cr.save()
    cr.translate(cx + 4, base - 84)
    cr.rotate(math.radians(-62))
    feather(cr, 330)
    cr.restore()
    text(cr, "Quillmoor", W / 2, H * 0.73, 82, colour=hex("#f3e6c8"), outline=INK, outline_width=3,
         shadow=(0, 0, 0, 0.5))
    text(cr, "p r e s e n t s", W / 2, H * 0.82, 24, colour=alpha(AMBER_LIGHT, 0.9), bold=False, face="DejaVu Sans")
    vignette(cr, W, H, 0.7)


def logo(cr, cx, cy, size=1.0):
    """The title "Ambervale" in gold leaf with an amber leaf over its A."""
    big = 104 * size
    cr.save()
    cr.translate(4 * size, 6 * size)
    text_path(cr, "Ambervale", cx, cy, big)
    stroke_path(cr, (0, 0, 0, 0.45), 10 * size, preserve=True)
    fill_path(cr, (0, 0, 0, 0.45))
    cr.restore()
    text_path(cr, "Ambervale", cx, cy, big)
    stroke_path(cr, WOOD_DARK, 9 * size, preserve=True)
    fill_path(cr, linear(0, cy - big * 0.45, 0, cy + big * 0.4,
                         [(0, hex("#fff1b8")), (0.45, GOLD), (0.55, hex("#c8902e")), (1, hex("#7a4a1a"))]),
              preserve=True)
    stroke_path(cr, alpha(hex("#fff6d0"), 0.5), 1.2 * size)
    # swashes under the title
    for side in (-1, 1):
        cr.move_to(cx + side * 40 * size, cy + 62 * size)
        cr.curve_to(cx + side * 150 * size, cy + 52 * size, cx + side * 230 * size, cy + 78 * size,
                    cx + side * 290 * size, cy + 58 * size)
        stroke_path(cr, WOOD_DARK, 7 * size, preserve=True)
        stroke_path(cr, GOLD, 3.5 * size)
    amber_leaf(cr, cx, cy + 62 * size, 26 * size)


def amber_leaf(cr, cx, cy, r):
    def leaf(c):
        c.move_to(cx - r, cy)
        c.curve_to(cx - r * 0.4, cy - r * 0.8, cx + r * 0.5, cy - r * 0.7, cx + r, cy)
        c.curve_to(cx + r * 0.5, cy + r * 0.7, cx - r * 0.4, cy + r * 0.8, cx - r, cy)
        c.close_path()
    shaded(cr, leaf, AMBER, outline=WOOD_DARK, width=max(1.5, r * 0.12), light=0.45)
    cr.move_to(cx - r * 0.9, cy)
    cr.line_to(cx + r * 0.8, cy)
    stroke_path(cr, alpha(WOOD_DARK, 0.7), max(1.0, r * 0.06))


@picture("data/img/splash/ambervale.jpg", W, H)
def title_card(cr, cell):
    valley(cr, W, H, seed=40)
    vignette(cr, W, H, 0.55)
    logo(cr, W / 2, H * 0.3, 1.25)


@picture("data/img/menu/logo.tga", 640, 200)
def logo_picture(cr, cell):
    logo(cr, 320, 84, 1.0)


@picture("data/img/loading/background.jpg", W, H)
def loading_background(cr, cell):
    valley(cr, W, H, seed=52, dusk=0.55)
    vignette(cr, W, H, 0.75)
    logo(cr, W / 2, H * 0.22, 1.0)
    # a dark band where the bar and its words go
    fill_path_rect(cr, 0, H * 0.78, W, H * 0.22, linear(0, H * 0.78, 0, H, [(0, (0, 0, 0, 0)), (0.4, (0, 0, 0, 0.55)),
                                                                           (1, (0, 0, 0, 0.7))]))


@picture("data/img/loading/bar_frame.tga", 560, 64)
def bar_frame(cr, cell):
    w, h = cell.w, cell.h
    drop_shadow(cr, lambda c: rounded_rect(c, 8, 10, w - 16, h - 20, 20), dx=0, dy=4, blur=5)
    rounded_rect(cr, 6, 8, w - 12, h - 16, 22)
    fill_path(cr, linear(0, 8, 0, h - 8, [(0, lighten(BRASS, 0.5)), (0.5, BRASS), (1, darken(BRASS, 0.5))]),
              preserve=True)
    stroke_path(cr, darken(BRASS_DARK, 0.4), 2)
    # the dark glass channel the filling runs in (512 x 24 at 24, 20)
    rounded_rect(cr, 22, 18, w - 44, h - 36, 12)
    fill_path(cr, linear(0, 18, 0, h - 18, [(0, hex("#0c0a10")), (1, hex("#2c2434"))]), preserve=True)
    stroke_path(cr, darken(BRASS_DARK, 0.3), 2)
    rounded_rect(cr, 26, 20, w - 52, 6, 3)
    fill_path(cr, (1, 1, 1, 0.12))
    # end caps with rivets
    for x in (14, w - 14):
        cr.arc(x, h / 2, 7, 0, 2 * math.pi)
        fill_path(cr, radial(x - 2, h / 2 - 2, 0, 7, [(0, lighten(BRASS, 0.6)), (1, BRASS_DARK)]))


@picture("data/img/loading/bar_fill.tga", 512, 24)
def bar_fill(cr, cell):
    w, h = cell.w, cell.h
    rounded_rect(cr, 0, 2, w, h - 4, 10)
    fill_path(cr, linear(0, 2, 0, h - 2, [(0, AMBER_LIGHT), (0.45, AMBER), (1, hex("#9a4e12"))]), preserve=True)
    cr.save()
    cr.clip()
    rng = np.random.default_rng(8)
    for _ in range(26):  # bubbles in the amber
        x, y, r = rng.random() * w, 5 + rng.random() * (h - 10), 1 + rng.random() * 2.5
        cr.arc(x, y, r, 0, 2 * math.pi)
        fill_path(cr, (1, 0.97, 0.8, 0.45))
    fill_path_rect(cr, 0, 3, w, 5, (1, 1, 1, 0.3))
    cr.restore()


@picture("data/img/loading/bar_spark.tga", 48, 48)
def bar_spark(cr, cell):
    glow(cr, 24, 24, 24, AMBER_LIGHT, 0.9)
    for i in range(4):
        a = i * math.pi / 4
        cr.move_to(24 - math.cos(a) * 20, 24 - math.sin(a) * 20)
        cr.line_to(24 + math.cos(a) * 20, 24 + math.sin(a) * 20)
        stroke_path(cr, (1, 0.98, 0.85, 0.7 if i % 2 == 0 else 0.35), 2 if i % 2 == 0 else 1.2)
    cr.arc(24, 24, 5, 0, 2 * math.pi)
    fill_path(cr, (1, 1, 0.95, 1))


