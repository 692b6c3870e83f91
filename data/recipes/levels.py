"""The frame every level shows (mini-games and plain sub-levels), the star
of the win effect "excellent" and the sounds of levels and tabs.

A level's object file places the frame as its direct children (places in
pixels of the 1024 x 768 screen, top-left corners):

  btn_close  button, img data/img/level/btn_close.tga (4 x 64 x 64), at (948, 12),
             key_text_tooltips "tip_lev_close"
  btn_hint   button, img data/img/level/btn_hint.tga (4 x 180 x 56), at (24, 700),
             key_text "lev_hint", font data/fonts/button.xml
  btn_pass   button, img data/img/level/btn_pass.tga (4 x 180 x 56), at (820, 700),
             key_text "lev_pass", font data/fonts/button.xml
  bar_pass   progress, img data/img/level/bar_pass.tga (180 x 26) at (820, 668),
             img_progress data/img/level/bar_pass_fill.tga (the same size: the
             filling lies inside the groove)
  obj_pass   sprite, img data/img/level/obj_pass.tga (44 x 64), at (770, 690):
             the hourglass of the countdown, hidden with the bar by the pass

A mini-game shows with the interface's frames slid away. A close-up (a tab
of a location's own folder) shows inside them: its close button stands at
(948, 76), below the top frame and above the tool panel, and its things keep
clear of the frames and the task note (the data check holds every level to
this).

The buttons are four looks side by side (disabled, normal, hover, pressed:
"cols" 4). The hint button's magnifier stands at its left end and the pass
button's arrows at its right end, so the centred caption stays clear of them.

  data/img/fx/star.tga  32 x 32  a four-pointed sparkle, drawn additively by
                                 the effect "excellent" (data/menu/effects/quest.xml)
  data/img/fx/dust.tga  32 x 32  a soft puff of wood dust: the effect "brush_dust"
                                 (data/menu/effects/minigames.xml)
  data/img/fx/sand.tga  12 x 12  a grain of sand: the effect "sand_elems"

Sounds: data/sound/quest/q_mini_win.ogg (a level is won), q_chg_sublevel.ogg
(a sub-level changes), q_open_vkl.ogg (a tab opens or closes).
"""

import math

import numpy as np

from kit import mockup, picture, sound
from kit.draw import (AMBER, AMBER_LIGHT, BERRY, BRASS, BRASS_DARK, INK, PARCHMENT, TEAL, WOOD_DARK, alpha,
                      cross_icon, darken, fill_path, glow, hex, icon_colour, lighten, linear, look_of, plate, radial,
                      round_button, rounded_rect, shaded, stroke_path)
from kit.synth import Track, envelope, noise, normalise, note, pluck, smooth, times, tone


def pressed_shift(look):
    return 1 if look == "pressed" else 0


@picture("data/img/level/btn_close.tga", 64, 64, cols=4)
def close_button(cr, cell):
    look = look_of(cell)
    round_button(cr, 32, 32, 27, look, face=BERRY)
    d = pressed_shift(look)
    cross_icon(cr, 32 + d, 32 + d, 20, icon_colour(look))


def magnifier(cr, cx, cy, r, colour, outline=INK):
    """A magnifying glass: a ring with a glassy middle and a handle down right."""
    hx, hy = cx + r * 0.72, cy + r * 0.72
    for width, c in ((r * 0.62, outline), (r * 0.38, lighten(colour, 0.1))):
        cr.move_to(hx, hy)
        cr.line_to(cx + r * 1.55, cy + r * 1.55)
        stroke_path(cr, c, width)
    cr.arc(cx, cy, r, 0, 2 * math.pi)
    fill_path(cr, radial(cx, cy, 0, r, [(0, (0.85, 0.95, 1.0, 0.55)), (1, (0.55, 0.75, 0.85, 0.75))],
                         fx=cx - r * 0.4, fy=cy - r * 0.4))
    cr.arc(cx, cy, r, 0, 2 * math.pi)
    stroke_path(cr, outline, r * 0.5, preserve=True)
    stroke_path(cr, colour, r * 0.28)
    cr.arc(cx - r * 0.25, cy - r * 0.25, r * 0.45, math.pi * 1.05, math.pi * 1.45)
    stroke_path(cr, (1, 1, 1, 0.8), r * 0.14)


