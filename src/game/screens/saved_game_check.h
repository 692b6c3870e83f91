// The check of a restored save against what the game makes. Only the game
// writes saves, so a tree that differs from what it would make is a damaged
// file or a save made with other game data (an update that renamed or
// removed an object): played, it could take no input or leave the location
// unwinnable, and saved again it would stay so. The story slides run the
// check on the tree as read, before it starts, and start the location fresh
// when it fails.
//
// What a save must hold (the types are known already: the loader refuses a
// type no class has):
//   - the root is the in-game interface: type and object name "game_menu",
//     holding every object its file "data/menu/game_menu.xml" defines, as a
//     level holds its file's (below): the frames, buttons, panels, task list
//     and guide that the interface, its parts and the scene look up by name;
//   - its child "loc_N" (N the location's number) is a location scene, of
//     type "quest_game";
//   - the scene holds, as direct children, the level of every object file in
//     the location's folder "data/menu/levels/loc_N/" (the level named as the
//     file's top element), and each level every object its file defines:
//     the same object name under the same parent, with the same type;
//   - a level of the scene whose name is a mini-game's file
//     ("data/menu/levels/minigames/<name>.xml") holds every object of that
//     file in the same way.
// Anything more is fine: the task list's lines, a script's objects, the
// pieces a mini-game makes. Objects are never taken out of a location while
// it is played (a script hides what it no longer shows), so an honest save
// always holds its data.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace e_gui {
class s_obj;
class i_gui_env;
}  // namespace e_gui

// The first way the tree differs from what the game makes for the location
// (1 to 5), in words for the log ("data/menu/levels/loc_1/l1_square.xml:
// 'l1_square/l1_key' (quest_game_object) is missing"); empty when it holds
// all of it. Data files are read from the working folder; one that cannot
// be read is named as the difference.
std::string saved_game_mismatch(const e_gui::s_obj* game, int32_t location);

// What Play makes of a save's bytes for the location: the tree built through
// the environment, checked, then started as restored (the root's
// init_object(true)). Null when the bytes are damaged, the tree differs or
// it does not start, with `why` in words for the log ("is damaged", "is not
// what the game makes (...)", "does not start"); nothing of it is left then.
e_gui::s_obj* restore_saved_game(e_gui::i_gui_env* env, const uint8_t* bytes, size_t size, int32_t location,
                                 std::string& why);
