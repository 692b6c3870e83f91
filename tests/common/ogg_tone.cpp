#include "common/ogg_tone.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cmath>

namespace test_support {

namespace {
void append_page(std::string& out, const ogg_page& page) {
  out.append(reinterpret_cast<const char*>(page.header), size_t(page.header_len));
  out.append(reinterpret_cast<const char*>(page.body), size_t(page.body_len));
}
}  // namespace

std::string ogg_tone(int rate, int channels, double seconds, double frequency, float amplitude) {
  std::string out;
  vorbis_info info;
  vorbis_info_init(&info);
  if (vorbis_encode_init_vbr(&info, channels, rate, 0.6f) != 0) {
    vorbis_info_clear(&info);
    return out;
  }
  vorbis_comment comment;
  vorbis_comment_init(&comment);
  vorbis_dsp_state dsp;
  vorbis_analysis_init(&dsp, &info);
  vorbis_block block;
  vorbis_block_init(&dsp, &block);
  ogg_stream_state stream;
  ogg_stream_init(&stream, 1);

  ogg_packet header, header_comment, header_code;
  vorbis_analysis_headerout(&dsp, &comment, &header, &header_comment, &header_code);
  ogg_stream_packetin(&stream, &header);
  ogg_stream_packetin(&stream, &header_comment);
  ogg_stream_packetin(&stream, &header_code);
  ogg_page page;
  while (ogg_stream_flush(&stream, &page)) append_page(out, page);

  const long total = long(std::lround(seconds * rate));
  const double pi = 3.14159265358979323846;
  long written = 0;
  bool done = false;
  while (!done) {
    long n = std::min<long>(1024, total - written);
    if (n > 0) {
      float** buffer = vorbis_analysis_buffer(&dsp, int(n));
      for (long i = 0; i < n; ++i) {
        float s = float(std::sin(2.0 * pi * frequency * double(written + i) / rate));
        for (int c = 0; c < channels; ++c) buffer[c][i] = s * amplitude / float(c + 1);
      }
      vorbis_analysis_wrote(&dsp, int(n));
      written += n;
    } else {
      vorbis_analysis_wrote(&dsp, 0);
    }
    while (vorbis_analysis_blockout(&dsp, &block) == 1) {
      vorbis_analysis(&block, nullptr);
      vorbis_bitrate_addblock(&block);
      ogg_packet packet;
      while (vorbis_bitrate_flushpacket(&dsp, &packet)) {
        ogg_stream_packetin(&stream, &packet);
        while (ogg_stream_pageout(&stream, &page)) {
          append_page(out, page);
          if (ogg_page_eos(&page)) done = true;
        }
      }
    }
  }
  while (ogg_stream_flush(&stream, &page)) append_page(out, page);

  ogg_stream_clear(&stream);
  vorbis_block_clear(&block);
  vorbis_dsp_clear(&dsp);
  vorbis_comment_clear(&comment);
  vorbis_info_clear(&info);
  return out;
}

double rms(const std::vector<float>& stereo, int channel, size_t first, size_t frames) {
  size_t total = stereo.size() / 2;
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
  return double(crossings) * 44100.0 / double(frames);
}

}  // namespace test_support
