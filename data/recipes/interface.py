"""The in-game interface around a location (data/menu/game_menu.xml), its
guide the owl, the hint's effects and sounds.

Places in pixels of the 1024 x 768 screen, top-left corners:

  u_frame        sprite frame_top.tga (1024 x 64) at (0, 0); the title plate is its
                 middle, x 302 to 722; txt_title lies over it
  d_frame        sprite frame_bottom.tga (1024 x 88) at (0, 680)
  btn_menu       button btn_hud.tga (4 x 104 x 60) at (12, 694), caption "game_menu_btn"
  btn_diary      button btn_hud.tga at (124, 694), caption "game_diary_btn"; its
                 effect "eff_btn_diary" ("diary_glow") has the same rectangle
  cells          sprite cells.tga (467 x 84) at (290, 684): five sockets of 83 with gaps
                 of 10 from x 296, under "panel_objects" (offset 296, 726); each cell's
                 counter "txt_cnt_N" in data/fonts/counter.xml lies in its lower right
                 corner, over (cell x + 30, 744, 49, 22), right-aligned
  tasks          sprite tasks.tga (320 x 90) at (8, 50): a parchment note pinned under the
                 top frame, above every scene's things; "panel_tasks" writes its lines over
                 (34, 66, 276, 72), four on the note,
                 18 high, in data/fonts/small.xml, ink; each line has its ruling under it
  btnLeft/Right  the dialogs' arrows (56 x 56) at (234, 698) and (758, 698)
  rays           sprites rays.tga and rays_2.tga (240 x 240) centred on (915, 715),
                 added to what lies under them
  btnHint        button btn_hint.tga (4 x 170 x 100) at (830, 665): a brass plaque with
                 a window of night sky; the moon (moon.tga, 56 x 56) rides in the
                 window from x 960 (a hint just used) to x 914 (ready), drawn over it
  menu_hero      the tool panel tool_panel.tga (110 x 300) at (914, 150); it slides
                 right by 94 to hide, leaving its handle (the left 16 pixels) out.
                 Tool buttons (4 x 84 x 84) at (927, 162), (927, 254), (927, 346);
                 their blocked twins (a padlock over the greyed tool) in the same places
  menu_focus     an empty zone from (1004, 150) to (1024, 450)
  obj_*          the tools that fly back to their buttons (64 x 64)
  mess_tutorial  sprite tutorial.tga (460 x 170) at (282, 420), text inside at (312, 446,
                 400, 120) in data/fonts/text.xml, ink
  hero_main      the owl: owl_body.tga (150 x 170) at (8, 512), standing on the bottom
                 frame; its eyelids (owl_blink.tga) and beaks (owl_beak.tga "normal",
                 owl_beak_open.tga "speak") are pictures of the same size laid over it.
                 Its balloons: balloon.tga (340 x 150) at (150, 362), tail down to the
                 owl, text inside at (170, 376, 300, 92) in data/fonts/text.xml, ink

  data/img/fx/glow.tga  64 x 64  a soft white glow, the hints' light
  data/img/fx/hint_ring.tga  64 x 64  a gold ring edged in dark brown: the ripple that
                 marks where a hint points, seen on a lit doorway as on the night

Sounds: data/sound/quest/q_hint.ogg (the hint button), q_hint_full.ogg (the hint
is ready again), q_to_panel.ogg (an item lands in its cell), q_begin_fly.ogg (an
item sets off toward what it is used with), q_obj_to_obj_panel.ogg (it arrives
there), q_to_task.ogg (a new task on the note).
"""

import math

import numpy as np

from kit import mockup, picture, sound
from kit.draw import (AMBER, AMBER_LIGHT, BERRY, BLACK, BRASS, BRASS_DARK, DUSK, GOLD, INK, LEAF, NIGHT, PARCHMENT,
                      TEAL, WOOD, WOOD_DARK, WOOD_LIGHT, alpha, brass_stud, darken, drop_shadow, fill_path,
                      fill_path_rect, frame_panel, glow, grey, hex, icon_colour, lighten, linear, look_of, mix,
                      ornament_line, paint_surface, parchment_sheet, parchment_texture, plate, radial, round_button,
                      rounded_rect, shaded, stars, stroke_path, wood_texture)
from kit.synth import Track, envelope, noise, normalise, note, pluck, smooth, times, tone

W, H = 1024, 768
IRON = hex("#6f7782")
BRISTLE = hex("#c9a25a")
OWL = hex("#8a5a33")
OWL_BELLY = hex("#d9b98a")


