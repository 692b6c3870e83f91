// Fakes for the application tests: a clock the test moves, an event source
// the test fills, a listener that records what the application asked of it,
// and an application whose timing state the test can see.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <SDL.h>

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "common/test_support.h"
#include "engine/e_app_impl.h"
#include "graph_null.h"
#include "engine/e_timer.h"
#include "engine/i_gui_mgr.h"
#include "platform/window.h"

namespace app_test {

class fake_clock : public e_engine::i_clock {
 public:
  uint32_t now = 100000;
  bool has_counter = false;
  int64_t ticks = 0;
  int64_t ticks_per_second = 1000000000;
  // Added after every read, so a loop that runs on its own sees time pass.
  uint32_t step_per_read = 0;
  // Sleeps take no real time: they move the time on and are counted.
  uint32_t slept = 0;
  void sleep(uint32_t milliseconds) override {
    slept += milliseconds;
    now += milliseconds;
  }
  uint32_t time_ms() override {
    uint32_t t = now;
    now += step_per_read;
    return t;
  }
  bool counter(int64_t* t) override {
    *t = ticks;
    return has_counter;
  }
  bool frequency(int64_t* f) override {
    *f = ticks_per_second;
    return has_counter;
  }
};

// Installs a fake clock for the lifetime of the object.
struct scoped_clock {
  fake_clock clock;
  scoped_clock() { e_engine::set_clock(&clock); }
  ~scoped_clock() { e_engine::set_clock(nullptr); }
};

class recording_listener : public e_gui::i_gui_mgr {
 public:
  std::vector<std::string> calls;
  int updates = 0;
  bool dirty = true;
  std::function<void()> on_draw;
  std::function<void()> on_update;
  std::function<void()> on_close;

  bool init() override { return true; }
  void update(uint32_t step_ms) override {
    ++updates;
    calls.push_back("update " + std::to_string(step_ms));
    if (on_update) on_update();
  }
  void pre_draw() override { calls.push_back("pre_draw"); }
  void post_draw() override { calls.push_back("post_draw"); }
  void draw() override {
    calls.push_back("draw");
    dirty = false;
    if (on_draw) on_draw();
  }
  void flush_deleted() override { calls.push_back("flush_deleted"); }
  bool is_dirty() override { return dirty; }
  void set_dirty() override { dirty = true; }
  uint32_t* get_root_color() override { return nullptr; }
  void on_left_down(float x, float y) override { mouse("left_down", x, y); }
  void on_left_up(float x, float y) override { mouse("left_up", x, y); }
  void on_right_down(float x, float y) override { mouse("right_down", x, y); }
  void on_right_up(float x, float y) override { mouse("right_up", x, y); }
  void on_mouse_move(float x, float y) override { mouse("mouse_move", x, y); }
  void on_char(int c) override { calls.push_back("char " + std::to_string(c)); }
  void on_key_down(int key) override { calls.push_back("key " + std::to_string(key)); }
  bool notify_focused() override {
    calls.push_back("close");
    if (on_close) on_close();
    return true;
  }

  // Where the last mouse entry said the cursor was.
  e_engine::s_point last_pos{-1.0f, -1.0f};
  void mouse(const char* call, float x, float y) {
    calls.push_back(call);
    last_pos = e_engine::s_point{x, y};
  }

  int count(const std::string& call) const {
    int n = 0;
    for (auto& c : calls) n += c == call;
    return n;
  }
};

// A renderer that counts frames and can refuse the full-screen switch.
class counting_graph : public e_engine::s_graph_null {
 public:
  int begins = 0;
  int presents = 0;
  int switches = 0;
  bool fullscreen_ok = true;
  // The ready flag alone: a usable device whose last frame failed.
  bool ready = true;
  counting_graph() : s_graph_null(nullptr) { b_ready = true; }
  bool is_ready() override { return ready; }
  bool begin_scene() override {
    ++begins;
    return true;
  }
  void present() override { ++presents; }
  bool switch_to_fullscreen() override {
    ++switches;
    return fullscreen_ok;
  }
  bool switch_to_windowed() override {
    ++switches;
    return true;
  }
};

// Events the test queued; the log shows when each was taken.
class fake_event_source : public platform::event_source {
 public:
  std::deque<platform::event> events;
  std::vector<std::string>* log = nullptr;
  int waits = 0;

  void add(platform::event_kind kind, uint32_t key = 0, uint8_t ch = 0) {
    platform::event e;
    e.kind = kind;
    e.key = key;
    e.ch = ch;
    e.x = 5;
    e.y = 5;
    events.push_back(e);
  }
  bool poll(platform::event& e) override {
    if (events.empty()) return false;
    e = events.front();
    events.pop_front();
    if (log) log->push_back("event " + std::to_string(int(e.kind)));
    return true;
  }
  // Runs before each look for a waiting request: one can arrive mid-wait.
  std::function<void()> on_quit_check;
  bool quit_waiting() override {
    if (on_quit_check) on_quit_check();
    for (const platform::event& e : events)
      if (e.kind == platform::event_kind::quit) return true;
    return false;
  }
  void wait() override {
    ++waits;
    // A loop waiting on an empty queue would wait for ever: end it (back
    // in front, two requests to end from outside end any loop).
    if (events.empty()) {
      ADD_FAILURE() << "the loop waits with no event left";
      for (auto kind : {platform::event_kind::restored, platform::event_kind::focus_gained,
                        platform::event_kind::quit, platform::event_kind::quit})
        add(kind);
    }
  }
};

// The application with its timing state open to the tests. Its log goes to
// a fresh per-user folder.
class test_app : public e_engine::s_app {
 public:
  test_app() : s_app("Quillmoor", "Tarnwick\\Ambervale") {}
  using s_app::i_draw_clock;
  using s_app::i_frame_rate;
  using s_app::i_frame_rate_cap;
  using s_app::i_frames;
  using s_app::i_last_time;
  using s_app::i_update_accumulator;
  using s_app::p_graph;
  using s_app::p_mgr_cursor;
  using s_app::p_window;
  ~test_app() override {
    // Tests hand the renderer over; shutdown may already have freed it.
    delete p_graph;
    p_graph = nullptr;
  }
};

// Points the per-user folder at a fresh temporary folder; returns the log path.
inline std::string use_temp_user_folder() {
  std::string dir = test_support::temp_dir();
  setenv("XDG_DATA_HOME", dir.c_str(), 1);
  return dir + "Quillmoor/Tarnwick/Ambervale/logs/log.txt";
}

// The application on SDL's dummy video driver: a window without a display.
// The log goes to a fresh per-user folder.
struct dummy_video_test : ::testing::Test {
  std::string log_path;
  void SetUp() override {
    log_path = use_temp_user_folder();
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) GTEST_SKIP() << "no dummy video driver";
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    test_support::clear_messages();
  }
  void TearDown() override {
    unsetenv("SDL_VIDEODRIVER");
    unsetenv("SDL_AUDIODRIVER");
  }
  std::string log() { return test_support::read_file(log_path); }
};

}  // namespace app_test
