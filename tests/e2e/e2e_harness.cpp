/*
 * Runs the whole game on a thread of its own in lockstep with the test, and gives tests the
 * helpers they look and press with. The constructor points XDG_DATA_HOME at a temporary folder and
 * starts game_main with the pump as its input and the stepped clock as its time. From then on, the
 * pump's poll calls next_event, and the two threads take turns through m_turn under m_mutex.
 * Test-side calls queue events, steps or a task under the lock, then hand_over flips the turn to
 * the game and waits until next_event has used them up and parked again. The watcher fills in the
 * app, GUI and game pointers that the looking calls read.
 */
#include "e2e/e2e_harness.h"

#include <SDL.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "common/golden_image.h"
#include "common/png_image.h"
#include "engine/e_app_impl.h"
#include "engine/e_file.h"
#include "engine/e_graph_dx7.h"
#include "game/app/game_main.h"
#include "gui/gui_manager.h"
#include "gui/gui_resource.h"
#include "gui/o_obj.h"
#include "gui/o_text.h"

#ifndef AMB_E2E_OUT
// Without an output folder from the build, captures and mismatch pictures go into "e2e" under the
// test's working directory.
#define AMB_E2E_OUT "e2e"
#endif

namespace e2e {

namespace {

// An audio driver SDL does not have: no sound device opens.
const char* const no_audio_driver = "amb_no_audio_device";
// How long the test waits for the game to hand control back, and the game
// for a loader thread: bounds that only keep a broken run from hanging, far
// above what the slowest load takes on a machine busy with other work.
const auto hand_over_limit = std::chrono::seconds(400);
// The same 400 seconds as hand_over_limit, in the milliseconds that wait_until and the failure
// text use.
const int load_limit_ms = 400000;

// The lines of a run without a sound device.
const char* const no_sound_lines[] = {"Can't initialize sound device", ">    p_mgr_sound bad"};

// '/' in parameterized test names is replaced so that the result stays one file name rather than a
// subfolder path; outside a test the name is "run".
std::string current_test_name() {
  const testing::TestInfo* info = testing::UnitTest::GetInstance()->current_test_info();
  if (!info) return "run";
  std::string name = std::string(info->test_suite_name()) + "." + info->name();
  std::replace(name.begin(), name.end(), '/', '_');
  return name;
}

// The folder is made on every call, so no caller has to make it first.
std::string output_path(const std::string& file) {
  e_engine::make_dirs((std::string(AMB_E2E_OUT) + "/").c_str());
  return std::string(AMB_E2E_OUT) + "/" + file;
}

// The event's other fields keep platform::event's defaults.
platform::event mouse_event(platform::event_kind kind, float x, float y) {
  platform::event e;
  e.kind = kind;
  e.x = x;
  e.y = y;
  return e;
}

}  // namespace

// ---------------------------------------------------------------------------
// Frames

frame frame::shrunk(int factor) const {
  frame out;
  // Columns and rows left over after whole blocks are dropped: a 10-pixel-wide frame shrunk by 4
  // is 2 wide, and columns 8 and 9 are never read.
  if (factor < 1 || w < factor || h < factor) return out;
  out.w = w / factor;
  out.h = h / factor;
  out.argb.resize(size_t(out.w) * size_t(out.h));
  // The number of pixels in a block: 16 for a factor of 4.
  const uint32_t n = uint32_t(factor * factor);
  for (int y = 0; y < out.h; ++y)
    for (int x = 0; x < out.w; ++x) {
      uint32_t r = 0, g = 0, b = 0;
      for (int dy = 0; dy < factor; ++dy)
        for (int dx = 0; dx < factor; ++dx) {
          const uint32_t c = at(x * factor + dx, y * factor + dy);
          r += (c >> 16) & 0xFF, g += (c >> 8) & 0xFF, b += c & 0xFF;
        }
      // The division is done before the shift, and adding n / 2 rounds to nearest: red sums to
      // 2008 over 16 pixels, a mean of 125.5, and (2008 + 8) / 16 gives 126.
      out.argb[size_t(y) * size_t(out.w) + size_t(x)] =
          0xFF000000u | (r + n / 2) / n << 16 | (g + n / 2) / n << 8 | (b + n / 2) / n;
    }
  return out;
}

testing::AssertionResult matches_golden(const frame& f, const std::string& name, int tolerance) {
  const frame small = f.shrunk(4);
  if (small.empty()) return testing::AssertionFailure() << "no frame to compare";
  const std::string path = std::string(AMB_SOURCE_DIR) + "/tests/fixtures/e2e/" + name + ".png";
  testing::AssertionResult result =
      test_support::matches_golden(path, small.argb.data(), small.w, small.h, tolerance);
  // While golden pictures are being written, test_support's result is the whole answer and no
  // side-by-side pictures are left.
  if (result || test_support::writing_golden()) return result;
  // A mismatch leaves both pictures side by side to look at.
  const std::string got = output_path(name + "_got.png"), golden = output_path(name + "_want.png");
  test_support::write_png(got, small.argb.data(), small.w, small.h);
  int gw = 0, gh = 0;
  const std::vector<uint32_t> want = test_support::read_png(path, gw, gh);
  // A missing golden picture leaves only the "_got" picture.
  if (!want.empty()) test_support::write_png(golden, want.data(), gw, gh);
  return result << " in " << name << " shrunk by 4; see " << got << " and " << golden;
}

// ---------------------------------------------------------------------------
// The game's side

class game_run::pump : public platform::event_source {
 public:
  // The event source the game polls; each poll is answered by next_event on the game thread.
  explicit pump(game_run* run) : p_run(run) {}
  bool poll(platform::event& e) override { return p_run->next_event(e); }
  // The harness's poll parks the thread itself.
  void wait() override {}

