/*
 * Decodes Ogg Vorbis data held in memory and mixes any number of streams into one interleaved
 * float buffer that an SDL audio callback fills. create_stream copies the bytes, opens them
 * through libvorbisfile callbacks and files the channel under a nonzero handle. Every control
 * method and mix works on the channel table under the mixer's lock. mix adds each playing channel,
 * resampled linearly to the output rate, advances volume slides, clamps the sum and then runs the
 * notices of slides that ended. The device hands SDL's buffer to the mixer, so the mixer must
 * outlive the open device.
 */
#include "platform/audio.h"

#include <SDL.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace platform {

namespace {

// The file's bytes as a seekable source for libvorbisfile.
struct s_memory_source {
  // The stream's own copy of the data, so the caller's buffer may be freed once create_stream
  // returns.
  std::vector<uint8_t> bytes;
  size_t pos = 0;

  // Returns whole items only, as fread does: with size 4, count 10 and 6 bytes left, it copies one
  // 4-byte item and leaves 2 bytes.
  static size_t read(void* dst, size_t size, size_t count, void* self) {
    auto* src = static_cast<s_memory_source*>(self);
    if (size == 0) return 0;
    size_t items = std::min(count, (src->bytes.size() - src->pos) / size);
    std::memcpy(dst, src->bytes.data() + src->pos, items * size);
    src->pos += items * size;
    return items;
  }
  // A target before the start or past the end fails with -1 and leaves pos unchanged; seeking
  // exactly to the end is allowed.
  static int seek(void* self, ogg_int64_t offset, int whence) {
    auto* src = static_cast<s_memory_source*>(self);
    ogg_int64_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? ogg_int64_t(src->pos) : ogg_int64_t(src->bytes.size());
    ogg_int64_t to = base + offset;
    if (to < 0 || to > ogg_int64_t(src->bytes.size())) return -1;
    src->pos = size_t(to);
    return 0;
  }
  static long tell(void* self) { return long(static_cast<s_memory_source*>(self)->pos); }
};

// Sample rates a stream may have; others are refused as damaged.
constexpr long lowest_rate = 1000;
constexpr long highest_rate = 384000;
// Holes in a row after which a damaged stream counts as ended.
constexpr int max_holes = 64;

}  // namespace

// One per stream. Its fields are read and written under the mixer's lock, by mix or by the control
// methods.
struct audio_mixer::s_channel {
  s_memory_source source;
  OggVorbis_File file;
  bool opened = false;

  channel_state st = channel_state::stopped;
  bool loop = false;
  float volume = 1.0f;

  bool sliding = false;
  float slide_from = 0.0f;
  float slide_to = 0.0f;
  uint64_t slide_length = 0;  // frames
  uint64_t slide_done = 0;
  slide_end_notice notice = nullptr;
  void* notice_user = nullptr;
  // Set when a slide that has a notice ends during mix; the notice runs only after every channel
  // is mixed.
  bool notice_due = false;

  // Decoded block being consumed.
  float** pcm = nullptr;
  long pcm_frames = 0;
  long pcm_pos = 0;
  int src_channels = 0;
  long src_rate = audio_rate;
  long frames_since_start = 0;

  // Linear resampling between two source frames.
  bool primed = false;
  bool has_next = false;
  float cur[2] = {0, 0};
  float next[2] = {0, 0};
  double frac = 0.0;

  // opened is set only after ov_open_callbacks succeeds, so a failed open is not cleared a second
  // time here.
  ~s_channel() {
    if (opened) ov_clear(&file);
  }

  void cancel_slide() {
    sliding = false;
    notice = nullptr;
    notice_user = nullptr;
    notice_due = false;
  }

  // A straight line from slide_from to slide_to. For example, from 0.2 to 1.0 over 1000 frames
  // gives 0.4 after 250 frames, and slide_to from frame 1000 on.
  float volume_after(uint64_t frames) const {
    if (!sliding) return volume;
    if (slide_length == 0 || frames >= slide_length) return slide_to;
    return slide_from + (slide_to - slide_from) * float(double(frames) / double(slide_length));
  }

  // Drops the decoded block and the resampler's frames, so the next mix_into primes again from the
  // first frame.
  void rewind() {
    ov_pcm_seek(&file, 0);
    pcm_frames = pcm_pos = 0;
    frames_since_start = 0;
    primed = false;
    frac = 0.0;
  }

