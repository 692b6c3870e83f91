"""Location 3, the lighthouse: the pictures of its shore, the keeper's room
in the tower and the lamp room, the keeper's cabinet and the view through the
spyglass (close-ups), the scene objects, the fisherman who talks with the
guide, its music and ambient sounds (data/menu/levels/loc_3/).

Places in pixels of the 1024 x 768 screen, top-left corners:

  shore.jpg           the lake shore at dusk: a jetty with boats at the left, sand in
                      front, the lighthouse on its rocks at the right (its door
                      (720, 400)-(800, 560))
    fisher_*.tga      170 x 130 at (170, 300): the fisherman on the jetty, his
                      eyelids, his mouth shut and open
    fisher_glow.tga   200 x 160 at (156, 284): his highlight (glow)
    key.tga           64 x 34 at (350, 412): the keeper's key on the jetty
    crab.tga          64 x 48: the crab on the sand
    mound.tga         140 x 70 at (480, 570): a mound of sand; mound_dug.tga dug up
    fuse.tga          60 x 40 at (520, 578): a spare fuse for the signal board
    door_boarded.tga, door_locked.tga, door_open.tga  80 x 160 at (720, 400)
  tower.jpg           the keeper's round room: stone walls, a desk with the logbook,
                      the door down at the left (20, 220)-(130, 460)
    dust.tga          140 x 90 at (460, 426): dust on the logbook
    board_off.tga, board_ready.tga, board_lit.tga   200 x 160 at (380, 170): the
                      signal board without its fuse, ready, its lamps lit
    magic_lantern.tga, magic_lantern_lit.tga   140 x 130 at (150, 230): the keeper's
                      magic lantern, dark and shining
    stairs_dark.tga, stairs_lit.tga   170 x 420 at (790, 120): the spiral stair up
  lamp.jpg            the lamp room: windows all round onto the night lake
    hatch.tga         130 x 90 at (180, 560): the hatch down to the keeper's room
    cradle_dark.tga, cradle_glow.tga   220 x 220 at (400, 260): the empty lamp cradle
    amber.tga         56 x 48 at (482, 334): the piece of amber
    cabinet_locked.tga, cabinet_open.tga   160 x 240 at (140, 200)
    window_bare.tga, window_spyglass.tga   200 x 250 at (700, 150): the window toward
                      the manor, with and without the spyglass on its stand
  cabinet.jpg         the cabinet's close-up (a tab)
    spyglass.tga      80 x 40 at (500, 380): the keeper's spyglass on the lower shelf
  view.jpg            through the spyglass: the manor on its hill, one window lit
"""

import math

import numpy as np

from kit import mockup, picture, sound
from kit.draw import (AMBER, AMBER_LIGHT, BERRY, BRASS, BRASS_DARK, DUSK, INK, LEAF, NIGHT, PARCHMENT, TEAL, WOOD,
                      WOOD_DARK, WOOD_LIGHT, alpha, brass_stud, darken, drop_shadow, ellipse, fill_path,
                      fill_path_rect, glow, hex, hills, lighten, linear, paint_surface, pine, polygon, radial,
                      rounded_rect, shaded, stars, stroke_path, surface_from, text, tint, value_noise, vignette,
                      wood_texture)
from kit.places import (STONE, STONE_DARK, crab, dust_veil, key, keyhole, lantern, masonry, plank_door, planks,
                        villager, villager_eyelids, villager_mouth, window)
from kit.synth import Track, envelope, noise, normalise, note, pad, pluck, smooth, times, tone

W, H = 1024, 768
IMG = "data/img/loc_3/"
FISHER = {"skin": hex("#d9a07a"), "hair": hex("#8a8a86"), "coat": hex("#2f4f6a"), "hat": "souwester",
          "beard": hex("#b8b4aa")}
SAND = hex("#c9b08a")
LAKE = hex("#4a5a80")
WHITEWASH = hex("#e8e2d4")


# ---------------------------------------------------------------------------
# The shore


def lighthouse_tower(cr, x, base, h):
    top_w, base_w = h * 0.2, h * 0.32

    def tower(c):
        c.move_to(x - base_w / 2, base)
        c.line_to(x - top_w / 2, base - h)
        c.line_to(x + top_w / 2, base - h)
        c.line_to(x + base_w / 2, base)
        c.close_path()

    shaded(cr, tower, WHITEWASH, width=2.5, highlight=False)
    cr.save()
    tower(cr)
    cr.clip()
    for i in range(3):
        y = base - h * (0.28 + i * 0.26)
        cr.rectangle(x - base_w, y, base_w * 2, h * 0.1)
        fill_path(cr, BERRY)
    fill_path_rect(cr, x, base - h, base_w, h, linear(x, 0, x + base_w / 2, 0, [(0, (0, 0, 0, 0)),
                                                                                (1, (0, 0, 0, 0.35))]))
    cr.restore()
    # the gallery, the dark lamp room and the cap
    cr.rectangle(x - top_w * 0.8, base - h - 8, top_w * 1.6, 10)
    fill_path(cr, hex("#2a2a30"))
    cr.rectangle(x - top_w * 0.5, base - h - 58, top_w, 50)
    fill_path(cr, hex("#1e2430"), preserve=True)
    stroke_path(cr, hex("#2a2a30"), 3)
    polygon(cr, [(x - top_w * 0.62, base - h - 58), (x, base - h - 96), (x + top_w * 0.62, base - h - 58)])
    fill_path(cr, hex("#3a3a44"), preserve=True)
    stroke_path(cr, INK, 2)


