// A whole location in the real game: the time to save it and to load it, and
// the frame time of the in-game screen around it.
//
//   bench_location [location 1-5, or 0 for all] [repeats]
//
// Each location is entered as a player does: a stored player standing at its
// start presses Play in the main menu and clicks through the story slides
// until the in-game interface has slid in (the end-to-end harness: SDL's dummy
// video driver, the software device, a stepped clock). Every mini-game the
// location's objects open is then loaded into the scene the way the location
// scripts load one on its first opening, so the scene holds all its
// sub-levels and mini-games.
//
// - save: the game's own save routine, as on closing the window: the in-game
//   interface "game_menu" and everything under it written as a new save file
//   of the player (the temporary file renamed over, the old save deleted);
//   peer: the same number of bytes written with plain stdio;
// - load: what Play does with a save: the file read whole, the saved
//   interface built from it, checked against the location's data and
//   started (then deleted, untimed); check: that check alone; peer: the same
//   file read with plain stdio;
// - frame: one frame as the player pays for it: the tree and the cursor
//   drawn by the software device and the frame presented in full screen,
//   scaled to a 1920 x 1080 desktop with its bars; peers: the main menu's
//   frame before Play, and the same in-game frame with the interface not
//   drawn (the frame's fixed cost: clearing, the cursor, presenting);
//   repeat: the in-game frame again when it repeats the one before it, as
//   the software device takes it (recorded and compared, neither drawn nor
//   presented again).
// Times are medians of the repeats, in milliseconds.
//
// The game folder is this build's (the bench preset makes it); the figures
// compare with one another on the same machine, in one run.
#include <SDL.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "game_folder.h"
#include "common/test_support.h"
#include "e2e/e2e_harness.h"
#include "e2e/walkthrough.h"
#include "engine/e_app_impl.h"
#include "engine/e_file.h"
#include "engine/e_graph_dx7.h"
#include "game/base/save_interface.h"
#include "game/base/user_mgr.h"
#include "game/screens/saved_game_check.h"
#include "gui/gui_manager.h"
#include "gui/gui_serialisation.h"
#include "gui/o_obj.h"
#include "game/minigames/base_level.h"
#include "platform/platform_os.h"
#include "game/quest/quest_game.h"
#include "game/quest/quest_object.h"

