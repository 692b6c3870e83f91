/*
 * Names, locates and writes saved games. save_game first checks that saving is on, that an active
 * user and "game_menu" exist, and that no unreadable profile is kept. It then draws names from
 * save_file_name until one differs from the user's current save and from every other user's, and
 * writes the object tree under the user folder. Only after that does the record take the new name
 * and the user manager take the old one. save_file_path builds paths only for names that
 * is_save_file_name accepts. remove_temporary_files separately clears leftover ".tmp" entries from
 * a folder.
 */
#include "game/base/save_interface.h"

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "engine/e_app.h"
#include "engine/e_file.h"
#include "engine/e_log.h"
#include "engine/e_random.h"
#include "game/base/user_mgr.h"
#include "gui/i_gui_env.h"
#include "gui/o_obj.h"
#include "platform/platform_os.h"

uint8_t g_save_enabled = 1;

namespace {

const char saves_folder[] = "saves\\";
const char save_object_name[] = "game_menu";
// A new name that another user's record (or this user's own) already holds
// is drawn again, this many times at most.
constexpr int max_draws = 16;

// The hash of a wide string combined unit by unit from 0, in 32 bits.
uint32_t hash_units(const std::u16string& key) {
  uint32_t h = 0;
  // Each UTF-16 unit is mixed into h by addition and shifts, wrapping modulo 2^32, so equal keys
  // always give the same name.
  for (char16_t c : key) h ^= uint32_t(c) + 0x9e3779b9u + (h << 6) + (h >> 2);
  return h;
}

// Whether a user other than `self` has a save of that name.
bool held_by_other(const s_user_struct* self, const std::string& name) {
  // Without a user manager, no name counts as taken by another user.
  if (!g_user_mgr) return false;
  for (const auto& entry : g_user_mgr->get_users())
    if (entry.second.get() != self && entry.second->get_save_name() == name) return true;
  return false;
}

}  // namespace

bool is_save_file_name(const std::string& name) {
  static const std::string head = "save_", tail = ".sav";
  if (name.size() <= head.size() + tail.size() || name.compare(0, head.size(), head) != 0 ||
      name.compare(name.size() - tail.size(), tail.size(), tail) != 0)
    return false;
  // The size check above is strict, so there is at least one digit: "save_.sav" is 9 characters,
  // exactly 5 + 4, and is refused.
  const size_t digits = name.size() - head.size() - tail.size();
  // Ten digits is the width of the largest 32-bit unsigned value that "%u" prints, as in
  // "save_4294967295.sav".
  if (digits > 10) return false;
  for (size_t i = head.size(); i < head.size() + digits; ++i)
    if (!std::isdigit(static_cast<unsigned char>(name[i]))) return false;
  return true;
}

std::string save_file_path(e_engine::i_app* app, const std::string& name) {
  if (!app || !is_save_file_name(name)) return std::string();
  return std::string(app->get_user_folder()) + saves_folder + name;
}

std::string save_file_name(const std::u16string& user_name, int32_t difficulty, int32_t location, int32_t draw) {
  std::u16string key = user_name;
  // The sum is taken in 64 bits, so it cannot overflow int32. For example, difficulty 2, location
  // 3 and draw 100 append the units "105".
  const std::string number = std::to_string(int64_t(difficulty) + location + draw);
  key.append(number.begin(), number.end());
  char name[32];
  // The longest result is "save_" + 10 digits + ".sav" plus the terminator, 20 bytes, which fits
  // the 32-byte buffer.
  std::snprintf(name, sizeof name, "save_%u.sav", hash_units(key));
  return name;
}

bool save_game(const uint8_t* save_enabled, e_gui::i_gui_env* env) {
  if (!save_enabled || !*save_enabled) return false;
  s_user_struct* user = g_user_mgr ? g_user_mgr->get_active_user() : nullptr;
  if (!user) {
    write_log("> cannot save the game: no active user\n");
    return false;
  }
  e_gui::s_obj* game = env ? env->get_child(env->get_root(), save_object_name) : nullptr;
  if (!game) {
    write_log("> cannot save the game: no '%s' under the root\n", save_object_name);
    return false;
  }
  if (g_user_mgr->keeps_unreadable()) {
    write_log("> the game is not saved: the profile that would name the save could not be read\n");
    return false;
  }
  e_engine::i_app* app = env->get_app();
  const std::string old_name = user->get_save_name();
  std::string name;
  // The first pass always draws, because name starts empty. Drawing continues while the name
  // equals the current save or another user's, at most max_draws times.
  for (int i = 0; i < max_draws && (name.empty() || name == old_name || held_by_other(user, name)); ++i)
    name = save_file_name(user->get_name(), user->difficulty, user->location, rnd_range(1, 2000));
  // The last draw can still clash. Saving then stops, so the current save is neither overwritten
  // nor shared with another user.
  if (name == old_name || held_by_other(user, name)) {
    write_log("> cannot save the game: no free save name\n");
    show_msg("The game could not be saved: no free save name.\nThe last save stays.");
    return false;
  }
  const std::string path = save_file_path(app, name);
  e_engine::make_dirs(path.c_str());
  if (!env->save_object_tree(path.c_str(), game)) {
    write_log("> cannot save the game to %s, the last save stays\n", path.c_str());
    show_msg("The game could not be saved:\n%s\nThe last save stays.", path.c_str());
    return false;
  }
  // Only a complete file is named in the record. The one before goes once
  // no profile on disk names it: now, or after the next profile write.
  user->set_save_name(name);
  g_user_mgr->drop_save(old_name);
  write_log("> game saved: %s\n", path.c_str());
  return true;
}

void remove_temporary_files(const std::string& folder) {
  namespace fs = std::filesystem;
  std::error_code error;
  const fs::path dir(platform::native_path(folder));
  // The names first: what is cleared changes the folder being listed.
  std::vector<fs::path> leftovers;
  // increment(error) is used so that a listing error ends the loop instead of throwing, and
  // whatever was collected is still cleared.
  for (fs::directory_iterator it(dir, error), end; !error && it != end; it.increment(error))
    if (it->path().extension() == ".tmp") leftovers.push_back(it->path());
  for (const fs::path& entry : leftovers) {
    std::string aside;
    switch (platform::clear_entry(entry.string(), &aside)) {
      case platform::cleared::removed:
        write_log("> an entry left at a temporary name removed: %s\n", entry.c_str());
        break;
      case platform::cleared::moved_aside:
        write_log("> a folder at a temporary name moved aside: %s to %s\n", entry.c_str(), aside.c_str());
        break;
      case platform::cleared::failed:
        write_log("> cannot clear the temporary name %s\n", entry.c_str());
        break;
      case platform::cleared::nothing:
        break;
    }
  }
}
