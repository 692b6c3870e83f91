"""The identical-pairs game (data/menu/levels/minigames/ident.xml): sixteen
elements on a garden table in a 4 x 4 grid, twelve wooden tiles (six pairs
of pictures) and two pairs of bugs.

Places (1024 x 768): grid cell (c, r) centred on (563 + 126c, 155 + 126r),
so the elements lie right of the owl and its balloon (x 8 to 490, y 362 to
682), who speaks as the game opens; tiles 110 x 110, bugs 90 x 90, the
selector frames 126 x 126.

  data/img/minigames/ident/back.jpg        1024 x 768  a garden table with sixteen shallow trays
  data/img/minigames/ident/tile_back.tga   110 x 110   the closed tile: carved wood with a leaf
  data/img/minigames/ident/face_1.tga ... face_6.tga   110 x 110  an apple, a pear, cherries, an acorn,
                                                       a toadstool and a daisy on a light tile
  data/img/minigames/ident/ladybird.tga    90 x 90 x 8 rows  rows 1-4 astir on the spot (legs step,
  data/img/minigames/ident/beetle.tga      90 x 90 x 8 rows  antennae feel, body sways), rows 5-8
                                                             flying (wings beat)
  data/img/minigames/ident/selector.tga    126 x 126   a glowing gold frame round an opened element

Bugs are drawn seen from above, head to the left: a bug flies away towards
its head, so a bug whose rect is given mirrored ("flipped" 1) faces and
flies right.

Sounds (named by the level's keys): data/sound/minigame/ident_chelk.ogg (an
element is opened), ident_right.ogg (a pair is found).
"""

import math

import numpy as np

from kit import mockup, picture, sound
from kit.draw import (AMBER_LIGHT, BLACK, BRASS, GOLD, LEAF, PARCHMENT, WOOD, WOOD_DARK, WOOD_LIGHT, alpha, darken,
                      ellipse, fill_path, glow, hex, lighten, linear, paint_surface, parchment_texture, rounded_rect,
                      shaded, stroke_path, surface_from, tint, value_noise, vignette, wood_texture)
from kit.synth import Track, envelope, noise, normalise, note, pluck, smooth, tone

TILE = 110
BUG = 90
GRID_X, GRID_Y, GRID_STEP = 563, 155, 126

APPLE = hex("#c8322c")
PEAR = hex("#b8c040")
CHERRY = hex("#a81830")
ACORN = hex("#9a6430")
TOADSTOOL = hex("#d8302a")
PETAL = hex("#f6f2e8")
LADYBIRD = hex("#d42a20")
BEETLE = hex("#2f7a6a")


def tile_ground(cr, face, seed):
    def shape(c):
        rounded_rect(c, 4, 4, TILE - 8, TILE - 8, 14)
    shape(cr)
    cr.save()
    cr.clip()
    paint_surface(cr, parchment_texture(TILE, TILE, seed=seed) if face else
                  wood_texture(TILE, TILE, seed=seed, base=WOOD_LIGHT), 0, 0)
    cr.restore()
    shape(cr)
    stroke_path(cr, WOOD_DARK if not face else darken(PARCHMENT, 0.55), 3)
    rounded_rect(cr, 10, 10, TILE - 20, TILE - 20, 10)
    stroke_path(cr, alpha(WOOD_DARK if not face else BRASS, 0.45), 1.5)


def leaf(cr, cx, cy, size, angle, colour=LEAF):
    cr.save()
    cr.translate(cx, cy)
    cr.rotate(angle)
    def shape(c):
        c.move_to(0, 0)
        c.curve_to(size * 0.3, -size * 0.45, size * 0.8, -size * 0.35, size, 0)
        c.curve_to(size * 0.8, size * 0.35, size * 0.3, size * 0.45, 0, 0)
        c.close_path()
    shaded(cr, shape, colour, width=1.5)
    cr.move_to(0, 0)
    cr.line_to(size * 0.9, 0)
    stroke_path(cr, darken(colour, 0.5), 1)
    cr.restore()


