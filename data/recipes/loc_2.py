"""Location 2, the old mill: the pictures of its yard, its millpond and its
inside, the miller's cupboard (a close-up), the scene objects, its music and
ambient sounds (data/menu/levels/loc_2/).

Places in pixels of the 1024 x 768 screen, top-left corners:

  yard.jpg            the mill at dusk: its stone ground floor and timber storey
                      (380, 120)-(760, 560) with a lamp carved over the door, the
                      millrace at the bottom left, a cart at the right
    wheel.tga         300 x 300 at (150, 250): the water wheel, eight spokes (it turns
                      by a sixteenth of a turn at a time, "l2_wheel_turn")
    wedge.tga         64 x 44 at (404, 500): the wedge jammed under the wheel
    door_locked.tga   100 x 180 at (520, 380): the mill door, shut
    door_open.tga     100 x 180 at (520, 380): open on the dark inside
    moss.tga          70 x 80 at (560, 430): moss over the door's lock
    sacks.tga         190 x 140 at (790, 390): flour sacks stacked on the cart
    sacks_fallen.tga  260 x 240 at (740, 390): the sacks tumbled off the cart into
                      the yard in front of it
    sacks_glow.tga    190 x 140 at (790, 390): their highlight (glow)
    key.tga           64 x 34 at (850, 500): the mill key, found under the sacks
    spade.tga         50 x 130 at (690, 430): the spade against the wall
    sign.tga          90 x 110 at (440, 570): a signpost pointing to the pond
  pond.jpg            the millpond seen from its bank: clear water from y 190 down,
                      the far bank with reeds at the top; the fish swim in it
    bank_soft.tga     150 x 76 at (600, 112): soft earth on the far bank
    bank_dug.tga      150 x 76 at (600, 112): dug up
    cog.tga           70 x 70 at (640, 116): the missing cog
    dragonfly.tga     64 x 46: the dragonfly darting over the water
    dragonfly_rest.tga 64 x 46: perched, wings still
    sign_back.tga     90 x 110 at (790, 82): the signpost back to the yard
  inside.jpg          inside the mill: beams, the great gear on the wall at the
                      left, the door out (20, 200)-(130, 460)
    gearbox_missing.tga, gearbox_rusty.tga, gearbox.tga  260 x 260 at (160, 150):
                      the gear train without its cog, rusty, oiled
    cupboard_closed.tga, cupboard_open.tga, cupboard_taken.tga   160 x 240 at (780, 230):
                      locked, open with the oil can, open once the can is taken
    painting_mixed.tga, painting.tga   200 x 140 at (500, 120): the lake and the
                      lighthouse in five panels, mixed and whole
    millstone.tga, millstone_rusty.tga, millstone_open.tga  260 x 170 at (430, 430)
    lantern.tga       60 x 90 at (530, 466): Uncle Tobin's lantern
  cupboard.jpg        the cupboard's close-up (a tab)
    oil.tga           70 x 76 at (476, 266): the oil can, on the lower shelf
"""

import math

import numpy as np

from kit import mockup, picture, sound
from kit.draw import (AMBER, AMBER_LIGHT, BERRY, BRASS, BRASS_DARK, DUSK, INK, LEAF, PARCHMENT, TEAL, WOOD,
                      WOOD_DARK, WOOD_LIGHT, alpha, darken, drop_shadow, ellipse, fill_path, fill_path_rect, glow,
                      hex, hills, lighten, linear, paint_surface, pine, polygon, radial, rounded_rect, shaded,
                      stroke_path, surface_from, text, tint, value_noise, vignette, wood_texture)
from kit.places import (PLASTER, ROOF, STONE, STONE_DARK, floor_boards, key, keyhole, lake_painting, lantern,
                        masonry, plank_door, planks, sack, spade, window)
from kit.synth import Track, envelope, noise, normalise, note, pad, pluck, smooth, times, tone

W, H = 1024, 768
GROUND = 560
IMG = "data/img/loc_2/"
WATER = hex("#3c6a78")
# the miller's jars, in the cupboard and in its close-up
JAR_COLOURS = (hex("#6a8a5a"), hex("#aa8a4a"), hex("#8a5a4a"), TEAL)
WATER_DEEP = hex("#1f3a48")
MOSS = hex("#4f7a34")
RUST = hex("#a0522d")


# ---------------------------------------------------------------------------
# Shared pieces


