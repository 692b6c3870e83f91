#include "game/screens/menu_slide.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "engine/e_app.h"
#include "engine/e_file.h"
#include "engine/e_log.h"
#include "game/base/save_interface.h"
#include "game/base/user_mgr.h"
#include "game/screens/menu_notice.h"
#include "game/screens/saved_game_check.h"
#include "game/screens/screen_common.h"
#include "gui/gui_serialisation.h"
#include "gui/o_common.h"

namespace {

const char game_menu_file[] = "data/menu/game_menu.xml";
const char main_menu_file[] = "data/menu/main_menu.xml";
// What the player is told when the save is not used.
const char restore_failed_notice[] =
    "Your saved game could not be restored. The location starts anew; your progress in the story is kept.";
// Timers are float counters lowered by this much per update step.
constexpr float timer_step = 0.01f;

// The counter one step down, not below 0.
float count_down(float t) { return std::max(0.0f, t - timer_step); }

void set_drawn(e_gui::s_obj* obj, bool flag) {
  if (obj) obj->enable_draw(flag);
}

// A decimal float; false for a text that is not one or not finite.
bool parse_seconds(const std::string& value, float& out) {
  char* end = nullptr;
  const double v = std::strtod(value.c_str(), &end);
  if (end == value.c_str() || !std::isfinite(v) || std::fabs(v) > std::numeric_limits<float>::max()) return false;
  out = static_cast<float>(v);
  return true;
}

// A decimal integer held to the int32 range (0 for a text without digits).
int32_t parse_int(const std::string& value) {
  const long long v = std::strtoll(value.c_str(), nullptr, 10);
  return static_cast<int32_t>(std::min<long long>(std::max<long long>(v, std::numeric_limits<int32_t>::min()),
                                                  std::numeric_limits<int32_t>::max()));
}

s_user_struct* active_user() { return g_user_mgr ? g_user_mgr->get_active_user() : nullptr; }

// The whole file, or an empty vector (with a log line) when it cannot be
// read or is larger than `limit`.
std::vector<uint8_t> read_bytes(const std::string& path, uint32_t limit) {
  std::vector<uint8_t> bytes;
  e_engine::s_file file;
  if (!file.open(path.c_str(), e_engine::file_read)) {
    write_log("> no save at %s, the location starts fresh\n", path.c_str());
    return bytes;
  }
  const uint32_t size = file.size();
  if (size > limit) {
    write_log("> the save %s is %u bytes, more than a save holds; the location starts fresh\n", path.c_str(), size);
    return bytes;
  }
  bytes.resize(size);
  if (size && file.read(bytes.data(), size) != size) {
    write_log("> the save %s cannot be read whole, the location starts fresh\n", path.c_str());
    bytes.clear();
  }
  file.close();
  return bytes;
}

}  // namespace

// ---------------------------------------------------------------------------
// A scene

s_slide_scene::s_slide_scene(e_gui::i_gui_env* env) : t_s_wraper_controller_show_dark(env, fade_step) {}

bool s_slide_scene::init_object(bool flag) {
  if (!t_s_wraper_controller_show_dark::init_object(flag)) return false;
  on_child_event(this, msg_slide_scene_registers, 0);
  return true;
}

bool s_slide_scene::update(uint32_t step_ms) {
  if (f_time_left != 0.0f && f_scene_duration != 0.0f) f_time_left = count_down(f_time_left);
  if (f_first_moment_left != 0.0f) f_first_moment_left = count_down(f_first_moment_left);
  return t_s_wraper_controller_show_dark::update(step_ms);
}

bool s_slide_scene::set_param(const std::string& key, const std::string& value) {
  t_s_wraper_controller_show_dark::set_param(key, value);
  if (key == "time_duration_scene") {
    float seconds = 0.0f;
    if (!parse_seconds(value, seconds)) {
      write_log("> slide scene '%s': time_duration_scene '%s' is not a number, kept %g\n", m_object_name.c_str(),
                value.c_str(), f_scene_duration);
      return true;
    }
    f_scene_duration = f_text_time = seconds;
    f_time_left = 0.0f;
    return true;
  }
  if (key == "id") {
    i_id = parse_int(value);
    return true;
  }
  return false;
}

void s_slide_scene::on_shown() {
  f_time_left = f_scene_duration;
  f_first_moment_left = first_moment;
}

void s_slide_scene::on_hidden() {
  if (p_listener) p_listener->on_scene_hidden();
}

// ---------------------------------------------------------------------------
// The caption

s_text_slide::s_text_slide(e_gui::i_gui_env* env) : t_s_wraper_controller_show_alpha(env, s_slide_scene::fade_step) {}

void s_text_slide::on_shown() {
  if (p_listener) p_listener->on_text_shown();
}

void s_text_slide::on_hidden() {
  if (p_listener) p_listener->on_text_hidden();
}

// ---------------------------------------------------------------------------
// The screen

s_menu_slide::s_menu_slide(e_gui::i_gui_env* env) : s_menu_dark_basic(env, dark_menu_step) {
  set_arrow_cursor(env);
  play_menu_music(env);
}

