// Holds another thread (a loader in a listener's progress call) at pass()
// until the test lets calls through with allow(n); every call passes once the
// gate is gone.
#pragma once

#include <condition_variable>
#include <functional>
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

// A screen that preloads with itself as the listener, its loader held at the
// gate in every progress call; on_release runs as the screen is deleted,
// before the screen's own release.
template <class Screen>
class gated_screen : public Screen {
 public:
  template <class Env>
  gated_screen(Env* env, gate* g) : Screen(env), p_gate(g) {}
  void on_preload_progress(const char* section, const char* resource, float fraction) override {
    p_gate->pass();
    Screen::on_preload_progress(section, resource, fraction);
  }
  void release() override {
    if (on_release) on_release();
    Screen::release();
  }
  gate* p_gate;
  std::function<void()> on_release;
};

}  // namespace test_support
