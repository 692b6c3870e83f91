#include "platform/soft_device.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <thread>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

#include "platform/placement.h"
#include "platform/soft_raster.h"
#include "platform/window.h"
#include "platform/worker_pool.h"

namespace platform {

using raster::command;
using raster::part_state;
using raster::sub_one;

struct soft_device::texture {
  int w = 0;
  int h = 0;
  std::vector<uint32_t> texels;
  // Whether every texel's alpha is 255: -1 until asked after the last lock.
  int opaque = -1;
  // Renewed at each lock: calls that drew this version drew these texels.
  uint64_t version = 0;
  // Where texels with an alpha above 0 lie, and where all are opaque: the
  // number of cells of 8 x 8 texels holding one, and of cells all opaque,
  // summed from the top-left ((cells across + 1) x (cells down + 1)), for
  // the version cells_of.
  std::vector<uint32_t> visible, opaque_cells;
  uint64_t cells_of = 0;
};

namespace {

#if defined(__x86_64__) || defined(__i386__)
// Eight pixels of a scaled-up row at a time: they come from at most eight
// neighbouring source pixels, loaded at once and picked by a permutation.
// Answers how many pixels it wrote; the rest (the row's end) is left.
__attribute__((target("avx2"))) int stretch_row_avx2(const uint32_t* in, int in_w, const int* col, uint32_t* out,
                                                     int n) {
  int x = 0;
  for (; x + 8 <= n; x += 8) {
    const int base = col[x];
    if (base + 8 > in_w || col[x + 7] - base > 7) break;
    const __m256i pick =
        _mm256_sub_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(col + x)), _mm256_set1_epi32(base));
    const __m256i pixels = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + base));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + x), _mm256_permutevar8x32_epi32(pixels, pick));
  }
  return x;
}
#endif

// Device coordinates beyond this many pixels are not rasterised.
constexpr float coord_limit = 1 << 20;
// Rows of a band: a band's rows stay in the processor's cache while every
// command crossing them is drawn, on one thread as on several.
constexpr int band_rows_max = 32;
// Bands per thread at least, so that a thread done early takes another.
constexpr int bands_per_thread = 3;
constexpr int min_band_rows = 8;

// Twice the signed area of the triangle p q r (positive when turning one way).
inline int64_t orient(int64_t px, int64_t py, int64_t qx, int64_t qy, int64_t rx, int64_t ry) {
  return (qx - px) * (ry - py) - (qy - py) * (rx - px);
}

// The edge from (px, py) to (qx, qy) of a positively turning polygon: pixels
// on a top or left edge belong to the polygon, those on other edges do not.
raster::edge_fn make_edge(int64_t px, int64_t py, int64_t qx, int64_t qy) {
  const int64_t dx = qx - px, dy = qy - py;
  const bool top_left = dy < 0 || (dy == 0 && dx > 0);
  raster::edge_fn e;
  e.a = -dy * sub_one;
  e.dx = dx;
  e.dy = dy;
  e.ay = py;
  e.ax = px;
  e.bias = top_left ? 0 : -1;
  return e;
}

const raster::kernel_set* kernels_for(soft_simd s) {
  switch (s) {
    case soft_simd::avx512:
      if (const raster::kernel_set* k = raster::avx512_kernels()) return k;
      [[fallthrough]];
    case soft_simd::avx2:
      if (const raster::kernel_set* k = raster::avx2_kernels()) return k;
      [[fallthrough]];
    case soft_simd::sse2:
      if (const raster::kernel_set* k = raster::sse2_kernels()) return k;
      [[fallthrough]];
    case soft_simd::scalar:
      break;
  }
  return &raster::scalar_kernels;
}

void mat_mul(const double a[16], const double b[16], double out[16]) {
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) {
      double s = 0;
      for (int k = 0; k < 4; ++k) s += a[r * 4 + k] * b[k * 4 + c];
      out[r * 4 + c] = s;
    }
}

}  // namespace

soft_device::soft_device() {
  for (int i = 0; i < 16; ++i) transform_[i] = (i % 5 == 0) ? 1.0 : 0.0;
  set_simd(best_simd());
}

soft_device::~soft_device() = default;

soft_simd soft_device::best_simd() {
  if (raster::avx512_kernels()) return soft_simd::avx512;
  if (raster::avx2_kernels()) return soft_simd::avx2;
  if (raster::sse2_kernels()) return soft_simd::sse2;
  return soft_simd::scalar;
}

void soft_device::set_simd(soft_simd s) {
  flush();
  drawn_valid_ = false;
  kernels_ = kernels_for(s);
  simd_ = kernels_ == raster::avx512_kernels() ? soft_simd::avx512
          : kernels_ == raster::avx2_kernels()  ? soft_simd::avx2
          : kernels_ == raster::sse2_kernels() ? soft_simd::sse2
                                               : soft_simd::scalar;
}

void soft_device::set_threads(int n) {
  flush();
  if (n <= 0) n = int(std::thread::hardware_concurrency());
  threads_ = std::clamp(n, 1, 64);
}

bool soft_device::create_frame(int w, int h) {
  release_frame();
  if (w <= 0 || h <= 0 || w > 16384 || h > 16384) return false;
  frame_.assign(size_t(w) * size_t(h), 0xFF000000u);
  width_ = w;
  height_ = h;
  tile_cols_ = (w + tile_w - 1) / tile_w;
  set_viewport(0, 0, w, h);
  return true;
}

void soft_device::release_frame() {
  // Drawing still waiting for the old frame goes with it.
  commands_.clear();
  drawn_commands_.clear();
  calls_.clear();
  spans_.clear();
  tiles_changed_.clear();
  whole_ = drawn_valid_ = false;
  ++frame_version_;
  frame_.clear();
  frame_.shrink_to_fit();
  width_ = height_ = tile_cols_ = 0;
}

command& soft_device::record() {
  commands_.emplace_back();
  return commands_.back();
}

void soft_device::drop_last() { commands_.pop_back(); }

void soft_device::note_call(const void* bytes, size_t n) {
  if (!whole_) return;
  const uint8_t* b = static_cast<const uint8_t*>(bytes);
  calls_.insert(calls_.end(), b, b + n);
}

void soft_device::end_call(size_t first, uint32_t t) {
  if (!whole_) return;
  int x0 = width_, y0 = height_, x1 = -1, y1 = -1;
  for (size_t i = first; i < commands_.size(); ++i) {
    const command& c = commands_[i];
    if (c.x0 > c.x1 || c.y0 > c.y1) continue;
    x0 = std::min(x0, c.x0);
    y0 = std::min(y0, c.y0);
    x1 = std::max(x1, c.x1);
    y1 = std::max(y1, c.y1);
  }
  // A hash of the call's bytes, eight at a time: calls are told apart by it
  // before their bytes are compared.
  uint64_t hash = 14695981039346656037ull;
  size_t k = spans_.empty() ? 0 : spans_.back().end;
  for (; k + 8 <= calls_.size(); k += 8) {
    uint64_t word;
    std::memcpy(&word, calls_.data() + k, 8);
    hash = (hash ^ word) * 1099511628211ull;
  }
  for (; k < calls_.size(); ++k) hash = (hash ^ calls_[k]) * 1099511628211ull;
  spans_.push_back({calls_.size(), hash, x0, y0, x1, y1, uint32_t(first), uint32_t(commands_.size() - first), t,
                    version_of(t)});
}

