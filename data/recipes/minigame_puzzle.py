"""The puzzle (data/menu/levels/minigames/puzzle.xml): Uncle Tobin's valley map torn
into six squares that lie scattered on a table; each carried to its place on
the blotter snaps in.

  data/img/minigames/puzzle/table.jpg            1024 x 768   a wooden table with a dark blotter where the map
                                                              goes (x 272 to 752, y 120 to 440, dashed)
  data/img/minigames/puzzle/piece_1.tga ... piece_6.tga
                                                 160 x 160    the map's squares, left to right, top row first
                                                              (piece k belongs at x 272 + 160 ((k - 1) % 3),
                                                              y 120 + 160 ((k - 1) // 3))

Sounds: data/sound/minigame/puzzle_take.ogg (a piece lifted), puzzle_right.ogg
(a piece snapping into its place), puzzle_drop.ogg (a piece put down elsewhere).
"""

import cairo
import numpy as np

from kit import mockup, picture, sound
from kit.draw import (INK, PARCHMENT, WOOD, WOOD_DARK, alpha, darken, drop_shadow, fill_path_rect, hex, linear,
                      paint_surface, stroke_path, valley_map, vignette, wood_texture)
from kit.synth import envelope, noise, normalise, note, smooth, times, tone

W, H = 1024, 768
MAP_X, MAP_Y, PIECE = 272, 120, 160

_map = []


def treasure_map():
    """The whole map, 480 x 320, made once: Uncle Tobin's valley map with its
    four crosses (kit.draw.valley_map), as the chest showed it torn."""
    if _map:
        return _map[0]
    w, h = PIECE * 3, PIECE * 2
    surface = cairo.ImageSurface(cairo.FORMAT_ARGB32, w, h)
    valley_map(cairo.Context(surface), w, h)
    _map.append(surface)
    return surface


@picture("data/img/minigames/puzzle/table.jpg", W, H)
def table(cr, cell):
    paint_surface(cr, wood_texture(W, H, seed=1011, base=WOOD, grain=WOOD_DARK), 0, 0)
    for y in range(0, H, 150):
        cr.move_to(0, y + 0.5)
        cr.line_to(W, y + 0.5)
    stroke_path(cr, alpha(INK, 0.5), 3)
    x, y, w, h = MAP_X - 16, MAP_Y - 16, PIECE * 3 + 32, PIECE * 2 + 32
    drop_shadow(cr, lambda c: c.rectangle(x, y, w, h), dx=0, dy=5, blur=6, strength=0.5)
    fill_path_rect(cr, x, y, w, h, linear(0, y, 0, y + h, [(0, hex("#3c4a3a")), (1, hex("#263026"))]))
    cr.rectangle(MAP_X - 2, MAP_Y - 2, PIECE * 3 + 4, PIECE * 2 + 4)
    cr.set_dash([10, 8])
    stroke_path(cr, alpha(PARCHMENT, 0.55), 2)
    cr.set_dash([])
    # the map's faint print on the blotter, to go by
    paint_surface(cr, treasure_map(), MAP_X, MAP_Y, 0.12)
    vignette(cr, W, H, 0.55)


def piece(cr, k):
    col, row = k % 3, k // 3
    paint_surface(cr, treasure_map(), -PIECE * col, -PIECE * row)
    cr.rectangle(1, 1, PIECE - 2, PIECE - 2)
    stroke_path(cr, alpha(darken(WOOD, 0.3), 0.8), 2)
    fill_path_rect(cr, 0, 0, PIECE, PIECE, linear(0, 0, PIECE, PIECE, [(0, (1, 1, 1, 0.12)), (1, (0, 0, 0, 0.12))]))


for _k in range(6):
    picture("data/img/minigames/puzzle/piece_%d.tga" % (_k + 1), PIECE, PIECE)(lambda cr, cell, k=_k: piece(cr, k))


def rustle(seconds, seed, rise):
    t = times(seconds)
    paper = smooth(noise(seconds, seed=seed), 2) * (0.5 + 0.5 * np.abs(np.sin(2 * np.pi * 31 * t)))
    shape = np.clip(t / seconds, 0, 1) if rise else np.clip(1 - t / seconds, 0, 1)
    return paper * envelope(seconds, 0.01, seconds) * (0.4 + 0.6 * shape)


@sound("data/sound/minigame/puzzle_take.ogg")
def take():
    """A piece of paper lifted: a short rising rustle (0.25 s)."""
    return normalise(rustle(0.25, 1021, True), 0.6)


@sound("data/sound/minigame/puzzle_drop.ogg")
def drop():
    """A piece put down: a falling rustle and a soft pat (0.3 s)."""
    out = rustle(0.3, 1022, False)
    pat = smooth(noise(0.3, seed=1023), 12) * envelope(0.3, 0.002, 0.04) * 2.0
    return normalise(out + pat, 0.6)


@sound("data/sound/minigame/puzzle_right.ogg")
def snap():
    """A piece in its place: a soft knock and a bright two-note chime (0.7 s)."""
    seconds = 0.7
    knock = smooth(noise(seconds, seed=1024), 10) * envelope(seconds, 0.001, 0.03) * 2.0
    chime = tone(note("G5"), seconds, ((1, 1.0), (3, 0.2)), 0.002, 0.2)
    high = tone(note("D6"), seconds, ((1, 0.8), (3, 0.15)), 0.002, 0.25)
    start = int(0.09 * 44100)
    chime[start:] += high[:len(chime) - start]
    return normalise(knock + chime * 0.6, 0.7)


@mockup("the puzzle: two squares of the map in place, four still on the table, one carried and glowing")
def puzzle_level(s):
    s.picture("data/img/minigames/puzzle/table.jpg", 0, 0)
    s.picture("data/img/minigames/puzzle/piece_1.tga", MAP_X, MAP_Y)
    s.picture("data/img/minigames/puzzle/piece_5.tga", MAP_X + PIECE, MAP_Y + PIECE)
    for k, (x, y) in ((2, (10, 120)), (3, (10, 340)), (4, (800, 150)), (6, (320, 465))):
        s.picture("data/img/minigames/puzzle/piece_%d.tga" % k, x, y)
    s.level_frame()
