// The base level: the full-screen, modal node under a location scene that is
// every mini-game's main object and, by itself ("quest_level"), a plain
// sub-level of the scene.
//
// It brings what all games share: the frame children found by name
// ("btn_close", "btn_pass", "btn_hint", "bar_pass", "obj_pass", all
// optional), the pass countdown that unlocks the pass button after 40.0 units
// of focused time, the one win routine `pass` (particles, sound, locked
// buttons, then the finish events after 3.0), the level's music, title, hint
// text, opening sound and three ambient loops, and its save record.
//
// A game derives its `s_game` from it, hands every XML pair to
// s_base_level::set_param first, calls s_base_level::init_object before its
// own set-up, writes its record after s_base_level::serialise, calls pass()
// when solved and may override on_pass. Element codes that a game does not
// catch go to s_base_level::on_child_event, which handles the frame buttons
// and forwards everything else to the scene.
//
// The level protocol (codes in game/base/game_codes.h), sender the level;
// "a click" is gui_msg_button_released:
//   a click on btn_close -> msg_level_close to the parent
//   a click on btn_hint  -> msg_level_hint to the parent, param the help_txt
//                           key
//   a click on btn_pass  -> pass()
//   pass()               -> msg_level_passed to the parent; 3.0 later
//                           msg_level_unlock to the parent, then
//                           msg_level_finished to itself, in one update step
//   focus gained         -> msg_level_title to the parent, param the title
//                           text (UTF-16)
//   on_shown()           -> msg_level_first_shown to itself the first time,
//                           else msg_level_shown
//   on_hidden()          -> msg_level_first_hidden the first time;
//                           msg_level_first_hidden_passed the first time
//                           after the pass (both in one call when both hold)
// "To itself" means through the level's own on_child_event, which a game may
// override; unknown codes go to the parent unchanged.
#pragma once

#include <cstdint>
#include <string>

#include "gui/o_obj.h"

namespace e_gui {
class s_button;
class s_progress;
}  // namespace e_gui

class s_base_level : public e_gui::s_obj {
 public:
  static constexpr int ambient_slots = 3;
  // Slot states.
  enum ambient_state : int8_t { ambient_free = -1, ambient_silent = 0, ambient_on = 1 };

  struct s_ambient {
    std::string m_name;
    int8_t i_state = ambient_free;
  };

  // Modal, covering the whole game screen.
  explicit s_base_level(e_gui::i_gui_env* env);

  bool set_param(const std::string& key, const std::string& value) override;
  // The object's initialisation, then the frame children; a fresh level with
  // both btn_pass and bar_pass disables the button and starts the countdown.
  bool init_object(bool restored) override;
  // The object's record, then the level's 16 fields. A read that does not
  // fit the record or holds impossible values fails the stream.
  void serialise(gui_stream& stream) override;
  // The pass countdown (with the global focus) or the after-pass delay.
  bool update(uint32_t step_ms) override;
  // The level's music, then msg_level_title with the title when it has one.
  bool on_focus_gained() override;
  // A level always takes part in the focus.
  bool uses_focus() override { return true; }
  bool on_child_event(e_gui::s_obj* sender, int code, intptr_t param) override;

  // The win routine; runs once.
  void pass();
  // Run inside pass() before the level counts as passed; for games that
  // freeze or show their solution.
  virtual void on_pass() {}
  // Called by the navigation when the level has finished appearing or
  // disappearing.
  virtual void on_shown();
  virtual void on_hidden();

  // Enable or silence the ambient slot of that name (the first slot with it).
  void start_ambient_snd(const std::string& name);
  void stop_ambient_snd(const std::string& name);

  // Whether the point lies on a drawn descendant of `obj` other than one
  // named "rc_back" (objects below an "rc_back" count).
  static bool is_on_content(const e_gui::s_obj* obj, float x, float y);

  bool is_passed() const { return i_passed != 0; }

  float m_rc_particles[4];  // x1, y1, x2, y2 of the win particles
  float f_pass_total = 40.0f;
  float f_pass_cur = 0.0f;
  e_gui::s_button* p_btn_close = nullptr;
  e_gui::s_button* p_btn_pass = nullptr;
  e_gui::s_button* p_btn_hint = nullptr;
  e_gui::s_progress* p_bar_pass = nullptr;
  e_gui::s_obj* p_obj_pass = nullptr;
  std::string m_help_txt;
  std::string m_title_txt;
  std::string m_music;
  std::string m_sound;  // what the navigation plays when it opens the level as a tab
  s_ambient m_ambient[ambient_slots];
  int32_t i_ambient_count = 0;
  float f_delay_total = 3.0f;
  float f_delay_cur = 0.0f;
  uint32_t i_passed = 0;
  uint8_t b_shown_once = 0;
  uint8_t b_hidden_once = 0;
  uint8_t b_hidden_passed_once = 0;
  uint8_t b_block_buttons = 1;

 private:
  // Reports to the parent; false without one.
  bool tell_parent(int code, intptr_t param);
  void play(const char* sound, bool loop);
  s_ambient* find_ambient(const std::string& name);
};

// The scene's plain sub-level: a new s_base_level for "quest_level", with the
// type name stored; null for any other name. The scene's creator asks it.
e_gui::s_obj* create_level_object(const char* type_name, e_gui::i_gui_env* env);
