"""Location 4, the forest chapel: its three sub-levels, the sexton's chest
seen close up, the things in them, the chapel's music and ambient sounds.

Places in pixels of the 1024 x 768 screen, top-left corners (the object files
under data/menu/levels/loc_4/ use the same):

  l4_yard     yard.jpg: the chapel at dusk among pines, its door at (560, 400),
              its rose window round (600, 345), a mossy gravestone at (385, 510),
              a bench at (176, 600), the path running down to the viewer. What
              the owl speaks of stays clear of its balloon (x 150 to 490, y 362
              to 512)
    chapel_door   door_locked.tga / door_open.tga (80 x 120) at (560, 400)
    glow          window_glow.tga (120 x 120) at (540, 285)
    posts         posts_jumbled.tga / posts_sorted.tga (180 x 280) at (720, 290)
    moss          moss.tga (96 x 96) at (372, 516), over the gravestone's words
    key           key.tga (72 x 36) at (770, 584), at the posts' foot
    jar           jar_empty.tga / jar_lit.tga (44 x 60) at (226, 542), on the bench
    firefly_N     firefly.tga (40 x 40), wandering slowly
  l4_nave     nave.jpg: the nave: stained glass over the altar, pews, a tall lectern
              at (200, 312), a doorway on the left, a side door on the right
    glow          candles_glow.tga (240 x 120) at (392, 240), the altar's candles
    candlestick   candlestick.tga (40 x 80) at (300, 270), on a wall ledge
    hymn_book     book_closed.tga (76 x 52) / book_open.tga (96 x 56) at (196, 290)
    mosaic        mosaic_broken.tga / mosaic_whole.tga (300 x 130) at (362, 520)
    chest         chest.tga (130 x 100) at (730, 454), under the side door
    vestry_door   vestry_boarded.tga / vestry_open.tga (100 x 210) at (750, 240), clear of the
                  tool panel (x 914 on)
    nave_door     nave_door.tga (100 x 210) at (40, 250), back to the yard
  l4_garden   garden.jpg: behind the chapel: its back wall on the left, the
              garden, the crossroads and the dark road up to the manor
    garden_door   vestry_open.tga at (60, 240), back into the nave
    table         table.tga (220 x 140) at (290, 520)
    signboard     sign_mixed.tga / sign_done.tga (140 x 270) at (555, 250)
    garden_gate   gate_locked.tga / gate_open.tga (190 x 270) at (715, 290)
    gate_key      gate_key.tga (64 x 32) at (378, 542), on the table
  l4_chest    chest_inside.jpg: the sexton's chest opened, seen from above
    hammer        hammer.tga (200 x 110) at (540, 230), clear of the owl's balloon (x 150 to
                  490, y 362 to 512), which opens as the chest does
"""

import math

import cairo
import numpy as np

from kit import mockup, picture, sound
from kit.draw import (AMBER, AMBER_LIGHT, BERRY, BRASS, BRASS_DARK, DUSK, GOLD, INK, NIGHT, PARCHMENT,
                      WOOD, WOOD_DARK, WOOD_LIGHT, alpha, arch, darken, drop_shadow, ellipse, fill_path,
                      fill_path_rect, glow, hex, hills, lighten, linear, paint_surface, pine, polygon, radial,
                      rounded_rect, shaded, stars, stone_texture, stroke_path, surface_from, tint, value_noise,
                      vignette, wood_shape, wood_texture)
from kit.places import keyhole, masonry, plank_door
from kit.synth import Track, envelope, noise, normalise, note, pad, pluck, smooth, times, tone

W, H = 1024, 768
STONE = hex("#8e877a")
STONE_DARK = hex("#4f4a43")
IRON = hex("#3e3b3a")
MOSS = hex("#5e7f32")
PINE = hex("#1f3a30")
GLASS = (hex("#c23b3b"), hex("#2f5fa8"), hex("#e0b23a"), hex("#3f8a4a"))


# ---------------------------------------------------------------------------
# Shared pieces


def mist(cr, y, h, seed, strength=0.35):
    m = value_noise(W, h, 160, 30, seed=seed, octaves=3)
    a = np.clip((m - 0.35) * 1.6, 0, 1) * strength
    paint_surface(cr, surface_from(*tint(m, hex("#9fb4b8"), hex("#dfe8e6")), a), 0, y)


def grass_field(cr, top, seed, base=hex("#33502c")):
    fill_path_rect(cr, 0, top, W, H - top, linear(0, top, 0, H, [(0, darken(base, 0.35)), (1, base)]))
    rng = np.random.default_rng(seed)
    for _ in range(900):
        x, y = rng.random() * W, top + (rng.random() ** 0.7) * (H - top)
        k = (y - top) / (H - top)
        hgt = 4 + k * 14
        cr.move_to(x, y)
        cr.line_to(x + (rng.random() - 0.5) * 6, y - hgt)
        stroke_path(cr, alpha(lighten(base, 0.25 + rng.random() * 0.2), 0.55), 1 + k)


def key_shape(cr, x, y, length, bow, bit):
    """A key lying along x from its ring bow at (x, y): shaft and a toothed bit."""
    cr.new_sub_path()
    cr.arc(x + bow, y, bow, 0, 2 * math.pi)
    cr.rectangle(x + bow * 1.8, y - bow * 0.28, length - bow * 1.8, bow * 0.56)
    cr.rectangle(x + length - bit * 1.6, y, bit * 0.6, bit)
    cr.rectangle(x + length - bit * 0.7, y, bit * 0.7, bit * 1.3)


def punch_hole(cr, cx, cy, r, rim):
    cr.arc(cx, cy, r, 0, 2 * math.pi)
    cr.set_operator(cairo.OPERATOR_CLEAR)
    cr.fill()
    cr.set_operator(cairo.OPERATOR_OVER)
    cr.arc(cx, cy, r, 0, 2 * math.pi)
    stroke_path(cr, rim, 2)


def candle(cr, x, base, h, w=10, lit=True):
    rounded_rect(cr, x - w / 2, base - h, w, h, 2)
    fill_path(cr, linear(x - w / 2, 0, x + w / 2, 0, [(0, hex("#fff8e6")), (1, hex("#d8c8a4"))]), preserve=True)
    stroke_path(cr, hex("#a89670"), 1)
    if lit:
        glow(cr, x, base - h - 8, 26, AMBER_LIGHT, 0.5)
        cr.move_to(x, base - h - 16)
        cr.curve_to(x + 5, base - h - 8, x + 4, base - h, x, base - h)
        cr.curve_to(x - 4, base - h, x - 5, base - h - 8, x, base - h - 16)
        fill_path(cr, radial(x, base - h - 5, 0, 9, [(0, hex("#fffbe0")), (0.6, AMBER_LIGHT), (1, AMBER)]))


# ---------------------------------------------------------------------------
# l4_yard: the chapel at dusk


