"""Location 1, the village square, with Uncle Tobin's house: the pictures of
its sub-levels, close-ups and scene objects, the baker who talks with the
guide, its music and ambient sounds (data/menu/levels/loc_1/).

Places in pixels of the 1024 x 768 screen, top-left corners (the object files
give the same rectangles):

  square.jpg          the square at dusk: the bakery at the left (its open window
                      (180, 210)-(350, 340)), the notice board (450, 230)-(590, 470),
                      a dark lamp post at x 620, Uncle Tobin's house at the right (its
                      door (690, 330)-(810, 560), a window over a flower box
                      (818, 425)-(922, 460)), the well in the front
    key.tga           64 x 34 at (838, 418): the house key among the pansies
    door_locked.tga   120 x 230 at (690, 330): the door, shut, with its lock plate
    door_open.tga     120 x 230 at (690, 330): the door open on a warm room
    letter_page.tga   60 x 80 at (490, 262): the first page of the letter, pinned
    letter.tga        60 x 80: the letter whole, tied with a ribbon (the panel's item)
    page_fly.tga      56 x 44: the second page, blowing about the square
    lamp_glow.tga     120 x 150 at (560, 120): the halo of the lamp post's head (glow)
    sill.tga          190 x 50 at (170, 330): the bakery's sill with its loaves
    baker_*.tga       170 x 130 at (180, 210): the baker in her window, worried and
                      smiling, her eyelids, her mouth shut, smiling and open
  house.jpg           Uncle Tobin's room: the door out at the left (24, 250)-(134, 506),
                      the fireplace, the mirror (470, 150)-(590, 320), the table
    brush.tga         50 x 110 at (150, 270): the hand brush on its hook
    dust.tga          128 x 178 at (466, 146): dust and a web over the mirror
    page_tucked.tga   50 x 64 at (548, 264): the third page, tucked in the mirror's frame
    paintings.tga     220 x 130 at (640, 150): two little paintings of the square
    paintings_moved.tga  the right one swung aside on a dark niche
    chest_boarded.tga 200 x 150 at (650, 420): the chest with planks nailed over it
    chest_locked.tga  the chest with its lid's sliding picture lock
    chest_open.tga    the chest open
  chest_inside.jpg    the chest's close-up (a tab): the velvet inside
    map_torn.tga      360 x 220 at (332, 140): the torn map's pieces, above the owl's
                      balloon (y 362 to 512), which opens as the chest does
    map.tga           80 x 56 at (472, 222): the map rolled up and tied
  niche.jpg           the niche's close-up behind the painting (a close-up place)
    hammer.tga        120 x 70 at (500, 404): the hammer on the niche's shelf
"""

import math

import numpy as np

from kit import mockup, picture, sound
from kit.draw import (AMBER, AMBER_LIGHT, BERRY, BRASS, BRASS_DARK, DUSK, INK, LEAF, NIGHT, PARCHMENT, WOOD,
                      WOOD_DARK, WOOD_LIGHT, alpha, darken, drop_shadow, ellipse, fill_path, fill_path_rect, glow,
                      hex, hills, lighten, linear, paint_surface, polygon, radial, rounded_rect, shaded, stars,
                      stroke_path, surface_from, text, tint, valley_map, value_noise, vignette, wood_texture)
from kit.places import (LINEN, PLASTER, ROOF, SKIN, STONE, STONE_DARK, cobbles, dust_veil, floor_boards, hammer,
                        hand_brush, key, keyhole, lantern, masonry, open_doorway, paper, picture_frame, plank_door,
                        planks, villager, villager_eyelids, villager_mouth, window)
from kit.synth import Track, envelope, noise, normalise, note, pad, pluck, smooth, times, tone

W, H = 1024, 768
GROUND = 560
IMG = "data/img/loc_1/"
BAKER = {"skin": SKIN, "hair": hex("#8a5a34"), "coat": hex("#b0563a"), "hat": "cap", "apron": True}
VELVET = hex("#7a1f2e")


# ---------------------------------------------------------------------------
# The square


def gabled_house(cr, x, w, top, wall, roof, seed, timber=True):
    """A house front from y top down to the ground with a steep gable."""
    if not timber:
        masonry(cr, x, top, w, GROUND - top, seed, base=darken(wall, 0.05), course=30)
    else:
        tex = value_noise(int(w), GROUND - top, 40, seed=seed, octaves=4)
        paint_surface(cr, surface_from(*tint(tex, darken(wall, 0.18), lighten(wall, 0.05))), x, top)
        for xx in np.linspace(x, x + w, 5):
            cr.move_to(xx, top)
            cr.line_to(xx, GROUND)
        cr.move_to(x, top + (GROUND - top) * 0.45)
        cr.line_to(x + w, top + (GROUND - top) * 0.45)
        stroke_path(cr, WOOD_DARK, 8)
    ridge = top - w * 0.55
    polygon(cr, [(x - 16, top + 4), (x + w / 2, ridge), (x + w + 16, top + 4)])
    fill_path(cr, linear(0, ridge, 0, top, [(0, lighten(roof, 0.12)), (1, darken(roof, 0.3))]), preserve=True)
    stroke_path(cr, darken(roof, 0.6), 3)
    for k in range(1, 6):
        yy = ridge + (top - ridge) * k / 6
        half = (yy - ridge) / (top - ridge) * (w / 2 + 16)
        cr.move_to(x + w / 2 - half, yy)
        cr.line_to(x + w / 2 + half, yy)
    stroke_path(cr, alpha(darken(roof, 0.5), 0.6), 1.5)


