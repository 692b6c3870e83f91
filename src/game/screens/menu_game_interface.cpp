/*
 * Runs the in-game interface around one location scene. Init finds or builds the scene "loc_N",
 * binds the required children, hands the tool buttons to the scene, then slides the frames open
 * with the win sequence. Stopped animations, told apart by sequence name and track, end frame
 * slides, tutorial-message fades and tool-panel slides. Scene messages drive titles, hints,
 * tutorial balloons, saves and the win. Presses are held back while the frames slide or a tutorial
 * step judges them, hiding opens the next screen, and a close refused while the menu button is
 * locked goes through from update once it unlocks.
 */
#include "game/screens/menu_game_interface.h"

#include <algorithm>
#include <cstdio>
#include <functional>

#include "engine/e_file.h"
#include "engine/e_log.h"
#include "game/base/game_codes.h"
#include "game/base/record_io.h"
#include "game/base/save_interface.h"
#include "game/base/user_mgr.h"
#include "game/minigames/base_level.h"
#include "game/quest/quest_game.h"
#include "game/quest/quest_object_panel.h"
#include "game/quest/quest_tutorial.h"
#include "game/screens/interface_anim.h"
#include "game/screens/menu_diary.h"
#include "game/screens/screen_common.h"
#include "gui/gui_stream.h"
#include "gui/i_gui_env.h"
#include "gui/o_common.h"

namespace {

const char ingame_menu_file[] = "data/menu/ingame_menu.xml";
const char diary_menu_file[] = "data/menu/diary_menu.xml";
const char main_menu_file[] = "data/menu/main_menu.xml";
const char slide_menu_file[] = "data/menu/slide_menu.xml";

// One sequence drives every frame move of the interface: track 1 opens, track 0 plays the win and
// track 2 restores.
const char win_anim[] = "quest_win_anim";
const char tutorial_anim[] = "quest_tutorial";

// The tutorial balloon fades in on track 0 and out on track 1 over this many seconds.
constexpr float tutorial_seconds = 0.5f;

s_user_struct* active_user() { return g_user_mgr ? g_user_mgr->get_active_user() : nullptr; }

// Failures are only logged; the caller goes on either way.
void write_profiles() {
  if (!g_user_mgr)
    write_log("> no user manager: the profiles are not written\n");
  else if (!g_user_mgr->save())
    write_log("> the profiles could not be written\n");
}

// One required child: its name, whether it sits on the tool panel rather
// than on the interface, and where its handle is kept, typed by the class
// the interface needs.
struct child_slot {
  // The name is looked up under the interface, or under "menu_hero" when on_tool_panel is set.
  const char* name;
  bool on_tool_panel;
  // Keeps the child as the class; false when it is missing or of another
  // class.
  std::function<bool(e_gui::s_obj*)> keep;
};

template <class T>
child_slot slot(const char* name, script_handles::weak_obj<T>& handle, bool on_tool_panel = false) {
  // The lambda captures the handle by reference, so a slot may be used only while its handle
  // lives, as within find_children.
  return {name, on_tool_panel, [&handle](e_gui::s_obj* found) {
            T* typed = dynamic_cast<T*>(found);
            // The handle is overwritten even with null, so a failed lookup clears any earlier
            // value.
            handle = typed;
            return typed != nullptr;
          }};
}

}  // namespace

s_menu_game_interface::s_menu_game_interface(e_gui::i_gui_env* env) : s_menu_dark_basic(env, dark_menu_step) {}

// ---------------------------------------------------------------------------
// Initialisation

