// Feeds arbitrary bytes to the effect-file reader, writes what it read back
// out and reads that again, then runs every effect it found for a few ticks
// on small pools, checking that the live list stays exact.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "particles/e_particle.h"

using namespace e_engine::e_particles;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 20)) return 0;
  s_particle_storage storage;
  if (!storage.load_from_memory(reinterpret_cast<const char*>(data), static_cast<int>(size))) return 0;

  std::string saved = storage.save();
  s_particle_storage copy;
  if (!copy.load_from_memory(saved.data(), static_cast<int>(saved.size()))) std::abort();

  std::vector<std::string> names;
  {
    auto lock = storage.lock();
    for (auto pos = storage.begin_emmiters(); pos != storage.end_emmiters(); ++pos) {
      names.push_back(pos->first);
      // Give the kinds an image size, as the effect loader does.
      for (auto& kind : pos->second->m_particles) kind.second->f_image_w = kind.second->f_image_h = 8.0f;
    }
  }

  s_particle_manager mgr;
  if (!mgr.create_pools(64, 8)) std::abort();
  mgr.attach_storage(&storage);
  for (const std::string& name : names) mgr.start_emmiter(10.0f, 20.0f, name, 0, "");
  for (int tick = 0; tick < 30; ++tick) {
    mgr.update();
    int live = 0;
    for (const s_particle* p = mgr.get_first_particle(); p; p = p->p_next)
      if (!(p->f_life < 1.0f) || ++live > mgr.get_particle_count()) std::abort();
  }
  for (const std::string& name : names) mgr.stop_emmiter(name);
  if (mgr.get_first_particle() || mgr.get_first_emmiter()) std::abort();
  return 0;
}
