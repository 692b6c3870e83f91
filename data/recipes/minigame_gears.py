"""The gears game: a stopped clockwork on a workshop wall. The big iron
master gear turns by itself; loose brass gears lie in a tray; set on the
right axles they carry the turning across to the golden gear with the star,
whose shaft opens the lock on the right.

Every gear has teeth 16 pixels apart on its pitch circle (radius = teeth x
16 / 2 pi) and a tooth pointing right at angle 0, so gears whose centres lie
their two pitch radii apart mesh tooth in gap. The object file's "radius" is
the pitch radius + 3.

  data/img/minigames/gears/back.jpg           1024 x 768  the wall, the brass plate behind the train,
                                                          the tray, the shaft and the lock
  data/img/minigames/gears/gear_master.tga    178 x 178   32 teeth, iron with red spokes
  data/img/minigames/gears/gear_final.tga     116 x 116   20 teeth, gold, a star on its hub
  data/img/minigames/gears/gear_<n>.tga                   brass, n = 12, 16, 20, 24, 28 teeth
  data/img/minigames/gears/shadow_<size>.tga              the soft shadow under a gear picture of that size
  data/img/minigames/gears/axle.tga           28 x 28     a brass pin in its socket

Places (data/menu/levels/minigames/gears.xml): the master's centre (290,
330); the axles (424.9, 258.3), (528.6, 323.0), (632.4, 281.1), for 28, 20
and 24 teeth; the final gear (739.0, 315.7); the tray x 210 to 800, y 520 to
690, holding the gears of 12, 16, 20, 24 and 28 teeth.

Sound: data/sound/minigame/gears_click.ogg (a gear taken or put: "snd_chelk").
"""

import math

import numpy as np

from kit import mockup, picture, sound
from kit.draw import (AMBER_LIGHT, BERRY, BRASS, BRASS_DARK, INK, WOOD, WOOD_DARK, alpha, brass_stud, darken,
                      fill_path, hex, lighten, linear, paint_surface, radial, rounded_rect, stroke_path, surface_from,
                      tint, value_noise, vignette, wood_texture)
from kit.synth import envelope, noise, normalise, smooth, times, tone

TOOTH = 16.0
IRON = hex("#5a5f66")
GOLDEN = hex("#e0b84a")


def pitch_radius(teeth):
    return teeth * TOOTH / (2 * math.pi)


def picture_size(teeth):
    s = int(math.ceil(2 * (pitch_radius(teeth) + 7)))
    return s + s % 2


def gear_path(cr, cx, cy, teeth):
    """The outline of a gear: teeth 4.5 pixels above and below the pitch
    circle, the first tooth centred on angle 0."""
    r = pitch_radius(teeth)
    outer, root = r + 4.5, r - 4.5
    step = 2 * math.pi / teeth
    first = True
    for k in range(teeth):
        a = k * step
        # root, flank up, tip, flank down: the tip half as wide as the gap
        for da, rad in ((-0.5 * step, root), (-0.3 * step, root), (-0.16 * step, outer), (0.16 * step, outer),
                        (0.3 * step, root)):
            x, y = cx + rad * math.cos(a + da), cy + rad * math.sin(a + da)
            if first:
                cr.move_to(x, y)
                first = False
            else:
                cr.line_to(x, y)
    cr.close_path()


def gear(cr, size, teeth, metal, spokes=None, star=False):
    c = size / 2
    r = pitch_radius(teeth)
    gear_path(cr, c, c, teeth)
    fill_path(cr, linear(0, 0, size, size, [(0, lighten(metal, 0.45)), (0.5, metal), (1, darken(metal, 0.45))]),
              preserve=True)
    stroke_path(cr, darken(metal, 0.65), 1.6)
    # the rim and the web with its holes
    cr.arc(c, c, r - 9, 0, 2 * math.pi)
    stroke_path(cr, darken(metal, 0.35), 2)
    holes = 5 if teeth >= 20 else 4
    hole_r = (r - 9) * 0.28
    for i in range(holes):
        a = i * 2 * math.pi / holes + math.pi / holes
        hx, hy = c + (r - 9) * 0.55 * math.cos(a), c + (r - 9) * 0.55 * math.sin(a)
        cr.arc(hx, hy, hole_r, 0, 2 * math.pi)
        fill_path(cr, (0.08, 0.06, 0.05, 0.85), preserve=True)
        stroke_path(cr, darken(metal, 0.6), 1.2)
    if spokes:
        for i in range(holes):
            a = i * 2 * math.pi / holes
            cr.move_to(c + 10 * math.cos(a), c + 10 * math.sin(a))
            cr.line_to(c + (r - 12) * math.cos(a), c + (r - 12) * math.sin(a))
            stroke_path(cr, spokes, 4)
    # the hub and the axle through it
    hub = max(9.0, r * 0.2)
    cr.arc(c, c, hub, 0, 2 * math.pi)
    fill_path(cr, radial(c - hub * 0.3, c - hub * 0.3, 0, hub * 1.3,
                         [(0, lighten(metal, 0.6)), (1, darken(metal, 0.4))]), preserve=True)
    stroke_path(cr, darken(metal, 0.7), 1.5)
    if star:
        cr.save()
        cr.translate(c, c)
        cr.move_to(0, -hub * 0.85)
        for i in range(1, 10):
            a = -math.pi / 2 + i * math.pi / 5
            rad = hub * (0.85 if i % 2 == 0 else 0.38)
            cr.line_to(rad * math.cos(a), rad * math.sin(a))
        cr.close_path()
        cr.restore()
        fill_path(cr, BERRY, preserve=True)
        stroke_path(cr, darken(BERRY, 0.5), 1)
    else:
        cr.arc(c, c, 3.5, 0, 2 * math.pi)
        fill_path(cr, INK)
    # a mark on the first tooth's spoke so the turning shows
    cr.arc(c + (r - 14), c, 2.5, 0, 2 * math.pi)
    fill_path(cr, alpha(AMBER_LIGHT, 0.9))


