#pragma once

#include <cerrno>
#include <cstdlib>
#include <string>

namespace runner {

// A whole decimal number from `text` into `out`, refused (false, `out` untouched) unless
// the text is that number to its end and lies within [min, max].
inline bool parseInteger(const std::string& text, long long min, long long max, long long& out) {
    if (text.empty()) return false;
    char* end = nullptr;
    errno = 0;
    long long v = std::strtoll(text.c_str(), &end, 10);
    if (errno == ERANGE || *end != '\0' || v < min || v > max) return false;
    out = v;
    return true;
}

}  // namespace runner
