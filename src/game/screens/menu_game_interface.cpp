#include "game/screens/menu_game_interface.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "engine/e_file.h"
#include "engine/e_log.h"
#include "engine/e_math.h"
#include "engine/e_random.h"
#include "game/base/game_codes.h"
#include "game/base/record_io.h"
#include "game/base/save_interface.h"
#include "game/base/user_mgr.h"
#include "game/screens/menu_diary.h"
#include "gui/gui_stream.h"
#include "gui/i_gui_env.h"
#include "gui/o_common.h"
#include "game/minigames/base_level.h"
#include "particles/e_particle.h"
#include "game/quest/quest_game.h"
#include "game/quest/quest_object_panel.h"
#include "game/quest/quest_tutorial.h"

namespace {

const char press_sound[] = "data\\sound\\i_btn_press.ogg";
const char hint_sound[] = "data\\sound\\quest\\q_hint.ogg";
const char hint_full_sound[] = "data\\sound\\quest\\q_hint_full.ogg";

const char ingame_menu_file[] = "data/menu/ingame_menu.xml";
const char diary_menu_file[] = "data/menu/diary_menu.xml";
const char main_menu_file[] = "data/menu/main_menu.xml";
const char slide_menu_file[] = "data/menu/slide_menu.xml";

const char slide_frame[] = "slide_frame";
const char win_anim[] = "quest_win_anim";
const char panel_anim[] = "quest_menu_hero";
const char tutorial_anim[] = "quest_tutorial";

// Animations run once at 100 frames a second.
constexpr float anim_rate = 100.0f;
// The tool panel slides in or out in half a second and stays in this long
// while the cursor is near it.
constexpr float panel_slide_seconds = 0.5f;
constexpr float panel_hold_seconds = 1.5f;
constexpr float tutorial_seconds = 0.5f;

// The moon's path (ready at 914, just used at 960) and the flight's
// control point, in screen pixels.
constexpr float moon_used_x = 960.0f;
constexpr float moon_travel = 46.0f;
constexpr float moon_y = 715.0f;
constexpr float flight_control[2] = {512.0f, 300.0f};
constexpr float flight_step = 0.015f;

// Rays: speeds per update step.
constexpr float rays_step = 0.0001f;
constexpr float rays_hover = 0.03f;
constexpr float rays_idle = 0.005f;
constexpr float rays_disabled = 0.0005f;

// Hint recharge in seconds by difficulty.
constexpr float hint_time_hard = 180.0f;
constexpr float hint_time_light = 60.0f;

e_engine::s_point centre_of(const e_gui::s_obj& obj) {
  return e_gui::quad_centre(obj.m_frame.corners);
}

const std::string& sequence_of(const e_gui::s_obj* obj) {
  static const std::string none;
  if (!obj) return none;
  return obj->p_sequence ? obj->p_sequence->m_name : obj->m_name;
}

bool is_named(const e_gui::s_obj* obj, const char* name) { return obj && obj->m_object_name == name; }

s_user_struct* active_user() { return g_user_mgr ? g_user_mgr->get_active_user() : nullptr; }

void write_profiles() {
  if (!g_user_mgr)
    write_log("> no user manager: the profiles are not written\n");
  else if (!g_user_mgr->save())
    write_log("> the profiles could not be written\n");
}

// The child of that name under the parent; the first one missing is noted.
e_gui::s_obj* child_of(e_gui::i_gui_env* env, e_gui::s_obj* under, const char* name, const char*& missing) {
  e_gui::s_obj* found = under ? env->get_child(under, name) : nullptr;
  if (!found && !missing) missing = name;
  return found;
}

// The child as the class the interface needs; one of another class counts
// as missing.
template <class T>
T* as(e_gui::s_obj* obj, const char* name, const char*& missing) {
  T* typed = dynamic_cast<T*>(obj);
  if (obj && !typed && !missing) missing = name;
  return typed;
}

}  // namespace

s_menu_game_interface::s_menu_game_interface(e_gui::i_gui_env* env) : s_menu_dark_basic(env, dark_menu_step) {}

// ---------------------------------------------------------------------------
// Initialisation

