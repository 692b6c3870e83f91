"""The close-up place (data/menu/levels/minigames/place.xml): a close view of
a bookshelf niche with a few things on its two shelves. A press on one of the
things is a press on the close-up's content; a press on the shelf itself
("rc_back") closes it.

  data/img/minigames/place/shelf.jpg    1024 x 768   the niche, its shelf boards' tops at y 360 and 620
  data/img/minigames/place/books.tga    200 x 150    a stack of old books
  data/img/minigames/place/candle.tga   90 x 180     a brass candlestick, the candle lit
  data/img/minigames/place/jar.tga      120 x 150    a glass jar of dried herbs, a cloth over its mouth
  data/img/minigames/place/scroll.tga   220 x 70     a rolled letter tied with a ribbon
"""

import math

from kit import mockup, picture
from kit.draw import (AMBER_LIGHT, BERRY, BRASS, BRASS_DARK, INK, LEAF, PARCHMENT, PARCHMENT_DARK, TEAL, WOOD,
                      WOOD_DARK, WOOD_LIGHT, alpha, darken, drop_shadow, fill_path, fill_path_rect, glow, hex, lighten,
                      linear, paint_surface, radial, rounded_rect, shaded, stroke_path, vignette, wood_texture)

W, H = 1024, 768
SHELVES = (360, 620)


@picture("data/img/minigames/place/shelf.jpg", W, H)
def shelf(cr, cell):
    paint_surface(cr, wood_texture(W, H, seed=1201, base=darken(WOOD, 0.45), grain=WOOD_DARK, vertical=True), 0, 0)
    # the back of the niche, darker in its depth
    fill_path_rect(cr, 120, 60, W - 240, 620, linear(0, 60, 0, 680, [(0, (0, 0, 0, 0.5)), (1, (0, 0, 0, 0.2))]))
    for y in SHELVES:
        paint_surface(cr, wood_texture(W - 200, 34, seed=1202 + y, base=WOOD_LIGHT, grain=WOOD), 100, y)
        fill_path_rect(cr, 100, y, W - 200, 6, alpha(lighten(WOOD_LIGHT, 0.4), 0.8))
        fill_path_rect(cr, 100, y + 34, W - 200, 18, linear(0, y + 34, 0, y + 52, [(0, (0, 0, 0, 0.55)),
                                                                                    (1, (0, 0, 0, 0))]))
    # the niche's sides
    for x in (100, W - 120):
        fill_path_rect(cr, x, 40, 20, 660, linear(x, 0, x + 20, 0, [(0, darken(WOOD, 0.2)), (1, darken(WOOD, 0.6))]))
    # the candle's light
    glow(cr, 625, 200, 360, AMBER_LIGHT, 0.3)
    vignette(cr, W, H, 0.7)


@picture("data/img/minigames/place/books.tga", 200, 150)
def books(cr, cell):
    covers = (BERRY, TEAL, darken(LEAF, 0.2), hex("#6a4a8a"))
    y = 150
    for i, (h, w, c) in enumerate(((34, 190, covers[0]), (28, 176, covers[1]), (38, 184, covers[2]),
                                   (30, 160, covers[3]))):
        y -= h
        x = 5 + (i % 2) * 8
        rounded_rect(cr, x, y, w, h, 4)
        fill_path(cr, linear(0, y, 0, y + h, [(0, lighten(c, 0.3)), (1, darken(c, 0.35))]), preserve=True)
        stroke_path(cr, darken(c, 0.6), 1.5)
        fill_path_rect(cr, x + w - 10, y + 3, 7, h - 6, PARCHMENT)
        for gx in (x + 20, x + 30):
            cr.move_to(gx, y + 3)
            cr.line_to(gx, y + h - 3)
        stroke_path(cr, alpha(BRASS, 0.9), 2)