def boat(cr, x, y, w, colour):
    cr.move_to(x, y)
    cr.line_to(x + w, y)
    cr.curve_to(x + w * 0.9, y + 30, x + w * 0.15, y + 30, x, y)
    cr.close_path()
    fill_path(cr, linear(0, y, 0, y + 30, [(0, lighten(colour, 0.2)), (1, darken(colour, 0.4))]), preserve=True)
    stroke_path(cr, INK, 2)
    cr.move_to(x + w * 0.5, y)
    cr.line_to(x + w * 0.5, y - 90)
    stroke_path(cr, WOOD_DARK, 4)


@picture(IMG + "shore.jpg", W, H)
def shore(cr, cell):
    fill_path_rect(cr, 0, 0, W, H, linear(0, 0, 0, 400, [(0, hex("#1a2240")), (0.6, hex("#4a4a70")),
                                                       (1, hex("#c08068"))]))
    stars(cr, W, H, 70, seed=301, max_y=200)
    hills(cr, W, H, 350, 22, hex("#3a3650"), hex("#2a2840"), seed=302, detail=220)
    # the lake, with the sky's glow in it
    fill_path_rect(cr, 0, 360, W, 260, linear(0, 360, 0, 620, [(0, hex("#9a7a8a")), (0.5, LAKE),
                                                             (1, hex("#1a2238"))]))
    rng = np.random.default_rng(303)
    for _ in range(120):
        y = 365 + rng.random() * 250
        x = rng.random() * W
        cr.move_to(x, y)
        cr.line_to(x + 14 + rng.random() * 40, y)
        stroke_path(cr, (1, 0.9, 0.85, 0.08 + rng.random() * 0.12), 1.5)
    # rocks and the lighthouse at the right
    for i in range(8):
        rx = 620 + rng.random() * 360
        rw, rh = 60 + rng.random() * 90, 40 + rng.random() * 70
        shaded(cr, lambda c, rx=rx, rw=rw, rh=rh: (c.move_to(rx - rw / 2, 580), c.curve_to(
            rx - rw / 2, 580 - rh, rx + rw / 3, 580 - rh * 1.1, rx + rw / 2, 580), c.close_path()),
            hex("#5a5650"), width=2, highlight=False)
    lighthouse_tower(cr, 760, 570, 420)
    rounded_rect(cr, 714, 394, 92, 172, 40)
    fill_path(cr, STONE_DARK)
    # the sand in front
    sand = value_noise(W, 190, 20, seed=304, octaves=4)
    cr.save()
    cr.move_to(0, 600)
    cr.curve_to(300, 570, 600, 560, W, 580)
    cr.line_to(W, H)
    cr.line_to(0, H)
    cr.close_path()
    cr.clip()
    paint_surface(cr, surface_from(*tint(sand, darken(SAND, 0.25), lighten(SAND, 0.1))), 0, 560)
    cr.restore()
    # the jetty with two boats tied up
    boat(cr, 40, 470, 140, hex("#5a7a9a"))
    boat(cr, 380, 480, 120, hex("#9a5a4a"))
    shaded(cr, lambda c: c.rectangle(0, 430, 420, 24), WOOD, width=2, highlight=False)
    for px in range(30, 420, 80):
        shaded(cr, lambda c, px=px: c.rectangle(px, 450, 14, 150), WOOD_DARK, width=1.5, highlight=False)
    for px in (60, 400):
        shaded(cr, lambda c, px=px: c.rectangle(px, 380, 16, 60), WOOD, width=1.5, highlight=False)
    # nets drying on the posts
    for k in range(6):
        cr.move_to(60 + k * 8, 390)
        cr.line_to(40 + k * 12, 440)
    stroke_path(cr, (0.8, 0.75, 0.6, 0.6), 1)
    vignette(cr, W, H, 0.5)


def fisher(cr):
    villager(cr, 170, 130, FISHER, "calm")


@picture(IMG + "fisher.tga", 170, 130)
def fisher_body(cr, cell):
    fisher(cr)


@picture(IMG + "fisher_blink.tga", 170, 130)
def fisher_blink(cr, cell):
    villager_eyelids(cr, 170, 130, FISHER)


@picture(IMG + "fisher_mouth.tga", 170, 130)
def fisher_mouth(cr, cell):
    villager_mouth(cr, 170, 130, FISHER, smile=0.2)


@picture(IMG + "fisher_mouth_open.tga", 170, 130)
def fisher_mouth_open(cr, cell):
    villager_mouth(cr, 170, 130, FISHER, open_=True)


@picture(IMG + "fisher_glow.tga", 200, 160)
def fisher_glow(cr, cell):
    glow(cr, 100, 80, 96, AMBER_LIGHT, 0.4)
    ellipse(cr, 100, 84, 86, 70)
    stroke_path(cr, alpha(AMBER_LIGHT, 0.6), 3)


