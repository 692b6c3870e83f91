// Loads arbitrary bytes as an animation-set file, then applies every track
// of every sequence it kept at a few times.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "gui/e_anim_controller.h"
#include "gui/e_frame_object_2d.h"

namespace {

struct binding : e_engine::t_s_anim_settings<e_gui::s_frame_object_2d> {
  void on_message(int) override {}
};

// Named after the process id, so fuzzing processes running side by side each write their own
// scratch file.
std::string scratch_path() {
  return "/tmp/fuzz_gui_anim_set_" + std::to_string(getpid()) + ".xml";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string path = scratch_path();
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return 0;
  std::fwrite(data, 1, size, f);
  std::fclose(f);

  e_engine::t_s_anim_controller<e_gui::s_frame_object_2d> ctl;
  ctl.load(path.c_str());
  // The file is removed right after loading, so binding and applying use only what the controller
  // kept from it.
  std::remove(path.c_str());
  for (const char* name : {"a", "walk", ""}) {
    binding b;
    // A name the loaded set lacks fails to bind and is skipped.
    if (!ctl.bind(b, name)) continue;
    // Tracks 0 to 3 at times before, within and past the one-second duration (2.5 exceeds 1.0).
    for (int32_t track = 0; track < 4; ++track)
      for (float time : {0.0f, 0.3f, 1.0f, 2.5f}) {
        e_gui::s_frame_object_2d frame;
        b.f_time = time;
        b.f_duration = 1.0f;
        e_engine::t_s_anim_controller<e_gui::s_frame_object_2d>::apply_frame(b, track, frame);
      }
  }
  return 0;
}
