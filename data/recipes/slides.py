"""The story slides: Wren's journey into Ambervale in pictures, two scenes
before each location and three for the closing story.

  data/img/slide/band.tga          1024 x 230  the dark band under the captions (bottom of the screen)
  data/img/slide/traveller.tga     300 x 400   Wren, the traveller: hooded teal cloak, staff and lantern;
                                               placed in the scenes at any size of that shape
  data/img/slide/1_road.jpg ...    1024 x 768  the scenes, one picture each:
      1 the village square  1_road (the valley seen from the pass), 1_square (the silent square, the note)
      2 the old mill        2_mill (the stopped wheel), 2_door (the lamp carved over the door)
      3 the lighthouse      3_shore (the dark tower across the lake), 3_lamp (the empty lamp room)
      4 the forest chapel   4_forest (the bell tower among the pines), 4_chapel (warm candles inside)
      5 the manor           5_gates (one lit window), 5_window (a shadow holding the amber lamp)
      6 the closing story   6_lamp (the lamp lit again), 6_valley (every light awake), 6_square (home)
Keep what matters above y 540: the band and the caption cover the bottom of the screen.
"""

import math

import numpy as np

from kit import mockup, picture
from kit.draw import (AMBER, AMBER_LIGHT, BERRY, BRASS, BRASS_DARK, INK, LEAF, PARCHMENT, TEAL, WOOD, WOOD_DARK,
                      WOOD_LIGHT, alpha, arch, darken, drop_shadow, fill_path, fill_path_rect, glow, hex, hills,
                      lighten, linear, paint_surface, pine, polygon, radial, rounded_rect, shaded, stars,
                      stone_texture, stroke_path, surface_from, tint, valley, value_noise, vignette)

W, H = 1024, 768
STONE = hex("#8a8276")
STONE_DARK = hex("#4e4842")
PLASTER = hex("#d9c7a0")
ROOF = hex("#7a3b2a")
CLOAK = TEAL
SKIN = hex("#e8b48c")


# ---------------------------------------------------------------------------
# Shared pieces


def sky(cr, top, middle, bottom, horizon=0.6):
    fill_path_rect(cr, 0, 0, W, H, linear(0, 0, 0, H * horizon, [(0, top), (0.6, middle), (1, bottom)]))


def moon(cr, x, y, r):
    glow(cr, x, y, r * 5, hex("#dfe6ff"), 0.35)
    cr.arc(x, y, r, 0, 2 * math.pi)
    fill_path(cr, radial(x, y, 0, r, [(0, hex("#fffdf0")), (1, hex("#d8dcc8"))], fx=x - r * 0.3, fy=y - r * 0.3))
    for dx, dy, rr in ((-0.3, -0.2, 0.18), (0.25, 0.3, 0.12), (0.1, -0.35, 0.09)):
        cr.arc(x + dx * r, y + dy * r, rr * r, 0, 2 * math.pi)
        fill_path(cr, (0.75, 0.76, 0.7, 0.5))


def lit_window(cr, x, y, w, h, lit=True, arched=False, bars=True):
    """A window in a wall: warm and glowing when lit, dark glass when not."""
    if lit:
        glow(cr, x + w / 2, y + h / 2, max(w, h) * 1.6, AMBER_LIGHT, 0.35)
    if arched:
        arch(cr, x, y, w, h)
    else:
        cr.rectangle(x, y, w, h)
    glass = linear(0, y, 0, y + h, [(0, AMBER_LIGHT), (1, AMBER)]) if lit else \
        linear(0, y, 0, y + h, [(0, hex("#3a4660")), (1, hex("#1c2234"))])
    fill_path(cr, glass, preserve=True)
    stroke_path(cr, WOOD_DARK, 3)
    if bars:
        cr.move_to(x + w / 2, y + (w / 2 if arched else 0))
        cr.line_to(x + w / 2, y + h)
        cr.move_to(x, y + h * 0.55)
        cr.line_to(x + w, y + h * 0.55)
        stroke_path(cr, WOOD_DARK, 2)


def house(cr, x, base, w, h, wall, roof, lit=(False, False), timber=True, door=True, seed=0):
    """A village house seen from the front: plaster wall with timbers, a
    steep tiled roof with a chimney, two windows and a door."""
    roof_h = w * 0.55
    drop_shadow(cr, lambda c: c.rectangle(x, base - h, w, h), dx=5, dy=4, blur=6, strength=0.4)
    cr.rectangle(x, base - h, w, h)
    fill_path(cr, linear(x, 0, x + w, 0, [(0, lighten(wall, 0.08)), (1, darken(wall, 0.2))]), preserve=True)
    stroke_path(cr, darken(wall, 0.6), 2)
    if timber:
        for tx in (x + 4, x + w - 4):
            cr.move_to(tx, base - h)
            cr.line_to(tx, base)
        cr.move_to(x, base - h * 0.5)
        cr.line_to(x + w, base - h * 0.5)
        cr.move_to(x + 4, base - h * 0.5)
        cr.line_to(x + w * 0.3, base - h)
        cr.move_to(x + w - 4, base - h * 0.5)
        cr.line_to(x + w * 0.7, base - h)
        stroke_path(cr, WOOD_DARK, 5)
    # chimney, then the roof over it
    cr.rectangle(x + w * 0.68, base - h - roof_h * 0.9, w * 0.12, roof_h * 0.6)
    fill_path(cr, darken(STONE, 0.2))
    cr.move_to(x - w * 0.08, base - h)
    cr.line_to(x + w / 2, base - h - roof_h)
    cr.line_to(x + w * 1.08, base - h)
    cr.close_path()
    fill_path(cr, linear(0, base - h - roof_h, 0, base - h, [(0, lighten(roof, 0.15)), (1, darken(roof, 0.3))]),
              preserve=True)
    stroke_path(cr, darken(roof, 0.6), 2)
    for i in range(1, 5):  # rows of tiles
        t = i / 5
        cr.move_to(x + w / 2 - (w * 0.58) * t, base - h - roof_h * (1 - t))
        cr.line_to(x + w / 2 + (w * 0.58) * t, base - h - roof_h * (1 - t))
        stroke_path(cr, alpha(darken(roof, 0.5), 0.6), 1.5)
    ww = w * 0.2
    lit_window(cr, x + w * 0.16, base - h * 0.88, ww, ww * 1.2, lit[0])
    lit_window(cr, x + w * 0.64, base - h * 0.88, ww, ww * 1.2, lit[1])
    if door:
        dw = w * 0.24
        arch(cr, x + w / 2 - dw / 2, base - h * 0.3 - dw / 2, dw, h * 0.3 + dw / 2)
        fill_path(cr, linear(0, base - h * 0.4, 0, base, [(0, WOOD_LIGHT), (1, WOOD_DARK)]), preserve=True)
        stroke_path(cr, INK, 2)


def cobbles(cr, top, seed, colour=STONE):
    """A cobbled ground from `top` to the bottom, the rows shrinking into the distance."""
    fill_path_rect(cr, 0, top, W, H - top, linear(0, top, 0, H, [(0, darken(colour, 0.35)), (1, darken(colour, 0.1))]))
    rng = np.random.default_rng(seed)
    y, row = top + 3, 0
    while y < H:
        size = 8 + (y - top) / (H - top) * 38
        x = -rng.random() * size
        while x < W:
            w = size * (0.8 + rng.random() * 0.5)
            rounded_rect(cr, x + 1.5, y, w - 3, size * 0.55, size * 0.18)
            shade = 0.1 + rng.random() * 0.25
            fill_path(cr, darken(colour, shade), preserve=True)
            stroke_path(cr, alpha(INK, 0.35), 1)
            x += w
        y += size * 0.6
        row += 1


