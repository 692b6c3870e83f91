/*
 * Builds an Ogg Vorbis stream in memory. It sets up the VBR encoder, puts the three header packets
 * on their own pages, then feeds samples in chunks of at most 1024 frames, turning analysis blocks
 * into packets and packets into pages until a page carries the end-of-stream flag. All encoder and
 * stream state is cleared before the string is returned.
 */
#include "vorbis_writer.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>

namespace amb_ogg {

namespace {

// A page's header and body sit in separate buffers, and joined they give the page's bytes in the
// file.
void append_page(std::string& out, const ogg_page& page) {
  out.append(reinterpret_cast<const char*>(page.header), size_t(page.header_len));
  out.append(reinterpret_cast<const char*>(page.body), size_t(page.body_len));
}

}  // namespace

std::string encode_vorbis(const float* samples, size_t frames, int channels, int rate, float quality, int serial) {
  std::string out;
  if (channels < 1 || rate <= 0) return out;
  vorbis_info info;
  vorbis_info_init(&info);
  if (vorbis_encode_init_vbr(&info, channels, rate, quality) != 0) {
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
  ogg_stream_init(&stream, serial);

  ogg_packet header, header_comment, header_code;
  vorbis_analysis_headerout(&dsp, &comment, &header, &header_comment, &header_code);
  ogg_stream_packetin(&stream, &header);
  ogg_stream_packetin(&stream, &header_comment);
  ogg_stream_packetin(&stream, &header_code);
  ogg_page page;
  while (ogg_stream_flush(&stream, &page)) append_page(out, page);

  size_t written = 0;
  bool done = false;
  while (!done) {
    // For example, 2500 frames are fed as 1024, 1024 and 452, and the next pass gets 0.
    const size_t n = std::min<size_t>(1024, frames - written);
    if (n > 0) {
      float** buffer = vorbis_analysis_buffer(&dsp, int(n));
      for (size_t i = 0; i < n; ++i)
        for (int c = 0; c < channels; ++c) buffer[c][i] = samples[(written + i) * size_t(channels) + size_t(c)];
      vorbis_analysis_wrote(&dsp, int(n));
      written += n;
    } else {
      // Writing zero frames marks the end of input, so the encoder emits its last packets and the
      // page that sets done. With no frames at all, the first pass comes straight here.
      vorbis_analysis_wrote(&dsp, 0);
    }
    while (vorbis_analysis_blockout(&dsp, &block) == 1) {
      // With no packet given, the packets are collected through the bitrate manager below instead.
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

}  // namespace amb_ogg
