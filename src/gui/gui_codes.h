// Codes of the object tree: events carried down with s_obj::dispatch_event,
// object messages of the animation services, and the GUI library's own codes
// sent up with s_obj::on_child_event. The game's codes share both channels.
#pragma once

enum gui_event_code : int {
  gui_event_update = 0,      // parameter: the step in milliseconds
  gui_event_draw = 1,
  gui_event_pre_draw = 2,
  gui_event_post_draw = 3,
  gui_event_rebuild = 6,     // rebuild the transform of the subtree
  gui_event_char = 15,       // parameter: the character, sign-extended
  gui_event_close = 16,      // the window was asked to close
  gui_event_focus_lost = 17,
  gui_event_modal = 100,     // parameter: a text key's address, or 0
};

enum gui_anim_message : int {
  gui_anim_started = 20,
  gui_anim_stopped = 22,
  gui_anim_frame = 23,
};

enum gui_message_code : int {
  gui_msg_button_released = 40,
  gui_msg_scroll_step = 45,    // parameter: the target frame
  gui_msg_anim_started = 50,   // parameter: the sender's track
  gui_msg_anim_stopped = 51,   // parameter: the sender's track
  gui_msg_checkbox = 70,
  gui_msg_progress = 80,
  gui_msg_list_click = 90,
};
