// The module __quest__ against a recording scene: every function's scene
// operations with their reordered arguments, its result, its documentation,
// and its answer to a wrong number of arguments; the handle checks.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "common/test_support.h"
#include "game/minigames/base_level.h"
#include "script/recording_scene.h"
#include "script/script_fixture.h"

namespace {

using script_test::err_text;
using script_test::recording_scene;
using strings = std::vector<std::string>;

// Every test gets a recording_scene bound to the empty module loc_module, a base level and an
// object of type tutorial as the scene's children, and seeded answers for the scene's queries.
class QuestModule : public script_test::ScriptTest {
 protected:
  void SetUp() override {
    ScriptTest::SetUp();
    // An empty module lets the scene bind without defining any callbacks.
    script_test::write_script("data/menu/script/loc_module.py", "");
    scene = add<recording_scene>("loc_module");
    ASSERT_TRUE(scene->init_object(false));
    level = add<s_base_level>("lvl", scene);
    tutorial = add<e_gui::s_obj>("tut", scene);
    tutorial->m_type_name = "tutorial";
    // These are the seeded answers the rows read back: lvl as the level, door's state open, empty
    // user data for (door, open), door's centre (12.5, -3.0), and node n7 for hero_main.
    scene->level = level;
    scene->states["door"] = "open";
    scene->data[{"door", "open"}] = "";
    scene->centres["door"].x = 12.5f;
    scene->centres["door"].y = -3.0f;
    scene->node_ids["hero_main"] = "n7";
  }
  // Calls __quest__.<call>; the result's repr, or the name of the error the
  // call raised with its text.
  std::string quest(const std::string& call) {
    // The call runs inside try, so an error becomes the text 'Name: message' and does not stop
    // run; if run yields nothing or something other than a string, '<raised>' is returned.
    py_ref text = run("import __quest__ as q\ntry:\n  result = repr(q." + call +
                      ")\nexcept Exception as e:\n  result = type(e).__name__ + ': ' + str(e)\n");
    return text && PyUnicode_Check(text.get()) ? PyUnicode_AsUTF8(text.get()) : "<raised>";
  }

