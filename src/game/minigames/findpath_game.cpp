/*
 * Runs the slide-to-the-exit puzzle. The pointer, the blocks and the exit each report themselves
 * through on_child_event when they start, and the level keeps them; the pointer's rectangle at
 * that moment becomes its home. A released direction button turns and starts the pointer, and the
 * start hides every button. Each update then moves the pointer one step and reports either a step
 * or a departure off screen. On a step the level tests the exit, then the blocks, and a stop puts
 * back the buttons its mask allows; leaving the screen sends the pointer home with all four
 * offered.
 */
#include "game/minigames/findpath_game.h"

#include <algorithm>
#include <cmath>

#include "engine/e_log.h"
#include "game/base/game_codes.h"
#include "gui/i_gui_env.h"
#include "gui/o_button.h"
#include "gui/o_common.h"
#include "game/minigames/game_parts.h"

namespace findpath_game {

namespace {

// Puffed one step behind the pointer on every moving update, and eight times round its home when
// it comes back.
const char* const effect_dust = "air_dust";
// Played once when the pointer leaves the screen; the constructor loads it.
const char* const sound_fly = "data\\sound\\fp_fly.ogg";
// The ring of dust the pointer comes back in: puffs round its start, and a
// star that flares where it is.
const char* const effect_return = "glint";
// The puffs are spaced a full turn over this count apart: with 8, every 45 degrees.
constexpr int return_puffs = 8;
constexpr float return_radius = 22.0f;
// The exit is reached within this squared distance of its centre.
constexpr float exit_reach2 = 10.0f;
constexpr float pi = 3.14159265358979f;
// Alpha added per update after a return: from 0 to 255 takes 51 updates.
constexpr float fade_in_step = 5.0f;

using game_parts::bottom;
using game_parts::left;
using game_parts::right;
using game_parts::top;

// Strict overlap of two rectangles.
bool overlaps(const e_gui::s_obj* a, const e_gui::s_obj* b) {
  // Edges that only touch do not count, so a pointer that stop_at left flush against a block is
  // not found inside it again and can slide along or away from that side.
  return right(*a) > left(*b) && right(*b) > left(*a) && bottom(*a) > top(*b) && bottom(*b) > top(*a);
}

void set_alpha(e_gui::s_obj* obj, float alpha) {
  // Writes the frame colour's first component, which this file treats as alpha, and rebuilds so
  // the change shows.
  obj->m_frame.c[0] = alpha;
  obj->dispatch_event(gui_event_rebuild, 0);
}

}  // namespace

// ---------------------------------------------------------------------------
// Blocks and the exit

s_block_object::s_block_object(e_gui::i_gui_env* env) : s_sprite(env) {
  b_modal = 0;
  b_moved = 1;
}

bool s_block_object::init_object(bool restored) {
  s_sprite::init_object(restored);
  on_child_event(this, msg_findpath_block_register, 0);
  return true;
}

s_exit_object::s_exit_object(e_gui::i_gui_env* env) : s_sprite(env) {}

bool s_exit_object::init_object(bool restored) {
  s_sprite::init_object(restored);
  on_child_event(this, msg_findpath_exit_register, 0);
  return true;
}

// ---------------------------------------------------------------------------
// The pointer

s_pointer_object::s_pointer_object(e_gui::i_gui_env* env) : s_sprite(env) { b_moved = 1; }

bool s_pointer_object::init_object(bool restored) {
  s_sprite::init_object(restored);
  on_child_event(this, msg_findpath_pointer_register, 0);
  return true;
}

bool s_pointer_object::update(uint32_t step_ms) {
  if (direction != stopped) {
    // The dust starts one step behind the centre, on the side the pointer is leaving.
    e_engine::s_point dust = m_center;
    float dx = 0.0f, dy = 0.0f;
    bool out = false;
    e_engine::i_app* app = p_env->get_app();
    const float width = app ? static_cast<float>(app->get_width()) : 0.0f;
    const float height = app ? static_cast<float>(app->get_height()) : 0.0f;
    switch (direction) {
      case to_left:
        dust.x += step;
        dx = -step;
        break;
      case to_right:
        dust.x -= step;
        dx = step;
        break;
      case to_up:
        dust.y += step;
        dy = -step;
        break;
      // default is to_down: set_direction stores nothing outside to_left..to_down.
      default:
        dust.y -= step;
        dy = step;
        break;
    }
    p_env->start_emmiter(&dust, effect_dust);
    // The rectangle moves; the centre follows once the step is reported, so
    // the exit test sees the centre of the step before and the pointer ends
    // on the exit's middle when it comes straight at it.
    e_gui::shift_quad(m_rect, dx, dy);
    // Each test reads the trailing edge for the way it moves (moving left, the right-hand x of
    // corner 3; moving down, the top y of corner 3), so the pointer is out only once its whole
    // rectangle is past the screen's edge.
    switch (direction) {
      case to_left:
        out = m_rect[6] < 0.0f;
        break;
      case to_right:
        out = m_rect[2] > width;
        break;
      case to_up:
        out = m_rect[5] < 0.0f;
        break;
      default:
        out = m_rect[7] > height;
        break;
    }
    // The level may answer by moving the pointer (home on out, flush with a block on a stop); the
    // recentre and rebuild below then show wherever it ended.
    on_child_event(this, out ? msg_findpath_pointer_out : msg_findpath_pointer_step, 0);
    game_parts::recentre(*this);
    dispatch_event(gui_event_rebuild, 0);
  }
  // Runs whether moving or not, so a pointer sent home at alpha 0 fades in while standing still.
  if (m_frame.c[0] < 255.0f) set_alpha(this, std::min(255.0f, m_frame.c[0] + fade_in_step));
  return s_sprite::update(step_ms);
}

void s_pointer_object::set_direction(int32_t d) {
  // Indexed by direction: left pi/2, right -pi/2, up 0, down pi; on_out's angle 0 matches up.
  static const float angles[4] = {pi / 2.0f, -pi / 2.0f, 0.0f, pi};
  // stopped (-1) and any other out-of-range value are ignored with no message, so the buttons stay
  // as they are.
  if (d < to_left || d > to_down) return;
  direction = d;
  m_frame.a = angles[d];
  dispatch_event(gui_event_rebuild, 0);
  // The level answers this by hiding all four buttons until the pointer stops.
  on_child_event(this, msg_findpath_pointer_started, 0);
}

void s_pointer_object::stop_at(const s_block_object* block) {
  // The direction is kept before it is cleared, since the snap and the mask depend on the way it
  // came.
  const int32_t came = direction;
  direction = stopped;
  // Without a block, or if it was not moving, it only stops: no snap and no stopped message, so no
  // buttons come back unless the caller sends one (as on_out does).
  if (!block || came == stopped) return;
  float dx = 0.0f, dy = 0.0f;
  int mask = 0;
  switch (came) {
    case to_left:
      // After the step the pointer lies partly inside the block; the gap between the block's
      // facing edge and the pointer's leading edge pushes it back out. Example: block right at 100
      // and pointer left at 98 give dx 2, leaving the pointer's left at 100.
      dx = right(*block) - left(*this);
      // Each mask leaves out only the way into the block.
      mask = dir_bit_up | dir_bit_down | dir_bit_right;
      break;
    case to_right:
      dx = left(*block) - right(*this);
      mask = dir_bit_up | dir_bit_down | dir_bit_left;
      break;
    case to_up:
      dy = bottom(*block) - top(*this);
      mask = dir_bit_down | dir_bit_right | dir_bit_left;
      break;
    default:
      dy = top(*block) - bottom(*this);
      mask = dir_bit_up | dir_bit_right | dir_bit_left;
      break;
  }
  // No rebuild here: update rebuilds after the step message returns.
  game_parts::shift(*this, dx, dy);
  game_parts::recentre(*this);
  on_child_event(this, msg_findpath_pointer_stopped, mask);
}

// ---------------------------------------------------------------------------
// The game

s_game::s_game(e_gui::i_gui_env* env) : s_base_level(env) {
  // Without an environment or application no sound is loaded.
  if (e_engine::i_app* app = env ? env->get_app() : nullptr) {
    app->load_sound(sound_fly);
    app->load_sound("data\\sound\\fp_connect.ogg");
  }
}

bool s_game::init_object(bool restored) {
  // p_exit and p_pointer are set only by their register messages; if one has not come in by now
  // the level does not start.
  if (!s_base_level::init_object(restored)) return false;
  if (!p_exit) {
    show_msg("Error! Not initiated p_exit");
    return false;
  }
  if (!p_pointer) {
    show_msg("Error! Not initiated p_pointer");
    return false;
  }
  // Ties each button's child name to its member, so one loop finds all four and the first missing
  // one is named in the box.
  struct {
    const char* name;
    e_gui::s_button** slot;
  } buttons[] = {{"btn_to_left", &p_btn_left},
                 {"btn_to_top", &p_btn_top},
                 {"btn_to_right", &p_btn_right},
                 {"btn_to_bottom", &p_btn_bottom}};
  for (auto& b : buttons) {
    *b.slot = dynamic_cast<e_gui::s_button*>(p_env->get_child(this, b.name));
    // A child of that name that is not a button counts as missing.
    if (!*b.slot) {
      show_msg("Error! Cannot find button %s", b.name);
      return false;
    }
  }
  place_buttons();
  // A save taken while the pointer moved holds every button hidden: the
  // pointer now stands still, so it may go any way.
  if (restored && !is_passed()) {
    bool any = false;
    // any stays false only when all four buttons are disabled.
    for (auto& b : buttons) any = any || (*b.slot)->get_state() != e_gui::s_button::state_disabled;
    if (!any) offer(dir_bit_up | dir_bit_down | dir_bit_right | dir_bit_left);
  }
  return true;
}

bool s_game::on_child_event(e_gui::s_obj* sender, int code, intptr_t param) {
  switch (code) {
    case msg_findpath_pointer_register:
      if (auto* pointer = dynamic_cast<s_pointer_object*>(sender)) {
        p_pointer = pointer;
        // The rectangle at registration becomes the home that on_out restores.
        std::copy(pointer->m_rect, pointer->m_rect + 8, start_rect);
      }
      return true;
    case msg_findpath_block_register:
      if (auto* block = dynamic_cast<s_block_object*>(sender)) m_blocks.push_back(block);
      return true;
    case msg_findpath_exit_register:
      if (auto* exit = dynamic_cast<s_exit_object*>(sender)) p_exit = exit;
      return true;
    case msg_findpath_pointer_out:
      // Only the registered pointer's step and out messages act; others are answered but ignored.
      if (sender == p_pointer) on_out();
      return true;
    case msg_findpath_pointer_step:
      if (sender == p_pointer) on_step();
      return true;
    case msg_findpath_pointer_stopped:
      // param is the direction mask from stop_at or on_out.
      offer(static_cast<int>(param));
      return true;
    case msg_findpath_pointer_started:
      hide_buttons();
      return true;
    case gui_msg_button_released:
      if (p_pointer && sender) {
        // A released button that is none of the four maps to stopped and goes on to the base
        // level.
        const int32_t d = sender == p_btn_left     ? s_pointer_object::to_left
                          : sender == p_btn_right  ? s_pointer_object::to_right
                          : sender == p_btn_top    ? s_pointer_object::to_up
                          : sender == p_btn_bottom ? s_pointer_object::to_down
                                                   : s_pointer_object::stopped;
        if (d != s_pointer_object::stopped) {
          p_pointer->set_direction(d);
          return true;
        }
      }
      break;
    default:
      break;
  }
  return s_base_level::on_child_event(sender, code, param);
}

void s_game::on_child_removed(e_gui::s_obj* child) {
  // Clears every reference to a removed child so no later handler reaches it.
  if (child == p_pointer) p_pointer = nullptr;
  if (child == p_exit) p_exit = nullptr;
  m_blocks.erase(std::remove(m_blocks.begin(), m_blocks.end(), child), m_blocks.end());
  for (e_gui::s_button** slot : {&p_btn_left, &p_btn_right, &p_btn_top, &p_btn_bottom})
    if (*slot == child) *slot = nullptr;
}

void s_game::on_step() {
  if (!p_exit) return;
  // p_pointer is the sender of the step message here, so it is set.
  const float dx = p_exit->m_center.x - p_pointer->m_center.x;
  const float dy = p_exit->m_center.y - p_pointer->m_center.y;
  // The centre here is still that of the step before (update recentres after this call), while the
  // rectangle the block test reads has already moved.
  if (dx * dx + dy * dy <= exit_reach2) {
    // Stopping without a block sends no stopped message, so after the pass no button comes back.
    p_pointer->stop_at(nullptr);
    pass();
    return;
  }
  if (p_pointer->direction == s_pointer_object::stopped) return;
  // The first overlapping block in registration order stops it.
  for (s_block_object* block : m_blocks) {
    if (overlaps(p_pointer, block)) {
      p_pointer->stop_at(block);
      return;
    }
  }
}

void s_game::on_out() {
  // It drifts off with a whoosh and comes back in a ring of dust, so a
  // player sees why it is at its start again.
  game_parts::play_once(p_env, sound_fly);
  std::copy(start_rect, start_rect + 8, p_pointer->m_rect);
  game_parts::recentre(*p_pointer);
  for (int k = 0; k < return_puffs; ++k) {
    // Example: k 2 gives a quarter turn, so that puff sits 22 units from the centre along +y.
    const float a = 2.0f * pi * float(k) / float(return_puffs);
    const e_engine::s_point at{p_pointer->m_center.x + return_radius * std::cos(a),
                               p_pointer->m_center.y + return_radius * std::sin(a)};
    p_env->start_emmiter(&at, effect_dust);
  }
  p_env->start_emmiter(&p_pointer->m_center, effect_return);
  // No rebuild is needed for the angle: set_alpha below rebuilds the pointer.
  p_pointer->m_frame.a = 0.0f;
  // It comes back invisible and fades in.
  set_alpha(p_pointer, 0.0f);
  // Only clears the direction: no snap and no message.
  p_pointer->stop_at(nullptr);
  // Goes through this level's own handler, so offer shows all four buttons.
  on_child_event(this, msg_findpath_pointer_stopped, dir_bit_up | dir_bit_down | dir_bit_right | dir_bit_left);
}

void s_game::place_buttons() {
  if (!p_pointer) return;
  const float* r = p_pointer->m_rect;
  // Null buttons are skipped, so placing still works with some missing.
  auto put = [](e_gui::s_button* b, float x, float y) {
    if (!b) return;
    game_parts::move_centre_to(*b, x, y);
  };
  auto half_w = [](const e_gui::s_button* b) { return b ? b->m_center.x - left(*b) : 0.0f; };
  auto half_h = [](const e_gui::s_button* b) { return b ? b->m_center.y - top(*b) : 0.0f; };
  // Corners run 0 left-bottom, 1 left-top, 2 right-bottom, 3 right-top. Each button's centre sits
  // on the middle of one pointer edge, moved out by its own half size so its near side touches
  // that edge. Example: with the pointer's left edge at x 100, a left button 40 wide gets its
  // centre at 80 and spans 60 to 100.
  put(p_btn_left, (r[0] + r[2]) * 0.5f - half_w(p_btn_left), (r[1] + r[3]) * 0.5f);
  put(p_btn_top, (r[2] + r[6]) * 0.5f, (r[3] + r[7]) * 0.5f - half_h(p_btn_top));
  put(p_btn_right, (r[4] + r[6]) * 0.5f + half_w(p_btn_right), (r[5] + r[7]) * 0.5f);
  put(p_btn_bottom, (r[0] + r[4]) * 0.5f, (r[1] + r[5]) * 0.5f + half_h(p_btn_bottom));
}

void s_game::offer(int mask) {
  // Placed first, so the offered buttons follow the pointer to where it stopped.
  place_buttons();
  const struct {
    int bit;
    e_gui::s_button* button;
  } buttons[] = {{dir_bit_up, p_btn_top}, {dir_bit_down, p_btn_bottom}, {dir_bit_right, p_btn_right},
                 {dir_bit_left, p_btn_left}};
  for (const auto& b : buttons) {
    // A bit not in the mask leaves its button unchanged; after a start that means hidden and
    // disabled.
    if (!(mask & b.bit) || !b.button) continue;
    b.button->enable(true);
    set_alpha(b.button, 255.0f);
  }
}

void s_game::hide_buttons() {
  // Each button is disabled as well as made invisible.
  for (e_gui::s_button* b : {p_btn_left, p_btn_right, p_btn_top, p_btn_bottom}) {
    if (!b) continue;
    b->enable(false);
    set_alpha(b, 0.0f);
  }
}

e_gui::s_obj* create_object(const char* type_name, e_gui::i_gui_env* env) {
  // The first name that matches type_name makes the object; the last call's result is returned as
  // it is.
  if (e_gui::s_obj* obj = e_gui::create_named<s_game>("findpath_game", type_name, env)) return obj;
  if (e_gui::s_obj* obj = e_gui::create_named<s_block_object>("findpath_block", type_name, env)) return obj;
  if (e_gui::s_obj* obj = e_gui::create_named<s_pointer_object>("findpath_pointer", type_name, env)) return obj;
  return e_gui::create_named<s_exit_object>("findpath_exit", type_name, env);
}

}  // namespace findpath_game
