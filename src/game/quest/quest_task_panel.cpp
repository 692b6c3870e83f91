/*
 * Keeps up to five task lines in a fixed array whose index order is the order shown, and moves
 * tasks only by exchanging the contents of two lines through swap_tasks. add_task fills the first
 * free line and lifts it with insert_task_at_top, del_task frees a line and closes the gap with
 * pack_tasks, and order_tasks then keeps open tasks above disabled ones. A slot goes null when its
 * child is removed, and every loop skips null slots or stops at them.
 */
#include "game/quest/quest_task_panel.h"

#include <cstdlib>
#include <cstring>

#include "engine/e_font.h"
#include "engine/e_log.h"
#include "gui/gui_stream.h"
#include "gui/i_gui_env.h"
#include "gui/o_common.h"

namespace quest_game {

namespace {

const char task_sound[] = "data\\sound\\quest\\q_to_task.ogg";
constexpr float open_alpha = 255.0f;
constexpr float disabled_alpha = 125.0f;

}  // namespace

// ---------------------------------------------------------------------------
// A line

void s_task::serialise(gui_stream& stream) {
  s_text::serialise(stream);
  stream.io_u8(enabled);
}

void s_task::set_enabled(uint8_t flag) {
  enabled = flag;
  // c[0] of the frame holds the line's alpha; the rebuild event makes the line take the new value.
  m_frame.c[0] = flag ? open_alpha : disabled_alpha;
  dispatch_event(gui_event_rebuild, 0);
}

void s_task::show_text(const std::u16string& text) {
  m_text = text;
  set_text(m_text.c_str());
}

void s_task::clear_task() {
  show_text(u"");
  m_object_name = free_name;
  set_enabled(1);
}

bool s_task::set_task_text(const std::string& name, const std::string& key) {
  e_engine::i_app* app = p_env->get_app();
  const char16_t* text = app ? app->get_text(key.c_str()) : nullptr;
  // Returns before anything is touched, so the line stays free when there is no app or the key has
  // no text.
  if (!text || !*text) return false;
  show_text(text);
  m_object_name = name;
  return true;
}

// ---------------------------------------------------------------------------
// The panel

s_game_task_panel::s_game_task_panel(e_gui::i_gui_env* env) : s_obj(env) { b_modal = 0; }

bool s_game_task_panel::set_param(const std::string& key, const std::string& value) {
  s_obj::set_param(key, value);
  if (key == "font") {
    // Asking for the same font again keeps the reference already held instead of releasing it and
    // fetching it anew.
    if (font && font->get_name() && value == font->get_name()) return true;
    e_engine::i_app* app = p_env->get_app();
    if (!app) return true;
    if (font) app->release_font(font);
    font = app->get_font(value.c_str());
  } else if (key == "mode") {
    mode = static_cast<int8_t>(std::atoi(value.c_str()));
  } else if (key == "line_height") {
    line_height = float(std::atof(value.c_str()));
  } else {
    return false;
  }
  return true;
}

bool s_game_task_panel::init_object(bool restored) {
  if (!s_obj::init_object(restored) || !font) {
    show_msg("Cannot initiate task panel");
    return false;
  }
  // The lines it has (from a save, or from an earlier initialisation), then
  // free ones for those missing.
  int32_t n = 0;
  for (e_gui::s_obj* child : m_children) {
    auto* line = dynamic_cast<s_task*>(child);
    // Only the first five line children, in child order, are taken; any further ones stay children
    // but are never used.
    if (line && n < line_count) tasks[n++] = line;
  }
  const bool had_lines = n > 0;
  // For example, a save holding three lines gets new free lines at indices 3 and 4.
  for (; n < line_count; ++n) tasks[n] = make_line(n);
  if (had_lines) {
    // A damaged save may hold its tasks out of order.
    pack_tasks();
    order_tasks();
  }
  return true;
}

s_task* s_game_task_panel::make_line(int32_t i) {
  auto* line = static_cast<s_task*>(create_task_object("quest_task", p_env));
  line->m_object_name = s_task::free_name;
  // As wide as the panel's top edge, line_height high, i lines down.
  const float y = float(i) * line_height;
  const float left = m_rect[2], left_top = m_rect[3] + y;
  const float right = m_rect[6], right_top = m_rect[7] + y;
  // Each point pair sits in the same slots as in the panel's own rectangle, with the top edge at
  // slots 2-3 and 6-7; with line_height 14 and i 2 the line spans from 28 to 42 below the panel's
  // top edge.
  const float rect[8] = {left,  left_top + line_height,  left,  left_top,
                         right, right_top + line_height, right, right_top};
  std::memcpy(line->m_rect, rect, sizeof rect);
  line->i_mode = mode;
  line->set_param("font", font->get_name());
  // The line is attached before init_object, so it is a child that a later initialisation of the
  // panel finds in m_children.
  p_env->attach_object(this, line);
  line->update_layout();
  line->init_object(false);
  return line;
}

void s_game_task_panel::serialise(gui_stream& stream) {
  s_obj::serialise(stream);
  stream.io_f32(line_height);
  uint8_t m = static_cast<uint8_t>(mode);
  stream.io_u8(m);
  // The stream reads or writes through the reference, so copying the value back lets a load set
  // the mode.
  mode = static_cast<int8_t>(m);
  e_gui::io_font_name(stream, font, *this);
}

void s_game_task_panel::release() {
  s_obj::release();
  e_engine::i_app* app = p_env->get_app();
  if (font && app) app->release_font(font);
  font = nullptr;
}

void s_game_task_panel::on_child_removed(e_gui::s_obj* child) {
  for (s_task*& line : tasks)
    if (line == child) line = nullptr;
}

s_task* s_game_task_panel::find_task(const std::string& name) const {
  if (name == s_task::free_name) return nullptr;
  for (s_task* line : tasks)
    if (line && line->m_object_name == name) return line;
  return nullptr;
}

void s_game_task_panel::add_task(const std::string& name, const std::string& key) {
  if (find_task(name)) return;
  s_task* line = nullptr;
  for (s_task* t : tasks) {
    if (t && t->is_free()) {
      line = t;
      break;
    }
  }
  // No free line means five tasks are already shown, so the task is dropped without a message.
  if (!line) return;
  if (!line->set_task_text(name, key)) {
    show_msg("Please add text for task '%s' (key text -'%s')", name.c_str(), key.c_str());
    return;
  }
  insert_task_at_top(line);
  // Looked up again because insert_task_at_top has moved the task's contents to another line,
  // usually the top one.
  if (s_task* now = find_task(name)) p_env->start_emmiter(&now->m_center, "add_task");
  if (e_engine::i_app* app = p_env->get_app()) app->play_sound(task_sound, false);
}

void s_game_task_panel::del_task(const std::string& name) {
  if (s_task* line = find_task(name)) {
    p_env->start_emmiter(&line->m_center, "del_task");
    line->clear_task();
  }
  pack_tasks();
}

void s_game_task_panel::enable_task(const std::string& name, uint8_t flag) {
  s_task* line = find_task(name);
  if (!line) return;
  line->set_enabled(flag);
  order_tasks();
}

void s_game_task_panel::swap_tasks(s_task* a, s_task* b) {
  if (!a || !b || a == b) return;
  std::swap(a->m_object_name, b->m_object_name);
  const std::u16string text_a = a->m_text;
  a->show_text(b->m_text);
  b->show_text(text_a);
  const uint8_t enabled_a = a->enabled;
  a->set_enabled(b->enabled);
  b->set_enabled(enabled_a);
}

void s_game_task_panel::pack_tasks() {
  // `gap` is the first free line above a task still to move up.
  int32_t gap = -1;
  for (int32_t i = 0; i < line_count; ++i) {
    if (!tasks[i]) continue;
    if (tasks[i]->is_free()) {
      if (gap < 0) gap = i;
    } else if (gap >= 0) {
      swap_tasks(tasks[gap], tasks[i]);
      // Every line between the gap and i was free, so the next one is.
      ++gap;
      while (gap < i && !tasks[gap]) ++gap;
    }
  }
}

void s_game_task_panel::order_tasks() {
  for (int32_t i = 0; i < line_count; ++i) {
    if (!tasks[i] || tasks[i]->is_free()) return;
    if (tasks[i]->enabled) continue;
    for (int32_t j = i + 1; j < line_count; ++j) {
      if (!tasks[j] || tasks[j]->is_free()) break;
      if (!tasks[j]->enabled) continue;
      // The disabled task at i changes places with the next open task below it; for example
      // [disabled D, open A, open B] becomes [A, D, B] and then [A, B, D].
      swap_tasks(tasks[j], tasks[i]);
      break;
    }
  }
}

void s_game_task_panel::insert_task_at_top(s_task* line) {
  for (int32_t i = 0; i < line_count; ++i) {
    if (!tasks[i] || tasks[i]->is_free()) break;
    swap_tasks(tasks[i], line);
  }
  order_tasks();
}

e_gui::s_obj* create_task_object(const char* type_name, e_gui::i_gui_env* env) {
  if (e_gui::s_obj* obj = e_gui::create_named<s_game_task_panel>("quest_task_panel_game", type_name, env)) return obj;
  return e_gui::create_named<s_task>("quest_task", type_name, env);
}

}  // namespace quest_game
