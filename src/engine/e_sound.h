// The sound manager: sounds and music streams by name, played through the
// audio mixer, with a global volume for effects and one for music.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include <boost/unordered_map.hpp>

#include "platform/audio.h"

namespace e_engine {

class i_app;

// One loaded name.
struct s_sound {
  int32_t i_refs = 1;  // one per load; the record goes at the last unload
  std::string name;
  platform::audio_stream stream = 0;
  int32_t is_music = 0;
  int32_t fade = 0;  // 0 none, 1 fading in, -1 fading out (read under the audio lock)
  float local_volume = 1.0f;
};

class s_sound_mgr {
 public:
  explicit s_sound_mgr(i_app* app);
  ~s_sound_mgr();
  s_sound_mgr(const s_sound_mgr&) = delete;
  s_sound_mgr& operator=(const s_sound_mgr&) = delete;

  // Opens the audio device; logs and answers false when none opens, and the
  // manager then stays off.
  bool init();
  // Starts the manager over its mixer alone, without a device: the caller
  // pulls the mixed output from mixer().
  void init_without_device();
  // Stops and closes the device.
  void free();
  bool is_initialised() const { return b_initialised; }

  // Loads the file of that name as music or as an effect. A name already
  // loaded gains a reference and keeps its kind.
  bool load_stream(const char* name, bool is_music);
  // The record, or null. Valid until the name is unloaded (main thread).
  s_sound* find(const char* name);
  void play(const char* name, bool loop);
  // Stops the record's channel; null does nothing.
  void stop(s_sound* sound);
  void fade_music(const char* name, bool loop, float seconds, bool fade_out, bool start_playing);
  void set_sound_volume(float v);
  void set_music_volume(float v);
  float get_sound_volume() const { return f_sound_volume.load(); }
  float get_music_volume() const { return f_music_volume.load(); }
  void set_local_volume(const char* name, float v);
  void pause_sounds(bool pause);
  void pause_music(bool pause);
  void stop_all_sounds();
  void stop_all_music();
  // The first active music's name, or the empty text.
  std::string get_playing_music();
  // Gives back one reference; the last frees the stream and the record.
  void unload(const char* name);

  platform::audio_mixer& mixer() { return m_mixer; }

 private:
  using t_table = boost::unordered_map<std::string, std::unique_ptr<s_sound>>;

  float effective_volume(const s_sound& s) const;
  void start_channel(s_sound& s, bool loop);
  void set_volume(s_sound& s, float v);
  void slide_volume(s_sound& s, float target, uint32_t ms, int32_t fade);
  void pause_kind(bool music, bool pause);
  void stop_kind(bool music);
  static void on_fade_out_end(platform::audio_mixer& mixer, platform::audio_stream stream, void* user);
  static void on_fade_in_end(platform::audio_mixer& mixer, platform::audio_stream stream, void* user);

  i_app* p_app;  // the owner; the audio device needs no window from it
  // Guards the table: loader threads add names while the main thread plays.
  std::mutex m_table_lock;
  t_table m_table;
  std::atomic<float> f_sound_volume{1.0f};
  std::atomic<float> f_music_volume{1.0f};
  std::atomic<bool> b_initialised{false};
  // The mixer outlives the device that feeds from it (declared first).
  platform::audio_mixer m_mixer;
  platform::audio_device m_device;
};

}  // namespace e_engine
