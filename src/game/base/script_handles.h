// The one registry of script handles. Scripts never see an address: an object
// gets a small positive integer the first time a script sees it, keeps it for
// its whole life, and loses it when it is deleted. Every handle a script hands
// back is looked up here, so a stale or made-up integer finds nothing. 0 is
// never a handle: it stands for "no object" (or, where a function says so,
// the root).
#pragma once

#include <cstddef>
#include <cstdint>

namespace e_gui {
class s_obj;
}

namespace script_handles {

// The object's handle, given on first use; 0 for null. Main thread.
int32_t handle_of(e_gui::s_obj* obj);
// The live object of a handle; null for 0, an unknown or a dropped handle.
e_gui::s_obj* object_of(int32_t handle);
// The live object of a handle as the kind T (dynamic_cast, so interfaces
// implemented beside e_gui::s_obj are found too); null when the handle is
// unknown or the object is of another kind.
template <class T>
T* object_as(int32_t handle) {
  return dynamic_cast<T*>(object_of(handle));
}
// Handles in use (live objects a script has seen).
size_t count();

}  // namespace script_handles
