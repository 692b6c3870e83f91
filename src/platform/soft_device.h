// The software drawing device behind renderer 0: a frame buffer in memory,
// ARGB8888 textures, two texture stages, four blend modes and triangle and
// line rasterisation with the pixel-centre rule of the original hardware
// (pixel centres at integer device coordinates, top-left fill), so a snapped
// 1:1 quad shifted by half a pixel copies its texels exactly.
//
// Draw calls are set up at once and drawn later, when the frame is read,
// presented or flushed, or a texture they use changes: the frame is then
// drawn in horizontal bands by a fixed pool of threads, with the same pixels
// whatever the number of threads. Spans go through SSE2 or, where the
// processor has it, AVX2; both give the same pixels as plain C++.
//
// A frame that repeats the one before it is not drawn again: every call from
// a clear on is kept (its vertices and the state it draws with, textures by
// a version that each lock renews), and a flush that finds the same calls as
// the frame in the buffer, with nothing else changed since, leaves the
// buffer as it is (set_skip_repeated_frames). Where some calls differ, came
// or went, the calls are matched in order with those of the frame in the
// buffer, and only the tiles (32 columns of a band) that a call left
// unmatched may change, in either frame, are drawn again: every other tile
// sees the same calls in the same order over the same clear. A call may
// change a tile where its polygons reach into the tile, and, blended by
// alpha or added, only where the texels it reads there are not all wholly
// transparent (such texels leave a pixel as it was); a call hidden by a
// later opaque one over the whole frame changes nothing, and nor does it in
// a tile that a later call, the same in both frames, covers with opaque
// texels copied one to a pixel.
// A device told so (set_skip_repeated_presents) also skips presenting a
// frame the window already shows, and scaled to full screen hands over only
// the tiles drawn since its last present.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

struct SDL_Window;
struct SDL_Surface;
struct SDL_Rect;

namespace platform {

enum class soft_blend : int32_t {
  alpha = 0,       // src * src_alpha + dst * (1 - src_alpha)
  add = 1,         // src * src_alpha + dst
  multiply = 2,    // dst * src
  modulate2x = 3,  // dst * src + src * dst
};

enum class soft_primitive : int32_t { triangle_list, triangle_strip, triangle_fan, line_strip };

// What the second texture stage does with the colour of the first.
enum class soft_stage_op : int32_t { disable, add, modulate };

// Where the fields of one vertex lie, in bytes from its start (-1: absent).
// Positions are three floats at offset 0; a pre-transformed vertex gives
// device pixels there (followed by z and rhw) and skips the matrices.
struct soft_vertex_layout {
  int stride = 0;
  bool pretransformed = false;
  int diffuse = -1;
  int uv0 = -1;
  int uv1 = -1;
};

// The instruction sets the span kernels come in.
enum class soft_simd : int32_t { scalar = 0, sse2 = 1, avx2 = 2, avx512 = 3 };

namespace raster {
struct band_task;
struct column_range;
struct command;
struct dev_vertex;
struct kernel_set;
struct part_state;
}  // namespace raster

class worker_pool;

class soft_device {
 public:
  static constexpr int max_texture_size = 2048;

  soft_device();
  ~soft_device();
  soft_device(const soft_device&) = delete;
  soft_device& operator=(const soft_device&) = delete;

  // The frame buffer: w x h ARGB8888 pixels, rows top-down, pitch = w.
  bool create_frame(int w, int h);
  void release_frame();
  bool has_frame() const { return !frame_.empty(); }
  int width() const { return width_; }
  int height() const { return height_; }
  // The frame with everything drawn so far. Writing to it is allowed: the
  // next frame is then drawn and presented whatever it repeats.
  uint32_t* frame() {
    flush();
    drawn_valid_ = false;
    ++frame_version_;
    tiles_changed_.assign(size_t(height_) * size_t(tile_cols_), 1);
    return frame_.data();
  }
  const uint32_t* frame() const {
    flush();
    return frame_.data();
  }
  uint32_t pixel(int x, int y) const { return frame()[size_t(y) * size_t(width_) + size_t(x)]; }
  void clear(uint32_t argb);
  // Draws what has been recorded. Reading the frame, presenting and changing
  // or deleting a texture do it first.
  void flush() const;

  // Threads that draw a flush, the caller included: 0 for one per processor
  // core, 1 to draw on the caller's thread alone. The pool starts at the first
  // flush that uses it and its threads are joined when the device goes.
  void set_threads(int n);
  int threads() const { return threads_; }
  // The span kernels: the best the processor has unless set lower (tests pin
  // SSE2 or plain C++); a set the processor lacks falls back to the best.
  void set_simd(soft_simd s);
  soft_simd simd() const { return simd_; }
  static soft_simd best_simd();

  // The largest texture side the device takes: max_texture_size unless set
  // lower (tests stand in for devices with smaller textures); 1 at least.
  void set_max_texture(int n) { max_texture_ = n < 1 ? 1 : n > max_texture_size ? max_texture_size : n; }
  int max_texture() const { return max_texture_; }

