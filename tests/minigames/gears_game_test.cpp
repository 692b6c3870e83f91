// The gears game: meshing and blocking at their thresholds, the drive
// through chains of gears, picking up and putting down gears, the tray, the
// pass, drawing, release and the save record.
#include "game/minigames/gears_game.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "common/fake_image.h"
#include "common/level_harness.h"
#include "common/record_bytes.h"
#include "common/test_support.h"
#include "gui/o_button.h"

namespace {

using gears_game::s_axe_spin;
using gears_game::s_game;
using gears_game::s_gear;
using game_test::level_harness;

const char* const click = "data\\sound\\minigame\\gears_click.ogg";
const char* const refused = "data\\sound\\quest\\q_loose.ogg";

struct gears_harness : level_harness {
  gears_harness() {
    set_fallback_creator(gears_game::create_object);
    add_effect("click_miss");
  }
};

// A rect value of the box of that centre and half size.
std::string box(float cx, float cy, float half) {
  std::ostringstream out;
  out << cx - half << ',' << cy + half << ',' << cx - half << ',' << cy - half << ',' << cx + half << ',' << cy + half
      << ',' << cx + half << ',' << cy - half;
  return out.str();
}

std::string gear(const std::string& name, float x, float y, float radius, const std::string& attrs = "") {
  std::ostringstream out;
  out << "<gear_elem rect=\"" << box(x, y, radius) << "\" radius=\"" << radius << "\" " << attrs << ">" << name
      << "</gear_elem>";
  return out.str();
}

std::string axle(const std::string& name, float x, float y) {
  return "<gear_os rect=\"" + box(x, y, 8) + "\">" + name + "</gear_os>";
}

// The tray: x 100 to 700, y 450 to 650.
const std::string tray = "<gear_panel rect=\"100,650,100,450,700,650,700,450\">tray</gear_panel>";

std::string level(const std::string& elements, const std::string& attrs = "",
                  const std::string& frame = level_harness::frame_xml()) {
  return "<gears_game snd_chelk=\"data\\sound\\minigame\\gears_click.ogg\" " + attrs + ">gears" + frame +
         elements + "</gears_game>";
}

s_gear* gear_of(level_harness& h, s_game* game, const char* name) {
  return dynamic_cast<s_gear*>(h.env()->get_child(game, name));
}

// Comes over the point, then presses there.
void press_at(level_harness& h, float x, float y, int button = -1) {
  h.move(x, y);
  h.step();
  h.press(x, y, button);
}

TEST(GearsGame, GearsMeshOnlyCloserThanTheirRadiiAndAxlesBlockAtTheirThreshold) {
  // Centres 64 apart: the distance estimate is exact for powers of 4.
  struct row {
    float r_master, r_final;
    bool meshes;
  };
  const row rows[] = {{32.0f, 32.0f, false}, {32.0f, 32.01f, true}};
  for (const row& r : rows) {
    gears_harness h;
    auto* game = h.open_level<s_game>(level(tray + gear("master", 200, 200, r.r_master, "is_master=\"1\"") +
                                            gear("final", 264, 200, r.r_final, "is_final=\"1\"")));
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(gears_game::distance(64, 0), 64.0f);
    h.step();
    EXPECT_EQ(game->is_passed(), r.meshes) << r.r_final;
  }

  gears_harness h;
  auto* game = h.open_level<s_game>(level(tray + gear("master", 150, 100, 20, "is_master=\"1\"") +
                                          gear("other", 400, 200, 40) + axle("at", 464, 200) + gear("g", 300, 550, 34)));
  ASSERT_NE(game, nullptr);
  s_gear* g = gear_of(h, game, "g");
  auto* at = dynamic_cast<s_axe_spin*>(h.env()->get_child(game, "at"));
  game->flag_free_axles(g);
  EXPECT_EQ(at->i_state, s_axe_spin::state_blocked) << "40 + 34 - 10 = 64, the distance";
  g->f_radius = 33.99f;
  game->flag_free_axles(g);
  EXPECT_EQ(at->i_state, s_axe_spin::state_free);
}

TEST(GearsGame, ALooseGearPutOnTheRightAxlePassesOnTheNextStep) {
  gears_harness h;
  // Without the frame: no button's lock takes the focus off the gear at the pass.
  auto* game = h.open_level<s_game>(level(tray + gear("master", 150, 200, 40, "is_master=\"1\"") + axle("a1", 230, 200) +
                                              gear("final", 310, 200, 40, "is_final=\"1\"") + gear("loose", 300, 550, 45),
                                          "", ""));
  ASSERT_NE(game, nullptr);
  s_gear* loose = gear_of(h, game, "loose");
  auto* a1 = dynamic_cast<s_axe_spin*>(h.env()->get_child(game, "a1"));
  h.app.sounds.clear();
  h.step(3);
  EXPECT_FALSE(game->is_passed()) << "a gear in the tray drives nothing";

  press_at(h, 300, 550);
  ASSERT_EQ(game->p_carried, loose);
  EXPECT_EQ(loose->b_in_panel, 0);
  EXPECT_EQ(a1->i_state, s_axe_spin::state_free);
  EXPECT_TRUE(h.played(click));

  press_at(h, 240, 215);
  EXPECT_EQ(game->p_carried, nullptr);
  EXPECT_EQ(loose->m_center.x, 230.0f);
  EXPECT_EQ(loose->m_center.y, 200.0f);
  EXPECT_EQ(a1->i_state, s_axe_spin::state_idle);
  EXPECT_FALSE(game->is_passed());
  h.scene->clear();
  h.step();
  EXPECT_TRUE(game->is_passed());
  EXPECT_EQ(h.scene->protocol(), std::vector<int>{msg_level_passed});

  // After the pass no gear can be picked up, also the one still under the cursor.
  h.press(240, 215);
  EXPECT_EQ(game->p_carried, nullptr);
  press_at(h, 230, 200);
  EXPECT_EQ(game->p_carried, nullptr);

  // The train turns on: each gear against the one before it, the final in
  // step with the master (same teeth, every contact straight to the right).
  h.step(5);
  EXPECT_FLOAT_EQ(loose->f_phase, 0.5f - game->p_master->f_phase);
  EXPECT_FLOAT_EQ(gear_of(h, game, "final")->f_phase, game->p_master->f_phase);

}

TEST(GearsGame, TheRightButtonReturnsAGearAndAPressWithNoFreeAxleKeepsIt) {
  gears_harness h;
  auto* game = h.open_level<s_game>(level(tray + gear("master", 150, 200, 60, "is_master=\"1\"") + axle("near", 200, 200) +
                                          gear("loose", 300, 550, 40)));
  ASSERT_NE(game, nullptr);
  s_gear* loose = gear_of(h, game, "loose");
  press_at(h, 300, 550);
  ASSERT_EQ(game->p_carried, loose);
  h.app.sounds.clear();

  // The only axle lies under the master: the gear stays on the cursor, and
  // the press is answered as refused where the gear is.
  press_at(h, 400, 200);
  EXPECT_EQ(game->p_carried, loose);
  EXPECT_EQ(h.sound_names(), (std::vector<std::string>{click, refused}));
  const auto puffs = h.effects("click_miss");
  ASSERT_EQ(puffs.size(), 1u);
  EXPECT_EQ(puffs[0].x, 400.0f);
  EXPECT_EQ(puffs[0].y, 200.0f);

  // The right button drops it into the tray wherever the cursor is.
  press_at(h, 900, 100, 1);
  EXPECT_EQ(game->p_carried, nullptr);
  EXPECT_EQ(loose->b_in_panel, 1);
}

TEST(GearsGame, AGearSetWhereItsTeethOnlyTouchAnothersAnswersWhereTheyTouch) {
  // The master at (150, 200), an axle 90 to its right: gears of these radii
  // mesh (reach 91), touch tip to tip (reach 85) or stand clear (reach 80).
  const struct row {
    float radius;
    bool answered;
  } rows[] = {{51.0f, false}, {45.0f, true}, {40.0f, false}};
  for (const row& r : rows) {
    gears_harness h;
    auto* game = h.open_level<s_game>(level(tray + gear("master", 150, 200, 40, "is_master=\"1\"") +
                                            axle("a1", 240, 200) + gear("loose", 300, 550, r.radius)));
    ASSERT_NE(game, nullptr);
    press_at(h, 300, 550);
    h.app.sounds.clear();
    // The put-down is a press the game takes, whatever it answers.
    h.move(245, 205);
    h.step();
    const e_engine::s_point at{245, 205};
    EXPECT_TRUE(game->on_mouse_down(&at, -1)) << r.radius;
    ASSERT_EQ(game->p_carried, nullptr) << r.radius;
    EXPECT_EQ(h.played(refused), r.answered) << r.radius;
    const auto puffs = h.effects("click_miss");
    ASSERT_EQ(puffs.size(), r.answered ? 1u : 0u) << r.radius;
    if (!r.answered) continue;
    // On the line between the centres, the set gear's radius from its own.
    EXPECT_NEAR(puffs[0].x, 240.0f - r.radius, 0.5f);
    EXPECT_EQ(puffs[0].y, 200.0f);
  }
}

TEST(GearsGame, AGearPutIntoTheTrayIsShiftedInside) {
  gears_harness h;
  auto* game = h.open_level<s_game>(level(tray + gear("master", 150, 100, 20, "is_master=\"1\"") + gear("g", 300, 550, 40) +
                                          gear("big", 300, 550, 350)));
  ASSERT_NE(game, nullptr);
  struct row {
    const char* gear;
    float x, y;     // where it is put down
    float cx, cy;   // its centre afterwards
  };
  const row rows[] = {
      {"g", 400, 550, 400, 550},  // inside: stays
      {"g", 90, 440, 140, 490},   // over the top left corner
      {"g", 690, 640, 660, 610},  // over the bottom right corner
      {"big", 400, 550, 450, 800}, // larger than the tray: against its least edges
  };
  for (const row& r : rows) {
    s_gear* g = gear_of(h, game, r.gear);
    g->move_to(r.x, r.y);
    game->put_into_panel(g);
    EXPECT_EQ(g->m_center.x, r.cx) << r.gear << " at " << r.x << "," << r.y;
    EXPECT_EQ(g->m_center.y, r.cy) << r.gear << " at " << r.x << "," << r.y;
    EXPECT_EQ(g->b_in_panel, 1);
  }
}

TEST(GearsGame, TheFirstDriverInTheDepthFirstOrderSetsAGear) {
  // The master meshes a and b; q meshes a and b but not the master.
  for (bool a_first : {true, false}) {
    gears_harness h;
    const std::string a = gear("a", 200, 150, 30), b = gear("b", 200, 250, 30);
    auto* game = h.open_level<s_game>(level(tray + gear("master", 140, 200, 60, "is_master=\"1\"") + (a_first ? a + b : b + a) +
                                            gear("q", 260, 200, 50)));
    ASSERT_NE(game, nullptr);
    for (const char* name : {"a", "b", "q"}) gear_of(h, game, name)->b_in_panel = 0;
    h.step();
    const s_gear* driver = gear_of(h, game, a_first ? "a" : "b");
    const s_gear* q = gear_of(h, game, "q");
    const float angle = std::atan2(q->m_center.y - driver->m_center.y, q->m_center.x - driver->m_center.x);
    EXPECT_EQ(q->f_phase, 0.5f - driver->f_angle / driver->f_pitch - angle / driver->f_pitch - angle / q->f_pitch)
        << (a_first ? "a first" : "b first");
  }
}

TEST(GearsGame, ALevelWithoutItsMasterOrTrayOrWithNoTeethSaysSo) {
  struct row {
    std::string elements;
    std::vector<std::string> messages;
  };
  const row rows[] = {
      {gear("g", 300, 550, 40), {"Check minigame gears 'gears': it has no master gear",
                                 "Check minigame gears 'gears': it has no gear panel"}},
      {tray + gear("master", 150, 100, 20, "is_master=\"1\" cnt_peak=\"0\""),
       {"Check minigame gears: gear 'master' has cnt_peak '0', a number of teeth above 0 is needed"}},
  };
  for (const row& r : rows) {
    gears_harness h;
    auto* game = h.open_level<s_game>(level(r.elements));
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(h.messages(), r.messages);
    if (game->p_master) {
      EXPECT_EQ(game->p_master->f_cnt_peak, 32.0f);
    }
    // Without them the level still plays: presses and steps go on.
    press_at(h, 300, 550);
    press_at(h, 600, 300, 1);
    h.step(3);
  }
}

TEST(GearsGame, ShadowAxleGlowAndTheCarriedGearAreDrawn) {
  gears_harness h;
  test_support::fake_image gear_img(100, 100), shadow_img(40, 20), axle_img(16, 16);
  h.app.images = {{"g.tga", &gear_img}, {"s.tga", &shadow_img}, {"a.tga", &axle_img}};
  auto* game = h.open_level<s_game>(level(tray + gear("master", 150, 100, 50, "is_master=\"1\" img=\"g.tga\" img_shadow=\"s.tga\"") +
                                          "<gear_os rect=\"" + box(400, 300, 8) + "\" img=\"a.tga\">a</gear_os>" +
                                          gear("loose", 300, 550, 40, "img=\"g.tga\"")));
  ASSERT_NE(game, nullptr);
  s_gear* master = game->p_master;
  // A quarter turn: counter-clockwise on the screen.
  master->f_angle = 1.5707964f;
  master->dispatch_event(gui_event_rebuild, 0);
  // The shadow box (130, 90)-(170, 110) turns about (150, 100): its corner 0,
  // left-bottom (130, 110), comes to (160, 120), then moves by (-2, +2).
  EXPECT_NEAR(master->m_shadow_quad[0], 158.0f, 1e-3);
  EXPECT_NEAR(master->m_shadow_quad[1], 122.0f, 1e-3);

  press_at(h, 300, 550);
  h.graph.clear();
  h.env()->set_dirty();
  h.step();
  std::vector<std::pair<std::string, const void*> > draws;
  for (const auto& c : h.graph.calls)
    if (c.name.compare(0, 10, "draw_image") == 0 || c.name == "set_blend_add") draws.push_back({c.name, c.image});
  const std::vector<std::pair<std::string, const void*> > expected = {
      {"draw_image_frame_unsnapped", &shadow_img}, {"draw_image_frame_unsnapped", &gear_img},  // the master
      {"draw_image_frame", &axle_img}, {"set_blend_add", nullptr}, {"draw_image_frame", &axle_img},  // a free axle glows
      {"draw_image_frame_unsnapped", &gear_img},  // the carried gear in the tree
      {"draw_image_frame_unsnapped", &gear_img},  // and again above everything
  };
  EXPECT_EQ(draws, expected);
}

TEST(GearsGame, AGearGivesItsImagesBackOnce) {
  gears_harness h;
  test_support::fake_image gear_img(100, 100), shadow_img(40, 20);
  h.app.images = {{"g.tga", &gear_img}, {"s.tga", &shadow_img}};
  auto* g = new s_gear(h.env());
  g->set_param("img", "g.tga");
  g->set_param("img_shadow", "s.tga");
  g->set_param("img_shadow", "s.tga");
  EXPECT_EQ(h.app.image_refs[&shadow_img], 1);
  g->release();
  EXPECT_EQ(h.app.image_refs[&gear_img], 0);
  EXPECT_EQ(h.app.image_refs[&shadow_img], 0);
  delete g;
}

TEST(GearsGame, ARestoredLevelKeepsItsGearsAndPlaysOn) {
  gears_harness h;
  auto* game = h.open_level<s_game>(level(tray + gear("master", 150, 200, 40, "is_master=\"1\" cnt_peak=\"24\"") +
                                              axle("a1", 230, 200) + axle("a2", 310, 200) +
                                              gear("final", 390, 200, 40, "is_final=\"1\"") + gear("g1", 250, 550, 44) +
                                              gear("g2", 450, 550, 44),
                                          "radial_vel=\"0.02\""));
  ASSERT_NE(game, nullptr);
  press_at(h, 250, 550);
  press_at(h, 230, 200);
  press_at(h, 450, 550);  // carried when the game is saved
  h.step(10);
  const float phase = gear_of(h, game, "g1")->f_phase;

  auto* scene = h.reload();
  ASSERT_NE(scene, nullptr);
  auto* copy = scene->level<s_game>("gears");
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->p_carried, nullptr) << "nothing is carried after a load";
  ASSERT_NE(copy->p_master, nullptr);
  EXPECT_EQ(copy->p_master->f_cnt_peak, 24.0f);
  EXPECT_EQ(copy->f_radial_vel, 0.02f);
  EXPECT_EQ(copy->m_gears.size(), 3u);
  EXPECT_EQ(copy->m_axles.size(), 2u);
  EXPECT_NE(copy->p_panel, nullptr);
  s_gear* g1 = gear_of(h, copy, "g1");
  EXPECT_EQ(g1->f_phase, phase);
  EXPECT_EQ(g1->m_center.x, 230.0f);
  EXPECT_EQ(g1->b_in_panel, 0);
  EXPECT_EQ(gear_of(h, copy, "final")->b_use_focus, 0);

