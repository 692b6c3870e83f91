/*
 * Shows a player notice as a screen of its own under the root, in a box built from the message-box
 * file. When that box cannot be built, the text is queued with post_player_notice instead, and the
 * main menu's update later shows queued notices in its own message box.
 */
#include "game/screens/menu_notice.h"

#include "engine/e_log.h"
#include "game/base/player_notices.h"
#include "game/screens/screen_common.h"
#include "gui/o_common.h"
#include "gui/o_text.h"

namespace {
const char message_box_file[] = "data/menu/message_menu.xml";
const char notice_type[] = "notice_menu";
}  // namespace

s_menu_player_notice::s_menu_player_notice(e_gui::i_gui_env* env) : s_menu_alpha_basic(env) {}

bool s_menu_player_notice::on_child_event(e_gui::s_obj* sender, int code, intptr_t param) {
  if (code != gui_msg_button_released) return s_menu_alpha_basic::on_child_event(sender, code, param);
  // Only btn_ok hides the notice; any released button still plays the press sound.
  if (is_named(sender, "btn_ok")) i_show_state = show_state_hiding;
  play_press_sound(p_env);
  return true;
}

bool open_notice(e_gui::i_gui_env* env, const std::string& text) {
  e_gui::s_obj* root = env ? env->get_root() : nullptr;
  auto* box = root ? static_cast<s_menu_player_notice*>(create_notice_menu_object(notice_type, env)) : nullptr;
  // Either failure (no root, or a file that does not load) deletes the object made here and queues
  // the text rather than losing it.
  if (!box || !env->load_object_file_into(message_box_file, box, root)) {
    delete box;
    write_log("> the message box %s does not load, the message waits for the main menu\n", message_box_file);
    post_player_notice(text);
    return false;
  }
  if (auto* line = dynamic_cast<e_gui::s_text*>(env->get_child(box, "txt_text")))
    line->set_text(notice_text(text).c_str());
  return true;
}

e_gui::s_obj* create_notice_menu_object(const char* type_name, e_gui::i_gui_env* env) {
  return e_gui::create_named<s_menu_player_notice>(notice_type, type_name, env);
}