uint64_t soft_device::version_of(uint32_t t) const {
  const texture* tex = find(t);
  return tex ? tex->version : 0;
}

void soft_device::clear(uint32_t argb) {
  if (!has_frame()) return;
  // A clear hides everything recorded before it: the frame's calls start here.
  commands_.clear();
  calls_.clear();
  spans_.clear();
  whole_ = true;
  note(uint8_t(0));
  note(argb);
  command& c = record();
  c.kind = command::kind_t::clear;
  c.color = argb;
  c.x0 = 0;
  c.x1 = width_ - 1;
  c.y0 = 0;
  c.y1 = height_ - 1;
  end_call(0, 0);
}

namespace {

struct flush_job {
  raster::frame_view frame;
  const std::vector<command>* commands;
  const std::vector<std::vector<int>>* lists;
  const raster::kernel_set* kernels;
  int band_rows;
  // The bands to draw and their columns.
  const std::vector<raster::band_task>* tasks;
  const std::vector<raster::column_range>* ranges;

  static void run(void* context, int k) {
    const flush_job& j = *static_cast<const flush_job*>(context);
    const raster::band_task& t = (*j.tasks)[size_t(k)];
    const int y0 = t.band * j.band_rows, y1 = std::min(j.frame.height, y0 + j.band_rows);
    raster::draw_band(j.frame, *j.commands, (*j.lists)[size_t(t.band)], y0, y1, j.ranges->data() + t.first, t.count,
                      *j.kernels);
  }
};

}  // namespace

namespace {

constexpr int texel_cell = 8;

// The cells of texel_cell x texel_cell texels that the texels u0 to u1, v0
// to v1 fall in, and how many of them `sums` (as the texture keeps them)
// counts.
uint32_t count_cells(const std::vector<uint32_t>& sums, int w, int u0, int v0, int u1, int v1) {
  const size_t pitch = size_t((w + texel_cell - 1) / texel_cell) + 1;
  const size_t a = size_t(u0 / texel_cell), b = size_t(u1 / texel_cell) + 1;
  const size_t c = size_t(v0 / texel_cell), d = size_t(v1 / texel_cell) + 1;
  return sums[d * pitch + b] - sums[c * pitch + b] - sums[d * pitch + a] + sums[c * pitch + a];
}

}  // namespace

void soft_device::sum_cells(texture& t) {
  if (t.cells_of == t.version && !t.visible.empty()) return;
  const int across = (t.w + texel_cell - 1) / texel_cell, down = (t.h + texel_cell - 1) / texel_cell;
  const size_t pitch = size_t(across) + 1;
  t.visible.assign(pitch * (size_t(down) + 1), 0);
  t.opaque_cells.assign(pitch * (size_t(down) + 1), 0);
  for (int cy = 0; cy < down; ++cy) {
    uint32_t visible_sum = 0, opaque_sum = 0;
    for (int cx = 0; cx < across; ++cx) {
      uint32_t any = 0, all = 255;
      for (int y = cy * texel_cell; y < std::min(t.h, (cy + 1) * texel_cell); ++y) {
        const uint32_t* texel = t.texels.data() + size_t(y) * size_t(t.w);
        for (int x = cx * texel_cell; x < std::min(t.w, (cx + 1) * texel_cell); ++x) {
          any |= texel[x] >> 24;
          all &= texel[x] >> 24;
        }
      }
      visible_sum += any ? 1 : 0;
      opaque_sum += all == 255 ? 1 : 0;
      const size_t at = (size_t(cy) + 1) * pitch + size_t(cx) + 1, above = size_t(cy) * pitch + size_t(cx) + 1;
      t.visible[at] = t.visible[above] + visible_sum;
      t.opaque_cells[at] = t.opaque_cells[above] + opaque_sum;
    }
  }
  t.cells_of = t.version;
}

bool soft_device::any_visible(texture& t, int u0, int v0, int u1, int v1) const {
  sum_cells(t);
  return count_cells(t.visible, t.w, u0, v0, u1, v1) != 0;
}

bool soft_device::all_opaque(texture& t, int u0, int v0, int u1, int v1) const {
  sum_cells(t);
  const uint32_t cells = uint32_t((v1 / texel_cell - v0 / texel_cell + 1) * (u1 / texel_cell - u0 / texel_cell + 1));
  return count_cells(t.opaque_cells, t.w, u0, v0, u1, v1) == cells;
}

void soft_device::note_cover(const call_span& span, int band_rows, int now, int was) const {
  if (span.x0 > span.x1 || span.y0 > span.y1) return;
  texture* t = find(span.texture);
  if (!t || t->version != span.version) return;
  for (uint32_t k = span.first; k < span.first + span.count; ++k) {
    const command& c = commands_[k];
    const part_state& p0 = c.part[0];
    // One opaque texel a pixel, copied over what lies under it.
    if (c.kind != command::kind_t::polygon || !c.direct || p0.blend != soft_blend::alpha || p0.constant >> 24 != 255 ||
        p0.tex0 != t->texels.data())
      continue;
    // The tiles wholly inside the command's box.
    const int b0 = (c.y0 + band_rows - 1) / band_rows, b1 = (c.y1 + 1) / band_rows - 1;
    const int t0 = (c.x0 + tile_w - 1) / tile_w, t1 = (c.x1 + 1) / tile_w - 1;
    for (int b = std::max(b0, 0); b <= b1; ++b) {
      const int ya = b * band_rows, yb = std::min(height_, (b + 1) * band_rows) - 1;
      for (int i = std::max(t0, 0); i <= t1; ++i) {
        const int xa = i * tile_w, xb = std::min(width_, (i + 1) * tile_w) - 1;
        // The polygon holds all four corners, so the whole tile.
        bool holds = true;
        for (int e = 0; e < c.edges && holds; ++e) {
          const raster::edge_fn& f = c.edge[e];
          for (int corner = 0; corner < 4 && holds; ++corner) {
            const int64_t px = (corner & 1) ? xb : xa, py = (corner & 2) ? yb : ya;
            holds = f.a * px + f.dx * (py * sub_one - f.ay) + f.dy * f.ax + f.bias >= 0;
          }
        }
        // Texels are clamped to the texture: those read lie in the clamped box.
        if (!holds || !all_opaque(*t, std::clamp(xa + c.dx, 0, t->w - 1), std::clamp(ya + c.dy, 0, t->h - 1),
                                  std::clamp(xb + c.dx, 0, t->w - 1), std::clamp(yb + c.dy, 0, t->h - 1)))
          continue;
        const size_t tile = size_t(b) * size_t(tile_cols_) + size_t(i);
        cover_now_[tile] = now;
        cover_was_[tile] = was;
      }
    }
  }
}

