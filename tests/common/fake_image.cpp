/*
 * Records each draw request of the fake image set with a copy of its vertices, then forwards the
 * vertices to the renderer only when a texture handle is set. Quads are drawn as four-vertex
 * strips, lists are passed whole, and masked lists are drawn with the mask's texture put on a
 * second stage just around the list.
 */
#include "fake_image.h"

namespace test_support {

using namespace e_engine;

void fake_image_set::draw(i_graph* graph, const vertex_xyz_c_uv* v, int16_t count) {
  // A negative count stores no vertices. The loop draws only whole quads: with count 10 it draws
  // strips at vertices 0 and 4, and the last two vertices are recorded but not drawn.
  calls.push_back(call{"draw", std::vector<vertex_xyz_c_uv>(v, v + (count > 0 ? count : 0)), {}, {}, nullptr, 0});
  if (texture)
    for (int i = 0; i + 3 < count; i += 4) graph->draw_strip(texture, v + i, 4);
}

void fake_image_set::draw_rhw(i_graph* graph, const vertex_xyzw_c_s_uv* v, int16_t count) {
  calls.push_back(call{"draw_rhw", {}, std::vector<vertex_xyzw_c_s_uv>(v, v + (count > 0 ? count : 0)), {}, nullptr, 0});
  if (texture)
    for (int i = 0; i + 3 < count; i += 4) graph->draw_strip_rhw(texture, v + i, 4);
}

void fake_image_set::draw_list(i_graph* graph, const vertex_xyz_c_uv* v, int16_t count) {
  calls.push_back(call{"draw_list", std::vector<vertex_xyz_c_uv>(v, v + (count > 0 ? count : 0)), {}, {}, nullptr, 0});
  // Unlike the quad path, a list is drawn in one call with the full count, without regard to any
  // grouping of the vertices.
  if (texture && count > 0) graph->draw_list(texture, v, count);
}

void fake_image_set::draw_list_rhw(i_graph* graph, const vertex_xyzw_c_s_uv* v, int16_t count) {
  calls.push_back(
      call{"draw_list_rhw", {}, std::vector<vertex_xyzw_c_s_uv>(v, v + (count > 0 ? count : 0)), {}, nullptr, 0});
  if (texture && count > 0) graph->draw_list_rhw(texture, v, count);
}

void fake_image_set::draw_masked(i_graph* graph, const vertex_xyz_c_s_uv2* v, int16_t count, i_image_set* mask,
                                 int16_t mode) {
  calls.push_back(
      call{"draw_masked", {}, {}, std::vector<vertex_xyz_c_s_uv2>(v, v + (count > 0 ? count : 0)), mask, mode});
  // The call is recorded before this check, so a missing texture or empty list still shows up in
  // calls.
  if (!texture || count <= 0) return;
  // A null mask, or a mask that is not a fake_image_set, puts texture 0 on the second stage.
  auto* m = dynamic_cast<fake_image_set*>(mask);
  graph->begin_second_texture(m ? m->texture : 0, mode);
  graph->draw_list_2tex(texture, v, count);
  graph->end_second_texture();
}

}  // namespace test_support
