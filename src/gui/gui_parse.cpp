/*
 * Turns GUI attribute text into corner numbers and colour bytes, and decides whether an image name
 * read from saved data may be loaded, logging a refusal with the object's type and name.
 */
#include "gui/gui_parse.h"

#include <cstdlib>
#include <string>

#include "engine/e_log.h"
#include "engine/e_util.h"

namespace e_gui {

void parse_corners(const std::string& value, float out[8]) {
  e_engine::read_number_list(value, out, 8, [](double v) { return static_cast<float>(v); });
}

uint8_t channel_byte(float v) {
  // The negated test also rejects NaN, since every comparison with NaN is false; 3e9f fails the
  // upper bound and gives 0.
  if (!(v > -2147483648.0f && v < 2147483648.0f)) return 0;
  // The cast truncates toward zero before masking: 300.7f gives 300, then 44; -1.0f gives -1, then
  // 0xFF.
  return static_cast<uint8_t>(static_cast<int32_t>(v) & 0xFF);
}

bool is_safe_image_name(const std::string& name) {
  if (name.empty() || name[0] == '/' || name[0] == '\\' || name.find(':') != std::string::npos) return false;
  // No ".." path component, whichever separator the name uses.
  size_t start = 0;
  // The loop runs while start equals size, so the empty component after a trailing separator is
  // tested too; "a/../b" is refused at its second component, while "a..b" passes.
  while (start <= name.size()) {
    const size_t end = name.find_first_of("/\\", start);
    const size_t stop = end == std::string::npos ? name.size() : end;
    if (name.compare(start, stop - start, "..") == 0) return false;
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return true;
}

bool saved_image_name_loads(const std::string& type_name, const std::string& object_name, const std::string& name) {
  if (is_safe_image_name(name)) return true;
  write_log("> %s '%s': image name '%s' refused, only names inside the data folder load\n", type_name.c_str(),
            object_name.c_str(), name.c_str());
  return false;
}

}  // namespace e_gui