  // Textures: ARGB8888, 1 to max_texture() on each side, zero-filled.
  // Handles are never 0; 0 means failure or none.
  uint32_t create_texture(int w, int h);
  void delete_texture(uint32_t t);
  // Whole and rectangle (left, top, right, bottom; right and bottom
  // exclusive) locks: the first pixel to write and the pitch in bytes, or
  // null (pitch 0) for an unknown texture or a rectangle outside it.
  uint32_t* lock_texture(uint32_t t, int* pitch_bytes);
  uint32_t* lock_texture_rect(uint32_t t, const int32_t rect[4], int* pitch_bytes);
  void unlock_texture(uint32_t t);

  // Render state.
  void set_blend(soft_blend b) { blend_ = b; }
  soft_blend blend() const { return blend_; }
  // A stage without a texture is off: stage 0 then passes the vertex colour.
  void set_texture(int stage, uint32_t t);
  void set_stage1_op(soft_stage_op op) { stage1_op_ = op; }
  // World, view and projection: row-major 4x4 matrices for column vectors.
  void set_transform(const float world[16], const float view[16], const float projection[16]);
  void set_viewport(int x, int y, int w, int h);

  void draw(soft_primitive p, const soft_vertex_layout& layout, const void* vertices, int n);

  // Shows the frame in the window: 1:1 at the top-left when windowed, else
  // scaled uniformly and centred on black (nearest pixels, as SDL's stretch
  // picks them). False when SDL refuses.
  bool present(SDL_Window* window, bool windowed);
  // Whether a flush of a frame that repeats the one in the buffer leaves it
  // as it is (the default) or draws it again (benchmarks of the drawing).
  void set_skip_repeated_frames(bool on) {
    flush();
    skip_frames_ = on;
  }
  // Whether a present of the frame the window already shows is skipped (the
  // same frame, window, surface, size and mode, and no damage to the window
  // since: window_damage), and one of a frame changed in part hands over
  // the rows that changed only. Off by default: whoever writes to the
  // window's surface besides the device must leave it off.
  void set_skip_repeated_presents(bool on) { skip_presents_ = on; }

  // Frames a flush found repeated and left as they were, bands and tiles of
  // frames drawn in part that were left as they were, and presents skipped,
  // since the device was made; flushes that drew, and the tiles they drew.
  uint64_t frames_repeated() const { return frames_repeated_; }
  uint64_t bands_kept() const { return bands_kept_; }
  uint64_t tiles_kept() const { return tiles_kept_; }
  uint64_t presents_skipped() const { return presents_skipped_; }
  uint64_t flushes_drawn() const { return flushes_drawn_; }
  uint64_t tiles_drawn() const { return tiles_drawn_; }

 private:
  struct texture;

  using vertex = raster::dev_vertex;
  struct snapped;

  texture* find(uint32_t t) const;
  bool to_device(const uint8_t* src, const soft_vertex_layout& layout, vertex* out) const;
  void clip_box(const int64_t* X, const int64_t* Y, int n, int box[4]) const;
  void outline(raster::command& c, const int64_t* X, const int64_t* Y, int n, int box[4]) const;
  bool setup_part(const snapped& tri, raster::part_state& st) const;
  // Records one triangle; or two, when they share an edge and make a convex
  // quad (false, with nothing recorded, when they do not).
  void polygon(const vertex* const* corners);
  bool pair(const vertex* const* first, const vertex* const* second);
  // Whether a direct copy leaves no pixel of the frame as it was.
  bool hides_frame(const raster::command& c);
  void line(const vertex& a, const vertex& b);
  raster::command& record();
  // Takes back the command recorded last.
  void drop_last();
  // Records the commands of a draw call.
  void record_draw(soft_primitive p, const soft_vertex_layout& layout, const void* vertices, int n);
  // Adds to the calls of the frame being recorded.
  void note_call(const void* bytes, size_t n);
  // Ends the call being noted: its commands are those from `first` on, drawn
  // from the texture `t` (0: none).
  void end_call(size_t first, uint32_t t);
  // Marks the tiles of the bands that must be drawn again to turn the frame
  // in the buffer into the one recorded.
  void mark_changed_tiles(int band_rows, int bands) const;
  struct call_span;
  // Marks the tiles of bands of `band_rows` rows that the call `index`,
  // whose commands are in `commands`, may change: those where no later call
  // of its frame given in `cover` (by tile, -1 for none) hides it.
  void mark_call(const call_span& c, const std::vector<raster::command>& commands, int band_rows, int index,
                 const std::vector<int>& cover) const;
  // Notes in cover_now_ (and cover_was_) the tiles that the call `now` of
  // the frame recorded (and `was` of the frame in the buffer, the same call)
  // covers with opaque texels copied one to a pixel.
  void note_cover(const call_span& c, int band_rows, int now, int was) const;
  // Whether any texel of columns u0 to u1 and rows v0 to v1 (inclusive,
  // within the texture) has an alpha above 0, and whether all of them have
  // an alpha of 255.
  bool any_visible(texture& t, int u0, int v0, int u1, int v1) const;
  bool all_opaque(texture& t, int u0, int v0, int u1, int v1) const;
  // Makes the texture's cell sums for its version, at the first question.
  static void sum_cells(texture& t);
  template <class T>
  void note(const T& v) {
    note_call(&v, sizeof v);
  }
  // The version of a texture's texels (0 for none).
  uint64_t version_of(uint32_t t) const;