def grass(cr, top, seed, colour=LEAF):
    fill_path_rect(cr, 0, top, W, H - top, linear(0, top, 0, H, [(0, darken(colour, 0.35)), (1, darken(colour, 0.6))]))
    rng = np.random.default_rng(seed)
    for _ in range(500):
        x, y = rng.random() * W, top + rng.random() ** 0.7 * (H - top)
        s = 4 + (y - top) / (H - top) * 14
        cr.move_to(x, y)
        cr.line_to(x + (rng.random() - 0.5) * s * 0.6, y - s)
        stroke_path(cr, alpha(lighten(colour, rng.random() * 0.3), 0.6), 1.2)


def lantern(cr, x, y, s, lit=True):
    """A small brass lantern hanging from (x, y), s its height."""
    cr.move_to(x, y)
    cr.line_to(x, y + s * 0.15)
    stroke_path(cr, BRASS_DARK, max(1.0, s * 0.05))
    if lit:
        glow(cr, x, y + s * 0.55, s * 1.25, AMBER_LIGHT, 0.5)
    polygon(cr, ((x - s * 0.3, y + s * 0.25), (x + s * 0.3, y + s * 0.25), (x + s * 0.25, y + s * 0.9),
                 (x - s * 0.25, y + s * 0.9)))
    fill_path(cr, linear(0, y, 0, y + s, [(0, AMBER_LIGHT), (1, AMBER)]) if lit else hex("#3a3a44"), preserve=True)
    stroke_path(cr, BRASS_DARK, max(1.0, s * 0.06))
    cr.move_to(x - s * 0.36, y + s * 0.25)
    cr.line_to(x, y + s * 0.1)
    cr.line_to(x + s * 0.36, y + s * 0.25)
    cr.close_path()
    fill_path(cr, BRASS)
    cr.rectangle(x - s * 0.32, y + s * 0.88, s * 0.64, s * 0.1)
    fill_path(cr, BRASS)


def figure(cr, x, base, h, cloak=CLOAK, hood=True, beard=False, staff=True, lamp=True, facing=1):
    """A standing person drawn at (x, base) h tall: boots, a long cloak with
    a hood or a hat, a satchel, a staff in one hand and a lantern in the other."""
    s = h / 400.0
    cr.save()
    cr.translate(x, base)
    cr.scale(s * facing, s)
    # shadow
    cr.save()
    cr.scale(1, 0.22)
    cr.arc(0, 0, 70, 0, 2 * math.pi)
    cr.restore()
    fill_path(cr, (0, 0, 0, 0.35))
    if staff:
        cr.move_to(-62, 0)
        cr.line_to(-56, -330)
        stroke_path(cr, WOOD_DARK, 11)
        cr.move_to(-62, 0)
        cr.line_to(-56, -330)
        stroke_path(cr, WOOD_LIGHT, 5)
    # boots
    for bx in (-22, 12):
        shaded(cr, lambda c, bx=bx: rounded_rect(c, bx, -44, 28, 44, 8), hex("#4a2e1c"), width=2.5)

    def body(c):
        c.move_to(-30, -270)
        c.curve_to(-52, -200, -62, -110, -70, -40)
        c.curve_to(-30, -30, 30, -30, 70, -40)
        c.curve_to(62, -110, 52, -200, 30, -270)
        c.close_path()
    shaded(cr, body, cloak, width=3)
    # the cloak's folds
    for fx in (-32, -8, 18, 40):
        cr.move_to(fx * 0.5, -230)
        cr.curve_to(fx * 0.8, -160, fx, -100, fx * 1.15, -42)
        stroke_path(cr, alpha(darken(cloak, 0.5), 0.5), 2.5)
    # satchel strap and bag
    cr.move_to(-28, -262)
    cr.line_to(40, -140)
    stroke_path(cr, hex("#6b3f22"), 8)
    shaded(cr, lambda c: rounded_rect(c, 22, -160, 48, 42, 8), hex("#8a5a32"), width=2.5)
    # arms: one to the staff, one holding the lantern out
    cr.move_to(-34, -240)
    cr.curve_to(-55, -200, -60, -180, -58, -170)
    stroke_path(cr, darken(cloak, 0.25), 20)
    cr.arc(-57, -168, 10, 0, 2 * math.pi)
    fill_path(cr, SKIN)
    if lamp:
        cr.move_to(34, -240)
        cr.curve_to(60, -210, 78, -190, 86, -176)
        stroke_path(cr, darken(cloak, 0.25), 20)
        cr.arc(88, -172, 10, 0, 2 * math.pi)
        fill_path(cr, SKIN)
        lantern(cr, 88, -166, 64)
    # head
    cr.arc(0, -300, 32, 0, 2 * math.pi)
    fill_path(cr, radial(-8, -310, 4, 36, [(0, lighten(SKIN, 0.2)), (1, darken(SKIN, 0.15))]), preserve=True)
    stroke_path(cr, darken(SKIN, 0.5), 2)
    for ex in (-10, 12):
        cr.arc(ex, -304, 3.2, 0, 2 * math.pi)
        fill_path(cr, INK)
    cr.arc(2, -290, 9, 0.2 * math.pi, 0.8 * math.pi)
    stroke_path(cr, darken(SKIN, 0.5), 2)
    if beard:
        cr.move_to(-26, -296)
        cr.curve_to(-24, -250, 24, -250, 26, -296)
        cr.curve_to(10, -280, -10, -280, -26, -296)
        fill_path(cr, hex("#d8d4cc"), preserve=True)
        stroke_path(cr, hex("#8c877e"), 2)
    if hood:
        cr.move_to(-40, -262)
        cr.curve_to(-52, -320, -30, -348, 0, -350)
        cr.curve_to(30, -348, 52, -320, 40, -262)
        cr.curve_to(30, -300, 24, -326, 0, -328)
        cr.curve_to(-24, -326, -30, -300, -40, -262)
        cr.close_path()
        shaded(cr, lambda c: None, cloak, width=3, box=(-52, -350, 52, -262))
    else:
        # a wide-brimmed hat
        cr.save()
        cr.translate(0, -326)
        cr.scale(1, 0.28)
        cr.arc(0, 0, 58, 0, 2 * math.pi)
        cr.restore()
        fill_path(cr, darken(cloak, 0.3), preserve=True)
        stroke_path(cr, INK, 2)
        shaded(cr, lambda c: rounded_rect(c, -30, -370, 60, 46, 10), darken(cloak, 0.2), width=2.5)
        cr.rectangle(-30, -340, 60, 8)
        fill_path(cr, BERRY)
    cr.restore()


@picture("data/img/slide/traveller.tga", 300, 400)
def traveller(cr, cell):
    figure(cr, 120, 392, 380)


