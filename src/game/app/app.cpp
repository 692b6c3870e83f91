#include "game/app/app.h"

#include <string>
#include <vector>

#include "engine/e_app.h"
#include "engine/e_file.h"
#include "engine/e_log.h"
#include "game/app/game_factory.h"
#include "game/base/player_notices.h"
#include "game/base/save_interface.h"
#include "game/base/script_host.h"
#include "game/base/user_mgr.h"
#include "game/screens/menu_options.h"
#include "game/screens/menu_splash.h"
#include "gui/gui_manager.h"
#include "gui/i_gui_env.h"
#include "gui/o_obj.h"

s_game_app* g_game_app = nullptr;

namespace {

// The game's cursors and the icons drawn beside them. The three tool cursors
// exist twice: as image strips the game draws, and as cursor files for when
// the game draws no image cursor.
enum class cursor_kind { image, system, icon };

struct cursor_entry {
  cursor_kind kind;
  const char* name;
  const char* file;
  int frames;
  float step;
  bool animated;
  float hot_x;
  float hot_y;
};

const cursor_entry game_cursors[] = {
    {cursor_kind::image, "arrow", "data\\img\\cursors\\cursor.jpg", 1, 0.0f, false, 0.0f, 0.0f},
    {cursor_kind::image, "brush", "data\\img\\lev\\cursors\\kist.jpg", 20, 0.3f, false, -18.0f, -80.0f},
    {cursor_kind::image, "spade", "data\\img\\lev\\cursors\\lopata.jpg", 20, 0.2f, false, -24.0f, -76.0f},
    {cursor_kind::image, "hummer", "data\\img\\lev\\cursors\\molotok.jpg", 20, 0.5f, false, -18.0f, -74.0f},
    {cursor_kind::system, "brush", "data\\img\\lev\\cursors\\kist.cur", 0, 0.0f, false, 0.0f, 0.0f},
    {cursor_kind::system, "spade", "data\\img\\lev\\cursors\\lopata.cur", 0, 0.0f, false, 0.0f, 0.0f},
    {cursor_kind::system, "hummer", "data\\img\\lev\\cursors\\molotok.cur", 0, 0.0f, false, 0.0f, 0.0f},
    {cursor_kind::icon, "hand", "data\\img\\cursors\\cursor_hand.jpg", 21, 0.2f, true, 20.0f, 20.0f},
    {cursor_kind::icon, "sublevel", "data\\img\\lev\\cursors\\legs.jpg", 15, 0.2f, true, 30.0f, 30.0f},
    {cursor_kind::icon, "obj_obj", "data\\img\\lev\\cursors\\shester.jpg", 20, 0.1f, true, 20.0f, 25.0f},
    {cursor_kind::icon, "minigame", "data\\img\\lev\\cursors\\pir.jpg", 26, 0.1f, true, 20.0f, 20.0f},
    {cursor_kind::icon, "vkladka", "data\\img\\lev\\cursors\\eye.jpg", 21, 0.2f, true, 20.0f, 20.0f},
    {cursor_kind::icon, "hero_obj", "data\\img\\lev\\cursors\\item.jpg", 21, 0.2f, true, 20.0f, 20.0f},
    {cursor_kind::icon, "lock", "data\\img\\lev\\cursors\\lock.jpg", 21, 0.2f, true, 25.0f, 25.0f},
};

}  // namespace

s_game_app::s_game_app(e_gui::i_gui_env* env) : p_env(env) {
  if (!start_python()) write_log("> the script interpreter did not start completely\n");
  g_user_mgr = new s_user_mgr(env->get_app());
  g_save_enabled = 1;
}