# ---------------------------------------------------------------------------
# Frames


def wooden_bar(cr, w, h, seed, rim_y):
    """A carved wooden bar with a brass strip along the edge at rim_y."""
    paint_surface(cr, wood_texture(w, h, seed=seed, base=darken(WOOD, 0.1), grain=WOOD_DARK), 0, 0)
    fill_path_rect(cr, 0, 0, w, h, linear(0, 0, 0, h, [(0, (1, 1, 1, 0.16)), (0.5, (0, 0, 0, 0)),
                                                          (1, (0, 0, 0, 0.35))]))
    fill_path_rect(cr, 0, rim_y - 3, w, 6, linear(0, rim_y - 3, 0, rim_y + 3, [(0, lighten(BRASS, 0.5)),
                                                                             (1, darken(BRASS, 0.4))]))
    for x in range(40, w, 160):
        brass_stud(cr, x, rim_y, 5)


@picture("data/img/interface/frame_top.tga", W, 64)
def frame_top(cr, cell):
    wooden_bar(cr, W, 58, 301, 56)
    # the title plate: parchment in a brass rim
    x, y, w, h = 302, 8, 420, 44
    drop_shadow(cr, lambda c: rounded_rect(c, x, y, w, h, 10), dx=0, dy=3, blur=4, strength=0.5)
    rounded_rect(cr, x - 3, y - 3, w + 6, h + 6, 12)
    fill_path(cr, linear(0, y, 0, y + h, [(0, lighten(BRASS, 0.45)), (1, darken(BRASS, 0.45))]))
    rounded_rect(cr, x, y, w, h, 10)
    cr.save()
    cr.clip_preserve()
    paint_surface(cr, parchment_texture(w, h, seed=302, edge=0.3), x, y)
    cr.restore()
    stroke_path(cr, BRASS_DARK, 1.5)
    for side in (-1, 1):
        cx = 512 + side * 236
        cr.move_to(cx, 30)
        cr.line_to(cx + side * 40, 30)
        stroke_path(cr, alpha(AMBER_LIGHT, 0.5), 2)


@picture("data/img/interface/frame_bottom.tga", W, 88)
def frame_bottom(cr, cell):
    cr.translate(0, 88)
    cr.scale(1, -1)
    wooden_bar(cr, W, 84, 303, 84)
    cr.identity_matrix()
    # recessed places for the menu buttons and the hint
    for x, w in ((6, 230), (822, 196)):
        rounded_rect(cr, x, 10, w, 74, 10)
        fill_path(cr, linear(0, 10, 0, 84, [(0, (0, 0, 0, 0.45)), (1, (0, 0, 0, 0.15))]), preserve=True)
        stroke_path(cr, alpha(WOOD_LIGHT, 0.35), 1.5)


@picture("data/img/interface/cells.tga", 467, 84)
def cells(cr, cell):
    """Five sockets for what the player has found."""
    for i in range(5):
        x = 6 + 93 * i
        rounded_rect(cr, x, 0.5, 83, 83, 12)
        fill_path(cr, radial(x + 41.5, 42, 10, 60, [(0, hex("#3b2a1e", 0.85)), (1, hex("#140c07", 0.95))]),
                  preserve=True)
        stroke_path(cr, BRASS, 3, preserve=True)
        stroke_path(cr, BRASS_DARK, 1)
        rounded_rect(cr, x + 6, 6.5, 71, 71, 8)
        stroke_path(cr, alpha(AMBER_LIGHT, 0.18), 1.5)


TASK_LINE = 18
TASK_TOP = 16
TASK_LINES = 4


