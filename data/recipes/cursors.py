"""The mouse cursors and the icons beside them.

Cursor and icon strips are JPEG pictures with a mask companion, one frame
per row, as the game registers them (name, frames, hot spot):
  arrow     data/img/cursors/cursor.jpg          1 frame,  32 x 32, hot spot (0, 0)
  brush     data/img/lev/cursors/kist.jpg       20 frames, 96 x 96, bristle tip at (18, 80)
  spade     data/img/lev/cursors/lopata.jpg     20 frames, 96 x 96, blade tip at (24, 76)
  hammer    data/img/lev/cursors/molotok.jpg    20 frames, 96 x 96, striking face at (18, 74)
  hand      data/img/cursors/cursor_hand.jpg    21 frames, 40 x 40 (take)
  sublevel  data/img/lev/cursors/legs.jpg       15 frames, 40 x 40 (walk there)
  obj_obj   data/img/lev/cursors/shester.jpg    20 frames, 40 x 40 (the item or tool in hand works here)
  minigame  data/img/lev/cursors/pir.jpg        26 frames, 40 x 40 (a puzzle)
  vkladka   data/img/lev/cursors/eye.jpg        21 frames, 40 x 40 (look closer)
  hero_obj  data/img/lev/cursors/item.jpg       21 frames, 40 x 40 (wants an item or tool not in hand)
  lock      data/img/lev/cursors/lock.jpg       21 frames, 40 x 40 (locked)
The tool cursors animate once when the tool is used; the icons loop. The
three tools also exist as Windows cursor files (32 x 32) for the system
cursor.
"""

import math

from kit import cursor_file, picture
from kit.draw import (AMBER, AMBER_LIGHT, BERRY, BRASS, GOLD, INK, PARCHMENT, WOOD, WOOD_LIGHT, alpha, darken,
                      fill_path, glow, hex, lighten, radial, rounded_rect, shaded, stroke_path)

STEEL = hex("#9aa4ad")
BRISTLE = hex("#d8c08a")
SHADOW = (0, 0, 0, 0.35)


def arrow_shape(cr, s):
    cr.move_to(0, 0)
    cr.line_to(0, 24 * s)
    cr.line_to(6 * s, 18.5 * s)
    cr.line_to(10.5 * s, 28 * s)
    cr.line_to(15 * s, 26 * s)
    cr.line_to(10.5 * s, 17 * s)
    cr.line_to(18 * s, 17 * s)
    cr.close_path()


@picture("data/img/cursors/cursor.jpg", 32, 32, mask=True)
def arrow(cr, cell):
    cr.save()
    cr.translate(2.5, 2.5)
    arrow_shape(cr, 1.0)
    fill_path(cr, SHADOW)
    cr.restore()
    cr.translate(1, 1)
    shaded(cr, lambda c: arrow_shape(c, 1.0), AMBER, outline=INK, width=1.6, light=0.5, shade=0.35)


# --- the tools, drawn lying from the tip (0, 0) up to the right ---------------


def along(cr, angle_deg):
    """Turns the drawing so that +x runs from the tip up the handle."""
    cr.rotate(math.radians(-45 + angle_deg))


def handle(cr, start, end, width, colour=WOOD_LIGHT):
    shaded(cr, lambda c: rounded_rect(c, start, -width / 2, end - start, width, width / 2), colour, width=1.4,
           box=(0, -width / 2, 0, width / 2))


def brush_tool(cr, scale=1.0):
    cr.scale(scale, scale)
    handle(cr, 24, 92, 9)
    # the brass ferrule
    shaded(cr, lambda c: rounded_rect(c, 16, -7, 12, 14, 2), BRASS, width=1.2, box=(0, -7, 0, 7))
    # the bristles fanning out to the tip
    def bristles(c):
        c.move_to(17, -7)
        c.curve_to(8, -9, 2, -5, 0, 0)
        c.curve_to(2, 5, 8, 9, 17, 7)
        c.close_path()
    shaded(cr, bristles, BRISTLE, width=1.4, box=(0, -9, 0, 9))
    for i in range(-3, 4):
        cr.move_to(16, i * 1.8)
        cr.line_to(3, i * 0.6)
        stroke_path(cr, alpha(darken(BRISTLE, 0.4), 0.6), 0.7)


