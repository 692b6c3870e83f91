/*
 * Builds the talking guide from weakly held parts: mouths and eyes register with their body, and
 * bodies and balloons register with the character, each by sending its own code from init_object.
 * The character keeps bodies in a name map and balloons in a three-slot array; a body keeps up to
 * five eyes and five mouths and shows at most one of each by index. show_message takes the first
 * balloon not busy, fills its text and starts mouth moves that update plays out by switching the
 * body's mouth between "speak" and "normal". Balloon fade-outs come back through on_baloon_hidden
 * to free the last key. A save stores the current balloon by name, and init_object looks it up
 * again.
 */
#include "game/base/hero_object.h"

#include <algorithm>

#include "engine/e_log.h"
#include "engine/e_random.h"
#include "game/base/game_codes.h"
#include "gui/i_gui_env.h"
#include "gui/o_baloon.h"
#include "gui/o_common.h"

namespace {

// Shared by the character, its bodies, its eyes and its balloons; mouths use the faster step
// below, so a mouth switch while talking shows within a few updates.
constexpr float hero_fade_step = 10.0f;
constexpr float mouth_fade_step = 50.0f;
// Open-and-close moves of the mouth for one message.
constexpr int32_t mouth_moves = 5;

// Only sets the hiding state; the wrapper's fade then lowers the alpha, and on_hidden follows once
// the part is fully hidden.
template <class W>
void fade_out(W& obj) {
  obj.i_show_state = show_state_hiding;
}

// A reference to a whole fixed array of five weak handles, so the helpers write straight into the
// body's own array and count.
template <class P>
using part_list = script_handles::weak_obj<P> (&)[s_hero_body::max_parts];

// Whether the part is there and carries that name.
template <class P>
bool named(const P* part, const std::string& name) {
  // A deleted part reads as null through its weak handle and so never matches.
  return part && part->m_object_name == name;
}

// A part joins the body's list unless one of its name is there or the list
// is full; it waits hidden until the body shows it.
template <class P>
void add_part(part_list<P> parts, int32_t& count, P* part) {
  // A sixth part, or a second part under a name already listed, is dropped without a message;
  // example: mouths "normal", "speak", "normal" leave a count of 2.
  if (count >= s_hero_body::max_parts) return;
  for (int32_t i = 0; i < count; ++i)
    if (named<P>(parts[i], part->m_object_name)) return;
  parts[count++] = part;
  // New parts start invisible and idle; only switch_part brings one in.
  part->enable_draw(false);
  part->enable_update(false);
}

// The part of that name becomes the shown one. An index at or past the
// count (a damaged save) counts as none, as does a deleted part.
template <class P>
void switch_part(part_list<P> parts, int32_t count, int32_t& current, const std::string& name) {
  // Example: a count of 2 and a saved index of 4 give no shown part, so nothing is faded and the
  // search below starts fresh.
  P* shown = current >= 0 && current < count ? parts[current].get() : nullptr;
  // Asking for the part already shown leaves it and its fade alone.
  if (named(shown, name)) return;
  if (shown) fade_out(*shown);
  // Reset first, so a name with no match leaves the index at -1 and no part shown.
  current = -1;
  for (int32_t i = 0; i < count; ++i) {
    if (P* part = parts[i]; named(part, name)) {
      current = i;
      start_showing(*part);
      return;
    }
  }
}

}  // namespace

// ---------------------------------------------------------------------------
// Mouth and eyes

s_hero_mouth::s_hero_mouth(e_gui::i_gui_env* env) : t_s_wraper_controller_show_alpha(env, mouth_fade_step) {}

bool s_hero_mouth::init_object(bool restored) {
  // A failed base init shows a box and returns before registering, so the body never lists this
  // mouth.
  if (!t_s_wraper_controller_show_alpha::init_object(restored)) {
    show_msg("Cannot initiate hero mouth");
    return false;
  }
  // Sent to itself; the code is not handled at this level, so it travels up to the body, whose
  // on_child_event lists this mouth.
  on_child_event(this, msg_hero_mouth, 0);
  return true;
}

s_hero_eyes::s_hero_eyes(e_gui::i_gui_env* env) : t_s_wraper_controller_show_alpha(env, hero_fade_step) {}

