/*
 * Plays the top and bottom frames' slides as tracks of one sequence and records the mode until
 * finish reads and clears it; carry keeps a plate at the top frame's translation.
 */
#include "game/screens/frame_slider.h"

#include "game/screens/interface_anim.h"
#include "gui/gui_codes.h"

void s_frame_slider::prepare() {
  p_u_frame->b_inherit = 0;
  p_d_frame->b_inherit = 0;
}

bool s_frame_slider::slide(e_gui::i_gui_env* env, uint8_t mode, bool kept_out) {
  i_frame_mode = mode;
  const bool out = slides_out(mode, kept_out);
  // A slide out takes 2 seconds, a slide in 3.
  const float seconds = out ? 2.0f : 3.0f;
  // With kept_out the tracks start at 1, their end.
  const float from = kept_out ? 1.0f : 0.0f;
  const bool started = play_interface_anim(env, p_u_frame, top_track(out), seconds, sequence, from);
  // Only the top frame's start decides the answer.
  play_interface_anim(env, p_d_frame, out ? 1 : 3, seconds, sequence, from);
  return started;
}

uint8_t s_frame_slider::finish() {
  const uint8_t mode = i_frame_mode;
  i_frame_mode = frames_idle;
  return mode;
}

void s_frame_slider::carry(e_gui::s_obj* plate) {
  if (!plate || !p_u_frame) return;
  const float* tr = p_u_frame->m_frame.tr;
  float* at = plate->m_frame.tr;
  // An unchanged position skips the rebuild.
  if (at[0] == tr[0] && at[1] == tr[1]) return;
  at[0] = tr[0];
  at[1] = tr[1];
  plate->dispatch_event(gui_event_rebuild, 0);
}
