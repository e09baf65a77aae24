#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/math/Geometry.h"

namespace engine {

enum class TextHAlign { Left, Center, Right };
enum class TextVAlign { Top, Center, Bottom };

// What a system-font label asks to have drawn.
struct TextRequest {
    std::string text;      // UTF-8; '\n' breaks lines
    std::string fontPath;  // resolved full path of a TrueType font
    float fontSize = 24;   // points (= pixels at design scale)
    Rgba color;
    Rgba outlineColor{0, 0, 0, 255};
    float outlineWidth = 0;  // 0 = no outline
    // Box in points. Width > 0 wraps lines at that width; a zero height fits the text.
    // With both set the bitmap has exactly the box size and the text is aligned inside it.
    Size dimensions;
    TextHAlign hAlign = TextHAlign::Left;
    TextVAlign vAlign = TextVAlign::Top;
};

// RGBA8, top row first, colours and outline already applied.
struct TextBitmap {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;
    // Pixels per point: a backend that draws text at the scale it is shown (a dense screen)
    // hands back a bigger bitmap, and the label stays the same size in points.
    float scale = 1;
};

// Lays `coverage` (0-255) of `tint` over one RGBA pixel of a label, "over" compositing with
// straight alpha: how both text backends put glyphs, outline and fill into one bitmap.
void blendTintedCoverage(std::uint8_t* rgba, unsigned coverage, const Rgba& tint);

// The hook through which labels get their pixels; the SDL backend installs a TrueType
// rasteriser. Without one, labels measure zero and say so once in the log.
class TextRaster {
public:
    using Rasterizer = std::function<bool(const TextRequest& request, TextBitmap& out)>;

    // What one label may cost. Far past anything a 640 x 960 screen shows; a request beyond
    // it comes from a broken file or value, and serving it could take the game down (a
    // 8192 x 8192 label alone is 256 MB). Refused with one log line, drawn as nothing.
    static constexpr float kMaxFontSize = 1024;       // points, font and outline
    static constexpr int kMaxSide = 8192;             // pixels either way
    static constexpr long long kMaxPixels = 4 << 20;  // per label: 16 MB of RGBA
    static constexpr std::size_t kMaxTextBytes = 64 * 1024;

    // False, with one log line, when a request's font, outline or box is past the limits
    // above; every rasteriser checks it before it allocates anything.
    static bool withinLimits(const TextRequest& request);

    static void setRasterizer(Rasterizer rasterizer);
    static bool hasRasterizer();
    // Lets the next missing-rasteriser request log again (the test harness's reset).
    static void resetWarnings();
    // False (and an empty bitmap) when there is no rasteriser or it fails.
    static bool rasterize(const TextRequest& request, TextBitmap& out);
};

}  // namespace engine
