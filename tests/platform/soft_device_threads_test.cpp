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
#include "soft_test_scene.h"
#include "soft_test_vertex.h"
#include "platform/worker_pool.h"

using platform::soft_blend;
using platform::soft_device;
using platform::soft_primitive;
using platform::soft_simd;
using platform::soft_stage_op;
using platform::soft_vertex_layout;

namespace {

using soft_test::draw_scene;

// Renders the shared test scene into a 160 by 120 frame with the given thread count and
// instruction set, then copies the frame out. The copy assumes the 160 by 120 size passed to
// create_frame, so the two must change together.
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

// Every configuration is compared with the one-thread plain C++ picture, pixel by pixel. The first
// mismatch stops the loop and prints its coordinates: index 16005 is reported as 5,100 (16005 %
// 160 and 16005 / 160).
TEST(SoftDeviceThreads, EveryBandSplitAndInstructionSetGivesTheSamePixels) {
  const std::vector<uint32_t> reference = picture(1, soft_simd::scalar);
  struct config {
    int threads;
    soft_simd simd;
  } configs[] = {{1, soft_simd::sse2},   {2, soft_simd::sse2},   {2, soft_simd::avx2},  {3, soft_simd::avx2},
                 {8, soft_simd::scalar}, {8, soft_simd::avx2},   {1, soft_simd::avx512}, {3, soft_simd::avx512}};
  for (const config& c : configs) {
    // The instruction set is printed as an int, so failure messages show the enum's underlying
    // value.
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
  // Asking for AVX-512 reports best_simd(), so on a processor without it the device falls back to
  // the best set it has.
  EXPECT_EQ(d.simd(), soft_device::best_simd());
  d.set_simd(soft_simd::avx2);
  // std::min compares the enum's underlying values, so this expects an AVX2 request to drop to the
  // best set whenever that set is lower.
  EXPECT_EQ(d.simd(), std::min(soft_device::best_simd(), soft_simd::avx2));
  // A request for zero threads must still leave at least one.
  d.set_threads(0);
  EXPECT_GE(d.threads(), 1);
  d.set_threads(1);
  EXPECT_EQ(d.threads(), 1);
}

// Twenty rounds of each thread and task count give races a chance to appear. A count of 0 checks
// that an empty run calls nothing.
TEST(WorkerPoolThreads, RunsEveryTaskOnceWhateverTheCounts) {
  for (int threads : {1, 2, 5}) {
    platform::worker_pool pool(threads);
    EXPECT_EQ(pool.threads(), threads);
    for (int count : {0, 1, 3, 64}) {
      for (int round = 0; round < 20; ++round) {
        // There is one spare slot past count that must stay zero, which catches a task index run
        // out of range. The counters are atomic because tasks increment them concurrently.
        std::vector<std::atomic<int>> runs(size_t(count) + 1);
        struct context {
          std::vector<std::atomic<int>>* runs;
        } ctx{&runs};
        // The lambda captures nothing, so it converts to a plain function pointer, and its state
        // travels through the void* context.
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
        // The mutex guards the set, which is not safe to insert into from several threads. The
        // counters need no lock.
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
        // The number of distinct threads seen must not exceed the limit; for use 0 the bound is
        // the pool's 5 threads.
        ASSERT_LE(int(threads.size()), use > 0 ? use : 5) << use;
        if (use == 1) {
          // With a limit of one, every task must run on the calling thread.
          ASSERT_EQ(*threads.begin(), std::this_thread::get_id());
        }
      }
    }
  }
}
