/*
 * Support for the curves: the stamp counter that marks a changed curve, text printing and parsing
 * of keys, and the building of s_curve_set's merged timeline. build gathers each channel's keys
 * and merges their times. For each stretch between neighbouring times it stores, per channel,
 * either a constant or a start value and difference, plus a list of spans that channels sharing
 * key times use together, so values() computes each fraction once per span.
 */
#include "particles/e_grafik.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/e_random.h"

namespace e_engine {
namespace e_particles {

namespace {

const char default_format[] = "%.2f:%.2f;";

// Other characters are skipped rather than ending a number, so '1 2' collects as 12.
bool is_number_char(char c) { return (c >= '0' && c <= '9') || c == '.' || c == '-'; }

// Converts the collected number into out and empties the buffer; an empty
// buffer leaves out as it was.
void take_number(std::string& number, float& out) {
  if (!number.empty()) out = static_cast<float>(std::atof(number.c_str()));
  number.clear();
}

}  // namespace

// Relaxed order suffices because only distinct values matter; the first stamp is 1.
uint64_t new_curve_stamp() {
  // Loader threads make curves while the main thread edits its own.
  static std::atomic<uint64_t> last{0};
  return last.fetch_add(1, std::memory_order_relaxed) + 1;
}

s_grafik::s_grafik() { std::memcpy(format, default_format, sizeof default_format); }

void s_curve_set::build(const s_grafik* const* curves, int count, const s_grafik_color* colour) {
  // Each channel's keys: (time, value) in time order.
  count = std::min(count, max_channels - (colour ? 3 : 0));
  std::vector<std::vector<std::pair<float, float>>> keys;
  for (int i = 0; i < count; ++i) {
    keys.emplace_back();
    for (const auto& k : curves[i]->keys()) keys.back().push_back(k);
  }
  if (colour) {
    for (int c = 0; c < 3; ++c) {
      keys.emplace_back();
      for (const auto& k : colour->keys())
        keys.back().emplace_back(k.first, c == 0 ? k.second.red : c == 1 ? k.second.blue : k.second.green);
    }
  }
  count_ = count;
  has_colour_ = colour != nullptr;
  for (int i = 0; i < count; ++i) stamps_[i] = curves[i]->stamp();
  // The colour's stamp sits right after the float curves' stamps, where use compares it.
  if (colour) stamps_[count] = colour->stamp();
  channels_ = int(keys.size());
  times_.clear();
  for (const auto& k : keys)
    for (const auto& key : k) times_.push_back(key.first);
  std::sort(times_.begin(), times_.end());
  times_.erase(std::unique(times_.begin(), times_.end()), times_.end());
  // Stretch j runs from times_[j - 1] to times_[j]: a curve's keys at or
  // before the stretch's start are the ones its own search passes over.
  stretches_.assign(times_.size() + 1, stretch{});
  for (size_t j = 0; j <= times_.size(); ++j) {
    stretch& r = stretches_[j];
    for (int i = 0; i < channels_; ++i) {
      const auto& k = keys[size_t(i)];
      r.span[i] = 0;
      if (k.empty()) {
        // As get_value of a curve without keys: 0, or white for the colour.
        r.constant[i] = true;
        r.a[i] = i < count ? 0.0f : 255.0f;
        r.d[i] = 0.0f;
        continue;
      }
      size_t after = 0;
      // after is the first key strictly after the stretch's start, which is what s_flat_keys::at
      // finds for any t inside it, since no key time falls strictly between two merged times.
      if (j > 0)
        while (after < k.size() && !(times_[j - 1] < k[after].first)) ++after;
      const size_t lo = after == 0 ? 0 : after - 1, hi = after == k.size() ? lo : after;
      r.constant[i] = lo == hi;
      r.a[i] = k[lo].second;
      r.d[i] = k[hi].second - k[lo].second;
      if (lo == hi) continue;
      // Channels with the same pair of key times, such as the three colour channels, share one
      // span.
      int span = 0;
      while (span < r.spans && !(r.from[span] == k[lo].first && r.to[span] == k[hi].first)) ++span;
      if (span == r.spans) {
        r.from[span] = k[lo].first;
        r.to[span] = k[hi].first;
        ++r.spans;
      }
      r.span[i] = uint8_t(span);
    }
  }
}

void s_grafik::set_format(const char* text, int length) {
  // A length up to 11 leaves room for the terminator in the twelve bytes; the text is copied as
  // given.
  if (!text || length < 0 || length > 11) return;
  std::memcpy(format, text, static_cast<size_t>(length));
  format[length] = 0;
}

std::string s_grafik::to_text() const {
  std::string text;
  char buffer[128];
  for (const auto& key : keys_) {
    int n = std::snprintf(buffer, sizeof buffer, format, static_cast<double>(key.first),
                          static_cast<double>(key.second));
    // snprintf returns the full length, so a key longer than the buffer keeps its first 127
    // characters.
    if (n > 0) text.append(buffer, static_cast<size_t>(n) < sizeof buffer ? n : sizeof buffer - 1);
  }
  return text;
}

void s_grafik_range::get_value(float t, float& value) const {
  float a, b;
  min_curve.get_value(t, a);
  max_curve.get_value(t, b);
  value = rnd_float_range(a, b);
}

std::string s_grafik_color::to_text() const {
  std::string text;
  char buffer[256];
  for (const auto& key : keys_) {
    int n = std::snprintf(buffer, sizeof buffer, "%.2f:(%.2f,%.2f,%.2f);",
                          static_cast<double>(key.first), static_cast<double>(key.second.red),
                          static_cast<double>(key.second.green), static_cast<double>(key.second.blue));
    if (n > 0) text.append(buffer, static_cast<size_t>(n) < sizeof buffer ? n : sizeof buffer - 1);
  }
  return text;
}

const char* parse_key(const char* text, float& time, float& value) {
  if (!text) return nullptr;
  std::string number;
  for (; *text; ++text) {
    char c = *text;
    if (c == ':') {
      take_number(number, time);
    } else if (c == ';') {
      take_number(number, value);
      return text + 1;
    } else if (is_number_char(c)) {
      number += c;
    }
  }
  return nullptr;
}

// '0.25:(255,128,0);' gives time 0.25, red 255, green 128, blue 0; commas before '(' are ignored
// and a fourth component is dropped.
const char* parse_color_key(const char* text, float& time, s_color_value& colour) {
  if (!text) return nullptr;
  std::string number;
  int index = 0;
  for (; *text; ++text) {
    char c = *text;
    if (c == ':') {
      take_number(number, time);
    } else if (c == '(') {
      index = 1;
    } else if ((c == ',' || c == ')') && index != 0) {
      // An empty component is skipped: the index stays.
      if (number.empty()) continue;
      float ignored;
      take_number(number, index == 1 ? colour.red : index == 2 ? colour.green : index == 3 ? colour.blue : ignored);
      ++index;
    } else if (c == ';') {
      return text + 1;
    } else if (is_number_char(c)) {
      number += c;
    }
  }
  return nullptr;
}

void read_keys(const char* text, s_grafik& curve, s_key_numbers& numbers) {
  while ((text = parse_key(text, numbers.time, numbers.value)) != nullptr) curve.add_key(numbers.time, numbers.value);
}

// The colour lives in numbers, so a component a key leaves out keeps the previous key's value.
void read_color_keys(const char* text, s_grafik_color& curve, s_key_numbers& numbers) {
  s_color_value& colour = numbers.colour;
  while ((text = parse_color_key(text, numbers.time, colour)) != nullptr)
    curve.add_key(numbers.time, colour.red, colour.blue, colour.green);
}

void read_keys(const char* text, s_grafik& curve) {
  s_key_numbers numbers;
  read_keys(text, curve, numbers);
}

void read_color_keys(const char* text, s_grafik_color& curve) {
  s_key_numbers numbers;
  read_color_keys(text, curve, numbers);
}

}  // namespace e_particles
}  // namespace e_engine
