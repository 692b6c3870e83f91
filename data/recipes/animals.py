"""The ambient animals of the locations: songbirds, a swallow, fish with their
shadows, flies and a spider on its thread.

Every strip is one column of frames ("rows" in the object file); a strip
loops, so its last frame leads back into its first, and every act begins
and ends in the idle pose.

  data/img/animals/bird_idle.tga    64 x 48 x 4 rows  a robin perched, facing right: breathing, a blink
  data/img/animals/bird_act_1.tga   64 x 48 x 6 rows  it pecks at the ground
  data/img/animals/bird_act_2.tga   64 x 48 x 6 rows  it lifts and shakes its wing
  data/img/animals/bird_act_3.tga   64 x 48 x 5 rows  it looks up and bobs its tail
  data/img/animals/bird_fly.tga     72 x 56 x 6 rows  a swallow flying right, one wing beat
  data/img/animals/fish.tga         96 x 40 x 8 rows  a golden carp swimming left, one tail beat
  data/img/animals/fish_ten.tga     96 x 28           its soft shadow on the bottom ("fish_ten")
  data/img/animals/fly.tga          16 x 16           a fly seen from above, wings spread
  data/img/animals/spider.tga       48 x 280          a spider hanging at the bottom of its thread

Birds face right (a flight toward smaller x mirrors them); fish face left (a
fish swimming toward larger x is mirrored). The spider's frame is its thread
from the top edge down to the spider, whose lowest legs touch the bottom
edge: that edge is where the thread holds it.
"""

import math

from kit import picture
from kit.draw import (BLACK, INK, alpha, darken, ellipse, fill_path, hex, lighten, linear, radial, shaded,
                      stroke_path)

BACK = hex("#7a5532")
BREAST = hex("#e07a2e")
BELLY = hex("#efe3c8")
WING = hex("#5a3a20")
BEAK = hex("#3a2a1a")
LEG = hex("#6b4a2e")

SWALLOW = hex("#24355e")
SWALLOW_THROAT = hex("#b5452c")

CARP = hex("#e8892e")
CARP_BELLY = hex("#f6d9a0")
CARP_FIN = hex("#d0632a")

SPIDER = hex("#2b1d14")
THREAD = (0.92, 0.92, 0.95, 0.85)


def turned(cx, cy, a, points):
    """The points turned by a about (cx, cy)."""
    c, s = math.cos(a), math.sin(a)
    return [(cx + (x - cx) * c - (y - cy) * s, cy + (x - cx) * s + (y - cy) * c) for x, y in points]


def polygon(cr, points):
    cr.move_to(*points[0])
    for p in points[1:]:
        cr.line_to(*p)
    cr.close_path()


def eye(cr, x, y, r, closed=False):
    if closed:
        cr.move_to(x - r, y)
        cr.line_to(x + r, y)
        stroke_path(cr, INK, 1.2)
        return
    ellipse(cr, x, y, r, r)
    fill_path(cr, BLACK)
    ellipse(cr, x + r * 0.35, y - r * 0.35, r * 0.35, r * 0.35)
    fill_path(cr, (1, 1, 1, 0.9))


# ---------------------------------------------------------------------------
# The robin

