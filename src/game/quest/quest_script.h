// quest_game::s_game_script: the script-facing layer of the location scene.
// It registers the module __quest__, whose functions act on the current
// scene through the scene operations (quest_scene_ops.h), and it reports the
// player's actions to the location's script through nine more callbacks:
//
//   on_change_sublevel(action, current sub-level)
//   on_m_down_game_object(group, state)
//   on_m_down_obj_obj(group, state, item or tool, its state)
//   on_activate_minigame(action)
//   on_m_down_glow(glow state, action, action state)
//   on_mess_hero(hero, message key, shown 0 or 1)
//   on_connections_obj(name, target or "")
//   on_end_heros_dialog(dialogue key)
//   on_diary_page_showed(bookmark name, number)
//
// The scene that initialised last is the current one; a scene being
// destroyed stops being current only if it is. With no current scene every
// __quest__ function raises RuntimeError.
#pragma once

#include <cstdint>
#include <string>

#include "game/quest/quest_menu_basic.h"
#include "game/quest/quest_scene_ops.h"

namespace quest_game {

class s_game_script : public s_quest_menu_basic, public i_scene_ops {
 public:
  // Registers __quest__ with the interpreter (harmless when repeated), so
  // the location's module can import it at its top.
  explicit s_game_script(e_gui::i_gui_env* env);
  ~s_game_script() override;

  // Becomes the current scene first, so the module's top-level code and
  // on_init_instance can already call __quest__; binds the module and then
  // the nine callbacks. False, with "Cannot initiate script game ..." when
  // the base fails or the module has no dictionary, and with "Cannot call
  // func '%s' in module '%s.py'" when a callback name is bound to something
  // that cannot be called (that one and the later ones in the binding order
  // stay unbound).
  bool init_object(bool restored) override;

  // Each calls its callback when the script defines it. Virtual so that a
  // scene without an interpreter can stand in for the script.
  virtual void invoke_on_change_sublevel(const std::string& action, const std::string& sublevel);
  // The group's name and the state name of its current object ("" for none).
  virtual void invoke_on_m_down_game_object(const std::string& group, const std::string& state);
  virtual void invoke_on_m_down_obj_obj(const std::string& group, const std::string& state, const std::string& action,
                                        const std::string& action_state);
  virtual void invoke_on_activate_minigame(const std::string& action);
  // When the action or its state is empty, both go as "".
  virtual void invoke_on_m_down_glow(const std::string& glow_state, const std::string& action,
                                     const std::string& action_state);
  // The hero's object name and the key of the message it shows.
  virtual void invoke_on_mess_hero(const std::string& hero, const std::string& key, bool shown);
  virtual void invoke_on_connections_obj(const std::string& name, const std::string& target);
  virtual void invoke_on_end_heros_dialog(const std::string& key);
  virtual void invoke_on_diary_page_showed(const std::string& name, int32_t number);

 protected:
  void unbind_scene_callbacks();

  py_ref m_on_change_sublevel;
  py_ref m_on_m_down_game_object;
  py_ref m_on_m_down_obj_obj;
  py_ref m_on_activate_minigame;
  py_ref m_on_m_down_glow;
  py_ref m_on_mess_hero;
  py_ref m_on_connections_obj;
  py_ref m_on_end_heros_dialog;
  py_ref m_on_diary_page_showed;
};

// The scene the __quest__ functions act on; null when none is.
s_game_script* current_game_script();

// The module init function of __quest__.
PyObject* init_quest_module();

}  // namespace quest_game