@picture(IMG + "key.tga", 64, 34)
def keepers_key(cr, cell):
    key(cr, 14, 17, 56, colour=hex("#8a8f96"), angle=-0.06)


@picture(IMG + "crab.tga", 64, 48)
def shore_crab(cr, cell):
    crab(cr, 32, 28, 52)


def mound(cr, dug):
    ellipse(cr, 72, 54, 66, 14)
    fill_path(cr, (0, 0, 0, 0.25))
    cr.move_to(4, 52)
    cr.curve_to(20, 8, 120, 8, 136, 52)
    cr.close_path()
    tex = value_noise(140, 70, 8, seed=311, octaves=3)
    cr.save()
    cr.clip_preserve()
    paint_surface(cr, surface_from(*tint(tex, darken(SAND, 0.3), lighten(SAND, 0.2))), 0, 0)
    fill_path(cr, linear(0, 10, 0, 52, [(0, (1, 1, 1, 0.2)), (1, (0, 0, 0, 0.3))]), preserve=True)
    cr.restore()
    stroke_path(cr, darken(SAND, 0.55), 2)
    if dug:
        ellipse(cr, 70, 44, 34, 11)
        fill_path(cr, radial(70, 44, 2, 34, [(0, hex("#3a2a1a")), (1, darken(SAND, 0.4))]))
    else:
        for k in range(5):
            cr.move_to(30 + k * 18, 34)
            cr.line_to(36 + k * 18, 30)
        stroke_path(cr, alpha(darken(SAND, 0.5), 0.6), 1.5)


@picture(IMG + "mound.tga", 140, 70)
def sand_mound(cr, cell):
    mound(cr, False)


@picture(IMG + "mound_dug.tga", 140, 70)
def sand_mound_dug(cr, cell):
    mound(cr, True)


@picture(IMG + "fuse.tga", 60, 40)
def fuse(cr, cell):
    shaded(cr, lambda c: rounded_rect(c, 14, 10, 32, 20, 6), hex("#e8f0f4"), width=1.5)
    for x in (6, 46):
        shaded(cr, lambda c, x=x: rounded_rect(c, x, 8, 10, 24, 3), BRASS, width=1.5)
    cr.move_to(16, 20)
    for k in range(7):
        cr.line_to(18 + k * 4, 16 if k % 2 == 0 else 24)
    stroke_path(cr, hex("#5a5a60"), 1.2)


def tower_door(cr, state):
    if state == "open":
        rounded_rect(cr, 2, 2, 76, 156, 38)
        fill_path(cr, linear(0, 2, 0, 158, [(0, hex("#0e0c0a")), (1, hex("#3a2e22"))]), preserve=True)
        stroke_path(cr, WOOD_DARK, 4)
        glow(cr, 40, 130, 30, AMBER, 0.2)
        return
    plank_door(cr, 2, 2, 76, 156, seed=321, arched=True, base=hex("#4a5a6a"), ring=False)
    keyhole(cr, 62, 96, 0.8)
    if state == "boarded":
        for y0, y1 in ((40, 110), (110, 40)):
            cr.save()
            cr.translate(0, y0)
            ang = math.atan2(y1 - y0, 80)
            cr.rotate(ang)
            length = math.hypot(80, y1 - y0)
            shaded(cr, lambda c: c.rectangle(0, -8, length, 16), hex("#9a7048"), width=1.5)
            for t in (8, length - 8):
                cr.arc(t, 0, 2.5, 0, 2 * math.pi)
                fill_path(cr, hex("#3a3a3a"))
            cr.restore()


@picture(IMG + "door_boarded.tga", 80, 160)
def door_boarded(cr, cell):
    tower_door(cr, "boarded")


@picture(IMG + "door_locked.tga", 80, 160)
def door_locked(cr, cell):
    tower_door(cr, "locked")


@picture(IMG + "door_open.tga", 80, 160)
def door_open(cr, cell):
    tower_door(cr, "open")


# ---------------------------------------------------------------------------
# The keeper's room