bool s_menu_game_interface::find_scene(bool& restored) {
  s_user_struct* user = active_user();
  char name[32];
  std::snprintf(name, sizeof name, "loc_%d", int(user->location) + 1);
  if (restored) {
    p_scene = dynamic_cast<quest_game::s_game*>(p_env->get_child(this, name));
    if (p_scene) return true;
    write_log("> the saved game holds no scene '%s': the location starts afresh\n", name);
    restored = false;
  }
  e_gui::s_obj* made = p_env->create_object("quest_game");
  p_scene = dynamic_cast<quest_game::s_game*>(made);
  if (!p_scene) {
    delete made;
    show_msg("Cannot create the location scene 'quest_game' for '%s'", name);
    return false;
  }
  p_scene->m_object_name = name;
  p_scene->location = user->location + 1;
  // The scene covers the interface, drawn first and offered every command first.
  std::copy(m_rect, m_rect + 8, p_scene->m_rect);
  std::copy(m_rect, m_rect + 8, p_scene->m_frame.corners);
  p_scene->update_layout();
  p_env->attach_object(this, p_scene);
  p_env->send_to_back(p_scene);
  return true;
}

bool s_menu_game_interface::find_children(bool restored) {
  const char* missing = nullptr;
  auto* env = p_env;
  auto need = [&](e_gui::s_obj* under, const char* name) { return child_of(env, under, name, missing); };
  p_menu_hero = need(this, "menu_hero");
  p_menu_focus = need(this, "menu_focus");
  p_u_frame = need(this, "u_frame");
  p_d_frame = need(this, "d_frame");
  p_help_btn = as<e_gui::s_button>(need(this, "btnHint"), "btnHint", missing);
  p_help_moon = as<e_gui::s_sprite>(need(this, "moon"), "moon", missing);
  p_help_rays = as<e_gui::s_sprite>(need(this, "rays"), "rays", missing);
  p_help_rays_reverse = as<e_gui::s_sprite>(need(this, "rays_reverse"), "rays_reverse", missing);
  p_brush_btn = as<e_gui::s_button>(need(p_menu_hero, "btnBrush"), "btnBrush", missing);
  auto* brush_blocked = as<e_gui::s_button>(need(p_menu_hero, "btnBrushBlocked"), "btnBrushBlocked", missing);
  p_hummer_btn = as<e_gui::s_button>(need(p_menu_hero, "btnHummer"), "btnHummer", missing);
  auto* hummer_blocked = as<e_gui::s_button>(need(p_menu_hero, "btnHummerBlocked"), "btnHummerBlocked", missing);
  p_spade_btn = as<e_gui::s_button>(need(p_menu_hero, "btnSpade"), "btnSpade", missing);
  auto* spade_blocked = as<e_gui::s_button>(need(p_menu_hero, "btnSpadeBlocked"), "btnSpadeBlocked", missing);
  auto* obj_brush = as<quest_game::s_unical_gobj>(need(this, "obj_brush"), "obj_brush", missing);
  auto* obj_hummer = as<quest_game::s_unical_gobj>(need(this, "obj_hummer"), "obj_hummer", missing);
  auto* obj_spade = as<quest_game::s_unical_gobj>(need(this, "obj_spade"), "obj_spade", missing);
  p_panel = as<quest_game::s_game_object_panel>(need(this, "panel_objects"), "panel_objects", missing);
  p_title = as<e_gui::s_text>(need(this, "txt_title"), "txt_title", missing);
  p_tutorial_mess = need(this, "mess_tutorial");
  p_main_hero = as<s_hero_object>(need(this, "hero_main"), "hero_main", missing);
  p_menu_btn = as<e_gui::s_button>(need(this, "btn_menu"), "btn_menu", missing);
  if (missing) {
    write_log("> in-game interface '%s': no child '%s' of the kind it needs\n", m_object_name.c_str(), missing);
    // A save made with other interface files is refused quietly: its reader
    // starts the location fresh.
    if (!restored) show_msg("Cannot find '%s' in the in-game interface '%s'", missing, m_object_name.c_str());
    return false;
  }

  p_u_frame->b_inherit = 0;
  p_d_frame->b_inherit = 0;
  p_help_rays->b_frame_blend = 1;
  p_help_rays_reverse->b_frame_blend = 1;
  if (!restored) {
    p_help_moon->b_frame_blend = 1;
    p_help_moon->m_center = centre_of(*p_help_moon);
    place_moon(1.0f);
  }

  p_scene->btn_brush = p_brush_btn;
  p_scene->btn_hummer = p_hummer_btn;
  p_scene->btn_spade = p_spade_btn;
  p_scene->btn_brush_blocked = brush_blocked;
  p_scene->btn_hummer_blocked = hummer_blocked;
  p_scene->btn_spade_blocked = spade_blocked;
  if (!restored) {
    p_scene->show_btn_brush_blocked(false);
    p_scene->show_btn_hummer_blocked(false);
    p_scene->show_btn_spade_blocked(false);
  }
  p_scene->obj_brush = obj_brush;
  p_scene->obj_hummer = obj_hummer;
  p_scene->obj_spade = obj_spade;
  obj_brush->listener = obj_hummer->listener = obj_spade->listener = p_scene;

  p_panel->set_btn_left(dynamic_cast<e_gui::s_button*>(p_env->get_child(this, "btnLeft")));
  p_panel->set_btn_right(dynamic_cast<e_gui::s_button*>(p_env->get_child(this, "btnRight")));

  if (!restored) {
    p_tutorial_mess->b_use_focus = 1;
    p_tutorial_mess->b_modal = 1;
    p_tutorial_mess->b_inherit = 0;
    p_tutorial_mess->enable_draw(false);
  }
  p_scene->add_hero(p_main_hero);
  slide_hero_panel(panel_hold_seconds);
  return true;
}