@picture("data/img/slide/band.tga", 1024, 230)
def band(cr, cell):
    fill_path_rect(cr, 0, 0, cell.w, cell.h, linear(0, 0, 0, cell.h, [(0, (0.05, 0.03, 0.02, 0)), (0.35, (0.05, 0.03, 0.02, 0.62)),
                                                                       (1, (0.04, 0.02, 0.01, 0.85))]))
    # a thin amber rule over the caption
    cr.move_to(160, 62)
    cr.line_to(cell.w - 160, 62)
    stroke_path(cr, alpha(AMBER, 0.5), 1.5)
    for x in (160, cell.w - 160):
        cr.arc(x, 62, 3, 0, 2 * math.pi)
        fill_path(cr, alpha(AMBER, 0.7))


# ---------------------------------------------------------------------------
# 1: the village square


@picture("data/img/slide/1_road.jpg", W, H)
def road(cr, cell):
    # the valley at sunset, seen from the pass above it
    valley(cr, W, 640, seed=211, dusk=0.1)
    # the pass: a dark hillside in front with the road winding down into the valley
    cr.move_to(0, 470)
    cr.curve_to(240, 440, 420, 500, 640, 520)
    cr.curve_to(800, 536, 940, 510, W, 496)
    cr.line_to(W, H)
    cr.line_to(0, H)
    cr.close_path()
    fill_path(cr, linear(0, 440, 0, H, [(0, hex("#3e3629")), (0.4, hex("#221d16")), (1, hex("#15120e"))]))
    cr.move_to(180, H)
    cr.curve_to(300, 620, 430, 540, 560, 522)
    cr.curve_to(610, 516, 660, 520, 700, 526)
    cr.line_to(716, 532)
    cr.curve_to(640, 540, 520, 600, 470, H)
    cr.close_path()
    fill_path(cr, linear(0, 510, 0, H, [(0, hex("#a88356")), (0.5, hex("#6a5036")), (1, hex("#3a2c1e"))]))
    for px, py, ph in ((40, 500, 170), (110, 490, 120), (940, 520, 190), (1000, 512, 140), (880, 516, 100)):
        pine(cr, px, py, ph, hex("#12110f"))
    # a signpost by the road, pointing down to the village
    cr.move_to(770, 540)
    cr.line_to(770, 430)
    stroke_path(cr, WOOD_DARK, 8)
    polygon(cr, ((716, 442), (822, 442), (836, 456), (822, 470), (716, 470)))
    fill_path(cr, linear(0, 442, 0, 470, [(0, WOOD_LIGHT), (1, WOOD)]), preserve=True)
    stroke_path(cr, WOOD_DARK, 2.5)
    for i in range(3):
        cr.move_to(730 + i * 26, 456)
        cr.line_to(748 + i * 26, 456)
        stroke_path(cr, alpha(INK, 0.7), 2)
    vignette(cr, W, H, 0.45)


@picture("data/img/slide/1_square.jpg", W, H)
def square(cr, cell):
    sky(cr, hex("#1d2440"), hex("#3a3a5e"), hex("#8a5a5a"), horizon=0.5)
    stars(cr, W, H, 80, 212, max_y=180)
    moon(cr, 830, 90, 34)
    base = 470
    for x, w, h, wall, roof in ((-40, 210, 220, PLASTER, ROOF), (180, 170, 260, hex("#c8b48e"), hex("#5a4a52")),
                                (620, 180, 250, hex("#d2bc94"), hex("#6b3a2a")), (810, 250, 210, PLASTER, ROOF)):
        house(cr, x, base, w, h, darken(wall, 0.35), darken(roof, 0.2))
    cobbles(cr, base, 213)
    # the fountain in the middle of the square
    cx, cy = 512, 560
    cr.save()
    cr.translate(cx, cy)
    cr.scale(1, 0.32)
    cr.arc(0, 0, 170, 0, 2 * math.pi)
    cr.restore()
    fill_path(cr, linear(0, cy - 60, 0, cy + 60, [(0, lighten(STONE, 0.1)), (1, STONE_DARK)]), preserve=True)
    stroke_path(cr, INK, 2.5)
    cr.save()
    cr.translate(cx, cy - 6)
    cr.scale(1, 0.28)
    cr.arc(0, 0, 150, 0, 2 * math.pi)
    cr.restore()
    fill_path(cr, linear(0, cy - 50, 0, cy + 40, [(0, hex("#28324a")), (1, hex("#4a5a78"))]))
    shaded(cr, lambda c: c.rectangle(cx - 16, cy - 150, 32, 145), STONE, width=2.5)
    cr.save()
    cr.translate(cx, cy - 150)
    cr.scale(1, 0.3)
    cr.arc(0, 0, 70, 0, 2 * math.pi)
    cr.restore()
    fill_path(cr, lighten(STONE, 0.05), preserve=True)
    stroke_path(cr, INK, 2)
    # the notice board with the note
    shaded(cr, lambda c: c.rectangle(236, 420, 14, 160), WOOD, width=2)
    shaded(cr, lambda c: c.rectangle(366, 420, 14, 160), WOOD, width=2)
    shaded(cr, lambda c: rounded_rect(c, 220, 380, 176, 120, 6), WOOD, width=3)
    cr.rectangle(234, 394, 148, 92)
    fill_path(cr, hex("#5a3a22"))
    cr.save()
    cr.translate(300, 438)
    cr.rotate(-0.06)
    cr.rectangle(-36, -32, 72, 64)
    fill_path(cr, PARCHMENT, preserve=True)
    stroke_path(cr, alpha(INK, 0.6), 1.5)
    for i in range(5):
        cr.move_to(-28, -20 + i * 10)
        cr.line_to(24 - (i % 2) * 14, -20 + i * 10)
        stroke_path(cr, alpha(INK, 0.75), 1.5)
    cr.arc(0, -30, 3.5, 0, 2 * math.pi)
    fill_path(cr, BERRY)
    cr.restore()
    glow(cr, 300, 438, 90, AMBER_LIGHT, 0.18)

    vignette(cr, W, H, 0.55)


# ---------------------------------------------------------------------------
# 2: the old mill


def water(cr, top, bottom, seed, light=hex("#8fb0c8"), deep=hex("#1e3448")):
    fill_path_rect(cr, 0, top, W, bottom - top, linear(0, top, 0, bottom, [(0, light), (1, deep)]))
    rng = np.random.default_rng(seed)
    for _ in range(70):
        x, y = rng.random() * W, top + rng.random() * (bottom - top)
        half = 10 + rng.random() * 40
        cr.move_to(x - half, y)
        cr.line_to(x + half, y)
        stroke_path(cr, (1, 1, 1, 0.08 + rng.random() * 0.12), 1.5)


def waterwheel(cr, cx, cy, r, spokes=8):
    for ring in (r, r * 0.82):
        cr.arc(cx, cy, ring, 0, 2 * math.pi)
        stroke_path(cr, WOOD_DARK, 14)
        cr.arc(cx, cy, ring, 0, 2 * math.pi)
        stroke_path(cr, WOOD, 8)
    for i in range(spokes):
        a = i * 2 * math.pi / spokes + 0.2
        cr.move_to(cx, cy)
        cr.line_to(cx + math.cos(a) * r, cy + math.sin(a) * r)
        stroke_path(cr, WOOD_DARK, 10)
        cr.move_to(cx, cy)
        cr.line_to(cx + math.cos(a) * r, cy + math.sin(a) * r)
        stroke_path(cr, WOOD, 5)
    for i in range(spokes * 2):  # the paddles
        a = i * math.pi / spokes
        x0, y0 = cx + math.cos(a) * r, cy + math.sin(a) * r
        x1, y1 = cx + math.cos(a) * (r + 26), cy + math.sin(a) * (r + 26)
        cr.move_to(x0, y0)
        cr.line_to(x1, y1)
        stroke_path(cr, WOOD_DARK, 12)
    cr.arc(cx, cy, r * 0.14, 0, 2 * math.pi)
    fill_path(cr, BRASS_DARK, preserve=True)
    stroke_path(cr, INK, 2)