void soft_device::mark_call(const call_span& span, const std::vector<command>& commands, int band_rows, int index,
                            const std::vector<int>& cover) const {
  if (span.x0 > span.x1 || span.y0 > span.y1) return;
  // The texels it read, when they are still those: where they are all
  // wholly transparent, a call blended by alpha or added leaves the pixels.
  texture* t = find(span.texture);
  if (t && t->version != span.version) t = nullptr;
  for (uint32_t k = span.first; k < span.first + span.count && k < commands.size(); ++k) {
    const command& c = commands[k];
    if (c.x0 > c.x1 || c.y0 > c.y1) continue;
    const int b0 = std::max(0, c.y0) / band_rows, b1 = std::min(height_ - 1, c.y1) / band_rows;
    const int t0 = std::max(0, c.x0) / tile_w, t1 = std::min(width_ - 1, c.x1) / tile_w;
    const bool polygon = c.kind == command::kind_t::polygon;
    const part_state& p0 = c.part[0];
    const bool see_through = polygon && t && p0.tex0 == t->texels.data() &&
                             (p0.blend == soft_blend::alpha || p0.blend == soft_blend::add) &&
                             (c.parts == 1 || c.part[1].blend == p0.blend);
    for (int b = b0; b <= b1; ++b) {
      uint8_t* row = tiles_dirty_.data() + size_t(b) * size_t(tile_cols_);
      // The pixel centres of the tiles within the command's box.
      const int64_t ya = std::max(b * band_rows, c.y0), yb = std::min(std::min(height_, (b + 1) * band_rows) - 1, c.y1);
      for (int i = t0; i <= t1; ++i) {
        if (row[i] || cover[size_t(b) * size_t(tile_cols_) + size_t(i)] > index) continue;
        if (!polygon) {
          row[i] = 1;
          continue;
        }
        const int64_t xa = std::max(i * tile_w, c.x0), xb = std::min(std::min(width_, (i + 1) * tile_w) - 1, c.x1);
        // Outside an edge at all four corners: the polygon misses the tile.
        bool misses = false;
        for (int e = 0; e < c.edges && !misses; ++e) {
          const raster::edge_fn& f = c.edge[e];
          auto inside = [&](int64_t px, int64_t py) {
            return f.a * px + f.dx * (py * sub_one - f.ay) + f.dy * f.ax + f.bias >= 0;
          };
          misses = !inside(xa, ya) && !inside(xb, ya) && !inside(xa, yb) && !inside(xb, yb);
        }
        if (misses) continue;
        if (see_through) {
          // The texels the tile's pixels read lie within the box of those at
          // its corners, one more on every side for the filter and rounding.
          bool visible = false;
          for (int part = 0; part < c.parts && !visible; ++part) {
            const part_state& st = c.part[part];
            double s_lo = 1e300, s_hi = -1e300, t_lo = 1e300, t_hi = -1e300;
            for (int corner = 0; corner < 4; ++corner) {
              const double x = double((corner & 1) ? xb : xa), y = double((corner & 2) ? yb : ya);
              const double s = st.s0.at(x, y, st.ox, st.oy), tt = st.t0.at(x, y, st.ox, st.oy);
              s_lo = std::min(s_lo, s);
              s_hi = std::max(s_hi, s);
              t_lo = std::min(t_lo, tt);
              t_hi = std::max(t_hi, tt);
            }
            if (!(s_lo > -1e9 && s_hi < 1e9 && t_lo > -1e9 && t_hi < 1e9)) {
              visible = true;
              break;
            }
            auto texel = [](double v, int last) { return int(std::clamp(std::floor(v), -2.0, double(last) + 2.0)); };
            const int u0 = std::clamp(texel(s_lo, t->w) - 1, 0, t->w - 1), u1 = std::clamp(texel(s_hi, t->w) + 2, 0, t->w - 1);
            const int v0 = std::clamp(texel(t_lo, t->h) - 1, 0, t->h - 1), v1 = std::clamp(texel(t_hi, t->h) + 2, 0, t->h - 1);
            visible = any_visible(*t, u0, v0, u1, v1);
          }
          if (!visible) continue;
        }
        row[i] = 1;
      }
    }
  }
}

void soft_device::mark_changed_tiles(int band_rows, int bands) const {
  const size_t tiles = size_t(bands) * size_t(tile_cols_);
  tiles_dirty_.assign(tiles, 0);
  // Whether call `now` of the frame recorded is call `was` of the frame in
  // the buffer, byte for byte.
  auto same = [&](size_t now, size_t was) {
    const size_t a0 = now ? spans_[now - 1].end : 0, b0 = was ? drawn_spans_[was - 1].end : 0;
    const size_t n = spans_[now].end - a0;
    return spans_[now].hash == drawn_spans_[was].hash && n == drawn_spans_[was].end - b0 &&
           std::memcmp(calls_.data() + a0, drawn_calls_.data() + b0, n) == 0;
  };
  // The frames are matched call by call in order. Where they part (a call
  // changed, came or went), the nearest pair of calls that agree again, a
  // few calls on in either frame, takes the matching on; where none does,
  // the two calls are taken as one that changed.
  constexpr size_t reach = 16;
  const size_t now_count = spans_.size(), was_count = drawn_spans_.size();
  partner_.assign(now_count, -1);
  std::vector<uint8_t>& was_matched = was_matched_;
  was_matched.assign(was_count, 0);
  size_t i = 0, j = 0;
  while (i < now_count && j < was_count) {
    if (same(i, j)) {
      partner_[i] = int(j);
      was_matched[j] = 1;
      ++i;
      ++j;
      continue;
    }
    size_t skip_now = 1, skip_was = 1;
    bool found = false;
    for (size_t d = 1; d <= reach && !found; ++d)
      for (size_t a = 0; a <= d && !found; ++a)
        if (i + a < now_count && j + d - a < was_count && same(i + a, j + d - a)) {
          skip_now = a;
          skip_was = d - a;
          found = true;
        }
    i += skip_now;
    j += skip_was;
  }
  // Each matched call that hides a tile hides the calls before it there, in
  // both frames: the tile's pixels follow from it and the calls after it.
  // Only those after the first unmatched call of either frame hide one.
  cover_now_.assign(tiles, -1);
  cover_was_.assign(tiles, -1);
  size_t first_now = 0, first_was = 0;
  while (first_now < now_count && partner_[first_now] >= 0) ++first_now;
  while (first_was < was_count && was_matched[first_was]) ++first_was;
  for (size_t k = 0; k < now_count; ++k)
    if (partner_[k] >= 0 && (k > first_now || size_t(partner_[k]) > first_was))
      note_cover(spans_[k], band_rows, int(k), partner_[k]);
  // Every call left unmatched, in either frame, is drawn again in the tiles
  // it may change where no later matched call hides it: a tile that none of
  // them touches sees the same calls in the same order in both frames.
  for (size_t k = 0; k < now_count; ++k)
    if (partner_[k] < 0) mark_call(spans_[k], commands_, band_rows, int(k), cover_now_);
  for (size_t k = 0; k < was_count; ++k)
    if (!was_matched[k]) mark_call(drawn_spans_[k], drawn_commands_, band_rows, int(k), cover_was_);
}

