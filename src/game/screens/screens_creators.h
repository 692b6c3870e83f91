// The creators of the front-end screens, for the game-wide factory: each
// answers the type names it knows (whole, case-sensitive) with a new object
// carrying that type name, and null for any other name.
//
//   create_splash_object         "splash_menu", "splash_sprite"
//   create_loading_menu_object   "loading_menu"
//   create_main_menu_object      "main_menu"
//   create_ingame_menu_object    "ingame_menu"
//   create_exit_menu_object      "exit_menu"
//   create_notice_menu_object    "notice_menu"
//   create_credits_menu_object   "credits_menu"
//   create_tutorial_menu_object  "tutorial_menu"
//   create_slide_menu_object     "slide_text", "slide_scene", "slide_menu"
//   create_diary_object          "diary_bookmark", "diary_page", "diary_item", "diary_menu"
#pragma once

#include "game/screens/menu_credits.h"
#include "game/screens/menu_diary.h"
#include "game/screens/menu_ingame.h"
#include "game/screens/menu_loading.h"
#include "game/screens/menu_main.h"
#include "game/screens/menu_notice.h"
#include "game/screens/menu_slide.h"
#include "game/screens/menu_splash.h"
#include "game/screens/menu_tutorial.h"
