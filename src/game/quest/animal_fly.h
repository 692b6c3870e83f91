// Ambient flies: one sprite that draws a whole swarm, each fly dashing to and
// fro through the sprite's place along a line that keeps turning. The flies
// are plain records, not objects of the tree, and not saved.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/e_math.h"
#include "gui/o_sprite.h"

class gui_stream;

namespace animal {

struct s_fly {
  mat3 matrix;  // identity with the fly's offset as translation
  float angle = 0.0f;  // direction of the swing line, radians
  float turn_speed = 0.0f;
  float turn_target = 0.0f;
  float radius = 0.0f;  // signed distance from the centre along the line
  float swing_amplitude = 0.0f;  // changes sign at every swing
  float swing_period = 2.0f;
  float swing_remaining = 0.0f;
};

// The area object that holds swarms.
class s_fly_areal : public e_gui::s_obj {
 public:
  using s_obj::s_obj;
};

class s_fly_type : public e_gui::s_sprite {
 public:
  explicit s_fly_type(e_gui::i_gui_env* env);

  // The sprite's keys, then "cnt_flys" and "max_radius"; true only for those.
  bool set_param(const std::string& key, const std::string& value) override;
  // Draws a new swarm of cnt_flys, also after a load.
  bool init_object(bool restored) override;
  void serialise(gui_stream& stream) override;
  // Every fly: the sprite itself is never drawn at its own place.
  bool draw() override;
  bool update(uint32_t step_ms) override;

  void step_fly(s_fly& fly);
  void draw_fly(const s_fly& fly);

  int32_t cnt_flys = 1;
  std::vector<s_fly> flies;
  float max_radius = 60.0f;
};

// "fly_areal" and "fly_type"; null for any other name.
e_gui::s_obj* create_fly_object(const char* type_name, e_gui::i_gui_env* env);

}  // namespace animal
