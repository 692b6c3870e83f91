"""The changer game (data/menu/levels/minigames/changer.xml): a painting of
a hillside with a windmill cut into five upright panels that stand mixed in its gilt frame;
two pressed panels change places until the picture is whole.

  data/img/minigames/changer/gallery.jpg     1024 x 768   a panelled wall with the empty gilt frame
                                                          (inside x 212 to 812, y 150 to 470)
  data/img/minigames/changer/panel_1.tga ... panel_5.tga
                                             120 x 320    the painting's panels from left to right
                                                          (panel k is home at x 212 + 120 (k - 1))
"""

import math

import cairo

from kit import mockup, picture
from kit.draw import (AMBER_LIGHT, BERRY, BRASS, BRASS_DARK, GOLD, INK, LEAF, WOOD, WOOD_DARK, alpha, darken,
                      drop_shadow, fill_path, fill_path_rect, glow, hex, lighten, linear, paint_surface,
                      rounded_rect, stroke_path, vignette, wood_texture)

W, H = 1024, 768
PANEL_W, PANEL_H, PANELS = 120, 320, 5
LEFT, TOP = 212, 150

_painting = []


def landscape(cr, w, h):
    """A summer hillside: the sun at the top left, one long slope rising to
    a windmill at the right, a road winding up it and a stream running the
    other way; everything crosses the panels' edges on a slant, so a panel
    out of place breaks the lines."""
    fill_path_rect(cr, 0, 0, w, h, linear(0, 0, 0, h * 0.6, [(0, hex("#4f7fb8")), (1, hex("#cfe3ee"))]))
    glow(cr, 150, 78, 110, AMBER_LIGHT, 0.6)
    cr.arc(150, 78, 44, 0, 2 * math.pi)
    fill_path(cr, (1, 0.92, 0.6, 1))
    for cx, cy in ((330, 60), (410, 90)):
        for dx, r in ((-24, 18), (0, 26), (26, 18)):
            cr.arc(cx + dx, cy, r, 0, 2 * math.pi)
            fill_path(cr, (1, 1, 1, 0.85))
    # the far ridge, then the long slope rising to the right
    cr.move_to(0, h * 0.62)
    cr.curve_to(w * 0.3, h * 0.5, w * 0.6, h * 0.62, w, h * 0.48)
    cr.line_to(w, h)
    cr.line_to(0, h)
    cr.close_path()
    fill_path(cr, hex("#7f9f6a"))
    cr.move_to(0, h * 0.92)
    cr.line_to(w, h * 0.42)
    cr.line_to(w, h)
    cr.line_to(0, h)
    cr.close_path()
    fill_path(cr, linear(0, h * 0.42, 0, h, [(0, lighten(LEAF, 0.25)), (1, darken(LEAF, 0.25))]))
    # the road winding up to the mill
    cr.move_to(30, h)
    cr.curve_to(160, h * 0.8, 120, h * 0.72, 300, h * 0.7)
    cr.curve_to(420, h * 0.72, 380, h * 0.6, 505, h * 0.57)
    stroke_path(cr, hex("#d8c08a"), 14)
    # the stream running down the other way
    cr.move_to(w, h * 0.86)
    cr.curve_to(w * 0.7, h * 0.95, w * 0.45, h * 0.82, w * 0.2, h)
    stroke_path(cr, hex("#5a9ad0"), 10)
    # the windmill on the top of the slope, its sails across two panels
    mx, my = 520, h * 0.56
    cr.move_to(mx - 22, my + 4)
    cr.line_to(mx - 14, my - 86)
    cr.line_to(mx + 14, my - 86)
    cr.line_to(mx + 22, my + 4)
    cr.close_path()
    fill_path(cr, hex("#efe6d2"), preserve=True)
    stroke_path(cr, INK, 2)
    cr.move_to(mx - 18, my - 86)
    cr.line_to(mx, my - 108)
    cr.line_to(mx + 18, my - 86)
    cr.close_path()
    fill_path(cr, BERRY)
    for k in range(4):
        a = math.pi / 4 + k * math.pi / 2
        cr.move_to(mx, my - 86)
        cr.line_to(mx + math.cos(a) * 72, my - 86 + math.sin(a) * 72)
    stroke_path(cr, darken(WOOD, 0.3), 8)
    for k in range(4):
        a = math.pi / 4 + k * math.pi / 2
        cr.move_to(mx + math.cos(a) * 20, my - 86 + math.sin(a) * 20)
        cr.line_to(mx + math.cos(a) * 70, my - 86 + math.sin(a) * 70)
    stroke_path(cr, (1, 1, 1, 0.7), 4)
    # trees along the slope
    for x in (60, 200, 250, 380):
        y = h * 0.92 - (h * 0.5) * x / w
        cr.arc(x, y - 24, 22, 0, 2 * math.pi)
        fill_path(cr, darken(LEAF, 0.35))
        fill_path_rect(cr, x - 3, y - 8, 6, 14, darken(WOOD, 0.3))