s_menu_slide::~s_menu_slide() {
  m_preload.stop(p_env, "story slides");
  if (p_loaded_game) e_gui::s_serialisation::destroy_subtree(p_loaded_game);
}

void s_menu_slide::release() {
  m_preload.stop(p_env, "story slides");
  s_menu_dark_basic::release();
}

bool s_menu_slide::set_param(const std::string& key, const std::string& value) {
  s_menu_dark_basic::set_param(key, value);
  if (key == "time_show_per_char") {
    f_time_show_per_char = static_cast<float>(std::atof(value.c_str()));
    return true;
  }
  return false;
}

bool s_menu_slide::init_object(bool flag) {
  if (!s_menu_dark_basic::init_object(flag)) return false;
  const s_user_struct* user = active_user();
  i_location = user ? user->location : 0;
  if (i_location == last_location_index) is_final = 1;

  auto* bar = dynamic_cast<e_gui::s_progress*>(p_env->get_child(this, "bar_preloading"));
  if (bar) bar->b_uses_focus = 0;
  p_bar_preloading = bar;
  p_loading = p_env->get_child(this, "loading");
  p_click_any_key = p_env->get_child(this, "click_any_key");
  set_drawn(p_click_any_key, false);

  char path[64];
  std::snprintf(path, sizeof path, "data/menu/slide/slide_%d.xml", i_location + 1);
  if (e_gui::s_obj* slides = p_env->load_object_file(path, this)) p_env->send_to_back(slides);

  auto* caption = dynamic_cast<s_text_slide*>(p_env->get_child(this, "text_slide"));
  if (!caption) {
    show_msg("Cannot find right object 'text_slide' in slide menu");
    return false;
  }
  caption->p_listener = this;
  p_text_slide = caption;
  if (is_final) {
    set_drawn(p_bar_preloading, false);
    set_drawn(p_loading, false);
    set_drawn(p_env->get_child(this, "ucenter"), false);
  }
  show_next_scene();
  return true;
}

bool s_menu_slide::on_child_event(e_gui::s_obj* sender, int code, intptr_t param) {
  if (code != msg_slide_scene_registers) return s_menu_dark_basic::on_child_event(sender, code, param);
  if (auto* scene = dynamic_cast<s_slide_scene*>(sender)) {
    if (scene->i_id < 0 || scene->i_id >= s_slide_scene::max_scenes) {
      write_log("> slide scene '%s' has id %d, outside 0..%d: it is not shown\n", scene->m_object_name.c_str(),
                scene->i_id, s_slide_scene::max_scenes - 1);
    } else {
      scene->p_listener = this;
      p_scenes[scene->i_id] = scene;
    }
  }
  return true;
}

void s_menu_slide::show_next_scene() {
  for (int32_t id = i_cur_scene + 1; id < s_slide_scene::max_scenes; ++id) {
    i_cur_scene = id;
    if (s_slide_scene* scene = p_scenes[id]) {
      start_showing(*scene);
      show_scene_text(scene->f_text_time);
      return;
    }
  }
  i_cur_scene = -1;
  if (is_final) {
    i_show_state = show_state_hiding;
  } else if (is_ready) {
    is_ready = 0;
    i_show_state = show_state_hiding;
  }
}

void s_menu_slide::show_scene_text(float hold) {
  s_text_slide* caption = p_text_slide;
  if (!caption) return;
  char key[64];
  std::snprintf(key, sizeof key, "slide_text_%d_%d", i_location + 1, i_text_counter);
  ++i_text_counter;
  e_engine::i_app* app = p_env->get_app();
  const char16_t* text = app ? app->get_text(key) : nullptr;
  if (!text || !*text) return;
  f_text_time = hold;
  f_text_timer = 0.0f;
  // The text object keeps its text, so a new layout lays it out again.
  caption->m_text = text;
  caption->set_text(text);
  start_showing(*caption);
}

void s_menu_slide::on_text_shown() { f_text_timer = f_text_time; }

bool s_menu_slide::update(uint32_t step_ms) {
  apply_posted();
  if (f_text_timer != 0.0f && f_text_time != 0.0f) {
    f_text_timer = count_down(f_text_timer);
    if (s_text_slide* caption = p_text_slide; caption && f_text_timer == 0.0f)
      caption->i_show_state = show_state_hiding;
  }
  if (i_cur_scene >= 0) {
    s_slide_scene* scene = p_scenes[i_cur_scene];
    if (!scene) {
      // Deleted while it played: it will never fade out, so the next one
      // follows now.
      show_next_scene();
    } else if (scene->i_show_state == show_state_shown &&
               (scene->f_time_left == 0.0f || scene->f_scene_duration == 0.0f)) {
      scene->i_show_state = show_state_hiding;
    }
  }
  p_env->set_dirty();
  return s_menu_dark_basic::update(step_ms);
}

