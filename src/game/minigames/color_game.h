// The colour-registration puzzle. Up to three pictures show one after the
// other, each drawn as its red, green and blue layers added together and
// pulled apart by offsets. Three knobs ("kn_red", "kn_green", "kn_blue",
// scroll buttons) step through positions; every position of a knob moves its
// layer to one offset, and one position of each knob (never its first) puts
// the layer back in register. A picture whose three layers are in register is
// complete: a chime, sand over it, it fades out and the next fades in. After
// the last picture the level is passed.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/base/code_range.h"
#include "gui/o_scroll_button.h"
#include "gui/o_sprite.h"
#include "game/minigames/base_level.h"

// A picture registers, a layer's slide ends (sender: the picture), and the
// level reports a completed picture to the scene (sender: the level, param:
// the picture's index).
enum color_code : int {
  msg_color_picture_registers = 10130,  // param: 1 when restored from a save
  msg_color_layer_arrived = 10131,
  msg_color_picture_done = 10132,
};
inline constexpr code_range color_code_range{10130, 10132};
static_assert(codes_in(color_code_range, msg_color_picture_registers, msg_color_layer_arrived,
                       msg_color_picture_done),
              "a colour code lies outside color_code_range");

namespace color_game {

class s_game_elem;

// One colour layer of a picture; it follows the knob bound to it.
class s_game_elem_color_pos : public e_gui::s_listener_scroll_button {
 public:
  // The offset moves linearly from start to target; at 1.0 the owner's
  // parent hears msg_color_layer_arrived from the owner.
  void on_scroll(float progress) override;

  float m_start[2] = {0.0f, 0.0f};
  float m_target[2] = {0.0f, 0.0f};
  float m_offset[2] = {0.0f, 0.0f};
  s_game_elem* p_owner = nullptr;  // set when the picture registers
};

// One picture.
class s_game_elem : public e_gui::s_sprite {
 public:
  explicit s_game_elem(e_gui::i_gui_env* env) : s_sprite(env) {}

  // Registers with the level (msg_color_picture_registers), then the object's
  // initialisation.
  bool init_object(bool restored) override;
  void serialise(gui_stream& stream) override;
  // The three layers additively at their offsets, or, once composed, the
  // picture dark.
  bool draw() override;

  s_game_elem_color_pos m_channel_red;
  s_game_elem_color_pos m_channel_green;
  s_game_elem_color_pos m_channel_blue;
  uint8_t b_composed = 0;
};

class s_game : public s_base_level {
 public:
  static constexpr int32_t max_pictures = 3;
  using position_list = std::vector<std::pair<float, float> >;

  // Loads the knob click and the chime of a completed picture.
  explicit s_game(e_gui::i_gui_env* env);

  // The base level's steps (the pictures register), then the knobs; a fresh
  // level gives each knob its positions and shows the first picture. A
  // missing knob, or one with fewer than two positions, refuses the level.
  bool init_object(bool restored) override;
  void serialise(gui_stream& stream) override;
  // The fades between pictures.
  bool update(uint32_t step_ms) override;
  bool on_child_event(e_gui::s_obj* sender, int code, intptr_t param) override;
  // Hides the pictures and disables the knobs.
  void on_pass() override;
  void on_child_removed(e_gui::s_obj* child) override;

  // The next picture fades in with new offsets, or the level is passed.
  void next_picture();
  // New random offsets in [-r, r) for every position, then one position
  // other than the first back in register.
  static void shuffle_positions(position_list& list, float range);
  // Binds the knob to the layer, which then slides to the position.
  static void bind_knob(s_game_elem_color_pos& channel, e_gui::s_scroll_button* knob,
                        const std::pair<float, float>& to);

  // The picture on show; null before the first and after the last.
  s_game_elem* shown() const;
  // Whether a refused level (bad knobs) is standing still.
  bool is_refused() const { return b_refused != 0; }

  s_game_elem* m_pictures[max_pictures] = {nullptr, nullptr, nullptr};
  int32_t i_picture_count = 0;
  int32_t i_current = -1;
  e_gui::s_scroll_button* p_scr_btn_red = nullptr;
  e_gui::s_scroll_button* p_scr_btn_green = nullptr;
  e_gui::s_scroll_button* p_scr_btn_blue = nullptr;
  position_list m_positions_red;
  position_list m_positions_green;
  position_list m_positions_blue;
  float f_fade_total = 1.0f;
  float f_fade_left = 0.0f;
  uint8_t b_fading_out = 0;

 private:
  void check_completion();
  void disable_knobs();
  uint8_t b_refused = 0;
};

// "colors_game", "colors_elem" -> a new object; null for other names.
e_gui::s_obj* create_object(const char* type_name, e_gui::i_gui_env* env);

}  // namespace color_game
