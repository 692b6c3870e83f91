"""The scene fixture data/menu/levels/test_scene.xml: an attic room with one
scene object of each kind, until the story's locations are written.

Places in pixels of the 1024 x 768 screen, top-left corners:

  back          room.jpg (1024 x 768): plaster wall with a wooden wainscot, a plank
                floor from y 560, a window at (640, 120)-(840, 360) with the dusk
                outside, a small framed landscape at (150, 140)-(330, 300)
  window        window_glow.tga (240 x 280) at (620, 100): the warm light round
                the window, the room's glow object
  cobweb        cobweb.tga (200 x 180) at (140, 130): dust and a web over the
                painting, brushed away in three strokes
  door          door.tga (150 x 300) at (860, 260): the door down to the cellar
  clock         clock.tga (100 x 220) at (40, 340): a grandfather clock whose
                works open as a mini-game
  chest         chest_closed.tga (160 x 120) at (420, 470) and chest_open.tga
                (160 x 150) at (420, 440): the chest, locked until the key turns
  key           key.tga (80 x 40) at (700, 620): a brass key on the floor
  coins         coins.tga (64 x 48) at (250, 600): the first of three coins
  butterfly     butterfly.tga (48 x 40), wandering in (420, 120)-(620, 420)
  feather       feather.tga (48 x 48): a quill that flies with a trail
"""

import math

import cairo
import numpy as np

from kit import mockup, picture
from kit.draw import (AMBER, AMBER_LIGHT, BERRY, BRASS, BRASS_DARK, DUSK, GOLD, INK, LEAF, NIGHT, PARCHMENT, WOOD,
                      WOOD_DARK, WOOD_LIGHT, alpha, brass_stud, darken, drop_shadow, fill_path, fill_path_rect,
                      glow, hex, hills, lighten, linear, paint_surface, radial, rounded_rect, shaded, stars,
                      stroke_path, surface_from, tint, value_noise, vignette, wood_texture)

W, H = 1024, 768
FLOOR_Y = 560
PLASTER = hex("#d8c3a0")
IRON = hex("#4a4440")
WING = hex("#e2762a")


# ---------------------------------------------------------------------------
# The room


def window_view(cr, x, y, w, h):
    """The dusk through the window: sky, first stars, a line of hills."""
    cr.save()
    cr.rectangle(x, y, w, h)
    cr.clip()
    fill_path_rect(cr, x, y, w, h, linear(0, y, 0, y + h, [(0, NIGHT), (0.45, DUSK), (1, AMBER)]))
    cr.translate(x, y)
    stars(cr, w, h, 25, seed=71, max_y=h * 0.5)
    glow(cr, w * 0.7, h * 0.85, h * 0.4, AMBER_LIGHT, 0.5)
    hills(cr, int(w), int(h), h * 0.8, h * 0.06, hex("#4c3d52"), hex("#2e2a36"), seed=72, detail=60)
    cr.restore()


def landscape(cr, x, y, w, h):
    """The little painting: a green valley under a pale sky."""
    cr.save()
    cr.rectangle(x, y, w, h)
    cr.clip()
    fill_path_rect(cr, x, y, w, h, linear(0, y, 0, y + h, [(0, hex("#a9c4d8")), (1, hex("#f0dcae"))]))
    cr.translate(x, y)
    hills(cr, int(w), int(h), h * 0.62, h * 0.08, hex("#7d9a5a"), hex("#5d7d3a"), seed=81, detail=50)
    hills(cr, int(w), int(h), h * 0.8, h * 0.06, LEAF, darken(LEAF, 0.3), seed=82, detail=40)
    cr.arc(w * 0.25, h * 0.3, 10, 0, 2 * math.pi)
    fill_path(cr, (1, 0.95, 0.75, 0.9))
    cr.restore()