void soft_device::flush() const {
  if (commands_.empty()) return;
  if (!has_frame()) {
    commands_.clear();
    return;
  }
  int bands = (height_ + band_rows_max - 1) / band_rows_max;
  if (threads_ > 1) bands = std::max(bands, std::min(height_ / min_band_rows, threads_ * bands_per_thread));
  const int band_rows = (height_ + bands - 1) / bands;
  bands = (height_ + band_rows - 1) / band_rows;
  // A frame drawn from its clear on at this flush, compared call by call
  // with the one the buffer holds: a band no differing call touches would
  // get the same pixels again.
  const bool whole = whole_;
  whole_ = false;
  const bool in_part = whole && skip_frames_ && drawn_valid_;
  // What to draw: every band whole, or the runs of changed tiles of each
  // band where the frame changed in part.
  tasks_.clear();
  ranges_.clear();
  size_t tiles = 0;
  if (in_part) {
    mark_changed_tiles(band_rows, bands);
    for (int b = 0; b < bands; ++b) {
      const uint8_t* t = tiles_dirty_.data() + size_t(b) * size_t(tile_cols_);
      const int first = int(ranges_.size());
      for (int i = 0; i < tile_cols_;) {
        if (!t[i]) {
          ++i;
          continue;
        }
        int j = i;
        while (j < tile_cols_ && t[j]) ++j;
        ranges_.push_back({i * tile_w, std::min(width_, j * tile_w) - 1});
        tiles += size_t(j - i);
        i = j;
      }
      if (int(ranges_.size()) > first) tasks_.push_back({b, first, int(ranges_.size()) - first});
    }
    bands_kept_ += uint64_t(bands) - tasks_.size();
    tiles_kept_ += uint64_t(bands) * uint64_t(tile_cols_) - tiles;
    if (tasks_.empty()) {
      commands_.clear();
      calls_.clear();
      spans_.clear();
      ++frames_repeated_;
      return;
    }
  } else {
    ranges_.push_back({0, width_ - 1});
    for (int b = 0; b < bands; ++b) tasks_.push_back({b, 0, 1});
    tiles = size_t(bands) * size_t(tile_cols_);
  }
  ++flushes_drawn_;
  tiles_drawn_ += tiles;
  ++frame_version_;
  drawn_valid_ = false;
  band_lists_.resize(size_t(bands));
  for (std::vector<int>& l : band_lists_) l.clear();
  for (size_t i = 0; i < commands_.size(); ++i) {
    const command& c = commands_[i];
    if (c.y0 > c.y1) continue;
    const int b0 = std::max(0, c.y0) / band_rows, b1 = std::min(height_ - 1, c.y1) / band_rows;
    for (int b = b0; b <= b1; ++b) band_lists_[size_t(b)].push_back(int(i));
  }
  // The tiles the present has to hand over again.
  tiles_changed_.resize(size_t(height_) * size_t(tile_cols_));
  for (const raster::band_task& t : tasks_)
    for (int y = t.band * band_rows; y < std::min(height_, (t.band + 1) * band_rows); ++y) {
      uint8_t* row = tiles_changed_.data() + size_t(y) * size_t(tile_cols_);
      for (int r = t.first; r < t.first + t.count; ++r)
        std::fill(row + ranges_[size_t(r)].x0 / tile_w, row + ranges_[size_t(r)].x1 / tile_w + 1, 1);
    }
  flush_job job{{frame_.data(), width_, height_}, &commands_, &band_lists_, kernels_, band_rows, &tasks_,
                           &ranges_};
  // A thread for every few bands' worth of tiles to draw. A frame changed
  // in less than half its tiles is drawn on the caller alone: its pixels
  // and textures then stay in that core's caches from frame to frame, which
  // costs less than waking other cores to draw them cold. The pixels are the
  // same whichever thread draws a band.
  const int work = int((tiles + size_t(tile_cols_) - 1) / size_t(tile_cols_));
  const int count = int(tasks_.size());
  const int use = in_part && 2 * work <= bands
                      ? 1
                      : std::min({threads_, count, (work + bands_per_thread - 1) / bands_per_thread});
  if (use <= 1) {
    for (int k = 0; k < count; ++k) flush_job::run(&job, k);
  } else {
    if (!pool_ || pool_->threads() != threads_) pool_ = std::make_unique<worker_pool>(threads_);
    pool_->run(count, flush_job::run, &job, use);
  }
  if (whole) {
    drawn_calls_.swap(calls_);
    drawn_spans_.swap(spans_);
    drawn_commands_.swap(commands_);
    drawn_valid_ = true;
  }
  commands_.clear();
  calls_.clear();
  spans_.clear();
}

soft_device::texture* soft_device::find(uint32_t t) const {
  if (t == 0 || t > textures_.size()) return nullptr;
  return textures_[t - 1].get();
}

uint32_t soft_device::create_texture(int w, int h) {
  if (w < 1 || h < 1 || w > max_texture_ || h > max_texture_) return 0;
  auto tex = std::make_unique<texture>();
  tex->w = w;
  tex->h = h;
  // One spare texel after the last: filtering reads texel pairs, and a pair
  // at the last column takes its neighbour with no weight.
  tex->texels.assign(size_t(w) * size_t(h) + 1, 0u);
  tex->version = ++last_version_;
  if (!free_slots_.empty()) {
    uint32_t slot = free_slots_.back();
    free_slots_.pop_back();
    textures_[slot] = std::move(tex);
    return slot + 1;
  }
  textures_.push_back(std::move(tex));
  return uint32_t(textures_.size());
}

void soft_device::delete_texture(uint32_t t) {
  if (!find(t)) return;
  flush();  // recorded drawing may read it
  textures_[t - 1].reset();
  free_slots_.push_back(t - 1);
  for (uint32_t& s : stage_texture_)
    if (s == t) s = 0;
}

uint32_t* soft_device::lock_texture(uint32_t t, int* pitch_bytes) {
  texture* tex = find(t);
  *pitch_bytes = tex ? tex->w * 4 : 0;
  if (!tex) return nullptr;
  flush();  // the texels are about to change under recorded drawing
  tex->opaque = -1;
  tex->version = ++last_version_;
  return tex->texels.data();
}

uint32_t* soft_device::lock_texture_rect(uint32_t t, const int32_t rect[4], int* pitch_bytes) {
  texture* tex = find(t);
  *pitch_bytes = 0;
  if (!tex || rect[0] < 0 || rect[1] < 0 || rect[0] >= rect[2] || rect[1] >= rect[3] || rect[2] > tex->w ||
      rect[3] > tex->h)
    return nullptr;
  flush();
  tex->opaque = -1;
  tex->version = ++last_version_;
  *pitch_bytes = tex->w * 4;
  return tex->texels.data() + size_t(rect[1]) * size_t(tex->w) + size_t(rect[0]);
}

void soft_device::unlock_texture(uint32_t) {}

void soft_device::set_texture(int stage, uint32_t t) {
  if (stage == 0 || stage == 1) stage_texture_[stage] = find(t) ? t : 0;
}

void soft_device::set_transform(const float world[16], const float view[16], const float projection[16]) {
  double w[16], v[16], p[16], vw[16];
  for (int i = 0; i < 16; ++i) {
    w[i] = world[i];
    v[i] = view[i];
    p[i] = projection[i];
  }
  mat_mul(v, w, vw);
  mat_mul(p, vw, transform_);
}

void soft_device::set_viewport(int x, int y, int w, int h) {
  vp_x_ = x;
  vp_y_ = y;
  vp_w_ = w;
  vp_h_ = h;
}

