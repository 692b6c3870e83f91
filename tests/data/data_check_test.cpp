// The data check itself: a small game folder with one fault of each kind
// must give one line per fault, naming the file, and nothing for the sound
// files beside them; and the text keys of scripts are found where a plain
// literal names them.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "common/image_fixtures.h"
#include "common/test_support.h"
#include "data/data_check.h"

namespace {

std::string utf16_language(const std::u16string& lines) {
  std::string out = "\xff\xfe";
  for (char16_t c : lines) {
    out += char(c & 0xFF);
    out += char(c >> 8);
  }
  return out;
}

std::string lines(const std::vector<std::string>& problems) {
  std::string out;
  for (const std::string& p : problems) out += "  " + p + "\n";
  return out;
}

struct BrokenGameFolder : ::testing::Test {
  std::string dir, old_cwd;
  void SetUp() override {
    dir = test_support::temp_dir();
    char buffer[4096];
    if (getcwd(buffer, sizeof buffer)) old_cwd = buffer;
    for (const char* sub : {"data/img", "data/fonts", "data/lang", "data/menu/script"})
      std::filesystem::create_directories(dir + sub);
    const std::string fixtures = std::string(AMB_SOURCE_DIR) + "/tests/fixtures/fonts/";
    std::filesystem::copy_file(fixtures + "sans12.xml", dir + "data/fonts/sans12.xml");
    std::filesystem::copy_file(fixtures + "sans12.tga", dir + "data/fonts/sans12.tga");
    test_support::write_file(dir + "data/img/there.tga", test_support::write_tga(test_support::picture(8, 4), {}));
    test_support::write_file(dir + "data/img/bad.cur", "not a cursor");
    test_support::write_file(dir + "data/lang/en.txt",
                             utf16_language(u"ok_key\tFine\r\naccent_key\tCaf\u00e9\r\n"
                                            u"long_key\tA remark far too long for a box of a hundred pixels\r\n"
                                            u"two_lines_key\tShort\\nlines\r\n"
                                            u"slide_text_1_1\tFine\r\nslide_text_1_2\tTen\U0001F600\r\n"));
    test_support::write_file(dir + "data/resource.xml",
                             "<game w=\"320\" h=\"240\" name=\"Broken\" lang_def=\"0\" txts_0=\"data\\lang\\en.txt\">"
                             "<resource_sections><section>main"
                             "<image>data\\img\\there.tga</image>"
                             "<image>data\\img\\missing.tga</image>"
                             "<font>data\\fonts\\sans12.xml</font>"
                             "</section></resource_sections></game>");
    const std::string text = "<text rect=\"0,20,0,0,100,20,100,0\" font=\"data\\fonts\\sans12.xml\" ";
    test_support::write_file(dir + "data/menu/good.xml",
                             "<object>screen<button img=\"data\\img\\there.tga\" font=\"data\\fonts\\sans12.xml\" "
                             "key_text=\"ok_key\" key_text_tooltips=\"ok_key\">b</button></object>");
    test_support::write_file(dir + "data/menu/bad_key.xml",
                             "<object>screen" + text + "key_text=\"no_such_key\">t</text></object>");
    test_support::write_file(dir + "data/menu/accent.xml",
                             "<object>screen" + text + "key_text=\"accent_key\">t</text></object>");
    test_support::write_file(dir + "data/menu/own_long.xml",
                             "<object>screen" + text + "key_text=\"long_key\">t</text></object>");
    test_support::write_file(dir + "data/menu/no_font.xml",
                             "<object>screen<text font=\"data\\fonts\\absent.xml\">t</text></object>");
    test_support::write_file(dir + "data/menu/typo.xml", "<object>screen<buton>b</buton></object>");
    test_support::write_file(dir + "data/menu/empty.xml", "");
    test_support::write_file(dir + "data/menu/script/loc.py",
                             "import __quest__\n\ndef on_init_instance():\n"
                             "    __quest__.add_task(\"t1\", \"ok_key\")\n"
                             "    __quest__.add_task(\"t2\", \"missing_task_key\")\n");
    ASSERT_EQ(chdir(dir.c_str()), 0);
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
  }
  void TearDown() override {
    unsetenv("SDL_VIDEODRIVER");
    unsetenv("SDL_AUDIODRIVER");
    if (!old_cwd.empty() && chdir(old_cwd.c_str()) != 0) ADD_FAILURE() << "cannot return to " << old_cwd;
  }
};

// An object file's rect attribute for the box left, top, right, bottom:
// its four corners as the files give them.
std::string rect(int l, int t, int r, int b) {
  const std::string L = std::to_string(l), T = std::to_string(t), R = std::to_string(r), B = std::to_string(b);
  return "rect=\"" + L + "," + B + "," + L + "," + T + "," + R + "," + B + "," + R + "," + T + "\"";
}

}  // namespace