namespace {

// Where the location scripts keep the mini-games' levels (data/menu/script/story.py).
const char games_folder[] = "data\\menu\\levels\\minigames\\";
// The goals.
constexpr double goal_save_ms = 10.0;
constexpr double goal_load_ms = 10.0;
constexpr double goal_frame_ms = 3.0;

double now_ms() {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

double median(std::vector<double> v) {
  if (v.empty()) return 0.0;
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// The median time of `repeats` calls of `work`, each after `prepare` (untimed).
double time_median(int repeats, const std::function<void()>& work, const std::function<void()>& prepare = nullptr) {
  std::vector<double> times;
  for (int i = 0; i < repeats; ++i) {
    if (prepare) prepare();
    const double start = now_ms();
    work();
    times.push_back(now_ms() - start);
  }
  return median(times);
}

struct figures {
  int location = 0;
  int levels = 0;   // sub-levels and mini-games under the scene
  int objects = 0;  // objects under the in-game interface
  size_t save_bytes = 0;
  double save_ms = 0, stdio_write_ms = 0;
  double load_ms = 0, check_ms = 0, stdio_read_ms = 0;
  double frame_ms = 0, frame_repeat_ms = 0, frame_bare_ms = 0, menu_frame_ms = 0;
  bool ok = false;
};

int count_objects(const e_gui::s_obj* obj) {
  int n = 1;
  for (const e_gui::s_obj* child : obj->m_children) n += count_objects(child);
  return n;
}

// The mini-games the scene's objects name (in any of their states): an
// object that opens one names it, and so does one the script turns into such
// an object later.
void games_named_under(const e_gui::s_obj* obj, std::vector<std::string>& out) {
  if (auto* g = dynamic_cast<const quest_game::s_game_object*>(obj)) {
    const std::string file = std::string(AMB_GAME_DIR) + "/data/menu/levels/minigames/" + g->go_action + ".xml";
    if (!g->go_action.empty() && std::find(out.begin(), out.end(), g->go_action) == out.end() &&
        access(file.c_str(), R_OK) == 0)
      out.push_back(g->go_action);
  }
  for (const e_gui::s_obj* child : obj->m_children) games_named_under(child, out);
}

// The desktop a player's frame is timed on. The dummy display is the game's
// size, so for the timing the window is made this large, the game in full
// screen scaling its picture into it as on a real desktop, bars and all.
constexpr int desktop_w = 1920, desktop_h = 1080;

// One frame of the game as the player pays for it, drawn whether or not
// anything changed: the tree and the cursor drawn and the frame presented,
// scaled to the full-screen desktop. With `repeated` the device keeps a
// frame that repeats the one before it, as in the game; else it draws and
// presents every one.
double frame_time(e2e::game_run& run, int repeats, bool repeated = false) {
  auto* app = dynamic_cast<e_engine::s_app*>(run.app());
  if (!app) return 0.0;
  double ms = 0.0;
  run.run_on_game([&] {
    auto* graph = dynamic_cast<e_engine::s_graph_dx7*>(app->get_graph());
    if (graph) {
      graph->device().set_skip_repeated_frames(repeated);
      graph->device().set_skip_repeated_presents(repeated);
    }
    const bool windowed = app->is_windowed();
    if (windowed) app->change_draw_mode(false);
    SDL_Window* window = static_cast<SDL_Window*>(app->get_hwnd());
    SDL_SetWindowFullscreen(window, 0);
    SDL_SetWindowSize(window, desktop_w, desktop_h);
    ms = time_median(
        repeats, [&] { app->draw_frame(); }, [&] { run.gui()->set_dirty(); });
    SDL_SetWindowSize(window, app->get_width(), app->get_height());
    SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN_DESKTOP);
    if (graph) {
      graph->device().set_skip_repeated_frames(true);
      graph->device().set_skip_repeated_presents(true);
    }
    if (windowed) app->change_draw_mode(true);
  });
  return ms;
}

std::vector<uint8_t> read_whole(const std::string& path) {
  std::vector<uint8_t> bytes;
  e_engine::s_file file;
  if (!file.open(path.c_str(), e_engine::file_read)) return bytes;
  bytes.resize(file.size());
  if (!bytes.empty() && file.read(bytes.data(), uint32_t(bytes.size())) != bytes.size()) bytes.clear();
  file.close();
  return bytes;
}

figures measure(int location, int repeats) {
  figures f;
  f.location = location;
  e2e::game_run run(e2e::player_at(location));
  if (!run.started() || run.go_to_main_menu() < 0) return f;
  run.step(300);  // the menu's buttons have come in
  f.menu_frame_ms = frame_time(run, repeats);
  if (e2e::enter_from_main_menu(run) < 0) return f;

  auto* scene = dynamic_cast<quest_game::s_game*>(run.find("game_menu/loc_" + std::to_string(location)));
  e_gui::s_obj* game_menu = run.find("game_menu");
  if (!scene || !game_menu) {
    std::fprintf(stderr, "location %d: no scene under the in-game interface\n", location);
    return f;
  }
  run.run_on_game([&] {
    std::vector<std::string> games;
    games_named_under(scene, games);
    for (const std::string& name : games)
      if (!scene->get_obj_sublev(name)) scene->add_sublev(games_folder + name + ".xml");
  });
  run.step(20);
  for (const e_gui::s_obj* child : scene->m_children)
    if (dynamic_cast<const s_base_level*>(child)) ++f.levels;
  f.objects = count_objects(game_menu);

  f.frame_ms = frame_time(run, repeats);
  f.frame_repeat_ms = frame_time(run, repeats, true);
  run.run_on_game([&] { game_menu->enable_draw(false); });
  f.frame_bare_ms = frame_time(run, repeats);
  run.run_on_game([&] { game_menu->enable_draw(true); });

  // Save, as the game does on closing the window.
  std::string save_path;
  run.run_on_game([&] {
    bool saved = true;
    f.save_ms = time_median(repeats, [&] { saved = saved && save_game(&g_save_enabled, run.gui()); });
    const s_user_struct* player = g_user_mgr ? g_user_mgr->get_active_user() : nullptr;
    if (saved && player) save_path = save_file_path(run.app(), player->get_save_name());
  });
  if (save_path.empty()) {
    std::fprintf(stderr, "location %d: the game was not saved\n", location);
    return f;
  }
  const std::string native = platform::native_path(save_path);
  const std::vector<uint8_t> bytes = read_whole(save_path);
  f.save_bytes = bytes.size();
  const std::string peer = run.user_folder() + "stdio_peer.bin";
  // A new file each time, as each save is.
  f.stdio_write_ms = time_median(
      repeats,
      [&] {
        if (FILE* out = std::fopen(peer.c_str(), "wb")) {
          std::fwrite(bytes.data(), 1, bytes.size(), out);
          std::fclose(out);
        }
      },
      [&] { std::remove(peer.c_str()); });
  std::remove(peer.c_str());

  // Load, as Play does with the save.
  bool loaded = true;
  run.run_on_game([&] {
    std::vector<e_gui::s_obj*> built;
    std::string why;
    f.load_ms = time_median(repeats, [&] {
      const std::vector<uint8_t> save = read_whole(save_path);
      e_gui::s_obj* game =
          save.empty() ? nullptr : restore_saved_game(run.gui(), save.data(), save.size(), location, why);
      loaded = loaded && game;
      built.push_back(game);
    });
    if (!why.empty()) std::fprintf(stderr, "location %d: the save %s\n", location, why.c_str());
    // Every restore builds the whole interface again.
    for (e_gui::s_obj* game : built)
      if (game && count_objects(game) != f.objects) loaded = false;
    if (loaded)
      f.check_ms = time_median(repeats, [&] { loaded = saved_game_mismatch(built.front(), location).empty(); });
    for (e_gui::s_obj* game : built)
      if (game) e_gui::s_serialisation::destroy_subtree(game);
  });
  std::vector<uint8_t> read_back(bytes.size());
  f.stdio_read_ms = time_median(repeats, [&] {
    if (FILE* in = std::fopen(native.c_str(), "rb")) {
      if (std::fread(read_back.data(), 1, read_back.size(), in) != read_back.size()) read_back.clear();
      std::fclose(in);
    }
  });

  for (const std::string& line : run.log_errors())
    std::fprintf(stderr, "location %d: log: %s\n", location, line.c_str());
  for (const auto& m : run.messages()) std::fprintf(stderr, "location %d: message box: %s\n", location, m.text.c_str());
  f.ok = loaded;
  if (!loaded) std::fprintf(stderr, "location %d: the save did not load whole\n", location);
  e2e::quit(run);
  return f;
}

const char* verdict(double ms, double goal) { return ms < goal ? "met" : "NOT met"; }

}  // namespace

int main(int argc, char** argv) {
  const int only = argc > 1 ? std::atoi(argv[1]) : 0;
  const int repeats = argc > 2 ? std::max(1, std::atoi(argv[2])) : 30;
  // Message boxes are recorded (and reported below), never shown.
  test_support::record_messages();
  const std::string folder = AMB_GAME_DIR;
  if (!bench::game_folder_ready(folder, "bench")) return 1;
  std::printf("whole locations in the game folder %s\n", folder.c_str());
  std::printf("(dummy video, software device, stepped clock; frames presented scaled to %dx%d; medians of %d "
              "repeats, ms)\n\n",
              desktop_w, desktop_h, repeats);
  std::printf(
      "loc levels objects  save bytes |  save  stdio write |  load  check  stdio read | frame repeat  bare  main menu\n");

  std::vector<figures> all;
  for (int location = 1; location <= 5; ++location) {
    if (only && location != only) continue;
    const figures f = measure(location, repeats);
    if (!f.ok) {
      std::printf("%3d  failed\n", location);
      continue;
    }
    std::printf("%3d %6d %7d %11zu | %5.2f %11.3f | %5.2f %6.2f %10.3f | %5.2f %6.2f %5.2f %10.2f\n", f.location,
                f.levels, f.objects, f.save_bytes, f.save_ms, f.stdio_write_ms, f.load_ms, f.check_ms, f.stdio_read_ms,
                f.frame_ms, f.frame_repeat_ms, f.frame_bare_ms, f.menu_frame_ms);
    std::fflush(stdout);
    all.push_back(f);
  }
  if (all.empty()) return 1;
  const figures& big = *std::max_element(
      all.begin(), all.end(), [](const figures& a, const figures& b) { return a.save_bytes < b.save_bytes; });
  std::printf("\nthe biggest location (by its save): %d, %zu bytes\n", big.location, big.save_bytes);
  std::printf("  save  %6.2f ms (goal < %.0f: %s), %5.1f x plain stdio\n", big.save_ms, goal_save_ms,
              verdict(big.save_ms, goal_save_ms), big.save_ms / std::max(1e-6, big.stdio_write_ms));
  std::printf("  load  %6.2f ms (goal < %.0f: %s), %5.1f x plain stdio; its check of the data %.2f ms\n", big.load_ms,
              goal_load_ms, verdict(big.load_ms, goal_load_ms), big.load_ms / std::max(1e-6, big.stdio_read_ms),
              big.check_ms);
  std::printf("  frame %6.2f ms (goal < %.0f: %s), %5.1f x the main menu's, %5.1f x a bare frame\n", big.frame_ms,
              goal_frame_ms, verdict(big.frame_ms, goal_frame_ms), big.frame_ms / std::max(1e-6, big.menu_frame_ms),
              big.frame_ms / std::max(1e-6, big.frame_bare_ms));
  const bool failed = testing::UnitTest::GetInstance()->ad_hoc_test_result().Failed();
  return failed ? 1 : 0;
}
