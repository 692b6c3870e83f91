"""The totem game: three carved totem poles in a forest clearing at dusk,
the bear's, the eagle's and the wolf's. Each has a carved foot that stays
on its post (type 0), a body (type 1) and a head (type 2); the eagle's head
wears a crest of spikes, nothing may rest on it (its "head" setting).

  data/img/minigames/totem/back.jpg          1024 x 768  the clearing and the boardwalk the posts stand on
  data/img/minigames/totem/<animal>_foot.tga  120 x 88   a pedestal with the animal's sign painted on it
  data/img/minigames/totem/<animal>_body.tga  104 x 80   the body: the bear's paws, the eagle's wings,
                                                         the wolf's ribs
  data/img/minigames/totem/<animal>_head.tga  112 x 83   the head

The pieces are drawn at four fifths of the size they are designed at (150 x
110, 130 x 100, 140 x 104), so that three posts stand right of the owl and
its balloon (x 8 to 490, y 362 to 682), who speaks as the game opens.

A piece put on another sinks into its top by the lower one's "offset_up"
(13 for a foot, 11 for the others): the top strip of each piece is a flat
ledge the next one covers, and each piece's bottom edge is a collar.

Places (data/menu/levels/minigames/totem.xml): the posts' centres x 572,
752 and 932, each post 136 wide from y 240 down; the feet stand on the
boardwalk, bottom y 660.

Sounds: data/sound/minigame/totem_get.ogg (a piece lifted: a knock and a
creak), totem_put.ogg (a piece set down: a wooden thud).
"""

import math

import numpy as np

from kit import mockup, picture, sound
from kit.draw import (AMBER_LIGHT, BLACK, DUSK, INK, LEAF, NIGHT, TEAL, WOOD, WOOD_DARK, alpha, darken,
                      fill_path, fill_path_rect, glow, hex, hills, lighten, linear, paint_surface, pine, stars,
                      stroke_path, surface_from, tint, value_noise, vignette, wood_texture)
from kit.synth import envelope, noise, normalise, smooth, times

# animal: (wood, paint, second paint)
ANIMALS = {
    "bear": (hex("#8a5a34"), hex("#b8322a"), BLACK),
    "eagle": (hex("#a0603c"), TEAL, hex("#f2e6c8")),
    "wolf": (hex("#8c8a84"), hex("#2f4f86"), BLACK),
}
POSTS = {"bear": 572, "eagle": 752, "wolf": 932}
# The pieces' pictures are drawn at this part of the size their shapes are
# designed at.
SCALE = 0.8
SIZES = {"foot": (150, 110), "body": (130, 100), "head": (140, 104)}


def scaled(part):
    """The size of a piece's picture."""
    w, h = SIZES[part]
    return round(w * SCALE), round(h * SCALE)


def carved(cr, path, wood, seed, w, h):
    """Fills the shape with carved wood lit from the left, and outlines it."""
    path(cr)
    cr.save()
    cr.clip_preserve()
    paint_surface(cr, wood_texture(w, h, seed=seed, base=wood, grain=darken(wood, 0.4), vertical=True), 0, 0)
    fill_path(cr, linear(0, 0, w, 0, [(0, (1, 1, 1, 0.2)), (0.45, (1, 1, 1, 0.0)), (1, (0, 0, 0, 0.4))]),
              preserve=True)
    cr.restore()
    stroke_path(cr, darken(wood, 0.7), 2.2)


def oval(cr, cx, cy, rx, ry):
    cr.save()
    cr.translate(cx, cy)
    cr.scale(rx, ry)
    cr.new_sub_path()
    cr.arc(0, 0, 1, 0, 2 * math.pi)
    cr.restore()


