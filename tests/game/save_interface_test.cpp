#include "game/base/save_interface.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "common/game_harness.h"
#include "common/odd_entries.h"
#include "common/test_support.h"
#include "engine/e_file.h"
#include "engine/e_random.h"
#include "gui/gui_serialisation.h"
#include "platform/platform_os.h"

namespace {

// A game in progress: "game_menu" with a location under it, and a user.
struct SaveGame : ::testing::Test {
  void SetUp() override {
    game = h.load_xml("<object>game_menu<object>loc_1<object>door</object></object></object>");
    ASSERT_NE(game, nullptr);
    user = h.add_user(u"abc");
    ASSERT_NE(user, nullptr);
  }
  std::string saves() const { return h.dir + "saves/"; }
  bool exists(const std::string& name) const { return e_engine::file_exists((saves() + name).c_str()); }
  // The name the next save takes: the draw the sequence gives next.
  std::string next_name() {
    h.reset_random();
    const std::string name = save_file_name(user->get_name(), user->difficulty, user->location, rnd_range(1, 2000));
    h.reset_random();
    return name;
  }

  game_test::game_harness h;
  e_gui::s_obj* game = nullptr;
  s_user_struct* user = nullptr;
};

TEST(SaveName, HashesTheUserNameAndTheNumber) {
  EXPECT_EQ(save_file_name(u"abc", 0, 0, 1), "save_1244710143.sav");
  // The number is difficulty + location + draw, as decimal digits.
  EXPECT_EQ(save_file_name(u"abc", 1, 3, 6), save_file_name(u"abc", 0, 0, 10));
  EXPECT_NE(save_file_name(u"abc", 0, 0, 10), save_file_name(u"abc", 0, 0, 1));
}

TEST(SaveName, OnlySaveFileNamesBecomePaths) {
  test_support::fake_app app;
  app.set_user_folder_path("/home/u/");
  EXPECT_EQ(save_file_path(&app, "save_1244710143.sav"), "/home/u/saves\\save_1244710143.sav");
  for (const char* bad : {"", "save_.sav", "save_12345678901.sav", "save_1.sav.tmp", "save_-1.sav", "../save_1.sav",
                          "save_1/../../x.sav", "SAVE_1.SAV", "save_1 .sav"})
    EXPECT_EQ(save_file_path(&app, bad), "") << bad;
}

TEST_F(SaveGame, WritesTheGameUnderANewNameAndDropsTheOldFile) {
  const std::string first = next_name();
  ASSERT_TRUE(save_game(&g_save_enabled, h.env()));
  EXPECT_EQ(user->get_save_name(), first);
  ASSERT_TRUE(exists(first));

  ASSERT_TRUE(save_game(&g_save_enabled, h.env()));
  const std::string second = user->get_save_name();
  EXPECT_NE(second, first);
  EXPECT_TRUE(exists(second));
  EXPECT_FALSE(exists(first));

  // The file holds "game_menu" with its subtree.
  e_gui::s_obj* back = h.env()->load_object_tree((saves() + second).c_str());
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->m_object_name, "game_menu");
  ASSERT_NE(h.env()->get_child(back, "loc_1"), nullptr);
  EXPECT_NE(h.env()->get_child(h.env()->get_child(back, "loc_1"), "door"), nullptr);
  e_gui::s_serialisation::destroy_subtree(back);
}

// A pipe, a folder or a link to nothing at the save's temporary name
// neither stalls nor fails the save, nor redirects it.
TEST_F(SaveGame, WhatStandsAtTheTemporaryNameIsReplaced) {
  for (const auto& entry : test_support::odd_entries) {
    SCOPED_TRACE(entry.what);
    // A location of its own for each: a name of its own.
    user->location = int32_t(&entry - test_support::odd_entries);
    const std::string next = next_name();
    e_engine::make_dirs(saves().c_str());
    const test_support::odd_entry_at odd(saves() + next + ".tmp", entry.kind);
    ASSERT_TRUE(save_game(&g_save_enabled, h.env()));
    EXPECT_EQ(user->get_save_name(), next);
    EXPECT_TRUE(odd.cleared());
    e_gui::s_obj* back = h.env()->load_object_tree((saves() + next).c_str());
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->m_object_name, "game_menu");
    e_gui::s_serialisation::destroy_subtree(back);
  }
  EXPECT_TRUE(h.messages().empty());
}

