/*
 * Runs a colour-registration puzzle. Each picture is drawn as three additive red, green and blue
 * copies, each moved by its own offset. Pictures register with the game and are shown one at a
 * time with a fade-in. Turning a knob to a column binds that knob to the matching colour layer,
 * which scrolls from its current offset toward the position stored for that column. When a scroll
 * ends, the layer reports arrival. Once all three offsets are exactly zero, the picture is marked
 * composed, sand bursts, it fades out and the next picture follows; after the last one the level
 * passes.
 */
#include "game/minigames/color_game.h"

#include <algorithm>
#include <cmath>

#include "engine/e_image.h"
#include "engine/e_log.h"
#include "engine/e_random.h"
#include "game/base/game_codes.h"
#include "gui/gui_stream.h"
#include "gui/i_gui_env.h"
#include "gui/o_common.h"
#include "game/minigames/game_parts.h"

namespace color_game {

namespace {

const char* const snd_knob = "data\\sound\\minigame\\colg_chelk.ogg";
const char* const snd_composite = "data\\sound\\minigame\\colg_composite.ogg";
const char* const effect_sand = "sand_elems";
// Sets the square in which a column's random offset is drawn: up to ±40 on each axis.
constexpr float shuffle_range = 40.0f;
// Sets how many sand emitters start, each at its own random spot, when a picture comes together.
constexpr int sand_bursts = 30;

// For each layer, writes a 32-bit placeholder, then start, target and offset, then a second
// placeholder. On reading, the placeholders are discarded while the layout stays fixed.
void io_channel(gui_stream& stream, s_game_elem_color_pos& channel, const std::string& owner) {
  uint32_t unused = 0;
  stream.io_u32(unused);
  game_parts::io_point(stream, channel.m_start, owner);
  game_parts::io_point(stream, channel.m_target, owner);
  game_parts::io_point(stream, channel.m_offset, owner);
  stream.io_u32(unused);
}

// Uses an exact zero test: the in-register positions are stored as exact zeros and a finished
// scroll lands exactly on its target.
bool at_origin(const float p[2]) { return p[0] == 0.0f && p[1] == 0.0f; }

}  // namespace

// ---------------------------------------------------------------------------
// A layer and a picture

void s_game_elem_color_pos::on_scroll(float e) {
  // Interpolates linearly from start to target: start (10, −20), target (0, 0) and e = 0.25 give
  // (7.5, −15).
  for (int i = 0; i < 2; ++i) m_offset[i] = m_start[i] + e * (m_target[i] - m_start[i]);
  if (!p_owner) return;
  p_owner->get_env()->set_dirty();
  // Only the end of a scroll (e exactly 1) tells the picture's parent, with the picture as sender.
  if (e == 1.0f && p_owner->get_parent()) p_owner->get_parent()->on_child_event(p_owner, msg_color_layer_arrived, 0);
}

bool s_game_elem::init_object(bool restored) {
  // The picture registers first, with param 1 when restored, so the game hides only fresh
  // pictures.
  on_child_event(this, msg_color_picture_registers, restored ? 1 : 0);
  return s_sprite::init_object(restored);
}

void s_game_elem::serialise(gui_stream& stream) {
  s_sprite::serialise(stream);
  // The red, green, blue order fixes the save layout.
  for (s_game_elem_color_pos* channel : {&m_channel_red, &m_channel_green, &m_channel_blue}) io_channel(stream, *channel, m_object_name);
  stream.io_flag(b_composed);
}

bool s_game_elem::draw() {
  const uint32_t color = i_color;
  float corners[8];
  // Corners and colour are kept so that the per-layer shifts and colour masks can be undone after
  // drawing.
  std::copy(m_frame.corners, m_frame.corners + 8, corners);
  if (b_composed) {
    // A composed picture is drawn once, with its RGB bytes cleared and its alpha kept.
    i_color = color & 0xFF000000u;
    s_sprite::draw();
  } else {
    const e_engine::s_point centre = e_gui::quad_centre(corners);
    const float cx = centre.x, cy = centre.y;
    const std::pair<const s_game_elem_color_pos*, uint32_t> layers[3] = {
        {&m_channel_red, 0x00FF0000u}, {&m_channel_green, 0x0000FF00u}, {&m_channel_blue, 0x000000FFu}};
    for (const auto& layer : layers) {
      s_point2 at;
      // The layer's displaced centre goes through the object's matrix into drawing space.
      mat3_transform_point(s_point2{m_center.x + layer.first->m_offset[0], m_center.y + layer.first->m_offset[1]},
                           m_matrix, at);
      for (int i = 0; i < 8; i += 2) {
        // The whole quad moves so its centre lands on that point: a centre of (100, 50) and a
        // point of (110, 45) move each corner by (+10, −5).
        m_frame.corners[i] = corners[i] + at.x - cx;
        m_frame.corners[i + 1] = corners[i + 1] + at.y - cy;
      }
      // Each layer is drawn additively with only its own channel, so where all three overlap in
      // register they add up to the full colour.
      game_parts::draw_additive(*this, color & (0xFF000000u | layer.second));
    }
  }
  i_color = color;
  std::copy(corners, corners + 8, m_frame.corners);
  return false;
}

// ---------------------------------------------------------------------------
// The level

s_game::s_game(e_gui::i_gui_env* env) : s_base_level(env) {
  // Both sounds load when the game is created; without an environment or app, nothing is loaded.
  e_engine::i_app* app = env ? env->get_app() : nullptr;
  if (!app) return;
  app->load_sound(snd_knob);
  app->load_sound(snd_composite);
}

bool s_game::init_object(bool restored) {
  s_base_level::init_object(restored);
  const char* const names[3] = {"kn_red", "kn_green", "kn_blue"};
  e_gui::s_scroll_button** knobs[3] = {&p_scr_btn_red, &p_scr_btn_green, &p_scr_btn_blue};
  position_list* lists[3] = {&m_positions_red, &m_positions_green, &m_positions_blue};
  for (int i = 0; i < 3; ++i) *knobs[i] = dynamic_cast<e_gui::s_scroll_button*>(p_env->get_child(this, names[i]));
  for (int i = 0; i < 3; ++i) {
    const e_gui::s_scroll_button* knob = *knobs[i];
    const int32_t positions = knob && knob->p_img ? knob->p_img->get_columns() : 0;
    // A restored level keeps the positions of its save.
    if (knob && (restored || positions >= 2)) continue;
    if (!knob)
      show_msg("Colour game '%s': no knob '%s'", m_object_name.c_str(), names[i]);
    else
      show_msg("Colour game '%s': the knob '%s' needs an image of at least two frame columns", m_object_name.c_str(),
               names[i]);
    // The first bad knob refuses the level: all knobs are disabled, later scroll steps are ignored
    // and init_object fails.
    b_refused = 1;
    disable_knobs();
    return false;
  }
  if (restored) {
    // The count comes from pictures registered during the base initialisation; a saved index past
    // it is clamped to the count, which means all pictures are done.
    if (i_current > i_picture_count) {
      write_log("> colour game '%s': the saved picture %d is not there\n", m_object_name.c_str(), i_current);
      i_current = i_picture_count;
    }
    return true;
  }
  // Each list gets one position per knob column; shuffle_positions fills them in for every
  // picture.
  for (int i = 0; i < 3; ++i) lists[i]->assign(static_cast<size_t>((*knobs[i])->p_img->get_columns()), {0.0f, 0.0f});
  // next_picture advances i_current and shows that picture.
  if (i_picture_count > 0) next_picture();
  return true;
}

void s_game::serialise(gui_stream& stream) {
  s_base_level::serialise(stream);
  stream.io_i32(i_current);
  stream.io_f32(f_fade_total);
  stream.io_f32(f_fade_left);
  stream.io_flag(b_fading_out);
  bool finite = true;
  for (position_list* list : {&m_positions_red, &m_positions_green, &m_positions_blue}) {
    uint32_t n = static_cast<uint32_t>(list->size());
    // A failed count ends the read before any list is resized.
    stream.io_count(n, 8);
    if (!stream.is_ok()) return;
    if (stream.is_reading()) list->assign(n, {0.0f, 0.0f});
    for (auto& entry : *list) {
      stream.io_f32(entry.first);
      stream.io_f32(entry.second);
      finite = finite && game_parts::all_finite({entry.first, entry.second});
    }
  }
  if (!stream.is_reading() || !stream.is_ok()) return;
  const bool fades = game_parts::timer_ok(f_fade_total) && game_parts::timer_ok(f_fade_left);
  // -1 is accepted because it stands for the state before the first picture.
  if (!finite || !fades || i_current < -1 || i_current > max_pictures) {
    write_log("> colour game '%s': the saved picture, fade or positions are impossible\n", m_object_name.c_str());
    stream.fail();
  }
}

s_game_elem* s_game::shown() const {
  // Returns null before the first picture, after the last one, and for a slot cleared by
  // on_child_removed.
  return i_current >= 0 && i_current < i_picture_count ? m_pictures[i_current] : nullptr;
}

void s_game::disable_knobs() {
  for (e_gui::s_scroll_button* knob : {p_scr_btn_red, p_scr_btn_green, p_scr_btn_blue})
    if (knob) knob->set_state(e_gui::s_scroll_button::state_disabled);
}

void s_game::shuffle_positions(position_list& list, float r) {
  for (auto& entry : list) {
    // Each position is drawn uniformly from the square of half-width r around zero.
    float x = rnd_float_range(-r, r);
    float y = rnd_float_range(-r, r);
    if (x == 0.0f && y == 0.0f) {
      // No position but the chosen one may be in register.
      x = rnd_float_range(r * 0.5f, r);
      y = rnd_float_range(r * 0.5f, r);
    }
    entry = {x, y};
  }
  if (list.size() < 2) return;
  // k is below size − 1, so the zero lands on one of entries 1..size−1 and never on entry 0. With
  // 4 columns, one of columns 2 to 4 brings the layer into register, while column 1, where each
  // knob starts, never does.
  const uint32_t k = rnd_int(static_cast<uint32_t>(list.size() - 1));
  list[k + 1] = {0.0f, 0.0f};
}

void s_game::next_picture() {
  // Any running fade-out ends here.
  b_fading_out = 0;
  if (s_game_elem* old = shown()) {
    old->enable_draw(false);
    old->enable_update(false);
  }
  ++i_current;
  // Past the last picture, the index stays at the count, so shown() is null, the knobs go off and
  // the level passes.
  if (i_current >= i_picture_count) {
    i_current = i_picture_count;
    disable_knobs();
    pass();
    return;
  }
  // Starts the fade-in of the new picture.
  f_fade_left = f_fade_total;
  s_game_elem* picture = m_pictures[i_current];
  if (!picture) return;
  picture->enable_draw(true);
  picture->enable_update(true);
  const std::pair<position_list*, e_gui::s_scroll_button*> knobs[3] = {
      {&m_positions_red, p_scr_btn_red}, {&m_positions_green, p_scr_btn_green}, {&m_positions_blue, p_scr_btn_blue}};
  s_game_elem_color_pos* channels[3] = {&picture->m_channel_red, &picture->m_channel_green, &picture->m_channel_blue};
  for (int i = 0; i < 3; ++i) {
    position_list& list = *knobs[i].first;
    shuffle_positions(list, shuffle_range);
    // Each knob returns to column 1, and its layer starts at column 1's position, which is kept
    // out of register.
    if (knobs[i].second) knobs[i].second->m_frame.col = 1.0f;
    if (!list.empty()) {
      channels[i]->m_offset[0] = list.front().first;
      channels[i]->m_offset[1] = list.front().second;
    }
  }
  p_env->set_dirty();
}

void s_game::bind_knob(s_game_elem_color_pos& channel, e_gui::s_scroll_button* knob,
                       const std::pair<float, float>& to) {
  // The channel becomes the knob's listener, so the knob's scroll drives this layer's on_scroll.
  knob->set_listener(&channel);
  // The scroll starts from where the layer stands now, even in the middle of an earlier scroll.
  channel.m_start[0] = channel.m_offset[0];
  channel.m_start[1] = channel.m_offset[1];
  channel.m_target[0] = to.first;
  channel.m_target[1] = to.second;
}

bool s_game::update(uint32_t step_ms) {
  if (f_fade_left != 0.0f && f_fade_total != 0.0f) {
    e_gui::count_down(f_fade_left);
    if (f_fade_left == 0.0f) {
      if (b_fading_out) {
        next_picture();
      } else if (s_game_elem* picture = shown()) {
        picture->m_frame.c[0] = 255.0f;
        // The transform is rebuilt so the new alpha shows.
        picture->rebuild_transform();
      }
    }
  }
  if (f_fade_left != 0.0f && f_fade_total != 0.0f) {
    if (s_game_elem* picture = shown()) {
      // Example with a total of 1 and 0.25 left: h is 191.25, and a fade-out shows 63.75.
      // next_picture restarts the timer, so a new picture begins this ramp in the same update.
      const float h = (1.0f - f_fade_left / f_fade_total) * 255.0f;
      picture->m_frame.c[0] = b_fading_out ? 255.0f - h : h;
      picture->rebuild_transform();
    }
  }
  return s_base_level::update(step_ms);
}

void s_game::check_completion() {
  s_game_elem* picture = shown();
  // Nothing happens after the pass or without a picture; a picture counts as done only when all
  // three offsets are exactly zero.
  if (is_passed() || !picture) return;
  if (!at_origin(picture->m_channel_green.m_offset) || !at_origin(picture->m_channel_blue.m_offset) ||
      !at_origin(picture->m_channel_red.m_offset))
    return;
  game_parts::play_once(p_env, snd_composite);
  const float* c = picture->m_frame.corners;
  // The burst area is the bounding box of the first three corners.
  const float x_min = std::min({c[0], c[2], c[4]}), x_max = std::max({c[0], c[2], c[4]});
  const float y_min = std::min({c[1], c[3], c[5]}), y_max = std::max({c[1], c[3], c[5]});
  for (int i = 0; i < sand_bursts; ++i) {
    e_engine::s_point at;
    at.x = rnd_float_range(x_min, x_max);
    at.y = rnd_float_range(y_min, y_max);
    p_env->start_emmiter(&at, effect_sand);
  }
  picture->b_composed = 1;
  // Tells the game's parent which picture index was finished.
  if (p_parent) p_parent->on_child_event(this, msg_color_picture_done, i_current);
  // Starts the fade-out; update calls next_picture when it ends.
  b_fading_out = 1;
  f_fade_left = f_fade_total;
}

bool s_game::on_child_event(e_gui::s_obj* sender, int code, intptr_t param) {
  switch (code) {
    case gui_msg_scroll_step: {
      s_game_elem* picture = shown();
      // A refused game, or one with no picture shown, ignores the step without a sound.
      if (b_refused || !picture) return true;
      const std::pair<e_gui::s_scroll_button*, std::pair<position_list*, s_game_elem_color_pos*> > knobs[3] = {
          {p_scr_btn_red, {&m_positions_red, &picture->m_channel_red}},
          {p_scr_btn_green, {&m_positions_green, &picture->m_channel_green}},
          {p_scr_btn_blue, {&m_positions_blue, &picture->m_channel_blue}}};
      for (const auto& knob : knobs) {
        if (!knob.first || sender != knob.first) continue;
        const position_list& list = *knob.second.first;
        // param is the 1-based column, so column 1 takes entry 0; values outside 1..size are
        // ignored.
        if (param >= 1 && static_cast<size_t>(param) <= list.size())
          bind_knob(*knob.second.second, knob.first, list[static_cast<size_t>(param - 1)]);
      }
      // The click plays for any scroll step that gets this far, whichever knob sent it.
      game_parts::play_once(p_env, snd_knob);
      return true;
    }
    case msg_color_picture_registers:
      if (auto* picture = dynamic_cast<s_game_elem*>(sender)) {
        // Pictures beyond max_pictures are not kept.
        if (i_picture_count < max_pictures) {
          m_pictures[i_picture_count++] = picture;
          for (s_game_elem_color_pos* channel : {&picture->m_channel_red, &picture->m_channel_green, &picture->m_channel_blue})
            channel->p_owner = picture;
          // Fresh pictures stay hidden until next_picture shows them.
          if (param == 0) {
            picture->enable_draw(false);
            picture->enable_update(false);
          }
        }
      }
      // The registration is also passed on to the base level.
      return s_base_level::on_child_event(sender, code, param);
    case msg_color_layer_arrived:
      check_completion();
      return true;
    default:
      return s_base_level::on_child_event(sender, code, param);
  }
}

void s_game::on_pass() {
  // After the pass, every picture is hidden.
  for (int i = 0; i < i_picture_count; ++i) {
    if (!m_pictures[i]) continue;
    m_pictures[i]->enable_draw(false);
    m_pictures[i]->enable_update(false);
  }
  disable_knobs();
}

void s_game::on_child_removed(e_gui::s_obj* child) {
  // Pointers to a removed object are set to null, so shown(), disable_knobs and the step handler
  // skip it.
  for (s_game_elem*& picture : m_pictures)
    if (picture == child) picture = nullptr;
  for (e_gui::s_scroll_button** knob : {&p_scr_btn_red, &p_scr_btn_green, &p_scr_btn_blue})
    if (*knob == child) *knob = nullptr;
}

e_gui::s_obj* create_object(const char* type_name, e_gui::i_gui_env* env) {
  if (e_gui::s_obj* obj = e_gui::create_named<s_game>("colors_game", type_name, env)) return obj;
  return e_gui::create_named<s_game_elem>("colors_elem", type_name, env);
}

}  // namespace color_game
