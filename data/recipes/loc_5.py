"""Location 5, the manor: its three sub-levels, the things in them, the
warden who kept the amber lamp, the manor's music and ambient sounds.

Places in pixels of the 1024 x 768 screen, top-left corners (the object files
under data/menu/levels/loc_5/ use the same):

  l5_gates    gates.jpg: night; the manor on its hill with one lit window, the
              gate's stone pillars at (360, 220) and (640, 220), the gardener's
              shed on the right
    gates         gates_stuck.tga / gates_open.tga (240 x 330) at (400, 230)
    hinge_top     hinge_rusty.tga / hinge_oiled.tga (40 x 28) at (638, 290), on the right
                  pillar where the gate hangs, clear of the owl's balloon (x 150 to 490,
                  y 362 to 512)
    hinge_bottom  the same at (638, 480)
    well          well.tga (170 x 250) at (140, 320)
    flowerbed     bed_fresh.tga / bed_dug.tga (160 x 80) at (700, 540)
    oil_can       oil_can.tga (64 x 56) at (748, 520)
    shard_well    shard.tga (40 x 40) at (280, 600)
    amber         amber_shards.tga / amber_whole.tga (56 x 56), seen only in the inventory
  l5_hall     hall.jpg: the great hall: the fireplace on the left, the painting
              over the side table, the staircase up to the tower on the right,
              the front door at (40, 240)
    glow          fireplace_glow.tga (220 x 180) at (120, 380)
    painting      painting_mixed.tga / painting_done.tga (220 x 170) at (402, 130)
    side_table    table_casket.tga / table_open.tga (200 x 150) at (412, 420)
    cobwebs       cobwebs.tga (200 x 230) at (690, 190), over the stairs
    shard_painting / shard_casket   shard.tga at (492, 196) / (492, 430)
    moth          moth.tga (32 x 28), wandering
  l5_tower    tower.jpg: the round tower room: the great window, the table by it
    lamp          lamp_dark.tga / lamp_lit.tga (100 x 140) at (570, 300)
    hero_warden   warden_shadow.tga / warden_lit.tga (180 x 360) at (300, 190), her
                  lids warden_lids.tga, mouths warden_mouth.tga and warden_speak.tga
                  laid over the lit one
"""

import math

import numpy as np

from kit import mockup, picture, sound
from kit.draw import (AMBER, AMBER_LIGHT, BERRY, BRASS, BRASS_DARK, DUSK, GOLD, INK, LEAF, NIGHT,
                      WOOD, WOOD_DARK, WOOD_LIGHT, alpha, arch, darken, ellipse, fill_path,
                      fill_path_rect, glow, hex, hills, lighten, linear, paint_surface, pine, polygon, radial,
                      rounded_rect, shaded, stars, stone_texture, stroke_path, surface_from, tint, value_noise,
                      vignette, wood_shape, wood_texture)
from kit.places import masonry
from kit.synth import Track, envelope, noise, normalise, note, pad, pluck, smooth, times, tone

W, H = 1024, 768
STONE = hex("#8a8478")
STONE_DARK = hex("#4a453f")
IRON = hex("#2e2c2e")
RUST = hex("#9a4a22")
PLASTER = hex("#c9b48e")
SHAWL = hex("#3c5a48")
SKIN = hex("#e0b090")


# ---------------------------------------------------------------------------
# Shared pieces


def manor_house(cr, x, base, w, h, lit=(3,)):
    """The manor's dark bulk on the hill, a tower on its right, lit windows."""
    colour = hex("#1c1a28")
    cr.rectangle(x, base - h, w, h)
    fill_path(cr, colour)
    polygon(cr, [(x - 10, base - h), (x + w / 2, base - h - w * 0.25), (x + w + 10, base - h)])
    fill_path(cr, colour)
    cr.rectangle(x + w - 30, base - h - 70, 44, 80)
    fill_path(cr, colour)
    polygon(cr, [(x + w - 36, base - h - 70), (x + w - 8, base - h - 110), (x + w + 20, base - h - 70)])
    fill_path(cr, colour)
    for i in range(5):
        wx, wy = x + 14 + i * (w - 28) / 5, base - h * 0.6
        on = i in lit
        if on:
            glow(cr, wx + 6, wy + 8, 24, AMBER_LIGHT, 0.5)
        cr.rectangle(wx, wy, 12, 16)
        fill_path(cr, AMBER_LIGHT if on else hex("#2a2838"))
    glow(cr, x + w - 8, base - h - 40, 26, AMBER_LIGHT, 0.6)
    cr.rectangle(x + w - 14, base - h - 50, 12, 18)
    fill_path(cr, AMBER_LIGHT)


def shard_shape(c, cx, cy, r, turn=0.0):
    pts = [(0.0, -1.0), (0.55, -0.35), (0.75, 0.4), (0.1, 1.0), (-0.6, 0.55), (-0.7, -0.3)]
    ca, sa = math.cos(turn), math.sin(turn)
    polygon(c, [(cx + (x * ca - y * sa) * r, cy + (x * sa + y * ca) * r) for x, y in pts])


def amber_piece(cr, cx, cy, r, turn=0.0, lit=0.5):
    glow(cr, cx, cy, r * 2.0, AMBER_LIGHT, lit)
    shard_shape(cr, cx, cy, r, turn)
    fill_path(cr, radial(cx - r * 0.3, cy - r * 0.3, 1, r * 1.2, [(0, hex("#fff0b0")), (0.45, AMBER),
                                                                    (1, hex("#8a4a10"))]), preserve=True)
    stroke_path(cr, hex("#6a3a0c"), 1.5)
    cr.move_to(cx - r * 0.3, cy - r * 0.5)
    cr.line_to(cx - r * 0.05, cy - r * 0.6)
    stroke_path(cr, (1, 1, 1, 0.7), 2)


# ---------------------------------------------------------------------------
# l5_gates: before the manor at night


