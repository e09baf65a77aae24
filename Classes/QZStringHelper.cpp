/*
 * Splits, reads, replaces and trims byte strings. split fills a vector that indexValue and
 * indexFloatValue then read by position, the bounds check in the first serving both.
 */
#include "QZStringHelper.h"

#include <cmath>
#include <cstdlib>
#include <limits>

namespace {
const char* const kWhiteSpace = " \t\n\v\f\r";
}

void QZStringHelper::split(const std::string& text, const std::string& delimiters,
                           std::vector<std::string>& out) {
    std::size_t start = 0;
    std::size_t p = delimiters.empty() ? std::string::npos : text.find_first_of(delimiters, start);
    while (p != std::string::npos) {
        out.push_back(text.substr(start, p - start));
        start = p + 1;
        p = text.find_first_of(delimiters, start);
    }
    // The rest after the last delimiter, possibly empty, so n delimiters give n + 1 tokens.
    out.push_back(text.substr(start));
}

const char* QZStringHelper::indexValue(int index, const std::vector<std::string>& tokens) {
    if (index < 0 || static_cast<std::size_t>(index) >= tokens.size()) return nullptr;
    return tokens[static_cast<std::size_t>(index)].c_str();
}

float QZStringHelper::indexFloatValue(int index, const std::vector<std::string>& tokens) {
    const char* token = indexValue(index, tokens);
    if (!token) return 0.0f;
    double v = std::strtod(token, nullptr);
    // Narrowing a double beyond float's range is undefined; such a token reads as the
    // largest float of its sign.
    if (v != v) return 0.0f;
    // Infinity, from a token such as "inf", is kept as it is; without this line the clamp below
    // would turn it into the largest finite float.
    if (std::isinf(v)) return static_cast<float>(v);
    constexpr double kMax = std::numeric_limits<float>::max();
    if (v > kMax) return std::numeric_limits<float>::max();
    if (v < -kMax) return -std::numeric_limits<float>::max();
    return static_cast<float>(v);
}

void QZStringHelper::stringReplace(std::string& text, const std::string& from,
                                   const std::string& to) {
    // An empty pattern would match at every position for ever.
    if (from.empty()) return;
    std::size_t pos = 0;
    while ((pos = text.find(from, pos)) != std::string::npos) {
        text.replace(pos, from.size(), to);
        // Steps over the inserted text: replacing "a" by "aa" would otherwise find its own output
        // for ever.
        pos += to.size();
    }
}

void QZStringHelper::Ltrim(std::string& text) {
    // For all-white text the search gives npos, and erase with that count empties the string.
    text.erase(0, text.find_first_not_of(kWhiteSpace));
}

void QZStringHelper::Rtrim(std::string& text) {
    const std::size_t last = text.find_last_not_of(kWhiteSpace);
    // For "a " last is 0 and erasing starts at 1; all-white text has no last and is erased from 0.
    text.erase(last == std::string::npos ? 0 : last + 1);
}

void QZStringHelper::Trim(std::string& text) {
    Ltrim(text);
    Rtrim(text);
}
