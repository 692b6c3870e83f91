// The environment of the tests of the inventory panel, the task list and the
// tutorial: the real GUI manager over an application with counted fonts,
// real text modules and language texts by key (null for a missing key),
// object files from text through a creator that knows the tutorial, the
// task list, the panel and the scene's objects (and any type the test
// adds), update steps of 10 ms, the cursor and presses, the effects started
// by name, the sounds played and the message boxes shown.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "common/recording_graph.h"
#include "common/test_support.h"
#include "engine/e_random.h"
#include "gui/gui_manager.h"
#include "gui/widget_env.h"
#include "particles/e_particle.h"
#include "game/quest/quest_game.h"
#include "game/quest/quest_task_panel.h"
#include "game/quest/quest_tutorial.h"

namespace panel_test {

using maker = std::function<e_gui::s_obj*(e_gui::i_gui_env*)>;

// Types the test adds, by type name; the creator reaches them through this.
inline std::map<std::string, maker>& extra_types() {
  static std::map<std::string, maker> types;
  return types;
}

inline e_gui::s_obj* creator(const char* type_name, e_gui::i_gui_env* env) {
  auto it = extra_types().find(type_name);
  if (it != extra_types().end()) {
    e_gui::s_obj* obj = it->second(env);
    obj->m_type_name = type_name;
    return obj;
  }
  if (e_gui::s_obj* obj = create_tutorial_object(type_name, env)) return obj;
  if (e_gui::s_obj* obj = quest_game::create_task_object(type_name, env)) return obj;
  if (e_gui::s_obj* obj = quest_game::create_object(type_name, env)) return obj;
  auto* obj = new e_gui::s_obj(env);
  obj->m_type_name = type_name;
  return obj;
}

// "rect" of the screen rectangle (x0, y0)-(x1, y1).
inline std::string rect(float x0, float y0, float x1, float y1) {
  return "rect=\"" + std::to_string(x0) + "," + std::to_string(y1) + "," + std::to_string(x0) + "," +
         std::to_string(y0) + "," + std::to_string(x1) + "," + std::to_string(y1) + "," + std::to_string(x1) + "," +
         std::to_string(y0) + "\"";
}

class panel_env {
 public:
  panel_env() {
    app.graph = &graph;
    app.add_font("tasks");
    mgr.reset(e_gui::create_gui_manager(&app));
    EXPECT_TRUE(mgr && mgr->init());
    mgr->set_object_creator(creator);
    // Effects live long enough to be counted, but the trail of a flight step
    // goes at once, so that the manager's emitters do not run out.
    for (const char* effect : {"add_task", "del_task", "shelf_item", "eff_end_connection"}) {
      mgr->get_particle_storage()->add_emmiter(effect);
      effect_life(effect, 20.0f);
    }
    effect_life("shelf_item", 0.01f);
    test_support::clear_messages();
    rnd_reset();
  }
  ~panel_env() {
    mgr.reset();
    extra_types().clear();
  }
  panel_env(const panel_env&) = delete;
  panel_env& operator=(const panel_env&) = delete;

  void add_type(const std::string& type_name, maker make) { extra_types()[type_name] = std::move(make); }
  void effect_life(const char* name, float seconds) {
    mgr->get_particle_storage()->find_emmiter(name)->time_life = seconds;
  }

  // The object file's top object under the parent (the root when null).
  e_gui::s_obj* load(const std::string& xml, e_gui::s_obj* parent = nullptr) {
    const std::string path = test_support::temp_dir() + "panel.xml";
    test_support::write_file(path, xml);
    return mgr->load_object_file(path.c_str(), parent ? parent : mgr->get_root());
  }
  template <class T>
  T* load_as(const std::string& xml, e_gui::s_obj* parent = nullptr) {
    return dynamic_cast<T*>(load(xml, parent));
  }
  // Saves the subtree and reads it back under the same parent; the original
  // is deleted.
  e_gui::s_obj* reload(e_gui::s_obj* top) {
    const std::string path = test_support::temp_dir() + "panel.sav";
    e_gui::s_obj* parent = top->p_parent;
    if (!mgr->save_object_tree(path.c_str(), top)) return nullptr;
    mgr->delete_object(top);
    mgr->flush_deleted();
    e_gui::s_obj* back = mgr->load_object_tree(path.c_str());
    if (back) mgr->attach_object(parent, back);
    return back;
  }

  void step(int n = 1) {
    for (int i = 0; i < n; ++i) {
      mgr->update(10);
      mgr->flush_deleted();
    }
  }
  void move(float x, float y) {
    app.cursor.x = x;
    app.cursor.y = y;
    mgr->on_mouse_move(x, y);
  }
  // Where the live emitters of the effect started.
  std::vector<e_engine::s_point> effects(const char* name) const {
    std::vector<e_engine::s_point> out;
    const auto* settings = mgr->get_particle_storage()->find_emmiter(name);
    for (const auto* e = mgr->get_particle_manager()->get_first_emmiter(); e && settings; e = e->p_next)
      if (e->p_settings == settings) out.push_back({e->f_x, e->f_y});
    return out;
  }
  size_t played(const std::string& sound) const {
    size_t n = 0;
    for (const auto& s : app.sounds) n += s.name == sound && !s.loop ? 1 : 0;
    return n;
  }
  static std::vector<std::string> messages() {
    std::vector<std::string> out;
    for (const auto& m : test_support::messages()) out.push_back(m.text);
    return out;
  }

  widget_test::image_app app;
  test_support::recording_graph graph;
  std::unique_ptr<e_gui::s_gui_manager> mgr;
};

}  // namespace panel_test
