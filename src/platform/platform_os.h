// Operating-system services the engine needs outside the window: the user
// data folder, clocks, sleeping, opening documents and path conversion.
#pragma once

#include <cstddef>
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

// What clear_entry found at a name and did with it.
enum class cleared { nothing, removed, moved_aside, failed };
// Clears a name the game writes a temporary file under, never following a
// link: a folder is renamed to a free name beside it ("<path>.aside", then
// "<path>.aside.1" and on, the name given in `moved_to`) and kept; anything
// else (a file, a pipe, a link, a socket) is removed.
cleared clear_entry(const std::string& path, std::string* moved_to = nullptr);

// Writes the bytes to "<path>.tmp", flushes that file to the disk, renames it
// over the path and flushes the folder: after a crash at any instant the path
// holds the old bytes or the new ones, whole. Whatever stood at "<path>.tmp"
// is cleared first (clear_entry; a folder moved aside is named in
// `moved_aside`), and the file is made anew there without following a link
// or waiting on a pipe. False when a step fails; the temporary file is then
// removed and the old file stays.
bool replace_file(const std::string& path, const void* data, size_t size, std::string* moved_aside = nullptr);
// Removes the file and flushes its folder; false when nothing was removed.
bool remove_file(const std::string& path);

// Called before each step of replace_file and remove_file ("write", "sync",
// "rename", "sync folder", "remove") with the file's path; null for none.
// Tests stop a process there to see what a crash at that step leaves.
using file_step_hook = void (*)(const char* step, const std::string& path);
void set_file_step_hook(file_step_hook hook);

}  // namespace platform
