// Animation tracks, sequences, the animation binding every object carries and
// the controller that keeps sequences by name and applies them to objects.
#pragma once

#include <cassert>
#include <cmath>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

#include "engine/e_storage.h"
#include "engine/e_util.h"
#include "gui/gui_stream.h"

namespace e_engine {

enum anim_mode : int32_t { anim_once = 1001, anim_loop = 1002, anim_ping_pong = 1003 };
enum anim_state : int32_t { anim_playing = 0, anim_stopped = 2 };

// The key frames of one track, plus how it steps image frames by time.
template <class T>
class t_s_anim_track : public t_s_storage<T> {
 public:
  float d = 1.0f;   // seconds per image frame when stepping
  int32_t bfa = 0;  // non-zero: step image frames by time
};

// A named sequence of tracks, counted by the bindings that hold it.
template <class T>
class t_s_anim_sequence : public t_s_storage<t_s_anim_track<T> >, public s_ref {
 public:
  std::string m_name;
};

// The animation binding of an object. While `p_sequence` is set the binding
// holds exactly one reference to it, stopped or playing: binding another
// sequence or destroying the binding gives that reference back, so a
// sequence is never unloaded from under an object that still points at it.
template <class T>
class t_s_anim_settings {
 public:
  t_s_anim_settings() = default;
  t_s_anim_settings(const t_s_anim_settings&) = delete;
  t_s_anim_settings& operator=(const t_s_anim_settings&) = delete;
  virtual ~t_s_anim_settings() { bind_sequence(nullptr); }

  // 20 animation started, 22 stopped, 23 a new frame is due.
  virtual void on_message(int code) = 0;

  // Holds `sequence` (or nothing) in place of the sequence bound before.
  void bind_sequence(t_s_anim_sequence<T>* sequence) {
    if (sequence) sequence->add_ref();
    if (p_sequence) p_sequence->release();
    p_sequence = sequence;
  }

  // The binding record: a playing flag; when playing, the sequence name and
  // the timing fields with the track; then the key frame. Reading puts the
  // name into `m_name` for the object's init_object to bind.
  void serialise(gui_stream& stream, int32_t& track, T& frame) {
    uint8_t playing = i_state == anim_playing ? 1 : 0;
    stream.io_flag(playing);
    if (playing) {
      std::string name;
      if (!stream.is_reading()) name = p_sequence ? p_sequence->m_name : m_name;
      stream.io_text(name);
      if (stream.is_reading() && stream.is_ok()) m_name = name;
      stream.io_f32(f_last_frame);
      stream.io_f32(f_rate);
      stream.io_f32(f_time);
      stream.io_f32(f_duration);
      stream.io_u32(i_reserved);
      stream.io_i32(track);
      stream.io_u8(b_backward);
      stream.io_i32(i_mode);
      stream.io_i32(i_state);
    }
    frame.serialise(stream);
  }

  float f_last_frame = 0;  // frame index last announced: ceil(time x rate)
  float f_rate = 0;        // frames per second
  float f_time = 0;        // play time in seconds
  uint8_t b_backward = 0;  // ping-pong direction, 1 while running backwards
  float f_duration = 0;    // length of the animation in seconds
  uint32_t i_reserved = 0; // carried through binding records only
  std::string m_name;      // sequence to bind when the object is initialised
  t_s_anim_sequence<T>* p_sequence = nullptr;
  int32_t i_mode = 0;
  int32_t i_state = anim_stopped;
};

// Sequences by name. Loader threads add sequences while the main thread binds
// and unloads them, so the table is guarded; a bound sequence is never
// removed, so applying frames needs no lock.
template <class T>
class t_s_anim_controller {
 public:
  using sequence = t_s_anim_sequence<T>;

  t_s_anim_controller() : m_table(11) {}
  t_s_anim_controller(const t_s_anim_controller&) = delete;
  t_s_anim_controller& operator=(const t_s_anim_controller&) = delete;
  // Destroys every sequence, held or not; the objects go first.
  virtual ~t_s_anim_controller() {
    for (auto& entry : m_table) delete entry.second;
  }

  // Reads an animation-set file ("animations" > "sequence" > "track" > "f")
  // into the table. False when the file cannot be read, has no "animations"
  // root with a non-zero "cnt", or a sequence lacks the tracks or key frames
  // it announces; the sequences read before such a sequence stay.
  bool load(const char* path);

