// The script modules __api__ (the object tree, animations, sounds, effects,
// random numbers, the cursor, the next location) and __profile__ (the active
// user's profile).
//
// Objects cross as handles of the one registry; a handle of no live object,
// or of an object of the wrong kind, raises ValueError and touches nothing.
// Texts cross in the system's 8-bit code page. Each function's parameters
// say how the script's arguments convert (script_function in
// script_host_python.h).
#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/e_app.h"
#include "engine/e_file.h"
#include "engine/e_log.h"
#include "engine/e_random.h"
#include "game/base/activatable.h"
#include "game/base/game_codes.h"
#include "game/base/script_host_python.h"
#include "game/base/user_mgr.h"
#include "gui/gui_codes.h"
#include "gui/i_gui_env.h"
#include "gui/o_button.h"
#include "gui/o_effect.h"
#include "gui/o_obj.h"
#include "gui/o_player_animation.h"
#include "gui/o_progress.h"
#include "gui/o_sprite.h"

namespace {

using e_gui::s_obj;

// The source named in the null-object box, with the line of each check.
const char* const api_source = "app.cpp";

// Codes whose parameter is an address: a text key (to the tooltip, to the
// in-game interface), a wide title or the hint request record. A script
// integer never becomes an address, so these are refused.
bool is_address_code(int code) {
  // Any code not listed here is passed on to the object unchanged. A new code whose parameter is
  // read as a pointer has to be added to this list. Otherwise a script integer would reach the
  // receiver as an address.
  switch (code) {
    case gui_event_modal:
    case msg_level_title:
    case msg_show_help_text:
    case msg_level_hint:
    case msg_find_hint:
      return true;
    default:
      return false;
  }
}

// Argument errors as the interpreter's own parsing raises them. Most are
// printed to "err.txt" and raised again; those of the sounds and of
// is_in_rect are only raised.
constexpr script_arg_rules api_args = {"signed integer is greater than maximum", "signed integer is less than minimum",
                                       true};
// These are the same two range messages as api_args. Only the print flag is off, so the sounds and
// is_in_rect raise the same texts but write nothing to err.txt.
constexpr script_arg_rules api_args_unprinted = {api_args.int_above, api_args.int_below, false};

template <auto Body>
PyObject* api(PyObject* self, PyObject* args) {
  // script_function converts the tuple to Body's parameter types and returns what Body returns. A
  // null from Body, with a Python error set, becomes the script's exception.
  return script_function<api_args, Body>(self, args);
}

template <auto Body>
PyObject* api_unprinted(PyObject* self, PyObject* args) {
  return script_function<api_args_unprinted, Body>(self, args);
}

// Py_RETURN_NONE hands back a new reference to None, which CPython expects from every function
// that returns an object.
PyObject* none() { Py_RETURN_NONE; }

// A null object where one is needed: the box with the line of the check.
PyObject* null_object(int line) {
  show_msg("__p_object is NULL file-'%s', line ='%d'", api_source, line);
  // A zero handle shows the box and then returns None instead of raising, so the script keeps
  // running.
  return none();
}

e_gui::i_gui_env* game_env() {
  e_gui::i_gui_env* env = get_script_env();
  // Before the game has started there is no environment. The error is set here, and the caller
  // only has to return nullptr.
  if (!env) PyErr_SetString(PyExc_RuntimeError, "the game has not started");
  return env;
}

e_engine::i_app* game_app() {
  e_gui::i_gui_env* env = game_env();
  if (!env) return nullptr;
  e_engine::i_app* app = env->get_app();
  // A null result from game_app always comes with an error already set, by this function or by
  // game_env.
  if (!app) PyErr_SetString(PyExc_RuntimeError, "the game has no application");
  return app;
}

// The object of a handle where 0 stands for the root.
bool object_or_root(e_gui::i_gui_env* env, int handle, s_obj** out) {
  // script_object returns false with the error set. A handle that resolves to no object is
  // replaced by the root.
  if (!script_object(handle, out)) return false;
  if (!*out) *out = env->get_root();
  return true;
}

e_engine::s_point point_at(float x, float y) {
  e_engine::s_point at;
  at.x = x;
  at.y = y;
  return at;
}

// The result is a two-element list [x, y]; the casts give Py_BuildValue's "f" the double it reads
// from the variadic arguments.
PyObject* new_point(float x, float y) { return Py_BuildValue("[ff]", double(x), double(y)); }

// ---------------------------------------------------------------------------
// The tree

PyObject* py_get_root() {
  e_gui::i_gui_env* env = game_env();
  return env ? new_script_handle(env->get_root()) : nullptr;
}

PyObject* py_get_child(int32_t parent_handle, const std::string& name) {
  e_gui::i_gui_env* env = game_env();
  s_obj* parent = nullptr;
  if (!env || !object_or_root(env, parent_handle, &parent)) return nullptr;
  // The child is looked up by name under the parent; with no parent (no root), null is wrapped
  // instead.
  return new_script_handle(parent ? env->get_child(parent, name.c_str()) : nullptr);
}

PyObject* py_get_parent(int32_t handle) {
  s_obj* obj = nullptr;
  if (!script_object(handle, &obj)) return nullptr;
  return new_script_handle(obj ? obj->get_parent() : nullptr);
}

PyObject* py_attach_object(int32_t handle, int32_t parent_handle) {
  // Handle 0 means the root in other functions, but here it is refused, so a script cannot move
  // the root.
  if (handle == 0) return null_object(383);
  e_gui::i_gui_env* env = game_env();
  s_obj *obj = nullptr, *parent = nullptr;
  // A parent handle of 0 attaches the object under the root.
  if (!env || !script_object(handle, &obj) || !object_or_root(env, parent_handle, &parent)) return nullptr;
  // An object under itself would make the tree a loop.
  for (s_obj* up = parent; up; up = up->get_parent()) {
    // For example, if B is a child of A and A is attached under B, the walk goes B, then A. A
    // equals obj, so the call raises and the tree stays unchanged.
    if (up == obj) return PyErr_Format(PyExc_ValueError, "handle %d cannot go under itself", handle);
  }
  env->attach_object(parent, obj);
  // The tree has changed, so the environment is marked dirty for redrawing.
  env->set_dirty();
  return none();
}

PyObject* py_attach_object_file(const std::string& path, int32_t parent_handle) {
  if (path.empty()) {
    // An empty path shows a box and returns None instead of raising.
    show_msg("Not set path to object file");
    return none();
  }
  e_gui::i_gui_env* env = game_env();
  s_obj* parent = nullptr;
  if (!env || !object_or_root(env, parent_handle, &parent)) return nullptr;
  // A parent handle of 0 loads the file's objects under the root.
  env->load_object_file(path.c_str(), parent);
  env->set_dirty();
  return none();
}

PyObject* py_delete_object(int32_t handle) {
  if (handle == 0) return null_object(464);
  e_gui::i_gui_env* env = game_env();
  s_obj* obj = nullptr;
  if (!env || !script_object(handle, &obj)) return nullptr;
  // The manager keeps the root to the end.
  if (obj == env->get_root()) return PyErr_Format(PyExc_ValueError, "handle %d is the root", handle);
  // The check for the root comes before this call, so the root is never deleted from a script.
  env->delete_object(obj);
  env->set_dirty();
  return none();
}

PyObject* py_set_focus_object(int32_t handle) {
  if (handle == 0) return null_object(481);
  e_gui::i_gui_env* env = game_env();
  s_obj* obj = nullptr;
  if (!env || !script_object(handle, &obj)) return nullptr;
  env->set_focus_object(obj);
  return none();
}

PyObject* py_enable_draw(int32_t handle, int32_t flag) {
  if (handle == 0) return null_object(500);
  s_obj* obj = nullptr;
  if (!script_object(handle, &obj)) return nullptr;
  // The flag is taken as a byte.
  obj->enable_draw((flag & 0xFF) != 0);
  // An object with no environment has its flag changed, but nothing is marked dirty.
  if (obj->get_env()) obj->get_env()->set_dirty();
  return none();
}

PyObject* py_enable_update(int32_t handle, int32_t flag) {
  if (handle == 0) return null_object(519);
  s_obj* obj = nullptr;
  if (!script_object(handle, &obj)) return nullptr;
  // Unlike enable_draw, this takes the whole integer: 256 turns updating on, while
  // enable_draw(256) turns drawing off.
  obj->enable_update(flag != 0);
  return none();
}

PyObject* refused_code(int code) {
  return PyErr_Format(PyExc_ValueError, "code %d carries an address and cannot come from a script", code);
}

PyObject* py_send_message(int32_t handle, int32_t code, int32_t param) {
  if (handle == 0) return null_object(404);
  e_gui::i_gui_env* env = game_env();
  s_obj* obj = nullptr;
  if (!env || !script_object(handle, &obj)) return nullptr;
  // Handle errors are reported before a refused code, because the object is resolved first.
  if (is_address_code(code)) return refused_code(code);
  // The refused codes are all filtered out above, so the widened parameter is always a plain
  // number.
  env->send_message(obj, code, static_cast<intptr_t>(param));
  return none();
}

PyObject* py_send_message_up(int32_t handle, int32_t code, int32_t param) {
  if (handle == 0) return null_object(424);
  s_obj* obj = nullptr;
  if (!script_object(handle, &obj)) return nullptr;
  if (is_address_code(code)) return refused_code(code);
  // The object is its own sender, so its on_child_event handles the code as if one of its children
  // had sent it.
  obj->on_child_event(obj, code, static_cast<intptr_t>(param));
  return none();
}

PyObject* py_get_center(int32_t handle) {
  e_gui::i_gui_env* env = game_env();
  s_obj* obj = nullptr;
  if (!env || !object_or_root(env, handle, &obj)) return nullptr;
  // A zero handle with no root gives [0, 0].
  if (!obj) return new_point(0.0f, 0.0f);
  // The mean of the midpoints of the two diagonals.
  const float* c = obj->m_rect;
  // For the corners (0,0), (10,0), (0,4), (10,4), c holds 0,0,10,0,0,4,10,4. Both diagonal
  // midpoints are (5,2), so the center is (5,2).
  const float x = ((c[0] + c[6]) * 0.5f + (c[2] + c[4]) * 0.5f) * 0.5f;
  const float y = ((c[1] + c[7]) * 0.5f + (c[3] + c[5]) * 0.5f) * 0.5f;
  return new_point(x, y);
}

PyObject* py_bring_to_top(int32_t handle) {
  if (handle == 0) return null_object(537);
  s_obj* obj = nullptr;
  if (!script_object(handle, &obj)) return nullptr;
  // An object with no environment is left as it is, and no error is raised.
  if (e_gui::i_gui_env* env = obj->get_env()) {
    env->bring_to_top(obj);
    env->set_dirty();
  }
  return none();
}

PyObject* py_set_pos_bar(int32_t handle, float value) {
  s_obj* obj = nullptr;
  if (!script_object(handle, &obj)) return nullptr;
  // Any object but a bar is left alone.
  if (auto* bar = dynamic_cast<e_gui::s_progress*>(obj))
    bar->f_target = value < 0.0f ? 0.0f : value > 1.0f ? 1.0f : value;
  return none();
}

// ---------------------------------------------------------------------------
// Animations

// play_anim, play_anim_circle and play_anim_ping differ only in the mode.
template <int32_t Mode>
PyObject* py_play_anim(int32_t handle, const std::string& name, int32_t track, float duration) {
  e_gui::i_gui_env* env = game_env();
  s_obj* obj = nullptr;
  if (!env || !object_or_root(env, handle, &obj)) return nullptr;
  // Only a zero handle with no root reaches this point, and it plays nothing.
  if (!obj) return none();
  // Drawing is turned on first, so a hidden object becomes visible when its animation plays.
  obj->enable_draw(true);
  // The call counts as a replay only if this sequence is already playing on this track. A
  // different track or name starts over.
  const bool same = obj->i_state == e_engine::anim_playing && obj->p_sequence && obj->p_sequence->m_name == name &&
                    obj->i_track == track;
  if (same) {
    // Restarted with the new duration and mode at the same relative place.
    const float position = env->get_anim_pos(obj);
    env->play_anim(obj, duration, name.c_str(), Mode, 100.0f);
    env->set_anim_pos(obj, position);
  } else {
    // The track is stored before play_anim, so the call plays on the new track.
    obj->i_track = track;
    env->play_anim(obj, duration, name.c_str(), Mode, 100.0f);
  }
  return none();
}

PyObject* py_stop_anim(int32_t handle, float position) {
  e_gui::i_gui_env* env = game_env();
  s_obj* obj = nullptr;
  if (!env || !object_or_root(env, handle, &obj)) return nullptr;
  // A zero handle stops the root's animation and passes the position through unchanged.
  env->stop_anim(obj, position);
  return none();
}

// ---------------------------------------------------------------------------
// Sounds: argument errors are raised without printing (api_unprinted).

PyObject* py_load_stream(const std::string& name, int32_t music) {
  e_engine::i_app* app = game_app();
  if (!app) return nullptr;
  // Any nonzero flag loads the name as music; 0 loads it as a sound.
  if (music)
    app->load_music(name.c_str());
  else
    app->load_sound(name.c_str());
  return none();
}

PyObject* py_play_sound(const std::string& name, int32_t loop) {
  e_engine::i_app* app = game_app();
  if (!app) return nullptr;
  // The loop flag is taken as a byte, as in enable_draw: 256 plays the sound once.
  app->play_sound(name.c_str(), (loop & 0xFF) != 0);
  return none();
}

PyObject* py_fade_music(const std::string& name, int32_t out, float seconds) {
  e_engine::i_app* app = game_app();
  if (!app) return nullptr;
  // Any nonzero flag fades out over the given seconds; 0 fades in.
  if (out)
    app->fade_out_music(name.c_str(), seconds);
  else
    app->fade_in_music(name.c_str(), seconds);
  return none();
}

PyObject* py_set_local_vol(const std::string& name, float volume) {
  e_engine::i_app* app = game_app();
  if (!app) return nullptr;
  app->set_local_volume(name.c_str(), volume);
  return none();
}

// ---------------------------------------------------------------------------
// Boxes, points, buttons, players

PyObject* py_popup(const std::string& text) {
  // The script's text is shown as it is, never read as a format.
  show_msg("%s", text.c_str());
  return none();
}

PyObject* py_is_in_rect(const std::array<int32_t, 2>& point, const std::array<int32_t, 4>& rect) {
  const int32_t x = point[0], y = point[1];
  const int32_t left = rect[0], top = rect[1], right = rect[2], bottom = rect[3];
  // Both edges count as inside: (10,5) lies in [0,0,10,5]. A rect with left greater than right
  // holds no point. The answer is the integer 1 or 0, not a bool.
  return PyLong_FromLong(left <= x && x <= right && top <= y && y <= bottom ? 1 : 0);
}

PyObject* py_enable_btn(int32_t handle, int32_t flag) {
  e_gui::s_button* button = nullptr;
  // A handle of another kind raises ValueError, naming the expected kind. A null result passes
  // without doing anything.
  if (!script_object_as(handle, &button, "a button")) return nullptr;
  if (button) button->enable((flag & 0xFF) != 0);
  return none();
}

PyObject* py_start_player(int32_t handle) {
  e_gui::s_player_animation* player = nullptr;
  if (!script_object_as(handle, &player, "an animation player")) return nullptr;
  // This only raises the player's flag; stop_player clears the flag and also calls stop.
  if (player) player->b_started = 1;
  return none();
}

PyObject* py_stop_player(int32_t handle) {
  e_gui::s_player_animation* player = nullptr;
  if (!script_object_as(handle, &player, "an animation player")) return nullptr;
  if (player) {
    player->b_started = 0;
    player->stop();
  }
  return none();
}

// ---------------------------------------------------------------------------
// Particle effects

PyObject* py_start_emmiter(const std::string& name, float x, float y) {
  e_gui::i_gui_env* env = game_env();
  if (!env) return nullptr;
  const e_engine::s_point at = point_at(x, y);
  env->start_emmiter(&at, name.c_str());
  return none();
}

PyObject* py_start_emmiter_spr(int32_t handle, const std::string& name, int32_t count) {
  s_obj* obj = nullptr;
  if (!script_object(handle, &obj)) return nullptr;
  auto* sprite = dynamic_cast<e_gui::s_sprite*>(obj);
  // A handle that is not a sprite, or a count of zero or less, returns None without an error.
  if (!sprite || count <= 0) return none();
  // A larger count is capped, so a script cannot start any number of emitters at once.
  count = std::min(count, int(max_script_sprite_effects));
  e_gui::i_gui_env* env = game_env();
  // The environment is checked only now, so a call that the checks above refuse never raises for a
  // missing environment.
  if (!env) return nullptr;
  // A sprite that is not animating and has an image gets emitters on its opaque pixels.
  if (sprite->i_state != e_engine::anim_playing && sprite->p_img) {
    // Random opaque pixels of the picture.
    for (int i = 0; i < count; ++i) {
      e_engine::s_point at;
      // Once no opaque point is found, the loop stops, and fewer than count emitters start.
      if (!sprite->get_random_opaque_point(&at.x, &at.y)) break;
      env->start_emmiter(&at, name.c_str());
    }
    return none();
  }
  // Random points of the box of the first three corners.
  const float* c = sprite->m_frame.corners;
  // For the corners (0,0), (8,0), (8,6), the box is x 0..8 and y 0..6.
  float x0 = c[0], x1 = c[0], y0 = c[1], y1 = c[1];
  for (int k = 1; k < 3; ++k) {
    x0 = std::min(x0, c[2 * k]);
    x1 = std::max(x1, c[2 * k]);
    y0 = std::min(y0, c[2 * k + 1]);
    y1 = std::max(y1, c[2 * k + 1]);
  }
  // A box with no width or no height starts no emitters.
  if (x1 - x0 == 0.0f || y1 - y0 == 0.0f) return none();
  for (int i = 0; i < count; ++i) {
    const float x = rnd_float_range(x0, x1);
    const float y = rnd_float_range(y0, y1);
    const e_engine::s_point at = point_at(x, y);
    env->start_emmiter(&at, name.c_str());
  }
  return none();
}

PyObject* py_start_emmiter_obj(int32_t handle) {
  e_gui::s_effect* effect = nullptr;
  if (!script_object_as(handle, &effect, "an effect")) return nullptr;
  // The effect starts with a null argument.
  if (effect) effect->start(nullptr);
  return none();
}

PyObject* py_stop_emmiter_obj(int32_t handle) {
  e_gui::s_effect* effect = nullptr;
  if (!script_object_as(handle, &effect, "an effect")) return nullptr;
  if (effect) effect->stop();
  return none();
}

// ---------------------------------------------------------------------------
// Numbers, the cursor, the next location, the action game

PyObject* py_get_rnd(int32_t a, int32_t b) { return PyLong_FromLong(rnd_range(a, b)); }

PyObject* py_get_mouse_coord() {
  e_engine::i_app* app = game_app();
  if (!app) return nullptr;
  e_engine::s_point at;
  app->get_cursor_pos(&at);
  return new_point(at.x, at.y);
}

// This is null when there is no user manager or no active user; each caller checks it.
s_user_struct* active_user() { return g_user_mgr ? g_user_mgr->get_active_user() : nullptr; }

PyObject* py_is_next_level() {
  s_user_struct* user = active_user();
  // With no active user, the answer is "no" and nothing changes.
  if (!user) return PyLong_FromLong(0);
  const int32_t n = user->location + 1;
  char path[96];
  // For location 2 the path is data/menu/levels/loc_3/script/loc_3.py. Two numbers of up to 11
  // characters each, plus the fixed text, fit within the 96 bytes.
  std::snprintf(path, sizeof path, "data/menu/levels/loc_%d/script/loc_%d.py", n, n);
  if (e_engine::file_exists(path)) return PyLong_FromLong(1);
  // The question answers "no" by sending the user back to the first
  // location, which loses the progress: say so in the log.
  write_log("> is_next_level: no script '%s', the active user's location index %d becomes 0\n", path,
            static_cast<int>(user->location));
  user->location = 0;
  return PyLong_FromLong(0);
}

PyObject* py_activate_action_gobj(int32_t handle, int32_t flag) {
  i_activatable* obj = nullptr;
  if (!script_object_as(handle, &obj, "an action game object")) return nullptr;
  if (obj) {
    // Any nonzero flag activates the object; 0 deactivates it.
    if (flag)
      obj->activate();
    else
      obj->deactivate();
  }
  return none();
}

// Each entry wraps its body in api or api_unprinted. Only the four sound functions and is_in_rect
// skip the printing. The null entry ends the table.
PyMethodDef api_methods[] = {
    {"get_root", api<py_get_root>, METH_VARARGS, "get root object"},
    {"get_child", api<py_get_child>, METH_VARARGS, "get child object"},
    {"get_parent", api<py_get_parent>, METH_VARARGS, "get parent object"},
    {"attach_object", api<py_attach_object>, METH_VARARGS, "attach object to specified parent"},
    {"attach_object_file", api<py_attach_object_file>, METH_VARARGS, "attach object file with objects"},
    {"delete_object", api<py_delete_object>, METH_VARARGS, "delete instance of object file"},
    {"set_focus_object", api<py_set_focus_object>, METH_VARARGS, "set focus object"},
    {"enable_draw", api<py_enable_draw>, METH_VARARGS, "enable draw"},
    {"enable_update", api<py_enable_update>, METH_VARARGS, "enable updations"},
    {"send_message", api<py_send_message>, METH_VARARGS, "send message"},
    {"send_message_up", api<py_send_message_up>, METH_VARARGS, "send message_up"},
    {"get_center", api<py_get_center>, METH_VARARGS, "get current center"},
    {"bring_to_top", api<py_bring_to_top>, METH_VARARGS, "bring object to top"},
    {"set_pos_bar", api<py_set_pos_bar>, METH_VARARGS, "set position bar"},
    {"play_anim", api<py_play_anim<e_engine::anim_once>>, METH_VARARGS, "play animation"},
    {"stop_anim", api<py_stop_anim>, METH_VARARGS, "stop animation"},
    {"play_anim_circle", api<py_play_anim<e_engine::anim_loop>>, METH_VARARGS, "play circle animation"},
    {"play_anim_ping", api<py_play_anim<e_engine::anim_ping_pong>>, METH_VARARGS, "play ping animation"},
    {"load_stream", api_unprinted<py_load_stream>, METH_VARARGS, "load stream\n"},
    {"play_sound", api_unprinted<py_play_sound>, METH_VARARGS, "play sound\n"},
    {"fade_music", api_unprinted<py_fade_music>, METH_VARARGS, "fade of music\n"},
    {"set_local_vol", api_unprinted<py_set_local_vol>, METH_VARARGS, "set local volume for stream\n"},
    {"popup", api<py_popup>, METH_VARARGS, "popup window"},
    {"is_in_rect", api_unprinted<py_is_in_rect>, METH_VARARGS, "test x & y is in rect"},
    {"enable_btn", api<py_enable_btn>, METH_VARARGS, "enable button"},
    {"start_player", api<py_start_player>, METH_VARARGS, "start player"},
    {"stop_player", api<py_stop_player>, METH_VARARGS, "stop player"},
    {"start_emmiter", api<py_start_emmiter>, METH_VARARGS, "py_start_emm"},
    {"start_emmiter_spr", api<py_start_emmiter_spr>, METH_VARARGS, "py_start_emm_spr"},
    {"start_emmiter_obj", api<py_start_emmiter_obj>, METH_VARARGS, "py_start_emm_obj"},
    {"stop_emmiter_obj", api<py_stop_emmiter_obj>, METH_VARARGS, "py_stop_emm_obj"},
    {"is_next_level", api<py_is_next_level>, METH_VARARGS, "py_is_next_level"},
    {"get_rnd", api<py_get_rnd>, METH_VARARGS, "py_get_rnd"},
    {"get_mouse_coord", api<py_get_mouse_coord>, METH_VARARGS, "get current center"},
    {"activate_action_gobj", api<py_activate_action_gobj>, METH_VARARGS, "py_action_game_object_activate"},
    {nullptr, nullptr, 0, nullptr},
};

// A size of -1 gives the module no per-module state, so CPython creates it in single-phase form.
PyModuleDef api_module = {
    PyModuleDef_HEAD_INIT, "__api__", nullptr, -1, api_methods, nullptr, nullptr, nullptr, nullptr};

// ---------------------------------------------------------------------------
// __profile__

PyObject* py_is_game_profile_initialed() {
  const s_user_struct* user = active_user();
  // With no active user the answer is 0.
  return PyLong_FromLong(user ? user->profile_initialised : 0);
}

PyMethodDef profile_methods[] = {
    {"is_game_profile_initialed", api<py_is_game_profile_initialed>, METH_VARARGS, "py_is_game_profile_initialed"},
    {nullptr, nullptr, 0, nullptr},
};

PyModuleDef profile_module = {
    PyModuleDef_HEAD_INIT, "__profile__", nullptr, -1, profile_methods, nullptr, nullptr, nullptr, nullptr};

}  // namespace

// PyModule_Create returns a new module, or null with a Python error set.
PyObject* init_api_module() { return PyModule_Create(&api_module); }

PyObject* init_profile_module() { return PyModule_Create(&profile_module); }
