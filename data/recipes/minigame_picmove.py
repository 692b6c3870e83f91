"""The picture-move game (data/menu/levels/minigames/picmove.xml): a painting
of a windmill among tulip fields cut into 4 x 3 tiles in a wooden tray; the
player swaps two tiles at a time.

Places in pixels of the 1024 x 768 screen, top-left corners:

  rc_back        back.jpg (1024 x 768): the desk, the tray whose bed is (504, 170) to
                 (984, 530), and the finished painting small in a frame at (60, 120),
                 192 x 144: both clear of the owl and its balloon (x 8 to 490, y 362 to 682), who speaks as the
                 game opens
  picture        pic_elem windmill.tga (480 x 360, 4 x 3 tiles of 120) on the tray's bed

Sounds: data/sound/minigame/picmove_chelk.ogg (a tile picked up, "snd_chelk") and
picmove_move.ogg (two tiles change places, "snd_move").
"""

import math

import numpy as np

from kit import mockup, picture, sound
from kit.boards import cloud, field_noise, frame_on, gull, sky, tile_edges, tiles_on_desk
from kit.draw import (AMBER_LIGHT, darken, ellipse, fill_path, glow, hex, lighten, linear, paint_surface, shaded,
                      stroke_path, surface_from, tint)
from kit.synth import envelope, noise, normalise, note, smooth, times, tone

W, H = 480, 360
BED = (504, 170)
TULIPS = (hex("#d8323a"), hex("#f2c230"), hex("#e86aa0"), hex("#f08030"), hex("#9a4ad0"))


def windmill(cr, x, ground):
    """A tower mill with a cap and four sails."""
    def tower(c):
        c.move_to(x - 34, ground)
        c.line_to(x - 22, ground - 120)
        c.line_to(x + 22, ground - 120)
        c.line_to(x + 34, ground)
        c.close_path()

    shaded(cr, tower, hex("#b8a78a"), width=2)
    for y in range(int(ground - 110), int(ground), 14):
        cr.move_to(x - 30, y)
        cr.line_to(x + 30, y)
    stroke_path(cr, (0, 0, 0, 0.12), 1)
    cr.rectangle(x - 9, ground - 26, 18, 26)
    fill_path(cr, hex("#5a3a22"))
    cr.rectangle(x - 6, ground - 84, 12, 14)
    fill_path(cr, AMBER_LIGHT)
    shaded(cr, lambda c: (c.move_to(x - 28, ground - 118), c.curve_to(x - 24, ground - 150, x + 24, ground - 150,
                                                                        x + 28, ground - 118), c.close_path()),
           hex("#6a3a2a"), width=2)
    hub = (x, ground - 128)
    for k in range(4):
        a = math.radians(20 + 90 * k)
        cr.save()
        cr.translate(*hub)
        cr.rotate(a)
        cr.rectangle(4, -8, 78, 16)
        fill_path(cr, hex("#efe6d2"), preserve=True)
        stroke_path(cr, hex("#5a4a3a"), 1.5)
        for i in range(1, 5):
            cr.move_to(4 + i * 15, -8)
            cr.line_to(4 + i * 15, 8)
        cr.move_to(4, 0)
        cr.line_to(82, 0)
        stroke_path(cr, hex("#7a6a5a"), 1)
        cr.restore()
    cr.arc(*hub, 7, 0, 2 * math.pi)
    fill_path(cr, hex("#3a2a1a"))


