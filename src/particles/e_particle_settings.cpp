/*
 * Builds the starting values of new effects and kinds, and carries out the catalogue's lookups and
 * edits on maps of unique_ptr records. Each catalogue method here holds m_mutex while it touches
 * the table, so loader threads inserting through insert_emmiter and the editor's add and remove
 * calls run one at a time. find_emmiter returns a raw pointer after unlocking. Replacing or
 * erasing a map entry frees the effect and every kind it owns.
 */
#include "particles/e_particle_settings.h"

#include <utility>

namespace e_engine {
namespace e_particles {

namespace {

// One key at time 0 on both curves, switched on.
void start_range(s_grafik_range& range, float min, float max) {
  // The min and max curves each get one key at time 0, so the range holds min and max from the
  // start.
  range.add_min_key(0.0f, min);
  range.add_max_key(0.0f, max);
  range.set_enabled(1);
}

void start_curve(s_grafik& curve, float value, bool enabled) {
  curve.add_key(0.0f, value);
  curve.set_enabled(enabled ? 1 : 0);
}

// The values a kind made in the editor starts from: a small burst of
// particles flying outwards for four to five seconds, untinted and opaque.
std::unique_ptr<s_particle_settings> make_starting_kind() {
  std::unique_ptr<s_particle_settings> kind(new s_particle_settings);
  start_range(kind->delta_cnt, 6.0f, 8.0f);
  start_range(kind->delta_direction, 0.0f, 0.0f);
  start_range(kind->delta_life, 4.0f, 5.0f);
  start_range(kind->delta_scale, 1.0f, 1.0f);
  start_range(kind->delta_spin, 0.0f, 0.0f);
  start_range(kind->delta_vel_linear, 3.0f, 2.0f);
  start_range(kind->delta_vel_radial, 0.5f, 1.0f);
  start_curve(kind->kf_scale, 1.0f, true);
  start_curve(kind->kf_spin, 1.0f, true);
  start_curve(kind->kf_vel_linear, 1.0f, true);
  start_curve(kind->kf_vel_radial, 1.0f, true);
  start_curve(kind->alpha, 255.0f, true);
  // weight starts switched off, while every other curve starts on.
  start_curve(kind->weight, 2.0f, false);
  kind->color.add_key(0.0f, 255.0f, 255.0f, 255.0f);
  kind->color.set_enabled(1);
  kind->order_by_direction = 0;
  kind->add_enabled = 1;
  return kind;
}

}  // namespace

s_particle_settings* s_emmiter_settings::find_particle(const std::string& name) const {
  auto pos = m_particles.find(name);
  return pos == m_particles.end() ? nullptr : pos->second.get();
}

bool s_emmiter_settings::has_particle(const s_particle_settings* kind) const {
  for (const auto& entry : m_particles)
    if (entry.second.get() == kind) return true;
  return false;
}

// The pointer outlives the lock; it stays valid until an editing operation frees the record.
s_emmiter_settings* s_particle_storage::find_emmiter(const std::string& name) const {
  std::lock_guard<std::mutex> guard(m_mutex);
  auto pos = m_emmiters.find(name);
  return pos == m_emmiters.end() ? nullptr : pos->second.get();
}

std::string s_particle_storage::get_encoding() const {
  std::lock_guard<std::mutex> guard(m_mutex);
  return m_encoding;
}

// The entry already stored wins. An unused effect is freed when the parameter goes out of scope on
// return.
s_emmiter_settings* s_particle_storage::insert_emmiter(const std::string& name,
                                                      std::unique_ptr<s_emmiter_settings> effect) {
  std::lock_guard<std::mutex> guard(m_mutex);
  auto pos = m_emmiters.find(name);
  if (pos != m_emmiters.end()) return pos->second.get();
  return m_emmiters.emplace(name, std::move(effect)).first->second.get();
}

s_particle_storage::t_emmiter_pos s_particle_storage::add_emmiter(const std::string& name) {
  // Built before the lock is taken, so the locked section only touches the map.
  std::unique_ptr<s_emmiter_settings> effect(new s_emmiter_settings);
  start_range(effect->delta_pos, 0.0f, 0.0f);
  effect->time_life = 1.0f;
  effect->area_pos = area_point;
  std::lock_guard<std::mutex> guard(m_mutex);
  auto pos = m_emmiters.find(name);
  if (pos != m_emmiters.end()) {
    // Replaced in place: the old effect and its kinds are freed.
    pos->second = std::move(effect);
    return pos;
  }
  return m_emmiters.emplace(name, std::move(effect)).first;
}

s_emmiter_settings::t_particle_pos s_particle_storage::add_particle(const std::string& effect,
                                                                   const std::string& kind) {
  std::lock_guard<std::mutex> guard(m_mutex);
  auto pos = m_emmiters.find(effect);
  if (pos == m_emmiters.end()) return s_emmiter_settings::t_particle_pos();
  s_emmiter_settings::t_particles& kinds = pos->second->m_particles;
  // insert_or_assign frees any kind already stored under the name; the new kind is built while the
  // lock is held.
  auto inserted = kinds.insert_or_assign(kind, make_starting_kind());
  return inserted.first;
}

void s_particle_storage::remove_emmiter(const std::string& name) {
  std::lock_guard<std::mutex> guard(m_mutex);
  auto pos = m_emmiters.find(name);
  if (pos == m_emmiters.end()) return;
  // The kinds are freed before the effect record they belong to is erased.
  pos->second->clear_particles();
  m_emmiters.erase(pos);
}

void s_particle_storage::remove_particle(const std::string& effect, const std::string& kind) {
  std::lock_guard<std::mutex> guard(m_mutex);
  auto pos = m_emmiters.find(effect);
  if (pos != m_emmiters.end()) pos->second->m_particles.erase(kind);
}

void s_particle_storage::clear() {
  std::lock_guard<std::mutex> guard(m_mutex);
  for (auto& effect : m_emmiters) effect.second->clear_particles();
  m_emmiters.clear();
}

}  // namespace e_particles
}  // namespace e_engine
