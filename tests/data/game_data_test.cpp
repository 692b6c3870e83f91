// The game folder of this build (its working folder), checked through the
// real engine: every resource of every section loads, every object file
// builds with the game's own factory (every object the class the game
// makes), every text key and font an object file or script names exists,
// every text fits the box that shows it, the cursors are the strips the
// game registers, and the levels' buttons and tooltips lie in sight.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <regex>
#include <sstream>
#include <string>

#include "common/test_support.h"
#include "data/data_check.h"
#include "engine/e_bitmap.h"
#include "engine/e_tga.h"
#include "game/app/game_factory.h"

namespace {

// The cursors and icons the game registers when "main_section" has loaded
// (frames are the strip's rows), and the system cursor files.
const std::vector<data_check::cursor_entry> game_cursors = {
    {"data\\img\\cursors\\cursor.jpg", 1},          {"data\\img\\lev\\cursors\\kist.jpg", 20},
    {"data\\img\\lev\\cursors\\lopata.jpg", 20},    {"data\\img\\lev\\cursors\\molotok.jpg", 20},
    {"data\\img\\lev\\cursors\\kist.cur", 0},       {"data\\img\\lev\\cursors\\lopata.cur", 0},
    {"data\\img\\lev\\cursors\\molotok.cur", 0},    {"data\\img\\cursors\\cursor_hand.jpg", 21},
    {"data\\img\\lev\\cursors\\legs.jpg", 15},      {"data\\img\\lev\\cursors\\shester.jpg", 20},
    {"data\\img\\lev\\cursors\\pir.jpg", 26},       {"data\\img\\lev\\cursors\\eye.jpg", 21},
    {"data\\img\\lev\\cursors\\item.jpg", 21},      {"data\\img\\lev\\cursors\\lock.jpg", 21},
};

// What the game's code names: the press sound, the menu music, the sounds of
// the levels, tabs, the hint button, the scene's tools, the inventory, the
// task list and the mini-games (a game's in the section of the location that
// opens it), the animations the loading screen, main menu, credits, in-game
// interface and location scene play, and the effects of a won level, the
// hint, the tools, the glint, the inventory, the task list and the mini-games.
const std::vector<data_check::named_resource> game_resources = {
    {"main_section", "data\\sound\\i_btn_press.ogg"},
    {"loading_section", "data\\sound\\music\\m_menu.ogg"},
    {"loading_section", "data\\sound\\quest\\q_mini_win.ogg"},
    {"loading_section", "data\\sound\\quest\\q_chg_sublevel.ogg"},
    {"loading_section", "data\\sound\\quest\\q_open_vkl.ogg"},
    {"loading_section", "data\\sound\\quest\\q_hint.ogg"},
    {"loading_section", "data\\sound\\quest\\q_hint_full.ogg"},
    {"loc_3", "data\\sound\\minigame\\wg_electric.ogg"},
    {"loc_3", "data\\sound\\minigame\\wg_connect_energy.ogg"},
    {"loc_3", "data\\sound\\minigame\\wg_rotate_wire.ogg"},
    {"loc_2", "data\\sound\\minigame\\chaing_chelk.ogg"},
    {"loading_section", "data\\sound\\quest\\q_brush.ogg"},
    {"loading_section", "data\\sound\\quest\\q_hammer.ogg"},
    {"loading_section", "data\\sound\\quest\\q_spade.ogg"},
    {"loading_section", "data\\sound\\quest\\q_loose.ogg"},
    {"loading_section", "data\\sound\\quest\\q_to_panel.ogg"},
    {"loading_section", "data\\sound\\quest\\q_begin_fly.ogg"},
    {"loading_section", "data\\sound\\quest\\q_obj_to_obj_panel.ogg"},
    {"loading_section", "data\\sound\\quest\\q_to_task.ogg"},
    {"loc_1", "data\\sound\\minigame\\dg_chelk.ogg"},
    {"loc_3", "data\\sound\\minigame\\colg_chelk.ogg"},
    {"loc_3", "data\\sound\\minigame\\colg_composite.ogg"},
    {"loc_3", "data\\sound\\minigame\\sw_chelk.ogg"},
    {"loc_2", "data\\sound\\minigame\\rg_chelk.ogg"},
    {"loc_3", "data\\sound\\fp_fly.ogg"},
    {"loc_3", "data\\sound\\fp_connect.ogg"},
    {"loc_4", "data\\sound\\minigame\\totem_get.ogg"},
    {"loc_4", "data\\sound\\minigame\\totem_put.ogg"},
};
const std::vector<std::string> game_sequences = {"loading_bar",     "main_play_btn",    "main_option_btn",
                                                 "main_quit_btn",   "main_credits_btn", "credits_play",
                                                 "slide_frame",     "quest_win_anim",   "quest_menu_hero",
                                                 "quest_tutorial",  "switch_rotate",    "menu_anim",
                                                 "quest_object_finded", "quest_object_to_object"};
const std::vector<std::string> game_effects = {"excellent",    "button_hint", "hint",     "hint_mark",  "shelf_hint", "button_hint_full",
                                               "shelf_item",   "diary_glow",  "glint",    "hummer",     "dust_portion",
                                               "click_miss",   "add_task",    "del_task", "eff_end_connection",
                                               "brush_dust",   "sand_elems",  "air_dust"};

// The keys of the English source file whose names hold `part`: the
// owl's remarks ("_m_", "_mess_"), the dialogues' lines ("hero_"), the help
// texts ("_help") and the tasks ("_task_") by the names the scripts, object
// files and the scene give them.
std::vector<std::string> keys_named(const std::string& part) {
  std::vector<std::string> keys;
  std::istringstream source(test_support::read_file(std::string(AMB_SOURCE_DIR) + "/data/lang/en.txt"));
  std::string line;
  while (std::getline(source, line)) {
    const size_t tab = line.find('\t');
    if (line.empty() || line[0] == '#' || tab == std::string::npos) continue;
    const std::string key = line.substr(0, tab);
    if (key.find(part) != std::string::npos) keys.push_back(key);
  }
  return keys;
}

std::string lines(const std::vector<std::string>& problems) {
  std::string out;
  for (const std::string& p : problems) out += "  " + p + "\n";
  return out;
}

}  // namespace

