"""The action game (data/menu/levels/minigames/action.xml): a cottage table
with a flower pot and a locked chest. The pot tips over and shows the key
hidden under it; the key carried to the chest opens it.

  data/img/minigames/action/room.jpg        1024 x 768   a plank wall with a window onto the valley at
                                                         night, the table top at y 520
  data/img/minigames/action/pot.tga         150 x 180    a clay pot with a flowering plant, standing (its
                                                         lower body hides the key)
  data/img/minigames/action/pot_tipped.tga  190 x 110    the pot on its side, earth spilt
  data/img/minigames/action/key.tga         84 x 36      an old brass key
  data/img/minigames/action/chest_shut.tga  230 x 170    an iron-bound chest with a padlock
  data/img/minigames/action/chest_open.tga  230 x 250    the chest open, an amulet glowing inside

Sound: data/sound/minigame/action_chelk.ogg (the level's "snd_chelk"), a latch
clicking as something is used.
"""

import math

from kit import mockup, picture, sound
from kit.draw import (AMBER_LIGHT, BERRY, BRASS, BRASS_DARK, GOLD, INK, LEAF, NIGHT, TEAL, WOOD, WOOD_DARK,
                      WOOD_LIGHT, alpha, brass_stud, darken, drop_shadow, fill_path, fill_path_rect, glow, hex, hills,
                      lighten, linear, paint_surface, radial, rounded_rect, shaded, stars, stroke_path, vignette,
                      wood_texture)
from kit.synth import envelope, noise, normalise, smooth, tone

W, H = 1024, 768
TABLE_Y = 520
CLAY = hex("#b5643a")
IRON = hex("#4a4a50")


@picture("data/img/minigames/action/room.jpg", W, H)
def room(cr, cell):
    paint_surface(cr, wood_texture(W, H, seed=1101, base=darken(WOOD, 0.15), grain=WOOD_DARK, vertical=True), 0, 0)
    for x in range(0, W, 96):
        cr.move_to(x + 0.5, 0)
        cr.line_to(x + 0.5, TABLE_Y)
    stroke_path(cr, alpha(INK, 0.6), 3)
    # a window onto the valley at night (the game is played in the manor after dark)
    wx, wy, ww, wh = 420, 70, 220, 250
    cr.save()
    cr.rectangle(wx, wy, ww, wh)
    cr.clip()
    cr.translate(wx, wy)
    fill_path_rect(cr, 0, 0, ww, wh, linear(0, 0, 0, wh, [(0, NIGHT), (1, hex("#3a3a62"))]))
    stars(cr, ww, wh, 40, seed=1102, max_y=wh * 0.55)
    glow(cr, 160, 56, 46, hex("#dfe6ff"), 0.35)
    cr.arc(160, 56, 16, 0, 2 * math.pi)
    fill_path(cr, radial(155, 51, 2, 17, [(0, hex("#fffdf0")), (1, hex("#d0d4c4"))]))
    hills(cr, ww, wh, wh * 0.66, wh * 0.06, hex("#2a2a3e"), hex("#1e1e2e"), 1103, 60)
    for vx, vy in ((40, 184), (62, 190), (150, 188), (176, 182)):  # lit windows in the valley
        fill_path_rect(cr, vx, vy, 4, 4, hex("#ffd27a"))
    hills(cr, ww, wh, wh * 0.82, wh * 0.05, hex("#1a1a26"), hex("#121218"), 1104, 60)
    cr.restore()
    for x0, y0, w, h in ((wx - 12, wy - 12, ww + 24, 12), (wx - 12, wy + wh, ww + 24, 16),
                         (wx - 12, wy, 12, wh), (wx + ww, wy, 12, wh), (wx + ww / 2 - 5, wy, 10, wh),
                         (wx, wy + wh / 2 - 5, ww, 10)):
        fill_path_rect(cr, x0, y0, w, h, darken(WOOD, 0.35))
    # the table: its top and front
    paint_surface(cr, wood_texture(W, H - TABLE_Y, seed=1103, base=WOOD_LIGHT, grain=WOOD), 0, TABLE_Y)
    fill_path_rect(cr, 0, TABLE_Y, W, 14, linear(0, TABLE_Y, 0, TABLE_Y + 14, [(0, lighten(WOOD_LIGHT, 0.35)),
                                                                                (1, darken(WOOD_LIGHT, 0.2))]))
    fill_path_rect(cr, 0, TABLE_Y + 60, W, H - TABLE_Y - 60, alpha(darken(WOOD, 0.5), 0.55))
    # the lamp's light on the table
    glow(cr, 520, TABLE_Y, 420, AMBER_LIGHT, 0.25)
    vignette(cr, W, H, 0.6)