def flower_box(cr, x, y, w, seed):
    rng = np.random.default_rng(seed)
    for k in range(14):
        fx = x + 8 + rng.random() * (w - 16)
        fy = y - 6 - rng.random() * 18
        cr.move_to(fx, y)
        cr.line_to(fx + (rng.random() - 0.5) * 8, fy)
        stroke_path(cr, darken(LEAF, 0.2), 2)
        colour = (BERRY, hex("#8a5ac8"), AMBER_LIGHT, hex("#e8e0f0"))[k % 4]
        for a in range(5):
            ang = a * 2 * math.pi / 5
            cr.arc(fx + math.cos(ang) * 4, fy + math.sin(ang) * 4, 3.2, 0, 2 * math.pi)
            fill_path(cr, colour)
        cr.arc(fx, fy, 2, 0, 2 * math.pi)
        fill_path(cr, AMBER)
    planks(cr, x, y, w, 34, seed, base=hex("#6a7a4a"), board=17)
    cr.rectangle(x, y, w, 34)
    stroke_path(cr, darken(hex("#6a7a4a"), 0.5), 2.5)


def notice_board(cr):
    for px in (462, 572):
        shaded(cr, lambda c, px=px: c.rectangle(px, 300, 14, GROUND - 300), WOOD, width=2)
    shaded(cr, lambda c: rounded_rect(c, 450, 230, 140, 170, 6), WOOD, width=3)
    polygon(cr, [(440, 236), (520, 196), (600, 236)])
    fill_path(cr, darken(ROOF, 0.1), preserve=True)
    stroke_path(cr, darken(ROOF, 0.6), 2.5)
    cr.rectangle(462, 244, 116, 142)
    fill_path(cr, hex("#5e3f28"))
    # old notices, torn and faded, round the place of the letter
    paper(cr, 470, 320, 46, 56, seed=31, angle=0.1, lines=4)
    paper(cr, 530, 252, 40, 44, seed=32, angle=-0.12, lines=3)
    paper(cr, 540, 318, 34, 58, seed=33, angle=0.05, lines=5, torn=True)


def dark_lamp_post(cr, x):
    shaded(cr, lambda c: c.rectangle(x - 6, 230, 12, GROUND - 230), hex("#3d3a38"), width=2)
    shaded(cr, lambda c: rounded_rect(c, x - 16, GROUND - 26, 32, 26, 4), hex("#3d3a38"), width=2)
    lantern(cr, x, 150, 90, lit=False)


def well(cr, cx, top):
    ellipse(cr, cx, top + 100, 100, 28)
    fill_path(cr, (0, 0, 0, 0.35))
    masonry(cr, cx - 95, top + 30, 190, 70, seed=41, base=STONE, course=22)
    ellipse(cr, cx, top + 30, 95, 22)
    fill_path(cr, lighten(STONE, 0.1), preserve=True)
    stroke_path(cr, STONE_DARK, 3)
    ellipse(cr, cx, top + 30, 78, 15)
    fill_path(cr, hex("#1a1f2a"))
    for side in (-1, 1):
        shaded(cr, lambda c, side=side: c.rectangle(cx + side * 80 - 6, top - 70, 12, 100), WOOD, width=2)
    polygon(cr, [(cx - 110, top - 60), (cx, top - 110), (cx + 110, top - 60)])
    fill_path(cr, linear(0, top - 110, 0, top - 60, [(0, lighten(ROOF, 0.1)), (1, darken(ROOF, 0.3))]),
              preserve=True)
    stroke_path(cr, darken(ROOF, 0.6), 3)
    cr.move_to(cx - 80, top - 40)
    cr.line_to(cx + 80, top - 40)
    stroke_path(cr, WOOD_DARK, 5)
    cr.move_to(cx + 10, top - 40)
    cr.line_to(cx + 10, top + 10)
    stroke_path(cr, hex("#9a8a6a"), 1.5)
    shaded(cr, lambda c: rounded_rect(c, cx - 4, top + 8, 28, 24, 4), WOOD, width=1.5)


