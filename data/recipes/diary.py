"""The diary: an open book on a desk, and its bookmark tabs.

  data/img/diary/book.jpg    1024 x 768  the open book; the left page spans x 120 to 512, the right
                                         page x 524 to 916, both y 84 to 696
  data/img/diary/tab_0.tga   2 x 110 x 64  the red bookmark tab ("bm_0"), looks: behind, chosen
  data/img/diary/tab_1.tga   2 x 110 x 64  the green bookmark tab ("bm_1")
  data/img/diary/finds.tga   8 x 160 x 160  the things Wren finds, drawn into the diary ("cols" 8, frame by
                                         "col" 1 to 8): the note, the map, the mill key, the cog, the piece
                                         of amber, the spyglass, the candlestick, the amber lamp
The tabs are check boxes standing out of the book's right edge (x 904
onward, over the cover); their second look (chosen) reaches further and is brighter. Page turning and closing use the dialog buttons
(data/img/dialog/btn_left.tga, btn_right.tga, btn_close.tga).
"""

import math

from kit import mockup, picture
from kit.draw import (AMBER, AMBER_LIGHT, BERRY, BRASS, BRASS_DARK, GOLD, INK, PARCHMENT, WOOD, WOOD_DARK, WOOD_LIGHT,
                      alpha, darken, drop_shadow, fill_path, fill_path_rect, glow, hex, lighten, linear, paint_surface,
                      parchment_texture, polygon, radial, rounded_rect, shaded, stroke_path, valley_map, vignette,
                      wood_texture)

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



# ---------------------------------------------------------------------------
# The finds: each drawn on a scrap of paper pinned into the book


def scrap(cr, w, h, seed):
    cr.save()
    cr.translate(w / 2, h / 2)
    cr.rotate(math.radians((seed % 7) - 3))
    rounded_rect(cr, -w / 2 + 8, -h / 2 + 8, w - 16, h - 16, 4)
    cr.restore()
    fill_path(cr, alpha(lighten(PARCHMENT, 0.1), 0.9), preserve=True)
    stroke_path(cr, alpha(INK, 0.35), 1.2)
    # a bit of tape over the top
    cr.rectangle(w / 2 - 22, 4, 44, 16)
    fill_path(cr, (0.95, 0.9, 0.75, 0.7))


def find_note(cr):
    cr.save()
    cr.translate(80, 84)
    cr.rotate(-0.12)
    shaded(cr, lambda c: c.rectangle(-38, -46, 76, 92), PARCHMENT, outline=darken(PARCHMENT, 0.5), highlight=False)
    for i in range(6):
        cr.move_to(-28, -30 + i * 12)
        cr.line_to(26 - (i % 3) * 10, -30 + i * 12)
        stroke_path(cr, alpha(INK, 0.8), 2)
    cr.arc(0, -42, 6, 0, 2 * math.pi)
    fill_path(cr, BERRY, preserve=True)
    stroke_path(cr, darken(BERRY, 0.5), 1.5)
    cr.restore()


def find_map(cr):
    cr.save()
    cr.translate(80, 84)
    shaded(cr, lambda c: c.rectangle(-60, -40, 120, 80), hex("#e8d4a0"), outline=darken(PARCHMENT, 0.5),
           highlight=False)
    cr.translate(-60, -40)
    valley_map(cr, 120, 80)
    cr.rectangle(0, 0, 120, 80)
    stroke_path(cr, darken(PARCHMENT, 0.5), 2)
    cr.restore()


def find_key(cr):
    cr.save()
    cr.translate(80, 84)
    cr.rotate(-0.6)
    cr.arc(-34, 0, 20, 0, 2 * math.pi)
    cr.arc_negative(-34, 0, 10, 2 * math.pi, 0)
    shaded(cr, lambda c: None, BRASS, width=2.5, box=(-54, -20, -14, 20))
    shaded(cr, lambda c: c.rectangle(-16, -6, 70, 12), BRASS, width=2.5)
    for x in (30, 44):
        shaded(cr, lambda c, x=x: c.rectangle(x, 4, 8, 16), BRASS, width=2)
    cr.restore()


def find_cog(cr):
    cx, cy, r = 80, 84, 44

    def cog(c):
        teeth = 10
        for i in range(teeth * 2):
            a0 = i * math.pi / teeth
            rr = r if i % 2 == 0 else r - 12
            c.line_to(cx + math.cos(a0) * rr, cy + math.sin(a0) * rr)
            c.line_to(cx + math.cos(a0 + math.pi / teeth) * rr, cy + math.sin(a0 + math.pi / teeth) * rr)
        c.close_path()
        c.new_sub_path()
        c.arc_negative(cx, cy, 12, 2 * math.pi, 0)
    cog(cr)
    cr.set_fill_rule(1)  # even-odd: the hole stays open
    shaded(cr, lambda c: None, WOOD_LIGHT, outline=WOOD_DARK, width=2.5, box=(cx - r, cy - r, cx + r, cy + r))
    cr.set_fill_rule(0)