bool s_hero_eyes::init_object(bool restored) {
  if (!t_s_wraper_controller_show_alpha::init_object(restored)) {
    show_msg("Cannot initiate hero eyes");
    return false;
  }
  // Same route as the mouth: the body's on_child_event adds these eyes to its list.
  on_child_event(this, msg_hero_eyes, 0);
  return true;
}

// The blink state is saved, so restored eyes resume their countdown where it stood.
void s_hero_eyes::serialise(gui_stream& stream) {
  t_s_wraper_controller_show_alpha::serialise(stream);
  stream.io_flag(b_blink);
  stream.io_f32(f_blink_interval);
  stream.io_f32(f_blink_timer);
}

bool s_hero_eyes::update(uint32_t step_ms) {
  // A zero interval means no blink has been scheduled yet, and a zero timer means the countdown
  // has already fired; in either case nothing counts down.
  if (f_blink_interval != 0.0f && f_blink_timer != 0.0f) {
    // Counts down a fixed 0.01 per update, not by step_ms: a timer of 2.0 fires after 200 updates.
    f_blink_timer = std::max(f_blink_timer - 0.01f, 0.0f);
    // Reaching zero fades the eyelid back in; on_shown then fades it straight out again, and that
    // is the blink.
    if (f_blink_timer == 0.0f) start_showing(*this);
  }
  return t_s_wraper_controller_show_alpha::update(step_ms);
}

void s_hero_eyes::on_shown() {
  // With blinking on, a fully shown eyelid starts hiding at once.
  if (b_blink) fade_out(*this);
}

void s_hero_eyes::on_hidden() {
  if (!b_blink) return;
  // Example: a draw of 3.2 sets both values to 3.2, so the eyelid stays hidden for 320 updates
  // before update shows it again.
  f_blink_interval = f_blink_timer = rnd_float_range(1.0f, 5.0f);
  // Updating is turned back on so that the countdown in update runs while the eyelid is hidden.
  enable_update(true);
}

// ---------------------------------------------------------------------------
// Body

s_hero_body::s_hero_body(e_gui::i_gui_env* env) : t_s_wraper_controller_show_alpha(env, hero_fade_step) {}

bool s_hero_body::init_object(bool restored) {
  if (!t_s_wraper_controller_show_alpha::init_object(restored)) {
    show_msg("Cannot initiate hero body");
    return false;
  }
  on_child_event(this, msg_hero_body, restored ? 1 : 0);
  // The defaults are looked up in the lists the child eyes and mouths filled; on a restore the
  // saved index is kept when it already names the default, and otherwise the default replaces it.
  set_eyes(m_def_eyes);
  set_mouth(m_def_mouth);
  return true;
}

// Only the indices are saved; the part lists are rebuilt by registration on load, so an index is a
// position in the registration order.
void s_hero_body::serialise(gui_stream& stream) {
  t_s_wraper_controller_show_alpha::serialise(stream);
  stream.io_text(m_def_eyes);
  stream.io_text(m_def_mouth);
  stream.io_i32(i_cur_eyes);
  stream.io_i32(i_cur_mouth);
  // An index outside -1..4 fails the whole record rather than being clamped; an index inside that
  // range but past the rebuilt count is caught later by switch_part.
  if (stream.is_reading() && (i_cur_eyes < -1 || i_cur_eyes >= max_parts || i_cur_mouth < -1 ||
                              i_cur_mouth >= max_parts))
    stream.fail();
}

bool s_hero_body::on_child_event(e_gui::s_obj* sender, int code, intptr_t param) {
  if (code == msg_hero_mouth) {
    // A sender of the wrong type is ignored, but the code is still reported as handled, so it does
    // not travel further up.
    if (auto* mouth = dynamic_cast<s_hero_mouth*>(sender)) add_part(p_mouths, i_mouth_count, mouth);
    return true;
  }
  if (code == msg_hero_eyes) {
    if (auto* eyes = dynamic_cast<s_hero_eyes*>(sender)) add_part(p_eyes, i_eyes_count, eyes);
    return true;
  }
  return t_s_wraper_controller_show_alpha::on_child_event(sender, code, param);
}

bool s_hero_body::set_param(const std::string& key, const std::string& value) {
  // Base keys come first: a sprite key of the same name never reaches these.
  if (t_s_wraper_controller_show_alpha::set_param(key, value)) return true;
  if (key == "def_eyes") {
    m_def_eyes = value;
    return true;
  }
  if (key == "def_mouth") {
    m_def_mouth = value;
    return true;
  }
  return false;
}

