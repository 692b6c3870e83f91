#include "game/base/script_handles.h"

#include <mutex>
#include <unordered_map>

#include "gui/o_obj.h"

namespace script_handles {

namespace {

// Objects may be deleted on any thread (a loader thread throws away a tree it
// failed to build), so the tables are guarded.
struct registry {
  std::mutex lock;
  std::unordered_map<int32_t, e_gui::s_obj*> objects;
  std::unordered_map<const e_gui::s_obj*, int32_t> handles;
  int32_t next = 1;
};

// Never destroyed: objects may still be deleted while static data goes away.
registry& get() {
  static registry* r = new registry;
  return *r;
}

void on_destroyed(const e_gui::s_obj* obj) {
  registry& r = get();
  std::lock_guard<std::mutex> guard(r.lock);
  auto it = r.handles.find(obj);
  if (it == r.handles.end()) return;
  r.objects.erase(it->second);
  r.handles.erase(it);
}

}  // namespace

int32_t handle_of(e_gui::s_obj* obj) {
  if (!obj) return 0;
  static std::once_flag hooked;
  std::call_once(hooked, [] { e_gui::set_destroy_notice(&on_destroyed); });
  registry& r = get();
  std::lock_guard<std::mutex> guard(r.lock);
  auto it = r.handles.find(obj);
  if (it != r.handles.end()) return it->second;
  // Handles are not reused while the counter lasts, so a stale one finds
  // nothing; after 2^31 - 1 of them it starts again, skipping live ones.
  while (r.objects.count(r.next)) r.next = r.next == INT32_MAX ? 1 : r.next + 1;
  const int32_t handle = r.next;
  r.next = r.next == INT32_MAX ? 1 : r.next + 1;
  r.objects.emplace(handle, obj);
  r.handles.emplace(obj, handle);
  return handle;
}

e_gui::s_obj* object_of(int32_t handle) {
  if (handle <= 0) return nullptr;
  registry& r = get();
  std::lock_guard<std::mutex> guard(r.lock);
  auto it = r.objects.find(handle);
  return it == r.objects.end() ? nullptr : it->second;
}

size_t count() {
  registry& r = get();
  std::lock_guard<std::mutex> guard(r.lock);
  return r.objects.size();
}

}  // namespace script_handles
