#include "platform/platform_os.h"

#include <spawn.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <time.h>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

extern char** environ;

namespace platform {

std::string app_data_folder() {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  if (xdg && *xdg) return xdg;
  const char* home = std::getenv("HOME");
  if (home && *home) return std::string(home) + "/.local/share";
  return std::string();
}

static uint64_t monotonic_ns() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return uint64_t(ts.tv_sec) * 1000000000ull + uint64_t(ts.tv_nsec);
}

uint32_t time_ms() { return uint32_t(monotonic_ns() / 1000000ull); }

uint64_t hires_counter() { return monotonic_ns(); }

uint64_t hires_frequency() { return 1000000000ull; }

void sleep_ms(unsigned ms) {
  timespec ts{};
  ts.tv_sec = ms / 1000;
  ts.tv_nsec = long(ms % 1000) * 1000000L;
  while (nanosleep(&ts, &ts) != 0 && errno == EINTR) {
  }
}

bool shell_open(const std::string& target) {
  if (target.empty() || target[0] == '-') return false;
  char prog[] = "xdg-open";
  std::string arg = target;
  char* argv[] = {prog, arg.data(), nullptr};
  pid_t pid = 0;
  if (posix_spawnp(&pid, prog, nullptr, nullptr, argv, environ) != 0) return false;
  // xdg-open hands the document over and exits; reap it so no zombie stays.
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

std::string native_path(const std::string& path) {
  std::string out = path;
  for (char& c : out)
    if (c == '\\') c = '/';
  return out;
}

bool make_dir(const std::string& path) { return ::mkdir(native_path(path).c_str(), 0755) == 0; }

namespace {

file_step_hook g_file_step_hook = nullptr;

void step(const char* name, const std::string& path) {
  if (g_file_step_hook) g_file_step_hook(name, path);
}

bool write_all(int fd, const void* data, size_t size) {
  const char* at = static_cast<const char*>(data);
  while (size > 0) {
    const ssize_t n = ::write(fd, at, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    at += n;
    size -= size_t(n);
  }
  return true;
}

// Flushes the folder holding the file, so a rename or removal in it lasts.
bool sync_folder(const std::string& file) {
  const size_t slash = file.rfind('/');
  const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : file.substr(0, slash);
  step("sync folder", file);
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool ok = ::fsync(fd) == 0;
  ::close(fd);
  return ok;
}

}  // namespace

void set_file_step_hook(file_step_hook hook) { g_file_step_hook = hook; }

cleared clear_entry(const std::string& path, std::string* moved_to) {
  struct stat st;
  if (::lstat(path.c_str(), &st) != 0) return errno == ENOENT ? cleared::nothing : cleared::failed;
  if (!S_ISDIR(st.st_mode)) {
    if (::unlink(path.c_str()) == 0) return cleared::removed;
    return errno == ENOENT ? cleared::nothing : cleared::failed;
  }
  // A folder may hold what someone keeps: it is moved, never emptied.
  const std::string base = path + ".aside";
  for (int n = 0; n < 1000; ++n) {
    const std::string name = n == 0 ? base : base + "." + std::to_string(n);
    int r = ::renameat2(AT_FDCWD, path.c_str(), AT_FDCWD, name.c_str(), RENAME_NOREPLACE);
    if (r != 0 && errno == EINVAL) {
      // A file system without the no-replace rename: look first.
      if (::lstat(name.c_str(), &st) == 0) continue;
      r = errno == ENOENT ? std::rename(path.c_str(), name.c_str()) : -1;
    }
    if (r == 0) {
      if (moved_to) *moved_to = name;
      return cleared::moved_aside;
    }
    if (errno != EEXIST && errno != ENOTEMPTY) return cleared::failed;
  }
  return cleared::failed;
}

bool replace_file(const std::string& path, const void* data, size_t size, std::string* moved_aside) {
  const std::string target = native_path(path);
  const std::string temp = target + ".tmp";
  step("write", temp);
  if (clear_entry(temp, moved_aside) == cleared::failed) return false;
  // A new file or nothing: a link, a pipe or a folder that comes back at the
  // name in between fails the write rather than being followed or waited on.
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  struct stat st;
  bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && write_all(fd, data, size);
  if (ok) {
    step("sync", temp);
    ok = ::fsync(fd) == 0;
  }
  ok = ::close(fd) == 0 && ok;
  if (ok) {
    step("rename", target);
    ok = std::rename(temp.c_str(), target.c_str()) == 0;
  }
  if (!ok) {
    ::unlink(temp.c_str());
    return false;
  }
  // The new name is in place; a folder that cannot be flushed changes nothing now.
  sync_folder(target);
  return true;
}

bool remove_file(const std::string& path) {
  const std::string target = native_path(path);
  step("remove", target);
  if (std::remove(target.c_str()) != 0) return false;
  sync_folder(target);
  return true;
}

}  // namespace platform