def painted_eye(cr, cx, cy, rx, ry, paint, second):
    """A formline eye: a painted ovoid, a light lid line and a dark pupil."""
    oval(cr, cx, cy, rx, ry)
    fill_path(cr, paint, preserve=True)
    stroke_path(cr, INK, 1.5)
    oval(cr, cx, cy, rx * 0.62, ry * 0.55)
    fill_path(cr, second if second != BLACK else hex("#f2e6c8"))
    oval(cr, cx + rx * 0.1, cy, rx * 0.28, ry * 0.4)
    fill_path(cr, INK)


def ledge_and_collar(cr, w, top, bottom, wood):
    """The flat top the next piece covers and the collar at the bottom."""
    cr.rectangle(8, top, w - 16, 5)
    fill_path(cr, darken(wood, 0.35))
    cr.rectangle(4, bottom - 9, w - 8, 9)
    fill_path(cr, linear(0, bottom - 9, 0, bottom, [(0, lighten(wood, 0.15)), (1, darken(wood, 0.5))]),
              preserve=True)
    stroke_path(cr, darken(wood, 0.7), 1.5)


def sign(cr, animal, cx, cy, s, colour):
    """The animal's sign: a paw, a talon print or a howling head's outline."""
    if animal == "bear":
        oval(cr, cx, cy + s * 0.25, s * 0.55, s * 0.45)
        fill_path(cr, colour)
        for i in range(4):
            a = math.pi * (1.15 + i * 0.23)
            oval(cr, cx + s * 0.75 * math.cos(a), cy + s * 0.15 + s * 0.75 * math.sin(a), s * 0.17, s * 0.2)
            fill_path(cr, colour)
    elif animal == "eagle":
        for dx in (-1, 0, 1):
            cr.move_to(cx, cy + s * 0.5)
            cr.line_to(cx + dx * s * 0.55, cy - s * 0.55 + abs(dx) * s * 0.15)
            stroke_path(cr, colour, s * 0.18)
        cr.move_to(cx, cy + s * 0.5)
        cr.line_to(cx, cy + s * 0.85)
        stroke_path(cr, colour, s * 0.18)
    else:
        cr.move_to(cx - s * 0.6, cy + s * 0.6)
        cr.line_to(cx - s * 0.35, cy - s * 0.7)
        cr.line_to(cx - s * 0.05, cy - s * 0.2)
        cr.line_to(cx + s * 0.3, cy - s * 0.75)
        cr.line_to(cx + s * 0.6, cy + s * 0.1)
        cr.line_to(cx + s * 0.2, cy + s * 0.7)
        cr.close_path()
        fill_path(cr, colour)


def foot(animal):
    wood, paint, second = ANIMALS[animal]

    @picture("data/img/minigames/totem/%s_foot.tga" % animal, *scaled("foot"))
    def draw(cr, cell):
        cr.scale(SCALE, SCALE)
        def shape(c):
            c.move_to(26, 6)
            c.line_to(124, 6)
            c.line_to(140, 98)
            c.line_to(10, 98)
            c.close_path()

        carved(cr, shape, darken(wood, 0.1), 11 + len(animal), 150, 110)
        ledge_and_collar(cr, 150, 6, 108, darken(wood, 0.1))
        # a painted band and the sign in its middle
        cr.rectangle(18, 30, 114, 6)
        fill_path(cr, paint)
        cr.rectangle(14, 80, 122, 5)
        fill_path(cr, paint)
        sign(cr, animal, 75, 58, 17, second if second != BLACK else INK)

    return draw


