// Counting what a piece of code allocates, for tests that must show a refusal
// comes before the allocation it guards against. The sanitizer runtimes call
// a hook on every allocation (of C and C++ code alike, libraries included);
// an address-space limit cannot serve instead, as AddressSanitizer reserves
// terabytes of address space for its shadow memory.
#pragma once

#include <cstddef>
#include <functional>

namespace test_support {

// Whether this build can count allocations (a sanitizer runtime is linked).
bool can_count_allocations();

// Counts every allocation of this process from here on and runs the body;
// the process then ends with the body's answer as its exit code, or with
// exit code 3 the moment the allocations pass `budget` bytes in total (the
// memory of that last allocation is reserved but never touched). Meant as
// the statement of a death test, which runs it in a child process.
[[noreturn]] void run_within_budget(size_t budget, const std::function<int()>& body);

}  // namespace test_support
