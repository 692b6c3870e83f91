// The script boundary: a real location of the game folder (the in-game
// interface of data/menu/game_menu.xml over the location's scene and script,
// made by the game's factory, on the headless game harness) driven by the
// fuzzer's bytes as a sequence of calls of __api__ and __quest__ functions
// and of presses, with the game stepped between them. Arguments are handles
// of live objects, of deleted ones and made-up numbers, names the location
// uses, raw texts, numbers and tuples. Other actions open the screens a
// player reaches from the location, through the interface's own buttons and
// the scene's win: the pause menu, the diary, the main menu and the story
// slides of the next location, so the calls reach their objects too.
//
// The location is AMB_FUZZ_LOCATION (1 to 5) when set, else the first byte
// picks it. The game folder is the test build's (build/test/game), or
// AMB_FUZZ_GAME_FOLDER; the process works in a folder of its own that sees
// the game folder's data/, so the scripts' err.txt and out.txt stay there.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/game_harness.h"
#include "common/test_support.h"
#include "engine/e_log.h"
#include "engine/e_random.h"
#include "game/app/game_factory.h"
#include "game/base/save_interface.h"
#include "game/base/script_handles.h"
#include "game/base/script_host_python.h"
#include "game/base/user_mgr.h"
#include "gui/o_obj.h"
#include "platform/message_box.h"
#include "game/quest/quest_game.h"
#include "game/quest/quest_script.h"
#include "gui/gui_codes.h"

namespace {

constexpr int location_count = 5;
// Bounds of one input, so an input never runs long.
constexpr int max_actions = 300;
constexpr int max_steps = 3000;

// The fuzzer's bytes, front to back; zeros once they run out.
class reader {
 public:
  reader(const uint8_t* data, size_t size) : p(data), n(size) {}
  bool empty() const { return n == 0; }
  uint8_t byte() {
    if (n == 0) return 0;
    --n;
    return *p++;
  }
  uint32_t u32() {
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= uint32_t(byte()) << (8 * i);
    return v;
  }
  std::string text(size_t most) {
    std::string s;
    const size_t len = byte() % (most + 1);
    for (size_t i = 0; i < len && n > 0; ++i) s += char(byte());
    return s;
  }

