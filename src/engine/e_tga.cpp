#include "engine/e_tga.h"

#include <algorithm>
#include <cstring>

#include "engine/e_byte_reader.h"

namespace e_engine {

namespace {

// Header offsets.
enum : size_t {
  h_id_length = 0,
  h_image_type = 2,
  h_map_length = 5,
  h_map_bits = 7,
  h_width = 12,
  h_height = 14,
  h_bits = 16,
  h_descriptor = 17,
};

constexpr size_t footer_size = 26;
constexpr size_t extension_size = 495;
constexpr char footer_signature[] = "TRUEVISION-XFILE";

// A 16-bit pixel or colour-map entry, x1r5g5b5; the attribute bit is ignored.
void put_rgb16(uint8_t* out, uint16_t v) {
  out[0] = uint8_t((v & 0x7C00) >> 7);
  out[1] = uint8_t((v & 0x3E0) >> 2);
  out[2] = uint8_t((v & 0x1F) << 3);
  out[3] = 255;
}

}  // namespace

void s_tga_codec::reset() {
  std::memset(header, 0, sizeof header);
  std::memset(extension, 0, sizeof extension);
  std::memset(footer, 0, sizeof footer);
  right_to_left = top_to_bottom = gamma_given = false;
  gamma = 1.0f;
  pixel_aspect = 1.0f;
}

bool s_tga_codec::read_extension(const uint8_t* bytes, size_t size) {
  if (size < footer_size) return false;
  std::memcpy(footer, bytes + size - footer_size, footer_size);
  uint32_t offset = get_le32(footer);
  if (std::memcmp(footer + 8, footer_signature, 16) != 0 || offset == 0) return true;
  if (offset > size || size - offset < extension_size) return false;
  std::memcpy(extension, bytes + offset, extension_size);
  int16_t aspect_num = int16_t(get_le16(extension + 474));
  int16_t aspect_den = int16_t(get_le16(extension + 476));
  int16_t gamma_num = int16_t(get_le16(extension + 478));
  int16_t gamma_den = int16_t(get_le16(extension + 480));
  if (gamma_den != 0) {
    gamma_given = true;
    gamma = std::min(5.0f, std::max(0.2f, float(gamma_num) / float(gamma_den)));
  }
  if (aspect_den != 0) pixel_aspect = float(aspect_num) / float(aspect_den);
  return true;
}

bool s_tga_codec::read_info(const uint8_t* bytes, size_t size, s_bitmap_info& info) {
  reset();
  if (!bytes || !read_extension(bytes, size)) return false;
  if (size < sizeof header) return false;
  std::memcpy(header, bytes, sizeof header);
  right_to_left = (header[h_descriptor] & 0x10) != 0;
  top_to_bottom = (header[h_descriptor] & 0x20) != 0;
  header[h_descriptor] &= uint8_t(~0x30);

  int16_t width = int16_t(get_le16(header + h_width));
  int16_t height = int16_t(get_le16(header + h_height));
  // A picture has at least one pixel; a negative size is no size.
  if (width <= 0 || height <= 0) return false;
  info.width = width;
  info.height = height;
  info.pixel_aspect = pixel_aspect;
  if (gamma_given) info.gamma = gamma;

  uint8_t type = header[h_image_type];
  uint8_t descriptor = header[h_descriptor];
  bool true_colour = type == 2 || type == 10;
  switch (header[h_bits]) {
    case 8:
      if (descriptor != 0 && descriptor != 1 && descriptor != 8) return false;
      if (type == 1 || type == 9) {
        // Only the entry sizes that can be converted; any other would leave
        // the map's bytes to be read as pixels.
        uint8_t map_bits = header[h_map_bits];
        if (map_bits != 15 && map_bits != 16 && map_bits != 24 && map_bits != 32) return false;
        info.format = bitmap_mapped8;
      } else if (type == 3 || type == 11) {
        info.format = bitmap_grey8;
      } else {
        return false;
      }
      break;
    case 16:
      if (descriptor > 1 || !true_colour) return false;
      info.format = bitmap_rgb16;
      break;
    case 24:
      if (!true_colour) return false;
      info.format = bitmap_rgba;
      break;
    case 32:
      if (!true_colour) return false;
      info.format = bitmap_rgba;
      info.flags |= bitmap_has_alpha;
      break;
    default:
      return false;
  }
  return true;
}

s_bitmap_data* s_tga_codec::decode(const uint8_t* bytes, size_t size, s_bitmap_info& info) {
  if (!read_info(bytes, size, info)) return nullptr;
  s_bitmap_data* data = new_bitmap_data(info.format);
  data->info = info;
  if (!read_pixels(bytes, size, *data)) free_bitmap_data(data);
  return data;
}

bool s_tga_codec::read_pixels(const uint8_t* bytes, size_t size, s_bitmap_data& data) {
  s_byte_reader in(bytes, size);
  const int width = data.info.width;
  const int height = data.info.height;
  const uint8_t type = header[h_image_type];
  const unsigned bits = header[h_bits];
  const size_t pixel_size = bits / 8;
  const size_t map_length = get_le16(header + h_map_length);
  const unsigned map_bits = header[h_map_bits];
  const size_t map_entry_size = (map_bits + 7) / 8;

  if (!in.seek(sizeof header) || !in.skip(header[h_id_length])) return false;

  // Colour map: 256 entries, black beyond the stored ones, so every 8-bit
  // index has a colour.
  uint8_t palette[256][4] = {};
  if (type == 1 || type == 9) {
    for (size_t i = 0; i < map_length; ++i) {
      uint8_t entry[4] = {};
      if (!in.read(entry, map_entry_size)) return false;
      if (i >= 256) continue;
      if (map_entry_size == 2)
        put_rgb16(palette[i], get_le16(entry));
      else
        palette[i][0] = entry[2], palette[i][1] = entry[1], palette[i][2] = entry[0];
    }
  } else if (map_length && !in.skip(map_length * map_entry_size)) {
    return false;
  }

  // The file must hold enough data for every pixel (a run packet of one
  // header byte and one value covers at most 128 pixels): refusing here spares
  // a large allocation for a file that would be refused anyway.
  const size_t pixels = size_t(width) * size_t(height);
  const bool rle = type >= 9;
  const size_t needed = rle ? (pixels + 127) / 128 * (1 + pixel_size) : pixels * pixel_size;
  if (in.remaining() < needed) return false;
  if (!alloc_bitmap_pixels(data)) return false;

  // Rows come bottom row first unless the top-to-bottom bit is set, each row
  // left to right unless the right-to-left bit is set.
  size_t row = 0;
  int column = 0;
  auto put = [&](const uint8_t* v) {
    int y = top_to_bottom ? int(row) : height - 1 - int(row);
    int x = right_to_left ? width - 1 - column : column;
    uint8_t* out = data.pixels + (size_t(y) * size_t(width) + size_t(x)) * 4;
    switch (bits) {
      case 8:
        if (type == 1 || type == 9)
          std::memcpy(out, palette[v[0]], 3);
        else
          out[0] = out[1] = out[2] = v[0];
        out[3] = 255;
        break;
      case 16:
        put_rgb16(out, get_le16(v));
        break;
      default:
        out[0] = v[2], out[1] = v[1], out[2] = v[0];
        out[3] = bits == 32 ? v[3] : 255;
        break;
    }
    if (++column == width) column = 0, ++row;
  };

  uint8_t value[4];
  if (!rle) {
    for (size_t i = 0; i < pixels; ++i) {
      if (!in.read(value, pixel_size)) return false;
      put(value);
    }
    return true;
  }
  // Packets may run across row ends; the picture is complete when the last
  // row is full, even in the middle of a packet.
  while (row < size_t(height)) {
    int h = in.read_byte();
    if (h < 0) return false;
    int count = (h & 0x7F) + 1;
    if (h & 0x80) {
      if (!in.read(value, pixel_size)) return false;
      for (int i = 0; i < count && row < size_t(height); ++i) put(value);
    } else {
      for (int i = 0; i < count && row < size_t(height); ++i) {
        if (!in.read(value, pixel_size)) return false;
        put(value);
      }
    }
  }
  return true;
}

}  // namespace e_engine
