#include "engine/e_app_stand_ins.h"

#include <SDL.h>

#include "platform/window.h"

namespace e_engine {

bool s_sound_stand_in::init() {
  if (b_audio) return i_device != 0;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
  b_audio = true;
  SDL_AudioSpec want{};
  want.freq = 44100;
  want.format = AUDIO_S16SYS;
  want.channels = 2;
  want.samples = 1024;
  i_device = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
  return i_device != 0;
}

void s_sound_stand_in::free() {
  if (i_device) SDL_CloseAudioDevice(i_device);
  i_device = 0;
  if (b_audio) platform::quit_sdl_subsystem(SDL_INIT_AUDIO);
  b_audio = false;
}

void s_cursor_stand_in::poll() {
  s_point p;
  if (!p_reader || !p_reader(p_reader_context, &p)) return;
  int w = p_app->get_width(), h = p_app->get_height();
  b_inside = p.x >= 0 && p.y >= 0 && p.x < float(w) && p.y < float(h);
  std::lock_guard<std::mutex> lock(pos_mutex);
  pos = p;
}

void s_cursor_stand_in::get_pos(s_point* out) {
  std::lock_guard<std::mutex> lock(pos_mutex);
  *out = pos;
}

}  // namespace e_engine