def chapel_front(cr):
    """The chapel's gable end with the bell tower over the ridge."""
    # the nave's side wall going back on the right
    polygon(cr, [(720, 330), (850, 360), (850, 505), (720, 520)])
    fill_path(cr, linear(720, 0, 850, 0, [(0, darken(STONE, 0.35)), (1, darken(STONE, 0.55))]))
    polygon(cr, [(700, 318), (862, 352), (850, 365), (720, 332)])
    fill_path(cr, darken(hex("#4a4558"), 0.3))
    # the tower, behind the gable's peak
    masonry(cr, 566, 120, 68, 150, seed=411, base=lighten(STONE, 0.05))
    arch(cr, 580, 138, 40, 56)
    fill_path(cr, (0.08, 0.07, 0.09, 1))
    # the bell in its opening
    cr.move_to(600, 150)
    cr.curve_to(588, 152, 590, 178, 583, 186)
    cr.line_to(617, 186)
    cr.curve_to(610, 178, 612, 152, 600, 150)
    fill_path(cr, linear(584, 0, 616, 0, [(0, lighten(GOLD, 0.3)), (1, BRASS_DARK)]))
    polygon(cr, [(556, 122), (600, 72), (644, 122)])
    fill_path(cr, linear(0, 72, 0, 122, [(0, hex("#5a5570")), (1, hex("#35324a"))]), preserve=True)
    stroke_path(cr, hex("#23212e"), 2)
    cr.move_to(600, 72)
    cr.line_to(600, 52)
    cr.move_to(592, 60)
    cr.line_to(608, 60)
    stroke_path(cr, BRASS_DARK, 3)
    # the gable wall
    polygon(cr, [(480, 330), (600, 236), (720, 330), (720, 520), (480, 520)])
    cr.save()
    cr.clip()
    masonry(cr, 480, 230, 240, 292, seed=412)
    fill_path_rect(cr, 480, 230, 240, 292, linear(480, 0, 720, 0, [(0, (1, 0.85, 0.6, 0.08)), (1, (0, 0, 0, 0.2))]))
    cr.restore()
    # the roof's edge along the gable
    cr.move_to(470, 338)
    cr.line_to(600, 228)
    cr.line_to(730, 338)
    stroke_path(cr, hex("#3a364a"), 12)
    # the door's recess and step
    arch(cr, 552, 392, 96, 130)
    fill_path(cr, darken(STONE_DARK, 0.3))
    rounded_rect(cr, 540, 518, 120, 12, 3)
    fill_path(cr, linear(0, 518, 0, 530, [(0, lighten(STONE, 0.15)), (1, STONE_DARK)]))
    # the rose window, dark glass with a warm gleam
    cr.arc(600, 345, 28, 0, 2 * math.pi)
    fill_path(cr, radial(600, 345, 2, 28, [(0, AMBER_LIGHT), (0.7, AMBER), (1, darken(AMBER, 0.4))]), preserve=True)
    stroke_path(cr, STONE_DARK, 5)
    for k in range(6):
        a = k * math.pi / 3
        cr.move_to(600, 345)
        cr.line_to(600 + math.cos(a) * 27, 345 + math.sin(a) * 27)
    stroke_path(cr, STONE_DARK, 2.5)


def gravestone(cr, x, y, w, h, seed, words=True):
    def slab(c):
        c.move_to(x, y + h)
        c.line_to(x, y + w / 2)
        c.arc(x + w / 2, y + w / 2, w / 2, math.pi, 2 * math.pi)
        c.line_to(x + w, y + h)
        c.close_path()

    slab(cr)
    cr.save()
    cr.clip_preserve()
    paint_surface(cr, stone_texture(int(x + w) + 2, int(y + h) + 2, seed=seed, base=hex("#9a948a")), 0, 0)
    fill_path(cr, linear(x, 0, x + w, 0, [(0, (1, 1, 1, 0.12)), (1, (0, 0, 0, 0.35))]), preserve=True)
    cr.restore()
    stroke_path(cr, STONE_DARK, 2.5)
    if words:
        # three animals carved over three lines of words
        for i, yy in enumerate((y + 48, y + 62, y + 76)):
            cr.move_to(x + 12, yy)
            cr.line_to(x + w - 12 - i * 6, yy)
        stroke_path(cr, alpha(STONE_DARK, 0.9), 2)
        for k in range(3):
            cr.arc(x + 18 + k * (w - 36) / 2, y + 30, 6, 0, 2 * math.pi)
            stroke_path(cr, alpha(STONE_DARK, 0.9), 2)


@picture("data/img/loc_4/yard.jpg", W, H)
def yard(cr, cell):
    fill_path_rect(cr, 0, 0, W, H, linear(0, 0, 0, 470, [(0, NIGHT), (0.55, DUSK), (0.85, hex("#6b5a6e")),
                                                        (1, hex("#c08050"))]))
    stars(cr, W, H, 70, seed=401, max_y=220)
    glow(cr, 820, 470, 260, AMBER_LIGHT, 0.3)
    rng = np.random.default_rng(402)
    for i in range(34):  # far pines in the haze
        x = rng.random() * W
        pine(cr, x, 470, 120 + rng.random() * 90, hex("#3a5552"))
    mist(cr, 360, 140, seed=403, strength=0.35)
    for i in range(18):
        x = rng.random() * W
        if 430 < x < 760:
            continue
        pine(cr, x, 490, 200 + rng.random() * 120, hex("#274339"))
    grass_field(cr, 470, seed=404)
    chapel_front(cr)
    # the path from the door down to the viewer
    cr.move_to(575, 528)
    cr.curve_to(560, 600, 470, 680, 400, H)
    cr.line_to(780, H)
    cr.curve_to(700, 680, 640, 600, 625, 528)
    cr.close_path()
    fill_path(cr, linear(0, 528, 0, H, [(0, hex("#8c7a5c")), (1, hex("#b09a72"))]))
    # gravestones among the grass, the mossy one nearest
    gravestone(cr, 300, 470, 56, 80, seed=405, words=False)
    gravestone(cr, 470, 462, 40, 60, seed=406, words=False)
    gravestone(cr, 385, 510, 70, 105, seed=407)
    # the bench on the left, below the owl's balloon
    for lx in (192, 306):
        cr.rectangle(lx, 600, 8, 42)
        fill_path(cr, WOOD_DARK)
    wood_shape(cr, lambda c: rounded_rect(c, 176, 592, 150, 14, 4), 330, 610, seed=408, vertical=False)
    wood_shape(cr, lambda c: rounded_rect(c, 182, 560, 138, 12, 4), 330, 575, seed=409, vertical=False)
    for lx in (190, 310):
        cr.rectangle(lx, 560, 6, 34)
        fill_path(cr, WOOD_DARK)
    # pines framing the clearing
    for x, hgt in ((40, 520), (990, 560), (120, 430)):
        pine(cr, x, 700 if x != 120 else 610, hgt, PINE)
    mist(cr, 500, 130, seed=410, strength=0.2)
    vignette(cr, W, H, 0.55)


@picture("data/img/loc_4/door_locked.tga", 80, 120)
def door_locked(cr, cell):
    plank_door(cr, 2, 2, 76, 116, seed=421, ring=False)
    keyhole(cr, 60, 72, 0.8)


