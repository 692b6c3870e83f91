// An object that plays one named animation sequence on each of its children
// with random durations, start positions, tracks and delays, so the children
// of a group do not move in step: once, in a loop, in ping-pong, or once again
// and again after a random pause.
#pragma once

#include <cstdint>
#include <string>

#include "gui/o_obj.h"

namespace e_gui {

class s_player_animation : public s_obj {
 public:
  enum play_type : int32_t { type_once = 0, type_loop = 1, type_ping_pong = 2, type_repeat = 3 };
  static constexpr int max_waits = 20;

  // A child waiting to be played; the slot is free while the child is null.
  struct s_wait {
    float f_delay = 0.0f;
    float f_remaining = 0.0f;
    s_obj* p_child = nullptr;
  };

  explicit s_player_animation(i_gui_env* env);

  // Stops the children and arms the start when "started" is set.
  void update_layout() override;
  void serialise(gui_stream& stream) override;
  bool update(uint32_t step_ms) override;
  bool on_child_event(s_obj* sender, int code, intptr_t param) override;
  // A child leaving the player leaves its waits too.
  void on_child_removed(s_obj* child) override;
  bool set_param(const std::string& key, const std::string& value) override;
  bool reserved_query() override { return false; }

  // Stops every child (each one's stop report goes up) and clears the waits.
  void stop();
  // One run on the child from the position (0 to 1 of the run).
  void play_child(s_obj* child, float position);
  // Runs the child after the delay, or at once for a delay of 0; nothing
  // when every wait is taken.
  void schedule(s_obj* child, float delay);

  s_wait m_waits[max_waits];
  float m_duration[2] = {10.0f, 10.0f};
  float m_pause[2] = {0.0f, 0.0f};
  float m_first_delay[2] = {0.0f, 0.0f};
  float m_first_position[2] = {0.0f, 0.0f};
  int32_t m_track[2] = {0, 0};
  std::string m_anim_name;
  int32_t i_type = type_once;
  uint8_t b_begin_delay = 0;
  uint8_t b_stopping = 0;
  uint8_t b_start_pending = 0;
  uint8_t b_started = 1;
};

// "player_animation" -> a new player; null for any other name.
s_obj* create_player_animation(const char* type_name, i_gui_env* env);

}  // namespace e_gui
