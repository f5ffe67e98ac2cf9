/*
 * Replaces the global operator new and delete so tests can count allocations, cap request sizes
 * and measure live and peak heap bytes. Every form of new goes through countedAllocation and every
 * delete through countedFree. These add and subtract malloc_usable_size of the block, so byte
 * figures reflect what malloc reserved rather than what was asked.
 */
#include "tests/support/allocation_counter.h"

#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

std::atomic<long> gAllocations{0};
std::atomic<std::size_t> gLargestAllocation{0};
std::atomic<std::size_t> gLiveBytes{0};
std::atomic<std::size_t> gPeakBytes{0};

void* countedAllocation(std::size_t size) noexcept {
    ++gAllocations;
    const std::size_t largest = gLargestAllocation.load();
    // A limit of 0 means no cap; a refused request still counts as an allocation, and the throwing
    // forms turn it into bad_alloc.
    if (largest != 0 && size > largest) {
        return nullptr;
    }
    // A zero-byte request takes one byte so that new returns a distinct pointer.
    void* p = std::malloc(size == 0 ? 1 : size);
    if (p != nullptr) {
        const std::size_t live = gLiveBytes += malloc_usable_size(p);
        std::size_t peak = gPeakBytes.load();
        // Raises the peak only while live exceeds it; a failed exchange reloads peak and retries.
        while (live > peak && !gPeakBytes.compare_exchange_weak(peak, live)) {
        }
    }
    return p;
}

void countedFree(void* p) noexcept {
    if (p != nullptr) {
        gLiveBytes -= malloc_usable_size(p);
        std::free(p);
    }
}

void* countedOrThrow(std::size_t size) {
    if (void* p = countedAllocation(size)) {
        return p;
    }
    throw std::bad_alloc();
}

}  // namespace

long allocation_count() {
    return gAllocations.load();
}

void limit_allocation_size(std::size_t bytes) {
    gLargestAllocation = bytes;
}

std::size_t live_allocation_bytes() {
    return gLiveBytes.load();
}

std::size_t peak_allocation_bytes() {
    return gPeakBytes.load();
}

void reset_peak_allocation_bytes() {
    gPeakBytes = gLiveBytes.load();
}

void* operator new(std::size_t size) {
    return countedOrThrow(size);
}
void* operator new[](std::size_t size) {
    return countedOrThrow(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    return countedAllocation(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    return countedAllocation(size);
}
void operator delete(void* p) noexcept {
    countedFree(p);
}
void operator delete[](void* p) noexcept {
    countedFree(p);
}
void operator delete(void* p, std::size_t) noexcept {
    countedFree(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    countedFree(p);
}
