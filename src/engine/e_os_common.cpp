/*
 * Forwards sleep and shell opening to the platform layer, ignoring a null target, and builds the
 * per-user folder path.
 */
#include "engine/e_os_common.h"

#include "platform/platform_os.h"

namespace e_engine {

void s_os_common::sleep(unsigned milliseconds) { platform::sleep_ms(milliseconds); }

void s_os_common::shell_open(const char* target) {
  if (target) platform::shell_open(target);
}

void s_os_common::set_user_folder(const char* maker, const char* product) {
  std::string base = platform::app_data_folder();
  if (base.empty()) return;
  if (base.back() != '/') base += '/';
  // A null maker or product becomes empty, leaving a double slash in the path.
  s_user_folder = platform::native_path(base + (maker ? maker : "") + "/" + (product ? product : "") + "/");
}

}  // namespace e_engine