bool s_menu_game_interface::init_object(bool restored) {
  s_user_struct* user = active_user();
  if (!user) {
    write_log("> in-game interface '%s': no active user\n", m_object_name.c_str());
    show_msg("Cannot start the location: no player is chosen");
    fail_to_main_menu();
    return false;
  }
  if (!find_scene(restored)) {
    fail_to_main_menu();
    return false;
  }
  if (!restored) {
    f_hint_time = user->difficulty ? hint_time_hard : hint_time_light;
    f_hint_left = 0.0f;
  }
  if (!find_children(restored)) {
    fail_to_main_menu();
    return false;
  }
  if (!restored) {
    // The guide first, so it is ready before the scene starts speaking.
    p_main_hero->init_object(false);
    if (!s_menu_dark_basic::init_object(false)) {
      fail_to_main_menu();
      return false;
    }
  }
  enable_menu_button(false);
  p_diary_effect = dynamic_cast<e_gui::s_effect*>(p_env->get_child(this, "eff_btn_diary"));
  if (!restored) {
    set_frame_mode(frames_open);
    return true;
  }
  set_frame_mode(frames_restored);
  if (!s_menu_dark_basic::init_object(true)) {
    fail_to_main_menu();
    return false;
  }
  return true;
}

void s_menu_game_interface::fail_to_main_menu() {
  // Only a screen in the tree can hand over; a tree still being read from a
  // save is left to its reader.
  if (!p_parent) return;
  p_env->load_object_file(main_menu_file, p_env->get_root());
  p_env->delete_object(this);
}

// ---------------------------------------------------------------------------
// Save record

void s_menu_game_interface::serialise(gui_stream& stream) {
  s_menu_dark_basic::serialise(stream);
  io_finite(stream, f_hint_time);
  io_finite(stream, f_hint_left);
  io_finite(stream, f_rays_speed);
  stream.io_wtext(m_saved_title);
  if (stream.is_reading() && m_saved_title.size() * 2 > max_title_bytes) stream.fail();
  io_finite(stream, f_panel_hold);
  io_finite(stream, f_panel_timer);
  io_finite(stream, f_flight_progress);
  io_finite(stream, f_flight_rate);
  stream.io_flag(b_exit);
  io_state(stream, i_tutorial_state, tutorial_open);
  io_state(stream, i_frame_mode, frames_out);
  e_engine::i_app* app = p_env->get_app();
  std::string cursor;
  if (!stream.is_reading() && app && app->get_cursor_name()) cursor = app->get_cursor_name();
  stream.io_text(cursor);
  if (!stream.is_reading()) return;
  if (cursor.size() > max_cursor_name) stream.fail();
  if (stream.is_ok() && app) app->set_cursor(cursor.c_str());
}

// ---------------------------------------------------------------------------
// Frames, tutorial message and title

