"""The difference game (data/menu/levels/minigames/differ.xml): two copies of
one painting side by side, six small things painted into one copy only, and
the counter under them.

Places in pixels of the 1024 x 768 screen, top-left corners:

  rc_back        back.jpg (1024 x 768): the desk with two gilded frames whose insides are
                 (137, 24) and (587, 24), 300 x 330 each (the level's "hor" is 450), and
                 a brass plate for the counter from (276, 560) to (748, 648)
  picture        diff_spr scene.tga (400 x 440), drawn at three quarters of its size at
                 (137, 24); it draws itself again 450 to the right. The paintings lie above
                 the owl and its balloon, who speaks as the game opens
  differences    diff_obj, each at its place in the left painting (the game moves one in
                 three into the right one), drawn at three quarters of their size as the
                 painting is; centred, in the painting's own pixels: bird.tga (48 x 32) on
                 (80, 70), smoke.tga (36 x 56) on (178, 175), apple.tga (26 x 28) on
                 (290, 240), cat.tga (40 x 40) on (360, 312), boat.tga (40 x 30) on
                 (215, 390), flower.tga (30 x 44) on (60, 400)
  cnt_object     text in data/fonts/label.xml from (362, 566) to (662, 598)
  bar_cnt_diff   progress counter_bar.tga with counter_fill.tga (300 x 28) at (362, 606)
  obj_cnt_diff   spectacles.tga (64 x 32) at (292, 604), left of the bar

Sound: data/sound/minigame/dg_chelk.ogg, a difference found.
"""

import math

from kit import mockup, picture, sound
from kit.boards import cloud, desk, field_noise, frame_on, gilt_frame, house, round_tree, sky
from kit.draw import (AMBER, AMBER_LIGHT, BRASS, BRASS_DARK, INK, LEAF, alpha, darken, ellipse, fill_path,
                      fill_path_rect, glow, hex, lighten, linear, paint_surface, radial, rounded_rect, shaded,
                      stroke_path, surface_from, tint)
from kit.synth import Track, note, tone

W, H = 400, 440
# The level draws the pictures at three quarters of their size, above the
# owl and its balloon (x 8 to 490, y 362 to 682): these are their places.
SCALE = 0.75
LEFT, TOP, HOR = 137, 24, 450
BARK = hex("#6b4526")


# ---------------------------------------------------------------------------
# The painting both copies show


def meadow(cr):
    """Sky, distant hills, the meadow, the pond and the path."""
    sky(cr, W, H, hex("#5d8fc9"), hex("#cfe3f2"), 240)
    glow(cr, 330, 60, 90, AMBER_LIGHT, 0.5)
    cr.arc(330, 60, 24, 0, 2 * math.pi)
    fill_path(cr, hex("#fff1b8"))
    cloud(cr, 210, 55, 26)
    cloud(cr, 60, 120, 18, (1, 1, 1, 0.8))
    # far hills
    cr.move_to(0, 230)
    for x in range(0, W + 1, 20):
        cr.line_to(x, 200 + 14 * math.sin(x / 55.0) + 8 * math.sin(x / 23.0))
    cr.line_to(W, 260)
    cr.line_to(0, 260)
    cr.close_path()
    fill_path(cr, linear(0, 185, 0, 260, [(0, hex("#7fa36a")), (1, hex("#5e8a4e"))]))
    # the meadow, its grass a soft noise
    f = field_noise(W, H - 230, 620)
    r, g, b = tint(f, hex("#4f8a35"), hex("#8cc25a"))
    paint_surface(cr, surface_from(r, g, b), 0, 230)
    fill_path_rect(cr, 0, 230, W, 30, linear(0, 230, 0, 260, [(0, alpha(hex("#cfe3f2"), 0.35)), (1, (1, 1, 1, 0))]))
    # a sandy path winding down to the front
    cr.move_to(150, 320)
    cr.curve_to(170, 360, 90, 390, 120, H)
    cr.line_to(190, H)
    cr.curve_to(160, 390, 210, 360, 175, 320)
    cr.close_path()
    fill_path(cr, linear(0, 320, 0, H, [(0, hex("#d9c08a")), (1, hex("#c4a468"))]))
    # the pond
    ellipse(cr, 230, 395, 85, 24)
    fill_path(cr, linear(0, 371, 0, 419, [(0, hex("#9cc8e6")), (1, hex("#3f78a8"))]), preserve=True)
    stroke_path(cr, hex("#2f5a3a"), 2)
    for dx, w in ((-30, 30), (20, 22), (-5, 16)):
        cr.move_to(230 + dx - w / 2, 392 + abs(dx) * 0.1)
        cr.line_to(230 + dx + w / 2, 392 + abs(dx) * 0.1)
        stroke_path(cr, (1, 1, 1, 0.55), 1.5)
    # reeds at its edge
    for x in (150, 158, 166, 302, 310):
        cr.move_to(x, 400)
        cr.curve_to(x - 2, 385, x + 2, 375, x + 1, 365)
        stroke_path(cr, hex("#3f6a2a"), 2)


