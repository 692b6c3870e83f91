/*
 * Tests of the application's frame loop, its high-resolution timer, its draw-mode switch and its
 * listener hand-off, all driven by the fake clock, renderer and listener so that no real time
 * passes. The FrameLoop fixture hands the counting renderer to the application, which deletes it
 * on destruction, and resets the timing state so that each tick_after(dt) sees exactly dt
 * milliseconds. The tests then read the application's counters and the listener's call log to
 * check how a tick turns elapsed time into update steps and frames.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "app_test_fakes.h"
#include "common/test_support.h"

using namespace app_test;

namespace {

struct FrameLoop : ::testing::Test {
  std::string log_path = use_temp_user_folder();
  scoped_clock clock;
  test_app app;
  recording_listener listener;
  // Owned by the application once assigned below; test_app's destructor deletes it.
  counting_graph* graph = new counting_graph();

  FrameLoop() {
    app.p_graph = graph;
    app.set_listener(&listener);
    // An empty accumulator and a clock that has just been read.
    app.i_last_time = clock.clock.now;
    app.i_update_accumulator = 0;
    app.i_draw_clock = 0;
  }
  // One tick dt milliseconds after the previous one.
  int tick_after(uint32_t dt) {
    clock.clock.now += dt;
    return app.tick();
  }
};

}  // namespace

TEST_F(FrameLoop, UpdateStepsPerTick) {
  struct {
    uint32_t dt;
    int steps;
    uint32_t left;
  } cases[] = {{30, 3, 0}, {35, 3, 5}, {499, 49, 9}, {500, 1, 0}, {600, 1, 0}, {9, 0, 9}};
  for (auto& c : cases) {
    SCOPED_TRACE(c.dt);
    // Reset for each case, so the remainder of one case does not carry into the next.
    app.i_update_accumulator = 0;
    listener.updates = 0;
    tick_after(c.dt);
    EXPECT_EQ(listener.updates, c.steps);
    EXPECT_EQ(app.i_update_accumulator, c.left);
  }
}

TEST_F(FrameLoop, StepsWithoutListenerAreKept) {
  app.set_listener(nullptr);
  tick_after(35);
  // With no listener to step, the whole 35 ms stays in the accumulator.
  EXPECT_EQ(app.i_update_accumulator, 35u);
}

TEST_F(FrameLoop, FrameRateRisesPerTimedFrameToTheCap) {
  app.i_frame_rate = 10;
  app.i_frame_rate_cap = 12;
  // Each timed frame raises the rate by one until it reaches the cap: 10 goes to 11, then 12, then
  // stays at 12.
  for (int expected : {11, 12, 12}) {
    listener.dirty = true;
    tick_after(100);
    EXPECT_EQ(app.i_frame_rate, expected);
  }
  EXPECT_EQ(graph->presents, 3);
}

TEST_F(FrameLoop, SlowFramesLowerTheRateDownToTwo) {
  struct {
    int16_t rate;
    uint32_t draw_ms;
    int16_t expected;
  } cases[] = {{3, 500, 2}, {2, 500, 2}, {10, 499, 11}, {60, 499, 60}};
  app.i_frame_rate_cap = 60;
  for (auto& c : cases) {
    SCOPED_TRACE(c.rate);
    app.i_frame_rate = c.rate;
    listener.dirty = true;
    // The draw itself moves the clock on, so the loop measures how long drawing took.
    listener.on_draw = [&] { clock.clock.now += c.draw_ms; };
    tick_after(1000);
    EXPECT_EQ(app.i_frame_rate, c.expected);
  }
}

TEST_F(FrameLoop, FrameWaitsForItsInterval) {
  app.i_frame_rate = 60;  // interval 16 ms
  app.i_frame_rate_cap = 60;
  struct {
    uint32_t dt;
    int presents;
  } cases[] = {{15, 0}, {1, 1}};
  for (auto& c : cases) {
    listener.dirty = true;
    tick_after(c.dt);
    EXPECT_EQ(graph->presents, c.presents);
  }
  EXPECT_EQ(app.i_draw_clock, 0u);
}

TEST_F(FrameLoop, UnchangedTreeIsNeitherDrawnNorPresented) {
  listener.dirty = false;
  tick_after(200);
  EXPECT_EQ(graph->begins, 0);
  EXPECT_EQ(graph->presents, 0);
  EXPECT_EQ(app.i_frames, 1u);  // the frame still counts

  listener.dirty = true;
  listener.calls.clear();
  tick_after(200);
  EXPECT_EQ(graph->presents, 1);
  std::vector<std::string> draws;
  for (auto& c : listener.calls)
    if (c != "update 10") draws.push_back(c);
  EXPECT_EQ(draws, (std::vector<std::string>{"pre_draw", "draw", "post_draw", "flush_deleted"}));
}

TEST_F(FrameLoop, RendererNotReadyTriesAFrameEveryTick) {
  graph->ready = false;
  listener.dirty = false;
  for (int i = 0; i < 3; ++i) tick_after(1);
  // Each try redraws the whole tree on the device coming back.
  EXPECT_EQ(graph->begins, 3);
  EXPECT_EQ(graph->presents, 3);
  graph->ready = true;
  tick_after(1);
  // The fourth tick comes 1 ms after the third, which is within the interval.
  EXPECT_EQ(graph->presents, 3) << "a ready renderer waits for the interval";
}

TEST_F(FrameLoop, QuitStillRunsTheTickThenStops) {
  EXPECT_EQ(tick_after(20), 1);
  app.quit();
  // After quit the tick still runs its two steps and returns 2 instead of 1, so updates reach 4.
  EXPECT_EQ(tick_after(20), 2);
  EXPECT_EQ(listener.updates, 4);
  EXPECT_EQ(tick_after(20), 2);
}

TEST_F(FrameLoop, PerSecondCountsLatchAfterASecond) {
  app.i_frame_rate = 100;
  app.i_frame_rate_cap = 100;
  EXPECT_EQ(app.get_frames_per_second(), 0);
  EXPECT_EQ(app.get_updates_per_second(), 0);
  for (int i = 0; i < 9; ++i) {
    listener.dirty = true;
    tick_after(111);
  }
  // 999 ms have gone: not more than 999 yet.
  EXPECT_EQ(app.get_updates_per_second(), 0);
  // The tenth tick brings the total to 1000 ms and latches 1000/10 = 100 updates. It comes within
  // the 10 ms frame interval, so it adds no frame and the count stays at 9.
  tick_after(1);
  EXPECT_EQ(app.get_updates_per_second(), 100);
  EXPECT_EQ(app.get_frames_per_second(), 9);
}

TEST(HiTimer, LongUptimeDoesNotOverflow) {
  scoped_clock c;
  c.clock.has_counter = true;
  c.clock.ticks_per_second = 1000000000;  // nanoseconds
  e_engine::s_hi_timer timer;
  // 200 days of nanoseconds: multiplying by 1000 first would overflow.
  const int64_t day_ns = 86400LL * 1000000000LL;
  c.clock.ticks = 200 * day_ns;
  // 200 days of milliseconds exceeds 32 bits, so the expected value is the truncated uint32.
  EXPECT_EQ(timer.command(e_engine::s_hi_timer::absolute), uint32_t(200LL * 86400000LL));
  // Conversion rounds down: 1999999 ns adds 1 ms, not 2.
  EXPECT_EQ(e_engine::counter_to_ms(200 * day_ns + 1999999, 1000000000), 200LL * 86400000LL + 1);
}

TEST(HiTimer, StoppedSpanIsSkipped) {
  scoped_clock c;
  c.clock.now = 1000;
  e_engine::s_hi_timer timer;
  c.clock.now = 1100;
  timer.command(e_engine::s_hi_timer::stop);
  c.clock.now = 1500;
  timer.command(e_engine::s_hi_timer::start);
  c.clock.now = 1550;
  // The stopped span from 1100 to 1500 is skipped: 100 ms before the stop plus 50 ms after the
  // restart gives 150.
  EXPECT_EQ(timer.command(e_engine::s_hi_timer::elapsed), 150u);
  timer.command(e_engine::s_hi_timer::reset);
  EXPECT_EQ(timer.command(e_engine::s_hi_timer::elapsed), 0u);
  // An unknown command returns 0.
  EXPECT_EQ(timer.command(9), 0u);
}

TEST_F(FrameLoop, FailedFullScreenSwitchKeepsWindowedMode) {
  graph->fullscreen_ok = false;
  // false asks for full screen; a refused switch leaves the application windowed.
  EXPECT_FALSE(app.change_draw_mode(false));
  EXPECT_TRUE(app.is_windowed());
  graph->fullscreen_ok = true;
  EXPECT_TRUE(app.change_draw_mode(false));
  EXPECT_FALSE(app.is_windowed());
  int switches = graph->switches;
  EXPECT_TRUE(app.change_draw_mode(false)) << "already full screen";
  EXPECT_EQ(graph->switches, switches);
}

TEST_F(FrameLoop, InputWithoutListenerDoesNothing) {
  app.set_listener(nullptr);
  e_engine::s_point p{1, 2};
  app.on_left_down(&p);
  app.on_mouse_move(&p);
  app.on_char('a');
  app.on_close();
  app.invalidate();
  app.set_listener(&listener);
  // The byte 0xC6 reaches the listener sign-extended, as -58.
  app.on_char(char(0xC6));
  EXPECT_EQ(listener.calls, (std::vector<std::string>{"char -58"}));
}

// The cursor poll thread invalidates while the game takes its listener away:
// once set_listener(nullptr) has returned, the old listener hears nothing.
TEST(AppListenerThreads, ClearedListenerIsNeverCalledAgain) {
  use_temp_user_folder();
  test_app app;
  struct counting_listener : recording_listener {
    std::atomic<int>* heard = nullptr;
    // invalidate reaches the listener through set_dirty, so this counts each call the poll thread
    // makes.
    void set_dirty() override { ++*heard; }
  };
  std::atomic<int> heard{0}, rounds{0};
  auto* listener = new counting_listener();
  listener->heard = &heard;
  app.set_listener(listener);
  std::atomic<bool> run{true};
  std::thread poll([&] {
    while (run.load()) {
      app.invalidate();
      ++rounds;
    }
  });
  // Taken away while the poll thread is calling it.
  EXPECT_TRUE(test_support::wait_until([&] { return heard.load() >= 100; }));
  app.set_listener(nullptr);
  const int at_clear = heard.load();
  delete listener;  // a later call would also touch freed memory
  const int rounds_at_clear = rounds.load();
  EXPECT_TRUE(test_support::wait_until([&] { return rounds.load() >= rounds_at_clear + 100; }));
  run = false;
  poll.join();
  EXPECT_EQ(heard.load(), at_clear);
}
