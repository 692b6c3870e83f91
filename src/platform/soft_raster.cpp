#include "platform/soft_raster.h"

#include <cmath>
#include <cstring>

namespace platform {
namespace raster {

namespace {

inline int64_t clamp_index(int64_t i, int last) { return std::clamp<int64_t>(i, 0, last); }

// Bilinear texel at 16.16 position (s, t), each tap clamped to the texture.
inline uint32_t clamped_texel(const uint32_t* tex, int w, int h, int64_t s, int64_t t) {
  const int64_t ix = s >> 16, iy = t >> 16;
  const int64_t x0 = clamp_index(ix, w - 1), x1 = clamp_index(ix + 1, w - 1);
  const uint32_t* r0 = tex + size_t(clamp_index(iy, h - 1)) * size_t(w);
  const uint32_t* r1 = tex + size_t(clamp_index(iy + 1, h - 1)) * size_t(w);
  return bilinear4(r0[x0], r0[x1], r1[x0], r1[x1], uint32_t(s >> 8) & 255u, uint32_t(t >> 8) & 255u);
}

// ---- the plain C++ kernels ----

void copy_plain(const uint32_t* src, uint32_t* dst, int n, uint32_t color, soft_blend blend) {
  for (int i = 0; i < n; ++i) dst[i] = blend_px(blend, modulate(src[i], color), dst[i]);
}

void bilinear_plain(const texture_view& tx, const bilinear_piece* pieces, const bilinear_row* rows, int row_count,
                    uint32_t color, soft_blend blend) {
  for (int r = 0; r < row_count; ++r) {
    uint32_t* dst = rows[r].dst;
    for (const bilinear_piece* pc = pieces + rows[r].first; pc != pieces + rows[r].first + rows[r].count; ++pc) {
      for (int i = 0; i < pc->n; ++i, ++dst) {
        const uint32_t c =
            clamped_texel(tx.texels, tx.w, tx.h, pc->s + int64_t(i) * pc->ds, pc->t + int64_t(i) * pc->dt);
        *dst = blend_px(blend, modulate(c, color), *dst);
      }
    }
  }
}

// ---- the general pipeline: stages into a buffer, then the blend ----

// Stage 0 texels of n pixels starting at device pixel (x, y).
void fetch_stage0(const part_state& st, int x, int y, int n, uint32_t* out) {
  const double px = x, py = y;
  switch (st.fetch) {
    case fetch_kind::none:
      std::fill(out, out + n, 0xFFFFFFFFu);
      return;
    case fetch_kind::exact: {
      const int64_t sx = to_fix16(st.s0.at(px, py, st.ox, st.oy) + 0.5) >> 16;
      const int64_t ty = to_fix16(st.t0.at(px, py, st.ox, st.oy) + 0.5) >> 16;
      const uint32_t* row = st.tex0 + size_t(clamp_index(ty, st.th0 - 1)) * size_t(st.tw0);
      for (int i = 0; i < n; ++i) out[i] = row[clamp_index(sx + i, st.tw0 - 1)];
      return;
    }
    case fetch_kind::bilinear: {
      int64_t s = to_fix16(st.s0.at(px, py, st.ox, st.oy));
      int64_t t = to_fix16(st.t0.at(px, py, st.ox, st.oy));
      for (int i = 0; i < n; ++i, s += st.ds, t += st.dt) out[i] = clamped_texel(st.tex0, st.tw0, st.th0, s, t);
      return;
    }
  }
}

// Stage 0 colour operation: texture times vertex colour.
void apply_color(const part_state& st, int x, int y, int n, uint32_t* io) {
  if (st.color == color_kind::white) return;
  if (st.color == color_kind::constant) {
    for (int i = 0; i < n; ++i) io[i] = modulate(io[i], st.constant);
    return;
  }
  const double px = x, py = y;
  const plane* pl[4] = {&st.ca, &st.cr, &st.cg, &st.cb};
  int64_t v[4], d[4];
  for (int k = 0; k < 4; ++k) {
    v[k] = to_fix16(pl[k]->at(px, py, st.ox, st.oy) + 0.5);
    d[k] = to_fix16(pl[k]->dx);
  }
  for (int i = 0; i < n; ++i) {
    uint32_t c = 0;
    for (int k = 0; k < 4; ++k) {
      const int64_t ch = std::clamp<int64_t>(v[k] >> 16, 0, 255);
      v[k] += d[k];
      c = c << 8 | uint32_t(ch);
    }
    io[i] = modulate(io[i], c);
  }
}

// Stage 1: a second texture, wrapped, added to or multiplied with the colour.
void apply_stage1(const part_state& st, int x, int y, int n, uint32_t* io) {
  if (st.stage1 == soft_stage_op::disable || !st.tex1) return;
  const double px = x, py = y;
  const int64_t wrap_s = int64_t(st.tw1) << 16, wrap_t = int64_t(st.th1) << 16;
  double s0 = st.s1.at(px, py, st.ox, st.oy), t0 = st.t1.at(px, py, st.ox, st.oy);
  s0 -= std::floor(s0 / st.tw1) * st.tw1;
  t0 -= std::floor(t0 / st.th1) * st.th1;
  int64_t s = to_fix16(s0), t = to_fix16(t0);
  const int64_t ds = to_fix16(st.s1.dx), dt = to_fix16(st.t1.dx);
  const size_t pitch = size_t(st.tw1);
  for (int i = 0; i < n; ++i, s += ds, t += dt) {
    int64_t ws = s % wrap_s, wt = t % wrap_t;
    if (ws < 0) ws += wrap_s;
    if (wt < 0) wt += wrap_t;
    int ix = int(ws >> 16), iy = int(wt >> 16);
    int ix1 = ix + 1 == st.tw1 ? 0 : ix + 1, iy1 = iy + 1 == st.th1 ? 0 : iy + 1;
    const uint32_t* r0 = st.tex1 + size_t(iy) * pitch;
    const uint32_t* r1 = st.tex1 + size_t(iy1) * pitch;
    uint32_t t1 = bilinear4(r0[ix], r0[ix1], r1[ix], r1[ix1], uint32_t(ws >> 8) & 255u, uint32_t(wt >> 8) & 255u);
    uint32_t c = io[i];
    uint32_t alpha = mul255(c >> 24, t1 >> 24) << 24;
    uint32_t rgb = st.stage1 == soft_stage_op::add ? add_sat(c, t1) : modulate(c, t1);
    io[i] = alpha | (rgb & 0x00FFFFFFu);
  }
}

// ---- fused spans: texture, colour and blend in one pass ----

// One texel per pixel from `row`, column c0 for the first pixel, clamped at
// the texture's sides.
void copy_clamped(const kernel_set& k, const uint32_t* row, int w, int64_t c0, uint32_t* dst, int n, uint32_t color,
                  soft_blend blend) {
  // Columns inside the texture: c0 + i in [0, w).
  const int64_t first = std::clamp<int64_t>(-c0, 0, n), end = std::clamp<int64_t>(w - c0, first, n);
  for (int64_t i = 0; i < first; ++i) dst[i] = blend_px(blend, modulate(row[0], color), dst[i]);
  if (end > first) k.copy(row + (c0 + first), dst + first, int(end - first), color, blend);
  for (int64_t i = end; i < n; ++i) dst[i] = blend_px(blend, modulate(row[w - 1], color), dst[i]);
}

// Pixels [xa, xb] of a row, all of one part.
struct run {
  const part_state* st;
  int xa, xb;
};

// Whether pixels [xa, xb] of row y lie in the box of the part's fixed planes.
bool in_fixed_box(const part_state& st, int64_t xa, int64_t xb, int64_t y) {
  return st.in_limits && xa >= st.box[0] && xb <= st.box[2] && y >= st.box[1] && y <= st.box[3];
}

// The pieces of pixels [xa, xb] of row y from the part's fixed planes, one
// per chunk (the pixels in its box).
void add_fixed_pieces(const part_state& st, int64_t xa, int64_t xb, int64_t y, bilinear_piece* pieces, int& count) {
  const int64_t ry = y - st.box[1];
  for (int64_t x = xa; x <= xb; x += chunk) {
    const int64_t rx = x - st.box[0];
    pieces[count++] = {int32_t(st.fs0.at16(rx, ry)), int32_t(st.ft0.at16(rx, ry)), int32_t(st.ds), int32_t(st.dt),
                       int(std::min<int64_t>(chunk, xb - x + 1))};
  }
}

// The pieces of a filtered run: one per chunk, each from its part's planes.
// False when positions or steps leave what a kernel takes.
bool add_pieces(const run& r, int y, bilinear_piece* pieces, int& count) {
  const part_state& st = *r.st;
  if (!st.in_limits && (st.ds < -piece_step_limit || st.ds > piece_step_limit || st.dt < -piece_step_limit ||
                        st.dt > piece_step_limit))
    return false;
  auto inside = [](int64_t v) { return v >= -piece_position_limit && v <= piece_position_limit; };
  if (in_fixed_box(st, r.xa, r.xb, y)) {
    add_fixed_pieces(st, r.xa, r.xb, y, pieces, count);
    return true;
  }
  for (int x = r.xa; x <= r.xb; x += chunk) {
    const int n = std::min(chunk, r.xb - x + 1);
    const int64_t s = to_fix16(st.s0.at(x, y, st.ox, st.oy)), t = to_fix16(st.t0.at(x, y, st.ox, st.oy));
    if (!st.in_limits &&
        (!inside(s) || !inside(t) || !inside(s + st.ds * (n - 1)) || !inside(t + st.dt * (n - 1))))
      return false;
    pieces[count++] = {int32_t(s), int32_t(t), int32_t(st.ds), int32_t(st.dt), n};
  }
  return true;
}

// Keeps of the pieces [first, count), laid one after the other from pixel x
// on, the pixels within columns [xa, xb]: a piece cut at its start begins
// where its own steps reach, so every pixel kept has the value it had.
// Answers the column of the first pixel kept (count == first: none).
int64_t keep_columns(bilinear_piece* pieces, int first, int& count, int64_t x, int64_t xa, int64_t xb) {
  int out = first;
  int64_t start = xb + 1;
  for (int i = first; i < count; ++i) {
    bilinear_piece pc = pieces[i];
    const int whole = pc.n;
    const int64_t a = std::max(x, xa), b = std::min(x + whole - 1, xb);
    if (a <= b) {
      const int64_t skip = a - x;
      pc.s = int32_t(pc.s + skip * pc.ds);
      pc.t = int32_t(pc.t + skip * pc.dt);
      pc.n = int(b - a + 1);
      if (out == first) start = a;
      pieces[out++] = pc;
    }
    x += whole;
  }
  count = out;
  return start;
}

// Runs of one row, each shaded from its own part's planes, written within
// columns [xa, xb] only.
void shade_runs(const run* runs, int count, bool one_pass, int y, uint32_t* row, int xa, int xb,
                const kernel_set& k) {
  // Filtered runs of matching parts go through the kernel in one call.
  if (one_pass) {
    bilinear_piece pieces[2 * (16384 / chunk + 2)];
    int n = 0;
    bool ok = true;
    for (int i = 0; i < count && ok; ++i) ok = add_pieces(runs[i], y, pieces, n);
    if (ok) {
      const int64_t start = keep_columns(pieces, 0, n, runs[0].xa, xa, xb);
      if (n == 0) return;
      const part_state& st = *runs[0].st;
      const bilinear_row one = {row + start, 0, n};
      k.bilinear({st.tex0, st.tw0, st.th0}, pieces, &one, 1, st.constant, st.blend);
      return;
    }
  }
  uint32_t buf[chunk];
  for (int i = 0; i < count; ++i) {
    const part_state& st = *runs[i].st;
    // Chunks start where the run starts, whatever the columns written.
    for (int x = runs[i].xa; x <= runs[i].xb; x += chunk) {
      const int n = std::min(chunk, runs[i].xb - x + 1);
      const int a = std::max(x, xa), b = std::min(x + n - 1, xb);
      if (a > b) continue;
      const int skip = a - x, m = b - a + 1;
      uint32_t* dst = row + a;
      if (st.fused && st.fetch == fetch_kind::exact) {
        const double px = x, py = y;
        const int64_t sx = to_fix16(st.s0.at(px, py, st.ox, st.oy) + 0.5) >> 16;
        const int64_t ty = to_fix16(st.t0.at(px, py, st.ox, st.oy) + 0.5) >> 16;
        const uint32_t* texels = st.tex0 + size_t(clamp_index(ty, st.th0 - 1)) * size_t(st.tw0);
        copy_clamped(k, texels, st.tw0, sx + skip, dst, m, st.constant, st.blend);
        continue;
      }
      fetch_stage0(st, x, y, n, buf);
      apply_color(st, x, y, n, buf);
      apply_stage1(st, x, y, n, buf);
      k.copy(buf + skip, dst, m, 0xFFFFFFFFu, st.blend);
    }
  }
}

void draw_polygon(const frame_view& f, const command& c, int y0, int y1, int xa, int xb, const kernel_set& k) {
  const int ya = std::max(c.y0, y0), yb = std::min(c.y1, y1 - 1);
  if (ya > yb || c.x1 < xa || c.x0 > xb) return;
  edge_walker w[4], split;
  for (int i = 0; i < c.edges; ++i) w[i].start(c.edge[i], ya);
  if (c.parts == 2) split.start(c.split, ya);
  const part_state &p0 = c.part[0], &p1 = c.part[c.parts - 1];
  // Both parts shaded in one pass when they filter one texture alike.
  const bool joined = filtered_alike(p0, p1);
  // Filtered rows go to the kernel a batch at a time.
  constexpr int batch_rows = 32, batch_pieces = 256;
  bilinear_piece pieces[batch_pieces];
  bilinear_row rows[batch_rows];
  int row_count = 0, piece_count = 0;
  auto send = [&] {
    if (row_count) k.bilinear({p0.tex0, p0.tw0, p0.th0}, pieces, rows, row_count, p0.constant, p0.blend);
    row_count = piece_count = 0;
  };
  // Joined parts with fixed planes: a row's pieces are written here directly.
  const bool quick = joined && p0.in_limits && p1.in_limits;
  for (int py = ya; py <= yb; ++py) {
    // The span of pixel centres inside every outer edge on this row.
    int64_t lo = c.x0, hi = c.x1;
    for (int i = 0; i < c.edges; ++i) w[i].clip_and_step(lo, hi);
    // The split edge parts the span; its inside belongs to part 0.
    int64_t lo0 = lo, hi0 = hi;
    if (c.parts == 2) split.clip_and_step(lo0, hi0);
    // Spans are laid out over the whole row as ever, and only their pixels
    // within the columns drawn are written.
    if (lo > hi || hi < xa || lo > xb) continue;
    uint32_t* row = f.pixels + size_t(py) * size_t(f.width);
    if (c.direct) {
      const int64_t a = std::max<int64_t>(lo, xa), b = std::min<int64_t>(hi, xb);
      const uint32_t* texels = p0.tex0 + size_t(clamp_index(int64_t(py) + c.dy, p0.th0 - 1)) * size_t(p0.tw0);
      copy_clamped(k, texels, p0.tw0, a + c.dx, row + a, int(b - a + 1), p0.constant, p0.blend);
      continue;
    }
    if (quick) {
      // Up to three runs, each in pieces of a chunk at most.
      if (row_count == batch_rows || piece_count + (hi - lo) / chunk + 3 > batch_pieces) send();
      int count = piece_count;
      bool ok = true;
      auto piece = [&](const part_state& st, int64_t xa, int64_t xb) {
        ok = ok && in_fixed_box(st, xa, xb, py);
        if (ok) add_fixed_pieces(st, xa, xb, py, pieces, count);
      };
      if (c.parts == 1 || lo0 > hi0) {
        piece(p1, lo, hi);
      } else {
        if (lo < lo0) piece(p1, lo, lo0 - 1);
        piece(p0, lo0, hi0);
        if (hi0 < hi) piece(p1, hi0 + 1, hi);
      }
      if (ok) {
        const int64_t start = keep_columns(pieces, piece_count, count, lo, xa, xb);
        if (count > piece_count) rows[row_count++] = {row + start, piece_count, count - piece_count};
        piece_count = count;
        continue;
      }
    }
    // Part 1 lies on the other side of part 0's run: before or after it.
    run runs[3];
    int n = 0;
    if (c.parts == 1 || lo0 > hi0) {
      runs[n++] = {&p1, int(lo), int(hi)};
    } else {
      if (lo < lo0) runs[n++] = {&p1, int(lo), int(lo0 - 1)};
      runs[n++] = {&p0, int(lo0), int(hi0)};
      if (hi0 < hi) runs[n++] = {&p1, int(hi0 + 1), int(hi)};
    }
    if (joined) {
      // Room for the widest row's pieces, or the batch goes first.
      int widest = 0;
      for (int i = 0; i < n; ++i) widest += (runs[i].xb - runs[i].xa) / chunk + 1;
      if (row_count == batch_rows || piece_count + widest > batch_pieces) send();
      if (widest <= batch_pieces) {
        int count = piece_count;
        bool ok = true;
        for (int i = 0; i < n && ok; ++i) ok = add_pieces(runs[i], py, pieces, count);
        if (ok) {
          const int64_t start = keep_columns(pieces, piece_count, count, runs[0].xa, xa, xb);
          if (count > piece_count) rows[row_count++] = {row + start, piece_count, count - piece_count};
          piece_count = count;
          continue;
        }
      }
    }
    shade_runs(runs, n, joined, py, row, xa, xb, k);
  }
  send();
}

void draw_line(const frame_view& f, const command& c, int y0, int y1, int xa, int xb) {
  // Steps along the major axis one pixel at a time, the last pixel left out,
  // so joined segments of a strip touch every pixel once. Ends are snapped to
  // the sub-pixel grid first, so rounding noise cannot move a line by a pixel.
  auto snap = [](float v) { return double(std::llround(double(v) * double(sub_one))) / double(sub_one); };
  const dev_vertex &a = c.a, &b = c.b;
  const double ax = snap(a.x), ay = snap(a.y), bx = snap(b.x), by = snap(b.y);
  const double dx = bx - ax, dy = by - ay;
  const bool major_x = std::fabs(dx) >= std::fabs(dy);
  const double from = major_x ? ax : ay, to = major_x ? bx : by;
  const int i0 = int(std::floor(from + 0.5)), i1 = int(std::floor(to + 0.5));
  if (i0 == i1) return;
  const int step = i1 > i0 ? 1 : -1;
  const double len = to - from;
  const int clip_x0 = std::max(c.x0, xa), clip_x1 = std::min(c.x1, xb);
  const int clip_y0 = std::max(c.y0, y0), clip_y1 = std::min(c.y1, y1 - 1);
  for (int i = i0; i != i1; i += step) {
    double t = std::clamp((double(i) - from) / len, 0.0, 1.0);
    double other = major_x ? ay + dy * t : ax + dx * t;
    int o = int(std::floor(other + 0.5));
    int px = major_x ? i : o, py = major_x ? o : i;
    if (px < clip_x0 || px > clip_x1 || py < clip_y0 || py > clip_y1) continue;
    uint32_t col = a.diffuse;
    if (a.diffuse != b.diffuse) {
      col = 0;
      for (int shift = 24; shift >= 0; shift -= 8) {
        double ca = (a.diffuse >> shift) & 255u, cb = (b.diffuse >> shift) & 255u;
        col |= uint32_t(std::lround(ca + (cb - ca) * t)) << shift;
      }
    }
    uint32_t& d = f.pixels[size_t(py) * size_t(f.width) + size_t(px)];
    d = blend_px(c.blend, col, d);
  }
}

}  // namespace

const kernel_set scalar_kernels = {copy_plain, bilinear_plain};

void draw_band(const frame_view& frame, const std::vector<command>& commands, const std::vector<int>& list, int y0,
               int y1, const column_range* ranges, int range_count, const kernel_set& kernels) {
  for (int index : list) {
    const command& c = commands[size_t(index)];
    for (int r = 0; r < range_count; ++r) {
      const int xa = std::max(0, ranges[r].x0), xb = std::min(frame.width - 1, ranges[r].x1);
      if (xa > xb) continue;
      switch (c.kind) {
        case command::kind_t::clear:
          for (int y = y0; y < y1; ++y) {
            uint32_t* row = frame.pixels + size_t(y) * size_t(frame.width);
            std::fill(row + xa, row + xb + 1, c.color);
          }
          break;
        case command::kind_t::polygon:
          draw_polygon(frame, c, y0, y1, xa, xb, kernels);
          break;
        case command::kind_t::line:
          draw_line(frame, c, y0, y1, xa, xb);
          break;
      }
    }
  }
}

}  // namespace raster
}  // namespace platform