TEST_F(SaveGame, NothingIsWrittenWhileSavingIsOff) {
  g_save_enabled = 0;
  EXPECT_FALSE(save_game(&g_save_enabled, h.env()));
  EXPECT_EQ(user->get_save_name(), "");
  EXPECT_FALSE(e_engine::file_exists(saves().c_str()));
}

TEST_F(SaveGame, AFailedWriteKeepsTheOldNameAndFile) {
  // The first save takes the second draw, so the first is free for the blocked ones below.
  rnd_next();
  ASSERT_TRUE(save_game(&g_save_enabled, h.env()));
  const std::string old = user->get_save_name();
  const std::string old_bytes = test_support::read_file(saves() + old);
  // The complete temporary file cannot be renamed to its name (a folder
  // holds it), or is gone before the rename: what a kill between the write
  // and the rename leaves is the same, the old save.
  for (const bool vanished : {false, true}) {
    SCOPED_TRACE(vanished ? "the temporary file gone" : "a folder at the name");
    const std::string next = next_name();
    if (vanished) {
      platform::set_file_step_hook([](const char* step, const std::string& path) {
        if (std::string(step) == "rename") std::remove((path + ".tmp").c_str());
      });
    } else {
      ASSERT_EQ(mkdir((saves() + next).c_str(), 0755), 0);
      ASSERT_EQ(mkdir((saves() + next + "/keep").c_str(), 0755), 0);
    }
    EXPECT_FALSE(save_game(&g_save_enabled, h.env()));
    platform::set_file_step_hook(nullptr);
    EXPECT_EQ(user->get_save_name(), old);
    EXPECT_EQ(test_support::read_file(saves() + old), old_bytes);
    std::filesystem::remove_all(saves() + next);
    EXPECT_FALSE(exists(next + ".tmp"));
  }
  EXPECT_NE(h.log().find("the last save stays"), std::string::npos);
  // The player hears of each failed save.
  ASSERT_EQ(h.messages().size(), 2u);
  EXPECT_EQ(h.messages()[0].compare(0, 28, "The game could not be saved:"), 0) << h.messages()[0];

  // After a restart the profile names the old save, which loads.
  ASSERT_TRUE(h.users().save());
  s_user_mgr restarted(&h.app);
  ASSERT_TRUE(restarted.load(h.users().s_profile_path.c_str()));
  ASSERT_NE(restarted.get_active_user(), nullptr);
  const std::string named = restarted.get_active_user()->get_save_name();
  EXPECT_EQ(named, old);
  e_gui::s_obj* back = h.env()->load_object_tree(save_file_path(&h.app, named).c_str());
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->m_object_name, "game_menu");
  e_gui::s_serialisation::destroy_subtree(back);
}

// The steps of saving, in their order: the new save in place, then the
// profile naming it, and only then the old save gone.
std::vector<std::string> g_steps;
int g_kill_at = -1;

void on_file_step(const char* step, const std::string& path) {
  const size_t slash = path.rfind('/');
  g_steps.push_back(std::string(step) + " " + path.substr(slash + 1));
  if (int(g_steps.size()) - 1 == g_kill_at) raise(SIGKILL);
}