# name: (teeth, metal, spokes, star)
GEARS = {
    "master": (32, IRON, hex("#8e2f2f"), False),
    "final": (20, GOLDEN, None, True),
    "12": (12, BRASS, None, False),
    "16": (16, BRASS, None, False),
    "20": (20, BRASS, None, False),
    "24": (24, BRASS, None, False),
    "28": (28, BRASS, None, False),
}


def gear_picture(name):
    teeth, metal, spokes, star = GEARS[name]
    size = picture_size(teeth)

    @picture("data/img/minigames/gears/gear_%s.tga" % name, size, size)
    def draw(cr, cell):
        gear(cr, size, teeth, metal, spokes, star)

    return draw


def shadow_picture(size):
    @picture("data/img/minigames/gears/shadow_%d.tga" % size, size, size)
    def draw(cr, cell):
        c = size / 2
        fill_path(cr, radial(c, c, c * 0.55, c, [(0, (0, 0, 0, 0.55)), (1, (0, 0, 0, 0))]))

    return draw


for _name in GEARS:
    gear_picture(_name)
for _size in sorted({picture_size(t[0]) for t in GEARS.values()}):
    shadow_picture(_size)


@picture("data/img/minigames/gears/axle.tga", 28, 28)
def axle(cr, c):
    cr.arc(14, 14, 12.5, 0, 2 * math.pi)
    fill_path(cr, radial(14, 14, 6, 13, [(0, (0.05, 0.04, 0.03, 0.9)), (1, (0.2, 0.15, 0.1, 0.7))]))
    brass_stud(cr, 14, 14, 7)


MASTER = (290, 330)
AXLES = ((424.9, 258.3), (528.6, 323.0), (632.4, 281.1))
FINAL = (739.0, 315.7)
TRAY = (210, 520, 800, 690)
LOCK = (905, 316)


