"""The changer game (data/menu/levels/minigames/changer.xml): a painting of
the lake and the lighthouse (the miller's, data/recipes/loc_2.py) cut into five upright panels
that stand mixed in its gilt frame;
two pressed panels change places until the picture is whole.

  data/img/minigames/changer/gallery.jpg     1024 x 768   a panelled wall with the empty gilt frame
                                                          (inside x 212 to 812, y 36 to 356, above the owl
                                                          and its balloon, who speaks as the game opens)
  data/img/minigames/changer/panel_1.tga ... panel_5.tga
                                             120 x 320    the painting's panels from left to right
                                                          (panel k is home at x 212 + 120 (k - 1))
"""

import cairo

from kit import mockup, picture
from kit.draw import (BRASS, BRASS_DARK, GOLD, INK, WOOD, WOOD_DARK, alpha, darken, drop_shadow, fill_path_rect,
                      lighten, linear, paint_surface, rounded_rect, stroke_path, vignette, wood_texture)
from kit.places import lake_painting

W, H = 1024, 768
PANEL_W, PANEL_H, PANELS = 120, 320, 5
LEFT, TOP = 212, 36

_painting = []


def painting():
    """The whole painting, made once."""
    if not _painting:
        surface = cairo.ImageSurface(cairo.FORMAT_ARGB32, PANEL_W * PANELS, PANEL_H)
        lake_painting(cairo.Context(surface), PANEL_W * PANELS, PANEL_H)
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


@mockup("the changer game: the lake's panels mixed as the level starts")
def changer_level(s):
    s.picture("data/img/minigames/changer/gallery.jpg", 0, 0)
    # the mix of five: places 1, 0, 4, 2, 3
    for piece, place in enumerate((1, 0, 4, 2, 3)):
        s.picture("data/img/minigames/changer/panel_%d.tga" % (piece + 1), LEFT + PANEL_W * place, TOP)
    s.level_frame()