def painting():
    """The whole painting, made once."""
    if not _painting:
        surface = cairo.ImageSurface(cairo.FORMAT_ARGB32, PANEL_W * PANELS, PANEL_H)
        landscape(cairo.Context(surface), PANEL_W * PANELS, PANEL_H)
        _painting.append(surface)
    return _painting[0]


@picture("data/img/minigames/changer/gallery.jpg", W, H)
def gallery(cr, cell):
    paint_surface(cr, wood_texture(W, H, seed=811, base=darken(WOOD, 0.2), grain=WOOD_DARK), 0, 0)
    # wainscot panels
    for x in range(32, W, 240):
        for y, h in ((40, 60), (560, 180)):
            rounded_rect(cr, x, y, 200, h, 6)
            stroke_path(cr, alpha(INK, 0.6), 3)
            rounded_rect(cr, x + 3, y + 3, 200, h, 6)
            stroke_path(cr, alpha(lighten(WOOD, 0.4), 0.25), 1.5)
    # the gilt frame and the dark recess the panels stand in
    x0, y0, w, h = LEFT - 22, TOP - 22, PANEL_W * PANELS + 44, PANEL_H + 44
    drop_shadow(cr, lambda c: c.rectangle(x0, y0, w, h), dx=0, dy=8, blur=10, strength=0.65)
    fill_path_rect(cr, x0, y0, w, h, linear(x0, y0, x0 + w, y0 + h, [(0, lighten(GOLD, 0.45)), (0.5, GOLD),
                                                                        (1, darken(BRASS, 0.4))]))
    for i in range(4):
        cr.rectangle(x0 + 4 + i * 4, y0 + 4 + i * 4, w - 8 - i * 8, h - 8 - i * 8)
        stroke_path(cr, alpha(BRASS_DARK if i % 2 else lighten(GOLD, 0.5), 0.7), 1.5)
    fill_path_rect(cr, LEFT, TOP, PANEL_W * PANELS, PANEL_H, darken(WOOD_DARK, 0.5))
    # a lamp's light from above
    fill_path_rect(cr, 0, 0, W, H, linear(0, 0, 0, H, [(0, (1, 0.9, 0.7, 0.12)), (0.6, (0, 0, 0, 0))]))
    vignette(cr, W, H, 0.6)


def panel(cr, k):
    paint_surface(cr, painting(), -PANEL_W * k, 0)
    # the cut edges, so the panels read as pieces
    cr.rectangle(1, 1, PANEL_W - 2, PANEL_H - 2)
    stroke_path(cr, alpha(INK, 0.7), 2)
    fill_path_rect(cr, 0, 0, 6, PANEL_H, linear(0, 0, 6, 0, [(0, (1, 1, 1, 0.25)), (1, (1, 1, 1, 0))]))
    fill_path_rect(cr, PANEL_W - 6, 0, 6, PANEL_H, linear(PANEL_W - 6, 0, PANEL_W, 0, [(0, (0, 0, 0, 0)),
                                                                                       (1, (0, 0, 0, 0.35))]))


for _k in range(PANELS):
    picture("data/img/minigames/changer/panel_%d.tga" % (_k + 1), PANEL_W, PANEL_H)(
        lambda cr, cell, k=_k: panel(cr, k))


@mockup("the changer game: the hillside's panels mixed as the level starts")
def changer_level(s):
    s.picture("data/img/minigames/changer/gallery.jpg", 0, 0)
    # the mix of five: places 1, 0, 4, 2, 3
    for piece, place in enumerate((1, 0, 4, 2, 3)):
        s.picture("data/img/minigames/changer/panel_%d.tga" % (piece + 1), LEFT + PANEL_W * place, TOP)
    s.level_frame()