@picture("data/img/loc_5/gates.jpg", W, H)
def gates_bg(cr, cell):
    fill_path_rect(cr, 0, 0, W, H, linear(0, 0, 0, 500, [(0, NIGHT), (0.7, DUSK), (1, hex("#3a3a58"))]))
    stars(cr, W, H, 150, seed=601, max_y=300)
    cr.arc(180, 110, 30, 0, 2 * math.pi)
    glow(cr, 180, 110, 120, hex("#dfe6ff"), 0.3)
    cr.arc(180, 110, 28, 0, 2 * math.pi)
    fill_path(cr, radial(172, 102, 2, 30, [(0, hex("#fffdf0")), (1, hex("#d0d4c4"))]))
    hills(cr, W, H, 330, 40, hex("#2a2a3e"), hex("#1e1e2e"), seed=602)
    manor_house(cr, 430, 290, 190, 90, lit=())
    rng = np.random.default_rng(603)
    for _ in range(24):
        x = rng.random() * W
        if 400 < x < 660:
            continue
        pine(cr, x, 360, 80 + rng.random() * 80, hex("#161e22"))
    # the drive up to the house
    fill_path_rect(cr, 0, 420, W, H - 420, linear(0, 420, 0, H, [(0, hex("#1e2a22")), (1, hex("#34462e"))]))
    polygon(cr, [(470, 420), (560, 420), (700, H), (330, H)])
    fill_path(cr, linear(0, 420, 0, H, [(0, hex("#4a4440")), (1, hex("#7a7060"))]))
    # the wall along the front with the gate's pillars
    for x0, x1 in ((0, 360), (680, 1024)):
        masonry(cr, x0, 400, x1 - x0, 150, seed=604 + x0, base=darken(STONE, 0.2))
        cr.rectangle(x0, 392, x1 - x0, 12)
        fill_path(cr, darken(STONE, 0.05))
    for x in (360, 640):
        masonry(cr, x, 220, 40, 340, seed=606 + x)
        polygon(cr, [(x - 6, 222), (x + 20, 196), (x + 46, 222)])
        fill_path(cr, darken(STONE, 0.1), preserve=True)
        stroke_path(cr, STONE_DARK, 2)
        cr.arc(x + 20, 190, 10, 0, 2 * math.pi)
        fill_path(cr, radial(x + 16, 186, 1, 11, [(0, lighten(STONE, 0.3)), (1, STONE_DARK)]))
    # the hinges' leaves on the right pillar, where the gate hangs
    for y in (300, 490):
        cr.rectangle(672, y, 16, 12)
        fill_path(cr, IRON)
    # the gardener's shed on the right, its door ajar
    wood_shape(cr, lambda c: c.rectangle(800, 300, 170, 200), W, H, seed=608, vertical=True, light=-0.1)
    polygon(cr, [(786, 304), (885, 250), (984, 304)])
    fill_path(cr, hex("#3a2a22"), preserve=True)
    stroke_path(cr, WOOD_DARK, 3)
    cr.rectangle(850, 370, 70, 130)
    fill_path(cr, hex("#120e0c"))
    # overgrown grass along the wall
    for _ in range(500):
        x, y = rng.random() * W, 540 + rng.random() * 228
        if 380 < x < 640 and y < 700:
            continue
        cr.move_to(x, y)
        cr.line_to(x + (rng.random() - 0.5) * 6, y - 6 - rng.random() * 12)
        stroke_path(cr, alpha(hex("#4e6a3a"), 0.6), 1.3)
    vignette(cr, W, H, 0.6)


def gate_leaf(cr, x0, x1, top, bottom):
    for k in range(9):
        x = x0 + (x1 - x0) * k / 8
        cr.move_to(x, top + 24 + abs(k - 4) * 5)
        cr.line_to(x, bottom)
    cr.move_to(x0, top + 60)
    cr.line_to(x1, top + 60)
    cr.move_to(x0, bottom - 30)
    cr.line_to(x1, bottom - 30)
    stroke_path(cr, IRON, 5)
    for k in range(9):  # spear tips
        x = x0 + (x1 - x0) * k / 8
        y = top + 24 + abs(k - 4) * 5
        polygon(cr, [(x - 5, y + 4), (x, y - 10), (x + 5, y + 4)])
        fill_path(cr, IRON)
    # scrolls between the bars
    for k in range(4):
        cx = x0 + (x1 - x0) * (k + 0.5) / 4
        cr.arc(cx - 8, top + 110, 8, 0, 2 * math.pi)
        cr.new_sub_path()
        cr.arc(cx + 8, top + 110, 8, 0, 2 * math.pi)
        stroke_path(cr, IRON, 3)


def gateway_veil(cr):
    """The night air of the gateway, too faint to see: a click between the bars
    still lands on the gate."""
    cr.rectangle(0, 0, 240, 330)
    fill_path(cr, (0, 0, 0, 0.03))


@picture("data/img/loc_5/gates_stuck.tga", 240, 330)
def gates_stuck(cr, cell):
    gateway_veil(cr)
    gate_leaf(cr, 4, 236, 10, 320)
    # rust bleeding from the bars
    rng = np.random.default_rng(611)
    for _ in range(40):
        x, y = 4 + rng.random() * 232, 40 + rng.random() * 270
        ellipse(cr, x, y, 3 + rng.random() * 4, 2 + rng.random() * 6)
        fill_path(cr, alpha(RUST, 0.6))


@picture("data/img/loc_5/gates_open.tga", 240, 330)
def gates_open(cr, cell):
    gateway_veil(cr)
    # the leaf swung back against the right pillar: seen edge on, narrow
    cr.save()
    cr.translate(240, 0)
    cr.scale(-0.22, 1)
    gate_leaf(cr, 10, 236, 10, 320)
    cr.restore()
    # the drive beyond, towards the lit door of the manor
    glow(cr, 140, 60, 60, AMBER_LIGHT, 0.35)