 private:
  game_run* p_run;
};

class game_run::watcher : public game_observer {
 public:
  explicit watcher(game_run* run) : p_run(run) {}
  // Runs on the game thread before the window exists; after storing the pointers, it runs the
  // test's on_created callback.
  void on_created(e_engine::i_app* app, e_gui::s_gui_manager* gui) override {
    p_run->p_app = app;
    p_run->p_gui = gui;
    if (p_run->m_on_created) p_run->m_on_created();
  }
  // Set before the first park, so started() is read only after the game has handed control back.
  void on_loop_start(s_game_app* game) override {
    p_run->p_game = game;
    p_run->b_started = true;
  }

 private:
  game_run* p_run;
};

void game_run::settle_loads() {
  // Before the GUI manager exists there is nothing to wait for; a loader still busy at the limit
  // gives a failure, but the run goes on.
  if (!p_gui) return;
  e_gui::s_gui_resource* resources = p_gui->get_resource();
  if (!test_support::wait_until([&] { return !resources->any_loader_busy(); }, load_limit_ms))
    ADD_FAILURE() << "a resource loader is still busy after " << load_limit_ms << " ms";
}

// Answers the game's poll in a fixed order: a pending task first, then every queued event one per
// poll, then one granted step, and otherwise it parks. For example, mouse_down queues a move and a
// press, so the game's next two polls return the move and then the press, and the third poll
// parks.
bool game_run::next_event(platform::event& e) {
  std::unique_lock<std::mutex> lock(m_mutex);
  for (;;) {
    if (m_task) {
      std::function<void()> task = std::move(m_task);
      m_task = nullptr;
      // The lock is dropped while the task runs, because a task may call app(), gui() or
      // finished(), and those lock m_mutex.
      lock.unlock();
      task();
      lock.lock();
      continue;
    }
    if (!m_events.empty()) {
      e = m_events.front();
      m_events.pop_front();
      return true;
    }
    if (i_steps_left > 0) {
      --i_steps_left;
      ++i_steps;
      lock.unlock();
      // Loads finish before the clock moves, so a load never costs game time.
      settle_loads();
      m_clock.advance(step_ms);
      // Returning false without an event makes the loop tick once.
      return false;  // the loop ticks: one update step
    }
    lock.unlock();
    // Loads settle before the test gets control, so the test never sees a half-loaded screen.
    // After waking, the loop checks for tasks, events and steps again.
    settle_loads();
    lock.lock();
    m_turn = turn::test;
    m_wake.notify_all();
    m_wake.wait(lock, [&] { return m_turn == turn::game; });
  }
}

// ---------------------------------------------------------------------------
// The test's side

game_run::game_run(run_options options) : p_pump(new pump(this)), p_watcher(new watcher(this)) {
  // The old value is kept so the destructor can put it back, or unset the variable when there was
  // none.
  if (const char* old = getenv("XDG_DATA_HOME")) {
    b_had_xdg = true;
    s_old_xdg = old;
  }
  const std::string base = test_support::temp_dir();
  setenv("XDG_DATA_HOME", base.c_str(), 1);
  s_user_folder = base + "Quillmoor/Tarnwick/Ambervale/";
  e_engine::make_dirs(s_user_folder.c_str());
  // Runs before the game thread starts, so the game finds a prepared profile at start-up.
  if (options.prepare) options.prepare(s_user_folder);
  // Cleared so that messages() reports only this run's message boxes.
  test_support::clear_messages();
  m_on_created = options.on_created;

  game_options game;
  game.video_driver = "dummy";
  game.audio_driver = no_audio_driver;
  game.clock = &m_clock;
  game.input = p_pump.get();
  // The cursor moves only at the harness's input, never at a poll that a
  // thread makes in real time.
  game.cursor_thread = false;
  game.working_folder = options.game_folder.empty() ? std::string(AMB_GAME_DIR) : options.game_folder;
  game.observer = p_watcher.get();
  m_thread = std::thread([this, game] {
    const int code = game_main(game);
    // SDL keeps per-thread data (its error text) for threads it did not make.
    SDL_TLSCleanup();
    // b_finished is set and waiters are notified under the lock, so a hand_over that is waiting
    // wakes when game_main returns, not only when the game parks.
    std::lock_guard<std::mutex> lock(m_mutex);
    i_exit_code = code;
    b_finished = true;
    m_wake.notify_all();
  });
  // The game's turn: it runs its start-up and parks at the loop's first poll.
  std::unique_lock<std::mutex> lock(m_mutex);
  // m_turn starts as turn::game, so the game runs its start-up without a hand_over. The
  // constructor returns once the game parks at its first poll or game_main has returned.
  m_wake.wait(lock, [&] { return m_turn == turn::test || b_finished; });
}

game_run::~game_run() {
  // Each quit_from_outside hands over, so the game handles the request before finished() is
  // checked again.
  if (m_thread.joinable()) {
    // As the system ends a program: a request to end, and a second one
    // when the active screen refuses the first.
    for (int i = 0; i < 2 && !finished(); ++i) quit_from_outside();
    m_thread.join();
  }
  if (b_had_xdg)
    setenv("XDG_DATA_HOME", s_old_xdg.c_str(), 1);
  else
    unsetenv("XDG_DATA_HOME");
}

void game_run::hand_over() {
  std::unique_lock<std::mutex> lock(m_mutex);
  // A finished game is never waited for.
  if (b_finished) return;
  m_turn = turn::game;
  m_wake.notify_all();
  // A game that never parks again cannot be joined, so the process aborts rather than hanging.
  if (!m_wake.wait_for(lock, hand_over_limit, [&] { return m_turn == turn::test || b_finished; })) {
    std::fprintf(stderr, "e2e: the game has not handed control back for %lld s\n",
                 static_cast<long long>(hand_over_limit.count()));
    std::abort();
  }
}

bool game_run::finished() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return b_finished;
}

