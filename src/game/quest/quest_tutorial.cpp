/*
 * Implements the tutorial steps and the overlay that shows them one at a time. Each
 * s_tutorial_task takes its kind from its parameters, saves it, and judges the current press in
 * is_done. s_tutorial_object gathers those children into a fixed array at initialisation; start
 * and next_step show one step and fade in through the show-alpha base. check_task asks the shown
 * step, starts the fade-out when it is done and sets next_pending, and on_hidden advances to the
 * next step once the overlay is hidden.
 */
#include "game/quest/quest_tutorial.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/e_log.h"
#include "gui/gui_stream.h"
#include "gui/i_gui_env.h"
#include "gui/o_common.h"
#include "game/quest/quest_object.h"

// ---------------------------------------------------------------------------
// A step

bool s_tutorial_task::set_param(const std::string& key, const std::string& value) {
  // The base always sees the key; the answer only tells whether this class knew it.
  s_obj::set_param(key, value);
  if (key == "s_focus_obj") {
    s_focus_obj = value;
    step_kind = kind_object;
  } else if (key == "rc_area") {
    // Read as a wandering object's bound; a step waits in it only when all
    // four numbers were given.
    quest_game::s_fly_game_object::parse_bound(value, rc_area);
    // "10,20,300,400" has three commas and makes the step an area; "10,20" is still parsed but
    // leaves the kind as it was.
    if (std::count(value.begin(), value.end(), ',') == 3) step_kind = kind_area;
  } else if (key == "block") {
    // A non-number reads as 0; the value is cut to eight bits, so "256" also gives 0 and does not
    // block.
    block = static_cast<uint8_t>(std::atoi(value.c_str()));
  } else {
    return false;
  }
  return true;
}

void s_tutorial_task::serialise(gui_stream& stream) {
  s_obj::serialise(stream);
  // Reading and writing share this order, so fields cannot be reordered on one side only.
  stream.io_i32(step_kind);
  stream.io_text(s_focus_obj);
  stream.io_f32s(rc_area, 4);
  stream.io_u8(block);
  // Values are checked only after a read that has succeeded so far.
  if (!stream.is_reading() || !stream.is_ok()) return;
  bool finite = true;
  for (float v : rc_area) finite = finite && std::isfinite(v);
  // A loaded step therefore never reaches is_done's default branch.
  if (step_kind < kind_object || step_kind > kind_any || !finite) stream.fail();
}

int32_t s_tutorial_task::is_done() {
  switch (step_kind) {
    case kind_object: {
      e_gui::s_obj* under = p_env->get_focus_object();
      return under && under->m_object_name == s_focus_obj ? 1 : 0;
    }
    case kind_area: {
      e_engine::i_app* app = p_env->get_app();
      if (!app) return 0;
      e_engine::s_point pos;
      app->get_cursor_pos(&pos);
      // Edges count as inside: with area 10,20,300,400 a cursor at (300,400) completes the step.
      if (pos.x < rc_area[0] || pos.x > rc_area[2] || pos.y < rc_area[1] || pos.y > rc_area[3]) return 0;
      return block ? 2 : 1;
    }
    case kind_any:
      return block ? 2 : 1;
    default:
      return 0;
  }
}

// ---------------------------------------------------------------------------
// The overlay

bool s_tutorial_object::init_object(bool restored) {
  if (!s_obj::init_object(restored)) return false;
  // A second initialisation registers the children afresh.
  step_count = 0;
  // Clears the pointers left by an earlier initialisation before registering again.
  for (s_tutorial_task*& step : steps) step = nullptr;
  for (e_gui::s_obj* child : m_children)
    if (auto* step = dynamic_cast<s_tutorial_task*>(child)) add_step(step);
  if (restored) {
    // No tutorial runs after a load until one is started again, so the
    // overlay does not stay on the screen.
    step_index = -1;
    next_pending = 0;
    f_current = 0.0f;
    i_show_state = show_state_hidden;
    enable_draw(false);
    enable_update(false);
  }
  return true;
}

// Compacts the array in place. With steps A,B,C showing B (index 1), removing A gives index 0,
// still B; removing B gives index 0, A; removing C leaves index 1.
void s_tutorial_object::on_child_removed(e_gui::s_obj* child) {
  int32_t kept = 0;
  for (int32_t i = 0; i < step_count; ++i) {
    if (steps[i] == child) {
      if (step_index >= i) --step_index;
      continue;
    }
    steps[kept++] = steps[i];
  }
  for (int32_t i = kept; i < step_count; ++i) steps[i] = nullptr;
  step_count = kept;
  // Also brings the index back to -1 when every step has gone.
  if (step_index >= step_count) step_index = step_count - 1;
}

void s_tutorial_object::add_step(s_tutorial_task* step) {
  if (!step || step_count >= max_steps) return;
  steps[step_count++] = step;
  step->enable_draw(false);
  step->enable_update(false);
}

void s_tutorial_object::show_step(int32_t index, bool show) {
  // The guard covers index -1, so the first next_step hides nothing.
  if (index < 0 || index >= step_count || !steps[index]) return;
  steps[index]->enable_draw(show);
  steps[index]->enable_update(show);
}

bool s_tutorial_object::start() {
  step_index = -1;
  next_pending = 0;
  if (step_count == 0) {
    show_msg("Check cnt tasks for tutorial:%s", m_object_name.c_str());
    return false;
  }
  // A stop leaves the step it showed drawn while the overlay fades out; a
  // new start shows the first step alone.
  for (int32_t i = 0; i < step_count; ++i) show_step(i, false);
  next_step();
  return true;
}

void s_tutorial_object::stop() {
  step_index = -1;
  next_pending = 0;
  // An overlay already hidden stays hidden rather than fading again.
  if (i_show_state != show_state_hidden) i_show_state = show_state_hiding;
}

void s_tutorial_object::next_step() {
  show_step(step_index, false);
  // Past the last step the index stays put and nothing new is shown.
  if (step_index + 1 >= step_count) {
    show_msg("Check cnt tasks for tutorial:%s", m_object_name.c_str());
    return;
  }
  ++step_index;
  show_step(step_index, true);
  start_showing(*this);
}

void s_tutorial_object::on_hidden() {
  // Only a fade-out started by a done step that has more steps after it leads to the next step.
  if (!next_pending) return;
  next_pending = 0;
  next_step();
}

int32_t s_tutorial_object::check_task() {
  // While the overlay fades in or out no press completes a step; each is kept from the game.
  if (i_show_state != show_state_shown) return 0;
  s_tutorial_task* step = current_step();
  if (!step) return 0;
  const int32_t done = step->is_done();
  if (done == 0) return 0;
  i_show_state = show_state_hiding;
  // No next_pending is set, so after the last step the overlay stays hidden.
  if (step_index + 1 >= step_count) return 2;
  next_pending = 1;
  // A blocking step (done 2) answers 0, yet next_pending still moves the tutorial on.
  return done == 1 ? 1 : 0;
}

e_gui::s_obj* create_tutorial_object(const char* type_name, e_gui::i_gui_env* env) {
  // The overlay's type name is tried first, then the step's; any other name gives null from both.
  if (e_gui::s_obj* obj = e_gui::create_named<s_tutorial_object>("tutorial", type_name, env)) return obj;
  return e_gui::create_named<s_tutorial_task>("tutorial_task", type_name, env);
}
