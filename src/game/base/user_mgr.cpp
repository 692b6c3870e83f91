/*
 * Loads, checks, keeps and writes the players' profiles in "profile.dat". load reads the file
 * through read_profile, parses the header and each record with their io methods over a gui_stream,
 * mends each with check, and builds the name table, the active user and the set of save files the
 * file on disk names. add_user, remove_user and set_active_user change only memory; save writes
 * everything back in one replacing write and only then deletes the save files that no record names
 * any more. A profile that exists but cannot be read sets a flag that makes every later save
 * refuse to write.
 */
#include "game/base/user_mgr.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "engine/e_app.h"
#include "engine/e_byte_reader.h"
#include "engine/e_file.h"
#include "engine/e_log.h"
#include "game/base/save_interface.h"
#include "gui/gui_serialisation.h"
#include "gui/gui_stream.h"
#include "platform/code_page.h"
#include "platform/platform_os.h"

// Stays null until the game application makes the manager; save_user_profiles checks for that.
s_user_mgr* g_user_mgr = nullptr;

namespace {

const char corrupted_message[] = "profile.dat was corrupted.\nSaved data was lost.";
const char unreadable_message[] =
    "profile.dat cannot be read (%s):\n%s\nIt is kept as it is; the players' progress is not saved in this game.";

// The largest file the game writes: the header and ten records.
constexpr size_t max_profile_bytes = s_profile_header::file_size + max_profile_users * s_user_struct::file_size;

// missing also covers an empty file, so both are handled as a first start.
enum class read_answer { ok, missing, unreadable };

// Reads the profile at the (native) path into `bytes`, at most one byte past
// the largest profile. Only a plain file is opened, and without blocking, so
// a pipe or a device under that name never stalls the start. `why` names
// what made a file that is there unreadable.
read_answer read_profile(const std::string& path, std::vector<uint8_t>& bytes, std::string& why) {
  // lstat comes first so that a missing name (ENOENT) can be told apart from a link whose target
  // is gone, which lstat finds and stat then fails on.
  struct stat st;
  if (lstat(path.c_str(), &st) != 0) {
    if (errno == ENOENT) return read_answer::missing;
    why = std::strerror(errno);
    return read_answer::unreadable;
  }
  if (stat(path.c_str(), &st) != 0) {
    why = S_ISLNK(st.st_mode) ? "a link to nothing" : std::strerror(errno);
    return read_answer::unreadable;
  }
  if (!S_ISREG(st.st_mode)) {
    why = "not a plain file";
    return read_answer::unreadable;
  }
  // O_NONBLOCK keeps open from waiting when the name has become a FIFO after the checks above.
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    why = std::strerror(errno);
    return read_answer::unreadable;
  }
  read_answer answer = read_answer::ok;
  // The type is checked again on the open descriptor, since the file under that name may have
  // changed between stat and open.
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    why = "not a plain file";
    answer = read_answer::unreadable;
  } else {
    // One byte more than the largest valid profile is asked for, so an oversized file keeps a
    // length that load's exact size check refuses.
    bytes.resize(max_profile_bytes + 1);
    size_t got = 0;
    while (got < bytes.size()) {
      const ssize_t n = read(fd, bytes.data() + got, bytes.size() - got);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        why = std::strerror(errno);
        answer = read_answer::unreadable;
        break;
      }
      if (n == 0) break;
      got += size_t(n);
    }
    bytes.resize(got);
    // A plain file of zero bytes counts as missing: nothing is said and no copy is kept.
    if (answer == read_answer::ok && got == 0) answer = read_answer::missing;
  }
  close(fd);
  return answer;
}

// A name for log lines, in the system code page.
std::string narrow(const std::u16string& text) {
  std::string out;
  // Each UTF-16 unit becomes one byte of the system code page; this text only goes to log lines.
  for (char16_t c : text) out += static_cast<char>(platform::cp1251_from_unicode(c));
  return out;
}

