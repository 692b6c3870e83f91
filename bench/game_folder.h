// Whether a bench's game folder holds the game's data; says which preset
// builds it when it does not.
#pragma once

#include <unistd.h>

#include <cstdio>
#include <string>

namespace bench {

inline bool game_folder_ready(const std::string& folder, const char* preset) {
  if (access((folder + "/data/resource.xml").c_str(), R_OK) == 0) return true;
  std::fprintf(stderr, "no game folder at %s: build it with `cmake --build --preset %s`\n", folder.c_str(), preset);
  return false;
}

}  // namespace bench