@picture("data/img/interface/tasks.tga", 320, 90)
def tasks(cr, cell):
    """The task note: a sheet of parchment, its lower corner curling, held
    by a brass pin, with a red margin and four ruled lines for the tasks.
    It is no deeper than those lines: below y 140 of the screen lie the
    scenes' things."""
    def sheet(c):
        c.move_to(6, 8)
        c.line_to(310, 4)
        c.curve_to(312, 30, 314, 56, 312, 70)
        c.curve_to(304, 78, 296, 82, 284, 86)
        c.line_to(10, 87)
        c.curve_to(8, 60, 4, 30, 6, 8)
        c.close_path()

    parchment_sheet(cr, sheet, 320, 90, seed=331, edge=0.35, shadow=(2, 3, 3, 0.5), rim_width=1.5)
    # the curl of the lower right corner
    cr.move_to(312, 70)
    cr.curve_to(300, 68, 288, 74, 284, 86)
    cr.curve_to(294, 80, 304, 76, 312, 70)
    fill_path(cr, linear(284, 86, 312, 70, [(0, darken(PARCHMENT, 0.35)), (1, lighten(PARCHMENT, 0.3))]),
              preserve=True)
    stroke_path(cr, darken(PARCHMENT, 0.55), 1)
    # the margin and the rulings
    cr.move_to(22, 10)
    cr.line_to(23, 84)
    stroke_path(cr, alpha(BERRY, 0.45), 1)
    for k in range(TASK_LINES):
        y = TASK_TOP + TASK_LINE * (k + 1) - 1.5
        cr.move_to(26, y)
        cr.line_to(302, y - 0.5)
        stroke_path(cr, alpha(DUSK, 0.25), 1)
    # the pin
    glow(cr, 160, 10, 9, BLACK, 0.25)
    brass_stud(cr, 160, 8, 6)


@picture("data/img/interface/btn_hud.tga", 104, 60, cols=4)
def hud_button(cr, cell):
    plate(cr, 2, 2, cell.w - 4, cell.h - 4, look_of(cell), face=WOOD_LIGHT, radius=12, seed=305)


# ---------------------------------------------------------------------------
# Tools


def tool_handle(cr, x0, y0, x1, y1, width):
    cr.move_to(x0, y0)
    cr.line_to(x1, y1)
    stroke_path(cr, INK, width + 3)
    cr.move_to(x0, y0)
    cr.line_to(x1, y1)
    stroke_path(cr, WOOD_LIGHT, width)
    cr.move_to(x0 + 1, y0 - 1)
    cr.line_to(x1 + 1, y1 - 1)
    stroke_path(cr, alpha(lighten(WOOD_LIGHT, 0.4), 0.7), width * 0.3)


def brush_icon(cr, s):
    """A dusting brush lying from bottom left to top right, in a 64-unit box."""
    tool_handle(cr, 10, 54, 34, 30, 7)

    def ferrule(c):
        c.move_to(30, 26)
        c.line_to(38, 34)
        c.line_to(43, 29)
        c.line_to(35, 21)
        c.close_path()

    shaded(cr, ferrule, BRASS, outline=INK, width=1.5)

    def bristles(c):
        c.move_to(36, 20)
        c.curve_to(42, 10, 52, 6, 58, 6)
        c.curve_to(58, 12, 54, 22, 44, 28)
        c.close_path()

    shaded(cr, bristles, BRISTLE, outline=INK, width=1.5)
    for k in range(4):
        cr.move_to(40 + 3 * k, 23 - 2 * k)
        cr.line_to(50 + 2 * k, 12 - k)
        stroke_path(cr, alpha(darken(BRISTLE, 0.4), 0.8), 1)


def hammer_icon(cr, s):
    tool_handle(cr, 12, 56, 40, 24, 7)

    def head(c):
        c.save()
        c.translate(42, 22)
        c.rotate(math.pi / 4)
        rounded_rect(c, -20, -7, 40, 14, 3)
        c.restore()

    shaded(cr, head, IRON, outline=INK, width=1.5)


def spade_icon(cr, s):
    tool_handle(cr, 14, 12, 36, 40, 6)
    # the T-grip
    cr.move_to(8, 17)
    cr.line_to(19, 6)
    stroke_path(cr, INK, 8)
    cr.move_to(8, 17)
    cr.line_to(19, 6)
    stroke_path(cr, WOOD_LIGHT, 5)

    def blade(c):
        c.move_to(33, 37)
        c.line_to(41, 29)
        c.curve_to(52, 36, 60, 46, 60, 58)
        c.curve_to(48, 58, 38, 50, 33, 37)
        c.close_path()

    shaded(cr, blade, IRON, outline=INK, width=1.5)


TOOLS = {"brush": brush_icon, "hummer": hammer_icon, "spade": spade_icon}


def draw_tool(cr, name, cx, cy, size, greyed=False):
    cr.save()
    cr.translate(cx - size / 2, cy - size / 2)
    cr.scale(size / 64.0, size / 64.0)
    TOOLS[name](cr, size)
    cr.restore()
    if greyed:
        cr.arc(cx, cy, size * 0.62, 0, 2 * math.pi)
        fill_path(cr, (0.45, 0.45, 0.45, 0.55))


