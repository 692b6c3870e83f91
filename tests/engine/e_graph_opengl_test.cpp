// Renderer 1 under a real OpenGL context (Mesa under Xvfb in CI): the scenes
// the software device draws exactly, drawn through both back ends and
// compared, and what only this back end does. Skips when no context can be made.
#include "engine/e_graph_opengl.h"

#include <GL/gl.h>
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/fake_app.h"
#include "common/fake_image.h"
#include "common/gl_driver.h"
#include "common/golden_image.h"
#include "common/test_support.h"
#include "engine/e_graph_dx7.h"
#include "engine/e_log.h"
#include "engine/e_math.h"
#include "platform/gl_context.h"

using e_engine::s_graph;
using e_engine::texture_handle;
using e_engine::vertex_xyz_c_s_uv2;
using e_engine::vertex_xyz_c_uv;

namespace {

// Frames are read back row by row, so pixel x, y sits at index y * W + x.
constexpr int W = 32;
constexpr int H = 24;
constexpr uint32_t white = 0xFFFFFFFFu;

// An OpenGL-capable window; `ok` is false when this machine cannot give one a context.
struct gl_window {
  SDL_Window* window = nullptr;
  bool ok = false;

  // A 32-bit framebuffer is requested before the window is made. For an OpenGL window, a context
  // is created and deleted at once only to prove that one can be made. A window without
  // SDL_WINDOW_OPENGL counts as ok as soon as it exists, for the start-up failure cases.
  gl_window(int w, int h, uint32_t flags = SDL_WINDOW_OPENGL) {
    // Loaded once for the program and let go of after its last test.
    if (!test_support::load_gl_driver()) return;
    platform::gl_request_framebuffer(32);
    window = SDL_CreateWindow("gl test", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, w, h, flags);
    if (!window) return;
    if (!(flags & SDL_WINDOW_OPENGL)) {
      ok = true;
      return;
    }
    SDL_GLContext probe = SDL_GL_CreateContext(window);
    if (!probe) return;
    SDL_GL_DeleteContext(probe);
    ok = true;
  }
  ~gl_window() {
    if (window) SDL_DestroyWindow(window);
  }
};

// The first two matrices are set to identity. The third gets mat16_ortho over w by h with depths 0
// and 1, so both back ends project vertices from vtx the same way.
void set_ortho(s_graph& g, int w, int h) {
  mat16 id, proj;
  mat16_set(id, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);
  proj = id;
  mat16_ortho(proj, float(w), float(h), 0.0f, 1.0f);
  g.set_matrix_0(id.m);
  g.set_matrix_1(id.m);
  g.set_matrix_2(proj.m);
}

// A screen point in the graph's renderer space.
vertex_xyz_c_uv vtx(s_graph& g, float x, float y, uint32_t c = white, float u = 0, float v = 0) {
  const float o = g.get_pixel_offset();
  // The origin moves to the screen centre with y pointing up, then the pixel offset is applied.
  // Example with W 32, H 24 and offset 0.5: screen point 2, 2 becomes -14.5, 10.5, 1.
  return {(x - float(W / 2)) - o, (float(H / 2) - y) + o, 1.0f, c, u, v};
}

// A quad in corner order: bottom-left, top-left, bottom-right, top-right.
std::vector<vertex_xyz_c_uv> quad(s_graph& g, float l, float t, float r, float b, uint32_t c = white, float u0 = 0,
                                  float v0 = 0, float u1 = 1, float v1 = 1) {
  // The top corners take v0 and the bottom ones v1, so with the default values the texture's first
  // row lands at the top of the rectangle.
  return {vtx(g, l, b, c, u0, v1), vtx(g, l, t, c, u0, v0), vtx(g, r, b, c, u1, v1), vtx(g, r, t, c, u1, v0)};
}

// Creates a 32-bit texture and copies the texels row by row, stepping by the pitch the lock
// reports, which may exceed w * 4. If the lock fails or the pitch is too short, the handle is
// returned unfilled and still unlocked. texels must hold at least w * h entries.
texture_handle make_texture(s_graph& g, int w, int h, const std::vector<uint32_t>& texels) {
  texture_handle t = g.create_texture(int16_t(w), int16_t(h), e_engine::format_a8r8g8b8);
  void* p = nullptr;
  int pitch = g.lock_texture(&p, t, w, h);
  if (!p || pitch < w * 4) return t;
  for (int y = 0; y < h; ++y)
    std::memcpy(static_cast<uint8_t*>(p) + size_t(y) * size_t(pitch), &texels[size_t(y * w)], size_t(w) * 4);
  g.unlock_texture(t);
  return t;
}

// Distinct opaque texels.
std::vector<uint32_t> pattern(int w, int h) {
  std::vector<uint32_t> t;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      t.push_back(0xFF000000u | uint32_t(x * 29 + 3) << 16 | uint32_t(y * 37 + 5) << 8 |
                  uint32_t((x * 7 + y * 11) & 255));
  return t;
}

// Fills a screen rectangle with an opaque colour under alpha blending.
void fill(s_graph& g, float l, float t, float r, float b, uint32_t c) {
  // Alpha blending is chosen first so the opaque colour replaces what is beneath it, whatever
  // blend was active before.
  g.set_blend_alpha();
  g.set_color_argb(c);
  const float rect[4] = {l, t, r, b};
  g.fill_rect(rect);
}

// The colour channels within `tolerance`; the alpha of a shown frame is never seen.
::testing::AssertionResult same_picture(const std::vector<uint32_t>& want, const std::vector<uint32_t>& got,
                                        int tolerance) {
  if (want.size() != got.size()) return ::testing::AssertionFailure() << "frame sizes differ";
  // The height is derived from the vector length divided by W, so both frames must be full W-wide
  // rows.
  return test_support::same_pixels(want.data(), got.data(), W, int(want.size()) / W, tolerance, false);
}

// Lines along pixel edges may land on either side of the edge: every lit
// pixel of each picture has a lit one within a pixel in the other.
::testing::AssertionResult near_lines(const std::vector<uint32_t>& want, const std::vector<uint32_t>& got) {
  auto lit = [](const std::vector<uint32_t>& f, int x, int y) {
    // Anything outside the frame counts as unlit, and alpha is masked off so only colour decides.
    return x >= 0 && y >= 0 && x < W && y < H && (f[size_t(y * W + x)] & 0xFFFFFFu) != 0;
  };
  // Every lit pixel of a must have a lit pixel in the 3 x 3 block around the same place in b. An
  // empty a also fails, so two blank frames never pass.
  auto covered = [&](const std::vector<uint32_t>& a, const std::vector<uint32_t>& b, const char* which) {
    int n = 0;
    for (int y = 0; y < H; ++y)
      for (int x = 0; x < W; ++x) {
        if (!lit(a, x, y)) continue;
        ++n;
        bool near = false;
        for (int dy = -1; dy <= 1 && !near; ++dy)
          for (int dx = -1; dx <= 1 && !near; ++dx) near = lit(b, x + dx, y + dy);
        if (!near) return ::testing::AssertionFailure() << which << " pixel " << x << "," << y << " stands alone";
      }
    if (!n) return ::testing::AssertionFailure() << which << " picture is empty";
    return ::testing::AssertionSuccess();
  };
  ::testing::AssertionResult r = covered(want, got, "software");
  // The check runs both ways so neither picture may hold stray pixels the other lacks. The second
  // direction runs only if the first passed.
  return r ? covered(got, want, "OpenGL") : r;
}

class OpenGlRenderer : public ::testing::Test {
 protected:
  void SetUp() override { open(W, H); }