bool s_menu_game_interface::find_scene(bool& restored) {
  // init_object has already checked that there is a user.
  s_user_struct* user = active_user();
  char name[32];
  // The location index is zero-based, so index 0 names "loc_1".
  std::snprintf(name, sizeof name, "loc_%d", int(user->location) + 1);
  if (restored) {
    // A restored game already has the scene among the children read from the save.
    p_scene = dynamic_cast<quest_game::s_game*>(p_env->get_child(this, name));
    if (p_scene) return true;
    write_log("> the saved game holds no scene '%s': the location starts afresh\n", name);
    // The caller's flag is cleared through the reference, so init_object then sets everything up
    // as for a fresh start.
    restored = false;
  }
  e_gui::s_obj* made = p_env->create_object("quest_game");
  p_scene = dynamic_cast<quest_game::s_game*>(made);
  if (!p_scene) {
    // An object of another class is deleted; a null result deletes nothing.
    delete made;
    show_msg("Cannot create the location scene 'quest_game' for '%s'", name);
    return false;
  }
  p_scene->m_object_name = name;
  // The scene's location is one-based, unlike the user's index.
  p_scene->location = user->location + 1;
  // The scene covers the interface, drawn first and offered every command first.
  std::copy(m_rect, m_rect + 8, p_scene->m_rect);
  // The same eight values give both the scene's rect and its frame corners.
  std::copy(m_rect, m_rect + 8, p_scene->m_frame.corners);
  p_scene->update_layout();
  p_env->attach_object(this, p_scene);
  p_env->send_to_back(p_scene);
  return true;
}

bool s_menu_game_interface::find_children(bool restored) {
  // What the scene is handed but the interface does not keep.
  script_handles::weak_obj<e_gui::s_button> brush_blocked, hummer_blocked, spade_blocked;
  script_handles::weak_obj<quest_game::s_unical_gobj> obj_brush, obj_hummer, obj_spade;
  // "menu_hero" comes before the tool-panel slots, because those are looked up under it.
  const child_slot slots[] = {
      slot("menu_hero", m_tool_panel.p_menu_hero),
      slot("menu_focus", m_tool_panel.p_menu_focus),
      slot("u_frame", m_frame_slider.p_u_frame),
      slot("d_frame", m_frame_slider.p_d_frame),
      slot("btnHint", m_hint_button.p_help_btn),
      slot("moon", m_hint_button.p_help_moon),
      slot("rays", m_hint_button.p_help_rays),
      slot("rays_reverse", m_hint_button.p_help_rays_reverse),
      slot("btnBrush", m_tool_panel.p_brush_btn, true),
      slot("btnBrushBlocked", brush_blocked, true),
      slot("btnHummer", m_tool_panel.p_hummer_btn, true),
      slot("btnHummerBlocked", hummer_blocked, true),
      slot("btnSpade", m_tool_panel.p_spade_btn, true),
      slot("btnSpadeBlocked", spade_blocked, true),
      slot("obj_brush", obj_brush),
      slot("obj_hummer", obj_hummer),
      slot("obj_spade", obj_spade),
      slot("panel_objects", p_panel),
      slot("txt_title", p_title),
      slot("mess_tutorial", p_tutorial_mess),
      slot("hero_main", p_main_hero),
      slot("btn_menu", p_menu_btn),
  };
  const char* missing = nullptr;
  for (const child_slot& s : slots) {
    // If "menu_hero" failed, the tool-panel slots find nothing and fail too.
    e_gui::s_obj* under = s.on_tool_panel ? m_tool_panel.p_menu_hero.get() : this;
    e_gui::s_obj* found = under ? p_env->get_child(under, s.name) : nullptr;
    // Every slot is still tried, so each handle gets set, but only the first failing name is
    // reported.
    if (!s.keep(found) && !missing) missing = s.name;
  }
  if (missing) {
    write_log("> in-game interface '%s': no child '%s' of the kind it needs\n", m_object_name.c_str(), missing);
    // A save made with other interface files is refused quietly: its reader
    // starts the location fresh.
    if (!restored) show_msg("Cannot find '%s' in the in-game interface '%s'", missing, m_object_name.c_str());
    return false;
  }

  // The parts are prepared only once all their handles are bound.
  m_frame_slider.prepare();
  m_hint_button.prepare(p_env, restored);

  p_scene->tools.btn_brush = m_tool_panel.p_brush_btn;
  p_scene->tools.btn_hummer = m_tool_panel.p_hummer_btn;
  p_scene->tools.btn_spade = m_tool_panel.p_spade_btn;
  p_scene->tools.btn_brush_blocked = brush_blocked;
  p_scene->tools.btn_hummer_blocked = hummer_blocked;
  p_scene->tools.btn_spade_blocked = spade_blocked;
  // A fresh start hides the blocked buttons, while a restored game keeps the look it was saved
  // with.
  if (!restored) {
    p_scene->show_btn_brush_blocked(false);
    p_scene->show_btn_hummer_blocked(false);
    p_scene->show_btn_spade_blocked(false);
  }
  p_scene->tools.obj_brush = obj_brush;
  p_scene->tools.obj_hummer = obj_hummer;
  p_scene->tools.obj_spade = obj_spade;
  // All three objects exist here, because their slots passed.
  obj_brush->listener = obj_hummer->listener = obj_spade->listener = p_scene;

  // The arrow buttons are optional: a missing one is handed over as null.
  p_panel->set_btn_left(dynamic_cast<e_gui::s_button*>(p_env->get_child(this, "btnLeft")));
  p_panel->set_btn_right(dynamic_cast<e_gui::s_button*>(p_env->get_child(this, "btnRight")));

  // On a fresh start, the message is set modal and focus-taking but is not drawn until
  // show_tutorial_message.
  if (!restored) {
    p_tutorial_mess->b_use_focus = 1;
    p_tutorial_mess->b_modal = 1;
    p_tutorial_mess->b_inherit = 0;
    p_tutorial_mess->enable_draw(false);
  }
  p_scene->add_hero(p_main_hero);
  // After set-up, the tool panel slides for hold_seconds.
  slide_hero_panel(s_tool_panel::hold_seconds);
  return true;
}

