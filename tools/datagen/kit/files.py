"""Writers of the generated files: TGA, JPEG with mask companions, Windows
cursors, Ogg Vorbis (through ogg_enc), bitmap fonts (through font_gen) and
language files. Every file is written whole to a temporary name first and
then renamed, so an interrupted build never leaves half a file."""

import os
import struct
import subprocess
import tempfile

import cairo
import numpy as np


def _replace(path, data):
    os.makedirs(os.path.dirname(path) or ".", exist_ok=True)
    tmp = path + ".part"
    with open(tmp, "wb") as f:
        f.write(data)
    os.replace(tmp, path)


def write_bytes(path, data):
    """A file of the given bytes, written whole."""
    _replace(path, data)


def font_options():
    """Text drawn the same way on every machine: grey antialiasing, no hinting."""
    options = cairo.FontOptions()
    options.set_antialias(cairo.ANTIALIAS_GRAY)
    options.set_hint_style(cairo.HINT_STYLE_NONE)
    options.set_hint_metrics(cairo.HINT_METRICS_OFF)
    return options


def render_cells(fn, w, h, cols, rows):
    """Draws every cell with fn(cr, cell), each translated to its place and
    clipped to it; answers straight-alpha RGBA pixels (rows x cols x 4)."""
    from kit import Cell

    surface = cairo.ImageSurface(cairo.FORMAT_ARGB32, w * cols, h * rows)
    for row in range(rows):
        for col in range(cols):
            cr = cairo.Context(surface)
            cr.set_font_options(font_options())
            cr.translate(col * w, row * h)
            cr.rectangle(0, 0, w, h)
            cr.clip()
            fn(cr, Cell(w, h, col, row, cols, rows))
            del cr
    surface.flush()
    return surface_rgba(surface)


