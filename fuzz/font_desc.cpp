// Font descriptions: any bytes read as XML, their glyph elements read into a
// font's glyph table and every code looked up.
#include <cstdint>

#include "engine/e_font.h"
#include "engine/e_xml.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  s_xml_document doc;
  xml_load_memory(doc, reinterpret_cast<const char*>(data), size);
  e_engine::s_font font("fuzz.xml", 1, 1, 1, nullptr);
  // The image size comes from the first byte, 0 (no image size) included.
  const uint32_t side = size ? data[0] : 0;
  font.read_glyphs(xml_list_front(doc), side, side / 2);
  for (uint32_t c = 0; c < 0x80; ++c) font.get_glyph(char16_t(c));
  return 0;
}
