// The splash screen, the game's first screen: a row of pictures shown one
// after the other. Each fades in, stays two seconds (a left click cuts the
// stay short) and fades out; after the last one the screen fades out and
// opens the loading screen "data/menu/loading_menu.xml" under the root.
//
// The pictures ("splash_sprite") register with the screen ("splash_menu")
// by sending msg_splash_sprite up the tree from their init_object, so they
// may sit at any depth of the splash file; at most ten are kept.
#pragma once

#include <cstdint>

#include "game/base/menu_basic.h"
#include "game/base/script_handles.h"
#include "gui/o_sprite.h"

class s_splash_sprite_listener {
 public:
  virtual ~s_splash_sprite_listener() {}
  // A picture has faded out.
  virtual void on_sprite_hidden() = 0;
};

class s_splash_sprite : public t_s_wraper_controller_show_dark<e_gui::s_sprite> {
 public:
  explicit s_splash_sprite(e_gui::i_gui_env* env);

  // The sprite's init, then the picture registers with the screen above.
  bool init_object(bool flag) override;
  // Counts the stay down (to hiding at its end), then fades.
  bool update(uint32_t step_ms) override;
  // Fully shown: the stay starts.
  void on_shown() override;
  // Fully faded out: the listener hears of it; the picture stays hidden.
  void on_hidden() override;

  // Starts fading in.
  void show();
  // Cuts the stay short; nothing while the picture fades in or out.
  void skip();

  float f_hold_time = 2.0f;  // seconds fully shown
  float f_time_left = 0.0f;  // of the stay; 0 while fading
  script_handles::weak_obj<s_splash_sprite_listener> p_listener;  // the screen it registered with
};

class s_menu_splash : public s_menu_dark_basic, public s_splash_sprite_listener {
 public:
  static constexpr int32_t max_sprites = 10;

  explicit s_menu_splash(e_gui::i_gui_env* env);

  // The menu's init (the pictures register meanwhile), then the first
  // picture starts with the screen's own fade-in.
  bool init_object(bool flag) override;
  // The screen redraws every step while it is up; a current picture that
  // has been deleted gives way to the next.
  bool update(uint32_t step_ms) override;
  // A left press skips the current picture's stay; other presses, and
  // presses while the screen fades out, go to the focused child.
  bool on_mouse_down(const e_engine::s_point* pos, int button) override;
  // Takes the pictures' registrations; other codes go up.
  bool on_child_event(e_gui::s_obj* sender, int code, intptr_t param) override;
  // Gone: the loading screen follows.
  void on_hidden() override;

  // The next picture starts fading in; after the last the screen fades out.
  virtual void show_next_sprite();
  void on_sprite_hidden() override { show_next_sprite(); }

  // The pictures, held weakly: a script may delete any of them.
  script_handles::weak_obj<s_splash_sprite> p_sprites[max_sprites];
  int32_t i_sprite_count = 0;
  int32_t i_cur_sprite = -1;
};

e_gui::s_obj* create_splash_object(const char* type_name, e_gui::i_gui_env* env);