  // The next source frame made stereo; false at the end of a stream that does
  // not loop (or one that holds no sound at all).
  bool read_frame(float out[2]) {
    // Counts consecutive holes within this call: holes 1 to 63 retry, and the 64th ends the
    // stream.
    int holes = 0;
    while (pcm_pos >= pcm_frames) {
      int section = 0;
      long n = ov_read_float(&file, &pcm, 1024, &section);
      if (n > 0) {
        vorbis_info* info = ov_info(&file, section);
        // Checked per section because a chained stream may change channels or rate between
        // sections.
        if (!info || info->channels < 1 || info->rate < lowest_rate || info->rate > highest_rate) return false;
        src_channels = info->channels;
        src_rate = info->rate;
        pcm_frames = n;
        pcm_pos = 0;
        frames_since_start += n;
      } else if (n == 0) {
        // A frames_since_start of 0 means no frame came since the last start, so a looping stream
        // without sound ends instead of seeking forever.
        if (!loop || frames_since_start == 0) return false;
        ov_pcm_seek(&file, 0);
        frames_since_start = 0;
      } else if (n == OV_HOLE && ++holes < max_holes) {
        continue;
      } else {
        return false;
      }
    }
    // Vorbis channel order: mono; L R; L C R; FL FR RL RR; FL C FR ...
    int right = src_channels == 1 ? 0 : (src_channels == 3 || src_channels >= 5) ? 2 : 1;
    out[0] = pcm[0][pcm_pos];
    out[1] = pcm[right][pcm_pos];
    ++pcm_pos;
    return true;
  }

  // Adds into out rather than overwriting it, so channels sum; mix zeroes the buffer first.
  void mix_into(float* out, size_t frames) {
    // Interpolation needs two frames. A stream with a single frame holds that frame with has_next
    // false until frac reaches 1, then stops.
    if (!primed) {
      if (!read_frame(cur)) {
        st = channel_state::stopped;
        return;
      }
      has_next = read_frame(next);
      primed = true;
      frac = 0.0;
    }
    for (size_t i = 0; i < frames; ++i) {
      // Volume is taken per frame from slide_done, which mix advances only after the block, so a
      // slide changes smoothly inside a block.
      float v = volume_after(slide_done + i);
      float t = float(frac);
      float l = has_next ? cur[0] + (next[0] - cur[0]) * t : cur[0];
      float r = has_next ? cur[1] + (next[1] - cur[1]) * t : cur[1];
      out[2 * i] += l * v;
      out[2 * i + 1] += r * v;
      // Steps src_rate/audio_rate source frames per output frame. A source at half the output rate
      // steps 0.5, so each source frame spans two output frames; a faster source can pass several
      // frames in the while loop.
      frac += double(src_rate) / double(audio_rate);
      while (frac >= 1.0) {
        frac -= 1.0;
        if (!has_next) {
          // Played to its end: the next play without restart starts over.
          st = channel_state::stopped;
          rewind();
          return;
        }
        cur[0] = next[0];
        cur[1] = next[1];
        has_next = read_frame(next);
      }
    }
  }
};

audio_mixer::audio_mixer() = default;

// Takes the same lock as mix, so channels are never freed in the middle of a callback.
audio_mixer::~audio_mixer() {
  auto guard = lock();
  m_channels.clear();
}

audio_mixer::s_channel* audio_mixer::find(audio_stream stream) {
  auto it = m_channels.find(stream);
  return it == m_channels.end() ? nullptr : it->second.get();
}

audio_stream audio_mixer::create_stream(const void* data, size_t size) {
  // 0 means no stream; the counter skips it when it wraps.
  if (!data || size == 0) return 0;
  auto ch = std::make_unique<s_channel>();
  ch->source.bytes.assign(static_cast<const uint8_t*>(data), static_cast<const uint8_t*>(data) + size);
  ov_callbacks callbacks = {&s_memory_source::read, &s_memory_source::seek, nullptr, &s_memory_source::tell};
  // On failure libvorbisfile clears the file itself.
  if (ov_open_callbacks(&ch->source, &ch->file, nullptr, 0, callbacks) != 0) return 0;
  // Set before the format check, so a refused stream still gets ov_clear when ch is destroyed on
  // return.
  ch->opened = true;
  vorbis_info* info = ov_info(&ch->file, -1);
  if (!info || info->channels < 1 || info->rate < lowest_rate || info->rate > highest_rate) return 0;
  ch->src_rate = info->rate;

  auto guard = lock();
  audio_stream handle = m_next++;
  if (m_next == 0) m_next = 1;
  m_channels[handle] = std::move(ch);
  return handle;
}

void audio_mixer::free_stream(audio_stream stream) {
  // The channel is moved out under the lock and destroyed after the lock is released, so ov_clear
  // and freeing the bytes do not hold up the mixer.
  std::unique_ptr<s_channel> gone;
  {
    auto guard = lock();
    auto it = m_channels.find(stream);
    if (it == m_channels.end()) return;
    gone = std::move(it->second);
    m_channels.erase(it);
  }
}

void audio_mixer::play(audio_stream stream, bool restart) {
  auto guard = lock();
  s_channel* ch = find(stream);
  if (!ch) return;
  // Without restart, playback resumes where stop or pause left it; a stream that played to its end
  // was already rewound.
  if (restart) ch->rewind();
  ch->st = channel_state::playing;
}

