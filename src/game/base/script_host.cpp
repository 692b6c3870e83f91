/*
 * Embeds the CPython interpreter. Modules registered before start-up are queued, and start_python
 * appends them to the built-in table. It then initialises an isolated interpreter, records its
 * thread, extends sys.path and redirects sys.stdout and sys.stderr to files. Afterwards,
 * call_script and its helpers run script code and print any raised error through
 * print_script_error. Results come back as py_ref, which owns one strong reference. The remaining
 * functions convert texts between windows-1251 and str, map handles to live objects, and convert
 * arguments with Python-style error messages.
 */
#include "game/base/script_host.h"

#include <cassert>
#include <cstdarg>
#include <cstring>
#include <list>
#include <thread>
#include <vector>

#include "engine/e_log.h"
#include "game/base/script_host_python.h"
#include "gui/o_obj.h"

// call_script_args hands an intptr_t to the format's "n".
static_assert(std::is_same<Py_ssize_t, intptr_t>::value, "\"n\" takes an intptr_t");

#ifndef AMB_PYTHON_HOME
#define AMB_PYTHON_HOME "/usr"
#endif

namespace {

// A module's name and init function, held until start_python appends them to the built-in table.
struct pending_module {
  std::string name;
  script_module_init init;
};

// Modules registered before start-up. The interpreter's built-in table keeps
// the name pointers, so the names live here for the whole run.
std::list<pending_module>& pending_modules() {
  // A list rather than a vector: growing it never moves the strings whose c_str pointers the table
  // keeps.
  static std::list<pending_module> modules;
  return modules;
}

e_gui::i_gui_env* g_script_env = nullptr;
// Set when the interpreter starts; the asserts check that error printing, calls and shutdown
// happen on this thread.
std::thread::id g_python_thread;

// The set-up text: the module path after the standard library.
const char* const setup_text =
    "import sys;sys.path.append('data/menu/script');sys.path.append('data/menu/levels/loc_1/script');"
    "sys.path.append('data/menu/levels/loc_2/script');sys.path.append('data/menu/levels/loc_3/script');"
    "sys.path.append('data/menu/levels/loc_4/script');sys.path.append('data/menu/levels/loc_5/script');";
// Line-buffered, so each printed line is in the file at once, and every
// character a script prints can be written.
const char* const stderr_text =
    "sys.stderr = open( \"err.txt\", 'w', buffering=1, encoding='utf-8', errors='backslashreplace' )";
const char* const stdout_text =
    "sys.stdout = open( \"out.txt\", 'w', buffering=1, encoding='utf-8', errors='backslashreplace' )";

void flush_script_stream(const char* name) {
  PyObject* stream = PySys_GetObject(name);  // borrowed
  // A script may have deleted the stream or set it to None; nothing is flushed then.
  if (!stream || stream == Py_None) return;
  // The interned name: the same object every time, where a fresh name per
  // call would stay behind in the interpreter's method cache.
  py_ref method(PyUnicode_InternFromString("flush"));
  py_ref done(method ? PyObject_CallMethodNoArgs(stream, method.get()) : nullptr);
  // A failed flush is dropped so it does not surface as the caller's pending error.
  if (!done) PyErr_Clear();
}

// The game's modules and those registered so far join the built-in table.
bool register_script_modules() {
  // Every registration is tried even after one fails; ok stays false once any of them fails.
  bool ok = PyImport_AppendInittab("__api__", &init_api_module) == 0;
  ok = PyImport_AppendInittab("__profile__", &init_profile_module) == 0 && ok;
  for (const pending_module& m : pending_modules()) ok = PyImport_AppendInittab(m.name.c_str(), m.init) == 0 && ok;
  if (!ok) write_log("> python: cannot register the script modules\n");
  return ok;
}

}  // namespace