@picture("data/img/loc_4/door_open.tga", 80, 120)
def door_open(cr, cell):
    arch(cr, 2, 2, 76, 116)
    fill_path(cr, radial(40, 80, 4, 70, [(0, AMBER_LIGHT), (0.5, AMBER), (1, hex("#5a3418"))]))
    # pews seen through the door
    for k in range(3):
        cr.rectangle(12 + k * 8, 84 + k * 10, 56 - k * 16, 5)
        fill_path(cr, alpha(WOOD_DARK, 0.8))
    # the door leaf swung inwards, seen edge on at the left
    polygon(cr, [(2, 40), (16, 30), (16, 114), (2, 118)])
    fill_path(cr, linear(2, 0, 16, 0, [(0, WOOD_DARK), (1, WOOD)]), preserve=True)
    stroke_path(cr, WOOD_DARK, 2)
    arch(cr, 2, 2, 76, 116)
    stroke_path(cr, darken(STONE_DARK, 0.3), 4)


@picture("data/img/loc_4/window_glow.tga", 120, 120)
def window_glow(cr, cell):
    fill_path_rect(cr, 0, 0, 120, 120, radial(60, 60, 20, 60, [(0, alpha(AMBER_LIGHT, 0.7)), (1, alpha(AMBER_LIGHT, 0))]))


# The three beasts of the carved posts.


def beast_head(cr, cx, top, kind, tilt=0.0, seed=0):
    """A carved head: the bear round-eared, the eagle with its hooked beak,
    the wolf with pointed ears and a long snout."""
    cr.save()
    cr.translate(cx, top + 30)
    cr.rotate(tilt)
    base = {"bear": hex("#8a5a32"), "eagle": hex("#b08a4a"), "wolf": hex("#6e6a66")}[kind]
    if kind == "bear":
        for ex in (-18, 18):
            cr.arc(ex, -24, 9, 0, 2 * math.pi)
            fill_path(cr, darken(base, 0.2), preserve=True)
            stroke_path(cr, WOOD_DARK, 2)
        shaded(cr, lambda c: rounded_rect(c, -26, -26, 52, 54, 18), base, outline=WOOD_DARK)
        ellipse(cr, 0, 12, 12, 9)
        fill_path(cr, lighten(base, 0.3), preserve=True)
        stroke_path(cr, WOOD_DARK, 1.5)
        cr.arc(0, 8, 4, 0, 2 * math.pi)
        fill_path(cr, INK)
    elif kind == "eagle":
        shaded(cr, lambda c: rounded_rect(c, -24, -28, 48, 50, 14), base, outline=WOOD_DARK)
        polygon(cr, [(-10, 0), (26, 4), (16, 22), (-6, 14)])
        fill_path(cr, AMBER, preserve=True)
        stroke_path(cr, WOOD_DARK, 2)
        for k in range(3):
            cr.move_to(-20 + k * 10, -28)
            cr.line_to(-24 + k * 10, -40)
        stroke_path(cr, darken(base, 0.3), 4)
    else:
        polygon(cr, [(-24, -8), (-20, -34), (-8, -22), (8, -22), (20, -34), (24, -8), (14, 26), (-14, 26)])
        fill_path(cr, linear(-24, -34, 24, 26, [(0, lighten(base, 0.3)), (1, darken(base, 0.3))]), preserve=True)
        stroke_path(cr, WOOD_DARK, 2)
        polygon(cr, [(-8, 8), (8, 8), (4, 26), (-4, 26)])
        fill_path(cr, darken(base, 0.35))
    for ex in (-10, 10):
        cr.arc(ex, -8, 4, 0, 2 * math.pi)
        fill_path(cr, AMBER_LIGHT if kind != "wolf" else hex("#d8e0a0"), preserve=True)
        stroke_path(cr, INK, 1.5)
    cr.restore()


def posts(cr, heads, tilts):
    kinds = ("bear", "eagle", "wolf")
    for i, cx in enumerate((30, 90, 150)):
        # the post with its carved foot
        wood_shape(cr, lambda c, cx=cx: rounded_rect(c, cx - 20, 70, 40, 208, 6), 180, 280, seed=430 + i)
        base = {"bear": hex("#8a5a32"), "eagle": hex("#b08a4a"), "wolf": hex("#6e6a66")}[kinds[i]]
        shaded(cr, lambda c, cx=cx: rounded_rect(c, cx - 26, 200, 52, 76, 8), darken(base, 0.1), outline=WOOD_DARK)
        for k in range(3):  # the foot's claws
            cr.move_to(cx - 14 + k * 14, 262)
            cr.line_to(cx - 14 + k * 14, 276)
        stroke_path(cr, INK, 3)
        beast_head(cr, cx, 50 + (i % 2) * 8, heads[i], tilts[i])


@picture("data/img/loc_4/posts_jumbled.tga", 180, 280)
def posts_jumbled(cr, cell):
    posts(cr, ("wolf", "bear", "eagle"), (0.25, -0.2, 0.3))


@picture("data/img/loc_4/posts_sorted.tga", 180, 280)
def posts_sorted(cr, cell):
    posts(cr, ("bear", "eagle", "wolf"), (0, 0, 0))


@picture("data/img/loc_4/moss.tga", 96, 96)
def moss(cr, cell):
    m = value_noise(96, 96, 10, seed=441, octaves=4)
    yy, xx = np.mgrid[0:96, 0:96]
    d = np.hypot(xx - 48, (yy - 50) * 1.1) / 46
    a = np.clip((1 - d) * 3.0 + (m - 0.5) * 1.6, 0, 1) * 0.96
    paint_surface(cr, surface_from(*tint(m, darken(MOSS, 0.45), lighten(MOSS, 0.3)), a), 0, 0)
    rng = np.random.default_rng(442)
    for _ in range(40):
        x, y = 18 + rng.random() * 60, 18 + rng.random() * 60
        cr.arc(x, y, 1.5 + rng.random() * 2, 0, 2 * math.pi)
        fill_path(cr, alpha(lighten(MOSS, 0.5), 0.7))


@picture("data/img/loc_4/key.tga", 72, 36)
def chapel_key(cr, cell):
    shape = lambda c: key_shape(c, 4, 14, 64, 10, 10)
    drop_shadow(cr, shape, dx=2, dy=3, blur=3, strength=0.35)
    shaded(cr, shape, hex("#5a5450"), outline=hex("#1e1c1a"), width=1.8)
    punch_hole(cr, 14, 14, 5, hex("#1e1c1a"))
    cr.arc(14, 14, 12, math.pi * 1.1, math.pi * 1.6)
    stroke_path(cr, (1, 1, 1, 0.35), 1.5)