def hinge(cr, oiled):
    """A hinge of the right pillar: its pin on the right, its straps reaching left onto the gate."""
    cr.translate(40, 0)
    cr.scale(-1, 1)
    for y in (4, 16):
        rounded_rect(cr, 2, y, 36, 8, 3)
        fill_path(cr, linear(0, y, 0, y + 8, [(0, hex("#8a8a90") if oiled else lighten(RUST, 0.2)),
                                              (1, IRON if oiled else darken(RUST, 0.4))]), preserve=True)
        stroke_path(cr, INK, 1.2)
    cr.rectangle(4, 6, 8, 16)
    fill_path(cr, IRON)
    if oiled:
        cr.move_to(16, 6)
        cr.line_to(34, 6)
        stroke_path(cr, (1, 1, 1, 0.7), 1.5)
        ellipse(cr, 26, 24, 3, 4)
        fill_path(cr, alpha(hex("#c8b060"), 0.8))
    else:
        rng = np.random.default_rng(621)
        for _ in range(12):
            cr.arc(4 + rng.random() * 32, 4 + rng.random() * 20, 1 + rng.random() * 1.5, 0, 2 * math.pi)
            fill_path(cr, hex("#c0602a"))


@picture("data/img/loc_5/hinge_rusty.tga", 40, 28)
def hinge_rusty(cr, cell):
    hinge(cr, False)


@picture("data/img/loc_5/hinge_oiled.tga", 40, 28)
def hinge_oiled(cr, cell):
    hinge(cr, True)


@picture("data/img/loc_5/well.tga", 170, 250)
def well(cr, cell):
    """A stone well with its little roof and the winch whose rope goes down."""
    for x in (20, 142):
        wood_shape(cr, lambda c, x=x: c.rectangle(x, 30, 10, 150), 170, 250, seed=631 + x)
    wood_shape(cr, lambda c: polygon(c, [(0, 40), (85, 4), (170, 40), (160, 50), (85, 16), (10, 50)]), 170, 250,
           seed=633, vertical=False, light=-0.1)
    # the winch and its rope
    cr.rectangle(24, 92, 124, 10)
    fill_path(cr, WOOD_DARK)
    for k in range(6):
        ellipse(cr, 85, 97, 18, 8 - k)
        stroke_path(cr, hex("#b09a68"), 2)
    cr.move_to(148, 97)
    cr.line_to(160, 110)
    cr.line_to(160, 124)
    stroke_path(cr, IRON, 4)
    cr.move_to(85, 104)
    cr.line_to(85, 170)
    stroke_path(cr, hex("#b09a68"), 2)
    # the round wall of stones
    ellipse(cr, 85, 176, 80, 22)
    fill_path(cr, hex("#0a0a10"))
    cr.move_to(5, 176)
    cr.line_to(5, 236)
    cr.curve_to(5, 252, 165, 252, 165, 236)
    cr.line_to(165, 176)
    cr.curve_to(165, 200, 5, 200, 5, 176)
    cr.close_path()
    cr.save()
    cr.clip_preserve()
    paint_surface(cr, stone_texture(170, 250, seed=634, base=STONE), 0, 0)
    fill_path(cr, linear(5, 0, 165, 0, [(0, (1, 1, 1, 0.1)), (1, (0, 0, 0, 0.4))]), preserve=True)
    cr.restore()
    stroke_path(cr, STONE_DARK, 2.5)
    for k in range(5):
        x = 18 + k * 34
        cr.move_to(x, 200 + abs(k - 2) * 3)
        cr.line_to(x, 246 - abs(k - 2) * 2)
    stroke_path(cr, alpha(STONE_DARK, 0.6), 1.5)
    ellipse(cr, 85, 176, 80, 22)
    stroke_path(cr, lighten(STONE, 0.2), 4)


def flowerbed(cr, dug):
    ellipse(cr, 80, 48, 76, 26)
    fill_path(cr, radial(80, 44, 4, 78, [(0, hex("#5a4030") if not dug else hex("#3a281c")), (1, hex("#2a1c14"))]))
    rng = np.random.default_rng(641)
    if not dug:
        for _ in range(60):  # fresh loose earth, as if something was buried
            x, y = 20 + rng.random() * 120, 30 + rng.random() * 34
            cr.arc(x, y, 1.5 + rng.random() * 2.5, 0, 2 * math.pi)
            fill_path(cr, hex("#7a5a40"))
        for x in (28, 130):  # two wilting tulips
            cr.move_to(x, 48)
            cr.curve_to(x + 4, 34, x - 2, 24, x + 6, 16)
            stroke_path(cr, LEAF, 2.5)
            ellipse(cr, x + 6, 14, 5, 7, 0.3)
            fill_path(cr, BERRY)
    else:
        ellipse(cr, 80, 44, 34, 12)
        fill_path(cr, hex("#120c08"))
        for x, y in ((36, 36), (128, 40), (60, 62), (110, 60)):
            ellipse(cr, x, y, 14, 6)
            fill_path(cr, hex("#6a4a34"))


@picture("data/img/loc_5/bed_fresh.tga", 160, 80)
def bed_fresh(cr, cell):
    flowerbed(cr, False)


@picture("data/img/loc_5/bed_dug.tga", 160, 80)
def bed_dug(cr, cell):
    flowerbed(cr, True)


@picture("data/img/loc_5/oil_can.tga", 64, 56)
def oil_can(cr, cell):
    """A gardener's oil can: a round tin with a long spout and a handle."""
    cr.move_to(36, 22)
    cr.line_to(62, 4)
    stroke_path(cr, darken(BRASS, 0.3), 5)
    cr.move_to(36, 22)
    cr.line_to(62, 4)
    stroke_path(cr, BRASS, 2.5)
    shaded(cr, lambda c: (ellipse(c, 24, 36, 20, 16)), hex("#b84a2a"), width=2)
    shaded(cr, lambda c: rounded_rect(c, 16, 14, 16, 8, 3), BRASS, width=1.5)
    cr.arc(10, 34, 10, math.pi * 0.5, math.pi * 1.5)
    stroke_path(cr, IRON, 3)
    ellipse(cr, 24, 40, 10, 4)
    stroke_path(cr, alpha(lighten(GOLD, 0.3), 0.7), 1.5)


@picture("data/img/loc_5/shard.tga", 40, 40)
def shard(cr, cell):
    amber_piece(cr, 20, 20, 13, 0.3)


@picture("data/img/loc_5/amber_shards.tga", 56, 56)
def amber_shards(cr, cell):
    """The lamp's heart in its three pieces, laid together."""
    for cx, cy, turn in ((20, 22, 0.2), (38, 24, -0.6), (28, 40, 1.3)):
        amber_piece(cr, cx, cy, 11, turn, 0.25)