s_game_app::~s_game_app() {
  // Loaders may still report to screens of the tree: every section is
  // unloaded, "main_section" among them, which stops the loads that run.
  if (auto* gui = dynamic_cast<e_gui::s_gui_manager*>(p_env)) {
    gui->get_resource()->stop_all_loads();
    for (const auto& section : gui->get_resource()->game().m_sections) gui->unload_section(section.first.c_str());
  } else {
    p_env->unload_section(main_section_name);
  }
  // Objects of the tree hold script references: they go while the
  // interpreter still runs.
  delete_tree();
  save_profiles();
  delete g_user_mgr;
  g_user_mgr = nullptr;
  // Nothing saves once the game has ended.
  g_save_enabled = 0;
  set_script_env(nullptr);
  stop_python();
  catch_player_notices(false);
  g_game_app = nullptr;
}

bool s_game_app::start_python() { return ::start_python(); }

void s_game_app::stop_python() { ::stop_python(); }

void s_game_app::delete_tree() {
  e_gui::s_obj* root = p_env->get_root();
  if (!root) return;
  const std::vector<e_gui::s_obj*> children(root->m_children.begin(), root->m_children.end());
  for (e_gui::s_obj* child : children) p_env->delete_object(child);
  p_env->flush_deleted();
}

void s_game_app::save_profiles() {
  // Before init_game has loaded the profiles there is no file to write.
  if (g_user_mgr && !g_user_mgr->s_profile_path.empty()) save_user_profiles();
}

bool s_game_app::init_game() {
  g_game_app = this;
  p_app = p_env->get_app();
  // Scripts reach the tree and the application from here on.
  set_script_env(p_env);

  const std::string folder = p_app->get_user_folder();
  p_env->set_object_creator(&create_object_by_class);
  e_engine::make_dirs((folder + "saves\\").c_str());
  e_engine::make_dirs((folder + "profile\\").c_str());
  // What a write cut short by a crash left beside the files it was replacing.
  remove_temporary_files(folder + "saves\\");
  remove_temporary_files(folder + "profile\\");
  // From here on a message the system's box cannot show waits for the main
  // menu, which shows it in a box of the game's own.
  catch_player_notices(true);
  // A missing file is a first start; a damaged one has shown its message.
  g_user_mgr->load((folder + "profile\\profile.dat").c_str());

  // A window the desktop cannot hold: full screen, and the profile says so.
  s_profile_header& header = g_user_mgr->m_header;
  header.windowed = change_window_mode(p_app, header.windowed);

  p_app->set_sound_volume(header.sound_volume);
  p_app->set_music_volume(header.music_volume);

  // The display settles after the switch to full screen; the frame timer
  // starts again after the wait. A request to end the game cuts the wait
  // short.
  if (header.windowed == 0) {
    p_app->sleep(1500);
    p_app->restart_timer();
  }
  if (header.custom_cursors != 0) p_app->show_image_cursor(true);
  p_app->set_frame_limit(false);

  // A request to end stops the load: the message loop then ends the game
  // at once, with no screen to ask.
  e_engine::i_app* app = p_app;
  if (!p_env->preload_section_until(main_section_name, this, [app] { return app->quit_waiting(); }) &&
      app->quit_waiting())
    write_log("> asked to end while the first resources load: the load is stopped\n");
  return true;
}

void s_game_app::on_preload_progress(const char* section_name, const char* resource_name, float fraction) {
  if (fraction != 1.0f) return;
  register_cursors();

  auto* splash = new s_menu_splash(p_env);
  splash->m_type_name = "splash_menu";
  splash->i_color = 0;
  if (!p_env->load_object_file_into(splash_menu_file, splash, p_env->get_root())) delete splash;

  p_app->set_cursor_and_icon("arrow", "");
}

void s_game_app::register_cursors() {
  for (const cursor_entry& c : game_cursors) {
    const e_engine::s_point hot{c.hot_x, c.hot_y};
    switch (c.kind) {
      case cursor_kind::image:
        p_app->add_cursor(c.name, c.file, c.step, c.animated, &hot, c.frames);
        break;
      case cursor_kind::system:
        p_app->add_system_cursor(c.name, c.file);
        break;
      case cursor_kind::icon:
        p_app->add_icon(c.name, c.file, c.step, c.animated, &hot, c.frames);
        break;
    }
  }
}