TEST(GameData, TheGameFolderLoadsWholeThroughTheEngine) {
  char buffer[4096];
  const std::string old_cwd = getcwd(buffer, sizeof buffer) ? buffer : "";
  ASSERT_EQ(chdir(AMB_GAME_DIR), 0) << "no game folder at " << AMB_GAME_DIR;
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);

  data_check::options opts;
  opts.creator = &create_object_by_class;
  opts.scripts = true;
  opts.cursors = game_cursors;
  opts.resources = game_resources;
  opts.sequences = game_sequences;
  opts.effects = game_effects;
  // The boxes keep their size: the owl's remarks and the dialogues' lines
  // must fit in a balloon (every one has the owl's text box), the help of
  // levels and mini-games in the tutorial's message, the story's captions
  // under its slides; each task takes one line of the task note. (Text
  // objects with a key of their own, such as the tutorial's lessons, are
  // checked against their own rectangles.)
  std::vector<std::string> remarks = keys_named("_m_");
  const std::vector<std::string> said = keys_named("_mess_"), talk = keys_named("hero_"), help = keys_named("_help"),
                                 tasks = keys_named("_task_"), captions = keys_named("slide_text_");
  remarks.insert(remarks.end(), said.begin(), said.end());
  remarks.insert(remarks.end(), talk.begin(), talk.end());
  ASSERT_GE(remarks.size(), 150u);
  ASSERT_GE(help.size(), 30u);
  ASSERT_GE(tasks.size(), 10u);
  ASSERT_GE(captions.size(), 10u);
  opts.text_boxes = {{"data/menu/game_menu.xml", "txt", remarks},
                     {"data/menu/game_menu.xml", "tutorial_baloon", help},
                     {"data/menu/game_menu.xml", "panel_tasks", tasks, true},
                     {"data/menu/slide_menu.xml", "text_slide", captions}};
  // Over the levels lies the interface round a location: its frames and
  // what they carry (the tool panel also with the frames out), and the owl
  // over a tab; every tooltip is the loading screen's.
  opts.layout.interface_file = "data/menu/game_menu.xml";
  opts.layout.levels_folder = "data/menu/levels";
  opts.layout.frames_out_folder = "data/menu/levels/minigames";
  opts.layout.not_covering = {"menu_focus", "mess_tutorial", "obj_brush", "obj_hummer", "obj_spade"};
  opts.layout.guide = "hero_main";
  opts.layout.pressed_types = {"action_game_object@is_active", "chain", "chain_elem", "changer_elem",
                               "choice_scroll_elem", "choice_color_elem", "scroll_button", "diff_spr", "diff_obj",
                               "pic_elem", "gear_elem!is_master", "gear_os", "gear_panel", "ident_plitka", "ident_bug",
                               "puzzle_piece", "rotate_elem", "switch_elem", "totem_ceil", "totem_elem"};
  opts.layout.task_note = "tasks_note";
  opts.layout.tool_panel = "menu_hero";
  opts.layout.tool_panel_slide = "quest_menu_hero";
  opts.layout.tooltip_file = "data/menu/loading_menu.xml";
  opts.layout.tooltip = "tooltips_mess";
  // Every story picture stays as long as its caption takes to read at the
  // slide screen's rate.
  opts.slides = {"data/menu/slide_menu.xml", "data/menu/slide"};
  const data_check::result checked = data_check::check_game_folder(opts);
  EXPECT_TRUE(checked.problems.empty()) << "The game folder " << AMB_GAME_DIR << " has faults:\n"
                                        << lines(checked.problems);
  // The catalogue's seven sections, and the front end's resources in them.
  EXPECT_EQ(checked.sections, 7);
  EXPECT_GE(checked.resources, 60);

  unsetenv("SDL_VIDEODRIVER");
  unsetenv("SDL_AUDIODRIVER");
  ASSERT_EQ(chdir(old_cwd.c_str()), 0);
}

