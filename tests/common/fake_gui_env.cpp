#include "fake_gui_env.h"

#include "gui/o_obj.h"

namespace test_support {

fake_gui_env::fake_gui_env() = default;
fake_gui_env::~fake_gui_env() = default;

void fake_gui_env::attach_object(e_gui::s_obj* parent, e_gui::s_obj* child) {
  if (!parent || !child) return;
  child->p_parent = parent;
  parent->m_children.push_back(child);
}

e_gui::s_obj* fake_gui_env::get_child(e_gui::s_obj* parent, const char* name) {
  for (e_gui::s_obj* c : parent->m_children)
    if (c->m_object_name == name) return c;
  return nullptr;
}

bool fake_gui_env::send_message(e_gui::s_obj* obj, int code, intptr_t param) {
  return obj->dispatch_event(code, param);
}

void fake_gui_env::update_anim(e_gui::s_obj* obj, uint32_t) { m_update_anim_calls.push_back(obj); }

bool fake_gui_env::apply_anim_frame(e_gui::s_obj* obj) { return m_anim.apply_frame(obj); }

void fake_gui_env::play_anim(e_gui::s_obj* obj, float duration_s, const char* name, int32_t mode, float rate) {
  m_play_calls.push_back({obj, duration_s, name ? name : "", mode, rate, obj->i_track});
  if (!name || !m_anim.bind(*obj, name)) return;
  obj->f_rate = rate;
  obj->i_state = e_engine::anim_playing;
  obj->i_mode = mode;
  obj->f_last_frame = 0;
  obj->f_time = 0;
  obj->f_duration = duration_s;
  obj->b_backward = 0;
  obj->on_message(gui_anim_frame);
  obj->on_message(gui_anim_started);
}

void fake_gui_env::set_anim_pos(e_gui::s_obj* obj, float fraction) {
  m_anim_pos_calls.push_back({obj, fraction});
  obj->f_time = fraction * obj->f_duration;
}

void fake_gui_env::stop_anim(e_gui::s_obj* obj, float position) {
  m_stop_calls.push_back({obj, position});
  if (obj->i_state == e_engine::anim_stopped) return;
  if (!obj->p_sequence) {
    obj->i_state = e_engine::anim_stopped;
    return;
  }
  if (position >= 0.0f && position <= 1.0f) {
    obj->f_time = position * obj->f_duration;
    obj->on_message(gui_anim_frame);
  }
  obj->i_state = e_engine::anim_stopped;
  obj->on_message(gui_anim_stopped);
  // The sequence goes back after the report, which may still read its name.
  obj->bind_sequence(nullptr);
}

void fake_gui_env::send_modal_message(intptr_t param) {
  m_modal_messages.push_back(param ? reinterpret_cast<const char*>(param) : "(null)");
}

void fake_gui_env::set_anim(e_gui::s_obj* obj, const char* name) {
  m_set_anim_calls.push_back(name);
  if (m_anim.bind(*obj, name)) obj->on_message(gui_anim_frame);
}

}  // namespace test_support
