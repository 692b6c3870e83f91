// The task list: five lines under the panel's top edge, tasks added at the
// top, disabled ones sinking below the open ones, removed ones leaving no
// gap, with their effects, sound and messages, and the panel's record.
#include "game/quest/quest_task_panel.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/e_font.h"
#include "panel_env.h"

namespace {

using quest_game::s_game_task_panel;
using quest_game::s_task;
using strings = std::vector<std::string>;

const char task_sound[] = "data\\sound\\quest\\q_to_task.ogg";

struct tasks_fixture {
  panel_test::panel_env env;
  s_game_task_panel* panel = nullptr;

  explicit tasks_fixture(const std::string& attrs = "font=\"tasks\" mode=\"1\" line_height=\"20\"") {
    for (const char* t : {"a", "b", "c", "d", "e", "f", "g"})
      env.app.keys[std::string("t_") + t] = u"task " + std::u16string(1, char16_t(t[0]));
    env.app.keys["t_blank"] = u"";
    panel =
        env.load_as<s_game_task_panel>("<quest_task_panel_game " + attrs + " " + panel_test::rect(100, 10, 400, 110) +
                                       ">panel_tasks</quest_task_panel_game>");
  }
  // The lines from the top: the task's name, "~" after a disabled one, ""
  // for a free line.
  strings lines() const {
    strings out;
    for (s_task* t : panel->tasks)
      out.push_back(!t ? "null" : t->is_free() ? "" : t->m_object_name + (t->enabled ? "" : "~"));
    return out;
  }
  // Tasks named by capitals, each with the key of its small letter.
  void add(std::initializer_list<const char*> names) {
    for (const char* name : names) panel->add_task(name, std::string("t_") + char(name[0] + 32));
  }
  // Saves the panel and reads it back in its place.
  bool reload() {
    panel = dynamic_cast<s_game_task_panel*>(env.reload(panel));
    return panel != nullptr;
  }
  size_t line_children() const {
    size_t n = 0;
    for (e_gui::s_obj* c : panel->m_children) n += dynamic_cast<s_task*>(c) != nullptr;
    return n;
  }
};

TEST(TaskList, AFreshPanelMakesFiveFreeLinesUnderItsTopEdge) {
  tasks_fixture f;
  ASSERT_NE(f.panel, nullptr);
  EXPECT_EQ(f.lines(), (strings{"", "", "", "", ""}));
  EXPECT_EQ(f.line_children(), 5u);
  s_task* third = f.panel->tasks[2];
  // Corners left-bottom, left-top, right-bottom, right-top.
  EXPECT_EQ(std::vector<float>(third->m_rect, third->m_rect + 8),
            (std::vector<float>{100, 70, 100, 50, 400, 70, 400, 50}));
  EXPECT_EQ(third->i_mode, 1);
  EXPECT_EQ(third->m_font_name, "tasks");
  EXPECT_EQ(third->m_object_name, "__task_empty");
  // A second initialisation (the scene initialises the panel again) makes
  // no more lines.
  EXPECT_TRUE(f.panel->init_object(false));
  EXPECT_EQ(f.line_children(), 5u);
  EXPECT_TRUE(f.env.messages().empty());
}

TEST(TaskList, TasksComeInAtTheTopAndDisabledOnesSinkBelowTheOpen) {
  tasks_fixture f;
  ASSERT_NE(f.panel, nullptr);
  s_game_task_panel& p = *f.panel;
  f.add({"A", "B", "C"});
  EXPECT_EQ(f.lines(), (strings{"C", "B", "A", "", ""}));
  EXPECT_EQ(p.tasks[0]->m_text, u"task c");
  EXPECT_EQ(p.tasks[2]->get_text(), u"task a");
  EXPECT_EQ(f.env.played(task_sound), 3u);
  const auto added = f.env.effects("add_task");
  ASSERT_EQ(added.size(), 3u);
  for (const auto& at : added) EXPECT_EQ(std::make_pair(at.x, at.y), std::make_pair(250.0f, 20.0f));

  p.enable_task("C", 0);
  EXPECT_EQ(f.lines(), (strings{"B", "A", "C~", "", ""}));
  EXPECT_EQ(p.tasks[2]->i_color >> 24, 125u);
  EXPECT_EQ(p.tasks[0]->i_color >> 24, 255u);
  p.enable_task("C", 1);
  EXPECT_EQ(f.lines(), (strings{"B", "A", "C", "", ""}));
  p.enable_task("C", 0);
  p.add_task("D", "t_d");
  EXPECT_EQ(f.lines(), (strings{"D", "B", "A", "C~", ""}));

  p.del_task("B");
  EXPECT_EQ(f.lines(), (strings{"D", "A", "C~", "", ""}));
  const auto removed = f.env.effects("del_task");
  ASSERT_EQ(removed.size(), 1u);
  EXPECT_EQ(removed[0].y, 40.0f);  // where B stood, line 1
  EXPECT_EQ(p.tasks[3]->m_text, u"");
  EXPECT_EQ(p.tasks[3]->i_color >> 24, 255u);

  // Ignored: a name already shown, names not shown, a sixth task.
  p.add_task("D", "t_e");
  p.del_task("nobody");
  p.enable_task("nobody", 0);
  EXPECT_EQ(f.lines(), (strings{"D", "A", "C~", "", ""}));
  p.add_task("E", "t_e");
  p.add_task("F", "t_f");
  const size_t sounds = f.env.played(task_sound);
  p.add_task("G", "t_g");
  EXPECT_EQ(f.lines(), (strings{"F", "E", "D", "A", "C~"}));
  EXPECT_EQ(f.env.played(task_sound), sounds);
  EXPECT_TRUE(f.env.messages().empty());
}

TEST(TaskList, AKeyWithoutTextShowsTheMessageAndAddsNothing) {
  for (const char* key : {"t_missing", "t_blank"}) {
    tasks_fixture f;
    f.panel->add_task("A", "t_a");
    f.panel->add_task("X", key);
    EXPECT_EQ(f.lines(), (strings{"A", "", "", "", ""})) << key;
    EXPECT_EQ(f.env.messages(), strings{"Please add text for task 'X' (key text -'" + std::string(key) + "')"});
    EXPECT_EQ(f.env.played(task_sound), 1u);
    EXPECT_EQ(f.env.effects("add_task").size(), 1u);
  }
}

TEST(TaskList, WithoutAFontThePanelDoesNotStart) {
  tasks_fixture f("line_height=\"20\"");
  EXPECT_EQ(f.env.messages(), strings{"Cannot initiate task panel"});
  if (f.panel) {
    EXPECT_EQ(f.line_children(), 0u);
  }
}

TEST(TaskList, ASavedPanelComesBackWithItsLinesFontAndAlpha) {
  tasks_fixture f;
  f.add({"A", "B", "C"});
  f.panel->enable_task("B", 0);
  ASSERT_EQ(f.lines(), (strings{"C", "A", "B~", "", ""}));

  ASSERT_TRUE(f.reload());
  s_game_task_panel* back = f.panel;
  EXPECT_EQ(f.lines(), (strings{"C", "A", "B~", "", ""}));
  EXPECT_EQ(f.line_children(), 5u);
  ASSERT_NE(back->font, nullptr);
  EXPECT_STREQ(back->font->get_name(), "tasks");
  EXPECT_EQ(back->line_height, 20.0f);
  EXPECT_EQ(back->mode, 1);
  EXPECT_EQ(back->tasks[0]->get_text(), u"task c");
  EXPECT_EQ(back->tasks[2]->i_color >> 24, 125u);
  // It goes on working.
  back->del_task("A");
  back->add_task("D", "t_d");
  EXPECT_EQ(f.lines(), (strings{"D", "C", "B~", "", ""}));
  EXPECT_TRUE(f.env.messages().empty());

  // Every font reference goes back with the tree.
  f.env.mgr.reset();
  EXPECT_EQ(f.env.app.font_refs(), 0);
}

TEST(TaskList, ADamagedSaveGetsItsMissingLinesAndItsOrderBack) {
  tasks_fixture f;
  f.add({"A", "B", "C"});
  f.panel->enable_task("C", 0);
  // Two free lines lost, and the top line emptied without closing the gap:
  // the record holds three lines, "", "A" and "C~".
  for (int i : {3, 4}) f.env.mgr->delete_object(f.panel->tasks[i]);
  f.env.mgr->flush_deleted();
  f.panel->tasks[0]->clear_task();
  ASSERT_EQ(f.lines(), (strings{"", "A", "C~", "null", "null"}));

  ASSERT_TRUE(f.reload());
  EXPECT_EQ(f.lines(), (strings{"A", "C~", "", "", ""}));
  EXPECT_EQ(f.line_children(), 5u);
  EXPECT_EQ(f.panel->tasks[4]->m_rect[3], 90.0f);  // the rebuilt line 4 in its place
  f.add({"D", "E", "F"});
  EXPECT_EQ(f.lines(), (strings{"F", "E", "D", "A", "C~"}));
}

}  // namespace
