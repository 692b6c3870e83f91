// The players' profiles: one record per user and the global settings, kept in
// memory by the user manager and stored in "profile.dat" in the folder
// "profile\" of the per-user data folder.
//
// "profile.dat", little-endian, no padding: a 64-byte header (tag 9, user
// count, active user's name as 20 UTF-16 units, windowed flag, image-cursor
// flag, music and sound volumes as floats), then one 1088-byte record per
// user. Both are read and written field by field.
#pragma once

#include <boost/functional/hash.hpp>
#include <boost/unordered_map.hpp>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

class gui_stream;

namespace e_engine {
class i_app;
}

// A user's name: 20 UTF-16 units with the terminator, so 19 characters.
constexpr size_t user_name_units = 20;
constexpr size_t max_user_name = user_name_units - 1;
constexpr size_t save_name_bytes = 1024;
// The most players the game keeps; a file with more is damaged.
constexpr size_t max_profile_users = 10;
// Location indexes run from 0 to 4; 5 stands for the closing slides.
constexpr int32_t last_location_index = 5;

// The units of a zero-terminated name held in at most `n` units.
std::u16string name_of(const char16_t* units, size_t n = user_name_units);
// Stores the name with its terminator; false (nothing stored) when it is
// longer than 19 units or holds a zero unit.
bool store_name(char16_t (&units)[user_name_units], const std::u16string& name);
// The name with every letter folded to lower case by a fixed table (Latin,
// Greek, Cyrillic), the same on every machine whatever its locale.
std::u16string fold_name(const std::u16string& name);

// One user's record, 1088 bytes in the file.
struct s_user_struct {
  static constexpr size_t file_size = 1088;

  char16_t name[user_name_units] = {};
  int32_t profile_initialised = 0;  // 1 once a difficulty was chosen on the first Play
  int32_t difficulty = 0;           // 0 light, 1 hard
  int32_t location = 0;             // 0-based index; the location's files are numbered index + 1
  int32_t tutorial = 0;             // 0 not asked yet, 1 with tutorial, 2 without
  int32_t bookmarks[2] = {0, 0};    // opened-item counters of the diary's two bookmarks
  char save_name[save_name_bytes] = {};  // "save_%u.sav" in the saves folder; empty before the first save

  std::u16string get_name() const { return name_of(name); }
  std::string get_save_name() const;
  // Stores the name (cut to the field, always terminated).
  void set_save_name(const std::string& file_name);
  // Reads, writes or counts the record's fields in file order.
  void io(gui_stream& stream);
  // Mends what a damaged file can hold: a name without terminator, a
  // location out of range, negative counters, a save name that is not a
  // save file's. Each mend is logged.
  void check();
};

// The head of "profile.dat".
struct s_profile_header {
  static constexpr size_t file_size = 64;

  uint32_t tag = 0;
  uint32_t user_count = 0;
  char16_t active_user[user_name_units] = {};  // the active user's name, zero-terminated
  uint32_t windowed = 0;                       // 1 in a window, 0 full screen
  uint32_t custom_cursors = 1;                 // 1 image cursors, 0 system cursors
  float music_volume = 0.7f;
  float sound_volume = 0.5f;

  void io(gui_stream& stream);
  // Volumes that are not numbers take their defaults, others are held to
  // 0..1; a windowed flag other than 0 or 1 becomes 0; the active name ends.
  void check();
};

namespace e_gui {

// The user manager: the records by name and the header. `R` is the record
// type, `N` the tag a valid file starts with.
template <class R, uint32_t N>
class t_s_user_mgr {
 public:
  using user_table = boost::unordered_map<std::u16string, std::unique_ptr<R> >;

  explicit t_s_user_mgr(e_engine::i_app* app);
  virtual ~t_s_user_mgr();
  t_s_user_mgr(const t_s_user_mgr&) = delete;
  t_s_user_mgr& operator=(const t_s_user_mgr&) = delete;

  // Reads the file at the path, which later writes go to. False when the
  // file is missing or empty (quietly: a first start), damaged (the "MSG"
  // box; the file is kept beside it as "<path>.bad", or "<path>.bad.1" and
  // on when that name is taken) or there but unreadable (no permission, not
  // a plain file, a link to nothing: the "MSG" box, and the file is never
  // written over while the game runs). A file without users loads quietly
  // with no active user, as does one whose active name has no record. A save
  // file that an earlier record already names is forgotten by the later one.
  bool load(const char* path);
  // A new user, made active; false when the name is empty, longer than 19
  // characters or already used in any letter case.
  bool add_user(const std::u16string& name);
  // Writes the header and every record to a temporary file beside the
  // profile path and renames it over the old file; false (with a log line)
  // when that fails, and the old file stays. Once the new file is in place,
  // the save files the old one named and no record names any more are
  // deleted. Nothing is written over a profile that could not be read.
  bool save();
  // Whether the profile on the path exists but could not be read, so it is
  // kept and never written.
  bool keeps_unreadable() const { return b_keep_unreadable; }
  // A save file name a record no longer holds: deleted at once unless the
  // profile on disk still names it, else once a profile that does not name
  // it has replaced that one.
  void drop_save(const std::string& name);

  // The user of exactly that name, or null.
  R* find_user(const std::u16string& name) const;
  // Frees the user's record and deletes its save file; when it was the
  // active user there is no active user any more. False for an unknown name.
  bool remove_user(const std::u16string& name);
  // The record (of the table, or null) becomes the active user, its name
  // the header's active user.
  void set_active_user(R* user);
  R* get_active_user() const { return p_active_user; }
  const user_table& get_users() const { return m_users; }

  user_table m_users;
  std::string s_profile_path;  // the path of the last load; save writes there
  s_profile_header m_header;
  R* p_active_user = nullptr;
  e_engine::i_app* p_app;

 private:
  // The "MSG" box for a damaged file, which is copied to the first free name
  // of "<path>.bad", "<path>.bad.1", ...
  bool reject();
  // The "MSG" box for a file that is there but cannot be read.
  bool keep_unreadable(const char* why);
  // Deletes the save file of that name (a no-op without an application).
  void delete_save(const std::string& name);

  // The save names the profile on disk holds: their files stay while it does.
  std::set<std::string> m_disk_saves;
  bool b_keep_unreadable = false;
};

}  // namespace e_gui

using s_user_mgr = e_gui::t_s_user_mgr<s_user_struct, 9>;

// The one user manager of the game (made by the game application); null
// before that.
extern s_user_mgr* g_user_mgr;

// Writes g_user_mgr's profiles. A failure, or no manager, is told to the
// player with the "MSG" box besides the log line, and answers false; a
// profile kept because it could not be read is only logged (the player
// heard of it at start).
bool save_user_profiles();
