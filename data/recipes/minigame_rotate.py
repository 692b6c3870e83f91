"""The rotate game (data/menu/levels/minigames/rotate.xml): a stone dial of
three rings in a temple wall. Each press turns a ring by one of its steps;
each ring carries a golden arrow, and the dial is set when all three arrows
point up at the carved sun above it.

  data/img/minigames/rotate/wall.jpg          1024 x 768   a temple wall with the round recess of the dial
                                                           (centre 720, 370) and the carved sun above it
  data/img/minigames/rotate/ring_outer.tga    440 x 440    the outer ring (radius 150 to 215), 8 steps
  data/img/minigames/rotate/ring_middle.tga   300 x 300    the middle ring (radius 88 to 145), 6 steps
  data/img/minigames/rotate/ring_inner.tga    180 x 180    the inner disc (radius 84), 4 steps

The rings' middles are transparent, so a press reaches the ring under the
cursor. Each arrow is drawn turned back by the steps the ring needs: 3 of 8,
2 of 6 and 1 of 4, so the dial is set at the positions 3, 2 and 1: a sum of
3 + 10 x 2 + 100 x 1 = 123 with the weights of the level (mul 1, 10, 100).

Sound: data/sound/minigame/rg_chelk.ogg, stone grinding on stone.
"""

import math

import numpy as np

from kit import mockup, picture, sound
from kit.draw import (AMBER_LIGHT, BRASS_DARK, GOLD, INK, alpha, darken, drop_shadow, fill_path, glow, hex,
                      lighten, linear, paint_surface, radial, stone_texture, stroke_path, vignette)
from kit.synth import envelope, noise, normalise, smooth, times

W, H = 1024, 768
CX, CY = 720, 370
SANDSTONE = hex("#b49a72")
SLATE = hex("#6e6a74")

# (file, size, outer radius, inner radius, steps, steps to turn, stone, seed)
RINGS = (("ring_outer", 440, 215, 150, 8, 3, darken(SANDSTONE, 0.25), 901),
         ("ring_middle", 300, 145, 88, 6, 2, SLATE, 902),
         ("ring_inner", 180, 84, 0, 4, 1, lighten(SANDSTONE, 0.1), 903))


