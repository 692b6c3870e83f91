// The guide character: a small object tree the location scenes make speak.
//
//   s_hero_object ("hero")          the character; covers the window
//     s_hero_body ("hero_body")     one or more bodies, one shown at a time
//       s_hero_eyes ("hero_eyes")   up to 5 eyelid pictures that blink
//       s_hero_mouth ("hero_mouth") up to 5 mouths ("normal" and "speak" talk)
//     s_hero_baloon ("hero_baloon") up to 3 speech balloons, each with a
//       text object "txt"
//
// The parts register with their parents from init_object (msg_hero_mouth,
// msg_hero_eyes, msg_hero_body, msg_hero_baloon) and the character reports
// itself with msg_hero_registers to the scene above it, which becomes its
// listener. show_message shows the language text of a key in a free balloon and
// moves the mouth; hide_message hides it. Every class fades in and out with the
// alpha wrapper; a part "fades in" with state 3, drawing and updating on and
// its transform rebuilt, and "fades out" with state 2. The character and the
// bodies hold their parts weakly: a script may delete any of them, and each
// use allows for that.
#pragma once

#include <cstdint>
#include <string>

#include <boost/unordered_map.hpp>

#include "game/base/script_handles.h"
#include "game/base/wraper_controller.h"
#include "gui/o_sprite.h"
#include "gui/o_text.h"

class s_hero_object;

// What the scene hears of a character. Implemented by the location scene.
class s_hero_listener {
 public:
  virtual ~s_hero_listener() = default;
  // shown: 1 a message was shown, 0 it was hidden.
  virtual void on_hero_message(s_hero_object* hero, int32_t shown) = 0;
  // Whether a press may hide the character's message now.
  virtual bool can_hide_hero_message() = 0;
};

// Told when a balloon has finished fading out. Implemented by the character.
class s_listener_hide_baloon {
 public:
  virtual ~s_listener_hide_baloon() = default;
  virtual void on_baloon_hidden() = 0;
};

// A mouth picture; fades fast (step 50).
class s_hero_mouth : public t_s_wraper_controller_show_alpha<e_gui::s_sprite> {
 public:
  explicit s_hero_mouth(e_gui::i_gui_env* env);
  // Registers with the body (msg_hero_mouth).
  bool init_object(bool restored) override;
};

// An eyelid picture. Once shown it blinks: it fades out at once, stays
// hidden for a random 1 to 5 seconds and fades in again.
class s_hero_eyes : public t_s_wraper_controller_show_alpha<e_gui::s_sprite> {
 public:
  explicit s_hero_eyes(e_gui::i_gui_env* env);
  // Registers with the body (msg_hero_eyes).
  bool init_object(bool restored) override;
  void serialise(gui_stream& stream) override;
  bool update(uint32_t step_ms) override;
  void on_shown() override;
  void on_hidden() override;

  uint8_t b_blink = 1;
  float f_blink_interval = 0.0f;
  float f_blink_timer = 0.0f;
};

// A body picture with its eyes and mouths.
class s_hero_body : public t_s_wraper_controller_show_alpha<e_gui::s_sprite> {
 public:
  static constexpr int32_t max_parts = 5;

  explicit s_hero_body(e_gui::i_gui_env* env);
  // Registers with the character (msg_hero_body), then shows the default eyes
  // and mouth.
  bool init_object(bool restored) override;
  // The read indices must name a part slot (-1 to 4); anything else fails
  // the record.
  void serialise(gui_stream& stream) override;
  // msg_hero_mouth and msg_hero_eyes register a mouth or eyes; other codes
  // go up.
  bool on_child_event(e_gui::s_obj* sender, int code, intptr_t param) override;
  // "def_eyes", "def_mouth" after the sprite's keys.
  bool set_param(const std::string& key, const std::string& value) override;

  // The part of that name fades in and the current one out; nothing when it
  // is current already. An unknown name leaves none shown.
  void set_eyes(const std::string& name);
  void set_mouth(const std::string& name);

