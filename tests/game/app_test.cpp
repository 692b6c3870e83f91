// The game application's start-up and shutdown over the fake application:
// window mode, volumes and cursor mode from "profile.dat", the wait after the
// switch to full screen, the cursor registrations once "main_section" has
// loaded, the profile written at the end, and the order of the shutdown.
#include "game/app/app.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "common/fake_app.h"
#include "common/odd_entries.h"
#include "common/recording_graph.h"
#include "common/test_support.h"
#include "common/work_folder.h"
#include "engine/e_file.h"
#include "game/base/script_host_python.h"
#include "game/base/user_mgr.h"
#include "gui/gui_manager.h"
#include "gui/o_obj.h"

namespace {

// The fake application with the start-up's calls in one list, in order.
struct process_app : test_support::fake_app {
  // Every overridden hook appends one text entry here, so a test can check both which calls the
  // start-up made and the order it made them in.
  std::vector<std::string> calls;
  // When set, a request for windowed mode is still recorded but fails, and the mode is left
  // unchanged. The game's fall-back then shows as a second entry, "draw_mode:0".
  bool refuse_windowed = false;

  // The call is recorded before the refusal check, so a refused attempt still appears in the list.
  bool change_draw_mode(bool w) override {
    calls.push_back(std::string("draw_mode:") + (w ? "1" : "0"));
    if (w && refuse_windowed) return false;
    windowed = w;
    return true;
  }
  // Records the wait and then hands it on to the base fake, so the base's own sleeping behaviour
  // is kept.
  void sleep(unsigned ms) override {
    calls.push_back("sleep:" + std::to_string(ms));
    fake_app::sleep(ms);
  }
  void restart_timer() override { calls.push_back("restart_timer"); }
  void show_image_cursor(bool flag) override { calls.push_back(std::string("image_cursor:") + (flag ? "1" : "0")); }
  bool add_cursor(const char* name, const char* file, float step, bool animated, const e_engine::s_point* hot,
                  int frames) override {
    return record("cursor", name, file, step, animated, hot, frames);
  }
  bool add_icon(const char* name, const char* file, float step, bool animated, const e_engine::s_point* hot,
                int frames) override {
    return record("icon", name, file, step, animated, hot, frames);
  }
  bool add_system_cursor(const char* name, const char* file) override {
    calls.push_back(std::string("system_cursor ") + name + " " + file);
    return true;
  }
  // The base runs first and the call is recorded after it. An empty icon name gives an entry such
  // as "cursor_and_icon:arrow,".
  void set_cursor_and_icon(const char* cursor, const char* icon) override {
    fake_app::set_cursor_and_icon(cursor, icon);
    calls.push_back(std::string("cursor_and_icon:") + cursor + "," + icon);
  }

  // Formats one registration as "what name file frames step animated (hot.x, hot.y)", with the
  // step to one decimal and the hot spot in %g, e.g. "cursor brush data\img\lev\cursors\kist.jpg
  // 20 0.3 0 (-18, -80)". The hot spot must point to a point. Text beyond 255 characters is cut
  // off by snprintf.
  bool record(const char* what, const char* name, const char* file, float step, bool animated,
              const e_engine::s_point* hot, int frames) {
    char line[256];
    std::snprintf(line, sizeof line, "%s %s %s %d %.1f %d (%g, %g)", what, name, file, frames, step, animated ? 1 : 0,
                  hot->x, hot->y);
    calls.push_back(line);
    return true;
  }
  // The calls whose text starts with the prefix.
  std::vector<std::string> starting(const std::string& prefix) const {
    // compare(0, n, prefix) also handles entries shorter than the prefix; they simply do not
    // match.
    std::vector<std::string> out;
    for (const std::string& c : calls)
      if (c.compare(0, prefix.size(), prefix) == 0) out.push_back(c);
    return out;
  }
  // Where the call is in the list, -1 when it is not.
  int index_of(const std::string& call) const {
    // Only the first match counts, so a call made twice reports its earlier position.
    for (size_t i = 0; i < calls.size(); ++i)
      if (calls[i] == call) return int(i);
    return -1;
  }
};

// A game folder of its own (catalogue with an empty "main_section", a splash
// file without pictures), the fake application and the real GUI manager;
// the per-user data folder is <folder>user/.
struct GameApp : ::testing::Test {
  const std::string dir = test_support::temp_dir();
  test_support::work_folder folder{dir};
  process_app app;
  test_support::recording_graph graph;
  std::unique_ptr<e_gui::s_gui_manager> gui;

