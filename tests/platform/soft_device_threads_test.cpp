// Drawing in bands on several threads and through each instruction set gives
// the pixels of one thread with plain C++; the worker pool runs every task
// once. These suites also run under ThreadSanitizer.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include "platform/soft_device.h"
#include "soft_test_vertex.h"
#include "platform/worker_pool.h"

using platform::soft_blend;
using platform::soft_device;
using platform::soft_primitive;
using platform::soft_simd;
using platform::soft_stage_op;
using platform::soft_vertex_layout;

namespace {

using soft_test::layout;
using soft_test::tv;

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

uint32_t texture(soft_device& d, int w, int h, rng& r, bool clear_border) {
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

// A busy picture: turned, scaled and snapped quads of every blend mode,
// texture sizes down to one texel wide, colours, a second stage, fans and
// lists sharing edges, lines and a clear, all crossing the bands' edges.
void draw_scene(soft_device& d) {
  rng r;
  d.clear(0xFF203040u);
  const uint32_t textures[] = {texture(d, 32, 32, r, true), texture(d, 17, 9, r, false), texture(d, 1, 7, r, false),
                               texture(d, 6, 1, r, false), texture(d, 64, 48, r, true)};
  const uint32_t mask = texture(d, 8, 8, r, false);
  const soft_blend blends[] = {soft_blend::alpha, soft_blend::add, soft_blend::multiply, soft_blend::modulate2x};
  for (int i = 0; i < 160; ++i) {
    d.set_blend(blends[r.next() % 4]);
    d.set_texture(0, r.next() % 8 == 0 ? 0 : textures[r.next() % 5]);
    const bool stage1 = r.next() % 6 == 0;
    d.set_texture(1, stage1 ? mask : 0);
    d.set_stage1_op(stage1 ? (r.next() % 2 ? soft_stage_op::add : soft_stage_op::modulate) : soft_stage_op::disable);
    const float cx = r.in(-20, 180), cy = r.in(-20, 140), a = r.in(0, 6.3f), size = r.in(2, 70);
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
      // Snapped to whole pixels, one texel per pixel.
      const float l = std::floor(cx) + 0.5f, t = std::floor(cy) + 0.5f;
      q = {{l, t + 9, 1, 1, colour[0], 0, 1, 0, 1}, {l, t, 1, 1, colour[0], 0, 0, 0, 0},
           {l + 17, t + 9, 1, 1, colour[0], 1, 1, 1, 1}, {l + 17, t, 1, 1, colour[0], 1, 0, 1, 0}};
      d.set_texture(0, textures[1]);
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

std::vector<uint32_t> picture(int threads, soft_simd simd) {
  soft_device d;
  d.set_threads(threads);
  d.set_simd(simd);
  EXPECT_TRUE(d.create_frame(160, 120));
  draw_scene(d);
  // Drawn twice over: the pool runs more than once.
  draw_scene(d);
  return std::vector<uint32_t>(d.frame(), d.frame() + 160 * 120);
}

}  // namespace

TEST(SoftDeviceThreads, EveryBandSplitAndInstructionSetGivesTheSamePixels) {
  const std::vector<uint32_t> reference = picture(1, soft_simd::scalar);
  struct config {
    int threads;
    soft_simd simd;
  } configs[] = {{1, soft_simd::sse2},   {2, soft_simd::sse2},   {2, soft_simd::avx2},  {3, soft_simd::avx2},
                 {8, soft_simd::scalar}, {8, soft_simd::avx2},   {1, soft_simd::avx512}, {3, soft_simd::avx512}};
  for (const config& c : configs) {
    SCOPED_TRACE(testing::Message() << c.threads << " threads, instruction set " << int(c.simd));
    const std::vector<uint32_t> p = picture(c.threads, c.simd);
    for (size_t i = 0; i < p.size(); ++i)
      ASSERT_EQ(p[i], reference[i]) << "pixel " << i % 160 << "," << i / 160;
  }
}

TEST(SoftDeviceThreads, AskedInstructionSetIsUsedWhereThereAndFallsBackElsewhere) {
  soft_device d;
  d.set_simd(soft_simd::scalar);
  EXPECT_EQ(d.simd(), soft_simd::scalar);
  d.set_simd(soft_simd::sse2);
  EXPECT_EQ(d.simd(), soft_simd::sse2);  // every x86-64 processor has it
  d.set_simd(soft_simd::avx512);
  EXPECT_EQ(d.simd(), soft_device::best_simd());
  d.set_simd(soft_simd::avx2);
  EXPECT_EQ(d.simd(), std::min(soft_device::best_simd(), soft_simd::avx2));
  d.set_threads(0);
  EXPECT_GE(d.threads(), 1);
  d.set_threads(1);
  EXPECT_EQ(d.threads(), 1);
}

TEST(WorkerPoolThreads, RunsEveryTaskOnceWhateverTheCounts) {
  for (int threads : {1, 2, 5}) {
    platform::worker_pool pool(threads);
    EXPECT_EQ(pool.threads(), threads);
    for (int count : {0, 1, 3, 64}) {
      for (int round = 0; round < 20; ++round) {
        std::vector<std::atomic<int>> runs(size_t(count) + 1);
        struct context {
          std::vector<std::atomic<int>>* runs;
        } ctx{&runs};
        pool.run(count, [](void* c, int i) { (*static_cast<context*>(c)->runs)[size_t(i)]++; }, &ctx);
        for (int i = 0; i < count; ++i) ASSERT_EQ(runs[size_t(i)].load(), 1) << threads << " " << count << " " << i;
        ASSERT_EQ(runs[size_t(count)].load(), 0);
      }
    }
  }
}

TEST(WorkerPoolThreads, OneThreadRunsOnTheCaller) {
  platform::worker_pool pool(1);
  std::thread::id where;
  pool.run(1, [](void* c, int) { *static_cast<std::thread::id*>(c) = std::this_thread::get_id(); }, &where);
  EXPECT_EQ(where, std::this_thread::get_id());
}

TEST(WorkerPoolThreads, RunsOnAsFewThreadsAsAskedAndEveryTaskOnce) {
  platform::worker_pool pool(5);
  for (int use : {1, 2, 3, 0, 9}) {
    for (int round = 0; round < 20; ++round) {
      // Runs of different sizes in turn: a worker left out of one run takes part in the next.
      for (int count : {7, 64}) {
        std::vector<std::atomic<int>> runs(static_cast<size_t>(count));
        std::mutex mutex;
        std::set<std::thread::id> threads;
        struct context {
          std::vector<std::atomic<int>>* runs;
          std::mutex* mutex;
          std::set<std::thread::id>* threads;
        } ctx{&runs, &mutex, &threads};
        pool.run(
            count,
            [](void* c, int i) {
              context& x = *static_cast<context*>(c);
              (*x.runs)[size_t(i)]++;
              std::lock_guard<std::mutex> lock(*x.mutex);
              x.threads->insert(std::this_thread::get_id());
            },
            &ctx, use);
        for (int i = 0; i < count; ++i) ASSERT_EQ(runs[size_t(i)].load(), 1) << use << " " << count << " " << i;
        ASSERT_LE(int(threads.size()), use > 0 ? use : 5) << use;
        if (use == 1) {
          ASSERT_EQ(*threads.begin(), std::this_thread::get_id());
        }
      }
    }
  }
}
