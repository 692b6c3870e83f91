// The game application: hosts the script interpreter, owns the user
// manager, prepares the per-user folders, applies the stored window mode,
// volumes and cursor setting, preloads the first resource section and, once
// it has loaded, registers the game's cursors and opens the splash screen.
// The process entry (game_main.h) makes one and deletes it at the end.
#pragma once

#include "gui/gui_resource.h"

namespace e_engine {
class i_app;
}
namespace e_gui {
class i_gui_env;
}

class s_game_app : public e_gui::s_listener_preload {
 public:
  // Starts the interpreter (a failed start is logged and the game goes on),
  // makes the user manager g_user_mgr and enables saving.
  explicit s_game_app(e_gui::i_gui_env* env);
  // Tears the object tree down while the interpreter still runs (its
  // objects hold script references), unloads "main_section", writes
  // "profile.dat", deletes the user manager and ends the interpreter.
  ~s_game_app() override;
  s_game_app(const s_game_app&) = delete;
  s_game_app& operator=(const s_game_app&) = delete;

  // The game's own start-up, run once the GUI manager has started: the
  // factory, the folders, the profiles, window mode, projection, volumes,
  // cursor mode, then "main_section" preloaded while this thread waits. A
  // request from the system to end the game cuts the waits short (the
  // settling after the switch to full screen, the load). Always true.
  bool init_game();

  // On the loader thread of "main_section": with the final 1.0 the cursors
  // and icons are registered and the splash screen opens. Earlier fractions
  // change nothing.
  void on_preload_progress(const char* section_name, const char* resource_name, float fraction) override;
  void on_preload_end() override {}

  // Writes the user manager to the path of its last load; a write that
  // fails is told to the player. Nothing before init_game has loaded one.
  void save_profiles();

  static bool start_python();
  static void stop_python();

  e_gui::i_gui_env* get_env() const { return p_env; }
  e_engine::i_app* get_app() const { return p_app; }

 private:
  void register_cursors();
  // Deletes every object under the root, the modal object included.
  void delete_tree();

  e_gui::i_gui_env* p_env;
  e_engine::i_app* p_app = nullptr;
};

// The one game application, from the start of init_game to its destructor.
extern s_game_app* g_game_app;

// The resource section loaded before the first screen.
constexpr const char* main_section_name = "main_section";
// The splash screen's object file.
constexpr const char* splash_menu_file = "data/menu/splash_menu.xml";