  // The catalogue names one section, and the splash file names the splash object. Recorded message
  // boxes are cleared so each test sees only its own. The user folder is set before the manager
  // starts.
  void SetUp() override {
    folder.write("data/resource.xml",
                 "<game w=\"800\" h=\"600\" name=\"Ambervale\" txts_0=\"en.txt\"><resource_sections>"
                 "<section>main_section</section></resource_sections></game>");
    folder.write("data/menu/splash_menu.xml", "<splash_menu>splash</splash_menu>");
    test_support::clear_messages();
    app.graph = &graph;
    app.set_user_folder_path(dir + "user/");
    start_gui();
  }
  // A fresh GUI manager: "main_section" loads once per manager.
  void start_gui() {
    // The old manager is destroyed before a new one is created. A fresh manager is needed for each
    // case because "main_section" loads only once per manager.
    gui.reset();
    gui.reset(e_gui::create_gui_manager(&app));
    ASSERT_TRUE(gui->load_resources("data\\resource"));
    ASSERT_TRUE(gui->init());
  }
  void TearDown() override { gui.reset(); }

  std::string profile_path() const { return dir + "user/profile/profile.dat"; }
  // Stores a profile with these settings (no users).
  void store_profile(uint32_t windowed, uint32_t custom_cursors, float music = 0.7f, float sound = 0.5f) {
    e_engine::make_dirs((dir + "user/profile/").c_str());
    s_user_mgr users(&app);
    users.s_profile_path = profile_path();
    users.m_header.windowed = windowed;
    users.m_header.custom_cursors = custom_cursors;
    users.m_header.music_volume = music;
    users.m_header.sound_volume = sound;
    ASSERT_TRUE(users.save());
  }
  // The header of the profile on disk.
  s_profile_header stored_header() {
    // A separate user manager reads the file back, so the result reflects what is on disk rather
    // than what the game holds in memory.
    s_user_mgr users(&app);
    users.load(profile_path().c_str());
    return users.m_header;
  }
};

TEST_F(GameApp, WindowModeComesFromTheProfileAndARefusedWindowFallsBackToFullScreen) {
  struct {
    const char* what;
    int stored;  // -1: no profile
    bool refuse;
    std::vector<std::string> modes;
    // Whether a 1500 ms sleep and a timer restart are expected right after the switch to full
    // screen.
    bool waits;
    // The windowed flag expected in the profile once the game has been destroyed. In the refused
    // case it is 0, because the fall-back is what gets saved.
    uint32_t written;
  } cases[] = {
      {"first start", -1, false, {"draw_mode:0"}, true, 0},
      {"full screen", 0, false, {"draw_mode:0"}, true, 0},
      {"window", 1, false, {"draw_mode:1"}, false, 1},
      {"window refused", 1, true, {"draw_mode:1", "draw_mode:0"}, true, 0},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Removes the profile left by the previous case, so the "first start" case really starts
    // without one.
    std::remove(profile_path().c_str());
    if (c.stored >= 0) store_profile(uint32_t(c.stored), 1, 0.25f, 0.75f);
    start_gui();
    // Cleared after start_gui, so only the calls made by init_game are compared.
    app.calls.clear();
    app.refuse_windowed = c.refuse;
    {
      // Scoped so the game's destructor writes the profile before it is read back below.
      s_game_app game(gui.get());
      ASSERT_TRUE(game.init_game());
      EXPECT_EQ(app.starting("draw_mode:"), c.modes);
      const int sleep = app.index_of("sleep:1500"), restart = app.index_of("restart_timer");
      // The first arrow-cursor registration marks the point where "main_section" has loaded. The
      // sleep and restart positions are measured against it.
      const int preload = app.index_of("cursor arrow data\\img\\cursors\\cursor.jpg 1 0.0 0 (0, 0)");
      ASSERT_GE(preload, 0);
      if (c.waits) {
        // The wait and the timer's restart come before "main_section" loads.
        EXPECT_GE(sleep, 0);
        EXPECT_EQ(restart, sleep + 1);
        EXPECT_LT(restart, preload);
      } else {
        EXPECT_EQ(sleep, -1);
        EXPECT_EQ(restart, -1);
      }
      // store_profile is given music 0.25 and sound 0.75. Without a profile, the game's defaults
      // (0.5 sound, 0.7 music) are expected.
      EXPECT_EQ(app.sound_volume, c.stored >= 0 ? 0.75f : 0.5f);
      EXPECT_EQ(app.music_volume, c.stored >= 0 ? 0.25f : 0.7f);
    }
    EXPECT_EQ(stored_header().windowed, c.written);
    // No user yet: the header alone.
    EXPECT_EQ(test_support::read_file(profile_path()).size(), s_profile_header::file_size);
  }
}

TEST_F(GameApp, ImageCursorsOnlyWhenTheProfileAsksForThem) {
  for (uint32_t custom : {0u, 1u}) {
    SCOPED_TRACE(custom);
    // The profile stores windowed mode, so only the custom-cursor flag differs between the two
    // rounds.
    store_profile(1, custom);
    start_gui();
    app.calls.clear();
    s_game_app game(gui.get());
    game.init_game();
    EXPECT_EQ(app.starting("image_cursor:"), custom ? std::vector<std::string>{"image_cursor:1"}
                                                      : std::vector<std::string>{});
  }
}

TEST_F(GameApp, OnlyTheFinalProgressRegistersTheCursorsAndOpensTheSplash) {
  store_profile(1, 1);
  s_game_app game(gui.get());
  ASSERT_TRUE(game.init_game());
  e_gui::s_obj* root = gui->get_root();
  ASSERT_EQ(root->m_children.size(), 1u);
  EXPECT_EQ(root->m_children.front()->m_type_name, "splash_menu");
  EXPECT_EQ(root->m_children.front()->m_object_name, "splash");

  app.calls.clear();
  // 0.99999994f is the largest float below 1, so even the last near-complete step must do nothing.
  for (float fraction : {0.0f, 0.5f, 0.99999994f}) game.on_preload_progress("main_section", "x", fraction);
  EXPECT_TRUE(app.calls.empty());
  EXPECT_EQ(root->m_children.size(), 1u);

  // Only a fraction of exactly 1.0 triggers the cursor registrations and opens the splash.
  game.on_preload_progress("main_section", "", 1.0f);
  const std::vector<std::string> registrations = {
      "cursor arrow data\\img\\cursors\\cursor.jpg 1 0.0 0 (0, 0)",
      "cursor brush data\\img\\lev\\cursors\\kist.jpg 20 0.3 0 (-18, -80)",
      "cursor spade data\\img\\lev\\cursors\\lopata.jpg 20 0.2 0 (-24, -76)",
      "cursor hummer data\\img\\lev\\cursors\\molotok.jpg 20 0.5 0 (-18, -74)",
      "system_cursor brush data\\img\\lev\\cursors\\kist.cur",
      "system_cursor spade data\\img\\lev\\cursors\\lopata.cur",
      "system_cursor hummer data\\img\\lev\\cursors\\molotok.cur",
      "icon hand data\\img\\cursors\\cursor_hand.jpg 21 0.2 1 (20, 20)",
      "icon sublevel data\\img\\lev\\cursors\\legs.jpg 15 0.2 1 (30, 30)",
      "icon obj_obj data\\img\\lev\\cursors\\shester.jpg 20 0.1 1 (20, 25)",
      "icon minigame data\\img\\lev\\cursors\\pir.jpg 26 0.1 1 (20, 20)",
      "icon vkladka data\\img\\lev\\cursors\\eye.jpg 21 0.2 1 (20, 20)",
      "icon hero_obj data\\img\\lev\\cursors\\item.jpg 21 0.2 1 (20, 20)",
      "icon lock data\\img\\lev\\cursors\\lock.jpg 21 0.2 1 (25, 25)",
  };
  // One more than the registrations is required, to leave room for the final cursor_and_icon call.
  ASSERT_GE(app.calls.size(), registrations.size() + 1);
  EXPECT_EQ(std::vector<std::string>(app.calls.begin(), app.calls.begin() + 14), registrations);
  // The splash comes after the registrations, the arrow last.
  EXPECT_EQ(app.calls.back(), "cursor_and_icon:arrow,");
  // The splash opened by the final progress stands beside the first splash_menu.
  EXPECT_EQ(root->m_children.size(), 2u);
}

TEST_F(GameApp, ADamagedProfileIsKeptBesideTheOneWrittenAtTheEnd) {
  e_engine::make_dirs((dir + "user/profile/").c_str());
  // Four leading bytes followed by 60 'x' characters, 64 bytes in all.
  const std::string damaged = std::string("\x07\0\0\0", 4) + std::string(60, 'x');
  test_support::write_file(profile_path(), damaged);
  {
    s_game_app game(gui.get());
    game.init_game();
  }
  const std::vector<test_support::recorded_message> boxes = test_support::messages();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "profile.dat was corrupted.\nSaved data was lost.");
  // The damaged bytes are kept unchanged in a ".bad" copy, while a new profile is written in its
  // place.
  EXPECT_EQ(test_support::read_file(profile_path() + ".bad"), damaged);
  EXPECT_EQ(stored_header().tag, 9u);
}