TEST_F(BrokenGameFolder, EveryFaultIsReportedWithItsFileAndTheSoundFilesAreNot) {
  data_check::options opts;
  opts.cursors = {{"data\\img\\there.tga", 3}, {"data\\img\\bad.cur", 0}, {"data\\img\\there.tga", 2}};
  opts.resources = {{"main", "data\\sound\\click.ogg"}, {"main", "data\\img\\there.tga"}};
  opts.sequences = {"no_such_sequence"};
  opts.text_boxes = {{"data/menu/bad_key.xml", "t", {"ok_key", "long_key"}},
                     {"data/menu/bad_key.xml", "nothing", {}},
                     {"data/menu/accent.xml", "t", {"ok_key", "two_lines_key"}, true}};
  const data_check::result checked = data_check::check_game_folder(opts);
  const std::vector<std::string>& problems = checked.problems;
  EXPECT_EQ(checked.sections, 1);
  EXPECT_EQ(checked.resources, 3);
  EXPECT_EQ(checked.object_files, 6);  // the empty file is no object file
  EXPECT_EQ(checked.keys, 7);  // two in good.xml, one in each other file, two in the script

  struct expected {
    const char* file;
    const char* fault;
  };
  const expected faults[] = {
      {"data\\img\\missing.tga", "does not load"},
      {"data/menu/bad_key.xml", "'no_such_key' (key_text of 'text t') is not in data\\lang\\en.txt"},
      {"data/menu/accent.xml", "has no glyph U+00E9 for the text 'accent_key'"},
      {"data/menu/no_font.xml", "names the font data\\fonts\\absent.xml, which no section loads"},
      {"data/menu/empty.xml", "cannot be read"},
      {"data/menu/typo.xml", "the type 'buton' is no class of the game's factory"},
      {"data/menu/script/loc.py:5", "'missing_task_key' (add_task())"},
      {"data\\img\\there.tga", "4 rows of pixels do not make 3 frames"},
      {"data\\img\\bad.cur", "not a cursor file"},
      {"data/resource.xml", "does not list data\\sound\\click.ogg"},
      {"no_such_sequence", "is in no animation set"},
      {"data\\lang\\en.txt", "the text 'long_key' takes"},
      {"data/menu/bad_key.xml", "no text object 'nothing'"},
      {"data\\lang\\en.txt", "the text 'two_lines_key' takes"},
      {"data\\lang\\en.txt", "100 x 20 of 't' in data/menu/own_long.xml"},
  };
  for (const expected& f : faults) {
    bool found = false;
    for (const std::string& p : problems)
      found |= p.find(f.file) != std::string::npos && p.find(f.fault) != std::string::npos;
    EXPECT_TRUE(found) << f.file << ": " << f.fault << "\nreported:\n" << lines(problems);
  }
  for (const std::string& p : problems) EXPECT_EQ(p.find("good.xml"), std::string::npos) << p;
  // The missing picture is named once by the section and once by the log; the
  // rest once each.
  EXPECT_EQ(problems.size(), std::size(faults) + 1) << lines(problems);
}

