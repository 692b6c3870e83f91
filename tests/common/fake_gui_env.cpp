/*
 * Implements the fake environment's few working calls: linking a child to its parent, finding a
 * direct child by name, handing messages to the object's own dispatch, and recording animation
 * calls while the real controller binds and applies sequences.
 */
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

// The step length is ignored; only the object is recorded.
void fake_gui_env::update_anim(e_gui::s_obj* obj, uint32_t) { m_update_anim_calls.push_back(obj); }

bool fake_gui_env::apply_anim_frame(e_gui::s_obj* obj) { return m_anim.apply_frame(obj); }

void fake_gui_env::set_anim(e_gui::s_obj* obj, const char* name) {
  m_set_anim_calls.push_back(name);
  // The name is recorded even when binding fails, and the object gets gui_anim_frame only when the
  // controller binds the named sequence.
  if (m_anim.bind(*obj, name)) obj->on_message(gui_anim_frame);
}

}  // namespace test_support