// The event goes to the back of the queue and is delivered at the game's next poll.
void game_run::push(const platform::event& e) {
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_events.push_back(e);
  }
  hand_over();
}

void game_run::run_on_game(std::function<void()> task) {
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (b_finished) return;
    m_task = std::move(task);
  }
  hand_over();
}

void game_run::step(int n) {
  if (n <= 0) return;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (b_finished) return;
    // Steps add up; hand_over returns only after all of them have run and the game has parked.
    i_steps_left += n;
  }
  hand_over();
}

// done is checked before each step and once after the last. With limit 3, a done that first holds
// after the third step gives 3, and a game that ends before then gives -1.
int game_run::step_until(const std::function<bool()>& done, int limit) {
  for (int made = 0; made <= limit; ++made) {
    if (done()) return made;
    if (made == limit || finished()) break;
    step();
  }
  return -1;
}

int game_run::wait_for_screen(const std::string& type_name, int limit) {
  const int made = step_until([&] { return active_screen_name() == type_name; }, limit);
  if (made < 0)
    ADD_FAILURE() << "no '" << type_name << "' after " << limit << " steps; active: '" << active_screen_name()
                  << "'" << (finished() ? " (the game has ended)" : "");
  return made;
}

// The press is made from inside the check, between steps. Because made starts at 0, the first
// check presses at once, and then every `every`-th check does (0, 10, 20, ...). An every below 1
// counts as 1.
int game_run::press_until_screen(float x, float y, const std::string& type_name, int limit, int every) {
  int made = 0;
  const int found = step_until(
      [&] {
        if (active_screen_name() == type_name) return true;
        if (made++ % std::max(every, 1) == 0) press(x, y);
        return false;
      },
      limit);
  if (found < 0)
    ADD_FAILURE() << "no '" << type_name << "' after " << limit << " steps of presses; active: '"
                  << active_screen_name() << "'" << (finished() ? " (the game has ended)" : "");
  return found;
}