@picture("data/img/minigames/ident/tile_back.tga", TILE, TILE)
def tile_back(cr, cell):
    tile_ground(cr, False, 81)
    # a carved oak leaf in the middle
    cr.save()
    cr.translate(55, 55)
    cr.rotate(-0.6)
    # the serrated edge along the top, then back along the bottom
    pts = []
    for side, order in ((-1, range(41)), (1, range(40, -1, -1))):
        for i in order:
            t = i / 40.0
            pts.append((-30 + 60 * t, side * 14 * math.sin(t * math.pi) * (1 + 0.18 * math.cos(t * 10 * math.pi))))
    cr.move_to(*pts[0])
    for p in pts[1:]:
        cr.line_to(*p)
    cr.close_path()
    fill_path(cr, alpha(WOOD_DARK, 0.55), preserve=True)
    stroke_path(cr, alpha(lighten(WOOD_LIGHT, 0.4), 0.6), 1.2)
    cr.move_to(-34, 0)
    cr.line_to(28, 0)
    stroke_path(cr, alpha(lighten(WOOD_LIGHT, 0.4), 0.6), 1.2)
    cr.restore()


def apple(cr):
    cr.move_to(55, 34)
    cr.curve_to(78, 20, 92, 50, 80, 72)
    cr.curve_to(72, 88, 60, 84, 55, 80)
    cr.curve_to(50, 84, 38, 88, 30, 72)
    cr.curve_to(18, 50, 32, 20, 55, 34)
    cr.close_path()


def pear(cr):
    cr.move_to(55, 24)
    cr.curve_to(66, 24, 66, 44, 72, 54)
    cr.curve_to(88, 74, 76, 92, 55, 92)
    cr.curve_to(34, 92, 22, 74, 38, 54)
    cr.curve_to(44, 44, 44, 24, 55, 24)
    cr.close_path()


def face_apple(cr):
    shaded(cr, apple, APPLE, width=2)
    cr.move_to(55, 36)
    cr.curve_to(54, 28, 56, 22, 60, 18)
    stroke_path(cr, WOOD_DARK, 3)
    leaf(cr, 58, 26, 22, -0.5)


def face_pear(cr):
    shaded(cr, pear, PEAR, width=2)
    cr.move_to(55, 26)
    cr.line_to(57, 14)
    stroke_path(cr, WOOD_DARK, 3)
    leaf(cr, 57, 18, 18, 0.3)


def face_cherries(cr):
    for cx, cy in ((38, 74), (70, 78)):
        cr.move_to(cx + 2, cy - 14)
        cr.curve_to(cx + 6, cy - 34, 50, 30, 56, 20)
        stroke_path(cr, hex("#4c6a20"), 2.5)
    for cx, cy in ((38, 74), (70, 78)):
        shaded(cr, lambda c, cx=cx, cy=cy: c.arc(cx, cy, 15, 0, 2 * math.pi), CHERRY, width=2)
    leaf(cr, 56, 20, 22, -0.2)


def face_acorn(cr):
    def nut(c):
        c.move_to(36, 52)
        c.curve_to(36, 80, 48, 92, 55, 94)
        c.curve_to(62, 92, 74, 80, 74, 52)
        c.close_path()
    shaded(cr, nut, ACORN, width=2)
    def cap(c):
        c.move_to(30, 54)
        c.curve_to(30, 30, 80, 30, 80, 54)
        c.close_path()
    shaded(cr, cap, darken(ACORN, 0.35), width=2)
    for i in range(6):
        x = 36 + i * 7.5
        cr.move_to(x, 48)
        cr.line_to(x + 5, 40)
        stroke_path(cr, alpha(BLACK, 0.3), 1.2)
    cr.move_to(55, 36)
    cr.line_to(57, 24)
    stroke_path(cr, WOOD_DARK, 4)