def padlock(cr, cx, cy, size):
    s = size / 2
    cr.arc(cx, cy - s * 0.25, s * 0.5, math.pi, 2 * math.pi)
    stroke_path(cr, INK, s * 0.34)
    cr.arc(cx, cy - s * 0.25, s * 0.5, math.pi, 2 * math.pi)
    stroke_path(cr, IRON, s * 0.2)
    shaded(cr, lambda c: rounded_rect(c, cx - s * 0.75, cy - s * 0.25, s * 1.5, s * 1.1, s * 0.2), BRASS,
           outline=INK, width=1.5)
    cr.arc(cx, cy + s * 0.2, s * 0.14, 0, 2 * math.pi)
    fill_path(cr, INK)
    cr.rectangle(cx - s * 0.05, cy + s * 0.22, s * 0.1, s * 0.3)
    fill_path(cr, INK)


def tool_button(name, blocked):
    suffix = "_blocked" if blocked else ""

    @picture("data/img/interface/btn_%s%s.tga" % (name, suffix), 84, 84, cols=4)
    def button(cr, cell):
        look = "disabled" if blocked and look_of(cell) == "normal" else look_of(cell)
        round_button(cr, 42, 42, 38, look, face=darken(TEAL, 0.1) if not blocked else grey(TEAL))
        d = 1 if look == "pressed" else 0
        draw_tool(cr, name, 42 + d, 42 + d, 50, greyed=blocked or look == "disabled")
        if blocked:
            padlock(cr, 58, 58, 26)

    return button


for _tool in TOOLS:
    tool_button(_tool, False)
    tool_button(_tool, True)


def tool_sprite(name):
    @picture("data/img/interface/obj_%s.tga" % name, 64, 64)
    def sprite(cr, cell):
        glow(cr, 32, 32, 30, AMBER_LIGHT, 0.35)
        draw_tool(cr, name, 32, 32, 60)

    return sprite


for _tool in TOOLS:
    tool_sprite(_tool)


@picture("data/img/interface/tool_panel.tga", 110, 300)
def tool_panel(cr, cell):
    """A wooden board hung on the right edge, with a grip to pull it out by."""
    drop_shadow(cr, lambda c: rounded_rect(c, 8, 6, 110, 288, 16), dx=-2, dy=3, blur=5, strength=0.5)
    rounded_rect(cr, 4, 4, 120, 292, 16)
    cr.save()
    cr.clip_preserve()
    paint_surface(cr, wood_texture(110, 300, seed=311, base=WOOD, grain=WOOD_DARK, vertical=True), 0, 0)
    fill_path(cr, linear(4, 0, 110, 0, [(0, (1, 1, 1, 0.2)), (1, (0, 0, 0, 0.3))]), preserve=True)
    cr.restore()
    stroke_path(cr, BRASS, 3)
    # the grip: three brass ridges on the left edge
    for y in (126, 150, 174):
        cr.move_to(9, y - 10)
        cr.line_to(9, y + 10)
        stroke_path(cr, BRASS_DARK, 4)
        cr.move_to(8, y - 9)
        cr.line_to(8, y + 9)
        stroke_path(cr, lighten(BRASS, 0.4), 1.5)


# ---------------------------------------------------------------------------
# Hint: plaque, moon, rays


@picture("data/img/interface/btn_hint.tga", 170, 100, cols=4)
def hint_button(cr, cell):
    """A brass plaque with a window of night sky; the moon rides in it."""
    look = look_of(cell)
    rim = BRASS if look != "disabled" else grey(BRASS)
    if look == "hover":
        rim = lighten(mix(BRASS, AMBER_LIGHT, 0.5), 0.1)
        for i in range(5, 0, -1):
            rounded_rect(cr, 4 - i * 0.4, 4 - i * 0.4, 162 + i * 0.8, 92 + i * 0.8, 30)
            stroke_path(cr, alpha(AMBER_LIGHT, 0.2), i * 1.5)
    rounded_rect(cr, 4, 4, 162, 92, 30)
    fill_path(cr, linear(0, 4, 0, 96, [(0, lighten(rim, 0.5)), (0.5, rim), (1, darken(rim, 0.5))]), preserve=True)
    stroke_path(cr, darken(rim, 0.7), 2)
    # the window
    sky_top, sky_bottom = (DUSK, NIGHT) if look != "disabled" else (grey(DUSK), grey(NIGHT))
    if look == "pressed":
        sky_top = darken(sky_top, 0.3)
    rounded_rect(cr, 18, 16, 134, 68, 22)
    cr.save()
    cr.clip_preserve()
    fill_path(cr, linear(0, 16, 0, 84, [(0, sky_top), (1, sky_bottom)]))
    rng = np.random.default_rng(313)
    for _ in range(18):
        x, y, r = 22 + rng.random() * 126, 20 + rng.random() * 60, 0.6 + rng.random() * 1.2
        cr.arc(x, y, r, 0, 2 * math.pi)
        fill_path(cr, (1, 1, 0.9, 0.5 + 0.5 * rng.random()))
    # far hills at the bottom of the window
    cr.move_to(18, 84)
    for k in range(8):
        cr.line_to(18 + 134 * (k + 0.5) / 8, 74 - 6 * math.sin(k * 1.7) ** 2)
    cr.line_to(152, 84)
    cr.close_path()
    fill_path(cr, darken(LEAF, 0.7))
    cr.restore()
    stroke_path(cr, darken(rim, 0.75), 3)
    for x in (12, 158):
        brass_stud(cr, x, 50, 4)


