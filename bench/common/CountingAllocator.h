#pragma once
// Bench programs linked with kravix_bench_alloc count every heap allocation: the global
// operator new is replaced by one that counts and takes its memory from malloc.

namespace kravix::bench {

// Allocations made by the process so far.
long AllocationCount();

}  // namespace kravix::bench