@picture(IMG + "tower.jpg", W, H)
def tower(cr, cell):
    masonry(cr, 0, 0, W, 540, seed=331, base=hex("#8a8478"), course=36)
    # the round room: darker towards the sides
    fill_path_rect(cr, 0, 0, W, 540, linear(0, 0, W, 0, [(0, (0, 0, 0, 0.55)), (0.5, (0, 0, 0, 0)),
                                                       (1, (0, 0, 0, 0.55))]))
    fill_path_rect(cr, 0, 0, W, 540, linear(0, 0, 0, 540, [(0, (0, 0, 0, 0.4)), (0.5, (0, 0, 0, 0))]))
    planks(cr, 0, 540, W, H - 540, seed=332, base=WOOD, board=40)
    fill_path_rect(cr, 0, 540, W, H - 540, linear(0, 540, 0, H, [(0, (0, 0, 0, 0.4)), (1, (0, 0, 0, 0))]))
    # a round window with the dusk in it
    cr.arc(640, 130, 44, 0, 2 * math.pi)
    fill_path(cr, linear(0, 86, 0, 174, [(0, hex("#2a3560")), (1, hex("#c08068"))]), preserve=True)
    stroke_path(cr, WOOD_DARK, 8)
    # the door down
    plank_door(cr, 20, 220, 110, 240, seed=333, arched=True, base=hex("#4a5a6a"))
    # the desk with the open logbook
    shaded(cr, lambda c: c.rectangle(420, 490, 240, 20), WOOD, width=2)
    for lx in (432, 640):
        shaded(cr, lambda c, lx=lx: c.rectangle(lx, 510, 14, 80), WOOD_DARK, width=1.5)
    shaded(cr, lambda c: (c.move_to(470, 490), c.line_to(480, 440), c.line_to(530, 446), c.line_to(530, 490),
                          c.close_path()), PARCHMENT, width=1.5)
    shaded(cr, lambda c: (c.move_to(530, 490), c.line_to(530, 446), c.line_to(580, 440), c.line_to(590, 490),
                          c.close_path()), PARCHMENT, width=1.5)
    for k in range(5):
        cr.move_to(486, 452 + k * 7)
        cr.line_to(524, 456 + k * 7)
        cr.move_to(536, 456 + k * 7)
        cr.line_to(574, 452 + k * 7)
    stroke_path(cr, alpha(INK, 0.6), 1)
    # the magic lantern's little table
    shaded(cr, lambda c: c.rectangle(140, 360, 160, 14), WOOD, width=1.5)
    shaded(cr, lambda c: c.rectangle(210, 374, 16, 150), WOOD_DARK, width=1.5)
    # a white patch of wall where the lantern shows its pictures
    rounded_rect(cr, 330, 360, 0, 0, 0)
    vignette(cr, W, H, 0.55)


@picture(IMG + "dust.tga", 140, 90)
def logbook_dust(cr, cell):
    paint_surface(cr, dust_veil(140, 90, seed=334, strength=1.0), 0, 0)


def signal_board(cr, state):
    shaded(cr, lambda c: rounded_rect(c, 4, 4, 192, 152, 8), hex("#3a4a5a"), width=3)
    rounded_rect(cr, 14, 14, 172, 132, 6)
    fill_path(cr, hex("#1a2028"))
    for k in range(5):
        x = 34 + k * 33
        lit = state == "lit"
        if lit:
            glow(cr, x, 40, 18, AMBER_LIGHT, 0.7)
        cr.arc(x, 40, 10, 0, 2 * math.pi)
        fill_path(cr, radial(x - 2, 38, 1, 10, [(0, AMBER_LIGHT if lit else hex("#5a5048")),
                                                (1, AMBER if lit else hex("#2a2420"))]), preserve=True)
        stroke_path(cr, BRASS_DARK, 2)
    cr.move_to(24, 80)
    for k in range(8):
        cr.line_to(34 + k * 20, 70 if k % 2 else 96)
    stroke_path(cr, hex("#b8732e"), 3)
    # the fuse holder
    shaded(cr, lambda c: rounded_rect(c, 70, 108, 60, 30, 4), hex("#2a2a2a"), width=1.5)
    if state != "off":
        shaded(cr, lambda c: rounded_rect(c, 86, 114, 28, 18, 5), hex("#e8f0f4"), width=1.2)
        for x in (78, 114):
            shaded(cr, lambda c, x=x: rounded_rect(c, x, 112, 8, 22, 2), BRASS, width=1)
    else:
        for x in (78, 114):
            shaded(cr, lambda c, x=x: rounded_rect(c, x, 112, 8, 22, 2), BRASS, width=1)


@picture(IMG + "board_off.tga", 200, 160)
def board_off(cr, cell):
    signal_board(cr, "off")


@picture(IMG + "board_ready.tga", 200, 160)
def board_ready(cr, cell):
    signal_board(cr, "ready")


@picture(IMG + "board_lit.tga", 200, 160)
def board_lit(cr, cell):
    signal_board(cr, "lit")


def magic_lantern(cr, lit):
    if lit:
        polygon(cr, [(120, 50), (140, 20), (140, 110), (120, 80)])
        fill_path(cr, alpha(AMBER_LIGHT, 0.6))
    shaded(cr, lambda c: rounded_rect(c, 20, 40, 80, 80, 8), hex("#5a3a2a"), width=2)
    shaded(cr, lambda c: (c.move_to(100, 56), c.line_to(124, 48), c.line_to(124, 84), c.line_to(100, 76),
                          c.close_path()), BRASS, width=1.5)
    cr.arc(124, 66, 9, 0, 2 * math.pi)
    fill_path(cr, radial(124, 66, 1, 9, [(0, AMBER_LIGHT if lit else hex("#8aa0b0")), (1, BRASS_DARK)]))
    shaded(cr, lambda c: rounded_rect(c, 44, 14, 32, 28, 4), hex("#3a2a20"), width=1.5)
    for k in range(3):
        cr.move_to(30 + k * 24, 120)
        cr.line_to(26 + k * 26, 130)
    stroke_path(cr, WOOD_DARK, 4)
    if lit:
        glow(cr, 60, 80, 30, AMBER_LIGHT, 0.4)


@picture(IMG + "magic_lantern.tga", 140, 130)
def magic_lantern_dark(cr, cell):
    magic_lantern(cr, False)


@picture(IMG + "magic_lantern_lit.tga", 140, 130)
def magic_lantern_lit(cr, cell):
    magic_lantern(cr, True)


