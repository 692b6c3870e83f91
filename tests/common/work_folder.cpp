/*
 * Moves the process into a test's folder for the lifetime of a work_folder and moves back out when
 * it is destroyed; files are written by paths relative to that folder.
 */
#include "common/work_folder.h"

#include <filesystem>

#include "common/test_support.h"

namespace test_support {

work_folder::work_folder(const std::string& folder) : dir(folder) {
  std::filesystem::create_directories(dir);
  // The old folder is saved before the change so the destructor can return to it; that return uses
  // the error_code overload, so a vanished folder does not throw.
  s_old = std::filesystem::current_path().string();
  std::filesystem::current_path(dir);
}

work_folder::~work_folder() {
  std::error_code ignored;
  std::filesystem::current_path(s_old, ignored);
}

void work_folder::write(const std::string& relative_path, const std::string& bytes) {
  const std::filesystem::path path = std::filesystem::path(dir) / relative_path;
  std::filesystem::create_directories(path.parent_path());
  write_file(path.string(), bytes);
}

void work_folder::probes(const std::vector<std::string>& names) {
  for (const std::string& name : names) write("data/menu/" + name + ".xml", "<object>" + name + "</object>\n");
}

}  // namespace test_support
