/*
 * Runs the inventory panel. It keeps a weakly held list of scene objects and places the live ones
 * that have in_cells set into the five cells, starting from `first`. While the panel holds these
 * objects their own drawing and updating are off, so the panel flies, updates and draws them.
 * add_item, hold_item, connect_to_item and connect_to_point take an object over, and most changes
 * end in refresh_cells, which repacks the cells, rewrites the counters and sets the scroll
 * buttons. A save keeps only group names, which init_object turns back into the groups' current
 * state objects.
 */
#include "game/quest/quest_object_panel.h"

#include <cstdio>

#include "engine/e_log.h"
#include "engine/e_random.h"
#include "game/base/wraper_controller.h"
#include "gui/e_anim_controller.h"
#include "gui/gui_codes.h"
#include "gui/gui_stream.h"
#include "gui/i_gui_env.h"
#include "game/quest/quest_group.h"
#include "game/quest/quest_object.h"

namespace quest_game {

namespace {

const char source_name[] = "quest_object_panel.cpp";
const char to_panel_sound[] = "data\\sound\\quest\\q_to_panel.ogg";
const char connection_sound[] = "data\\sound\\quest\\q_obj_to_obj_panel.ogg";

// An object whose own animation plays is neither advanced along a flight nor snapped into its
// cell.
bool anim_playing(const s_game_object* obj) { return obj->i_state == e_engine::anim_playing; }

// The tools' own flights arrive without the connection's sound.
bool is_tool(const std::string& go) { return go == "brush" || go == "hummer" || go == "spade"; }

// Each channel of a times b / 255.
uint32_t multiply_colours(uint32_t a, uint32_t b) {
  // Every product is at most 255 * 255, and the result of each channel fits back into 8 bits. For
  // example, channel 0x80 times 0x80 gives 16384 / 255 = 64 (0x40), and anything times 0xFF is
  // unchanged.
  uint32_t out = 0;
  for (int shift = 0; shift < 32; shift += 8) out |= (((a >> shift) & 0xFFu) * ((b >> shift) & 0xFFu) / 255u) << shift;
  return out;
}

}  // namespace

s_game_object_panel::s_game_object_panel(e_gui::i_gui_env* env) : s_obj(env) { b_modal = 0; }

// Null when the scene has gone or is not an s_panel_scene, and every caller checks for that.
s_panel_scene* s_game_object_panel::owner() const { return dynamic_cast<s_panel_scene*>(scene.get()); }

// Handles whose objects have been deleted read as null and are skipped, so the result keeps the
// list's order without gaps.
std::vector<s_game_object*> s_game_object_panel::live_items() const {
  std::vector<s_game_object*> live;
  live.reserve(items.size());
  for (s_game_object* obj : items)
    if (obj) live.push_back(obj);
  return live;
}

bool s_game_object_panel::drop_gone_items() {
  const std::vector<s_game_object*> live = live_items();
  // Equal sizes mean nothing has gone, so the list and the count stay as they are.
  if (live.size() == items.size()) return false;
  items.assign(live.begin(), live.end());
  shown_count = 0;
  // A gone object may have stood in a cell, so the count is rebuilt from the survivors instead of
  // decremented, and `first` is then clamped to it.
  for (s_game_object* obj : live) shown_count += obj->in_cells ? 1 : 0;
  clamp_first();
  return true;
}

bool s_game_object_panel::set_param(const std::string& key, const std::string& value) {
  // The base object always sees the key; only "offset" makes this return true. has_offset then
  // stops init_object from replacing it with the default.
  s_obj::set_param(key, value);
  if (key != "offset") return false;
  parse_floats(offset, value.c_str(), value.size());
  has_offset = 1;
  return true;
}

// ---------------------------------------------------------------------------
// Start and record

bool s_game_object_panel::init_object(bool restored) {
  if (!has_offset) {
    // Without "offset" the cells start at the panel's left edge, on its middle.
    offset[0] = m_rect[2];
    offset[1] = m_center.y;
  }
  // The first centre is half a cell past the offset. For example, an offset of 100 puts the
  // centres at 141.5, 234.5, 327.5, 420.5 and 513.5, since each step is 83 + 10.
  float x = offset[0] + cell_size * 0.5f;
  for (int32_t i = 0; i < cell_count; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "txt_cnt_%d", int(i + 1));
    cells[i].counter = dynamic_cast<e_gui::s_text*>(p_env->get_child(this, name));
    // A missing counter is reported, but the cell still works with a null counter, which
    // write_counter skips.
    if (!cells[i].counter) show_msg("Cannot find in object panel - '%s'", name);
    cells[i].x = x;
    cells[i].y = offset[1];
    x += cell_gap + cell_size;
  }
  if (!s_obj::init_object(restored)) return false;
  // serialise only read group names. Each one becomes its group's current state object, skipping
  // unknown groups, groups without a current state and objects already listed.
  if (restored && !saved_item_names.empty()) {
    s_panel_scene* s = owner();
    for (const std::string& name : saved_item_names) {
      s_group_object* group = s ? s->find_gobj(name) : nullptr;
      if (group && group->current && !contains(group->current)) items.push_back(group->current);
    }
    saved_item_names.clear();
    if (!held_name.empty()) {
      // The held item comes back only when its group has a current state
      // object among the items.
      s_group_object* group = s ? s->find_gobj(held_name) : nullptr;
      held = group && contains(group->current) ? group->current : nullptr;
      held_name.clear();
    }
    // The counts follow the items found again.
    shown_count = 0;
    // The saved count and `first` are replaced by what was actually found: `first` is made
    // non-negative and clamped.
    for (s_game_object* obj : live_items()) shown_count += obj->in_cells ? 1 : 0;
    if (first < 0) first = 0;
    clamp_first();
  }
  refresh_cells();
  return true;
}