def spade_tool(cr, scale=1.0):
    cr.scale(scale, scale)
    handle(cr, 30, 88, 8)
    # the T grip
    shaded(cr, lambda c: rounded_rect(c, 86, -11, 8, 22, 3), WOOD_LIGHT, width=1.2, box=(0, -11, 0, 11))
    # the shaft socket and the blade with its point at the tip
    shaded(cr, lambda c: rounded_rect(c, 26, -5, 10, 10, 2), STEEL, width=1.2, box=(0, -5, 0, 5))

    def blade(c):
        c.move_to(0, 0)
        c.curve_to(4, -10, 14, -14, 28, -13)
        c.line_to(28, 13)
        c.curve_to(14, 14, 4, 10, 0, 0)
        c.close_path()
    shaded(cr, blade, STEEL, width=1.6, box=(0, -14, 0, 14))
    cr.move_to(26, 0)
    cr.line_to(7, 0)
    stroke_path(cr, alpha(darken(STEEL, 0.5), 0.7), 1.2)


def hammer_tool(cr, scale=1.0):
    """A claw hammer standing on its face at (0, 0): the head rises above the
    face, the handle leaves its middle to the upper right."""
    cr.scale(scale, scale)
    cr.save()
    cr.translate(8, -17)
    cr.rotate(math.radians(-18))
    handle(cr, 0, 66, 8)
    cr.restore()

    def head(c):
        c.move_to(-9, 0)
        c.line_to(-9, -6)
        c.line_to(-7, -8)
        c.line_to(-7, -26)
        c.curve_to(-7, -34, -4, -40, 2, -46)
        c.line_to(5, -44)
        c.curve_to(2, -38, 1, -33, 3, -30)
        c.line_to(7, -30)
        c.line_to(7, -8)
        c.line_to(9, -6)
        c.line_to(9, 0)
        c.close_path()
    shaded(cr, head, STEEL, width=1.6, box=(-9, -46, 9, 0))
    cr.move_to(-9, -6)
    cr.line_to(9, -6)
    stroke_path(cr, alpha(darken(STEEL, 0.5), 0.6), 1)


def dust(cr, t, seed, colour, tip=(0, 0)):
    """Motes thrown up from the tip, rising and fading over the animation."""
    for i in range(6):
        a = math.radians(200 + i * 28 + seed * 13)
        d = 6 + t * (18 + (i * 7 + seed) % 9)
        x, y = tip[0] + math.cos(a) * d * 0.6 + 8, tip[1] - abs(math.sin(a)) * d
        cr.arc(x, y, max(0.5, 2.4 * (1 - t)), 0, 2 * math.pi)
        fill_path(cr, alpha(colour, 0.8 * (1 - t)))


@picture("data/img/lev/cursors/kist.jpg", 96, 96, rows=20, mask=True)
def brush(cr, cell):
    t = cell.t
    swing = 16 * math.sin(t * 4 * math.pi) * (1 - t * 0.3)
    cr.translate(18, 80)
    if 0 < t < 1:
        dust(cr, t, 1, hex("#c8b48a"))
    along(cr, swing)
    brush_tool(cr, 0.92)


@picture("data/img/lev/cursors/lopata.jpg", 96, 96, rows=20, mask=True)
def spade(cr, cell):
    t = cell.t
    # lift, drive in, then prise back
    push = math.sin(min(1.0, t * 1.6) * math.pi) * 8
    tilt = -22 * math.sin(max(0.0, t - 0.45) / 0.55 * math.pi) if t > 0.45 else 0
    cr.translate(24, 76)
    if t > 0.45:
        dust(cr, (t - 0.45) / 0.55, 3, hex("#6b4a2a"))
    cr.translate(push * 0.5, -push)
    along(cr, tilt)
    spade_tool(cr, 0.85)


@picture("data/img/lev/cursors/molotok.jpg", 96, 96, rows=20, mask=True)
def hammer(cr, cell):
    t = cell.t
    # at rest on the first frame (where a one-shot cursor waits), lifted about
    # the grip, then a quick strike on the face and the sparks of the blow
    if t < 0.45:
        raised = math.sin(t / 0.45 * math.pi / 2)
    elif t < 0.6:
        raised = 1 - (t - 0.45) / 0.15
    else:
        raised = 0.0
    cr.translate(18, 74)
    if t > 0.6:
        k = (t - 0.6) / 0.4
        for i in range(5):
            a = math.radians(200 + i * 35)
            r0, r1 = 8 + k * 5, 12 + k * 10
            cr.move_to(math.cos(a) * r0, -math.sin(a) * r0 * 0.5)
            cr.line_to(math.cos(a) * r1, -math.sin(a) * r1 * 0.5)
            stroke_path(cr, alpha(AMBER_LIGHT, 1 - k), 2)
    grip = (68, -38)
    cr.translate(*grip)
    cr.rotate(math.radians(24 * raised))
    cr.translate(-grip[0], -grip[1])
    hammer_tool(cr)


