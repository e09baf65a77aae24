#include "engine/platform/sdl/SdlText.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "engine/core/Log.h"

namespace engine::sdl {

namespace {

struct FontKey {
    std::string path;
    int size;
    int outline;
    bool operator<(const FontKey& o) const {
        return std::tie(path, size, outline) < std::tie(o.path, o.size, o.outline);
    }
};

// Open fonts live until closeFonts() or the end of the process, whichever comes first.
struct FontCache {
    std::map<FontKey, TTF_Font*> open;
    std::set<std::string> bad;
    void closeAll() {
        for (auto& entry : open) TTF_CloseFont(entry.second);
        open.clear();
        bad.clear();
        if (TTF_WasInit()) TTF_Quit();
    }
    ~FontCache() { closeAll(); }
};

FontCache& cache() {
    static FontCache c;
    return c;
}

std::map<FontKey, TTF_Font*>& fonts() {
    return cache().open;
}
std::set<std::string>& badFonts() {
    return cache().bad;
}

TTF_Font* fontFor(const std::string& path, int size, int outline) {
    auto& cache = fonts();
    const FontKey key{path, size, outline};
    auto it = cache.find(key);
    if (it != cache.end()) return it->second;
    if (badFonts().count(path)) return nullptr;
    if (!TTF_WasInit() && TTF_Init() != 0) {
        log("Text: SDL_ttf cannot start: %s", TTF_GetError());
        return nullptr;
    }
    TTF_Font* font = TTF_OpenFontIndex(path.c_str(), size, 0);
    if (!font) {
        badFonts().insert(path);
        log("Text: cannot open font '%s': %s", path.c_str(), TTF_GetError());
        return nullptr;
    }
    if (outline > 0) TTF_SetFontOutline(font, outline);
    cache.emplace(key, font);
    return font;
}

// Byte length of the UTF-8 sequence starting at s[i]; malformed bytes count as one.
std::size_t utf8Length(const std::string& s, std::size_t i, std::uint32_t& codepoint) {
    const auto c = static_cast<unsigned char>(s[i]);
    std::size_t n = c < 0x80           ? 1
                    : (c >> 5) == 0x6  ? 2
                    : (c >> 4) == 0xE  ? 3
                    : (c >> 3) == 0x1E ? 4
                                       : 1;
    if (i + n > s.size()) n = 1;
    codepoint = n == 1 ? c : c & (0xFF >> (n + 1));
    for (std::size_t k = 1; k < n; ++k) {
        const auto cc = static_cast<unsigned char>(s[i + k]);
        if ((cc >> 6) != 0x2) {
            codepoint = c;
            return 1;
        }
        codepoint = (codepoint << 6) | (cc & 0x3F);
    }
    return n;
}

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

// Pieces between which a line may break: a word with its trailing spaces, or one Chinese
// character with any closing punctuation after it.
std::vector<std::string> breakUnits(const std::string& text) {
    std::vector<std::string> units;
    std::string current;
    bool currentIsWord = false;  // a Latin word still accepting letters
    bool inSpaces = false;
    for (std::size_t i = 0; i < text.size();) {
        std::uint32_t cp = 0;
        const std::size_t n = utf8Length(text, i, cp);
        const std::string ch = text.substr(i, n);
        i += n;
        if (cp == ' ' || cp == '\t') {
            current += ch;
            inSpaces = true;
            continue;
        }
        if (closesPhrase(cp) && !current.empty() && !inSpaces) {
            current += ch;
            continue;
        }
        const bool anywhere = breaksAnywhere(cp);
        if (!current.empty() && (inSpaces || anywhere || !currentIsWord)) {
            units.push_back(current);
            current.clear();
        }
        current += ch;
        currentIsWord = !anywhere;
        inSpaces = false;
    }
    if (!current.empty()) units.push_back(current);
    return units;
}

int textWidth(TTF_Font* font, const std::string& s) {
    int w = 0, h = 0;
    if (s.empty() || TTF_SizeUTF8(font, s.c_str(), &w, &h) != 0) return 0;
    return w;
}

std::string trimRight(const std::string& s) {
    std::size_t end = s.find_last_not_of(" \t");
    return end == std::string::npos ? std::string() : s.substr(0, end + 1);
}

std::string trimLeft(const std::string& s) {
    std::size_t start = s.find_first_not_of(" \t");
    return start == std::string::npos ? std::string() : s.substr(start);
}

// Splits one unit that is wider than the line on its own, character by character.
void splitLongUnit(TTF_Font* font, const std::string& unit, int maxWidth,
                   std::vector<std::string>& lines, std::string& rest) {
    std::string line;
    for (std::size_t i = 0; i < unit.size();) {
        std::uint32_t cp = 0;
        const std::size_t n = utf8Length(unit, i, cp);
        const std::string candidate = line + unit.substr(i, n);
        if (!line.empty() && textWidth(font, trimRight(candidate)) > maxWidth) {
            lines.push_back(line);
            line = unit.substr(i, n);
        } else {
            line = candidate;
        }
        i += n;
    }
    rest = line;
}

std::vector<std::string> layoutLines(TTF_Font* font, const std::string& text, int maxWidth) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (true) {
        const std::size_t nl = text.find('\n', start);
        std::string paragraph =
            text.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
        if (!paragraph.empty() && paragraph.back() == '\r') paragraph.pop_back();
        if (maxWidth <= 0) {
            lines.push_back(paragraph);
        } else {
            std::string line;
            for (const std::string& unit : breakUnits(paragraph)) {
                const std::string candidate = line + unit;
                if (textWidth(font, trimRight(candidate)) <= maxWidth) {
                    line = candidate;
                    continue;
                }
                if (!trimRight(line).empty()) {
                    lines.push_back(trimRight(line));
                    line.clear();
                }
                const std::string piece = trimLeft(unit);
                if (textWidth(font, trimRight(piece)) > maxWidth) {
                    splitLongUnit(font, piece, maxWidth, lines, line);
                } else {
                    line = piece;
                }
            }
            lines.push_back(trimRight(line));
        }
        if (nl == std::string::npos) break;
        start = nl + 1;
    }
    return lines;
}

// Source-over of one coverage surface (rendered white) tinted with `tint`, straight alpha.
void composite(const SDL_Surface* glyphs, const Rgba& tint, int ox, int oy, TextBitmap& out) {
    for (int y = 0; y < glyphs->h; ++y) {
        const int dy = oy + y;
        if (dy < 0 || dy >= out.height) continue;
        const auto* row = reinterpret_cast<const Uint32*>(
            static_cast<const Uint8*>(glyphs->pixels) + std::size_t(y) * glyphs->pitch);
        for (int x = 0; x < glyphs->w; ++x) {
            const int dx = ox + x;
            if (dx < 0 || dx >= out.width) continue;
            const unsigned coverage = row[x] >> 24;  // ARGB8888
            if (coverage == 0) continue;
            const float sa = coverage * tint.a / (255.0f * 255.0f);
            std::uint8_t* d = &out.rgba[(std::size_t(dy) * out.width + dx) * 4];
            const float da = d[3] / 255.0f;
            const float oa = sa + da * (1 - sa);
            if (oa <= 0) continue;
            auto mix = [&](std::uint8_t s, std::uint8_t dst) {
                return static_cast<std::uint8_t>(std::lround((s * sa + dst * da * (1 - sa)) / oa));
            };
            d[0] = mix(tint.r, d[0]);
            d[1] = mix(tint.g, d[1]);
            d[2] = mix(tint.b, d[2]);
            d[3] = static_cast<std::uint8_t>(std::lround(oa * 255));
        }
    }
}

SDL_Surface* renderWhite(TTF_Font* font, const std::string& line) {
    SDL_Surface* s = TTF_RenderUTF8_Blended(font, line.c_str(), SDL_Color{255, 255, 255, 255});
    if (!s) return nullptr;
    if (s->format->format != SDL_PIXELFORMAT_ARGB8888) {
        SDL_Surface* c = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
        SDL_FreeSurface(s);
        s = c;
    }
    return s;
}

}  // namespace

