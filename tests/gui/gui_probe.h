// An object for GUI manager tests that logs what reaches it ("name:what")
// into a shared list, and draws its corners as a quad through the renderer.
#pragma once

#include <string>
#include <vector>

#include "engine/e_graph.h"
#include "gui/i_gui_env.h"
#include "gui/o_obj.h"

namespace gui_test {

class probe : public e_gui::s_obj {
 public:
  probe(e_gui::i_gui_env* env, const std::string& name, std::vector<std::string>* log) : s_obj(env), p_log(log) {
    m_object_name = name;
    b_modal = 0;
    b_use_focus = 1;
  }

  // Places the object on the screen rectangle (x0, y0)-(x1, y1).
  probe* place(float x0, float y0, float x1, float y1) {
    set_param("rect", std::to_string(x0) + "," + std::to_string(y1) + "," + std::to_string(x0) + "," +
                          std::to_string(y0) + "," + std::to_string(x1) + "," + std::to_string(y1) + "," +
                          std::to_string(x1) + "," + std::to_string(y0));
    update_layout();
    return this;
  }

  bool dispatch_event(int code, intptr_t param) override {
    if (code == gui_event_char || code == gui_event_close || code == gui_event_focus_lost || code == gui_event_modal)
      note("ev" + std::to_string(code) + "(" + std::to_string(param) + ")");
    return s_obj::dispatch_event(code, param);
  }
  void on_message(int code) override {
    note("msg" + std::to_string(code));
    s_obj::on_message(code);
  }
  bool on_child_event(s_obj* sender, int code, intptr_t param) override {
    note("child" + std::to_string(code) + "(" + std::to_string(param) + ")");
    return s_obj::on_child_event(sender, code, param);
  }
  bool draw() override {
    note("draw");
    if (e_engine::i_graph* g = p_env->get_graph()) g->draw_quad(m_frame.corners);
    return false;
  }
  bool on_mouse_down(const e_engine::s_point* pos, int button) override {
    note("down" + std::to_string(button));
    return s_obj::on_mouse_down(pos, button);
  }
  bool on_mouse_up(const e_engine::s_point* pos, int button) override {
    note("up" + std::to_string(button));
    return s_obj::on_mouse_up(pos, button);
  }
  bool on_key_down(int key) override {
    note("key" + std::to_string(key));
    return s_obj::on_key_down(key);
  }
  bool on_focus_lost() override {
    note("lost");
    return s_obj::on_focus_lost();
  }
  bool on_focus_gained() override {
    note("gained");
    return s_obj::on_focus_gained();
  }
  bool can_lose_focus() override { return !b_hold_focus; }
  void release() override { note("release"); }
  ~probe() override { note("destroyed"); }

  bool b_hold_focus = false;

 private:
  void note(const std::string& what) {
    if (p_log) p_log->push_back(m_object_name + ":" + what);
  }
  std::vector<std::string>* p_log;
};

}  // namespace gui_test
