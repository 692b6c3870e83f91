// Texture sets: one device texture and the image pieces lying in it, built
// from picture files and atlas descriptions, with the cache of the bitmaps
// that feed the textures. Textures are made and filled at the first upload,
// on the main thread only.
#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <boost/unordered_map.hpp>

#include "engine/e_bitmap.h"
#include "engine/e_graph.h"
#include "engine/e_util.h"

namespace e_engine {

class s_atlas_set;
struct s_atlas_piece;

// Left, top, right, bottom; right and bottom exclusive.
struct s_rect_u {
  uint32_t left = 0, top = 0, right = 0, bottom = 0;
  uint32_t width() const { return right - left; }
  uint32_t height() const { return bottom - top; }
};

// True when the rectangles share pixels (compared as unsigned numbers;
// rectangles that only touch do not overlap).
inline bool rects_overlap(const s_rect_u& a, const s_rect_u& b) {
  return a.right > b.left && a.left < b.right && a.bottom > b.top && a.top < b.bottom;
}

// One rectangle of one image, lying in a texture set.
struct s_texture_piece {
  std::string image_name;
  // The texture rectangle's edges over the set's width and height.
  float tex_left = 0, tex_top = 0, tex_right = 0, tex_bottom = 0;
  s_rect_u tex;  // place in the texture
  s_rect_u src;  // place in the image
  s_bitmap* bitmap = nullptr;
  // Where the piece's pixels start in its bitmap: at the texture rectangle
  // when the bitmap is the texture's own picture, else at the source one.
  uint32_t origin_x = 0, origin_y = 0;
};

struct s_texture_set : s_ref {
  // Complete before any image points into it; never changed afterwards.
  std::vector<s_texture_piece> pieces;
  uint32_t format = 0;
  std::string name;
  int32_t width = 0, height = 0;
  texture_handle texture = 0;
  s_texture_set* next = nullptr;  // the next set of the same load, not owned
  bool uploaded = false;
};

// Pixel blocks of 32-bit pixels; rectangles lie inside both buffers.
void copy_rect_32(void* dst, uint32_t dx, uint32_t dy, uint32_t dst_pitch_bytes, const void* src, uint32_t sx,
                  uint32_t sy, uint32_t w, uint32_t h, uint32_t src_pitch_pixels);
// The same, turning red, green, blue, alpha bytes into a<<24 | r<<16 | g<<8 | b.
void copy_rect_rgba_to_argb(void* dst, uint32_t dx, uint32_t dy, uint32_t dst_pitch_bytes, const void* src,
                            uint32_t sx, uint32_t sy, uint32_t w, uint32_t h, uint32_t src_pitch_pixels);
// Red, green and blue become trunc(0.3 r + 0.59 g + 0.11 b); alpha stays.
void grayscale_rect(void* pixels, uint32_t x, uint32_t y, uint32_t w, uint32_t h, uint32_t pitch_pixels);

class s_texture_set_mgr {
 public:
  static bool create(s_texture_set_mgr*& out, i_graph* graph);
  // Frees what is left: sets no image took and bitmaps no piece used.
  virtual ~s_texture_set_mgr();

  // The chain of new sets of a picture file or an atlas description ("xml"),
  // or null. Files are read outside the lock; the sets are built under it.
  s_texture_set* load_image(const char* name);
  // The sets of a width x height image: from the file of that name when there
  // is one, else on a blank (zeroed) bitmap.
  s_texture_set* create_image(const char* name, int32_t width, int32_t height);
  // Gives back one reference; at zero the set, its texture and its bitmap
  // uses go. A set that is not in the list is ignored.
  void release_set(s_texture_set* set);
  // Main thread only, with a ready renderer; false when nothing was copied.
  bool upload_piece(s_texture_set* set, s_texture_piece* piece);
  void upload_set(s_texture_set* set);

  // Guards the set list, the bitmap cache and the counts; the image manager
  // holds it over its table too. Re-entrant, so either may call the other.
  std::recursive_mutex& mutex() { return m_lock; }

  // Inspection for tests: the cached bitmap of a name (no use counted).
  s_bitmap* find_bitmap(const std::string& name);
  size_t get_set_count();
  size_t get_bitmap_count();

 private:
  // Bitmaps read outside the lock for one load; null marks a failed read.
  using fresh_bitmaps = std::map<std::string, s_bitmap*>;

  explicit s_texture_set_mgr(i_graph* graph);
  bool on_owner_thread() const { return std::this_thread::get_id() == owner_thread; }
  s_texture_set* find_set(const std::string& name);
  s_bitmap* load_file(const std::string& name);
  s_bitmap* make_blank(const std::string& name, int32_t width, int32_t height);
  // Reads what build_sets will look for, then builds under the lock. A
  // picture is put into the cache first (no use counted).
  s_texture_set* build_loading(const s_atlas_set& variant, fresh_bitmaps& fresh, const std::string* picture);
  // Names the build would try that are neither cached nor read yet.
  std::vector<std::string> missing_names(const s_atlas_set& variant, const fresh_bitmaps& fresh);
  s_texture_set* build_sets(const s_atlas_set& variant, fresh_bitmaps& fresh);
  s_bitmap* use_bitmap(const std::string& name, fresh_bitmaps& fresh, std::string& key);
  void add_piece(s_texture_set* set, const s_atlas_piece& piece, s_bitmap* bitmap);
  void delete_set(s_texture_set*& set);
  void release_bitmap(const std::string& name);
  void discard(fresh_bitmaps& fresh);
  void delete_dead_textures();

  std::recursive_mutex m_lock;
  boost::unordered_map<std::string, s_bitmap*> m_bitmaps{11};
  // Textures of sets released off the main thread, deleted at its next upload.
  std::vector<texture_handle> m_dead_textures;
  std::vector<s_texture_set*> m_sets;
  s_bitmap_loader m_loader;
  i_graph* p_graph;
  std::thread::id owner_thread;
};

}  // namespace e_engine
