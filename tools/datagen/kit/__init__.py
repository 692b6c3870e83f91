"""The registry of data recipes.

A recipe module under data/recipes/ declares what it makes with the
decorators below; each recipe names its output files relative to the game
folder ("data/img/menu/main_bg.jpg") and draws or synthesises them with the
helpers of kit.draw and kit.synth. tools/datagen/main.py lists the outputs
for the build and runs the recipes of one module at a time.
"""

import os

# Every recipe in declaration order, by module.
_recipes = []
_current_module = None


class Cell:
    """One frame of a picture: its size, place in the grid and index."""

    def __init__(self, w, h, col, row, cols, rows):
        self.w, self.h = w, h
        self.col, self.row = col, row
        self.cols, self.rows = cols, rows
        self.index = row * cols + col
        self.count = cols * rows

    @property
    def t(self):
        """Position in an animation strip, 0 at the first frame, 1 at the last."""
        return self.index / (self.count - 1) if self.count > 1 else 0.0


class Recipe:
    def __init__(self, kind, outputs, make, info=None):
        self.kind = kind
        self.module = _current_module
        self.outputs = outputs
        self.make = make  # make(out_root, tools)
        self.info = info or {}

    @property
    def name(self):
        return self.outputs[0]


def _check_path(path):
    if (path.startswith("/") or "\\" in path or ".." in path.split("/") or not path.startswith("data/")
            or any(c in path for c in ",|; ")):
        raise ValueError("output '%s' must be a relative path under data/ with '/' separators, "
                         "without spaces, commas, '|' or ';'" % path)
    return path


def _add(recipe):
    taken = {o for r in _recipes for o in r.outputs}
    for o in recipe.outputs:
        if o in taken:
            raise ValueError("output '%s' is made by two recipes" % o)
    _recipes.append(recipe)
    return recipe


def mask_name(path):
    """The mask companion the engine looks for: "_" before the base name, as TGA."""
    folder, base = os.path.split(path)
    stem = os.path.splitext(base)[0]
    return (folder + "/" if folder else "") + "_" + stem + ".tga"


def picture(path, w, h, cols=1, rows=1, mask=False, quality=92):
    """A picture of cols x rows frames, each w x h, drawn by fn(cr, cell).

    ".tga" pictures keep their alpha; ".jpg" pictures are opaque, and with
    mask=True also get the mask companion holding the alpha as grey."""
    _check_path(path)
    ext = os.path.splitext(path)[1]
    if ext not in (".tga", ".jpg"):
        raise ValueError("picture '%s' must be .tga or .jpg" % path)
    if mask and ext != ".jpg":
        raise ValueError("picture '%s': only JPEG pictures take a mask companion" % path)

    def wrap(fn):
        from kit import files

        outputs = [path] + ([mask_name(path)] if mask else [])

        def make(root, tools):
            rgba = files.render_cells(fn, w, h, cols, rows)
            files.write_picture(os.path.join(root, path), rgba, quality=quality)
            if mask:
                files.write_mask(os.path.join(root, outputs[1]), rgba)

        _add(Recipe("picture", outputs, make, {"w": w, "h": h, "cols": cols, "rows": rows}))
        return fn

    return wrap


def cursor_file(path, size=32, hot=(0, 0)):
    """A Windows cursor file (.cur) of one size x size picture drawn by fn(cr, cell)."""
    _check_path(path)
    if not path.endswith(".cur"):
        raise ValueError("cursor '%s' must end in .cur" % path)

    def wrap(fn):
        from kit import files

        def make(root, tools):
            rgba = files.render_cells(fn, size, size, 1, 1)
            files.write_cur(os.path.join(root, path), rgba, hot)

        _add(Recipe("cursor", [path], make, {"w": size, "h": size, "cols": 1, "rows": 1}))
        return fn

    return wrap


def sound(path, rate=44100, channels=1, quality=0.4):
    """A sound or music file: fn() answers the samples (numpy, frames or
    frames x channels, -1..1), encoded as Ogg Vorbis."""
    _check_path(path)
    if not path.endswith(".ogg"):
        raise ValueError("sound '%s' must end in .ogg" % path)

    def wrap(fn):
        from kit import files

        def make(root, tools):
            files.write_ogg(os.path.join(root, path), fn(), rate, channels, quality, tools["ogg_enc"])

        _add(Recipe("sound", [path], make, {"tools": ["ogg_enc"]}))
        return fn

    return wrap


# Latin letters with Western accents, Cyrillic, and the typographic marks the
# texts use (dashes, quotes, bullet, ellipsis).
TEXT_CODES = "33-126,160-255,1025,1040-1103,1105,8211-8212,8216-8217,8220-8221,8226,8230"

FONT_FOLDER = "/usr/share/fonts/truetype/dejavu/"


def font(path, ttf, size, outline=0, leading=0, codes=TEXT_CODES, image_width=512):
    """A bitmap font made by font_gen from a DejaVu face: the description at
    path and its image beside it (same name, ".tga")."""
    _check_path(path)
    if not path.endswith(".xml"):
        raise ValueError("font '%s' must end in .xml" % path)
    image = os.path.splitext(path)[0] + ".tga"

    def make(root, tools):
        from kit import files

        files.run_font_gen(tools["font_gen"], FONT_FOLDER + ttf, size, codes, os.path.join(root, path),
                           os.path.basename(image), leading, image_width, outline)

    _add(Recipe("font", [path, image], make, {"tools": ["font_gen"], "image": image}))


def level_shape(path):
    """A level-shape file of the triangle game: fn() answers the board as
    rows of "1" (apex up), "2" (apex down) and "." (kit.shapes)."""
    _check_path(path)
    if not path.endswith(".lev"):
        raise ValueError("level shape '%s' must end in .lev" % path)

    def wrap(fn):
        from kit import files, shapes

        def make(root, tools):
            cells = shapes.cells_of(fn())
            shapes.check_board(cells)
            files.write_bytes(os.path.join(root, path), shapes.shape_bytes(cells))

        _add(Recipe("level_shape", [path], make))
        return fn

    return wrap


def recipes():
    return list(_recipes)


# Screens assembled from the generated pictures and fonts for the contact
# sheet, in declaration order.
_mockups = []


def mockup(title, w=1024, h=768):
    """A screen put together on the contact sheet: fn(screen) places
    pictures and texts (kit.sheet.Screen), so the pieces are judged as the
    player sees them. It makes no file of the game."""

    def wrap(fn):
        _mockups.append((title, w, h, fn))
        return fn

    return wrap


def mockups():
    return list(_mockups)


def load_modules(folder):
    """Imports every recipe module of the folder (sorted by name); answers
    {module name: source path}."""
    global _current_module
    import importlib.util

    found = {}
    for entry in sorted(os.listdir(folder)):
        if not entry.endswith(".py") or entry.startswith("_"):
            continue
        name = entry[:-3]
        source = os.path.join(folder, entry)
        _current_module = name
        spec = importlib.util.spec_from_file_location("recipes." + name, source)
        module = importlib.util.module_from_spec(spec)
        spec.loader.exec_module(module)
        found[name] = source
    _current_module = None
    return found