def body(animal):
    wood, paint, second = ANIMALS[animal]

    @picture("data/img/minigames/totem/%s_body.tga" % animal, *scaled("body"))
    def draw(cr, cell):
        cr.scale(SCALE, SCALE)
        # the eagle's trunk is slimmer: its wings show on both sides
        left, right = (36, 94) if animal == "eagle" else (22, 108)

        def trunk(c):
            c.move_to(left, 4)
            c.line_to(right, 4)
            c.curve_to(right + 6, 40, right + 6, 70, right + 2, 96)
            c.line_to(left - 2, 96)
            c.curve_to(left - 6, 70, left - 6, 40, left, 4)
            c.close_path()

        if animal == "eagle":
            # the folded wings spread over the trunk's sides
            for side in (-1, 1):
                cr.move_to(65 + side * 24, 8)
                cr.curve_to(65 + side * 62, 14, 65 + side * 64, 56, 65 + side * 40, 94)
                cr.line_to(65 + side * 22, 94)
                cr.close_path()
                fill_path(cr, lighten(wood, 0.1), preserve=True)
                stroke_path(cr, darken(wood, 0.7), 2)
                for k in range(5):
                    y = 22 + k * 14
                    cr.move_to(65 + side * 30, y)
                    cr.line_to(65 + side * (56 - k * 3), y + 9)
                    stroke_path(cr, paint if k % 2 == 0 else second, 4)
        carved(cr, trunk, wood, 21 + len(animal), 130, 100)
        ledge_and_collar(cr, 130, 4, 100, wood)
        if animal == "bear":
            # two paws held over the belly
            for side in (-1, 1):
                oval(cr, 65 + side * 20, 62, 17, 13)
                fill_path(cr, darken(wood, 0.15), preserve=True)
                stroke_path(cr, INK, 1.5)
                for k in range(3):
                    cr.move_to(65 + side * 20 - 8 + k * 8, 52)
                    cr.line_to(65 + side * 20 - 8 + k * 8, 46)
                    stroke_path(cr, INK, 2.5)
            painted_eye(cr, 65, 30, 16, 9, paint, second)
        elif animal == "eagle":
            painted_eye(cr, 65, 40, 15, 10, paint, second)
            for k in range(3):
                cr.move_to(45, 62 + k * 9)
                cr.curve_to(55, 68 + k * 9, 75, 68 + k * 9, 85, 62 + k * 9)
                stroke_path(cr, second, 3)
        else:
            for k in range(4):
                y = 30 + k * 13
                for side in (-1, 1):
                    cr.move_to(65, y)
                    cr.curve_to(65 + side * 18, y - 4, 65 + side * 32, y + 2, 65 + side * 38, y + 8)
                    stroke_path(cr, paint, 4)
            cr.move_to(65, 20)
            cr.line_to(65, 86)
            stroke_path(cr, INK, 3)

    return draw


def shield(c, left, right, top):
    """A head's outline: a straight brow from left to right at top, cheeks
    bulging out and in again to a narrower chin at the bottom (y 100)."""
    c.move_to(left, top)
    c.line_to(right, top)
    c.curve_to(right + 8, 50, right + 4, 80, right - 12, 100)
    c.line_to(left + 12, 100)
    c.curve_to(left - 4, 80, left - 8, 50, left, top)
    c.close_path()


