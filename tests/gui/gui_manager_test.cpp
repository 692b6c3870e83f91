/*
 * Tests the GUI manager against a fake application and a recording renderer. The areas covered are
 * the hover walk and the focus rules, deferred deletion, the modal object, tree editing, the
 * catalogue forwarders, animation playback and sequence references, particle effect loading, the
 * order of the draw pass, and use from more than one thread. The GuiManager fixture builds and
 * initialises a manager over image_app and recording_graph. It attaches probe objects that write
 * entries as "name:entry" into one shared log, and helpers filter that log per object. The tests
 * rely on update running the hover walk and the animations, and on flush_deleted doing the actual
 * freeing.
 */
#include "gui/gui_manager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "common/fake_app.h"
#include "common/fake_image.h"
#include "common/recording_graph.h"
#include "common/test_support.h"
#include "gui/gui_probe.h"
#include "gui/gui_resource.h"

namespace {

using e_gui::s_gui_manager;
using e_gui::s_obj;
using gui_test::probe;
using strings = std::vector<std::string>;

// An application whose image loads answer fake images and whose releases
// are counted.
class image_app : public test_support::fake_app {
 public:
  // Every request is recorded under the lock, because section loaders call this from their own
  // threads. A name containing "missing" fails with null. Any other name gets a fresh 16x8 fake
  // image, kept in images and tagged with the name.
  e_engine::i_image* load_image(const char* name, bool) override {
    std::lock_guard<std::mutex> lock(m_lock);
    loaded.push_back(name);
    if (std::string(name).find("missing") != std::string::npos) return nullptr;
    images.emplace_back(new test_support::fake_image(16, 8));
    images.back()->name = name;
    return images.back().get();
  }
  // Releases are only recorded, never freed here, so tests compare released.size() with
  // images.size() to see how many loaded images went back.
  void release_image(e_engine::i_image* image) override {
    std::lock_guard<std::mutex> lock(m_lock);
    released.push_back(image);
  }

  strings loaded;
  std::vector<e_engine::i_image*> released;
  std::vector<std::unique_ptr<test_support::fake_image> > images;
  // Guards loaded, released and images against loader threads.
  std::mutex m_lock;
};

class GuiManager : public ::testing::Test {
 protected:
  // The renderer must be set before init; the setup test shows that init fails without one.
  void SetUp() override {
    app.graph = &graph;
    mgr.reset(e_gui::create_gui_manager(&app));
    ASSERT_TRUE(mgr);
    ASSERT_TRUE(mgr->init());
    root = mgr->get_root();
  }

  probe* add(const std::string& name, s_obj* parent = nullptr) {
    probe* p = new probe(mgr.get(), name, &log);
    mgr->attach_object(parent ? parent : root, p);
    return p;
  }
  // An object that never takes the focus, for tests that watch other things.
  probe* still(const std::string& name, s_obj* parent = nullptr) {
    probe* p = add(name, parent);
    // With b_use_focus cleared, the hover walk passes the object over and set_focus_object refuses
    // it, so its log holds only what the test sends it.
    p->b_use_focus = 0;
    return p;
  }
  // The manager reads this cursor position during the walk in each update step, not when it is
  // set.
  void cursor(float x, float y) {
    app.cursor.x = x;
    app.cursor.y = y;
  }
  // Log entries of one object, without its name.
  strings of(const std::string& name) const {
    // Matching on "name:" with the colon keeps "O" from picking up entries of "other" or "O2"; the
    // prefix is cut from each kept entry.
    strings out;
    for (const std::string& s : log)
      if (s.compare(0, name.size() + 1, name + ":") == 0) out.push_back(s.substr(name.size() + 1));
    return out;
  }
  using sequence = s_gui_manager::anim_controller::sequence;
  // A sequence of one track; with keys, the track moves "tr" x from 0 to 100.
  sequence* add_sequence(const std::string& name, bool keys = false) {
    // The keyed track goes from the default frame at t 0 to tr[0] 100 at t 1. With linear
    // interpolation, position 0.25 gives tr[0] 25.
    std::unique_ptr<sequence> seq(new sequence);
    seq->m_name = name;
    seq->resize(1);
    if (keys) {
      e_gui::s_frame_object_2d k0, k1;
      k1.t = 1.0f;
      k1.tr[0] = 100.0f;
      (*seq)[0].resize(2);
      (*seq)[0].set(0, k0);
      (*seq)[0].set(1, k1);
    }
    // The controller takes ownership. The raw pointer is used only while the controller still
    // lists the sequence.
    sequence* raw = seq.get();
    mgr->get_anim_controller()->add(std::move(seq));
    return raw;
  }
  size_t count(const std::string& name, const std::string& what) const {
    const strings entries = of(name);
    return static_cast<size_t>(std::count(entries.begin(), entries.end(), what));
  }
  // Update steps of 10 ms until the object's animation stops; their count.
  int play_out(const s_obj* obj) {
    int steps = 0;
    // The 10000-step cap keeps a loop or ping-pong, which never stops by itself, from hanging the
    // test. A one-second once animation takes 101 steps.
    while (obj->i_state == e_engine::anim_playing && steps < 10000) {
      mgr->update(10);
      ++steps;
    }
    return steps;
  }
  // Loops and ping-pongs go on until stopped, without a stop report.
  void expect_still_playing(const probe* obj) {
    // Message 22 is the stop report, which a looping or ping-pong animation never sends while it
    // plays.
    EXPECT_EQ(obj->i_state, e_engine::anim_playing);
    EXPECT_EQ(count(obj->m_object_name, "msg22"), 0u);
  }
  // Gives an empty string when there is no focus, so the result compares directly with the table
  // strings.
  static std::string focus_name(const s_obj* parent) { return parent->p_focus ? parent->p_focus->m_object_name : ""; }

