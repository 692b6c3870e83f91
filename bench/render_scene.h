// The renderers' reference scene, drawn through any back end of i_graph:
// 1024 x 768, a full-screen background, 50 alpha sprites of 64 to 256 pixels
// (half snapped 1:1, half rotated and scaled, these under one clip
// rectangle), 300 glyph quads of text and 1000 additive rotated particles of
// 32 pixels. Images are single textures drawn through the common image paths.
#pragma once

#include <cmath>
#include <cstring>
#include <vector>

#include "engine/e_graph.h"
#include "engine/e_image.h"
#include "engine/e_random.h"

namespace bench {

// The scene size, which is also the background texture's size, so the background covers the screen
// one texel per pixel.
constexpr int scene_w = 1024;
constexpr int scene_h = 768;

// An image of one texture that is also its own image set.
class scene_image : public e_engine::i_image, public e_engine::i_image_set {
 public:
  // A w x h texture filled by texel(x, y) -> ARGB.
  template <class F>
  bool create(e_engine::i_graph& g, int w, int h, F texel) {
    // The size is stored before the texture is made, so get_width and get_height report the
    // requested size even when creation fails.
    w_ = w;
    h_ = h;
    tex_ = g.create_texture(int16_t(w), int16_t(h), e_engine::format_a8r8g8b8);
    if (!tex_) return false;
    void* p = nullptr;
    // Rows are addressed by the returned pitch in bytes, not by w * 4, because a locked row may be
    // wider than the image.
    int pitch = g.lock_texture(&p, tex_, w, h);
    if (!p) return false;
    for (int y = 0; y < h; ++y) {
      uint32_t* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(p) + size_t(y) * size_t(pitch));
      for (int x = 0; x < w; ++x) row[x] = texel(x, y);
    }
    g.unlock_texture(tex_);
    return true;
  }
  void release(e_engine::i_graph& g) { g.delete_texture(&tex_); }

  uint32_t get_width() override { return uint32_t(w_); }
  uint32_t get_height() override { return uint32_t(h_); }
  // The image is a single frame covering the whole texture: column and row counts stay 1 whatever
  // is set, and the frame size equals the texture size.
  void set_columns(int32_t) override {}
  void set_rows(int32_t) override {}
  int32_t get_columns() override { return 1; }
  int32_t get_rows() override { return 1; }
  uint32_t get_frame_height() override { return uint32_t(h_); }
  uint32_t get_frame_width() override { return uint32_t(w_); }
  float get_frame_height_f() override { return float(h_); }
  float get_frame_width_f() override { return float(w_); }
  const char* get_name() override { return "bench"; }
  void set_name(const char*) override {}
  bool is_pixel_set(int32_t, int32_t) override { return true; }
  e_engine::i_image_set* get_image_set() override { return this; }

  // Each full group of four vertices becomes one strip, and a trailing 1 to 3 vertices are
  // dropped; for example, count 10 draws strips at vertices 0 and 4 and ignores 8 and 9.
  void draw(e_engine::i_graph* g, const e_engine::vertex_xyz_c_uv* v, int16_t count) override {
    for (int i = 0; i + 4 <= count; i += 4) g->draw_strip(tex_, v + i, 4);
  }
  // The rhw, masked, blit and grayscale paths draw or change nothing.
  void draw_rhw(e_engine::i_graph*, const e_engine::vertex_xyzw_c_s_uv*, int16_t) override {}
  void draw_list(e_engine::i_graph* g, const e_engine::vertex_xyz_c_uv* v, int16_t count) override {
    g->draw_list(tex_, v, count);
  }
  void draw_list_rhw(e_engine::i_graph*, const e_engine::vertex_xyzw_c_s_uv*, int16_t) override {}
  void draw_masked(e_engine::i_graph*, const e_engine::vertex_xyz_c_s_uv2*, int16_t, e_engine::i_image_set*,
                   int16_t) override {}
  void blit_to(uint32_t, uint32_t, e_engine::i_image_set*) override {}
  void make_grayscale() override {}

 private:
  int w_ = 0, h_ = 0;
  e_engine::texture_handle tex_ = 0;
};

// Each channel is masked to 8 bits, so 256 wraps to 0; argb(255, 255, 0, 128) gives 0xFFFF0080.
inline uint32_t argb(int a, int r, int g, int b) {
  return uint32_t(a & 255) << 24 | uint32_t(r & 255) << 16 | uint32_t(g & 255) << 8 | uint32_t(b & 255);
}

// A quad of size (w, h) around (cx, cy), turned by angle: corners bottom-left,
// top-left, bottom-right, top-right.
inline void turned_quad(float cx, float cy, float w, float h, float angle, float out[8]) {
  // Each corner offset (lx, ly) is rotated about the centre; at angle 0, a 32 x 32 quad at (100,
  // 100) gives (84, 116), (84, 84), (116, 116), (116, 84), with the larger y as bottom.
  const float c = std::cos(angle), s = std::sin(angle);
  const float lx[4] = {-w / 2, -w / 2, w / 2, w / 2}, ly[4] = {h / 2, -h / 2, h / 2, -h / 2};
  for (int i = 0; i < 4; ++i) {
    out[i * 2] = cx + lx[i] * c - ly[i] * s;
    out[i * 2 + 1] = cy + lx[i] * s + ly[i] * c;
  }
}

