"""The miner game (data/menu/levels/minigames/miner.xml): a winch at the top
of a mine shaft swings a rope with a grabber to and fro; the treasures and
rocks lie in the earth below.

Places (1024 x 768): the rope's home end (the swing's pivot) at (512, 84),
the rope's rectangle 512..1112 x 84..100, turned between 0.62 and 2.52
radians (a positive angle turns clockwise: pi/2 hangs straight down); the
grabber 60 x 60 at the rope's end; the elements in the earth below y 300,
within 560 pixels of the pivot; the grabber's gripping points stay above y
650, clear of the level's buttons.

  data/img/minigames/miner/back.jpg        1024 x 768  the winch beam and the earth of the shaft
  data/img/minigames/miner/rope.tga        600 x 16    a hemp rope along the picture, home end left
  data/img/minigames/miner/claw.tga        60 x 60 x 3 rows  a brass claw opening to the right (the
                                                       rope's way): row 1 closed empty, row 2
                                                       closed on a catch, row 3 open
  data/img/minigames/miner/gold_big.tga    64 x 52     gold nuggets
  data/img/minigames/miner/gold_small.tga  44 x 36
  data/img/minigames/miner/gem_red.tga     40 x 40     cut gems
  data/img/minigames/miner/gem_blue.tga    40 x 40
  data/img/minigames/miner/chest.tga       72 x 56     a small iron-bound chest
  data/img/minigames/miner/rock_big.tga    58 x 46     grey rocks: junk, collected but not reported
  data/img/minigames/miner/rock_small.tga  48 x 40

The claw's gripping points lie in its mouth (18 ahead of its middle, 10 to
each side); its bad points on its shoulders (8 behind, 24 to each side).
The game has no sounds of its own.
"""

import math

import numpy as np
from PIL import Image

from kit import mockup, picture
from kit.draw import (BLACK, BRASS, BRASS_DARK, GOLD, INK, WOOD, WOOD_DARK, alpha, darken, fill_path, glow, hex,
                      lighten, linear, paint_surface, radial, rounded_rect, shaded, stroke_path, surface_from, tint,
                      value_noise, vignette, wood_texture)

PIVOT = (512, 84)
ROPE_W, ROPE_H = 600, 16
HEMP = hex("#b89860")
EARTH = hex("#6a4a30")
ROCK = hex("#808080")
RUBY = hex("#c0203a")
SAPPHIRE = hex("#2850c0")
IRON = hex("#4a4a50")

# (name, picture, centre, bad)
ELEMENTS = [("chest", "chest", (512, 560), False), ("gold_1", "gold_big", (860, 470), False),
            ("gold_2", "gold_small", (740, 420), False), ("gold_3", "gold_small", (560, 330), False),
            ("ruby", "gem_red", (640, 600), False), ("sapphire", "gem_blue", (420, 250), False),
            ("rock_1", "rock_big", (240, 580), True), ("rock_2", "rock_small", (830, 560), True)]
SIZES = {"gold_big": (64, 52), "gold_small": (44, 36), "gem_red": (40, 40), "gem_blue": (40, 40),
         "chest": (72, 56), "rock_big": (58, 46), "rock_small": (48, 40)}


def blob(cr, cx, cy, rx, ry, seed, bumps=7):
    """A lumpy round shape (nuggets, rocks)."""
    rng = np.random.default_rng(seed)
    radii = 1 + rng.uniform(-0.16, 0.12, bumps)
    pts = []
    for i in range(bumps):
        a = 2 * math.pi * i / bumps
        pts.append((cx + rx * radii[i] * math.cos(a), cy + ry * radii[i] * math.sin(a)))
    cr.move_to((pts[-1][0] + pts[0][0]) / 2, (pts[-1][1] + pts[0][1]) / 2)
    for i in range(bumps):
        p, q = pts[i], pts[(i + 1) % bumps]
        cr.curve_to(p[0], p[1], p[0], p[1], (p[0] + q[0]) / 2, (p[1] + q[1]) / 2)
    cr.close_path()


@picture("data/img/minigames/miner/rope.tga", ROPE_W, ROPE_H)
def rope(cr, cell):
    cr.rectangle(0, 4, ROPE_W, 8)
    fill_path(cr, linear(0, 4, 0, 12, [(0, lighten(HEMP, 0.3)), (0.5, HEMP), (1, darken(HEMP, 0.45))]))
    for x in range(0, ROPE_W, 6):  # the twist of the strands
        cr.move_to(x, 4)
        cr.line_to(x + 5, 12)
        stroke_path(cr, alpha(darken(HEMP, 0.55), 0.8), 1.2)
    cr.rectangle(0, 4, ROPE_W, 8)
    stroke_path(cr, alpha(darken(HEMP, 0.7), 0.8), 1)


