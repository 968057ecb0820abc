#include "bench/common/CountingAllocator.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <new>

namespace {

std::atomic<long> g_allocations{0};

void* Allocate(std::size_t n) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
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
    return g_allocations.load(std::memory_order_relaxed);
}

long WorstFrameAllocations(int frames, const std::function<void(int)>& frame) {
    long worst = 0;
    for (int i = 0; i < frames; ++i) {
        const long before = AllocationCount();
        frame(i);
        worst = std::max(worst, AllocationCount() - before);
    }
    return worst;
}

}  // namespace kravix::bench
