"""The pictures a location's tutorial steps ("tutorial_task") are made of:
a note to write the step's text on, an arrow and a pointing hand that show
the player where to press. A step places them where its location needs
them; data/menu/levels/test_tutorial.xml places three steps over the in-game
interface.

  data/img/tutorial/note.tga   360 x 120  a parchment card with a brass pin; its text in
                                           data/fonts/text.xml, ink, inside (24, 22, 312, 82)
  data/img/tutorial/arrow.tga   96 x 96   a golden arrow pointing down, its tip at (48, 92)
  data/img/tutorial/hand.tga    96 x 96   a hand pointing down, the fingertip at (40, 94)
"""

import math

from kit import mockup, picture
from kit.draw import (AMBER, AMBER_LIGHT, BRASS, INK, PARCHMENT, alpha, brass_stud, darken, glow, hex, lighten,
                      parchment_sheet, rounded_rect, shaded, stroke_path)

SKIN = hex("#f1c9a0")
CUFF = hex("#f4efe4")


@picture("data/img/tutorial/note.tga", 360, 120)
def note(cr, cell):
    """A card of parchment, slightly turned, pinned at the top."""
    def card(c):
        rounded_rect(c, 8, 8, 344, 104, 10)

    parchment_sheet(cr, card, 360, 120, seed=341)
    rounded_rect(cr, 14, 14, 332, 92, 7)
    stroke_path(cr, alpha(darken(PARCHMENT, 0.4), 0.5), 1)
    glow(cr, 180, 12, 9, (0, 0, 0, 1), 0.25)
    brass_stud(cr, 180, 10, 6)


@picture("data/img/tutorial/arrow.tga", 96, 96)
def arrow(cr, cell):
    """A fat golden arrow with a soft glow, pointing straight down."""
    glow(cr, 48, 52, 46, AMBER_LIGHT, 0.35)

    def shape(c):
        c.move_to(48, 92)
        c.line_to(84, 54)
        c.line_to(62, 54)
        c.line_to(62, 8)
        c.curve_to(62, 4, 58, 4, 56, 4)
        c.line_to(40, 4)
        c.curve_to(38, 4, 34, 4, 34, 8)
        c.line_to(34, 54)
        c.line_to(12, 54)
        c.close_path()

    shaded(cr, shape, AMBER, outline=INK, width=3)
    cr.move_to(41, 10)
    cr.line_to(41, 56)
    stroke_path(cr, alpha(lighten(AMBER_LIGHT, 0.5), 0.7), 3)


@picture("data/img/tutorial/hand.tga", 96, 96)
def hand(cr, cell):
    """A gloved-white cuff and a hand whose index finger points down."""
    glow(cr, 44, 60, 40, AMBER_LIGHT, 0.3)

    def fist(c):
        # the back of the hand, the curled fingers to the right, the index
        # finger straight down from its left side
        c.move_to(28, 40)
        c.curve_to(28, 30, 36, 24, 46, 24)
        c.line_to(64, 24)
        c.curve_to(74, 24, 78, 32, 76, 40)
        c.curve_to(82, 44, 82, 52, 76, 56)
        c.curve_to(80, 60, 78, 68, 70, 70)
        c.curve_to(70, 76, 62, 78, 56, 74)
        c.curve_to(52, 76, 48, 74, 48, 70)
        c.line_to(48, 88)
        c.curve_to(48, 96, 32, 96, 32, 88)
        c.line_to(32, 62)
        c.curve_to(28, 56, 26, 48, 28, 40)
        c.close_path()

    shaded(cr, fist, SKIN, outline=INK, width=2.2)
    # knuckle creases of the curled fingers and the nail of the index finger
    for y in (42, 54, 64):
        cr.move_to(64, y)
        cr.curve_to(68, y + 1, 72, y + 1, 76, y - 1)
        stroke_path(cr, alpha(darken(SKIN, 0.5), 0.8), 1.4)
    rounded_rect(cr, 35, 80, 10, 11, 4)
    stroke_path(cr, alpha(darken(SKIN, 0.45), 0.8), 1.2)
    # the thumb along the top of the fist
    cr.move_to(46, 34)
    cr.curve_to(52, 30, 60, 32, 64, 38)
    stroke_path(cr, alpha(darken(SKIN, 0.5), 0.9), 1.6)

    def cuff(c):
        c.save()
        c.translate(50, 16)
        c.rotate(math.radians(-4))
        rounded_rect(c, -26, -12, 52, 20, 6)
        c.restore()

    shaded(cr, cuff, CUFF, outline=INK, width=2)
    for x in (36, 64):
        cr.arc(x, 16, 2.2, 0, 2 * math.pi)
        shaded(cr, lambda c, x=x: c.arc(x, 16, 2.2, 0, 2 * math.pi), BRASS, outline=INK, width=0.8,
               highlight=False)


@mockup("a tutorial step over the in-game interface: the note and the hand at the brush, a task list, "
        "finds in their cells with their counters")
def tutorial_step(s):
    # Sample lines: the tasks come from a location's script, the counters from the panel.
    s.texts.update({"sample_task_1": "Sweep the dust off the chest", "sample_task_2": "Find three horseshoes",
                    "sample_task_3": "Open the garden gate", "sample_counter_1": "2/3", "sample_counter_2": "4"})
    s.picture("data/img/menu/main_bg.jpg", 0, 0)
    s.picture("data/img/interface/frame_top.tga", 0, 0)
    s.picture("data/img/interface/frame_bottom.tga", 0, 680)
    s.button("data/img/interface/btn_hud.tga", 12, 694, "game_menu_btn")
    s.button("data/img/interface/btn_hud.tga", 124, 694, "game_diary_btn")
    s.picture("data/img/interface/tasks.tga", 8, 50)
    for i, key in enumerate(("sample_task_1", "sample_task_2", "sample_task_3")):
        s.text("data/fonts/small.xml", key, 34, 66 + 18 * i, 276, 18, colour=(58, 36, 18) if i < 2 else (160, 130, 100),
               align="left")
    s.picture("data/img/interface/cells.tga", 290, 684)
    finds = (("brush", None), ("hummer", "sample_counter_1"), ("spade", "sample_counter_2"))
    for i, (tool, counter) in enumerate(finds):
        s.picture("data/img/interface/obj_%s.tga" % tool, 306 + 93 * i, 695)
        if counter:
            s.text("data/fonts/counter.xml", counter, 326 + 93 * i, 744, 49, 22, align="right")
    s.picture("data/img/dialog/btn_left.tga", 234, 698, look=0, looks=4)
    s.picture("data/img/dialog/btn_right.tga", 758, 698, look=0, looks=4)
    s.picture("data/img/interface/btn_hint.tga", 830, 665, look=1, looks=4)
    s.picture("data/img/interface/tool_panel.tga", 914, 150)
    for i, tool in enumerate(("brush", "hummer", "spade")):
        s.picture("data/img/interface/btn_%s.tga" % tool, 927, 162 + 92 * i, look=1, looks=4)
    s.picture("data/img/interface/owl_body.tga", 8, 512)
    s.picture("data/img/tutorial/note.tga", 550, 100)
    s.text("data/fonts/text.xml", "tut_step_brush", 574, 122, 312, 82, colour=(58, 36, 18))
    s.picture("data/img/tutorial/hand.tga", 930, 70)