bool soft_device::to_device(const uint8_t* src, const soft_vertex_layout& layout, vertex* out) const {
  float pos[3];
  std::memcpy(pos, src, sizeof pos);
  if (layout.pretransformed) {
    out->x = pos[0];
    out->y = pos[1];
  } else {
    const double* m = transform_;
    double cx = m[0] * pos[0] + m[1] * pos[1] + m[2] * pos[2] + m[3];
    double cy = m[4] * pos[0] + m[5] * pos[1] + m[6] * pos[2] + m[7];
    double cw = m[12] * pos[0] + m[13] * pos[1] + m[14] * pos[2] + m[15];
    if (!(cw > 1e-9)) return false;
    out->x = float(vp_x_ + (cx / cw + 1.0) * 0.5 * vp_w_);
    out->y = float(vp_y_ + (1.0 - cy / cw) * 0.5 * vp_h_);
  }
  if (!(std::fabs(out->x) < coord_limit && std::fabs(out->y) < coord_limit)) return false;
  out->diffuse = 0xFFFFFFFFu;
  if (layout.diffuse >= 0) std::memcpy(&out->diffuse, src + layout.diffuse, 4);
  out->u0 = out->v0 = out->u1 = out->v1 = 0.0f;
  if (layout.uv0 >= 0) {
    std::memcpy(&out->u0, src + layout.uv0, 4);
    std::memcpy(&out->v0, src + layout.uv0 + 4, 4);
  }
  if (layout.uv1 >= 0) {
    std::memcpy(&out->u1, src + layout.uv1, 4);
    std::memcpy(&out->v1, src + layout.uv1 + 4, 4);
  }
  return std::isfinite(out->u0) && std::isfinite(out->v0) && std::isfinite(out->u1) && std::isfinite(out->v1);
}

void soft_device::draw(soft_primitive p, const soft_vertex_layout& layout, const void* vertices, int n) {
  if (!has_frame() || !vertices || n <= 0 || layout.stride <= 0) return;
  if (!whole_) {
    record_draw(p, layout, vertices, n);
    return;
  }
  // Everything the drawing depends on: the call, its vertices as given, the
  // render state and the texels (by version).
  const int32_t head[10] = {1,           int32_t(p),   n,     layout.stride, layout.pretransformed ? 1 : 0,
                            layout.diffuse, layout.uv0, layout.uv1, int32_t(blend_), int32_t(stage1_op_)};
  const int32_t view[4] = {vp_x_, vp_y_, vp_w_, vp_h_};
  const uint64_t versions[2] = {version_of(stage_texture_[0]),
                                stage1_op_ != soft_stage_op::disable ? version_of(stage_texture_[1]) : 0};
  note(head);
  note(view);
  note(versions);
  note(transform_);
  note_call(vertices, size_t(n) * size_t(layout.stride));
  const size_t before = commands_.size();
  const uint64_t erased = erasures_;
  record_draw(p, layout, vertices, n);
  if (erasures_ != erased) {
    // A command of this call hides everything recorded before it, which is
    // gone: the calls before change no pixel, and this one's commands start
    // with the one that hides them.
    for (call_span& c : spans_) {
      c.x0 = width_;
      c.x1 = -1;
      c.first = c.count = 0;
    }
    end_call(0, stage_texture_[0]);
    return;
  }
  end_call(before, stage_texture_[0]);
}

void soft_device::record_draw(soft_primitive p, const soft_vertex_layout& layout, const void* vertices, int n) {
  const uint8_t* base = static_cast<const uint8_t*>(vertices);
  auto fetch = [&](int i, vertex* v) { return to_device(base + size_t(i) * size_t(layout.stride), layout, v); };
  if (p == soft_primitive::line_strip) {
    vertex a, b;
    for (int i = 0; i + 1 < n; ++i)
      if (fetch(i, &a) && fetch(i + 1, &b)) line(a, b);
    return;
  }
  // Triangles in order; one that shares an edge with the one before it may
  // join it as a quad.
  vertex held[3], next[3];
  bool holding = false;
  auto take = [&](int i0, int i1, int i2) {
    if (!(fetch(i0, &next[0]) && fetch(i1, &next[1]) && fetch(i2, &next[2]))) return;
    const vertex* b[3] = {&next[0], &next[1], &next[2]};
    if (holding) {
      const vertex* a[3] = {&held[0], &held[1], &held[2]};
      if (pair(a, b)) {
        holding = false;
        return;
      }
      polygon(a);
    }
    std::copy(next, next + 3, held);
    holding = true;
  };
  switch (p) {
    case soft_primitive::triangle_list:
      for (int i = 0; i + 2 < n; i += 3) take(i, i + 1, i + 2);
      break;
    case soft_primitive::triangle_strip:
      for (int i = 0; i + 2 < n; ++i) take(i, i + 1, i + 2);
      break;
    case soft_primitive::triangle_fan:
      for (int i = 1; i + 1 < n; ++i) take(0, i, i + 1);
      break;
    case soft_primitive::line_strip:
      break;
  }
  if (holding) {
    const vertex* a[3] = {&held[0], &held[1], &held[2]};
    polygon(a);
  }
}

// Corners snapped to the sub-pixel grid, turned so that every edge function
// is positive inside: the order a triangle's planes are built in.
struct soft_device::snapped {
  const raster::dev_vertex* v[3];
  int64_t X[3], Y[3];
  int64_t area;

  explicit snapped(const raster::dev_vertex* const* in) {
    for (int i = 0; i < 3; ++i) {
      v[i] = in[i];
      // llround, inline: coordinates are within 2^20 pixels.
      X[i] = raster::round_half_away(double(v[i]->x) * double(sub_one));
      Y[i] = raster::round_half_away(double(v[i]->y) * double(sub_one));
    }
    area = orient(X[0], Y[0], X[1], Y[1], X[2], Y[2]);
    if (area < 0) {
      std::swap(v[1], v[2]);
      std::swap(X[1], X[2]);
      std::swap(Y[1], Y[2]);
    }
  }
};

// Pixels whose centre may lie inside the corners, within the viewport and the
// frame: left, top, right, bottom (empty when left > right or top > bottom).
void soft_device::clip_box(const int64_t* X, const int64_t* Y, int n, int box[4]) const {
  const int64_t minx = *std::min_element(X, X + n), maxx = *std::max_element(X, X + n);
  const int64_t miny = *std::min_element(Y, Y + n), maxy = *std::max_element(Y, Y + n);
  const int clip_x0 = std::max(0, vp_x_), clip_y0 = std::max(0, vp_y_);
  const int clip_x1 = std::min(width_, vp_x_ + vp_w_) - 1, clip_y1 = std::min(height_, vp_y_ + vp_h_) - 1;
  box[0] = int(std::max<int64_t>(raster::ceil_div(minx, sub_one), clip_x0));
  box[1] = int(std::max<int64_t>(raster::ceil_div(miny, sub_one), clip_y0));
  box[2] = int(std::min<int64_t>(raster::floor_div(maxx, sub_one), clip_x1));
  box[3] = int(std::min<int64_t>(raster::floor_div(maxy, sub_one), clip_y1));
}