bool s_menu_slide::on_mouse_down(const e_engine::s_point* pos, int button) {
  if (is_ready) {
    if (i_cur_scene == -1) {
      is_ready = 0;
      i_show_state = show_state_hiding;
    } else if (s_slide_scene* scene = p_scenes[i_cur_scene]) {
      // A press while the scene still comes in, or in its first moment on
      // screen, was meant for the one before: it is not taken.
      if (scene->takes_press()) scene->i_show_state = show_state_hiding;
    }
  }
  return s_menu_dark_basic::on_mouse_down(pos, button);
}

void s_menu_slide::on_shown() {
  s_menu_dark_basic::on_shown();
  if (is_final) {
    // A closing story without a scene to play (its file lacks them, or the
    // screen could not start them) goes straight on to the main menu.
    if (i_cur_scene == -1) i_show_state = show_state_hiding;
    return;
  }
  // The save is chosen here, on the main thread; the loader only reads it.
  const s_user_struct* user = active_user();
  const std::string name = user ? user->get_save_name() : std::string();
  s_save_path = save_file_path(p_env->get_app(), name);
  if (!name.empty() && s_save_path.empty())
    write_log("> the save name '%s' is not a save file's, the location starts fresh\n", name.c_str());

  char section[32];
  std::snprintf(section, sizeof section, "loc_%d", i_location + 1);
  const uint8_t answer = start_preload(section);
  if (answer == 0 || answer == 2) {
    on_preload_progress(section, "", 1.0f);
    apply_posted();
  }
}

uint8_t s_menu_slide::start_preload(const char* section_name) { return m_preload.start(p_env, section_name, this); }

void s_menu_slide::on_preload_progress(const char* section_name, const char* resource_name, float fraction) {
  if (fraction != 1.0f) {
    f_posted_fraction.store(fraction);
    return;
  }
  std::vector<uint8_t> bytes;
  if (!s_save_path.empty()) bytes = read_bytes(s_save_path, max_save_bytes);
  // The load is known complete before the main thread can see the post and
  // hand over: a screen deleted after that keeps the loaded section, one
  // deleted before stops the load first. Releasing the lock is the last
  // touch of the screen.
  std::lock_guard<std::mutex> lock(m_post_mutex);
  m_preload.final_reported();
  f_posted_fraction.store(fraction);
  m_posted_save.swap(bytes);
  b_final_posted = true;
}

void s_menu_slide::apply_posted() {
  const float fraction = f_posted_fraction.exchange(-1.0f);
  std::vector<uint8_t> save;
  bool final_report = false;
  {
    std::lock_guard<std::mutex> lock(m_post_mutex);
    if (b_final_posted) {
      final_report = true;
      b_final_posted = false;
      save.swap(m_posted_save);
    }
  }
  if (final_report) {
    if (!save.empty()) {
      if (p_loaded_game) e_gui::s_serialisation::destroy_subtree(p_loaded_game);
      p_loaded_game = build_saved_game(save);
    }
    is_ready = 1;
    set_drawn(p_loading, false);
    set_drawn(p_click_any_key, true);
    set_drawn(p_bar_preloading, false);
    set_drawn(p_env->get_child(this, "ucenter"), false);
    if (i_cur_scene == -1 || is_final) {
      is_ready = 0;
      i_show_state = show_state_hiding;
    }
  }
  if (e_gui::s_progress* bar = p_bar_preloading; bar && fraction >= 0.0f) bar->f_target = std::min(1.0f, fraction);
}

e_gui::s_obj* s_menu_slide::build_saved_game(const std::vector<uint8_t>& bytes) {
  const s_user_struct* user = active_user();
  std::string why;
  e_gui::s_obj* game = restore_saved_game(p_env, bytes.data(), bytes.size(), user ? user->location + 1 : 0, why);
  if (game) {
    write_log("> game restored from %s\n", s_save_path.c_str());
    return game;
  }
  write_log("> the save %s %.512s, the location starts fresh\n", s_save_path.c_str(), why.c_str());
  // The player is told before the fresh location comes in. The file stays as
  // it is until the fresh location's first save replaces it.
  open_notice(p_env, restore_failed_notice);
  return nullptr;
}

void s_menu_slide::on_hidden() {
  s_menu_dark_basic::on_hidden();
  e_gui::s_obj* root = p_env->get_root();
  if (is_final) {
    p_env->load_object_file(main_menu_file, root);
  } else if (p_loaded_game) {
    e_gui::s_obj* game = p_loaded_game;
    p_loaded_game = nullptr;
    p_env->attach_object(root, game);
  } else {
    p_env->load_object_file(game_menu_file, root);
  }
}

// ---------------------------------------------------------------------------
// The creator

e_gui::s_obj* create_slide_menu_object(const char* type_name, e_gui::i_gui_env* env) {
  if (e_gui::s_obj* made = e_gui::create_named<s_text_slide>("slide_text", type_name, env)) return made;
  if (e_gui::s_obj* made = e_gui::create_named<s_slide_scene>("slide_scene", type_name, env)) return made;
  return e_gui::create_named<s_menu_slide>("slide_menu", type_name, env);
}
