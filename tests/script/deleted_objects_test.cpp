// Objects a script deletes with __api__.delete_object while the location
// scene, the in-game interface, the inventory panel and the navigation still
// point at them: the tool buttons and sprites, the held item, a connection's
// target, a filed sub-level, the panel itself, the scene itself and every
// other child of the interface. Each is deleted, then the operations that
// use it are called and the game steps; under the sanitizers a pointer left
// behind would be a use after free. A gone object counts as an unknown one.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "common/game_harness.h"
#include "common/test_support.h"
#include "game/app/game_factory.h"
#include "game/base/game_codes.h"
#include "game/base/hero_object.h"
#include "game/screens/menu_game_interface.h"
#include "gui/o_button.h"
#include "game/minigames/base_level.h"
#include "game/quest/quest_game.h"
#include "game/quest/quest_object_panel.h"
#include "script/script_fixture.h"

namespace {

using game_test::game_harness;
using script_test::write_script;

constexpr int32_t location = 61;

// The location's script: the scene fixture of the game's data and an empty
// cellar as its sub-levels, the fixture shown; connections are logged.
std::string location_script(const std::string& cellar) {
  return "import __quest__ as q\n"
         "log = []\n"
         "def on_init_instance(name, handle, restored):\n"
         "    q.add_sublev(r'" AMB_SOURCE_DIR "/data/menu/levels/test_scene.xml')\n"
         "    q.add_sublev(r'" + cellar + "')\n"
         "    q.activate_sublev(q.get_obj_sublev('test_scene'), 1, 1)\n"
         "def on_connections_obj(name, target):\n"
         "    log.append((name, target))\n";
}

// The in-game interface of the game's data, made by the game's factory, over
// the location "loc_61" and its script.
class DeletedObjects : public script_test::ScriptTest {
 protected:
  void SetUp() override {
    ScriptTest::SetUp();
    const std::string cellar = script_test::ensure_python() + "cellar.xml";
    test_support::write_file(cellar, "<quest_level>test_cellar</quest_level>");
    write_script("data/menu/script/loc_61.py", location_script(cellar));
    start();
  }
  void TearDown() override {
    h.reset();
    ScriptTest::TearDown();
  }

  // A fresh game (again), the interface loaded and a few steps made.
  void start() {
    h.reset();
    h.reset(new game_harness);
    set_script_env(h->env());
    h->set_fallback_creator(create_object_by_class);
    h->add_user(u"Ann", location - 1)->profile_initialised = 1;
    h->app.missing_text_is_null = true;
    for (const char* effect : {"dust_portion", "eff_get_item", "shelf_item", "glint", "brush_dust", "hint",
                               "eff_end_connection", "button_hint"})
      h->add_effect(effect);
    ui = dynamic_cast<s_menu_game_interface*>(h->load_data("data/menu/game_menu.xml"));
    ASSERT_NE(ui, nullptr);
    scene = ui->p_scene;
    panel = ui->p_panel;
    ASSERT_TRUE(scene && panel);
    ASSERT_EQ(scene->m_object_name, "loc_61");
    ASSERT_EQ(scene->current_name, "test_scene");
    // The cursor over the scene, which then holds the focus.
    h->move(500, 400);
    ASSERT_GE(h->step_until([&] { return scene->has_global_focus(); }, 500), 0);
  }

  // Runs the code with __quest__ as q and at(...), the handle of the object
  // at that path of names from the root.
  std::string py(const std::string& code) {
    return result_of(
        "import __quest__ as q\n"
        "def at(*names):\n"
        "    h = 0\n"
        "    for n in names:\n"
        "        h = api.get_child(h, n)\n"
        "    return h\n" +
        code);
  }
  // Deletes the object at the path (from the interface) and lets the
  // deletion happen.
  void remove(const std::string& path) {
    std::string args = "'game_menu'";
    size_t from = 0;
    while (from <= path.size()) {
      const size_t slash = std::min(path.find('/', from), path.size());
      args += ", '" + path.substr(from, slash - from) + "'";
      from = slash + 1;
    }
    ASSERT_EQ(py("h = at(" + args + ")\nresult = h != 0\napi.delete_object(h)"), "True") << path;
    h->step(2);
  }
  // The scene's script log since the last look.
  std::string log() { return py("import loc_61\nresult = loc_61.log\nloc_61.log = []"); }
  static bool enabled(const e_gui::s_button* b) { return b && b->get_state() != e_gui::s_button::state_disabled; }

