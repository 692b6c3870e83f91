"""Shared drawing helpers for the picture recipes (cairo).

Colours are (r, g, b) or (r, g, b, a) tuples of floats 0..1; hex("#c8902e")
makes one. Every random texture takes a seed, so a picture is the same on
every build.
"""

import math

import cairo
import numpy as np

# ---------------------------------------------------------------------------
# Colours


def hex(code, alpha=1.0):  # noqa: A001 - reads best in recipes
    code = code.lstrip("#")
    return tuple(int(code[i:i + 2], 16) / 255.0 for i in (0, 2, 4)) + (alpha,)


def mix(a, b, t):
    a, b = _rgba(a), _rgba(b)
    return tuple(x + (y - x) * t for x, y in zip(a, b))


def lighten(c, t):
    return mix(c, (1, 1, 1, _rgba(c)[3]), t)


def darken(c, t):
    return mix(c, (0, 0, 0, _rgba(c)[3]), t)


def alpha(c, a):
    return _rgba(c)[:3] + (a,)


def grey(c):
    r, g, b, a = _rgba(c)
    v = 0.3 * r + 0.59 * g + 0.11 * b
    return (v, v, v, a)


def _rgba(c):
    return tuple(c) if len(c) == 4 else tuple(c) + (1.0,)


def set_colour(cr, c):
    cr.set_source_rgba(*_rgba(c))


# The palette of Ambervale: warm amber light, dark polished wood, brass,
# parchment and ink, with a cool dusk blue for skies and shadows.
AMBER = hex("#e8a33a")
AMBER_LIGHT = hex("#ffd27a")
GOLD = hex("#d9b45a")
BRASS = hex("#b8893a")
BRASS_DARK = hex("#6e4a1c")
WOOD = hex("#7a4a26")
WOOD_DARK = hex("#3e2314")
WOOD_LIGHT = hex("#a8723f")
PARCHMENT = hex("#efdfb8")
PARCHMENT_DARK = hex("#c9a96e")
INK = hex("#3a2412")
DUSK = hex("#2a3558")
NIGHT = hex("#141a30")
LEAF = hex("#5d7d3a")
BERRY = hex("#9b2f3a")
TEAL = hex("#2f6f6a")
WHITE = (1.0, 1.0, 1.0, 1.0)
BLACK = (0.0, 0.0, 0.0, 1.0)

# The button looks, in the frame order of the engine's four-column buttons.
LOOKS = ("disabled", "normal", "hover", "pressed")

# ---------------------------------------------------------------------------
# Paths and fills


def rounded_rect(cr, x, y, w, h, r):
    r = max(0.0, min(r, w / 2.0, h / 2.0))
    cr.new_sub_path()
    cr.arc(x + w - r, y + r, r, -math.pi / 2, 0)
    cr.arc(x + w - r, y + h - r, r, 0, math.pi / 2)
    cr.arc(x + r, y + h - r, r, math.pi / 2, math.pi)
    cr.arc(x + r, y + r, r, math.pi, 3 * math.pi / 2)
    cr.close_path()


def linear(x0, y0, x1, y1, stops):
    """A linear gradient; stops are (offset, colour) pairs."""
    g = cairo.LinearGradient(x0, y0, x1, y1)
    for offset, c in stops:
        g.add_color_stop_rgba(offset, *_rgba(c))
    return g


def radial(cx, cy, r0, r1, stops, fx=None, fy=None):
    g = cairo.RadialGradient(cx if fx is None else fx, cy if fy is None else fy, r0, cx, cy, r1)
    for offset, c in stops:
        g.add_color_stop_rgba(offset, *_rgba(c))
    return g


def arch(cr, x, y, w, h):
    """An arch-topped shape in the box (x, y, w, h): straight sides up from
    the bottom edge, a half circle over the full width at the top."""
    r = w / 2
    cr.move_to(x, y + h)
    cr.line_to(x, y + r)
    cr.arc(x + r, y + r, r, math.pi, 2 * math.pi)
    cr.line_to(x + w, y + h)
    cr.close_path()


def polygon(cr, points):
    """A closed path through the points."""
    cr.move_to(*points[0])
    for point in points[1:]:
        cr.line_to(*point)
    cr.close_path()


def fill_path(cr, source, preserve=False):
    if isinstance(source, cairo.Pattern):
        cr.set_source(source)
    else:
        set_colour(cr, source)
    cr.fill_preserve() if preserve else cr.fill()


def stroke_path(cr, colour, width, preserve=False):
    set_colour(cr, colour)
    cr.set_line_width(width)
    cr.set_line_join(cairo.LINE_JOIN_ROUND)
    cr.set_line_cap(cairo.LINE_CAP_ROUND)
    cr.stroke_preserve() if preserve else cr.stroke()


