// Scene objects: what a click means for each action type and held action,
// their XML settings, brush strokes, cursor icons, pixel hits, the four ways
// they draw, their save record; the wandering object within "rc_bound"; the
// tool sprite's trail.
#include "game/quest/quest_object.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "common/record_bytes.h"
#include "common/test_support.h"
#include "engine/e_math.h"
#include "game/base/game_codes.h"
#include "scene_env.h"

namespace {

using quest_game::click_result;
using quest_game::s_fly_game_object;
using quest_game::s_game_object;
using scene_test::object_xml;
using scene_test::scene_harness;
using strings = std::vector<std::string>;

// ---------------------------------------------------------------------------
// Click check

TEST(SceneObject, AClickMeansWhatTheActionTypeAndTheHeldActionSay) {
  game_test::game_harness h;
  // The object is built straight on the harness environment, outside any scene, so only its own
  // fields decide each click.
  s_game_object obj(h.env());
  obj.go = "chest";
  obj.gst = "closed";
  obj.go_action = "key";
  obj.go_action_1 = "coin";
  // Results for the held actions "", "key" (go_action), "coin" (go_action_1)
  // and "rope"; the key without and with a "gdtxt". An applied item (2) is
  // always said as "mess_" + group + "__" + go_action.
  const struct row {
    int32_t type;
    // One digit per held action, in the order of actions[] below; each digit is the click_result
    // value expected for that action.
    const char* results;
    // The key expected when gdtxt is empty; with a gdtxt the key_with_gdtxt column is expected
    // instead, unless the click is applied.
    const char* key;
    const char* key_with_gdtxt;
  } rows[] = {
      {0, "1000", "mess_chest__closed", "custom"},
      {1, "0220", "m_err_chest_closed__key", "custom"},
      {2, "3333", "mess_chest__closed", "custom"},
      {3, "4000", "mess_chest__closed", "custom"},
      {4, "3333", "mess_chest__closed", "custom"},
      {5, "5555", "m_block_chest__closed", "custom"},
      {6, "0000", "m_err_chest_closed__key", "custom"},
      {9, "0000", "untouched", "untouched"},
  };
  // The order here matches the digits of each row's results: nothing held, go_action, go_action_1,
  // then an action the object does not name.
  const char* actions[] = {"", "key", "coin", "rope"};
  for (const row& r : rows) {
    obj.g_type_action = r.type;
    for (int with_gdtxt = 0; with_gdtxt < 2; ++with_gdtxt) {
      obj.gdtxt = with_gdtxt ? "custom" : "";
      for (int a = 0; a < 4; ++a) {
        // The key starts as "untouched" so that a row which leaves it alone, such as type 9, shows
        // that rather than passing as an empty string.
        std::string key = "untouched";
        const click_result result = obj.check_click_action(actions[a], key);
        // For the type 1 row "0220": "" gives 0, "key" and "coin" give 2, and "rope" gives 0.
        const int expected = r.results[a] - '0';
        EXPECT_EQ(result, expected) << "type " << r.type << " action '" << actions[a] << "'";
        // An applied result overrides both key columns and always names go_action. So in the type
        // 1 row, holding "coin" (go_action_1) still yields "mess_chest__key", with or without a
        // gdtxt.
        const std::string expected_key =
            expected == quest_game::click_applied ? "mess_chest__key" : with_gdtxt ? r.key_with_gdtxt : r.key;
        EXPECT_EQ(key, expected_key) << "type " << r.type << " action '" << actions[a] << "' gdtxt " << with_gdtxt;
      }
    }
  }
  // An empty action never matches, not even an empty go_action.
  obj.g_type_action = s_game_object::action_use;
  obj.go_action.clear();
  obj.gdtxt.clear();
  std::string key;
  // The wrong-action key is built as "m_err_" + group + "_" + gst + "__" + go_action. With
  // go_action cleared it ends at the double underscore.
  EXPECT_EQ(obj.check_click_action("", key), quest_game::click_wrong);
  EXPECT_EQ(key, "m_err_chest_closed__");
}

// ---------------------------------------------------------------------------
// Settings

TEST(SceneObject, SettingsTakeTheirKeysInTheOrderTheyAreWritten) {
  const struct row {
    const char* attrs;
    // The found and needed counts expected after loading. An object without g_cnt_find stays at 1
    // of 1.
    int32_t found, needed;
  } rows[] = {
      {"", 1, 1},
      {"g_cnt_find=\"3\"", 0, 3},
      {"g_cnt_finded=\"1\" g_cnt_find=\"3\"", 0, 3},  // reset by the later key
      {"g_cnt_find=\"3\" g_cnt_finded=\"1\"", 1, 3},
      {"g_cnt_finded=\"2\" g_cnt_find=\"3\"", 2, 3},
  };
  // Every row and the painting go into one room, so a single scene load parses all the attribute
  // sets.
  std::string room;
  for (size_t i = 0; i < sizeof rows / sizeof rows[0]; ++i)
    room += object_xml("quest_game_object", "item_" + std::to_string(i), 0, 0, 10, 10, rows[i].attrs);
  room += object_xml("quest_game_object", "painting", 0, 0, 10, 10,
                     "go=\"wall\" ga=\"257\" brush=\"3\" g_type_action=\"1\" go_action=\"brush\"");
  scene_harness h(room);
  for (size_t i = 0; i < sizeof rows / sizeof rows[0]; ++i) {
    s_game_object* obj = h.object("item_" + std::to_string(i));
    ASSERT_NE(obj, nullptr);
    EXPECT_EQ(obj->found, rows[i].found) << rows[i].attrs;
    EXPECT_EQ(obj->needed, rows[i].needed) << rows[i].attrs;
  }
  s_game_object* painting = h.object("painting");
  ASSERT_NE(painting, nullptr);
  EXPECT_EQ(painting->gst, "painting");  // no "gst": the object's name
  EXPECT_EQ(painting->ga, 1);            // the low byte of 257
  EXPECT_EQ(painting->brush_strokes, 3);
  // The one "brush" attribute gives both the stroke count and the brush flag.
  EXPECT_EQ(painting->is_brush, 1);
  // The sprite's own keys apply, but are not the scene object's.
  EXPECT_FALSE(painting->set_param("img", "solid"));
  EXPECT_NE(painting->p_img, nullptr);
  EXPECT_TRUE(painting->set_param("gdsnd", "data\\sound\\x.ogg"));

  // With needed 0 the counts fall back to 1 of 1, and the found count of 5 is not kept. With 2 of
  // 4 both values stand.
  painting->set_counts(5, 0);
  EXPECT_EQ(painting->found, 1);
  EXPECT_EQ(painting->needed, 1);
  painting->set_counts(2, 4);
  EXPECT_EQ(painting->found, 2);
  EXPECT_EQ(painting->needed, 4);
}

// ---------------------------------------------------------------------------
// Brush

TEST(SceneObject, EachBrushStrokeTakesAThirdOfTheAlphaAndTheLastReportsOnce) {
  game_test::game_harness h;
  // The fallback creator lets load_xml turn the "quest_game_object" node into a scene object.
  h.set_fallback_creator(quest_game::create_object);
  // The recording parent collects the messages the object sends, so registration and the brushed
  // report can be counted.
  game_test::recording_parent* parent = h.add_parent();
  auto* obj = dynamic_cast<s_game_object*>(
      h.load_xml(object_xml("quest_game_object", "dust", 100, 100, 140, 140, "brush=\"3\" go=\"wall\""), parent));
  ASSERT_NE(obj, nullptr);
  EXPECT_EQ(parent->of(msg_object_register).size(), 1u);
  obj->set_active(true);
  // Waiting until it is shown means the first stroke starts from full alpha, 255.
  ASSERT_GT(h.step_until([&] { return obj->i_show_state == show_state_shown; }), 0);

  float target = 255.0f;
  for (int stroke = 1; stroke <= 3; ++stroke) {
    obj->brush_stroke();
    // Each stroke takes 30 percent off the current target: 255 becomes 178.5, then 124.95, then
    // 87.465.
    target = target - target * 0.3f;
    EXPECT_EQ(obj->f_target, target) << stroke;
    EXPECT_EQ(obj->i_show_state, show_state_showing) << stroke;
    // Only the third stroke, the last of brush="3", sends msg_object_brushed.
    EXPECT_EQ(parent->of(msg_object_brushed).size(), stroke == 3 ? 1u : 0u) << stroke;
    // The alpha fades down to the new target.
    ASSERT_GT(h.step_until([&] { return obj->i_show_state == show_state_shown; }), 0);
    EXPECT_EQ(obj->f_current, target);
  }
  EXPECT_NEAR(target, 87.47f, 0.01f);
  // A fourth stroke, past the set count, leaves the target, the show state and the message count
  // as they were.
  obj->brush_stroke();
  EXPECT_EQ(obj->f_target, target);
  EXPECT_EQ(obj->i_show_state, show_state_shown);
  EXPECT_EQ(parent->of(msg_object_brushed).size(), 1u);
}

// ---------------------------------------------------------------------------
// Hover, hit test, focus

TEST(SceneObject, TheCursorIconSaysWhatAPressWithTheActionInHandDoes) {
  game_test::game_harness h;
  s_game_object obj(h.env());
  // Icons with nothing in hand, the hammer, the spade, the key and a coin;
  // "=" marks the sign of a tool or item applied ("obj_obj"), "?" the sign
  // of something waiting for one ("hero_obj").
  const struct row {
    int32_t type;
    const char* go_action;
    const char* go_action_1;
    // One icon per entry of in_hand, in the same order.
    const char* icons[5];
  } rows[] = {
      {0, "", "", {"hand", "", "", "", ""}},
      {1, "hummer", "spade", {"?", "=", "=", "?", "?"}},
      {1, "brush", "", {"?", "?", "?", "?", "?"}},
      {1, "key", "", {"?", "?", "?", "=", "?"}},
      {2, "totem", "", {"minigame", "minigame", "minigame", "minigame", "minigame"}},
      {3, "cellar", "", {"sublevel", "", "", "", ""}},
      {4, "chest", "", {"vkladka", "vkladka", "vkladka", "vkladka", "vkladka"}},
      {5, "", "", {"", "", "", "", ""}},
      {6, "hummer", "", {"?", "?", "?", "?", "?"}},
      {6, "key", "", {"lock", "lock", "lock", "lock", "lock"}},
      {17, "key", "", {"", "", "", "", ""}},
  };
  // "hummer" and "spade" match the first row's two actions, and "key" matches the key rows. "coin"
  // matches none of the rows with a go_action, so it shows the plain response of each type.
  const char* in_hand[5] = {"", "hummer", "spade", "key", "coin"};
  for (const row& r : rows) {
    obj.g_type_action = r.type;
    obj.go_action = r.go_action;
    obj.go_action_1 = r.go_action_1;
    for (int a = 0; a < 5; ++a) {
      std::string icon = r.icons[a];
      // "=" and "?" are shorthand in the table, expanded here into the real icon names.
      if (icon == "=") icon = "obj_obj";
      if (icon == "?") icon = "hero_obj";
      EXPECT_EQ(obj.cursor_icon(in_hand[a]), icon) << r.type << " " << r.go_action << " with '" << in_hand[a] << "'";
      // The sign of an applied action is shown exactly where the press applies it.
      std::string key;
      // For every row and every held action, the cursor shows "obj_obj" exactly where
      // check_click_action returns click_applied.
      EXPECT_EQ(icon == "obj_obj", obj.check_click_action(in_hand[a], key) == quest_game::click_applied);
    }
  }
  // Without a listener nothing is in hand.
  obj.g_type_action = s_game_object::action_take;
  h.app.cursor_calls.clear();
  // Gaining focus with no listener asks for the icon of an empty hand, which for a take object is
  // "hand".
  obj.on_focus_gained();
  EXPECT_EQ(h.app.cursor_calls, strings({"icon:hand"}));
  h.app.cursor_calls.clear();
  // Losing focus returns false and resets the cursor to the empty icon.
  EXPECT_FALSE(obj.on_unfocus_event());
  EXPECT_EQ(h.app.cursor_calls, strings({"icon:"}));
}

TEST(SceneObject, OpaquePixelsAreHitUnlessItsOwnAnimationPlays) {
  // "ring" has an image with a transparent middle, while "plain" has no image and is tested by its
  // quad alone.
  scene_harness h(object_xml("quest_game_object", "ring", 100, 100, 140, 140, "img=\"ring\" ga=\"1\" gm=\"1\"") +
                  object_xml("quest_game_object", "plain", 200, 100, 240, 140, "ga=\"1\" gm=\"1\""));
  s_game_object* ring = h.object("ring");
  s_game_object* plain = h.object("plain");
  ASSERT_TRUE(ring && plain);
  EXPECT_FALSE(ring->hit_test(120.0f, 120.0f));  // the hole in the middle
  // (121,105) lies on the ring's opaque band. (150,120) lies outside its quad of 100..140.
  EXPECT_TRUE(ring->hit_test(121.0f, 105.0f));
  EXPECT_FALSE(ring->hit_test(150.0f, 120.0f));
  // While its own animation plays, the whole quad counts, hole included.
  ring->i_state = e_engine::anim_playing;
  EXPECT_TRUE(ring->hit_test(120.0f, 120.0f));  // its quad while it moves
  EXPECT_TRUE(plain->hit_test(220.0f, 120.0f));  // no image: its quad
  // 260 lies past the plain object's right edge at 240.
  EXPECT_FALSE(plain->hit_test(260.0f, 120.0f));
}

TEST(SceneObject, FadingOutDropsTheHoverFocusExceptForAGlowObject) {
  scene_harness h(
      object_xml("quest_game_object", "key", 100, 100, 140, 140, "ga=\"1\" gm=\"1\" gftxt=\"hover_key\"") +
      object_xml("quest_game_object_glow", "lamp", 300, 100, 340, 140, "go=\"glow\" ga=\"1\" gm=\"1\""));
  s_game_object* key = h.object("key");
  s_game_object* lamp = h.object("lamp");
  ASSERT_TRUE(key && lamp);
  // Hovering the key's centre gives it the room's focus and the hand icon.
  h.hover(120.0f, 120.0f);
  ASSERT_EQ(h.room->p_focus, key);
  EXPECT_EQ(h.app.cursor_calls.back(), "icon:hand");
  // Deactivating the focused object takes the focus from it and clears the cursor icon.
  key->set_active(false);
  EXPECT_NE(h.room->p_focus, key);
  EXPECT_EQ(h.app.cursor_calls.back(), "icon:");

  // The scene lights the glow object under the cursor, which then takes the focus.
  h.hover(320.0f, 120.0f);
  // One step lets the scene light the lamp and hand it the focus.
  h.step();
  ASSERT_EQ(h.room->p_focus, lamp);
  // A glow object keeps the focus even after it is deactivated.
  lamp->set_active(false);
  EXPECT_EQ(h.room->p_focus, lamp);
}

TEST(SceneObject, OnlyAnObjectInTheFocusedLevelIsAvailable) {
  scene_harness h(object_xml("quest_game_object", "key", 100, 100, 140, 140, "ga=\"1\" gm=\"1\""));
  s_game_object* key = h.object("key");
  ASSERT_NE(key, nullptr);
  // A null object is never in a focused level.
  EXPECT_FALSE(s_game_object::is_in_focused_level(nullptr));
  EXPECT_TRUE(key->is_available());
  // An object in the panel is not available, even inside the focused level.
  key->in_panel = 1;
  EXPECT_FALSE(key->is_available());
  key->in_panel = 0;
  h.scene->p_focus = nullptr;  // another level holds the scene's focus
  EXPECT_FALSE(key->is_available());
  s_game_object loose(h.env());  // in no level
  // Setting gm on an object outside any level does not make it available.
  loose.gm = 1;
  EXPECT_FALSE(loose.is_available());
}

// ---------------------------------------------------------------------------
// Drawing

// The image draws of the last frame as "kind x,y aN": the quad's centre and
// the alpha of the colour set before it; a cut adds its share.
strings image_draws(const test_support::recording_graph& graph) {
  strings out;
  // The colour carries over from the last set_color_argb to every draw that follows it, until the
  // next one.
  uint32_t colour = 0;
  for (const auto& c : graph.calls) {
    if (c.name == "set_color_argb") colour = uint32_t(c.args[0]);
    const bool frame = c.name == "draw_image_frame" || c.name == "draw_image_frame_unsnapped";
    if (!frame && c.name != "draw_image_cut_c") continue;
    double x = 0, y = 0;
    // The first eight arguments are four corner pairs, and averaging them gives the centre. For
    // corners at 100 and 140, that is (120,120).
    for (int i = 0; i < 8; i += 2) {
      x += c.args[i] / 4;
      y += c.args[i + 1] / 4;
    }
    char line[96];
    // The alpha is the top byte of the ARGB colour.
    std::snprintf(line, sizeof line, "%s %g,%g a%u", frame ? "frame" : "cut", x, y, colour >> 24);
    std::string text = line;
    if (!frame) {
      // A cut's share is its ninth argument. For 2 of 5 found it is 0.4.
      std::snprintf(line, sizeof line, " %g", c.args[8]);
      text += line;
    }
    out.push_back(text);
  }
  return out;
}

TEST(SceneObject, DrawsWholeAsAGhostInItsCellOnTheCursorOrCutToItsPieces) {
  scene_harness h(object_xml("quest_game_object", "coin", 100, 100, 140, 140, "img=\"solid\" ga=\"1\" gm=\"1\""));
  s_game_object* coin = h.object("coin");
  ASSERT_NE(coin, nullptr);
  // Waiting until it is shown puts the object's own image at alpha 255.
  ASSERT_GT(h.step_until([&] { return coin->i_show_state == show_state_shown; }), 0);
  const struct row {
    const char* what;
    // in_cells sets whether a ghost image is drawn at panel_pos: rows with 1 draw it at alpha 120,
    // and the row with 0 draws only the object.
    uint8_t in_panel, in_cells, held;
    float fly_t;
    int32_t found, needed;
    e_engine::s_point at;  // where the object stands
    strings drawn;
  } rows[] = {
      {"in the scene", 0, 1, 0, 0.0f, 1, 1, {120, 120}, {"frame 120,120 a255"}},
      {"flying to its cell", 1, 1, 0, 0.5f, 1, 1, {200, 300}, {"frame 300,700 a120", "frame 200,300 a255"}},
      {"carried", 1, 1, 1, 0.0f, 1, 1, {300, 700}, {"frame 300,700 a120", "frame 400,450 a255"}},
      {"in its cell, 2 of 5", 1, 1, 0, 1.0f, 2, 5, {300, 700}, {"frame 300,700 a120", "cut 300,700 a255 0.4"}},
      {"in its cell, all 3", 1, 1, 0, 1.0f, 3, 3, {300, 700}, {"frame 300,700 a120", "frame 300,700 a255"}},
      {"in its cell, 2 of 0", 1, 1, 0, 1.0f, 2, 0, {300, 700}, {"frame 300,700 a120", "cut 300,700 a255 1"}},
      {"flying to a target", 1, 0, 0, 0.3f, 1, 1, {250, 250}, {"frame 250,250 a255"}},
  };
  // The cursor stands at (400,450). That is where the carried row expects the object's image.
  h.move(400.0f, 450.0f);
  for (const row& r : rows) {
    coin->in_panel = r.in_panel;
    coin->in_cells = r.in_cells;
    coin->is_held = r.held;
    coin->fly_t = r.fly_t;
    coin->found = r.found;
    coin->needed = r.needed;
    // Every ghost in the table is drawn at this panel position, (300,700).
    coin->panel_pos = {300.0f, 700.0f};
    coin->move_center_to(r.at.x, r.at.y);
    // Clearing the graph keeps only this one draw call's output for image_draws.
    h.graph.clear();
    coin->draw();
    EXPECT_EQ(image_draws(h.graph), r.drawn) << r.what;
    // The ghost leaves the object where it was.
    if (!r.held) {
      // The carried row is skipped, since its image is drawn at the cursor.
      EXPECT_EQ(coin->m_center.x, r.at.x) << r.what;
    }
  }
}

// ---------------------------------------------------------------------------
// Record

TEST(SceneObject, ItsRecordKeepsItsStateAndNamesItsTargetByGroup) {
  scene_harness h(
      object_xml("quest_game_object", "coin", 100, 100, 140, 140,
                 "img=\"solid\" go=\"coins\" gst=\"pile\" ga=\"1\" gm=\"1\" gftxt=\"t1\" gdtxt=\"t2\" gdsnd=\"s\" "
                 "go_action=\"purse\" go_action_1=\"bag\" g_cnt_find=\"5\" g_cnt_finded=\"2\" g_type_action=\"1\" "
                 "ghint=\"0\" brush=\"4\"") +
      object_xml("quest_game_object", "purse", 200, 100, 240, 140, "go=\"purse\" ga=\"1\""));
  s_game_object* coin = h.object("coin");
  ASSERT_NE(coin, nullptr);
  // These fields are runtime state rather than XML settings, set by hand so the record has to
  // carry them too.
  coin->state_data = "data";
  coin->fly_t = 0.25f;
  coin->fly_from = {1.0f, 2.0f};
  coin->fly_to = {3.0f, 4.0f};
  coin->panel_pos = {5.0f, 6.0f};
  coin->in_panel = 1;
  coin->arrived = 1;
  coin->target = h.object("purse");
  const std::vector<uint8_t> bytes = test_support::write_bytes(*coin);
  ASSERT_FALSE(bytes.empty());

  // The copy shares the environment but belongs to no scene, so nothing can resolve its target.
  s_game_object copy(h.env());
  ASSERT_TRUE(test_support::read_bytes(copy, bytes));
  EXPECT_EQ(copy.gst, "pile");
  EXPECT_EQ(copy.go, "coins");
  EXPECT_EQ(copy.gftxt, "t1");
  EXPECT_EQ(copy.gdtxt, "t2");
  EXPECT_EQ(copy.gdsnd, "s");
  EXPECT_EQ(copy.go_action, "purse");
  EXPECT_EQ(copy.go_action_1, "bag");
  EXPECT_EQ(copy.state_data, "data");
  EXPECT_EQ(copy.fly_t, 0.25f);
  EXPECT_EQ(copy.fly_to.y, 4.0f);
  EXPECT_EQ(copy.panel_pos.x, 5.0f);
  EXPECT_EQ(copy.found, 2);
  EXPECT_EQ(copy.needed, 5);
  EXPECT_EQ(copy.brush_strokes, 4);
  EXPECT_EQ(copy.g_type_action, 1);
  EXPECT_EQ(copy.ghint, 0);
  EXPECT_EQ(copy.in_panel, 1);
  EXPECT_EQ(copy.arrived, 1);
  EXPECT_EQ(copy.ga, 1);
  EXPECT_EQ(copy.is_brush, 1);
  // The target pointer is not restored. Only its name, "purse", comes back from the record.
  EXPECT_EQ(copy.target, nullptr);
  EXPECT_EQ(copy.target_name, "purse");
  EXPECT_EQ(copy.i_show_state, coin->i_show_state);
  test_support::expect_cuts_fail<s_game_object>(h.env(), bytes);

  // A flight parameter that is not a number is refused.
  coin->fly_t = std::nanf("");
  s_game_object refused(h.env());
  // The record written with a NaN fly_t is refused on reading.
  EXPECT_FALSE(test_support::read_bytes(refused, test_support::write_bytes(*coin)));
}

// ---------------------------------------------------------------------------
// The wandering object

TEST(FlyingObject, RcBoundTakesItsNumbersAtTheCommas) {
  const struct row {
    const char* value;
    float bound[4];
  } rows[] = {
      {"10,20,30,40", {10, 20, 30, 40}},
      {" 10 , 20,\t30 ,40 ", {10, 20, 30, 40}},   // spaces are skipped
      {"10,20,30", {10, 20, -1, -1}},              // two commas: x1 and y1 keep theirs
      {"10,20,30,40,50", {10, 20, 30, -1}},        // four commas: y1 keeps its value
      {",-5.5,,7", {0, -5.5f, 0, 7}},              // empty numbers are 0
  };
  for (const row& r : rows) {
    // Entries start at -1, so those the value string never reaches show as untouched.
    float bound[4] = {-1, -1, -1, -1};
    s_fly_game_object::parse_bound(r.value, bound);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(bound[i], r.bound[i]) << r.value << " #" << i;
  }
}

TEST(FlyingObject, WandersInsideItsBoundAndOnlyWhileActive) {
  // The moth is active (ga 1) with max_vel 2. The asleep object has ga 0 and its own bound, and is
  // expected never to move.
  scene_harness h(object_xml("quest_game_object_fly", "moth", 190, 190, 210, 210,
                             "go=\"moth\" ga=\"1\" gm=\"0\" rc_bound=\"100,100,300,300\" max_vel=\"2\"") +
                  object_xml("quest_game_object_fly", "asleep", 590, 190, 610, 210,
                             "go=\"asleep\" ga=\"0\" rc_bound=\"500,100,700,300\""));
  auto* moth = dynamic_cast<s_fly_game_object*>(h.object("moth"));
  auto* asleep = dynamic_cast<s_fly_game_object*>(h.object("asleep"));
  ASSERT_TRUE(moth && asleep);
  EXPECT_EQ(moth->b_moved, 1);
  // Loading both marks the moth as moved and starts its first leg.
  EXPECT_GT(moth->leg_duration, 0.0f);  // its first leg starts with it
  float min_x = 1e9f, max_x = -1e9f;
  // 3000 steps are enough for the moth to roam across most of its bound.
  for (int n = 0; n < 3000; ++n) {
    h.step();
    const e_engine::s_point p = moth->get_pos();
    min_x = std::min(min_x, p.x);
    max_x = std::max(max_x, p.x);
    // Half its size and one step of slack past the bound.
    ASSERT_TRUE(p.x > 100 - 13 && p.x < 300 + 13 && p.y > 100 - 13 && p.y < 300 + 13) << n;
    const float speed = std::hypot(moth->velocity[0], moth->velocity[1]);
    // Its speed never goes above max_vel, with 1 percent slack: 2 × 1.01.
    ASSERT_LE(speed, 2.0f * 1.01f) << n;
  }
  EXPECT_LT(min_x, 150.0f);  // it went about the whole bound
  EXPECT_GT(max_x, 250.0f);
  // The inactive object stays at the centre of its rectangle, 590..610, which is 600.
  EXPECT_EQ(asleep->get_pos().x, 600.0f);
  EXPECT_EQ(asleep->m_frame.tr[0], 0.0f);
}

TEST(FlyingObject, WithTheCursorOnItItDartsOffAtFullSpeedEveryFifthOfALeg) {
  game_test::game_harness h;
  // A parent whose focus is the fly makes the fly see the cursor resting on it.
  e_gui::s_obj parent(h.env());
  s_fly_game_object fly(h.env());
  fly.p_parent = &parent;
  parent.p_focus = &fly;  // the cursor rests on it
  fly.ga = 1;
  fly.max_vel = 2.0f;
  const float far = 100000.0f;
  // The bound is pushed 100000 out on each side, so no bound ever turns the fly aside and only the
  // darts change its leg.
  for (float* b : {&fly.rc_bound[0], &fly.rc_bound[1]}) *b = -far;
  for (float* b : {&fly.rc_bound[2], &fly.rc_bound[3]}) *b = far;
  // Steps until 1 - left / 3 passes 0.2, counted as the object counts.
  int expected = 0;
  // left falls by 0.01 per step. The condition 1 - left/3 > 0.2 first holds once left is below
  // 2.4, which takes about 60 steps. The loop counts them in float, so the rounding matches the
  // object's.
  for (float left = 3.0f; !(1.0f - left / 3.0f > 0.2f); ++expected) left = left - 0.01f;
  // Starts a leg of 3 at max_vel.
  fly.aim(3.0f, fly.max_vel);
  for (int dart = 0; dart < 3; ++dart) {
    int steps = 0;
    do {
      fly.update(10);
      ++steps;
    } while (fly.leg_left != 3.0f && steps < 1000);
    EXPECT_EQ(steps, expected) << dart;
    // Each dart sets the speed to max_vel, within 1 percent.
    EXPECT_NEAR(std::hypot(fly.velocity[0], fly.velocity[1]), 2.0f, 2.0f * 0.01f) << dart;
  }
  EXPECT_GT(expected, 60);
  EXPECT_LT(expected, 65);
  // Both links are cut before the locals are destroyed, so neither object is left pointing at the
  // other.
  fly.p_parent = nullptr;
  parent.p_focus = nullptr;
}

TEST(FlyingObject, ItsRecordKeepsItsLegAndBound) {
  scene_harness h(object_xml("quest_game_object_fly", "moth", 190, 190, 210, 210,
                             "go=\"moth\" ga=\"1\" rc_bound=\"100,110,300,310\" max_vel=\"1.5\""));
  auto* moth = dynamic_cast<s_fly_game_object*>(h.object("moth"));
  ASSERT_NE(moth, nullptr);
  // After 17 steps the moth is part way through a leg, so velocity and leg_left are not their
  // starting values.
  h.step(17);
  const std::vector<uint8_t> bytes = test_support::write_bytes(*moth);
  s_fly_game_object copy(h.env());
  ASSERT_TRUE(test_support::read_bytes(copy, bytes));
  EXPECT_EQ(copy.max_vel, 1.5f);
  EXPECT_EQ(copy.velocity[0], moth->velocity[0]);
  EXPECT_EQ(copy.leg_left, moth->leg_left);
  EXPECT_EQ(copy.leg_duration, moth->leg_duration);
  // The bound from rc_bound comes back unchanged, its y values included.
  EXPECT_EQ(copy.rc_bound[1], 110.0f);
  EXPECT_EQ(copy.rc_bound[3], 310.0f);
  test_support::expect_cuts_fail<s_fly_game_object>(h.env(), bytes);
}

// ---------------------------------------------------------------------------
// The tool sprite

TEST(ToolSprite, FliesToItsEndWithATrailThenHidesAndTellsItsListener) {
  // An object of the tree, as the sprite holds its listener weakly.
  struct listener : e_gui::s_obj, quest_game::s_listener_unical {
    using s_obj::s_obj;
    int ends = 0;
    void on_unical_flight_end(quest_game::s_unical_gobj*) override { ++ends; }
  };
  game_test::game_harness h;
  listener told(h.env());
  // Registers the "shelf_item" effect so the trail can be counted by its name.
  h.add_effect("shelf_item");
  h.set_fallback_creator(quest_game::create_object);
  auto* tool = dynamic_cast<quest_game::s_unical_gobj*>(
      h.load_xml(object_xml("quest_game_uniobject", "obj_brush", 0, 0, 40, 40, "")));
  ASSERT_NE(tool, nullptr);
  // A freshly loaded tool sprite neither draws nor updates until it is enabled.
  EXPECT_FALSE(tool->b_draw || tool->b_update);
  tool->listener = &told;
  tool->pt_start[0] = 100.0f;
  tool->pt_start[1] = 500.0f;
  tool->pt_end[0] = 950.0f;
  tool->pt_end[1] = 150.0f;
  tool->enable_draw(true);
  tool->enable_update(true);
  // Drawing, updating and b_flying together start the flight from pt_start toward pt_end.
  tool->b_flying = 1;
  h.step(10);
  // One trail effect per step: 10 steps give 10 effects.
  EXPECT_EQ(h.effects("shelf_item").size(), 10u);
  EXPECT_EQ(told.ends, 0);
  // The flight has to end within 100 more steps, and the listener is told exactly once.
  ASSERT_GT(h.step_until([&] { return told.ends == 1; }, 100), 0);
  // At its end the sprite hides itself and stops updating.
  EXPECT_FALSE(tool->b_draw || tool->b_update);
  // It ends exactly on pt_end, (950,150).
  EXPECT_EQ(tool->m_center.x, 950.0f);
  EXPECT_EQ(tool->m_center.y, 150.0f);
}

}  // namespace