// Example: set_eyes("closed") with no part of that name fades the current eyes and leaves
// i_cur_eyes at -1.
void s_hero_body::set_eyes(const std::string& name) { switch_part(p_eyes, i_eyes_count, i_cur_eyes, name); }

void s_hero_body::set_mouth(const std::string& name) { switch_part(p_mouths, i_mouth_count, i_cur_mouth, name); }

// ---------------------------------------------------------------------------
// Balloon

s_hero_baloon::s_hero_baloon(e_gui::i_gui_env* env) : t_s_wraper_controller_show_alpha(env, hero_fade_step) {}

bool s_hero_baloon::init_object(bool restored) {
  if (!t_s_wraper_controller_show_alpha::init_object(restored)) return false;
  // A balloon without a text child named "txt" keeps an empty handle, and show_message then shows
  // it without setting any text.
  p_text = dynamic_cast<e_gui::s_text*>(p_env->get_child(this, "txt"));
  on_child_event(this, msg_hero_baloon, 0);
  return true;
}

// b_busy is saved, so a balloon that was on screen at save time is not taken as free again after a
// restore.
void s_hero_baloon::serialise(gui_stream& stream) {
  t_s_wraper_controller_show_alpha::serialise(stream);
  stream.io_flag(b_busy);
}

bool s_hero_baloon::update(uint32_t step_ms) {
  // The fade runs first, so the check below sees this update's drawing state.
  const bool answer = t_s_wraper_controller_show_alpha::update(step_ms);
  if (is_draw_enabled()) {
    // Acts only when the modal object is a tooltip object; any other modal object is left alone.
    if (auto* tooltip = dynamic_cast<e_gui::s_tooltips*>(p_env->get_modal_object())) tooltip->keep_hidden();
  }
  return answer;
}

void s_hero_baloon::on_shown() { b_busy = 1; }

void s_hero_baloon::on_hidden() {
  b_busy = 0;
  // Lets the character free its last key once the balloon it hid is gone.
  if (p_hide_listener) p_hide_listener->on_baloon_hidden();
}

// ---------------------------------------------------------------------------
// Character

s_hero_object::s_hero_object(e_gui::i_gui_env* env)
    : t_s_wraper_controller_show_alpha(env, hero_fade_step), m_bodies(11) {
  b_modal = 0;
}

bool s_hero_object::init_object(bool restored) {
  e_engine::i_app* app = p_env->get_app();
  const float w = app ? float(app->get_width()) : 0.0f;
  const float h = app ? float(app->get_height()) : 0.0f;
  // The four corners as x,y pairs; an 800x600 window gives {0,600, 0,0, 800,600, 800,0}, and
  // without an app every corner is 0.
  const float window[8] = {0.0f, h, 0.0f, 0.0f, w, h, w, 0.0f};
  std::copy(window, window + 8, m_rect);
  update_layout();
  if (!t_s_wraper_controller_show_alpha::init_object(restored)) {
    show_msg("Cannot initiate hero object");
    return false;
  }
  // The saved balloon name is resolved only now, after the balloons have registered; the last
  // balloon of that name wins, and a name that matches none leaves no current balloon.
  if (restored && !m_saved_baloon.empty()) {
    p_cur_baloon = nullptr;
    for (uint8_t i = 0; i < i_baloon_count; ++i)
      if (named<s_hero_baloon>(p_baloons[i], m_saved_baloon)) p_cur_baloon = p_baloons[i];
  }
  // A save that holds a modal message without its balloon would leave
  // nothing for a press to hide.
  if (restored && !p_cur_baloon) b_message_modal = 0;
  // Empty eyes and mouth names leave each body's own defaults in place; an unknown body name shows
  // no body.
  set_character(m_body_name, std::string(), std::string());
  if (!restored && b_keep_shown) start_showing(*this);
  // A parameter of 1 on a restore lets the scene above tell a reload from a fresh character.
  on_child_event(this, msg_hero_registers, restored ? 1 : 0);
  return true;
}

