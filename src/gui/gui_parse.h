// Readers of the comma-separated attribute values of the GUI's XML keys that
// the engine's field parsers do not cover.
#pragma once

#include <cstdint>
#include <string>

namespace e_gui {

// Eight corner values "x0,y0,...,x3,y3": digits, '.' and '-' are gathered,
// every other character but ',' is skipped; the i-th comma stores the number
// before it into out[i] while i <= 6; when exactly seven commas were seen the
// last number goes into out[7]. Values that get no number keep their contents.
void parse_corners(const std::string& value, float out[8]);

// The low 8 bits of a colour channel held as a float; a value that no 32-bit
// integer holds (a corrupt record) gives 0.
uint8_t channel_byte(float v);

// Whether an image name read from saved data may be loaded: a relative name
// without a ".." component, so saved data loads only inside the data folder.
bool is_safe_image_name(const std::string& name);
// The same, with a log line naming the object when the name is refused.
bool saved_image_name_loads(const std::string& type_name, const std::string& object_name, const std::string& name);

}  // namespace e_gui
