// Start-up of the game: the time from the process start to the first frame
// drawn, and to the main menu interactive (holding the focus).
//
//   bench_startup [game folder] [runs]
//
// The game folder is the release build's (build/release/game, made by
// `cmake --build --preset release`) unless given. Each run is a new process
// of this program, started with posix_spawn; the time counts from just
// before the spawn, so loading the program and its libraries is in it. The
// child runs the whole game from game_main on SDL's dummy video driver with
// the software device and SDL's dummy audio driver, its input scripted.
//
// Three runs:
// - real clock, clicking through: the game's own clock; the screens' fades
//   take their designed time (0.85 s each: the splash, its pictures, the
//   loading screen, the menu), and the player clicks every tenth turn of
//   the message loop, skipping each splash picture and leaving the loading
//   screen as soon as they take a click: the shortest a player waits;
// - real clock, not clicking: the player clicks only where the game asks
//   for it (the loading screen's "Click to continue"); each splash picture
//   stays its whole time: what a player waits who watches;
// - stepped clock: every turn of the message loop moves the clock one
//   update step (10 ms), clicking as the first run, so the fades take only
//   the work they cost: the start-up's own cost, loads and frames included.
// A run with no game (the child returns at once) shows the cost of starting
// a process of this program alone.
#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "game_folder.h"
#include "engine/e_timer.h"
#include "game/app/game_main.h"
#include "gui/gui_manager.h"
#include "game/screens/menu_loading.h"
#include "gui/o_obj.h"
#include "platform/window.h"

extern char** environ;

namespace {

int64_t now_ns() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// The stepped clock: moved by the input script, never by itself.
class step_clock : public e_engine::i_clock {
 public:
  uint32_t time_ms() override { return now.load(); }
  bool counter(int64_t*) override { return false; }
  bool frequency(int64_t*) override { return false; }
  void sleep(uint32_t ms) override { now += ms; }
  std::atomic<uint32_t> now{100000};
};

// The player: clicks an empty corner every tenth turn while the splash or
// the loading screen is active (or, not clicking through, only while the
// loading screen asks for it), notes the first frame and the main menu,
// then closes the window.
class script : public platform::event_source, public game_observer {
 public:
  script(step_clock* clock, bool clicks_through) : p_clock(clock), b_clicks_through(clicks_through) {}

  void on_created(e_engine::i_app*, e_gui::s_gui_manager* gui) override { p_gui = gui; }
  void on_loop_start(s_game_app*) override { b_running = true; }

  bool poll(platform::event& e) override {
    if (!m_pending.empty()) {
      e = m_pending.front();
      m_pending.pop_front();
      return true;
    }
    // The first turn comes before the first frame; a clean tree after it
    // means a frame has been drawn.
    if (b_running && first_frame == 0 && i_turns > 0 && !p_gui->is_dirty()) first_frame = now_ns();
    e_gui::s_obj* active = p_gui && p_gui->get_root() ? p_gui->get_root()->p_focus : nullptr;
    const std::string screen = active ? active->m_type_name : std::string();
    if (screen == "main_menu" && main_menu == 0) {
      main_menu = now_ns();
      queue(platform::event_kind::close_request);
    } else if (i_turns % 10 == 0 && (b_clicks_through ? screen == "splash_menu" || screen == "loading_menu"
                                                      : screen == "loading_menu" && loading_ready(active))) {
      for (auto kind : {platform::event_kind::mouse_move, platform::event_kind::left_down, platform::event_kind::left_up})
        queue(kind);
    }
    ++i_turns;
    if (p_clock) p_clock->now += 10;
    return false;
  }
  void wait() override {}

  int64_t first_frame = 0;
  int64_t main_menu = 0;

 private:
  void queue(platform::event_kind kind) {
    platform::event e;
    e.kind = kind;
    e.x = 8.0f;
    e.y = 8.0f;
    m_pending.push_back(e);
  }

  static bool loading_ready(e_gui::s_obj* screen) {
    auto* loading = dynamic_cast<s_menu_loading*>(screen);
    return loading && loading->b_ready;
  }