  // SetUp opens a W x H window. A test may call TearDown and then open again with another window
  // size, while the game size stays W x H.
  void open(int window_w, int window_h) {
    win = std::make_unique<gl_window>(window_w, window_h);
    // Without a context the test is marked skipped and gl stays null, which TearDown allows for.
    if (!win->ok) GTEST_SKIP() << "no OpenGL context on this machine: " << SDL_GetError();
    app.width = W;
    app.height = H;
    // The renderer draws into the test's window, which it finds through the fake application.
    app.window = win->window;
    gl = std::make_unique<e_engine::s_graph_opengl>(&app);
    ASSERT_TRUE(gl->init());
    ASSERT_TRUE(gl->is_ready());
    set_ortho(*gl, W, H);
  }

  void TearDown() override {
    // The renderer is released before the window it draws into.
    if (gl) gl->done();
    gl.reset();
    win.reset();
  }

  // Draws one frame and reads it back.
  std::vector<uint32_t> frame(const std::function<void(s_graph&)>& draw) {
    std::vector<uint32_t> out;
    gl->begin_scene();
    gl->setup_frame();
    draw(*gl);
    // The frame is read before end_scene, so what comes back is exactly what draw just produced.
    gl->read_frame(out);
    gl->end_scene();
    return out;
  }

