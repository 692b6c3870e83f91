// Ambient birds: a sprite that plays an idle strip and, between idle spells,
// one of up to three act strips, each a column of frames stepped row by row.
// A flying bird also crosses the screen now and then at a random height,
// facing the way it flies, and pauses between flights.
#pragma once

#include <cstdint>
#include <string>

#include "gui/o_sprite.h"

class gui_stream;

namespace e_engine {
class i_image;
}

namespace animal {

// One animation of a bird; the record holds one reference on its image.
struct s_bird_anim {
  e_engine::i_image* image = nullptr;  // one column by `rows` rows of frames
  float duration_min = 1.0f;           // the animation runs for a random time between the two
  float duration_max = 1.0f;
  int32_t rows = 1;
  float frame_speed = 0.01f;  // rows advanced per update step
};

// The area object that holds birds.
class s_bird_areal : public e_gui::s_obj {
 public:
  using s_obj::s_obj;
};

class s_bird : public e_gui::s_sprite {
 public:
  explicit s_bird(e_gui::i_gui_env* env);

  // The sprite's keys, then the idle and act settings; true only for those.
  bool set_param(const std::string& key, const std::string& value) override;
  // Counts the acts that have an image and sets the frame grids: the idle
  // strip the sprite's columns and rows, each act one column of its rows.
  void update_layout() override;
  // A new bird starts its idle animation; a restored one goes on.
  bool init_object(bool restored) override;
  void serialise(gui_stream& stream) override;
  // Runs the animation's time and rows; when the time is out and the rows
  // have come back to the first, idle and a random act take turns.
  bool update(uint32_t step_ms) override;
  void release() override;

  // Shows the animation's strip from its first frame, centred where the bird
  // is, for a random time of its range.
  void start_anim(const s_bird_anim& anim);
  // Mirrors the rectangle left to right.
  void flip();

  s_bird_anim idle_anim;  // its strip is the sprite's "img"
  s_bird_anim act_anims[3];
  float anim_duration = 0.0f;
  float anim_remaining = 0.0f;
  float frame_speed = 0.0f;  // of the running animation
  int32_t act_count = 0;     // acts that have an image
  uint8_t is_idle = 1;
  uint8_t mirrored = 0;

 protected:
  void serialise_anim(gui_stream& stream, s_bird_anim& anim);

 private:
  // Act number n (from 0) among those that have an image.
  const s_bird_anim* act_with_image(int32_t n) const;
  // The sprite shows the image with a reference of its own.
  void show_image(e_engine::i_image* img);
};

class s_fly_bird : public s_bird {
 public:
  // Draws the first pause between flights.
  explicit s_fly_bird(e_gui::i_gui_env* env);

  bool set_param(const std::string& key, const std::string& value) override;
  // The bird's layout; a new bird's flights are drawn around its centre's y.
  void update_layout() override;
  void serialise(gui_stream& stream) override;
  // The flight or the pause, then the bird's animation.
  bool update(uint32_t step_ms) override;

  // A flight from where the bird is to beyond the other edge of the screen.
  void start_flight();

  float time_fly[2] = {10.0f, 10.0f};
  float time_delay[2] = {5.0f, 20.0f};
  float flight_start[2] = {0.0f, 0.0f};
  float flight_end[2] = {0.0f, 0.0f};
  float y_offset[2] = {-40.0f, 40.0f};
  float flight_time = 0.0f;
  float flight_remaining = 0.0f;
  float delay_time = 0.0f;
  float delay_remaining = 0.0f;
  float base_y = 0.0f;

 private:
  // Set once a record was read: its base_y stands.
  bool b_base_loaded = false;
};

// "bird_areal", "bird" and "bird_fly"; null for any other name.
e_gui::s_obj* create_bird_object(const char* type_name, e_gui::i_gui_env* env);

}  // namespace animal