// Simple case folding of one UTF-16 unit: ASCII, Latin-1, Latin Extended-A,
// Greek and Cyrillic, the scripts a name typed in the system code page can
// hold. Units outside those blocks fold to themselves.
char16_t fold_unit(char16_t c) {
  // ASCII: only 'A' to 'Z' move, by 0x20.
  if (c < 0x80) return c >= 'A' && c <= 'Z' ? char16_t(c + 0x20) : c;
  if (c >= 0xC0 && c <= 0xDE) return c == 0xD7 ? c : char16_t(c + 0x20);
  // In these Latin ranges capitals and small letters alternate in pairs; the tests choose, per
  // range, whether the capital is the odd or the even unit, and the capital moves one up to its
  // small letter.
  if (c >= 0x100 && c <= 0x17F) {
    if (c == 0x178) return 0xFF;
    if (c == 0x17F) return 's';
    if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E)) return c & 1 ? char16_t(c + 1) : c;
    if ((c < 0x130 || (c >= 0x132 && c <= 0x137) || (c >= 0x14A && c <= 0x177)) && !(c & 1)) return char16_t(c + 1);
    return c;
  }
  if (c >= 0x386 && c <= 0x3AB) {
    if (c == 0x386) return 0x3AC;
    if (c >= 0x388 && c <= 0x38A) return char16_t(c + 0x25);
    if (c == 0x38C) return 0x3CC;
    if (c == 0x38E || c == 0x38F) return char16_t(c + 0x3F);
    if (c >= 0x391 && c != 0x3A2) return char16_t(c + 0x20);
    return c;
  }
  if (c == 0x3C2) return 0x3C3;
  // The Cyrillic capitals of the two leading blocks move down to their small letters by fixed
  // offsets; the paired blocks below fold an even capital to the following odd unit.
  if (c >= 0x400 && c <= 0x40F) return char16_t(c + 0x50);
  if (c >= 0x410 && c <= 0x42F) return char16_t(c + 0x20);
  if (c == 0x4C0) return 0x4CF;
  if (c >= 0x4C1 && c <= 0x4CE) return c & 1 ? char16_t(c + 1) : c;
  if (((c >= 0x460 && c <= 0x481) || (c >= 0x48A && c <= 0x4BF) || (c >= 0x4D0 && c <= 0x52F)) && !(c & 1))
    return char16_t(c + 1);
  return c;
}

void io_units(gui_stream& stream, char16_t* units, size_t n) {
  for (size_t i = 0; i < n; ++i) {
    // Each unit is two bytes, low byte first, whatever the machine's byte order; on a read the
    // bytes are put back together the same way.
    uint8_t b[2] = {uint8_t(units[i] & 0xFF), uint8_t(units[i] >> 8)};
    stream.io_bytes(b, 2);
    if (stream.is_reading()) units[i] = char16_t(b[0] | b[1] << 8);
  }
}

// Ends a name field read from a file inside its 20 units; true when the
// field had no terminator.
bool end_name(char16_t (&units)[user_name_units]) {
  // name_of stops at the first zero within the 20 units, so a length of 20 means the field held no
  // terminator; the last unit is then zeroed, cutting such a name to 19 units.
  const bool cut = name_of(units).size() >= user_name_units;
  units[user_name_units - 1] = 0;
  return cut;
}

}  // namespace

// Never reads past n units, so a field without a terminator still gives at most n units.
std::u16string name_of(const char16_t* units, size_t n) {
  size_t len = 0;
  while (len < n && units[len]) ++len;
  return std::u16string(units, len);
}

bool store_name(char16_t (&units)[user_name_units], const std::u16string& name) {
  // A name of 19 units fills all but the last unit, which the fill below leaves zero as the
  // terminator.
  if (name.size() > max_user_name || name.find(char16_t(0)) != std::u16string::npos) return false;
  // The whole field is zeroed first so that no units of an earlier, longer name remain behind the
  // new one.
  std::fill(units, units + user_name_units, char16_t(0));
  std::copy(name.begin(), name.end(), units);
  return true;
}

std::u16string fold_name(const std::u16string& name) {
  std::u16string out(name);
  for (char16_t& c : out) c = fold_unit(c);
  return out;
}

// ---------------------------------------------------------------------------
// The record and the header

std::string s_user_struct::get_save_name() const {
  // strnlen keeps the read inside the 1024 bytes even when the field has no zero byte.
  return std::string(save_name, strnlen(save_name, save_name_bytes));
}

void s_user_struct::set_save_name(const std::string& file_name) {
  std::memset(save_name, 0, save_name_bytes);
  // At most 1023 bytes are copied, so the field always ends with a zero; a longer name is cut.
  std::memcpy(save_name, file_name.data(), std::min(file_name.size(), save_name_bytes - 1));
}

