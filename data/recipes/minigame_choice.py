"""The choice game (data/menu/levels/minigames/choice.xml): the inn's sign
must match the painter's note pinned beside it: three carved tiles turned to
the right symbols and three pennants dyed the right colours.

Places in pixels of the 1024 x 768 screen, top-left corners:

  rc_back        back.jpg (1024 x 768): a plastered wall, the painter's note at (40, 24)
                 to (340, 360) showing a star, a sun and a fish over a red, a blue and a
                 green pennant, and the signboard from (426, 110) to (1006, 610): both
                 clear of the owl and its balloon (x 8 to 490, y 362 to 682), who speaks
                 as the game opens
  tile_1..3      choice_scroll_elem tile.tga (5 x 110 x 110: sun, moon, star, leaf, fish),
                 centred on (546, 250), (716, 250), (886, 250); right columns 3, 1, 5
  pennant_1..3   choice_color_elem pennant.tga (90 x 160, white, dyed by its colour),
                 centred on (546, 470), (716, 470), (886, 470); colours red
                 (210, 50, 50), blue (60, 100, 220), green (70, 170, 70)
  glows          choice_glow glow_tile.tga (110 x 110) and glow_pennant.tga (90 x 160),
                 added ("mode" 1) over each element, inside it
  effects        a "shelf_item" puff inside each element

Sound: data/sound/minigame/choice_chelk.ogg, a tile turns or a pennant is dyed
(the level's "snd_chelk").
"""

import math

from kit import mockup, picture, sound
from kit.boards import frame_on, gilt_frame
from kit.draw import (AMBER_LIGHT, BRASS, BRASS_DARK, INK, WOOD, WOOD_DARK, alpha, darken, drop_shadow,
                      fill_path, fill_path_rect, glow, hex, lighten, linear, paint_surface, parchment_texture, radial,
                      rounded_rect, shaded, stone_texture, stroke_path, wood_texture)
from kit.synth import envelope, noise, normalise, smooth, tone

TILE, PW, PH = 110, 90, 160
XS = (546, 716, 886)
TILE_Y, PENNANT_Y = 250, 470
RIGHT_SYMBOLS = (3, 1, 5)
COLOURS = ((210, 50, 50), (60, 100, 220), (70, 170, 70))


# ---------------------------------------------------------------------------
# Symbols


def sun(cr, cx, cy, r, ink):
    for k in range(12):
        a = k / 12 * 2 * math.pi
        cr.move_to(cx + math.cos(a) * r * 0.62, cy + math.sin(a) * r * 0.62)
        cr.line_to(cx + math.cos(a) * r, cy + math.sin(a) * r)
    stroke_path(cr, ink, r * 0.12)
    shaded(cr, lambda c: c.arc(cx, cy, r * 0.48, 0, 2 * math.pi), hex("#f2b830"), outline=ink, width=r * 0.06)


def moon(cr, cx, cy, r, ink):
    def crescent(c):
        c.arc(cx, cy, r * 0.8, math.radians(60), math.radians(300))
        c.arc_negative(cx + r * 0.35, cy - r * 0.1, r * 0.62, math.radians(260), math.radians(100))
        c.close_path()

    shaded(cr, crescent, hex("#e8e0b0"), outline=ink, width=r * 0.06)


def star(cr, cx, cy, r, ink):
    def shape(c):
        for k in range(10):
            a = -math.pi / 2 + k * math.pi / 5
            rr = r * (0.85 if k % 2 == 0 else 0.36)
            (c.move_to if k == 0 else c.line_to)(cx + math.cos(a) * rr, cy + math.sin(a) * rr)
        c.close_path()

    shaded(cr, shape, hex("#f4d040"), outline=ink, width=r * 0.06)


def leaf(cr, cx, cy, r, ink):
    def shape(c):
        c.move_to(cx - r * 0.7, cy + r * 0.6)
        c.curve_to(cx - r * 0.8, cy - r * 0.5, cx + r * 0.2, cy - r * 0.9, cx + r * 0.75, cy - r * 0.75)
        c.curve_to(cx + r * 0.8, cy, cx + r * 0.1, cy + r * 0.8, cx - r * 0.7, cy + r * 0.6)
        c.close_path()

    shaded(cr, shape, hex("#4a9a3a"), outline=ink, width=r * 0.06)
    cr.move_to(cx - r * 0.7, cy + r * 0.6)
    cr.curve_to(cx - r * 0.1, cy, cx + r * 0.3, cy - r * 0.4, cx + r * 0.7, cy - r * 0.7)
    stroke_path(cr, darken(hex("#4a9a3a"), 0.5), r * 0.05)