class reference_scene {
 public:
  bool create(e_engine::i_graph& g) {
    // Resetting the generator gives every back end the same sprite places, glyph cells and
    // particles, so their timings compare like for like.
    rnd_reset();
    bool ok = background.create(g, scene_w, scene_h, [](int x, int y) {
      return argb(255, x * 255 / scene_w, y * 255 / scene_h, (x ^ y) & 255);
    });
    ok = ok && sprite.create(g, 256, 256, [](int x, int y) {
      // Alpha falls linearly from the centre to 0 at radius 128 texels, giving a round sprite.
      const float dx = (x - 127.5f) / 128.0f, dy = (y - 127.5f) / 128.0f;
      const float d = std::sqrt(dx * dx + dy * dy);
      return argb(d >= 1 ? 0 : int((1 - d) * 255), 255 - y, x, 128);
    });
    ok = ok && glyphs.create(g, 256, 256, [](int x, int y) {
      return argb(((x / 4 + y / 4) % 3) ? 255 : 0, 255, 255, 255);
    });
    ok = ok && particle.create(g, 32, 32, [](int x, int y) {
      const float dx = (x - 15.5f) / 16.0f, dy = (y - 15.5f) / 16.0f;
      const float d = dx * dx + dy * dy;
      // Using the squared distance makes alpha fall as 1 - d², softer at the edge than the
      // sprite's linear falloff.
      return argb(d >= 1 ? 0 : int((1 - d) * 255), 255, 160, 64);
    });
    for (int i = 0; i < 50; ++i) {
      sprite_place s;
      s.size = rnd_float_range(64, 256);
      // Flooring keeps snapped sprites on whole pixels, and subtracting the size keeps each sprite
      // inside the screen.
      s.x = std::floor(rnd_float_range(0, scene_w - s.size));
      s.y = std::floor(rnd_float_range(0, scene_h - s.size));
      s.angle = rnd_float_range(0, 6.2831853f);
      sprites.push_back(s);
    }
    for (int i = 0; i < 300; ++i) {
      // There are 50 columns 18 px apart and 6 rows 24 px apart, so the rows start at y = 500 and
      // go down to y = 620.
      const float x = 40 + float(i % 50) * 18, y = 500 + float(i / 50) * 24;
      // The values u and v pick one of 16 x 16 cells of 16 texels each; a 12 px wide quad takes
      // 0.75 of a cell, which is 12 texels, so glyphs map 1:1.
      const float u = float(rnd_range(0, 15)) / 16, v = float(rnd_range(0, 15)) / 16;
      e_engine::s_glyph_quad q = {x, y + 16, x, y, x + 12, y + 16, x + 12, y,
                                  u, u, u + 0.75f / 16, u + 0.75f / 16, v + 1.0f / 16, v, v + 1.0f / 16, v};
      text.push_back(q);
    }
    for (int i = 0; i < 1000; ++i) {
      float c[8];
      turned_quad(rnd_float_range(0, scene_w), rnd_float_range(0, scene_h), 32, 32, rnd_float_range(0, 6.2831853f),
                  c);
      // The texture coordinates follow turned_quad's corner order: u is 0, 0, 1, 1 and v is 1, 0,
      // 1, 0.
      particles.push_back({c[0], c[1], c[2], c[3], c[4], c[5], c[6], c[7], 0, 0, 1, 1, 1, 0, 1, 0});
    }
    return ok;
  }

  void draw(e_engine::i_graph& g) {
    g.set_blend_alpha();
    g.set_color_argb(0xFFFFFFFFu);
    const float origin[3] = {0, 0, 1};
    g.draw_image(&background, origin);
    // Even-index sprites are drawn snapped at the texture's full 256 x 256, whatever their size.
    for (size_t i = 0; i < sprites.size(); i += 2) {
      const sprite_place& s = sprites[i];
      const float q[8] = {s.x, s.y + 256, s.x, s.y, s.x + 256, s.y + 256, s.x + 256, s.y};
      g.draw_image_frame(&sprite, q, 1, 1);
    }
    // The clip box is 128 px in from the left and right edges and 96 px in from the top and
    // bottom.
    const float clip[4] = {128, 96, scene_w - 128, scene_h - 96};
    g.set_clip_rect(clip);
    g.set_color_argb(0xE0FFFFFFu);
    for (size_t i = 1; i < sprites.size(); i += 2) {
      const sprite_place& s = sprites[i];
      float q[8];
      turned_quad(s.x + s.size / 2, s.y + s.size / 2, s.size, s.size * 0.8f, s.angle, q);
      g.draw_image_frame_unsnapped(&sprite, q, 1, 1);
    }
    g.clear_clip_rect();
    g.set_color_argb(0xFFFFFFFFu);
    g.draw_image_polygon_rounded(&glyphs, text.data(), int16_t(text.size()));
    g.set_blend_add();
    g.set_color_argb(0xC0FFFFFFu);
    g.draw_image_polygon(&particle, particles.data(), int16_t(particles.size()));
    // Alpha blending and opaque white are restored, so each frame starts from the same state.
    g.set_blend_alpha();
    g.set_color_argb(0xFFFFFFFFu);
  }

  // Textures must be released on the same graph that created them.
  void release(e_engine::i_graph& g) {
    background.release(g);
    sprite.release(g);
    glyphs.release(g);
    particle.release(g);
  }

 private:
  struct sprite_place {
    float x, y, size, angle;
  };
  scene_image background, sprite, glyphs, particle;
  std::vector<sprite_place> sprites;
  std::vector<e_engine::s_glyph_quad> text, particles;
};

}  // namespace bench
