// A test binary that compiles tests/support/allocation_counter.cpp replaces the global allocation
// functions with counting ones, so that a hot path (a physics step, an activation) can be shown to
// allocate nothing, or that running out of memory is survived. Such a binary holds only allocation
// tests.
#ifndef TARVO_TESTS_SUPPORT_ALLOCATION_COUNTER_H
#define TARVO_TESTS_SUPPORT_ALLOCATION_COUNTER_H

#include <cstddef>

// Number of global operator new calls (all forms) since the process started.
long allocation_count();

// Every later allocation of more than `bytes` fails as when memory runs out (operator new throws
// std::bad_alloc); 0 lifts the limit.
void limit_allocation_size(std::size_t bytes);

// Bytes that global operator new's allocations hold now, and the most they held at once since the
// last reset_peak_allocation_bytes(), each as the allocator counts them (its rounding included).
std::size_t live_allocation_bytes();
std::size_t peak_allocation_bytes();
void reset_peak_allocation_bytes();

#endif
