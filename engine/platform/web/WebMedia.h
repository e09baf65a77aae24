#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/render/TextRaster.h"

namespace engine::web {

// Pictures decoded in wasm (PNG, JPEG) into exact RGBA, as the desktop's decoder gives them.
bool decodeImage(const std::string& fullPath, int& width, int& height,
                 std::vector<std::uint8_t>& rgba);

// TrueType labels drawn in wasm: the same line breaking (words, Chinese characters, closing
// punctuation kept with what it closes), alignment, box sizes and outline as the desktop.
// Each font size keeps its glyphs, once rendered, in an atlas of coverage bitmaps.
bool rasterizeText(const TextRequest& request, TextBitmap& out);
// Pixels per design point that labels are drawn at from now on (1 to 3; the drawing
// buffer's scale over the design size). Labels drawn before keep their pixels.
void setTextScale(float pixelsPerPoint);

// Installs both with the engine (picture decoder, text rasteriser).
void installMedia();

}  // namespace engine::web
