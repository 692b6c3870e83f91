"""The connect game (data/menu/levels/minigames/connect.xml): a workshop
board of 7 x 6 wire cells under a row of lamps, a copper power rail below.

Places (1024 x 768): cell (c, r) centred on (542 + 70c, 200 + 70r), so the
board covers x 507..997, y 165..585, right of the owl and its balloon (x 8
to 490, y 362 to 682), who speaks as the game opens; lamp c centred on
(543 + 70c, 125) (its frame 85..165, standing on the board); the power rail
just below the board at y 593..609, with a stub up to each column.

  data/img/minigames/connect/back.jpg      1024 x 768  the workshop wall, the slate board and the rail
  data/img/minigames/connect/straight.tga  70 x 70     wire from the left to the right door
  data/img/minigames/connect/corner.tga    70 x 70     wire from the left to the top door
  data/img/minigames/connect/tee.tga       70 x 70     wire to the left, top and right doors
  data/img/minigames/connect/cross.tga     70 x 70     wire to all four doors
  data/img/minigames/connect/lamp.tga      64 x 80 x 2 rows  a bulb in its socket: row 1 dark, row 2 lit

A cell's picture shows its doors unturned (the "door" key of its kind); the
wire reaches the tile's edge so that neighbouring wires meet.

Sounds (named by the game's code): data/sound/minigame/wg_rotate_wire.ogg (a
cell turns), wg_connect_energy.ogg (a path closes), wg_electric.ogg (a lamp
lights).
"""

import math

import numpy as np

from kit import mockup, picture, sound
from kit.draw import (AMBER_LIGHT, BRASS, BRASS_DARK, INK, WOOD, WOOD_DARK, alpha, darken, fill_path, glow, hex,
                      lighten, paint_surface, radial, rounded_rect, shaded, stone_texture, stroke_path,
                      vignette, wood_texture)
from kit.synth import envelope, noise, normalise, note, smooth, times, tone

COPPER = hex("#c8743a")
COPPER_DARK = hex("#6a3414")
SLATE = hex("#3c4452")
GLASS = hex("#c9d3da")

COLS, ROWS, STEP = 7, 6, 70
X0, Y0 = 542, 200  # centre of cell (0, 0)
LAMP_Y = Y0 - STEP // 2 - 40  # where the game stands a lamp: its 80 high frame ends on the board

# Doors of each kind's unturned picture: left, top, right, bottom.
KINDS = {"straight": (1, 0, 1, 0), "corner": (1, 1, 0, 0), "tee": (1, 1, 1, 0), "cross": (1, 1, 1, 1)}


def tile(cr, w, h):
    """A slate tile with a rim all round: the cell's picture turns, so its
    ground is lit the same from every side."""
    rounded_rect(cr, 3, 3, w - 6, h - 6, 9)
    fill_path(cr, radial(w / 2, h / 2, 4, w * 0.62, [(0, lighten(SLATE, 0.12)), (0.7, SLATE), (1, darken(SLATE, 0.35))]),
              preserve=True)
    stroke_path(cr, darken(SLATE, 0.6), 2)
    rounded_rect(cr, 9, 9, w - 18, h - 18, 6)
    stroke_path(cr, alpha(lighten(SLATE, 0.3), 0.35), 1.2)


def wire(cr, x0, y0, x1, y1):
    """A copper wire with a dark rim and a bright streak."""
    for colour, width in ((COPPER_DARK, 17), (COPPER, 12), (lighten(COPPER, 0.45), 4)):
        cr.move_to(x0, y0)
        cr.line_to(x1, y1)
        cr.set_line_cap(1)  # round
        stroke_path(cr, colour, width)


def cell_picture(cr, doors, w=STEP, h=STEP):
    tile(cr, w, h)
    cx, cy = w / 2, h / 2
    ends = ((0, cy), (cx, 0), (w, cy), (cx, h))
    for open_, (ex, ey) in zip(doors, ends):
        if open_:
            wire(cr, cx, cy, ex, ey)
    cr.arc(cx, cy, 11, 0, 2 * math.pi)
    shaded(cr, lambda c: c.arc(cx, cy, 11, 0, 2 * math.pi), BRASS, outline=BRASS_DARK, width=2)
    cr.arc(cx - 3, cy - 3, 3, 0, 2 * math.pi)
    fill_path(cr, (1, 1, 1, 0.6))


