"""What the front end's screens add to the menus' art.

  data/img/dialog/shade.tga      128 x 96, stretched over the whole screen
                                 under a dialog or a small menu (exit, pause,
                                 credits, tutorial): it dims what it covers,
                                 a little more towards the edges, so the
                                 panel on top stands out.
  data/img/menu/btn_profile.tga  4 x 220 x 52, the main menu's "Change
                                 player" button under the welcome, a slim
                                 plate for a caption in data/fonts/label.xml.
"""

from kit import picture
from kit.draw import BLACK, alpha, fill_path_rect, hex, look_of, plate, radial


@picture("data/img/dialog/shade.tga", 128, 96)
def shade(cr, cell):
    w, h = cell.w, cell.h
    fill_path_rect(cr, 0, 0, w, h, radial(w / 2, h / 2, 0, w * 0.75,
                                          [(0, alpha(BLACK, 0.40)), (0.6, alpha(BLACK, 0.52)),
                                           (1, alpha(BLACK, 0.70))]))


@picture("data/img/menu/btn_profile.tga", 220, 52, cols=4)
def profile_button(cr, cell):
    plate(cr, 3, 3, cell.w - 6, cell.h - 6, look_of(cell), face=hex("#6e3c20"), radius=12, seed=97)
