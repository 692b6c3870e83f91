#include <gtest/gtest.h>

#include <algorithm>
#include <deque>

#include "app_test_fakes.h"
#include "common/stepped_clock.h"
#include "engine/e_win_os.h"

using namespace app_test;
using platform::event_kind;

namespace {

// The window procedure and message loop fed by a fake event source, without
// a real window.
struct WindowLoop : ::testing::Test {
  std::string log_path = use_temp_user_folder();
  scoped_clock clock;
  test_app app;
  recording_listener listener;
  fake_event_source source;
  e_engine::s_window_os window{&app};

  WindowLoop() {
    app.set_listener(&listener);
    window.set_event_source(&source);
    source.log = &listener.calls;
    clock.clock.step_per_read = 5;
    test_support::clear_messages();
  }
  void feed(event_kind kind) {
    source.add(kind);
    platform::event e;
    source.poll(e);
    window.handle_event(e);
  }
};

}  // namespace

TEST_F(WindowLoop, CaptureCountsHeldButtons) {
  struct step {
    event_kind kind;
    int count;
    bool captured;
  };
  std::vector<std::vector<step>> cases = {
      {{event_kind::left_down, 1, true},
       {event_kind::right_down, 2, true},
       {event_kind::left_up, 1, true},
       {event_kind::right_up, 0, false}},
      {{event_kind::left_up, 0, false}},  // a release without a press
      {{event_kind::right_down, 1, true}, {event_kind::left_down, 2, true}, {event_kind::right_up, 1, true},
       {event_kind::left_up, 0, false}},
  };
  for (auto& sequence : cases) {
    window.set_capture_count(0);
    for (size_t i = 0; i < sequence.size(); ++i) {
      SCOPED_TRACE(i);
      feed(sequence[i].kind);
      EXPECT_EQ(window.get_capture_count(), sequence[i].count);
      EXPECT_EQ(window.has_capture(), sequence[i].captured);
    }
  }
}

TEST_F(WindowLoop, LostCaptureClearsTheCount) {
  feed(event_kind::left_down);
  feed(event_kind::right_down);
  feed(event_kind::focus_lost);  // the system took the capture away
  feed(event_kind::focus_gained);
  feed(event_kind::mouse_move);
  EXPECT_EQ(window.get_capture_count(), 0);
}

TEST_F(WindowLoop, EventsReachTheApplication) {
  source.add(event_kind::left_down);
  source.add(event_kind::left_up);
  source.add(event_kind::left_down);  // the second press of a double click
  source.add(event_kind::left_up);
  source.add(event_kind::key_down, 0x1B);
  source.add(event_kind::character, 0, 27);
  source.add(event_kind::character, 0, 0xE0);
  platform::event e;
  listener.calls.clear();
  source.log = nullptr;
  while (source.poll(e)) window.handle_event(e);
  EXPECT_EQ(listener.calls, (std::vector<std::string>{"left_down", "left_up", "left_down", "left_up", "key 27",
                                                      "char 27", "char -32"}));
}

TEST_F(WindowLoop, ExposeRedrawsOnlyOnceReady) {
  listener.dirty = false;
  feed(event_kind::expose);
  EXPECT_FALSE(listener.dirty);
}

TEST_F(WindowLoop, NoTicksWhileInactive) {
  source.add(event_kind::focus_lost);
  source.add(event_kind::mouse_move);
  source.add(event_kind::minimized);
  source.add(event_kind::focus_gained);  // still minimised
  source.add(event_kind::restored);
  listener.on_update = [&] {
    if (listener.updates == 3) app.quit();
  };
  window.message_loop();
  // Find where the window became active again; no update comes before it.
  auto restored = std::find(listener.calls.begin(), listener.calls.end(),
                            "event " + std::to_string(int(event_kind::restored)));
  ASSERT_NE(restored, listener.calls.end());
  auto first_update = std::find(listener.calls.begin(), listener.calls.end(), "update 10");
  // The very first pass ticks once before the focus loss is taken.
  auto lost = std::find(listener.calls.begin(), listener.calls.end(),
                        "event " + std::to_string(int(event_kind::focus_lost)));
  for (auto it = lost; it != restored; ++it) EXPECT_NE(*it, "update 10");
  EXPECT_TRUE(first_update < lost || first_update > restored);
  EXPECT_GE(source.waits, 3);
}

TEST_F(WindowLoop, CloseReachesTheGameAndQuitEndsTheLoopAfterOneTick) {
  source.add(event_kind::close_request);
  int ticks_after_close = 0;
  bool closed = false;
  listener.on_close = [&] {
    closed = true;
    app.quit();
  };
  listener.on_update = [&] { ticks_after_close += closed; };
  window.message_loop();
  EXPECT_TRUE(closed);
  EXPECT_EQ(ticks_after_close, 1);
  EXPECT_TRUE(test_support::messages().empty()) << "a quit through the game shows no box";
}

