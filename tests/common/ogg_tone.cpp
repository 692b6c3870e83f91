/*
 * Encodes a sine tone through amb_ogg::encode_vorbis. It also measures decoded interleaved stereo
 * in two ways: the root mean square of one channel over a span, and an estimate of frequency from
 * upward zero crossings of the left channel.
 */
#include "common/ogg_tone.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "vorbis_writer.h"

namespace test_support {

std::string ogg_tone(int rate, int channels, double seconds, double frequency, float amplitude) {
  // The frame count is rounded to the nearest whole frame: 0.1 s at 44100 Hz gives 4410 frames.
  const size_t frames = size_t(std::lround(seconds * rate));
  const double pi = 3.14159265358979323846;
  std::vector<float> samples(frames * size_t(channels));
  for (size_t i = 0; i < frames; ++i) {
    const float s = float(std::sin(2.0 * pi * frequency * double(i) / rate));
    for (int c = 0; c < channels; ++c) samples[i * size_t(channels) + size_t(c)] = s * amplitude / float(c + 1);
  }
  return amb_ogg::encode_vorbis(samples.data(), frames, channels, rate, 0.6f);
}

double rms(const std::vector<float>& stereo, int channel, size_t first, size_t frames) {
  size_t total = stereo.size() / 2;
  // A frame count of size_t(-1) means up to the end. Any other span is clipped to the frames
  // present, and an empty span gives 0.
  size_t last = frames == size_t(-1) ? total : std::min(total, first + frames);
  if (last <= first) return 0.0;
  double sum = 0.0;
  for (size_t i = first; i < last; ++i) sum += double(stereo[2 * i + channel]) * stereo[2 * i + channel];
  return std::sqrt(sum / double(last - first));
}

double tone_frequency(const std::vector<float>& stereo, size_t first, size_t frames) {
  size_t crossings = 0;
  for (size_t i = first + 1; i < first + frames && i < stereo.size() / 2; ++i)
    if (stereo[2 * (i - 1)] < 0.0f && stereo[2 * i] >= 0.0f) ++crossings;
  // A 441 Hz tone measured over 44100 frames crosses upward about 441 times, so this returns about
  // 441.
  return double(crossings) * 44100.0 / double(frames);
}

}  // namespace test_support
