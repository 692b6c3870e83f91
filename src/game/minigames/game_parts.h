// Small pieces the mini-games share: checks of values read from saves, a
// sound played once, the answer to a press nothing takes (the location scene
// gives it too) and the sound names a game shares between its levels, a
// faded colour, and elements moved by their centre or in the level's layout
// space (the four rectangle corners and the centre, before the key-frame
// transform).
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>

#include "engine/e_app.h"
#include "engine/e_graph.h"
#include "engine/e_log.h"
#include "game/base/record_io.h"
#include "gui/gui_stream.h"
#include "gui/gui_codes.h"
#include "gui/i_gui_env.h"
#include "gui/o_obj.h"
#include "gui/o_sprite.h"

namespace game_parts {

inline bool all_finite(const float* v, size_t n) {
  for (size_t i = 0; i < n; ++i)
    if (!std::isfinite(v[i])) return false;
  return true;
}

inline bool all_finite(std::initializer_list<float> values) { return all_finite(values.begin(), values.size()); }

// A timer read from a save: a number, not negative.
inline bool timer_ok(float v) { return std::isfinite(v) && v >= 0.0f; }

// Plays the sound once (not looped); nothing without an application.
inline void play_once(e_gui::i_gui_env* env, const char* sound) {
  if (e_engine::i_app* app = env ? env->get_app() : nullptr) app->play_sound(sound, false);
}

inline void play_once(e_gui::i_gui_env* env, const std::string& sound) { play_once(env, sound.c_str()); }

// A press the game does not take answers with the "no" sound and the puff
// "click_miss" where it landed, so no press is lost without a sign.
inline void answer_miss(e_gui::i_gui_env* env, const e_engine::s_point& at) {
  play_once(env, "data\\sound\\quest\\q_loose.ogg");
  env->start_emmiter(&at, "click_miss");
}

// A sound name that every level of one game shares: the sound of the old
// name is unloaded, the new name stored and its sound loaded.
inline void replace_shared_sound(e_gui::i_gui_env* env, std::string& shared, const std::string& name) {
  e_engine::i_app* app = env ? env->get_app() : nullptr;
  if (app) app->unload_sound(shared.c_str());
  shared = name;
  if (app) app->load_sound(shared.c_str());
}

// Two floats through the stream; a read that gives one that is not a number
// fails the stream with a log line naming the owner.
inline void io_point(gui_stream& stream, float point[2], const std::string& owner) {
  stream.io_f32s(point, 2);
  if (stream.is_reading() && stream.is_ok() && !all_finite(point, 2)) {
    write_log("> '%s': a saved point is not a number\n", owner.c_str());
    stream.fail();
  }
}

// The packed colour with its alpha times factor / 255 (factor 0 to 255).
inline uint32_t faded(uint32_t color, uint32_t factor) {
  return ((color >> 24) * factor / 255u) << 24 | (color & 0x00FFFFFFu);
}

// Draws the sprite once more in the colour with additive blending (a glow
// over what it drew), then gives it back its blend mode and colour.
inline void draw_additive(e_gui::s_sprite& sprite, uint32_t color) {
  const int32_t mode = sprite.i_mode;
  const uint32_t saved = sprite.i_color;
  sprite.i_mode = e_engine::blend_add;
  sprite.i_color = color;
  sprite.e_gui::s_sprite::draw();
  sprite.i_color = saved;
  sprite.i_mode = mode;
}

// Moves the object's rectangle and centre by (dx, dy); the caller rebuilds
// the transform when the move should show.
inline void shift(e_gui::s_obj& obj, float dx, float dy) {
  e_gui::shift_quad(obj.m_rect, dx, dy);
  obj.m_center.x += dx;
  obj.m_center.y += dy;
}

// Moves the object's rectangle so that its centre is at (x, y), then
// rebuilds its transform.
inline void move_centre_to(e_gui::s_obj& obj, float x, float y) {
  shift(obj, x - obj.m_center.x, y - obj.m_center.y);
  obj.dispatch_event(gui_event_rebuild, 0);
}

// The centre put back in the middle of the four corners.
inline void recentre(e_gui::s_obj& obj) { obj.e_gui::s_obj::update_layout(); }

// Edges of an upright rectangle, from its corners left-top (1) and
// right-bottom (2).
inline float left(const e_gui::s_obj& obj) { return obj.m_rect[2]; }
inline float top(const e_gui::s_obj& obj) { return obj.m_rect[3]; }
inline float right(const e_gui::s_obj& obj) { return obj.m_rect[4]; }
inline float bottom(const e_gui::s_obj& obj) { return obj.m_rect[5]; }

}  // namespace game_parts