  test_support::fake_app app;
  std::unique_ptr<gl_window> win;
  std::unique_ptr<e_engine::s_graph_opengl> gl;
};

TEST_F(OpenGlRenderer, DrawsTheSoftwareDevicesScenes) {
  test_support::fake_app headless;
  headless.width = W;
  headless.height = H;
  // The software device gets the same W x H size and projection, so both back ends draw identical
  // geometry.
  e_engine::s_graph_dx7 soft(&headless);
  ASSERT_TRUE(soft.init());
  set_ortho(soft, W, H);

  auto draw_strip = [](s_graph& g, texture_handle t, const std::vector<vertex_xyz_c_uv>& v) {
    g.draw_strip(t, v.data(), int(v.size()));
  };
  // Additive counting: every cover adds 64 to the blue channel.
  auto count = [](s_graph& g, void (s_graph::*prim)(texture_handle, const vertex_xyz_c_uv*, int),
                  std::vector<vertex_xyz_c_uv> v) {
    // Each vertex gets blue 0x40 under additive blending, so a pixel covered k times ends with
    // blue 64 k. A pixel drawn twice or missed then differs from the software picture.
    for (auto& p : v) p.diffuse = 0xFF000040u;
    g.set_blend_add();
    (g.*prim)(0, v.data(), int(v.size()));
  };
  // Builds a scene that uses begin_second_texture with the given mode; with bind false, unit 1
  // gets handle 0. The first texture is a single texel sampled at its centre, so only the second
  // texture varies across the quad.
  auto second_stage = [](int16_t mode, bool bind) {
    return [mode, bind](s_graph& g) {
      fill(g, 0, 0, W, H, 0xFF204060u);
      texture_handle t1 = make_texture(g, 2, 1, {0x80808080u, 0x40404040u});
      texture_handle t0 = make_texture(g, 1, 1, {0xFFFF8040u});
      // The second texture runs over its two texels twice: A B A B.
      std::vector<vertex_xyz_c_uv> q = quad(g, 2, 2, 6, 4, 0xFFFFFFFFu);
      const float u1[4] = {0, 0, 2, 2};
      std::vector<vertex_xyz_c_s_uv2> v;
      for (int i = 0; i < 4; ++i) v.push_back({q[i].x, q[i].y, q[i].z, q[i].diffuse, 0, 0.5f, 0.5f, u1[i], 0.5f});
      g.begin_second_texture(bind ? t1 : 0, mode);
      g.draw_strip_2tex(t0, v.data(), 4);
      g.end_second_texture();
      g.delete_texture(&t0);
      g.delete_texture(&t1);
    };
  };

  // lines selects the looser near_lines comparison for line drawing, instead of the per-channel
  // tolerance.
  struct scene {
    const char* name;
    std::function<void(s_graph&)> draw;
    bool lines = false;
  } scenes[] = {
      {"snapped quad copies its texels",
       [&](s_graph& g) {
         fill(g, 0, 0, W, H, 0xFF102030u);
         texture_handle t = make_texture(g, 8, 6, pattern(8, 6));
         draw_strip(g, t, quad(g, 3, 4, 11, 10));
         g.delete_texture(&t);
       }},
      {"alpha, additive and multiply blends",
       [&](s_graph& g) {
         struct blend_case {
           void (s_graph::*select)();
           uint32_t dst, src;
         } cases[] = {
             {&s_graph::set_blend_alpha, 0xFF0000FFu, 0x80FF0000u},
             {&s_graph::set_blend_alpha, 0xFF123456u, 0x00FFFFFFu},
             {&s_graph::set_blend_add, 0xFF102030u, 0x80FF4020u},
             {&s_graph::set_blend_add, 0xFFF0F0F0u, 0xFF404040u},
             {&s_graph::set_blend_multiply, 0xFF40C0FFu, 0xFF808080u},
         };
         float x = 0;
         for (const blend_case& c : cases) {
           fill(g, x, 0, x + 4, 4, c.dst);
           (g.*c.select)();
           draw_strip(g, 0, quad(g, x, 0, x + 4, 4, c.src));
           // Each square steps 5 pixels right, which leaves a one-pixel gap between cases.
           x += 5;
         }
       }},
      {"vertex colour modulates the texture",
       [&](s_graph& g) {
         texture_handle t = make_texture(g, 2, 1, {0xFFFF8040u, 0xFF804020u});
         // The 2 x 1 texture maps one texel per pixel, and the grey 0x80 vertex colour scales each
         // texel's channels.
         draw_strip(g, t, quad(g, 1, 1, 3, 2, 0xFF808080u));
         g.delete_texture(&t);
       }},
      {"bilinear magnification clamps at the edges",
       [&](s_graph& g) {
         texture_handle t = make_texture(g, 2, 1, {0xFF000000u, 0xFFFFFFFFu});
         // Black to white stretched over four pixels: the outer pixels show how sampling behaves
         // at the texture's two ends.
         draw_strip(g, t, quad(g, 0, 0, 4, 1));
         g.delete_texture(&t);
       }},
      {"rotated quad samples like an unrotated one",
       [&](s_graph& g) {
         auto texels = pattern(4, 2);
         texture_handle t = make_texture(g, 4, 2, texels);
         // The texture's top edge runs down the right side of a 2 x 4 area.
         std::vector<vertex_xyz_c_uv> q = {vtx(g, 2, 2, white, 0, 1), vtx(g, 4, 2, white, 0, 0),
                                           vtx(g, 2, 6, white, 1, 1), vtx(g, 4, 6, white, 1, 0)};
         draw_strip(g, t, q);
         g.delete_texture(&t);
       }},
      {"list, fan and strip cover each pixel once",
       [&](s_graph& g) {
         // The shapes are two triangles as a list, a fan around the centre of an 8 x 8 square that
         // closes on its first rim vertex, and a strip quad. Each area must be covered exactly
         // once.
         count(g, &s_graph::draw_list, {vtx(g, 2, 2), vtx(g, 7, 2), vtx(g, 2, 7), vtx(g, 7, 2), vtx(g, 7, 7),
                                        vtx(g, 2, 7)});
         count(g, &s_graph::draw_fan, {vtx(g, 13, 5), vtx(g, 9, 1), vtx(g, 13, 1), vtx(g, 17, 1), vtx(g, 17, 5),
                                       vtx(g, 17, 9), vtx(g, 13, 9), vtx(g, 9, 9), vtx(g, 9, 5), vtx(g, 9, 1)});
         count(g, &s_graph::draw_strip, quad(g, 20, 3, 28, 9));
       }},
      {"slanted edges share their pixels",
       [&](s_graph& g) {
         // The fan has an off-grid centre and fractional corners, and its last vertex repeats the
         // first rim vertex. Shared slanted edges thus test that no pixel is drawn twice or
         // skipped.
         count(g, &s_graph::draw_fan, {vtx(g, 10.3f, 9.7f), vtx(g, 2.1f, 3.3f), vtx(g, 11.7f, 0.9f),
                                       vtx(g, 18.2f, 6.6f), vtx(g, 17.4f, 17.9f), vtx(g, 6.6f, 18.1f),
                                       vtx(g, 0.7f, 12.2f), vtx(g, 2.1f, 3.3f)});
       }},
      {"line strip outlines a quad",
       [&](s_graph& g) {
         // Four x, y pairs in the corner order quad uses: bottom-left 2,8, top-left 2,3,
         // bottom-right 7,8, top-right 7,3.
         const float q[8] = {2, 8, 2, 3, 7, 8, 7, 3};
         g.set_color_argb(white);
         g.draw_quad(q);
       },
       true},
      {"image through the clip rectangle",
       [&](s_graph& g) {
         test_support::fake_image img(8, 6);
         img.set.texture = make_texture(g, 8, 6, pattern(8, 6));
         const float clip[4] = {5, 4, 10, 9}, pos[3] = {3, 2, 1};
         g.set_clip_rect(clip);
         g.draw_image(&img, pos);
         g.clear_clip_rect();
         g.delete_texture(&img.set.texture);
       }},
      {"scrolled image",
       [&](s_graph& g) {
         test_support::fake_image img(8, 8);
         img.set.texture = make_texture(g, 8, 8, pattern(8, 8));
         const float q[8] = {2, 10, 2, 2, 10, 10, 10, 2};
         g.draw_image_scrolled(&img, q, 0.25f, 0.5f);
         g.delete_texture(&img.set.texture);
       }},
      {"image masked by a second image",
       [&](s_graph& g) {
         test_support::fake_image img(4, 4), mask(2, 2);
         img.set.texture = make_texture(g, 4, 4, pattern(4, 4));
         mask.set.texture = make_texture(g, 2, 2, {0xFF808080u, 0x80FFFFFFu, 0x40404040u, 0xFFFFFFFFu});
         const float q[8] = {2, 10, 2, 2, 10, 10, 10, 2};
         g.draw_image_masked(&img, &mask, q, 0, 0, 2, 2, 0);
         const float r[8] = {14, 10, 14, 2, 22, 10, 22, 2};
         g.draw_image_masked(&img, &mask, r, 0, 0, 1, 1, 1);
         g.delete_texture(&img.set.texture);
         g.delete_texture(&mask.set.texture);
       }},
      {"second texture modulates with wrapping", second_stage(0, true)},
      {"second texture adds with wrapping", second_stage(1, true)},
      {"second unit without a texture is off", second_stage(1, false)},
  };

  for (const scene& s : scenes) {
    SCOPED_TRACE(s.name);
    // Only the software device goes back to alpha blending at each frame.
    auto draw = [&](s_graph& g) {
      g.set_blend_alpha();
      s.draw(g);
    };
    // The software frame is copied out before the OpenGL pass, and both pictures start from the
    // same alpha-blend state.
    soft.begin_scene();
    soft.setup_frame();
    draw(soft);
    const uint32_t* f = soft.device().frame();
    std::vector<uint32_t> want(f, f + W * H);
    std::vector<uint32_t> got = frame(draw);
    if (s.lines)
      EXPECT_TRUE(near_lines(want, got));
    else
      EXPECT_TRUE(same_picture(want, got, 2));
  }
  soft.done();
}

TEST_F(OpenGlRenderer, Modulate2xAddsTheProductToTheDestination) {
  // Destination x source + destination, where the software device doubles the product.
  struct modulate_case {
    // Example: a 0x80 destination and a 0x80 source give a product of about 0x40, and adding the
    // 0x80 destination gives 0xC0. For 0x40 and 0x80 the product is 0x20, plus 0x40 gives 0x60. A
    // black source adds nothing.
    uint32_t dst, src, want;
  } cases[] = {
      {0xFF808080u, 0xFF808080u, 0xFFC0C0C0u},
      {0xFFFF4000u, 0xFFFF8040u, 0xFFFF6000u},
      {0xFF204060u, 0xFF000000u, 0xFF204060u},
  };
  for (const modulate_case& c : cases) {
    SCOPED_TRACE(c.src);
    std::vector<uint32_t> got = frame([&](s_graph& g) {
      fill(g, 0, 0, 4, 4, c.dst);
      g.set_blend_modulate2x();
      g.draw_strip(0, quad(g, 0, 0, 4, 4, c.src).data(), 4);
    });
    // Every pixel outside the 4 x 4 square is expected to stay opaque black.
    std::vector<uint32_t> want(got.size(), 0xFF000000u);
    for (int y = 0; y < 4; ++y)
      for (int x = 0; x < 4; ++x) want[size_t(y * W + x)] = c.want;
    // A tolerance of 1 allows for rounding in the product.
    EXPECT_TRUE(same_picture(want, got, 1));
  }
}

TEST_F(OpenGlRenderer, StripsDrawWholeQuadsOfFourVertices) {
  // Two quads apart: a true strip of 8 vertices would join them, one of 6
  // would draw a second quad; here the rest after the last whole quad is dropped.
  struct strip_case {
    int n;
    bool second_quad;
  } cases[] = {{4, false}, {8, true}, {6, false}};
  for (const strip_case& c : cases) {
    SCOPED_TRACE(c.n);
    std::vector<uint32_t> got = frame([&](s_graph& g) {
      // Blue 1 under additive blending makes any double-drawn pixel read 2, so the exact check
      // below also catches overlap.
      std::vector<vertex_xyz_c_uv> v = quad(g, 2, 2, 8, 8, 0xFF000001u);
      std::vector<vertex_xyz_c_uv> b = quad(g, 20, 10, 26, 16, 0xFF000001u);
      v.insert(v.end(), b.begin(), b.end());
      g.set_blend_add();
      g.draw_strip(0, v.data(), c.n);
    });
    for (int y = 0; y < H; ++y)
      for (int x = 0; x < W; ++x) {
        // Quad a covers pixels x 2 to 7 and y 2 to 7. Quad b, at x 20 to 25 and y 10 to 15, is
        // expected only when the case draws the second quad.
        bool in_a = x >= 2 && x < 8 && y >= 2 && y < 8;
        bool in_b = c.second_quad && x >= 20 && x < 26 && y >= 10 && y < 16;
        ASSERT_EQ(got[size_t(y * W + x)] & 255u, in_a || in_b ? 1u : 0u) << x << "," << y;
      }
  }
}

TEST_F(OpenGlRenderer, PretransformedDrawsDrawNothing) {
  std::vector<uint32_t> got = frame([](s_graph& g) {
    e_engine::vertex_xyzw_c_s_uv v[4] = {{0, 8, 0.5f, 1, white, 0, 0, 1},
                                         {0, 0, 0.5f, 1, white, 0, 0, 0},
                                         {8, 8, 0.5f, 1, white, 0, 1, 1},
                                         {8, 0, 0.5f, 1, white, 0, 1, 0}};
    g.draw_strip_rhw(0, v, 4);
    g.draw_fan_rhw(0, v, 4);
    g.draw_list_rhw(0, v, 3);
  });
  // Each colour channel must stay zero; alpha is not compared.
  for (uint32_t p : got) ASSERT_EQ(p & 0xFFFFFFu, 0u);
}

TEST_F(OpenGlRenderer, RectangleLockUploadsOnlyItsRectangle) {
  // A colour depth of 16 must not shrink the rows: the upload reads four bytes a pixel.
  app.depth = 16;
  const int tw = 8, th = 6;
  auto texels = pattern(tw, th);
  texture_handle t = make_texture(*gl, tw, th, texels);
  ASSERT_NE(t, 0u);

  // The rectangle is left, top, right and bottom with exclusive ends, so 2,1 to 5,4 is 3 x 3
  // texels. That gives the loops over 3 and the pitch of at least 12 bytes.
  const int32_t rect[4] = {2, 1, 5, 4};
  void* p = nullptr;
  int pitch = gl->lock_texture_rect(&p, t, tw, th, rect);
  ASSERT_NE(p, nullptr);
  ASSERT_GE(pitch, 3 * 4);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 3; ++x) {
      uint32_t c = 0xFF000000u | uint32_t(y * 80 + x * 20);
      std::memcpy(static_cast<uint8_t*>(p) + y * pitch + x * 4, &c, 4);
      // The expected texture is updated at the same place, offset by the rectangle's left of 2 and
      // top of 1. Example: rectangle texel 0,0 is texture texel 2,1.
      texels[size_t((y + 1) * tw + x + 2)] = c;
    }
  gl->unlock_texture_rect(t, rect);

