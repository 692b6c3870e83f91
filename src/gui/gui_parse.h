// Readers of the comma-separated attribute values of the GUI's XML keys.
#pragma once

#include <cstdint>
#include <string>

namespace e_gui {

// "x,y": digits, '.' and '-' are gathered, ',' ends a number, every other
// character is skipped. True, with both numbers, when exactly one comma was
// seen; otherwise false and the outputs are left alone.
bool parse_pair(const std::string& value, float& x, float& y);

// Eight corner values "x0,y0,...,x3,y3" gathered as parse_pair does: the i-th
// comma stores the number before it into out[i] while i <= 6; when exactly
// seven commas were seen the last number goes into out[7]. Values that get no
// number keep their contents.
void parse_corners(const std::string& value, float out[8]);

// Up to n comma-separated fields, read as the field parser's "i,i,..." and
// "f,f,..." formats: a field runs to the next ',' (for floats also ')'); a
// field that starts with ',' stops the parse; the text ending after a field
// stops it too. Outputs after the stop keep their contents.
void parse_int_fields(const std::string& value, int32_t* out, int n);
void parse_float_fields(const std::string& value, float* out, int n);

// The low 8 bits of a colour channel held as a float; a value that no 32-bit
// integer holds (a corrupt record) gives 0.
uint8_t channel_byte(float v);

}  // namespace e_gui
