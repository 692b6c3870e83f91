#include "game/app/game_main.h"

#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "engine/e_app_impl.h"
#include "engine/e_log.h"
#include "engine/e_timer.h"
#include "engine/e_win_os.h"
#include "game/app/app.h"
#include "gui/gui_manager.h"
#include "platform/outside_quit.h"

namespace {

// The maker's folder (also the window class) and the product's folder path:
// together the per-user data folder.
const char* const maker_name = "Quillmoor";
const char* const product_path = "Tarnwick\\Ambervale";
// The resource catalogue, without ".xml".
const char* const catalogue_path = "data\\resource";

// The engine's application, its window's input taken from the run's source
// when one is given.
class s_process_app : public e_engine::s_app {
 public:
  s_process_app(platform::event_source* input, bool cursor_thread)
      : s_app(maker_name, product_path), p_input(input) {
    set_cursor_thread(cursor_thread);
  }

  bool init(int width, int height, uint8_t depth, int renderer, const char* title) override {
    const bool ok = s_app::init(width, height, depth, renderer, title);
    if (p_input && p_window) p_window->set_event_source(p_input);
    return ok;
  }

 private:
  platform::event_source* p_input;
};

// An environment variable set for the run, its old value put back after.
class scoped_env {
 public:
  scoped_env(const char* name, const std::string& value) : s_name(name) {
    if (value.empty()) return;
    b_set = true;
    if (const char* old = getenv(name)) {
      b_had = true;
      s_old = old;
    }
    setenv(name, value.c_str(), 1);
  }
  ~scoped_env() {
    if (!b_set) return;
    if (b_had)
      setenv(s_name, s_old.c_str(), 1);
    else
      unsetenv(s_name);
  }
  scoped_env(const scoped_env&) = delete;
  scoped_env& operator=(const scoped_env&) = delete;

 private:
  const char* s_name;
  std::string s_old;
  bool b_set = false;
  bool b_had = false;
};

// The folder the run works in, left at the end.
class scoped_folder {
 public:
  explicit scoped_folder(const std::string& folder) {
    if (folder.empty()) return;
    char buffer[4096];
    if (getcwd(buffer, sizeof buffer)) s_old = buffer;
    if (chdir(folder.c_str()) != 0) std::fprintf(stderr, "ambervale: cannot enter the game folder %s\n", folder.c_str());
  }
  ~scoped_folder() {
    if (!s_old.empty() && chdir(s_old.c_str()) != 0) std::fprintf(stderr, "ambervale: cannot return to %s\n", s_old.c_str());
  }
  scoped_folder(const scoped_folder&) = delete;
  scoped_folder& operator=(const scoped_folder&) = delete;

 private:
  std::string s_old;
};

// The run's clock, the real one again at the end.
class scoped_clock {
 public:
  explicit scoped_clock(e_engine::i_clock* clock) { e_engine::set_clock(clock); }
  ~scoped_clock() { e_engine::set_clock(nullptr); }
  scoped_clock(const scoped_clock&) = delete;
  scoped_clock& operator=(const scoped_clock&) = delete;
};

game_observer g_no_observer;

}  // namespace

int game_main(const game_options& options) {
  // The game hears requests to end from outside from its first moment, before
  // SDL starts anything, and gives the signals back when it ends.
  platform::outside_quit_watch outside_quits;
  scoped_env video("SDL_VIDEODRIVER", options.video_driver);
  scoped_env audio("SDL_AUDIODRIVER", options.audio_driver);
  scoped_folder folder(options.working_folder);
  scoped_clock clock(options.clock);
  game_observer& observer = options.observer ? *options.observer : g_no_observer;

  e_engine::i_app* app = new s_process_app(options.input, options.cursor_thread);
  e_gui::s_gui_manager* gui = e_gui::create_gui_manager(app);
  observer.on_created(app, gui);

  // Without the catalogue there is no game: no game application, no profile.
  if (gui->load_resources(catalogue_path)) {
    s_game_app* game = new s_game_app(gui);
    // Any step that fails skips the loop; the deletions below still run.
    if (app->init(gui->get_width(), gui->get_height(), 32, 0, gui->get_game_name()) &&
        app->set_language(gui->get_language()) && gui->init() && game->init_game()) {
      observer.on_loop_start(game);
      app->run();
      observer.on_loop_end();
    }
    write_log("> delete __p_game_app\n");
    delete game;
  }
  write_log("> delete __p_gui_mgr\n");
  delete gui;
  app->shutdown();
  delete app;
  return 0;
}