  // The quad maps the texture 1:1 onto the top-left tw x th pixels. A texel outside the rectangle
  // that the upload changed would show as a mismatch below.
  std::vector<uint32_t> got = frame([&](s_graph& g) { g.draw_strip(t, quad(g, 0, 0, tw, th).data(), 4); });
  for (int y = 0; y < th; ++y)
    for (int x = 0; x < tw; ++x) ASSERT_EQ(got[size_t(y * W + x)], texels[size_t(y * tw + x)]) << x << "," << y;
  gl->delete_texture(&t);
  EXPECT_EQ(t, 0u);
}

TEST_F(OpenGlRenderer, LocksRefuseASecondLockAndRectanglesOutsideTheTexture) {
  texture_handle t = gl->create_texture(8, 8, e_engine::format_a8r8g8b8);
  ASSERT_NE(t, 0u);
  void* p = nullptr;
  EXPECT_GE(gl->lock_texture(&p, t, 8, 8), 32);
  void* q = &p;
  // q is made non-null first so the test can see the refused second lock write null into it.
  EXPECT_EQ(gl->lock_texture(&q, t, 8, 8), 0);
  EXPECT_EQ(q, nullptr);
  gl->unlock_texture(t);

  // The bad rectangles are a negative left, a right past 8, a bottom past 8, a zero width, and a
  // bottom above the top. The lock must refuse each one.
  const int32_t bad[][4] = {{-1, 0, 4, 4}, {0, 0, 9, 4}, {0, 5, 4, 9}, {4, 0, 4, 4}, {0, 3, 4, 2}};
  for (const auto& r : bad) {
    q = &p;
    EXPECT_EQ(gl->lock_texture_rect(&q, t, 8, 8, r), 0) << r[0] << "," << r[1] << "," << r[2] << "," << r[3];
    EXPECT_EQ(q, nullptr);
  }
  // Only the 32-bit format exists here.
  EXPECT_EQ(gl->create_texture(8, 8, e_engine::format_r5g6b5), 0u);
  EXPECT_EQ(gl->create_texture(0, 8, e_engine::format_a8r8g8b8), 0u);
  gl->delete_texture(&t);
}

