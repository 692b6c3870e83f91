#include "game/base/hero_object.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "common/game_harness.h"
#include "game/base/game_codes.h"
#include "gui/o_baloon.h"

namespace {

using game_test::game_harness;
using game_test::recording_parent;

// The scene's side of a guide: what it hears and whether presses may hide.
// An object of the tree, as the guide holds its listener weakly.
struct listener : e_gui::s_obj, s_hero_listener {
  using s_obj::s_obj;
  void on_hero_message(s_hero_object* hero, int32_t shown) override { calls.emplace_back(hero, shown); }
  bool can_hide_hero_message() override { return can_hide; }
  std::vector<std::pair<s_hero_object*, int32_t> > calls;
  bool can_hide = true;
};

// A sibling under the guide that counts the presses reaching it.
class target : public e_gui::s_obj {
 public:
  explicit target(e_gui::i_gui_env* env) : s_obj(env) {
    b_modal = 0;
    b_use_focus = 1;
  }
  bool on_mouse_down(const e_engine::s_point*, int) override {
    ++presses;
    return true;
  }
  int presses = 0;
};

// One body with eyes and both talking mouths (and a sixth eyes past the
// limit), a second body, a body of a taken name, four balloons of which
// three register.
const char guide_xml[] =
    "<hero def_body=\"body\">guide"
    " <hero_body def_eyes=\"eyes\" def_mouth=\"normal\">body"
    "  <hero_eyes>eyes</hero_eyes><hero_eyes>e2</hero_eyes><hero_eyes>e3</hero_eyes>"
    "  <hero_eyes>e4</hero_eyes><hero_eyes>e5</hero_eyes><hero_eyes>e6</hero_eyes><hero_eyes>eyes</hero_eyes>"
    "  <hero_mouth>normal</hero_mouth><hero_mouth>speak</hero_mouth>"
    " </hero_body>"
    " <hero_body>body_2<hero_mouth>normal</hero_mouth></hero_body>"
    " <hero_body>body</hero_body>"
    " <hero_baloon>b1<text>txt</text></hero_baloon>"
    " <hero_baloon>b2<text>txt</text></hero_baloon>"
    " <hero_baloon>b3<text>txt</text></hero_baloon>"
    " <hero_baloon>b4<text>txt</text></hero_baloon>"
    "</hero>";

struct guide_fixture {
  game_harness h;
  recording_parent* parent;
  target* scene;
  s_hero_object* hero;
  listener heard{h.env()};

  explicit guide_fixture(const char* xml = guide_xml) {
    h.add_type("target", [](e_gui::i_gui_env* env) { return new target(env); });
    h.set_fallback_creator([](const char* type, e_gui::i_gui_env* env) -> e_gui::s_obj* {
      if (e_gui::s_obj* obj = create_hero_object(type, env)) return obj;
      auto* obj = new e_gui::s_obj(env);
      obj->m_type_name = type;
      return obj;
    });
    h.app.texts["a"] = u"First words";
    h.app.texts["b"] = u"Second words";
    h.app.texts["c"] = u"Third words";
    parent = h.add_parent();
    scene = dynamic_cast<target*>(h.load_xml("<target>scene</target>", parent));
    hero = dynamic_cast<s_hero_object*>(h.load_xml(xml, parent));
    hero->p_listener = &heard;
  }