  // The gear that was carried lies where it was; it completes the train.
  s_gear* g2 = gear_of(h, copy, "g2");
  press_at(h, g2->m_center.x, g2->m_center.y);
  ASSERT_EQ(copy->p_carried, g2);
  press_at(h, 315, 205);
  h.step();
  EXPECT_TRUE(copy->is_passed());
}

TEST(GearsGame, ADamagedRecordFailsToLoad) {
  gears_harness h;
  s_gear g(h.env());
  g.set_param("cnt_peak", "16");
  g.set_phase(3.5f);
  const std::vector<uint8_t> bytes = test_support::write_bytes(g);
  s_gear whole(h.env());
  ASSERT_TRUE(test_support::read_bytes(whole, bytes));
  EXPECT_EQ(whole.f_angle, g.f_angle);
  test_support::expect_cuts_fail<s_gear>(h.env(), bytes);

  const float nan = std::numeric_limits<float>::quiet_NaN();
  const std::function<void(s_gear&)> damage[] = {
      [](s_gear& x) { x.f_cnt_peak = 0.0f; },
      [](s_gear& x) { x.f_pitch = 0.0f; },
      [nan](s_gear& x) { x.f_phase = nan; },
      [nan](s_gear& x) { x.f_radius = nan; },
  };
  for (const auto& d : damage) {
    s_gear broken(h.env()), into(h.env());
    d(broken);
    EXPECT_FALSE(test_support::read_bytes(into, test_support::write_bytes(broken)));
  }
  s_axe_spin a(h.env()), b(h.env());
  a.i_state = 3;
  EXPECT_FALSE(test_support::read_bytes(b, test_support::write_bytes(a)));
}

