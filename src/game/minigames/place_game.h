// The close-up place: a full-screen close view of part of a location, opened
// as a tab, with the location's own objects inside. It has no rules and never
// passes by itself: a press outside its content (every drawn child but one
// named "rc_back"; what lies under "rc_back" counts) closes it, or, with
// "close_by_click", any press that no child takes.
//
//   <place_game close_by_click="0">drawer ...frame...
//     <sprite img="..." rect="...">rc_back</sprite> ...
//   </place_game>
#pragma once

#include <cstdint>
#include <string>

#include "game/minigames/base_level.h"

namespace place_game {

// "place_game".
class s_game : public s_base_level {
 public:
  explicit s_game(e_gui::i_gui_env* env);

  bool set_param(const std::string& key, const std::string& value) override;
  // Covers the whole game screen whatever its description says, then the
  // base level's start.
  bool init_object(bool restored) override;
  void serialise(gui_stream& stream) override;
  // Presses no child takes close it (msg_level_close), unless they fall on its
  // content while close_by_click is 0, or it is still opening or closing.
  bool on_mouse_down(const e_engine::s_point* pos, int button) override;

  uint8_t close_by_click = 0;
};

// "place_game"; null for any other name.
e_gui::s_obj* create_object(const char* type_name, e_gui::i_gui_env* env);

}  // namespace place_game