def shaded(cr, path, base, outline=None, width=2.0, light=0.35, shade=0.45, box=None, highlight=True):
    """Fills the shape that path(cr) traces with light from the top left
    (lighter there, darker at the bottom right), a soft gloss, and an outline
    in a dark shade of the base colour: how every item and control is drawn."""
    path(cr)
    x0, y0, x1, y1 = box or cr.fill_extents()
    fill_path(cr, linear(x0, y0, x1, y1, [(0, lighten(base, light)), (0.55, base), (1, darken(base, shade))]),
              preserve=True)
    if highlight:
        cx, cy = x0 + (x1 - x0) * 0.32, y0 + (y1 - y0) * 0.28
        rr = max(x1 - x0, y1 - y0) * 0.55
        cr.save()
        cr.clip_preserve()
        fill_path(cr, radial(cx, cy, 0, rr, [(0, (1, 1, 1, 0.28)), (1, (1, 1, 1, 0))]), preserve=True)
        cr.restore()
    stroke_path(cr, outline or darken(base, 0.65), width)


def ellipse(cr, cx, cy, rx, ry, angle=0.0):
    """Adds an ellipse centred on (cx, cy) with radii rx, ry, turned by angle, as a new sub-path."""
    cr.save()
    cr.translate(cx, cy)
    cr.rotate(angle)
    cr.scale(rx, ry)
    cr.new_sub_path()
    cr.arc(0, 0, 1, 0, 2 * math.pi)
    cr.restore()


def drop_shadow(cr, path, dx=4, dy=6, blur=6, strength=0.45):
    """A soft shadow under a shape: the shape stroked with widening, fading lines."""
    cr.save()
    cr.translate(dx, dy)
    for i in range(blur, 0, -1):
        path(cr)
        a = strength * (1 - i / (blur + 1)) / blur * 2.2
        cr.set_source_rgba(0, 0, 0, min(1.0, a))
        cr.set_line_width(i * 2)
        cr.set_line_join(cairo.LINE_JOIN_ROUND)
        cr.stroke_preserve()
        cr.fill()
    cr.restore()


def glow(cr, cx, cy, r, colour, strength=0.6):
    fill_path_rect(cr, cx - r, cy - r, 2 * r, 2 * r,
                   radial(cx, cy, 0, r, [(0, alpha(colour, strength)), (1, alpha(colour, 0))]))


def fill_path_rect(cr, x, y, w, h, source):
    cr.rectangle(x, y, w, h)
    fill_path(cr, source)


# ---------------------------------------------------------------------------
# Text (DejaVu through cairo's own font selection)

SERIF = "DejaVu Serif"
SANS = "DejaVu Sans"


def text_path(cr, s, x, y, size, face=SERIF, bold=True, italic=False, align="center"):
    """Adds the text's outline to the path with its visual box centred on
    (x, y) (align "center"), or starting or ending at x ("left", "right")
    and centred on y. Answers the text's width."""
    cr.select_font_face(face, cairo.FONT_SLANT_ITALIC if italic else cairo.FONT_SLANT_NORMAL,
                        cairo.FONT_WEIGHT_BOLD if bold else cairo.FONT_WEIGHT_NORMAL)
    cr.set_font_size(size)
    xb, yb, w, h, xa, _ = cr.text_extents(s)
    if align == "center":
        ox = x - w / 2 - xb
    elif align == "right":
        ox = x - w - xb
    else:
        ox = x - xb
    oy = y - h / 2 - yb
    cr.move_to(ox, oy)
    cr.text_path(s)
    return w


def text(cr, s, x, y, size, colour=WHITE, outline=None, outline_width=3.0, face=SERIF, bold=True,
         italic=False, align="center", shadow=None):
    """Draws a line of text centred on (x, y): optional soft shadow, outline
    stroked under the fill so the letters keep their shape."""
    if shadow:
        cr.save()
        cr.translate(2, 3)
        text_path(cr, s, x, y, size, face, bold, italic, align)
        stroke_path(cr, shadow, outline_width + 2, preserve=True)
        fill_path(cr, shadow)
        cr.restore()
    width = text_path(cr, s, x, y, size, face, bold, italic, align)
    if outline:
        stroke_path(cr, outline, outline_width * 2, preserve=True)
    fill_path(cr, colour)
    return width


# ---------------------------------------------------------------------------
# Textures made with numpy