def kind_picture(name):
    @picture("data/img/minigames/connect/%s.tga" % name, STEP, STEP)
    def draw(cr, cell):
        cell_picture(cr, KINDS[name])
    return draw


for _name in KINDS:
    kind_picture(_name)


@picture("data/img/minigames/connect/lamp.tga", 64, 80, rows=2)
def lamp(cr, cell):
    lit = cell.row == 1
    cx, cy, r = 32, 30, 21
    # the wire stub down to the board and the socket
    cr.rectangle(cx - 4, 66, 8, 14)
    fill_path(cr, COPPER)
    def socket(c):
        c.move_to(cx - 13, 50)
        c.line_to(cx + 13, 50)
        c.line_to(cx + 11, 68)
        c.line_to(cx - 11, 68)
        c.close_path()
    shaded(cr, socket, BRASS, outline=BRASS_DARK, width=1.5)
    for y in (55, 60, 65):
        cr.move_to(cx - 12, y)
        cr.line_to(cx + 12, y)
        stroke_path(cr, alpha(BRASS_DARK, 0.8), 1.2)
    if lit:
        glow(cr, cx, cy, 31, AMBER_LIGHT, 0.9)
    cr.arc(cx, cy, r, 0, 2 * math.pi)
    if lit:
        fill_path(cr, radial(cx - 5, cy - 6, 0, r, [(0, (1, 1, 0.92, 1)), (0.5, AMBER_LIGHT), (1, hex("#f0a030"))]))
    else:
        fill_path(cr, radial(cx - 6, cy - 7, 0, r, [(0, (0.95, 0.97, 1, 0.95)), (1, alpha(GLASS, 0.85))]))
    cr.arc(cx, cy, r, 0, 2 * math.pi)
    stroke_path(cr, darken(GLASS, 0.5) if not lit else hex("#c07a20"), 1.5)
    # the filament between its two posts
    cr.move_to(cx - 6, 50)
    cr.line_to(cx - 6, 34)
    for i in range(5):
        cr.line_to(cx - 6 + 3 * (i + 1) - 0.5, 30 if i % 2 == 0 else 36)
    cr.line_to(cx + 6, 50)
    stroke_path(cr, (1, 1, 0.85, 1) if lit else hex("#5a5048"), 1.6 if lit else 1.2)
    cr.arc(cx - 8, cy - 9, 5, 0, 2 * math.pi)
    fill_path(cr, (1, 1, 1, 0.75 if lit else 0.55))


@picture("data/img/minigames/connect/back.jpg", 1024, 768)
def back(cr, cell):
    paint_surface(cr, wood_texture(1024, 768, seed=61, base=darken(WOOD, 0.2), vertical=True), 0, 0)
    # the beam the lamps stand on and the slate board in its brass frame
    left, right = X0 - STEP // 2 - 10, X0 + (COLS - 1) * STEP + STEP // 2 + 10
    top, bottom = Y0 - STEP // 2, Y0 + (ROWS - 1) * STEP + STEP // 2
    rounded_rect(cr, left - 18, top - 96, right - left + 36, bottom - top + 150, 14)
    fill_path(cr, alpha((0, 0, 0), 0.35))
    def frame(c):
        rounded_rect(c, left - 12, top - 12, right - left + 24, bottom - top + 24, 10)
    shaded(cr, frame, BRASS, outline=BRASS_DARK, width=2)
    cr.save()
    cr.rectangle(left, top, right - left, bottom - top)
    cr.clip()
    paint_surface(cr, stone_texture(right - left, bottom - top, seed=62, base=darken(SLATE, 0.35)), left, top)
    for i in range(COLS):  # faint grooves between the columns
        x = left + STEP * i
        cr.move_to(x, top)
        cr.line_to(x, bottom)
        stroke_path(cr, alpha((0, 0, 0), 0.25), 1)
    cr.restore()
    for x in (left - 2, right + 2):
        for y in (top - 2, bottom + 2):
            shaded(cr, lambda c, x=x, y=y: c.arc(x, y, 6, 0, 2 * math.pi), BRASS, outline=BRASS_DARK, width=1)
    def beam(c):
        rounded_rect(c, left - 20, top - 18, right - left + 40, 10, 4)
    shaded(cr, beam, WOOD, outline=WOOD_DARK, width=1.5)
    # the power rail under the board, a stub up to every column, and its box
    rail_y = bottom + 2
    for i in range(COLS):
        x = X0 + STEP * i
        cr.rectangle(x - 6, bottom - 2, 12, 12)
        fill_path(cr, COPPER_DARK)
    def rail(c):
        rounded_rect(c, left - 60, rail_y + 6, right - left + 80, 16, 7)
    shaded(cr, rail, COPPER, outline=COPPER_DARK, width=2)
    def box(c):
        rounded_rect(c, left - 124, rail_y - 30, 72, 80, 10)
    shaded(cr, box, hex("#4d5a3a"), outline=INK, width=2)
    cr.move_to(left - 84, rail_y - 20)
    for x, y in ((left - 100, rail_y + 10), (left - 87, rail_y + 10), (left - 94, rail_y + 40), (left - 74, rail_y + 2),
                 (left - 88, rail_y + 2)):
        cr.line_to(x, y)
    cr.close_path()
    fill_path(cr, AMBER_LIGHT, preserve=True)
    stroke_path(cr, INK, 1.5)
    vignette(cr, 1024, 768, 0.5)


