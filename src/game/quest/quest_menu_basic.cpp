/*
 * Binds a tree object to the script module named after it and forwards its children's reports to
 * that module's callables. init_object makes the object cover its parent, lets the base class set
 * up the object and its children, then binds and calls on_init_instance. A failed bind leaves the
 * object working without a script. The six references are the only state: unbind empties them
 * before each bind and in the destructor. on_child_event picks a callable by code and passes
 * everything above the scene range to the parent.
 */
#include "game/quest/quest_menu_basic.h"

#include <algorithm>

#include "engine/e_log.h"
#include "gui/gui_codes.h"

namespace {

// The codes of a scene's own events, which its script's on_event gets; the
// in-game interface's codes follow them.
constexpr uint32_t scene_codes_first = 10000;
constexpr uint32_t scene_codes_last = 10999;

// The name of the animation sequence bound to the object; "" for none.
const char* sequence_name(const e_gui::s_obj* obj) { return obj->p_sequence ? obj->p_sequence->m_name.c_str() : ""; }

}  // namespace

s_quest_menu_basic::s_quest_menu_basic(e_gui::i_gui_env* env) : s_obj(env) {}

// Releases the script references while the object still exists, so no callable stays held after it
// is gone.
s_quest_menu_basic::~s_quest_menu_basic() { unbind(); }

void s_quest_menu_basic::unbind() {
  m_on_init_instance.reset();
  m_on_event.reset();
  m_on_stop_anim.reset();
  m_on_start_anim.reset();
  m_dict.reset();
  m_module.reset();
}

bool s_quest_menu_basic::find_callable(const char* name, py_ref* out) const {
  return script_dict_callable(m_dict.get(), name, out);
}

int s_quest_menu_basic::bind_script_module(const std::string& name) {
  // Dropping the old binding first means a failed import below leaves every callable empty rather
  // than still pointing into an earlier module.
  unbind();
  if (!is_python_running()) {
    write_log("> script '%s': the interpreter does not run\n", name.c_str());
    return 0;
  }
  m_module = import_script_module(name.c_str());
  if (!m_module) {
    write_log("> script '%s': cannot import the module, see err.txt\n", name.c_str());
    return 0;
  }
  // A script may put anything into sys.modules under its name.
  m_dict = script_module_dict(m_module.get());
  if (!m_dict) {
    show_msg("Cannot load dictionary of script '%s'", name.c_str());
    return 0;
  }
  // A name bound to something that cannot be called is left unbound.
  find_callable("on_init_instance", &m_on_init_instance);
  find_callable("on_event", &m_on_event);
  find_callable("on_stop_anim", &m_on_stop_anim);
  find_callable("on_start_anim", &m_on_start_anim);
  return 1;
}

bool s_quest_menu_basic::init_object(bool restored) {
  if (p_parent) std::copy(p_parent->m_rect, p_parent->m_rect + 8, m_rect);
  if (!s_obj::init_object(restored)) {
    show_msg("Cannot initiate menu basic '%s'", m_object_name.c_str());
    return false;
  }
  // A failed bind, or a module without on_init_instance, still counts as a successful init.
  if (bind_script_module(m_object_name) == 0 || !m_on_init_instance) return true;
  call_script_args(m_on_init_instance.get(), "Nii", new_script_text(m_object_name.c_str()),
                   script_handles::handle_of(this), restored ? 1 : 0);
  return true;
}

void s_quest_menu_basic::invoke_on_event(e_gui::s_obj* sender, int code, intptr_t param) {
  if (!m_on_event || !sender) return;
  call_script_args(m_on_event.get(), "Niin", new_script_text(sender->m_object_name.c_str()),
                   script_handles::handle_of(sender), code, static_cast<intptr_t>(param));
}

bool s_quest_menu_basic::on_child_event(e_gui::s_obj* sender, int code, intptr_t param) {
  const uint32_t ucode = static_cast<uint32_t>(code);
  const py_ref* anim = ucode == gui_msg_anim_started   ? &m_on_start_anim
                       : ucode == gui_msg_anim_stopped ? &m_on_stop_anim
                                                       : nullptr;
  // With the callable bound, the report is consumed even when the sender is null; with it unbound,
  // an animation code falls through to the checks below like any other code.
  if (anim && *anim) {
    if (sender) {
      call_script_args(anim->get(), "NiNn", new_script_text(sender->m_object_name.c_str()),
                       script_handles::handle_of(sender), new_script_text(sequence_name(sender)),
                       static_cast<intptr_t>(param));
    }
    return true;
  }
  // Example: code 10500 goes to on_event, and 11000 goes to the parent; -1 becomes 4294967295 as
  // unsigned, so it also goes to the parent.
  if (ucode == gui_msg_button_released || (ucode >= scene_codes_first && ucode <= scene_codes_last)) {
    invoke_on_event(sender, code, param);
    return true;
  }
  if (ucode <= scene_codes_last) return true;
  return p_parent ? p_parent->on_child_event(sender, code, param) : false;
}

bool s_quest_menu_basic::uses_focus() { return i_state != e_engine::anim_playing; }
