// The script module __quest__: 54 functions through which a location's
// script drives the current scene. Each parses its arguments, calls the
// scene's operation (reordering the arguments where the operation takes them
// in another order) and builds the result.
//
// Argument errors are printed to "err.txt" and raised again, so the script
// gets its TypeError; a level or tutorial handle of no live object, or of an
// object of another kind, raises ValueError; with no current scene every
// function raises RuntimeError. Texts cross in the system's 8-bit code page.
#include <cstdint>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>

#include "engine/e_log.h"
#include "game/base/script_host_python.h"
#include "game/minigames/base_level.h"
#include "game/quest/quest_script.h"

namespace quest_game {

namespace {

// The source named in the null-handle boxes.
const char* const module_source = "quest_module.cpp";

// Where the tutorial's type name is checked: only its creator makes it.
const char* const tutorial_type = "tutorial";

// Py_RETURN_NONE adds a reference to None before returning it, so each caller gets a reference it
// owns.
PyObject* none() { Py_RETURN_NONE; }

// Argument errors are printed and raised again; an int beyond int32's range
// raises OverflowError with one text on either side.
constexpr script_arg_rules quest_args = {"signed integer is out of the range of int",
                                         "signed integer is out of the range of int", true};

// Runs a function body on the current scene with the script's arguments
// converted to the body's parameter types. A body without parameters accepts
// and ignores any arguments.
template <class... A>
PyObject* call(PyObject* args, PyObject* (*body)(i_scene_ops&, A...)) {
  // std::decay_t strips the const& from the body's parameters, so the converted values are held as
  // plain std::string, int32_t and float and then passed to the body by reference.
  return with_script_args<std::decay_t<A>...>(args, quest_args, [body](auto&... values) -> PyObject* {
    // The scene is looked up only after the arguments convert, so a bad argument raises TypeError
    // even when no scene is current; it is fetched again on every call and never kept.
    i_scene_ops* scene = current_game_script();
    if (!scene) {
      PyErr_SetString(PyExc_RuntimeError, "no location scene is current");
      return nullptr;
    }
    // The body's result is returned as it is: either nullptr with a Python error set, or a new
    // reference.
    return body(*scene, values...);
  });
}

// Taking the body as a template argument gives each script function its own plain function pointer
// for the method table; the module object passed first is ignored.
template <auto Body>
PyObject* method(PyObject*, PyObject* args) {
  // call deduces A... from Body's own signature, so each body's parameter list is also the spec
  // its arguments are converted by.
  return call(args, Body);
}

// The level of a handle; 0 shows the null-level box and gives none.
bool level_of(int32_t handle, s_base_level** out) {
  *out = nullptr;
  // Handle 0 is not an error for the script: the box is shown, the function returns true with *out
  // null, and each caller then skips the operation and returns None.
  if (handle == 0) {
    show_msg("__p_sublevel is NULL: %s", module_source);
    return true;
  }
  // False leaves the exception set, and the callers return nullptr so that it is raised.
  return script_object_as(handle, out, "a level");
}

// The text reaches new_script_text as a C string, so a text holding a zero byte reaches the script
// cut off at that byte.
PyObject* result(const std::string& text) { return new_script_text(text.c_str()); }

// An empty optional becomes None, so the script can tell a missing value from an empty text.
PyObject* result(const std::optional<std::string>& text) { return text ? result(*text) : none(); }

// ---------------------------------------------------------------------------
// Sub-levels, mini-games, ambient sounds, win

PyObject* add_sublev(i_scene_ops& s, const std::string& path) {
  // A result of 0 only shows a box; the script still gets None and is not told that the sub-level
  // failed.
  if (s.add_sublev(path) == 0) show_msg("Cannot initiate sublevel: %s", path.c_str());
  return none();
}

PyObject* get_obj_sublev(i_scene_ops& s, const std::string& name) { return new_script_handle(s.get_obj_sublev(name)); }

PyObject* activate_sublev(i_scene_ops& s, int32_t handle, int32_t show, int32_t make_current) {
  s_base_level* level = nullptr;
  if (!level_of(handle, &level)) return nullptr;
  // The null level left by handle 0 is skipped here, as in the two ambient sound functions.
  if (level) s.activate_sublev(level, show, make_current);
  return none();
}

PyObject* change_sublev(i_scene_ops& s, const std::string& out_anim, int32_t out_track, const std::string& target,
                        const std::string& in_anim, int32_t in_track) {
  s.change_sublev(out_anim, out_track, target, in_anim, in_track);
  return none();
}

PyObject* activate_minigame(i_scene_ops& s, int32_t open, const std::string& name) {
  // Only the low byte counts: 1 and 257 open, while 0 and 256 do not.
  s.activate_minigame((open & 0xFF) != 0, name);
  return none();
}

PyObject* get_active_sublev(i_scene_ops& s) { return new_script_handle(s.get_active_sublev()); }

PyObject* start_ambient_snd(i_scene_ops& s, int32_t handle, const std::string& name) {
  s_base_level* level = nullptr;
  if (!level_of(handle, &level)) return nullptr;
  if (level) s.start_ambient_snd(level, name);
  return none();
}

PyObject* stop_ambient_snd(i_scene_ops& s, int32_t handle, const std::string& name) {
  s_base_level* level = nullptr;
  if (!level_of(handle, &level)) return nullptr;
  if (level) s.stop_ambient_snd(level, name);
  return none();
}

PyObject* win(i_scene_ops& s) {
  s.win();
  return none();
}

// ---------------------------------------------------------------------------
// Logical objects and their states

PyObject* create_gobj(i_scene_ops& s, const std::string& name) {
  s.create_gobj(name);
  return none();
}

PyObject* delete_gobj(i_scene_ops& s, const std::string& name) {
  s.delete_gobj(name);
  return none();
}

PyObject* change_state_gobj(i_scene_ops& s, const std::string& name, const std::string& state) {
  // The scene operation takes the state before the name, the reverse of the script's order.
  s.change_state_gobj(state, name);
  return none();
}

PyObject* change_state_gobj_in_panel(i_scene_ops& s, const std::string& name, const std::string& state) {
  // The same reversed order as change_state_gobj.
  s.change_state_gobj_in_panel(state, name);
  return none();
}

PyObject* get_state_gobj(i_scene_ops& s, const std::string& name) { return result(s.get_state_gobj(name)); }

PyObject* get_state_data(i_scene_ops& s, const std::string& name, const std::string& state) {
  return result(s.get_state_data(name, state));
}

PyObject* set_state_data(i_scene_ops& s, const std::string& name, const std::string& state, const std::string& text) {
  s.set_state_data(name, state, text);
  return none();
}

PyObject* enable_hint(i_scene_ops& s, const std::string& name, const std::string& state, int32_t flag) {
  s.enable_hint(name, state, flag);
  return none();
}

PyObject* chg_action_gobj(i_scene_ops& s, const std::string& name, const std::string& state, int32_t type) {
  s.chg_action_gobj(name, state, type);
  return none();
}

PyObject* set_action_gobj(i_scene_ops& s, const std::string& name, const std::string& state, int32_t type,
                          const std::string& action) {
  s.set_action_gobj(name, state, type, action);
  return none();
}

PyObject* set_action_gobj_1(i_scene_ops& s, const std::string& name, const std::string& state,
                            const std::string& action) {
  // The same as set_action_gobj, without the type argument.
  s.set_action_gobj_1(name, state, action);
  return none();
}

PyObject* set_mdown_text(i_scene_ops& s, const std::string& name, const std::string& state, const std::string& key) {
  s.set_mdown_text(name, state, key);
  return none();
}

PyObject* get_center_gobj(i_scene_ops& s, const std::string& name) {
  // The scene fills the point; x and y are widened to double for Py_BuildValue's f code, and the
  // script gets a list of two numbers.
  e_engine::s_point point;
  s.get_center_gobj(name, &point);
  return Py_BuildValue("[ff]", double(point.x), double(point.y));
}

PyObject* set_cnt_to_collect(i_scene_ops& s, const std::string& name, const std::string& state, int32_t found,
                             int32_t needed) {
  s.set_cnt_to_collect(name, state, found, needed);
  return none();
}

PyObject* move_gobj(i_scene_ops& s, const std::string& name, int32_t x, int32_t y) {
  // x and y stay integers here, unlike attach_gobj_to_coord, which turns them into a float point.
  s.move_gobj(name, x, y);
  return none();
}

PyObject* play_anim_gobj(i_scene_ops& s, const std::string& name, const std::string& anim, int32_t track,
                         float duration) {
  // The scene takes the duration before the track, the reverse of the script's order.
  s.play_anim_gobj(name, anim, duration, track);
  return none();
}

PyObject* activate_state_gobj(i_scene_ops& s, const std::string& name, const std::string& state, int32_t flag) {
  s.activate_state_gobj(name, state, flag);
  return none();
}

PyObject* attach_to_panel_gobj(i_scene_ops& s, const std::string& name, int32_t mode) {
  s.attach_to_panel_gobj(name, mode);
  return none();
}

PyObject* attach_to_mouse_gobj(i_scene_ops& s, const std::string& name, int32_t flag) {
  s.attach_to_mouse_gobj(name, flag);
  return none();
}

PyObject* attach_gobj_to_gobj(i_scene_ops& s, const std::string& name, const std::string& target) {
  // The script gives the object first and the target second; the scene takes them the other way
  // round.
  s.attach_gobj_to_gobj(target, name);
  return none();
}

PyObject* attach_gobj_to_coord(i_scene_ops& s, const std::string& name, int32_t x, int32_t y) {
  e_engine::s_point point;
  // The script's integer coordinates become the float point the scene takes, and the point goes
  // before the name.
  point.x = static_cast<float>(x);
  point.y = static_cast<float>(y);
  s.attach_gobj_to_coord(point, name);
  return none();
}

PyObject* right_applyed(i_scene_ops& s) {
  s.right_applyed();
  return none();
}

PyObject* right_applyed_no_return(i_scene_ops& s) {
  s.right_applyed_no_return();
  return none();
}

PyObject* activate_glow(i_scene_ops& s, const std::string& state, int32_t flag) {
  s.activate_glow(state, flag);
  return none();
}

// ---------------------------------------------------------------------------
// Tasks and heroes

PyObject* add_task(i_scene_ops& s, const std::string& name, const std::string& key) {
  s.add_task(name, key);
  return none();
}

PyObject* del_task(i_scene_ops& s, const std::string& name) {
  s.del_task(name);
  return none();
}

PyObject* enable_task(i_scene_ops& s, const std::string& name, int32_t flag) {
  // As in activate_minigame, only the low byte of the flag decides, so 256 disables the task.
  s.enable_task(name, (flag & 0xFF) != 0);
  return none();
}

PyObject* mess_hero(i_scene_ops& s, const std::string& hero, const std::string& key, float duration) {
  s.mess_hero(hero, key, duration);
  return none();
}

PyObject* mess_hero_rnd(i_scene_ops& s, const std::string& hero, const std::string& stem, float duration) {
  s.mess_hero_rnd(hero, stem, duration);
  return none();
}

PyObject* mess_hero_modal(i_scene_ops& s, const std::string& hero, const std::string& key, float duration) {
  s.mess_hero_modal(hero, key, duration);
  return none();
}

PyObject* hide_hero(i_scene_ops& s, const std::string& hero) {
  s.hide_hero(hero);
  return none();
}

PyObject* char_hero(i_scene_ops& s, const std::string& hero, const std::string& body, const std::string& eyes,
                    const std::string& mouth) {
  s.char_hero(hero, body, eyes, mouth);
  return none();
}

PyObject* set_id_node_hero(i_scene_ops& s, const std::string& hero, const std::string& id) {
  s.set_id_node_hero(hero, id);
  return none();
}

PyObject* get_id_node_hero(i_scene_ops& s, const std::string& hero) { return result(s.get_id_node_hero(hero)); }

PyObject* start_dialog_heroes(i_scene_ops& s, const std::string& first, const std::string& second,
                              const std::string& dialogue) {
  s.start_dialog_heroes(first, second, dialogue);
  return none();
}

PyObject* start_dialog_heroes_delay(i_scene_ops& s, const std::string& first, const std::string& second,
                                    const std::string& dialogue, float delay) {
  s.start_dialog_heroes_delay(first, second, dialogue, delay);
  return none();
}

// ---------------------------------------------------------------------------
// Tools, effects, tutorial, diary, the interface

PyObject* disable_brush(i_scene_ops& s) {
  // Each tool is turned off in two steps: the button is disabled and then shown as blocked.
  s.enable_btn_brush(false);
  s.show_btn_brush_blocked(true);
  return none();
}

PyObject* disable_hummer(i_scene_ops& s) {
  // The same two steps as disable_brush, for the hummer button.
  s.enable_btn_hummer(false);
  s.show_btn_hummer_blocked(true);
  return none();
}

PyObject* disable_spade(i_scene_ops& s) {
  // The same two steps as disable_brush, for the spade button.
  s.enable_btn_spade(false);
  s.show_btn_spade_blocked(true);
  return none();
}

PyObject* start_tutorial(i_scene_ops& s, int32_t handle) {
  // Handle 0 shows a box naming this source and the current source line, then returns None with no
  // exception, unlike a non-zero handle of no live object.
  if (handle == 0) {
    show_msg("__p_object is NULL file-'%s', line ='%d'", module_source, __LINE__);
    return none();
  }
  e_gui::s_obj* tutorial = nullptr;
  // A handle of no live object fails here with the exception already set.
  if (!script_object(handle, &tutorial)) return nullptr;
  // The type name is the only check that the object is a tutorial before it reaches the scene.
  if (tutorial->m_type_name != tutorial_type) {
    return PyErr_Format(PyExc_ValueError, "handle %d is not a tutorial", static_cast<int>(handle));
  }
  s.start_tutorial(tutorial);
  return none();
}

PyObject* stop_tutorial(i_scene_ops& s) {
  s.stop_tutorial();
  return none();
}

PyObject* start_emmiter_spr_gobj(i_scene_ops& s, const std::string& name, const std::string& effect, int32_t count) {
  s.start_emmiter_spr_gobj(name, effect, count);
  return none();
}

PyObject* open_item_diary(i_scene_ops& s, int32_t index) {
  s.open_item_diary(index);
  return none();
}

PyObject* set_opened_items_diary(i_scene_ops& s, int32_t index, int32_t value) {
  s.set_opened_items_diary(index, value);
  return none();
}

PyObject* show_kashka(i_scene_ops& s, int32_t flag) {
  s.show_kashka(flag);
  return none();
}

// Every entry uses METH_VARARGS, so the arguments arrive as one tuple for call to convert; the
// all-null entry ends the table and must stay last.
PyMethodDef quest_methods[] = {
    {"add_sublev", method<add_sublev>, METH_VARARGS, "add sub level or minigame to game"},
    {"get_obj_sublev", method<get_obj_sublev>, METH_VARARGS, "get object of specified sublevel"},
    {"activate_sublev", method<activate_sublev>, METH_VARARGS, "activate sublevel"},
    {"change_sublev", method<change_sublev>, METH_VARARGS, "change sublevel"},
    {"activate_minigame", method<activate_minigame>, METH_VARARGS, "activate minigame"},
    {"get_active_sublev", method<get_active_sublev>, METH_VARARGS, "get active sublevel"},
    {"start_ambient_snd", method<start_ambient_snd>, METH_VARARGS, "start_ambient_snd"},
    {"stop_ambient_snd", method<stop_ambient_snd>, METH_VARARGS, "stop_ambient_snd"},
    {"win", method<win>, METH_VARARGS, "win quest locations"},
    {"create_gobj", method<create_gobj>, METH_VARARGS, "create new game object"},
    {"delete_gobj", method<delete_gobj>, METH_VARARGS, "delete game object"},
    {"change_state_gobj", method<change_state_gobj>, METH_VARARGS, "change state game object"},
    {"change_state_gobj_in_panel", method<change_state_gobj_in_panel>, METH_VARARGS,
     "change state game object in object panel"},
    {"get_state_gobj", method<get_state_gobj>, METH_VARARGS, "get state game object"},
    {"get_state_data", method<get_state_data>, METH_VARARGS, "get_user data for object"},
    {"set_state_data", method<set_state_data>, METH_VARARGS, "set_user data for object"},
    {"enable_hint", method<enable_hint>, METH_VARARGS, "enable or disable hint"},
    {"chg_action_gobj", method<chg_action_gobj>, METH_VARARGS, "change action object"},
    {"set_action_gobj", method<set_action_gobj>, METH_VARARGS, "set action object"},
    {"set_action_gobj_1", method<set_action_gobj_1>, METH_VARARGS, "set action object 1"},
    {"set_mdown_text", method<set_mdown_text>, METH_VARARGS, "set text for gobeject? when click on this object"},
    {"get_center_gobj", method<get_center_gobj>, METH_VARARGS, "get center game object"},
    {"set_cnt_to_collect", method<set_cnt_to_collect>, METH_VARARGS, "set count to collect ot this object"},
    {"move_gobj", method<move_gobj>, METH_VARARGS, "move game object to specified coord"},
    {"play_anim_gobj", method<play_anim_gobj>, METH_VARARGS, "play animation for game object"},
    {"activate_state_gobj", method<activate_state_gobj>, METH_VARARGS, "acivate state game object"},
    {"attach_to_panel_gobj", method<attach_to_panel_gobj>, METH_VARARGS, "attach object to game panel"},
    {"attach_to_mouse_gobj", method<attach_to_mouse_gobj>, METH_VARARGS, "(de)attach game object to mouse"},
    {"attach_gobj_to_gobj", method<attach_gobj_to_gobj>, METH_VARARGS, "attach game object to another game object"},
    {"attach_gobj_to_coord", method<attach_gobj_to_coord>, METH_VARARGS, "attach game object to coordinat"},
    {"right_applyed", method<right_applyed>, METH_VARARGS, "rigth applyed obj from mouse"},
    {"right_applyed_no_return", method<right_applyed_no_return>, METH_VARARGS, "rigth applyed obj from mouse"},
    {"activate_glow", method<activate_glow>, METH_VARARGS, "(de)activate state of glow"},
    {"add_task", method<add_task>, METH_VARARGS, "add task"},
    {"del_task", method<del_task>, METH_VARARGS, "del task"},
    {"enable_task", method<enable_task>, METH_VARARGS, "enable task"},
    {"mess_hero", method<mess_hero>, METH_VARARGS, "py_hero_message"},
    {"mess_hero_rnd", method<mess_hero_rnd>, METH_VARARGS, "py_hero_message_rnd"},
    {"mess_hero_modal", method<mess_hero_modal>, METH_VARARGS, "py_hero_message_modal"},
    {"hide_hero", method<hide_hero>, METH_VARARGS, "py_hide_hero"},
    {"char_hero", method<char_hero>, METH_VARARGS, "py_character_hero"},
    {"set_id_node_hero", method<set_id_node_hero>, METH_VARARGS, "py_id_node_hero"},
    {"get_id_node_hero", method<get_id_node_hero>, METH_VARARGS, "py_get_id_node_hero"},
    {"start_dialog_heroes", method<start_dialog_heroes>, METH_VARARGS, "py_start_dialog_heroes"},
    {"start_dialog_heroes_delay", method<start_dialog_heroes_delay>, METH_VARARGS, "py_start_dialog_heroes_delay"},
    {"disable_brush", method<disable_brush>, METH_VARARGS, "py_disable_brush"},
    {"disable_hummer", method<disable_hummer>, METH_VARARGS, "py_disable_hummer"},
    {"disable_spade", method<disable_spade>, METH_VARARGS, "py_disable_spade"},
    {"start_tutorial", method<start_tutorial>, METH_VARARGS, "py_start_tutorial"},
    {"stop_tutorial", method<stop_tutorial>, METH_VARARGS, "py_stop_tutorial"},
    {"start_emmiter_spr_gobj", method<start_emmiter_spr_gobj>, METH_VARARGS, "py_start_emmiter_gobj"},
    {"open_item_diary", method<open_item_diary>, METH_VARARGS, "py_open_item_diary"},
    {"set_opened_items_diary", method<set_opened_items_diary>, METH_VARARGS, "py_open_items_diary"},
    {"show_kashka", method<show_kashka>, METH_VARARGS, "py_show_kashka"},
    {nullptr, nullptr, 0, nullptr},
};

// A size of -1 declares a module without per-module state, which CPython does not support in
// sub-interpreters; the null docstring and trailing slots leave the defaults.
PyModuleDef quest_module = {
    PyModuleDef_HEAD_INIT, "__quest__", nullptr, -1, quest_methods, nullptr, nullptr, nullptr, nullptr};

}  // namespace

// Each call creates a new module object from the definition; a null result means creation failed
// with an exception set.
PyObject* init_quest_module() { return PyModule_Create(&quest_module); }

}  // namespace quest_game