def surface_rgba(surface):
    """Cairo's premultiplied BGRA as straight RGBA."""
    h, stride = surface.get_height(), surface.get_stride()
    raw = np.frombuffer(surface.get_data(), dtype=np.uint8).reshape(h, stride // 4, 4)[:, : surface.get_width()]
    b, g, r, a = (raw[..., i].astype(np.float64) for i in range(4))
    out = np.zeros(raw.shape, dtype=np.uint8)
    safe = np.maximum(a, 1.0)
    for i, channel in enumerate((r, g, b)):
        out[..., i] = np.where(a > 0, np.clip(np.rint(channel * 255.0 / safe), 0, 255), 0)
    out[..., 3] = raw[..., 3]
    return bleed(out)


def bleed(rgba, steps=3):
    """Gives fully transparent pixels the colour of their visible neighbours,
    so filtering at the edges of a shape blends with its own colour instead
    of black."""
    rgb = rgba[..., :3].astype(np.float64)
    known = rgba[..., 3] > 0
    for _ in range(steps):
        total = np.zeros_like(rgb)
        count = np.zeros(known.shape)
        for dy, dx in ((-1, 0), (1, 0), (0, -1), (0, 1)):
            shifted_known = np.zeros_like(known)
            shifted_rgb = np.zeros_like(rgb)
            ys = slice(max(dy, 0), known.shape[0] + min(dy, 0))
            yd = slice(max(-dy, 0), known.shape[0] + min(-dy, 0))
            xs = slice(max(dx, 0), known.shape[1] + min(dx, 0))
            xd = slice(max(-dx, 0), known.shape[1] + min(-dx, 0))
            shifted_known[yd, xd] = known[ys, xs]
            shifted_rgb[yd, xd] = rgb[ys, xs]
            total += shifted_rgb * shifted_known[..., None]
            count += shifted_known
        fill = ~known & (count > 0)
        rgb[fill] = total[fill] / count[fill][:, None]
        known = known | fill
    out = rgba.copy()
    out[..., :3] = np.rint(rgb).astype(np.uint8)
    return out


def tga_bytes(rgba):
    """Uncompressed 32-bit true-colour TGA, rows top-down, 8 alpha bits."""
    h, w = rgba.shape[:2]
    header = struct.pack("<BBBHHBHHHHBB", 0, 0, 2, 0, 0, 0, 0, 0, w, h, 32, 0x28)
    bgra = rgba[..., [2, 1, 0, 3]]
    return header + np.ascontiguousarray(bgra).tobytes()


def jpeg_bytes(rgba, quality):
    import io

    from PIL import Image

    buffer = io.BytesIO()
    # Full-resolution colour (no chroma subsampling) keeps edges and small text crisp.
    Image.fromarray(np.ascontiguousarray(rgba[..., :3]), "RGB").save(
        buffer, "JPEG", quality=quality, subsampling=0, optimize=False, progressive=False)
    return buffer.getvalue()


def write_picture(path, rgba, quality=92):
    if path.endswith(".tga"):
        _replace(path, tga_bytes(rgba))
    else:
        _replace(path, jpeg_bytes(rgba, quality))


def write_mask(path, rgba):
    """The alpha as a grey TGA of the same size: the engine's mask companion."""
    grey = np.repeat(rgba[..., 3:4], 3, axis=2)
    mask = np.concatenate([grey, np.full(grey.shape[:2] + (1,), 255, np.uint8)], axis=2)
    _replace(path, tga_bytes(mask))


def cur_bytes(rgba, hot):
    """A Windows cursor with one 32-bit picture and its AND mask."""
    h, w = rgba.shape[:2]
    if w > 256 or h > 256:
        raise ValueError("a cursor is at most 256 x 256")
    colour = np.ascontiguousarray(rgba[::-1][..., [2, 1, 0, 3]]).tobytes()
    mask_stride = (w + 31) // 32 * 4
    mask = bytearray()
    for y in range(h - 1, -1, -1):
        row = bytearray(mask_stride)
        for x in range(w):
            if rgba[y, x, 3] == 0:
                row[x // 8] |= 0x80 >> (x % 8)
        mask += row
    dib = struct.pack("<IiiHHIIiiII", 40, w, 2 * h, 1, 32, 0, len(colour) + len(mask), 0, 0, 0, 0)
    image = dib + colour + bytes(mask)
    head = struct.pack("<HHH", 0, 2, 1)
    entry = struct.pack("<BBBBHHII", w % 256, h % 256, 0, 0, hot[0], hot[1], len(image), 6 + 16)
    return head + entry + image


def write_cur(path, rgba, hot):
    _replace(path, cur_bytes(rgba, hot))


def write_ogg(path, samples, rate, channels, quality, ogg_enc):
    samples = np.asarray(samples, dtype=np.float64)
    if samples.ndim == 1:
        samples = samples[:, None]
    if samples.shape[1] == 1 and channels == 2:
        samples = np.repeat(samples, 2, axis=1)
    if samples.shape[1] != channels:
        raise ValueError("%s: %d channels of samples for a %d-channel file" % (path, samples.shape[1], channels))
    pcm = np.clip(samples, -1.0, 1.0).astype("<f4").tobytes()
    os.makedirs(os.path.dirname(path), exist_ok=True)
    tmp = path + ".part"
    subprocess.run([ogg_enc, "-", str(channels), str(rate), repr(float(quality)), tmp], input=pcm, check=True)
    os.replace(tmp, path)


def run_font_gen(font_gen, ttf, size, codes, xml_path, image_name, leading, image_width, outline):
    folder = os.path.dirname(xml_path)
    os.makedirs(folder, exist_ok=True)
    with tempfile.TemporaryDirectory(dir=folder) as tmp:
        tmp_xml = os.path.join(tmp, os.path.basename(xml_path))
        subprocess.run([font_gen, ttf, str(size), codes, tmp_xml, image_name, str(leading), str(image_width),
                        str(outline)], check=True, stdout=subprocess.DEVNULL)
        os.replace(os.path.join(tmp, image_name), os.path.join(folder, image_name))
        os.replace(tmp_xml, xml_path)


class TextError(Exception):
    pass


def read_language_source(path):
    """The UTF-8 source of a language file: one "key<TAB>text" per line;
    blank lines and lines starting with "#" are skipped. A "\\n" in a text
    is kept as written (the engine turns it into a line break). Answers the
    (key, text) pairs in file order; a malformed line raises TextError
    naming the file and line."""
    entries = []
    seen = {}
    with open(path, "rb") as f:
        raw = f.read()
    try:
        source = raw.decode("utf-8")
    except UnicodeDecodeError as e:
        raise TextError("%s: not UTF-8 (%s)" % (path, e))
    for number, line in enumerate(source.split("\n"), 1):
        line = line.rstrip("\r")
        if not line.strip() or line.startswith("#"):
            continue
        where = "%s:%d" % (path, number)
        if "\t" not in line:
            raise TextError("%s: no TAB between key and text" % where)
        key, text = line.split("\t", 1)
        if not key or any(ord(c) < 33 or ord(c) > 126 for c in key):
            raise TextError("%s: the key '%s' is not one word of printable ASCII" % (where, key))
        if key in seen:
            raise TextError("%s: the key '%s' is already given on line %d" % (where, key, seen[key]))
        if not text:
            raise TextError("%s: the key '%s' has no text" % (where, key))
        if any(ord(c) > 0xFFFF for c in text) or "\t" in text or "\r" in text:
            raise TextError("%s: the text of '%s' holds a TAB or a character outside 16 bits" % (where, key))
        seen[key] = number
        entries.append((key, text))
    return entries


def language_bytes(entries):
    """UTF-16LE with the byte-order mark, one "key TAB text CR LF" per entry."""
    out = bytearray(b"\xff\xfe")
    for key, text in entries:
        out += (key + "\t" + text + "\r\n").encode("utf-16-le")
    return bytes(out)


def write_language(source, path):
    _replace(path, language_bytes(read_language_source(source)))
