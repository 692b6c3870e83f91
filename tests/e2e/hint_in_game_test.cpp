// The hint as the player sees it in the real game: a press of the hint
// button leaves a mark on the screen where it points, also on a place that
// is bright already, as the chapel's open doorway with the nave lit behind
// it, where a light added to the picture is lost.
#include <gtest/gtest.h>

#include <string>

#include "e2e/e2e_harness.h"
#include "e2e/walkthrough.h"
#include "game/quest/quest_game.h"
#include "game/screens/menu_game_interface.h"
#include "gui/o_obj.h"

namespace {

int luminance(uint32_t argb) {
  return (299 * int((argb >> 16) & 0xFF) + 587 * int((argb >> 8) & 0xFF) + 114 * int(argb & 0xFF)) / 1000;
}

// The pixels inside the object's box that are darker in `after` by more
// than `levels` of luminance.
int darkened(const e2e::frame& before, const e2e::frame& after, const e_gui::s_obj& obj, int levels) {
  const float* c = obj.m_frame.corners;
  int x0 = int(c[0]), x1 = int(c[0]), y0 = int(c[1]), y1 = int(c[1]);
  for (int i = 1; i < 4; ++i) {
    x0 = std::min(x0, int(c[2 * i]));
    x1 = std::max(x1, int(c[2 * i]));
    y0 = std::min(y0, int(c[2 * i + 1]));
    y1 = std::max(y1, int(c[2 * i + 1]));
  }
  int n = 0;
  for (int y = std::max(y0, 0); y < std::min(y1, before.h); ++y)
    for (int x = std::max(x0, 0); x < std::min(x1, before.w); ++x)
      n += luminance(before.at(x, y)) - luminance(after.at(x, y)) > levels;
  return n;
}

TEST(HintInTheGame, ItsMarkIsSeenOnTheLitDoorwayOfTheChapel) {
  e2e::game_run run(e2e::player_at(4));
  ASSERT_TRUE(run.started());
  ASSERT_GE(e2e::enter_location(run), 0);
  e2e::walker w(run, 4);
  ASSERT_TRUE(w.settle()) << w.unrest();
  // The yard done but for its door, which stands open on the lit nave: the
  // way on is all the hint has to show.
  quest_game::s_game* scene = w.scene();
  for (const char* group : {"jar", "moss"}) scene->change_state_gobj("", group);
  scene->change_state_gobj("open", "chapel_door");
  run.step(100);  // the door has faded in
  const e_gui::s_obj* door = scene->objects["chapel_door"].current;
  auto* menu = dynamic_cast<s_menu_game_interface*>(scene->get_parent());
  ASSERT_TRUE(door && menu && menu->m_hint_button.p_help_btn);
  const e2e::frame before = run.capture();
  w.press_middle(menu->m_hint_button.p_help_btn);
  int seen = 0;
  for (int step = 0; step < 100 && !seen; step += 10) {
    run.step(10);
    // Asked anew: a step may replace what the scene holds.
    scene = w.scene();
    ASSERT_NE(scene, nullptr);
    door = scene->objects["chapel_door"].current;
    ASSERT_NE(door, nullptr);
    seen = darkened(before, run.capture(), *door, 80);
  }
  EXPECT_GE(seen, 40) << "the hint leaves no mark on the lit doorway";
  e2e::expect_clean(run);
  e2e::quit(run);
}

}  // namespace

namespace {

// A player who leaves the candle where it stands in the nave (the hint shows
// it there) and goes the fireflies' road: in the garden the hint leads to
// the signboard, whose game wakes the third firefly behind it, to the
// firefly, and to the gate with the jar of three, which lights the road.
TEST(HintInTheGame, LeadsTheFirefliesRoadOnceTheCandleIsLeftBehind) {
  e2e::game_run run(e2e::player_at(4));
  ASSERT_TRUE(run.started());
  ASSERT_GE(e2e::enter_location(run), 0);
  std::vector<e2e::walk_step> to_garden, garden;
  for (const e2e::walk_step& s : e2e::read_walkthrough("loc_4.txt")) {
    if (s.verb == "optional" || s.verb == "capture" || (s.verb == "click" && s.args[0] == "candlestick")) continue;
    (garden.empty() && !(s.verb == "level" && s.args[0] == "l4_garden") ? to_garden : garden).push_back(s);
  }
  e2e::walker w(run, 4);
  e2e::story_players(w);
  w.follow_hint(false);
  ASSERT_TRUE(w.walk(to_garden));
  w.follow_hint(true);
  EXPECT_TRUE(w.walk(garden));
  e2e::expect_clean(run);
  e2e::quit(run);
}

}  // namespace
