"""The main menu: a study in the valley at dusk, shelves and signboard buttons.

  data/img/menu/main_bg.jpg        1024 x 768  the room: the valley through an arched window on the
                                                left, a panelled wall on the right for the shelves,
                                                the name plate of the welcome at (28, 690, 370 x 72)
  data/img/menu/btn_main.tga        4 x 260 x 72  the signboard button, looks disabled, normal,
                                                hover, pressed ("cols" 4); the caption is the
                                                button's text ("key_text", font data/fonts/button.xml)
  data/img/menu/shelf_play.tga      340 x 140  a shelf with a candle        ("eff_play_shlef")
  data/img/menu/shelf_options.tga   340 x 140  a shelf with books           ("eff_options_shlef")
  data/img/menu/shelf_credits.tga   340 x 140  a shelf with a scroll        ("eff_credits_shlef")
  data/img/menu/shelf_quit.tga      340 x 140  a shelf with a lantern       ("eff_quit_shlef")
A shelf's plank runs along it at y 104 to 120 with its brackets below; the
button stands on its left part (its bottom on y 104) and the prop on its
right end.
"""

import math

from kit import picture
from kit.draw import (AMBER, AMBER_LIGHT, BERRY, BRASS, GOLD, INK, LEAF, PARCHMENT, TEAL, WOOD, WOOD_DARK, WOOD_LIGHT,
                      alpha, arch, darken, drop_shadow, fill_path, fill_path_rect, glow, hex, lighten, linear, look_of,
                      paint_surface, plate, radial, rounded_rect, shaded, stroke_path, valley, vignette, wood_texture)

W, H = 1024, 768
WINDOW = (70, 70, 520, 620)  # x, y, w, h of the arched window


@picture("data/img/menu/main_bg.jpg", W, H)
def main_background(cr, cell):
    # the panelled wall
    paint_surface(cr, wood_texture(W, H, seed=61, base=hex("#5a3520"), grain=hex("#2a170c"), vertical=True), 0, 0)
    for x in range(0, W, 128):
        cr.move_to(x + 0.5, 0)
        cr.line_to(x + 0.5, H)
        stroke_path(cr, alpha(INK, 0.55), 3)
        cr.move_to(x + 3.5, 0)
        cr.line_to(x + 3.5, H)
        stroke_path(cr, alpha(WOOD_LIGHT, 0.25), 1.5)
    # wainscot rail and skirting
    for y, h in ((560, 22), (H - 40, 40)):
        fill_path_rect(cr, 0, y, W, h, linear(0, y, 0, y + h, [(0, lighten(WOOD, 0.2)), (1, darken(WOOD, 0.5))]))
        cr.move_to(0, y)
        cr.line_to(W, y)
        stroke_path(cr, alpha(INK, 0.7), 2)
    # warm light from a lamp off the top right
    glow(cr, W * 0.8, -60, 620, AMBER_LIGHT, 0.35)
    # the window: the valley seen through an arch in a deep wooden frame
    x, y, w, h = WINDOW
    drop_shadow(cr, lambda c: arch(c, x - 22, y - 22, w + 44, h + 44), dx=6, dy=10, blur=10, strength=0.6)
    arch(cr, x - 22, y - 22, w + 44, h + 44)
    fill_path(cr, linear(0, y - 22, 0, y + h + 22, [(0, WOOD_LIGHT), (1, WOOD_DARK)]), preserve=True)
    stroke_path(cr, INK, 3)
    cr.save()
    arch(cr, x, y, w, h)
    cr.clip()
    cr.translate(x - 250, y - 20)
    valley(cr, W, H, seed=77, dusk=0.25)
    cr.restore()
    # glazing bars and a glint on the glass
    cr.save()
    arch(cr, x, y, w, h)
    cr.clip()
    for i in (1, 2):
        bx = x + w * i / 3
        fill_path_rect(cr, bx - 5, y, 10, h, linear(bx - 5, 0, bx + 5, 0, [(0, WOOD_DARK), (0.5, WOOD_LIGHT),
                                                                           (1, WOOD_DARK)]))
    for by in (y + h * 0.42, y + h * 0.72):
        fill_path_rect(cr, x, by - 5, w, 10, linear(0, by - 5, 0, by + 5, [(0, WOOD_LIGHT), (1, WOOD_DARK)]))
    cr.move_to(x + w * 0.1, y + h)
    cr.line_to(x + w * 0.9, y + w * 0.1)
    stroke_path(cr, (1, 1, 1, 0.05), 60)
    cr.restore()
    arch(cr, x, y, w, h)
    stroke_path(cr, INK, 3)
    # the sill with a potted plant
    fill_path_rect(cr, x - 40, y + h + 8, w + 80, 26, linear(0, y + h + 8, 0, y + h + 34,
                                                            [(0, WOOD_LIGHT), (1, WOOD_DARK)]))
    pot_x = x + w - 70
    shaded(cr, lambda c: (c.move_to(pot_x - 26, y + h - 40), c.line_to(pot_x + 26, y + h - 40),
                          c.line_to(pot_x + 18, y + h + 8), c.line_to(pot_x - 18, y + h + 8), c.close_path()),
           hex("#b0552e"), width=2)
    for i in range(7):
        a = math.radians(-150 + i * 20)
        cr.move_to(pot_x, y + h - 40)
        cr.curve_to(pot_x + math.cos(a) * 30, y + h - 60 + math.sin(a) * 30, pot_x + math.cos(a) * 55,
                    y + h - 50 + math.sin(a) * 60, pot_x + math.cos(a) * 62, y + h - 40 + math.sin(a) * 62)
        stroke_path(cr, darken(LEAF, 0.35), 7, preserve=True)
        stroke_path(cr, LEAF, 4)
    vignette(cr, W, H, 0.55)
    # the name plate under the window: the welcome on its first line, the player's name on its second
    plate(cr, 28, 690, 370, 72, "normal", face=hex("#4a2a16"), radius=10, seed=72)