def small_tool(draw, hot):
    def fn(cr, cell):
        cr.translate(*hot)
        along(cr, 0)
        draw(cr, 1 / 3.0)
    return fn


cursor_file("data/img/lev/cursors/kist.cur", 32, hot=(6, 27))(small_tool(brush_tool, (6, 27)))
cursor_file("data/img/lev/cursors/lopata.cur", 32, hot=(8, 25))(small_tool(spade_tool, (8, 25)))
@cursor_file("data/img/lev/cursors/molotok.cur", 32, hot=(6, 25))
def small_hammer(cr, cell):
    cr.translate(6, 25)
    hammer_tool(cr, 1 / 3.0)


# --- icons: 40 x 40 looping strips --------------------------------------------


def badge(cr, colour=PARCHMENT):
    """The round token every icon sits on, so it reads over any scene."""
    cr.arc(20, 20, 17, 0, 2 * math.pi)
    fill_path(cr, radial(20, 16, 2, 18, [(0, lighten(colour, 0.2)), (1, darken(colour, 0.15))]), preserve=True)
    stroke_path(cr, INK, 1.6)


def pulse(t, depth=0.08):
    return 1 - depth + depth * math.cos(t * 2 * math.pi)


@picture("data/img/cursors/cursor_hand.jpg", 40, 40, rows=21, mask=True)
def hand_icon(cr, cell):
    badge(cr)
    s = pulse(cell.t)
    cr.translate(20, 21)
    cr.scale(s, s)
    grab = 0.5 - 0.5 * math.cos(cell.t * 2 * math.pi)  # fingers close and open

    def hand(c):
        c.new_path()
        rounded_rect(c, -8, -2, 16, 13, 4)
        for i, x in enumerate((-8, -4, 0, 4)):
            length = 12 - abs(i - 1.5) * 1.5 - grab * 5
            rounded_rect(c, x, -2 - length, 4, length + 4, 2)
        c.save()
        c.translate(-8, 5)
        c.rotate(math.radians(-40 + grab * 25))
        rounded_rect(c, -9, -2.2, 11, 4.4, 2.2)
        c.restore()
    shaded(cr, hand, hex("#f0c9a0"), outline=INK, width=1.3, box=(-10, -14, 10, 11))


@picture("data/img/lev/cursors/legs.jpg", 40, 40, rows=15, mask=True)
def legs_icon(cr, cell):
    badge(cr, hex("#d9e4c4"))
    step = cell.index % 15 / 15.0
    for i, (x, y) in enumerate(((15, 29), (25, 21), (15, 12))):
        visible = (step * 3 - i) % 3
        a = max(0.0, 1 - visible / 2.2)
        cr.save()
        cr.translate(x, y)
        cr.rotate(math.radians(15))
        cr.save()
        cr.scale(0.75, 1)
        cr.arc(0, 0, 4.6, 0, 2 * math.pi)
        cr.restore()
        cr.new_sub_path()
        cr.arc(0, -7.2, 3.2, 0, 2 * math.pi)
        fill_path(cr, alpha(darken(WOOD, 0.45), 0.15 + 0.85 * a))
        cr.restore()


def gear(cr, cx, cy, r, teeth, angle, colour):
    def shape(c):
        c.new_path()
        for i in range(teeth * 2):
            a0 = angle + i * math.pi / teeth
            rr = r if i % 2 == 0 else r * 0.78
            a1 = a0 + math.pi / teeth
            c.arc(cx, cy, rr, a0, a1)
        c.close_path()
        c.new_sub_path()
        c.arc_negative(cx, cy, r * 0.3, 0, -2 * math.pi)
    shaded(cr, shape, colour, outline=INK, width=1.3, box=(cx - r, cy - r, cx + r, cy + r))


@picture("data/img/lev/cursors/shester.jpg", 40, 40, rows=20, mask=True)
def gear_icon(cr, cell):
    badge(cr)
    a = cell.t * 2 * math.pi / 8
    gear(cr, 16, 17, 10, 8, a, BRASS)
    gear(cr, 27, 27, 7, 6, -a * 8 / 6 + 0.3, hex("#9aa4ad"))