  int width_ = 0;
  int height_ = 0;
  // Written by flushes, which the const readers run too.
  mutable std::vector<uint32_t> frame_;
  mutable std::vector<raster::command> commands_;
  mutable std::vector<std::vector<int>> band_lists_;
  mutable std::unique_ptr<worker_pool> pool_;
  int threads_ = 1;
  soft_simd simd_ = soft_simd::scalar;
  const raster::kernel_set* kernels_ = nullptr;
  std::vector<std::unique_ptr<texture>> textures_;
  std::vector<uint32_t> free_slots_;
  soft_blend blend_ = soft_blend::alpha;
  uint32_t stage_texture_[2] = {0, 0};
  soft_stage_op stage1_op_ = soft_stage_op::disable;
  double transform_[16];
  int vp_x_ = 0, vp_y_ = 0, vp_w_ = 0, vp_h_ = 0;
  int max_texture_ = max_texture_size;

  // Texture versions: every new or locked texture takes the next one.
  uint64_t last_version_ = 0;
  // The calls since the last clear while none of them has been drawn yet
  // (whole_), and the calls the buffer holds the drawing of (when
  // drawn_valid_): a frame drawn at one flush from its clear on.
  mutable std::vector<uint8_t> calls_;
  mutable std::vector<uint8_t> drawn_calls_;
  // Per call: where it ends in the calls, a hash of its bytes, the box of
  // pixels its commands may touch (x0 > x1 or y0 > y1: none), its commands
  // (count from first) and the texture they read, by handle and version.
  struct call_span {
    size_t end;
    uint64_t hash;
    int x0, y0, x1, y1;
    uint32_t first, count;
    uint32_t texture;
    uint64_t version;
  };
  mutable std::vector<call_span> spans_;
  mutable std::vector<call_span> drawn_spans_;
  // The commands of the frame the buffer holds, which drawn_spans_ index.
  mutable std::vector<raster::command> drawn_commands_;
  // While tiles are marked: the call of the frame in the buffer that each
  // call of the frame recorded matches (-1: none), and by tile, the last
  // matched call of each frame that hides everything before it there.
  mutable std::vector<int> partner_;
  mutable std::vector<uint8_t> was_matched_;
  mutable std::vector<int> cover_now_, cover_was_;
  // Scales the frame into `dst` of the window's surface (of the frame's
  // layout): every pixel, or those of tiles that changed since the last
  // present only. The rectangles written go to rects_.
  void stretch(SDL_Surface* target, const SDL_Rect& dst, bool changed_only);
  // Notes what the window shows after a present; answers `ok`.
  bool shown(bool ok, uint32_t window, SDL_Surface* target, bool windowed, uint32_t damage);
  // Counts erasures of recorded commands hidden by a later one.
  uint64_t erasures_ = 0;
  // Columns of a tile; the frame's width in tiles.
  static constexpr int tile_w = 32;
  int tile_cols_ = 0;
  // Tiles of each band to draw again (bands x tile_cols_), and what a flush
  // draws: bands, each with its runs of columns in ranges_.
  mutable std::vector<uint8_t> tiles_dirty_;
  mutable std::vector<raster::band_task> tasks_;
  mutable std::vector<raster::column_range> ranges_;
  mutable uint64_t bands_kept_ = 0;
  mutable uint64_t tiles_kept_ = 0;
  bool skip_frames_ = true;
  mutable bool whole_ = false;
  mutable bool drawn_valid_ = false;
  // Renewed whenever the buffer's pixels may change.
  mutable uint64_t frame_version_ = 0;
  mutable uint64_t frames_repeated_ = 0;
  mutable uint64_t flushes_drawn_ = 0;
  mutable uint64_t tiles_drawn_ = 0;

  // What the window was last given.
  bool skip_presents_ = false;
  bool shown_valid_ = false;
  uint32_t shown_window_ = 0;
  uint32_t shown_format_ = 0;
  int shown_w_ = 0, shown_h_ = 0;
  bool shown_windowed_ = false;
  uint64_t shown_frame_ = 0;
  uint32_t shown_damage_ = 0;
  uint64_t presents_skipped_ = 0;
  // Tiles of each row of the frame changed since the last present (1;
  // height_ x tile_cols_), the source column of each column of the scaled
  // picture, where each tile starts in it, and the rectangles written.
  mutable std::vector<uint8_t> tiles_changed_;
  std::vector<int> column_of_;
  std::vector<int> tile_out_;
  struct out_rect {
    int x, y, w, h;
  };
  std::vector<out_rect> rects_;
  std::vector<std::pair<int, int>> runs_now_, runs_before_;
};

}  // namespace platform
