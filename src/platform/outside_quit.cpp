#include "platform/outside_quit.h"

#include "platform/box_process.h"

#include <SDL.h>

#include <errno.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <mutex>

namespace platform {

namespace {

const int watched_signals[] = {SIGTERM, SIGINT, SIGHUP};
constexpr int watched_count = sizeof watched_signals / sizeof watched_signals[0];

std::atomic<int> g_requests{0};  // since the game started: signals and quit events
std::atomic<int> g_signals{0};   // caught, not yet taken by the main loop
std::atomic<pid_t> g_game{0};    // the process the handler counts for

std::mutex g_watch_mutex;
bool g_watching = false;
struct sigaction g_before[watched_count];
bool g_handled[watched_count] = {};  // the game's handler is on that signal

void on_outside_quit(int sig) {
  const int saved_errno = errno;
  if (getpid() != g_game.load()) {
    // A fork of the game that kept the handler: it is not the game, and
    // takes the default action once the handler returns.
    signal(sig, SIG_DFL);
    raise(sig);
  } else {
    g_requests.fetch_add(1);
    g_signals.fetch_add(1);
    end_boxes();
  }
  errno = saved_errno;
}

void give_back() {
  for (int i = 0; i < watched_count; ++i) {
    if (!g_handled[i]) continue;
    sigaction(watched_signals[i], &g_before[i], nullptr);
    g_handled[i] = false;
  }
  g_watching = false;
}

// A fork of the game (a box's process, anything else) is not the game: its
// signals do what they did before the game took them.
void after_fork_in_child() { give_back(); }

}  // namespace

void watch_outside_quits() {
  std::lock_guard<std::mutex> lock(g_watch_mutex);
  static std::once_flag fork_hook;
  std::call_once(fork_hook, [] { pthread_atfork(nullptr, nullptr, &after_fork_in_child); });
  // SDL leaves the signals to the game: it would otherwise put its own
  // handlers on SIGTERM and SIGINT when its video or events start.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  if (g_watching) return;
  g_watching = true;
  g_game.store(getpid());
  struct sigaction ours = {};
  ours.sa_handler = &on_outside_quit;
  ours.sa_flags = SA_RESTART;
  sigemptyset(&ours.sa_mask);
  for (int i = 0; i < watched_count; ++i) {
    struct sigaction before;
    if (sigaction(watched_signals[i], nullptr, &before) != 0) continue;
    // Ignored (nohup, a job started in the background): whoever started the
    // game asked for that. The handler's field holds SIG_IGN whatever the
    // flags say.
    if (before.sa_handler == SIG_IGN) continue;
    g_before[i] = before;
    g_handled[i] = sigaction(watched_signals[i], &ours, nullptr) == 0;
  }
}

void unwatch_outside_quits() {
  std::lock_guard<std::mutex> lock(g_watch_mutex);
  give_back();
}

int take_outside_quit_signals() { return g_signals.exchange(0); }

bool outside_quit_signal_waiting() { return g_signals.load() > 0; }

void note_outside_quit() {
  g_requests.fetch_add(1);
  end_boxes();
}

bool outside_quit_requested() { return g_requests.load() > 0; }

void forget_outside_quits() {
  g_requests.store(0);
  g_signals.store(0);
  allow_boxes();
}

}  // namespace platform
