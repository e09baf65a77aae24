/*
 * Decodes PNG and JPEG pictures with stb_image and draws label text with stb_truetype. Text goes
 * from fontFor, which loads a font and derives its metrics for one pixel size, to layoutLines,
 * which wraps it by measured width, and on to drawLine, which collects glyph coverage for a line;
 * dilate widens that into a stroke, and composite tints both into the bitmap. Fonts, sized fonts
 * with their glyphs, and failed paths are kept in statics for the life of the program.
 * setTextScale sets how many pixels a point gets in later rasterizing, and installMedia hooks both
 * entry points into the engine.
 */
#include "engine/platform/web/WebMedia.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <memory>
#include <set>
#include <tuple>

#include "engine/core/Log.h"
#include "engine/platform/Files.h"
#include "engine/render/PictureDecoder.h"
#include "engine/render/TextWrap.h"
#include "engine/render/Texture.h"

#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#define STBI_NO_STDIO
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>
#define STB_RECT_PACK_IMPLEMENTATION
#include <stb_rect_pack.h>
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_truetype.h>

namespace engine::web {

bool decodeImage(const std::string& fullPath, int& width, int& height,
                 std::vector<std::uint8_t>& rgba) {
    // The same guard as the desktop's: stb sees only whole PNG and JPEG files within the
    // pixel budget.
    return picture::decodeFile(fullPath, width, height, rgba,
                               [](const PictureHeader&, const std::uint8_t* data, std::size_t size,
                                  int& w, int& h, std::vector<std::uint8_t>& px) {
                                   // stb takes the length as an int, so a larger size is turned
                                   // away before the cast below could change it.
                                   if (size > std::size_t(std::numeric_limits<int>::max()))
                                       return false;
                                   int channels = 0;
                                   // The final 4 asks for RGBA whatever the file holds; channels
                                   // receives the file's own count and is not used. The buffer
                                   // belongs to stb, so it is copied into px and then freed.
                                   stbi_uc* p =
                                       stbi_load_from_memory(data, int(size), &w, &h, &channels, 4);
                                   if (!p) return false;
                                   px.assign(p, p + std::size_t(w) * std::size_t(h) * 4);
                                   stbi_image_free(p);
                                   return true;
                               });
}

namespace {

// ---- fonts and their glyph atlases -------------------------------------------------------

struct Glyph {
    int x0 = 0, y0 = 0;  // box relative to the pen on the baseline (y down)
    int w = 0, h = 0;
    // One byte per pixel, w * h in all, rows without padding; empty for a glyph with no ink, such
    // as a space.
    std::vector<std::uint8_t> coverage;
};

// info keeps a pointer into bytes, so bytes must not change once stbtt_InitFont has run. The font
// units of the metrics have y up, which makes descent negative as a rule.
struct Font {
    std::vector<std::uint8_t> bytes;
    stbtt_fontinfo info{};
    int ascent = 0, descent = 0, lineGap = 0;
};

// One font at one pixel size.
struct SizedFont {
    // Borrowed from fonts(), which owns it and removes nothing.
    Font* font = nullptr;
    float scale = 1;
    int ascent = 0;               // pixels above the baseline
    int height = 0;               // ascent + descent
    int lineSkip = 0;             // baseline to baseline
    std::map<int, Glyph> glyphs;  // the atlas: every glyph drawn so far, by code point

