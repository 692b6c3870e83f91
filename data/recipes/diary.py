"""The diary: an open book on a desk, and its bookmark tabs.

  data/img/diary/book.jpg    1024 x 768  the open book; the left page spans x 120 to 512, the right
                                         page x 524 to 916, both y 84 to 696
  data/img/diary/tab_0.tga   2 x 110 x 64  the red bookmark tab ("bm_0"), looks: behind, chosen
  data/img/diary/tab_1.tga   2 x 110 x 64  the green bookmark tab ("bm_1")
The tabs are check boxes standing out of the book's right edge (x 904
onward, over the cover); their second look (chosen) reaches further and is brighter. Page turning and closing use the dialog buttons
(data/img/dialog/btn_left.tga, btn_right.tga, btn_close.tga).
"""

import math

from kit import picture
from kit.draw import (BERRY, GOLD, INK, PARCHMENT, alpha, darken, drop_shadow, fill_path, fill_path_rect, glow, hex,
                      lighten, linear, paint_surface, parchment_texture, radial, rounded_rect, shaded, stroke_path,
                      vignette, wood_texture)

W, H = 1024, 768
LEATHER = hex("#5a1e1a")


@picture("data/img/diary/book.jpg", W, H)
def book(cr, cell):
    paint_surface(cr, wood_texture(W, H, seed=101, base=hex("#4a2c18"), grain=hex("#1e110a")), 0, 0)
    glow(cr, W / 2, H / 2, 620, hex("#ffcf80"), 0.18)
    # the leather cover under the pages
    cover = (80, 60, W - 160, H - 120)
    drop_shadow(cr, lambda c: rounded_rect(c, *cover, 18), dx=0, dy=10, blur=12, strength=0.7)
    rounded_rect(cr, *cover, 18)
    fill_path(cr, radial(W / 2, H / 2, 100, 600, [(0, lighten(LEATHER, 0.15)), (1, darken(LEATHER, 0.35))]),
              preserve=True)
    stroke_path(cr, darken(LEATHER, 0.6), 3)
    rounded_rect(cr, cover[0] + 10, cover[1] + 10, cover[2] - 20, cover[3] - 20, 12)
    cr.set_dash([6, 5])
    stroke_path(cr, alpha(GOLD, 0.55), 1.5)
    cr.set_dash([])
    # the page block: a few page edges, then the two pages
    for i in range(5, 0, -1):
        for left in (True, False):
            x = 112 - i * 2 if left else W / 2 + 4
            rounded_rect(cr, x, 84 + i * 1.5, 396 + i * 2 - 8, 612, 6)
            fill_path(cr, darken(PARCHMENT, 0.1 + i * 0.05), preserve=True)
            stroke_path(cr, alpha(INK, 0.3), 1)
    for left in (True, False):
        x = 120 if left else W / 2 + 12
        rounded_rect(cr, x, 84, 392, 612, 6)
        cr.save()
        cr.clip_preserve()
        paint_surface(cr, parchment_texture(392, 612, seed=103 if left else 104, edge=0.35), x, 84)
        # the gutter's shadow
        gx = x + 392 if left else x
        fill_path_rect(cr, gx - 60, 84, 120, 612, linear(gx - 60, 0, gx + 60, 0, [
            (0, (0, 0, 0, 0)), (0.5, (0, 0, 0, 0.45)), (1, (0, 0, 0, 0))]))
        cr.restore()
        stroke_path(cr, alpha(INK, 0.45), 1.2)
        # faint ruled lines
        for y in range(150, 670, 34):
            cr.move_to(x + 30, y)
            cr.line_to(x + 362, y)
            stroke_path(cr, alpha(hex("#8aa0b8"), 0.25), 1)
    # the ribbon marker hanging out at the bottom
    cr.move_to(W / 2 + 40, 690)
    cr.curve_to(W / 2 + 46, 720, W / 2 + 30, 740, W / 2 + 44, 760)
    stroke_path(cr, darken(BERRY, 0.3), 11, preserve=True)
    stroke_path(cr, BERRY, 7)
    vignette(cr, W, H, 0.5)


def tab(colour, symbol):
    def draw(cr, cell):
        chosen = cell.col == 1
        reach = cell.w - 2 if chosen else cell.w - 22  # how far the tab sticks out
        body = colour if chosen else darken(colour, 0.3)
        top, bottom = 4, cell.h - 4

        def shape(c):
            c.move_to(0, top)
            c.line_to(reach - 16, top)
            c.curve_to(reach - 4, top, reach, top + 6, reach, top + 16)
            c.line_to(reach, bottom - 16)
            c.curve_to(reach, bottom - 6, reach - 4, bottom, reach - 16, bottom)
            c.line_to(0, bottom)
            c.close_path()
        shaded(cr, shape, body, outline=darken(body, 0.6), width=3, light=0.3 if chosen else 0.15)
        for y in (top + 7, bottom - 7):
            cr.move_to(4, y)
            cr.line_to(reach - 14, y)
            cr.set_dash([5, 4])
            stroke_path(cr, alpha(GOLD, 0.7 if chosen else 0.35), 2)
        cr.set_dash([])
        symbol(cr, reach - 34, cell.h / 2, 17, (1, 0.95, 0.8, 1) if chosen else (0.8, 0.75, 0.65, 1))
    return draw


def quill_symbol(cr, x, y, r, colour):
    cr.save()
    cr.translate(x, y)
    cr.rotate(math.radians(-45))
    cr.move_to(-r, 0)
    cr.curve_to(-r * 0.2, -r * 0.5, r * 0.6, -r * 0.4, r, 0)
    cr.curve_to(r * 0.6, r * 0.2, -r * 0.2, r * 0.25, -r, 0)
    fill_path(cr, colour, preserve=True)
    stroke_path(cr, INK, 2)
    cr.move_to(-r * 1.2, 0)
    cr.line_to(r * 0.9, 0)
    stroke_path(cr, INK, 1.5)
    cr.restore()


def leaf_symbol(cr, x, y, r, colour):
    cr.move_to(x - r, y + r * 0.6)
    cr.curve_to(x - r * 0.6, y - r * 0.9, x + r * 0.6, y - r, x + r, y - r * 0.6)
    cr.curve_to(x + r * 0.7, y + r * 0.7, x - r * 0.3, y + r, x - r, y + r * 0.6)
    fill_path(cr, colour, preserve=True)
    stroke_path(cr, INK, 2)
    cr.move_to(x - r, y + r * 0.6)
    cr.line_to(x + r * 0.5, y - r * 0.3)
    stroke_path(cr, INK, 1.5)


picture("data/img/diary/tab_0.tga", 110, 64, cols=2)(tab(BERRY, quill_symbol))
picture("data/img/diary/tab_1.tga", 110, 64, cols=2)(tab(hex("#3f7a3a"), leaf_symbol))

