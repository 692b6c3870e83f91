// The __api__ and __profile__ functions against the real GUI manager: what
// each reads and changes, the null-object boxes, argument errors, and the
// handles that must find nothing.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "common/fake_image.h"
#include "common/test_support.h"
#include "game/base/activatable.h"
#include "game/base/user_mgr.h"
#include "gui/o_button.h"
#include "gui/o_effect.h"
#include "gui/o_player_animation.h"
#include "gui/o_progress.h"
#include "gui/o_sprite.h"
#include "script/script_fixture.h"

namespace {

using e_gui::s_obj;
using script_test::err_text;
using strings = std::vector<std::string>;

// An object that records the events sent down to it and the reports it makes
// about itself, and can be switched on and off like an action game object.
struct probe : s_obj, i_activatable {
  using s_obj::s_obj;
  // Entries in arrival order: "down <code> <param>" for each event sent to the probe, "up <sender>
  // <code> <param>" for each report that reaches it, and "activate" or "deactivate" for each
  // switch, so a test can read both what arrived and in which order.
  strings log;
  // Records the event, then hands it to the base class, so normal handling still runs after the
  // record is made.
  bool dispatch_event(int code, intptr_t param) override {
    log.push_back("down " + std::to_string(code) + " " + std::to_string(param));
    return s_obj::dispatch_event(code, param);
  }
  // In the tests a send_message_up on the probe arrives here with the probe itself as sender, so
  // the record reads "up p ...".
  bool on_child_event(s_obj* sender, int code, intptr_t param) override {
    log.push_back("up " + sender->m_object_name + " " + std::to_string(code) + " " + std::to_string(param));
    return s_obj::on_child_event(sender, code, param);
  }
  // Switching only leaves a record, so the log shows which of the two the script called and in
  // what order.
  void activate() override { log.push_back("activate"); }
  void deactivate() override { log.push_back("deactivate"); }
};

// An image whose every pixel is opaque.
struct opaque_image : test_support::fake_image {
  using fake_image::fake_image;
  // True for any point inside width by height and false outside it: a 4x4 image answers (3, 3)
  // with true and (4, 0) or (-1, 2) with false.
  bool is_pixel_set(int32_t x, int32_t y) override {
    return x >= 0 && y >= 0 && x < int32_t(width) && y < int32_t(height);
  }
};

// Builds a snippet that runs the call and sets result to 'no error', or to the error's name if
// that exception is raised; any other exception still escapes. The tests compare its outcome with
// the quoted name, as in "'ValueError'".
std::string catching(const std::string& call, const std::string& error) {
  return "try:\n  " + call + "\n  result = 'no error'\nexcept " + error + ":\n  result = '" + error + "'\n";
}

// Names of the direct children in the order the tree keeps them, used to check both tree edits and
// that a call changed nothing.
strings children(const s_obj* obj) {
  strings out;
  for (const s_obj* c : obj->m_children) out.push_back(c->m_object_name);
  return out;
}

class ScriptApi : public script_test::ScriptTest {};

// Each snippet sets result, which result_of returns as text, so booleans come back as "True" and
// missing objects as "0".
TEST_F(ScriptApi, QueriesAnswerFromTheTreeAndTheApplication) {
  // Four corners as x, y pairs spanning x 10 to 20 and y 20 to 30, which is why the center of a is
  // expected at [15.0, 25.0].
  const float rect[8] = {10, 30, 10, 20, 20, 30, 20, 20};
  std::copy(rect, rect + 8, a->m_rect);
  app.cursor.x = 12.5f;
  app.cursor.y = 7.0f;
  // The script asks for this child by the byte string of the get_child row; the popup test shows
  // the same pair of strings, so a match means the lookup converts the script's text before
  // comparing names.
  add<s_obj>("\xC4\xEE\xEC");  // a name in the 8-bit code page, not bound in the snippets
  names.erase("\xC4\xEE\xEC");
  // Pairs of a snippet and the text its result must print as.
  const struct {
    const char* code;
    const char* expected;
  } cases[] = {
      // Direct children of the parent only; 0 is the root.
      {"result = api.get_child(0, 'a') == a", "True"},
      {"result = api.get_child(0, 'deep')", "0"},
      {"result = api.get_child(a, 'deep') == deep", "True"},
      {"result = api.get_child(0, 'nobody')", "0"},
      {"result = api.get_child(0, '\xD0\x94\xD0\xBE\xD0\xBC') != 0", "True"},
      {"result = api.get_parent(0)", "0"},
      {"result = api.get_parent(deep) == a", "True"},
      {"result = api.get_parent(a) == api.get_root() != 0", "True"},
      // Functions without a format ignore their arguments.
      {"result = api.get_root(1, 'x') == api.get_root()", "True"},
      // Bounds included.
      {"result = api.is_in_rect((5, 5), (5, 5, 5, 5))", "1"},
      {"result = api.is_in_rect((6, 5), (0, 0, 5, 10))", "0"},
      {"result = api.is_in_rect((0, 10), (0, 0, 5, 10))", "1"},
      {"result = {api.get_rnd(3, 3) for i in range(50)}", "{3}"},
      {"result = {api.get_rnd(1, 2) for i in range(50)}", "{1, 2}"},
      {"result = api.get_center(a)", "[15.0, 25.0]"},
      {"result = api.get_center(0)", "[400.0, 300.0]"},
      {"result = api.get_mouse_coord()", "[12.5, 7.0]"},
  };
  // The snippet is streamed with each failure so the failing case can be told apart.
  for (const auto& c : cases) EXPECT_EQ(result_of(c.code), c.expected) << c.code;
  // None of the queries may print anything to err.txt.
  EXPECT_EQ(err_text(err_at), "");
}

TEST_F(ScriptApi, SetPosBarClampsTheTargetOfABarAndLeavesOtherObjects) {
  auto* bar = add<e_gui::s_progress>("bar");
  const struct {
    const char* value;
    float target;
  } cases[] = {{"1.7", 1.0f}, {"-2", 0.0f}, {"0.25", 0.25f}};
  // The target is clamped to the range 0 to 1: 1.7 becomes 1.0, -2 becomes 0.0 and 0.25 is kept.
  for (const auto& c : cases) {
    EXPECT_EQ(result_of(std::string("result = api.set_pos_bar(bar, ") + c.value + ")"), "None");
    EXPECT_EQ(bar->f_target, c.target) << c.value;
  }
  EXPECT_EQ(bar->f_value, 0.0f);  // only the target: the bar glides there itself
  add<e_gui::s_sprite>("sprite");
  // A sprite and the null handle are skipped: both calls return None without touching anything.
  EXPECT_EQ(result_of("result = (api.set_pos_bar(sprite, 0.5), api.set_pos_bar(0, 0.5))"), "(None, None)");
  // Skipping shows no message box either.
  EXPECT_TRUE(test_support::messages().empty());
}

TEST_F(ScriptApi, ANullObjectShowsTheBoxWithTheLineOfItsCheckOrIsSkipped) {
  // Each call paired with the exact message box it must show, or null when the call is skipped
  // silently.
  const struct {
    const char* call;
    const char* box;
  } cases[] = {
      {"api.attach_object(0, a)", "__p_object is NULL file-'app.cpp', line ='383'"},
      {"api.send_message(0, 10101, 0)", "__p_object is NULL file-'app.cpp', line ='404'"},
      {"api.send_message_up(0, 10101, 0)", "__p_object is NULL file-'app.cpp', line ='424'"},
      {"api.delete_object(0)", "__p_object is NULL file-'app.cpp', line ='464'"},
      {"api.set_focus_object(0)", "__p_object is NULL file-'app.cpp', line ='481'"},
      {"api.enable_draw(0, 1)", "__p_object is NULL file-'app.cpp', line ='500'"},
      {"api.enable_update(0, 1)", "__p_object is NULL file-'app.cpp', line ='519'"},
      {"api.bring_to_top(0)", "__p_object is NULL file-'app.cpp', line ='537'"},
      {"api.attach_object_file('', 0)", "Not set path to object file"},
      {"api.enable_btn(0, 1)", nullptr},
      {"api.start_player(0)", nullptr},
      {"api.stop_player(0)", nullptr},
      {"api.start_emmiter_spr(0, 'fire', 3)", nullptr},
      {"api.start_emmiter_obj(0)", nullptr},
      {"api.stop_emmiter_obj(0)", nullptr},
      {"api.activate_action_gobj(0, 1)", nullptr},
  };
  for (const auto& c : cases) {
    // Cleared before every call, so the count below belongs to that call alone.
    test_support::clear_messages();
    EXPECT_EQ(result_of(std::string("result = ") + c.call), "None") << c.call;
    const auto shown = test_support::messages();
    if (!c.box) {
      EXPECT_TRUE(shown.empty()) << c.call;
      continue;
    }
    // Exactly one box per failing check, captioned "MSG".
    ASSERT_EQ(shown.size(), 1u) << c.call;
    EXPECT_EQ(shown[0].caption, "MSG");
    EXPECT_EQ(shown[0].text, c.box);
  }
  // After all the calls the root still holds only a and b, so no null attach or delete moved or
  // removed anything.
  EXPECT_EQ(children(root), (strings{"a", "b"}));
  // No effect was started by the null emitter calls.
  EXPECT_TRUE(mgr->starts.empty());
}

TEST_F(ScriptApi, ArgumentErrorsAreExceptionsTheScriptCanCatch) {
  // Raised as they are.
  EXPECT_EQ(result_of(catching("api.load_stream('x', 'a')", "TypeError")), "'TypeError'");
  // Errors of the argument parsing itself reach the script without being printed.
  EXPECT_EQ(err_text(err_at), "");
  // Printed to err.txt first, then raised as the same error, never as
  // "error return without exception set".
  EXPECT_EQ(result_of(catching("api.enable_draw('x', 1)", "TypeError")), "'TypeError'");
  // The object check prints first, so err.txt must name the TypeError and must not name a
  // SystemError.
  const std::string err = err_text(err_at);
  EXPECT_NE(err.find("TypeError"), std::string::npos) << err;
  EXPECT_EQ(err.find("SystemError"), std::string::npos) << err;
  EXPECT_EQ(result_of(catching("api.get_rnd(1)", "TypeError")), "'TypeError'");
  EXPECT_EQ(result_of(catching("api.get_child(0, 'a\\0b')", "ValueError")), "'ValueError'");
  // No call reached the application, and a's draw flag stays on after the refused enable_draw.
  EXPECT_TRUE(app.calls.empty());
  EXPECT_TRUE(a->b_draw);
}

TEST_F(ScriptApi, ArgumentErrorsKeepTheTextsOfTheInterpretersOwnParsing) {
  // The texts PyArg_ParseTuple gives for the same formats; the sounds and
  // is_in_rect raise without printing.
  const struct {
    std::string call, error;
    bool printed;
  } rows[] = {
      {"get_rnd(1)", "TypeError: function takes exactly 2 arguments (1 given)", true},
      {"get_parent(1, 2)", "TypeError: function takes exactly 1 argument (2 given)", true},
      {"get_rnd(2**31, 0)", "OverflowError: signed integer is greater than maximum", true},
      {"get_rnd(0, -2**31 - 1)", "OverflowError: signed integer is less than minimum", true},
      {"get_rnd(2**70, 0)", "OverflowError: Python int too large to convert to C long", true},
      {"get_rnd(1.5, 0)", "TypeError: 'float' object cannot be interpreted as an integer", true},
      {"set_pos_bar(0, 'x')", "TypeError: must be real number, not str", true},
      {"popup(5)", "TypeError: expected str, not int", true},
      {"play_sound('s.ogg')", "TypeError: function takes exactly 2 arguments (1 given)", false},
      {"fade_music('m.ogg', 2**31, 1.0)", "OverflowError: signed integer is greater than maximum", false},
      {"is_in_rect(1, (0, 0, 5, 10))", "TypeError: argument 1 must be 2-item sequence, not int", false},
      {"is_in_rect((1, 2), None)", "TypeError: argument 2 must be 4-item sequence, not None", false},
      {"is_in_rect(b'ab', (0, 0, 5, 10))", "TypeError: argument 1 must be 2-item sequence, not bytes", false},
      {"is_in_rect((1, 2, 3), (0, 0, 5, 10))", "TypeError: argument 1 must be sequence of length 2, not 3", false},
      {"is_in_rect(broken(), (0, 0, 5, 10))", "TypeError: argument 1, item 0 is not retrievable", false},
      {"is_in_rect((1, 'a'), (0, 0, 5, 10))", "TypeError: 'str' object cannot be interpreted as an integer", false},
      {"is_in_rect((1, 2), [0, 0, 5, 2**40])", "OverflowError: signed integer is greater than maximum", false},
  };
  // A sequence whose items cannot be read.
  const std::string broken =
      "class broken:\n  def __len__(self): return 2\n  def __getitem__(self, i): raise KeyError(i)\n";
  // Cleared once, since no row may show a box at all.
  test_support::clear_messages();
  for (const auto& r : rows) {
    // Marks err.txt's size before the row, so the printed check reads only what this row added.
    const size_t err_from = script_test::err_size();
    // The class definition runs first so broken() exists, then the call; the caught exception
    // becomes "TypeName: message".
    const std::string code =
        broken + "try:\n  api." + r.call + "\nexcept Exception as e:\n  result = type(e).__name__ + ': ' + str(e)\n";
    const py_ref text = run(code);
    // A missing or non-string result means the call raised nothing or raised outside Exception.
    ASSERT_TRUE(text && PyUnicode_Check(text.get())) << r.call;
    EXPECT_EQ(PyUnicode_AsUTF8(text.get()), r.error) << r.call;
    // The message must be in the new part of err.txt exactly when the row says it is printed.
    EXPECT_EQ(err_text(err_from).find(r.error) != std::string::npos, r.printed) << r.call;
  }
  EXPECT_TRUE(app.calls.empty());
  EXPECT_TRUE(test_support::messages().empty());
}

TEST_F(ScriptApi, StaleForgedAndWrongKindHandlesRaiseValueErrorAndTouchNothing) {
  // A child of a, whose handle is taken while it lives and then kept after the object is deleted
  // and flushed, so it points at nothing.
  auto* gone = add<s_obj>("gone", a);
  const int32_t stale = script_handles::handle_of(gone);
  names.erase("gone");
  mgr->delete_object(gone);
  mgr->flush_deleted();
  // A marker colour: any call that touched a through a bad handle would show here.
  a->i_color = 0x12345678u;

  // Calls that take a handle of any object.
  const strings any_object = {
      "api.get_child(h, 'x')",
      "api.get_parent(h)",
      "api.attach_object(h, 0)",
      "api.attach_object(a, h)",
      "api.attach_object_file('x.xml', h)",
      "api.delete_object(h)",
      "api.set_focus_object(h)",
      "api.enable_draw(h, 0)",
      "api.enable_update(h, 0)",
      "api.send_message(h, 10101, 0)",
      "api.send_message_up(h, 10101, 0)",
      "api.get_center(h)",
      "api.bring_to_top(h)",
      "api.set_pos_bar(h, 1.0)",
      "api.play_anim(h, 'wave', 0, 1.0)",
      "api.play_anim_circle(h, 'wave', 0, 1.0)",
      "api.play_anim_ping(h, 'wave', 0, 1.0)",
      "api.stop_anim(h, 0.5)",
      "api.start_emmiter_spr(h, 'fire', 2)",
  };
  // Calls that need an object of one kind, so the handle of the plain object a is of the wrong
  // kind for them.
  const strings one_kind = {
      "api.enable_btn(h, 1)",     "api.start_player(h)",     "api.stop_player(h)",
      "api.start_emmiter_obj(h)", "api.stop_emmiter_obj(h)", "api.activate_action_gobj(h, 1)",
  };
  const std::string wrong_kind = std::to_string(script_handles::handle_of(a));
  // Each call is tried with the stale handle and two forged values, one of them negative; all must
  // raise ValueError.
  for (const std::string& h : {std::to_string(stale), std::string("987654"), std::string("-3")}) {
    for (const strings* calls : {&any_object, &one_kind})
      for (const std::string& call : *calls)
        EXPECT_EQ(result_of("h = " + h + "\n" + catching(call, "ValueError")), "'ValueError'") << call << " " << h;
  }
  // A live object of the wrong kind must be refused the same way.
  for (const std::string& call : one_kind)
    EXPECT_EQ(result_of("h = " + wrong_kind + "\n" + catching(call, "ValueError")), "'ValueError'") << call;

  // Nothing changed: the tree, a's flags, its animation state and its colour are as they were, and
  // no box or effect appeared.
  EXPECT_EQ(children(root), (strings{"a", "b"}));
  EXPECT_EQ(children(a), (strings{"deep"}));
  EXPECT_TRUE(a->b_draw && a->b_update);
  EXPECT_EQ(a->i_state, e_engine::anim_stopped);
  EXPECT_EQ(a->i_color, 0x12345678u);
  EXPECT_TRUE(test_support::messages().empty());
  EXPECT_TRUE(mgr->starts.empty());
}

TEST_F(ScriptApi, CodesCarryingAnAddressAreRefused) {
  auto* p = add<probe>("p", a);
  // Each of these codes is refused in both directions before the event is sent.
  for (int code : {100, 11000, 11006, 11009, 20007}) {
    const std::string c = std::to_string(code);
    EXPECT_EQ(result_of(catching("api.send_message(p, " + c + ", 1234)", "ValueError")), "'ValueError'") << code;
    EXPECT_EQ(result_of(catching("api.send_message_up(p, " + c + ", 1234)", "ValueError")), "'ValueError'") << code;
  }
  // The probe received nothing from the refused codes.
  EXPECT_TRUE(p->log.empty());
  // Codes with integer parameters pass: down to the object, up from it.
  EXPECT_EQ(result_of("result = (api.send_message(p, 10101, 7), api.send_message_up(p, 10102, -3))"), "(None, None)");
  // Down means the probe receives the event itself; up means the probe reports it, so its own name
  // appears as sender.
  EXPECT_EQ(p->log, (strings{"down 10101 7", "up p 10102 -3"}));
}

TEST_F(ScriptApi, TreeEditsGoThroughTheManager) {
  // Attaching b appends it after deep, giving deep, b; bring_to_top then moves deep to the end,
  // giving b, deep.
  run("api.attach_object(b, a)\napi.bring_to_top(deep)");
  EXPECT_EQ(children(root), (strings{"a"}));
  EXPECT_EQ(children(a), (strings{"b", "deep"}));
  // A loop in the tree and the root's deletion are refused.
  EXPECT_EQ(result_of(catching("api.attach_object(a, deep)", "ValueError")), "'ValueError'");
  EXPECT_EQ(result_of(catching("api.delete_object(api.get_root())", "ValueError")), "'ValueError'");
  EXPECT_EQ(deep->get_parent(), a);
  // Flags: the draw flag is taken as a byte.
  run("api.enable_draw(a, 256)\napi.enable_update(b, 0)");
  EXPECT_FALSE(a->b_draw);
  EXPECT_FALSE(b->b_update);
  run("api.enable_draw(a, 1)");
  EXPECT_TRUE(a->b_draw);
  // Deletion is deferred: the child stays until flush_deleted runs.
  run("api.delete_object(b)");
  mgr->flush_deleted();
  EXPECT_EQ(children(a), (strings{"deep"}));
  EXPECT_EQ(result_of("result = api.get_child(a, 'b')"), "0");
}

TEST_F(ScriptApi, ReplayingAPlayingAnimationKeepsItsPosition) {
  using sequence = e_gui::s_gui_manager::anim_controller::sequence;
  // A sequence named "wave" with two tracks, each with keys at t 0 and t 1.
  std::unique_ptr<sequence> seq(new sequence);
  seq->m_name = "wave";
  seq->resize(2);
  for (size_t t = 0; t < 2; ++t) {
    e_gui::s_frame_object_2d k0, k1;
    k1.t = 1.0f;
    (*seq)[t].resize(2);
    (*seq)[t].set(0, k0);
    (*seq)[t].set(1, k1);
  }
  mgr->get_anim_controller()->add(std::move(seq));
  auto* s = add<s_obj>("s");
  // Drawing is turned off so the test can see that play_anim turns it on again.
  s->enable_draw(false);

  run("api.play_anim(s, 'wave', 0, 1.0)");
  EXPECT_TRUE(s->b_draw);
  EXPECT_EQ(s->i_state, e_engine::anim_playing);
  EXPECT_EQ(s->i_mode, e_engine::anim_once);
  // Thirty steps of 10 move the animation past its start, so a kept position can be told from a
  // restart.
  for (int i = 0; i < 30; ++i) mgr->update(10);
  const float position = mgr->get_anim_pos(s);
  ASSERT_GT(position, 0.0f);

  // The same name and track while playing: new duration and mode, same place.
  run("api.play_anim_circle(s, 'wave', 0, 2.0)");
  EXPECT_EQ(s->i_mode, e_engine::anim_loop);
  EXPECT_EQ(s->f_duration, 2.0f);
  EXPECT_FLOAT_EQ(mgr->get_anim_pos(s), position);
  // Another track starts from the beginning.
  run("api.play_anim_ping(s, 'wave', 1, 2.0)");
  EXPECT_EQ(s->i_mode, e_engine::anim_ping_pong);
  EXPECT_EQ(s->i_track, 1);
  EXPECT_EQ(mgr->get_anim_pos(s), 0.0f);
  // The null handle in play_anim stands for the root, which is why the root ends up playing.
  run("api.stop_anim(s, 1.0)\napi.play_anim(0, 'wave', 0, 1.0)");
  EXPECT_EQ(s->i_state, e_engine::anim_stopped);
  EXPECT_EQ(root->i_state, e_engine::anim_playing);
}

TEST_F(ScriptApi, SoundCallsReachTheApplication) {
  // Each call paired with the one record it must leave in app.calls.
  const struct {
    const char* call;
    const char* expected;
  } cases[] = {
      {"api.load_stream('m.ogg', 1)", "load_music m.ogg"},
      {"api.load_stream('s.ogg', 0)", "load_sound s.ogg"},
      {"api.play_sound('s.ogg', 1)", "play s.ogg loop"},
      {"api.play_sound('s.ogg', 256)", "play s.ogg once"},  // the flag is a byte
      {"api.fade_music('m.ogg', 1, 2.0)", "fade_out m.ogg 2.000000"},
      {"api.fade_music('m.ogg', 0, 2)", "fade_in m.ogg 2.000000"},
      {"api.set_local_vol('s.ogg', 0.5)", "volume s.ogg 0.500000"},
  };
  // Cleared per case, so exactly one record must appear for each call.
  for (const auto& c : cases) {
    app.calls.clear();
    EXPECT_EQ(result_of(std::string("result = ") + c.call), "None") << c.call;
    EXPECT_EQ(app.calls, (strings{c.expected})) << c.call;
  }
}

TEST_F(ScriptApi, WidgetsAndActionObjectsDoWhatTheScriptAsks) {
  auto* button = add<e_gui::s_button>("button");
  auto* player = add<e_gui::s_player_animation>("player");
  auto* effect = add<e_gui::s_effect>("effect");
  auto* action = add<probe>("action");
  // With a period of 2, starting the emitter sets its countdown to 2 and stopping sets it back to
  // 0.
  effect->b_has_period = 1;
  effect->f_period = 2.0f;

  run("api.enable_btn(button, 0)\napi.stop_player(player)\napi.start_emmiter_obj(effect)");
  EXPECT_EQ(button->get_state(), e_gui::s_button::state_disabled);
  EXPECT_EQ(player->b_started, 0);
  EXPECT_EQ(effect->f_countdown, 2.0f);
  run("api.enable_btn(button, 1)\napi.start_player(player)\napi.stop_emmiter_obj(effect)");
  EXPECT_EQ(button->get_state(), e_gui::s_button::state_normal);
  EXPECT_EQ(player->b_started, 1);
  EXPECT_EQ(effect->f_countdown, 0.0f);
  // Any nonzero value switches on, zero switches off.
  run("api.activate_action_gobj(action, 5)\napi.activate_action_gobj(action, 0)");
  EXPECT_EQ(action->log, (strings{"activate", "deactivate"}));
}

TEST_F(ScriptApi, EffectsStartAtPointsOfASprite) {
  // A 4x4 image whose pixels are all opaque.
  opaque_image image(4, 4);
  auto* sprite = add<e_gui::s_sprite>("sprite");
  add<e_gui::s_sprite>("flat");
  // Corners left-bottom, left-top, right-bottom, right-top.
  const float corners[8] = {100, 240, 100, 200, 130, 240, 130, 200};
  // The sprite spans x 100 to 130 and y 200 to 240.
  std::copy(corners, corners + 8, sprite->m_frame.corners);
  sprite->p_img = &image;

  // Still, with a picture: opaque pixels from the top-left corner.
  run("api.start_emmiter_spr(sprite, 'sparks', 5)");
  ASSERT_EQ(mgr->starts.size(), 5u);
  for (const auto& s : mgr->starts) {
    EXPECT_EQ(s.name, "sparks");
    // A still sprite takes points from its picture's opaque pixels placed from the top-left corner
    // (100, 200), so a 4x4 image gives x in [100, 104) and y in [200, 204).
    EXPECT_TRUE(s.x >= 100 && s.x < 104 && s.y >= 200 && s.y < 204) << s.x << "," << s.y;
  }
  // Playing: anywhere in the box of the first three corners.
  mgr->starts.clear();
  sprite->i_state = e_engine::anim_playing;
  run("api.start_emmiter_spr(sprite, 'dust', 20)");
  ASSERT_EQ(mgr->starts.size(), 20u);
  // A playing sprite ignores its picture and takes points anywhere in the box, bounds included.
  for (const auto& s : mgr->starts) EXPECT_TRUE(s.x >= 100 && s.x <= 130 && s.y >= 200 && s.y <= 240);
  // A count past the cap starts the cap's worth, at once.
  mgr->starts.clear();
  run("api.start_emmiter_spr(sprite, 'dust', 2000000000)");
  // The count is cut to max_script_sprite_effects, all started in this one call.
  EXPECT_EQ(mgr->starts.size(), size_t(max_script_sprite_effects));
  // Stopped and without a picture again, so the next calls see a still sprite with no image.
  sprite->i_state = e_engine::anim_stopped;
  sprite->p_img = nullptr;

  // Nothing for a flat box, a count below 1 or an object that is no sprite.
  mgr->starts.clear();
  run("api.start_emmiter_spr(flat, 'dust', 3)\napi.start_emmiter_spr(sprite, 'dust', 0)\n"
      "api.start_emmiter_spr(a, 'dust', 3)");
  EXPECT_TRUE(mgr->starts.empty());
  // The plain emitter starts one effect at exactly the point given.
  run("api.start_emmiter('fire', 3, 4.5)");
  ASSERT_EQ(mgr->starts.size(), 1u);
  EXPECT_EQ(mgr->starts[0].name, "fire");
  EXPECT_EQ(mgr->starts[0].x, 3.0f);
  EXPECT_EQ(mgr->starts[0].y, 4.5f);
}

TEST_F(ScriptApi, PopupShowsTheTextAsItIs) {
  // The percent sequences must come through untouched, and the second text must arrive as the
  // 8-bit bytes.
  run("api.popup('100% sure: %s %d %n')\napi.popup('\xD0\x94\xD0\xBE\xD0\xBC')");
  const auto shown = test_support::messages();
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[0].caption, "MSG");
  EXPECT_EQ(shown[0].text, "100% sure: %s %d %n");
  EXPECT_EQ(shown[1].text, "\xC4\xEE\xEC");
}

