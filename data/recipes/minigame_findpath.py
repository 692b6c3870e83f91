"""The find-path game (data/menu/levels/minigames/findpath.xml): a wisp of
light in a flagstone courtyard of boulders, sent by arrows to a glowing well.

  data/img/minigames/findpath/yard.jpg      1024 x 768   grass round a courtyard of flagstones, cells of
                                                         48 from (156, 84), 15 across and 11 down
  data/img/minigames/findpath/stone_1.tga   48 x 48      boulders filling one cell (three shapes)
  data/img/minigames/findpath/stone_2.tga, stone_3.tga
  data/img/minigames/findpath/exit.tga      48 x 48      the well: a stone ring round a teal glow
  data/img/minigames/findpath/pointer.tga   48 x 48      the wisp: a round golden light, the same
                                                         whichever way it is turned
  data/img/minigames/findpath/arrow_left.tga, arrow_up.tga, arrow_right.tga, arrow_down.tga
                                            4 x 40 x 40  the direction buttons round the wisp
  data/img/minigames/findpath/dust.tga      24 x 24      a puff of dust, the particle of "air_dust"
                                                         (data/menu/effects/findpath.xml)

Sounds: data/sound/fp_fly.ogg (a soft whoosh) and data/sound/fp_connect.ogg (a
chime), which the level loads for the location's script.
"""

import math

import numpy as np

from kit import mockup, picture, sound
from kit.draw import (AMBER_LIGHT, LEAF, TEAL, alpha, darken, drop_shadow, fill_path, fill_path_rect, glow, hex,
                      icon_colour, lighten, linear, look_of, paint_surface, radial, round_button, stone_texture,
                      stroke_path, surface_from, tint, value_noise, vignette, arrow_icon)
from kit.synth import envelope, noise, normalise, note, smooth, times, tone

W, H = 1024, 768
X0, Y0, CELL, COLS, ROWS = 156, 84, 48, 15, 11
FLAG = hex("#a39a86")
GRANITE = hex("#6d6a66")


@picture("data/img/minigames/findpath/yard.jpg", W, H)
def yard(cr, cell):
    grass = value_noise(W, H, 40, seed=701, octaves=5)
    paint_surface(cr, surface_from(*tint(grass, darken(LEAF, 0.55), lighten(LEAF, 0.1))), 0, 0)
    x1, y1 = X0 + CELL * COLS, Y0 + CELL * ROWS
    drop_shadow(cr, lambda c: c.rectangle(X0 - 6, Y0 - 6, x1 - X0 + 12, y1 - Y0 + 12), dx=0, dy=4, blur=8,
                strength=0.5)
    # a low kerb, then the flagstones, each a little different
    fill_path_rect(cr, X0 - 10, Y0 - 10, x1 - X0 + 20, y1 - Y0 + 20, darken(FLAG, 0.45))
    paint_surface(cr, stone_texture(x1 - X0, y1 - Y0, seed=702, base=FLAG), X0, Y0)
    rng = np.random.default_rng(703)
    for c in range(COLS):
        for r in range(ROWS):
            shade = (rng.random() - 0.5) * 0.16
            fill_path_rect(cr, X0 + c * CELL, Y0 + r * CELL, CELL, CELL,
                           (1, 1, 1, shade) if shade > 0 else (0, 0, 0, -shade))
    for c in range(COLS + 1):
        cr.move_to(X0 + c * CELL, Y0)
        cr.line_to(X0 + c * CELL, y1)
    for r in range(ROWS + 1):
        cr.move_to(X0, Y0 + r * CELL)
        cr.line_to(x1, Y0 + r * CELL)
    stroke_path(cr, alpha(darken(FLAG, 0.6), 0.8), 2)
    vignette(cr, W, H, 0.5)


def boulder(cr, seed):
    rng = np.random.default_rng(seed)
    c = 24
    points = []
    for k in range(9):
        a = k * 2 * math.pi / 9 + rng.random() * 0.3
        r = 19 + rng.random() * 4
        points.append((c + math.cos(a) * r, c + 2 + math.sin(a) * r * 0.9))

    def path(cr_):
        cr_.move_to(*points[0])
        for i in range(len(points)):
            p0, p1 = points[i], points[(i + 1) % len(points)]
            mx, my = (p0[0] + p1[0]) / 2, (p0[1] + p1[1]) / 2
            cr_.curve_to(p0[0], p0[1], p0[0], p0[1], mx, my)
        cr_.close_path()

    drop_shadow(cr, path, dx=2, dy=3, blur=3, strength=0.5)
    path(cr)
    cr.save()
    cr.clip_preserve()
    paint_surface(cr, stone_texture(48, 48, seed=seed, base=GRANITE), 0, 0)
    fill_path(cr, radial(16, 14, 2, 34, [(0, (1, 1, 1, 0.35)), (1, (0, 0, 0, 0.45))]), preserve=True)
    # moss on top
    fill_path(cr, linear(0, 0, 0, 48, [(0, alpha(LEAF, 0.55)), (0.35, alpha(LEAF, 0.0))]), preserve=True)
    cr.restore()
    stroke_path(cr, darken(GRANITE, 0.6), 1.5)


for _k in (1, 2, 3):
    picture("data/img/minigames/findpath/stone_%d.tga" % _k, 48, 48)(
        lambda cr, cell, k=_k: boulder(cr, 710 + k))


