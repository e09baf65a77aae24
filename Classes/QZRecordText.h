#pragma once

#include <cstddef>
#include <cstring>
#include <string>

// Text fields of the record files are fixed arrays of UTF-8 ended by a NUL. A damaged or
// hand-edited file may leave no NUL inside the array, so always read them through here:
// the text stops at the first NUL or at the end of the field, never beyond.
template <std::size_t N>
std::string QZRecordText(const char (&field)[N]) {
    const void* nul = std::memchr(field, '\0', N);
    std::size_t len = nul ? static_cast<std::size_t>(static_cast<const char*>(nul) - field) : N;
    return std::string(field, len);
}

// Stores `text` with its NUL, cut at a character boundary when it does not fit, and clears
// the rest of the field. Returns false when the text had to be cut.
template <std::size_t N>
bool QZSetRecordText(char (&field)[N], const std::string& text) {
    static_assert(N > 0, "a text field holds at least its NUL");
    std::size_t len = text.size();
    bool fits = len < N;
    if (!fits) {
        len = N - 1;
        // Never leave half of a multi-byte UTF-8 character behind.
        while (len > 0 && (static_cast<unsigned char>(text[len]) & 0xC0) == 0x80) --len;
    }
    std::memset(field, 0, N);
    std::memcpy(field, text.data(), len);
    return fits;
}