def head(animal):
    wood, paint, second = ANIMALS[animal]

    @picture("data/img/minigames/totem/%s_head.tga" % animal, *scaled("head"))
    def draw(cr, cell):
        cr.scale(SCALE, SCALE)
        if animal == "bear":
            for side in (-1, 1):
                oval(cr, 70 + side * 42, 20, 16, 15)
                fill_path(cr, wood, preserve=True)
                stroke_path(cr, darken(wood, 0.7), 2)
                oval(cr, 70 + side * 42, 21, 8, 7)
                fill_path(cr, paint)

            def face(c):
                oval(c, 70, 58, 56, 44)
        elif animal == "eagle":
            # the crest: spikes on which nothing can rest
            for k in range(7):
                x = 28 + k * 14
                cr.move_to(x - 7, 26)
                cr.line_to(x, 2 + abs(k - 3) * 4)
                cr.line_to(x + 7, 26)
                cr.close_path()
                fill_path(cr, paint if k % 2 == 0 else second, preserve=True)
                stroke_path(cr, INK, 1.5)

            def face(c):
                shield(c, 24, 116, 20)
        else:
            for side in (-1, 1):
                cr.move_to(70 + side * 18, 30)
                cr.line_to(70 + side * 46, 0)
                cr.line_to(70 + side * 50, 40)
                cr.close_path()
                fill_path(cr, wood, preserve=True)
                stroke_path(cr, darken(wood, 0.7), 2)
                cr.move_to(70 + side * 26, 30)
                cr.line_to(70 + side * 44, 10)
                cr.line_to(70 + side * 45, 34)
                cr.close_path()
                fill_path(cr, paint)

            def face(c):
                shield(c, 30, 110, 26)

        carved(cr, face, wood, 31 + len(animal), 140, 104)
        if animal != "eagle":
            cr.rectangle(34, 14 if animal == "bear" else 26, 72, 5)
            fill_path(cr, darken(wood, 0.35))
        for side in (-1, 1):
            painted_eye(cr, 70 + side * 24, 48, 15, 10, paint, second)
        if animal == "bear":
            oval(cr, 70, 78, 24, 15)
            fill_path(cr, lighten(wood, 0.15), preserve=True)
            stroke_path(cr, INK, 1.5)
            oval(cr, 70, 71, 9, 6)
            fill_path(cr, INK)
            cr.move_to(52, 86)
            cr.curve_to(62, 94, 78, 94, 88, 86)
            stroke_path(cr, paint, 3)
        elif animal == "eagle":
            # the hooked beak
            cr.move_to(58, 58)
            cr.curve_to(80, 54, 96, 66, 90, 92)
            cr.curve_to(84, 84, 74, 80, 66, 82)
            cr.curve_to(60, 76, 56, 66, 58, 58)
            cr.close_path()
            fill_path(cr, hex("#e8b84a"), preserve=True)
            stroke_path(cr, INK, 2)
        else:
            # the long snout with its teeth
            cr.move_to(52, 62)
            cr.line_to(88, 62)
            cr.line_to(82, 96)
            cr.line_to(58, 96)
            cr.close_path()
            fill_path(cr, lighten(wood, 0.12), preserve=True)
            stroke_path(cr, INK, 1.5)
            oval(cr, 70, 66, 8, 5)
            fill_path(cr, INK)
            for k in range(5):
                x = 60 + k * 5
                cr.move_to(x, 88)
                cr.line_to(x + 2.5, 94)
                cr.line_to(x + 5, 88)
                cr.close_path()
                fill_path(cr, hex("#f2e6c8"))
        cr.rectangle(26, 95, 88, 9)
        fill_path(cr, linear(0, 95, 0, 104, [(0, lighten(wood, 0.1)), (1, darken(wood, 0.5))]), preserve=True)
        stroke_path(cr, darken(wood, 0.7), 1.5)

    return draw


for _animal in ANIMALS:
    foot(_animal)
    body(_animal)
    head(_animal)


@picture("data/img/minigames/totem/back.jpg", 1024, 768)
def back(cr, c):
    w, h = c.w, c.h
    fill_path_rect(cr, 0, 0, w, h, linear(0, 0, 0, h * 0.7, [(0, NIGHT), (0.55, DUSK), (1, hex("#c9824a"))]))
    stars(cr, w, h, 120, seed=61, max_y=h * 0.3)
    glow(cr, w * 0.5, h * 0.66, h * 0.4, AMBER_LIGHT, 0.3)
    hills(cr, w, h, h * 0.6, h * 0.05, hex("#3c3550"), hex("#2c2840"), 62, 200)
    near = hills(cr, w, h, h * 0.74, h * 0.03, hex("#24301f"), hex("#1a2418"), 63, 140)
    rng = np.random.default_rng(64)
    for i in range(26):
        x = int(rng.random() * w)
        if any(abs(x - px) < 90 for px in POSTS.values()):
            continue
        pine(cr, x, near[min(w - 1, x)] + 10, 120 + rng.random() * 160, hex("#101a12"))
    # grass down to the boardwalk
    grass = value_noise(w, h - 560, 3, 40, seed=65, octaves=3)
    paint_surface(cr, surface_from(*tint(grass, hex("#1f3a1c"), darken(LEAF, 0.1))), 0, 560)
    # the boardwalk the posts stand on
    cr.rectangle(0, 652, w, 40)
    cr.save()
    cr.clip_preserve()
    paint_surface(cr, wood_texture(w, 40, seed=66, base=WOOD), 0, 652)
    cr.restore()
    fill_path(cr, linear(0, 652, 0, 692, [(0, (1, 1, 1, 0.15)), (1, (0, 0, 0, 0.45))]))
    cr.move_to(0, 652)
    cr.line_to(w, 652)
    stroke_path(cr, WOOD_DARK, 3)
    for x in range(0, w, 64):
        cr.move_to(x, 652)
        cr.line_to(x, 692)
        stroke_path(cr, alpha(WOOD_DARK, 0.8), 2)
    # soft light pools where the poles stand
    for px in POSTS.values():
        glow(cr, px, 580, 115, AMBER_LIGHT, 0.12)
    vignette(cr, w, h, 0.5)


