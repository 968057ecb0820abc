/*
 * Replaces the program's global new and delete with malloc and free plus a count, which the frame
 * measurement reads before and after a frame.
 */
#include "bench/common/CountingAllocator.h"

#include <algorithm>
#include <cstdlib>
#include <new>

namespace {

// Per thread: a frame's count is the frame's own, not that of a server thread beside it.
thread_local long t_allocations = 0;

void* Allocate(std::size_t n) {
    ++t_allocations;
    // malloc(0) may return null, which new must not do, so a request for zero bytes takes one.
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}

}  // namespace

void* operator new(std::size_t n) {
    return Allocate(n);
}
void* operator new[](std::size_t n) {
    return Allocate(n);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}

namespace kravix::bench {

long AllocationCount() {
    return t_allocations;
}

long WorstFrameAllocations(int frames, const std::function<void(int)>& frame) {
    long worst = 0;
    for (int i = 0; i < frames; ++i) {
        const long before = AllocationCount();
        frame(i);
        // Frees are not subtracted: a frame that allocates three blocks and frees them still
        // counts three.
        worst = std::max(worst, AllocationCount() - before);
    }
    return worst;
}

}  // namespace kravix::bench