TEST_F(OpenGlRenderer, TextureLimitsComeFromTheLargestTextureSize) {
  GLint max_size = 0;
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &max_size);
  ASSERT_GT(max_size, 64);
  EXPECT_EQ(gl->get_max_texture_width(), uint32_t(max_size));
  EXPECT_EQ(gl->get_max_texture_height(), uint32_t(max_size));
  // 300 becomes 512, the next power of two up.
  EXPECT_EQ(gl->get_texture_width(300), 512u);
  // 64 x 128 is refused while 128 x 128 passes, consistent with the aspect ratio of 1 logged at
  // start-up.
  EXPECT_FALSE(gl->is_texture_size_valid(64, 128));
  EXPECT_TRUE(gl->is_texture_size_valid(128, 128));
}

TEST_F(OpenGlRenderer, FullScreenLetterboxesThePicture) {
  // The fixture's renderer and window are released first so open can make a 160 x 90 window.
  TearDown();
  // A 16:9 desktop of 160 x 90 under a 4:3 game: scale 1.5, margins of 20.
  open(160, 90);
  app.windowed = false;
  ASSERT_TRUE(gl->switch_to_fullscreen());
  GLint vp[4];
  glGetIntegerv(GL_VIEWPORT, vp);
  // The picture fills all 90 rows, so its width is 90 x 4 / 3 = 120, and the 40 spare columns
  // split into 20 on each side.
  EXPECT_EQ(vp[0], 20);
  EXPECT_EQ(vp[1], 0);
  EXPECT_EQ(vp[2], 120);
  EXPECT_EQ(vp[3], 90);
  app.windowed = true;
  ASSERT_TRUE(gl->switch_to_windowed());
  glGetIntegerv(GL_VIEWPORT, vp);
  // In windowed mode the viewport returns to the game size.
  EXPECT_EQ(vp[2], W);
  EXPECT_EQ(vp[3], H);
}

