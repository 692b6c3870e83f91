/*
 * Reads a texture atlas description from XML, from a file or from memory, into nested size
 * variants, their textures and each texture's pieces, each piece holding an image rectangle and an
 * atlas rectangle. A failed load leaves the atlas cleared but still named. choose_atlas_size picks
 * a variant within given limits, and split_into_tiles builds a one-variant atlas for an image with
 * no description.
 */
#include "engine/e_atlas.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "engine/e_log.h"
#include "engine/e_util.h"
#include "engine/e_xml.h"

namespace e_engine {

namespace {

// A number truncated toward zero into 32 bits, saturating.
int32_t to_coordinate(double number) {
  // NaN fails the comparison and maps to INT32_MIN, as does anything below the range; -3.7
  // truncates to -3.
  double v = std::trunc(number);
  if (!(v >= double(INT32_MIN))) return INT32_MIN;
  if (v > double(INT32_MAX)) return INT32_MAX;
  return int32_t(v);
}

uint32_t child_count(const s_xml_node* node) {
  uint32_t n = 0;
  for (const s_xml_node* c = xml_first_child(node); c; c = xml_next_sibling(c)) ++n;
  return n;
}

// A positive "cnt", bounded by the children present; 0 when there is none.
uint32_t bounded_count(const s_xml_node* node) {
  int32_t cnt = 0;
  // A missing, zero or negative cnt yields 0; cnt 5 with 3 children gives 3, so the later resize
  // never outruns the children.
  if (!xml_get_attr_int(node, "cnt", cnt) || cnt <= 0) return 0;
  uint32_t children = child_count(node);
  return uint32_t(cnt) < children ? uint32_t(cnt) : children;
}

// Reads the children named `tag` into the elements of the same index; a child
// of another tag still takes its index.
template <class S, class F>
void read_children(const s_xml_node* node, S& storage, const char* tag, F read_one) {
  // The index advances for every child, so children tex, x, tex fill elements 0 and 2 and leave
  // element 1 default; reading stops at the storage count.
  uint32_t i = 0;
  for (const s_xml_node* c = xml_first_child(node); c && i < storage.get_count(); c = xml_next_sibling(c), ++i)
    if (c->name == tag) read_one(c, storage[i]);
}

void read_piece(const s_xml_node* node, s_atlas_piece& piece) {
  int32_t r[4];
  // Each rectangle is four numbers in left, top, right, bottom order.
  parse_atlas_rect(xml_get_attr_str(node, "img"), r);
  piece.img_left = r[0], piece.img_top = r[1], piece.img_right = r[2], piece.img_bottom = r[3];
  parse_atlas_rect(xml_get_attr_str(node, "atl"), r);
  piece.atl_left = r[0], piece.atl_top = r[1], piece.atl_right = r[2], piece.atl_bottom = r[3];
  piece.name = xml_get_attr_str(node, "name");
}

void read_texture(const s_xml_node* node, s_atlas_texture& texture) {
  texture.bitmap = xml_get_attr_str(node, "bmp");
  uint32_t n = bounded_count(node);
  if (n == 0) return;
  texture.resize(n);
  read_children(node, texture, "tex", read_piece);
}

void read_variant(const s_xml_node* node, s_atlas_set& variant) {
  xml_get_attr_int(node, "h", variant.h);
  xml_get_attr_int(node, "w", variant.w);
  uint32_t n = bounded_count(node);
  if (n == 0) return;
  variant.resize(n);
  read_children(node, variant, "atlas", read_texture);
}

bool read_atlas(s_atlas& atlas, const s_xml_document& doc) {
  const s_xml_node* root = xml_list_front(doc);
  if (!root || root->name != "a") return false;
  int32_t cnt = 0;
  // The root alone must carry a positive cnt; a root with cnt but no children still succeeds with
  // an empty atlas.
  if (!xml_get_attr_int(root, "cnt", cnt) || cnt <= 0) return false;
  uint32_t n = bounded_count(root);
  atlas.resize(n);
  read_children(root, atlas, "atlas_set", read_variant);
  return true;
}

}  // namespace

void parse_atlas_rect(const std::string& text, int32_t out[4]) {
  // Zeroing first keeps any coordinate the text omits at 0.
  out[0] = out[1] = out[2] = out[3] = 0;
  read_number_list(text, out, 4, to_coordinate);
}

bool load_atlas_set(s_atlas& atlas, const char* file_name) {
  atlas.clear();
  atlas.name = file_name ? file_name : "";
  s_xml_document doc;
  if (!file_name || !xml_load_file(doc, file_name)) return false;
  if (read_atlas(atlas, doc)) return true;
  atlas.clear();
  return false;
}

bool load_atlas_memory(s_atlas& atlas, const char* bytes, size_t size, const char* name) {
  atlas.clear();
  atlas.name = name ? name : "";
  s_xml_document doc;
  if (!xml_load_memory(doc, bytes, size)) return false;
  if (read_atlas(atlas, doc)) return true;
  atlas.clear();
  return false;
}

void choose_atlas_size(s_atlas& atlas, s_atlas_set*& out, uint32_t max_w, uint32_t max_h) {
  out = nullptr;
  write_log("\n     -- max_w:%d  max_h:%d\n", int(max_w), int(max_h));
  // Walks variants from last to first and takes the first fitting both limits, so later variants
  // win; out stays null when none fits.
  for (uint32_t i = atlas.get_count(); i-- > 0;) {
    s_atlas_set& variant = atlas[i];
    write_log("     -----%d w:%d  h:%d\n", int(i), int(variant.w), int(variant.h));
    if (variant.h <= max_h && variant.w <= max_w) {
      out = &variant;
      return;
    }
  }
}

void split_into_tiles(s_atlas& atlas, uint32_t w, uint32_t h, const char* image_name, uint32_t optimal_w,
                      uint32_t optimal_h) {
  const std::string name = image_name ? image_name : "";
  write_log("\n     -- optimal_w:%d  optimal_h:%d   w:%d   h:%d\n", int(optimal_w), int(optimal_h), int(w), int(h));
  atlas.clear();
  // A small image becomes one piece spanning 0,0 to w,h in both rectangles, while the variant
  // records the optimal size, not the image size.
  if (w <= optimal_w && h <= optimal_h) {
    atlas.resize(1);
    s_atlas_set& variant = atlas[0];
    variant.w = optimal_w;
    variant.h = optimal_h;
    variant.resize(1);
    s_atlas_texture& texture = variant[0];
    texture.bitmap = name;
    texture.resize(1);
    s_atlas_piece& piece = texture[0];
    piece.name = name;
    piece.img_right = piece.atl_right = int32_t(w);
    piece.img_bottom = piece.atl_bottom = int32_t(h);
    return;
  }
  // No texture can hold any part of the image.
  if (optimal_w == 0 || optimal_h == 0) return;
  // Ceiling division: w 1000 with optimal_w 512 gives 2 columns of tile width 512, the second
  // piece's image rectangle running 512 to 1000.
  const uint32_t columns = (w + optimal_w - 1) / optimal_w, rows = (h + optimal_h - 1) / optimal_h;
  const uint32_t tile_w = w < optimal_w ? w : optimal_w, tile_h = h < optimal_h ? h : optimal_h;
  atlas.resize(1);
  s_atlas_set& variant = atlas[0];
  variant.w = tile_w;
  variant.h = tile_h;
  variant.resize(columns * rows);
  for (uint32_t row = 0; row < rows; ++row) {
    for (uint32_t column = 0; column < columns; ++column) {
      s_atlas_texture& texture = variant[row * columns + column];
      // Every tile's texture shares one bitmap name, the image name with xx appended.
      texture.bitmap = name + "xx";
      texture.resize(1);
      s_atlas_piece& piece = texture[0];
      piece.name = name;
      piece.img_left = int32_t(column * tile_w);
      piece.img_top = int32_t(row * tile_h);
      // The last column and row end at the image edge, so their image rectangle may be smaller
      // than the tile_w by tile_h atlas rectangle.
      piece.img_right = column + 1 == columns ? int32_t(w) : piece.img_left + int32_t(tile_w);
      piece.img_bottom = row + 1 == rows ? int32_t(h) : piece.img_top + int32_t(tile_h);
      piece.atl_right = int32_t(tile_w);
      piece.atl_bottom = int32_t(tile_h);
      write_log("\n     ----- rc atl image l:%d, t:%d, r:%d, b:%d\n", 0, 0, int(tile_w), int(tile_h));
      write_log("     ----- rc image     l:%d, t:%d, r:%d, b:%d\n", piece.img_left, piece.img_top, piece.img_right,
                piece.img_bottom);
    }
  }
}

}  // namespace e_engine
