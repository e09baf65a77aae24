/*
 * Turns text into lines that fit a pixel width, using widths supplied by the caller's measure
 * function. Text is cut into paragraphs at '\n', each paragraph into units by lineBreakUnits(),
 * and the units are packed greedily into a Line until the next one does not fit. A unit too wide
 * for a whole line goes through splitLongUnit(), whose remainder stays in the Line for the
 * following units to join. UTF-8 decoding underlies both kinds of cut, so a well-formed character
 * is not split in the middle.
 */
#include "engine/render/TextWrap.h"

#include <cstdint>

namespace engine {

// The lead byte's high bits give the length and its low bits start the code point. C3 A9: n = 2,
// the mask 0xFF >> 3 keeps 3, and (3 << 6) | 0x29 gives 0xE9.
std::size_t utf8SequenceLength(const std::string& s, std::size_t i, std::uint32_t& codepoint) {
    const auto c = static_cast<unsigned char>(s[i]);
    std::size_t n = c < 0x80           ? 1
                    : (c >> 5) == 0x6  ? 2
                    : (c >> 4) == 0xE  ? 3
                    : (c >> 3) == 0x1E ? 4
                                       : 1;
    // A sequence cut off by the end of the string counts as one byte, which keeps the loop below
    // inside the string.
    if (i + n > s.size()) n = 1;
    codepoint = n == 1 ? c : c & (0xFF >> (n + 1));
    for (std::size_t k = 1; k < n; ++k) {
        const auto cc = static_cast<unsigned char>(s[i + k]);
        // Not a continuation byte: consume the lead byte alone, so the caller's next step decodes
        // this one afresh.
        if ((cc >> 6) != 0x2) {
            codepoint = c;
            return 1;
        }
        codepoint = (codepoint << 6) | (cc & 0x3F);
    }
    return n;
}

namespace {

// Chinese and full-width characters may break anywhere.
bool breaksAnywhere(std::uint32_t cp) {
    return (cp >= 0x2E80 && cp <= 0x9FFF) || (cp >= 0xF900 && cp <= 0xFAFF) ||
           (cp >= 0xFF00 && cp <= 0xFFEF);
}

// Punctuation that must not start a line; it stays with the character before it.
bool closesPhrase(std::uint32_t cp) {
    switch (cp) {
        case ',':
        case '.':
        case '!':
        case '?':
        case ';':
        case ':':
        case ')':
        case 0x3001:
        case 0x3002:
        case 0xFF0C:
        case 0xFF01:
        case 0xFF1F:
        case 0xFF1B:
        case 0xFF1A:
        case 0xFF09:
        case 0x300D:
        case 0x300F:
        case 0x201D:
        case 0x2019:
            return true;
        default:
            return false;
    }
}

}  // namespace

// One pass that closes a unit when the next character may start a line. "Hi, you" gives "Hi, " and
// "you"; spaces at the very start of a paragraph become a unit of their own.
std::vector<std::string> lineBreakUnits(const std::string& text) {
    std::vector<std::string> units;
    std::string current;
    bool currentIsWord = false;  // a Latin word still accepting letters
    bool inSpaces = false;
    for (std::size_t i = 0; i < text.size();) {
        std::uint32_t cp = 0;
        const std::size_t n = utf8SequenceLength(text, i, cp);
        const char* ch = text.data() + i;
        i += n;
        if (cp == ' ' || cp == '\t') {
            current.append(ch, n);
            inSpaces = true;
            continue;
        }
        // Needs something to cling to: after a space, or at the start of the paragraph, the mark
        // opens a unit like any other character.
        if (closesPhrase(cp) && !current.empty() && !inSpaces) {
            current.append(ch, n);
            continue;
        }
        const bool anywhere = breaksAnywhere(cp);
        // A break is due after spaces, before a full-width character, and after one (currentIsWord
        // is false then), so a Latin letter following a Chinese character starts its own unit.
        if (!current.empty() && (inSpaces || anywhere || !currentIsWord)) {
            units.push_back(std::move(current));
            current.clear();
        }
        current.append(ch, n);
        currentIsWord = !anywhere;
        inSpaces = false;
    }
    if (!current.empty()) units.push_back(std::move(current));
    return units;
}

namespace {

std::string trimRight(const std::string& s) {
    const std::size_t end = s.find_last_not_of(" \t");
    return end == std::string::npos ? std::string() : s.substr(0, end + 1);
}

std::string trimLeft(const std::string& s) {
    const std::size_t start = s.find_first_not_of(" \t");
    return start == std::string::npos ? std::string() : s.substr(start);
}

int measured(const MeasureText& measure, const std::string& s) {
    return s.empty() ? 0 : measure(s);
}

// The line being filled: its text, its width with trailing spaces and without.
struct Line {
    std::string text;
    long long full = 0;
    long long trimmed = 0;
    void clear() {
        text.clear();
        full = trimmed = 0;
    }
};

// Splits a unit wider than a line on its own between characters, measuring each once.
// Whatever does not fill a line is left in `line`.
void splitLongUnit(const MeasureText& measure, const std::string& unit, int maxWidth,
                   std::vector<std::string>& lines, Line& line) {
    line.clear();
    for (std::size_t i = 0; i < unit.size();) {
        std::uint32_t cp = 0;
        const std::size_t n = utf8SequenceLength(unit, i, cp);
        const std::string ch = unit.substr(i, n);
        i += n;
        const bool space = cp == ' ' || cp == '\t';
        const long long w = measured(measure, ch);
        // With 10-pixel characters and maxWidth 25, "abcde" pushes "ab" and "cd" and leaves "e".
        // The empty-line test lets a character wider than the line stand alone, and a space never
        // forces a break because it is trimmed from the line's end.
        if (!line.text.empty() && !space && line.full + w > maxWidth) {
            lines.push_back(trimRight(line.text));
            line.clear();
        }
        line.text += ch;
        line.full += w;
        if (!space) line.trimmed = line.full;
    }
}

}  // namespace

std::vector<std::string> wrapTextLines(const std::string& text, int maxWidth,
                                       const MeasureText& measure) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (true) {
        const std::size_t nl = text.find('\n', start);
        std::string paragraph =
            text.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
        if (!paragraph.empty() && paragraph.back() == '\r') paragraph.pop_back();
        // No width to wrap to: the paragraph is one line, its spaces untouched.
        if (maxWidth <= 0) {
            lines.push_back(std::move(paragraph));
        } else {
            Line line;
            for (const std::string& unit : lineBreakUnits(paragraph)) {
                const std::string word = trimRight(unit);
                const long long wordW = measured(measure, word);
                const long long unitW =
                    word.size() == unit.size() ? wordW : measured(measure, unit);
                // Trailing spaces do not count towards the fit. At full = 50 and maxWidth = 80, a
                // 30-pixel word fits; with a 10-pixel space after it full becomes 90, and the next
                // word goes to a new line.
                if (line.full + wordW <= maxWidth) {
                    line.text += unit;
                    if (!word.empty()) line.trimmed = line.full + wordW;
                    line.full += unitW;
                    continue;
                }
                // A line holding nothing but spaces is dropped here, not emitted as a blank one.
                if (!trimRight(line.text).empty()) lines.push_back(trimRight(line.text));
                line.clear();
                const std::string piece = trimLeft(unit);
                const bool lead = piece.size() != unit.size();
                const std::string pieceWord = trimRight(piece);
                const long long pieceWordW = lead ? measured(measure, pieceWord) : wordW;
                if (pieceWordW > maxWidth) {
                    splitLongUnit(measure, piece, maxWidth, lines, line);
                } else {
                    line.text = piece;
                    line.trimmed = pieceWordW;
                    line.full = lead ? measured(measure, piece) : unitW;
                }
            }
            // Pushed even when empty, so blank paragraphs keep their place: "a\n\nb" gives three
            // lines, and an empty text gives one.
            lines.push_back(trimRight(line.text));
        }
        if (nl == std::string::npos) break;
        start = nl + 1;
    }
    return lines;
}

}  // namespace engine
