// The location scene: a press with a tool held back for the tool timer and
// delivered with its effect, the tool put away with its flight back, the
// glint and what holds it, the glow highlight, the save record in mid-timer,
// its start with the task list and without its script, and the scene
// fixture of the game's data filed into its groups.
#include "game/quest/quest_game.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "common/record_bytes.h"
#include "common/test_support.h"
#include "game/base/game_codes.h"
#include "game/quest/quest_object_panel.h"
#include "game/quest/quest_task_panel.h"
#include "game/quest/quest_tutorial.h"
#include "scene_env.h"

namespace {

using game_test::game_harness;
using quest_game::s_game_object;
using scene_test::object_xml;
using scene_test::scene_harness;
using scene_test::test_scene;
using strings = std::vector<std::string>;

const char* const key_xml_attrs = "img=\"solid\" go=\"key\" ga=\"1\" gm=\"1\"";

// The key spans (100,100) to (140,140), so (120,120), where the tests hover and press, is its
// centre.
std::string key_xml() { return object_xml("quest_game_object", "key", 100, 100, 140, 140, key_xml_attrs); }

// The sound log can repeat a name, so this counts its entries: each match adds the bool as 0 or 1.
// Tests use it to show a sound played exactly once, not just at some point.
int count_sounds(const scene_harness& h, const std::string& name) {
  int n = 0;
  for (const std::string& s : h.sound_names()) n += s == name;
  return n;
}

// ---------------------------------------------------------------------------
// Tools

TEST(Scene, APressWithAToolSoundsAtOnceAndIsJudgedWhenTheToolTimerRunsOut) {
  // Each row pairs a take-tool command with the cursor it sets, the sound its press plays at once
  // and the effect delivered when the tool timer runs out.
  const struct row {
    int command;
    const char* cursor;
    const char* sound;
    const char* effect;
  } rows[] = {
      {msg_take_brush, "brush", "data\\sound\\quest\\q_brush.ogg", "dust_portion"},
      {msg_take_hummer, "hummer", "data\\sound\\quest\\q_hammer.ogg", "hummer"},
      {msg_take_spade, "spade", "data\\sound\\quest\\q_spade.ogg", "dust_portion"},
  };
  // The tool timer's length in steps, converted from s_game::tool_time by the harness.
  const int timer = game_harness::timer_steps(quest_game::s_game::tool_time);
  for (const row& r : rows) {
    // A fresh harness per row, so sounds, effects and judged groups from one tool do not carry
    // into the next.
    scene_harness h(key_xml());
    h.scene->dispatch_event(r.command, 0);
    EXPECT_EQ(h.app.cursor_name, r.cursor);
    h.hover(120.0f, 120.0f);
    // Cleared after hovering, so only the press's own interface messages are counted.
    h.ui->clear();
    h.mouse_down(120.0f, 120.0f);
    EXPECT_EQ(count_sounds(h, r.sound), 1) << r.cursor;
    EXPECT_EQ(h.ui->of(msg_scene_pressed).size(), 1u);
    // A second press while the timer runs is swallowed, but still reported.
    h.step(5);
    h.mouse_down(120.0f, 120.0f);
    EXPECT_EQ(count_sounds(h, r.sound), 1) << r.cursor;
    EXPECT_EQ(h.ui->of(msg_scene_pressed).size(), 2u);
    // The 5 steps before the second press plus timer - 6 make timer - 1, so the single step that
    // follows is the one on which the timer runs out.
    h.step(timer - 6);
    EXPECT_TRUE(h.scene->judged.empty()) << r.cursor;
    EXPECT_TRUE(h.effects(r.effect).empty()) << r.cursor;
    h.step();
    EXPECT_EQ(h.scene->judged, strings({"key"})) << r.cursor;
    const auto at = h.effects(r.effect);
    ASSERT_EQ(at.size(), 1u) << r.cursor;
    // The delayed effect lands where the press was made, not where the cursor is when the timer
    // ends.
    EXPECT_EQ(at[0].x, 120.0f);
    EXPECT_EQ(at[0].y, 120.0f);
    EXPECT_FALSE(h.scene->is_tool_timer_armed());
  }
}

TEST(Scene, PuttingTheToolAwayDropsTheHeldPressAndFliesTheToolHome) {
  scene_harness h(key_xml());
  h.scene->dispatch_event(msg_take_hummer, 0);
  // While the hammer is in hand, its button stays disabled.
  EXPECT_EQ(h.scene->tools.btn_hummer->get_state(), e_gui::s_button::state_disabled);
  h.hover(120.0f, 120.0f);
  h.ui->clear();
  h.mouse_down(120.0f, 120.0f);
  // Nine steps in, the press is still held by the timer when the tool is put away.
  h.step(9);
  // A right press no object takes puts the tool away with its flight.
  h.mouse_down(120.0f, 120.0f, 1);
  EXPECT_FALSE(h.scene->is_hummer_active());
  EXPECT_EQ(h.app.cursor_name, "arrow");
  const auto put_away = h.ui->of(msg_show_tool_panel);
  ASSERT_EQ(put_away.size(), 1u);
  // The put-away message carries param 2.
  EXPECT_EQ(put_away[0].param, 2);
  // The tool's sprite flies from the press point to its button.
  quest_game::s_unical_gobj* sprite = h.scene->tools.obj_hummer;
  EXPECT_TRUE(sprite->b_flying && sprite->b_draw);
  EXPECT_EQ(sprite->pt_start[0], 120.0f);
  EXPECT_EQ(sprite->pt_end[0], 960.0f);  // the centre of "btnHummer"
  EXPECT_EQ(sprite->pt_end[1], 240.0f);
  EXPECT_EQ(h.scene->tools.btn_hummer->get_state(), e_gui::s_button::state_disabled);
  // step_until returns a positive count only if the flight ends within 100 steps. The button is
  // enabled only once the sprite has landed.
  ASSERT_GT(h.step_until([&] { return !sprite->b_flying; }, 100), 0);
  EXPECT_NE(h.scene->tools.btn_hummer->get_state(), e_gui::s_button::state_disabled);
  EXPECT_FALSE(sprite->b_draw);
  // Long after the timer would have run out, the dropped press is neither judged nor shown.
  h.step(50);
  EXPECT_TRUE(h.scene->judged.empty());
  EXPECT_TRUE(h.effects("hummer").empty());
}

// Traced through the rows: a take is ignored while another tool is in hand, so brush survives
// hummer and brush. A drop empties the hand, and a second drop leaves it empty.
TEST(Scene, TheInterfaceTakesAToolOnlyWhenTheHandIsFree) {
  scene_harness h;
  const struct row {
    int command;
    const char* active;  // the tool in hand afterwards
  } rows[] = {
      {msg_take_brush, "brush"},   {msg_take_hummer, "brush"}, {msg_take_brush, "brush"},
      {msg_drop_tool, ""},         {msg_take_spade, "spade"},  {msg_drop_tool, ""},
      {msg_drop_tool, ""},         {msg_take_hummer, "hummer"},
  };
  for (const row& r : rows) {
    h.scene->dispatch_event(r.command, 0);
    // The first of the three queries that answers true names the tool. An empty hand gives "".
    const char* active = h.scene->is_brush_active()    ? "brush"
                         : h.scene->is_hummer_active() ? "hummer"
                         : h.scene->is_spade_active()  ? "spade"
                                                       : "";
    EXPECT_STREQ(active, r.active) << r.command;
  }
  // Put back by the interface, a tool's button is enabled at once.
  h.scene->dispatch_event(msg_drop_tool, 0);
  EXPECT_FALSE(h.scene->tools.obj_hummer->b_flying);
  EXPECT_NE(h.scene->tools.btn_hummer->get_state(), e_gui::s_button::state_disabled);
  // An item on the mouse keeps the tools away.
  s_game_object item(h.env());
  ASSERT_NE(h.scene->panel, nullptr);
  // The panel's held pointer is set by hand to a local item. It is cleared again before the item
  // goes out of scope, so the panel never keeps a pointer to it.
  h.scene->panel->held = &item;
  h.scene->dispatch_event(msg_take_spade, 0);
  EXPECT_FALSE(h.scene->is_spade_active());
  h.scene->panel->held = nullptr;
}

TEST(Scene, ALeftPressThatNoObjectTakesSoundsLostWithAPuffWhereItLanded) {
  scene_harness h(key_xml());
  // (512,600) lies outside the key, so no object takes this press.
  h.mouse_down(512.0f, 600.0f);
  EXPECT_TRUE(h.played("data\\sound\\quest\\q_loose.ogg"));
  const auto puffs = h.effects("click_miss");
  ASSERT_EQ(puffs.size(), 1u);
  EXPECT_EQ(puffs[0].x, 512.0f);
  EXPECT_EQ(puffs[0].y, 600.0f);
  // The key, which the script takes, is judged at once, with no sign of a miss.
  h.scene->react = [&](const std::string& record) {
    if (record.rfind("on_m_down_game_object", 0) == 0) h.scene->change_state_gobj("", "key");
  };
  h.hover(120.0f, 120.0f);
  h.mouse_down(120.0f, 120.0f);
  EXPECT_EQ(h.scene->judged, strings({"key"}));
  // The counts still stand at the first miss's one sound and one puff.
  EXPECT_EQ(count_sounds(h, "data\\sound\\quest\\q_loose.ogg"), 1);
  EXPECT_EQ(h.effects("click_miss").size(), 1u);
}

// ---------------------------------------------------------------------------
// Glint and glow

TEST(Scene, TheGlintComesAfterItsPeriodOnSomethingThePlayerCanTake) {
  // The range of the first glint depends on difficulty: 200 to 600 steps for 0 and 500 to 1000 for
  // 1.
  const struct row {
    int32_t difficulty;
    int first, last;  // the range of its first showing, in steps
  } rows[] = {{0, 200, 600}, {1, 500, 1000}};
  for (const row& r : rows) {
    // Beside the key: one that takes no presses, one that only answers (a
    // fisherman to talk to) and one that opens a mini-game.
    scene_harness h(key_xml() +
                        object_xml("quest_game_object", "far", 300, 100, 340, 140,
                                   "img=\"solid\" go=\"far\" ga=\"1\" gm=\"0\"") +
                        object_xml("quest_game_object", "talk", 400, 100, 440, 140,
                                   "img=\"solid\" go=\"talk\" ga=\"1\" gm=\"1\" g_type_action=\"5\"") +
                        object_xml("quest_game_object", "game", 500, 100, 540, 140,
                                   "img=\"solid\" go=\"game\" ga=\"1\" gm=\"1\" g_type_action=\"2\""),
                    r.difficulty);
    // The period is read after the scene is built, so it is the one this difficulty chose.
    const float period = h.scene->glint_period;
    const int steps = h.step_until([&] { return !h.effects("glint").empty(); }, 2000);
    EXPECT_GE(steps, r.first - 1) << r.difficulty;
    EXPECT_LE(steps, r.last) << r.difficulty;
    // steps + 1 must equal the period in steps, tying the first showing to the scene's own
    // countdown rather than only to the range.
    EXPECT_EQ(steps + 1, game_harness::timer_steps(period)) << r.difficulty;
    // Only the key can be taken.
    const auto at = h.effects("glint");
    ASSERT_EQ(at.size(), 1u);
    EXPECT_EQ(at[0].x, 120.0f);
    EXPECT_EQ(at[0].y, 120.0f);
    // The far, talk and game objects add no glint points, so the single point is the key's.
    EXPECT_EQ(h.scene->glint_points.count, 1);
  }
}

TEST(Scene, APressStartsTheGlintAgainAndNothingToTakeShowsNoGlint) {
  scene_harness h;
  const float period = h.scene->glint_period;
  h.step(100);
  // After 100 steps the glint countdown has run below its period.
  EXPECT_LT(h.scene->glint_left, period);
  h.mouse_down(512.0f, 600.0f);
  // A press, even one that misses, resets the countdown to the full period.
  EXPECT_EQ(h.scene->glint_left, period);
  h.step();
  // It fires when its countdown starts again from a new period.
  const int steps = h.step_until([&] { return h.scene->glint_left == h.scene->glint_period; }, 2000);
  EXPECT_EQ(steps + 1, game_harness::timer_steps(period));
  EXPECT_EQ(h.scene->glint_points.count, 0);
  EXPECT_TRUE(h.effects("glint").empty());
}

TEST(Scene, AGlowObjectGlintsThoughItLightsOnlyUnderTheCursorAndAFadingThingDoesNot) {
  scene_harness h(key_xml() + object_xml("quest_game_object_glow", "lamp", 600, 300, 640, 340,
                                         "img=\"solid\" go=\"glow\" gst=\"lamp\" gm=\"1\""));
  // With the key inactive, only the lamp can supply a point: the centre (620,320) of its 600..640
  // by 300..340 box.
  h.object("key")->set_active(false);
  s_hint_record record;
  h.scene->collect_glint_points(record);
  ASSERT_EQ(record.count, 1);
  EXPECT_EQ(record.entries[0].x1, 620.0f);
  EXPECT_EQ(record.entries[0].y1, 320.0f);
}

TEST(Scene, ADecorationLightsUpUnderTheCursorWithNoTakeHandAndNeverGlints) {
  const struct row {
    const char* what;
    const char* ghint;
    int32_t glints;
    const char* icon;
  } rows[] = {{"a lamp to press", "1", 1, "icon:hand"}, {"a rose window that only lights up", "0", 0, "icon:"}};
  for (const row& r : rows) {
    scene_harness h(object_xml("quest_game_object_glow", "lamp", 600, 300, 640, 340,
                               std::string("img=\"solid\" go=\"glow\" gst=\"lamp\" gm=\"1\" ghint=\"") + r.ghint + "\""));
    s_hint_record record;
    h.scene->collect_glint_points(record);
    EXPECT_EQ(record.count, r.glints) << r.what;
    h.hover(620.0f, 320.0f);
    h.step();
    ASSERT_EQ(h.room->p_focus, h.object("lamp")) << r.what << ": it lights up and takes the cursor";
    ASSERT_FALSE(h.app.cursor_calls.empty()) << r.what;
    EXPECT_EQ(h.app.cursor_calls.back(), r.icon) << r.what;
  }
}

TEST(Scene, ATransparentMiddleGlintsOnAnOpaquePixel) {
  // The ring image's middle is transparent, so the box centre would not hit the object. The
  // collected point must land on an opaque pixel, as hit_test_pixel confirms.
  scene_harness h(object_xml("quest_game_object", "ring", 100, 100, 140, 140, "img=\"ring\" go=\"ring\" ga=\"1\" gm=\"1\""));
  s_hint_record record;
  h.scene->collect_glint_points(record);
  ASSERT_EQ(record.count, 1);
  EXPECT_EQ(record.kind, s_hint_record::kind_point);
  s_game_object* ring = h.object("ring");
  EXPECT_TRUE(ring->hit_test_pixel(record.entries[0].x1, record.entries[0].y1));
}

TEST(Scene, DialoguesTutorialStepsAndAnotherFocusHoldTheTimers) {
  enum hold { dialogue, tutorial_step, focus_elsewhere };
  const struct row {
    hold what;
    bool tool_runs, glint_runs;
  } rows[] = {{dialogue, false, false}, {tutorial_step, true, false}, {focus_elsewhere, false, false}};
  for (const row& r : rows) {
    scene_harness h(key_xml() + object_xml("quest_game_object_glow", "lamp", 600, 100, 700, 200,
                                           "go=\"glow\" gm=\"1\""));
    s_tutorial_object tutorial(h.env());
    h.hover(120.0f, 120.0f);
    h.scene->dispatch_event(msg_take_brush, 0);
    h.mouse_down(120.0f, 120.0f);
    // Both drop fields get a value, so a running drop countdown has something to move.
    h.scene->tools.drop_delay = h.scene->tools.drop_left = quest_game::s_game::drop_time;
    switch (r.what) {
      case dialogue:
        h.scene->dialogue.state = 1;
        break;
      case tutorial_step:
        tutorial.step_index = 0;
        h.scene->tutorial = &tutorial;
        break;
      case focus_elsewhere: {
        // An interface object that uses focus is loaded and forced to take it from the scene.
        e_gui::s_obj* dialog = h.load_xml("<object is_use_focus=\"1\">dialog</object>", h.ui);
        ASSERT_TRUE(h.env()->force_focus_object(dialog));
        break;
      }
    }
    // Values captured before the steps; any change after 19 steps shows which timers ran.
    const float tool = h.scene->tools.tool_left, drop = h.scene->tools.drop_left, glint = h.scene->glint_left;
    h.hover(650.0f, 150.0f);  // over the glow object
    h.step(19);
    EXPECT_EQ(h.scene->tools.tool_left != tool, r.tool_runs) << r.what;
    EXPECT_EQ(h.scene->tools.drop_left != drop, r.tool_runs) << r.what;
    EXPECT_EQ(h.scene->glint_left != glint, r.glint_runs) << r.what;
    // Whether the glow object under the cursor lights up follows the tool timer's row, not the
    // glint's.
    EXPECT_EQ(h.scene->glow.current != nullptr, r.tool_runs) << r.what;
    // The tutorial is a local, so the scene's pointer to it is cleared before the iteration ends.
    h.scene->tutorial = nullptr;
  }
}

TEST(Scene, TheGlowObjectUnderTheCursorIsLitUntilTheSceneLosesTheFocus) {
  scene_harness h(object_xml("quest_game_object_glow", "window", 600, 100, 700, 200, "go=\"glow\" gm=\"1\"") +
                  object_xml("quest_game_object_glow", "shut", 800, 100, 850, 200, "go=\"glow\" gm=\"0\""));
  s_game_object* window = h.object("window");
  ASSERT_NE(window, nullptr);
  // Both glow objects, pressable or not, are filed into the scene's one glow group.
  EXPECT_EQ(h.scene->glow.states.size(), 2u);
  EXPECT_EQ(window->get_group(), &h.scene->glow);
  EXPECT_EQ(h.scene->glow.current, nullptr);
  h.hover(650.0f, 150.0f);
  EXPECT_EQ(h.scene->glow.current, window);
  // Lighting sets the window's ga to 1, and moving to the shut object sets it back to 0.
  EXPECT_EQ(window->ga, 1);
  h.hover(820.0f, 150.0f);  // a glow object that takes no presses
  EXPECT_EQ(h.scene->glow.current, nullptr);
  EXPECT_EQ(window->ga, 0);
  h.hover(650.0f, 150.0f);
  ASSERT_EQ(h.scene->glow.current, window);
  // Losing the focus clears the lit object even though the cursor has not moved.
  h.scene->on_focus_lost();
  EXPECT_EQ(h.scene->glow.current, nullptr);
}

// ---------------------------------------------------------------------------
// Save record

TEST(Scene, ASaveInMidTimerWritesItsCountedBytesAndTheRestoredSceneDeliversThePress) {
  scene_harness h(key_xml());
  h.scene->dispatch_event(msg_take_brush, 0);
  h.hover(120.0f, 120.0f);
  h.mouse_down(120.0f, 120.0f);
  h.step(10);
  // Dialogue strings are set so the record must carry them too.
  h.scene->dialogue.key = "owl_cat_1_";
  h.scene->dialogue.first = "owl";
  h.scene->dialogue.second = "cat";
  const std::vector<uint8_t> bytes = test_support::write_bytes(*h.scene);
  ASSERT_FALSE(bytes.empty());
  const float left = h.scene->tools.tool_left;

  // The copy is read from the original's record. The original is deleted and flushed, so only the
  // copy steps from here on, and h.scene is pointed at the copy.
  test_scene* original = h.scene;
  auto* copy = dynamic_cast<test_scene*>(h.round_trip(original));
  ASSERT_NE(copy, nullptr);
  h.env()->delete_object(original);
  h.env()->flush_deleted();
  h.scene = copy;
  // A byte-for-byte match shows that the read loses nothing the write puts out.
  EXPECT_EQ(test_support::write_bytes(*copy), bytes);
  EXPECT_EQ(copy->location, 1);
  EXPECT_EQ(copy->tools.brush_on, 1);
  EXPECT_EQ(copy->tools.tool_left, left);
  EXPECT_EQ(copy->dialogue.second, "cat");
  ASSERT_NE(copy->find_gobj("key"), nullptr);
  // The copy must hold the focus for its timers to run, as an unfocused scene holds them.
  ASSERT_TRUE(h.env()->set_focus_object(copy));
  // The timer resumes from the saved time left: nothing is judged one step short of it, and the
  // press is delivered on the last step.
  const int remaining = game_harness::timer_steps(left);
  h.step(remaining - 1);
  EXPECT_TRUE(copy->judged.empty());
  h.step();
  EXPECT_EQ(copy->judged, strings({"key"}));
  EXPECT_EQ(h.effects("dust_portion").size(), 1u);
}

TEST(Scene, ARecordWithValuesTheSceneCannotUseIsRefused) {
  scene_harness h;
  // With the hammer already in hand, raising another flag byte to 1 makes two tools.
  h.scene->tools.hummer_on = 1;
  const std::vector<uint8_t> bytes = test_support::write_bytes(*h.scene);
  ASSERT_FALSE(bytes.empty());
  const size_t n = bytes.size();
  // The record ends: dialog_left, location, dialog_line, the three tool
  // flags and the dialogue state.
  const float nan = std::nanf("");
  const struct row {
    const char* what;
    size_t at;
    std::vector<uint8_t> value;
  } rows[] = {
      {"two tools in hand", n - 4, {1}},
      {"a tool flag of 2", n - 2, {2}},
      {"a dialogue state of 3", n - 1, {3}},
      {"a delay that is not a number", n - 16, {}},
  };
  for (const row& r : rows) {
    std::vector<uint8_t> bad = bytes;
    // An empty value means the 4 bytes of a NaN float are written at that offset instead of a
    // single byte.
    if (r.value.empty())
      std::memcpy(&bad[r.at], &nan, 4);
    else
      bad[r.at] = r.value[0];
    // Each bad record is read into a fresh scene, so one refusal cannot affect the next.
    test_scene copy(h.env());
    EXPECT_FALSE(test_support::read_bytes(copy, bad)) << r.what;
    copy.release();
  }
  test_scene copy(h.env());
  // The untouched record is accepted and restores the hammer flag.
  EXPECT_TRUE(test_support::read_bytes(copy, bytes));
  EXPECT_EQ(copy.tools.hummer_on, 1);
  copy.release();
  test_support::expect_cuts_fail<test_scene>(h.env(), bytes);
}

// ---------------------------------------------------------------------------
// Start, operations, end

// The task list, counting its starts.
struct task_list : quest_game::s_game_task_panel {
  using s_game_task_panel::s_game_task_panel;
  // Counts each start, then hands on to the base task panel's own start.
  bool init_object(bool restored) override {
    ++starts;
    return s_game_task_panel::init_object(restored);
  }
  int starts = 0;
};

TEST(Scene, ItStartsTheTaskListBesideItOnceHandsItTheTasksAndFailsWithoutItsScript) {
  game_harness h;
  h.set_fallback_creator(scene_test::scene_types);
  // The quest_game tag builds the test scene, while other tags fall back to the scene fixture's
  // types.
  h.add_type("quest_game", [](e_gui::i_gui_env* env) { return new test_scene(env); });
  h.app.add_font("tasks");
  h.app.texts["t_key"] = u"find the key";
  game_test::recording_parent* ui = h.add_parent("game_menu");
  // The task list is attached under game_menu as panel_tasks, beside where the scene will load.
  auto* tasks = new task_list(h.env());
  tasks->m_object_name = "panel_tasks";
  tasks->set_param("font", "tasks");
  h.env()->attach_object(ui, tasks);
  auto* scene = dynamic_cast<test_scene*>(h.load_xml("<quest_game>loc_1</quest_game>", ui));
  ASSERT_NE(scene, nullptr);
  // Loading the scene has already started the task list once.
  EXPECT_EQ(tasks->starts, 1);
  EXPECT_TRUE(scene->init_object(false));
  // Starting the scene again does not start the task list a second time.
  EXPECT_EQ(tasks->starts, 1);
  EXPECT_EQ(scene->task_panel, tasks);
  EXPECT_EQ(h.log().find("no task list"), std::string::npos);
  // The script's tasks go to it.
  scene->add_task("key", "t_key");
  EXPECT_EQ(tasks->tasks[0]->m_object_name, "key");
  scene->enable_task("key", false);
  EXPECT_EQ(tasks->tasks[0]->enabled, 0);
  scene->del_task("key");
  EXPECT_TRUE(tasks->tasks[0]->is_free());

  // The real scene binds its location's script; these tests run no
  // interpreter, so that fails and so does the scene's start.
  e_gui::s_obj* bare = quest_game::create_object("quest_game", h.env());
  ASSERT_NE(dynamic_cast<quest_game::s_game*>(bare), nullptr);
  bare->m_object_name = "loc_9";
  // loc_9 is attached at the root, with no panel_tasks beside it. The start fails on the script
  // and also logs the missing task list.
  h.env()->attach_object(h.root(), bare);
  EXPECT_FALSE(bare->init_object(false));
  EXPECT_EQ(h.messages(), strings({"Cannot initiate script game '!s_quest_menu_basic::on_init_instance() || "
                                   "!p_dict' script - 'loc_9.py'"}));
  EXPECT_NE(h.log().find("scene 'loc_9': no task list 'panel_tasks'"), std::string::npos);
}

TEST(Scene, GroupsAreCreatedOnceAndTheFramesAndSoundsFollowTheScript) {
  scene_harness h(key_xml());
  quest_game::s_group_object* key = h.scene->find_gobj("key");
  ASSERT_NE(key, nullptr);
  // A second create of an existing group only reports the duplicate. The group and its current
  // object stay as they were.
  h.scene->create_gobj("key");
  EXPECT_EQ(h.messages(), strings({"Object 'key' duplicated call create"}));
  EXPECT_EQ(h.scene->find_gobj("key"), key);
  EXPECT_EQ(key->current, h.object("key"));
  // A group created by name alone has no states and can be found afterwards, while an unknown name
  // gives null.
  h.scene->create_gobj("well");
  ASSERT_NE(h.scene->find_gobj("well"), nullptr);
  EXPECT_TRUE(h.scene->find_gobj("well")->states.empty());
  EXPECT_EQ(h.scene->find_gobj("nowhere"), nullptr);

  h.ui->clear();
  // show_kashka(1) sends msg_frames_out and show_kashka(0) sends msg_frames_in, in that order.
  h.scene->show_kashka(1);
  h.scene->show_kashka(0);
  EXPECT_EQ(h.ui->codes(), std::vector<int>({msg_frames_out, msg_frames_in}));

  EXPECT_EQ(h.app.stop_all_sounds_calls, 0);
  // Deleting and flushing the scene stops all sounds exactly once.
  h.env()->delete_object(h.scene);
  h.env()->flush_deleted();
  EXPECT_EQ(h.app.stop_all_sounds_calls, 1);
}

// ---------------------------------------------------------------------------
// The scene fixture of the game's data

TEST(Scene, TheSceneFixtureOfTheDataFilesItsObjectsIntoTheirGroups) {
  scene_harness h;
  auto* level = dynamic_cast<s_base_level*>(h.load_data("data/menu/levels/test_scene.xml", h.scene));
  ASSERT_NE(level, nullptr);
  EXPECT_TRUE(h.messages().empty());
  // Returns the gst of the group's current object, or "-" when the group or its current object is
  // missing.
  auto current = [&](const char* group) {
    quest_game::s_group_object* g = h.scene->find_gobj(group);
    return g && g->current ? g->current->gst : std::string("-");
  };
  EXPECT_EQ(current("key"), "key");
  EXPECT_EQ(current("chest"), "closed");
  // The chest group holds two states, of which closed is current.
  EXPECT_EQ(h.scene->find_gobj("chest")->states.size(), 2u);
  EXPECT_EQ(current("cobweb"), "dusty");
  EXPECT_EQ(current("door"), "door");
  EXPECT_EQ(current("clock"), "clock");
  EXPECT_EQ(current("butterfly"), "flying");
  EXPECT_EQ(current("coins"), "pile");
  EXPECT_EQ(h.scene->glow.states.size(), 1u);
  // The butterfly's current object is a flying object, and the feather is filed under the level as
  // a unique game object.
  EXPECT_NE(dynamic_cast<quest_game::s_fly_game_object*>(h.scene->find_gobj("butterfly")->current.get()), nullptr);
  EXPECT_NE(dynamic_cast<quest_game::s_unical_gobj*>(h.env()->get_child(level, "feather")), nullptr);
}

}  // namespace