void s_hero_object::serialise(gui_stream& stream) {
  t_s_wraper_controller_show_alpha::serialise(stream);
  stream.io_text(m_last_key);
  stream.io_text(m_body_name);
  stream.io_text(m_node_id);
  stream.io_flag(b_keep_shown);
  stream.io_flag(b_message_modal);
  stream.io_f32(f_mouth_phase);
  stream.io_f32(f_mouth_timer);
  stream.io_i32(i_mouth_moves);
  stream.io_flag(b_mouth_open);
  // A handle cannot be saved, so the current balloon is stored by name for init_object to find
  // again.
  const s_hero_baloon* current = p_cur_baloon;
  uint8_t has_baloon = current ? 1 : 0;
  stream.io_flag(has_baloon);
  // Reading clears any earlier name first, so a record whose flag is 0 leaves no balloon to find.
  if (stream.is_reading()) {
    m_saved_baloon.clear();
    if (has_baloon) stream.io_text(m_saved_baloon);
  } else if (has_baloon) {
    std::string name = current->m_object_name;
    stream.io_text(name);
  }
}

bool s_hero_object::update(uint32_t step_ms) {
  // Five moves give five open-close pairs: each switch either opens ("speak") or closes
  // ("normal"), and only a close uses up a move.
  if (i_mouth_moves > 0) {
    // Same fixed 0.01 per update as the eyes: a draw of 0.1 holds the mouth for 10 updates.
    f_mouth_timer = std::max(f_mouth_timer - 0.01f, 0.0f);
    // A timer at zero switches the mouth; a zero phase, which a save may hold, does the same on
    // every update.
    if (f_mouth_timer == 0.0f || f_mouth_phase == 0.0f) {
      if (!b_mouth_open) {
        set_character(std::string(), std::string(), "speak");
        b_mouth_open = 1;
      } else {
        --i_mouth_moves;
        set_character(std::string(), std::string(), "normal");
        b_mouth_open = 0;
      }
      f_mouth_phase = f_mouth_timer = rnd_float_range(0.05f, 0.2f);
    }
  }
  return t_s_wraper_controller_show_alpha::update(step_ms);
}

bool s_hero_object::on_mouse_down(const e_engine::s_point*, int) {
  // Returns true whether or not the message hides, so every press on the character counts as
  // handled.
  if (p_listener && p_listener->can_hide_hero_message()) hide_message();
  return true;
}

bool s_hero_object::on_child_event(e_gui::s_obj* sender, int code, intptr_t param) {
  if (code == msg_hero_body) {
    // The first body of a name stays, while it is there.
    if (auto* body = dynamic_cast<s_hero_body*>(sender)) {
      // emplace keeps the first entry for a name; a later body of that name takes over only when
      // the first one's handle is empty, for instance after a script deleted it.
      auto it = m_bodies.emplace(body->m_object_name, body).first;
      if (!it->second) it->second = body;
    }
    return true;
  }
  if (code == msg_hero_baloon) {
    auto* baloon = dynamic_cast<s_hero_baloon*>(sender);
    // A fourth balloon is not listed and gets no hide listener, but its code still goes on up.
    if (baloon && i_baloon_count < max_baloons) {
      p_baloons[i_baloon_count++] = baloon;
      baloon->p_hide_listener = this;
    }
  }
  return t_s_wraper_controller_show_alpha::on_child_event(sender, code, param);
}

bool s_hero_object::set_param(const std::string& key, const std::string& value) {
  if (t_s_wraper_controller_show_alpha::set_param(key, value)) return true;
  if (key == "def_body") {
    m_body_name = value;
    return true;
  }
  return false;
}

void s_hero_object::on_baloon_hidden() {
  // hide_message has already cleared the current balloon, so the key is freed here; when a newer
  // message has taken a balloon, the key stays so that the message is not shown twice.
  if (!p_cur_baloon) m_last_key.clear();
}

