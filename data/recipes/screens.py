"""Mock-ups of the front-end screens for the contact sheet: the generated
pictures and fonts put together where the screens' object files are meant
to place them (places in pixels of the 1024 x 768 screen, top-left
corners). They make no file of the game; they show whether captions,
titles and texts read on their pictures.

  Main menu: logo at (384, 16); shelves at x 652, y 190 + 130 n (play,
  options, credits, quit); each button at (662, shelf y + 32), standing on
  its shelf's plank; the welcome line in data/fonts/label.xml over (40, 690,
  560, 60).
  Dialogs: data/img/dialog/panel_small.tga centred (272, 234): title in
  data/fonts/heading.xml, ink (90, 50, 20), over (272, 270, 480, 40); the
  question in data/fonts/text.xml, ink, below it; buttons 40 px from the
  panel's bottom edge.
  Loading screen: bar frame at (232, 640), its filling inside at (256, 660);
  "Loading..." in data/fonts/label.xml above it at y 596.
  Profile, options and difficulty dialogs (data/menu/*.xml, seen through
  frames of the game rather than mock-ups): the large panel at (192, 144)
  for players and options, the small one at (272, 234) for the name, the
  notices and the pace; the players' list in button.xml lettering on
  data/img/dialog/list_field.tga at (240, 240); OK and Cancel at y 506 on
  the large panel.
  Diary: tabs at (904, 130) and (904, 200); arrows at (130, 690) and (838,
  690); the close button at (930, 40).
"""

from kit import mockup

INK = (90, 50, 20)


@mockup("main menu (the Options button hovered, Credits pressed)")
def main_menu(s):
    s.picture("data/img/menu/main_bg.jpg", 0, 0)
    s.picture("data/img/menu/logo.tga", 384, 16)
    for i, (shelf, key) in enumerate((("play", "main_play"), ("options", "main_options"),
                                      ("credits", "main_credits"), ("quit", "main_quit"))):
        y = 190 + 130 * i
        s.picture("data/img/menu/shelf_%s.tga" % shelf, 652, y)
        s.button("data/img/menu/btn_main.tga", 662, y + 104 - 72, key, look=(1, 2, 3, 1)[i])
    s.text("data/fonts/label.xml", "main_welcome", 40, 690, 560, 60)


def dialog(s, title, body, buttons):
    s.picture("data/img/menu/main_bg.jpg", 0, 0)
    s.shade(0.45)
    s.picture("data/img/dialog/panel_small.tga", 272, 234)
    s.text("data/fonts/heading.xml", title, 272, 270, 480, 40, colour=INK)
    s.text("data/fonts/text.xml", body, 312, 312, 400, 90, colour=INK)
    for i, (key, look) in enumerate(buttons):
        s.button("data/img/dialog/btn_dialog.tga", 312 + 210 * i, 440, key, look=look)


@mockup("exit dialog over the main menu")
def exit_dialog(s):
    dialog(s, "exit_title", "exit_question", (("exit_quit", 1), ("exit_stay", 2)))


@mockup("tutorial dialog (No disabled)")
def tutorial_dialog(s):
    dialog(s, "tutorial_title", "tutorial_question", (("btn_yes", 1), ("btn_no", 0)))


def tooltip(s, key, x, y, w, h):
    """The nine pieces round a text box of w x h at (x, y)."""
    r = 14
    s.picture("data/img/tooltip/tip_c.tga", x, y, size=(w, h))
    s.picture("data/img/tooltip/tip_lu.tga", x - r, y - r)
    s.picture("data/img/tooltip/tip_ru.tga", x + w, y - r)
    s.picture("data/img/tooltip/tip_ld.tga", x - r, y + h)
    s.picture("data/img/tooltip/tip_rd.tga", x + w, y + h)
    s.picture("data/img/tooltip/tip_t.tga", x, y - r, size=(w, r))
    s.picture("data/img/tooltip/tip_b.tga", x, y + h, size=(w, r))
    s.picture("data/img/tooltip/tip_l.tga", x - r, y, size=(r, h))
    s.picture("data/img/tooltip/tip_r.tga", x + w, y, size=(r, h))
    s.text("data/fonts/small.xml", key, x, y, w, h, colour=(40, 28, 16))


@mockup("loading screen, ready, with a tooltip")
def loading(s):
    s.picture("data/img/loading/background.jpg", 0, 0)
    s.picture("data/img/loading/bar_frame.tga", 232, 640)
    s.picture("data/img/loading/bar_fill.tga", 256, 660, size=(330, 24))
    s.picture("data/img/loading/bar_spark.tga", 256 + 330 - 24, 648)
    s.text("data/fonts/label.xml", "loading_click", 232, 596, 560, 40)
    s.picture("data/img/cursors/cursor.jpg", 600, 420)
    tooltip(s, "tip_main_play", 624, 452, 250, 22)


@mockup("diary")
def diary(s):
    s.picture("data/img/diary/book.jpg", 0, 0)
    s.picture("data/img/diary/tab_0.tga", 904, 130, look=1, looks=2)
    s.picture("data/img/diary/tab_1.tga", 904, 200, look=0, looks=2)
    s.picture("data/img/dialog/btn_left.tga", 130, 690, look=1, looks=4)
    s.picture("data/img/dialog/btn_right.tga", 838, 690, look=2, looks=4)
    s.picture("data/img/dialog/btn_close.tga", 930, 40, look=1, looks=4)
    s.text("data/fonts/heading.xml", "diary_title", 120, 100, 392, 50, colour=INK)
    s.text("data/fonts/text.xml", "credits_text", 150, 160, 340, 400, colour=INK, align="left", valign="top")


@mockup("a large dialog with every control")
def controls(s):
    s.picture("data/img/menu/main_bg.jpg", 0, 0)
    s.shade(0.45)
    s.picture("data/img/dialog/panel_large.tga", 192, 144)
    s.text("data/fonts/heading.xml", "main_options", 192, 184, 640, 40, colour=INK)
    s.picture("data/img/dialog/checkbox.tga", 250, 240, look=1, looks=2)
    s.text("data/fonts/text.xml", "btn_yes", 305, 240, 200, 44, colour=INK, align="left")
    s.picture("data/img/dialog/checkbox.tga", 250, 290, look=0, looks=2)
    s.text("data/fonts/text.xml", "btn_no", 305, 290, 200, 44, colour=INK, align="left")
    s.picture("data/img/dialog/slider_track.tga", 470, 250)
    s.picture("data/img/dialog/slider_fill.tga", 480, 256, size=(200, 16))
    s.picture("data/img/dialog/slider_knob.tga", 662, 246)
    s.picture("data/img/dialog/edit_field.tga", 470, 290)
    s.text("data/fonts/text.xml", "main_profile", 485, 290, 290, 48, colour=INK, align="left")
    for i, key in enumerate(("main_play", "main_credits", "main_quit")):
        if i == 1:
            s.picture("data/img/dialog/list_row.tga", 250, 350 + 36 * i, look=1, looks=2)
        s.text("data/fonts/text.xml", key, 262, 350 + 36 * i, 300, 34, colour=INK, align="left")
    s.picture("data/img/dialog/btn_up.tga", 580, 350, look=1, looks=4)
    s.picture("data/img/dialog/btn_down.tga", 580, 410, look=3, looks=4)
    s.button("data/img/dialog/btn_dialog.tga", 292, 520, "btn_ok", look=1)
    s.button("data/img/dialog/btn_dialog.tga", 542, 520, "btn_cancel", look=0)
    s.picture("data/img/dialog/btn_close.tga", 770, 160, look=2, looks=4)