def value_noise(w, h, cell_x, cell_y=None, seed=0, octaves=4, persistence=0.5):
    """Smooth random values 0..1 of a w x h field, features about cell_x by
    cell_y pixels, with finer octaves added at half the size each."""
    rng = np.random.default_rng(seed)
    cell_y = cell_y or cell_x
    out = np.zeros((h, w))
    amp, total = 1.0, 0.0
    for o in range(octaves):
        cx, cy = max(1.0, cell_x / 2 ** o), max(1.0, cell_y / 2 ** o)
        gw, gh = int(w / cx) + 3, int(h / cy) + 3
        grid = rng.random((gh, gw))
        xs, ys = np.arange(w) / cx, np.arange(h) / cy
        x0, y0 = xs.astype(int), ys.astype(int)
        fx, fy = xs - x0, ys - y0
        fx, fy = fx * fx * (3 - 2 * fx), fy * fy * (3 - 2 * fy)
        a = grid[np.ix_(y0, x0)]
        b = grid[np.ix_(y0, x0 + 1)]
        c = grid[np.ix_(y0 + 1, x0)]
        d = grid[np.ix_(y0 + 1, x0 + 1)]
        top = a + (b - a) * fx[None, :]
        bottom = c + (d - c) * fx[None, :]
        out += amp * (top + (bottom - top) * fy[:, None])
        total += amp
        amp *= persistence
    return out / total


def surface_from(r, g, b, a=None):
    """A cairo surface from float channels 0..1 (arrays of one shape)."""
    h, w = r.shape
    a = np.ones_like(r) if a is None else np.clip(a, 0, 1)
    data = np.empty((h, w, 4), dtype=np.uint8)
    data[..., 0] = np.rint(np.clip(b, 0, 1) * a * 255)
    data[..., 1] = np.rint(np.clip(g, 0, 1) * a * 255)
    data[..., 2] = np.rint(np.clip(r, 0, 1) * a * 255)
    data[..., 3] = np.rint(a * 255)
    surface = cairo.ImageSurface(cairo.FORMAT_ARGB32, w, h)
    stride = surface.get_stride()
    buffer = np.frombuffer(surface.get_data(), dtype=np.uint8).reshape(h, stride)
    buffer[:, : w * 4] = data.reshape(h, w * 4)
    surface.mark_dirty()
    return surface


def tint(field, dark, light):
    """Colour channels that run from dark (field 0) to light (field 1)."""
    dark, light = _rgba(dark), _rgba(light)
    return [dark[i] + (light[i] - dark[i]) * field for i in range(3)]


def paint_surface(cr, surface, x, y, alpha_=1.0):
    cr.save()
    cr.set_source_surface(surface, x, y)
    cr.paint_with_alpha(alpha_)
    cr.restore()


def wood_texture(w, h, seed=1, base=WOOD, grain=WOOD_DARK, vertical=False):
    """Planed wood: long streaks of grain with a few darker rings."""
    if vertical:
        streak = value_noise(w, h, 6, 160, seed=seed, octaves=3)
    else:
        streak = value_noise(w, h, 160, 6, seed=seed, octaves=3)
    rings = value_noise(w, h, 70, 70, seed=seed + 7, octaves=2)
    f = np.clip(0.55 + (streak - 0.5) * 1.1 + np.sin(rings * 16.0) * 0.07, 0, 1)
    return surface_from(*tint(f, grain, lighten(base, 0.12)))


def parchment_texture(w, h, seed=2, base=PARCHMENT, dark=PARCHMENT_DARK, edge=0.5):
    """Old paper: soft blotches, fine fibres and edges that darken."""
    blotch = value_noise(w, h, 90, seed=seed, octaves=3)
    fibre = value_noise(w, h, 3, 40, seed=seed + 3, octaves=2)
    yy, xx = np.mgrid[0:h, 0:w]
    ex = np.minimum(xx, w - 1 - xx) / max(1, w * 0.18)
    ey = np.minimum(yy, h - 1 - yy) / max(1, h * 0.18)
    rim = 1 - np.clip(np.minimum(ex, ey), 0, 1)
    f = np.clip(0.78 + (blotch - 0.5) * 0.5 + (fibre - 0.5) * 0.12 - rim ** 2 * edge, 0, 1)
    return surface_from(*tint(f, dark, lighten(base, 0.08)))


def stone_texture(w, h, seed=3, base=hex("#7d7a72")):
    f = value_noise(w, h, 30, seed=seed, octaves=5)
    return surface_from(*tint(f, darken(base, 0.4), lighten(base, 0.2)))


def vignette(cr, w, h, strength=0.6, colour=BLACK):
    r = math.hypot(w, h) / 2
    fill_path_rect(cr, 0, 0, w, h, radial(w / 2, h / 2, r * 0.45, r * 1.05,
                                          [(0, alpha(colour, 0)), (1, alpha(colour, strength))]))


# ---------------------------------------------------------------------------
# Controls


def look_of(cell):
    """The button look of a cell of a four-column button picture."""
    return LOOKS[cell.col] if cell.cols == 4 else "normal"


