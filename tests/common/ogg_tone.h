// Ogg Vorbis fixtures made in code: short sine tones, and measures of mixed
// output that tests compare them by.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace test_support {

// A sine tone encoded with libvorbisenc. Channel c has amplitude
// amplitude / (c + 1), so left and right can be told apart.
std::string ogg_tone(int rate, int channels, double seconds, double frequency = 441.0, float amplitude = 0.5f);

// Root mean square of one channel (0 left, 1 right) of interleaved stereo.
double rms(const std::vector<float>& stereo, int channel, size_t first = 0, size_t frames = size_t(-1));

// Upward zero crossings of the left channel per second at 44100 Hz.
double tone_frequency(const std::vector<float>& stereo, size_t first, size_t frames);

}  // namespace test_support