def robin(cr, lean=0.0, head=(0.0, 0.0), tilt=0.0, wing=0.0, tail=0.0, breathe=0.0, blink=False):
    """A robin standing on its feet at (30, 44), facing right.

    lean tips the body forward about the feet, head moves the head, tilt
    turns it (down is positive), wing lifts the wing, tail raises the tail,
    breathe swells the body a little."""
    feet = (31, 44)
    # legs and toes stay on the ground
    for x0, x1 in ((28, 27), (34, 35)):
        cr.move_to(x0, 35)
        cr.line_to(x1, 44)
        cr.move_to(x1 - 3, 44.5)
        cr.line_to(x1 + 3, 44.5)
        stroke_path(cr, LEG, 1.6)

    cr.save()
    cr.translate(*feet)
    cr.rotate(lean)
    cr.translate(-feet[0], -feet[1])

    # tail, raised about its root
    tip = turned(21, 29, -tail, [(21, 26), (4, 31), (5, 37), (22, 32)])
    shaded(cr, lambda c: polygon(c, tip), WING, width=1.2)

    # body, breast and belly
    sy = 1.0 + 0.04 * breathe
    shaded(cr, lambda c: ellipse(c, 30, 28, 13.5, 10.5 * sy, -0.25), BACK, width=1.4)
    cr.save()
    ellipse(cr, 30, 28, 13.5, 10.5 * sy, -0.25)
    cr.clip()
    ellipse(cr, 38, 30, 8.5, 8.0 * sy)
    fill_path(cr, linear(30, 22, 44, 38, [(0, lighten(BREAST, 0.2)), (1, darken(BREAST, 0.2))]))
    ellipse(cr, 32, 37, 9, 4.5)
    fill_path(cr, BELLY)
    cr.restore()

    # wing, lifted about the shoulder
    w = turned(29, 22, wing, [(29, 22), (33, 25), (27, 33), (14, 31)])
    cr.move_to(*w[0])
    cr.curve_to(w[1][0], w[1][1], w[2][0], w[2][1], w[2][0] - 2, w[2][1])
    cr.line_to(*w[3])
    cr.close_path()
    fill_path(cr, linear(w[0][0], w[0][1], w[3][0], w[3][1], [(0, lighten(WING, 0.15)), (1, darken(WING, 0.3))]),
              preserve=True)
    stroke_path(cr, darken(WING, 0.6), 1.1)
    for f in (0.35, 0.6, 0.85):
        a = (w[0][0] + (w[3][0] - w[0][0]) * f, w[0][1] + (w[3][1] - w[0][1]) * f)
        cr.move_to(*a)
        cr.line_to(a[0] + 3, a[1] + 4)
        stroke_path(cr, alpha(INK, 0.5), 0.8)

    # head: beak and eye turn with it
    hx, hy = 42 + head[0], 17 + head[1]
    beak = turned(hx, hy, tilt, [(hx + 6, hy - 2), (hx + 14, hy + 1), (hx + 6, hy + 3)])
    shaded(cr, lambda c: polygon(c, beak), BEAK, width=0.8, highlight=False)
    shaded(cr, lambda c: ellipse(c, hx, hy, 8, 7.5), BACK, width=1.3)
    cr.save()
    ellipse(cr, hx, hy, 8, 7.5)
    cr.clip()
    face = turned(hx, hy, tilt, [(hx + 4, hy + 4)])[0]
    ellipse(cr, face[0], face[1], 6, 5)
    fill_path(cr, BREAST)
    cr.restore()
    e = turned(hx, hy, tilt, [(hx + 3, hy - 2)])[0]
    eye(cr, e[0], e[1], 1.8, closed=blink)
    cr.restore()


def cycle(cell):
    """The frame's place in a looping strip, 0 up to (not including) 1."""
    return cell.index / cell.count


@picture("data/img/animals/bird_idle.tga", 64, 48, rows=4)
def bird_idle(cr, cell):
    p = cycle(cell)
    robin(cr, breathe=math.sin(2 * math.pi * p), tail=0.05 * math.sin(2 * math.pi * p), blink=cell.index == 2)


@picture("data/img/animals/bird_act_1.tga", 64, 48, rows=6)
def bird_peck(cr, cell):
    d = math.sin(math.pi * cycle(cell))  # down and back up
    robin(cr, lean=0.45 * d, head=(5 * d, 9 * d), tilt=0.9 * d, tail=0.35 * d)


@picture("data/img/animals/bird_act_2.tga", 64, 48, rows=6)
def bird_wing(cr, cell):
    p = cycle(cell)
    lift = math.sin(math.pi * p) * (0.8 + 0.3 * math.sin(6 * math.pi * p))
    robin(cr, wing=lift, tail=0.15 * math.sin(math.pi * p))


@picture("data/img/animals/bird_act_3.tga", 64, 48, rows=5)
def bird_look(cr, cell):
    p = cycle(cell)
    robin(cr, head=(-1.5 * math.sin(math.pi * p), -2 * math.sin(math.pi * p)), tilt=-0.55 * math.sin(2 * math.pi * p),
          tail=0.4 * math.sin(2 * math.pi * p))


# ---------------------------------------------------------------------------
# The swallow