def fish(cr, cx, cy, r, ink):
    def shape(c):
        c.move_to(cx - r * 0.8, cy)
        c.curve_to(cx - r * 0.4, cy - r * 0.55, cx + r * 0.3, cy - r * 0.5, cx + r * 0.45, cy)
        c.line_to(cx + r * 0.85, cy - r * 0.4)
        c.line_to(cx + r * 0.85, cy + r * 0.4)
        c.line_to(cx + r * 0.45, cy)
        c.curve_to(cx + r * 0.3, cy + r * 0.5, cx - r * 0.4, cy + r * 0.55, cx - r * 0.8, cy)
        c.close_path()

    shaded(cr, shape, hex("#4a8ad0"), outline=ink, width=r * 0.06)
    cr.arc(cx - r * 0.45, cy - r * 0.08, r * 0.08, 0, 2 * math.pi)
    fill_path(cr, ink)


SYMBOLS = (sun, moon, star, leaf, fish)


def tile_face(cr, x, y, size, symbol, seed):
    """A carved wooden tile with a painted symbol."""
    rounded_rect(cr, x + 4, y + 4, size - 8, size - 8, 12)
    cr.save()
    cr.clip_preserve()
    paint_surface(cr, wood_texture(size, size, seed=seed, base=lighten(WOOD, 0.25)), x, y)
    fill_path(cr, linear(x, y, x + size, y + size, [(0, (1, 1, 1, 0.25)), (1, (0, 0, 0, 0.3))]), preserve=True)
    cr.restore()
    stroke_path(cr, WOOD_DARK, 2.5)
    rounded_rect(cr, x + 12, y + 12, size - 24, size - 24, 8)
    fill_path(cr, alpha(hex("#f2e6c8"), 0.85))
    symbol(cr, x + size / 2, y + size / 2, size * 0.34, INK)


# ---------------------------------------------------------------------------
# Pictures


@picture("data/img/minigames/choice/tile.tga", TILE, TILE, cols=5)
def tile(cr, cell):
    tile_face(cr, 0, 0, TILE, SYMBOLS[cell.col], 800 + cell.col)


def pennant_path(cr, x, y, w, h):
    """A swallow-tailed pennant hanging from the top edge of (x, y, w, h)."""
    cr.move_to(x + 4, y + 14)
    cr.line_to(x + w - 4, y + 14)
    cr.line_to(x + w - 6, y + h - 4)
    cr.line_to(x + w / 2, y + h - 34)
    cr.line_to(x + 6, y + h - 4)
    cr.close_path()


@picture("data/img/minigames/choice/pennant.tga", PW, PH)
def pennant(cr, cell):
    """A white cloth pennant on a rod, shaded so that a dye shows its folds."""
    pennant_path(cr, 0, 0, PW, PH)
    fill_path(cr, linear(0, 0, PW, 0, [(0, hex("#d8d8d8")), (0.3, hex("#ffffff")), (0.55, hex("#e4e4e4")),
                                       (0.8, hex("#ffffff")), (1, hex("#cfcfcf"))]), preserve=True)
    stroke_path(cr, hex("#6a6a6a"), 2)
    cr.move_to(PW / 2, 30)
    cr.line_to(PW / 2 + 10, 60)
    cr.line_to(PW / 2, 90)
    cr.line_to(PW / 2 - 10, 60)
    cr.close_path()
    stroke_path(cr, hex("#9a9a9a"), 2)
    cr.rectangle(0, 8, PW, 7)
    fill_path(cr, linear(0, 8, 0, 15, [(0, lighten(BRASS, 0.4)), (1, BRASS_DARK)]))


@picture("data/img/minigames/choice/glow_tile.tga", TILE, TILE)
def glow_tile(cr, cell):
    rounded_rect(cr, 3, 3, TILE - 6, TILE - 6, 13)
    stroke_path(cr, alpha(AMBER_LIGHT, 0.9), 5)
    glow(cr, TILE / 2, TILE / 2, TILE * 0.5, AMBER_LIGHT, 0.25)


@picture("data/img/minigames/choice/glow_pennant.tga", PW, PH)
def glow_pennant(cr, cell):
    pennant_path(cr, 0, 0, PW, PH)
    stroke_path(cr, alpha(AMBER_LIGHT, 0.9), 4)
    glow(cr, PW / 2, PH * 0.4, PH * 0.45, AMBER_LIGHT, 0.2)


def painted_pennant(cr, x, y, w, h, rgb):
    colour = tuple(c / 255.0 for c in rgb) + (1.0,)
    pennant_path(cr, x, y, w, h)
    fill_path(cr, linear(x, 0, x + w, 0, [(0, darken(colour, 0.2)), (0.3, colour), (0.6, darken(colour, 0.1)),
                                          (1, darken(colour, 0.25))]), preserve=True)
    stroke_path(cr, darken(colour, 0.6), 1.5)