  step_clock* p_clock;
  bool b_clicks_through;
  e_gui::s_gui_manager* p_gui = nullptr;
  std::deque<platform::event> m_pending;
  bool b_running = false;
  int i_turns = 0;
};

int run_child(const std::string& mode, const std::string& folder) {
  if (mode == "none") {
    std::printf("0 0\n");
    return 0;
  }
  step_clock clock;
  script player(mode == "stepped" ? &clock : nullptr, mode != "watching");
  game_options options;
  options.video_driver = "dummy";
  options.audio_driver = "dummy";
  options.clock = mode == "stepped" ? &clock : nullptr;
  options.input = &player;
  options.working_folder = folder;
  options.observer = &player;
  // The data folder under the child's own temporary folder: a first start.
  char home[] = "/tmp/amb_bench_XXXXXX";
  if (!mkdtemp(home)) return 1;
  setenv("XDG_DATA_HOME", home, 1);
  game_main(options);
  std::printf("%lld %lld\n", static_cast<long long>(player.first_frame), static_cast<long long>(player.main_menu));
  const std::string remove = std::string("rm -rf ") + home;
  return std::system(remove.c_str()) == 0 ? 0 : 1;
}

struct result {
  double spawn_ms = 0;  // start to the child's answer when it runs no game
  double first_frame_ms = 0;
  double main_menu_ms = 0;
};

// One child; false when it failed or reached no main menu.
bool run_once(const char* self, const std::string& mode, const std::string& folder, result* out) {
  int pipe_fds[2];
  if (pipe(pipe_fds) != 0) return false;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipe_fds[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, pipe_fds[0]);
  // The game's message boxes (the dialogs still to come) go to stderr.
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  std::string flag = "--child";
  std::vector<char*> argv = {const_cast<char*>(self), &flag[0], const_cast<char*>(mode.c_str()),
                             const_cast<char*>(folder.c_str()), nullptr};
  const int64_t start = now_ns();
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, self, &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(pipe_fds[1]);
  if (spawned != 0) {
    close(pipe_fds[0]);
    return false;
  }
  std::string text;
  char buffer[256];
  for (ssize_t n; (n = read(pipe_fds[0], buffer, sizeof buffer)) > 0;) text.append(buffer, size_t(n));
  close(pipe_fds[0]);
  const int64_t answered = now_ns();
  int status = 0;
  waitpid(pid, &status, 0);
  long long first = 0, menu = 0;
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || std::sscanf(text.c_str(), "%lld %lld", &first, &menu) != 2)
    return false;
  if (mode == "none") {
    out->spawn_ms = double(answered - start) / 1e6;
    return true;
  }
  if (first == 0 || menu == 0) return false;
  out->first_frame_ms = double(first - start) / 1e6;
  out->main_menu_ms = double(menu - start) / 1e6;
  return true;
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0.0 : v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4 && std::strcmp(argv[1], "--child") == 0) return run_child(argv[2], argv[3]);
  const std::string folder = argc > 1 ? argv[1] : AMB_RELEASE_GAME_DIR;
  const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
  if (!bench::game_folder_ready(folder, "release")) return 1;
  std::printf("start-up of the game in %s, median of %d runs (dummy video, software device)\n", folder.c_str(), runs);

  std::vector<double> spawn;
  for (int i = 0; i < runs; ++i) {
    result r;
    if (run_once(argv[0], "none", folder, &r)) spawn.push_back(r.spawn_ms);
  }
  std::printf("  %-52s %8.1f ms\n", "process of this program alone", median(spawn));

  const struct {
    const char* mode;
    const char* name;
  } kinds[] = {{"clicking", "real clock, clicking through"},
               {"watching", "real clock, not clicking"},
               {"stepped", "stepped clock"}};
  for (const auto& kind : kinds) {
    const std::string mode = kind.mode;
    std::vector<double> first, menu;
    for (int i = 0; i < runs; ++i) {
      result r;
      if (!run_once(argv[0], mode, folder, &r)) {
        std::fprintf(stderr, "a %s run failed\n", kind.name);
        continue;
      }
      first.push_back(r.first_frame_ms);
      menu.push_back(r.main_menu_ms);
    }
    std::printf("  %-29s first frame drawn      %8.1f ms\n", kind.name, median(first));
    std::printf("  %-29s main menu interactive  %8.1f ms\n", kind.name, median(menu));
  }
  return 0;
}
