#include "engine/e_text_manager.h"

#include <vector>

#include "engine/e_file.h"
#include "engine/e_log.h"

namespace e_engine {

namespace {

constexpr char16_t unit_bom = 0xFEFF;
constexpr char16_t unit_tab = 0x0009;
constexpr char16_t unit_lf = 0x000A;
constexpr char16_t unit_cr = 0x000D;

// The file's 16-bit units, little-endian. Only whole units are visible: an odd
// last byte belongs to no unit, and no search ever looks past the last one.
class unit_reader {
 public:
  unit_reader(const uint8_t* data, size_t size) : p_data(data), i_units(size / 2) {}
  size_t count() const { return i_units; }
  char16_t at(size_t i) const { return char16_t(p_data[2 * i] | (p_data[2 * i + 1] << 8)); }
  // The index of the first unit equal to c at or after from, or count() when none.
  size_t find(size_t from, char16_t c) const {
    for (size_t i = from; i < i_units; ++i)
      if (at(i) == c) return i;
    return i_units;
  }

 private:
  const uint8_t* p_data;
  size_t i_units;
};

void put_unit(std::vector<uint8_t>& out, char16_t c) {
  out.push_back(uint8_t(c & 0xFF));
  out.push_back(uint8_t(c >> 8));
}

}  // namespace

s_text_manager::s_text_manager() : m_texts(11) {}

bool s_text_manager::load_text_file(const char* file_name) {
  s_file file;
  if (!file_name || !file.load(file_name)) {
    write_log("\n>File not found: '%s'\n", file_name ? file_name : "");
    return false;
  }
  if (!load_text_data(file.get_buffer(), file.size())) return false;
  s_file_name = file_name;
  return true;
}

bool s_text_manager::load_text_data(const uint8_t* data, size_t size) {
  if (!data || size < 2) {
    write_log("\n>Cannot find unicode id\n");
    return false;
  }
  const unit_reader units(data, size);
  if (units.at(0) != unit_bom) {
    write_log("\n>Cannot find unicode id\n");
    return false;
  }
  // A line is read while more than five bytes lie between its start and the
  // last byte of the data.
  size_t pos = 1;
  while (2 * pos + 6 < size) {
    const size_t tab = units.find(pos, unit_tab);
    if (tab == units.count()) break;
    const size_t cr = units.find(tab + 1, unit_cr);
    if (cr == units.count()) break;  // a last line without CR is not stored

    std::string key;
    for (size_t i = pos; i < tab; ++i) key.push_back(char(units.at(i) & 0xFF));
    pos = cr + 2;  // the unit after CR is taken for LF unread
    if (cr == tab + 1) continue;

    std::u16string text;
    for (size_t i = tab + 1; i < cr; ++i) {
      if (units.at(i) == u'\\' && i + 1 < cr && units.at(i + 1) == u'n') {
        text.push_back(unit_lf);
        ++i;
      } else {
        text.push_back(units.at(i));
      }
    }
    m_texts.emplace(std::move(key), std::move(text));  // the first entry of a key wins
  }
  return true;
}

bool s_text_manager::save_text_file(const char* file_name) {
  s_file file;
  if (!file_name || !file.open(file_name, file_write)) return false;
  std::vector<uint8_t> out;
  put_unit(out, unit_bom);
  for (const auto& entry : m_texts) {
    // Key bytes widen with their sign, as the reader keeps only the low byte.
    for (char c : entry.first) put_unit(out, char16_t(int16_t(static_cast<signed char>(c))));
    put_unit(out, unit_tab);
    for (char16_t c : entry.second) {
      if (c == unit_lf) {
        put_unit(out, u'\\');
        put_unit(out, u'n');
      } else {
        put_unit(out, c);
      }
    }
    put_unit(out, unit_cr);
    put_unit(out, unit_lf);
  }
  const bool written = file.write(out.data(), out.size()) == out.size() && file.flush() == 0;
  file.close();
  return written;
}

s_text_position s_text_manager::first_text() {
  if (m_texts.empty()) return {};
  auto it = m_texts.begin();
  return {&it->first, &it->second};
}

void s_text_manager::set_text(const char* key, const char16_t* text) {
  if (!key) return;
  m_texts[key] = text ? std::u16string(text) : std::u16string();
}

void s_text_manager::remove_text(const char* key) {
  if (key) m_texts.erase(key);
}

bool s_text_manager::rename_text(const char* old_key, const char* new_key) {
  if (!old_key || !new_key) return false;
  auto old_it = m_texts.find(old_key);
  if (old_it == m_texts.end()) return true;
  if (m_texts.count(new_key)) return false;
  std::u16string text = std::move(old_it->second);
  m_texts.erase(old_it);
  m_texts.emplace(new_key, std::move(text));
  return true;
}

const char16_t* s_text_manager::find_text(const char* key) {
  if (!key) return nullptr;
  auto it = m_texts.find(key);
  return it == m_texts.end() ? nullptr : it->second.c_str();
}

}  // namespace e_engine