@picture("data/img/interface/moon.tga", 56, 56)
def moon(cr, cell):
    glow(cr, 28, 28, 28, AMBER_LIGHT, 0.35)
    cr.arc(28, 28, 17, 0, 2 * math.pi)
    fill_path(cr, radial(28, 28, 0, 17, [(0, hex("#fff8dc")), (0.75, hex("#f3e3a8")), (1, hex("#d9c27a"))],
                         fx=23, fy=23))
    for x, y, r in ((22, 24, 3.5), (33, 33, 4.5), (31, 20, 2.2), (21, 35, 2)):
        cr.arc(x, y, r, 0, 2 * math.pi)
        fill_path(cr, alpha(hex("#c2a968"), 0.55))
    cr.arc(28, 28, 17, 0, 2 * math.pi)
    stroke_path(cr, alpha(hex("#a88b45"), 0.8), 1)


def rays_picture(path, count, width, seed):
    @picture(path, 240, 240)
    def rays(cr, cell):
        c = 120
        rng = np.random.default_rng(seed)
        for k in range(count):
            a = 2 * math.pi * k / count + rng.random() * 0.1
            length = 100 + rng.random() * 18
            cr.move_to(c, c)
            cr.line_to(c + length * math.cos(a - width), c + length * math.sin(a - width))
            cr.line_to(c + length * math.cos(a + width), c + length * math.sin(a + width))
            cr.close_path()
            fill_path(cr, radial(c, c, 20, length, [(0, alpha(AMBER_LIGHT, 0.75)), (0.6, alpha(AMBER, 0.3)),
                                                    (1, alpha(AMBER, 0))]))

    return rays


rays_picture("data/img/interface/rays.tga", 12, 0.09, 315)
rays_picture("data/img/interface/rays_2.tga", 9, 0.05, 316)


@picture("data/img/fx/glow.tga", 64, 64)
def fx_glow(cr, cell):
    fill_path_rect(cr, 0, 0, 64, 64, radial(32, 32, 0, 32, [(0, (1, 1, 1, 1)), (0.35, (1, 1, 1, 0.55)),
                                                            (1, (1, 1, 1, 0))]))


@picture("data/img/fx/hint_ring.tga", 64, 64)
def fx_hint_ring(cr, cell):
    """A ring drawn with its own colours (not added to what lies under it): the
    dark edge shows on a bright place, the gold on a dark one."""
    cr.arc(32, 32, 25, 0, 2 * math.pi)
    stroke_path(cr, alpha(WOOD_DARK, 0.9), 9)
    cr.arc(32, 32, 25, 0, 2 * math.pi)
    stroke_path(cr, AMBER_LIGHT, 4.5)
    cr.arc(32, 32, 24, math.pi * 1.1, math.pi * 1.6)
    stroke_path(cr, (1, 1, 1, 0.85), 1.5)


# ---------------------------------------------------------------------------
# The tutorial's note and the guide


@picture("data/img/interface/tutorial.tga", 460, 170)
def tutorial_note(cr, cell):
    frame_panel(cr, 0, 0, 460, 170, seed=317, border=18)


