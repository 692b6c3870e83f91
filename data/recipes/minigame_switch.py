"""The switch game (data/menu/levels/minigames/switch.xml): nine brass dials
on a panel; a jewel in each dial lights when it is on.

  data/img/minigames/switch/board.jpg   1024 x 768     a dark wooden wall with a riveted bronze panel
                                                       (x 498 to 942, y 140 to 584) and nine round
                                                       sockets at x 584, 720, 856 and y 226, 362, 498;
                                                       grooves join the sockets of each row and column
  data/img/minigames/switch/switch.tga  112 x 112      a dial: a brass bezel and a bar handle, the same
                                                       turned by half a turn ("switch_rotate" turns it)
  data/img/minigames/switch/lamp.tga    2 x 32 x 32    the jewel in the dial's middle: dark (column 1,
                                                       off), lit amber (column 2, on)

Sound: data/sound/minigame/sw_chelk.ogg, the dial's ratchet as it turns.
"""

import math

import numpy as np

from kit import mockup, picture, sound
from kit.draw import (AMBER, AMBER_LIGHT, BRASS, BRASS_DARK, INK, PARCHMENT, WOOD, WOOD_DARK, alpha, brass_stud,
                      darken, drop_shadow, fill_path, glow, hex, lighten, linear, paint_surface, radial, rounded_rect,
                      stone_texture, stroke_path, vignette, wood_texture)
from kit.synth import envelope, noise, normalise, smooth, tone

W, H = 1024, 768
BRONZE = hex("#8a6a3e")
COLS = (584, 720, 856)
ROWS = (226, 362, 498)
PANEL = (498, 140, 444, 444)


@picture("data/img/minigames/switch/board.jpg", W, H)
def board(cr, cell):
    paint_surface(cr, wood_texture(W, H, seed=611, base=darken(WOOD, 0.25), grain=WOOD_DARK, vertical=True), 0, 0)
    # planks
    for x in range(0, W, 128):
        cr.move_to(x + 0.5, 0)
        cr.line_to(x + 0.5, H)
        stroke_path(cr, alpha(INK, 0.55), 3)
    x, y, w, h = PANEL
    drop_shadow(cr, lambda c: rounded_rect(c, x, y, w, h, 26), dx=0, dy=10, blur=10, strength=0.6)
    rounded_rect(cr, x, y, w, h, 26)
    cr.save()
    cr.clip_preserve()
    paint_surface(cr, stone_texture(w, h, seed=612, base=BRONZE), x, y, 0.8)
    fill_path(cr, linear(x, y, x + w, y + h, [(0, (1, 0.9, 0.7, 0.35)), (0.5, (0, 0, 0, 0)), (1, (0, 0, 0, 0.4))]),
              preserve=True)
    cr.restore()
    stroke_path(cr, darken(BRONZE, 0.6), 4)
    rounded_rect(cr, x + 12, y + 12, w - 24, h - 24, 18)
    stroke_path(cr, alpha(lighten(BRONZE, 0.4), 0.6), 2)
    for sx in (x + 24, x + w - 24):
        for sy in (y + 24, y + h - 24):
            brass_stud(cr, sx, sy, 8)
    # the grooves of each row and each column, what one press turns: a dark
    # channel with a thin gleam along it
    for colour, width in ((alpha(darken(BRONZE, 0.7), 0.9), 14), (alpha(AMBER, 0.35), 3)):
        for c in COLS:
            cr.move_to(c, ROWS[0])
            cr.line_to(c, ROWS[-1])
        for r in ROWS:
            cr.move_to(COLS[0], r)
            cr.line_to(COLS[-1], r)
        stroke_path(cr, colour, width)
    # sockets
    for c in COLS:
        for r in ROWS:
            cr.arc(c, r, 60, 0, 2 * math.pi)
            fill_path(cr, radial(c, r - 8, 20, 64, [(0, darken(BRONZE, 0.75)), (1, darken(BRONZE, 0.4))]),
                      preserve=True)
            stroke_path(cr, lighten(BRONZE, 0.25), 2)
    vignette(cr, W, H, 0.55)


