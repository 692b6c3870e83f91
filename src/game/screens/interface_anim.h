// Animations of the in-game interface and its parts (frames, tool panel,
// tutorial message): each plays once at 100 frames a second, and the
// interface tells their ends apart by sequence and track.
#pragma once

#include <cstdint>
#include <string>

#include "gui/i_gui_env.h"
#include "gui/o_obj.h"

// Plays the track of the sequence once at 100 frames a second from the
// start (or the given position); false, with a log line, when the sequence
// is unknown and nothing plays.
bool play_interface_anim(e_gui::i_gui_env* env, e_gui::s_obj* obj, int32_t track, float seconds,
                         const char* sequence, float position = 0.0f);

// The name of the sequence the object plays (its own name when it plays
// none); empty for no object.
const std::string& sequence_of(const e_gui::s_obj* obj);