int game_run::go_to_main_menu() {
  // A spot where none of these screens has a button.
  const float x = 8.0f, y = 8.0f;
  const int splash = press_until_screen(x, y, "loading_menu");
  if (splash < 0) return -1;
  const int loading = press_until_screen(x, y, "main_menu");
  // The total is the steps of both stages; a failure in either stage gives -1.
  return loading < 0 ? -1 : splash + loading;
}

void game_run::move(float x, float y) { push(mouse_event(platform::event_kind::mouse_move, x, y)); }

// The move is queued without a hand-over, so the cursor reaches the point in the same turn as the
// button, just before it.
void game_run::mouse_down(float x, float y, int button) {
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_events.push_back(mouse_event(platform::event_kind::mouse_move, x, y));
  }
  push(mouse_event(button < 0 ? platform::event_kind::left_down : platform::event_kind::right_down, x, y));
}

void game_run::mouse_up(float x, float y, int button) {
  push(mouse_event(button < 0 ? platform::event_kind::left_up : platform::event_kind::right_up, x, y));
}

void game_run::press(float x, float y, int button) {
  mouse_down(x, y, button);
  mouse_up(x, y, button);
}

void game_run::press_in_place(int button) {
  e_engine::s_point at;
  // Once the game has ended, `at` keeps s_point's default.
  if (e_engine::i_app* a = app()) a->get_cursor_pos(&at);
  push(mouse_event(button < 0 ? platform::event_kind::left_down : platform::event_kind::right_down, at.x, at.y));
  mouse_up(at.x, at.y, button);
}

void game_run::key(uint32_t virtual_key) {
  platform::event e;
  e.kind = platform::event_kind::key_down;
  e.key = virtual_key;
  push(e);
}

void game_run::type(const std::string& chars) {
  {
    // All characters are queued under one lock and delivered in one turn, each as its byte.
    std::lock_guard<std::mutex> lock(m_mutex);
    for (char c : chars) {
      platform::event e;
      e.kind = platform::event_kind::character;
      e.ch = uint8_t(c);
      m_events.push_back(e);
    }
  }
  hand_over();
}

void game_run::close_window() {
  platform::event e;
  e.kind = platform::event_kind::close_request;
  push(e);
}

void game_run::quit_from_outside() {
  platform::event e;
  e.kind = platform::event_kind::quit;
  push(e);
}

bool game_run::wait_for_exit(int limit) { return step_until([&] { return finished(); }, limit) >= 0; }

// ---------------------------------------------------------------------------
// Looking

e_engine::i_app* game_run::app() const { return finished() ? nullptr : p_app; }
// Null once game_main has returned, since the objects were the ended game's.
e_gui::s_gui_manager* game_run::gui() const { return finished() ? nullptr : p_gui; }
s_game_app* game_run::game() const { return finished() ? nullptr : p_game; }

// The active screen is the root's focused child; dialogs sit one level deeper.
e_gui::s_obj* game_run::active_screen() const {
  e_gui::s_gui_manager* manager = gui();
  return manager && manager->get_root() ? manager->get_root()->p_focus : nullptr;
}

std::string game_run::active_screen_name() const {
  e_gui::s_obj* screen = active_screen();
  return screen ? screen->m_type_name : std::string();
}

// Takes the first child whose object name matches at each level; an unknown name gives null, and
// an empty path gives the root.
e_gui::s_obj* game_run::find(const std::string& path) const {
  e_gui::s_gui_manager* manager = gui();
  e_gui::s_obj* obj = manager ? manager->get_root() : nullptr;
  std::istringstream names(path);
  std::string name;
  while (obj && std::getline(names, name, '/')) {
    e_gui::s_obj* next = nullptr;
    for (e_gui::s_obj* child : obj->m_children)
      if (child->m_object_name == name) {
        next = child;
        break;
      }
    obj = next;
  }
  return obj;
}

frame game_run::capture() {
  frame f;
  // Does nothing when the game has ended, when the graph is not the software device, or before the
  // device has a frame, and then the frame stays empty. set_dirty makes draw_frame redraw the
  // whole tree.
  run_on_game([&] {
    auto* app = dynamic_cast<e_engine::s_app*>(p_app);
    auto* graph = p_app ? dynamic_cast<e_engine::s_graph_dx7*>(p_app->get_graph()) : nullptr;
    if (!app || !graph || !graph->device().has_frame()) return;
    p_gui->set_dirty();
    app->draw_frame();
    const platform::soft_device& device = graph->device();
    f.w = device.width();
    f.h = device.height();
    f.argb.assign(device.frame(), device.frame() + size_t(f.w) * size_t(f.h));
  });
  return f;
}

