// Sound files: decoding, resampling and mixing any bytes as an Ogg Vorbis stream.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/audio.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  platform::audio_mixer mixer;
  platform::audio_stream s = mixer.create_stream(data, size);
  if (s == 0) return 0;
  mixer.play(s, true);
  std::vector<float> out(2 * 1024);
  // Bounded: a stream that is long only in its headers stops being mixed here.
  for (int block = 0; block < 64 && mixer.is_active(s); ++block) mixer.mix(out.data(), 1024);
  mixer.free_stream(s);
  return 0;
}
