// Requests to end the game from outside and the system's message box, which
// waits in a process of its own (SDL's X11 box forks one). A stand-in box
// forks the same way and waits as SDL's does: whatever asks the game to end
// ends the box, and the box's process never outlives the game.
#include <gtest/gtest.h>
#include <SDL.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "common/stand_in_box.h"
#include "common/test_support.h"
#include "platform/box_process.h"
#include "platform/message_box.h"
#include "platform/outside_quit.h"

namespace {

using test_support::forked_process;
using test_support::stand_in_box;

const int watched[] = {SIGTERM, SIGINT, SIGHUP};

// The signals as the game holds them while it runs; given back at the end,
// however the test ends.
struct game_signals {
  game_signals() { platform::watch_outside_quits(); }
  ~game_signals() {
    platform::unwatch_outside_quits();
    platform::forget_outside_quits();
    platform::set_message_fallback(nullptr);
    test_support::record_messages();
  }
};

struct sigaction action_of(int sig) {
  struct sigaction action;
  sigaction(sig, nullptr, &action);
  return action;
}

// Whether the process has a handler of its own for the signal.
bool catches(pid_t pid, int sig) {
  const std::string status = test_support::read_file("/proc/" + std::to_string(pid) + "/status");
  const size_t at = status.find("SigCgt:\t");
  if (at == std::string::npos) return false;
  return (std::stoull(status.substr(at + 8, 16), nullptr, 16) >> (sig - 1)) & 1;
}

// Reads a process id from the pipe, `timeout_ms` at the most.
bool read_pid(int fd, pid_t* pid, int timeout_ms = 10000) {
  struct pollfd p = {fd, POLLIN, 0};
  return poll(&p, 1, timeout_ms) == 1 && read(fd, pid, sizeof *pid) == ssize_t(sizeof *pid);
}

}  // namespace

// The game's handler is on the three signals before SDL starts, and SDL,
// starting its video, neither replaces it nor hears a signal: the game's
// count has them all. Watching twice changes nothing; a signal the process
// ignores (nohup) stays ignored, whatever its flags; after the game each
// signal takes its default action again.
TEST(OutsideQuit, TheGameOwnsItsSignalsFromBeforeSdlStartsUntilItEnds) {
  forked_process child(fork());
  ASSERT_GE(child.pid(), 0);
  if (child.pid() == 0) {
    // In a process of its own: a real SIGTERM ends it at the end.
    alarm(20);
    struct sigaction ignore = {};
    ignore.sa_handler = SIG_IGN;
    ignore.sa_flags = SA_SIGINFO;
    sigaction(SIGHUP, &ignore, nullptr);
    platform::watch_outside_quits();
    const struct sigaction ours = action_of(SIGTERM);
    if (ours.sa_handler == SIG_DFL || ours.sa_handler == SIG_IGN || action_of(SIGINT).sa_handler != ours.sa_handler)
      _exit(10);
    if (action_of(SIGHUP).sa_handler != SIG_IGN) _exit(11);
    platform::watch_outside_quits();
    if (action_of(SIGTERM).sa_handler != ours.sa_handler) _exit(12);
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) _exit(13);
    for (int sig : watched)
      if (sig != SIGHUP && action_of(sig).sa_handler != ours.sa_handler) _exit(14);
    for (int sig : watched) raise(sig);
    if (platform::take_outside_quit_signals() != 2 || !platform::outside_quit_requested()) _exit(15);
    SDL_PumpEvents();
    if (SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_QUIT, SDL_QUIT) != 0) _exit(16);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    platform::unwatch_outside_quits();
    if (action_of(SIGINT).sa_handler != SIG_DFL || action_of(SIGHUP).sa_handler != SIG_IGN) _exit(17);
    raise(SIGTERM);
    _exit(0);
  }
  int status = 0;
  ASSERT_TRUE(child.wait(&status)) << "the child did not end";
  ASSERT_TRUE(WIFSIGNALED(status)) << "step " << WEXITSTATUS(status) << " failed";
  EXPECT_EQ(WTERMSIG(status), SIGTERM);
}

