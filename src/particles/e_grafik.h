// Key-frame curves over a life fraction (0 to 1): a float curve, a min/max
// range of two curves drawn at random between them, and a colour curve, each
// with an enabled flag and a text form of keys ("0.00:1.00;0.50:2.00;").
#pragma once

#include <map>
#include <string>

namespace e_engine {
namespace e_particles {

class s_grafik {
 public:
  typedef std::map<float, float> t_keys;
  typedef t_keys::const_iterator t_pos;

  s_grafik();
  virtual ~s_grafik() {}

  // The value at t, linear between keys. Before the first key the first key's
  // value, after the last key the last one's; a curve without keys gives 0.
  void get_value(float t, float& value) const;
  // Inserts the key; a key already at that exact time keeps its value.
  void add_key(float time, float value) { keys_.emplace(time, value); }
  void clear() { keys_.clear(); }
  bool is_enabled() const { return enabled != 0; }
  void set_enabled(unsigned char flag) { enabled = flag; }
  // The printf format of one key; a length above 11 leaves it unchanged.
  void set_format(const char* text, int length);
  const char* get_format() const { return format; }
  std::string to_text() const;

  t_pos first_key() const { return keys_.begin(); }
  t_pos end_key() const { return keys_.end(); }
  static void key_at(t_pos pos, float& time, float& value) { time = pos->first; value = pos->second; }
  const t_keys& keys() const { return keys_; }

 private:
  t_keys keys_;
  unsigned char enabled = 0;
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

class s_grafik_color {
 public:
  typedef std::map<float, s_color_value> t_keys;
  typedef t_keys::const_iterator t_pos;

  // As s_grafik::get_value per component; a curve without keys gives white.
  void get_value(float t, s_color_value& colour) const;
  void add_key(float time, float red, float blue, float green) {
    s_color_value c;
    c.red = red;
    c.blue = blue;
    c.green = green;
    keys_.emplace(time, c);
  }
  void clear() { keys_.clear(); }
  bool is_enabled() const { return enabled != 0; }
  void set_enabled(unsigned char flag) { enabled = flag; }
  // Each key as "%.2f:(%.2f,%.2f,%.2f);" of time, red, green, blue.
  std::string to_text() const;

  t_pos first_key() const { return keys_.begin(); }
  t_pos end_key() const { return keys_.end(); }
  static void key_at(t_pos pos, float& time, float& red, float& blue, float& green) {
    time = pos->first;
    red = pos->second.red;
    blue = pos->second.blue;
    green = pos->second.green;
  }
  const t_keys& keys() const { return keys_; }

 private:
  t_keys keys_;
  unsigned char enabled = 0;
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
