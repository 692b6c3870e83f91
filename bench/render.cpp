// The reference scene at 1024 x 768 drawn by our software device (through the
// renderer-0 back end, on one thread and in bands on every core) and by SDL2's
// own software renderer with linear and with nearest filtering, their frames
// interleaved in one run. Prints the ratio SDL / ours with one thread each
// (SDL's renderer has no other), the median milliseconds per frame of each,
// the banded device's on its own, the cost of each layer, and how the time
// grows with the counts of sprites and particles; then, when the display
// gives an OpenGL context, the same scene through renderer 1 beside the
// software device (its frames timed to the end of drawing).
// Usage: bench_render [frames] [--sprites=50,200,...] [--particles=1000,4000,...]
//                     [--save=folder]  (every renderer's whole frame as BMP)
//                     [--threads=n]    (the banded device's threads; 0, the default: all cores)
//                     [--ours]         (our device alone, for profiling)
//                     [--simd=set]     (our kernels: plain, sse2, avx2 or avx512; the best there, by default)
#include <GL/gl.h>
#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <type_traits>
#include <vector>

#include <memory>

#include "common/fake_app.h"
#include "common/fake_image.h"
#include "engine/e_graph_dx7.h"
#include "engine/e_graph_opengl.h"
#include "platform/gl_context.h"

using namespace e_engine;
using test_support::fake_image;

namespace {

constexpr int W = 1024, H = 768;
constexpr float pi = 3.14159265f;

// A picture in main memory, ARGB.
struct picture {
  int w, h;
  std::vector<uint32_t> px;
};

uint32_t argb(int a, int r, int g, int b) {
  return uint32_t(a) << 24 | uint32_t(r) << 16 | uint32_t(g) << 8 | uint32_t(b);
}

picture make_background() {
  picture p{W, H, {}};
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) p.px.push_back(argb(255, x * 255 / W, y * 255 / H, ((x ^ y) & 63) + 96));
  return p;
}

// A soft disc with a coloured ring: alpha 0 outside, partial at the edge.
picture make_sprite(int size, int hue) {
  picture p{size, size, {}};
  const float c = size * 0.5f;
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      float d = std::sqrt((x + 0.5f - c) * (x + 0.5f - c) + (y + 0.5f - c) * (y + 0.5f - c)) / c;
      int a = d >= 1.0f ? 0 : d > 0.9f ? int((1.0f - d) * 10 * 255) : 255;
      p.px.push_back(argb(a, (hue * 80 + x) & 255, (hue * 40 + y) & 255, int(d * 255) & 255));
    }
  return p;
}

// A blob for particles: alpha falls off from the centre.
picture make_particle() {
  picture p{32, 32, {}};
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) {
      float d = std::sqrt((x - 15.5f) * (x - 15.5f) + (y - 15.5f) * (y - 15.5f)) / 16.0f;
      int a = d >= 1.0f ? 0 : int((1.0f - d) * (1.0f - d) * 255);
      p.px.push_back(argb(a, 255, 255, 255));
    }
  return p;
}

// A font sheet: 16 x 8 cells of 16 x 32 pixels with blocky letters.
picture make_font() {
  picture p{256, 256, {}};
  for (int y = 0; y < 256; ++y)
    for (int x = 0; x < 256; ++x) {
      int cx = x % 16, cy = y % 32, cell = (x / 16) + (y / 32) * 16;
      bool ink = cx > 2 && cx < 13 && cy > 4 && cy < 28 && (((cx * 3 + cy * 5 + cell * 7) / 11) % 3 != 0);
      p.px.push_back(ink ? argb(255, 255, 255, 255) : argb(0, 255, 255, 255));
    }
  return p;
}

enum { layer_background = 1, layer_sprites = 2, layer_text = 4, layer_particles = 8, all_layers = 15 };

struct sprite {
  int tex;           // which sprite picture
  float x, y;        // centre
  float angle;       // radians, clockwise on screen
  float scale;
  bool snapped;      // drawn 1:1 at whole pixels
  uint32_t color;
};

struct particle {
  float x, y, angle;
  uint32_t color;
};

struct glyph {
  float x, y;
  int cell;
};

