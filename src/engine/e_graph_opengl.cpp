/*
 * Draws the engine's frames through an OpenGL context made on the application's SDL window,
 * sending every vertex in immediate mode. init or set_drawing_mode builds the context, reads the
 * framebuffer format and texture limits, sets fixed render state and loads the multitexture entry
 * points; ready is set only when all of these succeed. A frame runs begin_scene (clear),
 * setup_frame (matrices), the draw calls, then end_scene (buffer swap). Texture pixels pass
 * through one staging buffer: a lock opens it, the caller fills it, and the unlock uploads the
 * staged rectangle and frees it, so a second lock is refused until then.
 */
#include "engine/e_graph_opengl.h"

#include <GL/gl.h>
#include <GL/glext.h>
#include <SDL.h>

#include <cmath>
#include <cstring>

#include "engine/e_app.h"
#include "engine/e_log.h"
#include "platform/gl_context.h"
#include "platform/placement.h"

namespace e_engine {

namespace {

// Multitexture entry points, shared by every context of the process.
PFNGLACTIVETEXTUREARBPROC p_active_texture = nullptr;
PFNGLMULTITEXCOORD2FARBPROC p_multi_tex_coord_2f = nullptr;
PFNGLCLIENTACTIVETEXTUREARBPROC p_client_active_texture = nullptr;

// The sizes of the texture limits when the context reports none.
constexpr GLint fallback_texture_size = 64;

SDL_Window* window_of(void* w) { return static_cast<SDL_Window*>(w); }

inline void send_color(uint32_t argb) {
  // Alpha sits in bits 24–31, red in 16–23, green in 8–15 and blue in 0–7; 0x80FF0000 is sent as
  // red 255, green 0, blue 0, alpha 128.
  glColor4ub(GLubyte(argb >> 16), GLubyte(argb >> 8), GLubyte(argb), GLubyte(argb >> 24));
}

// Row-major for column vectors, as the renderer keeps it, into OpenGL's
// column-major order.
void load_transposed(const float m[16]) {
  // Element (row r, column c) moves to index c*4+r, so the row-0, column-3 entry m[3] lands in
  // t[12], where OpenGL reads the x translation.
  float t[16];
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) t[c * 4 + r] = m[r * 4 + c];
  glLoadMatrixf(t);
}

}  // namespace

s_graph_opengl::s_graph_opengl(i_app* app) : p_app(app) {}

bool s_graph_opengl::init() {
  write_log(">Init OpenGL...");
  // This size comes from the application, and apply_viewport and read_frame use it as the picture
  // size.
  height = uint32_t(p_app->get_height());
  width = uint32_t(p_app->get_width());
  // Any earlier context is dropped and ready cleared first, so a repeated init does not leave a
  // live context behind.
  release_device();
  if (!set_drawing_mode()) return false;
  write_log(">OK");
  return true;
}

