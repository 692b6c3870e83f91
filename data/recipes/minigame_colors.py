"""The colour game (data/menu/levels/minigames/colors.xml): a magic lantern
whose dark screen shows a painting as its red, green and blue light added
together; three rollers under it shift the three lights until the painting
comes together. Three paintings, one after the other.

Places in pixels of the 1024 x 768 screen, top-left corners:

  rc_back        back.jpg (1024 x 768): the lantern cabinet, its black screen (312, 96) to
                 (712, 496) in a brass frame, and under it a brass panel with three
                 windows for the rollers, a red, a green and a blue lamp above them
  pic_1..pic_3   colors_elem poppy.tga, goldfish.tga, balloon.tga (320 x 320) in the middle of
                 the screen, at (352, 136): its lights, pulled up to 40 apart, stay on it
  kn_red         scroll_button knob_red.tga (6 x 120 x 70, "cols" 6) at (242, 568)
  kn_green       scroll_button knob_green.tga at (452, 568)
  kn_blue        scroll_button knob_blue.tga at (662, 568)

Each roller's six positions are numbered 1 to 6 round the drum; between two
positions the drum is seen turning (the frames join up across their edges).

A painting that comes together throws up the effect "sand_elems"
(data/menu/effects/minigames.xml, its grain drawn in data/recipes/levels.py).

Sounds: data/sound/minigame/colg_chelk.ogg (a roller turns), colg_composite.ogg (a
painting comes together).
"""

import math

import numpy as np

from kit import mockup, picture, sound
from kit.boards import cloud, desk, field_noise, frame_on, sky
from kit.draw import (BRASS, BRASS_DARK, INK, WHITE, WOOD_DARK, alpha, brass_stud, darken, ellipse,
                      fill_path, fill_path_rect, glow, hex, lighten, linear, paint_surface, radial, rounded_rect,
                      shaded, stroke_path, surface_from, text, tint)
from kit.synth import Track, noise, note, smooth, tone

SCREEN = (312, 96, 400, 400)
KNOBS = (("red", 242, hex("#c8303a")), ("green", 452, hex("#2f9a4a")), ("blue", 662, hex("#2f5ac8")))
KNOB_Y, KNOB_W, KNOB_H, POSITIONS = 568, 120, 70, 6
# The paintings are drawn on a 400 grid and made 320 wide, so that their
# lights pulled 40 apart stay on the 400 screen.
S, SHOWN = 400, 320
MARGIN = 40


# ---------------------------------------------------------------------------
# The paintings


@picture("data/img/minigames/colors/poppy.tga", SHOWN, SHOWN)
def poppy(cr, cell):
    """A red poppy with green leaves against a blue summer sky."""
    cr.scale(SHOWN / S, SHOWN / S)
    sky(cr, S, S, hex("#2a5ab8"), hex("#9ac8f0"), S)
    cloud(cr, 300, 80, 30)
    cr.move_to(200, S)
    cr.curve_to(190, 320, 215, 260, 200, 200)
    stroke_path(cr, hex("#2f8a2a"), 8)
    for side in (-1, 1):
        shaded(cr, lambda c, side=side: (c.move_to(200, 330), c.curve_to(200 + side * 60, 280, 200 + side * 110, 300,
                                                                          200 + side * 120, 330),
                                         c.curve_to(200 + side * 80, 350, 200 + side * 40, 350, 200, 330),
                                         c.close_path()), hex("#3aa83a"), width=2)
    for i in range(5):
        a = i / 5 * 2 * math.pi - math.pi / 2
        cx, cy = 200 + math.cos(a) * 48, 160 + math.sin(a) * 48
        shaded(cr, lambda c, cx=cx, cy=cy: c.arc(cx, cy, 62, 0, 2 * math.pi), hex("#e0202a"), width=2)
    cr.arc(200, 160, 26, 0, 2 * math.pi)
    fill_path(cr, radial(196, 156, 0, 26, [(0, hex("#4a4a2a")), (1, hex("#151510"))]))
    for i in range(12):
        a = i / 12 * 2 * math.pi
        cr.arc(200 + math.cos(a) * 30, 160 + math.sin(a) * 30, 4, 0, 2 * math.pi)
        fill_path(cr, hex("#2a2a1a"))