@picture("data/img/loc_5/amber_whole.tga", 56, 56)
def amber_whole(cr, cell):
    """The lamp's heart made whole: a round amber stone full of light."""
    glow(cr, 28, 28, 28, AMBER_LIGHT, 0.7)
    cr.arc(28, 28, 18, 0, 2 * math.pi)
    fill_path(cr, radial(22, 22, 1, 20, [(0, hex("#fff6c8")), (0.5, AMBER), (1, hex("#8a4a10"))]), preserve=True)
    stroke_path(cr, hex("#6a3a0c"), 2)
    for k in range(3):
        a = k * 2 * math.pi / 3 + 0.4
        cr.move_to(28, 28)
        cr.line_to(28 + math.cos(a) * 17, 28 + math.sin(a) * 17)
    stroke_path(cr, alpha(hex("#6a3a0c"), 0.35), 1)
    ellipse(cr, 22, 20, 5, 3, -0.5)
    fill_path(cr, (1, 1, 1, 0.75))


# ---------------------------------------------------------------------------
# l5_hall: the great hall


@picture("data/img/loc_5/hall.jpg", W, H)
def hall(cr, cell):
    # panelled walls under plaster, a beamed ceiling
    plaster = value_noise(W, 260, 40, seed=651, octaves=4)
    paint_surface(cr, surface_from(*tint(plaster, darken(PLASTER, 0.35), darken(PLASTER, 0.1))), 0, 0)
    for x in range(0, W, 150):
        cr.rectangle(x, 0, 22, 40)
        fill_path(cr, WOOD_DARK)
    fill_path_rect(cr, 0, 0, W, 40, linear(0, 0, 0, 40, [(0, WOOD_DARK), (1, WOOD)]))
    paint_surface(cr, wood_texture(W, 310, seed=652, base=darken(WOOD, 0.15), vertical=True), 0, 260)
    for x in range(10, W, 120):
        cr.rectangle(x, 290, 100, 110)
        cr.rectangle(x, 420, 100, 130)
    stroke_path(cr, darken(WOOD, 0.5), 2)
    fill_path_rect(cr, 0, 254, W, 12, linear(0, 254, 0, 266, [(0, WOOD_LIGHT), (1, WOOD_DARK)]))
    # the floor of dark boards, a long rug down the middle
    paint_surface(cr, wood_texture(W, H - 560, seed=653, base=darken(WOOD, 0.3)), 0, 560)
    polygon(cr, [(420, 560), (600, 560), (700, H), (320, H)])
    fill_path(cr, linear(0, 560, 0, H, [(0, darken(BERRY, 0.3)), (1, BERRY)]), preserve=True)
    stroke_path(cr, GOLD, 3)
    # the fireplace on the left
    masonry(cr, 100, 300, 260, 260, seed=654, base=hex("#9a9284"))
    rounded_rect(cr, 88, 284, 284, 22, 4)
    fill_path(cr, linear(0, 284, 0, 306, [(0, lighten(STONE, 0.2)), (1, STONE_DARK)]))
    arch(cr, 140, 380, 180, 180)
    fill_path(cr, hex("#140c08"))
    glow(cr, 230, 520, 90, AMBER, 0.8)
    for k in range(5):  # the fire
        x = 180 + k * 22
        cr.move_to(x - 12, 552)
        cr.curve_to(x - 10, 520, x + 4, 510 - (k % 2) * 20, x, 480 - (k % 3) * 10)
        cr.curve_to(x + 8, 510, x + 12, 530, x + 12, 552)
        fill_path(cr, radial(x, 540, 2, 50, [(0, hex("#fff2a0")), (0.5, AMBER), (1, alpha(BERRY, 0.3))]))
    for k in range(3):
        rounded_rect(cr, 170 + k * 30, 546, 70, 12, 5)
        fill_path(cr, hex("#3a2216"))
    # the front door on the left wall
    arch(cr, 34, 234, 72, 236)
    fill_path(cr, linear(0, 234, 0, 470, [(0, WOOD), (1, WOOD_DARK)]), preserve=True)
    stroke_path(cr, hex("#1e140e"), 5)
    cr.arc(92, 370, 5, 0, 2 * math.pi)
    fill_path(cr, BRASS)
    # the painting's dark place on the wall and the side table's shadow
    glow(cr, 512, 215, 160, AMBER_LIGHT, 0.15)
    ellipse(cr, 512, 574, 110, 12)
    fill_path(cr, (0, 0, 0, 0.4))
    # the staircase rising to the right
    for k in range(9):
        x0 = 700 + k * 20
        y0 = 580 - k * 44
        polygon(cr, [(x0, y0), (x0 + 200 - k * 6, y0), (x0 + 200 - k * 6, y0 + 14), (x0, y0 + 14)])
        fill_path(cr, linear(0, y0, 0, y0 + 14, [(0, WOOD_LIGHT), (1, WOOD)]), preserve=True)
        stroke_path(cr, WOOD_DARK, 2)
        cr.rectangle(x0, y0 + 14, 200 - k * 6, 30)
        fill_path(cr, darken(WOOD, 0.35))
    cr.move_to(700, 560)
    cr.line_to(880, 160)
    stroke_path(cr, WOOD_DARK, 8)
    for k in range(10):
        x = 708 + k * 18
        y = 542 - k * 40
        cr.move_to(x, y)
        cr.line_to(x, y - 70)
    stroke_path(cr, WOOD_DARK, 3)
    cr.move_to(700, 480)
    cr.line_to(890, 80)
    stroke_path(cr, WOOD_LIGHT, 7)
    vignette(cr, W, H, 0.6)


@picture("data/img/loc_5/fireplace_glow.tga", 220, 180)
def fireplace_glow(cr, cell):
    fill_path_rect(cr, 0, 0, 220, 180, radial(110, 120, 10, 110, [(0, alpha(AMBER_LIGHT, 0.6)), (1, alpha(AMBER, 0))]))