// The system's request to end (SIGTERM and the like) takes the close
// button's road: the game decides. A second one ends the loop whatever the
// game answers, after the game has had the close again. Minimised, no tick
// runs before a request, and the loop ends all the same; once the game has
// refused one, ticks run until it ends, so a game that refused while locked
// reaches the end of its lock with nobody bringing the window back.
TEST_F(WindowLoop, QuitsFromOutsideAreClosesAndASecondOneEndsTheLoop) {
  struct quit_case {
    const char* name;
    bool minimised;
    int requests;
    int refusals;  // closes the game refuses before it quits
    int closes;
    int quit_at_update;  // updates after a refused close until the game quits by itself; 0 never
  } cases[] = {
      {"the game quits", false, 2, 0, 1, 0},
      {"the game refuses once", false, 2, 1, 2, 0},
      {"the game refuses always", false, 2, 1000, 2, 0},
      {"minimised, the game quits", true, 2, 0, 1, 0},
      {"minimised, the game refuses always", true, 2, 1000, 2, 0},
      {"minimised, one request refused until the game's lock ends", true, 1, 1000, 1, 3},
  };
  for (const quit_case& c : cases) {
    SCOPED_TRACE(c.name);
    test_app game_app;
    recording_listener game;
    fake_event_source input;
    e_engine::s_window_os game_window{&game_app};
    game_app.set_listener(&game);
    game_window.set_event_source(&input);
    test_support::clear_messages();
    if (c.minimised) input.add(event_kind::minimized);
    for (int i = 0; i < c.requests; ++i) input.add(event_kind::quit);
    int closes = 0, updates_before = 0, updates_after = 0;
    game.on_close = [&] {
      if (++closes > c.refusals) game_app.quit();
    };
    game.on_update = [&] {
      (closes > 0 ? updates_after : updates_before) += 1;
      if (c.quit_at_update && updates_after == c.quit_at_update) game_app.quit();
    };
    game_window.message_loop();
    EXPECT_EQ(closes, c.closes);
    if (c.minimised) {
      EXPECT_EQ(updates_before, 0);
    }
    if (c.quit_at_update) {
      EXPECT_EQ(updates_after, c.quit_at_update);
    }
    EXPECT_TRUE(test_support::messages().empty()) << "no box";
  }
}

// At the start the request waits behind the window's first events: it is
// taken before any tick, so no frame is drawn for a game that ends.
TEST_F(WindowLoop, ARequestToEndBehindOtherInputIsTakenBeforeAnyTick) {
  for (auto kind : {event_kind::focus_gained, event_kind::expose, event_kind::mouse_move, event_kind::quit})
    source.add(kind);
  bool closed = false;
  int updates_before = 0;
  listener.on_close = [&] {
    closed = true;
    app.quit();
  };
  listener.on_update = [&] { updates_before += !closed; };
  window.message_loop();
  EXPECT_TRUE(closed);
  EXPECT_EQ(updates_before, 0);
}

// The application's sleep (the settling after the switch to full screen)
// ends early once the system's request to end waits in the input, and
// leaves the request there for the message loop.
TEST_F(WindowLoop, TheApplicationsSleepEndsOnceTheSystemAsksToEnd) {
  app.p_window = new e_engine::s_window_os(&app);
  app.p_window->set_event_source(&source);
  app.sleep(1500);
  EXPECT_EQ(clock.clock.slept, 1500u) << "nobody asked";

  int checks = 0;
  source.on_quit_check = [&] {
    if (++checks == 20) source.add(event_kind::quit);
  };
  clock.clock.slept = 0;
  app.sleep(1500);
  EXPECT_EQ(clock.clock.slept, 190u) << "19 slices of 10 ms before the request";
  ASSERT_EQ(source.events.size(), 1u);
  EXPECT_EQ(source.events.front().kind, event_kind::quit);
  clock.clock.slept = 0;
  app.sleep(1500);
  EXPECT_EQ(clock.clock.slept, 0u) << "a request still waiting";
}

// The input calls carry the position the cursor manager polled from the
// window's snapshot, which the event updated just before.
TEST_F(WindowLoop, MouseInputCarriesThePolledPosition) {
  app.p_mgr_cursor = new e_cursor::s_cursor_mgr(&app);
  app.p_mgr_cursor->set_cursor_query([this](platform::cursor_snapshot* s) { return window.get_cursor_snapshot(s); });
  struct {
    event_kind kind;
    float x, y;
    bool inside;
  } cases[] = {{event_kind::mouse_move, 10, 20, true},
               {event_kind::left_down, 799, 599, true},
               {event_kind::left_up, 900, 20, false}};  // released outside, captured
  for (const auto& c : cases) {
    platform::event e;
    e.kind = c.kind;
    e.x = c.x;
    e.y = c.y;
    window.handle_event(e);
    EXPECT_EQ(listener.last_pos.x, c.x);
    EXPECT_EQ(listener.last_pos.y, c.y);
    EXPECT_EQ(app.is_cursor_inside(), c.inside);
  }
  delete app.p_mgr_cursor;
  app.p_mgr_cursor = nullptr;
}