TEST_F(ScriptApi, TheNextLocationAndTheProfileFollowTheActiveUser) {
  // The user manager is reached through the global, so it is bound here and unbound at the end,
  // before the local goes out of scope.
  s_user_mgr users(&app);
  g_user_mgr = &users;
  const std::string query =
      "import __profile__\nresult = (api.is_next_level(), __profile__.is_game_profile_initialed())";
  // With no active user both answers are 0.
  EXPECT_EQ(result_of(query), "(0, 0)");  // no active user

  ASSERT_TRUE(users.add_user(u"Ann"));
  s_user_struct* ann = users.get_active_user();
  ann->profile_initialised = 1;
  // Location 1 asks about loc_2, whose script file is created below, so a next level exists and
  // the location is left as it is.
  ann->location = 1;
  const std::string folder = script_test::ensure_python() + "data/menu/levels/loc_2/script/";
  std::filesystem::create_directories(folder);
  test_support::write_file(folder + "loc_2.py", "");
  EXPECT_EQ(result_of(query), "(1, 1)");
  EXPECT_EQ(ann->location, 1);

  // Past the last location with a script: back to the first, and the log says so.
  ann->location = 3;
  const std::string log = test_support::logged([&] { EXPECT_EQ(result_of(query), "(0, 1)"); });
  EXPECT_EQ(ann->location, 0);
  EXPECT_NE(log.find("data/menu/levels/loc_4/script/loc_4.py"), std::string::npos) << log;
  g_user_mgr = nullptr;
}

