"""The chain game (data/menu/levels/minigames/chain.xml): three brass rings
of six sockets each on a velvet board. A ring turns clockwise by a sixth of
a turn when pressed, carrying the stones in its sockets; the four amber suns
must stand in the four gold-rimmed sockets in the middle.

Places (1024 x 768): ring centres (640, 330), (830.53, 330) and
(735.26, 495), radius 110, right of the owl and its balloon (x 8 to 490,
y 362 to 682), who speaks as the game opens; the sockets at 30 + 60k
degrees round each centre (a y-down screen: 90 is straight below); the gold
rims on the sockets (735.26, 275), (735.26, 385), (640, 440) and
(830.53, 440).

  data/img/minigames/chain/back.jpg         1024 x 768  a velvet board in a carved frame
  data/img/minigames/chain/ring.tga         300 x 300   a brass ring, radius 110, 28 wide, its six
                                                        socket cups: the ring takes presses on its
                                                        opaque pixels, so it is opaque only there
  data/img/minigames/chain/socket.tga       100 x 100   a gold rim with rays, round a target socket
  data/img/minigames/chain/sun.tga          72 x 72     an amber sun medallion: the target
  data/img/minigames/chain/stone_blue.tga   72 x 72     polished stones that fill the other sockets
  data/img/minigames/chain/stone_green.tga
  data/img/minigames/chain/stone_grey.tga

Sound (named by the game's code): data/sound/minigame/chaing_chelk.ogg, a
ring starts to turn.
"""

import math

import numpy as np

from kit import mockup, picture, sound
from kit.draw import (AMBER, AMBER_LIGHT, BLACK, BRASS, BRASS_DARK, GOLD, WOOD, WOOD_DARK, alpha, darken, ellipse,
                      fill_path, glow, hex, lighten, paint_surface, radial, rounded_rect, shaded, stroke_path,
                      surface_from, tint, value_noise, vignette, wood_texture)
from kit.synth import envelope, noise, normalise, note, smooth, times, tone

R = 110
CENTRES = [(640.0, 330.0), (640 + math.sqrt(3) * R, 330.0), (640 + math.sqrt(3) * R / 2, 330 + 1.5 * R)]
CHECK = [(735.26, 275.0), (735.26, 385.0), (640.0, 440.0), (830.53, 440.0)]
VELVET = hex("#1f3a5a")


def cell_points(cx, cy):
    return [(cx + R * math.cos(math.radians(30 + 60 * k)), cy + R * math.sin(math.radians(30 + 60 * k)))
            for k in range(6)]


@picture("data/img/minigames/chain/ring.tga", 300, 300)
def ring(cr, cell):
    c = 150
    # the band
    cr.arc(c, c, R + 14, 0, 2 * math.pi)
    cr.arc_negative(c, c, R - 14, 2 * math.pi, 0)
    fill_path(cr, radial(c, c, R - 14, R + 14, [(0, darken(BRASS, 0.35)), (0.45, lighten(BRASS, 0.35)),
                                                  (0.6, BRASS), (1, darken(BRASS, 0.45))]))
    for r in (R + 14, R - 14):
        cr.arc(c, c, r, 0, 2 * math.pi)
        stroke_path(cr, BRASS_DARK, 2)
    # engraved notches between the sockets, showing which way it turns
    for k in range(6):
        a = math.radians(60 * k)
        x, y = c + R * math.cos(a), c + R * math.sin(a)
        cr.save()
        cr.translate(x, y)
        cr.rotate(a + math.pi / 2)
        cr.move_to(-6, -5)
        cr.line_to(5, 0)
        cr.line_to(-6, 5)
        stroke_path(cr, alpha(BRASS_DARK, 0.85), 2.2)
        cr.restore()
    # the socket cups
    for x, y in cell_points(c, c):
        shaded(cr, lambda cc, x=x, y=y: cc.arc(x, y, 40, 0, 2 * math.pi), darken(BRASS, 0.1), outline=BRASS_DARK,
               width=2)
        cr.arc(x, y, 33, 0, 2 * math.pi)
        fill_path(cr, radial(x, y, 0, 33, [(0, darken(VELVET, 0.5)), (1, darken(BRASS_DARK, 0.3))]))


def rays(cr, c, inner, outer, spread, paint):
    """Twelve pointed rays round (c, c) from the radius inner out to outer,
    each painted by paint(k) once traced."""
    for k in range(12):
        a = k * math.pi / 6
        cr.move_to(c + inner * math.cos(a - spread), c + inner * math.sin(a - spread))
        cr.line_to(c + outer * math.cos(a), c + outer * math.sin(a))
        cr.line_to(c + inner * math.cos(a + spread), c + inner * math.sin(a + spread))
        cr.close_path()
        paint(k)


@picture("data/img/minigames/chain/socket.tga", 100, 100)
def socket(cr, cell):
    c = 50
    rays(cr, c, 42, 49, 0.12, lambda k: fill_path(cr, GOLD))
    for width, a in ((9, 0.25), (5, 0.5)):
        cr.arc(c, c, 41, 0, 2 * math.pi)
        stroke_path(cr, alpha(AMBER_LIGHT, a), width)
    cr.arc(c, c, 41, 0, 2 * math.pi)
    stroke_path(cr, GOLD, 3)