def skip_arrows(cr, cx, cy, size, colour, outline=INK):
    """Two chevrons pointing right, with a bar after them: skip to the end."""
    s = size / 2
    for dx in (-0.55 * s, 0.1 * s):
        cr.move_to(cx + dx - 0.35 * s, cy - 0.75 * s)
        cr.line_to(cx + dx + 0.35 * s, cy)
        cr.line_to(cx + dx - 0.35 * s, cy + 0.75 * s)
        cr.close_path()
        stroke_path(cr, outline, 3.0, preserve=True)
        fill_path(cr, colour)
    cr.rectangle(cx + 0.6 * s, cy - 0.75 * s, 0.22 * s, 1.5 * s)
    stroke_path(cr, outline, 3.0, preserve=True)
    fill_path(cr, colour)


@picture("data/img/level/btn_hint.tga", 180, 56, cols=4)
def hint_button(cr, cell):
    look = look_of(cell)
    plate(cr, 3, 3, cell.w - 6, cell.h - 6, look, face=TEAL, radius=14, seed=121)
    d = pressed_shift(look)
    magnifier(cr, 30 + d, 25 + d, 9, icon_colour(look))


@picture("data/img/level/btn_pass.tga", 180, 56, cols=4)
def pass_button(cr, cell):
    look = look_of(cell)
    plate(cr, 3, 3, cell.w - 6, cell.h - 6, look, face=darken(BERRY, 0.15), radius=14, seed=123)
    d = pressed_shift(look)
    skip_arrows(cr, cell.w - 34 + d, cell.h / 2 + d, 22, icon_colour(look))


# The groove of the countdown bar and its filling, drawn into the same box.
BAR_W, BAR_H = 180, 26
GROOVE = (9, 8, BAR_W - 18, BAR_H - 16)


@picture("data/img/level/bar_pass.tga", BAR_W, BAR_H)
def pass_bar(cr, cell):
    rounded_rect(cr, 2, 2, cell.w - 4, cell.h - 4, 11)
    fill_path(cr, linear(0, 2, 0, cell.h - 2, [(0, lighten(BRASS, 0.45)), (1, darken(BRASS, 0.45))]), preserve=True)
    stroke_path(cr, BRASS_DARK, 1.5)
    x, y, w, h = GROOVE
    rounded_rect(cr, x, y, w, h, 5)
    fill_path(cr, linear(0, y, 0, y + h, [(0, darken(WOOD_DARK, 0.5)), (1, WOOD_DARK)]))
    # ticks every quarter, so the bar reads as a measure of time
    for i in range(1, 4):
        tx = x + w * i / 4
        cr.move_to(tx, y + 1)
        cr.line_to(tx, y + h - 1)
        stroke_path(cr, alpha(PARCHMENT, 0.35), 1)


@picture("data/img/level/bar_pass_fill.tga", BAR_W, BAR_H)
def pass_bar_fill(cr, cell):
    x, y, w, h = GROOVE
    rounded_rect(cr, x, y, w, h, 5)
    fill_path(cr, linear(0, y, 0, y + h, [(0, AMBER_LIGHT), (0.5, AMBER), (1, darken(AMBER, 0.45))]))
    rounded_rect(cr, x + 2, y + 1, w - 4, h * 0.4, 3)
    fill_path(cr, (1, 1, 1, 0.35))