TEST_F(BrokenGameFolder, TheLayoutFaultsAreReportedWithTheirLevelAndWhatCoversThem) {
  // The interface of a 320 x 240 screen: a top frame, a task note, the tool
  // panel at the right edge and a guide whose balloon lies in the middle.
  std::filesystem::create_directories(dir + "data/menu/levels/games");
  test_support::write_file(dir + "data/menu/ui.xml",
                           "<object>ui<object " + rect(0, 0, 320, 20) + ">u_frame</object>"
                           "<object " + rect(0, 20, 100, 60) + ">note</object>"
                           "<object " + rect(0, 0, 320, 240) + ">zone</object>"
                           "<object " + rect(290, 60, 320, 180) + ">panel</object>"
                           "<object>guide<object " + rect(100, 100, 200, 150) + ">balloon</object></object>"
                           "</object>");
  const std::string button = "<button img=\"data\\img\\there.tga\" ";
  // A close-up: its close button under the top frame, a thing under the note.
  test_support::write_file(dir + "data/menu/levels/close_up.xml",
                           "<object>close_up" + button + rect(280, 10, 300, 30) + ">btn_close</button>"
                           "<quest_game_object ga=\"1\" " + rect(10, 30, 50, 50) + ">coin</quest_game_object>"
                           "<quest_game_object " + rect(10, 30, 50, 50) + ">dust</quest_game_object></object>");
  // A game (frames out): off the screen, under the balloon; at the edge, where
  // the tool panel would be were it not hidden with the frames.
  test_support::write_file(dir + "data/menu/levels/games/game.xml",
                           "<object>game" + button + rect(10, 10, 30, 30) + ">btn_close</button>" + button +
                               rect(300, 230, 340, 250) + ">btn_hint</button>" + button + rect(280, 100, 300, 120) +
                               ">btn_pass</button>" + button + rect(150, 140, 170, 160) + ">btn_turn</button>" +
                               button + rect(10, 200, 40, 220) + ">btn_fine</button></object>");
  // The same picture cut into other frames than good.xml cuts it, and a
  // check box showing the whole strip of its looks.
  test_support::write_file(dir + "data/menu/levels/games/looks.xml",
                           "<object>looks" + button + "cols=\"4\" " + rect(10, 200, 40, 220) +
                               ">b</button><chkbox img=\"data\\img\\there.tga\" " + rect(10, 10, 14, 14) +
                               ">tab</chkbox></object>");
  // A tooltip wider than the screen.
  test_support::write_file(dir + "data/menu/tip.xml",
                           "<object>tips<tooltip font=\"data\\fonts\\sans12.xml\" " + rect(-200, -10, 200, 10) +
                               ">tip</tooltip><button key_text_tooltips=\"long_key\" " + rect(10, 10, 30, 30) +
                               ">wide</button></object>");
  data_check::options opts;
  opts.layout.interface_file = "data/menu/ui.xml";
  opts.layout.levels_folder = "data/menu/levels";
  opts.layout.frames_out_folder = "data/menu/levels/games";
  opts.layout.not_covering = {"zone"};
  opts.layout.guide = "guide";
  opts.layout.tool_panel = "panel";
  opts.layout.tool_panel_slide = "no_slide";
  opts.layout.tooltip_file = "data/menu/tip.xml";
  opts.layout.tooltip = "tip";
  const std::vector<std::string> problems = data_check::check_game_folder(opts).problems;
  struct expected {
    const char* file;
    const char* fault;
  };
  const expected faults[] = {
      {"data/menu/levels/close_up.xml", "the button 'btn_close' (280, 10)-(300, 30) lies under 'u_frame'"},
      {"data/menu/levels/close_up.xml", "the middle of the scene object 'coin' (10, 30)-(50, 50) lies under 'note'"},
      {"data/menu/levels/games/game.xml", "the button 'btn_hint' (300, 230)-(340, 250) does not lie wholly"},
      {"data/menu/levels/games/game.xml", "the button 'btn_turn' (150, 140)-(170, 160) lies under the guide's 'balloon'"},
      {"data/menu/levels/games/looks.xml", "cuts data\\img\\there.tga into 4 x 1 frames"},
      {"data/menu/levels/games/looks.xml", "('tab'): shows the whole of data\\img\\there.tga, 8 pixels wide, in 4"},
      {"data/menu/tip.xml", "the tooltip 'long_key' (data\\lang\\en.txt) of 'wide'"},
      {"no_slide", "that slides the tool panel out"},
  };
  for (const expected& f : faults) {
    bool found = false;
    for (const std::string& p : problems)
      found |= p.find(f.file) != std::string::npos && p.find(f.fault) != std::string::npos;
    EXPECT_TRUE(found) << f.file << ": " << f.fault << "\nreported:\n" << lines(problems);
  }
  // Nothing more of the layout: the frame's own children, the thing no
  // player presses, the game's close button and its pass button at the edge
  // (the frames and the tool panel are out) and its button in the open are
  // in order.
  size_t layout = 0;
  for (const std::string& p : problems)
    layout += p.rfind("data/menu/levels/", 0) == 0 &&
              (p.find(" lies under ") != std::string::npos || p.find("wholly") != std::string::npos);
  EXPECT_EQ(layout, 4u) << lines(problems);
}