  std::unique_ptr<game_harness> h;
  s_menu_game_interface* ui = nullptr;
  quest_game::s_game* scene = nullptr;
  quest_game::s_game_object_panel* panel = nullptr;
};

TEST_F(DeletedObjects, ToolButtonsAndSpritesThatAreGoneLeaveTheToolsWorking) {
  struct row {
    const char* path;
    int take;          // the code that takes the tool
    const char* tool;  // its name for get_state_gobj
  };
  const row rows[] = {
      {"menu_hero/btnBrush", msg_take_brush, "brush"},   {"menu_hero/btnBrushBlocked", msg_take_brush, "brush"},
      {"menu_hero/btnHummer", msg_take_hummer, "hummer"}, {"menu_hero/btnHummerBlocked", msg_take_hummer, "hummer"},
      {"menu_hero/btnSpade", msg_take_spade, "spade"},   {"menu_hero/btnSpadeBlocked", msg_take_spade, "spade"},
      {"obj_brush", msg_take_brush, "brush"},            {"obj_hummer", msg_take_hummer, "hummer"},
      {"obj_spade", msg_take_spade, "spade"},
  };
  for (const row& r : rows) {
    start();
    remove(r.path);
    // The state check, blocking and unblocking, taking, applying and the
    // drop timer putting the tool away (the sprite's flight, or at once).
    py(std::string("q.get_state_gobj('") + r.tool + "')\nq.disable_brush()\nq.disable_hummer()\nq.disable_spade()");
    scene->enable_btn_brush(true);
    scene->enable_btn_hummer(true);
    scene->enable_btn_spade(true);
    scene->dispatch_event(r.take, 0);
    EXPECT_TRUE(scene->is_brush_active() || scene->is_hummer_active() || scene->is_spade_active()) << r.path;
    py("q.right_applyed()");
    h->step(game_harness::timer_steps(quest_game::s_game::drop_time) + 1);
    EXPECT_FALSE(scene->is_brush_active() || scene->is_hummer_active() || scene->is_spade_active()) << r.path;
    h->step(150);
    // A button still there is enabled again once its tool is back.
    e_gui::s_button* button = r.take == msg_take_brush    ? ui->m_tool_panel.p_brush_btn
                              : r.take == msg_take_hummer ? ui->m_tool_panel.p_hummer_btn
                                                          : ui->m_tool_panel.p_spade_btn;
    if (button) EXPECT_TRUE(enabled(button)) << r.path;
  }
}

TEST_F(DeletedObjects, AHeldItemThatIsGoneLeavesThePanelAndTheMouse) {
  py("q.attach_to_panel_gobj('key', 2)\nq.attach_to_panel_gobj('coins', 2)\nq.attach_to_mouse_gobj('key', 1)");
  ASSERT_NE(panel->held, nullptr);
  ASSERT_EQ(panel->items.size(), 2u);
  remove("loc_61/test_scene/key");
  EXPECT_EQ(panel->held, nullptr);
  py("q.right_applyed()\nq.right_applyed_no_return()\nq.attach_to_mouse_gobj('key', 0)\n"
     "q.change_state_gobj('key', '')\nq.attach_to_panel_gobj('key', 0)");
  h->press(500, 400, 1);
  h->press(panel->cells[0].x, panel->cells[0].y);
  h->step(5);
  // The coins are what is left, in the first cell.
  ASSERT_EQ(panel->items.size(), 1u);
  EXPECT_EQ(panel->items[0]->go, "coins");
  EXPECT_EQ(panel->cells[0].object->go, "coins");
}

TEST_F(DeletedObjects, AConnectionWhoseTargetIsGoneEndsAsAFlightToAPoint) {
  py("q.attach_to_panel_gobj('coins', 2)\nq.attach_to_panel_gobj('key', 2)\nq.attach_gobj_to_gobj('key', 'coins')");
  quest_game::s_game_object* key = scene->find_gobj("key")->current;
  ASSERT_NE(key, nullptr);
  ASSERT_NE(key->target, nullptr);
  h->step(10);
  remove("loc_61/test_scene/coins");
  EXPECT_EQ(key->target, nullptr);
  ASSERT_GE(h->step_until([&] { return !panel->contains(key); }, 200), 0);
  EXPECT_EQ(log(), "[('key', '')]");
}

TEST_F(DeletedObjects, ASubLevelThatIsGoneIsUnknownToTheNavigation) {
  remove("loc_61/test_cellar");
  // Asked for, it is no level, as an unknown name is.
  EXPECT_EQ(py("result = (q.get_obj_sublev('test_cellar'), q.get_obj_sublev('nowhere'))"), "(0, 0)");
  test_support::clear_messages();
  py("q.change_sublev('', 0, 'test_cellar', '', 0)\nq.activate_sublev(q.get_obj_sublev('test_cellar'), 1, 1)");
  EXPECT_EQ(scene->current_name, "test_scene");
  EXPECT_FALSE(scene->is_busy());
  // A level of that name may be filed again.
  const std::string cellar = script_test::ensure_python() + "cellar.xml";
  py("q.add_sublev(r'" + cellar + "')\nq.change_sublev('', 0, 'test_cellar', '', 0)");
  EXPECT_EQ(scene->current_name, "test_cellar");
  // The current level gone, the way back still works.
  remove("loc_61/test_cellar");
  py("q.change_sublev('', 0, 'test_scene', '', 0)");
  EXPECT_EQ(scene->current_name, "test_scene");
  EXPECT_NE(scene->find_level("test_scene"), nullptr);
}

TEST_F(DeletedObjects, TheInventoryPanelGoneLeavesTheSceneWithoutOne) {
  py("q.attach_to_panel_gobj('key', 2)");
  remove("panel_objects");
  EXPECT_EQ(scene->panel, nullptr);
  EXPECT_EQ(ui->p_panel, nullptr);
  py("q.attach_to_panel_gobj('coins', 1)\nq.attach_to_mouse_gobj('key', 1)\nq.change_state_gobj('key', '')\n"
     "q.right_applyed()\nq.attach_gobj_to_gobj('coins', 'key')\nq.set_cnt_to_collect('coins', 'pile', 1, 3)");
  h->press(500, 400, 1);
  // The won location is left as ever.
  py("q.win()");
  EXPECT_GE(h->step_until([&] { return h->find("game_menu") == nullptr; }, 1000), 0);
}

TEST_F(DeletedObjects, TheSceneGoneLeavesTheInterfaceAndPanelWithoutIt) {
  py("q.attach_to_panel_gobj('key', 2)\nq.attach_to_panel_gobj('coins', 1)\nq.attach_to_mouse_gobj('key', 1)");
  ASSERT_EQ(panel->items.size(), 2u);
  remove("loc_61");
  EXPECT_EQ(ui->p_scene, nullptr);
  h->step(5);
  EXPECT_TRUE(panel->items.empty());
  EXPECT_EQ(panel->held, nullptr);
  // No scene is current: __quest__ says so.
  EXPECT_EQ(py("result = 1\ntry:\n    q.get_state_gobj('key')\nexcept RuntimeError:\n    result = 'none'"), "'none'");
  // The guide, the tool sprites, the hint button and the diary find no scene.
  s_hero_object* guide = ui->p_main_hero;
  ASSERT_NE(guide, nullptr);
  guide->show_message("x", false);
  guide->hide_message();
  ui->dispatch_event(msg_find_hint, 0);
  h->press(panel->cells[0].x, panel->cells[0].y);
  h->press(30, 30);
  h->step(10);
}

// Every child of the interface goes in turn; then the game steps, the
// buttons and the scene are pressed and the script speaks through the guide.
TEST_F(DeletedObjects, EveryChildOfTheInterfaceMayGo) {
  std::vector<std::string> names;
  for (e_gui::s_obj* child : ui->m_children) names.push_back(child->m_object_name);
  ASSERT_GT(names.size(), 20u);
  for (const std::string& name : names) {
    start();
    py("q.attach_to_panel_gobj('key', 2)");
    remove(name);
    py("q.mess_hero('hero_main', 'x', 1.0)\nq.hide_hero('hero_main')\nq.show_kashka(1)\nq.show_kashka(0)\n"
       "q.attach_to_panel_gobj('coins', 2)\nq.attach_to_mouse_gobj('coins', 1)\nq.right_applyed()");
    for (e_gui::s_obj* child : std::vector<e_gui::s_obj*>(ui->m_children.begin(), ui->m_children.end())) {
      if (child->m_object_name == "btn_menu" || child->m_object_name == "btn_diary") continue;
      const float* c = child->m_frame.corners;
      h->press((c[0] + c[6]) / 2, (c[1] + c[3]) / 2);
    }
    h->move(1010, 250);
    h->step(300);
  }
}

}  // namespace
