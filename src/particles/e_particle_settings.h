// Effect descriptions: a particle kind (ranges drawn at spawn, curves over the
// particle's life, its image and blending), an effect (its life, spawn area and
// kinds) and the catalogue of effects by name, read from and written to XML
// effect files.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include <boost/unordered_map.hpp>

#include "particles/e_grafik.h"

class s_xml_document;

namespace e_engine {
class i_image;
}  // namespace e_engine

namespace e_engine {
namespace e_particles {

// Spawn areas of an effect.
enum : int32_t { area_point = 0, area_line = 1, area_rectangle = 2, area_circle = 3 };

class s_particle_settings {
 public:
  int32_t i_kind = 1;
  s_grafik_range delta_scale;
  s_grafik_range delta_cnt;
  s_grafik_range delta_vel_linear;
  s_grafik_range delta_vel_radial;
  s_grafik_range delta_spin;
  s_grafik_range delta_life;
  s_grafik_range delta_direction;
  s_grafik kf_scale;
  s_grafik kf_vel_radial;
  s_grafik kf_vel_linear;
  s_grafik kf_spin;
  s_grafik alpha;
  s_grafik_color color;
  s_grafik weight;
  std::string file_tex;
  std::string path_tex;
  float f_image_w = 0.0f;
  float f_image_h = 0.0f;
  // A counted image reference, taken and given back by the GUI manager.
  i_image* p_image = nullptr;
  uint8_t order_by_direction = 0;
  uint8_t add_enabled = 0;
  uint8_t enable_verticles = 1;
  // The curves the particle step reads, baked together; the step keeps it up
  // to date with the curves (on the thread that runs the managers).
  mutable s_curve_set step_curves;

  // The name the kind's image is loaded by.
  std::string image_name() const { return file_tex + path_tex; }
};

class s_emmiter_settings {
 public:
  typedef boost::unordered_map<std::string, std::unique_ptr<s_particle_settings> > t_particles;
  typedef t_particles::const_iterator t_particle_pos;

  s_emmiter_settings() : m_particles(11) {}

  int32_t i_kind = 0;
  t_particles m_particles;
  // Seconds one emitter of the effect runs; 1 when the file gives none.
  float time_life = 1.0f;
  int32_t area_pos = area_point;
  int32_t to_center = 0;
  uint8_t enable_verticles = 1;
  s_grafik_range delta_pos;

  t_particle_pos begin_particles() const { return m_particles.begin(); }
  t_particle_pos end_particles() const { return m_particles.end(); }
  static s_particle_settings* particle_at(t_particle_pos pos) { return pos->second.get(); }
  s_particle_settings* find_particle(const std::string& name) const;
  t_particle_pos find_particle_pos(const std::string& name) const { return m_particles.find(name); }
  // Whether the kind is one of this effect's.
  bool has_particle(const s_particle_settings* kind) const;
  // Frees every kind (its image reference is not given back: whoever took it
  // gives it back first) and empties the kind map.
  void clear_particles() { m_particles.clear(); }
};

// The catalogue of effects. Loader threads add effects while the main thread
// looks them up: every access to the table takes the catalogue's mutex; walk
// it with begin_emmiters/end_emmiters only while holding lock(). Records are
// never moved, so pointers to them stay valid until the record is freed.
//
// Only the editing operations free records: add_emmiter replacing an effect,
// add_particle replacing a kind, remove_emmiter, remove_particle and clear.
// Running emitters and their particles point at effects and kinds without
// owning them, and the catalogue does not know the managers running them, so
// the editor's rule is: stop an effect in every manager that may run it
// (s_particle_manager::stop_emmiter, or clear for the whole catalogue) and give
// back the images its kinds hold before editing it that way. Do it on the
// thread that runs the managers; loader threads only ever add.
class s_particle_storage {
 public:
  typedef boost::unordered_map<std::string, std::unique_ptr<s_emmiter_settings> > t_emmiters;
  typedef t_emmiters::const_iterator t_emmiter_pos;

  s_particle_storage() : m_emmiters(11) {}
  s_particle_storage(const s_particle_storage&) = delete;
  s_particle_storage& operator=(const s_particle_storage&) = delete;

  // Reads an effect file and adds its effects whose names are new. False when
  // the file cannot be read or parsed; the catalogue then stays as it was.
  bool load(const char* path);
  bool load_from_memory(const char* text, int length);
  // The whole catalogue as the text of an effect file, declaration first.
  std::string save();
  // Adds the effects of a parsed document (nothing for a null document).
  static void read_xml(const ::s_xml_document* xml, s_particle_storage* storage);

  s_emmiter_settings* find_emmiter(const std::string& name) const;
  std::unique_lock<std::mutex> lock() const { return std::unique_lock<std::mutex>(m_mutex); }
  t_emmiter_pos begin_emmiters() const { return m_emmiters.begin(); }
  t_emmiter_pos end_emmiters() const { return m_emmiters.end(); }
  t_emmiter_pos find_emmiter_pos(const std::string& name) const { return m_emmiters.find(name); }
  static s_emmiter_settings* emmiter_at(t_emmiter_pos pos) { return pos->second.get(); }
  std::string get_encoding() const;
  // Stores the effect unless one of that name is already there (the new one
  // is then freed); returns the stored effect of that name.
  s_emmiter_settings* insert_emmiter(const std::string& name, std::unique_ptr<s_emmiter_settings> effect);

  // Editing operations (see the rule above). A returned position stays valid
  // until the catalogue or the effect next changes.
  // Stores a new effect under the name, replacing one already there: a point
  // area, a one-second life and a spread range of 0 at time 0.
  t_emmiter_pos add_emmiter(const std::string& name);
  // Adds a new kind with the editor's starting values to the named effect,
  // replacing a kind of that name. When the effect is absent nothing changes
  // and the result is the end position, t_particle_pos().
  s_emmiter_settings::t_particle_pos add_particle(const std::string& effect, const std::string& kind);
  // Frees the effect and its kinds; nothing when absent.
  void remove_emmiter(const std::string& name);
  // Frees the kind of the effect; nothing when either is absent.
  void remove_particle(const std::string& effect, const std::string& kind);
  // Frees every effect: an empty catalogue.
  void clear();

 private:
  // Adds a loaded document's effects and takes its encoding.
  void add_document(const ::s_xml_document& doc);

  t_emmiters m_emmiters;
  std::string m_encoding;
  mutable std::mutex m_mutex;
};

}  // namespace e_particles
}  // namespace e_engine
