"""The triangle game: a six-pointed mosaic star of slate cells in a courtyard
floor, to be covered with glazed tiles that slide down a wooden chute.

  data/menu/levels/minigames/triangle/board_1.lev  the board: the star, 48 cells in rows 0 to 7 and
                                                   columns 1 to 12 of the lattice (kit/shapes.py)
  data/img/minigames/triangle/back.jpg   1024 x 768  the courtyard: the star's round stone frame with the
                                                     star cut into it, the chute, the basket
  data/img/minigames/triangle/cell.tga   40 x 35     one slate cell, apex up; apex-down cells draw it
                                                     upside down
  data/img/minigames/triangle/fig_<name>.tga         the figures, each centred on the figure's "center"
                                                     (the middle of its triangles) as FIGURES lists them

Places in the level's object file (data/menu/levels/minigames/triangle.xml):
the board at offset (440, 131), so the star spans x 460 to 700, y 131 to
408 inside the frame centred on (580, 270), up and right of the owl and its
balloon; the chute's inside, the conveyor's rc, x 830 to 960, y 110 to 650;
the basket, rc_eraser, x 470 to 630, y 540 to 670, below the frame and clear
of the owl.

Sounds: data/sound/minigame/triangle_take.ogg (a tile lifted off the chute),
triangle_right.ogg (a tile laid: a chime and running sand),
triangle_erase.ogg (a tile thrown into the basket), triangle_rotate.ogg (a
tile turned).
"""

import math

import numpy as np

from kit import level_shape, mockup, picture, shapes, sound
from PIL import Image

from kit.draw import (AMBER, AMBER_LIGHT, BERRY, BRASS, BRASS_DARK, INK, LEAF, TEAL, WOOD, WOOD_DARK,
                      alpha, darken, fill_path, hex, lighten, linear, paint_surface, radial, rounded_rect,
                      stone_texture, stroke_path, vignette, wood_texture)
from kit.sheet import load_picture
from kit.synth import Track, envelope, noise, normalise, note, smooth, times, tone

SLATE = hex("#4a5560")

# The star: the big up triangle with its apex at (140, 0), and the down one
# over it whose top side lies on row 2; a cell belongs when its centroid lies
# in either.
STAR_APEX_X = 140.0
STAR_ROWS = 8


def _in_triangle(p, a, b, c):
    def side(p1, p2, p3):
        return (p1[0] - p3[0]) * (p2[1] - p3[1]) - (p2[0] - p3[0]) * (p1[1] - p3[1])

    d1, d2, d3 = side(p, a, b), side(p, b, c), side(p, c, a)
    return not ((d1 < 0 or d2 < 0 or d3 < 0) and (d1 > 0 or d2 > 0 or d3 > 0))


def star_rows():
    h = 34.64
    up = ((STAR_APEX_X, 0), (STAR_APEX_X + 120, 6 * h), (STAR_APEX_X - 120, 6 * h))
    down = ((STAR_APEX_X - 120, 2 * h), (STAR_APEX_X + 120, 2 * h), (STAR_APEX_X, 8 * h))
    rows = []
    for r in range(STAR_ROWS):
        line = ""
        for c in range(shapes.COLUMNS):
            is_down = (r + c) % 2 == 1
            p = shapes.centroid(shapes.triangle(r, c, is_down))
            inside = _in_triangle(p, *up) or _in_triangle(p, *down)
            line += ("2" if is_down else "1") if inside else "."
        rows.append(line.rstrip("."))
    return rows


@level_shape("data/menu/levels/minigames/triangle/board_1.lev")
def board_1():
    return star_rows()


BOARD_OFFSET = (440, 131)
FRAME_CENTRE = (BOARD_OFFSET[0] + STAR_APEX_X, BOARD_OFFSET[1] + 139)
BASKET = (470, 540, 630, 670)  # rc_eraser
CHUTE = (830, 110, 960, 650)  # the conveyor's rc

# name: (rows, colour, bound, rot, prob) as the object file gives them.
FIGURES = {
    "one": (["1"], AMBER, 22, 2, 0.2),
    "pair": (["12"], TEAL, 22, 6, 0.25),
    "three": (["121"], BERRY, 22, 6, 0.25),
    "big": (["001", "0121"], LEAF, 40, 2, 0.15),
    "hex": (["0212", "0121"], hex("#3f8fd8"), 40, 1, 0.15),
}


