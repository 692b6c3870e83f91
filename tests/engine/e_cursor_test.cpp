#include "engine/e_cursor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "common/fake_app.h"
#include "common/fake_image.h"
#include "common/recording_graph.h"
#include "common/test_support.h"
#include "engine/e_log.h"

using e_cursor::s_cursor_mgr;
using e_engine::s_point;

namespace {

// An application whose image loads come from a table of fake images, with
// the references it handed out and took back.
class cursor_app : public test_support::fake_app {
 public:
  std::map<std::string, std::unique_ptr<test_support::fake_image>> files;
  std::map<std::string, int> refs;
  std::vector<std::string> released;
  std::atomic<int> invalidates{0};

  void add_file(const std::string& name, uint32_t w, uint32_t h) {
    auto img = std::make_unique<test_support::fake_image>(w, h);
    img->name = name;
    files[name] = std::move(img);
  }
  e_engine::i_image* load_image(const char* name, bool) override {
    std::lock_guard<std::mutex> lock(m);
    auto it = files.find(name ? name : "");
    if (it == files.end()) return nullptr;
    ++refs[it->first];
    return it->second.get();
  }
  void release_image(e_engine::i_image* img) override {
    std::lock_guard<std::mutex> lock(m);
    if (!img) return;
    released.push_back(img->get_name());
    --refs[img->get_name()];
  }
  void invalidate() override { ++invalidates; }

 private:
  std::mutex m;
};

// The rows the cursor and the icon were drawn with, from the last draw.
std::vector<double> drawn_rows(const test_support::recording_graph& g) {
  std::vector<double> rows;
  for (const auto& c : g.calls)
    if (c.name == "draw_image_frame") rows.push_back(c.args.back());
  return rows;
}

struct CursorMgr : ::testing::Test {
  cursor_app app;
  s_cursor_mgr mgr{&app};
  platform::cursor_snapshot snap;
  bool query_ok = true;
  test_support::recording_graph graph;

  CursorMgr() {
    app.add_file("arrow.tga", 32, 128);  // 4 rows of 32 x 32
    app.add_file("wait.tga", 32, 128);
    app.add_file("tool.tga", 16, 64);  // 4 rows of 16 x 16
    mgr.set_cursor_query([this](platform::cursor_snapshot* s) {
      *s = snap;
      return query_ok;
    });
    // Windowed, the cursor at (100, 50) of the client area.
    snap.x = 100;
    snap.y = 50;
  }
  // The rows drawn by one frame.
  std::vector<double> frame() {
    graph.clear();
    mgr.draw(&graph);
    return drawn_rows(graph);
  }
  // The row of the cursor after each of n update steps.
  std::vector<double> steps(int n) {
    std::vector<double> rows;
    for (int i = 0; i < n; ++i) {
      mgr.update(10);
      std::vector<double> f = frame();
      rows.push_back(f.empty() ? 0 : f[0]);
    }
    return rows;
  }
};

}  // namespace

