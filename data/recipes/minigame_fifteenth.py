"""The fifteen game (data/menu/levels/minigames/fifteenth.xml): a painting of
a lighthouse cut into 3 x 3 tiles in a wooden tray; the bottom-right tile is
taken out and the others slide.

Places in pixels of the 1024 x 768 screen, top-left corners:

  rc_back        back.jpg (1024 x 768): the desk, the tray whose bed is (540, 150) to
                 (960, 570), and the finished painting small in a frame at (100, 120),
                 168 x 168, for the player to copy: both clear of the owl and its balloon (x 8 to 490, y 362 to 682),
                 who speaks as the game opens
  picture        pic_elem lighthouse.tga (420 x 420, 3 x 3 tiles of 140) on the tray's bed

Sound: data/sound/minigame/fifteenth_chelk.ogg, a tile slides (the level's "snd_chelk").
"""

import math

import numpy as np

from kit import mockup, picture, sound
from kit.boards import cloud, frame_on, gull, lighthouse, sailboat, sky, tile_edges, tiles_on_desk, waves
from kit.draw import AMBER_LIGHT, fill_path, glow, hex, linear, shaded
from kit.synth import envelope, noise, normalise, smooth, times

SIDE = 420
BED = (540, 150)


def seascape(cr):
    """A lighthouse on a rocky point at sunset, a boat and gulls."""
    sky(cr, SIDE, SIDE, hex("#3b4f8a"), hex("#f0a860"), 250)
    glow(cr, 90, 230, 150, AMBER_LIGHT, 0.6)
    cr.arc(90, 238, 34, math.pi, 2 * math.pi)
    fill_path(cr, hex("#ffd98a"))
    cloud(cr, 230, 70, 22, (1, 0.92, 0.85, 0.85))
    cloud(cr, 60, 110, 14, (1, 0.9, 0.8, 0.7))
    # the sea, darker towards the front, with the sun's path on it
    cr.rectangle(0, 250, SIDE, SIDE - 250)
    fill_path(cr, linear(0, 250, 0, SIDE, [(0, hex("#e08f5a")), (0.25, hex("#4a6fa0")), (1, hex("#1f3a66"))]))
    for i in range(10):
        y = 256 + i * 7
        half = 40 - i * 3
        cr.rectangle(90 - half, y, 2 * half, 2)
        fill_path(cr, (1, 0.9, 0.6, 0.55 - i * 0.04))
    waves(cr, SIDE, 270, SIDE, 711, (1, 1, 1, 0.35))
    # the rocky point
    rng = np.random.default_rng(712)

    def rocks(c):
        c.move_to(200, SIDE)
        c.curve_to(215, 330, 250, 300, 290, 290)
        c.curve_to(330, 280, 380, 285, SIDE, 300)
        c.line_to(SIDE, SIDE)
        c.close_path()

    shaded(cr, rocks, hex("#6a6258"), width=2)
    for _ in range(14):
        x, y = 230 + rng.random() * 190, 310 + rng.random() * 100
        shaded(cr, lambda c, x=x, y=y: c.arc(x, y, 6 + rng.random() * 10, 0, 2 * math.pi), hex("#7a7266"),
               width=1.2, highlight=False)
    lighthouse(cr, 330, 292, 56, 200)
    # the keeper's cottage at its foot
    cr.rectangle(360, 262, 46, 30)
    fill_path(cr, hex("#e9e1cf"))
    cr.move_to(356, 262)
    cr.line_to(383, 244)
    cr.line_to(410, 262)
    cr.close_path()
    fill_path(cr, hex("#2f3640"))
    cr.rectangle(368, 270, 10, 10)
    fill_path(cr, AMBER_LIGHT)
    sailboat(cr, 120, 330, 70)
    sailboat(cr, 250, 268, 26, hull=hex("#3a4a5a"), sail=hex("#f0dcc8"))
    for x, y, s in ((170, 120, 10), (200, 95, 7), (310, 60, 8), (140, 160, 6)):
        gull(cr, x, y, s)


@picture("data/img/minigames/fifteenth/lighthouse.tga", SIDE, SIDE)
def painting(cr, cell):
    seascape(cr)
    tile_edges(cr, SIDE, SIDE, 3, 3)


@picture("data/img/minigames/fifteenth/back.jpg", 1024, 768)
def back(cr, cell):
    tiles_on_desk(cr, seascape, BED, SIDE, SIDE, 3, 3, (100, 120, 168, 168), seed=651)


@mockup("the fifteen game: the lighthouse in its tray, the last tile taken out")
def fifteenth_level(s):
    s.picture("data/img/minigames/fifteenth/back.jpg", 0, 0)
    # the tiles in order but for two swapped near the hole
    order = [0, 1, 2, 3, 4, 5, 6, 8, 7]
    for slot, tile in enumerate(order):
        if tile == 8:
            continue
        x, y = BED[0] + 140 * (slot % 3), BED[1] + 140 * (slot // 3)
        s.picture("data/img/minigames/fifteenth/lighthouse.tga", x, y, look=tile % 3, looks=3,
                  frame=tile // 3, frames=3)
    frame_on(s)


@sound("data/sound/minigame/fifteenth_chelk.ogg")
def tile_slides():
    """A wooden tile sliding in its groove and knocking home (0.3 s)."""
    seconds = 0.3
    t = times(seconds)
    scrape = smooth(noise(seconds, seed=731), 4) * np.clip(t / 0.2, 0, 1) * (t < 0.22) * 0.35
    knock_at = t - 0.22
    knock = (np.sin(2 * np.pi * 300 * knock_at) * np.exp(-np.maximum(knock_at, 0) / 0.025) * (knock_at >= 0))
    knock += smooth(noise(seconds, seed=732), 8) * (knock_at >= 0) * np.exp(-np.maximum(knock_at, 0) / 0.012)
    return normalise(scrape + knock * envelope(seconds, 0.001, 1.0), 0.75)