void s_game_object_panel::serialise(gui_stream& stream) {
  s_obj::serialise(stream);
  // Reading and writing go through the same calls in the same order, so the record's layout is
  // this sequence.
  stream.io_i32(first);
  stream.io_i32(shown_count);
  stream.io_f32s(spare, 2);
  stream.io_f32(cell_gap);
  stream.io_f32(cell_size);
  stream.io_f32s(offset, 2);
  if (stream.is_reading()) {
    // A saved offset counts as given, so init_object keeps it.
    has_offset = 1;
    uint32_t n = 0;
    stream.io_count(n, 5);  // a name takes at least 5 bytes
    for (uint32_t i = 0; i < n && stream.is_ok(); ++i) {
      std::string name;
      stream.io_text(name);
      saved_item_names.push_back(name);
    }
    uint8_t has_held = 0;
    stream.io_flag(has_held);
    if (has_held) stream.io_text(held_name);
    // A record that failed part-way leaves no names, so nothing is half-restored.
    if (!stream.is_ok()) saved_item_names.clear();
    return;
  }
  // Only live items are written, as their group names, followed by the held item's group name when
  // there is one.
  const std::vector<s_game_object*> live = live_items();
  uint32_t n = uint32_t(live.size());
  stream.io_count(n, 5);
  for (s_game_object* obj : live) stream.io_text(obj->go);
  s_game_object* carried = held;
  uint8_t has_held = carried ? 1 : 0;
  stream.io_flag(has_held);
  if (carried) stream.io_text(carried->go);
}

// ---------------------------------------------------------------------------
// Cells and scrolling

void s_game_object_panel::set_btn_left(e_gui::s_button* button) {
  btn_left = button;
  // refresh_cells enables it once there is somewhere to scroll.
  if (button) button->enable(false);
}

void s_game_object_panel::set_btn_right(e_gui::s_button* button) {
  btn_right = button;
  if (button) button->enable(false);
}

void s_game_object_panel::scroll_prev() {
  if (first <= 0) return;
  --first;
  refresh_cells();
}

void s_game_object_panel::scroll_next() {
  // The increment is undone by clamping at the end. For example, with 7 cell items, `first` 2
  // becomes 3 and is clamped back to 2.
  ++first;
  clamp_first();
  refresh_cells();
}

