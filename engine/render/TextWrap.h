#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace engine {

// Width in pixels of a piece of UTF-8 text in the font being laid out.
using MeasureText = std::function<int(const std::string& piece)>;

// Splits `text` into lines: '\n' always breaks (a '\r' before it is dropped); with a
// positive `maxWidth`, lines also break between words (a word keeps its trailing spaces,
// which are trimmed at the break) and anywhere between Chinese or full-width characters
// (closing punctuation stays with the character before it). A word wider than the line
// on its own is split between characters.
//
// Each piece is measured a fixed number of times and line widths are sums of piece widths,
// so the work is linear in the length of the text (kerning across a break point is not
// counted; a line may come out a pixel or two off its measured whole).
std::vector<std::string> wrapTextLines(const std::string& text, int maxWidth,
                                       const MeasureText& measure);

// The pieces of one paragraph between which a line may break, in order: a word with its
// trailing spaces, or one Chinese or full-width character with any closing punctuation
// after it. Joined, they give the paragraph back.
std::vector<std::string> lineBreakUnits(const std::string& text);

// Byte length of the UTF-8 sequence starting at s[i] (1 for a malformed byte), and its
// code point.
std::size_t utf8SequenceLength(const std::string& s, std::size_t i, std::uint32_t& codepoint);

}  // namespace engine
