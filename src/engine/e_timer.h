// Time for the frame function: a replaceable clock, the high-resolution timer
// and the timer manager that counts frames and update steps per second.
#pragma once

#include <cstdint>

namespace e_engine {

// The time source. The real one reads the platform clocks; tests install a fake.
class i_clock {
 public:
  virtual ~i_clock() {}
  // Wrapping 32-bit milliseconds.
  virtual uint32_t time_ms() = 0;
  // High-resolution counter; false when there is none.
  virtual bool counter(int64_t* ticks) = 0;
  virtual bool frequency(int64_t* ticks_per_second) = 0;
  // Waits that long on this clock: the real one blocks the calling thread; a
  // test's clock may move its time on instead.
  virtual void sleep(uint32_t milliseconds);
};

i_clock* get_clock();
// Installs a clock; null restores the real one. The caller keeps ownership.
void set_clock(i_clock* clock);

// Milliseconds of a counter reading, divided before multiplying so that
// large readings (months of uptime) do not overflow.
int64_t counter_to_ms(int64_t ticks, int64_t frequency);

class s_hi_timer {
 public:
  enum : int { start = 0, stop = 1, reset = 2, elapsed = 3, absolute = 4 };
  s_hi_timer();
  uint32_t command(int code);

 private:
  int64_t now();
  int64_t to_ms(int64_t reading) const;

  int64_t i_base = 0;
  int64_t i_stop_time = 0;
  int64_t i_frequency = 0;
  bool b_has_counter = false;
  bool b_stopped = true;
};

class s_timer_manager {
 public:
  s_timer_manager();
  void set_update_step(uint32_t ms) { i_update_step = ms; }
  void restart_first_timer() { timer_first.command(s_hi_timer::start); }
  // Latches the frames and update steps of the last second once more than
  // 999 ms have gone since the previous latch.
  void count_second();

 protected:
  uint32_t i_update_step = 10;
  s_hi_timer timer_first;
  s_hi_timer timer_second;
  s_hi_timer timer_count;
  uint32_t i_frames = 0;
  uint32_t i_frames_per_second = 0;
  uint32_t i_updates = 0;
  uint32_t i_updates_per_second = 0;
};

}  // namespace e_engine