  s_hero_body* body(const char* name) { return dynamic_cast<s_hero_body*>(h.env()->get_child(hero, name)); }
  s_hero_baloon* baloon(int i) { return hero->p_baloons[i]; }
  std::string mouth() {
    s_hero_body* b = hero->p_cur_body;
    return b && b->i_cur_mouth >= 0 ? b->p_mouths[b->i_cur_mouth]->m_object_name : "";
  }
};

TEST(HeroObject, PartsRegisterWithinTheirLimitsAndTheDefaultsShow) {
  guide_fixture f;
  s_hero_body* body = f.body("body");
  ASSERT_NE(body, nullptr);
  EXPECT_EQ(f.hero->m_bodies.size(), 2u);
  EXPECT_EQ(f.hero->m_bodies.at("body"), body);  // the first body of a name stays
  EXPECT_EQ(f.hero->i_baloon_count, 3);
  EXPECT_EQ(f.baloon(2)->m_object_name, "b3");
  EXPECT_NE(f.baloon(0)->p_text, nullptr);
  EXPECT_EQ(body->i_eyes_count, 5);  // a sixth and a second "eyes" are not taken
  EXPECT_EQ(body->i_mouth_count, 2);

  EXPECT_EQ(f.hero->p_cur_body, body);
  EXPECT_EQ(body->i_show_state, show_state_showing);
  EXPECT_EQ(body->p_eyes[body->i_cur_eyes]->m_object_name, "eyes");
  EXPECT_EQ(f.mouth(), "normal");
  EXPECT_EQ(f.hero->i_show_state, show_state_showing);  // a fresh guide fades in

  // The balloons pass their registration on; the guide reports itself last.
  const auto codes = f.parent->codes();
  ASSERT_FALSE(codes.empty());
  EXPECT_EQ(codes.back(), msg_hero_registers);
  EXPECT_EQ(f.parent->of(msg_hero_baloon).size(), 4u);
  EXPECT_EQ(f.parent->of(msg_hero_registers)[0].param, 0);
}

TEST(HeroObject, NoTooltipIsDrawnWhileABalloonIsOnScreen) {
  guide_fixture f;
  f.h.app.add_font("sans");
  f.h.app.texts["tip_posts"] = u"Carved posts";
  auto* tip = dynamic_cast<e_gui::s_tooltips*>(f.h.load_xml("<tooltip font=\"sans\">tooltips_mess</tooltip>"));
  ASSERT_NE(tip, nullptr);
  f.h.env()->set_modal_object(tip);
  // The thing under the cursor shows its tooltip.
  static const char key[] = "tip_posts";
  f.h.env()->send_modal_message(reinterpret_cast<intptr_t>(key));
  f.h.step(30);
  ASSERT_GT(tip->f_fade, 0.0f);

  f.hero->show_message("a", false);
  int drawn_steps = 0;
  for (int step = 0; step < 400 && (step < 100 || f.baloon(0)->is_draw_enabled()); ++step) {
    if (step == 100) f.hero->hide_message();
    f.h.step();
    if (!f.baloon(0)->is_draw_enabled()) continue;
    ++drawn_steps;
    EXPECT_EQ(tip->f_fade, 0.0f) << "step " << step;
  }
  EXPECT_GT(drawn_steps, 100) << "fading in, shown and fading out";
  EXPECT_FALSE(f.baloon(0)->is_draw_enabled());
  // Once the balloon has gone, the tooltip of the resting cursor comes back.
  f.h.step(30);
  EXPECT_EQ(tip->m_key, "tip_posts");
  EXPECT_GT(tip->f_fade, 0.0f);
}

TEST(HeroObject, TheSameKeyIsSaidOnceUntilItsBalloonHasFaded) {
  guide_fixture f;
  f.hero->show_message("a", false);
  f.hero->show_message("a", false);
  f.hero->show_message("", false);
  f.hero->show_message("no_text", false);
  ASSERT_EQ(f.heard.calls.size(), 1u);
  EXPECT_EQ(f.heard.calls[0].second, 1);
  EXPECT_EQ(f.hero->p_cur_baloon, f.baloon(0));
  EXPECT_EQ(f.baloon(0)->p_text->m_text, u"First words");

  f.hero->hide_message();
  ASSERT_EQ(f.heard.calls.size(), 2u);
  EXPECT_EQ(f.heard.calls[1].second, 0);
  f.hero->show_message("a", false);  // still fading out: the key stays taken
  EXPECT_EQ(f.heard.calls.size(), 2u);
  f.h.step_until([&] { return f.baloon(0)->i_show_state == show_state_hidden; }, 100);
  f.hero->show_message("a", false);
  EXPECT_EQ(f.heard.calls.size(), 3u);
}

TEST(HeroObject, TheNextMessageTakesTheFirstBalloonThatIsNotBusy) {
  struct row {
    int steps;  // between the two messages
    int second; // the balloon the second message takes
    int first_state;
  } rows[] = {
      {30, 1, show_state_hiding},   // the first is fully shown: busy
      {5, 0, show_state_showing},   // still fading in: taken again
  };
  for (const row& r : rows) {
    guide_fixture f;
    f.hero->show_message("a", false);
    f.h.step(r.steps);
    f.hero->show_message("b", false);
    EXPECT_EQ(f.hero->p_cur_baloon, f.baloon(r.second)) << r.steps;
    EXPECT_EQ(f.baloon(0)->i_show_state, r.first_state) << r.steps;
    EXPECT_EQ(f.hero->p_cur_baloon->p_text->m_text, u"Second words") << r.steps;
  }
}

TEST(HeroObject, AMessageMovesTheMouthFiveTimesAndEndsOnNormal) {
  guide_fixture f;
  game_harness::reset_random();
  f.hero->show_message("a", false);
  std::vector<std::pair<std::string, int> > phases;  // mouth, steps it lasted
  std::string last = f.mouth();
  int since = 0;
  const int made = f.h.step_until(
      [&] {
        if (f.mouth() != last) {
          phases.emplace_back(last, since);
          last = f.mouth();
          since = 0;
        }
        ++since;
        return f.hero->i_mouth_moves == 0;
      },
      1000);
  ASSERT_GT(made, 0);
  EXPECT_EQ(f.mouth(), "normal");
  ASSERT_EQ(phases.size(), 10u);
  for (size_t i = 1; i < phases.size(); ++i) {
    EXPECT_EQ(phases[i].first, i % 2 ? "speak" : "normal") << i;
    // 0.05 to 0.2 s, counted down by 0.01 a step.
    EXPECT_GE(phases[i].second, 5) << i;
    EXPECT_LE(phases[i].second, 21) << i;
  }

  // Hiding stops the moves at once.
  f.hero->show_message("b", false);
  ASSERT_GT(f.h.step_until([&] { return f.mouth() == "speak"; }, 100), 0);
  f.hero->hide_message();
  EXPECT_EQ(f.mouth(), "normal");
  EXPECT_EQ(f.hero->i_mouth_moves, 0);
}

TEST(HeroObject, AModalMessageTakesThePressesUntilTheSceneLetsItGo) {
  guide_fixture f;
  f.h.step(30);
  f.hero->show_message("a", false);
  f.h.press(500, 400);
  EXPECT_EQ(f.scene->presses, 1);  // not modal: the press goes past
  EXPECT_NE(f.hero->p_cur_baloon, nullptr);
  f.hero->hide_message();

  f.hero->show_message("b", true);
  f.heard.can_hide = false;
  f.h.press(500, 400);
  EXPECT_EQ(f.scene->presses, 1);
  EXPECT_NE(f.hero->p_cur_baloon, nullptr);
  f.heard.can_hide = true;
  f.h.press(500, 400);
  EXPECT_EQ(f.scene->presses, 1);
  EXPECT_EQ(f.hero->p_cur_baloon, nullptr);
  EXPECT_EQ(f.hero->b_message_modal, 0);
  EXPECT_NE(f.parent->p_focus, f.hero);
  f.h.press(500, 400);
  EXPECT_EQ(f.scene->presses, 2);
}

TEST(HeroObject, AModalMessageWithoutAFreeBalloonHoldsNoPresses) {
  // One balloon, still fading out when the modal message comes.
  guide_fixture f("<hero def_body=\"body\">guide<hero_body>body</hero_body>"
                  "<hero_baloon>b1<text>txt</text></hero_baloon></hero>");
  f.hero->show_message("a", false);
  f.h.step(30);
  f.hero->hide_message();
  f.hero->show_message("b", true);
  EXPECT_EQ(f.hero->p_cur_baloon, nullptr);
  EXPECT_EQ(f.hero->b_message_modal, 0);
  f.h.press(500, 400);
  EXPECT_EQ(f.scene->presses, 1);

  // Once the balloon is free the modal message is said and holds the presses.
  ASSERT_GT(f.h.step_until([&] { return f.baloon(0)->b_busy == 0; }, 100), 0);
  f.hero->show_message("b", true);
  EXPECT_EQ(f.hero->p_cur_baloon, f.baloon(0));
  f.h.press(500, 400);
  EXPECT_EQ(f.scene->presses, 1);
  EXPECT_EQ(f.hero->b_message_modal, 0);  // the press hid it
}

TEST(HeroObject, APlainMessageOverAModalOneGivesThePressesBack) {
  guide_fixture f;
  f.h.step(30);
  f.heard.can_hide = false;
  f.hero->show_message("a", true);
  f.h.press(500, 400);
  EXPECT_EQ(f.scene->presses, 0);  // the modal message holds the presses
  f.hero->show_message("b", false);
  EXPECT_NE(f.parent->p_focus, f.hero);
  f.h.press(500, 400);
  EXPECT_EQ(f.scene->presses, 1);
  EXPECT_NE(f.hero->p_cur_baloon, nullptr);
}

TEST(HeroObject, PartsAScriptDeletesAreLeftOutAndTheGuideStillSpeaks) {
  guide_fixture f;
  f.hero->show_message("a", true);
  ASSERT_EQ(f.hero->p_cur_baloon, f.baloon(0));
  // The modal message's balloon, the shown body's talking mouth and the
  // other body go.
  for (const char* path : {"parent/guide/b1", "parent/guide/body/speak", "parent/guide/body_2"})
    f.h.env()->delete_object(f.h.find(path));
  // The mouth moves on without its "speak" and ends on "normal".
  ASSERT_GE(f.h.step_until([&] { return f.hero->i_mouth_moves == 0; }, 1000), 0);
  EXPECT_EQ(f.mouth(), "normal");
  // Its message still ends, the presses are free and its key may be said
  // again, in the next balloon.
  f.hero->hide_message();
  EXPECT_EQ(f.hero->b_message_modal, 0);
  ASSERT_EQ(f.heard.calls.size(), 2u);
  EXPECT_EQ(f.heard.calls[1].second, 0);
  f.hero->show_message("a", false);
  EXPECT_EQ(f.hero->p_cur_baloon, f.baloon(1));
  // A deleted body shows as none.
  f.hero->set_character("body_2", "", "");
  EXPECT_EQ(f.hero->p_cur_body, nullptr);
}

TEST(HeroObject, EyesOnceShownKeepBlinking) {
  guide_fixture f;
  s_hero_eyes* lids = f.body("body")->p_eyes[0];
  // Shown at the start, the lids fade straight out again, then wait.
  ASSERT_GT(f.h.step_until([&] { return lids->i_show_state == show_state_hidden; }, 200), 0);
  EXPECT_GE(lids->f_blink_interval, 1.0f);
  EXPECT_LE(lids->f_blink_interval, 5.0f);
  EXPECT_EQ(lids->f_blink_timer, lids->f_blink_interval);
  int wait = 0;
  for (float left = lids->f_blink_interval; left != 0.0f; ++wait) left = std::max(left - 0.01f, 0.0f);
  EXPECT_EQ(f.h.step_until([&] { return lids->i_show_state == show_state_showing; }, 1000), wait);
}

TEST(HeroObject, UnknownPartsSwitchTheOldOffAndShowNone) {
  guide_fixture f;
  s_hero_body* body = f.body("body");
  f.hero->set_character("nobody", "", "");
  EXPECT_EQ(f.hero->p_cur_body, nullptr);
  EXPECT_EQ(body->i_show_state, show_state_hiding);
  EXPECT_EQ(f.hero->m_body_name, "body");
  f.hero->set_character("", "", "speak");  // no body: nothing to change

  f.hero->set_character("body", "nothing", "");
  EXPECT_EQ(f.hero->p_cur_body, body);
  EXPECT_EQ(body->i_cur_eyes, -1);
  EXPECT_EQ(body->p_eyes[0]->i_show_state, show_state_hiding);
}

TEST(HeroObject, ASaveRoundTripFindsTheBalloonAgain) {
  guide_fixture f;
  f.hero->show_message("a", false);
  f.hero->m_node_id = "node 7";
  f.h.step(30);
  auto* copy = dynamic_cast<s_hero_object*>(f.h.round_trip(f.hero));
  ASSERT_NE(copy, nullptr);
  ASSERT_NE(copy->p_cur_baloon, nullptr);
  EXPECT_EQ(copy->p_cur_baloon->m_object_name, "b1");
  EXPECT_EQ(copy->p_cur_baloon->b_busy, 1);
  EXPECT_EQ(copy->m_last_key, "a");
  EXPECT_EQ(copy->m_node_id, "node 7");
  EXPECT_EQ(copy->p_cur_body->m_object_name, "body");

  // Without a message on screen nothing is found.
  f.hero->hide_message();
  copy = dynamic_cast<s_hero_object*>(f.h.round_trip(f.hero));
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->p_cur_baloon, nullptr);
  // A save that says modal without a balloon does not hold the presses.
  f.hero->b_message_modal = 1;
  copy = dynamic_cast<s_hero_object*>(f.h.round_trip(f.hero));
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->b_message_modal, 0);
  f.hero->b_message_modal = 0;

  // A body whose saved parts lie past its slots does not read.
  f.body("body")->i_cur_eyes = s_hero_body::max_parts;
  EXPECT_EQ(f.h.round_trip(f.hero), nullptr);
  f.body("body")->i_cur_eyes = 0;
  f.body("body")->i_cur_mouth = -2;
  EXPECT_EQ(f.h.round_trip(f.hero), nullptr);
}

TEST(HeroObject, ARestoredIndexPastThePartsCountsAsNone) {
  guide_fixture f;
  s_hero_body* body = f.body("body_2");  // one mouth
  body->i_cur_mouth = 4;                 // read from a save, before the parts register again
  body->set_mouth("speak");
  EXPECT_EQ(body->i_cur_mouth, -1);
  body->set_mouth("normal");
  EXPECT_EQ(body->i_cur_mouth, 0);
}

TEST(HeroObject, CreatorKnowsExactNamesOnly) {
  game_harness h;
  for (const char* name : {"hero", "hero_body", "hero_mouth", "hero_eyes", "hero_baloon"}) {
    e_gui::s_obj* obj = create_hero_object(name, h.env());
    ASSERT_NE(obj, nullptr) << name;
    EXPECT_EQ(obj->m_type_name, name);
    delete obj;
  }
  for (const char* name : {"Hero", "hero_bod", "heroes", ""}) EXPECT_EQ(create_hero_object(name, h.env()), nullptr);
}

}  // namespace