@picture("data/img/interface/balloon.tga", 340, 150)
def balloon(cr, cell):
    """A speech balloon of parchment whose tail points down left to the owl."""
    def shape(c):
        x, y, w, h, r = 4, 4, 332, 112, 26
        c.move_to(x + r, y)
        c.line_to(x + w - r, y)
        c.arc(x + w - r, y + r, r, -math.pi / 2, 0)
        c.line_to(x + w, y + h - r)
        c.arc(x + w - r, y + h - r, r, 0, math.pi / 2)
        # the bottom edge, with the tail between x 72 and x 40
        c.line_to(72, y + h)
        c.curve_to(58, 130, 36, 142, 8, 146)
        c.curve_to(22, 138, 34, 128, 40, y + h)
        c.line_to(x + r, y + h)
        c.arc(x + r, y + h - r, r, math.pi / 2, math.pi)
        c.line_to(x, y + r)
        c.arc(x + r, y + r, r, math.pi, 1.5 * math.pi)
        c.close_path()

    parchment_sheet(cr, shape, 340, 150, seed=319, edge=0.2, shadow=(0, 3, 4, 0.4), rim=0.6, rim_width=2.5)


EYES = ((52, 66), (98, 66))


@picture("data/img/interface/owl_body.tga", 150, 170)
def owl_body(cr, cell):
    """The guide: a tawny owl with open amber eyes (the beak is a part of its own)."""
    def body(c):
        c.move_to(75, 20)
        c.curve_to(120, 20, 140, 60, 136, 110)
        c.curve_to(132, 150, 110, 166, 75, 166)
        c.curve_to(40, 166, 18, 150, 14, 110)
        c.curve_to(10, 60, 30, 20, 75, 20)
        c.close_path()

    drop_shadow(cr, body, dx=2, dy=3, blur=4, strength=0.45)
    # ear tufts
    for side in (-1, 1):
        cr.move_to(75 + side * 30, 30)
        cr.line_to(75 + side * 52, 4)
        cr.line_to(75 + side * 48, 40)
        cr.close_path()
        fill_path(cr, darken(OWL, 0.2), preserve=True)
        stroke_path(cr, darken(OWL, 0.65), 1.5)
    shaded(cr, body, OWL, outline=darken(OWL, 0.65), width=2)
    # the belly with its feathers
    cr.save()
    cr.move_to(75, 86)
    cr.curve_to(108, 86, 116, 130, 106, 152)
    cr.curve_to(96, 164, 54, 164, 44, 152)
    cr.curve_to(34, 130, 42, 86, 75, 86)
    cr.close_path()
    fill_path(cr, radial(75, 120, 5, 50, [(0, lighten(OWL_BELLY, 0.2)), (1, OWL_BELLY)]), preserve=True)
    cr.clip()
    for row in range(6):
        for k in range(5):
            x = 52 + k * 12 + (6 if row % 2 else 0)
            y = 100 + row * 10
            cr.move_to(x - 4, y)
            cr.line_to(x, y + 4)
            cr.line_to(x + 4, y)
            stroke_path(cr, alpha(darken(OWL, 0.3), 0.7), 1.4)
    cr.restore()
    # wings
    for side in (-1, 1):
        cr.move_to(75 + side * 50, 80)
        cr.curve_to(75 + side * 64, 100, 75 + side * 62, 140, 75 + side * 44, 156)
        cr.curve_to(75 + side * 50, 130, 75 + side * 46, 100, 75 + side * 40, 86)
        cr.close_path()
        fill_path(cr, darken(OWL, 0.25), preserve=True)
        stroke_path(cr, darken(OWL, 0.6), 1.2)
    # the face disc and the eyes
    for (x, y) in EYES:
        cr.arc(x, y, 24, 0, 2 * math.pi)
        fill_path(cr, radial(x, y, 8, 24, [(0, lighten(OWL_BELLY, 0.3)), (1, alpha(OWL_BELLY, 0.6))]))
    for (x, y) in EYES:
        cr.arc(x, y, 16, 0, 2 * math.pi)
        fill_path(cr, radial(x, y, 2, 16, [(0, AMBER_LIGHT), (0.7, AMBER), (1, darken(AMBER, 0.4))]),
                  preserve=True)
        stroke_path(cr, INK, 2)
        cr.arc(x + 1, y + 1, 7, 0, 2 * math.pi)
        fill_path(cr, INK)
        cr.arc(x - 3, y - 3, 2.5, 0, 2 * math.pi)
        fill_path(cr, (1, 1, 1, 0.9))
    # feet on the frame's edge
    for x in (58, 92):
        for k in (-6, 0, 6):
            cr.move_to(x, 160)
            cr.line_to(x + k, 169)
            stroke_path(cr, hex("#c98a2e"), 3)


