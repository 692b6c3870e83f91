"""What the puzzle levels stand on: a desk, gilded picture frames, sunken
trays for pieces, small framed previews of a finished picture, and the
painted scenes the picture puzzles cut up."""

import math

import numpy as np

from kit.draw import (AMBER, AMBER_LIGHT, BRASS, BRASS_DARK, GOLD, LEAF, WOOD, WOOD_DARK, alpha, darken, drop_shadow,
                      fill_path, fill_path_rect, glow, hex, lighten, linear, paint_surface, radial, rounded_rect,
                      shaded, stroke_path, value_noise, vignette, wood_texture)


def desk(cr, w, h, seed=500, base=WOOD):
    """A dark writing desk seen from above, lit in the middle."""
    paint_surface(cr, wood_texture(w, h, seed=seed, base=darken(base, 0.15), grain=darken(WOOD_DARK, 0.2)), 0, 0)
    glow(cr, w / 2, h * 0.45, max(w, h) * 0.6, AMBER_LIGHT, 0.18)
    vignette(cr, w, h, 0.7)


def gilt_frame(cr, x, y, w, h, border=18, inside=None):
    """A gilded picture frame around the box (x, y, w, h); the inside is
    filled with `inside` (a colour) when given."""
    def outer(c):
        rounded_rect(c, x - border, y - border, w + 2 * border, h + 2 * border, 6)

    drop_shadow(cr, outer, dx=0, dy=8, blur=8, strength=0.6)
    outer(cr)
    fill_path(cr, linear(x - border, y - border, x + w + border, y + h + border,
                         [(0, lighten(GOLD, 0.45)), (0.35, GOLD), (0.7, darken(GOLD, 0.35)), (1, lighten(GOLD, 0.1))]),
              preserve=True)
    stroke_path(cr, BRASS_DARK, 2)
    # a carved groove round the middle of the frame
    g = border / 2
    rounded_rect(cr, x - g, y - g, w + 2 * g, h + 2 * g, 4)
    stroke_path(cr, alpha(BRASS_DARK, 0.7), 2.5)
    rounded_rect(cr, x - g + 1.5, y - g + 1.5, w + 2 * g - 3, h + 2 * g - 3, 4)
    stroke_path(cr, alpha(AMBER_LIGHT, 0.5), 1)
    # beads in the corners
    for cx, cy in ((x - g, y - g), (x + w + g, y - g), (x - g, y + h + g), (x + w + g, y + h + g)):
        cr.arc(cx, cy, border * 0.3, 0, 2 * math.pi)
        fill_path(cr, radial(cx, cy, 0, border * 0.3, [(0, lighten(GOLD, 0.6)), (1, darken(GOLD, 0.3))],
                             fx=cx - 2, fy=cy - 2))
    # the inner bevel
    cr.rectangle(x - 3, y - 3, w + 6, h + 6)
    fill_path(cr, linear(0, y - 3, 0, y + h + 3, [(0, darken(BRASS_DARK, 0.3)), (1, lighten(BRASS, 0.2))]))
    if inside is not None:
        cr.rectangle(x, y, w, h)
        fill_path(cr, inside)


def tray(cr, x, y, w, h, rim=22, seed=510):
    """A sunken wooden tray whose bed is the box (x, y, w, h): where sliding
    pieces lie. An empty place in it shows the dark bed."""
    def outer(c):
        rounded_rect(c, x - rim, y - rim, w + 2 * rim, h + 2 * rim, 12)

    drop_shadow(cr, outer, dx=0, dy=6, blur=7, strength=0.55)
    outer(cr)
    cr.save()
    cr.clip_preserve()
    paint_surface(cr, wood_texture(int(w + 2 * rim), int(h + 2 * rim), seed=seed, base=lighten(WOOD, 0.1)),
                  x - rim, y - rim)
    fill_path(cr, linear(0, y - rim, 0, y + h + rim, [(0, (1, 1, 1, 0.15)), (1, (0, 0, 0, 0.3))]), preserve=True)
    cr.restore()
    stroke_path(cr, WOOD_DARK, 2.5)
    cr.rectangle(x - 4, y - 4, w + 8, h + 8)
    fill_path(cr, linear(0, y - 4, 0, y + h + 4, [(0, darken(WOOD_DARK, 0.5)), (1, lighten(WOOD, 0.25))]))
    cr.rectangle(x, y, w, h)
    fill_path(cr, radial(x + w / 2, y + h / 2, 0, max(w, h) * 0.7,
                         [(0, hex("#2a1a10")), (1, hex("#120a06"))]))


def bed_grid(cr, x, y, w, h, cols, rows):
    """Faint lines of the places pieces lie in, on a tray's bed."""
    for c in range(1, cols):
        cr.move_to(x + w * c / cols, y + 4)
        cr.line_to(x + w * c / cols, y + h - 4)
    for r in range(1, rows):
        cr.move_to(x + 4, y + h * r / rows)
        cr.line_to(x + w - 4, y + h * r / rows)
    stroke_path(cr, alpha(AMBER, 0.18), 1.5)


