#include "platform/box_process.h"

#include <pthread.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <atomic>
#include <mutex>

namespace platform {

namespace {

// What the game and its box's process both see: a page they share after the
// fork. The box's process writes its id there; a request to end reads it,
// and the box's process reads whether a request came first. Whichever side
// writes second sees the other.
struct box_page {
  std::atomic<int> ended{0};
  std::atomic<int> box{0};
};
static_assert(std::atomic<int>::is_always_lock_free, "read in a signal handler");

box_page g_private_page;  // when no shared page could be made, and in forks that are no box
std::atomic<box_page*> g_page{&g_private_page};

// The thread that shows the box, and the game's process id, as the box's
// process finds them after the fork.
std::atomic<bool> g_box_forking{false};
pthread_t g_box_thread;
pid_t g_game_process = 0;
std::mutex g_box_mutex;  // one box at a time

// In the child of every fork. Only the fork of the thread showing a box is
// the box's process: it ends with the game (the parent-death signal, checked
// against a game that ended before it was set), hears the signals the
// showing thread may block, and ends at once when the request came before
// it was known. Any other fork keeps nothing of the game's boxes.
void after_fork_in_child() {
  if (!g_box_forking.load() || !pthread_equal(pthread_self(), g_box_thread)) {
    g_private_page.ended.store(0);
    g_private_page.box.store(0);
    g_page.store(&g_private_page);
    return;
  }
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  if (getppid() != g_game_process) _exit(1);
  sigset_t unblock;
  sigemptyset(&unblock);
  for (int sig : {SIGTERM, SIGINT, SIGHUP}) sigaddset(&unblock, sig);
  sigprocmask(SIG_UNBLOCK, &unblock, nullptr);
  box_page& page = *g_page.load();
  page.box.store(getpid());
  if (page.ended.load() > 0) _exit(1);
}

// The page is there before anything can fork or ask the game to end.
bool prepare() {
  void* shared = mmap(nullptr, sizeof(box_page), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
  if (shared != MAP_FAILED) g_page.store(new (shared) box_page());
  pthread_atfork(nullptr, nullptr, &after_fork_in_child);
  return true;
}
[[maybe_unused]] const bool g_prepared = prepare();

}  // namespace

bool run_box_process(const std::function<bool()>& show) {
  std::lock_guard<std::mutex> one_at_a_time(g_box_mutex);
  box_page& page = *g_page.load();
  if (page.ended.load() > 0) return false;
  g_game_process = getpid();
  g_box_thread = pthread_self();
  g_box_forking.store(true);
  const bool shown = show();
  g_box_forking.store(false);
  page.box.store(0);
  return shown && page.ended.load() == 0;
}

void end_boxes() {
  box_page& page = *g_page.load();
  page.ended.fetch_add(1);
  const int box = page.box.load();
  if (box > 0) kill(box, SIGKILL);
}

void allow_boxes() { g_page.load()->ended.store(0); }

}  // namespace platform