bool register_script_module(const char* name, script_module_init init) {
  if (!name || !*name || !init) return false;
  if (!Py_IsInitialized()) {
    for (const pending_module& m : pending_modules()) {
      if (m.name == name) return true;
    }
    pending_modules().push_back({name, init});
    return true;
  }
  PyObject* modules = PyImport_GetModuleDict();  // borrowed
  // A module already in sys.modules wins, whether imported earlier or placed there by a script,
  // and init is not called.
  if (PyDict_GetItemString(modules, name)) return true;
  py_ref module(init());
  if (!module || PyDict_SetItemString(modules, name, module.get()) != 0) {
    // An init that returns null without setting an error still gets one, so print_script_error has
    // something to report.
    if (!PyErr_Occurred()) PyErr_Format(PyExc_ImportError, "cannot make the module %s", name);
    print_script_error();
    return false;
  }
  return true;
}

bool start_python() {
  if (Py_IsInitialized()) return true;
  if (!register_script_modules()) return false;

  PyConfig config;
  PyConfig_InitIsolatedConfig(&config);
  config.install_signal_handlers = 0;
  // The standard library only: no site packages of the machine.
  config.site_import = 0;
  // The game folder stays as installed.
  config.write_bytecode = 0;
  // The home has to be set before initialising. If setting it fails, initialisation is skipped and
  // the failure is logged below like a failed start.
  PyStatus status = PyConfig_SetBytesString(&config, &config.home, AMB_PYTHON_HOME);
  if (!PyStatus_Exception(status)) status = Py_InitializeFromConfig(&config);
  PyConfig_Clear(&config);
  if (PyStatus_Exception(status)) {
    write_log("> python: cannot start: %s\n", status.err_msg ? status.err_msg : "unknown error");
    return false;
  }
  // Recorded only once the interpreter runs, which is the only time the asserts are reached.
  g_python_thread = std::this_thread::get_id();

  // Each text prints its own error and clears it: a failed one does not stop
  // the next, and the modules are registered already.
  bool ok = PyRun_SimpleString(setup_text) == 0;
  ok = PyRun_SimpleString(stderr_text) == 0 && ok;
  ok = PyRun_SimpleString(stdout_text) == 0 && ok;
  // An error still pending after the set-up texts is printed, and it also marks the start as
  // failed.
  if (print_script_error()) ok = false;
  return ok;
}

void stop_python() {
  if (!Py_IsInitialized()) return;
  assert(std::this_thread::get_id() == g_python_thread);
  if (Py_FinalizeEx() != 0) write_log("> python: the script streams could not be flushed\n");
}

bool is_python_running() { return Py_IsInitialized() != 0; }

void set_script_env(e_gui::i_gui_env* env) { g_script_env = env; }

e_gui::i_gui_env* get_script_env() { return g_script_env; }

py_ref py_ref::borrow(PyObject* obj) {
  Py_XINCREF(obj);
  return py_ref(obj);
}

py_ref::py_ref(const py_ref& other) : p_obj(other.p_obj) { Py_XINCREF(p_obj); }

void py_ref::reset() {
  // p_obj is emptied before the decrement. After finalisation the object is only forgotten, never
  // touched.
  PyObject* obj = p_obj;
  p_obj = nullptr;
  if (obj && Py_IsInitialized()) Py_DECREF(obj);
}

bool print_script_error() {
  if (!Py_IsInitialized() || !PyErr_Occurred()) return false;
  assert(std::this_thread::get_id() == g_python_thread);
  PyObject *type = nullptr, *value = nullptr, *trace = nullptr;
  PyErr_Fetch(&type, &value, &trace);
  // Normalising makes value an exception instance, which can carry the traceback attached on the
  // next line.
  PyErr_NormalizeException(&type, &value, &trace);
  if (value && trace) PyException_SetTraceback(value, trace);
  // Displaying, unlike PyErr_Print, neither exits on SystemExit nor keeps the
  // traceback (and every frame's locals) alive in sys.last_traceback.
  if (type) PyErr_Display(type, value, trace);
  // Fetch handed these references over; they are released here, and PyErr_Clear drops anything
  // displaying left behind.
  Py_XDECREF(type);
  Py_XDECREF(value);
  Py_XDECREF(trace);
  PyErr_Clear();
  // Flushed explicitly because a script may have replaced sys.stderr with a stream that is not
  // line-buffered.
  flush_script_stream("stderr");
  return true;
}