def windmill(cr, x, y, w, h):
    """The little painting: a windmill on a green hill under a summer sky."""
    cr.save()
    cr.rectangle(x, y, w, h)
    cr.clip()
    fill_path_rect(cr, x, y, w, h, linear(0, y, 0, y + h, [(0, hex("#8ab4d8")), (1, hex("#f2dca8"))]))
    cr.translate(x, y)
    hills(cr, int(w), int(h), h * 0.72, h * 0.06, hex("#7d9a5a"), hex("#5d7d3a"), seed=661, detail=40)
    polygon(cr, [(w * 0.46, h * 0.72), (w * 0.5, h * 0.36), (w * 0.58, h * 0.36), (w * 0.62, h * 0.72)])
    fill_path(cr, hex("#e8dcc0"), preserve=True)
    stroke_path(cr, INK, 1)
    cx, cy = w * 0.54, h * 0.38
    for k in range(4):
        a = k * math.pi / 2 + 0.4
        polygon(cr, [(cx, cy), (cx + math.cos(a) * h * 0.3, cy + math.sin(a) * h * 0.3),
                     (cx + math.cos(a + 0.25) * h * 0.3, cy + math.sin(a + 0.25) * h * 0.3)])
        fill_path(cr, hex("#8a5a3a"), preserve=True)
        stroke_path(cr, INK, 1)
    cr.restore()


def frame(cr, x, y, w, h):
    cr.rectangle(x + 6, y + 6, w - 12, h - 12)
    stroke_path(cr, GOLD, 12)
    cr.rectangle(x, y, w, h)
    stroke_path(cr, BRASS_DARK, 2)
    cr.rectangle(x + 12, y + 12, w - 24, h - 24)
    stroke_path(cr, BRASS_DARK, 1.5)