@picture("data/img/minigames/rotate/wall.jpg", W, H)
def wall(cr, cell):
    paint_surface(cr, stone_texture(W, H, seed=911, base=SANDSTONE), 0, 0)
    # courses of blocks
    for y in range(0, H, 96):
        cr.move_to(0, y)
        cr.line_to(W, y)
        for x in range((y // 96) % 2 * 90, W, 180):
            cr.move_to(x, y)
            cr.line_to(x, y + 96)
    stroke_path(cr, alpha(darken(SANDSTONE, 0.6), 0.7), 3)
    # the recess of the dial
    cr.arc(CX, CY, 232, 0, 2 * math.pi)
    fill_path(cr, radial(CX, CY - 30, 120, 240, [(0, darken(SLATE, 0.5)), (1, darken(SLATE, 0.75))]), preserve=True)
    stroke_path(cr, darken(SANDSTONE, 0.5), 6)
    # the carved sun the arrows must face
    sx, sy = CX, 108
    glow(cr, sx, sy, 44, AMBER_LIGHT, 0.45)
    for k in range(12):
        a = k * math.pi / 6
        cr.move_to(sx + math.cos(a) * 20, sy + math.sin(a) * 20)
        cr.line_to(sx + math.cos(a) * 32, sy + math.sin(a) * 32)
    stroke_path(cr, GOLD, 4)
    cr.arc(sx, sy, 16, 0, 2 * math.pi)
    fill_path(cr, radial(sx - 4, sy - 4, 0, 18, [(0, lighten(GOLD, 0.6)), (1, darken(GOLD, 0.3))]), preserve=True)
    stroke_path(cr, BRASS_DARK, 2)
    vignette(cr, W, H, 0.55)


def ring(cr, size, outer, inner, steps, turns, stone, seed):
    c = size / 2

    def shape(cr_):
        cr_.new_sub_path()
        cr_.arc(c, c, outer, 0, 2 * math.pi)
        if inner:
            cr_.new_sub_path()
            cr_.arc_negative(c, c, inner, 2 * math.pi, 0)

    drop_shadow(cr, shape, dx=0, dy=5, blur=5, strength=0.55)
    shape(cr)
    cr.save()
    cr.clip_preserve()
    paint_surface(cr, stone_texture(size, size, seed=seed, base=stone), 0, 0)
    fill_path(cr, linear(0, 0, size, size, [(0, (1, 1, 1, 0.3)), (0.5, (0, 0, 0, 0)), (1, (0, 0, 0, 0.35))]),
              preserve=True)
    cr.restore()
    stroke_path(cr, darken(stone, 0.6), 2.5)
    # a carved notch at every step
    band = outer - (inner or 0)
    for k in range(steps):
        a = k * 2 * math.pi / steps - math.pi / 2
        r0, r1 = outer - band * 0.18, outer - 4
        cr.move_to(c + math.cos(a) * r0, c + math.sin(a) * r0)
        cr.line_to(c + math.cos(a) * r1, c + math.sin(a) * r1)
    stroke_path(cr, alpha(INK, 0.7), 3)
    # brass bands along both edges
    for r in (outer - 3, inner + 3) if inner else (outer - 3,):
        cr.arc(c, c, r, 0, 2 * math.pi)
        stroke_path(cr, alpha(GOLD, 0.8), 3)
    # the golden pointer, turned back by the steps the ring needs
    cr.save()
    cr.translate(c, c)
    cr.rotate(-turns * 2 * math.pi / steps)
    tip, base = -outer + 7, -(inner + 7) if inner else 26
    half = band * 0.3 if inner else 20
    cr.move_to(0, tip)
    cr.line_to(half, base)
    cr.line_to(0, base - (base - tip) * 0.18)
    cr.line_to(-half, base)
    cr.close_path()
    fill_path(cr, linear(-half, 0, half, 0, [(0, lighten(GOLD, 0.55)), (0.5, GOLD), (1, darken(GOLD, 0.35))]),
              preserve=True)
    stroke_path(cr, BRASS_DARK, 2)
    cr.restore()
    if not inner:
        cr.arc(c, c, 12, 0, 2 * math.pi)
        fill_path(cr, radial(c - 3, c - 3, 0, 13, [(0, lighten(GOLD, 0.6)), (1, darken(GOLD, 0.3))]), preserve=True)
        stroke_path(cr, BRASS_DARK, 2)


for _ring in RINGS:
    picture("data/img/minigames/rotate/%s.tga" % _ring[0], _ring[1], _ring[1])(
        lambda cr, cell, a=_ring[1:]: ring(cr, *a))


@sound("data/sound/minigame/rg_chelk.ogg")
def grind():
    """Stone turning on stone: a low gritty rumble with a knock as it settles (0.6 s)."""
    seconds = 0.6
    t = times(seconds)
    grit = smooth(noise(seconds, seed=921), 3) * (0.6 + 0.4 * np.sin(2 * np.pi * 23 * t))
    rumble = smooth(noise(seconds, seed=922), 30) * 3.0
    body = (grit * 0.5 + rumble) * envelope(seconds, 0.03, 0.35)
    knock = np.zeros_like(t)
    k = smooth(noise(0.05, seed=923), 8) * envelope(0.05, 0.001, 0.015) * 2.0
    start = int(0.5 * 44100)
    knock[start:start + len(k)] = k[:len(t) - start]
    return normalise(body + knock, 0.7)


@mockup("the rotate game: the three rings of the dial, their arrows not yet facing the sun")
def rotate_level(s):
    s.picture("data/img/minigames/rotate/wall.jpg", 0, 0)
    for name, size, *_ in RINGS:
        s.picture("data/img/minigames/rotate/%s.tga" % name, CX - size // 2, CY - size // 2)
    s.level_frame()
