// The script modules __api__ (the object tree, animations, sounds, effects,
// random numbers, the cursor, the next location) and __profile__ (the active
// user's profile).
//
// Objects cross as handles of the one registry; a handle of no live object,
// or of an object of the wrong kind, raises ValueError and touches nothing.
// Texts cross in the system's 8-bit code page.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/e_app.h"
#include "engine/e_file.h"
#include "engine/e_log.h"
#include "engine/e_random.h"
#include "game/base/activatable.h"
#include "game/base/game_codes.h"
#include "game/base/script_host.h"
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

PyObject* none() { Py_RETURN_NONE; }

// A null object where one is needed: the box with the line of the check.
PyObject* null_object(int line) {
  show_msg("__p_object is NULL file-'%s', line ='%d'", api_source, line);
  return none();
}

e_gui::i_gui_env* game_env() {
  e_gui::i_gui_env* env = get_script_env();
  if (!env) PyErr_SetString(PyExc_RuntimeError, "the game has not started");
  return env;
}

e_engine::i_app* game_app() {
  e_gui::i_gui_env* env = game_env();
  if (!env) return nullptr;
  e_engine::i_app* app = env->get_app();
  if (!app) PyErr_SetString(PyExc_RuntimeError, "the game has no application");
  return app;
}

// The object of a handle where 0 stands for the root.
bool object_or_root(e_gui::i_gui_env* env, int handle, s_obj** out) {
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

PyObject* new_point(float x, float y) { return Py_BuildValue("[ff]", double(x), double(y)); }

// ---------------------------------------------------------------------------
// The tree

PyObject* py_get_root(PyObject*, PyObject*) {
  e_gui::i_gui_env* env = game_env();
  return env ? new_script_handle(env->get_root()) : nullptr;
}

PyObject* py_get_child(PyObject*, PyObject* args) {
  int parent_handle = 0;
  std::string name;
  if (!PyArg_ParseTuple(args, "iO&", &parent_handle, &parse_script_text, &name)) return script_argument_error();
  e_gui::i_gui_env* env = game_env();
  s_obj* parent = nullptr;
  if (!env || !object_or_root(env, parent_handle, &parent)) return nullptr;
  return new_script_handle(parent ? env->get_child(parent, name.c_str()) : nullptr);
}

PyObject* py_get_parent(PyObject*, PyObject* args) {
  int handle = 0;
  if (!PyArg_ParseTuple(args, "i", &handle)) return script_argument_error();
  s_obj* obj = nullptr;
  if (!script_object(handle, &obj)) return nullptr;
  return new_script_handle(obj ? obj->get_parent() : nullptr);
}

PyObject* py_attach_object(PyObject*, PyObject* args) {
  int handle = 0, parent_handle = 0;
  if (!PyArg_ParseTuple(args, "ii", &handle, &parent_handle)) return script_argument_error();
  if (handle == 0) return null_object(383);
  e_gui::i_gui_env* env = game_env();
  s_obj *obj = nullptr, *parent = nullptr;
  if (!env || !script_object(handle, &obj) || !object_or_root(env, parent_handle, &parent)) return nullptr;
  // An object under itself would make the tree a loop.
  for (s_obj* up = parent; up; up = up->get_parent()) {
    if (up == obj) return PyErr_Format(PyExc_ValueError, "handle %d cannot go under itself", handle);
  }
  env->attach_object(parent, obj);
  env->set_dirty();
  return none();
}

PyObject* py_attach_object_file(PyObject*, PyObject* args) {
  std::string path;
  int parent_handle = 0;
  if (!PyArg_ParseTuple(args, "O&i", &parse_script_text, &path, &parent_handle)) return script_argument_error();
  if (path.empty()) {
    show_msg("Not set path to object file");
    return none();
  }
  e_gui::i_gui_env* env = game_env();
  s_obj* parent = nullptr;
  if (!env || !object_or_root(env, parent_handle, &parent)) return nullptr;
  env->load_object_file(path.c_str(), parent);
  env->set_dirty();
  return none();
}

PyObject* py_delete_object(PyObject*, PyObject* args) {
  int handle = 0;
  if (!PyArg_ParseTuple(args, "i", &handle)) return script_argument_error();
  if (handle == 0) return null_object(464);
  e_gui::i_gui_env* env = game_env();
  s_obj* obj = nullptr;
  if (!env || !script_object(handle, &obj)) return nullptr;
  // The manager keeps the root to the end.
  if (obj == env->get_root()) return PyErr_Format(PyExc_ValueError, "handle %d is the root", handle);
  env->delete_object(obj);
  env->set_dirty();
  return none();
}

PyObject* py_set_focus_object(PyObject*, PyObject* args) {
  int handle = 0;
  if (!PyArg_ParseTuple(args, "i", &handle)) return script_argument_error();
  if (handle == 0) return null_object(481);
  e_gui::i_gui_env* env = game_env();
  s_obj* obj = nullptr;
  if (!env || !script_object(handle, &obj)) return nullptr;
  env->set_focus_object(obj);
  return none();
}

PyObject* py_enable_draw(PyObject*, PyObject* args) {
  int handle = 0, flag = 0;
  if (!PyArg_ParseTuple(args, "ii", &handle, &flag)) return script_argument_error();
  if (handle == 0) return null_object(500);
  s_obj* obj = nullptr;
  if (!script_object(handle, &obj)) return nullptr;
  // The flag is taken as a byte.
  obj->enable_draw((flag & 0xFF) != 0);
  if (obj->get_env()) obj->get_env()->set_dirty();
  return none();
}

PyObject* py_enable_update(PyObject*, PyObject* args) {
  int handle = 0, flag = 0;
  if (!PyArg_ParseTuple(args, "ii", &handle, &flag)) return script_argument_error();
  if (handle == 0) return null_object(519);
  s_obj* obj = nullptr;
  if (!script_object(handle, &obj)) return nullptr;
  obj->enable_update(flag != 0);
  return none();
}

PyObject* refused_code(int code) {
  return PyErr_Format(PyExc_ValueError, "code %d carries an address and cannot come from a script", code);
}

PyObject* py_send_message(PyObject*, PyObject* args) {
  int handle = 0, code = 0, param = 0;
  if (!PyArg_ParseTuple(args, "iii", &handle, &code, &param)) return script_argument_error();
  if (handle == 0) return null_object(404);
  e_gui::i_gui_env* env = game_env();
  s_obj* obj = nullptr;
  if (!env || !script_object(handle, &obj)) return nullptr;
  if (is_address_code(code)) return refused_code(code);
  env->send_message(obj, code, static_cast<intptr_t>(param));
  return none();
}

PyObject* py_send_message_up(PyObject*, PyObject* args) {
  int handle = 0, code = 0, param = 0;
  if (!PyArg_ParseTuple(args, "iii", &handle, &code, &param)) return script_argument_error();
  if (handle == 0) return null_object(424);
  s_obj* obj = nullptr;
  if (!script_object(handle, &obj)) return nullptr;
  if (is_address_code(code)) return refused_code(code);
  obj->on_child_event(obj, code, static_cast<intptr_t>(param));
  return none();
}

PyObject* py_get_center(PyObject*, PyObject* args) {
  int handle = 0;
  if (!PyArg_ParseTuple(args, "i", &handle)) return script_argument_error();
  e_gui::i_gui_env* env = game_env();
  s_obj* obj = nullptr;
  if (!env || !object_or_root(env, handle, &obj)) return nullptr;
  if (!obj) return new_point(0.0f, 0.0f);
  // The mean of the midpoints of the two diagonals.
  const float* c = obj->m_rect;
  const float x = ((c[0] + c[6]) * 0.5f + (c[2] + c[4]) * 0.5f) * 0.5f;
  const float y = ((c[1] + c[7]) * 0.5f + (c[3] + c[5]) * 0.5f) * 0.5f;
  return new_point(x, y);
}

PyObject* py_bring_to_top(PyObject*, PyObject* args) {
  int handle = 0;
  if (!PyArg_ParseTuple(args, "i", &handle)) return script_argument_error();
  if (handle == 0) return null_object(537);
  s_obj* obj = nullptr;
  if (!script_object(handle, &obj)) return nullptr;
  if (e_gui::i_gui_env* env = obj->get_env()) {
    env->bring_to_top(obj);
    env->set_dirty();
  }
  return none();
}

PyObject* py_set_pos_bar(PyObject*, PyObject* args) {
  int handle = 0;
  float value = 0.0f;
  if (!PyArg_ParseTuple(args, "if", &handle, &value)) return script_argument_error();
  s_obj* obj = nullptr;
  if (!script_object(handle, &obj)) return nullptr;
  // Any object but a bar is left alone.
  if (auto* bar = dynamic_cast<e_gui::s_progress*>(obj))
    bar->f_target = value < 0.0f ? 0.0f : value > 1.0f ? 1.0f : value;
  return none();
}

// ---------------------------------------------------------------------------
// Animations

PyObject* play_anim(PyObject* args, int32_t mode) {
  int handle = 0, track = 0;
  std::string name;
  float duration = 0.0f;
  if (!PyArg_ParseTuple(args, "iO&if", &handle, &parse_script_text, &name, &track, &duration))
    return script_argument_error();
  e_gui::i_gui_env* env = game_env();
  s_obj* obj = nullptr;
  if (!env || !object_or_root(env, handle, &obj)) return nullptr;
  if (!obj) return none();
  obj->enable_draw(true);
  const bool same = obj->i_state == e_engine::anim_playing && obj->p_sequence && obj->p_sequence->m_name == name &&
                    obj->i_track == track;
  if (same) {
    // Restarted with the new duration and mode at the same relative place.
    const float position = env->get_anim_pos(obj);
    env->play_anim(obj, duration, name.c_str(), mode, 100.0f);
    env->set_anim_pos(obj, position);
  } else {
    obj->i_track = track;
    env->play_anim(obj, duration, name.c_str(), mode, 100.0f);
  }
  return none();
}

PyObject* py_play_anim(PyObject*, PyObject* args) { return play_anim(args, e_engine::anim_once); }
PyObject* py_play_anim_circle(PyObject*, PyObject* args) { return play_anim(args, e_engine::anim_loop); }
PyObject* py_play_anim_ping(PyObject*, PyObject* args) { return play_anim(args, e_engine::anim_ping_pong); }

PyObject* py_stop_anim(PyObject*, PyObject* args) {
  int handle = 0;
  float position = 0.0f;
  if (!PyArg_ParseTuple(args, "if", &handle, &position)) return script_argument_error();
  e_gui::i_gui_env* env = game_env();
  s_obj* obj = nullptr;
  if (!env || !object_or_root(env, handle, &obj)) return nullptr;
  env->stop_anim(obj, position);
  return none();
}

// ---------------------------------------------------------------------------
// Sounds: argument errors are raised without printing.

PyObject* py_load_stream(PyObject*, PyObject* args) {
  std::string name;
  int music = 0;
  if (!PyArg_ParseTuple(args, "O&i", &parse_script_text, &name, &music)) return nullptr;
  e_engine::i_app* app = game_app();
  if (!app) return nullptr;
  if (music)
    app->load_music(name.c_str());
  else
    app->load_sound(name.c_str());
  return none();
}

PyObject* py_play_sound(PyObject*, PyObject* args) {
  std::string name;
  int loop = 0;
  if (!PyArg_ParseTuple(args, "O&i", &parse_script_text, &name, &loop)) return nullptr;
  e_engine::i_app* app = game_app();
  if (!app) return nullptr;
  app->play_sound(name.c_str(), (loop & 0xFF) != 0);
  return none();
}

PyObject* py_fade_music(PyObject*, PyObject* args) {
  std::string name;
  int out = 0;
  float seconds = 0.0f;
  if (!PyArg_ParseTuple(args, "O&if", &parse_script_text, &name, &out, &seconds)) return nullptr;
  e_engine::i_app* app = game_app();
  if (!app) return nullptr;
  if (out)
    app->fade_out_music(name.c_str(), seconds);
  else
    app->fade_in_music(name.c_str(), seconds);
  return none();
}

PyObject* py_set_local_vol(PyObject*, PyObject* args) {
  std::string name;
  float volume = 0.0f;
  if (!PyArg_ParseTuple(args, "O&f", &parse_script_text, &name, &volume)) return nullptr;
  e_engine::i_app* app = game_app();
  if (!app) return nullptr;
  app->set_local_volume(name.c_str(), volume);
  return none();
}

// ---------------------------------------------------------------------------
// Boxes, points, buttons, players

PyObject* py_popup(PyObject*, PyObject* args) {
  std::string text;
  if (!PyArg_ParseTuple(args, "O&", &parse_script_text, &text)) return script_argument_error();
  // The script's text is shown as it is, never read as a format.
  show_msg("%s", text.c_str());
  return none();
}

PyObject* py_is_in_rect(PyObject*, PyObject* args) {
  int x = 0, y = 0, left = 0, top = 0, right = 0, bottom = 0;
  if (!PyArg_ParseTuple(args, "(ii)(iiii)", &x, &y, &left, &top, &right, &bottom)) return nullptr;
  return PyLong_FromLong(left <= x && x <= right && top <= y && y <= bottom ? 1 : 0);
}

PyObject* py_enable_btn(PyObject*, PyObject* args) {
  int handle = 0, flag = 0;
  if (!PyArg_ParseTuple(args, "ii", &handle, &flag)) return script_argument_error();
  e_gui::s_button* button = nullptr;
  if (!script_object_as(handle, &button, "a button")) return nullptr;
  if (button) button->enable((flag & 0xFF) != 0);
  return none();
}

PyObject* py_start_player(PyObject*, PyObject* args) {
  int handle = 0;
  if (!PyArg_ParseTuple(args, "i", &handle)) return script_argument_error();
  e_gui::s_player_animation* player = nullptr;
  if (!script_object_as(handle, &player, "an animation player")) return nullptr;
  if (player) player->b_started = 1;
  return none();
}

PyObject* py_stop_player(PyObject*, PyObject* args) {
  int handle = 0;
  if (!PyArg_ParseTuple(args, "i", &handle)) return script_argument_error();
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

PyObject* py_start_emmiter(PyObject*, PyObject* args) {
  std::string name;
  float x = 0.0f, y = 0.0f;
  if (!PyArg_ParseTuple(args, "O&ff", &parse_script_text, &name, &x, &y)) return script_argument_error();
  e_gui::i_gui_env* env = game_env();
  if (!env) return nullptr;
  const e_engine::s_point at = point_at(x, y);
  env->start_emmiter(&at, name.c_str());
  return none();
}

PyObject* py_start_emmiter_spr(PyObject*, PyObject* args) {
  int handle = 0, count = 0;
  std::string name;
  if (!PyArg_ParseTuple(args, "iO&i", &handle, &parse_script_text, &name, &count)) return script_argument_error();
  s_obj* obj = nullptr;
  if (!script_object(handle, &obj)) return nullptr;
  auto* sprite = dynamic_cast<e_gui::s_sprite*>(obj);
  if (!sprite || count <= 0) return none();
  count = std::min(count, int(max_script_sprite_effects));
  e_gui::i_gui_env* env = game_env();
  if (!env) return nullptr;
  if (sprite->i_state != e_engine::anim_playing && sprite->p_img) {
    // Random opaque pixels of the picture.
    for (int i = 0; i < count; ++i) {
      e_engine::s_point at;
      if (!sprite->get_random_opaque_point(&at.x, &at.y)) break;
      env->start_emmiter(&at, name.c_str());
    }
    return none();
  }
  // Random points of the box of the first three corners.
  const float* c = sprite->m_frame.corners;
  float x0 = c[0], x1 = c[0], y0 = c[1], y1 = c[1];
  for (int k = 1; k < 3; ++k) {
    x0 = std::min(x0, c[2 * k]);
    x1 = std::max(x1, c[2 * k]);
    y0 = std::min(y0, c[2 * k + 1]);
    y1 = std::max(y1, c[2 * k + 1]);
  }
  if (x1 - x0 == 0.0f || y1 - y0 == 0.0f) return none();
  for (int i = 0; i < count; ++i) {
    const float x = rnd_float_range(x0, x1);
    const float y = rnd_float_range(y0, y1);
    const e_engine::s_point at = point_at(x, y);
    env->start_emmiter(&at, name.c_str());
  }
  return none();
}

PyObject* py_start_emmiter_obj(PyObject*, PyObject* args) {
  int handle = 0;
  if (!PyArg_ParseTuple(args, "i", &handle)) return script_argument_error();
  e_gui::s_effect* effect = nullptr;
  if (!script_object_as(handle, &effect, "an effect")) return nullptr;
  if (effect) effect->start(nullptr);
  return none();
}

PyObject* py_stop_emmiter_obj(PyObject*, PyObject* args) {
  int handle = 0;
  if (!PyArg_ParseTuple(args, "i", &handle)) return script_argument_error();
  e_gui::s_effect* effect = nullptr;
  if (!script_object_as(handle, &effect, "an effect")) return nullptr;
  if (effect) effect->stop();
  return none();
}

// ---------------------------------------------------------------------------
// Numbers, the cursor, the next location, the action game

PyObject* py_get_rnd(PyObject*, PyObject* args) {
  int a = 0, b = 0;
  if (!PyArg_ParseTuple(args, "ii", &a, &b)) return script_argument_error();
  return PyLong_FromLong(rnd_range(a, b));
}

PyObject* py_get_mouse_coord(PyObject*, PyObject*) {
  e_engine::i_app* app = game_app();
  if (!app) return nullptr;
  e_engine::s_point at;
  app->get_cursor_pos(&at);
  return new_point(at.x, at.y);
}

s_user_struct* active_user() { return g_user_mgr ? g_user_mgr->get_active_user() : nullptr; }

PyObject* py_is_next_level(PyObject*, PyObject*) {
  s_user_struct* user = active_user();
  if (!user) return PyLong_FromLong(0);
  const int32_t n = user->location + 1;
  char path[96];
  std::snprintf(path, sizeof path, "data/menu/levels/loc_%d/script/loc_%d.py", n, n);
  if (e_engine::file_exists(path)) return PyLong_FromLong(1);
  // The question answers "no" by sending the user back to the first
  // location, which loses the progress: say so in the log.
  write_log("> is_next_level: no script '%s', the active user's location index %d becomes 0\n", path,
            static_cast<int>(user->location));
  user->location = 0;
  return PyLong_FromLong(0);
}

PyObject* py_activate_action_gobj(PyObject*, PyObject* args) {
  int handle = 0, flag = 0;
  if (!PyArg_ParseTuple(args, "ii", &handle, &flag)) return script_argument_error();
  i_activatable* obj = nullptr;
  if (!script_object_as(handle, &obj, "an action game object")) return nullptr;
  if (obj) {
    if (flag)
      obj->activate();
    else
      obj->deactivate();
  }
  return none();
}

PyMethodDef api_methods[] = {
    {"get_root", py_get_root, METH_VARARGS, "get root object"},
    {"get_child", py_get_child, METH_VARARGS, "get child object"},
    {"get_parent", py_get_parent, METH_VARARGS, "get parent object"},
    {"attach_object", py_attach_object, METH_VARARGS, "attach object to specified parent"},
    {"attach_object_file", py_attach_object_file, METH_VARARGS, "attach object file with objects"},
    {"delete_object", py_delete_object, METH_VARARGS, "delete instance of object file"},
    {"set_focus_object", py_set_focus_object, METH_VARARGS, "set focus object"},
    {"enable_draw", py_enable_draw, METH_VARARGS, "enable draw"},
    {"enable_update", py_enable_update, METH_VARARGS, "enable updations"},
    {"send_message", py_send_message, METH_VARARGS, "send message"},
    {"send_message_up", py_send_message_up, METH_VARARGS, "send message_up"},
    {"get_center", py_get_center, METH_VARARGS, "get current center"},
    {"bring_to_top", py_bring_to_top, METH_VARARGS, "bring object to top"},
    {"set_pos_bar", py_set_pos_bar, METH_VARARGS, "set position bar"},
    {"play_anim", py_play_anim, METH_VARARGS, "play animation"},
    {"stop_anim", py_stop_anim, METH_VARARGS, "stop animation"},
    {"play_anim_circle", py_play_anim_circle, METH_VARARGS, "play circle animation"},
    {"play_anim_ping", py_play_anim_ping, METH_VARARGS, "play ping animation"},
    {"load_stream", py_load_stream, METH_VARARGS, "load stream\n"},
    {"play_sound", py_play_sound, METH_VARARGS, "play sound\n"},
    {"fade_music", py_fade_music, METH_VARARGS, "fade of music\n"},
    {"set_local_vol", py_set_local_vol, METH_VARARGS, "set local volume for stream\n"},
    {"popup", py_popup, METH_VARARGS, "popup window"},
    {"is_in_rect", py_is_in_rect, METH_VARARGS, "test x & y is in rect"},
    {"enable_btn", py_enable_btn, METH_VARARGS, "enable button"},
    {"start_player", py_start_player, METH_VARARGS, "start player"},
    {"stop_player", py_stop_player, METH_VARARGS, "stop player"},
    {"start_emmiter", py_start_emmiter, METH_VARARGS, "py_start_emm"},
    {"start_emmiter_spr", py_start_emmiter_spr, METH_VARARGS, "py_start_emm_spr"},
    {"start_emmiter_obj", py_start_emmiter_obj, METH_VARARGS, "py_start_emm_obj"},
    {"stop_emmiter_obj", py_stop_emmiter_obj, METH_VARARGS, "py_stop_emm_obj"},
    {"is_next_level", py_is_next_level, METH_VARARGS, "py_is_next_level"},
    {"get_rnd", py_get_rnd, METH_VARARGS, "py_get_rnd"},
    {"get_mouse_coord", py_get_mouse_coord, METH_VARARGS, "get current center"},
    {"activate_action_gobj", py_activate_action_gobj, METH_VARARGS, "py_action_game_object_activate"},
    {nullptr, nullptr, 0, nullptr},
};

PyModuleDef api_module = {
    PyModuleDef_HEAD_INIT, "__api__", nullptr, -1, api_methods, nullptr, nullptr, nullptr, nullptr};

// ---------------------------------------------------------------------------
// __profile__

PyObject* py_is_game_profile_initialed(PyObject*, PyObject*) {
  const s_user_struct* user = active_user();
  return PyLong_FromLong(user ? user->profile_initialised : 0);
}

PyMethodDef profile_methods[] = {
    {"is_game_profile_initialed", py_is_game_profile_initialed, METH_VARARGS, "py_is_game_profile_initialed"},
    {nullptr, nullptr, 0, nullptr},
};

PyModuleDef profile_module = {
    PyModuleDef_HEAD_INIT, "__profile__", nullptr, -1, profile_methods, nullptr, nullptr, nullptr, nullptr};

}  // namespace

PyObject* init_api_module() { return PyModule_Create(&api_module); }

PyObject* init_profile_module() { return PyModule_Create(&profile_module); }