TEST_F(CursorMgr, MapsTheSystemCursorIntoGamePixels) {
  s_point p;
  mgr.get_pos(&p);
  EXPECT_EQ(p.x, -100.0f);
  EXPECT_EQ(p.y, -100.0f);
  EXPECT_FALSE(mgr.is_inside());
  query_ok = false;
  mgr.poll();
  mgr.get_pos(&p);
  EXPECT_EQ(p.x, -100.0f) << "nothing known yet";
  EXPECT_FALSE(mgr.is_inside());

  // An 800 x 600 game. Full screen on 1280 x 800 the picture is 1066.67 wide
  // from x 106.67; on 1280 x 1024 it is 960 high from y 32.
  struct {
    const char* what;
    bool windowed;
    int out_w, out_h;
    float x, y;
    float gx, gy;
    bool inside;
  } cases[] = {
      {"windowed client point", true, 800, 600, 10, 20, 10, 20, true},
      {"windowed top-left", true, 800, 600, 0, 0, 0, 0, true},
      {"windowed last pixel", true, 800, 600, 799, 599, 799, 599, true},
      {"windowed right edge", true, 800, 600, 800, 300, 800, 300, false},
      {"windowed drag above the window", true, 800, 600, 100, -5, 100, -5, false},
      {"windowed ignores a stale full-screen placement", true, 1280, 800, 10, 20, 10, 20, true},
      {"wider desktop, centre", false, 1280, 800, 640, 400, 400, 300, true},
      {"wider desktop, left bar", false, 1280, 800, 50, 400, -42.5f, 300, false},
      {"wider desktop, last bar pixel", false, 1280, 800, 106, 400, -0.5f, 300, false},
      {"wider desktop, first picture pixel", false, 1280, 800, 107, 400, 0.25f, 300, true},
      {"wider desktop, right bar", false, 1280, 800, 1230, 400, 842.5f, 300, false},
      {"taller desktop, centre", false, 1280, 1024, 640, 512, 400, 300, true},
      {"taller desktop, top bar", false, 1280, 1024, 640, 10, 400, -13.75f, false},
      {"taller desktop, top-left of the picture", false, 1280, 1024, 0, 32, 0, 0, true},
      {"taller desktop, first row of the bottom bar", false, 1280, 1024, 640, 992, 400, 600, false},
      {"taller desktop, bottom bar", false, 1280, 1024, 640, 1000, 400, 605, false},
      {"same-shaped desktop", false, 1600, 1200, 1599, 0, 799.5f, 0, true},
  };
  query_ok = true;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    app.windowed = c.windowed;
    snap.picture = platform::compute_placement(800, 600, c.out_w, c.out_h);
    snap.x = c.x;
    snap.y = c.y;
    mgr.poll();
    mgr.get_pos(&p);
    EXPECT_NEAR(p.x, c.gx, 1e-3);
    EXPECT_NEAR(p.y, c.gy, 1e-3);
    EXPECT_EQ(mgr.is_inside(), c.inside);
  }

  // A failed query keeps the last position and counts as outside.
  app.windowed = true;
  snap.x = 30;
  snap.y = 40;
  mgr.poll();
  ASSERT_TRUE(mgr.is_inside());
  query_ok = false;
  snap.x = 500;
  mgr.poll();
  mgr.get_pos(&p);
  EXPECT_EQ(p.x, 30.0f);
  EXPECT_EQ(p.y, 40.0f);
  EXPECT_FALSE(mgr.is_inside());
}

TEST_F(CursorMgr, PlacesAndDrawsCursorAndIconAtThePolledPosition) {
  const s_point cursor_offset{-4, -2}, icon_offset{10, 12};
  ASSERT_TRUE(mgr.add_cursor("arrow", "arrow.tga", 0.25f, true, &cursor_offset, 4));
  ASSERT_TRUE(mgr.add_icon("tool", "tool.tga", 0.25f, true, &icon_offset, 4));
  mgr.show_image_cursor(true);
  mgr.poll();
  ASSERT_TRUE(mgr.is_inside());
  EXPECT_TRUE(frame().empty()) << "no cursor set yet";
  mgr.set_cursor_and_icon("arrow", "tool");
  EXPECT_EQ(mgr.get_cursor_name(), std::string("arrow"));

  frame();
  ASSERT_EQ(graph.names(), (std::vector<std::string>{"set_color", "draw_image_frame", "draw_image_frame"}));
  EXPECT_EQ(graph.calls[0].args, (std::vector<double>{255, 255, 255, 255}));
  const auto& cursor = graph.calls[1];
  const auto& icon = graph.calls[2];
  EXPECT_EQ(cursor.image, app.files["arrow.tga"].get());
  EXPECT_EQ(icon.image, app.files["tool.tga"].get());
  // Corners (left, bottom), (left, top), (right, bottom), (right, top), then column 1 and row 1.
  EXPECT_EQ(cursor.args, (std::vector<double>{96, 80, 96, 48, 128, 80, 128, 48, 1, 1}));
  // The icon also moves by half the cursor's offset.
  EXPECT_EQ(icon.args, (std::vector<double>{108, 77, 108, 61, 124, 77, 124, 61, 1, 1}));

  // Every poll places the sprites again and asks for a redraw.
  int before = app.invalidates.load();
  snap.x = 200;
  mgr.poll();
  EXPECT_GT(app.invalidates.load(), before);
  frame();
  EXPECT_EQ(graph.calls[1].args[0], 196);

  // Nothing is drawn while the image cursor is off or the cursor is outside.
  mgr.show_image_cursor(false);
  EXPECT_TRUE(frame().empty());
  mgr.show_image_cursor(true);
  snap.x = 900;
  mgr.poll();
  EXPECT_TRUE(frame().empty());
}