@picture(IMG + "square.jpg", W, H)
def square(cr, cell):
    fill_path_rect(cr, 0, 0, W, H, linear(0, 0, 0, 380, [(0, hex("#1f2644")), (0.55, DUSK), (1, hex("#b06a4a"))]))
    stars(cr, W, H, 50, seed=11, max_y=150)
    glow(cr, 520, 330, 300, AMBER_LIGHT, 0.25)
    hills(cr, W, H, 300, 30, hex("#4a3d55"), hex("#362e44"), seed=12, detail=200)
    # the bakery at the left
    gabled_house(cr, 30, 410, 170, PLASTER, ROOF, seed=13)
    window(cr, 180, 210, 170, 130, lit=True, panes=(1, 1))
    fill_path_rect(cr, 184, 214, 162, 122, radial(265, 280, 10, 120, [(0, hex("#f3c983")), (1, hex("#b07a44"))]))
    for sx in (150, 350):  # the shutters folded back
        planks(cr, sx, 205, 30, 140, seed=14 + sx, base=hex("#4f6b5a"), vertical=True, board=10)
        cr.rectangle(sx, 205, 30, 140)
        stroke_path(cr, darken(hex("#4f6b5a"), 0.5), 2)
    # the bakery's sign: a loaf on a bracket
    cr.move_to(60, 190)
    cr.line_to(140, 190)
    stroke_path(cr, hex("#2e2a28"), 4)
    shaded(cr, lambda c: rounded_rect(c, 66, 196, 70, 48, 8), WOOD_LIGHT, width=2)
    shaded(cr, lambda c: ellipse(c, 101, 220, 26, 14), hex("#c98a44"), width=1.5)
    for k in (-10, 0, 10):
        cr.move_to(101 + k - 4, 214)
        cr.line_to(101 + k + 4, 224)
    stroke_path(cr, darken(hex("#c98a44"), 0.4), 2)
    plank_door(cr, 60, 400, 90, 160, seed=15, arched=False)
    # Uncle Tobin's house at the right, with its flower box
    gabled_house(cr, 640, 320, 200, hex("#d8c19a"), hex("#5d4a55"), seed=16)
    cr.rectangle(684, 324, 132, 240)
    fill_path(cr, STONE_DARK)
    shaded(cr, lambda c: c.rectangle(678, 560, 144, 10), STONE, width=1.5)
    window(cr, 830, 340, 80, 85, lit=False)
    window(cr, 700, 230, 90, 70, lit=False, panes=(2, 1))
    flower_box(cr, 818, 425, 104, seed=17)
    # the square between them
    cobbles(cr, 0, GROUND, W, H - GROUND, seed=18)
    fill_path_rect(cr, 0, GROUND, W, 30, linear(0, GROUND, 0, GROUND + 30, [(0, (0, 0, 0, 0.35)), (1, (0, 0, 0, 0))]))
    notice_board(cr)
    dark_lamp_post(cr, 620)
    well(cr, 320, 540)
    vignette(cr, W, H, 0.5)


@picture(IMG + "key.tga", 64, 34)
def house_key(cr, cell):
    key(cr, 14, 17, 56, angle=-0.05)


def door_panel(cr, w, h):
    plank_door(cr, 4, 4, w - 8, h - 6, seed=21, arched=True, base=hex("#6b3f26"))


@picture(IMG + "door_locked.tga", 120, 230)
def door_locked(cr, cell):
    door_panel(cr, 120, 230)
    keyhole(cr, 90, 150, 1.0)


@picture(IMG + "door_open.tga", 120, 230)
def door_open(cr, cell):
    open_doorway(cr, 4, 4, 112, 224, arched=True)


@picture(IMG + "letter_page.tga", 60, 80)
def letter_page(cr, cell):
    paper(cr, 6, 8, 48, 66, seed=22, angle=-0.06, lines=6)
    cr.arc(30, 12, 4, 0, 2 * math.pi)
    fill_path(cr, radial(29, 11, 0, 4, [(0, lighten(BERRY, 0.4)), (1, BERRY)]))


@picture(IMG + "letter.tga", 60, 80)
def letter_whole(cr, cell):
    for k, seed in enumerate((23, 24, 25)):
        paper(cr, 4 + k * 3, 6 + k * 2, 46, 64, seed=seed, angle=-0.08 + k * 0.06, lines=6)
    cr.move_to(4, 44)
    cr.line_to(56, 40)
    stroke_path(cr, BERRY, 5)
    ellipse(cr, 30, 42, 7, 5)
    fill_path(cr, darken(BERRY, 0.2))


@picture(IMG + "page_fly.tga", 56, 44)
def page_fly(cr, cell):
    cr.save()
    cr.translate(28, 22)
    cr.scale(1.0, 0.7)
    cr.translate(-28, -22)
    paper(cr, 8, 4, 40, 50, seed=26, angle=0.5, lines=5)
    cr.restore()


@picture(IMG + "lamp_glow.tga", 120, 150)
def lamp_glow(cr, cell):
    glow(cr, 60, 75, 62, AMBER_LIGHT, 0.6)
    ellipse(cr, 60, 78, 40, 56)
    stroke_path(cr, alpha(AMBER_LIGHT, 0.75), 4)