  // Adds a sequence unless its name is taken; the earlier one is kept.
  bool add(std::unique_ptr<sequence> seq) {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_table.emplace(seq->m_name, seq.get()).second ? (seq.release(), true) : false;
  }

  // Binds the named sequence to the binding; false (nothing changes) for an
  // unknown name.
  bool bind(t_s_anim_settings<T>& binding, const std::string& name) {
    std::lock_guard<std::mutex> lock(m_lock);
    auto it = m_table.find(name);
    if (it == m_table.end()) return false;
    binding.bind_sequence(it->second);
    return true;
  }

  sequence* find(const std::string& name) {
    std::lock_guard<std::mutex> lock(m_lock);
    auto it = m_table.find(name);
    return it == m_table.end() ? nullptr : it->second;
  }

  // Destroys the named sequence when nothing holds it; true when removed.
  bool unload_ani_set(const std::string& name) {
    std::lock_guard<std::mutex> lock(m_lock);
    auto it = m_table.find(name);
    if (it == m_table.end() || it->second->i_refs != 0) return false;
    delete it->second;
    m_table.erase(it);
    return true;
  }

  size_t size() {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_table.size();
  }

  // Applies the object's bound track at its time to its key frame; true when
  // the object must rebuild its transform.
  template <class O>
  bool apply_frame(O* obj) const {
    assert(obj && "_p_obj");
    return apply_frame(*obj, obj->i_track, obj->m_frame);
  }

  static bool apply_frame(const t_s_anim_settings<T>& binding, int32_t track, T& frame);

 private:
  std::mutex m_lock;
  std::unordered_map<std::string, sequence*> m_table;
};

template <class T>
bool t_s_anim_controller<T>::apply_frame(const t_s_anim_settings<T>& binding, int32_t track, T& frame) {
  const sequence* seq = binding.p_sequence;
  if (!seq || track < 0 || static_cast<uint32_t>(track) >= seq->get_count()) return false;
  const t_s_anim_track<T>& keys = (*seq)[static_cast<uint32_t>(track)];

  // A zero duration (or a corrupt time) has no inside: show the end.
  float p = binding.f_time / binding.f_duration;
  if (!std::isfinite(p)) p = 1.0f;

  // A: the last key at or before p (the default key frame when none);
  // B: the first key after p, else the default key frame (t 0), so past the
  // last key the weight turns negative and the track runs on beyond it.
  static const T def{};
  const T* a = &def;
  const T* b = &def;
  for (const T& k : keys) {
    if (k.t > p) {
      b = &k;
      break;
    }
    a = &k;
  }

  // Keys at one time (all at 0, or none) have no way between them: A stays.
  if (p == a->t || a->type == T::interp_hold || b->t == a->t) {
    frame = *a;
  } else {
    const float f = (p - a->t) / (b->t - a->t);
    float w;
    switch (a->type) {
      case T::interp_cosine:
        w = (1.0f - std::cos(3.14159265358979f * f)) * 0.5f;
        break;
      case T::interp_quadratic:
        w = 2.0f * f * (1.0f - f) * a->param_interp + f * f;
        break;
      default:
        w = f;
        break;
    }
    auto mix = [w](float x, float y) { return x + (y - x) * w; };
    frame.a = mix(a->a, b->a);
    for (int i = 0; i < 2; ++i) {
      frame.s[i] = mix(a->s[i], b->s[i]);
      frame.tr[i] = mix(a->tr[i], b->tr[i]);
      frame.pp[i] = mix(a->pp[i], b->pp[i]);
    }
    for (int i = 0; i < 4; ++i) frame.c[i] = mix(a->c[i], b->c[i]);
    frame.col = mix(a->col, b->col);
    frame.row = mix(a->row, b->row);
    for (int i = 0; i < 8; ++i) frame.rc_dt[i] = mix(a->rc_dt[i], b->rc_dt[i]);
    frame.param_interp = a->param_interp;
    frame.type = a->type;
  }

  // Frame stepping: the key's column and row are the counts to cycle through
  // (a zero time per frame or a zero count would make them NaN).
  if (keys.bfa != 0 && keys.d != 0.0f) {
    const float k = std::floor(binding.f_time / keys.d);
    if (frame.col != 0.0f) frame.col = std::fmod(k, frame.col) + 1.0f;
    if (frame.row != 0.0f) frame.row = std::fmod(k, frame.row) + 1.0f;
  }
  return true;
}

}  // namespace e_engine