TEST_F(CursorMgr, LoopingCursorShowsItsRowsInOrderAndWraps) {
  ASSERT_TRUE(mgr.add_cursor("arrow", "arrow.tga", 0.25f, true, nullptr, 4));
  mgr.show_image_cursor(true);
  mgr.set_cursor("arrow");
  EXPECT_EQ(frame(), (std::vector<double>{1}));
  EXPECT_EQ(steps(13), (std::vector<double>{2, 2, 2, 2, 3, 3, 3, 3, 4, 4, 4, 1, 2}));
}

TEST_F(CursorMgr, OneShotCursorRestsPlaysOnceOnResetAndStops) {
  ASSERT_TRUE(mgr.add_cursor("wait", "wait.tga", 0.5f, false, nullptr, 4));
  mgr.show_image_cursor(true);
  mgr.set_cursor("wait");
  EXPECT_EQ(steps(3), (std::vector<double>{1, 1, 1})) << "rests on its first frame";
  mgr.reset_cursor_anim();
  EXPECT_EQ(steps(8), (std::vector<double>{2, 2, 3, 3, 4, 1, 1, 1}));
}

TEST_F(CursorMgr, ChoosingKeepsALoopingFrameAndRewindsAOneShot) {
  ASSERT_TRUE(mgr.add_cursor("arrow", "arrow.tga", 0.25f, true, nullptr, 4));
  ASSERT_TRUE(mgr.add_cursor("wait", "wait.tga", 0.5f, false, nullptr, 4));
  mgr.show_image_cursor(true);
  mgr.set_cursor("wait");
  mgr.reset_cursor_anim();
  mgr.update(10);
  mgr.update(10);
  mgr.set_cursor("arrow");  // the one-shot stops where it stands
  EXPECT_EQ(steps(5), (std::vector<double>{2, 2, 2, 2, 3}));
  mgr.set_cursor("wait");
  EXPECT_EQ(steps(2), (std::vector<double>{1, 1})) << "rewound and not playing";
  mgr.set_cursor("arrow");
  EXPECT_EQ(steps(1), (std::vector<double>{3})) << "the looping cursor goes on where it was";
}

TEST_F(CursorMgr, IconNeitherMovesNorDrawsWithoutACursor) {
  ASSERT_TRUE(mgr.add_cursor("arrow", "arrow.tga", 0.0f, true, nullptr, 4));
  ASSERT_TRUE(mgr.add_icon("tool", "tool.tga", 0.25f, true, nullptr, 4));
  mgr.show_image_cursor(true);
  mgr.set_icon("tool");
  for (int i = 0; i < 6; ++i) mgr.update(10);
  EXPECT_TRUE(frame().empty());
  mgr.set_cursor("arrow");
  EXPECT_EQ(frame(), (std::vector<double>{1, 1})) << "the icon has not advanced";
  mgr.update(10);
  EXPECT_EQ(frame(), (std::vector<double>{1, 2}));
  // The icon's reset keeps its frame.
  mgr.reset_icon_anim();
  EXPECT_EQ(frame(), (std::vector<double>{1, 2}));
}

