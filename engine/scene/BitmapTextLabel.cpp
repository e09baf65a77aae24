/*
 * Places a string's glyphs as rectangles cut from a bitmap font's page pictures, and draws them.
 * Layout decodes the text, splits and wraps it into lines, and stores for each visible glyph where
 * it goes and which part of the page it shows. Setters run the layout again only when their value
 * changes, and drawing just reads the stored result. The vertex and index buffers outlive a draw
 * call, so their storage is reused.
 */
#include "engine/scene/BitmapTextLabel.h"

#include <algorithm>
#include <climits>
#include <map>

#include "engine/core/Log.h"
#include "engine/scene/Sprite.h"

namespace engine {

// A byte that starts no valid sequence gives U+FFFD and moves on by one byte, so one bad byte does
// not lose the text after it.
std::vector<int> decodeUtf8(const std::string& text) {
    std::vector<int> out;
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t n = text.size();
    std::size_t i = 0;
    while (i < n) {
        const unsigned c = s[i];
        int len = c < 0x80           ? 1
                  : (c >> 5) == 0x6  ? 2
                  : (c >> 4) == 0xE  ? 3
                  : (c >> 3) == 0x1E ? 4
                                     : 0;
        // Catches a stray continuation byte and a sequence cut off by the end of the text, before
        // the loop below reads past it.
        if (len == 0 || i + std::size_t(len) > n) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        // The lead byte's length bits are masked off. E2 82 AC has length 3 and mask 0x0F, leaving
        // 2; the next bytes add six bits each, giving 0x82 and then 0x20AC.
        int cp = len == 1 ? int(c) : int(c & (0xFF >> (len + 1)));
        bool ok = true;
        for (int k = 1; k < len; ++k) {
            const unsigned cc = s[i + std::size_t(k)];
            if ((cc & 0xC0) != 0x80) {
                ok = false;
                break;
            }
            cp = (cp << 6) | int(cc & 0x3F);
        }
        // Only the lead byte is skipped, as the byte that broke the sequence may start a
        // character: C3 41 gives U+FFFD and then A.
        if (!ok) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        out.push_back(cp);
        i += std::size_t(len);
    }
    return out;
}

BitmapTextLabel* BitmapTextLabel::create(const std::string& text, const std::string& fntPath,
                                         TextHAlign align, float maxLineWidth,
                                         const Vec2& imageOffset) {
    return createWithFont(text, BitmapFont::load(fntPath), align, maxLineWidth, imageOffset);
}

BitmapTextLabel* BitmapTextLabel::createWithFont(const std::string& text, BitmapFont* font,
                                                 TextHAlign align, float maxLineWidth,
                                                 const Vec2& imageOffset) {
    auto* l = new BitmapTextLabel();
    if (!l->initWithFont(text, font, align, maxLineWidth, imageOffset)) {
        // Deleted directly because it has not been autoreleased yet.
        delete l;
        return nullptr;
    }
    l->autorelease();
    return l;
}

bool BitmapTextLabel::initWithFont(const std::string& text, BitmapFont* font, TextHAlign align,
                                   float maxLineWidth, const Vec2& imageOffset) {
    if (!Node::init()) return false;
    ENGINE_ASSERT(font != nullptr, "bitmap label needs a font");
    setAnchorPoint(Vec2(0.5f, 0.5f));
    setCascadeOpacityEnabled(true);
    setCascadeColorEnabled(true);
    // Set directly and not through the setters, each of which could run a layout of its own.
    text_ = text;
    font_.reset(font);
    align_ = align;
    maxLineWidth_ = maxLineWidth;
    imageOffset_ = imageOffset;
    layout();
    return true;
}

void BitmapTextLabel::setString(const std::string& text) {
    if (text == text_) return;
    text_ = text;
    layout();
}

void BitmapTextLabel::setAlignment(TextHAlign align) {
    if (align == align_) return;
    align_ = align;
    layout();
}

void BitmapTextLabel::setMaxLineWidth(float width) {
    if (width == maxLineWidth_) return;
    maxLineWidth_ = width;
    layout();
}

// Works in the font's pixels, with y up from the bottom of the content, so the first line is the
// highest. The content size is the widest line by the number of lines times the line height.
void BitmapTextLabel::layout() {
    // Cleared before the early return, so an empty font leaves no old glyphs to draw.
    placed_.clear();
    lineCount_ = 0;
    if (!font_ || font_->isEmpty()) {
        setContentSize(Size());
        return;
    }
    BitmapFont& font = *font_.get();

    // Glyphs with the pen position before kerning, split into lines.
    struct Item {
        int cp;
        const BitmapGlyph* g;
    };
    // Starting with one line makes empty text count as one line, with its height.
    std::vector<std::vector<Item>> lines(1);
    for (int cp : decodeUtf8(text_)) {
        if (cp == '\n') {
            lines.emplace_back();
            continue;
        }
        // Skipped so that a Windows line end makes a single break.
        if (cp == '\r') continue;
        const BitmapGlyph* g = font.glyph(cp);
        if (!g) {
            if (font.noteMissing(cp)) {
                log("Bitmap font '%s' has no glyph for U+%04X; skipped", font.getName().c_str(),
                    unsigned(cp));
            }
            // The skipped character takes no room, and its neighbours are kerned as if they were
            // adjacent.
            continue;
        }
        lines.back().push_back(Item{cp, g});
    }

    // Width of the first `count` glyphs. The last picture can reach past its advance, so the
    // larger of the two ends counts: offset 1, width 10 and advance 8 give 11, not 8.
    auto advanceOf = [&](const std::vector<Item>& line, std::size_t count) {
        float x = 0, right = 0;
        for (std::size_t i = 0; i < count; ++i) {
            if (i > 0) x += float(font.kerning(line[i - 1].cp, line[i].cp));
            right = std::max(right, x + float(line[i].g->xoffset) + float(line[i].g->width));
            x += float(line[i].g->xadvance);
        }
        return std::max(x, right);
    };

    // A limit of 0 or less means no wrapping.
    if (maxLineWidth_ > 0) {
        std::vector<std::vector<Item>> wrapped;
        for (auto& line : lines) {
            std::vector<Item> rest = line;
            for (;;) {
                // Stops at one glyph even if that is too wide, so each pass takes something from
                // `rest` and the loop ends.
                std::size_t fit = rest.size();
                while (fit > 1 && advanceOf(rest, fit) > maxLineWidth_) --fit;
                if (fit == rest.size()) {
                    wrapped.push_back(rest);
                    break;
                }
                // Prefer breaking at the last space that fits; the space itself is dropped.
                std::size_t cut = fit, skip = 0;
                // Runs from fit - 1 down to 1. A space at index 0 is left out because breaking
                // there would make an empty line. For "AB CD" with four glyphs fitting, the space
                // at 2 gives "AB" and then "CD".
                for (std::size_t i = fit; i-- > 1;) {
                    if (rest[i].cp == ' ') {
                        cut = i;
                        skip = 1;
                        break;
                    }
                }
                // With no space to break at, the cut falls between two glyphs. A space right after
                // it is dropped, so "ABC DE" with three fitting gives "ABC" and "DE".
                if (skip == 0 && fit < rest.size() && rest[fit].cp == ' ') skip = 1;
                wrapped.emplace_back(rest.begin(), rest.begin() + std::ptrdiff_t(cut));
                rest.erase(rest.begin(), rest.begin() + std::ptrdiff_t(cut + skip));
                // Nothing is left when the dropped space ended the line, and no blank line is
                // added for it.
                if (rest.empty()) break;
            }
        }
        lines.swap(wrapped);
    }

    std::vector<float> widths;
    float maxWidth = 0;
    for (const auto& line : lines) {
        widths.push_back(advanceOf(line, line.size()));
        maxWidth = std::max(maxWidth, widths.back());
    }
    const float lineHeight = float(font.getLineHeight());
    const float height = lineHeight * float(lines.size());
    lineCount_ = lines.size();
    for (std::size_t li = 0; li < lines.size(); ++li) {
        const auto& line = lines[li];
        // Lines align within the widest line, not within the wrap limit. At a widest of 100, a
        // line of 60 starts at 0, 20 or 40.
        float x = align_ == TextHAlign::Left     ? 0
                  : align_ == TextHAlign::Center ? (maxWidth - widths[li]) * 0.5f
                                                 : maxWidth - widths[li];
        const float lineTop = height - lineHeight * float(li);
        for (std::size_t i = 0; i < line.size(); ++i) {
            const BitmapGlyph& g = *line[i].g;
            // The same steps as in `advanceOf`, so the glyphs end up where the measured widths
            // say.
            if (i > 0) x += float(font.kerning(line[i - 1].cp, line[i].cp));
            // A glyph with no picture, such as a space, still moves the pen below.
            if (g.width > 0 && g.height > 0) {
                // The image offset moves the pictures but not the pen, so it changes neither
                // alignment nor content size.
                const float left = x + float(g.xoffset) + imageOffset_.x;
                // `yoffset` counts down from the line's top: top 60, offset 4 and height 12 put
                // the bottom at 44.
                const float bottom = lineTop - float(g.yoffset) - float(g.height) + imageOffset_.y;
                placed_.push_back(PlacedGlyph{
                    line[i].cp, Rect(left, bottom, float(g.width), float(g.height)),
                    Rect(float(g.x), float(g.y), float(g.width), float(g.height)), g.page});
            }
            x += float(g.xadvance);
        }
    }
    setContentSize(Size(maxWidth, height));
}

void BitmapTextLabel::draw(Renderer& renderer, const Transform2D& toWorld) {
    if (placed_.empty() || getDisplayedOpacity() == 0) return;
    const Rgba color(getDisplayedColor(), getDisplayedOpacity());
    // One call per page picture, pages in ascending order, glyphs in text order within one.
    std::vector<Vertex>& vertices = vertices_;
    std::vector<std::uint16_t>& indices = indices_;
    // Wider than int, so that it starts below any page number and page + 1 cannot overflow.
    long long from = LLONG_MIN;  // every page below this one is drawn
    for (;;) {
        // The lowest page not drawn yet (a font has few pages, usually one).
        bool found = false;
        int page = 0;
        for (const auto& p : placed_) {
            if (p.page >= from && (!found || p.page < page)) {
                page = p.page;
                found = true;
            }
        }
        if (!found) break;
        // Moved on before the `continue` below; otherwise a page without a texture would be found
        // again forever.
        from = static_cast<long long>(page) + 1;
        const int thisPage = page;
        Texture* texture = font_->pageTexture(page);
        if (!texture || texture->getWidth() <= 0 || texture->getHeight() <= 0) continue;
        const float tw = float(texture->getWidth()), th = float(texture->getHeight());
        vertices.clear();
        indices.clear();
        for (const PlacedGlyph& glyph : placed_) {
            if (glyph.page != thisPage) continue;
            const PlacedGlyph* p = &glyph;
            // Indices have 16 bits, so a call stops at 65,532 vertices, which is 16,383 glyphs of
            // one page.
            if (vertices.size() + 4 > 65535) break;
            const float u0 = p->source.minX() / tw, u1 = p->source.maxX() / tw;
            const float v0 = p->source.minY() / th, v1 = p->source.maxY() / th;
            const Vec2 corners[4] = {
                Vec2(p->dest.minX(), p->dest.minY()), Vec2(p->dest.maxX(), p->dest.minY()),
                Vec2(p->dest.minX(), p->dest.maxY()), Vec2(p->dest.maxX(), p->dest.maxY())};
            const float us[4] = {u0, u1, u0, u1};
            // v grows downwards in the picture while y grows upwards here, so the two bottom
            // corners take v1.
            const float vs[4] = {v1, v1, v0, v0};
            std::uint16_t idx[6];
            Sprite::quadIndices(std::uint16_t(vertices.size()), idx);
            indices.insert(indices.end(), idx, idx + 6);
            for (int i = 0; i < 4; ++i) {
                // Corners are transformed here, so the glyphs of a page go out together in one
                // call.
                const Vec2 w = toWorld.apply(corners[i]);
                vertices.push_back(Vertex{w.x, w.y, us[i], vs[i], color});
            }
        }
        renderer.drawTriangles(texture, vertices.data(), vertices.size(), indices.data(),
                               indices.size(), BlendMode::Normal);
    }
}

}  // namespace engine