TEST(GearsGame, TheDemoLevelTurnsTheLockWithItsThreeGears) {
  gears_harness h;
  auto* game =
      h.open_level<s_game>(test_support::read_file(std::string(AMB_SOURCE_DIR) + "/data/menu/levels/minigames/gears.xml"));
  ASSERT_NE(game, nullptr);
  ASSERT_TRUE(h.messages().empty());
  ASSERT_NE(game->p_master, nullptr);
  ASSERT_NE(game->p_panel, nullptr);
  auto carry = [&](const char* gear_name, const char* axle_name) {
    const s_gear* g = gear_of(h, game, gear_name);
    const e_gui::s_obj* a = h.env()->get_child(game, axle_name);
    press_at(h, g->m_center.x, g->m_center.y);
    press_at(h, a->m_center.x + 5, a->m_center.y + 5);
    h.step(20);
  };
  // A gear too small for its place meshes with nothing; back in the tray.
  carry("gear_16", "axle_1");
  EXPECT_EQ(gear_of(h, game, "gear_16")->m_center.x, h.env()->get_child(game, "axle_1")->m_center.x);
  press_at(h, 424.9f, 258.3f);
  press_at(h, 500, 600, 1);
  carry("gear_28", "axle_1");
  carry("gear_20", "axle_2");
  EXPECT_FALSE(game->is_passed());
  carry("gear_24", "axle_3");
  EXPECT_TRUE(game->is_passed());
}

TEST(GearsGame, TheCreatorKnowsItsFourTypes) {
  gears_harness h;
  for (const char* name : {"gears_game", "gear_os", "gear_elem", "gear_panel"}) {
    e_gui::s_obj* obj = gears_game::create_object(name, h.env());
    ASSERT_NE(obj, nullptr) << name;
    EXPECT_EQ(obj->m_type_name, name);
    delete obj;
  }
  EXPECT_EQ(gears_game::create_object("gears", h.env()), nullptr);
}

}  // namespace
