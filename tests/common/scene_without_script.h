// The location scene for tests that run no interpreter: it starts without
// binding its location's script, which would fail there and take the scene's
// start with it. Everything else is the real scene.
#pragma once

#include "gui/o_common.h"
#include "game/quest/quest_game.h"

namespace game_test {

class scene_without_script : public quest_game::s_game {
 public:
  using s_game::s_game;

 protected:
  bool init_script(bool restored) override { return e_gui::s_obj::init_object(restored); }
};

// "quest_game" as a scene_without_script; null for any other type name.
inline e_gui::s_obj* create_scene_without_script(const char* type_name, e_gui::i_gui_env* env) {
  return e_gui::create_named<scene_without_script>("quest_game", type_name, env);
}

}  // namespace game_test
