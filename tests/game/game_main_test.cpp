// The process entry's failure roads on the real application: without the
// catalogue no game application is made, and when the window does not start
// the game application goes again without running; neither writes
// "profile.dat", and the process answers 0 at once, with no wait.
#include "game/app/game_main.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>

#include "common/stepped_clock.h"
#include "common/test_support.h"
#include "engine/e_file.h"

namespace {

TEST(GameMain, NoCatalogueOrNoWindowEndsWithoutTouchingTheProfile) {
  struct {
    const char* what;
    bool catalogue;
    const char* video_driver;
    bool game_app_made;
  } cases[] = {
      {"no catalogue", false, "dummy", false},
      {"no window", true, "amb_no_such_driver", true},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string dir = test_support::temp_dir();
    const std::string user = dir + "user/Quillmoor/Tarnwick/Ambervale/";
    setenv("XDG_DATA_HOME", (dir + "user").c_str(), 1);
    if (c.catalogue) {
      e_engine::make_dirs((dir + "data/").c_str());
      test_support::write_file(dir + "data/resource.xml",
                               "<game w=\"800\" h=\"600\" name=\"Ambervale\" txts_0=\"en.txt\"/>");
    }
    // A profile from an earlier run stays as it was.
    e_engine::make_dirs((user + "profile/").c_str());
    test_support::write_file(user + "profile/profile.dat", "earlier");

    test_support::stepped_clock clock;
    game_options options;
    options.working_folder = dir;
    options.video_driver = c.video_driver;
    options.audio_driver = "amb_no_such_driver";
    options.clock = &clock;
    EXPECT_EQ(game_main(options), 0);

    const std::string log = test_support::read_file(user + "logs/log.txt");
    EXPECT_EQ(log.find("> delete __p_game_app\n") != std::string::npos, c.game_app_made) << log;
    EXPECT_NE(log.find("> delete __p_gui_mgr\n"), std::string::npos) << log;
    EXPECT_NE(log.find("> end done\n"), std::string::npos) << log;
    EXPECT_EQ(test_support::read_file(user + "profile/profile.dat"), "earlier");
    EXPECT_EQ(clock.slept.load(), 0u) << "no wait on the way out";
  }
  unsetenv("XDG_DATA_HOME");
}

}  // namespace
