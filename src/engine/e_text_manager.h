// Language texts: wide (UTF-16) texts looked up by an ASCII key, read from
// and written to UTF-16LE files that begin with the byte-order mark.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>

namespace e_engine {

// A place in a text table; empty when key is null.
struct s_text_position {
  const std::string* key = nullptr;
  const std::u16string* text = nullptr;
  bool empty() const { return key == nullptr; }
};

class i_text_storage {
 public:
  virtual ~i_text_storage() {}

  // Reads a language file into the table; keys already present keep their texts.
  virtual bool load_text_file(const char* file_name) = 0;
  // Writes the whole table as a language file.
  virtual bool save_text_file(const char* file_name) = 0;
  // The name of the last file loaded successfully ("" before the first).
  virtual const char* get_file_name() = 0;
  virtual s_text_position first_text() = 0;
  // Always the empty position: nothing walks the table.
  virtual s_text_position next_text() = 0;
  virtual void set_text(const char* key, const char16_t* text) = 0;
  virtual void remove_text(const char* key) = 0;
  virtual bool rename_text(const char* old_key, const char* new_key) = 0;
  // The stored text, valid until the entry changes; null for an absent key.
  virtual const char16_t* find_text(const char* key) = 0;
};

class s_text_manager : public i_text_storage {
 public:
  s_text_manager();

  bool load_text_file(const char* file_name) override;
  bool save_text_file(const char* file_name) override;
  const char* get_file_name() override { return s_file_name.c_str(); }
  s_text_position first_text() override;
  s_text_position next_text() override { return {}; }
  void set_text(const char* key, const char16_t* text) override;
  void remove_text(const char* key) override;
  bool rename_text(const char* old_key, const char* new_key) override;
  const char16_t* find_text(const char* key) override;

  // Parses the bytes of a language file (byte-order mark first) into the
  // table; false with a log line when the mark is missing.
  bool load_text_data(const uint8_t* data, size_t size);
  size_t size() const { return m_texts.size(); }

 private:
  std::unordered_map<std::string, std::u16string> m_texts;
  std::string s_file_name;
};

}  // namespace e_engine