@picture("data/img/minigames/choice/back.jpg", 1024, 768)
def back(cr, cell):
    paint_surface(cr, stone_texture(1024, 768, seed=811, base=hex("#b8ab92")), 0, 0)
    fill_path_rect(cr, 0, 0, 1024, 768, linear(0, 0, 0, 768, [(0, (0, 0, 0, 0.25)), (0.4, (0, 0, 0, 0)),
                                                            (1, (0, 0, 0, 0.45))]))
    # the painter's note, pinned to the wall
    nx, ny, nw, nh = 40, 24, 300, 336
    drop_shadow(cr, lambda c: c.rectangle(nx, ny, nw, nh), dx=4, dy=6, blur=6, strength=0.5)
    cr.rectangle(nx, ny, nw, nh)
    cr.save()
    cr.clip_preserve()
    paint_surface(cr, parchment_texture(nw, nh, seed=812), nx, ny)
    cr.restore()
    stroke_path(cr, darken(hex("#c9a96e"), 0.4), 1.5)
    cr.arc(nx + nw / 2, ny + 16, 7, 0, 2 * math.pi)
    fill_path(cr, radial(nx + nw / 2 - 2, ny + 14, 0, 7, [(0, hex("#e06060")), (1, hex("#801818"))]))
    for k, (symbol_col, rgb) in enumerate(zip(RIGHT_SYMBOLS, COLOURS)):
        cx = nx + 55 + k * 95
        tile_face(cr, cx - 40, ny + 56, 80, SYMBOLS[symbol_col - 1], 820 + k)
        painted_pennant(cr, cx - 32, ny + 164, 64, 120, rgb)
    for k in range(3):
        cr.move_to(nx + 30, ny + 298 + k * 12)
        cr.line_to(nx + nw - 30 - k * 40, ny + 298 + k * 12)
    stroke_path(cr, alpha(INK, 0.35), 2)
    # the signboard
    sx, sy, sw, sh = 426, 110, 580, 500
    gilt_frame(cr, sx + 14, sy + 14, sw - 28, sh - 28, border=14)
    rounded_rect(cr, sx + 14, sy + 14, sw - 28, sh - 28, 4)
    cr.save()
    cr.clip_preserve()
    paint_surface(cr, wood_texture(sw, sh, seed=813, base=darken(WOOD, 0.1)), sx, sy)
    cr.restore()
    cr.new_path()
    for x in XS:
        rounded_rect(cr, x - TILE / 2 - 6, TILE_Y - TILE / 2 - 6, TILE + 12, TILE + 12, 14)
        fill_path(cr, alpha(hex("#120a06"), 0.8))
        cr.move_to(x - PW / 2 - 6, PENNANT_Y - PH / 2 + 11)
        cr.line_to(x + PW / 2 + 6, PENNANT_Y - PH / 2 + 11)
        stroke_path(cr, BRASS_DARK, 5)
        for dx in (-PW / 2 - 6, PW / 2 + 6):
            cr.arc(x + dx, PENNANT_Y - PH / 2 + 11, 4, 0, 2 * math.pi)
            fill_path(cr, BRASS)


@mockup("the choice game: the sign beside the painter's note, a tile turning and one pennant still wrong")
def choice_level(s):
    from PIL import Image, ImageChops

    s.picture("data/img/minigames/choice/back.jpg", 0, 0)
    for k, x in enumerate(XS):
        s.picture("data/img/minigames/choice/tile.tga", x - TILE / 2, TILE_Y - TILE / 2,
                  look=RIGHT_SYMBOLS[k] - 1 if k != 1 else 3, looks=5)
        # the game dyes the white pennant: its colour times the picture's
        shown = COLOURS[k] if k != 2 else COLOURS[0]
        cloth = Image.open("%s/data/img/minigames/choice/pennant.tga" % s.game).convert("RGBA")
        dyed = ImageChops.multiply(cloth, Image.new("RGBA", cloth.size, shown + (255,)))
        s.image.alpha_composite(dyed, (int(x - PW / 2), int(PENNANT_Y - PH / 2)))
    s.picture("data/img/minigames/choice/glow_tile.tga", XS[1] - TILE / 2, TILE_Y - TILE / 2)
    frame_on(s)


@sound("data/sound/minigame/choice_chelk.ogg")
def knock():
    """A wooden tile knocked round: a hollow knock with a short rattle (0.22 s)."""
    seconds = 0.22
    knock_ = tone(210, seconds, ((1, 1.0), (2.3, 0.4), (3.9, 0.15)), 0.001, 0.05)
    rattle = smooth(noise(seconds, seed=821), 3) * envelope(seconds, 0.001, 0.03) * 0.5
    return normalise(knock_ + rattle, 0.75)