TEST_F(CursorMgr, NamesDuplicatesFailedImagesAndRemovingTheIcon) {
  std::string log_path = test_support::temp_dir() + "log.txt";
  create_log(log_path.c_str(), true);
  EXPECT_STREQ(mgr.get_cursor_name(), "");

  // A name is taken once; the second add loads nothing.
  ASSERT_TRUE(mgr.add_cursor("arrow", "arrow.tga", 0.25f, true, nullptr, 4));
  EXPECT_FALSE(mgr.add_cursor("arrow", "wait.tga", 0.25f, true, nullptr, 4));
  ASSERT_TRUE(mgr.add_icon("tool", "tool.tga", 0.25f, true, nullptr, 4));
  EXPECT_FALSE(mgr.add_icon("tool", "arrow.tga", 0.25f, true, nullptr, 4));
  EXPECT_EQ(app.refs["wait.tga"], 0);
  EXPECT_EQ(app.refs["arrow.tga"], 1);

  // An image that does not load refuses the sprite and leaves the name free.
  EXPECT_FALSE(mgr.add_cursor("broken", "missing.tga", 0.25f, true, nullptr, 4));
  EXPECT_FALSE(mgr.add_icon("broken", "missing.tga", 0.25f, true, nullptr, 4));
  close_log();
  std::string log = test_support::read_file(log_path);
  EXPECT_NE(log.find("> cursor 'broken': image 'missing.tga' not loaded\n"), std::string::npos) << log;
  EXPECT_NE(log.find("> icon 'broken': image 'missing.tga' not loaded\n"), std::string::npos) << log;

  mgr.show_image_cursor(true);
  mgr.set_cursor_and_icon("arrow", "tool");
  frame();
  ASSERT_EQ(graph.count("draw_image_frame"), 2u);
  EXPECT_EQ(graph.calls[1].image, app.files["arrow.tga"].get()) << "the first add stays";

  // An unknown cursor leaves the active one; an unknown or empty icon removes the icon.
  mgr.set_cursor("broken");
  EXPECT_STREQ(mgr.get_cursor_name(), "arrow");
  EXPECT_EQ(frame().size(), 2u);
  for (const char* name : {"broken", "", static_cast<const char*>(nullptr)}) {
    mgr.set_icon("tool");
    mgr.set_icon(name);
    EXPECT_EQ(frame().size(), 1u) << (name ? name : "null");
  }
  EXPECT_TRUE(mgr.add_cursor("broken", "wait.tga", 0.25f, true, nullptr, 4));
}

TEST(CursorMgrLife, DestructionGivesEveryImageBack) {
  cursor_app app;
  app.add_file("a.tga", 8, 8);
  app.add_file("b.tga", 8, 8);
  {
    s_cursor_mgr mgr(&app);
    ASSERT_TRUE(mgr.add_icon("tool", "b.tga", 0, false, nullptr, 1));
    ASSERT_TRUE(mgr.add_cursor("arrow", "a.tga", 0, false, nullptr, 1));
    EXPECT_FALSE(mgr.add_cursor("arrow", "a.tga", 0, false, nullptr, 1));
  }
  EXPECT_EQ(app.released, (std::vector<std::string>{"a.tga", "b.tga"})) << "cursors, then icons";
  EXPECT_EQ(app.refs["a.tga"], 0);
  EXPECT_EQ(app.refs["b.tga"], 0);
}

