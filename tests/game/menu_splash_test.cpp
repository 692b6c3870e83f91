#include "game/screens/menu_splash.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/game_harness.h"
#include "common/work_folder.h"
#include "game/screen_types.h"

namespace {

using game_test::game_harness;
using namespace screen_test;

// The splash file: a press probe over the screen, then the pictures.
std::string splash_file(int pictures) {
  std::string xml = "<splash_menu>splash<press_probe" + full_screen() + ">probe</press_probe>";
  for (int i = 0; i < pictures; ++i) xml += "<splash_sprite>pic_" + std::to_string(i) + "</splash_sprite>";
  return xml + "</splash_menu>";
}

// A splash screen of that many pictures over the harness, with the loading
// screen it opens as a probe.
struct splash_screen {
  explicit splash_screen(int pictures) {
    folder.probes({"loading_menu"});
    use_front_end(h);
    add_press_probe(h);
    splash = dynamic_cast<s_menu_splash*>(h.load_xml(splash_file(pictures)));
  }
  game_harness h;
  test_support::work_folder folder{h.dir + "game/"};
  s_menu_splash* splash = nullptr;
};

// What a run of the splash screen shows, step by step.
struct splash_run {
  std::vector<int> showing, shown, hiding;  // steps each picture was seen in that state
  int loading_at = -1;                      // the step after which the loading screen was there
  int probe_presses = 0;
};

// Runs the splash screen with three pictures until the loading screen opens;
// the action runs at its step.
splash_run run_splash(int press_step, int button) {
  splash_screen s(3);
  game_harness& h = s.h;
  s_menu_splash* splash = s.splash;
  EXPECT_NE(splash, nullptr);
  splash_run run;
  if (!splash) return run;
  auto* probe = dynamic_cast<press_probe*>(h.find("splash/probe"));
  std::vector<s_splash_sprite*> pictures(splash->p_sprites, splash->p_sprites + splash->i_sprite_count);
  EXPECT_EQ(pictures.size(), 3u);
  run.showing.assign(pictures.size(), 0);
  run.shown.assign(pictures.size(), 0);
  run.hiding.assign(pictures.size(), 0);
  h.move(500, 400);  // over the probe, which takes the focus once the screen holds it
  if (press_step > 0) h.at(press_step, [&] { h.press(500, 400, button); });
  while (!h.find("loading_menu") && h.steps() < 5000) {
    const int probe_before = probe->presses;
    h.step();
    if (!h.find("splash")) break;  // deleted with its pictures
    run.probe_presses += probe->presses - probe_before;
    int visible = 0;
    for (size_t i = 0; i < pictures.size(); ++i) {
      const int state = pictures[i]->i_show_state;
      if (state == show_state_showing) ++run.showing[i];
      if (state == show_state_shown) ++run.shown[i];
      if (state == show_state_hiding) ++run.hiding[i];
      visible += state != show_state_hidden;
    }
    EXPECT_LE(visible, 1) << "step " << h.steps();
  }
  EXPECT_NE(h.find("loading_menu"), nullptr);
  run.loading_at = h.steps();
  return run;
}

TEST(MenuSplash, PicturesInTurnThenTheLoadingScreen) {
  const int fade = fade_steps(dark_menu_step), hold = hold_steps(2.0f);
  const splash_run run = run_splash(0, 0);
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    // The step that ends a fade already counts in the next state.
    EXPECT_EQ(run.showing[i], fade - 1);
    EXPECT_EQ(run.shown[i], hold);
    EXPECT_EQ(run.hiding[i], fade - 1);
  }
  // A picture starts on the step the one before it ends; the screen's own
  // fade-out starts on the step after the last has ended.
  EXPECT_EQ(run.loading_at, 3 * (2 * fade + hold - 2) + 1 + fade);
}

TEST(MenuSplash, ClicksCutOnlyAShownPictureShort) {
  const int fade = fade_steps(dark_menu_step), hold = hold_steps(2.0f);
  const int period = 2 * fade + hold - 2;
  const int normal_end = 3 * period + 1 + fade;
  struct row {
    const char* what;
    int step;
    int button;
    int picture;        // whose shown steps are checked
    int shown;          // its steps fully shown
    int probe_presses;  // presses handed to the focused child
    int loading_at;
  } rows[] = {
      {"left during the screen's own fade-in", 20, -1, 0, hold, 0, normal_end},
      {"left while the first picture is shown", fade + 50, -1, 0, 50, 0, normal_end - (hold - 50)},
      {"right while it is shown", fade + 50, 1, 0, hold, 1, normal_end},
      {"left while the second picture fades in", period + 10, -1, 1, hold, 0, normal_end},
      {"left during the screen's fade-out", 3 * period + 10, -1, 2, hold, 1, normal_end},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.what);
    const splash_run run = run_splash(r.step, r.button);
    EXPECT_EQ(run.shown[r.picture], r.shown);
    EXPECT_EQ(run.probe_presses, r.probe_presses);
    EXPECT_EQ(run.loading_at, r.loading_at);
  }
}

TEST(MenuSplash, WithoutPicturesTheLoadingScreenFollowsAtOnce) {
  splash_screen s(0);
  game_harness& h = s.h;
  ASSERT_NE(s.splash, nullptr);
  EXPECT_EQ(s.splash->m_type_name, "splash_menu");
  h.step();
  EXPECT_EQ(h.find("splash"), nullptr);
  EXPECT_NE(h.find("loading_menu"), nullptr);
  EXPECT_EQ(h.app.cursor_calls.front(), "cursor_and_icon:arrow,");
}

TEST(MenuSplash, APictureDeletedWhileItPlaysGivesWayToTheNext) {
  splash_screen s(3);
  game_harness& h = s.h;
  s_menu_splash* splash = s.splash;
  ASSERT_NE(splash, nullptr);
  s_splash_sprite* second = splash->p_sprites[1];
  h.step(fade_steps(dark_menu_step) + 10);
  // The first picture is shown when a script deletes it; a left press then
  // finds no picture to cut short.
  ASSERT_EQ(splash->i_cur_sprite, 0);
  h.env()->delete_object(h.find("splash/pic_0"));
  h.step();
  h.press(500, 400);
  h.step();
  EXPECT_EQ(splash->i_cur_sprite, 1);
  EXPECT_EQ(second->i_show_state, show_state_showing);
  ASSERT_GE(h.step_until([&] { return h.find("loading_menu") != nullptr; }, 2000), 0);
}

TEST(MenuSplash, PicturesRegisterFromAnyDepthUpToTen) {
  game_harness h;
  use_front_end(h);
  std::string xml = "<splash_menu>splash<object>frame<splash_sprite>nested</splash_sprite></object>";
  for (int i = 0; i < 10; ++i) xml += "<splash_sprite>pic_" + std::to_string(i) + "</splash_sprite>";
  auto* splash = dynamic_cast<s_menu_splash*>(h.load_xml(xml + "</splash_menu>"));
  ASSERT_NE(splash, nullptr);
  ASSERT_EQ(splash->i_sprite_count, 10);
  EXPECT_EQ(splash->p_sprites[0]->m_object_name, "nested");
  EXPECT_EQ(splash->p_sprites[9]->m_object_name, "pic_8");
  auto* eleventh = h.find_as<s_splash_sprite>("splash/pic_9");
  ASSERT_NE(eleventh, nullptr);
  // Never shown: the show ends after the tenth.
  splash->i_cur_sprite = 9;
  splash->show_next_sprite();
  EXPECT_EQ(splash->i_show_state, show_state_hiding);
  EXPECT_EQ(eleventh->i_show_state, show_state_hidden);
}

}  // namespace