@picture("data/img/minigames/chain/sun.tga", 72, 72)
def sun(cr, cell):
    c = 36

    def ray(k):
        fill_path(cr, AMBER if k % 2 else AMBER_LIGHT, preserve=True)
        stroke_path(cr, darken(AMBER, 0.5), 1)

    rays(cr, c, 22, 34, 0.22, ray)
    shaded(cr, lambda cc: cc.arc(c, c, 23, 0, 2 * math.pi), AMBER, outline=darken(AMBER, 0.55), width=2)
    # a smiling face
    for x in (c - 8, c + 8):
        cr.arc(x, c - 4, 2.6, 0, 2 * math.pi)
        fill_path(cr, darken(AMBER, 0.7))
    cr.arc(c, c + 2, 10, 0.2 * math.pi, 0.8 * math.pi)
    stroke_path(cr, darken(AMBER, 0.7), 2.2)
    glow(cr, c - 8, c - 10, 9, (1, 1, 1), 0.5)


def stone(cr, colour, seed):
    c = 36
    rng = np.random.default_rng(seed)
    rx, ry = 27, 24
    shaded(cr, lambda cc: ellipse(cc, c, c, rx, ry), colour, width=2, light=0.45, shade=0.5)
    for _ in range(5):  # veins in the stone
        a = rng.uniform(0, math.pi)
        cr.move_to(c + 20 * math.cos(a), c + 18 * math.sin(a) * rng.uniform(-1, 1))
        cr.curve_to(c, c + rng.uniform(-10, 10), c, c + rng.uniform(-10, 10), c - 20 * math.cos(a),
                    c - 16 * math.sin(a))
        stroke_path(cr, alpha(lighten(colour, 0.5), 0.35), 1.2)
    glow(cr, c - 9, c - 9, 10, (1, 1, 1), 0.55)


@picture("data/img/minigames/chain/stone_blue.tga", 72, 72)
def stone_blue(cr, cell):
    stone(cr, hex("#3a6ab0"), 101)


@picture("data/img/minigames/chain/stone_green.tga", 72, 72)
def stone_green(cr, cell):
    stone(cr, hex("#3a8a5a"), 102)


@picture("data/img/minigames/chain/stone_grey.tga", 72, 72)
def stone_grey(cr, cell):
    stone(cr, hex("#8a8a92"), 103)


@picture("data/img/minigames/chain/back.jpg", 1024, 768)
def back(cr, cell):
    paint_surface(cr, wood_texture(1024, 768, seed=104, base=WOOD), 0, 0)
    left, top, w, h = 470, 90, 530, 580
    rounded_rect(cr, left - 8, top - 4, w + 28, h + 28, 26)
    fill_path(cr, alpha(BLACK, 0.4))
    def frame(c):
        rounded_rect(c, left - 20, top - 20, w + 40, h + 40, 28)
    shaded(cr, frame, darken(WOOD, 0.15), outline=WOOD_DARK, width=3)
    f = value_noise(w, h, 14, seed=105, octaves=3)
    r, g, b = tint(f, darken(VELVET, 0.35), lighten(VELVET, 0.1))
    rounded_rect(cr, left, top, w, h, 18)
    cr.save()
    cr.clip()
    paint_surface(cr, surface_from(r, g, b), left, top)
    # soft grooves where the rings run
    for cx, cy in CENTRES:
        cr.arc(cx, cy, R, 0, 2 * math.pi)
        stroke_path(cr, alpha(BLACK, 0.25), 40)
    cr.restore()
    rounded_rect(cr, left + 10, top + 10, w - 20, h - 20, 12)
    stroke_path(cr, alpha(GOLD, 0.5), 2)
    vignette(cr, 1024, 768, 0.5)


@mockup("the chain game: three rings, two suns already in their gold sockets")
def chain_level(s):
    s.picture("data/img/minigames/chain/back.jpg", 0, 0)
    for cx, cy in CENTRES:
        s.picture("data/img/minigames/chain/ring.tga", cx - 150, cy - 150)
    for x, y in CHECK:
        s.picture("data/img/minigames/chain/socket.tga", x - 50, y - 50)
    cells = []
    for cx, cy in CENTRES:
        for p in cell_points(cx, cy):
            if all(math.hypot(p[0] - q[0], p[1] - q[1]) > 1 for q in cells):
                cells.append(p)
    kinds = ["stone_blue", "sun", "stone_grey", "sun", "stone_green", "stone_blue", "stone_grey", "sun",
             "stone_green", "stone_blue", "sun", "stone_grey", "stone_green"]
    for (x, y), kind in zip(cells, kinds):
        s.picture("data/img/minigames/chain/%s.tga" % kind, x - 36, y - 36)
    s.picture("data/img/level/btn_close.tga", 948, 12, look=1, looks=4)
    s.button("data/img/level/btn_hint.tga", 24, 700, "lev_hint")
    s.picture("data/img/level/bar_pass.tga", 820, 668)
    s.picture("data/img/level/obj_pass.tga", 770, 690)
    s.button("data/img/level/btn_pass.tga", 820, 700, "lev_pass", look=0)


@sound("data/sound/minigame/chaing_chelk.ogg")
def ring_turns():
    """A brass ring starts to turn: a latch clack and a short grinding
    whirr that slows (0.5 s)."""
    seconds = 0.5
    t = times(seconds)
    clack = smooth(noise(seconds, 106), 4) * envelope(seconds, 0.001, 0.015)
    clack += tone(note("A5"), seconds, ((1, 1.0), (2.3, 0.5)), 0.001, 0.05) * 0.5
    teeth = np.sign(np.sin(2 * math.pi * (40 - 30 * t) * t)) * envelope(seconds, 0.05, 0.15) * 0.25
    grind = smooth(noise(seconds, 107), 12) * envelope(seconds, 0.05, 0.15) * 0.6
    return normalise(clack + smooth(teeth, 30) + grind, 0.7)
