// Reads arbitrary bytes as "profile.dat" through the user manager's load. A
// file that loads holds at most ten players, each save file named once and
// an active player that has a record; it is written, read back and written
// again: the second read holds the same header and records as the first.
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "game/base/save_interface.h"
#include "game/base/user_mgr.h"
#include "gui/gui_stream.h"
#include "platform/message_box.h"

namespace {

// In memory where the system has such a folder: the writes flush the file
// and its folder, which on a disk takes most of each run.
std::string folder() {
  char in_memory[] = "/dev/shm/amb_fuzz_profile_XXXXXX";
  char on_disk[] = "/tmp/amb_fuzz_profile_XXXXXX";
  const char* made = mkdtemp(in_memory);
  if (!made) made = mkdtemp(on_disk);
  if (!made) std::abort();
  platform::set_message_handler([](const std::string&, const std::string&) {});
  return std::string(made) + "/";
}

template <class T>
std::vector<uint8_t> bytes_of(T& record, size_t size) {
  std::vector<uint8_t> out(size);
  gui_stream stream = gui_stream::writer(out.data(), uint32_t(size));
  record.io(stream);
  return out;
}

void check(bool ok) {
  if (!ok) std::abort();
}

void check_loaded(const s_user_mgr& users) {
  check(users.get_users().size() <= max_profile_users);
  std::set<std::string> saves;
  for (const auto& entry : users.get_users()) {
    const std::string save = entry.second->get_save_name();
    check(save.empty() || (is_save_file_name(save) && saves.insert(save).second));
    check(entry.first == entry.second->get_name());
  }
  const s_user_struct* active = users.get_active_user();
  check(active ? users.find_user(active->get_name()) == active : name_of(users.m_header.active_user).empty());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1 << 16) return 0;
  static const std::string dir = folder();
  const std::string path = dir + "profile.dat";
  {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
  }
  s_user_mgr first(nullptr);
  const bool loaded = first.load(path.c_str());
  std::remove((path + ".bad").c_str());
  if (!loaded) return 0;
  check_loaded(first);
  check(first.save());

  s_user_mgr second(nullptr);
  check(second.load(path.c_str()));
  check_loaded(second);
  check(bytes_of(second.m_header, s_profile_header::file_size) == bytes_of(first.m_header, s_profile_header::file_size));
  check(second.get_users().size() == first.get_users().size());
  for (const auto& entry : first.get_users()) {
    s_user_struct* back = second.find_user(entry.first);
    check(back && bytes_of(*back, s_user_struct::file_size) == bytes_of(*entry.second, s_user_struct::file_size));
  }
  check((first.get_active_user() == nullptr) == (second.get_active_user() == nullptr));
  check(second.save());
  return 0;
}
