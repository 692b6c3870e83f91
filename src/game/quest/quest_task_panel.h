// The task list "panel_tasks" ("quest_task_panel_game") of the in-game
// interface: at most five one-line tasks stacked from the panel's top edge,
// each a "quest_task" line. The location's script adds, removes, disables
// and enables tasks by name through the scene. New tasks appear at the top,
// disabled tasks are drawn faded (alpha 125) below the open ones, and a
// removed task leaves no gap.
//
// The lines are the panel's children; they never move: reordering exchanges
// what two lines hold (name, text, enabled flag). A free line is named
// "__task_empty" and shows nothing.
//
// Keys: "font" (required), "mode" (the lines' blend mode) and
// "line_height" (14 by default).
#pragma once

#include <cstdint>
#include <string>

#include "gui/o_text.h"

namespace e_engine {
class i_font;
}

namespace quest_game {

// One line of the task list.
class s_task : public e_gui::s_text {
 public:
  static constexpr const char* free_name = "__task_empty";

  explicit s_task(e_gui::i_gui_env* env) : s_text(env) {}

  // The text's record, then the enabled flag.
  void serialise(gui_stream& stream) override;

  // The flag, and alpha 255 (open) or 125 (disabled).
  void set_enabled(uint8_t flag);
  // Back to a free line: no text, the free name, open.
  void clear_task();
  // Takes the task: the text of the key and the task's name. False, and
  // nothing changed, when the key has no text or an empty one.
  bool set_task_text(const std::string& name, const std::string& key);
  // Shows the text, keeping it for layout updates and saves.
  void show_text(const std::u16string& text);

  bool is_free() const { return m_object_name == free_name; }

  uint8_t enabled = 1;
};

class s_game_task_panel : public e_gui::s_obj {
 public:
  static constexpr int32_t line_count = 5;

  explicit s_game_task_panel(e_gui::i_gui_env* env);

  // Needs its font ("Cannot initiate task panel" and false without one).
  // Takes the "quest_task" children it has as its lines, in child order,
  // and makes free lines for the ones missing: five on a fresh start, none
  // on a second initialisation, the lost ones of a damaged save.
  bool init_object(bool restored) override;
  // The object's record, then the line height, the mode and the font's name.
  void serialise(gui_stream& stream) override;
  // Gives the font back.
  void release() override;
  bool set_param(const std::string& key, const std::string& value) override;
  void on_child_removed(e_gui::s_obj* child) override;

  // A new task at the top, with the effect "add_task" and the sound
  // "q_to_task". Ignored when the name is shown or five tasks are; a key
  // without text shows "Please add text for task '%s' (key text -'%s')".
  void add_task(const std::string& name, const std::string& key);
  // Removes the task (effect "del_task" where it stood) and closes the gap.
  void del_task(const std::string& name);
  // Opens (non-zero) or disables the task; disabled tasks sink below the
  // open ones.
  void enable_task(const std::string& name, uint8_t flag);

  // Exchanges what two lines hold.
  void swap_tasks(s_task* a, s_task* b);
  // Moves every task up over the free lines above it, keeping their order.
  void pack_tasks();
  // Moves the disabled tasks below the open ones, each group in its order.
  void order_tasks();
  // The line that has just taken a task travels to the top; the others move
  // down one line. Then order_tasks.
  void insert_task_at_top(s_task* line);

  float line_height = 14.0f;
  s_task* tasks[line_count] = {};
  e_engine::i_font* font = nullptr;  // one reference held
  int8_t mode = 0;

 private:
  // A free line placed at index i under the top edge.
  s_task* make_line(int32_t i);
  // The line holding the task of that name, or null.
  s_task* find_task(const std::string& name) const;
};

// "quest_task_panel_game" and "quest_task"; null for any other type name.
e_gui::s_obj* create_task_object(const char* type_name, e_gui::i_gui_env* env);

}  // namespace quest_game
