// A fixed-size array that is replaced as a whole, with a virtual interface so
// that record types (atlas layouts, animation tracks) can build on it.
#pragma once

#include <cstdint>
#include <memory>
#include <utility>

namespace e_engine {

template <class T>
class t_s_storage {
 public:
  t_s_storage() = default;
  t_s_storage(const t_s_storage& other) { copy_from(other); }
  t_s_storage(t_s_storage&& other) noexcept
      : i_count(other.i_count), p_items(std::move(other.p_items)) {
    other.i_count = 0;
  }
  t_s_storage& operator=(const t_s_storage& other) {
    if (this != &other) copy_from(other);
    return *this;
  }
  t_s_storage& operator=(t_s_storage&& other) noexcept {
    if (this != &other) {
      p_items = std::move(other.p_items);
      i_count = other.i_count;
      other.i_count = 0;
    }
    return *this;
  }
  virtual ~t_s_storage() = default;

  // Drops the old elements, then makes exactly n default elements.
  virtual bool resize(uint32_t n) {
    clear();
    if (n == 0) return true;
    p_items.reset(new T[n]());
    i_count = n;
    return p_items != nullptr;
  }

  // Releases the elements (the last one first) and the array.
  virtual void clear() {
    p_items.reset();
    i_count = 0;
  }

  // Copies the element into place; an index outside the array is ignored.
  virtual void set(uint32_t index, const T& element) {
    if (index < i_count) p_items[index] = element;
  }

  uint32_t get_count() const { return i_count; }
  T* data() { return p_items.get(); }
  const T* data() const { return p_items.get(); }
  T& operator[](uint32_t index) { return p_items[index]; }
  const T& operator[](uint32_t index) const { return p_items[index]; }
  T* begin() { return p_items.get(); }
  T* end() { return p_items.get() + i_count; }
  const T* begin() const { return p_items.get(); }
  const T* end() const { return p_items.get() + i_count; }

 private:
  void copy_from(const t_s_storage& other) {
    std::unique_ptr<T[]> items;
    if (other.i_count) {
      items.reset(new T[other.i_count]());
      for (uint32_t i = 0; i < other.i_count; ++i) items[i] = other.p_items[i];
    }
    p_items = std::move(items);
    i_count = other.i_count;
  }

  uint32_t i_count = 0;
  std::unique_ptr<T[]> p_items;
};

}  // namespace e_engine