bool s_menu_game_interface::play(e_gui::s_obj* obj, int32_t track, float seconds, const char* sequence,
                                 float position) {
  if (!obj) return false;
  obj->i_track = track;
  p_env->play_anim(obj, seconds, sequence, e_engine::anim_once, anim_rate);
  if (obj->i_state != e_engine::anim_playing || sequence_of(obj) != sequence) {
    write_log("> in-game interface: no animation '%s' for '%s', its step ends at once\n", sequence,
              obj->m_object_name.c_str());
    return false;
  }
  if (position > 0.0f) p_env->set_anim_pos(obj, position);
  return true;
}

void s_menu_game_interface::set_frame_mode(uint8_t mode) {
  i_frame_mode = mode;
  // A game saved with a mini-game in front comes back with the frames out,
  // as the game was left: they would cover its buttons.
  const bool kept_out = mode == frames_restored && game_in_front();
  const bool out = mode == frames_won || mode == frames_out || kept_out;
  const float seconds = out ? 2.0f : 3.0f;
  const int32_t top = out ? 0 : 2;
  const float from = kept_out ? 1.0f : 0.0f;
  const bool started = play(p_u_frame, top, seconds, slide_frame, from);
  play(p_d_frame, out ? 1 : 3, seconds, slide_frame, from);
  if (mode == frames_open) play(this, 1, 3.0f, win_anim);
  if (mode == frames_won) play(this, 0, 10.0f, win_anim);
  if (mode == frames_restored) play(this, 2, 3.0f, win_anim);
  if (mode == frames_out || mode == frames_in || mode == frames_restored) show_frame_contents(!out);
  // A slide that cannot run ends now, so the interface is not locked.
  if (!started) on_frame_slide_end(top);
}

bool s_menu_game_interface::game_in_front() const {
  if (!p_scene) return false;
  for (e_gui::s_obj* child : p_scene->m_children) {
    const auto* level = dynamic_cast<s_base_level*>(child);
    if (level && level->is_draw_enabled() && level->m_object_name != p_scene->current_name &&
        p_env->get_child(child, "btn_pass"))
      return true;
  }
  return false;
}

void s_menu_game_interface::on_frame_slide_end(int32_t track) {
  const uint8_t mode = i_frame_mode;
  i_frame_mode = frames_idle;
  switch (mode) {
    case frames_open:
      if (track != 2) break;
      dispatch_event(msg_interface_shown, 0);
      enable_menu_button(true);
      break;
    case frames_won:
      if (track != 0) break;
      i_show_state = show_state_hiding;
      enable_menu_button(false);
      break;
    case frames_restored:
      if (track == 2 || track == 0) enable_menu_button(true);
      break;
    default:
      break;
  }
}

void s_menu_game_interface::show_frame_contents(bool show) {
  for (e_gui::s_obj* child : m_children) {
    const bool stays = child == p_scene || child == p_u_frame || child == p_d_frame || child == p_main_hero ||
                       child == p_tutorial_mess || child == p_menu_hero || child == p_menu_focus ||
                       dynamic_cast<quest_game::s_unical_gobj*>(child);
    if (!stays) child->enable_draw(show);
  }
}

void s_menu_game_interface::enable_menu_button(bool flag) {
  if (p_menu_btn) p_menu_btn->enable(flag);
  if (flag) b_close_refused = 0;
}

void s_menu_game_interface::show_tutorial_message(const char* key) {
  e_engine::i_app* app = p_env->get_app();
  const char16_t* text = app && key ? app->get_text(key) : nullptr;
  if (!text || !*text) {
    show_msg("Cannot show baloon tutorial '_p_c_mess' is NULL");
    return;
  }
  if (!p_tutorial_mess || p_tutorial_mess->i_state == e_engine::anim_playing) return;
  if (auto* baloon = dynamic_cast<e_gui::s_text*>(p_env->get_child(p_tutorial_mess, "tutorial_baloon"))) {
    baloon->m_text = text;
    baloon->set_text(baloon->m_text.c_str());
  }
  i_tutorial_state = tutorial_opening;
  p_tutorial_mess->enable_draw(true);
  if (!play(p_tutorial_mess, 0, tutorial_seconds, tutorial_anim)) on_tutorial_anim_end(0);
  p_env->force_focus_object(p_tutorial_mess);
}

