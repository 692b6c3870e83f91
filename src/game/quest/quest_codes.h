// Codes of the location scene and its parts: scene objects, the navigation
// and the animals report to the scene or to their area with these. The
// shell's codes are in game/base/game_codes.h, each mini-game's in its
// header; game/quest/code_ranges.cpp checks that their blocks never overlap.
#pragma once

#include "game/base/code_range.h"

enum scene_code : int {
  msg_object_register = 10009,    // scene object -> scene: file me into my group (param: restored)
  msg_tab_closed = 10099,         // navigation -> scene: a tab has closed (sender: the tab)
  msg_heroes_dialog_end = 10107,  // scene to itself: a heroes' dialogue has ended
  msg_object_brushed = 10110,     // scene object -> scene: its last brush stroke is made
  msg_spider_register = 11111,    // a spider asks its area to pick where it drops (param 0)
};

// The blocks of the scene's codes; they sit between the shell's.
inline constexpr code_range scene_code_ranges[] = {
    {10009, 10009}, {10099, 10099}, {10107, 10107}, {10110, 10110}, {11111, 11111},
};
static_assert(codes_in(scene_code_ranges, msg_object_register, msg_tab_closed, msg_heroes_dialog_end,
                       msg_object_brushed, msg_spider_register),
              "a scene code lies outside scene_code_ranges");