def stone_wall(cr, x, y, w, h, seed, base=STONE):
    cr.save()
    cr.rectangle(x, y, w, h)
    cr.clip()
    paint_surface(cr, stone_texture(int(w), int(h), seed=seed, base=base), x, y)
    rng = np.random.default_rng(seed)
    row, yy = 0, y
    while yy < y + h:
        bh = 22 + rng.random() * 10
        xx = x - (row % 2) * 20
        while xx < x + w:
            bw = 36 + rng.random() * 30
            rounded_rect(cr, xx + 1, yy + 1, bw - 2, bh - 2, 4)
            stroke_path(cr, alpha(INK, 0.35), 1.5)
            xx += bw
        yy += bh
        row += 1
    cr.restore()


def inner_wall(cr, seed, base, cy, r0, r1, centre, dark):
    """A stone wall filling the picture, darkening from a lit centre outwards."""
    stone_wall(cr, 0, 0, W, H, seed, base=base)
    fill_path_rect(cr, 0, 0, W, H, radial(512, cy, r0, r1, [(0, centre), (1, (0, 0, 0, dark))]))


@picture("data/img/slide/2_mill.jpg", W, H)
def mill(cr, cell):
    sky(cr, hex("#5a7aa0"), hex("#a0b4c0"), hex("#e8d0a0"), horizon=0.55)
    hills(cr, W, H, 300, 30, hex("#6a8060"), hex("#4a6048"), 221, 200)
    for i in range(16):
        x = 20 + i * 66
        pine(cr, x, 330 + (i * 37) % 30, 80 + (i * 53) % 50, hex("#2e4030"))
    grass(cr, 340, 222)
    # the stream running under the wheel and away to the right, below the
    # grassy bank where Wren stands (data/menu/slide/slide_2.xml)
    cr.move_to(0, 470)
    cr.curve_to(300, 450, 560, 500, 760, 530)
    cr.curve_to(860, 545, 940, 560, W, 562)
    cr.line_to(W, 640)
    cr.curve_to(600, 620, 300, 580, 0, 610)
    cr.close_path()
    cr.save()
    cr.clip()
    water(cr, 440, 620, 223)
    cr.restore()
    # the mill: a stone ground floor, timber above, a steep roof
    stone_wall(cr, 420, 280, 360, 200, 224)
    cr.rectangle(420, 280, 360, 200)
    stroke_path(cr, INK, 3)
    house(cr, 430, 290, 340, 110, darken(PLASTER, 0.1), hex("#5a3a2e"), lit=(False, False), door=False)
    lit_window(cr, 470, 340, 50, 70, lit=False)
    lit_window(cr, 680, 340, 50, 70, lit=False)
    arch(cr, 570, 360, 60, 120)
    fill_path(cr, linear(0, 360, 0, 480, [(0, WOOD_LIGHT), (1, WOOD_DARK)]), preserve=True)
    stroke_path(cr, INK, 2.5)
    waterwheel(cr, 340, 400, 120)
    # a trough bringing no water any more
    cr.rectangle(240, 250, 230, 20)
    fill_path(cr, WOOD, preserve=True)
    stroke_path(cr, WOOD_DARK, 2)
    vignette(cr, W, H, 0.4)


@picture("data/img/slide/2_door.jpg", W, H)
def mill_door(cr, cell):
    stone_wall(cr, 0, 0, W, H, 225, base=hex("#8e8678"))
    fill_path_rect(cr, 0, 0, W, H, linear(0, 0, W, 0, [(0, (0, 0, 0, 0.35)), (0.5, (0, 0, 0, 0)), (1, (0, 0, 0, 0.4))]))
    # the door in its frame
    dx, dy, dw, dh = 332, 150, 360, 520
    arch(cr, dx - 30, dy + 120 - dw / 2, dw + 60, dh - 120 + dw / 2)
    fill_path(cr, linear(0, dy, 0, dy + dh, [(0, lighten(STONE, 0.15)), (1, STONE_DARK)]), preserve=True)
    stroke_path(cr, INK, 3)
    arch(cr, dx, dy + 150 - dw / 2, dw, dh - 150 + dw / 2)
    cr.save()
    cr.clip_preserve()
    for i in range(6):
        x = dx + i * dw / 6
        cr.rectangle(x, dy - 40, dw / 6, dh + 40)
        fill_path(cr, linear(x, 0, x + dw / 6, 0, [(0, lighten(WOOD, 0.1)), (1, darken(WOOD, 0.3))]), preserve=True)
        stroke_path(cr, WOOD_DARK, 2)
    cr.restore()
    stroke_path(cr, INK, 3)
    for y in (dy + 190, dy + 420):
        cr.rectangle(dx - 8, y, dw * 0.7, 22)
        fill_path(cr, hex("#2e2a28"), preserve=True)
        stroke_path(cr, INK, 2)
        for x in (dx + 20, dx + 80, dx + 140, dx + 200):
            cr.arc(x, y + 11, 4, 0, 2 * math.pi)
            fill_path(cr, hex("#6a6460"))
    cr.arc(dx + dw - 60, dy + 330, 16, 0, 2 * math.pi)
    stroke_path(cr, hex("#2e2a28"), 6)
    # the little lamp carved over the door, lit by the traveller's lantern
    cx, cy = dx + dw / 2, dy + 20
    glow(cr, cx, cy + 10, 160, AMBER_LIGHT, 0.3)
    cr.save()
    cr.translate(cx, cy)
    for colour, width in ((hex("#3a342e"), 9), (hex("#d8c8a0"), 3)):
        cr.move_to(-30, -30)
        cr.line_to(30, -30)
        cr.line_to(22, 40)
        cr.line_to(-22, 40)
        cr.close_path()
        cr.move_to(-38, -30)
        cr.line_to(0, -58)
        cr.line_to(38, -30)
        cr.move_to(0, -58)
        cr.line_to(0, -76)
        cr.move_to(-26, 40)
        cr.line_to(26, 40)
        cr.move_to(0, 22)
        cr.curve_to(-12, 8, -6, -4, 0, -14)
        cr.curve_to(6, -4, 12, 8, 0, 22)
        stroke_path(cr, colour, width)
    cr.restore()
    vignette(cr, W, H, 0.55)


# ---------------------------------------------------------------------------
# 3: the lighthouse