void s_game_object_panel::clamp_first() {
  // With fewer items than cells, the row starts at 0. Otherwise the last five items are the
  // furthest the row can go: 7 items allow `first` up to 2.
  if (shown_count < cell_count)
    first = 0;
  else if (first + cell_count > shown_count)
    first = shown_count - cell_count;
}

void s_game_object_panel::scroll_to_end() {
  // With 8 cell items `first` becomes 3, so the newest item lands in the last cell. With fewer
  // than five, `first` is left as it was.
  if (shown_count >= cell_count) first = shown_count - cell_count;
  refresh_cells();
}

void s_game_object_panel::refresh_cells() {
  if (!b_initialised) return;
  drop_gone_items();
  // Every cell is emptied first, fading out what stood there, and then filled again.
  for (int32_t i = 0; i < cell_count; ++i) set_cell(i, nullptr);
  const std::vector<s_game_object*> live = live_items();
  int32_t cell_items = 0;
  for (s_game_object* obj : live) cell_items += obj->in_cells ? 1 : 0;
  if (btn_left) btn_left->enable(first > 0);
  // Right is enabled only when items remain past the fifth shown one. For example, 7 items with
  // `first` 2 leave 5, so the button is disabled.
  if (btn_right) btn_right->enable(cell_items - first > cell_count);
  int32_t skip = first;
  int32_t next = 0;
  for (s_game_object* obj : live) {
    if (next >= cell_count) break;
    if (!obj->in_cells) continue;
    // Only cell items count toward `first`; objects on a connection flight are neither shown nor
    // skipped.
    if (skip > 0) {
      --skip;
      continue;
    }
    const s_game_ceil_panel_object& cell = cells[next];
    set_cell(next++, obj);
    obj->panel_pos = e_engine::s_point{cell.x, cell.y};
    // The cell centre becomes the group's position too.
    if (s_group_object* group = obj->get_group()) group->pos = obj->panel_pos;
    if (!anim_playing(obj)) obj->move_center_to(cell.x, cell.y);
  }
}

void s_game_object_panel::set_cell(int32_t index, s_game_object* obj) {
  s_game_ceil_panel_object& cell = cells[index];
  s_game_object* old = cell.object;
  // The held item stays active because it is drawn on the cursor.
  if (old && old != held) old->set_active(false);
  cell.object = obj;
  if (obj && obj->in_cells) {
    obj->set_active(true);
    // The panel draws it: drawn in its level as well, it would stay on the
    // screen when the panel is hidden (the frames sliding away on a win).
    obj->enable_draw(false);
  }
  write_counter(cell);
}

void s_game_object_panel::write_counter(const s_game_ceil_panel_object& cell) {
  if (!cell.counter) return;
  std::u16string text;
  const s_game_object* obj = cell.object;
  // The cast makes a negative needed count as large. A single whole item (1 of 1) shows nothing; 3
  // of 3 shows "3"; 2 of 5 shows "2/5".
  if (obj && obj->in_cells && (uint32_t(obj->needed) > 1u || obj->found != obj->needed)) {
    char buf[32];
    if (obj->found == obj->needed)
      std::snprintf(buf, sizeof buf, "%d", int(obj->found));
    else
      std::snprintf(buf, sizeof buf, "%d/%d", int(obj->found), int(obj->needed));
    // The digits are ASCII, so widening each char gives the UTF-16 text.
    for (const char* c = buf; *c; ++c) text += char16_t(*c);
  }
  e_gui::s_text* counter = cell.counter;
  counter->m_text = text;
  counter->set_text(text.c_str());
}

void s_game_object_panel::refresh_counters() {
  for (const s_game_ceil_panel_object& cell : cells) write_counter(cell);
}

int32_t s_game_object_panel::cell_at(const e_engine::s_point& pos) const {
  const float half = cell_size * 0.5f;
  for (int32_t i = 0; i < cell_count; ++i) {
    // The square is cell_size wide around each centre with its edges included. A point in the
    // 10-wide gap between cells hits none of them.
    const float dx = pos.x - cells[i].x, dy = pos.y - cells[i].y;
    if (dx >= -half && dx <= half && dy >= -half && dy <= half) return i;
  }
  return -1;
}

