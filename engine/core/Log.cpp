/*
 * Formats printf-style lines and sends them to stderr, a sink, or both. The log() overloads and
 * assertFailed() all end in write(), which obeys the level, quiet flag and sink that the setters
 * change.
 */
#include "engine/core/Log.h"

#include <cstdarg>
#include <cstdio>
#include <vector>

namespace engine {

namespace {
// A function-local static is built on first use, so logging from another file's static initialiser
// finds it ready.
std::function<void(const std::string&)>& sink() {
    static std::function<void(const std::string&)> s;
    return s;
}
bool g_quiet = false;
LogLevel g_level = LogLevel::Warning;
int g_asserts = 0;
}  // namespace

void setLogSink(std::function<void(const std::string&)> s) {
    sink() = std::move(s);
}

void setLogQuiet(bool quiet) {
    g_quiet = quiet;
}

namespace {
void write(LogLevel level, const char* format, va_list args) {
    // Levels grow with detail: a Warning threshold lets Error and Warning through and holds back
    // Info and Debug.
    const bool toStderr = !g_quiet && level <= g_level;
    if (!toStderr && !sink()) return;
    va_list copy;
    va_copy(copy, args);
    // This pass only measures the length. It walks a copy because vsnprintf uses up the list, and
    // the second pass needs args intact.
    int n = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::string line;
    if (n > 0) {
        std::vector<char> buf(static_cast<size_t>(n) + 1);
        std::vsnprintf(buf.data(), buf.size(), format, args);
        line.assign(buf.data(), static_cast<size_t>(n));
    }
    if (toStderr) std::fprintf(stderr, "%s\n", line.c_str());
    if (sink()) sink()(line);
}
}  // namespace

void log(LogLevel level, const char* format, ...) {
    va_list args;
    va_start(args, format);
    write(level, format, args);
    va_end(args);
}

void log(const char* format, ...) {
    va_list args;
    va_start(args, format);
    write(LogLevel::Warning, format, args);
    va_end(args);
}

void setLogLevel(LogLevel level) {
    g_level = level;
}

LogLevel logLevel() {
    return g_level;
}

// The match is exact and case-sensitive, so "Info" is refused.
bool parseLogLevel(const std::string& name, LogLevel& out) {
    static const struct {
        const char* name;
        LogLevel level;
    } kNames[] = {{"error", LogLevel::Error},
                  {"warning", LogLevel::Warning},
                  {"info", LogLevel::Info},
                  {"debug", LogLevel::Debug}};
    for (const auto& n : kNames)
        if (name == n.name) {
            out = n.level;
            return true;
        }
    return false;
}

void assertFailed(const char* message, const char* file, int line) {
    // Counted even when quiet mode without a sink means nothing is written.
    ++g_asserts;
    log(LogLevel::Error, "Assert failed: %s (%s:%d)", message ? message : "", file ? file : "?",
        line);
}

int assertionCount() {
    return g_asserts;
}

void resetAssertionCount() {
    g_asserts = 0;
}

}  // namespace engine
