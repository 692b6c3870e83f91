// A clock for whole runs of the engine: its time moves only when the test
// advances it, and a sleep on it moves the time on instead of waiting. It
// has no high-resolution counter, so the engine's timers read its
// milliseconds. Safe to read from any thread.
#pragma once

#include <atomic>
#include <cstdint>

#include "engine/e_timer.h"

namespace test_support {

class stepped_clock : public e_engine::i_clock {
 public:
  explicit stepped_clock(uint32_t start_ms = 100000) : now(start_ms) {}

  uint32_t time_ms() override { return now.load(); }
  bool counter(int64_t*) override { return false; }
  bool frequency(int64_t*) override { return false; }
  void sleep(uint32_t milliseconds) override {
    slept += milliseconds;
    now += milliseconds;
  }

  void advance(uint32_t milliseconds) { now += milliseconds; }

  std::atomic<uint32_t> now;
  // Every millisecond slept on this clock.
  std::atomic<uint64_t> slept{0};
};

}  // namespace test_support
