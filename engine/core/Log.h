#pragma once

#include <functional>
#include <string>

namespace engine {

// How much a line matters, most first. Error: something failed and was given up; Warning:
// bad input met and a fallback taken (a damaged asset, record, save or setting); Info: one
// line about the run (start-up, a choice the player made); Debug: traces and dumps for a
// developer (per-object lines, whole records).
enum class LogLevel { Error, Warning, Info, Debug };

// printf-style log line (a newline is added). Goes to stderr when `level` is within the
// threshold, and always to the sink. Without a level: Warning.
void log(LogLevel level, const char* format, ...) __attribute__((format(printf, 2, 3)));
void log(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The most detailed level written to stderr; default Warning, so a player sees only what
// went wrong. The app raises it (the game: --log LEVEL or DEMONSKY_LOG).
void setLogLevel(LogLevel level);
LogLevel logLevel();
// "error", "warning", "info" or "debug"; false (and `out` unchanged) for anything else.
bool parseLogLevel(const std::string& name, LogLevel& out);

// Tests capture log output with a sink; pass an empty function to remove it. The sink hears
// every line whatever the level.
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
