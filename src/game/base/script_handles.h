// The one registry of script handles. Scripts never see an address: an object
// gets a small positive integer the first time a script sees it, keeps it for
// its whole life, and loses it when it is deleted. Every handle a script hands
// back is looked up here, so a stale or made-up integer finds nothing. 0 is
// never a handle: it stands for "no object" (or, where a function says so,
// the root).
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "gui/o_obj.h"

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
// Handles in use (live objects a script or a weak reference has seen).
size_t count();

// The one weak reference to an object of the tree, for every object that
// points at one it does not own (a button of the interface, an item of the
// panel, a level of the navigation, a listener): it holds the object's handle
// and finds null once the object is deleted, whoever deletes it (a script
// through __api__.delete_object, its parent, the manager). It reads as the
// pointer it stands for, so every use must allow for null. T is a class of
// the tree or an interface one implements. Main thread.
template <class T>
class weak_obj {
 public:
  weak_obj() = default;
  weak_obj(T* obj) : i_handle(handle_of(as_obj(obj))) {}  // NOLINT: stands for a pointer
  weak_obj& operator=(T* obj) {
    i_handle = handle_of(as_obj(obj));
    return *this;
  }
  // The live object, or null.
  T* get() const { return object_as<T>(i_handle); }
  operator T*() const { return get(); }  // NOLINT: stands for a pointer
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  void reset() { i_handle = 0; }
  // Pointed at an object that has gone since.
  bool is_gone() const { return i_handle != 0 && !get(); }

 private:
  static e_gui::s_obj* as_obj(T* obj) {
    if constexpr (std::is_base_of<e_gui::s_obj, T>::value)
      return obj;
    else
      return dynamic_cast<e_gui::s_obj*>(obj);
  }

  int32_t i_handle = 0;
};

}  // namespace script_handles
