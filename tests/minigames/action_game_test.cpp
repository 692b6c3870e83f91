// The action game: using a carried key on its lock, the table of conditions
// and actions, duplicate names, closing on a press off the content, saves
// with a carried object, and the passed level.
#include "game/minigames/action_game.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/level_harness.h"
#include "minigames/sprite_fixtures.h"

namespace {

using action_game::s_game;
using action_game::s_game_object;
using game_test::level_harness;
using game_test::rect_at;

// The click sound the level is built with. s_game::click_sound must report it, and clicks() counts
// its one-shot plays.
const char* const click = "data\\sound\\minigame\\action_chelk.ogg";

// An object of the level centred on (x, y), 40 x 40, with its settings.
std::string object(const std::string& name, float x, float y, const std::string& settings) {
  // Half-sizes of 20 around (x, y) give the 40 x 40 square. The name becomes the element text, and
  // find() looks objects up by it.
  return "<action_game_object rect=\"" + rect_at(x, y, 20, 20) + "\" " + settings + ">" + name +
         "</action_game_object>";
}

std::string level(const std::string& objects) {
  // The level's element text "box" is the name that scene->level<s_game> finds it by after a
  // reload.
  return "<action_game snd_chelk=\"" + std::string(click) + "\">box" + level_harness::frame_xml() + objects +
         "</action_game>";
}

// A key on the shelf that picks itself up, its lock that opens the lid, and
// the lid shut and open.
std::string key_and_lock(int return_after_use) {
  // The ConditionsAndActions table shows that condition 1 needs a free hand and condition 2 needs
  // the named object carried. In the actions, 1 activates, 2 deactivates and 3 picks up. So the
  // key picks itself up, and the lock, given the key, shows lid_open and hides lid_shut. lid_open
  // starts inactive.
  return level(object("key", 200, 300,
                      "is_active=\"1\" type_condition=\"1\" type_action_1=\"3\" action_param_1_1=\"key\" "
                      "is_return_after_use=\"" +
                          std::to_string(return_after_use) + "\"") +
               object("lid_shut", 600, 200, "is_active=\"1\"") + object("lid_open", 600, 200, "") +
               object("lock", 600, 300,
                      "is_active=\"1\" type_condition=\"2\" condition_param_1=\"key\" type_action_1=\"1\" "
                      "action_param_1_1=\"lid_open\" type_action_2=\"2\" action_param_2_1=\"lid_shut\""));
}

std::vector<std::string> used_names(const game_test::fake_scene* scene) {
  std::vector<std::string> names;
  // Names of the senders of every used report, in the order the scene received them.
  for (const auto& r : scene->of(msg_action_used)) names.push_back(r.sender_name);
  return names;
}

size_t clicks(const level_harness& h) {
  size_t n = 0;
  // Looping plays are left out of the count.
  for (const auto& s : h.app.sounds) n += s.name == click && !s.loop ? 1 : 0;
  return n;
}

TEST(ActionGame, AKeyUsedOnItsLockFadesOrGoesHomeThenTheLockActs) {
  for (int return_after_use : {0, 1}) {
    SCOPED_TRACE(return_after_use);
    level_harness h;
    h.set_fallback_creator(action_game::create_object);
    auto* game = h.open_level<s_game>(key_and_lock(return_after_use));
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(s_game::click_sound(), click);
    s_game_object* key = game->find("key");
    ASSERT_NE(key, nullptr);
    // Cleared before the pickup, so the pickup's own used report is counted below.
    h.scene->clear();

    h.press(200, 300);
    EXPECT_EQ(game->carried(), key);
    // The key follows the cursor; pressing it there does nothing.
    h.move(420, 500);
    h.step();
    EXPECT_FLOAT_EQ(key->m_center.x, 420.0f);
    EXPECT_FLOAT_EQ(key->m_center.y, 500.0f);
    // A press reported by the carried key itself does not drop it.
    game->on_child_event(key, msg_action_pressed, 0);
    EXPECT_EQ(game->carried(), key);

    h.move(600, 300);
    h.step();
    h.press(600, 300);
    EXPECT_EQ(game->carried(), nullptr);
    EXPECT_EQ(key->b_carried, 0);
    // One used report comes from the pickup and one from the lock, with a click for each.
    EXPECT_EQ(used_names(h.scene), (std::vector<std::string>{"key", "lock"}));
    EXPECT_EQ(clicks(h), 2u);
    EXPECT_EQ(game->find("lid_open")->is_active, 1);
    EXPECT_EQ(game->find("lid_shut")->is_active, 0);
    // With is_return_after_use the key stays active and returns to its home at (200,300).
    // Otherwise it is deactivated where it was used and, 30 steps later, is no longer drawn, like
    // lid_shut.
    if (return_after_use) {
      EXPECT_EQ(key->is_active, 1);
      EXPECT_FLOAT_EQ(key->m_center.x, 200.0f);
      EXPECT_FLOAT_EQ(key->m_center.y, 300.0f);
    } else {
      EXPECT_EQ(key->is_active, 0);
      h.step(30);
      EXPECT_FALSE(key->is_draw_enabled());
      EXPECT_FALSE(game->find("lid_shut")->is_draw_enabled());
    }
    // The lock needs the key, which is no longer carried.
    h.press(600, 300);
    EXPECT_EQ(used_names(h.scene).size(), 2u);
  }
}

TEST(ActionGame, ConditionsAndActions) {
  struct row {
    const char* what;
    std::string carry;  // picked up before the press: "", "a" or "b"
    int condition;
    std::string condition_name;
    int action_1;
    std::string target_1;
    int action_2;
    std::string target_2;
    bool used;             // 10182 for the pressed object
    bool target_active;    // "t" afterwards
    std::string carried;   // afterwards
  };
  // Rows vary the press on "p": its condition and the named object, two actions and their targets,
  // and what is carried beforehand. "t" starts inactive, so target_active shows whether an
  // activating action reached it.
  const row rows[] = {
      {"a plain picture", "", 0, "", 1, "t", 0, "", false, false, ""},
      {"free hand", "", 1, "", 1, "t", 0, "", true, true, ""},
      {"free hand while carrying", "a", 1, "", 1, "t", 0, "", false, false, "a"},
      {"carrying its object", "a", 2, "a", 1, "t", 0, "", true, true, ""},
      {"carrying another object", "b", 2, "a", 1, "t", 0, "", false, false, "b"},
      {"carrying nothing", "", 2, "a", 1, "t", 0, "", false, false, ""},
      {"an unknown condition", "", 7, "", 1, "t", 0, "", false, false, ""},
      {"action 1 none: action 2 never runs", "", 1, "", 0, "t", 1, "t", true, false, ""},
      {"actions run in order", "", 1, "", 1, "t", 2, "t", true, false, ""},
      {"an unknown kind does nothing", "", 1, "", 9, "t", 0, "", true, false, ""},
      {"an unknown target is skipped", "", 1, "", 1, "nobody", 1, "t", true, true, ""},
      {"pick up", "", 1, "", 3, "t", 0, "", true, false, "t"},
      {"pick up after using the carried one", "a", 2, "a", 3, "t", 0, "", true, false, "t"},
      {"a second pick up sends the first home", "", 1, "", 3, "t", 3, "b", true, false, "b"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.what);
    level_harness h;
    h.set_fallback_creator(action_game::create_object);
    auto* game = h.open_level<s_game>(level(
        object("a", 100, 100, "is_active=\"1\"") + object("b", 200, 100, "is_active=\"1\"") +
        object("grab_a", 100, 200, "is_active=\"1\" type_condition=\"1\" type_action_1=\"3\" action_param_1_1=\"a\"") +
        object("grab_b", 200, 200, "is_active=\"1\" type_condition=\"1\" type_action_1=\"3\" action_param_1_1=\"b\"") +
        object("t", 300, 100, "") +
        object("p", 500, 400,
               "is_active=\"1\" type_condition=\"" + std::to_string(r.condition) + "\" condition_param_1=\"" +
                   r.condition_name + "\" type_action_1=\"" + std::to_string(r.action_1) +
                   "\" action_param_1_1=\"" + r.target_1 + "\" type_action_2=\"" + std::to_string(r.action_2) +
                   "\" action_param_2_1=\"" + r.target_2 + "\"")));
    ASSERT_NE(game, nullptr);
    // Picking up through grab_a or grab_b happens before the scene is cleared, so only the press
    // on "p" is reported.
    if (!r.carry.empty()) game->on_child_event(game->find("grab_" + r.carry), msg_action_pressed, 0);
    h.scene->clear();
    s_game_object* p = game->find("p");
    // Only objects usable under some condition take the hover and presses.
    EXPECT_EQ(p->uses_focus(), r.condition == 1 || r.condition == 2);
    game->on_child_event(p, msg_action_pressed, 0);
    EXPECT_EQ(used_names(h.scene), r.used ? std::vector<std::string>{"p"} : std::vector<std::string>{});
    EXPECT_EQ(game->find("t")->is_active, r.target_active ? 1 : 0);
    EXPECT_EQ(game->carried() ? game->carried()->m_object_name : "", r.carried);
    // What is not carried now is home, or fading out where it was used.
    for (const char* name : {"a", "b", "t"}) {
      s_game_object* obj = game->find(name);
      if (obj == game->carried()) continue;
      EXPECT_EQ(obj->b_carried, 0) << name;
      // Objects that were used up may have faded out away from home, so the position is checked
      // only for active ones and for "t".
      if (obj->is_active || obj == game->find("t")) {
        EXPECT_FLOAT_EQ(obj->m_center.x, obj->home[0]) << name;
      }
    }
  }
}

TEST(ActionGame, ADuplicatedNameIsReportedAndNotRegistered) {
  level_harness h;
  h.set_fallback_creator(action_game::create_object);
  auto* game = h.open_level<s_game>(level(object("twin", 100, 100, "is_active=\"1\"") +
                                          object("twin", 300, 100, "is_active=\"1\"")));
  ASSERT_NE(game, nullptr);
  // The second "twin" is refused. find returns the first one, at x 100.
  EXPECT_EQ(h.messages(), std::vector<std::string>{"Dublicated gobject: 'twin'"});
  EXPECT_FLOAT_EQ(game->find("twin")->m_center.x, 100.0f);
}

TEST(ActionGame, APressOffTheContentClosesUnlessSomethingIsCarried) {
  struct row {
    const char* what;
    bool carry;
    float x, y;
    int button;
    bool closes;
  };
  // A press on empty space closes the level unless something is carried and the press is a left
  // press. A right press while carrying closes and first sends the key home to x 200. A press on
  // the lock does not close.
  const row rows[] = {
      {"left on nothing", false, 400, 600, -1, true},
      {"right on nothing", false, 400, 600, 1, true},
      {"left on the lock", false, 600, 300, -1, false},
      {"left on nothing while carrying", true, 400, 600, -1, false},
      {"right on nothing while carrying: the key goes home first", true, 400, 600, 1, true},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.what);
    level_harness h;
    h.set_fallback_creator(action_game::create_object);
    auto* game = h.open_level<s_game>(key_and_lock(0));
    ASSERT_NE(game, nullptr);
    if (r.carry) h.press(200, 300);
    h.scene->clear();
    h.press(r.x, r.y, r.button);
    h.step();
    EXPECT_EQ(h.scene->has(msg_level_close), r.closes);
    // When the level stays open, the carried key follows the cursor to the press point.
    EXPECT_EQ(game->carried() != nullptr, r.carry && !r.closes);
    EXPECT_FLOAT_EQ(game->find("key")->m_center.x, r.carry && !r.closes ? r.x : 200.0f);
  }
}