  recording_scene* scene = nullptr;
  s_base_level* level = nullptr;
  e_gui::s_obj* tutorial = nullptr;
};

TEST_F(QuestModule, EveryFunctionCallsItsOperationsAndRefusesAWrongArgumentCount) {
  // The level's and the tutorial's handles as decimal text, used both as arguments and as expected
  // results.
  const std::string lvl = std::to_string(script_handles::handle_of(level));
  const std::string tut = std::to_string(script_handles::handle_of(tutorial));
  // Each row gives the name, the expected __doc__, the argument text, the scene operations in
  // order, and the repr of the result. Some functions pass their arguments to the scene in a
  // different order: change_state_gobj('door', 'open') records (open, door), play_anim_gobj swaps
  // the count and the time, attach_gobj_to_gobj swaps its two names, and attach_gobj_to_coord
  // joins the coordinates into a pair placed first.
  const struct {
    std::string name, doc, args;
    strings ops;
    std::string result;
  } rows[] = {
      {"add_sublev",
       "add sub level or minigame to game",
       "'data/menu/sub.xml'",
       {"add_sublev(data/menu/sub.xml)"},
       "None"},
      {"get_obj_sublev", "get object of specified sublevel", "'lvl'", {"get_obj_sublev(lvl)"}, lvl},
      {"activate_sublev", "activate sublevel", lvl + ", 1, 0", {"activate_sublev(lvl, 1, 0)"}, "None"},
      {"change_sublev",
       "change sublevel",
       "'out', 2, 'cellar', 'in', 3",
       {"change_sublev(out, 2, cellar, in, 3)"},
       "None"},
      // The flag's low byte.
      {"activate_minigame", "activate minigame", "256, 'tab'", {"activate_minigame(false, tab)"}, "None"},
      {"get_active_sublev", "get active sublevel", "", {"get_active_sublev()"}, lvl},
      {"start_ambient_snd", "start_ambient_snd", lvl + ", 'wind.ogg'", {"start_ambient_snd(lvl, wind.ogg)"}, "None"},
      {"stop_ambient_snd", "stop_ambient_snd", lvl + ", 'wind.ogg'", {"stop_ambient_snd(lvl, wind.ogg)"}, "None"},
      {"win", "win quest locations", "", {"win()"}, "None"},
      {"create_gobj", "create new game object", "'key'", {"create_gobj(key)"}, "None"},
      {"delete_gobj", "delete game object", "'key'", {"delete_gobj(key)"}, "None"},
      {"change_state_gobj", "change state game object", "'door', 'open'", {"change_state_gobj(open, door)"}, "None"},
      {"change_state_gobj_in_panel",
       "change state game object in object panel",
       "'key', 'used'",
       {"change_state_gobj_in_panel(used, key)"},
       "None"},
      {"get_state_gobj", "get state game object", "'door'", {"get_state_gobj(door)"}, "'open'"},
      {"get_state_data", "get_user data for object", "'door', 'open'", {"get_state_data(door, open)"}, "''"},
      {"get_state_data", "get_user data for object", "'door', 'shut'", {"get_state_data(door, shut)"}, "None"},
      {"set_state_data",
       "set_user data for object",
       "'door', 'open', 'Дом'",
       {"set_state_data(door, open, \xC4\xEE\xEC)"},
       "None"},
      {"enable_hint", "enable or disable hint", "'door', 'open', 1", {"enable_hint(door, open, 1)"}, "None"},
      {"chg_action_gobj", "change action object", "'door', 'open', 3", {"chg_action_gobj(door, open, 3)"}, "None"},
      {"set_action_gobj",
       "set action object",
       "'door', 'open', 2, 'key'",
       {"set_action_gobj(door, open, 2, key)"},
       "None"},
      {"set_action_gobj_1",
       "set action object 1",
       "'door', 'open', 'lamp'",
       {"set_action_gobj_1(door, open, lamp)"},
       "None"},
      {"set_mdown_text",
       "set text for gobeject? when click on this object",
       "'door', 'open', 'txt_door'",
       {"set_mdown_text(door, open, txt_door)"},
       "None"},
      {"get_center_gobj", "get center game object", "'door'", {"get_center_gobj(door)"}, "[12.5, -3.0]"},
      // The scene leaves the point alone.
      {"get_center_gobj", "get center game object", "'glow'", {"get_center_gobj(glow)"}, "[0.0, 0.0]"},
      {"set_cnt_to_collect",
       "set count to collect ot this object",
       "'coin', 'c', 1, 3",
       {"set_cnt_to_collect(coin, c, 1, 3)"},
       "None"},
      {"move_gobj", "move game object to specified coord", "'door', 10, 20", {"move_gobj(door, 10, 20)"}, "None"},
      {"play_anim_gobj",
       "play animation for game object",
       "'door', 'swing', 2, 1.5",
       {"play_anim_gobj(door, swing, 1.5, 2)"},
       "None"},
      {"activate_state_gobj",
       "acivate state game object",
       "'door', 'open', 1",
       {"activate_state_gobj(door, open, 1)"},
       "None"},
      {"attach_to_panel_gobj", "attach object to game panel", "'key', 2", {"attach_to_panel_gobj(key, 2)"}, "None"},
      {"attach_to_mouse_gobj", "(de)attach game object to mouse", "'key', 1", {"attach_to_mouse_gobj(key, 1)"}, "None"},
      {"attach_gobj_to_gobj",
       "attach game object to another game object",
       "'key', 'lock'",
       {"attach_gobj_to_gobj(lock, key)"},
       "None"},
      {"attach_gobj_to_coord",
       "attach game object to coordinat",
       "'key', 10, -20",
       {"attach_gobj_to_coord((10, -20), key)"},
       "None"},
      {"right_applyed", "rigth applyed obj from mouse", "", {"right_applyed()"}, "None"},
      {"right_applyed_no_return", "rigth applyed obj from mouse", "", {"right_applyed_no_return()"}, "None"},
      {"activate_glow", "(de)activate state of glow", "'glow_a', 1", {"activate_glow(glow_a, 1)"}, "None"},
      {"add_task", "add task", "'find', 'txt_find'", {"add_task(find, txt_find)"}, "None"},
      {"del_task", "del task", "'find'", {"del_task(find)"}, "None"},
      {"enable_task", "enable task", "'find', 257", {"enable_task(find, true)"}, "None"},
      {"mess_hero", "py_hero_message", "'hero_main', 'hello', 2.0", {"mess_hero(hero_main, hello, 2)"}, "None"},
      {"mess_hero_rnd", "py_hero_message_rnd", "'hero_main', 'hi_', 2", {"mess_hero_rnd(hero_main, hi_, 2)"}, "None"},
      {"mess_hero_modal",
       "py_hero_message_modal",
       "'hero_main', 'stop', 0.5",
       {"mess_hero_modal(hero_main, stop, 0.5)"},
       "None"},
      {"hide_hero", "py_hide_hero", "'hero_main'", {"hide_hero(hero_main)"}, "None"},
      {"char_hero",
       "py_character_hero",
       "'hero_main', 'body2', '', 'smile'",
       {"char_hero(hero_main, body2, , smile)"},
       "None"},
      {"set_id_node_hero", "py_id_node_hero", "'hero_main', 'n8'", {"set_id_node_hero(hero_main, n8)"}, "None"},
      {"get_id_node_hero", "py_get_id_node_hero", "'hero_main'", {"get_id_node_hero(hero_main)"}, "'n7'"},
      {"get_id_node_hero", "py_get_id_node_hero", "'nobody'", {"get_id_node_hero(nobody)"}, "''"},
      {"start_dialog_heroes",
       "py_start_dialog_heroes",
       "'hero_main', 'keeper', 'gate'",
       {"start_dialog_heroes(hero_main, keeper, gate)"},
       "None"},
      {"start_dialog_heroes_delay",
       "py_start_dialog_heroes_delay",
       "'hero_main', 'keeper', 'gate', 0.25",
       {"start_dialog_heroes_delay(hero_main, keeper, gate, 0.25)"},
       "None"},
      {"disable_brush", "py_disable_brush", "", {"enable_btn_brush(false)", "show_btn_brush_blocked(true)"}, "None"},
      {"disable_hummer",
       "py_disable_hummer",
       "",
       {"enable_btn_hummer(false)", "show_btn_hummer_blocked(true)"},
       "None"},
      {"disable_spade", "py_disable_spade", "", {"enable_btn_spade(false)", "show_btn_spade_blocked(true)"}, "None"},
      {"start_tutorial", "py_start_tutorial", tut, {"start_tutorial(tut)"}, "None"},
      {"stop_tutorial", "py_stop_tutorial", "", {"stop_tutorial()"}, "None"},
      {"start_emmiter_spr_gobj",
       "py_start_emmiter_gobj",
       "'door', 'glint', 5",
       {"start_emmiter_spr_gobj(door, glint, 5)"},
       "None"},
      {"open_item_diary", "py_open_item_diary", "1", {"open_item_diary(1)"}, "None"},
      {"set_opened_items_diary", "py_open_items_diary", "0, 4", {"set_opened_items_diary(0, 4)"}, "None"},
      {"show_kashka", "py_show_kashka", "1", {"show_kashka(1)"}, "None"},
  };
  // A set is used because get_state_data, get_center_gobj and get_id_node_hero each have two rows
  // with different arguments, and 54 distinct names remain.
  std::set<std::string> names;
  for (const auto& r : rows) {
    names.insert(r.name);
    // Only the low byte of an integer flag is kept, so activate_minigame's 256 reaches the scene
    // as false (low byte 0) and enable_task's 257 as true (low byte 1). In set_state_data the
    // three non-ASCII characters arrive as three bytes, one per character.
    const std::string call = r.name + "(" + r.args + ")";
    // ops is cleared before each call so the comparison covers this call alone; the disable_
    // functions each record two operations, in order.
    scene->ops.clear();
    EXPECT_EQ(quest(call), r.result) << call;
    EXPECT_EQ(scene->ops, r.ops) << call;
    // repr wraps the doc string in single quotes, so the expected doc is wrapped the same way.
    EXPECT_EQ(quest(r.name + ".__doc__"), "'" + r.doc + "'") << r.name;

    scene->ops.clear();
    // Rows with empty args are the functions that take no arguments, and they skip the wrong-count
    // checks below.
    if (r.args.empty()) {
      // Arguments are not looked at.
      EXPECT_EQ(quest(r.name + "(1, 2)"), r.result) << r.name;
      EXPECT_EQ(scene->ops, r.ops) << r.name;
      continue;
    }
    // Too many and too few: the script gets its TypeError, printed as well,
    // and the scene hears nothing.
    for (const std::string& wrong : {r.name + "(" + r.args + ", 0)", r.name + "()"}) {
      // err_size marks where the error stream stood before the call, so err_text reads only what
      // this call printed.
      const size_t err_from = script_test::err_size();
      // rfind at position 0 checks that the result starts with the prefix, and the count after
      // 'exactly' is not compared.
      EXPECT_EQ(quest(wrong).rfind("TypeError: function takes exactly ", 0), 0u) << wrong;
      EXPECT_NE(err_text(err_from).find("TypeError: function takes exactly"), std::string::npos) << wrong;
    }
    EXPECT_TRUE(scene->ops.empty()) << r.name;
  }
  EXPECT_EQ(names.size(), 54u);
  // Each of them is in the module (its documentation was read), and nothing else.
  EXPECT_EQ(result_of("import __quest__ as q\nresult = len([k for k in vars(q) if not k.startswith('__')])"), "54");
  EXPECT_TRUE(test_support::messages().empty());
  // Every error raised by the wrong-count calls was cleared and none is left pending.
  EXPECT_EQ(PyErr_Occurred(), nullptr);
}

TEST_F(QuestModule, HandlesAreLookedUpAndCheckedForTheirKind) {
  const std::string plain = std::to_string(script_handles::handle_of(a));
  const std::string lvl = std::to_string(script_handles::handle_of(level));
  // Each row gives the call, the expected repr or error text, and the start of the single message
  // box text, which is empty when no box may appear.
  const struct {
    std::string call, result, message;
  } rows[] = {
      // 0 shows the box and calls nothing.
      {"activate_sublev(0, 1, 1)", "None", "__p_sublevel is NULL: quest_module.cpp"},
      {"start_ambient_snd(0, 'wind.ogg')", "None", "__p_sublevel is NULL: quest_module.cpp"},
      {"stop_ambient_snd(0, 'wind.ogg')", "None", "__p_sublevel is NULL: quest_module.cpp"},
      {"start_tutorial(0)", "None", "__p_object is NULL file-'quest_module.cpp', line ='"},
      // No live object, or one of another kind.
      {"activate_sublev(987654, 1, 1)", "ValueError: handle 987654 is no live object", ""},
      {"activate_sublev(-1, 1, 1)", "ValueError: handle -1 is no live object", ""},
      {"start_ambient_snd(" + plain + ", 'wind.ogg')", "ValueError: handle " + plain + " is not a level", ""},
      {"start_tutorial(" + plain + ")", "ValueError: handle " + plain + " is not a tutorial", ""},
      {"start_tutorial(" + lvl + ")", "ValueError: handle " + lvl + " is not a tutorial", ""},
      // Wrong types are argument errors.
      {"move_gobj('door', 'x', 1)", "TypeError: 'str' object cannot be interpreted as an integer", ""},
      {"move_gobj('door', 2**31, 1)", "OverflowError: signed integer is out of the range of int", ""},
      {"move_gobj('door', 1, -2**31 - 1)", "OverflowError: signed integer is out of the range of int", ""},
      {"mess_hero('hero_main', 'hello', '2')", "TypeError: must be real number, not str", ""},
      {"create_gobj(5)", "TypeError: expected str, not int", ""},
  };
  for (const auto& r : rows) {
    // Messages are cleared for each row so that it sees only its own box.
    test_support::clear_messages();
    EXPECT_EQ(quest(r.call), r.result) << r.call;
    const auto messages = test_support::messages();
    if (r.message.empty()) {
      EXPECT_TRUE(messages.empty()) << r.call;
    } else {
      ASSERT_EQ(messages.size(), 1u) << r.call;
      // Only the start of the box text is compared, because the text goes on past the given
      // prefix.
      EXPECT_EQ(messages[0].text.rfind(r.message, 0), 0u) << messages[0].text;
    }
  }
  // No row reached the scene: handle 0 shows the box and returns None, and bad handles and wrong
  // types raise before any operation is recorded.
  EXPECT_TRUE(scene->ops.empty());
}

TEST_F(QuestModule, AddSublevReportsALevelTheSceneCouldNotFile) {
  // With add_sublev_answer at 0 the scene reports a failure; the function still returns None and
  // records the operation, and one box names the path.
  scene->add_sublev_answer = 0;
  EXPECT_EQ(quest("add_sublev('data/menu/levels/loc_1/sub_cellar.xml')"), "None");
  const auto messages = test_support::messages();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].text, "Cannot initiate sublevel: data/menu/levels/loc_1/sub_cellar.xml");
  EXPECT_EQ(scene->ops, strings{"add_sublev(data/menu/levels/loc_1/sub_cellar.xml)"});
}

}  // namespace
