// A save of the first location that the game cannot use, as a worn disk or
// an update of the game's data leaves it, in the real game: Play tells the
// player in the game's own box over the story slides, the location starts
// fresh, takes input and can be played to its win (its walkthrough, with the
// reload in the middle that the story tests make). The damaged file stays
// as it was until the fresh location's first save has replaced it. A save
// whose in-game interface lacks any child that the interface, its parts or
// its scene look up by name is refused the same way.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "e2e/e2e_harness.h"
#include "e2e/walkthrough.h"
#include "engine/e_file.h"
#include "game/base/save_interface.h"
#include "game/base/user_mgr.h"
#include "game/screens/saved_game_check.h"
#include "gui/gui_manager.h"
#include "gui/gui_serialisation.h"
#include "gui/o_text.h"

namespace {

using e_gui::s_serialisation_node;

// What a player leaves who entered the square and closed the game there.
struct saved_square {
  std::string profile;
  std::string save_name;
  std::string save;
};

saved_square save_the_square() {
  saved_square saved;
  // With the tutorial, whose walkthrough the cases play.
  e2e::game_run run(e2e::player_at(1, 1));
  EXPECT_TRUE(run.started());
  if (e2e::enter_location(run) < 0) return saved;
  e2e::quit(run);
  s_user_mgr users(nullptr);
  if (!e2e::read_profile(run, users) || !users.get_active_user()) return saved;
  saved.profile = test_support::read_file(e2e::profile_path(run.user_folder()));
  saved.save_name = users.get_active_user()->get_save_name();
  saved.save = test_support::read_file(run.user_folder() + "saves/" + saved.save_name);
  return saved;
}

// The node at the path of object names under the root, or null.
s_serialisation_node* node_at(s_serialisation_node& root, const std::vector<std::string>& path) {
  s_serialisation_node* at = &root;
  for (const std::string& name : path) {
    auto it = std::find_if(at->m_children.begin(), at->m_children.end(),
                           [&](const s_serialisation_node& n) { return n.s_name == name; });
    if (it == at->m_children.end()) return nullptr;
    at = &*it;
  }
  return at;
}

// The save with one change made to its tree.
std::string damaged(const std::string& save, const std::function<bool(s_serialisation_node&)>& change) {
  e_gui::s_io_serialisation io;
  s_serialisation_node root;
  if (io.read_node_tree(root, reinterpret_cast<const uint8_t*>(save.data()), save.size()) != save.size() ||
      !change(root))
    return std::string();
  std::vector<uint8_t> bytes;
  e_gui::s_io_serialisation::write_node_tree(bytes, root);
  return std::string(bytes.begin(), bytes.end());
}

const std::vector<std::string> door{"loc_1", "l1_square", "l1_door_locked"};

// Takes the node at the path out of its parent.
bool take_out(s_serialisation_node& root, const std::vector<std::string>& path) {
  std::vector<std::string> parent_path(path.begin(), path.end() - 1);
  s_serialisation_node* parent = node_at(root, parent_path);
  if (!parent) return false;
  auto& children = parent->m_children;
  const size_t before = children.size();
  children.erase(std::remove_if(children.begin(), children.end(),
                                [&](const s_serialisation_node& n) { return n.s_name == path.back(); }),
                 children.end());
  return children.size() == before - 1;
}

bool retype(s_serialisation_node& root, const std::vector<std::string>& path, const char* type) {
  s_serialisation_node* node = node_at(root, path);
  if (node) node->s_type = type;
  return node != nullptr;
}

// Where the object's key frame starts in its record: after the rectangle,
// the colour, five flags, the focus name when there is one, and the
// animation binding with its sequence name and timing when it plays. The
// texts are a 32-bit length, the characters and a zero byte.
size_t key_frame_at(const s_serialisation_node& node) {
  const uint8_t* data = node.p_data;
  size_t at = 32 + 4 + 5;
  auto skip_text = [&] {
    if (at + 4 > node.i_data_len) return;
    at += 4 + (data[at] | data[at + 1] << 8 | data[at + 2] << 16 | size_t(data[at + 3]) << 24) + 1;
  };
  if (at < node.i_data_len && data[at++]) skip_text();
  if (at < node.i_data_len && data[at++]) {
    skip_text();
    at += 6 * 4 + 1 + 2 * 4;
  }
  return at;
}

// The interface with its key frame's visible byte cleared.
bool hide_interface(s_serialisation_node& root) {
  // The changed record outlives the call: the tree is written from it.
  static std::vector<uint8_t> record;
  const size_t visible = key_frame_at(root) + 125;
  if (visible >= root.i_data_len || root.p_data[visible] != 1) return false;
  record.assign(root.p_data, root.p_data + root.i_data_len);
  record[visible] = 0;
  root.p_data = record.data();
  return true;
}

struct damage {
  const char* name;
  std::function<bool(s_serialisation_node&)> change;
  std::string logged;
  // Played to the win; the others only as far as what their damage broke,
  // the key from the flower box opening the door into the house: after the
  // refusal every case is the same fresh start.
  bool to_the_win = false;
};

const damage damages[] = {
    {"RootTypeLetter", [](s_serialisation_node& root) { return root.s_type = "gale_menu", true; },
     "'game_menu' has the type 'gale_menu', which no class has"},
    {"KeyTakenOut", [](s_serialisation_node& root) { return take_out(root, {"loc_1", "l1_square", "l1_key"}); },
     "'l1_square/l1_key' (quest_game_object) is missing", true},
    {"DoorTypeLetter", [](s_serialisation_node& root) { return retype(root, door, "quest_game_objekt"); },
     "'l1_door_locked' has the type 'quest_game_objekt', which no class has"},
    {"DoorOfAnotherType", [](s_serialisation_node& root) { return retype(root, door, "quest_game_object_glow"); },
     "'l1_square/l1_door_locked' is a 'quest_game_object_glow' in the save, the data makes a 'quest_game_object'"},
    {"InterfaceHiddenByItsKeyFrame", hide_interface, "'game_menu': a key frame that hides it refused"},
};

// A case is named by its name.
void PrintTo(const damage& d, std::ostream* out) { *out << d.name; }

// The square's save changed by `change` is played: once the location is
// loaded the save is refused (the log says `logged`), and the story slides
// stand still under the player's notice, which is read and closed; the
// damaged file is untouched. `run` is the game, back on the slides.
void play_refused_save(const saved_square& saved, const std::function<bool(s_serialisation_node&)>& change,
                       const std::string& logged, std::string& bad, std::unique_ptr<e2e::game_run>& run) {
  ASSERT_TRUE(is_save_file_name(saved.save_name)) << saved.save_name;
  bad = damaged(saved.save, change);
  ASSERT_FALSE(bad.empty());
  e2e::run_options options;
  options.prepare = [&](const std::string& folder) {
    e_engine::make_dirs((folder + "profile/").c_str());
    e_engine::make_dirs((folder + "saves/").c_str());
    test_support::write_file(e2e::profile_path(folder), saved.profile);
    test_support::write_file(folder + "saves/" + saved.save_name, bad);
  };
  run = std::make_unique<e2e::game_run>(options);
  ASSERT_TRUE(run->started());
  ASSERT_GE(run->go_to_main_menu(), 0);
  run->step(300);  // the menu's buttons have come in
  e2e::press_middle(*run, "main_menu/btn_play");
  ASSERT_GE(run->wait_for_screen("slide_menu"), 0);

  ASSERT_GE(run->wait_for_screen("notice_menu", 3000), 0);
  EXPECT_NE(run->log().find(logged), std::string::npos) << run->log();
  EXPECT_NE(run->log().find("the location starts fresh"), std::string::npos);
  auto* text = dynamic_cast<e_gui::s_text*>(run->find("message_menu/txt_text"));
  ASSERT_NE(text, nullptr);
  const std::u16string told = text->get_text();
  EXPECT_NE(std::string(told.begin(), told.end()).find("could not be restored"), std::string::npos);
  EXPECT_EQ(test_support::read_file(run->user_folder() + "saves/" + saved.save_name), bad);
  e2e::press_middle(*run, "message_menu/btn_ok");
  ASSERT_GE(run->wait_for_screen("slide_menu", 100), 0);
}

class SavedGameRestore : public testing::TestWithParam<damage> {};

TEST_P(SavedGameRestore, StartsTheLocationFreshAndThePlayerIsToldOnTheWayIn) {
  const saved_square saved = save_the_square();
  std::string bad;
  std::unique_ptr<e2e::game_run> run;
  ASSERT_NO_FATAL_FAILURE(play_refused_save(saved, GetParam().change, GetParam().logged, bad, run));

  // The fresh square holds all of its data and takes input; the fresh
  // location's first save (the house come in) replaces the damaged one.
  ASSERT_GE(e2e::through_slides(*run), 0);
  EXPECT_EQ(saved_game_mismatch(run->find("game_menu"), 1), "");
  if (GetParam().to_the_win) {
    e2e::play_with_a_reload(run, 1, e2e::story_players, true);
  } else {
    e2e::walker w(*run, 1);
    // The walkthrough as far as the house.
    std::vector<e2e::walk_step> steps = e2e::read_walkthrough("loc_1.txt");
    const auto house = std::find_if(steps.begin(), steps.end(), [](const e2e::walk_step& s) {
      return s.verb == "level" && s.args == std::vector<std::string>{"l1_house"};
    });
    ASSERT_NE(house, steps.end());
    steps.erase(house + 1, steps.end());
    EXPECT_TRUE(w.walk(steps));
    EXPECT_TRUE(w.settle()) << w.unrest();
  }
  EXPECT_FALSE(std::filesystem::exists(run->user_folder() + "saves/" + saved.save_name));
  e2e::expect_clean(*run);
  e2e::quit(*run);
}

INSTANTIATE_TEST_SUITE_P(Damaged, SavedGameRestore, testing::ValuesIn(damages),
                         [](const testing::TestParamInfo<damage>& info) { return info.param.name; });

// The children of the in-game interface that it, its parts (hint button,
// tool panel, frames) and its scene look up by name, as paths under it.
const std::vector<std::string> interface_children[] = {
    {"u_frame"}, {"d_frame"}, {"txt_title"}, {"panel_tasks"}, {"btn_menu"}, {"btn_diary"}, {"eff_btn_diary"},
    {"panel_objects"}, {"btnLeft"}, {"btnRight"}, {"rays"}, {"rays_reverse"}, {"btnHint"}, {"moon"},
    {"menu_focus"}, {"menu_hero"}, {"obj_brush"}, {"obj_hummer"}, {"obj_spade"}, {"mess_tutorial"}, {"hero_main"},
    {"menu_hero", "btnBrush"}, {"menu_hero", "btnBrushBlocked"}, {"menu_hero", "btnHummer"},
    {"menu_hero", "btnHummerBlocked"}, {"menu_hero", "btnSpade"}, {"menu_hero", "btnSpadeBlocked"},
};

std::string joined(const std::vector<std::string>& path) {
  std::string text;
  for (const std::string& name : path) text += (text.empty() ? "" : "/") + name;
  return text;
}

// Every one of them, taken out of a real save, fails the check the game makes
// as it restores the save, in the running game over its own data.
TEST(InterfaceChildTakenOut, EachFailsTheRestoreCheck) {
  const saved_square saved = save_the_square();
  ASSERT_FALSE(saved.save.empty());
  e2e::game_run run;
  ASSERT_TRUE(run.started());
  for (const std::vector<std::string>& path : interface_children) {
    SCOPED_TRACE(joined(path));
    const std::string bad = damaged(saved.save, [&](s_serialisation_node& root) { return take_out(root, path); });
    ASSERT_FALSE(bad.empty());
    std::string why;
    bool refused = false;
    run.run_on_game([&] {
      e_gui::s_obj* game = restore_saved_game(run.gui(), reinterpret_cast<const uint8_t*>(bad.data()), bad.size(), 1, why);
      refused = game == nullptr;
      if (game) e_gui::s_serialisation::destroy_subtree(game);
    });
    EXPECT_TRUE(refused);
    EXPECT_NE(why.find("data/menu/game_menu.xml: 'game_menu/" + joined(path) + "' ("), std::string::npos) << why;
  }
}

// Played: the location starts fresh with the player told, and the fresh
// interface has the child again (the scene finds its task list).
class InterfaceChildTakenOut : public testing::TestWithParam<std::vector<std::string> > {};

TEST_P(InterfaceChildTakenOut, StartsTheLocationFreshAndThePlayerIsToldOnTheWayIn) {
  const saved_square saved = save_the_square();
  const std::vector<std::string>& path = GetParam();
  std::string bad;
  std::unique_ptr<e2e::game_run> run;
  ASSERT_NO_FATAL_FAILURE(play_refused_save(
      saved, [&](s_serialisation_node& root) { return take_out(root, path); },
      "data/menu/game_menu.xml: 'game_menu/" + joined(path) + "' (", bad, run));
  ASSERT_GE(e2e::through_slides(*run), 0);
  EXPECT_NE(run->find("game_menu/" + joined(path)), nullptr);
  EXPECT_EQ(saved_game_mismatch(run->find("game_menu"), 1), "");
  EXPECT_EQ(run->log().find("no task list 'panel_tasks'"), std::string::npos) << "the scene went without tasks";
  e2e::expect_clean(*run);
  e2e::quit(*run);
}

INSTANTIATE_TEST_SUITE_P(Interface, InterfaceChildTakenOut,
                         testing::Values(std::vector<std::string>{"panel_tasks"},
                                         std::vector<std::string>{"menu_hero", "btnBrush"}),
                         [](const testing::TestParamInfo<std::vector<std::string> >& info) {
                           std::string name = joined(info.param);
                           std::replace(name.begin(), name.end(), '/', '_');
                           return name;
                         });

}  // namespace