def find_amber(cr):
    def stone(c):
        polygon(c, ((56, 50), (104, 44), (124, 86), (98, 124), (50, 118), (36, 80)))
    glow(cr, 80, 84, 70, AMBER_LIGHT, 0.5)
    shaded(cr, stone, AMBER, outline=darken(AMBER, 0.55), width=2.5, light=0.5)
    cr.move_to(56, 50)
    cr.line_to(80, 84)
    cr.line_to(104, 44)
    cr.move_to(80, 84)
    cr.line_to(98, 124)
    stroke_path(cr, alpha(darken(AMBER, 0.4), 0.6), 1.5)


def find_spyglass(cr):
    cr.save()
    cr.translate(80, 84)
    cr.rotate(-0.5)
    for x, w, h, colour in ((-60, 40, 22, WOOD), (-22, 40, 18, BRASS), (16, 40, 14, BRASS)):
        shaded(cr, lambda c, x=x, w=w, h=h: rounded_rect(c, x, -h / 2, w, h, 3), colour, width=2)
    shaded(cr, lambda c: rounded_rect(c, -66, -13, 10, 26, 3), BRASS_DARK, width=2)
    cr.restore()


def find_candlestick(cr):
    glow(cr, 80, 34, 34, AMBER_LIGHT, 0.6)
    shaded(cr, lambda c: c.rectangle(72, 38, 16, 50), hex("#f4ecd8"), width=1.5, highlight=False)
    cr.move_to(80, 20)
    cr.curve_to(72, 32, 76, 38, 80, 38)
    cr.curve_to(84, 38, 88, 32, 80, 20)
    fill_path(cr, AMBER)

    def stand(c):
        polygon(c, ((62, 88), (98, 88), (90, 96), (86, 128), (108, 138), (52, 138), (74, 128), (70, 96)))
    shaded(cr, stand, hex("#c8ccd4"), outline=hex("#5a5e68"), width=2)


def find_lamp(cr):
    glow(cr, 80, 90, 64, AMBER_LIGHT, 0.7)
    cr.move_to(80, 22)
    cr.line_to(80, 36)
    stroke_path(cr, BRASS_DARK, 3)
    cr.arc(80, 18, 6, 0, 2 * math.pi)
    stroke_path(cr, BRASS_DARK, 3)

    def roof(c):
        polygon(c, ((48, 52), (80, 34), (112, 52)))
    shaded(cr, roof, BRASS, width=2)

    def glass(c):
        polygon(c, ((54, 52), (106, 52), (98, 120), (62, 120)))
    shaded(cr, glass, AMBER_LIGHT, outline=BRASS_DARK, width=3, light=0.6)
    cr.move_to(80, 106)
    cr.curve_to(68, 92, 74, 78, 80, 66)
    cr.curve_to(86, 78, 92, 92, 80, 106)
    fill_path(cr, (1, 0.98, 0.85, 1))
    shaded(cr, lambda c: c.rectangle(56, 118, 48, 12), BRASS, width=2)


FINDS = (find_note, find_map, find_key, find_cog, find_amber, find_spyglass, find_candlestick, find_lamp)


@picture("data/img/diary/finds.tga", 160, 160, cols=8)
def finds(cr, cell):
    scrap(cr, cell.w, cell.h, cell.col)
    FINDS[cell.col](cr)


INK_RGB = (70, 44, 24)


def book_with_tabs(s, chosen):
    s.picture("data/img/diary/book.jpg", 0, 0)
    s.picture("data/img/diary/tab_0.tga", 904, 130, look=1 if chosen == 0 else 0, looks=2)
    s.picture("data/img/diary/tab_1.tga", 904, 200, look=1 if chosen == 1 else 0, looks=2)
    s.picture("data/img/dialog/btn_left.tga", 130, 690, look=1, looks=4)
    s.picture("data/img/dialog/btn_right.tga", 838, 690, look=0, looks=4)
    s.picture("data/img/dialog/btn_close.tga", 930, 40, look=1, looks=4)


@mockup("diary: the notes of the lighthouse, two of three opened")
def diary_notes(s):
    book_with_tabs(s, 0)
    s.text("data/fonts/heading.xml", "diary_notes_3", 150, 100, 332, 50, colour=INK_RGB)
    s.picture("data/img/slide/3_shore.jpg", 570, 190, size=(300, 225))
    s.text("data/fonts/text.xml", "diary_note_3_1", 150, 166, 332, 154, colour=INK_RGB, align="left", valign="top")
    s.text("data/fonts/text.xml", "diary_note_3_2", 150, 336, 332, 154, colour=INK_RGB, align="left", valign="top")


@mockup("diary: the first page of finds")
def diary_finds(s):
    book_with_tabs(s, 1)
    s.text("data/fonts/heading.xml", "diary_finds_1", 150, 100, 332, 50, colour=INK_RGB)
    for i, ((x, y), (cx, cy)) in enumerate((((236, 170), (150, 334)), ((236, 404), (150, 568)),
                                            ((640, 130), (554, 294)), ((640, 380), (554, 544)))):
        s.picture("data/img/diary/finds.tga", x, y, look=i, looks=8)
        s.text("data/fonts/text.xml", "diary_find_%d" % (i + 1), cx, cy, 332, 38, colour=INK_RGB)
