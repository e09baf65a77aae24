#include "engine/core/Log.h"

#include <cstdarg>
#include <cstdio>
#include <vector>

namespace engine {

namespace {
std::function<void(const std::string&)>& sink() {
    static std::function<void(const std::string&)> s;
    return s;
}
bool g_quiet = false;
int g_asserts = 0;
}  // namespace

void setLogSink(std::function<void(const std::string&)> s) {
    sink() = std::move(s);
}

void setLogQuiet(bool quiet) {
    g_quiet = quiet;
}

void log(const char* format, ...) {
    va_list args;
    va_start(args, format);
    va_list copy;
    va_copy(copy, args);
    int n = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::string line;
    if (n > 0) {
        std::vector<char> buf(static_cast<size_t>(n) + 1);
        std::vsnprintf(buf.data(), buf.size(), format, args);
        line.assign(buf.data(), static_cast<size_t>(n));
    }
    va_end(args);
    if (!g_quiet) std::fprintf(stderr, "%s\n", line.c_str());
    if (sink()) sink()(line);
}

void assertFailed(const char* message, const char* file, int line) {
    ++g_asserts;
    log("Assert failed: %s (%s:%d)", message ? message : "", file ? file : "?", line);
}

int assertionCount() {
    return g_asserts;
}

void resetAssertionCount() {
    g_asserts = 0;
}

}  // namespace engine
