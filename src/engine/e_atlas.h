// Atlases: where the pixels of each image lie in which texture bitmap. They
// are read from an XML description with several size variants, or made on
// the spot for a plain picture (one texture, or a grid of tiles).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/e_storage.h"

namespace e_engine {

// One rectangle of an image and where it lies in the texture bitmap
// (left, top, right, bottom; right and bottom exclusive).
struct s_atlas_piece {
  std::string name;
  int32_t img_left = 0, img_top = 0, img_right = 0, img_bottom = 0;
  int32_t atl_left = 0, atl_top = 0, atl_right = 0, atl_bottom = 0;
};

// One texture: its bitmap's name and the pieces lying in it.
class s_atlas_texture : public t_s_storage<s_atlas_piece> {
 public:
  std::string bitmap;
};

// One size variant: the texture size limit it was laid out for.
class s_atlas_set : public t_s_storage<s_atlas_texture> {
 public:
  uint32_t w = 0;
  uint32_t h = 0;
};

class s_atlas : public t_s_storage<s_atlas_set> {
 public:
  // The description file's name; empty for a tiling.
  std::string name;
};

// Reads a description file: "a" ("cnt") > "atlas_set" ("w", "h", "cnt") >
// "atlas" ("bmp", "cnt") > "tex" ("img", "atl", "name"). Counts never exceed
// the children present. False when the file does not load or its first
// element is not "a" with a positive "cnt"; the atlas is then empty.
bool load_atlas_set(s_atlas& atlas, const char* file_name);
// The same for a description held in memory (the file's bytes).
bool load_atlas_memory(s_atlas& atlas, const char* bytes, size_t size, const char* name);

// The last variant whose size fits max_w x max_h, or null.
void choose_atlas_size(s_atlas& atlas, s_atlas_set*& out, uint32_t max_w, uint32_t max_h);

// One variant covering a w x h image: a single texture when it fits
// optimal_w x optimal_h, else a grid of tiles of at most that size, in row
// order, whose bitmaps are named image_name + "xx". An optimal size of 0 for
// an image that does not fit leaves the atlas empty.
void split_into_tiles(s_atlas& atlas, uint32_t w, uint32_t h, const char* image_name, uint32_t optimal_w,
                      uint32_t optimal_h);

// Reads "l,t,r,b" as the description does: digits, '.' and '-' gathered,
// ',' ending a number; missing coordinates are 0, out-of-range ones saturate.
void parse_atlas_rect(const std::string& text, int32_t out[4]);

}  // namespace e_engine