def gear(cr, cx, cy, r, teeth, colour, width=None, gap=None, hub=True):
    """A wooden or brass gear: a toothed rim, spokes and a hub; gap leaves one
    tooth out (the index of the missing tooth)."""
    width = width or r * 0.18
    cr.new_path()
    for k in range(teeth * 2):
        a0 = 2 * math.pi * k / (teeth * 2)
        a1 = 2 * math.pi * (k + 1) / (teeth * 2)
        rr = r if k % 2 == 0 and (gap is None or k // 2 != gap) else r - width
        cr.arc(cx, cy, rr, a0, a1)
    cr.close_path()
    cr.new_sub_path()
    cr.arc_negative(cx, cy, r * 0.62, 2 * math.pi, 0)
    fill_path(cr, linear(cx - r, cy - r, cx + r, cy + r, [(0, lighten(colour, 0.3)), (1, darken(colour, 0.35))]),
              preserve=True)
    stroke_path(cr, darken(colour, 0.6), 2)
    for k in range(4):
        a = k * math.pi / 4
        cr.move_to(cx + math.cos(a) * r * 0.64, cy + math.sin(a) * r * 0.64)
        cr.line_to(cx - math.cos(a) * r * 0.64, cy - math.sin(a) * r * 0.64)
    stroke_path(cr, darken(colour, 0.2), r * 0.12)
    if hub:
        cr.arc(cx, cy, r * 0.18, 0, 2 * math.pi)
        fill_path(cr, radial(cx - 2, cy - 2, 0, r * 0.18, [(0, lighten(colour, 0.4)), (1, darken(colour, 0.5))]))


def water(cr, x, y, w, h, seed, light=hex("#8fb8c4"), deep=WATER_DEEP):
    fill_path_rect(cr, x, y, w, h, linear(0, y, 0, y + h, [(0, light), (0.4, WATER), (1, deep)]))
    rng = np.random.default_rng(seed)
    for _ in range(int(w * h / 3000)):
        yy = y + rng.random() * h
        xx = x + rng.random() * w
        ln = 10 + rng.random() * 40
        cr.move_to(xx, yy)
        cr.line_to(xx + ln, yy)
        stroke_path(cr, (1, 1, 1, 0.08 + rng.random() * 0.12), 1.5)


def signpost(cr, w, h, facing):
    """A wooden post with an arrow board pointing left (-1) or right (1)."""
    shaded(cr, lambda c: c.rectangle(w / 2 - 6, 30, 12, h - 32), WOOD, width=2)
    cx = w / 2

    def board(c):
        tip = cx + facing * (w / 2 - 4)
        back = cx - facing * (w / 2 - 14)
        c.move_to(back, 12)
        c.line_to(tip - facing * 14, 12)
        c.line_to(tip, 30)
        c.line_to(tip - facing * 14, 48)
        c.line_to(back, 48)
        c.close_path()

    shaded(cr, board, WOOD_LIGHT, width=2)
    for k in (-1, 1):
        cr.move_to(cx - 18, 30 + k * 4)
        cr.line_to(cx + 14, 30 + k * 4)
    stroke_path(cr, alpha(WOOD_DARK, 0.6), 2)


# ---------------------------------------------------------------------------
# The yard


@picture(IMG + "yard.jpg", W, H)
def yard(cr, cell):
    fill_path_rect(cr, 0, 0, W, H, linear(0, 0, 0, 420, [(0, hex("#27305a")), (0.6, DUSK), (1, hex("#c07a50"))]))
    glow(cr, 760, 300, 260, AMBER_LIGHT, 0.3)
    hills(cr, W, H, 330, 40, hex("#5a5068"), hex("#3e3a4e"), seed=201, detail=180)
    rng = np.random.default_rng(202)
    for k in range(22):
        x = rng.random() * W
        pine(cr, x, 420 + rng.random() * 40, 80 + rng.random() * 90, hex("#1f2a28"))
    hills(cr, W, H, 470, 20, hex("#4d6b3a"), hex("#2f4a26"), seed=203, detail=120)
    # the mill: a stone ground floor, a timber storey, a steep roof
    masonry(cr, 380, 250, 380, GROUND - 250, seed=204, base=STONE, course=30)
    tex = value_noise(380, 130, 40, seed=205, octaves=3)
    paint_surface(cr, surface_from(*tint(tex, darken(PLASTER, 0.2), PLASTER)), 380, 120)
    for xx in (380, 475, 570, 665, 758):
        cr.move_to(xx, 120)
        cr.line_to(xx, 250)
    cr.move_to(380, 250)
    cr.line_to(760, 250)
    stroke_path(cr, WOOD_DARK, 8)
    polygon(cr, [(360, 124), (570, -40), (780, 124)])
    fill_path(cr, linear(0, 0, 0, 124, [(0, lighten(ROOF, 0.1)), (1, darken(ROOF, 0.35))]), preserve=True)
    stroke_path(cr, darken(ROOF, 0.6), 3)
    window(cr, 420, 150, 60, 70, lit=False)
    window(cr, 660, 150, 60, 70, lit=False)
    window(cr, 660, 300, 60, 70, lit=False, panes=(2, 2))
    # the doorway's dark frame and the little lamp carved over it
    rounded_rect(cr, 512, 372, 116, 190, 8)
    fill_path(cr, STONE_DARK)
    cr.arc(570, 345, 26, 0, 2 * math.pi)
    fill_path(cr, darken(STONE, 0.15), preserve=True)
    stroke_path(cr, STONE_DARK, 2)
    lantern(cr, 570, 322, 42, lit=False, frame=darken(STONE, 0.55))
    # the millrace under the wheel
    water(cr, 0, 470, 440, H - 470, seed=206)
    masonry(cr, 0, 450, 450, 24, seed=207, base=STONE_DARK, course=24)
    # the yard's earth, the path to the pond and the cart
    fill_path_rect(cr, 440, GROUND, W - 440, H - GROUND, linear(0, GROUND, 0, H, [(0, hex("#7a6446")),
                                                                                (1, hex("#4a3a28"))]))
    cr.move_to(500, H)
    cr.curve_to(520, 660, 560, 600, 600, GROUND)
    cr.line_to(640, GROUND)
    cr.curve_to(620, 620, 620, 680, 640, H)
    cr.close_path()
    fill_path(cr, hex("#a08a66"))
    # the cart under the sacks
    shaded(cr, lambda c: c.rectangle(780, 510, 210, 24), WOOD, width=2)
    for wx in (820, 950):
        cr.arc(wx, 560, 34, 0, 2 * math.pi)
        stroke_path(cr, WOOD_DARK, 7)
        for k in range(6):
            a = k * math.pi / 3
            cr.move_to(wx, 560)
            cr.line_to(wx + math.cos(a) * 32, 560 + math.sin(a) * 32)
        stroke_path(cr, WOOD_DARK, 3)
    cr.move_to(780, 520)
    cr.line_to(730, 600)
    stroke_path(cr, WOOD_DARK, 6)
    vignette(cr, W, H, 0.5)


def wheel_picture(cr, cx, cy, r):
    for rr, width in ((r - 6, 10), (r * 0.72, 7)):
        cr.arc(cx, cy, rr, 0, 2 * math.pi)
        stroke_path(cr, WOOD_DARK, width + 4)
        cr.arc(cx, cy, rr, 0, 2 * math.pi)
        stroke_path(cr, WOOD, width)
    for k in range(8):
        a = k * math.pi / 4
        cr.move_to(cx + math.cos(a) * r * 0.15, cy + math.sin(a) * r * 0.15)
        cr.line_to(cx + math.cos(a) * (r - 8), cy + math.sin(a) * (r - 8))
        stroke_path(cr, WOOD_DARK, 9)
        cr.move_to(cx + math.cos(a) * r * 0.15, cy + math.sin(a) * r * 0.15)
        cr.line_to(cx + math.cos(a) * (r - 8), cy + math.sin(a) * (r - 8))
        stroke_path(cr, WOOD_LIGHT, 5)
    for k in range(16):  # the paddles
        a = k * math.pi / 8 + math.pi / 16
        cr.save()
        cr.translate(cx + math.cos(a) * (r - 4), cy + math.sin(a) * (r - 4))
        cr.rotate(a)
        shaded(cr, lambda c: c.rectangle(-12, -9, 24, 18), WOOD, width=1.5, highlight=False)
        cr.restore()
    cr.arc(cx, cy, r * 0.15, 0, 2 * math.pi)
    fill_path(cr, radial(cx - 4, cy - 4, 0, r * 0.15, [(0, hex("#8a8f96")), (1, hex("#3a3d42"))]))


@picture(IMG + "wheel.tga", 300, 300)
def wheel(cr, cell):
    wheel_picture(cr, 150, 150, 146)


@picture(IMG + "wedge.tga", 64, 44)
def wedge(cr, cell):
    shaded(cr, lambda c: polygon(c, [(4, 38), (60, 30), (60, 8)]), WOOD_LIGHT, width=2)
    for k in range(3):
        cr.move_to(14 + k * 14, 34 - k * 2)
        cr.line_to(22 + k * 14, 28 - k * 5)
    stroke_path(cr, alpha(WOOD_DARK, 0.6), 1.5)


def mill_door(cr):
    plank_door(cr, 2, 2, 96, 176, seed=211, arched=True, base=hex("#5e3a24"))


@picture(IMG + "door_locked.tga", 100, 180)
def door_locked(cr, cell):
    mill_door(cr)
    keyhole(cr, 76, 110, 0.9)


@picture(IMG + "door_open.tga", 100, 180)
def door_open(cr, cell):
    rounded_rect(cr, 2, 2, 96, 176, 46)
    fill_path(cr, linear(0, 2, 0, 178, [(0, hex("#100c0a")), (1, hex("#3a2a1e"))]), preserve=True)
    stroke_path(cr, WOOD_DARK, 4)
    glow(cr, 50, 150, 40, AMBER, 0.25)
    polygon(cr, [(4, 30), (24, 40), (24, 176), (4, 176)])
    fill_path(cr, linear(4, 0, 24, 0, [(0, WOOD_DARK), (1, hex("#5e3a24"))]))


@picture(IMG + "moss.tga", 70, 80)
def moss(cr, cell):
    rng = np.random.default_rng(212)
    tex = value_noise(70, 80, 8, seed=213, octaves=3)
    yy, xx = np.mgrid[0:80, 0:70]
    d = np.hypot((xx - 35) / 33.0, (yy - 40) / 38.0)
    a = np.clip((1.05 - d) * 4, 0, 1) * np.clip(0.55 + tex, 0, 1)
    paint_surface(cr, surface_from(*tint(tex, darken(MOSS, 0.4), lighten(MOSS, 0.2)), a), 0, 0)
    for _ in range(30):
        x, y = 10 + rng.random() * 50, 10 + rng.random() * 60
        cr.arc(x, y, 1.5 + rng.random() * 2, 0, 2 * math.pi)
        fill_path(cr, alpha(lighten(MOSS, 0.35), 0.8))


def sacks_stacked(cr):
    for cx, bottom, w, h in ((50, 136, 86, 96), (136, 136, 86, 100), (94, 70, 80, 70)):
        sack(cr, cx, bottom, w, h, label=False)
        text(cr, "FLOUR", cx, bottom - h * 0.4, h * 0.16, colour=alpha(hex("#7a3b2a"), 0.85), bold=True)


@picture(IMG + "sacks.tga", 190, 140)
def sacks(cr, cell):
    sacks_stacked(cr)


@picture(IMG + "sacks_fallen.tga", 260, 240)
def sacks_fallen(cr, cell):
    """The sacks tumbled off the cart onto the yard in front of it (the ground
    lies at y 170 here), the cart bed above them bare but for spilt flour."""
    ellipse(cr, 120, 118, 70, 5)
    fill_path(cr, alpha(hex("#f4efe4"), 0.55))
    # spilt flour on the ground round them
    ellipse(cr, 130, 226, 110, 10)
    fill_path(cr, alpha(hex("#f4efe4"), 0.7))
    for cx, cy, angle, seed in ((64, 196, -1.45, 1), (192, 200, 1.4, 2), (126, 214, 0.2, 3)):
        cr.save()
        cr.translate(cx, cy)
        cr.rotate(angle)
        sack(cr, 0, 38, 76, 80, seed=seed, label=False)
        text(cr, "FLOUR", 0, 38 - 80 * 0.4, 80 * 0.16, colour=alpha(hex("#7a3b2a"), 0.85), bold=True)
        cr.restore()


@picture(IMG + "sacks_glow.tga", 190, 140)
def sacks_glow(cr, cell):
    glow(cr, 95, 78, 95, AMBER_LIGHT, 0.45)


@picture(IMG + "key.tga", 64, 34)
def mill_key(cr, cell):
    key(cr, 14, 17, 56, colour=hex("#c9a040"), angle=0.04)
    # a little lamp scratched on the bow
    cr.arc(14, 17, 3, 0, 2 * math.pi)
    stroke_path(cr, darken(BRASS, 0.6), 1)


@picture(IMG + "spade.tga", 50, 130)
def leaning_spade(cr, cell):
    spade(cr, 25, 66, 100, angle=0.08)


@picture(IMG + "sign.tga", 90, 110)
def sign(cr, cell):
    signpost(cr, 90, 110, 1)


@picture(IMG + "sign_back.tga", 90, 110)
def sign_back(cr, cell):
    signpost(cr, 90, 110, -1)


# ---------------------------------------------------------------------------
# The millpond


@picture(IMG + "pond.jpg", W, H)
def pond(cr, cell):
    fill_path_rect(cr, 0, 0, W, 120, linear(0, 0, 0, 120, [(0, hex("#2a3560")), (1, hex("#b07a58"))]))
    hills(cr, W, H, 110, 12, hex("#4a5a3a"), hex("#3a4a2e"), seed=221, detail=150)
    fill_path_rect(cr, 0, 110, W, 90, linear(0, 110, 0, 200, [(0, hex("#5a7a3e")), (1, hex("#3e5a2a"))]))
    # the mill far off at the left, its wheel and sluice at its side, clear
    # of the task note (x 8 to 328, y 50 to 140)
    shaded(cr, lambda c: c.rectangle(400, 44, 90, 74), STONE, width=1.5, highlight=False)
    polygon(cr, [(392, 46), (445, 10), (498, 46)])
    fill_path(cr, darken(ROOF, 0.2))
    cr.arc(386, 96, 22, 0, 2 * math.pi)
    stroke_path(cr, WOOD_DARK, 4)
    # the water, clear to its sandy bottom
    bottom = value_noise(W, 520, 60, seed=222, octaves=4)
    paint_surface(cr, surface_from(*tint(bottom, hex("#4a6a5a"), hex("#a8a070"))), 0, 190)
    fill_path_rect(cr, 0, 190, W, 520, linear(0, 190, 0, 710, [(0, alpha(hex("#6a9aa8"), 0.75)),
                                                             (1, alpha(WATER_DEEP, 0.55))]))
    rng = np.random.default_rng(223)
    for _ in range(160):
        y = 195 + rng.random() * 500
        x = rng.random() * W
        cr.move_to(x, y)
        cr.line_to(x + 20 + rng.random() * 50, y)
        stroke_path(cr, (1, 1, 1, 0.08 + rng.random() * 0.1), 1.5)
    # lily pads
    for _ in range(12):
        x, y = rng.random() * W, 240 + rng.random() * 380
        r = 16 + rng.random() * 16
        a = rng.random() * 6.28
        cr.move_to(x, y)
        cr.arc(x, y, r, a + 0.3, a + 2 * math.pi - 0.3)
        cr.close_path()
        fill_path(cr, linear(x - r, y - r, x + r, y + r, [(0, lighten(LEAF, 0.2)), (1, darken(LEAF, 0.3))]),
                  preserve=True)
        stroke_path(cr, darken(LEAF, 0.5), 1.5)
    # reeds along the far bank
    for _ in range(70):
        x = rng.random() * W
        h = 40 + rng.random() * 60
        cr.move_to(x, 200)
        cr.curve_to(x + 2, 200 - h * 0.5, x + 6, 200 - h * 0.8, x + 4 + rng.random() * 8, 200 - h)
        stroke_path(cr, darken(LEAF, 0.1 + rng.random() * 0.3), 2.5)
    fill_path_rect(cr, 0, 188, W, 10, alpha(hex("#2a3a2a"), 0.6))
    vignette(cr, W, H, 0.45)


@picture(IMG + "bank_soft.tga", 150, 76)
def bank_soft(cr, cell):
    ellipse(cr, 75, 44, 72, 30)
    tex = value_noise(150, 76, 10, seed=224, octaves=3)
    cr.save()
    cr.clip()
    paint_surface(cr, surface_from(*tint(tex, hex("#4a3424"), hex("#8a6a48"))), 0, 0)
    cr.restore()
    ellipse(cr, 75, 44, 72, 30)
    stroke_path(cr, alpha(hex("#3a2818"), 0.6), 2)
    for x in (40, 70, 104):
        cr.arc(x, 44, 4, 0, 2 * math.pi)
        fill_path(cr, alpha(hex("#2a1a10"), 0.5))


@picture(IMG + "bank_dug.tga", 150, 76)
def bank_dug(cr, cell):
    bank_soft(cr, cell)
    ellipse(cr, 75, 44, 36, 16)
    fill_path(cr, radial(75, 44, 4, 36, [(0, hex("#1a100a")), (1, hex("#4a3424"))]))
    for x, y in ((24, 30), (122, 34), (36, 62)):
        ellipse(cr, x, y, 14, 7)
        fill_path(cr, hex("#6a4a30"))


@picture(IMG + "cog.tga", 70, 70)
def cog(cr, cell):
    drop_shadow(cr, lambda c: c.arc(35, 35, 30, 0, 2 * math.pi), dx=2, dy=3, blur=3, strength=0.35)
    gear(cr, 35, 35, 32, 10, WOOD_LIGHT)


def dragonfly_picture(cr, spread):
    cx, cy = 32, 18
    for side in (-1, 1):
        for dy, length in ((-3, 28), (5, 24)):
            ellipse(cr, cx + side * length * 0.5 * spread, cy + dy, length * 0.5 * spread + 2, 5,
                    side * (0.2 if dy < 0 else -0.15))
            fill_path(cr, (0.85, 0.97, 1.0, 0.75), preserve=True)
            stroke_path(cr, (0.15, 0.35, 0.45, 0.9), 1.2)
    cr.move_to(cx, cy - 8)
    cr.line_to(cx, cy + 26)
    stroke_path(cr, hex("#0f3a48"), 7)
    cr.move_to(cx, cy - 8)
    cr.line_to(cx, cy + 26)
    stroke_path(cr, hex("#2aa0b0"), 4)
    cr.arc(cx, cy - 9, 5, 0, 2 * math.pi)
    fill_path(cr, hex("#1a5a6a"), preserve=True)
    stroke_path(cr, hex("#0f3a48"), 1.2)


@picture(IMG + "dragonfly.tga", 64, 46)
def dragonfly(cr, cell):
    dragonfly_picture(cr, 1.0)


@picture(IMG + "dragonfly_rest.tga", 64, 46)
def dragonfly_rest(cr, cell):
    dragonfly_picture(cr, 0.7)


# ---------------------------------------------------------------------------
# Inside the mill


@picture(IMG + "inside.jpg", W, H)
def inside(cr, cell):
    planks(cr, 0, 0, W, 520, seed=231, base=darken(WOOD, 0.25), vertical=True, board=48)
    fill_path_rect(cr, 0, 0, W, 520, linear(0, 0, 0, 520, [(0, (0, 0, 0, 0.5)), (1, (0, 0, 0, 0.1))]))
    for bx in (150, 470, 740):
        shaded(cr, lambda c, bx=bx: c.rectangle(bx, 0, 26, 520), WOOD_DARK, width=2, highlight=False)
    shaded(cr, lambda c: c.rectangle(0, 96, W, 22), WOOD_DARK, width=2, highlight=False)
    masonry(cr, 0, 520, W, H - 520, seed=232, base=hex("#7a7066"), course=34)
    fill_path_rect(cr, 0, 520, W, H - 520, linear(0, 520, 0, H, [(0, (0, 0, 0, 0.4)), (1, (0, 0, 0, 0))]))
    # light from a high window
    polygon(cr, [(820, 40), (900, 40), (700, 520), (520, 520)])
    fill_path(cr, (1, 0.85, 0.6, 0.08))
    window(cr, 820, 40, 80, 60, lit=False, panes=(2, 1))
    # the door out and flour dust on the floor
    plank_door(cr, 20, 200, 110, 260, seed=233, arched=True)
    for k in range(6):
        ellipse(cr, 300 + k * 90, 640 + (k % 2) * 30, 40, 8)
        fill_path(cr, alpha(hex("#f0e8d8"), 0.25))
    # the shaft from the wheel through the wall
    shaded(cr, lambda c: c.rectangle(130, 262, 110, 22), hex("#5a5048"), width=2)
    vignette(cr, W, H, 0.55)


def gearbox(cr, state):
    """The mill's gear train: the great crown wheel and the pinion whose cog is
    missing; rusty, or oiled and bright."""
    colour = {"missing": WOOD, "rusty": RUST, "oiled": WOOD_LIGHT}[state]
    shaded(cr, lambda c: rounded_rect(c, 6, 226, 248, 26, 6), WOOD_DARK, width=2)
    gear(cr, 112, 120, 104, 20, colour)
    if state == "missing":
        # the empty place: a shadowed recess round the bare axle pin, so the
        # whole of it takes the cog held over it, then the dashed outline
        cr.arc(214, 180, 34, 0, 2 * math.pi)
        fill_path(cr, radial(214, 180, 0, 34, [(0, alpha(INK, 0.45)), (1, alpha(INK, 0.2))]))
        cr.arc(214, 180, 7, 0, 2 * math.pi)
        fill_path(cr, BRASS_DARK)
        cr.arc(212, 178, 3, 0, 2 * math.pi)
        fill_path(cr, BRASS)
        cr.arc(214, 180, 34, 0, 2 * math.pi)
        stroke_path(cr, alpha(INK, 0.6), 3)
        cr.set_dash([6, 6])
        cr.arc(214, 180, 30, 0, 2 * math.pi)
        stroke_path(cr, alpha(AMBER_LIGHT, 0.7), 2)
        cr.set_dash([])
    else:
        gear(cr, 214, 182, 34, 10, WOOD_LIGHT if state == "oiled" else RUST)
    if state == "rusty":
        rng = np.random.default_rng(241)
        for _ in range(40):
            x, y = 20 + rng.random() * 220, 20 + rng.random() * 200
            cr.arc(x, y, 2 + rng.random() * 4, 0, 2 * math.pi)
            fill_path(cr, alpha(darken(RUST, 0.3), 0.6))
    if state == "oiled":
        for x, y in ((80, 60), (150, 100), (214, 170)):
            cr.arc(x, y, 5, 0, 2 * math.pi)
            fill_path(cr, (1, 1, 1, 0.5))


@picture(IMG + "gearbox_missing.tga", 260, 260)
def gearbox_missing(cr, cell):
    gearbox(cr, "missing")


@picture(IMG + "gearbox_rusty.tga", 260, 260)
def gearbox_rusty(cr, cell):
    gearbox(cr, "rusty")


@picture(IMG + "gearbox.tga", 260, 260)
def gearbox_oiled(cr, cell):
    gearbox(cr, "oiled")


def cupboard(cr, open_, oil=True):
    shaded(cr, lambda c: rounded_rect(c, 4, 4, 152, 232, 6), WOOD, width=3)
    if open_:
        # what the close-up (cupboard_inside) shows, small: jars along the top
        # shelf with a gap in the middle, rags, the oil can and a box below
        rounded_rect(cr, 14, 14, 132, 212, 4)
        fill_path(cr, hex("#2a1c12"))
        for y in (72, 134):
            shaded(cr, lambda c, y=y: c.rectangle(14, y, 132, 7), WOOD_LIGHT, width=1.5)
        for k, x in enumerate((20, 37, 54, 102, 119)):
            colour = JAR_COLOURS[(0, 1, 2, 1, 2)[k]]
            shaded(cr, lambda c, x=x, colour=colour: rounded_rect(c, x, 46, 13, 26, 4), colour, width=1.2)
            shaded(cr, lambda c, x=x: c.rectangle(x + 2, 43, 9, 5), PARCHMENT, width=1)
        for k in range(5):
            shaded(cr, lambda c, k=k: c.rectangle(24 + k * 10, 116, 8, 18), hex("#c9b890"), width=1)
        shaded(cr, lambda c: rounded_rect(c, 104, 124, 26, 10, 3), WOOD, width=1.2)
        if oil:
            cr.save()
            cr.translate(76, 104)
            cr.scale(0.4, 0.4)
            oil_can(cr, None)
            cr.restore()
        return
    for x in (14, 82):
        planks(cr, x, 14, 64, 212, seed=242 + x, base=WOOD_LIGHT, vertical=True, board=21)
        cr.rectangle(x, 14, 64, 212)
        stroke_path(cr, WOOD_DARK, 2)
    # the ring lock: three brass rings set with coloured stones
    for k, (dx, dy) in enumerate(((-14, -8), (14, -8), (0, 14))):
        cr.arc(80 + dx, 110 + dy, 16, 0, 2 * math.pi)
        stroke_path(cr, BRASS, 5)
        for j in range(4):
            a = j * math.pi / 2 + k
            cr.arc(80 + dx + math.cos(a) * 16, 110 + dy + math.sin(a) * 16, 3.5, 0, 2 * math.pi)
            fill_path(cr, (AMBER, TEAL, BERRY, hex("#6a8a5a"))[j])


@picture(IMG + "cupboard_closed.tga", 160, 240)
def cupboard_closed(cr, cell):
    cupboard(cr, False)


@picture(IMG + "cupboard_open.tga", 160, 240)
def cupboard_open(cr, cell):
    cupboard(cr, True)


@picture(IMG + "cupboard_taken.tga", 160, 240)
def cupboard_taken(cr, cell):
    cupboard(cr, True, oil=False)


def valley_strip(cr, x, y, w, h, k):
    """Panel k of five of the miller's painting: the lake with the lighthouse,
    the picture the changer game cuts up (kit.places.lake_painting)."""
    cr.save()
    cr.rectangle(x, y, w, h)
    cr.clip()
    cr.translate(x - k * w, y)
    lake_painting(cr, w * 5, h)
    cr.restore()


def miller_painting(cr, order):
    shaded(cr, lambda c: c.rectangle(2, 2, 196, 136), hex("#c99a3e"), width=2)
    pw = 172 / 5
    for slot, k in enumerate(order):
        valley_strip(cr, 14 + slot * pw, 14, pw, 112, k)
        cr.move_to(14 + slot * pw, 14)
        cr.line_to(14 + slot * pw, 126)
    stroke_path(cr, alpha(INK, 0.5), 1.5)
    cr.rectangle(14, 14, 172, 112)
    stroke_path(cr, darken(hex("#c99a3e"), 0.5), 2)


@picture(IMG + "painting_mixed.tga", 200, 140)
def painting_mixed(cr, cell):
    miller_painting(cr, (3, 0, 4, 1, 2))


@picture(IMG + "painting.tga", 200, 140)
def painting_whole(cr, cell):
    miller_painting(cr, (0, 1, 2, 3, 4))


def millstone(cr, state):
    ellipse(cr, 130, 140, 126, 28)
    fill_path(cr, (0, 0, 0, 0.35))
    shaded(cr, lambda c: (c.rectangle(8, 96, 244, 46)), hex("#6a6058"), width=2, highlight=False)
    ellipse(cr, 130, 96, 122, 30)
    fill_path(cr, hex("#8a8078"), preserve=True)
    stroke_path(cr, hex("#3a342e"), 2)
    if state == "open":
        ellipse(cr, 130, 96, 60, 15)
        fill_path(cr, radial(130, 96, 4, 60, [(0, hex("#2a2018")), (1, hex("#5a5048"))]))
        glow(cr, 130, 96, 50, AMBER_LIGHT, 0.3)
        cr.save()
        cr.translate(200, 40)
        cr.rotate(0.25)
        ellipse(cr, 40, 30, 90, 22)
        fill_path(cr, hex("#9a9088"), preserve=True)
        stroke_path(cr, hex("#3a342e"), 2)
        cr.restore()
        return
    ellipse(cr, 130, 70, 110, 26)
    fill_path(cr, linear(20, 44, 240, 96, [(0, hex("#b0a698")), (1, hex("#6a6058"))]), preserve=True)
    stroke_path(cr, hex("#3a342e"), 2.5)
    ellipse(cr, 130, 70, 20, 6)
    fill_path(cr, hex("#2a241e"))
    for k in range(8):
        a = k * math.pi / 4
        cr.move_to(130 + math.cos(a) * 24, 70 + math.sin(a) * 6)
        cr.line_to(130 + math.cos(a) * 100, 70 + math.sin(a) * 24)
    stroke_path(cr, alpha(hex("#3a342e"), 0.5), 1.5)
    # the carved dial on its rim: three rings round a sun
    cr.arc(64, 118, 14, 0, 2 * math.pi)
    stroke_path(cr, hex("#3a342e"), 2)
    cr.arc(64, 118, 5, 0, 2 * math.pi)
    fill_path(cr, AMBER)
    if state == "rusty":
        rng = np.random.default_rng(244)
        for _ in range(30):
            x, y = 20 + rng.random() * 220, 50 + rng.random() * 60
            cr.arc(x, y, 2 + rng.random() * 3, 0, 2 * math.pi)
            fill_path(cr, alpha(RUST, 0.6))


@picture(IMG + "millstone.tga", 260, 170)
def millstone_still(cr, cell):
    millstone(cr, "still")


@picture(IMG + "millstone_rusty.tga", 260, 170)
def millstone_rusty(cr, cell):
    millstone(cr, "rusty")


@picture(IMG + "millstone_open.tga", 260, 170)
def millstone_open(cr, cell):
    millstone(cr, "open")


@picture(IMG + "lantern.tga", 60, 90)
def tobins_lantern(cr, cell):
    lantern(cr, 30, 0, 88, lit=False, frame=hex("#5a4a3a"))


# ---------------------------------------------------------------------------
# The cupboard's close-up


@picture(IMG + "cupboard.jpg", W, H)
def cupboard_inside(cr, cell):
    fill_path_rect(cr, 0, 0, W, H, hex("#1e140e"))
    planks(cr, 120, 60, 784, 640, seed=251, base=darken(WOOD, 0.35), vertical=True, board=56)
    fill_path_rect(cr, 120, 60, 784, 640, radial(512, 380, 60, 520, [(0, (1, 0.8, 0.5, 0.08)), (1, (0, 0, 0, 0.5))]))
    # the lower shelf stands above the owl's balloon (y 362 to 512), which
    # opens as the cupboard does
    for y in (240, 340):
        shaded(cr, lambda c, y=y: c.rectangle(130, y, 764, 20), WOOD_LIGHT, width=2)
    rng = np.random.default_rng(252)
    for k in range(7):
        x = 170 + k * 100 + rng.random() * 20
        if 420 < x < 600:
            continue
        colour = JAR_COLOURS[k % 4]
        shaded(cr, lambda c, x=x, colour=colour: rounded_rect(c, x, 160, 50, 80, 10), colour, width=2)
        shaded(cr, lambda c, x=x: c.rectangle(x + 10, 150, 30, 14), PARCHMENT, width=1.5)
    for k in range(5):
        shaded(cr, lambda c, k=k: c.rectangle(180 + k * 60, 280, 46, 60), hex("#c9b890"), width=1.5)
    shaded(cr, lambda c: rounded_rect(c, 640, 290, 150, 50, 8), WOOD, width=2)
    vignette(cr, W, H, 0.6)


@picture(IMG + "oil.tga", 70, 76)
def oil_can(cr, cell):
    shaded(cr, lambda c: (c.move_to(12, 72), c.line_to(12, 34), c.curve_to(12, 20, 50, 20, 50, 34), c.line_to(50, 72),
                          c.close_path()), hex("#7a8a4a"), width=2)
    cr.move_to(46, 36)
    cr.line_to(66, 10)
    stroke_path(cr, hex("#5a6a3a"), 5)
    shaded(cr, lambda c: rounded_rect(c, 24, 14, 14, 10, 3), BRASS, width=1.5)
    cr.move_to(16, 40)
    cr.curve_to(-2, 44, -2, 64, 16, 66)
    stroke_path(cr, hex("#3a3a3a"), 3)
    ellipse(cr, 31, 52, 11, 8)
    fill_path(cr, alpha(AMBER_LIGHT, 0.7))


# ---------------------------------------------------------------------------
# Sounds


@sound("data/sound/music/m_loc_2.ogg", channels=2, quality=0.3)
def mill_music():
    """The mill's tune: a steady 2/4 over a drone in D minor, like a wheel
    turning, 16 bars at 84 beats a minute."""
    beat = 60.0 / 84.0
    bar = 4 * beat
    chords = [("D3", "F3", "A3"), ("A#2", "D3", "F3"), ("C3", "E3", "G3"), ("A2", "C#3", "E3")]
    tune = ["D5", "E5", "F5", "A5", "G5", "F5", "E5", "C5", "D5", "A4", "A#4", "C5", "D5", "E5", "C#5", "A4"]
    bars = 16
    track = Track(bars * bar)
    for i in range(bars):
        freqs = [note(n) for n in chords[i % len(chords)]]
        start = i * bar
        track.place(pad(freqs, bar + 1.0, attack=0.6, release=1.0), start, 0.28, wrap=True)
        track.place(tone(note("D2"), bar, ((1, 1.0), (2, 0.4)), 0.05, 1.5), start, 0.18, wrap=True)
        for j in range(4):
            track.place(pluck(freqs[(i + j) % 3] * 2, 0.7, 0.4, 0.3), start + j * beat, 0.12, pan=0.3, wrap=True)
        track.place(pluck(note(tune[i]), 1.8, 0.5, 0.7), start + beat, 0.2, pan=-0.2, wrap=True)
        track.place(pluck(note(tune[(i + 5) % len(tune)]), 1.2, 0.5, 0.6), start + 3 * beat, 0.14, pan=-0.3,
                    wrap=True)
    track.echo(beat * 0.5, 0.25, 2)
    return track.mixed(0.8)


def running_water(seconds, seed, level=1.0):
    s = noise(seconds, seed) - smooth(noise(seconds, seed), 3)
    s = smooth(s, 2) * (0.6 + 0.4 * np.sin(np.arange(len(s)) / 44100 * 2 * np.pi * 0.25) ** 2)
    return s * level


@sound("data/sound/loc_2/l2_stream.ogg", channels=2)
def stream():
    """The millrace babbling: filtered noise with a slow swell, an 8 s loop."""
    track = Track(8.0)
    track.place(running_water(8.0, 261), 0.0, 0.7, pan=-0.4, wrap=True)
    track.place(running_water(8.0, 262), 2.0, 0.5, pan=0.4, wrap=True)
    return track.mixed(0.45)


@sound("data/sound/loc_2/l2_wheel.ogg", channels=2)
def wheel_turning():
    """The wheel at work: a paddle slapping the water every half second and
    a wooden creak each turn, over the stream; a 4 s loop."""
    track = Track(4.0)
    track.place(running_water(4.0, 263, 0.6), 0.0, 0.6, wrap=True)
    for k in range(8):
        slap = smooth(noise(0.12, 264 + k), 6) * envelope(0.12, 0.002, 0.03)
        track.place(slap, k * 0.5, 0.6, pan=-0.3, wrap=True)
    t = times(0.6)
    creak = np.sin(2 * np.pi * (180 + 40 * np.sin(t * 9)) * t) * envelope(0.6, 0.05, 0.3) * 0.5
    track.place(creak, 1.2, 0.5, pan=-0.3, wrap=True)
    return track.mixed(0.5)


@sound("data/sound/loc_2/l2_drip.ogg", channels=2)
def drip():
    """Water dripping somewhere in the still mill: a 6 s loop."""
    track = Track(6.0)
    for at, f in ((0.4, 1400), (1.9, 1250), (3.1, 1500), (4.6, 1320)):
        t = times(0.25)
        d = np.sin(2 * np.pi * (f + 600 * np.exp(-t * 30)) * t) * envelope(0.25, 0.001, 0.05)
        track.place(d, at, 0.4, pan=0.5, wrap=True)
    return track.mixed(0.35)


@sound("data/sound/loc_2/l2_gears.ogg", channels=2)
def gears_turning():
    """The mill's gears clacking round: a 2 s loop."""
    track = Track(2.0)
    for k in range(10):
        clack = smooth(noise(0.06, 270 + k), 3) * envelope(0.06, 0.001, 0.012)
        clack += tone(700 + (k % 3) * 90, 0.06, ((1, 0.5),), 0.001, 0.015)
        track.place(clack, k * 0.2, 0.5 if k % 2 == 0 else 0.35, pan=-0.2, wrap=True)
    return track.mixed(0.45)


# ---------------------------------------------------------------------------
# Mock-ups


@mockup("location 2, the mill yard: the wheel with its wedge, the mossy lock, the sacks on the cart, the spade")
def yard_mockup(s):
    s.picture(IMG + "yard.jpg", 0, 0)
    s.picture(IMG + "wheel.tga", 150, 250)
    s.picture(IMG + "wedge.tga", 404, 500)
    s.picture(IMG + "door_locked.tga", 520, 380)
    s.picture(IMG + "moss.tga", 560, 430)
    s.picture(IMG + "sacks.tga", 790, 390)
    s.picture(IMG + "spade.tga", 690, 430)
    s.picture(IMG + "sign.tga", 440, 570)


@mockup("location 2, the millpond: the dragonfly, the soft bank, fish in the water")
def pond_mockup(s):
    s.picture(IMG + "pond.jpg", 0, 0)
    s.picture(IMG + "bank_soft.tga", 600, 112)
    s.picture(IMG + "dragonfly.tga", 420, 330)
    s.picture(IMG + "sign_back.tga", 790, 82)
    s.picture("data/img/animals/fish.tga", 300, 300, frame=0, frames=8)
    s.picture("data/img/animals/fish_ten.tga", 300, 560)


@mockup("location 2, inside the mill: the gears without their cog, the ring-locked cupboard, the painting, the millstone")
def inside_mockup(s):
    s.picture(IMG + "inside.jpg", 0, 0)
    s.picture(IMG + "gearbox_missing.tga", 160, 150)
    s.picture(IMG + "cupboard_closed.tga", 780, 230)
    s.picture(IMG + "painting_mixed.tga", 500, 120)
    s.picture(IMG + "millstone_rusty.tga", 430, 430)


@mockup("location 2, later: the gears oiled, the cupboard open, the painting whole, the millstone aside, the lantern")
def inside_later_mockup(s):
    s.picture(IMG + "inside.jpg", 0, 0)
    s.picture(IMG + "gearbox.tga", 160, 150)
    s.picture(IMG + "cupboard_open.tga", 780, 230)
    s.picture(IMG + "painting.tga", 500, 120)
    s.picture(IMG + "millstone_open.tga", 430, 430)
    s.picture(IMG + "lantern.tga", 530, 466)
    s.picture(IMG + "cog.tga", 20, 600)
    s.picture(IMG + "key.tga", 100, 620)
    s.picture(IMG + "oil.tga", 180, 600)


@mockup("location 2, the cupboard's close-up with the oil can")
def cupboard_mockup(s):
    s.picture(IMG + "cupboard.jpg", 0, 0)
    s.picture(IMG + "oil.tga", 476, 266)