namespace {
// Far past anything a 640 x 960 screen shows; a request beyond it is a broken file or value,
// and allocating its bitmap could take the game down.
constexpr float kMaxFontSize = 1024;
constexpr int kMaxTextPixels = 8192;
}  // namespace

bool rasterizeText(const TextRequest& request, TextBitmap& out) {
    out = TextBitmap{};
    if (!(request.fontSize <= kMaxFontSize) || !(request.dimensions.width <= kMaxTextPixels) ||
        !(request.dimensions.height <= kMaxTextPixels) || !(request.outlineWidth <= kMaxFontSize)) {
        log("Text: '%.40s' asks for size %g, outline %g, box %g x %g; not drawn",
            request.text.c_str(), double(request.fontSize), double(request.outlineWidth),
            double(request.dimensions.width), double(request.dimensions.height));
        return false;
    }
    const int size = std::max(1, int(std::lround(request.fontSize)));
    const int outline =
        request.outlineWidth > 0 ? std::max(1, int(std::lround(request.outlineWidth))) : 0;
    TTF_Font* font = fontFor(request.fontPath, size, 0);
    if (!font) return false;
    TTF_Font* outlineFont = outline > 0 ? fontFor(request.fontPath, size, outline) : nullptr;
    if (outline > 0 && !outlineFont) return false;

    const int boxW = request.dimensions.width > 0 ? int(std::lround(request.dimensions.width)) : 0;
    const int boxH =
        request.dimensions.height > 0 ? int(std::lround(request.dimensions.height)) : 0;
    const std::vector<std::string> lines =
        layoutLines(font, request.text, boxW > 0 ? std::max(1, boxW - 2 * outline) : 0);

    const int lineSkip = TTF_FontLineSkip(font);
    int widest = 0;
    for (const auto& l : lines) widest = std::max(widest, textWidth(font, l));
    const int contentW = widest + 2 * outline;
    const int contentH =
        (lines.empty() ? 0 : (int(lines.size()) - 1) * lineSkip + TTF_FontHeight(font)) +
        2 * outline;

    if (request.text.empty() && boxW == 0 && boxH == 0) return true;  // nothing to show
    out.width = boxW > 0 ? boxW : contentW;
    out.height = boxH > 0 ? boxH : contentH;
    if (out.width > kMaxTextPixels || out.height > kMaxTextPixels) {
        log("Text: '%.40s' would be %d x %d pixels; not drawn", request.text.c_str(), out.width,
            out.height);
        out = TextBitmap{};
        return false;
    }
    if (out.width <= 0 || out.height <= 0) {
        out = TextBitmap{};
        return true;
    }
    out.rgba.assign(std::size_t(out.width) * std::size_t(out.height) * 4, 0);

    int top = 0;
    if (request.vAlign == TextVAlign::Center) top = (out.height - contentH) / 2;
    if (request.vAlign == TextVAlign::Bottom) top = out.height - contentH;

    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].empty()) continue;
        const int lineW = textWidth(font, lines[i]) + 2 * outline;
        int left = 0;
        if (request.hAlign == TextHAlign::Center) left = (out.width - lineW) / 2;
        if (request.hAlign == TextHAlign::Right) left = out.width - lineW;
        const int y = top + int(i) * lineSkip;
        if (outlineFont) {
            if (SDL_Surface* s = renderWhite(outlineFont, lines[i])) {
                composite(s, request.outlineColor, left, y, out);
                SDL_FreeSurface(s);
            }
        }
        SDL_Surface* s = renderWhite(font, lines[i]);
        if (!s) {
            log("Text: cannot render '%s': %s", lines[i].c_str(), TTF_GetError());
            continue;
        }
        composite(s, request.color, left + outline, y + outline, out);
        SDL_FreeSurface(s);
    }
    return true;
}

void installTextRasterizer() {
    TextRaster::setRasterizer(&rasterizeText);
}

void closeFonts() {
    cache().closeAll();
}

}  // namespace engine::sdl