def plate(cr, x, y, w, h, look, face=WOOD, rim=BRASS, radius=12, seed=5):
    """A button plate: polished wood in a brass rim, lit from above.
    hover glows amber, pressed sinks in, disabled turns grey and flat."""
    if look == "disabled":
        face, rim = mix(grey(face), face, 0.25), mix(grey(rim), rim, 0.2)
    if look == "hover":
        face, rim = lighten(mix(face, AMBER, 0.4), 0.08), mix(rim, AMBER_LIGHT, 0.5)
    if look == "pressed":
        face = darken(face, 0.2)

    def outer(c):
        rounded_rect(c, x + 1.5, y + 1.5, w - 3, h - 3, radius)

    def inner(c):
        rounded_rect(c, x + 6, y + 6, w - 12, h - 12, radius - 4)

    if look == "hover":
        for i in range(5, 0, -1):
            rounded_rect(cr, x + 1.5 - i * 0.3, y + 1.5 - i * 0.3, w - 3 + i * 0.6, h - 3 + i * 0.6, radius)
            stroke_path(cr, alpha(AMBER_LIGHT, 0.2), i * 1.4)
    # the brass rim
    outer(cr)
    fill_path(cr, linear(0, y, 0, y + h, [(0, lighten(rim, 0.45)), (0.5, rim), (1, darken(rim, 0.45))]),
              preserve=True)
    stroke_path(cr, darken(rim, 0.7), 2)
    # the wooden face with its grain
    inner(cr)
    cr.save()
    cr.clip_preserve()
    paint_surface(cr, wood_texture(int(w), int(h), seed=seed, base=face, grain=darken(face, 0.45)), x, y,
                  0.85 if look != "disabled" else 0.35)
    if look == "pressed":
        fill_path(cr, linear(0, y + 6, 0, y + h - 6, [(0, (0, 0, 0, 0.45)), (0.4, (0, 0, 0, 0.1)),
                                                        (1, (1, 1, 1, 0.06))]), preserve=True)
    else:
        fill_path(cr, linear(0, y + 6, 0, y + h - 6, [(0, (1, 1, 1, 0.22)), (0.45, (1, 1, 1, 0.02)),
                                                        (1, (0, 0, 0, 0.3))]), preserve=True)
    if look == "disabled":
        fill_path(cr, alpha(grey(face), 0.45), preserve=True)
    cr.restore()
    stroke_path(cr, darken(rim, 0.6), 1.5)
    # little rivets in the rim
    for rx in (x + 10, x + w - 10):
        for ry in (y + h / 2,):
            cr.arc(rx - (0 if w < 90 else 0), ry, 2.2, 0, 2 * math.pi)
            fill_path(cr, lighten(rim, 0.3) if look != "disabled" else grey(rim))


def round_button(cr, cx, cy, r, look, face=TEAL, rim=BRASS):
    """A round brass-rimmed button face; icons are drawn over it."""
    if look == "disabled":
        face, rim = grey(face), grey(rim)
    if look == "hover":
        face, rim = lighten(face, 0.18), lighten(rim, 0.2)
        glow(cr, cx, cy, r * 1.35, AMBER_LIGHT, 0.45)
    if look == "pressed":
        face = darken(face, 0.2)
    cr.arc(cx, cy, r, 0, 2 * math.pi)
    fill_path(cr, linear(0, cy - r, 0, cy + r, [(0, lighten(rim, 0.45)), (1, darken(rim, 0.5))]), preserve=True)
    stroke_path(cr, darken(rim, 0.7), 1.5)
    cr.arc(cx, cy, r * 0.8, 0, 2 * math.pi)
    top, bottom = (darken(face, 0.3), lighten(face, 0.1)) if look == "pressed" else (lighten(face, 0.35),
                                                                                     darken(face, 0.35))
    fill_path(cr, linear(0, cy - r, 0, cy + r, [(0, top), (1, bottom)]), preserve=True)
    stroke_path(cr, darken(face, 0.6), 1.2)


def icon_colour(look):
    return (0.78, 0.78, 0.78, 1) if look == "disabled" else (1.0, 0.96, 0.86, 1)


def arrow_icon(cr, cx, cy, size, direction, colour, outline=INK):
    """A fat arrow pointing "left", "right", "up" or "down"."""
    angle = {"right": 0, "down": math.pi / 2, "left": math.pi, "up": -math.pi / 2}[direction]
    cr.save()
    cr.translate(cx, cy)
    cr.rotate(angle)
    s = size / 2
    cr.move_to(s, 0)
    cr.line_to(-0.05 * s, -0.85 * s)
    cr.line_to(-0.05 * s, -0.38 * s)
    cr.line_to(-s, -0.38 * s)
    cr.line_to(-s, 0.38 * s)
    cr.line_to(-0.05 * s, 0.38 * s)
    cr.line_to(-0.05 * s, 0.85 * s)
    cr.close_path()
    stroke_path(cr, outline, 3.5, preserve=True)
    fill_path(cr, colour)
    cr.restore()