// ---------------------------------------------------------------------------
// Items

s_game_object* s_game_object_panel::find_item(const std::string& name) const {
  for (s_game_object* obj : items)
    if (obj && obj->go == name) return obj;
  return nullptr;
}

bool s_game_object_panel::contains(const s_game_object* obj) const {
  if (!obj) return false;
  for (const s_game_object* listed : items)
    if (listed == obj) return true;
  return false;
}

void s_game_object_panel::add_item(s_game_object* obj) {
  if (!obj) {
    show_msg("Object is NUll %s %d", source_name, __LINE__);
    return;
  }
  // A group already listed is not listed twice, but the object is still taken over and its flight
  // restarted from its current centre.
  if (!find_item(obj->go)) {
    items.push_back(obj);
    if (obj->in_cells) ++shown_count;
  }
  obj->set_mouse_enabled(false);
  obj->arrived = 0;
  obj->fly_t = 0.0f;
  obj->fly_from = obj->m_center;
  // From here the panel moves, draws and updates the object; its flight starts at fly_t 0.
  obj->b_moved = 1;
  obj->in_panel = 1;
  obj->b_inherit = 0;
  obj->enable_draw(false);
  obj->enable_update(false);
  scroll_to_end();
}

void s_game_object_panel::hold_item(s_game_object* obj) {
  if (!obj) {
    show_msg("Object is NUll %s %d", source_name, __LINE__);
    return;
  }
  // When the group is already listed, the listed object is the one carried, not necessarily the
  // one passed.
  s_game_object* carried = find_item(obj->go);
  if (!carried) {
    carried = obj;
    add_item(obj);
  }
  held = carried;
  carried->set_held(true);
}

void s_game_object_panel::release_held() {
  s_game_object* carried = held;
  // The handle is cleared before the object is told, so `held` is already empty while set_held
  // runs.
  held.reset();
  if (carried) carried->set_held(false);
}

void s_game_object_panel::leave_cells(s_game_object* obj) {
  // Must run before in_cells is cleared, or the count would not go down; every caller keeps that
  // order.
  if (obj->in_cells && contains(obj)) --shown_count;
}

void s_game_object_panel::remove_item(const std::string& name) {
  s_game_object* obj = find_item(name);
  if (!obj) return;
  if (obj == held) held = nullptr;
  obj->in_panel = 0;
  // At fly_t 1 the object is at rest: the update's flight loops skip it, and updating is handed
  // back to the object.
  obj->fly_t = 1.0f;
  obj->b_inherit = 1;
  obj->enable_update(true);
  leave_cells(obj);
  obj->in_cells = 0;
  clamp_first();
  for (auto it = items.begin(); it != items.end(); ++it) {
    if (*it == obj) {
      items.erase(it);
      break;
    }
  }
  // The remaining items are repacked into the cells after the removal.
  refresh_cells();
}

void s_game_object_panel::replace_item(s_game_object* old_obj, s_game_object* new_obj) {
  if (!old_obj || !new_obj) {
    show_msg("Object is NUll %s %d", source_name, __LINE__);
    return;
  }
  auto it = items.begin();
  while (it != items.end() && *it != old_obj) ++it;
  if (it == items.end()) return;
  new_obj->set_mouse_enabled(false);
  new_obj->panel_pos = old_obj->panel_pos;
  new_obj->fly_from = old_obj->fly_from;
  new_obj->arrived = old_obj->arrived;
  new_obj->b_moved = old_obj->b_moved;
  new_obj->in_panel = old_obj->in_panel;
  new_obj->b_inherit = old_obj->b_inherit;
  // The new object is placed on the old one's centre and then straight onto its cell centre. With
  // fly_t 1 it does not fly there.
  new_obj->move_center_to(old_obj->m_center.x, old_obj->m_center.y);
  new_obj->enable_draw(true);
  new_obj->fly_t = 1.0f;
  new_obj->move_center_to(new_obj->panel_pos.x, new_obj->panel_pos.y);
  *it = new_obj;
  // refresh_cells puts the new object into the cell; only after that is the old one marked as
  // neither in cells nor in the panel.
  refresh_cells();
  old_obj->in_cells = 0;
  old_obj->in_panel = 0;
}