@picture("data/img/test_scene/room.jpg", W, H)
def room(cr, cell):
    # the plaster wall, darker towards the ceiling
    plaster = value_noise(W, FLOOR_Y, 40, seed=61, octaves=4)
    paint_surface(cr, surface_from(*tint(plaster, darken(PLASTER, 0.12), lighten(PLASTER, 0.06))), 0, 0)
    fill_path_rect(cr, 0, 0, W, FLOOR_Y, linear(0, 0, 0, FLOOR_Y, [(0, (0, 0, 0, 0.35)), (0.5, (0, 0, 0, 0))]))
    # a ceiling beam
    fill_path_rect(cr, 0, 0, W, 46, linear(0, 0, 0, 46, [(0, WOOD_DARK), (1, WOOD)]))
    # the wainscot
    paint_surface(cr, wood_texture(W, 140, seed=62, base=WOOD, vertical=True), 0, 420)
    for x in range(0, W, 128):
        cr.rectangle(x + 10, 432, 108, 116)
        stroke_path(cr, darken(WOOD, 0.45), 2)
    fill_path_rect(cr, 0, 414, W, 10, linear(0, 414, 0, 424, [(0, WOOD_LIGHT), (1, WOOD_DARK)]))
    # the plank floor running away from the viewer
    paint_surface(cr, wood_texture(W, H - FLOOR_Y, seed=63, base=WOOD_LIGHT), 0, FLOOR_Y)
    for i in range(-6, 16):
        cr.move_to(W / 2 + i * 28, FLOOR_Y)
        cr.line_to(W / 2 + i * 150, H)
        stroke_path(cr, alpha(WOOD_DARK, 0.6), 2)
    fill_path_rect(cr, 0, FLOOR_Y, W, H - FLOOR_Y, linear(0, FLOOR_Y, 0, H, [(0, (0, 0, 0, 0.35)), (1, (0, 0, 0, 0))]))
    # a round rug under the chest
    cr.save()
    cr.translate(500, 600)
    cr.scale(200, 46)
    cr.arc(0, 0, 1, 0, 2 * math.pi)
    cr.restore()
    fill_path(cr, radial(500, 600, 0, 200, [(0, lighten(BERRY, 0.15)), (0.8, BERRY), (1, darken(BERRY, 0.4))]))
    # the window: the view, its frame and the cross of its bars
    window_view(cr, 650, 130, 180, 220)
    cr.rectangle(645, 125, 190, 230)
    stroke_path(cr, WOOD_DARK, 12)
    cr.move_to(740, 130)
    cr.line_to(740, 350)
    cr.move_to(650, 240)
    cr.line_to(830, 240)
    stroke_path(cr, WOOD_DARK, 7)
    fill_path_rect(cr, 630, 352, 220, 14, linear(0, 352, 0, 366, [(0, WOOD_LIGHT), (1, WOOD_DARK)]))
    # the painting in its gilded frame
    drop_shadow(cr, lambda c: c.rectangle(150, 140, 180, 160), dx=3, dy=5, blur=5)
    landscape(cr, 162, 152, 156, 136)
    cr.rectangle(156, 146, 168, 148)
    stroke_path(cr, GOLD, 12)
    cr.rectangle(150, 140, 180, 160)
    stroke_path(cr, BRASS_DARK, 2)
    vignette(cr, W, H, 0.55)


# ---------------------------------------------------------------------------
# The objects


@picture("data/img/test_scene/window_glow.tga", 240, 280)
def window_glow(cr, cell):
    cr.save()
    cr.translate(120, 140)
    cr.scale(1.0, 1.2)
    fill_path_rect(cr, -140, -140, 280, 280, radial(0, 0, 40, 118, [(0, alpha(AMBER_LIGHT, 0.55)),
                                                                    (1, alpha(AMBER_LIGHT, 0))]))
    cr.restore()


