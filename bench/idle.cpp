// The game standing still on each screen, counted in work that does not
// depend on the machine's load: frames drawn, tiles drawn again and presents
// skipped per second of game time, beside the CPU time a game second took.
//
//   bench_idle [seconds of game time, 20 by default]
//
// Each screen is reached as a player with a stored profile reaches it (the
// end-to-end harness: SDL's dummy video driver, the software device, a
// stepped clock, no sound): the main menu, each location once its story
// slides were clicked through and its frames have slid in, with whatever
// shows there (the owl's balloon where the owl speaks on entering), and the
// mill's pond, after the balloon is pressed away and the signpost pressed.
// The window is then made full screen on a 1920 x 1080 desktop, as
// bench/idle_cpu.py plays the game, and the game stands still with the
// cursor on the top frame. The CPU time is the process's over those steps
// (the game drawing and presenting, without the waits, the event pump and
// the sound of the real game); it varies with the machine's load, the counts
// do not. Run it under `valgrind --tool=callgrind` for instruction counts.
#include <SDL.h>
#include <time.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

#include "game_folder.h"
#include "common/test_support.h"
#include "e2e/e2e_harness.h"
#include "e2e/walkthrough.h"
#include "engine/e_app_impl.h"
#include "engine/e_graph_dx7.h"
#include "gui/o_obj.h"

namespace {

constexpr int desktop_w = 1920, desktop_h = 1080;
// Where the cursor rests: the top frame, over nothing that answers it.
constexpr float rest_x = 880.0f, rest_y = 24.0f;

double cpu_seconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

struct counts {
  uint64_t steps = 0, flushes = 0, tiles = 0, repeated = 0, presents_skipped = 0;
  double cpu = 0;
};

counts read_counts(e2e::game_run& run) {
  counts c;
  run.run_on_game([&] {
    auto* graph = dynamic_cast<e_engine::s_graph_dx7*>(run.app()->get_graph());
    if (!graph) return;
    const platform::soft_device& d = graph->device();
    c.flushes = d.flushes_drawn();
    c.tiles = d.tiles_drawn();
    c.repeated = d.frames_repeated();
    c.presents_skipped = d.presents_skipped();
  });
  c.steps = uint64_t(run.steps());
  c.cpu = cpu_seconds();
  return c;
}

// The window full screen on the desktop, as a player's first start has it.
void to_desktop(e2e::game_run& run) {
  run.run_on_game([&] {
    auto* app = dynamic_cast<e_engine::s_app*>(run.app());
    if (!app) return;
    if (app->is_windowed()) app->change_draw_mode(false);
    SDL_Window* window = static_cast<SDL_Window*>(app->get_hwnd());
    SDL_SetWindowFullscreen(window, 0);
    SDL_SetWindowSize(window, desktop_w, desktop_h);
  });
}

// One screen: reached by `reach` (false when it was not), then `seconds` of
// game time standing still.
void measure(const char* name, int location, const std::function<bool(e2e::game_run&)>& reach, int seconds) {
  e2e::game_run run(e2e::player_at(location));
  if (!run.started() || run.go_to_main_menu() < 0 || !reach(run)) {
    std::printf("%-14s failed to reach it\n", name);
    return;
  }
  to_desktop(run);
  run.move(rest_x, rest_y);
  run.step(100);  // the window's new size settles
  const counts a = read_counts(run);
  run.step(seconds * 100);
  const counts b = read_counts(run);
  const double game_s = double(b.steps - a.steps) * e2e::game_run::step_ms / 1000.0;
  std::printf("%-14s %7.1f %9.1f %9.0f %8.1f %9.1f %9.2f\n", name, double(b.flushes - a.flushes) / game_s,
              double(b.tiles - a.tiles) / double(std::max<uint64_t>(1, b.flushes - a.flushes)),
              double(b.tiles - a.tiles) / game_s, double(b.repeated - a.repeated) / game_s,
              double(b.presents_skipped - a.presents_skipped) / game_s, 1000.0 * (b.cpu - a.cpu) / game_s);
  std::fflush(stdout);
  e2e::quit(run);
}

}  // namespace

int main(int argc, char** argv) {
  const int seconds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;
  test_support::record_messages();
  const std::string folder = AMB_GAME_DIR;
  if (!bench::game_folder_ready(folder, "bench")) return 1;
  std::printf("the game standing still, %d s of game time a screen, full screen at %dx%d (dummy video, software "
              "device, stepped clock)\n\n",
              seconds, desktop_w, desktop_h);
  std::printf("screen         frames/s tiles/frame tiles/s repeats/s skipped/s  cpu ms/s\n");
  measure("main menu", 1, [](e2e::game_run& run) {
    run.step(300);  // the menu's buttons have come in
    return true;
  }, seconds);
  for (int location = 1; location <= 5; ++location) {
    const std::string name = "location " + std::to_string(location);
    measure(name.c_str(), location, [](e2e::game_run& run) { return e2e::enter_from_main_menu(run) >= 0; }, seconds);
  }
  measure("mill pond", 2, [](e2e::game_run& run) {
    if (e2e::enter_from_main_menu(run) < 0) return false;
    run.press(600, 640);  // the owl's balloon goes
    run.step(100);
    e2e::press_middle(run, "game_menu/loc_2/l2_yard/l2_path");
    return run.step_until([&] { return run.find("game_menu/loc_2/l2_pond") &&
                                       run.find("game_menu/loc_2/l2_pond")->is_draw_enabled(); }, 1000) >= 0 &&
           run.step_until([] { return false; }, 300) < 0;  // the change of place is over
  }, seconds);
  const bool failed = testing::UnitTest::GetInstance()->ad_hoc_test_result().Failed();
  return failed ? 1 : 0;
}
