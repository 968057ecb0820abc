#pragma once
// Bench programs linked with kravix_bench_alloc count every heap allocation: the global
// operator new is replaced by one that counts and takes its memory from malloc.
#include <functional>

namespace kravix::bench {

// Allocations made by the calling thread so far (an embedded server's thread counts apart).
long AllocationCount();

// At least this many steady frames go into every allocation figure.
inline constexpr int kAllocationFrames = 1200;

// The most allocations any one of `frames` calls of `frame(i)` made on the calling thread.
long WorstFrameAllocations(int frames, const std::function<void(int)>& frame);

}  // namespace kravix::bench