@picture("data/img/minigames/colors/goldfish.tga", SHOWN, SHOWN)
def goldfish(cr, cell):
    """An orange goldfish among green weed in deep blue water."""
    cr.scale(SHOWN / S, SHOWN / S)
    fill_path_rect(cr, 0, 0, S, S, linear(0, 0, 0, S, [(0, hex("#3a8ad8")), (1, hex("#0a2a6a"))]))
    for x in (60, 90, 330, 360):
        cr.move_to(x, S)
        for k in range(8):
            cr.curve_to(x + 18 * (-1) ** k, S - 30 * k - 15, x - 18 * (-1) ** k, S - 30 * k - 25, x, S - 30 * (k + 1))
        stroke_path(cr, hex("#2aa040"), 9)
    for x, y, r in ((120, 90, 6), (140, 60, 4), (150, 36, 3), (290, 120, 5)):
        cr.arc(x, y, r, 0, 2 * math.pi)
        stroke_path(cr, (1, 1, 1, 0.7), 1.5)

    def body(c):
        c.move_to(110, 210)
        c.curve_to(150, 130, 250, 130, 280, 200)
        c.line_to(340, 150)
        c.curve_to(330, 200, 330, 220, 340, 270)
        c.line_to(280, 220)
        c.curve_to(250, 290, 150, 290, 110, 210)
        c.close_path()

    shaded(cr, body, hex("#f28a1a"), width=2.5)
    shaded(cr, lambda c: (c.move_to(190, 150), c.curve_to(200, 110, 240, 110, 250, 160), c.close_path()),
           hex("#f8b040"), width=2)
    cr.arc(148, 198, 8, 0, 2 * math.pi)
    fill_path(cr, WHITE)
    cr.arc(146, 198, 4, 0, 2 * math.pi)
    fill_path(cr, INK)
    for k in range(4):
        cr.arc(190 + k * 20, 215, 10, 0.2, math.pi - 0.2)
        stroke_path(cr, (0.7, 0.3, 0, 0.5), 1.5)


@picture("data/img/minigames/colors/balloon.tga", SHOWN, SHOWN)
def balloon(cr, cell):
    """A striped hot-air balloon over green hills under a blue sky."""
    cr.scale(SHOWN / S, SHOWN / S)
    sky(cr, S, S, hex("#1f4fb0"), hex("#a8d0f0"), 300)
    f = field_noise(S, 110, 771)
    r, g, b = tint(f, hex("#2f8a2a"), hex("#7ac84a"))
    paint_surface(cr, surface_from(r, g, b), 0, 290)
    cr.move_to(0, 300)
    cr.curve_to(120, 260, 260, 320, S, 280)
    cr.line_to(S, 300)
    cr.line_to(0, 310)
    cr.close_path()
    fill_path(cr, hex("#4aa03a"))
    cloud(cr, 80, 70, 24)
    cx, cy, rx, ry = 210, 140, 100, 110

    def envelope(c):
        ellipse(c, cx, cy, rx, ry)

    colours = (hex("#e02a2a"), hex("#f8d030"), hex("#e02a2a"), hex("#2a6ae0"), hex("#e02a2a"), hex("#f8d030"))
    cr.save()
    envelope(cr)
    cr.clip()
    for i, colour in enumerate(colours):
        fill_path_rect(cr, cx - rx + 2 * rx * i / len(colours), cy - ry, 2 * rx / len(colours) + 1, 2 * ry, colour)
    cr.restore()
    envelope(cr)
    fill_path(cr, radial(cx - 40, cy - 50, 0, 150, [(0, (1, 1, 1, 0.35)), (1, (0, 0, 0, 0.25))]), preserve=True)
    stroke_path(cr, hex("#5a1a1a"), 2)
    for dx in (-22, 22):
        cr.move_to(cx + dx * 2.2, cy + ry * 0.9)
        cr.line_to(cx + dx * 0.7, cy + ry + 40)
        stroke_path(cr, hex("#4a3020"), 1.5)
    shaded(cr, lambda c: c.rectangle(cx - 20, cy + ry + 38, 40, 28), hex("#a07040"), width=2)


PAINTINGS = ("poppy", "goldfish", "balloon")


# ---------------------------------------------------------------------------
# The rollers, one picture per colour


def roller(colour):
    def draw(cr, cell):
        w, h = cell.w, cell.h
        fill_path_rect(cr, 0, 0, w, h, linear(0, 0, 0, h, [(0, darken(colour, 0.7)), (0.45, lighten(colour, 0.25)),
                                                          (0.55, lighten(colour, 0.2)), (1, darken(colour, 0.75))]))
        # ridges that run across the frames' edges, so a turn reads as a rolling drum
        for k in range(12):
            x = k * w / 12 + w / 24
            cr.move_to(x, 3)
            cr.line_to(x, 12)
            cr.move_to(x, h - 12)
            cr.line_to(x, h - 3)
        stroke_path(cr, alpha(darken(colour, 0.8), 0.7), 2)
        text(cr, str(cell.col + 1), w / 2, h / 2, 34, WHITE, outline=darken(colour, 0.8), outline_width=2.5)
    return draw


for _name, _x, _colour in KNOBS:
    picture("data/img/minigames/colors/knob_%s.tga" % _name, KNOB_W, KNOB_H, cols=POSITIONS)(roller(_colour))