def cross_icon(cr, cx, cy, size, colour, outline=INK):
    s = size / 2
    for width, c in ((size * 0.32, outline), (size * 0.2, colour)):
        cr.move_to(cx - s, cy - s)
        cr.line_to(cx + s, cy + s)
        cr.move_to(cx + s, cy - s)
        cr.line_to(cx - s, cy + s)
        stroke_path(cr, c, width)


def check_icon(cr, cx, cy, size, colour, outline=INK):
    s = size / 2
    for width, c in ((size * 0.3, outline), (size * 0.18, colour)):
        cr.move_to(cx - s, cy)
        cr.line_to(cx - s * 0.25, cy + s * 0.7)
        cr.line_to(cx + s, cy - s * 0.8)
        stroke_path(cr, c, width)


def wood_shape(cr, path, w, h, seed, base=WOOD, vertical=True, light=0.0):
    """Wood grain inside the shape that path(cr) traces (a picture of w x h),
    lit from the top left, with a dark outline: doors, chests, boards."""
    path(cr)
    cr.save()
    cr.clip_preserve()
    paint_surface(cr, wood_texture(w, h, seed=seed, base=lighten(base, light), vertical=vertical), 0, 0)
    x0, y0, x1, y1 = cr.fill_extents()
    fill_path(cr, linear(x0, y0, x1, y1, [(0, (1, 1, 1, 0.15)), (1, (0, 0, 0, 0.35))]), preserve=True)
    cr.restore()
    stroke_path(cr, WOOD_DARK, 3)


def frame_panel(cr, x, y, w, h, seed=11, border=26, paper=PARCHMENT, wood=WOOD, shadow=True, corners=True):
    """A dialog panel: parchment in a carved wooden frame with brass corner
    plates and a soft shadow under it."""
    if shadow:
        drop_shadow(cr, lambda c: rounded_rect(c, x + 6, y + 6, w - 12, h - 12, 18), dx=0, dy=6, blur=7,
                    strength=0.55)
    rounded_rect(cr, x + 4, y + 4, w - 8, h - 8, 18)
    cr.save()
    cr.clip_preserve()
    paint_surface(cr, wood_texture(int(w), int(h), seed=seed, base=wood), x, y)
    fill_path(cr, linear(0, y, 0, y + h, [(0, (1, 1, 1, 0.18)), (0.5, (0, 0, 0, 0)), (1, (0, 0, 0, 0.35))]),
              preserve=True)
    cr.restore()
    stroke_path(cr, WOOD_DARK, 3)
    # the bevel between frame and paper
    ix, iy, iw, ih = x + border, y + border, w - 2 * border, h - 2 * border
    rounded_rect(cr, ix - 4, iy - 4, iw + 8, ih + 8, 8)
    fill_path(cr, linear(0, iy - 4, 0, iy + ih + 4, [(0, darken(wood, 0.55)), (1, lighten(wood, 0.35))]))
    rounded_rect(cr, ix, iy, iw, ih, 6)
    cr.save()
    cr.clip_preserve()
    paint_surface(cr, parchment_texture(int(iw), int(ih), seed=seed + 1, base=paper), ix, iy)
    cr.restore()
    stroke_path(cr, darken(wood, 0.6), 1.5)
    if corners:
        for (cx, cy) in ((x + border / 2 + 2, y + border / 2 + 2), (x + w - border / 2 - 2, y + border / 2 + 2),
                         (x + border / 2 + 2, y + h - border / 2 - 2), (x + w - border / 2 - 2, y + h - border / 2 - 2)):
            brass_stud(cr, cx, cy, border * 0.42)


def parchment_sheet(cr, path, w, h, seed, edge=0.3, shadow=(2, 4, 5, 0.45), rim=0.55,
                    rim_width=2.0):
    """A sheet of parchment in the shape path(cr) traces, within a w x h
    picture: a soft shadow (dx, dy, blur, strength) under it, the paper
    texture inside, and an edge in a darker shade of the paper."""
    dx, dy, blur, strength = shadow
    drop_shadow(cr, path, dx=dx, dy=dy, blur=blur, strength=strength)
    path(cr)
    cr.save()
    cr.clip_preserve()
    paint_surface(cr, parchment_texture(w, h, seed=seed, edge=edge), 0, 0)
    cr.restore()
    stroke_path(cr, darken(PARCHMENT, rim), rim_width)