def figure_box(rows):
    """The picture size (even, with a margin) and the figure's centre."""
    x0, y0, x1, y1 = shapes.bounds(shapes.cells_of(rows))
    w = int(math.ceil(x1 - x0)) + 6
    h = int(math.ceil(y1 - y0)) + 6
    return w + w % 2, h + h % 2, ((x0 + x1) / 2, (y0 + y1) / 2)


def tile(cr, points, colour, inset=2.2):
    """A glazed tile: a triangle a little smaller than its lattice cell, lit
    from the top left, with a light rim and a gloss."""
    cx = sum(p[0] for p in points) / 3
    cy = sum(p[1] for p in points) / 3
    pts = [(cx + (x - cx) * (1 - inset / 14), cy + (y - cy) * (1 - inset / 14)) for x, y in points]
    cr.move_to(*pts[0])
    for p in pts[1:]:
        cr.line_to(*p)
    cr.close_path()
    xs, ys = [p[0] for p in pts], [p[1] for p in pts]
    fill_path(cr, linear(min(xs), min(ys), max(xs), max(ys),
                         [(0, lighten(colour, 0.45)), (0.5, colour), (1, darken(colour, 0.4))]), preserve=True)
    stroke_path(cr, darken(colour, 0.6), 1.6)
    # the gloss: a small light triangle towards the top left
    g = [(cx + (x - cx) * 0.45 - 2, cy + (y - cy) * 0.45 - 2) for x, y in pts]
    cr.move_to(*g[0])
    for p in g[1:]:
        cr.line_to(*p)
    cr.close_path()
    fill_path(cr, (1, 1, 1, 0.22))


def figure_picture(name):
    rows, colour = FIGURES[name][0], FIGURES[name][1]
    w, h, (mx, my) = figure_box(rows)

    @picture("data/img/minigames/triangle/fig_%s.tga" % name, w, h)
    def draw(cr, cell):
        cr.translate(w / 2 - mx, h / 2 - my)
        for r, c, down in shapes.cells_of(rows):
            tile(cr, shapes.triangle(r, c, down), colour)

    return draw


for _name in FIGURES:
    figure_picture(_name)


@picture("data/img/minigames/triangle/cell.tga", 40, 35)
def cell(cr, c):
    """A slate cell of the star, apex up, with a carved groove inside."""
    pts = shapes.triangle(0, 0, False)
    cr.move_to(*pts[0])
    for p in pts[1:]:
        cr.line_to(*p)
    cr.close_path()
    cr.save()
    cr.clip_preserve()
    paint_surface(cr, stone_texture(40, 35, seed=71, base=SLATE), 0, 0)
    fill_path(cr, linear(0, 0, 0, 35, [(0, (1, 1, 1, 0.18)), (1, (0, 0, 0, 0.3))]), preserve=True)
    cr.restore()
    stroke_path(cr, darken(SLATE, 0.55), 1.2)
    inner = [(20 + (x - 20) * 0.5, 23.1 + (y - 23.1) * 0.5) for x, y in pts]
    cr.move_to(*inner[0])
    for p in inner[1:]:
        cr.line_to(*p)
    cr.close_path()
    stroke_path(cr, alpha(lighten(SLATE, 0.4), 0.7), 1.0)


def star_outline(cr, ox, oy):
    """The star's outline cut into the stone, in screen coordinates."""
    h = 34.64
    up = ((STAR_APEX_X, 0), (STAR_APEX_X + 120, 6 * h), (STAR_APEX_X - 120, 6 * h))
    down = ((STAR_APEX_X - 120, 2 * h), (STAR_APEX_X + 120, 2 * h), (STAR_APEX_X, 8 * h))
    for tri in (up, down):
        cr.move_to(ox + tri[0][0], oy + tri[0][1])
        for x, y in tri[1:]:
            cr.line_to(ox + x, oy + y)
        cr.close_path()


