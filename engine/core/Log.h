#pragma once

#include <functional>
#include <string>

namespace engine {

// printf-style log line (a newline is added). Goes to stderr and to an optional sink.
void log(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Tests capture log output with a sink; pass an empty function to remove it.
void setLogSink(std::function<void(const std::string&)> sink);
// Suppresses stderr output (the sink still receives lines).
void setLogQuiet(bool quiet);

// The non-fatal assertion: logs "Assert failed: <message>" with the source location and
// returns, so the caller carries on.
void assertFailed(const char* message, const char* file, int line);
// Number of non-fatal assertions raised since start or the last reset.
int assertionCount();
void resetAssertionCount();

}  // namespace engine

#define ENGINE_ASSERT(cond, msg)                                        \
    do {                                                                \
        if (!(cond)) ::engine::assertFailed((msg), __FILE__, __LINE__); \
    } while (0)