@picture(IMG + "sill.tga", 190, 50)
def sill(cr, cell):
    shaded(cr, lambda c: rounded_rect(c, 2, 24, 186, 18, 4), WOOD_LIGHT, width=2)
    for cx, w in ((46, 34), (98, 30), (148, 32)):
        shaded(cr, lambda c, cx=cx, w=w: ellipse(c, cx, 20, w, 14), hex("#c98a44"), width=1.5)
        for k in (-12, 0, 12):
            cr.move_to(cx + k - 5, 12)
            cr.line_to(cx + k + 5, 24)
        stroke_path(cr, darken(hex("#c98a44"), 0.45), 2)


def baker(cr, mood):
    villager(cr, 170, 130, BAKER, mood)


@picture(IMG + "baker_worried.tga", 170, 130)
def baker_worried(cr, cell):
    baker(cr, "worried")


@picture(IMG + "baker_smiling.tga", 170, 130)
def baker_smiling(cr, cell):
    baker(cr, "happy")


@picture(IMG + "baker_blink.tga", 170, 130)
def baker_blink(cr, cell):
    villager_eyelids(cr, 170, 130, BAKER)


@picture(IMG + "baker_mouth.tga", 170, 130)
def baker_mouth(cr, cell):
    villager_mouth(cr, 170, 130, BAKER, smile=-0.6)


@picture(IMG + "baker_smile.tga", 170, 130)
def baker_smile(cr, cell):
    villager_mouth(cr, 170, 130, BAKER, smile=1.0)


@picture(IMG + "baker_mouth_open.tga", 170, 130)
def baker_mouth_open(cr, cell):
    villager_mouth(cr, 170, 130, BAKER, open_=True)


# ---------------------------------------------------------------------------
# Uncle Tobin's house


def little_square(cr, x, y, w, h, moon=True):
    """The little painting: the square's roofs under an evening sky."""
    fill_path_rect(cr, x, y, w, h, linear(0, y, 0, y + h, [(0, hex("#2a3558")), (1, hex("#d08a5a"))]))
    for k, (rx, rw, rh) in enumerate(((0.05, 0.3, 0.45), (0.4, 0.25, 0.55), (0.7, 0.28, 0.4))):
        bx, bw, bh = x + w * rx, w * rw, h * rh
        cr.rectangle(bx, y + h - bh, bw, bh)
        fill_path(cr, hex("#3a2e3a"))
        polygon(cr, [(bx - 3, y + h - bh), (bx + bw / 2, y + h - bh - bw * 0.5), (bx + bw + 3, y + h - bh)])
        fill_path(cr, hex("#2a2230"))
        cr.rectangle(bx + bw * 0.4, y + h - bh * 0.6, bw * 0.2, bw * 0.2)
        fill_path(cr, AMBER_LIGHT)
    if moon:
        cr.arc(x + w * 0.82, y + h * 0.2, h * 0.08, 0, 2 * math.pi)
        fill_path(cr, (1, 0.97, 0.85, 1))


