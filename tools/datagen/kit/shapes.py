"""The triangle game's lattice and its level-shape files.

The lattice: equilateral triangles of side 40, columns 20 pixels apart and
rows 34.64 apart (in single precision, as the game computes them). The
triangle of row r and column c spans x 20c..20c + 40; it points up where
r + c is even and down where it is odd, so neighbours share whole edges.
Its key is c + 38r: 38 columns by 17 rows.

Boards and figures are written as rows of characters, one per column: "1"
an apex-up triangle, "2" an apex-down one, anything else none, the same
notation as the figures' "line_" keys in the object files.

A level-shape file (little-endian): 8 reserved bytes, the header size 120
(int32), the record count N (int32), 104 reserved bytes, then N records of
64 bytes: x, y (float: the top left of the cell's picture), flip (int32: 1
for an apex-down cell, whose picture is drawn upside down), 16 reserved
bytes, key (int32), a reference point (2 floats: the centroid), and the
triangle's three points (6 floats: apex up (apex, bottom right, bottom
left), apex down (top left, top right, bottom)).
"""

import struct

import numpy as np

SIDE = 40.0
COLUMN = 20.0
ROW = np.float32(34.64)
COLUMNS = 38
ROWS = 17
HEADER = 120
RECORD = 64


def _f32(v):
    return float(np.float32(v))


def row_y(r):
    """The top of row r, as the game computes it (single precision)."""
    return _f32(ROW * np.float32(r))


def triangle(r, c, down):
    """The three points of the lattice triangle, in the game's point order."""
    left, top, bottom = COLUMN * c, row_y(r), row_y(r + 1)
    if down:
        return [(left, top), (left + SIDE, top), (left + COLUMN, bottom)]
    return [(left + COLUMN, top), (left + SIDE, bottom), (left, bottom)]


def centroid(points):
    """The game's centroid: two thirds of the way from the third point to the
    middle of the first two."""
    (x0, y0), (x1, y1), (x2, y2) = points
    mx, my = x1 + (x0 - x1) * 0.5, y1 + (y0 - y1) * 0.5
    return (x2 + (mx - x2) * 2.0 / 3.0, y2 + (my - y2) * 2.0 / 3.0)


def cells_of(rows):
    """(row, column, down) of every triangle the rows mark."""
    cells = []
    for r, line in enumerate(rows):
        for c, ch in enumerate(line):
            if ch in "12":
                cells.append((r, c, ch == "2"))
    return cells


def check_board(cells):
    """A board lies on the lattice: every cell within its 38 x 17 keys,
    pointing the way the tiling has it at its place, and none twice."""
    seen = set()
    for r, c, down in cells:
        if not (0 <= r < ROWS and 0 <= c < COLUMNS):
            raise ValueError("cell at row %d, column %d lies off the lattice" % (r, c))
        if down != ((r + c) % 2 == 1):
            raise ValueError("cell at row %d, column %d points %s, the tiling has it point %s"
                             % (r, c, "down" if down else "up", "up" if down else "down"))
        if (r, c) in seen:
            raise ValueError("cell at row %d, column %d is given twice" % (r, c))
        seen.add((r, c))


def shape_bytes(cells):
    out = bytearray(HEADER)
    struct.pack_into("<ii", out, 8, HEADER, len(cells))
    for r, c, down in cells:
        points = triangle(r, c, down)
        cx, cy = centroid(points)
        record = struct.pack("<ffi16xiff6f", COLUMN * c, row_y(r), 1 if down else 0, c + COLUMNS * r, cx, cy,
                             *[v for p in points for v in p])
        assert len(record) == RECORD
        out += record
    return bytes(out)


def bounds(cells):
    """x0, y0, x1, y1 of the triangles' points."""
    pts = [p for r, c, d in cells for p in triangle(r, c, d)]
    xs, ys = [p[0] for p in pts], [p[1] for p in pts]
    return min(xs), min(ys), max(xs), max(ys)