@picture("data/img/minigames/gears/back.jpg", 1024, 768)
def back(cr, c):
    w, h = c.w, c.h
    # the wall: dark planks
    for i, x in enumerate(range(0, w, 128)):
        paint_surface(cr, wood_texture(128, h, seed=90 + i, base=darken(WOOD, 0.25), vertical=True), x, 0)
        cr.move_to(x, 0)
        cr.line_to(x, h)
        stroke_path(cr, (0, 0, 0, 0.5), 2)
    # the brass plate the clockwork is mounted on
    x0, y0, x1, y1 = 170, 150, 880, 480
    rounded_rect(cr, x0 + 6, y0 + 10, x1 - x0, y1 - y0, 24)
    fill_path(cr, (0, 0, 0, 0.4))
    rounded_rect(cr, x0, y0, x1 - x0, y1 - y0, 24)
    fill_path(cr, linear(x0, y0, x1, y1, [(0, lighten(BRASS, 0.25)), (0.5, darken(BRASS, 0.15)),
                                          (1, darken(BRASS, 0.45))]), preserve=True)
    stroke_path(cr, BRASS_DARK, 3)
    # brushed: long light streaks
    streaks = np.clip((value_noise(x1 - x0, y1 - y0, 200, 2, seed=95, octaves=3) - 0.5) * 0.25, 0, 1)
    light = np.ones_like(streaks)
    rounded_rect(cr, x0, y0, x1 - x0, y1 - y0, 24)
    cr.save()
    cr.clip()
    paint_surface(cr, surface_from(light, light, light * 0.9, streaks), x0, y0)
    cr.restore()
    for sx, sy in ((x0 + 18, y0 + 18), (x1 - 18, y0 + 18), (x0 + 18, y1 - 18), (x1 - 18, y1 - 18)):
        brass_stud(cr, sx, sy, 7)
    # the shaft from the final gear to the lock, and the lock
    fx, fy = FINAL
    lx, ly = LOCK
    rounded_rect(cr, fx, fy - 7, lx - fx, 14, 6)
    fill_path(cr, linear(0, fy - 7, 0, fy + 7, [(0, hex("#c9c9c9")), (1, hex("#4c4c4c"))]), preserve=True)
    stroke_path(cr, hex("#2a2a2a"), 1.5)
    cr.arc(lx, ly, 62, 0, 2 * math.pi)
    fill_path(cr, radial(lx - 20, ly - 20, 5, 70, [(0, hex("#9aa0a8")), (1, hex("#3c4048"))]), preserve=True)
    stroke_path(cr, hex("#202228"), 3)
    cr.arc(lx, ly, 44, 0, 2 * math.pi)
    stroke_path(cr, hex("#202228"), 2)
    for i in range(12):
        a = i * math.pi / 6
        cr.move_to(lx + 46 * math.cos(a), ly + 46 * math.sin(a))
        cr.line_to(lx + 56 * math.cos(a), ly + 56 * math.sin(a))
        stroke_path(cr, hex("#d8dce0"), 2)
    # the keyhole
    cr.arc(lx, ly - 8, 10, 0, 2 * math.pi)
    fill_path(cr, (0.05, 0.05, 0.06, 1))
    cr.move_to(lx - 7, ly - 4)
    cr.line_to(lx + 7, ly - 4)
    cr.line_to(lx + 11, ly + 24)
    cr.line_to(lx - 11, ly + 24)
    cr.close_path()
    fill_path(cr, (0.05, 0.05, 0.06, 1))
    # the master's and the final gear's fixed hubs, under the gears
    for px, py in (MASTER, FINAL):
        cr.arc(px, py, 16, 0, 2 * math.pi)
        fill_path(cr, (0.1, 0.08, 0.06, 0.8))
    # the tray: a wooden box lined with green felt
    tx0, ty0, tx1, ty1 = TRAY
    rounded_rect(cr, tx0 - 14, ty0 - 14, tx1 - tx0 + 28, ty1 - ty0 + 28, 14)
    cr.save()
    cr.clip_preserve()
    paint_surface(cr, wood_texture(tx1 - tx0 + 28, ty1 - ty0 + 28, seed=97, base=WOOD), tx0 - 14, ty0 - 14)
    cr.restore()
    stroke_path(cr, WOOD_DARK, 3)
    rounded_rect(cr, tx0, ty0, tx1 - tx0, ty1 - ty0, 8)
    felt = value_noise(tx1 - tx0, ty1 - ty0, 4, seed=98, octaves=2)
    cr.save()
    cr.clip_preserve()
    paint_surface(cr, surface_from(*tint(felt * 0.5 + 0.25, hex("#1d3a28"), hex("#3f6e4d"))), tx0, ty0)
    fill_path(cr, linear(0, ty0, 0, ty0 + 30, [(0, (0, 0, 0, 0.5)), (1, (0, 0, 0, 0))]), preserve=True)
    cr.restore()
    stroke_path(cr, darken(WOOD_DARK, 0.3), 2)
    vignette(cr, w, h, 0.5)


@mockup("the gears game: two gears set, one carried over the free axle glowing, the tray below")
def gears_level(s):
    s.picture("data/img/minigames/gears/back.jpg", 0, 0)

    def place(name, x, y, shadow=True):
        size = picture_size(GEARS[name][0])
        if shadow:
            s.picture("data/img/minigames/gears/shadow_%d.tga" % size, x - size / 2 - 2, y - size / 2 + 2)
        s.picture("data/img/minigames/gears/gear_%s.tga" % name, x - size / 2, y - size / 2)

    for ax, ay in AXLES:
        s.picture("data/img/minigames/gears/axle.tga", ax - 14, ay - 14)
    place("master", *MASTER)
    place("28", *AXLES[0])
    place("final", *FINAL)
    # the 20 on the cursor over its axle, and what is left in the tray
    place("20", AXLES[1][0] + 30, AXLES[1][1] + 25)
    for name, x, y in (("24", 440, 605), ("16", 680, 640), ("12", 755, 560)):
        place(name, x, y)
    s.level_frame()


@sound("data/sound/minigame/gears_click.ogg")
def click():
    """A gear taken or set down: a short metallic ratchet click (0.2 s)."""
    seconds = 0.2
    t = times(seconds)
    tick = smooth(noise(seconds, seed=99), 1) * envelope(seconds, 0.0005, 0.01)
    ring = tone(2800, seconds, ((1, 1.0), (1.5, 0.5), (2.3, 0.3)), 0.001, 0.03) * 0.5
    second = np.where(t > 0.05, tone(2400, seconds, ((1, 1.0),), 0.001, 0.02), 0) * 0.3
    return normalise(tick + ring + second, 0.7)
