// The registry of script handles: small ids, kept for an object's life,
// dropped with the object, checked for kind; deletions on other threads.
#include "game/base/script_handles.h"

#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <vector>

#include "common/fake_app.h"
#include "common/fake_gui_env.h"
#include "common/recording_graph.h"
#include "game/base/activatable.h"
#include "gui/gui_manager.h"
#include "gui/o_button.h"
#include "gui/o_sprite.h"

namespace {

using e_gui::s_obj;

// The sprite also implements i_activatable, so one object answers both a class check and an
// interface check through object_as.
struct switchable : e_gui::s_sprite, i_activatable {
  using s_sprite::s_sprite;
  void activate() override {}
  void deactivate() override {}
};

TEST(ScriptHandles, AnObjectKeepsItsHandleForLifeAndLosesItWhenDeleted) {
  test_support::fake_gui_env env;
  std::unique_ptr<s_obj> first(new s_obj(&env));
  std::unique_ptr<s_obj> second(new s_obj(&env));
  // The count is compared against a baseline rather than zero, because the registry is
  // process-wide and may already hold entries.
  const size_t before = script_handles::count();

  const int32_t h1 = script_handles::handle_of(first.get());
  const int32_t h2 = script_handles::handle_of(second.get());
  EXPECT_GT(h1, 0);
  EXPECT_GT(h2, 0);
  EXPECT_NE(h1, h2);
  EXPECT_EQ(script_handles::handle_of(first.get()), h1);
  EXPECT_EQ(script_handles::object_of(h1), first.get());
  EXPECT_EQ(script_handles::count(), before + 2);

  // Deleting the object drops its entry, so its old handle resolves to null and the count falls by
  // one.
  first.reset();
  EXPECT_EQ(script_handles::object_of(h1), nullptr);
  EXPECT_EQ(script_handles::count(), before + 1);
  // A new object, even at the same address, never gets the dropped handle.
  first.reset(new s_obj(&env));
  EXPECT_NE(script_handles::handle_of(first.get()), h1);
  EXPECT_EQ(script_handles::object_of(h1), nullptr);

  // Null maps to handle 0, and zero, negative and never-issued ids all resolve to null.
  EXPECT_EQ(script_handles::handle_of(nullptr), 0);
  for (int32_t none : {0, -1, 987654}) EXPECT_EQ(script_handles::object_of(none), nullptr) << none;
}

TEST(ScriptHandles, TheKindIsCheckedAgainstClassesAndInterfaces) {
  test_support::fake_gui_env env;
  std::unique_ptr<e_gui::s_button> button(new e_gui::s_button(&env));
  std::unique_ptr<switchable> sprite(new switchable(&env));
  const int32_t hb = script_handles::handle_of(button.get());
  const int32_t hs = script_handles::handle_of(sprite.get());
  // A button passes as its base sprite, but a sprite never passes as a button.
  EXPECT_EQ(script_handles::object_as<e_gui::s_sprite>(hb), button.get());
  EXPECT_EQ(script_handles::object_as<e_gui::s_button>(hs), nullptr);
  // The interface check goes by i_activatable itself: switchable has it and the button does not.
  EXPECT_EQ(script_handles::object_as<i_activatable>(hs), sprite.get());
  EXPECT_EQ(script_handles::object_as<i_activatable>(hb), nullptr);
}

TEST(ScriptHandles, ASubtreeDeletedByTheManagerTakesItsHandlesAlong) {
  test_support::fake_app app;
  test_support::recording_graph graph;
  app.graph = &graph;
  std::unique_ptr<e_gui::s_gui_manager> mgr(e_gui::create_gui_manager(&app));
  ASSERT_TRUE(mgr->init());
  auto* top = new s_obj(mgr.get());
  mgr->attach_object(mgr->get_root(), top);
  // One top object with three children, each having one child, gives seven handles, all taken
  // before any deletion.
  std::vector<int32_t> handles{script_handles::handle_of(top)};
  for (int i = 0; i < 3; ++i) {
    auto* child = new s_obj(mgr.get());
    mgr->attach_object(top, child);
    auto* grandchild = new s_obj(mgr.get());
    mgr->attach_object(child, grandchild);
    handles.push_back(script_handles::handle_of(child));
    handles.push_back(script_handles::handle_of(grandchild));
  }
  const int32_t root = script_handles::handle_of(mgr->get_root());
  // delete_object only queues the subtree, so every handle stays valid until flush_deleted drops
  // all seven and leaves the root's.
  mgr->delete_object(top);
  for (int32_t h : handles) EXPECT_NE(script_handles::object_of(h), nullptr);  // queued, still alive
  mgr->flush_deleted();
  for (int32_t h : handles) EXPECT_EQ(script_handles::object_of(h), nullptr);
  EXPECT_EQ(script_handles::object_of(root), mgr->get_root());
}

// A loader thread may throw away objects while the main thread hands out
// handles.
TEST(ScriptHandlesThreads, ObjectsDeletedOnAnotherThreadLeaveTheRegistryWhole) {
  test_support::fake_gui_env env;
  constexpr int count = 200;
  std::vector<s_obj*> doomed;
  std::vector<int32_t> doomed_handles;
  // All 200 doomed objects are registered before the thread starts, so their removals race only
  // with the kept objects' new registrations.
  for (int i = 0; i < count; ++i) {
    doomed.push_back(new s_obj(&env));
    doomed_handles.push_back(script_handles::handle_of(doomed.back()));
  }
  std::thread loader([&doomed] {
    // Plain delete on the loader thread removes each handle there, as the first test shows for
    // deletion on the main thread.
    for (s_obj* obj : doomed) delete obj;
  });
  std::vector<std::unique_ptr<s_obj> > kept;
  std::vector<int32_t> kept_handles;
  for (int i = 0; i < count; ++i) {
    kept.emplace_back(new s_obj(&env));
    kept_handles.push_back(script_handles::handle_of(kept.back().get()));
  }
  loader.join();
  // After join, each deleted handle is gone and each kept handle still maps to its own object, so
  // no entry was lost or swapped.
  for (int32_t h : doomed_handles) EXPECT_EQ(script_handles::object_of(h), nullptr);
  for (int i = 0; i < count; ++i) EXPECT_EQ(script_handles::object_of(kept_handles[size_t(i)]), kept[size_t(i)].get());
}

}  // namespace
