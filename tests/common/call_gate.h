// Holds another thread (a loader in a listener's progress call) at pass()
// until the test lets calls through with allow(n); every call passes once the
// gate is gone.
#pragma once

#include <condition_variable>
#include <mutex>

namespace test_support {

class gate {
 public:
  void allow(int n) {
    std::lock_guard<std::mutex> lock(m_mutex);
    i_allowed += n;
    m_cv.notify_all();
  }
  void pass() {
    std::unique_lock<std::mutex> lock(m_mutex);
    m_cv.wait(lock, [&] { return i_allowed > i_passed; });
    ++i_passed;
  }
  int passed() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return i_passed;
  }
  ~gate() { allow(1000); }

 private:
  std::mutex m_mutex;
  std::condition_variable m_cv;
  int i_allowed = 0;
  int i_passed = 0;
};

}  // namespace test_support
