/*
 * Keeps a pointer to the scene that the __quest__ functions act on, and calls the location
 * script's nine callbacks. init_object makes the scene current before it binds the callbacks, then
 * binds each callback name from a table. The destructor unbinds the callbacks and gives up the
 * current pointer only when the pointer holds this scene. Each invoke_ method turns its texts into
 * new script strings and calls its callback only when that callback is bound.
 */
#include "game/quest/quest_script.h"

#include "engine/e_log.h"

namespace quest_game {

namespace {

// Set by init_object of the scene that initialised last, even when that initialisation then fails;
// cleared only by that same scene's destructor.
s_game_script* g_p_game_script = nullptr;

PyObject* text(const std::string& value) { return new_script_text(value.c_str()); }

}  // namespace

s_game_script* current_game_script() { return g_p_game_script; }

s_game_script::s_game_script(e_gui::i_gui_env* env) : s_quest_menu_basic(env) {
  register_script_module("__quest__", &init_quest_module);
}

s_game_script::~s_game_script() {
  unbind_scene_callbacks();
  // Another scene may have become current since: it stays so.
  if (g_p_game_script == this) g_p_game_script = nullptr;
}

void s_game_script::unbind_scene_callbacks() {
  // Leaves every callback unbound, so each invoke_ method does nothing until init_object binds it
  // again.
  m_on_change_sublevel.reset();
  m_on_m_down_game_object.reset();
  m_on_m_down_obj_obj.reset();
  m_on_activate_minigame.reset();
  m_on_m_down_glow.reset();
  m_on_mess_hero.reset();
  m_on_connections_obj.reset();
  m_on_end_heros_dialog.reset();
  m_on_diary_page_showed.reset();
}

bool s_game_script::init_object(bool restored) {
  g_p_game_script = this;
  // Cleared first so that a failure part-way through the table below leaves the names after it
  // unbound, rather than holding references from an earlier initialisation.
  unbind_scene_callbacks();
  if (!s_quest_menu_basic::init_object(restored) || !m_dict) {
    show_msg("Cannot initiate script game '!s_quest_menu_basic::on_init_instance() || !p_dict' script - '%s.py'",
             m_object_name.c_str());
    return false;
  }
  // The table's order is the binding order, so on_m_down_glow is bound before on_m_down_obj_obj,
  // unlike the order of the members.
  const struct {
    const char* name;
    py_ref* ref;
  } callbacks[] = {
      {"on_change_sublevel", &m_on_change_sublevel},     {"on_m_down_game_object", &m_on_m_down_game_object},
      {"on_activate_minigame", &m_on_activate_minigame}, {"on_m_down_glow", &m_on_m_down_glow},
      {"on_m_down_obj_obj", &m_on_m_down_obj_obj},       {"on_mess_hero", &m_on_mess_hero},
      {"on_connections_obj", &m_on_connections_obj},     {"on_end_heros_dialog", &m_on_end_heros_dialog},
      {"on_diary_page_showed", &m_on_diary_page_showed},
  };
  for (const auto& callback : callbacks) {
    if (!find_callable(callback.name, callback.ref)) {
      show_msg("Cannot call func '%s' in module '%s.py'", callback.name, m_object_name.c_str());
      return false;
    }
  }
  return true;
}

void s_game_script::invoke_on_change_sublevel(const std::string& action, const std::string& sublevel) {
  if (m_on_change_sublevel) call_script_args(m_on_change_sublevel.get(), "NN", text(action), text(sublevel));
}

void s_game_script::invoke_on_m_down_game_object(const std::string& group, const std::string& state) {
  if (m_on_m_down_game_object) call_script_args(m_on_m_down_game_object.get(), "NN", text(group), text(state));
}

void s_game_script::invoke_on_m_down_obj_obj(const std::string& group, const std::string& state,
                                             const std::string& action, const std::string& action_state) {
  if (!m_on_m_down_obj_obj) return;
  call_script_args(m_on_m_down_obj_obj.get(), "NNNN", text(group), text(state), text(action), text(action_state));
}

void s_game_script::invoke_on_activate_minigame(const std::string& action) {
  if (m_on_activate_minigame) call_script_args(m_on_activate_minigame.get(), "N", text(action));
}

void s_game_script::invoke_on_m_down_glow(const std::string& glow_state, const std::string& action,
                                          const std::string& action_state) {
  if (!m_on_m_down_glow) return;
  // A take has no action: both go empty.
  const bool both = !action.empty() && !action_state.empty();
  // For example ("glow_a", "key", "") reaches the script as ("glow_a", "", ""); the action is kept
  // only when its state is given too.
  call_script_args(m_on_m_down_glow.get(), "NNN", text(glow_state), text(both ? action : std::string()),
                   text(both ? action_state : std::string()));
}

void s_game_script::invoke_on_mess_hero(const std::string& hero, const std::string& key, bool shown) {
  // The flag travels as the integer 1 or 0 for the format's i.
  if (m_on_mess_hero) call_script_args(m_on_mess_hero.get(), "NNi", text(hero), text(key), shown ? 1 : 0);
}

void s_game_script::invoke_on_connections_obj(const std::string& name, const std::string& target) {
  if (m_on_connections_obj) call_script_args(m_on_connections_obj.get(), "NN", text(name), text(target));
}

void s_game_script::invoke_on_end_heros_dialog(const std::string& key) {
  if (m_on_end_heros_dialog) call_script_args(m_on_end_heros_dialog.get(), "N", text(key));
}

void s_game_script::invoke_on_diary_page_showed(const std::string& name, int32_t number) {
  // Converted to int to match the i in the format string.
  if (m_on_diary_page_showed) call_script_args(m_on_diary_page_showed.get(), "Ni", text(name), int(number));
}

}  // namespace quest_game
