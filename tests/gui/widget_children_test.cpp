// Widgets that keep a pointer to one of their children (the bar's knob, the
// list's selector, the player's waiting children) in the tree of a real GUI
// manager: when that child is deleted through the environment or moved away,
// the widget lets go of it, and the steps and draws after it touch only live
// objects (AddressSanitizer watches the reads).
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "engine/e_random.h"
#include "gui/gui_manager.h"
#include "gui/o_list.h"
#include "gui/o_player_animation.h"
#include "gui/o_progress.h"
#include "gui/o_sprite.h"
#include "widget_env.h"

using e_gui::s_obj;

namespace {

struct WidgetChildren : ::testing::Test {
  widget_test::image_app app;
  test_support::recording_graph graph;
  std::unique_ptr<e_gui::s_gui_manager> mgr;
  s_obj* root = nullptr;

  void SetUp() override {
    rnd_reset();
    app.graph = &graph;
    app.add_image("bar.tga", 200, 20);
    app.add_image("knob.tga", 10, 10);
    app.add_image("sel.tga", 100, 30);
    app.add_font("sans");
    mgr.reset(e_gui::create_gui_manager(&app));
    ASSERT_TRUE(mgr && mgr->init());
    root = mgr->get_root();
    auto seq = std::make_unique<e_gui::s_gui_manager::anim_controller::sequence>();
    seq->m_name = "wave";
    mgr->get_anim_controller()->add(std::move(seq));
  }
  void TearDown() override { mgr.reset(); }

  template <class T>
  T* make(const char* type, const e_gui::param_list& params) {
    T* obj = dynamic_cast<T*>(mgr->create_object(type));
    EXPECT_NE(obj, nullptr) << type;
    if (!obj) return nullptr;
    mgr->attach_object(root, obj);
    obj->apply_params(params);
    return obj;
  }
  // Update steps with a draw after each, as the frame loop runs them.
  void run(int steps) {
    for (int i = 0; i < steps; ++i) {
      mgr->update(10);
      mgr->flush_deleted();
      mgr->set_dirty();
      mgr->draw();
    }
  }
};

// How a child leaves its widget.
enum class leave { deleted, moved };

struct child_case {
  const char* what;
  // Builds the widget under the root; answers it and the child it points at.
  std::function<std::pair<s_obj*, s_obj*>(WidgetChildren&)> build;
  // Whether the widget still points at the child.
  std::function<bool(s_obj* widget, s_obj* child)> points_at;
};

const child_case cases[] = {
    {"the bar's knob",
     [](WidgetChildren& f) -> std::pair<s_obj*, s_obj*> {
       auto* bar = f.make<e_gui::s_progress>(
           "progress", {{"rect", "100,70,100,50,300,70,300,50"}, {"img", "bar.tga"}, {"img_center", "knob.tga"}});
       if (!bar) return {nullptr, nullptr};
       bar->f_target = 1.0f;
       return {bar, bar->p_knob};
     },
     [](s_obj* w, s_obj* c) { return static_cast<e_gui::s_progress*>(w)->p_knob == c; }},
    {"the list's selector",
     [](WidgetChildren& f) -> std::pair<s_obj*, s_obj*> {
       auto* list = f.make<e_gui::s_list>(
           "list", {{"rect", "0,60,0,0,100,60,100,0"}, {"font", "sans"}, {"img_selector", "sel.tga"}});
       if (!list) return {nullptr, nullptr};
       list->add_item(u"ab");  // selected: drawn over the selector
       list->add_item(u"cd");
       return {list, list->p_selector};
     },
     [](s_obj* w, s_obj* c) { return static_cast<e_gui::s_list*>(w)->p_selector == c; }},
    {"the player's waiting child",
     [](WidgetChildren& f) -> std::pair<s_obj*, s_obj*> {
       auto* player = f.make<e_gui::s_player_animation>("player_animation", {});
       if (!player) return {nullptr, nullptr};
       s_obj* waiting = new s_obj(f.mgr.get());
       s_obj* other = new s_obj(f.mgr.get());
       f.mgr->attach_object(player, waiting);
       f.mgr->attach_object(player, other);
       player->apply_params({{"name_animation", "wave"},
                             {"type_animation", "3"},
                             {"begin_delay", "1"},
                             {"delay_first_animation", "0.2,0.2"}});
       f.run(1);  // both children now wait 0.2 s
       return {player, waiting};
     },
     [](s_obj* w, s_obj* c) {
       for (const auto& wait : static_cast<e_gui::s_player_animation*>(w)->m_waits)
         if (wait.p_child == c) return true;
       return false;
     }},
};

}  // namespace

TEST_F(WidgetChildren, AChildThatLeavesIsNoLongerPointedAt) {
  for (const child_case& c : cases) {
    for (leave how : {leave::deleted, leave::moved}) {
      SCOPED_TRACE(std::string(c.what) + (how == leave::deleted ? ", deleted" : ", moved to the root"));
      const auto built = c.build(*this);
      s_obj* widget = built.first;
      s_obj* child = built.second;
      ASSERT_NE(widget, nullptr);
      ASSERT_NE(child, nullptr);
      ASSERT_TRUE(c.points_at(widget, child));
      run(2);

      if (how == leave::deleted) {
        mgr->delete_object(child);
        run(30);  // the flush after the first step deletes it
      } else {
        mgr->attach_object(root, child);
        const e_engine::s_point centre = child->m_center;
        const int32_t state = child->i_state;
        run(30);
        EXPECT_EQ(child->m_center.x, centre.x) << "the widget no longer moves it";
        EXPECT_EQ(child->m_center.y, centre.y);
        EXPECT_EQ(child->i_state, state) << "the widget no longer plays it";
      }
      EXPECT_FALSE(c.points_at(widget, child));
      // Presses on the widget reach no lost child either.
      const e_engine::s_point at = {200.0f, 60.0f};
      widget->on_mouse_down(&at, -1);
      widget->on_mouse_up(&at, -1);

      mgr->delete_object(widget);
      if (how == leave::moved) mgr->delete_object(child);
      mgr->flush_deleted();
    }
  }
}

TEST_F(WidgetChildren, ThePlayerStillPlaysTheChildrenThatStay) {
  const auto built = cases[2].build(*this);
  auto* player = static_cast<e_gui::s_player_animation*>(built.first);
  ASSERT_NE(player, nullptr);
  s_obj* other = player->m_children.back();
  mgr->delete_object(built.second);
  run(30);
  EXPECT_EQ(player->m_children.size(), 1u);
  EXPECT_EQ(other->i_state, e_engine::anim_playing) << "its wait ran out and it plays";
}