// The key is carried at the moment of the save. After the reload it is home again and active, with
// its action count and the lock's condition name restored.
TEST(ActionGame, ASaveHoldsNoCarriedObjectAndTheObjectsRegisterAgain) {
  level_harness h;
  h.set_fallback_creator(action_game::create_object);
  auto* game = h.open_level<s_game>(key_and_lock(0));
  ASSERT_NE(game, nullptr);
  h.press(200, 300);
  h.move(700, 500);
  h.step();
  ASSERT_NE(game->carried(), nullptr);

  auto* scene = h.reload();
  ASSERT_NE(scene, nullptr);
  auto* again = scene->level<s_game>("box");
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->carried(), nullptr);
  s_game_object* key = again->find("key");
  ASSERT_NE(key, nullptr);
  EXPECT_EQ(key->b_carried, 0);
  EXPECT_FLOAT_EQ(key->m_center.x, 200.0f);
  EXPECT_FLOAT_EQ(key->home[0], 200.0f);
  EXPECT_EQ(key->is_active, 1);
  EXPECT_EQ(key->i_action_count, 1);
  EXPECT_EQ(again->find("lock")->i_action_count, 2);
  EXPECT_EQ(again->find("lock")->condition.name, "key");

  // It plays on: the key is picked up and used.
  scene->clear();
  h.press(200, 300);
  h.move(600, 300);
  h.step();
  h.press(600, 300);
  EXPECT_EQ(used_names(scene), (std::vector<std::string>{"key", "lock"}));
}

TEST(ActionGame, APassedLevelSendsPressesAndRegistrationsOnToTheScene) {
  level_harness h;
  h.set_fallback_creator(action_game::create_object);
  auto* game = h.open_level<s_game>(key_and_lock(0));
  ASSERT_NE(game, nullptr);
  // Once passed, presses go on to the scene as pressed reports. Nothing is picked up and nothing
  // is used.
  game->pass();
  h.scene->clear();
  h.press(200, 300);
  EXPECT_EQ(game->carried(), nullptr);
  EXPECT_TRUE(h.scene->has(msg_action_pressed));
  EXPECT_FALSE(h.scene->has(msg_action_used));

  auto* scene = h.reload();
  ASSERT_NE(scene, nullptr);
  auto* again = scene->level<s_game>("box");
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->find("key"), nullptr);
  // After the reload the game registers none of its objects. Instead the scene gets one
  // registration for each of the four objects: key, lid_shut, lid_open and lock.
  EXPECT_EQ(scene->of(msg_action_register).size(), 4u);
}

}  // namespace