// Prints the pending argument error and leaves it set, so the module function can return null and
// Python still raises it. Each reference is taken twice: print_script_error fetches and releases
// one set, and the second Restore hands over the other. For example, a TypeError from
// convert_script_ints appears in err.txt and is also raised in the script.
PyObject* script_argument_error() {
  PyObject *type = nullptr, *value = nullptr, *trace = nullptr;
  PyErr_Fetch(&type, &value, &trace);
  PyErr_NormalizeException(&type, &value, &trace);
  Py_XINCREF(type);
  Py_XINCREF(value);
  Py_XINCREF(trace);
  PyErr_Restore(type, value, trace);
  print_script_error();
  PyErr_Restore(type, value, trace);
  return nullptr;
}

py_ref call_script(PyObject* callable, PyObject* args) {
  if (!callable || !Py_IsInitialized()) return py_ref();
  assert(std::this_thread::get_id() == g_python_thread);
  // The script may rebind or delete what it was called through.
  py_ref keep = py_ref::borrow(callable);
  py_ref keep_args = py_ref::borrow(args);
  py_ref result(PyObject_CallObject(keep.get(), keep_args.get()));
  // A result returned together with a pending error counts as a failure: the error is printed and
  // the result is dropped.
  if (!result || PyErr_Occurred()) {
    print_script_error();
    result.reset();
  }
  return result;
}

py_ref call_script_args(PyObject* callable, const char* format, ...) {
  if (!callable || !Py_IsInitialized()) return py_ref();
  // Parentheses make Py_BuildValue always build a tuple, even for a single argument: "s" becomes
  // "(s)", and a null format becomes "()", an empty tuple.
  const std::string tuple_format = std::string("(") + (format ? format : "") + ")";
  va_list args;
  va_start(args, format);
  py_ref tuple(Py_VaBuildValue(tuple_format.c_str(), args));
  va_end(args);
  if (!tuple) {
    print_script_error();
    return py_ref();
  }
  return call_script(callable, tuple.get());
}

py_ref import_script_module(const char* name) {
  if (!name || !Py_IsInitialized()) return py_ref();
  py_ref module(PyImport_ImportModule(name));
  if (!module) print_script_error();
  return module;
}

py_ref script_module_dict(PyObject* module) {
  if (!module || !PyModule_Check(module)) return py_ref();
  // PyModule_GetDict returns a borrowed reference, so the py_ref takes a reference of its own.
  py_ref dict = py_ref::borrow(PyModule_GetDict(module));
  if (!dict) print_script_error();
  return dict;
}

bool script_dict_callable(PyObject* dict, const char* name, py_ref* out) {
  out->reset();
  // A null dictionary is treated like one without the entry.
  if (!dict) return true;
  PyObject* entry = PyDict_GetItemString(dict, name);  // borrowed
  if (!entry) return true;
  if (!PyCallable_Check(entry)) return false;
  *out = py_ref::borrow(entry);
  return true;
}

PyObject* new_script_text(const char* text) {
  if (!text) text = "";
  return PyUnicode_Decode(text, static_cast<Py_ssize_t>(std::strlen(text)), "cp1251", "replace");
}