def brass_stud(cr, cx, cy, r):
    cr.arc(cx, cy, r, 0, 2 * math.pi)
    fill_path(cr, radial(cx, cy, 0, r, [(0, lighten(BRASS, 0.55)), (0.7, BRASS), (1, BRASS_DARK)],
                         fx=cx - r * 0.35, fy=cy - r * 0.35), preserve=True)
    stroke_path(cr, darken(BRASS_DARK, 0.4), 1.2)


def ornament_line(cr, x0, x1, y, colour=BRASS_DARK, width=2.0):
    """A thin rule with a diamond in its middle, under dialog titles."""
    mid = (x0 + x1) / 2
    cr.move_to(x0, y)
    cr.line_to(mid - 10, y)
    cr.move_to(mid + 10, y)
    cr.line_to(x1, y)
    stroke_path(cr, colour, width)
    cr.move_to(mid, y - 6)
    cr.line_to(mid + 8, y)
    cr.line_to(mid, y + 6)
    cr.line_to(mid - 8, y)
    cr.close_path()
    fill_path(cr, colour)


# ---------------------------------------------------------------------------
# Scenery


def ridge(w, base_y, amplitude, seed, detail=120):
    """Heights of a hill line across the width: smooth random bumps."""
    n = value_noise(w, 1, detail, 1, seed=seed, octaves=4)[0]
    return base_y - (n - 0.5) * 2 * amplitude


def hills(cr, w, h, base_y, amplitude, colour_top, colour_bottom, seed, detail=160):
    ys = ridge(w, base_y, amplitude, seed, detail)
    cr.move_to(0, h)
    for x in range(0, w, 4):
        cr.line_to(x, ys[x])
    cr.line_to(w, ys[w - 1])
    cr.line_to(w, h)
    cr.close_path()
    top = float(ys.min())
    fill_path(cr, linear(0, top, 0, h, [(0, colour_top), (1, colour_bottom)]))
    return ys


def pine(cr, x, y, height, colour):
    """A fir tree silhouette standing at (x, y)."""
    w = height * 0.42
    cr.move_to(x, y - height)
    for i in range(4):
        t = (i + 1) / 4
        cr.line_to(x + w * t * 0.5 + w * 0.12, y - height + height * t * 0.85)
        cr.line_to(x + w * t * 0.28, y - height + height * t * 0.85 - height * 0.05)
    cr.line_to(x + w * 0.5, y - height * 0.12)
    cr.line_to(x - w * 0.5, y - height * 0.12)
    for i in range(3, -1, -1):
        t = (i + 1) / 4
        cr.line_to(x - w * t * 0.28, y - height + height * t * 0.85 - height * 0.05)
        cr.line_to(x - w * t * 0.5 - w * 0.12, y - height + height * t * 0.85)
    cr.close_path()
    fill_path(cr, colour)
    cr.rectangle(x - height * 0.03, y - height * 0.14, height * 0.06, height * 0.14)
    fill_path(cr, colour)


def cottage(cr, x, y, w, h, wall, roof, window=AMBER_LIGHT):
    """A small house silhouette with a steep roof and a lit window."""
    cr.rectangle(x, y - h, w, h)
    fill_path(cr, wall)
    cr.move_to(x - w * 0.12, y - h)
    cr.line_to(x + w / 2, y - h - w * 0.6)
    cr.line_to(x + w * 1.12, y - h)
    cr.close_path()
    fill_path(cr, roof)
    wx, wy, ww = x + w * 0.3, y - h * 0.7, w * 0.22
    glow(cr, wx + ww / 2, wy + ww / 2, ww * 2.2, window, 0.35)
    cr.rectangle(wx, wy, ww, ww)
    fill_path(cr, window)


def stars(cr, w, h, count, seed, max_y=None):
    rng = np.random.default_rng(seed)
    max_y = max_y or h
    for _ in range(count):
        x, y = rng.random() * w, rng.random() * max_y
        r = 0.5 + rng.random() ** 3 * 1.4
        a = 0.35 + rng.random() * 0.6
        cr.arc(x, y, r, 0, 2 * math.pi)
        fill_path(cr, (1, 0.97, 0.88, a * (1 - y / max_y * 0.7)))


