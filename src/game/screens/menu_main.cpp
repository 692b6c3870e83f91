#include "game/screens/menu_main.h"

#include "engine/e_log.h"
#include "game/base/game_codes.h"
#include "game/base/player_notices.h"
#include "game/base/user_mgr.h"
#include "game/screens/menu_profile.h"
#include "game/screens/screen_common.h"
#include "gui/o_common.h"
#include "gui/o_text.h"

namespace {

// The animated objects: a button and its shelf object share a sequence and
// its duration.
struct animated_child {
  const char* name;
  const char* sequence;
  float duration;
};

constexpr animated_child animated_children[] = {
    {"btn_play", "main_play_btn", 220.0f},         {"eff_play_shlef", "main_play_btn", 220.0f},
    {"btn_options", "main_option_btn", 180.0f},    {"eff_options_shlef", "main_option_btn", 180.0f},
    {"btn_quit", "main_quit_btn", 100.0f},         {"eff_quit_shlef", "main_quit_btn", 100.0f},
    {"btn_credits", "main_credits_btn", 190.0f},   {"eff_credits_shlef", "main_credits_btn", 190.0f},
};

// A pair slides in over the first 1.2% of its sequence, at every step; then
// it bobs by three pixels each 2.2 s or more, and ten places a second (a
// seventh of a pixel apart at most) look the same while the frames between
// repeat and are not drawn again. Ping-pong plays the slide again at the
// end of the way back.
constexpr float slide_rate = 100.0f, bob_rate = 10.0f, slide_part = 0.013f;

s_user_struct* active_user() { return g_user_mgr ? g_user_mgr->get_active_user() : nullptr; }

const char message_menu_file[] = "data/menu/message_menu.xml";
const char message_menu_type[] = "message_menu";

// Whether a direct child of the object is of that type.
bool has_child_of_type(const e_gui::s_obj& obj, const char* type_name) {
  for (const e_gui::s_obj* child : obj.m_children)
    if (child->m_type_name == type_name) return true;
  return false;
}

}  // namespace

s_menu_main::s_menu_main(e_gui::i_gui_env* env) : s_menu_dark_basic(env, dark_menu_step) {
  set_arrow_cursor(env);
  // Coming from the loading screen the menu music plays already.
  play_menu_music(env);
}

bool s_menu_main::init_object(bool flag) {
  if (!s_menu_dark_basic::init_object(flag)) return false;
  std::string missing;
  auto note_missing = [&missing](const char* name) {
    missing += missing.empty() ? "" : ", ";
    missing += name;
  };
  auto* welcome = dynamic_cast<e_gui::s_text*>(p_env->get_child(this, "txt_welcome"));
  p_txt_name_user = welcome;
  if (welcome)
    m_welcome = welcome->get_text() + u"\n";
  else
    note_missing("txt_welcome");
  for (const animated_child& a : animated_children) {
    e_gui::s_obj* obj = p_env->get_child(this, a.name);
    if (!obj) {
      note_missing(a.name);
      continue;
    }
    obj->i_track = 0;
    p_env->play_anim(obj, a.duration, a.sequence, e_engine::anim_ping_pong, slide_rate);
  }
  if (!missing.empty()) show_msg("Cannot find in main menu '%s': %s", m_object_name.c_str(), missing.c_str());
  return true;
}

void s_menu_main::update_welcome() {
  e_gui::s_text* welcome = p_txt_name_user;
  if (!welcome) return;
  const s_user_struct* user = active_user();
  if (!user) {
    // Asked again each time the menu gains the focus while there is no user,
    // but never a second dialog over one still open, and not before a
    // message waiting to be shown (a damaged profile's) has been read. With
    // players kept but none active (the profile named no one of them), one is
    // chosen from the players' list, which also offers a new one.
    if (b_message_open || has_player_notice()) return;
    if (has_child_of_type(*this, "name_menu") || has_child_of_type(*this, "profile_menu")) return;
    const bool players = g_user_mgr && !g_user_mgr->get_users().empty();
    p_env->load_object_file(players ? "data/menu/profile_menu.xml" : "data/menu/name_menu.xml", this);
    return;
  }
  const std::u16string text = m_welcome + user->get_name();
  if (text != welcome->get_text()) welcome->set_text(text.c_str());
}

bool s_menu_main::update(uint32_t step_ms) {
  const bool result = s_menu_dark_basic::update(step_ms);
  for (const animated_child& a : animated_children) {
    e_gui::s_obj* obj = p_env->get_child(this, a.name);
    if (obj && obj->i_state == e_engine::anim_playing)
      p_env->set_anim_rate(obj, obj->f_time < slide_part * obj->f_duration ? slide_rate : bob_rate);
  }
  if (b_message_open) {
    if (has_child_of_type(*this, message_menu_type)) return result;
    // Read and gone: what the message held back comes now.
    b_message_open = false;
    update_welcome();
  }
  const bool free = i_show_state == show_state_shown && p_parent && p_parent->p_focus == this &&
                    !(p_focus && p_focus->b_modal);
  if (free && has_player_notice()) {
    auto* box = dynamic_cast<s_menu_message*>(p_env->load_object_file(message_menu_file, this));
    const std::u16string text = take_player_notice();
    if (box) {
      box->set_message(text);
      b_message_open = true;
    }
  }
  return result;
}

bool s_menu_main::on_focus_gained() {
  update_welcome();
  return s_menu_dark_basic::on_focus_gained();
}

bool s_menu_main::on_child_event(e_gui::s_obj* sender, int code, intptr_t param) {
  if (code == msg_user_changed) {
    update_welcome();
    return true;
  }
  if (code != gui_msg_button_released) return s_menu_dark_basic::on_child_event(sender, code, param);
  play_press_sound(p_env);
  if (is_named(sender, "btn_play") || is_named(sender, "btn_yes") || is_named(sender, "btn_no")) {
    const s_user_struct* user = active_user();
    if (!user) {
      write_log("> main menu: '%s' without an active user is ignored\n", sender->m_object_name.c_str());
    } else if (user->profile_initialised) {
      i_show_state = show_state_hiding;
    } else {
      p_env->load_object_file("data/menu/difficulty_menu.xml", this);
    }
  } else if (is_named(sender, "btn_options")) {
    p_env->load_object_file("data/menu/options_menu.xml", this);
  } else if (is_named(sender, "btn_quit")) {
    p_env->load_object_file("data/menu/exit_menu.xml", p_env->get_root());
  } else if (is_named(sender, "btn_profile")) {
    p_env->load_object_file("data/menu/profile_menu.xml", this);
  } else if (is_named(sender, "btn_credits")) {
    p_env->load_object_file("data/menu/credits_menu.xml", this);
  }
  return true;
}

void s_menu_main::on_hidden() {
  s_menu_dark_basic::on_hidden();
  p_env->load_object_file("data/menu/slide_menu.xml", p_env->get_root());
}

e_gui::s_obj* create_main_menu_object(const char* type_name, e_gui::i_gui_env* env) {
  return e_gui::create_named<s_menu_main>("main_menu", type_name, env);
}
