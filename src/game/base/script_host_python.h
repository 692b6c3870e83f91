// The interpreter's side of the script host, for the sources that build the
// script modules (__api__ and __profile__ in app_api.cpp, __quest__ in
// quest_module.cpp) and for the host itself: Python's header, the handles and
// errors of module functions, and the one typed call through which every
// module function gets its arguments. No other source includes it: the rest of
// the game holds the interpreter's objects through script_host.h, opaque.
#pragma once

#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>

#include "game/base/script_host.h"

// For a module function whose argument parsing failed: prints the pending
// error to the script error stream and raises it again, so the script gets
// its TypeError (not the interpreter's SystemError) and can catch it. Null,
// for the function to return.
PyObject* script_argument_error();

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

// ---------------------------------------------------------------------------
// Module functions with typed arguments.
//
// A module function is written as a plain function whose parameters say what
// the script passes: int32_t ("i"), float ("f"), std::string (a str in the
// 8-bit code page) and std::array<int32_t, N> (a sequence of N ints, "(ii)").
// The call checks the number of arguments (TypeError "function takes exactly
// 2 arguments (1 given)"), converts them in order as PyArg_ParseTuple does,
// and runs the function; a function without parameters accepts and ignores
// any arguments.

// What differs between the modules' argument errors, so that each keeps its
// own: the OverflowError texts for an int beyond int32's range, and whether
// the error is printed to "err.txt" before the script gets it.
struct script_arg_rules {
  const char* int_above;
  const char* int_below;
  bool printed;
};

// One argument, the index-th (from 1, for the messages about sequences).
// False with the error set.
bool convert_script_arg(PyObject* obj, std::string* out, int index, const script_arg_rules& rules);
bool convert_script_arg(PyObject* obj, int32_t* out, int index, const script_arg_rules& rules);
bool convert_script_arg(PyObject* obj, float* out, int index, const script_arg_rules& rules);
bool convert_script_ints(PyObject* obj, int32_t* out, size_t count, int index, const script_arg_rules& rules);
template <size_t N>
bool convert_script_arg(PyObject* obj, std::array<int32_t, N>* out, int index, const script_arg_rules& rules) {
  return convert_script_ints(obj, out->data(), N, index, rules);
}

template <class... A, size_t... I>
bool parse_script_args(PyObject* args, std::tuple<A...>& out, const script_arg_rules& rules,
                       std::index_sequence<I...>) {
  const Py_ssize_t given = PyTuple_GET_SIZE(args);
  if (given != Py_ssize_t(sizeof...(A))) {
    PyErr_Format(PyExc_TypeError, "function takes exactly %d argument%s (%zd given)", int(sizeof...(A)),
                 sizeof...(A) == 1 ? "" : "s", given);
    return false;
  }
  return (convert_script_arg(PyTuple_GET_ITEM(args, I), &std::get<I>(out), int(I) + 1, rules) && ...);
}

// Converts the script's arguments (a tuple) to the types A and runs `run`
// with them; an argument error is raised (printed first when the rules say
// so) and `run` is not called.
template <class... A, class Run>
PyObject* with_script_args(PyObject* args, const script_arg_rules& rules, Run&& run) {
  std::tuple<A...> values;
  if constexpr (sizeof...(A) > 0) {
    if (!parse_script_args(args, values, rules, std::index_sequence_for<A...>())) {
      if (rules.printed) return script_argument_error();
      return nullptr;
    }
  }
  return std::apply(std::forward<Run>(run), values);
}

template <class... A>
PyObject* call_script_function(PyObject* args, const script_arg_rules& rules, PyObject* (*body)(A...)) {
  return with_script_args<std::decay_t<A>...>(args, rules, body);
}

// The entry of a module's method table (METH_VARARGS) for a typed function.
template <const script_arg_rules& Rules, auto Body>
PyObject* script_function(PyObject*, PyObject* args) {
  return call_script_function(args, Rules, Body);
}

// The module init functions of __api__ and __profile__.
PyObject* init_api_module();
PyObject* init_profile_module();
