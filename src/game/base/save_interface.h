// Saved games: the object "game_menu" under the root (the in-game interface
// with the location and everything in it) written as a binary object file
// "save_%u.sav" in the folder "saves\" of the per-user data folder. The
// active user's record names the newest file; the user's progress itself
// lives in "profile.dat".
#pragma once

#include <cstdint>
#include <string>

namespace e_engine {
class i_app;
}
namespace e_gui {
class i_gui_env;
}

// 1 while saving is allowed; the in-game interface clears it from a
// location's win until it has left the location.
extern uint8_t g_save_enabled;

// Whether the text is a save file's name: "save_" and 1 to 10 digits, ".sav".
bool is_save_file_name(const std::string& name);
// The per-user data folder + "saves\" + the name; empty for a name that is
// not a save file's, so a name read from a file never reaches elsewhere.
std::string save_file_path(e_engine::i_app* app, const std::string& name);
// The name of a save: "save_%u.sav" with the hash of the user's name (UTF-16
// units) followed by the decimal digits of difficulty + location + draw.
std::string save_file_name(const std::u16string& user_name, int32_t difficulty, int32_t location, int32_t draw);

// Writes "game_menu" to a new save file of the active user. The record takes
// the new name only once the file is complete; the user's previous save file
// goes once no profile on disk names it (the user manager deletes it after
// the next profile write), so a crash at any step leaves a profile naming a
// save that exists. Nothing happens while *save_enabled is 0. False (with a
// log line) when nothing was saved: saving off, no active user, no
// "game_menu" under the root, a profile kept unreadable, or a write that
// failed, which keeps the old name and the old file and tells the player.
bool save_game(const uint8_t* save_enabled, e_gui::i_gui_env* env);

// Clears every "*.tmp" entry of the folder (platform::clear_entry), each with
// a log line: what an interrupted write left, or anything else standing where
// the game writes its temporary files. Links are removed, never followed; a
// folder is moved aside.
void remove_temporary_files(const std::string& folder);
