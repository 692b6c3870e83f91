// The script binding base: which reports reach which callback and which go
// to the parent, the binding of a module's callables (kept alive by the
// host), and the failures of an import.
#include "game/quest/quest_menu_basic.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/game_harness.h"
#include "common/test_support.h"
#include "script/script_fixture.h"

namespace {

using e_gui::s_obj;
using script_test::err_text;
using script_test::write_script;

const char* const recorder =
    "calls = []\n"
    "def record(*args):\n"
    "    calls.append(args)\n";

// Each test writes a .py file under data/menu/script named after the object it binds, and reads
// that module's calls list back after driving the object.
class QuestMenuBasic : public script_test::ScriptTest {
 protected:
  // A bound object of that name under a recording parent that answers false,
  // initialised from XML (restored 0).
  s_quest_menu_basic* bound(const std::string& name, game_test::recording_parent** parent = nullptr) {
    // The parent is named after the object, so each bound object gets its own recorder of the
    // reports it forwards.
    auto* up = new game_test::recording_parent(mgr.get(), name + "_parent");
    mgr->attach_object(root, up);
    // b_answer is what the parent returns for a forwarded report, so a forwarded code yields false
    // while a code handled or swallowed locally yields true.
    up->b_answer = false;
    auto* obj = add<s_quest_menu_basic>(name, up);
    EXPECT_TRUE(obj->init_object(false));
    if (parent) *parent = up;
    return obj;
  }
  // A repeated import returns the already loaded module, so this reads the same calls list that
  // record appends to and returns its repr.
  std::string calls(const std::string& module) {
    return result_of("import " + module + "\nresult = " + module + ".calls");
  }