def lighthouse(cr, x, base, h, lit=False):
    top_w, base_w = h * 0.14, h * 0.24
    if lit:
        for a in (-0.25, 0.22):
            cr.move_to(x, base - h + 30)
            cr.line_to(x + math.cos(a) * 900, base - h + 30 + math.sin(a) * 900 - 120)
            cr.line_to(x + math.cos(a) * 900, base - h + 30 + math.sin(a) * 900 + 120)
            cr.close_path()
            fill_path(cr, radial(x, base - h + 30, 10, 900, [(0, alpha(AMBER_LIGHT, 0.55)), (1, alpha(AMBER_LIGHT, 0))]))
            cr.move_to(x, base - h + 30)
            cr.line_to(x - math.cos(a) * 900, base - h + 30 + math.sin(a) * 900 - 120)
            cr.line_to(x - math.cos(a) * 900, base - h + 30 + math.sin(a) * 900 + 120)
            cr.close_path()
            fill_path(cr, radial(x, base - h + 30, 10, 900, [(0, alpha(AMBER_LIGHT, 0.4)), (1, alpha(AMBER_LIGHT, 0))]))
        glow(cr, x, base - h + 30, 120, AMBER_LIGHT, 0.8)

    def tower(c):
        c.move_to(x - base_w / 2, base)
        c.line_to(x - top_w / 2, base - h + 60)
        c.line_to(x + top_w / 2, base - h + 60)
        c.line_to(x + base_w / 2, base)
        c.close_path()
    shaded(cr, tower, hex("#e8e0d0"), width=2.5, highlight=False)
    cr.save()
    tower(cr)
    cr.clip()
    for i in range(3):  # red bands
        y = base - h * (0.2 + i * 0.25)
        cr.rectangle(x - base_w, y, base_w * 2, h * 0.09)
        fill_path(cr, BERRY)
    fill_path_rect(cr, x, base - h, base_w, h, linear(x, 0, x + base_w / 2, 0, [(0, (0, 0, 0, 0)), (1, (0, 0, 0, 0.35))]))
    cr.restore()
    # gallery, lamp room and cap
    cr.rectangle(x - top_w * 0.75, base - h + 52, top_w * 1.5, 10)
    fill_path(cr, hex("#2a2a30"))
    cr.rectangle(x - top_w * 0.45, base - h + 8, top_w * 0.9, 44)
    fill_path(cr, linear(0, base - h + 8, 0, base - h + 52, [(0, AMBER_LIGHT), (1, AMBER)]) if lit else hex("#1e2430"),
              preserve=True)
    stroke_path(cr, hex("#2a2a30"), 3)
    cr.move_to(x - top_w * 0.55, base - h + 8)
    cr.line_to(x, base - h - 22)
    cr.line_to(x + top_w * 0.55, base - h + 8)
    cr.close_path()
    fill_path(cr, hex("#3a3a44"), preserve=True)
    stroke_path(cr, INK, 2)


def rocks(cr, x, base, w, seed):
    rng = np.random.default_rng(seed)
    for i in range(7):
        rx = x + rng.random() * w
        rw, rh = 40 + rng.random() * 80, 30 + rng.random() * 60
        cr.move_to(rx - rw / 2, base)
        cr.curve_to(rx - rw / 2, base - rh, rx + rw / 3, base - rh * 1.1, rx + rw / 2, base)
        cr.close_path()
        shaded(cr, lambda c: None, hex("#5a5650"), width=2, box=(rx - rw / 2, base - rh, rx + rw / 2, base),
               highlight=False)


@picture("data/img/slide/3_shore.jpg", W, H)
def shore(cr, cell):
    sky(cr, hex("#1a2240"), hex("#4a4a70"), hex("#c08068"), horizon=0.55)
    stars(cr, W, H, 90, 231, max_y=220)
    hills(cr, W, H, 360, 24, hex("#3a3650"), hex("#2a2840"), 232, 220)
    water(cr, 370, H, 233, light=hex("#8a7088"), deep=hex("#1a2238"))
    rocks(cr, 600, 410, 300, 234)
    lighthouse(cr, 760, 400, 300)
    # boats tied up at a jetty in front
    for bx in (140, 330):
        cr.move_to(bx, 500)
        cr.line_to(bx + 130, 500)
        cr.curve_to(bx + 120, 530, bx + 20, 530, bx, 500)
        cr.close_path()
        fill_path(cr, linear(0, 500, 0, 530, [(0, WOOD_LIGHT), (1, WOOD_DARK)]), preserve=True)
        stroke_path(cr, INK, 2)
        cr.move_to(bx + 65, 500)
        cr.line_to(bx + 65, 400)
        stroke_path(cr, WOOD_DARK, 4)
    cr.rectangle(0, 520, 520, 18)
    fill_path(cr, WOOD, preserve=True)
    stroke_path(cr, WOOD_DARK, 2)
    for px in range(20, 520, 90):
        cr.rectangle(px, 520, 12, 80)
        fill_path(cr, WOOD_DARK)
    vignette(cr, W, H, 0.5)


@picture("data/img/slide/3_lamp.jpg", W, H)
def lamp_room(cr, cell):
    # night through the lamp room's windows
    sky(cr, hex("#0e1428"), hex("#1e2a4a"), hex("#3a4a6a"), horizon=0.8)
    stars(cr, W, H, 160, 235, max_y=500)
    # window frames
    for x in range(0, W + 1, 256):
        cr.rectangle(x - 14, 0, 28, H)
        fill_path(cr, linear(x - 14, 0, x + 14, 0, [(0, hex("#2a2a30")), (0.5, hex("#5a5a64")), (1, hex("#2a2a30"))]))
    cr.rectangle(0, 520, W, H - 520)
    fill_path(cr, linear(0, 520, 0, H, [(0, hex("#3a3a44")), (1, hex("#1a1a20"))]))
    # the cradle with the amber lens and no lamp in it
    cx, cy = 512, 350
    cr.save()
    cr.translate(cx, 520)
    cr.scale(1, 0.25)
    cr.arc(0, 0, 200, 0, 2 * math.pi)
    cr.restore()
    fill_path(cr, hex("#4a4a54"), preserve=True)
    stroke_path(cr, INK, 2)
    for sx in (-150, 150):
        cr.move_to(cx + sx, 520)
        cr.line_to(cx + sx * 0.6, cy)
        stroke_path(cr, BRASS_DARK, 12)
        cr.move_to(cx + sx, 520)
        cr.line_to(cx + sx * 0.6, cy)
        stroke_path(cr, BRASS, 6)
    # the lens: amber glass rings, empty in the middle
    glow(cr, cx, cy - 40, 220, AMBER, 0.25)
    for i, r in enumerate((150, 120, 92, 66)):
        cr.arc(cx, cy - 40, r, 0, 2 * math.pi)
        stroke_path(cr, alpha(lighten(AMBER, 0.1 * i), 0.75), 18)
        cr.arc(cx, cy - 40, r, 0, 2 * math.pi)
        stroke_path(cr, alpha(AMBER_LIGHT, 0.6), 3)
    cr.arc(cx, cy - 40, 44, 0, 2 * math.pi)
    fill_path(cr, hex("#141820"), preserve=True)
    stroke_path(cr, BRASS_DARK, 4)
    # the empty lamp seat, and dust
    cr.rectangle(cx - 40, cy + 96, 80, 26)
    fill_path(cr, BRASS_DARK, preserve=True)
    stroke_path(cr, INK, 2)
    vignette(cr, W, H, 0.6)


# ---------------------------------------------------------------------------
# 4: the forest chapel


