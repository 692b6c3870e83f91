// The system's message box waits in a process of its own (SDL's X11 box
// forks one). A stand-in box forks the same way and waits as SDL's does:
// whatever asks the game to end ends the box, and the box's process never
// outlives the game.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "common/test_support.h"
#include "platform/message_box.h"

namespace {

// A box that shows nothing: its process waits until something ends it, and
// the caller waits for it as SDL waits for its own (waitpid, again after
// EINTR). OK is an exit status of 0.
struct forking_box {
  std::atomic<pid_t> process{0};
  int status = 0;

  bool operator()() {
    const pid_t pid = fork();
    if (pid == 0) {
      for (;;) pause();
    }
    if (pid < 0) return false;
    process = pid;
    pid_t rc;
    do {
      rc = waitpid(pid, &status, 0);
    } while (rc == -1 && errno == EINTR);
    return rc == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
  }
};

// What SDL's handler does: it notes the request and installs itself again.
std::atomic<int> g_sdl_requests{0};
void sdl_like_handler(int sig) {
  signal(sig, sdl_like_handler);
  ++g_sdl_requests;
}

// SIGTERM and SIGINT as the window leaves them: SDL's handler, ours on top.
struct watched_signals {
  watched_signals() {
    platform::forget_outside_quits();
    g_sdl_requests = 0;
    for (int sig : {SIGTERM, SIGINT}) signal(sig, sdl_like_handler);
    platform::watch_outside_quits();
  }
  ~watched_signals() {
    for (int sig : {SIGTERM, SIGINT}) signal(sig, SIG_DFL);
    platform::forget_outside_quits();
    platform::set_message_fallback(nullptr);
    test_support::record_messages();
  }
};

// The box's process was killed, or ended by itself when it found the
// request made before it was up: nobody pressed OK.
bool ended_unanswered(const forking_box& box) {
  return box.process.load() > 0 && ((WIFSIGNALED(box.status) && WTERMSIG(box.status) == SIGKILL) ||
                                    (WIFEXITED(box.status) && WEXITSTATUS(box.status) == 1));
}

// Whether the process has a handler of its own for the signal.
bool catches(pid_t pid, int sig) {
  const std::string status = test_support::read_file("/proc/" + std::to_string(pid) + "/status");
  const size_t at = status.find("SigCgt:\t");
  if (at == std::string::npos) return false;
  return (std::stoull(status.substr(at + 8, 16), nullptr, 16) >> (sig - 1)) & 1;
}

bool wait_for_box(const forking_box& box) {
  return test_support::wait_until([&] { return box.process.load() > 0; });
}

}  // namespace

// A request to end, as a signal or as the quit event, ends the box that
// waits; SDL's handler still hears the signal, once for each, and from then
// on no box is asked for: the message goes to stderr and the fallback.
TEST(MessageBox, ARequestToEndEndsTheBoxThatWaitsAndEveryBoxAfter) {
  struct road {
    const char* name;
    std::function<void()> request;
    int sdl_requests;
  };
  const road roads[] = {
      {"SIGTERM", [] { kill(getpid(), SIGTERM); }, 1},
      {"SIGINT", [] { kill(getpid(), SIGINT); }, 1},
      {"the quit event", [] { platform::note_outside_quit(); }, 0},
  };
  for (const road& r : roads) {
    SCOPED_TRACE(r.name);
    watched_signals signals;
    forking_box box;
    std::thread desktop([&] {
      if (wait_for_box(box)) r.request();
    });
    EXPECT_FALSE(platform::run_box_process(std::ref(box)));
    desktop.join();
    EXPECT_TRUE(ended_unanswered(box)) << box.status;
    EXPECT_TRUE(platform::outside_quit_requested());
    EXPECT_TRUE(test_support::wait_until([&] { return g_sdl_requests.load() == r.sdl_requests; }));

    std::vector<std::string> shown, fallen_back;
    platform::set_message_handler([&](const std::string&, const std::string& text) { shown.push_back(text); });
    platform::set_message_fallback([&](const std::string&, const std::string& text) { fallen_back.push_back(text); });
    platform::message_box("MSG", "The game could not be saved");
    EXPECT_TRUE(shown.empty());
    EXPECT_EQ(fallen_back, std::vector<std::string>{"The game could not be saved"});
    forking_box later;
    EXPECT_FALSE(platform::run_box_process(std::ref(later)));
    EXPECT_EQ(later.process.load(), 0) << "no box after a request to end";
  }
}

