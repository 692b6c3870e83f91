// The reference scene on renderer 1 (OpenGL) beside the software device of
// renderer 0, in one run: median milliseconds per frame of each. OpenGL
// frames are timed to the end of their drawing (glFinish). Needs a display
// with OpenGL (run under xvfb-run on a machine without one).
#include <GL/gl.h>
#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <vector>

#include "common/fake_app.h"
#include "engine/e_graph_dx7.h"
#include "engine/e_graph_opengl.h"
#include "engine/e_math.h"
#include "platform/gl_context.h"
#include "render_scene.h"

namespace {

constexpr int warm_up = 3;
constexpr int frames = 30;

void set_ortho(e_engine::i_graph& g) {
  mat16 id, proj;
  mat16_set(id, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);
  proj = id;
  mat16_ortho(proj, float(bench::scene_w), float(bench::scene_h), 0.0f, 1.0f);
  g.set_matrix_0(id.m);
  g.set_matrix_1(id.m);
  g.set_matrix_2(proj.m);
}

// Median milliseconds of one frame: begin, set-up, the scene, end, and what
// `finish` waits for.
double time_frames(e_engine::i_graph& g, bench::reference_scene& scene, const std::function<void()>& finish) {
  std::vector<double> ms;
  for (int i = 0; i < warm_up + frames; ++i) {
    auto t0 = std::chrono::steady_clock::now();
    g.begin_scene();
    g.setup_frame();
    scene.draw(g);
    g.end_scene();
    finish();
    auto t1 = std::chrono::steady_clock::now();
    if (i >= warm_up) ms.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
  }
  std::sort(ms.begin(), ms.end());
  return ms[ms.size() / 2];
}

}  // namespace

int main() {
  test_support::fake_app headless;
  headless.width = bench::scene_w;
  headless.height = bench::scene_h;
  e_engine::s_graph_dx7 soft(&headless);
  bench::reference_scene soft_scene;
  if (!soft.init() || !soft_scene.create(soft)) {
    std::printf("software device: could not start\n");
    return 1;
  }
  set_ortho(soft);
  const double soft_ms = time_frames(soft, soft_scene, [] {});
  soft_scene.release(soft);
  soft.done();
  std::printf("reference scene %d x %d, median of %d frames\n", bench::scene_w, bench::scene_h, frames);
  std::printf("  software device (renderer 0): %8.3f ms\n", soft_ms);

  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    std::printf("  OpenGL (renderer 1): no video (%s)\n", SDL_GetError());
    return 0;
  }
  platform::gl_request_framebuffer(32);
  SDL_Window* window = SDL_CreateWindow("render", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, bench::scene_w,
                                        bench::scene_h, SDL_WINDOW_OPENGL);
  test_support::fake_app app;
  app.width = bench::scene_w;
  app.height = bench::scene_h;
  app.window = window;
  e_engine::s_graph_opengl gl(&app);
  bench::reference_scene gl_scene;
  if (!window || !gl.init() || !gl_scene.create(gl)) {
    std::printf("  OpenGL (renderer 1): no context (%s)\n", SDL_GetError());
  } else {
    set_ortho(gl);
    const double gl_ms = time_frames(gl, gl_scene, [] { glFinish(); });
    std::printf("  OpenGL (renderer 1) on %s: %8.3f ms\n", reinterpret_cast<const char*>(glGetString(GL_RENDERER)),
                gl_ms);
    std::printf("  software device / OpenGL: %.2f\n", soft_ms / gl_ms);
    gl_scene.release(gl);
  }
  gl.done();
  if (window) SDL_DestroyWindow(window);
  SDL_Quit();
  return 0;
}