namespace {

// The numbers of a rectangle's attribute (corners left-bottom, left-top,
// right-bottom, right-top): its top and bottom.
std::pair<float, float> top_and_bottom(const std::string& xml, const std::string& element) {
  std::smatch m;
  const std::regex rect("rect=\"([-0-9.]+),([-0-9.]+),([-0-9.]+),([-0-9.]+),[^\"]*\">" + element + "\\b");
  if (!std::regex_search(xml, m, rect)) return {0.0f, 0.0f};
  return {std::stof(m[4]), std::stof(m[2])};
}

}  // namespace

TEST(GameData, TheCreditsShowSomeOfTheirTextAtEveryMomentOfTheirLoop) {
  const std::string game(AMB_GAME_DIR);
  const std::string menu = test_support::read_file(game + "/data/menu/credits_menu.xml");
  const std::string sets = test_support::read_file(game + "/data/menu/ani/menu.xml");
  const std::string font = test_support::read_file(game + "/data/fonts/text.xml");
  const std::string texts = test_support::read_file(std::string(AMB_SOURCE_DIR) + "/data/lang/en.txt");
  const auto [clip_top, clip_bottom] = top_and_bottom(menu, "clip");
  const float text_top = top_and_bottom(menu, "credits_text").first;
  ASSERT_LT(clip_top, clip_bottom);
  // The text's height in lines of the font that draws it.
  std::smatch m;
  ASSERT_TRUE(std::regex_search(texts, m, std::regex("\ncredits_text\t([^\n]*)")));
  const std::string text = m[1];
  int lines = 1;
  for (size_t at = text.find("\\n"); at != std::string::npos; at = text.find("\\n", at + 2)) ++lines;
  ASSERT_TRUE(std::regex_search(font, m, std::regex("ascent=\"(\\d+)\" descent=\"(\\d+)\" leading=\"(\\d+)\"")));
  const float height = lines * (std::stof(m[1]) + std::stof(m[2])) + (lines - 1) * std::stof(m[3]);
  // The loop's first and last key frames.
  const size_t from = sets.find("name=\"credits_play\"");
  ASSERT_NE(from, std::string::npos);
  const std::string sequence = sets.substr(from, sets.find("</sequence>", from) - from);
  std::vector<float> shifts;
  const std::regex key("tr=\"[-0-9.]+,([-0-9.]+)\"");
  for (auto it = std::sregex_iterator(sequence.begin(), sequence.end(), key); it != std::sregex_iterator(); ++it)
    shifts.push_back(std::stof((*it)[1]));
  ASSERT_GE(shifts.size(), 2u);
  // It starts with its first line at the window's bottom and ends with its
  // last leaving at the top: the panel is never blank for longer than a step.
  EXPECT_LE(text_top + shifts.front(), clip_bottom);
  EXPECT_GE(text_top + shifts.front(), clip_bottom - height / lines);
  EXPECT_GE(text_top + shifts.back() + height, clip_top);
  EXPECT_LE(text_top + shifts.back() + height, clip_top + height / lines);
}