// SDL's handler puts itself back as it runs; ours stays on top of it, so a
// second signal still ends a box.
TEST(MessageBox, TheWatchStaysOnTopOfAHandlerThatInstallsItselfAgain) {
  watched_signals signals;
  kill(getpid(), SIGTERM);
  ASSERT_TRUE(test_support::wait_until([] { return g_sdl_requests.load() == 1; }));
  platform::forget_outside_quits();
  forking_box box;
  std::thread desktop([&] {
    if (wait_for_box(box)) kill(getpid(), SIGTERM);
  });
  EXPECT_FALSE(platform::run_box_process(std::ref(box)));
  desktop.join();
  EXPECT_TRUE(ended_unanswered(box)) << box.status;
  EXPECT_TRUE(test_support::wait_until([] { return g_sdl_requests.load() == 2; }));
}

// The box's process, a fork of the game, does not keep the game's handlers
// (which only take note): a SIGTERM of its own ends it. And it ends with the
// game however the game ends, SIGKILL included. The "game" is a child of the
// test, which adopts the box's process when the game is gone.
TEST(MessageBox, TheBoxProcessTakesTheDefaultActionAndEndsWithTheGame) {
  for (const bool kill_the_game : {false, true}) {
    SCOPED_TRACE(kill_the_game ? "the game killed" : "a SIGTERM to the box");
    ASSERT_EQ(prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
    int pipe_fds[2];
    ASSERT_EQ(pipe(pipe_fds), 0);
    const pid_t game = fork();
    ASSERT_GE(game, 0);
    if (game == 0) {
      close(pipe_fds[0]);
      for (int sig : {SIGTERM, SIGINT}) signal(sig, sdl_like_handler);
      platform::watch_outside_quits();
      forking_box box;
      std::thread tell([&] {
        if (!wait_for_box(box)) _exit(3);
        const pid_t pid = box.process.load();
        if (write(pipe_fds[1], &pid, sizeof pid) != ssize_t(sizeof pid)) _exit(3);
      });
      platform::run_box_process(std::ref(box));
      tell.join();
      // The box's own end, for the test: 0 when a SIGTERM ended it.
      _exit(WIFSIGNALED(box.status) && WTERMSIG(box.status) == SIGTERM ? 0 : 4);
    }
    close(pipe_fds[1]);
    pid_t box = 0;
    ASSERT_EQ(read(pipe_fds[0], &box, sizeof box), ssize_t(sizeof box));
    close(pipe_fds[0]);
    // Once the box's process has let go of the game's handlers it is set up.
    ASSERT_TRUE(test_support::wait_until([&] { return !catches(box, SIGTERM); }));
    int status = 0;
    if (kill_the_game) {
      kill(game, SIGKILL);
      ASSERT_EQ(waitpid(game, &status, 0), game);
      // The box's process comes to the test once the game is gone.
      int box_status = 0;
      ASSERT_TRUE(test_support::wait_until([&] { return waitpid(box, &box_status, WNOHANG) == box; }))
          << "the box's process outlived the game";
      EXPECT_TRUE(WIFSIGNALED(box_status));
      EXPECT_EQ(WTERMSIG(box_status), SIGKILL);
    } else {
      kill(box, SIGTERM);
      ASSERT_EQ(waitpid(game, &status, 0), game);
      EXPECT_TRUE(WIFEXITED(status));
      EXPECT_EQ(WEXITSTATUS(status), 0) << "the box's process did not take SIGTERM's default action";
    }
    prctl(PR_SET_CHILD_SUBREAPER, 0);
  }
}