namespace {

// Ten seconds of a game standing still, on the stepped clock, with two
// inputs on the way. The source's time is that clock: a loop that spins
// sees a millisecond pass at each poll that finds nothing; a loop that
// waits sees the clock move by the wait it asks for, up to the next input.
class idle_source : public platform::event_source {
 public:
  idle_source(test_support::stepped_clock* clock, bool honours_waits) : p_clock(clock), b_waits(honours_waits) {}

  struct timed {
    uint32_t at;
    event_kind kind;
  };
  std::deque<timed> inputs;
  int polls = 0;
  int waits = 0;
  uint64_t waited_ms = 0;

  bool poll(platform::event& e) override {
    ++polls;
    if (!inputs.empty() && inputs.front().at <= p_clock->now) {
      e = platform::event{};
      e.kind = inputs.front().kind;
      e.key = 0x25;
      inputs.pop_front();
      return true;
    }
    if (!b_waits) p_clock->advance(1);
    return false;
  }
  void wait() override { ADD_FAILURE() << "the window is active: no endless wait"; }
  void wait_for(uint32_t ms) override {
    ++waits;
    if (!b_waits) return;
    EXPECT_GT(ms, 0u) << "a wait is asked for only when nothing is due";
    if (!inputs.empty()) ms = std::min<uint32_t>(ms, inputs.front().at - p_clock->now);
    p_clock->advance(ms);
    waited_ms += ms;
  }

 private:
  test_support::stepped_clock* p_clock;
  bool b_waits;
};

struct idle_run {
  std::vector<std::string> steps_and_frames;  // "update <ms>", "draw <ms>": ms since the start
  std::vector<std::string> inputs;            // when each input reached the game
  int frames = 0;                             // frames drawn
  int polls = 0, waits = 0;
  uint64_t waited_ms = 0;
};

idle_run run_idle(bool honours_waits) {
  use_temp_user_folder();
  test_support::stepped_clock clock;
  e_engine::set_clock(&clock);
  idle_run out;
  {
    test_app app;
    recording_listener listener;
    app.p_graph = new counting_graph();
    app.set_listener(&listener);
    app.i_last_time = clock.now;
    idle_source source(&clock, honours_waits);
    const uint32_t start = clock.now;
    source.inputs = {{start + 5003, event_kind::mouse_move}, {start + 7777, event_kind::key_down}};
    e_engine::s_window_os window{&app};
    window.set_event_source(&source);
    const auto since = [&] { return std::to_string(clock.now - start); };
    // Something moves all the time (an animation): every frame draws.
    listener.on_update = [&] {
      out.steps_and_frames.push_back("update " + since());
      listener.dirty = true;
      if (clock.now - start >= 10000) app.quit();
    };
    listener.on_draw = [&] {
      out.steps_and_frames.push_back("draw " + since());
      ++out.frames;
    };
    listener.calls.clear();
    window.message_loop();
    for (const std::string& call : listener.calls)
      if (call == "mouse_move" || call.rfind("key", 0) == 0) out.inputs.push_back(call);
    out.polls = source.polls;
    out.waits = source.waits;
    out.waited_ms = source.waited_ms;
    EXPECT_EQ(listener.updates, 1000);
  }
  e_engine::set_clock(nullptr);
  return out;
}

}  // namespace

// Standing still, the loop waits between the update steps and frames
// instead of asking for them again and again; they come at the same times
// as from a loop that spins, and input still comes at once.
TEST(IdleLoop, WaitsBetweenStepsAndFramesWithTheSameStepsAndFrames) {
  const idle_run spinning = run_idle(false);
  const idle_run waiting = run_idle(true);
  EXPECT_EQ(waiting.steps_and_frames, spinning.steps_and_frames);
  EXPECT_EQ(waiting.frames, spinning.frames);
  EXPECT_GT(waiting.frames, 500);
  EXPECT_EQ(waiting.inputs, (std::vector<std::string>{"mouse_move", "key 37"}));
  EXPECT_EQ(waiting.inputs, spinning.inputs);
  // Every millisecond of the ten seconds passed in a wait; each wait
  // followed a tick with nothing to do, and each tick with nothing to do
  // followed one that had work or an input.
  EXPECT_EQ(waiting.waited_ms, 10000u);
  EXPECT_LE(waiting.polls, 2 * (1000 + waiting.frames) + 6);
  EXPECT_GE(spinning.polls, 10000);
}
