/*
 * Supplies time through a replaceable clock kept in an atomic pointer, the real platform clock
 * unless another is installed. s_hi_timer reads counter ticks from it when a positive frequency
 * was given, else milliseconds, and measures from a base that a restart moves past stopped spans.
 * s_timer_manager latches per-second counts from one such timer.
 */
#include "engine/e_timer.h"

#include <atomic>

#include "platform/platform_os.h"

namespace e_engine {

namespace {

class s_real_clock : public i_clock {
 public:
  uint32_t time_ms() override { return platform::time_ms(); }
  bool counter(int64_t* ticks) override {
    *ticks = int64_t(platform::hires_counter());
    return true;
  }
  bool frequency(int64_t* ticks_per_second) override {
    *ticks_per_second = int64_t(platform::hires_frequency());
    return *ticks_per_second > 0;
  }
};

s_real_clock g_real_clock;
std::atomic<i_clock*> g_clock{&g_real_clock};

}  // namespace

i_clock* get_clock() { return g_clock.load(); }

void set_clock(i_clock* clock) { g_clock.store(clock ? clock : &g_real_clock); }

void i_clock::sleep(uint32_t milliseconds) { platform::sleep_ms(milliseconds); }

int64_t counter_to_ms(int64_t ticks, int64_t frequency) {
  if (frequency <= 0) return 0;
  // Whole seconds and remainder apart: ticks 7 at frequency 3 give 2 * 1000 + 1 * 1000 / 3 = 2333.
  return ticks / frequency * 1000 + ticks % frequency * 1000 / frequency;
}

s_hi_timer::s_hi_timer() {
  int64_t f = 0;
  // Without a positive frequency the timer uses the wrapping millisecond clock.
  if (get_clock()->frequency(&f) && f > 0) {
    i_frequency = f;
    b_has_counter = true;
  }
  command(start);
}

int64_t s_hi_timer::now() {
  int64_t ticks = 0;
  if (b_has_counter && get_clock()->counter(&ticks)) return ticks;
  return int64_t(get_clock()->time_ms());
}

int64_t s_hi_timer::to_ms(int64_t reading) const {
  return b_has_counter ? counter_to_ms(reading, i_frequency) : reading;
}

uint32_t s_hi_timer::command(int code) {
  int64_t t = now();
  switch (code) {
    case start:
      // Moves the base forward by the stopped span, so elapsed leaves the pause out; the
      // constructor's first start puts the base at now.
      if (b_stopped)
        i_base += t - i_stop_time;
      else
        i_base = t;
      b_stopped = false;
      return 0;
    case stop:
      i_stop_time = t;
      b_stopped = true;
      return 0;
    case reset:
      i_base = t;
      i_stop_time = 0;
      b_stopped = false;
      return 0;
    case elapsed:
      return uint32_t(to_ms(t - i_base));
    case absolute:
      return uint32_t(to_ms(t));
    default:
      return 0;
  }
}

s_timer_manager::s_timer_manager() {}

void s_timer_manager::count_second() {
  if (timer_count.command(s_hi_timer::elapsed) <= 999) return;
  i_frames_per_second = i_frames;
  i_frames = 0;
  i_updates_per_second = i_updates;
  i_updates = 0;
  timer_count.command(s_hi_timer::reset);
}

}  // namespace e_engine
