// Small pieces the mini-games share: sounds played once, the sound names one
// game's levels share, wide counter texts, and checked points in save records.
#pragma once

#include <string>

class gui_stream;

namespace e_gui {
class i_gui_env;
}

namespace level_util {

// Plays the sound once (not looped); nothing without an application.
void play_once(e_gui::i_gui_env* env, const std::string& name);
// A sound name that every level of one game shares: the sound of the old
// name is unloaded, the new name stored and its sound loaded.
void replace_shared_sound(e_gui::i_gui_env* env, std::string& shared, const std::string& name);
// ASCII text as UTF-16.
std::u16string ascii_to_u16(const std::string& text);
// Two floats through the stream; a read that gives one that is not a number
// fails the stream with a log line naming the owner.
void io_point(gui_stream& stream, float point[2], const std::string& owner);

}  // namespace level_util