def swallow_wing(cr, beat, colour, dx=0.0, dy=0.0):
    """A long pointed wing from the shoulder, swept back, up (beat 1)
    through level (seen edge on, longest) to down (beat -1)."""
    sx, sy = 38 + dx, 27 + dy
    tip = (sx - 14 - 12 * (1 - abs(beat)), sy - 24 * beat)
    cr.move_to(sx + 5, sy)
    cr.curve_to(sx + 2, sy - 14 * beat, tip[0] + 8, tip[1] + 2 * beat, tip[0], tip[1])
    cr.curve_to(tip[0] + 6, tip[1] + 6 * beat + 2, sx - 6, sy + 3 - 6 * beat, sx - 8, sy + 2)
    cr.close_path()
    fill_path(cr, linear(sx, sy, tip[0], tip[1], [(0, lighten(colour, 0.25)), (1, darken(colour, 0.35))]),
              preserve=True)
    stroke_path(cr, darken(colour, 0.6), 1.1)


@picture("data/img/animals/bird_fly.tga", 72, 56, rows=6)
def bird_fly(cr, cell):
    beat = math.cos(2 * math.pi * cycle(cell))
    # the far wing behind the body, a little higher and darker
    swallow_wing(cr, beat * 0.85, darken(SWALLOW, 0.35), dx=3, dy=-1)
    # forked tail
    shaded(cr, lambda c: polygon(c, [(26, 28), (6, 22), (13, 29), (4, 36), (26, 32)]), SWALLOW, width=1.1)
    # body: dark back, pale belly, rust throat
    shaded(cr, lambda c: ellipse(c, 36, 30, 15, 7.5), SWALLOW, width=1.3)
    cr.save()
    ellipse(cr, 36, 30, 15, 7.5)
    cr.clip()
    ellipse(cr, 38, 36, 13, 5)
    fill_path(cr, BELLY)
    ellipse(cr, 49, 32, 5, 4)
    fill_path(cr, SWALLOW_THROAT)
    cr.restore()
    # head and beak
    shaded(cr, lambda c: polygon(c, [(56, 26), (63, 28), (56, 30)]), BEAK, width=0.8, highlight=False)
    shaded(cr, lambda c: ellipse(c, 52, 27, 6, 5.5), SWALLOW, width=1.2)
    eye(cr, 54, 26, 1.5)
    # the near wing over the body
    swallow_wing(cr, beat, SWALLOW)


# ---------------------------------------------------------------------------
# The carp and its shadow

def carp_outline(cr, bend, tail):
    """A carp facing left; bend sways the body's back half, tail the fin."""
    cr.move_to(8, 21)
    cr.curve_to(12, 10, 30, 7, 48, 9)
    cr.curve_to(62, 10, 72, 15 + bend, 78, 19 + bend)
    cr.line_to(93, 7 + tail)
    cr.curve_to(90, 14 + tail, 89, 24 + tail, 93, 33 + tail)
    cr.line_to(78, 23 + bend)
    cr.curve_to(70, 28 + bend, 58, 32, 44, 32)
    cr.curve_to(26, 32, 12, 30, 8, 21)
    cr.close_path()


@picture("data/img/animals/fish.tga", 96, 40, rows=8)
def fish(cr, cell):
    p = 2 * math.pi * cycle(cell)
    bend, tail = 2.5 * math.sin(p), 6 * math.sin(p - 0.9)
    # dorsal and belly fins behind the body
    shaded(cr, lambda c: polygon(c, [(34, 10), (44, 2), (60, 5), (62, 12)]), CARP_FIN, width=1.0)
    shaded(cr, lambda c: polygon(c, [(52, 30), (60, 37), (66, 29)]), CARP_FIN, width=1.0)
    shaded(cr, lambda c: carp_outline(c, bend, tail), CARP, width=1.4)
    cr.save()
    carp_outline(cr, bend, tail)
    cr.clip()
    # pale belly, scales and the gill line
    ellipse(cr, 36, 31, 28, 6)
    fill_path(cr, alpha(CARP_BELLY, 0.75))
    for row, y in enumerate((14, 20, 26)):
        for x in range(30 + 4 * (row % 2), 70, 8):
            cr.new_sub_path()
            cr.arc(x, y + bend * (x - 30) / 48, 4, -0.5 * math.pi, 0.5 * math.pi)
            stroke_path(cr, alpha(darken(CARP, 0.4), 0.45), 0.9)
    cr.move_to(24, 12)
    cr.curve_to(28, 18, 28, 25, 24, 30)
    stroke_path(cr, alpha(darken(CARP, 0.5), 0.7), 1.2)
    cr.restore()
    # side fin, eye and mouth
    fin = 4 * math.sin(p + 1.2)
    shaded(cr, lambda c: polygon(c, [(28, 25), (38, 31 + fin), (33, 33 + fin)]), CARP_FIN, width=0.9)
    eye(cr, 16, 17, 2.4)
    cr.move_to(8, 21)
    cr.line_to(12, 22)
    stroke_path(cr, darken(CARP, 0.6), 1.0)