bool s_graph_opengl::set_drawing_mode() {
  // Cleared at once so that is_device_usable answers false on every failure path below; it is set
  // again only near the end.
  ready = false;
  // A context of an earlier mode is given back before a new one is made.
  if (h_rc) {
    platform::gl_make_current(nullptr, nullptr);
    platform::gl_delete_context(h_rc);
    h_rc = nullptr;
  }
  h_dc = nullptr;
  SDL_Window* window = window_of(p_app->get_hwnd());
  if (!window) {
    write_log("  ---- Cannot create a GL device context. error %s, %d\n", __FILE__, __LINE__);
    return false;
  }
  // The framebuffer format is fixed when the window is made OpenGL-capable.
  if (!platform::gl_window_capable(window)) {
    write_log("  ---- Cannot set pixelformat. error %s, %d\n", __FILE__, __LINE__);
    return false;
  }
  // The window doubles as the device handle: end_scene swaps this window's buffers.
  h_dc = window;
  h_rc = platform::gl_create_context(window);
  if (!h_rc) {
    write_log("  ---- Cannot create a GL rendering context. error %s, %d\n", __FILE__, __LINE__);
    return false;
  }
  if (!platform::gl_make_current(window, h_rc)) {
    write_log("  ---- Cannot activate GL rendering context. error %s, %d\n", __FILE__, __LINE__);
    // The context that could not be made current is deleted and its handle nulled, so
    // release_device has nothing left to give back.
    platform::gl_delete_context(h_rc);
    h_rc = nullptr;
    return false;
  }

  int red_bits = 0, alpha_bits = 0;
  platform::gl_framebuffer_bits(&red_bits, &alpha_bits);
  // With 8 red bits and no alpha no format is set (0); fewer red bits and no alpha give the 16-bit
  // format; 8 red bits with alpha give the 32-bit one, the only format create_texture accepts.
  if (alpha_bits == 0 && red_bits != 8)
    pixel_formats = format_r5g6b5;
  else if (alpha_bits != 0 && red_bits == 8)
    pixel_formats = format_a8r8g8b8;
  else
    pixel_formats = 0;

  // The limits published to callers: the minimum is fixed at 64 and the maximum comes from the
  // context, or is 64 when the context reports 0 or less.
  power_of_two = true;
  GLint max_size = 0;
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &max_size);
  if (max_size <= 0) max_size = fallback_texture_size;
  tex_min_width = tex_min_height = uint32_t(fallback_texture_size);
  tex_max_width = tex_max_height = uint32_t(max_size);
  tex_max_aspect = 1;

  const int depth = p_app->get_depth();
  write_log("   width:%d\n   height:%d\n   depth:%d\n \n", int(width), int(height), depth);
  // Each flag prints one bit of the pixel format mask, from bit 1 upwards.
  write_log("   a8_r8_b8_g8:%d\n   a4_r4_g4_b4:%d\n   r5_g6_b5:%d\n   palette_8:%d\n", (pixel_formats & 1) ? 1 : 0,
            (pixel_formats & 2) ? 1 : 0, (pixel_formats & 4) ? 1 : 0, (pixel_formats & 8) ? 1 : 0);
  write_log("   max tex width:%d\n   min tex width:%d\n   max tex height:%d\n   min tex height:%d\n   aspect tex "
            "ratio:%d\n",
            int(tex_max_width), int(tex_min_width), int(tex_max_height), int(tex_min_height), int(tex_max_aspect));
  write_log("   OK\n");

  ready = true;
  // Fixed state for flat 2D drawing: blending on, no lighting, depth test or culling, flat
  // shading, and an unpack alignment of 1 for texture uploads.
  glEnable(GL_BLEND);
  glDisable(GL_LIGHTING);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_NORMALIZE);
  glDisable(GL_CULL_FACE);
  glShadeModel(GL_FLAT);
  glReadBuffer(GL_BACK);
  glPixelStorei(GL_PACK_ROW_LENGTH, 0);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glDisable(GL_TEXTURE_GEN_S);
  glDisable(GL_TEXTURE_GEN_T);
  glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
  // The cached blend mode is set together with its matching glBlendFunc, so select_blend's skip on
  // an unchanged mode stays in step with the context.
  blend = blend_alpha;
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);

  // A context without the second texture unit cannot draw masked images.
  if (!load_multitexture()) {
    // ready drops back to false, while the context stays current until the next release or mode
    // change gives it back.
    ready = false;
    return false;
  }
  // Called last, once the context is current, since glViewport acts on the current context.
  apply_viewport();
  return true;
}

bool s_graph_opengl::load_multitexture() {
  if (!platform::gl_has_extension("GL_ARB_multitexture")) {
    write_log(">GL_ARB_multitexture extension was not found\n");
    return false;
  }
  p_active_texture = reinterpret_cast<PFNGLACTIVETEXTUREARBPROC>(platform::gl_proc_address("glActiveTextureARB"));
  p_multi_tex_coord_2f =
      reinterpret_cast<PFNGLMULTITEXCOORD2FARBPROC>(platform::gl_proc_address("glMultiTexCoord2fARB"));
  p_client_active_texture =
      reinterpret_cast<PFNGLCLIENTACTIVETEXTUREARBPROC>(platform::gl_proc_address("glClientActiveTextureARB"));
  if (!p_active_texture || !p_multi_tex_coord_2f || !p_client_active_texture) {
    write_log(">One or more GL_ARB_multitexture functions were not found\n");
    return false;
  }
  return true;
}