@picture("data/img/loc_5/painting_mixed.tga", 220, 170)
def painting_mixed(cr, cell):
    """The windmill cut into twelve tiles put back out of order."""
    import cairo

    surface = cairo.ImageSurface(cairo.FORMAT_ARGB32, 196, 146)
    windmill(cairo.Context(surface), 0, 0, 196, 146)
    order = (5, 2, 11, 0, 7, 9, 3, 10, 1, 8, 6, 4)
    tw, th = 196 / 4, 146 / 3
    for i, k in enumerate(order):
        sx, sy = (k % 4) * tw, (k // 4) * th
        dx, dy = 12 + (i % 4) * tw, 12 + (i // 4) * th
        cr.save()
        cr.rectangle(dx, dy, tw, th)
        cr.clip()
        cr.set_source_surface(surface, dx - sx, dy - sy)
        cr.paint()
        cr.restore()
        cr.rectangle(dx, dy, tw, th)
        stroke_path(cr, alpha(INK, 0.6), 1)
    frame(cr, 0, 0, 220, 170)


@picture("data/img/loc_5/painting_done.tga", 220, 170)
def painting_done(cr, cell):
    """The painting whole again, swung out on a hinge from the niche behind it."""
    cr.rectangle(12, 12, 196, 146)
    fill_path(cr, hex("#1a120c"))
    glow(cr, 110, 85, 60, AMBER_LIGHT, 0.3)
    cr.save()
    cr.translate(0, 0)
    cr.scale(0.35, 1)
    windmill(cr, 12, 12, 196, 146)
    frame(cr, 0, 0, 220, 170)
    cr.restore()


def side_table(cr, opened):
    for x in (24, 170):
        cr.rectangle(x, 80, 10, 68)
        fill_path(cr, WOOD_DARK)
    wood_shape(cr, lambda c: rounded_rect(c, 6, 70, 188, 16, 4), 200, 150, seed=671, vertical=False)
    # the casket on the right
    if opened:
        wood_shape(cr, lambda c: polygon(c, [(110, 30), (118, 6), (182, 6), (188, 30)]), 200, 150, seed=672,
               vertical=False)
    wood_shape(cr, lambda c: rounded_rect(c, 110, 30, 78, 42, 4), 200, 150, seed=673, vertical=False, light=0.1)
    if not opened:
        wood_shape(cr, lambda c: (c.move_to(110, 32), c.curve_to(110, 12, 188, 12, 188, 32), c.close_path()), 200,
               150, seed=674, vertical=False, light=0.2)
        shaded(cr, lambda c: rounded_rect(c, 142, 30, 14, 16, 3), BRASS, width=1.2)
    else:
        rounded_rect(cr, 116, 30, 66, 10, 3)
        fill_path(cr, hex("#1a0e08"))
    # the flower pot on the left, tipped over once the key was under it
    if opened:
        cr.save()
        cr.translate(40, 56)
        cr.rotate(-1.3)
        cr.translate(-40, -56)
    polygon(cr, [(20, 30), (60, 30), (54, 70), (26, 70)])
    fill_path(cr, linear(20, 0, 60, 0, [(0, hex("#c8683a")), (1, hex("#8a3a1a"))]), preserve=True)
    stroke_path(cr, hex("#5a2410"), 2)
    for k in range(3):
        cr.move_to(40, 30)
        cr.curve_to(34 + k * 6, 14, 30 + k * 10, 8, 26 + k * 14, 2)
    stroke_path(cr, LEAF, 2.5)
    for k in range(3):
        cr.arc(26 + k * 14, 4, 5, 0, 2 * math.pi)
        fill_path(cr, (hex("#e8c83a"), hex("#e87a8a"), hex("#f0f0f0"))[k])
    if opened:
        cr.restore()


@picture("data/img/loc_5/table_casket.tga", 200, 150)
def table_casket(cr, cell):
    side_table(cr, False)


@picture("data/img/loc_5/table_open.tga", 200, 150)
def table_open(cr, cell):
    side_table(cr, True)


@picture("data/img/loc_5/cobwebs.tga", 200, 230)
def cobwebs(cr, cell):
    """Thick cobwebs strung across the stair, grey with dust."""
    dust = value_noise(200, 230, 24, seed=681, octaves=3)
    yy, xx = np.mgrid[0:230, 0:200]
    edge = np.clip(np.minimum(np.minimum(xx, 199 - xx), np.minimum(yy, 229 - yy)) / 30.0, 0, 1)
    paint_surface(cr, surface_from(*tint(dust, hex("#8a867c"), hex("#d8d4ca")),
                                   np.clip((dust - 0.3) * 0.9, 0, 1) * edge * 0.55), 0, 0)
    thread = (0.95, 0.95, 0.93, 0.85)
    for cx, cy, rr in ((60, 70, 70), (140, 150, 80)):
        for k in range(10):
            a = k * math.pi / 5
            cr.move_to(cx, cy)
            cr.line_to(cx + math.cos(a) * rr, cy + math.sin(a) * rr)
        stroke_path(cr, thread, 1.2)
        for r in range(12, rr, 12):
            for k in range(10):
                a0, a1 = k * math.pi / 5, (k + 1) * math.pi / 5
                cr.move_to(cx + math.cos(a0) * r, cy + math.sin(a0) * r)
                cr.line_to(cx + math.cos(a1) * r, cy + math.sin(a1) * r)
        stroke_path(cr, thread, 0.9)


@picture("data/img/loc_5/moth.tga", 32, 28)
def moth(cr, cell):
    for side in (-1, 1):
        ellipse(cr, 16 + side * 8, 12, 9, 6, side * 0.4)
        fill_path(cr, hex("#c8b894"), preserve=True)
        stroke_path(cr, hex("#6a5a40"), 1)
        cr.arc(16 + side * 9, 11, 2, 0, 2 * math.pi)
        fill_path(cr, hex("#6a5a40"))
        ellipse(cr, 16 + side * 6, 20, 5, 4, -side * 0.4)
        fill_path(cr, hex("#b0a07c"), preserve=True)
        stroke_path(cr, hex("#6a5a40"), 1)
    ellipse(cr, 16, 15, 2.5, 8)
    fill_path(cr, hex("#4a3a28"))
    for side in (-1, 1):
        cr.move_to(16, 8)
        cr.curve_to(16 + side * 2, 4, 16 + side * 5, 2, 16 + side * 7, 2)
    stroke_path(cr, hex("#4a3a28"), 1)


# ---------------------------------------------------------------------------
# l5_tower: the tower room and the warden


@picture("data/img/loc_5/tower.jpg", W, H)
def tower(cr, cell):
    wall = value_noise(W, H, 30, seed=691, octaves=5)
    paint_surface(cr, surface_from(*tint(wall, hex("#3a3630"), hex("#7a7266"))), 0, 0)
    # the curve of the round wall: lighter in the middle, dark at the sides
    fill_path_rect(cr, 0, 0, W, H, linear(0, 0, W, 0, [(0, (0, 0, 0, 0.7)), (0.5, (0, 0, 0, 0.05)),
                                                      (1, (0, 0, 0, 0.7))]))
    for y in range(30, 560, 34):
        cr.move_to(0, y)
        cr.curve_to(W / 3, y + 18, W * 2 / 3, y + 18, W, y)
    stroke_path(cr, alpha(hex("#2a2620"), 0.5), 1.5)
    # the great window with the night and the valley below
    arch(cr, 400, 100, 224, 280)
    cr.save()
    cr.clip_preserve()
    fill_path(cr, linear(0, 100, 0, 380, [(0, NIGHT), (0.7, DUSK), (1, hex("#3a3a5a"))]))
    stars(cr, W, H, 40, seed=692, max_y=300)
    hills(cr, W, H, 330, 20, hex("#1e1e30"), hex("#141422"), seed=693)
    for x in (430, 470, 560, 590):
        glow(cr, x, 340, 6, AMBER_LIGHT, 0.2)
    cr.restore()
    stroke_path(cr, hex("#2a2420"), 10)
    cr.move_to(512, 100)
    cr.line_to(512, 380)
    cr.move_to(400, 240)
    cr.line_to(624, 240)
    stroke_path(cr, hex("#2a2420"), 6)
    fill_path_rect(cr, 390, 376, 244, 14, linear(0, 376, 0, 390, [(0, lighten(STONE, 0.1)), (1, STONE_DARK)]))
    # the floor
    paint_surface(cr, wood_texture(W, H - 560, seed=694, base=darken(WOOD, 0.35)), 0, 560)
    fill_path_rect(cr, 0, 560, W, 30, linear(0, 560, 0, 590, [(0, (0, 0, 0, 0.5)), (1, (0, 0, 0, 0))]))
    # the table by the window where the lamp stands
    for x in (552, 680):
        cr.rectangle(x, 450, 12, 120)
        fill_path(cr, WOOD_DARK)
    wood_shape(cr, lambda c: rounded_rect(c, 530, 436, 180, 18, 4), W, H, seed=695, vertical=False)
    # the door down on the left wall
    arch(cr, 40, 250, 90, 230)
    fill_path(cr, linear(0, 250, 0, 480, [(0, hex("#1a120c")), (1, hex("#0a0604"))]), preserve=True)
    stroke_path(cr, STONE_DARK, 6)
    for k in range(3):
        polygon(cr, [(56 + k * 4, 470 - k * 30), (114 - k * 4, 470 - k * 30), (110 - k * 4, 480 - k * 30),
                     (60 + k * 4, 480 - k * 30)])
        fill_path(cr, alpha(WOOD, 0.6))
    vignette(cr, W, H, 0.55)


def lamp(cr, lit):
    """The amber lamp: a brass lantern with a ring on top; lit, its heart
    glows through the glass."""
    if lit:
        glow(cr, 50, 76, 70, AMBER_LIGHT, 0.8)
    cr.arc(50, 12, 9, 0, 2 * math.pi)
    stroke_path(cr, BRASS_DARK, 4)
    shaded(cr, lambda c: polygon(c, [(22, 34), (50, 18), (78, 34)]), BRASS, width=1.5)
    rounded_rect(cr, 26, 34, 48, 80, 6)
    fill_path(cr, radial(50, 76, 4, 50, [(0, hex("#fff6c8")), (0.4, AMBER_LIGHT), (1, AMBER)]) if lit
              else linear(26, 0, 74, 0, [(0, hex("#4a4a52")), (1, hex("#24242c"))]), preserve=True)
    stroke_path(cr, BRASS_DARK, 2)
    if lit:
        cr.arc(50, 76, 12, 0, 2 * math.pi)
        fill_path(cr, radial(46, 72, 1, 13, [(0, hex("#ffffff")), (1, AMBER)]))
    else:
        cr.arc(50, 76, 12, 0, 2 * math.pi)
        stroke_path(cr, alpha(hex("#8a8a90"), 0.6), 1.5)
    for x in (26, 50, 74):
        cr.move_to(x, 34)
        cr.line_to(x, 114)
    stroke_path(cr, BRASS_DARK, 3)
    shaded(cr, lambda c: rounded_rect(c, 18, 114, 64, 14, 4), BRASS, width=1.5)
    cr.move_to(34, 46)
    cr.line_to(34, 100)
    stroke_path(cr, (1, 1, 1, 0.3 if not lit else 0.6), 2)


@picture("data/img/loc_5/lamp_dark.tga", 100, 140)
def lamp_dark(cr, cell):
    lamp(cr, False)


@picture("data/img/loc_5/lamp_lit.tga", 100, 140)
def lamp_lit(cr, cell):
    lamp(cr, True)


def warden_figure(cr, lit):
    """An old woman in a long dress and a shawl, her hands folded: a black
    shadow against the light, or seen in the lamp's glow."""
    dress = darken(SHAWL, 0.3) if lit else hex("#0e0c12")
    shawl = SHAWL if lit else hex("#16141c")
    skin = SKIN if lit else hex("#1a1820")
    hair = hex("#c8c4bc") if lit else hex("#14121a")
    # the dress falling to the floor
    cr.move_to(60, 120)
    cr.curve_to(40, 220, 20, 300, 14, 356)
    cr.line_to(166, 356)
    cr.curve_to(160, 300, 140, 220, 120, 120)
    cr.close_path()
    fill_path(cr, linear(14, 0, 166, 0, [(0, lighten(dress, 0.15)), (1, darken(dress, 0.3))]), preserve=True)
    stroke_path(cr, hex("#08060a"), 2)
    # the shawl over the shoulders
    cr.move_to(44, 110)
    cr.curve_to(60, 90, 120, 90, 136, 110)
    cr.curve_to(150, 160, 130, 200, 90, 214)
    cr.curve_to(50, 200, 30, 160, 44, 110)
    cr.close_path()
    fill_path(cr, linear(30, 90, 150, 214, [(0, lighten(shawl, 0.2)), (1, darken(shawl, 0.35))]), preserve=True)
    stroke_path(cr, hex("#08060a"), 2)
    if lit:
        for k in range(5):
            cr.move_to(60 + k * 14, 196 - abs(k - 2) * 4)
            cr.line_to(62 + k * 14, 212 - abs(k - 2) * 3)
        stroke_path(cr, lighten(shawl, 0.3), 2)
    # folded hands
    ellipse(cr, 90, 200, 16, 9)
    fill_path(cr, skin, preserve=True)
    stroke_path(cr, hex("#08060a"), 1.5)
    # the head: hair in a bun, the face
    cr.arc(90, 28, 12, 0, 2 * math.pi)
    fill_path(cr, hair)
    ellipse(cr, 90, 62, 26, 32)
    fill_path(cr, radial(84, 54, 2, 34, [(0, lighten(skin, 0.15)), (1, darken(skin, 0.2))]) if lit else skin,
              preserve=True)
    stroke_path(cr, hex("#08060a"), 1.5)
    cr.move_to(64, 58)
    cr.curve_to(66, 32, 114, 32, 116, 58)
    cr.curve_to(108, 42, 72, 42, 64, 58)
    fill_path(cr, hair)
    if lit:
        for ex in (80, 100):  # eyes, a nose, kind wrinkles
            cr.arc(ex, 60, 3, 0, 2 * math.pi)
            fill_path(cr, hex("#3a2a20"))
            cr.move_to(ex - 6, 54)
            cr.line_to(ex + 5, 53)
            stroke_path(cr, hex("#8a6a5a"), 1.2)
        cr.move_to(90, 62)
        cr.line_to(88, 72)
        cr.line_to(92, 73)
        stroke_path(cr, darken(SKIN, 0.35), 1.2)
    else:
        glow(cr, 90, 62, 50, AMBER_LIGHT, 0.12)
        for ex in (80, 100):  # two glints in the dark
            cr.arc(ex, 60, 2, 0, 2 * math.pi)
            fill_path(cr, (1, 0.9, 0.6, 0.8))


@picture("data/img/loc_5/warden_shadow.tga", 180, 360)
def warden_shadow(cr, cell):
    warden_figure(cr, False)


@picture("data/img/loc_5/warden_lit.tga", 180, 360)
def warden_lit(cr, cell):
    warden_figure(cr, True)


@picture("data/img/loc_5/warden_lids.tga", 180, 360)
def warden_lids(cr, cell):
    """Her eyelids, shown for a blink."""
    for ex in (80, 100):
        ellipse(cr, ex, 60, 5, 4)
        fill_path(cr, darken(SKIN, 0.1), preserve=True)
        stroke_path(cr, hex("#8a6a5a"), 1)


@picture("data/img/loc_5/warden_mouth.tga", 180, 360)
def warden_mouth(cr, cell):
    cr.move_to(82, 80)
    cr.curve_to(86, 83, 94, 83, 98, 80)
    stroke_path(cr, hex("#8a4a40"), 2)


@picture("data/img/loc_5/warden_speak.tga", 180, 360)
def warden_speak(cr, cell):
    ellipse(cr, 90, 81, 7, 4)
    fill_path(cr, hex("#5a2a24"), preserve=True)
    stroke_path(cr, hex("#8a4a40"), 1.5)


# ---------------------------------------------------------------------------
# Sounds: the manor's music, the night, the hall's clock, the tower's wind


@sound("data/sound/music/m_manor.ogg", channels=2, quality=0.3)
def manor_music():
    """A waltz in E minor, slow and a little uneasy: 16 bars of three beats at 84."""
    beat = 60.0 / 84.0
    bar = 3 * beat
    chords = [("E3", "G3", "B3"), ("C3", "E3", "G3"), ("A2", "C3", "E3"), ("B2", "D#3", "F#3")]
    bars = 16
    track = Track(bars * bar)
    tune = ["B4", "G4", "E4", "F#4", "G4", "A4", "B4", "C5", "B4", "A4", "G4", "F#4", "E4", "G4", "B4", "E5"]
    for i in range(bars):
        freqs = [note(n) for n in chords[(i // 2) % len(chords)]]
        start = i * bar
        track.place(tone(freqs[0] / 2, bar, ((1, 1.0), (2, 0.4)), 0.01, 0.9), start, 0.3, wrap=True)
        for k in (1, 2):
            track.place(pad(freqs, beat * 0.9, attack=0.02, release=0.3, vibrato=0.02), start + k * beat, 0.16,
                        wrap=True)
        track.place(pluck(note(tune[i % len(tune)]), 2.2, 0.45, 0.8), start, 0.2, pan=0.2, wrap=True)
    track.echo(beat * 0.66, 0.3, 3)
    return track.mixed(0.8)


@sound("data/sound/quest/amb_night.ogg", channels=2, quality=0.3)
def night_ambience():
    """A night outside: soft wind and crickets, 10 s."""
    seconds = 10.0
    track = Track(seconds)
    track.place(normalise(smooth(noise(seconds, seed=701), 50)), 0, 0.25, wrap=True)
    tt = times(0.08)
    chirp = np.sin(2 * np.pi * 4400 * tt) * envelope(0.08, 0.005, 0.03)
    rng = np.random.default_rng(702)
    for k in range(40):
        at = rng.random() * seconds
        for j in range(3):
            track.place(chirp, at + j * 0.1, 0.06, pan=rng.random() * 2 - 1, wrap=True)
    return track.mixed(0.5)


@sound("data/sound/quest/amb_clock.ogg", channels=2, quality=0.3)
def clock_ambience():
    """The hall's long-case clock ticking in the quiet, with the fire's crackle, 8 s."""
    seconds = 8.0
    track = Track(seconds)
    tick = smooth(noise(0.03, seed=711), 2) * envelope(0.03, 0.001, 0.008)
    for k in range(16):
        track.place(tick * (1.0 if k % 2 else 0.7), k * 0.5, 0.5, pan=-0.3, wrap=True)
    crackle = smooth(noise(0.02, seed=712), 1) * envelope(0.02, 0.001, 0.005)
    rng = np.random.default_rng(713)
    for _ in range(30):
        track.place(crackle, rng.random() * seconds, 0.2, pan=-0.6, wrap=True)
    track.place(normalise(smooth(noise(seconds, seed=714), 120)), 0, 0.08, wrap=True)
    return track.mixed(0.5)


@sound("data/sound/quest/amb_wind.ogg", channels=2, quality=0.3)
def wind_ambience():
    """Wind moaning round the tower, 10 s."""
    seconds = 10.0
    track = Track(seconds)
    t = times(seconds)
    howl = np.sin(2 * np.pi * (220 + 40 * np.sin(2 * np.pi * t / 5)) * t) * (0.5 + 0.5 * np.sin(2 * np.pi * t / seconds))
    track.place(howl * smooth(noise(seconds, seed=721), 400) * 8, 0, 0.2, pan=0.3, wrap=True)
    track.place(normalise(smooth(noise(seconds, seed=722), 30)), 0, 0.3, wrap=True)
    return track.mixed(0.5)


# ---------------------------------------------------------------------------
# Mock-ups


@mockup("location 5, the manor gates: the rusty gate, the well, the shed, the flowerbed")
def gates_mockup(s):
    s.picture("data/img/loc_5/gates.jpg", 0, 0)
    s.picture("data/img/loc_5/gates_stuck.tga", 400, 230)
    s.picture("data/img/loc_5/hinge_rusty.tga", 638, 290)
    s.picture("data/img/loc_5/hinge_oiled.tga", 638, 480)
    s.picture("data/img/loc_5/well.tga", 140, 320)
    s.picture("data/img/loc_5/bed_fresh.tga", 700, 540)
    s.picture("data/img/loc_5/oil_can.tga", 748, 520)
    s.picture("data/img/loc_5/shard.tga", 280, 600)
    s.picture("data/img/loc_5/amber_shards.tga", 560, 620)
    s.picture("data/img/loc_5/amber_whole.tga", 630, 620)


@mockup("location 5, the hall: the fire, the mixed painting, the side table, the webbed stairs")
def hall_mockup(s):
    s.picture("data/img/loc_5/hall.jpg", 0, 0)
    s.picture("data/img/loc_5/fireplace_glow.tga", 120, 380)
    s.picture("data/img/loc_5/painting_mixed.tga", 402, 130)
    s.picture("data/img/loc_5/table_casket.tga", 412, 420)
    s.picture("data/img/loc_5/cobwebs.tga", 690, 190)
    s.picture("data/img/loc_5/moth.tga", 520, 330)


@mockup("location 5, the hall after its puzzles: the painting swung open, the table's casket open, amber in both")
def hall_done_mockup(s):
    s.picture("data/img/loc_5/hall.jpg", 0, 0)
    s.picture("data/img/loc_5/painting_done.tga", 402, 130)
    s.picture("data/img/loc_5/table_open.tga", 412, 420)
    s.picture("data/img/loc_5/shard.tga", 492, 196)
    s.picture("data/img/loc_5/shard.tga", 492, 430)


@mockup("location 5, the tower room: the warden in shadow beside the dark lamp")
def tower_mockup(s):
    s.picture("data/img/loc_5/tower.jpg", 0, 0)
    s.picture("data/img/loc_5/warden_shadow.tga", 300, 190)
    s.picture("data/img/loc_5/lamp_dark.tga", 570, 300)
    s.picture("data/img/interface/balloon.tga", 480, 100)


@mockup("location 5, the lamp lit: the warden seen in its light, speaking")
def tower_lit_mockup(s):
    s.picture("data/img/loc_5/tower.jpg", 0, 0)
    s.picture("data/img/loc_5/warden_lit.tga", 300, 190)
    s.picture("data/img/loc_5/warden_speak.tga", 300, 190)
    s.picture("data/img/loc_5/lamp_lit.tga", 570, 300)
