// A busy picture for the software device tests that compare two ways of
// drawing: turned, scaled, snapped and shifted quads of every blend mode,
// texture sizes down to one texel wide, colours, a second stage, fans and
// lists sharing edges, lines and a clear, all crossing the bands' edges.
#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/soft_device.h"
#include "soft_test_vertex.h"

namespace soft_test {

struct rng {
  uint32_t state = 2463534242u;
  uint32_t next() {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return state;
  }
  float in(float lo, float hi) { return lo + (hi - lo) * float(next() >> 8) / float(1 << 24); }
};

inline uint32_t texture(platform::soft_device& d, int w, int h, rng& r, bool clear_border) {
  uint32_t t = d.create_texture(w, h);
  int pitch = 0;
  uint32_t* p = d.lock_texture(t, &pitch);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      uint32_t c = r.next();
      // Clear texels around the edge, as sprites and particles have them.
      if (clear_border && (x < 2 || y < 2 || x >= w - 2 || y >= h - 2)) c &= 0x00FFFFFFu;
      p[size_t(y) * size_t(pitch / 4) + size_t(x)] = c;
    }
  d.unlock_texture(t);
  return t;
}

// The scene's textures: five pictures and a mask for the second stage.
struct scene_textures {
  static constexpr int sizes[5][2] = {{32, 32}, {17, 9}, {1, 7}, {6, 1}, {64, 48}};
  uint32_t pictures[5];
  uint32_t mask;
  explicit scene_textures(platform::soft_device& d) {
    rng r;
    for (int k = 0; k < 5; ++k) pictures[k] = texture(d, sizes[k][0], sizes[k][1], r, k == 0 || k == 4);
    mask = texture(d, 8, 8, r, false);
  }
};

// A w x h picture of `count` calls over a clear (the tests' default frame
// is 160 x 120). Every tenth quad is snapped to whole pixels, one texel per
// pixel; every tenth from the fifth is a texture at one texel per pixel
// shifted by a fraction of a pixel, a few texels past its edges on every side.
inline void draw_scene(platform::soft_device& d, const scene_textures& tx, int w = 160, int h = 120,
                       int count = 160) {
  using platform::soft_blend;
  using platform::soft_primitive;
  using platform::soft_stage_op;
  rng r;
  r.state = 88172645u;
  d.clear(0xFF203040u);
  const auto& sizes = scene_textures::sizes;
  const uint32_t* textures = tx.pictures;
  const uint32_t mask = tx.mask;
  const soft_blend blends[] = {soft_blend::alpha, soft_blend::add, soft_blend::multiply, soft_blend::modulate2x};
  for (int i = 0; i < count; ++i) {
    d.set_blend(blends[r.next() % 4]);
    d.set_texture(0, r.next() % 8 == 0 ? 0 : textures[r.next() % 5]);
    const bool stage1 = r.next() % 6 == 0;
    d.set_texture(1, stage1 ? mask : 0);
    d.set_stage1_op(stage1 ? (r.next() % 2 ? soft_stage_op::add : soft_stage_op::modulate) : soft_stage_op::disable);
    const float cx = r.in(-20, float(w) + 20), cy = r.in(-20, float(h) + 20), a = r.in(0, 6.3f), size = r.in(2, 70);
    const float c = std::cos(a) * size * 0.5f, s = std::sin(a) * size * 0.5f * r.in(0.3f, 1.5f);
    uint32_t colour[4];
    for (uint32_t& k : colour) k = r.next() % 3 == 0 ? 0xFFFFFFFFu : r.next();
    if (r.next() % 2) colour[1] = colour[2] = colour[3] = colour[0];
    // Texture coordinates a little beyond the texture, so edges clamp.
    const float u0 = r.in(-0.3f, 0.2f), u1 = r.in(0.8f, 1.3f);
    std::vector<tv> q = {{cx - c + s, cy - s - c, 1, 1, colour[0], u0, u1, 0, 2},
                         {cx - c - s, cy - s + c, 1, 1, colour[1], u0, u0, 0, 0},
                         {cx + c + s, cy + s - c, 1, 1, colour[2], u1, u1, 2, 2},
                         {cx + c - s, cy + s + c, 1, 1, colour[3], u1, u0, 2, 0}};
    if (i % 10 == 0) {
      const float l = std::floor(cx) + 0.5f, t = std::floor(cy) + 0.5f;
      q = {{l, t + 9, 1, 1, colour[0], 0, 1, 0, 1}, {l, t, 1, 1, colour[0], 0, 0, 0, 0},
           {l + 17, t + 9, 1, 1, colour[0], 1, 1, 1, 1}, {l + 17, t, 1, 1, colour[0], 1, 0, 1, 0}};
      d.set_texture(0, textures[1]);
    } else if (i % 10 == 5) {
      const int k = i % 20 == 5 ? 0 : 4, tw = sizes[k][0], th = sizes[k][1];
      const float l = std::floor(cx) + r.in(0.05f, 0.95f), t = std::floor(cy) + r.in(0.05f, 0.95f);
      const float ua = -3.0f / float(tw), ub = float(tw + 3) / float(tw);
      const float va = -2.0f / float(th), vb = float(th + 2) / float(th);
      const float rw = float(tw + 6), bh = float(th + 4);
      q = {{l, t + bh, 1, 1, colour[0], ua, vb, 0, 2}, {l, t, 1, 1, colour[0], ua, va, 0, 0},
           {l + rw, t + bh, 1, 1, colour[0], ub, vb, 2, 2}, {l + rw, t, 1, 1, colour[0], ub, va, 2, 0}};
      d.set_texture(0, textures[k]);
    }
    switch (i % 4) {
      case 0:
      case 1:
        d.draw(soft_primitive::triangle_strip, layout(), q.data(), 4);
        break;
      case 2: {
        const tv list[6] = {q[0], q[1], q[2], q[1], q[3], q[2]};
        d.draw(soft_primitive::triangle_list, layout(), list, 6);
        break;
      }
      case 3: {
        const tv fan[5] = {q[0], q[1], q[3], q[2], q[0]};
        d.draw(soft_primitive::triangle_fan, layout(), fan, 5);
        d.draw(soft_primitive::line_strip, layout(), fan, 5);
        break;
      }
    }
  }
}

// The scene with textures of its own.
inline void draw_scene(platform::soft_device& d) { draw_scene(d, scene_textures(d)); }

}  // namespace soft_test
