// The scene's script host: the nine scene callbacks and their binding, the
// current scene the __quest__ functions act on (during the import, after a
// destruction, with two scenes alive), and the binding again after a save is
// read back.
#include "game/quest/quest_script.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/game_harness.h"
#include "common/test_support.h"
#include "script/recording_scene.h"
#include "script/script_fixture.h"

namespace {

using script_test::err_text;
using script_test::recording_scene;
using script_test::write_script;
using strings = std::vector<std::string>;

// Each callback appends a tuple of its own name followed by every positional argument it got to
// the module-level list calls. The repr of calls then shows both the order of the invocations and
// their arguments. Tests extend the text: one rebinds on_activate_minigame to an int, another adds
// an on_init_instance.
const char* const nine_callbacks =
    "calls = []\n"
    "def on_change_sublevel(*a): calls.append(('change_sublevel',) + a)\n"
    "def on_m_down_game_object(*a): calls.append(('m_down_game_object',) + a)\n"
    "def on_m_down_obj_obj(*a): calls.append(('m_down_obj_obj',) + a)\n"
    "def on_activate_minigame(*a): calls.append(('activate_minigame',) + a)\n"
    "def on_m_down_glow(*a): calls.append(('m_down_glow',) + a)\n"
    "def on_mess_hero(*a): calls.append(('mess_hero',) + a)\n"
    "def on_connections_obj(*a): calls.append(('connections_obj',) + a)\n"
    "def on_end_heros_dialog(*a): calls.append(('end_heros_dialog',) + a)\n"
    "def on_diary_page_showed(*a): calls.append(('diary_page_showed',) + a)\n";

// Runs every invoker once.
void invoke_all(quest_game::s_game_script* scene) {
  // The order of these calls is the order of the expected list in
  // TheNineCallbacksGetTheirArgumentsInOrder, so a reordering here must be matched there.
  scene->invoke_on_change_sublevel("door_cellar", "hall");
  scene->invoke_on_m_down_game_object("\xC4\xEE\xEC", "open");  // a group named in the 8-bit code page
  scene->invoke_on_m_down_obj_obj("chest", "shut", "brush", "on_user_brush");
  scene->invoke_on_activate_minigame("totem");
  scene->invoke_on_m_down_glow("glow_a", "key", "");  // one of the two empty: both go empty
  scene->invoke_on_m_down_glow("glow_b", "key", "gold");
  // The C++ true reaches the script as the number 1, not as True, as the expected list shows.
  scene->invoke_on_mess_hero("hero_main", "1_mess_hello", true);
  scene->invoke_on_connections_obj("key", "");
  scene->invoke_on_end_heros_dialog("hero_main_keeper_gate_");
  // A negative int passes through unchanged (-3 in the expected list).
  scene->invoke_on_diary_page_showed("bm_page", -3);
}

// Each test makes scenes through scene(), so every scene is a recording_scene whose module file is
// written just before it is initialised.
class QuestScene : public script_test::ScriptTest {
 protected:
  // A scene of that name over a module of that text, initialised from XML.
  recording_scene* scene(const std::string& name, const std::string& text, bool expect_ok = true) {
    // The module must exist before init_object, because initialising imports the module of the
    // scene's name, and its errors name it, as in 'loc_int.py'.
    write_script("data/menu/script/" + name + ".py", text);
    auto* obj = add<recording_scene>(name);
    EXPECT_EQ(obj->init_object(false), expect_ok) << name;
    return obj;
  }
  // Flushing makes the deletion take effect at once, so the next __quest__ call already sees the
  // scene gone.
  void destroy(e_gui::s_obj* obj) {
    mgr->delete_object(obj);
    mgr->flush_deleted();
  }
  // The import returns the module object the scene already loaded, so this reads the very list the
  // callbacks appended to.
  std::string calls(const std::string& module) {
    return result_of("import " + module + "\nresult = " + module + ".calls");
  }
  // A RuntimeError from __quest__ comes back as the text 'RuntimeError: ' plus its message. A call
  // that succeeds gives the repr of its return value, such as 'None'.
  std::string quest_call(const std::string& call) {
    return result_of("import __quest__\ntry:\n  result = __quest__." + call +
                     "\nexcept RuntimeError as e:\n  result = 'RuntimeError: ' + str(e)\n");
  }
};

TEST_F(QuestScene, TheNineCallbacksGetTheirArgumentsInOrder) {
  recording_scene* loc = scene("loc_nine", nine_callbacks);
  invoke_all(loc);
  EXPECT_EQ(calls("loc_nine"),
            "[('change_sublevel', 'door_cellar', 'hall'), ('m_down_game_object', 'Дом', 'open'), "
            "('m_down_obj_obj', 'chest', 'shut', 'brush', 'on_user_brush'), ('activate_minigame', 'totem'), "
            "('m_down_glow', 'glow_a', '', ''), ('m_down_glow', 'glow_b', 'key', 'gold'), "
            "('mess_hero', 'hero_main', '1_mess_hello', 1), ('connections_obj', 'key', ''), "
            "('end_heros_dialog', 'hero_main_keeper_gate_'), ('diary_page_showed', 'bm_page', -3)]");
  // The callbacks only touch Python, so nothing is reported and no scene operation is recorded.
  EXPECT_TRUE(test_support::messages().empty());
  EXPECT_TRUE(loc->ops.empty());
}

// Binding stops at the first callback that is not callable, and init_object then fails. Callbacks
// later in the binding order are never called.
TEST_F(QuestScene, ACallbackBoundToAnIntEndsTheBindingWithItsMessage) {
  recording_scene* loc = scene("loc_int", std::string(nine_callbacks) + "on_activate_minigame = 5\n", false);
  // Only the failing callback is reported, once; the nine bound before it give no message.
  const auto messages = test_support::messages();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].text, "Cannot call func 'on_activate_minigame' in module 'loc_int.py'");
  invoke_all(loc);
  // Bound before it in the binding order: on_change_sublevel, on_m_down_game_object.
  EXPECT_EQ(calls("loc_int"), "[('change_sublevel', 'door_cellar', 'hall'), ('m_down_game_object', 'Дом', 'open')]");
}