def preview(cr, paint, x, y, w, h, src_w, src_h):
    """The finished picture, small, in a thin gilded frame: paint(cr) draws
    the picture at its own size (src_w x src_h), scaled into (x, y, w, h)."""
    gilt_frame(cr, x, y, w, h, border=9)
    cr.save()
    cr.rectangle(x, y, w, h)
    cr.clip()
    cr.translate(x, y)
    cr.scale(w / src_w, h / src_h)
    paint(cr)
    cr.restore()


def tile_edges(cr, w, h, cols, rows, strength=0.35):
    """Bevels at the edges of the pieces a picture is cut into: light on
    the top and left of each piece, dark on the bottom and right."""
    pw, ph = w / cols, h / rows
    for c in range(cols):
        for r in range(rows):
            x, y = c * pw, r * ph
            cr.rectangle(x + 1, y + 1, pw - 2, ph - 2)
            stroke_path(cr, (0, 0, 0, strength), 2)
            cr.move_to(x + 2.5, y + ph - 3)
            cr.line_to(x + 2.5, y + 2.5)
            cr.line_to(x + pw - 3, y + 2.5)
            stroke_path(cr, (1, 1, 1, strength * 0.8), 1.5)


# ---------------------------------------------------------------------------
# Painted scenes


def sky(cr, w, h, top, bottom, horizon):
    fill_path_rect(cr, 0, 0, w, horizon, linear(0, 0, 0, horizon, [(0, top), (1, bottom)]))


def cloud(cr, cx, cy, size, colour=(1, 1, 1, 0.9)):
    """A round-topped cloud of overlapping puffs."""
    for dx, dy, r in ((-0.9, 0.15, 0.45), (-0.35, -0.15, 0.6), (0.3, -0.05, 0.55), (0.85, 0.2, 0.4),
                      (0.0, 0.25, 0.5)):
        cr.arc(cx + dx * size, cy + dy * size, r * size, 0, 2 * math.pi)
        cr.close_path()
    fill_path(cr, colour)


def round_tree(cr, x, ground, trunk_h, crown_r, crown=LEAF, seed=0):
    """A broad-leaved tree: a trunk and a round, shaded crown."""
    cr.rectangle(x - crown_r * 0.12, ground - trunk_h, crown_r * 0.24, trunk_h)
    fill_path(cr, linear(x - crown_r * 0.12, 0, x + crown_r * 0.12, 0, [(0, hex("#7a5230")), (1, hex("#4a301a"))]))
    rng = np.random.default_rng(seed)
    cy = ground - trunk_h - crown_r * 0.7
    for i in range(7):
        a = i / 7 * 2 * math.pi
        r = crown_r * (0.45 + 0.1 * rng.random())
        px, py = x + math.cos(a) * crown_r * 0.5, cy + math.sin(a) * crown_r * 0.4
        shaded(cr, lambda c, px=px, py=py, r=r: c.arc(px, py, r, 0, 2 * math.pi), crown, outline=darken(crown, 0.5),
               width=1.5, highlight=False)
    shaded(cr, lambda c: c.arc(x, cy, crown_r * 0.55, 0, 2 * math.pi), lighten(crown, 0.1),
           outline=darken(crown, 0.5), width=1.5)
    return cy


def house(cr, x, ground, w, h, wall=hex("#e6d3a8"), roof=hex("#a0432e"), door=hex("#6a4022")):
    """A cottage with a pitched roof, a chimney on the right, a door and two windows."""
    roof_top = ground - h - w * 0.45
    cr.rectangle(x + w * 0.68, roof_top + w * 0.05, w * 0.12, w * 0.3)
    fill_path(cr, hex("#8a5a44"))
    shaded(cr, lambda c: c.rectangle(x, ground - h, w, h), wall, outline=darken(wall, 0.55), width=1.5,
           highlight=False)

    def roof_path(c):
        c.move_to(x - w * 0.1, ground - h)
        c.line_to(x + w / 2, roof_top)
        c.line_to(x + w * 1.1, ground - h)
        c.close_path()

    shaded(cr, roof_path, roof, outline=darken(roof, 0.55), width=1.5)
    dw, dh = w * 0.2, h * 0.5
    cr.rectangle(x + w * 0.4, ground - dh, dw, dh)
    fill_path(cr, door)
    for wx in (x + w * 0.12, x + w * 0.7):
        cr.rectangle(wx, ground - h * 0.75, w * 0.18, w * 0.16)
        fill_path(cr, AMBER_LIGHT, preserve=True)
        stroke_path(cr, darken(wall, 0.6), 1.5)
    return (x + w * 0.74, roof_top + w * 0.05)  # the top of the chimney