struct scene {
  picture background = make_background();
  std::vector<picture> sprite_pictures;
  picture particle_picture = make_particle();
  picture font = make_font();
  std::vector<sprite> sprites;
  std::vector<particle> particles;
  std::vector<glyph> glyphs;
  float clip[4] = {100, 560, 924, 740};  // the text panel

  explicit scene(int sprite_count = 50, int particle_count = 1000) {
    for (int s : {64, 128, 192, 256}) sprite_pictures.push_back(make_sprite(s, s / 64));
    uint32_t seed = 12345;
    auto rnd = [&](float lo, float hi) {
      seed = seed * 1664525u + 1013904223u;
      return lo + (hi - lo) * float(seed >> 8) / float(1 << 24);
    };
    for (int i = 0; i < sprite_count; ++i) {
      bool snapped = i % 2 == 0;
      sprite s{i % 4, std::floor(rnd(100, W - 100)), std::floor(rnd(80, H - 80)), snapped ? 0 : rnd(0, 2 * pi),
               snapped ? 1.0f : rnd(0.6f, 1.4f), snapped, argb(255, 255, 255, 255)};
      if (!snapped) s.color = argb(int(rnd(160, 255)), 255, int(rnd(180, 255)), 255);
      sprites.push_back(s);
    }
    for (int i = 0; i < particle_count; ++i)
      particles.push_back({rnd(0, W), rnd(0, H), rnd(0, 2 * pi),
                           argb(int(rnd(60, 200)), int(rnd(128, 255)), int(rnd(64, 200)), int(rnd(0, 128)))});
    for (int i = 0; i < 300; ++i) glyphs.push_back({110.0f + float(i % 60) * 13.0f, 570.0f + float(i / 60) * 34.0f, i % 128});
  }
};

// Corners bottom-left, top-left, bottom-right, top-right of a w x h box
// centred on (cx, cy), turned clockwise on screen by a.
void turned_quad(float cx, float cy, float w, float h, float a, float q[8]) {
  const float c = std::cos(a), s = std::sin(a);
  const float dx[4] = {-w / 2, -w / 2, w / 2, w / 2}, dy[4] = {h / 2, -h / 2, h / 2, -h / 2};
  for (int i = 0; i < 4; ++i) {
    q[2 * i] = cx + dx[i] * c - dy[i] * s;
    q[2 * i + 1] = cy + dx[i] * s + dy[i] * c;
  }
}

// ---- our side: a back end (renderer 0 or 1) over one-texture test images ----

texture_handle upload(i_graph* g, const picture& p) {
  texture_handle t = g->create_texture(int16_t(p.w), int16_t(p.h), format_a8r8g8b8);
  void* px = nullptr;
  int pitch = g->lock_texture(&px, t, p.w, p.h);
  for (int y = 0; y < p.h; ++y)
    std::memcpy(static_cast<uint8_t*>(px) + y * pitch, &p.px[size_t(y * p.w)], size_t(p.w) * 4);
  g->unlock_texture(t);
  return t;
}

template <class graph_type>
struct back_end {
  test_support::fake_app app;
  graph_type graph{&app};
  std::vector<std::unique_ptr<fake_image>> images;
  fake_image* background = nullptr;
  std::vector<fake_image*> sprites;
  fake_image* particle_image = nullptr;
  fake_image* font = nullptr;

  fake_image* image(const picture& p) {
    images.push_back(std::make_unique<fake_image>(uint32_t(p.w), uint32_t(p.h)));
    images.back()->set.texture = upload(&graph, p);
    return images.back().get();
  }

  // The window (an SDL_Window) to draw in, or null to draw in memory only.
  explicit back_end(const scene& sc, void* window = nullptr) {
    app.width = W;
    app.height = H;
    app.window = window;
    if (!graph.init()) return;
    load(sc);
  }

