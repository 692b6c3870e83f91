// The slides of the in-game interface's frames: the top frame "u_frame" and
// the bottom frame "d_frame" slide in when a location starts or comes back
// and out when it is won or when a mini-game takes the whole screen. It
// plays both slides and keeps what they were started for until the top
// frame's slide ends; the interface acts on that end. The frames are the
// interface's children, held weakly.
#pragma once

#include <cstdint>

#include "game/base/script_handles.h"
#include "gui/i_gui_env.h"
#include "gui/o_obj.h"

class s_frame_slider {
 public:
  // What a slide was started for.
  enum frame_mode : uint8_t {
    frames_idle = 0,
    frames_open = 1,      // a fresh start
    frames_won = 2,       // the location is won: out, then the interface fades
    frames_restored = 3,  // a restored game
    frames_in = 4,        // the scene's script brings the frames back
    frames_out = 5,       // the scene's script slides the frames away
  };
  // The sequence both frames play: tracks 0 (top) and 1 (bottom) slide
  // out, 2 (top) and 3 (bottom) slide in.
  static constexpr const char* sequence = "slide_frame";

  // Whether the mode slides the frames out; kept_out: a restored game whose
  // frames stay out.
  static bool slides_out(uint8_t mode, bool kept_out) {
    return mode == frames_won || mode == frames_out || kept_out;
  }
  // The top frame's track for a slide out or in.
  static int32_t top_track(bool out) { return out ? 0 : 2; }

  // The frames keep their own place, apart from the interface's transform.
  void prepare();
  // Notes the mode and starts both slides (kept_out: already at their end);
  // false when the top frame's slide cannot run.
  bool slide(e_gui::i_gui_env* env, uint8_t mode, bool kept_out);
  // A slide has ended: the mode it was started for; the frames are idle.
  uint8_t finish();
  bool is_idle() const { return i_frame_mode == frames_idle; }
  bool is_frame(const e_gui::s_obj* obj) const { return obj == p_u_frame || obj == p_d_frame; }
  // Something lettered on the top frame's plate keeps its place on it, so
  // it slides in and out with the frame, not apart from it.
  void carry(e_gui::s_obj* plate);

  script_handles::weak_obj<e_gui::s_obj> p_u_frame;
  script_handles::weak_obj<e_gui::s_obj> p_d_frame;
  uint8_t i_frame_mode = frames_idle;
};