TEST_F(BrokenGameFolder, WhatAPlayerPressesOnATabLiesClearOfTheGuideAndSceneObjectsClearOfTheTaskNote) {
  // A 320 x 240 screen: a task note at the top left, a guide whose balloon
  // lies in the middle.
  std::filesystem::create_directories(dir + "data/menu/levels/games");
  test_support::write_file(dir + "data/menu/ui.xml",
                           "<object>ui<object " + rect(0, 20, 100, 60) + ">note</object>"
                           "<object " + rect(290, 60, 320, 180) + ">panel</object>"
                           "<object>guide<object " + rect(100, 100, 200, 150) + ">balloon"
                           "<object " + rect(110, 110, 190, 140) + ">words</object></object></object>"
                           "</object>");
  const std::string close = "<button img=\"data\\img\\there.tga\" " + rect(250, 200, 270, 220) + ">btn_close</button>";
  // A scene: a thing whose middle is clear of the note but whose edge is not.
  test_support::write_file(dir + "data/menu/levels/scene.xml",
                           "<object>scene<quest_game_object ga=\"1\" " + rect(60, 50, 160, 90) +
                               ">coin</quest_game_object></object>");
  // Games (tabs): a dial under the balloon, a tile whose second picture is
  // (hor 100), a grid of cells reaching under it, a dial that stands still
  // and a plain sprite, pressed nowhere; the same dial in a game still
  // waiting to be laid out, and a waiting game that lies clear already.
  test_support::write_file(dir + "data/menu/levels/games/dial.xml",
                           "<object>dial" + close + "<dial " + rect(180, 60, 240, 120) + ">ring</dial>"
                           "<dial still=\"1\" " + rect(180, 60, 240, 120) + ">shown</dial>"
                           "<sprite " + rect(100, 100, 200, 150) + ">back</sprite></object>");
  test_support::write_file(dir + "data/menu/levels/games/pairs.xml",
                           "<object hor=\"100\">pairs" + close + "<tile " + rect(20, 110, 40, 130) +
                               ">cat</tile><tile " + rect(20, 160, 40, 180) + ">dog</tile></object>");
  test_support::write_file(dir + "data/menu/levels/games/grid.xml",
                           "<object col=\"2\" row=\"2\" h_g=\"40\" v_g=\"40\" x_off=\"200\" y_off=\"80\">grid" +
                               close + "</object>");
  test_support::write_file(dir + "data/menu/levels/games/waiting.xml",
                           "<object>waiting" + close + "<dial " + rect(180, 60, 240, 120) + ">ring</dial></object>");
  test_support::write_file(dir + "data/menu/levels/games/done.xml",
                           "<object>done" + close + "<dial " + rect(220, 20, 280, 80) + ">ring</dial></object>");
  data_check::options opts;
  opts.layout.interface_file = "data/menu/ui.xml";
  opts.layout.levels_folder = "data/menu/levels";
  opts.layout.frames_out_folder = "data/menu/levels/games";
  opts.layout.guide = "guide";
  opts.layout.tool_panel = "panel";
  opts.layout.tool_panel_slide = "no_slide";
  opts.layout.not_covering = {"note"};
  opts.layout.task_note = "note";
  opts.layout.pressed_types = {"dial!still", "tile"};
  opts.layout.guide_pending = {"data/menu/levels/games/waiting.xml", "data/menu/levels/games/done.xml"};
  const std::vector<std::string> problems = data_check::check_game_folder(opts).problems;
  std::vector<std::string> layout;
  for (const std::string& p : problems)
    if (p.rfind("data/menu/levels/", 0) == 0 && p.find(" lies ") != std::string::npos) layout.push_back(p);
  const std::vector<std::string> want = {
      "data/menu/levels/games/dial.xml: the dial 'ring' (180, 60)-(240, 120) lies under the guide's 'balloon' "
      "(100, 100)-(200, 150)",
      "data/menu/levels/games/done.xml: lies clear of the guide now: it is no longer one of the levels still to be "
      "laid out so",
      "data/menu/levels/games/grid.xml: the grid of cells (180, 60)-(260, 140) lies under the guide's 'balloon' "
      "(100, 100)-(200, 150)",
      "data/menu/levels/games/pairs.xml: the tile 'cat' (120, 110)-(140, 130) lies under the guide's 'balloon' "
      "(100, 100)-(200, 150)",
      "data/menu/levels/scene.xml: the scene object 'coin' (60, 50)-(160, 90) lies under the task note 'note' "
      "(0, 20)-(100, 60) of data/menu/ui.xml",
  };
  EXPECT_EQ(layout, want) << lines(problems);
}