  void load(const scene& sc) {
    const float proj[16] = {2.0f / W, 0, 0, 0, 0, 2.0f / H, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    graph.set_matrix_2(proj);
    background = image(sc.background);
    for (const picture& p : sc.sprite_pictures) sprites.push_back(image(p));
    particle_image = image(sc.particle_picture);
    font = image(sc.font);
  }

  // The test images remember what they drew; a benchmark keeps no history.
  void forget() {
    app.uploads.clear();
    for (auto& i : images) i->set.calls.clear();
  }

  void frame(const scene& sc, int layers = all_layers) {
    draw(sc, layers);
    graph.end_scene();
    // OpenGL queues its drawing: the frame ends when the drawing is done.
    if (std::is_same<graph_type, s_graph_opengl>::value) glFinish();
  }

  // The frame up to its end: the back buffer holds the picture.
  void draw(const scene& sc, int layers = all_layers) {
    forget();
    graph.begin_scene();
    graph.setup_frame();
    graph.set_color_argb(0xFFFFFFFFu);
    const float origin[3] = {0, 0, 1};
    if (layers & layer_background) graph.draw_image(background, origin);
    for (const sprite& s : sc.sprites) {
      if (!(layers & layer_sprites)) break;
      fake_image* img = sprites[size_t(s.tex)];
      graph.set_color_argb(s.color);
      float q[8];
      const float w = float(img->get_width()) * s.scale, h = float(img->get_height()) * s.scale;
      if (s.snapped) {
        const float l = s.x - w / 2, t = s.y - h / 2, quad[8] = {l, t + h, l, t, l + w, t + h, l + w, t};
        graph.draw_image_frame(img, quad, 1, 1);
      } else {
        turned_quad(s.x, s.y, w, h, s.angle, q);
        graph.draw_image_frame_unsnapped(img, q, 1, 1);
      }
    }
    std::vector<s_glyph_quad> quads;
    for (const glyph& g : sc.glyphs) {
      const float u0 = float(g.cell % 16) / 16.0f, v0 = float(g.cell / 16) / 8.0f, u1 = u0 + 1.0f / 16, v1 = v0 + 1.0f / 8;
      quads.push_back({g.x, g.y + 32, g.x, g.y, g.x + 16, g.y + 32, g.x + 16, g.y, u0, u0, u1, u1, v1, v0, v1, v0});
    }
    graph.set_clip_rect(sc.clip);
    graph.set_color_argb(0xFFFFF0C0u);
    if (layers & layer_text) graph.draw_image_polygon_rounded(font, quads.data(), int16_t(quads.size()));
    graph.clear_clip_rect();
    graph.set_blend_add();
    for (const particle& p : sc.particles) {
      if (!(layers & layer_particles)) break;
      float q[8];
      turned_quad(p.x, p.y, 32, 32, p.angle, q);
      graph.set_color_argb(p.color);
      graph.draw_image_frame_unsnapped(particle_image, q, 1, 1);
    }
    graph.set_blend_alpha();
  }
};
using ours = back_end<s_graph_dx7>;

// Our device drawing on `threads` threads (0: one per core).
struct ours_on : ours {
  ours_on(const scene& sc, int threads) : ours(sc) {
    graph.device().set_threads(threads);
    // Every frame is the same scene: each is drawn, not kept as a repeat.
    graph.device().set_skip_repeated_frames(false);
  }
  const uint32_t* pixels() { return graph.device().frame(); }

  // Median milliseconds of the draw calls (set up and recorded on this
  // thread) and of the frame's end (drawn in bands).
  void split(const scene& sc, int frames, double* record, double* draw_bands) {
    std::vector<double> a, b;
    for (int i = 0; i < frames; ++i) {
      auto t0 = std::chrono::steady_clock::now();
      draw(sc);
      auto t1 = std::chrono::steady_clock::now();
      graph.end_scene();
      auto t2 = std::chrono::steady_clock::now();
      a.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
      b.push_back(std::chrono::duration<double, std::milli>(t2 - t1).count());
    }
    std::sort(a.begin(), a.end());
    std::sort(b.begin(), b.end());
    *record = a[a.size() / 2];
    *draw_bands = b[b.size() / 2];
  }
};

// ---- SDL's software renderer drawing the same scene ----

struct peer {
  SDL_Surface* target = nullptr;
  SDL_Renderer* renderer = nullptr;
  SDL_Texture* background = nullptr;
  std::vector<SDL_Texture*> sprites;
  SDL_Texture* particle_texture = nullptr;
  SDL_Texture* font = nullptr;