// The earlier scene exists first, so any operation it records would show that the wrong scene was
// current during the import.
TEST_F(QuestScene, TheSceneIsCurrentWhileItsModuleIsImportedAndUntilItGoes) {
  recording_scene* earlier = scene("loc_earlier", "");
  const std::string module_before = result_of("import sys\nresult = id(sys.modules['__quest__'])");
  recording_scene* loc = scene("loc_import",
                               "import __quest__\n"
                               "__quest__.create_gobj('made_at_import')\n"
                               "def on_init_instance(name, handle, restored):\n"
                               "    __quest__.add_task('find_' + name, 'txt')\n");
  // Registering again kept the module the scripts hold.
  EXPECT_EQ(result_of("import sys\nresult = id(sys.modules['__quest__'])"), module_before);
  // The call at import time comes before on_init_instance, and on_init_instance gets the scene's
  // name (find_loc_import).
  EXPECT_EQ(loc->ops, (strings{"create_gobj(made_at_import)", "add_task(find_loc_import, txt)"}));
  EXPECT_TRUE(earlier->ops.empty());

  destroy(loc);
  // Once the only scene that was current is destroyed, __quest__ calls raise instead of reaching
  // the earlier scene.
  EXPECT_EQ(quest_call("win()"), "'RuntimeError: no location scene is current'");
  EXPECT_TRUE(earlier->ops.empty());
}

// The scene initialised last is the current one. Destroying an older scene must not clear it.
TEST_F(QuestScene, ASceneGoingAwayLeavesAnotherCurrentSceneCurrent) {
  recording_scene* old_scene = scene("loc_old", "");
  recording_scene* new_scene = scene("loc_new", "");
  destroy(old_scene);
  EXPECT_EQ(quest_call("win()"), "None");
  EXPECT_EQ(new_scene->ops, strings{"win()"});
  destroy(new_scene);
  // With both scenes gone, no scene is current.
  EXPECT_EQ(quest_call("get_active_sublev()"), "'RuntimeError: no location scene is current'");
}

// Importing fails at undefined_name after __quest__.win() has already run. The scene fails its
// initialisation but stays current.
TEST_F(QuestScene, AScriptThatCannotBeImportedFailsTheSceneWhichStaysCurrent) {
  recording_scene* loc = scene("loc_broken", "import __quest__\n__quest__.win()\nundefined_name\n", false);
  const auto messages = test_support::messages();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].text,
            "Cannot initiate script game '!s_quest_menu_basic::on_init_instance() || !p_dict' script - "
            "'loc_broken.py'");
  // The Python traceback text goes to err_at, apart from the single message.
  EXPECT_NE(err_text(err_at).find("NameError: name 'undefined_name' is not defined"), std::string::npos);
  // The top-level call before the failure reached the scene; it is current.
  EXPECT_EQ(quest_call("right_applyed()"), "None");
  // The win() made at import time and the later right_applyed() both reach this scene.
  EXPECT_EQ(loc->ops, (strings{"win()", "right_applyed()"}));
}

// A save read back initialises the scene again with the restored flag: the
// module and the callbacks are bound anew and the copy becomes current.
TEST(QuestSceneSave, AReadBackSceneBindsAgainWithTheRestoredFlag) {
  // Python must be ready before the script file is written and the harness creates the scene.
  script_test::ensure_python();
  script_test::write_script("data/menu/script/loc_saved.py", std::string(nine_callbacks) +
                                                                 "import __quest__\n"
                                                                 "def on_init_instance(name, handle, restored):\n"
                                                                 "    calls.append(('init', name, restored))\n"
                                                                 "    __quest__.create_gobj('made_%d' % restored)\n");
  game_test::game_harness h;
  // Scenes of XML type test_scene are built as recording_scene, so loading and reading back both
  // yield recording scenes.
  h.add_type("test_scene", [](e_gui::i_gui_env* env) { return new recording_scene(env); });
  // Loading initialises the scene with restored 0, so its import-time work is recorded as made_0.
  auto* loc = dynamic_cast<recording_scene*>(h.load_xml("<test_scene>loc_saved</test_scene>"));
  ASSERT_NE(loc, nullptr);
  // The copy read back from the save is initialised again with restored 1. Its operations land in
  // its own ops, while the module stays shared.
  auto* copy = dynamic_cast<recording_scene*>(h.round_trip(loc));
  ASSERT_NE(copy, nullptr);
  // Only the copy gets this callback. It shows up in calls because the copy's binding works.
  copy->invoke_on_end_heros_dialog("key_");
  EXPECT_EQ(loc->ops, strings{"create_gobj(made_0)"});
  EXPECT_EQ(copy->ops, strings{"create_gobj(made_1)"});
  // Both scenes bound the same imported module, so its calls list holds both inits and then the
  // callback.
  py_ref module = import_script_module("loc_saved");
  py_ref calls(PyObject_GetAttrString(module.get(), "calls"));
  py_ref text(PyObject_Repr(calls.get()));
  EXPECT_STREQ(PyUnicode_AsUTF8(text.get()),
               "[('init', 'loc_saved', 0), ('init', 'loc_saved', 1), ('end_heros_dialog', 'key_')]");
  EXPECT_TRUE(h.messages().empty());
}

}  // namespace
