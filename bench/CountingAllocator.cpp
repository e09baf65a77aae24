/*
 * Replaces the global operator new and delete with malloc and free, and tallies the calls and
 * requested bytes while a window is open. start() clears the tally and opens the window; stop()
 * closes it and returns a copy. Outside a window an allocation adds only a flag test to malloc.
 */
#include "CountingAllocator.h"

#include <execinfo.h>
#include <unistd.h>

#include <cstdlib>
#include <new>

namespace {

bool counting = false;
// Set while a stack is printed, so what the tracing itself allocates is neither counted nor
// traced, which would recurse.
bool inTrace = false;
benchalloc::Counts counts;

bool traceWanted() {
    static const bool wanted = [] {
        const char* v = std::getenv("DEMONSKY_ALLOC_TRACE");
        return v && *v == '1';
    }();
    return wanted;
}

void* allocate(std::size_t n) {
    if (counting && !inTrace) {
        ++counts.allocations;
        counts.bytes += n;
        if (traceWanted()) {
            inTrace = true;
            void* frames[24];
            const int depth = backtrace(frames, 24);
            static const char kHeader[] = "--- allocation\n";
            (void)!write(2, kHeader, sizeof kHeader - 1);
            backtrace_symbols_fd(frames, depth, 2);
            inTrace = false;
        }
    }
    // malloc(0) may return null, which the next line would take for exhausted memory.
    void* p = std::malloc(n ? n : 1);
    if (!p) throw std::bad_alloc();
    return p;
}

}  // namespace

namespace benchalloc {

void start() {
    counts = Counts{};
    counting = true;
}

Counts stop() {
    counting = false;
    if (traceWanted()) {
        // Closes the window's stacks, so one frame's allocations can be told from the next.
        static const char kEnd[] = "--- window ends\n";
        (void)!write(2, kEnd, sizeof kEnd - 1);
    }
    return counts;
}

}  // namespace benchalloc

void* operator new(std::size_t n) {
    return allocate(n);
}
void* operator new[](std::size_t n) {
    return allocate(n);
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