def face_toadstool(cr):
    def stem(c):
        c.move_to(46, 56)
        c.curve_to(44, 76, 42, 86, 40, 92)
        c.line_to(70, 92)
        c.curve_to(68, 86, 66, 76, 64, 56)
        c.close_path()
    shaded(cr, stem, hex("#f0e6cc"), width=2)
    def cap(c):
        c.move_to(20, 60)
        c.curve_to(20, 22, 90, 22, 90, 60)
        c.curve_to(70, 66, 40, 66, 20, 60)
        c.close_path()
    shaded(cr, cap, TOADSTOOL, width=2)
    for x, y, r in ((40, 40, 5), (60, 34, 6), (76, 48, 4.5), (32, 54, 3.5), (54, 52, 4)):
        cr.arc(x, y, r, 0, 2 * math.pi)
        fill_path(cr, (1, 1, 0.96, 1))


def face_daisy(cr):
    cr.move_to(55, 60)
    cr.curve_to(52, 80, 58, 90, 55, 98)
    stroke_path(cr, hex("#4c7a24"), 3)
    leaf(cr, 55, 86, 22, -0.4)
    for i in range(10):
        a = i * math.pi / 5
        cx, cy = 55 + 20 * math.cos(a), 48 + 20 * math.sin(a)
        shaded(cr, lambda c, cx=cx, cy=cy, a=a: ellipse(c, cx, cy, 13, 6, a), PETAL, outline=hex("#b8b0a0"),
               width=1.2)
    shaded(cr, lambda c: c.arc(55, 48, 11, 0, 2 * math.pi), hex("#f2c230"), width=1.5)


FACES = (face_apple, face_pear, face_cherries, face_acorn, face_toadstool, face_daisy)


def face_picture(n, draw):
    @picture("data/img/minigames/ident/face_%d.tga" % n, TILE, TILE)
    def make(cr, cell):
        tile_ground(cr, True, 90 + n)
        draw(cr)
    return make


for _i, _draw in enumerate(FACES):
    face_picture(_i + 1, _draw)


def bug_picture(cr, cell, shell, spots, legs_colour):
    """A bug seen from above, head to the left. Rows 1-4: at rest and astir,
    a step of its walk on the spot each: the legs stepping in two alternate
    threes, the antennae feeling about, the body swaying and the wing cases
    twitching, so a bug on the table reads as alive, never as a tile left
    open; rows 5-8: flying, the wing cases lifted and the wings beating."""
    row = cell.row
    flying = row >= 4
    phase = (row % 4) * math.pi / 2
    cx, cy = 50, 45
    # a soft shadow on the table under it
    ellipse(cr, cx + 4, cy + 5, 34, 22)
    fill_path(cr, alpha(BLACK, 0.22 if not flying else 0.12))
    cr.save()
    if not flying:
        # the body sways on its legs and shuffles forward and back
        cr.translate(cx + 2.5 * math.cos(phase), cy)
        cr.rotate(0.09 * math.sin(phase))
        cr.translate(-cx, -cy)
    # legs: the first and last leg of one side step with the middle leg of
    # the other
    for side in (-1, 1):
        for k, x in enumerate((38, 50, 62)):
            if flying:
                swing = 0.5
            else:
                tripod = (k % 2) ^ (1 if side > 0 else 0)
                swing = 0.55 * math.sin(phase + tripod * math.pi)
            ang = side * (math.pi / 2 + (k - 1) * 0.55) + side * swing
            cr.move_to(x, cy + side * 14)
            cr.line_to(x + 17 * math.cos(ang), cy + side * 14 + 17 * math.sin(ang))
            stroke_path(cr, legs_colour, 2.5)
    if flying:
        beat = math.sin(phase)
        for side in (-1, 1):
            spread = 0.35 + 0.5 * (0.5 + 0.5 * beat)
            ellipse(cr, 56, cy + side * 22 * spread + side * 6, 26, 11 + 6 * spread, side * (0.25 + 0.3 * spread))
            fill_path(cr, (0.85, 0.92, 1.0, 0.45), preserve=True)
            stroke_path(cr, (0.55, 0.6, 0.7, 0.7), 1)
    # body and head
    ellipse(cr, cx + 2, cy, 30, 20)
    fill_path(cr, hex("#1a1410"))
    shaded(cr, lambda c: ellipse(c, 22, cy, 11, 10), hex("#1a1410"), outline=BLACK, width=1.5)
    for side in (-1, 1):
        if flying:
            wiggle = -0.3
        else:
            wiggle = 0.45 * math.sin(phase + (0 if side < 0 else 2.2))
        a = math.pi + side * (0.5 + wiggle)
        cr.move_to(16, cy + side * 4)
        cr.curve_to(11, cy + side * 7, 16 + 14 * math.cos(a), cy + 14 * math.sin(a),
                    15 + 17 * math.cos(a), cy + 17 * math.sin(a))
        stroke_path(cr, BLACK, 1.8)
        cr.arc(15 + 17 * math.cos(a), cy + 17 * math.sin(a), 2.2, 0, 2 * math.pi)
        fill_path(cr, BLACK)
    for side in (-1, 1):
        # at rest the wing cases part a little on every other step
        lift = 0.55 if flying else 0.12 * (0.5 + 0.5 * math.sin(phase))
        cr.save()
        cr.translate(34, cy)
        cr.rotate(side * lift)
        def case(c, side=side):
            c.move_to(0, 0)
            c.curve_to(6, side * 24, 40, side * 26, 52, side * 2)
            c.line_to(52, 0)
            c.close_path()
        shaded(cr, case, shell, outline=darken(shell, 0.6), width=1.5)
        for sx, sy, r in spots:
            cr.arc(sx, side * sy, r, 0, 2 * math.pi)
            fill_path(cr, alpha(BLACK, 0.85))
        cr.restore()
    cr.arc(30, cy - 6, 2.5, 0, 2 * math.pi)
    fill_path(cr, (1, 1, 1, 0.9))
    cr.restore()