# ---------------------------------------------------------------------------
# The lantern


@picture("data/img/minigames/colors/back.jpg", 1024, 768)
def back(cr, cell):
    desk(cr, 1024, 768, seed=671, base=hex("#5a3a26"))
    x, y, w, h = SCREEN
    # the cabinet
    rounded_rect(cr, x - 120, y - 60, w + 240, h + 228, 24)
    fill_path(cr, linear(0, y - 60, 0, y + h + 168, [(0, hex("#4a2e1c")), (1, hex("#24140a"))]), preserve=True)
    stroke_path(cr, WOOD_DARK, 3)
    for sx in (x - 100, x + w + 100):
        brass_stud(cr, sx, y - 40, 8)
        brass_stud(cr, sx, y + h + 150, 8)
    # the screen in its brass frame
    rounded_rect(cr, x - 16, y - 16, w + 32, h + 32, 10)
    fill_path(cr, linear(x - 16, y - 16, x + w + 16, y + h + 16,
                         [(0, lighten(BRASS, 0.5)), (0.5, BRASS), (1, darken(BRASS, 0.4))]), preserve=True)
    stroke_path(cr, BRASS_DARK, 2)
    cr.rectangle(x, y, w, h)
    fill_path(cr, (0, 0, 0, 1))
    # the panel of the rollers with a lamp of each colour
    rounded_rect(cr, 212, 512, 600, 140, 16)
    fill_path(cr, linear(0, 512, 0, 652, [(0, lighten(BRASS, 0.3)), (1, darken(BRASS, 0.45))]), preserve=True)
    stroke_path(cr, BRASS_DARK, 2)
    for name, kx, colour in KNOBS:
        glow(cr, kx + KNOB_W / 2, 538, 28, colour, 0.8)
        cr.arc(kx + KNOB_W / 2, 538, 11, 0, 2 * math.pi)
        fill_path(cr, radial(kx + KNOB_W / 2 - 3, 535, 0, 11, [(0, lighten(colour, 0.6)), (1, colour)]),
                  preserve=True)
        stroke_path(cr, BRASS_DARK, 1.5)
        rounded_rect(cr, kx - 8, KNOB_Y - 8, KNOB_W + 16, KNOB_H + 16, 8)
        fill_path(cr, hex("#1a100a"), preserve=True)
        stroke_path(cr, BRASS_DARK, 2)


@mockup("the colour game: the lantern shows the poppy with its green light still out of place")
def colors_level(s):
    s.picture("data/img/minigames/colors/back.jpg", 0, 0)
    x, y = SCREEN[0] + MARGIN, SCREEN[1] + MARGIN
    from PIL import Image, ImageChops

    picture_ = Image.open("%s/data/img/minigames/colors/poppy.tga" % s.game).convert("RGBA")
    layers = []
    for channel, (dx, dy) in zip(range(3), ((0, 0), (-26, 18), (0, 0))):
        band = picture_.getchannel(channel)
        blank = Image.new("L", picture_.size, 0)
        bands = [band if k == channel else blank for k in range(3)]
        layers.append(ImageChops.offset(Image.merge("RGB", bands), dx, dy))
    lit = ImageChops.add(ImageChops.add(layers[0], layers[1]), layers[2]).convert("RGBA")
    s.image.alpha_composite(lit, (x, y))
    for name, kx, colour in KNOBS:
        s.picture("data/img/minigames/colors/knob_%s.tga" % name, kx, KNOB_Y, look=2 if name == "green" else 0,
                  looks=POSITIONS)
    frame_on(s)


# ---------------------------------------------------------------------------


@sound("data/sound/minigame/colg_chelk.ogg")
def roller_turns():
    """A roller turning one notch: three quick ratchet clicks (0.25 s)."""
    seconds = 0.25
    out = np.zeros(int(seconds * 44100))
    click = smooth(noise(0.02, seed=781), 2) * np.exp(-np.arange(int(0.02 * 44100)) / 120.0)
    for k, at in enumerate((0.0, 0.06, 0.12)):
        start = int(at * 44100)
        out[start:start + len(click)] += click * (1.0 - 0.2 * k)
    return out / max(1e-9, np.max(np.abs(out))) * 0.7


@sound("data/sound/minigame/colg_composite.ogg", channels=2)
def painting_whole():
    """The lights meet: a glassy major chord that blooms and rings (1.4 s)."""
    track = Track(1.5)
    for k, n in enumerate(("C5", "E5", "G5", "C6")):
        track.place(tone(note(n), 1.3, ((1, 1.0), (2.01, 0.3), (4.2, 0.1)), 0.03 + 0.02 * k, 0.6), 0.05 * k, 0.3,
                    pan=-0.45 + 0.3 * k)
    track.echo(0.15, 0.25, 2)
    return track.mixed(0.8)