def spiral_stair(cr, lit):
    if lit:
        glow(cr, 85, 60, 120, AMBER_LIGHT, 0.35)
    for k in range(12):
        y = 400 - k * 32
        x = 20 + (k % 4) * 10
        shaded(cr, lambda c, x=x, y=y: (c.move_to(x, y), c.line_to(x + 130, y - 6), c.line_to(x + 130, y + 10),
                                       c.line_to(x, y + 16), c.close_path()), WOOD if lit else darken(WOOD, 0.4),
               width=1.5, highlight=False)
    shaded(cr, lambda c: c.rectangle(80, 0, 14, 420), darken(WOOD, 0.2), width=1.5, highlight=False)
    cr.move_to(150, 20)
    for k in range(12):
        cr.line_to(150 - (k % 2) * 8, 20 + k * 34)
    stroke_path(cr, hex("#3a3a3a"), 3)
    if not lit:
        fill_path_rect(cr, 0, 0, 170, 420, linear(0, 0, 0, 420, [(0, (0, 0, 0, 0.85)), (1, (0, 0, 0, 0.3))]))


@picture(IMG + "stairs_dark.tga", 170, 420)
def stairs_dark(cr, cell):
    spiral_stair(cr, False)


@picture(IMG + "stairs_lit.tga", 170, 420)
def stairs_lit(cr, cell):
    spiral_stair(cr, True)


# ---------------------------------------------------------------------------
# The lamp room


@picture(IMG + "lamp.jpg", W, H)
def lamp_room(cr, cell):
    fill_path_rect(cr, 0, 0, W, H, hex("#14182a"))
    # the windows all round: the night lake and the hills with the manor far off
    for k in range(5):
        x = 20 + k * 200
        cr.save()
        cr.rectangle(x, 90, 180, 380)
        cr.clip()
        fill_path_rect(cr, x, 90, 180, 380, linear(0, 90, 0, 470, [(0, NIGHT), (0.6, DUSK), (1, hex("#2a3a5a"))]))
        cr.translate(x, 90)
        stars(cr, 180, 380, 30, seed=341 + k, max_y=200)
        hills(cr, 180, 380, 250, 20, hex("#2a2a3a"), hex("#1a1a2a"), seed=345 + k, detail=80)
        cr.restore()
        cr.rectangle(x, 90, 180, 380)
        stroke_path(cr, hex("#2a2a30"), 10)
        cr.move_to(x + 90, 90)
        cr.line_to(x + 90, 470)
        stroke_path(cr, hex("#2a2a30"), 5)
    fill_path_rect(cr, 0, 470, W, H - 470, linear(0, 470, 0, H, [(0, hex("#3a3a44")), (1, hex("#1a1a22"))]))
    shaded(cr, lambda c: c.rectangle(0, 466, W, 16), hex("#5a5a64"), width=2, highlight=False)
    fill_path_rect(cr, 0, 0, W, 90, linear(0, 0, 0, 90, [(0, hex("#0a0a10")), (1, hex("#2a2a34"))]))
    # the lamp's pedestal under the cradle
    shaded(cr, lambda c: (c.move_to(440, 600), c.line_to(470, 470), c.line_to(550, 470), c.line_to(580, 600),
                          c.close_path()), hex("#6a6a74"), width=2)
    vignette(cr, W, H, 0.5)


@picture(IMG + "hatch.tga", 130, 90)
def hatch(cr, cell):
    shaded(cr, lambda c: (c.move_to(10, 80), c.line_to(30, 10), c.line_to(100, 10), c.line_to(120, 80),
                          c.close_path()), WOOD, width=2)
    polygon(cr, [(30, 70), (42, 22), (88, 22), (100, 70)])
    fill_path(cr, hex("#0a0806"))
    for k in range(3):
        cr.move_to(46 + k * 4, 30 + k * 14)
        cr.line_to(84 - k * 4, 30 + k * 14)
    stroke_path(cr, alpha(WOOD, 0.5), 3)


def cradle(cr, glowing):
    if glowing:
        glow(cr, 110, 110, 110, AMBER_LIGHT, 0.6)
    for r, width in ((96, 8), (70, 5)):
        cr.arc(110, 120, r, math.pi * 0.9, math.pi * 2.1)
        stroke_path(cr, BRASS_DARK, width + 3)
        cr.arc(110, 120, r, math.pi * 0.9, math.pi * 2.1)
        stroke_path(cr, BRASS, width)
    for a in (math.pi * 1.2, math.pi * 1.5, math.pi * 1.8):
        cr.move_to(110 + math.cos(a) * 70, 120 + math.sin(a) * 70)
        cr.line_to(110 + math.cos(a) * 96, 120 + math.sin(a) * 96)
    stroke_path(cr, BRASS, 5)
    # the amber lens in the middle, cold or glowing
    ellipse(cr, 110, 120, 44, 52)
    fill_path(cr, radial(100, 104, 4, 56, [(0, AMBER_LIGHT if glowing else hex("#c8a070")),
                                            (1, alpha(AMBER if glowing else hex("#6a4a2a"), 0.85))]), preserve=True)
    stroke_path(cr, BRASS_DARK, 3)
    for k in range(4):
        ellipse(cr, 110, 120, 10 + k * 9, 12 + k * 10)
        stroke_path(cr, (1, 1, 1, 0.15), 1.5)
    shaded(cr, lambda c: c.rectangle(80, 196, 60, 20), BRASS_DARK, width=1.5, highlight=False)