@picture("data/img/minigames/place/candle.tga", 90, 180)
def candle(cr, cell):
    glow(cr, 45, 28, 40, AMBER_LIGHT, 0.7)
    cr.move_to(45, 8)
    cr.curve_to(56, 24, 52, 40, 45, 42)
    cr.curve_to(38, 40, 34, 24, 45, 8)
    fill_path(cr, radial(45, 34, 0, 20, [(0, (1, 1, 0.9, 1)), (0.6, AMBER_LIGHT), (1, alpha(BERRY, 0.6))]))
    cr.move_to(45, 42)
    cr.line_to(45, 50)
    stroke_path(cr, INK, 2)
    rounded_rect(cr, 33, 48, 24, 80, 4)
    fill_path(cr, linear(33, 0, 57, 0, [(0, hex("#fff6e0")), (1, hex("#d8c8a0"))]), preserve=True)
    stroke_path(cr, darken(PARCHMENT_DARK, 0.3), 1.2)

    def stand(c):
        c.move_to(22, 128)
        c.line_to(68, 128)
        c.line_to(58, 140)
        c.line_to(52, 160)
        c.line_to(76, 174)
        c.line_to(14, 174)
        c.line_to(38, 160)
        c.line_to(32, 140)
        c.close_path()

    shaded(cr, stand, BRASS, outline=BRASS_DARK, width=1.5)


@picture("data/img/minigames/place/jar.tga", 120, 150)
def jar(cr, cell):
    def glass(c):
        c.move_to(28, 30)
        c.line_to(92, 30)
        c.curve_to(116, 50, 116, 140, 96, 148)
        c.line_to(24, 148)
        c.curve_to(4, 140, 4, 50, 28, 30)
        c.close_path()

    glass(cr)
    fill_path(cr, alpha(hex("#bfe0d8"), 0.45))
    # the herbs inside
    cr.move_to(14, 100)
    cr.curve_to(40, 84, 80, 92, 106, 96)
    cr.line_to(100, 146)
    cr.line_to(20, 146)
    cr.close_path()
    fill_path(cr, linear(0, 90, 0, 146, [(0, lighten(LEAF, 0.2)), (1, darken(LEAF, 0.5))]))
    glass(cr)
    stroke_path(cr, alpha(darken(TEAL, 0.4), 0.9), 2.5)
    cr.move_to(26, 50)
    cr.curve_to(18, 80, 18, 110, 26, 132)
    stroke_path(cr, (1, 1, 1, 0.6), 4)
    # the cloth tied over its mouth
    cr.move_to(18, 30)
    cr.curve_to(30, 4, 90, 4, 102, 30)
    cr.line_to(106, 44)
    cr.line_to(14, 44)
    cr.close_path()
    fill_path(cr, linear(0, 8, 0, 44, [(0, lighten(BERRY, 0.4)), (1, darken(BERRY, 0.2))]), preserve=True)
    stroke_path(cr, darken(BERRY, 0.5), 1.5)
    cr.move_to(18, 36)
    cr.line_to(102, 36)
    stroke_path(cr, PARCHMENT_DARK, 3)


@picture("data/img/minigames/place/scroll.tga", 220, 70)
def scroll(cr, cell):
    drop_shadow(cr, lambda c: rounded_rect(c, 12, 14, 196, 46, 20), dx=0, dy=4, blur=3, strength=0.45)
    rounded_rect(cr, 12, 14, 196, 46, 22)
    fill_path(cr, linear(0, 14, 0, 60, [(0, lighten(PARCHMENT, 0.3)), (0.5, PARCHMENT), (1, PARCHMENT_DARK)]),
              preserve=True)
    stroke_path(cr, darken(PARCHMENT_DARK, 0.4), 1.5)
    for x in (30, 190):
        cr.save()
        cr.translate(x, 37)
        cr.scale(0.4, 1)
        cr.arc(0, 0, 23, 0, 2 * math.pi)
        cr.restore()
        fill_path(cr, darken(PARCHMENT_DARK, 0.15), preserve=True)
        stroke_path(cr, darken(PARCHMENT_DARK, 0.4), 1.2)
    fill_path_rect(cr, 104, 14, 12, 46, BERRY)
    cr.move_to(110, 58)
    cr.line_to(98, 68)
    cr.move_to(110, 58)
    cr.line_to(122, 68)
    stroke_path(cr, BERRY, 4)


@mockup("the close-up place: a bookshelf niche with books, a candle, a jar and a letter")
def place_level(s):
    s.picture("data/img/minigames/place/shelf.jpg", 0, 0)
    s.picture("data/img/minigames/place/books.tga", 230, 210)
    s.picture("data/img/minigames/place/candle.tga", 580, 180)
    s.picture("data/img/minigames/place/jar.tga", 400, 470)
    s.picture("data/img/minigames/place/scroll.tga", 600, 550)
    s.level_frame()