void s_menu_game_interface::hide_tutorial_message() {
  if (!p_tutorial_mess || p_tutorial_mess->i_state == e_engine::anim_playing) return;
  if (!play(p_tutorial_mess, 1, tutorial_seconds, tutorial_anim)) on_tutorial_anim_end(1);
}

void s_menu_game_interface::on_tutorial_anim_end(int32_t track) {
  if (track == 0) {
    i_tutorial_state = tutorial_open;
  } else if (track == 1) {
    i_tutorial_state = tutorial_closed;
    if (p_tutorial_mess) {
      if (p_focus == p_tutorial_mess) p_env->clear_focus(p_tutorial_mess);
      p_tutorial_mess->enable_draw(false);
    }
  }
}

void s_menu_game_interface::set_title(const char16_t* text) {
  if (!p_title || !text || !*text) return;
  m_saved_title = p_title->m_text;
  p_title->m_text = text;
  p_title->set_text(p_title->m_text.c_str());
}

void s_menu_game_interface::restore_title() {
  if (!p_title) return;
  p_title->m_text = m_saved_title;
  p_title->set_text(p_title->m_text.c_str());
}

// ---------------------------------------------------------------------------
// Input and reports

bool s_menu_game_interface::on_mouse_down(const e_engine::s_point* pos, int button) {
  if (i_frame_mode != frames_idle) return true;
  if (i_tutorial_state == tutorial_open) {
    hide_tutorial_message();
    return true;
  }
  if (pos && cursor_over_panel(pos->x, pos->y)) dispatch_event(msg_drop_tool, 0);
  quest_game::s_game* scene = p_scene;
  s_tutorial_object* tutorial = scene ? scene->tutorial.get() : nullptr;
  if (tutorial && tutorial->step_index != -1) {
    // The press lands on the scene, the inventory panel or a tool button.
    e_gui::s_obj* tool = p_menu_hero ? p_menu_hero->p_focus : nullptr;
    const bool judged = (p_focus && (p_focus == p_scene || p_focus == p_panel)) ||
                        (p_focus && p_focus == p_menu_hero && tool &&
                         (tool == p_brush_btn || tool == p_hummer_btn || tool == p_spade_btn));
    if (judged) {
      if (button > 0) return true;
      switch (tutorial->check_task()) {
        case 0:
          return true;
        case 2:
          scene->tutorial = nullptr;
          break;
        default:
          break;
      }
    }
  }
  return s_menu_dark_basic::on_mouse_down(pos, button);
}

bool s_menu_game_interface::on_child_event(e_gui::s_obj* sender, int code, intptr_t param) {
  e_engine::i_app* app = p_env->get_app();
  switch (code) {
    case gui_msg_button_released:
      // The pause menu's exit comes whatever the frames do.
      if (i_frame_mode != frames_idle && !is_named(sender, "btn_exit")) break;
      if (sender && on_button(sender)) return true;
      break;
    case gui_msg_anim_stopped: {
      const std::string& sequence = sequence_of(sender);
      if (sequence == slide_frame) {
        on_frame_slide_end(int32_t(param));
        return true;
      }
      if (sequence == tutorial_anim) {
        on_tutorial_anim_end(int32_t(param));
        return true;
      }
      break;
    }
    case msg_interface_hide:
      i_show_state = show_state_hiding;
      enable_menu_button(false);
      return true;
    case msg_location_won: {
      if (i_frame_mode != frames_idle) break;
      g_save_enabled = 0;
      if (app) app->set_cursor("arrow");
      set_frame_mode(frames_won);
      if (p_scene) p_scene->b_use_focus = 0;
      if (p_panel) p_panel->b_use_focus = 0;
      if (s_user_struct* user = active_user()) {
        user->location += 1;
        // The won location's save is dropped with its file.
        const std::string won_save = user->get_save_name();
        user->set_save_name(std::string());
        if (g_user_mgr) g_user_mgr->drop_save(won_save);
      }
      return true;
    }
    case msg_level_title:
      set_title(reinterpret_cast<const char16_t*>(param));
      break;
    case msg_title_restore:
      restore_title();
      break;
    case msg_scene_pressed:
      stop_effect("hint");
      stop_effect("shelf_hint");
      m_hint.kind = s_hint_result::kind_none;
      return true;
    case msg_show_help_text:
    case msg_level_hint:
      if (app) app->set_cursor_and_icon("arrow", "");
      show_tutorial_message(reinterpret_cast<const char*>(param));
      return true;
    case msg_show_tool_panel:
      slide_hero_panel(float(uint32_t(param)));
      return true;
    case msg_level_passed:
      enable_menu_button(false);
      return true;
    case msg_level_unlock:
      enable_menu_button(true);
      return true;
    case msg_diary_updated:
      if (p_diary_effect) p_diary_effect->start("");
      return true;
    case msg_frames_out:
    case msg_frames_in:
      if (i_frame_mode != frames_idle) break;
      if (app) app->set_cursor("arrow");
      set_frame_mode(code == msg_frames_out ? frames_out : frames_in);
      break;
    case msg_save_game:
      save_game();
      write_profiles();
      return true;
    default:
      break;
  }
  return s_menu_dark_basic::on_child_event(sender, code, param);
}