@picture(IMG + "cradle_dark.tga", 220, 220)
def cradle_dark(cr, cell):
    cradle(cr, False)


@picture(IMG + "cradle_glow.tga", 220, 220)
def cradle_glow(cr, cell):
    cradle(cr, True)


@picture(IMG + "amber.tga", 56, 48)
def amber_piece(cr, cell):
    glow(cr, 28, 24, 24, AMBER_LIGHT, 0.5)
    shaded(cr, lambda c: polygon(c, [(8, 30), (16, 10), (36, 6), (50, 22), (42, 42), (18, 44)]), AMBER, width=2)
    cr.arc(22, 20, 4, 0, 2 * math.pi)
    fill_path(cr, (1, 1, 1, 0.6))


def keepers_cabinet(cr, open_):
    shaded(cr, lambda c: rounded_rect(c, 4, 4, 152, 232, 6), hex("#4a3a5a"), width=3)
    if open_:
        rounded_rect(cr, 14, 14, 132, 212, 4)
        fill_path(cr, hex("#1a141e"))
        for y in (80, 150):
            shaded(cr, lambda c, y=y: c.rectangle(14, y, 132, 8), WOOD_LIGHT, width=1.5)
        return
    for x in (14, 82):
        planks(cr, x, 14, 64, 212, seed=351 + x, base=hex("#5a4a6a"), vertical=True, board=21)
        cr.rectangle(x, 14, 64, 212)
        stroke_path(cr, darken(hex("#4a3a5a"), 0.5), 2)
    # its lock: nine little brass dials with jewels
    shaded(cr, lambda c: rounded_rect(c, 44, 84, 72, 72, 6), BRASS_DARK, width=1.5)
    for i in range(9):
        cx, cy = 56 + (i % 3) * 24, 96 + (i // 3) * 24
        cr.arc(cx, cy, 9, 0, 2 * math.pi)
        fill_path(cr, BRASS, preserve=True)
        stroke_path(cr, darken(BRASS_DARK, 0.4), 1)
        cr.arc(cx, cy, 3.5, 0, 2 * math.pi)
        fill_path(cr, (BERRY, TEAL)[i % 2])


@picture(IMG + "cabinet_locked.tga", 160, 240)
def cabinet_locked(cr, cell):
    keepers_cabinet(cr, False)


@picture(IMG + "cabinet_open.tga", 160, 240)
def cabinet_open(cr, cell):
    keepers_cabinet(cr, True)


def manor_window(cr, spyglass):
    # the pane: faint glass with a sheen across it, so the whole window, not
    # only its frame, takes the spyglass held over it
    rounded_rect(cr, 4, 4, 192, 242, 6)
    fill_path(cr, (0.75, 0.85, 1.0, 0.08))
    cr.move_to(20, 110)
    cr.line_to(110, 20)
    cr.line_to(140, 20)
    cr.line_to(20, 140)
    cr.close_path()
    fill_path(cr, (1, 1, 1, 0.07))
    rounded_rect(cr, 4, 4, 192, 242, 6)
    stroke_path(cr, alpha(AMBER_LIGHT, 0.5), 3)
    # the manor, small and far, one window lit
    shaded(cr, lambda c: c.rectangle(120, 120, 40, 26), hex("#2a2838"), width=1, highlight=False)
    polygon(cr, [(116, 120), (140, 104), (164, 120)])
    fill_path(cr, hex("#1e1c2a"))
    cr.rectangle(136, 128, 6, 6)
    fill_path(cr, AMBER_LIGHT)
    glow(cr, 139, 131, 12, AMBER_LIGHT, 0.5)
    if spyglass:
        # the spyglass on its stand, aimed at the manor
        for dx in (-24, 0, 24):
            cr.move_to(80, 170)
            cr.line_to(80 + dx, 240)
        stroke_path(cr, WOOD_DARK, 4)
        cr.save()
        cr.translate(80, 166)
        cr.rotate(-0.35)
        shaded(cr, lambda c: rounded_rect(c, -50, -10, 110, 20, 6), BRASS, width=1.5)
        shaded(cr, lambda c: rounded_rect(c, 46, -13, 20, 26, 4), BRASS_DARK, width=1.5)
        cr.restore()


@picture(IMG + "window_bare.tga", 200, 250)
def window_bare(cr, cell):
    manor_window(cr, False)


@picture(IMG + "window_spyglass.tga", 200, 250)
def window_spyglass(cr, cell):
    manor_window(cr, True)


# ---------------------------------------------------------------------------
# Close-ups: the cabinet, the view through the spyglass


@picture(IMG + "cabinet.jpg", W, H)
def cabinet_inside(cr, cell):
    fill_path_rect(cr, 0, 0, W, H, hex("#161019"))
    planks(cr, 120, 60, 784, 640, seed=361, base=hex("#4a3a5a"), vertical=True, board=60)
    fill_path_rect(cr, 120, 60, 784, 640, radial(512, 380, 60, 520, [(0, (1, 0.8, 0.6, 0.08)), (1, (0, 0, 0, 0.55))]))
    for y in (260, 420):
        shaded(cr, lambda c, y=y: c.rectangle(130, y, 764, 20), WOOD_LIGHT, width=2)
    # charts, a compass and a ship in a bottle
    for k in range(4):
        shaded(cr, lambda c, k=k: c.rectangle(170 + k * 20, 150, 16, 110), (hex("#6a4a3a"), hex("#3a5a6a"))[k % 2],
               width=1.5)
    cr.arc(760, 225, 32, 0, 2 * math.pi)
    fill_path(cr, BRASS, preserve=True)
    stroke_path(cr, BRASS_DARK, 2)
    cr.arc(760, 225, 24, 0, 2 * math.pi)
    fill_path(cr, PARCHMENT)
    polygon(cr, [(760, 205), (766, 225), (760, 245), (754, 225)])
    fill_path(cr, BERRY)
    shaded(cr, lambda c: rounded_rect(c, 620, 360, 180, 56, 26), alpha(hex("#a8d0c0"), 0.6), width=1.5)
    polygon(cr, [(670, 400), (720, 400), (712, 410), (678, 410)])
    fill_path(cr, WOOD_DARK)
    cr.move_to(695, 400)
    cr.line_to(695, 370)
    stroke_path(cr, WOOD_DARK, 2)
    vignette(cr, W, H, 0.6)


@picture(IMG + "spyglass.tga", 80, 40)
def spyglass(cr, cell):
    drop_shadow(cr, lambda c: rounded_rect(c, 6, 12, 70, 18, 6), dx=2, dy=3, blur=3, strength=0.35)
    shaded(cr, lambda c: rounded_rect(c, 4, 14, 44, 14, 5), BRASS, width=1.5)
    shaded(cr, lambda c: rounded_rect(c, 44, 10, 24, 22, 5), BRASS_DARK, width=1.5)
    shaded(cr, lambda c: rounded_rect(c, 64, 8, 12, 26, 4), BRASS, width=1.5)
    ellipse(cr, 74, 21, 3, 10)
    fill_path(cr, hex("#9ab8d0"))


@picture(IMG + "view.jpg", W, H)
def spyglass_view(cr, cell):
    fill_path_rect(cr, 0, 0, W, H, (0.02, 0.02, 0.03, 1))
    cx, cy, r = 512, 384, 300
    cr.save()
    cr.arc(cx, cy, r, 0, 2 * math.pi)
    cr.clip()
    fill_path_rect(cr, 0, 0, W, H, linear(0, cy - r, 0, cy + r, [(0, NIGHT), (0.55, DUSK), (1, hex("#3a3a5a"))]))
    stars(cr, W, H, 80, seed=371, max_y=cy)
    hills(cr, W, H, 470, 40, hex("#2a2a3a"), hex("#1a1a28"), seed=372, detail=200)
    # the manor on its hill
    mx, base = 512, 452
    shaded(cr, lambda c: c.rectangle(mx - 150, base - 120, 300, 120), hex("#3a3648"), width=2, highlight=False)
    polygon(cr, [(mx - 170, base - 118), (mx, base - 200), (mx + 170, base - 118)])
    fill_path(cr, hex("#26232f"), preserve=True)
    stroke_path(cr, hex("#15131b"), 2)
    for tx in (mx - 170, mx + 130):
        shaded(cr, lambda c, tx=tx: c.rectangle(tx, base - 190, 40, 190), hex("#3a3648"), width=2, highlight=False)
        polygon(cr, [(tx - 8, base - 188), (tx + 20, base - 236), (tx + 48, base - 188)])
        fill_path(cr, hex("#26232f"))
    for k in range(5):
        wx = mx - 120 + k * 56
        window(cr, wx, base - 96, 26, 36, lit=(k == 3), arched=True, panes=(1, 2), frame=hex("#15131b"),
               night=hex("#141622"))
    # a shadow in the lit window, holding a warm light
    ellipse(cr, mx + 61, base - 82, 6, 9)
    fill_path(cr, (0.1, 0.06, 0.05, 0.8))
    glow(cr, mx + 66, base - 72, 10, AMBER_LIGHT, 0.8)
    for k in range(40):
        x = (k * 53) % W
        pine(cr, x, 520 + (k % 3) * 8, 50 + (k % 5) * 12, hex("#101018"))
    cr.restore()
    # the spyglass's rim and a soft edge
    fill_path_rect(cr, 0, 0, W, H, radial(cx, cy, r * 0.8, r, [(0, (0, 0, 0, 0)), (1, (0, 0, 0, 0.8))]))
    cr.arc(cx, cy, r, 0, 2 * math.pi)
    stroke_path(cr, BRASS_DARK, 12)
    cr.arc(cx, cy, r + 6, 0, 2 * math.pi)
    stroke_path(cr, BRASS, 3)


# ---------------------------------------------------------------------------
# Sounds


@sound("data/sound/music/m_loc_3.ogg", channels=2, quality=0.3)
def lighthouse_music():
    """The shore's tune: slow swells in E minor like waves, a bell-like
    pluck now and then; 12 bars at 72 beats a minute."""
    beat = 60.0 / 72.0
    bar = 4 * beat
    chords = [("E3", "G3", "B3"), ("C3", "E3", "G3"), ("A2", "C3", "E3"), ("B2", "D#3", "F#3")]
    tune = ["B4", "G4", "E5", "D5", "C5", "E5", "A4", "F#4", "G4", "B4", "E5", "B4"]
    bars = 12
    track = Track(bars * bar)
    for i in range(bars):
        freqs = [note(n) for n in chords[i % len(chords)]]
        start = i * bar
        track.place(pad(freqs + [freqs[0] * 2], bar + 1.5, attack=1.2, release=1.5), start, 0.32, wrap=True)
        track.place(tone(freqs[0] / 2, bar, ((1, 1.0), (3, 0.15)), 0.3, 2.0), start, 0.2, wrap=True)
        track.place(tone(note(tune[i]), 3.0, ((1, 1.0), (2.76, 0.4), (5.4, 0.2)), 0.002, 0.9), start + beat,
                    0.16, pan=0.3, wrap=True)
        if i % 2 == 0:
            track.place(pluck(freqs[2] * 2, 1.5, 0.4, 0.6), start + 3 * beat, 0.12, pan=-0.3, wrap=True)
    track.echo(beat * 0.75, 0.3, 3)
    return track.mixed(0.8)


@sound("data/sound/loc_3/l3_waves.ogg", channels=2)
def waves():
    """Small waves lapping on the shore: a 9 s loop of three swells."""
    track = Track(9.0)
    for k in range(3):
        seconds = 3.0
        t = times(seconds)
        wash = smooth(noise(seconds, 381 + k), 8) * np.sin(np.pi * t / seconds) ** 2
        track.place(wash, k * 3.0, 0.6, pan=-0.4 + 0.4 * k, wrap=True)
    track.place(smooth(noise(9.0, 385), 40) * 0.5, 0.0, 0.4, wrap=True)
    return track.mixed(0.45)


@sound("data/sound/loc_3/l3_wind.ogg", channels=2)
def wind():
    """Wind round the top of the tower: a low howl rising and falling, a 10 s
    loop."""
    track = Track(10.0)
    t = times(10.0)
    howl = smooth(noise(10.0, 391), 30) * (0.5 + 0.5 * np.sin(2 * np.pi * t / 10.0) ** 2)
    track.place(howl, 0.0, 0.7, pan=-0.3, wrap=True)
    track.place(smooth(noise(10.0, 392), 50), 5.0, 0.5, pan=0.3, wrap=True)
    return track.mixed(0.4)


# ---------------------------------------------------------------------------
# Mock-ups


@mockup("location 3, the shore: the fisherman on the jetty, the crab on its mound, the boarded lighthouse door")
def shore_mockup(s):
    s.picture(IMG + "shore.jpg", 0, 0)
    s.picture(IMG + "fisher_glow.tga", 156, 284)
    s.picture(IMG + "fisher.tga", 170, 300)
    s.picture(IMG + "fisher_mouth.tga", 170, 300)
    s.picture(IMG + "key.tga", 350, 412)
    s.picture(IMG + "mound.tga", 480, 570)
    s.picture(IMG + "crab.tga", 560, 600)
    s.picture(IMG + "door_boarded.tga", 720, 400)
    s.picture("data/img/animals/bird_fly.tga", 600, 180, frame=2, frames=6)


@mockup("location 3, the keeper's room: the dusty logbook, the signal board, the magic lantern, the dark stair")
def tower_mockup(s):
    s.picture(IMG + "tower.jpg", 0, 0)
    s.picture(IMG + "dust.tga", 460, 426)
    s.picture(IMG + "board_off.tga", 380, 170)
    s.picture(IMG + "magic_lantern.tga", 150, 230)
    s.picture(IMG + "stairs_dark.tga", 790, 120)
    s.picture(IMG + "fuse.tga", 20, 600)


@mockup("location 3, the keeper's room later: the board lit, the lantern shining, the stair lit")
def tower_later_mockup(s):
    s.picture(IMG + "tower.jpg", 0, 0)
    s.picture(IMG + "board_lit.tga", 380, 170)
    s.picture(IMG + "magic_lantern_lit.tga", 150, 230)
    s.picture(IMG + "stairs_lit.tga", 790, 120)


@mockup("location 3, the lamp room: the cradle glowing with its amber, the cabinet, the spyglass at the window")
def lamp_mockup(s):
    s.picture(IMG + "lamp.jpg", 0, 0)
    s.picture(IMG + "hatch.tga", 180, 560)
    s.picture(IMG + "cradle_glow.tga", 400, 260)
    s.picture(IMG + "amber.tga", 482, 334)
    s.picture(IMG + "cabinet_locked.tga", 140, 200)
    s.picture(IMG + "window_spyglass.tga", 700, 150)


@mockup("location 3, the cabinet's close-up with the spyglass, and the view through it")
def closeups_mockup(s):
    s.picture(IMG + "cabinet.jpg", 0, 0)
    s.picture(IMG + "spyglass.tga", 500, 380)
    s.picture(IMG + "view.jpg", 512, 384, size=(512, 384))
