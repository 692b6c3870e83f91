// Reads arbitrary bytes as a level-shape file of the triangle game, builds a
// board from what was accepted and plays it: every cell is looked up by its
// own centroid, then the whole board flies off the screen.
#include <cstdint>
#include <cstdlib>

#include "gui/gui_manager.h"
#include "game/minigames/triangle_field.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1 << 20) return 0;
  triangle_game::s_level_shape shape;
  const bool read = triangle_game::parse_level_shape(data, size, shape, "fuzz");
  if (!read && !shape.records.empty()) std::abort();
  if (read && shape.records.size() * triangle_game::shape_record_size + triangle_game::shape_header_size > size)
    std::abort();
  // An environment without an application: the board draws nothing.
  static e_gui::s_gui_manager env(nullptr);
  triangle_game::s_piece_field field(&env);
  field.build_cells(shape);
  for (const auto& rec : shape.records) {
    const triangle_game::s_point c = triangle_game::centroid(rec.triangle);
    field.find_cell_at(c.x, c.y);
    triangle_game::fits(rec.triangle, rec.triangle);
  }
  for (auto& cell : field.m_cells) field.start_flying(cell.second);
  for (int step = 0; step < 400 && !field.all_gone(); ++step) field.update(10);
  field.release();
  return 0;
}