bool s_menu_game_interface::on_button(e_gui::s_obj* sender) {
  e_engine::i_app* app = p_env->get_app();
  if (p_main_hero) p_main_hero->hide_message();
  if (sender == p_help_btn) {
    hint_click();
    return true;
  }
  const std::string& name = sender->m_object_name;
  static const struct {
    const char* button;
    int code;
  } tools[] = {{"btnBrush", msg_take_brush}, {"btnHummer", msg_take_hummer}, {"btnSpade", msg_take_spade}};
  for (const auto& t : tools) {
    if (name != t.button) continue;
    dispatch_event(t.code, 0);
    if (app) app->play_sound(press_sound, false);
    return true;
  }
  if (name == "btn_menu") {
    p_env->load_object_file(ingame_menu_file, p_env->get_root());
    if (app) app->play_sound(press_sound, false);
    return true;
  }
  if (name == "btn_diary") {
    e_gui::s_obj* root = p_env->get_root();
    if (!p_env->get_child(root, "diary_menu")) {
      auto* diary = dynamic_cast<s_menu_diary*>(p_env->load_object_file(diary_menu_file, root));
      if (diary) diary->p_listener = p_scene;
    }
    if (app) app->play_sound(press_sound, false);
    if (p_diary_effect) p_diary_effect->stop();
    return true;
  }
  if (name == "btn_exit") {
    b_exit = 1;
    i_show_state = show_state_hiding;
    return true;
  }
  if (name == "btnLeft" || name == "btnRight") {
    if (p_panel && !p_panel->held) name == "btnLeft" ? p_panel->scroll_prev() : p_panel->scroll_next();
    return true;
  }
  return false;
}

// ---------------------------------------------------------------------------
// Leaving

void s_menu_game_interface::on_hidden() {
  g_save_enabled = 1;
  s_menu_dark_basic::on_hidden();
  e_gui::s_obj* root = p_env->get_root();
  s_user_struct* user = active_user();
  if (!user) {
    write_log("> in-game interface '%s' hidden without an active user\n", m_object_name.c_str());
    p_env->load_object_file(main_menu_file, root);
    return;
  }
  char name[64];
  if (b_exit) {
    std::snprintf(name, sizeof name, "loc_%d", int(user->location) + 1);
    p_env->unload_section(name);
    p_env->load_object_file(main_menu_file, root);
    return;
  }
  // After a win the index already names the next location.
  std::snprintf(name, sizeof name, "loc_%d", int(user->location));
  p_env->unload_section(name);
  std::snprintf(name, sizeof name, "data/menu/slide/slide_%d.xml", int(user->location) + 1);
  if (e_engine::file_exists(name)) {
    // The slides read the index first: 5 shows the closing story.
    p_env->load_object_file(slide_menu_file, root);
    if (user->location >= last_location_index) user->location = 0;
  } else {
    p_env->load_object_file(main_menu_file, root);
    user->location = 0;
  }
}

bool s_menu_game_interface::exit_game() {
  if (p_menu_btn && p_menu_btn->get_state() == e_gui::s_button::state_disabled && !b_close_refused) {
    b_close_refused = 1;
    write_log("> close refused while the menu button is locked; a second close saves and quits\n");
    return true;
  }
  save_game();
  write_profiles();
  if (e_engine::i_app* app = p_env->get_app()) app->quit();
  return true;
}

