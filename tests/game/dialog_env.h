// What the tests of the profile, options and difficulty dialogs share: a
// harness that makes the game's classes by type name, in a work folder
// whose sub-dialog files are probes (one plain object named after its
// file), and a recording parent that opens the dialog under test.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "common/game_harness.h"
#include "common/work_folder.h"
#include "game/app/game_factory.h"
#include "game/base/game_codes.h"
#include "game/screens/dialogs_creators.h"
#include "gui/o_obj.h"

namespace dialog_test {

// A rectangle attribute from the left-top corner and the size.
inline std::string rect(float x, float y, float w, float h) {
  const auto n = [](float v) { return std::to_string(static_cast<int>(v)); };
  return " rect=\"" + n(x) + "," + n(y + h) + "," + n(x) + "," + n(y) + "," + n(x + w) + "," + n(y + h) + "," +
         n(x + w) + "," + n(y) + "\"";
}

struct dialog_fixture {
  game_test::game_harness h;
  test_support::work_folder folder{h.dir + "game/"};
  game_test::recording_parent* parent = nullptr;

  dialog_fixture() {
    h.set_fallback_creator(create_object_by_class);
    h.app.add_font("sans");
    folder.probes({"name_menu", "delete_menu", "maximum_user_menu", "dublicate_menu", "tutorial_menu"});
    h.users();
    parent = h.add_parent();
  }

  // Loads the dialog under the parent and steps until it is shown.
  template <class T>
  T* open(const std::string& xml) {
    T* dialog = dynamic_cast<T*>(h.load_xml(xml, parent));
    EXPECT_NE(dialog, nullptr) << xml;
    if (dialog) {
      EXPECT_GE(h.step_until([&] { return dialog->i_show_state == show_state_shown; }, 100), 0);
    }
    return dialog;
  }
  // The dialog's direct child of that name.
  e_gui::s_obj* child(e_gui::s_obj* dialog, const char* name) { return h.env()->get_child(dialog, name); }
  // Which probe files are open under the object, in order.
  std::string opened(e_gui::s_obj* obj) const {
    std::string out;
    for (const e_gui::s_obj* c : obj->m_children)
      for (const char* probe : {"name_menu", "delete_menu", "maximum_user_menu", "dublicate_menu", "tutorial_menu"})
        if (c->m_object_name == probe) out += (out.empty() ? "" : " ") + c->m_object_name;
    return out;
  }
  int presses() const {
    int n = 0;
    for (const auto& s : h.app.sounds) n += s.name == "data\\sound\\i_btn_press.ogg" && !s.loop;
    return n;
  }
  // A click reported by the dialog's child of that name.
  bool click(e_gui::s_obj* dialog, const char* button) {
    return dialog->on_child_event(child(dialog, button), gui_msg_button_released, 0);
  }
};

}  // namespace dialog_test