def chapel(cr, x, base, w, h, lit=False):
    """A small stone chapel with a bell tower, a round window and an arched door."""
    tw = w * 0.34
    stone_wall(cr, x, base - h, w, h, 241, base=hex("#9a9284"))
    cr.rectangle(x, base - h, w, h)
    stroke_path(cr, INK, 3)
    cr.move_to(x - 14, base - h)
    cr.line_to(x + w / 2, base - h - w * 0.42)
    cr.line_to(x + w + 14, base - h)
    cr.close_path()
    fill_path(cr, linear(0, base - h - w * 0.4, 0, base - h, [(0, hex("#5a5a6a")), (1, hex("#2e2e3a"))]), preserve=True)
    stroke_path(cr, INK, 2.5)
    # the bell tower over the front
    tx = x + w / 2 - tw / 2
    stone_wall(cr, tx, base - h - w * 0.75, tw, w * 0.4, 242, base=hex("#a29a8c"))
    cr.rectangle(tx, base - h - w * 0.75, tw, w * 0.4)
    stroke_path(cr, INK, 3)
    arch(cr, tx + tw * 0.25, base - h - w * 0.62 - tw * 0.25, tw * 0.5, w * 0.22 + tw * 0.25)
    fill_path(cr, hex("#16161e"))
    cr.arc(tx + tw / 2, base - h - w * 0.5, tw * 0.14, 0, math.pi)
    fill_path(cr, BRASS, preserve=True)
    stroke_path(cr, BRASS_DARK, 2)
    cr.move_to(tx - 10, base - h - w * 0.75)
    cr.line_to(tx + tw / 2, base - h - w * 1.05)
    cr.line_to(tx + tw + 10, base - h - w * 0.75)
    cr.close_path()
    fill_path(cr, hex("#3a3a48"), preserve=True)
    stroke_path(cr, INK, 2)
    cr.move_to(tx + tw / 2, base - h - w * 1.05)
    cr.line_to(tx + tw / 2, base - h - w * 1.18)
    cr.move_to(tx + tw / 2 - 10, base - h - w * 1.13)
    cr.line_to(tx + tw / 2 + 10, base - h - w * 1.13)
    stroke_path(cr, INK, 4)
    # round window and door
    rx, ry, rr = x + w / 2, base - h * 0.72, w * 0.1
    if lit:
        glow(cr, rx, ry, rr * 3, AMBER_LIGHT, 0.4)
    cr.arc(rx, ry, rr, 0, 2 * math.pi)
    fill_path(cr, AMBER_LIGHT if lit else hex("#28304a"), preserve=True)
    stroke_path(cr, INK, 3)
    for i in range(4):
        a = i * math.pi / 4
        cr.move_to(rx - math.cos(a) * rr, ry - math.sin(a) * rr)
        cr.line_to(rx + math.cos(a) * rr, ry + math.sin(a) * rr)
    stroke_path(cr, INK, 2)
    dw = w * 0.22
    if lit:
        glow(cr, x + w / 2, base - h * 0.2, dw * 1.6, AMBER_LIGHT, 0.45)
    arch(cr, x + w / 2 - dw / 2, base - h * 0.32 - dw / 2, dw, h * 0.32 + dw / 2)
    fill_path(cr, linear(0, base - h * 0.5, 0, base, [(0, AMBER_LIGHT), (1, AMBER)]) if lit else WOOD_DARK,
              preserve=True)
    stroke_path(cr, INK, 2.5)


def mist(cr, y, h, seed, strength=0.5):
    f = value_noise(W, int(h), 160, 30, seed=seed, octaves=3)
    a = np.clip((f - 0.35) * 1.6, 0, 1) * strength
    yy = np.linspace(0, 1, int(h))[:, None]
    a = a * np.sin(yy * math.pi)
    r, g, b = tint(f, hex("#a8b0b8"), hex("#e0e4e8"))
    paint_surface(cr, surface_from(r, g, b, a), 0, y)


@picture("data/img/slide/4_forest.jpg", W, H)
def forest(cr, cell):
    sky(cr, hex("#2a3a48"), hex("#506a70"), hex("#a0b0a0"), horizon=0.6)
    rng = np.random.default_rng(243)
    for layer, (colour, base, size) in enumerate(((hex("#40584e"), 330, 200), (hex("#2c4038"), 400, 280))):
        for i in range(22):
            x = rng.random() * W
            pine(cr, x, base + rng.random() * 30, size * (0.7 + rng.random() * 0.5), colour)
        mist(cr, base - 140, 180, 244 + layer, 0.35)
    chapel(cr, 560, 420, 200, 120)
    grass(cr, 420, 245, colour=hex("#4a6a3a"))
    # the path to the chapel door
    cr.move_to(380, H)
    cr.curve_to(480, 560, 620, 470, 650, 420)
    cr.line_to(672, 420)
    cr.curve_to(680, 480, 640, 600, 640, H)
    cr.close_path()
    fill_path(cr, linear(0, 420, 0, H, [(0, hex("#8a7a5a")), (1, hex("#4a3a28"))]))
    for i in range(8):
        x = rng.random() * W
        if 300 < x < 760:
            continue
        pine(cr, x, 560 + rng.random() * 40, 420 + rng.random() * 160, hex("#142018"))
    mist(cr, 380, 160, 246, 0.4)
    vignette(cr, W, H, 0.5)


@picture("data/img/slide/4_chapel.jpg", W, H)
def chapel_inside(cr, cell):
    inner_wall(cr, 247, hex("#6a6256"), 300, 60, 700, (1, 0.8, 0.4, 0.18), 0.55)
    # an arched window of coloured glass
    wx, wy, ww, wh = 432, 70, 160, 280
    arch(cr, wx, wy, ww, wh)
    cr.save()
    cr.clip_preserve()
    colours = (hex("#3a5a9a"), hex("#9a3a4a"), hex("#c8a040"), hex("#3a7a5a"))
    for i in range(12):
        for j in range(4):
            cr.rectangle(wx + j * ww / 4, wy + i * wh / 12, ww / 4, wh / 12)
            fill_path(cr, colours[(i + j) % 4])
    cr.restore()
    stroke_path(cr, INK, 5)
    # the altar with candles burning
    shaded(cr, lambda c: c.rectangle(352, 400, 320, 140), hex("#8a7a66"), width=3)
    cr.rectangle(340, 390, 344, 16)
    fill_path(cr, hex("#e8dcc8"), preserve=True)
    stroke_path(cr, INK, 2)
    cr.rectangle(380, 406, 264, 120)
    fill_path(cr, alpha(BERRY, 0.85), preserve=True)
    stroke_path(cr, darken(BERRY, 0.5), 2)
    for i, (x, h) in enumerate(((400, 70), (450, 100), (512, 120), (574, 100), (624, 70))):
        glow(cr, x, 390 - h - 10, 70, AMBER_LIGHT, 0.5)
        shaded(cr, lambda c, x=x, h=h: c.rectangle(x - 9, 390 - h, 18, h), hex("#f4ecd8"), width=1.5,
               highlight=False)
        cr.move_to(x, 390 - h - 24)
        cr.curve_to(x - 8, 390 - h - 10, x - 4, 390 - h - 2, x, 390 - h - 2)
        cr.curve_to(x + 4, 390 - h - 2, x + 8, 390 - h - 10, x, 390 - h - 24)
        fill_path(cr, linear(0, 390 - h - 24, 0, 390 - h, [(0, hex("#fff4c0")), (1, AMBER)]))
    # a wisp of smoke from a candle just put down
    cr.move_to(720, 380)
    cr.curve_to(700, 330, 740, 300, 720, 250)
    stroke_path(cr, (0.9, 0.9, 0.9, 0.25), 4)
    shaded(cr, lambda c: c.rectangle(712, 380, 16, 26), hex("#f4ecd8"), width=1.5, highlight=False)
    vignette(cr, W, H, 0.5)


