// s_quest_menu_basic: an object of the tree bound to the script module of its
// own name. When it initialises it imports the module, takes its callables
// on_init_instance, on_event, on_stop_anim and on_start_anim (each optional)
// and calls on_init_instance(name, handle, restored 0 or 1). Afterwards it
// routes its children's reports (codes compared unsigned):
//   gui_msg_anim_started, gui_msg_anim_stopped
//                     -> on_start_anim / on_stop_anim(sender name, handle,
//                        the sender's sequence name, data), when bound
//   gui_msg_button_released, 10000..10999
//                     -> on_event(sender name, handle, code, data)
//   anything else up to 10999 ends here (answered true)
//   11000 and up      -> the parent's on_child_event (false without parent)
//
// The module and every callable are held by strong references, so a script
// that rebinds a name keeps the old callable alive for the host; errors of a
// call are printed to "err.txt" and cleared. The binding is not saved: a
// restored tree binds again in init_object.
#pragma once

#include <cstdint>
#include <string>

#include "game/base/script_host.h"
#include "gui/o_obj.h"

class s_quest_menu_basic : public e_gui::s_obj {
 public:
  explicit s_quest_menu_basic(e_gui::i_gui_env* env);
  ~s_quest_menu_basic() override;

  // Covers the parent, initialises the object and its children ("Cannot
  // initiate menu basic '%s'" and false when that fails), binds the module
  // of the object's name and calls on_init_instance.
  bool init_object(bool restored) override;
  // False while an animation plays on the object itself.
  bool uses_focus() override;
  bool on_child_event(e_gui::s_obj* sender, int code, intptr_t param) override;

  // Imports the module and takes its callables: 1 when bound; 0 when the
  // import failed (the traceback is in "err.txt" and the log says so) or the
  // module has no dictionary ("Cannot load dictionary of script '%s'").
  int bind_script_module(const std::string& name);
  // on_event(sender name, sender handle, code, data) when bound and the
  // sender is not null.
  void invoke_on_event(e_gui::s_obj* sender, int code, intptr_t param);

 protected:
  // The module's entry of that name as a callable: true with `out` set, or
  // true with `out` empty when there is no such entry; false (`out` empty)
  // when the entry cannot be called.
  bool find_callable(const char* name, py_ref* out) const;
  // Drops the module and every callable.
  void unbind();

  py_ref m_module;
  py_ref m_dict;  // null when the import failed or the module has none
  py_ref m_on_init_instance;
  py_ref m_on_event;
  py_ref m_on_stop_anim;
  py_ref m_on_start_anim;
};
