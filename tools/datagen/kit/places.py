"""Drawing helpers for the story's locations: masonry and timber, doors and
windows, the things the player takes (keys, pages, lanterns), dust veils,
and the villagers who talk with the guide (a portrait, its eyelids and its
mouths as pictures of one size laid over each other).

Every helper draws into the current cairo context at the given place; the
recipes of data/recipes/loc_*.py put them together."""

import contextlib
import math

import cairo
import numpy as np

from .draw import (AMBER, AMBER_LIGHT, BERRY, BRASS, BRASS_DARK, INK, LEAF, PARCHMENT, WOOD, WOOD_DARK, WOOD_LIGHT,
                   alpha, arch, brass_stud, darken, drop_shadow, ellipse, fill_path, fill_path_rect, glow, hex,
                   lighten, linear, paint_surface, parchment_texture, radial, rounded_rect, shaded, stroke_path,
                   surface_from, tint, value_noise, wood_texture)

STONE = hex("#8c8478")
STONE_DARK = hex("#4f4840")
PLASTER = hex("#dcc9a2")
ROOF = hex("#7c3d2b")
IRON = hex("#45403b")
SKIN = hex("#eab48e")
HAIR = hex("#6a4326")
LINEN = hex("#f3ecdc")


# ---------------------------------------------------------------------------
# Walls and floors


def masonry(cr, x, y, w, h, seed, base=STONE, course=26, mortar=None):
    """Rough stone blocks in courses, each a little different in tone, with
    mortar lines between them."""
    rng = np.random.default_rng(seed)
    cr.save()
    cr.rectangle(x, y, w, h)
    cr.clip()
    tex = value_noise(int(w), int(h), 18, seed=seed, octaves=4)
    paint_surface(cr, surface_from(*tint(tex, darken(base, 0.3), lighten(base, 0.15))), x, y)
    row = 0
    yy = y
    while yy < y + h:
        xx = x - rng.random() * course * 1.5
        while xx < x + w:
            bw = course * (1.2 + rng.random() * 1.1)
            shade = (rng.random() - 0.5) * 0.16
            rounded_rect(cr, xx + 1.5, yy + 1.5, bw - 3, course - 3, 4)
            fill_path(cr, (0, 0, 0, -shade) if shade < 0 else (1, 1, 1, shade * 0.8), preserve=True)
            stroke_path(cr, mortar or alpha(darken(base, 0.55), 0.8), 2)
            xx += bw
        yy += course
        row += 1
    cr.restore()