@picture("data/img/lev/cursors/pir.jpg", 40, 40, rows=26, mask=True)
def puzzle_icon(cr, cell):
    badge(cr, hex("#e9d6f0"))
    cr.translate(20, 20)
    cr.rotate(math.radians(10 * math.sin(cell.t * 2 * math.pi)))

    def piece(c):
        c.new_path()
        c.move_to(-9, -9)
        c.line_to(-3, -9)
        c.arc(0, -10, 3.5, math.pi * 0.8, math.pi * 0.2)
        c.line_to(9, -9)
        c.line_to(9, -3)
        c.arc(10, 0, 3.5, -math.pi * 0.7, math.pi * 0.7)
        c.line_to(9, 9)
        c.line_to(-9, 9)
        c.close_path()
    shaded(cr, piece, hex("#8a5bb8"), outline=INK, width=1.4, box=(-10, -14, 14, 10))


@picture("data/img/lev/cursors/eye.jpg", 40, 40, rows=21, mask=True)
def eye_icon(cr, cell):
    badge(cr)
    t = cell.t
    # open most of the time, a blink in the middle of the loop
    lid = max(0.0, 1 - abs(t - 0.5) / 0.12) if abs(t - 0.5) < 0.12 else 0.0
    open_ = 1 - lid
    cr.save()
    cr.translate(20, 20)
    cr.scale(1, max(0.08, open_))
    cr.move_to(-13, 0)
    cr.curve_to(-6, -10, 6, -10, 13, 0)
    cr.curve_to(6, 10, -6, 10, -13, 0)
    cr.close_path()
    cr.restore()
    fill_path(cr, (1, 1, 1, 1), preserve=True)
    cr.save()
    cr.clip_preserve()
    look = 3 * math.sin(t * 2 * math.pi)
    cr.arc(20 + look, 20, 5.5, 0, 2 * math.pi)
    fill_path(cr, radial(20 + look, 20, 1, 6, [(0, hex("#4a8fc0")), (1, hex("#1f4a6a"))]))
    cr.arc(20 + look, 20, 2.4, 0, 2 * math.pi)
    fill_path(cr, INK)
    cr.arc(18.5 + look, 18.5, 1.1, 0, 2 * math.pi)
    fill_path(cr, (1, 1, 1, 0.9))
    cr.restore()
    stroke_path(cr, INK, 1.6)


@picture("data/img/lev/cursors/item.jpg", 40, 40, rows=21, mask=True)
def item_icon(cr, cell):
    badge(cr)
    cr.translate(20, 21)
    s = pulse(cell.t, 0.06)
    cr.scale(s, s)

    def bag(c):
        c.new_path()
        c.move_to(-5, -8)
        c.curve_to(-12, -2, -13, 10, 0, 10)
        c.curve_to(13, 10, 12, -2, 5, -8)
        c.close_path()
    shaded(cr, bag, hex("#a0703e"), outline=INK, width=1.3, box=(-12, -9, 12, 10))
    shaded(cr, lambda c: rounded_rect(c, -6, -12, 12, 5, 2), hex("#a0703e"), outline=INK, width=1.2,
           box=(-6, -12, 6, -7))
    cr.move_to(-5, -6)
    cr.line_to(5, -6)
    stroke_path(cr, GOLD, 2)
    # a sparkle that turns round the bag
    a = cell.t * 2 * math.pi
    sx, sy = 9 * math.cos(a), -9 + 4 * math.sin(a)
    glow(cr, sx, sy, 5, AMBER_LIGHT, 0.9)


@picture("data/img/lev/cursors/lock.jpg", 40, 40, rows=21, mask=True)
def lock_icon(cr, cell):
    badge(cr, hex("#f0d0c8"))
    shake = 2.5 * math.sin(cell.t * 6 * math.pi) * max(0.0, 1 - cell.t * 1.5)
    cr.translate(20 + shake, 21)
    cr.arc(0, -4, 6, math.pi, 2 * math.pi)
    stroke_path(cr, INK, 4.6)
    cr.arc(0, -4, 6, math.pi, 2 * math.pi)
    stroke_path(cr, hex("#9aa4ad"), 2.4)
    shaded(cr, lambda c: rounded_rect(c, -9, -4, 18, 14, 3), BERRY, outline=INK, width=1.4, box=(-9, -4, 9, 10))
    cr.arc(0, 2, 2, 0, 2 * math.pi)
    fill_path(cr, INK)
    cr.rectangle(-0.8, 2, 1.6, 4)
    fill_path(cr, INK)

