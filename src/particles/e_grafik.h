// Key-frame curves over a life fraction (0 to 1): a float curve, a min/max
// range of two curves drawn at random between them, and a colour curve, each
// with an enabled flag and a text form of keys ("0.00:1.00;0.50:2.00;").
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace e_engine {
namespace e_particles {

// A curve's keys in time order, flat, for evaluation: the value at t is
// linear between the keys around it, the first key's before the first and
// the last key's after the last.
template <class t_value>
class s_flat_keys {
 public:
  struct key {
    float time;
    t_value value;
  };

  template <class t_map>
  void assign(const t_map& keys) {
    keys_.clear();
    for (const auto& k : keys) keys_.push_back({k.first, k.second});
  }
  bool empty() const { return keys_.empty(); }

  template <class t_mix>
  t_value at(float t, t_mix mix) const {
    const key* k = keys_.data();
    const size_t n = keys_.size();
    // The first key after t, as an ordered map's upper_bound finds it.
    size_t after = 0;
    if (n <= 8) {
      while (after < n && !(t < k[after].time)) ++after;
    } else {
      after = size_t(std::upper_bound(k, k + n, t, [](float a, const key& b) { return a < b.time; }) - k);
    }
    const size_t lo = after == 0 ? 0 : after - 1, hi = after == n ? lo : after;
    if (lo == hi) return k[lo].value;
    return mix(k[lo].value, k[hi].value, (t - k[lo].time) / (k[hi].time - k[lo].time));
  }

 private:
  std::vector<key> keys_;
};

// A number no edit of any curve had before: a curve's keys are unchanged
// while its stamp is.
uint64_t new_curve_stamp();

// A curve's stamp: new for every curve, on every edit, and on every copy.
class s_curve_stamp {
 public:
  s_curve_stamp() = default;
  s_curve_stamp(const s_curve_stamp&) {}
  s_curve_stamp& operator=(const s_curve_stamp&) {
    renew();
    return *this;
  }
  void renew() { value_ = new_curve_stamp(); }
  uint64_t get() const { return value_; }

 private:
  uint64_t value_ = new_curve_stamp();
};

// What the curves share: keys in time order (a map, for editing and writing,
// and a flat copy for evaluation), an enabled flag and the edit stamp.
template <class t_value>
class s_keyed_curve {
 public:
  typedef std::map<float, t_value> t_keys;
  typedef typename t_keys::const_iterator t_pos;

  void clear() {
    keys_.clear();
    changed();
  }
  uint64_t stamp() const { return stamp_.get(); }
  bool is_enabled() const { return enabled != 0; }
  void set_enabled(unsigned char flag) { enabled = flag; }
  t_pos first_key() const { return keys_.begin(); }
  t_pos end_key() const { return keys_.end(); }
  const t_keys& keys() const { return keys_; }

 protected:
  // Inserts the key; a key already at that exact time keeps its value.
  void insert(float time, const t_value& value) {
    keys_.emplace(time, value);
    changed();
  }

  t_keys keys_;
  s_flat_keys<t_value> flat_;

 private:
  void changed() {
    flat_.assign(keys_);
    stamp_.renew();
  }

  unsigned char enabled = 0;
  s_curve_stamp stamp_;
};

class s_grafik : public s_keyed_curve<float> {
 public:
  s_grafik();
  virtual ~s_grafik() {}

  // The value at t, linear between keys. Before the first key the first key's
  // value, after the last key the last one's; a curve without keys gives 0.
  void get_value(float t, float& value) const {
    value = flat_.empty() ? 0.0f : flat_.at(t, [](float a, float b, float f) { return a + f * (b - a); });
  }
  // Inserts the key; a key already at that exact time keeps its value.
  void add_key(float time, float value) { insert(time, value); }
  // The printf format of one key; a length above 11 leaves it unchanged.
  void set_format(const char* text, int length);
  const char* get_format() const { return format; }
  std::string to_text() const;

  static void key_at(t_pos pos, float& time, float& value) { time = pos->first; value = pos->second; }

 private:
  char format[12];
};

class s_grafik_range {
 public:
  s_grafik_range() {}

  // A random value between the min and max curves' values at t.
  void get_value(float t, float& value) const;
  void add_min_key(float time, float value) { min_curve.add_key(time, value); }
  void add_max_key(float time, float value) { max_curve.add_key(time, value); }
  void clear() {
    min_curve.clear();
    max_curve.clear();
  }
  bool is_enabled() const { return enabled != 0; }
  void set_enabled(unsigned char flag) { enabled = flag; }
  void set_format(const char* text, int length) {
    max_curve.set_format(text, length);
    min_curve.set_format(text, length);
  }
  std::string min_to_text() const { return min_curve.to_text(); }
  std::string max_to_text() const { return max_curve.to_text(); }
  s_grafik& get_min() { return min_curve; }
  s_grafik& get_max() { return max_curve; }
  const s_grafik& get_min() const { return min_curve; }
  const s_grafik& get_max() const { return max_curve; }

 private:
  s_grafik min_curve;
  s_grafik max_curve;
  unsigned char enabled = 0;
};

// A colour value, stored red, blue, green (the particle record's order).
struct s_color_value {
  float red = 0.0f;
  float blue = 0.0f;
  float green = 0.0f;
};

class s_grafik_color : public s_keyed_curve<s_color_value> {
 public:
  // As s_grafik::get_value per component; a curve without keys gives white.
  void get_value(float t, s_color_value& colour) const {
    if (flat_.empty()) {
      colour.red = colour.blue = colour.green = 255.0f;
      return;
    }
    colour = flat_.at(t, [](const s_color_value& a, const s_color_value& b, float f) {
      s_color_value c;
      c.red = a.red + f * (b.red - a.red);
      c.blue = a.blue + f * (b.blue - a.blue);
      c.green = a.green + f * (b.green - a.green);
      return c;
    });
  }
  void add_key(float time, float red, float blue, float green) {
    s_color_value c;
    c.red = red;
    c.blue = blue;
    c.green = green;
    insert(time, c);
  }
  // Each key as "%.2f:(%.2f,%.2f,%.2f);" of time, red, green, blue.
  std::string to_text() const;

  static void key_at(t_pos pos, float& time, float& red, float& blue, float& green) {
    time = pos->first;
    red = pos->second.red;
    blue = pos->second.blue;
    green = pos->second.green;
  }
};

// Curves read together at one time t (a colour curve as three: red, blue,
// green), their keys' times merged into one timeline: one search finds every
// curve's segment, and each value comes out exactly as the curve's own
// get_value gives it.
class s_curve_set {
 public:
  static constexpr int max_channels = 12;

  // Makes the set stand for these curves (null colour: none), rebuilding it
  // when they are other curves or any has been edited since.
  [[gnu::always_inline]] void use(const s_grafik* const* curves, int count, const s_grafik_color* colour) {
    uint64_t changed = uint64_t(count != count_) | uint64_t((colour != nullptr) != has_colour_);
    for (int i = 0; i < count && i < max_channels; ++i) changed |= curves[i]->stamp() ^ stamps_[i];
    if (colour && count < max_channels) changed |= colour->stamp() ^ stamps_[count];
    if (changed) build(curves, count, colour);
  }

  // Every channel's value at t.
  [[gnu::always_inline]] void values(float t, float* out) const {
    const float* u = times_.data();
    const size_t m = times_.size();
    size_t at = 0;
    while (at < m && !(t < u[at])) ++at;
    const stretch& r = stretches_[at];
    float f[max_channels];
    for (int i = 0; i < r.spans; ++i) f[i] = (t - r.from[i]) / (r.to[i] - r.from[i]);
    for (int i = 0; i < channels_; ++i) out[i] = r.constant[i] ? r.a[i] : r.a[i] + f[r.span[i]] * r.d[i];
  }

 private:
  // One stretch of the merged timeline: each channel's own segment (its span
  // of key times, shared by channels with the same, and its values a and
  // b - a), or its value when t lies outside its keys.
  struct stretch {
    int spans = 0;
    float from[max_channels], to[max_channels];
    float a[max_channels], d[max_channels];
    uint8_t span[max_channels];
    bool constant[max_channels];
  };
  void build(const s_grafik* const* curves, int count, const s_grafik_color* colour);

  int count_ = -1;
  bool has_colour_ = false;
  uint64_t stamps_[max_channels] = {};
  int channels_ = 0;
  std::vector<float> times_;
  std::vector<stretch> stretches_;  // times_.size() + 1 of them
};

// Reads one "time:value;" key. Returns the text after its ';', or null when the
// text ends first. A number missing before ':' or ';' leaves time or value as
// they were, so the caller's variables carry over from the previous key.
const char* parse_key(const char* text, float& time, float& value);
// Reads one "time:(red,green,blue);" key in the same way.
const char* parse_color_key(const char* text, float& time, s_color_value& colour);

// The numbers a read carries from one key to the next: a key whose number is
// missing takes the one read last. An effect file carries one set through its
// whole document, from curve to curve.
struct s_key_numbers {
  float time = 0.0f;
  float value = 0.0f;
  s_color_value colour;
};

// Reads a whole key text into a curve (the curve is added to, not cleared),
// carrying the numbers in and out; without them they start at 0.
void read_keys(const char* text, s_grafik& curve, s_key_numbers& numbers);
void read_color_keys(const char* text, s_grafik_color& curve, s_key_numbers& numbers);
void read_keys(const char* text, s_grafik& curve);
void read_color_keys(const char* text, s_grafik_color& curve);

}  // namespace e_particles
}  // namespace e_engine