    // Renders a glyph on first use and keeps it, including those without ink. The reference stays
    // valid while more glyphs are added, since std::map does not move its entries.
    const Glyph& glyph(int cp) {
        auto it = glyphs.find(cp);
        if (it != glyphs.end()) return it->second;
        Glyph g;
        int x0, y0, x1, y1;
        stbtt_GetCodepointBitmapBox(&font->info, cp, scale, scale, &x0, &y0, &x1, &y1);
        g.x0 = x0;
        g.y0 = y0;
        g.w = std::max(0, x1 - x0);
        g.h = std::max(0, y1 - y0);
        if (g.w > 0 && g.h > 0) {
            g.coverage.assign(std::size_t(g.w) * g.h, 0);
            stbtt_MakeCodepointBitmap(&font->info, g.coverage.data(), g.w, g.h, g.w, scale, scale,
                                      cp);
        }
        return glyphs.emplace(cp, std::move(g)).first->second;
    }
    // Left unrounded, so that fractions add up correctly along a line; textWidth and drawLine
    // round the sum.
    float advance(int cp) const {
        int adv = 0, lsb = 0;
        stbtt_GetCodepointHMetrics(&font->info, cp, &adv, &lsb);
        return adv * scale;
    }
    // The code point 0 stands for "no previous character", so the first one on a line gets no
    // kerning.
    float kern(int a, int b) const {
        return a ? stbtt_GetCodepointKernAdvance(&font->info, a, b) * scale : 0.0f;
    }
};

std::map<std::string, std::unique_ptr<Font>>& fonts() {
    static std::map<std::string, std::unique_ptr<Font>> f;
    return f;
}
std::map<std::pair<std::string, int>, SizedFont>& sizedFonts() {
    static std::map<std::pair<std::string, int>, SizedFont> s;
    return s;
}
std::set<std::string>& badFonts() {
    static std::set<std::string> b;
    return b;
}

// Returns a pointer into sizedFonts(), valid for the rest of the program, or null. The file is
// read and parsed once per path, and each further size adds only a scale and its metrics. A path
// that fails is logged once and refused from then on at sizes not yet cached.
SizedFont* fontFor(const std::string& path, int size) {
    auto key = std::make_pair(path, size);
    auto it = sizedFonts().find(key);
    if (it != sizedFonts().end()) return &it->second;
    if (badFonts().count(path)) return nullptr;
    auto fit = fonts().find(path);
    if (fit == fonts().end()) {
        auto font = std::make_unique<Font>();
        font->bytes = Files::shared().readBytes(path);
        // Index 0 picks the first font of a collection file; the offset is negative when the bytes
        // are not a font stb recognises.
        const int offset =
            font->bytes.empty() ? -1 : stbtt_GetFontOffsetForIndex(font->bytes.data(), 0);
        if (offset < 0 || !stbtt_InitFont(&font->info, font->bytes.data(), offset)) {
            badFonts().insert(path);
            log("Text: cannot open font '%s'", path.c_str());
            return nullptr;
        }
        stbtt_GetFontVMetrics(&font->info, &font->ascent, &font->descent, &font->lineGap);
        fit = fonts().emplace(path, std::move(font)).first;
    }
    SizedFont sf;
    sf.font = fit->second.get();
    // The size is the em in pixels, as the desktop's TrueType library takes it at 72 dpi.
    sf.scale = stbtt_ScaleForMappingEmToPixels(&sf.font->info, float(size));
    // Rounded as the desktop's TrueType library rounds them: each metric scaled, then ceiled.
    sf.ascent = int(std::ceil(sf.font->ascent * sf.scale));
    // Subtracting the negative descent adds the part below the baseline. With size 16, an em of
    // 2048, ascent 1900, descent -500 and line gap 100, the scale is 1/128, giving ascent 15
    // (14.84), height 19 (18.75) and lineSkip 20 (19.53).
    sf.height = int(std::ceil((sf.font->ascent - sf.font->descent) * sf.scale));
    sf.lineSkip =
        int(std::ceil((sf.font->ascent - sf.font->descent + sf.font->lineGap) * sf.scale));
    return &sizedFonts().emplace(key, std::move(sf)).first->second;
}

// ---- line breaking at the desktop's break points ------------------------------------------

std::vector<int> codepoints(const std::string& s) {
    std::vector<int> out;
    for (std::size_t i = 0; i < s.size();) {
        std::uint32_t cp = 0;
        // The loop moves on by the length returned, so it relies on that being at least 1.
        i += utf8SequenceLength(s, i, cp);
        out.push_back(int(cp));
    }
    return out;
}

int textWidth(SizedFont& f, const std::string& s) {
    float x = 0;
    int prev = 0;
    for (int cp : codepoints(s)) {
        x += f.kern(prev, cp) + f.advance(cp);
        prev = cp;
    }
    // Rounded up once for the whole line: three advances of 7.4 make 22.2 and so 23, where
    // rounding each would give 24.
    return int(std::ceil(x));
}

std::string trimRight(const std::string& s) {
    const std::size_t end = s.find_last_not_of(" \t");
    return end == std::string::npos ? std::string() : s.substr(0, end + 1);
}
std::string trimLeft(const std::string& s) {
    const std::size_t start = s.find_first_not_of(" \t");
    return start == std::string::npos ? std::string() : s.substr(start);
}

// Breaks a unit wider than the line between characters. Full lines go to lines and the tail to
// rest, which the caller goes on filling: with a limit of 30 and characters 10 wide, "abcdefg"
// adds "abc" and "def" and leaves "g".
void splitLongUnit(SizedFont& f, const std::string& unit, int maxWidth,
                   std::vector<std::string>& lines, std::string& rest) {
    std::string line;
    for (std::size_t i = 0; i < unit.size();) {
        std::uint32_t cp = 0;
        const std::size_t n = utf8SequenceLength(unit, i, cp);
        const std::string candidate = line + unit.substr(i, n);
        // The test for an empty line lets a character wider than the limit stand on a line alone,
        // instead of pushing an empty line before it.
        if (!line.empty() && textWidth(f, trimRight(candidate)) > maxWidth) {
            lines.push_back(line);
            line = unit.substr(i, n);
        } else {
            line = candidate;
        }
        i += n;
    }
    rest = line;
}

// Gives at least one line for each stretch between newlines, so an empty text yields one empty
// line and "a\n" yields "a" and an empty one. A limit of 0 or less turns wrapping off and leaves
// spaces untouched.
std::vector<std::string> layoutLines(SizedFont& f, const std::string& text, int maxWidth) {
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
            for (const std::string& unit : lineBreakUnits(paragraph)) {
                const std::string candidate = line + unit;
                // Trailing blanks are not measured, so a space after a word cannot push that word
                // to the next line. They stay in line, since the next unit may still follow on it.
                if (textWidth(f, trimRight(candidate)) <= maxWidth) {
                    line = candidate;
                    continue;
                }
                // A line holding only blanks is not pushed here, so a wide first word after an
                // indent does not leave an empty row above it.
                if (!trimRight(line).empty()) {
                    lines.push_back(trimRight(line));
                    line.clear();
                }
                // Blanks at a break are dropped, so the wrapped line starts at its first visible
                // character.
                const std::string piece = trimLeft(unit);
                if (textWidth(f, trimRight(piece)) > maxWidth) {
                    splitLongUnit(f, piece, maxWidth, lines, line);
                } else {
                    line = piece;
                }
            }
            // Pushed even when empty, so that a blank line in the text keeps its height.
            lines.push_back(trimRight(line));
        }
        if (nl == std::string::npos) break;
        start = nl + 1;
    }
    return lines;
}

