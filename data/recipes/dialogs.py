"""Dialog panels, their buttons and controls, and the tooltip.

Buttons are four looks side by side (disabled, normal, hover, pressed:
"cols" 4); captions come from the button's text ("key_text") in
data/fonts/button.xml. Check boxes are two looks ("cols" 2): off, on.

  data/img/dialog/panel_large.tga   640 x 480  parchment in a wooden frame (options, profiles, credits)
  data/img/dialog/panel_small.tga   480 x 300  the same for questions (exit, tutorial, difficulty)
  data/img/dialog/btn_dialog.tga    4 x 190 x 56  the dialog button
  data/img/dialog/btn_close.tga     4 x 52 x 52   a round button with a cross
  data/img/dialog/btn_left.tga      4 x 56 x 56   round arrow buttons; also btn_right, btn_up, btn_down
  data/img/dialog/checkbox.tga      2 x 44 x 44   an empty box, a ticked box
  data/img/dialog/slider_track.tga  320 x 28   a slider's groove ("progress" image)
  data/img/dialog/slider_fill.tga   300 x 16   the part of the groove filled so far ("img_progress")
  data/img/dialog/slider_knob.tga    36 x 36   the knob ("img_center")
  data/img/dialog/edit_field.tga    320 x 48   the sunken field of an edit box
  data/img/dialog/list_field.tga    336 x 220  the sunken field behind a list of six rows
  data/img/dialog/list_row.tga      2 x 320 x 34  the highlight of a list row ("img_selector"): the
                                   row under the pointer, the chosen row
  data/img/tooltip/tip_*.tga        the tooltip's nine pieces: tip_c (centre, 4 x 4, stretched),
                                   tip_lu, tip_ru, tip_rd, tip_ld (corners, 14 x 14),
                                   tip_l, tip_r (14 x 4) and tip_t, tip_b (4 x 14) edges
"""

import math

from kit import picture
from kit.draw import (AMBER, AMBER_LIGHT, BRASS, BRASS_DARK, INK, PARCHMENT, TEAL, WOOD, WOOD_DARK, alpha, arrow_icon,
                      check_icon, cross_icon, darken, fill_path, frame_panel, hex, icon_colour, lighten, linear,
                      look_of, paint_surface, parchment_texture, plate, radial, round_button, rounded_rect, shaded,
                      stroke_path)


@picture("data/img/dialog/panel_large.tga", 640, 480)
def panel_large(cr, cell):
    frame_panel(cr, 8, 8, cell.w - 16, cell.h - 16, seed=91, border=30)


@picture("data/img/dialog/panel_small.tga", 480, 300)
def panel_small(cr, cell):
    frame_panel(cr, 8, 8, cell.w - 16, cell.h - 16, seed=93, border=26)


@picture("data/img/dialog/btn_dialog.tga", 190, 56, cols=4)
def dialog_button(cr, cell):
    plate(cr, 3, 3, cell.w - 6, cell.h - 6, look_of(cell), face=hex("#6e3c20"), radius=13, seed=95)


@picture("data/img/dialog/btn_close.tga", 52, 52, cols=4)
def close_button(cr, cell):
    look = look_of(cell)
    round_button(cr, 26, 26, 22, look, face=hex("#8a2a2a"))
    d = 1 if look == "pressed" else 0
    cross_icon(cr, 26 + d, 26 + d, 16, icon_colour(look))


def arrow_button(direction):
    def draw(cr, cell):
        look = look_of(cell)
        round_button(cr, 28, 28, 24, look, face=TEAL)
        d = 1 if look == "pressed" else 0
        arrow_icon(cr, 28 + d, 28 + d, 26, direction, icon_colour(look))
    return draw


for _direction in ("left", "right", "up", "down"):
    picture("data/img/dialog/btn_%s.tga" % _direction, 56, 56, cols=4)(arrow_button(_direction))


@picture("data/img/dialog/checkbox.tga", 44, 44, cols=2)
def checkbox(cr, cell):
    def box(c):
        rounded_rect(c, 5, 5, 34, 34, 6)
    shaded(cr, box, BRASS, outline=BRASS_DARK, width=2)
    rounded_rect(cr, 10, 10, 24, 24, 4)
    fill_path(cr, linear(0, 10, 0, 34, [(0, darken(PARCHMENT, 0.25)), (1, PARCHMENT)]), preserve=True)
    stroke_path(cr, darken(BRASS_DARK, 0.3), 1.5)
    if cell.col == 1:  # the second look: ticked
        check_icon(cr, 23, 21, 24, hex("#3f8a3a"), outline=INK)


@picture("data/img/dialog/slider_track.tga", 320, 28)
def slider_track(cr, cell):
    rounded_rect(cr, 2, 4, cell.w - 4, cell.h - 8, 10)
    fill_path(cr, linear(0, 4, 0, cell.h - 4, [(0, lighten(BRASS, 0.4)), (1, darken(BRASS, 0.4))]), preserve=True)
    stroke_path(cr, BRASS_DARK, 1.5)
    rounded_rect(cr, 10, 9, cell.w - 20, cell.h - 18, 5)
    fill_path(cr, linear(0, 9, 0, cell.h - 9, [(0, hex("#1a1410")), (1, hex("#3a2e24"))]))


@picture("data/img/dialog/slider_fill.tga", 300, 16)
def slider_fill(cr, cell):
    rounded_rect(cr, 0, 2, cell.w, cell.h - 4, 6)
    fill_path(cr, linear(0, 2, 0, cell.h - 2, [(0, AMBER_LIGHT), (0.5, AMBER), (1, darken(AMBER, 0.4))]))