// A context that lacks the multitexture entry points.
class graph_without_multitexture : public e_engine::s_graph_opengl {
 public:
  using s_graph_opengl::s_graph_opengl;

 protected:
  // With the loader reporting failure, init sees no multitexture support even on a context that
  // has it.
  bool load_multitexture() override { return false; }
};

TEST(OpenGlStartUp, FailuresLogAndLeaveTheRendererNotReady) {
  struct start_case {
    const char* name;
    uint32_t window_flags;  // 0: no window at all
    bool multitexture;
    const char* line;
  } cases[] = {
      {"no window", 0, true, "  ---- Cannot create a GL device context. error "},
      {"window without OpenGL", SDL_WINDOW_HIDDEN, true, "  ---- Cannot set pixelformat. error "},
      {"no multitexture", SDL_WINDOW_OPENGL, false, ">Init OpenGL...   width:"},
  };
  // The log goes to a temporary file so each case's text can be read back.
  std::string log = test_support::temp_dir() + "log.txt";
  for (const start_case& c : cases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<gl_window> win;
    test_support::fake_app app;
    if (c.window_flags) {
      win = std::make_unique<gl_window>(W, H, c.window_flags);
      if (!win->ok) GTEST_SKIP() << "no window with this machine's video: " << SDL_GetError();
      app.window = win->window;
    }
    create_log(log.c_str(), true);
    std::unique_ptr<e_engine::s_graph_opengl> g;
    if (c.multitexture)
      g = std::make_unique<e_engine::s_graph_opengl>(&app);
    else
      g = std::make_unique<graph_without_multitexture>(&app);
    // Every failure path must leave the renderer neither ready nor usable.
    EXPECT_FALSE(g->init());
    EXPECT_FALSE(g->is_ready());
    EXPECT_FALSE(g->is_device_usable());
    g->done();
    g->done();  // a second release gives nothing back twice
    close_log();
    std::string text = test_support::read_file(log);
    // The log must start with the init banner and contain the case's own error line. It must never
    // reach the final >OK.
    EXPECT_EQ(text.rfind(">Init OpenGL...", 0), 0u) << text;
    EXPECT_NE(text.find(c.line), std::string::npos) << text;
    EXPECT_EQ(text.find(">OK"), std::string::npos) << text;
  }
}