// Has the shape of a PyArg_Parse "O&" converter: 1 with the std::string filled in, or 0 with an
// error set. Characters missing from windows-1251 are replaced by the codec's "replace" handler
// rather than refused.
int parse_script_text(PyObject* obj, void* std_string) {
  if (!PyUnicode_Check(obj)) {
    PyErr_Format(PyExc_TypeError, "expected str, not %.100s", Py_TYPE(obj)->tp_name);
    return 0;
  }
  py_ref bytes(PyUnicode_AsEncodedString(obj, "cp1251", "replace"));
  if (!bytes) return 0;
  char* data = nullptr;
  Py_ssize_t size = 0;
  if (PyBytes_AsStringAndSize(bytes.get(), &data, &size) != 0) return 0;
  if (std::memchr(data, 0, static_cast<size_t>(size))) {
    PyErr_SetString(PyExc_ValueError, "embedded null character");
    return 0;
  }
  static_cast<std::string*>(std_string)->assign(data, static_cast<size_t>(size));
  return 1;
}

bool script_object(int32_t handle, e_gui::s_obj** out) {
  *out = nullptr;
  // Handle 0 is not an error: out stays null, and the caller decides whether that means no object
  // or the root.
  if (handle == 0) return true;
  *out = script_handles::object_of(handle);
  if (*out) return true;
  PyErr_Format(PyExc_ValueError, "handle %d is no live object", static_cast<int>(handle));
  return false;
}

PyObject* new_script_handle(e_gui::s_obj* obj) { return PyLong_FromLong(script_handles::handle_of(obj)); }

bool convert_script_arg(PyObject* obj, std::string* out, int, const script_arg_rules&) {
  return parse_script_text(obj, out) != 0;
}

bool convert_script_arg(PyObject* obj, int32_t* out, int, const script_arg_rules& rules) {
  // -1 is a valid value, so only -1 together with a pending error means failure. The range check
  // below narrows to int32 where long is wider, using the caller's overflow messages.
  const long value = PyLong_AsLong(obj);
  if (value == -1 && PyErr_Occurred()) return false;
  if (value > INT32_MAX || value < INT32_MIN) {
    PyErr_SetString(PyExc_OverflowError, value > INT32_MAX ? rules.int_above : rules.int_below);
    return false;
  }
  *out = static_cast<int32_t>(value);
  return true;
}

bool convert_script_arg(PyObject* obj, float* out, int, const script_arg_rules&) {
  const double value = PyFloat_AsDouble(obj);
  // -1.0 is a valid value, so only -1.0 together with a pending error is a failure. ints are
  // accepted as well.
  if (value == -1.0 && PyErr_Occurred()) return false;
  *out = static_cast<float>(value);
  return true;
}

bool convert_script_ints(PyObject* obj, int32_t* out, size_t count, int index, const script_arg_rules& rules) {
  // Bytes are no sequence of ints here, as for PyArg_ParseTuple.
  if (!PySequence_Check(obj) || PyBytes_Check(obj)) {
    PyErr_Format(PyExc_TypeError, "argument %d must be %d-item sequence, not %.50s", index, int(count),
                 obj == Py_None ? "None" : Py_TYPE(obj)->tp_name);
    return false;
  }
  // A sequence whose length cannot be taken gives -1, which never equals count, so that case ends
  // up here too.
  const Py_ssize_t size = PySequence_Size(obj);
  if (size != Py_ssize_t(count)) {
    // An error of the sequence's own length is kept.
    if (!PyErr_Occurred()) {
      PyErr_Format(PyExc_TypeError, "argument %d must be sequence of length %d, not %zd", index, int(count), size);
    }
    return false;
  }
  for (size_t i = 0; i < count; ++i) {
    py_ref item(PySequence_GetItem(obj, Py_ssize_t(i)));
    if (!item) {
      // The item's own error is replaced by one that names the argument and the item.
      PyErr_Clear();
      PyErr_Format(PyExc_TypeError, "argument %d, item %d is not retrievable", index, int(i));
      return false;
    }
    // Items are written to out as they convert, so a failure leaves the earlier entries already
    // changed.
    if (!convert_script_arg(item.get(), &out[i], index, rules)) return false;
  }
  return true;
}
