// The image manager: every image once under its name, with counted
// references. Images are built from the texture sets of a load and freed at
// their last release. Loads may run on loader threads while the main thread
// draws; one lock (the texture-set manager's) guards the table, the counts,
// the set list and the bitmap cache.
#pragma once

#include <cstdint>
#include <list>
#include <string>

#include <boost/unordered_map.hpp>

#include "engine/e_image_set.h"
#include "engine/e_texture_mgr.h"

namespace e_engine {

class s_image_mgr {
 public:
  s_image_mgr() = default;
  // Frees whatever is still loaded.
  ~s_image_mgr();
  s_image_mgr(const s_image_mgr&) = delete;
  s_image_mgr& operator=(const s_image_mgr&) = delete;

  // Makes the texture-set manager over the renderer.
  bool init(i_graph* graph);

  // The image of that name with one reference more; loaded from its file on
  // a miss ("> try loading image: %s  .... " then "ok\n" or "BAD\n"). keep
  // adds one reference to every image the load makes. Loading an atlas
  // description ("xml") gives null, but its images can then be got by name.
  i_image* load(const char* name, bool keep);
  // A new image of that size (from the file of that name, else blank); null
  // when the name is already loaded.
  i_image* create_image(const char* name, int32_t width, int32_t height, bool keep);
  // The loaded image with one reference more, or null; never loads.
  i_image* get(const char* name);
  // Gives back one reference; at zero the image and its set references go.
  void release(const char* name);
  // The same under the image's own name; nothing for null.
  void release_image(i_image* image);
  // Empties the list, then appends every image's name (unordered).
  void list_names(std::list<std::string>& out);
  // Puts the image's pieces on the device: main thread only; sets already
  // uploaded are skipped unless force. Nothing happens before the renderer
  // is ready.
  void upload(i_image* image, bool force);
  // Frees every image, whatever its count, then the texture-set manager.
  void release_all();

  s_texture_set_mgr* get_texture_set_mgr() { return p_mgr_texture; }
  // The reference count of a loaded image, -1 when the name is not loaded.
  int32_t get_refs(const char* name);

 private:
  void add_set(s_texture_set* set, bool keep);
  void add_chain(s_texture_set* chain, bool keep);
  s_image* find(const std::string& name);
  void free_image(s_image*& image);

  s_texture_set_mgr* p_mgr_texture = nullptr;
  boost::unordered_map<std::string, s_image*> m_images{11};
};

}  // namespace e_engine