def jar(cr, lit):
    def body(c):
        c.move_to(10, 14)
        c.curve_to(2, 22, 2, 52, 8, 56)
        c.line_to(36, 56)
        c.curve_to(42, 52, 42, 22, 34, 14)
        c.close_path()

    if lit:
        glow(cr, 22, 36, 26, AMBER_LIGHT, 0.55)
    body(cr)
    fill_path(cr, (0.75, 0.9, 0.95, 0.35) if not lit else (1, 0.85, 0.4, 0.55), preserve=True)
    stroke_path(cr, hex("#5a7a80"), 2)
    if lit:
        for x, y in ((16, 30), (27, 40), (20, 46), (29, 26)):
            glow(cr, x, y, 7, hex("#fff3a0"), 0.9)
            cr.arc(x, y, 2.2, 0, 2 * math.pi)
            fill_path(cr, hex("#fffbe0"))
    cr.move_to(12, 24)
    cr.curve_to(9, 32, 9, 44, 11, 50)
    stroke_path(cr, (1, 1, 1, 0.5), 2)
    shaded(cr, lambda c: rounded_rect(c, 8, 6, 28, 10, 3), WOOD_LIGHT, outline=WOOD_DARK, width=1.5)
    cr.move_to(8, 10)
    cr.curve_to(0, 12, 2, 20, 8, 18)
    stroke_path(cr, hex("#8a7a5a"), 1.5)


@picture("data/img/loc_4/jar_empty.tga", 44, 60)
def jar_empty(cr, cell):
    jar(cr, False)


@picture("data/img/loc_4/jar_lit.tga", 44, 60)
def jar_lit(cr, cell):
    jar(cr, True)


@picture("data/img/loc_4/firefly.tga", 40, 40)
def firefly(cr, cell):
    """A firefly in its own light: the halo is solid enough to be clicked anywhere."""
    glow(cr, 20, 23, 19, hex("#fff3a0"), 0.95)
    cr.arc(20, 23, 11, 0, 2 * math.pi)
    fill_path(cr, alpha(hex("#fff3a0"), 0.55))
    for side in (-1, 1):
        ellipse(cr, 20 + side * 8, 14, 8, 4.5, side * 0.5)
        fill_path(cr, (0.9, 0.95, 1, 0.65), preserve=True)
        stroke_path(cr, alpha(INK, 0.6), 1)
    ellipse(cr, 20, 19, 4, 9)
    fill_path(cr, hex("#3a2a1a"))
    ellipse(cr, 20, 26, 4.5, 5)
    fill_path(cr, hex("#fffbd0"))


# ---------------------------------------------------------------------------
# l4_nave: inside the chapel


def stained_glass(cr, x, y, w, h, seed):
    arch(cr, x, y, w, h)
    cr.save()
    cr.clip_preserve()
    rng = np.random.default_rng(seed)
    size = 18
    for row in range(int(h / size) + 1):
        for col in range(int(w / size) + 1):
            c = GLASS[int(rng.random() * len(GLASS))]
            cr.rectangle(x + col * size, y + row * size, size, size)
            fill_path(cr, lighten(c, 0.1 + rng.random() * 0.15))
    fill_path_rect(cr, x, y, w, h, radial(x + w / 2, y + h * 0.6, 10, w, [(0, (1, 1, 0.9, 0.35)), (1, (0, 0, 0, 0.15))]))
    for row in range(int(h / size) + 1):
        cr.move_to(x, y + row * size)
        cr.line_to(x + w, y + row * size)
    for col in range(int(w / size) + 1):
        cr.move_to(x + col * size, y)
        cr.line_to(x + col * size, y + h)
    stroke_path(cr, hex("#2a2420"), 2)
    cr.restore()
    stroke_path(cr, STONE_DARK, 6)


def pew(cr, x, y, w, seed):
    wood_shape(cr, lambda c: rounded_rect(c, x, y, w, 16, 3), int(x + w) + 2, int(y) + 60, seed, vertical=False)
    wood_shape(cr, lambda c: rounded_rect(c, x + 6, y + 16, w - 12, 40, 3), int(x + w) + 2, int(y) + 60, seed + 1,
           vertical=False, light=-0.1)


@picture("data/img/loc_4/nave.jpg", W, H)
def nave(cr, cell):
    masonry(cr, 0, 0, W, 520, seed=451, base=hex("#8a8274"), course=26)
    fill_path_rect(cr, 0, 0, W, 520, linear(0, 0, 0, 520, [(0, (0, 0, 0, 0.55)), (0.6, (0, 0, 0, 0.1)),
                                                         (1, (0, 0, 0, 0.3))]))
    # the flagstone floor
    fill_path_rect(cr, 0, 500, W, H - 500, linear(0, 500, 0, H, [(0, hex("#5a544c")), (1, hex("#8a8276"))]))
    for i in range(-8, 18):
        cr.move_to(W / 2 + i * 34, 500)
        cr.line_to(W / 2 + i * 160, H)
    for yy in (520, 548, 588, 640, 704):
        cr.move_to(0, yy)
        cr.line_to(W, yy)
    stroke_path(cr, alpha(hex("#2e2a26"), 0.6), 1.5)
    # the window over the altar and the light it throws
    glow(cr, 512, 220, 300, AMBER_LIGHT, 0.25)
    stained_glass(cr, 440, 80, 144, 210, seed=452)
    # the altar
    rounded_rect(cr, 392, 340, 240, 14, 3)
    fill_path(cr, linear(0, 340, 0, 354, [(0, hex("#f2ead8")), (1, hex("#b8ae98"))]))
    cr.rectangle(404, 354, 216, 120)
    fill_path(cr, linear(404, 0, 620, 0, [(0, lighten(BERRY, 0.1)), (1, darken(BERRY, 0.35))]), preserve=True)
    stroke_path(cr, hex("#3a2a22"), 2)
    for x in (412, 612):
        cr.move_to(x, 360)
        cr.line_to(x, 468)
    stroke_path(cr, GOLD, 3)
    for x, hgt in ((420, 44), (462, 56), (512, 70), (562, 56), (604, 44)):
        candle(cr, x, 340, hgt, 12)
    # the lectern on the left
    polygon(cr, [(214, 332), (254, 332), (246, 560), (222, 560)])
    fill_path(cr, linear(214, 0, 254, 0, [(0, WOOD_LIGHT), (1, WOOD_DARK)]), preserve=True)
    stroke_path(cr, WOOD_DARK, 2)
    polygon(cr, [(186, 318), (282, 304), (286, 336), (190, 344)])
    fill_path(cr, WOOD, preserve=True)
    stroke_path(cr, WOOD_DARK, 2)
    rounded_rect(cr, 206, 550, 56, 14, 3)
    fill_path(cr, WOOD_DARK)
    # a ledge on the wall for the candlestick
    rounded_rect(cr, 286, 346, 80, 12, 3)
    fill_path(cr, linear(0, 346, 0, 358, [(0, lighten(STONE, 0.2)), (1, STONE_DARK)]))
    # pews in two rows, the aisle between them
    for row, y in enumerate((560, 620, 684)):
        grow = row * 40
        pew(cr, 150 - grow, y, 230 + grow, seed=460 + row * 2)
        pew(cr, 644, y, 230 + grow, seed=470 + row * 2)
    # the doorway on the left and the side door's frame on the right
    arch(cr, 34, 244, 112, 222)
    fill_path(cr, darken(STONE_DARK, 0.2))
    arch(cr, 744, 234, 112, 222)
    fill_path(cr, darken(STONE_DARK, 0.2))
    vignette(cr, W, H, 0.6)