void s_hero_object::show_message(const std::string& key, bool modal) {
  // The same key twice in a row is dropped while its balloon is up or still fading out.
  if (key.empty() || key == m_last_key) return;
  e_engine::i_app* app = p_env->get_app();
  // A key the app has no text for, or whose text is empty, returns before anything fades or
  // changes.
  const char16_t* text = app ? app->get_text(key.c_str()) : nullptr;
  if (!text || !*text) return;
  start_showing(*this);
  s_hero_baloon* free = nullptr;
  // The first registered balloon that is not busy is taken; busy ones are those fully shown or
  // still fading out.
  for (uint8_t i = 0; i < i_baloon_count && !free; ++i)
    if (s_hero_baloon* b = p_baloons[i]; b && !b->b_busy) free = b;
  // Without a balloon nothing is said, and nothing may hold the presses: a
  // modal state with no balloon to hide would take every press for good.
  if (!free) return;
  const bool was_modal = b_message_modal != 0;
  b_message_modal = modal ? 1 : 0;
  // A plain message over a modal one gives the presses back, as hiding the
  // modal one would: the guide covers the window and would keep the focus.
  if (was_modal && !modal && p_parent && p_parent->p_focus == this) p_env->clear_focus(this);
  // The old balloon fades out while the new one fades in; its on_hidden later finds a current
  // balloon and keeps the new key.
  if (s_hero_baloon* current = p_cur_baloon) fade_out(*current);
  p_cur_baloon = free;
  if (e_gui::s_text* txt = free->p_text) {
    if (txt->m_text != text) {
      txt->m_text = text;
      txt->set_text(txt->m_text.c_str());
    }
  }
  start_showing(*free);
  m_last_key = key;
  // Resetting the moves and closing the mouth makes update open it at its next switch and play
  // five fresh open-close pairs.
  i_mouth_moves = mouth_moves;
  b_mouth_open = 0;
  if (p_listener) p_listener->on_hero_message(this, 1);
}

void s_hero_object::hide_message() {
  s_hero_baloon* current = p_cur_baloon;
  // A balloon deleted under its message never reports its fade-out: the
  // message ends here, its key free again.
  const bool gone = p_cur_baloon.is_gone();
  // With no balloon current and none deleted there is nothing to end, so a second call does
  // nothing.
  if (!current && !gone) return;
  // Clearing the modal flag first makes uses_focus false; the focus is then let go only if this
  // character holds it.
  if (b_message_modal) {
    b_message_modal = 0;
    if (p_parent && p_parent->p_focus == this) p_env->clear_focus(this);
  }
  // With b_keep_shown set, the character stays on screen between messages.
  if (!b_keep_shown) fade_out(*this);
  if (current) fade_out(*current);
  // A live balloon frees the key through on_baloon_hidden once it has faded; a deleted one cannot,
  // so the key is freed here.
  if (gone) m_last_key.clear();
  p_cur_baloon = nullptr;
  // Also zeroes the moves, so a message cut short stops talking at once.
  set_mouth_normal();
  if (p_listener) p_listener->on_hero_message(this, 0);
}

void s_hero_object::set_character(const std::string& body, const std::string& eyes, const std::string& mouth) {
  if (!body.empty()) {
    // The old body starts fading even when the new name is unknown, which leaves no body shown and
    // m_body_name unchanged.
    if (s_hero_body* shown = p_cur_body) fade_out(*shown);
    p_cur_body = nullptr;
    auto it = m_bodies.find(body);
    if (s_hero_body* next = it != m_bodies.end() ? it->second.get() : nullptr) {
      p_cur_body = next;
      start_showing(*next);
      m_body_name = body;
    }
  }
  s_hero_body* shown = p_cur_body;
  // The eyes and mouth go to whichever body is current after any switch; without a body they are
  // dropped.
  if (!eyes.empty() && shown) shown->set_eyes(eyes);
  if (!mouth.empty() && shown) shown->set_mouth(mouth);
}

void s_hero_object::set_mouth_normal() {
  set_character(std::string(), std::string(), "normal");
  i_mouth_moves = 0;
}

// ---------------------------------------------------------------------------

e_gui::s_obj* create_hero_object(const char* type_name, e_gui::i_gui_env* env) {
  // Each create_named is tried in turn, and the first whose name matches type_name builds the
  // object; the balloon's null result stands for an unknown name.
  if (e_gui::s_obj* obj = e_gui::create_named<s_hero_object>("hero", type_name, env)) return obj;
  if (e_gui::s_obj* obj = e_gui::create_named<s_hero_body>("hero_body", type_name, env)) return obj;
  if (e_gui::s_obj* obj = e_gui::create_named<s_hero_mouth>("hero_mouth", type_name, env)) return obj;
  if (e_gui::s_obj* obj = e_gui::create_named<s_hero_eyes>("hero_eyes", type_name, env)) return obj;
  return e_gui::create_named<s_hero_baloon>("hero_baloon", type_name, env);
}