TEST_F(BrokenGameFolder, EachStoryPictureStaysAsLongAsItsCaptionTakesToRead) {
  // Half a second a character. In id order: "early" takes the four
  // characters of slide_text_1_1 (2 s) and stays 1 s; "late" takes
  // slide_text_1_2, whose four characters (a pair of UTF-16 units counts
  // once) it stays for exactly; an id outside 0..9 is never shown.
  std::filesystem::create_directories(dir + "data/menu/slide");
  test_support::write_file(dir + "data/menu/slides.xml", "<object time_show_per_char=\"0.5\">slide_menu</object>");
  test_support::write_file(dir + "data/menu/slide/slide_1.xml",
                           "<object>slides<slide_scene id=\"1\" time_duration_scene=\"2\">late</slide_scene>"
                           "<slide_scene id=\"0\" time_duration_scene=\"1\">early</slide_scene>"
                           "<slide_scene id=\"12\" time_duration_scene=\"0\">off</slide_scene></object>");
  test_support::write_file(dir + "data/menu/slide/slide_2.xml", "<object>slides<slide_scene>only</slide_scene></object>");
  data_check::options opts;
  opts.slides = {"data/menu/slides.xml", "data/menu/slide"};
  std::vector<std::string> slides;
  for (const std::string& p : data_check::check_game_folder(opts).problems)
    if (p.find("caption") != std::string::npos) slides.push_back(p);
  EXPECT_EQ(slides, (std::vector<std::string>{
                        "data/menu/slide/slide_1.xml: the scene 'early' stays 1 s, less than the 2 s its caption "
                        "'slide_text_1_1' (data\\lang\\en.txt) takes to read at 0.5 s a character",
                        "data/menu/slide/slide_2.xml: the scene 'only' has no caption 'slide_text_2_1' in "
                        "data\\lang\\en.txt"}));

  // Without a reading rate there is nothing to check against.
  opts.slides.screen_file = "data/menu/good.xml";
  const std::vector<std::string> problems = data_check::check_game_folder(opts).problems;
  EXPECT_NE(std::find(problems.begin(), problems.end(),
                      "data/menu/good.xml: no reading rate \"time_show_per_char\" for the story's captions"),
            problems.end());
}

TEST_F(BrokenGameFolder, AnUnreadableCatalogueStopsTheCheckWithItsName) {
  test_support::write_file(dir + "data/resource.xml", "<game w=\"320\">no height</game>");
  const std::vector<std::string> problems = data_check::check_game_folder({}).problems;
  ASSERT_FALSE(problems.empty());
  EXPECT_EQ(problems.front(), "data/resource.xml: the catalogue cannot be read") << lines(problems);
}

TEST(ScriptKeys, PlainLiteralsAtTheKeyArgumentOfTheKeyFunctionsAreFound) {
  struct row {
    const char* source;
    std::vector<std::string> keys;
  };
  const row rows[] = {
      {"__quest__.add_task(\"t\", \"k1\")", {"k1"}},
      {"mess_hero('hero_main', 'k2', 2.0)", {"k2"}},
      {"mess_hero_modal(\"hero_main\", \"\"\"k3\"\"\", 1.0)", {"k3"}},
      {"add_task(\n    name(1, \"x\"),\n    \"k5\")", {"k5"}},
      {"q.set_mdown_text(\"door\", \"locked\", \"k6\")", {"k6"}},
      {"mess_hero(\"h\", key, 1.0)", {}},
      {"mess_hero(\"h\", \"a\" + b, 1.0)", {}},
      {"mess_hero_rnd(\"h\", \"stem\", 1.0)", {}},
      {"my_add_task(\"t\", \"k\")", {}},
      {"# add_task(\"t\", \"commented\")", {}},
      {"print(\"add_task('t', 'quoted')\")", {}},
      {"add_task(\"t\")", {}},
  };
  for (const row& r : rows) {
    std::vector<std::string> keys;
    for (const auto& use : data_check::keys_in_script("s.py", r.source)) keys.push_back(use.key);
    EXPECT_EQ(keys, r.keys) << r.source;
  }
  const auto uses = data_check::keys_in_script("s.py", "x = 1\n\n  mess_hero('h', 'k', 1)\n");
  ASSERT_EQ(uses.size(), 1u);
  EXPECT_EQ(uses[0].line, 3);
  EXPECT_EQ(uses[0].what, "mess_hero()");
}