namespace {

// Fixed-point stage 0 planes over `box` for a filtered part, when its
// positions and steps there are within what the kernels take (in_limits).
void fit_planes(part_state& st, const int box[4]) {
  // Positions are linear over the pixels: the value at a corner of the box
  // and the gradients times its size bound them (half the limit leaves room
  // for rounding and the stepping within a row).
  const double w = box[2] - box[0], h = box[3] - box[1], limit = 0.5 * double(raster::piece_position_limit) / 65536.0;
  auto bounded = [&](const raster::plane& p) {
    return std::fabs(p.at(box[0], box[1], st.ox, st.oy)) + std::fabs(p.dx) * w + std::fabs(p.dy) * h < limit;
  };
  // The fixed planes take gradients within 2^13 texels a pixel, so no
  // product leaves 64 bits over the box.
  const double gradient_limit = 8192.0;
  auto small = [&](const raster::plane& p) {
    return std::fabs(p.dx) < gradient_limit && std::fabs(p.dy) < gradient_limit;
  };
  st.in_limits = st.ds >= -raster::piece_step_limit && st.ds <= raster::piece_step_limit &&
                 st.dt >= -raster::piece_step_limit && st.dt <= raster::piece_step_limit && bounded(st.s0) &&
                 bounded(st.t0) && small(st.s0) && small(st.t0);
  if (st.in_limits) {
    st.fs0 = raster::to_fixed(st.s0, box[0], box[1], st.ox, st.oy);
    st.ft0 = raster::to_fixed(st.t0, box[0], box[1], st.ox, st.oy);
    std::copy(box, box + 4, st.box);
  }
}

}  // namespace

// The attribute planes of one triangle over its snapped corners, and how its
// spans are shaded. False when it covers no pixel.
bool soft_device::setup_part(const snapped& tri, part_state& st) const {
  int box[4];
  clip_box(tri.X, tri.Y, 3, box);
  if (tri.area == 0 || box[0] > box[2] || box[1] > box[3]) return false;
  const raster::dev_vertex* const* v = tri.v;
  st.blend = blend_;
  const double x0 = double(tri.X[0]) / sub_one, y0 = double(tri.Y[0]) / sub_one;
  const double x1 = double(tri.X[1]) / sub_one - x0, y1 = double(tri.Y[1]) / sub_one - y0;
  const double x2 = double(tri.X[2]) / sub_one - x0, y2 = double(tri.Y[2]) / sub_one - y0;
  const double det = x1 * y2 - x2 * y1;
  st.ox = x0;
  st.oy = y0;
  auto make_plane = [&](double f0, double f1, double f2) {
    raster::plane p;
    p.v0 = f0;
    p.dx = ((f1 - f0) * y2 - (f2 - f0) * y1) / det;
    p.dy = ((f2 - f0) * x1 - (f1 - f0) * x2) / det;
    return p;
  };
  texture* t0 = find(stage_texture_[0]);
  if (t0) {
    st.tex0 = t0->texels.data();
    st.tw0 = t0->w;
    st.th0 = t0->h;
    st.s0 = make_plane(double(v[0]->u0) * t0->w - 0.5, double(v[1]->u0) * t0->w - 0.5, double(v[2]->u0) * t0->w - 0.5);
    st.t0 = make_plane(double(v[0]->v0) * t0->h - 0.5, double(v[1]->v0) * t0->h - 0.5, double(v[2]->v0) * t0->h - 0.5);
    st.ds = raster::to_fix16(st.s0.dx);
    st.dt = raster::to_fix16(st.t0.dx);
    st.fetch = raster::fetch_kind::bilinear;
    const double eps = 1e-6;
    const bool axis = std::fabs(st.s0.dy) < 1e-9 && std::fabs(st.t0.dx) < 1e-9;
    if (axis && std::fabs(st.s0.dx - 1.0) < eps && std::fabs(st.t0.dy - 1.0) < eps) {
      // One texel per pixel: exact when the pixel centres fall on texel centres.
      const double s = st.s0.at(box[0], box[1], x0, y0), t = st.t0.at(box[0], box[1], x0, y0);
      if (std::fabs(s - std::round(s)) < 1e-3 && std::fabs(t - std::round(t)) < 1e-3)
        st.fetch = raster::fetch_kind::exact;
    }
  }
  texture* t1 = stage1_op_ != soft_stage_op::disable ? find(stage_texture_[1]) : nullptr;
  if (t1) {
    st.tex1 = t1->texels.data();
    st.tw1 = t1->w;
    st.th1 = t1->h;
    st.stage1 = stage1_op_;
    st.s1 = make_plane(double(v[0]->u1) * t1->w - 0.5, double(v[1]->u1) * t1->w - 0.5, double(v[2]->u1) * t1->w - 0.5);
    st.t1 = make_plane(double(v[0]->v1) * t1->h - 0.5, double(v[1]->v1) * t1->h - 0.5, double(v[2]->v1) * t1->h - 0.5);
  }
  if (v[0]->diffuse == v[1]->diffuse && v[0]->diffuse == v[2]->diffuse) {
    st.constant = v[0]->diffuse;
    st.color = st.constant == 0xFFFFFFFFu ? raster::color_kind::white : raster::color_kind::constant;
  } else {
    st.color = raster::color_kind::gouraud;
    auto ch = [&](int k, int shift) { return double((v[k]->diffuse >> shift) & 255u); };
    st.ca = make_plane(ch(0, 24), ch(1, 24), ch(2, 24));
    st.cr = make_plane(ch(0, 16), ch(1, 16), ch(2, 16));
    st.cg = make_plane(ch(0, 8), ch(1, 8), ch(2, 8));
    st.cb = make_plane(ch(0, 0), ch(1, 0), ch(2, 0));
  }
  st.fused = st.color != raster::color_kind::gouraud && st.stage1 == soft_stage_op::disable;
  if (st.fetch == raster::fetch_kind::bilinear) fit_planes(st, box);
  return true;
}

// A polygon command's outline: the n corners in turn (turning positively),
// and the pixels it may touch, which also go to `box`.
void soft_device::outline(command& c, const int64_t* X, const int64_t* Y, int n, int box[4]) const {
  clip_box(X, Y, n, box);
  c.kind = command::kind_t::polygon;
  c.x0 = box[0];
  c.y0 = box[1];
  c.x1 = box[2];
  c.y1 = box[3];
  c.edges = n;
  for (int i = 0; i < n; ++i) {
    const int j = (i + 1) % n;
    c.edge[i] = make_edge(X[i], Y[i], X[j], Y[j]);
  }
}

void soft_device::polygon(const vertex* const* corners) {
  const snapped tri(corners);
  command& c = record();
  if (!setup_part(tri, c.part[0])) {
    drop_last();
    return;
  }
  int box[4];
  outline(c, tri.X, tri.Y, 3, box);
  c.parts = 1;
}

namespace {

// Where an exact part takes its texels: texel = pixel + offset, the same at
// the corners of the box (so all over it).
bool exact_offset(const part_state& st, const int box[4], int off[2]) {
  if (st.fetch != raster::fetch_kind::exact) return false;
  const int xs[2] = {box[0], box[2]}, ys[2] = {box[1], box[3]};
  for (int i = 0; i < 4; ++i) {
    const int x = xs[i & 1], y = ys[i >> 1];
    const int64_t sx = raster::to_fix16(st.s0.at(x, y, st.ox, st.oy) + 0.5) >> 16;
    const int64_t ty = raster::to_fix16(st.t0.at(x, y, st.ox, st.oy) + 0.5) >> 16;
    const int64_t ox = sx - x, oy = ty - y;
    if (ox < -65536 || ox > 65536 || oy < -65536 || oy > 65536) return false;
    if (i > 0 && (off[0] != ox || off[1] != oy)) return false;
    off[0] = int(ox);
    off[1] = int(oy);
  }
  return true;
}

}  // namespace