  SDL_Texture* texture(const picture& p, SDL_BlendMode mode) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint32_t*>(p.px.data()), p.w, p.h, 32, p.w * 4,
                                                        SDL_PIXELFORMAT_ARGB8888);
    SDL_Texture* t = SDL_CreateTextureFromSurface(renderer, s);
    SDL_FreeSurface(s);
    SDL_SetTextureBlendMode(t, mode);
    SDL_SetTextureScaleMode(t, scale);
    return t;
  }

  SDL_ScaleMode scale;

  peer(const scene& sc, SDL_ScaleMode mode) : scale(mode) {
    target = SDL_CreateRGBSurfaceWithFormat(0, W, H, 32, SDL_PIXELFORMAT_ARGB8888);
    renderer = SDL_CreateSoftwareRenderer(target);
    load(sc);
  }

  void load(const scene& sc) {
    background = texture(sc.background, SDL_BLENDMODE_BLEND);
    for (const picture& p : sc.sprite_pictures) sprites.push_back(texture(p, SDL_BLENDMODE_BLEND));
    particle_texture = texture(sc.particle_picture, SDL_BLENDMODE_ADD);
    font = texture(sc.font, SDL_BLENDMODE_BLEND);
  }
  ~peer() {
    for (auto* t : sprites) SDL_DestroyTexture(t);
    SDL_DestroyTexture(background);
    SDL_DestroyTexture(particle_texture);
    SDL_DestroyTexture(font);
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(target);
  }

  static void modulate(SDL_Texture* t, uint32_t c) {
    SDL_SetTextureColorMod(t, Uint8(c >> 16), Uint8(c >> 8), Uint8(c));
    SDL_SetTextureAlphaMod(t, Uint8(c >> 24));
  }

  void frame(const scene& sc, int layers = all_layers) {
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    if (layers & layer_background) SDL_RenderCopy(renderer, background, nullptr, nullptr);
    for (const sprite& s : sc.sprites) {
      if (!(layers & layer_sprites)) break;
      SDL_Texture* t = sprites[size_t(s.tex)];
      int w = 0, h = 0;
      SDL_QueryTexture(t, nullptr, nullptr, &w, &h);
      modulate(t, s.color);
      const float sw = float(w) * s.scale, sh = float(h) * s.scale;
      SDL_FRect dst{s.x - sw / 2, s.y - sh / 2, sw, sh};
      SDL_RenderCopyExF(renderer, t, nullptr, &dst, double(s.angle) * 180.0 / double(pi), nullptr, SDL_FLIP_NONE);
    }
    SDL_Rect clip{int(sc.clip[0]), int(sc.clip[1]), int(sc.clip[2] - sc.clip[0]), int(sc.clip[3] - sc.clip[1])};
    SDL_RenderSetClipRect(renderer, &clip);
    modulate(font, 0xFFFFF0C0u);
    for (const glyph& g : sc.glyphs) {
      if (!(layers & layer_text)) break;
      SDL_Rect src{(g.cell % 16) * 16, (g.cell / 16) * 32, 16, 32}, dst{int(g.x), int(g.y), 16, 32};
      SDL_RenderCopy(renderer, font, &src, &dst);
    }
    SDL_RenderSetClipRect(renderer, nullptr);
    for (const particle& p : sc.particles) {
      if (!(layers & layer_particles)) break;
      modulate(particle_texture, p.color);
      SDL_FRect dst{p.x - 16, p.y - 16, 32, 32};
      SDL_RenderCopyExF(renderer, particle_texture, nullptr, &dst, double(p.angle) * 180.0 / double(pi), nullptr,
                        SDL_FLIP_NONE);
    }
    SDL_RenderPresent(renderer);
  }
  const uint32_t* pixels() const { return static_cast<const uint32_t*>(target->pixels); }
};

// Median milliseconds per frame of each renderer, their frames interleaved
// so that all see the same load on the machine.
std::vector<double> median_ms(int frames, const std::vector<std::function<void()>>& renderers) {
  for (int i = 0; i < 3; ++i)
    for (const auto& r : renderers) r();
  std::vector<std::vector<double>> times(renderers.size());
  for (int i = 0; i < frames; ++i)
    for (size_t k = 0; k < renderers.size(); ++k) {
      auto t0 = std::chrono::steady_clock::now();
      renderers[k]();
      times[k].push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    }
  std::vector<double> out;
  for (auto& t : times) {
    std::sort(t.begin(), t.end());
    out.push_back(t[t.size() / 2]);
  }
  return out;
}