@picture("data/img/interface/owl_blink.tga", 150, 170)
def owl_blink(cr, cell):
    """The eyelids, laid over the open eyes for a blink."""
    for (x, y) in EYES:
        cr.arc(x, y, 17, 0, 2 * math.pi)
        fill_path(cr, linear(0, y - 17, 0, y + 17, [(0, darken(OWL, 0.05)), (1, darken(OWL, 0.35))]),
                  preserve=True)
        stroke_path(cr, darken(OWL, 0.65), 2)
        cr.move_to(x - 13, y + 2)
        cr.curve_to(x - 5, y + 8, x + 5, y + 8, x + 13, y + 2)
        stroke_path(cr, INK, 2)


def beak(cr, open_):
    def upper(c):
        c.move_to(66, 80)
        c.line_to(84, 80)
        c.line_to(75, 98 if not open_ else 92)
        c.close_path()

    if open_:
        cr.move_to(67, 90)
        cr.line_to(83, 90)
        cr.line_to(75, 106)
        cr.close_path()
        fill_path(cr, hex("#5a1e1a"))

        def lower(c):
            c.move_to(68, 96)
            c.line_to(82, 96)
            c.line_to(75, 106)
            c.close_path()

        shaded(cr, lower, hex("#c98a2e"), outline=INK, width=1.2)
    shaded(cr, upper, hex("#e0a23c"), outline=INK, width=1.2)


@picture("data/img/interface/owl_beak.tga", 150, 170)
def owl_beak(cr, cell):
    beak(cr, False)


@picture("data/img/interface/owl_beak_open.tga", 150, 170)
def owl_beak_open(cr, cell):
    beak(cr, True)


# ---------------------------------------------------------------------------


@mockup("in-game interface over the main menu's room: the tool panel out, a hint recharging, the owl speaking")
def interface(s):
    s.picture("data/img/menu/main_bg.jpg", 0, 0)
    s.picture("data/img/interface/frame_top.tga", 0, 0)
    s.text("data/fonts/heading.xml", "diary_title", 302, 8, 420, 44, colour=(58, 36, 18))
    s.picture("data/img/interface/frame_bottom.tga", 0, 680)
    s.button("data/img/interface/btn_hud.tga", 12, 694, "game_menu_btn")
    s.button("data/img/interface/btn_hud.tga", 124, 694, "game_diary_btn", look=2)
    s.picture("data/img/interface/cells.tga", 290, 684)
    s.picture("data/img/interface/obj_brush.tga", 306, 695)
    s.picture("data/img/dialog/btn_left.tga", 234, 698, look=0, looks=4)
    s.picture("data/img/dialog/btn_right.tga", 758, 698, look=1, looks=4)
    s.picture("data/img/interface/rays.tga", 795, 595)
    s.picture("data/img/interface/rays_2.tga", 795, 595)
    s.picture("data/img/interface/btn_hint.tga", 830, 665, look=0, looks=4)
    s.picture("data/img/interface/moon.tga", 945 - 28, 715 - 28)
    s.picture("data/img/interface/tool_panel.tga", 914, 150)
    for i, tool in enumerate(("brush", "hummer", "spade")):
        blocked = "_blocked" if tool == "spade" else ""
        s.picture("data/img/interface/btn_%s%s.tga" % (tool, blocked), 927, 162 + 92 * i, look=(2, 1, 1)[i], looks=4)
    s.picture("data/img/interface/owl_body.tga", 8, 512)
    s.picture("data/img/interface/owl_beak_open.tga", 8, 512)
    s.picture("data/img/interface/balloon.tga", 150, 362)
    s.text("data/fonts/text.xml", "tutorial_question", 170, 376, 300, 92, colour=(58, 36, 18))
    s.picture("data/img/fx/glow.tga", 500, 300)


# ---------------------------------------------------------------------------
# Sounds


@sound("data/sound/quest/q_hint.ogg", channels=2)
def hint_chime():
    """Two soft bell notes rising a fifth, with a shimmer after them (about 1 s)."""
    track = Track(1.2)
    for i, n in enumerate(("E5", "B5")):
        track.place(tone(note(n), 0.9, ((1, 1.0), (2.0, 0.3), (3.01, 0.1)), 0.004, 0.35), 0.12 * i, 0.4,
                    pan=-0.3 + 0.6 * i)
    for i, n in enumerate(("E6", "G#6", "B6", "E7")):
        track.place(tone(note(n), 0.4, ((1, 1.0),), 0.002, 0.1), 0.3 + 0.06 * i, 0.1, pan=0.4 - 0.25 * i)
    return track.mixed(0.75)