@picture("data/img/minigames/ident/ladybird.tga", BUG, BUG, rows=8)
def ladybird(cr, cell):
    bug_picture(cr, cell, LADYBIRD, ((14, 10, 4.5), (30, 13, 5), (42, 7, 4)), hex("#1a1410"))


@picture("data/img/minigames/ident/beetle.tga", BUG, BUG, rows=8)
def beetle(cr, cell):
    bug_picture(cr, cell, BEETLE, ((20, 8, 2), (34, 10, 2), (44, 5, 1.5)), hex("#2a2418"))


@picture("data/img/minigames/ident/selector.tga", 126, 126)
def selector(cr, cell):
    for w, a in ((14, 0.18), (9, 0.3), (5, 0.5)):
        rounded_rect(cr, 8, 8, 110, 110, 18)
        stroke_path(cr, alpha(AMBER_LIGHT, a), w)
    rounded_rect(cr, 8, 8, 110, 110, 18)
    stroke_path(cr, GOLD, 3)
    for x, y in ((8, 8), (118, 8), (8, 118), (118, 118)):
        glow(cr, x, y, 12, AMBER_LIGHT, 0.8)
        cr.arc(x, y, 3, 0, 2 * math.pi)
        fill_path(cr, (1, 1, 0.9, 1))


@picture("data/img/minigames/ident/back.jpg", 1024, 768)
def back(cr, cell):
    paint_surface(cr, wood_texture(1024, 768, seed=85, base=hex("#8a6a42")), 0, 0)
    # moss and ivy round the edge of the table top
    f = value_noise(1024, 768, 40, seed=86, octaves=4)
    yy, xx = np.mgrid[0:768, 0:1024]
    edge = np.minimum(np.minimum(xx, 1023 - xx), np.minimum(yy, 767 - yy)) / 90.0
    moss = np.clip(1.2 - edge + (f - 0.5) * 1.2, 0, 1)
    r, g, b = tint(f, darken(LEAF, 0.45), lighten(LEAF, 0.1))
    paint_surface(cr, surface_from(r, g, b, moss * 0.9), 0, 0)
    # the board round the trays, from just right of the balloon to the right edge
    left, top, side = GRID_X - GRID_STEP / 2 - 10, GRID_Y - GRID_STEP / 2 - 10, 4 * GRID_STEP + 20
    rounded_rect(cr, left + 4, top + 6, side, side, 22)
    fill_path(cr, alpha(BLACK, 0.3))
    def board(c):
        rounded_rect(c, left, top, side, side, 22)
    shaded(cr, board, WOOD, outline=WOOD_DARK, width=3)
    for r in range(4):
        for c in range(4):
            x, y = GRID_X + GRID_STEP * c, GRID_Y + GRID_STEP * r
            rounded_rect(cr, x - 60, y - 60, 120, 120, 16)
            fill_path(cr, linear(0, y - 60, 0, y + 60, [(0, alpha(WOOD_DARK, 0.75)), (1, alpha(WOOD_DARK, 0.35))]))
    for i, (x, y, a) in enumerate(((150, 120, 0.4), (400, 170, 2.6), (120, 560, -0.3), (900, 650, 3.5),
                                  (180, 330, 0.9), (560, 640, 2.2))):
        for k in range(4):
            leaf(cr, x + 18 * k * math.cos(a), y + 18 * k * math.sin(a), 26, a + 0.7 * (-1) ** k,
                 lighten(LEAF, 0.05 * k))
    vignette(cr, 1024, 768, 0.45)


