#include "game/screens/menu_diary.h"

#include "game/base/game_codes.h"

bool s_menu_diary::on_child_event(e_gui::s_obj* sender, int code, intptr_t param) {
  if (code == msg_diary_page_showed) {
    if (p_listener && sender) p_listener->on_diary_page_showed(sender->m_object_name, int32_t(param));
    return true;
  }
  return s_menu_alpha_basic::on_child_event(sender, code, param);
}
