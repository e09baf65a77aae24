#pragma once

#include <cstddef>

// Counts the heap allocations made through operator new while counting is on (the benchmark
// binary replaces the global operator new and delete). With DEMONSKY_ALLOC_TRACE=1 in the
// environment, each counted allocation also prints its call stack to stderr, to find it, and
// each stop() a line "--- window ends".
namespace benchalloc {

void start();
// Stops counting; returns the allocations and bytes since start().
struct Counts {
    std::size_t allocations = 0;
    std::size_t bytes = 0;
};
Counts stop();

}  // namespace benchalloc