void s_game_object_panel::connect_to_item(const std::string& target_name, s_game_object* obj) {
  if (!obj || target_name.empty()) {
    show_msg("Not corrected input %s %d", source_name, __LINE__);
    return;
  }
  s_game_object* target = find_item(target_name);
  // Without a listed target of that group, nothing happens.
  if (!target) return;
  obj->target = target;
  leave_cells(obj);
  // Out of the cells, the object is flown by the connection loop of update instead of into a cell.
  obj->in_cells = 0;
  add_item(obj);
}

void s_game_object_panel::connect_to_point(const e_engine::s_point& point, s_game_object* obj) {
  if (!obj) {
    show_msg("Not corrected input %s %d", source_name, __LINE__);
    return;
  }
  obj->fly_t = 0.0f;
  // Without a target, arrive reports this as a flight to a point (kind 1).
  obj->target = nullptr;
  obj->fly_to = point;
  obj->fly_from = obj->m_center;
  leave_cells(obj);
  obj->in_cells = 0;
  add_item(obj);
}

// ---------------------------------------------------------------------------
// Update and drawing

void s_game_object_panel::fly(s_game_object* obj, float end_x, float end_y) {
  s_quad_flight curve;
  curve.pt_start[0] = obj->fly_from.x;
  curve.pt_start[1] = obj->fly_from.y;
  curve.pt_end[0] = end_x;
  curve.pt_end[1] = end_y;
  curve.pt_control[0] = control_x;
  curve.pt_control[1] = control_y;
  // The curve runs from fly_from through the control point's pull to the end. Each call leaves one
  // emitter, which together make the trail.
  const e_engine::s_point p = curve.point_at(obj->fly_t);
  obj->move_center_to(p.x, p.y);
  p_env->start_emmiter(&p, "shelf_item");
}

void s_game_object_panel::arrive(s_game_object* obj) {
  // The scene's reports reach the script, which may change the panel and
  // the groups: what is needed afterwards is copied first.
  const std::string name = obj->go;
  s_panel_scene* s = owner();
  if (s_game_object* target = obj->target) {
    // The target counts one more found piece. Only the step that makes found equal needed reports
    // completion.
    ++target->found;
    if (target->found == target->needed && s) {
      const std::string target_name = target->go, target_state = target->gst;
      s->on_connection_end(name, target_name, 0, target_state);
    }
    // The item's group is left without a current state once it has joined its target.
    if (s) s->change_state_gobj("", name);
  } else if (s) {
    s->on_connection_end(name, "", 1, "");
  }
  if (s_group_object* group = obj->get_group()) group->pos = obj->get_pos();
  p_env->start_emmiter(&obj->m_center, "eff_end_connection");
  // remove_item repacks the cells, which also rewrites the target's counter.
  remove_item(name);
}

bool s_game_object_panel::update(uint32_t step_ms) {
  e_engine::i_app* app = p_env->get_app();
  for (const s_game_ceil_panel_object& cell : cells) {
    s_game_object* obj = cell.object;
    if (!obj || obj->fly_t == 1.0f || obj->is_held || anim_playing(obj)) continue;
    // At 0.02 a step, a flight from 0 takes about 50 update steps, whatever step_ms is.
    if (obj->fly_t + fly_step < 1.0f) {
      obj->fly_t += fly_step;
    } else {
      if (app) app->play_sound(to_panel_sound, false);
      obj->arrived = 1;
      // Set to exactly 1, so the sound plays once and later steps skip the object. The fly call
      // below puts it on the cell centre.
      obj->fly_t = 1.0f;
    }
    fly(obj, cell.x, cell.y);
  }
  // An arrival reaches the script, which may add and remove items: the walk
  // goes over a copy of the list and ends there. Objects a script deletes
  // go at the end of the step, so the copy stays valid through it.
  if (drop_gone_items()) refresh_cells();
  const std::vector<s_game_object*> listed = live_items();
  for (s_game_object* obj : listed) {
    // The panel runs the updates the objects no longer run themselves.
    obj->update(step_ms);
    if (obj->in_cells || obj->fly_t == 1.0f || obj->is_held || anim_playing(obj)) continue;
    if (obj->fly_t + fly_step >= 1.0f) {
      obj->arrived = 1;
      obj->fly_t = 1.0f;
      // Checked before arrive, since arrive hands the object to the script.
      const bool tool = is_tool(obj->go);
      arrive(obj);
      if (!tool && app) app->play_sound(connection_sound, false);
      break;
    }
    obj->fly_t += fly_step;
    // A target that goes away leaves the flight going to where it was last,
    // and it ends there as a flight to a point.
    if (s_game_object* target = obj->target) obj->fly_to = target->m_center;
    fly(obj, obj->fly_to.x, obj->fly_to.y);
  }
  return s_obj::update(step_ms);
}

