// The location scene under the game harness: a recording parent stands in
// for the in-game interface ("game_menu", holding the inventory panel, the
// tool buttons and the tool sprites), the scene "loc_1" covers it, and the sub-level "room" under the
// scene is filed, shown and focused, with the scene objects a test gives.
// Images are fakes whose opaque pixels are listed; the effects the scene
// starts exist without particles. These tests run no interpreter, so the
// scene starts without its location's script and records the presses it is
// asked to judge instead of judging them.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "common/game_harness.h"
#include "common/scene_without_script.h"
#include "gui/o_button.h"
#include "gui/widget_env.h"
#include "game/minigames/base_level.h"
#include "game/quest/quest_game.h"

namespace scene_test {

class test_scene : public game_test::scene_without_script {
 public:
  using scene_without_script::scene_without_script;

  // Records the press, then judges it.
  void on_game_object_mouse_down(quest_game::s_game_object* obj) override;

  // Recorded in `calls` as "name(arg,arg)", in place of the script.
  void invoke_on_change_sublevel(const std::string& action, const std::string& sublevel) override;
  void invoke_on_m_down_game_object(const std::string& group, const std::string& state) override;
  void invoke_on_m_down_obj_obj(const std::string& group, const std::string& state, const std::string& action,
                                const std::string& action_state) override;
  void invoke_on_activate_minigame(const std::string& action) override;
  void invoke_on_m_down_glow(const std::string& glow_state, const std::string& action,
                             const std::string& action_state) override;
  void invoke_on_mess_hero(const std::string& hero, const std::string& key, bool shown) override;
  void invoke_on_connections_obj(const std::string& name, const std::string& target) override;
  void invoke_on_end_heros_dialog(const std::string& key) override;
  // Recorded in `calls` as "say <key>" (the main guide), "say <hero> <key>",
  // "modal <hero> <key>" or "rnd <hero> <stem>", then done.
  void mess_hero(const std::string& hero, const std::string& key, float duration) override;
  void mess_hero_modal(const std::string& hero, const std::string& key, float duration) override;
  void mess_hero_rnd(const std::string& hero, const std::string& stem, float duration) override;

  std::vector<std::string> judged;  // the objects whose presses were judged
  std::vector<std::string> calls;
  // Run with each callback's record, as the script's reaction to it.
  std::function<void(const std::string&)> react;

 private:
  void callback(const std::string& record);
};

// The scene's, the guide's and the tutorial's creators, then a plain object
// for any other type name.
e_gui::s_obj* scene_types(const char* type_name, e_gui::i_gui_env* env);

// "rect" of the screen rectangle (x0, y0)-(x1, y1), as an attribute.
std::string rect(float x0, float y0, float x1, float y1);

// A scene object's element: type, name, its rectangle and further attributes.
std::string object_xml(const std::string& type, const std::string& name, float x0, float y0, float x1, float y1,
                       const std::string& attrs);

struct scene_harness : game_test::game_harness {
  // The room's objects as object-file text; the active player's difficulty.
  explicit scene_harness(const std::string& room_objects = "", int32_t difficulty = 0);
  ~scene_harness();

  // A w x h image of that name; every pixel opaque unless `opaque` is false.
  widget_test::pixel_image* add_picture(const std::string& name, uint32_t w, uint32_t h, bool opaque = true);
  // The scene object of that name in the room, or null.
  quest_game::s_game_object* object(const std::string& name) const;
  // Hover: the cursor moves there and one step lets the focus follow it.
  void hover(float x, float y);
  // The game saved and loaded again, as a window close and Play do: the
  // interface (the scene first among its children, as the game keeps it,
  // then the panel, the tools and the guide) written and read back in place
  // of the one that was; ui, scene, guide and room are the loaded ones. False
  // when the record does not load.
  bool save_and_load();

  game_test::recording_parent* ui = nullptr;
  test_scene* scene = nullptr;
  s_hero_object* guide = nullptr;  // "hero_main"
  s_base_level* room = nullptr;
  std::map<std::string, std::unique_ptr<widget_test::pixel_image> > pictures;

 private:
  // What the in-game interface hands the scene: its tool buttons and
  // sprites, and its guide; then the room is found.
  bool wire(e_gui::s_obj* tools);
};

}  // namespace scene_test
