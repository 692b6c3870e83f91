#include "particles/e_particle_settings.h"

namespace e_engine {
namespace e_particles {

s_particle_settings* s_emmiter_settings::find_particle(const std::string& name) const {
  auto pos = m_particles.find(name);
  return pos == m_particles.end() ? nullptr : pos->second.get();
}

bool s_emmiter_settings::has_particle(const s_particle_settings* kind) const {
  for (const auto& entry : m_particles)
    if (entry.second.get() == kind) return true;
  return false;
}

s_emmiter_settings* s_particle_storage::find_emmiter(const std::string& name) const {
  std::lock_guard<std::mutex> guard(m_mutex);
  auto pos = m_emmiters.find(name);
  return pos == m_emmiters.end() ? nullptr : pos->second.get();
}

std::string s_particle_storage::get_encoding() const {
  std::lock_guard<std::mutex> guard(m_mutex);
  return m_encoding;
}

s_emmiter_settings* s_particle_storage::insert_emmiter(const std::string& name,
                                                      std::unique_ptr<s_emmiter_settings> effect) {
  std::lock_guard<std::mutex> guard(m_mutex);
  auto pos = m_emmiters.find(name);
  if (pos != m_emmiters.end()) return pos->second.get();
  return m_emmiters.emplace(name, std::move(effect)).first->second.get();
}

}  // namespace e_particles
}  // namespace e_engine
