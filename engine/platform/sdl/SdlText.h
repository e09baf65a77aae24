#pragma once

#include "engine/render/TextRaster.h"

namespace engine::sdl {

// Renders a label's text with SDL_ttf: wrapped to the box width (between words, and between
// any two Chinese characters), aligned in the box, tinted, with the outline drawn under the
// glyphs. Fonts stay open per (file, size, outline) because changing a font's outline
// throws away its glyph cache.
bool rasterizeText(const TextRequest& request, TextBitmap& out);

// Installs rasterizeText into TextRaster.
void installTextRasterizer();
// Closes every cached font (before SDL shuts down, or when purging memory).
void closeFonts();

}  // namespace engine::sdl
