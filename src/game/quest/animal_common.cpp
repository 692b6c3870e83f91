/*
 * Limits the member count of a school or swarm to 0..max_swarm and writes a log line naming the
 * object whose count was cut.
 */
#include "game/quest/animal_common.h"

#include "engine/e_log.h"

namespace animal {

int32_t swarm_size(int32_t count, const char* type_name, const std::string& object_name) {
  if (count < 0) return 0;
  if (count <= max_swarm) return count;
  write_log("> %s '%s': %d members cut to %d\n", type_name, object_name.c_str(), count, max_swarm);
  return max_swarm;
}

}  // namespace animal