  script_handles::weak_obj<s_hero_eyes> p_eyes[max_parts];
  script_handles::weak_obj<s_hero_mouth> p_mouths[max_parts];
  int32_t i_eyes_count = 0;
  int32_t i_mouth_count = 0;
  std::string m_def_eyes;
  std::string m_def_mouth;
  int32_t i_cur_eyes = -1;
  int32_t i_cur_mouth = -1;
};

// A speech balloon; busy from fully shown until fully hidden.
class s_hero_baloon : public t_s_wraper_controller_show_alpha<e_gui::s_obj> {
 public:
  explicit s_hero_baloon(e_gui::i_gui_env* env);
  // Takes its child "txt" as its text and registers (msg_hero_baloon).
  bool init_object(bool restored) override;
  void serialise(gui_stream& stream) override;
  // The fade; while the balloon is on screen the tooltip keeps out of sight,
  // so no tooltip is drawn over what the character says.
  bool update(uint32_t step_ms) override;
  void on_shown() override;
  void on_hidden() override;

  script_handles::weak_obj<e_gui::s_text> p_text;
  script_handles::weak_obj<s_listener_hide_baloon> p_hide_listener;
  uint8_t b_busy = 0;
};

class s_hero_object : public t_s_wraper_controller_show_alpha<e_gui::s_obj>, public s_listener_hide_baloon {
 public:
  static constexpr int32_t max_baloons = 3;

  explicit s_hero_object(e_gui::i_gui_env* env);

  // Covers the window, initialises its parts, finds its saved balloon again,
  // shows its body, fades in on a fresh start and reports msg_hero_registers
  // upwards.
  bool init_object(bool restored) override;
  void serialise(gui_stream& stream) override;
  // The talking mouth, then the fade.
  bool update(uint32_t step_ms) override;
  // Hides the message when the listener allows it; always handled.
  bool on_mouse_down(const e_engine::s_point* pos, int button) override;
  // A modal message takes the focus (and with it every press).
  bool uses_focus() override { return b_message_modal != 0; }
  // msg_hero_body registers a body, msg_hero_baloon a balloon (which then
  // goes on up).
  bool on_child_event(e_gui::s_obj* sender, int code, intptr_t param) override;
  // "def_body" after the object's keys.
  bool set_param(const std::string& key, const std::string& value) override;
  void on_baloon_hidden() override;

  // The language text of the key in a free balloon. Nothing for an empty
  // key, a key without text or the key on screen.
  void show_message(const std::string& key, bool modal);
  // Also ends a message whose balloon has been deleted.
  void hide_message();
  // Empty names keep that part.
  void set_character(const std::string& body, const std::string& eyes, const std::string& mouth);
  // The mouth "normal" and no more moves.
  void set_mouth_normal();

  // The scene that speaks through the guide, held weakly: the guide lives
  // in the interface, beside it.
  script_handles::weak_obj<s_hero_listener> p_listener;
  script_handles::weak_obj<s_hero_baloon> p_baloons[max_baloons];
  uint8_t i_baloon_count = 0;
  std::string m_last_key;
  std::string m_body_name;
  std::string m_node_id;  // set and read by scripts through the scene
  std::string m_saved_baloon;
  script_handles::weak_obj<s_hero_baloon> p_cur_baloon;
  script_handles::weak_obj<s_hero_body> p_cur_body;
  boost::unordered_map<std::string, script_handles::weak_obj<s_hero_body> > m_bodies;
  uint8_t b_keep_shown = 1;
  uint8_t b_message_modal = 0;
  float f_mouth_phase = 0.1f;
  float f_mouth_timer = 0.0f;
  int32_t i_mouth_moves = 0;
  uint8_t b_mouth_open = 1;
};

// "hero", "hero_body", "hero_mouth", "hero_eyes", "hero_baloon"; null for
// any other name.
e_gui::s_obj* create_hero_object(const char* type_name, e_gui::i_gui_env* env);