void s_graph_opengl::release_device() {
  // Full screen is the desktop's own mode, so no display mode is restored.
  if (h_rc) {
    // The context is detached before deletion; a failure to detach is only logged and the deletion
    // still goes ahead.
    if (!platform::gl_make_current(nullptr, nullptr))
      write_log("  ---- Release of dc and rc failed. error %s, %d\n", __FILE__, __LINE__);
    platform::gl_delete_context(h_rc);
  }
  // Cleared, so a second release gives nothing back twice.
  h_rc = nullptr;
  h_dc = nullptr;
  // An open lock is dropped without any upload, so a new lock can be taken afterwards.
  lock_pixels.clear();
  p_lock_buffer = nullptr;
  ready = false;
}

bool s_graph_opengl::begin_scene() {
  glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT);
  return true;
}

void s_graph_opengl::setup_frame() {
  glEnable(GL_TEXTURE_2D);
  float model_view[16];
  // Model-view = view × world in the row-major, column-vector convention, so the world matrix acts
  // on a vertex first and then the view.
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) {
      float sum = 0.0f;
      for (int k = 0; k < 4; ++k) sum += matrix_view[r * 4 + k] * matrix_world[k * 4 + c];
      model_view[r * 4 + c] = sum;
    }
  glMatrixMode(GL_MODELVIEW);
  load_transposed(model_view);
  float projection[16];
  // Copied so the renderer's own projection is left as it is; only the row-0, column-3 entry, the
  // x translation, is negated before loading.
  std::memcpy(projection, matrix_projection, sizeof projection);
  projection[3] = -projection[3];
  glMatrixMode(GL_PROJECTION);
  load_transposed(projection);
}

bool s_graph_opengl::end_scene() {
  platform::gl_swap(window_of(h_dc));
  return true;
}

// The picture reaches the window in end_scene's swap; this only flushes queued commands.
void s_graph_opengl::present() { glFlush(); }

int s_graph_opengl::get_scan_line(int*) { return 0; }

// Usable only while the window is visible and the last mode change finished.
bool s_graph_opengl::is_device_usable() { return platform::window_visible(window_of(p_app->get_hwnd())) && ready; }

bool s_graph_opengl::switch_to_fullscreen() {
  // The viewport is recomputed even when the switch fails, since it depends only on the
  // application's current windowed flag and drawable size.
  bool ok = p_app->switch_fullscreen();
  apply_viewport();
  return ok;
}

bool s_graph_opengl::switch_to_windowed() {
  bool ok = p_app->restore_display();
  apply_viewport();
  return ok;
}

void s_graph_opengl::apply_viewport() {
  if (p_app->is_windowed()) {
    glViewport(0, 0, GLsizei(width), GLsizei(height));
    return;
  }
  // Full screen covers the desktop: the picture is letterboxed on it, as the
  // cursor mapping expects. The margins are symmetric, so the flip of the
  // vertical origin does not move it.
  int dw = 0, dh = 0;
  platform::gl_drawable_size(window_of(p_app->get_hwnd()), &dw, &dh);
  // compute_placement fits the game size into the drawable; its fractional result is rounded to
  // whole pixels.
  platform::placement p = platform::compute_placement(int(width), int(height), dw, dh);
  glViewport(GLint(std::lround(p.x)), GLint(std::lround(p.y)), GLsizei(std::lround(p.w)), GLsizei(std::lround(p.h)));
}

void s_graph_opengl::set_viewport(int w, int h) { glViewport(0, 0, w, h); }

texture_handle s_graph_opengl::create_texture(int16_t w, int16_t h, int format) {
  // Only the 32-bit format and sizes from 1 up to the context's limits are made; each refusal,
  // like a GL error, returns 0, a value glGenTextures never hands out as a name.
  if (!h_rc || format != int(format_a8r8g8b8) || w <= 0 || h <= 0 || uint32_t(w) > tex_max_width ||
      uint32_t(h) > tex_max_height)
    return 0;
  // Earlier errors are drained so the check after the upload sees only this creation's errors.
  while (glGetError() != GL_NO_ERROR) {
  }
  GLuint name = 0;
  glGenTextures(1, &name);
  glBindTexture(GL_TEXTURE_2D, name);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  // Storage only, with null data: the pixels arrive later through lock and unlock.
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_BGRA, GL_UNSIGNED_BYTE, nullptr);
  // Later draws bind their own textures; nothing stays bound behind them.
  glBindTexture(GL_TEXTURE_2D, 0);
  if (glGetError() != GL_NO_ERROR) {
    glDeleteTextures(1, &name);
    return 0;
  }
  return name;
}

