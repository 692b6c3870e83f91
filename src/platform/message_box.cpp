#include "platform/message_box.h"

#include "platform/code_page.h"

#include <SDL.h>

#include <errno.h>
#include <pthread.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace platform {

namespace {
std::mutex g_mutex;
message_handler g_handler;
message_handler g_fallback;

// What the game and the box's process both see: a page both keep after the
// fork. The box's process writes its id there; the game's signal handler
// reads it, and the box's process reads whether a request came first.
struct box_state {
  std::atomic<int> outside_quits{0};
  std::atomic<int> box_process{0};
};
static_assert(std::atomic<int>::is_always_lock_free, "read in a signal handler");

box_state g_private_state;  // when no shared page could be made
box_state* g_state = &g_private_state;
std::once_flag g_state_once;

// The thread that shows the box, and the game's process id, as the box's
// process finds them after the fork.
std::atomic<bool> g_box_forking{false};
pthread_t g_box_thread;
pid_t g_game_process = 0;
std::mutex g_box_mutex;  // one box at a time

const int watched_signals[] = {SIGTERM, SIGINT};
struct sigaction g_previous[2];
struct sigaction g_ours;

bool is_handler(const struct sigaction& action) {
  if (action.sa_flags & SA_SIGINFO) return action.sa_sigaction != nullptr;
  return action.sa_handler != SIG_DFL && action.sa_handler != SIG_IGN;
}

void end_the_waiting_box() {
  g_state->outside_quits.fetch_add(1);
  const pid_t box = g_state->box_process.load();
  if (box > 0) kill(box, SIGKILL);
}

// In the child of every fork; only the fork of the thread showing a box is
// the box's process. It ends with the game (the parent-death signal, checked
// against a game that ended before it was set), takes the default action on
// a request to end (the game's handlers only take note), and ends at once
// when the request came before it was known.
void after_fork_in_child() {
  if (!g_box_forking.load() || !pthread_equal(pthread_self(), g_box_thread)) return;
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  if (getppid() != g_game_process) _exit(1);
  sigset_t unblock;
  sigemptyset(&unblock);
  for (int sig : watched_signals) {
    struct sigaction action;
    if (sigaction(sig, nullptr, &action) == 0 && is_handler(action)) {
      struct sigaction fallback = {};
      fallback.sa_handler = SIG_DFL;
      sigemptyset(&fallback.sa_mask);
      sigaction(sig, &fallback, nullptr);
    }
    sigaddset(&unblock, sig);
  }
  sigprocmask(SIG_UNBLOCK, &unblock, nullptr);
  g_state->box_process.store(getpid());
  if (g_state->outside_quits.load() > 0) _exit(1);
}

box_state& state() {
  std::call_once(g_state_once, [] {
    void* page = mmap(nullptr, sizeof(box_state), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    if (page != MAP_FAILED) g_state = new (page) box_state();
    pthread_atfork(nullptr, nullptr, &after_fork_in_child);
  });
  return *g_state;
}

void on_outside_quit(int sig, siginfo_t* info, void* context) {
  const int saved_errno = errno;
  end_the_waiting_box();
  // The handler that was there before goes on as before. SDL's puts itself
  // back with signal() as it runs: ours goes back on top.
  const struct sigaction& previous = g_previous[sig == SIGINT ? 1 : 0];
  if (previous.sa_flags & SA_SIGINFO) {
    if (previous.sa_sigaction) previous.sa_sigaction(sig, info, context);
  } else if (is_handler(previous)) {
    previous.sa_handler(sig);
  }
  sigaction(sig, &g_ours, nullptr);
  errno = saved_errno;
}

bool has_display() {
  const char* x = std::getenv("DISPLAY");
  const char* w = std::getenv("WAYLAND_DISPLAY");
  return (x && *x) || (w && *w);
}

// The system's texts are windows-1251; SDL and the terminal take UTF-8.
void default_box(const std::string& caption, const std::string& text) {
  const std::string c = utf8_from_cp1251(caption.c_str());
  const std::string t = utf8_from_cp1251(text.c_str());
  if (has_display() && run_box_process([&] {
        return SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, c.c_str(), t.c_str(), nullptr) == 0;
      }))
    return;
  message_fallback(caption, text);
}
}  // namespace

void message_fallback(const std::string& caption, const std::string& text) {
  message_handler fallback;
  {
    std::lock_guard<std::mutex> lock(g_mutex);
    fallback = g_fallback;
  }
  std::fprintf(stderr, "[%s] %s\n", utf8_from_cp1251(caption.c_str()).c_str(), utf8_from_cp1251(text.c_str()).c_str());
  if (fallback) fallback(caption, text);
}

void message_box(const char* caption, const char* text) {
  message_handler handler;
  {
    std::lock_guard<std::mutex> lock(g_mutex);
    handler = g_handler;
  }
  std::string c = caption ? caption : "";
  std::string t = text ? text : "";
  // On the way out after a request from outside nobody waits for a box.
  if (outside_quit_requested())
    message_fallback(c, t);
  else if (handler)
    handler(c, t);
  else
    default_box(c, t);
}

void set_message_handler(message_handler handler) {
  std::lock_guard<std::mutex> lock(g_mutex);
  g_handler = std::move(handler);
}

void set_message_fallback(message_handler fallback) {
  std::lock_guard<std::mutex> lock(g_mutex);
  g_fallback = std::move(fallback);
}

bool run_box_process(const std::function<bool()>& show) {
  box_state& s = state();
  std::lock_guard<std::mutex> one_at_a_time(g_box_mutex);
  if (s.outside_quits.load() > 0) return false;
  g_game_process = getpid();
  g_box_thread = pthread_self();
  g_box_forking.store(true);
  const bool shown = show();
  g_box_forking.store(false);
  s.box_process.store(0);
  return shown && s.outside_quits.load() == 0;
}

void watch_outside_quits() {
  state();
  g_ours = {};
  g_ours.sa_sigaction = &on_outside_quit;
  g_ours.sa_flags = SA_SIGINFO;
  sigemptyset(&g_ours.sa_mask);
  for (int i = 0; i < 2; ++i) {
    struct sigaction current;
    if (sigaction(watched_signals[i], nullptr, &current) != 0 || !is_handler(current)) continue;
    if ((current.sa_flags & SA_SIGINFO) && current.sa_sigaction == &on_outside_quit) continue;
    g_previous[i] = current;
    sigaction(watched_signals[i], &g_ours, nullptr);
  }
}

void note_outside_quit() {
  state();
  end_the_waiting_box();
}

bool outside_quit_requested() { return state().outside_quits.load() > 0; }

void forget_outside_quits() { state().outside_quits.store(0); }

}  // namespace platform
