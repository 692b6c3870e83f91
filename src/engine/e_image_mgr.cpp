/*
 * Keeps each loaded image once under its name, building images from the chains of texture sets
 * that the texture-set manager loads, and counts references on them. Every table access happens
 * under the texture-set manager's recursive mutex, but file loading and image creation run outside
 * it, so two threads may load the same name at once; add_set then merges into the image it finds
 * and leaves out overlapping pieces. Each piece added to an image holds a reference on its set,
 * which free_image gives back.
 */
#include "engine/e_image_mgr.h"

#include <mutex>

#include "engine/e_log.h"

namespace e_engine {

using lock_guard = std::lock_guard<std::recursive_mutex>;

s_image_mgr::~s_image_mgr() { release_all(); }

bool s_image_mgr::init(i_graph* graph) {
  // A second init keeps the existing manager.
  if (p_mgr_texture) return true;
  return s_texture_set_mgr::create(p_mgr_texture, graph);
}

s_image* s_image_mgr::find(const std::string& name) {
  auto it = m_images.find(name);
  return it == m_images.end() ? nullptr : it->second;
}

i_image* s_image_mgr::load(const char* name, bool keep) {
  if (!name || !*name || !p_mgr_texture) return nullptr;
  {
    lock_guard lock(p_mgr_texture->mutex());
    if (s_image* image = find(name)) {
      image->add_ref();
      return image;
    }
  }
  write_log("> try loading image: %s  .... ", name);
  // The files are read without the lock, so drawing goes on meanwhile.
  s_texture_set* chain = p_mgr_texture->load_image(name);
  if (!chain) {
    write_log("BAD\n");
    return nullptr;
  }
  lock_guard lock(p_mgr_texture->mutex());
  // Another thread may have added this name while the lock was released; add_set then extends that
  // image instead of making a second one.
  add_chain(chain, keep);
  // An atlas description names no image of its own: its images stay.
  s_image* image = find(name);
  if (!image) return nullptr;
  image->add_ref();
  write_log("ok\n");
  return image;
}

i_image* s_image_mgr::create_image(const char* name, int32_t width, int32_t height, bool keep) {
  if (!name || !p_mgr_texture) return nullptr;
  {
    lock_guard lock(p_mgr_texture->mutex());
    if (find(name)) return nullptr;
  }
  s_texture_set* chain = p_mgr_texture->create_image(name, width, height);
  if (!chain) return nullptr;
  lock_guard lock(p_mgr_texture->mutex());
  add_chain(chain, keep);
  s_image* image = find(name);
  if (!image) return nullptr;
  image->add_ref();
  return image;
}

i_image* s_image_mgr::get(const char* name) {
  if (!name || !p_mgr_texture) return nullptr;
  lock_guard lock(p_mgr_texture->mutex());
  s_image* image = find(name);
  if (image) image->add_ref();
  return image;
}

int32_t s_image_mgr::get_refs(const char* name) {
  if (!name || !p_mgr_texture) return -1;
  lock_guard lock(p_mgr_texture->mutex());
  s_image* image = find(name);
  return image ? image->i_refs : -1;
}

void s_image_mgr::free_image(s_image*& image) {
  // Runs under the lock; gives back the set reference each piece took in add_set, then deletes the
  // image and nulls the table entry.
  for (const s_image_piece& p : image->image_set.pieces) p_mgr_texture->release_set(p.set);
  image->image_set.pieces.clear();
  delete image;
  image = nullptr;
}

void s_image_mgr::release(const char* name) {
  if (!name || !p_mgr_texture) return;
  lock_guard lock(p_mgr_texture->mutex());
  auto it = m_images.find(name);
  if (it == m_images.end()) return;
  // The entry stays while release() reports references left.
  if (it->second->release() > 0) return;
  free_image(it->second);
  m_images.erase(it);
}

void s_image_mgr::release_image(i_image* image) {
  if (!image) return;
  // A copy: the last release frees the image and its name with it.
  const std::string name = image->get_name();
  release(name.c_str());
}

void s_image_mgr::add_chain(s_texture_set* chain, bool keep) {
  for (s_texture_set* set = chain; set; set = set->next) add_set(set, keep);
}

void s_image_mgr::add_set(s_texture_set* set, bool keep) {
  for (s_texture_piece& piece : set->pieces) {
    s_image* image = find(piece.image_name);
    if (!image) {
      image = new s_image;
      // With keep, a new image gets one reference of its own, which survives its loader's release;
      // load then adds the caller's reference on top of it.
      if (keep) image->add_ref();
      image->set_name(piece.image_name.c_str());
      m_images[piece.image_name] = image;
    } else {
      // A piece over a part the image already has is left out.
      bool overlaps = false;
      for (const s_image_piece& old : image->image_set.pieces)
        if (rects_overlap(piece.src, old.piece->src)) overlaps = true;
      // A piece whose source rectangle overlaps one the image already holds is skipped and takes
      // no set reference.
      if (overlaps) continue;
    }
    image->image_set.add_piece(set, &piece);
    set->add_ref();
  }
}

void s_image_mgr::list_names(std::list<std::string>& out) {
  out.clear();
  if (!p_mgr_texture) return;
  lock_guard lock(p_mgr_texture->mutex());
  for (const auto& entry : m_images) out.push_back(entry.first);
}

void s_image_mgr::upload(i_image* image, bool force) {
  s_image* own = dynamic_cast<s_image*>(image);
  if (!own || !p_mgr_texture) return;
  lock_guard lock(p_mgr_texture->mutex());
  for (const s_image_piece& p : own->image_set.pieces)
    if (!p.set->uploaded || force) p_mgr_texture->upload_piece(p.set, p.piece);
}

void s_image_mgr::release_all() {
  if (!p_mgr_texture) return;
  {
    lock_guard lock(p_mgr_texture->mutex());
    // Images nobody fetched (the rest of an atlas) may hold no reference:
    // every entry is freed outright, whatever its count.
    for (auto& entry : m_images) free_image(entry.second);
    m_images.clear();
  }
  // Deleted after the lock is released, since the lock belongs to this manager.
  delete p_mgr_texture;
  p_mgr_texture = nullptr;
}

}  // namespace e_engine