  // Kept as a fixture member so the pointer handed to bind_sequence stays valid for the whole
  // test.
  e_engine::t_s_anim_sequence<e_gui::s_frame_object_2d> door_open;
};

TEST_F(QuestMenuBasic, ReportsGoToTheScriptAreSwallowedOrGoUp) {
  write_script("data/menu/script/route_all.py", std::string(recorder) +
                                                    "def on_event(*a): record('event', *a)\n"
                                                    "def on_start_anim(*a): record('start', *a)\n");
  // route_events defines on_event only, so code 50, which reaches on_start_anim in route_all, has
  // no callback here.
  write_script("data/menu/script/route_events.py", std::string(recorder) + "def on_event(*a): record('event', *a)\n");
  game_test::recording_parent* parent_all = nullptr;
  game_test::recording_parent* parent_events = nullptr;
  s_quest_menu_basic* all = bound("route_all", &parent_all);
  s_quest_menu_basic* events = bound("route_events", &parent_events);
  // btn is a child of all and is the sender for the reports to both objects.
  s_obj* btn = add<s_obj>("btn", all);
  door_open.m_name = "door_open";
  btn->bind_sequence(&door_open);
  // The handle the script receives for btn, put in place of H in the expected tuples.
  const std::string h = std::to_string(script_handles::handle_of(btn));

  // Each row gives the target, the code, whether the sender is null, the expected repr of calls,
  // whether exactly one report reaches the parent, and the return value; the param is 7 in every
  // row. The rows show 40 and 10000 to 10999 going to on_event, 50 going to on_start_anim with the
  // sequence name in place of the code, 9999 and a null sender being swallowed, and 11000 and -1
  // being forwarded.
  const struct {
    s_quest_menu_basic* obj;
    int code;
    bool null_sender;
    const char* call;  // what the module's calls hold afterwards
    bool to_parent;
    bool answer;
  } cases[] = {
      {all, 40, false, "[('event', 'btn', H, 40, 7)]", false, true},
      {all, 50, false, "[('start', 'btn', H, 'door_open', 7)]", false, true},
      {events, 50, false, "[]", false, true},  // no on_start_anim: swallowed
      {all, 51, false, "[]", false, true},     // no on_stop_anim: swallowed
      {all, 9999, false, "[]", false, true},
      {all, 10000, false, "[('event', 'btn', H, 10000, 7)]", false, true},
      {all, 10999, false, "[('event', 'btn', H, 10999, 7)]", false, true},
      {all, 11000, false, "[]", true, false},  // the parent's answer
      {all, -1, false, "[]", true, false},     // above 10999 when unsigned
      {all, 40, true, "[]", false, true},
  };
  for (const auto& c : cases) {
    // The module bound to an object has the object's own name.
    const std::string module = c.obj->m_object_name;
    auto* parent = c.obj == all ? parent_all : parent_events;
    // The list is cleared in place, so record keeps appending to the same object and each row sees
    // only its own calls.
    run("import " + module + "\n" + module + ".calls.clear()");
    parent->clear();
    const std::string label = module + " " + std::to_string(c.code) + (c.null_sender ? " null" : "");
    // A locally handled or swallowed report returns true, while a forwarded one returns the
    // parent's b_answer, which is false here.
    EXPECT_EQ(c.obj->on_child_event(c.null_sender ? nullptr : btn, c.code, 7), c.answer) << label;
    std::string expected = c.call;
    // Only the first H is replaced, and no expected string holds more than one.
    const size_t at = expected.find('H');
    if (at != std::string::npos) expected.replace(at, 1, h);
    EXPECT_EQ(calls(module), expected) << label;
    // ASSERT stops the row before reports[0] is read from an empty list.
    ASSERT_EQ(parent->reports.size(), c.to_parent ? 1u : 0u) << label;
    if (c.to_parent) {
      EXPECT_EQ(parent->reports[0].sender, btn);
      EXPECT_EQ(parent->reports[0].code, c.code);
      EXPECT_EQ(parent->reports[0].param, 7);
    }
  }
  // A sender without a sequence gives "".
  btn->bind_sequence(nullptr);
  // With no sequence bound, code 50 now passes an empty string at index 3 of the recorded tuple
  // ('start', name, handle, sequence, param).
  all->on_child_event(btn, 50, 1);
  EXPECT_EQ(result_of("import route_all\nresult = route_all.calls[-1][3]"), "''");
  // None of the rows, swallowed ones included, raised a message box or printed anything.
  EXPECT_TRUE(test_support::messages().empty());
  EXPECT_EQ(err_text(err_at), "");
}

TEST_F(QuestMenuBasic, OnInitInstanceGetsNameHandleAndTheRestoredFlagAsAnInt) {
  // type(a[2]).__name__ records the Python type of the flag, which shows it arrives as int and not
  // as bool.
  write_script("data/menu/script/init_flag.py",
               std::string(recorder) + "def on_init_instance(*a): record(*a, type(a[2]).__name__)\n");
  s_quest_menu_basic* obj = add<s_quest_menu_basic>("init_flag", a);
  // These eight floats go into the parent's m_rect, and after init the object's m_rect must hold
  // the same values.
  const float rect[8] = {0, 600, 0, 0, 800, 600, 800, 0};
  std::copy(rect, rect + 8, a->m_rect);
  ASSERT_TRUE(obj->init_object(false));
  // A second init with true gives a second call with 1, so on_init_instance is called once for
  // each init_object call.
  ASSERT_TRUE(obj->init_object(true));
  const std::string h = std::to_string(script_handles::handle_of(obj));
  EXPECT_EQ(calls("init_flag"), "[('init_flag', " + h + ", 0, 'int'), ('init_flag', " + h + ", 1, 'int')]");
  // It covers its parent.
  EXPECT_TRUE(std::equal(rect, rect + 8, obj->m_rect));
}

TEST_F(QuestMenuBasic, NamesBoundToWhatCannotBeCalledStayUnboundWithoutAMessage) {
  // on_event and on_init_instance are bound to values that cannot be called, and only on_stop_anim
  // is a function.
  write_script("data/menu/script/int_event.py", std::string(recorder) +
                                                    "on_event = 5\n"
                                                    "on_init_instance = 'text'\n"
                                                    "def on_stop_anim(*a): record('stop', *a)\n");
  s_quest_menu_basic* obj = bound("int_event");
  s_obj* btn = add<s_obj>("btn", obj);
  // Code 40 finds no callable on_event, so it is swallowed and still returns true, with no
  // TypeError raised or printed.
  EXPECT_TRUE(obj->on_child_event(btn, 40, 0));
  EXPECT_TRUE(obj->on_child_event(btn, 51, 3));
  // The only recorded call comes from on_stop_anim: init_object made none because on_init_instance
  // is a string, and btn has no sequence, so '' is passed.
  EXPECT_EQ(calls("int_event"), "[('stop', 'btn', " + std::to_string(script_handles::handle_of(btn)) + ", '', 3)]");
  EXPECT_TRUE(test_support::messages().empty());
  EXPECT_EQ(err_text(err_at), "");
}

TEST_F(QuestMenuBasic, TheHostKeepsItsCallableWhenTheScriptRebindsTheName) {
  // On its first run on_event sets the module global to None, and on code 10001 it also raises
  // KeyError.
  write_script("data/menu/script/rebinds.py", std::string(recorder) +
                                                  "def on_event(name, handle, code, data):\n"
                                                  "    record(name, code)\n"
                                                  "    global on_event\n"
                                                  "    on_event = None\n"
                                                  "    if code == 10001:\n"
                                                  "        raise KeyError('boom')\n");
  s_quest_menu_basic* obj = bound("rebinds");
  s_obj* btn = add<s_obj>("btn", obj);
  // The first call drops the module's last reference to the function.
  obj->on_child_event(btn, 10000, 0);
  obj->on_child_event(btn, 10001, 0);
  obj->on_child_event(btn, 10002, 0);
  // All three calls reached the original function, because the host holds its own reference from
  // binding time.
  EXPECT_EQ(calls("rebinds"), "[('btn', 10000), ('btn', 10001), ('btn', 10002)]");
  // The raised error is printed and cleared; the next call went on.
  EXPECT_NE(err_text(err_at).find("KeyError: 'boom'"), std::string::npos);
  // The host clears the error once it has printed it, so none is left pending for later calls.
  EXPECT_EQ(PyErr_Occurred(), nullptr);
}

TEST_F(QuestMenuBasic, AFailedImportIsPrintedAndLoggedAndTheObjectWorksWithoutScript) {
  write_script("data/menu/script/breaks.py", "raise ValueError('bad top level')\n");
  game_test::recording_parent* parent = nullptr;
  s_quest_menu_basic* obj = nullptr;
  // logged captures the log written while bound runs, which is when the import happens.
  const std::string log = test_support::logged([&] { obj = bound("breaks", &parent); });
  // A failed import makes bind_script_module return 0, both for a module that raises at top level
  // and for one that does not exist.
  EXPECT_EQ(obj->bind_script_module("breaks"), 0);
  const std::string err = err_text(err_at);
  EXPECT_NE(err.find("Traceback (most recent call last)"), std::string::npos) << err;
  EXPECT_NE(err.find("ValueError: bad top level"), std::string::npos) << err;
  EXPECT_NE(log.find("script 'breaks': cannot import the module"), std::string::npos) << log;
  EXPECT_EQ(obj->bind_script_module("no_module_of_that_name"), 0);
  EXPECT_NE(err_text(err_at).find("ModuleNotFoundError"), std::string::npos);
  // Import failures are printed and logged but show no message box.
  EXPECT_TRUE(test_support::messages().empty());
  // Unbound: low codes are swallowed, high codes still go up.
  EXPECT_TRUE(obj->on_child_event(obj, 40, 0));
  // 11017 is forwarded, and the parent's b_answer of false is returned.
  EXPECT_FALSE(obj->on_child_event(obj, 11017, 0));
  EXPECT_EQ(parent->codes(), std::vector<int>{11017});
}

TEST_F(QuestMenuBasic, AModuleWithoutDictionaryShowsTheBoxAndIsNotCalled) {
  // Importing not_module yields a stand_in instance in place of a module, and calling its
  // on_init_instance would raise RuntimeError.
  write_script("data/menu/script/not_module.py",
               "import sys\n"
               "class stand_in:\n"
               "    def on_init_instance(self, *a): raise RuntimeError('called')\n"
               "sys.modules[__name__] = stand_in()\n");
  bound("not_module");
  const auto messages = test_support::messages();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].text, "Cannot load dictionary of script 'not_module'");
  // The error stream is empty, so the RuntimeError never happened and on_init_instance was not
  // called.
  EXPECT_EQ(err_text(err_at), "");
}

}  // namespace