TEST_F(OpenGlRenderer, StartUpLogsItsCapabilities) {
  // The log of a successful start, written again by a fresh renderer.
  std::string log = test_support::temp_dir() + "log.txt";
  create_log(log.c_str(), true);
  // done followed by init on the same object runs start-up again, now logging into the new file.
  gl->done();
  ASSERT_TRUE(gl->init());
  close_log();
  EXPECT_TRUE(gl->is_device_usable());
  GLint max_size = 0;
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &max_size);
  // The limits line needs the driver's real maximum texture size, so it is built at run time. The
  // minimum of 64 and the aspect ratio of 1 are fixed in the expected text.
  char limits[160];
  snprintf(limits, sizeof limits,
           "   max tex width:%d\n   min tex width:64\n   max tex height:%d\n   min tex height:64\n   aspect tex "
           "ratio:1\n   OK\n>OK",
           int(max_size), int(max_size));
  std::string text = test_support::read_file(log);
  // The log must open with the fake application's width 32, height 24 and depth 32.
  EXPECT_EQ(text.rfind(">Init OpenGL...   width:32\n   height:24\n   depth:32\n \n   a8_r8_b8_g8:", 0), 0u) << text;
  EXPECT_NE(text.find(limits), std::string::npos) << text;
}

}  // namespace