TEST_F(ScriptApi, ModulesHoldTheirFunctionsWithTheirDocumentation) {
  // Each function's module, name and exact doc string, trailing newlines included.
  const struct {
    const char* module;
    const char* name;
    const char* doc;
  } functions[] = {
      {"__api__", "get_root", "get root object"},
      {"__api__", "get_child", "get child object"},
      {"__api__", "get_parent", "get parent object"},
      {"__api__", "attach_object", "attach object to specified parent"},
      {"__api__", "attach_object_file", "attach object file with objects"},
      {"__api__", "delete_object", "delete instance of object file"},
      {"__api__", "set_focus_object", "set focus object"},
      {"__api__", "enable_draw", "enable draw"},
      {"__api__", "enable_update", "enable updations"},
      {"__api__", "send_message", "send message"},
      {"__api__", "send_message_up", "send message_up"},
      {"__api__", "get_center", "get current center"},
      {"__api__", "bring_to_top", "bring object to top"},
      {"__api__", "set_pos_bar", "set position bar"},
      {"__api__", "play_anim", "play animation"},
      {"__api__", "stop_anim", "stop animation"},
      {"__api__", "play_anim_circle", "play circle animation"},
      {"__api__", "play_anim_ping", "play ping animation"},
      {"__api__", "load_stream", "load stream\n"},
      {"__api__", "play_sound", "play sound\n"},
      {"__api__", "fade_music", "fade of music\n"},
      {"__api__", "set_local_vol", "set local volume for stream\n"},
      {"__api__", "popup", "popup window"},
      {"__api__", "is_in_rect", "test x & y is in rect"},
      {"__api__", "enable_btn", "enable button"},
      {"__api__", "start_player", "start player"},
      {"__api__", "stop_player", "stop player"},
      {"__api__", "start_emmiter", "py_start_emm"},
      {"__api__", "start_emmiter_spr", "py_start_emm_spr"},
      {"__api__", "start_emmiter_obj", "py_start_emm_obj"},
      {"__api__", "stop_emmiter_obj", "py_stop_emm_obj"},
      {"__api__", "is_next_level", "py_is_next_level"},
      {"__api__", "get_rnd", "py_get_rnd"},
      {"__api__", "get_mouse_coord", "get current center"},
      {"__api__", "activate_action_gobj", "py_action_game_object_activate"},
      {"__profile__", "is_game_profile_initialed", "py_is_game_profile_initialed"},
  };
  // How many functions each module is listed with above.
  std::map<std::string, int> counted;
  for (const auto& f : functions) {
    ++counted[f.module];
    py_ref module = import_script_module(f.module);
    ASSERT_TRUE(module) << f.module;
    py_ref function(PyObject_GetAttrString(module.get(), f.name));
    ASSERT_TRUE(function && PyCallable_Check(function.get())) << f.name;
    py_ref doc(PyObject_GetAttrString(function.get(), "__doc__"));
    ASSERT_TRUE(doc && PyUnicode_Check(doc.get())) << f.name;
    EXPECT_STREQ(PyUnicode_AsUTF8(doc.get()), f.doc) << f.name;
  }
  // Counts the module's names that do not start with "__", so a module holding any function beyond
  // the listed ones fails.
  for (const auto& m : counted) {
    const std::string code =
        "import " + m.first + "\nresult = len([v for k, v in vars(" + m.first + ").items() if not k.startswith('__')])";
    EXPECT_EQ(result_of(code), std::to_string(m.second)) << m.first;
  }
}

}  // namespace