void save(const uint32_t* px, const std::string& path) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint32_t*>(px), W, H, 32, W * 4, SDL_PIXELFORMAT_ARGB8888);
  SDL_SaveBMP(s, path.c_str());
  SDL_FreeSurface(s);
}

std::vector<int> counts(const char* text) {
  std::vector<int> out;
  for (const char* p = text; *p;) {
    out.push_back(std::atoi(p));
    p = std::strchr(p, ',');
    if (!p) break;
    ++p;
  }
  return out;
}

struct options {
  int frames = 30;
  std::vector<int> sprites = {50, 200, 800};
  std::vector<int> particles = {1000, 4000, 16000};
  std::string save_to;
  bool ours_only = false;
  int threads = 0;
  platform::soft_simd simd = platform::soft_device::best_simd();
};

options parse(int argc, char** argv) {
  options o;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a.rfind("--sprites=", 0) == 0) o.sprites = counts(argv[i] + 10);
    else if (a.rfind("--particles=", 0) == 0) o.particles = counts(argv[i] + 12);
    else if (a.rfind("--save=", 0) == 0) o.save_to = a.substr(7);
    else if (a == "--ours") o.ours_only = true;
    else if (a.rfind("--threads=", 0) == 0) o.threads = std::max(0, std::atoi(argv[i] + 10));
    else if (a.rfind("--simd=", 0) == 0) {
      const std::string set = a.substr(7);
      o.simd = set == "avx512" ? platform::soft_simd::avx512
               : set == "avx2" ? platform::soft_simd::avx2
               : set == "sse2" ? platform::soft_simd::sse2
                               : platform::soft_simd::scalar;
    }
    else o.frames = std::max(1, std::atoi(argv[i]));
  }
  return o;
}

// Our device on one thread and on all, and SDL's with both filters.
struct contest {
  ours_on one, all;
  std::unique_ptr<peer> linear, nearest;

  contest(const scene& sc, bool with_peers, int threads, platform::soft_simd simd) : one(sc, 1), all(sc, threads) {
    one.graph.device().set_simd(simd);
    all.graph.device().set_simd(simd);
    if (!with_peers) return;
    linear = std::make_unique<peer>(sc, SDL_ScaleModeLinear);
    nearest = std::make_unique<peer>(sc, SDL_ScaleModeNearest);
  }
  std::vector<double> time(const scene& sc, int frames, int layers = all_layers) {
    std::vector<std::function<void()>> r = {[&] { one.frame(sc, layers); }, [&] { all.frame(sc, layers); }};
    if (linear) {
      r.push_back([&] { linear->frame(sc, layers); });
      r.push_back([&] { nearest->frame(sc, layers); });
    }
    return median_ms(frames, r);
  }
};

void print_row(const char* name, const std::vector<double>& ms) {
  std::printf("  %-26s", name);
  for (double m : ms) std::printf(" %9.2f", m);
  std::printf("\n");
}

}  // namespace