@sound("data/sound/quest/q_hint_full.ogg", channels=2)
def hint_ready():
    """The hint is ready again: a quick plucked arpeggio up to a warm major chord (about 1.4 s)."""
    track = Track(1.5)
    for i, n in enumerate(("G4", "B4", "D5", "G5")):
        track.place(pluck(note(n), 1.0, 0.5, 0.6), 0.07 * i, 0.3, pan=-0.45 + 0.3 * i)
    for k, n in enumerate(("G5", "B5", "D6")):
        track.place(tone(note(n), 1.0, ((1, 1.0), (2, 0.25)), 0.004, 0.45), 0.3, 0.14, pan=-0.3 + 0.3 * k)
    tail = tone(note("G6"), 0.6, ((1, 1.0),), 0.002, 0.15) * envelope(0.6, 0.002, 0.2)
    track.place(normalise(tail, 0.5), 0.45, 0.12, pan=0.5)
    return track.mixed(0.75)


@sound("data/sound/quest/q_to_panel.ogg", channels=2)
def item_to_cell():
    """An item lands in its cell: a soft wooden knock with a small bright chime over it (about 0.5 s)."""
    track = Track(0.6)
    seconds = 0.2
    knock = smooth(noise(seconds, seed=41), 8) * envelope(seconds, 0.001, 0.02)
    t = times(seconds)
    body = np.sin(2 * np.pi * (330 - 500 * t) * t) * envelope(seconds, 0.002, 0.06)
    track.place(normalise(knock * 0.7 + body, 0.8), 0.0, 0.6)
    for i, n in enumerate(("B5", "E6")):
        track.place(tone(note(n), 0.45, ((1, 1.0), (2.76, 0.2)), 0.002, 0.12), 0.03 + 0.05 * i, 0.25,
                    pan=-0.2 + 0.4 * i)
    return track.mixed(0.75)


@sound("data/sound/quest/q_begin_fly.ogg", channels=2)
def item_sets_off():
    """An item sets off toward what it is used with: a rising breath of air that sweeps left to right (about 0.6 s)."""
    seconds = 0.6
    t = times(seconds)
    air = smooth(noise(seconds, seed=43), 3) - smooth(noise(seconds, seed=43), 24)
    swell = np.sin(np.pi * np.clip(t / seconds, 0, 1)) ** 1.5
    whistle = np.sin(2 * np.pi * (600 + 900 * t / seconds) * t) * 0.15 * swell
    mono = normalise((air * 0.9 + whistle) * swell, 0.8)
    pan = t / seconds
    return np.stack([mono * (1.0 - 0.6 * pan), mono * (0.4 + 0.6 * pan)], axis=1)


@sound("data/sound/quest/q_obj_to_obj_panel.ogg", channels=2)
def item_arrives():
    """An item reaches what it is used with: a firm click and a warm rising pair of bells (about 0.9 s)."""
    track = Track(1.0)
    seconds = 0.12
    click = smooth(noise(seconds, seed=47), 3) * envelope(seconds, 0.0005, 0.01)
    track.place(normalise(click, 0.7), 0.0, 0.7)
    for i, n in enumerate(("G5", "D6", "G6")):
        track.place(tone(note(n), 0.7, ((1, 1.0), (2.0, 0.25), (3.01, 0.08)), 0.003, 0.25), 0.04 + 0.08 * i, 0.35,
                    pan=-0.3 + 0.3 * i)
    return track.mixed(0.75)


@sound("data/sound/quest/q_to_task.ogg", channels=2)
def new_task():
    """A new task on the note: two scratches of a quill and a soft chime (about 0.8 s)."""
    track = Track(0.9)
    for i, at in enumerate((0.0, 0.16)):
        seconds = 0.12
        scratch = (noise(seconds, seed=53 + i) - smooth(noise(seconds, seed=53 + i), 4)) * envelope(seconds, 0.01, 0.05)
        track.place(normalise(scratch, 0.5), at, 0.5, pan=-0.15 + 0.3 * i)
    track.place(tone(note("A5"), 0.6, ((1, 1.0), (2.0, 0.2)), 0.004, 0.2), 0.3, 0.3)
    track.place(tone(note("E6"), 0.5, ((1, 1.0),), 0.004, 0.15), 0.36, 0.2, pan=0.3)
    return track.mixed(0.7)