 private:
  const uint8_t* p;
  size_t n;
};

// What each function takes: h a handle, i an integer, f a number, s a text,
// p and q the point and the rectangle of is_in_rect. Most calls follow it; the others
// get arguments of any kind and count.
const char* signature(const std::string& name) {
  static const std::pair<const char*, const char*> table[] = {
      {"get_child", "hs"}, {"get_parent", "h"}, {"attach_object", "hh"}, {"attach_object_file", "sh"},
      {"delete_object", "h"}, {"set_focus_object", "h"}, {"enable_draw", "hi"}, {"enable_update", "hi"},
      {"send_message", "hii"}, {"send_message_up", "hii"}, {"get_center", "h"}, {"bring_to_top", "h"},
      {"set_pos_bar", "hf"}, {"play_anim", "hsif"}, {"stop_anim", "hf"}, {"play_anim_circle", "hsif"},
      {"play_anim_ping", "hsif"}, {"load_stream", "si"}, {"play_sound", "si"}, {"fade_music", "sif"},
      {"set_local_vol", "sf"}, {"popup", "s"}, {"is_in_rect", "pq"}, {"enable_btn", "hi"}, {"start_player", "h"},
      {"stop_player", "h"}, {"start_emmiter", "sff"}, {"start_emmiter_spr", "hsi"}, {"start_emmiter_obj", "h"},
      {"stop_emmiter_obj", "h"}, {"get_rnd", "ii"}, {"activate_action_gobj", "hi"},
      {"add_sublev", "s"}, {"get_obj_sublev", "s"}, {"activate_sublev", "hii"}, {"change_sublev", "sissi"},
      {"activate_minigame", "is"}, {"start_ambient_snd", "hs"}, {"stop_ambient_snd", "hs"}, {"create_gobj", "s"},
      {"delete_gobj", "s"}, {"change_state_gobj", "ss"}, {"change_state_gobj_in_panel", "ss"},
      {"get_state_gobj", "s"}, {"get_state_data", "ss"}, {"set_state_data", "sss"}, {"enable_hint", "ssi"},
      {"chg_action_gobj", "ssi"}, {"set_action_gobj", "ssis"}, {"set_action_gobj_1", "sss"},
      {"set_mdown_text", "sss"}, {"get_center_gobj", "s"}, {"set_cnt_to_collect", "ssii"}, {"move_gobj", "sii"},
      {"play_anim_gobj", "ssif"}, {"activate_state_gobj", "ssi"}, {"attach_to_panel_gobj", "si"},
      {"attach_to_mouse_gobj", "si"}, {"attach_gobj_to_gobj", "ss"}, {"attach_gobj_to_coord", "sii"},
      {"activate_glow", "si"}, {"add_task", "ss"}, {"del_task", "s"}, {"enable_task", "si"},
      {"mess_hero", "ssf"}, {"mess_hero_rnd", "ssf"}, {"mess_hero_modal", "ssf"}, {"hide_hero", "s"},
      {"char_hero", "ssss"}, {"set_id_node_hero", "ss"}, {"get_id_node_hero", "s"},
      {"start_dialog_heroes", "sss"}, {"start_dialog_heroes_delay", "sssf"}, {"start_tutorial", "h"},
      {"start_emmiter_spr_gobj", "ssi"}, {"open_item_diary", "i"}, {"set_opened_items_diary", "ii"},
      {"show_kashka", "i"}};
  for (const auto& entry : table)
    if (name == entry.first) return entry.second;
  return "";
}

struct function {
  py_ref callable;
  std::string args;  // its signature
};

struct world {
  std::unique_ptr<game_test::game_harness> h;
  std::vector<function> functions;   // of __api__ and __quest__
  std::vector<std::string> fixed;    // texts every location knows
};

void quiet(const std::string&, const std::string&) {}

world& get_world() {
  static world* w = [] {
    auto* made = new world;
    platform::set_message_handler(&quiet);
    const char* folder = std::getenv("AMB_FUZZ_GAME_FOLDER");
    const std::filesystem::path game = folder ? folder : AMB_FUZZ_GAME_DIR;
    const std::filesystem::path work = test_support::temp_dir();
    std::filesystem::create_directory_symlink(game / "data", work / "data");
    if (chdir(work.c_str()) != 0) std::abort();
    made->h.reset(new game_test::game_harness);
    close_log();  // the log would grow with every input
    made->h->set_fallback_creator(create_object_by_class);
    made->h->add_user(u"Fuzz", 0)->profile_initialised = 1;
    made->h->app.add_font("data\\fonts\\small.xml");
    for (const char* effect : {"dust_portion", "eff_get_item", "shelf_item", "glint", "brush_dust", "hint",
                               "shelf_hint", "eff_end_connection", "button_hint", "button_hint_full", "hummer"})
      made->h->add_effect(effect);
    // __quest__ joins the built-in modules before the start, as the first
    // scene would register it.
    register_script_module("__quest__", &quest_game::init_quest_module);
    // The interpreter takes its memory from malloc, where the leak checker
    // follows it: its own pool lives in mapped pages the checker does not
    // scan, so all it keeps would read as leaked at each input's check.
    PyPreConfig pre;
    PyPreConfig_InitIsolatedConfig(&pre);
    pre.allocator = PYMEM_ALLOCATOR_MALLOC;
    if (PyStatus_Exception(Py_PreInitialize(&pre))) std::abort();
    if (!start_python()) std::abort();
    set_script_env(made->h->env());
    for (const char* name : {"__api__", "__quest__"}) {
      py_ref module = import_script_module(name);
      if (!module) std::abort();
      py_ref names(PyObject_Dir(module.get()));
      for (Py_ssize_t i = 0; names && i < PyList_Size(names.get()); ++i) {
        PyObject* key = PyList_GetItem(names.get(), i);
        const char* text = PyUnicode_AsUTF8(key);
        if (!text || text[0] == '_') continue;
        py_ref fn(PyObject_GetAttr(module.get(), key));
        if (fn && PyCallable_Check(fn.get())) made->functions.push_back({fn, signature(text)});
      }
    }
    PyErr_Clear();
    // At the end the tree goes while the interpreter runs, then the
    // interpreter, so what it holds is freed.
    std::atexit([] {
      get_world().h.reset();
      get_world().functions.clear();
      set_script_env(nullptr);
      stop_python();
    });
    made->fixed = {"", "glow", "brush", "hummer", "spade", "hero_main", "menu_anim", "slide_frame", "q_begin_fly",
                   "quest_object_finded", "data\\sound\\quest\\q_obj.ogg", "tutorial", "bm_1"};
    return made;
  }();
  return *w;
}

// A click of the button reported to the screen that holds it, as the
// button reports it; nothing when either is missing.
void click(e_gui::i_gui_env* env, e_gui::s_obj* screen, const char* button) {
  e_gui::s_obj* sender = screen ? env->get_child(screen, button) : nullptr;
  if (sender) screen->on_child_event(sender, gui_msg_button_released, 0);
}

// Opens a screen as the player would from the location: the interface's
// Menu or Diary clicked (the pause menu, the diary), the pause menu's Main
// menu clicked (the main menu once the interface has faded out), or the
// location won (the next location's story slides once the frames are out).
void open_screen(e_gui::i_gui_env* env, e_gui::s_obj* root, uint8_t which) {
  e_gui::s_obj* game = env->get_child(root, "game_menu");
  switch (which % 4) {
    case 0:
      return click(env, game, "btn_menu");
    case 1:
      return click(env, game, "btn_diary");
    case 2:
      return click(env, env->get_child(root, "ingame_menu"), "btn_exit");
    default:
      if (!game) return;
      for (e_gui::s_obj* child : game->m_children)
        if (auto* scene = dynamic_cast<quest_game::s_game*>(child)) return scene->win();
  }
}

// Every object under the root, parents first.
void collect(e_gui::s_obj* obj, std::vector<e_gui::s_obj*>& out) {
  out.push_back(obj);
  for (e_gui::s_obj* child : obj->m_children) collect(child, out);
}

// The handles and names of the tree now; handles seen before stay in the
// pool after their objects have gone.
void refresh(e_gui::s_obj* root, std::vector<int32_t>& handles, std::vector<std::string>& names) {
  std::vector<e_gui::s_obj*> objects;
  collect(root, objects);
  for (e_gui::s_obj* obj : objects) {
    const int32_t handle = script_handles::handle_of(obj);
    bool known = false;
    for (int32_t h : handles) known = known || h == handle;
    if (!known) handles.push_back(handle);
    if (names.size() < 4096) {
      names.push_back(obj->m_object_name);
      if (auto* g = dynamic_cast<quest_game::s_game_object*>(obj)) {
        names.push_back(g->go);
        names.push_back(g->gst);
      }
    }
  }
}

PyObject* make_arg(reader& in, const std::vector<int32_t>& handles, const std::vector<std::string>& names,
                   const std::vector<std::string>& fixed, int depth) {
  const uint8_t kind = in.byte();
  switch (kind % 10) {
    case 0:
    case 1:
    case 2:  // a handle seen in the tree, live or gone
      return PyLong_FromLong(handles.empty() ? 0 : handles[in.byte() % handles.size()]);
    case 3:  // a small number
      return PyLong_FromLong(int8_t(in.byte()));
    case 4:  // any 32-bit number, sometimes wider
      return kind & 0x80 ? PyLong_FromLongLong((long long)(int32_t(in.u32())) * (1LL << 20))
                         : PyLong_FromLong(int32_t(in.u32()));
    case 5: {
      const int32_t bits = int32_t(in.u32());
      return PyFloat_FromDouble(kind & 0x80 ? double(bits) / 65536.0 : double(int16_t(bits)));
    }
    case 6:
    case 7:  // a name the location uses
      if (!names.empty()) return new_script_text(names[in.byte() % names.size()].c_str());
      return new_script_text("");
    case 8:
      if (kind & 0x80) return new_script_text(fixed[in.byte() % fixed.size()].c_str());
      {
        const std::string raw = in.text(24);
        return PyUnicode_DecodeLatin1(raw.data(), Py_ssize_t(raw.size()), nullptr);
      }
    default: {
      if (kind & 0x40) Py_RETURN_NONE;
      // A tuple of up to four (is_in_rect takes two).
      const int count = depth > 1 ? 0 : in.byte() % 5;
      PyObject* tuple = PyTuple_New(count);
      for (int i = 0; i < count; ++i) PyTuple_SET_ITEM(tuple, i, make_arg(in, handles, names, fixed, depth + 1));
      return tuple;
    }
  }
}

// An argument of the kind the function takes, now and then an odd one.
PyObject* typed_arg(reader& in, char kind, const std::vector<int32_t>& handles, const std::vector<std::string>& names,
                    const std::vector<std::string>& fixed) {
  const uint8_t pick = in.byte();
  switch (kind) {
    case 'h':
      if (pick < 224 && !handles.empty()) return PyLong_FromLong(handles[in.byte() % handles.size()]);
      return PyLong_FromLong(pick < 240 ? 0 : int32_t(in.u32()));
    case 'i':
      return PyLong_FromLong(pick < 200 ? pick % 8 : pick < 240 ? int8_t(in.byte()) : int32_t(in.u32()));
    case 'f':
      return PyFloat_FromDouble(pick < 200 ? double(pick % 16) * 0.25 : double(int16_t(in.u32())) / 16.0);
    case 's':
      if (pick < 180 && !names.empty()) return new_script_text(names[in.byte() % names.size()].c_str());
      if (pick < 240) return new_script_text(fixed[in.byte() % fixed.size()].c_str());
      {
        const std::string raw = in.text(24);
        return PyUnicode_DecodeLatin1(raw.data(), Py_ssize_t(raw.size()), nullptr);
      }
    case 'p':
    case 'q': {
      const int n = kind == 'p' ? 2 : 4;
      PyObject* t = PyTuple_New(n);
      for (int i = 0; i < n; ++i) PyTuple_SET_ITEM(t, i, PyLong_FromLong(int16_t(in.u32())));
      return t;
    }
    default:
      return make_arg(in, handles, names, fixed, 0);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  world& w = get_world();
  game_test::game_harness& h = *w.h;
  reader in(data, size);
  int location = 0;
  if (const char* forced = std::getenv("AMB_FUZZ_LOCATION")) location = std::atoi(forced);
  if (location < 1 || location > location_count) location = in.byte() % location_count + 1;

  rnd_reset();
  test_support::clear_messages();
  h.app.clear_recorded();
  g_save_enabled = 1;
  if (s_user_struct* user = g_user_mgr ? g_user_mgr->get_active_user() : nullptr) {
    user->location = location - 1;
    user->save_name[0] = 0;
  }
  e_gui::s_obj* root = h.root();
  h.env()->load_object_file("data/menu/game_menu.xml", root);
  h.step(3);

  std::vector<int32_t> handles;
  std::vector<std::string> names;
  refresh(root, handles, names);
  int steps = 0;
  for (int action = 0; action < max_actions && !in.empty() && steps < max_steps; ++action) {
    const uint8_t op = in.byte();
    if (op >= 0xF0) {
      // A press (left or right), a move, a screen opened, or a longer wait.
      const uint8_t a = in.byte(), b = in.byte();
      const float x = float(a * 4), y = float(b * 3);
      if (op < 0xF4)
        h.press(x, y, op & 1 ? 1 : -1);
      else if (op < 0xF8)
        h.move(x, y);
      else if (op >= 0xFE)
        open_screen(h.env(), root, a);
      else {
        const int n = in.byte() % 120;
        h.step(n);
        steps += n;
      }
    } else {
      const function& fn = w.functions[in.byte() % w.functions.size()];
      const bool typed = op < 0xC0;
      const int argc = typed ? int(fn.args.size()) : op % 7;
      py_ref args(PyTuple_New(argc));
      for (int i = 0; i < argc; ++i) {
        PyObject* arg = typed ? typed_arg(in, fn.args[size_t(i)], handles, names, w.fixed)
                              : make_arg(in, handles, names, w.fixed, 0);
        PyTuple_SET_ITEM(args.get(), i, arg);
      }
      py_ref done(PyObject_Call(fn.callable.get(), args.get(), nullptr));
      PyErr_Clear();
    }
    const int n = in.byte() % 4;
    h.step(n);
    steps += n;
    if (action % 8 == 7) refresh(root, handles, names);
  }
  h.step(2);

  // Everything goes, as the game's end takes the tree down.
  const std::vector<e_gui::s_obj*> children(root->m_children.begin(), root->m_children.end());
  for (e_gui::s_obj* child : children) h.env()->delete_object(child);
  h.env()->flush_deleted();
  h.env()->set_modal_object(nullptr);
  // What the scripts wrote would grow with every input.
  PyRun_SimpleString(
      "import sys\nsys.stderr.seek(0)\nsys.stderr.truncate()\nsys.stdout.seek(0)\nsys.stdout.truncate()");
  PyErr_Clear();
  return 0;
}
