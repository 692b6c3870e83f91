// The triangle lattice of the triangle game, its level-shape files and the
// board built from them.
//
// The lattice: equilateral triangles of side 40, columns 20 pixels apart and
// rows 34.64 apart. The triangle of row r and column c spans x 20c..20c + 40
// and y 34.64r..34.64(r + 1); its key is c + 38r (38 columns by 17 rows: keys
// 0 to 645). Points keep one order: apex up (apex, bottom right, bottom left),
// apex down (top left, top right, bottom).
//
// A level-shape file, little-endian:
//   0    8 bytes   reserved
//   8    int32     header size, 120
//   12   int32     record count N
//   16   104 bytes reserved
//   120  N records of 64 bytes:
//        0 x, 4 y (float: the top left of the cell's picture), 8 flip (int32:
//        drawn upside down), 12 16 bytes reserved, 28 key (int32),
//        32 reference point (2 floats), 40 the cell's triangle (6 floats)
// tools/datagen/kit/shapes.py writes them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "game/base/code_range.h"
#include "gui/o_sprite.h"

// The triangle game's parts register with the game, and the conveyor asks
// it for figures (param 0).
enum triangle_code : int {
  msg_triangle_field_register = 10020,    // the board
  msg_triangle_figure_register = 10021,   // a figure template
  msg_triangle_conveer_register = 10022,  // the conveyor
  msg_triangle_conveer_wants = 10023,     // the conveyor asks for one more figure
};
inline constexpr code_range triangle_code_range{10020, 10023};
static_assert(codes_in(triangle_code_range, msg_triangle_field_register, msg_triangle_figure_register,
                       msg_triangle_conveer_register, msg_triangle_conveer_wants),
              "a triangle code lies outside triangle_code_range");

namespace triangle_game {

constexpr float lattice_side = 40.0f;
constexpr float column_step = 20.0f;
constexpr float row_step = 34.64f;
constexpr int32_t lattice_columns = 38;
constexpr int32_t max_key = 645;
// A flying cell is gone once below this line.
constexpr float gone_y = 650.0f;

struct s_point {
  float x;
  float y;
};

struct s_triangle {
  float x0, y0, x1, y1, x2, y2;
};
static_assert(sizeof(s_triangle) == 24, "a triangle is six floats");

// The lattice triangle of row r and column c.
s_triangle lattice_triangle(int32_t row, int32_t column, bool apex_down);

s_point centroid(const s_triangle& t);
// Points on an edge count as inside.
bool point_in_triangle(const s_triangle& t, float x, float y);
// The side within 3 pixels of horizontal has the third point below it.
bool is_apex_down(const s_triangle& t);
// Centroids within sqrt(200) of each other, and lying the same way.
bool fits(const s_triangle& figure, const s_triangle& cell);

struct s_cell_record {
  float x = 0.0f;  // the top left of the cell's picture
  float y = 0.0f;
  int32_t flip = 0;  // non-zero: the picture is drawn upside down
  int32_t key = 0;
  float ref_x = 0.0f;
  float ref_y = 0.0f;
  s_triangle triangle = {0, 0, 0, 0, 0, 0};
};

constexpr uint32_t shape_header_size = 120;
constexpr uint32_t shape_record_size = 64;

// A level-shape file as read: its header and its cell records.
struct s_level_shape {
  uint8_t header[shape_header_size] = {};
  std::vector<s_cell_record> records;
};

// Reads a level-shape file held in memory. False (with a log line naming
// `what`, and the shape emptied) for a file shorter than its header, a header
// size other than 120, or records running past the end.
bool parse_level_shape(const uint8_t* data, size_t size, s_level_shape& out, const char* what);

// One cell of the board. It holds its own copy of the file's record, moved
// by the board's offset, so no later load can pull it away. A cell a figure
// covers is gone at once; cells fly off the screen when the play ends
// before the board is covered.
struct s_cell {
  enum cell_state : int32_t { state_gone = 0, state_present = 1, state_flying = 2 };

  s_cell_record record;
  float x = 0.0f, y = 0.0f;    // position while flying
  float vx = 0.0f, vy = 0.0f;  // pixels per step
  float ax = 0.0f, ay = 0.0f;  // pixels per step per step
  int32_t state = state_present;
};

// The board: "triangle_field", a child of the triangle game. Its image is
// the picture of one apex-up cell; its rectangle is the image's size.
class s_piece_field : public e_gui::s_sprite {
 public:
  explicit s_piece_field(e_gui::i_gui_env* env) : s_sprite(env) {}

  // "offset": "x,y", added to the file's coordinates.
  bool set_param(const std::string& key, const std::string& value) override;
  // Registers with the game (msg_triangle_field_register), which builds the
  // cells; a restored board then takes its saved states, and a cell that was
  // flying flies again from where its record puts it.
  bool init_object(bool restored) override;
  void serialise(gui_stream& stream) override;
  // Present cells, then flying ones above them.
  bool draw() override;
  // Flying cells move; once the last cell is covered or has dropped out,
  // the level passes.
  bool update(uint32_t step_ms) override;

  void build_cells(const s_level_shape& shape);
  // The present cell whose triangle holds the point, or null.
  s_cell* find_cell_at(float x, float y);
  // The cell of that key when it is present, or null.
  s_cell* get_present_cell(int32_t key);
  void start_flying(s_cell& cell);
  // A laid figure covers the cell: it leaves the board where it lies.
  void cover(s_cell& cell);
  // True when no cell is present or flying (also for an empty board).
  bool all_gone() const;

  std::map<int32_t, s_cell> m_cells;
  std::vector<std::pair<int32_t, int32_t> > m_saved_states;  // key, state
  float m_offset[2] = {0.0f, 0.0f};
  // A cell left the board under a laid figure since the last update.
  bool b_covered = false;
};

}  // namespace triangle_game