@picture("data/img/level/obj_pass.tga", 44, 64)
def hourglass(cr, cell):
    """An hourglass in a wooden stand, most of its sand still above."""
    def stand(c, y):
        rounded_rect(c, 4, y, 36, 7, 3)

    for y in (3, 54):
        shaded(cr, lambda c, y=y: stand(c, y), darken(BRASS, 0.1), outline=BRASS_DARK, width=1.5)
    for x in (8, 34):
        cr.rectangle(x - 1.5, 10, 3, 44)
        fill_path(cr, WOOD_DARK)

    def glass(c):
        c.move_to(11, 10)
        c.line_to(33, 10)
        c.curve_to(33, 24, 24, 28, 23.5, 32)
        c.curve_to(24, 36, 33, 40, 33, 54)
        c.line_to(11, 54)
        c.curve_to(11, 40, 20, 36, 20.5, 32)
        c.curve_to(20, 28, 11, 24, 11, 10)
        c.close_path()

    glass(cr)
    fill_path(cr, (0.85, 0.93, 1.0, 0.35))
    # sand: a heap above, a thin stream, a small pile below
    cr.move_to(13, 16)
    cr.line_to(31, 16)
    cr.curve_to(30, 24, 24, 27, 22, 31)
    cr.curve_to(20, 27, 14, 24, 13, 16)
    fill_path(cr, linear(0, 16, 0, 31, [(0, AMBER_LIGHT), (1, AMBER)]))
    cr.move_to(22, 31)
    cr.line_to(22, 50)
    stroke_path(cr, AMBER, 1.2)
    cr.move_to(14, 54)
    cr.curve_to(18, 47, 26, 47, 30, 54)
    fill_path(cr, AMBER)
    glass(cr)
    stroke_path(cr, alpha(INK, 0.85), 1.5)
    cr.move_to(14, 13)
    cr.curve_to(14, 20, 17, 24, 19, 27)
    stroke_path(cr, (1, 1, 1, 0.6), 1.2)


@picture("data/img/fx/star.tga", 32, 32)
def star(cr, cell):
    """A sparkle: a soft glow with four long points and four short ones."""
    c = 16
    glow(cr, c, c, 12, AMBER_LIGHT, 0.55)
    for length, width, turn in ((15, 3.2, 0.0), (8, 2.2, math.pi / 4)):
        cr.save()
        cr.translate(c, c)
        cr.rotate(turn)
        for k in range(4):
            cr.move_to(0, -length)
            cr.line_to(width, 0)
            cr.line_to(0, length)
            cr.line_to(-width, 0)
            cr.close_path()
            cr.rotate(math.pi / 2)
        cr.restore()
        fill_path(cr, radial(c, c, 0, length, [(0, (1, 1, 1, 1)), (0.5, (1, 0.95, 0.75, 0.9)),
                                               (1, alpha(AMBER_LIGHT, 0))]))
    cr.arc(c, c, 3, 0, 2 * math.pi)
    fill_path(cr, (1, 1, 1, 1))


@picture("data/img/fx/dust.tga", 32, 32)
def dust(cr, cell):
    """A soft, slightly lumpy puff of pale wood dust."""
    for dx, dy, r, a in ((0, 0, 13, 0.55), (-5, 3, 8, 0.35), (6, -2, 7, 0.35), (2, 5, 6, 0.3)):
        glow(cr, 16 + dx, 16 + dy, r, hex("#e8d2a8"), a)


@picture("data/img/fx/sand.tga", 12, 12)
def sand(cr, cell):
    """One grain of golden sand with a light side."""
    cr.arc(6, 6, 4, 0, 2 * math.pi)
    fill_path(cr, radial(5, 5, 0, 4.5, [(0, hex("#fff0c0")), (0.6, hex("#e0b060")), (1, hex("#a07030", 0.0))]))


