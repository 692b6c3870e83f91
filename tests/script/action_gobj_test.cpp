// __api__.activate_action_gobj on a real action game object, reached through
// its script handle.
#include <gtest/gtest.h>

#include "game/base/game_codes.h"
#include "game/minigames/action_game.h"
#include "script/script_fixture.h"

namespace {

class ScriptActionObject : public script_test::ScriptTest {};

TEST_F(ScriptActionObject, AScriptFadesAnActionObjectInAndOut) {
  auto* door = add<action_game::s_game_object>("door");
  ASSERT_FALSE(door->is_draw_enabled());

  EXPECT_EQ(result_of("api.activate_action_gobj(door, 1)\nresult = 1"), "1");
  EXPECT_EQ(door->is_active, 1);
  EXPECT_EQ(door->i_show_state, show_state_showing);
  EXPECT_TRUE(door->is_draw_enabled());
  for (int i = 0; i < 30; ++i) mgr->update(10);
  EXPECT_EQ(door->i_show_state, show_state_shown);

  EXPECT_EQ(result_of("api.activate_action_gobj(door, 0)\nresult = 1"), "1");
  EXPECT_EQ(door->is_active, 0);
  EXPECT_EQ(door->i_show_state, show_state_hiding);
  for (int i = 0; i < 30; ++i) mgr->update(10);
  EXPECT_FALSE(door->is_draw_enabled());

  // A handle of an object of another kind switches nothing.
  EXPECT_EQ(result_of("api.activate_action_gobj(a, 1)\nresult = 1"), "<raised>");
  EXPECT_EQ(door->is_active, 0);
}

}  // namespace