// The fields go in file order; one routine serves reading and writing, as the stream decides.
void s_user_struct::io(gui_stream& stream) {
  io_units(stream, name, user_name_units);
  stream.io_i32(profile_initialised);
  stream.io_i32(difficulty);
  stream.io_i32(location);
  stream.io_i32(tutorial);
  stream.io_i32(bookmarks[0]);
  stream.io_i32(bookmarks[1]);
  stream.io_bytes(save_name, save_name_bytes);
}

void s_user_struct::check() {
  // The name is ended before anything reads it with get_name, so the log lines below never run
  // past the field.
  if (end_name(name)) write_log("> profile.dat: a user name without end, cut to '%s'\n", narrow(get_name()).c_str());
  const std::string who = narrow(get_name());
  if (location < 0 || location > last_location_index) {
    write_log("> profile.dat: user '%s' at location %d, set to 0\n", who.c_str(), location);
    location = 0;
  }
  for (int32_t& counter : bookmarks) {
    if (counter < 0) {
      write_log("> profile.dat: user '%s' with bookmark counter %d, set to 0\n", who.c_str(), counter);
      counter = 0;
    }
  }
  // Zeroing the last byte first bounds the save name that get_save_name and is_save_file_name see.
  save_name[save_name_bytes - 1] = 0;
  const std::string file = get_save_name();
  // A name is_save_file_name refuses is cleared and no file is deleted.
  if (!file.empty() && !is_save_file_name(file)) {
    write_log("> profile.dat: user '%s' names no save file ('%.64s'), forgotten\n", who.c_str(), file.c_str());
    set_save_name(std::string());
  }
}

void s_profile_header::io(gui_stream& stream) {
  stream.io_u32(tag);
  stream.io_u32(user_count);
  io_units(stream, active_user, user_name_units);
  stream.io_u32(windowed);
  stream.io_u32(custom_cursors);
  stream.io_f32(music_volume);
  stream.io_f32(sound_volume);
}

void s_profile_header::check() {
  end_name(active_user);
  if (windowed > 1) {
    write_log("> profile.dat: window mode %u, full screen taken\n", windowed);
    windowed = 0;
  }
  struct {
    float* value;
    float fallback;
  } volumes[] = {{&music_volume, s_profile_header().music_volume}, {&sound_volume, s_profile_header().sound_volume}};
  for (auto& v : volumes) {
    // NaN takes the default; anything else is clamped, so 1.5 becomes 1.0 and -0.2 becomes 0.0.
    if (std::isnan(*v.value))
      *v.value = v.fallback;
    else
      *v.value = std::min(1.0f, std::max(0.0f, *v.value));
  }
}

// ---------------------------------------------------------------------------
// The manager