  image_app app;
  test_support::recording_graph graph;
  strings log;
  std::unique_ptr<s_gui_manager> mgr;
  s_obj* root = nullptr;
};

// ---------------------------------------------------------------------------
// Construction and registration

TEST(GuiManagerSetup, RegistersWithTheApplicationAndBuildsTheRoot) {
  // Without an application there is no manager.
  EXPECT_EQ(e_gui::create_gui_manager(nullptr), nullptr);

  test_support::fake_app app;
  app.width = 640;
  app.height = 480;
  std::unique_ptr<s_gui_manager> mgr(e_gui::create_gui_manager(&app));
  // Creating the manager registers it as the application's listener; destroying it, at the end,
  // removes it again.
  EXPECT_EQ(app.get_listener(), mgr.get());
  EXPECT_FALSE(mgr->init()) << "no renderer";

  test_support::recording_graph graph;
  app.graph = &graph;
  ASSERT_TRUE(mgr->init());
  const s_obj* root = mgr->get_root();
  EXPECT_EQ(root->m_object_name, "_root_");
  // The root rectangle comes from the application's 640x480 size, as four corner pairs in this
  // order.
  const float rect[8] = {0, 480, 0, 0, 640, 480, 640, 0};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(root->m_rect[i], rect[i]) << i;
  EXPECT_EQ(mgr->get_graph(), &graph);
  EXPECT_EQ(mgr->get_root_color(), &mgr->get_root()->i_color);
  // Starting capacities: 16 delete queue slots, 100 emitters and 1000 particles.
  EXPECT_EQ(mgr->get_delete_queue_size(), 16u);
  EXPECT_EQ(mgr->get_particle_manager()->get_emmiter_count(), 100);
  EXPECT_EQ(mgr->get_particle_manager()->get_particle_count(), 1000);

  // The application never keeps a listener that is gone.
  mgr.reset();
  EXPECT_EQ(app.get_listener(), nullptr);
}

// Before init there is no root, and every update, draw, input and flush call must return without
// touching one.
TEST(GuiManagerSetup, InputBeforeInitDoesNothing) {
  test_support::fake_app app;
  std::unique_ptr<s_gui_manager> mgr(e_gui::create_gui_manager(&app));
  mgr->update(10);
  mgr->draw();
  mgr->on_left_down(0, 0);
  mgr->on_right_up(0, 0);
  mgr->on_char('a');
  mgr->notify_focused();
  mgr->flush_deleted();
  EXPECT_EQ(mgr->get_root(), nullptr);
  EXPECT_EQ(mgr->get_root_color(), nullptr);
}

// ---------------------------------------------------------------------------
// Hover walk and focus

TEST_F(GuiManager, HoverWalkFocusesTheTopmostChildUnderTheCursor) {
  // A spans x 0 to 200 and B spans x 100 to 300, so they overlap between 100 and 200; C lies
  // inside that overlap as B's child.
  probe* a = add("A")->place(0, 0, 200, 200);
  probe* b = add("B")->place(100, 0, 300, 200);
  add("C", b)->place(120, 50, 180, 150);
  a->b_use_focus = 1;

  struct row {
    float x, y;
    const char* root_focus;
    const char* b_focus;
    const char* last;
  };
  // Each row gives a cursor position and the expected focus of the root, of B, and the manager's
  // last focus after one update.
  const row rows[] = {
      {150, 100, "B", "C", "C"},  // the overlap goes to the later child, and on down to its child
      {150, 10, "B", "", ""},     // off C inside B: B's focus on C drops
      {50, 100, "A", "", "A"},
      {250, 100, "B", "", "B"},
      {500, 500, "", "", ""},     // off every child
  };
  // The rows run in order on one tree, so each one starts from the focus left by the row before.
  for (const row& r : rows) {
    cursor(r.x, r.y);
    mgr->update(10);
    EXPECT_EQ(focus_name(root), r.root_focus) << r.x << "," << r.y;
    EXPECT_EQ(focus_name(b), r.b_focus) << r.x << "," << r.y;
    EXPECT_EQ(mgr->get_last_focus() ? mgr->get_last_focus()->m_object_name : "", r.last) << r.x << "," << r.y;
  }
  // The loser hears event 17 first, then on_focus_lost.
  EXPECT_EQ(of("A"), (strings{"gained", "ev17(0)", "lost"}));
}

TEST_F(GuiManager, LeavingEveryChildKeepsOnlyAModalFocus) {
  probe* m = add("M")->place(0, 0, 100, 100);
  m->b_modal = 1;
  cursor(50, 50);
  EXPECT_EQ(mgr->get_focus_object(), nullptr) << "the walk does not give the focus to a modal child";
  EXPECT_TRUE(mgr->force_focus_object(m));
  // Leaving every child does not take away a focus held by a modal child; once b_modal is cleared,
  // the next walk drops that focus and the last focus too.
  cursor(500, 500);
  mgr->update(10);
  EXPECT_EQ(root->p_focus, m);
  EXPECT_EQ(of("M"), (strings{"gained"}));

  m->b_modal = 0;
  mgr->update(10);
  EXPECT_EQ(root->p_focus, nullptr);
  EXPECT_EQ(mgr->get_last_focus(), nullptr);
  EXPECT_EQ(of("M"), (strings{"gained", "ev17(0)", "lost"}));
}

TEST_F(GuiManager, AModalSiblingRefusesSetFocusButYieldsToForce) {
  probe* a = add("A")->place(0, 0, 100, 100);
  probe* b = add("B")->place(200, 0, 300, 100);
  add("Z")->place(400, 0, 500, 100);
  a->b_modal = 1;
  ASSERT_TRUE(mgr->set_focus_object(a));
  EXPECT_EQ(root->m_children.back(), a) << "a modal object that gains the focus comes to the top";

  // A modal sibling that holds the focus makes set_focus_object refuse another child, while
  // force_focus_object takes the focus from it.
  EXPECT_FALSE(mgr->set_focus_object(b));
  EXPECT_EQ(root->p_focus, a);
  EXPECT_TRUE(mgr->force_focus_object(b));
  EXPECT_EQ(root->p_focus, b);
  EXPECT_EQ(mgr->get_last_focus(), b);
  EXPECT_EQ(of("A"), (strings{"gained", "ev17(0)", "lost"}));

  // A focused child that will not let go refuses even the forced change.
  b->b_hold_focus = true;
  EXPECT_FALSE(mgr->force_focus_object(a));
  EXPECT_EQ(root->p_focus, b);
  EXPECT_TRUE(mgr->set_focus_object(b)) << "the focused child itself";
}

TEST_F(GuiManager, ObjectsNotDrawnOrNotUsingFocusAreRefused) {
  struct row {
    const char* what;
    std::function<void(probe* target, probe* holder)> prepare;
  };
  const row rows[] = {
      {"not drawn", [](probe* t, probe*) { t->enable_draw(false); }},
      {"parent not drawn", [](probe*, probe* holder) { holder->enable_draw(false); }},
      {"not using focus", [](probe* t, probe*) { t->b_use_focus = 0; }},
  };
  // Each row builds a fresh holder with O focused and a target T, then makes T ineligible. Both
  // the plain and the forced call must refuse it, and O must hear no loss.
  for (const row& r : rows) {
    log.clear();
    probe* holder = add("H");
    probe* old = add("O", holder);
    probe* target = add("T", holder);
    ASSERT_TRUE(mgr->set_focus_object(old));
    r.prepare(target, holder);
    EXPECT_FALSE(mgr->set_focus_object(target)) << r.what;
    EXPECT_FALSE(mgr->force_focus_object(target)) << r.what;
    EXPECT_EQ(holder->p_focus, old) << r.what;
    EXPECT_EQ(of("O"), (strings{"gained"})) << r.what;
    // Deleting the holder and flushing clears the tree before the next row.
    mgr->delete_object(holder);
    mgr->flush_deleted();
  }
}

TEST_F(GuiManager, ALeftPressMovesTheFocusFirstARightPressDoesNot) {
  add("A")->place(0, 0, 100, 100);
  add("B")->place(200, 0, 300, 100);
  cursor(50, 50);
  mgr->update(10);
  ASSERT_EQ(focus_name(root), "A");

  cursor(250, 50);
  // A right press and release go to the current focus, A, without a walk, even though the cursor
  // is over B.
  mgr->on_right_down(-1, -1);
  mgr->on_right_up(-1, -1);
  EXPECT_EQ(focus_name(root), "A");
  EXPECT_EQ(of("A"), (strings{"gained", "down1", "up1"}));

  mgr->on_mouse_move(-1, -1);
  EXPECT_EQ(focus_name(root), "A") << "moves wait for the update step's walk";
  // A left press runs the walk first, so B gains the focus and then receives the press and
  // release.
  mgr->on_left_down(-1, -1);
  mgr->on_left_up(-1, -1);
  EXPECT_EQ(focus_name(root), "B");
  EXPECT_EQ(of("B"), (strings{"gained", "down-1", "up-1"}));
}

TEST_F(GuiManager, KeysCharactersAndTheCloseNoticeGoToTheFocusedChild) {
  mgr->on_char('x');
  mgr->on_key_down(13);
  mgr->notify_focused();
  EXPECT_TRUE(log.empty()) << "nothing is focused";

  probe* a = add("A");
  ASSERT_TRUE(mgr->set_focus_object(a));
  // 200 reaches the child as ev15(-56): the character passes through a signed 8-bit value, 200 -
  // 256 = -56. 'a' arrives as 97.
  mgr->on_char(200);
  mgr->on_char('a');
  mgr->on_key_down(13);
  // The close notice reaches the focused child as event 16 with 0.
  mgr->notify_focused();
  EXPECT_EQ(of("A"), (strings{"gained", "ev15(-56)", "ev15(97)", "key13", "ev16(0)"}));
}

TEST_F(GuiManager, ClearFocusHandsTheFocusBackToWhatIsUnderTheCursor) {
  probe* a = add("A")->place(0, 0, 100, 100);
  probe* b = add("B")->place(200, 0, 300, 100);
  cursor(50, 50);
  ASSERT_TRUE(mgr->set_focus_object(b));
  // Clearing b's focus runs the walk again and hands the focus to A, under the cursor. A null
  // argument or the root itself changes nothing.
  mgr->clear_focus(b);
  EXPECT_EQ(root->p_focus, a);
  EXPECT_EQ(of("B"), (strings{"gained", "ev17(0)", "lost"}));
  mgr->clear_focus(nullptr);
  mgr->clear_focus(root);
  EXPECT_EQ(root->p_focus, a);
}

// ---------------------------------------------------------------------------
// Deferred deletion

TEST_F(GuiManager, DeletionFreesEachObjectOnceChildrenFirstReleaseFirst) {
  struct row {
    const char* what;
    strings queue;
    strings expected;
  };
  // Tree: P under the root with children C1 (holding G) and C2.
  const row rows[] = {
      {"parent then child", {"P", "C2"},
       {"C2:release", "C2:destroyed", "P:release", "C1:release", "G:release", "G:destroyed", "C1:destroyed",
        "P:destroyed"}},
      {"child then parent", {"C2", "P"},
       {"P:release", "C1:release", "G:release", "G:destroyed", "C1:destroyed", "C2:release", "C2:destroyed",
        "P:destroyed"}},
      {"the same object twice", {"C2", "C2"}, {"C2:release", "C2:destroyed"}},
      {"grandchild, parent, grandchild", {"G", "P", "G"},
       {"P:release", "C1:release", "G:release", "G:destroyed", "C1:destroyed", "C2:release", "C2:destroyed",
        "P:destroyed"}},
  };
  // Each row queues the named objects in order before a single flush. The expected lists fix the
  // order of the release and destroyed calls, with every object freed exactly once whatever the
  // duplicates or queued ancestors.
  for (const row& r : rows) {
    std::map<std::string, probe*> objects;
    objects["P"] = add("P");
    objects["C1"] = add("C1", objects["P"]);
    objects["G"] = add("G", objects["C1"]);
    objects["C2"] = add("C2", objects["P"]);
    log.clear();
    for (const std::string& name : r.queue) mgr->delete_object(objects[name]);
    EXPECT_TRUE(log.empty()) << r.what << ": nothing goes before the flush";
    mgr->flush_deleted();
    strings deletions;
    for (const std::string& s : log)
      if (s.find(":release") != std::string::npos || s.find(":destroyed") != std::string::npos)
        deletions.push_back(s);
    EXPECT_EQ(deletions, r.expected) << r.what;
    // Rows that never queue P leave it attached with its remaining children, so it is cleared here
    // and every row starts from an empty root.
    if (std::find(r.queue.begin(), r.queue.end(), "P") == r.queue.end()) {
      // P stays: clear it away for the next row.
      mgr->delete_object(objects["P"]);
      mgr->flush_deleted();
    }
    EXPECT_TRUE(root->m_children.empty()) << r.what;
  }
}

TEST_F(GuiManager, TheQueueGrowsBySixteenAndIsReusedAfterAFlush) {
  std::vector<probe*> objects;
  for (int i = 0; i < 40; ++i) objects.push_back(add("o" + std::to_string(i)));
  // The queue grows in steps of 16: the 17th entry takes it to 32, and 40 entries to 48, which is
  // 3 x 16.
  for (int i = 0; i < 16; ++i) mgr->delete_object(objects[i]);
  EXPECT_EQ(mgr->get_delete_queue_size(), 16u);
  mgr->delete_object(objects[16]);
  EXPECT_EQ(mgr->get_delete_queue_size(), 32u);
  for (int i = 17; i < 40; ++i) mgr->delete_object(objects[i]);
  EXPECT_EQ(mgr->get_delete_queue_size(), 48u);
  mgr->flush_deleted();
  for (int i = 0; i < 40; ++i) {
    const std::string name = "o" + std::to_string(i);
    EXPECT_EQ(of(name), (strings{"release", "destroyed"})) << name;
  }
  EXPECT_TRUE(root->m_children.empty());

  add("again");
  mgr->delete_object(root->m_children.front());
  mgr->flush_deleted();
  EXPECT_EQ(of("again"), (strings{"release", "destroyed"}));
  // The flush empties the queue but keeps its capacity of 48 for later deletions.
  EXPECT_EQ(mgr->get_delete_queue_size(), 48u);
}

TEST_F(GuiManager, AQueuedObjectStopsAtOnceAndLosesItsFocusAndPointers) {
  probe* a = add("A")->place(0, 0, 100, 100);
  cursor(50, 50);
  mgr->update(10);
  ASSERT_EQ(root->p_focus, a);
  ASSERT_EQ(mgr->get_last_focus(), a);

  // Queuing an object disables its drawing and updates and takes its focus away at once, but it
  // stays linked under the root until the flush.
  mgr->delete_object(a);
  EXPECT_FALSE(a->is_draw_enabled());
  EXPECT_FALSE(a->is_update_enabled());
  EXPECT_EQ(root->p_focus, nullptr);
  EXPECT_EQ(of("A"), (strings{"gained", "ev17(0)", "lost"}));
  EXPECT_EQ(root->m_children.size(), 1u) << "unlinked only at the flush";
  mgr->update(10);
  EXPECT_EQ(root->p_focus, nullptr) << "a queued object is not drawn, so it takes no focus";

  mgr->flush_deleted();
  EXPECT_TRUE(root->m_children.empty());
  // The flush also clears the manager's last focus, so no pointer to the freed object remains.
  EXPECT_EQ(mgr->get_last_focus(), nullptr) << "no pointer to a deleted object";
  EXPECT_EQ(mgr->get_focus_object(), nullptr);
}

// An object whose release queues another one, as screens do with helpers.
class queuing_probe : public probe {
 public:
  using probe::probe;
  // Queues a second object from inside release, which runs during the flush; the test expects B to
  // be freed in that same flush, after A.
  void release() override {
    probe::release();
    if (p_other) get_env()->delete_object(p_other);
  }
  s_obj* p_other = nullptr;
};

TEST_F(GuiManager, ObjectsQueuedWhileFlushingGoInTheSameFlush) {
  queuing_probe* a = new queuing_probe(mgr.get(), "A", &log);
  mgr->attach_object(root, a);
  a->p_other = add("B");
  mgr->delete_object(a);
  mgr->flush_deleted();
  EXPECT_EQ(log, (strings{"A:release", "A:destroyed", "B:release", "B:destroyed"}));
  EXPECT_TRUE(root->m_children.empty());
}

// ---------------------------------------------------------------------------
// The modal object

TEST_F(GuiManager, ModalObjectIsReplacedOnceAndDrawnOnTop) {
  probe* holder = add("H");
  probe* first = add("M1", holder);
  // Making H's child the modal object moves it to the top of the root's children, takes it out of
  // H, and leaves its drawing off.
  mgr->set_modal_object(first);
  EXPECT_EQ(mgr->get_modal_object(), first);
  EXPECT_EQ(first->p_parent, root);
  EXPECT_EQ(root->m_children.back(), first);
  EXPECT_TRUE(holder->m_children.empty());
  EXPECT_FALSE(first->b_draw) << "drawn once its owner switches it on";

  // Setting it again changes nothing.
  mgr->set_modal_object(first);
  mgr->flush_deleted();
  EXPECT_EQ(mgr->get_modal_object(), first);
  EXPECT_EQ(of("M1"), strings{});

  // The modal object receives send_modal_message values as event 100.
  mgr->send_modal_message(42);
  EXPECT_EQ(of("M1"), (strings{"ev100(42)"}));

  probe* second = add("M2");
  // Replacing the modal object sends the old one ev100(0) and queues it, so the flush frees it.
  mgr->set_modal_object(second);
  mgr->flush_deleted();
  EXPECT_EQ(of("M1"), (strings{"ev100(42)", "ev100(0)", "release", "destroyed"}));
  EXPECT_EQ(mgr->get_modal_object(), second);

  // Deleting the modal object clears the pointer.
  mgr->delete_object(second);
  mgr->flush_deleted();
  EXPECT_EQ(mgr->get_modal_object(), nullptr);
  // With no modal object, sending and drawing must do nothing.
  mgr->send_modal_message(1);
  mgr->draw();
}

// ---------------------------------------------------------------------------
// Tree editing

TEST_F(GuiManager, TreeEditing) {
  probe* a = add("A");
  probe* b = add("B");
  probe* c = add("C");
  add("grandchild", a);
  // The root's child names, joined in drawing order.
  auto order = [&]() {
    std::string s;
    for (s_obj* o : root->m_children) s += o->m_object_name;
    return s;
  };

  struct row {
    const char* what;
    std::function<void()> act;
    const char* expected;
  };
  // L starts without a parent. The rows run in sequence on this one tree, so each expectation
  // depends on the rows above it.
  probe* loose = new probe(mgr.get(), "L", &log);
  const row rows[] = {
      {"bring the last to the top", [&] { mgr->bring_to_top(c); }, "ABC"},
      {"send the first to the back", [&] { mgr->send_to_back(a); }, "ABC"},
      {"bring to the top", [&] { mgr->bring_to_top(a); }, "BCA"},
      {"send to the back", [&] { mgr->send_to_back(a); }, "ABC"},
      {"insert after a parentless sibling", [&] { mgr->insert_object_after(loose, a); }, "ABC"},
      {"insert after the middle", [&] { mgr->insert_object_after(b, loose); }, "ABLC"},
      {"detach", [&] { mgr->detach_object(loose); }, "ABC"},
      {"detach a parentless object", [&] { mgr->detach_object(loose); }, "ABC"},
      {"insert after the last", [&] { mgr->insert_object_after(c, loose); }, "ABCL"},
      {"attach an attached object moves it", [&] { mgr->attach_object(root, a); }, "BCLA"},
      {"null arguments", [&] {
         // Null arguments, and raising the root itself, leave the tree unchanged.
         mgr->attach_object(nullptr, a);
         mgr->attach_object(root, nullptr);
         mgr->insert_object_after(nullptr, a);
         mgr->insert_object_after(a, nullptr);
         mgr->bring_to_top(root);
         mgr->send_to_back(nullptr);
       }, "BCLA"},
  };
  for (const row& r : rows) {
    r.act();
    EXPECT_EQ(order(), r.expected) << r.what;
  }
  EXPECT_EQ(loose->p_parent, root);
  EXPECT_EQ(mgr->get_child(root, "C"), c);
  EXPECT_EQ(mgr->get_child(root, "grandchild"), nullptr) << "direct children only";
  EXPECT_EQ(mgr->get_child(a, "grandchild"), a->m_children.front());
  EXPECT_EQ(mgr->get_child(nullptr, "A"), nullptr);

  // Detaching the focused child takes the parent's focus away.
  ASSERT_TRUE(mgr->set_focus_object(b));
  log.clear();
  EXPECT_FALSE(mgr->detach_object(b));
  EXPECT_EQ(root->p_focus, nullptr);
  EXPECT_EQ(b->p_parent, nullptr);
  EXPECT_EQ(of("B"), (strings{"ev17(0)", "lost"}));
  mgr->delete_object(b);
}

TEST_F(GuiManager, AnObjectLeavingTheTreeWithTheFocusFromTheRootTellsItsFocusChain) {
  struct row {
    const char* what;
    std::function<void(s_obj*)> leave;
  };
  const row rows[] = {{"deleted", [&](s_obj* o) { mgr->delete_object(o); }},
                      {"detached", [&](s_obj* o) { mgr->detach_object(o); }}};
  // Each row builds two screens. Either deleting or detaching the screen on the root's focus chain
  // tells the end of that chain, thing, to drop its hover. kept only hears the loss.
  for (const row& r : rows) {
    SCOPED_TRACE(r.what);
    // The cursor rests on a thing of a screen: the focus runs root, screen, thing.
    probe* screen = add("screen")->place(0, 0, 500, 500);
    probe* thing = add("thing", screen)->place(100, 100, 200, 200);
    // Another screen keeps a focused child of its own, out of the root's chain.
    probe* other = add("other")->place(600, 0, 700, 100);
    probe* kept = add("kept", other)->place(600, 0, 700, 100);
    // kept is given its parent's focus directly, skipping set_focus_object, so it holds a focus
    // outside the root's chain and never hovered.
    other->p_focus = kept;
    cursor(150, 150);
    mgr->update(10);
    ASSERT_EQ(root->p_focus, screen);
    ASSERT_EQ(screen->p_focus, thing);
    log.clear();
    r.leave(screen);
    EXPECT_GT(count("thing", "ev17(0)"), 0u) << "what it showed for the hover goes";
    EXPECT_EQ(count("thing", "lost"), 1u);
    r.leave(kept);
    EXPECT_EQ(of("kept"), (strings{"lost"})) << "it showed nothing: nothing else is hidden";
    for (s_obj* o : {static_cast<s_obj*>(screen), static_cast<s_obj*>(kept), static_cast<s_obj*>(other)})
      mgr->delete_object(o);
    mgr->flush_deleted();
  }
}

// ---------------------------------------------------------------------------
// Catalogue forwarders

s_obj* game_creator(const char* type_name, e_gui::i_gui_env* env) {
  // Only "hero" is made here; for any other name the null answer stands, and create_object returns
  // it without falling back.
  if (std::string(type_name) != "hero") return nullptr;
  s_obj* obj = new s_obj(env);
  obj->m_type_name = "hero";
  obj->m_object_name = "made by the game";
  return obj;
}

TEST_F(GuiManager, CatalogueForwardersAnswerCleanlyBeforeAnyRead) {
  e_gui::s_gui_resource* catalogue = mgr->get_resource();
  EXPECT_FALSE(mgr->load_resources(nullptr));
  mgr->load_resources("missing\\resource");
  mgr->load_resources("missing\\resource");
  // A failed read, even when repeated, keeps the same catalogue object.
  EXPECT_EQ(mgr->get_resource(), catalogue) << "reading again keeps one catalogue";
  // Before any successful read, the forwarders answer 0 and empty strings.
  EXPECT_EQ(mgr->get_width(), 0);
  EXPECT_STREQ(mgr->get_game_name(), "");
  EXPECT_STREQ(mgr->get_language(), "");
  EXPECT_STREQ(mgr->get_text_file(0), "");

  // Without a creator, an unknown type name still gives a plain "object".
  std::unique_ptr<s_obj> plain(mgr->create_object("sprite_thing"));
  ASSERT_TRUE(plain);
  EXPECT_EQ(plain->m_type_name, "object") << "an unknown name without a creator makes a plain object";
  mgr->set_object_creator(game_creator);
  std::unique_ptr<s_obj> hero(mgr->create_object("hero"));
  EXPECT_EQ(hero->m_object_name, "made by the game");
  EXPECT_EQ(mgr->create_object("other"), nullptr) << "the game's answer is final";
  mgr->clear_object_creator();
  std::unique_ptr<s_obj> again(mgr->create_object("hero"));
  EXPECT_EQ(again->m_object_name, "");

  // Missing files give null, false or 0 and attach nothing to the root.
  EXPECT_EQ(mgr->load_object_file("missing.xml", root), nullptr);
  EXPECT_FALSE(mgr->load_object_file_into("missing.xml", root, root));
  EXPECT_EQ(mgr->load_object_tree("missing.sav"), nullptr);
  EXPECT_EQ(mgr->preload_section("main_section", nullptr, false), 0);
  EXPECT_TRUE(root->m_children.empty());
}

// ---------------------------------------------------------------------------
// Animations

// Update steps of `step_ms` until a time of 0 reaches `duration`, in the
// single-precision arithmetic of the animation services.
int steps_to_reach(float duration, uint32_t step_ms) {
  // Adds the step in float, as the animation code does. For example, 1.0 with 10 ms steps takes
  // 101 steps, not 100.
  float t = 0.0f;
  int steps = 0;
  do {
    t = t + static_cast<float>(step_ms) * 0.001f;
    ++steps;
  } while (t < duration);
  return steps;
}

TEST_F(GuiManager, AOnceAnimationEndsOnTheStepItsFloatTimeReachesTheDuration) {
  sequence* walk = add_sequence("walk");
  still("P");
  // O is P's child on track 7. Playing sends O messages 23 and 20 and a child50(7) start report,
  // which P also gets; the end sends child51(7) to both.
  probe* obj = still("O", root->m_children.front());
  obj->i_track = 7;

  mgr->play_anim(obj, 1.0f, "walk", e_engine::anim_once, 100.0f);
  EXPECT_EQ(of("O"), (strings{"msg23", "msg20", "child50(7)"}));
  EXPECT_EQ(of("P"), (strings{"child50(7)"}));
  EXPECT_EQ(walk->i_refs, 1);

  const int expected = steps_to_reach(1.0f, 10);
  EXPECT_EQ(expected, 101) << "0.01 added a hundred times stays below 1.0 in floats";
  EXPECT_EQ(play_out(obj), expected);
  // At the end the time is clamped to exactly the duration.
  EXPECT_EQ(obj->f_time, 1.0f);
  EXPECT_EQ(count("O", "msg22"), 1u);
  EXPECT_EQ(of("P"), (strings{"child50(7)", "child51(7)"}));
  EXPECT_EQ(of("O").back(), "child51(7)") << "the last frame is applied before the stop is told";

  // Stopped: further steps and stops change nothing.
  const size_t messages = log.size();
  for (int i = 0; i < 5; ++i) mgr->update(10);
  mgr->stop_anim(obj, 0.0f);
  EXPECT_EQ(obj->f_time, 1.0f);
  EXPECT_EQ(log.size(), messages);

  // The finished animation stays bound; the binding holds one reference
  // however often the object plays, it goes back with the object, and only
  // then may the sequence be unloaded.
  EXPECT_EQ(walk->i_refs, 1);
  EXPECT_EQ(obj->p_sequence, walk);
  // Unloading leaves a sequence in place while any object, stopped or playing, holds its
  // reference; playing it again does not add another reference.
  mgr->unload_ani_set("walk");
  EXPECT_EQ(mgr->get_anim_controller()->find("walk"), walk) << "held by a stopped object";
  mgr->play_anim(obj, 1.0f, "walk", e_engine::anim_once, 100.0f);
  mgr->play_anim(obj, 1.0f, "walk", e_engine::anim_once, 100.0f);
  EXPECT_EQ(walk->i_refs, 1);
  mgr->unload_ani_set("walk");
  EXPECT_EQ(mgr->get_anim_controller()->find("walk"), walk) << "held by an object";
  mgr->delete_object(obj);
  mgr->flush_deleted();
  EXPECT_EQ(walk->i_refs, 0);
  mgr->unload_ani_set("walk");
  EXPECT_EQ(mgr->get_anim_controller()->find("walk"), nullptr);
}

TEST_F(GuiManager, ALoopStartsAgainFromZeroAndNeverStops) {
  add_sequence("spin");
  probe* obj = still("O");
  // A loop of 0.1 s at 10 ms steps takes lap steps per pass, so 5 x lap steps must wrap exactly
  // five times.
  mgr->play_anim(obj, 0.1f, "spin", e_engine::anim_loop, 100.0f);
  const int lap = steps_to_reach(0.1f, 10);
  int wraps = 0;
  float before = 0.0f;
  for (int i = 0; i < 5 * lap; ++i) {
    mgr->update(10);
    if (obj->f_time < before) {
      ++wraps;
      EXPECT_EQ(obj->f_time, 0.0f) << "the overshoot is dropped";
      EXPECT_EQ(obj->f_last_frame, 0.0f);
    }
    before = obj->f_time;
  }
  EXPECT_EQ(wraps, 5);
  expect_still_playing(obj);
}

TEST_F(GuiManager, APingPongTurnsExactlyAtBothEnds) {
  add_sequence("swing");
  probe* obj = still("O");
  const float duration = 0.05f;
  // Legs of 0.05 s at 10 ms steps take about five steps each, so 60 steps give at least five turns
  // at each end.
  mgr->play_anim(obj, duration, "swing", e_engine::anim_ping_pong, 100.0f);
  int top = 0, bottom = 0;
  for (int i = 0; i < 60; ++i) {
    // The direction is read before the step so a turn during the step can be detected.
    const uint8_t backward = obj->b_backward;
    mgr->update(10);
    EXPECT_GE(obj->f_time, 0.0f);
    EXPECT_LE(obj->f_time, duration);
    if (!backward && obj->b_backward) {
      ++top;
      EXPECT_EQ(obj->f_time, duration);
    }
    if (backward && !obj->b_backward) {
      ++bottom;
      EXPECT_EQ(obj->f_time, 0.0f);
    }
  }
  EXPECT_GE(top, 5);
  EXPECT_GE(bottom, 5);
  expect_still_playing(obj);
}

TEST_F(GuiManager, FramesAreAppliedOnlyWhenTheFrameIndexRises) {
  add_sequence("slow");
  probe* obj = still("O");
  // At 10 frames a second, the frame index rises about once every ten 10 ms steps, so about ten of
  // the hundred steps apply a frame (message 23).
  mgr->play_anim(obj, 1.0f, "slow", e_engine::anim_once, 10.0f);
  log.clear();
  // Ten frames a second over one second: about one step in ten applies one.
  EXPECT_GE(play_out(obj), 100);
  EXPECT_LE(count("O", "msg23"), 12u);
  EXPECT_GE(count("O", "msg23"), 9u);
}

TEST_F(GuiManager, AChangedRateAppliesFramesAtTheNewRateFromWhereTheTimeIs) {
  add_sequence("s");
  const int32_t modes[] = {e_engine::anim_once, e_engine::anim_loop, e_engine::anim_ping_pong};
  for (int32_t mode : modes) {
    for (const bool backward : {false, true}) {
      // Only ping-pong plays backward, so the backward run is done for that mode alone.
      if (backward && mode != e_engine::anim_ping_pong) continue;
      probe* obj = still("O");
      // Starting halfway through a 2 s animation, 50 steps of 10 ms move the time 0.5 s, to 1.5,
      // or to 0.5 when playing backward, with about five frames applied at the rate of 10.
      mgr->play_anim(obj, 2.0f, "s", mode, 100.0f);
      obj->b_backward = backward ? 1 : 0;
      obj->f_time = 1.0f;
      mgr->set_anim_rate(obj, 10.0f);
      log.clear();
      // Ten frames a second for half a second, time and direction kept.
      for (int i = 0; i < 50; ++i) mgr->update(10);
      EXPECT_NEAR(obj->f_time, backward ? 0.5f : 1.5f, 1e-3f) << mode;
      // (Float time lands a tenth on either side of a step.)
      EXPECT_NEAR(double(count("O", "msg23")), 5.0, 1.0) << mode << " backward " << backward;
      // Back to every step.
      mgr->set_anim_rate(obj, 100.0f);
      log.clear();
      for (int i = 0; i < 10; ++i) mgr->update(10);
      EXPECT_EQ(count("O", "msg23"), 10u) << mode << " backward " << backward;
      mgr->delete_object(obj);
      mgr->flush_deleted();
    }
  }
}

TEST_F(GuiManager, AZeroStepReappliesTheFrameInEveryMode) {
  add_sequence("s");
  const int32_t modes[] = {e_engine::anim_once, e_engine::anim_loop, e_engine::anim_ping_pong};
  for (int32_t mode : modes) {
    probe* obj = still("O");
    mgr->play_anim(obj, 1.0f, "s", mode, 100.0f);
    for (int i = 0; i < 3; ++i) mgr->update(10);
    const float time = obj->f_time;
    log.clear();
    // A zero-millisecond step keeps the time but still applies the current frame once.
    mgr->update_anim(obj, 0);
    EXPECT_EQ(obj->f_time, time) << mode;
    EXPECT_EQ(of("O"), (strings{"msg23"})) << mode;
    mgr->delete_object(obj);
    mgr->flush_deleted();
  }
}

TEST_F(GuiManager, StopAnimMovesTheKeyFrameOnlyForPositionsInsideTheAnimation) {
  sequence* s = add_sequence("s");
  struct row {
    float position;
    bool moves;
  };
  // The stop position is a fraction of the duration. Inside [0, 1] it sets the time to position x
  // duration (0.5 gives 1.0 for 2 s) and applies that frame; outside, the time and frame stay.
  // Every stop reports once to the object and to the parent on track 3.
  const row rows[] = {{2.0f, false}, {-1.0f, false}, {0.0f, true}, {0.5f, true}, {1.0f, true}};
  for (const row& r : rows) {
    still("P");
    probe* obj = still("O", root->m_children.back());
    obj->i_track = 3;
    mgr->play_anim(obj, 2.0f, "s", e_engine::anim_once, 100.0f);
    for (int i = 0; i < 30; ++i) mgr->update(10);
    const float time = obj->f_time;
    log.clear();
    mgr->stop_anim(obj, r.position);
    EXPECT_EQ(obj->i_state, e_engine::anim_stopped) << r.position;
    EXPECT_EQ(obj->f_time, r.moves ? r.position * 2.0f : time) << r.position;
    EXPECT_EQ(count("O", "msg23"), r.moves ? 1u : 0u) << r.position;
    EXPECT_EQ(count("O", "msg22"), 1u) << r.position;
    EXPECT_EQ(of("P"), (strings{"child51(3)"})) << r.position;

    log.clear();
    mgr->stop_anim(obj, 0.0f);
    EXPECT_TRUE(log.empty()) << "stopping a stopped animation does nothing";
    EXPECT_EQ(s->i_refs, 1) << "a stopped object keeps its one reference";
    EXPECT_EQ(obj->p_sequence, s);
    mgr->delete_object(root->m_children.back());
    mgr->flush_deleted();
    EXPECT_EQ(s->i_refs, 0) << r.position;
  }
}

TEST_F(GuiManager, AnObjectPlayingWithoutASequenceCountsAsStopped) {
  probe* obj = still("O");
  // As restored from a save whose sequence is not loaded.
  obj->i_state = e_engine::anim_playing;
  obj->i_mode = e_engine::anim_once;
  obj->f_duration = 1.0f;
  mgr->update(10);
  EXPECT_EQ(obj->i_state, e_engine::anim_stopped);
  obj->i_state = e_engine::anim_playing;
  mgr->stop_anim(obj, 0.5f);
  EXPECT_EQ(obj->i_state, e_engine::anim_stopped);
  EXPECT_TRUE(of("O").empty());
}

TEST_F(GuiManager, SequenceBindingAndPositions) {
  sequence* a = add_sequence("a", true);
  sequence* b = add_sequence("b", true);
  probe* obj = still("O");

  // Unknown names change nothing.
  mgr->play_anim(obj, 1.0f, "unknown", e_engine::anim_loop, 100.0f);
  mgr->set_anim(obj, "unknown");
  EXPECT_EQ(obj->p_sequence, nullptr);
  EXPECT_EQ(obj->i_state, e_engine::anim_stopped);
  EXPECT_TRUE(log.empty());

  // set_anim binds and poses without playing; a new binding gives the old back.
  mgr->set_anim(obj, "a");
  // set_anim binds "a" and poses the object (message 23) without starting it; playing "b" next
  // gives a's reference back.
  EXPECT_EQ(of("O"), (strings{"msg23"}));
  EXPECT_EQ(obj->i_state, e_engine::anim_stopped);
  mgr->play_anim(obj, 2.0f, "b", e_engine::anim_once, 100.0f);
  EXPECT_EQ(a->i_refs, 0);
  EXPECT_EQ(b->i_refs, 1);

  mgr->set_anim_pos(obj, 0.25f);
  // Position 0.25 of 2 s sets the time to 0.5, which on the keyed track puts tr[0] at 25.
  EXPECT_EQ(obj->f_time, 0.5f);
  EXPECT_EQ(mgr->get_anim_pos(obj), 0.25f);
  EXPECT_EQ(obj->m_frame.tr[0], 25.0f);

  // Stopped, the object still stands on its track: positions, message 23
  // included, place it there.
  mgr->stop_anim(obj, -1.0f);
  ASSERT_EQ(obj->i_state, e_engine::anim_stopped);
  log.clear();
  mgr->set_anim_pos(obj, 0.75f);
  EXPECT_EQ(obj->f_time, 1.5f);
  EXPECT_EQ(obj->m_frame.tr[0], 75.0f);
  // Setting the time directly and sending the frame message poses by time: 0.2 of 2 s is 0.1 of
  // the way, so tr[0] is 10.
  obj->f_time = 0.2f;
  obj->on_message(gui_anim_frame);
  EXPECT_EQ(obj->m_frame.tr[0], 10.0f);
  EXPECT_EQ(count("O", "msg23"), 2u);

  // A zero duration has no inside: the end pose, never a NaN.
  mgr->play_anim(obj, 0.0f, "a", e_engine::anim_once, 100.0f);
  // A zero duration poses the end frame, tr[0] 100, and reports position 0, without dividing by
  // the zero duration.
  EXPECT_EQ(obj->m_frame.tr[0], 100.0f);
  EXPECT_EQ(mgr->get_anim_pos(obj), 0.0f);
  mgr->set_anim_pos(obj, 0.5f);
  EXPECT_FALSE(std::isnan(obj->m_frame.tr[0]));
  mgr->update(10);
  EXPECT_EQ(obj->i_state, e_engine::anim_stopped);
  EXPECT_EQ(obj->f_time, 0.0f);
  for (float v : obj->m_frame.corners) EXPECT_FALSE(std::isnan(v));
}

// ---------------------------------------------------------------------------
// Particle effects and the draw passes

const char* const effect_text =
    "<emmiter name=\"spark\" time_life=\"1\">"
    "<particle name=\"dot\" file_tex=\"img\\\" path_tex=\"dot.tga\">"
    "<grafik name=\"delta_cnt_min\" enabled=\"1\">0:2;</grafik><grafik name=\"delta_cnt_max\">0:2;</grafik>"
    "<grafik name=\"delta_life_min\" enabled=\"1\">0:1;</grafik><grafik name=\"delta_life_max\">0:1;</grafik>"
    "<grafik name=\"alpha\" enabled=\"1\">0:200;</grafik>"
    "<grafik name=\"color\" enabled=\"1\">0:(255,100,51);</grafik>"
    "</particle>"
    "<particle name=\"glow\" file_tex=\"img\\\" path_tex=\"glow.tga\" add_enabled=\"1\">"
    "<grafik name=\"delta_cnt_min\" enabled=\"1\">0:1;</grafik><grafik name=\"delta_cnt_max\">0:1;</grafik>"
    "<grafik name=\"delta_life_min\" enabled=\"1\">0:1;</grafik><grafik name=\"delta_life_max\">0:1;</grafik>"
    "</particle>"
    "<particle name=\"dark\" file_tex=\"img\\\" path_tex=\"missing.tga\">"
    "<grafik name=\"delta_cnt_min\" enabled=\"1\">0:1;</grafik><grafik name=\"delta_cnt_max\">0:1;</grafik>"
    "<grafik name=\"delta_life_min\" enabled=\"1\">0:1;</grafik><grafik name=\"delta_life_max\">0:1;</grafik>"
    "</particle>"
    "</emmiter>";

TEST_F(GuiManager, LoadEmmiterGivesEveryKindWithoutAnImageItsImageOnce) {
  const std::string dir = test_support::temp_dir();
  test_support::write_file(dir + "fx.xml", effect_text);
  // A missing file loads no images.
  EXPECT_FALSE(mgr->load_emmiter((dir + "none.xml").c_str()));
  EXPECT_TRUE(app.loaded.empty());

  ASSERT_TRUE(mgr->load_emmiter((dir + "fx.xml").c_str()));
  strings loaded = app.loaded;
  std::sort(loaded.begin(), loaded.end());
  // Each kind's image name is its file_tex folder followed by path_tex. "missing.tga" fails, so
  // "dark" keeps no image.
  EXPECT_EQ(loaded, (strings{"img\\dot.tga", "img\\glow.tga", "img\\missing.tga"}));
  const auto* dot = mgr->get_particle_storage()->find_emmiter("spark")->find_particle("dot");
  ASSERT_NE(dot->p_image, nullptr);
  EXPECT_EQ(dot->f_image_w, 16.0f);
  EXPECT_EQ(dot->f_image_h, 8.0f);

  // Loading again asks only for the kind still without an image.
  app.loaded.clear();
  ASSERT_TRUE(mgr->load_emmiter((dir + "fx.xml").c_str()));
  EXPECT_EQ(app.loaded, (strings{"img\\missing.tga"}));

  // The manager gives every image back when it goes.
  mgr.reset();
  // Only the two images that loaded go back.
  EXPECT_EQ(app.released.size(), 2u);
}

TEST_F(GuiManager, DrawPassDrawsTheTreeThenUntaggedParticlesThenTheModalObject) {
  const std::string dir = test_support::temp_dir();
  test_support::write_file(dir + "fx.xml", effect_text);
  ASSERT_TRUE(mgr->load_emmiter((dir + "fx.xml").c_str()));

  // The root's color and its translation of (10, 20) carry into every particle's expected color
  // and corners below.
  root->i_color = 0x80FF8040u;
  mat3_set_translation(root->m_matrix, 10.0f, 20.0f);
  add("A")->place(0, 0, 50, 50);
  probe* modal = add("M")->place(60, 0, 90, 30);
  mgr->set_modal_object(modal);
  modal->enable_draw(true);

  const e_engine::s_point at = {100.0f, 100.0f};
  mgr->start_emmiter(&at, "spark");
  // This second effect, started directly on the particle manager with 5 and an empty string, gives
  // the four tagged particles that the manager's pass skips.
  mgr->get_particle_manager()->start_emmiter(300.0f, 300.0f, "spark", 5, "");
  mgr->update(10);

  graph.clear();
  mgr->set_dirty();
  mgr->draw();
  EXPECT_FALSE(mgr->is_dirty());

  // Expected: A, then M in the tree; each untagged particle whose kind has
  // an image; blending back to alpha; M again on top. The pass, the
  // particles and the modal object each start unclipped.
  strings expected = {"clear_clip_rect", "draw_quad", "draw_quad", "clear_clip_rect"};
  struct drawn {
    float quad[8];
    int color[4];
    const void* image;
  };
  std::vector<drawn> particles;
  int tagged = 0;
  for (const auto* p = mgr->get_particle_manager()->get_first_particle(); p; p = p->p_next) {
    if (p->i_owner != 0) {
      ++tagged;
      continue;
    }
    // A kind without an image, like "dark", is skipped in the pass.
    if (!p->p_settings->p_image) continue;
    expected.push_back(p->p_settings->add_enabled ? "set_blend_add" : "set_blend_alpha");
    expected.push_back("set_color");
    expected.push_back("draw_image_frame_unsnapped");
    drawn d;
    // The corners go round the particle; the picture's quad takes them as
    // corners 0, 1, 3, 2.
    const int order[4] = {0, 1, 3, 2};
    for (int i = 0; i < 4; ++i) {
      // The root translation of (10, 20) is added to each corner.
      d.quad[2 * i] = p->f_x + p->corners[2 * order[i]] + 10.0f;
      d.quad[2 * i + 1] = p->f_y + p->corners[2 * order[i] + 1] + 20.0f;
    }
    const float value[4] = {p->f_alpha, p->f_red, p->f_green, p->f_blue};
    const int channel[4] = {0x80, 0xFF, 0x80, 0x40};
    // Each channel is the root channel times the rounded particle value, divided by 255 in
    // integers. For example, root alpha 0x80 (128) with particle alpha 200 gives 128 x 200 / 255 =
    // 100.
    for (int i = 0; i < 4; ++i) d.color[i] = channel[i] * static_cast<int>(std::lround(value[i])) / 255;
    d.image = p->p_settings->p_image;
    particles.push_back(d);
  }
  expected.push_back("set_blend_alpha");
  expected.push_back("clear_clip_rect");
  expected.push_back("draw_quad");
  ASSERT_EQ(particles.size(), 3u) << "two dots and a glow";
  EXPECT_EQ(tagged, 4);
  EXPECT_EQ(graph.names(), expected);

  size_t next = 0;
  for (const test_support::graph_call& call : graph.calls) {
    if (call.name != "draw_image_frame_unsnapped") continue;
    const drawn& d = particles[next++];
    EXPECT_EQ(call.image, d.image);
    for (int i = 0; i < 8; ++i) EXPECT_FLOAT_EQ(call.args[i], d.quad[i]) << i;
    EXPECT_EQ(call.args[8], 1.0);
    EXPECT_EQ(call.args[9], 1.0);
  }
  next = 0;
  for (const test_support::graph_call& call : graph.calls) {
    if (call.name != "set_color") continue;
    const drawn& d = particles[next++];
    for (int i = 0; i < 4; ++i) EXPECT_EQ(call.args[i], d.color[i]) << i;
  }

  // A modal object switched off is drawn by neither pass.
  modal->enable_draw(false);
  graph.clear();
  mgr->draw();
  // A modal object that is switched off is drawn by neither pass, so only A's quad remains.
  EXPECT_EQ(graph.count("draw_quad"), 1u);
}

// Section loaders read effect files on their own threads while the main
// thread runs, starts and draws effects.
class GuiManagerThreads : public GuiManager {};

// The cursor poll thread marks the tree for redrawing while the main thread
// draws: the flag is shared between the two.
TEST_F(GuiManagerThreads, TheRedrawFlagIsSetFromAnotherThreadWhileFramesAreDrawn) {
  std::atomic<bool> stop{false};
  // The poller keeps setting the flag while the main thread draws whenever it finds the flag set.
  std::thread poller([&] {
    while (!stop) mgr->set_dirty();
  });
  for (int i = 0; i < 200; ++i)
    if (mgr->is_dirty()) mgr->draw();
  stop = true;
  poller.join();
  // After the poller stops, a set followed by a draw must leave the flag clear.
  mgr->set_dirty();
  mgr->draw();
  EXPECT_FALSE(mgr->is_dirty());
}

// Four threads each load a file that repeats the shared "spark" kinds and adds one kind of its
// own, while the main thread starts, updates and draws effects. Each kind keeps one image, and the
// extra images of kinds loaded more than once go back.
TEST_F(GuiManagerThreads, LoadersGiveKindsImagesWhileEffectsRun) {
  const std::string dir = test_support::temp_dir();
  const int loaders = 4;
  for (int i = 0; i < loaders; ++i) {
    const std::string n = std::to_string(i);
    // Every file names the shared effect "spark" and one of its own.
    test_support::write_file(dir + "fx" + n + ".xml",
                             std::string(effect_text) + "<emmiter name=\"own" + n +
                                 "\" time_life=\"0.05\"><particle name=\"k\" file_tex=\"img\\\" path_tex=\"k" + n +
                                 ".tga\"><grafik name=\"delta_cnt_min\" enabled=\"1\">0:1;</grafik>"
                                 "<grafik name=\"delta_cnt_max\">0:1;</grafik>"
                                 "<grafik name=\"delta_life_min\" enabled=\"1\">0:0.05;</grafik>"
                                 "<grafik name=\"delta_life_max\">0:0.05;</grafik></particle></emmiter>");
  }
  std::vector<std::thread> threads;
  for (int i = 0; i < loaders; ++i)
    threads.emplace_back([this, dir, i] { EXPECT_TRUE(mgr->load_emmiter((dir + "fx" + std::to_string(i) + ".xml").c_str())); });
  const e_engine::s_point at = {100.0f, 100.0f};
  for (int step = 0; step < 200; ++step) {
    mgr->start_emmiter(&at, "spark");
    // The own effects cycle by step, so early steps may name an effect that no loader has read
    // yet.
    mgr->start_emmiter(&at, ("own" + std::to_string(step % loaders)).c_str());
    mgr->update(10);
    mgr->draw();
  }
  for (std::thread& t : threads) t.join();

  // Each kind kept one image; the images of kinds served twice went back.
  const auto* storage = mgr->get_particle_storage();
  for (int i = 0; i < loaders; ++i)
    EXPECT_NE(storage->find_emmiter("own" + std::to_string(i))->find_particle("k")->p_image, nullptr) << i;
  // "dark" never gets an image, so the kept images are dot, glow and each file's "k".
  const size_t kept = 2 + loaders;  // dot, glow and every "k"
  const size_t loaded_images = app.images.size();
  EXPECT_EQ(app.released.size(), loaded_images - kept);
  mgr.reset();
  // Destroying the manager gives back every image it still held.
  EXPECT_EQ(app.released.size(), loaded_images);
}

}  // namespace