@mockup("a level's frame over the main menu's room: the countdown has run out, sparkles of a win")
def level_frame(s):
    s.picture("data/img/menu/main_bg.jpg", 0, 0)
    s.picture("data/img/level/btn_close.tga", 948, 12, look=1, looks=4)
    s.button("data/img/level/btn_hint.tga", 24, 700, "lev_hint", look=2)
    s.picture("data/img/level/bar_pass.tga", 820, 668)
    s.picture("data/img/level/bar_pass_fill.tga", 820, 668)
    s.picture("data/img/level/obj_pass.tga", 770, 690)
    s.button("data/img/level/btn_pass.tga", 820, 700, "lev_pass", look=1)
    # the locked pass button, as it stands while the countdown runs
    s.button("data/img/level/btn_pass.tga", 600, 700, "lev_pass", look=0)
    for x, y, size in ((420, 300, 32), (470, 340, 24), (380, 360, 40), (520, 280, 20), (450, 250, 28)):
        s.picture("data/img/fx/star.tga", x, y, size=(size, size))


# ---------------------------------------------------------------------------
# Sounds


@sound("data/sound/quest/q_mini_win.ogg", channels=2)
def level_won():
    """A bright rising arpeggio in C major that lands on a ringing chord,
    with little high sparkles scattered over it (about 2 s)."""
    track = Track(2.2)
    for i, n in enumerate(("C5", "E5", "G5", "C6")):
        track.place(pluck(note(n), 1.4, 0.55, 0.6), 0.11 * i, 0.35, pan=-0.45 + 0.3 * i)
    chord = [note(n) for n in ("C5", "E5", "G5", "C6", "E6")]
    for k, f in enumerate(chord):
        track.place(tone(f, 1.7, ((1, 1.0), (2, 0.35), (3.01, 0.12)), 0.004, 0.55), 0.46, 0.16,
                    pan=-0.5 + 0.25 * k)
    rng = np.random.default_rng(321)
    for i in range(9):
        f = note(("G6", "C7", "E7")[i % 3]) * (1 + 0.004 * rng.standard_normal())
        track.place(tone(f, 0.35, ((1, 1.0), (2.4, 0.2)), 0.002, 0.08), 0.5 + 0.13 * i + 0.03 * rng.random(), 0.09,
                    pan=float(rng.uniform(-0.8, 0.8)))
    track.echo(0.12, 0.25, 2)
    return track.mixed(0.8)


@sound("data/sound/quest/q_chg_sublevel.ogg")
def sublevel_changes():
    """A soft whoosh: noise that swells and fades while its colour slides
    from dark to bright, like a step into another room (0.9 s)."""
    seconds = 0.9
    t = times(seconds)
    raw = noise(seconds, seed=41)
    dark, bright = smooth(raw, 40), smooth(raw, 6)
    slide = np.clip(t / seconds, 0.0, 1.0)
    swell = np.sin(np.pi * np.clip(t / seconds, 0.0, 1.0)) ** 2
    body = ((1 - slide) * dark * 3.0 + slide * bright) * swell
    hum = np.sin(2 * np.pi * (110 + 60 * slide) * t) * swell * 0.25
    return normalise(body + hum, 0.6)


@sound("data/sound/quest/q_open_vkl.ogg")
def tab_opens():
    """A wooden lid lifting: a low knock, a short creak that rises, and a
    small chime as the view opens (0.6 s)."""
    seconds = 0.6
    t = times(seconds)
    knock = smooth(noise(seconds, seed=17), 10) * envelope(seconds, 0.001, 0.03) * 1.2
    knock += np.sin(2 * np.pi * 180 * t) * envelope(seconds, 0.002, 0.05) * 0.6
    creak_env = np.clip((t - 0.05) / 0.05, 0, 1) * np.exp(-np.maximum(0, t - 0.1) / 0.09)
    creak = np.sign(np.sin(2 * np.pi * (240 + 500 * t) * t)) * creak_env * 0.12
    chime = np.zeros_like(t)
    start = int(0.16 * len(t) / seconds)
    bell = tone(note("A6"), seconds - 0.16, ((1, 1.0), (2.76, 0.25)), 0.003, 0.16)
    chime[start:start + len(bell)] = bell[: len(t) - start] * 0.35
    return normalise(knock + smooth(creak, 3) + chime, 0.75)