@picture("data/img/minigames/findpath/exit.tga", 48, 48)
def well(cr, cell):
    c = 24
    glow(cr, c, c, 24, hex("#7fe8d8"), 0.7)
    cr.arc(c, c, 20, 0, 2 * math.pi)
    fill_path(cr, linear(0, 4, 0, 44, [(0, lighten(GRANITE, 0.4)), (1, darken(GRANITE, 0.4))]), preserve=True)
    stroke_path(cr, darken(GRANITE, 0.6), 1.5)
    cr.arc(c, c, 13, 0, 2 * math.pi)
    fill_path(cr, radial(c, c, 0, 13, [(0, (0.85, 1, 0.97, 1)), (0.5, lighten(TEAL, 0.4)), (1, darken(TEAL, 0.3))]))
    for k in range(8):
        a = k * math.pi / 4
        cr.move_to(c + math.cos(a) * 14, c + math.sin(a) * 14)
        cr.line_to(c + math.cos(a) * 20, c + math.sin(a) * 20)
    stroke_path(cr, darken(GRANITE, 0.55), 1)


@picture("data/img/minigames/findpath/pointer.tga", 48, 48)
def wisp(cr, cell):
    c = 24
    glow(cr, c, c, 24, AMBER_LIGHT, 0.9)
    cr.arc(c, c, 16, 0, 2 * math.pi)
    fill_path(cr, radial(c, c, 0, 16, [(0, (1, 1, 1, 1)), (0.5, (1, 0.93, 0.65, 1)), (1, alpha(AMBER_LIGHT, 0.3))]))
    for k in range(8):
        a = k * math.pi / 4
        r = 22 if k % 2 == 0 else 18
        cr.move_to(c + math.cos(a) * 8, c + math.sin(a) * 8)
        cr.line_to(c + math.cos(a) * r, c + math.sin(a) * r)
    stroke_path(cr, (1, 1, 0.9, 0.6), 2)


for _d in ("left", "up", "right", "down"):
    picture("data/img/minigames/findpath/arrow_%s.tga" % _d, 40, 40, cols=4)(
        lambda cr, cell, d=_d: (round_button(cr, 20, 20, 18, look_of(cell)),
                                arrow_icon(cr, 20 + (look_of(cell) == "pressed"), 20 + (look_of(cell) == "pressed"),
                                           20, d, icon_colour(look_of(cell)))))


@picture("data/img/minigames/findpath/dust.tga", 24, 24)
def dust(cr, cell):
    for dx, dy, r in ((12, 12, 10), (8, 14, 6), (16, 10, 6)):
        cr.arc(dx, dy, r, 0, 2 * math.pi)
        fill_path(cr, radial(dx, dy, 0, r, [(0, (0.95, 0.92, 0.85, 0.5)), (1, (0.9, 0.88, 0.8, 0))]))


@sound("data/sound/fp_fly.ogg")
def whoosh():
    """The wisp flies off: a soft airy whoosh that rises and fades (0.7 s)."""
    seconds = 0.7
    t = times(seconds)
    air = smooth(noise(seconds, seed=731), 5)
    swell = np.sin(np.pi * np.clip(t / seconds, 0, 1)) ** 2
    hum = np.sin(2 * np.pi * (300 + 500 * t) * t) * 0.15
    return normalise((air + hum) * swell, 0.6)


@sound("data/sound/fp_connect.ogg")
def chime():
    """The wisp reaches the well: two bright bell notes (0.9 s)."""
    seconds = 0.9
    first = tone(note("E6"), seconds, ((1, 1.0), (2.76, 0.3)), 0.002, 0.25)
    second = tone(note("B6"), seconds, ((1, 0.8), (2.76, 0.2)), 0.002, 0.3)
    start = int(0.12 * 44100)
    out = first.copy()
    out[start:] += second[:len(out) - start]
    return normalise(out * envelope(seconds, 0.001, 0.5), 0.7)


@mockup("the find-path game: the wisp among the boulders with its arrows, the well to the right")
def findpath_level(s):
    s.picture("data/img/minigames/findpath/yard.jpg", 0, 0)
    layout = ("......##...#..#", ".#......#....#.", "............#..", "............#..", ".....##....##..",
              ".......S.#.....", "##...........#.", "...............", "...#..........E", ".........##....",
              "#..........#...")
    k = 0
    for r, line in enumerate(layout):
        for c, ch in enumerate(line):
            x, y = X0 + CELL * c, Y0 + CELL * r
            if ch == "#":
                k += 1
                s.picture("data/img/minigames/findpath/stone_%d.tga" % (k % 3 + 1), x, y)
            elif ch == "E":
                s.picture("data/img/minigames/findpath/exit.tga", x, y)
            elif ch == "S":
                s.picture("data/img/minigames/findpath/pointer.tga", x, y)
                s.picture("data/img/minigames/findpath/arrow_left.tga", x - 40, y + 4, look=1, looks=4)
                s.picture("data/img/minigames/findpath/arrow_right.tga", x + 48, y + 4, look=2, looks=4)
                s.picture("data/img/minigames/findpath/arrow_up.tga", x + 4, y - 40, look=1, looks=4)
                s.picture("data/img/minigames/findpath/arrow_down.tga", x + 4, y + 48, look=1, looks=4)
    s.level_frame()
