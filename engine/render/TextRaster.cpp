/*
 * Stands between labels and the installed text backend, with one process-wide rasteriser behind
 * the hook. rasterize() checks the text length before calling it and the bitmap's shape
 * afterwards, so a caller gets a consistent bitmap or an empty one. withinLimits() and
 * blendTintedCoverage() are helpers that rasterize() does not call itself.
 */
#include "engine/render/TextRaster.h"

#include <cmath>

#include "engine/core/Log.h"

namespace engine {

namespace {

// Built on first call, so a static in another source file can install a rasteriser whatever the
// initialisation order.
TextRaster::Rasterizer& installed() {
    static TextRaster::Rasterizer r;
    return r;
}

bool warnedMissing = false;

}  // namespace

void TextRaster::setRasterizer(Rasterizer rasterizer) {
    installed() = std::move(rasterizer);
    warnedMissing = false;  // taking one away again deserves its own line
}

void TextRaster::resetWarnings() {
    warnedMissing = false;
}

bool TextRaster::hasRasterizer() {
    return static_cast<bool>(installed());
}

void blendTintedCoverage(std::uint8_t* d, unsigned coverage, const Rgba& tint) {
    // Coverage and tint alpha both run to 255, hence the divisor. Alpha 128 at full coverage over
    // an empty pixel gives sa = oa = 0.502: the tint's own colour with alpha 128.
    const float sa = coverage * tint.a / (255.0f * 255.0f);
    const float da = d[3] / 255.0f;
    const float oa = sa + da * (1 - sa);
    // Nothing over nothing; mix() would divide by zero.
    if (oa <= 0) return;
    auto mix = [&](std::uint8_t s, std::uint8_t dst) {
        return static_cast<std::uint8_t>(std::lround((s * sa + dst * da * (1 - sa)) / oa));
    };
    d[0] = mix(tint.r, d[0]);
    d[1] = mix(tint.g, d[1]);
    d[2] = mix(tint.b, d[2]);
    d[3] = static_cast<std::uint8_t>(std::lround(oa * 255));
}

bool TextRaster::withinLimits(const TextRequest& request) {
    // Written as what must hold, so a NaN size fails its comparison and is refused.
    if (request.fontSize <= kMaxFontSize && request.dimensions.width <= kMaxSide &&
        request.dimensions.height <= kMaxSide && request.outlineWidth <= kMaxFontSize)
        return true;
    log("Text: '%.40s' asks for size %g, outline %g, box %g x %g; not drawn", request.text.c_str(),
        double(request.fontSize), double(request.outlineWidth), double(request.dimensions.width),
        double(request.dimensions.height));
    return false;
}

bool TextRaster::rasterize(const TextRequest& request, TextBitmap& out) {
    out = TextBitmap{};
    if (!installed()) {
        if (!warnedMissing) {
            log("No text rasteriser installed; system-font labels stay empty");
            warnedMissing = true;
        }
        return false;
    }
    if (request.text.size() > kMaxTextBytes) {
        log("Text: a label of %zu bytes is past the %zu-byte budget; not drawn",
            request.text.size(), kMaxTextBytes);
        return false;
    }
    if (!installed()(request, out)) {
        out = TextBitmap{};
        return false;
    }
    // An empty text may come back as an empty bitmap; that is a valid answer.
    if (out.rgba.empty() && (out.width == 0 || out.height == 0)) {
        out = TextBitmap{};
        return true;
    }
    // Widened before multiplying, so the product is not computed in int; 2 x 3 pixels need 24
    // bytes.
    if (out.width <= 0 || out.height <= 0 ||
        out.rgba.size() != std::size_t(out.width) * std::size_t(out.height) * 4) {
        log("Text rasteriser returned an inconsistent bitmap for '%s'; label left empty",
            request.text.c_str());
        out = TextBitmap{};
        return false;
    }
    return true;
}

}  // namespace engine