void s_graph_opengl::delete_texture(texture_handle* t) {
  // Null or zero handles are ignored; in every other case the handle ends up zeroed, and without a
  // context that is all that happens.
  if (!t || !*t) return;
  GLuint name = *t;
  if (h_rc) glDeleteTextures(1, &name);
  *t = 0;
}

int s_graph_opengl::stage(void** pixels, int x, int y, int w, int h) {
  i_lock_x = x;
  i_lock_y = y;
  i_lock_w = w;
  i_lock_h = h;
  // The upload reads four bytes per pixel whatever the colour depth.
  i_lock_pitch = 4 * w;
  // Zero-filled; w = 10, h = 3 gives a pitch of 40 and 120 bytes. The caller steps by the returned
  // pitch per row.
  lock_pixels.assign(size_t(i_lock_pitch) * size_t(h), 0);
  p_lock_buffer = lock_pixels.data();
  *pixels = p_lock_buffer;
  return i_lock_pitch;
}

int s_graph_opengl::lock_texture(void** pixels, texture_handle t, int w, int h) {
  *pixels = nullptr;
  // Refused, with 0 and null pixels, while another lock is open, for a zero handle or for a
  // non-positive size; otherwise the whole w × h area is staged from (0, 0).
  if (p_lock_buffer || !t || w <= 0 || h <= 0) return 0;
  return stage(pixels, 0, 0, w, h);
}

int s_graph_opengl::lock_texture_rect(void** pixels, texture_handle t, int w, int h, const int32_t rect[4]) {
  *pixels = nullptr;
  if (p_lock_buffer || !t || !rect) return 0;
  // Only the rectangle is staged and uploaded, so the rest of a shared
  // texture keeps what other pieces put there.
  const int32_t l = rect[0], top = rect[1], r = rect[2], b = rect[3];
  // rect holds left, top, right, bottom, with right and bottom exclusive and inside w × h; {2, 3,
  // 10, 8} on a 16 × 16 texture stages 8 × 5 pixels at (2, 3) with a pitch of 32.
  if (l < 0 || top < 0 || l >= r || top >= b || r > w || b > h) return 0;
  return stage(pixels, l, top, r - l, b - top);
}

void s_graph_opengl::unlock_texture(texture_handle t) {
  // Without an open lock this does nothing, so a second unlock has no effect.
  if (!p_lock_buffer) return;
  // Without a context or a texture the staged pixels are discarded; either way the lock is closed.
  if (h_rc && t) {
    glBindTexture(GL_TEXTURE_2D, t);
    glTexSubImage2D(GL_TEXTURE_2D, 0, i_lock_x, i_lock_y, i_lock_w, i_lock_h, GL_BGRA, GL_UNSIGNED_BYTE,
                    p_lock_buffer);
    glBindTexture(GL_TEXTURE_2D, 0);
  }
  lock_pixels.clear();
  // The buffer's memory is given back as well, not only its contents.
  lock_pixels.shrink_to_fit();
  p_lock_buffer = nullptr;
}

// The rectangle passed here is ignored; the one stored at lock time is uploaded.
void s_graph_opengl::unlock_texture_rect(texture_handle t, const int32_t*) { unlock_texture(t); }

int s_graph_opengl::reserved_27() { return 1; }
void s_graph_opengl::reserved_28() {}
int s_graph_opengl::reserved_29() { return 0; }
void s_graph_opengl::reserved_30() {}

void s_graph_opengl::select_blend(blend_mode mode, unsigned source, unsigned destination) {
  if (blend == mode) return;
  glBlendFunc(source, destination);
  blend = mode;
}

