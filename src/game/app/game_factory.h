// The game-wide object factory: every type name that is not one of the GUI
// library's own goes to create_object_by_class, registered by the game
// application at start-up. It asks the game's creators in a fixed order and
// makes a plain object when none knows the name: object files written by hand
// name plain containers "object". A save never gets such a stand-in: its
// loader refuses a type whose object does not carry that type name.
#pragma once

#include "gui/i_gui_env.h"

// The first creator's object for the type name (exact, case-sensitive
// names), else a plain e_gui::s_obj with the default type name. Never null.
e_gui::s_obj* create_object_by_class(const char* type_name, e_gui::i_gui_env* env);