def fence(cr, x0, x1, ground):
    """A wooden fence: posts and two rails."""
    for y in (ground - 26, ground - 12):
        cr.rectangle(x0, y, x1 - x0, 5)
        fill_path(cr, hex("#a77b4c"), preserve=True)
        stroke_path(cr, hex("#5a3e22"), 1)
    for x in range(x0, x1 + 1, 30):
        cr.rectangle(x - 3, ground - 34, 6, 36)
        fill_path(cr, hex("#8f6538"), preserve=True)
        stroke_path(cr, hex("#4a3018"), 1)


def scene(cr):
    meadow(cr)
    house(cr, 90, 320, 110, 70)
    round_tree(cr, 305, 330, 60, 62, crown=hex("#4a7a2e"), seed=7)
    fence(cr, 220, 392, 345)
    # bushes and stones in the front
    for x, y, r in ((30, 430, 26), (375, 432, 22)):
        shaded(cr, lambda c, x=x, y=y, r=r: c.arc(x, y, r, math.pi, 2 * math.pi), hex("#3f7a2c"), width=1.5)
    for x, y in ((255, 430), (330, 418)):
        shaded(cr, lambda c, x=x, y=y: c.arc(x, y, 7, 0, 2 * math.pi), hex("#9a958a"), width=1)


@picture("data/img/minigames/differ/scene.tga", W, H)
def painting(cr, cell):
    scene(cr)


# ---------------------------------------------------------------------------
# The differences, each drawn centred in its own picture


@picture("data/img/minigames/differ/bird.tga", 48, 32)
def bird(cr, cell):
    """A bluebird flying to the left."""
    body = hex("#3f6fb5")

    def shape(c):
        c.move_to(6, 16)
        c.curve_to(14, 8, 28, 8, 38, 14)
        c.line_to(46, 10)
        c.line_to(42, 18)
        c.curve_to(30, 26, 14, 24, 6, 16)
        c.close_path()

    shaded(cr, shape, body, width=1.5)
    shaded(cr, lambda c: (c.move_to(18, 14), c.curve_to(24, 0, 32, 2, 34, 4), c.curve_to(30, 10, 26, 14, 18, 14),
                          c.close_path()), lighten(body, 0.2), width=1.2)
    cr.move_to(6, 16)
    cr.line_to(1, 17)
    cr.line_to(6, 18)
    fill_path(cr, AMBER)
    cr.arc(11, 14.5, 1.6, 0, 2 * math.pi)
    fill_path(cr, INK)
    cr.move_to(10, 19)
    cr.curve_to(16, 22, 24, 22, 30, 19)
    stroke_path(cr, hex("#e88a5a"), 2)


@picture("data/img/minigames/differ/smoke.tga", 36, 56)
def smoke(cr, cell):
    """Grey puffs rising from the chimney, growing as they go."""
    for i, (x, y, r) in enumerate(((10, 50, 5), (15, 40, 7), (12, 28, 8.5), (20, 16, 10))):
        cr.arc(x, y, r, 0, 2 * math.pi)
        fill_path(cr, radial(x - r * 0.3, y - r * 0.3, 0, r * 1.3, [(0, (0.95, 0.95, 0.95, 0.95)),
                                                                    (1, (0.62, 0.62, 0.66, 0.85))]))


@picture("data/img/minigames/differ/apple.tga", 26, 28)
def apple(cr, cell):
    """A red apple with a leaf, hanging in the tree."""
    def shape(c):
        c.move_to(13, 9)
        c.curve_to(20, 4, 25, 10, 24, 16)
        c.curve_to(23, 24, 17, 27, 13, 25)
        c.curve_to(9, 27, 3, 24, 2, 16)
        c.curve_to(1, 10, 6, 4, 13, 9)
        c.close_path()

    shaded(cr, shape, hex("#c8282a"), width=1.5)
    cr.move_to(13, 9)
    cr.curve_to(13, 5, 14, 3, 15, 1)
    stroke_path(cr, BARK, 2)
    shaded(cr, lambda c: (c.move_to(15, 4), c.curve_to(18, 0, 22, 0, 24, 2), c.curve_to(21, 5, 18, 5, 15, 4),
                          c.close_path()), LEAF, width=1)