void s_menu_game_interface::save_game() { ::save_game(&g_save_enabled, p_env); }

// ---------------------------------------------------------------------------
// Hint button, moon, rays and tool panel

void s_menu_game_interface::enable_hint_button(bool flag) {
  if (p_help_btn) p_help_btn->enable(flag);
}

void s_menu_game_interface::start_effect(float x, float y, const char* name) {
  const e_engine::s_point at{x, y};
  p_env->start_emmiter(&at, name);
}

void s_menu_game_interface::stop_effect(const char* name) {
  if (e_engine::e_particles::s_particle_manager* particles = p_env->get_particle_manager())
    particles->stop_emmiter(name);
}

void s_menu_game_interface::hint_click() {
  if (p_help_btn) {
    const e_engine::s_point at = centre_of(*p_help_btn);
    start_effect(at.x, at.y, "button_hint");
  }
  stop_effect("hint");
  stop_effect("shelf_hint");
  m_hint.kind = s_hint_result::kind_none;
  dispatch_event(msg_find_hint, reinterpret_cast<intptr_t>(&m_hint));
  if (m_hint.kind != s_hint_result::kind_none && m_hint.count != 0) show_hint();
  if (e_engine::i_app* app = p_env->get_app()) app->play_sound(hint_sound, false);
}

void s_menu_game_interface::show_hint() {
  // A record filled beyond its entries shows what it holds.
  const int32_t count = std::min(m_hint.count, s_hint_result::max_entries);
  if (count <= 0) return;
  const uint8_t kind = m_hint.kind;
  if (kind == s_hint_result::kind_every_point || kind == s_hint_result::kind_one_point) {
    enable_hint_button(true);
    f_hint_left = 0.0f;
    if (kind == s_hint_result::kind_every_point) {
      for (int32_t i = 0; i < count; ++i) start_effect(m_hint.entries[i].x1, m_hint.entries[i].y1, "hint");
    } else {
      const s_hint_result::entry& e = m_hint.entries[rnd_below(uint32_t(count))];
      start_effect(e.x1, e.y1, "hint");
    }
    return;
  }
  enable_hint_button(false);
  f_hint_left = f_hint_time;
  const s_hint_result::entry& e = m_hint.entries[rnd_below(uint32_t(count))];
  pt_flight_start[0] = e.x1;
  pt_flight_start[1] = e.y1;
  pt_flight_end[0] = e.x2;
  pt_flight_end[1] = e.y2;
  f_flight_progress = 0.0f;
  const float dx = e.x2 - e.x1, dy = e.y2 - e.y1;
  const float squared = dx * dx + dy * dy;
  // Two equal points have no distance to divide by.
  const float distance = squared > 0.0f ? 1.0f / fast_inv_sqrt(squared) : 0.0f;
  f_flight_rate = distance > 0.0f ? 3.0f / distance : 0.0f;
  start_effect(e.x1, e.y1, "hint");
}

void s_menu_game_interface::place_moon(float fraction) {
  if (!p_help_moon) return;
  e_gui::s_sprite& moon = *p_help_moon;
  const e_engine::s_point c = e_gui::quad_centre(moon.m_rect);
  const float dx = moon_used_x - moon_travel * fraction - c.x, dy = moon_y - c.y;
  e_gui::shift_quad(moon.m_rect, dx, dy);
  std::copy(moon.m_rect, moon.m_rect + 8, moon.m_frame.corners);
  moon.m_center = centre_of(moon);
  p_env->set_dirty();
}

void s_menu_game_interface::update_rays() {
  if (!p_help_btn) return;
  float& speed = f_rays_speed;
  switch (p_help_btn->get_state()) {
    case e_gui::s_button::state_hover:
      speed = std::min(speed + rays_step, rays_hover);
      break;
    case e_gui::s_button::state_disabled:
      speed = std::max(speed - rays_step, rays_disabled);
      break;
    default:
      if (std::fabs(speed - rays_idle) <= rays_step)
        speed = rays_idle;
      else
        speed += speed < rays_idle ? rays_step : -rays_step;
      break;
  }
  if (speed == 0.0f) return;
  if (p_help_rays) {
    p_help_rays->m_frame.a += speed;
    p_help_rays->dispatch_event(gui_event_rebuild, 0);
  }
  if (p_help_rays_reverse) {
    p_help_rays_reverse->m_frame.a -= speed;
    p_help_rays_reverse->dispatch_event(gui_event_rebuild, 0);
  }
}

