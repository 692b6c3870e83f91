// Audio output: a mixer of Ogg Vorbis channels at 44100 Hz stereo and the one
// SDL audio device that plays it. The mixer works without any device: its
// owner pulls mixed frames, which is how tests hear what was played.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <unordered_map>

namespace platform {

constexpr int audio_rate = 44100;
constexpr int audio_channels = 2;

// A channel's handle; 0 is never a channel.
using audio_stream = uint32_t;

enum class channel_state { stopped, playing, paused };

// A volume brought into [0, 1]; what is not a number counts as silence.
inline float clamp_volume(float v) { return v > 0.0f ? (v < 1.0f ? v : 1.0f) : 0.0f; }

class audio_mixer;

// Called once on the mixing thread, with the mixer's lock held, when a volume
// slide reaches its target.
using slide_end_notice = void (*)(audio_mixer& mixer, audio_stream stream, void* user);

class audio_mixer {
 public:
  audio_mixer();
  ~audio_mixer();
  audio_mixer(const audio_mixer&) = delete;
  audio_mixer& operator=(const audio_mixer&) = delete;

  // Opens an Ogg Vorbis stream over a copy of the bytes; 0 when they do not
  // decode. The channel starts stopped, not looped, at volume 1.
  audio_stream create_stream(const void* data, size_t size);
  // Frees the channel. Once this returns, no notice of it runs any more.
  void free_stream(audio_stream stream);

  // restart: play from the start; else go on from where it was.
  void play(audio_stream stream, bool restart);
  void stop(audio_stream stream);
  void pause(audio_stream stream);
  void set_loop(audio_stream stream, bool loop);
  channel_state state(audio_stream stream);
  // Playing or paused.
  bool is_active(audio_stream stream) { return state(stream) != channel_state::stopped; }

  // Volumes are clamped to [0, 1]. Setting a volume or starting a slide
  // cancels the slide in progress together with its notice.
  void set_volume(audio_stream stream, float volume);
  float get_volume(audio_stream stream);
  // Slides the volume to the target over the time (mixed time, whether the
  // channel plays or not); the notice, when given, runs once at the end.
  void slide_volume(audio_stream stream, float target, uint32_t ms, slide_end_notice notice, void* user);
  bool is_sliding(audio_stream stream);

  // Mixes the next frames of every playing channel into out (interleaved
  // stereo floats, overwritten), advances slides and runs due notices.
  void mix(float* out, size_t frames);

  // The lock under which the mixer runs and calls its notices. It may be
  // taken again by the holder (recursive), so mixer calls inside it are fine.
  std::unique_lock<std::recursive_mutex> lock() { return std::unique_lock<std::recursive_mutex>(m_lock); }

 private:
  struct s_channel;
  s_channel* find(audio_stream stream);

  std::recursive_mutex m_lock;
  std::unordered_map<audio_stream, std::unique_ptr<s_channel>> m_channels;
  audio_stream m_next = 1;
};

// The SDL audio device at 44100 Hz stereo, fed by a mixer on SDL's audio thread.
class audio_device {
 public:
  audio_device() = default;
  ~audio_device() { close(); }
  audio_device(const audio_device&) = delete;
  audio_device& operator=(const audio_device&) = delete;

  // Opens the default device over the mixer and starts it; false when no
  // device opens.
  bool open(audio_mixer& mixer);
  // Stops and closes the device; the mixer stays usable.
  void close();
  bool is_open() const { return m_device != 0; }

 private:
  static void callback(void* user, uint8_t* stream, int length);
  uint32_t m_device = 0;
  bool m_subsystem = false;
};

}  // namespace platform