@picture("data/img/loc_4/candles_glow.tga", 240, 120)
def candles_glow(cr, cell):
    for x, y in ((28, 40), (70, 28), (120, 14), (170, 28), (212, 40)):
        fill_path_rect(cr, 0, 0, 240, 120, radial(x, y + 30, 2, 46, [(0, alpha(AMBER_LIGHT, 0.6)), (1, alpha(AMBER_LIGHT, 0))]))


@picture("data/img/loc_4/candlestick.tga", 40, 80)
def candlestick(cr, cell):
    """A brass candlestick with a burnt-down candle; a drip of fresh wax."""
    candle(cr, 20, 42, 22, 10)
    shaded(cr, lambda c: (ellipse(c, 20, 44, 13, 4)), BRASS, width=1.5)
    shaded(cr, lambda c: (c.move_to(17, 46), c.line_to(23, 46), c.line_to(25, 70), c.line_to(15, 70),
                          c.close_path()), BRASS, width=1.5)
    shaded(cr, lambda c: ellipse(c, 20, 72, 17, 6), BRASS, width=1.5)
    cr.move_to(25, 26)
    cr.curve_to(27, 32, 26, 40, 27, 46)
    stroke_path(cr, hex("#fffdf0"), 2.5)


def book(cr, w, h, open_):
    if open_:
        for side in (-1, 1):
            polygon(cr, [(w / 2, 10), (w / 2 + side * (w / 2 - 4), 4), (w / 2 + side * (w / 2 - 2), h - 8),
                         (w / 2, h - 2)])
            fill_path(cr, PARCHMENT, preserve=True)
            stroke_path(cr, hex("#8a6a3a"), 1.5)
            for k in range(5):
                y = 14 + k * 7
                cr.move_to(w / 2 + side * 8, y + 2)
                cr.line_to(w / 2 + side * (w / 2 - 10), y)
            stroke_path(cr, alpha(INK, 0.6), 1)
        cr.move_to(w / 2 + 18, 42)
        cr.line_to(w / 2 + 34, 40)
        stroke_path(cr, BERRY, 2)
    else:
        shaded(cr, lambda c: rounded_rect(c, 4, 6, w - 8, h - 12, 4), hex("#5a2a22"), width=2)
        cr.rectangle(w - 12, 8, 4, h - 16)
        fill_path(cr, PARCHMENT)
        cr.move_to(w / 2, 14)
        cr.line_to(w / 2, h - 14)
        cr.move_to(w / 2 - 7, 22)
        cr.line_to(w / 2 + 7, 22)
        stroke_path(cr, GOLD, 2.5)


@picture("data/img/loc_4/book_closed.tga", 76, 52)
def book_closed(cr, cell):
    book(cr, 76, 52, False)


@picture("data/img/loc_4/book_open.tga", 96, 56)
def book_open(cr, cell):
    book(cr, 96, 56, True)


def mosaic(cr, whole):
    """The six-pointed star set in the floor, seen flattened by the view."""
    cr.save()
    cr.translate(150, 65)
    cr.scale(1.0, 0.42)
    r = 140
    pts = [(math.cos(math.pi / 6 + k * math.pi / 3) * r, math.sin(math.pi / 6 + k * math.pi / 3) * r) for k in range(6)]
    cr.arc(0, 0, r, 0, 2 * math.pi)
    fill_path(cr, (0.2, 0.18, 0.16, 0.5))
    rng = np.random.default_rng(481)
    for tri in ((0, 2, 4), (1, 3, 5)):
        polygon(cr, [pts[k] for k in tri])
        fill_path(cr, hex("#4a4642"), preserve=True)
        stroke_path(cr, hex("#2a2622"), 3)
    # glazed tiles: all of them when whole, a scatter with gaps when broken
    for k in range(24):
        a = k * math.pi / 12
        rr = 40 + (k % 3) * 28
        if not whole and rng.random() < 0.55:
            continue
        x, y = math.cos(a) * rr, math.sin(a) * rr
        polygon(cr, [(x, y - 14), (x + 13, y + 9), (x - 13, y + 9)])
        fill_path(cr, GLASS[k % len(GLASS)], preserve=True)
        stroke_path(cr, hex("#1e1a16"), 2)
    cr.arc(0, 0, 20, 0, 2 * math.pi)
    fill_path(cr, GOLD if whole else hex("#3a3632"), preserve=True)
    stroke_path(cr, hex("#1e1a16"), 3)
    cr.restore()
    if whole:
        glow(cr, 150, 65, 80, AMBER_LIGHT, 0.35)


@picture("data/img/loc_4/mosaic_broken.tga", 300, 130)
def mosaic_broken(cr, cell):
    mosaic(cr, False)


@picture("data/img/loc_4/mosaic_whole.tga", 300, 130)
def mosaic_whole(cr, cell):
    mosaic(cr, True)


@picture("data/img/loc_4/chest.tga", 130, 100)
def sexton_chest(cr, cell):
    wood_shape(cr, lambda c: rounded_rect(c, 6, 40, 118, 56, 5), 130, 100, seed=491, vertical=False)
    wood_shape(cr, lambda c: (c.move_to(6, 42), c.curve_to(6, 6, 124, 6, 124, 42), c.close_path()), 130, 100,
           seed=492, vertical=False, light=0.12)
    for x in (20, 110):
        cr.rectangle(x - 5, 14, 10, 82)
        fill_path(cr, linear(x - 5, 0, x + 5, 0, [(0, lighten(IRON, 0.3)), (1, IRON)]))
    shaded(cr, lambda c: rounded_rect(c, 54, 34, 22, 26, 4), BRASS, width=1.5)
    cr.arc(65, 44, 3, 0, 2 * math.pi)
    fill_path(cr, INK)


def vestry(cr, open_):
    if open_:
        arch(cr, 4, 4, 92, 204)
        fill_path(cr, linear(0, 4, 0, 208, [(0, hex("#24324a")), (0.6, hex("#3a5040")), (1, hex("#2a3a2a"))]))
        cr.save()
        arch(cr, 4, 4, 92, 204)
        cr.clip()
        for x, hgt in ((30, 120), (70, 150)):
            pine(cr, x, 190, hgt, hex("#16261e"))
        cr.restore()
        polygon(cr, [(82, 30), (96, 20), (96, 208), (82, 204)])
        fill_path(cr, linear(82, 0, 96, 0, [(0, WOOD_DARK), (1, WOOD)]), preserve=True)
        stroke_path(cr, WOOD_DARK, 2)
        arch(cr, 4, 4, 92, 204)
        stroke_path(cr, darken(STONE_DARK, 0.3), 5)
    else:
        plank_door(cr, 4, 4, 92, 204, seed=501)
        # two boards nailed across it
        for y0, y1 in ((70, 110), (150, 120)):
            cr.save()
            wood_shape(cr, lambda c, y0=y0, y1=y1: polygon(c, [(0, y0), (100, y1), (100, y1 + 18), (0, y0 + 18)]), 100,
                   210, seed=502 + y0, vertical=False, light=0.15)
            cr.restore()
            for x, y in ((8, y0 + 9 + 0.08 * (y1 - y0)), (92, y1 + 9 - 0.08 * (y1 - y0))):
                cr.arc(x, y, 3, 0, 2 * math.pi)
                fill_path(cr, hex("#2a2624"))