void audio_mixer::stop(audio_stream stream) {
  auto guard = lock();
  if (s_channel* ch = find(stream)) ch->st = channel_state::stopped;
}

void audio_mixer::pause(audio_stream stream) {
  auto guard = lock();
  s_channel* ch = find(stream);
  if (ch && ch->st == channel_state::playing) ch->st = channel_state::paused;
}

void audio_mixer::set_loop(audio_stream stream, bool loop) {
  auto guard = lock();
  if (s_channel* ch = find(stream)) ch->loop = loop;
}

channel_state audio_mixer::state(audio_stream stream) {
  auto guard = lock();
  s_channel* ch = find(stream);
  return ch ? ch->st : channel_state::stopped;
}

void audio_mixer::set_volume(audio_stream stream, float volume) {
  auto guard = lock();
  s_channel* ch = find(stream);
  if (!ch) return;
  ch->cancel_slide();
  ch->volume = clamp_volume(volume);
}

float audio_mixer::get_volume(audio_stream stream) {
  auto guard = lock();
  s_channel* ch = find(stream);
  return ch ? ch->volume : 0.0f;
}

void audio_mixer::slide_volume(audio_stream stream, float target, uint32_t ms, slide_end_notice notice, void* user) {
  auto guard = lock();
  s_channel* ch = find(stream);
  if (!ch) return;
  // A slide already running is replaced, and its notice never runs.
  ch->cancel_slide();
  ch->sliding = true;
  ch->slide_from = ch->volume;
  ch->slide_to = clamp_volume(target);
  // Widened to 64 bits before multiplying. For 0 ms the volume jumps now, and the notice still
  // runs in the next mix, whose first block reaches slide_length at once.
  ch->slide_length = uint64_t(ms) * audio_rate / 1000;
  ch->slide_done = 0;
  ch->notice = notice;
  ch->notice_user = user;
  if (ch->slide_length == 0) ch->volume = ch->slide_to;
}

bool audio_mixer::is_sliding(audio_stream stream) {
  auto guard = lock();
  s_channel* ch = find(stream);
  return ch && ch->sliding;
}

void audio_mixer::mix(float* out, size_t frames) {
  std::fill(out, out + frames * audio_channels, 0.0f);
  auto guard = lock();
  std::vector<audio_stream> due;
  for (auto& [handle, ch] : m_channels) {
    if (ch->st == channel_state::playing) ch->mix_into(out, frames);
    // Slides run on mixed time, whether the channel plays or not.
    if (ch->sliding) {
      ch->slide_done += frames;
      // The stored volume follows the slide at the end of each block, so get_volume reports
      // progress and a new slide starts from it.
      ch->volume = ch->volume_after(ch->slide_done);
      if (ch->slide_done >= ch->slide_length) {
        ch->sliding = false;
        if (ch->notice) {
          ch->notice_due = true;
          due.push_back(handle);
        }
      }
    }
  }
  for (size_t i = 0; i < frames * audio_channels; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
  // A notice may change other channels, so each is checked again before it runs.
  for (audio_stream handle : due) {
    s_channel* ch = find(handle);
    if (!ch || !ch->notice_due) continue;
    slide_end_notice notice = ch->notice;
    void* user = ch->notice_user;
    // The notice is cleared before it runs, so it runs once even if it starts another slide on
    // this channel.
    ch->cancel_slide();
    notice(*this, handle, user);
  }
}

void audio_device::callback(void* user, uint8_t* stream, int length) {
  // length is in bytes: 8192 bytes of stereo floats make 1024 frames.
  static_cast<audio_mixer*>(user)->mix(reinterpret_cast<float*>(stream),
                                        size_t(length) / (sizeof(float) * audio_channels));
}

bool audio_device::open(audio_mixer& mixer) {
  // Closing first lets open be called again without leaking a device or a subsystem init.
  close();
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
  m_subsystem = true;
  SDL_AudioSpec want{};
  want.freq = audio_rate;
  want.format = AUDIO_F32SYS;
  want.channels = audio_channels;
  want.samples = 1024;
  want.callback = &audio_device::callback;
  want.userdata = &mixer;
  SDL_AudioSpec have{};
  // No changes allowed: SDL converts to whatever the hardware takes.
  m_device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (m_device == 0) {
    close();
    return false;
  }
  // Unpausing starts the callbacks; from here on, mix runs on SDL's audio thread.
  SDL_PauseAudioDevice(m_device, 0);
  return true;
}

void audio_device::close() {
  if (m_device != 0) {
    SDL_CloseAudioDevice(m_device);
    m_device = 0;
  }
  if (m_subsystem) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    m_subsystem = false;
  }
}

}  // namespace platform
