// Reads arbitrary bytes as a whole save file and starts it as Play does: the
// tree is built through the game's factory (the location scene without its
// script, which the fuzzer does not run), checked against the location's
// data, initialised as restored, put under the root and stepped, with
// presses on the interface's buttons and the scene between the steps. A tree
// that restores leaves a screen that takes the input and a location that
// still holds every object of its data with its type, and what it then
// saves restores again. The game's data/ of the source tree is the working
// folder.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "common/game_harness.h"
#include "common/scene_without_script.h"
#include "common/work_folder.h"
#include "engine/e_random.h"
#include "game/app/game_factory.h"
#include "game/base/save_interface.h"
#include "game/base/user_mgr.h"
#include "game/screens/saved_game_check.h"
#include "gui/gui_serialisation.h"
#include "gui/o_obj.h"
#include "platform/message_box.h"

namespace {

e_gui::s_obj* game_types(const char* type_name, e_gui::i_gui_env* env) {
  if (e_gui::s_obj* scene = game_test::create_scene_without_script(type_name, env)) return scene;
  return create_object_by_class(type_name, env);
}

struct fuzz_game {
  fuzz_game() {
    platform::set_message_handler([](const std::string&, const std::string&) {});
    h.set_fallback_creator(&game_types);
    h.app.add_font("data\\fonts\\small.xml");
    user = h.add_user(u"Wren", 0);
  }
  // Nothing of the last input stays: the tree, the player's progress, saving.
  void reset() {
    h.app.clear_recorded();
    e_gui::s_obj* root = h.root();
    const std::vector<e_gui::s_obj*> children(root->m_children.begin(), root->m_children.end());
    for (e_gui::s_obj* child : children) h.env()->delete_object(child);
    h.env()->flush_deleted();
    g_save_enabled = 1;
    *user = s_user_struct();
    store_name(user->name, u"Wren");
    user->profile_initialised = 1;
    user->tutorial = 2;
    game_test::game_harness::reset_random();
  }

  game_test::game_harness h;
  test_support::work_folder folder{AMB_SOURCE_DIR};
  s_user_struct* user = nullptr;
};

void check(bool ok) {
  if (!ok) std::abort();
}

// The tool buttons, the hint and menu buttons, the panel arrows and the scene.
const float presses[][2] = {{512, 300}, {40, 720}, {980, 720}, {120, 700}, {900, 700}, {300, 400}, {700, 200}};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1 << 20) return 0;
  static fuzz_game* game = new fuzz_game();
  game->reset();
  game_test::game_harness& h = game->h;
  if (size > 0) game->user->difficulty = data[size - 1] & 1;
  // The player is at the location whose scene the save holds, as the
  // profile beside a save says.
  {
    e_gui::s_io_serialisation io;
    e_gui::s_serialisation_node root;
    if (io.read_node_tree(root, data, size))
      for (const e_gui::s_serialisation_node& child : root.m_children)
        if (child.s_name.size() == 5 && child.s_name.compare(0, 4, "loc_") == 0 && child.s_name[4] >= '1' &&
            child.s_name[4] <= '5')
          game->user->location = child.s_name[4] - '1';
  }

  // What the story slides take from a save, as they take it: a tree of
  // known types, what the game makes for the location, that starts.
  const int32_t location = game->user->location + 1;
  std::string refused;
  e_gui::s_obj* saved = restore_saved_game(h.env(), data, size, location, refused);
  if (!saved) return 0;
  h.env()->attach_object(h.root(), saved);
  for (int i = 0; i < 240; ++i) {
    h.step();
    if (i % 30 == 29) {
      const float* at = presses[(i / 30 + size) % (sizeof presses / sizeof presses[0])];
      h.press(at[0], at[1]);
    }
  }
  // Whatever the save held, a screen takes the input once the last fade is
  // over, and a location still played holds all of its data.
  check(h.step_until([&] { return h.active_screen() != nullptr; }, 600) >= 0);
  e_gui::s_obj* now = h.env()->get_child(h.root(), "game_menu");
  if (now) check(saved_game_mismatch(now, location).empty());
  if (now && save_game(&g_save_enabled, h.env())) {
    const std::string path = save_file_path(&h.app, game->user->get_save_name());
    e_gui::s_obj* again = h.env()->load_object_tree(path.c_str());
    check(again != nullptr);
    e_gui::s_serialisation::destroy_subtree(again);
  }
  return 0;
}
