// A location scene played by its Python script: the scene fixture of the
// game's data loaded by the script as a sub-level, then a take into the
// inventory panel, the key carried to the chest, the brush on the cobweb
// and the door to another sub-level, each answered by the script through
// __quest__; and the level codes that reach the script or stop short of it.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "common/game_harness.h"
#include "common/test_support.h"
#include "game/base/game_codes.h"
#include "game/base/hero_object.h"
#include "gui/o_button.h"
#include "game/minigames/base_level.h"
#include "game/quest/quest_game.h"
#include "game/quest/quest_tutorial.h"
#include "script/script_fixture.h"

namespace {

using game_test::game_harness;
using script_test::write_script;

e_gui::s_obj* scene_types(const char* type_name, e_gui::i_gui_env* env) {
  for (auto create : {quest_game::create_object, create_hero_object, create_tutorial_object})
    if (e_gui::s_obj* obj = create(type_name, env)) return obj;
  auto* obj = new e_gui::s_obj(env);
  obj->m_type_name = type_name;
  return obj;
}

std::string rect(float x0, float y0, float x1, float y1) {
  auto n = [](float v) { return std::to_string(static_cast<int>(v)); };
  return "rect=\"" + n(x0) + "," + n(y1) + "," + n(x0) + "," + n(y0) + "," + n(x1) + "," + n(y1) + "," + n(x1) +
         "," + n(y0) + "\"";
}

// The in-game interface as the scene sees it (panel, tool buttons and
// sprites, the guide) under a recording parent, and the location scene
// "loc_41" over its script, started as the interface starts it.
class SceneScript : public script_test::ScriptTest {
 protected:
  void SetUp() override {
    ScriptTest::SetUp();
    h.reset(new game_harness);
    set_script_env(h->env());
    h->set_fallback_creator(scene_types);
    h->add_user(u"Ann");
    h->app.missing_text_is_null = true;
    for (const char* effect : {"dust_portion", "eff_get_item", "shelf_item", "glint"}) h->add_effect(effect);
    ui = h->add_parent("game_menu");
    panel = dynamic_cast<quest_game::s_game_object_panel*>(
        h->load_xml("<quest_object_panel_game " + rect(200, 690, 700, 760) +
                        ">panel_objects<text>txt_cnt_1</text><text>txt_cnt_2</text><text>txt_cnt_3</text>"
                        "<text>txt_cnt_4</text><text>txt_cnt_5</text></quest_object_panel_game>",
                    ui));
    tools = h->load_xml("<object>tools<button " + rect(910, 110, 1010, 190) + ">btnBrush</button>" +
                            "<quest_game_uniobject " + rect(0, 0, 40, 40) + ">obj_brush</quest_game_uniobject>" +
                            "</object>",
                        ui);
    guide = dynamic_cast<s_hero_object*>(
        h->load_xml("<hero>hero_main<hero_baloon>b1<text>txt</text></hero_baloon></hero>", ui));
    ASSERT_TRUE(panel && tools && guide);
  }
  void TearDown() override {
    h.reset();
    ScriptTest::TearDown();
  }

  // The scene over the script, started as the interface starts it.
  // Each test has a location of its own: a module is imported once.
  quest_game::s_game* start_scene(int32_t location, const std::string& script) {
    module = "loc_" + std::to_string(location);
    write_script("data/menu/script/" + module + ".py", script);
    auto* scene = dynamic_cast<quest_game::s_game*>(quest_game::create_object("quest_game", h->env()));
    scene->m_object_name = module;
    scene->location = location;
    std::copy(ui->m_rect, ui->m_rect + 8, scene->m_rect);
    scene->update_layout();
    h->env()->attach_object(ui, scene);
    h->env()->send_to_back(scene);
    scene->tools.btn_brush = dynamic_cast<e_gui::s_button*>(h->env()->get_child(tools, "btnBrush"));
    scene->tools.obj_brush = dynamic_cast<quest_game::s_unical_gobj*>(h->env()->get_child(tools, "obj_brush"));
    scene->tools.obj_brush->listener = scene;
    scene->add_hero(guide);
    EXPECT_TRUE(scene->init_object(false));
    scene->dispatch_event(gui_event_rebuild, 0);
    h->env()->set_focus_object(scene);
    return scene;
  }
  // A left press where the cursor has rested for a step.
  void press_at(float x, float y, int button = -1) {
    h->move(x, y);
    h->step();
    h->press(x, y, button);
  }
  // What the script logged since the last look.
  std::string log() { return result_of("import " + module + "\nresult = " + module + ".log\n" + module + ".log = []"); }

