/*
 * Runs a spider whose thread is a damped spring, integrated by the rigid body. The spider's area
 * picks where it drops. init_object places the spider above the screen, starts a wait and
 * registers with the parent. update counts the wait down and asks the listener for a spot, whose
 * go_down sets the spring's target and starts a hang. When the hang runs out, go_up pulls the
 * spider back up and starts the next wait. Each body step reports its position to
 * on_state_changed, which shifts the frame.
 */
#include "game/quest/animal_spider.h"

#include "engine/e_image.h"
#include "engine/e_log.h"
#include "engine/e_random.h"
#include "gui/i_gui_env.h"
#include "gui/o_common.h"
#include "game/quest/animal_common.h"

namespace animal {

// ---------------------------------------------------------------------------
// s_spider_areal

bool s_spider_areal::on_child_event(e_gui::s_obj* sender, int code, intptr_t param) {
  if (code == msg_spider_register) {
    // The code is consumed even when the sender is not a spider.
    if (s_spider* spider = dynamic_cast<s_spider*>(sender)) spider->p_listener = this;
    return true;
  }
  return s_obj::on_child_event(sender, code, param);
}

void s_spider_areal::choose_spot(s_spider* spider) {
  // x lies between 512 and 900 and y between 100 and 200.
  const float x = rnd_float_range(512.0f, 900.0f);
  const float y = rnd_float_range(100.0f, 200.0f);
  spider->go_down(x, y);
}

// ---------------------------------------------------------------------------
// s_spider

s_spider::s_spider(e_gui::i_gui_env* env) : s_sprite(env), s_phy_object(&s_spider::thread_force) { b_moved = 1; }

void s_spider::thread_force(e_physics_2d::s_phy_object* body, float, const e_physics_2d::s_phy_state& state,
                            e_physics_2d::s_phy_derivative& out) {
  const s_spider* spider = static_cast<const s_spider*>(body);
  const float v = state.velocity[1];
  out.force[0] = 0.0f;
  // Stiffness 1 toward target_y with net damping 1.19 on the vertical speed. From rest at -64
  // toward 150, the first force is 214.
  out.force[1] = (spider->target_y - state.pos[1]) - 1.2f * v + 0.01f * v;
}

void s_spider::on_state_changed(const e_physics_2d::s_phy_state& state, float) {
  m_frame.tr[0] = state.pos[0];
  m_frame.tr[1] = state.pos[1];
  // The transform must be rebuilt for the new shift to be drawn.
  dispatch_event(gui_event_rebuild, 0);
}

bool s_spider::init_object(bool restored) {
  if (!s_sprite::init_object(restored) || !p_img) return false;
  // A frame 64 high gives top_y -64, so the frame spans -64 to 0 and starts out of sight.
  top_y = -static_cast<float>(p_img->get_frame_height());
  // The frame spans y from top_y to 0, above the screen, shifted by where
  // the body is: a restored spider drops its saved shift and starts over.
  m_frame.tr[0] = m_current.pos[0];
  m_frame.tr[1] = m_current.pos[1];
  const e_engine::s_point centre = {0.0f, top_y * 0.5f};
  set_center(&centre);
  rebuild_transform();
  target_y = top_y;
  // The first wait lasts between wait_min and wait_max, 25 to 30 by default.
  wait_time.total = wait_time.remaining = rnd_float_range(wait_min, wait_max);
  if (p_parent)
    p_parent->on_child_event(this, msg_spider_register, 0);
  else
    write_log("> spider '%s' has no parent to register with: it stays out of sight\n", m_object_name.c_str());
  return true;
}

void s_spider::go_down(float x, float y) {
  const float dx = x - m_center.x;
  // Moves every corner's x by the same amount. With the centre at 100 and x at 600, each corner
  // moves by 500.
  for (int i = 0; i < 4; ++i) m_rect[2 * i] += dx;
  m_center.x = x;
  target_y = y;
  // A new body stays put until this first call: the first drop starts from
  // its rest position.
  update_state();
  b_moved = 1;
  // The hang lasts between hang_min and hang_max, 10 to 15 by default.
  hang_time.total = hang_time.remaining = rnd_float_range(hang_min, hang_max);
  rebuild_transform();
}

void s_spider::go_up() {
  target_y = top_y;
  wait_time.total = wait_time.remaining = rnd_float_range(wait_min, wait_max);
}

bool s_spider::update(uint32_t step_ms) {
  // The wait runs while it is armed. Only after it is over does the hang count down.
  if (wait_time.total != 0.0f && wait_time.remaining != 0.0f) {
    if (run_down(wait_time.total, wait_time.remaining) && p_listener) p_listener->choose_spot(this);
  } else if (run_down(hang_time.total, hang_time.remaining)) {
    go_up();
  }
  // Milliseconds become seconds for the body, so 16 ms is a step of 0.016.
  step(static_cast<float>(step_ms) * 0.001f);
  return s_obj::update(step_ms);
}

e_gui::s_obj* create_spider_object(const char* type_name, e_gui::i_gui_env* env) {
  if (e_gui::s_obj* obj = e_gui::create_named<s_spider_areal>("spider_areal", type_name, env)) return obj;
  return e_gui::create_named<s_spider>("spider", type_name, env);
}

}  // namespace animal