def countryside(cr):
    sky(cr, W, H, hex("#6fa3d8"), hex("#f6d9a8"), 200)
    glow(cr, 400, 150, 120, AMBER_LIGHT, 0.5)
    cloud(cr, 120, 60, 24)
    cloud(cr, 360, 40, 16, (1, 1, 1, 0.8))
    for x, y, size in ((40, 50, 8), (66, 70, 6), (30, 86, 5)):
        gull(cr, x, y, size, hex("#3a3a4a"))
    # a far canal and the green polder
    f = field_noise(W, H - 190, 741)
    r, g, b = tint(f, hex("#5a8a3a"), hex("#8abf58"))
    paint_surface(cr, surface_from(r, g, b), 0, 190)
    cr.rectangle(0, 196, W, 8)
    fill_path(cr, hex("#8ab8de"))
    # rows of tulips running from the mill to the front, green paths between them
    rng = np.random.default_rng(742)
    vx, vy = 300, 204
    edges = [-420 + 95 * i for i in range(16)]
    for i in range(len(edges) - 1):
        x0, x1 = edges[i], edges[i + 1]
        colour = TULIPS[(i // 2) % len(TULIPS)] if i % 2 == 0 else hex("#4f8a35")
        cr.move_to(vx, vy)
        cr.line_to(x0, H + 60)
        cr.line_to(x1, H + 60)
        cr.close_path()
        fill_path(cr, linear(0, vy, 0, H, [(0, darken(colour, 0.2)), (1, lighten(colour, 0.1))]))
        if i % 2:
            continue
        for _ in range(60):
            t = 0.08 + rng.random() * 0.92
            u = rng.random()
            x = vx + (x0 + (x1 - x0) * u - vx) * t
            y = vy + (H + 60 - vy) * t
            cr.arc(x, y, 1 + 4 * t, 0, 2 * math.pi)
            fill_path(cr, lighten(colour, 0.35))
    # a canal bank at the front left with a rowing boat
    cr.move_to(0, 300)
    cr.curve_to(60, 305, 110, 330, 130, H)
    cr.line_to(0, H)
    cr.close_path()
    fill_path(cr, linear(0, 300, 0, H, [(0, hex("#7ab0d8")), (1, hex("#3a6a9a"))]), preserve=True)
    stroke_path(cr, hex("#3a5a2a"), 3)
    shaded(cr, lambda c: (c.move_to(20, 330), c.line_to(80, 330), c.curve_to(76, 346, 64, 348, 30, 346),
                          c.curve_to(24, 344, 20, 338, 20, 330), c.close_path()), hex("#8a5a3a"), width=1.5)
    # a wheelbarrow of bulbs on the path at the front right
    shaded(cr, lambda c: (c.move_to(392, 312), c.line_to(450, 312), c.line_to(440, 332), c.line_to(400, 332),
                          c.close_path()), hex("#5a7ab0"), width=1.5)
    for k in range(5):
        cr.arc(402 + k * 9, 310, 5, 0, 2 * math.pi)
        fill_path(cr, hex("#c89a5a"))
    cr.arc(396, 338, 8, 0, 2 * math.pi)
    stroke_path(cr, hex("#3a2a1a"), 3)
    cr.move_to(446, 322)
    cr.line_to(470, 344)
    stroke_path(cr, hex("#6a4a2a"), 3)
    windmill(cr, 300, 200)
    # a farmhouse and a row of poplars on the far side
    for x in (40, 62, 84):
        ellipse(cr, x, 170, 8, 25.6)
        fill_path(cr, hex("#3f6a2e"))
    cr.rectangle(110, 168, 50, 30)
    fill_path(cr, hex("#c86a4a"))
    cr.move_to(104, 170)
    cr.line_to(135, 148)
    cr.line_to(166, 170)
    cr.close_path()
    fill_path(cr, hex("#4a3a3a"))


@picture("data/img/minigames/picmove/windmill.tga", W, H)
def painting(cr, cell):
    countryside(cr)
    tile_edges(cr, W, H, 4, 3)


@picture("data/img/minigames/picmove/back.jpg", 1024, 768)
def back(cr, cell):
    tiles_on_desk(cr, countryside, BED, W, H, 4, 3, (60, 120, 192, 144), seed=661)


@mockup("the picture-move game: the windmill in its tray, two tiles still to swap, one lit")
def picmove_level(s):
    s.picture("data/img/minigames/picmove/back.jpg", 0, 0)
    order = [0, 1, 2, 3, 4, 9, 6, 7, 8, 5, 10, 11]
    for slot, tile in enumerate(order):
        x, y = BED[0] + 120 * (slot % 4), BED[1] + 120 * (slot // 4)
        s.picture("data/img/minigames/picmove/windmill.tga", x, y, look=tile % 4, looks=4, frame=tile // 4, frames=3)
    s.picture("data/img/minigames/picmove/windmill.tga", BED[0] + 120, BED[1] + 120, look=1, looks=4, frame=2,
              frames=3, alpha=0.35)
    frame_on(s)


@sound("data/sound/minigame/picmove_chelk.ogg")
def tile_picked():
    """A tile lifted: a light wooden tick with a small high note (0.2 s)."""
    seconds = 0.2
    tick = smooth(noise(seconds, seed=751), 5) * envelope(seconds, 0.001, 0.015)
    return normalise(tick * 0.8 + tone(note("A5"), seconds, ((1, 1.0), (3, 0.2)), 0.002, 0.05) * 0.5, 0.7)


@sound("data/sound/minigame/picmove_move.ogg")
def tiles_swap():
    """Two tiles gliding past each other: a soft double swish (0.45 s)."""
    seconds = 0.45
    t = times(seconds)
    body = smooth(noise(seconds, seed=752), 12)
    swell = np.sin(np.pi * np.clip(t / 0.2, 0, 1)) ** 2 + np.sin(np.pi * np.clip((t - 0.18) / 0.22, 0, 1)) ** 2 * 0.8
    return normalise(body * swell, 0.6)
