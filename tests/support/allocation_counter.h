// A test binary that compiles tests/support/allocation_counter.cpp replaces the global allocation
// functions with counting ones, so that a hot path (a physics step, an activation) can be shown to
// allocate nothing. Such a binary holds only allocation tests.
#ifndef TARVO_TESTS_SUPPORT_ALLOCATION_COUNTER_H
#define TARVO_TESTS_SUPPORT_ALLOCATION_COUNTER_H

// Number of global operator new calls (all forms) since the process started.
long allocation_count();

#endif