void s_graph_opengl::set_blend_add() { select_blend(blend_add, GL_SRC_ALPHA, GL_ONE); }
void s_graph_opengl::set_blend_alpha() { select_blend(blend_alpha, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA); }
void s_graph_opengl::set_blend_multiply() { select_blend(blend_multiply, GL_ZERO, GL_SRC_COLOR); }
// Destination x source + destination: brighter than twice the product.
void s_graph_opengl::set_blend_modulate2x() { select_blend(blend_modulate2x, GL_DST_COLOR, GL_ONE); }

void s_graph_opengl::draw_line_strip(const vertex_xyz_c_uv* v, int n) {
  // Only a colour per vertex is sent; texture coordinates are not.
  if (!v || n < 2) return;
  glBegin(GL_LINE_STRIP);
  for (int i = 0; i < n; ++i) {
    send_color(v[i].diffuse);
    glVertex3f(v[i].x, v[i].y, v[i].z);
  }
  glEnd();
}

void s_graph_opengl::prepare_image(i_image* img) {
  // Uploads without force, so pieces already on the device are not sent again.
  if (img) p_app->upload_images(img, false);
}

void s_graph_opengl::draw_one_texture(unsigned mode, texture_handle t, const vertex_xyz_c_uv* v, int n) {
  glBindTexture(GL_TEXTURE_2D, t);
  glBegin(mode);
  for (int i = 0; i < n; ++i) {
    send_color(v[i].diffuse);
    glTexCoord2f(v[i].u, v[i].v);
    glVertex3f(v[i].x, v[i].y, v[i].z);
  }
  glEnd();
  glBindTexture(GL_TEXTURE_2D, 0);
}

// The vertices of a strip come as quads of four in corner order; any rest is
// ignored. Each quad is its two triangles (first, third, second) and
// (third, second, fourth), as a four-vertex strip in that order gives them.
namespace {
const int quad_order[6] = {0, 2, 1, 2, 1, 3};
}

void s_graph_opengl::draw_strip(texture_handle t, const vertex_xyz_c_uv* v, int n) {
  if (!v || n < 4) return;
  glBindTexture(GL_TEXTURE_2D, t);
  glBegin(GL_TRIANGLES);
  // Twelve vertices are three quads, sent as 18 vertices in one GL_TRIANGLES batch.
  for (int q = 0; q + 4 <= n; q += 4)
    for (int k : quad_order) {
      const vertex_xyz_c_uv& p = v[q + k];
      send_color(p.diffuse);
      glTexCoord2f(p.u, p.v);
      glVertex3f(p.x, p.y, p.z);
    }
  glEnd();
  glBindTexture(GL_TEXTURE_2D, 0);
}

void s_graph_opengl::draw_list(texture_handle t, const vertex_xyz_c_uv* v, int n) {
  if (v && n >= 3) draw_one_texture(GL_TRIANGLES, t, v, n);
}

void s_graph_opengl::draw_fan(texture_handle t, const vertex_xyz_c_uv* v, int n) {
  if (v && n >= 3) draw_one_texture(GL_TRIANGLE_FAN, t, v, n);
}

// Pre-transformed vertices are not drawn by this back end.
void s_graph_opengl::draw_strip_rhw(texture_handle, const vertex_xyzw_c_s_uv*, int) {}
void s_graph_opengl::draw_list_rhw(texture_handle, const vertex_xyzw_c_s_uv*, int) {}
void s_graph_opengl::draw_fan_rhw(texture_handle, const vertex_xyzw_c_s_uv*, int) {}

void s_graph_opengl::begin_second_texture(texture_handle t, int16_t mode) {
  if (!p_active_texture) return;
  // Leaves unit 1 active with the mask bound, enabled and repeating; draw_two_textures relies on
  // that, so this call comes before it and end_second_texture after it.
  p_active_texture(GL_TEXTURE1_ARB);
  glEnable(GL_TEXTURE_2D);
  glBindTexture(GL_TEXTURE_2D, t);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
  // Mode 1 adds the mask's colour and alpha; any other mode multiplies by them.
  const GLint env = mode == 1 ? GL_ADD : GL_MODULATE;
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, env);
  glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_ALPHA_ARB, env);
}

