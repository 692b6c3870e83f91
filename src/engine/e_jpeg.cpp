#include "engine/e_jpeg.h"

#include <csetjmp>
#include <cstdio>
#include <cstring>

#include <jpeglib.h>

// e_jpeg_run alone talks to libjpeg. Each call runs one decompression from
// creation to destruction under a jump buffer of its own; libjpeg's errors
// jump back into it. Nothing with a destructor lives there, so the long jump
// skips no cleanup.

namespace {

struct e_jpeg_io {
  const uint8_t* input;
  size_t input_size;
  // Called once the header is read (width, height and components set): the
  // destination of width * height * 4 bytes, red, green, blue, alpha, or null
  // to decode nothing. Without it the run stops after the header.
  uint8_t* (*destination)(e_jpeg_io* io);
  void* user;
  uint32_t width;
  uint32_t height;
  int components;
  int ok;
};

struct e_jpeg_error {
  jpeg_error_mgr mgr;  // first, so the library's pointer is ours
  jmp_buf jump;
};

extern "C" void e_jpeg_error_exit(j_common_ptr cinfo) {
  e_jpeg_error* err = reinterpret_cast<e_jpeg_error*>(cinfo->err);
  std::longjmp(err->jump, 1);
}

// One output row into red, green, blue, alpha.
void e_jpeg_convert_row(const uint8_t* in, uint8_t* out, uint32_t width, int components) {
  for (uint32_t x = 0; x < width; ++x, out += 4) {
    switch (components) {
      case 1:
        out[0] = out[1] = out[2] = in[0];
        in += 1;
        break;
      case 3:
        out[0] = in[0], out[1] = in[1], out[2] = in[2];
        in += 3;
        break;
      default: {
        // Inverted CMYK: 255 is no ink, so each colour is its value times K.
        unsigned k = in[3];
        out[0] = uint8_t((in[0] * k + 127) / 255);
        out[1] = uint8_t((in[1] * k + 127) / 255);
        out[2] = uint8_t((in[2] * k + 127) / 255);
        in += 4;
        break;
      }
    }
    out[3] = 255;
  }
}

// The most memory libjpeg may take for one picture. A multi-scan file keeps
// every coefficient of the picture in memory, about 6 bytes a pixel at full
// colour resolution: this admits such pictures of some ten million pixels,
// and one declaring more fails with libjpeg's error instead of taking
// gigabytes.
const long e_jpeg_max_memory = 64L << 20;

// Whether the data left after the header can hold every block the header
// declares at one bit each. A few bytes declaring a huge picture would
// otherwise have it allocated before any of its data is read.
bool e_jpeg_data_suffices(const jpeg_decompress_struct& cinfo) {
  uint64_t blocks = 0;
  for (int i = 0; i < cinfo.num_components; ++i)
    blocks += uint64_t(cinfo.comp_info[i].width_in_blocks) * uint64_t(cinfo.comp_info[i].height_in_blocks);
  return blocks <= uint64_t(cinfo.src->bytes_in_buffer) * 8;
}

// Reads the header into width, height and components; with a destination
// it also decodes every row into it, in the same pass. ok is 1 when it finished.
void e_jpeg_run(e_jpeg_io* io) {
  jpeg_decompress_struct cinfo;
  e_jpeg_error err;
  cinfo.err = jpeg_std_error(&err.mgr);
  err.mgr.error_exit = e_jpeg_error_exit;
  io->ok = 0;
  if (setjmp(err.jump)) {
    jpeg_destroy_decompress(&cinfo);
    return;
  }
  jpeg_create_decompress(&cinfo);
  cinfo.mem->max_memory_to_use = e_jpeg_max_memory;
  jpeg_mem_src(&cinfo, io->input, static_cast<unsigned long>(io->input_size));
  jpeg_read_header(&cinfo, TRUE);
  if (!e_jpeg_data_suffices(cinfo)) {
    jpeg_destroy_decompress(&cinfo);
    return;
  }
  // The output size from the header alone: starting the decompression would
  // allocate the picture's buffers.
  jpeg_calc_output_dimensions(&cinfo);
  io->components = cinfo.num_components;
  io->width = cinfo.output_width;
  io->height = cinfo.output_height;
  if (!io->destination) {
    jpeg_destroy_decompress(&cinfo);
    io->ok = 1;
    return;
  }
  // libjpeg takes its buffers (within its cap) before the picture is
  // allocated, so a file it cannot hold costs no picture.
  jpeg_start_decompress(&cinfo);
  int out_components = cinfo.output_components;
  uint8_t* out = io->destination(io);
  if (!out || (out_components != 1 && out_components != 3 && out_components != 4)) {
    jpeg_destroy_decompress(&cinfo);
    return;
  }
  JSAMPARRAY row = (*cinfo.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&cinfo), JPOOL_IMAGE,
                                              cinfo.output_width * JDIMENSION(out_components), 1);
  while (cinfo.output_scanline < cinfo.output_height) {
    if (jpeg_read_scanlines(&cinfo, row, 1) != 1) {
      jpeg_destroy_decompress(&cinfo);
      return;
    }
    e_jpeg_convert_row(row[0], out, cinfo.output_width, out_components);
    out += size_t(cinfo.output_width) * 4;
  }
  jpeg_finish_decompress(&cinfo);
  jpeg_destroy_decompress(&cinfo);
  io->ok = 1;
}

}  // namespace

namespace e_engine {

namespace {

// The description of a read header; false when the picture is refused.
bool describe(const e_jpeg_io& io, s_bitmap_info& info) {
  // The bitmap's size is 16-bit signed.
  if (io.width == 0 || io.height == 0 || io.width > 32767 || io.height > 32767) return false;
  switch (io.components) {
    case 1: info.format = bitmap_grey8; break;
    case 3: info.format = bitmap_rgb; break;
    case 4: info.format = bitmap_rgba; break;
    default: return false;
  }
  info.width = int16_t(io.width);
  info.height = int16_t(io.height);
  info.flags &= ~bitmap_has_alpha;
  info.pixel_aspect = 1.0f;
  info.reserved[0] = info.reserved[1] = 0;
  return true;
}

struct decode_target {
  s_bitmap_info* info;
  s_bitmap_data* data;
};

// Describes the picture and gives it its pixels, once the header is read.
uint8_t* decode_destination(e_jpeg_io* io) {
  decode_target* target = static_cast<decode_target*>(io->user);
  if (!describe(*io, *target->info)) return nullptr;
  target->data = new_bitmap_data(target->info->format);
  target->data->info = *target->info;
  if (!alloc_bitmap_pixels(*target->data)) {
    free_bitmap_data(target->data);
    return nullptr;
  }
  return target->data->pixels;
}

}  // namespace

bool s_jpeg_codec::read_info(const uint8_t* bytes, size_t size, s_bitmap_info& info) {
  if (!bytes || size == 0) return false;
  e_jpeg_io io;
  std::memset(&io, 0, sizeof io);
  io.input = bytes;
  io.input_size = size;
  e_jpeg_run(&io);
  return io.ok && describe(io, info);
}

s_bitmap_data* s_jpeg_codec::decode(const uint8_t* bytes, size_t size, s_bitmap_info& info) {
  if (!bytes || size == 0) return nullptr;
  decode_target target{&info, nullptr};
  e_jpeg_io io;
  std::memset(&io, 0, sizeof io);
  io.input = bytes;
  io.input_size = size;
  io.destination = decode_destination;
  io.user = &target;
  e_jpeg_run(&io);
  if (!io.ok) free_bitmap_data(target.data);
  return target.data;
}

}  // namespace e_engine