def valley(cr, w, h, seed=40, dusk=0.0):
    """Ambervale at sunset: amber sky, a low sun, layered hills, a lake and a
    village with lit windows. dusk 0..1 darkens it towards night."""
    sky = linear(0, 0, 0, h * 0.62, [(0, mix(DUSK, NIGHT, dusk)), (0.55, mix(hex("#b0563a"), DUSK, dusk * 0.6)),
                                     (1, mix(AMBER_LIGHT, AMBER, dusk))])
    fill_path_rect(cr, 0, 0, w, h, sky)
    stars(cr, w, h, 140, seed, max_y=h * 0.35)
    sun_x, sun_y = w * 0.62, h * 0.56
    glow(cr, sun_x, sun_y, h * 0.5, AMBER_LIGHT, 0.55)
    cr.arc(sun_x, sun_y, h * 0.055, 0, 2 * math.pi)
    fill_path(cr, (1, 0.93, 0.7, 0.95))
    # soft clouds lit from below
    cloud = value_noise(w, int(h * 0.5), 180, 40, seed=seed + 1, octaves=4)
    a = np.clip((cloud - 0.55) * 3.0, 0, 1) * 0.5
    r, g, b = tint(cloud, hex("#6b3b4a"), hex("#f2b27a"))
    paint_surface(cr, surface_from(r, g, b, a), 0, 0)
    far = hills(cr, w, h, h * 0.58, h * 0.06, hex("#7a5a6a"), hex("#5a4a62"), seed + 2, 220)
    mid = hills(cr, w, h, h * 0.66, h * 0.07, hex("#4c3d52"), hex("#3a3145"), seed + 3, 160)
    # the lake, with the sun in it
    lake_top = h * 0.74
    cr.rectangle(0, lake_top, w, h * 0.1)
    fill_path(cr, linear(0, lake_top, 0, lake_top + h * 0.1, [(0, hex("#d98f4a")), (1, hex("#5b4a6a"))]))
    for i in range(14):
        yy = lake_top + 4 + i * 5.5
        half = w * 0.05 * (1 - i / 16)
        cr.move_to(sun_x - half, yy)
        cr.line_to(sun_x + half, yy)
        stroke_path(cr, (1, 0.9, 0.6, 0.5 - i * 0.03), 2)
    near = hills(cr, w, h, h * 0.84, h * 0.05, hex("#2e2a36"), hex("#1c1a24"), seed + 4, 120)
    rng = np.random.default_rng(seed + 5)
    # the village on the middle hill
    for i in range(7):
        x = int(w * 0.18 + i * w * 0.045 + rng.random() * 12)
        hw = 18 + rng.random() * 10
        cottage(cr, x, mid[min(w - 1, x)] + 8, hw, hw * 0.8, hex("#3b2f40"), hex("#2a2230"))
    for i in range(40):
        x = int(rng.random() * w)
        if abs(x - sun_x) < 40:
            continue
        pine(cr, x, near[min(w - 1, x)] + 6, 30 + rng.random() * 50, hex("#15131b"))
    del far


# The story's places on Uncle Tobin's valley map, in the map's own 480 x 320
# units: the village it starts from and the four places marked by a cross.
MAP_VILLAGE = (70, 105)
MAP_CROSSES = {"mill": (120, 238), "lighthouse": (372, 212), "chapel": (238, 86), "manor": (404, 56)}