// Two triangles that share an edge and together make a convex quad are drawn
// as one: one span per row, parted where the shared edge crosses it, each
// part shaded from its own triangle's planes exactly as the triangle alone.
bool soft_device::pair(const vertex* const* first, const vertex* const* second) {
  const snapped a(first), b(second);
  if (a.area == 0 || b.area == 0) return false;
  // The corner of each triangle the other does not have.
  int a_own = -1, b_own = -1, shared = 0;
  for (int i = 0; i < 3; ++i) {
    bool found = false;
    for (int j = 0; j < 3; ++j) found |= a.X[i] == b.X[j] && a.Y[i] == b.Y[j];
    if (found) ++shared;
    else a_own = i;
  }
  for (int j = 0; j < 3; ++j) {
    bool found = false;
    for (int i = 0; i < 3; ++i) found |= a.X[i] == b.X[j] && a.Y[i] == b.Y[j];
    if (!found) b_own = j;
  }
  if (shared != 2 || a_own < 0 || b_own < 0) return false;
  // a turns X S1 S2; the quad is X S1 D S2.
  const int s1 = (a_own + 1) % 3, s2 = (a_own + 2) % 3;
  const int64_t Xx = a.X[a_own], Xy = a.Y[a_own], S1x = a.X[s1], S1y = a.Y[s1], S2x = a.X[s2], S2y = a.Y[s2];
  const int64_t Dx = b.X[b_own], Dy = b.Y[b_own];
  // D beyond the shared edge, and no corner turning inwards.
  if (!(orient(S1x, S1y, S2x, S2y, Dx, Dy) < 0 && orient(Xx, Xy, S1x, S1y, Dx, Dy) >= 0 &&
        orient(Dx, Dy, S2x, S2y, Xx, Xy) >= 0))
    return false;

  command& c = record();
  const bool has0 = setup_part(a, c.part[0]), has1 = setup_part(b, c.part[1]);
  if (!has0 && !has1) {
    // Nothing to draw of either.
    drop_last();
    return true;
  }
  const int64_t QX[4] = {Xx, S1x, Dx, S2x}, QY[4] = {Xy, S1y, Dy, S2y};
  int box[4];
  outline(c, QX, QY, 4, box);
  c.split = make_edge(S1x, S1y, S2x, S2y);
  c.parts = 2;
  // A part without pixels of its own has nothing on its side of the split.
  if (!has0) c.part[0] = c.part[1];
  if (!has1) c.part[1] = c.part[0];
  // Both halves copying texels at the same offset need no split.
  int off0[2], off1[2];
  if (exact_offset(c.part[0], box, off0) && exact_offset(c.part[1], box, off1) && off0[0] == off1[0] &&
      off0[1] == off1[1] && c.part[0].constant == c.part[1].constant && c.part[0].fused && c.part[1].fused &&
      c.part[0].blend == c.part[1].blend) {
    c.direct = true;
    c.dx = off0[0];
    c.dy = off0[1];
    // An opaque copy over the whole frame hides everything recorded before
    // it (a clear under the background, above all): that is never drawn.
    if (hides_frame(c)) {
      commands_.erase(commands_.begin(), commands_.end() - 1);
      ++erasures_;
    }
  } else if (has0 && has1) {
    // A parallelogram on the screen mapped from a parallelogram of texels:
    // both triangles lie in one plane, so every row is shaded from part 0's
    // planes over the whole quad without parting it.
    const raster::dev_vertex *vx = a.v[a_own], *vs1 = a.v[s1], *vs2 = a.v[s2], *vd = b.v[b_own];
    const part_state &p0 = c.part[0], &p1 = c.part[1];
    const bool flat = Xx + Dx == S1x + S2x && Xy + Dy == S1y + S2y &&
                      double(vx->u0) + double(vd->u0) == double(vs1->u0) + double(vs2->u0) &&
                      double(vx->v0) + double(vd->v0) == double(vs1->v0) + double(vs2->v0);
    if (flat && raster::filtered_alike(p0, p1)) {
      part_state whole = p0;
      fit_planes(whole, box);
      if (whole.in_limits) {
        c.part[0] = whole;
        c.parts = 1;
      }
    }
  }
  return true;
}

bool soft_device::hides_frame(const command& c) {
  const part_state& st = c.part[0];
  if (st.blend != soft_blend::alpha || st.constant >> 24 != 255 || c.x0 > 0 || c.y0 > 0 || c.x1 < width_ - 1 ||
      c.y1 < height_ - 1)
    return false;
  // The quad is convex: it covers every pixel centre when it covers the
  // frame's four corner pixels.
  for (int i = 0; i < 4; ++i) {
    const int64_t px = (i & 1) ? width_ - 1 : 0, py = (i & 2) ? height_ - 1 : 0;
    for (int k = 0; k < c.edges; ++k) {
      const raster::edge_fn& e = c.edge[k];
      if (e.a * px + e.dx * (py * sub_one - e.ay) + e.dy * e.ax + e.bias < 0) return false;
    }
  }
  // Texels clamp to the texture's edges, so every one the copy reads is in it.
  texture* t = find(stage_texture_[0]);
  if (!t || t->texels.data() != st.tex0) return false;
  if (t->opaque < 0)
    t->opaque = std::all_of(t->texels.begin(), t->texels.end() - 1, [](uint32_t v) { return v >> 24 == 255; });
  return t->opaque == 1;
}

void soft_device::line(const vertex& a, const vertex& b) {
  const int clip_x0 = std::max(0, vp_x_), clip_y0 = std::max(0, vp_y_);
  const int clip_x1 = std::min(width_, vp_x_ + vp_w_) - 1, clip_y1 = std::min(height_, vp_y_ + vp_h_) - 1;
  const float top = std::min(a.y, b.y), bottom = std::max(a.y, b.y);
  command& c = record();
  c.kind = command::kind_t::line;
  c.a = a;
  c.b = b;
  c.blend = blend_;
  c.x0 = clip_x0;
  c.x1 = clip_x1;
  c.y0 = std::max(clip_y0, int(std::floor(top)) - 1);
  c.y1 = std::min(clip_y1, int(std::ceil(bottom)) + 1);
}