def flat_carp(cr):
    """The carp's shape flattened onto the bottom, centred in the shadow's frame."""
    cr.save()
    cr.translate(0, 14)
    cr.scale(1.0, 0.62)
    cr.translate(0, -20)
    carp_outline(cr, 0, 0)
    cr.restore()


@picture("data/img/animals/fish_ten.tga", 96, 28)
def fish_shadow(cr, cell):
    # a soft edge of widening, fading strokes, then the darker middle
    for width, a in ((9, 0.12), (6, 0.2), (3, 0.35)):
        flat_carp(cr)
        stroke_path(cr, (0, 0, 0, a), width)
    flat_carp(cr)
    fill_path(cr, radial(44, 14, 4, 48, [(0, (0, 0, 0, 0.85)), (1, (0, 0, 0, 0.55))]))


# ---------------------------------------------------------------------------
# The fly and the spider

@picture("data/img/animals/fly.tga", 16, 16)
def fly(cr, cell):
    for side in (-1, 1):
        ellipse(cr, 8 + side * 3.6, 9, 2.6, 4.6, side * 0.55)
        fill_path(cr, (0.86, 0.92, 1.0, 0.55), preserve=True)
        stroke_path(cr, (1, 1, 1, 0.7), 0.6)
        for k in (-1, 0, 1):
            cr.move_to(8 + side * 1.5, 8 + k * 1.6)
            cr.line_to(8 + side * 4.5, 7 + k * 2.6)
            stroke_path(cr, (0.1, 0.1, 0.1, 0.9), 0.6)
    shaded(cr, lambda c: ellipse(c, 8, 9.5, 2.6, 4.2), hex("#2a2a2e"), width=0.6)
    shaded(cr, lambda c: ellipse(c, 8, 4.6, 2.2, 1.9), hex("#202024"), width=0.5, highlight=False)
    for side in (-1, 1):
        ellipse(cr, 8 + side * 1.4, 4.2, 1.0, 1.1)
        fill_path(cr, hex("#a3202a"))


SPIDER_H = 280


@picture("data/img/animals/spider.tga", 48, SPIDER_H)
def spider(cr, cell):
    cx, body = 24, SPIDER_H - 24  # the abdomen's centre
    # the thread, from above the frame down to the spinnerets, with a glint
    cr.move_to(cx + 0.5, 0)
    cr.line_to(cx + 0.5, body - 10)
    stroke_path(cr, THREAD, 1.0)
    cr.move_to(cx + 0.5, body - 70)
    cr.line_to(cx + 0.5, body - 40)
    stroke_path(cr, (1, 1, 1, 0.95), 1.4)
    # eight legs, four a side, fanned from reaching up to reaching down and
    # bent at the knee; the lowest feet on the bottom edge
    head = (cx, body + 12)
    legs = (((10, -13), (14, -23)), ((13, -5), (19, -9)), ((13, 3), (20, 5)), ((11, 9), (17, 16)))
    for side in (-1, 1):
        for (kx, ky), (fx, fy) in legs:
            knee = (head[0] + side * kx, head[1] + ky)
            cr.move_to(head[0] + side * 3, head[1])
            cr.line_to(*knee)
            cr.line_to(head[0] + side * fx, head[1] + fy)
            stroke_path(cr, darken(SPIDER, 0.3), 2.0)
            ellipse(cr, knee[0], knee[1], 1.1, 1.1)
            fill_path(cr, lighten(SPIDER, 0.35))
    # abdomen above (it hangs head down), a pale cross on its back
    shaded(cr, lambda c: ellipse(c, cx, body, 9, 11), SPIDER, width=1.2)
    cr.move_to(cx, body - 7)
    cr.line_to(cx, body + 5)
    cr.move_to(cx - 5, body - 2)
    cr.line_to(cx + 5, body - 2)
    stroke_path(cr, alpha(hex("#e9d8b0"), 0.8), 1.6)
    # head, with two glinting eyes
    shaded(cr, lambda c: ellipse(c, head[0], head[1], 6, 5.5), darken(SPIDER, 0.1), width=1.0)
    for side in (-1, 1):
        ellipse(cr, head[0] + side * 2, head[1] + 2.5, 1.0, 1.0)
        fill_path(cr, (1, 1, 1, 0.85))
