"""The contact sheet: the mock-up screens, then every generated picture on
one PNG with its file name, animation strips laid out frame by frame,
button pictures with their four looks, and every font writing a sample line
with its own glyphs. The mock-ups are also written at full size into a
folder beside the sheet ("<sheet>_mockups/"). All of it goes into the build
folder and is never committed."""

import os
import xml.etree.ElementTree as ET

import numpy as np
from PIL import Image, ImageDraw, ImageFont

import kit

SHEET_WIDTH = 1800
MARGIN = 16
LABEL = 18
SAMPLE = "Ambervale: Play, Options, Credits, Quit! Ça, Ünïcödé — «Жизнь»…"


def _label_font():
    return ImageFont.truetype(kit.FONT_FOLDER + "DejaVuSans.ttf", 13)


def load_picture(game, path):
    """The picture as the engine sees it: a JPEG takes its mask companion's grey as alpha."""
    image = Image.open(os.path.join(game, path)).convert("RGBA")
    mask = kit.mask_name(path)
    if path.endswith(".jpg") and os.path.exists(os.path.join(game, mask)):
        image.putalpha(Image.open(os.path.join(game, mask)).convert("L"))
    return image


def frames_of(image, info):
    """Cells of a picture: a one-column strip is cut into its frames; a
    picture with columns (buttons, check boxes) stays whole."""
    cols, rows = info.get("cols", 1), info.get("rows", 1)
    if cols == 1 and rows > 1:
        h = image.height // rows
        return [image.crop((0, i * h, image.width, (i + 1) * h)) for i in range(rows)]
    return [image]