// A request to end, as any of the signals or as the quit event, ends the box
// that waits, and a request as its process is being made ends it as it
// starts. The text goes to the fallback, and from then on no box is asked
// for: messages go to stderr and the fallback.
TEST(OutsideQuit, ARequestEndsTheBoxThatWaitsOrIsMadeAndEveryBoxAfter) {
  struct road {
    const char* name;
    std::function<void()> request;
  };
  const road roads[] = {
      {"SIGTERM", [] { kill(getpid(), SIGTERM); }},
      {"SIGINT", [] { kill(getpid(), SIGINT); }},
      {"SIGHUP", [] { kill(getpid(), SIGHUP); }},
      {"the quit event", [] { platform::note_outside_quit(); }},
  };
  enum class moment { while_it_waits, before_the_fork, right_after_the_fork };
  for (const road& r : roads) {
    for (const moment when : {moment::while_it_waits, moment::before_the_fork, moment::right_after_the_fork}) {
      SCOPED_TRACE(std::string(r.name) + ", moment " + std::to_string(int(when)));
      game_signals signals;
      stand_in_box box;
      if (when == moment::before_the_fork) box.before_fork = r.request;
      if (when == moment::right_after_the_fork) box.after_fork = r.request;
      std::vector<std::string> fallen_back;
      platform::set_message_fallback([&](const std::string&, const std::string& text) { fallen_back.push_back(text); });
      platform::set_message_handler([&](const std::string&, const std::string&) { platform::run_box_process(std::ref(box)); });
      std::thread desktop([&] {
        if (when == moment::while_it_waits && box.waits()) r.request();
      });
      EXPECT_EQ(platform::message_box("MSG", "Where is the profile?"), platform::box_result::ended_by_request);
      desktop.join();
      EXPECT_TRUE(box.ended_unanswered()) << box.status;
      EXPECT_EQ(fallen_back, std::vector<std::string>{"Where is the profile?"});

      EXPECT_EQ(platform::message_box("MSG", "The game could not be saved"), platform::box_result::fallen_back);
      EXPECT_EQ(box.boxes, 1) << "no box after a request to end";
      EXPECT_EQ(fallen_back.back(), "The game could not be saved");
      stand_in_box later;
      EXPECT_FALSE(platform::run_box_process(std::ref(later)));
      EXPECT_EQ(later.boxes, 0);
      if (HasFailure()) return;  // a broken road fails once, not at every case's own end
    }
  }
}

// A fork that is no box (made on another thread while a box waits) is not
// the game: a SIGTERM takes its default action there, and neither counts as
// the game's request nor ends the game's box.
TEST(OutsideQuit, AForkThatIsNoBoxTakesTheDefaultActionAndLeavesTheBoxAlone) {
  game_signals signals;
  stand_in_box box;
  bool answered = true;
  std::thread shows([&] { answered = platform::run_box_process(std::ref(box)); });
  ASSERT_TRUE(box.waits());
  forked_process other(fork());
  if (other.pid() == 0) {
    alarm(20);
    kill(getpid(), SIGTERM);
    _exit(0);
  }
  int status = 0;
  EXPECT_TRUE(other.wait(&status));
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << status;
  EXPECT_FALSE(platform::outside_quit_requested());
  EXPECT_EQ(waitpid(box.process.load(), nullptr, WNOHANG), 0) << "the box still waits";
  platform::note_outside_quit();
  shows.join();
  EXPECT_FALSE(answered);
  EXPECT_TRUE(box.ended_unanswered()) << box.status;
}

// The box's process, a fork of the game, does not keep the game's handler
// (which only takes note): a SIGTERM of its own ends it. And it ends with the
// game however the game ends, SIGKILL included. The "game" is a child of the
// test, which adopts the box's process when the game is gone.
TEST(OutsideQuit, TheBoxProcessTakesTheDefaultActionAndEndsWithTheGame) {
  for (const bool kill_the_game : {false, true}) {
    SCOPED_TRACE(kill_the_game ? "the game killed" : "a SIGTERM to the box");
    ASSERT_EQ(prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
    int pipe_fds[2];
    ASSERT_EQ(pipe(pipe_fds), 0);
    forked_process game(fork());
    ASSERT_GE(game.pid(), 0);
    if (game.pid() == 0) {
      alarm(20);
      close(pipe_fds[0]);
      platform::watch_outside_quits();
      stand_in_box box;
      std::thread tell([&] {
        if (!box.waits()) _exit(3);
        const pid_t pid = box.process.load();
        if (write(pipe_fds[1], &pid, sizeof pid) != ssize_t(sizeof pid)) _exit(3);
      });
      platform::run_box_process(std::ref(box));
      tell.join();
      // The box's own end, for the test: 0 when a SIGTERM ended it.
      _exit(WIFSIGNALED(box.status) && WTERMSIG(box.status) == SIGTERM ? 0 : 4);
    }
    close(pipe_fds[1]);
    pid_t box_pid = 0;
    const bool told = read_pid(pipe_fds[0], &box_pid);
    close(pipe_fds[0]);
    forked_process box(told ? box_pid : 0);
    ASSERT_TRUE(told);
    // Once the box's process has let go of the game's handler it is set up.
    ASSERT_TRUE(test_support::wait_until([&] { return !catches(box_pid, SIGTERM); }));
    int status = 0;
    if (kill_the_game) {
      kill(game.pid(), SIGKILL);
      ASSERT_TRUE(game.wait(&status));
      // The box's process comes to the test once the game is gone.
      int box_status = 0;
      ASSERT_TRUE(box.wait(&box_status)) << "the box's process outlived the game";
      EXPECT_TRUE(WIFSIGNALED(box_status));
      EXPECT_EQ(WTERMSIG(box_status), SIGKILL);
    } else {
      kill(box_pid, SIGTERM);
      ASSERT_TRUE(game.wait(&status));
      box.adopt(0);  // the game reaped it
      EXPECT_TRUE(WIFEXITED(status));
      EXPECT_EQ(WEXITSTATUS(status), 0) << "the box's process did not take SIGTERM's default action";
    }
    prctl(PR_SET_CHILD_SUBREAPER, 0);
  }
}