  std::unique_ptr<game_harness> h;
  game_test::recording_parent* ui = nullptr;
  quest_game::s_game_object_panel* panel = nullptr;
  e_gui::s_obj* tools = nullptr;
  s_hero_object* guide = nullptr;
  std::string module;
};

TEST_F(SceneScript, TheScriptPlaysTheSceneThroughATakeAnItemAToolAndADoor) {
  const std::string cellar = script_test::ensure_python() + "cellar.xml";
  test_support::write_file(cellar, "<quest_level>test_cellar</quest_level>");
  quest_game::s_game* scene = start_scene(
      41,
      "import __quest__ as q\n"
      "log = []\n"
      "def on_init_instance(name, handle, restored):\n"
      "    q.add_sublev(r'" AMB_SOURCE_DIR "/data/menu/levels/test_scene.xml')\n"
      "    q.add_sublev(r'" + cellar + "')\n"
      "    q.activate_sublev(q.get_obj_sublev('test_scene'), 1, 1)\n"
      "def on_m_down_game_object(group, state):\n"
      "    log.append(('take', group, state))\n"
      "    q.attach_to_panel_gobj(group, 2)\n"
      "def on_m_down_obj_obj(group, state, item, item_state):\n"
      "    log.append(('use', group, state, item, item_state))\n"
      "    if group == 'chest':\n"
      "        q.change_state_gobj('chest', 'open')\n"
      "    q.right_applyed()\n"
      "def on_change_sublevel(action, current):\n"
      "    log.append(('door', action, current))\n"
      "    q.change_sublev('', 0, action, '', 0)\n"
      "    log.append(('now', q.get_active_sublev() == q.get_obj_sublev(action)))\n");
  ASSERT_EQ(scene->current_name, "test_scene");
  EXPECT_TRUE(test_support::messages().empty());

  // The key off the floor into the panel's first cell.
  press_at(740, 640);
  EXPECT_EQ(log(), "[('take', 'key', 'key')]");
  quest_game::s_game_object* key = scene->find_gobj("key")->current;
  ASSERT_TRUE(panel->contains(key));
  EXPECT_EQ(key->m_center.x, panel->cells[0].x);

  // Picked up from its cell and used on the chest, which opens.
  press_at(panel->cells[0].x, panel->cells[0].y);
  ASSERT_EQ(panel->held, key);
  press_at(500, 530);
  EXPECT_EQ(log(), "[('use', 'chest', 'closed', 'key', 'key')]");
  EXPECT_EQ(scene->get_state_gobj("chest"), "open");

  EXPECT_EQ(panel->held, nullptr);
  EXPECT_FALSE(panel->contains(key));
  EXPECT_TRUE(h->played("data\\sound\\quest\\q_obj_to_obj.ogg"));

  // The brush on the cobweb: one stroke when its timer has run out, then
  // put away with its flight.
  scene->dispatch_event(msg_take_brush, 0);
  press_at(240, 220);
  EXPECT_EQ(log(), "[]");
  h->step(game_harness::timer_steps(quest_game::s_game::tool_time));
  EXPECT_EQ(log(), "[('use', 'cobweb', 'dusty', 'brush', 'on_user_brush')]");
  EXPECT_EQ(scene->find_gobj("cobweb")->current->brush_strokes, 2);
  h->step(game_harness::timer_steps(quest_game::s_game::drop_time));
  EXPECT_FALSE(scene->is_brush_active());
  EXPECT_TRUE(scene->tools.obj_brush->b_flying);

  // Through the door to the cellar.
  press_at(935, 410);
  EXPECT_EQ(log(), "[('door', 'test_cellar', 'test_scene'), ('now', True)]");
  EXPECT_EQ(scene->current_name, "test_cellar");
  EXPECT_TRUE(scene->get_obj_sublev("test_cellar")->b_draw);
  EXPECT_FALSE(scene->get_obj_sublev("test_scene")->b_draw);
  EXPECT_TRUE(ui->has(msg_save_game));
  EXPECT_TRUE(test_support::messages().empty());
  EXPECT_EQ(script_test::err_text(err_at), "");
}

TEST_F(SceneScript, LevelCodesReachTheScriptOrStopAtTheScene) {
  quest_game::s_game* scene = start_scene(
      42,
      "import __quest__ as q\n"
      "log = []\n"
      "def on_event(name, handle, code, data): log.append(('event', name, code))\n"
      "def on_stop_anim(name, handle, anim, data): log.append(('stop', name, data))\n"
      "def on_end_heros_dialog(key): log.append(('dialogue', key))\n");
  auto* tab = dynamic_cast<s_base_level*>(h->load_xml("<quest_level>tab_game</quest_level>", scene));
  auto* room = dynamic_cast<s_base_level*>(
      h->load_xml("<quest_level>room<quest_game_object go=\"box\" ga=\"1\">box</quest_game_object></quest_level>",
                  scene));
  ASSERT_TRUE(tab && room && scene->add_level(tab) && scene->add_level(room));
  scene->show_level(room, true, true);
  EXPECT_EQ(log(), "[('event', 'room', 10104)]");
  scene->activate_minigame(true, "tab_game");
  ASSERT_TRUE(tab->b_draw);
  tab->on_child_event(tab, msg_level_finished, 0);
  tab->on_child_event(tab, msg_level_close, 0);
  // Closing the tab is the scene's own business.
  EXPECT_EQ(log(),
            "[('event', 'tab_game', 10104), ('event', 'tab_game', 10100), ('event', 'tab_game', 10105), "
            "('event', 'tab_game', 10099)]");
  EXPECT_FALSE(tab->b_draw);
  // An animation that cannot start ends at once, and a dialogue without
  // lines ends at its delay: the script hears of both.
  scene->play_anim_gobj("box", "no_such", 1.0f, 5);
  scene->start_dialog_heroes("hero_main", "hero_main", "none");
  h->step(game_harness::timer_steps(quest_game::s_game::dialog_time));
  EXPECT_EQ(log(), "[('stop', 'box', 5), ('dialogue', 'hero_main_hero_main_none_')]");
}

}  // namespace