def lighthouse(cr, x, ground, w, h):
    """A striped lighthouse with a lamp room and a glowing light."""
    top = ground - h

    def tower(c):
        c.move_to(x - w / 2, ground)
        c.line_to(x - w * 0.32, top)
        c.line_to(x + w * 0.32, top)
        c.line_to(x + w / 2, ground)
        c.close_path()

    shaded(cr, tower, hex("#f2efe6"), outline=hex("#5a5048"), width=1.5, highlight=False)
    cr.save()
    tower(cr)
    cr.clip()
    for i in range(1, 5, 2):
        y0 = top + h * i / 5
        cr.rectangle(x - w, y0, 2 * w, h / 5)
        fill_path(cr, hex("#c0392b"))
    cr.restore()
    glow(cr, x, top - w * 0.3, w * 1.6, AMBER_LIGHT, 0.7)
    cr.rectangle(x - w * 0.25, top - w * 0.45, w * 0.5, w * 0.45)
    fill_path(cr, AMBER_LIGHT, preserve=True)
    stroke_path(cr, hex("#3a3a3a"), 2)
    cr.move_to(x - w * 0.35, top - w * 0.45)
    cr.line_to(x, top - w * 0.8)
    cr.line_to(x + w * 0.35, top - w * 0.45)
    cr.close_path()
    fill_path(cr, hex("#2f3640"))
    cr.rectangle(x - w * 0.42, top - 3, w * 0.84, 6)
    fill_path(cr, hex("#2f3640"))


def sailboat(cr, x, y, size, hull=hex("#8c3b2a"), sail=hex("#f4efe2")):
    """A small sailing boat on the water line y."""
    cr.move_to(x - size * 0.6, y - size * 0.18)
    cr.line_to(x + size * 0.6, y - size * 0.18)
    cr.line_to(x + size * 0.42, y + size * 0.05)
    cr.line_to(x - size * 0.42, y + size * 0.05)
    cr.close_path()
    fill_path(cr, hull, preserve=True)
    stroke_path(cr, darken(hull, 0.5), 1.2)
    cr.move_to(x, y - size * 0.18)
    cr.line_to(x, y - size * 1.05)
    stroke_path(cr, hex("#4a3020"), 2)
    cr.move_to(x + 2, y - size * 1.0)
    cr.line_to(x + size * 0.5, y - size * 0.24)
    cr.line_to(x + 2, y - size * 0.24)
    cr.close_path()
    fill_path(cr, sail, preserve=True)
    stroke_path(cr, darken(sail, 0.4), 1)
    cr.move_to(x - 2, y - size * 0.85)
    cr.line_to(x - size * 0.38, y - size * 0.26)
    cr.line_to(x - 2, y - size * 0.26)
    cr.close_path()
    fill_path(cr, lighten(sail, 0.02), preserve=True)
    stroke_path(cr, darken(sail, 0.4), 1)


def gull(cr, x, y, size, colour=hex("#f8f8f8")):
    """A gull in flight: two arcs."""
    cr.move_to(x - size, y)
    cr.curve_to(x - size * 0.6, y - size * 0.6, x - size * 0.2, y - size * 0.5, x, y)
    cr.curve_to(x + size * 0.2, y - size * 0.5, x + size * 0.6, y - size * 0.6, x + size, y)
    stroke_path(cr, colour, max(1.5, size * 0.18))


def waves(cr, w, top, bottom, seed, colour):
    """Rows of small wave crests on water between top and bottom."""
    rng = np.random.default_rng(seed)
    for _ in range(int(w * (bottom - top) / 500)):
        x, y = rng.random() * w, top + rng.random() * (bottom - top)
        s = 4 + (y - top) / (bottom - top) * 8
        cr.move_to(x - s, y)
        cr.curve_to(x - s / 2, y - s * 0.4, x + s / 2, y - s * 0.4, x + s, y)
        stroke_path(cr, colour, 1.2)


def field_noise(w, h, seed):
    """A soft field of values 0..1 for grass and water."""
    return value_noise(w, h, 40, 20, seed=seed, octaves=3)



def frame_on(screen):
    """A level's frame on a mock-up screen, where data/recipes/levels.py places
    it: the close and hint buttons, the countdown's bar and hourglass and the
    pass button, still locked."""
    screen.picture("data/img/level/btn_close.tga", 948, 12, look=1, looks=4)
    screen.button("data/img/level/btn_hint.tga", 24, 700, "lev_hint")
    screen.picture("data/img/level/bar_pass.tga", 820, 668)
    screen.picture("data/img/level/obj_pass.tga", 770, 690)
    screen.button("data/img/level/btn_pass.tga", 820, 700, "lev_pass", look=0)


def tiles_on_desk(cr, paint, bed, w, h, cols, rows, preview_box, seed):
    """The background of a tile puzzle: the desk, the tray whose bed (its
    top-left corner `bed`, w x h) holds cols x rows tiles, and the finished
    picture (paint(cr) at w x h) small in the box (x, y, w, h) beside it."""
    desk(cr, 1024, 768, seed=seed)
    tray(cr, bed[0], bed[1], w, h, seed=seed + 1)
    bed_grid(cr, bed[0], bed[1], w, h, cols, rows)
    preview(cr, paint, *preview_box, w, h)