// The destructor waits for the poll thread, here inside a slow poll.
TEST(CursorMgrThreads, DestructionWaitsForAPollInProgress) {
  cursor_app app;
  std::atomic<bool> entered{false}, finished{false};
  auto* mgr = new s_cursor_mgr(&app);
  mgr->set_cursor_query([&](platform::cursor_snapshot*) {
    if (entered.exchange(true)) return false;
    // The first poll lasts until the destructor has begun.
    test_support::wait_until([&] { return !mgr->is_running(); });
    finished = true;
    return false;
  });
  ASSERT_TRUE(mgr->start());
  ASSERT_TRUE(test_support::wait_until([&] { return entered.load(); }));
  delete mgr;
  EXPECT_TRUE(finished.load()) << "the manager went away under a running poll";
}

// Polls from the poll thread, the main thread and loader threads run one at a
// time, while loaders add and choose sprites and the main thread animates and
// draws them.
TEST(CursorMgrThreads, ConcurrentPollsNeverInterleave) {
  cursor_app app;
  for (int i = 0; i < 8; ++i) app.add_file("c" + std::to_string(i) + ".tga", 32, 128);
  s_cursor_mgr mgr(&app);
  std::atomic<int> running{0}, overlaps{0}, polls{0};
  mgr.set_cursor_query([&](platform::cursor_snapshot* s) {
    if (running.fetch_add(1) != 0) ++overlaps;
    int n = ++polls;
    std::this_thread::yield();
    s->x = float(n % 800);
    s->y = float(n % 600);
    running.fetch_sub(1);
    return true;
  });
  ASSERT_TRUE(mgr.start());
  mgr.show_image_cursor(true);

  std::atomic<int> done{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 3; ++t)
    threads.emplace_back([&] {
      for (int i = 0; i < 2000; ++i) mgr.poll();
      ++done;
    });
  threads.emplace_back([&] {
    for (int i = 0; i < 8; ++i) {
      std::string name = "c" + std::to_string(i);
      mgr.add_cursor(name.c_str(), (name + ".tga").c_str(), 0.25f, i % 2 == 0, nullptr, 4);
      mgr.add_icon(name.c_str(), (name + ".tga").c_str(), 0.25f, true, nullptr, 4);
      mgr.set_cursor_and_icon(name.c_str(), i % 3 ? name.c_str() : "");
      mgr.reset_cursor_anim();
    }
    ++done;
  });
  test_support::recording_graph graph;
  while (done.load() < 4) {
    mgr.update(10);
    graph.clear();
    mgr.draw(&graph);
    s_point p;
    mgr.get_pos(&p);
    mgr.get_cursor_name();
    mgr.poll();
  }
  for (auto& t : threads) t.join();
  EXPECT_EQ(overlaps.load(), 0);
  EXPECT_GT(polls.load(), 0);
  EXPECT_STREQ(mgr.get_cursor_name(), "c7");
}

// A poll made after the cursor moved places it there even while another
// poll, which read the old place, is still running: it waits for that one.
TEST(CursorMgrThreads, APollAfterAMoveWaitsForARunningPollAndReadsTheMove) {
  cursor_app app;
  s_cursor_mgr mgr(&app);
  std::mutex cursor;
  float system_x = 10.0f;
  std::atomic<int> polls{0};
  std::atomic<bool> first_read{false}, moved{false};
  mgr.set_cursor_query([&](platform::cursor_snapshot* s) {
    {
      std::lock_guard<std::mutex> lock(cursor);
      s->x = system_x;
    }
    s->y = 5.0f;
    if (polls++ == 0) {
      first_read = true;
      // Still running when the move's poll is made.
      test_support::wait_until([&] { return moved.load(); });
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
  });
  std::thread earlier([&] { mgr.poll(); });
  ASSERT_TRUE(test_support::wait_until([&] { return first_read.load(); }));
  {
    std::lock_guard<std::mutex> lock(cursor);
    system_x = 300.0f;
  }
  moved = true;
  mgr.poll();
  earlier.join();
  s_point p;
  mgr.get_pos(&p);
  EXPECT_EQ(p.x, 300.0f);
  EXPECT_EQ(polls.load(), 2);
}