@picture("data/img/minigames/differ/cat.tga", 40, 40)
def cat(cr, cell):
    """A ginger cat sitting on the fence rail, its tail hanging down."""
    fur = hex("#e08a3a")
    cr.move_to(26, 30)
    cr.curve_to(34, 32, 36, 36, 33, 40)
    stroke_path(cr, darken(fur, 0.2), 4)

    def body(c):
        c.move_to(12, 32)
        c.curve_to(10, 22, 14, 16, 20, 16)
        c.curve_to(27, 16, 30, 22, 29, 32)
        c.close_path()

    shaded(cr, body, fur, width=1.5)

    def head(c):
        c.move_to(11, 8)
        c.line_to(12, 1)
        c.line_to(16, 5)
        c.line_to(24, 5)
        c.line_to(28, 1)
        c.line_to(29, 8)
        c.curve_to(31, 16, 25, 19, 20, 19)
        c.curve_to(15, 19, 9, 16, 11, 8)
        c.close_path()

    shaded(cr, head, fur, width=1.5)
    for x in (16, 24):
        cr.arc(x, 10, 1.8, 0, 2 * math.pi)
        fill_path(cr, hex("#2f4a1a"))
    cr.move_to(19, 13)
    cr.line_to(21, 13)
    cr.line_to(20, 14.5)
    fill_path(cr, hex("#c85a6a"))
    for y in (8, 11):
        cr.move_to(30, y + 5)
        cr.line_to(36, y + 4)
        cr.move_to(10, y + 5)
        cr.line_to(4, y + 4)
    stroke_path(cr, (1, 1, 1, 0.8), 0.8)


@picture("data/img/minigames/differ/boat.tga", 40, 30)
def boat(cr, cell):
    """A folded paper boat afloat on the pond."""
    paper = hex("#f6f2e6")

    def hull(c):
        c.move_to(2, 18)
        c.line_to(38, 18)
        c.line_to(31, 27)
        c.line_to(9, 27)
        c.close_path()

    shaded(cr, hull, paper, outline=hex("#8a8474"), width=1.2)
    shaded(cr, lambda c: (c.move_to(11, 18), c.line_to(20, 2), c.line_to(29, 18), c.close_path()),
           lighten(paper, 0.05), outline=hex("#8a8474"), width=1.2)
    cr.move_to(20, 2)
    cr.line_to(20, 18)
    stroke_path(cr, alpha(hex("#8a8474"), 0.6), 1)
    cr.move_to(0, 28)
    cr.curve_to(10, 25, 30, 25, 40, 28)
    stroke_path(cr, (1, 1, 1, 0.6), 1.2)


@picture("data/img/minigames/differ/flower.tga", 30, 44)
def flower(cr, cell):
    """A sunflower-yellow daisy on its stalk."""
    cr.move_to(15, 42)
    cr.curve_to(14, 32, 16, 24, 15, 16)
    stroke_path(cr, hex("#3f7a2a"), 2.5)
    shaded(cr, lambda c: (c.move_to(15, 32), c.curve_to(20, 26, 26, 28, 27, 30), c.curve_to(22, 33, 18, 33, 15, 32),
                          c.close_path()), LEAF, width=1)
    for i in range(8):
        a = i / 8 * 2 * math.pi
        cr.save()
        cr.translate(15, 13)
        cr.rotate(a)
        cr.scale(1, 0.45)
        cr.arc(8, 0, 6, 0, 2 * math.pi)
        cr.restore()
        fill_path(cr, hex("#f7d23a"), preserve=True)
        stroke_path(cr, hex("#b8901a"), 0.8)
    cr.arc(15, 13, 4.5, 0, 2 * math.pi)
    fill_path(cr, radial(14, 12, 0, 5, [(0, hex("#a0602a")), (1, hex("#5a3418"))]))


# ---------------------------------------------------------------------------
# The desk, the counter and its decoration


