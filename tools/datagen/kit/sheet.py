"""The contact sheet: every generated picture on one PNG with its file name,
animation strips laid out frame by frame, button pictures with their four
looks, and every font writing a sample line with its own glyphs. It is
written into the build folder and never committed."""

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


def write_contact_sheet(recipes, game, out_path):
    items = []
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
