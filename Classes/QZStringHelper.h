#pragma once

#include <string>
#include <vector>

// Byte-string helpers: splitting into tokens, reading a token, replacing and trimming.
// Everything is byte by byte; multi-byte UTF-8 text passes through untouched as long as
// the delimiters are ASCII.
class QZStringHelper {
public:
    // Appends the tokens of `text` between any of the `delimiters` bytes to `out` (not
    // cleared first). Empty tokens are kept: "a,,b," gives a, "", b, "". An empty text
    // gives one empty token; no delimiter (or an empty set) gives the whole text.
    static void split(const std::string& text, const std::string& delimiters,
                      std::vector<std::string>& out);
    // The token at `index`, or null past the end (or for a negative index). The pointer
    // lives as long as the vector is unchanged.
    static const char* indexValue(int index, const std::vector<std::string>& tokens);
    // The token at `index` read as a decimal number (leading white space skipped, reading
    // stops at the first byte that cannot continue it, no number gives 0); 0 past the end.
    static float indexFloatValue(int index, const std::vector<std::string>& tokens);
    // Every occurrence of `from` replaced by `to`, in place; replaced text is not searched
    // again. An empty `from` changes nothing.
    static void stringReplace(std::string& text, const std::string& from, const std::string& to);
    // White space: space, tab, line feed, vertical tab, form feed, carriage return.
    static void Ltrim(std::string& text);
    static void Rtrim(std::string& text);
    static void Trim(std::string& text);
};
