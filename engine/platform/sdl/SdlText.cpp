/*
 * Turns a text request into an RGBA bitmap with SDL_ttf. A request passes through fontFor, which
 * opens or reuses a font, then layoutLines, which wraps the text by measured width; each line that
 * falls inside the bitmap is then rendered white and blended in its colour, outline before fill.
 * Open fonts, the bytes they read and the paths that failed share one static cache. closeFonts
 * empties that cache, and a later request opens its fonts again.
 */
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
#include "engine/platform/Files.h"
#include "engine/render/TextWrap.h"

namespace engine::sdl {

namespace {

// The outline is part of the key, so a label of size 24 with an outline of 2 holds two fonts from
// one path: (24, 0) for the fill and (24, 2) for the stroke.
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
    // Keyed by path alone: one failure at one size stops further opens of that path until
    // closeAll, so it is logged once and not on each request.
    std::set<std::string> bad;
    // Each font file's bytes, read once: the fonts of every size and outline read their
    // glyphs from here instead of seeking and reading the file for each glyph drawn.
    std::map<std::string, std::vector<std::uint8_t>> files;
    // The fonts close before files is cleared, because they still read from those bytes. The
    // TTF_WasInit test lets a repeated call, such as the destructor's after closeFonts, do
    // nothing.
    void closeAll() {
        for (auto& entry : open) TTF_CloseFont(entry.second);
        open.clear();
        bad.clear();
        files.clear();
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

// Returns a font the cache owns, or null. The lookup comes before the badFonts test, so sizes
// already open keep working after another size of the same path fails. A failed TTF_Init marks no
// path as bad, so the next call tries it again.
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
    // The local variable hides the function cache(), hence the qualified call. The reference stays
    // valid as other paths are added, since std::map does not move its entries.
    std::vector<std::uint8_t>& bytes = sdl::cache().files[path];
    if (bytes.empty()) bytes = Files::shared().readBytes(path);
    TTF_Font* font = nullptr;
    if (!bytes.empty()) {
        // The stream reads the vector in place, so the bytes must not change while the font is
        // open. The argument 1 makes SDL_ttf close the stream itself, also when opening fails.
        SDL_RWops* memory = SDL_RWFromConstMem(bytes.data(), int(bytes.size()));
        font = memory ? TTF_OpenFontIndexRW(memory, 1, size, 0) : nullptr;
    } else {
        // TTF_GetError reads SDL's error text, so setting it here gives the log below a reason
        // that fits this case.
        SDL_SetError("the file is missing or cannot be read");
    }
    if (!font) {
        badFonts().insert(path);
        log("Text: cannot open font '%s': %s", path.c_str(), TTF_GetError());
        return nullptr;
    }
    if (outline > 0) TTF_SetFontOutline(font, outline);
    cache.emplace(key, font);
    return font;
}

int textWidth(TTF_Font* font, const std::string& s) {
    int w = 0, h = 0;
    if (s.empty() || TTF_SizeUTF8(font, s.c_str(), &w, &h) != 0) return 0;
    return w;
}

std::vector<std::string> layoutLines(TTF_Font* font, const std::string& text, int maxWidth) {
    return wrapTextLines(text, maxWidth,
                         [font](const std::string& s) { return textWidth(font, s); });
}

// Source-over of one coverage surface (rendered white) tinted with `tint`, straight alpha.
void composite(const SDL_Surface* glyphs, const Rgba& tint, int ox, int oy, TextBitmap& out) {
    for (int y = 0; y < glyphs->h; ++y) {
        const int dy = oy + y;
        if (dy < 0 || dy >= out.height) continue;
        // Rows lie pitch bytes apart, which can be more than w * 4, so the row's start is found in
        // bytes before the cast.
        const auto* row = reinterpret_cast<const Uint32*>(
            static_cast<const Uint8*>(glyphs->pixels) + std::size_t(y) * glyphs->pitch);
        for (int x = 0; x < glyphs->w; ++x) {
            const int dx = ox + x;
            if (dx < 0 || dx >= out.width) continue;
            const unsigned coverage = row[x] >> 24;  // ARGB8888
            if (coverage == 0) continue;
            blendTintedCoverage(&out.rgba[(std::size_t(dy) * out.width + dx) * 4], coverage, tint);
        }
    }
}

// The caller frees the surface. composite takes coverage from the top byte of each pixel, hence
// the conversion to ARGB8888; if that fails, the result is null as well.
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
constexpr int kMaxTextPixels = TextRaster::kMaxSide;
}  // namespace

bool rasterizeText(const TextRequest& request, TextBitmap& out) {
    out = TextBitmap{};
    if (!TextRaster::withinLimits(request)) return false;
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
    // The stroke takes room on both sides of the box: a width of 100 with an outline of 2 wraps at
    // 96. Without a box width the limit passed is 0.
    const std::vector<std::string> lines =
        layoutLines(font, request.text, boxW > 0 ? std::max(1, boxW - 2 * outline) : 0);

    // Sizes in 64 bits: a text of a million lines would overflow an int height.
    const long long lineSkip = TTF_FontLineSkip(font);
    long long widest = 0;
    std::vector<int> lineWidths;
    lineWidths.reserve(lines.size());
    for (const auto& l : lines) {
        lineWidths.push_back(textWidth(font, l));
        widest = std::max<long long>(widest, lineWidths.back());
    }
    const long long contentW = widest + 2LL * outline;
    const long long contentH =
        (lines.empty()
             ? 0
             : (static_cast<long long>(lines.size()) - 1) * lineSkip + TTF_FontHeight(font)) +
        2LL * outline;

    if (request.text.empty() && boxW == 0 && boxH == 0) return true;  // nothing to show
    const long long width = boxW > 0 ? boxW : contentW;
    const long long height = boxH > 0 ? boxH : contentH;
    // Checked before the pixel buffer is allocated, so an oversized text costs only its measuring.
    if (width > kMaxTextPixels || height > kMaxTextPixels ||
        width * height > TextRaster::kMaxPixels) {
        log("Text: '%.40s' would be %lld x %lld pixels, past the label budget; not drawn",
            request.text.c_str(), width, height);
        out = TextBitmap{};
        return false;
    }
    out.width = int(width);
    out.height = int(height);
    if (out.width <= 0 || out.height <= 0) {
        out = TextBitmap{};
        return true;
    }
    out.rgba.assign(std::size_t(out.width) * std::size_t(out.height) * 4, 0);

    // Content taller than the box gives a negative top: with a box of 50 and content of 80, Bottom
    // starts at -30 and Center at -15, and composite cuts off what falls outside.
    long long top = 0;
    if (request.vAlign == TextVAlign::Center) top = (out.height - contentH) / 2;
    if (request.vAlign == TextVAlign::Bottom) top = out.height - contentH;

    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].empty()) continue;
        const long long y64 = top + static_cast<long long>(i) * lineSkip;
        // Lines wholly outside a fixed box cost nothing to skip.
        if (y64 >= out.height || y64 + lineSkip + 2LL * outline < 0) continue;
        const int lineW = lineWidths[i] + 2 * outline;
        int left = 0;
        if (request.hAlign == TextHAlign::Center) left = (out.width - lineW) / 2;
        if (request.hAlign == TextHAlign::Right) left = out.width - lineW;
        // The test above has bounded y64 on both sides, so it fits an int here.
        const int y = int(y64);
        if (outlineFont) {
            if (SDL_Surface* s = renderWhite(outlineFont, lines[i])) {
                composite(s, request.outlineColor, left, y, out);
                SDL_FreeSurface(s);
            }
        }
        SDL_Surface* s = renderWhite(font, lines[i]);
        if (!s) {
            // A line that cannot be rendered is left out; the others are still drawn and the call
            // returns true.
            log("Text: cannot render '%s': %s", lines[i].c_str(), TTF_GetError());
            continue;
        }
        // SDL_ttf's outlined surface is larger by the outline on each side, so the fill moves in
        // by that much to sit in the middle of its stroke.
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
