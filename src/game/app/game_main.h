// The body of the process entry: makes the engine application, the GUI
// manager and the game application in their order, runs the window's
// message loop and deletes the three in reverse order.
//
// main() runs it with the default options, which change nothing: the game
// reads no argument and no environment variable of its own. Tests and
// benchmarks run the whole game in-process through the options.
#pragma once

#include <string>

namespace e_engine {
class i_app;
class i_clock;
}  // namespace e_engine
namespace e_gui {
class s_gui_manager;
}
namespace platform {
class event_source;
}
class s_game_app;

// What a run can be told to watch. Every call is made on the thread that
// runs game_main.
class game_observer {
 public:
  virtual ~game_observer() {}
  // The application and the GUI manager exist; nothing has started yet.
  virtual void on_created(e_engine::i_app* app, e_gui::s_gui_manager* gui) {}
  // The window is up and the game has started: the message loop begins.
  virtual void on_loop_start(s_game_app* game) {}
  // The message loop has ended; nothing is deleted yet.
  virtual void on_loop_end() {}
};

struct game_options {
  // SDL's video and audio drivers for the run ("dummy", ...); empty leaves
  // SDL's own choice. An audio driver SDL lacks runs the game silent.
  std::string video_driver;
  std::string audio_driver;
  // The engine's clock for the run (also what the game's sleeps wait on);
  // null keeps the real one. The caller keeps ownership.
  e_engine::i_clock* clock = nullptr;
  // Where the window's input comes from; null keeps the window's own.
  platform::event_source* input = nullptr;
  // Whether the cursor is also polled by a thread of its own, in real time.
  // A run that a test steps turns it off: the cursor is then polled only at
  // the input's mouse events, so focus and hover follow the test's steps.
  bool cursor_thread = true;
  // The game folder (the executable beside data/), entered for the run and
  // left at the end; empty stays in the current folder.
  std::string working_folder;
  game_observer* observer = nullptr;
};

// Runs the game to its end; 0.
int game_main(const game_options& options = game_options());
