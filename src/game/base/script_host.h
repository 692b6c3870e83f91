// The embedded Python interpreter and what every part of the game needs to
// talk to scripts: start-up and shutdown, the modules scripts import, the
// environment the script functions act on, strong references, the safe call
// into a script, and the texts that cross into it.
//
// The interpreter's objects stay opaque here: only the script host and the
// sources of the script modules see Python's header, through
// script_host_python.h (the argument conversions, handles and errors of the
// module functions live there).
//
// Everything here runs on the main thread, which holds the interpreter from
// start_python to stop_python.
#pragma once

#include <cstdint>
#include <string>
#include <utility>

#include "game/base/script_handles.h"

// The interpreter's object, opaque (the same declaration as its header's).
struct _object;
typedef struct _object PyObject;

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
  static py_ref borrow(PyObject* obj);
  py_ref(const py_ref& other);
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

// Calls a script callable with a tuple of arguments (null for none), holding
// its own reference to the callable for the call. The result, or an empty
// reference after the error has been printed. An empty callable is not called.
py_ref call_script(PyObject* callable, PyObject* args);
// The same with the arguments built by Py_BuildValue from the format, which
// lists them without the enclosing parentheses ("sii"; "N" hands over a new
// reference, for texts from new_script_text; "n" takes an intptr_t).
py_ref call_script_args(PyObject* callable, const char* format, ...);
// Imports a module by name; an empty reference after the error is printed.
py_ref import_script_module(const char* name);
// The dictionary of an imported module; empty (with any error printed) when
// the object is not a module: a script may put anything into sys.modules.
py_ref script_module_dict(PyObject* module);
// The dictionary's entry of that name as a callable: true with `out` set, or
// true with `out` empty when there is no such entry; false (`out` empty) when
// the entry cannot be called.
bool script_dict_callable(PyObject* dict, const char* name, py_ref* out);

// Texts cross in the system's 8-bit code page (windows-1251): a new str of an
// 8-bit text (undefined bytes become U+FFFD), or null with an error set.
PyObject* new_script_text(const char* text);

// The most particle effects one script call starts over a sprite
// (__api__.start_emmiter_spr, __quest__.start_emmiter_spr_gobj): a larger
// count starts this many, so one call cannot hold the game for long.
constexpr int32_t max_script_sprite_effects = 100;