// ---- drawing ------------------------------------------------------------------------------

// Coverage of one line of text, `pad` pixels of margin on every side.
struct Coverage {
    int w = 0, h = 0;
    std::vector<std::uint8_t> a;
};

// The pen starts pad pixels in, which leaves dilate room to grow the stroke on each side. The two
// extra columns give the last glyph some room past its advance, and ink beyond the canvas is cut
// off.
Coverage drawLine(SizedFont& f, const std::string& line, int pad) {
    Coverage c;
    c.w = textWidth(f, line) + 2 * pad + 2;
    c.h = f.height + 2 * pad;
    c.a.assign(std::size_t(c.w) * c.h, 0);
    float pen = 0;
    int prev = 0;
    for (int cp : codepoints(line)) {
        pen += f.kern(prev, cp);
        const Glyph& g = f.glyph(cp);
        // Only the drawing position is rounded, not the pen, so errors do not add up: with
        // advances of 7.4, glyphs start at 0, 7 and 15.
        const int ox = pad + int(std::lround(pen)) + g.x0;
        // The baseline lies at row pad + ascent, and y0 is negative for ink above it: with pad 2,
        // ascent 15 and y0 -11, the glyph starts at row 6.
        const int oy = pad + f.ascent + g.y0;
        for (int y = 0; y < g.h; ++y) {
            const int dy = oy + y;
            if (dy < 0 || dy >= c.h) continue;
            for (int x = 0; x < g.w; ++x) {
                const int dx = ox + x;
                if (dx < 0 || dx >= c.w) continue;
                std::uint8_t& d = c.a[std::size_t(dy) * c.w + dx];
                // Where glyph boxes overlap, the stronger coverage wins; adding them could pass
                // 255 and wrap around.
                d = std::max(d, g.coverage[std::size_t(y) * g.w + x]);
            }
        }
        pen += f.advance(cp);
        prev = cp;
    }
    return c;
}

// A round stroke of radius r around the glyphs: each pixel takes the strongest coverage
// within the disc, softened at the rim.
Coverage dilate(const Coverage& in, int r) {
    Coverage out = in;
    if (r <= 0) return out;
    // The offsets are worked out once and reused for each pixel: r = 1 gives 5 of them and r = 2
    // gives 13.
    std::vector<std::pair<int, int>> disc;
    for (int dy = -r; dy <= r; ++dy)
        for (int dx = -r; dx <= r; ++dx)
            if (dx * dx + dy * dy <= r * r) disc.emplace_back(dx, dy);
    for (int y = 0; y < in.h; ++y) {
        for (int x = 0; x < in.w; ++x) {
            std::uint8_t best = 0;
            for (auto [dx, dy] : disc) {
                const int sx = x + dx, sy = y + dy;
                if (sx < 0 || sy < 0 || sx >= in.w || sy >= in.h) continue;
                // Reads from in while writing to out; working in place would let widened pixels
                // spread again and make the stroke too thick.
                best = std::max(best, in.a[std::size_t(sy) * in.w + sx]);
                // Nothing can exceed 255, so the inside of thick letters ends the search early.
                if (best == 255) break;
            }
            out.a[std::size_t(y) * in.w + x] = best;
        }
    }
    return out;
}