bool s_game_object_panel::draw() {
  s_game_object* carried = held;
  for (s_game_object* obj : live_items()) {
    if (obj == carried) continue;
    // An object without ga is drawn by the panel only while it flies and is not held.
    if (!obj->ga && (obj->fly_t == 1.0f || obj->is_held)) continue;
    const uint32_t colour = obj->i_color;
    // The item is tinted by the panel's colour just for this draw, then its own colour is
    // restored. For example, a panel at half alpha halves the item's alpha.
    obj->i_color = multiply_colours(colour, i_color);
    obj->draw();
    obj->i_color = colour;
  }
  s_obj::draw();
  // The carried item is drawn last, above the items and the panel's own drawing.
  if (carried) carried->draw();
  return false;
}

// ---------------------------------------------------------------------------
// Input

bool s_game_object_panel::on_mouse_down(const e_engine::s_point* pos, int button) {
  if (s_panel_scene* s = owner()) {
    // A press anywhere on the panel puts an active tool away and stops there: the base handler
    // does not see it.
    if (s->is_brush_active()) {
      s->set_brush(false, true);
      return true;
    }
    if (s->is_hummer_active()) {
      s->set_hummer(false, true);
      return true;
    }
    if (s->is_spade_active()) {
      s->set_spade(false, true);
      return true;
    }
    const int32_t index = pos ? cell_at(*pos) : -1;
    if (s_game_object* obj = held) {
      // Wherever the press falls on the panel, the item is back in its cell.
      release_held();
      if (e_engine::i_app* app = p_env->get_app()) app->set_cursor_and_icon("arrow", "");
      obj->arrived = 1;
      // At fly_t 1 the item stands at rest in its cell at once instead of flying back.
      obj->fly_t = 1.0f;
      refresh_cells();
    } else if (index >= 0 && !s->is_sublevel_changing()) {
      s_game_object* obj = cells[index].object;
      // An unfinished collection stays where it is.
      if (obj && obj->found == obj->needed) hold_item(obj);
    }
  }
  return s_obj::on_mouse_down(pos, button);
}

bool s_game_object_panel::on_mouse_move(const e_engine::s_point* pos) {
  // Outside every cell the hover text is cleared. Over an empty cell, or an item without gftxt,
  // the text is left as it was.
  const int32_t index = pos ? cell_at(*pos) : -1;
  if (index < 0) {
    p_env->send_modal_message(0);
  } else if (const s_game_object* obj = cells[index].object) {
    if (!obj->gftxt.empty()) p_env->send_modal_message(reinterpret_cast<intptr_t>(obj->gftxt.c_str()));
  }
  return s_obj::on_mouse_move(pos);
}

bool s_game_object_panel::on_unfocus_event() {
  p_env->send_modal_message(0);
  return true;
}

bool s_game_object_panel::on_child_event(e_gui::s_obj* sender, int code, intptr_t param) {
  if (code != gui_msg_button_released) return s_obj::on_child_event(sender, code, param);
  // While an item is carried, the release is taken without scrolling.
  if (held) return true;
  // Any released button other than "btnLeft" scrolls forward.
  if (sender && sender->m_object_name == "btnLeft")
    scroll_prev();
  else
    scroll_next();
  return true;
}

}  // namespace quest_game