@picture("data/img/test_scene/cobweb.tga", 200, 180)
def cobweb(cr, cell):
    """A veil of grey dust over the painting, with a web in its top corner."""
    dust = value_noise(200, 180, 18, seed=91, octaves=4)
    yy, xx = np.mgrid[0:180, 0:200]
    edge = np.clip(np.minimum(np.minimum(xx, 199 - xx), np.minimum(yy, 179 - yy)) / 14.0, 0, 1)
    a = np.clip(0.75 + (dust - 0.5) * 0.9, 0, 1) * edge * 0.92
    paint_surface(cr, surface_from(*tint(dust, hex("#7d766c"), hex("#c9c2b4")), a), 0, 0)
    # the web spun from the top left corner
    thread = (0.95, 0.95, 0.95, 0.8)
    for k in range(7):
        a_ = math.radians(5 + k * 13)
        cr.move_to(8, 8)
        cr.line_to(8 + math.cos(a_) * 150, 8 + math.sin(a_) * 150)
    stroke_path(cr, thread, 1.2)
    for r in range(20, 150, 22):
        cr.move_to(8 + r, 8 + r * 0.09)
        for k in range(1, 7):
            a0, a1 = math.radians(5 + (k - 1) * 13), math.radians(5 + k * 13)
            mid = (a0 + a1) / 2
            cr.curve_to(8 + math.cos(mid) * r * 0.9, 8 + math.sin(mid) * r * 0.9,
                        8 + math.cos(mid) * r * 0.9, 8 + math.sin(mid) * r * 0.9,
                        8 + math.cos(a1) * r, 8 + math.sin(a1) * r)
    stroke_path(cr, thread, 1.0)


@picture("data/img/test_scene/door.tga", 150, 300)
def door(cr, cell):
    """An arched plank door with iron hinges and a ring handle."""

    def arch(c):
        c.move_to(6, 296)
        c.line_to(6, 75)
        c.arc(75, 75, 69, math.pi, 2 * math.pi)
        c.line_to(144, 296)
        c.close_path()

    arch(cr)
    cr.save()
    cr.clip()
    paint_surface(cr, wood_texture(150, 300, seed=101, base=WOOD, vertical=True), 0, 0)
    for x in (40, 75, 110):
        cr.move_to(x, 0)
        cr.line_to(x, 300)
    stroke_path(cr, darken(WOOD, 0.55), 2)
    fill_path_rect(cr, 0, 0, 150, 300, linear(0, 0, 150, 0, [(0, (1, 1, 1, 0.12)), (1, (0, 0, 0, 0.3))]))
    cr.restore()
    arch(cr)
    stroke_path(cr, WOOD_DARK, 6)
    for y in (100, 230):
        rounded_rect(cr, 4, y, 90, 14, 5)
        fill_path(cr, IRON, preserve=True)
        stroke_path(cr, darken(IRON, 0.5), 1.5)
        for x in (16, 50, 84):
            brass_stud(cr, x, y + 7, 3)
    cr.arc(118, 170, 13, 0, 2 * math.pi)
    stroke_path(cr, darken(BRASS, 0.2), 5)
    brass_stud(cr, 118, 157, 5)


@picture("data/img/test_scene/clock.tga", 100, 220)
def clock(cr, cell):
    """A grandfather clock: a tall case, the dial under a little hood, the
    pendulum behind glass."""
    shaded(cr, lambda c: (c.move_to(14, 218), c.line_to(14, 40), c.curve_to(14, 4, 86, 4, 86, 40),
                          c.line_to(86, 218), c.close_path()), WOOD, width=3)
    # the dial
    cr.arc(50, 52, 28, 0, 2 * math.pi)
    fill_path(cr, radial(44, 46, 2, 30, [(0, PARCHMENT), (1, darken(PARCHMENT, 0.15))]), preserve=True)
    stroke_path(cr, BRASS, 4)
    for k in range(12):
        a = k * math.pi / 6
        cr.move_to(50 + math.cos(a) * 22, 52 + math.sin(a) * 22)
        cr.line_to(50 + math.cos(a) * 26, 52 + math.sin(a) * 26)
    stroke_path(cr, INK, 2)
    cr.move_to(50, 52)
    cr.line_to(50 + 13, 52 - 8)
    cr.move_to(50, 52)
    cr.line_to(50 - 3, 52 - 20)
    stroke_path(cr, INK, 2.5)
    # the pendulum window
    rounded_rect(cr, 30, 100, 40, 90, 6)
    fill_path(cr, linear(30, 100, 70, 190, [(0, (0.12, 0.08, 0.05, 1)), (1, (0.25, 0.18, 0.1, 1))]), preserve=True)
    stroke_path(cr, BRASS_DARK, 2.5)
    cr.move_to(50, 104)
    cr.line_to(46, 166)
    stroke_path(cr, BRASS, 2)
    cr.arc(46, 170, 9, 0, 2 * math.pi)
    fill_path(cr, radial(43, 167, 1, 10, [(0, lighten(GOLD, 0.5)), (1, BRASS_DARK)]))
    cr.move_to(34, 104)
    cr.line_to(44, 140)
    stroke_path(cr, (1, 1, 1, 0.25), 3)