void s_menu_game_interface::update_recharge() {
  if (f_hint_left == 0.0f || f_hint_time == 0.0f) return;
  f_hint_left = std::max(f_hint_left - 0.01f, 0.0f);
  if (f_hint_left == 0.0f) {
    if (p_help_btn) {
      const e_engine::s_point at = centre_of(*p_help_btn);
      start_effect(at.x, at.y, "button_hint_full");
    }
    enable_hint_button(true);
    if (e_engine::i_app* app = p_env->get_app()) app->play_sound(hint_full_sound, false);
  }
  place_moon(1.0f - f_hint_left / f_hint_time);
}

void s_menu_game_interface::update_flight() {
  if (m_hint.kind != s_hint_result::kind_flight) return;
  const float t = f_flight_progress + flight_step;
  if (t < 1.0f) {
    f_flight_progress = t;
    const float u = 1.0f - t;
    const float x = u * u * pt_flight_start[0] + 2.0f * t * u * flight_control[0] + t * t * pt_flight_end[0];
    const float y = u * u * pt_flight_start[1] + 2.0f * t * u * flight_control[1] + t * t * pt_flight_end[1];
    start_effect(x, y, "shelf_hint");
  } else {
    f_flight_progress = 1.0f;
    start_effect(pt_flight_end[0], pt_flight_end[1], "hint");
    m_hint.kind = s_hint_result::kind_none;
  }
}

bool s_menu_game_interface::cursor_over_panel(float x, float y) {
  if (p_menu_focus && p_menu_focus->hit_test(x, y)) return true;
  return p_menu_hero && p_menu_hero->i_state != e_engine::anim_playing && p_menu_hero->hit_test(x, y);
}

void s_menu_game_interface::update_panel() {
  e_engine::s_point cursor{-1.0e9f, -1.0e9f};
  if (e_engine::i_app* app = p_env->get_app()) app->get_cursor_pos(&cursor);
  if (cursor_over_panel(cursor.x, cursor.y)) {
    slide_hero_panel(panel_hold_seconds);
  } else if (f_panel_timer != 0.0f && f_panel_hold != 0.0f) {
    f_panel_timer = std::max(f_panel_timer - 0.01f, 0.0f);
    if (f_panel_timer == 0.0f) slide_hero_panel(0.0f);
  }
}

void s_menu_game_interface::slide_hero_panel(float seconds) {
  if (!p_menu_hero) return;
  // A reversal goes on from the mirrored point.
  const float from =
      p_menu_hero->i_state == e_engine::anim_playing ? 1.0f - p_env->get_anim_pos(p_menu_hero) : 0.0f;
  if (seconds == 0.0f) {
    f_panel_timer = 0.0f;
    play(p_menu_hero, 0, panel_slide_seconds, panel_anim, from);
    return;
  }
  const bool counting = f_panel_timer != 0.0f && f_panel_hold != 0.0f;
  f_panel_hold = f_panel_timer = seconds;
  if (!counting) play(p_menu_hero, 1, panel_slide_seconds, panel_anim, from);
}

bool s_menu_game_interface::update(uint32_t step_ms) {
  update_rays();
  update_recharge();
  update_flight();
  update_panel();
  const bool answer = s_menu_dark_basic::update(step_ms);
  follow_top_frame();
  return answer;
}

void s_menu_game_interface::follow_top_frame() {
  // The title is lettered on the top frame's plate: it slides in and out
  // with the frame, not apart from it.
  if (!p_title || !p_u_frame) return;
  const float* tr = p_u_frame->m_frame.tr;
  float* title = p_title->m_frame.tr;
  if (title[0] == tr[0] && title[1] == tr[1]) return;
  title[0] = tr[0];
  title[1] = tr[1];
  p_title->dispatch_event(gui_event_rebuild, 0);
}

e_gui::s_obj* create_game_menu_object(const char* type_name, e_gui::i_gui_env* env) {
  return e_gui::create_named<s_menu_game_interface>("game_menu", type_name, env);
}