# ---------------------------------------------------------------------------
# 5: the manor


def manor(cr, x, base, w, h, lit_windows=()):
    """A manor house: two wings and a taller middle with a pediment."""
    wall = hex("#8a7a6a")
    for wx, ww, wh in ((x, w * 0.3, h * 0.75), (x + w * 0.7, w * 0.3, h * 0.75), (x + w * 0.28, w * 0.44, h)):
        stone_wall(cr, wx, base - wh, ww, wh, 251 + int(wx), base=wall)
        cr.rectangle(wx, base - wh, ww, wh)
        stroke_path(cr, INK, 3)
        cr.move_to(wx - 10, base - wh)
        cr.line_to(wx + ww / 2, base - wh - ww * 0.35)
        cr.line_to(wx + ww + 10, base - wh)
        cr.close_path()
        fill_path(cr, hex("#3a3040"), preserve=True)
        stroke_path(cr, INK, 2.5)
    n = 0
    for wx, ww, wh in ((x, w * 0.3, h * 0.75), (x + w * 0.28, w * 0.44, h), (x + w * 0.7, w * 0.3, h * 0.75)):
        cols = 2 if ww < w * 0.35 else 3
        for row in range(2):
            for col in range(cols):
                px = wx + ww * (col + 0.5) / cols - 14
                py = base - wh + 30 + row * (wh * 0.42)
                lit_window(cr, px, py, 28, 44, lit=n in lit_windows, arched=True)
                n += 1
    shaded(cr, lambda c: c.rectangle(x + w * 0.42, base - h * 0.5, w * 0.16, h * 0.5), WOOD_DARK, width=2)


def gates(cr, x0, x1, base, h):
    for px in (x0, x1):
        shaded(cr, lambda c, px=px: c.rectangle(px - 22, base - h - 30, 44, h + 30), darken(STONE, 0.35), width=3)
        cr.arc(px, base - h - 40, 18, 0, 2 * math.pi)
        fill_path(cr, darken(STONE, 0.25), preserve=True)
        stroke_path(cr, INK, 2)
    mid = (x0 + x1) / 2
    for side in (0, 1):
        a, b = (x0 + 22, mid - 4) if side == 0 else (mid + 4, x1 - 22)
        for i in range(12):
            bx = a + (b - a) * (i + 0.5) / 12
            top = base - h + 40 - 40 * math.sin(math.pi * ((bx - x0) / (x1 - x0)))
            cr.move_to(bx, base)
            cr.line_to(bx, top)
            stroke_path(cr, hex("#16161c"), 5)
            cr.move_to(bx - 5, top + 6)
            cr.line_to(bx, top - 8)
            cr.line_to(bx + 5, top + 6)
            fill_path(cr, hex("#16161c"))
        for y in (base - 40, base - h * 0.55):
            cr.move_to(a, y)
            cr.line_to(b, y)
            stroke_path(cr, hex("#16161c"), 6)


@picture("data/img/slide/5_gates.jpg", W, H)
def manor_gates(cr, cell):
    sky(cr, hex("#0e1224"), hex("#2a2a4a"), hex("#5a4a6a"), horizon=0.6)
    stars(cr, W, H, 120, 252, max_y=300)
    moon(cr, 180, 110, 40)
    hills(cr, W, H, 330, 40, hex("#2a2a3a"), hex("#1e1e2c"), 253, 260)
    manor(cr, 330, 330, 360, 170, lit_windows=(5,))
    for i in range(10):
        x = 40 + i * 110
        if 280 < x < 740:
            continue
        pine(cr, x, 360, 160 + (i * 41) % 60, hex("#10121a"))
    grass(cr, 360, 254, colour=hex("#2e3a2a"))
    cr.move_to(430, H)
    cr.curve_to(470, 480, 500, 400, 505, 332)
    cr.line_to(519, 332)
    cr.curve_to(530, 400, 560, 480, 594, H)
    cr.close_path()
    fill_path(cr, linear(0, 330, 0, H, [(0, hex("#5a5248")), (1, hex("#2a2622"))]))
    gates(cr, 250, 774, 560, 240)
    vignette(cr, W, H, 0.55)


@picture("data/img/slide/5_window.jpg", W, H)
def manor_window(cr, cell):
    inner_wall(cr, 255, hex("#6a5e52"), 280, 80, 640, (0, 0, 0, 0), 0.7)
    # a tall window glowing amber, and a shadow in it holding the lamp
    wx, wy, ww, wh = 352, 60, 320, 440
    glow(cr, wx + ww / 2, wy + wh / 2, 420, AMBER_LIGHT, 0.35)
    arch(cr, wx, wy, ww, wh)
    fill_path(cr, radial(wx + ww / 2, wy + 260, 20, 300, [(0, hex("#fff0c0")), (0.6, AMBER_LIGHT), (1, AMBER)]),
              preserve=True)
    cr.save()
    cr.clip()
    sx, sy = wx + ww / 2, wy + wh
    cr.move_to(sx - 110, sy)
    cr.curve_to(sx - 100, sy - 160, sx - 70, sy - 220, sx - 40, sy - 250)
    cr.arc(sx, sy - 290, 48, math.pi * 0.8, math.pi * 2.2)
    cr.curve_to(sx + 70, sy - 220, sx + 100, sy - 160, sx + 110, sy)
    cr.close_path()
    fill_path(cr, hex("#1a1014"))
    cr.move_to(sx + 40, sy - 200)
    cr.curve_to(sx + 80, sy - 200, sx + 100, sy - 230, sx + 104, sy - 256)
    stroke_path(cr, hex("#1a1014"), 26)
    cr.restore()
    # the amber lamp in the shadow's hand
    lx, ly = sx + 104, sy - 300
    glow(cr, lx, ly + 30, 130, hex("#fff4c8"), 0.9)
    lantern(cr, lx, ly, 70)
    # the window's frame and bars
    arch(cr, wx, wy, ww, wh)
    stroke_path(cr, WOOD_DARK, 14)
    cr.move_to(wx + ww / 2, wy)
    cr.line_to(wx + ww / 2, wy + wh)
    cr.move_to(wx, wy + 250)
    cr.line_to(wx + ww, wy + 250)
    stroke_path(cr, WOOD_DARK, 8)
    shaded(cr, lambda c: c.rectangle(wx - 30, wy + wh, ww + 60, 26), STONE, width=2.5)
    vignette(cr, W, H, 0.5)


# ---------------------------------------------------------------------------
# 6: the closing story


