// What tests of the box's process fork, bounded whatever breaks: a stand-in
// for the system's box that forks and waits as SDL's X11 box does, and a
// guard that kills and reaps a forked process however the test ends.
#pragma once

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <functional>

#include "common/test_support.h"

namespace test_support {

// A process the test forked (or adopted): killed and reaped at the end of
// the scope unless the test reaped it.
class forked_process {
 public:
  explicit forked_process(pid_t pid = 0) : i_pid(pid) {}
  ~forked_process() {
    if (i_pid <= 0 || b_reaped) return;
    kill(i_pid, SIGKILL);
    waitpid(i_pid, nullptr, 0);
  }
  forked_process(const forked_process&) = delete;
  forked_process& operator=(const forked_process&) = delete;

  void adopt(pid_t pid) { i_pid = pid; }
  pid_t pid() const { return i_pid; }
  // Waits for its end, `timeout_ms` at the most; false when it still runs.
  bool wait(int* status, int timeout_ms = 10000) {
    if (i_pid <= 0) return false;
    b_reaped = test_support::wait_until([&] { return waitpid(i_pid, status, WNOHANG) == i_pid; }, timeout_ms);
    return b_reaped;
  }

 private:
  pid_t i_pid;
  bool b_reaped = false;
};

// A box that shows nothing: its process waits until something ends it (and
// ends itself after a few seconds, so nothing waits for long when the road
// that should end it breaks), and the caller waits for it as SDL waits for
// its own (waitpid, again after EINTR). OK is an exit status of 0. The
// moments around the fork are for a test's request to end.
struct stand_in_box {
  static constexpr unsigned own_end_s = 3;
  std::atomic<pid_t> process{0};
  int status = 0;
  int boxes = 0;
  std::function<void()> before_fork;
  std::function<void()> after_fork;

  bool operator()() {
    ++boxes;
    if (before_fork) before_fork();
    const pid_t pid = fork();
    if (pid == 0) {
      alarm(own_end_s);
      for (;;) pause();
    }
    if (pid < 0) return false;
    process = pid;
    if (after_fork) after_fork();
    pid_t rc;
    do {
      rc = waitpid(pid, &status, 0);
    } while (rc == -1 && errno == EINTR);
    return rc == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
  }

  // Its process was killed, or ended by itself when it found the request
  // made before it was up: nobody pressed OK, and the test's own end (the
  // alarm) did not come first.
  bool ended_unanswered() const {
    return process.load() > 0 && ((WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) ||
                                  (WIFEXITED(status) && WEXITSTATUS(status) == 1));
  }
  bool waits() const {
    return test_support::wait_until([&] { return process.load() > 0; });
  }
};

}  // namespace test_support
