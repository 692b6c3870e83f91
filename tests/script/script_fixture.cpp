/*
 * Sets up the script tests' shared state. ensure_python makes a temporary working folder with
 * data/menu/script, enters it and starts the interpreter once per process. Each helper calls it
 * first, so its paths are relative to that folder. ScriptTest::SetUp builds a fresh effect_manager
 * over sound_app with a three-object tree and marks err.txt's size. run and result_of execute
 * snippets against handles to that tree, and TearDown unbinds the script environment before the
 * manager is destroyed.
 */
#include "script/script_fixture.h"

#include <unistd.h>

#include <cstdio>
#include <filesystem>

#include "common/test_support.h"
#include "engine/e_random.h"

namespace script_test {

namespace {

// Stays empty until the first ensure_python call, and its emptiness is what tells that call to
// create the folder and start the interpreter.
std::string g_folder;

// Finalises the shared interpreter after the last test, when every test's
// tree is gone.
struct python_shutdown : ::testing::Environment {
  void TearDown() override { stop_python(); }
};
// Registered during static initialisation, so gtest knows the environment before any test runs,
// and gtest owns and deletes it.
const auto* g_shutdown = ::testing::AddGlobalTestEnvironment(new python_shutdown);

}  // namespace

const std::string& ensure_python() {
  if (g_folder.empty()) {
    g_folder = test_support::temp_dir();
    std::filesystem::create_directories(g_folder + "data/menu/script");
    // A failed chdir is only recorded, so the interpreter would still start, but in the old
    // working folder.
    if (chdir(g_folder.c_str()) != 0) ADD_FAILURE() << "cannot enter " << g_folder;
    EXPECT_TRUE(start_python());
  }
  return g_folder;
}

void write_script(const std::string& path, const std::string& text) {
  const std::string full = ensure_python() + path;
  std::filesystem::create_directories(std::filesystem::path(full).parent_path());
  test_support::write_file(full, text);
  // The import system caches folder listings, so without invalidating them a script written after
  // an earlier import from its folder may not be found.
  PyRun_SimpleString("import importlib; importlib.invalidate_caches()");
}

size_t err_size() { return test_support::read_file(ensure_python() + "err.txt").size(); }

std::string err_text(size_t from) {
  const std::string text = test_support::read_file(ensure_python() + "err.txt");
  // A from at or past the end gives an empty string instead of letting substr throw.
  return from < text.size() ? text.substr(from) : std::string();
}

// Each call is logged as one line, e.g. play_sound("hit", true) records "play hit loop", and both
// loads always report success.
bool sound_app::load_music(const char* name) {
  calls.push_back(std::string("load_music ") + name);
  return true;
}
bool sound_app::load_sound(const char* name) {
  calls.push_back(std::string("load_sound ") + name);
  return true;
}
void sound_app::play_sound(const char* name, bool loop) {
  calls.push_back(std::string("play ") + name + (loop ? " loop" : " once"));
}
void sound_app::fade_out_music(const char* name, float seconds) {
  // std::to_string prints six decimals, so fade_out_music("m", 1.5f) records "fade_out m
  // 1.500000".
  calls.push_back(std::string("fade_out ") + name + " " + std::to_string(seconds));
}
void sound_app::fade_in_music(const char* name, float seconds) {
  calls.push_back(std::string("fade_in ") + name + " " + std::to_string(seconds));
}
void sound_app::set_local_volume(const char* name, float volume) {
  calls.push_back(std::string("volume ") + name + " " + std::to_string(volume));
}

void ScriptTest::SetUp() {
  ensure_python();
  rnd_reset();
  test_support::clear_messages();
  app.graph = &graph;
  mgr.reset(new effect_manager(&app));
  app.set_listener(mgr.get());
  ASSERT_TRUE(mgr->init());
  root = mgr->get_root();
  a = add<e_gui::s_obj>("a");
  deep = add<e_gui::s_obj>("deep", a);
  b = add<e_gui::s_obj>("b");
  // err_at marks err.txt's end after setup, so err_text(err_at) shows only what this test's
  // scripts printed.
  set_script_env(mgr.get());
  err_at = err_size();
}

void ScriptTest::TearDown() {
  // The environment is cleared before the manager goes, so no script call can reach a destroyed
  // manager in between.
  set_script_env(nullptr);
  mgr.reset();
}

py_ref ScriptTest::run(const std::string& code) {
  // A fresh globals dict per snippet keeps names from one run out of the next, and every named
  // object gets a new handle each run.
  py_ref globals(PyDict_New());
  PyDict_SetItemString(globals.get(), "__builtins__", PyEval_GetBuiltins());
  for (const auto& n : names) {
    py_ref handle(new_script_handle(n.second));
    PyDict_SetItemString(globals.get(), n.first.c_str(), handle.get());
  }
  const std::string text = "import __api__ as api\n" + code;
  // The same dict serves as globals and locals, so a top-level assignment to result lands where it
  // is read below.
  py_ref done(PyRun_String(text.c_str(), Py_file_input, globals.get(), globals.get()));
  if (!done) {
    print_script_error();
    return py_ref();
  }
  PyObject* result = PyDict_GetItemString(globals.get(), "result");  // borrowed
  // A snippet that never sets result yields None, so an empty reference means only that the code
  // raised.
  return py_ref::borrow(result ? result : Py_None);
}

std::string ScriptTest::result_of(const std::string& code) {
  py_ref result = run(code);
  if (!result) return "<raised>";
  py_ref text(PyObject_Repr(result.get()));
  if (!text) {
    print_script_error();
    return "<no repr>";
  }
  return PyUnicode_AsUTF8(text.get());
}

}  // namespace script_test
