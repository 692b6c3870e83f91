// The inventory panel "panel_objects" ("quest_object_panel_game") of the
// in-game interface: the row of five cells that holds what the player has
// taken. Scene objects fly from the scene into a cell, show a counter of
// found and needed pieces when they stand for a collection ("txt_cnt_1" to
// "txt_cnt_5", the panel's own text children), can be picked up and carried
// on the mouse, and scroll with the interface's buttons "btnLeft" and
// "btnRight". The panel also flies objects onto another item of the panel
// or to a point (connections) and reports their arrival to the scene.
//
// While the panel holds an object, the object's own drawing and updating
// are off: the panel updates, moves and draws it. Flights follow the curve
// from where the object was through (512, 300) to their end, 0.02 per
// update step, with a trail of "shelf_item" particles.
//
// Keys: "offset" x,y: the left edge of the first cell and the cells' middle
// (by default the panel's left edge and middle). Cells are 83 wide, 10 apart.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/e_app.h"
#include "game/base/script_handles.h"
#include "gui/o_button.h"
#include "gui/o_obj.h"
#include "gui/o_text.h"

namespace quest_game {

class s_game_object;
class s_group_object;

// What the panel asks of the scene that owns it. The location scene
// implements it and sets itself as the panel's scene when it initialises.
class s_panel_scene {
 public:
  virtual ~s_panel_scene() = default;
  virtual bool is_brush_active() = 0;
  virtual bool is_hummer_active() = 0;
  virtual bool is_spade_active() = 0;
  // Called with (false, true): the tool is put away and flies back.
  virtual void set_brush(bool on, bool fly_back) = 0;
  virtual void set_hummer(bool on, bool fly_back) = 0;
  virtual void set_spade(bool on, bool fly_back) = 0;
  // The group of that name, or null.
  virtual s_group_object* find_gobj(const std::string& name) = 0;
  // The state first: "" leaves the group without a current state.
  virtual void change_state_gobj(const std::string& state, const std::string& name) = 0;
  // A connection has arrived: (item's group, target's group, 0, target's
  // state) when the target has all its pieces, or (item's group, "", 1, "")
  // for a flight to a point.
  virtual void on_connection_end(const std::string& item, const std::string& target, int32_t kind,
                                 const std::string& target_state) = 0;
  // Whether a change of sub-level runs.
  virtual bool is_sublevel_changing() = 0;
};

// One cell: its centre, the item shown in it and its counter, both held
// weakly (a script may delete either).
struct s_game_ceil_panel_object {
  float x = 0.0f;
  float y = 0.0f;
  script_handles::weak_obj<s_game_object> object;
  script_handles::weak_obj<e_gui::s_text> counter;
};

class s_game_object_panel : public e_gui::s_obj {
 public:
  static constexpr int32_t cell_count = 5;
  // The curve's control point and the flights' step.
  static constexpr float control_x = 512.0f;
  static constexpr float control_y = 300.0f;
  static constexpr float fly_step = 0.02f;

  explicit s_game_object_panel(e_gui::i_gui_env* env);

  // Places the cells and finds their counters ("Cannot find in object
  // panel - '%s'" for a missing one); restored, finds the items again by
  // their groups' names.
  bool init_object(bool restored) override;
  // The object's record; scroll position, item count, cell geometry, the
  // items' and the held item's group names.
  void serialise(gui_stream& stream) override;
  // The listed items, the panel's own drawing, the held item last.
  bool draw() override;
  // Flights to the cells, the items' own updates and the connections.
  bool update(uint32_t step_ms) override;
  // The hover text of the item under the cursor.
  bool on_mouse_move(const e_engine::s_point* pos) override;
  // Puts an active tool away, or puts the held item back, or picks up a
  // whole item from its cell.
  bool on_mouse_down(const e_engine::s_point* pos, int button) override;
  bool on_unfocus_event() override;
  bool uses_focus() override { return true; }
  // gui_msg_button_released from a scroll button scrolls unless an item is
  // held.
  bool on_child_event(e_gui::s_obj* sender, int code, intptr_t param) override;
  bool set_param(const std::string& key, const std::string& value) override;

  // Keeps the scroll button (or none) and disables it until there is
  // something to scroll to.
  void set_btn_left(e_gui::s_button* button);
  void set_btn_right(e_gui::s_button* button);
  // One cell back (nothing at the first) or forward (not past the last
  // five items).
  void scroll_prev();
  void scroll_next();
  // The cell items from `first` on go into the cells; the scroll buttons
  // are enabled when there is somewhere to go.
  void refresh_cells();
  // Each cell's counter written again.
  void refresh_counters();

  // Lists the object (once per group), takes it over from the scene and
  // scrolls to the end: a cell item then flies into its cell.
  void add_item(s_game_object* obj);
  // The listed object of the same group (or the object, added) goes on the
  // mouse.
  void hold_item(s_game_object* obj);
  // The held item, if any, is let go where it is.
  void release_held();
  // The first listed object of the group leaves the panel.
  void remove_item(const std::string& name);
  // A listed object changed its state: the new state object takes its place.
  void replace_item(s_game_object* old_obj, s_game_object* new_obj);
  // The first listed object of the group, or null.
  s_game_object* find_item(const std::string& name) const;
  bool contains(const s_game_object* obj) const;
  // Flies the object onto the listed item of the group, which counts it.
  void connect_to_item(const std::string& target_name, s_game_object* obj);
  // Flies the object to the point.
  void connect_to_point(const e_engine::s_point& point, s_game_object* obj);

  s_game_ceil_panel_object cells[cell_count];
  // The scene that set itself here; it serves the panel as an s_panel_scene.
  script_handles::weak_obj<e_gui::s_obj> scene;
  float spare[2] = {0.0f, 0.0f};
  float cell_gap = 10.0f;
  float cell_size = 83.0f;
  float offset[2] = {0.0f, 0.0f};
  uint8_t has_offset = 0;  // "offset" was given, or read from a save
  std::vector<std::string> saved_item_names;
  std::string held_name;
  int32_t first = 0;                  // the cell item shown in the first cell
  int32_t shown_count = 0;            // listed items that stand in cells
  // The listed items: the scene's objects, held weakly, as a script may
  // delete any of them (or the whole scene); the gone ones are dropped.
  std::vector<script_handles::weak_obj<s_game_object> > items;
  script_handles::weak_obj<e_gui::s_button> btn_left;
  script_handles::weak_obj<e_gui::s_button> btn_right;
  script_handles::weak_obj<s_game_object> held;  // the item carried on the mouse, also listed

 private:
  s_panel_scene* owner() const;
  // Drops the listed items that have gone (true when there were some); the
  // count of items in cells follows the live ones.
  bool drop_gone_items();
  // The live listed items, in order.
  std::vector<s_game_object*> live_items() const;
  void clamp_first();
  void scroll_to_end();
  // Puts the object (or none) into the cell: the object that was there
  // fades out unless it is held, a cell item fades in and shows its count.
  void set_cell(int32_t index, s_game_object* obj);
  void write_counter(const s_game_ceil_panel_object& cell);
  // The cell whose square holds the point, or -1.
  int32_t cell_at(const e_engine::s_point& pos) const;
  // One step of a flight toward the end point, with its trail.
  void fly(s_game_object* obj, float end_x, float end_y);
  // A connection has arrived.
  void arrive(s_game_object* obj);
  // The object was a cell item in the panel: one fewer stands in cells.
  void leave_cells(s_game_object* obj);
};

}  // namespace quest_game