@picture("data/img/minigames/miner/claw.tga", 60, 60, rows=3)
def claw(cr, cell):
    opening = (0.0, 0.18, 0.75)[cell.row]  # closed empty, closed on a catch, open
    cy = 30
    for side in (-1, 1):
        cr.save()
        cr.translate(20, cy + side * 6)
        cr.rotate(side * opening * 0.9)
        def prong(c, side=side):
            c.move_to(0, -side * 3)
            c.curve_to(14, -side * 2, 30, side * 14, 36, side * 4)
            c.line_to(38, -side * 2)
            c.curve_to(32, side * 6, 16, side * 4, 0, side * 5)
            c.close_path()
        shaded(cr, prong, BRASS, outline=BRASS_DARK, width=1.5)
        cr.restore()
    def collar(c):
        rounded_rect(c, 2, cy - 13, 22, 26, 6)
    shaded(cr, collar, darken(BRASS, 0.15), outline=BRASS_DARK, width=2)
    for y in (cy - 6, cy, cy + 6):
        cr.move_to(5, y)
        cr.line_to(21, y)
        stroke_path(cr, alpha(BRASS_DARK, 0.7), 1.2)
    cr.arc(14, cy, 4, 0, 2 * math.pi)
    fill_path(cr, IRON)


def gold(cr, w, h, seed):
    blob(cr, w / 2, h / 2, w / 2 - 4, h / 2 - 4, seed, 9)
    fill_path(cr, radial(w * 0.38, h * 0.35, 0, w * 0.6, [(0, hex("#fff2a0")), (0.45, GOLD), (1, hex("#8a6010"))]),
              preserve=True)
    stroke_path(cr, hex("#6a4808"), 2)
    for i, (x, y) in enumerate(((0.3, 0.3), (0.6, 0.45), (0.45, 0.65))):
        cr.arc(w * x, h * y, 2.2, 0, 2 * math.pi)
        fill_path(cr, (1, 1, 0.85, 0.9))


@picture("data/img/minigames/miner/gold_big.tga", 64, 52)
def gold_big(cr, cell):
    gold(cr, 64, 52, 91)


@picture("data/img/minigames/miner/gold_small.tga", 44, 36)
def gold_small(cr, cell):
    gold(cr, 44, 36, 92)


def gem(cr, colour):
    cx, cy, r = 20, 20, 17
    outer = [(cx + r * math.cos(a), cy + r * math.sin(a)) for a in (math.pi * (i / 3 + 1 / 6) for i in range(6))]
    inner = [(cx + r * 0.5 * math.cos(a), cy + r * 0.5 * math.sin(a)) for a in (math.pi * (i / 3 + 1 / 6) for i in range(6))]
    for i in range(6):
        a, b = outer[i], outer[(i + 1) % 6]
        c, d = inner[(i + 1) % 6], inner[i]
        cr.move_to(*a)
        for p in (b, c, d):
            cr.line_to(*p)
        cr.close_path()
        fill_path(cr, lighten(colour, 0.35) if i in (3, 4) else darken(colour, 0.25 + 0.08 * (i % 3)))
    cr.move_to(*inner[0])
    for p in inner[1:]:
        cr.line_to(*p)
    cr.close_path()
    fill_path(cr, lighten(colour, 0.2))
    cr.move_to(*outer[0])
    for p in outer[1:]:
        cr.line_to(*p)
    cr.close_path()
    stroke_path(cr, darken(colour, 0.65), 1.5)
    glow(cr, cx - 5, cy - 6, 6, (1, 1, 1), 0.9)


@picture("data/img/minigames/miner/gem_red.tga", 40, 40)
def gem_red(cr, cell):
    gem(cr, RUBY)


@picture("data/img/minigames/miner/gem_blue.tga", 40, 40)
def gem_blue(cr, cell):
    gem(cr, SAPPHIRE)


@picture("data/img/minigames/miner/chest.tga", 72, 56)
def chest(cr, cell):
    def box(c):
        rounded_rect(c, 4, 22, 64, 30, 4)
    shaded(cr, box, WOOD, outline=WOOD_DARK, width=2)
    def lid(c):
        c.move_to(4, 24)
        c.curve_to(4, 4, 68, 4, 68, 24)
        c.close_path()
    shaded(cr, lid, lighten(WOOD, 0.1), outline=WOOD_DARK, width=2)
    for x in (14, 56):
        cr.rectangle(x - 3, 8, 6, 44)
        fill_path(cr, IRON)
    cr.move_to(4, 24)
    cr.line_to(68, 24)
    stroke_path(cr, IRON, 3)
    shaded(cr, lambda c: rounded_rect(c, 30, 20, 12, 14, 2), GOLD, outline=hex("#6a4808"), width=1.2)
    cr.arc(36, 26, 2, 0, 2 * math.pi)
    fill_path(cr, BLACK)


def rock(cr, w, h, seed):
    blob(cr, w / 2, h / 2, w / 2 - 3, h / 2 - 3, seed, 8)
    fill_path(cr, radial(w * 0.35, h * 0.3, 0, w * 0.7, [(0, lighten(ROCK, 0.25)), (1, darken(ROCK, 0.5))]),
              preserve=True)
    stroke_path(cr, darken(ROCK, 0.65), 2)
    cr.move_to(w * 0.3, h * 0.55)
    cr.line_to(w * 0.5, h * 0.45)
    cr.line_to(w * 0.62, h * 0.7)
    stroke_path(cr, alpha(darken(ROCK, 0.7), 0.8), 1.2)