@mockup("the totem game: the deal mixed up, the eagle's body carried over the wolf's post")
def totem_level(s):
    s.picture("data/img/minigames/totem/back.jpg", 0, 0)

    def stack(x, pieces):
        bottom = 660
        for animal, part in pieces:
            size = scaled(part)
            s.picture("data/img/minigames/totem/%s_%s.tga" % (animal, part), x - size[0] / 2, bottom - size[1])
            bottom = bottom - size[1] + (13 if part == "foot" else 11)

    stack(POSTS["bear"], (("bear", "foot"), ("wolf", "body"), ("eagle", "head")))
    stack(POSTS["eagle"], (("eagle", "foot"), ("bear", "body"), ("wolf", "head"), ("bear", "head")))
    stack(POSTS["wolf"], (("wolf", "foot"),))
    s.picture("data/img/minigames/totem/eagle_body.tga", 880, 380)
    s.level_frame()


@sound("data/sound/minigame/totem_get.ogg")
def lifted():
    """A carved piece lifted: a hollow wooden knock and a short creak (0.35 s)."""
    seconds = 0.35
    t = times(seconds)
    knock = np.sin(2 * np.pi * 320 * t) * envelope(seconds, 0.001, 0.04) * 0.7
    knock += smooth(noise(seconds, seed=67), 6) * envelope(seconds, 0.001, 0.02) * 0.8
    creak_env = np.clip((t - 0.08) / 0.04, 0, 1) * np.exp(-np.maximum(0, t - 0.12) / 0.07)
    creak = np.sign(np.sin(2 * np.pi * (180 + 260 * t) * t)) * creak_env * 0.12
    return normalise(knock + smooth(creak, 3), 0.7)


@sound("data/sound/minigame/totem_put.ogg")
def set_down():
    """A carved piece set down: a heavy low wooden thud (0.4 s)."""
    seconds = 0.4
    t = times(seconds)
    thud = np.sin(2 * np.pi * (110 + 50 * np.exp(-t / 0.03)) * t) * envelope(seconds, 0.001, 0.09)
    body_ = smooth(noise(seconds, seed=68), 14) * envelope(seconds, 0.001, 0.05) * 1.5
    tap = np.sin(2 * np.pi * 620 * t) * envelope(seconds, 0.0005, 0.015) * 0.25
    return normalise(thud + body_ + tap, 0.8)


@sound("data/sound/minigame/totem_refuse.ogg")
def refused():
    """A piece the post will not take: two quick dull knocks, low and muffled (0.3 s)."""
    seconds = 0.3
    t = times(seconds)
    out = np.zeros_like(t)
    for start in (0.0, 0.12):
        tt = np.maximum(t - start, 0)
        on = (t >= start).astype(float)
        out += np.sin(2 * np.pi * 150 * tt) * np.exp(-tt / 0.03) * on
        out += smooth(noise(seconds, seed=69 + int(start * 100)), 10) * np.exp(-tt / 0.015) * on * 0.6
    return normalise(out, 0.6)