@picture("data/img/dialog/slider_knob.tga", 36, 36)
def slider_knob(cr, cell):
    cr.arc(18, 20, 14, 0, 2 * math.pi)
    fill_path(cr, (0, 0, 0, 0.35))
    cr.arc(18, 18, 14, 0, 2 * math.pi)
    fill_path(cr, radial(18, 18, 1, 14, [(0, lighten(BRASS, 0.6)), (0.7, BRASS), (1, BRASS_DARK)], fx=13, fy=13),
              preserve=True)
    stroke_path(cr, darken(BRASS_DARK, 0.4), 1.5)
    cr.arc(18, 18, 5, 0, 2 * math.pi)
    fill_path(cr, radial(18, 18, 0, 5, [(0, AMBER_LIGHT), (1, AMBER)]))


def sunken_field(cr, w, h, seed):
    """A parchment field let into a wooden rim, shadowed under its top edge."""
    rounded_rect(cr, 2, 2, w - 4, h - 4, 8)
    fill_path(cr, linear(0, 2, 0, h - 2, [(0, darken(WOOD, 0.3)), (1, lighten(WOOD, 0.2))]))
    rounded_rect(cr, 6, 6, w - 12, h - 12, 5)
    cr.save()
    cr.clip_preserve()
    paint_surface(cr, parchment_texture(w, h, seed=seed, edge=0.2, base=lighten(PARCHMENT, 0.3)), 0, 0)
    fill_path(cr, linear(0, 6, 0, 18, [(0, (0, 0, 0, 0.3)), (1, (0, 0, 0, 0))]), preserve=True)
    cr.restore()
    stroke_path(cr, WOOD_DARK, 1.5)


@picture("data/img/dialog/edit_field.tga", 320, 48)
def edit_field(cr, cell):
    sunken_field(cr, cell.w, cell.h, seed=97)


@picture("data/img/dialog/list_field.tga", 336, 220)
def list_field(cr, cell):
    sunken_field(cr, cell.w, cell.h, seed=99)


@picture("data/img/dialog/list_row.tga", 320, 34, cols=2)
def list_row(cr, cell):
    rounded_rect(cr, 1, 1, cell.w - 2, cell.h - 2, 8)
    if cell.col == 0:  # under the pointer: a faint wash
        fill_path(cr, alpha(AMBER_LIGHT, 0.3), preserve=True)
        stroke_path(cr, alpha(darken(AMBER, 0.2), 0.45), 1)
        return
    fill_path(cr, linear(0, 1, 0, cell.h - 1, [(0, alpha(AMBER_LIGHT, 0.75)), (1, alpha(AMBER, 0.6))]),
              preserve=True)
    stroke_path(cr, alpha(darken(AMBER, 0.4), 0.9), 1.5)


# --- the tooltip's nine pieces ------------------------------------------------
# The balloon lays its pieces round the text's box: the corners outside its
# corners, the edges stretched along its sides, the centre stretched over it.

TIP_FILL = lighten(PARCHMENT, 0.35)
TIP_EDGE = hex("#5a3a1e")
TIP_R = 14  # corner size


def tip_corner(flip_x, flip_y):
    def draw(cr, cell):
        # drawn as the top-left corner, mirrored for the others
        cr.translate(cell.w if flip_x else 0, cell.h if flip_y else 0)
        cr.scale(-1 if flip_x else 1, -1 if flip_y else 1)
        r = TIP_R - 1
        cr.move_to(TIP_R, 1)
        cr.arc_negative(TIP_R, TIP_R, r, -math.pi / 2, -math.pi)
        cr.line_to(TIP_R, TIP_R)
        cr.close_path()
        fill_path(cr, TIP_FILL)
        cr.arc(TIP_R, TIP_R, r, math.pi, 1.5 * math.pi)
        stroke_path(cr, TIP_EDGE, 2)
    return draw


def tip_edge(vertical, far):
    def draw(cr, cell):
        cr.rectangle(0, 0, cell.w, cell.h)
        fill_path(cr, TIP_FILL)
        if vertical:
            x = cell.w - 2 if far else 0
            cr.rectangle(x, 0, 2, cell.h)
        else:
            y = cell.h - 2 if far else 0
            cr.rectangle(0, y, cell.w, 2)
        # the line sits one pixel in from the outer side, as in the corners
        fill_path(cr, TIP_EDGE)
    return draw


picture("data/img/tooltip/tip_lu.tga", TIP_R, TIP_R)(tip_corner(False, False))
picture("data/img/tooltip/tip_ru.tga", TIP_R, TIP_R)(tip_corner(True, False))
picture("data/img/tooltip/tip_rd.tga", TIP_R, TIP_R)(tip_corner(True, True))
picture("data/img/tooltip/tip_ld.tga", TIP_R, TIP_R)(tip_corner(False, True))
picture("data/img/tooltip/tip_l.tga", TIP_R, 4)(tip_edge(True, False))
picture("data/img/tooltip/tip_r.tga", TIP_R, 4)(tip_edge(True, True))
picture("data/img/tooltip/tip_t.tga", 4, TIP_R)(tip_edge(False, False))
picture("data/img/tooltip/tip_b.tga", 4, TIP_R)(tip_edge(False, True))


@picture("data/img/tooltip/tip_c.tga", 4, 4)
def tip_centre(cr, cell):
    cr.rectangle(0, 0, cell.w, cell.h)
    fill_path(cr, TIP_FILL)