std::string game_run::save_capture(const frame& f, const std::string& name) const {
  const std::string path = output_path(current_test_name() + "_" + name + ".png");
  // An empty string means nothing was written.
  if (f.empty() || !test_support::write_png(path, f.argb.data(), f.w, f.h)) return std::string();
  return path;
}

std::string game_run::log() const { return test_support::read_file(s_user_folder + "logs/log.txt"); }

// Lines of the missing sound device are skipped only when they match exactly. Other lines are
// lowercased and kept once if any marker appears in them, so "Texture Not Loaded" is kept on "not
// loaded".
std::vector<std::string> game_run::log_errors() const {
  static const char* const markers[] = {"error", "can't", "cannot", "failed", "not loaded", "bad", "corrupt"};
  std::vector<std::string> out;
  std::istringstream lines(log());
  std::string line;
  while (std::getline(lines, line)) {
    if (std::find(std::begin(no_sound_lines), std::end(no_sound_lines), line) != std::end(no_sound_lines)) continue;
    std::string lower = line;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    for (const char* marker : markers)
      if (lower.find(marker) != std::string::npos) {
        out.push_back(line);
        break;
      }
  }
  return out;
}

std::vector<test_support::recorded_message> game_run::messages() const { return test_support::messages(); }

std::string profile_path(const std::string& user_folder) { return user_folder + "profile/profile.dat"; }

run_options stored_player(const std::u16string& name, uint32_t windowed, std::function<void(s_user_struct&)> edit) {
  run_options options;
  // The user manager is built outside any game, with nullptr; the record added is the one edit
  // receives and the one saved.
  options.prepare = [name, windowed, edit](const std::string& user_folder) {
    e_engine::make_dirs((user_folder + "profile/").c_str());
    s_user_mgr users(nullptr);
    users.s_profile_path = profile_path(user_folder);
    users.m_header.windowed = windowed;
    users.add_user(name);
    if (edit) edit(*users.get_active_user());
    users.save();
  };
  return options;
}

run_options stored_profile(const std::string& bytes) {
  run_options options;
  options.prepare = [bytes](const std::string& user_folder) {
    e_engine::make_dirs((user_folder + "profile/").c_str());
    test_support::write_file(profile_path(user_folder), bytes);
  };
  return options;
}

std::u16string greeted_name(const game_run& run) {
  auto* welcome = dynamic_cast<e_gui::s_text*>(run.find("main_menu/txt_welcome"));
  if (!welcome) return std::u16string();
  const std::u16string text = welcome->get_text();
  // The name is the text after the last line break, or the whole text when there is none.
  const size_t line = text.rfind(u'\n');
  return line == std::u16string::npos ? text : text.substr(line + 1);
}

bool read_profile(const game_run& run, s_user_mgr& users) {
  return users.load(profile_path(run.user_folder()).c_str());
}

e_engine::s_point middle_of(const e_gui::s_obj* obj) {
  e_engine::s_point p;
  const float* c = obj->m_frame.corners;
  // corners holds four x,y pairs, and the middle is their mean: corners (0,0), (100,0), (100,40)
  // and (0,40) give (50,20).
  p.x = (c[0] + c[2] + c[4] + c[6]) / 4;
  p.y = (c[1] + c[3] + c[5] + c[7]) / 4;
  return p;
}

void press_middle(game_run& run, const std::string& path) {
  const e_gui::s_obj* obj = run.find(path);
  // ASSERT_NE returns from this void function, so nothing is pressed when no object is found.
  ASSERT_NE(obj, nullptr) << path;
  const e_engine::s_point p = middle_of(obj);
  run.press(p.x, p.y);
}

testing::AssertionResult dialog_open(game_run& run, const std::string& path, int limit) {
  if (run.step_until(
          [&] {
            const e_gui::s_obj* d = run.find(path);
            // The dialog counts as open once its parent's focus is on it.
            return d && d->get_parent() && d->get_parent()->p_focus == d;
          },
          limit) < 0)
    return testing::AssertionFailure() << path << " does not open";
  return testing::AssertionSuccess();
}

}  // namespace e2e
