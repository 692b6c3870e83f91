/*
 * Builds texture sets (one device texture plus the image pieces placed in it) from a picture file
 * or an atlas description, and keeps a cache of the bitmaps that feed them, with a use count per
 * bitmap. A load checks and builds under m_lock, but build_loading releases the lock to read
 * files, then rechecks the cache before building. build_sets takes one bitmap use per kept piece;
 * release_set and delete_set give those uses back, and a bitmap is destroyed when its count
 * reaches zero. Textures are created, filled and deleted only on the thread that constructed the
 * manager. A texture released on another thread is queued and deleted at the next upload_set or in
 * the destructor.
 */
#include "engine/e_texture_mgr.h"

#include <algorithm>
#include <cassert>
#include <cstring>
#include <set>

#include "engine/e_atlas.h"
#include "engine/e_file.h"
#include "engine/e_log.h"

namespace e_engine {

// The destination pitch is in bytes and the source pitch in pixels. Offsets are computed in size_t
// so large images do not wrap 32-bit math; for example, dx 2, dy 3 and a 64-byte pitch start the
// output at 3*64 + 2*4 = 200.
void copy_rect_32(void* dst, uint32_t dx, uint32_t dy, uint32_t dst_pitch_bytes, const void* src, uint32_t sx,
                  uint32_t sy, uint32_t w, uint32_t h, uint32_t src_pitch_pixels) {
  uint8_t* out = static_cast<uint8_t*>(dst) + size_t(dy) * dst_pitch_bytes + size_t(dx) * 4;
  const uint8_t* in = static_cast<const uint8_t*>(src) + (size_t(sy) * src_pitch_pixels + sx) * 4;
  for (uint32_t row = 0; row < h; ++row) {
    std::memmove(out, in, size_t(w) * 4);  // an image may be copied onto itself
    out += dst_pitch_bytes;
    in += size_t(src_pitch_pixels) * 4;
  }
}

// Each source pixel is read as bytes r, g, b, a and written as one 32-bit value; bytes 10, 20, 30,
// 255 become 0xFF0A141E.
void copy_rect_rgba_to_argb(void* dst, uint32_t dx, uint32_t dy, uint32_t dst_pitch_bytes, const void* src,
                            uint32_t sx, uint32_t sy, uint32_t w, uint32_t h, uint32_t src_pitch_pixels) {
  uint8_t* out = static_cast<uint8_t*>(dst) + size_t(dy) * dst_pitch_bytes + size_t(dx) * 4;
  const uint8_t* in = static_cast<const uint8_t*>(src) + (size_t(sy) * src_pitch_pixels + sx) * 4;
  for (uint32_t row = 0; row < h; ++row) {
    uint32_t* o = reinterpret_cast<uint32_t*>(out);
    for (uint32_t i = 0; i < w; ++i) {
      const uint8_t* p = in + size_t(i) * 4;
      o[i] = uint32_t(p[3]) << 24 | uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | uint32_t(p[2]);
    }
    out += dst_pitch_bytes;
    in += size_t(src_pitch_pixels) * 4;
  }
}

// Works in place on RGBA bytes, with rows stepping pitch_pixels*4 bytes. The weighted sum is
// truncated, so r 200, g 100, b 50 gives 60 + 59 + 5.5 = 124.5, which becomes 124; the alpha byte
// p[3] is never touched.
void grayscale_rect(void* pixels, uint32_t x, uint32_t y, uint32_t w, uint32_t h, uint32_t pitch_pixels) {
  const float wr = 0.3f, wg = 0.59f, wb = 0.11f;
  uint8_t* rows = static_cast<uint8_t*>(pixels) + (size_t(y) * pitch_pixels + x) * 4;
  for (uint32_t row = 0; row < h; ++row, rows += size_t(pitch_pixels) * 4) {
    for (uint32_t i = 0; i < w; ++i) {
      uint8_t* p = rows + size_t(i) * 4;
      long double sum = (long double)wr * p[0] + (long double)wg * p[1] + (long double)wb * p[2];
      uint8_t g = uint8_t(sum);
      p[0] = p[1] = p[2] = g;
    }
  }
}

namespace {

// A negative edge becomes a large unsigned value, which the ordering and bounds checks in
// piece_fits then reject.
s_rect_u rect_of(int32_t l, int32_t t, int32_t r, int32_t b) {
  s_rect_u out;
  out.left = uint32_t(l), out.top = uint32_t(t), out.right = uint32_t(r), out.bottom = uint32_t(b);
  return out;
}

// Whether the piece's pixels start at its texture rectangle in the bitmap:
// the bitmap is the texture's own picture.
bool is_own_bitmap(const std::string& set_name, const s_bitmap* bitmap) {
  // The set's name is its texture's bitmap name, so the bitmap counts as own when it is that very
  // picture.
  return bitmap && bitmap->data && bitmap->data->info.name == set_name;
}

// A piece whose rectangles lie inside its texture and whose pixels (as the
// upload, the hit test, greying and copying read them) lie inside its bitmap.
bool piece_fits(const std::string& set_name, uint32_t set_w, uint32_t set_h, const s_atlas_piece& ap,
                const s_bitmap* bitmap) {
  if (!bitmap || !bitmap->data) return false;
  const s_rect_u src = rect_of(ap.img_left, ap.img_top, ap.img_right, ap.img_bottom);
  const s_rect_u tex = rect_of(ap.atl_left, ap.atl_top, ap.atl_right, ap.atl_bottom);
  if (src.left > src.right || src.top > src.bottom) return false;
  if (tex.left > tex.right || tex.right > set_w || tex.top > tex.bottom || tex.bottom > set_h) return false;
  const bool own = is_own_bitmap(set_name, bitmap);
  // Pixels taken from the image's own picture go into the texture rectangle.
  if (!own && (src.width() > tex.width() || src.height() > tex.height())) return false;
  // These are 64-bit so that adding an origin and a size near the top of the 32-bit range cannot
  // wrap and slip past the bounds test.
  const uint64_t ox = own ? tex.left : src.left, oy = own ? tex.top : src.top;
  // With its own picture, the check covers the larger of the two rectangles, so both sizes that
  // readers may use stay inside the bitmap.
  const uint64_t w = std::max(src.width(), own ? tex.width() : 0u);
  const uint64_t h = std::max(src.height(), own ? tex.height() : 0u);
  const int64_t bw = bitmap->data->info.width, bh = bitmap->data->info.height;
  return bw >= 0 && bh >= 0 && ox + w <= uint64_t(bw) && oy + h <= uint64_t(bh);
}

// A bitmap without data counts as zero wide or high.
uint32_t bitmap_width(const s_bitmap* b) { return b->data ? uint32_t(int32_t(b->data->info.width)) : 0; }
uint32_t bitmap_height(const s_bitmap* b) { return b->data ? uint32_t(int32_t(b->data->info.height)) : 0; }

}  // namespace

// Never fails; the caller owns the new manager.
bool s_texture_set_mgr::create(s_texture_set_mgr*& out, i_graph* graph) {
  out = new s_texture_set_mgr(graph);
  return true;
}

// The constructing thread becomes the only one that creates, fills or deletes device textures
// directly.
s_texture_set_mgr::s_texture_set_mgr(i_graph* graph) : p_graph(graph), owner_thread(std::this_thread::get_id()) {}

// delete_set gives back each set's bitmap uses first; any bitmaps still cached are then destroyed
// whatever their counts, and queued textures are deleted last.
s_texture_set_mgr::~s_texture_set_mgr() {
  std::lock_guard<std::recursive_mutex> lock(m_lock);
  while (!m_sets.empty()) {
    s_texture_set* set = m_sets.back();
    m_sets.pop_back();
    delete_set(set);
  }
  for (auto& entry : m_bitmaps) destroy_bitmap(m_loader, entry.second);
  m_bitmaps.clear();
  delete_dead_textures();
}

s_bitmap* s_texture_set_mgr::find_bitmap(const std::string& name) {
  std::lock_guard<std::recursive_mutex> lock(m_lock);
  auto it = m_bitmaps.find(name);
  return it == m_bitmaps.end() ? nullptr : it->second;
}

size_t s_texture_set_mgr::get_set_count() {
  std::lock_guard<std::recursive_mutex> lock(m_lock);
  return m_sets.size();
}

size_t s_texture_set_mgr::get_bitmap_count() {
  std::lock_guard<std::recursive_mutex> lock(m_lock);
  return m_bitmaps.size();
}

// Takes no lock, so callers must hold m_lock. A linear search by set name.
s_texture_set* s_texture_set_mgr::find_set(const std::string& name) {
  for (s_texture_set* set : m_sets)
    if (set->name == name) return set;
  return nullptr;
}

// Reads the picture, then its mask, and returns null when the file cannot be read.
s_bitmap* s_texture_set_mgr::load_file(const std::string& name) {
  s_bitmap_info info;
  info.name = name;
  s_bitmap* bitmap = load_image_file(m_loader, info);
  if (bitmap) load_image_with_mask(m_loader, *bitmap);
  return bitmap;
}

// The int16_t casts depend on create_image having checked the range first.
s_bitmap* s_texture_set_mgr::make_blank(const std::string& name, int32_t width, int32_t height) {
  s_bitmap_info info;
  info.format = bitmap_rgba;
  info.width = int16_t(width);
  info.height = int16_t(height);
  info.name = name;
  s_bitmap* bitmap = create_bitmap(m_loader, info);
  // A new image starts transparent black, never with stale memory.
  if (bitmap && bitmap->data && bitmap->data->pixels)
    std::memset(bitmap->data->pixels, 0, size_t(info.width) * size_t(info.height) * 4);
  return bitmap;
}

// Destroys whatever this load read but never moved into the cache.
void s_texture_set_mgr::discard(fresh_bitmaps& fresh) {
  for (auto& entry : fresh) destroy_bitmap(m_loader, entry.second);
  fresh.clear();
}

// A name that already has a set gives null instead of a shared result.
s_texture_set* s_texture_set_mgr::load_image(const char* name) {
  if (!name) return nullptr;
  const std::string n = name;
  {
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    if (find_set(n)) return nullptr;
  }
  std::string extension;
  file_extension(name, extension);
  fresh_bitmaps fresh;
  s_atlas atlas;
  s_atlas_set* chosen = nullptr;
  // An atlas description can hold several size variants; choose_atlas_size picks the one that fits
  // the renderer's largest texture, and build_loading receives no picture.
  if (extension == "xml") {
    if (!load_atlas_set(atlas, name)) return nullptr;
    choose_atlas_size(atlas, chosen, p_graph->get_max_texture_width(), p_graph->get_max_texture_height());
    return chosen ? build_loading(*chosen, fresh, nullptr) : nullptr;
  }

  // A cached picture supplies only its size here and gets no use counted, so build_loading checks
  // again that it is still cached.
  uint32_t w = 0, h = 0;
  bool cached = false;
  {
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    auto it = m_bitmaps.find(n);
    if (it != m_bitmaps.end()) {
      cached = true;
      w = bitmap_width(it->second);
      h = bitmap_height(it->second);
    }
  }
  if (!cached) {
    s_bitmap* bitmap = load_file(n);
    if (!bitmap) {
      write_log("-----Cannot find bitmap %s, %d \n", __FILE__, __LINE__);
      return nullptr;
    }
    fresh[n] = bitmap;
    w = bitmap_width(bitmap);
    h = bitmap_height(bitmap);
  }
  // A plain picture is cut into tiles no larger than the texture size the renderer gives for its
  // sides.
  split_into_tiles(atlas, w, h, name, p_graph->get_texture_width(w), p_graph->get_texture_height(h));
  choose_atlas_size(atlas, chosen, p_graph->get_max_texture_width(), p_graph->get_max_texture_height());
  if (!chosen) {
    write_log("----- %s, %d \n", __FILE__, __LINE__);
    discard(fresh);
    return nullptr;
  }
  return build_loading(*chosen, fresh, &n);
}

s_texture_set* s_texture_set_mgr::create_image(const char* name, int32_t width, int32_t height) {
  if (!name) return nullptr;
  // A bitmap's sides are 16-bit: larger sizes cannot be made.
  if (width < 0 || height < 0 || width > INT16_MAX || height > INT16_MAX) return nullptr;
  const std::string n = name;
  {
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    if (find_set(n)) return nullptr;
  }
  s_atlas atlas;
  s_atlas_set* chosen = nullptr;
  split_into_tiles(atlas, uint32_t(width), uint32_t(height), name, p_graph->get_texture_width(uint32_t(width)),
                   p_graph->get_texture_height(uint32_t(height)));
  choose_atlas_size(atlas, chosen, p_graph->get_max_texture_width(), p_graph->get_max_texture_height());
  if (!chosen) return nullptr;
  fresh_bitmaps fresh;
  // A file of that name takes precedence over a blank bitmap.
  if (!find_bitmap(n)) {
    s_bitmap* bitmap = load_file(n);
    if (!bitmap) bitmap = make_blank(n, width, height);
    if (!bitmap) return nullptr;
    fresh[n] = bitmap;
  }
  return build_loading(*chosen, fresh, &n);
}

// Each pass decides under the lock what is still missing, then reads those files with the lock
// released. The loop ends because every read adds its name to fresh, null on failure, and
// missing_names skips names already in fresh. When nothing is missing, the sets are built in the
// same locked pass.
s_texture_set* s_texture_set_mgr::build_loading(const s_atlas_set& variant, fresh_bitmaps& fresh,
                                                const std::string* picture) {
  s_texture_set* chain = nullptr;
  for (;;) {
    std::vector<std::string> wanted;
    {
      std::lock_guard<std::recursive_mutex> lock(m_lock);
      if (picture && !m_bitmaps.count(*picture)) {
        auto it = fresh.find(*picture);
        if (it == fresh.end()) {
          // The cached picture went while this load ran: read it again.
          wanted.push_back(*picture);
        } else if (it->second) {
          // The count starts at zero because build_sets takes the uses.
          it->second->use_count = 0;
          m_bitmaps[*picture] = it->second;
          fresh.erase(it);
        }
      }
      if (wanted.empty()) wanted = missing_names(variant, fresh);
      if (wanted.empty()) {
        chain = build_sets(variant, fresh);
        break;
      }
    }
    for (const std::string& name : wanted) fresh[name] = load_file(name);
  }
  // What is left is failed reads and bitmaps that no piece took.
  discard(fresh);
  return chain;
}

// Example: texture "a" is not cached, so the first pass asks for "a". If that read fails, fresh
// holds a null for "a", and the next pass asks for each piece's own file, once per name.
std::vector<std::string> s_texture_set_mgr::missing_names(const s_atlas_set& variant, const fresh_bitmaps& fresh) {
  std::vector<std::string> out;
  auto have = [&](const std::string& name) {
    auto it = fresh.find(name);
    return m_bitmaps.count(name) || (it != fresh.end() && it->second);
  };
  auto want = [&](const std::string& name) {
    if (!have(name) && !fresh.count(name) && std::find(out.begin(), out.end(), name) == out.end())
      out.push_back(name);
  };
  for (const s_atlas_texture& texture : variant) {
    if (have(texture.bitmap)) continue;
    // The texture's own picture first; the images' files only when it fails.
    if (!fresh.count(texture.bitmap)) {
      want(texture.bitmap);
      continue;
    }
    for (const s_atlas_piece& piece : texture) want(piece.name);
  }
  return out;
}

// Looks in the cache first; otherwise a bitmap read for this load moves into the cache with a zero
// count. In both cases one use is added. key records the name the use was counted under, for
// release_bitmap.
s_bitmap* s_texture_set_mgr::use_bitmap(const std::string& name, fresh_bitmaps& fresh, std::string& key) {
  auto it = m_bitmaps.find(name);
  s_bitmap* bitmap = nullptr;
  if (it != m_bitmaps.end()) {
    bitmap = it->second;
  } else {
    auto f = fresh.find(name);
    if (f == fresh.end() || !f->second) return nullptr;
    bitmap = f->second;
    fresh.erase(f);
    bitmap->use_count = 0;
    m_bitmaps[name] = bitmap;
  }
  ++bitmap->use_count;
  key = name;
  return bitmap;
}

// Both loops run from the last index down, so the chain starts with the highest texture index and
// each set's pieces are stored in the reverse of atlas order.
s_texture_set* s_texture_set_mgr::build_sets(const s_atlas_set& variant, fresh_bitmaps& fresh) {
  struct resolved {
    const s_atlas_piece* piece;
    s_bitmap* bitmap;
    std::string key;
  };
  // Every piece finds its bitmap first, so that an image with a piece that
  // has none, or lies outside its bitmap or texture, is left out whole.
  const uint32_t count = variant.get_count();
  std::vector<std::vector<resolved>> textures(count);
  std::set<std::string> failed;
  for (uint32_t t = count; t-- > 0;) {
    const s_atlas_texture& texture = variant[t];
    for (uint32_t p = texture.get_count(); p-- > 0;) {
      const s_atlas_piece& piece = texture[p];
      resolved r{&piece, nullptr, std::string()};
      // The texture's own picture is tried first, then the file named after the piece.
      r.bitmap = use_bitmap(texture.bitmap, fresh, r.key);
      if (!r.bitmap) r.bitmap = use_bitmap(piece.name, fresh, r.key);
      if (!r.bitmap) {
        write_log("-----Cannot find bitmap of %s in %s\n", piece.name.c_str(), texture.bitmap.c_str());
        // failed holds image names, so one bad piece drops that image from every texture it lies
        // in.
        failed.insert(piece.name);
      } else if (!piece_fits(texture.bitmap, variant.w, variant.h, piece, r.bitmap)) {
        write_log("-----Piece of %s lies outside %s\n", piece.name.c_str(), texture.bitmap.c_str());
        failed.insert(piece.name);
      }
      textures[t].push_back(std::move(r));
    }
  }

  s_texture_set* first = nullptr;
  s_texture_set* last = nullptr;
  for (uint32_t t = count; t-- > 0;) {
    s_texture_set* set = nullptr;
    for (const resolved& r : textures[t]) {
      if (failed.count(r.piece->name)) {
        // A dropped piece gives back the use it took above.
        if (r.bitmap) release_bitmap(r.key);
        continue;
      }
      if (!set) {
        set = new s_texture_set;
        set->name = variant[t].bitmap;
        set->width = int32_t(variant.w);
        set->height = int32_t(variant.h);
      }
      add_piece(set, *r.piece, r.bitmap);
    }
    // A texture whose pieces were all dropped makes no set.
    if (!set) continue;
    if (last)
      last->next = set;
    else
      first = set;
    last = set;
    m_sets.push_back(set);
  }
  return first;
}

// The tex_ edges are texture rectangle edges divided by the set size; for example, left 64 in a
// set 256 wide gives 0.25. A zero size gives 0.
void s_texture_set_mgr::add_piece(s_texture_set* set, const s_atlas_piece& ap, s_bitmap* bitmap) {
  s_texture_piece piece;
  piece.image_name = ap.name;
  piece.tex = rect_of(ap.atl_left, ap.atl_top, ap.atl_right, ap.atl_bottom);
  piece.src = rect_of(ap.img_left, ap.img_top, ap.img_right, ap.img_bottom);
  const double rw = set->width > 0 ? 1.0 / set->width : 0.0, rh = set->height > 0 ? 1.0 / set->height : 0.0;
  piece.tex_left = float(piece.tex.left * rw);
  piece.tex_top = float(piece.tex.top * rh);
  piece.tex_right = float(piece.tex.right * rw);
  piece.tex_bottom = float(piece.tex.bottom * rh);
  piece.bitmap = bitmap;
  const bool own = is_own_bitmap(set->name, bitmap);
  piece.origin_x = own ? piece.tex.left : piece.src.left;
  piece.origin_y = own ? piece.tex.top : piece.src.top;
  set->pieces.push_back(std::move(piece));
}

// While the count that release returns stays above zero, the set and its list entry remain.
void s_texture_set_mgr::release_set(s_texture_set* set) {
  std::lock_guard<std::recursive_mutex> lock(m_lock);
  auto it = std::find(m_sets.begin(), m_sets.end(), set);
  if (it == m_sets.end()) return;
  if (set->release() > 0) return;
  m_sets.erase(it);
  delete_set(set);
}

// Gives back one bitmap use per piece, by the bitmap's file name. A texture is deleted now on the
// owner thread; on any other thread it is queued for deletion.
void s_texture_set_mgr::delete_set(s_texture_set*& set) {
  assert(set);
  for (size_t i = set->pieces.size(); i-- > 0;) {
    s_bitmap* bitmap = set->pieces[i].bitmap;
    if (bitmap && bitmap->data) release_bitmap(bitmap->data->info.name);
  }
  if (set->texture) {
    if (on_owner_thread())
      p_graph->delete_texture(&set->texture);
    else
      m_dead_textures.push_back(set->texture);
  }
  delete set;
  set = nullptr;
}

// An unknown name is ignored; at zero uses the bitmap is destroyed and its cache entry removed.
void s_texture_set_mgr::release_bitmap(const std::string& name) {
  auto it = m_bitmaps.find(name);
  if (it == m_bitmaps.end()) return;
  int32_t i_refs = --it->second->use_count;
  assert(i_refs>=0);
  if (i_refs > 0) return;
  destroy_bitmap(m_loader, it->second);
  m_bitmaps.erase(it);
}

void s_texture_set_mgr::delete_dead_textures() {
  for (texture_handle& t : m_dead_textures) p_graph->delete_texture(&t);
  m_dead_textures.clear();
}

// uploaded is cleared first, so any early return leaves it false. The texture is created once,
// always as A8R8G8B8, and the first piece that fails stops the upload.
void s_texture_set_mgr::upload_set(s_texture_set* set) {
  std::lock_guard<std::recursive_mutex> lock(m_lock);
  set->uploaded = false;
  if (!on_owner_thread() || !p_graph->is_ready()) return;
  delete_dead_textures();
  if (!set->texture) {
    set->format = format_a8r8g8b8;
    set->texture = p_graph->create_texture(int16_t(set->width), int16_t(set->height), int(format_a8r8g8b8));
    if (!set->texture) return;
  }
  for (s_texture_piece& piece : set->pieces)
    if (!upload_piece(set, &piece)) return;
  set->uploaded = true;
}

// Without a texture this defers to upload_set, which creates the texture and then calls back here
// for each piece; the recursive mutex allows that re-entry.
bool s_texture_set_mgr::upload_piece(s_texture_set* set, s_texture_piece* piece) {
  std::lock_guard<std::recursive_mutex> lock(m_lock);
  if (!on_owner_thread() || !p_graph->is_ready()) return false;
  if (!set->texture) {
    upload_set(set);
    return set->uploaded;
  }
  // An empty rectangle has nothing to copy.
  if (piece->tex.width() == 0 || piece->tex.height() == 0) return true;
  const int32_t rect[4] = {int32_t(piece->tex.left), int32_t(piece->tex.top), int32_t(piece->tex.right),
                           int32_t(piece->tex.bottom)};
  void* pixels = nullptr;
  // Only the piece's rectangle is locked, so the copy writes at 0, 0 of the locked memory using
  // the pitch returned here.
  int pitch = p_graph->lock_texture_rect(&pixels, set->texture, set->width, set->height, rect);
  if (pitch <= 0 || !pixels) return false;
  const s_bitmap* bitmap = piece->bitmap;
  // With another format or a bitmap without pixels, the rectangle is locked and unlocked with
  // nothing copied, and the call still returns true.
  if (set->format == format_a8r8g8b8 && bitmap && bitmap->data && bitmap->data->pixels) {
    const bool own = is_own_bitmap(set->name, bitmap);
    const uint32_t w = own ? piece->tex.width() : piece->src.width();
    const uint32_t h = own ? piece->tex.height() : piece->src.height();
    copy_rect_rgba_to_argb(pixels, 0, 0, uint32_t(pitch), bitmap->data->pixels, piece->origin_x, piece->origin_y, w,
                           h, bitmap_width(bitmap));
  }
  p_graph->unlock_texture_rect(set->texture, rect);
  return true;
}

}  // namespace e_engine