// A pipe in the profile's place neither stalls the start nor is written
// over at the end; what killed writes left beside the profile and the saves
// is cleared at the start, and so is anything else at a temporary name (a
// folder is moved aside).
TEST_F(GameApp, AnUnreadableProfileIsKeptAndLeftoverWritesAreCleared) {
  e_engine::make_dirs((dir + "user/profile/").c_str());
  e_engine::make_dirs((dir + "user/saves/").c_str());
  // A named pipe would block a plain open for reading until a writer appears; this case checks
  // that the start does not stall on it.
  ASSERT_EQ(mkfifo(profile_path().c_str(), 0644), 0);
  const std::string leftovers[] = {profile_path() + ".tmp", dir + "user/saves/save_12.sav.tmp"};
  for (const std::string& file : leftovers) test_support::write_file(file, "cut short");
  test_support::write_file(dir + "user/saves/save_12.sav", "a save");
  // Each odd entry stands at save_<kind>.sav.tmp and reports later whether the start removed it or
  // moved it aside.
  std::vector<std::unique_ptr<test_support::odd_entry_at>> odd;
  for (const auto& entry : test_support::odd_entries)
    odd.push_back(std::make_unique<test_support::odd_entry_at>(
        dir + "user/saves/save_" + std::to_string(int(entry.kind)) + ".sav.tmp", entry.kind));
  const std::string log = test_support::logged([&] {
    s_game_app game(gui.get());
    game.init_game();
  });
  for (const auto& entry : odd) EXPECT_TRUE(entry->cleared());
  // The log lines are counted exactly, so extra or missing clean-up actions fail the test.
  EXPECT_EQ(test_support::occurrences(log, "> an entry left at a temporary name removed: "), 4u) << log;
  EXPECT_EQ(test_support::occurrences(log, "> a folder at a temporary name moved aside: "), 1u) << log;
  const std::vector<test_support::recorded_message> boxes = test_support::messages();
  ASSERT_EQ(boxes.size(), 1u);
  // Only the first 28 characters, "profile.dat cannot be read (", are fixed; the rest of the
  // message varies.
  EXPECT_EQ(boxes[0].text.compare(0, 28, "profile.dat cannot be read ("), 0) << boxes[0].text;
  struct stat st;
  // lstat inspects the entry itself, so this confirms that the pipe was not replaced by a written
  // profile.
  EXPECT_TRUE(lstat(profile_path().c_str(), &st) == 0 && S_ISFIFO(st.st_mode));
  for (const std::string& file : leftovers) EXPECT_FALSE(e_engine::file_exists(file.c_str())) << file;
  // A finished save next to its leftover temporary file must survive the clean-up.
  EXPECT_TRUE(e_engine::file_exists((dir + "user/saves/save_12.sav").c_str()));
}