def checker(w, h, size=8):
    yy, xx = np.mgrid[0:h, 0:w]
    light = ((xx // size + yy // size) % 2 == 0)
    data = np.where(light[..., None], 200, 150).astype(np.uint8)
    return Image.fromarray(np.repeat(data, 3, axis=2), "RGB").convert("RGBA")


def render_font_sample(game, xml_path, text=SAMPLE, background=(96, 104, 120, 255), ink=None):
    """Lays the sample out with the font's own glyph cells, as the engine does."""
    root = ET.parse(os.path.join(game, xml_path)).getroot()
    image = Image.open(os.path.join(game, os.path.dirname(xml_path), root.get("img"))).convert("RGBA")
    glyphs = {}
    for g in root:
        l, t, r, b = (int(v) for v in g.get("r").split(","))
        glyphs[int(g.get("code"))] = (image.crop((l, t, r, b)), float(g.get("w")), float(g.get("_o", 0)),
                                      float(g.get("o_", 0)))
    cell_h = max(c[0].height for c in glyphs.values())
    space = 0.5 * max(c[1] for c in glyphs.values())
    width = int(sum(glyphs[ord(ch)][1] if ord(ch) in glyphs else space for ch in text)) + 20
    out = Image.new("RGBA", (width, cell_h + 12), background)
    pen = 10.0
    missing = []
    for ch in text:
        g = glyphs.get(ord(ch))
        if g is None:
            if ch != " ":
                missing.append(ch)
            pen += space
            continue
        cell, advance, left, right = g
        pen += left
        if ink:
            coloured = Image.new("RGBA", cell.size, ink)
            coloured.putalpha(cell.getchannel("A"))
            cell = Image.composite(coloured, cell, Image.fromarray(
                (np.asarray(cell.convert("L")) > 128).astype(np.uint8) * 255))
        out.alpha_composite(cell, (int(round(pen)), 6))
        pen += advance + left + right
    return out, missing


class BitmapFont:
    """A generated font read back: glyph cells, advances and offsets."""

    def __init__(self, game, xml_path):
        root = ET.parse(os.path.join(game, xml_path)).getroot()
        image = np.asarray(Image.open(os.path.join(game, os.path.dirname(xml_path), root.get("img")))
                           .convert("RGBA")).astype(np.float64) / 255.0
        self.glyphs = {}
        for g in root:
            l, t, r, b = (int(v) for v in g.get("r").split(","))
            self.glyphs[int(g.get("code"))] = (image[t:b, l:r], float(g.get("w")), float(g.get("_o", 0)),
                                               float(g.get("o_", 0)))
        self.cell_h = max(c[0].shape[0] for c in self.glyphs.values())
        self.space = 0.5 * max(c[1] for c in self.glyphs.values())
        self.line_h = float(root.get("ascent")) + float(root.get("descent")) + float(root.get("leading", 0))

    def width(self, line):
        return sum(self.advance(ch) for ch in line)

    def wrap(self, paragraph, width):
        """Lines of whole words that fit the width, as the engine breaks them."""
        lines, current = [], ""
        for word in paragraph.split(" "):
            candidate = word if not current else current + " " + word
            if current and self.width(candidate) > width:
                lines.append(current)
                current = word
            else:
                current = candidate
        return lines + [current]

    def advance(self, ch):
        g = self.glyphs.get(ord(ch))
        return self.space if g is None else g[1] + 2 * g[2] + g[3]


def read_language(game, path):
    """key -> text of a generated language file, line breaks made real."""
    raw = open(os.path.join(game, path), "rb").read()
    texts = {}
    for line in raw[2:].decode("utf-16-le").split("\r\n"):
        if "\t" in line:
            key, text = line.split("\t", 1)
            texts[key] = text.replace("\\n", "\n")
    return texts


class Screen:
    """What a mock-up draws on: pictures from the game folder and texts laid
    out with the game's bitmap fonts, tinted as the engine tints them (the
    glyphs' colour times the text's colour)."""

    def __init__(self, game, w, h):
        self.game = game
        self.image = Image.new("RGBA", (w, h), (0, 0, 0, 255))
        self.fonts = {}
        self.texts = read_language(game, "data/lang/en.txt")

    def picture(self, path, x, y, look=0, looks=1, frame=0, frames=1, alpha=1.0, size=None):
        """Places a picture, one of its looks (columns) or frames (rows), or
        stretched to size (w, h)."""
        image = load_picture(self.game, path)
        w, h = image.width // looks, image.height // frames
        image = image.crop((look * w, frame * h, (look + 1) * w, (frame + 1) * h))
        if size:
            image = image.resize(size, Image.BILINEAR)
        if alpha < 1.0:
            image.putalpha(image.getchannel("A").point(lambda a: int(a * alpha)))
        self.image.alpha_composite(image, (int(x), int(y)))
        return image.size

    def shade(self, alpha=0.5):
        self.image.alpha_composite(Image.new("RGBA", self.image.size, (0, 0, 0, int(255 * alpha))))

    def text(self, font, key, x, y, w=0, h=0, colour=(255, 255, 255), align="center", valign="center"):
        """The language text of key in the font, in the box (x, y, w, h):
        align "left", "center" or "right", valign "top" or "center"."""
        f = self.fonts.get(font) or self.fonts.setdefault(font, BitmapFont(self.game, font))
        text = self.texts.get(key, "<%s>" % key)
        lines = []
        for paragraph in text.split("\n"):
            lines += f.wrap(paragraph, w) if w else [paragraph]
        top = y if valign == "top" else y + (h - len(lines) * f.line_h) / 2
        tint = np.array([c / 255.0 for c in colour] + [1.0])
        canvas = np.asarray(self.image).astype(np.float64) / 255.0
        for i, line in enumerate(lines):
            width = f.width(line)
            pen = x if align == "left" else x + w - width if align == "right" else x + (w - width) / 2
            row = int(round(top + i * f.line_h))
            for ch in line:
                g = f.glyphs.get(ord(ch))
                if g is None:
                    pen += f.space
                    continue
                cell, advance, left, right = g
                pen += left
                gx = int(round(pen))
                ch_h, ch_w = cell.shape[:2]
                y0, x0 = max(0, row), max(0, gx)
                y1, x1 = min(canvas.shape[0], row + ch_h), min(canvas.shape[1], gx + ch_w)
                if y1 > y0 and x1 > x0:
                    src = cell[y0 - row:y1 - row, x0 - gx:x1 - gx] * tint
                    a = src[..., 3:4]
                    dst = canvas[y0:y1, x0:x1]
                    dst[..., :3] = src[..., :3] * a + dst[..., :3] * (1 - a)
                    dst[..., 3:4] = a + dst[..., 3:4] * (1 - a)
                pen += advance + left + right
        self.image = Image.fromarray(np.rint(canvas * 255).astype(np.uint8), "RGBA")

    def level_frame(self, passing=False):
        """A level's frame where data/recipes/levels.py places it: close, hint,
        the pass button with its countdown bar and hourglass; the bar empty
        and the button locked at the start, or, passing, the bar full and
        the button unlocked."""
        self.picture("data/img/level/btn_close.tga", 948, 12, look=1, looks=4)
        self.button("data/img/level/btn_hint.tga", 24, 700, "lev_hint", look=1)
        self.picture("data/img/level/bar_pass.tga", 820, 668)
        if passing:
            self.picture("data/img/level/bar_pass_fill.tga", 820, 668)
        self.picture("data/img/level/obj_pass.tga", 770, 690)
        self.button("data/img/level/btn_pass.tga", 820, 700, "lev_pass", look=1 if passing else 0)

    def button(self, path, x, y, key, look=1, font="data/fonts/button.xml", colour=(255, 255, 255)):
        """A four-look button with its caption centred, as the engine draws it
        (pressed moves the caption by one pixel)."""
        w, h = self.picture(path, x, y, look=look, looks=4)
        d = 1 if look == 3 else 0
        self.text(font, key, x + d, y + d, w, h, colour=colour)


def write_contact_sheet(recipes, game, out_path):
    items = []
    # Mock-ups go on the sheet at a smaller scale and beside it at full size.
    folder = os.path.splitext(out_path)[0] + "_mockups"
    os.makedirs(folder, exist_ok=True)
    for i, (title, w, h, fn) in enumerate(kit.mockups()):
        screen = Screen(game, w, h)
        fn(screen)
        screen.image.convert("RGB").save(os.path.join(folder, "%02d.png" % (i + 1)))
        items.append(("mock-up %02d: %s" % (i + 1, title), [screen.image.resize((w * 7 // 8, h * 7 // 8),
                                                                                 Image.LANCZOS)]))
    for r in recipes:
        if r.kind in ("picture", "cursor"):
            image = load_picture(game, r.outputs[0])
            items.append((r.outputs[0], frames_of(image, r.info)))
        elif r.kind == "font":
            light, missing = render_font_sample(game, r.outputs[0])
            dark, _ = render_font_sample(game, r.outputs[0], background=(239, 223, 184, 255), ink=(58, 36, 18, 255))
            label = r.outputs[0] + ("   (no glyph for %s)" % "".join(sorted(set(missing))) if missing else "")
            items.append((label, [light, dark]))

    font = _label_font()
    placed = []
    x, y, row_h = MARGIN, MARGIN, 0
    for name, frames in items:
        scale = 1.0
        fw = sum(f.width for f in frames) + 4 * (len(frames) - 1)
        if len(frames) == 2 and frames[0].height < 80:  # font samples: one under the other
            fw = max(f.width for f in frames)
        if fw > SHEET_WIDTH - 2 * MARGIN:
            scale = (SHEET_WIDTH - 2 * MARGIN) / fw
        if frames[0].width > 700:
            scale = min(scale, 600.0 / frames[0].width)
        w = int(fw * scale)
        h = int(max(f.height for f in frames) * scale)
        if len(frames) == 2 and frames[0].height < 80:
            h = int(sum(f.height for f in frames) * scale) + 4
        w = max(w, int(font.getlength(name)) + 4)
        if x + w > SHEET_WIDTH - MARGIN:
            x, y, row_h = MARGIN, y + row_h + MARGIN, 0
        placed.append((name, frames, x, y, scale))
        x += w + MARGIN
        row_h = max(row_h, h + LABEL)
    height = y + row_h + MARGIN

    sheet = Image.new("RGBA", (SHEET_WIDTH, height), (48, 48, 56, 255))
    draw = ImageDraw.Draw(sheet)
    for name, frames, x, y, scale in placed:
        stacked = len(frames) == 2 and frames[0].height < 80
        fx, fy = x, y
        for f in frames:
            if scale != 1.0:
                f = f.resize((max(1, int(f.width * scale)), max(1, int(f.height * scale))), Image.LANCZOS)
            tile = checker(f.width, f.height)
            tile.alpha_composite(f)
            sheet.alpha_composite(tile, (fx, fy))
            if stacked:
                fy += f.height + 4
            else:
                fx += f.width + 4
        bottom = fy if stacked else y + max(int(f.height * scale) for f in frames)
        draw.text((x, bottom + 2), name, fill=(235, 235, 235, 255), font=font)
    os.makedirs(os.path.dirname(os.path.abspath(out_path)), exist_ok=True)
    sheet.convert("RGB").save(out_path)