@picture("data/img/menu/btn_main.tga", 260, 72, cols=4)
def main_button(cr, cell):
    plate(cr, 4, 4, cell.w - 8, cell.h - 8, look_of(cell), face=hex("#6a3a1e"), radius=16, seed=71)


PLANK = 104  # the top of a shelf's plank


def bracket(cr, x):
    """An iron bracket under the plank: a bar down the wall and a curled brace."""
    for colour, width in ((hex("#17171b"), 6), (hex("#4a4a52"), 3)):  # dark edge, then the iron
        cr.move_to(x, PLANK + 16)
        cr.line_to(x, PLANK + 34)
        cr.move_to(x, PLANK + 32)
        cr.curve_to(x + 4, PLANK + 22, x + 14, PLANK + 18, x + 22, PLANK + 16)
        stroke_path(cr, colour, width)
    cr.arc(x, PLANK + 34, 3.5, 0, 2 * math.pi)
    fill_path(cr, hex("#5a5a62"))


def shelf(cr, prop):
    w = 340
    # the plank, lit on its front edge, on two iron brackets
    for bx in (44, w - 70):
        bracket(cr, bx)
    drop_shadow(cr, lambda c: c.rectangle(4, PLANK + 2, w - 8, 12), dx=0, dy=5, blur=5, strength=0.5)
    cr.rectangle(2, PLANK, w - 4, 16)
    cr.save()
    cr.clip_preserve()
    paint_surface(cr, wood_texture(w, 20, seed=81, base=WOOD_LIGHT), 0, PLANK - 2)
    cr.restore()
    fill_path(cr, linear(0, PLANK, 0, PLANK + 16, [(0, (1, 1, 1, 0.25)), (0.3, (1, 1, 1, 0)), (1, (0, 0, 0, 0.4))]),
              preserve=True)
    stroke_path(cr, INK, 2)
    prop(cr, 306, PLANK)


def candle(cr, x, base):
    glow(cr, x, base - 62, 38, AMBER_LIGHT, 0.6)
    shaded(cr, lambda c: rounded_rect(c, x - 22, base - 8, 44, 8, 3), BRASS, width=1.5)
    shaded(cr, lambda c: rounded_rect(c, x - 9, base - 52, 18, 46, 3), hex("#f2e6cc"), width=1.5)
    cr.move_to(x, base - 52)
    cr.line_to(x, base - 57)
    stroke_path(cr, INK, 1.5)
    cr.move_to(x, base - 74)
    cr.curve_to(x + 7, base - 64, x + 5, base - 56, x, base - 55)
    cr.curve_to(x - 5, base - 56, x - 7, base - 64, x, base - 74)
    fill_path(cr, radial(x, base - 60, 1, 12, [(0, (1, 1, 0.9, 1)), (0.6, AMBER_LIGHT), (1, AMBER)]))


def books(cr, x, base):
    colours = (BERRY, TEAL, hex("#6b5a2a"), hex("#3c4f7a"))
    for i, c in enumerate(colours):
        bx = x - 34 + i * 15
        hgt = 58 + (i * 7) % 13
        shaded(cr, lambda ctx, bx=bx, hgt=hgt: rounded_rect(ctx, bx, base - hgt, 14, hgt, 2), c, width=1.5)
        fill_path_rect(cr, bx + 2, base - hgt + 10, 10, 3, GOLD)
        fill_path_rect(cr, bx + 2, base - 14, 10, 3, GOLD)


def scroll(cr, x, base):
    shaded(cr, lambda c: rounded_rect(c, x - 22, base - 24, 44, 24, 11), PARCHMENT, width=1.5)
    for ex in (x - 22, x + 22):
        cr.arc(ex, base - 12, 12, 0, 2 * math.pi)
        fill_path(cr, radial(ex - 3, base - 15, 1, 12, [(0, PARCHMENT), (1, darken(PARCHMENT, 0.3))]),
                  preserve=True)
        stroke_path(cr, INK, 1.5)
        cr.arc(ex, base - 12, 4, 0, 2 * math.pi)
        fill_path(cr, darken(PARCHMENT, 0.45))
    fill_path_rect(cr, x - 4, base - 25, 8, 26, BERRY)


def lantern(cr, x, base):
    glow(cr, x, base - 40, 38, AMBER_LIGHT, 0.5)
    shaded(cr, lambda c: rounded_rect(c, x - 18, base - 66, 36, 62, 5), hex("#2e2e34"), width=1.5)
    rounded_rect(cr, x - 12, base - 58, 24, 46, 3)
    fill_path(cr, radial(x, base - 36, 2, 24, [(0, (1, 0.95, 0.75, 1)), (1, AMBER)]))
    for gx in (x - 4, x + 4):
        cr.move_to(gx, base - 58)
        cr.line_to(gx, base - 12)
        stroke_path(cr, hex("#2e2e34"), 1.5)
    cr.arc(x, base - 72, 8, math.pi, 2 * math.pi)
    stroke_path(cr, hex("#2e2e34"), 3)
    fill_path_rect(cr, x - 20, base - 6, 40, 6, hex("#2e2e34"))


def shelf_with(prop):
    return lambda cr, cell: shelf(cr, prop)


for _name, _prop in (("play", candle), ("options", books), ("credits", scroll), ("quit", lantern)):
    picture("data/img/menu/shelf_%s.tga" % _name, 340, 140)(shelf_with(_prop))