bool s_menu_game_interface::init_object(bool restored) {
  s_user_struct* user = active_user();
  // Each failure sends the player back to the main menu, as far as fail_to_main_menu can.
  if (!user) {
    write_log("> in-game interface '%s': no active user\n", m_object_name.c_str());
    show_msg("Cannot start the location: no player is chosen");
    fail_to_main_menu();
    return false;
  }
  // find_scene may turn restored to false, and every later step follows the new value.
  if (!find_scene(restored)) {
    fail_to_main_menu();
    return false;
  }
  // The hint timing starts only on a fresh start, told whether the difficulty is hard (non-zero).
  if (!restored) m_hint_button.start(user->difficulty != 0);
  if (!find_children(restored)) {
    fail_to_main_menu();
    return false;
  }
  if (!restored) {
    // The guide first, so it is ready before the scene starts speaking.
    p_main_hero->init_object(false);
    // A fresh start runs the base init with false here, before the frames are set.
    if (!s_menu_dark_basic::init_object(false)) {
      fail_to_main_menu();
      return false;
    }
  }
  // The menu button stays disabled until the opening slide ends on track 2, or a restore ends on
  // track 2 or 0.
  enable_menu_button(false);
  p_diary_effect = dynamic_cast<e_gui::s_effect*>(p_env->get_child(this, "eff_btn_diary"));
  if (!restored) {
    // A fresh start returns here without the base init that a restore runs below.
    set_frame_mode(frames_open);
    return true;
  }
  // A restore picks its frame mode before the base init with true.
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
  // The main menu loads under the root before the interface deletes itself, so no member may be
  // used after delete_object.
  p_env->load_object_file(main_menu_file, p_env->get_root());
  p_env->delete_object(this);
}

// ---------------------------------------------------------------------------
// Save record

void s_menu_game_interface::serialise(gui_stream& stream) {
  // The base runs first, and then the fields in a fixed order that reading and writing share, so
  // any change must keep both sides in step.
  s_menu_dark_basic::serialise(stream);
  // The game never hides the interface by its key frame: its one animation
  // keeps it where it stands. Once hidden so, no fade draws it again and it
  // never takes the focus, so a location restored with it takes no input.
  if (stream.is_reading() && stream.is_ok() && !m_frame.v) {
    write_log("> in-game interface '%s': a key frame that hides it refused\n", m_object_name.c_str());
    stream.fail();
  }
  io_finite(stream, m_hint_button.f_hint_time);
  io_finite(stream, m_hint_button.f_hint_left);
  io_finite(stream, m_hint_button.f_rays_speed);
  stream.io_wtext(m_saved_title);
  // The title is wide text at two bytes a character, so 10 characters count as 20 bytes against
  // max_title_bytes.
  if (stream.is_reading() && m_saved_title.size() * 2 > max_title_bytes) stream.fail();
  io_finite(stream, m_tool_panel.f_panel_hold);
  io_finite(stream, m_tool_panel.f_panel_timer);
  io_finite(stream, m_hint_button.f_flight_progress);
  io_finite(stream, m_hint_button.f_flight_rate);
  stream.io_flag(b_exit);
  io_state(stream, i_tutorial_state, tutorial_open);
  io_state(stream, m_frame_slider.i_frame_mode, frames_out);
  e_engine::i_app* app = p_env->get_app();
  std::string cursor;
  // Writing takes the cursor name from the app, and an empty name goes out when there is none.
  if (!stream.is_reading() && app && app->get_cursor_name()) cursor = app->get_cursor_name();
  stream.io_text(cursor);
  // When writing, nothing more happens after the cursor name.
  if (!stream.is_reading()) return;
  if (cursor.size() > max_cursor_name) stream.fail();
  // The cursor is set only if the stream is still good after every field and the length check.
  if (stream.is_ok() && app) app->set_cursor(cursor.c_str());
}