@picture("data/img/minigames/switch/switch.tga", 112, 112)
def dial(cr, cell):
    c = 56
    # the bezel
    cr.arc(c, c, 52, 0, 2 * math.pi)
    fill_path(cr, linear(0, 4, 0, 108, [(0, lighten(BRASS, 0.5)), (0.5, BRASS), (1, darken(BRASS, 0.5))]),
              preserve=True)
    stroke_path(cr, darken(BRASS_DARK, 0.3), 2)
    cr.arc(c, c, 43, 0, 2 * math.pi)
    fill_path(cr, radial(c, c, 4, 44, [(0, hex("#3a3026")), (1, hex("#1c1610"))]), preserve=True)
    stroke_path(cr, darken(BRASS_DARK, 0.2), 1.5)
    # ticks at both ends of the handle's line, so half a turn looks the same
    for k in range(12):
        a = k * math.pi / 6
        r0 = 37 if k % 3 == 0 else 40
        cr.move_to(c + math.cos(a) * r0, c + math.sin(a) * r0)
        cr.line_to(c + math.cos(a) * 43, c + math.sin(a) * 43)
        stroke_path(cr, alpha(PARCHMENT, 0.7), 2 if k % 3 == 0 else 1)
    # the bar handle: ivory with brass caps at both ends
    def handle(cr_):
        rounded_rect(cr_, c - 40, c - 11, 80, 22, 11)

    drop_shadow(cr, handle, dx=2, dy=3, blur=3, strength=0.5)
    handle(cr)
    fill_path(cr, linear(0, c - 11, 0, c + 11, [(0, hex("#fbf2dc")), (0.5, hex("#e5d3aa")), (1, hex("#a88f62"))]),
              preserve=True)
    stroke_path(cr, INK, 1.5)
    for ex in (c - 33, c + 33):
        cr.arc(ex, c, 7, 0, 2 * math.pi)
        fill_path(cr, radial(ex - 2, c - 2, 0, 8, [(0, lighten(BRASS, 0.6)), (1, BRASS_DARK)]))
    # the cup the jewel sits in
    cr.arc(c, c, 17, 0, 2 * math.pi)
    fill_path(cr, linear(0, c - 17, 0, c + 17, [(0, darken(BRASS, 0.4)), (1, lighten(BRASS, 0.3))]), preserve=True)
    stroke_path(cr, BRASS_DARK, 1.5)


@picture("data/img/minigames/switch/lamp.tga", 32, 32, cols=2)
def jewel(cr, cell):
    c = 16
    lit = cell.col == 1
    if lit:
        glow(cr, c, c, 16, AMBER_LIGHT, 0.9)
        colours = [(0, (1, 1, 0.9, 1)), (0.4, AMBER_LIGHT), (1, darken(AMBER, 0.2))]
    else:
        colours = [(0, hex("#7a5a3a")), (0.6, hex("#4a2e1a")), (1, hex("#24160c"))]
    cr.arc(c, c, 11, 0, 2 * math.pi)
    fill_path(cr, radial(c - 3, c - 3, 0, 13, colours), preserve=True)
    stroke_path(cr, darken(BRASS_DARK, 0.3), 1.5)
    cr.arc(c - 4, c - 4, 3, 0, 2 * math.pi)
    fill_path(cr, (1, 1, 1, 0.8 if lit else 0.35))


def mix_in(out, samples, at):
    start = int(at * 44100)
    n = min(len(samples), len(out) - start)
    out[start:start + n] += samples[:n]


@sound("data/sound/minigame/sw_chelk.ogg")
def ratchet():
    """A dial's ratchet: three quick metal clicks and a short ring (0.35 s)."""
    out = np.zeros(int(0.35 * 44100))
    for i, at in enumerate((0.0, 0.07, 0.14)):
        click = smooth(noise(0.03, seed=620 + i), 2) * envelope(0.03, 0.0005, 0.006)
        mix_in(out, click, at)
        mix_in(out, tone(2400 + 300 * i, 0.03, ((1, 0.4),), 0.0005, 0.008), at)
    mix_in(out, tone(1320, 0.2, ((1, 0.25), (2.4, 0.1)), 0.001, 0.05), 0.15)
    return normalise(out, 0.7)


@mockup("the switch game: five dials on, the pass bar running")
def switch_level(s):
    s.picture("data/img/minigames/switch/board.jpg", 0, 0)
    on = {(0, 0), (1, 0), (2, 0), (1, 1), (1, 2)}
    for i, r in enumerate(ROWS):
        for j, c in enumerate(COLS):
            s.picture("data/img/minigames/switch/switch.tga", c - 56, r - 56)
            s.picture("data/img/minigames/switch/lamp.tga", c - 16, r - 16, look=1 if (j, i) in on else 0, looks=2)
    s.level_frame()