def valley_map(cr, w, h, seed=1001, crosses=True):
    """Uncle Tobin's map of the valley on parchment, drawn into w x h: the
    village, the stream down to the mill, the lake with the lighthouse, the
    forest with the chapel and the manor on its hill, joined by a dotted
    trail, the four places marked by a red cross. The same map wherever it is
    shown: torn in the chest, mended in the puzzle, kept in the diary."""
    cr.save()
    cr.scale(w / 480.0, h / 320.0)
    paint_surface(cr, parchment_texture(480, 320, seed=seed, edge=0.3), 0, 0)
    ink = alpha(INK, 0.85)
    water = hex("#5f8fb8")
    # the lake, with its shore line
    ellipse(cr, 318, 238, 70, 44, -0.25)
    fill_path(cr, alpha(water, 0.55), preserve=True)
    stroke_path(cr, alpha(darken(water, 0.4), 0.9), 2)
    for k in range(4):
        cr.move_to(290 + k * 16, 236 + (k % 2) * 12)
        cr.curve_to(294 + k * 16, 232 + (k % 2) * 12, 298 + k * 16, 232 + (k % 2) * 12, 302 + k * 16,
                    236 + (k % 2) * 12)
    stroke_path(cr, alpha(darken(water, 0.4), 0.6), 1.2)
    # the stream from the hills past the village and the mill into the lake
    cr.move_to(20, 40)
    cr.curve_to(60, 70, 40, 150, 95, 190)
    cr.curve_to(140, 225, 190, 265, 252, 252)
    stroke_path(cr, alpha(water, 0.9), 5)
    # hills in the north, the manor's the highest
    for x, y, s in ((300, 80, 20), (340, 66, 24), (404, 74, 30), (452, 84, 18)):
        cr.move_to(x - s * 1.3, y + s * 0.5)
        cr.curve_to(x - s * 0.5, y - s * 0.6, x + s * 0.5, y - s * 0.6, x + s * 1.3, y + s * 0.5)
        stroke_path(cr, darken(WOOD, 0.15), 2.2)
    # the forest round the chapel
    rng = np.random.default_rng(seed + 1)
    for _ in range(16):
        x, y = 180 + rng.random() * 110, 60 + rng.random() * 70
        if abs(x - 238) < 20 and abs(y - 86) < 22:
            continue
        cr.move_to(x, y - 9)
        cr.line_to(x + 6, y + 4)
        cr.line_to(x - 6, y + 4)
        cr.close_path()
        fill_path(cr, alpha(LEAF, 0.9), preserve=True)
        stroke_path(cr, darken(LEAF, 0.5), 1)
    # the village: a few roofs round the square
    vx, vy = MAP_VILLAGE
    for dx, dy in ((-22, 4), (-6, -8), (10, 2), (24, -6), (2, 16)):
        cr.rectangle(vx + dx - 6, vy + dy - 4, 12, 9)
        fill_path(cr, PARCHMENT, preserve=True)
        stroke_path(cr, ink, 1.2)
        cr.move_to(vx + dx - 8, vy + dy - 4)
        cr.line_to(vx + dx, vy + dy - 11)
        cr.line_to(vx + dx + 8, vy + dy - 4)
        cr.close_path()
        fill_path(cr, alpha(BERRY, 0.7), preserve=True)
        stroke_path(cr, ink, 1.2)
    # the mill: a house with its wheel on the stream
    x, y = MAP_CROSSES["mill"]
    cr.rectangle(x - 30, y - 24, 18, 14)
    fill_path(cr, PARCHMENT, preserve=True)
    stroke_path(cr, ink, 1.2)
    cr.arc(x - 34, y - 14, 7, 0, 2 * math.pi)
    stroke_path(cr, ink, 1.5)
    # the lighthouse on the lake's far shore
    x, y = MAP_CROSSES["lighthouse"]
    cr.move_to(x - 30, y + 2)
    cr.line_to(x - 27, y - 26)
    cr.line_to(x - 21, y - 26)
    cr.line_to(x - 18, y + 2)
    cr.close_path()
    fill_path(cr, PARCHMENT, preserve=True)
    stroke_path(cr, ink, 1.2)
    cr.rectangle(x - 27, y - 16, 6, 4)
    fill_path(cr, alpha(BERRY, 0.8))
    glow(cr, x - 24, y - 29, 9, AMBER, 0.7)
    # the chapel with its little tower
    x, y = MAP_CROSSES["chapel"]
    cr.rectangle(x - 34, y - 10, 16, 12)
    cr.rectangle(x - 24, y - 20, 6, 10)
    fill_path(cr, PARCHMENT, preserve=True)
    stroke_path(cr, ink, 1.2)
    cr.move_to(x - 21, y - 28)
    cr.line_to(x - 21, y - 20)
    stroke_path(cr, ink, 1.2)
    # the manor on its hill
    x, y = MAP_CROSSES["manor"]
    cr.rectangle(x - 40, y - 12, 26, 14)
    fill_path(cr, PARCHMENT, preserve=True)
    stroke_path(cr, ink, 1.2)
    for tx in (-40, -20):
        cr.move_to(x + tx, y - 12)
        cr.line_to(x + tx + 3, y - 22)
        cr.line_to(x + tx + 6, y - 12)
    stroke_path(cr, ink, 1.2)
    # the dotted trail from the village to each place in turn
    cr.move_to(vx + 8, vy + 22)
    for name in ("mill", "lighthouse", "chapel", "manor"):
        px, py = MAP_CROSSES[name]
        x0, y0 = cr.get_current_point()
        cr.curve_to(x0 + (px - x0) * 0.3, y0 + (py - y0) * 0.7 + 14, x0 + (px - x0) * 0.7, py - 10, px, py)
    cr.set_dash([5, 5])
    stroke_path(cr, alpha(BERRY, 0.75), 2)
    cr.set_dash([])
    if crosses:
        for px, py in MAP_CROSSES.values():
            for d in (-1, 1):
                cr.move_to(px - 9, py - 9 * d)
                cr.line_to(px + 9, py + 9 * d)
            stroke_path(cr, BERRY, 4.5)
    # the compass rose in the corner
    cx, cy = 440, 272
    for k in range(4):
        cr.save()
        cr.translate(cx, cy)
        cr.rotate(k * math.pi / 2)
        cr.move_to(0, -24)
        cr.line_to(5, 0)
        cr.line_to(-5, 0)
        cr.close_path()
        fill_path(cr, BERRY if k == 0 else INK)
        cr.restore()
    cr.arc(cx, cy, 11, 0, 2 * math.pi)
    stroke_path(cr, INK, 1.5)
    text(cr, "N", cx, cy - 33, 12, colour=INK)
    cr.restore()
