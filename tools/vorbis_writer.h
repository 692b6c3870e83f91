// Ogg Vorbis encoding of interleaved float samples through libvorbisenc.
// The stream serial number is fixed and the encoder has no other source of
// change, so the same samples always give the same bytes.
#pragma once

#include <cstddef>
#include <string>

namespace amb_ogg {

// samples: frames x channels floats in -1..1, interleaved. quality: the VBR
// quality of libvorbisenc, -0.1 to 1.0. Empty when the encoder refuses the
// settings.
std::string encode_vorbis(const float* samples, size_t frames, int channels, int rate, float quality,
                          int serial = 1);

}  // namespace amb_ogg
