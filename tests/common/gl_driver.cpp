#include "common/gl_driver.h"

#include <SDL.h>
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <link.h>

#include <string>
#include <vector>

namespace test_support {

namespace {

bool g_loaded = false;

// Every shared library loaded now stays mapped to the end of the process:
// what the driver keeps for the whole process stays reachable from its
// globals, and its code keeps its name in a leak report.
void keep_loaded_libraries() {
  std::vector<std::string> names;
  dl_iterate_phdr(
      [](dl_phdr_info* info, size_t, void* out) {
        if (info->dlpi_name && info->dlpi_name[0]) static_cast<std::vector<std::string>*>(out)->push_back(info->dlpi_name);
        return 0;
      },
      &names);
  for (const std::string& name : names) dlopen(name.c_str(), RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
}

class gl_driver_release : public testing::Environment {
 public:
  void TearDown() override {
    if (!g_loaded) return;
    g_loaded = false;
    keep_loaded_libraries();
    // The display connection closes: the driver joins its threads.
    SDL_GL_UnloadLibrary();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
};

// Registered with the program's tests, so its TearDown runs after the last.
testing::Environment* const g_release = testing::AddGlobalTestEnvironment(new gl_driver_release);

}  // namespace

bool load_gl_driver() {
  static const bool loaded = [] {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
    if (SDL_GL_LoadLibrary(nullptr) != 0) {
      SDL_QuitSubSystem(SDL_INIT_VIDEO);
      return false;
    }
    return g_loaded = true;
  }();
  return loaded;
}

}  // namespace test_support
