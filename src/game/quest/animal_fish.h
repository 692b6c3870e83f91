// Ambient fish: one sprite that draws a whole school, each fish swimming to
// and fro at its own depth and size with a sway, over its shadow on the
// bottom. The fish are plain records, not objects of the tree, and not saved.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "gui/o_sprite.h"

class gui_stream;

namespace animal {

struct s_fish {
  float x = 0.0f;
  float y = 0.0f;  // also how dark the shadow is
  float sway_offset = 0.0f;
  float row = 1.0f;    // frame row of the strip; fractional rows blend
  float speed = 0.0f;  // x change per update step, its sign the direction
  float scale = 0.0f;  // negative while swimming toward larger x (mirrored)
  float sway_amplitude = 0.0f;
  float sway_period = 0.0f;
  float sway_remaining = 0.0f;
  float course_time = 0.0f;  // a whole number
  float course_remaining = 0.0f;
};

// The area object that holds schools.
class s_fish_areal : public e_gui::s_obj {
 public:
  using s_obj::s_obj;
};

class s_fish_type : public e_gui::s_sprite {
 public:
  explicit s_fish_type(e_gui::i_gui_env* env);

  // The sprite's keys, then "cnt_fishes" and "time_chg"; true only for those.
  bool set_param(const std::string& key, const std::string& value) override;
  // Draws a new school of cnt_fishes, also after a load, and takes the
  // child "fish_ten", if there is one, as every fish's shadow.
  bool init_object(bool restored) override;
  void serialise(gui_stream& stream) override;
  // Every fish, then their shadows, in order of size: the sprite itself is
  // never drawn at its own place.
  bool draw() override;
  bool update(uint32_t step_ms) override;

  // A new speed, sway and course time for the fish; one that has left the
  // playfield comes back in from that side at a new depth and size.
  void new_course(s_fish& fish);
  // Smallest first, so that larger (nearer) fish are drawn over smaller ones.
  void sort_fishes();
  // One update step of the fish; true when it changed course.
  bool step_fish(s_fish& fish);
  void draw_fish(const s_fish& fish);

  int32_t cnt_fishes = 1;
  int32_t time_chg[2] = {10, 40};
  std::vector<s_fish> fishes;
  e_gui::s_sprite* p_shadow = nullptr;  // the child "fish_ten"
};

// "fish_areal" and "fish_type"; null for any other name.
e_gui::s_obj* create_fish_object(const char* type_name, e_gui::i_gui_env* env);

// Moves the object's rectangle so that its centre is the origin and copies
// it into the key frame's corners: the key frame's translation then places
// the object.
void centre_on_origin(e_gui::s_obj& obj);

}  // namespace animal