@picture("data/img/loc_4/vestry_boarded.tga", 100, 210)
def vestry_boarded(cr, cell):
    vestry(cr, False)


@picture("data/img/loc_4/vestry_open.tga", 100, 210)
def vestry_open(cr, cell):
    vestry(cr, True)


@picture("data/img/loc_4/nave_door.tga", 100, 210)
def nave_door(cr, cell):
    """The doorway back out: the yard at dusk beyond the threshold."""
    arch(cr, 4, 4, 92, 204)
    fill_path(cr, linear(0, 4, 0, 208, [(0, DUSK), (0.6, hex("#8a6a6a")), (1, hex("#3a4a34"))]))
    cr.save()
    arch(cr, 4, 4, 92, 204)
    cr.clip()
    pine(cr, 24, 170, 110, hex("#1e3028"))
    pine(cr, 80, 180, 130, hex("#1e3028"))
    cr.restore()
    polygon(cr, [(4, 30), (18, 20), (18, 200), (4, 208)])
    fill_path(cr, linear(4, 0, 18, 0, [(0, WOOD), (1, WOOD_DARK)]), preserve=True)
    stroke_path(cr, WOOD_DARK, 2)
    arch(cr, 4, 4, 92, 204)
    stroke_path(cr, darken(STONE_DARK, 0.3), 5)


# ---------------------------------------------------------------------------
# l4_garden: behind the chapel, the road to the manor


@picture("data/img/loc_4/garden.jpg", W, H)
def garden(cr, cell):
    fill_path_rect(cr, 0, 0, W, H, linear(0, 0, 0, 460, [(0, NIGHT), (0.6, DUSK), (1, hex("#5a5070"))]))
    stars(cr, W, H, 90, seed=511, max_y=260)
    rng = np.random.default_rng(513)
    for i in range(26):
        x = rng.random() * W
        pine(cr, x, 430, 90 + rng.random() * 90, hex("#20302c"))
    # the manor on its hill over the trees, one window lit
    hills(cr, W, H, 330, 30, hex("#2c2a40"), hex("#222032"), seed=512)
    cr.rectangle(820, 236, 120, 70)
    fill_path(cr, hex("#1a1826"))
    polygon(cr, [(810, 238), (880, 196), (950, 238)])
    fill_path(cr, hex("#1a1826"))
    cr.rectangle(900, 190, 26, 50)
    fill_path(cr, hex("#1a1826"))
    glow(cr, 910, 215, 30, AMBER_LIGHT, 0.6)
    cr.rectangle(905, 206, 10, 14)
    fill_path(cr, AMBER_LIGHT)
    for i in range(12):
        x = 300 + rng.random() * 480
        pine(cr, x, 440, 60 + rng.random() * 60, hex("#1a2824"))
    grass_field(cr, 440, seed=514, base=hex("#2e4628"))
    # the road winding up the hill to the manor, beyond the gate
    cr.move_to(790, 570)
    cr.curve_to(760, 480, 900, 420, 870, 316)
    cr.line_to(884, 316)
    cr.curve_to(930, 420, 840, 480, 870, 570)
    cr.close_path()
    fill_path(cr, linear(0, 316, 0, 570, [(0, hex("#3a342e")), (1, hex("#6e604a"))]))
    # the chapel's back wall on the left
    masonry(cr, 0, 150, 200, 420, seed=515)
    fill_path_rect(cr, 0, 150, 200, 420, linear(0, 0, 200, 0, [(0, (0, 0, 0, 0.2)), (1, (0, 0, 0, 0.5))]))
    polygon(cr, [(0, 120), (220, 150), (200, 160), (0, 134)])
    fill_path(cr, hex("#35324a"))
    arch(cr, 54, 234, 112, 222)
    fill_path(cr, darken(STONE_DARK, 0.2))
    # a trodden path from the back door to the gate, herbs along it
    cr.move_to(150, 720)
    cr.curve_to(380, 640, 600, 600, 760, 572)
    cr.curve_to(790, 566, 830, 566, 850, 574)
    cr.curve_to(640, 630, 420, 690, 260, 768)
    cr.line_to(150, 768)
    cr.close_path()
    fill_path(cr, linear(0, 570, 0, 768, [(0, hex("#5e5040")), (1, hex("#8a7658"))]))
    grass_field_edges(cr, seed=517)
    for x in range(230, 720, 38):
        ellipse(cr, x, 606 + (x % 3) * 6 - (x - 230) * 0.06, 18, 9)
        fill_path(cr, hex("#3e5a30"))
    # the fence along the road, broken by the gate
    for x0, x1 in ((600, 712), (908, 1024)):
        for x in range(x0, x1, 36):
            cr.rectangle(x, 480, 8, 90)
            fill_path(cr, WOOD_DARK)
        cr.rectangle(x0, 500, x1 - x0, 8)
        fill_path(cr, WOOD_DARK)
    mist(cr, 420, 120, seed=516, strength=0.25)
    vignette(cr, W, H, 0.6)


def grass_field_edges(cr, seed):
    """Tufts over the edges of a path, so that it lies in the grass."""
    rng = np.random.default_rng(seed)
    for _ in range(260):
        x = 150 + rng.random() * 700
        y = 560 + rng.random() * 200
        cr.move_to(x, y)
        cr.line_to(x + (rng.random() - 0.5) * 5, y - 6 - rng.random() * 8)
        stroke_path(cr, alpha(hex("#4a6a3a"), 0.5), 1.4)


@picture("data/img/loc_4/table.tga", 220, 140)
def stone_table(cr, cell):
    for x in (40, 168):
        rounded_rect(cr, x, 60, 14, 76, 3)
        fill_path(cr, linear(x, 0, x + 14, 0, [(0, lighten(STONE, 0.1)), (1, STONE_DARK)]))
    polygon(cr, [(10, 40), (210, 40), (200, 70), (20, 70)])
    cr.save()
    cr.clip_preserve()
    paint_surface(cr, stone_texture(220, 140, seed=521, base=hex("#9a948a")), 0, 0)
    cr.restore()
    stroke_path(cr, STONE_DARK, 2)
    # wooden tiles laid out in rows, a few turned up
    for row in range(2):
        for col in range(6):
            x = 32 + col * 27 - row * 4
            y = 44 + row * 12
            polygon(cr, [(x, y), (x + 22, y), (x + 21, y + 9), (x - 1, y + 9)])
            turned = (row * 6 + col) % 5 == 2
            fill_path(cr, lighten(AMBER, 0.3) if turned else WOOD_LIGHT, preserve=True)
            stroke_path(cr, WOOD_DARK, 1.2)
    # a ladybird crossing the table
    ellipse(cr, 186, 48, 6, 5)
    fill_path(cr, hex("#c8281e"), preserve=True)
    stroke_path(cr, INK, 1)
    cr.arc(191, 46, 2, 0, 2 * math.pi)
    fill_path(cr, INK)