@picture("data/img/minigames/triangle/back.jpg", 1024, 768)
def back(cr, c):
    w, h = c.w, c.h
    # the courtyard floor: big flagstones
    paint_surface(cr, stone_texture(w, h, seed=73, base=hex("#8a8376")), 0, 0)
    rng = np.random.default_rng(74)
    for y in range(0, h, 96):
        shift = 0 if (y // 96) % 2 == 0 else 60
        for x in range(-shift, w, 120):
            rounded_rect(cr, x + 2, y + 2, 116, 92, 6)
            fill_path(cr, alpha(darken(hex("#8a8376"), 0.3 + 0.2 * rng.random()), 0.22))
            rounded_rect(cr, x + 2, y + 2, 116, 92, 6)
            stroke_path(cr, (0.2, 0.18, 0.16, 0.55), 2)
    # the star's round frame: a brass ring round a dark recessed disc
    (cx, cy), r = FRAME_CENTRE, 205
    cr.arc(cx + 4, cy + 8, r + 14, 0, 2 * math.pi)
    fill_path(cr, (0, 0, 0, 0.35))
    cr.arc(cx, cy, r + 14, 0, 2 * math.pi)
    fill_path(cr, linear(0, cy - r, 0, cy + r, [(0, lighten(BRASS, 0.45)), (0.5, BRASS), (1, BRASS_DARK)]))
    cr.arc(cx, cy, r, 0, 2 * math.pi)
    cr.save()
    cr.clip_preserve()
    paint_surface(cr, stone_texture(2 * r, 2 * r, seed=75, base=hex("#3b3a40")), cx - r, cy - r)
    fill_path(cr, radial(cx, cy - 40, 20, r, [(0, (1, 1, 1, 0.06)), (1, (0, 0, 0, 0.45))]), preserve=True)
    cr.restore()
    stroke_path(cr, darken(BRASS_DARK, 0.3), 2)
    for i in range(12):
        a = i * math.pi / 6
        cr.arc(cx + (r + 7) * math.cos(a), cy + (r + 7) * math.sin(a), 3.2, 0, 2 * math.pi)
        fill_path(cr, lighten(BRASS, 0.4))
    # the star cut into the disc: a groove and a faint glow of its shape
    ox, oy = BOARD_OFFSET
    star_outline(cr, ox, oy)
    fill_path(cr, (0.05, 0.05, 0.08, 0.55), preserve=True)
    stroke_path(cr, alpha(AMBER_LIGHT, 0.35), 3)
    # the chute: two wooden rails round a dark channel, open at the top
    x0, y0, x1, y1 = CHUTE
    top = y0 - 14
    for rx in (x0 - 22, x1 + 2):
        rounded_rect(cr, rx, top, 20, y1 - top + 30, 6)
        cr.save()
        cr.clip_preserve()
        paint_surface(cr, wood_texture(20, y1 - top + 30, seed=76 + rx, base=WOOD, vertical=True), rx, top)
        cr.restore()
        stroke_path(cr, WOOD_DARK, 2)
    cr.rectangle(x0, top, x1 - x0, y1 - top)
    fill_path(cr, linear(x0, 0, x1, 0, [(0, hex("#1e1a17")), (0.5, hex("#2e2722")), (1, hex("#1e1a17"))]))
    rounded_rect(cr, x0 - 26, y1 - 2, x1 - x0 + 52, 17, 6)
    fill_path(cr, linear(0, y1, 0, y1 + 15, [(0, lighten(WOOD, 0.2)), (1, WOOD_DARK)]), preserve=True)
    stroke_path(cr, WOOD_DARK, 2)
    for y in range(top + 50, y1, 60):
        cr.move_to(x0 - 22, y)
        cr.line_to(x0 - 2, y)
        cr.move_to(x1 + 2, y)
        cr.line_to(x1 + 22, y)
        stroke_path(cr, alpha(INK, 0.5), 1.5)
    # the basket for tiles nobody wants
    bx0, by0, bx1, by1 = BASKET
    cr.move_to(bx0, by0 + 14)
    cr.line_to(bx1, by0 + 14)
    cr.line_to(bx1 - 16, by1)
    cr.line_to(bx0 + 16, by1)
    cr.close_path()
    cr.save()
    cr.clip_preserve()
    fill_path(cr, hex("#a0763f"), preserve=True)
    for i in range(0, 9):
        y = by0 + 20 + i * 14
        cr.move_to(bx0, y)
        cr.line_to(bx1, y)
        stroke_path(cr, hex("#6e4a22"), 3)
    for i in range(0, 12):
        x = bx0 + 8 + i * 14
        cr.move_to(x, by0)
        cr.line_to(x + (x - (bx0 + bx1) / 2) * 0.1, by1)
        stroke_path(cr, alpha(hex("#d4a766"), 0.7), 2)
    cr.restore()
    cr.move_to(bx0, by0 + 14)
    cr.line_to(bx1, by0 + 14)
    cr.line_to(bx1 - 16, by1)
    cr.line_to(bx0 + 16, by1)
    cr.close_path()
    stroke_path(cr, hex("#5a3a18"), 2.5)
    rounded_rect(cr, bx0 - 6, by0 + 4, bx1 - bx0 + 12, 16, 8)
    fill_path(cr, linear(0, by0 + 4, 0, by0 + 20, [(0, hex("#c8985a")), (1, hex("#6e4a22"))]), preserve=True)
    stroke_path(cr, hex("#5a3a18"), 2)
    # broken bits of tile in it
    for i, (dx, colour) in enumerate(((30, AMBER), (70, TEAL), (112, BERRY))):
        x = bx0 + dx
        cr.move_to(x, by0 + 8)
        cr.line_to(x + 18, by0 - 6 - 4 * i)
        cr.line_to(x + 26, by0 + 10)
        cr.close_path()
        fill_path(cr, colour, preserve=True)
        stroke_path(cr, darken(colour, 0.5), 1.2)
    vignette(cr, w, h, 0.45)


@mockup("the triangle game: part of the star laid, a hexagon carried and turned, tiles in the chute")
def triangle_level(s):
    s.picture("data/img/minigames/triangle/back.jpg", 0, 0)
    ox, oy = BOARD_OFFSET
    cell_img = load_picture(s.game, "data/img/minigames/triangle/cell.tga")
    flipped = cell_img.transpose(Image.FLIP_TOP_BOTTOM)
    for r, c, down in shapes.cells_of(star_rows()):
        if r >= 6:  # the lower point is laid already
            continue
        s.image.alpha_composite(flipped if down else cell_img, (int(ox + 20 * c), int(oy + float(shapes.row_y(r)))))
    # tiles in the chute, resting one on the other from its lower end
    y = 650
    for name in ("big", "one", "three", "pair"):
        rows, _, bound, _, _ = FIGURES[name]
        w, h, _ = figure_box(rows)
        y -= bound
        s.picture("data/img/minigames/triangle/fig_%s.tga" % name, (CHUTE[0] + CHUTE[2]) / 2 - w / 2, y - h / 2)
        y -= bound
    # a hexagon on the cursor over the star
    s.picture("data/img/minigames/triangle/fig_hex.tga", 600, 300)
    s.level_frame()


# ---------------------------------------------------------------------------
# Sounds


@sound("data/sound/minigame/triangle_take.ogg")
def take():
    """A stone tile lifted: a dry scrape and a small clink (0.3 s)."""
    seconds = 0.3
    scrape = smooth(noise(seconds, seed=81), 3) * envelope(seconds, 0.005, 0.06) * 0.6
    clink = tone(note("E6"), seconds, ((1, 1.0), (2.7, 0.4)), 0.002, 0.05) * 0.5
    return normalise(scrape + clink, 0.7)


@sound("data/sound/minigame/triangle_right.ogg", channels=2)
def right():
    """A tile laid: a bright two-note chime over running sand (0.9 s)."""
    track = Track(0.9)
    track.place(tone(note("G5"), 0.6, ((1, 1.0), (2, 0.3), (3.01, 0.1)), 0.003, 0.25), 0.0, 0.35)
    track.place(tone(note("D6"), 0.6, ((1, 1.0), (2, 0.25)), 0.003, 0.25), 0.08, 0.3)
    seconds = 0.8
    t = times(seconds)
    sand = smooth(noise(seconds, seed=82), 2) * np.exp(-t / 0.3) * np.clip(t / 0.05, 0, 1) * 0.3
    track.place(sand, 0.05, 0.5)
    return track.mixed(0.8)


@sound("data/sound/minigame/triangle_erase.ogg")
def erase():
    """A tile dropped into the basket: a falling whoosh and a crumbling thud (0.6 s)."""
    seconds = 0.6
    t = times(seconds)
    raw = noise(seconds, seed=83)
    whoosh = smooth(raw, 12) * np.sin(np.pi * np.clip(t / 0.35, 0, 1)) * 1.5
    thud = np.sin(2 * np.pi * (140 - 60 * t) * t) * np.exp(-np.maximum(0, t - 0.3) / 0.06) * (t > 0.3)
    crumble = smooth(raw, 2) * np.exp(-np.maximum(0, t - 0.3) / 0.1) * (t > 0.3) * 0.5
    return normalise(whoosh + thud + crumble, 0.7)


@sound("data/sound/minigame/triangle_rotate.ogg")
def rotate():
    """A tile turned in the hand: a short stone click (0.15 s)."""
    seconds = 0.15
    click = smooth(noise(seconds, seed=84), 2) * envelope(seconds, 0.001, 0.015)
    knock = np.sin(2 * np.pi * 900 * times(seconds)) * envelope(seconds, 0.001, 0.02) * 0.4
    return normalise(click + knock, 0.6)