@picture(IMG + "house.jpg", W, H)
def house(cr, cell):
    tex = value_noise(W, 540, 40, seed=51, octaves=4)
    paint_surface(cr, surface_from(*tint(tex, darken(PLASTER, 0.25), darken(PLASTER, 0.02))), 0, 0)
    fill_path_rect(cr, 0, 0, W, 540, linear(0, 0, 0, 540, [(0, (0, 0, 0, 0.4)), (0.6, (0, 0, 0, 0))]))
    for bx in (0, 250, 610, 900):  # the timber frame of the walls
        cr.rectangle(bx, 60, 22, 480)
    fill_path(cr, WOOD_DARK)
    fill_path_rect(cr, 0, 60, W, 20, WOOD_DARK)
    floor_boards(cr, W, 540, H, seed=52)
    # the fireplace with its embers
    masonry(cr, 300, 290, 260, 250, seed=53, base=hex("#8a6a5a"), course=24)
    rounded_rect(cr, 345, 380, 170, 160, 12)
    fill_path(cr, hex("#1e1410"))
    glow(cr, 430, 520, 70, AMBER, 0.45)
    for k in range(5):
        ellipse(cr, 390 + k * 20, 525, 12, 6)
        fill_path(cr, radial(390 + k * 20, 525, 0, 12, [(0, AMBER_LIGHT), (1, darken(AMBER, 0.5))]))
    shaded(cr, lambda c: c.rectangle(290, 280, 280, 18), WOOD, width=2)
    # on the mantel: a little clock and a candlestick
    shaded(cr, lambda c: rounded_rect(c, 400, 236, 34, 44, 6), WOOD_LIGHT, width=1.5)
    cr.arc(417, 254, 10, 0, 2 * math.pi)
    fill_path(cr, PARCHMENT, preserve=True)
    stroke_path(cr, BRASS_DARK, 1.5)
    shaded(cr, lambda c: c.rectangle(318, 240, 10, 40), LINEN, width=1)
    # the mirror's frame on the wall (the glass shows the room dimly)
    rounded_rect(cr, 470, 150, 120, 170, 30)
    fill_path(cr, linear(470, 150, 590, 320, [(0, hex("#c9d4d8")), (0.5, hex("#7a8a94")), (1, hex("#4a5660"))]),
              preserve=True)
    stroke_path(cr, hex("#c99a3e"), 10)
    # the table with a candle
    shaded(cr, lambda c: c.rectangle(420, 590, 220, 22), WOOD, width=2)
    for lx in (436, 612):
        shaded(cr, lambda c, lx=lx: c.rectangle(lx, 612, 12, 90), WOOD_DARK, width=1.5)
    shaded(cr, lambda c: c.rectangle(520, 556, 12, 34), LINEN, width=1)
    glow(cr, 526, 548, 40, AMBER_LIGHT, 0.5)
    ellipse(cr, 526, 548, 4, 8)
    fill_path(cr, (1, 0.95, 0.7, 1))
    # the door out at the left, and the hook for the brush
    plank_door(cr, 24, 250, 110, 256, seed=54, arched=True)
    cr.arc(175, 272, 5, math.pi, 2 * math.pi)
    stroke_path(cr, hex("#3a3430"), 3)
    # a shelf with jars over the chest's corner
    shaded(cr, lambda c: c.rectangle(880, 330, 130, 12), WOOD, width=1.5)
    for k, colour in enumerate((hex("#8a5a3a"), hex("#5a7a6a"), hex("#a88a4a"))):
        shaded(cr, lambda c, k=k, colour=colour: rounded_rect(c, 890 + k * 38, 290, 28, 40, 6), colour, width=1.5)
    vignette(cr, W, H, 0.55)


@picture(IMG + "brush.tga", 50, 110)
def brush_on_hook(cr, cell):
    cr.move_to(25, 2)
    cr.line_to(25, 12)
    stroke_path(cr, hex("#7a6a50"), 2)
    hand_brush(cr, 25, 62, 95, angle=0.0)


@picture(IMG + "dust.tga", 128, 178)
def mirror_dust(cr, cell):
    paint_surface(cr, dust_veil(128, 178, seed=55), 0, 0)


@picture(IMG + "page_tucked.tga", 50, 64)
def page_tucked(cr, cell):
    paper(cr, 6, 6, 38, 52, seed=56, angle=0.25, lines=5)


def two_paintings(cr, moved):
    picture_frame(cr, 4, 10, 100, 110, lambda c, x, y, w, h: little_square(c, x, y, w, h, moon=True))
    if moved:
        rounded_rect(cr, 120, 14, 96, 106, 4)
        fill_path(cr, radial(168, 66, 4, 60, [(0, hex("#3a2a20")), (1, hex("#100a08"))]), preserve=True)
        stroke_path(cr, darken(PLASTER, 0.5), 3)
        glow(cr, 168, 80, 30, AMBER_LIGHT, 0.25)
        cr.save()
        cr.translate(216, 10)
        cr.scale(0.25, 1.0)
        picture_frame(cr, 0, 0, 100, 110, lambda c, x, y, w, h: little_square(c, x, y, w, h, moon=False))
        cr.restore()
    else:
        picture_frame(cr, 116, 10, 100, 110, lambda c, x, y, w, h: little_square(c, x, y, w, h, moon=False))


@picture(IMG + "paintings.tga", 220, 130)
def paintings(cr, cell):
    two_paintings(cr, False)


@picture(IMG + "paintings_moved.tga", 220, 130)
def paintings_moved(cr, cell):
    two_paintings(cr, True)


