// Encodes raw samples as Ogg Vorbis for the game's data:
//
//   ogg_enc <in.f32 | -> <channels> <rate> <quality> <out.ogg>
//
// The input is little-endian 32-bit floats, interleaved by channel; "-"
// reads them from standard input.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "vorbis_writer.h"

// Reads the whole input into memory, checks that it holds whole frames of 1 to 8 channels, turns
// each 4-byte little-endian group into a float and hands the frames to encode_vorbis, then writes
// the result to the output file. Exit code 2 means bad arguments or a bad input size, and 1 means
// a read, encode or write failure.
int main(int argc, char** argv) {
  if (argc != 6) {
    std::fprintf(stderr, "usage: %s <in.f32 | -> <channels> <rate> <quality> <out.ogg>\n", argv[0]);
    return 2;
  }
  const int channels = std::atoi(argv[2]);
  const int rate = std::atoi(argv[3]);
  const float quality = float(std::atof(argv[4]));
  FILE* in = std::strcmp(argv[1], "-") == 0 ? stdin : std::fopen(argv[1], "rb");
  if (!in) {
    std::fprintf(stderr, "ogg_enc: cannot read %s\n", argv[1]);
    return 1;
  }
  std::vector<unsigned char> bytes;
  unsigned char chunk[65536];
  size_t n = 0;
  while ((n = std::fread(chunk, 1, sizeof chunk, in)) > 0) bytes.insert(bytes.end(), chunk, chunk + n);
  if (in != stdin) std::fclose(in);
  // A non-numeric channel count parses as 0 and fails here. With 2 channels a frame is 8 bytes, so
  // 96 bytes give 12 frames and 100 bytes are refused.
  if (channels < 1 || channels > 8 || bytes.size() % (4 * size_t(channels)) != 0) {
    std::fprintf(stderr, "ogg_enc: %zu bytes are no whole frames of %d channels\n", bytes.size(), channels);
    return 2;
  }
  std::vector<float> samples(bytes.size() / 4);
  for (size_t i = 0; i < samples.size(); ++i) {
    const unsigned char* p = &bytes[4 * i];
    // Building the value by shifts keeps the little-endian order on any host, and memcpy moves the
    // 32 bits into the float unchanged.
    const unsigned int bits = unsigned(p[0]) | unsigned(p[1]) << 8 | unsigned(p[2]) << 16 | unsigned(p[3]) << 24;
    std::memcpy(&samples[i], &bits, 4);
  }
  const std::string ogg =
      amb_ogg::encode_vorbis(samples.data(), samples.size() / size_t(channels), channels, rate, quality);
  if (ogg.empty()) {
    std::fprintf(stderr, "ogg_enc: the encoder refused %d channels at %d Hz, quality %g\n", channels, rate,
                 double(quality));
    return 1;
  }
  FILE* out = std::fopen(argv[5], "wb");
  const bool ok = out && std::fwrite(ogg.data(), 1, ogg.size(), out) == ogg.size();
  // A failed close also returns 1, since buffered bytes may not have reached the file.
  if (out && std::fclose(out) != 0) return 1;
  if (!ok) {
    std::fprintf(stderr, "ogg_enc: cannot write %s\n", argv[5]);
    return 1;
  }
  return 0;
}