@picture("data/img/minigames/miner/rock_big.tga", 58, 46)
def rock_big(cr, cell):
    rock(cr, 58, 46, 93)


@picture("data/img/minigames/miner/rock_small.tga", 48, 40)
def rock_small(cr, cell):
    rock(cr, 48, 40, 94)


@picture("data/img/minigames/miner/back.jpg", 1024, 768)
def back(cr, cell):
    # the earth of the shaft: layers of darker and lighter soil
    f = value_noise(1024, 768, 60, 18, seed=95, octaves=4)
    yy = np.mgrid[0:768, 0:1024][0] / 768.0
    layer = 0.5 + 0.25 * np.sin(yy * 22 + f * 3)
    r, g, b = tint(np.clip(layer * 0.7 + f * 0.3, 0, 1), darken(EARTH, 0.55), lighten(EARTH, 0.15))
    paint_surface(cr, surface_from(r, g, b), 0, 0)
    rng = np.random.default_rng(96)
    for _ in range(70):  # small stones set in the earth
        x, y = rng.uniform(0, 1024), rng.uniform(180, 768)
        s = rng.uniform(3, 8)
        blob(cr, x, y, s, s * 0.7, int(rng.integers(0, 1000)), 6)
        fill_path(cr, alpha(darken(ROCK, rng.uniform(0.2, 0.6)), 0.7))
    # the night sky above the shaft (the well is played at night) and the winch beam
    cr.rectangle(0, 0, 1024, 60)
    fill_path(cr, linear(0, 0, 0, 60, [(0, hex("#141a34")), (1, hex("#34365a"))]))
    for _ in range(40):  # stars
        sx, sy = rng.uniform(0, 1024), rng.uniform(4, 50)
        cr.arc(sx, sy, rng.uniform(0.6, 1.5), 0, 2 * math.pi)
        fill_path(cr, alpha(hex("#fffbe8"), rng.uniform(0.5, 0.95)))
    cr.rectangle(0, 56, 1024, 10)
    fill_path(cr, hex("#26361c"))
    def beam(c):
        rounded_rect(c, 300, 58, 424, 22, 5)
    paint_surface(cr, wood_texture(424, 22, seed=97), 300, 58)
    beam(cr)
    stroke_path(cr, WOOD_DARK, 2)
    for x in (330, 694):
        def post(c, x=x):
            rounded_rect(c, x - 10, 20, 20, 160, 4)
        shaded(cr, post, WOOD, outline=WOOD_DARK, width=2)
    # the pulley the rope hangs from
    cx, cy = PIVOT
    shaded(cr, lambda c: c.arc(cx, cy, 16, 0, 2 * math.pi), BRASS, outline=BRASS_DARK, width=2)
    cr.arc(cx, cy, 5, 0, 2 * math.pi)
    fill_path(cr, IRON)
    # lanterns on the posts
    for x in (330, 694):
        glow(cr, x, 130, 40, hex("#ffd27a"), 0.45)
        shaded(cr, lambda c, x=x: rounded_rect(c, x - 7, 118, 14, 22, 3), hex("#ffd27a"), outline=INK, width=1.5)
    vignette(cr, 1024, 768, 0.55)


@mockup("the miner game: the grabber out over the chest, the earth full of treasure")
def miner_level(s):
    from kit.sheet import load_picture

    s.picture("data/img/minigames/miner/back.jpg", 0, 0)
    for name, kind, (x, y), bad in ELEMENTS:
        w, h = SIZES[kind]
        s.picture("data/img/minigames/miner/%s.tga" % kind, x - w / 2, y - h / 2)
    # the rope half out at 1.45 radians, the grabber open at its end
    angle, extension = 1.45, 0.72
    length = int(ROPE_W * extension)
    rope_pic = load_picture(s.game, "data/img/minigames/miner/rope.tga").crop((0, 0, length, ROPE_H))
    claw_pic = load_picture(s.game, "data/img/minigames/miner/claw.tga").crop((0, 120, 60, 180))
    strip = Image.new("RGBA", (length + 60, 60), (0, 0, 0, 0))
    strip.alpha_composite(rope_pic, (0, 30 - 8))
    strip.alpha_composite(claw_pic, (length - 5, 0))
    # each screen pixel takes the strip's pixel turned back about the pivot
    px, py = PIVOT[0], PIVOT[1] + ROPE_H / 2
    c, n = math.cos(angle), math.sin(angle)
    turned = strip.transform(s.image.size, Image.AFFINE, (c, n, -px * c - py * n, -n, c, px * n - py * c + 30),
                             resample=Image.BICUBIC)
    s.image.alpha_composite(turned)
    s.picture("data/img/level/btn_close.tga", 948, 12, look=1, looks=4)
    s.button("data/img/level/btn_hint.tga", 24, 700, "lev_hint")
    s.picture("data/img/level/bar_pass.tga", 820, 668)
    s.picture("data/img/level/obj_pass.tga", 770, 690)
    s.button("data/img/level/btn_pass.tga", 820, 700, "lev_pass", look=0)