@mockup("the connect game: one path glowing, two lamps lit")
def connect_level(s):
    s.picture("data/img/minigames/connect/back.jpg", 0, 0)
    kinds = ["straight", "corner", "tee", "cross"]
    rng = np.random.default_rng(5)
    for r in range(ROWS):
        for c in range(COLS):
            kind = kinds[int(rng.integers(0, 4))]
            s.picture("data/img/minigames/connect/%s.tga" % kind, X0 + STEP * c - STEP / 2, Y0 + STEP * r - STEP / 2)
    for c in range(COLS):
        s.picture("data/img/minigames/connect/lamp.tga", X0 + STEP * c + 1 - 32, LAMP_Y - 40, frame=1 if c in (2, 5) else 0,
                  frames=2)
    s.picture("data/img/level/btn_close.tga", 948, 12, look=1, looks=4)
    s.button("data/img/level/btn_hint.tga", 24, 700, "lev_hint")
    s.picture("data/img/level/bar_pass.tga", 820, 668)
    s.picture("data/img/level/obj_pass.tga", 770, 690)
    s.button("data/img/level/btn_pass.tga", 820, 700, "lev_pass", look=0)


# ---------------------------------------------------------------------------
# Sounds


@sound("data/sound/minigame/wg_rotate_wire.ogg")
def rotate_wire():
    """A ratchet: two dry clicks and a small metal ring (0.25 s)."""
    seconds = 0.25
    t = times(seconds)
    out = np.zeros_like(t)
    for at, seed in ((0.0, 71), (0.07, 72)):
        start = int(at * len(t) / seconds)
        click = (noise(0.03, seed) - smooth(noise(0.03, seed), 6)) * envelope(0.03, 0.0005, 0.006)
        out[start:start + len(click)] += click
    ring = tone(note("E6"), seconds, ((1, 1.0), (2.7, 0.4)), 0.001, 0.05) * 0.25
    return normalise(out + ring, 0.7)


@sound("data/sound/minigame/wg_connect_energy.ogg")
def connect_energy():
    """Current flows: a buzzing hum that rises and swells, with crackle (0.8 s)."""
    seconds = 0.8
    t = times(seconds)
    f = 90 + 90 * np.clip(t / seconds, 0, 1)
    phase = 2 * math.pi * np.cumsum(f) / len(t) * seconds
    hum = 2 * (phase / (2 * math.pi) % 1.0) - 1.0
    hum = smooth(hum, 8)
    swell = np.sin(math.pi * np.clip(t / seconds, 0, 1)) ** 0.7
    crackle = noise(seconds, 73) * (np.random.default_rng(74).random(len(t)) > 0.997) * 3.0
    return normalise(hum * swell * 0.8 + smooth(crackle, 3) * swell, 0.7)


@sound("data/sound/minigame/wg_electric.ogg")
def electric():
    """A lamp lights: a sharp zap, then a warm rising glow tone (0.7 s)."""
    seconds = 0.7
    t = times(seconds)
    zap = noise(seconds, 75) * envelope(seconds, 0.001, 0.04)
    zap += np.sign(np.sin(2 * math.pi * 220 * t)) * envelope(seconds, 0.001, 0.05) * 0.4
    glow_tone = tone(note("G5"), seconds, ((1, 1.0), (2, 0.3), (3, 0.12)), 0.08, 0.3) * 0.6
    glow_tone += tone(note("D6"), seconds, ((1, 0.6),), 0.12, 0.25) * 0.4
    return normalise(zap + glow_tone, 0.75)
