// Small helpers the front-end screens share: the press sound, the menu
// music, the arrow cursor and telling buttons apart by name.
#pragma once

#include <cstring>
#include <string>

#include "gui/i_gui_env.h"
#include "gui/o_obj.h"

// Files the front end names.
constexpr const char* press_sound = "data\\sound\\i_btn_press.ogg";
constexpr const char* menu_music = "data\\sound\\music\\m_menu.ogg";

inline e_engine::i_app* app_of(e_gui::i_gui_env* env) { return env ? env->get_app() : nullptr; }

// "data\sound\i_btn_press.ogg" once, not looped.
inline void play_press_sound(e_gui::i_gui_env* env) {
  if (e_engine::i_app* app = app_of(env)) app->play_sound(press_sound, false);
}

// The menu music: unless it plays already, the music that plays fades out
// over 2 seconds and the menu music fades in over 5.
inline void play_menu_music(e_gui::i_gui_env* env) {
  e_engine::i_app* app = app_of(env);
  if (!app) return;
  const std::string playing = app->get_playing_music();
  if (playing == menu_music) return;
  if (!playing.empty()) app->fade_out_music(playing.c_str(), 2.0f);
  app->fade_in_music(menu_music, 5.0f);
}

// The arrow cursor without an icon.
inline void set_arrow_cursor(e_gui::i_gui_env* env) {
  if (e_engine::i_app* app = app_of(env)) app->set_cursor_and_icon("arrow", "");
}

// Whether the object is there and carries that object name.
inline bool is_named(const e_gui::s_obj* obj, const char* name) {
  return obj && obj->m_object_name == name;
}
