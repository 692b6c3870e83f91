// The in-game interface "game_menu": the screen around one location while it
// is played (data/menu/game_menu.xml). It owns the location scene "loc_%d"
// as its first child and the display around it: the top and bottom frames,
// the tool panel with the brush, hammer and spade, the hint button with its
// moon and rays, the inventory panel's scroll buttons, the title, the
// tutorial message, the guide "hero_main", the menu and diary buttons.
//
// It turns its buttons into commands sent down to the scene (msg_drop_tool,
// msg_take_brush, msg_take_hummer, msg_take_spade, msg_find_hint) or into
// screens opened over it (the pause menu, the diary), takes the reports that
// come up from the scene and the mini-games, runs its parts (the hint button
// with its recharge, rays and flight, the tool panel, the slides of its
// frames), and when it has faded out opens the next screen: the main menu, or
// the story slides of the next location. The save routine writes it, with
// everything under it, as the save file.
#pragma once

#include <cstdint>
#include <string>

#include "game/base/hero_object.h"
#include "game/base/menu_basic.h"
#include "game/base/script_handles.h"
#include "game/screens/frame_slider.h"
#include "game/screens/hint_button.h"
#include "game/screens/tool_panel.h"
#include "gui/o_button.h"
#include "gui/o_effect.h"
#include "gui/o_text.h"

class s_tutorial_object;

namespace quest_game {
class s_game;
class s_game_object_panel;
}  // namespace quest_game

class s_menu_game_interface : public s_menu_dark_basic {
 public:
  // Frame slides (set_frame_mode), as the frame slider names them.
  using frame_mode = s_frame_slider::frame_mode;
  static constexpr frame_mode frames_idle = s_frame_slider::frames_idle;
  static constexpr frame_mode frames_open = s_frame_slider::frames_open;
  static constexpr frame_mode frames_won = s_frame_slider::frames_won;
  static constexpr frame_mode frames_restored = s_frame_slider::frames_restored;
  static constexpr frame_mode frames_in = s_frame_slider::frames_in;
  static constexpr frame_mode frames_out = s_frame_slider::frames_out;
  // The tutorial message.
  enum tutorial_state : uint8_t { tutorial_closed = 0, tutorial_opening = 1, tutorial_open = 2 };

  explicit s_menu_game_interface(e_gui::i_gui_env* env);

  // Creates the scene (fresh) or finds it (restored), finds its children and
  // hands the scene its tools and guide, and starts the opening slide. A
  // required child that is missing is a content error: the "MSG" box names
  // it, the answer is false and the player is taken back to the main menu.
  bool init_object(bool restored) override;
  // After the fade wrapper's block: hint times, rays speed, saved title,
  // panel times, flight progress and rate, the three state bytes and the
  // application's cursor name. A read title of odd length or over
  // max_title_bytes, or a cursor name over max_cursor_name, fails the record.
  void serialise(gui_stream& stream) override;
  // Rays, recharge and moon, flight, tool panel; then the fade.
  bool update(uint32_t step_ms) override;
  // Swallowed during a frame slide and by the open tutorial message; a press
  // near the tool panel puts the active tool back; a running tutorial judges
  // presses on the scene, the inventory panel and the tool buttons. While
  // the frames slide back in over a location in play, the interface's own
  // buttons already stand in place and light up under the cursor: a press
  // on one of them goes through, only the scene waits for the frames.
  bool on_mouse_down(const e_engine::s_point* pos, int button) override;
  bool on_child_event(e_gui::s_obj* sender, int code, intptr_t param) override;
  // The next screen: the main menu after "btn_exit", else the story slides
  // of the next location when it has them, else the main menu.
  void on_hidden() override;
  // The close event: refused while the menu button is disabled, unless it
  // is asked a second time; otherwise the game and the profiles are saved
  // and the application quits. A refused close is kept: once the button is
  // enabled again the game is saved and quits as on a second close, and when
  // the interface leaves the location instead (a win) the profiles are
  // written and the game quits.
  bool exit_game() override;
  void save_game() override;

  void set_frame_mode(uint8_t mode);
  void show_tutorial_message(const char* key);
  void hide_tutorial_message();
  void set_title(const char16_t* text);
  void restore_title();

  // The tool panel slides in for that many seconds, or out with 0.
  void slide_hero_panel(float seconds);
  void enable_hint_button(bool flag);
  // Shows the filled hint request.
  void show_hint();
  // The moon's centre to (960 - 46 f, 715): 914 ready, 960 just used.
  void place_moon(float fraction);

  static constexpr uint32_t max_title_bytes = 4096;
  static constexpr uint32_t max_cursor_name = 256;

  // The parts of the display it owns: the hint button with its moon, rays
  // and flight, the tool panel, the slides of the frames.
  s_hint_button m_hint_button;
  s_tool_panel m_tool_panel;
  s_frame_slider m_frame_slider;
  // The scene and the children it finds are held weakly: a script may
  // delete any of them, and each use allows for that.
  script_handles::weak_obj<quest_game::s_game> p_scene;
  script_handles::weak_obj<quest_game::s_game_object_panel> p_panel;
  script_handles::weak_obj<e_gui::s_button> p_menu_btn;
  script_handles::weak_obj<e_gui::s_obj> p_tutorial_mess;
  script_handles::weak_obj<e_gui::s_text> p_title;
  std::u16string m_saved_title;
  script_handles::weak_obj<s_hero_object> p_main_hero;
  script_handles::weak_obj<e_gui::s_effect> p_diary_effect;
  uint8_t b_exit = 0;
  uint8_t i_tutorial_state = tutorial_closed;
  // A close was refused while the menu button was disabled: the next one
  // goes through, and so does the end of the lock. Not saved.
  uint8_t b_close_refused = 0;

 private:
  // Finds the children (one table of name, handle and class) and hands the
  // scene its part; false (with the box) when a required child is missing.
  bool find_children(bool restored);
  bool find_scene(bool& restored);
  void enable_menu_button(bool flag);
  bool menu_locked() const;
  // What a close that goes through does: the game and the profiles saved,
  // the application asked to quit.
  void save_and_quit();
  // After the interface has faded out: the next screen.
  void open_next_screen();
  // Whether a mini-game (a tab with a pass button) is open over the scene.
  bool game_in_front() const;
  // Whether the object is one of the interface's own buttons, enabled, and
  // the frames slide back in over a location in play (frames_in): its press
  // and its click are taken though the frames still move.
  bool live_while_frames_return(const e_gui::s_obj* obj) const;
  // What the end of a frame slide does, by mode and the sender's track.
  void on_frame_slide_end(int32_t track);
  // Draws or hides what stands on the frames and hangs from them: every
  // child but the scene, the frames, the guide, the tutorial message and the
  // tool sprites, and the tool panel with it. While the frames are out (a
  // mini-game or a close-up takes the whole screen, or the location is won)
  // it is hidden, so it neither covers nor takes the presses meant for the
  // game nor stays behind the frames; the slide in (also a restored game's)
  // brings it back.
  void show_frame_contents(bool show);
  void on_tutorial_anim_end(int32_t track);
  // A click handled by the interface; false for a button it does not know.
  bool on_button(e_gui::s_obj* sender);
  // Leaves for the main menu after a content error.
  void fail_to_main_menu();
};

// "game_menu" -> a new in-game interface; null for any other name.
e_gui::s_obj* create_game_menu_object(const char* type_name, e_gui::i_gui_env* env);