def signboard(cr, done):
    wood_shape(cr, lambda c: rounded_rect(c, 62, 20, 16, 246, 4), 140, 270, seed=531)
    symbols = ("sun", "moon", "star") if done else ("star", "sun", "moon")
    for i, (y, dx) in enumerate(((40, 1), (110, -1), (180, 1))):
        x0 = 70 if dx > 0 else 6
        tip = 136 if dx > 0 else 4
        base = 70 + dx * 60 if dx > 0 else 74
        pts = [(x0, y), (base if dx > 0 else 74, y), (tip, y + 22), (base if dx > 0 else 74, y + 44),
               (x0, y + 44)] if dx > 0 else [(74, y), (20, y), (4, y + 22), (20, y + 44), (74, y + 44)]
        wood_shape(cr, lambda c, pts=pts: polygon(c, pts), 140, 270, seed=532 + i, vertical=False, light=0.1)
        cx = 100 if dx > 0 else 40
        cy = y + 22
        kind = symbols[i]
        if done and i == 0:
            kind = "arrow"
        if kind == "sun":
            cr.arc(cx, cy, 8, 0, 2 * math.pi)
            fill_path(cr, AMBER)
        elif kind == "moon":
            cr.arc(cx, cy, 9, 0, 2 * math.pi)
            fill_path(cr, hex("#e8e4c8"))
            cr.arc(cx + 4, cy - 3, 8, 0, 2 * math.pi)
            fill_path(cr, WOOD)
        elif kind == "star":
            polygon(cr, [(cx + math.cos(-math.pi / 2 + k * 2 * math.pi / 5 * 2) * 9,
                          cy + math.sin(-math.pi / 2 + k * 2 * math.pi / 5 * 2) * 9) for k in range(5)])
            fill_path(cr, hex("#f0e070"))
        else:  # a lamp painted on the board that points to the manor
            shaded(cr, lambda c: rounded_rect(c, cx - 7, cy - 9, 14, 18, 3), AMBER, width=1.2)
            glow(cr, cx, cy, 16, AMBER_LIGHT, 0.6)


@picture("data/img/loc_4/sign_mixed.tga", 140, 270)
def sign_mixed(cr, cell):
    signboard(cr, False)


@picture("data/img/loc_4/sign_done.tga", 140, 270)
def sign_done(cr, cell):
    signboard(cr, True)


def gate(cr, open_):
    # the night air between the pillars, too faint to see: a click between the bars lands on the gate
    cr.rectangle(0, 0, 190, 270)
    fill_path(cr, (0, 0, 0, 0.03))
    for x in (4, 172):
        shaded(cr, lambda c, x=x: rounded_rect(c, x, 20, 16, 246, 4), STONE, outline=STONE_DARK)
        shaded(cr, lambda c, x=x: rounded_rect(c, x - 3, 10, 22, 16, 4), lighten(STONE, 0.1), outline=STONE_DARK)

    def leaf(c, x0, x1):
        for k in range(6):
            x = x0 + (x1 - x0) * k / 5
            c.move_to(x, 60)
            c.line_to(x, 250)
        c.move_to(x0, 70)
        c.line_to(x1, 70)
        c.move_to(x0, 240)
        c.line_to(x1, 240)

    if open_:
        cr.save()
        cr.translate(20, 0)
        cr.scale(0.35, 1)
        leaf(cr, 0, 150)
        cr.restore()
        stroke_path(cr, IRON, 5)
    else:
        leaf(cr, 22, 170)
        stroke_path(cr, IRON, 5)
        # the chain and padlock across the middle
        for k in range(5):
            ellipse(cr, 70 + k * 12, 150 + (k % 2) * 3, 7, 4)
            stroke_path(cr, hex("#7a7470"), 3)
        shaded(cr, lambda c: rounded_rect(c, 82, 158, 28, 24, 4), BRASS, width=1.5)
        cr.arc(96, 158, 9, math.pi, 2 * math.pi)
        stroke_path(cr, hex("#8a8480"), 4)
        cr.arc(96, 168, 3, 0, 2 * math.pi)
        fill_path(cr, INK)


@picture("data/img/loc_4/gate_locked.tga", 190, 270)
def gate_locked(cr, cell):
    gate(cr, False)


@picture("data/img/loc_4/gate_open.tga", 190, 270)
def gate_open(cr, cell):
    gate(cr, True)


@picture("data/img/loc_4/gate_key.tga", 64, 32)
def gate_key(cr, cell):
    shape = lambda c: key_shape(c, 3, 12, 58, 8, 8)
    drop_shadow(cr, shape, dx=2, dy=3, blur=3, strength=0.35)
    shaded(cr, shape, BRASS, width=1.6)
    punch_hole(cr, 11, 12, 4, darken(BRASS, 0.6))


# ---------------------------------------------------------------------------
# l4_chest: the sexton's chest opened


@picture("data/img/loc_4/chest_inside.jpg", W, H)
def chest_inside(cr, cell):
    fill_path_rect(cr, 0, 0, W, H, hex("#1a1410"))
    paint_surface(cr, wood_texture(W, H, seed=541, base=darken(WOOD, 0.3)), 0, 0, 0.6)
    # the lid thrown back at the top
    wood_shape(cr, lambda c: polygon(c, [(150, 70), (874, 70), (840, 150), (184, 150)]), W, H, seed=542, vertical=False)
    # the box seen from above: rim, walls, the dark inside lined with cloth
    wood_shape(cr, lambda c: rounded_rect(c, 140, 150, 744, 510, 12), W, H, seed=543, vertical=False)
    rounded_rect(cr, 176, 186, 672, 438, 8)
    fill_path(cr, linear(0, 186, 0, 624, [(0, darken(BERRY, 0.55)), (1, darken(BERRY, 0.25))]))
    cloth = value_noise(672, 438, 60, seed=544, octaves=3)
    paint_surface(cr, surface_from(*tint(cloth, darken(BERRY, 0.6), darken(BERRY, 0.1)),
                                   np.full(cloth.shape, 0.5)), 176, 186)
    for x in (176, 848):
        cr.rectangle(x - 6, 150, 12, 510)
        fill_path(cr, linear(x - 6, 0, x + 6, 0, [(0, lighten(IRON, 0.3)), (1, IRON)]))
    # what else the sexton kept: a coil of rope and a bundle of candles
    for k in range(6):
        ellipse(cr, 700, 500, 70 - k * 9, 40 - k * 5)
        stroke_path(cr, hex("#b09a68"), 6)
    for k in range(4):
        candle(cr, 250 + k * 16, 560, 70, 12, lit=False)
    rounded_rect(cr, 240, 520, 72, 10, 3)
    fill_path(cr, hex("#8a6a3a"))
    glow(cr, 512, 360, 280, AMBER_LIGHT, 0.12)
    vignette(cr, W, H, 0.6)


@picture("data/img/loc_4/hammer.tga", 200, 110)
def hammer(cr, cell):
    def handle(c):
        c.move_to(20, 86)
        c.line_to(136, 40)
        c.line_to(142, 52)
        c.line_to(26, 98)
        c.close_path()

    def head(c):
        polygon(c, [(120, 22), (160, 6), (184, 64), (146, 80)])

    for path in (handle, head):
        drop_shadow(cr, path, dx=3, dy=5, blur=4, strength=0.4)
    shaded(cr, handle, WOOD_LIGHT, outline=WOOD_DARK)
    shaded(cr, head, hex("#8a8a90"), outline=hex("#2a2a30"))
    polygon(cr, [(160, 6), (174, 2), (194, 50), (184, 64)])
    fill_path(cr, hex("#5a5a62"), preserve=True)
    stroke_path(cr, hex("#2a2a30"), 2)