void s_graph_opengl::end_second_texture() {
  if (!p_active_texture) return;
  // Acts on whatever is bound to unit 1, which is the mask that begin_second_texture bound.
  p_active_texture(GL_TEXTURE1_ARB);
  // Wrapping belongs to the texture, not to the unit: give the texture back
  // its clamping before it is drawn on the first unit again.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glBindTexture(GL_TEXTURE_2D, 0);
  glDisable(GL_TEXTURE_2D);
  // Unit 0 is left active, as the one-texture draws expect.
  p_active_texture(GL_TEXTURE0_ARB);
}

void s_graph_opengl::draw_two_textures(unsigned mode, texture_handle t, const vertex_xyz_c_s_uv2* v, int n) {
  if (!p_active_texture || !p_multi_tex_coord_2f || !v) return;
  p_active_texture(GL_TEXTURE0_ARB);
  // The image's texture goes on unit 0, while unit 1 keeps the mask from begin_second_texture.
  glBindTexture(GL_TEXTURE_2D, t);
  p_active_texture(GL_TEXTURE1_ARB);
  auto send = [](const vertex_xyz_c_s_uv2& p) {
    send_color(p.diffuse);
    glTexCoord2f(p.u0, p.v0);
    p_multi_tex_coord_2f(GL_TEXTURE0_ARB, p.u0, p.v0);
    p_multi_tex_coord_2f(GL_TEXTURE1_ARB, p.u1, p.v1);
    glVertex3f(p.x, p.y, p.z);
  };
  // A strip is taken as quads, the same way draw_strip does it.
  if (mode == GL_TRIANGLE_STRIP) {
    glBegin(GL_TRIANGLES);
    for (int q = 0; q + 4 <= n; q += 4)
      for (int k : quad_order) send(v[q + k]);
  } else {
    glBegin(mode);
    for (int i = 0; i < n; ++i) send(v[i]);
  }
  glEnd();
  // The mask stays bound on unit 1 until end_second_texture.
  p_active_texture(GL_TEXTURE0_ARB);
  glBindTexture(GL_TEXTURE_2D, 0);
}

void s_graph_opengl::draw_list_2tex(texture_handle t, const vertex_xyz_c_s_uv2* v, int n) {
  // Lists and fans need at least three vertices and strips four; smaller calls draw nothing.
  if (n >= 3) draw_two_textures(GL_TRIANGLES, t, v, n);
}
void s_graph_opengl::draw_strip_2tex(texture_handle t, const vertex_xyz_c_s_uv2* v, int n) {
  if (n >= 4) draw_two_textures(GL_TRIANGLE_STRIP, t, v, n);
}
void s_graph_opengl::draw_fan_2tex(texture_handle t, const vertex_xyz_c_s_uv2* v, int n) {
  if (n >= 3) draw_two_textures(GL_TRIANGLE_FAN, t, v, n);
}

float s_graph_opengl::get_pixel_offset() { return 0.0f; }

bool s_graph_opengl::read_frame(std::vector<uint32_t>& argb) {
  argb.clear();
  if (!h_rc || width == 0 || height == 0) return false;
  GLint vp[4] = {0, 0, 0, 0};
  // The read starts at the viewport's corner, so in full screen it takes the letterboxed game area
  // and not the margins.
  glGetIntegerv(GL_VIEWPORT, vp);
  std::vector<uint32_t> rows(size_t(width) * size_t(height));
  glReadBuffer(GL_BACK);
  // Each row is 4 × width bytes, always a multiple of 4, so this alignment adds no padding.
  glPixelStorei(GL_PACK_ALIGNMENT, 4);
  glReadPixels(vp[0], vp[1], GLsizei(width), GLsizei(height), GL_BGRA, GL_UNSIGNED_BYTE, rows.data());
  // OpenGL counts rows from the bottom.
  argb.resize(rows.size());
  for (uint32_t y = 0; y < height; ++y)
    std::memcpy(&argb[size_t(y) * width], &rows[size_t(height - 1 - y) * width], size_t(width) * 4);
  return true;
}

}  // namespace e_engine