def pot_body(cr):
    cr.move_to(18, 70)
    cr.line_to(132, 70)
    cr.curve_to(150, 110, 140, 160, 122, 178)
    cr.line_to(28, 178)
    cr.curve_to(10, 160, 0, 110, 18, 70)
    cr.close_path()


@picture("data/img/minigames/action/pot.tga", 150, 180)
def pot(cr, cell):
    # leaves and flowers
    for a, l in ((-0.9, 58), (-0.4, 66), (0.2, 70), (0.7, 60), (1.2, 50)):
        cr.save()
        cr.translate(75, 72)
        cr.rotate(a - math.pi / 2)
        cr.move_to(0, 0)
        cr.curve_to(l * 0.4, -12, l * 0.8, -10, l, 0)
        cr.curve_to(l * 0.8, 10, l * 0.4, 12, 0, 0)
        cr.restore()
        fill_path(cr, linear(0, 0, 0, 72, [(0, lighten(LEAF, 0.25)), (1, darken(LEAF, 0.3))]), preserve=True)
        stroke_path(cr, darken(LEAF, 0.6), 1.2)
    for x, y in ((42, 22), (92, 12), (118, 34)):
        for k in range(5):
            a = k * 2 * math.pi / 5
            cr.arc(x + math.cos(a) * 7, y + math.sin(a) * 7, 6, 0, 2 * math.pi)
            fill_path(cr, lighten(BERRY, 0.35))
        cr.arc(x, y, 4, 0, 2 * math.pi)
        fill_path(cr, GOLD)
    # the pot
    shaded(cr, pot_body, CLAY, outline=darken(CLAY, 0.6))
    rounded_rect(cr, 10, 60, 130, 20, 6)
    fill_path(cr, linear(0, 60, 0, 80, [(0, lighten(CLAY, 0.3)), (1, darken(CLAY, 0.3))]), preserve=True)
    stroke_path(cr, darken(CLAY, 0.6), 1.5)
    for y in (110, 130):
        cr.move_to(16, y)
        cr.curve_to(50, y + 6, 100, y + 6, 134, y)
        stroke_path(cr, alpha(darken(CLAY, 0.5), 0.6), 2)


@picture("data/img/minigames/action/pot_tipped.tga", 190, 110)
def pot_tipped(cr, cell):
    # spilt earth
    cr.move_to(118, 106)
    cr.curve_to(132, 74, 172, 78, 188, 106)
    cr.close_path()
    fill_path(cr, hex("#4a3020"))
    for x, y in ((150, 96), (166, 99), (138, 100)):
        cr.arc(x, y, 3, 0, 2 * math.pi)
        fill_path(cr, hex("#2e1c12"))
    # the pot on its side, its mouth to the right
    cr.save()
    cr.translate(72, 60)
    cr.rotate(math.pi / 2 - 0.12)
    cr.scale(0.78, 0.78)
    cr.translate(-75, -124)
    shaded(cr, pot_body, CLAY, outline=darken(CLAY, 0.6))
    rounded_rect(cr, 10, 60, 130, 20, 6)
    fill_path(cr, linear(0, 60, 0, 80, [(0, lighten(CLAY, 0.3)), (1, darken(CLAY, 0.3))]), preserve=True)
    stroke_path(cr, darken(CLAY, 0.6), 1.5)
    cr.restore()
    # the plant spilling out of its mouth
    for a, l in ((-0.5, 52), (-0.1, 60), (0.3, 48)):
        cr.save()
        cr.translate(118, 62)
        cr.rotate(a)
        cr.move_to(0, 0)
        cr.curve_to(l * 0.4, -10, l * 0.8, -8, l, 0)
        cr.curve_to(l * 0.8, 8, l * 0.4, 10, 0, 0)
        cr.restore()
        fill_path(cr, LEAF, preserve=True)
        stroke_path(cr, darken(LEAF, 0.6), 1.2)
    cr.arc(170, 40, 6, 0, 2 * math.pi)
    fill_path(cr, lighten(BERRY, 0.35))


def key_path(cr):
    cr.new_sub_path()
    cr.arc(18, 18, 14, 0, 2 * math.pi)
    cr.new_sub_path()
    cr.arc_negative(18, 18, 6, 2 * math.pi, 0)
    cr.rectangle(30, 14, 48, 8)
    cr.rectangle(60, 20, 6, 12)
    cr.rectangle(70, 20, 6, 10)


@picture("data/img/minigames/action/key.tga", 84, 36)
def key(cr, cell):
    cr.set_fill_rule(1)
    shaded(cr, key_path, BRASS, outline=BRASS_DARK, width=1.5)