// Saving as the game does it (the save, then the profiles) is killed at
// each of its steps in a child process; whatever the kill leaves, the
// profile on disk names a save that exists and loads, and the next start
// clears what the cut write left.
TEST_F(SaveGame, AKillAtAnyStepLeavesAProfileNamingASaveThatExists) {
  ASSERT_TRUE(save_game(&g_save_enabled, h.env()));
  ASSERT_TRUE(h.users().save());
  const std::string first = user->get_save_name();
  const std::string first_bytes = test_support::read_file(saves() + first);
  const std::string profile = platform::native_path(h.users().s_profile_path);
  const std::string profile_bytes = test_support::read_file(profile);

  int killed = 0;
  for (int at = 0;; ++at) {
    SCOPED_TRACE("killed at step " + std::to_string(at));
    // The disk as the first save left it.
    test_support::write_file(profile, profile_bytes);
    test_support::write_file(saves() + first, first_bytes);
    h.reset_random();
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      g_steps.clear();
      g_kill_at = at;
      platform::set_file_step_hook(&on_file_step);
      const bool ok = save_game(&g_save_enabled, h.env()) && save_user_profiles();
      platform::set_file_step_hook(nullptr);
      std::string steps;
      for (const std::string& step : g_steps) steps += step + "\n";
      test_support::write_file(h.dir + "steps.txt", steps);
      _exit(ok ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    if (WIFEXITED(status)) {
      EXPECT_EQ(WEXITSTATUS(status), 0);
      break;
    }
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
    ++killed;

    s_user_mgr restarted(&h.app);
    ASSERT_TRUE(restarted.load(profile.c_str()));
    ASSERT_NE(restarted.get_active_user(), nullptr);
    const std::string named = restarted.get_active_user()->get_save_name();
    e_gui::s_obj* back = h.env()->load_object_tree(save_file_path(&h.app, named).c_str());
    ASSERT_NE(back, nullptr) << named;
    EXPECT_EQ(back->m_object_name, "game_menu");
    e_gui::s_serialisation::destroy_subtree(back);

    remove_temporary_files(saves());
    remove_temporary_files(h.dir + "profile/");
    for (const auto& file : std::filesystem::directory_iterator(saves()))
      EXPECT_NE(file.path().extension(), ".tmp") << file.path();
    for (const auto& file : std::filesystem::directory_iterator(h.dir + "profile/"))
      EXPECT_NE(file.path().extension(), ".tmp") << file.path();
    // Back to the first save alone.
    for (const auto& file : std::filesystem::directory_iterator(saves()))
      if (file.path().filename() != first) std::filesystem::remove(file.path());
  }
  // The run that was not killed saved under a new name.
  s_user_mgr done(&h.app);
  ASSERT_TRUE(done.load(profile.c_str()));
  const std::string second = done.get_active_user()->get_save_name();
  EXPECT_NE(second, first);
  // A kill before each step of the save file, the profile and the removal.
  EXPECT_EQ(test_support::read_file(h.dir + "steps.txt"),
            "write " + second + ".tmp\nsync " + second + ".tmp\nrename " + second + "\nsync folder " + second +
                "\nwrite profile.dat.tmp\nsync profile.dat.tmp\nrename profile.dat\nsync folder profile.dat\n"
                "remove " + first + "\nsync folder " + first + "\n");
  EXPECT_EQ(killed, 10);
  EXPECT_FALSE(exists(first));
  EXPECT_TRUE(exists(second));
}

TEST_F(SaveGame, ANameAnotherUserHoldsIsDrawnAgain) {
  const std::string taken = next_name();
  s_user_struct* other = h.add_user(u"zed");
  other->set_save_name(taken);
  h.users().set_active_user(user);
  h.reset_random();
  ASSERT_TRUE(save_game(&g_save_enabled, h.env()));
  EXPECT_NE(user->get_save_name(), taken);
  EXPECT_EQ(other->get_save_name(), taken);
  EXPECT_TRUE(exists(user->get_save_name()));
}

TEST_F(SaveGame, MissingPiecesAreLoggedNotAsserted) {
  h.env()->delete_object(game);
  h.step();
  EXPECT_FALSE(save_game(&g_save_enabled, h.env()));
  EXPECT_NE(h.log().find("no 'game_menu' under the root"), std::string::npos);
  h.users().set_active_user(nullptr);
  EXPECT_FALSE(save_game(&g_save_enabled, h.env()));
  EXPECT_NE(h.log().find("no active user"), std::string::npos);
  EXPECT_EQ(user->get_save_name(), "");
}

}  // namespace