def planks(cr, path, seed, light=0.0):
    """Wood grain inside the shape that path(cr) traces, lit from above, outlined."""
    path(cr)
    cr.save()
    cr.clip_preserve()
    paint_surface(cr, wood_texture(160, 150, seed=seed, base=lighten(WOOD, light)), 0, 0)
    x0, y0, x1, y1 = cr.fill_extents()
    fill_path(cr, linear(0, y0, 0, y1, [(0, (1, 1, 1, 0.18)), (1, (0, 0, 0, 0.35))]), preserve=True)
    cr.restore()
    stroke_path(cr, WOOD_DARK, 3)


def chest_body(cr, top):
    """The chest's box from y top to the bottom of a 160-wide picture."""
    planks(cr, lambda c: rounded_rect(c, 6, top, 148, 116 - top, 6), seed=111)
    for x in (22, 138):
        cr.rectangle(x - 6, top, 12, 116 - top)
        fill_path(cr, linear(x - 6, 0, x + 6, 0, [(0, lighten(BRASS, 0.3)), (1, BRASS_DARK)]))
    cr.rectangle(6, 110, 148, 6)
    fill_path(cr, BRASS_DARK)


@picture("data/img/test_scene/chest_closed.tga", 160, 120)
def chest_closed(cr, cell):
    chest_body(cr, 48)
    # the rounded lid
    planks(cr, lambda c: (c.move_to(6, 50), c.curve_to(6, 4, 154, 4, 154, 50), c.close_path()), seed=112,
           light=0.15)
    for x in (22, 138):
        cr.move_to(x, 50)
        cr.line_to(x, 18)
        stroke_path(cr, BRASS, 10)
    # the lock plate with its keyhole
    shaded(cr, lambda c: rounded_rect(c, 66, 40, 28, 34, 5), BRASS, width=2)
    cr.arc(80, 52, 4, 0, 2 * math.pi)
    cr.move_to(78, 54)
    cr.line_to(77, 66)
    cr.line_to(83, 66)
    cr.line_to(82, 54)
    fill_path(cr, INK)


@picture("data/img/test_scene/chest_open.tga", 160, 150)
def chest_open(cr, cell):
    cr.translate(0, 30)
    # the lid thrown back, seen from inside
    planks(cr, lambda c: (c.move_to(10, 20), c.line_to(20, -28), c.line_to(140, -28), c.line_to(150, 20),
                          c.close_path()), seed=113)
    chest_body(cr, 48)
    # the dark inside with a gleam of gold
    rounded_rect(cr, 14, 40, 132, 20, 4)
    fill_path(cr, (0.12, 0.07, 0.03, 1))
    glow(cr, 80, 50, 40, AMBER_LIGHT, 0.7)
    for i, x in enumerate((60, 74, 90, 102)):
        cr.arc(x, 52 - (i % 2) * 3, 6, 0, 2 * math.pi)
        fill_path(cr, radial(x - 2, 50, 1, 7, [(0, lighten(GOLD, 0.5)), (1, BRASS_DARK)]))


@picture("data/img/test_scene/key.tga", 80, 40)
def key(cr, cell):
    """A brass key lying on its side: the ring bow, the shaft and its bit."""

    def shape(c):
        c.new_sub_path()
        c.arc(18, 20, 14, 0, 2 * math.pi)
        c.rectangle(30, 16, 44, 8)
        c.rectangle(58, 24, 6, 10)
        c.rectangle(68, 24, 6, 13)

    drop_shadow(cr, shape, dx=2, dy=3, blur=3, strength=0.35)
    shaded(cr, shape, BRASS, width=2)
    cr.arc(18, 20, 7, 0, 2 * math.pi)
    cr.set_operator(cairo.OPERATOR_CLEAR)  # the bow's hole
    cr.fill()
    cr.set_operator(cairo.OPERATOR_OVER)
    cr.arc(18, 20, 7, 0, 2 * math.pi)
    stroke_path(cr, darken(BRASS, 0.65), 2)


