// The interpreter host: start-up (paths, streams, isolation), modules
// registered before and while it runs, the safe call into scripts and the
// printing of their errors, texts at the edge, and the shutdown order. Start-up
// and shutdown each need a process of their own: they run in death-test
// children.
#include "game/base/script_host.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "common/fake_app.h"
#include "common/recording_graph.h"
#include "common/test_support.h"
#include "gui/gui_manager.h"
#include "script/script_fixture.h"

namespace {

using e_gui::s_obj;
using script_test::err_text;

const char* const game_folders =
    "['data/menu/script', 'data/menu/levels/loc_1/script', 'data/menu/levels/loc_2/script', "
    "'data/menu/levels/loc_3/script', 'data/menu/levels/loc_4/script', 'data/menu/levels/loc_5/script']";

// A module with one function answering 1 or 2, for registration while running.
PyObject* answer_one(PyObject*, PyObject*) { return PyLong_FromLong(1); }
PyObject* answer_two(PyObject*, PyObject*) { return PyLong_FromLong(2); }
PyMethodDef one_methods[] = {{"answer", answer_one, METH_VARARGS, "1"}, {nullptr, nullptr, 0, nullptr}};
PyMethodDef two_methods[] = {{"answer", answer_two, METH_VARARGS, "2"}, {nullptr, nullptr, 0, nullptr}};
PyModuleDef one_def = {PyModuleDef_HEAD_INIT, "__late__", nullptr, -1, one_methods, nullptr, nullptr, nullptr, nullptr};
PyModuleDef two_def = {PyModuleDef_HEAD_INIT, "__late__", nullptr, -1, two_methods, nullptr, nullptr, nullptr, nullptr};
PyModuleDef early_def = {
    PyModuleDef_HEAD_INIT, "__early__", nullptr, -1, one_methods, nullptr, nullptr, nullptr, nullptr};
PyObject* init_one() { return PyModule_Create(&one_def); }
PyObject* init_two() { return PyModule_Create(&two_def); }
PyObject* init_early() { return PyModule_Create(&early_def); }

class ScriptHost : public script_test::ScriptTest {};

TEST_F(ScriptHost, StartUpPutsTheGameFoldersOnThePathAndTheStreamsInFiles) {
  const std::string code =
      "import sys\n"
      "result = (sys.path[-6:], any(p.endswith('python3.11') for p in sys.path[:-6]), sys.flags.isolated,\n"
      "          'site' in sys.modules, sys.dont_write_bytecode, sys.stderr.name, sys.stdout.name)\n"
      "print('to out')\n";
  EXPECT_EQ(result_of(code), std::string("(") + game_folders + ", True, 1, False, True, 'err.txt', 'out.txt')");
  EXPECT_NE(test_support::read_file(script_test::ensure_python() + "out.txt").find("to out\n"), std::string::npos);
}

TEST_F(ScriptHost, AScriptErrorIsPrintedWithItsTracebackAndTheGameGoesOn) {
  script_test::write_script("data/menu/levels/loc_3/script/calls.py",
                            "import sys\n"
                            "def boom(n):\n"
                            "    return 1 // n\n"
                            "def fine(n):\n"
                            "    return n + 1\n"
                            "def leave():\n"
                            "    sys.exit(3)\n");
  py_ref module = import_script_module("calls");
  ASSERT_TRUE(module);
  py_ref boom(PyObject_GetAttrString(module.get(), "boom"));
  py_ref fine(PyObject_GetAttrString(module.get(), "fine"));
  py_ref leave(PyObject_GetAttrString(module.get(), "leave"));

  EXPECT_FALSE(call_script_args(boom.get(), "i", 0));
  EXPECT_EQ(PyErr_Occurred(), nullptr);
  std::string err = err_text(err_at);
  for (const char* part : {"Traceback (most recent call last)", "calls.py\", line 3, in boom", "ZeroDivisionError"})
    EXPECT_NE(err.find(part), std::string::npos) << part << " in " << err;

  py_ref answer = call_script_args(fine.get(), "i", 41);
  ASSERT_TRUE(answer);
  EXPECT_EQ(PyLong_AsLong(answer.get()), 42);

  // A script never ends the game.
  const size_t at = script_test::err_size();
  EXPECT_FALSE(call_script(leave.get(), nullptr));
  EXPECT_NE(err_text(at).find("SystemExit: 3"), std::string::npos);

  EXPECT_FALSE(import_script_module("no_such_script"));
  EXPECT_NE(err_text(at).find("ModuleNotFoundError"), std::string::npos);
  EXPECT_EQ(PyErr_Occurred(), nullptr);
}

TEST_F(ScriptHost, AModuleRegisteredWhileRunningCanBeImportedAndStaysTheFirst) {
  EXPECT_TRUE(register_script_module("__late__", &init_one));
  EXPECT_TRUE(register_script_module("__late__", &init_two));
  EXPECT_EQ(result_of("import __late__\nresult = __late__.answer()"), "1");
}

TEST_F(ScriptHost, TextsCrossInTheEightBitCodePage) {
  py_ref text(new_script_text("\xC4\xEE\xEC"));
  ASSERT_TRUE(text);
  EXPECT_STREQ(PyUnicode_AsUTF8(text.get()), "\xD0\x94\xD0\xBE\xD0\xBC");

  const struct {
    const char* python;
    const char* bytes;  // null: refused with the error
    PyObject* error;
  } cases[] = {
      {"'\xD0\x94\xD0\xBE\xD0\xBC\xE2\x82\xAC'", "\xC4\xEE\xEC\x88", nullptr},  // the euro sign is 0x88
      {"'a\xE4\xB8\xAD'", "a?", nullptr},                                       // no such character
      {"'a\\0b'", nullptr, PyExc_ValueError},
      {"7", nullptr, PyExc_TypeError},
  };
  for (const auto& c : cases) {
    py_ref value(PyRun_String(c.python, Py_eval_input, PyEval_GetBuiltins(), nullptr));
    ASSERT_TRUE(value) << c.python;
    std::string out;
    const int ok = parse_script_text(value.get(), &out);
    if (c.bytes) {
      EXPECT_EQ(ok, 1) << c.python;
      EXPECT_EQ(out, c.bytes) << c.python;
    } else {
      EXPECT_EQ(ok, 0) << c.python;
      EXPECT_TRUE(PyErr_ExceptionMatches(c.error)) << c.python;
      PyErr_Clear();
    }
  }
}

// ---------------------------------------------------------------------------
// Processes of their own

void on_sigint(int) {}

// Starts in a folder where "err.txt" cannot be made, with a PYTHONPATH set and
// a SIGINT handler of the application's own. Exits with a bit per failure.
[[noreturn]] void start_where_err_txt_is_a_folder() {
  int failures = 0;
  const std::string dir = test_support::temp_dir();
  mkdir((dir + "err.txt").c_str(), 0755);
  if (chdir(dir.c_str()) != 0) std::exit(100);
  setenv("PYTHONPATH", "/amb_not_on_the_path", 1);
  struct sigaction mine = {};
  mine.sa_handler = on_sigint;
  sigaction(SIGINT, &mine, nullptr);
  register_script_module("__early__", &init_early);

  if (start_python()) failures |= 1;  // a start-up text failed
  // The failed text stopped nothing: the modules and the other stream are there.
  if (!import_script_module("__api__") || !import_script_module("__profile__") || !import_script_module("__early__"))
    failures |= 2;
  PyRun_SimpleString(
      "import sys\n"
      "print('still here')\n"
      "ok = '/amb_not_on_the_path' not in sys.path and sys.flags.ignore_environment == 1\n");
  py_ref main_module = py_ref::borrow(PyImport_AddModule("__main__"));
  PyObject* ok = PyObject_GetAttrString(main_module.get(), "ok");
  if (ok != Py_True) failures |= 4;
  Py_XDECREF(ok);
  main_module.reset();
  struct sigaction now = {};
  sigaction(SIGINT, nullptr, &now);
  if (now.sa_handler != on_sigint) failures |= 8;
  stop_python();
  if (test_support::read_file(dir + "out.txt") != "still here\n") failures |= 16;
  std::exit(failures);
}

// A tree of objects bound to a script: each keeps the module and its callback
// and calls the script about its children's reports.
struct bound_object : s_obj {
  explicit bound_object(e_gui::i_gui_env* env) : s_obj(env) {
    module = import_script_module("bound");
    if (module) on_report = py_ref(PyObject_GetAttrString(module.get(), "on_report"));
  }
  bool on_child_event(s_obj* sender, int code, intptr_t) override {
    call_script_args(on_report.get(), "Nii", new_script_text(sender->m_object_name.c_str()),
                     script_handles::handle_of(sender), code);
    return true;
  }
  py_ref module;
  py_ref on_report;
};

[[noreturn]] void tree_then_interpreter() {
  int failures = 0;
  const std::string dir = test_support::temp_dir();
  std::filesystem::create_directories(dir + "data/menu/script");
  test_support::write_file(dir + "data/menu/script/bound.py",
                           "import __api__\n"
                           "seen = []\n"
                           "def on_report(name, handle, code):\n"
                           "    seen.append((name, handle, code, __api__.get_parent(handle)))\n"
                           "    __api__.enable_draw(handle, 0)\n");
  if (chdir(dir.c_str()) != 0) std::exit(100);
  if (!start_python()) failures |= 1;
  py_ref kept;
  {
    test_support::fake_app app;
    test_support::recording_graph graph;
    app.graph = &graph;
    std::unique_ptr<e_gui::s_gui_manager> mgr(e_gui::create_gui_manager(&app));
    if (!mgr->init()) failures |= 2;
    set_script_env(mgr.get());
    for (int i = 0; i < 3; ++i) {
      auto* parent = new bound_object(mgr.get());
      parent->m_object_name = "parent" + std::to_string(i);
      mgr->attach_object(mgr->get_root(), parent);
      auto* child = new bound_object(mgr.get());
      child->m_object_name = "child" + std::to_string(i);
      mgr->attach_object(parent, child);
      child->on_child_event(child, 10000 + i, 0);  // reported to the child itself
      parent->on_child_event(child, 20000 + i, 0);
    }
    kept = import_script_module("bound");
    py_ref seen(PyObject_GetAttrString(kept.get(), "seen"));
    if (!seen || PyList_Size(seen.get()) != 6) failures |= 4;
    seen.reset();
    // The tree goes first, with every reference its objects hold.
    mgr->delete_object(mgr->get_root()->m_children.front());
    mgr->flush_deleted();
    mgr.reset();
    set_script_env(nullptr);
    if (script_handles::count() != 0) failures |= 8;
  }
  stop_python();
  // A reference let go after the interpreter has ended touches nothing.
  kept.reset();
  if (is_python_running()) failures |= 16;
  std::exit(failures);
}

TEST(ScriptLifecycleDeathTest, StartsIsolatedAndGoesOnAfterAFailedStartUpText) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The failed text's error goes to the process's own error stream.
  EXPECT_EXIT(start_where_err_txt_is_a_folder(), ::testing::ExitedWithCode(0), "IsADirectoryError");
}

TEST(ScriptLifecycleDeathTest, TheTreeOfScriptBoundObjectsGoesBeforeTheInterpreter) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(tree_then_interpreter(), ::testing::ExitedWithCode(0), "");
}

}  // namespace
