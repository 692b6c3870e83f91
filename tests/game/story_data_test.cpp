// The story slides' and the diary's object files of data/ as the game builds
// them: every location's slides give each scene its caption, and the diary
// holds the two bookmarks its counters reveal.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <string>

#include "common/game_harness.h"
#include "common/work_folder.h"
#include "game/screens/menu_diary.h"
#include "game/screens/menu_slide.h"
#include "gui/o_button.h"
#include "gui/o_progress.h"

namespace {

using game_test::game_harness;

// The game's factory as far as these files need it.
e_gui::s_obj* story_types(const char* type_name, e_gui::i_gui_env* env) {
  // The slide creator is tried first, then the diary's; any other type becomes a plain object, so
  // every node of the two files builds and only the slide and diary parts are checked.
  if (e_gui::s_obj* made = create_slide_menu_object(type_name, env)) return made;
  if (e_gui::s_obj* made = create_diary_object(type_name, env)) return made;
  return new e_gui::s_obj(env);
}

// The keys of the UTF-8 language source.
std::set<std::string> text_keys(const std::string& path) {
  // Reads lines of the form "key<TAB>text". Empty lines, lines starting with '#' and lines without
  // a tab are skipped. The key is everything before the first tab, so "slide_text_1_1\tHello"
  // yields "slide_text_1_1".
  std::set<std::string> keys;
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    const size_t tab = line.find('\t');
    if (!line.empty() && line[0] != '#' && tab != std::string::npos) keys.insert(line.substr(0, tab));
  }
  return keys;
}

TEST(StoryData, EverySlideFileGivesEachSceneACaptionAndTheScreenItsParts) {
  const std::set<std::string> keys = text_keys(std::string(AMB_SOURCE_DIR) + "/data/lang/en.txt");
  // Locations 0 to 5, each with a fresh harness and work folder, so one location's user and screen
  // do not carry into the next.
  for (int location = 0; location <= 5; ++location) {
    SCOPED_TRACE(location);
    game_harness h;
    test_support::work_folder folder(AMB_SOURCE_DIR);
    h.set_fallback_creator(&story_types);
    h.add_user(u"Wren", location);
    auto* screen = dynamic_cast<s_menu_slide*>(h.load_data("data/menu/slide_menu.xml"));
    ASSERT_NE(screen, nullptr);
    EXPECT_TRUE(h.messages().empty());
    EXPECT_NE(screen->p_text_slide, nullptr);
    EXPECT_NE(screen->p_bar_preloading, nullptr);
    EXPECT_NE(screen->p_loading, nullptr);
    EXPECT_NE(screen->p_click_any_key, nullptr);
    EXPECT_NE(h.find("slide_menu/ucenter"), nullptr);
    int scenes = 0;
    // Only the scene slots that hold a scene are counted.
    for (const s_slide_scene* scene : screen->p_scenes) scenes += scene != nullptr;
    EXPECT_GE(scenes, 2);
    // Keys are numbered from 1 for both location and scene. With 3 scenes at location 0,
    // `slide_text_1_1` to `slide_text_1_3` must exist and `slide_text_1_4` must not, so the
    // captions match the scene count exactly.
    for (int k = 1; k <= scenes + 1; ++k) {
      const std::string key = "slide_text_" + std::to_string(location + 1) + "_" + std::to_string(k);
      EXPECT_EQ(keys.count(key), k <= scenes ? 1u : 0u) << key;
    }
  }
}

TEST(StoryData, TheDiaryHoldsTwoBookmarksWhoseCountersRevealEveryItem) {
  game_harness h;
  h.set_fallback_creator(&story_types);
  s_user_struct* user = h.add_user(u"Wren");
  // The counters are set before the diary loads, so the load reveals items by them; the test
  // expects 14 and 8 items to be the whole of each bookmark.
  user->bookmarks[0] = 14;  // every note
  user->bookmarks[1] = 8;   // every find
  auto* diary = dynamic_cast<s_menu_diary*>(h.load_data("data/menu/diary_menu.xml"));
  ASSERT_NE(diary, nullptr);
  ASSERT_EQ(diary->p_bookmarks.size(), 2u);
  EXPECT_NE(diary->p_btn_left, nullptr);
  EXPECT_NE(diary->p_btn_right, nullptr);
  EXPECT_NE(h.find_as<e_gui::s_button>("diary_menu/btn_exit"), nullptr);
  for (int b = 0; b < 2; ++b) {
    const s_bookmark_diary* bookmark = diary->p_bookmarks[static_cast<size_t>(b)];
    EXPECT_NE(h.find_as<e_gui::s_checkbox>("diary_menu/bm_" + std::to_string(b)), nullptr);
    int items = 0, shown = 0;
    for (const s_diary_page* page : bookmark->p_pages) {
      // No page may be empty, so the counted items are spread over pages that all hold something.
      EXPECT_FALSE(page->p_items.empty());
      for (const s_diary_item* item : page->p_items) {
        ++items;
        shown += item->i_show_state == show_state_showing;
      }
    }
    EXPECT_EQ(items, user->bookmarks[b]) << bookmark->m_object_name;
    EXPECT_EQ(shown, items);
    // The diary opens each bookmark on its last page.
    EXPECT_EQ(bookmark->i_cur_page, static_cast<int32_t>(bookmark->p_pages.size()) - 1);
  }
  // A counter above what a bookmark holds would log this, and none may.
  EXPECT_EQ(h.log().find("more than it holds"), std::string::npos);
}

}  // namespace