// Clips to the bitmap, so a line placed partly or wholly outside it, even at negative offsets,
// writes only the pixels that fall inside.
void composite(const Coverage& c, const Rgba& tint, int ox, int oy, TextBitmap& out) {
    for (int y = 0; y < c.h; ++y) {
        const int dy = oy + y;
        if (dy < 0 || dy >= out.height) continue;
        for (int x = 0; x < c.w; ++x) {
            const int dx = ox + x;
            if (dx < 0 || dx >= out.width) continue;
            const unsigned coverage = c.a[std::size_t(y) * c.w + x];
            if (coverage == 0) continue;
            blendTintedCoverage(&out.rgba[(std::size_t(dy) * out.width + dx) * 4], coverage, tint);
        }
    }
}

constexpr int kMaxTextPixels = TextRaster::kMaxSide;

}  // namespace

namespace {
float g_textScale = 1;
}

void setTextScale(float pixelsPerPoint) {
    // Limits the scale to 1..3: 0.5 becomes 1 and 4 becomes 3. Bitmaps made earlier are untouched
    // and keep the scale stored in them.
    g_textScale = std::clamp(pixelsPerPoint, 1.0f, 3.0f);
}

// Returns true with an empty bitmap when there is nothing to show, and false when the request is
// over the limits, the font cannot be opened or a side is too long.
bool rasterizeText(const TextRequest& request, TextBitmap& out) {
    out = TextBitmap{};
    if (!TextRaster::withinLimits(request)) return false;
    // Drawn at the scale the label is shown, so text stays sharp on a dense screen; the
    // label divides the bitmap back into points (TextBitmap::scale).
    const float k = g_textScale;
    const int size = std::max(1, int(std::lround(request.fontSize * k)));
    // A thin outline is kept at one pixel or more: a width of 0.3 at scale 1 would round to 0 and
    // vanish.
    const int outline =
        request.outlineWidth > 0 ? std::max(1, int(std::lround(request.outlineWidth * k))) : 0;
    SizedFont* font = fontFor(request.fontPath, size);
    if (!font) return false;

    const int boxW =
        request.dimensions.width > 0 ? int(std::lround(request.dimensions.width * k)) : 0;
    const int boxH =
        request.dimensions.height > 0 ? int(std::lround(request.dimensions.height * k)) : 0;
    // The outline comes off both sides before wrapping: a box of 200 pixels with an outline of 3
    // wraps at 194.
    const std::vector<std::string> lines =
        layoutLines(*font, request.text, boxW > 0 ? std::max(1, boxW - 2 * outline) : 0);
    int widest = 0;
    for (const auto& l : lines) widest = std::max(widest, textWidth(*font, l));
    const int contentW = widest + 2 * outline;
    const int contentH =
        (lines.empty() ? 0 : (int(lines.size()) - 1) * font->lineSkip + font->height) + 2 * outline;

    // layoutLines returns a line even for empty text, so without this test an empty label would
    // get a bitmap one line high.
    if (request.text.empty() && boxW == 0 && boxH == 0) return true;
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
    // Zeroed bytes are fully transparent, which is the ground the lines are blended onto.
    out.rgba.assign(std::size_t(out.width) * std::size_t(out.height) * 4, 0);
    out.scale = k;
    int top = 0;
    // Content taller than the box makes top negative: 80 in a box of 50 gives -15 for Center,
    // cutting both ends, and -30 for Bottom, cutting the start.
    if (request.vAlign == TextVAlign::Center) top = (out.height - contentH) / 2;
    if (request.vAlign == TextVAlign::Bottom) top = out.height - contentH;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].empty()) continue;
        const int lineW = textWidth(*font, lines[i]) + 2 * outline;
        int left = 0;
        if (request.hAlign == TextHAlign::Center) left = (out.width - lineW) / 2;
        if (request.hAlign == TextHAlign::Right) left = out.width - lineW;
        const int y = top + int(i) * font->lineSkip;
        // The outline width is the margin here, so stroke and fill share one canvas size and go to
        // the same left and y. The stroke goes first, or it would cover the letters.
        const Coverage glyphs = drawLine(*font, lines[i], outline);
        if (outline > 0) composite(dilate(glyphs, outline), request.outlineColor, left, y, out);
        composite(glyphs, request.color, left, y, out);
    }
    return true;
}

void installMedia() {
    TextureCache::shared().setDecoder(&decodeImage);
    TextRaster::setRasterizer(&rasterizeText);
}

}  // namespace engine::web