# The level's sixteen elements: (kind, id) by grid cell, row by row.
LAYOUT = [("face_1", 1), ("ladybird", 7), ("face_2", 2), ("face_3", 3),
          ("face_4", 4), ("face_5", 5), ("beetle", 8), ("face_6", 6),
          ("face_2", 2), ("face_1", 1), ("ladybird", 7), ("face_4", 4),
          ("beetle", 8), ("face_6", 6), ("face_3", 3), ("face_5", 5)]


@mockup("the identical-pairs game: two tiles open, one selected, a bug flying")
def ident_level(s):
    s.picture("data/img/minigames/ident/back.jpg", 0, 0)
    for i, (kind, _) in enumerate(LAYOUT):
        x, y = GRID_X + GRID_STEP * (i % 4), GRID_Y + GRID_STEP * (i // 4)
        if kind in ("ladybird", "beetle"):
            s.picture("data/img/minigames/ident/%s.tga" % kind, x - BUG / 2, y - BUG / 2, frame=5 if i == 6 else 0,
                      frames=8)
        else:
            shown = kind if i in (2, 8) else "tile_back"
            s.picture("data/img/minigames/ident/%s.tga" % shown, x - TILE / 2, y - TILE / 2)
    for i in (2, 8):
        x, y = GRID_X + GRID_STEP * (i % 4), GRID_Y + GRID_STEP * (i // 4)
        s.picture("data/img/minigames/ident/selector.tga", x - 63, y - 63)
    s.picture("data/img/level/btn_close.tga", 948, 12, look=1, looks=4)
    s.button("data/img/level/btn_hint.tga", 24, 700, "lev_hint")
    s.picture("data/img/level/bar_pass.tga", 820, 668)
    s.picture("data/img/level/obj_pass.tga", 770, 690)
    s.button("data/img/level/btn_pass.tga", 820, 700, "lev_pass", look=0)


# ---------------------------------------------------------------------------
# Sounds


@sound("data/sound/minigame/ident_chelk.ogg")
def click():
    """A wooden tile tapped and lifted: a hollow knock (0.2 s)."""
    seconds = 0.2
    knock = smooth(noise(seconds, 87), 5) * envelope(seconds, 0.001, 0.02)
    body = tone(420, seconds, ((1, 1.0), (2.4, 0.3)), 0.001, 0.04)
    return normalise(knock * 0.8 + body, 0.7)


@sound("data/sound/minigame/ident_right.ogg", channels=2)
def right():
    """A pair found: two bright plucks rising a fifth and a soft bell (0.9 s)."""
    track = Track(0.9)
    track.place(pluck(note("E5"), 0.6, 0.55, 0.5), 0.0, 0.45, pan=-0.3)
    track.place(pluck(note("B5"), 0.7, 0.55, 0.5), 0.1, 0.45, pan=0.3)
    track.place(tone(note("E6"), 0.7, ((1, 1.0), (2.76, 0.2)), 0.004, 0.25), 0.18, 0.2)
    return track.mixed(0.75)
