// The game's working folder for a test. Screens open their object files by
// paths relative to it ("data/menu/main_menu.xml"); a test makes a folder,
// changes into it for its lifetime and writes there the files it wants the
// screens to find, often probes: an object file holding one plain object
// whose name says which file was opened.
#pragma once

#include <string>
#include <vector>

namespace test_support {

class work_folder {
 public:
  // Changes into `dir` (made when missing); back to the old folder at the end.
  explicit work_folder(const std::string& dir);
  ~work_folder();
  work_folder(const work_folder&) = delete;
  work_folder& operator=(const work_folder&) = delete;

  // Writes the file at the relative path, making its folders.
  void write(const std::string& relative_path, const std::string& bytes);
  // "data/menu/<name>.xml" holding one object named "<name>", for each name.
  void probes(const std::vector<std::string>& names);

  const std::string dir;

 private:
  std::string s_old;
};

}  // namespace test_support