TEST_F(GameApp, TheTreeAndItsScriptReferencesGoBeforeTheInterpreter) {
  // An object of the tree holding the only reference to a script object
  // whose finaliser leaves a file behind.
  struct holder : e_gui::s_obj {
    using s_obj::s_obj;
    py_ref probe;
  };
  // Held by a unique_ptr so the game can be destroyed in the middle of the test, while the GUI
  // manager stays alive.
  auto game = std::make_unique<s_game_app>(gui.get());
  game->init_game();
  ASSERT_TRUE(is_python_running());
  // The finaliser creates a file in the working directory, which gives visible proof that the
  // object was released.
  ASSERT_EQ(PyRun_SimpleString("class Probe:\n"
                               "    def __del__(self):\n"
                               "        open('probe_finalised.txt', 'w').close()\n"),
            0);
  PyObject* globals = PyModule_GetDict(PyImport_AddModule("__main__"));
  auto* keeper = new holder(gui.get());
  // PyRun_String returns a new reference, which py_ref takes over. The holder then keeps the only
  // reference.
  keeper->probe = py_ref(PyRun_String("Probe()", Py_eval_input, globals, globals));
  ASSERT_TRUE(keeper->probe);
  // Attached to the root, so the tree owns the holder and releases it when the tree is cleared.
  gui->attach_object(gui->get_root(), keeper);

  // After the game is gone, the interpreter has stopped, the tree is empty and the file exists.
  // Together these show the tree released its script object before the interpreter ended.
  game.reset();
  EXPECT_FALSE(is_python_running());
  EXPECT_TRUE(gui->get_root()->m_children.empty());
  EXPECT_TRUE(e_engine::file_exists("probe_finalised.txt"));
}

}  // namespace
