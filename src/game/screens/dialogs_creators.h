// The creators of the profile, options and difficulty dialogs, for the
// game-wide factory: each answers its one type name (whole, case-sensitive)
// with a new dialog carrying that type name, and null for any other name.
//
//   create_profile_menu_object       "profile_menu"
//   create_name_menu_object          "name_menu"
//   create_dublicate_menu_object     "dublicate_menu"
//   create_maximum_user_menu_object  "maximum_user_menu"
//   create_message_menu_object       "message_menu"
//   create_delete_menu_object        "delete_menu"
//   create_options_menu_object       "options_menu"
//   create_difficulty_menu_object    "difficulty_menu"
#pragma once

#include "game/screens/menu_difficult.h"
#include "game/screens/menu_options.h"
#include "game/screens/menu_profile.h"