@picture("data/img/test_scene/coins.tga", 64, 48)
def coins(cr, cell):
    """Three gold coins, one on edge behind the two lying flat."""
    for cx, cy, rx, ry in ((40, 18, 13, 15), (24, 32, 18, 9), (40, 36, 18, 9)):
        cr.save()
        cr.translate(cx, cy)
        cr.scale(rx, ry)
        cr.arc(0, 0, 1, 0, 2 * math.pi)
        cr.restore()
        fill_path(cr, radial(cx - rx * 0.3, cy - ry * 0.3, 1, max(rx, ry), [(0, lighten(GOLD, 0.55)), (0.7, GOLD),
                                                                          (1, BRASS_DARK)]), preserve=True)
        stroke_path(cr, darken(BRASS_DARK, 0.3), 1.5)
        cr.save()
        cr.translate(cx, cy)
        cr.scale(rx * 0.6, ry * 0.6)
        cr.arc(0, 0, 1, 0, 2 * math.pi)
        cr.restore()
        stroke_path(cr, alpha(BRASS_DARK, 0.7), 1)


@picture("data/img/test_scene/butterfly.tga", 48, 40)
def butterfly(cr, cell):
    """An orange butterfly seen from above, wings spread."""
    for side in (-1, 1):
        for (dy, r) in ((-6, 12), (8, 8)):
            cr.save()
            cr.translate(24 + side * (r * 0.85), 20 + dy)
            cr.rotate(side * (0.5 if dy < 0 else -0.4))
            cr.scale(r, r * 0.75)
            cr.arc(0, 0, 1, 0, 2 * math.pi)
            cr.restore()
            fill_path(cr, radial(24 + side * r, 20 + dy, 1, r + 2, [(0, lighten(WING, 0.3)), (0.75, WING),
                                                                    (1, INK)]), preserve=True)
            stroke_path(cr, INK, 1.5)
        cr.arc(24 + side * 13, 13, 2.2, 0, 2 * math.pi)
        fill_path(cr, (1, 1, 1, 0.9))
    cr.move_to(24, 8)
    cr.line_to(24, 32)
    stroke_path(cr, INK, 3.5)
    for side in (-1, 1):
        cr.move_to(24, 9)
        cr.curve_to(24 + side * 3, 4, 24 + side * 6, 2, 24 + side * 8, 1)
    stroke_path(cr, INK, 1)


@picture("data/img/test_scene/feather.tga", 48, 48)
def feather(cr, cell):
    """A white quill lying across the picture, its nib at the bottom left."""
    cr.save()
    cr.translate(24, 24)
    cr.rotate(-math.pi / 4)
    shaded(cr, lambda c: (c.move_to(-20, 0), c.curve_to(-10, -10, 14, -10, 21, 0), c.curve_to(14, 7, -10, 7, -20, 0),
                          c.close_path()), hex("#f4efe4"), outline=hex("#8a8272"), width=1.2)
    for k in range(-14, 18, 4):
        cr.move_to(k, 0)
        cr.line_to(k + 3, -6 if k % 8 else 6)
    stroke_path(cr, alpha(hex("#8a8272"), 0.6), 0.8)
    cr.move_to(-23, 0)
    cr.line_to(20, 0)
    stroke_path(cr, hex("#6b6356"), 1.4)
    cr.restore()


@mockup("the scene fixture: the attic with its key, chest, cobweb, clock, door, coins and butterfly, the window lit")
def test_scene(s):
    s.picture("data/img/test_scene/room.jpg", 0, 0)
    s.picture("data/img/test_scene/window_glow.tga", 620, 100)
    s.picture("data/img/test_scene/cobweb.tga", 140, 130)
    s.picture("data/img/test_scene/door.tga", 860, 260)
    s.picture("data/img/test_scene/clock.tga", 40, 340)
    s.picture("data/img/test_scene/chest_closed.tga", 420, 470)
    s.picture("data/img/test_scene/key.tga", 700, 620)
    s.picture("data/img/test_scene/coins.tga", 250, 600)
    s.picture("data/img/test_scene/butterfly.tga", 520, 200)
    s.picture("data/img/test_scene/feather.tga", 600, 500)
