// Who hears the pages the diary shows: the location scene, which hands them
// to its script. The in-game interface gives its scene to every diary it
// opens.
#pragma once

#include <cstdint>
#include <string>

class s_diary_listener {
 public:
  virtual ~s_diary_listener() = default;
  // The bookmark's object name and the index of the page it shows.
  virtual void on_diary_page_showed(const std::string& bookmark, int32_t page) = 0;
};
