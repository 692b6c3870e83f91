/*
 * Drives the button through its four looks: mouse and focus handlers call change_state, which
 * stores the old look's frame and zeroes i_fade; update raises i_fade towards the colour's alpha,
 * and draw, while the two differ, lays the new frame over the old one with its alpha scaled by the
 * fade. The caption is shifted by (1, 1) while pressed, and a press released over the button is
 * reported to the parent.
 */
#include "gui/o_button.h"

#include "engine/e_image.h"
#include "engine/e_log.h"
#include "engine/e_text.h"
#include "gui/gui_codes.h"
#include "gui/gui_stream.h"
#include "gui/i_gui_env.h"
#include "gui/o_common.h"

namespace e_gui {

namespace {

// Frames for the states disabled, normal, hover, pressed by column count.
void frames_for_columns(int32_t columns, int32_t frames[4]) {
  // Rows are for 2, 3 and 4 columns; any other count gives frame 1 to every state. With 3 columns,
  // disabled and normal show 1, hover 2 and pressed 3.
  static const int32_t table[3][4] = {{1, 1, 2, 2}, {1, 1, 2, 3}, {1, 2, 3, 4}};
  for (int i = 0; i < 4; ++i) frames[i] = (columns >= 2 && columns <= 4) ? table[columns - 2][i] : 1;
}

}  // namespace

s_button::s_button(i_gui_env* env) : s_sprite(env) {
  b_use_focus = 1;
  b_modal = 0;
}

bool s_button::set_param(const std::string& key, const std::string& value) {
  s_sprite::set_param(key, value);
  if (key == "key_text") {
    m_text_key = value;
  } else if (key == "font") {
    m_font.replace(p_env->get_app(), value);
  } else if (key == "key_text_tooltips") {
    m_tooltip_key = value;
  } else {
    return false;
  }
  return true;
}

void s_button::update_layout() {
  s_sprite::update_layout();
  // Without an image the frames keep their previous values.
  if (p_img) frames_for_columns(p_img->get_columns(), i_frames);
  e_engine::i_app* app = p_env->get_app();
  if (app && m_font.p_font && !m_text_key.empty()) {
    // The text module is made once and kept across layouts; the font is handed to it on every
    // layout.
    if (!p_caption) p_caption = app->create_text_module();
    if (p_caption) {
      m_font.hand_to(app, p_caption);
      if (const char16_t* text = app->get_text(m_text_key.c_str())) {
        const float left = m_rect[2], top = m_rect[3];
        const float width = m_rect[6] - left, height = m_rect[1] - top;
        p_caption->set_text(text, left, top, width);
        p_caption->align_horizontal(0, left, width);
        p_caption->align_vertical(0, top, height);
        update_vertices();
      }
    }
  }
  // Fade equal to alpha means nothing to cross-fade, so a fresh layout starts with no fade
  // pending.
  i_fade = static_cast<int32_t>(i_color >> 24);
}

void s_button::serialise(gui_stream& stream) {
  s_sprite::serialise(stream);
  uint8_t state = static_cast<uint8_t>(i_button_state);
  stream.io_u8(state);
  for (int32_t& f : i_frames) stream.io_i32(f);
  stream.io_i32(i_prev_frame);
  stream.io_i32(i_fade);
  stream.io_u8(b_reserved);
  stream.io_text(m_tooltip_key);
  stream.io_text(m_text_key);
  io_font_name(stream, p_caption ? p_caption->get_font() : nullptr, *this);
  // Only a successful read sets the state; writing leaves it alone.
  if (!stream.is_reading() || !stream.is_ok()) return;
  if (state > state_pressed) {
    // The state picks a frame; an unknown one would read past the table.
    write_log("> button '%s': unknown state %u read as normal\n", m_object_name.c_str(), unsigned(state));
    state = state_normal;
  }
  i_button_state = state;
}

bool s_button::draw() {
  const uint32_t alpha = i_color >> 24;
  // A fade is pending: the old frame is drawn at full alpha, then the new one over it at alpha *
  // i_fade / 255, e.g. alpha 200 and fade 100 give 78.
  if (static_cast<uint32_t>(i_fade) != alpha) {
    m_frame.col = static_cast<float>(i_prev_frame);
    s_sprite::draw();
    const uint32_t faded = (alpha * static_cast<uint32_t>(i_fade) / 255u) & 0xFFu;
    i_color = faded << 24 | (i_color & 0x00FFFFFFu);
  }
  m_frame.col = static_cast<float>(i_frames[i_button_state]);
  s_sprite::draw();
  // The stored alpha is put back, so the scaling never builds up across frames and the caption is
  // drawn unfaded.
  i_color = alpha << 24 | (i_color & 0x00FFFFFFu);
  if (p_caption) {
    if (e_engine::i_graph* graph = p_env->get_graph()) {
      select_blend(graph, i_mode);
      graph->set_color_argb(i_color);
      p_caption->draw(graph, i_state == e_engine::anim_playing);
    }
  }
  return false;
}

bool s_button::update(uint32_t step_ms) {
  if (!is_draw_enabled()) return false;
  // The hover look refused while the parent animated, or taken away under a
  // cursor that has not moved since: a press there must still count.
  if (i_button_state == state_normal && !is_parent_animating() && rests_under_cursor(*this))
    change_state(state_hover);
  const int32_t alpha = static_cast<int32_t>(i_color >> 24);
  // From 0 against alpha 255 the fade takes 17 steps of 15 and stops exactly at alpha, which ends
  // the cross-fade in draw.
  i_fade = i_fade + fade_step < alpha ? i_fade + fade_step : alpha;
  p_env->set_dirty();
  return s_sprite::update(step_ms);
}

void s_button::release() {
  s_sprite::release();
  e_engine::i_app* app = p_env->get_app();
  m_font.release(app);
  if (p_caption && app) app->release_text_module(p_caption);
  p_caption = nullptr;
}

void s_button::change_state(int32_t state) {
  // Undoes the (1, 1) shift from on_mouse_down whenever the current state is pressed, whatever
  // state comes next.
  if (i_button_state == state_pressed && p_caption) p_caption->translate(-1.0f, -1.0f);
  // Repeating the current state starts no new fade.
  if (i_button_state != state) {
    i_prev_frame = i_frames[i_button_state];
    i_fade = 0;
  }
  i_button_state = state;
}

void s_button::enable(bool flag) {
  if (flag) {
    // Hovered or pressed under the resting cursor, it keeps its look, so the
    // next press there counts; anything else (a look read from a save, say)
    // becomes normal.
    const bool held = i_button_state == state_hover || i_button_state == state_pressed;
    if (!held || !rests_under_cursor(*this)) change_state(state_normal);
    b_use_focus = 1;
  } else {
    change_state(state_disabled);
    b_use_focus = 0;
    p_env->clear_focus(this);
  }
}

bool s_button::is_parent_animating() const { return p_parent && p_parent->i_state == e_engine::anim_playing; }

void s_button::show_tooltip() {
  // Passes the key's character buffer as the message; an empty key sends nothing.
  if (!m_tooltip_key.empty()) p_env->send_modal_message(reinterpret_cast<intptr_t>(m_tooltip_key.c_str()));
}

void s_button::hide_tooltip() { p_env->send_modal_message(0); }

bool s_button::on_mouse_move(const e_engine::s_point* pos) {
  if (i_button_state == state_disabled) return false;
  // Leaving the button turns any look back to normal, a pressed one too, so a release elsewhere is
  // not reported.
  if (!hit_test(pos->x, pos->y)) {
    change_state(state_normal);
    return false;
  }
  if (i_button_state == state_pressed) return false;
  // The move is consumed without a look change while the parent animates; update gives the hover
  // look once the animation stops.
  if (is_parent_animating()) return true;
  change_state(state_hover);
  return true;
}

bool s_button::on_mouse_down(const e_engine::s_point* pos, int button) {
  // Only a negative button code over a hovered button starts a press.
  if (i_button_state != state_hover || button >= 0 || !hit_test(pos->x, pos->y)) return false;
  if (is_parent_animating()) return true;
  if (p_caption) p_caption->translate(1.0f, 1.0f);
  change_state(state_pressed);
  return true;
}

bool s_button::on_mouse_up(const e_engine::s_point*, int button) {
  if (button >= 0 || i_button_state != state_pressed) return false;
  // The press ended over the button (a move off it would have ended it as
  // normal): hovered again even while the parent animates, so the next
  // press without a move counts.
  change_state(state_hover);
  if (p_parent) p_parent->on_child_event(this, gui_msg_button_released, 0);
  return true;
}

bool s_button::on_focus_gained() {
  if (i_button_state == state_disabled) return false;
  // The tooltip is shown even when the hover look is held back.
  if (!is_parent_animating()) change_state(state_hover);
  show_tooltip();
  return false;
}

bool s_button::on_focus_lost() {
  if (i_button_state != state_disabled) {
    change_state(state_normal);
    hide_tooltip();
  }
  return s_sprite::on_focus_lost();
}

bool s_button::on_unfocus_event() {
  hide_tooltip();
  return s_sprite::on_unfocus_event();
}

void s_button::update_vertices() {
  s_sprite::update_vertices();
  if (p_caption) p_caption->transform(m_matrix);
}

s_obj* create_button(const char* type_name, i_gui_env* env) { return create_named<s_button>("button", type_name, env); }

}  // namespace e_gui
