// The script tests share one interpreter per process, started on first use in
// a fresh working folder (so "err.txt", "out.txt" and "data/menu/script" are
// the test's own) and finalised when the tests end. Tests that need a process
// of their own (start-up and shutdown) run in death-test children and never
// call ensure_python.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "common/fake_app.h"
#include "common/recording_graph.h"
#include "game/base/script_host_python.h"
#include "gui/gui_manager.h"
#include "gui/o_obj.h"

namespace script_test {

// Starts the shared interpreter once; the working folder it runs in.
const std::string& ensure_python();

// Writes a script (path relative to the working folder, folders made as
// needed) and lets the importer see it.
void write_script(const std::string& path, const std::string& text);

// What the game's working folder has in "err.txt" from byte `from` on.
std::string err_text(size_t from = 0);
size_t err_size();

// An application that records the sound calls scripts make.
struct sound_app : test_support::fake_app {
  std::vector<std::string> calls;
  bool load_music(const char* name) override;
  bool load_sound(const char* name) override;
  void play_sound(const char* name, bool loop) override;
  void fade_out_music(const char* name, float seconds) override;
  void fade_in_music(const char* name, float seconds) override;
  void set_local_volume(const char* name, float volume) override;
};

// The real GUI manager, recording the effects it is asked to start.
struct effect_manager : e_gui::s_gui_manager {
  using s_gui_manager::s_gui_manager;
  struct start {
    std::string name;
    float x, y;
  };
  std::vector<start> starts;
  void start_emmiter(const e_engine::s_point* pos, const char* name) override {
    starts.push_back({name, pos->x, pos->y});
  }
};

// A running interpreter, the real GUI manager over the fake application as
// the scripts' environment, and a small tree under its root:
//   root -> "a" -> "deep";  root -> "b"
class ScriptTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Runs the code with `import __api__ as api` done and every name of
  // `names` bound to its object's handle. The value the code leaves in
  // `result`, or an empty reference when the code raised (the error is in
  // err.txt).
  py_ref run(const std::string& code);
  // repr() of what run leaves in `result`, "<raised>" when the code raised.
  std::string result_of(const std::string& code);
  // Adds an object under the parent (the root for null) and names it for the
  // snippets.
  template <class T>
  T* add(const std::string& name, e_gui::s_obj* parent = nullptr) {
    T* obj = new T(mgr.get());
    obj->m_object_name = name;
    mgr->attach_object(parent ? parent : root, obj);
    names[name] = obj;
    return obj;
  }

  sound_app app;
  test_support::recording_graph graph;
  std::unique_ptr<effect_manager> mgr;
  e_gui::s_obj* root = nullptr;
  e_gui::s_obj* a = nullptr;
  e_gui::s_obj* deep = nullptr;
  e_gui::s_obj* b = nullptr;
  // Names bound in every snippet, as handles.
  std::map<std::string, e_gui::s_obj*> names;
  size_t err_at = 0;
};

}  // namespace script_test