def planks(cr, x, y, w, h, seed, base=WOOD, vertical=False, board=40):
    """Boards side by side with dark joints between them."""
    cr.save()
    cr.rectangle(x, y, w, h)
    cr.clip()
    paint_surface(cr, wood_texture(int(w), int(h), seed=seed, base=base, vertical=vertical), x, y)
    n = int((w if vertical else h) // board) + 1
    for i in range(1, n):
        if vertical:
            cr.move_to(x + i * board, y)
            cr.line_to(x + i * board, y + h)
        else:
            cr.move_to(x, y + i * board)
            cr.line_to(x + w, y + i * board)
    stroke_path(cr, alpha(WOOD_DARK, 0.8), 2)
    cr.restore()


def floor_boards(cr, w, top, bottom, seed, base=WOOD_LIGHT):
    """A plank floor running away from the viewer, darker at the back."""
    paint_surface(cr, wood_texture(w, bottom - top, seed=seed, base=base), 0, top)
    for i in range(-8, 18):
        cr.move_to(w / 2 + i * 30, top)
        cr.line_to(w / 2 + i * 140, bottom)
    stroke_path(cr, alpha(WOOD_DARK, 0.55), 2)
    fill_path_rect(cr, 0, top, w, bottom - top, linear(0, top, 0, bottom, [(0, (0, 0, 0, 0.45)), (1, (0, 0, 0, 0))]))


def cobbles(cr, x, y, w, h, seed, base=STONE):
    """Round cobbles, smaller towards the top (further away)."""
    rng = np.random.default_rng(seed)
    fill_path_rect(cr, x, y, w, h, darken(base, 0.55))
    yy = y
    while yy < y + h:
        size = 10 + 26 * ((yy - y) / max(1, h))
        xx = x - rng.random() * size
        while xx < x + w:
            rx = size * (0.45 + rng.random() * 0.2)
            ry = size * (0.28 + rng.random() * 0.1)
            tone_ = lighten(base, (rng.random() - 0.4) * 0.3)
            ellipse(cr, xx + rx, yy + ry, rx, ry)
            fill_path(cr, radial(xx + rx * 0.7, yy + ry * 0.6, 0, rx * 1.2, [(0, lighten(tone_, 0.25)),
                                                                         (1, darken(tone_, 0.3))]))
            xx += rx * 2 + 2
        yy += size * 0.6


# ---------------------------------------------------------------------------
# Doors, windows and frames


def door_outline(cr, x, y, w, h, arched):
    """The outline of a door in the box (x, y, w, h): arch-topped or square."""
    if arched:
        arch(cr, x, y, w, h)
    else:
        cr.rectangle(x, y, w, h)


def plank_door(cr, x, y, w, h, seed, arched=True, base=WOOD, hinges=True, ring=True):
    """A door of vertical planks with iron bands, in the box (x, y, w, h)."""

    def shape(c):
        door_outline(c, x, y, w, h, arched)

    shape(cr)
    cr.save()
    cr.clip()
    planks(cr, x, y, w, h, seed, base=base, vertical=True, board=max(18, w / 4))
    fill_path_rect(cr, x, y, w, h, linear(x, 0, x + w, 0, [(0, (1, 1, 1, 0.12)), (1, (0, 0, 0, 0.32))]))
    cr.restore()
    shape(cr)
    stroke_path(cr, WOOD_DARK, 5)
    if hinges:
        for yy in (y + h * 0.3, y + h * 0.78):
            rounded_rect(cr, x + 3, yy, w * 0.6, 12, 4)
            fill_path(cr, IRON, preserve=True)
            stroke_path(cr, darken(IRON, 0.5), 1.5)
            for k in range(3):
                brass_stud(cr, x + 12 + k * w * 0.22, yy + 6, 2.5)
    if ring:
        cr.arc(x + w * 0.8, y + h * 0.58, w * 0.08, 0, 2 * math.pi)
        stroke_path(cr, darken(BRASS, 0.15), 4)
        brass_stud(cr, x + w * 0.8, y + h * 0.58 - w * 0.08, 4)


def keyhole(cr, cx, cy, s=1.0):
    """A brass lock plate with a keyhole."""
    shaded(cr, lambda c: rounded_rect(c, cx - 11 * s, cy - 16 * s, 22 * s, 32 * s, 4 * s), BRASS, width=1.5)
    cr.arc(cx, cy - 4 * s, 4 * s, 0, 2 * math.pi)
    cr.move_to(cx - 2.5 * s, cy - 2 * s)
    cr.line_to(cx - 4 * s, cy + 9 * s)
    cr.line_to(cx + 4 * s, cy + 9 * s)
    cr.line_to(cx + 2.5 * s, cy - 2 * s)
    fill_path(cr, INK)


def open_doorway(cr, x, y, w, h, arched=True, light=AMBER_LIGHT):
    """A doorway seen open: warm light inside and the door swung back."""

    def shape(c):
        door_outline(c, x, y, w, h, arched)

    shape(cr)
    fill_path(cr, linear(0, y, 0, y + h, [(0, darken(light, 0.55)), (0.7, darken(light, 0.15)),
                                          (1, lighten(light, 0.2))]))
    cr.save()
    shape(cr)
    cr.clip()
    glow(cr, x + w / 2, y + h * 0.75, w * 0.8, AMBER_LIGHT, 0.5)
    # a strip of floor inside
    fill_path_rect(cr, x, y + h * 0.85, w, h * 0.15, alpha(WOOD_LIGHT, 0.7))
    cr.restore()
    shape(cr)
    stroke_path(cr, WOOD_DARK, 5)
    # the door itself, swung inwards and seen edge-on at the left
    cr.move_to(x + 4, y + h * 0.12)
    cr.line_to(x + w * 0.22, y + h * 0.2)
    cr.line_to(x + w * 0.22, y + h - 2)
    cr.line_to(x + 4, y + h - 2)
    cr.close_path()
    fill_path(cr, linear(x, 0, x + w * 0.22, 0, [(0, WOOD_DARK), (1, WOOD)]), preserve=True)
    stroke_path(cr, darken(WOOD_DARK, 0.4), 2)


def window(cr, x, y, w, h, lit=False, arched=False, panes=(2, 2), frame=WOOD_DARK, night=hex("#24304a")):
    """A window: glass warm and glowing when lit, dusky when not, with its
    bars and a sill."""
    if lit:
        glow(cr, x + w / 2, y + h / 2, max(w, h) * 1.3, AMBER_LIGHT, 0.3)

    def shape(c):
        door_outline(c, x, y, w, h, arched)

    shape(cr)
    if lit:
        fill_path(cr, radial(x + w / 2, y + h / 2, 0, max(w, h) * 0.7,
                             [(0, lighten(AMBER_LIGHT, 0.4)), (1, AMBER)]))
    else:
        fill_path(cr, linear(x, y, x + w, y + h, [(0, lighten(night, 0.25)), (1, night)]))
        cr.move_to(x + w * 0.15, y + h * 0.9)
        cr.line_to(x + w * 0.7, y + h * 0.1)
        stroke_path(cr, (1, 1, 1, 0.12), w * 0.12)
    cols, rows = panes
    for i in range(1, cols):
        cr.move_to(x + w * i / cols, y)
        cr.line_to(x + w * i / cols, y + h)
    for j in range(1, rows):
        cr.move_to(x, y + h * j / rows)
        cr.line_to(x + w, y + h * j / rows)
    stroke_path(cr, frame, 4)
    shape(cr)
    stroke_path(cr, frame, 7)
    fill_path_rect(cr, x - 8, y + h, w + 16, 9, linear(0, y + h, 0, y + h + 9, [(0, lighten(STONE, 0.3)),
                                                                              (1, STONE_DARK)]))


def picture_frame(cr, x, y, w, h, paint, colour=hex("#c99a3e")):
    """A gilded frame round a picture that paint(cr, x, y, w, h) draws."""
    drop_shadow(cr, lambda c: c.rectangle(x, y, w, h), dx=3, dy=5, blur=5, strength=0.4)
    cr.save()
    cr.rectangle(x + 8, y + 8, w - 16, h - 16)
    cr.clip()
    paint(cr, x + 8, y + 8, w - 16, h - 16)
    cr.restore()
    cr.rectangle(x + 4, y + 4, w - 8, h - 8)
    stroke_path(cr, colour, 9)
    cr.rectangle(x + 1, y + 1, w - 2, h - 2)
    stroke_path(cr, darken(colour, 0.55), 2)
    cr.rectangle(x + 8, y + 8, w - 16, h - 16)
    stroke_path(cr, lighten(colour, 0.35), 1.5)


# ---------------------------------------------------------------------------
# Things to take


def key(cr, x, y, length, colour=BRASS, angle=0.0):
    """A key lying at (x, y) (its bow's centre), shaft towards +x turned by angle."""
    s = length / 80.0
    cr.save()
    cr.translate(x, y)
    cr.rotate(angle)
    cr.scale(s, s)

    def shape(c):
        c.new_sub_path()
        c.arc(0, 0, 15, 0, 2 * math.pi)
        c.rectangle(12, -4, 60, 8)
        c.rectangle(50, 4, 7, 11)
        c.rectangle(62, 4, 7, 14)

    drop_shadow(cr, shape, dx=2, dy=3, blur=3, strength=0.35)
    shaded(cr, shape, colour, width=2)
    cr.arc(0, 0, 7, 0, 2 * math.pi)
    cr.set_operator(cairo.OPERATOR_CLEAR)
    cr.fill()
    cr.set_operator(cairo.OPERATOR_OVER)
    cr.arc(0, 0, 7, 0, 2 * math.pi)
    stroke_path(cr, darken(colour, 0.65), 2)
    cr.restore()


def paper(cr, x, y, w, h, seed, angle=0.0, lines=6, torn=False, ink=INK):
    """A sheet of paper with handwriting lines, turned by angle about its middle."""
    cr.save()
    cr.translate(x + w / 2, y + h / 2)
    cr.rotate(angle)
    cr.translate(-w / 2, -h / 2)
    rng = np.random.default_rng(seed)

    def shape(c):
        c.move_to(0, 0)
        c.line_to(w, 0)
        if torn:
            for k in range(1, 7):
                c.line_to(w - rng.random() * w * 0.06, h * k / 7)
        c.line_to(w, h)
        c.line_to(0, h)
        c.close_path()

    drop_shadow(cr, shape, dx=2, dy=3, blur=3, strength=0.3)
    shape(cr)
    cr.save()
    cr.clip_preserve()
    paint_surface(cr, parchment_texture(int(w) + 1, int(h) + 1, seed=seed, base=lighten(PARCHMENT, 0.3), edge=0.25),
                  0, 0)
    cr.restore()
    stroke_path(cr, darken(PARCHMENT, 0.45), 1.2)
    for i in range(lines):
        yy = h * 0.18 + i * (h * 0.7 / max(1, lines))
        x1 = w * (0.85 if i < lines - 1 else 0.5)
        cr.move_to(w * 0.12, yy)
        k = w * 0.12
        while k < x1:
            cr.line_to(k + 2, yy - 1.5 * ((int(k) // 5) % 2))
            k += 5
    stroke_path(cr, alpha(ink, 0.8), max(1.0, h / 90))
    cr.restore()


def lantern(cr, cx, top, size, lit=False, frame=IRON):
    """A hanging lantern: ring, cap, glass, base; a flame when lit."""
    s = size / 100.0
    if lit:
        glow(cr, cx, top + 60 * s, 90 * s, AMBER_LIGHT, 0.55)
    cr.arc(cx, top + 6 * s, 6 * s, 0, 2 * math.pi)
    stroke_path(cr, frame, 3 * s)
    shaded(cr, lambda c: (c.move_to(cx - 26 * s, top + 30 * s), c.line_to(cx, top + 12 * s),
                          c.line_to(cx + 26 * s, top + 30 * s), c.close_path()), frame, width=1.5)
    rounded_rect(cr, cx - 22 * s, top + 30 * s, 44 * s, 52 * s, 4 * s)
    if lit:
        fill_path(cr, radial(cx, top + 58 * s, 0, 30 * s, [(0, (1, 0.98, 0.85, 1)), (1, alpha(AMBER, 0.8))]),
                  preserve=True)
    else:
        fill_path(cr, linear(cx - 22 * s, 0, cx + 22 * s, 0, [(0, (0.35, 0.4, 0.45, 0.75)),
                                                              (1, (0.15, 0.18, 0.22, 0.85))]), preserve=True)
    stroke_path(cr, frame, 3 * s)
    for dx in (-22, 0, 22):
        cr.move_to(cx + dx * s, top + 30 * s)
        cr.line_to(cx + dx * s, top + 82 * s)
    stroke_path(cr, frame, 2.5 * s)
    if lit:
        ellipse(cr, cx, top + 60 * s, 5 * s, 11 * s)
        fill_path(cr, (1, 0.95, 0.7, 1))
    shaded(cr, lambda c: rounded_rect(c, cx - 26 * s, top + 80 * s, 52 * s, 9 * s, 3 * s), frame, width=1.5)


def dust_veil(w, h, seed, strength=0.85, web=True):
    """A surface of grey dust with soft edges and, optionally, a cobweb in
    its top left corner: what the brush sweeps away."""
    dust = value_noise(w, h, 16, seed=seed, octaves=4)
    yy, xx = np.mgrid[0:h, 0:w]
    edge = np.clip(np.minimum(np.minimum(xx, w - 1 - xx), np.minimum(yy, h - 1 - yy)) / 12.0, 0, 1)
    a = np.clip(0.72 + (dust - 0.5) * 0.9, 0, 1) * edge * strength
    surface = surface_from(*tint(dust, hex("#77706a"), hex("#cdc6b8")), a)
    if web:
        cr = cairo.Context(surface)
        thread = (0.95, 0.95, 0.95, 0.7)
        for k in range(6):
            ang = math.radians(8 + k * 15)
            cr.move_to(6, 6)
            cr.line_to(6 + math.cos(ang) * w * 0.6, 6 + math.sin(ang) * w * 0.6)
        stroke_path(cr, thread, 1.2)
        for r in range(16, int(w * 0.6), 18):
            for k in range(1, 6):
                a0, a1 = math.radians(8 + (k - 1) * 15), math.radians(8 + k * 15)
                cr.move_to(6 + math.cos(a0) * r, 6 + math.sin(a0) * r)
                cr.line_to(6 + math.cos(a1) * r, 6 + math.sin(a1) * r)
        stroke_path(cr, thread, 0.9)
    return surface


@contextlib.contextmanager
def tool_space(cr, cx, cy, size, angle):
    """Draws a tool in its own space: drawn 100 units tall about (0, 0), set at
    (cx, cy), turned by `angle` and scaled to `size`."""
    cr.save()
    cr.translate(cx, cy)
    cr.rotate(angle)
    cr.scale(size / 100.0, size / 100.0)
    try:
        yield
    finally:
        cr.restore()


def hand_brush(cr, cx, cy, size, angle=0.0):
    """A hand brush: a turned wooden handle and a block of bristles."""
    with tool_space(cr, cx, cy, size, angle):
        shaded(cr, lambda c: rounded_rect(c, -8, -50, 16, 58, 7), WOOD_LIGHT, width=2)
        cr.arc(0, -44, 3.5, 0, 2 * math.pi)
        fill_path(cr, WOOD_DARK)
        shaded(cr, lambda c: rounded_rect(c, -24, 4, 48, 16, 5), WOOD, width=2)
        for k in range(-20, 22, 4):
            cr.move_to(k, 20)
            cr.line_to(k * 1.12, 48)
        stroke_path(cr, hex("#caa56a"), 3)
        cr.move_to(-23, 48)
        cr.line_to(23, 48)
        stroke_path(cr, darken(hex("#caa56a"), 0.4), 1.5)


def hammer(cr, cx, cy, size, angle=0.0):
    """A hammer: an iron head on a wooden handle."""
    with tool_space(cr, cx, cy, size, angle):
        shaded(cr, lambda c: rounded_rect(c, -6, -30, 12, 80, 5), WOOD_LIGHT, width=2)
        shaded(cr, lambda c: (c.move_to(-34, -46), c.line_to(22, -46), c.line_to(30, -38), c.line_to(30, -26),
                              c.line_to(22, -20), c.line_to(-34, -20), c.close_path()), hex("#70757c"), width=2)
        cr.move_to(-34, -40)
        cr.line_to(-42, -33)
        cr.line_to(-34, -26)
        fill_path(cr, hex("#55595f"))


def spade(cr, cx, cy, size, angle=0.0):
    """A spade: a T grip, a long handle and an iron blade."""
    with tool_space(cr, cx, cy, size, angle):
        shaded(cr, lambda c: rounded_rect(c, -16, -62, 32, 9, 4), WOOD_LIGHT, width=1.5)
        shaded(cr, lambda c: rounded_rect(c, -5, -56, 10, 80, 4), WOOD_LIGHT, width=1.5)
        shaded(cr, lambda c: (c.move_to(-16, 20), c.line_to(16, 20), c.line_to(18, 48), c.curve_to(12, 64, -12, 64,
                                                                                                   -18, 48),
                              c.close_path()), hex("#8a8f96"), width=2)


def sack(cr, cx, bottom, w, h, colour=hex("#d9c9a3"), seed=0, label=True):
    """A tied sack of flour standing on the ground."""

    def shape(c):
        c.move_to(cx - w * 0.42, bottom)
        c.curve_to(cx - w * 0.62, bottom - h * 0.4, cx - w * 0.45, bottom - h * 0.85, cx - w * 0.16, bottom - h * 0.86)
        c.line_to(cx - w * 0.2, bottom - h)
        c.line_to(cx + w * 0.2, bottom - h)
        c.line_to(cx + w * 0.16, bottom - h * 0.86)
        c.curve_to(cx + w * 0.45, bottom - h * 0.85, cx + w * 0.62, bottom - h * 0.4, cx + w * 0.42, bottom)
        c.close_path()

    shaded(cr, shape, colour, width=2)
    cr.move_to(cx - w * 0.2, bottom - h * 0.86)
    cr.line_to(cx + w * 0.2, bottom - h * 0.86)
    stroke_path(cr, hex("#7a5a3a"), 4)
    if label:
        ellipse(cr, cx, bottom - h * 0.42, w * 0.18, h * 0.12)
        stroke_path(cr, alpha(hex("#7a3b2a"), 0.7), 2.5)


def crab(cr, cx, cy, size, colour=hex("#d2542e")):
    """A shore crab seen from above, claws raised."""
    s = size / 100.0
    cr.save()
    cr.translate(cx, cy)
    cr.scale(s, s)
    for side in (-1, 1):
        for k in range(3):
            cr.move_to(side * 24, -4 + k * 10)
            cr.line_to(side * 44, 2 + k * 12)
            cr.line_to(side * 50, 14 + k * 12)
        stroke_path(cr, darken(colour, 0.3), 4)
        cr.move_to(side * 18, -16)
        cr.line_to(side * 30, -34)
        stroke_path(cr, darken(colour, 0.3), 5)
        shaded(cr, lambda c: ellipse(c, side * 32, -44, 11, 9, side * 0.5), colour, width=1.5)
    shaded(cr, lambda c: ellipse(c, 0, 0, 30, 22), colour, width=2)
    for side in (-1, 1):
        cr.arc(side * 8, -20, 4, 0, 2 * math.pi)
        fill_path(cr, (0.05, 0.05, 0.05, 1))
    cr.restore()


# ---------------------------------------------------------------------------
# The villagers who talk with the guide


def villager(cr, w, h, look, mood="calm"):
    """A head-and-shoulders portrait standing at the bottom of a w x h
    picture. look holds "skin", "hair", "coat", "hat" ("cap" a baker's white
    cap, "souwester" a fisherman's oilskin hat, None) and "beard". The
    eyes are open (the eyelids are a picture of their own) and the mouth is
    left out (the mouths are pictures of their own)."""
    cx = w / 2
    head_y = h * 0.42
    r = w * 0.2
    coat = look["coat"]
    # shoulders and coat
    shaded(cr, lambda c: (c.move_to(cx - w * 0.46, h), c.curve_to(cx - w * 0.46, h * 0.72, cx - w * 0.3, h * 0.66,
                                                                  cx, h * 0.66),
                          c.curve_to(cx + w * 0.3, h * 0.66, cx + w * 0.46, h * 0.72, cx + w * 0.46, h),
                          c.close_path()), coat, width=2)
    if look.get("apron"):
        shaded(cr, lambda c: (c.move_to(cx - w * 0.2, h), c.line_to(cx - w * 0.16, h * 0.74),
                              c.line_to(cx + w * 0.16, h * 0.74), c.line_to(cx + w * 0.2, h), c.close_path()),
               LINEN, width=1.5)
    # neck
    cr.rectangle(cx - r * 0.4, head_y + r * 0.6, r * 0.8, r * 0.8)
    fill_path(cr, darken(look["skin"], 0.12))
    # hair behind the head
    if look.get("hair"):
        ellipse(cr, cx, head_y - r * 0.1, r * 1.12, r * 1.1)
        fill_path(cr, look["hair"])
    # the face
    shaded(cr, lambda c: ellipse(c, cx, head_y, r * 0.92, r * 1.05), look["skin"], width=1.8, light=0.2,
           shade=0.25)
    # cheeks
    for side in (-1, 1):
        ellipse(cr, cx + side * r * 0.5, head_y + r * 0.35, r * 0.2, r * 0.13)
        fill_path(cr, alpha(hex("#d9766a"), 0.35))
    # the nose
    cr.move_to(cx, head_y - r * 0.05)
    cr.curve_to(cx - r * 0.14, head_y + r * 0.25, cx - r * 0.1, head_y + r * 0.32, cx + r * 0.06, head_y + r * 0.3)
    stroke_path(cr, darken(look["skin"], 0.35), 2)
    # open eyes and brows
    brow_tilt = {"calm": 0.0, "worried": 0.12, "happy": -0.06}[mood]
    for side in (-1, 1):
        ex, ey = cx + side * r * 0.38, head_y - r * 0.12
        ellipse(cr, ex, ey, r * 0.16, r * 0.12)
        fill_path(cr, (1, 1, 1, 1))
        cr.arc(ex, ey, r * 0.08, 0, 2 * math.pi)
        fill_path(cr, hex("#3b5a6e"))
        cr.arc(ex + r * 0.025, ey - r * 0.025, r * 0.025, 0, 2 * math.pi)
        fill_path(cr, (1, 1, 1, 0.9))
        # the inner end of a brow rises when worried
        cr.move_to(ex + side * r * 0.2, ey - r * 0.22 + r * brow_tilt)
        cr.line_to(ex - side * r * 0.2, ey - r * 0.22 - r * brow_tilt)
        stroke_path(cr, darken(look.get("hair") or look["skin"], 0.35), 3)
    if look.get("beard"):
        cr.move_to(cx - r * 0.85, head_y + r * 0.15)
        cr.curve_to(cx - r * 0.8, head_y + r * 1.3, cx + r * 0.8, head_y + r * 1.3, cx + r * 0.85, head_y + r * 0.15)
        cr.curve_to(cx + r * 0.4, head_y + r * 0.75, cx - r * 0.4, head_y + r * 0.75, cx - r * 0.85, head_y + r * 0.15)
        fill_path(cr, look["beard"])
    hat = look.get("hat")
    if hat == "cap":
        shaded(cr, lambda c: (c.move_to(cx - r * 0.95, head_y - r * 0.55), c.curve_to(cx - r * 1.3, head_y - r * 1.9,
                                                                                     cx + r * 1.3, head_y - r * 1.9,
                                                                                     cx + r * 0.95, head_y - r * 0.55),
                              c.close_path()), LINEN, width=1.5, light=0.1)
        fill_path_rect(cr, cx - r * 0.98, head_y - r * 0.68, r * 1.96, r * 0.2, darken(LINEN, 0.12))
    elif hat == "souwester":
        shaded(cr, lambda c: (c.move_to(cx - r * 1.45, head_y - r * 0.45), c.curve_to(cx - r * 1.1, head_y - r * 1.55,
                                                                                     cx + r * 1.1, head_y - r * 1.55,
                                                                                     cx + r * 1.45, head_y - r * 0.45),
                              c.curve_to(cx + r * 0.6, head_y - r * 0.7, cx - r * 0.6, head_y - r * 0.7,
                                         cx - r * 1.45, head_y - r * 0.45), c.close_path()),
               hex("#e0b12c"), width=1.5)


def villager_eyelids(cr, w, h, look):
    """The closed eyelids of villager(): laid over the portrait, they blink."""
    cx, head_y, r = w / 2, h * 0.42, w * 0.2
    for side in (-1, 1):
        ex, ey = cx + side * r * 0.38, head_y - r * 0.12
        ellipse(cr, ex, ey, r * 0.18, r * 0.14)
        fill_path(cr, darken(look["skin"], 0.06))
        cr.move_to(ex - r * 0.16, ey + r * 0.02)
        cr.curve_to(ex - r * 0.05, ey + r * 0.09, ex + r * 0.05, ey + r * 0.09, ex + r * 0.16, ey + r * 0.02)
        stroke_path(cr, darken(look["skin"], 0.5), 2)


def villager_mouth(cr, w, h, look, open_=False, smile=0.0):
    """A mouth for villager(): shut (with a smile from -1 to 1) or open."""
    cx, head_y, r = w / 2, h * 0.42, w * 0.2
    my = head_y + r * 0.55
    lips = hex("#a8473e")
    if open_:
        ellipse(cr, cx, my + r * 0.02, r * 0.24, r * 0.14)
        fill_path(cr, hex("#5a1f1c"), preserve=True)
        stroke_path(cr, lips, 2.5)
        ellipse(cr, cx, my + r * 0.09, r * 0.12, r * 0.05)
        fill_path(cr, hex("#c9615a"))
    else:
        cr.move_to(cx - r * 0.26, my - smile * r * 0.06)
        cr.curve_to(cx - r * 0.1, my + smile * r * 0.14, cx + r * 0.1, my + smile * r * 0.14, cx + r * 0.26,
                    my - smile * r * 0.06)
        stroke_path(cr, lips, 3.5)


# ---------------------------------------------------------------------------
# Paintings


def lake_painting(cr, w, h):
    """The miller's painting of the lake and the lighthouse, drawn into
    w x h (on the mill's wall and in the changer game): the sun at the top left, hills falling to the right, the lake
    below with a boat on it, the lighthouse on its headland at the right with
    its lamp lit; the shore, the hills and the lamp's beams cross the panels'
    edges on a slant, so a panel out of place breaks the lines."""
    cr.save()
    cr.scale(w / 600.0, h / 320.0)
    w, h = 600.0, 320.0
    fill_path_rect(cr, 0, 0, w, h, linear(0, 0, 0, h * 0.62, [(0, hex("#4f7fb8")), (1, hex("#f0d8a0"))]))
    glow(cr, 110, 70, 100, AMBER_LIGHT, 0.6)
    cr.arc(110, 70, 38, 0, 2 * math.pi)
    fill_path(cr, (1, 0.92, 0.6, 1))
    for cx, cy in ((300, 56), (390, 84)):
        for dx, r in ((-24, 18), (0, 26), (26, 18)):
            cr.arc(cx + dx, cy, r, 0, 2 * math.pi)
            fill_path(cr, (1, 1, 1, 0.8))
    # the far hills, then the near slope falling from the left to the lake
    cr.move_to(0, h * 0.5)
    cr.curve_to(w * 0.25, h * 0.4, w * 0.5, h * 0.56, w, h * 0.5)
    cr.line_to(w, h)
    cr.line_to(0, h)
    cr.close_path()
    fill_path(cr, hex("#7f9f6a"))
    cr.move_to(0, h * 0.56)
    cr.line_to(w * 0.62, h * 0.7)
    cr.line_to(w, h * 0.66)
    cr.line_to(w, h)
    cr.line_to(0, h)
    cr.close_path()
    fill_path(cr, linear(0, h * 0.56, 0, h, [(0, lighten(LEAF, 0.25)), (1, darken(LEAF, 0.25))]))
    # the lake: its near shore runs up to the right across every panel
    cr.move_to(0, h * 0.9)
    cr.curve_to(w * 0.3, h * 0.8, w * 0.55, h * 0.74, w * 0.7, h * 0.71)
    cr.line_to(w, h * 0.69)
    cr.line_to(w, h)
    cr.line_to(0, h)
    cr.close_path()
    fill_path(cr, linear(0, h * 0.7, 0, h, [(0, hex("#4a7aa0")), (1, hex("#2a4a6a"))]))
    for k in range(9):
        x, y = 40 + k * 62, h * 0.86 + (k % 3) * 9 - k * 3
        cr.move_to(x, y)
        cr.line_to(x + 26, y - 2)
    stroke_path(cr, (1, 1, 1, 0.4), 2)
    # the headland and the lighthouse on it, the lamp lit at the top
    cr.move_to(w * 0.7, h * 0.72)
    cr.curve_to(w * 0.76, h * 0.6, w * 0.9, h * 0.6, w, h * 0.62)
    cr.line_to(w, h * 0.74)
    cr.close_path()
    fill_path(cr, hex("#8a8070"), preserve=True)
    stroke_path(cr, darken(hex("#8a8070"), 0.4), 1.5)
    lx, top, base = w * 0.84, h * 0.2, h * 0.64
    cr.move_to(lx - 20, base)
    cr.line_to(lx - 12, top)
    cr.line_to(lx + 12, top)
    cr.line_to(lx + 20, base)
    cr.close_path()
    fill_path(cr, hex("#efe6d2"), preserve=True)
    stroke_path(cr, INK, 2)
    for t in (0.35, 0.65):
        y = top + (base - top) * t
        half = 12 + 8 * t
        cr.rectangle(lx - half, y - 9, 2 * half, 18)
        fill_path(cr, BERRY)
    # the beams of the lamp, slanting out across the panels
    for dy in (-0.1, 0.12):
        cr.move_to(lx, top - 14)
        cr.line_to(lx - w * 0.55, top - 14 + h * (dy - 0.06))
        cr.line_to(lx - w * 0.55, top - 14 + h * (dy + 0.06))
        cr.close_path()
        fill_path(cr, (1, 0.93, 0.6, 0.35))
    glow(cr, lx, top - 14, 30, AMBER_LIGHT, 0.9)
    cr.rectangle(lx - 10, top - 24, 20, 20)
    fill_path(cr, AMBER_LIGHT, preserve=True)
    stroke_path(cr, INK, 1.5)
    cr.move_to(lx - 14, top - 24)
    cr.line_to(lx, top - 40)
    cr.line_to(lx + 14, top - 24)
    cr.close_path()
    fill_path(cr, BERRY, preserve=True)
    stroke_path(cr, INK, 1.5)
    # a rowing boat on the lake, across two panels
    bx, by = 230, h * 0.9
    cr.move_to(bx - 40, by - 10)
    cr.line_to(bx + 40, by - 14)
    cr.line_to(bx + 30, by + 2)
    cr.line_to(bx - 32, by + 4)
    cr.close_path()
    fill_path(cr, WOOD_DARK, preserve=True)
    stroke_path(cr, INK, 1.5)
    cr.move_to(bx - 30, by - 16)
    cr.line_to(bx + 30, by + 6)
    stroke_path(cr, darken(WOOD, 0.2), 3)
    # trees along the slope
    for x in (40, 140, 190, 300):
        y = h * 0.56 + (h * 0.14) * x / (w * 0.62)
        cr.arc(x, y - 22, 20, 0, 2 * math.pi)
        fill_path(cr, darken(LEAF, 0.35))
        fill_path_rect(cr, x - 3, y - 8, 6, 12, darken(WOOD, 0.3))
    cr.restore()