@picture("data/img/slide/6_lamp.jpg", W, H)
def lamp_lit(cr, cell):
    sky(cr, hex("#0e1428"), hex("#1e2a4a"), hex("#3a4a6a"), horizon=0.8)
    stars(cr, W, H, 160, 261, max_y=500)
    fill_path_rect(cr, 0, 0, W, H, radial(512, 300, 40, 640, [(0, (1, 0.8, 0.4, 0.55)), (1, (1, 0.7, 0.3, 0))]))
    for x in range(0, W + 1, 256):
        cr.rectangle(x - 14, 0, 28, H)
        fill_path(cr, linear(x - 14, 0, x + 14, 0, [(0, hex("#4a3a30")), (0.5, hex("#9a8068")), (1, hex("#4a3a30"))]))
    cr.rectangle(0, 520, W, H - 520)
    fill_path(cr, linear(0, 520, 0, H, [(0, hex("#6a5444")), (1, hex("#2a2018"))]))
    cx, cy = 512, 310
    for i, r in enumerate((150, 120, 92, 66)):
        cr.arc(cx, cy, r, 0, 2 * math.pi)
        stroke_path(cr, alpha(lighten(AMBER, 0.15 * i), 0.9), 18)
        cr.arc(cx, cy, r, 0, 2 * math.pi)
        stroke_path(cr, alpha(hex("#fff4c8"), 0.8), 3)
    glow(cr, cx, cy, 300, hex("#fff4c8"), 0.7)
    glow(cr, cx, cy, 90, (1, 1, 1, 1), 0.9)
    for sx in (-150, 150):
        cr.move_to(cx + sx, 520)
        cr.line_to(cx + sx * 0.6, cy + 40)
        stroke_path(cr, BRASS_DARK, 12)
        cr.move_to(cx + sx, 520)
        cr.line_to(cx + sx * 0.6, cy + 40)
        stroke_path(cr, BRASS, 6)
    # rays reaching out over the dark valley
    for a in np.linspace(-0.9, 0.9, 9):
        cr.move_to(cx, cy)
        cr.line_to(cx + math.sin(a) * 900 - 30, cy - math.cos(a) * 900)
        cr.line_to(cx + math.sin(a) * 900 + 30, cy - math.cos(a) * 900)
        cr.close_path()
        fill_path(cr, radial(cx, cy, 60, 800, [(0, (1, 0.9, 0.6, 0.35)), (1, (1, 0.9, 0.6, 0))]))
    vignette(cr, W, H, 0.45)


@picture("data/img/slide/6_valley.jpg", W, H)
def valley_lit(cr, cell):
    sky(cr, hex("#0a1020"), hex("#1a2444"), hex("#3a3a5a"), horizon=0.6)
    stars(cr, W, H, 220, 262, max_y=320)
    moon(cr, 880, 90, 30)
    hills(cr, W, H, 330, 30, hex("#2a2a40"), hex("#1e1e30"), 263, 240)
    water(cr, 380, 480, 264, light=hex("#3a4a6a"), deep=hex("#141c30"))
    # the lighthouse across the lake, the chapel in the woods, the mill by the stream, the manor above
    lighthouse(cr, 860, 392, 160, lit=True)
    for i in range(9):
        pine(cr, 60 + i * 40, 370 + (i % 3) * 6, 70 + (i * 29) % 40, hex("#141a24"))
    chapel(cr, 150, 372, 90, 56, lit=True)
    manor(cr, 470, 320, 150, 70, lit_windows=range(20))
    # the mill on the near shore, its wheel turning again
    hills(cr, W, H, 500, 16, hex("#1e1e2e"), hex("#121220"), 265, 200)
    house(cr, 210, 470, 90, 60, hex("#4a4050"), hex("#2a2030"), lit=(True, True), door=False, timber=False)
    waterwheel(cr, 180, 452, 30, spokes=6)
    # lanterns strung along the shore
    for i in range(24):
        x = 30 + i * 42
        y = 488 + math.sin(i * 0.7) * 5
        glow(cr, x, y, 16, AMBER_LIGHT, 0.8)
        cr.arc(x, y, 3, 0, 2 * math.pi)
        fill_path(cr, hex("#fff4c8"))
    vignette(cr, W, H, 0.45)


@picture("data/img/slide/6_square.jpg", W, H)
def square_home(cr, cell):
    sky(cr, hex("#141a36"), hex("#2e3460"), hex("#6a4a6a"), horizon=0.5)
    stars(cr, W, H, 80, 267, max_y=180)
    base = 470
    for x, w, h, wall, roof in ((-40, 210, 220, PLASTER, ROOF), (180, 170, 260, hex("#c8b48e"), hex("#5a4a52")),
                                (620, 180, 250, hex("#d2bc94"), hex("#6b3a2a")), (810, 250, 210, PLASTER, ROOF)):
        house(cr, x, base, w, h, darken(wall, 0.2), darken(roof, 0.1), lit=(True, True))
    cobbles(cr, base, 213)
    # garlands of lanterns over the square
    for (x0, y0, x1, y1) in ((0, 200, 520, 230), (520, 230, W, 190), (100, 290, 900, 300)):
        pts = []
        for i in range(13):
            t = i / 12
            x = x0 + (x1 - x0) * t
            y = y0 + (y1 - y0) * t + math.sin(t * math.pi) * 60
            pts.append((x, y))
        cr.move_to(*pts[0])
        for p in pts[1:]:
            cr.line_to(*p)
        stroke_path(cr, hex("#2a2220"), 2)
        for i, (x, y) in enumerate(pts[1:-1]):
            colour = (AMBER_LIGHT, hex("#ff9a7a"), hex("#ffe08a"))[i % 3]
            glow(cr, x, y + 10, 30, colour, 0.6)
            cr.arc(x, y + 10, 7, 0, 2 * math.pi)
            fill_path(cr, colour, preserve=True)
            stroke_path(cr, alpha(INK, 0.6), 1.2)
    # the uncle waiting by the fountain, lantern raised, and villagers around
    figure(cr, 620, 560, 250, cloak=hex("#6a4a7a"), hood=False, beard=True, staff=False)
    for x, c, h in ((800, hex("#7a5a3a"), 200), (880, hex("#4a6a8a"), 170), (300, hex("#8a4a4a"), 190),
                    (380, hex("#5a7a4a"), 160)):
        figure(cr, x, 540, h, cloak=c, hood=(x % 3 == 0), staff=False, lamp=(x == 300))
    vignette(cr, W, H, 0.45)


# ---------------------------------------------------------------------------
# Mock-ups: a scene under the band with its caption, as the player sees it


def slide(s, picture, wren, caption, ready):
    s.picture("data/img/slide/%s.jpg" % picture, 0, 0)
    if wren:
        s.picture("data/img/slide/traveller.tga", wren[0], wren[1], size=(wren[2], wren[2] * 4 // 3))
    s.picture("data/img/slide/band.tga", 0, 538)
    s.text("data/fonts/story.xml", caption, 112, 592, 800, 94)
    if ready is None:
        return  # the closing story: no preload, nothing to click
    if ready:
        s.text("data/fonts/label.xml", "loading_click", 112, 698, 800, 56)
    else:
        s.picture("data/img/loading/bar_frame.tga", 232, 694)
        s.picture("data/img/loading/bar_fill.tga", 256, 714, size=(300, 24))
        s.text("data/fonts/label.xml", "loading_wait", 20, 694, 202, 64, align="right")


@mockup("story slide 1, the village square, preloading")
def slide_square(s):
    slide(s, "1_square", (20, 290, 210), "slide_text_1_2", False)


@mockup("story slide 3, the lighthouse, ready")
def slide_shore(s):
    slide(s, "3_shore", (560, 330, 150), "slide_text_3_1", True)


@mockup("the closing story, home")
def slide_home(s):
    slide(s, "6_square", (380, 340, 180), "slide_text_6_3", None)