def chest_box(cr, x, y, w, h):
    rounded_rect(cr, x, y, w, h, 8)
    cr.save()
    cr.clip_preserve()
    paint_surface(cr, wood_texture(w, h, seed=1111, base=WOOD, grain=WOOD_DARK), x, y)
    fill_path(cr, linear(0, y, 0, y + h, [(0, (1, 1, 1, 0.15)), (1, (0, 0, 0, 0.35))]), preserve=True)
    cr.restore()
    stroke_path(cr, darken(WOOD_DARK, 0.3), 2)
    for bx in (x + 24, x + w - 36):
        fill_path_rect(cr, bx, y, 12, h, linear(bx, 0, bx + 12, 0, [(0, lighten(IRON, 0.4)), (1, darken(IRON, 0.3))]))
        for by in (y + 12, y + h - 12):
            brass_stud(cr, bx + 6, by, 3)


@picture("data/img/minigames/action/chest_shut.tga", 230, 170)
def chest_shut(cr, cell):
    drop_shadow(cr, lambda c: rounded_rect(c, 8, 20, 214, 146, 10), dx=0, dy=4, blur=4, strength=0.5)
    chest_box(cr, 8, 70, 214, 96)
    # the rounded lid
    def lid(c):
        c.move_to(8, 72)
        c.curve_to(8, 18, 222, 18, 222, 72)
        c.close_path()

    shaded(cr, lid, darken(WOOD, 0.05), outline=darken(WOOD_DARK, 0.3))
    # the padlock with its keyhole
    cr.arc(115, 78, 14, math.pi, 2 * math.pi)
    stroke_path(cr, IRON, 5)
    rounded_rect(cr, 97, 78, 36, 34, 6)
    fill_path(cr, linear(0, 78, 0, 112, [(0, lighten(BRASS, 0.4)), (1, darken(BRASS, 0.35))]), preserve=True)
    stroke_path(cr, BRASS_DARK, 1.5)
    cr.arc(115, 91, 4, 0, 2 * math.pi)
    fill_path(cr, INK)
    cr.rectangle(113, 92, 4, 10)
    fill_path(cr, INK)


@picture("data/img/minigames/action/chest_open.tga", 230, 250)
def chest_open(cr, cell):
    # the lid standing open behind
    rounded_rect(cr, 12, 10, 206, 130, 10)
    fill_path(cr, linear(0, 10, 0, 140, [(0, darken(WOOD, 0.2)), (1, darken(WOOD_DARK, 0.3))]), preserve=True)
    stroke_path(cr, darken(WOOD_DARK, 0.3), 2)
    fill_path_rect(cr, 24, 20, 182, 110, alpha(hex("#7a2a30"), 0.8))
    # the amulet glowing in the box
    glow(cr, 115, 118, 90, AMBER_LIGHT, 0.8)
    cr.move_to(93, 100)
    cr.curve_to(98, 70, 132, 70, 137, 100)
    stroke_path(cr, GOLD, 3)
    cr.arc(115, 118, 24, 0, 2 * math.pi)
    fill_path(cr, radial(108, 110, 0, 26, [(0, lighten(GOLD, 0.6)), (1, darken(GOLD, 0.3))]), preserve=True)
    stroke_path(cr, BRASS_DARK, 2)
    cr.arc(115, 118, 11, 0, 2 * math.pi)
    fill_path(cr, radial(112, 114, 0, 11, [(0, (0.8, 1, 0.95, 1)), (1, TEAL)]))
    chest_box(cr, 8, 150, 214, 96)


@sound("data/sound/minigame/action_chelk.ogg")
def latch():
    """A latch clicking open: two dry clicks and a short metallic ring (0.3 s)."""
    seconds = 0.3
    out = smooth(noise(seconds, seed=1121), 2) * envelope(seconds, 0.0005, 0.01)
    second = smooth(noise(seconds, seed=1122), 2) * envelope(seconds, 0.0005, 0.012)
    start = int(0.06 * 44100)
    out[start:] += second[:len(out) - start] * 0.8
    out += tone(1760, seconds, ((1, 0.25), (2.3, 0.1)), 0.001, 0.06)
    return normalise(out, 0.7)


@mockup("the action game: the pot tipped over, the key carried to the locked chest")
def action_level(s):
    s.picture("data/img/minigames/action/room.jpg", 0, 0)
    s.picture("data/img/minigames/action/pot_tipped.tga", 330, 415)
    s.picture("data/img/minigames/action/chest_shut.tga", 740, 350)
    s.picture("data/img/minigames/action/key.tga", 795, 420)
    s.level_frame()