# ---------------------------------------------------------------------------
# Sounds: the chapel's music, the forest and the nave


@sound("data/sound/music/m_chapel.ogg", channels=2, quality=0.3)
def chapel_music():
    """A slow hymn-like loop in D minor: held organ chords, a bell now and
    then, a plucked line over them; 12 bars at 66 beats a minute."""
    beat = 60.0 / 66.0
    bar = 4 * beat
    chords = [("D3", "F3", "A3"), ("Bb2", "D3", "F3"), ("F3", "A3", "C4"), ("C3", "E3", "G3"),
              ("D3", "F3", "A3"), ("G2", "Bb2", "D3"), ("A2", "C#3", "E3"), ("D3", "F3", "A3")]
    bars = 12
    track = Track(bars * bar)
    line = ["A4", "F4", "G4", "E4", "F4", "D4", "E4", "C#4", "D4", "F4", "A4", "D5"]
    for i in range(bars):
        freqs = [note(n) for n in chords[i % len(chords)]]
        start = i * bar
        track.place(pad(freqs + [f * 2 for f in freqs], bar + 1.0, attack=1.0, release=1.2, vibrato=0.05),
                    start, 0.4, wrap=True)
        track.place(pluck(note(line[i % len(line)]), 2.8, 0.4, 1.0), start + beat, 0.18, pan=0.25, wrap=True)
        track.place(pluck(note(line[(i + 3) % len(line)]), 2.4, 0.35, 0.8), start + 3 * beat, 0.12, pan=-0.25,
                    wrap=True)
        if i % 4 == 0:
            track.place(tone(note("D5"), 4.0, ((1, 1.0), (2.4, 0.45), (5.4, 0.2)), 0.002, 1.6), start, 0.2,
                        pan=-0.4, wrap=True)
    track.echo(beat * 0.5, 0.35, 3)
    return track.mixed(0.8)


@sound("data/sound/quest/amb_forest.ogg", channels=2, quality=0.3)
def forest_ambience():
    """Wind through pines with a few distant bird calls: a 12 s loop."""
    seconds = 12.0
    track = Track(seconds)
    wind = smooth(noise(seconds, seed=551), 40)
    t = times(seconds)
    swell = 0.6 + 0.4 * np.sin(2 * np.pi * t / seconds) ** 2
    track.place(normalise(wind) * swell, 0, 0.35, pan=-0.2, wrap=True)
    track.place(normalise(smooth(noise(seconds, seed=552), 60)) * swell[::-1], 0, 0.3, pan=0.2, wrap=True)
    for k, (at, pan) in enumerate(((1.5, -0.6), (4.2, 0.5), (7.8, -0.3), (10.1, 0.7))):
        tt = times(0.35)
        chirp = np.sin(2 * np.pi * (2600 + 900 * np.sin(2 * np.pi * 7 * tt)) * tt) * envelope(0.35, 0.01, 0.12)
        track.place(chirp, at, 0.12, pan=pan, wrap=True)
        track.place(chirp, at + 0.45, 0.08, pan=pan, wrap=True)
    return track.mixed(0.6)


@sound("data/sound/quest/amb_chapel.ogg", channels=2, quality=0.3)
def chapel_ambience():
    """The nave's hush: a low drone of the empty room and the odd creak, 10 s."""
    seconds = 10.0
    track = Track(seconds)
    t = times(seconds)
    drone = (np.sin(2 * np.pi * 73.4 * t) + 0.4 * np.sin(2 * np.pi * 110.0 * t)) * (0.7 + 0.3 * np.sin(
        2 * np.pi * t / seconds))
    track.place(drone, 0, 0.25, wrap=True)
    track.place(normalise(smooth(noise(seconds, seed=561), 80)), 0, 0.2, wrap=True)
    creak_t = times(0.4)
    creak = np.sin(2 * np.pi * (180 + 60 * creak_t) * creak_t) * smooth(noise(0.4, seed=562), 3) * envelope(0.4, 0.02, 0.2)
    track.place(creak, 6.3, 0.3, pan=0.5, wrap=True)
    return track.mixed(0.5)


@sound("data/sound/quest/l4_bell.ogg")
def chapel_bell():
    """The chapel's bell, struck once."""
    return normalise(tone(note("D4"), 3.5, ((1, 1.0), (2.0, 0.6), (2.4, 0.5), (3.0, 0.3), (4.2, 0.2)), 0.003, 1.3),
                     0.85)


# ---------------------------------------------------------------------------
# Mock-ups


@mockup("location 4, the chapel yard: the carved posts, the mossy stone, the locked door, the jar on the bench")
def yard_mockup(s):
    s.picture("data/img/loc_4/yard.jpg", 0, 0)
    s.picture("data/img/loc_4/window_glow.tga", 540, 285)
    s.picture("data/img/loc_4/door_locked.tga", 560, 400)
    s.picture("data/img/loc_4/posts_jumbled.tga", 720, 290)
    s.picture("data/img/loc_4/moss.tga", 372, 516)
    s.picture("data/img/loc_4/key.tga", 770, 584)
    s.picture("data/img/loc_4/jar_empty.tga", 226, 542)
    s.picture("data/img/loc_4/firefly.tga", 700, 200)


@mockup("location 4, the nave: candles, candlestick, hymn book, the broken mosaic, the chest, the boarded side door")
def nave_mockup(s):
    s.picture("data/img/loc_4/nave.jpg", 0, 0)
    s.picture("data/img/loc_4/candles_glow.tga", 392, 240)
    s.picture("data/img/loc_4/candlestick.tga", 300, 270)
    s.picture("data/img/loc_4/book_closed.tga", 196, 290)
    s.picture("data/img/loc_4/mosaic_broken.tga", 362, 520)
    s.picture("data/img/loc_4/chest.tga", 730, 454)
    s.picture("data/img/loc_4/vestry_boarded.tga", 750, 240)
    s.picture("data/img/loc_4/nave_door.tga", 40, 250)
    s.picture("data/img/loc_4/firefly.tga", 520, 200)


@mockup("location 4, the garden: the stone table, the signboard, the locked gate and the road to the manor")
def garden_mockup(s):
    s.picture("data/img/loc_4/garden.jpg", 0, 0)
    s.picture("data/img/loc_4/vestry_open.tga", 60, 240)
    s.picture("data/img/loc_4/table.tga", 290, 520)
    s.picture("data/img/loc_4/sign_mixed.tga", 555, 250)
    s.picture("data/img/loc_4/gate_locked.tga", 715, 290)
    s.picture("data/img/loc_4/gate_key.tga", 378, 542)


@mockup("location 4, the sexton's chest opened: the hammer")
def chest_mockup(s):
    s.picture("data/img/loc_4/chest_inside.jpg", 0, 0)
    s.picture("data/img/loc_4/hammer.tga", 540, 230)
