// The embedded Python interpreter and what every part of the game needs to
// talk to scripts: start-up and shutdown, the modules scripts import, the
// environment the script functions act on, strong references, the safe call
// into a script, and the edges where texts and object handles cross.
//
// Everything here runs on the main thread, which holds the interpreter from
// start_python to stop_python.
#pragma once

#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include <cstdint>
#include <string>
#include <utility>

#include "game/base/script_handles.h"

namespace e_gui {
class i_gui_env;
class s_obj;
}  // namespace e_gui

// A module's init function: a new module object, or null with an error set.
using script_module_init = PyObject* (*)();

// Makes a module importable by scripts under the name. Before start_python it
// joins the interpreter's built-in modules; while the interpreter runs it is
// made at once and put into sys.modules, where a module of that name already
// present is kept; before start-up too the first registration of a name is
// kept (so registering again is harmless). False, with the error
// printed, when the module cannot be made.
bool register_script_module(const char* name, script_module_init init);

// Starts the interpreter with an isolated configuration (no PYTHON* variables,
// no user site, no signal handlers: SDL keeps SIGINT) and the game's modules
// (__api__, __profile__ and every module registered before), puts
// "data/menu/script" and the five "data/menu/levels/loc_N/script" folders on
// sys.path after the standard library, and sends sys.stderr and sys.stdout to
// "err.txt" and "out.txt" in the working folder. False when a step failed (the
// failure is printed or logged); the interpreter then runs as far as it got.
// True at once when it already runs.
bool start_python();
// Finalises the interpreter. Everything that holds a Python reference must be
// gone before: delete the object tree first.
void stop_python();
bool is_python_running();

// The environment the script functions act on: the game sets it once it has
// started and clears it when it ends. Null before: functions that need it
// raise RuntimeError.
void set_script_env(e_gui::i_gui_env* env);
e_gui::i_gui_env* get_script_env();

// One strong reference to a Python object (or none). A reference dropped
// after the interpreter has been finalised is let go without touching it.
class py_ref {
 public:
  py_ref() = default;
  // Takes over a new reference (null allowed).
  explicit py_ref(PyObject* owned) : p_obj(owned) {}
  // A reference of its own to a borrowed object.
  static py_ref borrow(PyObject* obj) {
    Py_XINCREF(obj);
    return py_ref(obj);
  }
  py_ref(const py_ref& other) : p_obj(other.p_obj) { Py_XINCREF(p_obj); }
  py_ref(py_ref&& other) noexcept : p_obj(other.p_obj) { other.p_obj = nullptr; }
  py_ref& operator=(py_ref other) noexcept {
    std::swap(p_obj, other.p_obj);
    return *this;
  }
  ~py_ref() { reset(); }

  void reset();
  PyObject* get() const { return p_obj; }
  // Hands the reference to the caller.
  PyObject* release() {
    PyObject* obj = p_obj;
    p_obj = nullptr;
    return obj;
  }
  explicit operator bool() const { return p_obj != nullptr; }

 private:
  PyObject* p_obj = nullptr;
};

// Prints a pending error with its traceback to the script error stream
// ("err.txt") and clears it; true when there was one. Run after every call
// into a script. A SystemExit is printed like any error: a script never ends
// the game.
bool print_script_error();

// For a module function whose argument parsing failed: prints the pending
// error to the script error stream and raises it again, so the script gets
// its TypeError (not the interpreter's SystemError) and can catch it. Null,
// for the function to return.
PyObject* script_argument_error();

// Calls a script callable with a tuple of arguments (null for none), holding
// its own reference to the callable for the call. The result, or an empty
// reference after the error has been printed. An empty callable is not called.
py_ref call_script(PyObject* callable, PyObject* args);
// The same with the arguments built by Py_BuildValue from the format, which
// lists them without the enclosing parentheses ("sii"; "N" hands over a new
// reference, for texts from new_script_text).
py_ref call_script_args(PyObject* callable, const char* format, ...);
// Imports a module by name; an empty reference after the error is printed.
py_ref import_script_module(const char* name);

// Texts cross in the system's 8-bit code page (windows-1251): a new str of an
// 8-bit text (undefined bytes become U+FFFD), or null with an error set.
PyObject* new_script_text(const char* text);
// A PyArg_ParseTuple "O&" converter: a str into a std::string in the 8-bit
// code page (characters it lacks become '?'). TypeError for another type,
// ValueError for an embedded zero character.
int parse_script_text(PyObject* obj, void* std_string);

// The object of a handle a script passed. 0 gives null and true; a handle of
// no live object gives false with ValueError set.
bool script_object(int32_t handle, e_gui::s_obj** out);
// The same for a kind: a live object of another kind also gives false with
// ValueError ("handle 7 is not a button", the kind named by `kind`).
template <class T>
bool script_object_as(int32_t handle, T** out, const char* kind) {
  e_gui::s_obj* obj = nullptr;
  if (!script_object(handle, &obj)) return false;
  *out = nullptr;
  if (!obj) return true;
  *out = dynamic_cast<T*>(obj);
  if (*out) return true;
  PyErr_Format(PyExc_ValueError, "handle %d is not %s", static_cast<int>(handle), kind);
  return false;
}
// A new int holding the object's handle (0 for null).
PyObject* new_script_handle(e_gui::s_obj* obj);

// The most particle effects one script call starts over a sprite
// (__api__.start_emmiter_spr, __quest__.start_emmiter_spr_gobj): a larger
// count starts this many, so one call cannot hold the game for long.
constexpr int32_t max_script_sprite_effects = 100;

// The module init functions of __api__ and __profile__.
PyObject* init_api_module();
PyObject* init_profile_module();