namespace e_gui {

template <class R, uint32_t N>
t_s_user_mgr<R, N>::t_s_user_mgr(e_engine::i_app* app) : m_users(11), p_app(app) {
  m_header.tag = N;
}

template <class R, uint32_t N>
t_s_user_mgr<R, N>::~t_s_user_mgr() {
  p_active_user = nullptr;
  m_users.clear();
}

template <class R, uint32_t N>
bool t_s_user_mgr<R, N>::load(const char* path) {
  // Earlier state is dropped first, so a load that fails leaves no users, no active user and no
  // save names behind.
  p_active_user = nullptr;
  m_users.clear();
  m_disk_saves.clear();
  b_keep_unreadable = false;
  // The path is kept even when the load fails, so the next save writes to the same place.
  s_profile_path = path ? path : "";
  if (!path) return false;
  std::vector<uint8_t> bytes;
  std::string why;
  switch (read_profile(platform::native_path(path), bytes, why)) {
    case read_answer::missing:  // missing or empty: a first start, said nowhere
      return false;
    case read_answer::unreadable:
      return keep_unreadable(why.c_str());
    case read_answer::ok:
      break;
  }
  // The tag is checked on the raw bytes before the header is parsed; a short file or another tag
  // is handled as damaged.
  if (bytes.size() < s_profile_header::file_size || e_engine::get_le32(bytes.data()) != N) return reject();

  // The header counts even when the records turn out damaged.
  s_profile_header header;
  gui_stream head = gui_stream::reader(bytes.data(), uint32_t(s_profile_header::file_size));
  header.io(head);
  header.check();
  // The mended header is stored before the record checks below, so the window and volume settings
  // survive even when the records are refused.
  m_header = header;
  // The size must equal the header plus exactly user_count records; for 2 users that is 64 + 2 ×
  // 1088 = 2240 bytes. The 64-bit sums cannot overflow for any count.
  if (header.user_count > max_profile_users ||
      uint64_t(s_profile_header::file_size) + uint64_t(R::file_size) * header.user_count != bytes.size())
    return reject();

  std::set<std::string> claimed;
  for (uint32_t i = 0; i < header.user_count; ++i) {
    std::unique_ptr<R> record(new R());
    gui_stream in =
        gui_stream::reader(bytes.data() + s_profile_header::file_size + size_t(i) * R::file_size, uint32_t(R::file_size));
    record->io(in);
    record->check();
    const std::u16string name = record->get_name();
    // The game makes no user without a name; with one, an empty active name
    // would find it.
    if (name.empty()) {
      write_log("> profile.dat: a user record without a name, dropped\n");
      // The count follows the records actually kept, though save sets it again from the table.
      --m_header.user_count;
      continue;
    }
    if (m_users.count(name)) {
      write_log("> profile.dat: user '%s' stored twice, the second record dropped\n", narrow(name).c_str());
      --m_header.user_count;
      continue;
    }
    // A save file belongs to one user: playing as another would delete it.
    const std::string save = record->get_save_name();
    // The earlier record keeps the save file and any later one that names it loses it; the set
    // fails to insert the repeated name.
    if (!save.empty() && !claimed.insert(save).second) {
      write_log("> profile.dat: user '%s' names the save %s of an earlier user, forgotten\n", narrow(name).c_str(),
                save.c_str());
      record->set_save_name(std::string());
    }
    m_users.emplace(name, std::move(record));
  }
  // These are the save files the file on disk names; save deletes only files from this set that
  // its new file no longer names.
  m_disk_saves = claimed;

  // What the game writes after its last user was deleted: no user, no one active.
  auto it = m_users.find(name_of(m_header.active_user));
  if (it == m_users.end()) {
    if (!m_users.empty())
      write_log("> profile.dat: the active user '%s' has no record, no user is active\n",
                narrow(name_of(m_header.active_user)).c_str());
    // The header's active name is cleared so that the next save writes the same state the manager
    // holds.
    std::fill(m_header.active_user, m_header.active_user + user_name_units, char16_t(0));
    return true;
  }
  p_active_user = it->second.get();
  return true;
}

template <class R, uint32_t N>
bool t_s_user_mgr<R, N>::reject() {
  namespace fs = std::filesystem;
  const std::string base = s_profile_path + ".bad";
  std::error_code error;
  std::string kept;
  // Tries "<path>.bad", then "<path>.bad.1" up to "<path>.bad.999"; symlink_status counts even a
  // link to nothing as taken.
  for (int n = 0; n < 1000 && kept.empty(); ++n) {
    const std::string name = n == 0 ? base : base + "." + std::to_string(n);
    if (!fs::exists(fs::symlink_status(platform::native_path(name), error))) kept = name;
  }
  if (kept.empty())
    write_log("> profile.dat damaged, no free name to keep it beside %s\n", base.c_str());
  else if (fs::copy_file(platform::native_path(s_profile_path), platform::native_path(kept), error))
    write_log("> profile.dat damaged, kept as %s\n", kept.c_str());
  else
    write_log("> profile.dat damaged, cannot keep it as %s: %s\n", kept.c_str(), error.message().c_str());
  show_msg("%s", corrupted_message);
  return false;
}

template <class R, uint32_t N>
bool t_s_user_mgr<R, N>::keep_unreadable(const char* why) {
  // From here on save refuses, so the file that could not be read is never replaced during this
  // run.
  b_keep_unreadable = true;
  write_log("> profile.dat cannot be read (%s), kept and not written: %s\n", why, s_profile_path.c_str());
  show_msg(unreadable_message, why, s_profile_path.c_str());
  return false;
}

template <class R, uint32_t N>
bool t_s_user_mgr<R, N>::add_user(const std::u16string& name) {
  R record;
  // The name is stored into a local record first, which rejects an empty, too long or zero-holding
  // name before anything is allocated.
  if (name.empty() || !store_name(record.name, name)) return false;
  const std::u16string folded = fold_name(name);
  // The comparison folds every stored name on each call, so "Anna" is refused when "ANNA" exists;
  // the table itself keys the name as typed.
  for (const auto& entry : m_users)
    if (fold_name(entry.first) == folded) return false;
  std::unique_ptr<R> owned(new R(record));
  R* user = owned.get();
  m_users.emplace(name, std::move(owned));
  // The new user becomes active, and its name goes into the header.
  set_active_user(user);
  return true;
}

template <class R, uint32_t N>
bool t_s_user_mgr<R, N>::save() {
  if (s_profile_path.empty()) {
    write_log("> cannot write the user profiles: no profile path\n");
    return false;
  }
  if (b_keep_unreadable) {
    write_log("> the user profiles are not written: %s could not be read and is kept\n", s_profile_path.c_str());
    return false;
  }
  m_header.tag = N;
  // The tag and count come from the current table, not from what load read.
  m_header.user_count = uint32_t(m_users.size());
  // The buffer has exactly the size load will demand: header plus one record per user.
  std::vector<uint8_t> bytes(s_profile_header::file_size + m_users.size() * R::file_size);
  gui_stream out = gui_stream::writer(bytes.data(), uint32_t(bytes.size()));
  m_header.io(out);
  std::set<std::string> named;
  for (auto& entry : m_users) {
    entry.second->io(out);
    const std::string save = entry.second->get_save_name();
    if (!save.empty()) named.insert(save);
  }
  // The profile folder is created first in case it is missing.
  e_engine::make_dirs(s_profile_path.c_str());
  // Writing stops if the stream was not filled; on any failure m_disk_saves stays as it was, so no
  // save file is deleted while the old profile still names it.
  if (!out.is_complete() || !write_file_replacing(s_profile_path.c_str(), bytes.data(), bytes.size())) {
    write_log("> cannot write the user profiles: %s\n", s_profile_path.c_str());
    return false;
  }
  // The profile on disk no longer names these: their files go only now.
  for (const std::string& old : m_disk_saves)
    if (!named.count(old)) delete_save(old);
  m_disk_saves.swap(named);
  return true;
}

template <class R, uint32_t N>
void t_s_user_mgr<R, N>::drop_save(const std::string& name) {
  // A save still named by the profile on disk is left for save to delete after a new profile has
  // replaced that one.
  if (!name.empty() && !m_disk_saves.count(name)) delete_save(name);
}

template <class R, uint32_t N>
void t_s_user_mgr<R, N>::delete_save(const std::string& name) {
  const std::string path = save_file_path(p_app, name);
  // An empty path from save_file_path means nothing is removed.
  if (!path.empty() && platform::remove_file(path)) write_log("> save file deleted: %s\n", path.c_str());
}

template <class R, uint32_t N>
R* t_s_user_mgr<R, N>::find_user(const std::u16string& name) const {
  auto it = m_users.find(name);
  return it == m_users.end() ? nullptr : it->second.get();
}

template <class R, uint32_t N>
bool t_s_user_mgr<R, N>::remove_user(const std::u16string& name) {
  auto it = m_users.find(name);
  if (it == m_users.end()) return false;
  const std::string save = save_file_path(p_app, it->second->get_save_name());
  if (!save.empty() && std::remove(platform::native_path(save).c_str()) == 0)
    write_log("> save file of '%s' deleted: %s\n", narrow(name).c_str(), save.c_str());
  // The active pointer is cleared before the record is freed, so it never points at a freed
  // record.
  if (p_active_user == it->second.get()) set_active_user(nullptr);
  m_users.erase(it);
  return true;
}

template <class R, uint32_t N>
void t_s_user_mgr<R, N>::set_active_user(R* user) {
  p_active_user = user;
  std::fill(m_header.active_user, m_header.active_user + user_name_units, char16_t(0));
  // All 20 units are copied, the terminator included.
  if (user) std::copy(user->name, user->name + user_name_units, m_header.active_user);
}

// The member definitions live in this file, so the one type the game uses, s_user_mgr, is
// instantiated here.
template class t_s_user_mgr<s_user_struct, 9>;

}  // namespace e_gui

bool save_user_profiles() {
  // The message box below shows only for a failed write or no manager; a profile kept unreadable
  // returns false silently here.
  if (g_user_mgr && g_user_mgr->save()) return true;
  if (g_user_mgr && g_user_mgr->keeps_unreadable()) return false;
  if (!g_user_mgr) write_log("> cannot write the user profiles: no user manager\n");
  show_msg("The players' profiles could not be written:\n%s",
           g_user_mgr ? g_user_mgr->s_profile_path.c_str() : "no user manager");
  return false;
}