def chest(cr, lid="closed"):
    """Uncle Tobin's chest in a 200 x 150 picture."""
    def box(c):
        rounded_rect(c, 10, 64, 180, 80, 6)

    drop_shadow(cr, box, dx=2, dy=4, blur=5, strength=0.4)
    box(cr)
    cr.save()
    cr.clip_preserve()
    paint_surface(cr, wood_texture(200, 150, seed=61, base=WOOD), 0, 0)
    fill_path(cr, linear(0, 64, 0, 144, [(0, (1, 1, 1, 0.15)), (1, (0, 0, 0, 0.35))]), preserve=True)
    cr.restore()
    stroke_path(cr, WOOD_DARK, 3)
    for bx in (30, 170):
        cr.rectangle(bx - 7, 64, 14, 80)
        fill_path(cr, linear(bx - 7, 0, bx + 7, 0, [(0, lighten(BRASS, 0.3)), (1, BRASS_DARK)]))
    if lid == "open":
        polygon(cr, [(14, 66), (24, 8), (176, 8), (186, 66)])
        fill_path(cr, linear(0, 8, 0, 66, [(0, darken(WOOD, 0.1)), (1, darken(WOOD, 0.5))]), preserve=True)
        stroke_path(cr, WOOD_DARK, 3)
        rounded_rect(cr, 16, 60, 168, 18, 4)
        fill_path(cr, darken(VELVET, 0.3))
        glow(cr, 100, 66, 50, AMBER_LIGHT, 0.5)
        return
    def top(c):
        c.move_to(10, 68)
        c.curve_to(10, 20, 190, 20, 190, 68)
        c.close_path()

    top(cr)
    cr.save()
    cr.clip_preserve()
    paint_surface(cr, wood_texture(200, 150, seed=62, base=lighten(WOOD, 0.12)), 0, 0)
    fill_path(cr, linear(0, 30, 0, 68, [(0, (1, 1, 1, 0.2)), (1, (0, 0, 0, 0.3))]), preserve=True)
    cr.restore()
    stroke_path(cr, WOOD_DARK, 3)
    if lid == "locked":
        # the sliding picture lock: nine little tiles of a lighthouse, one missing
        rounded_rect(cr, 70, 34, 60, 60, 4)
        fill_path(cr, BRASS_DARK)
        for i in range(9):
            if i == 8:
                continue
            tx, ty = 73 + (i % 3) * 18.5, 37 + (i // 3) * 18.5
            cr.rectangle(tx, ty, 17, 17)
            fill_path(cr, linear(0, ty, 0, ty + 17, [(0, hex("#6a8ab0")), (1, hex("#d8b070"))]), preserve=True)
            stroke_path(cr, darken(BRASS_DARK, 0.4), 1)
        cr.rectangle(90, 40, 8, 30)
        fill_path(cr, (0.95, 0.93, 0.88, 1))
        cr.rectangle(88, 36, 12, 6)
        fill_path(cr, BERRY)
    else:
        keyhole(cr, 100, 70, 0.8)


@picture(IMG + "chest_locked.tga", 200, 150)
def chest_locked(cr, cell):
    chest(cr, "locked")


@picture(IMG + "chest_open.tga", 200, 150)
def chest_open(cr, cell):
    chest(cr, "open")


@picture(IMG + "chest_boarded.tga", 200, 150)
def chest_boarded(cr, cell):
    chest(cr, "closed")
    for (x0, y0, x1, y1) in ((4, 40, 196, 96), (4, 104, 196, 60)):
        cr.save()
        ang = math.atan2(y1 - y0, x1 - x0)
        cr.translate(x0, y0)
        cr.rotate(ang)
        length = math.hypot(x1 - x0, y1 - y0)
        shaded(cr, lambda c: c.rectangle(0, -10, length, 20), hex("#9a7048"), width=2)
        for t in (10, length - 10):
            cr.arc(t, 0, 3, 0, 2 * math.pi)
            fill_path(cr, hex("#3a3a3a"))
        cr.restore()


# ---------------------------------------------------------------------------
# Close-ups: inside the chest, the niche


@picture(IMG + "chest_inside.jpg", W, H)
def chest_inside(cr, cell):
    fill_path_rect(cr, 0, 0, W, H, hex("#1a120e"))
    glow(cr, 512, 380, 520, AMBER, 0.3)
    # the chest's walls seen from above, the velvet lining inside
    polygon(cr, [(120, 120), (904, 120), (980, 660), (44, 660)])
    paint_surface(cr, wood_texture(W, H, seed=71, base=WOOD), 0, 0, 0.0)
    fill_path(cr, linear(0, 120, 0, 660, [(0, darken(WOOD, 0.2)), (1, WOOD)]), preserve=True)
    stroke_path(cr, WOOD_DARK, 6)
    polygon(cr, [(190, 180), (834, 180), (880, 600), (144, 600)])
    velvet = value_noise(W, H, 30, seed=72, octaves=3)
    cr.save()
    cr.clip_preserve()
    paint_surface(cr, surface_from(*tint(velvet, darken(VELVET, 0.45), lighten(VELVET, 0.1))), 0, 0)
    fill_path(cr, radial(512, 390, 40, 420, [(0, (1, 0.85, 0.6, 0.12)), (1, (0, 0, 0, 0.45))]))
    cr.restore()
    polygon(cr, [(190, 180), (834, 180), (880, 600), (144, 600)])
    stroke_path(cr, darken(VELVET, 0.6), 4)
    for bx in (120, 904):
        cr.move_to(bx, 120)
        cr.line_to(bx - 76 if bx < 500 else bx + 76, 660)
    stroke_path(cr, BRASS, 10)
    # a few keepsakes round the edge
    shaded(cr, lambda c: rounded_rect(c, 220, 520, 90, 50, 8), hex("#3a5a6a"), width=2)
    shaded(cr, lambda c: ellipse(c, 780, 540, 40, 22), BRASS, width=2)
    vignette(cr, W, H, 0.6)


def map_drawing(cr, x, y, w, h):
    """The valley map, the lake, the stream, the four places with crosses: the
    map the puzzle mends (kit.draw.valley_map)."""
    cr.save()
    cr.translate(x, y)
    valley_map(cr, w, h)
    cr.restore()


@picture(IMG + "map_torn.tga", 360, 220)
def map_torn(cr, cell):
    rng = np.random.default_rng(73)
    pieces = [(0, 0), (1, 0), (2, 0), (0, 1), (1, 1), (2, 1)]
    for i, (col, row) in enumerate(pieces):
        cr.save()
        cr.translate(60 + col * 118 + rng.random() * 14, 55 + row * 105 + rng.random() * 10)
        cr.rotate((rng.random() - 0.5) * 0.5)
        drop_shadow(cr, lambda c: c.rectangle(-48, -42, 96, 84), dx=2, dy=3, blur=3, strength=0.35)
        cr.save()
        cr.rectangle(-48, -42, 96, 84)
        cr.clip()
        map_drawing(cr, -48 - col * 96, -42 - row * 84, 288, 168)
        cr.restore()
        cr.rectangle(-48, -42, 96, 84)
        stroke_path(cr, darken(PARCHMENT, 0.5), 1.5)
        cr.restore()


@picture(IMG + "map.tga", 80, 56)
def rolled_map(cr, cell):
    shaded(cr, lambda c: rounded_rect(c, 6, 14, 68, 30, 14), hex("#e8d4a0"), width=2)
    for x in (10, 70):
        ellipse(cr, x, 29, 5, 15)
        fill_path(cr, darken(PARCHMENT, 0.3), preserve=True)
        stroke_path(cr, darken(PARCHMENT, 0.6), 1.5)
    cr.move_to(40, 12)
    cr.line_to(40, 46)
    stroke_path(cr, BERRY, 5)
    cr.move_to(40, 46)
    cr.line_to(34, 54)
    cr.move_to(40, 46)
    cr.line_to(46, 54)
    stroke_path(cr, BERRY, 3)


@picture(IMG + "niche.jpg", W, H)
def niche(cr, cell):
    masonry(cr, 0, 0, W, H, seed=81, base=hex("#7a6e62"), course=48)
    fill_path_rect(cr, 0, 0, W, H, (0, 0, 0, 0.25))
    # the niche itself, deep and dark, with a shelf
    rounded_rect(cr, 250, 140, 524, 440, 30)
    fill_path(cr, radial(512, 360, 30, 360, [(0, hex("#4a3a2e")), (1, hex("#140e0a"))]), preserve=True)
    stroke_path(cr, hex("#3a322a"), 10)
    shaded(cr, lambda c: c.rectangle(260, 470, 504, 24), hex("#8a7a66"), width=2)
    # a candle stub and cobwebs
    shaded(cr, lambda c: c.rectangle(660, 420, 22, 50), LINEN, width=1.5)
    cr.move_to(671, 420)
    cr.line_to(671, 410)
    stroke_path(cr, INK, 2)
    for k in range(5):
        ang = math.radians(5 + k * 18)
        cr.move_to(260, 150)
        cr.line_to(260 + math.cos(ang) * 160, 150 + math.sin(ang) * 160)
    stroke_path(cr, (0.9, 0.9, 0.9, 0.35), 1.2)
    vignette(cr, W, H, 0.7)


@picture(IMG + "hammer.tga", 120, 70)
def niche_hammer(cr, cell):
    drop_shadow(cr, lambda c: rounded_rect(c, 16, 40, 96, 14, 6), dx=2, dy=4, blur=4, strength=0.4)
    hammer(cr, 62, 36, 78, angle=math.pi / 2)


# ---------------------------------------------------------------------------
# Sounds


@sound("data/sound/music/m_loc_1.ogg", channels=2, quality=0.3)
def square_music():
    """The square's tune: a lilting 3/4 on plucked strings over soft chords in
    F major, 12 bars at 96 beats a minute, wrapped to loop without a seam."""
    beat = 60.0 / 96.0
    bar = 3 * beat
    chords = [("F3", "A3", "C4"), ("C3", "E3", "G3"), ("D3", "F3", "A3"), ("A#2", "D3", "F3"),
              ("F3", "A3", "C4"), ("G3", "A#3", "D4"), ("C3", "E3", "G3"), ("F3", "A3", "C4")]
    tune = ["A4", "C5", "A4", "G4", "F4", "G4", "A4", "F4", "D4", "F4", "E4", "C4",
            "F4", "A4", "C5", "D5", "C5", "A4", "G4", "E4", "C4", "F4", "F4", "F4"]
    bars = 16
    track = Track(bars * bar)
    for i in range(bars):
        freqs = [note(n) for n in chords[i % len(chords)]]
        start = i * bar
        track.place(pad(freqs, bar + 0.8, attack=0.5, release=0.8), start, 0.25, wrap=True)
        track.place(tone(freqs[0] / 2, bar, ((1, 1.0), (2, 0.25)), 0.02, 0.8), start, 0.25, wrap=True)
        for j in (1, 2):
            track.place(pluck(freqs[j % 3] * 2, 0.8, 0.4, 0.3), start + j * beat, 0.12, pan=0.2, wrap=True)
        for j in range(3):
            m = tune[(i * 3 + j) % len(tune)]
            if (i + j) % 4 != 3:
                track.place(pluck(note(m), 1.2, 0.55, 0.6), start + j * beat, 0.2, pan=-0.25, wrap=True)
    track.echo(beat / 2, 0.25, 2)
    return track.mixed(0.8)


def chirp(seed):
    rng = np.random.default_rng(seed)
    out = []
    for _ in range(2 + int(rng.random() * 3)):
        seconds = 0.06 + rng.random() * 0.06
        t = times(seconds)
        f0 = 2600 + rng.random() * 1800
        sweep = f0 + (rng.random() - 0.3) * 1600 * t / seconds
        out.append(np.sin(2 * np.pi * np.cumsum(sweep) / 44100) * envelope(seconds, 0.005, seconds * 0.5))
        out.append(np.zeros(int(44100 * (0.03 + rng.random() * 0.05))))
    return np.concatenate(out)


@sound("data/sound/loc_1/l1_birds.ogg", channels=2)
def birds():
    """Birdsong over the square: short chirps here and there, a soft breeze
    under them; a 10 s loop."""
    track = Track(10.0)
    rng = np.random.default_rng(91)
    breeze = smooth(noise(10.0, seed=92), 60) * 0.6
    track.place(breeze, 0.0, 0.5, wrap=True)
    for k in range(16):
        track.place(chirp(93 + k), rng.random() * 10.0, 0.25 + rng.random() * 0.2, pan=rng.random() * 1.6 - 0.8,
                    wrap=True)
    return track.mixed(0.5)


@sound("data/sound/loc_1/l1_clock.ogg", channels=2)
def clock_tick():
    """A mantel clock in a quiet room: tick and tock, a 4 s loop."""
    track = Track(4.0)
    for k in range(8):
        f = 2200 if k % 2 == 0 else 1800
        click = tone(f, 0.05, ((1, 1.0), (2.3, 0.4)), 0.0005, 0.008)
        click += smooth(noise(0.05, seed=100 + k), 4) * envelope(0.05, 0.0005, 0.004) * 0.6
        track.place(click, k * 0.5, 0.5, pan=0.3, wrap=True)
    track.place(smooth(noise(4.0, seed=110), 90) * 0.4, 0.0, 0.3, wrap=True)
    return track.mixed(0.45)


# ---------------------------------------------------------------------------
# Mock-ups


@mockup("location 1, the square: the baker in her window, the letter on the board, the key among the pansies")
def square_mockup(s):
    s.picture(IMG + "square.jpg", 0, 0)
    s.picture(IMG + "baker_worried.tga", 180, 210)
    s.picture(IMG + "baker_mouth.tga", 180, 210)
    s.picture(IMG + "sill.tga", 170, 330)
    s.picture(IMG + "door_locked.tga", 690, 330)
    s.picture(IMG + "key.tga", 838, 418)
    s.picture(IMG + "letter_page.tga", 490, 262)
    s.picture(IMG + "page_fly.tga", 640, 600)
    s.picture(IMG + "lamp_glow.tga", 560, 120)
    s.picture("data/img/animals/bird_idle.tga", 560, 600, frame=0, frames=4)


@mockup("location 1, Uncle Tobin's room: the brush on its hook, the dusty mirror, the paintings, the boarded chest")
def house_mockup(s):
    s.picture(IMG + "house.jpg", 0, 0)
    s.picture(IMG + "brush.tga", 150, 270)
    s.picture(IMG + "dust.tga", 466, 146)
    s.picture(IMG + "paintings.tga", 640, 150)
    s.picture(IMG + "chest_boarded.tga", 650, 420)


@mockup("location 1, later: the door open, the niche behind the painting, the chest with its picture lock")
def house_later_mockup(s):
    s.picture(IMG + "house.jpg", 0, 0)
    s.picture(IMG + "page_tucked.tga", 548, 264)
    s.picture(IMG + "paintings_moved.tga", 640, 150)
    s.picture(IMG + "chest_locked.tga", 650, 420)


@mockup("location 1, the chest's close-up with the torn map, and the niche with the hammer")
def closeups_mockup(s):
    s.picture(IMG + "chest_inside.jpg", 0, 0)
    s.picture(IMG + "map_torn.tga", 332, 140)
    s.picture(IMG + "map.tga", 472, 360)
    s.picture(IMG + "niche.jpg", 512, 384, size=(512, 384))
    s.picture(IMG + "hammer.tga", 738, 584, size=(60, 35))
