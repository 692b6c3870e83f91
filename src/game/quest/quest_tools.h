// The location scene's tools (the brush, the hammer and the spade): the
// interface's buttons and their blocked twins, the sprites that fly a tool
// back to its button, which tool is in hand, and the two timers of a tool's
// life: a left press with a tool plays the tool's sound at once and is
// delivered tool_time later; drop_time after a tool was applied it is put
// away. The scene owns one and saves its fields in its own record.
#pragma once

#include <cstdint>
#include <string>

#include "engine/e_app.h"
#include "game/base/script_handles.h"
#include "gui/o_button.h"

namespace quest_game {

class s_unical_gobj;

// What the tools ask of their scene.
class i_tool_host {
 public:
  // The application (cursor, sounds), or null.
  virtual e_engine::i_app* host_app() = 0;
  // A tool was put away: the interface keeps its tool panel in a while.
  virtual void on_tool_put_away() = 0;

 protected:
  ~i_tool_host() = default;
};

class s_tool_state {
 public:
  static constexpr float tool_time = 0.3f;
  static constexpr float drop_time = 0.6f;

  // Tested in this order wherever "the active tool" is asked for.
  enum tool_id : int32_t { brush = 0, hummer = 1, spade = 2 };
  // A tool's cursor, sound, effect and slots.
  struct tool;

  explicit s_tool_state(i_tool_host& host) : m_host(host) {}
  s_tool_state(const s_tool_state&) = delete;
  s_tool_state& operator=(const s_tool_state&) = delete;

  bool is_tool_timer_armed() const { return tool_delay != 0.0f && tool_left != 0.0f; }
  bool is_drop_timer_armed() const { return drop_delay != 0.0f && drop_left != 0.0f; }
  bool any_in_hand() const { return brush_on || hummer_on || spade_on; }
  // The first active tool, or null.
  const tool* active() const;
  // The active tool's action and action state ("brush", "on_user_brush");
  // false, with both left alone, without a tool.
  bool action(std::string& action, std::string& state) const;
  // The action state of the named tool while its button is enabled
  // ("on_user_brush"), else null.
  const char* ready_state(const std::string& name) const;

  // A tool on (its cursor, its flag, its button disabled) or off (the held
  // press dropped, cursor "arrow"; the sprite flies from the cursor back to
  // the button, or the button is enabled at once; then the host hears).
  void set(tool_id id, bool on, bool fly_back);
  // The active tool, if any, is put away.
  void put_away(bool fly_back);
  // The interface's command to take a tool: only with no other tool and no
  // item in hand.
  void take(tool_id id, bool item_held);
  // Enabling a tool button also hides its blocked twin.
  void enable(tool_id id, bool flag);
  // The blocked twin enabled, drawn and updated, or none of these.
  void show_blocked(tool_id id, bool flag);
  // A sprite has landed: its tool's button is enabled again.
  void on_sprite_landed(const s_unical_gobj* sprite);

  // A left press on the scene: with the tool timer running it is swallowed;
  // with a tool in hand the tool's sound plays and the timer starts. False,
  // with nothing done, without a tool.
  bool hold_press();
  // The tool was applied: the drop timer starts.
  void start_drop() { drop_delay = drop_left = drop_time; }
  // One update step of the tool timer: true when the held press is due, with
  // the active tool's effect (null without a tool) in `effect`.
  bool step_tool_timer(const char*& effect);
  // One update step of the drop timer; the tool is put away when it ends.
  void step_drop_timer();

  script_handles::weak_obj<e_gui::s_button> btn_brush;
  script_handles::weak_obj<e_gui::s_button> btn_hummer;
  script_handles::weak_obj<e_gui::s_button> btn_spade;
  script_handles::weak_obj<e_gui::s_button> btn_brush_blocked;
  script_handles::weak_obj<e_gui::s_button> btn_hummer_blocked;
  script_handles::weak_obj<e_gui::s_button> btn_spade_blocked;
  script_handles::weak_obj<s_unical_gobj> obj_brush;
  script_handles::weak_obj<s_unical_gobj> obj_hummer;
  script_handles::weak_obj<s_unical_gobj> obj_spade;
  uint8_t brush_on = 0;
  uint8_t hummer_on = 0;
  uint8_t spade_on = 0;
  float tool_delay = 0.0f;
  float tool_left = 0.0f;
  float drop_delay = 0.0f;
  float drop_left = 0.0f;

 private:
  void set_tool(const tool& t, bool on, bool fly_back);
  void enable_tool(const tool& t, bool flag);
  void show_blocked_tool(const tool& t, bool flag);

  i_tool_host& m_host;
};

}  // namespace quest_game