// ---------------------------------------------------------------------------
// Frames, tutorial message and title

void s_menu_game_interface::set_frame_mode(uint8_t mode) {
  // A game saved with a mini-game in front comes back with the frames out,
  // as the game was left: they would cover its buttons.
  const bool kept_out = mode == frames_restored && game_in_front();
  // Whether the frames end out decides both which contents show and which track ends the slide
  // when it cannot run.
  const bool out = s_frame_slider::slides_out(mode, kept_out);
  // A false result means no slide started.
  const bool started = m_frame_slider.slide(p_env, mode, kept_out);
  // Each mode plays its own track of the win sequence, and frames_out and frames_in play none
  // here.
  if (mode == frames_open) play_interface_anim(p_env, this, 1, 3.0f, win_anim);
  if (mode == frames_won) play_interface_anim(p_env, this, 0, 10.0f, win_anim);
  if (mode == frames_restored) play_interface_anim(p_env, this, 2, 3.0f, win_anim);
  // A win slides the frames away as a mini-game does: what lies on them goes
  // with them rather than staying behind.
  if (mode == frames_out || mode == frames_in || mode == frames_restored || mode == frames_won)
    show_frame_contents(!out);
  // A slide that cannot run ends now, so the interface is not locked.
  if (!started) on_frame_slide_end(s_frame_slider::top_track(out));
}

bool s_menu_game_interface::game_in_front() const {
  if (!p_scene) return false;
  for (e_gui::s_obj* child : p_scene->m_children) {
    // A mini-game counts as in front when it is drawn, is not the scene's current one and has a
    // "btn_pass" child.
    const auto* level = dynamic_cast<s_base_level*>(child);
    if (level && level->is_draw_enabled() && level->m_object_name != p_scene->current_name &&
        p_env->get_child(child, "btn_pass"))
      return true;
  }
  return false;
}

void s_menu_game_interface::on_frame_slide_end(int32_t track) {
  // finish gives the mode that just ended. Only its own track ends it: open on 2, won on 0,
  // restored on 2 or 0.
  switch (m_frame_slider.finish()) {
    case frames_open:
      if (track != 2) break;
      // The interface reports that it has opened only after the opening slide ends.
      dispatch_event(msg_interface_shown, 0);
      enable_menu_button(true);
      break;
    case frames_won:
      if (track != 0) break;
      // After the win, the interface hides, and on_hidden then opens the next screen.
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
    // The scene, the frames, the guide, the tutorial message, the tool-panel parts and every
    // unical object keep their drawing; every other child follows the flag.
    const bool stays = child == p_scene || m_frame_slider.is_frame(child) || child == p_main_hero ||
                       child == p_tutorial_mess || m_tool_panel.is_panel(child) ||
                       dynamic_cast<quest_game::s_unical_gobj*>(child);
    if (!stays) child->enable_draw(show);
  }
  m_tool_panel.show(show);
}

void s_menu_game_interface::enable_menu_button(bool flag) {
  if (p_menu_btn) p_menu_btn->enable(flag);
}

bool s_menu_game_interface::menu_locked() const {
  // Locked means the button exists and is disabled, so with no button nothing is locked.
  return p_menu_btn && p_menu_btn->get_state() == e_gui::s_button::state_disabled;
}

