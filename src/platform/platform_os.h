// Operating-system services the engine needs outside the window: the user
// data folder, clocks, sleeping, opening documents and path conversion.
#pragma once

#include <cstdint>
#include <string>

namespace platform {

// The user's application-data folder: $XDG_DATA_HOME, else $HOME/.local/share.
// Empty when neither is set (the caller then keeps paths relative).
std::string app_data_folder();

// Wrapping 32-bit millisecond clock.
uint32_t time_ms();
// High-resolution counter and its ticks per second.
uint64_t hires_counter();
uint64_t hires_frequency();

void sleep_ms(unsigned ms);

// Opens a document or address with the desktop's handler (xdg-open), passing
// the text as one argument and never through a shell. Refuses texts that
// start with '-' so they cannot be read as options. True when launched.
bool shell_open(const std::string& target);

// The system writes paths with '\'; the file layer opens them with '/'.
std::string native_path(const std::string& path);

// Creates one folder level; false when it could not (existing folders too).
bool make_dir(const std::string& path);

}  // namespace platform
