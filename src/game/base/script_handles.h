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

// A pointer to an object of the tree that does not keep it alive: it holds
// the object's handle and finds null once the object is deleted. Main thread.
template <class T>
class weak_obj {
 public:
  weak_obj() = default;
  weak_obj(T* obj) : i_handle(handle_of(obj)) {}  // NOLINT: stands for a pointer
  weak_obj& operator=(T* obj) {
    i_handle = handle_of(obj);
    return *this;
  }
  T* get() const { return object_as<T>(i_handle); }
  T* operator->() const { return get(); }
  explicit operator bool() const { return get() != nullptr; }

 private:
  int32_t i_handle = 0;
};

}  // namespace script_handles