void s_menu_game_interface::show_tutorial_message(const char* key) {
  e_engine::i_app* app = p_env->get_app();
  const char16_t* text = app && key ? app->get_text(key) : nullptr;
  // A missing app, key or text, or an empty text, shows only the message box.
  if (!text || !*text) {
    show_msg("Cannot show baloon tutorial '_p_c_mess' is NULL");
    return;
  }
  // A show asked for while the message animates is ignored, so a running fade is not cut short.
  if (!p_tutorial_mess || p_tutorial_mess->i_state == e_engine::anim_playing) return;
  if (auto* baloon = dynamic_cast<e_gui::s_text*>(p_env->get_child(p_tutorial_mess, "tutorial_baloon"))) {
    baloon->m_text = text;
    // set_text is handed the stored copy, which lives as long as the text object.
    baloon->set_text(baloon->m_text.c_str());
  }
  i_tutorial_state = tutorial_opening;
  p_tutorial_mess->enable_draw(true);
  // If the fade cannot play, the open step ends at once, so the state still reaches tutorial_open.
  if (!play_interface_anim(p_env, p_tutorial_mess, 0, tutorial_seconds, tutorial_anim)) on_tutorial_anim_end(0);
  // The message takes the focus even when the animation failed.
  p_env->force_focus_object(p_tutorial_mess);
}

void s_menu_game_interface::hide_tutorial_message() {
  if (!p_tutorial_mess || p_tutorial_mess->i_state == e_engine::anim_playing) return;
  if (!play_interface_anim(p_env, p_tutorial_mess, 1, tutorial_seconds, tutorial_anim)) on_tutorial_anim_end(1);
}

// Track 0 ends the opening fade and track 1 the closing one; other tracks change nothing.
void s_menu_game_interface::on_tutorial_anim_end(int32_t track) {
  if (track == 0) {
    i_tutorial_state = tutorial_open;
  } else if (track == 1) {
    i_tutorial_state = tutorial_closed;
    if (p_tutorial_mess) {
      // The focus is cleared only when the message holds it.
      if (p_focus == p_tutorial_mess) p_env->clear_focus(p_tutorial_mess);
      p_tutorial_mess->enable_draw(false);
    }
  }
}