@picture("data/img/minigames/differ/back.jpg", 1024, 768)
def back(cr, cell):
    desk(cr, 1024, 768, seed=601)
    for x in (LEFT, LEFT + HOR):
        gilt_frame(cr, x, TOP, W * SCALE, H * SCALE, border=20, inside=hex("#20140c"))
    # the brass plate under the counter
    rounded_rect(cr, 276, 560, 472, 88, 14)
    fill_path(cr, linear(0, 560, 0, 648, [(0, lighten(BRASS, 0.35)), (1, darken(BRASS, 0.35))]), preserve=True)
    stroke_path(cr, BRASS_DARK, 2)
    rounded_rect(cr, 282, 566, 460, 76, 10)
    stroke_path(cr, alpha(hex("#fff0c0"), 0.4), 1.2)


@picture("data/img/minigames/differ/counter_bar.tga", 300, 28)
def counter_bar(cr, cell):
    rounded_rect(cr, 1, 1, 298, 26, 12)
    fill_path(cr, linear(0, 0, 0, 28, [(0, hex("#1a100a")), (1, hex("#3a2616"))]), preserve=True)
    stroke_path(cr, BRASS_DARK, 2)


@picture("data/img/minigames/differ/counter_fill.tga", 300, 28)
def counter_fill(cr, cell):
    rounded_rect(cr, 4, 4, 292, 20, 9)
    fill_path(cr, linear(0, 4, 0, 24, [(0, AMBER_LIGHT), (0.5, AMBER), (1, darken(AMBER, 0.4))]))
    rounded_rect(cr, 8, 6, 284, 6, 3)
    fill_path(cr, (1, 1, 1, 0.35))


@picture("data/img/minigames/differ/spectacles.tga", 64, 32)
def spectacles(cr, cell):
    """Round reading glasses: what a sharp eye wears."""
    for cx in (16, 48):
        cr.arc(cx, 17, 11, 0, 2 * math.pi)
        fill_path(cr, radial(cx - 3, 13, 0, 12, [(0, (0.9, 0.96, 1, 0.55)), (1, (0.6, 0.75, 0.85, 0.4))]),
                  preserve=True)
        stroke_path(cr, BRASS_DARK, 4, preserve=True)
        stroke_path(cr, lighten(BRASS, 0.2), 2)
        cr.arc(cx - 3, 13, 5, math.pi * 1.1, math.pi * 1.5)
        stroke_path(cr, (1, 1, 1, 0.8), 1.5)
    cr.move_to(27, 15)
    cr.curve_to(30, 10, 34, 10, 37, 15)
    stroke_path(cr, BRASS_DARK, 3)
    for x0, x1 in ((5, 1), (59, 63)):
        cr.move_to(x0, 13)
        cr.line_to(x1, 8)
        stroke_path(cr, BRASS_DARK, 2.5)


# The differences' places in the painting, their pictures' sizes, in the
# painting's own pixels.
SPOTS = (("bird", 80, 70, 48, 32), ("smoke", 178, 175, 36, 56), ("apple", 290, 240, 26, 28),
         ("cat", 360, 312, 40, 40), ("boat", 215, 390, 40, 30), ("flower", 60, 400, 30, 44))


@mockup("the difference game: two paintings on the desk, three differences found")
def differ_level(s):
    s.picture("data/img/minigames/differ/back.jpg", 0, 0)
    for x in (LEFT, LEFT + HOR):
        s.picture("data/img/minigames/differ/scene.tga", x, TOP, size=(int(W * SCALE), int(H * SCALE)))
    # as a game might deal them: three stay left, three went right
    for i, (name, x, y, w, h) in enumerate(SPOTS):
        dx = HOR if i % 2 else 0
        s.picture("data/img/minigames/differ/%s.tga" % name, LEFT + (x - w / 2) * SCALE + dx,
                  TOP + (y - h / 2) * SCALE, size=(round(w * SCALE), round(h * SCALE)))
    s.picture("data/img/minigames/differ/counter_bar.tga", 362, 606)
    s.picture("data/img/minigames/differ/counter_fill.tga", 362, 606, size=(150, 28))
    s.picture("data/img/minigames/differ/spectacles.tga", 292, 604)
    frame_on(s)


# ---------------------------------------------------------------------------


@sound("data/sound/minigame/dg_chelk.ogg", channels=2)
def found():
    """A difference found: two bright bell notes rising a fifth (0.5 s)."""
    track = Track(0.55)
    track.place(tone(note("E6"), 0.4, ((1, 1.0), (2.76, 0.25), (5.4, 0.08)), 0.002, 0.12), 0.0, 0.5)
    track.place(tone(note("B6"), 0.45, ((1, 1.0), (2.76, 0.25), (5.4, 0.08)), 0.002, 0.16), 0.08, 0.55)
    return track.mixed(0.75)
