/*
 * Keeps a name-keyed table of reference-counted sound records, each owning one mixer stream, and
 * plays, fades, pauses and stops them through the audio mixer. Loading, playing and volume changes
 * check b_initialised, so init or init_without_device must run first. The table lock guards
 * lookups and changes. The mixer's audio lock surrounds every change to a record's fade, so the
 * end notices that read and clear it on the audio thread see a consistent state. A stream's level
 * is its local volume times the global volume of its kind.
 */
#include "engine/e_sound.h"

#include <cassert>

#include "engine/e_file.h"
#include "engine/e_log.h"

namespace e_engine {

namespace {

// Seconds to whole milliseconds, truncated; nothing negative or out of range.
uint32_t to_ms(float seconds) {
  float ms = seconds * 1000.0f;
  // The negated > sends NaN to 0 as well; 1.5 seconds gives 1500.
  if (!(ms > 0.0f)) return 0;
  if (ms >= 4294967295.0f) return UINT32_MAX;
  return uint32_t(ms);
}

// A volume change while fading in slides there quickly instead of jumping.
constexpr uint32_t correction_ms = 10;

}  // namespace

s_sound_mgr::s_sound_mgr(i_app* app) : p_app(app), m_table(11) {}

s_sound_mgr::~s_sound_mgr() {
  // The name is copied and the table lock dropped before unload, which locks the same
  // non-recursive std::mutex itself; a name loaded several times comes round once per reference
  // until the table is empty.
  for (;;) {
    std::string name;
    {
      std::lock_guard<std::mutex> guard(m_table_lock);
      if (m_table.empty()) break;
      name = m_table.begin()->first;
    }
    unload(name.c_str());
  }
}

bool s_sound_mgr::init() {
  if (!m_device.open(m_mixer)) {
    write_log("Can't initialize sound device\n");
    return false;
  }
  b_initialised = true;
  return true;
}

void s_sound_mgr::init_without_device() { b_initialised = true; }

void s_sound_mgr::free() {
  if (b_initialised) m_device.close();
}

float s_sound_mgr::effective_volume(const s_sound& s) const {
  // For local volume 0.5 and music volume 0.8, a music stream gets 0.4.
  return s.local_volume * (s.is_music ? f_music_volume.load() : f_sound_volume.load());
}

bool s_sound_mgr::load_stream(const char* name, bool is_music) {
  if (!b_initialised || !name) return false;
  {
    std::lock_guard<std::mutex> guard(m_table_lock);
    auto it = m_table.find(name);
    if (it != m_table.end()) {
      ++it->second->i_refs;
      return true;
    }
  }
  write_log("> try loading stream: %s ....", name);
  // The file is read and the stream created outside the table lock, so other threads can look up
  // names meanwhile; the second lookup below settles a race with another loader of the same name.
  platform::audio_stream stream = 0;
  {
    s_file file;
    if (file.load(name)) stream = m_mixer.create_stream(file.get_buffer(), file.size());
  }
  if (stream == 0) {
    write_log("BAD\n");
    return false;
  }
  {
    std::lock_guard<std::mutex> guard(m_table_lock);
    auto it = m_table.find(name);
    if (it != m_table.end()) {
      // Another thread loaded it meanwhile: count this load there.
      ++it->second->i_refs;
      m_mixer.free_stream(stream);
    } else {
      auto sound = std::make_unique<s_sound>();
      sound->name = name;
      sound->stream = stream;
      sound->is_music = is_music ? 1 : 0;
      m_table.emplace(name, std::move(sound));
    }
  }
  write_log(" ok\n");
  return true;
}

s_sound* s_sound_mgr::find(const char* name) {
  if (!name) return nullptr;
  std::lock_guard<std::mutex> guard(m_table_lock);
  auto it = m_table.find(name);
  return it == m_table.end() ? nullptr : it->second.get();
}

void s_sound_mgr::set_volume(s_sound& s, float v) {
  // Holding the audio lock keeps the fade reset and the mixer change together with respect to the
  // end notices.
  auto audio = m_mixer.lock();
  // Setting the volume ends any slide and drops its end notice.
  s.fade = 0;
  m_mixer.set_volume(s.stream, v);
}

void s_sound_mgr::slide_volume(s_sound& s, float target, uint32_t ms, int32_t fade) {
  auto audio = m_mixer.lock();
  s.fade = fade;
  // The fade sign picks the notice: -1 stops the stream when the slide ends, 1 only clears fade,
  // and 0 sends none; the record itself is the notice's user pointer.
  platform::slide_end_notice notice = fade < 0 ? &on_fade_out_end : fade > 0 ? &on_fade_in_end : nullptr;
  m_mixer.slide_volume(s.stream, target, ms, notice, &s);
}

void s_sound_mgr::start_channel(s_sound& s, bool loop) {
  // Each start stops the stream first and, for an effect, reapplies local times effect volume,
  // which is how an idle effect picks up changes that set_sound_volume skipped.
  m_mixer.stop(s.stream);
  m_mixer.set_loop(s.stream, loop);
  // Music keeps the volume its fades and the music volume gave it.
  if (!s.is_music) set_volume(s, effective_volume(s));
  m_mixer.play(s.stream, true);
}

void s_sound_mgr::play(const char* name, bool loop) {
  if (!b_initialised || !name) return;
  // The table lock stays held through start_channel, so the record cannot be unloaded meanwhile.
  std::lock_guard<std::mutex> guard(m_table_lock);
  auto it = m_table.find(name);
  if (it != m_table.end()) start_channel(*it->second, loop);
}

void s_sound_mgr::stop(s_sound* sound) {
  if (b_initialised && sound) m_mixer.stop(sound->stream);
}

void s_sound_mgr::fade_music(const char* name, bool loop, float seconds, bool fade_out, bool start_playing) {
  if (!b_initialised || !name) return;
  std::lock_guard<std::mutex> guard(m_table_lock);
  auto it = m_table.find(name);
  if (it == m_table.end() || !it->second->is_music) return;
  s_sound& s = *it->second;
  uint32_t ms = to_ms(seconds);
  auto audio = m_mixer.lock();
  if (fade_out) {
    slide_volume(s, 0.0f, ms, -1);
  } else {
    // Fading in first drops to silence, which clears any earlier fade, then slides up to local
    // times music volume over ms, all before the optional restart that leaves music volume
    // untouched.
    set_volume(s, 0.0f);
    // At music volume 0 there is nothing to slide to.
    if (f_music_volume.load() != 0.0f) slide_volume(s, effective_volume(s), ms, 1);
  }
  if (start_playing) start_channel(s, loop);
}

// End notices run on the audio thread under the audio lock. A freed stream's
// notice never runs, and a newer volume change cancels it, so the record is
// alive and the notice belongs to the latest fade.
void s_sound_mgr::on_fade_out_end(platform::audio_mixer& mixer, platform::audio_stream stream, void* user) {
  mixer.stop(stream);
  static_cast<s_sound*>(user)->fade = 0;
}

void s_sound_mgr::on_fade_in_end(platform::audio_mixer&, platform::audio_stream, void* user) {
  static_cast<s_sound*>(user)->fade = 0;
}

void s_sound_mgr::set_sound_volume(float v) {
  f_sound_volume = platform::clamp_volume(v);
  if (!b_initialised) return;
  std::lock_guard<std::mutex> guard(m_table_lock);
  for (auto& entry : m_table) {
    s_sound& s = *entry.second;
    // Inactive effects are skipped; start_channel gives them the new level when they next play.
    if (!s.is_music && m_mixer.is_active(s.stream)) set_volume(s, effective_volume(s));
  }
}

void s_sound_mgr::set_music_volume(float v) {
  f_music_volume = platform::clamp_volume(v);
  if (!b_initialised) return;
  std::lock_guard<std::mutex> guard(m_table_lock);
  auto audio = m_mixer.lock();
  for (auto& entry : m_table) {
    s_sound& s = *entry.second;
    // A fade-out keeps running to silence and stops its music.
    if (!s.is_music || s.fade < 0 || !m_mixer.is_active(s.stream)) continue;
    float target = effective_volume(s);
    // A fade-in already louder than the lowered target gets a 10 ms slide down that keeps fade at
    // 1; otherwise the level is set outright, which also ends a fade-in.
    if (s.fade > 0 && m_mixer.get_volume(s.stream) > target)
      slide_volume(s, target, correction_ms, 1);
    else
      set_volume(s, target);
  }
}

void s_sound_mgr::set_local_volume(const char* name, float v) {
  if (!b_initialised || !name) return;
  std::lock_guard<std::mutex> guard(m_table_lock);
  auto it = m_table.find(name);
  if (it == m_table.end()) return;
  s_sound& s = *it->second;
  auto audio = m_mixer.lock();
  s.local_volume = platform::clamp_volume(v);
  // A fade-in re-aims at the new level over 10 ms; a fade-out is left running, and the new local
  // volume counts only from the next volume change.
  if (s.fade > 0)
    slide_volume(s, effective_volume(s), correction_ms, 1);
  else if (s.fade == 0)
    set_volume(s, effective_volume(s));
}

void s_sound_mgr::pause_kind(bool music, bool pause) {
  if (!b_initialised) return;
  std::lock_guard<std::mutex> guard(m_table_lock);
  for (auto& entry : m_table) {
    s_sound& s = *entry.second;
    // Only active streams of the chosen kind change; resuming calls play with false, where
    // start_channel passes true.
    if (bool(s.is_music) != music || !m_mixer.is_active(s.stream)) continue;
    if (pause)
      m_mixer.pause(s.stream);
    else
      m_mixer.play(s.stream, false);
  }
}

void s_sound_mgr::pause_sounds(bool pause) { pause_kind(false, pause); }
void s_sound_mgr::pause_music(bool pause) { pause_kind(true, pause); }

void s_sound_mgr::stop_kind(bool music) {
  if (!b_initialised) return;
  std::lock_guard<std::mutex> guard(m_table_lock);
  for (auto& entry : m_table) {
    s_sound& s = *entry.second;
    if (bool(s.is_music) == music && m_mixer.is_active(s.stream)) m_mixer.stop(s.stream);
  }
}

void s_sound_mgr::stop_all_sounds() { stop_kind(false); }
void s_sound_mgr::stop_all_music() { stop_kind(true); }

std::string s_sound_mgr::get_playing_music() {
  if (!b_initialised) return std::string();
  std::lock_guard<std::mutex> guard(m_table_lock);
  // The table iterates in hash order, so with several music streams active the name returned is
  // whichever comes first there.
  for (auto& entry : m_table)
    if (entry.second->is_music && m_mixer.is_active(entry.second->stream)) return entry.second->name;
  return std::string();
}

void s_sound_mgr::unload(const char* name) {
  if (!name) return;
  std::lock_guard<std::mutex> guard(m_table_lock);
  auto it = m_table.find(name);
  if (it == m_table.end()) return;
  s_sound& s = *it->second;
  --s.i_refs;
  // The assert catches more unloads than loads of a name.
  assert(s.i_refs >= 0 && "i_refs>=0");
  if (s.i_refs > 0) return;
  // Once the stream is freed no end notice can reach the record.
  m_mixer.free_stream(s.stream);
  m_table.erase(it);
}

}  // namespace e_engine