void s_menu_game_interface::set_title(const char16_t* text) {
  if (!p_title || !text || !*text) return;
  // Each call saves the text shown: with "A" shown, setting "B" saves "A", setting "C" saves "B",
  // and restore_title then shows "B".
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

bool s_menu_game_interface::live_while_frames_return(const e_gui::s_obj* obj) const {
  // While the frames come back (frames_in), drawn and enabled buttons placed directly on the
  // interface still act.
  if (m_frame_slider.i_frame_mode != frames_in || !obj || obj->p_parent != this) return false;
  const auto* button = dynamic_cast<const e_gui::s_button*>(obj);
  return button && button->is_draw_enabled() && button->get_state() != e_gui::s_button::state_disabled;
}

bool s_menu_game_interface::on_mouse_down(const e_engine::s_point* pos, int button) {
  // While any slide runs, a press is eaten unless the focus is such a live button.
  if (!m_frame_slider.is_idle() && !live_while_frames_return(p_focus)) return true;
  // An open tutorial message closes on any press, and the press goes no further.
  if (i_tutorial_state == tutorial_open) {
    hide_tutorial_message();
    return true;
  }
  // A press over the tool panel first drops the tool being held.
  if (pos && m_tool_panel.cursor_over(pos->x, pos->y)) dispatch_event(msg_drop_tool, 0);
  quest_game::s_game* scene = p_scene;
  s_tutorial_object* tutorial = scene ? scene->tutorial.get() : nullptr;
  // A step index of -1 skips the tutorial check.
  if (tutorial && tutorial->step_index != -1) {
    // The press lands on the scene, the inventory panel or a tool button.
    e_gui::s_obj* panel = m_tool_panel.p_menu_hero;
    e_gui::s_obj* tool = panel ? panel->p_focus : nullptr;
    const bool judged = (p_focus && (p_focus == p_scene || p_focus == p_panel)) ||
                        (p_focus && p_focus == panel && tool && m_tool_panel.is_tool(tool));
    if (judged) {
      // Any button number above 0 is eaten while a step judges presses; only the others reach
      // check_task.
      if (button > 0) return true;
      // An answer of 2 clears the scene's tutorial and lets the press through, as every answer
      // other than 0 does.
      switch (tutorial->check_task()) {
        case 0:
          // A press the step does not ask for (or one made while the step
          // still fades in) is kept from the game, with the sign of a press
          // on nothing; a done step that keeps its press is hiding now.
          if (tutorial->i_show_state != show_state_hiding && scene) scene->answer_miss(pos);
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
      if (!m_frame_slider.is_idle() && !is_named(sender, "btn_exit") && !live_while_frames_return(sender)) break;
      if (sender && on_button(sender)) return true;
      break;
    case gui_msg_anim_stopped: {
      // The parameter carries the track that stopped.
      const std::string& sequence = sequence_of(sender);
      if (sequence == s_frame_slider::sequence) {
        on_frame_slide_end(int32_t(param));
        return true;
      }
      if (sequence == tutorial_anim) {
        on_tutorial_anim_end(int32_t(param));
        return true;
      }
      // The panel's slide end still goes up to the base.
      if (sequence == s_tool_panel::sequence) m_tool_panel.on_slide_end(p_env);
      break;
    }
    case msg_interface_hide:
      i_show_state = show_state_hiding;
      enable_menu_button(false);
      return true;
    case msg_location_won: {
      // A win that arrives while a slide runs is passed up and otherwise ignored.
      if (!m_frame_slider.is_idle()) break;
      // Saving stays off from the win until on_hidden turns it back on.
      g_save_enabled = 0;
      if (app) app->set_cursor("arrow");
      set_frame_mode(frames_won);
      if (p_scene) p_scene->b_use_focus = 0;
      if (p_panel) p_panel->b_use_focus = 0;
      if (s_user_struct* user = active_user()) {
        // The index moves to the next location before the hide, which open_next_screen relies on.
        user->location += 1;
        // The won location's save is dropped with its file.
        const std::string won_save = user->get_save_name();
        user->set_save_name(std::string());
        if (g_user_mgr) g_user_mgr->drop_save(won_save);
      }
      return true;
    }
    case msg_level_title:
      // The parameter carries a pointer to wide text, and the event still goes up.
      set_title(reinterpret_cast<const char16_t*>(param));
      break;
    case msg_title_restore:
      restore_title();
      break;
    case msg_scene_pressed:
      m_hint_button.clear(p_env);
      return true;
    case msg_show_help_text:
    case msg_level_hint:
      if (app) app->set_cursor_and_icon("arrow", "");
      show_tutorial_message(reinterpret_cast<const char*>(param));
      return true;
    case msg_show_tool_panel:
      // The parameter carries whole seconds as an unsigned integer, so 3 slides the panel for 3.0
      // seconds.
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
      // A frame request during a slide is ignored, and the event goes up either way.
      if (!m_frame_slider.is_idle()) break;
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
  // Every button handled here first hides the guide's message.
  if (p_main_hero) p_main_hero->hide_message();
  if (sender == m_hint_button.p_help_btn) {
    m_hint_button.click(*this);
    return true;
  }
  const std::string& name = sender->m_object_name;
  static const struct {
    const char* button;
    int code;
  } tools[] = {{"btnBrush", msg_take_brush}, {"btnHummer", msg_take_hummer}, {"btnSpade", msg_take_spade}};
  for (const auto& t : tools) {
    if (name != t.button) continue;
    // Each tool button sends its own take code to the scene side.
    dispatch_event(t.code, 0);
    play_press_sound(p_env);
    return true;
  }
  if (name == "btn_menu") {
    p_env->load_object_file(ingame_menu_file, p_env->get_root());
    play_press_sound(p_env);
    return true;
  }
  if (name == "btn_diary") {
    e_gui::s_obj* root = p_env->get_root();
    // A diary already under the root is not loaded again, though the effect still stops.
    if (!p_env->get_child(root, "diary_menu")) {
      auto* diary = dynamic_cast<s_menu_diary*>(p_env->load_object_file(diary_menu_file, root));
      // The scene is set to hear the pages the diary shows.
      if (diary) diary->p_listener = p_scene;
    }
    play_press_sound(p_env);
    if (p_diary_effect) p_diary_effect->stop();
    return true;
  }
  if (name == "btn_exit") {
    // The exit flag makes open_next_screen take the main-menu route.
    b_exit = 1;
    i_show_state = show_state_hiding;
    return true;
  }
  if (name == "btnLeft" || name == "btnRight") {
    // Scrolling waits while the panel is held, but the click is still taken.
    if (p_panel && !p_panel->held) name == "btnLeft" ? p_panel->scroll_prev() : p_panel->scroll_next();
    return true;
  }
  return false;
}

// ---------------------------------------------------------------------------
// Leaving

void s_menu_game_interface::on_hidden() {
  // Saving is turned back on before the base hide and the next screen.
  g_save_enabled = 1;
  s_menu_dark_basic::on_hidden();
  open_next_screen();
  // Without a refused close, the game goes on in the next screen.
  if (!b_close_refused) return;
  // The close refused during the leave: the place reached is kept and the
  // game ends. A won location has nothing left to save.
  write_log("> the close refused while the menu button was locked goes through as the location is left\n");
  write_profiles();
  if (e_engine::i_app* app = p_env->get_app()) app->quit();
}

void s_menu_game_interface::open_next_screen() {
  e_gui::s_obj* root = p_env->get_root();
  s_user_struct* user = active_user();
  if (!user) {
    write_log("> in-game interface '%s' hidden without an active user\n", m_object_name.c_str());
    p_env->load_object_file(main_menu_file, root);
    return;
  }
  char name[64];
  // Leaving unloads the current location's section, one-based from the index.
  if (b_exit) {
    std::snprintf(name, sizeof name, "loc_%d", int(user->location) + 1);
    p_env->unload_section(name);
    p_env->load_object_file(main_menu_file, root);
    return;
  }
  // After a win the index already names the next location.
  std::snprintf(name, sizeof name, "loc_%d", int(user->location));
  p_env->unload_section(name);
  // After winning index 0, the index is 1: "loc_1" is unloaded and "slide_2.xml" is looked for.
  std::snprintf(name, sizeof name, "data/menu/slide/slide_%d.xml", int(user->location) + 1);
  if (e_engine::file_exists(name)) {
    // The slides read the index first: 5 shows the closing story.
    p_env->load_object_file(slide_menu_file, root);
    // The index wraps to 0 only after the slides have loaded, and only at or past
    // last_location_index.
    if (user->location >= last_location_index) user->location = 0;
  } else {
    p_env->load_object_file(main_menu_file, root);
    // With no slide file, the main menu opens and the index starts over at 0.
    user->location = 0;
  }
}

bool s_menu_game_interface::exit_game() {
  // The first close while locked is only remembered, and a second close goes through at once.
  if (menu_locked() && !b_close_refused) {
    b_close_refused = 1;
    write_log("> close refused while the menu button is locked; the game saves and quits once it unlocks\n");
    return true;
  }
  save_and_quit();
  return true;
}

void s_menu_game_interface::save_and_quit() {
  save_game();
  write_profiles();
  if (e_engine::i_app* app = p_env->get_app()) app->quit();
}

// The global function is called, not this member.
void s_menu_game_interface::save_game() { ::save_game(&g_save_enabled, p_env); }

// ---------------------------------------------------------------------------
// Parts: hint button, tool panel, frames

void s_menu_game_interface::enable_hint_button(bool flag) { m_hint_button.enable(flag); }

void s_menu_game_interface::show_hint() { m_hint_button.show(p_env); }

void s_menu_game_interface::place_moon(float fraction) { m_hint_button.place_moon(p_env, fraction); }

void s_menu_game_interface::slide_hero_panel(float seconds) { m_tool_panel.slide(p_env, seconds); }

bool s_menu_game_interface::update(uint32_t step_ms) {
  // The hint button and tool panel update before the base.
  m_hint_button.update(p_env);
  m_tool_panel.update(p_env);
  const bool answer = s_menu_dark_basic::update(step_ms);
  // The title is lettered on the top frame's plate.
  m_frame_slider.carry(p_title);
  // The lock that refused a close has ended: it goes through now.
  if (b_close_refused && !menu_locked() && i_show_state != show_state_hiding) {
    write_log("> the menu button is unlocked: the close refused while it was locked goes through\n");
    b_close_refused = 0;
    save_and_quit();
  }
  return answer;
}

e_gui::s_obj* create_game_menu_object(const char* type_name, e_gui::i_gui_env* env) {
  return e_gui::create_named<s_menu_game_interface>("game_menu", type_name, env);
}
