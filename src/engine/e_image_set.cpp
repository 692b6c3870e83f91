/*
 * Draws an image that may be split over several texture pieces, each a rectangle of the image
 * placed somewhere in a texture set. With one piece, the image's texture coordinates are rescaled
 * into that piece and passed straight to the renderer; with several, each triangle is clipped
 * against every piece's rectangle in image space, and each clipped polygon is drawn as a fan on
 * that piece's texture. Pixel tests, blits and grayscale work on the pieces' bitmaps in memory,
 * addressed by each piece's origin in its bitmap.
 */
#include "engine/e_image_set.h"

#include <algorithm>

namespace e_engine {

namespace {

// Vertices per batch of the list operations of a one-piece image.
constexpr int list_batch = 300;

// Image texture coordinates into the piece's texture rectangle.
template <class V>
void map_into_piece(V& v, const s_texture_piece& p) {
  // A linear map of 0..1 onto the piece's range: with tex_left 0.25 and tex_right 0.75, u = 0.5
  // stays 0.5 and u = 0 becomes 0.25.
  tex_write_u(v, p.tex_left + tex_read_u(v) * (p.tex_right - p.tex_left));
  tex_write_v(v, p.tex_top + tex_read_v(v) * (p.tex_bottom - p.tex_top));
}

const s_bitmap_data* pixels_of(const s_texture_piece* piece) {
  const s_bitmap* b = piece ? piece->bitmap : nullptr;
  // Null unless the piece has a bitmap with pixel data loaded.
  return b && b->data && b->data->pixels ? b->data : nullptr;
}

}  // namespace

// One clip context per vertex type, each with its own output buffer; clip_context picks it by
// type.
s_image_set::s_image_set()
    : clip_uv(make_texture_clip<vertex_xyz_c_uv>()),
      clip_rhw(make_texture_clip<vertex_xyzw_c_s_uv>()),
      clip_uv2(make_texture_clip<vertex_xyz_c_s_uv2>()) {}

template <>
t_s_poly_clip<vertex_xyz_c_uv>& s_image_set::clip_context<vertex_xyz_c_uv>() {
  return clip_uv;
}
template <>
t_s_poly_clip<vertex_xyzw_c_s_uv>& s_image_set::clip_context<vertex_xyzw_c_s_uv>() {
  return clip_rhw;
}
template <>
t_s_poly_clip<vertex_xyz_c_s_uv2>& s_image_set::clip_context<vertex_xyz_c_s_uv2>() {
  return clip_uv2;
}

void s_image_set::add_piece(s_texture_set* set, s_texture_piece* piece) {
  // The image grows to its farthest piece edge: pieces ending at right 256 and 300 give a width of
  // 300.
  width = std::max(width, piece->src.right);
  height = std::max(height, piece->src.bottom);
  pieces.push_back({set, piece});
}

texture_handle s_image_set::first_texture() const { return pieces.empty() ? 0 : pieces[0].set->texture; }

bool s_image_set::is_pixel_set(int32_t x, int32_t y) {
  if (x < 0 || y < 0 || uint32_t(x) >= width || uint32_t(y) >= height || pieces.empty()) return false;
  const s_texture_piece* piece = nullptr;
  uint64_t px = 0, py = 0;
  if (pieces.size() == 1) {
    // A single piece is taken to cover the whole image from its origin, so its source rectangle is
    // not consulted.
    piece = pieces[0].piece;
    px = uint64_t(piece->origin_x) + uint32_t(x);
    py = uint64_t(piece->origin_y) + uint32_t(y);
  } else {
    for (const s_image_piece& p : pieces) {
      const s_rect_u& r = p.piece->src;
      if (r.left <= uint32_t(x) && uint32_t(x) < r.right && r.top <= uint32_t(y) && uint32_t(y) < r.bottom) {
        piece = p.piece;
        break;
      }
    }
    if (!piece) return false;
    px = uint64_t(piece->origin_x) + (uint32_t(x) - piece->src.left);
    py = uint64_t(piece->origin_y) + (uint32_t(y) - piece->src.top);
  }
  const s_bitmap_data* data = pixels_of(piece);
  if (!data) return false;
  // Both coordinates inside the bitmap, not only the pixel's index.
  const uint64_t bw = uint64_t(int64_t(data->info.width)), bh = uint64_t(int64_t(data->info.height));
  if (px >= bw || py >= bh) return false;
  // Pixels are 4 bytes; byte 3 is tested, and any non-zero value counts as set.
  return data->pixels[(py * bw + px) * 4 + 3] != 0;
}

template <class V>
void s_image_set::draw_clipped(i_graph* graph, const V* tri, int triangles, t_primitive<V> fan) {
  if (width == 0 || height == 0) return;
  t_s_poly_clip<V>& clip = clip_context<V>();
  // Clip rectangles use image coordinates scaled to 0..1, the same space as the incoming vertices.
  const float iw = 1.0f / float(width), ih = 1.0f / float(height);
  for (const s_image_piece& p : pieces) {
    const s_texture_piece& piece = *p.piece;
    const s_texture_set& set = *p.set;
    if (set.width <= 0 || set.height <= 0) continue;
    const float left = float(piece.src.left) * iw, top = float(piece.src.top) * ih;
    clip.rect[0] = left;
    clip.rect[1] = top;
    clip.rect[2] = float(piece.src.right) * iw;
    clip.rect[3] = float(piece.src.bottom) * ih;
    // su and sv turn an image-normalised distance into one in the set's texture: image width 300,
    // piece starting at 256, set width 64 and u = 0.9 give (0.9 − 256/300) × 300/64 = 14/64 =
    // 0.21875, plus tex_left.
    const float su = float(width) / float(set.width), sv = float(height) / float(set.height);
    for (int t = 0; t < triangles; ++t) {
      const V* v = tri + 3 * t;
      // m is the number of polygon corners left in poly_a after clipping; under 1 means the
      // triangle misses this piece.
      int m = clip.clip(v[0], v[1], v[2]);
      if (m < 1) continue;
      V* poly = clip.poly_a;
      for (int i = 0; i < m; ++i) {
        tex_write_u(poly[i], (tex_read_u(poly[i]) - left) * su + piece.tex_left);
        tex_write_v(poly[i], (tex_read_v(poly[i]) - top) * sv + piece.tex_top);
      }
      (graph->*fan)(set.texture, poly, m);
    }
  }
}

template <class V>
void s_image_set::draw_quads(i_graph* graph, const V* v, int count, t_primitive<V> strip, t_primitive<V> fan) {
  if (!v || count <= 0 || pieces.empty()) return;
  for (int q = 0; q + 4 <= count; q += 4) {
    const V* a = v + q;
    // A one-piece quad goes to the strip primitive as its four corners; with several pieces it is
    // split into triangles (0,1,2) and (1,3,2) for clipping. Trailing vertices short of a quad are
    // ignored.
    if (pieces.size() == 1) {
      V quad[4] = {a[0], a[1], a[2], a[3]};
      for (V& c : quad) map_into_piece(c, *pieces[0].piece);
      (graph->*strip)(pieces[0].set->texture, quad, 4);
    } else {
      const V tris[6] = {a[0], a[1], a[2], a[1], a[3], a[2]};
      draw_clipped(graph, tris, 2, fan);
    }
  }
}

template <class V>
void s_image_set::draw_triangles(i_graph* graph, const V* v, int count, t_primitive<V> list, t_primitive<V> fan) {
  if (!v || count <= 0 || pieces.empty()) return;
  if (pieces.size() > 1) {
    // Several pieces are clipped one triangle at a time; one or two trailing vertices are ignored.
    for (int t = 0; t + 3 <= count; t += 3) draw_clipped(graph, v + t, 1, fan);
    return;
  }
  const s_texture_piece& piece = *pieces[0].piece;
  const texture_handle texture = pieces[0].set->texture;
  V batch[list_batch];
  int k = 0;
  for (int t = 0; t + 3 <= count; t += 3) {
    // Flushes before a triangle would not fit: 300 vertices hold 100 triangles, so 702 vertices go
    // out as 300, 300 and 102.
    if (k + 3 > list_batch) {
      (graph->*list)(texture, batch, k);
      k = 0;
    }
    for (int i = 0; i < 3; ++i) {
      batch[k] = v[t + i];
      map_into_piece(batch[k++], piece);
    }
  }
  if (k > 0) (graph->*list)(texture, batch, k);
}

void s_image_set::draw(i_graph* graph, const vertex_xyz_c_uv* v, int16_t count) {
  draw_quads(graph, v, count, &i_graph::draw_strip, &i_graph::draw_fan);
}

void s_image_set::draw_rhw(i_graph* graph, const vertex_xyzw_c_s_uv* v, int16_t count) {
  draw_quads(graph, v, count, &i_graph::draw_strip_rhw, &i_graph::draw_fan_rhw);
}

void s_image_set::draw_list(i_graph* graph, const vertex_xyz_c_uv* v, int16_t count) {
  draw_triangles(graph, v, count, &i_graph::draw_list, &i_graph::draw_fan);
}

void s_image_set::draw_list_rhw(i_graph* graph, const vertex_xyzw_c_s_uv* v, int16_t count) {
  draw_triangles(graph, v, count, &i_graph::draw_list_rhw, &i_graph::draw_fan_rhw);
}

void s_image_set::draw_masked(i_graph* graph, const vertex_xyz_c_s_uv2* v, int16_t count, i_image_set* mask,
                              int16_t mode) {
  if (!v || count <= 0 || pieces.empty()) return;
  const s_image_set* mask_set = dynamic_cast<const s_image_set*>(mask);
  // The mask's first texture goes on the second unit, or 0 when the mask is not an s_image_set.
  graph->begin_second_texture(mask_set ? mask_set->first_texture() : 0, mode);
  draw_triangles(graph, v, count, &i_graph::draw_list_2tex, &i_graph::draw_fan_2tex);
  // The end call closes the bracket, because the renderer keeps the mask bound on its second unit
  // until then.
  graph->end_second_texture();
}

void s_image_set::blit_to(uint32_t x, uint32_t y, i_image_set* target) {
  s_image_set* to = dynamic_cast<s_image_set*>(target);
  if (!to) return;
  for (const s_image_piece& p : pieces) {
    const s_texture_piece& from = *p.piece;
    const s_bitmap_data* src = pixels_of(&from);
    // The moved rectangle, in 64 bits so that no edge wraps around.
    const uint64_t ml = uint64_t(from.src.left) + x, mt = uint64_t(from.src.top) + y;
    const uint64_t mr = uint64_t(from.src.right) + x, mb = uint64_t(from.src.bottom) + y;
    for (const s_image_piece& q : to->pieces) {
      const s_texture_piece& into = *q.piece;
      const uint64_t il = std::max<uint64_t>(ml, into.src.left), it = std::max<uint64_t>(mt, into.src.top);
      const uint64_t ir = std::min<uint64_t>(mr, into.src.right), ib = std::min<uint64_t>(mb, into.src.bottom);
      // A source piece at (0,0)–(64,64) moved by x = 100 covers (100,0)–(164,64); a target piece
      // at (128,0)–(256,64) receives the 36 × 64 overlap at its own column 0, read from the
      // source's column 28.
      if (il >= ir || it >= ib) continue;
      const s_bitmap_data* dst = pixels_of(&into);
      // Pairs where either side has no loaded pixels are skipped.
      if (!src || !dst) continue;
      copy_rect_32(dst->pixels, uint32_t(into.origin_x + (il - into.src.left)),
                   uint32_t(into.origin_y + (it - into.src.top)), uint32_t(int32_t(dst->info.width)) * 4,
                   src->pixels, uint32_t(from.origin_x + (il - ml)), uint32_t(from.origin_y + (it - mt)),
                   uint32_t(ir - il), uint32_t(ib - it), uint32_t(int32_t(src->info.width)));
    }
  }
}

void s_image_set::make_grayscale() {
  for (const s_image_piece& p : pieces) {
    const s_bitmap_data* data = pixels_of(p.piece);
    if (!data) continue;
    // Each piece's rectangle is converted in place in its bitmap, starting at the piece's origin.
    grayscale_rect(data->pixels, p.piece->origin_x, p.piece->origin_y, p.piece->src.width(), p.piece->src.height(),
                   uint32_t(int32_t(data->info.width)));
  }
}

}  // namespace e_engine
