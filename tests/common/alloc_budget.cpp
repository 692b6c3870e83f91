/*
 * Installs sanitizer allocation hooks that add each allocation's size to a running total and end
 * the process with code 3 once the total passes the budget; frees are not subtracted.
 */
#include "common/alloc_budget.h"

#include <unistd.h>

#include <atomic>
#include <cstdlib>

// From the sanitizer runtimes' allocator interface; absent from plain builds.
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*malloc_hook)(const volatile void*, size_t),
                                                         void (*free_hook)(const volatile void*))
    __attribute__((weak));

namespace test_support {

namespace {

std::atomic<size_t> g_allocated{0};
size_t g_budget = 0;

void count_allocation(const volatile void*, size_t size) {
  // fetch_add returns the previous total, so with budget 100, allocations of 60 then 50 end the
  // process at the second (110 > 100).
  if (g_allocated.fetch_add(size) + size > g_budget) _exit(3);
}

void count_free(const volatile void*) {}

}  // namespace

bool can_count_allocations() { return __sanitizer_install_malloc_and_free_hooks != nullptr; }

void run_within_budget(size_t budget, const std::function<int()>& body) {
  if (!can_count_allocations()) _exit(4);
  g_budget = budget;
  g_allocated = 0;
  __sanitizer_install_malloc_and_free_hooks(count_allocation, count_free);
  _exit(body());
}

}  // namespace test_support