int main(int argc, char** argv) {
  const options opt = parse(argc, argv);
  const int frames = opt.frames;
  const bool peers = !opt.ours_only;
  scene sc;
  contest c(sc, peers, opt.threads, opt.simd);
  if (peers && !c.linear->renderer) {
    std::printf("SDL software renderer unavailable: %s\n", SDL_GetError());
    return 1;
  }
  const int threads = c.all.graph.device().threads();
  std::vector<double> ms = c.time(sc, frames);
  std::printf("reference scene %dx%d: 1 background, %zu sprites, %zu glyphs (clipped), %zu additive particles\n", W, H,
              sc.sprites.size(), sc.glyphs.size(), sc.particles.size());
  std::printf("median of %d interleaved frames; kernels %s; %d threads on this machine\n", frames,
              c.one.graph.device().simd() == platform::soft_simd::avx512 ? "AVX-512"
              : c.one.graph.device().simd() == platform::soft_simd::avx2 ? "AVX2"
              : c.one.graph.device().simd() == platform::soft_simd::sse2 ? "SSE2"
                                                                          : "plain C++",
              threads);
  // The headline sets like against like: SDL's renderer draws on one
  // thread, so ours does too. The banded device's time stands on its own.
  if (peers)
    std::printf("SDL / ours, one thread each:    %6.2f (SDL linear)  %6.2f (SDL nearest)\n", ms[2] / ms[0],
                ms[3] / ms[0]);
  std::printf("software device (bilinear), 1 thread:  %8.2f ms/frame\n", ms[0]);
  if (peers) {
    std::printf("SDL2 software renderer, linear:        %8.2f ms/frame\n", ms[2]);
    std::printf("SDL2 software renderer, nearest:       %8.2f ms/frame\n", ms[3]);
  }
  std::printf("software device (bilinear), %2d threads: %7.2f ms/frame (%.2f x its own one thread)\n", threads, ms[1],
              ms[0] / ms[1]);
  // Frames one after another, as the game draws them: the interleaved
  // frames above start each with the caches full of the other renderers'.
  double record = 0, bands = 0;
  c.one.split(sc, frames, &record, &bands);
  std::printf("one frame after another on 1 thread: %.2f ms (%.2f ms recording the draw calls, %.2f ms drawing)\n",
              record + bands, record, bands);
  c.all.split(sc, frames, &record, &bands);
  std::printf("of a frame on %d threads: %.2f ms recording the draw calls, %.2f ms drawing the bands\n", threads,
              record, bands);
  // Each layer alone (over the cleared frame), to see where the time goes.
  const struct {
    const char* name;
    int mask;
  } layers[] = {{"background", layer_background}, {"sprites", layer_sprites}, {"text", layer_text},
                {"particles", layer_particles}};
  std::printf("by layer (ms/frame)             ours 1   ours %2d%s\n", threads,
              peers ? "  SDL lin  SDL near" : "");
  for (const auto& l : layers) print_row(l.name, c.time(sc, frames, l.mask));
  if (!opt.save_to.empty()) {
    c.one.frame(sc);
    save(c.one.pixels(), opt.save_to + "/ours.bmp");
    c.all.frame(sc);
    save(c.all.pixels(), opt.save_to + "/ours_bands.bmp");
    if (peers) {
      c.linear->frame(sc);
      save(c.linear->pixels(), opt.save_to + "/sdl_linear.bmp");
      c.nearest->frame(sc);
      save(c.nearest->pixels(), opt.save_to + "/sdl_nearest.bmp");
    }
  }
  // How the time grows with the counts (the rest of the scene as it is; the
  // pictures are the same, so the loaded textures serve every count).
  std::printf("growth (ms/frame)               ours 1   ours %2d%s\n", threads, peers ? "  SDL lin  SDL near" : "");
  for (int n : opt.sprites) {
    scene grown(n, 1000);
    char name[64];
    std::snprintf(name, sizeof name, "%d sprites", n);
    print_row(name, c.time(grown, std::max(3, frames / 3)));
  }
  for (int n : opt.particles) {
    scene grown(50, n);
    char name[64];
    std::snprintf(name, sizeof name, "%d particles", n);
    print_row(name, c.time(grown, std::max(3, frames / 3)));
  }
  if (!peers) return 0;

  // Renderer 1 on a window of the scene's size.
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    std::printf("OpenGL (renderer 1): no video: %s\n", SDL_GetError());
    return 0;
  }
  platform::gl_request_framebuffer(32);
  SDL_Window* window = SDL_CreateWindow("bench_render", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, W, H,
                                        SDL_WINDOW_OPENGL);
  {
    back_end<s_graph_opengl> gl_side(sc, window);
    if (!window || !gl_side.graph.is_ready()) {
      std::printf("OpenGL (renderer 1): no context: %s\n", SDL_GetError());
    } else {
      std::vector<double> gl = median_ms(frames, {[&] { c.one.frame(sc); }, [&] { c.all.frame(sc); },
                                                  [&] { gl_side.frame(sc); }});
      std::printf("OpenGL (renderer 1) on %s\n", reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
      std::printf("software device, 1 thread:  %8.2f ms/frame\n", gl[0]);
      std::printf("software device, %2d threads: %7.2f ms/frame\n", threads, gl[1]);
      std::printf("OpenGL:                     %8.2f ms/frame\n", gl[2]);
      if (!opt.save_to.empty()) {
        std::vector<uint32_t> px;
        gl_side.draw(sc);
        if (gl_side.graph.read_frame(px)) save(px.data(), opt.save_to + "/opengl.bmp");
        gl_side.graph.end_scene();
      }
    }
    gl_side.graph.done();
  }
  if (window) SDL_DestroyWindow(window);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  return 0;
}