bool soft_device::present(SDL_Window* window, bool windowed) {
  if (!window || !has_frame()) return false;
  flush();
  SDL_Surface* target = SDL_GetWindowSurface(window);
  if (!target) return false;
  // The window shows this frame already: nothing to hand over. It shows the
  // frame presented last, whose rows that have not changed since need not be
  // handed over again either.
  const uint32_t id = SDL_GetWindowID(window), damage = window_damage(window);
  const bool shows_last = skip_presents_ && shown_valid_ && shown_window_ == id &&
                          shown_format_ == target->format->format && shown_w_ == target->w && shown_h_ == target->h &&
                          shown_windowed_ == windowed && shown_damage_ == damage;
  if (shows_last && shown_frame_ == frame_version_) {
    ++presents_skipped_;
    return true;
  }
  shown_valid_ = false;
  // Where the window keeps our pixels' layout without alpha (XRGB8888), the
  // frame is handed over in the window's own format: the blit is then a
  // plain copy and the scaling a same-format stretch, not a conversion of
  // every pixel. The alpha byte lands in the unused one.
  const SDL_PixelFormat* tf = target->format;
  const bool same_layout = tf->BytesPerPixel == 4 && tf->Rmask == 0x00FF0000u && tf->Gmask == 0x0000FF00u &&
                           tf->Bmask == 0x000000FFu;
  SDL_Surface* src = SDL_CreateRGBSurfaceWithFormatFrom(frame_.data(), width_, height_, 32, width_ * 4,
                                                        same_layout ? tf->format : Uint32(SDL_PIXELFORMAT_ARGB8888));
  if (!src) return false;
  SDL_SetSurfaceBlendMode(src, SDL_BLENDMODE_NONE);
  bool ok = true;
  if (windowed) {
    SDL_Rect dst{0, 0, width_, height_};
    ok = SDL_BlitSurface(src, nullptr, target, &dst) == 0;
  } else {
    placement pl = compute_placement(width_, height_, target->w, target->h);
    SDL_Rect dst{int(std::lround(pl.x)), int(std::lround(pl.y)), int(std::lround(pl.w)), int(std::lround(pl.h))};
    // Only the bars round the picture are filled: the picture covers the rest.
    const int right = dst.x + dst.w, bottom = dst.y + dst.h;
    const SDL_Rect bars[4] = {{0, 0, target->w, dst.y},
                              {0, bottom, target->w, target->h - bottom},
                              {0, dst.y, dst.x, dst.h},
                              {right, dst.y, target->w - right, dst.h}};
    const Uint32 black = SDL_MapRGB(target->format, 0, 0, 0);
    const bool own = same_layout && !SDL_MUSTLOCK(target) && dst.w > 0 && dst.h > 0 && dst.x >= 0 && dst.y >= 0 &&
                     right <= target->w && bottom <= target->h;
    if (!own || !shows_last)
      for (const SDL_Rect& bar : bars)
        if (bar.w > 0 && bar.h > 0) SDL_FillRect(target, &bar, black);
    if (own) {
      SDL_FreeSurface(src);
      stretch(target, dst, shows_last);
      if (shows_last) {
        std::vector<SDL_Rect> rects;
        for (const out_rect& r : rects_) rects.push_back({r.x, r.y, r.w, r.h});
        ok = rects.empty() || SDL_UpdateWindowSurfaceRects(window, rects.data(), int(rects.size())) == 0;
      } else {
        ok = SDL_UpdateWindowSurface(window) == 0;
      }
      return shown(ok, id, target, windowed, damage);
    }
    ok = SDL_BlitScaled(src, nullptr, target, &dst) == 0;
  }
  SDL_FreeSurface(src);
  ok = SDL_UpdateWindowSurface(window) == 0 && ok;
  return shown(ok, id, target, windowed, damage);
}

void soft_device::stretch(SDL_Surface* target, const SDL_Rect& dst, bool changed_only) {
  // Nearest texels, picked as SDL's own stretch picks them: a step of
  // (source << 16) / destination in 16.16 fixed point from half a step.
  const int64_t step_x = (int64_t(width_) << 16) / dst.w, step_y = (int64_t(height_) << 16) / dst.h;
  column_of_.resize(size_t(dst.w));
  int64_t pos = step_x / 2;
  for (int x = 0; x < dst.w; ++x, pos += step_x) column_of_[size_t(x)] = int(pos >> 16);
  // The first column of the picture showing each tile (the source columns
  // only grow along the picture); the last entry ends the picture.
  tile_out_.assign(size_t(tile_cols_) + 1, dst.w);
  for (int x = dst.w - 1; x >= 0; --x) tile_out_[size_t(column_of_[size_t(x)] / tile_w)] = x;
  for (int t = tile_cols_ - 1; t >= 0; --t) tile_out_[size_t(t)] = std::min(tile_out_[size_t(t)], tile_out_[size_t(t) + 1]);
  if (tiles_changed_.size() != size_t(height_) * size_t(tile_cols_)) {
    tiles_changed_.assign(size_t(height_) * size_t(tile_cols_), 1);
    changed_only = false;
  }
  rects_.clear();
  const size_t pitch = size_t(target->pitch);
  uint8_t* const first = static_cast<uint8_t*>(target->pixels) + size_t(dst.y) * pitch + size_t(dst.x) * 4;
  // The runs of columns written on this row and on the row before: rows
  // with the same runs share their rectangles, the last ones in rects_.
  std::vector<std::pair<int, int>>& runs = runs_now_;
  std::vector<std::pair<int, int>>& before = runs_before_;
  before.clear();
  int before_y = -2;
  pos = step_y / 2;
  int last_row = -1;
  for (int y = 0; y < dst.h; ++y, pos += step_y) {
    const int row = int(pos >> 16);
    const uint8_t* tiles = tiles_changed_.data() + size_t(row) * size_t(tile_cols_);
    // Most rows of a frame changed in places have no changed tile at all.
    if (changed_only && !std::memchr(tiles, 1, size_t(tile_cols_))) continue;
    runs.clear();
    for (int i = 0; i < tile_cols_;) {
      if (changed_only && !tiles[i]) {
        ++i;
        continue;
      }
      int j = i + 1;
      while (j < tile_cols_ && (!changed_only || tiles[j])) ++j;
      if (tile_out_[size_t(i)] < tile_out_[size_t(j)]) runs.emplace_back(tile_out_[size_t(i)], tile_out_[size_t(j)]);
      i = j;
    }
    if (runs.empty()) continue;
    uint32_t* out = reinterpret_cast<uint32_t*>(first + size_t(y) * pitch);
    const uint32_t* in = frame_.data() + size_t(row) * size_t(width_);
    for (const auto& [x0, x1] : runs) {
      if (row == last_row && y > 0) {
        // The row above shows the same source row, with the same runs.
        std::memcpy(out + x0, first + size_t(y - 1) * pitch + size_t(x0) * 4, size_t(x1 - x0) * 4);
        continue;
      }
      const int* col = column_of_.data() + x0;
      int x = 0;
#if defined(__x86_64__) || defined(__i386__)
      if (simd_ >= soft_simd::avx2 && dst.w >= width_) x = stretch_row_avx2(in, width_, col, out + x0, x1 - x0);
#endif
      for (; x < x1 - x0; ++x) out[x0 + x] = in[col[x]];
    }
    last_row = row;
    if (before_y == y - 1 && runs == before) {
      for (size_t k = rects_.size() - runs.size(); k < rects_.size(); ++k) ++rects_[k].h;
    } else {
      for (const auto& [x0, x1] : runs) rects_.push_back({dst.x + x0, dst.y + y, x1 - x0, 1});
    }
    before.swap(runs);
    before_y = y;
  }
}

bool soft_device::shown(bool ok, uint32_t window, SDL_Surface* target, bool windowed, uint32_t damage) {
  if (ok) {
    // The window now shows the whole frame.
    std::fill(tiles_changed_.begin(), tiles_changed_.end(), 0);
    shown_valid_ = true;
    shown_window_ = window;
    shown_format_ = target->format->format;
    shown_w_ = target->w;
    shown_h_ = target->h;
    shown_windowed_ = windowed;
    shown_frame_ = frame_version_;
    shown_damage_ = damage;
  }
  return ok;
}

}  // namespace platform