// The pairs game's bugs sit on the table beside the open tiles' pictures: a
// bug must be seen to be alive. Each step of its idle animations is a frame
// its art has, clearly unlike the one before (a tenth of its pixels or more),
// and lasts at most half a second; the rules the hint button shows name the
// bugs, which are paired as the tiles are.
TEST(GameData, ThePairsGamesBugsStirThroughFramesTheirArtHasAndTheRulesNameThem) {
  const std::string game(AMB_GAME_DIR);
  const std::string level = test_support::read_file(game + "/data/menu/levels/minigames/ident.xml");
  const std::regex bug_element("<ident_bug ([^>]*)>([a-z_]+)</ident_bug>");
  int bugs = 0;
  for (auto it = std::sregex_iterator(level.begin(), level.end(), bug_element); it != std::sregex_iterator(); ++it) {
    ++bugs;
    const std::string attrs = (*it)[1], name = (*it)[2];
    std::smatch m;
    ASSERT_TRUE(std::regex_search(attrs, m, std::regex("img=\"([^\"]+)\""))) << name;
    std::string path = m[1];
    std::replace(path.begin(), path.end(), '\\', '/');
    ASSERT_TRUE(std::regex_search(attrs, m, std::regex("rows=\"(\\d+)\""))) << name;
    const int rows = std::stoi(m[1]);
    const std::string bytes = test_support::read_file(game + "/" + path);
    e_engine::s_tga_codec codec;
    e_engine::s_bitmap_info info;
    e_engine::s_bitmap_data* art =
        codec.decode(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), info);
    ASSERT_NE(art, nullptr) << path;
    const int w = info.width, h = info.height / rows;
    ASSERT_EQ(h * rows, int(info.height)) << path;
    // The share of pixels two frames (from 1) differ in.
    auto difference = [&](int a, int b) {
      int differ = 0;
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w * 4; x += 4) {
          const uint8_t* p = art->pixels + (size_t((a - 1) * h + y) * w) * 4 + x;
          const uint8_t* q = art->pixels + (size_t((b - 1) * h + y) * w) * 4 + x;
          int most = 0;
          for (int c = 0; c < 4; ++c) most = std::max(most, std::abs(int(p[c]) - int(q[c])));
          differ += most > 40 ? 1 : 0;
        }
      return float(differ) / float(w * h);
    };
    int idles = 0;
    const std::regex idle("idle_anim_\\d+=\"(\\d+),(\\d+),([0-9.]+)\"");
    for (auto a = std::sregex_iterator(attrs.begin(), attrs.end(), idle); a != std::sregex_iterator(); ++a) {
      ++idles;
      const int from = std::stoi((*a)[1]), to = std::stoi((*a)[2]);
      const float v = std::stof((*a)[3]);
      const std::string what = name + " " + (*a)[0].str();
      // The frame shown runs from `from` up to `to`, which it fades into.
      ASSERT_TRUE(from >= 1 && to > from && to <= rows) << what;
      for (int f = from; f < to; ++f) EXPECT_GE(difference(f, f + 1), 0.1f) << what << ": frames " << f << ", " << f + 1;
      // The slowest a frame may last: twice the step's 1 / ((to - from) v) per update step of 0.01 s.
      EXPECT_LE(0.02f * float(to - from) * v, 0.5f) << what;
    }
    EXPECT_GE(idles, 1) << name;
    e_engine::free_bitmap_data(art);
  }
  EXPECT_EQ(bugs, 4);
  const std::string texts = test_support::read_file(std::string(AMB_SOURCE_DIR) + "/data/lang/en.txt");
  std::smatch m;
  ASSERT_TRUE(std::regex_search(texts, m, std::regex("\nmg_ident_help\t([^\n]*)")));
  const std::string rules = m[1];
  EXPECT_NE(rules.find("ladybirds"), std::string::npos) << rules;
  EXPECT_NE(rules.find("beetles"), std::string::npos) << rules;
}
